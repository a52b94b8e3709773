#pragma once
// The arrow sub-effect's definition: the colour, alpha and width curves of
// the ribbon and the colour-map row that holds colour and alpha.

#include "render/effects/EmitterEffect.h"

class CArrowEffect : public CEmitterEffect
{
public:
    enum ECurve : int32
    {
        COLOR,
        ALPHA,
        SCALE,
        CURVE_COUNT
    };

    CArrowEffect();
    // "Color", "Alpha" and "Scale"; 1.
    int32 Read(CInOut& archive) override;

    const CEffectCurve& GetScaleCurve() const { return m_Curves[SCALE]; }
    // Word 0: the colour-map row, -1 when none; the drawing handle writes word 2.
    float* GetColorMapVector() { return m_ColorSlot; }

    CEffectCurve m_Curves[CURVE_COUNT];
};
