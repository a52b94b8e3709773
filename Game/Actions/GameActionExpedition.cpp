/*
 * Sends a ship off the map for a timed absence and brings it back with a reward, or turns it into
 * wreck parts. Start orders the ship to the nearest map border and holds it; Update then moves
 * m_ExpeditionState from SAILING to AWAY and on to FINISHED or LOST. These steps only set the next
 * state, so Finish or Lose cleans up on a later Update and marks the action for removal at the
 * factory. Stop and Finish share Release, which hands the ship back. Balancing data is looked up
 * again from m_FeatureGUID at each step, not kept.
 */
#include "Game/Actions/GameActionExpedition.h"

#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/EventManager.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/QuestManager/QuestReward.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"
#include "world/WorldArea.h"

#include <algorithm>

using namespace GameActions;

namespace
{
constexpr int32 kAbortExpedition = 8;
constexpr int32 kSailingMarker = 35;
constexpr int32 kReturnMarker = 36;
constexpr int32 kExpeditionBit = 2;
constexpr int32 kSuccessfulExpeditions = 7;
constexpr int32 kWreckRemoval = CHandle::TIMEDEVENT_REQUEST_REMOVAL;
// Three map units in 20.12 fixed point, 12288 raw.
constexpr int64 kReturnStep = 3 * 4096;
constexpr int32 kAwayMessage = 300502;
constexpr int32 kBackMessage = 300503;
constexpr int32 kLostMessage = 300504;

const CFeatureDataExpeditionBalancing* Balancing(int32 featureGUID)
{
    const CFeatureDataContainer* feature = Feature(featureGUID);
    return feature ? feature->GetExpeditionBalancing() : nullptr;
}

// Accepts a null ship and gives null for it, as for a ship without the property, so callers need
// just one check on the result. The two lookups below work the same way.
CPropertyWalking* WalkingOf(const CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}
CPropertyTransport* CargoOf(const CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}
CPropertyItemContainer* ItemsOf(const CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
}

// The ship must not be null here; a ship without a hitpoints property is left as it is.
void SetInvulnerable(CHandle* ship, bool on)
{
    if (CPropertyHitpoints* hitpoints = ship->GetHitpointsProperty())
        hitpoints->m_Invulnerable = on;
}

// Draws from 0 to range - 1, so the upper end of a range never comes up. A range of zero or less,
// or no engine, gives 0 without touching the random sequence.
int32 Draw(int32 range)
{
    CGameEngine* engine = Engine();
    return engine && range > 0 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(range)) : 0;
}
} // namespace

// Points outside the map are clamped onto it first, so no distance is negative. On a map of 100 by
// 80, the point (30, 70) is 30, 70, 70 and 10 away from left, right, top and bottom, which gives
// (30, 80). Ties go to the first match in the order left, right, top, bottom.
CFixedVector2 CGameActionExpedition::NearestBorderPoint(const CFixedVector2& point, int64 width, int64 height)
{
    const int64 x = std::clamp<int64>(point.m_x, 0, width);
    const int64 z = std::clamp<int64>(point.m_z, 0, height);
    const int64 toLeft = x;
    const int64 toRight = width - x;
    const int64 toTop = z;
    const int64 toBottom = height - z;
    const int64 nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft)
        return CFixedVector2(0, z);
    if (nearest == toRight)
        return CFixedVector2(width, z);
    if (nearest == toTop)
        return CFixedVector2(x, 0);
    return CFixedVector2(x, height);
}

int32 CGameActionExpedition::GetSuccessChance(int32 featureGUID, const CHandle* ship)
{
    const CFeatureDataExpeditionBalancing* balancing = Balancing(featureGUID);
    if (!balancing)
        return 0;
    const CPropertyTransport* cargo = CargoOf(ship);
    if (!cargo)
        return static_cast<int32>(balancing->GetExpeditionSuccessProbability() >> 12);
    // Base probability and bonus per ton are both summed in 20.12 and shifted down to whole
    // percent once at the end, so fractions of a percent add up. A base of 204800 (50 percent)
    // plus 10 tons at 4096 each makes 245760, or 60 percent. The sum is capped at 100.
    int64 chance = balancing->GetExpeditionSuccessProbability();
    for (const ExpeditionProduct& product : balancing->GetExpeditionProducts())
        chance += static_cast<int64>(cargo->GetAmountOf(product.m_Product, 0)) * product.m_BonusProbabilityPerTon;
    return static_cast<int32>(std::min<int64>(chance >> 12, 100));
}

int32 CGameActionExpedition::Start(int32 ship, int32 /*target*/)
{
    // 1.
    m_ShipHID = ship;
    CHandle* object = LivingHandle(ship);
    // A null object also ends here, since WalkingOf passes null on, so everything below can rely
    // on both pointers.
    CPropertyWalking* walking = WalkingOf(object);
    if (!walking)
        return GAMEACTIONRESULT_FAILED;
    // 2.
    object->StopAction(kAbortExpedition);
    // 3. An unknown area falls back to the ship's position.
    CFixedVector2 from(object->m_Position.m_x, object->m_Position.m_z);
    const CFeatureDataExpeditionBalancing* balancing = Balancing(m_FeatureGUID);
    CWorldManager* world = World();
    if (balancing && world && !balancing->GetExitArea().IsEmpty())
        if (CWorldArea* area = world->FindArea(balancing->GetExitArea()))
            from = CNamedAreaShape::GetPointListCentre(*area);
    // Map sizes are whole units and positions 20.12, hence the shift. Without a world both sizes
    // are 0 and the exit falls on (0, 0).
    const int64 width = world ? static_cast<int64>(world->GetWidth()) << 12 : 0;
    const int64 height = world ? static_cast<int64>(world->GetHeight()) << 12 : 0;
    const CFixedVector2 exit = NearestBorderPoint(from, width, height);
    // 4. and 5.
    walking->MoveTo(exit.m_x, exit.m_z);
    // Release reads this flag later to decide whether the ship has to be passed on to its owner's
    // AI handling.
    object->SetHeld(true);
    // 6. to 9.
    AddMarkerForOwner(object, kSailingMarker);
    SetShipStateBit(object, kExpeditionBit, true);
    if (CPropertyItemContainer* items = ItemsOf(object))
        items->LockSlot(m_ItemInfo.socketIndex);
    if (auto* combat = dynamic_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT))) {
        // Both fight mode flags stay set for the whole expedition; Release clears them.
        combat->ResetBattle();
        combat->m_FightModeSuspended = true;
        combat->m_FightModeBlocked = true;
    }
    object->ApplyEffect(Effect(m_FeatureGUID, 0));
    // 10.
    m_ExpeditionState = STATE_SAILING;
    return GAMEACTIONRESULT_RUNNING;
}

bool CGameActionExpedition::Stop()
{
    if (m_ExpeditionState == STATE_FINISHED)
        return false;
    m_ExpeditionState = STATE_FINISHED;
    // The factory deletes an ended action before its next update, so the
    // ship is given back here rather than left hidden and locked.
    Release(GetHandleByHID(m_ShipHID));
    return true;
}

int32 CGameActionExpedition::GetTimeLeft() const
{
    // An end time of 0 counts as not set. With the end at 12000 and Now() at 9000 the result is
    // 3000; in the other states it is -1.
    return m_ExpeditionState == STATE_AWAY && m_ExpeditionEndTime > 0 ? m_ExpeditionEndTime - Now() : -1;
}

void CGameActionExpedition::Update()
{
    CHandle* ship = GetHandleByHID(m_ShipHID);
    switch (m_ExpeditionState) {
    case STATE_SAILING:
        UpdateSailing(ship);
        return;
    case STATE_AWAY:
        UpdateAway(ship);
        return;
    case STATE_FINISHED:
        Finish(ship);
        return;
    case STATE_LOST:
        Lose(ship);
        return;
    default:
        return;
    }
}

void CGameActionExpedition::UpdateSailing(CHandle* ship)
{
    const CPropertyWalking* walking = WalkingOf(ship);
    // The border counts as reached as soon as the ship no longer moves, wherever it stands. While
    // the handle can't be found the state stays as it is.
    if (!ship || (walking && walking->IsMoving()))
        return;
    // 1.
    const CFeatureDataExpeditionBalancing* balancing = Balancing(m_FeatureGUID);
    if (!balancing) {
        // Without balancing data there is no duration to wait for, so the next Update releases the
        // ship at the border.
        m_ExpeditionState = STATE_FINISHED;
        return;
    }
    // 2. Equal bounds draw nothing.
    const DurationRange& duration = balancing->GetMinDuration();
    const int32 range = duration.m_MaxDuration - duration.m_MinDuration;
    // The end is an absolute point on the Now() clock. Bounds of 100 and 200 give a stay of 100 to
    // 199.
    m_ExpeditionEndTime = duration.m_MinDuration + (range > 0 ? Draw(range) : 0) + Now();
    // 3. to 7.
    ship->RemoveInfo(kSailingMarker);
    ship->SetStatus(CHandle::STATUS_HIDDEN);
    if (IsLocalOwner(ship))
        QueueMessage(kAwayMessage, {.m_HID = ship->m_ID});
    SetInvulnerable(ship, true);
    ship->RemoveEffect(Effect(m_FeatureGUID, 0));
    m_ExpeditionState = STATE_AWAY;
}

void CGameActionExpedition::UpdateAway(CHandle* ship)
{
    if (Now() < m_ExpeditionEndTime)
        return;
    CPropertyWalking* walking = WalkingOf(ship);
    // The ship went away in the meantime; Lose copes with a null ship and then just removes the
    // action.
    if (!ship || !walking) {
        m_ExpeditionState = STATE_LOST;
        return;
    }
    // 1.
    const CFeatureDataExpeditionBalancing* balancing = Balancing(m_FeatureGUID);
    // Without balancing data or a cargo property there is no roll and the trip succeeds. Otherwise
    // a roll of 0 to 99 must be below the chance: 60 wins on 0 to 59, 100 always wins and 0 never
    // does. The roll must precede LoadReward, which clears the goods that raise the chance.
    bool success = true;
    if (balancing && CargoOf(ship))
        success = static_cast<int32>(Engine() ? Engine()->NextRandom() % 100 : 0) < GetSuccessChance(m_FeatureGUID, ship);
    // 2.
    if (!success) {
        SetInvulnerable(ship, false);
        // A failure can only come from the roll above, which needs balancing data, so the pointer
        // is valid here.
        const DamagePercentRange& range = balancing->GetMinDamagePercent();
        const int32 percent = range.m_MinDamagePercent < range.m_MaxDamagePercent
                                  ? range.m_MinDamagePercent + Draw(range.m_MaxDamagePercent - range.m_MinDamagePercent)
                                  : range.m_MaxDamagePercent;
        // The damage is a share of the maximum hitpoints, not the current ones, and is multiplied
        // in 64 bits to avoid overflow. At 25 percent of 2000 it is 500, so a ship with 500 or
        // fewer left is lost. A ship that survives goes through the same return steps as after a
        // success, reward included.
        const int32 damage = static_cast<int32>(static_cast<int64>(ship->GetMaxHitpoints()) * percent / 100);
        CPropertyHitpoints* hitpoints = ship->GetHitpointsProperty();
        if (percent <= 0 || !hitpoints || damage >= ship->GetHitpoints()) {
            m_ExpeditionState = STATE_LOST;
            return;
        }
        hitpoints->ChangeHitpoints(-damage, 1, 0, true);
    }
    // 3.
    if (CPropertyItemContainer* items = ItemsOf(ship))
        items->RemoveItem(m_ItemInfo.socketIndex, false);
    // 4.
    LoadReward(ship);
    // 5. A step towards home (or the map centre).
    CFixedVector2 home;
    CWorldManager* world = World();
    const CHandle* homeObject = world ? GetHandleByHID(world->GetHomeObject(ship->m_PlayerID)) : nullptr;
    if (homeObject)
        home = CFixedVector2(homeObject->m_Position.m_x, homeObject->m_Position.m_z);
    else if (world)
        home = CFixedVector2(static_cast<int64>(world->GetWidth()) << 11, static_cast<int64>(world->GetHeight()) << 11);
    ship->SetStatus(CHandle::STATUS_NORMAL);
    CFixedVector2 direction(home.m_x - ship->m_Position.m_x, home.m_z - ship->m_Position.m_z);
    direction.Normalize();
    // A normalized direction has length 4096, so the product is shifted back by 12. Straight along
    // x, 4096 * 12288 >> 12 is 12288, three units.
    walking->MoveTo(ship->m_Position.m_x + ((direction.m_x * kReturnStep) >> 12),
                    ship->m_Position.m_z + ((direction.m_z * kReturnStep) >> 12));
    // 6. to 9.
    if (IsLocalOwner(ship))
        QueueMessage(kBackMessage, {.m_HID = ship->m_ID});
    AddMarkerForOwner(ship, kReturnMarker);
    SetShipStateBit(ship, kExpeditionBit, false);
    if (CPlayer* owner = ship->GetOwnerPlayer())
        owner->AddPlayerCounter(kSuccessfulExpeditions, 1);
    // The ship stays held and invulnerable until the next Update runs Finish.
    m_ExpeditionState = STATE_FINISHED;
}

void CGameActionExpedition::LoadReward(CHandle* ship)
{
    CPropertyTransport* cargo = CargoOf(ship);
    const CFeatureDataExpeditionBalancing* balancing = Balancing(m_FeatureGUID);
    if (!cargo || !balancing)
        return;
    // What is left of the outbound cargo is dropped to make room for the reward. Without balancing
    // data the function has returned before this, and the cargo stays.
    cargo->ClearAll();
    CQuestDefinitions* quests = CQuestDefinitions::GetInstance();
    if (const CQuestDataContainer* reward = quests ? quests->FindRewardDefinition(balancing->GetExpeditionReward())
                                                   : nullptr) {
        CQuestRewardChoices choices;
        choices.Draw(reward, {});
        for (int32 choice = 0; choice < choices.m_Choices; ++choice)
            for (const TransActionItem& entry : choices.GetChoice(choice).m_RewardProducts) {
                const int32 ware = entry.ItemGUID != 0 ? entry.ItemGUID : entry.Product;
                // Getting less aboard than asked for ends the loading at once, including the
                // remaining choices.
                if (entry.Amount > 0 && cargo->AddGoods(ware, entry.Amount, false, 0) < entry.Amount)
                    return;
            }
        return;
    }
    // The single item is the fallback for when no reward definition was found; the two are never
    // combined.
    const int32 item = balancing->GetExpeditionItemReward();
    if (CFeatureDefinitions* features = CFeatureDefinitions::GetInstance(); features && features->GetFeature(item))
        cargo->AddGoods(item, 1, false, 0);
}

void CGameActionExpedition::Finish(CHandle* ship)
{
    Release(ship);
    GetGameActionFactory().MarkForRemoval(GetActionID());
}

void CGameActionExpedition::Release(CHandle* ship)
{
    if (ship) {
        ship->SetStatus(CHandle::STATUS_NORMAL);
        // Has to be read before the hold is lifted. A second Release finds the ship no longer held
        // and does not pass it on again.
        const bool wasLocked = ship->IsHeld();
        ship->SetHeld(false);
        if (CPlayer* owner = ship->GetOwnerPlayer(); owner && wasLocked)
            owner->PassShipToAI(ship, 0);
        SetInvulnerable(ship, false);
        if (auto* combat = dynamic_cast<CPropertyShipCombat*>(ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT))) {
            combat->m_FightModeSuspended = false;
            combat->m_TargetHID = -1;
            combat->m_FightModeBlocked = false;
        }
    }
}

void CGameActionExpedition::Lose(CHandle* ship)
{
    if (ship) {
        std::vector<int32> parts;
        CPropertyObjectSpawner::SpawnShipWreckParts(parts, kWreckParts, ship->m_Position);
        CGameEngine* engine = Engine();
        if (CEventManager* events = engine ? engine->GetEventManager() : nullptr)
            for (const int32 hid : parts) {
                // A part without a free spot was not made.
                if (hid < 0)
                    continue;
                // One timed event per part, due kWreckLifetime from now, asks for that part's
                // removal, so the wreck clears itself after this action is gone.
                const int32 message[] = {CWorldManager::kObjectEventType, 2, hid, kWreckRemoval};
                events->AddTimeEvent(message, Now() + kWreckLifetime, 0);
            }
        SetInvulnerable(ship, false);
        // The message takes the ship itself for place and name, so it is queued before the removal
        // is requested.
        if (IsLocalOwner(ship))
            QueueMessage(kLostMessage, {.m_HID = ship->m_ID, .m_At = ship, .m_WithName = true});
        ship->RequestRemoval();
    }
    GetGameActionFactory().MarkForRemoval(GetActionID());
}

bool CGameActionExpedition::Serialize(CInOut& ar)
{
    const bool ok = CGameActionBase::Serialize(ar);
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_ShipHID", m_ShipHID, optional);
    ar.SerializeInt("m_ExpeditionEndTime", m_ExpeditionEndTime, optional);
    // The state passes through a local int32 that is written back afterwards, which is how a
    // loaded value reaches the member. The result returned is the base class's alone.
    int32 state = m_ExpeditionState;
    ar.SerializeInt("m_ExpeditionState", state, optional);
    m_ExpeditionState = state;
    return ok;
}
