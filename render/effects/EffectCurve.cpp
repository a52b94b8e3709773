/*
 * Stores knots whose values are fractions of a value range, and turns a position into a value by
 * mixing the neighbouring knots and mapping the result to ValueMin + Range * x. The range width
 * and the two variance factors are derived values, so they are recomputed whenever their sources
 * are read or set through the setters. Curves come in from an archive by element name or from a
 * flat float block, and the block form also serves for copying one curve to another. Evaluate
 * expects the knots in ascending position, while EvaluateVector searches them in any order.
 */
#include "render/effects/EffectCurve.h"

#include "engine/base/InOut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

CEffectCurve::~CEffectCurve()
{
    FreeBuffer();
}

// Ends the life of the block last handed out by SaveToBuffer. The block comes from malloc, so it
// has to go back through free and not delete.
void CEffectCurve::FreeBuffer()
{
    std::free(m_Buffer);
    m_Buffer = nullptr;
}

void CEffectCurve::Reset()
{
    FreeBuffer();
    m_Knots.clear();
    m_ValueMin = 0.0f;
    m_ValueMax = 1.0f;
    m_ValueDef = 0.0f;
    m_Range = 1.0f;
    SetVariance(0.0f);
}

void CEffectCurve::Delete(CEffectCurve* curve)
{
    delete curve;
}

// A variance of 0.2 gives a base of 0.8 and a spread of 0.4, so a random of 0 yields the factor
// 0.6 and a random of 1 yields 1.0. Evaluation uses only the two derived values; a change to the
// variance alone has no effect until this runs.
void CEffectCurve::SetVariance(float variance)
{
    m_Varianz = variance;
    m_VarianceBase = 1.0f - variance;
    m_VarianceSpread = 2.0f * variance;
}

// The limits are not sorted. A minimum of 5 with a maximum of 1 gives a range of -4, and the curve
// then falls from 5 to 1 as x rises.
void CEffectCurve::SetRange(float minimum, float maximum)
{
    m_ValueMin = minimum;
    m_ValueMax = maximum;
    m_Range = maximum - minimum;
}

int32 CEffectCurve::Read(CInOut& archive, const char* name)
{
    const std::string base = name ? name : "";
    auto member = [&base](const char* suffix) { return base + suffix; };
    // The knot index is written in hexadecimal without padding: knot 10 ends in "a" and knot 16 in
    // "10". Changing this would make existing files unreadable.
    auto knotMember = [&base](const char* suffix, size_t index) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%zx", index);
        return base + suffix + hex;
    };
    const bool reading = archive.IsReading();
    if (reading)
        m_Knots.clear();
    archive.SerializeFloat(member("ValueMin").c_str(), m_ValueMin);
    archive.SerializeFloat(member("ValueMax").c_str(), m_ValueMax);
    // The range width is not an element of its own, so it is derived again from the two limits.
    m_Range = m_ValueMax - m_ValueMin;
    archive.SerializeFloat(member("ValueDef").c_str(), m_ValueDef);
    archive.SerializeFloat(member("Varianz").c_str(), m_Varianz);
    SetVariance(m_Varianz);
    int32 size = reading ? 0 : static_cast<int32>(m_Knots.size());
    archive.SerializeIntViaText(member("Size").c_str(), size);
    // Files come from archives and user content: a count no curve has is
    // refused, not allocated.
    if (reading && (size < 0 || size > kMaxKnots))
        size = 0;
    for (int32 i = 0; i < size; ++i) {
        // When reading, the list starts empty and i equals the count, so each pass appends one
        // knot filled from ValueDef, which therefore has to be read earlier. When writing, the
        // same call returns the existing knot.
        EFFECT_CURVE_KNOT* knot = GetKnot(static_cast<size_t>(i));
        if (!knot)
            break;
        archive.SerializeFloat(knotMember("KnotPos_", static_cast<size_t>(i)).c_str(), knot->Pos);
        archive.SerializeFloat(knotMember("KnotX_", static_cast<size_t>(i)).c_str(), knot->X);
        archive.SerializeFloat(knotMember("KnotY_", static_cast<size_t>(i)).c_str(), knot->Y);
        archive.SerializeFloat(knotMember("KnotZ_", static_cast<size_t>(i)).c_str(), knot->Z);
        archive.SerializeFloat(knotMember("KnotW_", static_cast<size_t>(i)).c_str(), knot->W);
    }
    return 0;
}

// Four header floats and five per knot: three knots take 19 floats, or 76 bytes. The curve owns
// the block, and saving again frees the earlier one, so a caller must not free it or keep it past
// that.
void CEffectCurve::SaveToBuffer(const float*& data, uint32& bytes)
{
    FreeBuffer();
    data = nullptr;
    bytes = 0;
    // The size is worked out in 64 bits so that one too large for the 32-bit byte count is noticed
    // and not wrapped.
    const uint64 floats = static_cast<uint64>(m_Knots.size()) * 5u + 4u;
    const uint64 size = floats * sizeof(float);
    if (size > std::numeric_limits<uint32>::max())
        return;
    m_Buffer = static_cast<float*>(std::malloc(static_cast<size_t>(size)));
    if (!m_Buffer)
        return;
    m_Buffer[0] = static_cast<float>(m_Knots.size());
    m_Buffer[1] = m_ValueMin;
    m_Buffer[2] = m_ValueMax;
    m_Buffer[3] = m_ValueDef;
    float* at = m_Buffer + 4;
    for (const EFFECT_CURVE_KNOT& knot : m_Knots) {
        at[0] = knot.Pos;
        at[1] = knot.X;
        at[2] = knot.Y;
        at[3] = knot.Z;
        at[4] = knot.W;
        at += 5;
    }
    data = m_Buffer;
    bytes = static_cast<uint32>(size);
}

// The whole check comes before the first change, so that a refused block leaves the knots, the
// range and the buffer as they were.
bool CEffectCurve::LoadFromBuffer(const float* data, uint32 bytes)
{
    if (data) {
        if (bytes < 4 * sizeof(float))
            return false;
        const float count = data[0];
        // NaN fails every comparison and ends here too.
        if (!(count >= 0.0f) || std::floor(count) != count)
            return false;
        // 76 bytes are 19 floats; less the header that leaves 15, room for three knots. A partial
        // knot at the end is not counted. The size check above keeps the subtraction from wrapping
        // below zero.
        const uint64 knots = (static_cast<uint64>(bytes) / sizeof(float) - 4u) / 5u;
        // An infinite count passes the whole-number test and is stopped here, before the
        // conversion to size_t.
        if (static_cast<double>(count) > static_cast<double>(knots))
            return false;
    }
    FreeBuffer();
    m_Knots.clear();
    if (!data)
        return true;
    SetRange(data[1], data[2]);
    m_ValueDef = data[3];
    const size_t count = static_cast<size_t>(data[0]);
    m_Knots.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const float* at = data + 4 + 5 * k;
        m_Knots.push_back(EFFECT_CURVE_KNOT {at[0], at[1], at[2], at[3], at[4]});
    }
    return true;
}

// The source cannot be const because saving replaces its buffer, which ends any block taken from
// it earlier. When the save gives no block, this curve stays unchanged.
void CEffectCurve::CopyFrom(CEffectCurve& source)
{
    const float* data = nullptr;
    uint32 bytes = 0;
    source.SaveToBuffer(data, bytes);
    if (data)
        LoadFromBuffer(data, bytes);
}

// Looks at X only. A linear mix never leaves the span of its two knots, so the knots alone decide.
// The mapped values are compared because a negative range reverses their order.
float CEffectCurve::GetMinValue() const
{
    if (m_Knots.empty())
        return m_ValueDef;
    float value = Map(m_Knots.front().X);
    for (const EFFECT_CURVE_KNOT& knot : m_Knots)
        value = std::min(value, Map(knot.X));
    return value;
}

float CEffectCurve::GetMaxValue() const
{
    if (m_Knots.empty())
        return m_ValueDef;
    float value = Map(m_Knots.front().X);
    for (const EFFECT_CURVE_KNOT& knot : m_Knots)
        value = std::max(value, Map(knot.X));
    return value;
}

// With knots (0, X 0) and (0.5, X 1) and a range from 10 to 20, position 0.25 lies halfway: the
// mix is 0.5 and the result 15.
float CEffectCurve::Evaluate(float position) const
{
    const size_t count = m_Knots.size();
    if (count == 0)
        return m_ValueDef;
    if (count == 1)
        return Map(m_Knots.front().X);
    if (position >= m_Knots.back().Pos)
        return Map(m_Knots.back().X);
    size_t found = 0;
    // The negated comparison lets a NaN position run past the end, where it gets the last knot's
    // value.
    while (found < count && !(position <= m_Knots[found].Pos))
        ++found;
    if (found == count)
        return Map(m_Knots.back().X);
    const EFFECT_CURVE_KNOT& upper = m_Knots[found];
    // Before the first knot both ends are the same knot, and the equal-position test below returns
    // its value without dividing by zero.
    const EFFECT_CURVE_KNOT& lower = m_Knots[found > 0 ? found - 1 : 0];
    if (upper.Pos == lower.Pos)
        return Map(upper.X);
    const float f = (position - lower.Pos) / (upper.Pos - lower.Pos);
    return Map((1.0f - f) * lower.X + f * upper.X);
}

float CEffectCurve::EvaluateWithVariance(float position, float random) const
{
    const float value = Evaluate(position);
    if (m_VarianceSpread == 0.0f)
        return value;
    return value * VarianceFactor(random);
}

float CEffectCurve::GetFirstValue() const
{
    return m_Knots.empty() ? m_ValueDef : Map(m_Knots.front().X);
}

// One pass finds the nearest knot strictly below the position and the nearest at or above it.
// Outside the knots the two ends become the same knot, so f stays 0 and that outermost knot
// decides.
void CEffectCurve::EvaluateVector(float position, float out[4]) const
{
    const size_t count = m_Knots.size();
    if (count == 0) {
        out[0] = out[1] = out[2] = out[3] = m_ValueDef;
        return;
    }
    if (count == 1) {
        const EFFECT_CURVE_KNOT& knot = m_Knots.front();
        out[0] = knot.X;
        out[1] = knot.Y;
        out[2] = knot.Z;
        out[3] = knot.W;
        return;
    }
    const EFFECT_CURVE_KNOT* lower = nullptr;
    const EFFECT_CURVE_KNOT* upper = nullptr;
    const EFFECT_CURVE_KNOT* smallest = &m_Knots.front();
    for (const EFFECT_CURVE_KNOT& knot : m_Knots) {
        if (knot.Pos < smallest->Pos)
            smallest = &knot;
        if (knot.Pos < position && (!lower || knot.Pos > lower->Pos))
            lower = &knot;
        if (knot.Pos >= position && (!upper || knot.Pos < upper->Pos))
            upper = &knot;
    }
    if (!lower)
        lower = smallest;
    if (!upper)
        upper = lower;
    float f = 0.0f;
    if (upper->Pos != lower->Pos)
        f = std::clamp((position - lower->Pos) / (upper->Pos - lower->Pos), 0.0f, 1.0f);
    const float a[4] = {lower->X, lower->Y, lower->Z, lower->W};
    const float b[4] = {upper->X, upper->Y, upper->Z, upper->W};
    for (int32 c = 0; c < 4; ++c)
        out[c] = Map((1.0f - f) * a[c] + f * b[c]);
}

// An alpha of 1 with the colour (0.5, 0, 1) gives 0xFF7F00FF. A channel of 2.0 becomes 510 and
// keeps only 254. A null gradient gives black with the alpha.
uint32 CEffectCurve::EvaluateARGB(const CEffectCurve* gradient, float position, float alpha)
{
    float rgba[4] = {};
    if (gradient)
        gradient->EvaluateVector(position, rgba);
    auto channel = [](float value) { return static_cast<uint32>(static_cast<int32>(value * 255.0f)) & 0xFFu; };
    return channel(alpha) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

// The pointer holds only until the list next grows, since appending may move the knots. An index
// beyond the count gives null.
EFFECT_CURVE_KNOT* CEffectCurve::GetKnot(size_t index)
{
    if (index == m_Knots.size())
        m_Knots.push_back(EFFECT_CURVE_KNOT {0.0f, m_ValueDef, m_ValueDef, m_ValueDef, m_ValueDef});
    return index < m_Knots.size() ? &m_Knots[index] : nullptr;
}

bool CEffectCurve::HasKnotAt(float position) const
{
    for (const EFFECT_CURVE_KNOT& knot : m_Knots)
        if (knot.Pos == position)
            return true;
    return false;
}

// The exact search runs over the whole list first, so that a merely close knot earlier in the list
// does not win over an exact one.
const EFFECT_CURVE_KNOT* CEffectCurve::FindKnot(float position, float tolerance) const
{
    for (const EFFECT_CURVE_KNOT& knot : m_Knots)
        if (knot.Pos == position)
            return &knot;
    for (const EFFECT_CURVE_KNOT& knot : m_Knots)
        if (position - tolerance < knot.Pos && knot.Pos < position + tolerance)
            return &knot;
    return nullptr;
}
