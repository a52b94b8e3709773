#pragma once
// The sub-effect kinds, and the one that is not drawn yet: the model
// handle. Its files load with all their sub-effects, its handles keep the
// contract's timing and state, and they draw nothing.
//
// TODO: least form: the model kind's emission and drawing come with the
// issue "The other effect kinds".

#include "render/effects/ArrowEffect.h"
#include "render/effects/ArrowEffectHandle.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"
#include "render/effects/LineEffect.h"
#include "render/effects/MassEffect.h"
#include "render/effects/ModelEffect.h"
#include "render/effects/ParticleEffect.h"
#include "render/effects/ParticleEffectHandle.h"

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
