// kq-expect: total=11 code=8 blank=1 comment=2
class A {
    string p = @"C:\temp\";
    string q = @"line one

// not a comment
";
    /* real comment */
    int x = 1;
}

