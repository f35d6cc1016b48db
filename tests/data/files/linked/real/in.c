/* Defines one global integer, which starts at zero without an initializer. */
int x;
