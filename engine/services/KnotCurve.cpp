/*
 * Appends knots and interpolates linearly between the first values of the two that bracket a
 * position.
 */
#include "engine/services/KnotCurve.h"

void CKnotCurve::AddKnot(float position, float value0, float value1, float value2, float value3)
{
    SKnot knot;
    knot.m_Position = position;
    knot.m_Values[0] = value0;
    knot.m_Values[1] = value1;
    knot.m_Values[2] = value2;
    knot.m_Values[3] = value3;
    m_Knots.push_back(knot);
}

float CKnotCurve::Evaluate(float x) const
{
    if (m_Knots.empty())
        return m_DefaultValue;
    if (m_Knots.size() == 1)
        return m_Offset + m_Scale * m_Knots.front().m_Values[0];
    // Start from the first and the last knot of the list, then narrow the
    // bracket over the whole list in its order.
    const SKnot* lower = &m_Knots.front();
    const SKnot* upper = &m_Knots.back();
    for (const SKnot& knot : m_Knots) {
        if (knot.m_Position < x && knot.m_Position > lower->m_Position)
            lower = &knot;
        if (knot.m_Position >= x && knot.m_Position < upper->m_Position)
            upper = &knot;
    }
    // Kept when x lies beyond upper, which holds the curve at that knot's value.
    float c = 1.0f;
    if (x <= upper->m_Position) {
        const float span = upper->m_Position - lower->m_Position;
        // For knots at 1 and 3, x = 0 pulls upper down to the first knot too, so span is 0 and
        // that knot's value is used without a division; x = 1.5 gives c = 0.25.
        c = span == 0.0f ? 0.0f : (x - lower->m_Position) / span;
        if (c < 0.0f)
            c = 0.0f;
        if (c > 1.0f)
            c = 1.0f;
    }
    return ((1.0f - c) * lower->m_Values[0] + c * upper->m_Values[0]) * m_Scale + m_Offset;
}
