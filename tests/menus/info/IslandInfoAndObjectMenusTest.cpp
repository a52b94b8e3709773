// The island information bar's rules (the fertilities in the balancing's
// order, the deposit counter shared by the panels, the bar's left edge
// against the wares panel) and the event tables of the bar and of the
// public and resource menus; the resource menu's tons.

#include "menus/info/InfobarIslandInfo.h"
#include "menus/info/PublicResourceMenu.h"

#include "gui/core/GUIListenerMessage.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bar = CInfobarIslandInfoListener;

template <class Listener>
int32 Send(Listener& listener, int32 id, const char* parameters = "")
{
    CGUIListenerMessage message("TEST", parameters);
    message.m_EventID = id;
    return listener.OnListenerMessage(message, CGUIEventContext());
}

TEST(IslandInfoBar, FertilitiesFollowTheBalancingsOrderNotTheIslands)
{
    struct SCase {
        std::vector<int32> order;
        std::vector<int32> island;
        std::vector<int32> shown;
    };
    const SCase cases[] = {
        {{7, 1, 6, 5, 2}, {1, 2, 5}, {1, 5, 2}},
        // A fertility the order does not name never shows.
        {{7, 1}, {1, 2, 5}, {1}},
        {{7, 1}, {}, {}},
        {{}, {1, 2}, {}},
        // Listed twice on the island, once in the order: once.
        {{2, 1}, {1, 1, 2}, {2, 1}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Bar::OrderedFertilities(c.order, c.island), c.shown);
}

TEST(IslandInfoBar, OneDepositCounterWalksEveryPanelsList)
{
    // Three deposits: two clicks visit 0 and 1, two more 2 and 0.
    int32 counter = -1;
    std::vector<int32> visited;
    for (int32 click = 0; click < 4; ++click)
        visited.push_back(counter = Bar::NextDepositIndex(counter, 3));
    EXPECT_EQ(visited, (std::vector<int32>{0, 1, 2, 0}));
    // Another panel continues from the counter, bounded by its own list.
    EXPECT_EQ(Bar::NextDepositIndex(1, 2), 0);
    EXPECT_EQ(Bar::NextDepositIndex(0, 2), 1);
    EXPECT_EQ(Bar::NextDepositIndex(2, 2), 0);
    EXPECT_EQ(Bar::NextDepositIndex(0, 1), 0);
    EXPECT_EQ(Bar::NextDepositIndex(5, 0), 0);
}

TEST(IslandInfoBar, TheBarStartsAtTheWaresPanelsRightEdgeWhenCentringWouldCoverIt)
{
    struct SCase {
        int32 width, ownCentre, screenCentre, waresRight, left;
    };
    const SCase cases[] = {
        // Centred: its screen left 640 - 100 = 540 lies right of the edge 500.
        {200, 640, 640, 500, 540},
        // Centring would start at 460, left of the edge 880: it starts there.
        {360, 640, 640, 880, 880},
        // A parent whose own centre differs from its screen centre by 100.
        {360, 540, 640, 880, 780},
        // Exactly at the edge: centred.
        {200, 640, 640, 540, 540},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Bar::BarLeft(c.width, c.ownCentre, c.screenCentre, c.waresRight), c.left)
            << c.width << " " << c.waresRight;
}

TEST(IslandInfoBar, ItsEventsAndNamesAreTheBarsTable)
{
    Bar bar(nullptr);
    const int32 block = 0x1300000;
    EXPECT_EQ(bar.GetID(), block);
    EXPECT_EQ(Bar::kEventCount, 3);
    // Without a game each handler does nothing and answers 1.
    for (int32 n = 1; n <= 3; ++n)
        EXPECT_EQ(Send(bar, block + n, "0"), 1) << n;
    for (const int32 id : {block, block + 4, 0xa00001})
        EXPECT_EQ(Send(bar, id), -1) << id;
    EXPECT_EQ(bar.GetNextDeposit(), 0);
    EXPECT_EQ(bar.m_InfobarFertility.GetCount(), 4u);
    EXPECT_STREQ(bar.m_InfobarFertility.GetElementName(0).GetString(), "INFOBAR_FERTILITY_1");
    EXPECT_EQ(bar.m_InfobarResourcePanel.GetCount(), 10u);
    EXPECT_STREQ(bar.m_InfobarResourcePanel.GetElementName(0).GetString(), "INFOBAR_RESOURCE_PANEL0");
    EXPECT_STREQ(bar.m_InfobarResourcePanel.GetElementName(9).GetString(), "INFOBAR_RESOURCE_PANEL9");
    EXPECT_STREQ(bar.m_InfobarResourceAmount.GetElementName(0).GetString(), "INFOBAR_RESOURCE_AMOUNT1");
    EXPECT_STREQ(bar.m_InfobarResourceIcon.GetElementName(9).GetString(), "INFOBAR_RESOURCE_ICON10");
}

TEST(PublicResourceMenusTest, EachAnswersItsOneEventAndNoOther)
{
    CObjectMenuPublicListener publicMenu(nullptr);
    CObjectmenuResourceListener resourceMenu(nullptr);
    EXPECT_EQ(publicMenu.GetID(), 0xa00000);
    EXPECT_EQ(resourceMenu.GetID(), 0x2e00000);
    // Without a selection both do nothing.
    EXPECT_EQ(Send(publicMenu, 0xa00001), 1);
    EXPECT_EQ(Send(resourceMenu, 0x2e00001), 1);
    EXPECT_EQ(Send(publicMenu, 0xa00002), -1);
    EXPECT_EQ(Send(resourceMenu, 0x2e00002), -1);
    EXPECT_EQ(Send(resourceMenu, 0xa00001), -1);
    EXPECT_EQ(resourceMenu.GetSelectedResourceProperty(), nullptr);
}

TEST(PublicResourceMenusTest, TheAmountShowsWholeTonsOfTheKilograms)
{
    struct SCase {
        int32 kilograms;
        int32 tons;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{999, 0}, SCase{1000, 1}, SCase{1234567, 1234}, SCase{-1500, -1}}) {
        CZQStringW expected = CGUIListenerHelper::FormatNumber(c.tons);
        expected += u"t";
        EXPECT_TRUE(CObjectmenuResourceListener::TonsText(c.kilograms) == expected) << c.kilograms;
    }
}
} // namespace
