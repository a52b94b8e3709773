/*
 * Keeps bend lines in a quad tree by bounding box and works out how one line tilts the ground at a
 * position. Each change of a spline's points rebuilds its box and calls back into the owning list,
 * which removes the spline under the old box and files it under the new one. The stored box is
 * thus the key to a spline's place in the tree, and must change only along that path.
 */
#include "render/terrain/TerrainSplines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kSizeMargin = 1.0f / 512.0f;

bool IsFinitePoint(const BEND_POINT& point)
{
    return std::isfinite(point.x) && std::isfinite(point.z) && std::isfinite(point.radius1) &&
           std::isfinite(point.radius2);
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
} // namespace

// ---------------------------------------------------------------- the spline

void CTerrainSpline::Reset()
{
    // The tree is not told here, so a spline that is filed must be removed first, as ReleaseSpline
    // does.
    m_Owner = nullptr;
    m_Points.clear();
    m_BoxMin = {kNoBox, kNoBox};
    m_BoxMax = {kNoBox, kNoBox};
}

bool CTerrainSpline::IsBox(const SSplineVector& min, const SSplineVector& max)
{
    // Both corners: a real box may have one corner at (-1, -1).
    const SSplineVector none {kNoBox, kNoBox};
    return !(min == none && max == none);
}

void CTerrainSpline::SetPoints(const BEND_POINT* points, int32 count)
{
    // Saved before the recompute, because the tree is asked to remove the spline by the box it was
    // filed under.
    const SSplineVector oldMin = m_BoxMin;
    const SSplineVector oldMax = m_BoxMax;
    m_Points.clear();
    if (points && count > 0) {
        m_Points.assign(points, points + count);
        if (!std::all_of(m_Points.begin(), m_Points.end(), IsFinitePoint))
            m_Points.clear();
    }
    m_BoxMin = {kNoBox, kNoBox};
    m_BoxMax = {kNoBox, kNoBox};
    for (size_t i = 0; i < m_Points.size(); ++i) {
        const BEND_POINT& p = m_Points[i];
        // The wider side counts in all directions, so the box covers the bend whichever way the
        // line runs: x = 10 with radii 2 and 3 spans 7 to 13.
        const float w = std::max(p.radius1, p.radius2);
        if (i == 0) {
            m_BoxMin = {p.x - w, p.z - w};
            m_BoxMax = {p.x + w, p.z + w};
            continue;
        }
        m_BoxMin = {std::min(m_BoxMin.x, p.x - w), std::min(m_BoxMin.z, p.z - w)};
        m_BoxMax = {std::max(m_BoxMax.x, p.x + w), std::max(m_BoxMax.z, p.z + w)};
    }
    if (m_Owner)
        m_Owner->UpdateSpline(this, oldMin, oldMax);
}

// Each segment in reach gives a push away from its nearest point, and the pushes are averaged by
// weight, not summed. Segments the position lies alongside win; ends and corners count only when
// none of those has any weight.
SSplineVector CTerrainSpline::ComputeBendVector(float px, float pz) const
{
    const size_t n = m_Points.size();
    if (n < 2)
        return {};
    float inner[2] = {0.0f, 0.0f};
    float innerWeight = 0.0f;
    float outer[2] = {0.0f, 0.0f};
    float outerWeight = 0.0f;
    for (size_t i = 1; i < n; ++i) {
        const BEND_POINT& a = m_Points[i - 1];
        const BEND_POINT& b = m_Points[i];
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const float length2 = dx * dx + dz * dz;
        // Two equal points give no direction to push along.
        if (!(length2 > 0.0f))
            continue;
        // l runs from 0 at a to 1 at b, and m clamps it so that c is the nearest point. On a
        // segment from (0, 0) to (4, 0), a position at x = 6 has l = 1.5, m = 1 and c = (4, 0).
        const float l = ((px - a.x) * dx + (pz - a.z) * dz) / length2;
        const float m = Clamp01(l);
        const float cx = a.x + m * dx;
        const float cz = a.z + m * dz;
        const float r = std::sqrt((cx - px) * (cx - px) + (cz - pz) * (cz - pz));
        // On the line itself the push has no direction (and t is 0 there).
        if (!(r > 0.0f))
            continue;
        const float w = dx * (cz - pz) - dz * (cx - px);
        float reach = 0.0f;
        float strength = 0.0f;
        // At a shared corner the neighbouring segment's side decides.
        const auto corner = [&](const BEND_POINT& e, const BEND_POINT& at) {
            // g and w have opposite senses, so a negative product puts the position on the side
            // the neighbour turns towards, where this corner adds nothing.
            const float g = (e.z - at.z) * dx - (e.x - at.x) * dz;
            if (g * w < 0.0f)
                return false;
            reach = g >= 0.0f ? at.radius2 : at.radius1;
            strength = g >= 0.0f ? at.strength2 : at.strength1;
            return true;
        };
        if (m == 0.0f && i >= 2) {
            if (!corner(m_Points[i - 2], a))
                continue;
        } else if (m == 1.0f && i + 1 < n) {
            if (!corner(m_Points[i + 1], b))
                continue;
        } else {
            // Beside the segment f is 0 or 1 and picks one side's values. Round a free end it
            // blends between them, with 0.5 straight ahead.
            const float f = (w / (std::sqrt(length2) * r) + 1.0f) * 0.5f;
            const float reachA = a.radius1 + (a.radius2 - a.radius1) * f;
            const float reachB = b.radius1 + (b.radius2 - b.radius1) * f;
            const float strengthA = a.strength1 + (a.strength2 - a.strength1) * f;
            const float strengthB = b.strength1 + (b.strength2 - b.strength1) * f;
            reach = reachA + (reachB - reachA) * m;
            strength = strengthA + (strengthB - strengthA) * m;
        }
        if (!(reach > 0.0f))
            continue;
        const float e = 1.0f - r / reach;
        if (!(e > 0.0f))
            continue;
        // e falls from 1 at the line to 0 at the reach, and t peaks halfway. With r = 1, reach 4
        // and strength 2, e is 0.75, t is 0.5 and the push has length 1.
        const float t = 1.0f - std::fabs(2.0f * e - 1.0f);
        const float push = strength * t / r;
        const float pushX = (px - cx) * push;
        const float pushZ = (pz - cz) * push;
        if (l > 0.0f && l < 1.0f) {
            // The second factor is 1 at mid-segment and 0 at the ends, so a segment loses its say
            // where a neighbour takes over.
            const float weight = e * (1.0f - std::fabs(2.0f * m - 1.0f));
            inner[0] += pushX * weight;
            inner[1] += pushZ * weight;
            innerWeight += weight;
        } else {
            outer[0] += pushX * e;
            outer[1] += pushZ * e;
            outerWeight += e;
        }
    }
    if (innerWeight > 0.0f)
        return {inner[0] / innerWeight, inner[1] / innerWeight};
    if (outerWeight > 0.0f)
        return {outer[0] / outerWeight, outer[1] / outerWeight};
    return {};
}

// ---------------------------------------------------------------- the list

CTerrainSplineList::~CTerrainSplineList()
{
    // m_Pool is declared last and so destroyed first; the tree has to let go of the splines before
    // that.
    m_Tree.Clear();
}

CTerrainSpline* CTerrainSplineList::AllocateSpline()
{
    CTerrainSpline* spline = m_Pool.Allocate();
    if (!spline)
        return nullptr;
    // The owner link is what makes SetPoints reach the tree; until then the new spline is only in
    // m_Splines.
    spline->m_Owner = this;
    m_Splines.push_back(spline);
    return spline;
}

void CTerrainSplineList::ReleaseSpline(CTerrainSpline* spline)
{
    if (!spline)
        return;
    // Must come before Reset, which wipes the box that the removal needs.
    if (m_Tree.GetRoot()) {
        m_Tree.Remove(spline, spline->m_BoxMin, spline->m_BoxMax);
        m_Tree.Collapse();
    }
    // The last entry fills the gap, so the order of m_Splines is not kept.
    const auto it = std::find(m_Splines.begin(), m_Splines.end(), spline);
    if (it != m_Splines.end()) {
        *it = m_Splines.back();
        m_Splines.pop_back();
    }
    spline->Reset();
    m_Pool.Free(spline);
}

void CTerrainSplineList::UpdateSpline(CTerrainSpline* spline, const SSplineVector& oldMin, const SSplineVector& oldMax)
{
    if (!spline)
        return;
    if (CTerrainSpline::IsBox(oldMin, oldMax) && m_Tree.GetRoot()) {
        m_Tree.Remove(spline, oldMin, oldMax);
        m_Tree.Collapse();
    }
    // A box thinner than the size rule's margin on an axis is left out of
    // the tree: it would only ever settle in the smallest nodes.
    const float width = spline->m_BoxMax.x - spline->m_BoxMin.x;
    const float height = spline->m_BoxMax.z - spline->m_BoxMin.z;
    if (spline->HasBox() && width > kSizeMargin && height > kSizeMargin)
        m_Tree.Insert(spline, spline->m_BoxMin, spline->m_BoxMax);
}

const std::vector<CTerrainSpline*>& CTerrainSplineList::QuerySplines(const SSplineVector& min, const SSplineVector& max)
{
    // One vector serves all lists, so a query on another list also overwrites the result.
    static std::vector<CTerrainSpline*> found;
    // The set drops repeats of a spline met in several nodes, and leaves the result in pointer
    // order.
    std::set<CTerrainSpline*> items;
    m_Tree.Query(min, max, items);
    found.assign(items.begin(), items.end());
    return found;
}

uint32 CTerrainSplineList::GetMemoryUsage() const
{
    size_t bytes = m_Splines.capacity() * sizeof(CTerrainSpline*);
    for (const CTerrainSpline* spline : m_Splines)
        bytes += spline->m_Points.size() * sizeof(BEND_POINT);
    bytes += m_Pool.GetMemoryUsage() + m_Tree.GetPool().GetMemoryUsage();
    return static_cast<uint32>(bytes);
}
