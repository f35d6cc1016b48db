' kq-expect: total=6 code=3 blank=1 comment=2
Dim s As String
s = "it's ' not a comment"
Rem a remark

x = Premium ' the word holds rem
