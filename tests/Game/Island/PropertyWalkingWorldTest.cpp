// End to end on the bundled map: a unit that a building spawns walks to the
// warehouse over the tick loop on the real path planner, started the way a
// script starts it, wakes the waiting scripts when it arrives, continues
// through the same positions after a savegame, and leaves the tick checksum
// alone whoever the local player is and whatever is selected.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"

#include <unistd.h>

using namespace WalkingTest;

namespace
{

struct STrace {
    std::vector<CFixedVector3> m_Positions;
    std::vector<int32> m_Checksums;
    int32 m_ArrivalTick = -1;
    int32 m_WakeTick = -1;
};

class PropertyWalkingWorldTest : public CWalkingWorld
{
protected:
    PropertyWalkingWorldTest() { m_OpenGates = {PROPERTYTYPE_BUILDING}; }
    CHandle* Farm() { return FindObject(kWheatFarm, 0); }
    CHandle* Warehouse() { return FindObject(kWarehouse, 0); }
    // The farm's unit for the warehouse, its prepared walk started through the script-call entry.
    int32 SpawnAndStart(int32 guid, CKIModule& module)
    {
        CHandle* farm = Farm();
        auto* building = farm ? static_cast<CPropertyBuilding*>(farm->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
        EXPECT_NE(building, nullptr);
        if (!building)
            return -1;
        const int32 hid = building->SpawnUnit(guid, Warehouse()->m_ID, 0, -1);
        EXPECT_GT(hid, 0);
        module.m_HID = hid;
        CScriptStack stack {hid};
        EXPECT_TRUE(CKIAPI::Dispatch(&module, 0xF31F56, 0, true, stack));
        return hid;
    }
    // Ticks until the unit stands again (and one more), recording its positions.
    void Run(int32 hid, STrace& trace, int32 ticks, bool stopAtArrival = true)
    {
        for (int32 tick = 0; tick < ticks; ++tick) {
            const size_t woken = m_AI->m_Woken.size();
            Tick();
            CHandle* unit = GetHandleByHID(hid, m_World);
            ASSERT_NE(unit, nullptr);
            trace.m_Positions.push_back(unit->m_Position);
            trace.m_Checksums.push_back(m_Engine->GetCheckSumCounter().GetValue());
            if (trace.m_WakeTick < 0 && m_AI->m_Woken.size() > woken)
                trace.m_WakeTick = static_cast<int32>(trace.m_Positions.size()) - 1;
            if (trace.m_ArrivalTick < 0 && !Walking(unit)->IsMoving()) {
                trace.m_ArrivalTick = static_cast<int32>(trace.m_Positions.size()) - 1;
                if (stopAtArrival)
                    return;
            }
        }
    }
    std::string TempFile(const char* name)
    {
        return (std::filesystem::temp_directory_path() /
                (std::string("quor_walking_") + std::to_string(::getpid()) + "_" + name))
            .string();
    }
};

} // namespace

TEST_F(PropertyWalkingWorldTest, ASpawnedUnitWalksToTheWarehouseAndWakesTheWaitingScriptsWhenItArrives)
{
    CHandle* farm = Farm();
    CHandle* warehouse = Warehouse();
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(farm->GetIslandID(), 1);
    CKIModule module;
    const int32 hid = SpawnAndStart(kWalker, module);
    ASSERT_GT(hid, 0);
    // The script waits without a time limit, and the walking property knows it.
    EXPECT_TRUE(module.m_bWaiting);
    EXPECT_EQ(module.m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_EQ(module.m_SleepEventID, -1);
    CPropertyWalking* walking = Walking(GetHandleByHID(hid, m_World));
    EXPECT_TRUE(walking->m_IsMoving);
    EXPECT_TRUE(walking->IsMoving());
    const CFixedVector2 start(GetHandleByHID(hid, m_World)->m_Position.m_x, GetHandleByHID(hid, m_World)->m_Position.m_z);

    STrace trace;
    Run(hid, trace, 3000);
    ASSERT_GE(trace.m_ArrivalTick, 10);
    // Woken in the tick it arrives, once, for this unit.
    EXPECT_EQ(trace.m_WakeTick, trace.m_ArrivalTick);
    EXPECT_EQ(m_AI->m_Woken, std::vector<int32> {hid});
    EXPECT_FALSE(walking->m_IsMoving);
    // It went from the farm's area to the warehouse's area.
    const CFixedVector3& end = trace.m_Positions.back();
    const CFixedVector2 at(end.m_x, end.m_z);
    const CFixedVector2 target(warehouse->m_Position.m_x, warehouse->m_Position.m_z);
    EXPECT_LT(CFixedVector2::Distance(at, target), CFixedVector2::Distance(start, target));
    EXPECT_LE(CFixedVector2::Distance(at, target), 8 * kTile);
    // Every step of the way lies on passable land.
    for (const CFixedVector3& p : trace.m_Positions)
        EXPECT_TRUE(Planner().IsPassableAt(CFixedVector2(p.m_x, p.m_z), kLandLayer));
}

TEST_F(PropertyWalkingWorldTest, TwoRunsFromTheSameStartGiveTheSamePositionsTickByTick)
{
    CKIModule module;
    STrace first;
    Run(SpawnAndStart(kWalker, module), first, 3000);
    StartMap({PROPERTYTYPE_BUILDING});
    CKIModule again;
    STrace second;
    Run(SpawnAndStart(kWalker, again), second, 3000);
    ASSERT_GT(first.m_Positions.size(), 10u);
    ASSERT_EQ(first.m_Positions.size(), second.m_Positions.size());
    for (size_t i = 0; i < first.m_Positions.size(); ++i)
        EXPECT_TRUE(CFixedVector3::Equals(first.m_Positions[i], second.m_Positions[i])) << i;
    EXPECT_EQ(first.m_Checksums, second.m_Checksums);
}

TEST_F(PropertyWalkingWorldTest, TheWalkSavedAndLoadedHalfWayContinuesThroughTheSamePositions)
{
    CKIModule module;
    const int32 hid = SpawnAndStart(kWalker, module);
    STrace whole;
    Run(hid, whole, 3000);
    ASSERT_GT(whole.m_ArrivalTick, 10);
    const int32 half = whole.m_ArrivalTick / 2;

    StartMap({PROPERTYTYPE_BUILDING});
    CKIModule again;
    const int32 second = SpawnAndStart(kWalker, again);
    ASSERT_EQ(second, hid);
    STrace before;
    Run(second, before, half + 1, false);
    const std::string path = TempFile("half.www");
    ASSERT_TRUE(m_World->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    StartMap({PROPERTYTYPE_BUILDING}, CZQStringW(path.c_str()).GetString());
    std::filesystem::remove(path);
    CHandle* loaded = GetHandleByHID(hid, m_World);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(Walking(loaded), nullptr);
    EXPECT_TRUE(CFixedVector3::Equals(loaded->m_Position, whole.m_Positions[half]));
    STrace after;
    Run(hid, after, 3000);
    ASSERT_EQ(static_cast<int32>(after.m_Positions.size()) + half + 1, whole.m_ArrivalTick + 1);
    for (size_t i = 0; i < after.m_Positions.size(); ++i)
        EXPECT_TRUE(CFixedVector3::Equals(after.m_Positions[i], whole.m_Positions[half + 1 + i])) << i;
}

TEST_F(PropertyWalkingWorldTest, TheLocalDisplayOfTheWalkLeavesTheChecksumAlone)
{
    // The scout has a waypost; one participant is its owner with it selected,
    // the other another player who selects nothing.
    auto run = [&](int32 localPlayer, bool select, int32& splashes) {
        StartMap({PROPERTYTYPE_BUILDING});
        // The map's wall takes its shapes, and their render objects, on the first tick.
        Tick();
        m_Engine->m_CurPlayerID = localPlayer;
        CKIModule module;
        const int32 hid = SpawnAndStart(kScout, module);
        if (select)
            m_World->SelectByHID(hid);
        const int32 objectsBefore = m_Layer.FrameAndCountStatic();
        STrace trace;
        Run(hid, trace, 3000);
        splashes = m_Layer.FrameAndCountStatic() - objectsBefore;
        CHandle* waypost = GetHandleByHID(Walking(GetHandleByHID(hid, m_World))->m_WaypostObjectID, m_World);
        EXPECT_NE(waypost, nullptr);
        return trace;
    };
    int32 shown = 0;
    int32 hidden = 0;
    const STrace owner = run(0, true, shown);
    const STrace other = run(1, false, hidden);
    // The owner saw the splash of its waypost; the other participant did not.
    EXPECT_GT(shown, 0);
    EXPECT_EQ(hidden, 0);
    ASSERT_GT(owner.m_Checksums.size(), 10u);
    EXPECT_EQ(owner.m_Checksums, other.m_Checksums);
    ASSERT_EQ(owner.m_Positions.size(), other.m_Positions.size());
    for (size_t i = 0; i < owner.m_Positions.size(); ++i)
        EXPECT_TRUE(CFixedVector3::Equals(owner.m_Positions[i], other.m_Positions[i])) << i;
}

TEST_F(PropertyWalkingWorldTest, AUnitThatCannotPrepareItsWalkToTheTargetIsRemoved)
{
    CHandle* farm = Farm();
    auto* building = static_cast<CPropertyBuilding*>(farm->GetProperty(PROPERTYTYPE_BUILDING));
    // A target on another island is not connected by land.
    CHandle* far = nullptr;
    std::vector<CBaseObject*> objects;
    m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                              objects);
    for (CBaseObject* object : objects)
        if (object->GetIslandID() != farm->GetIslandID() && object->GetIslandID() > 0 && !object->IsEngineObject())
            far = GetHandleByHID(object->m_ID, m_World);
    ASSERT_NE(far, nullptr);
    const int32 next = m_World->PeekNextObjectID();
    EXPECT_EQ(building->SpawnUnit(kWalker, far->m_ID, 0, -1), -1);
    CHandle* unit = GetHandleByHID(next, m_World);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    Tick();
    EXPECT_EQ(GetHandleByHID(next, m_World), nullptr);
}

TEST_F(PropertyWalkingWorldTest, TheReachCachesAnswerAsTheFreshQueries)
{
    CHandle* farm = Farm();
    CHandle* warehouse = Warehouse();
    auto* building = static_cast<CPropertyBuilding*>(farm->GetProperty(PROPERTYTYPE_BUILDING));
    const uint32 mask = CPlayer::GetAllianceMask(0);
    for (int32 round = 0; round < 2; ++round) {
        EXPECT_EQ(building->CanReachByPath(warehouse->m_ID), CPropertyWalking::CanReachObject(warehouse->m_ID, farm, mask));
        EXPECT_EQ(building->GetWorkerState(warehouse->m_ID), CPropertyWalking::CanReachByStreet(farm->m_ID, warehouse->m_ID));
        // Twice from the cache, then again after the island's change times moved on.
        EXPECT_EQ(building->CanReachByPath(warehouse->m_ID), CPropertyWalking::CanReachObject(warehouse->m_ID, farm, mask));
        Tick(3);
        // A change of the island's objects moves its change time on.
        farm->GetGameIsland()->RegisterObject(CIsland::CATEGORY_KONTOR, 0, -5);
        farm->GetGameIsland()->UnregisterObject(CIsland::CATEGORY_KONTOR, 0, -5);
    }
    // The farm and the warehouse of island 1 are connected over land.
    EXPECT_TRUE(CPropertyWalking::CanReachObject(warehouse->m_ID, farm, mask));
}

TEST_F(PropertyWalkingWorldTest, AMarketWalkerWithoutAMarketplaceStandsOnTheBuildingsArea)
{
    CHandle* farm = Farm();
    auto* building = static_cast<CPropertyBuilding*>(farm->GetProperty(PROPERTYTYPE_BUILDING));
    const int32 hid = building->SpawnMarketWalker(kWalker);
    CHandle* walker = GetHandleByHID(hid, m_World);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->GetStatus(), CHandle::STATUS_NORMAL);
    const CFixedVector2 at(walker->m_Position.m_x, walker->m_Position.m_z);
    EXPECT_TRUE(Planner().IsPassableAt(at, kLandLayer));
    std::vector<CFixedVector2> area;
    CPropertyWalking::CollectObjectAreaPoints(farm, area, true);
    EXPECT_NE(std::find(area.begin(), area.end(), at), area.end());
    // An asset that cannot walk gives 0 and leaves nothing behind.
    const int32 next = m_World->PeekNextObjectID();
    EXPECT_EQ(building->SpawnMarketWalker(kWheatFarm), 0);
    ASSERT_NE(GetHandleByHID(next, m_World), nullptr);
    EXPECT_EQ(GetHandleByHID(next, m_World)->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
}

TEST_F(PropertyWalkingWorldTest, ReachabilityAnObjectOnAnotherIslandIsNotReachedOverLand)
{
    CHandle* farm = Farm();
    CHandle* far = nullptr;
    std::vector<CBaseObject*> objects;
    m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                              objects);
    for (CBaseObject* object : objects)
        if (object->GetIslandID() > 0 && object->GetIslandID() != farm->GetIslandID() && !object->IsEngineObject())
            far = GetHandleByHID(object->m_ID, m_World);
    ASSERT_NE(far, nullptr);
    const uint32 mask = CPlayer::GetAllianceMask(0);
    EXPECT_FALSE(CPropertyWalking::CanReachObject(far->m_ID, farm, mask));
    EXPECT_TRUE(CPropertyWalking::CanReachObject(Warehouse()->m_ID, farm, mask));
    EXPECT_FALSE(CPropertyWalking::CanReachObjectFrom(far, CFixedVector2(farm->m_Position.m_x, farm->m_Position.m_z), mask));
    // Missing objects reach nothing.
    EXPECT_FALSE(CPropertyWalking::CanReachObject(0, farm, mask));
    EXPECT_FALSE(CPropertyWalking::CanReachByStreet(farm->m_ID, 0));
}

TEST_F(PropertyWalkingWorldTest, AHouseAndTheWarehouseReachEachOtherByStreetUntilTheRowBetweenThemIsCut)
{
    CHandle* warehouse = Warehouse();
    CHandle* farm = Farm();
    CHandle* house = FindObject(102001, 0);
    ASSERT_NE(house, nullptr);
    // The bundled streets run beside the buildings, never under them.
    for (CHandle* building : {warehouse, farm, house}) {
        std::vector<int32> nodes;
        CPropertyWalking::CollectObjectNodes(building, nodes);
        EXPECT_FALSE(nodes.empty()) << building->m_GUID;
    }
    EXPECT_TRUE(CPropertyWalking::CanReachByStreet(house->m_ID, warehouse->m_ID));
    EXPECT_TRUE(CPropertyWalking::CanReachByStreet(warehouse->m_ID, house->m_ID));
    EXPECT_TRUE(CPropertyWalking::CanReachByStreet(farm->m_ID, warehouse->m_ID));
    auto* building = static_cast<CPropertyBuilding*>(farm->GetProperty(PROPERTYTYPE_BUILDING));
    EXPECT_TRUE(building->GetWorkerState(warehouse->m_ID));

    // Island 1's row 14 runs past the houses; the street down column 24
    // passes the farm (rows 19 to 21) and ends at row 23 beside the warehouse
    // on the coast: row 22 lies between the farm and the warehouse.
    // The street lies on player 0's land: player 0's removal takes its nodes there.
    ASSERT_EQ(CutStreet(1, 24, 22), 1u);
    Tick();
    EXPECT_FALSE(CPropertyWalking::CanReachByStreet(house->m_ID, warehouse->m_ID));
    EXPECT_FALSE(CPropertyWalking::CanReachByStreet(farm->m_ID, warehouse->m_ID));
    EXPECT_TRUE(CPropertyWalking::CanReachByStreet(farm->m_ID, house->m_ID));
}

TEST_F(PropertyWalkingWorldTest, ABuildingsStreetNodesAreThoseBesideItsSidesNotThoseOffItsCorners)
{
    // A warehouse over local tiles 33 to 35 and 22 to 24 of island 1, on free land.
    CIslandRecord* island = m_World->GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    auto centre = [&](int32 x, int32 z) {
        return island->LocalToWorld(CFixedVector2(x * kTile + 2048, z * kTile + 2048));
    };
    CHandle* building = Make(kWarehouse, centre(34, 23));
    ASSERT_NE(building, nullptr);
    struct SCase {
        const char* m_Name;
        int32 m_X, m_Z;
        bool m_Belongs;
    };
    const SCase cases[] = {
        {"beside the left side", 32, 23, true},
        {"beside the upper side", 34, 25, true},
        {"beside the lower side's end", 35, 21, true},
        {"a tile off the side", 31, 23, false},
        {"off the lower left corner", 32, 21, false},
        {"off the upper right corner", 36, 25, false},
    };
    CStreetBuilder* streets = m_World->GetStreetBuilder();
    for (const SCase& c : cases) {
        CStreetPoint point;
        point.m_Position = centre(c.m_X, c.m_Z);
        streets->SetTempStreet({point}, true, true, 0, 0, false, 0);
        const int32 id = streets->GetPlanner()->FindNodeAt(point.m_Position);
        ASSERT_NE(id, -1) << c.m_Name;
        std::vector<int32> nodes;
        CPropertyWalking::CollectObjectNodes(building, nodes);
        EXPECT_EQ(std::find(nodes.begin(), nodes.end(), id) != nodes.end(), c.m_Belongs) << c.m_Name;
    }
}
