#pragma once
// Every sub-effect kind's definition and handle, for the effect manager's
// pools and the effect renderer.

#include "render/effects/ArrowEffect.h"
#include "render/effects/ArrowEffectHandle.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"
#include "render/effects/LineEffect.h"
#include "render/effects/MassEffect.h"
#include "render/effects/ModelEffect.h"
#include "render/effects/ModelEffectHandle.h"
#include "render/effects/ParticleEffect.h"
#include "render/effects/ParticleEffectHandle.h"
