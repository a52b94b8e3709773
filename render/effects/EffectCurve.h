#pragma once
// A piecewise-linear curve over the normalised time of a cycle or a life,
// mapped into a value range, with a random variance per sample. The
// definitions' animated values are all curves; the editing path exchanges
// them in a float buffer: count, ValueMin, ValueMax, ValueDef, then five
// floats per knot (the variance is not part of it).

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

class CInOut;

struct EFFECT_CURVE_KNOT
{
    float Pos = 0.0f;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 0.0f;
};
static_assert(sizeof(EFFECT_CURVE_KNOT) == 20, "a knot is five floats");

class CEffectCurve
{
public:
    // The most knots a file's curve may give.
    static constexpr int32 kMaxKnots = 4096;

    CEffectCurve() = default;
    ~CEffectCurve();
    CEffectCurve(const CEffectCurve&) = delete;
    CEffectCurve& operator=(const CEffectCurve&) = delete;

    // Back to the constructor's values; knots and buffer dropped.
    void Reset();
    // Only the knots go; range and variance stay.
    void ClearKnots() { m_Knots.clear(); }
    // Frees the buffer, the knots and the curve object.
    static void Delete(CEffectCurve* curve);

    // Reads or writes the curve's elements under a base name; reading
    // empties the knots first. Answers 0 as the file readers expect.
    int32 Read(CInOut& archive, const char* name);

    // The buffer form, kept by the curve until the next save, load or delete;
    // a failed allocation answers null and size 0.
    void SaveToBuffer(const float*& data, uint32& bytes);
    // The buffer form with its byte size; false (curve unchanged) for a
    // count that is negative, not whole or larger than the block holds. A
    // null buffer empties the knots and keeps the range.
    bool LoadFromBuffer(const float* data, uint32 bytes);
    // Through the buffer form; the copy's variance stays its own.
    void CopyFrom(CEffectCurve& source);

    void SetVariance(float variance);
    void SetRange(float minimum, float maximum);
    void SetDefault(float value) { m_ValueDef = value; }
    void AddKnot(const EFFECT_CURVE_KNOT& knot) { m_Knots.push_back(knot); }

    float GetMinValue() const;
    float GetMaxValue() const;

    // Value rules: no knot ValueDef, one knot its value, else the linear
    // mix of the two knots around the position (ascending positions).
    float Evaluate(float position) const;
    // r in [0, 1]; the factor lies between 1 - 2 x variance and 1.
    float EvaluateWithVariance(float position, float random) const;
    // Four values over the knots in any order; one knot is taken as stored.
    void EvaluateVector(float position, float out[4]) const;
    // The gradient's colour at a position with an alpha, as an A8R8G8B8
    // word: each channel x 255 truncated, its lowest 8 bits, no clamping.
    static uint32 EvaluateARGB(const CEffectCurve* gradient, float position, float alpha);

    // The first knot's value (array order); ValueDef without knots.
    float GetFirstValue() const;
    // The knot at index, appended from ValueDef when index is the count.
    EFFECT_CURVE_KNOT* GetKnot(size_t index);
    bool HasKnotAt(float position) const;
    // Exact position first, else the first within the open tolerance band.
    const EFFECT_CURVE_KNOT* FindKnot(float position, float tolerance) const;

    const std::vector<EFFECT_CURVE_KNOT>& GetKnots() const { return m_Knots; }
    size_t GetKnotCount() const { return m_Knots.size(); }
    float GetValueMin() const { return m_ValueMin; }
    float GetValueMax() const { return m_ValueMax; }
    float GetValueDef() const { return m_ValueDef; }
    float GetRange() const { return m_Range; }
    float GetVariance() const { return m_Varianz; }
    float* GetVarianceAddress() { return &m_Varianz; }

private:
    void FreeBuffer();
    float Map(float x) const { return m_ValueMin + m_Range * x; }
    float VarianceFactor(float random) const { return (random - 0.5f) * m_VarianceSpread + m_VarianceBase; }

    std::vector<EFFECT_CURVE_KNOT> m_Knots;
    float m_ValueMin = 0.0f;
    float m_ValueMax = 1.0f;
    float m_ValueDef = 0.0f;
    float m_Range = 1.0f;
    float* m_Buffer = nullptr;
    float m_Varianz = 0.0f;
    float m_VarianceBase = 1.0f;
    float m_VarianceSpread = 0.0f;
};

// The names the definitions' other half uses for the same class. They live
// in a namespace of their own: the GUI's sequences have a CKnotCurve of
// their own at global scope.
namespace EffectCurveNames
{
using CKnotCurve = CEffectCurve;
using KNOT_POINT = EFFECT_CURVE_KNOT;
} // namespace EffectCurveNames
