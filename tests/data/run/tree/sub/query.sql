-- report query
SELECT a, 'x--y'
FROM t; /* done */
