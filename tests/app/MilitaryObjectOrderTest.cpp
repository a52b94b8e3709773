// The military orders of the running game: object commands posted through
// the main control go through the lock-step queue and the command router to
// the barracks at its tick; the recruitment charges the troop's build costs
// once and starts "MarchingArmy" with its exact parameters.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "pathplanner/PathplannerEngine.h"

#include "LevelStartTestSupport.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Each test places its own objects in a loaded level, posts command words, runs some ticks and
// then reads the outcome from objects, players and warehouses. The game's module engine is
// replaced by a recorder, so a march or a return appears as a recorded start with its parameters
// and no script runs. State that a command should change is set or read before posting, because
// the effect comes only with the ticks. Objects are addressed by HID and looked up again
// afterwards, since a command may remove them.
constexpr int32 kBarracks = 109300;
constexpr int32 kTroop = 109301;
constexpr int32 kCamp = 109302;
constexpr int32 kCampMarker = 109303;

// The module starts of the running game.
class CRecordingModules : public CKIControlEngine
{
public:
    explicit CRecordingModules(CGameEngine* engine) : CKIControlEngine(engine, nullptr) {}
    // The defaulted comparison covers player, name, parameters and HID, so a test can compare a
    // whole start at once.
    struct SStart {
        int32 m_Player;
        std::string m_Name;
        std::vector<int32> m_Parameters;
        int32 m_HID;
        bool operator==(const SStart&) const = default;
    };
    // Success is reported without running anything, so what the tests see afterwards comes from
    // the order itself and not from a marching script.
    bool StartKIModule(int32 player, const char* name, const std::vector<int32>& parameters, int32 hid) override
    {
        m_Starts.push_back({player, name, parameters, hid});
        return true;
    }
    std::vector<SStart> m_Starts;
};

class MilitaryObjectOrderTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function ends only that function. The macro ends SetUp
        // as well, so the engine is not touched below when the level did not load.
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(LoadLevel());
        // The recorder is built on the game engine, so the level has to be loaded first. The
        // fixture keeps the pointer only to read and clear the recorded starts.
        m_Modules = new CRecordingModules(m_Control->m_GameEngine);
        m_Control->m_GameEngine->ReplaceKIControlEngine(m_Modules);
    }
    // A land point of island 1 next to the player's warehouse.
    CHandle* MakeBarracks()
    {
        const CHandle* warehouse = GetHandleByHID(World()->GetIslandObject(0), World());
        if (!warehouse)
            return nullptr;
        // Inland of the warehouse on the coast.
        CFixedVector3 at = warehouse->m_Position;
        // Positions have 12 fractional bits, so one tile is 4096 units and 6 << 12 is 24576, six
        // tiles along each axis.
        at.m_x += 6 << 12;
        at.m_z -= 6 << 12;
        const int32 hid = World()->CreateObjectHID("", 0, "", 0, &at, 0, kBarracks, 0, 0);
        return GetHandleByHID(hid, World());
    }

    CRecordingModules* m_Modules = nullptr;
};

} // namespace

TEST_F(MilitaryObjectOrderTest, RecruitingChargesTheTroopsCostsOnceAndMarchesTheArmyWithItsExactParameters)
{
    CHandle* barracks = MakeBarracks();
    ASSERT_NE(barracks, nullptr);
    auto* military = dynamic_cast<CPropertyMilitaryObject*>(barracks->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(military, nullptr);
    CIsland* island = barracks->GetGameIsland();
    ASSERT_NE(island, nullptr);
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(0);
    CWarehouse* city = island->GetWarehouse(0);
    ASSERT_NE(city, nullptr);
    SBuildCosts costs;
    // This first call only fills in the costs; its result is ignored because goods or money may
    // still be lacking. After the top-up the second call has to return 0.
    island->CheckBuildCosts(0, kTroop, costs, 1, false, false);
    // Enough in store and in the purse for one troop.
    for (const auto& [ware, amount] : costs.goods)
        city->ChangeStock(ware, amount);
    player->AddResource(0, costs.money);
    ASSERT_EQ(island->CheckBuildCosts(0, kTroop, costs, 1, false, false), 0);
    ASSERT_EQ(costs.money, 300);
    // Without any goods the stock comparison after the order would loop over nothing and prove
    // nothing.
    ASSERT_FALSE(costs.goods.empty());
    // Purse and stocks are read after the top-up and before the order. The exact differences below
    // hold only while nothing else moves money or these wares during the ticks.
    const int64 gold = player->GetResource(0);
    std::map<int32, int32> stock;
    for (const auto& [ware, amount] : costs.goods)
        stock[ware] = city->GetStock(ware);

    // The target lies four tiles (16384 units) from the barracks along x. It is narrowed to int32
    // because commands consist of 32-bit words.
    const int32 x = static_cast<int32>(barracks->m_Position.m_x + (4 << 12));
    const int32 z = static_cast<int32>(barracks->m_Position.m_z);
    // The second word counts the words that follow it: here barracks, troop, x and z make 4.
    m_Control->PostGameCommand({OBJECTCMD_MILITARY_ORDER, 4, barracks->m_ID, kTroop, x, z});
    EXPECT_TRUE(m_Modules->m_Starts.empty()) << "nothing before the command's tick";
    RunTicks(3);

    // A second charge would leave gold - 600 and fail here.
    EXPECT_EQ(player->GetResource(0), gold - 300);
    for (const auto& [ware, amount] : costs.goods)
        EXPECT_EQ(city->GetStock(ware), stock[ware] - amount) << ware;
    ASSERT_EQ(m_Modules->m_Starts.size(), 1u) << "one recruitment, charged once";
    // The marker is created by the order, so its ID is known only now and is put into the expected
    // parameters. If none is found the ID is 0, which the separate check below reports.
    const CHandle* marker = FindObject(kCampMarker);
    const int32 markerHID = marker ? marker->m_ID : 0;
    const CFixedVector3 point(x, 0, z);
    const int32 islandAtPoint = World()->GetIslandIDAtPosition(point);
    // The point arrives in the same units as it was posted, and the start is bound to the
    // barracks' HID, not to a troop's.
    EXPECT_EQ(m_Modules->m_Starts[0],
              (CRecordingModules::SStart {0, "MarchingArmy", {kTroop, 0, 0, kCampMarker, islandAtPoint, markerHID, x, z, 0},
                                          barracks->m_ID}));
    EXPECT_NE(markerHID, 0) << "the march's marker stands on land";
    // Only a positive value is asked for, as the cooldown may already have been running down for
    // some of the ticks.
    EXPECT_GT(military->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_CREATE], 0);
}

TEST_F(MilitaryObjectOrderTest, TheCamouflageCommandRestartsTheCooldownAtItsTick)
{
    CHandle* barracks = MakeBarracks();
    ASSERT_NE(barracks, nullptr);
    auto* military = dynamic_cast<CPropertyMilitaryObject*>(barracks->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(military, nullptr);
    // Both values are set by hand so that the restart can be recognised: the cooldown must come
    // out near 8000, and the pending addition of 300 must be used up.
    military->m_CooldownValues[CPropertyMilitaryObject::COOLDOWN_CAMOUFLAGE] = 8000;
    military->m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_CAMOUFLAGE] = 300;
    m_Control->PostGameCommand({OBJECTCMD_CAMOUFLAGE, 1, barracks->m_ID});
    RunTicks(3);
    // The bound leaves 1000 for what runs off during the three ticks.
    EXPECT_GT(military->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_CAMOUFLAGE], 7000);
    EXPECT_EQ(military->m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_CAMOUFLAGE], 0);

    // Both commands are posted before the next ticks, so they also show that two orders to one
    // object do not displace each other.
    m_Control->PostGameCommand({OBJECTCMD_AUTOMATISM, 2, barracks->m_ID, 2});
    m_Control->PostGameCommand({OBJECTCMD_BLOCK_SUPPLIES, 3, barracks->m_ID, 1, 0});
    RunTicks(3);
    EXPECT_EQ(military->m_CurrentAutomatism, 2);
    EXPECT_TRUE(military->m_BlockSupplies);
}

TEST_F(MilitaryObjectOrderTest, StoppingAFreeArmyWithoutCampSiteClearsItsRelocationAndABoundOneReturns)
{
    const CHandle* warehouse = GetHandleByHID(World()->GetIslandObject(0), World());
    ASSERT_NE(warehouse, nullptr);
    CIsland* island = warehouse->GetGameIsland();
    // At the island's east end, beyond the warehouse's land: no room for a
    // camp there, so the army stops.
    CFixedVector3 at = warehouse->m_Position;
    at.m_x += 22 << 12;
    // The search writes the place it finds into its argument, so it gets a copy and the army's own
    // point stays unchanged.
    CFixedVector3 place = at;
    // These two checks secure the case under test: the point is still on the island, yet within
    // five tiles (20480 units) there is no place for a camp.
    ASSERT_EQ(World()->GetIslandIDAtPosition(at), island->GetIslandID());
    ASSERT_FALSE(island->FindFreePlaceNear(0, 109302, place, int64 {5} << 12));
    const int32 troopHID = World()->CreateObjectHID("", 0, "", 0, &at, 0, kTroop, 0, 0);
    CHandle* troop = GetHandleByHID(troopHID, World());
    ASSERT_NE(troop, nullptr);
    CFixedVector3 markerAt = at;
    markerAt.m_x -= 8 << 12;
    const int32 markerHID = World()->CreateObjectHID("", 0, "", 0, &markerAt, 0, kCampMarker, 0, 0);
    auto* army = dynamic_cast<CPropertyArmy*>(troop->GetProperty(PROPERTYTYPE_ARMY));
    ASSERT_NE(army, nullptr);
    // The marker stands in for a relocation under way, so that the stop has something to clear.
    army->SetRelocationPlaceholder(markerHID);
    // The army must be listed before the stop, or the count of 0 afterwards would say nothing.
    ASSERT_EQ(island->GetLandArmies().count(troopHID), 1u);
    m_Control->PostGameCommand({OBJECTCMD_MILITARY_STOP, 1, troopHID});
    RunTicks(6);
    EXPECT_EQ(GetHandleByHID(troopHID, World()), troop) << "the army stays";
    const CHandle* marker = GetHandleByHID(markerHID, World());
    // Removal may still be pending after the ticks, so a handle with that status counts as gone
    // just like a failed lookup.
    EXPECT_TRUE(!marker || marker->GetStatus() == CHandle::STATUS_REMOVAL_PENDING) << "its placeholder goes";
    EXPECT_EQ(island->GetLandArmies().count(troopHID), 0u);
    EXPECT_EQ(FindObject(109302), nullptr);

    // Bound to a home, the army goes home and the home waits for it.
    CHandle* barracks = MakeBarracks();
    ASSERT_NE(barracks, nullptr);
    army->SetHomeBase(barracks->m_ID, true, false);
    auto* home = dynamic_cast<CPropertyMilitaryObject*>(barracks->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    // Any HID other than 0 would do; it only makes the clearing by the stop visible.
    home->m_ScheduledTarget = warehouse->m_ID;
    // Earlier starts are dropped so that the last one recorded must come from this second stop.
    m_Modules->m_Starts.clear();
    m_Control->PostGameCommand({OBJECTCMD_MILITARY_STOP, 1, troopHID});
    RunTicks(3);
    EXPECT_EQ(home->m_ScheduledTarget, 0);
    EXPECT_EQ(home->m_HomeComingArmyCooldowns, std::vector<int32> {CPropertyMilitaryObject::COOLDOWN_ABORTATTACK});
    ASSERT_FALSE(m_Modules->m_Starts.empty());
    // This start is bound to the army's HID and names the barracks as its first parameter, the
    // reverse of the recruitment, where the barracks is the one bound.
    EXPECT_EQ(m_Modules->m_Starts.back(),
              (CRecordingModules::SStart {0, "ReturningArmy", {barracks->m_ID, 0}, troopHID}));
}

TEST_F(MilitaryObjectOrderTest, StoppingAFreeArmyOnOwnLandPitchesItsCampWithItsNameSelectionAndHealth)
{
    CHandle* warehouse = GetHandleByHID(World()->GetIslandObject(0), World());
    ASSERT_NE(warehouse, nullptr);
    CIsland* island = warehouse->GetGameIsland();
    ASSERT_NE(island, nullptr);
    // The warehouse's land. The influence property that claims it is not in
    // the running game yet; its territory record stands in.
    World()->AddTerritoryRecord(warehouse);
    // A point of the warehouse's land with room for a camp within 5 tiles.
    CFixedVector3 at;
    CFixedVector3 place;
    bool found = false;
    // The scan tries offsets from -12 to 12 tiles in steps of two on both axes. Both loop
    // conditions test the flag, so a hit ends the scan with the start point and the place found
    // for it still belonging together.
    for (int32 dz = -12; dz <= 12 && !found; dz += 2)
        for (int32 dx = -12; dx <= 12 && !found; dx += 2) {
            at = warehouse->m_Position;
            at.m_x += dx << 12;
            at.m_z += dz << 12;
            place = at;
            found = island->FindFreePlaceNear(0, kCamp, place, int64 {5} << 12);
        }
    ASSERT_TRUE(found);
    // The army is put at the search's starting point, not at the place found. The stop then has to
    // arrive at that same place, which the camp's position is compared with below.
    const int32 troopHID = World()->CreateObjectHID("", 0, "", 0, &at, 0, kTroop, 0, 0);
    CHandle* troop = GetHandleByHID(troopHID, World());
    ASSERT_NE(troop, nullptr);
    // Name, selection and hitpoints are given to the army so that each can be recognised on the
    // camp, which is a new object with its own HID.
    World()->SetObjectName(troopHID, CZQString("Hope"));
    World()->ClearSelection();
    World()->SelectByHID(troopHID);
    ASSERT_TRUE(troop->IsSelected());
    troop->GetHitpointsProperty()->SetHitpoints(300);
    auto* troopMilitary = dynamic_cast<CPropertyMilitaryObject*>(troop->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(troopMilitary, nullptr);
    // The ID is read now because the army is gone after the stop. It must be a real one, or two
    // objects without an ID would compare equal.
    const int32 uniqueID = troopMilitary->m_UniqueMilitaryObjectID;
    ASSERT_NE(uniqueID, CPropertyMilitaryObject::kNoUniqueID);

    m_Control->PostGameCommand({OBJECTCMD_MILITARY_STOP, 1, troopHID});
    RunTicks(3);
    CHandle* camp = FindObject(kCamp);
    ASSERT_NE(camp, nullptr) << "the camp is pitched";
    EXPECT_EQ(camp->m_PlayerID, 0);
    EXPECT_EQ(camp->m_Position.m_x, place.m_x);
    EXPECT_EQ(camp->m_Position.m_z, place.m_z);
    const CZQString* name = World()->GetObjectName(camp->m_ID);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, CZQString("Hope"));
    EXPECT_TRUE(camp->IsSelected());
    EXPECT_EQ(camp->GetHitpoints(), 300);
    auto* campMilitary = dynamic_cast<CPropertyMilitaryObject*>(camp->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(campMilitary, nullptr);
    EXPECT_EQ(campMilitary->m_UniqueMilitaryObjectID, uniqueID);
    EXPECT_GT(campMilitary->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_RELOCATE], 0) << "it unpacks";
    const CHandle* gone = GetHandleByHID(troopHID, World());
    EXPECT_TRUE(!gone || gone->GetStatus() == CHandle::STATUS_REMOVAL_PENDING) << "the army is removed";
    // The player's troop list must drop the old HID as well, even if the handle itself is still
    // awaiting removal.
    const std::vector<int32>& troops = m_Control->m_GameEngine->GetPlayer(0)->m_Troops;
    EXPECT_EQ(std::find(troops.begin(), troops.end(), troopHID), troops.end());
}
