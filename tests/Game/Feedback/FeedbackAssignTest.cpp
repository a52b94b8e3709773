// Which unit an event takes: the priorities that allow a meeting, the order
// in which events and units are offered, the tests in their order and the
// random draws they consume.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

using namespace FeedbackTest;

namespace
{

class FeedbackAssignTest : public CFeedbackWorld
{
protected:
    void SetUp() override
    {
        CFeedbackWorld::SetUp();
        const auto cell = LandCellOfGrid();
        m_Column = cell.first;
        m_Row = cell.second;
        m_Owner = Emitter(LandIn(m_Column, m_Row, 1));
    }
    CFixedVector2 Here(int32 n = 0) { return LandIn(m_Column, m_Row, n); }
    int32 Event(int32 type, bool isStatic = false, int32 modificator = 0, CHandle* owner = nullptr)
    {
        owner = owner ? owner : m_Owner;
        const int32 id = Grid().AddEvent(type, Here(), isStatic, modificator, owner->m_ID);
        Link(id);
        return id;
    }
    bool Enable(int32 id, CHandle* owner = nullptr)
    {
        return Grid().EnableEvent(77, (owner ? owner : m_Owner)->m_ID, 0, id);
    }
    // The index at which the next draw modulo 100 is at most (or above) the bound.
    int32 IndexWithDraw(int32 bound, bool atMost)
    {
        const int32 start = RandomIndex();
        for (int32 i = 0; i < 2000; ++i) {
            const int32 index = RandomIndex();
            const int32 draw = static_cast<int32>(m_Engine->NextRandom() % 100u);
            if ((draw <= bound) == atMost) {
                m_Engine->SetRandomIndex(index);
                return index;
            }
        }
        ADD_FAILURE() << "no fitting draw after " << start;
        return start;
    }

    int32 m_Column = 0;
    int32 m_Row = 0;
    CHandle* m_Owner = nullptr;
};

} // namespace

TEST_F(FeedbackAssignTest, AUnitAtTheEventsPriorityIsNeitherTakenNorOffered)
{
    OpenType(kTalk, 10);
    CHandle* unit = Unit(kCitizen, Here());
    Grid().SetUnitPriority(unit->m_ID, 10);
    const int32 id = Event(kTalk);
    EXPECT_FALSE(Enable(id));
    // Arriving from a cell outside the event's it is not offered either.
    const CFixedVector2 away = LandAway(m_Column, m_Row, 1);
    Grid().MoveUnit(unit->m_ID, CFixedVector3(away.m_x, 0, away.m_z));
    Grid().MoveUnit(unit->m_ID, CFixedVector3(Here().m_x, 0, Here().m_z));
    EXPECT_TRUE(Grid().HasEvent(id));
    EXPECT_EQ(Record(unit)->m_AssignedEvent, -1);
    Grid().SetUnitPriority(unit->m_ID, 9);
    EXPECT_FALSE(Grid().HasEvent(id));
}

TEST_F(FeedbackAssignTest, OfTwoWaitingEventsOfEqualPriorityTheFirstInsertedIsOfferedFirst)
{
    OpenType(kTalk, 10);
    const int32 first = Event(kTalk);
    const int32 second = Event(kTalk);
    EXPECT_FALSE(Enable(first));
    EXPECT_FALSE(Enable(second));
    const CFeedbackGridData* cell = Grid().GetCell(Grid().GetCellIndex(Here()));
    ASSERT_EQ(cell->m_SortedEvents.size(), 2u);
    EXPECT_EQ(cell->m_SortedEvents.back()->m_EventID, first);
    CHandle* unit = Unit(kCitizen, Here());
    EXPECT_FALSE(Grid().HasEvent(first));
    EXPECT_TRUE(Grid().HasEvent(second));
    EXPECT_EQ(Record(unit)->m_Priority, 10);
}

TEST_F(FeedbackAssignTest, AnObjectNeverServesItsOwnEventAndTheNextUnitIsTried)
{
    OpenType(kTalk, 10);
    CHandle* self = Unit(kCitizen, Here());
    CHandle* other = Unit(kCitizen, Here());
    // self stands first (newest first): it is skipped as the owner.
    const int32 id = Event(kTalk, false, 0, self);
    Grid().SetUnitPriority(other->m_ID, 1);
    EXPECT_TRUE(Enable(id, self));
    EXPECT_EQ(Record(self)->m_AssignedEvent, -1);
    EXPECT_EQ(Record(other)->m_AssignedEvent, kTalk);
    EXPECT_EQ(LastAIMessage(), (std::vector<int32> {1, 2, 77, other->m_ID}));
    // The emitter, a unit of the grid below the event, is held at the assigned priority.
    EXPECT_EQ(Record(self)->m_Priority, 10);
}

TEST_F(FeedbackAssignTest, AUnitThatHadItsVisitsOfTheDayIsSkippedForTheNext)
{
    OpenType(kGreet, 10).m_FeedbackPerDay = 1;
    CHandle* tired = Unit(kCitizen, Here());
    CHandle* fresh = Unit(kCitizen, Here());
    Grid().SetUnitPriority(fresh->m_ID, 1);
    FeedbackUnit(tired)->SetVisits(kGreet, 1);
    EXPECT_TRUE(Enable(Event(kGreet)));
    EXPECT_EQ(Record(tired)->m_AssignedEvent, -1);
    EXPECT_EQ(Record(fresh)->m_AssignedEvent, kGreet);
}

TEST_F(FeedbackAssignTest, AChanceOf40PassesOnlyForDrawsUpTo40AndDrawsOnceEitherWay)
{
    OpenType(kTalk, 10, 0, 40);
    CHandle* unit = Unit(kCitizen, Here());
    for (const bool low : {false, true, false, true}) {
        Grid().SetUnitPriority(unit->m_ID, 0);
        const int32 id = Event(kTalk);
        const int32 index = IndexWithDraw(40, low);
        m_Engine->NextRandom();
        const int32 oneDrawLater = RandomIndex();
        m_Engine->SetRandomIndex(index);
        EXPECT_EQ(Enable(id), low);
        EXPECT_EQ(Grid().HasEvent(id), !low);
        EXPECT_EQ(RandomIndex(), oneDrawLater) << low;
        if (Grid().HasEvent(id))
            Grid().RemoveEvent(id, true);
    }
}

TEST_F(FeedbackAssignTest, StreetFailsAroundAPublicBuildingAndMarketplaceNeverPasses)
{
    OpenType(kTalk, 10).m_Targetplace = PLACE_STREET;
    OpenType(kMarketplace, 10).m_Targetplace = PLACE_MARKETPLACE;
    OpenType(kChurch, 10).m_Targetplace = PLACE_PUBLIC;
    CHandle* unit = Unit(kCitizen, Here());
    Grid().AdjustPlaceCount(Here(), +1);
    const int32 street = Event(kTalk);
    const int32 market = Event(kMarketplace);
    EXPECT_FALSE(Enable(street));
    EXPECT_FALSE(Enable(market));
    EXPECT_TRUE(Enable(Event(kChurch)));
    Grid().SetUnitPriority(unit->m_ID, 0);
    EXPECT_TRUE(Grid().HasEvent(market));
    Grid().AdjustPlaceCount(Here(), -1);
    // Without the public building the street takes it; the market still does not.
    Grid().SetUnitPriority(unit->m_ID, 1);
    Grid().SetUnitPriority(unit->m_ID, 0);
    EXPECT_FALSE(Grid().HasEvent(street));
    EXPECT_TRUE(Grid().HasEvent(market));
}

TEST_F(FeedbackAssignTest, DrawsAreTakenOnlyAfterEveryCheaperTestPassed)
{
    // Both chances at 99: a unit that reaches them draws twice and always passes.
    FeedbackEventDataEntry& data = OpenType(kTalk, 10, 0, 99, 99);
    data.m_FeedbackPerDay = 1;
    data.m_ResidentFilter[3].m_ResidentSatisfaction = 0;
    // In list order (newest first): a citizen (fails the unit type), a
    // citizen of level 3 (fails the resident filter), one that had its visit
    // of the day, and the boy the event wants.
    CHandle* boy = Unit(kBoy, Here());
    CHandle* visited = Unit(kCitizen, Here());
    FeedbackUnit(visited)->SetVisits(kTalk, 1);
    CHandle* noMood = Unit(kCitizen, Here(), 3, 5);
    CHandle* wrongType = Unit(kCitizen, Here());
    const int32 id = Event(kTalk);
    Grid().SetEventRequiredUnitType(id, FEEDBACKUNITTYPE_BOY);
    const int32 before = RandomIndex();
    m_Engine->NextRandom();
    m_Engine->NextRandom();
    const int32 twoDrawsLater = RandomIndex();
    m_Engine->SetRandomIndex(before);
    EXPECT_TRUE(Enable(id));
    EXPECT_EQ(RandomIndex(), twoDrawsLater);
    EXPECT_EQ(Record(boy)->m_AssignedEvent, kTalk);
    for (CHandle* skipped : {visited, noMood, wrongType})
        EXPECT_EQ(Record(skipped)->m_AssignedEvent, -1);
}
