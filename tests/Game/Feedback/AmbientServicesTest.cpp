// The ambient population's services: the script operations with their
// failure results, the queries, the statistics of the "feedback" debug
// channel and the overlay of the current island's grid.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

#include "al/ALOverlays.h"

using namespace FeedbackTest;

using AmbientServicesTest = CFeedbackWorld;

// Covers both outcomes of event creation: each refused request must return 0 and leave the running
// count alone, and an accepted one must be findable in the grid under the returned id.
TEST_F(AmbientServicesTest, CreateEventRefusesForeignTypesAndObjectsWithZero)
{
    CHandle* owner = Emitter(LandCell(0));
    // Taken before the refused calls, so the later comparison shows that none of them left a
    // half-created event in the count.
    const int32 running = Manager().s_RunningEvents;
    EXPECT_EQ(FeedbackServices::CreateEvent(m_World, owner->m_ID, 36, false, 0, false), 0);
    EXPECT_EQ(FeedbackServices::CreateEvent(m_World, owner->m_ID, -1, false, 0, false), 0);
    EXPECT_EQ(FeedbackServices::CreateEvent(m_World, -1, kTalk, false, 0, false), 0);
    EXPECT_EQ(FeedbackServices::CreateEvent(m_World, 0, kTalk, false, 0, false), 0);
    EXPECT_EQ(Manager().s_RunningEvents, running);
    const int32 id = FeedbackServices::CreateEvent(m_World, owner->m_ID, kTalk, true, 2, false);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(Grid().HasEvent(id));
    // The event carries the owner's handle id and also the owner's player, although the call
    // passes only the handle id.
    EXPECT_EQ(Grid().FindEvent(id)->m_OwnerHID, owner->m_ID);
    EXPECT_EQ(Grid().FindEvent(id)->m_PlayerID, owner->m_PlayerID);
    // The island choice takes the island under the owner.
    EXPECT_NE(FeedbackServices::CreateEvent(m_World, owner->m_ID, kTalk, true, 2, true), 0);
}

TEST_F(AmbientServicesTest, RemoveFindsOnlyTheWaitingMapAndEnableRegistersTheLink)
{
    OpenType(kTalk, 10);
    CHandle* owner = Emitter(LandCell(0));
    // Goes straight to the grid, so that enabling it with 1000 as the third argument puts it into
    // m_RedoGameEvents. An event there is out of RemoveEvent's reach: the call returns false and
    // the entry stays.
    const int32 redo = Grid().AddEvent(kTalk, LandCell(0), false, 0, owner->m_ID);
    Grid().EnableEvent(1, owner->m_ID, 1000, redo);
    ASSERT_EQ(Grid().m_RedoGameEvents.count(redo), 1u);
    EXPECT_FALSE(FeedbackServices::RemoveEvent(m_World, 1, redo));
    EXPECT_EQ(Grid().m_RedoGameEvents.count(redo), 1u);
    EXPECT_FALSE(FeedbackServices::RemoveEvent(m_World, 99, redo));
    // Setters look only into the waiting map too.
    Grid().SetEventBlocked(redo, true);
    EXPECT_FALSE(Grid().IsEventBlocked(redo));

    const int32 id = FeedbackServices::CreateEvent(m_World, owner->m_ID, kTalk, false, 0, false);
    // Counted after CreateEvent and before EnableEvent, so the difference of one belongs to the
    // enabling alone.
    const size_t links = m_Engine->GetEventManager()->GetFeedbackEventCount();
    int32 link = 0;
    // The return value is 0 even on success here; the link's id comes back through the last
    // argument. The event stays in the waiting map, which is why the setters and RemoveEvent below
    // still find it.
    EXPECT_EQ(FeedbackServices::EnableEvent(m_World, owner->m_ID, id, 5000, false, 31, &link), 0);
    EXPECT_NE(link, 0);
    EXPECT_EQ(m_Engine->GetEventManager()->GetFeedbackEventCount(), links + 1);
    EXPECT_EQ(Grid().FindEvent(id)->m_ModuleID, 31);
    Grid().SetEventBlocked(id, true);
    EXPECT_TRUE(Grid().IsEventBlocked(id));
    Grid().SetEventMinDistanceCheck(id, 3 * 4096, owner->m_ID);
    // Distances are fixed point with 4096 as 1.0. The distance 3 is stored squared as 9, so the
    // raw value is 9 * 4096 and not the square of the raw 12288.
    EXPECT_EQ(Grid().FindEvent(id)->m_MinDistanceCheck.minDistanceSquared, 9 * 4096);
    EXPECT_TRUE(FeedbackServices::RemoveEvent(m_World, 1, id));
    EXPECT_FALSE(Grid().HasEvent(id));
}

TEST_F(AmbientServicesTest, FindUnitNearWithRadiusZeroSearchesOnlyTheOwnersCell)
{
    // The last argument is the type's radius; 0 confines the search to the owner's cell.
    OpenType(kGreet, 10, 0);
    const auto [column, row] = LandCellOfGrid();
    CHandle* owner = Emitter(LandIn(column, row));
    CHandle* near = Unit(kCitizen, LandIn(column, row));
    const CFixedVector2 far = LandAway(column, row);
    CHandle* away = Unit(kCitizen, far);
    // The distant unit gets the matching value 4 first. The -1 that follows therefore shows two
    // things: its cell rules it out, and the near unit doesn't qualify until it has the value as
    // well.
    Grid().SetUnitAssignedEvent(away->m_ID, 4);
    EXPECT_EQ(Grid().FindUnitNear(owner->m_ID, kGreet, 4), -1);
    Grid().SetUnitAssignedEvent(near->m_ID, 4);
    EXPECT_EQ(Grid().FindUnitNear(owner->m_ID, kGreet, 4), near->m_ID);
    EXPECT_EQ(Grid().FindUnitNear(-1, kGreet, 4), -1);
}

TEST_F(AmbientServicesTest, TheChildrensShareAndTheDemonstrationCounters)
{
    // With no units yet the share is 0, so an empty population must not lead to a division by
    // zero.
    EXPECT_EQ(Grid().GetChildPercentage(), 0);
    Unit(kCitizen, LandCell(0));
    Unit(kWoman, LandCell(0));
    Unit(kBoy, LandCell(0));
    // One child among three units: 100 * 4096 / 3 = 136533 after truncation, or 33.33 % in fixed
    // point. Dividing before multiplying by 100 would give 136500.
    EXPECT_EQ(Grid().GetChildPercentage(), 136533);
    // The bundled limits: 3 for very happy, 1 for neutral; 33 % reaches both.
    EXPECT_TRUE(FeedbackServices::IsChildShareReached(m_World, 1, 5));
    EXPECT_FALSE(FeedbackServices::IsChildShareReached(m_World, 1, 6));
    // With 99 in place of 1 the answer is true, not a failure result.
    EXPECT_TRUE(FeedbackServices::IsChildShareReached(m_World, 99, 5));
    struct SCase {
        int32 player, add, expected;
    };
    // Players 0 to 29 have a counter, and 29 checks the upper edge. For 30 and -1 the addition is
    // dropped and the query returns 0.
    for (const SCase c : {SCase {0, 3, 3}, SCase {29, 2, 2}, SCase {30, 5, 0}, SCase {-1, 5, 0}}) {
        Grid().AddDemonstrationGroupCount(c.player, c.add);
        EXPECT_EQ(Grid().GetDemonstrationGroupCount(c.player), c.expected) << c.player;
    }
}

TEST_F(AmbientServicesTest, TheStatisticsListTheCountersTheCurrentIslandAndTheSelectedObjectsEvents)
{
    OpenType(kTalk, 10, 8);
    // Two busy units, a waiting event and one not yet enabled.
    for (CHandle* unit : {Unit(kCitizen, LandCell(0)), Unit(kBoy, LandCell(0))})
        Grid().SetUnitPriority(unit->m_ID, 100);
    CHandle* owner = Emitter(LandCell(0));
    // Both events count in "Events : 2" and are listed for the owner, though only the first is
    // enabled.
    const int32 a = Grid().AddEvent(kTalk, LandCell(0), false, 0, owner->m_ID);
    const int32 b = Grid().AddEvent(kFire, LandCell(0), false, 0, owner->m_ID);
    Grid().EnableEvent(1, owner->m_ID, 0, a);
    m_Engine->m_CurrentIslandID = 1;
    m_World->SelectByHID(owner->m_ID);
    // The island and the selection must be set before this call, since they decide which sections
    // appear. The boy counts as a child and not as a resident, hence 1 resident, 1 child and a
    // total of 2.
    const std::string text = FeedbackServices::WriteStatistics(m_World);
    char expected[1024];
    // References, memory, ids and the fire radius are read at run time, so the test fixes the
    // layout and the population counts without depending on those values.
    std::snprintf(expected, sizeof(expected),
                  "Events : 2\nCitizens : 2\nEvent references : %d\nCitizen references : 2\n"
                  "Memory Usage: %d (KB)\n\nResidents on current Island: 1 / (total 2)\n"
                  "Children on current Island: 1\nEvents for selected Handle:\n"
                  "ID: %d - Type: Talk - Radius: 8\nID: %d - Type: Fire - Radius: %d\n\n",
                  Manager().s_EventReferences, Manager().GetMemoryUsage() / 1024, a, b,
                  g_pFeedbackBalancing->GetFeedbackEventData(kFire)->m_Radius);
    EXPECT_EQ(text, expected);
    EXPECT_GT(Manager().s_EventReferences, 1);
    // Without a current island or selection those lines are left out.
    m_Engine->m_CurrentIslandID = 0;
    m_World->ClearSelection();
    const std::string bare = FeedbackServices::WriteStatistics(m_World);
    EXPECT_EQ(bare.find("Residents"), std::string::npos);
    EXPECT_EQ(bare.find("Events for selected"), std::string::npos);
}

TEST_F(AmbientServicesTest, TheOverlayCountsEveryEventOfACellOrOnlyTheSelectedObjects)
{
    OpenType(kTalk, 10, 0);
    CHandle* mine = Emitter(LandCell(0));
    CHandle* other = Emitter(LandCell(0));
    // The second owner is listed twice, which gives three events in one cell: one for the first
    // owner and two for the other.
    for (CHandle* owner : {mine, other, other})
        Grid().EnableEvent(1, owner->m_ID, 0, Grid().AddEvent(kTalk, LandCell(0), false, 0, owner->m_ID));
    struct SCase {
        int32 selected;
        const char* count;
    };
    // A selection of 0 means no filter, so all three events are counted.
    for (const SCase c : {SCase {0, "3"}, SCase {mine->m_ID, "1"}, SCase {other->m_ID, "2"}}) {
        // Overlays stay queued until dropped; without this the sizes checked below would grow with
        // each case.
        m_Layer.DropOverlays();
        Grid().DrawDebug(c.selected);
        const auto& items = m_Layer.Overlays().GetQueuedItems();
        const auto& square = m_Layer.Overlays().GetQueuedFrameTriangles();
        // The size checks are assertions because the code below indexes into both lists.
        ASSERT_EQ(items.size(), 1u) << c.selected;
        // Six vertices make the two triangles of one square; vertices 0 and 2 are opposite
        // corners, so their differences give its side lengths.
        ASSERT_EQ(square.size(), 6u) << c.selected;
        EXPECT_EQ(items[0].m_Kind, CALOverlays::KIND_TEXT);
        EXPECT_EQ(items[0].m_Text, CZQStringW(c.count)) << c.selected;
        // The square spans 4 tiles around the cell's corner point.
        EXPECT_FLOAT_EQ(square[2].m_Position[0] - square[0].m_Position[0], 4.0f);
        EXPECT_FLOAT_EQ(square[2].m_Position[2] - square[0].m_Position[2], 4.0f);
    }
    // The manager draws the current island's grid while the switch is on.
    m_Layer.DropOverlays();
    m_Engine->m_CurrentIslandID = 1;
    // Both the current island and this switch must be set before the tick, which does the drawing
    // here in place of a direct DrawDebug call.
    m_World->SetFeedbackDebug(true);
    Tick();
    EXPECT_FALSE(m_Layer.Overlays().GetQueuedItems().empty());
    EXPECT_FALSE(m_Layer.Overlays().GetQueuedFrameTriangles().empty());
    m_Layer.DropOverlays();
}
