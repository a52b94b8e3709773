/*
 * Cuts a simple outline in the x-z plane into triangles by removing one ear at a time. Winding
 * first finds which way the outline turns, and that sign decides both which corners IsEar accepts
 * and the order in which Triangulate writes each triangle. Points stay in one flat array of x, z
 * pairs and are referred to by index, so removing an ear shortens only the index list.
 */
#include "render/overlays/EarClipping.h"

#include <algorithm>
#include <cmath>

namespace EarClipping
{
namespace
{
// The sign gives the side on which b lies of a: Cross(1, 0, 0, 1) is 1, and swapping the two gives
// -1.
float Cross(float ax, float az, float bx, float bz)
{
    return ax * bz - az * bx;
}

// The point of the outline before or after i that differs from it, so that
// repeated points give no edge of zero length.
size_t Neighbour(const std::vector<float>& xz, size_t i, bool forward)
{
    const size_t n = xz.size() / 2;
    size_t j = i;
    for (size_t step = 1; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned value from wrapping: for i = 0, step = 1
        // and n = 4 it gives 3.
        j = forward ? (i + step) % n : (i + n - step) % n;
        if (xz[2 * j] != xz[2 * i] || xz[2 * j + 1] != xz[2 * i + 1])
            return j;
    }
    return i;
}

float X(const std::vector<float>& xz, int32 i)
{
    return xz[2 * static_cast<size_t>(i)];
}
float Z(const std::vector<float>& xz, int32 i)
{
    return xz[2 * static_cast<size_t>(i) + 1];
}

// Solves for the weights of corners a and b; the third weight is 1 - u - v. Dividing by d, the
// signed double area, makes the test work for either corner order, and a triangle without area
// contains nothing.
bool InTriangle(float px, float pz, float ax, float az, float bx, float bz, float cx, float cz)
{
    const float d = (bz - cz) * (ax - cx) + (cx - bx) * (az - cz);
    if (d == 0.0f)
        return false;
    const float u = ((bz - cz) * (px - cx) + (cx - bx) * (pz - cz)) / d;
    const float v = ((cz - az) * (px - cx) + (ax - cx) * (pz - cz)) / d;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}
} // namespace

int32 Winding(const std::vector<float>& xz)
{
    const size_t n = xz.size() / 2;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t previous = Neighbour(xz, i, false);
        const size_t next = Neighbour(xz, i, true);
        if (previous == i || next == i)
            continue;
        const float inX = xz[2 * i] - xz[2 * previous], inZ = xz[2 * i + 1] - xz[2 * previous + 1];
        const float outX = xz[2 * next] - xz[2 * i], outZ = xz[2 * next + 1] - xz[2 * i + 1];
        const float inLength = std::sqrt(inX * inX + inZ * inZ);
        const float outLength = std::sqrt(outX * outX + outZ * outZ);
        if (inLength == 0.0f || outLength == 0.0f)
            continue;
        const float dot = std::clamp((inX * outX + inZ * outZ) / (inLength * outLength), -1.0f, 1.0f);
        float angle = std::acos(dot);
        // acos gives only the size of the turn, so the cross product supplies its sign. The square
        // (0,0), (1,0), (1,1), (0,1) turns +90 degrees four times, giving +1.
        if (Cross(outX, outZ, -inX, -inZ) < 0.0f)
            angle = -angle;
        sum += angle;
    }
    return sum > 0.0 ? 1 : sum < 0.0 ? -1 : 0;
}

bool IsEar(const std::vector<float>& xz, const std::vector<int32>& remaining, size_t previous, size_t current,
           size_t next, int32 winding)
{
    const int32 p = remaining[previous], c = remaining[current], x = remaining[next];
    const float turn = Cross(X(xz, x) - X(xz, c), Z(xz, x) - Z(xz, c), X(xz, p) - X(xz, c), Z(xz, p) - Z(xz, c));
    // Multiplying by the winding lets one test serve both directions. A straight corner gives 0
    // and is refused too.
    if (turn * static_cast<float>(winding) <= 0.0f)
        return false;
    for (size_t k = 0; k < remaining.size(); ++k) {
        if (k == previous || k == current || k == next)
            continue;
        const int32 o = remaining[k];
        if (InTriangle(X(xz, o), Z(xz, o), X(xz, p), Z(xz, p), X(xz, c), Z(xz, c), X(xz, x), Z(xz, x)))
            return false;
    }
    return true;
}

std::vector<int32> Triangulate(const std::vector<float>& xz)
{
    std::vector<int32> triangles;
    const size_t n = xz.size() / 2;
    if (n < 3)
        return triangles;
    const int32 winding = Winding(xz);
    if (winding == 0)
        return triangles;
    std::vector<int32> remaining(n);
    for (size_t i = 0; i < n; ++i)
        remaining[i] = static_cast<int32>(i);
    size_t current = 1;
    // Counts the corners still to try since the last ear. A full lap without one ends the loop,
    // and the triangles found so far are returned.
    size_t countdown = remaining.size();
    while (remaining.size() >= 3 && countdown > 0) {
        const size_t size = remaining.size();
        // The index may have run past the end after a step or a removal, so it wraps before use.
        current %= size;
        const size_t previous = (current + size - 1) % size;
        const size_t next = (current + 1) % size;
        if (IsEar(xz, remaining, previous, current, next, winding)) {
            const int32 p = remaining[previous], c = remaining[current], x = remaining[next];
            // The order is reversed for a positive winding, so triangles face the same way
            // whichever way the outline runs. The square above yields {2, 1, 0} and then {0, 3,
            // 2}.
            if (winding > 0)
                triangles.insert(triangles.end(), {x, c, p});
            else
                triangles.insert(triangles.end(), {p, c, x});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(current));
            // The old next is now at index current; the point after it becomes the middle.
            current = current + 1;
            // Removing a point can turn refused corners into ears, so the shortened outline gets a
            // full lap again.
            countdown = remaining.size();
        } else {
            ++current;
            --countdown;
        }
    }
    return triangles;
}
} // namespace EarClipping
