#pragma once
// A 2D timing curve made of cubic Bezier segments. The camera uses it to map
// play time to path length with eased starts and stops. The curve is
// flattened into samples whenever a knot is added, so an evaluation is a
// search and a linear blend, cheap enough for every frame. Floats, as the
// camera's timing is render-side only and never reaches the simulation.

#include "platform/PlatformTypes.h"

#include <vector>

struct SBezierPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class CBezierCurve {
public:
    // Points taken from each segment, its end knot included.
    static constexpr int32 kSamplesPerSegment = 32;

    CBezierCurve();

    // No knots, no samples, bounds (0, 0)-(1, 1).
    void Clear();

    // Appends a knot; the handles are relative to the knot. Returns the knot's
    // index and resamples the curve.
    int32 AddKnot(const SBezierPoint& point, const SBezierPoint& inHandle, const SBezierPoint& outHandle);

    // The point at x = u * (largest knot x, at least 1), blended linearly
    // between the samples around it; the first or last sample beyond the ends,
    // (0, 0) without samples. With normalise the result is divided by the
    // upper bounds, so a curve from (0, 0) gives values in 0..1.
    SBezierPoint Evaluate(float u, bool normalise = false) const;

    int32 GetKnotCount() const { return static_cast<int32>(m_Knots.size()); }
    const std::vector<SBezierPoint>& GetSamples() const { return m_Samples; }
    // Lower and upper corner: (0, 0)-(1, 1) grown by every knot.
    const SBezierPoint& GetMinBounds() const { return m_Min; }
    const SBezierPoint& GetMaxBounds() const { return m_Max; }

private:
    struct SKnot {
        SBezierPoint m_Point;
        SBezierPoint m_In;
        SBezierPoint m_Out;
    };

    void Resample();

    std::vector<SKnot> m_Knots;
    std::vector<SBezierPoint> m_Samples;
    SBezierPoint m_Min;
    SBezierPoint m_Max;
};
