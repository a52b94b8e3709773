// Docking, trailers, group moves, ship drift and ground adaptation of the
// walking property on the bundled map, with the real ship property of the
// bundled ship.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Cataclysm.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"

using namespace WalkingTest;

namespace
{
// Puts ships, carts and walkers on the bundled map, gives them orders and reads their walking
// property, often after some ticks. Docking is tracked on two sides: the ship holds the status and
// the target's ID, the harbour record holds the queue and the ship that has the dock, and the
// tests look at both. DockAt() starts docking, ticks carry it further, and Undock() or the
// target's removal ends it. The other tests cover drift of anchored ships, orders to groups,
// trailers that follow their truck, tilting to the ground, and the marker at a unit's goal.
constexpr int32 kPier = 101005;

class WalkingShipWorld : public CWalkingWorld
{
protected:
    // A pier whose one dock is enabled; its dock lies two tiles in front of it.
    CHandle* Pier(const CFixedVector2& at, int32 player = 0)
    {
        CHandle* pier = Make(kPier, at, player);
        auto* blocking = static_cast<CPropertyBlocking*>(pier->GetProperty(PROPERTYTYPE_BLOCKING));
        // ASSERT can't be used in a function that returns a value, so a failed EXPECT goes on here
        // and the pointers are tested again before use.
        EXPECT_NE(blocking, nullptr);
        CHarbourRecord* harbour = blocking ? blocking->GetHarbour() : nullptr;
        EXPECT_NE(harbour, nullptr);
        if (harbour) {
            // A record that already has docks isn't filled again; exactly one dock is expected
            // afterwards.
            if (harbour->GetDocks().empty())
                blocking->FillHarbourRecord(*harbour);
            EXPECT_EQ(harbour->GetDocks().size(), 1u);
            for (CHarbourDock& dock : harbour->GetDocks())
                dock.m_bEnabled = true;
        }
        return pier;
    }
    CHarbourRecord* Harbour(CHandle* pier)
    {
        return static_cast<CPropertyBlocking*>(pier->GetProperty(PROPERTYTYPE_BLOCKING))->GetHarbour();
    }
    CFixedVector2 Ground2D(const CBaseObject* object) { return CFixedVector2(object->m_Position.m_x, object->m_Position.m_z); }
    // Puts a ship elsewhere, standing.
    void Place(CHandle* ship, const CFixedVector2& at)
    {
        ship->SetPosition(CFixedVector3(at.m_x, 0, at.m_z), true, false, false);
        // Ends whatever way the ship had, so that it doesn't sail on from the new spot.
        Walking(ship)->Stop();
    }
};

CFixedVector2 Offset(const CFixedVector2& p, int64 dx, int64 dz) { return CFixedVector2(p.m_x + dx, p.m_z + dz); }

} // namespace

TEST_F(WalkingShipWorld, WalkingDockingAFarTargetIsApproachedThenItsSlotIsTaken)
{
    const CFixedVector2 sea = Sea(0, 30 * kTile);
    CHandle* ship = Make(kShip, sea);
    ASSERT_NE(ship->GetProperty(PROPERTYTYPE_SHIP), nullptr);
    CPropertyWalking* walking = Walking(ship);
    EXPECT_EQ(*walking->GetUnit()->GetLayerRef(), kShipLayer);
    // 25 tiles is beyond the 20 within which a ship joins the queue, so the order starts as an
    // approach.
    CHandle* pier = Pier(Offset(sea, 25 * kTile, 0));
    // True means the ship is on its way or has the dock; a ship that has to wait or is refused
    // gets false.
    EXPECT_TRUE(walking->DockAt(pier->m_ID));
    EXPECT_EQ(walking->m_DockStatus, CPropertyWalking::DOCK_FAR);
    EXPECT_EQ(walking->m_iDockedHID, pier->m_ID);
    EXPECT_TRUE(walking->IsMoving());
    // Already approaching: a second order answers true and gives no new move.
    Tick();
    // The clock counts along the present move, so an unchanged value shows that no new one was
    // given.
    const int32 clock = walking->m_iSteppedTimeOffset;
    EXPECT_TRUE(walking->DockAt(pier->m_ID));
    EXPECT_EQ(walking->m_iSteppedTimeOffset, clock);
    // Within 20 tiles the next tick joins the queue and takes the slot.
    Place(ship, Offset(sea, 10 * kTile, 0));
    // The ship was moved by hand to 15 tiles from the pier and stopped, so the approaching state
    // is set again for the tick to act on.
    walking->m_DockStatus = CPropertyWalking::DOCK_FAR;
    Tick();
    EXPECT_EQ(walking->m_DockStatus, CPropertyWalking::DOCK_TO_SLOT);
    EXPECT_EQ(Harbour(pier)->GetReservedShip(), ship->m_ID);
    EXPECT_EQ(walking->GetRequest().m_FinalPos, Harbour(pier)->GetDock(0).m_ptPosition);
    // Already true while the ship is still about 15 tiles off: having the dock reserved is enough.
    EXPECT_TRUE(walking->IsDockedAt(pier->m_ID));
    // Far targets in state 3 answer true without a new move too.
    CHandle* far = Pier(Offset(sea, -25 * kTile, 0));
    walking->m_DockStatus = CPropertyWalking::DOCK_TO_SLOT;
    const CFixedVector2 destination = walking->GetUnit()->GetDestination();
    EXPECT_TRUE(walking->DockAt(far->m_ID));
    EXPECT_EQ(walking->GetUnit()->GetDestination(), destination);
    // The slot of the first pier was given back.
    EXPECT_EQ(Harbour(pier)->GetReservedShip(), 0);
}

TEST_F(WalkingShipWorld, WalkingDockingASecondShipWaitsAndStopsOnlyWhenClose)
{
    const CFixedVector2 sea = Sea(0, 30 * kTile);
    CHandle* pier = Pier(sea);
    // All three are within 20 tiles, so they enter the queue with the order itself: the first at 8
    // tiles finds the dock free, the others at 17 and 10 tiles wait.
    CHandle* first = Make(kShip, Offset(sea, 8 * kTile, 0));
    CHandle* second = Make(kShip, Offset(sea, 0, 17 * kTile));
    CHandle* third = Make(kShip, Offset(sea, -10 * kTile, 0));
    EXPECT_TRUE(Walking(first)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(first)->m_DockStatus, CPropertyWalking::DOCK_TO_SLOT);
    // 17 tiles away: waiting, still on its way.
    ASSERT_TRUE(Walking(second)->MoveTo(sea.m_x, sea.m_z));
    EXPECT_FALSE(Walking(second)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(second)->m_DockStatus, CPropertyWalking::DOCK_WAITING);
    EXPECT_TRUE(Walking(second)->IsMoving());
    // 10 tiles away: waiting and stopped.
    ASSERT_TRUE(Walking(third)->MoveTo(sea.m_x, sea.m_z));
    EXPECT_FALSE(Walking(third)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(third)->m_DockStatus, CPropertyWalking::DOCK_WAITING);
    // A ship cannot stop at once: its way now ends where it brakes, short of the pier.
    EXPECT_GT(CFixedVector2::Distance(Walking(third)->GetUnit()->GetDestination(), sea), 6 * kTile);
    EXPECT_LT(CFixedVector2::Distance(Walking(second)->GetUnit()->GetDestination(), sea), 6 * kTile);
    Tick();
    // The order of the DockAt() calls counts, not the distance: the second ship is ahead though
    // the third is nearer. The ship with the dock isn't in the list.
    EXPECT_EQ(Harbour(pier)->GetRegisteredShips(), (std::vector<int32> {second->m_ID, third->m_ID}));
    // The first leaves: the head of the queue gets the slot on its next retry.
    Walking(first)->Undock();
    EXPECT_EQ(Walking(first)->m_DockStatus, 0);
    // Undock() frees the dock, and the waiting ship at the head of the queue takes it during this
    // tick.
    Tick();
    EXPECT_EQ(Walking(second)->m_DockStatus, CPropertyWalking::DOCK_TO_SLOT);
    EXPECT_EQ(Walking(third)->m_DockStatus, CPropertyWalking::DOCK_WAITING);
}

TEST_F(WalkingShipWorld, WalkingDockingATargetWithoutDockCountsOnlyStandingWithinTradingDistance)
{
    const CFixedVector2 sea = Sea(0, 30 * kTile);
    // A building without a harbour dummy has no dock.
    CHandle* target = Make(kWheatFarm, sea);
    ASSERT_NE(target->GetProperty(PROPERTYTYPE_BLOCKING), nullptr);
    // 10 and 14 tiles lie on either side of the trading distance of 12, so the same tick lets one
    // ship dock and the other wait.
    CHandle* near = Make(kShip, Offset(sea, 10 * kTile, 0));
    CHandle* far = Make(kShip, Offset(sea, 0, 14 * kTile));
    // The answer is false even for the near ship: the target has no dock to give, and the tick
    // settles whether standing there counts as docked.
    EXPECT_FALSE(Walking(near)->DockAt(target->m_ID));
    EXPECT_FALSE(Walking(far)->DockAt(target->m_ID));
    EXPECT_EQ(Walking(near)->m_DockStatus, CPropertyWalking::DOCK_WAITING);
    Tick();
    // "ShipTradingDistance" is 12 tiles.
    EXPECT_EQ(Walking(near)->m_DockStatus, CPropertyWalking::DOCK_DOCKED);
    EXPECT_EQ(Walking(far)->m_DockStatus, CPropertyWalking::DOCK_WAITING);
    // The states show as "GoodsTraded" (27) and "WaitForDocking" (28), each until 500 ms from now.
    auto* nearInfo = static_cast<CPropertyInfoLayer*>(near->GetProperty(PROPERTYTYPE_INFOLAYER));
    auto* farInfo = static_cast<CPropertyInfoLayer*>(far->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(nearInfo, nullptr);
    ASSERT_NE(farInfo, nullptr);
    // The near ship shows just the state it reached in the tick, though it was waiting when the
    // order was given.
    EXPECT_TRUE(nearInfo->HasInfo(27));
    EXPECT_FALSE(nearInfo->HasInfo(28));
    EXPECT_TRUE(farInfo->HasInfo(28));
    EXPECT_EQ(farInfo->GetInfos().at(28).m_GameTickEnd, m_Engine->GetGameTime() + 500);
    // A target being removed ends the docking.
    target->RequestRemoval();
    // The ship reacts to the pending removal in this tick, which clears status and target ID
    // together.
    Tick();
    EXPECT_EQ(Walking(near)->m_DockStatus, 0);
    EXPECT_EQ(Walking(near)->m_iDockedHID, 0);
}

TEST_F(WalkingShipWorld, WalkingDockingATargetOfAPlayerWithoutTreatyIsRefused)
{
    const CFixedVector2 sea = Sea(0, 30 * kTile);
    CPlayer* other = m_Engine->GetPlayer(1);
    ASSERT_NE(other, nullptr);
    other->SetTreatyStatus(0, TREATY_WAR);
    CHandle* pier = Pier(sea, 1);
    CHandle* ship = Make(kShip, Offset(sea, 10 * kTile, 0));
    ASSERT_TRUE(Walking(ship)->MoveTo(sea.m_x, sea.m_z));
    EXPECT_FALSE(Walking(ship)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(ship)->m_DockStatus, 0);
    EXPECT_EQ(Walking(ship)->m_iDockedHID, 0);
    // A refused ship must leave no trace in the harbour, or it would hold a place in the queue.
    EXPECT_TRUE(Harbour(pier)->GetRegisteredShips().empty());
    Tick();
    EXPECT_FALSE(Walking(ship)->IsMoving());
    // With a peace treaty the same order joins the queue.
    other->SetTreatyStatus(0, TREATY_PEACETREATY);
    EXPECT_TRUE(Walking(ship)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(ship)->m_DockStatus, CPropertyWalking::DOCK_TO_SLOT);
}

TEST_F(WalkingShipWorld, WalkingDockingAForeignHarbourUnderPlagueIsRefused)
{
    const CFixedVector2 sea = Sea(0, 30 * kTile);
    CPlayer* other = m_Engine->GetPlayer(1);
    ASSERT_NE(other, nullptr);
    // With peace the treaty allows docking, so the plague is what refuses the ship.
    other->SetTreatyStatus(0, TREATY_PEACETREATY);
    CHandle* pier = Pier(sea, 1);
    auto* plague = new CPlagueCataclysm();
    plague->SetOwner(other);
    // The plague is built by hand: island ID and visited buildings tie it to the pier, and the
    // owner's list makes it current.
    plague->m_IslandID = pier->GetIslandID();
    plague->m_VisitedBuildings.insert(pier->m_ID);
    other->m_CurrentCataclysms.push_back(plague);
    CHandle* ship = Make(kShip, Offset(sea, 10 * kTile, 0));
    EXPECT_FALSE(Walking(ship)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(ship)->m_DockStatus, 0);
    EXPECT_TRUE(Harbour(pier)->GetRegisteredShips().empty());
    // The owner's own ships still dock there.
    CHandle* own = Make(kShip, Offset(sea, -10 * kTile, 0), 1);
    EXPECT_TRUE(Walking(own)->DockAt(pier->m_ID));
    // The pier has one dock, so it must be free again before the foreign ship can get it below.
    Walking(own)->Undock();
    // Once the plague is over the foreign ship docks too.
    other->m_CurrentCataclysms.clear();
    // The list held the plain pointer, so it had to be emptied before this.
    delete plague;
    EXPECT_TRUE(Walking(ship)->DockAt(pier->m_ID));
    EXPECT_EQ(Walking(ship)->m_DockStatus, CPropertyWalking::DOCK_TO_SLOT);
}

TEST_F(WalkingShipWorld, WalkingShipDriftFarFromTheAnchorNeitherPushesNorTurns)
{
    const CFixedVector2 sea = Sea(0, 16 * kTile);
    CHandle* ship = Make(kShip, sea);
    Make(kShip, Offset(sea, 2 * kTile, 0), 0, 30 * 4096);
    auto* property = static_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    // 3 tiles from the anchor is beyond the "DriftMaxDist" of 2 tiles, so the ship holds still
    // next to a neighbour turned by 30 degrees.
    property->m_AnchorPosition = Offset(sea, 0, 3 * kTile);
    const CFixedVector3 before = ship->m_Position;
    const int64 direction = ship->m_Direction;
    Tick(5);
    EXPECT_TRUE(CFixedVector3::Equals(ship->m_Position, before));
    EXPECT_EQ(ship->m_Direction, direction);
    EXPECT_TRUE(CFixedVector3::Equals(Walking(ship)->GetUnit()->GetPosition(), before));
}

TEST_F(WalkingShipWorld, WalkingShipDriftPushesCloseShipsApartAndTurnsThemParallel)
{
    const CFixedVector2 sea = Sea(0, 16 * kTile);
    CHandle* a = Make(kShip, sea, 0, 0);
    // Closer than "DriftMaxDist" (2 tiles), so each sees the other, and than their "DriftArea" sum.
    CHandle* b = Make(kShip, Offset(sea, 0, 6144), 0, 40 * 4096);
    const int64 distance = CFixedVector2::Distance(Ground2D(a), Ground2D(b));
    // b points to 40 degrees and a to 0, with 4096 units to a degree, so the start value is
    // 163840.
    const int64 angle = b->m_Direction - a->m_Direction;
    Tick(10);
    EXPECT_GT(CFixedVector2::Distance(Ground2D(a), Ground2D(b)), distance);
    // Normalised first, because directions on either side of a full turn would otherwise look far
    // apart.
    EXPECT_LT(std::abs(FixedNormalizeAngle(b->m_Direction - a->m_Direction)), angle);
    // Neither drifted as far as "DriftMaxDist" from where it anchored.
    EXPECT_LT(CFixedVector2::Distance(Ground2D(a), sea), 2 * kTile);
}

TEST_F(WalkingShipWorld, WalkingGroupMoveALoneShipOrderedOntoLandGoesToTheNearestDock)
{
    const CFixedVector2 sea = Sea(0, 8 * kTile);
    CHandle* ship = Make(kShip, sea);
    CPropertyWalking* walking = Walking(ship);
    // The nearest water point of island 1 seen from the ship.
    CFixedVector2 land = LandCell(0);
    // IsLineFree() changes its first argument: it comes in as the land cell and goes out as the
    // shore point, while land keeps the ordered goal.
    CFixedVector2 shore = land;
    ASSERT_TRUE(walking->GetUnit()->IsLineFree(shore, sea, walking->GetMovementMask()));
    ASSERT_NE(shore, land);
    CHandle* pier = Pier(Offset(shore, 0, -4 * kTile));
    const CHarbourDock& dock = Harbour(pier)->GetDock(0);
    ASSERT_LT(CFixedVector2::Distance(dock.m_ptPosition, shore), 6 * kTile);
    EXPECT_TRUE(CPropertyWalking::FormationMove(land.m_x, land.m_z, {ship}));
    EXPECT_EQ(walking->GetRequest().m_FinalPos, dock.m_ptPosition);
    // The dock sets the final direction as well as the place.
    EXPECT_EQ(walking->GetRequest().m_FinalDir, dock.m_Direction);
}

TEST(WalkingGroupMoveSlots, TheRingFormationForTwoThreeAndFiveMembers)
{
    const int64 r = 10240;
    auto at = [](int64 degrees) { return CFixedVector2(FixedMul64(FixedCos(degrees * 4096), r), FixedMul64(FixedSin(degrees * 4096), r)); };
    // Moves the slots so that their mean is the origin and the group is centred. Two slots at 0
    // and 10240 have the mean 5120 and become -5120 and 5120.
    auto shifted = [](std::vector<CFixedVector2> slots) {
        CFixedVector2 sum;
        for (const CFixedVector2& s : slots)
            sum += s;
        // The count is made signed because dividing a negative sum by an unsigned size would give
        // a huge number.
        const int64 n = static_cast<int64>(slots.size());
        for (CFixedVector2& s : slots)
            s -= CFixedVector2(sum.m_x / n, sum.m_z / n);
        return slots;
    };
    EXPECT_EQ(CPropertyWalking::FormationSlots(2), shifted({{0, 0}, at(0)}));
    EXPECT_EQ(CPropertyWalking::FormationSlots(2)[0], CFixedVector2(-r / 2, 0));
    // The outer two stand 60 degrees apart, so the three form a triangle with sides of r; four
    // outer members stand 90 degrees apart and close the ring.
    EXPECT_EQ(CPropertyWalking::FormationSlots(3), shifted({{0, 0}, at(0), at(60)}));
    EXPECT_EQ(CPropertyWalking::FormationSlots(5), shifted({{0, 0}, at(0), at(90), at(180), at(270)}));
    EXPECT_EQ(CPropertyWalking::FormationSlots(1), (std::vector<CFixedVector2> {{0, 0}}));
    EXPECT_TRUE(CPropertyWalking::FormationSlots(0).empty());
}

TEST_F(WalkingShipWorld, WalkingGroupMoveTheShipsSailInFormationAlongTheirWaypoints)
{
    const CFixedVector2 sea = Sea(0, 20 * kTile);
    std::vector<CHandle*> group;
    for (int32 i = 0; i < 3; ++i)
        group.push_back(Make(kShip, Offset(sea, i * 3 * kTile, 0)));
    const CFixedVector2 target = Offset(sea, 0, 15 * kTile);
    ASSERT_TRUE(CPropertyWalking::GroupMove(group, target.m_x, target.m_z));
    for (CHandle* ship : group) {
        // GroupMove() stores the waypoints and marks the next command as due; the check for
        // movement therefore comes after a tick.
        EXPECT_EQ(Walking(ship)->m_CommandList.m_Status, CPropertyWalking::COMMAND_NEXT_DUE);
        EXPECT_FALSE(Walking(ship)->m_CommandList.m_Waypoints.empty());
        EXPECT_TRUE(Walking(ship)->m_UserActionRunning);
    }
    Tick();
    for (CHandle* ship : group)
        EXPECT_TRUE(Walking(ship)->IsMoving());
}


namespace
{
class WalkingLandWorld : public CWalkingWorld {};
} // namespace

TEST_F(WalkingLandWorld, WalkingGroupMoveLeavesMembersWhoseGoalIsWithinTheIgnoreRadius)
{
    const CFixedVector2 here = LandCell(0);
    const CFixedVector2 goal = ConnectedCell(here, 10 * kTile);
    CHandle* busy = Make(kSwordsman, here);
    CHandle* idle = Make(kSwordsman, here);
    ASSERT_TRUE(Walking(busy)->MoveTo(goal.m_x, goal.m_z));
    // Read back from the unit, because the order below is measured from the goal it has taken,
    // which may differ from the one asked for.
    const CFixedVector2 busyGoal = Walking(busy)->GetFinalTarget();
    Tick();
    const int32 busyClock = Walking(busy)->m_iSteppedTimeOffset;
    // "CommandIgnoreRadius" is 2 tiles: one tile off the present goal is ignored.
    const CFixedVector2 order(busyGoal.m_x + kTile, busyGoal.m_z);
    EXPECT_TRUE(CPropertyWalking::GroupMove({busy, idle}, order.m_x, order.m_z));
    // The busy unit keeps its running move: the clock isn't reset and it isn't marked as under a
    // user's order.
    EXPECT_EQ(Walking(busy)->m_iSteppedTimeOffset, busyClock);
    EXPECT_FALSE(Walking(busy)->m_UserActionRunning);
    EXPECT_TRUE(Walking(idle)->m_UserActionRunning);
    EXPECT_TRUE(Walking(idle)->IsMoving());
    // An order that empties the group still counts as done.
    EXPECT_TRUE(CPropertyWalking::GroupMove({busy}, order.m_x, order.m_z));
    // Objects without walking property leave the group.
    CHandle* farm = FindObject(kWheatFarm, 0);
    EXPECT_TRUE(CPropertyWalking::GroupMove({farm}, order.m_x, order.m_z));
}

TEST_F(WalkingLandWorld, WalkingGroupMoveGatherPutsTheGUIDsRowInFrontOfTheOthers)
{
    CHandle* warehouse = FindObject(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    const CFixedVector2 here = LandCell(0);
    CHandle* leader = Make(kWalker, here);
    std::vector<CHandle*> group;
    for (int32 i = 0; i < 3; ++i)
        group.push_back(Make(kSwordsman, here));
    for (int32 i = 0; i < 2; ++i)
        group.push_back(Make(kWalker, here));
    EXPECT_FALSE(Walking(leader)->GatherAtObject(0, group, kSwordsman));
    ASSERT_TRUE(Walking(leader)->GatherAtObject(warehouse->m_ID, group, kSwordsman));
    const CFixedVector2 centre(warehouse->m_Position.m_x, warehouse->m_Position.m_z);
    // The farthest member of each row is kept: rowA for swordsmen, rowB for the others. The + 1 in
    // the comparison lets equal distances pass.
    int64 rowA = 0;
    int64 rowB = 0;
    for (CHandle* member : group) {
        const SPathRequestRecord& request = Walking(member)->GetRequest();
        // Everybody faces the target.
        EXPECT_NE(request.m_FinalDir, SPathRequestRecord::kNone);
        const int64 d = CFixedVector2::Distance(request.m_FinalPos, centre);
        (member->m_GUID == kSwordsman ? rowA : rowB) = std::max(member->m_GUID == kSwordsman ? rowA : rowB, d);
    }
    EXPECT_LT(rowA, rowB + 1);
}

TEST_F(WalkingLandWorld, WalkingTrailerTheChainFollowsTheTrucksWayAndTakesItsSpeed)
{
    const CFixedVector2 here = LandCell(0);
    CHandle* cart = Make(kCart, here);
    CPropertyWalking* truck = Walking(cart);
    // Just the cart was made; its trailer came with it.
    CHandle* trailerObject = truck->GetTrailer();
    ASSERT_NE(trailerObject, nullptr);
    CPropertyWalking* trailer = Walking(trailerObject);
    EXPECT_EQ(trailer->GetTruck(), cart);
    // Placed behind the truck at the connector's distance.
    const int64 gap = CFixedVector2::Distance(CFixedVector2(cart->m_Position.m_x, cart->m_Position.m_z),
                                              CFixedVector2(trailerObject->m_Position.m_x, trailerObject->m_Position.m_z));
    // 6144 units are one and a half tiles; the 64 allowed are a sixty-fourth of a tile.
    EXPECT_NEAR(static_cast<double>(gap), 6144.0, 64.0);
    const CFixedVector2 goal = ConnectedCell(here, 10 * kTile);
    ASSERT_TRUE(truck->DirectMove(goal.m_x, goal.m_z));
    EXPECT_EQ(trailer->m_iSteppedTimeOffset, 0);
    const CFixedVector3 start = trailerObject->m_Position;
    Tick(20);
    // The truck may have arrived within the 20 ticks, and then a standing trailer is right too.
    EXPECT_TRUE(trailer->IsMoving() || !truck->IsMoving());
    EXPECT_FALSE(CFixedVector3::Equals(trailerObject->m_Position, start));
    // The trailer keeps behind the truck: nearer the goal than it started, farther than the truck.
    const CFixedVector2 t(trailerObject->m_Position.m_x, trailerObject->m_Position.m_z);
    const CFixedVector2 c(cart->m_Position.m_x, cart->m_Position.m_z);
    EXPECT_GT(CFixedVector2::Distance(t, goal), CFixedVector2::Distance(c, goal));
    // Called on the truck alone; factor, force flag and custom speed must all arrive at the
    // trailer, or the two would move at different speeds.
    truck->SetSpeed(8192, true);
    EXPECT_EQ(trailer->m_SpeedFactor, 8192);
    EXPECT_TRUE(trailer->m_ForceSpeed);
    EXPECT_EQ(trailer->m_CustomWalkingSpeed, 8192);
}

TEST_F(WalkingLandWorld, WalkingGroundTwoGroundPointsTiltTheModelAndNoneOverBareLandIsFalse)
{
    CHandle* cart = Make(kCart, LandCell(0));
    CPropertyWalking* walking = Walking(cart);
    EXPECT_EQ(walking->m_GroundPoints.size(), 2u);
    EXPECT_TRUE(walking->AdaptToGround());
    auto* mesh = static_cast<CPropertyMesh*>(cart->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    // The mesh is placed in tiles as float, the object in fixed point: 6144 becomes 1.5.
    EXPECT_FLOAT_EQ(mesh->GetPosition()[0], static_cast<float>(cart->m_Position.m_x) / 4096.0f);
    // The game object's ground adjustment goes to the walking property.
    EXPECT_TRUE(cart->AdjustToGround());
    // A walker without ground dummies over no object: false, nothing changes.
    CHandle* walker = Make(kWalker, LandCell(0));
    EXPECT_TRUE(Walking(walker)->m_GroundPoints.empty());
    EXPECT_FALSE(Walking(walker)->AdaptToGround());
}

TEST_F(WalkingLandWorld, WalkingWaypostShowsOnlyForTheLocalPlayersSelectedUnit)
{
    const CFixedVector2 here = LandCell(0);
    CHandle* scout = Make(kScout, here);
    CPropertyWalking* walking = Walking(scout);
    // The marker is an object that exists from the unit's creation and is found by its ID; ticks
    // switch its visibility.
    CHandle* waypost = GetHandleByHID(walking->m_WaypostObjectID, m_World);
    ASSERT_NE(waypost, nullptr);
    const CFixedVector2 goal = ConnectedCell(here, 12 * kTile);
    ASSERT_TRUE(walking->MoveTo(goal.m_x, goal.m_z));
    Tick();
    EXPECT_FALSE(waypost->IsVisible());
    m_World->SelectByHID(scout->m_ID);
    // Counted before the tick that shows the marker, as the splash appears with it. A further tick
    // adds none, so it isn't repeated while the marker stays visible.
    const int32 splashes = m_Layer.FrameAndCountStatic();
    Tick();
    EXPECT_TRUE(waypost->IsVisible());
    EXPECT_EQ(CFixedVector2(waypost->m_Position.m_x, waypost->m_Position.m_z), walking->GetFinalTarget());
    // The splash of "data\graphics\ui\cursoreffect\waypoint_splash.cfg", found with its backslashes.
    EXPECT_EQ(m_Layer.FrameAndCountStatic(), splashes + 1);
    Tick();
    EXPECT_EQ(m_Layer.FrameAndCountStatic(), splashes + 1);
    // Another local player sees none.
    m_Engine->m_CurPlayerID = 1;
    // The unit is still selected, so the change of local player alone hides the marker.
    Tick();
    EXPECT_FALSE(waypost->IsVisible());
}
