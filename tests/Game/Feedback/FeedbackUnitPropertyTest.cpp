// The feedback-unit property on a walker of the bundled map: its reset
// record, its home and grid registration, its script functions by id, its
// stored form and the flight from blocking ground.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

#include "al/ALOverlays.h"

using namespace FeedbackTest;

namespace
{

// The ids by which Call picks the property's script functions. In the tests below the setters and
// the functions that only change state answer -1, except for joining and leaving the grid, which
// answer 1.
constexpr int32 kIsHomeValid = 0x01397663;
constexpr int32 kAddToGrid = 0x013D276A;
constexpr int32 kRemoveFromGrid = 0x013E53A7;
constexpr int32 kIsInGrid = 0x013AF2FA;
constexpr int32 kGetGridLevel = 0x013B701B;
constexpr int32 kGetUnitType = 0x013E74E3;
constexpr int32 kSetHome = 0x0139D1D9;
constexpr int32 kGetHome = 0x013D6245;
constexpr int32 kAddVisit = 0x013EF624;
constexpr int32 kGetVisits = 0x01367708;
constexpr int32 kClearVisits = 0x013D7A09;
constexpr int32 kSetCycleStart = 0x01394CE7;
constexpr int32 kGetCycleStart = 0x013222FB;
constexpr int32 kSetHomeLevel = 0x013D4611;
constexpr int32 kGetHomeLevel = 0x013A86FD;
constexpr int32 kGetDestroyAfterRoutine = 0x013185D9;
constexpr int32 kSetHomePosition = 0x013FEBEE;

class FeedbackUnitPropertyTest : public CFeedbackWorld
{
protected:
    // This name hides the base class's Call, so the qualified call inside is needed: an
    // unqualified one would find this method again and recurse without end. A null handled means
    // the caller doesn't ask whether the id was known.
    int32 Call(CHandle* object, int32 id, std::vector<int32> arguments, bool* handled = nullptr)
    {
        return BuildingWorld::Call(object, id, std::move(arguments), handled);
    }
    // Gives null when the object has no residence property. The tests dereference the result
    // unchecked, so pass only a residence, such as one from Houses().
    CPropertyResidenceBuilding* Residence(CHandle* house)
    {
        return dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    }
};

} // namespace

TEST_F(FeedbackUnitPropertyTest, ANewWalkerHasTheResetRecordAndAMapOneTheEditorsFlag)
{
    CHandle* unit = Make(kCitizen, LandCell(0));
    CPropertyFeedbackUnit* property = FeedbackUnit(unit);
    ASSERT_NE(property, nullptr);
    // The dynamic_cast in FeedbackUnit would accept a derived class as well; typeid pins the exact
    // type.
    EXPECT_EQ(typeid(*property), typeid(CPropertyFeedbackUnit));
    EXPECT_FALSE(property->IsInGrid());
    EXPECT_EQ(property->GetUnitFlag(), 0);
    EXPECT_EQ(property->GetHomeHID(), 0);
    // 7 is the same level as kPeasantLevel, so a walker that was never given a home counts as a
    // peasant.
    EXPECT_EQ(property->GetHomeLevel(), 7);
    EXPECT_TRUE(property->GetDestroyAfterDailyRoutine());
    EXPECT_FALSE(property->IsCreatedByIslandEditor());
    // Create runs a second time on the same property, now with the map's creation mode. That alone
    // turns the flag on, since it was still false one line earlier.
    property->Create(PROPERTYCREATE_MAPDATA);
    EXPECT_TRUE(property->IsCreatedByIslandEditor());
    std::string text;
    property->SetUnitFlag(23);
    property->GetDebugText(text);
    EXPECT_EQ(text, "UnitFlag = 23");
}

TEST_F(FeedbackUnitPropertyTest, JoiningTheGridCountsOnceAtTheHomeAndTheHomeCheckSeesAnUpgrade)
{
    CHandle* house = Houses().front();
    CHandle* unit = Make(kCitizen, LandCell(0));
    // The home has to be set before the unit joins the grid: joining passes no level or
    // satisfaction, and the record checked below takes both from this house.
    EXPECT_EQ(Call(unit, kSetHome, {house->m_ID}), -1);
    EXPECT_EQ(Residence(house)->GetRegisteredFeedbackUnits().Members(), (std::vector<int32> {unit->m_ID}));
    // Read after the home is set, so the comparison below measures only what joining the grid
    // adds.
    const int32 spawned = Residence(house)->GetResidentSpawnCount();
    EXPECT_EQ(Call(unit, kAddToGrid, {}), 1);
    // Joining again still answers 1 but must not count again: two calls raise the house's spawn
    // count by one.
    EXPECT_EQ(Call(unit, kAddToGrid, {}), 1);
    EXPECT_EQ(Residence(house)->GetResidentSpawnCount(), spawned + 1);
    EXPECT_EQ(Call(unit, kIsInGrid, {}), 1);
    ASSERT_NE(Record(unit), nullptr);
    EXPECT_EQ(Record(unit)->m_Level, house->GetBuildingLevel());
    EXPECT_EQ(Record(unit)->m_Moral, Residence(house)->GetTaxMorale());
    EXPECT_EQ(Call(unit, kGetGridLevel, {}), house->GetBuildingLevel());
    EXPECT_EQ(Call(unit, kIsHomeValid, {}), 1);
    // The home upgraded to another level: the check answers 0 while in the grid.
    Record(unit)->m_Level = house->GetBuildingLevel() + 1;
    EXPECT_EQ(Call(unit, kIsHomeValid, {}), 0);
    // Leaving the grid drops the record and the house's count.
    EXPECT_EQ(Call(unit, kRemoveFromGrid, {}), 1);
    EXPECT_EQ(Record(unit), nullptr);
    EXPECT_EQ(Residence(house)->GetResidentSpawnCount(), spawned);
    // With the record gone there is no stored level left to differ from the house's, so the same
    // home is valid again.
    EXPECT_EQ(Call(unit, kIsHomeValid, {}), 1);
    EXPECT_EQ(Call(unit, kGetGridLevel, {}), -1);
    // A home of 0 takes the unit out of the old house and puts it nowhere.
    FeedbackUnit(unit)->SetHomeHID(0);
    EXPECT_TRUE(Residence(house)->GetRegisteredFeedbackUnits().Members().empty());
    EXPECT_EQ(Call(unit, kIsHomeValid, {}), 0);
    EXPECT_EQ(Call(unit, kGetHome, {}), 0);
}

TEST_F(FeedbackUnitPropertyTest, TheGridFollowsTheWalkersMovesAndItsRelease)
{
    CHandle* unit = Make(kCitizen, LandCell(0));
    FeedbackUnit(unit)->AddToGrid();
    ASSERT_NE(Record(unit), nullptr);
    const CFixedVector2 here(unit->m_Position.m_x, unit->m_Position.m_z);
    // With the default distance of 0 this is land in a different grid cell, so the move must
    // change the record's cell index as well as its position.
    const CFixedVector2 other = LandAway(Grid().GetCellX(here), Grid().GetCellY(here));
    unit->SetPosition(CFixedVector3(other.m_x, 0, other.m_z));
    EXPECT_EQ(Record(unit)->m_GridIndex, Grid().GetCellIndex(other));
    EXPECT_EQ(Record(unit)->m_Position.m_x, other.m_x);
    // The id is kept in a local because the object must not be read once the tick has carried out
    // the removal.
    const int32 hid = unit->m_ID;
    const int32 men = Grid().m_MaleCount;
    const int32 women = Grid().m_FemaleCount;
    unit->RequestRemoval();
    Tick();
    EXPECT_EQ(Grid().FindUnit(hid), nullptr);
    // The release counts the man out as a man.
    EXPECT_EQ(Grid().m_MaleCount, men - 1);
    EXPECT_EQ(Grid().m_FemaleCount, women);
}

TEST_F(FeedbackUnitPropertyTest, TheScriptFunctionsByIdAndUnknownIdsDropTheirArguments)
{
    CHandle* unit = Make(kBoy, LandCell(0));
    struct SCase {
        int32 id;
        std::vector<int32> arguments;
        int32 result;
    };
    // The rows run in order on one unit and build on each other: two visits of type 3 read back as
    // 2, and after the clearing row the same query gives 0. The handled flag tells a setter's -1
    // from the -1 of an unknown id.
    const SCase cases[] = {
        {kGetDestroyAfterRoutine, {}, 1}, {kSetCycleStart, {900}, -1},  {kGetCycleStart, {}, 900},
        {kAddVisit, {3}, -1},             {kAddVisit, {3}, -1},         {kGetVisits, {3}, 2},
        {kClearVisits, {}, -1},           {kGetVisits, {3}, 0},         {kSetHomeLevel, {9}, -1},
        {kGetHomeLevel, {}, 9},           {kGetUnitType, {}, FEEDBACKUNITTYPE_BOY},
        {kSetHomePosition, {11, 22}, -1}, {kIsInGrid, {}, 0},
    };
    for (const SCase& c : cases) {
        bool handled = false;
        EXPECT_EQ(Call(unit, c.id, c.arguments, &handled), c.result) << std::hex << c.id;
        EXPECT_TRUE(handled) << std::hex << c.id;
    }
    // The script's integers arrive as raw coordinates, unscaled: 11 becomes m_x and 22 becomes
    // m_z.
    EXPECT_EQ(FeedbackUnit(unit)->GetHomePosition().m_x, 11);
    EXPECT_EQ(FeedbackUnit(unit)->GetHomePosition().m_z, 22);
    // An id outside the table is not the property's: the arguments go and the script gets -1.
    bool handled = true;
    EXPECT_EQ(Call(unit, 0x013FFFF1, {5, 6}, &handled), -1);
}

TEST_F(FeedbackUnitPropertyTest, TheStoredFormNamesTheVisitsAndTheLevelAndReadsBack)
{
    CHandle* unit = Make(kCitizen, LandCell(0));
    CPropertyFeedbackUnit& property = *FeedbackUnit(unit);
    // Visits are kept per event type and stored under the type's name: type 1 is written as Talk,
    // type 35 as LookAtKing.
    property.SetVisits(1, 4);
    property.SetVisits(35, 2);
    property.SetHomeLevel(9);
    property.SetCycleStartTime(77);
    property.SetHomePosition(CFixedVector2(4096, 8192));
    property.ClearDestroyAfterDailyRoutine();
    const std::string stored = Save(property);
    EXPECT_NE(stored.find("<Talk>4</Talk>"), std::string::npos);
    EXPECT_NE(stored.find("<LookAtKing>2</LookAtKing>"), std::string::npos);
    EXPECT_NE(stored.find("<ResidentLevel>Patrician</ResidentLevel>"), std::string::npos);
    // The editor's flag is false for a walker made at run time, and it is then left out of the
    // stored form.
    EXPECT_EQ(stored.find("m_CreatedByIslandEditor"), std::string::npos);
    CHandle* other = Make(kCitizen, LandCell(0));
    CPropertyFeedbackUnit& copy = *FeedbackUnit(other);
    ASSERT_TRUE(Load(stored, copy));
    // Comparing the two texts also covers the cycle start and the home position, which have no
    // check of their own here.
    EXPECT_EQ(Save(copy), stored);
    EXPECT_EQ(copy.GetVisits(1), 4);
    EXPECT_EQ(copy.GetHomeLevel(), 9);
    EXPECT_FALSE(copy.GetDestroyAfterDailyRoutine());
}

TEST_F(FeedbackUnitPropertyTest, TimedEventThreeStartsTheFlightWhenTheNextTargetIsBlocked)
{
    CHandle* unit = Make(kCitizen, LandCell(0));
    // Drops whatever starts were recorded while the walker was made, so that the list holds only
    // flights from here on.
    m_AI->m_Starts.clear();
    const int32 flee[] = {CHandle::TIMEDEVENT_FEEDBACK_FLEE};
    // Standing on passable ground: no flight.
    EXPECT_TRUE(unit->OnTimedEvent(flee, 1));
    EXPECT_TRUE(m_AI->m_Starts.empty());
    // Its next waypoint in the sea is not passable for a walker.
    Walking(unit)->m_CommandList.m_Waypoints = {Sea(0)};
    Walking(unit)->m_CommandList.m_Status = CPropertyWalking::COMMAND_WALKING;
    EXPECT_TRUE(unit->OnTimedEvent(flee, 1));
    ASSERT_EQ(m_AI->m_Starts.size(), 1u);
    EXPECT_EQ(m_AI->m_Starts[0], (CRecordingAI::SStart {unit->m_PlayerID, "FleeFromBlocking()", {}, unit->m_ID}));
    // The schedule puts the flight 200 ms ahead.
    m_AI->m_Starts.clear();
    // The waypoint in the sea is still set from above, so the scheduled event finds a blocked
    // target when it fires. At 199 ms nothing may start, at 200 ms exactly one flight.
    FeedbackUnit(unit)->ScheduleFleeFromBlocking();
    m_Engine->GetEventManager()->RunTimeEvents(m_Engine->GetGameTime() + 199);
    EXPECT_TRUE(m_AI->m_Starts.empty());
    m_Engine->GetEventManager()->RunTimeEvents(m_Engine->GetGameTime() + 200);
    EXPECT_EQ(m_AI->m_Starts.size(), 1u);
}

TEST_F(FeedbackUnitPropertyTest, ABuildingPlacedOverWalkersMakesOnlyTheAmbientOnesFlee)
{
    const CFixedVector2 at = LandCell(0);
    CHandle* ambient = Make(kCitizen, at);
    CHandle* other = Make(kWalker, at);
    m_AI->m_Starts.clear();
    // Taken after both walkers exist, so the difference below comes from placing the house alone.
    const size_t events = m_Engine->GetEventManager()->GetTimeEventCount();
    CHandle* house = Make(kPeasantHouse, at);
    ASSERT_NE(house, nullptr);
    // The house's own start script starts with it; the flights come after.
    ASSERT_EQ(m_AI->m_Starts.size(), 1u);
    EXPECT_EQ(m_AI->m_Starts[0].m_Text, "Ambient_House()");
    m_AI->m_Starts.clear();
    // One flight is scheduled: the ambient walker's.
    EXPECT_EQ(m_Engine->GetEventManager()->GetTimeEventCount(), events + 1);
    // When it fires, the walker whose next target is blocked starts its flight.
    for (CHandle* walker : {ambient, other}) {
        // Both walkers get the same blocked target, so each would have a reason to flee. Only the
        // ambient one has a scheduled event, and that is what keeps the other still.
        Walking(walker)->m_CommandList.m_Waypoints = {Sea(0)};
        Walking(walker)->m_CommandList.m_Status = CPropertyWalking::COMMAND_WALKING;
    }
    m_Engine->GetEventManager()->RunTimeEvents(m_Engine->GetGameTime() + 200);
    ASSERT_EQ(m_AI->m_Starts.size(), 1u);
    EXPECT_EQ(m_AI->m_Starts[0].m_Text, "FleeFromBlocking()");
    EXPECT_EQ(m_AI->m_Starts[0].m_HID, ambient->m_ID);
}

TEST_F(FeedbackUnitPropertyTest, TheDebugTextsStandOverTheUnitOnlyWhileTheOverlayIsOn)
{
    OpenType(kTalk, 10);
    CHandle* unit = Make(kCitizen, LandCell(0));
    FeedbackUnit(unit)->AddToGrid();
    // The three values set here feed the three texts in order: the assigned event, the unit flag
    // (9 is shown as Goto_Talk) and the priority.
    Grid().SetUnitAssignedEvent(unit->m_ID, kTalk);
    Grid().SetUnitPriority(unit->m_ID, 12);
    FeedbackUnit(unit)->SetUnitFlag(9);
    // Starts from an empty queue, so the check for no texts while the overlay is off cannot be
    // upset by earlier items.
    m_Layer.DropOverlays();
    FeedbackUnit(unit)->RefreshVisuals();
    EXPECT_TRUE(m_Layer.Overlays().GetQueuedItems().empty());
    m_World->SetFeedbackDebug(true);
    FeedbackUnit(unit)->RefreshVisuals();
    const auto& commands = m_Layer.Overlays().GetQueuedItems();
    ASSERT_EQ(commands.size(), 3u);
    for (const CALOverlays::SItem& item : commands)
        EXPECT_EQ(item.m_Kind, CALOverlays::KIND_TEXT);
    EXPECT_EQ(commands[0].m_Text, CZQStringW("Assigned: Talk - AvailPos: true - Arriving: 0"));
    EXPECT_EQ(commands[1].m_Text, CZQStringW("Flag: Goto_Talk"));
    EXPECT_EQ(commands[2].m_Text, CZQStringW("Prio: 12"));
    // Raised by 8000, 4096 and 0 raw units over the unit.
    EXPECT_FLOAT_EQ(commands[0].m_Position[1] - commands[2].m_Position[1], 8000.0f / 4096.0f);
    m_Layer.DropOverlays();
    m_World->SetFeedbackDebug(false);
}
