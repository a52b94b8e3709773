// The feedback grid in savegames: the stored form pinned by a golden text,
// the cells rebuilt after reading without offering anything and with their
// units in the saved order, the event ids going on from the saved counter
// and the statistics recounted.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

#include <fstream>

using namespace FeedbackTest;

namespace
{

std::string Golden(const char* name)
{
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The cells' lists as event ids and unit HIDs, in list order.
std::vector<std::pair<std::vector<int32>, std::vector<int32>>> CellLists(const CFeedbackGrid& grid)
{
    std::vector<std::pair<std::vector<int32>, std::vector<int32>>> lists;
    for (const CFeedbackGridData& cell : grid.GetCells()) {
        lists.emplace_back();
        for (const CFeedbackEvent* event : cell.m_SortedEvents)
            lists.back().first.push_back(event->m_EventID);
        for (const CFeedbackUnit* unit : cell.m_SortedUnits)
            lists.back().second.push_back(unit->GetHID());
    }
    return lists;
}

class FeedbackPersistenceTest : public CFeedbackWorld
{
protected:
    // Two events (a static one, added and disabled; one enabled with a redo
    // time) and three units, all from the bundled balancing.
    void BuildSmallGrid()
    {
        const auto [column, row] = LandCellOfGrid();
        m_Units = {Unit(kCitizen, LandIn(column, row)), Unit(kWoman, LandIn(column, row, 1)),
                   Unit(kBoy, LandIn(column, row, 2))};
        Grid().SetUnitPriority(m_Units[0]->m_ID, 50);
        Grid().SetUnitPriority(m_Units[1]->m_ID, 60);
        Grid().SetUnitPriority(m_Units[2]->m_ID, 70);
        Record(m_Units[1])->m_LastPriority = 0;
        Record(m_Units[2])->m_LastPriority = 12;
        Record(m_Units[2])->m_AssignedEvent = kGreet;
        m_Owner = Emitter(LandIn(column, row, 3));
        m_Static = Grid().AddEvent(kChurch, LandIn(column, row), true, 2, m_Owner->m_ID);
        Grid().EnableEvent(11, m_Owner->m_ID, 0, m_Static);
        Grid().TimeOutEvent(m_Static);
        m_Redo = Grid().AddEvent(kTalk, LandIn(column, row, 1), false, 0, m_Owner->m_ID);
        Grid().SetEventRequiredUnitType(m_Redo, FEEDBACKUNITTYPE_WOMAN);
        Grid().EnableEvent(12, m_Owner->m_ID, 3000, m_Redo);
        Grid().m_AnimalCount = 4;
        Grid().AddDemonstrationGroupCount(2, 1);
    }

    std::vector<CHandle*> m_Units;
    CHandle* m_Owner = nullptr;
    int32 m_Static = 0;
    int32 m_Redo = 0;
};

} // namespace

TEST_F(FeedbackPersistenceTest, TheGoldenFormIsWrittenByteForByteAndReadsBackToTheSameCells)
{
    BuildSmallGrid();
    const std::string stored = SaveGrid(Grid());
    EXPECT_EQ(stored, Golden("FeedbackGridGolden.xml"));
    if (std::getenv("QUOR_WRITE_FEEDBACK_GOLDEN"))
        std::ofstream(std::getenv("QUOR_WRITE_FEEDBACK_GOLDEN"), std::ios::binary) << stored;
    // The unit with last priority 0 is written without it.
    EXPECT_EQ(stored.find("<m_LastPriority>0</m_LastPriority>"), std::string::npos);

    const auto before = CellLists(Grid());
    // Read back over the island's own grid (reading starts from an empty grid).
    CFeedbackGrid& copy = Grid();
    ASSERT_TRUE(LoadGrid(Golden("FeedbackGridGolden.xml"), copy, Island()));
    EXPECT_EQ(CellLists(copy), before);
    EXPECT_EQ(SaveGrid(copy), stored);
    ASSERT_NE(copy.FindUnit(m_Units[1]->m_ID), nullptr);
    ASSERT_NE(copy.FindUnit(m_Units[2]->m_ID), nullptr);
    EXPECT_EQ(copy.FindUnit(m_Units[1]->m_ID)->m_LastPriority, 0);
    EXPECT_EQ(copy.FindUnit(m_Units[2]->m_ID)->m_LastPriority, 12);
    ASSERT_EQ(copy.m_RedoGameEvents.count(m_Redo), 1u);
    EXPECT_EQ(copy.m_RedoGameEvents.at(m_Redo)->m_RequiredUnitType, FEEDBACKUNITTYPE_WOMAN);
    EXPECT_TRUE(copy.m_MovingEvents.empty());
}

TEST_F(FeedbackPersistenceTest, ASavegameKeepsTheIdsIncreasingAndRecountsTheStatistics)
{
    BuildSmallGrid();
    Data(kTalk).m_IsMoving = true;
    const auto cells = CellLists(Grid());
    const int32 lastId = Manager().s_CurrentEventID;
    SaveAndLoad();
    ASSERT_NE(Island(), nullptr);
    EXPECT_EQ(CellLists(Grid()), cells);
    EXPECT_EQ(Grid().m_Units.size(), 3u);
    // The enabled redo event is back in its cells but does not move.
    EXPECT_EQ(Grid().m_RedoGameEvents.count(m_Redo), 1u);
    EXPECT_TRUE(Grid().m_MovingEvents.empty());
    EXPECT_EQ(Manager().s_Citizens, 3);
    EXPECT_EQ(Manager().s_RunningEvents, 2);
    EXPECT_EQ(Manager().s_CitizenReferences, 3);
    int32 references = 0;
    for (const CFeedbackGridData& cell : Grid().GetCells())
        references += static_cast<int32>(cell.m_SortedEvents.size());
    EXPECT_EQ(Manager().s_EventReferences, references);
    EXPECT_GE(Manager().s_CurrentEventID, lastId);
    EXPECT_GT(Grid().AddEvent(kTalk, LandCell(0), false, 0, -1), lastId);
}

// Units of equal priority stand in the order they came into their cell, and
// the hand-overs follow it: a loaded game has them in the same order, not in
// the order of their HIDs. A record without places reads as the HIDs give.
TEST_F(FeedbackPersistenceTest, UnitsOfEqualPriorityComeBackInTheOrderTheyCameIntoTheirCell)
{
    const auto [column, row] = LandCellOfGrid();
    const CFixedVector2 home = LandIn(column, row);
    const CFixedVector2 away = LandAway(column, row);
    std::vector<int32> hids;
    for (CHandle* unit : {Unit(kCitizen, home), Unit(kWoman, LandIn(column, row, 1)), Unit(kBoy, LandIn(column, row, 2))})
        hids.push_back(unit->m_ID);
    // The first unit walks out of the cell and back in: it is the newest there.
    Grid().MoveUnit(hids[0], CFixedVector3(away.m_x, 0, away.m_z));
    Grid().MoveUnit(hids[0], CFixedVector3(home.m_x, 0, home.m_z));
    // The units' HIDs in the list of the first unit's cell.
    const auto cellOrder = [&]() {
        std::vector<int32> order;
        const CFeedbackUnit* unit = Grid().FindUnit(hids[0]);
        const CFeedbackGridData* cell = unit ? Grid().GetCell(unit->m_GridIndex) : nullptr;
        if (cell)
            for (const CFeedbackUnit* entry : cell->m_SortedUnits)
                order.push_back(entry->GetHID());
        return order;
    };
    ASSERT_EQ(cellOrder(), (std::vector<int32>{hids[0], hids[2], hids[1]}));
    const std::string stored = SaveGrid(Grid());
    const auto before = CellLists(Grid());

    SaveAndLoad();
    ASSERT_NE(Island(), nullptr);
    EXPECT_EQ(CellLists(Grid()), before);
    EXPECT_EQ(SaveGrid(Grid()), stored);

    std::string withoutPlaces = stored;
    for (size_t at = withoutPlaces.find("<m_CellPlace>"); at != std::string::npos;
         at = withoutPlaces.find("<m_CellPlace>"))
        withoutPlaces.erase(at, withoutPlaces.find('\n', at) + 1 - at);
    ASSERT_TRUE(LoadGrid(withoutPlaces, Grid(), Island()));
    EXPECT_EQ(cellOrder(), (std::vector<int32>{hids[2], hids[1], hids[0]}));
}

TEST_F(FeedbackPersistenceTest, AUnitWithoutObjectIsWrittenWithHidZeroAndNeverTaken)
{
    OpenType(kTalk, 10);
    CFeedbackUnit unit;
    unit.Reset();
    unit.m_GridIndex = 0;
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("v");
        unit.Serialize(archive);
        archive.EndElement("v");
    }
    EXPECT_NE(file.Text().find("<HID>0</HID>"), std::string::npos);
    // The old name of the member is read as well.
    const std::string old = "<v><m_HID>123456</m_HID><m_GridIndex>2</m_GridIndex></v>";
    CTestMemoryFile in(old);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&in, true, true, false));
    ASSERT_TRUE(archive.BeginElement("v"));
    CFeedbackUnit read;
    EXPECT_TRUE(read.Serialize(archive));
    EXPECT_EQ(read.m_Object, nullptr);
    EXPECT_EQ(read.m_GridIndex, 2);
    EXPECT_EQ(read.m_LastPriority, 0);
}

TEST_F(FeedbackPersistenceTest, TheCheckStateDumpWritesTheReducedGridAndTheEventCount)
{
    BuildSmallGrid();
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("CheckState");
        m_World->WriteCheckState(archive);
        archive.EndElement("CheckState");
    }
    const std::string text = file.Text();
    char count[64];
    std::snprintf(count, sizeof(count), "<FeedBackEventCount>%d</FeedBackEventCount>", Manager().s_CurrentEventID);
    EXPECT_NE(text.find(count), std::string::npos);
    EXPECT_NE(text.find("<FeedBackGrid>"), std::string::npos);
    // The reduced form: no statistics counters, no kind counts.
    EXPECT_EQ(text.find("s_RunningEvents"), std::string::npos);
    EXPECT_EQ(text.find("m_MaleCount"), std::string::npos);
    EXPECT_NE(text.find("m_RedoGameEvents"), std::string::npos);
}

TEST_F(FeedbackPersistenceTest, TheBinaryFormReadsBackToTheSameGrid)
{
    BuildSmallGrid();
    const std::string text = SaveGrid(Grid());
    const auto cells = CellLists(Grid());
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, true));
        archive.BeginElement("m_FeedBackGrid");
        Grid().Serialize(archive);
        archive.EndElement("m_FeedBackGrid");
    }
    CTestMemoryFile in(file.Text());
    CInOut archive;
    ASSERT_TRUE(archive.Open(&in, true, true, true));
    ASSERT_TRUE(archive.BeginElement("m_FeedBackGrid"));
    EXPECT_TRUE(Grid().Serialize(archive));
    archive.EndElement("m_FeedBackGrid");
    Grid().RebuildCells(Island());
    EXPECT_EQ(CellLists(Grid()), cells);
    EXPECT_EQ(SaveGrid(Grid()), text);
}
