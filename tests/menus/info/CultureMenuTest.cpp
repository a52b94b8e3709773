// The culture menu over the bundled world with a window for every bound
// name: the tabs of the met third parties, the tab's background numbers, the
// western merchants' two-level feature table with its lock, owned levels
// and purchases, and the world's own check of a posted purchase.

#include "menus/info/CultureMenu.h"

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Sends the culture menu its GUI events by name and checks the windows it changes and the purchase
// commands it posts. The menu itself grants nothing: it posts a command, and the world checks and
// carries out the purchase, so both sides are tested. What the menu shows depends on the selected
// tab, on whether player 0 has met a party of that tab's nation, on the features owned and on the
// honour left. Tests change that state first and then send UPDATE_CULTURE_MENU, since the windows
// follow on an event.
constexpr int32 kMerchants = 30108; // nation 2, the first tab's
constexpr int32 kCharter = 106301;  // row 0, upgrades to kGreatCharter
constexpr int32 kGreatCharter = 106302;
constexpr int32 kPrivilege = 106303; // row 0
constexpr int32 kSeal = 106304;      // row 1, one row-0 feature needed
constexpr int32 kBuy = 0x70000009;

// The element list is expanded with one macro for single names and one for families of numbered
// names. Both fill the local vector, which nothing else here touches, so its name has to stay the
// one they write to.
std::vector<QuorTest::SMenuName> CultureNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_CULTURE_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

class CultureMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        // The windows are added before the listener is created at the end, so that it finds one
        // for each bound name.
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), CultureNames());
        // The markers carry the bundled layouts, whose numbers the menu selects.
        for (const QuorTest::SMenuName& name : CultureNames()) {
            const bool markers = name.m_Name.starts_with("ACHIEVEMENT_BG_");
            if (markers || name.m_Name.starts_with("ACHIEVEMENT_LEVEL_")) {
                ASSERT_TRUE(Get<CGUIWndLabel>(name.m_Name.c_str())
                                ->SetBackground(markers ? "data/config/gui/backgrounds/final/culture/achievement_bg.bg2"
                                                        : "data/config/gui/backgrounds/final/culture/achievement_level.bg2"))
                    << name.m_Name;
            }
        }
        m_Engine->m_CurPlayerID = 0;
        ASSERT_NE(Player(0), nullptr);
        // Activates the merchants as a player, and a negative result means it failed. The nation
        // check matters because tabs find their party by nation.
        m_Party = m_Engine->GetOrActivateProfilePlayer(kMerchants);
        ASSERT_GE(m_Party, 0);
        ASSERT_EQ(2, Player(m_Party)->m_NationID);
        // Resource 1 is the honour that features cost. 100 covers the purchases tested here, so a
        // refusal has another reason until a test takes it away.
        Player(0)->AddResource(1, 100);
        m_Menu = std::make_unique<CCultureMenuListener>(m_Engine.get());
    }
    void TearDown() override
    {
        // The listener was given a plain pointer to the engine, so it has to go before the base
        // TearDown.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Looks up the event's number by its name in the menu's event list. The number stays -1 if the
    // name is not found. Several parameters are joined with semicolons, as in "0;1" for row 0 and
    // feature 1, both counted from 0.
    int32 Send(const char* event, const char* parameters = "")
    {
        int32 number = -1;
        QUOR_TEST_MENU_EVENT_NUMBER(QUOR_CULTURE_EVENTS, event, number)
        return QuorTest::SendMenuEvent(*m_Menu, number, event, parameters, nullptr);
    }
    static bool Shown(const char* name) { return QuorTest::MenuWindowShown(name); }
    template <class T>
    static T* Get(const char* name)
    {
        return QuorTest::MenuWindow<T>(name);
    }
    std::vector<std::vector<int32>> Purchases() const { return QuorTest::CommandsWithID(m_MainControl.m_Commands, kBuy); }
    // Sets the flag that player 0 has met the party; the opposite direction is left as it is.
    void Meet() { Player(0)->m_FoundPlayer[m_Party] = 1; }
    // Gives the feature directly, so no purchase command is recorded.
    void Own(int32 guid) { World()->ChangeGuidCount(0, guid, 1, true); }

    std::unique_ptr<CCultureMenuListener> m_Menu;
    int32 m_Party = -1;
};

// A number outside the four tabs, such as -1 or 99, gives 18, the same nation as tab 3. The lookup
// is static and needs no world, hence the plain TEST.
TEST(CultureMenuTabs, EachTabStandsForItsNation)
{
    const int32 nations[][2] = {{0, 2}, {1, 1}, {2, 4}, {3, 18}, {-1, 18}, {99, 18}};
    for (const auto& tab : nations)
        EXPECT_EQ(tab[1], CCultureMenuListener::TabNation(tab[0])) << "tab " << tab[0];
}

TEST_F(CultureMenuTest, TabsShowOnlyForMetThirdParties)
{
    EXPECT_EQ(1, Send("UPDATE_CULTURE_MENU"));
    // Window names count from 1 but tab numbers from 0, so CULTURE_TAB_1 is tab 0 and belongs to
    // nation 2.
    for (const char* tab : {"CULTURE_TAB_1", "CULTURE_TAB_2", "CULTURE_TAB_3"})
        EXPECT_FALSE(Shown(tab)) << tab << " before any meeting";
    Meet();
    Send("UPDATE_CULTURE_MENU");
    EXPECT_TRUE(Shown("CULTURE_TAB_1"));
    EXPECT_TRUE(Get<CGUIWndButton>("CULTURE_TAB_1")->IsToggled()) << "the selected tab";
    EXPECT_FALSE(Shown("CULTURE_TAB_2")) << "no party of nation 1";
    EXPECT_FALSE(Shown("CULTURE_TAB_3")) << "no party of nation 4";
}

TEST_F(CultureMenuTest, SelectingATabSetsTheGridsBackgroundNumbers)
{
    EXPECT_EQ(1, Send("SELECT_CULTURE_TAB", "2"));
    EXPECT_EQ(2, m_Menu->GetSelectedTab());
    // Tab 2 gives background 2 * 2 = 4 for a level that is not open. On tab 0 an open level has 1,
    // as the charter's test shows. The level markers take the tab's number itself.
    for (const char* name : {"ACHIEVEMENT_BG_1_1_1", "ACHIEVEMENT_BG_2_3_2", "ACHIEVEMENT_BG_3_3_3"})
        EXPECT_EQ(4, Get<CGUIWndLabel>(name)->GetBackgroundIndex()) << name;
    for (const char* name : {"ACHIEVEMENT_LEVEL_1_1_1", "ACHIEVEMENT_LEVEL_3_2_1", "ACHIEVEMENT_LEVEL_3_3_3"})
        EXPECT_EQ(2, Get<CGUIWndLabel>(name)->GetBackgroundIndex()) << name;
}

TEST_F(CultureMenuTest, TheSecondRowStaysLockedUntilARowZeroFeatureIsOwned)
{
    Meet();
    Send("UPDATE_CULTURE_MENU");
    EXPECT_TRUE(Get<CGUIWndLabel>("FEATURE_LEVEL_PANEL1")->IsEnabled());
    EXPECT_FALSE(Get<CGUIWndLabel>("FEATURE_LEVEL_PANEL2")->IsEnabled());
    EXPECT_FALSE(Get<CGUIWndLabel>("FEATURE_LEVEL_PANEL3")->IsEnabled()) << "past the table";
    EXPECT_TRUE(Get<CGUIWndButton>("FEATURE_BUTTON_1_1")->IsEnabled());
    EXPECT_EQ(kCharter, Get<CGUIWndButton>("FEATURE_BUTTON_1_1")->GetIconGUID());
    EXPECT_FALSE(Get<CGUIWndButton>("FEATURE_BUTTON_2_1")->IsEnabled()) << "the seal's row is locked";
    EXPECT_FALSE(World()->CanBuyAchievement(0, kSeal)) << "the world refuses a locked row too";

    // Any feature of row 0 will do for the seal, so the privilege is enough and the charter stays
    // unowned.
    Own(kPrivilege);
    Send("UPDATE_CULTURE_MENU");
    EXPECT_TRUE(Get<CGUIWndLabel>("FEATURE_LEVEL_PANEL2")->IsEnabled());
    EXPECT_TRUE(Get<CGUIWndButton>("FEATURE_BUTTON_2_1")->IsEnabled());
    EXPECT_TRUE(World()->CanBuyAchievement(0, kSeal));
    // The owned privilege (one level of one) shows as its icon, not as a button.
    EXPECT_TRUE(Shown("FEATURE_ICON_1_2"));
    EXPECT_FALSE(Shown("FEATURE_BUTTON_1_2"));
    // The three numbers are row, feature and level, each from 1: the first level of row 0's second
    // feature.
    EXPECT_TRUE(Shown("ACHIEVEMENT_LEVEL_1_2_1"));
}

TEST_F(CultureMenuTest, TheChartersLevelMarkersFollowWhatIsOwned)
{
    Meet();
    // The charter and the great charter are two levels of one cell, so owning the first leaves one
    // to buy.
    Own(kCharter);
    Send("UPDATE_CULTURE_MENU");
    // One of two levels owned: the button offers the next one.
    EXPECT_TRUE(Shown("FEATURE_BUTTON_1_1"));
    EXPECT_TRUE(Get<CGUIWndButton>("FEATURE_BUTTON_1_1")->IsEnabled());
    EXPECT_TRUE(Shown("ACHIEVEMENT_LEVEL_1_1_1"));
    EXPECT_FALSE(Shown("ACHIEVEMENT_LEVEL_1_1_2"));
    EXPECT_EQ(1, Get<CGUIWndLabel>("ACHIEVEMENT_BG_1_1_1")->GetBackgroundIndex()) << "open level: odd";
    Send("BUY_MULTI_ACHIEVEMENT", "0;0");
    // The parameters are the player and the feature. The cell is the same "0;0" as for the
    // charter, and the levels already owned decide which feature it stands for.
    EXPECT_EQ((std::vector<std::vector<int32>> {{kBuy, 2, 0, kGreatCharter}}), Purchases())
        << "the first level not yet owned";
}

TEST_F(CultureMenuTest, APurchasePostsTheCellsFeatureAndTheWorldGrantsItAtTheTick)
{
    Meet();
    EXPECT_EQ(1, Send("BUY_MULTI_ACHIEVEMENT", "0;1"));
    ASSERT_EQ((std::vector<std::vector<int32>> {{kBuy, 2, 0, kPrivilege}}), Purchases());
    // Called directly in place of the tick that would carry out the posted command. Up to here
    // nothing has been granted or paid.
    EXPECT_TRUE(World()->BuyAchievement(0, kPrivilege));
    EXPECT_EQ(1, World()->GetGuidCount(0, kPrivilege));
    // The privilege costs 8 honour, which leaves 92.
    EXPECT_EQ(100 - 8, Player(0)->GetResource(1));
    Send("UPDATE_CULTURE_MENU");
    EXPECT_TRUE(Shown("FEATURE_ICON_1_2")) << "the cell shows it owned";
    EXPECT_FALSE(Shown("FEATURE_BUTTON_1_2"));
}

// The refused events are sent in a row and checked once, as one posted purchase would be enough to
// fail. Each is refused for a different reason.
TEST_F(CultureMenuTest, NothingIsPostedOutsideTheTableALockedRowOrWithoutTheHonour)
{
    Meet();
    Send("BUY_MULTI_ACHIEVEMENT", "0;2"); // beyond row 0's two features
    Send("BUY_MULTI_ACHIEVEMENT", "2;0"); // past the table
    Send("BUY_MULTI_ACHIEVEMENT", "1;0"); // the seal's row is locked
    Send("SELECT_CULTURE_TAB", "1");      // no party of nation 1
    // The same cell is valid on tab 0. Here it is refused because the selected tab has no party.
    Send("BUY_MULTI_ACHIEVEMENT", "0;0");
    EXPECT_TRUE(Purchases().empty());
    // Back on the merchants' tab, where "0;0" can be bought, so that the missing honour is the one
    // thing in the way.
    Send("SELECT_CULTURE_TAB", "0");
    Player(0)->AddResource(1, -100);
    Send("BUY_MULTI_ACHIEVEMENT", "0;0");
    EXPECT_TRUE(Purchases().empty()) << "the charter costs 5 honour";
    EXPECT_FALSE(World()->BuyAchievement(0, kSeal)) << "the world checks a locked row again";
}
} // namespace
