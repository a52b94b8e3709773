// Escort and patrol of ships: a ship follows a lead ship in formation, or
// sails a patrol way with its group.
//
// Why it is built this way:
// - Both orders run every two seconds (the step is spread over the ships by
//   HID) and only re-order the walking property when the goal has moved far
//   enough, so that a fleet does not re-plan its ways every tick.
// - Fighting stays the ship combat's: escort and patrol only hand it a
//   target; movement stays the walking property's (MoveShipTo).
// - The group sets hold HIDs; a member that is gone is skipped wherever a set
//   is walked, so no set has to be repaired when a ship sinks.

#include "Game/Island/PropertyShip.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr int64 kTile = 4096;
// One degree of a 20.12 angle.
constexpr int64 kDegree = 4096;
// The look-ahead on the lead's way, in ms.
constexpr int32 kLeadLookAhead = 5000;
// A patrol ship takes its next point once less than this is left of its way.
constexpr int32 kNextPointTime = 2000;
// The circle shown for a patrol of one point: radius and points.
constexpr int64 kOutlineRadius = 3 * kTile;
constexpr int32 kOutlineSteps = 16;

CPropertyShip* ShipOf(const CHandle* object)
{
    return object ? static_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

CPropertyShip* ShipOf(int32 hid) { return ShipOf(GetHandleByHID(hid)); }

CPropertyWalking* WalkingOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

CPropertyShipCombat* CombatOf(const CBaseObject* object)
{
    return object ? static_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

CFixedVector2 Ground(const CFixedVector3& position) { return CFixedVector2(position.m_x, position.m_z); }

// The balancing distances; 0 without balancing data.
int64 Balancing(int64 (CPropertyDataBalancing::*get)() const) { return g_pBalancing ? (g_pBalancing->*get)() : 0; }

} // namespace

// --- Orders -----------------------------------------------------------------------------------

bool CPropertyShip::MoveShipTo(CBaseObject* ship, CPropertyWalking* walking, const CFixedVector2& point)
{
    if (!walking)
        return false;
    // A move order ends the running fight and keeps the ship from looking
    // for a new one on the way.
    if (CPropertyShipCombat* combat = CombatOf(ship)) {
        combat->ResetBattle(true);
        combat->m_FightModeSuspended = true;
    }
    walking->m_UserActionRunning = true;
    return walking->MoveTo(point.m_x, point.m_z);
}

void CPropertyShip::StartEscort(int32 lead)
{
    SetTradeRoute(-1);
    CPropertyShip* leader = ShipOf(lead);
    if (!leader)
        return;
    m_iEscortLead = lead;
    leader->m_setGuards.insert(GetOwnerHID());
    m_EscortPatrol = 1;
    if (CPlayer* player = GetPlayer())
        player->NoteActionUsed(PLAYERACTION_USEDESCORT);
    EscortPatrolStep();
}

void CPropertyShip::StopEscort()
{
    if (!IsEscorting())
        return;
    const int32 lead = m_iEscortLead;
    m_iEscortLead = 0;
    m_EscortPatrol = 0;
    m_iEscortEnemy = 0;
    UpdateSpeed();
    if (CPropertyShip* leader = ShipOf(lead))
        leader->m_setGuards.erase(GetOwnerHID());
}

void CPropertyShip::AddPatrolPoint(int32 partner, int64 x, int64 z)
{
    SetTradeRoute(-1);
    m_EscortPatrol = 2;
    ptPatrolWay.emplace_back(x, z);
    const int32 self = GetOwnerHID();
    // The group is joined only through a live ship of the same player: the
    // command names the partner, and another player's patrol must not take
    // in (and be slowed down by) ships it never chose.
    const CHandle* other = partner != self ? GetHandleByHID(partner) : nullptr;
    CPropertyShip* group = other && m_Owner && other->m_PlayerID == m_Owner->m_PlayerID ? ShipOf(other) : nullptr;
    if (group) {
        m_setGuards.insert(partner);
        for (const int32 member : group->m_setGuards)
            if (member != self)
                m_setGuards.insert(member);
        group->m_setGuards.insert(self);
    }
    if (CPlayer* player = GetPlayer())
        player->NoteActionUsed(PLAYERACTION_USEDPATROL);
    PatrolStep();
}

void CPropertyShip::ClearPatrol()
{
    StopPatrol();
    ptPatrolWay.clear();
    m_iEscortLead = 0;
}

void CPropertyShip::StopPatrol()
{
    if (!IsPatrolling())
        return;
    m_iEscortLead = 0;
    m_EscortPatrol = 0;
    m_iEscortEnemy = 0;
    // The group members forget this ship; its own group stays.
    const int32 self = GetOwnerHID();
    for (const int32 guard : m_setGuards)
        if (CPropertyShip* member = guard != self ? ShipOf(guard) : nullptr)
            member->m_setGuards.erase(self);
    UpdateSpeed();
}

void CPropertyShip::TogglePatrolPause()
{
    CPropertyWalking* walking = GetWalking();
    if (m_EscortPatrol == 2 || m_EscortPatrol == 4 || m_EscortPatrol == 5) {
        m_EscortPatrol = 6;
        if (walking)
            walking->Stop();
        return;
    }
    if (m_EscortPatrol != 6)
        return;
    if (walking)
        walking->Stop();
    // One point back: the next step sails on toward the point of before the pause.
    const int32 count = static_cast<int32>(ptPatrolWay.size());
    m_iEscortLead = m_iEscortLead > 0 ? m_iEscortLead - 1 : std::max(count - 1, 0);
    m_EscortPatrol = 2;
    PatrolStep();
}

void CPropertyShip::CallGuards(int32 attacker)
{
    // The hit points call this on every change, repairs included; only a
    // real attacker calls anybody, or the guards would drop their own fight
    // (or their patrol point) for nobody.
    if (!GetHandleByHID(attacker))
        return;
    if (m_EscortPatrol == 0) {
        const std::set<int32> guards = m_setGuards;
        for (const int32 guard : guards) {
            CPropertyShip* escort = ShipOf(guard);
            if (!escort || escort->m_EscortPatrol != 1)
                continue;
            escort->m_iEscortEnemy = attacker;
            escort->m_EscortPatrol = 3;
            escort->EscortPatrolStep();
        }
    } else if (m_EscortPatrol == 2 || m_EscortPatrol == 4 || m_EscortPatrol == 5) {
        m_iEscortEnemy = attacker;
        m_EscortPatrol = 4;
        EscortPatrolStep();
    }
}

// --- The step ----------------------------------------------------------------------------------

void CPropertyShip::EscortPatrolStep()
{
    switch (m_EscortPatrol) {
    case 1:
        FollowEscortLead();
        break;
    case 2:
        PatrolStep();
        break;
    case 3:
        EscortAttack();
        break;
    case 4:
    case 5:
        PatrolAttack();
        break;
    default:
        break;
    }
}

int64 CPropertyShip::GetEscortSpeedLimit(int64 lag, int64 leadSpeed)
{
    if (lag <= -16 * kTile || lag >= 16 * kTile)
        return 0;
    if (lag > -12 * kTile)
        return leadSpeed + leadSpeed * lag / (16 * kTile);
    return leadSpeed;
}

CFixedVector2 CPropertyShip::GetFormationPlace(const CFixedVector2& leadAhead) const
{
    CFixedVector2 slot;
    slot.SetFromAngle(static_cast<int64>(GetOwnerHID() % 8) * 45 * kDegree);
    slot *= Balancing(&CPropertyDataBalancing::GetEscortGroupRadius);
    return CFixedVector2::Add(leadAhead, slot);
}

void CPropertyShip::FollowEscortLead()
{
    CHandle* lead = GetHandleByHID(m_iEscortLead);
    if (!lead) {
        StopEscort();
        return;
    }
    CPropertyWalking* walking = GetWalking();
    CPropertyWalking* leadWalking = WalkingOf(lead);
    if (!walking || !leadWalking || !m_Owner)
        return;
    // The lag: how far the ship is behind its lead along the lead's heading,
    // plus how far it is off to the side, less the 8 tiles it may keep.
    const CFixedVector2 v = CFixedVector2::Subtract(Ground(lead->m_Position), Ground(m_Owner->m_Position));
    CFixedVector2 heading;
    heading.SetFromAngle(lead->m_Direction);
    CFixedVector2 side;
    side.SetFromAngle(lead->m_Direction + 90 * kDegree);
    int64 lag = CFixedVector2::Dot(heading, v) + std::abs(CFixedVector2::Dot(side, v)) - 8 * kTile;
    lag = std::min(lag, 48 * kTile);
    const int64 limit = GetEscortSpeedLimit(lag, leadWalking->m_SpeedFactor);
    if (limit != m_iEscortPatrolSpeedRestriction) {
        m_iEscortPatrolSpeedRestriction = static_cast<int32>(limit);
        UpdateSpeed();
    }
    // A lagging ship aims further ahead on the lead's way.
    int32 ahead = kLeadLookAhead;
    if (lag > 0)
        ahead += static_cast<int32>(lag / 4);
    const CFixedVector2 place = GetFormationPlace(Ground(leadWalking->GetPositionAt(ahead)));
    if (CFixedVector2::Distance(place, walking->GetFinalTarget()) <=
        Balancing(&CPropertyDataBalancing::GetEscortGroupWalkResponse))
        return;
    UpdateSpeed();
    MoveShipTo(m_Owner, walking, place);
}

void CPropertyShip::EscortAttack()
{
    CHandle* lead = GetHandleByHID(m_iEscortLead);
    if (!lead) {
        StopEscort();
        return;
    }
    CPropertyShipCombat* combat = CombatOf(m_Owner);
    if (combat && m_Owner &&
        CFixedVector2::Distance(Ground(lead->m_Position), Ground(m_Owner->m_Position)) <=
            Balancing(&CPropertyDataBalancing::GetEscortGroupAttackCancel)) {
        m_iEscortPatrolSpeedRestriction = 0;
        UpdateSpeed();
        combat->Attack(m_iEscortEnemy);
        return;
    }
    m_EscortPatrol = 1;
    FollowEscortLead();
}

void CPropertyShip::PatrolStep()
{
    CPropertyWalking* walking = GetWalking();
    if (!walking || ptPatrolWay.empty() || !m_Owner)
        return;
    // 1. Enemy watch: the combat's own search for a hostile ship, with the watch's radius.
    if (const int32 enemy = CPropertyShipCombat::FindHostileShip(
            GetHandle(), Balancing(&CPropertyDataBalancing::GetPatrolEnemyWatchDist));
        enemy != -1) {
        m_EscortPatrol = 4;
        m_iEscortEnemy = enemy;
        PatrolAttack();
        return;
    }
    // 2. The group sails at the speed of its slowest member near this ship.
    const int32 self = GetOwnerHID();
    const CFixedVector2 here = Ground(m_Owner->m_Position);
    const CHandle* slowest = nullptr;
    int64 slowestSpeed = int64 {9999} << 12;
    for (const int32 guard : m_setGuards) {
        const CHandle* member = guard != self ? GetHandleByHID(guard) : nullptr;
        const CPropertyShip* ship = ShipOf(member);
        if (!ship || CFixedVector2::Distance(Ground(member->m_Position), here) >= 16 * kTile ||
            ship->m_EscortPatrol != 2 || ship->m_iEscortLead != m_iEscortLead)
            continue;
        const CPropertyWalking* memberWalking = WalkingOf(member);
        const int64 speed =
            memberWalking ? FixedMul64(ship->GetMaxSpeedFactor(), memberWalking->GetUpgradedWalkingSpeed())
                          : ship->GetMaxSpeedFactor();
        if (speed < slowestSpeed) {
            slowestSpeed = speed;
            slowest = member;
        }
    }
    if (slowest) {
        CFixedVector2 heading;
        heading.SetFromAngle(slowest->m_Direction);
        const int64 f = CFixedVector2::Dot(CFixedVector2::Subtract(Ground(slowest->m_Position), here), heading);
        // A ship more than 8 tiles ahead of the slowest lets it catch up.
        const int64 limit = f + 8 * kTile < 0 ? slowestSpeed * 6 / 8 : slowestSpeed;
        if (limit != m_iEscortPatrolSpeedRestriction) {
            m_iEscortPatrolSpeedRestriction = static_cast<int32>(limit);
            UpdateSpeed();
        }
    }
    // 3. The next point, once the way to the current one is nearly done.
    if (walking->GetRemainingTime() >= kNextPointTime)
        return;
    const int32 count = static_cast<int32>(ptPatrolWay.size());
    if (count == 1 && CFixedVector2::Distance(here, ptPatrolWay.front()) < 5 * kTile)
        return;
    m_iEscortLead = (m_iEscortLead + 1) % count;
    if (m_iEscortLead < 0)
        m_iEscortLead += count;
    MoveShipTo(m_Owner, walking, ptPatrolWay[static_cast<size_t>(m_iEscortLead)]);
}

void CPropertyShip::PatrolAttack()
{
    CHandle* enemy = GetHandleByHID(m_iEscortEnemy);
    CPropertyShipCombat* combat = CombatOf(m_Owner);
    if (enemy && combat && m_Owner &&
        GetDistanceToPatrolWay(Ground(m_Owner->m_Position)) <=
            Balancing(&CPropertyDataBalancing::GetPatrolEnemyFollowDist)) {
        if (m_EscortPatrol == 4) {
            // The ship that spotted the enemy calls the free members nearby.
            const int64 help = Balancing(&CPropertyDataBalancing::GetPatrolHelpDist);
            const CFixedVector2 here = Ground(m_Owner->m_Position);
            const std::set<int32> guards = m_setGuards;
            for (const int32 guard : guards) {
                CHandle* member = GetHandleByHID(guard);
                CPropertyShip* ship = ShipOf(member);
                if (!ship || ship == this || CFixedVector2::Distance(Ground(member->m_Position), here) > help ||
                    ship->m_EscortPatrol != 2 || ship->m_iEscortEnemy != 0)
                    continue;
                ship->m_EscortPatrol = 5;
                ship->m_iEscortEnemy = m_iEscortEnemy;
                ship->PatrolAttack();
            }
        }
        m_iEscortPatrolSpeedRestriction = 0;
        UpdateSpeed();
        combat->Attack(m_iEscortEnemy);
        return;
    }
    m_EscortPatrol = 2;
    m_iEscortEnemy = 0;
    SelectNearestPatrolPoint();
}

void CPropertyShip::SelectNearestPatrolPoint()
{
    if (ptPatrolWay.empty() || !m_Owner)
        return;
    const CFixedVector2 here = Ground(m_Owner->m_Position);
    int64 best = int64 {10000} * kTile;
    int32 index = 0;
    for (size_t i = 0; i < ptPatrolWay.size(); ++i) {
        const int64 d = CFixedVector2::Subtract(ptPatrolWay[i], here).Length();
        if (d < best) {
            best = d;
            index = static_cast<int32>(i);
        }
    }
    m_iEscortLead = index;
}

// --- Queries -------------------------------------------------------------------------------------

CHandle* CPropertyShip::GetEscortLead() const { return IsEscorting() ? GetHandleByHID(m_iEscortLead) : nullptr; }

CFixedVector2 CPropertyShip::GetEscortLeadPosition() const
{
    const CHandle* lead = GetEscortLead();
    return lead ? Ground(lead->m_Position) : CFixedVector2(-1, -1);
}

CZQStringW CPropertyShip::GetEscortLeadName() const
{
    // While patrolling the lead member holds a point index, not a HID.
    const CHandle* lead = GetEscortLead();
    return lead ? lead->GetHandleName() : CZQStringW();
}

int64 CPropertyShip::GetDistanceToPatrolWay(const CFixedVector2& position) const
{
    if (ptPatrolWay.empty())
        return std::numeric_limits<int64>::max();
    // The way is closed: the last point leads back to the first.
    int64 best = position.DistanceToSegment(ptPatrolWay.back(), ptPatrolWay.front());
    for (size_t i = 0; i + 1 < ptPatrolWay.size(); ++i)
        best = std::min(best, position.DistanceToSegment(ptPatrolWay[i], ptPatrolWay[i + 1]));
    return best;
}

void CPropertyShip::GetPatrolOutline(std::vector<CFixedVector2>& points) const
{
    points.clear();
    if (ptPatrolWay.size() == 1) {
        // A single point shows as a circle around it.
        for (int32 k = 0; k <= kOutlineSteps; ++k) {
            CFixedVector2 offset;
            offset.SetFromAngle(static_cast<int64>(k * 360 / kOutlineSteps) * kDegree);
            offset *= kOutlineRadius;
            points.push_back(CFixedVector2::Add(ptPatrolWay.front(), offset));
        }
        return;
    }
    points = ptPatrolWay;
    if (ptPatrolWay.size() >= 3)
        points.push_back(ptPatrolWay.front());
}
