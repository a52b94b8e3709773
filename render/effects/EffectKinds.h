#pragma once
// The sub-effect kinds that are not drawn yet: model and mass handles,
// and the mass definition. Their files load with
// all their sub-effects, their handles keep the contract's timing and
// state, and they draw nothing.
//
// TODO: least forms: the mass definition's own elements and the mass and
// model kinds' simulation and drawing come with the issue "The other effect
// kinds"; until then a file saved again loses those definitions' own
// elements.

#include "render/effects/ArrowEffect.h"
#include "render/effects/ArrowEffectHandle.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"
#include "render/effects/LineEffect.h"
#include "render/effects/ModelEffect.h"
#include "render/effects/ParticleEffect.h"
#include "render/effects/ParticleEffectHandle.h"

class CMassEffect : public CBaseEffect
{
public:
    // The shader's five vectors: velocity, scale, atlas, colour-map record, wind.
    static constexpr int32 kRecordVector = 3;
    void Reset() override
    {
        CBaseEffect::Reset();
        for (float& word : m_Config)
            word = 0.0f;
        m_Color.Reset();
    }
    float* GetConfig() { return m_Config; }
    float* GetColorMapRecord() { return m_Config + 4 * kRecordVector; }
    CEffectCurve& GetColorCurve() { return m_Color; }

private:
    float m_Config[20] = {};
    CEffectCurve m_Color;
};

// A handle of a kind that is not drawn yet: the contract's base behaviour.
template <int32 Type> class CLeastEffectHandle : public CBaseEffectHandle
{
public:
    CLeastEffectHandle() { CBaseEffectHandle::Reset(); }
    int32 GetMemorySize() override { return static_cast<int32>(sizeof(*this)); }
    int32 GetType() const override { return Type; }
};

class CModelEffectHandle : public CLeastEffectHandle<EFFECT_HANDLE_MODEL>
{
};
class CMassEffectHandle : public CLeastEffectHandle<EFFECT_HANDLE_MASS>
{
};
