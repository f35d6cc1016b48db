#ifndef UTIL_H
#define UTIL_H
// a helper

int twice(int x);
#endif
