// kq-expect: total=4 code=2 blank=1 comment=1
var s = 'ü // x';

var t = "é";
