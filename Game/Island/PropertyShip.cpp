/*
 * Runs a ship from its owner object: what lies in reach, how fast it may sail, which state it
 * reports and which trade route it follows. Update drives it and first rebuilds the near-island
 * list, which the partner scan and both site checks then read, so that order matters. Their
 * results stay in members that the queries answer from without a new search. Route membership is
 * held twice, as an id here and as a HID in the player's route, and SetTradeRoute and Destroy keep
 * the two in step. GUI orders post command records, while script calls act on the ship directly.
 */
#include "Game/Island/PropertyShip.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/ActivationManager.h"
#include "Game/Cataclysm.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEventHooks.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "sound/SoundManager.h"

#include <algorithm>

namespace
{

// One tile in world units and also the value 1.0 of the fixed-point factors below: the product of
// two factors is shifted right by 12 to return to this scale, so 2048 stands for one half.
constexpr int64 kTile = 4096;
constexpr int32 kSoundChannel = 30;
constexpr int32 kBoardingMusicWeight = 2;

CGameEngine* Engine() { return g_GameEngine; }

CWorldManager* World()
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetWorldManager() : nullptr;
}

const SBalancingShipValues* ShipValues() { return g_pBalancing ? g_pBalancing->GetShipValues() : nullptr; }

// Drops the height, so that ranges to harbours, sites and other ships are measured flat.
CFixedVector2 Ground(const CFixedVector3& position) { return CFixedVector2(position.m_x, position.m_z); }

// Null for an object without ship combat as well as for a null object; callers use that to tell
// whether the combat rules apply.
CPropertyShipCombat* CombatOf(const CBaseObject* object)
{
    return object ? static_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

void PlayShipSound(int32 sound, const CBaseObject* owner)
{
    CSoundManager* manager = CSoundManager::GetInstance();
    if (!manager || sound == 0 || !owner)
        return;
    const D3DXVECTOR3 at = owner->GetRenderPosition();
    const float position[3] = {at.x, at.y, at.z};
    manager->PlaySound3D(kSoundChannel, sound, -1, position);
}

// A record is the command, the number of arguments that follow, then the arguments, such as
// {command, 2, hid, 1}. Without an engine or a control link the order is dropped silently.
void PostCommand(std::vector<int32> record)
{
    CGameEngine* engine = Engine();
    if (IMainControlLink* link = engine ? engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}

} // namespace

// --- Access -----------------------------------------------------------------------------

CHandle* CPropertyShip::GetHandle() const
{
    CBaseObject* owner = GetOwner();
    // The test has to come before the cast: an engine object is not a CHandle, and the static_cast
    // would not notice.
    return owner && !owner->IsEngineObject() ? static_cast<CHandle*>(owner) : nullptr;
}

CPropertyWalking* CPropertyShip::GetWalking() const
{
    return m_Owner ? dynamic_cast<CPropertyWalking*>(m_Owner->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

bool CPropertyShip::IsOwnerHeld() const
{
    const CHandle* owner = GetHandle();
    return owner && owner->IsHeld();
}

bool CPropertyShip::IsMoving() const
{
    const CPropertyWalking* walking = GetWalking();
    return walking && walking->IsMoving();
}

bool CPropertyShip::IsLocalShip() const
{
    const CGameEngine* engine = Engine();
    return engine && m_Owner && m_Owner->m_PlayerID == engine->m_CurPlayerID;
}

int32 CPropertyShip::Now() const
{
    const CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

int32 CPropertyShip::RandomDelay() const
{
    CGameEngine* engine = Engine();
    const int32 r = engine ? static_cast<int32>(engine->NextRandom()) : 0;
    // Integer division gives whole seconds: 20000 * 5 / 32767 is 3, so the delay is 3000. For
    // draws from 0 to 32767 the result runs from 0 to 5000, and 5000 comes up for 32767 alone.
    return (r * 5 / 32767) * 1000;
}

// Notify adds this value to the fleet strength and Destroy takes it off again, so it must give the
// same number both times for the player's sum to come out even.
int32 CPropertyShip::GetSeaStrength() const
{
    if (!m_Owner || !m_Owner->HasProperty(PROPERTYTYPE_SHIPCOMBAT))
        return 0;
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataAIInfos* infos = asset ? asset->GetAIInfos() : nullptr;
    return infos ? infos->GetSeaStrength() : 0;
}

// The sign is 1 when a ship joins a player and -1 when it leaves. Both calls use the player id
// that the owner object carries at that moment.
void CPropertyShip::CountShipClaim(int64 sign)
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    CWorldManager* world = World();
    if (data && world && m_Owner)
        world->AddShipClaimUsed(m_Owner->m_PlayerID, sign * data->GetShipClaimNeeded());
}

// --- Lifecycle ------------------------------------------------------------------------------

void CPropertyShip::Reset(bool drawDelay)
{
    m_LastMoveStatus = false;
    // The stamp may lie up to 5000 ahead of the present, which puts off the lowering of the sails
    // in UpdateMovementStatus. A savegame load passes false and draws no random number.
    m_LastMoveStatusChange = Now() + (drawDelay ? RandomDelay() : 0);
    m_SailsSet = true;
    m_TradePartners.clear();
    m_PlaguePartners.clear();
    m_OwnShipsInRange.clear();
    m_CanFoundWarehouse = false;
    m_FortSite = false;
    m_IslandsInRange.clear();
    m_LastTileX = 0;
    m_LastTileZ = 0;
    m_AnchorPosition = CFixedVector2();
    m_MapQuestID = 0;
    m_MapIslandID = 0;
    m_MapEndTime = 0;
    m_MapIslandUnitHID = 0;
    m_tradeRouteID = -1;
    m_currentWaypointOnTradeRoute = -1;
    m_isTradeRouteActive = false;
    m_tradedWaresInSlot.clear();
    m_tradeRouteEfficiency = 0;
    m_zeroEfficiencyTours = 0;
    m_IsBoardingEnemyShip = false;
    m_ShipState.reset();
    m_EscortPatrol = 0;
    m_iEscortLead = 0;
    m_iEscortEnemy = 0;
    m_iEscortPatrolSpeedRestriction = 0;
    m_SlowZone = 0;
    // Has to be last: the limit is worked out from the escort mode and the slow zone cleared
    // above.
    UpdateSpeed();
}

void CPropertyShip::Create(int32 mode)
{
    // A refresh or a change of owner keeps the ship's running state and merely uncovers the area
    // around it; the other modes start from cleared fields.
    if (mode == PROPERTYCREATE_REFRESH || mode == PROPERTYCREATE_OWNERCHANGED) {
        if (CHandle* owner = GetHandle())
            owner->RevealArea();
    } else {
        Reset(mode != PROPERTYCREATE_SAVEGAME);
    }
    // This is the counterpart of the -1 in Destroy. Loading a savegame and refreshing do not count
    // the claim here, so a refresh cannot charge the same ship twice.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_OWNERCHANGED)
        CountShipClaim(1);
}

void CPropertyShip::Notify(int32 code)
{
    // The same three modes that count the claim in Create also enter the ship in the fleet. A
    // refresh must stay out, or the HID would be listed twice and its strength added twice.
    if (code != PROPERTYCREATE_NEW && code != PROPERTYCREATE_MAPDATA && code != PROPERTYCREATE_OWNERCHANGED)
        return;
    if (CPlayer* player = GetPlayer()) {
        player->m_Ships.push_back(GetOwnerHID());
        player->m_FleetStrength += GetSeaStrength();
    }
}

void CPropertyShip::Destroy(int32 /*reason*/)
{
    const int32 hid = GetOwnerHID();
    // 1. The kill.
    const CHandle* owner = GetHandle();
    const CPropertyHitpoints* hitpoints = owner ? owner->GetHitpointsProperty() : nullptr;
    CWorldManager* world = World();
    if (owner && world)
        GameEventHooks::OnShipSunk(world->GetGameEngine(), hid, hitpoints ? hitpoints->m_LastAttackerHID : 0,
                                   owner->m_PlayerID);
    // 2. The fleet.
    if (CPlayer* player = GetPlayer()) {
        // The strength is taken off once per entry removed, mirroring the one addition per entry
        // in Notify. A ship that is not in the list therefore leaves the sum unchanged.
        const int32 strength = GetSeaStrength();
        for (auto it = player->m_Ships.begin(); it != player->m_Ships.end();) {
            if (*it != hid) {
                ++it;
                continue;
            }
            it = player->m_Ships.erase(it);
            player->m_FleetStrength -= strength;
        }
    }
    // 3. The claim.
    CountShipClaim(-1);
    // 4. The route: for every reason, so no route names a HID that is gone
    // or changed hands.
    if (CTradeRoute* route = GetTradeRoute(m_tradeRouteID))
        route->RemoveShip(hid);
    // 5.
    StopEscort();
    StopPatrol();
}

bool CPropertyShip::StopAction(int32 /*reason*/)
{
    StopEscort();
    // These modes pass to 6 instead of being cleared. A caller that wants the patrol gone as well
    // calls StopPatrol afterwards, as SetTradeRouteActive does.
    if (m_EscortPatrol == 2 || m_EscortPatrol == 4 || m_EscortPatrol == 5)
        m_EscortPatrol = 6;
    // Must run before the flag is cleared below, because the flag tells whether a route had
    // suspended the ship's own search for fights.
    if (CPropertyShipCombat* combat = CombatOf(m_Owner); combat && m_isTradeRouteActive)
        combat->SetFightModeSuspended(false);
    // The route id is kept: the ship stays assigned to its route and can take it up again later.
    m_isTradeRouteActive = false;
    if (CPropertyWalking* walking = GetWalking())
        walking->Undock();
    return true;
}

// --- Update ----------------------------------------------------------------------------------

void CPropertyShip::Update()
{
    if (!m_Owner)
        return;
    // 1. Slow zone.
    if (m_SlowZone != 0) {
        CWorldManager* world = World();
        CBaseObject* zone = world ? world->FindObject(m_SlowZone) : nullptr;
        // The zone ends once its object is gone or more than 5 tiles (20480 units) away.
        // UpdateSpeed follows in either case, so the same update that drops the zone also lifts
        // its limit.
        if (!zone || zone->IsEngineObject() ||
            CFixedVector3::Subtract(zone->m_Position, m_Owner->m_Position).Length() > 5 * kTile)
            m_SlowZone = 0;
        UpdateSpeed();
    }
    CollectNearIslands();
    UpdateMapQuest();
    const int32 now = Now();
    // Spreads the costly scans over time by HID, one slot of 100 in ten. A ship with HID 7 scans
    // while now / 100 ends in 3, for instance from 300 to 399 and again from 1300 to 1399.
    if ((GetOwnerHID() + now / 100) % 10 == 0) {
        CollectTradePartners();
        CheckWarehouseSite();
        CheckFortSite();
    }
    UpdateMovementStatus();
    // The same staggering with twenty slots: HID 47 has slot 7, so its step comes between 700 and
    // 799 and next between 2700 and 2799. Updates less than 100 apart can run the step more than
    // once in a slot.
    if ((now / 100) % 20 == GetOwnerHID() % 20)
        EscortPatrolStep();
}

void CPropertyShip::CollectNearIslands()
{
    // Emptied before the checks, so a missing world or missing balancing leaves no islands from an
    // earlier update behind.
    m_IslandsInRange.clear();
    const SBalancingShipValues* values = ShipValues();
    CWorldManager* world = World();
    if (!values || !world || !m_Owner)
        return;
    const POINT tile = PositionToTile(m_Owner->m_Position);
    const int32 d = values->m_ShipTradingDistance;
    // The reach is a square of tiles, not a circle, and y holds the tile along z. A ship on tile
    // (100, 50) with a distance of 8 covers 92 to 108 by 42 to 58. Later scans narrow this down
    // with true distances.
    const RECT rect {tile.x - d, tile.y - d, tile.x + d, tile.y + d};
    // Id 0 is skipped because it means no island, as in the test on GetIslandIDAtPosition further
    // down.
    for (const auto& [id, record] : world->GetIslandManager().GetIslands())
        if (id != 0 && record && record->TouchesRect(rect))
            m_IslandsInRange.push_back(id);
}

void CPropertyShip::CollectTradePartners()
{
    // A ship of an army or a held ship leaves before the lists are cleared, so they stay as they
    // were. That is why getters such as GetTradePartners test for a held owner themselves.
    if (!m_Owner || m_Owner->HasProperty(PROPERTYTYPE_ARMY) || IsOwnerHeld())
        return;
    m_TradePartners.clear();
    m_PlaguePartners.clear();
    m_OwnShipsInRange.clear();
    const SBalancingShipValues* values = ShipValues();
    CGameEngine* engine = Engine();
    CWorldManager* world = World();
    CPlayer* owner = GetPlayer();
    if (!values || !engine || !world || !owner)
        return;
    // Widened before the multiplication, so the product is formed in 64 bits; a distance of 8
    // tiles gives 32768 units.
    const int64 range = static_cast<int64>(values->m_ShipTradingDistance) * kTile;
    const CFixedVector2 here = Ground(m_Owner->m_Position);
    const int32 local = engine->m_CurPlayerID;
    for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
        CPlayer* player = engine->GetPlayer(i);
        if (!player)
            continue;
        for (const int32 islandId : m_IslandsInRange) {
            CIsland* island = world->GetIsland(islandId);
            if (!island)
                continue;
            // The plague partners only serve the local player's menus.
            const bool plague = i != local && player->HasCataclysmOnIsland(CCataclysmObjects::CLASS_PLAGUE, islandId);
            // The HIDs are gathered first and judged afterwards, so the island's walk over its
            // objects is finished before messages are queued or handles looked up.
            std::vector<int32> objects;
            auto collect = [&](int32 hid) { objects.push_back(hid); };
            island->ForEachObject(CIsland::CATEGORY_KONTOR, i, collect);
            island->ForEachObject(CIsland::CATEGORY_HARBOUR_MASTER, i, collect);
            for (const int32 hid : objects) {
                const CHandle* object = GetHandleByHID(hid, world);
                if (!object || CFixedVector2::Distance(Ground(object->m_Position), here) >= range)
                    continue;
                // The ship owner's own buildings count as partners without a treaty. A plague
                // partner goes into both lists, which HasTradeContact relies on when it sorts such
                // partners out.
                if (owner->HasTradeTreatyWith(i) || i == m_Owner->m_PlayerID) {
                    if (plague)
                        m_PlaguePartners.push_back(hid);
                    m_TradePartners.push_back(hid);
                } else if (i == local && !owner->HasTreatyWith(i)) {
                    // Reached when a foreign ship comes near a building of the local player, with
                    // whom its owner has no treaty of any kind. The message names the ship's owner
                    // and the ship's place, not the building's.
                    if (CGameMessageQueue* queue = engine->GetMessageQueue()) {
                        CGameMessage message;
                        message.m_MsgId = 304002;
                        message.m_type = 3;
                        message.m_EventPosition = m_Owner->m_Position;
                        message.m_playerID = m_Owner->m_PlayerID;
                        queue->AddMessage(message);
                    }
                }
            }
        }
    }
    const int32 self = GetOwnerHID();
    for (const int32 hid : owner->m_Ships) {
        // The ship itself is left out, and a HID that no longer resolves to an object is passed
        // over.
        const CHandle* ship = hid != self ? GetHandleByHID(hid, world) : nullptr;
        if (ship && CFixedVector2::Distance(Ground(ship->m_Position), here) < range)
            m_OwnShipsInRange.push_back(hid);
    }
}

// The answer is stored for CanFoundWarehouse and holds until the ship's next scan, so it can lag a
// little behind a moving ship.
void CPropertyShip::CheckWarehouseSite()
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    const int32 guid = data ? data->GetBuildGUID() : 0;
    // A ship of an army may found on foreign land.
    m_CanFoundWarehouse =
        guid != 0 && m_Owner && HasBuildSite(guid, !m_Owner->HasProperty(PROPERTYTYPE_ARMY));
}

void CPropertyShip::CheckFortSite()
{
    const SBalancingSpecialGUIDs* special = g_pBalancing ? g_pBalancing->GetSpecialGUIDs() : nullptr;
    // The fort may stand on anybody's land.
    m_FortSite = special && special->m_FortGUID != 0 && HasBuildSite(special->m_FortGUID, false);
}

bool CPropertyShip::HasBuildSite(int32 guid, bool freeOrOwnLandOnly) const
{
    const SBalancingShipValues* values = ShipValues();
    CWorldManager* world = World();
    // Just the player ids 0 to 7 can have a site; a ship of another owner gets no answer but
    // false.
    if (!m_Owner || m_Owner->m_PlayerID < 0 || m_Owner->m_PlayerID > 7 || !values || !world)
        return false;
    const int32 player = m_Owner->m_PlayerID;
    const int64 range = static_cast<int64>(values->m_ShipBuildWarehouseRadius) * kTile;
    const CFixedVector2 here = Ground(m_Owner->m_Position);
    for (const int32 islandId : m_IslandsInRange) {
        CIslandRecord* record = world->GetIslandManager().FindIsland(islandId);
        // The cheap tests on the whole island come first, so that its positions are not fetched
        // where the player could not build anyway.
        if (!record || record->GetType() == 2 || record->GetType() == 3 || !world->GetIsland(islandId) ||
            !world->CanPlayerBuild(guid, player, islandId))
            continue;
        std::vector<CIslandObjectPosition> sites;
        record->GetObjectPositions(5, sites);
        for (CIslandObjectPosition& site : sites) {
            // Positions are stored relative to the island. LocalToWorld3 turns position and
            // direction in place, so it works on copies, and the distance may be measured only
            // after it.
            CFixedVector3 position = site.m_Position;
            int64 direction = site.m_Direction;
            record->LocalToWorld3(position, direction);
            if (CFixedVector2::Distance(Ground(position), here) >= range)
                continue;
            // An area of -1 belongs to nobody. For player 2 with freeOrOwnLandOnly, areas -1 and 2
            // pass and area 5 is skipped; without it, area 5 goes on to the placement test too.
            const int32 area = world->GetTerritoryOwner(position, 0, islandId, 0);
            if (freeOrOwnLandOnly && area != -1 && area != player)
                continue;
            // A trial request that is tested but not carried out. The first site that passes ends
            // the search, since callers ask whether there is one and not which.
            CObjectPlacement request(player, position, direction, guid, 0, false, false);
            if (world->CanPlaceObject(request))
                return true;
        }
    }
    return false;
}

void CPropertyShip::UpdateMovementStatus()
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH));
    const int32 localWind = data ? data->GetLocalWind() : 0;
    const int32 now = Now();
    if (IsMoving()) {
        // The mesh flag, the sails and the time stamp change just on the step from standing to
        // moving, not on each update under way.
        if (!m_LastMoveStatus) {
            m_LastMoveStatus = true;
            if (mesh && localWind != 0)
                mesh->SetStateFlag(localWind, true);
            SetSails(true);
            m_LastMoveStatusChange = now + RandomDelay();
        }
        const POINT tile = PositionToTile(m_Owner->m_Position);
        // Uncovering the area is tied to a change of tile, so a ship that moves within one tile
        // does not repeat it.
        if (tile.x != m_LastTileX || tile.y != m_LastTileZ) {
            if (CHandle* owner = GetHandle())
                owner->RevealArea();
            m_LastTileX = tile.x;
            m_LastTileZ = tile.y;
        }
        return;
    }
    if (m_LastMoveStatus) {
        if (mesh && localWind != 0)
            mesh->SetStateFlag(localWind, false);
        m_LastMoveStatus = false;
        m_LastMoveStatusChange = now + RandomDelay();
    }
    CWorldManager* world = World();
    // The stamp includes the random delay, so the sails come down 5 to 10 seconds after the stop:
    // a stop at 10000 with a delay of 3000 stamps 13000, and the sails fall after 18000. Away from
    // an island they stay set.
    if (m_SailsSet && now - m_LastMoveStatusChange > 5000 && world &&
        world->GetIslandIDAtPosition(m_Owner->m_Position) != 0) {
        // A standing ship near an island lowers its sails unless it fights.
        const CPropertyShipCombat* combat = CombatOf(m_Owner);
        // While the ship fights this passes true, which changes nothing as the sails are already
        // set, and the question is asked again at the next update.
        SetSails(combat && combat->m_BattleState == 2);
    }
}

void CPropertyShip::SetSails(bool set)
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    // A ship type without a sail flag leaves here, so its m_SailsSet stays true. Asking for the
    // present state has no effect either, which keeps the sound from playing again.
    if (!data || data->GetSails() == 0 || m_SailsSet == set)
        return;
    m_SailsSet = set;
    // The mesh flag has the opposite sense: it is on while the sails are lowered.
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)))
        mesh->SetStateFlag(data->GetSails(), !set);
    PlayShipSound(set ? data->GetShipSetSail() : data->GetShipLowerSail(), m_Owner);
}

void CPropertyShip::RefreshVisuals()
{
    const CHandle* owner = GetHandle();
    if (!owner || owner->m_Status == CHandle::STATUS_HIDDEN)
        return;
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    CWorldManager* world = World();
    if (data && world) {
        const D3DXVECTOR3 at = owner->GetRenderPosition();
        const float position[3] = {at.x, at.y, at.z};
        // Requested anew at each refresh under the ship's HID, so the choice between the moving
        // and the idle sound follows the ship without being stored.
        world->RequestAmbientSound(GetOwnerHID(), kSoundChannel,
                               IsMoving() ? data->GetShipMoveSound() : data->GetShipIdleSound(), position);
    }
    // A boarding ship: the fight's music for the local player's ship, the
    // water-combat ambient for everyone.
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (m_IsBoardingEnemyShip && world && g_pBalancing) {
        if (engine && owner->m_PlayerID == engine->m_CurPlayerID)
            world->RequestMusic(CGOPManager::MUSIC_WATER_COMBAT, kBoardingMusicWeight,
                                g_pBalancing->GetMusicLists()->m_EventMusicChangeTime);
        const D3DXVECTOR3 at = owner->GetRenderPosition();
        const float position[3] = {at.x, at.y, at.z};
        world->PlayAssetAmbientSound(g_pBalancing->GetEventAmbients()->m_AmbientWaterCombat, position);
    }
}

// --- Speed ------------------------------------------------------------------------------------

int64 CPropertyShip::GetMaxSpeedFactor() const
{
    const CHandle* owner = GetHandle();
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    if (!owner || !data || !GetWalking())
        return 0;
    int64 load = kTile;
    if (const auto* transport = static_cast<const CPropertyTransport*>(owner->GetProperty(PROPERTYTYPE_TRANSPORT))) {
        const int64 room = static_cast<int64>(transport->GetSlotCount()) * transport->GetSlotCapacity();
        // Without cargo room the load factor stays at 4096, and the test also keeps the division
        // from meeting zero. The test on the maximum hitpoints does the same for the damage.
        if (room > 0)
            load = kTile - data->GetLoadFactor() * transport->GetGoodsTotal() / room;
    }
    int64 damage = kTile;
    const int32 maximum = owner->GetMaxHitpoints();
    if (maximum >= 1) {
        const int64 health = static_cast<int64>(owner->GetHitpoints()) * kTile / maximum;
        damage = kTile - ((data->GetDamageFactor() * (kTile - health)) >> 12);
    }
    // Through std::max the cap acts as a lower bound: with a cap of 3000, a computed 2688 is
    // raised to 3000. However laden or damaged, the ship does not fall below it.
    return std::max((load * damage) >> 12, data->GetLoadDamageCap(owner->m_Upgrades.GetFeatures()));
}

void CPropertyShip::UpdateSpeed()
{
    CPropertyWalking* walking = GetWalking();
    if (!walking)
        return;
    // The limit stays 0 when neither an escort or patrol mode nor a slow zone sets one.
    int64 limit = 0;
    if (m_EscortPatrol == 1 || m_EscortPatrol == 2)
        limit = m_iEscortPatrolSpeedRestriction;
    if (m_SlowZone != 0) {
        const CPropertyDataContainer* asset = GetOwnerPropertyData();
        // Being set last, the slow zone replaces the escort's limit instead of combining with it.
        // A walking speed of 5000 gives 3500; without walking data the limit is one tile.
        limit = asset && asset->GetWalking() ? walking->GetUpgradedWalkingSpeed() * 7 / 10 : kTile;
    }
    walking->SetSpeedLimited(GetMaxSpeedFactor(), limit);
}

// --- State ------------------------------------------------------------------------------------

bool CPropertyShip::IsShipStateBit(int32 bit)
{
    // Scripts pass the bit: one out of range would throw the bit set's range
    // error and end the game.
    if (bit >= 0 && bit < kShipStateBits)
        return true;
    CZQString line;
    line.Format("ship state bit %d outside 0..%d refused", bit, kShipStateBits - 1);
    CLogger::GetInstance()->Log("Game", "PropertyShip", "Range", line.GetString());
    return false;
}

bool CPropertyShip::HasShipStateFlag(int32 bit) const
{
    if (!IsShipStateBit(bit))
        return false;
    return m_ShipState.test(static_cast<size_t>(bit));
}

// A bit set here overrides the state that GetShipState would work out, until it is cleared again.
// False means the bit was out of range and nothing changed.
bool CPropertyShip::SetShipStateFlag(int32 bit, bool on)
{
    if (!IsShipStateBit(bit))
        return false;
    m_ShipState.set(static_cast<size_t>(bit), on);
    return true;
}

int32 CPropertyShip::GetShipState() const
{
    // Flags set from outside go before the computed state, and the highest one wins: with bits 1
    // and 4 set the answer is 4.
    for (int32 bit = kShipStateBits - 1; bit >= 0; --bit)
        if (m_ShipState.test(static_cast<size_t>(bit)))
            return bit;
    const CHandle* owner = GetHandle();
    bool fighting = false;
    if (const CPropertyHitpoints* hitpoints = owner ? owner->GetHitpointsProperty() : nullptr)
        fighting = hitpoints->WasRecentlyAttacked();
    const auto* military =
        m_Owner ? dynamic_cast<const CPropertyMilitaryObject*>(m_Owner->GetProperty(PROPERTYTYPE_MILITARYOBJECT))
                : nullptr;
    if (military)
        fighting = fighting || !military->m_Attackers.empty() || !military->m_MarchingAttackers.empty() ||
                   !military->m_DirectAttackers.empty();
    // With ship combat present, that property alone says whether the ship is engaged by itself;
    // the military object's targets are consulted just for an owner without it. Being attacked
    // counts in both cases.
    if (const CPropertyShipCombat* combat = CombatOf(m_Owner))
        fighting = fighting || combat->IsBusy(true);
    else if (military)
        fighting = fighting || military->m_Target != 0 || military->m_ScheduledTarget != 0 ||
                   military->m_SupportTarget != 0 || military->m_ScheduledSupportTarget != 0;
    if (fighting)
        return SHIPSTATE_FIGHT;
    // Being assigned to a route is enough, even while it is inactive; HasActiveTradeRoute is the
    // stricter question. The order of these tests is the priority of the states.
    if (m_tradeRouteID != -1)
        return SHIPSTATE_TRADEROUTE;
    if (IsEscorting())
        return SHIPSTATE_ESCORT;
    if (IsPatrolling())
        return SHIPSTATE_PATROL;
    return SHIPSTATE_IDLE;
}

int32 CPropertyShip::GetAIShipState() const
{
    const CPlayer* player = GetPlayer();
    return player ? player->GetAIShipState(GetOwnerHID()) : 0;
}

// --- Surroundings -------------------------------------------------------------------------------

int32 CPropertyShip::GetFirstTradePartner() const
{
    // 0 stands for no partner, and a held ship has none, whatever the list still contains.
    return m_TradePartners.empty() || IsOwnerHeld() ? 0 : m_TradePartners.front();
}

bool CPropertyShip::CanTradeWithPlayer(int32 player) const
{
    if (IsOwnerHeld())
        return false;
    CWorldManager* world = World();
    // The list can be as old as the last scan, so each HID is looked up again: a building that is
    // gone is skipped, and one that changed hands counts for its present owner.
    for (const int32 hid : m_TradePartners)
        if (const CHandle* partner = GetHandleByHID(hid, world); partner && partner->m_PlayerID == player)
            return true;
    return false;
}

const std::vector<int32>& CPropertyShip::GetTradePartners()
{
    // A held ship is skipped by CollectTradePartners, so its old entries have to be removed here;
    // this is why the getter is not const.
    if (IsOwnerHeld())
        m_TradePartners.clear();
    return m_TradePartners;
}

const std::vector<int32>& CPropertyShip::GetOwnShipsInRange()
{
    if (IsOwnerHeld())
        m_OwnShipsInRange.clear();
    return m_OwnShipsInRange;
}

bool CPropertyShip::IsPlaguePartner(int32 hid) const
{
    return std::find(m_PlaguePartners.begin(), m_PlaguePartners.end(), hid) != m_PlaguePartners.end();
}

bool CPropertyShip::HasTradableReach()
{
    for (const int32 hid : GetReachList())
        if (!IsInSecondReachList(hid))
            return true;
    return !GetThirdReachList().empty();
}

bool CPropertyShip::HasTradeContact() const
{
    // Plague partners are in the partner list too, so a filled list proves nothing by itself. If
    // the sole harbour in reach has the plague, contact depends on an own ship being near.
    for (const int32 hid : m_TradePartners)
        if (!IsPlaguePartner(hid))
            return true;
    return !m_OwnShipsInRange.empty();
}

bool CPropertyShip::CanFoundWarehouse() const { return m_CanFoundWarehouse && !IsOwnerHeld(); }

bool CPropertyShip::HasFortSite() const { return m_FortSite; }

// --- Trade route --------------------------------------------------------------------------------

CTradeRoute* CPropertyShip::GetTradeRoute(int32 routeId) const
{
    CGameEngine* engine = Engine();
    const int32 owner = m_Owner ? m_Owner->m_PlayerID : -1;
    // An id of -1 ends in null here, so callers can pass m_tradeRouteID without testing it. The id
    // is looked up among the routes of the ship's present owner.
    CPlayer* player = engine && routeId >= 0 && owner >= 0 && owner < CGameEngine::kPlayerCount
                          ? engine->GetPlayer(owner)
                          : nullptr;
    return player ? player->m_tradeRouteManager.FindRoute(routeId) : nullptr;
}

void CPropertyShip::SetTradeRoute(int32 routeId)
{
    const int32 oldRoute = m_tradeRouteID;
    m_tradeRouteID = routeId;
    const int32 hid = GetOwnerHID();
    // The old route is left before the new one is joined. Setting the same route again thus
    // removes the HID and adds it back, so the ship is not listed twice; -1 just leaves the old
    // route.
    if (CTradeRoute* route = GetTradeRoute(oldRoute)) {
        if (CPropertyWalking* walking = GetWalking())
            walking->Undock();
        route->RemoveShip(hid);
    }
    if (CTradeRoute* route = GetTradeRoute(routeId)) {
        // The ship starts at the first waypoint. On an empty route it gets -1, which
        // GetNextTradeRouteWaypoint replaces once the route has waypoints enough.
        m_currentWaypointOnTradeRoute = route->m_Waypoints.empty() ? -1 : route->m_Waypoints.front().m_id;
        route->m_Ships.push_back(hid);
        // The strategy map need not show its route function any more.
        if (IsLocalShip())
            if (CActivationManager* activation = Engine()->GetActivationManager())
                activation->m_strategyMapActivations.reset(2);
    }
}

void CPropertyShip::SetTradeRouteActive(bool active)
{
    if (active) {
        // StopAction also clears m_isTradeRouteActive and lifts the suspension, so the comparison
        // below sees a change and suspends the fight mode again even if the route was active
        // already.
        StopAction(0);
        StopEscort();
        StopPatrol();
    }
    // A ship on an active route does not look for fights by itself.
    if (CPropertyShipCombat* combat = CombatOf(m_Owner); combat && active != m_isTradeRouteActive)
        combat->SetFightModeSuspended(active);
    m_isTradeRouteActive = active;
    if (!active)
        if (CPropertyWalking* walking = GetWalking())
            walking->Undock();
}

bool CPropertyShip::HasActiveTradeRoute() const
{
    const CTradeRoute* route = m_isTradeRouteActive ? GetTradeRoute(m_tradeRouteID) : nullptr;
    // A route with fewer than two waypoints leads nowhere, so it counts as not active although the
    // ship's flag may be set.
    return route && route->m_Waypoints.size() > 1;
}

CZQStringW CPropertyShip::GetTradeRouteName() const
{
    const CTradeRoute* route = GetTradeRoute(m_tradeRouteID);
    return route ? route->m_Name : CZQStringW();
}

int32 CPropertyShip::GetNextTradeRouteWaypoint()
{
    const CTradeRoute* route = m_isTradeRouteActive ? GetTradeRoute(m_tradeRouteID) : nullptr;
    if (!route || route->m_Waypoints.size() < 2)
        return -1;
    // The first waypoint is chosen at the first question and stored, so later calls give the same
    // answer until the ship moves on.
    if (m_currentWaypointOnTradeRoute < 0)
        m_currentWaypointOnTradeRoute = route->m_Waypoints.front().m_id;
    return m_currentWaypointOnTradeRoute;
}

// --- GUI orders --------------------------------------------------------------------------------

void CPropertyShip::OrderStopPatrol()
{
    const int32 hid = GetOwnerHID();
    PostCommand({OBJECTCMD_CLEAR_PATROL, 1, hid});
    PostCommand({OBJECTCMD_STOP_WALKING, 1, hid});
}

void CPropertyShip::OrderToggleTradeRoute()
{
    const int32 hid = GetOwnerHID();
    // The new state is chosen from what holds when the order is given and sent as a fixed 0 or 1.
    // A ship with the flag set but a single waypoint therefore sends 1. Stopping also halts the
    // ship where it is.
    if (HasActiveTradeRoute()) {
        PostCommand({OBJECTCMD_TRADE_ROUTE_ACTIVE, 2, hid, 0});
        PostCommand({OBJECTCMD_STOP_WALKING, 1, hid});
    } else {
        PostCommand({OBJECTCMD_TRADE_ROUTE_ACTIVE, 2, hid, 1});
    }
}

void CPropertyShip::OrderStopAll()
{
    const int32 hid = GetOwnerHID();
    // Sends -1 as the route id, the value of a ship without a route, whereas OrderToggleTradeRoute
    // leaves the assignment alone.
    PostCommand({OBJECTCMD_TRADE_ROUTE, 2, hid, -1});
    PostCommand({OBJECTCMD_STOP_WALKING, 1, hid});
}

void CPropertyShip::OrderTogglePatrolPause() { PostCommand({OBJECTCMD_PATROL_PAUSE, 1, GetOwnerHID()}); }

// --- Script interface and savegame --------------------------------------------------------------

bool CPropertyShip::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack,
                                 int32 /*argumentCount*/, int32* result)
{
    int32 value = 0;
    switch (functionId) {
    case kFunctionTradeAtWaypoint:
    case kFunctionCheckWaypoint:
        // Two functions share one path: the second argument is true for the check and false for
        // the actual trade.
        value = TradeAtWaypoint(PopScriptValue(stack), functionId == kFunctionCheckWaypoint) ? 1 : 0;
        break;
    case kFunctionSetRouteInactive:
        // The script's argument says inactive, so it is turned round: 1 stops the route, and
        // another value such as 0 starts it.
        SetTradeRouteActive(PopScriptValue(stack) != 1);
        value = 1;
        break;
    case kFunctionNextWaypoint:
        value = GetNextTradeRouteWaypoint();
        break;
    case kFunctionHasActiveRoute:
        value = HasActiveTradeRoute() ? 1 : 0;
        break;
    case kFunctionIsStop: {
        const int32 id = PopScriptValue(stack);
        const CTradeRoute* route = GetTradeRoute(m_tradeRouteID);
        // The waypoint is looked up on the ship's own route; without a route or with an unknown id
        // the answer is 0.
        const CTradeRouteWaypoint* waypoint = route ? route->FindWaypoint(id) : nullptr;
        value = waypoint && waypoint->m_waypointType == CTradeRouteWaypoint::TYPE_STOP ? 1 : 0;
        break;
    }
    default:
        // An unknown id takes nothing off the stack and leaves the result untouched, so the caller
        // can tell it from a function that answered 0.
        return false;
    }
    if (result)
        *result = value;
    return true;
}

namespace
{

bool SerializeTradedWares(CInOut& ar, std::map<int32, CPropertyShip::TradedAmounts>& map)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_tradedWaresInSlot");
        for (auto& [key, amounts] : map) {
            // The key of a map entry is const while SerializeInt takes a variable it may change,
            // hence the copy.
            int32 k = key;
            ar.SerializeInt("k", k);
            ar.BeginElement("v");
            ar.SerializeFixedArrayMember("amount", amounts.data(), CPropertyShip::kSlotCount);
            ar.EndElement("v");
        }
        ar.EndElement("m_tradedWaresInSlot");
        return true;
    }
    // A missing element leaves the map as it is.
    if (!ar.HasElement("m_tradedWaresInSlot"))
        return true;
    ar.BeginElement("m_tradedWaresInSlot");
    // A saved map replaces the present one instead of being merged into it.
    map.clear();
    int32 key = 0;
    ForEachChildElement(ar, [&](const CZQString& name) {
        // Keys and values are sibling elements, told apart by their first letter. A key is
        // remembered until its value follows: k 3, v, k 7, v fills the entries 3 and 7. The writer
        // above must keep each k directly before its v.
        const char first = name.GetString()[0];
        if (first == 'k') {
            ar.SerializeIntText(ar.GetCurrentNode(), key);
        } else if (first == 'v') {
            // Starts at zero because the amounts are optional: an entry without them gives zeros
            // and not leftovers from the one before.
            CPropertyShip::TradedAmounts amounts {};
            ar.SerializeFixedArrayMember("amount", amounts.data(), CPropertyShip::kSlotCount, CInOut::OPTIONAL);
            map[key] = amounts;
        }
        return true;
    });
    ar.EndElement("m_tradedWaresInSlot");
    return true;
}

bool SerializePatrolWay(CInOut& ar, std::vector<CFixedVector2>& way)
{
    return ar.SerializeNamed("ptPatrolWay", CInOut::OPTIONAL, [&](CXMLNode*) {
        if (!ar.IsReading()) {
            int32 count = static_cast<int32>(way.size());
            ar.SerializeInt("arraysize", count);
        }
        // Reading reserves at most the "i" children really there.
        return ar.SerializeOwnedVector(way);
    });
}

} // namespace

bool CPropertyShip::Serialize(CInOut& ar, bool /*savegame*/)
{
    // Optional entries that a savegame lacks keep their present value. The near islands and the
    // partner lists are not written, since Update collects them again.
    ar.SerializeInt("m_MapQuestID", m_MapQuestID, CInOut::OPTIONAL);
    ar.SerializeInt("m_MapIslandID", m_MapIslandID, CInOut::OPTIONAL);
    ar.SerializeInt("m_MapEndTime", m_MapEndTime, CInOut::OPTIONAL);
    ar.SerializeBool("m_LastMoveStatus", m_LastMoveStatus, CInOut::OPTIONAL);
    ar.SerializeInt("m_LastMoveStatusChange", m_LastMoveStatusChange, CInOut::OPTIONAL);
    ar.SerializeInt("m_tradeRouteID", m_tradeRouteID, CInOut::OPTIONAL);
    ar.SerializeInt("m_currentWaypointOnTradeRoute", m_currentWaypointOnTradeRoute, CInOut::OPTIONAL);
    ar.SerializeBool("m_isTradeRouteActive", m_isTradeRouteActive, CInOut::OPTIONAL);
    SerializeTradedWares(ar, m_tradedWaresInSlot);
    ar.SerializeInt("m_tradeRouteEfficiency", m_tradeRouteEfficiency, CInOut::OPTIONAL);
    ar.SerializeInt("m_zeroEfficiencyTours", m_zeroEfficiencyTours, CInOut::OPTIONAL);
    ar.SerializeBool("m_IsBoardingEnemyShip", m_IsBoardingEnemyShip, CInOut::OPTIONAL);
    ar.SerializeObjectMember("m_ShipState", m_ShipState, CInOut::OPTIONAL);
    // The field is signed but stored as unsigned, so it passes through a copy. When saving, the
    // line that copies it back changes nothing.
    uint32 escortPatrol = static_cast<uint32>(m_EscortPatrol);
    ar.SerializeUIntMember("m_EscortPatrol", escortPatrol, CInOut::OPTIONAL);
    m_EscortPatrol = static_cast<int32>(escortPatrol);
    ar.SerializeIntSetMember("m_setGuards", m_setGuards, CInOut::OPTIONAL);
    ar.SerializeInt("m_iEscortLead", m_iEscortLead, CInOut::OPTIONAL);
    ar.SerializeInt("m_iEscortEnemy", m_iEscortEnemy, CInOut::OPTIONAL);
    ar.SerializeInt("m_iEscortPatrolSpeedRestriction", m_iEscortPatrolSpeedRestriction, CInOut::OPTIONAL);
    SerializePatrolWay(ar, ptPatrolWay);
    ar.SerializeIntDefault("m_MapIslandUnitHID", m_MapIslandUnitHID, 0);
    // A standing ship drifts only while near its anchor, which a load cannot
    // rebuild: without it a ship pushed far from its anchor would drift again.
    // Older savegames have none and keep the walking unit's, the ship's place.
    ar.SerializeVector2Member("m_AnchorPosition", m_AnchorPosition, CInOut::OPTIONAL);
    return true;
}

int32 CPropertyShip::GetSize() const
{
    // An estimate from the numbers of elements, not from reserved capacity. Four pointers stand
    // for the overhead of one map or set node: with 8-byte pointers, three guards count 3 * (4 +
    // 32) = 108 bytes.
    const size_t nodes = (m_TradePartners.size() + m_PlaguePartners.size() + m_OwnShipsInRange.size() +
                          m_IslandsInRange.size()) * sizeof(int32) +
                         m_tradedWaresInSlot.size() * (sizeof(int32) + sizeof(TradedAmounts) + 4 * sizeof(void*)) +
                         m_setGuards.size() * (sizeof(int32) + 4 * sizeof(void*)) +
                         ptPatrolWay.size() * sizeof(CFixedVector2);
    return static_cast<int32>(sizeof(*this) + nodes);
}
