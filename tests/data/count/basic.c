/* kq-expect: total=12 code=6 blank=2 comment=4 */
#include <stdio.h>

// entry point
int main(void) {
    const char *s = "/* not a comment */"; // trailing note
    /* a block
       over two lines */
    printf("%s\n", s);

    return 0; /* done */
}
