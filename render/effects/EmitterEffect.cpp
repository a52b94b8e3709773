/*
 * Serves the curves of an emitting effect kind through tables that the derived class supplies:
 * file reading and parameter access both find a curve by its slot. The curves, slots and default
 * instance data are borrowed pointers, while the copied instance data is allocated and freed here.
 * The colour-map row is requested in Prepare and again when the colour or alpha curve is replaced;
 * its number is kept in m_ColorSlot[0], with -1 for none.
 */
#include "render/effects/EmitterEffect.h"

#include "render/effects/EffectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CEmitterEffect::CEmitterEffect(uint32 type, CEffectCurve* curves, int32 count, const EFFECT_CURVE_SLOT* slots,
                               int32 colour, int32 alpha, const float* instance, uint32 instanceBytes)
    : m_Kind(type), m_pCurves(curves), m_CurveCount(count), m_pSlots(slots), m_Colour(colour), m_Alpha(alpha),
      m_pInstance(instance), m_InstanceBytes(instanceBytes)
{
}

CEmitterEffect::~CEmitterEffect()
{
    FreeInstanceData();
}

void CEmitterEffect::FreeInstanceData()
{
    std::free(m_pKindData);
    m_pKindData = nullptr;
    m_KindDataSize = 0;
}

void CEmitterEffect::SerializeCurves(CInOut& archive)
{
    // The defaults are copied once, and not over data that is already there. If the allocation
    // fails, the pointer stays null and the size 0.
    if (m_EffectType == m_Kind && !m_pKindData && m_pInstance && m_InstanceBytes > 0) {
        m_pKindData = static_cast<float*>(std::malloc(m_InstanceBytes));
        if (m_pKindData) {
            std::memcpy(m_pKindData, m_pInstance, m_InstanceBytes);
            m_KindDataSize = m_InstanceBytes;
        }
    }
    // The slots give the file order, and Member gives the curve's place in the array, so the two
    // orders may differ.
    for (int32 i = 0; i < m_CurveCount; ++i)
        m_pCurves[m_pSlots[i].Member].Read(archive, m_pSlots[i].Name);
}

void CEmitterEffect::Reset()
{
    CBaseEffect::Reset();
    for (int32 i = 0; i < m_CurveCount; ++i)
        m_pCurves[i].Reset();
    // This forgets the row number without handing the row back, so a row still held has to be
    // released through ReleaseColorMapRow beforehand.
    std::fill(std::begin(m_ColorSlot), std::end(m_ColorSlot), -1.0f);
    FreeInstanceData();
}

void CEmitterEffect::ReleaseColorMapRow()
{
    // Row 0 is a real row, hence the test for at least 0.
    if (CEffectManager* effects = GetEffectManager(); effects && m_ColorSlot[0] >= 0.0f)
        effects->FreeColorMapRow(static_cast<int32>(m_ColorSlot[0]));
    std::fill(std::begin(m_ColorSlot), std::end(m_ColorSlot), -1.0f);
}

void CEmitterEffect::RequestColorMapRow()
{
    CEffectManager* effects = GetEffectManager();
    if (!effects)
        return;
    // The present row number, or -1 when there is none, goes along with the request, and the
    // answer replaces it.
    const int32 row =
        effects->AllocateColorMapRow(&m_pCurves[m_Colour], &m_pCurves[m_Alpha], static_cast<int32>(m_ColorSlot[0]));
    m_ColorSlot[0] = static_cast<float>(row);
}

void CEmitterEffect::Prepare()
{
    CBaseEffect::Prepare();
    RequestColorMapRow();
}

const EFFECT_CURVE_SLOT* CEmitterEffect::Slot(int32 id, bool& variance) const
{
    for (int32 i = 0; i < m_CurveCount; ++i) {
        // A slot with id 10 answers to 10 for the curve and 11 for its variation, so the ids of
        // two slots must lie at least 2 apart. The first match wins.
        if (m_pSlots[i].Id == id || m_pSlots[i].Id + 1 == id) {
            variance = m_pSlots[i].Id + 1 == id;
            return &m_pSlots[i];
        }
    }
    return nullptr;
}

bool CEmitterEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    bool variance = false;
    const EFFECT_CURVE_SLOT* slot = Slot(id, variance);
    if (!slot)
        return CBaseEffect::SetParameter(id, data, bytes);
    CEffectCurve& curve = m_pCurves[slot->Member];
    if (variance) {
        float value = 0.0f;
        if (!data || bytes < sizeof(value))
            return false;
        std::memcpy(&value, data, sizeof(value));
        curve.SetVariance(value);
        return true;
    }
    if (!curve.LoadFromBuffer(static_cast<const float*>(data), bytes))
        return false;
    // The row is built from these two curves, so a new one needs a new request. Changing a
    // variation returns earlier and leaves the row alone.
    if (slot->Member == m_Colour || slot->Member == m_Alpha)
        RequestColorMapRow();
    return true;
}

bool CEmitterEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    data = nullptr;
    bytes = 0;
    bool variance = false;
    const EFFECT_CURVE_SLOT* slot = Slot(id, variance);
    if (!slot)
        return CBaseEffect::GetParameter(id, data, bytes);
    CEffectCurve& curve = m_pCurves[slot->Member];
    if (variance) {
        // This points into the curve itself and not at a copy, so it is valid no longer than the
        // definition.
        data = curve.GetVarianceAddress();
        bytes = sizeof(float);
        return true;
    }
    const float* buffer = nullptr;
    curve.SaveToBuffer(buffer, bytes);
    data = buffer;
    return buffer != nullptr;
}
