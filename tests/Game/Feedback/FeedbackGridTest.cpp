// The feedback grid's geometry and the life of its events: cells of 4 x 4
// tiles clamped to the grid, the rectangle an event covers, its ids, the
// enable that hands a waiting unit over at once, the time-outs and the
// events that move with their owners.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

#include <array>
#include <vector>

using namespace FeedbackTest;

namespace
{

constexpr int64 kTileRaw = 4096;

// A grid outside a world: an island at tile (100, 200), 10 x 7 tiles.
struct SLooseGrid {
    CFeedbackGrid grid {nullptr, 100, 200, 10, 7};
};

CFixedVector2 Tile(double x, double z) { return CFixedVector2(static_cast<int64>(x * kTileRaw), static_cast<int64>(z * kTileRaw)); }

} // namespace

TEST(FeedbackGridTest, CellsAreFourTilesClampedToTheGridAndCountsRoundUp)
{
    SLooseGrid loose;
    CFeedbackGrid& grid = loose.grid;
    EXPECT_EQ(grid.m_GridCountX, 3);
    EXPECT_EQ(grid.m_GridCountY, 2);
    EXPECT_EQ(grid.GetCells().size(), 6u);
    struct SCase {
        double x, z;
        int32 column, row;
    };
    const SCase cases[] = {
        {100, 200, 0, 0},  {103.9, 203.9, 0, 0}, {104, 204, 1, 1}, {108, 206, 2, 1},
        // Outside: the nearest border cell.
        {99, 199, 0, 0},   {111, 210, 2, 1},     {50, 300, 0, 1},  {500, 100, 2, 0},
        // Just left of the island truncates toward zero: still column 0.
        {97, 200, 0, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(grid.GetCellX(Tile(c.x, c.z)), c.column) << c.x;
        EXPECT_EQ(grid.GetCellY(Tile(c.x, c.z)), c.row) << c.z;
        EXPECT_EQ(grid.GetCellIndex(Tile(c.x, c.z)), c.column + c.row * 3) << c.x << " " << c.z;
    }
}

TEST(FeedbackGridTest, AnEventCoversItsRadiusRoundedUpToCellsCutAtTheBorders)
{
    struct SCase {
        int32 radius, cellX, cellY;
        std::array<int32, 2> start, end;
    };
    const SCase cases[] = {
        {8, 5, 5, {3, 3}, {7, 7}},    {10, 5, 5, {2, 2}, {8, 8}}, {4, 5, 5, {4, 4}, {6, 6}},
        {0, 5, 5, {5, 5}, {5, 5}},    {1, 5, 5, {4, 4}, {6, 6}},
        // At a corner the rectangle is cut to the grid.
        {8, 0, 0, {0, 0}, {2, 2}},    {10, 9, 9, {6, 6}, {9, 9}},
    };
    for (const SCase& c : cases) {
        CFeedbackEvent event;
        FeedbackEventDataEntry data {};
        data.m_Radius = c.radius;
        event.m_EventData = &data;
        event.ComputeCellRect(c.cellX, c.cellY, 10, 10);
        EXPECT_EQ(event.m_GridStartPoint, c.start) << c.radius << " at " << c.cellX;
        EXPECT_EQ(event.m_GridEndPoint, c.end) << c.radius << " at " << c.cellX;
    }
}

TEST(FeedbackGridTest, TypeNamesReadCaseInsensitivelyAndUnknownNamesAreChurch)
{
    const std::pair<const char*, int32> cases[] = {{"Church", 0}, {"talk", 1}, {"LOOKATKING", 35}, {"Fire", 16},
                                                   {"Nothing", 0}, {"", 0}, {"Talk ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FeedbackEventTypeFromName(c.first), c.second) << c.first;
    EXPECT_STREQ(FeedbackEventTypeName(31), "TavernInnkeeper");
}

TEST(FeedbackGridTest, EventIdsComeFromOneCounterForAllGridsOfTheWorld)
{
    CFeedbackGridManager manager;
    SLooseGrid a;
    SLooseGrid b;
    const int32 first = a.grid.AddEvent(1, Tile(101, 201), false, 0, -1);
    const int32 second = a.grid.AddEvent(2, Tile(101, 201), true, 3, -1);
    EXPECT_EQ(second, first + 1);
    // A new event is created disabled, in no cell, player 15, with the modificator.
    const CFeedbackEvent* event = a.grid.FindEvent(second);
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(event->m_Enabled);
    EXPECT_FALSE(event->m_AddedToGrid);
    EXPECT_EQ(event->m_PlayerID, 15);
    EXPECT_EQ(event->m_ModuleID, -1);
    EXPECT_EQ(event->m_PriorityModificator, 3);
    EXPECT_TRUE(a.grid.HasEvent(second));
    for (const CFeedbackGridData& cell : a.grid.GetCells())
        EXPECT_TRUE(cell.m_SortedEvents.empty());
    EXPECT_EQ(a.grid.GetManager()->s_RunningEvents, 2);
    // Grids outside a world count for themselves.
    EXPECT_EQ(b.grid.AddEvent(1, Tile(101, 201), false, 0, -1), 1);
}

TEST(FeedbackGridTest, TimeOutsDisableAStaticEventAndDeleteAnyOther)
{
    SLooseGrid loose;
    CFeedbackGrid& grid = loose.grid;
    const int32 staticEvent = grid.AddEvent(1, Tile(101, 201), true, 0, -1);
    const int32 plainEvent = grid.AddEvent(1, Tile(101, 201), false, 0, -1);
    EXPECT_FALSE(grid.EnableEvent(7, -1, 0, staticEvent));
    EXPECT_FALSE(grid.EnableEvent(8, -1, 0, plainEvent));
    EXPECT_EQ(grid.GetCells()[0].m_SortedEvents.size(), 2u);
    grid.TimeOutEvent(staticEvent);
    ASSERT_TRUE(grid.HasEvent(staticEvent));
    EXPECT_FALSE(grid.FindEvent(staticEvent)->m_Enabled);
    EXPECT_EQ(grid.GetCells()[0].m_SortedEvents.size(), 2u);
    grid.TimeOutEvent(plainEvent);
    EXPECT_FALSE(grid.HasEvent(plainEvent));
    EXPECT_EQ(grid.GetCells()[0].m_SortedEvents.size(), 1u);
    // Unknown ids change nothing; the remove answers the module, -1 when unknown.
    grid.TimeOutEvent(999);
    EXPECT_FALSE(grid.EnableEvent(1, -1, 0, 999));
    EXPECT_EQ(grid.RemoveEvent(999, true), -1);
    EXPECT_EQ(grid.RemoveEvent(staticEvent, true), 7);
    EXPECT_EQ(grid.GetManager()->s_RunningEvents, 0);
    EXPECT_EQ(grid.GetManager()->s_EventReferences, 0);
}

TEST(FeedbackGridTest, ARedoTimeMovesTheEventToTheRedoMap)
{
    SLooseGrid loose;
    CFeedbackGrid& grid = loose.grid;
    const int32 id = grid.AddEvent(1, Tile(101, 201), false, 0, -1);
    EXPECT_FALSE(grid.EnableEvent(3, -1, 500, id));
    EXPECT_FALSE(grid.HasEvent(id));
    ASSERT_EQ(grid.m_RedoGameEvents.count(id), 1u);
    EXPECT_EQ(grid.m_RedoGameEvents[id]->m_RemainingTime, 500);
    // Only the waiting map's events are timed out.
    grid.TimeOutEvent(id);
    EXPECT_EQ(grid.m_RedoGameEvents.count(id), 1u);
}

// --- In a running game ---------------------------------------------------------

using FeedbackGridWorldTest = CFeedbackWorld;

TEST_F(FeedbackGridWorldTest, EnablingOverAWaitingUnitHandsItOverAtOnce)
{
    OpenType(kTalk, 10);
    const auto [column, row] = LandCellOfGrid();
    CHandle* owner = Emitter(LandIn(column, row, 1));
    CHandle* unit = Unit(kCitizen, LandIn(column, row));
    ASSERT_NE(Record(unit), nullptr);
    struct SCase {
        bool isStatic;
    };
    for (const SCase c : {SCase {false}, SCase {true}}) {
        Grid().SetUnitPriority(unit->m_ID, 0);
        const int32 id = Grid().AddEvent(kTalk, CFixedVector2(owner->m_Position.m_x, owner->m_Position.m_z), c.isStatic, 0,
                                         owner->m_ID);
        Link(id);
        EXPECT_TRUE(Grid().EnableEvent(42, owner->m_ID, 0, id)) << c.isStatic;
        // The module learnt which unit came; the unit carries the event.
        EXPECT_EQ(LastAIMessage(), (std::vector<int32> {1, 2, 42, unit->m_ID})) << c.isStatic;
        EXPECT_EQ(Record(unit)->m_AssignedEvent, kTalk);
        EXPECT_EQ(Record(unit)->m_Priority, 10);
        EXPECT_EQ(Record(unit)->m_LastPriority, 0);
        EXPECT_EQ(FeedbackUnit(unit)->GetUnitFlag(), CPropertyFeedbackUnit::FLAG_UNASSIGNED);
        // A static event stays registered and disabled; any other is gone.
        EXPECT_EQ(Grid().HasEvent(id), c.isStatic);
        if (c.isStatic) {
            EXPECT_FALSE(Grid().FindEvent(id)->m_Enabled);
            EXPECT_TRUE(Grid().FindEvent(id)->m_AddedToGrid);
            // Enabled again it waits: the unit is busy at the event's own priority.
            EXPECT_FALSE(Grid().EnableEvent(42, owner->m_ID, 0, id));
            EXPECT_TRUE(Grid().FindEvent(id)->m_Enabled);
            // A unit whose priority drops is offered to it and taken.
            Link(id);
            Grid().SetUnitPriority(unit->m_ID, 0);
            EXPECT_FALSE(Grid().FindEvent(id)->m_Enabled);
            EXPECT_EQ(Record(unit)->m_Priority, 10);
            Grid().RemoveEvent(id, true);
        }
    }
}

TEST_F(FeedbackGridWorldTest, AMovingEventEndsOnAnotherIslandAndAStaticOneIsEnabledAgainInANewCell)
{
    OpenType(kTalk, 10).m_IsMoving = true;
    const auto [column, row] = LandCellOfGrid();
    CHandle* owner = Emitter(LandIn(column, row));
    const int32 moving = Grid().AddEvent(kTalk, CFixedVector2(owner->m_Position.m_x, owner->m_Position.m_z), false, 0,
                                         owner->m_ID);
    Link(moving);
    EXPECT_FALSE(Grid().EnableEvent(5, owner->m_ID, 0, moving));
    ASSERT_EQ(Grid().m_MovingEvents.count(moving), 1u);
    // The owner crosses to open water (no island): the module hears HID 0.
    owner->SetPosition(CFixedVector3(Sea(0).m_x, 0, Sea(0).m_z));
    Grid().UpdateMovingEvents();
    EXPECT_FALSE(Grid().HasEvent(moving));
    EXPECT_EQ(Grid().m_MovingEvents.count(moving), 0u);
    EXPECT_EQ(LastAIMessage(), (std::vector<int32> {1, 2, 5, 0}));

    // A static moving event a hand-over disabled is enabled when its owner enters another cell.
    CHandle* walker = Emitter(LandIn(column, row));
    const int32 id = Grid().AddEvent(kTalk, CFixedVector2(walker->m_Position.m_x, walker->m_Position.m_z), true, 0,
                                     walker->m_ID);
    EXPECT_FALSE(Grid().EnableEvent(6, walker->m_ID, 0, id));
    Grid().TimeOutEvent(id);
    ASSERT_FALSE(Grid().FindEvent(id)->m_Enabled);
    const CFixedVector2 elsewhere = LandAway(column, row);
    walker->SetPosition(CFixedVector3(elsewhere.m_x, 0, elsewhere.m_z));
    ASSERT_EQ(m_World->GetIslandIDAtPosition(walker->m_Position), 1);
    ASSERT_EQ(Grid().m_MovingEvents.count(id), 1u);
    Grid().UpdateMovingEvents();
    ASSERT_TRUE(Grid().HasEvent(id));
    EXPECT_TRUE(Grid().FindEvent(id)->m_Enabled);
    const CFeedbackGridData* cell = Grid().GetCell(Grid().GetCellIndex(elsewhere));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::count(cell->m_SortedEvents.begin(), cell->m_SortedEvents.end(), Grid().FindEvent(id)), 1);
}

TEST_F(FeedbackGridWorldTest, APublicBuildingRaisesThePublicCountOfTheCellsAroundIt)
{
    const auto [column, row] = LandCellOfGrid();
    const CFixedVector2 at = LandIn(column, row);
    // The map's own public building, its chapel, counts already: nine cells.
    std::vector<std::array<int32, 4>> before;
    int32 publicCells = 0;
    for (const CFeedbackGridData& cell : Grid().GetCells()) {
        before.push_back(cell.m_PlaceCount);
        publicCells += cell.m_PlaceCount[PLACE_PUBLIC] > 0 ? 1 : 0;
    }
    EXPECT_EQ(publicCells, 9);
    Grid().AdjustPlaceCount(at, +1);
    for (int32 y = row - 2; y <= row + 2; ++y)
        for (int32 x = column - 2; x <= column + 2; ++x) {
            if (x < 0 || y < 0 || x >= Grid().m_GridCountX || y >= Grid().m_GridCountY)
                continue;
            const bool near = std::abs(x - column) <= 1 && std::abs(y - row) <= 1;
            const size_t index = static_cast<size_t>(x + y * Grid().m_GridCountX);
            const auto& counts = Grid().GetCells()[index].m_PlaceCount;
            EXPECT_EQ(counts[PLACE_PUBLIC] - before[index][PLACE_PUBLIC], near ? 1 : 0) << x << "," << y;
            EXPECT_EQ(counts[PLACE_ALL] + counts[PLACE_MARKETPLACE] + counts[PLACE_STREET], 0);
        }
    Grid().AdjustPlaceCount(at, -1);
    for (size_t i = 0; i < Grid().GetCells().size(); ++i)
        EXPECT_EQ(Grid().GetCells()[i].m_PlaceCount, before[i]);
}

TEST_F(FeedbackGridWorldTest, TheIslandTickMovesTheEventsWithTheirOwners)
{
    OpenType(kGreet, 3).m_IsMoving = true;
    const auto [column, row] = LandCellOfGrid();
    CHandle* owner = Emitter(LandIn(column, row));
    const int32 id = Grid().AddEvent(kGreet, CFixedVector2(owner->m_Position.m_x, owner->m_Position.m_z), false, 0,
                                     owner->m_ID);
    Grid().EnableEvent(1, owner->m_ID, 0, id);
    const CFixedVector2 sea = Sea(0);
    owner->SetPosition(CFixedVector3(sea.m_x, 0, sea.m_z));
    Tick();
    EXPECT_FALSE(Grid().HasEvent(id));
}
