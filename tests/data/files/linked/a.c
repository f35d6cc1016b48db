/* Holds one bare identifier, which is not a complete C declaration. */
a
