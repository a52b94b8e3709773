/*
 * Moves an object along the way its path unit has planned and keeps its mesh, animation, speed and
 * followers in step. The unit runs at a fixed velocity on a clock of its own, and the speed factor
 * decides how far that clock advances per tick. Update steps the clock, reads the new pose back,
 * places the owner and then serves waypoints, docking and touring. Create has to make the unit
 * before movement values reach it, and Destroy gives it back. Speed changes travel down the chain
 * of trailers.
 */
#include "Game/Island/PropertyWalking.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalkingInternal.h"
#include "Game/Island/TouringCompany.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"

#include <cmath>
#include <cstdio>

using namespace WalkingDetail;

namespace
{
constexpr int64 kDegrees90 = kFixedDegrees90;
constexpr int64 kDegrees270 = 3 * kFixedDegrees90;
constexpr int32 kStreetSpeedupPeriod = 1500;
constexpr int32 kFlagshipStatistic = 73;
constexpr int32 kWaypostLine = 231;

// A name look-up finds the first of two equal elements; the second is found by walking the children.
void ReadSecondOccurrence(CInOut& ar, const char* name, int64& value)
{
    // Positions are 1-based; the last child turns the position back to 0.
    int32 position = 1;
    // With fewer than two matches the value stays as the caller had it.
    int32 seen = 0;
    CZQString child;
    while (position != 0) {
        const bool entered = ar.EnterChildWithText(position, child);
        // The node is taken while the child is still the current one; after LeaveNode the reader
        // no longer stands on it.
        CXMLNode* node = ar.GetCurrentNode();
        ar.LeaveNode();
        if (!entered)
            return;
        // The counter rises on a matching name alone, since the second half of the condition is
        // skipped for any other child.
        if (child == name && ++seen == 2) {
            ar.SerializeInt64Text(node, value);
            return;
        }
    }
}

// Turns an entry of the balancing table into a sequence id. An entry outside the table, or missing
// balancing data, gives 0.
int32 SequenceID(int32 entry)
{
    return g_pBalancing && entry >= 0 && entry < kAnimationSequenceCount ? g_pBalancing->GetSequenceID(entry) : 0;
}
} // namespace

// ---------------------------------------------------------------- request record

void SPathRequestRecord::Serialize(CInOut& ar)
{
    ar.SerializeVector2Member("m_StartPos", m_StartPos, CInOut::OPTIONAL);
    WithDefault(ar, m_StartDir, kCurrent, [&](int32 o) { ar.SerializeInt64("m_StartDir", m_StartDir, o); });
    WithDefault(ar, m_StartNode, kNoNode, [&](int32 o) { ar.SerializeInt("m_StartNode", m_StartNode, o); });
    WithDefault(ar, m_StartHID, kNoNode, [&](int32 o) { ar.SerializeInt("m_StartHID", m_StartHID, o); });
    ar.SerializeVector2Member("m_FinalPos", m_FinalPos, CInOut::OPTIONAL);
    // The two ends differ in their default: a start direction falls back to kCurrent, a final
    // direction to kNone.
    WithDefault(ar, m_FinalDir, kNone, [&](int32 o) { ar.SerializeInt64("m_FinalDir", m_FinalDir, o); });
    WithDefault(ar, m_FinalNode, kNoNode, [&](int32 o) { ar.SerializeInt("m_FinalNode", m_FinalNode, o); });
    WithDefault(ar, m_FinalHID, kNoNode, [&](int32 o) { ar.SerializeInt("m_FinalHID", m_FinalHID, o); });
    WithDefault(ar, m_bReturnTicket, false, [&](int32 o) { ar.SerializeBool("m_bReturnTicket", m_bReturnTicket, o); });
    WithDefault(ar, m_TargetDist, int64 {0}, [&](int32 o) { ar.SerializeInt64("m_TargetDist", m_TargetDist, o); });
}

// ---------------------------------------------------------------- basics

CPropertyWalking::CPropertyWalking() = default;

CPropertyWalking::~CPropertyWalking()
{
    // Leaving the dock needs the owner. The path unit is not given back here; Destroy does that.
    if (m_Owner)
        Undock();
}

// Engine objects share the base class but are no CHandle, so the cast is valid only after this
// test. Callers get null for them.
CHandle* CPropertyWalking::GetHandle() const
{
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

const CPropertyDataWalking* CPropertyWalking::GetData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetWalking() : nullptr;
}

CPropertyShip* CPropertyWalking::GetShip() const
{
    return m_Owner ? static_cast<CPropertyShip*>(m_Owner->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

bool CPropertyWalking::HasWalkingType(int32 type) const
{
    const CPropertyDataWalking* data = GetData();
    return data && data->HasWalkingType(type);
}

int32 CPropertyWalking::GetGameTime() const
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

CFixedVector2 CPropertyWalking::GetUnitPosition2D() const
{
    // The unit's position goes first, then the owner's as long as no unit exists, and the origin
    // without either.
    return m_pUnit ? Ground(m_pUnit->GetPosition()) : (m_Owner ? Ground(m_Owner->m_Position) : CFixedVector2());
}

// Each walking type is a bit number in the mask. The street-only type wins over all others: land
// and street-only together give just kMaskOnlyStreet, so the object cannot leave the street over
// land cells.
int32 CPropertyWalking::GetLayerMask(uint32 walkingType)
{
    auto has = [walkingType](int32 type) { return (walkingType & (1u << type)) != 0; };
    if (has(WALKINGTYPE_ONLYSTREET))
        return kMaskOnlyStreet;
    int32 mask = 0;
    if (has(WALKINGTYPE_LAND))
        mask |= kMaskLand;
    if (has(WALKINGTYPE_WATER))
        mask |= kMaskWater;
    if (has(WALKINGTYPE_SIZE_1X1))
        mask |= kMaskSize1x1;
    if (has(WALKINGTYPE_RIVER))
        mask |= kMaskRiver;
    return mask;
}

uint32 CPropertyWalking::GetMovementMask() const
{
    return m_Owner ? CPlayer::GetAllianceMask(m_Owner->m_PlayerID) : 0;
}

int64 CPropertyWalking::GetUpgradedWalkingSpeed() const
{
    const CPropertyDataWalking* data = GetData();
    if (!data)
        return kOne;
    // An owner that is no CHandle has no upgrades, so it gets the speed for an empty feature list.
    const CHandle* handle = GetHandle();
    return data->GetWalkingSpeed(handle ? handle->m_Upgrades.GetFeatures() : SFeatureList());
}

// Puts back the movement flags and forgets linked objects. The unit's clock, the dock, the stored
// path and the touring company are not touched, and the waypoints stay in the list although its
// status becomes idle.
void CPropertyWalking::ResetState()
{
    m_CustomWalkingSpeed = kOne;
    m_LastLeaning = 0;
    m_bRequestOk = false;
    m_SequenceStatus = SEQUENCE_NONE;
    m_IsMoving = false;
    m_ForceSpeed = false;
    m_bUserMode = false;
    m_WalkBackwards = false;
    m_IgnoreObjectPlacement = false;
    // The ids are just dropped; the objects behind them are not removed here.
    m_WaypostObjectID = 0;
    m_TrailerHID = 0;
    m_TruckHID = 0;
    m_CommandList.m_Status = COMMAND_IDLE;
}

// ---------------------------------------------------------------- lifecycle

void CPropertyWalking::CreateUnit()
{
    CPathplannerEngine* planner = Planner();
    // A unit that already exists is kept, so a repeated Create does not make a second one.
    if (!planner || m_pUnit)
        return;
    m_pUnit = planner->CreateUnit(0);
    m_pUnit->SetPosition(m_Owner->m_Position);
    m_pUnit->SetDirection(m_Owner->m_Direction);
    // A ship holds its own anchor pose, which has to start out equal to the unit's.
    if (CPropertyShip* ship = GetShip()) {
        ship->m_AnchorPosition = Ground(m_Owner->m_Position);
        ship->m_LastDirection = m_Owner->m_Direction;
        ship->m_AnchorDirection = m_Owner->m_Direction;
    }
}

void CPropertyWalking::ApplyMeshTransform(int64 direction, int64 roll)
{
    // Walking backwards shows the mesh at 270 instead of 90 degrees, half a turn round, while the
    // direction of travel stays the same.
    m_Owner->UpdateMeshTransform(direction, 0, roll, m_WalkBackwards ? kDegrees270 : kDegrees90, false);
}

// Reads the rotation back from the mesh, so it has to run after ApplyMeshTransform, as in Create
// and Update.
void CPropertyWalking::CaptureBaseRotation()
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)))
        m_BaseRotation = mesh->GetRotation();
}

// Starts the animation without noting it in m_SequenceStatus; that is left to the caller. Create
// does not set the status, so after a reset the next Notify starts the sequence again and sets it.
void CPropertyWalking::StartIdleSequence()
{
    const CPropertyDataWalking* data = GetData();
    if (data && m_Owner->HasProperty(PROPERTYTYPE_MESH))
        m_Owner->SetMeshSequence(SequenceID(data->GetIdleSequence()), 1.0f, 0);
}

// Both 0 and -1 stand for no object. The caller's id is set to 0 in every case, even when the
// object was not found.
void CPropertyWalking::RemoveObjectByHID(int32& hid)
{
    if (hid != 0 && hid != -1) {
        if (CGOPManager* manager = Manager())
            if (CBaseObject* object = manager->FindObject(hid))
                object->RequestRemoval();
    }
    hid = 0;
}

void CPropertyWalking::CreateWaypost(int32& mode)
{
    const CPropertyDataWalking* data = GetData();
    CGOPManager* manager = Manager();
    if (!manager || data->GetWaypostGuid() <= 0 || (mode != 0 && mode != 1 && mode != 5))
        return;
    // Mode 5 gives up the old waypost and sets the id to 0, so the branch below builds a new one
    // for the owner's present player.
    if (mode == 5)
        RemoveObjectByHID(m_WaypostObjectID);
    if (m_WaypostObjectID == 0) {
        m_WaypostObjectID = manager->CreateObjectHID(__FILE__, kWaypostLine, "CPropertyWalking::Create",
                                                     m_Owner->m_PlayerID, &m_Owner->m_Position, 0,
                                                     data->GetWaypostGuid(), 0, 0);
        // A failed creation answers a negative id; it becomes 0 because the rest of the class
        // tests for 0 as none.
        if (m_WaypostObjectID < 0)
            m_WaypostObjectID = 0;
        // A new waypost starts out hidden.
        if (CBaseObject* waypost = manager->FindObject(m_WaypostObjectID))
            waypost->SetVisible(false);
    } else if (CBaseObject* waypost = manager->FindObject(m_WaypostObjectID)) {
        waypost->m_PlayerID = m_Owner->m_PlayerID;
        waypost->UpdateMeshColour();
        mode = 5;
    }
}

void CPropertyWalking::CreateTrailer(int32 mode)
{
    const CPropertyDataWalking* data = GetData();
    CGOPManager* manager = Manager();
    const int32 guid = data->GetTrailer();
    if (!manager || guid <= 0)
        return;
    CHandle* trailer = nullptr;
    if (mode == 0 || mode == 1 || mode == 4) {
        // A trailer of another type is given up before the new one is made. The id is still set
        // only when the state was not reset just before, as with mode 4.
        if (CHandle* old = GetTrailer(); old && old->m_GUID != guid) {
            old->RequestRemoval();
            m_TrailerHID = 0;
        }
        CBaseObject* created = manager->CreateObject(m_Owner->m_PlayerID, guid, 0, &m_Owner->m_Position, 0, 0);
        trailer = created && !created->IsEngineObject() ? static_cast<CHandle*>(created) : nullptr;
    } else if (mode == 5) {
        // Mode 5 keeps the present trailer and hands it the player of its truck.
        trailer = GetTrailer();
        if (trailer)
            trailer->m_PlayerID = m_Owner->m_PlayerID;
    }
    if (!trailer)
        return;
    CFixedVector3 connector;
    int64 connectorDir = 0;
    int64 distance = 0;
    // The gap is the distance from the trailer's centre to its connector. Without that dummy it
    // stays 0 and the trailer is placed right on the truck.
    if (trailer->GetDummyWorldPosition("connector01", connector, connectorDir))
        distance = Distance2D(Ground(trailer->m_Position), Ground(connector));
    const int64 d = m_Owner->m_Direction;
    // One gap back against the direction of travel. For direction 0 the cosine is 1 and the sine
    // 0, so a truck at x = 10 with a gap of 2 puts the trailer at x = 8. The height is the
    // truck's.
    const CFixedVector3 behind(m_Owner->m_Position.m_x - FixedMul64(FixedCos(d), distance), m_Owner->m_Position.m_y,
                               m_Owner->m_Position.m_z - FixedMul64(FixedSin(d), distance));
    trailer->SetPosition(behind, true, false, true);
    m_TrailerHID = trailer->m_ID;
    // The link runs both ways: the truck knows its trailer, which SetSpeed follows, and the
    // trailer knows its truck.
    if (CPropertyWalking* walking = WalkingOf(trailer))
        walking->m_TruckHID = m_Owner->m_ID;
}

void CPropertyWalking::Create(int32 mode)
{
    const CPropertyDataWalking* data = GetData();
    if (!data)
        return;
    // 1. The state and the unit.
    if (mode == 0 || mode == 1 || mode == 2) {
        ResetState();
        // The unit has to exist before the movement values, the layer and the path buffer are
        // handed to it below.
        CreateUnit();
    }
    // 2. and 3. Movement values, layer and street preference.
    ApplyMovementParameters(true);
    if (m_pUnit) {
        m_pUnit->SetLayer(GetLayerMask(data->GetWalkingType()));
        m_pUnit->SetUsePreferredLayer(data->HasWalkingType(WALKINGTYPE_PREFERSTREET));
    }
    // 4. and 5.
    m_bUserMode = data->GetUserMode();
    ApplyMeshTransform(m_Owner->m_Direction, 0);
    CaptureBaseRotation();
    // 6. Animations.
    SetWalkSequence(SequenceID(data->GetWalkSequence()));
    // Mode 3 leaves the running animation alone.
    if (mode != 3)
        StartIdleSequence();
    // 7. Speed.
    if (data->GetIgnoreSequenceSpeed())
        SetSpeed(FixedMul64(GetUpgradedWalkingSpeed(), m_CustomWalkingSpeed), false);
    else
        m_CustomWalkingSpeed = m_SpeedFactor;
    // 8. to 10.
    CreateWaypost(mode);
    m_bStoreWay = data->GetStoreWayPoints();
    // The unit is given the address of the member list, so the list must live as long as the unit
    // uses it. Serialize attaches it again after reading.
    if (m_pUnit && m_bStoreWay)
        m_pUnit->SetPathBuffer(&m_LastPath);
    CreateTrailer(mode);
}

void CPropertyWalking::Notify(int32 /*mode*/)
{
    if (m_Owner->HasProperty(PROPERTYTYPE_MESH))
        m_Owner->UpdateMeshTransform(m_Owner->m_Direction, 0, 0, kDegrees90, false);
    // The points are collected afresh, so a second call does not double them.
    m_GroundPoints.clear();
    // Names run from grounddummy01 upwards and the search ends at the first gap: with 01, 02 and
    // 04 present, two points are kept.
    for (int32 index = 1;; ++index) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%02d", "grounddummy", index);
        CFixedVector3 position;
        int64 direction = 0;
        if (!m_Owner->GetDummyWorldPosition(name, position, direction))
            break;
        m_GroundPoints.push_back(position);
    }
    if (m_SequenceStatus != SEQUENCE_IDLE) {
        StartIdleSequence();
        m_SequenceStatus = SEQUENCE_IDLE;
    }
}

void CPropertyWalking::Destroy(int32 reason)
{
    // A change of owner keeps the unit, the dock and the linked objects; the property goes on
    // working with them.
    if (reason == PROPERTYDESTROY_OWNERCHANGED)
        return;
    // Undocking comes first, while the unit is still there.
    Undock();
    if (m_pUnit) {
        if (CPathplannerEngine* planner = Planner())
            planner->ReleaseUnit(m_pUnit);
        // Cleared even without a planner, so the methods that test m_pUnit stop using it.
        m_pUnit = nullptr;
    }
    if (m_WaypostObjectID != 0)
        RemoveObjectByHID(m_WaypostObjectID);
    if (GetTrailer())
        RemoveObjectByHID(m_TrailerHID);
    // The id may point to a trailer that is already gone; then the call above was skipped and the
    // id is cleared here.
    m_TrailerHID = 0;
}

int32 CPropertyWalking::GetSize() const
{
    // Capacities are counted rather than sizes, because reserved but unused elements take memory
    // as well.
    int64 size = sizeof(*this) + m_CommandList.m_Waypoints.capacity() * sizeof(CFixedVector2) +
                 m_LastPath.capacity() * sizeof(CFixedVector3) + m_GroundPoints.capacity() * sizeof(CFixedVector3);
    if (m_pTouringCompany)
        size += m_pTouringCompany->GetSize();
    return static_cast<int32>(size);
}

void CPropertyWalking::GetDebugText(std::string& text) const
{
    char line[160];
    std::snprintf(line, sizeof(line), "Walking: moving %d, clock %d, speed %lld, dock %d\n", IsMoving() ? 1 : 0,
                  m_iSteppedTimeOffset, static_cast<long long>(m_SpeedFactor), m_DockStatus);
    text += line;
}

// The unit and the ship's anchor each hold a copy of the direction, and both must agree. The
// owner's own direction is not set here.
void CPropertyWalking::SetDirection(int64 direction)
{
    if (m_pUnit)
        m_pUnit->SetDirection(direction);
    if (CPropertyShip* ship = GetShip()) {
        ship->m_LastDirection = direction;
        ship->m_AnchorDirection = direction;
    }
}

// Hands a new position to the unit and the ship's anchor; otherwise the next update would put the
// owner back at the unit's old place.
void CPropertyWalking::OnOwnerMoved(const CFixedVector3& position)
{
    if (m_pUnit)
        m_pUnit->SetPosition(position);
    if (CPropertyShip* ship = GetShip())
        ship->m_AnchorPosition = Ground(position);
}

// ---------------------------------------------------------------- savegame

bool CPropertyWalking::Serialize(CInOut& ar, bool /*savegame*/)
{
    WithDefault(ar, m_IsMoving, false, [&](int32 o) { ar.SerializeBool("m_IsMoving", m_IsMoving, o); });
    ar.SerializeInt64("m_CustomWalkingSpeed", m_CustomWalkingSpeed, CInOut::OPTIONAL);
    WithDefault(ar, m_WalkBackwards, false, [&](int32 o) { ar.SerializeBool("m_WalkBackwards", m_WalkBackwards, o); });
    WithDefault(ar, m_IgnoreObjectPlacement, false,
                [&](int32 o) { ar.SerializeBool("m_IgnoreObjectPlacement", m_IgnoreObjectPlacement, o); });
    // No unit is made while reading, so Create has to have run first; without a unit its saved
    // state is not read.
    if (m_pUnit) {
        TAccess unit([this](CInOut& a) { m_pUnit->Serialize(a); });
        ar.SerializeObjectMember("m_pUnit", unit, CInOut::OPTIONAL);
    }
    TAccess request([this](CInOut& a) { m_PPRequest.Serialize(a); });
    ar.SerializeObjectMember("m_PPRequest", request, CInOut::OPTIONAL);
    // The default given here is true, while ResetState sets false; the same goes for the sequence
    // status, with idle here and none there. The two sets of values must not be mixed up.
    WithDefault(ar, m_bRequestOk, true, [&](int32 o) { ar.SerializeBool("m_bRequestOk", m_bRequestOk, o); });
    WithDefault(ar, m_SequenceStatus, int32 {SEQUENCE_IDLE},
                [&](int32 o) { ar.SerializeInt("m_SequenceStatus", m_SequenceStatus, o); });
    WithDefault(ar, m_LastLeaning, int64 {0}, [&](int32 o) { ar.SerializeInt64("m_LastLeaning", m_LastLeaning, o); });
    WithDefault(ar, m_WalkSequenceID, int32 {1000},
                [&](int32 o) { ar.SerializeInt("m_WalkSequenceID", m_WalkSequenceID, o); });
    TAccess commands([this](CInOut& a) {
        WithDefault(a, m_CommandList.m_Status, int32 {COMMAND_IDLE},
                    [&](int32 o) { a.SerializeInt("m_Status", m_CommandList.m_Status, o); });
        // Emptied first, since a save without the member would otherwise leave the old waypoints
        // in place.
        if (a.IsReading())
            m_CommandList.m_Waypoints.clear();
        // An empty list is not written at all, while reading always tries the member and accepts
        // that it may be missing.
        if (a.IsReading() || !m_CommandList.m_Waypoints.empty())
            a.SerializeObjectMember("m_Waypoints", m_CommandList.m_Waypoints, CInOut::OPTIONAL);
    });
    ar.SerializeObjectMember("m_CommandList", commands, CInOut::OPTIONAL);
    WithDefault(ar, m_ForceSpeed, false, [&](int32 o) { ar.SerializeBool("m_ForceSpeed", m_ForceSpeed, o); });
    // The same member a second time; on reading the second one wins.
    if (ar.IsReading())
        ReadSecondOccurrence(ar, "m_CustomWalkingSpeed", m_CustomWalkingSpeed);
    else
        ar.SerializeInt64("m_CustomWalkingSpeed", m_CustomWalkingSpeed);
    WithDefault(ar, m_bUserMode, false, [&](int32 o) { ar.SerializeBool("m_bUserMode", m_bUserMode, o); });
    WithDefault(ar, m_WaypostObjectID, 0,
                [&](int32 o) { ar.SerializeInt("m_WaypostObjectID", m_WaypostObjectID, o); });
    WithDefault(ar, m_TrailerHID, 0, [&](int32 o) { ar.SerializeInt("m_TrailerHID", m_TrailerHID, o); });
    WithDefault(ar, m_TruckHID, 0, [&](int32 o) { ar.SerializeInt("m_TruckHID", m_TruckHID, o); });
    ar.SerializeInt64("m_SpeedFactor", m_SpeedFactor, CInOut::OPTIONAL);
    ar.SerializeInt("m_TurnVelocityPercent", m_TurnVelocityPercent, CInOut::OPTIONAL);
    ar.SerializeInt("m_iSteppedTimeOffset", m_iSteppedTimeOffset, CInOut::OPTIONAL);
    WithDefault(ar, m_bStoreWay, false, [&](int32 o) { ar.SerializeBool("m_bStoreWay", m_bStoreWay, o); });
    if (ar.IsReading())
        m_LastPath.clear();
    if (ar.IsReading() || !m_LastPath.empty())
        ar.SerializeVector3ArrayMember("m_LastPath", m_LastPath, CInOut::OPTIONAL);
    WithDefault(ar, m_DockStatus, int32 {DOCK_NONE}, [&](int32 o) { ar.SerializeInt("m_DockStatus", m_DockStatus, o); });
    WithDefault(ar, m_iDockedHID, 0, [&](int32 o) { ar.SerializeInt("m_iDockedHID", m_iDockedHID, o); });
    WithDefault(ar, m_isTouringLeaderMoving, false,
                [&](int32 o) { ar.SerializeBool("m_isTouringLeaderMoving", m_isTouringLeaderMoving, o); });
    WithDefault(ar, m_TouringLeaderHID, 0,
                [&](int32 o) { ar.SerializeInt("m_TouringLeaderHID", m_TouringLeaderHID, o); });
    WithDefault(ar, m_UserActionRunning, false,
                [&](int32 o) { ar.SerializeBool("m_UserActionRunning", m_UserActionRunning, o); });
    // The flag goes before the company itself, so that a reader knows whether to make one before
    // reading its contents.
    bool hasCompany = m_pTouringCompany != nullptr;
    WithDefault(ar, hasCompany, false, [&](int32 o) { ar.SerializeBool("hasTouringCompany", hasCompany, o); });
    if (ar.IsReading()) {
        // Reading makes a missing company, keeps a present one, and drops it when the save has
        // none.
        if (hasCompany && !m_pTouringCompany)
            m_pTouringCompany = std::make_unique<CTouringCompany>(GetOwnerHID());
        else if (!hasCompany)
            m_pTouringCompany.reset();
    }
    if (m_pTouringCompany)
        m_pTouringCompany->Serialize(ar);
    // Has to wait until both the flag and the path have been read.
    if (ar.IsReading() && m_pUnit && m_bStoreWay)
        m_pUnit->SetPathBuffer(&m_LastPath);
    // The unit's turning and braking follow the read speed, as they did when
    // the speed was set: a loaded game plans its next way like the saved one.
    if (ar.IsReading())
        ApplyMovementParameters(false);
    return true;
}

// ---------------------------------------------------------------- speed and sequences

int32 CPropertyWalking::GetClockStep() const
{
    // Clock units per tick: a factor of 4096 gives 100, 2048 gives 50. The shift drops any
    // fraction.
    return static_cast<int32>(FixedWrapMul(m_SpeedFactor, 100) >> 12);
}

void CPropertyWalking::ApplyMovementParameters(bool speedFromAsset)
{
    const CPropertyDataWalking* data = GetData();
    if (!data)
        return;
    // With false the factor already set stays, as after SetSpeed or after reading a save.
    if (speedFromAsset)
        m_SpeedFactor = GetUpgradedWalkingSpeed();
    // The percentage scales the turn speed of the asset: 4096 at 50 percent gives 2048.
    const int64 turn = FixedTruncDiv(static_cast<int64>(m_TurnVelocityPercent) * data->GetTurnSpeed(), 100);
    const int64 radius = data->HasWalkingType(WALKINGTYPE_SHIPMOVEMENT) ? data->GetTurnRadius() : 0;
    if (!m_pUnit)
        return;
    CMotionParams params;
    // The velocity is fixed because the speed lies in the clock. The rates are divided by the
    // factor to make up for the faster clock: a turn speed of 4096 at factor 8192 becomes 2048 per
    // clock unit, so a turn takes as many ticks as before. The radius is a length and is not
    // divided.
    params.m_Velocity = kOne;
    params.m_Acceleration = FixedDiv(data->GetAcceleration(), m_SpeedFactor);
    params.m_Deceleration = FixedDiv(data->GetDeceleration(), m_SpeedFactor);
    params.m_TurnSpeed = FixedDiv(turn, m_SpeedFactor);
    params.m_TurnRadius = radius;
    params.m_TurnRadiusMinimum = data->GetTurnRadiusMinimum();
    params.m_TurnDeceleration = data->GetTurnDeceleration();
    m_pUnit->SetMotionParams(params);
}

void CPropertyWalking::SetWalkSequence(int32 sequenceId)
{
    // Without a variation record the old sequence id stays as well.
    const CGUIDVariation* variation = m_Owner->GetVariationRecord();
    if (!variation)
        return;
    m_WalkSequenceID = sequenceId;
    // Walkers take their speed from the animation, so that the steps match the ground covered.
    // Ships and objects with a forced speed keep their own factor.
    if (!GetShip() && !m_ForceSpeed) {
        m_SpeedFactor = variation->GetSequenceSpeed(sequenceId);
        ApplyMovementParameters(false);
    }
    // When the object is not walking, the id is merely stored; SetSequenceStatus uses it at the
    // next start.
    if (m_SequenceStatus == SEQUENCE_WALK && m_Owner->HasProperty(PROPERTYTYPE_MESH)) {
        float speed = 1.0f;
        const int64 v = variation->GetSequenceSpeed(m_WalkSequenceID);
        // A forced speed plays the animation faster or slower instead: 6144 against a sequence
        // speed of 4096 gives 1.5. A sequence speed of 0 keeps 1.0 and avoids the division.
        if (m_ForceSpeed && v != 0)
            speed = static_cast<float>(FixedDiv(m_CustomWalkingSpeed, v)) / 4096.0f;
        m_Owner->SetMeshSequence(m_WalkSequenceID, speed, 0);
    }
}

void CPropertyWalking::ResetWalkSequence()
{
    const CPropertyDataWalking* data = GetData();
    // The 10 is an entry of the balancing table, which SequenceID still has to translate, not a
    // sequence id.
    SetWalkSequence(SequenceID(data ? data->GetWalkSequence() : 10));
}

void CPropertyWalking::SetSequenceStatus(int32 status)
{
    // Update asks for the walk sequence on every moving tick; without this test the animation
    // would start over each time.
    if (status == m_SequenceStatus)
        return;
    if (m_Owner->HasProperty(PROPERTYTYPE_MESH)) {
        if (status == SEQUENCE_IDLE) {
            StartIdleSequence();
        } else if (status == SEQUENCE_WALK) {
            float speed = 1.0f;
            const CGUIDVariation* variation = m_Owner->GetVariationRecord();
            const int64 v = variation ? variation->GetSequenceSpeed(m_WalkSequenceID) : 0;
            if (m_ForceSpeed && v != 0)
                speed = static_cast<float>(FixedDiv(m_CustomWalkingSpeed, v)) / 4096.0f;
            m_Owner->SetMeshSequence(m_WalkSequenceID, speed, 0);
        }
    }
    // Noted for objects without a mesh too, so that the next comparison holds.
    m_SequenceStatus = status;
}

void CPropertyWalking::SetSpeed(int64 factor, bool alsoCustom)
{
    CPropertyWalking* walking = this;
    // The chain ends at a missing trailer or one without walking property; a
    // chain that loops back ends too.
    for (int32 guard = 0; walking && guard < 64; ++guard) {
        // Has to be set before SetWalkSequence, which would otherwise replace the factor with the
        // animation's speed.
        walking->m_ForceSpeed = true;
        if (alsoCustom)
            walking->m_CustomWalkingSpeed = factor;
        walking->m_SpeedFactor = factor;
        walking->ApplyMovementParameters(false);
        if (alsoCustom)
            walking->SetWalkSequence(walking->m_WalkSequenceID);
        // Trailers get the same factor as the truck, otherwise their clocks would run apart.
        walking = WalkingOf(walking->GetTrailer());
    }
}

void CPropertyWalking::ResetSpeed()
{
    m_CustomWalkingSpeed = kOne;
    // Cleared first, so that the walk animation returns to its normal pace. The last call then
    // sets the upgraded asset speed over whatever factor SetWalkSequence chose. The trailers are
    // not reached from here, unlike in SetSpeed.
    m_ForceSpeed = false;
    SetWalkSequence(m_WalkSequenceID);
    ApplyMovementParameters(true);
}

void CPropertyWalking::SetSpeedLimited(int64 fraction, int64 limit)
{
    // The fraction is fixed point with 4096 as the whole: a speed of 8192 at fraction 2048 gives
    // 4096. A limit of 3000 cuts that to 3000, and a limit of 0 or less means none.
    const int64 u = FixedWrapMul(GetUpgradedWalkingSpeed(), fraction) >> 12;
    SetSpeed(limit > 0 && limit < u ? limit : u, true);
}

int32 CPropertyWalking::GetRemainingTime() const
{
    // A factor of 0 or less ends here too, ahead of the division by it.
    if (!m_pUnit || m_iSteppedTimeOffset < 0 || !m_pUnit->IsMovingAt(m_iSteppedTimeOffset) || m_SpeedFactor <= 0)
        return 0;
    const int64 r = m_pUnit->GetRemainingTime(m_iSteppedTimeOffset);
    // The unit answers in its own clock, so the time is divided by the speed: 1000 units at factor
    // 8192 leave 500.
    return static_cast<int32>(FixedDiv(r << 12, m_SpeedFactor) >> 12);
}

bool CPropertyWalking::IsMoving() const
{
    // Asks the unit rather than m_IsMoving, which WakeWaitingScripts uses to tell whether scripts
    // still have to be woken.
    return m_pUnit && m_pUnit->IsMovingAt(m_iSteppedTimeOffset);
}

// ---------------------------------------------------------------- movement update

bool CPropertyWalking::StepUnit(int32 clock, CFixedVector3& position, int64& direction, int64& speed)
{
    // Without a unit the three outputs are left unchanged.
    if (!m_pUnit)
        return false;
    // The unit has to advance first, since the getters below read the pose it reached.
    const bool moving = m_pUnit->AdvanceTo(clock);
    position = m_pUnit->GetPosition();
    direction = m_pUnit->GetDirection();
    speed = m_pUnit->GetVelocity();
    return moving;
}

void CPropertyWalking::PlaceOwner(const CFixedVector3& position)
{
    // Normally just x and z come from the unit and the owner keeps its height; with
    // m_IgnoreObjectPlacement the unit's height is used as well.
    const CFixedVector3 target = m_IgnoreObjectPlacement
                                     ? position
                                     : CFixedVector3(position.m_x, m_Owner->m_Position.m_y, position.m_z);
    m_Owner->SetPosition(target, false, false, false);
}

void CPropertyWalking::UpdateFade()
{
    auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH));
    const CHandle* handle = GetHandle();
    if (!mesh || !handle)
        return;
    const float before = m_Fade;
    // A hidden object fades out in about five ticks and comes back in about ten. One that waits
    // for removal keeps its present value.
    if (handle->GetStatus() == CHandle::STATUS_HIDDEN)
        m_Fade = std::max(0.0f, m_Fade - 0.2f);
    else if (handle->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
        m_Fade = std::min(1.0f, m_Fade + 0.1f);
    // The mesh is told about real changes alone, not on each tick.
    if (m_Fade != before)
        mesh->SetRenderValue(m_Fade, false);
}

void CPropertyWalking::WakeWaitingScripts()
{
    // The flag makes this happen once per walk, although it is called on every tick spent
    // standing.
    if (m_IsMoving) {
        if (CHandle* handle = GetHandle())
            handle->WakeWaitingScripts();
        m_IsMoving = false;
    }
}

// The short form of the update: no street speed-up, drift, waypoint list, docking or touring, and
// the leaning stays at its last value.
void CPropertyWalking::UpdateSimple()
{
    UpdateFade();
    m_iSteppedTimeOffset += GetClockStep();
    CFixedVector3 position;
    int64 direction = 0;
    int64 speed = 0;
    const bool moving = StepUnit(m_iSteppedTimeOffset, position, direction, speed);
    PlaceOwner(position);
    if (direction != m_Owner->m_Direction)
        ApplyMeshTransform(direction, m_LastLeaning);
    if (!moving) {
        WakeWaitingScripts();
        if (m_SequenceStatus == SEQUENCE_WALK) {
            StartIdleSequence();
            m_SequenceStatus = SEQUENCE_IDLE;
        }
    } else if (m_SequenceStatus == SEQUENCE_IDLE) {
        SetSequenceStatus(SEQUENCE_WALK);
    }
}

void CPropertyWalking::Update()
{
    const CPropertyDataWalking* data = GetData();
    // Without data or a unit nothing happens at all, not even the fading.
    if (!data || !m_pUnit)
        return;
    // 1.
    if (data->GetUseSimpleWalking()) {
        UpdateSimple();
        return;
    }
    CHandle* handle = GetHandle();
    // 2.
    UpdateFade();
    // 3. The street speed-up, looked up once per 1500 ms of unit clock; this tick's step stands.
    const int32 oldClock = m_iSteppedTimeOffset;
    const int32 newClock = oldClock + GetClockStep();
    // The whole periods are compared, so the look-up happens on the tick that crosses a border:
    // from 1450 to 1550 the quotient goes from 0 to 1, from 1550 to 1650 it stays 1.
    if (data->GetReceiveStreetSpeedup() && oldClock / kStreetSpeedupPeriod < newClock / kStreetSpeedupPeriod) {
        // Starts again from the upgraded speed, otherwise the street bonus would multiply with
        // every look-up and never end off the street.
        m_SpeedFactor = GetUpgradedWalkingSpeed();
        if (HasSpeedupStreetNear(GetUnitPosition2D(), kTile) && g_pBalancing)
            m_SpeedFactor = FixedMul64(m_SpeedFactor, g_pBalancing->GetTransporter()->m_MarketWagonStreetSpeedup);
    }
    // 4.
    m_iSteppedTimeOffset = newClock;
    // These take the new pose while the owner still has the old one. The flagship's distance and
    // the choice of leaning side need that difference, so the owner is placed and turned after
    // them.
    CFixedVector3 position;
    int64 direction = 0;
    int64 speed = 0;
    const bool moving = StepUnit(m_iSteppedTimeOffset, position, direction, speed);
    // 5.
    if (!handle || handle->GetStatus() != CHandle::STATUS_HIDDEN)
        UpdateShipDrift(moving, position, direction);
    // 6.
    if (handle && g_pBalancing && handle->m_GUID == g_pBalancing->GetSpecialGUIDs()->m_FlagshipGUID)
        if (CPlayer* player = handle->GetOwnerPlayer())
            player->AddStatistic(kFlagshipStatistic, 0, Distance2D(Ground(m_Owner->m_Position), Ground(position)));
    // 7. and 8.
    PlaceOwner(position);
    int64 target = 0;
    const int64 leaning = data->GetLeaning();
    if (moving) {
        if (direction > m_Owner->m_Direction)
            target = leaning;
        else if (direction < m_Owner->m_Direction)
            target = -leaning;
        const int64 walk = GetUpgradedWalkingSpeed();
        // The leaning shrinks as the unit nears full speed: 1000 at speed 1024 of 4096 gives 750,
        // and at 4096 it is 0.
        target = MulDiv64(target, walk - speed, walk);
    }
    if (target != m_LastLeaning) {
        // Goes a third of the way to the target, but at most a twentieth of the full leaning per
        // tick. With a leaning of 600, from 0 to 600, the third would be 200 and is cut to 30.
        int64 d = FixedTruncDiv(2 * m_LastLeaning + target, 3) - m_LastLeaning;
        d = std::min(d, FixedTruncDiv(leaning, 20));
        d = std::max(d, FixedTruncDiv(leaning, -20));
        m_LastLeaning += d;
        // Steps of a third get ever smaller, so the last bit is closed in one go.
        if (std::abs(target - m_LastLeaning) < kFixedHalf)
            m_LastLeaning = target;
    }
    if (!(target == m_LastLeaning && direction == m_Owner->m_Direction)) {
        ApplyMeshTransform(direction, m_LastLeaning);
        CaptureBaseRotation();
    }
    // The cell may have been blocked since the way was planned; a unit in user mode that stands
    // there moves to a free one.
    if (!moving && m_bUserMode && !m_pUnit->IsPassableAt(m_pUnit->GetDestination()))
        StepToFreeCell();
    // 9.
    if (moving) {
        SetSequenceStatus(SEQUENCE_WALK);
    } else {
        WakeWaitingScripts();
        // While m_isTouringLeaderMoving is set, the walk animation goes on even though this unit
        // has stopped.
        if (!m_isTouringLeaderMoving && m_SequenceStatus != SEQUENCE_IDLE) {
            StartIdleSequence();
            m_SequenceStatus = SEQUENCE_IDLE;
        }
        auto* combat = static_cast<CPropertyShipCombat*>(m_Owner->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
        // Lifts the suspension that UpdateWaypointList set for the walk, except on a ship with an
        // active trade route.
        if (CPropertyShip* ship = GetShip(); ship && combat && !ship->HasActiveTradeRoute())
            combat->SetFightModeSuspended(false);
        m_UserActionRunning = false;
    }
    // 10. to 14.
    UpdateWaypointList(moving, position);
    // The waypoint step may just have ordered a new walk, but moving still tells what this tick's
    // step found; the calls below work with that older answer.
    if (m_DockStatus != DOCK_NONE)
        UpdateDocking(moving);
    UpdateWaypost(moving);
    if (m_pTouringCompany)
        UpdateTouring();
    UpdateWayDisplay(moving);
    // 15. Herds flee from a walking army.
    if (moving && m_Owner->HasProperty(PROPERTYTYPE_ARMY))
        if (CGameEngine* engine = Engine(); engine && engine->GetHerdManager())
            engine->GetHerdManager()->Alert(m_Owner->GetIslandID(), GetGameTime(), Ground(position));
}

// Works through the list one state per tick: a due waypoint is ordered, then walked to, then
// dropped, and the following tick orders the next. The points are taken from the back, so a list
// of C, B, A is walked as A, B, C.
void CPropertyWalking::UpdateWaypointList(bool moving, const CFixedVector3& position)
{
    SCommandList& list = m_CommandList;
    if (list.m_Status == COMMAND_NEXT_DUE) {
        if (list.m_Waypoints.empty()) {
            list.m_Status = COMMAND_IDLE;
            return;
        }
        // The waypoint stays in the list while it is walked to, because the distance test below
        // still needs it.
        MoveToWaypoint(list.m_Waypoints.back());
        if (auto* combat = static_cast<CPropertyShipCombat*>(m_Owner->GetProperty(PROPERTYTYPE_SHIPCOMBAT)))
            combat->m_FightModeSuspended = true;
        m_UserActionRunning = true;
        list.m_Status = COMMAND_WALKING;
    } else if (list.m_Status == COMMAND_WALKING) {
        if (list.m_Waypoints.empty()) {
            list.m_Status = COMMAND_IDLE;
        } else if (!moving || Distance2D(Ground(position), list.m_Waypoints.back()) < 6 * kTile) {
            // Dropped within 6 tiles, so that the next order comes before the unit stops. A unit
            // that stands still drops it at any distance, so a point it cannot reach does not hold
            // up the rest.
            list.m_Waypoints.pop_back();
            list.m_Status = COMMAND_NEXT_DUE;
        }
    }
}

void CPropertyWalking::SetStreetWalkTargets(int32 /*a*/, int32 /*b*/, int32 /*c*/, int32 /*d*/)
{
    // TODO: searched SetStreetWalkTargets, StreetWalkTargets and "street walker": the four
    // selecting values are never given a meaning.
}
