/*
 * Ties an army object to the object it came from, its home base, and to the site it is about to
 * occupy. SetHomeBase makes or drops the home link, and Update copies the home's health to the
 * army while the link holds. SetRelocationPlaceholder marks the objects on a site,
 * ClearRelocationSite damages or removes what stands there, and ClearRelocation takes the marks
 * back. Scripts reach all this through CallFunction, which pops its arguments from a stack. Links
 * are stored as object ids and looked up again at each use, so a vanished object shows up as a
 * null handle.
 */
#include "Game/Island/PropertyArmy.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/PropertyData.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"

#include <cstdio>

namespace
{

// The landing notice of troops set down by a ship.
constexpr int32 kLandingMessage = 304008;
constexpr int32 kLandingAction = 108;
// Both ends are inclusive: the landing notice in SetHomeBase visits players 0 to 7.
constexpr int32 kFirstResidentPlayer = 0;
constexpr int32 kLastResidentPlayer = 7;
// The relocation mark of the objects on a camp site.
constexpr int32 kRelocationMark = 9;
// Tile kinds of the world topology that the site clearing removes.
constexpr int32 kTileKindRuin = 3;
constexpr int32 kTileKindStanding = 1;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

// Null while no world exists, which callers have to test; the destructor relies on this to skip
// its clean-up.
CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

CPropertyMilitaryObject* MilitaryOf(CBaseObject* object)
{
    // The static cast trusts the property slot to hold this class. A null object gives null, so
    // the result of a failed handle lookup can be passed straight in.
    return object ? static_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
}

CPropertyHitpoints* HitpointsOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

CPropertyBlocking* BlockingOf(CBaseObject* object)
{
    // The dynamic cast also gives null when the slot holds a property of another class, so callers
    // need just the one null test.
    return object ? dynamic_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
}

// Settings, identity and name pass from one military object to another.
void TakeOverMilitary(CHandle* to, const CHandle* from)
{
    CPropertyMilitaryObject* target = MilitaryOf(to);
    // MilitaryOf takes a non-const object, hence the const_cast; the source is only read through
    // the const pointer.
    const CPropertyMilitaryObject* source = MilitaryOf(const_cast<CHandle*>(from));
    if (!target || !source)
        return;
    target->m_CurrentAutomatism = source->m_CurrentAutomatism;
    target->m_AutoSupport = source->m_AutoSupport;
    target->m_BlockSupplies = source->m_BlockSupplies;
    target->m_CamouflagedScheduled = source->m_CamouflagedScheduled;
    // Has to follow the copy of m_CamouflagedScheduled, so that the update works with the schedule
    // taken over and not with the target's former one.
    target->UpdateCamouflage(true);
    target->SetUniqueMilitaryObjectID(source->m_UniqueMilitaryObjectID);
    to->SetHandleName(from->GetHandleName());
}

// Hitpoints and invulnerability follow the source.
void CopyHealth(CBaseObject* to, CBaseObject* from)
{
    CPropertyHitpoints* target = HitpointsOf(to);
    const CPropertyHitpoints* source = HitpointsOf(from);
    // Both sides need hitpoints; if either lacks them, the target keeps its own values,
    // invulnerability included.
    if (!target || !source)
        return;
    target->SetHitpoints(source->GetHitpoints());
    target->m_Invulnerable = source->m_Invulnerable;
}

// The selection passes from one object to the other when the first is the
// first selected; a name the world holds for it passes too.
void PassSelectionAndName(int32 fromHID, int32 toHID)
{
    CWorldManager* world = World();
    if (!world)
        return;
    const CBaseObject* first = world->GetFirstSelected();
    // Only the first selected object counts. If fromHID is selected further back in a group, the
    // selection stays as it is. Otherwise the whole selection is replaced by toHID alone.
    if (first && first->m_ID == fromHID) {
        world->ClearSelection();
        world->SelectByHID(toHID);
    }
    const CZQString* name = world->GetObjectName(fromHID);
    if (name && !name->IsEmpty())
        world->SetObjectName(toHID, CZQString(*name));
}

} // namespace

CPropertyArmy::~CPropertyArmy()
{
    // Only in a running world: at shut-down the objects go with it.
    CGameEngine* engine = Engine();
    if (engine && !engine->IsShuttingDown())
        ClearRelocation();
}

const CPropertyDataArmy* CPropertyArmy::GetData() const
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    return asset ? asset->GetArmy() : nullptr;
}

// Engine objects are not handles, so they give null here and the static cast is reached only for
// real ones. Methods that start with GetHandle therefore do nothing for an engine object or a
// missing owner.
CHandle* CPropertyArmy::GetHandle() const { return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr; }

// --- Lifecycle ------------------------------------------------------------------------

void CPropertyArmy::Create(int32 /*mode*/)
{
    if (const CPropertyDataArmy* data = GetData())
        m_BaseCampGUID = data->GetBaseCampGUID();
}

void CPropertyArmy::Notify(int32 code)
{
    if (!m_Owner)
        return;
    const int32 hid = m_Owner->m_ID;
    // These are the cases in which the player does not yet list the army. A savegame load is left
    // out because the player's troops are stored in it.
    if (code == PROPERTYCREATE_NEW || code == PROPERTYCREATE_MAPDATA || code == PROPERTYCREATE_OWNERCHANGED)
        if (CPlayer* player = GetPlayer())
            player->AddTroop(hid);
    // A refresh must stop here, since the army is already in the island's lists and the steps
    // below would enter it again.
    if (code == PROPERTYCREATE_REFRESH)
        return;
    CIsland* island = GetIsland();
    if (island && CIsland::IsLandArmy(hid))
        island->AddArmy(hid);
    // A savegame holds the player's troops but not the island's lists.
    if (code == PROPERTYCREATE_SAVEGAME && island && !m_Owner->HasProperty(PROPERTYTYPE_SHIP))
        island->AddToTroopList(m_Owner->m_PlayerID, hid);
}

void CPropertyArmy::Destroy(int32 /*reason*/)
{
    if (!m_Owner)
        return;
    const int32 hid = m_Owner->m_ID;
    if (CPlayer* player = GetPlayer())
        player->RemoveTroop(hid, m_Owner->GetIslandID());
    // The home has to be freed while m_HomeBase still names it, because GetHomeMilitary looks it
    // up by that id; the id is reset last.
    if (CPropertyMilitaryObject* home = GetHomeMilitary())
        home->SetCommittedArmy(0, false);
    if (CIsland* island = GetIsland())
        island->RemoveArmy(hid);
    m_HomeBase = 0;
}

void CPropertyArmy::Update()
{
    // Health is copied on every update while a home is set. An id of 0 means no home, and the army
    // then keeps its own hitpoints.
    if (m_HomeBase != 0)
        SyncWithHomeBase();
}

bool CPropertyArmy::Serialize(CInOut& ar, bool /*savegame*/)
{
    // All four values are optional, so data without one of them leaves the member as it was. Links
    // are written as ids, not pointers, and are resolved on use.
    ar.SerializeInt("m_HomeBase", m_HomeBase, CInOut::OPTIONAL);
    ar.SerializeInt("m_RelocationPlaceholder", m_RelocationPlaceholder, CInOut::OPTIONAL);
    ar.SerializeInt("m_BaseCampGUID", m_BaseCampGUID, CInOut::OPTIONAL);
    ar.SerializeInt("m_LastGoalHID", m_LastGoalHID, CInOut::OPTIONAL);
    return true;
}

int32 CPropertyArmy::GetSize() const
{
    // Counts the list's reserved capacity rather than its length: 8 reserved slots add 32 bytes
    // even when 3 are in use.
    return static_cast<int32>(sizeof(*this) + m_RelocationObjects.capacity() * sizeof(int32));
}

void CPropertyArmy::GetDebugText(std::string& text) const
{
    char line[96];
    std::snprintf(line, sizeof(line), "HomeBase = %d, State = %d", m_HomeBase, GetArmyState());
    text = line;
}

// --- Home base --------------------------------------------------------------------------

CPropertyMilitaryObject* CPropertyArmy::GetHomeMilitary() const { return MilitaryOf(GetHandleByHID(m_HomeBase)); }

// Undoes what SetHomeBase does when binding: the army pays its own maintenance and makes its own
// claim again. m_Owner is used without a test, so it must be set; SetHomeBase has checked it
// before calling.
void CPropertyArmy::Release()
{
    if (auto* cost = static_cast<CPropertyMaintenanceCost*>(m_Owner->GetProperty(PROPERTYTYPE_MAINTENANCECOST)))
        cost->SetActive(true);
    // Counting the claim in happens once: SetActive books it only when the
    // demand was inactive.
    if (auto* claim = static_cast<CPropertyMilitaryClaimDemand*>(m_Owner->GetProperty(PROPERTYTYPE_MILITARYCLAIMDEMAND)))
        claim->SetActive(true);
}

// With bind the army stays linked to the home, and its own upkeep and claim are switched off.
// Without bind it takes over the home's settings and health once, the home leaves the player's
// troops, and the link ends at 0. A home that cannot be found releases the army in either case.
void CPropertyArmy::SetHomeBase(int32 home, bool bind, bool deleteWithHome)
{
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    // Set before anything else because SyncWithHomeBase below finds the home through this member,
    // even in the unbound case where it is reset at the end.
    m_HomeBase = home;
    CHandle* base = GetHandleByHID(home);
    if (!base) {
        Release();
        if (!bind)
            m_HomeBase = 0;
        return;
    }
    if (CPropertyMilitaryObject* military = MilitaryOf(base)) {
        // Tells the home which army represents it. Destroy takes this back with an id of 0, and
        // GetArmyState reads it from the home's m_CommittedArmy.
        military->SetCommittedArmy(owner->m_ID, deleteWithHome);
        TakeOverMilitary(owner, base);
        // Special forces that are bound to their home's life are taken off the island's land army
        // list; other combat types stay on it.
        if (deleteWithHome && military->m_CombatType == CPropertyMilitaryObject::COMBAT_SPECIALFORCES)
            if (CIsland* island = GetIsland())
                island->RemoveLandArmy(owner->m_ID);
    }
    if (bind) {
        if (auto* cost = static_cast<CPropertyMaintenanceCost*>(owner->GetProperty(PROPERTYTYPE_MAINTENANCECOST)))
            cost->SetActive(false);
        if (auto* claim = static_cast<CPropertyMilitaryClaimDemand*>(owner->GetProperty(PROPERTYTYPE_MILITARYCLAIMDEMAND)))
            claim->SetActive(false);
    }
    // Troops that a ship sets down are announced to the island's other players.
    CPlayer* ownerPlayer = GetPlayer();
    // The island is the army's, not the ship's, and without an island or an owning player no one
    // is notified.
    CIsland* island = GetIsland();
    if (base->HasProperty(PROPERTYTYPE_SHIP) && ownerPlayer && island) {
        CGameEngine* engine = Engine();
        CWorldManager* world = World();
        const int32 islandAtPosition = world ? world->GetIslandIDAtPosition(owner->m_Position) : -1;
        for (int32 other = kFirstResidentPlayer; other <= kLastResidentPlayer; ++other) {
            // Only other players with at least one object on the island count as residents.
            if (other == owner->m_PlayerID || island->CountObjects(other) <= 0)
                continue;
            // The on-screen message goes only to the player at this machine, and only when the
            // treaty with the army's owner ranks below peace. The action for the third parties
            // further down is sent for every resident, whatever the treaty.
            if (ownerPlayer->GetTreatyStatus(other) < TREATY_PEACETREATY && engine && other == engine->m_CurPlayerID)
                if (CGameMessageQueue* queue = engine->GetMessageQueue()) {
                    CGameMessage message;
                    message.m_MsgId = kLandingMessage;
                    message.m_type = 3;
                    message.m_EventPosition = owner->m_Position;
                    message.m_Flag = 1;
                    message.m_playerID = other;
                    message.m_playerID2 = owner->m_PlayerID;
                    message.m_islandID = owner->GetIslandID();
                    queue->AddMessage(message);
                }
            if (CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr)
                parties->SendPlayerAction(kLandingAction, owner->m_PlayerID, other, -1, {}, {}, 0, {}, islandAtPosition);
        }
    }
    // Copies the home's health now, so an unbound army gets it too; after the link is dropped,
    // Update would no longer do so.
    SyncWithHomeBase();
    if (bind) {
        m_HomeBase = home;
        return;
    }
    // The army has taken the home's place, so the home must leave the troop list or the player
    // would hold both.
    if (ownerPlayer)
        ownerPlayer->RemoveTroop(home, owner->GetIslandID());
    m_HomeBase = 0;
}

void CPropertyArmy::SyncWithHomeBase()
{
    CHandle* base = GetHandleByHID(m_HomeBase);
    if (!base) {
        // The home is gone: binding to 0 switches upkeep and claim back on through Release and
        // leaves m_HomeBase at 0, so Update stops calling this method.
        SetHomeBase(0, true, false);
        return;
    }
    // The copy runs from home to army only. Damage done directly to the army is overwritten at the
    // next update while the home exists.
    CopyHealth(m_Owner, base);
}

// The counterpart of taking over a home: here the army gives its health, settings and name to the
// successor and leaves the troop list. The successor is not added to that list here, and the army
// object itself is not removed.
void CPropertyArmy::HandOverTo(int32 successor)
{
    CHandle* owner = GetHandle();
    CHandle* next = GetHandleByHID(successor);
    if (!owner || !next)
        return;
    CopyHealth(next, owner);
    TakeOverMilitary(next, owner);
    if (CPlayer* player = GetPlayer())
        player->RemoveTroop(owner->m_ID, owner->GetIslandID());
}

void CPropertyArmy::ReturnHome(bool flag)
{
    m_LastGoalHID = 0;
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    // The march back is carried out by the AI module, which receives the home's id and the flag as
    // 1 or 0. Without an AI engine only the last goal is forgotten.
    if (ai && m_Owner)
        ai->StartKIModule(m_Owner->m_PlayerID, "ReturningArmy", {m_HomeBase, flag ? 1 : 0}, m_Owner->m_ID);
}

// The link is entered on both sides, and under the home's id rather than the army's. Both military
// objects are looked up first, so a missing one leaves neither side changed.
void CPropertyArmy::JoinAttack(int32 target)
{
    CPropertyMilitaryObject* home = GetHomeMilitary();
    CPropertyMilitaryObject* other = MilitaryOf(GetHandleByHID(target));
    if (!home || !other)
        return;
    home->SetTarget(target);
    other->AddAttacker(m_HomeBase);
}

// Same two-sided entry as in JoinAttack, but in the support target and the supporter list.
void CPropertyArmy::JoinSupport(int32 target)
{
    CPropertyMilitaryObject* home = GetHomeMilitary();
    CPropertyMilitaryObject* other = MilitaryOf(GetHandleByHID(target));
    if (!home || !other)
        return;
    home->SetSupportTarget(target);
    other->AddSupporter(m_HomeBase);
}

// --- Relocation -------------------------------------------------------------------------

void CPropertyArmy::SetRelocationPlaceholder(int32 placeholder)
{
    // Must come before the new id is stored: it uses the old id and the old list to remove the
    // previous marker and marks. Afterwards it would destroy the new marker instead.
    ClearRelocation();
    m_RelocationPlaceholder = placeholder;
    // Reads m_RelocationPlaceholder, so it has to follow the assignment. It appends to the list,
    // which the clearing above has emptied.
    CollectRelocationObjects();
    CHandle* owner = GetHandle();
    if (CHandle* marker = GetHandleByHID(placeholder)) {
        if (auto* mesh = dynamic_cast<CPropertyMesh*>(marker->GetProperty(PROPERTYTYPE_MESH)))
            mesh->SetRenderValue(0.5f, false);
        // The marker joins the selection if the army is already selected.
        if (owner && owner->IsSelected())
            marker->SetSelected(true, false);
    }
    CIsland* island = GetIsland();
    if (owner && island && owner->HasProperty(PROPERTYTYPE_WALKING) && !owner->HasProperty(PROPERTYTYPE_SHIP))
        island->AddLandArmy(owner->m_ID);
}

void CPropertyArmy::CollectRelocationObjects()
{
    CHandle* marker = GetHandleByHID(m_RelocationPlaceholder);
    CPropertyBlocking* site = BlockingOf(marker);
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!site || !MilitaryOf(m_Owner) || !manager)
        return;
    const RECT bounds = GetShapeTileBounds(site->GetShape());
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    // The tile bounds include their last row and column, while the search rectangle ends before
    // its right and bottom edges. Tiles 10 to 12 thus become 10 to 13; without the added 1 the
    // last row and column would be missed.
    filter.m_SearchRect = RECT {bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
    std::vector<CBaseObject*> found;
    manager->QueryObjects(filter, found);
    for (CBaseObject* object : found) {
        CPropertyBlocking* blocking = BlockingOf(object);
        // The rectangle is only a coarse search, so the exact shapes are compared here. Military
        // objects are left out, which spares troops and the army itself from the relocation
        // damage. Engine objects must be skipped for the cast to CHandle below to be valid.
        if (object->IsEngineObject() || MilitaryOf(object) || !blocking || !blocking->GetShape().Intersects(site->GetShape()))
            continue;
        m_RelocationObjects.push_back(object->m_ID);
        static_cast<CHandle*>(object)->SetMilitaryInfo(kRelocationMark, 0, 0);
    }
}

void CPropertyArmy::ClearRelocation()
{
    if (m_RelocationPlaceholder == 0)
        return;
    if (CHandle* marker = GetHandleByHID(m_RelocationPlaceholder))
        marker->PlayDestroyEffects(false);
    // Ids whose object has vanished, or that have no info layer, are passed over; the list is
    // emptied in any case.
    for (const int32 hid : m_RelocationObjects) {
        CHandle* object = GetHandleByHID(hid);
        if (auto* layer = object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr)
            layer->ClearMilitaryInfoData();
    }
    m_RelocationObjects.clear();
}

// Returns true if the site held anything: listed objects, street nodes, ruins or fallen walls. An
// empty site, or one without a blocking marker or a military army, gives false.
bool CPropertyArmy::ClearRelocationSite()
{
    CHandle* marker = GetHandleByHID(m_RelocationPlaceholder);
    CPropertyBlocking* site = BlockingOf(marker);
    const CPropertyMilitaryObject* military = MilitaryOf(m_Owner);
    if (!site || !military)
        return false;
    // The damage is split by the list as it stood before dead entries go.
    const int32 n = static_cast<int32>(m_RelocationObjects.size());
    // The total is shared evenly and negative, since it is a loss. With m_DamageRelocation 50 and
    // 4 objects each one gets 50 * -100 / 4 = -1250. An empty list gives 0 and avoids dividing by
    // zero.
    const int32 damage = n > 0 ? military->m_DamageRelocation * -100 / n : 0;
    const int32 ownerHID = m_Owner->m_ID;
    for (auto it = m_RelocationObjects.begin(); it != m_RelocationObjects.end();) {
        CHandle* object = GetHandleByHID(*it);
        if (!object) {
            // erase returns the next entry, so the loop must not also step forward here, or it
            // would skip one.
            it = m_RelocationObjects.erase(it);
            continue;
        }
        if (CPropertyHitpoints* hitpoints = HitpointsOf(object))
            hitpoints->ChangeHitpoints(damage, 1000, ownerHID, true);
        else if (object->HasProperty(PROPERTYTYPE_FARMFIELD))
            object->RequestRemoval();
        ++it;
    }
    // Starts from the length before dead entries were dropped, so a site whose objects have all
    // vanished still counts as occupied.
    int32 count = n;
    std::vector<int32> nodes;
    CollectStreetNodesInRect(site->GetShape(), nodes);
    CGOPManager* manager = CGOPManager::GetInstance();
    // The street builder is fetched only when there are nodes to remove. The removed amounts per
    // kind are required by the call but not used afterwards.
    if (CStreetBuilder* streets = manager && !nodes.empty() ? manager->GetStreetBuilder() : nullptr) {
        int32 removedPerKind[CStreetBuilder::kKindCount] = {};
        streets->RemoveStreets(nodes, removedPerKind);
    }
    count += static_cast<int32>(nodes.size());
    const CWallNetwork* topology = manager ? manager->GetWallNetwork() : nullptr;
    if (topology) {
        const RECT tiles = GetShapeTileBounds(site->GetShape());
        // Walks every tile of the bounding box, both ends included, and not just those inside the
        // exact shape.
        for (int32 y = tiles.top; y <= tiles.bottom; ++y)
            for (int32 x = tiles.left; x <= tiles.right; ++x) {
                const int32 kind = topology->GetTileInfo(x, y).m_Kind;
                CHandle* standing = GetHandleByHID(topology->QueryTopologyTile(x, y));
                // A standing tile is cleared only when its object exists and has less than 1
                // hitpoint; intact ones stay. Ruin tiles qualify without an object, and each
                // cleared tile adds 1 to the count even if there was nothing to remove.
                const bool fallen = kind == kTileKindStanding && standing && standing->GetHitpoints() < 1;
                if (kind != kTileKindRuin && !fallen)
                    continue;
                if (standing)
                    standing->RequestRemoval();
                ++count;
            }
    }
    return count > 0;
}

bool CPropertyArmy::FindCampSite(int32& x, int32& y) const
{
    CIsland* island = GetIsland();
    if (!island || !m_Owner)
        return false;
    // A copy, because the search starts at the army's position and writes the place it finds into
    // the same variable; the army itself does not move.
    CFixedVector3 place = m_Owner->m_Position;
    if (!island->FindFreePlaceNear(m_Owner->m_PlayerID, m_BaseCampGUID, place, kCampSiteRadius))
        return false;
    x = static_cast<int32>(place.m_x);
    // The ground plane is x and z in the world, so the script's y comes from z. Both outputs stay
    // untouched when no place is found.
    y = static_cast<int32>(place.m_z);
    return true;
}

// --- Speed, name and state --------------------------------------------------------------

void CPropertyArmy::SetArmySpeed(int32 index)
{
    // The index comes from a script unchecked.
    const CPropertyDataArmy* data = GetData();
    // Valid indices run from 0 to ARMYSPEED_COUNT - 1; anything else leaves the speed as it is.
    if (!data || index < 0 || index >= ARMYSPEED_COUNT)
        return;
    if (auto* walking = static_cast<CPropertyWalking*>(m_Owner->GetProperty(PROPERTYTYPE_WALKING)))
        walking->SetSpeed(data->GetArmySpeed(index), true);
}

void CPropertyArmy::Rename()
{
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    CZQStringW name;
    CHandle::AssignDefaultName(owner, name);
    owner->SetHandleName(name);
}

// The first matching test decides, so the order sets the priority: 1 walking without a home, 2
// ship, 3 has a target, 4 has attackers, 5 in combat, 6 has a committed army, 0 none of these. An
// army with both a target and attackers reports 3.
int32 CPropertyArmy::GetArmyState() const
{
    CHandle* owner = GetHandle();
    if (!owner)
        return 0;
    const bool walks = owner->HasProperty(PROPERTYTYPE_WALKING);
    const bool ship = owner->HasProperty(PROPERTYTYPE_SHIP);
    // An army that walks and still has a home falls through, and its state is then read from the
    // home below.
    if (walks && !ship && m_HomeBase == 0)
        return 1;
    if (walks && ship)
        return 2;
    // The home's military object goes first because JoinAttack enters targets and attackers there.
    // The army's own is the fallback when there is no home.
    const CPropertyMilitaryObject* military = GetHomeMilitary();
    if (!military)
        military = MilitaryOf(owner);
    if (!military)
        return 0;
    if (military->m_ScheduledTarget != 0)
        return 3;
    if (!military->m_Attackers.empty() || !military->m_MarchingAttackers.empty())
        return 4;
    if (owner->IsInCombat() || owner->IsUnderAttack(false))
        return 5;
    // The id is looked up rather than compared with 0, so a committed army that no longer exists
    // does not count.
    if (GetHandleByHID(military->m_CommittedArmy))
        return 6;
    return 0;
}

void CPropertyArmy::StartRelocateCooldown(int32 hid, bool aggressive)
{
    CPropertyMilitaryObject* military = MilitaryOf(GetHandleByHID(hid));
    if (!military)
        return;
    const int32 index =
        aggressive ? CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE : CPropertyMilitaryObject::COOLDOWN_RELOCATE;
    // The cooldown restarts at its full value, and earlier additions are dropped, so a repeated
    // call does not pile up time.
    military->m_ActiveCooldowns[index] = military->m_CooldownValues[index];
    military->m_CooldownAdditions[index] = 0;
    if (CWorldManager* world = World())
        world->UpdateSelectionTargets();
}

// --- Script functions (group 23) ----------------------------------------------------------

bool CPropertyArmy::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 /*argumentCount*/,
                                 int32* result)
{
    int32 unused = -1;
    // Every case can write to out without testing result; a null result sends the value to a local
    // that is thrown away.
    int32& out = result ? *result : unused;
    const CPropertyDataArmy* data = GetData();
    // Without army data the GUID functions answer 0.
    auto guidOf = [&](int32 (CPropertyDataArmy::*get)() const) { out = data ? (data->*get)() : 0; };
    const int32 ownerHID = m_Owner ? m_Owner->m_ID : 0;

    switch (functionId) {
    case kFunctionSetArmySpeed:
        SetArmySpeed(PopScriptValue(stack));
        return true;
    case kFunctionGetPatrolGUID:
        guidOf(&CPropertyDataArmy::GetPatrolGUID);
        return true;
    case kFunctionGetDefenderGUID:
        guidOf(&CPropertyDataArmy::GetDefenderGUID);
        return true;
    case kFunctionSetRelocationPlaceholder:
        SetRelocationPlaceholder(PopScriptValue(stack));
        return true;
    case kFunctionHandOver: {
        const int32 successor = PopScriptValue(stack);
        HandOverTo(successor);
        // Follows the handover, so a name the world holds for the army also reaches the successor,
        // along with the selection.
        PassSelectionAndName(ownerHID, successor);
        return true;
    }
    case kFunctionJoinSupport:
        JoinSupport(PopScriptValue(stack));
        return true;
    case kFunctionGetArcherGUID:
        guidOf(&CPropertyDataArmy::GetArcherGUID);
        return true;
    case kFunctionRename:
        Rename();
        return true;
    case kFunctionClearRelocationSite:
        out = ClearRelocationSite() ? 1 : 0;
        return true;
    case kFunctionGetLeaderGUID:
        guidOf(&CPropertyDataArmy::GetLeaderGUID);
        return true;
    case kFunctionTakeOverHome: {
        const int32 home = PopScriptValue(stack);
        SetHomeBase(home, false, false);
        // The direction is the reverse of a handover: the home's selection and name pass to this
        // army.
        PassSelectionAndName(home, ownerHID);
        return true;
    }
    case kFunctionBindHome:
        SetHomeBase(PopScriptValue(stack), true, true);
        return true;
    case kFunctionStartRelocateCooldown: {
        // Arguments come off the stack last one first, so the flag is popped before the id. Two
        // separate statements fix that order; inside one call the language would leave it open.
        // Only the value 1 means aggressive.
        const bool aggressive = PopScriptValue(stack) == 1;
        StartRelocateCooldown(PopScriptValue(stack), aggressive);
        return true;
    }
    case kFunctionFindCampSite: {
        // The script passes x and then y, so y is popped first. Both are references to script
        // variables, which are written only when a site was found.
        const int32 yReference = PopScriptValue(stack);
        const int32 xReference = PopScriptValue(stack);
        int32 x = 0;
        int32 y = 0;
        const bool found = FindCampSite(x, y);
        if (found && module) {
            module->WriteVariable(xReference, x);
            module->WriteVariable(yReference, y);
        }
        out = found ? 1 : 0;
        return true;
    }
    case kFunctionJoinAttack:
        JoinAttack(PopScriptValue(stack));
        return true;
    case kFunctionGetConstructGUID: {
        const int32 n = PopScriptValue(stack);
        // Only 1, 2 and 3 name a construct; any other number, or missing data, gives 0.
        out = !data ? 0
              : n == 1 ? data->GetConstruct1GUID()
              : n == 2 ? data->GetConstruct2GUID()
              : n == 3 ? data->GetConstruct3GUID()
                       : 0;
        return true;
    }
    case kFunctionGetCommittedArmy:
        // Without a military object the result keeps the value the caller put there.
        if (const CPropertyMilitaryObject* military = MilitaryOf(m_Owner))
            out = military->m_CommittedArmy;
        return true;
    default:
        // False tells the caller that the id is not handled here; nothing has been popped from the
        // stack.
        return false;
    }
}
