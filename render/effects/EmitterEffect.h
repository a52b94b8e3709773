#pragma once
// What the particle and model definitions share: a fixed set of knot
// curves with their file names and parameter ids (the curve at its id, its
// variation at the id + 1), a colour-map row built from the colour and
// alpha curves, and the default instance data of the kind.

#include "render/effects/BaseEffect.h"

#include <cstddef>

// One curve of a kind: its parameter id, its file name and its member.
struct EFFECT_CURVE_SLOT
{
    int32 Id;
    const char* Name;
    int32 Member;
};

class CEmitterEffect : public CBaseEffect
{
public:
    ~CEmitterEffect() override;
    void Reset() override;
    // The row goes back to the effect manager; the slot becomes -1.
    void ReleaseColorMapRow() override;
    bool SetParameter(int32 id, const void* data, uint32 bytes) override;
    bool GetParameter(int32 id, const void*& data, uint32& bytes) override;
    // The base resources, then the colour-map row.
    void Prepare() override;

    CEffectCurve* GetCurve(int32 member) { return member >= 0 && member < m_CurveCount ? &m_pCurves[member] : nullptr; }
    const float* GetColorSlot() const { return m_ColorSlot; }

protected:
    // slots: the curves in file order; colour and alpha: their members.
    CEmitterEffect(uint32 type, CEffectCurve* curves, int32 count, const EFFECT_CURVE_SLOT* slots, int32 colour,
                   int32 alpha, const float* instance, uint32 instanceBytes);
    // The default instance data when it is not there yet, then the curves
    // in file order.
    void SerializeCurves(CInOut& archive);
    void RequestColorMapRow();
    // The smallest and largest value a curve reaches over its knots.
    float Lowest(int32 member) const { return m_pCurves[member].GetMinValue(); }
    float Highest(int32 member) const { return m_pCurves[member].GetMaxValue(); }

    float m_ColorSlot[4] = {-1.0f, -1.0f, -1.0f, -1.0f};

private:
    const EFFECT_CURVE_SLOT* Slot(int32 id, bool& variance) const;
    void FreeInstanceData();

    uint32 m_Kind;
    CEffectCurve* m_pCurves;
    int32 m_CurveCount;
    const EFFECT_CURVE_SLOT* m_pSlots;
    int32 m_Colour;
    int32 m_Alpha;
    const float* m_pInstance;
    uint32 m_InstanceBytes;
};
