// kq-expect: total=5 code=3 blank=1 comment=1
int a;

int b;int c;