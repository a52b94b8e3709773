// The neutral base menu over the bundled map with player 1 as a third party
// (the admiral profile: wood sold and tools bought at the peasant level, an
// item shuffle with a cooldown): the level tabs, the achievement buttons and
// their purchase through the world command, the shuffle ring, the ware
// amounts, a tab without a level, the display modes and the popup.

#include "tests/Game/RecordingDoubles.h"
#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/objectmenus/NeutralBaseMenu.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TextTagProcessor.h"
#include "Game/ThirdMessageList.h"
#include "data/ProfileDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace ThirdPartyTest;

namespace
{
using QuorTest::MenuWindow;
using QuorTest::MenuWindowShown;

// Resident levels, used as keys into the party's wares. The tabs follow them in order: the first
// tab shows level 7, the second level 8.
constexpr int32 kPeasant = 7;
constexpr int32 kCitizen = 8;
// A title asset with an honour cost of 180 and no money cost.
constexpr int32 kAchievement = 106002;

// Fills the list from the menu's own element macro, so the test windows follow the elements that
// the menu declares.
std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_NEUTRAL_BASE_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

// Builds the name of a numbered element, counted from 1: "WARE_PANEL" and 2 give
// NEUTRALBASE_WARE_PANEL2.
std::string Slot(const char* family, int32 k) { return std::string("NEUTRALBASE_") + family + std::to_string(k); }

// Reads the literal text that a label was given. A label without a text state yields an empty
// string, so a comparison fails cleanly instead of following a null pointer.
std::u16string LabelText(const std::string& name)
{
    const CGUITextElementState* state = MenuWindow<CGUIWndLabel>(name.c_str())->GetTextElement().GetState();
    return state ? std::u16string(state->m_Literal.GetString()) : std::u16string();
}

// Widens character by character, which is correct for ASCII alone; that covers the numbers and
// names built here.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Puts the menu listener over a world in which kHuman looks at the base of kParty. Tests send
// events to the listener, then read the windows and the commands recorded in m_MainControl. The
// windows change on an event, so a test that alters the world sends Update before it looks.
class NeutralBaseMenuTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPartyWorld::SetUp();
        // A fatal assertion in the base class leaves just that function. Without this check the
        // set-up would go on with a world that is not there.
        if (HasFatalFailure())
            return;
        // The windows are created before the listener and the first event, because the menu and
        // the tests find them by name.
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {"OBJECTMENU_SHIP", CGUIWndFrame::kWidgetType});
        GetGUIElementMap().FindWnd("OBJECTMENU_SHIP")->SetVisible(false, false, true);
        Player(kParty)->SetType(PLAYERTYPE_HARBOUR);
        // Makes the human the acting player, whose id the posted commands then carry.
        m_Engine->m_CurPlayerID = kHuman;
        m_Menu = std::make_unique<CNeutralBaseListener>(m_Engine.get());
        // The base and its storage are both found through the party's island, so each step is
        // asserted before the next one uses it.
        CIsland* island = m_World->GetIsland(m_World->GetIslandIDOfObject(kParty));
        ASSERT_NE(island, nullptr);
        m_Base = Kontor(kParty, island->GetIslandID());
        ASSERT_NE(m_Base, nullptr);
        m_Storage = island->GetWarehouse(kParty);
        ASSERT_NE(m_Storage, nullptr);
        m_Wood = ProductFromName("Wood", -1);
        m_Tools = ProductFromName("Tools", -1);
        // Recording the peasants alone opens the first tab; the tab test records the citizens
        // later to open the second.
        m_World->RecordResidentLevelReached(kHuman, kPeasant);
        // Comes last, when the listener, the windows and the reached level are all in place.
        Select(m_Base);
    }
    void TearDown() override
    {
        // The listener was given a raw pointer to the engine, so it goes before the base class
        // takes the world down.
        m_Menu.reset();
        CPartyWorld::TearDown();
    }
    // Delivers an event with the window that caused it. The numbers used below are 1 to buy an
    // achievement, 2 to choose a tab, 3 to set the display mode, 4 to shuffle and 6 to refresh.
    // Event 1 depends on the sender; the others are sent without one.
    int32 Send(int32 event, const char* parameters, CGUIWnd* sender = nullptr)
    {
        CGUIListenerMessage message("", parameters);
        message.m_EventID = ObjectmenuNeutralBaseBase::kMenuID + event;
        return m_Menu->OnListenerMessage(message, CGUIEventContext(0, 0, sender, nullptr));
    }
    void Update() { Send(6, ""); }
    // Clears first, so at most the given object is selected. A null object leaves nothing
    // selected.
    void Select(CHandle* object)
    {
        m_World->ClearSelection();
        if (object)
            m_World->Select(object, false, false);
    }
    // Takes the wanted stock in kg, 1000 to the ton, and books the difference: from 5000 to 12999
    // it adds 7999.
    void SetTons(int32 ware, int32 kg) { m_Storage->ChangeStock(ware, kg - m_Storage->GetStock(ware)); }
    // The peasant level's achievements in the admiral's trade data; the
    // profiles are read again.
    void GiveAchievements(int32 product, int32 item)
    {
        std::stringstream text;
        // The reading stream is a temporary that closes at the end of this statement, well before
        // the same file is rewritten below.
        text << std::ifstream(kProfileFile).rdbuf();
        std::string xml = text.str();
        const size_t profile = xml.find("<GUID>" + std::to_string(kAdmiral) + "</GUID>");
        ASSERT_NE(profile, std::string::npos);
        // Each search starts where the previous one ended, which leads from the admiral's id to
        // its trade data and then to the peasant level. A search from the top of the file could
        // stop at another profile.
        const size_t trade = xml.find("<LevelTradeData>", profile);
        ASSERT_NE(trade, std::string::npos);
        const std::string peasant = "<Peasant>";
        const size_t at = xml.find(peasant, trade);
        ASSERT_NE(at, std::string::npos);
        // Inserts directly behind the opening tag and leaves the level's other entries in place.
        // The tests pass 0 for an achievement that the level should not have.
        xml.insert(at + peasant.size(), "<ProductAchievement>" + std::to_string(product) +
                                            "</ProductAchievement><ItemAchievement>" + std::to_string(item) +
                                            "</ItemAchievement>");
        // The writing stream is a temporary as well, so the text is flushed and the file closed
        // before Load reads it.
        std::ofstream(kProfileFile, std::ios::trunc) << xml;
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // The party is set again so that it takes up the reloaded profile, and its player type is
        // then set again as in SetUp.
        SetParty(kAdmiral);
        Player(kParty)->SetType(PLAYERTYPE_HARBOUR);
        ASSERT_NE(Peasants(), nullptr);
        ASSERT_NE(Peasants()->GetLevelTradeData(), nullptr);
        ASSERT_EQ(Peasants()->GetLevelTradeData()->m_ProductAchievement, product);
    }
    // Looks the level up on each call, so the result is current even after GiveAchievements has
    // renewed the party. It is null without party data.
    CThirdPartyProductActivation* Peasants() { return Data() ? Data()->GetWares()->Find(kPeasant) : nullptr; }
    // Picks the commands with this id out of those recorded since the test began. Each is a flat
    // list: the id, the number of values that follow, then the values.
    std::vector<std::vector<int32>> Commands(int32 id) { return QuorTest::CommandsWithID(m_MainControl.m_Commands, id); }

    CRecordingGUICore m_GUI;
    std::unique_ptr<CNeutralBaseListener> m_Menu;
    CHandle* m_Base = nullptr;
    CWarehouse* m_Storage = nullptr;
    int32 m_Wood = -1;
    int32 m_Tools = -1;
};

TEST_F(NeutralBaseMenuTest, TheTabsFollowTheHighestLevelEverReached)
{
    Update();
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_CIVTAB1"));
    for (const char* hidden : {"NEUTRALBASE_CIVTAB2", "NEUTRALBASE_CIVTAB5", "NEUTRALBASE_CIVTAB6"})
        EXPECT_FALSE(MenuWindowShown(hidden)) << hidden;
    // Reaching the next level adds exactly the next tab; the third stays hidden.
    m_World->RecordResidentLevelReached(kHuman, kCitizen);
    Update();
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_CIVTAB2"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_CIVTAB3"));
    EXPECT_TRUE(MenuWindow<CGUIWndButton>("NEUTRALBASE_CIVTAB1")->IsToggled()) << "tab 0 from the start";
}

TEST_F(NeutralBaseMenuTest, TheWaresShowStockOrWhatTheBaseStillTakesInTons)
{
    // Both amounts lie one kilogram below a full ton: 12999 kg must show as 12 and 999 kg count as
    // 0, so tons are rounded down.
    SetTons(m_Wood, 12999);
    SetTons(m_Tools, 999);
    Update();
    ASSERT_TRUE(MenuWindowShown(Slot("WARE_PANEL", 1).c_str()));
    ASSERT_TRUE(MenuWindowShown(Slot("WARE_PANEL", 2).c_str()));
    EXPECT_FALSE(MenuWindowShown(Slot("WARE_PANEL", 3).c_str())) << "two products";
    // Wood is sold: its stock. Tools are bought: the count minus 999 kg, which are 0 t.
    const int32 count = Peasants()->GetLevelTradeData()->m_Products[1].m_ProductCount;
    EXPECT_EQ(LabelText(Slot("WARE_AMOUNT", 1)), u"12");
    EXPECT_EQ(LabelText(Slot("WARE_AMOUNT", 2)), U16(std::to_string(count)));
    // The arrow tells the direction of trade: toggled for a ware the base sells, untoggled for one
    // it buys.
    EXPECT_TRUE(MenuWindow<CGUIWndButton>(Slot("WARE_ARROW", 1).c_str())->IsToggled());
    EXPECT_FALSE(MenuWindow<CGUIWndButton>(Slot("WARE_ARROW", 2).c_str())->IsToggled());
    // No product achievement: owned, so only the empty stock disables.
    EXPECT_TRUE(MenuWindow<CGUIWndButton>(Slot("WARE_ICONLABEL", 1).c_str())->IsEnabled());
    EXPECT_FALSE(MenuWindow<CGUIWndButton>(Slot("WARE_ICONLABEL", 2).c_str())->IsEnabled());
    EXPECT_FALSE(MenuWindowShown(Slot("WARE_LOCK", 1).c_str()));
    // Without a product achievement there is nothing to buy and nothing to lock. The two button
    // variants checked next belong to other display modes.
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_WARESET_BTN"));
    EXPECT_FALSE(MenuWindowShown(Slot("WARE_ICONBUTTON", 1).c_str()));
    EXPECT_FALSE(MenuWindowShown(Slot("WARE_POPUPBUTTON", 1).c_str()));
    SetTons(m_Tools, 3000);
    Update();
    // 3000 kg are three full tons, and the base takes that much less than its count.
    EXPECT_EQ(LabelText(Slot("WARE_AMOUNT", 2)), U16(std::to_string(count - 3)));
}

TEST_F(NeutralBaseMenuTest, TheProductAchievementIsBoughtByTheWorldCommandAndThenUnlocksTheSlots)
{
    GiveAchievements(kAchievement, 0);
    SetTons(m_Wood, 5000);
    Update();
    CGUIWndButton* buy = MenuWindow<CGUIWndButton>("NEUTRALBASE_WARESET_BTN");
    EXPECT_TRUE(buy->IsVisible());
    EXPECT_FALSE(buy->IsEnabled()) << "no honour";
    EXPECT_TRUE(MenuWindowShown(Slot("WARE_LOCK", 1).c_str()));
    EXPECT_FALSE(MenuWindow<CGUIWndButton>(Slot("WARE_ICONLABEL", 1).c_str())->IsEnabled());
    // The event is sent although the button is disabled, which shows that the listener checks the
    // cost itself and does not rely on the button.
    Send(1, "", buy);
    EXPECT_TRUE(Commands(CWorldManager::kCmdBuyAchievement).empty()) << "not affordable";

    // Resource 1 is the honour; 200 covers the cost of 180.
    Player(kHuman)->SetResource(1, 200);
    Update();
    EXPECT_TRUE(buy->IsEnabled());
    // Another window's name buys nothing.
    Send(1, "", MenuWindow<CGUIWndButton>("NEUTRALBASE_SHIP_TRADE"));
    EXPECT_TRUE(Commands(CWorldManager::kCmdBuyAchievement).empty());
    Send(1, "", buy);
    const auto posted = Commands(CWorldManager::kCmdBuyAchievement);
    ASSERT_EQ(posted.size(), 1u);
    // The 2 is the number of values that follow: the buying player and the achievement.
    EXPECT_EQ(posted[0], (std::vector<int32> {CWorldManager::kCmdBuyAchievement, 2, kHuman, kAchievement}));

    // The menu merely posts the command, and the test hands it to the world to carry it out. Until
    // then no honour is spent and nothing is unlocked.
    m_World->HandleMessage(posted[0].data(), 0);
    EXPECT_EQ(m_World->GetGuidCount(kHuman, kAchievement), 1);
    // 200 minus the cost of 180.
    EXPECT_EQ(Player(kHuman)->GetResource(1), 20);
    // Bought once: a second command changes nothing.
    m_World->HandleMessage(posted[0].data(), 0);
    EXPECT_EQ(Player(kHuman)->GetResource(1), 20);
    Update();
    EXPECT_FALSE(buy->IsVisible());
    EXPECT_FALSE(MenuWindowShown(Slot("WARE_LOCK", 1).c_str()));
    EXPECT_TRUE(MenuWindow<CGUIWndButton>(Slot("WARE_ICONLABEL", 1).c_str())->IsEnabled());
}

TEST_F(NeutralBaseMenuTest, TheShuffleShowsItsRingByTheRemainingCooldownAndPostsTheLevel)
{
    // Sets the clock. The party's next shuffle time does not lie ahead of it, so the ring stays
    // hidden.
    At(1000);
    Update();
    // Items owned (no item achievement), a cooldown: the shuffle button, not the label.
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_ITEMSHUFFLE_BUTTON"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_ITEMSET_UNLOCKED_LABEL"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_ITEMSET_BUTTON"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_ITEMSHUFFLE_COOLDOWN")) << "no cooldown runs";
    // 40 % of the 120 s cooldown remain.
    At(100000);
    // The end of the cooldown is an absolute time in milliseconds, here 48000 of the 120000 ahead
    // of the clock.
    Peasants()->m_NextShuffleItemsTime = 100000 + 48000;
    Update();
    auto* ring = MenuWindow<CGUIWndCircularlyProgressBar>("NEUTRALBASE_ITEMSHUFFLE_COOLDOWN");
    EXPECT_TRUE(ring->IsVisible());
    // The ring shows the part that has passed, not the part that remains: 100 minus 40 gives 60.
    EXPECT_EQ(ring->GetValue(), 60);
    EXPECT_FALSE(MenuWindow<CGUIWndButton>("NEUTRALBASE_ITEMSHUFFLE_BUTTON")->IsEnabled());
    // Unlike the purchase, this event posts its command even while its button is disabled, so the
    // menu applies no cooldown check of its own here.
    Send(4, "");
    const auto posted = Commands(CWorldManager::kCmdShuffleItems);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (std::vector<int32> {CWorldManager::kCmdShuffleItems, 3, kHuman, kParty, kPeasant}));
}

TEST_F(NeutralBaseMenuTest, TheShownLevelIsTheSelectedBasesLevelOfTheTab)
{
    // The selected base's first tab shows the peasants' level, whose shuffle offer the texts read.
    ASSERT_NE(Peasants(), nullptr);
    // The selection made in SetUp is enough for this; no refresh is sent first.
    EXPECT_EQ(m_Menu->GetShownActivation(), Peasants());
    const ProfileLevelTradeData* level = m_Menu->GetShownActivation()->GetLevelTradeData();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_ShuffleItems.m_Cooldown, 120000);
    // Another tab shows the citizens' level, a tab beyond the six none.
    ASSERT_NE(Data()->GetWares()->Find(kCitizen), nullptr);
    // The parameter counts from 0, so "1" is the second tab.
    Send(2, "1");
    EXPECT_EQ(m_Menu->GetShownActivation(), Data()->GetWares()->Find(kCitizen));
    Send(2, "6");
    // Whoever reads the shown activation must expect null, since a tab beyond the last is stored
    // without complaint.
    EXPECT_EQ(m_Menu->GetShownActivation(), nullptr);
}

TEST_F(NeutralBaseMenuTest, ThePreferredGoodsTagListsThePartysPreferredWaresTwoToARow)
{
    CTextTagProcessor processor;
    m_GUI.m_Texts.SetTagProcessor(&processor);
    processor.RegisterTags();
    // A scope guard: its deleter frees nothing and just unhooks the processor from the GUI's
    // texts. Being declared after the processor it runs before the processor is destroyed, also
    // when a failed assertion ends the test early.
    const std::unique_ptr<CRecordingGUICore, void (*)(CRecordingGUICore*)> detach(
        &m_GUI, [](CRecordingGUICore* gui) { gui->m_Texts.SetTagProcessor(nullptr); });
    // The angle brackets mark the ends of the text, so a tag that expands to nothing is visible as
    // "<>". The expansion must report success in that case too.
    const auto expand = [&] {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(u"<[THIRDPARTY_PREFERRED_GOODS]>", CTextFormat(), out));
        return std::u16string(out.GetString());
    };
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    EXPECT_EQ(expand(), u"<>") << "no message shown";
    // The wares are written out of order, and one alone has a sell value; the other two must then
    // show 0.
    EditProfile(kAdmiral, "Trade",
                "<PreferredWares>Tools;Wood;Stone</PreferredWares><PreferredSellWares><Tools>4</Tools></PreferredSellWares>");
    CThirdMessage message;
    message.m_Text = 1;
    message.m_PlayerID = kParty;
    ASSERT_GE(list->AddMessage(message, true), 0);
    // In ware order, each with its icon, name and sell value; every second entry is centred.
    std::vector<int32> wares = {m_Wood, m_Tools, ProductFromName("Stone", -1)};
    // The list is expected by ascending ware number, whatever order the profile names them in.
    std::sort(wares.begin(), wares.end());
    std::u16string expected = u"<";
    for (size_t i = 0; i < wares.size(); ++i) {
        const int32 icon = g_pGUIBalancing->GetProductIconGUID(wares[i]);
        // The name of a ware is the text stored under the GUID of its icon, so each icon gets a
        // text of its own.
        m_GUI.m_Texts.m_Texts[static_cast<uint32>(icon)] = "ware" + std::to_string(wares[i]);
        // With three wares, the entry at index 1 opens with the centring tag and those at 0 and 2
        // do not, which makes rows of two.
        expected += (i % 2 == 1 ? u"[CENTERXPOS]" : u"") + std::u16string(u"[AUTOSIZE_ICONGUID ") +
                    U16(std::to_string(icon)) + u" 0] " + U16("ware" + std::to_string(wares[i])) + u" " +
                    (wares[i] == m_Tools ? u"4" : u"0");
    }
    expected += u">";
    EXPECT_EQ(expand(), expected);
    // A party without preferred wares lists nothing.
    list->ClearMessages();
    EditProfile(kAdmiral, "Trade", "<PreferredWares></PreferredWares>");
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(expand(), u"<>");
    list->ClearMessages();
}

TEST_F(NeutralBaseMenuTest, TheSupportFleetTagsShowThePartysHonourCostAndCooldown)
{
    CTextTagProcessor processor;
    m_GUI.m_Texts.SetTagProcessor(&processor);
    processor.RegisterTags();
    const std::unique_ptr<CRecordingGUICore, void (*)(CRecordingGUICore*)> detach(
        &m_GUI, [](CRecordingGUICore* gui) { gui->m_Texts.SetTagProcessor(nullptr); });
    // The bar keeps the two tags apart: if one came out empty, the result would show which.
    const auto expand = [&] {
        CZQStringW out;
        EXPECT_TRUE(
            m_GUI.m_Texts.ExpandTags(u"<[SUPPORTFLEET_HONOUR_COSTS]|[SUPPORTFLEET_COOLDOWN]>", CTextFormat(), out));
        return std::u16string(out.GetString());
    };
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(expand(), u"<|>") << "no message shown";
    CThirdMessage message;
    message.m_Text = 1;
    message.m_PlayerID = kParty;
    EditProfile(kAdmiral, "MilitarySupport", "<HonourCost>75</HonourCost><Cooldown>90000</Cooldown>");
    ASSERT_NE(Player(kParty)->GetProfileData()->GetMilitarySupport(), nullptr);
    ASSERT_GE(list->AddMessage(message, true), 0);
    // The profile holds the cooldown in milliseconds and the text is made from seconds, so 90000
    // becomes 90. The expected text uses the same formatter, which keeps the test independent of
    // its wording.
    EXPECT_EQ(expand(), u"<75|" + std::u16string(CGUIListenerHelper::FormatDuration(90).GetString()) + u">");
    // A message of no player names no fleet.
    list->ClearMessages();
    message.m_PlayerID = -1;
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(expand(), u"<|>");
    list->ClearMessages();
}

TEST_F(NeutralBaseMenuTest, ATabBeyondTheSixStoresItsValueAndFindsNoLevel)
{
    SetTons(m_Wood, 5000);
    Update();
    ASSERT_TRUE(MenuWindowShown(Slot("WARE_PANEL", 1).c_str()));
    const bool shuffleShown = MenuWindowShown("NEUTRALBASE_ITEMSHUFFLE_BUTTON");
    // Mode 1 is the active trade, the mode in which a valid tab change sends a message. Testing
    // the invalid tab here shows that its silence does not come from the mode.
    Send(3, "1; -1; -1");
    const int32 queued = m_GUI.GetQueuedListenerMessageCount();
    EXPECT_EQ(Send(2, "6"), 1);
    // The value is stored as it came, neither clamped nor refused.
    EXPECT_EQ(m_Menu->GetCivLevelTab(), 6);
    EXPECT_TRUE(MenuWindow<CGUIWndButton>("NEUTRALBASE_CIVTAB1")->IsToggled()) << "nothing toggled";
    EXPECT_EQ(m_GUI.GetQueuedListenerMessageCount(), queued) << "nothing sent";
    // Back to mode 0 for the look at the windows, which is also the mode for the valid tab below.
    Send(3, "0; -1; -1");
    Update();
    for (int32 k = 1; k <= 3; ++k) {
        EXPECT_FALSE(MenuWindowShown(Slot("WARE_PANEL", k).c_str())) << k;
        EXPECT_FALSE(MenuWindowShown(Slot("ITEM_PANEL", k).c_str())) << k;
    }
    // The slots are emptied for a tab without a level, but the shuffle button is not touched and
    // keeps its earlier state.
    EXPECT_EQ(MenuWindowShown("NEUTRALBASE_ITEMSHUFFLE_BUTTON"), shuffleShown) << "left as it was";
    // A valid tab tells the active trade panel only in the trade mode.
    Send(2, "2");
    EXPECT_TRUE(MenuWindow<CGUIWndButton>("NEUTRALBASE_CIVTAB3")->IsToggled());
    EXPECT_EQ(m_GUI.GetQueuedListenerMessageCount(), queued);
    Send(3, "1; -1; -1");
    // Counted after the mode switch, so a message queued by the switch itself is not taken for the
    // tab's.
    const int32 withMode = m_GUI.GetQueuedListenerMessageCount();
    Send(2, "1");
    EXPECT_TRUE(MenuWindow<CGUIWndButton>("NEUTRALBASE_CIVTAB2")->IsToggled());
    EXPECT_EQ(m_GUI.GetQueuedListenerMessageCount(), withMode + 1);
}

// The parameters of event 3 are the mode, the wanted visibility and the id of a popup's base. For
// the visibility 1 shows, 0 hides and -1 leaves the frame as it is.
TEST_F(NeutralBaseMenuTest, TheVisibilityRequestOfTheDisplayMode)
{
    CGUIWnd* frame = GetGUIElementMap().FindWnd("OBJECTMENU_NEUTRAL_BASE");
    ASSERT_TRUE(frame->IsVisible());
    Send(3, "0; -1; -1");
    EXPECT_TRUE(frame->IsVisible()) << "-1 leaves it";
    Send(3, "0; 0; -1");
    EXPECT_FALSE(frame->IsVisible()) << "0 hides at once";
    // -1 keeps a hidden frame hidden too; it does not mean shown by default.
    Send(3, "0; -1; -1");
    EXPECT_FALSE(frame->IsVisible());
    Send(3, "0; 1; -1");
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_TRADE_QUANTITY_BUTTONS"));
    Send(3, "1; -1; -1");
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_TRADE_QUANTITY_BUTTONS"));
    EXPECT_EQ(m_Menu->GetDisplayMode(), CNeutralBaseListener::kModeActiveTrade);
}

TEST_F(NeutralBaseMenuTest, ThePopupShowsItsBaseWithoutTheAchievementWhileAnotherObjectIsSelected)
{
    GiveAchievements(kAchievement, 0);
    SetTons(m_Wood, 5000);
    // Nothing is selected from here on, so whatever the windows show must come from the base named
    // in the message.
    Select(nullptr);
    // Mode 2 is the popup, made visible, with the id of its base as the third value.
    const std::string popup = "2; 1; " + std::to_string(m_Base->m_ID);
    Send(3, popup.c_str());
    EXPECT_EQ(m_Menu->GetPopupHID(), m_Base->m_ID);
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_STATUS_PANEL"));
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_SLIDER_PANEL"));
    Update();
    ASSERT_TRUE(MenuWindowShown(Slot("WARE_PANEL", 1).c_str()));
    EXPECT_TRUE(MenuWindowShown(Slot("WARE_POPUPBUTTON", 1).c_str()));
    EXPECT_FALSE(MenuWindowShown(Slot("WARE_ICONLABEL", 1).c_str()));
    // Not owned, yet amount, price and arrow stay enabled in the popup.
    EXPECT_TRUE(MenuWindowShown(Slot("WARE_LOCK", 1).c_str()));
    // In the popup the lock is a mark on the ware and does not disable these labels.
    EXPECT_TRUE(MenuWindow<CGUIWndLabel>(Slot("WARE_AMOUNT", 1).c_str())->IsEnabled());
    EXPECT_TRUE(MenuWindow<CGUIWndLabel>(Slot("WARE_PRICE", 1).c_str())->IsEnabled());
    EXPECT_EQ(LabelText(Slot("WARE_AMOUNT", 1)), U16("5"));
    // The purchase goes to the popup's base.
    Player(kHuman)->SetResource(1, 200);
    // With an empty selection, the achievement and its cost are found through the popup's base
    // alone.
    Send(1, "", MenuWindow<CGUIWndButton>("NEUTRALBASE_WARESET_BTN"));
    EXPECT_EQ(Commands(CWorldManager::kCmdBuyAchievement).size(), 1u);
}
} // namespace

namespace
{
TEST_F(NeutralBaseMenuTest, TheItemAchievementLocksTheOfferedItemsUntilItIsBoughtThenTheShuffleShows)
{
    // The reverse of the product test: no product achievement, but one for the items.
    GiveAchievements(0, kAchievement);
    At(1000);
    // The level's offer is brought up to date directly, so that there is an item to show before
    // the menu refreshes.
    Peasants()->Update();
    std::vector<int32> items;
    Peasants()->GetCurrentItems(items);
    ASSERT_EQ(items.size(), 1u) << "one item at the start";
    Update();
    ASSERT_TRUE(MenuWindowShown(Slot("ITEM_PANEL", 1).c_str()));
    EXPECT_FALSE(MenuWindowShown(Slot("ITEM_PANEL", 2).c_str())) << "an empty slot";
    // The same window is checked again after the purchase, so the pointer is kept.
    CGUIWndButton* label = MenuWindow<CGUIWndButton>(Slot("ITEM_ICONLABEL", 1).c_str());
    EXPECT_EQ(label->GetIconGUID(), items[0]);
    EXPECT_FALSE(label->IsEnabled());
    EXPECT_TRUE(MenuWindowShown(Slot("ITEM_LOCK", 1).c_str()));
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_ITEMSET_BUTTON"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_ITEMSHUFFLE_BUTTON"));
    // Before the purchase this label stands where the shuffle button will be; afterwards the two
    // change places.
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_ITEMSET_UNLOCKED_LABEL"));

    Player(kHuman)->SetResource(1, 200);
    Update();
    Send(1, "", MenuWindow<CGUIWndButton>("NEUTRALBASE_ITEMSET_BUTTON"));
    const auto posted = Commands(CWorldManager::kCmdBuyAchievement);
    ASSERT_EQ(posted.size(), 1u);
    // Index 3 is the achievement, after the command id, the value count and the player.
    EXPECT_EQ(posted[0][3], kAchievement);
    m_World->HandleMessage(posted[0].data(), 0);
    Update();
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_ITEMSET_BUTTON"));
    // The item's button is enabled by the purchase alone; the offered item was there before, but
    // locked.
    EXPECT_TRUE(label->IsEnabled());
    EXPECT_FALSE(MenuWindowShown(Slot("ITEM_LOCK", 1).c_str()));
    // The level has a cooldown: the shuffle button instead of the unlocked label.
    EXPECT_TRUE(MenuWindowShown("NEUTRALBASE_ITEMSHUFFLE_BUTTON"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBASE_ITEMSET_UNLOCKED_LABEL"));
}
} // namespace
