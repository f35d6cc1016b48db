-- kq-expect: total=6 code=3 blank=0 comment=3
SELECT 'a -- b' AS x, "c -- d
/* e */ FROM t
/* f
*/
WHERE y = 1; -- g
