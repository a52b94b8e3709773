/*
 * Runs the boarding of one ship by another as a state machine that Update steps: approach, rope
 * throw, pull, fight, end. The fight wears down separate boarding hitpoints, not the hulls, and
 * the beaten ship is handed to the other side's player. Ships are kept as HIDs and looked up again
 * on each update, because either can vanish in between. Start and SetUpFight block and lock the
 * ships; Release and Stop take that back and may run one after the other. Ropes and the particle
 * effect are only drawn, and are rebuilt after loading from the saved fields.
 */
#include "Game/Actions/GameActionBoardingShip.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/Actions/GameActionVisuals.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalking.h"
#include "al/ALImplementation.h"
#include "al/ALRopes.h"
#include "data/FeatureDataGroups.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

using namespace GameActions;

namespace
{
constexpr int32 kAbortBoarding = 3;
constexpr int32 kAttackerMarker = 31;
constexpr int32 kTargetMarker = 32;
// 3.0 in fixed point with 4096 as 1.0, in distance per second.
constexpr int64 kDefaultRopeSpeed = 3 * 4096;
// The distance of 2.0 between the ships that PullStep works towards.
constexpr int64 kPullTarget = 8192;
// Taken off the reload times on each Update, so it has to match the interval at which Update is
// called.
constexpr int32 kTickMs = 100;
// Each rope starts 0 to 799 ms after the common start time.
constexpr int32 kRopeStartSpread = 800;
constexpr int32 kStatItemUsed = 70;
constexpr int32 kStatItemTypeUsed = 71;
constexpr int32 kStatItemsUsed = 72;
constexpr int32 kBoardingItemType = 7;
constexpr int32 kOutcomeNotInvolved = 6;
constexpr int32 kOutcomeEven = 23;
constexpr int32 kOutcomeWinning = 24;
constexpr int32 kOutcomeLosing = 25;
constexpr int32 kBoardedMessage = 300508;
constexpr int32 kWonMessage = 300509;
constexpr int32 kLostMessage = 300510;
constexpr int32 kTargetGoneMessage = 300511;
constexpr int32 kAttackerGoneMessage = 300516;
constexpr int32 kBoardingWorldMessage = 135;
const char* const kBoardingEffect = "data/graphics/effects/military/ship_boarding.cfg";
// The balancing's sequence table entry the effect plays (fight04), and its fade when it stops.
constexpr int32 kBoardingSequenceEntry = 26;
constexpr int32 kBoardingFadeTime = 20000;

// The layer's rope part, or null without a layer.
CALRopes* Ropes()
{
    CALImplementation* layer = CGOPManager::GetInstanceGameInterface();
    return layer ? layer->GetRopes() : nullptr;
}

// The layer's object id of the ship's render object; 0 for none.
int32 LayerObjectOf(const CHandle* ship)
{
    const auto* mesh = dynamic_cast<const CPropertyMesh*>(ship->GetProperty(PROPERTYTYPE_MESH));
    return mesh && mesh->GetRenderObjectID() > 0 ? mesh->GetRenderObjectID() : 0;
}

// The dummy's point in the ship's own space, in render units; the origin
// without the dummy (the rope between the two ships' origins).
void LocalDummyPoint(const CHandle* ship, const CZQString& dummy, float point[3])
{
    CFixedVector3 local;
    int64 direction = 0;
    // Any failing step resets the point to the origin, so nothing a failed look-up left in it is
    // used.
    const CGUIDVariation* variation = ship->GetVariationRecord();
    if (dummy.IsEmpty() || !variation || !variation->GetDummy(dummy.GetString(), local, direction))
        local = CFixedVector3();
    local.ToFloat(point);
}

// This and the two look-ups below take a null ship and also give null when the property is
// missing, so callers need to test only the result.
CPropertyShipCombat* CombatOf(const CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyShipCombat*>(ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}
CPropertyShip* ShipOf(const CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}
CPropertyWalking* WalkingOf(const CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

// Ignores m_y. The approach and the rope times use this distance, whereas UpdatePull measures in
// all three dimensions.
int64 PlanarDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector2::Distance(CFixedVector2(a.m_x, a.m_z), CFixedVector2(b.m_x, b.m_z));
}

// The ship suspends and blocks its guns.
void BlockGuns(CHandle* ship)
{
    // Start does this to the attacker and SetUpFight to the target; Release clears both flags
    // again.
    if (CPropertyShipCombat* combat = CombatOf(ship)) {
        combat->ResetBattle();
        combat->m_FightModeSuspended = true;
        combat->m_FightModeBlocked = true;
    }
}

// The locked ship stops and leaves its trade route.
void Lock(CHandle* ship)
{
    if (CPropertyWalking* walking = WalkingOf(ship))
        walking->Stop();
    // Neither Unlock nor Release turns the trade route back on.
    if (CPropertyShip* property = ShipOf(ship))
        property->m_isTradeRouteActive = false;
    ship->SetHeld(true);
}

void Unlock(CHandle* ship)
{
    // Read before the hold is cleared, so that only a ship that really was held is passed to its
    // owner's AI. A second Release of the same ship, as when Stop follows a decided fight,
    // therefore hands over nothing.
    const bool wasLocked = ship->IsHeld();
    ship->SetHeld(false);
    if (CPlayer* owner = ship->GetOwnerPlayer(); owner && wasLocked)
        owner->PassShipToAI(ship, 0);
}

// The facing side (0 or 1): the sign of the cross product of the heading with
// the direction to the other ship.
int32 FacingSide(const CHandle* ship, const CHandle* other)
{
    CFixedVector2 heading;
    heading.SetFromAngle(ship->m_Direction);
    const int64 dx = other->m_Position.m_x - ship->m_Position.m_x;
    const int64 dz = other->m_Position.m_z - ship->m_Position.m_z;
    // With the heading along +x, a ship at negative dz gives a negative product and side 1, one at
    // positive dz side 0. A ship exactly ahead or behind gives 0 and counts as side 0.
    const int64 cross = FixedWrapSub(FixedWrapMul(heading.m_x, dz), FixedWrapMul(heading.m_z, dx));
    return cross < 0 ? 1 : 0;
}

// Multiplies by a factor with 4096 as 1.0, in 64 bits so the product cannot overflow for ordinary
// factors: 150 times 6144 (1.5) gives 225.
int32 MulFixed(int32 value, int64 factor) { return static_cast<int32>((static_cast<int64>(value) * factor) >> 12); }
} // namespace

// Ends only what is drawn. The ships' lock, effect and markers are taken back by Stop, which has
// to run before the action is destroyed.
CGameActionBoardingShip::~CGameActionBoardingShip()
{
    RemoveRopes();
    GameActionVisuals::EndEffect(m_ParticleEffectID);
}

int64 CGameActionBoardingShip::ThrowSpeed() const
{
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    const CFeatureDataBoardersBalancing* group = feature ? feature->GetBoardersBalancing() : nullptr;
    // A factor of 0 would divide by zero: the speed without the group.
    return group && group->GetRopeThrowSpeedFactor() != 0 ? group->GetRopeThrowSpeedFactor() : kDefaultRopeSpeed;
}

int64 CGameActionBoardingShip::TightenSpeed() const
{
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    const CFeatureDataBoardersBalancing* group = feature ? feature->GetBoardersBalancing() : nullptr;
    return group && group->GetRopeTightenSpeedFactor() != 0 ? group->GetRopeTightenSpeedFactor()
                                                             : kDefaultRopeSpeed;
}

int32 CGameActionBoardingShip::FlightTime(int64 distance, int64 speed)
{
    // Callers can pass any speed, so the division is guarded here too, besides the fallback in
    // ThrowSpeed and TightenSpeed.
    if (speed == 0)
        speed = kDefaultRopeSpeed;
    // Milliseconds for a fixed-point distance and speed. The distance is shifted up before the
    // division to keep its fraction: 24576 (6.0) at 12288 (3.0 per second) gives 8192, times 1000
    // and shifted down 2000 ms.
    return static_cast<int32>(((distance << 12) / speed * 1000) >> 12);
}

// The step of one ship. UpdatePull moves both, so together they cover twice this value; halving a
// small difference keeps them from passing the goal. At distance 8312 the difference is 120 and
// each ship moves 60; from a difference of 200 on, each moves 100.
int64 CGameActionBoardingShip::PullStep(int64 distance)
{
    const int64 difference = distance > kPullTarget ? distance - kPullTarget : kPullTarget - distance;
    return difference < 200 ? difference / 2 : 100;
}

// Only prepares the attacker and gives no move order; the first Update does that through
// UpdateApproach. The target is not touched until SetUpFight, so an approach that is broken off
// leaves nothing to undo on it.
int32 CGameActionBoardingShip::Start(int32 attacker, int32 target)
{
    // 1.
    m_ShipHID = attacker;
    m_TargetHID = target;
    CHandle* ship = LivingHandle(attacker);
    CHandle* enemy = LivingHandle(target);
    // The two sides need different things: the attacker must have guns, the target only has to be
    // a ship. SetUpFight therefore copes with a target that has no combat property.
    if (!ship || !enemy || !ship->HasProperty(PROPERTYTYPE_SHIPCOMBAT) || !enemy->HasProperty(PROPERTYTYPE_SHIP))
        return GAMEACTIONRESULT_FAILED;
    // 2. and 3.
    ship->StopAction(kAbortBoarding);
    BlockGuns(ship);
    // 4.
    m_BoardingState = STATE_APPROACH;
    // Registered only after StopAction above, so that an abort event from ending the ship's
    // previous action cannot end this one. It uses m_ActionID, which must be set before Start.
    GetGameActionFactory().AddAbortListener(m_ShipHID, m_ActionID);
    // 5.
    ship->ApplyEffect(Effect(m_FeatureGUID, 0));
    // The effect and the marker last from here through the approach and the fight; Stop removes
    // both.
    AddMarkerForOwner(ship, kAttackerMarker);
    return GAMEACTIONRESULT_RUNNING;
}

// Only the attacker's own abort during the approach ends the action. Once SetUpFight has engaged
// the target, abort events are ignored and the boarding runs until it is decided or a ship is
// lost.
void CGameActionBoardingShip::OnAbortEvent(int32 hid, int32 /*code*/)
{
    if (hid == m_ShipHID && !m_TargetShipEngaged)
        GetGameActionFactory().EndAction(m_ActionID);
}

void CGameActionBoardingShip::Update()
{
    // 1.
    CHandle* ship = LivingHandle(m_ShipHID);
    CHandle* enemy = LivingHandle(m_TargetHID);
    if (!ship || !enemy) {
        // Compares the states by their order, so their numbering matters. The message goes to the
        // local owner of the ship that is left; if both are gone there is none.
        if (m_BoardingState >= STATE_FIGHT) {
            if (!ship && enemy && IsLocalOwner(enemy))
                QueueMessage(kAttackerGoneMessage, {.m_At = enemy});
            else if (ship && !enemy && IsLocalOwner(ship))
                QueueMessage(kTargetGoneMessage, {.m_At = ship});
        }
        m_BoardingState = STATE_ENDED;
    }
    // 2.
    switch (m_BoardingState) {
    case STATE_ENDED:
        // Nothing of this object is used after EndAction. A missing ship gets here in the same
        // Update, while an end set by one of the steps below is carried out on the next one.
        GetGameActionFactory().EndAction(m_ActionID);
        return;
    case STATE_APPROACH:
        UpdateApproach(ship, enemy);
        return;
    case STATE_ROPES:
        // Waits for the ropes' flight time set in SetUpFight. Only now is the attacker tied to the
        // target as well, which makes the link mutual for the pull.
        if (Now() > m_BoardStartTime) {
            if (CPropertyWalking* walking = WalkingOf(enemy))
                walking->Stop();
            AttachShips(ship, enemy, true);
            m_BoardingState = STATE_PULL;
        }
        return;
    case STATE_PULL:
        UpdatePull(ship, enemy);
        return;
    case STATE_FIGHT:
        UpdateFight(ship, enemy);
        return;
    default:
        return;
    }
}

bool CGameActionBoardingShip::GiveMoveOrder(CHandle* attacker, CHandle* target)
{
    // MoveTo the target's present position is tried only if MoveNextToObject refuses. If both
    // refuse, or the attacker cannot walk, the false result ends the boarding.
    CPropertyWalking* walking = WalkingOf(attacker);
    // The goal is the target with the boarding distance as the tolerance.
    if (!walking || (!walking->MoveNextToObject(m_BoardingDistance, target->m_ID, false) &&
                     !walking->MoveTo(target->m_Position.m_x, target->m_Position.m_z)))
        return false;
    // Remembered only for an accepted order, so that UpdateApproach can tell whether the target
    // has moved since.
    m_LastTargetPosition = target->m_Position;
    return true;
}

void CGameActionBoardingShip::UpdateApproach(CHandle* attacker, CHandle* target)
{
    const int64 distance = PlanarDistance(attacker->m_Position, target->m_Position);
    // Out of reach: keep following. An attacker that has stopped moving gets a new order at once.
    if (distance >= m_BoardingDistance) {
        const CPropertyWalking* walking = WalkingOf(attacker);
        if (walking && walking->IsMoving()) {
            // Counts updates since the last order. A moving target causes a new order only when
            // the count passes kMaxGoalAdaptionWait, which avoids a new path on each update. The
            // count also rises while the target lies still, so once that has lasted long enough
            // its first move is followed at once.
            ++m_GoalAdaptionTickCounter;
            const bool samePlace = target->m_Position.m_x == m_LastTargetPosition.m_x &&
                                   target->m_Position.m_z == m_LastTargetPosition.m_z;
            if (samePlace || (m_GoalAdaptionTickCounter >= 1 && m_GoalAdaptionTickCounter <= kMaxGoalAdaptionWait))
                return;
        }
        m_GoalAdaptionTickCounter = 0;
        if (!GiveMoveOrder(attacker, target))
            m_BoardingState = STATE_ENDED;
        return;
    }
    // In reach: both ships need hitpoints and the attack must be allowed. A target already held,
    // for example by another boarding, is refused; this has to be asked before SetUpFight, which
    // sets that hold itself.
    if (attacker->GetHitpointsProperty() && target->GetHitpointsProperty() &&
        CHandle::CanAttack(attacker->m_ID, target) && !target->IsHeld())
        SetUpFight(attacker, target, distance);
    else
        m_BoardingState = STATE_ENDED;
}

// Moves the action from approach to ropes and sets all values of the fight. Each side gets two
// numbers: the start hitpoints, which follow the real hull as a reference, and the boarding
// hitpoints, which the fight uses up.
void CGameActionBoardingShip::SetUpFight(CHandle* attacker, CHandle* target, int64 distance)
{
    // 1.
    m_AttackerBoardingHitpoints = m_AttackerStartHitpoints = attacker->GetHitpoints();
    m_TargetBoardingHitpoints = m_TargetStartHitpoints = target->GetHitpoints();
    // 2.
    if (const CPropertyShipCombat* combat = CombatOf(attacker)) {
        m_AttackerAttackSpeed = combat->m_AttackSpeed;
        // Damage of one strike: whole points per second times the reload time in milliseconds. 20
        // per second at 1500 ms gives 30.
        m_AttackerDamage =
            static_cast<int32>((combat->GetDamagePerSecond() >> 12) * m_AttackerAttackSpeed / 1000);
    }
    // A target without a combat property leaves its damage and attack speed as they were
    // initialised.
    if (const CPropertyShipCombat* combat = CombatOf(target)) {
        m_TargetAttackSpeed = combat->m_AttackSpeed;
        m_TargetDamage = static_cast<int32>((combat->GetDamagePerSecond() >> 12) * m_TargetAttackSpeed / 1000);
    }
    // 3.
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    if (const CFeatureDataBoardersBalancing* group = feature ? feature->GetBoardersBalancing() : nullptr) {
        // A multiplier of 0 counts as not set. The multipliers favour the attacker alone and leave
        // the hull reference unscaled: a hull of 1000 with factor 6144 gives 1500 boarding
        // hitpoints, while the reference stays 1000 for the comparison in UpdateFight.
        if (group->GetDamageMultiplier() != 0)
            m_AttackerDamage = MulFixed(m_AttackerDamage, group->GetDamageMultiplier());
        if (group->GetHitpointMultiplier() != 0)
            m_AttackerBoardingHitpoints = MulFixed(m_AttackerBoardingHitpoints, group->GetHitpointMultiplier());
    }
    // 4.
    m_AttackerBoardingStartHitpoints = m_AttackerBoardingHitpoints;
    // Taken after the multipliers, so these hold the full values the fight begins with.
    m_TargetBoardingStartHitpoints = m_TargetBoardingHitpoints;
    // 5. Both ships are locked; the target stops and holds its guns too.
    m_TargetShipEngaged = true;
    // The engaged flag is set before this, so an abort event raised by stopping the attacker is
    // already ignored by OnAbortEvent.
    Lock(attacker);
    Lock(target);
    if (CPropertyShip* ship = ShipOf(attacker))
        ship->m_IsBoardingEnemyShip = true;
    if (CPropertyShip* ship = ShipOf(target))
        ship->m_IsBoardingEnemyShip = true;
    BlockGuns(target);
    // While the ropes fly, only the target is tied to the attacker; Update adds the other
    // direction when the pull begins.
    AttachShips(attacker, target, false);
    const int32 now = Now();
    m_BoardStartTime = now + FlightTime(distance, ThrowSpeed());
    CreateRopes(now);
    // Saved with the game, so that RestoreVisuals can create the ropes again with their original
    // start time.
    m_RopeStartTime = now;
    // 6.
    if (m_ItemInfo.itemGUID != 0) {
        // The item is used up here and not in Start, so an approach that fails does not cost it.
        if (auto* items = dynamic_cast<CPropertyItemContainer*>(attacker->GetProperty(PROPERTYTYPE_ITEMCONTAINER)))
            items->RemoveItem(m_ItemInfo.socketIndex, false);
        // One use is counted three ways: for this very item, for its type, and in the total over
        // all items.
        if (CPlayer* owner = attacker->GetOwnerPlayer()) {
            owner->AddStatistic(kStatItemUsed, m_ItemInfo.itemGUID, 1);
            owner->AddStatistic(kStatItemTypeUsed, kBoardingItemType, 1);
            owner->AddStatistic(kStatItemsUsed, 0, 1);
        }
    }
    // 7. to 9.
    AddMarkerForOwner(attacker, kAttackerMarker);
    AddMarkerForOwner(target, kTargetMarker);
    if (IsLocalOwner(target))
        QueueMessage(kBoardedMessage, {.m_HID = target->m_ID});
    if (CWorldManager* world = World())
        world->SendGameMessage(kBoardingWorldMessage, attacker->m_PlayerID, target->m_PlayerID);
    // 10.
    m_BoardingState = STATE_ROPES;
}

void CGameActionBoardingShip::UpdatePull(CHandle* attacker, CHandle* target)
{
    if (Now() <= m_BoardStartTime)
        return;
    CFixedVector3 between = target->m_Position;
    between.Subtract(attacker->m_Position);
    const int64 distance = between.Length();
    // The band has to contain kPullTarget and its direct neighbours: one unit away from it
    // PullStep gives 0, and outside the band the ships would then stay put and never begin to
    // fight.
    if (distance >= kBandLow && distance <= kBandHigh) {
        StartParticleEffect();
        m_BoardingState = STATE_FIGHT;
        return;
    }
    // The length was taken before this, since normalising leaves only the direction from attacker
    // to target.
    between.Normalize();
    CFixedVector3 step = CFixedVector3::Scale(between, PullStep(distance));
    CFixedVector3 attackerAt = attacker->m_Position;
    CFixedVector3 targetAt = target->m_Position;
    // Too far apart, both ships move towards each other; too close, the same step pushes them
    // apart.
    if (distance > kBandHigh) {
        attackerAt.Add(step);
        targetAt.Subtract(step);
    } else {
        attackerAt.Subtract(step);
        targetAt.Add(step);
    }
    // Placed directly; the walking units follow.
    attacker->SetPosition(attackerAt, true);
    target->SetPosition(targetAt, true);
}

void CGameActionBoardingShip::AttachShips(CHandle* attacker, CHandle* target, bool both)
{
    if (CPropertyWalking* walking = WalkingOf(target))
        walking->AttachToShip(attacker->m_ID);
    if (CPropertyWalking* walking = WalkingOf(attacker); walking && both)
        walking->AttachToShip(target->m_ID);
}

// Undoes BlockGuns, Lock, the boarding mark and the attachment for one ship. It can run twice on
// the same ship, since it only sets fixed values and Unlock checks the hold.
void CGameActionBoardingShip::Release(CHandle* ship)
{
    if (CPropertyShipCombat* combat = CombatOf(ship)) {
        combat->m_FightModeSuspended = false;
        combat->m_TargetHID = -1;
        combat->m_FightModeBlocked = false;
    }
    if (CPropertyShip* property = ShipOf(ship))
        property->m_IsBoardingEnemyShip = false;
    if (CPropertyWalking* walking = WalkingOf(ship))
        walking->DetachFromShip();
    // Comes last because it may pass the ship to its owner's AI, which then gets it with guns,
    // marks and attachment already cleared.
    Unlock(ship);
    // TODO: the ship's mesh state is to be reset: searched "mesh state" and the boarding's steps:
    // no step sets a state on the mesh and none says which one the reset clears, so nothing is
    // reset.
}

void CGameActionBoardingShip::UpdateFight(CHandle* attacker, CHandle* target)
{
    // 1.
    if (m_AttackerReloadTime > 0)
        m_AttackerReloadTime -= kTickMs;
    // After a strike at an attack speed of 1500 the next one falls due 15 updates later.
    if (m_TargetReloadTime > 0)
        m_TargetReloadTime -= kTickMs;
    // 2.
    if (!attacker->GetHitpointsProperty() || !target->GetHitpointsProperty())
        return;
    // 3. Gunfire meanwhile counts as well.
    const int32 attackerHull = attacker->GetHitpoints();
    if (attackerHull < m_AttackerStartHitpoints) {
        // A loss of hull is taken from the boarding hitpoints too: with a reference of 1000 and a
        // hull of 940 they drop by 60 and the reference becomes 940. Repairs are not credited, and
        // the reference stays at the lowest hull seen.
        m_AttackerBoardingHitpoints += attackerHull - m_AttackerStartHitpoints;
        m_AttackerStartHitpoints = attackerHull;
    }
    const int32 targetHull = target->GetHitpoints();
    if (targetHull < m_TargetStartHitpoints) {
        m_TargetBoardingHitpoints += targetHull - m_TargetStartHitpoints;
        m_TargetStartHitpoints = targetHull;
    }
    // 4.
    if (m_TargetBoardingHitpoints <= 0) {
        // The target is checked before the attacker, so if both are down to 0 in the same update
        // the attacker wins. At most one message is queued, with the target's owner asked first.
        if (IsLocalOwner(target))
            QueueMessage(kLostMessage, {.m_Player = target->m_PlayerID, .m_At = target});
        else if (IsLocalOwner(attacker))
            QueueMessage(kWonMessage, {.m_HID = attacker->m_ID});
        if (m_TargetShipEngaged)
            Release(target);
        // The target is released before it changes hands, so it does not go to the new owner
        // locked. The attacker is still locked here; Stop releases it when the action ends on the
        // next update.
        target->RequestOwnerChange(attacker->m_PlayerID, 1, kBoardingOwnerChange);
        m_BoardingState = STATE_ENDED;
        return;
    }
    // 5.
    if (m_AttackerBoardingHitpoints > 0) {
        // Both strikes can fall in one update, and the target strikes back even if it has just
        // been brought to 0, because the result is read only on the next update.
        if (m_AttackerReloadTime <= 0) {
            m_TargetBoardingHitpoints -= m_AttackerDamage;
            m_AttackerReloadTime = m_AttackerAttackSpeed;
        }
        if (m_TargetReloadTime <= 0) {
            m_AttackerBoardingHitpoints -= m_TargetDamage;
            m_TargetReloadTime = m_TargetAttackSpeed;
        }
        return;
    }
    // 6.
    if (IsLocalOwner(target))
        QueueMessage(kWonMessage, {.m_HID = target->m_ID});
    else if (IsLocalOwner(attacker))
        QueueMessage(kLostMessage, {.m_Player = target->m_PlayerID, .m_At = target});
    // The beaten attacker is freed of lock, boarding effect and item slot here, without waiting
    // for Stop, so that it changes owner without them. Stop repeats these steps later.
    Release(attacker);
    attacker->RemoveEffect(Effect(m_FeatureGUID, 0));
    if (auto* items = dynamic_cast<CPropertyItemContainer*>(attacker->GetProperty(PROPERTYTYPE_ITEMCONTAINER)))
        items->ResetSlot(m_ItemInfo.socketIndex);
    attacker->RequestOwnerChange(target->m_PlayerID, 1, kBoardingOwnerChange);
    m_BoardingState = STATE_ENDED;
}

// Takes back what the action did, whatever state it has reached. A ship that is gone is skipped,
// and the drawn parts are removed in any case.
bool CGameActionBoardingShip::Stop()
{
    // 1.
    if (CHandle* ship = LivingHandle(m_ShipHID)) {
        Release(ship);
        ship->RemoveEffect(Effect(m_FeatureGUID, 0));
        if (auto* items = dynamic_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER)))
            items->ResetSlot(m_ItemInfo.socketIndex);
        ship->RemoveInfo(kAttackerMarker);
    }
    // 2. and 3.
    if (CHandle* enemy = LivingHandle(m_TargetHID)) {
        // Before SetUpFight the target was never locked by this action. Releasing it then could
        // break the hold that another boarding has on it.
        if (m_TargetShipEngaged)
            Release(enemy);
        enemy->RemoveInfo(kTargetMarker);
    }
    // 4.
    RemoveRopes();
    // Ends the effect with a fade, unlike the destructor, which finds the id already cleared after
    // this.
    StopParticleEffect();
    return true;
}

int32 CGameActionBoardingShip::GetBoardingOutcome(const CGameActionBoardingShip& action, int32 player)
{
    // A ship that no longer exists counts as not owned, so a player whose ship is gone is reported
    // as not involved.
    const CHandle* attacker = GetHandleByHID(action.m_ShipHID);
    const CHandle* target = GetHandleByHID(action.m_TargetHID);
    return GetBoardingOutcome(action, attacker && attacker->m_PlayerID == player,
                              target && target->m_PlayerID == player);
}

int32 CGameActionBoardingShip::GetBoardingOutcome(const CGameActionBoardingShip& action, bool attacking,
                                                  bool defending)
{
    // 1. to 3.
    if (!attacking && !defending)
        return kOutcomeNotInvolved;
    if (action.m_AttackerAttackSpeed == 0)
        return kOutcomeWinning;
    // This test and the one before it also keep the divisions below from dividing by zero.
    if (action.m_TargetAttackSpeed == 0)
        return attacking ? kOutcomeWinning : kOutcomeLosing;
    // 4. The seconds until each side is beaten; a side without damage never
    // beats the other.
    constexpr int64 kNever = INT64_MAX / 4;
    // Whole points per second, so less than one point counts as no damage: 1 per 1500 ms gives 0.
    const int64 targetPerSecond = static_cast<int64>(action.m_TargetDamage) * 1000 / action.m_TargetAttackSpeed;
    const int64 attackerPerSecond =
        static_cast<int64>(action.m_AttackerDamage) * 1000 / action.m_AttackerAttackSpeed;
    // Seconds until the attacker is beaten, and in the next line the same for the target. 400
    // attacker hitpoints against 20 per second last 20 seconds, 300 target hitpoints against 30
    // last 10. As 10 + 5 is below 20, the attacker is winning. A gap of exactly 5 is even, and so
    // are two sides that never beat each other. kNever is far enough below the 64-bit limit for
    // the added 5.
    const int64 a = targetPerSecond != 0 ? action.m_AttackerBoardingHitpoints / targetPerSecond : kNever;
    const int64 t = attackerPerSecond != 0 ? action.m_TargetBoardingHitpoints / attackerPerSecond : kNever;
    if (t + 5 < a)
        return attacking ? kOutcomeWinning : kOutcomeLosing;
    if (a < t - 5)
        return attacking ? kOutcomeLosing : kOutcomeWinning;
    return kOutcomeEven;
}

void CGameActionBoardingShip::CreateRopes(int32 startTime)
{
    // Clears earlier ropes first, so a repeated call replaces them and does not draw a second set.
    RemoveRopes();
    const CHandle* attacker = GetHandleByHID(m_ShipHID);
    const CHandle* target = GetHandleByHID(m_TargetHID);
    CGameEngine* engine = Engine();
    if (!attacker || !target || !engine)
        return;
    // Without a layer nothing is drawn, but the start times still take their
    // random numbers, so that every participant draws alike.
    CALRopes* ropes = Ropes();
    // Measured from where the ships are now. After loading, the flight times therefore follow the
    // current distance, while the start time is the saved one.
    const int64 distance = PlanarDistance(attacker->m_Position, target->m_Position);
    const int32 throwTime = FlightTime(distance, ThrowSpeed());
    const int32 tightenTime = FlightTime(distance, TightenSpeed());
    const int32 attackerSide = FacingSide(attacker, target);
    const int32 targetSide = FacingSide(target, attacker);
    // Only as many ropes as both facing sides have dummies for: 4 starts and 3 ends give 3.
    const int32 count =
        std::min(attacker->CountDummies("rope_start", attackerSide), target->CountDummies("rope_end", targetSide));
    auto addRope = [&](const CZQString& from, const CZQString& to) {
        AL_ROPE_PARAMS rope;
        attacker->m_Position.ToFloat(rope.m_Point1);
        LocalDummyPoint(attacker, from, rope.m_Offset1);
        rope.m_Object1 = LayerObjectOf(attacker);
        target->m_Position.ToFloat(rope.m_Point2);
        LocalDummyPoint(target, to, rope.m_Offset2);
        rope.m_Object2 = LayerObjectOf(target);
        rope.m_StartTime = startTime + static_cast<int32>(engine->NextRandom() % kRopeStartSpread);
        rope.m_ThrowDuration = throwTime;
        rope.m_TightenDuration = tightenTime;
        if (ropes)
            m_Ropes.push_back(ropes->CreateRope(rope));
    };
    // Without matching dummies a single rope joins the two origins, since LocalDummyPoint gives
    // the origin for an empty name.
    if (count == 0) {
        addRope(CZQString(), CZQString());
        return;
    }
    for (int32 i = 1; i <= count; ++i) {
        // Ships that face each other with the same side number have their ends paired in reverse:
        // with 3 ropes 1 goes to 3, 2 to 2 and 3 to 1. With different sides equal numbers are
        // paired.
        const int32 j = attackerSide != targetSide ? i : count - i + 1;
        // Dummies are numbered from 0 while i and j start at 1. A pair with a gap in the numbering
        // is left out and takes no random number.
        if (!attacker->HasDummy("rope_start", i - 1, attackerSide) || !target->HasDummy("rope_end", j - 1, targetSide))
            continue;
        addRope(FormatDummyName("rope_start", i - 1, attackerSide), FormatDummyName("rope_end", j - 1, targetSide));
    }
}

void CGameActionBoardingShip::RemoveRopes()
{
    if (CALRopes* ropes = Ropes())
        for (const int32 id : m_Ropes)
            ropes->RemoveRope(id);
    // The ids are dropped even without a layer, so no later call can use them again.
    m_Ropes.clear();
}

void CGameActionBoardingShip::StartParticleEffect()
{
    const CHandle* attacker = GetHandleByHID(m_ShipHID);
    const CHandle* target = GetHandleByHID(m_TargetHID);
    // A non-zero id means the effect is already running and prevents a second one.
    if (!attacker || !target || m_ParticleEffectID != 0)
        return;
    const int32 dummy = attacker->FindNearestDummy(target->m_Position, "boarding", -1);
    CFixedVector3 at;
    int64 heading = 0;
    // Without a "boarding" dummy on the attacker there is no effect and the id stays 0; the fight
    // goes on regardless.
    if (dummy < 0 || !attacker->GetDummyWorldPosition(FormatDummyName("boarding", dummy, -1).GetString(), at, heading))
        return;
    m_ParticleEffectID = GameActionVisuals::StartEffectAt(CZQString(kBoardingEffect), at, heading, 1.0f,
                                                          kBoardingSequenceEntry);
}

void CGameActionBoardingShip::StopParticleEffect()
{
    GameActionVisuals::EndEffect(m_ParticleEffectID, kBoardingFadeTime);
    m_ParticleEffectID = 0;
}

bool CGameActionBoardingShip::Serialize(CInOut& ar)
{
    const bool ok = CGameActionBase::Serialize(ar);
    // Only reading marks the fields as optional. The names are the keys in the savegame and the
    // state is stored as its number, so neither can change without affecting existing saves.
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_ShipHID", m_ShipHID, optional);
    ar.SerializeInt("m_TargetHID", m_TargetHID, optional);
    ar.SerializeInt("m_BoardingState", m_BoardingState, optional);
    ar.SerializeInt64("m_BoardingDistance", m_BoardingDistance, optional);
    ar.SerializePosition("m_LastTargetPosition", m_LastTargetPosition, optional);
    ar.SerializeInt("m_GoalAdaptionTickCounter", m_GoalAdaptionTickCounter, optional);
    ar.SerializeBool("m_TargetShipEngaged", m_TargetShipEngaged, optional);
    ar.SerializeInt("m_AttackerStartHitpoints", m_AttackerStartHitpoints, optional);
    ar.SerializeInt("m_AttackerBoardingHitpoints", m_AttackerBoardingHitpoints, optional);
    ar.SerializeInt("m_AttackerBoardingStartHitpoints", m_AttackerBoardingStartHitpoints, optional);
    ar.SerializeInt("m_AttackerAttackSpeed", m_AttackerAttackSpeed, optional);
    ar.SerializeInt("m_AttackerReloadTime", m_AttackerReloadTime, optional);
    ar.SerializeInt("m_AttackerDamage", m_AttackerDamage, optional);
    ar.SerializeInt("m_TargetStartHitpoints", m_TargetStartHitpoints, optional);
    ar.SerializeInt("m_TargetBoardingHitpoints", m_TargetBoardingHitpoints, optional);
    ar.SerializeInt("m_TargetBoardingStartHitpoints", m_TargetBoardingStartHitpoints, optional);
    ar.SerializeInt("m_TargetAttackSpeed", m_TargetAttackSpeed, optional);
    ar.SerializeInt("m_TargetReloadTime", m_TargetReloadTime, optional);
    ar.SerializeInt("m_TargetDamage", m_TargetDamage, optional);
    ar.SerializeInt("m_BoardStartTime", m_BoardStartTime, optional);
    ar.SerializeInt("m_RopeStartTime", m_RopeStartTime, optional);
    // After loading, this number says only that the effect was running. The rope ids are not saved
    // at all; both are created anew by RestoreVisuals.
    ar.SerializeInt("m_ParticleEffectID", m_ParticleEffectID, optional);
    if (ar.IsReading()) {
        // The flag is set before the first attempt. If the ships do not exist yet, it stays set
        // and OnGameStarted tries again.
        m_RestoreVisuals = true;
        RestoreVisuals();
    }
    return ok;
}

void CGameActionBoardingShip::RestoreVisuals()
{
    // A savegame reads the game's members before its objects: then this
    // waits for the world's start.
    if (!m_RestoreVisuals || !GetHandleByHID(m_ShipHID) || !GetHandleByHID(m_TargetHID))
        return;
    // Cleared before the work, so the restoring happens once per load even though both Serialize
    // and OnGameStarted call it.
    m_RestoreVisuals = false;
    // Repeats the attachment that the saved state had: mutual during pull and fight, otherwise
    // only the target to the attacker.
    if (m_TargetShipEngaged)
        AttachShips(GetHandleByHID(m_ShipHID), GetHandleByHID(m_TargetHID),
                    m_BoardingState == STATE_PULL || m_BoardingState == STATE_FIGHT);
    // A negative start time means no ropes were thrown.
    if (m_TargetShipEngaged && m_RopeStartTime >= 0)
        CreateRopes(m_RopeStartTime);
    if (m_ParticleEffectID != 0) {
        // The loaded id belongs to the earlier session. It has to be 0 here, or
        // StartParticleEffect would take the effect as running and return.
        m_ParticleEffectID = 0;
        StartParticleEffect();
    }
}

// Does nothing unless a load left the restoring pending.
void CGameActionBoardingShip::OnGameStarted(bool /*loaded*/) { RestoreVisuals(); }
