// The activations page: what each tab sells (only priced entries, in table
// order, no more than its slots), how owned and not owned items look, the
// buy buttons against the available points and a portrait's preconditions,
// and the purchases with their index checks.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"

#include "tests/data/PropertyDataTestSupport.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/menus/MenuWindowSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The body goes in unchanged, which lets calls be nested but also means that a plain text must not
// contain markup characters.
std::string El(const std::string& name, const std::string& body) { return "<" + name + ">" + body + "</" + name + ">"; }

// Builds one list entry with a child element per pair, in the order given. It suits flat entries;
// the portrait with preconditions is put together with El directly because it holds a list of its
// own.
std::string Item(std::initializer_list<std::pair<const char*, std::string>> fields)
{
    std::string body;
    for (const auto& [key, value] : fields)
        body += El(key, value);
    return El("Item", body);
}

// The fixture gives a CMainMenuListener a small price table in g_pBalancing, a list with profile 3
// as the current one and the windows of the activations page. A test changes points, achievements
// or owned items in the profile data, sends UPDATE_ACTIVATIONS_DIALOG so that the page takes them
// up, and then reads the buy lists and the windows. The buy events carry an index into those
// lists, so an update has to come before a purchase.
class MainMenuActivationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Noted before the folder changes, because TearDown returns to it.
        m_OldFolder = fs::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        // Two human-type profiles (portraits) and a computer one join the
        // copy's profile file (never the source tree's).
        const fs::path file = fs::current_path() / "data/config/ai/AIProfiles.xml";
        std::string text;
        {
            // The inner block closes the reader before the same file is opened again for writing.
            std::ifstream in(file);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // If the file already holds 39501, nothing is added, so entering a copy that was prepared
        // before does not give the same GUIDs twice.
        if (text.find("<GUID>39501</GUID>") == std::string::npos) {
            std::string assets;
            for (const auto& [guid, type] : {std::pair<int32, const char*>{39501, "Human"}, {39502, "Human"}, {39503, "Computer"}})
                assets += "<Asset><Template>ComputerOpponent</Template><Values><Standard><Name>T</Name><GUID>" +
                          std::to_string(guid) + "</GUID><PlayerType>" + type + "</PlayerType><Picture>pic" +
                          std::to_string(guid) + ".bg2</Picture></Standard></Values></Asset>";
            // The new assets go in front of the closing tag and become the last ones in the list.
            // Without that tag there is no valid place for them, so the test stops.
            const size_t at = text.find("</Assets>");
            ASSERT_NE(at, std::string::npos);
            text.insert(at, assets);
            // The unnamed stream is closed at the end of this statement, so the whole text is on
            // disk before Load reads it below.
            std::ofstream(file, std::ios::trunc) << text;
        }
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        m_Portraits = {39501, 39502};
        m_NotPortrait = 39503;
        // Confirms that the inserted profiles were really read and that Human comes out as player
        // type 1 and Computer as 2. The portrait offers depend on this difference.
        for (int32 guid : {39501, 39502, 39503}) {
            const CProfileDataContainer* container = CProfileDefinitions::GetInstance()->FindByGUID(guid);
            ASSERT_NE(container, nullptr);
            ASSERT_NE(container->GetStandard(), nullptr);
            EXPECT_EQ(container->GetStandard()->GetPlayerType(), guid == 39503 ? 2 : 1);
        }
        ASSERT_EQ(m_Portraits.size(), 2u);
        ASSERT_NE(m_NotPortrait, 0);

        // Seventeen ornaments: the first free, sixteen priced (one more than
        // the fifteen slots); colours 0 free, 1 and 2 priced; emblems the
        // first free, two priced; portraits: a free one, one of another
        // player type, a priced one and one with a precondition.
        std::string ornaments = Item({{"Ornament", "71000"}, {"Costs", "0"}, {"Image", "free_ornament"}});
        // Ornament k has the id 71000 + k and costs 10 * k, so the last one with a slot is 71015
        // for 150, and 71016 for 160 finds none.
        for (int32 k = 1; k <= 16; ++k)
            ornaments += Item({{"Ornament", std::to_string(71000 + k)}, {"Costs", std::to_string(10 * k)},
                               {"Image", "ornament" + std::to_string(k)}});
        // Colours are written as signed 32-bit numbers: -8388480 is 0xFF800080, the value that the
        // background check fades. The costs 50 and 51 lie one point apart, so a single point
        // decides between the two buttons.
        const std::string colors = Item({{"Color", "-16776961"}, {"Costs", "0"}, {"Name", "43001"}}) +
                                   Item({{"Color", "-8388480"}, {"Costs", "50"}, {"Name", "43005"}}) +
                                   Item({{"Color", "-16727872"}, {"Costs", "51"}, {"Name", "43006"}});
        const std::string emblems =
            Item({{"Emblem", "Lion"}, {"Costs", "0"}, {"IconGUID", "44001"}}) +
            Item({{"Emblem", "Eagle"}, {"Costs", "50"}, {"IconGUID", "44002"}}) +
            Item({{"Emblem", "Bear"}, {"Costs", "30"}, {"IconGUID", "44003"}});
        // The first portrait profile is listed twice, once free and once for 20 points with two
        // preconditions. The last entry is nested by hand, because Preconditions is a list inside
        // the entry.
        const std::string portraits =
            Item({{"Portrait", std::to_string(m_Portraits[0])}, {"Costs", "0"}, {"Tooltip", "42101"}}) +
            Item({{"Portrait", std::to_string(m_NotPortrait)}, {"Costs", "10"}, {"Tooltip", "42102"}}) +
            Item({{"Portrait", std::to_string(m_Portraits[1])}, {"Costs", "40"}, {"Tooltip", "42104"}}) +
            El("Item", El("Portrait", std::to_string(m_Portraits[0])) + El("Costs", "20") +
                           El("Preconditions", El("Item", El("Achievement", "90001")) + El("Item", El("Achievement", "90002"))) +
                           El("Tooltip", "42105"));
        // The table is a global pointer. TearDown puts the old one back, while m_Balancing lives
        // on until the fixture itself is destroyed.
        m_SavedBalancing = g_pBalancing;
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing, El("Balancing", El("PlayerOrnaments", ornaments) + El("PlayerColors", colors) +
                                                     El("PlayerEmblems", emblems) + El("PlayerPortraits", portraits)));
        g_pBalancing = m_Balancing->GetBalancing();
        ASSERT_NE(g_pBalancing, nullptr);
        ASSERT_EQ(g_pBalancing->GetPlayerOrnaments()->size(), 17u);
        ASSERT_EQ(g_pBalancing->GetPlayerPortraits()->size(), 4u);
        ASSERT_EQ(g_pBalancing->GetPlayerPortraits()->back().m_Preconditions, (std::vector<int32> {90001, 90002}));

        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        CGUICore* core = CGUICore::GetInstance();
// Runs through the menu's own event list and registers each name under kMenuID plus its number, so
// that the names given to Send are known to the core. The kinds, handler and owner columns are not
// needed here.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        std::string tips;
        // Tool tip 42104 gets one text for each button state, at offsets of ten, twenty and thirty
        // million. The highest id is 30042104, which the upper limit of 39999999 for the text file
        // still covers.
        for (int32 offset : {10000000, 20000000, 30000000})
            tips += std::to_string(42104 + offset) + "=t\n";
        // UTF-16 little endian: the byte mark, then each ASCII character followed by a zero byte.
        std::string bytes("\xFF\xFE", 2);
        for (const char c : tips) {
            bytes.push_back(c);
            bytes.push_back('\0');
        }
        ASSERT_TRUE(core->GetTextEngine()->AddTextFile(m_Files.Write("tips.txt", bytes).c_str(), "", 0, 39999999));
        auto* desktop = static_cast<CGUIWndDesktop*>(core->GetDesktop());
        // The page's own windows.
        std::vector<QuorTest::SMenuName> names;
// The page column is turned into a string and compared, so of all the menu's elements only those
// of the activations page are collected. The array version below does the same for each number
// from first to last, and arrays with listed names expand to nothing.
#define QUOR_TEST_NAMED(member, type, name, page) \
    if (std::string(#page) == "ACTIVATIONS")        \
        names.push_back({name, type::kWidgetType});
#define QUOR_TEST_ARRAY(member, type, stem, first, last, page) \
    for (int32 n = first; n <= last && std::string(#page) == "ACTIVATIONS"; ++n) \
        names.push_back({std::string(stem) + std::to_string(n), type::kWidgetType});
#define QUOR_TEST_ARRAY_NAMES(member, type, page, ...)
        QUOR_MAIN_MENU_NAMED_ELEMENTS(QUOR_TEST_NAMED)
        QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_TEST_ARRAY, QUOR_TEST_ARRAY_NAMES)
#undef QUOR_TEST_NAMED
#undef QUOR_TEST_ARRAY
#undef QUOR_TEST_ARRAY_NAMES
        ASSERT_EQ(names.size(), 4u * 15 + 4u * 15 + 4u * 12 + 4u * 12 + 4 + 9 + 6);
        QuorTest::AddMenuWindows(desktop, names);

        m_Profiles = std::make_unique<CPlayerProfiles>(nullptr);
        CPlayerProfile& profile = m_Profiles->m_Profiles[3];
        profile.m_ProfileID = 3;
        profile.m_Name = CZQStringW(u"Livia");
        // The code is made after the id and the name are filled in. The purchase test compares it
        // with the code after buying and expects IsProfileAuthentic to hold.
        UpdateProfileAuthenticationCode(&profile);
        m_Profiles->m_CurrentProfileID = 3;
        m_Menu = std::make_unique<CMainMenuListener>();
        // The menu gets a plain pointer; the fixture keeps the list and frees it only after the
        // menu is gone.
        m_Menu->SetProfileList(m_Profiles.get());
    }
    void TearDown() override
    {
        // The menu goes before the core with its windows and before the profile list, since it
        // works on both.
        m_Menu.reset();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        m_Profiles.reset();
        g_pBalancing = m_SavedBalancing;
        fs::current_path(m_OldFolder);
    }
    // Dereferences the current profile without a check, so it must not be used once
    // m_CurrentProfileID names no profile.
    CPlayerProfile& Profile() { return *m_Profiles->GetCurrentProfile(); }
    // Calls the menu directly with an empty event context. The parameter is the text that follows
    // the event name, for the purchases the index as decimal digits.
    void Send(const char* event, const std::string& parameters = std::string())
    {
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters.c_str()), CGUIEventContext());
    }
    static CGUIWndButton* Button(const std::string& name) { return QuorTest::MenuWindow<CGUIWndButton>(name.c_str()); }
    static CGUIWndLabel* Label(const std::string& name) { return QuorTest::MenuWindow<CGUIWndLabel>(name.c_str()); }
    static bool Shown(const std::string& name) { return QuorTest::MenuWindowShown(name.c_str()); }
    // Reads the literal text as UTF-8; a button without a text state gives an empty string.
    static std::string ButtonText(const std::string& name)
    {
        const CGUITextElementState* state = Button(name)->GetTextElement().GetState();
        return state != nullptr ? Platform::Utf16ToUtf8(state->m_Literal.GetString()) : std::string();
    }
    // The grey look is not a property of the window but a running sequence, so the check asks
    // whether that sequence runs under the picture's name.
    static bool Greyed(const std::string& name)
    {
        return CGUICore::GetInstance()->GetSequenceManager().IsSequenceRunning(
            name, "data/config/gui/sequences/portraitbuttongreyed.xml");
    }

    fs::path m_OldFolder;
    GUITempDir m_Files;
    std::vector<int32> m_Portraits;
    int32 m_NotPortrait = 0;
    CPropertyDataBalancing* m_SavedBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    std::unique_ptr<CPlayerProfiles> m_Profiles;
    std::unique_ptr<CMainMenuListener> m_Menu;
};

} // namespace

TEST_F(MainMenuActivationsTest, EachTabSellsOnlyPricedEntriesInTableOrderUpToItsSlots)
{
    Send("UPDATE_ACTIVATIONS_DIALOG");
    std::vector<int32> ornaments;
    // The free 71000 is passed over and the list ends at 71015, the fifteenth priced ornament.
    for (int32 k = 1; k <= 15; ++k)
        ornaments.push_back(71000 + k);
    EXPECT_EQ(m_Menu->GetOrnamentBuyList(), ornaments);
    // Colours are listed by their position in the table, where the free one has position 0.
    // Emblems are listed by their IconGUID, while ornaments and portraits use their own ids.
    EXPECT_EQ(m_Menu->GetColorBuyList(), (std::vector<int32> {1, 2}));
    EXPECT_EQ(m_Menu->GetEmblemBuyList(), (std::vector<int32> {44002, 44003}));
    // The free portrait and the profile of another player type are not sold.
    EXPECT_EQ(m_Menu->GetPortraitBuyList(), (std::vector<int32> {m_Portraits[1], m_Portraits[0]}));

    for (int32 n = 1; n <= 15; ++n)
        EXPECT_TRUE(Shown("MAIN_MENU_ACTIVATIONS_ORNAMENT_LABEL" + std::to_string(n))) << n;
    EXPECT_EQ(Label("MAIN_MENU_ACTIVATIONS_ORNAMENT_NAME1")->GetTextElement().GetTextGUID(), 71001);
    EXPECT_EQ(Label("MAIN_MENU_ACTIVATIONS_COLORS_NAME2")->GetTextElement().GetTextGUID(), 43006);
    EXPECT_EQ(Label("MAIN_MENU_ACTIVATIONS_EMBLEM_NAME1")->GetTextElement().GetTextGUID(), 44002);
    // Slots past the offers are hidden.
    EXPECT_TRUE(Shown("MAIN_MENU_ACTIVATIONS_COLOR_LABEL2"));
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_COLOR_LABEL3"));
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_COLOR_LABEL12"));
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_EMBLEM_LABEL3"));
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_PORTRAIT_LABEL3"));
    // A not owned item: its price on the buy button, the faded colour, the picture not greyed.
    EXPECT_EQ(ButtonText("MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON1"), "[AUTOSIZE_ICONGUID 1149] 50");
    EXPECT_EQ(ButtonText("MAIN_MENU_ACTIVATIONS_ORNAMENT_BUY_BUTTON15"), "[AUTOSIZE_ICONGUID 1149] 150");
    EXPECT_EQ(Label("MAIN_MENU_ACTIVATIONS_COLOR_BACKGROUND1")->GetSettings().m_Color, FadePlayerColor(0xFF800080u));
    EXPECT_FALSE(Greyed("MAIN_MENU_ACTIVATIONS_EMBLEM_PICTURE1"));
    // A portrait's buy button carries the tool tips of its "Tooltip" (a
    // state's tip is set only when its text exists).
    CGUIWndButton* portrait = Button("MAIN_MENU_ACTIVATIONS_PORTRAITS_BUY_BUTTON1");
    // State n carries 42104 + (n + 1) * 10000000, so the normal tip of state 0 is 52104 - 10000 +
    // 9990000 + 0, that is 10042104.
    EXPECT_EQ(portrait->GetStateToolTipGUID(0), 42104 + 10000000);
    EXPECT_EQ(portrait->GetStateToolTipGUID(1), 42104 + 20000000);
    EXPECT_EQ(portrait->GetStateToolTipGUID(2), 42104 + 30000000);
}

TEST_F(MainMenuActivationsTest, AnItemIsAffordableWithExactlyItsCostsAndAPortraitNeedsItsPreconditions)
{
    struct Case
    {
        const char* what;
        int32 points;
        std::vector<int32> achievements;
        bool color50, color51, portrait40, portrait20;
    };
    // The edges are a price met exactly and one point less: 49 points leave the colour for 50
    // disabled, 50 enable it. The portrait for 20 needs both achievements and the points, so it
    // stays disabled with 51 points and one achievement and also with 19 points and both.
    const Case cases[] = {
        {"no points", 0, {}, false, false, false, false},
        {"one short of the first colour", 49, {}, false, false, true, false},
        {"exactly the first colour", 50, {}, true, false, true, false},
        {"both colours", 51, {}, true, true, true, false},
        {"only the second precondition", 51, {90002}, true, true, true, false},
        {"only the first precondition", 51, {90001}, true, true, true, false},
        {"both preconditions", 51, {90001, 90002}, true, true, true, true},
        {"both preconditions, too few points", 19, {90001, 90002}, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Nothing is bought in this test, so the available points are simply this base. All rows
        // use one profile, and each sets its points and its achievements anew.
        m_Profiles->m_PointsAccountBase = c.points;
        Profile().m_GainedAchievements = std::set<int32>(c.achievements.begin(), c.achievements.end());
        Send("UPDATE_ACTIVATIONS_DIALOG");
        EXPECT_EQ(m_Menu->GetAvailableActivationPoints(), c.points) << c.what;
        EXPECT_EQ(Button("MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON1")->IsEnabled(), c.color50) << c.what;
        EXPECT_EQ(Button("MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON2")->IsEnabled(), c.color51) << c.what;
        // The buttons follow the table and not the price: button 1 is the portrait for 40 and
        // button 2 the one for 20 with the preconditions.
        EXPECT_EQ(Button("MAIN_MENU_ACTIVATIONS_PORTRAITS_BUY_BUTTON1")->IsEnabled(), c.portrait40) << c.what;
        EXPECT_EQ(Button("MAIN_MENU_ACTIVATIONS_PORTRAITS_BUY_BUTTON2")->IsEnabled(), c.portrait20) << c.what;
    }
}

TEST_F(MainMenuActivationsTest, ABoughtItemShowsOwnedAndTheOtherPricesFollowTheReducedPoints)
{
    // With 80 points the emblems for 50 and 30 and the first colour for 50 can each be paid, so a
    // button that is disabled later must be the result of the purchase.
    m_Profiles->m_PointsAccountBase = 80;
    Send("UPDATE_ACTIVATIONS_DIALOG");
    ASSERT_TRUE(Button("MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON1")->IsEnabled());
    ASSERT_TRUE(Button("MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON2")->IsEnabled());
    ASSERT_TRUE(Button("MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON1")->IsEnabled());
    const CZQString codeBefore = Profile().m_MessageAuthenticationCode;

    // Index 0 counts in the buy list, where the free emblem is missing, so it means 44002, the
    // second emblem of the table. It costs 50 and leaves 80 - 50 = 30 points.
    Send("BUY_EMBLEM", "0");
    EXPECT_EQ(Profile().m_EmblemActivations, (std::set<int32> {44002}));
    EXPECT_TRUE(Profile().m_Unsaved);
    EXPECT_TRUE(Profile().m_OnlineChange);
    EXPECT_NE(std::string(Profile().m_MessageAuthenticationCode.GetString()), std::string(codeBefore.GetString()));
    EXPECT_TRUE(IsProfileAuthentic(&Profile()));
    EXPECT_EQ(m_Menu->GetAvailableActivationPoints(), 30);
    // The bought emblem: no buy button, its picture greyed, its name disabled.
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON1"));
    EXPECT_TRUE(Greyed("MAIN_MENU_ACTIVATIONS_EMBLEM_PICTURE1"));
    EXPECT_FALSE(Label("MAIN_MENU_ACTIVATIONS_EMBLEM_NAME1")->IsEnabled());
    // The others against the 30 points left.
    EXPECT_TRUE(Shown("MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON2"));
    // The 30 points left are exactly the price of this emblem, so it stays on offer, while the
    // colour for 50 is now out of reach.
    EXPECT_TRUE(Button("MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON2")->IsEnabled());
    EXPECT_FALSE(Greyed("MAIN_MENU_ACTIVATIONS_EMBLEM_PICTURE2"));
    EXPECT_FALSE(Button("MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON1")->IsEnabled());

    // Buying twice changes nothing more; a bought colour's background is the owned one.
    Send("BUY_EMBLEM", "0");
    // The id is already in the set and the points stay at 30, so the second request is not
    // charged.
    EXPECT_EQ(m_Menu->GetAvailableActivationPoints(), 30);
    // The colour is put into the profile directly, without a purchase; the page shows it as owned
    // once the update has run. The 2 is the table position, the same number the buy list holds.
    Profile().m_ColorActivations.insert(2);
    Send("UPDATE_ACTIVATIONS_DIALOG");
    EXPECT_EQ(Label("MAIN_MENU_ACTIVATIONS_COLOR_BACKGROUND2")->GetSettings().m_Color, 0xFFB4905Eu);
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON2"));
}

TEST_F(MainMenuActivationsTest, EachPurchaseAddsTheIdOfItsListAndAnIndexOutsideBuysNothing)
{
    // Fills the buy lists that the following indices refer to.
    Send("UPDATE_ACTIVATIONS_DIALOG");
    // Index 14 is the last of the fifteen slots and gives 71015. Index 1 gives the second offered
    // portrait, and for the colours the table position 2.
    Send("BUY_ORNAMENT", "14");
    Send("BUY_PORTRAIT", "1");
    Send("BUY_COLOR", "1");
    EXPECT_EQ(Profile().m_OrnamentActivations, (std::set<int32> {71015}));
    EXPECT_EQ(Profile().m_PortraitActivations, (std::set<int32> {m_Portraits[0]}));
    EXPECT_EQ(Profile().m_ColorActivations, (std::set<int32> {2}));
    // The longest list has fifteen entries, so 15 is the first index past each of them. The last
    // text does not fit into 32 bits and must not turn into a valid index either.
    for (const char* event : {"BUY_ORNAMENT", "BUY_PORTRAIT", "BUY_COLOR", "BUY_EMBLEM"})
        for (const char* index : {"-1", "15", "2147483647", "99999999999"})
            Send(event, index);
    EXPECT_EQ(Profile().m_OrnamentActivations, (std::set<int32> {71015}));
    EXPECT_EQ(Profile().m_PortraitActivations, (std::set<int32> {m_Portraits[0]}));
    EXPECT_EQ(Profile().m_ColorActivations, (std::set<int32> {2}));
    EXPECT_TRUE(Profile().m_EmblemActivations.empty());
}

TEST_F(MainMenuActivationsTest, WithoutACurrentProfileNothingIsOfferedAndNothingBought)
{
    // No profile has the id -1, so there is no current one. Both the update and the purchase have
    // to cope with that, and the available points read 0.
    m_Profiles->m_CurrentProfileID = -1;
    Send("UPDATE_ACTIVATIONS_DIALOG");
    EXPECT_TRUE(m_Menu->GetOrnamentBuyList().empty());
    EXPECT_TRUE(m_Menu->GetColorBuyList().empty());
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_ORNAMENT_LABEL1"));
    EXPECT_FALSE(Shown("MAIN_MENU_ACTIVATIONS_PORTRAIT_LABEL1"));
    Send("BUY_COLOR", "0");
    EXPECT_EQ(m_Menu->GetAvailableActivationPoints(), 0);
}
