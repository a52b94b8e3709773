// The walking property on the bundled map: creation, its masks, the clock,
// the savegame, the request pipeline and the mended street request.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/PropertyShip.h"
#include "Game/Island/TouringCompany.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"

#include <fstream>
#include <iterator>

using namespace WalkingTest;

namespace
{
// Both sentinels come from the request record. kCurrent marks a start position or direction that
// PrepareRequest has to replace with the walker's present one; kNoNode means "none" and is used
// below for object IDs as well as for street nodes.
constexpr int64 kCurrent = SPathRequestRecord::kCurrent;
constexpr int32 kNoNode = SPathRequestRecord::kNoNode;

// Tests build an object with Make, reach its property through Walking() and let time pass with
// Tick(). At the normal speed of 4096 a tick advances the walking clock by 100, so expected clock
// values can be worked out from the number of ticks.
class PropertyWalkingTest : public CWalkingWorld
{
protected:
    // A walker on its way to a land cell at least the distance away; the cell is its target.
    CPropertyWalking* WalkerOnItsWay(int64 distance, CFixedVector2& target, CHandle** object = nullptr)
    {
        CHandle* walker = Make(kWalker, LandCell(0));
        if (object)
            *object = walker;
        target = ConnectedCell(LandCell(0), distance);
        // EXPECT rather than ASSERT: the fatal macros return without a value and do not compile in
        // a function that returns one. A refused move is therefore reported, but the caller still
        // gets the property and runs on.
        EXPECT_TRUE(Walking(walker)->MoveTo(target.m_x, target.m_z));
        return Walking(walker);
    }
};
} // namespace

// GetLayerMask is static and depends on the type bits alone, so this table needs no map and runs
// outside the fixture.
TEST(PropertyWalkingMasks, TheWalkingTypeGivesTheUnitItsMask)
{
    struct SCase {
        uint32 m_Type;
        int32 m_Mask;
    };
    // The WALKINGTYPE values are bit numbers, not masks, so each one is shifted into place before
    // it is joined to the rest.
    auto bits = [](std::initializer_list<int32> types) {
        uint32 value = 0;
        for (int32 type : types)
            value |= 1u << type;
        return value;
    };
    // Land gives 0x8000, water 0x2000, river 0x1000 and the 1x1 size the lowest bit, so land,
    // river and 1x1 make 0x9001. The street-only type gives 0x4001 even without the size bit.
    // Types that name no layer, such as the last row's, leave the mask at 0.
    const SCase cases[] = {
        {bits({WALKINGTYPE_LAND}), 0x8000},
        {bits({WALKINGTYPE_LAND, WALKINGTYPE_SIZE_1X1}), 0x8001},
        {bits({WALKINGTYPE_WATER}), 0x2000},
        {bits({WALKINGTYPE_WATER, WALKINGTYPE_SIZE_1X1, WALKINGTYPE_SHIPMOVEMENT}), 0x2001},
        {bits({WALKINGTYPE_LAND, WALKINGTYPE_RIVER, WALKINGTYPE_SIZE_1X1}), 0x9001},
        // "OnlyStreet" wins over everything else.
        {bits({WALKINGTYPE_LAND, WALKINGTYPE_ONLYSTREET}), 0x4001},
        {bits({WALKINGTYPE_ONLYSTREET, WALKINGTYPE_WATER, WALKINGTYPE_RIVER}), 0x4001},
        {bits({WALKINGTYPE_PREFERSTREET, WALKINGTYPE_HUMANMOVEMENT}), 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CPropertyWalking::GetLayerMask(c.m_Type), c.m_Mask) << c.m_Type;
}

TEST_F(PropertyWalkingTest, TheBundledSwordsmanOnIsland1HasARegisteredUnitOnTheLandLayer)
{
    // The map's first tick places the cannon battery's crew: the count is
    // taken once the world's own walkers stand.
    Tick();
    const int32 unitsBefore = Planner().GetUnitCount();
    CHandle* swordsman = Make(kSwordsman, LandCell(0));
    ASSERT_NE(swordsman, nullptr);
    EXPECT_EQ(swordsman->GetIslandID(), 1);
    CPropertyWalking* walking = Walking(swordsman);
    ASSERT_NE(walking, nullptr);
    ASSERT_NE(walking->GetUnit(), nullptr);
    EXPECT_EQ(Planner().GetUnitCount(), unitsBefore + 1);
    // Looking the unit up by its own ID must give the very same pointer: the planner and the
    // property share one unit, not two copies.
    EXPECT_EQ(Planner().GetUnit(walking->GetUnit()->GetID()), walking->GetUnit());
    EXPECT_EQ(*walking->GetUnit()->GetLayerRef(), kLandLayer);
    EXPECT_EQ(walking->GetUpdateOrder(), 32);
    EXPECT_EQ(walking->GetNameString(), "Walking");
    // Created standing: Notify started the idle animation.
    EXPECT_EQ(walking->m_SequenceStatus, CPropertyWalking::SEQUENCE_IDLE);
    // The release gives the unit back.
    swordsman->RequestRemoval();
    // The removal is a request that is carried through as the world ticks, so the unit count is
    // compared only after this tick.
    Tick();
    EXPECT_EQ(Planner().GetUnitCount(), unitsBefore);
}

// An owner change is a Destroy and a Create with matching modes on a living object. Whatever other
// objects refer to, the unit and the trailer, has to survive the pair, while the waypost is made
// anew.
TEST_F(PropertyWalkingTest, OwnerChangeKeepsUnitAndTrailerAndReplacesTheWaypost)
{
    CHandle* scout = Make(kScout, LandCell(0));
    ASSERT_NE(scout, nullptr);
    CPropertyWalking* walking = Walking(scout);
    const int32 waypost = walking->m_WaypostObjectID;
    ASSERT_NE(waypost, 0);
    CHandle* marker = GetHandleByHID(waypost, m_World);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_GUID, kWaypost);
    EXPECT_FALSE(marker->IsVisible());
    CPathplannerUnit* unit = walking->GetUnit();
    // After this half of the pair both the unit and the old waypost ID are still in place, so the
    // exchange of the waypost is the work of the Create that follows.
    walking->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    EXPECT_EQ(walking->GetUnit(), unit);
    EXPECT_EQ(walking->m_WaypostObjectID, waypost);
    walking->Create(PROPERTYCREATE_OWNERCHANGED);
    EXPECT_EQ(walking->GetUnit(), unit);
    EXPECT_NE(walking->m_WaypostObjectID, waypost);
    EXPECT_NE(walking->m_WaypostObjectID, 0);
    // The old marker is only queued for removal here. No tick has run since the exchange, and the
    // test still reads the object through the pointer taken earlier.
    EXPECT_EQ(marker->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);

    CHandle* cart = Make(kCart, LandCell(0));
    CPropertyWalking* truck = Walking(cart);
    ASSERT_NE(truck->GetTrailer(), nullptr);
    const int32 trailer = truck->m_TrailerHID;
    // The link runs both ways: the truck keeps the trailer's ID and the trailer's own walking
    // property keeps the truck's. Code that couples or parts the two has to keep both fields in
    // step.
    EXPECT_EQ(Walking(truck->GetTrailer())->m_TruckHID, cart->m_ID);
    // The new owner is set before the pair of calls, because they pass the truck's player on to
    // the trailer.
    cart->m_PlayerID = 1;
    truck->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    truck->Create(PROPERTYCREATE_OWNERCHANGED);
    EXPECT_EQ(truck->m_TrailerHID, trailer);
    EXPECT_EQ(truck->GetTrailer()->m_PlayerID, 1);
    // The trailer is handed over, not made again: a refresh (mode 3) makes none either.
    truck->Create(PROPERTYCREATE_REFRESH);
    EXPECT_EQ(truck->m_TrailerHID, trailer);
    // A removed trailer is answered as none while the HID stays.
    truck->GetTrailer()->RequestRemoval();
    Tick();
    EXPECT_EQ(truck->m_TrailerHID, trailer);
    // The stored ID outlives the trailer, so a nonzero m_TrailerHID does not prove that there is
    // one. Callers have to test the pointer from GetTrailer.
    EXPECT_EQ(truck->GetTrailer(), nullptr);
}

TEST_F(PropertyWalkingTest, OnlyTheCreationModesZeroToTwoMakeAUnit)
{
    CHandle* swordsman = Make(kSwordsman, LandCell(0));
    CPropertyWalking* walking = Walking(swordsman);
    const int32 units = Planner().GetUnitCount();
    // The unit is released first. Otherwise the one made at creation would still be there, and the
    // modes that make none could not be told from those that do.
    walking->Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(walking->GetUnit(), nullptr);
    EXPECT_EQ(Planner().GetUnitCount(), units - 1);
    for (int32 mode : {3, 4, 5}) {
        walking->Create(mode);
        EXPECT_EQ(walking->GetUnit(), nullptr) << mode;
    }
    // The savegame mode comes last because it does make a unit, which would spoil the null checks
    // of the loop above.
    walking->Create(PROPERTYCREATE_SAVEGAME);
    EXPECT_NE(walking->GetUnit(), nullptr);
}

// Speeds are fixed-point numbers with 4096 as 1.0, and a tick's step is 100 times the speed: 8192
// gives 200, 2048 gives 50 and 0 stops the clock.
TEST_F(PropertyWalkingTest, TheClockRunsWithTheSpeedFactor)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 12 * kTile);
    struct SCase {
        int64 m_Speed;
        int32 m_Step;
    };
    for (const SCase& c : {SCase {0, 0}, SCase {4096, 100}, SCase {8192, 200}, SCase {2048, 50}}) {
        // Each case begins with a fresh move, which puts the clock back to 0. Without it the
        // offsets of the cases would add up, and the second moving case would read 300 instead of
        // 200.
        ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
        walking->SetSpeed(c.m_Speed, true);
        const CFixedVector3 before = walker->m_Position;
        EXPECT_EQ(walking->GetClockStep(), c.m_Step);
        Tick();
        EXPECT_EQ(walking->m_iSteppedTimeOffset, c.m_Step) << c.m_Speed;
        if (c.m_Speed == 0) {
            // At speed 0 the move is accepted but can never finish. The remaining time is answered
            // as 0, so a 0 here does not mean that the walker has arrived.
            EXPECT_EQ(walking->GetRemainingTime(), 0);
            EXPECT_TRUE(CFixedVector3::Equals(before, walker->m_Position));
        } else {
            EXPECT_GT(walking->GetRemainingTime(), 0);
        }
    }
    // At twice the rate the unit gets half the acceleration, deceleration and turn speed.
    const CPropertyDataWalking* data = walker->GetPropertyData()->GetWalking();
    walking->SetSpeed(8192, true);
    const CMotionParams& params = walking->GetUnit()->GetMotionParams();
    // The unit's velocity stays at 4096 although the speed is 8192. The doubling lies in the
    // faster clock, and the other rates are divided by the same factor to make up for it.
    EXPECT_EQ(params.m_Velocity, 4096);
    EXPECT_EQ(params.m_Acceleration, data->GetAcceleration() / 2);
    EXPECT_EQ(params.m_Deceleration, data->GetDeceleration() / 2);
    EXPECT_EQ(params.m_TurnSpeed, data->GetTurnSpeed() / 2);
    // A rate of 0 gives the largest value rather than a division fault.
    walking->SetSpeed(0, true);
    EXPECT_EQ(walking->GetUnit()->GetMotionParams().m_Acceleration, kFixedMax);
}

TEST_F(PropertyWalkingTest, TheRemainingTimeIsInGameTime)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 12 * kTile);
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    walking->SetSpeed(4096, true);
    // No tick has run since the move, so the clock still stands at 0 and the unit's time from
    // offset 0 covers the whole way.
    const int32 unitTime = walking->GetUnit()->GetRemainingTime(0);
    EXPECT_EQ(walking->GetRemainingTime(), unitTime);
    walking->SetSpeed(8192, true);
    // The unit counts in its own clock, and the property divides by the speed factor. With 6000
    // left on the unit's clock, a speed of 8192 gives 3000 of game time.
    EXPECT_EQ(walking->GetRemainingTime(), unitTime / 2);
    // A negative offset is no valid moment of the way and is answered with 0, not with a time
    // longer than the whole walk.
    walking->m_iSteppedTimeOffset = -1;
    EXPECT_EQ(walking->GetRemainingTime(), 0);
}

TEST_F(PropertyWalkingTest, TheStreetSpeedUpIsLookedUpOnlyAtA1500MsBoundary)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 20 * kTile);
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    // A factor set by hand stands until the clock crosses a 1500 ms period.
    walking->m_SpeedFactor = 3 * 4096;
    std::vector<int32> clocks;
    // The fifth tick lands exactly on 1500, which already counts as crossing. The lookup comes
    // after that tick's advance, so the replaced factor first shows in the sixth: 1500 + 100 =
    // 1600.
    for (int32 i = 0; i < 6; ++i) {
        Tick();
        clocks.push_back(walking->m_iSteppedTimeOffset);
    }
    // 300 ms a tick: 300 .. 1500; the tick that reaches 1500 still used 3.0,
    // and the asset's speed (no street near: no speed-up) counts from the next.
    EXPECT_EQ(clocks, (std::vector<int32> {300, 600, 900, 1200, 1500, 1600}));
}

TEST_F(PropertyWalkingTest, TheLeanConvergesInBoundedStepsAndSnaps)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const int64 leaning = walker->GetPropertyData()->GetWalking()->GetLeaning();
    ASSERT_GT(leaning, 0);
    // Standing still, the lean goes back to 0 from any angle.
    walking->m_LastLeaning = leaning;
    int64 last = walking->m_LastLeaning;
    int32 steps = 0;
    // Steps of a twentieth need about 20 ticks, so the limit of 100 is reached only if the lean
    // fails to settle; it keeps such a failure from looping forever.
    while (walking->m_LastLeaning != 0 && steps < 100) {
        Tick();
        // The snap follows the step within the same tick, so the last change may exceed a
        // twentieth. With a step of 1000 a lean of 3000 first falls to 2000, is then within 2048
        // and becomes 0: a change of 3000, still below the bound of 3048.
        const int64 change = last - walking->m_LastLeaning;
        EXPECT_GT(change, 0);
        // A step of at most a twentieth, or the snap from within half a degree.
        EXPECT_TRUE(change <= leaning / 20 || (walking->m_LastLeaning == 0 && last < 2048 + leaning / 20))
            << change;
        last = walking->m_LastLeaning;
        ++steps;
    }
    EXPECT_EQ(walking->m_LastLeaning, 0);
    EXPECT_LT(steps, 100);
}

TEST_F(PropertyWalkingTest, SavingWritesTheDefaultsOnlyWhenTheyDifferAndTheSpeedTwice)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const std::string text = SaveWalking(*walking);
    EXPECT_EQ(walking->m_SequenceStatus, 1);
    // These members are left out of the text while they hold their defaults. The sequence status
    // defaults to 1, not 0, so a reader has to restore 1 when the element is missing.
    EXPECT_EQ(text.find("m_SequenceStatus"), std::string::npos);
    EXPECT_EQ(text.find("m_DockStatus"), std::string::npos);
    EXPECT_EQ(text.find("m_Waypoints"), std::string::npos);
    EXPECT_EQ(text.find("m_LastPath"), std::string::npos);
    EXPECT_EQ(text.find("hasTouringCompany"), std::string::npos);
    const size_t first = text.find("<m_CustomWalkingSpeed>");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("<m_CustomWalkingSpeed>", first + 1), std::string::npos);
    // The order of the always-written members.
    EXPECT_LT(text.find("<m_pUnit>"), text.find("<m_PPRequest>"));
    EXPECT_LT(text.find("<m_SpeedFactor>"), text.find("<m_TurnVelocityPercent>"));
    EXPECT_LT(text.find("<m_TurnVelocityPercent>"), text.find("<m_iSteppedTimeOffset>"));

    // Reading restores 1 and 0 for the missing elements, and the second speed wins.
    walking->m_SequenceStatus = 2;
    // The members are moved off their defaults before loading. A reader that merely skipped
    // missing elements would leave these values standing and be caught.
    walking->m_DockStatus = 3;
    walking->m_CommandList.m_Waypoints.emplace_back(1, 2);
    ASSERT_TRUE(LoadWalking(text, *walking));
    EXPECT_EQ(walking->m_SequenceStatus, 1);
    EXPECT_EQ(walking->m_DockStatus, 0);
    EXPECT_TRUE(walking->m_CommandList.m_Waypoints.empty());
    std::string twice = text;
    const size_t second = twice.find("<m_CustomWalkingSpeed>", first + 1);
    // The replaced stretch is the tag and the four characters after it, so the saved speed has to
    // be four digits long for the element to read 1234. The first element keeps its old value,
    // which shows that the later one counts.
    twice.replace(second, std::string("<m_CustomWalkingSpeed>").size() + 4, "<m_CustomWalkingSpeed>1234");
    ASSERT_TRUE(LoadWalking(twice, *walking));
    EXPECT_EQ(walking->m_CustomWalkingSpeed, 1234);
}

TEST_F(PropertyWalkingTest, AWalkingPropertyInTheMiddleOfAMoveSavesAndLoadsItsWholeState)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 12 * kTile);
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    walking->m_CommandList.m_Waypoints = {CFixedVector2(4096, 8192)};
    walking->m_CommandList.m_Status = 2;
    // The docked object, like the waypoints and the moving flag, is set by hand to a value other
    // than its default, so that its element has to appear in the text.
    walking->m_iDockedHID = 77;
    walking->m_IsMoving = true;
    Tick(5);
    const std::string text = SaveWalking(*walking);
    for (const char* element : {"m_IsMoving", "m_pUnit", "m_wslMove", "m_PPRequest", "m_StartPos", "m_FinalPos",
                                "m_CommandList", "m_Status", "m_Waypoints", "m_iSteppedTimeOffset", "m_iDockedHID"})
        EXPECT_NE(text.find(std::string("<") + element + ">"), std::string::npos) << element;
    // The request's sentinels are its defaults and are not written.
    EXPECT_EQ(text.find("m_StartNode"), std::string::npos);
    EXPECT_EQ(text.find("m_FinalHID"), std::string::npos);

    CHandle* copy = Make(kWalker, LandCell(0));
    CPropertyWalking* loaded = Walking(copy);
    // Create in the savegame mode runs before the load, so the text is read into a property that
    // already has its unit.
    loaded->Create(PROPERTYCREATE_SAVEGAME);
    ASSERT_TRUE(LoadWalking(text, *loaded));
    // Saving the copy again compares every written member at once, the unit's movement included. A
    // member that is written but not read back shows up as a difference in the text.
    EXPECT_EQ(SaveWalking(*loaded), text);
    EXPECT_EQ(loaded->m_iSteppedTimeOffset, walking->m_iSteppedTimeOffset);
    EXPECT_EQ(loaded->m_CommandList.m_Waypoints, walking->m_CommandList.m_Waypoints);
}

TEST_F(PropertyWalkingTest, PrepareRequestAcceptsAndRefusesByTheKindOfStartAndTarget)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 near = ConnectedCell(LandCell(0), 6 * kTile);
    CHandle* warehouse = FindObject(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    // A point in the sea is not connected to the land.
    const CFixedVector2 sea(2 * kTile, 2 * kTile);
    struct SCase {
        const char* m_Name;
        SPathRequestRecord m_Request;
        bool m_Ok;
    };
    // The start position, direction and nodes are left at the record's defaults, so every case
    // also exercises the filling in of the walker's current position and direction.
    auto request = [](const CFixedVector2& to, int64 distance, int32 finalHID, int32 startHID) {
        SPathRequestRecord r;
        r.m_FinalPos = to;
        r.m_TargetDist = distance;
        r.m_FinalHID = finalHID;
        r.m_StartHID = startHID;
        return r;
    };
    CHandle* house = FindObject(102001, 0);
    CHandle* abroad = FindObject(kWarehouse, 1);
    CHandle* smelter = FindObject(103102, 0);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(abroad, nullptr);
    ASSERT_NE(smelter, nullptr);
    std::vector<int32> nodes;
    CPropertyWalking::CollectObjectNodes(warehouse, nodes);
    ASSERT_FALSE(nodes.empty());
    // front() on an empty vector is undefined behaviour, so the fatal check above has to come
    // first.
    const int32 node = nodes.front();
    std::vector<int32> none;
    // The smelter is picked because it has no street node beside it. This check guards the last
    // case of the table, which would prove nothing if a node turned up here.
    CPropertyWalking::CollectObjectNodes(smelter, none);
    EXPECT_TRUE(none.empty());
    auto street = [&](int32 startNode, int32 finalHID) {
        SPathRequestRecord r = request(near, 0, finalHID, kNoNode);
        r.m_StartNode = startNode;
        return r;
    };
    // Start and target have to be of the same kind, both free points or both on the street; a
    // mixture is refused. An unreachable free target is accepted if the target distance is wide
    // enough to be met from reachable ground: 1000 tiles suffice for the sea point, one tile does
    // not.
    const SCase cases[] = {
        {"free to free", request(near, 0, kNoNode, kNoNode), true},
        {"free to the sea", request(sea, 0, kNoNode, kNoNode), false},
        {"free to the sea, far target distance", request(sea, 1000 * kTile, kNoNode, kNoNode), true},
        {"free to the sea, small target distance", request(sea, kTile, kNoNode, kNoNode), false},
        {"free start, final object", request(near, 0, warehouse->m_ID, kNoNode), false},
        {"street start, final position only", request(near, 0, kNoNode, warehouse->m_ID), false},
        // Street nodes beside the buildings, filtered by the street topology of the walker's island.
        {"street between the warehouse and a house", request(near, 0, house->m_ID, warehouse->m_ID), true},
        {"street from a node to a house", street(node, house->m_ID), true},
        {"street to a building of another island", request(near, 0, abroad->m_ID, warehouse->m_ID), false},
        {"street from a building without a street", request(near, 0, house->m_ID, smelter->m_ID), false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(walking->PrepareRequest(c.m_Request), c.m_Ok) << c.m_Name;
        // One property serves all cases in turn, so the flag has to be written on refusal as well;
        // otherwise the acceptance of an earlier case would linger. ExecuteRequest relies on this
        // flag.
        EXPECT_EQ(walking->m_bRequestOk, c.m_Ok) << c.m_Name;
        // The current position and direction are filled in.
        EXPECT_NE(walking->GetRequest().m_StartPos.m_x, kCurrent);
        EXPECT_NE(walking->GetRequest().m_StartDir, kCurrent);
    }
}

TEST_F(PropertyWalkingTest, AStreetRequestWithoutABuildableWayFailsAndLeavesTheMovement)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 12 * kTile);
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    Tick(3);
    // Three ticks have moved the clock away from 0, so a failed request that restarted it would be
    // noticed.
    const int32 clock = walking->m_iSteppedTimeOffset;
    const CFixedVector2 destination = walking->GetUnit()->GetDestination();
    // A street request that was prepared, whose nodes are gone by the time it runs.
    walking->m_bRequestOk = true;
    walking->m_PPRequest = SPathRequestRecord();
    walking->m_PPRequest.m_StartNode = 12345;
    walking->m_PPRequest.m_FinalNode = 12346;
    walking->m_PPRequest.m_StartPos = CFixedVector2(0, 0);
    // The way has to be built before the running movement is touched. If the clock or the unit
    // were reset first, a failure would leave the walker stopped halfway along a way that is still
    // valid.
    EXPECT_FALSE(walking->ExecuteRequest());
    EXPECT_EQ(walking->m_iSteppedTimeOffset, clock);
    EXPECT_EQ(walking->GetUnit()->GetDestination(), destination);
    EXPECT_TRUE(walking->IsMoving());
}

TEST_F(PropertyWalkingTest, AWalkEndsWithTheWakeOfTheWaitingScriptsAndTheIdleAnimation)
{
    CHandle* walker = nullptr;
    CFixedVector2 target;
    CPropertyWalking* walking = WalkerOnItsWay(4 * kTile, target, &walker);
    // The flag is separate from IsMoving(), which asks about the movement itself. It is set by
    // hand here, and the end of the walk has to clear it.
    walking->m_IsMoving = true;
    Tick();
    EXPECT_EQ(walking->m_SequenceStatus, CPropertyWalking::SEQUENCE_WALK);
    int32 ticks = 1;
    // The tick limit ends the test if the walker never arrives. Until it does, no script may be
    // woken, which is checked before each tick.
    while (walking->IsMoving() && ticks < 2000) {
        EXPECT_TRUE(m_AI->m_Woken.empty());
        Tick();
        ++ticks;
    }
    // The wake and the change to the idle animation are checked one tick after the movement is
    // first seen to have ended.
    Tick();
    EXPECT_EQ(m_AI->m_Woken, std::vector<int32> {walker->m_ID});
    EXPECT_FALSE(walking->m_IsMoving);
    EXPECT_EQ(walking->m_SequenceStatus, CPropertyWalking::SEQUENCE_IDLE);
    EXPECT_LE(CFixedVector2::Distance(CFixedVector2(walker->m_Position.m_x, walker->m_Position.m_z), target), kTile);
    // Standing: the next ticks wake nobody again.
    Tick(3);
    EXPECT_EQ(m_AI->m_Woken.size(), 1u);
}

TEST_F(PropertyWalkingTest, TheStopCommandStopsTheWalker)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 12 * kTile);
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    Tick(5);
    ASSERT_TRUE(walking->IsMoving());
    const int32 record[] = {OBJECTCMD_STOP_WALKING, 1, walker->m_ID};
    walker->HandleMessage(record, CHandle::kSenderDirect);
    // The clock is reset while the message is handled, before a further tick. That the unit has
    // come to rest is checked only after two more ticks.
    EXPECT_EQ(walking->m_iSteppedTimeOffset, 0);
    Tick(2);
    EXPECT_FALSE(walking->IsMoving());
}

TEST_F(PropertyWalkingTest, TheWaypointListDropsAnEntryWithinSixTilesWhileStillMoving)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 here(walker->m_Position.m_x, walker->m_Position.m_z);
    const CFixedVector2 far = ConnectedCell(here, 12 * kTile);
    // Three tiles is already inside the six-tile limit at the start, so the entry can be dropped
    // on the tick after the walk begins, long before the walker reaches it.
    const CFixedVector2 near = ConnectedCell(here, 3 * kTile);
    // Used from the end: "near" first.
    walking->m_CommandList.m_Waypoints = {far, near};
    walking->m_CommandList.m_Status = CPropertyWalking::COMMAND_NEXT_DUE;
    // This tick takes the last entry and starts the walk but leaves the entry in the list. It is
    // removed later, when the walker has come close enough.
    Tick();
    EXPECT_EQ(walking->m_CommandList.m_Status, CPropertyWalking::COMMAND_WALKING);
    EXPECT_TRUE(walking->m_UserActionRunning);
    ASSERT_TRUE(walking->IsMoving());
    Tick();
    // Within 6 tiles of "near" while moving: the entry goes and the next is due.
    EXPECT_EQ(walking->m_CommandList.m_Waypoints.size(), 1u);
    EXPECT_EQ(walking->m_CommandList.m_Status, CPropertyWalking::COMMAND_NEXT_DUE);
    // A new single move resets the list's state.
    ASSERT_TRUE(walking->DirectMove(here.m_x, here.m_z));
    EXPECT_EQ(walking->m_CommandList.m_Status, CPropertyWalking::COMMAND_IDLE);
}

TEST_F(PropertyWalkingTest, ASimpleWalkerRunsOnlyTheReducedUpdate)
{
    CHandle* chicken = Make(kChicken, LandCell(0));
    CPropertyWalking* walking = Walking(chicken);
    const CFixedVector2 target = ConnectedCell(LandCell(0), 4 * kTile);
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    walking->m_CommandList.m_Waypoints = {target};
    // In the full update a due waypoint turns to COMMAND_WALKING within one tick, as the waypoint
    // test shows. Finding this status unchanged after three ticks proves that the step was left
    // out.
    walking->m_CommandList.m_Status = CPropertyWalking::COMMAND_NEXT_DUE;
    walking->m_DockStatus = CPropertyWalking::DOCK_FAR;
    walking->m_iDockedHID = 999999;
    Tick(3);
    // The clock belongs to the reduced update too: three ticks of 100 make 300.
    EXPECT_EQ(walking->m_iSteppedTimeOffset, 300);
    // No waypoint list and no docking step ran.
    EXPECT_EQ(walking->m_CommandList.m_Status, CPropertyWalking::COMMAND_NEXT_DUE);
    EXPECT_EQ(walking->m_DockStatus, CPropertyWalking::DOCK_FAR);
}

namespace
{
std::string GoldenPath() { return std::string(QUOR_GAME_DIR) + "/../tests/Game/Island/WalkingGolden.xml"; }
} // namespace

TEST_F(PropertyWalkingTest, TheStoredFormOfAWalkInTheMiddleIsPinned)
{
    CFixedVector2 target;
    // The stored text can be compared as a whole because the map, the start cell, the target and
    // the number of ticks are the same on each run. A change to the path search or the motion
    // alters it just as a change of the format does.
    CPropertyWalking* walking = WalkerOnItsWay(12 * kTile, target);
    walking->m_IsMoving = true;
    walking->m_CommandList.m_Status = CPropertyWalking::COMMAND_WALKING;
    walking->m_CommandList.m_Waypoints = {target};
    Tick(7);
    const std::string text = SaveWalking(*walking);
    // Binary mode keeps the line ends as they are stored; text mode would translate them on
    // Windows and the comparison could fail.
    std::ifstream file(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(file.good()) << GoldenPath();
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, golden);
}

TEST_F(PropertyWalkingTest, AStreetWayBetweenTwoBuildingsIsSmoothedOnTheStreetLayer)
{
    CHandle* kontor = Kontor(0, 1);
    CHandle* house = FindObject(102001, 0);
    ASSERT_NE(kontor, nullptr);
    ASSERT_NE(house, nullptr);
    CHandle* walker = Make(kWalker, CFixedVector2(kontor->m_Position.m_x, kontor->m_Position.m_z));
    CPropertyWalking* walking = Walking(walker);
    // The street graphs are brought up to date first, since the request looks for its nodes and
    // its way in them.
    Planner().UpdateStreetGraphs();
    // Preparing only settles the request with its start and target. The points of the way are made
    // from it by BuildStreetWay, which therefore has to come second.
    ASSERT_TRUE(walking->PrepareStreetMoveBetween(kontor->m_ID, house->m_ID));
    std::vector<CFixedVector2> way;
    int64 startDir = 0;
    int64 endDir = 0;
    ASSERT_TRUE(walking->BuildStreetWay(way, startDir, endDir));
    ASSERT_GE(way.size(), 2u);
    // The smoothed way is the street layer's smoothing of its own corners:
    // smoothing it again changes nothing, and no point repeats.
    std::vector<POINT> corners;
    for (const CFixedVector2& point : way)
        corners.push_back(POINT {static_cast<int32>(point.m_x), static_cast<int32>(point.m_z)});
    std::vector<CFixedVector2> again;
    Planner().SmoothPath(2, corners, again, true);
    // The comparison covers the number and order of the points as well as their values, so a
    // corner dropped or shifted by the second smoothing fails the test.
    EXPECT_EQ(again, way);
    for (size_t i = 1; i < way.size(); ++i)
        EXPECT_FALSE(way[i] == way[i - 1]) << i;
}

// A touring company whose second place lies far beyond the leader's way: the
// leader's way ends where it stands, that member is left alone and the third
// member, given the same place, finds the way ended.
TEST_F(PropertyWalkingTest, AMemberPlacedBeyondTheLeadersWayEndsTheWayAndTheNextMemberTakesItsPlace)
{
    CFixedVector2 target;
    CHandle* leader = nullptr;
    CPropertyWalking* walking = WalkerOnItsWay(12 * kTile, target, &leader);
    // The later check that the way has ended means something only if the leader was moving to
    // begin with.
    ASSERT_TRUE(walking->GetUnit()->IsMovingAt(0));
    // The leader's property owns the company, while the company knows its leader by ID only. The
    // reference taken below is valid as long as this pointer is not replaced.
    walking->m_pTouringCompany = std::make_unique<CTouringCompany>(leader->m_ID);
    CTouringCompany& company = *walking->m_pTouringCompany;
    // Behind the leader, then a thousand units ahead of it.
    company.m_CompanyPattern = {{0, -4096, kWalker, 0}, {0, 1000 * 4096, kWalker, 0}};
    std::vector<CHandle*> members;
    // Three members share two places, so the third falls back on the last one. That gives two
    // members in a row the place far ahead, one to end the way and one to find it ended.
    for (int32 i = 0; i < 3; ++i) {
        members.push_back(Make(kWalker, LandCell(0)));
        ASSERT_TRUE(company.AddMember(members.back()->m_ID));
    }
    // Adding a member also writes the leader's ID into the member's own walking property, so the
    // link can be followed from both sides.
    EXPECT_EQ(Walking(members[2])->m_TouringLeaderHID, leader->m_ID);
    // A single tick serves the members in the order they were added. Each is told whether the
    // leader moves before its own place is worked out, which is why the second still reads true
    // and the third false.
    Tick();
    EXPECT_FALSE(walking->GetUnit()->IsMovingAt(walking->m_iSteppedTimeOffset)) << "the leader's way has ended";
    EXPECT_TRUE(Walking(members[0])->m_isTouringLeaderMoving);
    EXPECT_TRUE(Walking(members[1])->m_isTouringLeaderMoving) << "asked before its place ended the way";
    EXPECT_FALSE(Walking(members[2])->m_isTouringLeaderMoving) << "the way had ended for the third member";
    const CFixedVector3 stoppedAt = leader->m_Position;
    Tick(3);
    EXPECT_EQ(leader->m_Position.m_x, stoppedAt.m_x);
    EXPECT_EQ(leader->m_Position.m_z, stoppedAt.m_z);
}
