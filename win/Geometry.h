/*
 * Small integer helpers for placing windows: the size of a rectangle and the larger of two values.
 */
#ifndef KQ_WIN_GEOMETRY_H
#define KQ_WIN_GEOMETRY_H

#include <windows.h>

namespace kq {
namespace win {

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }
inline int Max(int a, int b) { return a > b ? a : b; }

} // namespace win
} // namespace kq

#endif
