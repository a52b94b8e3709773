// The marketplace menu's rules: the slots' and steps' levels, the beggar
// release's cooldown share and the bars' easing toward their width; and the
// listener over the bundled world with a window for every bound name: the
// upgrade command with and without Shift, the beggars' question, another
// player's market, both pyramids, the details page and the people bar.

#include "menus/info/MarketplaceMenu.h"

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/ThirdMessageList.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Listener = CMarketplaceMenuListener;

TEST(MarketplaceMenu, SlotsAndStepsMapToTheirResidentLevels)
{
    const int32 slots[] = {1, 7, 8, 9, 10, 4, 5};
    for (int32 s = 0; s < 7; ++s)
        EXPECT_EQ(slots[s], Listener::SlotLevel(s)) << "slot " << s;
    EXPECT_EQ(-1, Listener::SlotLevel(-1));
    EXPECT_EQ(-1, Listener::SlotLevel(7));
    const int32 steps[] = {7, 8, 9, 4};
    for (int32 k = 0; k < 4; ++k)
        EXPECT_EQ(steps[k], Listener::StepLevel(k)) << "step " << k;
    EXPECT_EQ(-1, Listener::StepLevel(4));
}

struct SShareCase
{
    int32 last;
    int32 now;
    int32 length;
    int32 share;
};

TEST(MarketplaceMenu, ReleaseShareCoolsDownOverTheLengthAndEndsAtIt)
{
    const SShareCase cases[] = {
        {-1, 500, 1000, 0},    // never released
        {100, 100, 0, 0},      // a length of 0 never cools down
        {100, 100, 1000, 100}, // just released
        {100, 350, 1000, 75},
        {100, 1099, 1000, 1},  // 99 % elapsed leaves 1
        {100, 1100, 1000, 0},  // elapsed equal to the length: free again
        {100, 5000, 1000, 0},  // long past
        {500, 100, 1000, 0},   // a release stamp after now counts as none
    };
    for (const SShareCase& c : cases)
        EXPECT_EQ(c.share, Listener::ReleaseShareLeft(c.last, c.now, c.length))
            << "last " << c.last << " now " << c.now << " length " << c.length;
}

// Repeated events bring the bar to its target width and keep it there.
int32 EaseUntilStill(int32 left, int32 right, int32 value, int32 maximum, int32 lo, int32 hi, int32& steps)
{
    steps = 0;
    for (; steps < 200; ++steps) {
        const int32 next = Listener::EasedRight(left, right, value, maximum, lo, hi);
        if (next == right)
            return right;
        right = next;
    }
    return right;
}

TEST(MarketplaceMenu, PeopleBarEasesToItsShareOfTheLargestValue)
{
    int32 steps = 0;
    // Half of the largest: lo + (hi - lo) / 2 wide (a span of 200 over 100
    // is exact in single precision).
    EXPECT_EQ(100 + 4 + 100, EaseUntilStill(100, 104, 50, 100, 4, 204, steps));
    EXPECT_GT(steps, 3) << "it eases, not jumps";
    // The first step moves a fifth of the distance plus the push of 4.
    EXPECT_EQ(104 + (100 + 4) / 5, Listener::EasedRight(100, 104, 50, 100, 4, 204));
    // The largest value fills the bar; a negative value counts by its size.
    EXPECT_EQ(100 + 204, EaseUntilStill(100, 104, 100, 100, 4, 204, steps));
    EXPECT_EQ(100 + 204, EaseUntilStill(100, 104, -100, 100, 4, 204, steps));
    // All values 0: back down to the smallest width.
    EXPECT_EQ(100 + 4, EaseUntilStill(100, 300, 0, 0, 4, 204, steps));
    // A bar at its target stays.
    EXPECT_EQ(104, Listener::EasedRight(100, 104, 0, 0, 4, 240));
}

TEST(MarketplaceMenu, EaseNeverStallsShortOfTheTarget)
{
    // Distances below five would move by nothing without the push of 4.
    for (int32 d = -9; d <= 9; ++d) {
        const int32 target = 100 + 4;
        const int32 right = target - d;
        int32 steps = 0;
        EXPECT_EQ(target, EaseUntilStill(100, right, 0, 0, 4, 240, steps)) << "distance " << d;
        EXPECT_LE(steps, std::abs(d)) << "distance " << d;
    }
}
} // namespace

// --- The listener over the bundled world ------------------------------------------

namespace
{
constexpr int32 kMarketplace = 107001;
constexpr int32 kBeggarProfile = 110801;

std::vector<QuorTest::SMenuName> MarketNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_MARKETPLACE_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    // The action buttons skip the name ending in 4.
    names.push_back({"MARKETPLACE_ACTIONBUTTON5", CGUIWndButton::kWidgetType});
    return names;
}

class MarketplaceMenuListenerTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), MarketNames());
        // The details page waits hidden, as in the bundled dialog.
        Get<CGUIWndLabel>("MARKETPLACE_DETAILS")->SetVisible(false, false, true);
        m_Menu = std::make_unique<CMarketplaceMenuListener>(m_Engine.get());
        m_Island = Island(1);
        std::vector<int32> hids;
        m_Island->CollectObjects(0, hids);
        for (const int32 hid : hids)
            if (CHandle* object = Object(hid); object && object->m_GUID == kMarketplace)
                m_Market = object;
        ASSERT_NE(m_Market, nullptr);
        Select(m_Market);
    }
    void TearDown() override
    {
        ReleaseShift();
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    void Select(CHandle* object)
    {
        World()->ClearSelection();
        World()->Select(object, false, false);
    }
    int32 Send(const char* event, const char* parameters = "", CGUIWnd* sender = nullptr)
    {
        int32 number = -1;
        QUOR_TEST_MENU_EVENT_NUMBER(QUOR_MARKETPLACE_EVENTS, event, number)
        return QuorTest::SendMenuEvent(*m_Menu, number, event, parameters, sender);
    }
    static bool Shown(const char* name) { return QuorTest::MenuWindowShown(name); }
    template <class T>
    static T* Get(const char* name)
    {
        return QuorTest::MenuWindow<T>(name);
    }
    std::vector<std::vector<int32>> CommandsOf(int32 id) const
    {
        return QuorTest::CommandsWithID(m_MainControl.m_Commands, id);
    }
    // The manual mode, as the island's command sets it at a tick.
    void SetAutomatic(bool on)
    {
        const int32 record[] = {0x6000000f, 3, m_Island->GetIslandID(), 0, on ? 1 : 0};
        m_Island->HandleMessage(record);
    }
    static void PressShift(bool down) { QuorTest::PressShiftKey(down); }
    static void ReleaseShift() { QuorTest::ReleaseShiftKey(); }
    const CThirdMessage* BeggarQuestion() const
    {
        CThirdMessageList* list = m_Engine->GetThirdMessageList();
        for (int32 i = 0; list && i < list->GetMessageCount(); ++i)
            if (list->GetMessageAt(i)->m_ThirdPartyTrigger == 181)
                return list->GetMessageAt(i);
        for (int32 i = 0; list && i < list->GetDelayedCount(); ++i)
            if (list->GetDelayedAt(i)->m_ThirdPartyTrigger == 181)
                return list->GetDelayedAt(i);
        return nullptr;
    }

    std::unique_ptr<CMarketplaceMenuListener> m_Menu;
    CIsland* m_Island = nullptr;
    CHandle* m_Market = nullptr;
};

TEST_F(MarketplaceMenuListenerTest, TheUpgradeCommandCarriesTheRepeatFlagWhileShiftIsHeld)
{
    EXPECT_EQ(1, Send("UPGRADE_RESIDENTHOUSE", "7"));
    PressShift(true);
    EXPECT_EQ(1, Send("UPGRADE_RESIDENTHOUSE", "8"));
    PressShift(false);
    const int32 island = m_Island->GetIslandID();
    const std::vector<std::vector<int32>> expected = {{0x60000007, 4, island, 0, 7, 0},
                                                      {0x60000007, 4, island, 0, 8, 1}};
    EXPECT_EQ(expected, CommandsOf(0x60000007));
}

TEST_F(MarketplaceMenuListenerTest, TheReleaseAsksTheBeggarsWithBothPreparedCommandsUnlessItCoolsDown)
{
    Send("RELEASE_BEGGARS");
    const CThirdMessage* question = BeggarQuestion();
    ASSERT_NE(question, nullptr) << "the bundled beggars' profile asks kind 181";
    const int32 island = m_Island->GetIslandID();
    EXPECT_EQ((CCommandBlock {0x60000006, 5, island, 0, 0, 0, -1}), question->m_YesAction);
    EXPECT_EQ((CCommandBlock {0x70000025, 3, 180, 0, kBeggarProfile}), question->m_NoAction);
    EXPECT_EQ(island, question->m_IslandID);
    EXPECT_EQ(kBeggarProfile, question->m_ProfileGUID);
    // A second release replaces the first question.
    Send("RELEASE_BEGGARS");
    int32 questions = 0;
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    for (int32 i = 0; i < list->GetMessageCount(); ++i)
        questions += list->GetMessageAt(i)->m_ThirdPartyTrigger == 181 ? 1 : 0;
    for (int32 i = 0; i < list->GetDelayedCount(); ++i)
        questions += list->GetDelayedAt(i)->m_ThirdPartyTrigger == 181 ? 1 : 0;
    EXPECT_EQ(1, questions);
    // While the last release cools down nothing is asked.
    list->ClearMessages();
    m_Island->SetCooldown(4, World()->GetGameTime());
    Send("RELEASE_BEGGARS");
    EXPECT_EQ(nullptr, BeggarQuestion());
}

TEST_F(MarketplaceMenuListenerTest, KeepingTheBeggarsLetsTheirProfileSaySoOnTheirPlayersMachine)
{
    const int32 kept[] = {0x70000025, 3, 180, 0, kBeggarProfile};
    World()->HandleMessage(kept, -2);
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    int32 said = 0;
    for (int32 i = 0; i < list->GetMessageCount(); ++i)
        said += list->GetMessageAt(i)->m_ThirdPartyTrigger == 180 ? 1 : 0;
    for (int32 i = 0; i < list->GetDelayedCount(); ++i)
        said += list->GetDelayedAt(i)->m_ThirdPartyTrigger == 180 ? 1 : 0;
    EXPECT_EQ(1, said);
    // Another player's answer says nothing here.
    const int32 other[] = {0x70000025, 3, 180, 1, kBeggarProfile};
    World()->HandleMessage(other, -2);
    int32 after = 0;
    for (int32 i = 0; i < list->GetMessageCount(); ++i)
        after += list->GetMessageAt(i)->m_ThirdPartyTrigger == 180 ? 1 : 0;
    for (int32 i = 0; i < list->GetDelayedCount(); ++i)
        after += list->GetDelayedAt(i)->m_ThirdPartyTrigger == 180 ? 1 : 0;
    EXPECT_EQ(1, after);
}

TEST_F(MarketplaceMenuListenerTest, AnotherPlayersMarketShowsThatCityButItsActionsDoNothing)
{
    CHandle* foreign = MakeNear(kMarketplace, 1, Warehouse(2, 1), 6, 6);
    ASSERT_NE(foreign, nullptr);
    Select(foreign);
    Send("UPDATE_VALUES");
    CIsland* island = Island(2);
    int32 residents = 0;
    for (const int32 level : {1, 7, 8, 9, 10, 4, 5})
        residents += island->GetResidents(1, level);
    CGUIWndLabel* sum = Get<CGUIWndLabel>("MARKETPLACE_SUMMARY_RESIDENTS");
    EXPECT_TRUE(sum->GetTextElement().HasText());
    const CGUITextElementState* state = sum->GetTextElement().GetState();
    ASSERT_NE(state, nullptr);
    const std::u16string shown = state->m_String ? std::u16string(state->m_String) : std::u16string(state->m_Literal.GetString());
    EXPECT_EQ(std::to_string(residents), std::string(shown.begin(), shown.end()));
    const size_t before = m_MainControl.m_Commands.size();
    Send("UPGRADE_RESIDENTHOUSE", "7");
    Send("RELEASE_BEGGARS");
    EXPECT_EQ(before, m_MainControl.m_Commands.size());
    EXPECT_EQ(nullptr, BeggarQuestion());
}

TEST_F(MarketplaceMenuListenerTest, TheManualPyramidFollowsTheStepsAndKeepsWhatItHasSeen)
{
    SetAutomatic(false);
    const int32 island = m_Island->GetIslandID();
    EXPECT_EQ(0, m_Menu->GetSeenBits(island));
    Send("UPDATE_MARKETPLACE_MENU");
    // Each step as the island allows it: the hint when not, else the button.
    for (int32 k = 0; k < 4; ++k) {
        int32 upper = 0;
        int32 limit = 0;
        const bool allowed = m_Island->GetUpgradeAllowance(CMarketplaceMenuListener::StepLevel(k), 0, upper, limit);
        EXPECT_EQ(allowed ? 1 : 0, m_Menu->GetUpgradeState(k) == 0 ? 0 : 1) << "step " << k;
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(!allowed, Shown(("MARKETPLACE_NOUPGRADE" + n).c_str())) << "step " << k;
        EXPECT_EQ(allowed, Shown(("MARKETPLACE_INFO_CHARGES" + std::to_string(k)).c_str())) << "step " << k;
    }
    EXPECT_TRUE(Get<CGUIWndButton>("MARKETPLACE_BUILDMATERIAL")->IsToggled()) << "manual mode shows it pressed";
    EXPECT_TRUE(Shown("MARKETPLACE_AUTOBG0"));
    EXPECT_FALSE(Shown("MARKETPLACE_AUTOBG1"));
    // No street beggars yet: the release is offered but not enabled.
    EXPECT_EQ(0, m_Island->GetResidents(0, 1));
    EXPECT_FALSE(Get<CGUIWndButton>("MARKETPLACE_ACTIONBUTTON0")->IsEnabled());
    EXPECT_FALSE(Shown("MARKETPLACE_PYRAMID_LEFT"));
    // Beggars arrive: the left of the pyramid and the release.
    m_Island->ChangeResidents(0, 1, 5, 1);
    Send("UPDATE_MARKETPLACE_MENU");
    EXPECT_TRUE(Shown("MARKETPLACE_PYRAMID_LEFT"));
    EXPECT_TRUE(Shown("MARKETPLACE_INFO0"));
    EXPECT_TRUE(Get<CGUIWndButton>("MARKETPLACE_ACTIONBUTTON0")->IsEnabled());
    // A release in progress: the cooldown shows its progress.
    const int32 length = 60000;
    m_Island->SetCooldown(4, World()->GetGameTime() - length / 4);
    Send("UPDATE_MARKETPLACE_MENU");
    EXPECT_FALSE(Get<CGUIWndButton>("MARKETPLACE_ACTIONBUTTON0")->IsEnabled());
    EXPECT_TRUE(Shown("RELEASE_BEGGAR_COOLDOWN"));
    EXPECT_TRUE(Shown("TOOLTIPBOX_RELEASE_BEGGARS"));
    EXPECT_EQ(25, Get<CGUIWndCircularlyProgressBar>("RELEASE_BEGGAR_COOLDOWN")->GetValue());
    // They leave again: what was seen stays.
    m_Island->ChangeResidents(0, 1, -5, 1);
    m_Island->SetCooldown(4, -1);
    Send("UPDATE_MARKETPLACE_MENU");
    EXPECT_NE(0, m_Menu->GetSeenBits(island) & CMarketplaceMenuListener::kSeenBeggars);
    EXPECT_TRUE(Shown("MARKETPLACE_PYRAMID_LEFT"));
    EXPECT_FALSE(Shown("RELEASE_BEGGAR_COOLDOWN"));
    EXPECT_FALSE(Get<CGUIWndButton>("MARKETPLACE_ACTIONBUTTON0")->IsEnabled());
}

TEST_F(MarketplaceMenuListenerTest, TheAutomaticPyramidHidesTheStepsAndShowsItsBackgrounds)
{
    SetAutomatic(true);
    Send("UPDATE_MARKETPLACE_MENU");
    EXPECT_FALSE(Get<CGUIWndButton>("MARKETPLACE_BUILDMATERIAL")->IsToggled());
    for (int32 k = 1; k <= 4; ++k) {
        EXPECT_FALSE(Shown(("MARKETPLACE_PYRAMID_STACK" + std::to_string(k)).c_str()));
        EXPECT_FALSE(Shown(("MARKETPLACE_NOUPGRADE" + std::to_string(k)).c_str()));
    }
    for (const char* button : {"MARKETPLACE_ACTIONBUTTON1", "MARKETPLACE_ACTIONBUTTON2", "MARKETPLACE_ACTIONBUTTON3",
                               "MARKETPLACE_ACTIONBUTTON5"})
        EXPECT_FALSE(Shown(button)) << button;
    EXPECT_TRUE(Shown("MARKETPLACE_ACTIONBUTTON0"));
    // Neither citizen nor patrician houses on the bundled island: the first tier.
    const int32 seen = m_Menu->GetSeenBits(m_Island->GetIslandID());
    EXPECT_EQ(0, seen & (CMarketplaceMenuListener::kSeenCitizenHouses | CMarketplaceMenuListener::kSeenPatricianHouses));
    EXPECT_TRUE(Shown("MARKETPLACE_AUTOBG1"));
    EXPECT_FALSE(Shown("MARKETPLACE_AUTOBG2"));
    EXPECT_FALSE(Shown("MARKETPLACE_AUTOBG3"));
    EXPECT_FALSE(Shown("MARKETPLACE_MANUAL_ENVOY"));
    EXPECT_FALSE(Shown("MARKETPLACE_MANUAL_ENVOY_NO_PATRICIANS"));
    // The peasant boxes are enabled only when the step is possible.
    EXPECT_EQ(m_Menu->GetUpgradeState(0) == 2, Get<CGUIWndButton>("MARKETPLACE_TOOLTIPBOX_AUTO_PEASANT1")->IsEnabled());
}

TEST_F(MarketplaceMenuListenerTest, TheDetailsPageShowsTheLevelsTheCityHas)
{
    Get<CGUIWndLabel>("MARKETPLACE_DETAILS")->SetVisible(true, false, true);
    Send("UPDATE_MARKETPLACE_MENU");
    // Peasant houses stand on the bundled island; no beggars, nomads,
    // citizens or orient houses.
    ASSERT_GT(m_Island->CountPerLevelList(7, 0), 0);
    const bool expected[7] = {false, true, false, false, false, false, false};
    for (int32 n = 0; n < 7; ++n)
        EXPECT_EQ(expected[n], Shown(("MARKETPLACE_LEVEL_PANEL" + std::to_string(n)).c_str())) << "panel " << n;
}

TEST_F(MarketplaceMenuListenerTest, ThePeopleBarTakesItsLookOnceAndEasesTowardItsWidth)
{
    CGUIWndLabel* bar = Get<CGUIWndLabel>("PEOPLE_COUNT_BAR1");
    bar->SetRect(100, 0, 104, 20);
    // Peasants are the bundled city's largest slot: the bar runs to full width.
    int32 largest = 0;
    for (int32 s = 0; s < 7; ++s)
        largest = std::max(largest, m_Island->GetResidents(0, CMarketplaceMenuListener::SlotLevel(s)));
    ASSERT_EQ(largest, m_Island->GetResidents(0, 7));
    ASSERT_GT(largest, 0);
    int32 last = bar->GetRect(false).right;
    for (int32 i = 0; i < 60; ++i) {
        Send("UPDATE_PEOPLE_BAR", "1;4;204", bar);
        const int32 right = bar->GetRect(false).right;
        EXPECT_GE(right, last) << "it never moves back";
        last = right;
    }
    EXPECT_EQ(100 + 204, last);
    EXPECT_EQ(5, bar->GetZOrder()) << "the active bar lies above";
}
} // namespace
