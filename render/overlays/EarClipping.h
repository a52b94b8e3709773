#pragma once
// Triangulation of an outline in the x-z plane by ear clipping, shared by the
// debug polygons and the influence shapes. The routine is templated on the
// vertex so that each triangle keeps the outline's vertices whole.

#include "platform/PlatformTypes.h"

#include <vector>

namespace EarClipping
{
// The winding of an outline given as x, z pairs: +1 or -1 by the sign of the
// summed turning angles, 0 when the sum is exactly 0 (no triangles). The dot of
// two directions is clamped to [-1, 1] and zero-length edges are skipped, so
// rounding and repeated points never make the sum NaN.
int32 Winding(const std::vector<float>& xz);

// Whether the corner (previous, current, next) of the remaining points is an
// ear for winding s: it turns the right way and no other remaining point lies
// inside it (borders count as inside).
bool IsEar(const std::vector<float>& xz, const std::vector<int32>& remaining, size_t previous, size_t current,
           size_t next, int32 winding);

// The ear walk over the outline's points; returns the triangles as point
// indices, three per triangle (next, current, previous for a positive winding,
// else previous, current, next). Empty for fewer than 3 points or a zero sum.
std::vector<int32> Triangulate(const std::vector<float>& xz);

// The triangles of the outline with the vertices copied whole; position(v)
// gives the vertex's x and z.
template <class Vertex, class Position>
std::vector<Vertex> TriangulateOutline(const Vertex* points, int32 count, Position position)
{
    std::vector<Vertex> triangles;
    if (points == nullptr || count < 3)
        return triangles;
    std::vector<float> xz;
    xz.reserve(static_cast<size_t>(count) * 2);
    for (int32 i = 0; i < count; ++i) {
        const auto p = position(points[i]);
        xz.push_back(p.first);
        xz.push_back(p.second);
    }
    for (int32 index : Triangulate(xz))
        triangles.push_back(points[index]);
    return triangles;
}
} // namespace EarClipping
