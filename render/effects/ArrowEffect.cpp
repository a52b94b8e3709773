#include "render/effects/ArrowEffect.h"

namespace
{
// File order with the curves' parameter ids (the variation at the id + 1).
constexpr EFFECT_CURVE_SLOT kSlots[CArrowEffect::CURVE_COUNT] = {
    {231, "Color", CArrowEffect::COLOR},
    {233, "Alpha", CArrowEffect::ALPHA},
    {235, "Scale", CArrowEffect::SCALE},
};
} // namespace

// An arrow holds no instance data of its own.
CArrowEffect::CArrowEffect()
    : CEmitterEffect(EFFECT_TYPE_ARROW, m_Curves, CURVE_COUNT, kSlots, COLOR, ALPHA, nullptr, 0)
{
}

int32 CArrowEffect::Read(CInOut& archive)
{
    SerializeCurves(archive);
    return 1;
}
