// kq-expect: total=6 code=3 blank=1 comment=2
const char* s = "cafי // not a comment, naןve א la carte";
/* Grצße */ int grצße = 1;
// naןve יייייייייייייייי

x = "€€€"; /* ½ */
