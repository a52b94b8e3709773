#pragma once
// Integer rectangles and points of the user interface in the Win32 layout and
// with the Win32 rules, since the GUI code is written against them: right and
// bottom are exclusive, a rectangle is empty when right <= left or
// bottom <= top, results on empty inputs are the all-zero rectangle, and
// functions given a null pointer fail with FALSE. Coordinate sums wrap.

#include "platform/PlatformTypes.h"


struct POINT
{
    LONG x;
    LONG y;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};


BOOL SetRect(RECT* rect, LONG left, LONG top, LONG right, LONG bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dst, const RECT* src);
// Compares the four coordinates; two different empty rectangles are not equal.
BOOL EqualRect(const RECT* a, const RECT* b);
// TRUE for a null pointer too.
BOOL IsRectEmpty(const RECT* rect);
// Moves left and top out by (dx, dy), right and bottom in by the same.
BOOL InflateRect(RECT* rect, int32 dx, int32 dy);
BOOL OffsetRect(RECT* rect, int32 dx, int32 dy);
// The overlap of a and b; when there is none, dst becomes all zero and the
// result is FALSE.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// The smallest rectangle holding both; an empty input is ignored, two empty
// inputs give all zero and FALSE.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
// a without b, which only shrinks a when b covers a full side of it (its whole
// width or height); b covering all of a gives all zero and FALSE.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
// left <= x < right and top <= y < bottom.
BOOL PtInRect(const RECT* rect, POINT pt);

// Grows the rectangle so that it contains the point with inclusive bounds:
// left = min(left, x), right = max(right, x), top = min(top, y),
// bottom = max(bottom, y).
void ExtendRect(RECT* rect, int32 x, int32 y);
// The inverted empty rectangle (left = top = 0x7FFFFFFF, right = bottom =
// 0x80000000), so that the first ExtendRect sets all four bounds.
void ResetRect(RECT* rect);
