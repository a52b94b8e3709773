// The ambient units in the grid: their kinds and the men's share, their
// cell following their moves, their priority with its re-sorting, the
// block pool and the satisfaction taken from the home.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

using namespace FeedbackTest;

using FeedbackUnitTest = CFeedbackWorld;

TEST_F(FeedbackUnitTest, KindsAreCountedByUnitTypeAndTheMensShareOnlyOnRegistration)
{
    const CFixedVector2 at = LandCell(0);
    struct SStep {
        int32 guid;
        int32 children, beggars, men, women, distribution;
    };
    // A boy is a child, not a man; 409600 / n x men / 4096.
    const SStep steps[] = {{kCitizen, 0, 0, 1, 0, 100}, {kBoy, 1, 0, 1, 0, 50}, {kWoman, 1, 0, 1, 1, 33},
                           {kBeggar, 1, 1, 1, 1, 25}, {kCitizen, 1, 1, 2, 1, 40}};
    std::vector<CHandle*> units;
    for (const SStep& s : steps) {
        units.push_back(Unit(s.guid, at));
        EXPECT_EQ(Grid().m_ChildCount, s.children) << s.guid;
        EXPECT_EQ(Grid().m_BeggarCount, s.beggars) << s.guid;
        EXPECT_EQ(Grid().m_MaleCount, s.men) << s.guid;
        EXPECT_EQ(Grid().m_FemaleCount, s.women) << s.guid;
        EXPECT_EQ(Grid().m_GenderDistribution, s.distribution) << s.guid;
    }
    EXPECT_TRUE(Record(units[1])->m_IsChild);
    EXPECT_EQ(Manager().s_Citizens, 5);
    // A second registration of the same object changes nothing.
    Grid().AddUnit(units[0]->m_ID, units[0]->m_Position, 7, 5);
    EXPECT_EQ(Grid().m_Units.size(), 5u);
    // Removing the men leaves the share at its last value; the child goes from the children.
    Grid().RemoveUnit(units[0]->m_ID);
    Grid().RemoveUnit(units[4]->m_ID);
    Grid().RemoveUnit(units[1]->m_ID);
    EXPECT_EQ(Grid().m_MaleCount, 0);
    EXPECT_EQ(Grid().m_ChildCount, 0);
    EXPECT_EQ(Grid().m_GenderDistribution, 40);
    EXPECT_EQ(Manager().s_Citizens, 2);
    EXPECT_EQ(Manager().s_CitizenReferences, 2);
    // Unknown HIDs: nothing and -1.
    Grid().RemoveUnit(units[0]->m_ID);
    EXPECT_EQ(Grid().GetUnitPriority(units[0]->m_ID, false), -1);
    EXPECT_EQ(Grid().GetUnitAssignedEvent(units[0]->m_ID), -1);
    EXPECT_EQ(Grid().GetUnitLevel(units[0]->m_ID), -1);
}

TEST_F(FeedbackUnitTest, AUnitWithoutLiveObjectOrOutsideTheGridIsNotRegistered)
{
    Grid().AddUnit(-1, CFixedVector3(), 7, 5);
    Grid().AddUnit(0, CFixedVector3(), 7, 5);
    Grid().AddUnit(999999, CFixedVector3(), 7, 5);
    EXPECT_TRUE(Grid().m_Units.empty());
}

TEST_F(FeedbackUnitTest, MovingInsideACellOnlyMovesThePositionAcrossItChangesTheCellsList)
{
    OpenType(kTalk, 10);
    const auto [column, row] = LandCellOfGrid();
    CHandle* unit = Unit(kCitizen, LandIn(column, row));
    CFeedbackUnit* record = Record(unit);
    const int32 home = record->m_GridIndex;
    const CFixedVector2 inside = LandIn(column, row, 1);
    Grid().MoveUnit(unit->m_ID, CFixedVector3(inside.m_x, 0, inside.m_z));
    EXPECT_EQ(record->m_Position.m_x, inside.m_x);
    EXPECT_EQ(record->m_GridIndex, home);
    // An event waits in another cell; crossing into it offers the unit.
    const CFixedVector2 other = LandAway(column, row, 1);
    CHandle* owner = Emitter(other);
    const int32 id = Grid().AddEvent(kTalk, other, false, 0, owner->m_ID);
    Link(id);
    Grid().EnableEvent(9, owner->m_ID, 0, id);
    ASSERT_TRUE(Grid().HasEvent(id));
    Grid().MoveUnit(unit->m_ID, CFixedVector3(other.m_x, 0, other.m_z));
    EXPECT_EQ(record->m_GridIndex, Grid().GetCellIndex(other));
    EXPECT_TRUE(Grid().GetCells()[home].m_SortedUnits.empty());
    EXPECT_FALSE(Grid().HasEvent(id));
    EXPECT_EQ(LastAIMessage(), (std::vector<int32> {1, 2, 9, unit->m_ID}));
}

TEST_F(FeedbackUnitTest, RaisingAPriorityReSortsWithoutOfferingLoweringItOffers)
{
    OpenType(kTalk, 10);
    const auto [column, row] = LandCellOfGrid();
    CHandle* a = Unit(kCitizen, LandIn(column, row));
    CHandle* b = Unit(kCitizen, LandIn(column, row));
    const CFeedbackGridData& cell = Grid().GetCells()[Record(a)->m_GridIndex];
    // The newest of equal priority stands first.
    ASSERT_EQ(cell.m_SortedUnits.size(), 2u);
    EXPECT_EQ(cell.m_SortedUnits[0], Record(b));
    Grid().SetUnitPriority(b->m_ID, 30);
    EXPECT_EQ(cell.m_SortedUnits[0], Record(a));
    EXPECT_EQ(Grid().GetUnitPriority(b->m_ID, false), 30);
    EXPECT_EQ(Grid().GetUnitPriority(b->m_ID, true), -1);
    // An event at 25 waits while both units are busy at 30 or more.
    Grid().SetUnitPriority(a->m_ID, 30);
    CHandle* owner = Emitter(LandIn(column, row, 1));
    const int32 id = Grid().AddEvent(kTalk, LandIn(column, row), false, 15, owner->m_ID);
    Link(id);
    EXPECT_FALSE(Grid().EnableEvent(3, owner->m_ID, 0, id));
    Grid().SetUnitPriority(b->m_ID, 40);
    EXPECT_TRUE(Grid().HasEvent(id));
    Grid().SetUnitPriority(b->m_ID, 5);
    EXPECT_FALSE(Grid().HasEvent(id));
    EXPECT_EQ(Record(b)->m_Priority, 25);
    EXPECT_EQ(Record(b)->m_LastPriority, 5);
}

TEST_F(FeedbackUnitTest, The129thUnitTakesASecondBlockAndFreedUnitsComeBackLastInFirstOut)
{
    CFeedbackGridManager manager;
    std::vector<CFeedbackUnit*> units;
    for (int32 i = 0; i < 128; ++i)
        units.push_back(manager.AllocateUnit());
    EXPECT_EQ(manager.m_UnitPool.GetBlockCount(), 1u);
    // The block's last unit came out first.
    EXPECT_EQ(units[1] + 1, units[0]);
    units.push_back(manager.AllocateUnit());
    EXPECT_EQ(manager.m_UnitPool.GetBlockCount(), 2u);
    units[5]->m_Priority = 9;
    manager.FreeUnit(units[5]);
    CFeedbackUnit* again = manager.AllocateUnit();
    EXPECT_EQ(again, units[5]);
    // A freed unit is reset.
    EXPECT_EQ(again->m_Priority, 0);
    EXPECT_EQ(again->m_LastPriority, -1);
    EXPECT_EQ(again->m_AssignedEvent, -1);
}

TEST_F(FeedbackUnitTest, TheSatisfactionFollowsTheHomeResidenceOrIsFiveWithoutOne)
{
    CHandle* house = Houses().front();
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    CHandle* homed = Unit(kCitizen, LandCell(0), kPeasantLevel, 0);
    CHandle* homeless = Unit(kCitizen, LandCell(0), kPeasantLevel, 0);
    FeedbackUnit(homed)->SetHomeHID(house->m_ID);
    EXPECT_TRUE(Grid().UpdateFeedbackUnitMoral(homed->m_ID));
    EXPECT_EQ(Record(homed)->m_Moral, residence->GetTaxMorale());
    EXPECT_TRUE(Grid().UpdateFeedbackUnitMoral(homeless->m_ID));
    EXPECT_EQ(Record(homeless)->m_Moral, 5);
    // An object that is no unit of the grid answers false.
    EXPECT_FALSE(Grid().UpdateFeedbackUnitMoral(house->m_ID));
    EXPECT_FALSE(Grid().UpdateFeedbackUnitMoral(-1));
    // The house's change of morale refreshes its registered units.
    Record(homed)->m_Moral = 0;
    residence->NotifyFeedbackUnits();
    EXPECT_EQ(Record(homed)->m_Moral, residence->GetTaxMorale());
}
