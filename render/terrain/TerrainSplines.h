#pragma once
// Terrain splines: polylines on the ground that bend the terrain's shading
// normals near them without changing its heights (the world's
// "TerrainNormalSplines", also called terrain bend lines or outlines). The
// terrain manager keeps them in a list with a quad tree over their boxes;
// the normal computation asks the list for the splines over a region and
// adds each one's bend vector to the vertex normals there.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/effects/LightQuadTree.h"

#include <set>
#include <vector>

// One point of a spline as the render command carries it.
struct BEND_POINT
{
    float x;
    float z;
    // Reach of the bend on the first side (positive z of a line along +x) and on the second.
    float radius1;
    float radius2;
    float strength1;
    float strength2;
};
static_assert(sizeof(BEND_POINT) == 24, "bend point wire layout");

// (x, z) in tiles.
using SSplineVector = SQuadVector;

class CTerrainSplineList;

class CTerrainSpline
{
public:
    static constexpr float kNoBox = -1.0f;

    CTerrainSpline() { Reset(); }

    // No owner, no points, no box.
    void Reset();
    // Replaces the points (none for count 0 or missing data), recomputes the
    // box and moves the spline in its owner's tree. A point with a coordinate
    // or reach that is not finite empties the spline: such a box would grow
    // the tree for ever.
    void SetPoints(const BEND_POINT* points, int32 count);
    // Only (-1, -1) to (-1, -1) counts as none.
    bool HasBox() const { return IsBox(m_BoxMin, m_BoxMax); }
    static bool IsBox(const SSplineVector& min, const SSplineVector& max);

    // The offset the spline adds to a terrain normal's x and z at (x, z):
    // the push away from the line, largest halfway out to its reach.
    SSplineVector ComputeBendVector(float x, float z) const;
    SSplineVector GetNormalOffset(float x, float z) const { return ComputeBendVector(x, z); }

    CTerrainSplineList* m_Owner = nullptr;
    std::vector<BEND_POINT> m_Points;
    SSplineVector m_BoxMin;
    SSplineVector m_BoxMax;
};
// The names the game's other parts use for the same line.
using TERRAIN_BEND_LINE = CTerrainSpline;

class CTerrainSplineList
{
public:
    CTerrainSplineList() : m_Pool(128) {}
    ~CTerrainSplineList();
    CTerrainSplineList(const CTerrainSplineList&) = delete;
    CTerrainSplineList& operator=(const CTerrainSplineList&) = delete;

    CTerrainSpline* AllocateSpline();
    void ReleaseSpline(CTerrainSpline* spline);
    // Moves the spline in the tree from its old box to its current one.
    void UpdateSpline(CTerrainSpline* spline, const SSplineVector& oldMin, const SSplineVector& oldMax);
    // The splines of the nodes over the rectangle, each once, in the one
    // shared list (valid until the next call).
    const std::vector<CTerrainSpline*>& QuerySplines(const SSplineVector& min, const SSplineVector& max);
    const std::vector<CTerrainSpline*>& CollectTerrainNormalSplines(const SSplineVector& min, const SSplineVector& max)
    {
        return QuerySplines(min, max);
    }
    uint32 GetMemoryUsage() const;

    const std::vector<CTerrainSpline*>& GetSplines() const { return m_Splines; }
    const CQuadTree<CTerrainSpline>& GetTree() const { return m_Tree; }

private:
    std::vector<CTerrainSpline*> m_Splines;
    CQuadTree<CTerrainSpline> m_Tree;
    CFreeingObjectPool<CTerrainSpline> m_Pool;
};
