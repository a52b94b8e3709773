#pragma once
// A piecewise-linear curve over knots, each a position with four values, kept
// in the order they were added (the list is not sorted: the bracket search
// below runs over the whole list). The curve's value is the first value of
// the two knots around a position, interpolated, then scaled and offset.

#include "platform/PlatformTypes.h"

#include <vector>

class CKnotCurve
{
public:
    struct SKnot
    {
        float m_Position = 0.0f;
        float m_Values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    void AddKnot(float position, float value0, float value1 = 0.0f, float value2 = 0.0f, float value3 = 0.0f);
    void AddKnot(const SKnot& knot) { m_Knots.push_back(knot); }
    void Clear() { m_Knots.clear(); }
    const std::vector<SKnot>& GetKnots() const { return m_Knots; }

    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    void SetOffset(float offset) { m_Offset = offset; }
    float GetOffset() const { return m_Offset; }
    void SetDefaultValue(float value) { m_DefaultValue = value; }
    float GetDefaultValue() const { return m_DefaultValue; }

    // No knots: the default value; one knot: offset + scale x its value.
    float Evaluate(float position) const;

private:
    std::vector<SKnot> m_Knots;
    float m_Scale = 1.0f;
    float m_Offset = 0.0f;
    float m_DefaultValue = 0.0f;
};
