/*
 * Holds one computer player together: it links its components to itself, saves and loads them, and
 * runs the regular work of ships and honour in Update. Scripts reach the player by number:
 * CallFunction finds the row of a function id, takes the row's arguments off the script stack and
 * runs its lambda, which hands on to a component or to a method of the player. The queries look up
 * the player, its profile or an object afresh at each call and fall back to a fixed answer when
 * something is missing. The row table must stay sorted by id.
 */
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIDeadList.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/InOut.h"
#include "pathplanner/PlanarGeometry.h"

#include <algorithm>

namespace
{

// A row's result is an int32, so a yes or no has to become 1 or 0 before it is stored there.
int32 Truth(bool value)
{
    return value ? 1 : 0;
}

// For popped values that name a script variable instead of carrying its content. The result joins
// such a reference to the module of the running call, so the callee can read the variable or write
// an answer into it. Without a module, both Read and Write return false and the variable stays as
// it is.
CAIScriptReference Ref(const SAINativeCall& call, int32 reference)
{
    return CAIScriptReference{call.m_Module, reference};
}

// World and engine are fetched at each call and not kept, so no pointer stored here can outlive a
// world that has ended. The result is null while there is no world, and each caller in this file
// tests for that.
CGameEngine* Game()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

// The most values a row pops.
constexpr int32 kMaxPopCount = 6;

} // namespace

// Links only the ship tasks, the ship groups and the transport manager. The other components keep
// the null owner they are born with until LinkComponents has run, so nothing that goes through
// their owner link may be used before that.
CAIComputer::CAIComputer(int32 playerId) : m_PlayerID(playerId)
{
    // A new player starts with automatic building on. For a loaded player this is only the start
    // value, which Serialize replaces with the saved one.
    m_IsAutomaticBuild = true;
    m_ShipTaskManager.SetOwner(this);
    m_ShipGroupManager.SetOwner(this);
    m_TransportManager.SetOwner(this);
}

// The members go in reverse order of declaration, the components last.
CAIComputer::~CAIComputer() = default;

// Sets the owner link in all fifteen components and puts some of their members back to a start
// value. An owner link is a pointer and is not saved, so Serialize calls this whenever it reads.
// The three links made by the constructor are set again to the same value. A new component needs
// its line here, or it has no way to its player and its siblings.
void CAIComputer::LinkComponents()
{
    m_RessourcenManager.SetOwner(this);
    m_CityPlaner.SetOwner(this);
    // The value -1 means that there is no main island yet. It cannot be 0, because the island
    // tests in this file accept every id from 0 upwards. RegisterKontorIsland puts the real id in,
    // and the rows 0x16659CD and 0x16A1A2C give scripts the value as it stands, -1 included.
    m_CityPlaner.m_MainIslandID = -1;
    m_CityBuilder.SetOwner(this);
    m_FarmBuilder.SetOwner(this);
    // Starts open. Scripts ask for this lock through LockFillFarmFields and open it again through
    // row 0x163DC64, which writes the same false.
    m_FarmBuilder.m_IsLockedFillFarmFields = false;
    m_PatternBuilder.SetOwner(this);
    m_PatternBuilder.m_CurrentUniqueID = 0;
    m_StreetCoordinator.SetOwner(this);
    m_TransportManager.SetOwner(this);
    m_ShipGroupManager.SetOwner(this);
    m_ShipTaskManager.SetOwner(this);
    m_CoastBuilding.SetOwner(this);
    m_IslandPopulationManager.SetOwner(this);
    // The two request times and the two values for the level of the human players go back to 0
    // together. The level and the time of its change belong to each other: with only one of them
    // reset, the upgrade delay would be measured from a moment that has nothing to do with the
    // level noted.
    m_IslandPopulationManager.m_LastResidentGameTick = 0;
    m_IslandPopulationManager.m_LastNomadResidentGameTick = 0;
    m_IslandPopulationManager.m_LTPlayerMaxLevel = 0;
    m_IslandPopulationManager.m_PlayerChangeLevelTime = 0;
    m_WallBuilder.SetOwner(this);
    // Again -1 for none, so that no wall counts as begun.
    m_WallBuilder.m_CurrentWallGUID = -1;
    m_HarbourBuilder.SetOwner(this);
    m_HarbourBuilder.m_IsHarbourBuild = false;
    m_Military.SetOwner(this);
    // No target island is chosen yet. Row 0x16F92C9 returns this member directly, so a script has
    // to expect -1 until there is a target.
    m_Military.m_Strategic_TargetIsland = -1;
    // Only the link is set. The timers of this component are not touched, so before a read they
    // hold their initial 0, which stands for not scheduled, or what the object held already.
    m_HonourUsage.SetOwner(this);
}

// One list of calls serves both directions, so saving and loading use the same names in the same
// order. A member added to the player needs a line here to survive a savegame, and a reset in the
// reading branch if it must not carry over an older value. m_UpdateCount is not in the list and
// simply goes on from its present value.
bool CAIComputer::Serialize(CInOut& archive)
{
    // These resets have to come before the reads. Done afterwards, LinkComponents could put its
    // start values over the ones just loaded. Done before, they also serve as the values of
    // members the archive does not contain. When saving, the branch is skipped, so a savegame does
    // not disturb the running player.
    if (archive.IsReading()) {
        LinkComponents();
        // This counter is not stored in the archive, so it begins again at 0 after loading, while
        // the building counts in m_Automatic_BuildingCount come back as they were saved.
        m_AutomaticStepCount = 0;
    }
    // The id goes first, so a component that asks its owner for the player id while it is being
    // read already finds the loaded one.
    archive.SerializeInt("m_PlayerID", m_PlayerID);
    // Twelve components write straight into this element.
    CAccess* const inline_components[] = {&m_RessourcenManager, &m_CityPlaner,    &m_CityBuilder,
                                          &m_FarmBuilder,       &m_PatternBuilder, &m_StreetCoordinator,
                                          &m_TransportManager,  &m_CoastBuilding,  &m_IslandPopulationManager,
                                          &m_WallBuilder,       &m_HarbourBuilder, &m_Military};
    // These components share one level of names with the player's own members. A name used by two
    // of them, or by one of them and the player, would stand twice in the same element, so a new
    // member there needs a name that is free in all of them.
    for (CAccess* component : inline_components)
        component->Serialize(archive);
    // The number of entries is given by hand. It has to change together with the size of the
    // array, as does the 4 for m_Credit below.
    archive.SerializeFixedArrayMember("m_Automatic_BuildingCount", m_Automatic_BuildingCount, 11);
    archive.SerializeBool("m_Automatic_MilitaryBuild", m_Automatic_MilitaryBuild);
    // This component, the next one and m_HonourUsage get an element of their own under the
    // member's name, so the names used inside them cannot meet those of the player.
    archive.SerializeObjectMember("m_ShipGroupManager", m_ShipGroupManager);
    archive.SerializeObjectMember("m_ShipTaskManager", m_ShipTaskManager);
    // The order of the entries carries meaning and is kept: GetIslandOfGuid hands out the first
    // island of this list, and RegisterKontorIsland adds at the end.
    archive.SerializeArrayMember("m_ColonizedIslandOrder", m_ColonizedIslandOrder);
    archive.SerializeArrayMember("m_IgnoreHIDEraseLst", m_IgnoreHIDEraseLst);
    // Filled by row 0x1602A32, which appends its argument without looking for an equal entry, so
    // the same value can be stored more than once.
    archive.SerializeArrayMember("m_IgnorePublicBuilding", m_IgnorePublicBuilding);
    // These values build up over many script calls. Row 0x1623655 adds p[1] to the entry of island
    // p[2], and an island not yet in the map starts at 0: adding 5 and later -2 leaves 3. The sum
    // cannot be worked out again after loading, so it has to be saved.
    archive.SerializeKeyValueMap("m_IslandPriority", m_IslandPriority);
    archive.SerializeObjectMember("m_HonourUsage", m_HonourUsage);
    archive.SerializeFixedArrayMember("m_Credit", m_Credit, 4);
    // Holds the decisions GetIslandOfGuid has made. Without them a loaded player would assign each
    // GUID anew, and might get another island if the head of the colonized list has changed since.
    archive.SerializeKeyValueMap("m_GuidIslandMap", m_GuidIslandMap);
    archive.SerializeVector3ArrayMember("m_TakeOverPosition", m_TakeOverPosition);
    // Reading this replaces the start value from the constructor, so a player whose automatic
    // building was over stays that way. Only the flag is restored here; the engine is not asked to
    // check, as DisableAutomaticBuild does.
    archive.SerializeBool("m_IsAutomaticBuild", m_IsAutomaticBuild);
    archive.SerializeArrayMember("m_AutomaticBuildingList", m_AutomaticBuildingList);
    // A missing member keeps its value; the archive reports it.
    return true;
}

// Carries out the work that needs no script call. The order counts: the ship groups run before the
// ship tasks, so the tasks of this update work with what the groups have just changed, and the
// emergency check at the end sees the result of both.
void CAIComputer::Update()
{
    ++m_UpdateCount;
    m_ShipGroupManager.DoGameTick();
    m_ShipTaskManager.DoGameTick();
    // May run at every update, because buying and using items wait for game times that the
    // component keeps itself. Calling it often does not make the player spend faster.
    m_HonourUsage.Update();
    // Two things are needed before warships are given up: a fight profile, and its permission. A
    // missing profile counts as no permission. Whether there is an emergency at all is left to the
    // transport manager.
    if (const CProfileDataShipFight* fight = m_ShipGroupManager.GetShipFightProfile())
        if (fight->GetDestroyWarshipsInEmergency())
            m_TransportManager.DestroyWarshipInEmergency();
}

// Runs one script function. An id without a row gives false, and then neither the stack nor the
// result has been touched. In all other cases the answer is true, even when the row found nothing
// to do, so a script learns about a failure only from the value in result. The number of arguments
// popped comes from the row; the count the caller passes is not used.
bool CAIComputer::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 /*argumentCount*/,
                               int32* result)
{
    // The lookup comes before the first pop, because only the row knows how many values belong to
    // this call.
    const SAINativeRow* row = FindAINativeRow(functionId);
    if (!row)
        return false;
    // Every value first, also on the failure paths; p[1] is the top.
    int32 p[kMaxPopCount + 1] = {};
    // The last value pushed comes off first. After a script has pushed 10, 20 and 30, a row with a
    // count of 3 finds p[1] = 30, p[2] = 20 and p[3] = 10, so row 0x160F0DB passes p[3], p[2],
    // p[1] to get them back in the order of pushing. Slot 0 stays unused. The array has room for
    // kMaxPopCount values, so a row that pops more than 6 needs that constant raised first, or the
    // loop would write past the end.
    for (int32 i = 1; i <= row->m_PopCount; ++i)
        p[i] = PopScriptValue(stack);
    // Takes the result when the caller passes null, so that the rows can write to r without
    // testing it.
    int32 unused = -1;
    // Carries the module to the rows that need it, either for Ref or for methods that take the
    // module itself.
    SAINativeCall call{module};
    // The caller's variable goes in by reference with its old value still in it. Rows that only
    // give an order leave it unchanged, and so does row 0x1653A53 when there is no build profile.
    // The caller therefore has to set it beforehand to whatever such a call should yield.
    row->m_Run(*this, call, p, result ? *result : unused);
    return true;
}

// The way to everything that hangs on the player. It goes by id at each call, so the methods that
// build on it never work with a player kept from earlier, but all of them have to cope with null.
CPlayer* CAIComputer::GetPlayer() const
{
    CGameEngine* game = Game();
    return game ? game->GetPlayer(m_PlayerID) : nullptr;
}

// The profile data the player itself holds, from which the build, trade and military parts are
// taken. GetOwnBuildProfile goes another way, through the GUID of the player's profile, and the
// two ways need not end at the same data.
CProfileDataContainer* CAIComputer::GetProfile() const
{
    const CPlayer* player = GetPlayer();
    return player ? player->GetProfileData() : nullptr;
}

// Null has three possible causes: no player, no profile, or a profile without this part. Row
// 0x163AFDB tells scripts whether there is a build part. That is worth asking, since the getters
// below put a default in its place and so hide the gap.
CProfileDataBuild* CAIComputer::GetBuildProfile() const
{
    const CProfileDataContainer* profile = GetProfile();
    return profile ? profile->GetBuild() : nullptr;
}

// Used for the passive trade cooldown. Row 0x16C8771 lets a script ask whether this part exists at
// all.
CProfileDataTrade* CAIComputer::GetTradeProfile() const
{
    const CProfileDataContainer* profile = GetProfile();
    return profile ? profile->GetTrade() : nullptr;
}

// Follows the same path as the build and trade getters, with row 0x16D112E as the script's
// question for its existence.
CProfileDataMilitary* CAIComputer::GetMilitaryProfile() const
{
    const CProfileDataContainer* profile = GetProfile();
    return profile ? profile->GetMilitary() : nullptr;
}

// Takes the GUID from the player's m_KIProfile and looks the profile up in the profile
// definitions, instead of using the data held by the player. The nomad start level, the colonize
// delay and the resoluteness come from here; the ware interval, the building speed and the market
// house and tower counts come from GetBuildProfile. A change to one source does not reach the
// getters of the other.
CProfileDataBuild* CAIComputer::GetOwnBuildProfile() const
{
    // Player ids from 0 to 29 are looked up; for 30 or -1 the player stays null without a call to
    // the engine, and the test below ends the method.
    const CPlayer* player = m_PlayerID >= 0 && m_PlayerID <= 29 ? GetPlayer() : nullptr;
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    if (!player || !player->m_KIProfile || !profiles)
        return nullptr;
    // The GUID may have no entry in the definitions, so the result is tested again before its
    // build part is taken.
    CProfileDataContainer* profile = profiles->FindByGUID(player->m_KIProfile->m_ProfileGUID);
    return profile ? profile->GetBuild() : nullptr;
}

// Level 8 applies only when there is no profile. A level from the profile is passed on as it
// stands.
int32 CAIComputer::GetNomadStartLevel() const
{
    const CProfileDataBuild* build = GetOwnBuildProfile();
    return build ? build->GetNomadStartLevel() : 8;
}

// Without a profile the delay is 0, so a script that adds it to the current time does not wait at
// all.
int32 CAIComputer::GetColonizeDelayTime() const
{
    const CProfileDataBuild* build = GetOwnBuildProfile();
    return build ? build->GetColonizeDelayTime() : 0;
}

// A cooldown of 0 or less counts as not set and is treated like a missing profile. A profile value
// of 45000 is returned as it is, while 0 and -1 both become 300000, so the result is always above
// 0.
int32 CAIComputer::GetPassiveTradeCooldown() const
{
    const CProfileDataTrade* trade = GetTradeProfile();
    return trade && trade->GetPassiveTradeCooldown() > 0 ? trade->GetPassiveTradeCooldown() : 300000;
}

// Here 0 can mean two things, a missing profile or a profile that really says 0, and the caller
// cannot tell which.
int32 CAIComputer::GetMinWareIntervall() const
{
    const CProfileDataBuild* build = GetBuildProfile();
    return build ? build->GetMinWareIntervall() : 0;
}

// False without a profile, so a player whose profile cannot be found acts like an irresolute one.
bool CAIComputer::IsResolute() const
{
    const CProfileDataBuild* build = GetOwnBuildProfile();
    return build && build->GetResoluteness();
}

// The default of 100 covers a missing profile only. A speed of 0 in the profile reaches the script
// as 0.
int32 CAIComputer::GetBuildingSpeed() const
{
    const CProfileDataBuild* build = GetBuildProfile();
    return build ? build->GetBuildingSpeed() : 100;
}

// A player without a profile still starts with one market house.
int32 CAIComputer::GetStartMarkethouseCount() const
{
    const CProfileDataBuild* build = GetBuildProfile();
    return build ? build->GetStartMarkethouseCount() : 1;
}

// The two special cases end differently. A missing profile gives one tower, while a negative count
// in the profile gives none: -3 becomes 0 and 2 stays 2. The result is never below 0, so it can be
// used as a number of towers without another test.
int32 CAIComputer::GetRepairTowerCount() const
{
    const CProfileDataBuild* build = GetBuildProfile();
    return build ? std::max(build->GetRepairTowerCount(), 0) : 1;
}

// Depends on the asset alone and on nothing of this player, which is why it is called on the
// class. The definitions, the asset and its object properties can each be missing, and each gap
// gives false, the same as an asset with another position value.
bool CAIComputer::HasObjectPosition8(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* asset = assets ? assets->FindByGUID(guid) : nullptr;
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    return object && object->GetObjectPosition() == 8;
}

// Goes through the same three steps as HasObjectPosition8. The result is 0 for an unknown asset
// and for one without object properties, and also when the asset itself stores 0, so 0 should be
// read as nothing to snap to.
int32 CAIComputer::GetSnapToGUID(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* asset = assets ? assets->FindByGUID(guid) : nullptr;
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    return object ? object->GetSnapToGUID() : 0;
}

// The flag is cleared before the engine runs its check, so that the check already finds this
// player switched off. In the other order the engine could still count the player as building. Row
// 0x165A955 switches the flag on again, and does so without a word to the engine.
void CAIComputer::DisableAutomaticBuild()
{
    m_IsAutomaticBuild = false;
    if (CGameEngine* game = Game())
        game->CheckAutomaticBuildDone();
}

// Acts on the player's own objects only. A HID of 0 or less counts as no object and is not looked
// up. An unknown HID or an object of another player ends the call without a sign to the caller.
// The ship does not leave here and now: the ship task manager receives the order together with the
// delay.
void CAIComputer::OrderShipAway(int32 hid, int32 delay)
{
    CHandle* ship = hid > 0 ? GetHandleByHID(hid) : nullptr;
    if (!ship || ship->m_PlayerID != m_PlayerID)
        return;
    m_ShipTaskManager.LeaveWorld(hid, 0, delay);
}

// Two script functions, 0x161156C and 0x168E6D4, lead here. A HID that no longer has an object is
// ignored, so a script may order the same destruction twice.
void CAIComputer::StartDestructionOf(int32 hid)
{
    if (CHandle* object = hid > 0 ? GetHandleByHID(hid) : nullptr)
        object->StartDestruction();
}

// An object that is gone counts as not fighting, so a script waiting for the end of a fight is not
// held up by a destroyed unit.
bool CAIComputer::IsObjectFighting(int32 hid) const
{
    const CHandle* object = hid > 0 ? GetHandleByHID(hid) : nullptr;
    return object && object->IsFighting();
}

// False in one case only: the object exists, has the wall property and has 0 hitpoints. A wall
// with 1 hitpoint gives true, and so does a house with 0. An unknown HID gives true as well, so
// the answer must not be taken as proof that the object exists.
bool CAIComputer::IsIntactUnlessDeadWall(int32 hid) const
{
    const CHandle* object = hid > 0 ? GetHandleByHID(hid) : nullptr;
    return !(object && object->GetProperty(PROPERTYTYPE_WALL) && object->GetHitpoints() == 0);
}

// Like the other orders by HID it does nothing for an object that no longer exists, and the script
// is not told.
void CAIComputer::StopMilitaryAction(int32 hid)
{
    if (CHandle* object = hid > 0 ? GetHandleByHID(hid) : nullptr)
        object->MilitaryStopAction();
}

// Without a game the answer is false, the same as for a flag that is not set.
bool CAIComputer::IsSetupFlagSet() const
{
    const CGameEngine* game = Game();
    return game && game->IsSetupFlagSet();
}

// Asks whether the player has a treaty with the owner of an object. The treaty is looked up from
// this player's side, with the owner taken from the object's handle.
bool CAIComputer::HasTreatyWithOwnerOf(int32 hid) const
{
    const CHandle* object = hid > 0 ? GetHandleByHID(hid) : nullptr;
    const CPlayer* own = GetPlayer();
    // When the object or the player's own record is missing, the answer is yes. A script that
    // attacks only where there is no treaty will therefore leave a vanished object alone.
    // Returning false here would turn every stale HID into a possible target.
    if (!object || !own)
        return true;
    return own->HasTreatyWith(object->m_PlayerID);
}

// Tells a usable island id from a wrong one. Row 0x16D1928 asks here before it counts coast
// positions and returns 0 for an id without an island.
bool CAIComputer::IsIsland(int32 islandId) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    // Negative ids such as the -1 for no island are turned away before the lookup. The id 0 is
    // looked up like any other.
    return world && islandId >= 0 && world->GetIsland(islandId, false);
}

// Looks the island up itself instead of asking IsIsland, because it needs the record and not just
// the knowledge that there is one. An unknown island and an island of another type both give
// false.
bool CAIComputer::IsIslandOfType1(int32 islandId) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIslandRecord* island = world && islandId >= 0 ? world->GetIsland(islandId, false) : nullptr;
    return island && island->GetType() == 1;
}

// Moves a position held in two script variables back inside the world. The script passes
// references, so the result goes into its own variables and the call has no return value. Row
// 0x169FA86 takes the reference pushed first as x and the second as z.
void CAIComputer::ClampVariablesToWorld(const CAIScriptReference& x, const CAIScriptReference& z)
{
    int32 valueX = 0;
    int32 valueZ = 0;
    CWorldManager* world = CWorldManager::GetWorldManager();
    // Both values have to be read before anything is written. If one reference is bad, the method
    // ends here and the other variable keeps its value, so the script never ends up with a
    // position that is only half corrected.
    if (!world || !x.Read(valueX) || !z.Read(valueZ))
        return;
    // The numbers go in as they stand and come out the same way, so the variables keep the unit
    // the script uses. The height plays no part and is set to 0.
    const CFixedVector3 position(static_cast<int64>(valueX), 0, static_cast<int64>(valueZ));
    CFixedVector3 clamped;
    ClampToWorldCorners(world->GetWidth(), world->GetHeight(), clamped, position);
    // Both variables are written back even if only one of them lay outside; the other then simply
    // receives its old value again.
    x.Write(static_cast<int32>(clamped.m_x));
    z.Write(static_cast<int32>(clamped.m_z));
}

// Row 0x162F852 leads here. The row has to exist although nothing is sent, because CallFunction
// answers false for an id without a row and would leave the script's argument on the stack.
void CAIComputer::NotifyPlayersOnIsland(int32 islandId)
{
    (void)islandId;
    // The message (player action 6 to each other player 0 to 7 on the island)
    // goes out only while the world's switch for these player messages is
    // on. No rule of the world names or sets that switch, so it counts as off
    // and nothing is sent; the island is not even looked at.
}

// Finds the island on which the player has started and makes it the main island. Along the way it
// registers the coast warehouse, enters the island in the colonized list and clears its balance.
// The return value is the island's id, or 0 when nothing was registered. Calling it again is
// possible and repeats all steps, except that the island is not listed a second time.
int32 CAIComputer::RegisterKontorIsland()
{
    CGameEngine* game = Game();
    CWorldManager* world = game ? game->GetWorldManager() : nullptr;
    if (!world)
        return 0;
    // The first island, by id, on which the player owns objects.
    for (const auto& [id, island] : world->GetIslands()) {
        // Empty slots and islands without objects of this player are passed over. With objects on
        // islands 4 and 9, the loop passes any lower ids and settles on 4; it never gets to 9.
        if (!island || island->CountObjects(m_PlayerID) <= 0)
            continue;
        // The search ends here and does not go on to the next island. If the player has objects on
        // island 4 but no warehouse there, the result is 0 even when island 9 has one. None of the
        // state below has been changed at this point, so the script can simply try again later.
        if (!island->GetWarehouse(m_PlayerID))
            return 0;
        // The list holds the player's buildings of the kontor category on this island. It can be
        // empty even though a warehouse was found above, so it is tested before its first entry is
        // taken.
        const std::vector<int32>& kontors = island->GetBuildingList(CIsland::CATEGORY_KONTOR, m_PlayerID);
        // Only the first kontor is registered. With an empty list, -1 is passed on to say that
        // there is none.
        m_CoastBuilding.RegisterCoastWarehouse(kontors.empty() ? -1 : kontors.front());
        // A second call must not enter the island twice. An island that is already listed also
        // keeps its place, which matters because the first entry is the one GetIslandOfGuid gives
        // out.
        if (std::find(m_ColonizedIslandOrder.begin(), m_ColonizedIslandOrder.end(), id) == m_ColonizedIslandOrder.end())
            m_ColonizedIslandOrder.push_back(id);
        // Concerns this player on this island only. With the automatic off, upgrading the
        // residences is left to SetTax of the population manager, which scripts call.
        island->SetAutomaticUpgrade(m_PlayerID, false);
        // Runs at each registration, also for an island that was in the list before, so calling
        // this again starts the balance anew.
        m_RessourcenManager.GetIslandDeadList(id).ResetBalance();
        // From here on the other components and the scripts find a main island in place of -1. Row
        // 0x16D0120 compares against this member to tell whether an island is the main one.
        m_CityPlaner.m_MainIslandID = id;
        return id;
    }
    // The player owns nothing on any island. The main island keeps its former value in this case,
    // as it does when the warehouse is missing.
    return 0;
}

// Gives each GUID a fixed island. The first question for a GUID ties it to the first colonized
// island, and later questions get the same answer even if the head of the list has changed by
// then. With the list 5, 7 a new GUID is stored with island 5. The map is part of the savegame, so
// the tie also lasts after loading.
int32 CAIComputer::GetIslandOfGuid(int32 guid)
{
    // Searched with find, because the index operator would add an entry with island 0 for an
    // unknown GUID, and the next call would take that for a real assignment.
    const auto found = m_GuidIslandMap.find(guid);
    if (found != m_GuidIslandMap.end())
        return found->second;
    // Before the first colonization there is nothing to assign. The -1 is not stored, so the same
    // GUID can still get a real island later on.
    if (m_ColonizedIslandOrder.empty())
        return -1;
    // The assignment is stored before it is returned; without this line the answer would follow
    // every change at the head of the list.
    m_GuidIslandMap[guid] = m_ColonizedIslandOrder.front();
    return m_ColonizedIslandOrder.front();
}

// Each row holds a function id, the number of values to pop and a lambda. The count must equal
// what the script pushes, not what the lambda uses: row 0x16D6833 pops three values and uses one,
// and row 0x1612EB1 pops one and does nothing with it. A smaller count would leave values on the
// stack for the next call. The order in which p is passed on follows the parameters of the called
// method, so it is not simply descending everywhere, as the BuildMine row shows.
const std::vector<SAINativeRow>& GetAINativeTable()
{
    // Built once, at the first call, and constant from then on. The lambdas share one signature,
    // and the casts to void keep the compiler from warning about parameters a row leaves unused. A
    // few rows test their arguments before calling: BuildRadiusRessource wants p[2] of at least 1,
    // FindCoastSpot wants p[3] not negative, and BuildProduction2x1 is replaced by the result -3
    // when the asset is unknown. The two rows that read a route by its index give -1 when there is
    // no such route. Different ids may lead to the same method, as the two for RefillWarehouses
    // do.
    static const std::vector<SAINativeRow> table = {
    {0x16006FB, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.UpdateCredits(); }},
    {0x1601F8E, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityBuilder.ReserveCityArea(p[1], p[2]); }},
    {0x1602013, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_FarmBuilder.LockFillFarmFields()); }},
    {0x1602596, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_WallBuilder.GetBuildWall()); }},
    {0x1602A32, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_IgnorePublicBuilding.push_back(p[1]); }},
    {0x1603AC0, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.ChooseBuildSite(p[2], p[1]); }},
    {0x1604937, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.UpdateTransportRoutes(); }},
    {0x1607469, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.DisableAutomaticBuild(); }},
    {0x16076DC, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestCoverageBuilding(p[1], p[2]); }},
    {0x16077D8, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityBuilder.BuildOrnament(); }},
    {0x1609A71, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; if (p[2] >= 1) c.m_FarmBuilder.BuildRadiusRessource(p[4], p[3], p[2], p[1]); }},
    {0x1609B95, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.UpgradeBuildings(); }},
    {0x160C5E6, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.DropCoveredEntries(); }},
    {0x160C80D, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_HarbourBuilder.RequestHarbourBuildings(p[2], p[1]); }},
    {0x160E22E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_RessourcenManager.UpdateIslandBalance(p[1])); }},
    {0x160E7D7, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.MoveUnitToBase(p[2], p[1], 15)); }},
    {0x160EE9A, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.m_IsLocked = false; }},
    {0x160F0DB, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_FarmBuilder.CreateFarmArea(p[3], p[2], p[1], call.m_Module)); }},
    {0x160F26A, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.m_bIsUnderCalculation = true; }},
    {0x160F565, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_FarmBuilder.FindRiverRessourceObject(Ref(call, p[5]), p[1], Ref(call, p[4]), Ref(call, p[3]), Ref(call, p[2]))); }},
    {0x161156C, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.StartDestructionOf(p[1]); }},
    {0x1612EB1, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; (void)p; }},
    {0x1613D31, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; if (p[3] >= 0) c.m_CoastBuilding.FindCoastSpot(p[4], p[3], Ref(call, p[2]), Ref(call, p[1])); }},
    {0x1614356, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_IslandPopulationManager.PlanResidents(p[1]); }},
    {0x16147ED, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.MoveUnitNear(p[3], p[2], p[1])); }},
    {0x161498B, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.RefillWarehouses(); }},
    {0x16154A6, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityPlaner.GetFirstFreeZoneIndex(p[1]); }},
    {0x1615794, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestMainIslandBuilding(p[2], p[1]); }},
    {0x161837B, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_HarbourBuilder.CheckBuildHarbourBuildings(p[3], p[2], p[1]); }},
    {0x1619D16, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetNomadStartLevel(); }},
    {0x161E494, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityBuilder.BuildPatternStreets(); }},
    {0x161E650, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestProductionChain(p[2], p[1]); }},
    {0x161F790, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.MoveToAttackPosition(p[2], p[1])); }},
    {0x1621A9E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.RemoveTactic(p[1]); }},
    {0x1621F4C, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_FarmBuilder.BuildFarm(p[2], p[1]); }},
    {0x16221ED, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityBuilder.BuildPublicBuilding(p[4], p[3], p[2], p[1]); }},
    {0x16222B5, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.RateTarget(p[4], p[3], p[2], p[1]); }},
    {0x1622404, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.CheckNeutralBuildingConnectivity(p[1]); }},
    {0x162262F, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.BuildMine(p[2], p[4], p[3], p[1]); }},
    {0x16226CA, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestFirstBuilding(p[1]); }},
    {0x1622A4B, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsUnattacked(p[1])); }},
    {0x1623556, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_FarmBuilder.BuildProduction1P(p[3], p[2], p[1]); }},
    {0x1623655, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_IslandPriority[p[2]] += p[1]; }},
    {0x16247C4, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_FarmBuilder.FindNewMine(p[1], p[4], Ref(call, p[3]), Ref(call, p[2]))); }},
    {0x1624B5D, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.GetCurrentGUIDCount(); }},
    {0x162546C, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityBuilder.BuildNextPatternStreets(); }},
    {0x162686C, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetPassiveTradeCooldown(); }},
    {0x1627FDC, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RemoveChainAtBuildIndex(); }},
    {0x1628C20, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetMinWareIntervall(); }},
    {0x1629BFD, 6, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.BuildWaterRessourceObject(p[2], p[5], p[4], p[3], p[1]); }},
    {0x162CA7D, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.AddSpecialProduct(p[1]); }},
    {0x162E635, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.BuildMilitaryUnit(p[1])); }},
    {0x162E913, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = CAIComputer::HasObjectPosition8(p[1]) ? 1 : 0; }},
    {0x162F852, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.NotifyPlayersOnIsland(p[1]); }},
    {0x162FA6F, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_IslandPopulationManager.RequestNomadHouses(p[1]); }},
    {0x162FB89, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.FindTradeKontor(); }},
    {0x163299E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.m_SpecialProducts.push_back(p[1]); }},
    {0x1637C68, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.IsObjectFighting(p[1]) ? 1 : 0; }},
    {0x16384E1, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = CAIComputer::GetSnapToGUID(p[1]); }},
    {0x1638F30, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.CollectOwnObjects(); }},
    {0x163AFDB, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetBuildProfile() ? 1 : 0; }},
    {0x163D1F6, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityBuilder.BuildVillageCenterPattern(p[4], p[3], Ref(call, p[2]), Ref(call, p[1])); }},
    {0x163DC64, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.m_IsLockedFillFarmFields = false; }},
    {0x163F1D0, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.GetFarmFertility(); }},
    {0x16413C9, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.SetTacticTarget(p[2], p[1]); }},
    {0x1648E3E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.NeedsRegeneration(p[1])); }},
    {0x164A5FC, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityBuilder.BuildPatternChain(p[5], p[4], p[3], p[2], p[1]); }},
    {0x164A74D, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_CityBuilder.CanBuildOnIsland(p[1], p[2])); }},
    {0x164FCF4, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.UpdateTradeSlots(p[1]); }},
    {0x1651DD8, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.CheckStopProduction(p[1]); }},
    {0x1651E6F, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.NeedsRetreat(p[1])); }},
    {0x1653217, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_WallBuilder.BuildGates(p[2], p[1])); }},
    {0x1653A53, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; if (const CProfileDataBuild* build = c.GetBuildProfile()) r = build->GetKontorRebuildDelay(); }},
    {0x1653C78, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_RessourcenManager.IsProductionWanted(p[1])); }},
    {0x16576BB, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.GetUnitID(p[1]); }},
    {0x1658236, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.GetTactic(p[1]); }},
    {0x165A955, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_IsAutomaticBuild = true; }},
    {0x165AA74, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlaceMilitaryPattern(); }},
    {0x165B8F0, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.ChooseNextIsland(1, 0, 0); }},
    {0x165CBFC, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsTargetInRange(p[2], p[1])); }},
    {0x165CECC, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.ProcessTakeOverPosition(); }},
    {0x165D42B, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.IsIntactUnlessDeadWall(p[1]) ? 1 : 0; }},
    {0x165DD1B, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.RegisterKontorIsland(); }},
    {0x165F3F9, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlanDecorations(); }},
    {0x165FAC5, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.StopMilitaryAction(p[1]); }},
    {0x165FADF, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.ProduceShip(p[1], true); }},
    {0x1660996, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.SetTacticArguments(p[3], p[2], p[1]); }},
    {0x166530D, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.TakeNextBuilding(); }},
    {0x16659CD, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityPlaner.m_MainIslandID; }},
    {0x16663AA, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.FindContestedIsland(); }},
    {0x16670A6, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.BuildKontorAtBestCoast(p[1]); }},
    {0x166DCCB, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.IsResolute() ? 1 : 0; }},
    {0x166F00F, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.AddTargetPriority(p[3], p[2], p[1]); }},
    {0x166FCA9, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetIslandOfGuid(p[1]); }},
    {0x1671DD4, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.LimitSurplusProduction(); }},
    {0x1673845, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.SetUnitAutomatism(p[1]); }},
    {0x1674C65, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.HasBaseOnIsland(p[1])); }},
    {0x16755DA, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.FindNearestRangeUnit(p[5], Ref(call, p[4]), Ref(call, p[3]))); }},
    {0x167579C, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CoastBuilding.FindCoastBuildingPosition(p[2], p[1]); }},
    {0x1676EFE, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.AddResourceRating(p[2], p[1]); }},
    {0x167894C, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.QueueMilitaryUnitOrder(p[4], p[3], p[2], p[1]); }},
    {0x1679F2C, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlanPublicBuildings(); }},
    {0x167BEC8, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.GetTacticArgument2(p[1]); }},
    {0x167CE47, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.GetHIDOfUnitID(p[1]); }},
    {0x167D94C, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_FarmBuilder.CreateFarmAreaAt(p[3], p[2], p[1]); }},
    {0x167E42A, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestBuildings(p[5], p[4], p[3], p[2], p[1]); }},
    {0x16800C2, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_StreetCoordinator.ConnectBuildingToWarehouse(p[1]); }},
    {0x16826F5, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.IsAutomaticCountReached(p[1])); }},
    {0x1682B95, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.m_IsLocked = true; }},
    {0x168442E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsOnIslandWithoutBase(p[1])); }},
    {0x168454C, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_WallBuilder.CheckMilitaryTower(p[3], p[2], p[1]); }},
    {0x1684B62, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.GrantStartResources(); }},
    {0x16872FC, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(CHandle::IsReachableFrom(p[1], p[2], c.m_PlayerID)); }},
    {0x168905B, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityPlaner.ComputeCityCenter(p[1]); }},
    {0x168A2E4, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.FindOwnBuildingNear(p[4], p[3], 13); }},
    {0x168A3C8, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.MoveUnitToOpenWater(p[3], p[2], p[1])); }},
    {0x168C7E8, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.GetCurrentProduct(); }},
    {0x168CAA0, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.m_bIsUnderCalculation = false; }},
    {0x168D1F8, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CoastBuilding.ConnectToCoastWarehouse(p[1]); }},
    {0x168D4D7, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; (void)p; }},
    {0x168DCC6, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.FindFactoryToOptimize(); }},
    {0x168E34E, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlanDemandProduction(); }},
    {0x168E6D4, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.StartDestructionOf(p[1]); }},
    {0x168F189, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.AttackIfInRange(p[2], p[1])); }},
    {0x168F96C, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_FarmBuilder.ProoveWarehouseInDistance(p[5], p[4], p[3], p[2], p[1]); }},
    {0x1692359, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.RebuildLostKontors()); }},
    {0x1692404, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlanChainOptimizations(); }},
    {0x16985FE, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.GetCurrentIsland(); }},
    {0x1698F4D, 6, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_FarmBuilder.RateExpansionPosition(p[6], p[5], p[4], p[3], p[2], p[1]); }},
    {0x16992DB, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.SortPendingList(); }},
    {0x1699AAF, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.BuildMilitaryTowerProtection(p[1]); }},
    {0x169B2CB, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.ClearFulfilledTradeSlots(p[1]); }},
    {0x169B685, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.ChooseStrategicTargetIsland(); }},
    {0x169C05B, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetBuildingSpeed(); }},
    {0x169C158, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.HasActiveCooldown(p[1])); }},
    {0x169C189, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.UpdateFactoryConnection(p[1]); }},
    {0x169EB27, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.GetCurrentGUID(p[1]); }},
    {0x169FA86, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.ClampVariablesToWorld(Ref(call, p[2]), Ref(call, p[1])); }},
    {0x169FE8D, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.IsSetupFlagSet() ? 1 : 0; }},
    {0x16A021F, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetBestWarshipType(); }},
    {0x16A1A2C, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityPlaner.m_MainIslandID; }},
    {0x16A1AC7, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityBuilder.CollectOrnamentGUIDs(); }},
    {0x16A1C93, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlanCityProduction(); }},
    {0x16A33A1, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.QueueMilitaryUnitOrder(p[4], p[3], p[2], p[1]); }},
    {0x16A4355, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CoastBuilding.BuildCoastWaterWarehouse(p[2], p[1]); }},
    {0x16A6680, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.CollectUnitsWithoutTactic(p[1]); }},
    {0x16A6C21, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.GetSortedCount(); }},
    {0x16A774B, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_CityBuilder.BuildSpecialBuilding(p[1]); }},
    {0x16A77E7, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_HarbourBuilder.CheckBuildHarbour(p[2], p[1])); }},
    {0x16A81B1, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.GetIslandAIPoint(p[4], p[3], Ref(call, p[2]), Ref(call, p[1]))); }},
    {0x16A851D, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.DisbandUnitOverLimit(); }},
    {0x16A8918, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestCapacityBuilding(p[2], p[1]); }},
    {0x16ABF46, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CoastBuilding.RateCoastPosition(p[3], p[2], p[1]); }},
    {0x16AC764, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_CityPlaner.IsObjectInCityZone(p[1])); }},
    {0x16AD4A1, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.CountUnits(c.m_PlayerID); }},
    {0x16AD922, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.GetTacticTarget(p[1]); }},
    {0x16B0A99, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = CAssetDefinitions::GetInstance() && CAssetDefinitions::GetInstance()->FindByGUID(p[1]) ? Truth(c.m_RessourcenManager.IsFarmOnResourceField(p[1])) : 0; }},
    {0x16B0AD1, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityBuilder.BuildResidentBuilding(p[2], p[1]); }},
    {0x16B1254, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetKontorOnMainIsland(); }},
    {0x16B4392, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.m_TryToCreateFort ? 1 : 0; }},
    {0x16B5220, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_RessourcenManager.CurrentCoversBalance()); }},
    {0x16B70C2, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsWaterUnit(p[1])); }},
    {0x16BC6A8, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.CountIslandAIPoints(p[1]); }},
    {0x16BDA8A, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.RequestHarbourBuilding(p[1]); }},
    {0x16BDBE3, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.IsOwnBuildingInInfluence(p[4], p[3], p[2], p[1])); }},
    {0x16C406A, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.ProduceShip(p[1], false); }},
    {0x16C567E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.HasTreatyWithOwnerOf(p[1]) ? 1 : 0; }},
    {0x16C641C, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.CanProduceShipNow(p[1])); }},
    {0x16C77A4, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityPlaner.PlanCity(p[2], p[1]); }},
    {0x16C7AEE, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.TakeOverIsland(p[2], p[1]); }},
    {0x16C818F, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.m_IsLocked ? 0 : 1; }},
    {0x16C8771, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetTradeProfile() ? 1 : 0; }},
    {0x16C87FD, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.GetBuildSupplyDepot()); }},
    {0x16C9F3F, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_WallBuilder.BuildWall(p[3], p[2], p[1])); }},
    {0x16CA582, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.DemolishIdleForts(); }},
    {0x16CA700, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.CheckBuildingLevels(); }},
    {0x16CBED1, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.m_TryToCreateFort = true; }},
    {0x16CEBE4, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.NextAutomaticBuild(); }},
    {0x16CF469, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.DecayTargetPriorities(p[2], p[1]); }},
    {0x16CFA17, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetStartMarkethouseCount(); }},
    {0x16D0120, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = p[1] == 0 && p[2] == c.m_CityPlaner.m_MainIslandID ? 1 : 0; }},
    {0x16D08F9, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; (void)p; }},
    {0x16D0A0C, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = CAssetDefinitions::GetInstance() && CAssetDefinitions::GetInstance()->FindByGUID(p[4]) ? c.m_FarmBuilder.BuildProduction2x1(p[4], p[3], p[2], p[1]) : -3; }},
    {0x16D0D7F, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.MoveUnitToBase(p[3], p[2], p[1])); }},
    {0x16D112E, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetMilitaryProfile() ? 1 : 0; }},
    {0x16D1928, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.IsIsland(p[1]) ? c.m_CoastBuilding.CountIslandCoastPositions(p[1]) : 0; }},
    {0x16D1E7B, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsNearOwnBase(p[1])); }},
    {0x16D28C7, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.IsIslandOfType1(p[1]) ? 1 : 0; }},
    {0x16D3A5D, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.CollectTargets(p[3], p[2], p[1]); }},
    {0x16D473D, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_FarmBuilder.UpdateFarmConnection(p[1]); }},
    {0x16D6833, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsRangeCombatUnit(p[3])); }},
    {0x16D6CAD, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.TryToRebuildVillagecenter(p[2], p[1]); }},
    {0x16D9FB7, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_IslandPopulationManager.SetTax(p[1]); }},
    {0x16DB4FE, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CoastBuilding.BuildCoastBuilding(p[3], p[2], p[1]); }},
    {0x16DC4D8, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.IsShipOrOwnArmy(p[1])); }},
    {0x16DD6A2, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.ChooseNextIsland(1, 0, 1); }},
    {0x16DE631, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityPlaner.GetOrientMainIsland(); }},
    {0x16E289C, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_Military.m_TryToCreateFort = false; }},
    {0x16E2CA3, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.AddBaseProductionValue(p[1]); }},
    {0x16E40AB, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_FarmBuilder.FillFarmFields(p[1]); }},
    {0x16E5ED6, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.GetTacticArgument(p[1]); }},
    {0x16E87A1, 5, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.BuildKontorOnIsland(p[3], p[5], p[4], p[2], p[1])); }},
    {0x16E9A95, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.RefillWarehouses(); }},
    {0x16EE30B, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PauseProduction(p[2], p[1]); }},
    {0x16EF0C5, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.UnlockBaseGuids(); }},
    {0x16EF9AE, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityBuilder.CountCityPatterns(p[1]); }},
    {0x16EFF3F, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.m_SetHarbourMasterFlag = p[1] != 0; }},
    {0x16F25CF, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_CityBuilder.FindCityBuildingPosition(p[4], p[2], p[3], Ref(call, p[1])); }},
    {0x16F4505, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetFirstKontorOnIsland(p[1]); }},
    {0x16F92C9, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_Military.m_Strategic_TargetIsland; }},
    {0x16F9642, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.m_Military.MoveUnitToIsland(p[3])); }},
    {0x16F9A5A, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetRepairTowerCount(); }},
    {0x16FA35E, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.m_IgnoreProductionChain.push_back(p[1]); }},
    {0x16FBF23, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_RessourcenManager.PlanSpecialBuildings(); }},
    {0x1A15DCE, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.ChooseNextIsland(0, p[1], 0); }},
    {0x1A1DA3D, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; if (CAIRouteRecord* route = c.m_TransportManager.FindRoute(p[1])) route->m_TradeRouteID = -1; }},
    {0x1A21AF6, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.FindFirstOrientIsland(); }},
    {0x1A2D97A, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetWarShipsNeeded(); }},
    {0x1A3643B, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_RessourcenManager.GetMissingTransportShips(); }},
    {0x1A3CEBE, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_ShipGroupManager.EscortObject(p[1], p[2], 245760); }},
    {0x1A418A6, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.PlanProductTransport(p[1]); }},
    {0x1A52719, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.AssignTradeRouteID(); }},
    {0x1A5A9D0, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; if (const CAIRouteRecord* route = c.m_TransportManager.GetRouteAt(p[1])) r = route->m_TradeRouteID; else r = -1; }},
    {0x1A61007, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.AddSpecialTransportRoute(p[2], p[1]); }},
    {0x1A73366, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; if (const CAIRouteRecord* route = c.m_TransportManager.GetRouteAt(p[1])) r = route->m_Value; else r = -1; }},
    {0x1A84C3C, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_ShipGroupManager.StopEscort(p[1]); }},
    {0x1A90619, 4, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.LoadProductRoute(p[4], p[3], p[2], p[1]); }},
    {0x1A98977, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = Truth(c.HasExploredOrientIsland()); }},
    {0x1A9CED8, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.RemoveShip(call.m_Module, p[2], p[1]); }},
    {0x1AAEC84, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.SetShipTradeRouteID(p[2], p[1]); }},
    {0x1AB1743, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetColonizeDelayTime(); }},
    {0x1AB71FD, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.UnloadShipAtKontor(p[2], p[1]); }},
    {0x1AC432D, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.ExchangeBasicGoods(p[3], p[2], call.m_Module, p[1]); }},
    {0x1AD942E, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.GetRouteStopIsland(p[2], p[1]); }},
    {0x1AE285F, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.ActiveTrade(p[2], p[1]); }},
    {0x1AE72CD, 1, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.GetRouteStopCount(p[1]); }},
    {0x1AE90AA, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.LoadShipForIsland(p[2], p[1]); }},
    {0x1AE9B8C, 2, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.GetFreeShip(p[2], p[1]); }},
    {0x1AEA18A, 3, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; c.m_TransportManager.ServeRouteStop(p[3], p[2], call.m_Module, p[1]); }},
    {0x1AF851E, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.m_TransportManager.GetActiveTradeDelayTime(); }},
    {0x1AF97B4, 0, [](CAIComputer& c, SAINativeCall& call, const int32* p, int32& r) { (void)c; (void)call; (void)p; (void)r; r = c.GetBestTransportShipType(); }},
    };
    // Returned by reference, so nobody copies the rows, and a pointer to one of them stays valid
    // as long as the program runs.
    return table;
}

// Finds the row of a function id, or null when there is none, which CallFunction reports as false.
// The pointer leads into the table itself, so the caller must not free it and may keep it.
const SAINativeRow* FindAINativeRow(int32 functionId)
{
    const std::vector<SAINativeRow>& table = GetAINativeTable();
    // A binary search, which works only while the rows stand in ascending order of their ids. A
    // row added at the wrong place could be missed, or could hide others, without any error at
    // start. A new row therefore goes where its id belongs and not at the end.
    const auto found = std::lower_bound(table.begin(), table.end(), functionId,
                                        [](const SAINativeRow& row, int32 id) { return row.m_Id < id; });
    // The search stops at the first id that is not smaller, which need not be the one wanted.
    // Asked for 0x1602013 it stops at that very row, but for 0x1602014 it stops at 0x1602596, and
    // only this comparison turns that into null. An id above the last row gives the end of the
    // table, which has to be ruled out before the row is read.
    return found != table.end() && found->m_Id == functionId ? &*found : nullptr;
}
