/*
 * Keeps an object's health as a share of its maximum and turns changes of it into fire, wall
 * damage, counters, messages, and destruction or capture. The share m_HitpointsR counts
 * ten-thousandths with 12 fraction bits, so upgrades that move the maximum leave the share alone.
 * ChangeHitpoints is the main path: Update feeds it decay, fire and smoke, Ignite and Extinguish
 * aim it at the burn threshold, and it ends in Fall or in the damage look and the fire tests.
 * Create, SetHitpoints, TakeOver and Serialize write the share directly and skip those steps. The
 * player counters must balance: what StartFire, ChangeHitpoints or Create adds is taken back by
 * EndFire, ChangeHitpoints or Destroy.
 */
#include "Game/Island/PropertyHitpoints.h"

#include "Game/GameEventHooks.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"

#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/CombatInfoOverlay.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/InOut.h"
#include "online/OnlineServices.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Counter keys of the owner's player.
constexpr int32 kCounterBurningBuildings = 0;
// Ships and buildings have separate damage counters; an object that is neither is not counted.
constexpr int32 kCounterDamagedShips = 2;
constexpr int32 kCounterDamagedBuildings = 3;
// A quarter of full health: the most a wall piece stands above its neighbour.
constexpr int64 kWallMargin = 2500LL << 12;
constexpr int32 kFireSoundChannel = 30;
// Objects whose fall takes the four tiles around them down too.
constexpr int32 kCollapsingGUID1 = 38032;
constexpr int32 kCollapsingGUID2 = 38034;
// Used with period 1000, so it takes 524288 hitpoints in one call and brings down an object with a
// maximum up to that.
constexpr int32 kCollapseDamage = -524288000;
// The user option that shows the floating numbers.
constexpr int32 kOptionFloatingNumbers = 6;
// Nation of the pirates: their ships count under one GUID.
constexpr int32 kPirateNation = 4;
constexpr int32 kPirateShipGUID = 15917;
// Sinkings of either GUID are booked under the one flagship GUID from the balancing data.
constexpr int32 kFlagshipGUID1 = 15951;
constexpr int32 kFlagshipGUID2 = 15923;

// The helpers built on this give neutral answers without an engine: time 0, local player -1, and
// null for a player.
CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

int32 Now()
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

int32 LocalPlayer()
{
    CGameEngine* engine = Engine();
    return engine ? engine->m_CurPlayerID : -1;
}

CPlayer* PlayerOf(int32 player)
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetPlayer(player) : nullptr;
}

CALObjectPoolManager* Layer()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

CWallNetwork* Walls()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetWallNetwork() : nullptr;
}

// A live game object: one that is not being removed.
CHandle* LiveHandle(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Accepts null, so it can take the result of LiveHandle directly.
CPropertyHitpoints* HitpointsOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

bool FloatingNumbersWanted()
{
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
    return CPlayerProfiles::GetProfileOption(profile, kOptionFloatingNumbers) != 0;
}

// The record every message here starts from: kind 3, at the object, about it.
CGameMessage ObjectMessage(int32 textID, const CBaseObject* object)
{
    CGameMessage message;
    message.m_MsgId = textID;
    message.m_type = 3;
    message.m_EventPosition = object->m_Position;
    message.m_HID = object->m_ID;
    return message;
}

void QueueGameMessage(const CGameMessage& message)
{
    CGameEngine* engine = Engine();
    if (CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr)
        queue->AddMessage(message);
}

void FloatingMessage(int32 textID, const CFixedVector3& position)
{
    CGameEngine* engine = Engine();
    if (CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr)
        frame->AddMessage(textID, position);
}

void SendWorldMessage(int32 textID, int32 sender, int32 receiver)
{
    if (CWorldManager* world = CWorldManager::GetWorldManager())
        world->SendGameMessage(textID, sender, receiver);
}

} // namespace

// --- Derived values -----------------------------------------------------------------

const CPropertyDataHitpoints* CPropertyHitpoints::GetData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetHitpoints() : nullptr;
}

// Engine objects are no CHandle, so the cast is only valid after this test. For them the result is
// null and ChangeHitpoints does nothing.
CHandle* CPropertyHitpoints::GetHandle() const
{
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

bool CPropertyHitpoints::IsBuilding() const { return m_Owner && m_Owner->HasProperty(PROPERTYTYPE_BUILDING); }

bool CPropertyHitpoints::IsShip() const { return m_Owner && m_Owner->HasProperty(PROPERTYTYPE_SHIP); }

// Depends on the owner's upgrade features, so it can differ between two objects of one kind. It
// gives 0 without data, and code that divides by it has to test for that first.
int32 CPropertyHitpoints::GetMaxHitpoints() const
{
    const CPropertyDataHitpoints* data = GetData();
    if (!data)
        return 0;
    const CHandle* handle = GetHandle();
    return data->GetMaxHitpoints(handle ? handle->m_Upgrades.GetFeatures() : SFeatureList());
}

// Rounds to the nearest hitpoint. With a maximum of 100 a share of 49 gives (4900 + 5000) / 10000
// = 0, so an object can count as down while its share is still a little above 0.
int32 CPropertyHitpoints::GetHitpoints() const
{
    const int64 hitpoints = (static_cast<int64>(GetShare()) * GetMaxHitpoints() + 5000) / 10000;
    return hitpoints < 0 ? 0 : static_cast<int32>(hitpoints);
}

// Truncates, so a share of 9999 reads as 99 and 100 appears only at full health.
int32 CPropertyHitpoints::GetHitpointsPercent() const { return GetShare() * 100 / 10000; }

// The share at or below which the object burns, in ten-thousandths: a setting of 30 gives 3000. A
// setting of 0 stands for half health, 5000, and a negative one gives -1, meaning that the object
// does not catch fire.
int32 CPropertyHitpoints::GetBurnThreshold() const
{
    const CPropertyDataHitpoints* data = GetData();
    if (!data || data->GetBurnThresholdPercentage() < 0)
        return -1;
    const int32 threshold = data->GetBurnThresholdPercentage() * 10000 / 100;
    return threshold == 0 ? 5000 : threshold;
}

// Stores the share without a cap and without any effects: 150 of a maximum of 100 becomes a share
// of 15000. Fire, look and counters do not follow, unlike with SetHitpointsPercent.
void CPropertyHitpoints::SetHitpoints(int32 value)
{
    const int32 maximum = GetMaxHitpoints();
    m_HitpointsR = maximum == 0 ? 0 : ((static_cast<int64>(value) * 10000) / maximum) << 12;
}

// Turns the target into a difference and sends it through ChangeHitpoints, so fire, look and
// counters follow. With a maximum of 250 and 200 hitpoints left, 50 percent means 125 - 200 = -75.
// Period 1 applies the amount whole, and no attacker is named.
void CPropertyHitpoints::SetHitpointsPercent(int32 percent)
{
    ChangeHitpoints(static_cast<int32>(static_cast<int64>(percent) * GetMaxHitpoints() / 100) - GetHitpoints(), 1, 0,
                    false);
}

// Looks only at damage by another player's object, whereas m_OnDamageRepairDelay is pushed on by
// fire and decay too.
bool CPropertyHitpoints::WasRecentlyAttacked() const
{
    const CPropertyDataHitpoints* data = GetData();
    // 64 bits: "never" is the lowest time.
    return data && static_cast<int64>(Now()) - m_LastDamageTakenByAttackerTimestamp < data->GetOnDamageRepairDelay();
}

void CPropertyHitpoints::AddCounter(int32 key, int32 delta) const
{
    if (CPlayer* player = GetPlayer())
        player->AddPlayerCounter(key, delta);
}

// --- Lifecycle ----------------------------------------------------------------------

void CPropertyHitpoints::Create(int32 mode)
{
    // Other modes keep health, fire and timers, so a building that changes hands is neither healed
    // nor put out.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA) {
        const CPropertyDataHitpoints* data = GetData();
        m_HitpointsR = kFullHealth;
        m_OnDamageRepairDelay = 0;
        m_LastAttackerHID = -1;
        m_Burning = false;
        m_BurningStartTime = -1;
        m_SmokingTime = 0;
        m_FireIncubationTime = 0;
        m_LastDamageTakenByAttackerTimestamp = kNever;
        m_LastIngameMessageDamageTimestamp = 0;
        m_LastIngameMessageRegenerationTimestamp = 0;
        m_IngameMessageTotalDamage = 0;
        m_IngameMessageTotalRegeneration = 0;
        // Copied into the object and stored with it by Serialize. ChangeHitpoints tests this copy,
        // not the asset data.
        m_Invulnerable = data && data->GetInvulnerable();
        m_ShowIngameMessage = data && data->GetShowIngameMessage();
        m_IngameMessageDelayDamage = data ? data->GetIngameMessageDelayDamage() : 0;
        m_IngameMessageDelayRegeneration = data ? data->GetIngameMessageDelayRegeneration() : 0;
    }
    // The new owner counts what the old one gave up in Destroy.
    if (mode == PROPERTYCREATE_OWNERCHANGED && GetPlayer())
        CountState(1);
    // Done in every mode, because Destroy unregisters the object on a change of owner as well.
    if (CCombatInfoOverlay* overlay = m_Owner && Engine() ? Engine()->GetCombatInfoOverlay() : nullptr)
        overlay->Register(m_Owner->m_ID);
}

// Books the present state as a whole with the current player: -1 when an owner gives the object
// up, +1 when the next one gets it. A burning, damaged building counts in two counters. The
// conditions must match those in StartFire, EndFire and ChangeHitpoints, or the counters drift.
void CPropertyHitpoints::CountState(int32 delta) const
{
    if (m_Burning && IsBuilding())
        AddCounter(kCounterBurningBuildings, delta);
    if (IsDamaged()) {
        if (IsBuilding())
            AddCounter(kCounterDamagedBuildings, delta);
        else if (IsShip())
            AddCounter(kCounterDamagedShips, delta);
    }
}

// Concerns objects that are already burning: the call for helpers is started again, now for the
// present owner's player, and pending fire events are dropped. The argument false says that no
// feedback unit lit the fire.
void CPropertyHitpoints::Notify(int32 mode)
{
    if ((mode != PROPERTYCREATE_OTHER && mode != PROPERTYCREATE_OWNERCHANGED) || !m_Burning)
        return;
    const CPropertyDataHitpoints* data = GetData();
    if (!data)
        return;
    if (data->GetCallForFeedbackUnits())
        CallFeedbackUnits(false);
    if (data->GetCallFirefighter())
        DropFirefighterEvents();
}

void CPropertyHitpoints::Destroy(int32 reason)
{
    CGameEngine* engine = Engine();
    // At shutdown the counters, effects and overlay are left as they are.
    if (!engine || engine->IsShuttingDown())
        return;
    if (GetPlayer()) {
        // Must run while GetPlayer still gives the player who is losing the object.
        CountState(-1);
        // On a change of owner the object stays in the world and may go on burning, so its effects
        // stay too.
        if (reason != PROPERTYDESTROY_OWNERCHANGED) {
            RemoveFireEffect();
            RemoveSmokeEffect(false);
        }
    }
    if (CCombatInfoOverlay* overlay = m_Owner ? engine->GetCombatInfoOverlay() : nullptr)
        overlay->Unregister(m_Owner->m_ID);
    // Only a loss with a known attacker that still lives leads to a message below.
    const CHandle* attacker = LiveHandle(m_LastAttackerHID);
    if (!attacker || !GetPlayer() || !m_Owner)
        return;
    // A negative id means that there is no bandit player. Text 184 covers a loss of the bandits,
    // 185 a loss caused by them.
    const int32 bandit = engine->GetBanditPlayer();
    if (bandit >= 0 && m_Owner->m_PlayerID == bandit) {
        // The bandits' shown messages of that kind close before the new one.
        if (CThirdMessageList* list = engine->GetThirdMessageList())
            list->CloseMessagesOf(ThirdPartyMessageType::BANDITS_KILLED);
        SendWorldMessage(184, m_Owner->m_PlayerID, attacker->m_PlayerID);
    }
    else if (bandit >= 0 && attacker->m_PlayerID == bandit && PlayerOf(attacker->m_PlayerID))
        SendWorldMessage(185, attacker->m_PlayerID, m_Owner->m_PlayerID);
}

// True while time alone changes the health: fire, smoke, or the decay of neutral buildings. The
// answer hangs on m_Burning and m_SmokingTime, so code that changes either calls RefreshUpdateList
// afterwards.
bool CPropertyHitpoints::NeedsUpdate() const
{
    const CPropertyDataHitpoints* data = GetData();
    if (!m_Owner)
        return false;
    if (data && data->GetInvulnerable())
        return false;
    if (m_SmokingTime > 0 || m_Burning)
        return true;
    return IsBuilding() && m_Owner->m_PlayerID == CHandle::kNeutralPlayer;
}

// --- The change ---------------------------------------------------------------------

void CPropertyHitpoints::ChangeHitpoints(int32 amount, int32 period, int32 attackerHID, bool notify)
{
    // Applies amount / period hitpoints. With period 1 the amount counts whole; with period 600 a
    // single call takes one six-hundredth, so 300 gives half a hitpoint and 600 calls give all
    // 300. The fraction bits of the share keep such small steps from being lost.
    CHandle* owner = GetHandle();
    const CPropertyDataHitpoints* data = GetData();
    // 1. Who may change at all; a period of 0 would divide by zero.
    if (!owner || !GetPlayer() || !data || amount == 0 || period == 0 ||
        owner->m_Status == CHandle::STATUS_REMOVAL_PENDING || m_Invulnerable || m_Falling)
        return;
    // Tested here because the change below is divided by it.
    const int32 maximum = GetMaxHitpoints();
    if (maximum == 0)
        return;
    // 2. The floating-number totals.
    if (m_ShowIngameMessage && notify && FloatingNumbersWanted()) {
        // The totals count thousandths of a hitpoint, so small steps add up until
        // ShowFloatingNumber can show a whole one: 5 with period 1 adds 5000.
        const int64 scaled = period == 1000 ? amount : static_cast<int64>(amount) * 1000 / period;
        int32& total = amount < 1 ? m_IngameMessageTotalDamage : m_IngameMessageTotalRegeneration;
        total = static_cast<int32>(total + scaled);
    }
    // 3. Before the change.
    const bool wasDamaged = IsDamaged();
    // Kept for later: EqualiseWalls needs it to see a piece cross 0, and Fall to decide whether
    // the loss enters the statistics.
    const int32 oldHitpoints = GetHitpoints();
    CHandle* attacker = LiveHandle(attackerHID);
    // 4. Amount / period as 20.12, as a share of the maximum; both divisions truncate.
    const int64 change = ((static_cast<int64>(amount) << 12) / period) * 10000 / maximum;
    // Losing 50 of a maximum of 200 with period 1 is 2500 ten-thousandths, a quarter of the share.
    // The clamp also cuts a share that SetHitpoints left above full.
    m_HitpointsR = std::clamp<int64>(m_HitpointsR + change, 0, kFullHealth);
    // 5. The damaged counters.
    if (IsDamaged() != wasDamaged) {
        // Only crossing between whole and damaged counts; a further hit on a damaged object leaves
        // the counter alone.
        const int32 delta = wasDamaged ? -1 : 1;
        if (IsBuilding())
            AddCounter(kCounterDamagedBuildings, delta);
        else if (IsShip())
            AddCounter(kCounterDamagedShips, delta);
    }
    // 6. The attacker.
    if (attacker && attacker->m_PlayerID != owner->m_PlayerID && amount < 0)
        NoteAttacker(attacker, attackerHID, amount);
    // 7, 8. The walls.
    const int32 newHitpoints = GetHitpoints();
    // newHitpoints is read before this call, because the wall code needs the state on both sides
    // of the change.
    if (data->GetIsWall())
        EqualiseWalls(period, attackerHID, oldHitpoints, newHitpoints);
    // A wall at 0 does not fall: it stays in place and goes through the steps below like a damaged
    // object.
    if (newHitpoints == 0 && !data->GetIsWall()) {
        // 10. The fall.
        Fall(attacker, attackerHID, oldHitpoints);
        // The object has been handed over for removal or to a new owner, so neither look nor fire
        // may be touched now.
        return;
    }
    // 9. Damage, look and fire.
    if (amount < 0) {
        GameEventHooks::OnShipAttacked(Engine(), owner->m_ID, attackerHID);
        // A point in time, not a duration. Fire and decay push it on as well, so a burning object
        // keeps its repair delayed.
        m_OnDamageRepairDelay = Now() + data->GetOnDamageRepairDelay();
    }
    UpdateDamageLook();
    const int32 threshold = GetBurnThreshold();
    // Fire starts at the threshold and ends only above it: with 3000, a share of 3000 burns and
    // 3001 does not. The test also runs after a repair, so an object that is still below the
    // threshold can catch fire then.
    if (!m_Burning && threshold > 0 && GetShare() <= threshold && data->GetFireDamagePerMinute() > 0)
        StartFire(attacker, notify);
    else if (m_Burning && GetShare() > threshold)
        EndFire();
    // Reached after repairs too, in which case attackerHID may be 0.
    if (auto* ship = static_cast<CPropertyShip*>(GetHandle()->GetProperty(PROPERTYTYPE_SHIP))) {
        ship->UpdateSpeed();
        ship->CallGuards(attackerHID);
    }
}

// Runs only for damage by a live object of another player. The steps go from record to news, and
// each early return leaves out what follows, so their order decides what an attack leaves behind.
void CPropertyHitpoints::NoteAttacker(CHandle* attacker, int32 attackerHID, int32 /*amount*/)
{
    CHandle* owner = GetHandle();
    m_LastDamageTakenByAttackerTimestamp = Now();
    // A ship that may attack regardless of treaties leaves no trace beyond the time.
    if (const auto* attackerShip = dynamic_cast<const CPropertyShip*>(attacker->GetProperty(PROPERTYTYPE_SHIP));
        attackerShip && attackerShip->HasShipStateFlag(3))
        return;
    // Destroy reads this to choose the message about the loss.
    m_LastAttackerHID = attackerHID;
    // A computer player's fleet answers an attack on one of its ships.
    if (IsShip())
        if (CAIComputer* computer = AIFleet::ComputerOf(owner->m_PlayerID))
            computer->m_ShipGroupManager.OnShipDamaged(attackerHID);
    const CPlayer* attacking = PlayerOf(attacker->m_PlayerID);
    // GetPlayer needs no test here, because ChangeHitpoints has returned already if there is none.
    if (attacking && attacking->m_NationID == 0)
        GetPlayer()->NoteAttack(attackerHID);
    const bool byShip = attacker->HasProperty(PROPERTYTYPE_SHIP);
    if (byShip) {
        SendWorldMessage(56, attacker->m_PlayerID, owner->m_PlayerID);
    } else if (attacker->m_PlayerID != CHandle::kNeutralPlayer) {
        // An attack from land is also told to the other active players settled on the attacker's
        // island; the owner then gets a text of his own after the loop. Attackers without an
        // island skip the loop.
        if (CIsland* island = attacker->GetIslandID() > 0 ? attacker->GetGameIsland() : nullptr)
            for (int32 player = 0; player < 8; ++player) {
                const CPlayer* other = PlayerOf(player);
                if (player != attacker->m_PlayerID && other && other->m_IsPlayerActive && island->IsSettledBy(player))
                    SendWorldMessage(13, attacker->m_PlayerID, player);
            }
        SendWorldMessage(12, attacker->m_PlayerID, owner->m_PlayerID);
    }
    // What follows is news for the local player only. A disaster does not announce its hits here.
    if (owner->m_PlayerID != LocalPlayer() || attacker->HasProperty(PROPERTYTYPE_DISASTER))
        return;
    if (IsShip()) {
        // An attacker the ship fights itself is no news.
        if (const auto* combat = dynamic_cast<const CPropertyShipCombat*>(owner->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
            combat && combat->m_TargetHID == attackerHID)
            return;
        const int32 text = attacking && attacking->m_NationID == kPirateNation ? 301500 : 304000;
        CGameMessage message = ObjectMessage(text, owner);
        message.m_GUID = owner->m_GUID;
        message.m_customString = owner->GetHandleName();
        QueueGameMessage(message);
    } else if (IsBuilding() || owner->HasProperty(PROPERTYTYPE_WALL)) {
        // An attacker the owner fights itself is no news.
        const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(owner->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        // Both the present and the scheduled target count, so a tower about to answer its attacker
        // stays quiet as well.
        if (military && attacker && (military->m_Target == attacker->m_ID || military->m_ScheduledTarget == attacker->m_ID))
            return;
        CGameMessage message = ObjectMessage(304004, owner);
        message.m_GUID = owner->m_GUID;
        message.m_playerID = owner->m_PlayerID;
        message.m_islandID = owner->GetIslandID();
        QueueGameMessage(message);
    }
}

// Keeps a piece from standing more than a quarter of full health above a damaged neighbour. If
// this piece drops to 5000 beside one at 10000, the excess is 10000 - 2500 - 5000 = 2500 and the
// neighbour falls to 7500. Its own ChangeHitpoints call comes back here for the next piece, which
// at 10000 is just within the margin, so the spread stops.
void CPropertyHitpoints::EqualiseWalls(int32 period, int32 attackerHID, int32 oldHitpoints, int32 newHitpoints)
{
    CWallNetwork* walls = Walls();
    if (!walls)
        return;
    // Dropping the 12 fraction bits gives the tile that the wall network is asked for.
    const int32 x = static_cast<int32>(m_Owner->m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(m_Owner->m_Position.m_z >> 12);
    static constexpr int32 kSides[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& side : kSides) {
        CHandle* neighbour = LiveHandle(walls->QueryTopologyTile(x + side[0], z + side[1]));
        CPropertyHitpoints* other = HitpointsOf(neighbour);
        if (!other || other == this || other->m_HitpointsR - kWallMargin <= m_HitpointsR)
            continue;
        const int64 excess = (other->m_HitpointsR - kWallMargin - m_HitpointsR) >> 12;
        // Multiplied by the period because ChangeHitpoints divides by it again: with a maximum of
        // 400 and an excess of 2500, exactly 100 hitpoints are lost.
        const int64 loss = static_cast<int64>(other->GetMaxHitpoints()) * excess / 10000 * period;
        other->ChangeHitpoints(static_cast<int32>(-loss), period, attackerHID, true);
    }
    CGOPManager* manager = CGOPManager::GetInstance();
    // Covers this piece and the eight tiles around it, and comes after the loop above so that the
    // pieces show the health they ended up with.
    for (int32 dz = -1; dz <= 1; ++dz)
        for (int32 dx = -1; dx <= 1; ++dx) {
            const int32 hid = walls->QueryTopologyTile(x + dx, z + dz);
            CBaseObject* segment = hid != 0 && manager ? manager->FindObject(hid) : nullptr;
            if (auto* wall = segment ? static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL)) : nullptr) {
                // The piece shows its shape again and the new damage around it.
                wall->UpdatePiece();
                wall->UpdateNeighbourDamage();
            }
        }
    // Only a piece that reaches 0 or rises from it alters the course of the wall; other damage
    // changes just its look.
    if (m_Owner->HasProperty(PROPERTYTYPE_WALL) && (newHitpoints == 0) != (oldHitpoints == 0)) {
        walls->MarkTilesDirty(x, z);
        if (CGOPManager* manager = CGOPManager::GetInstance())
            manager->NotifyWallsChanged(m_Owner->GetIslandID());
    }
}

void CPropertyHitpoints::UpdateDamageLook() const
{
    const CPropertyDataHitpoints* data = GetData();
    auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH));
    const int64 threshold = GetBurnThreshold();
    // An object that cannot burn has no threshold to scale by, so its look is left alone.
    if (!mesh || GetMaxHitpoints() <= 0 || threshold <= 0)
        return;
    const int64 share = GetShare();
    const int64 start = data->GetStartFireValue();
    // From 0 at full health to the start value at the threshold, then on to 255 at 0.
    const int64 look = share > threshold ? (10000 - share) * start / (10000 - threshold)
                                         : 255 - (255 - start) * share / threshold;
    // With threshold 5000 and start value 100, a share of 7500 gives 2500 * 100 / 5000 = 50, and
    // 2500 gives 255 - 77 = 178. At the threshold the two branches meet at 100. A share above full
    // would turn negative, hence the clamp.
    mesh->SetDamage(static_cast<uint8>(std::clamp<int64>(look, 0, 255)));
}

// Does what belongs to a new fire only: counter, start time and fire report. The flag and the
// effect are set in StartBurning, which loading uses as well.
void CPropertyHitpoints::StartFire(CHandle* attacker, bool notify)
{
    const CPropertyDataHitpoints* data = GetData();
    // A fire lit by another player's attack neither calls helpers nor drops the pending fire
    // events.
    const bool ownOrNone = !attacker || attacker->m_PlayerID == m_Owner->m_PlayerID;
    if (data->GetCallForFeedbackUnits() && ownOrNone)
        CallFeedbackUnits(attacker && attacker->HasProperty(PROPERTYTYPE_FEEDBACKUNIT));
    if (data->GetCallFirefighter() && ownOrNone)
        DropFirefighterEvents();
    // Smoke gives way to fire, since Update applies only one of the two and fire comes first.
    if (m_SmokingTime > 0)
        StopSmoking();
    StartBurning(notify);
    if (IsBuilding())
        AddCounter(kCounterBurningBuildings, 1);
    if (m_Owner->HasProperty(PROPERTYTYPE_RESIDENCEBUILDING) && g_Balancing) {
        const int32 duration = g_Balancing->GetFireSettings()->m_DamageDuration;
        // The report carries this same time, and EndFire sets the field back to 0, so a report
        // from an earlier fire can be told from one about the present fire.
        m_FireIncubationTime = Now() + duration;
        CGameEngine* engine = Engine();
        if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
            const int32 message[] = {CWorldManager::kObjectEventType, 3, m_Owner->m_ID, CHandle::TIMEDEVENT_REPORT_FIRE,
                                     m_FireIncubationTime};
            events->AddTimeEventIn(duration, message);
        }
    }
    // Update measures from here how far the fire damage has grown.
    m_BurningStartTime = Now();
    m_Owner->RefreshUpdateList();
}

// Undoes StartFire, so it may run only while the object burns; otherwise the counter would drop
// once too often.
void CPropertyHitpoints::EndFire()
{
    if (IsBuilding())
        AddCounter(kCounterBurningBuildings, -1);
    // Cleared before RefreshUpdateList, which would otherwise still find an object that needs
    // updates.
    m_Burning = false;
    m_BurningStartTime = -1;
    m_FireIncubationTime = 0;
    m_Owner->RefreshUpdateList();
    RemoveFireEffect();
}

void CPropertyHitpoints::TakeOver(CHandle* taker)
{
    CHandle* owner = GetHandle();
    const int32 percent = g_Balancing ? g_Balancing->GetMilitary()->m_CastleTakeoverHitpointPercentage : 0;
    // Written directly, because the object stands at 0 and m_Falling makes ChangeHitpoints ignore
    // it. A setting of 30 gives a share of 3000.
    m_HitpointsR = (static_cast<int64>(percent) * kFullShare / 100) << 12;
    const int32 local = LocalPlayer();
    const CFixedVector3& at = owner->m_Position;
    const int32 island = owner->GetIslandID();
    // Loser and winner get different texts; if the local player is neither, no message appears.
    if (owner->m_PlayerID == local) {
        CGameMessage message = ObjectMessage(304010, owner);
        message.m_playerID = owner->m_PlayerID;
        message.m_playerID2 = taker->m_PlayerID;
        message.m_islandID = island;
        message.m_GUID = owner->m_GUID;
        QueueGameMessage(message);
        FloatingMessage(145027, at);
    } else if (taker->m_PlayerID == local) {
        CGameMessage message = ObjectMessage(304011, owner);
        message.m_GUID = owner->m_GUID;
        QueueGameMessage(message);
        FloatingMessage(145025, at);
    }
    if (CPlayer* loser = GetPlayer()) {
        // Statistics come in pairs: one entry under the object's GUID and one sum under 0.
        loser->AddStatistic(39, owner->m_GUID, 1);
        loser->AddStatistic(40, 0, 1);
    }
    if (CPlayer* winner = PlayerOf(taker->m_PlayerID)) {
        winner->AddStatistic(31, owner->m_GUID, 1);
        winner->AddStatistic(32, 0, 1);
    }
    // Comes last, because the messages and statistics above still need the old owner.
    owner->RequestOwnerChange(taker->m_PlayerID, 1, -1);
}

void CPropertyHitpoints::Fall(CHandle* attacker, int32 attackerHID, int32 oldHitpoints)
{
    CHandle* owner = GetHandle();
    // While this is set, ChangeHitpoints ignores the object, so two collapsing objects side by
    // side cannot bring each other down in an endless loop. Both ways out of this method clear it
    // again.
    m_Falling = true;
    // 1. A fortress under attack changes hands to its first attacker's
    // player instead of falling.
    const auto* fortress = dynamic_cast<const CPropertyMilitaryObject*>(owner->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    // Only the first attacker in the list can take the fortress. If that one no longer lives, the
    // fortress falls like other objects, even with more attackers behind it.
    if (fortress && fortress->m_CombatType == CPropertyMilitaryObject::COMBAT_FORTRESS && !fortress->m_Attackers.empty())
        if (CHandle* taker = LiveHandle(fortress->m_Attackers.front())) {
            TakeOver(taker);
            m_Falling = false;
            return;
        }
    // 2. The objects on the four tiles around a collapsing GUID fall too.
    if ((owner->m_GUID == kCollapsingGUID1 || owner->m_GUID == kCollapsingGUID2) && attackerHID != 0)
        if (CGOPManager* manager = CGOPManager::GetInstance()) {
            // Reached only with an attacker id. Fire and smoke pass 0, so an object that burns
            // down leaves its neighbours standing.
            const int32 x = static_cast<int32>(owner->m_Position.m_x >> 12);
            const int32 z = static_cast<int32>(owner->m_Position.m_z >> 12);
            static constexpr int32 kTiles[4][2] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}};
            for (const auto& tile : kTiles) {
                const int32 hid = manager->GetGroundOccupant(POINT {x + tile[0], z + tile[1]});
                // A tile may hold the falling object itself; m_Falling then makes the call do
                // nothing.
                if (CPropertyHitpoints* other = HitpointsOf(LiveHandle(hid)))
                    other->ChangeHitpoints(kCollapseDamage, 1000, attackerHID, true);
            }
        }
    // 3. Messages.
    const int32 local = LocalPlayer();
    const bool byDisaster = attacker && attacker->HasProperty(PROPERTYTYPE_DISASTER);
    const bool military = owner->HasProperty(PROPERTYTYPE_MILITARYOBJECT);
    const bool army = owner->HasProperty(PROPERTYTYPE_ARMY);
    const CFixedVector3& at = owner->m_Position;
    const int32 island = owner->GetIslandID();
    // The owner's side is tested first and hears of ships, military objects and warehouses. The
    // attacker's side hears only of military objects.
    if (owner->m_PlayerID == local) {
        if (IsShip()) {
            const auto* ship = static_cast<const CPropertyShip*>(owner->GetProperty(PROPERTYTYPE_SHIP));
            // A route id of -1 means that the ship sails no trade route. Together with the cause
            // this picks one of four texts.
            const bool onRoute = ship && ship->m_tradeRouteID != -1;
            CGameMessage message =
                ObjectMessage(byDisaster ? (onRoute ? 301027 : 301016) : (onRoute ? 304001 : 304020), owner);
            message.m_GUID = owner->m_GUID;
            message.m_customString = owner->GetHandleName();
            message.m_traderouteID = onRoute ? ship->m_tradeRouteID : -1;
            QueueGameMessage(message);
        } else if (military) {
            CGameMessage message = ObjectMessage(byDisaster ? 301017 : 304005, owner);
            message.m_GUID = owner->m_GUID;
            message.m_islandID = island;
            message.m_playerID = owner->m_PlayerID;
            QueueGameMessage(message);
            if (!byDisaster)
                FloatingMessage(army ? 145033 : 145032, at);
        } else if (owner->IsWarehouse() && attacker) {
            // A warehouse lost to something other than a ship or a military object gets no
            // message, which -1 stands for.
            const int32 text = attacker->HasProperty(PROPERTYTYPE_SHIP)             ? 304003
                               : attacker->HasProperty(PROPERTYTYPE_MILITARYOBJECT) ? 304012
                                                                                     : -1;
            if (text != -1) {
                CGameMessage message = ObjectMessage(text, owner);
                message.m_playerID2 = attacker->m_PlayerID;
                message.m_playerID = owner->m_PlayerID;
                message.m_islandID = island;
                QueueGameMessage(message);
            }
        }
    } else if (attacker && attacker->m_PlayerID == local && military) {
        CGameMessage message = ObjectMessage(304006, owner);
        // The message leads to the attacker, since the fallen object is about to go; the position
        // stays that of the fall.
        message.m_HID = attacker->m_ID;
        message.m_playerID = attacker->m_PlayerID;
        message.m_islandID = island;
        QueueGameMessage(message);
        FloatingMessage(army ? 145031 : 145030, at);
    }
    // 4. Statistics.
    if (oldHitpoints != 0) {
        // Statistics are skipped for an object that stood at 0 before this hit, so one loss is not
        // booked twice.
        if (owner->m_PlayerID == local && GetPlayer()) {
            // The first match wins. Each kind has its sum in the next number: 33 and 34 for ships,
            // 35 and 36 for armies, 37 and 38 for buildings.
            const int32 kind = IsShip() ? 33 : army ? 35 : IsBuilding() ? 37 : -1;
            if (kind != -1) {
                GetPlayer()->AddStatistic(kind, owner->m_GUID, 1);
                GetPlayer()->AddStatistic(kind + 1, 0, 1);
            }
        }
        CPlayer* winner = attackerHID != 0 && attacker ? PlayerOf(attacker->m_PlayerID) : nullptr;
        // Victories are booked only for human and computer players, so other kinds of player
        // collect none.
        if (winner && (winner->m_Type == PLAYERTYPE_HUMAN || winner->m_Type == PLAYERTYPE_COMPUTER)) {
            if (IsShip()) {
                const CPlayer* loser = GetPlayer();
                int32 guid = loser && loser->m_NationID == kPirateNation ? kPirateShipGUID : owner->m_GUID;
                if ((guid == kFlagshipGUID1 || guid == kFlagshipGUID2) && g_Balancing)
                    guid = g_Balancing->GetSpecialGUIDs()->m_FlagshipGUID;
                winner->AddStatistic(24, guid, 1);
                winner->AddStatistic(25, 0, 1);
            } else if (army) {
                winner->AddStatistic(26, owner->m_GUID, 1);
                winner->AddStatistic(27, 0, 1);
                if (g_Balancing) {
                    // An army whose GUID is in this list counts once more under 28, on top of the
                    // general army entries.
                    const auto& camps = g_Balancing->GetBeggars()->m_BanditCampGuid;
                    if (std::find(std::begin(camps), std::end(camps), owner->m_GUID) != std::end(camps))
                        winner->AddStatistic(28, 0, 1);
                }
            } else if (IsBuilding()) {
                winner->AddStatistic(29, owner->m_GUID, 1);
                winner->AddStatistic(30, 0, 1);
            }
        }
    }
    // 5. The report and the removal (queued for the next tick).
    ReportDestruction(owner->m_ID, attackerHID);
    GameEventHooks::OnObjectDestroyedBy(Engine(), owner->m_ID, attackerHID);
    owner->PlayDestroyEffects(false);
    m_Falling = false;
}

// --- Fire and smoke -----------------------------------------------------------------

int32 CPropertyHitpoints::GetBurnThresholdHitpoints() const
{
    // The threshold in hitpoints: 5000 with a maximum of 250 gives 125. The -1 for objects that do
    // not catch fire is passed through unscaled.
    const int32 threshold = GetBurnThreshold();
    return threshold < 0 ? -1 : static_cast<int32>(static_cast<int64>(GetMaxHitpoints()) * threshold / 10000);
}

void CPropertyHitpoints::Ignite(int32 attackerHID, bool notify)
{
    const int32 threshold = GetBurnThresholdHitpoints();
    if (threshold < 0)
        return;
    const int32 hitpoints = GetHitpoints();
    // Aims one hitpoint below the threshold: with 200 left and a threshold of 125 the change is
    // 125 - 200 - 1 = -76, which leaves 124. An object already below it loses just one.
    // ChangeHitpoints then starts the fire itself.
    ChangeHitpoints(std::min(threshold, hitpoints) - hitpoints - 1, 1, attackerHID, notify);
}

void CPropertyHitpoints::Extinguish()
{
    const int32 hitpoints = GetHitpoints();
    // The reverse of Ignite: 100 hitpoints with a threshold of 125 gain 26 and end at 126, just
    // above it, so ChangeHitpoints puts the fire out. An object above the threshold gains one.
    ChangeHitpoints(std::max(GetBurnThresholdHitpoints(), hitpoints) - hitpoints + 1, 1, 0, false);
}

// Also called for a fire that was loaded, so it leaves the counter and the start time alone.
void CPropertyHitpoints::StartBurning(bool notify)
{
    m_Burning = true;
    const CPropertyDataHitpoints* data = GetData();
    CALObjectPoolManager* layer = Layer();
    // The id test keeps a second call from adding another effect, whose predecessor could then no
    // longer be removed.
    if (data && layer && !data->GetFireEffect().IsEmpty() && m_FireEffectID == -1) {
        const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
        const D3DXQUATERNION rotation = m_Owner->GetOrientation();
        m_FireEffectID = layer->AddStaticObject(data->GetFireEffect(), &position.x, &rotation.x, 1.0f, 0);
    }
    // Only a building of the local player makes news; other fires just show the effect.
    if (!notify || m_Owner->m_PlayerID != LocalPlayer() || !IsBuilding())
        return;
    // A fire station that the building reaches by street sees the fire itself.
    auto* building = dynamic_cast<CPropertyBuilding*>(m_Owner->GetProperty(PROPERTYTYPE_BUILDING));
    if (building && g_Balancing && building->IsServedBy(g_Balancing->GetSpecialGUIDs()->m_FireStationGUID))
        return;
    CGameMessage message = ObjectMessage(301000, m_Owner);
    message.m_islandID = m_Owner->GetIslandID();
    message.m_playerID = m_Owner->m_PlayerID;
    QueueGameMessage(message);
}

void CPropertyHitpoints::StartSmoking(int32 ms)
{
    const CPropertyDataHitpoints* data = GetData();
    CALObjectPoolManager* layer = Layer();
    // Several calls share one effect, while the time below adds up.
    if (m_SmokeEffectID == -1 && data && layer && !data->GetSmokeEffect().IsEmpty()) {
        const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
        const D3DXQUATERNION rotation = m_Owner->GetOrientation();
        m_SmokeEffectID = layer->AddStaticObject(data->GetSmokeEffect(), &position.x, &rotation.x, 1.0f, 0);
        layer->SetObjectConditions(m_SmokeEffectID, 4);
    }
    // This sum only grows until StopSmoking or Create sets it to 0. It tells NeedsUpdate, Update
    // and Serialize that the object smokes; the end comes with the timed event.
    m_SmokingTime += ms;
    // A loaded smoke (0 ms) already has its event in the loaded event manager.
    CGameEngine* engine = Engine();
    if (CEventManager* events = engine && ms > 0 ? engine->GetEventManager() : nullptr) {
        const int32 message[] = {CWorldManager::kObjectEventType, 2, m_Owner->m_ID, CHandle::TIMEDEVENT_EXTINGUISH};
        events->AddTimeEventIn(ms, message);
    }
    m_Owner->RefreshUpdateList();
}

void CPropertyHitpoints::StopSmoking()
{
    RemoveSmokeEffect(true);
    // Set to 0 before RefreshUpdateList, because NeedsUpdate reads it.
    m_SmokingTime = 0;
    m_Owner->RefreshUpdateList();
}

// Turns damage into smoking time, so Update takes it off bit by bit. At 100 per minute a damage of
// 50 gives 50 * 60000 / 100 = 30000 ms. A burning object ignores it.
void CPropertyHitpoints::AddSmoke(int32 damage)
{
    if (m_Burning || !g_Balancing)
        return;
    const int32 perMinute = g_Balancing->GetFireSettings()->m_SmokingDamagePerMinute;
    if (perMinute <= 0)
        return;
    const int64 ms = static_cast<int64>(damage) * 60000 / perMinute;
    // Worked out in 64 bits and capped, because StartSmoking takes 32; a damage of 0 or less
    // starts nothing.
    if (ms > 0)
        StartSmoking(static_cast<int32>(std::min<int64>(ms, 0x7FFFFFFF)));
}

void CPropertyHitpoints::RemoveFireEffect()
{
    if (m_FireEffectID == -1)
        return;
    if (CALObjectPoolManager* layer = Layer())
        layer->RemoveStaticObject(m_FireEffectID);
    // Given up even without a layer, so a later fire can add its effect again.
    m_FireEffectID = -1;
}

// With later set, the effect stays for another 6000 in its changed condition. The id is forgotten
// at once either way, so new smoke gets an effect of its own.
void CPropertyHitpoints::RemoveSmokeEffect(bool later)
{
    // The layer's first id is 0: every id but -1 is an effect.
    if (m_SmokeEffectID == -1)
        return;
    if (CALObjectPoolManager* layer = Layer()) {
        if (later) {
            layer->RemoveStaticObjectLater(m_SmokeEffectID, 6000);
            layer->SetObjectConditions(m_SmokeEffectID, 0);
        } else {
            layer->RemoveStaticObject(m_SmokeEffectID);
        }
    }
    m_SmokeEffectID = -1;
}

void CPropertyHitpoints::DropFirefighterEvents() const
{
    CGameEngine* engine = Engine();
    CEventManager* events = engine ? engine->GetEventManager() : nullptr;
    if (!events || !m_Owner)
        return;
    CGenericEventTarget filter;
    filter.m_EventType = GENERICEVENT_FIRESTARTED;
    // The filter names the island and the player but not the building, so it is not limited to
    // this object's own fire.
    filter.m_IslandID = m_Owner->GetIslandID();
    filter.m_PlayerID = m_Owner->m_PlayerID;
    events->RemoveEvents(filter, 0);
}

void CPropertyHitpoints::CallFeedbackUnits(bool ownUnit)
{
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (!ai || !m_Owner)
        return;
    char call[64];
    // The last argument is 1 when a feedback unit lit the fire, which StartFire works out from the
    // attacker.
    std::snprintf(call, sizeof(call), "Event_Fire(%d, %d, %d)", m_Owner->m_ID, 16, ownUnit ? 1 : 0);
    ai->StartKIModuleFromString(m_Owner->m_PlayerID, call, m_Owner->m_ID);
}

// --- Ticks and frames ---------------------------------------------------------------

void CPropertyHitpoints::Update()
{
    const CPropertyDataHitpoints* data = GetData();
    if (!m_Owner || !data)
        return;
    if (IsBuilding() && m_Owner->m_PlayerID == CHandle::kNeutralPlayer && g_Balancing) {
        const CPropertyDataContainer* asset = GetOwnerPropertyData();
        const int32 type = asset->GetBuilding() ? asset->GetBuilding()->GetBuildingType() : 0;
        const int32 decay = g_Balancing->GetNeutralBuildingsDamagePerMinute(type);
        // The rate is per minute and 600 the period, so 600 updates take it in full. The building
        // is named as its own attacker; since the owner is the same, NoteAttacker is not called.
        if (decay != 0)
            ChangeHitpoints(-decay, 600, m_Owner->m_ID, true);
    }
    if (m_Burning) {
        int64 damage = data->GetFireDamagePerMinute();
        // A fire without damage ends the update here.
        if (damage < 1)
            return;
        const int32 interval = data->GetFireDamageIncreaseInterval();
        const int64 burnt = static_cast<int64>(Now()) - m_BurningStartTime;
        // Grows by whole intervals and from the base value, without compounding: a damage of 100
        // with 10 percent per 60000 stands at 120 after 150000, as two intervals have passed.
        if (interval > 0 && m_BurningStartTime >= 0 && burnt > 0)
            damage += data->GetFireDamageIncreasePercentage() * (burnt / interval) * damage / 100;
        // Capped to 32 bits before it is negated. Attacker 0 marks damage that no object caused.
        ChangeHitpoints(static_cast<int32>(-std::min<int64>(damage, 0x7FFFFFFF)), 600, 0, true);
    } else if (m_SmokingTime > 0 && g_Balancing) {
        ChangeHitpoints(-g_Balancing->GetFireSettings()->m_SmokingDamagePerMinute, 600, 0, true);
    }
}

void CPropertyHitpoints::RefreshVisuals()
{
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    if (m_Burning && g_Balancing) {
        CGOPManager* manager = CGOPManager::GetInstance();
        if (manager)
            manager->RequestMusic(CGOPManager::MUSIC_FIRE, 1, g_Balancing->GetMusicLists()->m_EventMusicChangeTime);
        const int32 threshold = GetBurnThreshold();
        // The lower the value, the bigger the fire sounds. With threshold 5000, a share of 4000
        // gives 80 and the small sound, 2500 gives 50 and the medium one, 1000 gives 20 and the
        // big one. A threshold of 10000 would divide by zero, so it gives 0.
        const int32 p = threshold < 10000 ? GetShare() * 100 / (10000 - threshold) : 0;
        const SBalancingGlobalSounds* sounds = g_Balancing->GetGlobalSounds();
        const int32 sound = p <= 32 ? sounds->m_SoundFireBig : p > 65 ? sounds->m_SoundFireSmall : sounds->m_SoundFireMedium;
        if (manager) {
            const D3DXVECTOR3 position = owner->GetRenderPosition();
            manager->RequestAmbientSound(owner->m_ID, kFireSoundChannel, sound, &position.x);
        }
    }
    if (!m_ShowIngameMessage || !FloatingNumbersWanted())
        return;
    ShowFloatingNumber(m_IngameMessageTotalRegeneration, m_LastIngameMessageRegenerationTimestamp,
                       m_IngameMessageDelayRegeneration, false);
    ShowFloatingNumber(m_IngameMessageTotalDamage, m_LastIngameMessageDamageTimestamp, m_IngameMessageDelayDamage,
                       true);
}

// Works on references, so one body serves both totals with their own timestamps. At least a whole
// hitpoint is needed: -2500 shows as -2. With a delay of 1000 the number appears after a wait of
// 1000 to 1999 and is dropped from 2000 on.
void CPropertyHitpoints::ShowFloatingNumber(int32& total, int32& timestamp, int32 delay, bool damage)
{
    const int32 now = Now();
    const int64 waited = static_cast<int64>(now) - timestamp;
    if (waited < delay)
        return;
    // A total that waited twice the delay is stale and dropped.
    const bool show = damage ? total < -999 : total >= 1000;
    CGameEngine* engine = Engine();
    CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr;
    if (show && waited < 2 * static_cast<int64>(delay) && frame) {
        char text[64];
        std::snprintf(text, sizeof(text), damage ? "[COLOR 0xffff0000]%i[DEFAULTCOLOR]" : "[COLOR 0xff00ff00]+%i[DEFAULTCOLOR]",
                      total / 1000);
        frame->AddTextMessage(CZQStringW(text), m_Owner->m_Position, m_Owner->m_ID);
    }
    // Cleared whether or not a number was shown, so what is left below a whole hitpoint does not
    // carry over.
    total = 0;
    timestamp = now;
}

// --- Stored form and script ---------------------------------------------------------

void CPropertyHitpoints::GetDebugText(std::string& text) const
{
    char line[64];
    std::snprintf(line, sizeof(line), "Hitpoints: %d / %d\n", GetHitpoints(), GetMaxHitpoints());
    text = line;
}

bool CPropertyHitpoints::Serialize(CInOut& ar, bool /*savegame*/)
{
    const CPropertyDataHitpoints* data = GetData();
    if (ar.IsReading()) {
        // The form of older savegames, read only.
        int32 old = 10000;
        if (ar.HasElement("m_Hitpoints"))
            ar.SerializeInt("m_Hitpoints", old);
        // Serves as the starting value for the read below. The older form held whole
        // ten-thousandths, hence the shift; without either element the object starts at full
        // health.
        m_HitpointsR = static_cast<int64>(std::clamp(old, 0, 10000)) << 12;
    }
    ar.SerializeInt64("m_HitpointsR", m_HitpointsR, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_OnDamageRepairDelay", m_OnDamageRepairDelay, 0);
    ar.SerializeIntDefault("m_LastAttackerHID", m_LastAttackerHID, -1);
    ar.SerializeByteDefault("m_Burning", m_Burning, false);
    ar.SerializeIntDefault("m_BurningStartTime", m_BurningStartTime, -1);
    ar.SerializeIntDefault("m_SmokingTime", m_SmokingTime, 0);
    ar.SerializeByteDefault("m_Invulnerable", m_Invulnerable, false);
    ar.SerializeIntDefault("m_FireIncubationTime", m_FireIncubationTime, 0);
    ar.SerializeByteDefault("m_ShowIngameMessage", m_ShowIngameMessage, true);
    ar.SerializeIntDefault("m_IngameMessageDelayDamage", m_IngameMessageDelayDamage,
                           data ? data->GetIngameMessageDelayDamage() : 0);
    ar.SerializeIntDefault("m_IngameMessageDelayRegeneration", m_IngameMessageDelayRegeneration,
                           data ? data->GetIngameMessageDelayRegeneration() : 0);
    ar.SerializeIntDefault("m_LastDamageTakenByAttackerTimestamp", m_LastDamageTakenByAttackerTimestamp, kNever);
    ar.SerializeIntDefault("m_LastIngameMessageDamageTimestamp", m_LastIngameMessageDamageTimestamp, 0);
    ar.SerializeIntDefault("m_LastIngameMessageRegenerationTimestamp", m_LastIngameMessageRegenerationTimestamp, 0);
    ar.SerializeIntDefault("m_IngameMessageTotalDamage", m_IngameMessageTotalDamage, 0);
    ar.SerializeIntDefault("m_IngameMessageTotalRegeneration", m_IngameMessageTotalRegeneration, 0);
    if (ar.IsReading()) {
        // A share above full is kept: a camp holds the hitpoints of the
        // troop that pitched it (SetHitpoints does not cap), and the troop
        // takes them back. The bound is the largest share SetHitpoints stores.
        constexpr int64 kLargestSetShare = (static_cast<int64>(INT32_MAX) * kFullShare) << 12;
        m_HitpointsR = std::clamp<int64>(m_HitpointsR, 0, kLargestSetShare);
        if (m_Owner) {
            // The effect ids are not stored, so the effects are made anew. Passing 0 adds no
            // smoking time and no second event, and neither call touches the counters.
            if (m_SmokingTime > 0)
                StartSmoking(0);
            if (m_Burning)
                StartBurning(true);
        }
    }
    return true;
}

bool CPropertyHitpoints::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack,
                                      int32 /*argumentCount*/, int32* result)
{
    // Queries write *result. The call that changes health leaves it alone, and an id from another
    // group returns false with the stack untouched.
    switch (functionId) {
    case kFunctionIsRepairDelayed:
        *result = Now() < m_OnDamageRepairDelay ? 1 : 0;
        return true;
    case kFunctionGetHitpoints:
        *result = GetHitpoints();
        return true;
    case kFunctionIsDamaged:
        *result = IsDamaged() ? 1 : 0;
        return true;
    case kFunctionGetMaxHitpoints:
        *result = GetMaxHitpoints();
        return true;
    case kFunctionChangeHitpoints: {
        // Popped from the top: the last argument first.
        const int32 attacker = PopScriptValue(stack);
        const int32 period = PopScriptValue(stack);
        const int32 amount = PopScriptValue(stack);
        // Passes true, so a change made by a script shows floating numbers and reports a fire like
        // one from combat.
        ChangeHitpoints(amount, period, attacker, true);
        return true;
    }
    default:
        return false;
    }
}
