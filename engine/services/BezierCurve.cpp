/*
 * Stores the knots and rebuilds a flat list of samples after each added knot; Evaluate reads only
 * that list and the upper bounds. One knot gives one sample, and each further knot adds 32, so
 * three knots give 65.
 */
#include "engine/services/BezierCurve.h"

#include <algorithm>

CBezierCurve::CBezierCurve()
{
    Clear();
}

void CBezierCurve::Clear()
{
    m_Knots.clear();
    m_Samples.clear();
    // The upper bounds start at 1 and only grow, so Evaluate never scales or divides by less than
    // 1.
    m_Min = SBezierPoint {0.0f, 0.0f};
    m_Max = SBezierPoint {1.0f, 1.0f};
}

int32 CBezierCurve::AddKnot(const SBezierPoint& point, const SBezierPoint& inHandle, const SBezierPoint& outHandle)
{
    m_Knots.push_back(SKnot {point, inHandle, outHandle});
    // Only knot points widen the bounds; a handle can still pull samples beyond them.
    m_Min.x = std::min(m_Min.x, point.x);
    m_Min.y = std::min(m_Min.y, point.y);
    m_Max.x = std::max(m_Max.x, point.x);
    m_Max.y = std::max(m_Max.y, point.y);
    Resample();
    return static_cast<int32>(m_Knots.size()) - 1;
}

void CBezierCurve::Resample()
{
    m_Samples.clear();
    if (m_Knots.empty())
        return;
    m_Samples.push_back(m_Knots.front().m_Point);
    for (size_t i = 0; i + 1 < m_Knots.size(); ++i) {
        const SKnot& k = m_Knots[i];
        const SKnot& m = m_Knots[i + 1];
        const SBezierPoint p0 = k.m_Point;
        const SBezierPoint p1 {k.m_Point.x + k.m_Out.x, k.m_Point.y + k.m_Out.y};
        const SBezierPoint p2 {m.m_Point.x + m.m_In.x, m.m_Point.y + m.m_In.y};
        const SBezierPoint p3 = m.m_Point;
        for (int32 s = 1; s <= kSamplesPerSegment; ++s) {
            // The end knot is stored exactly, free of rounding. The next segment starts at s = 1,
            // so the shared knot is not doubled.
            if (s == kSamplesPerSegment) {
                m_Samples.push_back(p3);
                break;
            }
            float t = static_cast<float>(s) / static_cast<float>(kSamplesPerSegment);
            // Cubic Bernstein weights, which sum to 1: t = 0.5 gives 0.125, 0.375, 0.375, 0.125.
            float a = 1.0f - t;
            float w0 = a * a * a;
            float w1 = 3.0f * a * a * t;
            float w2 = 3.0f * a * t * t;
            float w3 = t * t * t;
            m_Samples.push_back(SBezierPoint {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                                              w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
        }
    }
}

SBezierPoint CBezierCurve::Evaluate(float u, bool normalise) const
{
    if (m_Samples.empty())
        return SBezierPoint {};

    float x = u * m_Max.x;
    SBezierPoint result = m_Samples.back();
    // Written as a negation so that a NaN x also ends at the first sample.
    if (!(x > m_Samples.front().x)) {
        result = m_Samples.front();
    } else if (x < m_Samples.back().x) {
        // The samples run from the first to the last x, so some neighbouring
        // pair brackets x even where a handle makes the curve turn back.
        for (size_t i = 0; i + 1 < m_Samples.size(); ++i) {
            const SBezierPoint& a = m_Samples[i];
            const SBezierPoint& b = m_Samples[i + 1];
            bool inside = (a.x <= x && x <= b.x) || (b.x <= x && x <= a.x);
            if (!inside)
                continue;
            float span = b.x - a.x;
            // Between (1, 0) and (3, 10), x = 1.5 gives w = 0.25 and y = 2.5. A vertical pair has
            // no span and takes the y of a.
            float w = span != 0.0f ? (x - a.x) / span : 0.0f;
            result = SBezierPoint {x, a.y + (b.y - a.y) * w};
            break;
        }
    }
    if (normalise) {
        result.x = m_Max.x != 0.0f ? result.x / m_Max.x : 0.0f;
        result.y = m_Max.y != 0.0f ? result.y / m_Max.y : 0.0f;
    }
    return result;
}
