#include "Components2/GOP/PropertyBallisticObject.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "platform/D3DXMath.h"
#include "sound/SoundManager.h"

namespace {

// The balancing's animation sequence id of the entry; -1 without balancing.
int32 BalancingSequence(int32 entry)
{
    return g_pBalancing ? g_pBalancing->GetSequenceID(entry) : -1;
}

CPropertyMesh* MeshOf(const CBaseObject* owner)
{
    return owner ? static_cast<CPropertyMesh*>(owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
}

void PlayAt(int32 soundID, const CFixedVector3& position)
{
    float at[3];
    position.ToFloat(at);
    CSoundManager::GetInstance()->PlaySound3D(CPropertyBallisticObject::kSoundChannel, soundID, -1, at);
}

// The flown fraction (20.12) of elapsed in duration; duration is positive.
int64 Fraction(int64 elapsed, int64 duration)
{
    return ((elapsed << 12) << 12) / (duration << 12);
}

} // namespace

CFixedVector3 CPropertyBallisticObject::FlightPosition(const CFixedVector3& start, const CFixedVector3& target,
                                                       int64 arcHeight, int32 elapsed, int32 flightTime)
{
    // A flight without duration has no finite fraction: it is over at once.
    const int64 t = flightTime > 0 ? Fraction(elapsed, flightTime) : 4096;
    CFixedVector3 position = start;
    position.m_x += ((target.m_x - start.m_x) * t) >> 12;
    position.m_z += ((target.m_z - start.m_z) * t) >> 12;
    position.m_y += ((target.m_y - start.m_y) * t) >> 12;
    // arc height x 4t(1 - t): 0 at both ends, the full height at half time.
    const int64 u = (8192 * t) >> 12;
    const int64 w = ((u - 4096) * (u - 4096)) >> 12;
    position.m_y += ((4096 - w) * arcHeight) >> 12;
    return position;
}

void CPropertyBallisticObject::Launch(const CFixedVector3& start, const CFixedVector3& target, int64 arcHeight,
                                      int64 pitchAngle, int32 flightTime)
{
    m_Start = start;
    m_Target = target;
    m_ArcHeight = arcHeight;
    m_PitchAngle = pitchAngle;
    m_FlightTime = flightTime;
    m_Elapsed = 0;
    m_Active = true;
    // Tilted back by half the total pitch, so the flight turns it from
    // -angle/2 to +angle/2.
    Pitch(pitchAngle / -2);
    const CPropertyDataContainer* data = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    if (const CPropertyDataBallisticObject* ballistic = data ? data->GetBallisticObject() : nullptr)
        PlayAt(ballistic->GetLaunchSound(), start);
}

void CPropertyBallisticObject::Notify(int32 /*mode*/)
{
    m_FlightTime = 0;
    m_Elapsed = 0;
    m_Active = false;
    m_Remaining = kDefaultRemaining;
    m_FlightSequenceStarted = false;
}

bool CPropertyBallisticObject::Serialize(CInOut& ar, bool savegame)
{
    if (!savegame)
        return true;
    // Savegames written before the flight was kept read as a reset flight.
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializePosition("m_Start", m_Start, optional);
    ar.SerializePosition("m_Target", m_Target, optional);
    ar.SerializeInt64("m_ArcHeight", m_ArcHeight, optional);
    ar.SerializeInt64("m_PitchAngle", m_PitchAngle, optional);
    ar.SerializeInt("m_FlightTime", m_FlightTime, optional);
    ar.SerializeInt("m_Elapsed", m_Elapsed, optional);
    ar.SerializeInt("m_Remaining", m_Remaining, optional);
    ar.SerializeBool("m_Active", m_Active, optional);
    ar.SerializeBool("m_FlightSequenceStarted", m_FlightSequenceStarted, optional);
    return true;
}

void CPropertyBallisticObject::Pitch(int64 angle) const
{
    if (!m_Owner)
        return;
    // The horizontal axis at right angles to the flight, render frame (x, up, z).
    const D3DXVECTOR3 axis(static_cast<float>(m_Target.m_z - m_Start.m_z) / 4096.0f, 0.0f,
                           -static_cast<float>(m_Target.m_x - m_Start.m_x) / 4096.0f);
    D3DXQUATERNION turn;
    D3DXQuaternionRotationAxis(&turn, &axis, static_cast<float>(angle) / 4096.0f);
    const D3DXQUATERNION orientation = m_Owner->GetOrientation();
    D3DXQUATERNION turned;
    D3DXQuaternionMultiply(&turned, &orientation, &turn);
    m_Owner->SetRotation(turned);
}

void CPropertyBallisticObject::Update()
{
    if (!m_Owner)
        return;
    if (!m_Active) {
        m_Remaining -= kTickMs;
        if (m_Remaining <= 0)
            m_Owner->RequestRemoval();
        return;
    }
    CPropertyMesh* mesh = MeshOf(m_Owner);
    if (!m_FlightSequenceStarted) {
        const int32 flight = BalancingSequence(kFlightSequence);
        if (mesh && flight >= 0)
            mesh->SetIdleSequence(flight, 1.0f, false);
        m_FlightSequenceStarted = true;
    }
    if (mesh)
        m_Owner->SetVisible(true);
    const CFixedVector3 position = FlightPosition(m_Start, m_Target, m_ArcHeight, m_Elapsed, m_FlightTime);
    m_Owner->SetPosition(position);
    // Without a flight time the single update turns by the whole pitch, as
    // a full flight would.
    const int64 step = m_FlightTime > 0 ? (m_PitchAngle * Fraction(kTickMs, m_FlightTime)) >> 12 : m_PitchAngle;
    Pitch(step);
    m_Elapsed += kTickMs;
    if (m_Elapsed > m_FlightTime)
        Impact(position);
}

void CPropertyBallisticObject::Impact(const CFixedVector3& position)
{
    m_Active = false;
    if (const CGUIDVariation* variation = GetGUIDVariation(m_Owner->m_GUID, 0)) {
        const int32 flight = BalancingSequence(kFlightSequence);
        const int32 impact = BalancingSequence(kImpactSequence);
        if (flight >= 0)
            m_Remaining = variation->GetSequenceValue(flight);
        if (CPropertyMesh* mesh = MeshOf(m_Owner); mesh && impact >= 0)
            mesh->SetIdleSequence(impact, 1.0f, false);
    }
    const CPropertyDataContainer* data = m_Owner->GetPropertyData();
    if (const CPropertyDataBallisticObject* ballistic = data ? data->GetBallisticObject() : nullptr)
        PlayAt(ballistic->GetImpactSound(), position);
}
