// The main-menu listener: the card history with the back and exit buttons,
// the entry modes and words, INIT, the tab strips, the last game's settings
// file, the slot lists and the savegame previews.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameCreateParameters.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/texttags/TagCall.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Counts what the menu asks of its host and does nothing else, so a test can check that a request
// came and how often.
class CRecordingHost : public CMainMenuHost
{
public:
    void RequestQuitQuestion() override { ++m_QuitQuestions; }
    void SetReturnToCampaign() override { ++m_Campaign; }
    void SetReturnToPresets() override { ++m_Presets; }
    int32 m_QuitQuestions = 0;
    int32 m_Campaign = 0;
    int32 m_Presets = 0;
};

using History = std::vector<std::string>;

// Gives each test a core with the menu's events registered, a small window tree, a listener with a
// recording host, and an empty folder of its own for the settings file.
class MainMenuListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        CGUIWnd* desktop = m_Core->GetDesktop();
        // Only the windows these tests look at are built: the frame, its card layout, the back
        // label and the exit button. Tests that need more create them under the desktop and delete
        // them themselves.
        m_Frame = new CGUIWndFrame(CGUIWndCreateParams("MAIN_MENU"), CGUIWndFrame::Params{}, desktop);
        m_Cards = new CGUIWndCardLayout(CGUIWndCreateParams("MAIN_MENU_CARD_LAYOUT"), CGUIWndCardLayout::Params{}, m_Frame);
        m_Back = new CGUIWndLabel(CGUIWndCreateParams("MAIN_MENU_BACK_BUTTON_LABEL"), CGUIWndLabel::Params{}, m_Frame);
        m_Exit = new CGUIWndButton(CGUIWndCreateParams("MAIN_MENU_EXIT_BUTTON"), CGUIWndButton::Params{}, m_Frame);
        m_Menu = new CMainMenuListener();
        // The listener goes on calling the host after this, so the host must outlive it. m_Host is
        // a fixture member, and TearDown deletes the listener before the members go.
        m_Menu->SetHost(&m_Host);
        // The process id in the name keeps test processes that run side by side from sharing a
        // settings file.
        m_Folder = fs::temp_directory_path() / ("quor_mainmenu_" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // The listener goes first, because its destructor may still write the settings file; the
        // folder is removed at the end for the same reason.
        delete m_Menu;
        delete m_Frame;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        std::error_code ignored;
        // This overload reports a failure through the error code and does not throw, so a folder
        // that cannot be removed does not fail the test.
        fs::remove_all(m_Folder, ignored);
    }

    // Copies the history into plain strings, which gtest can compare and print. The bottom card
    // comes first and the one on top last.
    History Cards() const
    {
        History names;
        for (const CZQString& card : m_Menu->GetCardHistory())
            names.emplace_back(card.GetString());
        return names;
    }
    // Mode 0 resets the history to the start card, and the remaining names are pushed on it. With
    // any other bottom card the result is thrown away again by mode 1, which leaves the options
    // card alone; {kOptions} is therefore the one history without a start card that this helper
    // can build.
    void SetHistory(const History& cards)
    {
        m_Menu->ShowMainMenu(0);
        for (size_t i = 1; i < cards.size(); ++i)
            m_Menu->PushCard(CZQString(cards[i].c_str()));
        if (!cards.empty() && cards[0] != "MAIN_MENU_CARD_START") {
            // An in-game entry's single bottom card.
            m_Menu->ShowMainMenu(1);
        }
    }
    void Send(const char* event, const char* parameters)
    {
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    // The folder belongs to a single listener, so a test that replaces m_Menu has to call this
    // again.
    void UseFolder() { m_Menu->SetConfigFolder(CZQStringW(Platform::Utf8ToUtf16(m_Folder.string().c_str()).c_str())); }
    fs::path SettingsFile() const { return m_Folder / "game_settings.xml"; }

    CGUICore* m_Core = nullptr;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndCardLayout* m_Cards = nullptr;
    CGUIWndLabel* m_Back = nullptr;
    CGUIWndButton* m_Exit = nullptr;
    CMainMenuListener* m_Menu = nullptr;
    CRecordingHost m_Host;
    fs::path m_Folder;
};

const char* const kStart = "MAIN_MENU_CARD_START";
const char* const kOptions = "MAIN_MENU_CARD_OPTIONS";
const char* const kPresets = "MAIN_MENU_CARD_ENDLESS_GAME_PRESETS";
const char* const kCustom = "MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM";
const char* const kLoad = "MAIN_MENU_CARD_LOAD_GAME";
} // namespace

TEST_F(MainMenuListenerTest, MainMenuCardsMoveThroughTheHistory)
{
    EXPECT_EQ(Cards(), History{kStart}) << "a new listener starts on the start card";
    const struct
    {
        History m_Before;
        const char* m_Operation;
        History m_After;
        bool m_Shown;
        int32 m_QuitQuestions;
    } cases[] = {
        {{kStart}, "NEXT", {kStart, kOptions}, true, 0},
        {{kStart, kOptions}, "BACK", {kStart}, true, 0},
        {{kStart}, "BACK", {kStart}, true, 1},
        {{kStart, kPresets, kCustom}, "BACK_TO_START", {kStart}, true, 0},
        {{kOptions}, "BACK_TO_START", {kOptions}, false, 0},
    };
    // BACK pops one card, but on the lone start card it pops nothing and puts the quit question to
    // the host once. BACK_TO_START drops both cards above the start card in one go. When the
    // history holds no start card, as after an in-game entry, it leaves the cards alone and hides
    // the frame.
    for (const auto& c : cases) {
        SetHistory(c.m_Before);
        ASSERT_EQ(Cards(), c.m_Before);
        m_Host.m_QuitQuestions = 0;
        if (std::string(c.m_Operation) == "NEXT")
            Send("NEXT", kOptions);
        else
            Send(c.m_Operation, "");
        EXPECT_EQ(Cards(), c.m_After) << c.m_Operation;
        EXPECT_EQ(m_Frame->IsVisible(), c.m_Shown) << c.m_Operation;
        EXPECT_EQ(m_Host.m_QuitQuestions, c.m_QuitQuestions) << c.m_Operation;
        if (c.m_Shown) {
            EXPECT_STREQ(m_Cards->GetCurrentCard().GetString(), c.m_After.back().c_str()) << c.m_Operation;
        }
    }
    // After a pop both buttons show again.
    SetHistory({kStart, kOptions});
    Send("BACK", "");
    EXPECT_TRUE(m_Back->IsVisible());
    EXPECT_TRUE(m_Exit->IsVisible());
}

TEST_F(MainMenuListenerTest, MainMenuCardsEntryModes)
{
    // Modes 2, 3 and 6 put their card on top of the start card, so there is a way back and the
    // back label shows. Modes 1, 4, 5, 7, 8 and 9 open a single card with nothing below it: the
    // back label is hidden and the next INIT is to be skipped. Modes 4 and 5 share the load card
    // and differ in the save mode. An unknown mode such as 42 behaves like 0.
    const struct
    {
        int32 m_Mode;
        History m_History;
        bool m_Back;
        bool m_Exit;
        bool m_Skip;
        int32 m_SaveMode;
    } cases[] = {
        {0, {kStart}, false, false, false, 0},
        {1, {kOptions}, false, true, true, 0},
        {2, {kStart, "MAIN_MENU_CARD_CAMPAIGN"}, true, true, false, 0},
        {3, {kStart, kLoad}, true, true, false, 0},
        {4, {kLoad}, false, true, true, 0},
        {5, {kLoad}, false, true, true, 1},
        {6, {kStart, kPresets}, true, true, false, 0},
        {7, {"MAIN_MENU_CARD_ACTIVATIONS"}, false, true, true, 0},
        {8, {"MAIN_MENU_CARD_MEDALS"}, false, true, true, 0},
        {9, {"MAIN_MENU_CARD_TITLES"}, false, true, true, 0},
        {42, {kStart}, false, false, false, 0},
    };
    for (const auto& c : cases) {
        // Mode 0 and an INIT come before each row, so that it does not start straight from the
        // cards and buttons the previous row left.
        m_Menu->ShowMainMenu(0);
        Send("INIT", "");
        m_Menu->ShowMainMenu(c.m_Mode);
        EXPECT_EQ(Cards(), c.m_History) << c.m_Mode;
        EXPECT_EQ(m_Back->IsVisible(), c.m_Back) << c.m_Mode;
        EXPECT_EQ(m_Exit->IsVisible(), c.m_Exit) << c.m_Mode;
        EXPECT_EQ(m_Menu->IsSkipNextInit(), c.m_Skip) << c.m_Mode;
        EXPECT_EQ(m_Menu->GetSaveMode(), c.m_SaveMode) << c.m_Mode;
        EXPECT_TRUE(m_Frame->IsVisible()) << c.m_Mode;
        EXPECT_STREQ(m_Cards->GetCurrentCard().GetString(), c.m_History.back().c_str()) << c.m_Mode;
    }
}

TEST_F(MainMenuListenerTest, MainMenuCardsEntryWordsInAnyCase)
{
    Send("SHOW_MAIN_MENU", "loaddialog");
    Send("SHOW_MAIN_MENU", "LoadDialog");
    // The load word pushes its card on whatever is there and does not look for a duplicate, hence
    // two load cards. The in-game word sent next replaces the whole history.
    EXPECT_EQ(Cards(), (History{kStart, kLoad, kLoad}));
    Send("SHOW_MAIN_MENU", "InGameSaveDialog");
    EXPECT_EQ(Cards(), History{kLoad});
    EXPECT_EQ(m_Menu->GetSaveMode(), 1);
    EXPECT_FALSE(m_Back->IsVisible());
    // The skipped INIT only clears the flag.
    Send("INIT", "");
    EXPECT_FALSE(m_Menu->IsSkipNextInit());
    EXPECT_EQ(m_Menu->GetSaveMode(), 1);
    EXPECT_FALSE(m_Back->IsVisible());
    // The skip flag is used up, so this INIT runs in full and ends the in-game state: the save
    // mode returns to 0 and the back label shows again.
    Send("INIT", "");
    EXPECT_EQ(m_Menu->GetSaveMode(), 0);
    EXPECT_TRUE(m_Back->IsVisible());
    // An unknown word leads to the start card, just as an unknown mode does.
    Send("SHOW_MAIN_MENU", "something else");
    EXPECT_EQ(Cards(), History{kStart});
    Send("SHOW_MAIN_MENU", "ingame_show_titles");
    EXPECT_EQ(Cards(), History{"MAIN_MENU_CARD_TITLES"});
}

// CAMPAIGN takes effect only with game type 4 and PRESETS only with 5, in upper or lower case.
// With another type the word does nothing, and in neither case does the history change.
TEST_F(MainMenuListenerTest, MainMenuCardsReturnFlagsOnlyForTheirGameType)
{
    // The parameters are global, so they are put back at the end. The loop uses only EXPECT, which
    // carries on after a failure, so the restore is still reached.
    const CGameCreateParameters saved = g_GameCreateParameters;
    const struct
    {
        const char* m_Word;
        int32 m_GameType;
        int32 m_Campaign;
        int32 m_Presets;
    } cases[] = {
        {"CAMPAIGN", 4, 1, 0}, {"campaign", 5, 0, 0}, {"PRESETS", 5, 0, 1}, {"Presets", 4, 0, 0}, {"PRESETS", 0, 0, 0},
    };
    for (const auto& c : cases) {
        m_Host.m_Campaign = 0;
        m_Host.m_Presets = 0;
        g_GameCreateParameters.m_GameType = c.m_GameType;
        SetHistory({kStart, kOptions});
        Send("SHOW_MAIN_MENU", c.m_Word);
        EXPECT_EQ(m_Host.m_Campaign, c.m_Campaign) << c.m_Word << " " << c.m_GameType;
        EXPECT_EQ(m_Host.m_Presets, c.m_Presets) << c.m_Word << " " << c.m_GameType;
        EXPECT_EQ(Cards(), (History{kStart, kOptions})) << "nothing is shown";
    }
    g_GameCreateParameters = saved;
}

TEST_F(MainMenuListenerTest, MainMenuCardsInitSetsUpThePages)
{
    CGUIWnd* desktop = m_Core->GetDesktop();
    std::vector<CGUIWndButton*> quick;
    for (int32 i = 1; i <= 4; ++i)
        quick.push_back(new CGUIWndButton(
            CGUIWndCreateParams(("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON" + std::to_string(i)).c_str()),
            CGUIWndButton::Params{}, desktop));
    for (CGUIWndButton* button : quick)
        button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    auto* options = new CGUIWndCardLayout(CGUIWndCreateParams("MAIN_MENU_OPTIONS_TAB_PANES"), CGUIWndCardLayout::Params{},
                                          desktop);
    SetHistory({kStart, kOptions});
    Send("INIT", "");
    // Moving through the cards in SetHistory does not count as an INIT; only the event sent above
    // does.
    EXPECT_EQ(m_Menu->GetInitCount(), 1);
    // INIT keeps the history and shows its top card, not the start card.
    EXPECT_STREQ(m_Cards->GetCurrentCard().GetString(), kOptions);
    EXPECT_STREQ(options->GetCurrentCard().GetString(), "MAIN_MENU_OPTIONS_COMMON_TAB");
    // No settings file on a fresh installation: the fourth button is off, the first toggled.
    EXPECT_FALSE(quick[3]->IsEnabled());
    EXPECT_TRUE(quick[0]->IsToggled());
    EXPECT_FALSE(quick[3]->IsToggled());
    // These windows hang on the desktop and not on m_Frame, so deleting the frame in TearDown
    // would not reach them.
    for (CGUIWndButton* button : quick)
        delete button;
    delete options;
}

TEST_F(MainMenuListenerTest, MainMenuCardsInitGivesTheDifficultyToolTipsTheirDifficulty)
{
    CGUIWnd* desktop = m_Core->GetDesktop();
    // The names count the levels from 1, but the difficulty stored in the tip counts from 0: a
    // stem with 2MEDIUM gets 1. Each stem is used with the endings 0 and 1, which makes six
    // labels.
    const struct {
        const char* m_Stem;
        int32 m_Difficulty;
    } kTips[] = {{"TOOLTIP_GLASSPANE_1EASY", 0}, {"TOOLTIP_GLASSPANE_2MEDIUM", 1}, {"TOOLTIP_GLASSPANE_3HARD", 2}};
    std::vector<std::pair<CGUIWndLabel*, int32>> labels;
    for (const auto& tip : kTips) {
        for (int32 n = 0; n < 2; ++n) {
            auto* label = new CGUIWndLabel(CGUIWndCreateParams((tip.m_Stem + std::to_string(n)).c_str()),
                                           CGUIWndLabel::Params{}, desktop);
            // The setting is changed on a copy and takes effect when it is handed back to the
            // label. 7 is none of the difficulties 0 to 2, so a tip that INIT left alone can be
            // told from one it wrote; 4711 marks a field that INIT must carry over.
            CGUIToolTipSetting setting(label->GetToolTipSetting());
            setting.m_TextGUID = 4711;
            TagContext::SetInteger(setting.m_TextFormat, 7);
            label->SetToolTipSetting(setting);
            labels.emplace_back(label, tip.m_Difficulty);
        }
    }
    // An entry mode that prepared its own card leaves them as they are.
    m_Menu->ShowMainMenu(1);
    ASSERT_TRUE(m_Menu->IsSkipNextInit());
    Send("INIT", "");
    for (const auto& [label, difficulty] : labels)
        EXPECT_EQ(TagContext::Integer(label->GetToolTipSetting().m_TextFormat), 7) << label->GetAccessID();
    // The first INIT only used up the skip flag. This one runs in full and replaces the 7 with 0,
    // 1 or 2.
    Send("INIT", "");
    for (const auto& [label, difficulty] : labels) {
        EXPECT_EQ(TagContext::Integer(label->GetToolTipSetting().m_TextFormat), difficulty) << label->GetAccessID();
        // The rest of the setting comes back as it was.
        EXPECT_EQ(label->GetToolTipSetting().m_TextGUID, 4711) << label->GetAccessID();
    }
    for (const auto& entry : labels)
        delete entry.first;
}

TEST(MainMenuTabStrip, SuffixesFollowTheToggledTab)
{
    // Every strip width and every toggled tab (none included) against the rule
    // written out per label.
    for (int32 tabs = 1; tabs <= 5; ++tabs) {
        for (int32 s = -1; s < tabs; ++s) {
            // A strip of n tabs has 2n + 1 labels: an outer edge at each end, a stretch for each
            // tab at the odd places and a seam between neighbours at the even ones. Three tabs
            // give seven labels, with stretches at 1, 3 and 5 and seams at 2 and 4.
            const int32 labels = 2 * tabs + 1;
            // An even inner label i lies between tab i / 2 - 1 and tab i / 2. So i / 2 == s is the
            // seam on the left of the toggled tab and i / 2 == s + 1 the one on its right. Seams
            // further off take the left or right form by the side they lie on, and the right form
            // when no tab is toggled.
            for (int32 i = 0; i < labels; ++i) {
                std::string expected;
                if (i == 0)
                    expected = s == 0 ? "selected_outside_left" : "nonselected_outside_left";
                else if (i == labels - 1)
                    expected = s == tabs - 1 ? "selected_outside_right" : "nonselected_outside_right";
                else if (i % 2 == 1)
                    expected = (i - 1) / 2 == s ? "selected_stretch" : "nonselected_stretch";
                else if (s < 0)
                    expected = "nonselected_inside_right";
                else if (i / 2 < s)
                    expected = "nonselected_inside_left";
                else if (i / 2 == s)
                    expected = "selected_inside_left";
                else if (i / 2 == s + 1)
                    expected = "selected_inside_right";
                else
                    expected = "nonselected_inside_right";
                EXPECT_EQ(CMainMenuListener::TabBackgroundSuffix(i, tabs, s), expected)
                    << "B " << tabs << " s " << s << " label " << i;
            }
        }
    }
    // The written example: five tabs, the third toggled.
    const char* const example[] = {"nonselected_outside_left", "nonselected_stretch", "nonselected_inside_left",
                                   "nonselected_stretch",      "selected_inside_left", "selected_stretch",
                                   "selected_inside_right",    "nonselected_stretch",  "nonselected_inside_right",
                                   "nonselected_stretch",      "nonselected_outside_right"};
    // With s = 2 the toggled tab owns label 5 as its stretch, and labels 4 and 6 are the seams
    // beside it.
    for (int32 i = 0; i < 11; ++i)
        EXPECT_STREQ(CMainMenuListener::TabBackgroundSuffix(i, 5, 2), example[i]) << i;
}

TEST_F(MainMenuListenerTest, MainMenuSettingsFileRoundTripAndDamagedFiles)
{
    UseFolder();
    // A full set-up: written at destruction, read by the next INIT.
    CGameCreateParameters setup;
    setup.SetPlayerInfo(0, 0, 0, CZQStringW(u"Player"), 0, 0xFF0000u, 0, 0);
    setup.SetPlayerInfo(1, 1, 3, CZQStringW(u"Computer"), 1, 0x00FF00u, 0, 0);
    setup.m_WorldSize = 2;
    setup.m_Seed = 4711;
    // Written as false so that the true found after reading must come from the read itself and not
    // from the file.
    setup.m_RandomMap = false;
    ASSERT_TRUE(setup.CheckSettings());
    m_Menu->SetLastGameParameters(setup, true);
    // The destructor writes the file because the true passed above asked for it. The new listener
    // starts without a folder or a last game, which makes the read below depend on the file alone.
    delete m_Menu;
    m_Menu = new CMainMenuListener();
    ASSERT_TRUE(fs::exists(SettingsFile()));
    UseFolder();
    EXPECT_FALSE(m_Menu->HasLastGameParameters());
    m_Menu->LoadCustomGameSettings();
    ASSERT_TRUE(m_Menu->HasLastGameParameters());
    const CGameCreateParameters& read = m_Menu->GetLastGameParameters();
    EXPECT_EQ(read.m_WorldSize, 2);
    EXPECT_EQ(read.m_Seed, 4711);
    EXPECT_EQ(read.m_PlayerInfos.size(), 2u);
    EXPECT_TRUE(read.m_RandomMap) << "set after every read";
    for (int32 i = 0; i < CGameCreateParameters::kBuildCounterSize; ++i)
        EXPECT_EQ(read.m_BuildCounter[i], kGameBuildStamp[i]);
    const std::string good = [&] {
        std::ifstream in(SettingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // A file of an older build has no stamp; it reads with this build's.
    std::string other = good;
    const size_t stamp = other.find("<BuildCounter>");
    const size_t stampEnd = other.find("</BuildCounter>");
    ASSERT_NE(stamp, std::string::npos);
    ASSERT_NE(stampEnd, std::string::npos);
    // 15 is the length of the closing tag </BuildCounter>, so the erase takes out the whole
    // element, both tags included.
    other.erase(stamp, stampEnd + 15 - stamp);
    // Changes the first match in a copy of the good file. A pattern that is not found counts as a
    // failure, since the unchanged file would read without trouble and the case would test
    // nothing.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            bytes.replace(at, from.size(), to);
        return bytes;
    };
    const struct
    {
        const char* m_Case;
        std::string m_Bytes;
        bool m_Write;
        bool m_Present;
    } cases[] = {
        {"another build", other, true, true},
        {"missing", "", false, false},
        {"not XML", "this is no settings file", true, false},
        {"truncated", good.substr(0, good.size() / 2), true, false},
        {"cut before its options", good.substr(0, good.find("<StartItems>")), true, false},
        {"world size outside", replaced("<WorldSize>2<", "<WorldSize>9<"), true, false},
        {"negative option", replaced("<IslandSize>1<", "<IslandSize>-1<"), true, false},
        {"player id outside", replaced("<PlayerId>1<", "<PlayerId>77<"), true, false},
    };
    for (const auto& c : cases) {
        // Removed for every row, so that the row marked as missing really finds no file.
        fs::remove(SettingsFile());
        if (c.m_Write)
            std::ofstream(SettingsFile(), std::ios::binary) << c.m_Bytes;
        // Drops what the previous row may have read, so that a set-up found afterwards can only
        // come from this row's file. A damaged file must leave none at all, not a partly filled
        // one.
        m_Menu->SetLastGameParameters(CGameCreateParameters(), false);
        m_Menu->LoadCustomGameSettings();
        EXPECT_EQ(m_Menu->HasLastGameParameters(), c.m_Present) << c.m_Case;
        if (c.m_Present) {
            EXPECT_EQ(m_Menu->GetLastGameParameters().m_BuildCounter[3], 3650) << c.m_Case;
        }
    }
    // The flag off: nothing is written at destruction and no temporary stays.
    fs::remove(SettingsFile());
    m_Menu->SetLastGameParameters(CGameCreateParameters(), false);
    delete m_Menu;
    // Keeps TearDown from deleting the same listener twice should the walk over the folder throw.
    m_Menu = nullptr;
    EXPECT_FALSE(fs::exists(SettingsFile()));
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_Folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 0u);
    m_Menu = new CMainMenuListener();
}

namespace
{
// A row of one label made in the box layout's place; counts the live rows.
std::atomic<int32> g_LiveRows{0};
// Shows what the slot list needs of a row type: Create() makes the window and GetRoot() hands it
// over. The window is made without a parent, and it is the list that brings it into the box
// layout.
struct CTestRow
{
    CGUIWnd* m_Root = nullptr;
    void Create()
    {
        m_Root = new CGUIWndLabel(CGUIWndCreateParams(""), CGUIWndLabel::Params{}, nullptr);
        ++g_LiveRows;
    }
    CGUIWnd* GetRoot() const { return m_Root; }
};
} // namespace

TEST_F(MainMenuListenerTest, GUISlotListKeepsTheBoxLayoutToItsRows)
{
    auto* box = new CGUIWndBoxLayout(CGUIWndCreateParams("TEST_SLOT_BOX"), CGUIWndBoxLayout::Params{}, m_Core->GetDesktop());
    {
        // The inner block ends the list's life before the box, so that the check after it sees
        // what the destructor leaves behind.
        GUISlotList<CTestRow> slots("TEST_SLOT_BOX");
        slots.Resize(3);
        ASSERT_EQ(box->GetChildren().size(), 3u);
        // Kept to show that growing from 3 to 5 and shrinking to 2 both leave slot 0 alone; if
        // rows were rebuilt, a window pointer held by other code would dangle.
        CGUIWnd* first = slots[0].GetRoot();
        slots.Resize(5);
        EXPECT_EQ(box->GetChildren().size(), 5u);
        EXPECT_EQ(slots[0].GetRoot(), first) << "rows that stay keep their windows";
        slots.Resize(2);
        EXPECT_EQ(box->GetChildren().size(), 2u);
        EXPECT_EQ(slots[0].GetRoot(), first);
        // Without a box layout the rows are made and deleted all the same.
        GUISlotList<CTestRow> homeless("NO_SUCH_BOX");
        homeless.Resize(2);
        homeless.Resize(0);
    }
    EXPECT_TRUE(box->GetChildren().empty()) << "the list's destruction takes its rows";
    // The GUI reset empties the listener's lists.
    m_Menu->OnGUIReset();
    EXPECT_EQ(m_Menu->m_SavegameSlots.GetCount(), 0u);
    delete box;
}

TEST_F(MainMenuListenerTest, SavePreviewHandOverKeepsTheOrderThroughThreeSteps)
{
    // Stands in for the search that turns a queued target into the value taken at the end: 3
    // becomes 30, and 99 is unknown and becomes -1.
    const auto lookup = [](int32 target) { return target == 99 ? -1 : target * 10; };
    m_Menu->QueueSavePreview(1);
    m_Menu->QueueSavePreview(99);
    m_Menu->QueueSavePreview(3);
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), -1) << "nothing before the hand-over";
    m_Menu->HandOverSavePreviews(lookup);
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), -1) << "nothing before the queue swap";
    // Queued after the hand-over, so it is not part of the batch published next and has to wait
    // for the second round.
    m_Menu->QueueSavePreview(4);
    m_Menu->PublishSavePreviews();
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), 10);
    // -1 and 30 are still untaken when this second round runs. Publishing must add 40 behind them;
    // simply replacing the queue would lose them.
    m_Menu->HandOverSavePreviews(lookup);
    m_Menu->PublishSavePreviews();
    // -1 stands both for an unknown target and for an empty queue, so a caller cannot take it as a
    // sign that nothing follows: 30 and 40 are still to come.
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), -1) << "an unknown target travels as -1";
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), 30);
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), 40);
    EXPECT_EQ(m_Menu->TakeSavePreviewTarget(), -1);
}

TEST_F(MainMenuListenerTest, SavePreviewHandOverWithTheGUIJobOnItsOwnThread)
{
    // The frame order: the handlers queue while the GUI job is idle, the GUI
    // job hands over on its thread, the swap publishes when it is idle, and
    // the main thread takes while the next GUI frame runs.
    const auto lookup = [](int32 target) { return target + 1000; };
    std::vector<int32> taken;
    for (int32 frame = 0; frame < 50; ++frame) {
        m_Menu->QueueSavePreview(frame);
        std::thread gui([&] { m_Menu->HandOverSavePreviews(lookup); });
        // Joined before the publish, because that step may run only while no hand-over is under
        // way.
        gui.join();
        m_Menu->PublishSavePreviews();
        // This frame's target has already been handed over, so this call finds nothing to convert.
        // It is there to overlap with the take in the main thread.
        std::thread next([&] { m_Menu->HandOverSavePreviews(lookup); });
        taken.push_back(m_Menu->TakeSavePreviewTarget());
        // Must end before the next round queues and publishes again. A std::thread destroyed while
        // still joinable would also end the program.
        next.join();
    }
    ASSERT_EQ(taken.size(), 50u);
    // One value is stored per frame whatever the take returns, so the size says little by itself.
    // A target that came late or got lost would show here as -1 or as a shifted number; frame 7
    // has to give 1007.
    for (int32 frame = 0; frame < 50; ++frame)
        EXPECT_EQ(taken[static_cast<size_t>(frame)], frame + 1000);
}
