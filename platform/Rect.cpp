/*
 * Works out rectangles by plain coordinate arithmetic and keeps no state between calls. Small
 * helpers carry the shared rules: Empty decides what counts as empty, and WrapAdd and WrapSub do
 * the sums. The combining functions read their inputs before they store into dst, so dst may be
 * the same object as an input. ResetRect and ExtendRect form a pair that gathers the bounds of a
 * set of points.
 */
#include "platform/Rect.h"

namespace {

// Adds as unsigned numbers, which wrap by definition; an overflowing signed sum would be undefined
// behavior.
LONG WrapAdd(LONG a, int32 b)
{
    return static_cast<LONG>(static_cast<uint32>(a) + static_cast<uint32>(b));
}

LONG WrapSub(LONG a, int32 b)
{
    return static_cast<LONG>(static_cast<uint32>(a) - static_cast<uint32>(b));
}

LONG Min(LONG a, LONG b)
{
    return a < b ? a : b;
}

LONG Max(LONG a, LONG b)
{
    return a > b ? a : b;
}

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

BOOL SetRect(RECT* rect, LONG left, LONG top, LONG right, LONG bottom)
{
    if (!rect)
        return FALSE;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || Empty(*rect);
}

BOOL InflateRect(RECT* rect, int32 dx, int32 dy)
{
    if (!rect)
        return FALSE;
    // Positive amounts push all four sides outward: 10..20 with dx 3 becomes 7..23. Negative
    // amounts shrink, and -6 turns the same range into 16..14, which Empty reports as empty.
    rect->left = WrapSub(rect->left, dx);
    rect->top = WrapSub(rect->top, dy);
    rect->right = WrapAdd(rect->right, dx);
    rect->bottom = WrapAdd(rect->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int32 dx, int32 dy)
{
    if (!rect)
        return FALSE;
    rect->left = WrapAdd(rect->left, dx);
    rect->top = WrapAdd(rect->top, dy);
    rect->right = WrapAdd(rect->right, dx);
    rect->bottom = WrapAdd(rect->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Work on a copy: dst may be one of the inputs.
    RECT r;
    r.left = Max(a->left, b->left);
    r.top = Max(a->top, b->top);
    r.right = Min(a->right, b->right);
    r.bottom = Min(a->bottom, b->bottom);
    // Rectangles that only touch do not overlap: 0..10 and 10..20 give left 10 and right 10, which
    // is empty.
    if (Empty(*a) || Empty(*b) || Empty(r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    const bool emptyA = Empty(*a);
    const bool emptyB = Empty(*b);
    RECT r;
    if (emptyA && emptyB) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // An empty input must stay out of the min and max below, or its coordinates would stretch the
    // result.
    if (emptyA) {
        r = *b;
    } else if (emptyB) {
        r = *a;
    } else {
        r.left = Min(a->left, b->left);
        r.top = Min(a->top, b->top);
        r.right = Max(a->right, b->right);
        r.bottom = Max(a->bottom, b->bottom);
    }
    *dst = r;
    return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    if (Empty(*a)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    RECT r = *a;
    RECT overlap;
    if (IntersectRect(&overlap, a, b)) {
        // The overlap lies inside a, so being equal to a means that b covers all of it.
        if (EqualRect(&overlap, &r)) {
            SetRectEmpty(dst);
            return FALSE;
        }
        // With a at 0..10 and b at 6..12 over the full height, the overlap is 6..10 and right
        // becomes 6. An overlap of 3..6 touches neither side and would leave two pieces, so a
        // stays whole and the result is TRUE.
        if (overlap.top == r.top && overlap.bottom == r.bottom) {
            // b spans a's full height: cut from the left or right side.
            if (overlap.left == r.left)
                r.left = overlap.right;
            else if (overlap.right == r.right)
                r.right = overlap.left;
        } else if (overlap.left == r.left && overlap.right == r.right) {
            // b spans a's full width: cut from the top or bottom.
            if (overlap.top == r.top)
                r.top = overlap.bottom;
            else if (overlap.bottom == r.bottom)
                r.bottom = overlap.top;
        }
    }
    *dst = r;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT pt)
{
    if (!rect)
        return FALSE;
    return pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

void ExtendRect(RECT* rect, int32 x, int32 y)
{
    if (!rect)
        return;
    // After ResetRect, the point (5, 7) gives left = right = 5 and top = bottom = 7. These bounds
    // are inclusive, so IsRectEmpty still calls that one-point rectangle empty.
    rect->left = Min(rect->left, x);
    rect->right = Max(rect->right, x);
    rect->top = Min(rect->top, y);
    rect->bottom = Max(rect->bottom, y);
}

void ResetRect(RECT* rect)
{
    if (!rect)
        return;
    rect->left = rect->top = 0x7FFFFFFF;
    rect->right = rect->bottom = static_cast<LONG>(0x80000000u);
}
