/* main.c: the fixture's C file */
#include <stdio.h>

int main(void) {
    printf("// not a comment\n"); // trailing note
    /* block
       comment */
    return 0;
}
