// The main menu's game set-up pages on the bundled data and a few test AI
// profiles: the wizard's settings, seed, pages and computer-player slots;
// the campaign card's missions, medals and difficulty; the computer-player
// selection; the presets and quick starts with the narrator; the speaking
// portraits under the manual clock; and the set-up record's rules under the
// names these pages use.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameStats.h"
#include "Game/SharedRecords.h"
#include "Game/SpeachManager.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/Editfield.h"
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
#include "platform/CrtRandom.h"
#include "platform/WideString.h"
#include "tests/engine/base/InOutTestStream.h"
#include "tests/menus/MenuWindowSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using P = CGameCreateParameters;
using QuorTest::MenuWindow;

// The bundled computer players serve the lists and the speech; these test
// profiles are the ones the bundle has no kind of: never offered.
struct STestProfile {
    // Also the source of the colour, picture and portrait values that ProfileAssetsXml writes:
    // 39031 gives the colour 39031, "pic39031.bg2" and "portrait_39031.dds".
    int32 m_GUID;
    const char* m_Difficulty;
    const char* m_PlayerType;
    bool m_Enabled;
    int32 m_Symbol;
    // Lines per message category (speech GUIDs 0 = none).
    int32 m_Line106;
    // Zero leaves the category out of the XML altogether; MessagesXml writes no empty element for
    // it.
    int32 m_Line195;
};
// Each row misses exactly one condition for being offered: 39031 is disabled, 39032 is no computer
// player and 39033 has no difficulty. SetUp looks for GUID 39031 to see whether the rows are
// already in the file, so that row has to stay. 39033 also serves the diplomacy page test, which
// places it in a slot directly.
constexpr STestProfile kProfiles[] = {
    {39031, "Hard", "Computer", false, 44031, 0, 0},
    {39032, "Hard", "Human", true, 44032, 0, 0},
    {39033, "None", "Computer", true, 44033, 0, 0},
};

// Bundled computer players (medium 30021 and 30022, hard 30031) and their lines.
constexpr int32 kMedium = 30021;
// A second profile of the same difficulty, so that the greying of two entries in one list can be
// checked separately.
constexpr int32 kMedium2 = 30022;
constexpr int32 kHard = 30031;
// The portrait tests expect this line when the profile's stored category is 106, and the neutral
// line below when it is 195.
constexpr int32 kMediumKilledLine = 36211;
constexpr int32 kMediumNeutralLine = 36214;
// Expected without any stored category, because a profile with none falls back to the neutral
// sequence.
constexpr int32 kHardNeutralLine = 36314;

std::string MessagesXml(const STestProfile& p)
{
    std::string out;
    // Appends one category with a single text. The element is named by TriggerEventToName, so the
    // XML carries the same name the program's enum tables give that number.
    const auto group = [&](int32 category, int32 line) {
        if (line == 0)
            return;
        const std::string name = TriggerEventToName(category);
        out += "<" + name + "><Messages><Item><Text>" + std::to_string(line) + "</Text></Item></Messages></" + name + ">";
    };
    group(106, p.m_Line106);
    group(195, p.m_Line195);
    // The block is nested in two elements of the same name; the wrapper is written only when a
    // category is inside it.
    return out.empty() ? std::string() : "<Messages><Messages>" + out + "</Messages></Messages>";
}

// Returns bare Asset elements without a root, because SetUp inserts the text just before the
// closing Assets tag of the existing profile file.
std::string ProfileAssetsXml()
{
    std::string xml;
    for (const STestProfile& p : kProfiles) {
        // Available is 1 for every row, so what keeps a test profile off the lists is its Enabled,
        // PlayerType or Difficulty value and nothing else.
        xml += "<Asset><Template>ComputerOpponent</Template><Values><Standard><Name>T</Name><GUID>" +
               std::to_string(p.m_GUID) + "</GUID><Difficulty>" + p.m_Difficulty + "</Difficulty><PlayerType>" +
               p.m_PlayerType + "</PlayerType><Enabled>" + (p.m_Enabled ? "1" : "0") +
               "</Enabled><Available>1</Available><Symbol>" + std::to_string(p.m_Symbol) +
               "</Symbol><ProfileColor>" + std::to_string(p.m_GUID) + "</ProfileColor><Picture>pic" +
               std::to_string(p.m_GUID) + ".bg2</Picture><PortraitFilename>portrait_" + std::to_string(p.m_GUID) +
               ".dds</PortraitFilename></Standard>" + MessagesXml(p) + "</Values></Asset>";
    }
    return xml;
}

// Campaign results: (mission, difficulty) -> count, as a profile's statistics hold them.
CGameStats CampaignStats(const std::vector<std::pair<int32, int32>>& results)
{
    // The XML nests the other way round from the argument: difficulty outside, mission inside. The
    // results {0,2}, {0,0}, {1,0} become difficulty 0 with missions 0 and 1, and difficulty 2 with
    // mission 0.
    std::map<int32, std::vector<int32>> byDifficulty;
    for (const auto& [mission, difficulty] : results)
        byDifficulty[difficulty].push_back(mission);
    std::string xml = "<GameStats><SumValues>";
    for (const auto& [difficulty, missions] : byDifficulty) {
        xml += "<k>" + std::to_string(difficulty) + "</k><v>";
        // The inner key is a pair of value type 7 and the mission, and the count is fixed at 1. A
        // pair passed twice would write the same key twice instead of a count of 2, so callers
        // list each result once.
        for (const int32 m : missions)
            xml += std::string("<k><pair1><AchievementConditionValueType>") + QuestConditionToName(7) +
                   "</AchievementConditionValueType></pair1><pair2>" + std::to_string(m) + "</pair2></k><v>1</v>";
        xml += "</v>";
    }
    xml += "</SumValues></GameStats>";
    CGameStats stats;
    // Declared before the archive that is opened on it, so it is destroyed after the archive.
    CTestMemoryFile file(xml);
    CInOut archive;
    // EXPECT and not ASSERT: a fatal assertion returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(archive.Open(&file, true, true, false));
    EXPECT_TRUE(archive.SerializeNamedMember("GameStats", stats));
    return stats;
}

// The literal text a label was given.
std::string LabelText(CGUIWndLabel* label)
{
    // A label without a text state gives an empty string. Labels that were given a text GUID are
    // checked through GetTextGUID instead.
    const CGUITextElementState* state = label->GetTextElement().GetState();
    return state != nullptr ? Platform::Utf16ToUtf8(state->m_Literal.GetString()) : std::string();
}

// Creates one window of the given widget type under the desktop. Render targets and edit fields
// are built here; every other type goes to the shared helper, which returns directly and skips the
// adding and showing below.
CGUIWnd* AddWindow(CGUIWndDesktop* desktop, const std::string& name, int32 type)
{
    CGUIWnd* window = nullptr;
    if (type == CGUIWndRenderTarget::kWidgetType)
        window = new CGUIWndRenderTarget(name.c_str());
    else if (type == CGUIWndEditfield::kWidgetType)
        window = new CGUIWndEditfield(name.c_str());
    else
        return QuorTest::AddMenuWindow(desktop, {name, type});
    // The desktop takes the window as its child, and nothing in the fixture deletes it. It starts
    // visible, so a test that expects a hidden window proves that the menu hid it.
    desktop->AddChild(window);
    window->SetVisible(true, false, true);
    return window;
}

// Runs a real main menu listener on a desktop that holds a window for every element the menu
// names, with its own profile list, speech manager and manual clock. Tests send events as the GUI
// would and read the result from the set-up record and the windows. The aliases below reuse this
// one set-up under suite names that tell which page is tested.
class GameSetupPagesTest : public ::testing::Test
{
protected:
    // The order matters: the folder copy comes before any file is read, the profile file is
    // extended before it is loaded, the windows exist before the menu is created, and the clock is
    // replaced before the speech manager and the menu can ask for the time.
    void SetUp() override
    {
        // Has to be remembered before the next call changes the working directory.
        m_OldFolder = fs::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        // The test profiles join the copy's profile file (never the source tree's).
        const fs::path file = fs::current_path() / "data/config/ai/AIProfiles.xml";
        std::string text;
        {
            std::ifstream in(file);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Makes the step repeatable: a copy that already holds the test profiles is left as it is,
        // so no GUID is defined twice.
        if (text.find("<GUID>39031</GUID>") == std::string::npos) {
            const size_t at = text.find("</Assets>");
            // Without the closing tag there is no place to insert; a fatal failure stops before
            // text.insert would throw for an invalid position.
            ASSERT_NE(at, std::string::npos);
            text.insert(at, ProfileAssetsXml());
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before Load reads the file below.
            std::ofstream(file, std::ios::trunc) << text;
        }
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // Global state of the screen singleton; TearDown sets it to 1 again.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
// Registers each event of the menu's own table under kMenuID plus its number. The other columns
// are ignored here. Because the table itself is expanded, a new menu event is registered without a
// change to this test.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        auto* desktop = static_cast<CGUIWndDesktop*>(m_Core->GetDesktop());
// Expands the menu's element tables into windows of the listed types, so names and widget types
// come from the same place the menu takes them from.
#define QUOR_TEST_NAMED(member, type, name, page) AddWindow(desktop, name, type::kWidgetType);
// The range includes its last number: first 1 and last 3 create the stem with 1, 2 and 3.
#define QUOR_TEST_ARRAY(member, type, stem, first, last, page) \
    for (int32 n = first; n <= last; ++n)                       \
        AddWindow(desktop, std::string(stem) + std::to_string(n), type::kWidgetType);
// For arrays whose element names follow no numbering; the names are passed as the variable
// arguments.
#define QUOR_TEST_ARRAY_NAMES(member, type, page, ...) \
    for (const char* n : {__VA_ARGS__})                 \
        AddWindow(desktop, n, type::kWidgetType);
        QUOR_MAIN_MENU_NAMED_ELEMENTS(QUOR_TEST_NAMED)
        QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_TEST_ARRAY, QUOR_TEST_ARRAY_NAMES)
#undef QUOR_TEST_NAMED
#undef QUOR_TEST_ARRAY
#undef QUOR_TEST_ARRAY_NAMES
        m_Profiles = std::make_unique<CPlayerProfiles>(nullptr);
        // The profile entry at index 1 gets a name and becomes the current one on the next line.
        // Profile() depends on that ID being valid.
        m_Profiles->m_Profiles[1].m_Name = CZQStringW(u"Captain");
        m_Profiles->m_CurrentProfileID = 1;
        // Starts well above zero, and time moves only when a test advances the clock, so speech
        // deadlines can be compared exactly.
        m_Clock = std::make_unique<CManualClock>(100000);
        m_ScopedClock = std::make_unique<Platform::CScopedClock>(m_Clock.get());
        m_Speech = std::make_unique<CSpeachManager>();
        // Created before it is given the profile list below. The portrait speech test relies on
        // this order when it checks the state that the constructor leaves behind.
        m_Menu = std::make_unique<CMainMenuListener>();
        m_Menu->SetProfileList(m_Profiles.get());
    }
    // Takes things down in the reverse order: menu and speech first, then the GUI core they were
    // created after, then the clock override. The manual clock itself is not reset here; it lives
    // until the fixture is destroyed and so outlasts the override.
    void TearDown() override
    {
        m_Menu.reset();
        m_Speech.reset();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        m_ScopedClock.reset();
        m_Profiles.reset();
        // The working directory belongs to the whole process, so later tests would otherwise run
        // inside this test's folder copy.
        fs::current_path(m_OldFolder);
    }

    // Delivers an event straight to the listener, bypassing the GUI's dispatch, and returns the
    // handler's result. The settings tests expect 1 even for a value the handler refuses.
    int32 Send(const char* event, const std::string& parameters = std::string(),
               const CGUIEventContext& context = CGUIEventContext())
    {
        return m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters.c_str()), context);
    }
    // The live record, not a copy. Writing to it directly skips validation and leaves the windows
    // as they are until an event rebuilds the page.
    P& Custom() { return m_Menu->GetCustomGameParameters(); }
    static CGUIWndButton* Button(const std::string& name) { return MenuWindow<CGUIWndButton>(name.c_str()); }
    static CGUIWndLabel* Label(const std::string& name) { return MenuWindow<CGUIWndLabel>(name.c_str()); }
    static bool Toggled(const std::string& name) { return Button(name)->IsToggled(); }
    static bool Shown(const std::string& name) { return QuorTest::MenuWindowShown(name.c_str()); }
    // A missing window and a disabled one both read as false.
    static bool Enabled(const std::string& name)
    {
        const CGUIWnd* w = GetGUIElementMap().FindWnd(name.c_str());
        return w != nullptr && w->IsEnabled();
    }
    // The index of the toggled buttons of a setting's array.
    static std::vector<int32> ToggledOf(const std::string& word, int32 count)
    {
        // Filled in ascending order. Comparing the result with a single-element vector checks two
        // things at once: the right button is toggled and no other one is.
        std::vector<int32> out;
        for (int32 i = 0; i < count; ++i)
            if (Toggled("MAIN_MENU_ENDLESS_GAME_" + word + "_BUTTON" + std::to_string(i)))
                out.push_back(i);
        return out;
    }
    // Clears the buttons behind the menu's back before an event, so that a button found toggled
    // afterwards must have been set by the rebuild and can't be left over from an earlier step.
    static void UntoggleAll(const std::string& word, int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            Button("MAIN_MENU_ENDLESS_GAME_" + word + "_BUTTON" + std::to_string(i))->SetToggled(false, false);
    }
    // Dereferences the current profile without a check, so it must not be used after a test has
    // pointed m_CurrentProfileID at an entry that doesn't exist.
    CPlayerProfile& Profile() { return *m_Profiles->GetCurrentProfile(); }
    // Goes through the selection dialog as a player would. The slot has to be set first and the
    // dialog filled next, since SELECT_CSP names only a row and an entry of the lists. Row 1 is
    // the medium list and row 2 the hard one; slot and entry count from 0.
    void Choose(int32 slot, int32 row, int32 entry)
    {
        Send("SET_CSP_SELECTION_SLOT", std::to_string(slot));
        Send("UPDATE_CSP_SELECTION_DIALOG");
        Send("SELECT_CSP", std::to_string(row) + ";" + std::to_string(entry));
    }

    fs::path m_OldFolder;
    // Not owned: it points to the singleton that DeleteGUICore removes in TearDown.
    CGUICore* m_Core = nullptr;
    std::unique_ptr<CPlayerProfiles> m_Profiles;
    // Declared before the override that holds a pointer to it, so it is also destroyed after it.
    std::unique_ptr<CManualClock> m_Clock;
    std::unique_ptr<Platform::CScopedClock> m_ScopedClock;
    std::unique_ptr<CSpeachManager> m_Speech;
    // Handlers are reached through this object in every test; it is the first member TearDown
    // releases.
    std::unique_ptr<CMainMenuListener> m_Menu;
};

using EndlessWizard = GameSetupPagesTest;
using CampaignPage = GameSetupPagesTest;
using ComputerPlayerSelection = GameSetupPagesTest;
using EndlessPresets = GameSetupPagesTest;
using PortraitSpeech = GameSetupPagesTest;
} // namespace

// --- Wizard -------------------------------------------------------------------------------------

TEST_F(EndlessWizard, EverySettingTakesItsRangeAndNothingOutsideIt)
{
    // One wizard setting: the event that sets it, the word its buttons are named by, and how to
    // read the stored value back.
    struct SRow {
        const char* m_Event;
        const char* m_Word;
        // Serves as both the number of buttons and the first invalid value: a count of 4 means
        // values 0 to 3.
        int32 m_Count;
        // Returns the stored value as the button index, so that all rows compare alike. Most
        // fields store the index itself, but the initial treaty is stored one higher (event value
        // 2 is stored as 3), hence the - 1 in its row. Lambdas without captures convert to this
        // plain function pointer.
        int32 (*m_Field)(const P&);
    };
    const SRow rows[] = {
        {"SET_CUSTOM_ENDLESS_GAME_ALL_HONOUR_UNLOCKS", "ALL_HONOUR_UNLOCKS", 2,
         [](const P& p) { return p.m_VictoryConditions[P::VC_ALL_HONOUR_UNLOCKS]; }},
        {"SET_CUSTOM_ENDLESS_GAME_AMBASSADORS", "AMBASSADORS", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_ENVOYS]; }},
        {"SET_CUSTOM_ENDLESS_GAME_CORSAIR_STRENGTH", "CORSAIR_STRENGTH", 4, [](const P& p) { return p.m_CorsairStrength; }},
        {"SET_CUSTOM_ENDLESS_GAME_DEMOLITION_RETURN", "DEMOLITION_RETURN", 3, [](const P& p) { return p.m_DemolitionReturn; }},
        {"SET_CUSTOM_ENDLESS_GAME_DISCOVERED_MAP", "DISCOVERED_MAP", 2, [](const P& p) { return p.m_DiscoveredMap ? 1 : 0; }},
        {"SET_CUSTOM_ENDLESS_GAME_END_QUESTS_FINISHED", "END_QUESTS_FINISHED", 4,
         [](const P& p) { return p.m_VictoryConditions[P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED]; }},
        {"SET_CUSTOM_ENDLESS_GAME_FERTILITY", "FERTILITY", 3, [](const P& p) { return p.m_Fertilities; }},
        {"SET_CUSTOM_ENDLESS_GAME_GOLD_EARNED", "GOLD_EARNED", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_GOLD_EARNED]; }},
        {"SET_CUSTOM_ENDLESS_GAME_INHABITANTS", "INHABITANTS", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_INHABITANTS]; }},
        {"SET_CUSTOM_ENDLESS_GAME_INITIAL_TREATIES", "INITIAL_TREATIES", 3, [](const P& p) { return p.m_InitialTreaty[0] - 1; }},
        {"SET_CUSTOM_ENDLESS_GAME_ISLAND_DIFFICULTY", "ISLAND_DIFFICULTY", 3, [](const P& p) { return p.m_IslandDifficulty; }},
        {"SET_CUSTOM_ENDLESS_GAME_ISLAND_SIZE", "ISLAND_SIZE", 3, [](const P& p) { return p.m_IslandSize; }},
        {"SET_CUSTOM_ENDLESS_GAME_MONUMENT_BUILT", "MONUMENT_BUILT", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_MONUMENT_BUILT]; }},
        {"SET_CUSTOM_ENDLESS_GAME_NEUTRAL_BUILDINGS", "NEUTRAL_BUILDINGS", 3, [](const P& p) { return p.m_NeutralBuildingAmount; }},
        {"SET_CUSTOM_ENDLESS_GAME_NOBLEMEN", "NOBLEMEN", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_NOBLEMAN]; }},
        {"SET_CUSTOM_ENDLESS_GAME_QUEST_FREQUENCY", "QUEST_FREQUENCY", 3, [](const P& p) { return p.m_QuestFrequency; }},
        {"SET_CUSTOM_ENDLESS_GAME_QUESTS_FINISHED", "QUESTS_FINISHED", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_QUESTS_FINISHED]; }},
        {"SET_CUSTOM_ENDLESS_GAME_RESOURCES", "RESOURCES", 3, [](const P& p) { return p.m_Resources; }},
        {"SET_CUSTOM_ENDLESS_GAME_SHIPS_DESTROYED", "SHIPS_DESTROYED", 4, [](const P& p) { return p.m_VictoryConditions[P::VC_SHIPS_DESTROYED]; }},
        {"SET_CUSTOM_ENDLESS_GAME_START_CREDIT", "START_CREDIT", 4, [](const P& p) { return p.m_StartCredit; }},
        {"SET_CUSTOM_ENDLESS_GAME_START_HONOUR", "START_HONOUR", 4, [](const P& p) { return p.m_StartHonour; }},
        {"SET_CUSTOM_ENDLESS_GAME_START_ITEMS", "START_ITEMS", 3, [](const P& p) { return p.m_StartItems; }},
        {"SET_CUSTOM_ENDLESS_GAME_WORLD_SIZE", "WORLD_SIZE", 4, [](const P& p) { return p.m_WorldSize; }},
    };
    // Corsairs and quests on so that no validation clears what a row sets.
    Custom().m_CorsairStrength = 2;
    // The rows run in table order and each ends on its highest valid value. Corsair strength is
    // thus left at 3 and quest frequency at 2, so the later rows that need corsairs or quests
    // still find them on.
    Custom().m_QuestFrequency = 2;
    for (const SRow& row : rows) {
        // Adds the event name to each failure message, since all rows share the same assertions.
        SCOPED_TRACE(row.m_Event);
        for (int32 v = 0; v < row.m_Count; ++v) {
            // Without this the button of the previous value could still be toggled and hide a
            // rebuild that only adds buttons.
            UntoggleAll(row.m_Word, row.m_Count);
            EXPECT_EQ(Send(row.m_Event, std::to_string(v)), 1);
            EXPECT_EQ(row.m_Field(Custom()), v);
            EXPECT_EQ(ToggledOf(row.m_Word, row.m_Count), std::vector<int32>{v}) << v;
        }
        // The last accepted value, count - 1 in the form m_Field returns; every refused value must
        // leave it unchanged.
        const int32 last = row.m_Field(Custom());
        // One below the range, the first value above it, and one far outside. For a setting with
        // three buttons these are -1, 3 and 99.
        for (const int32 outside : {-1, row.m_Count, 99}) {
            UntoggleAll(row.m_Word, row.m_Count);
            // A marker no real set-up has; if it is gone after the event, the points were computed
            // anew.
            Custom().m_DifficultyPoints = -12345;
            // A refused value still counts as a handled event.
            EXPECT_EQ(Send(row.m_Event, std::to_string(outside)), 1);
            EXPECT_EQ(row.m_Field(Custom()), last) << outside;
            // Still rebuilt: the button of the kept value toggled, the points computed.
            EXPECT_EQ(ToggledOf(row.m_Word, row.m_Count), std::vector<int32>{last}) << outside;
            EXPECT_NE(Custom().m_DifficultyPoints, -12345);
        }
    }
}

// Follows one set-up through a chain of changes in which each step removes something another
// setting depends on. The order is part of the test: later checks rely on corsairs and quests
// having been switched off earlier.
TEST_F(EndlessWizard, ValidationSideEffectsAndLabels)
{
    // A computer player in slot 0 keeps treaties, survivor and alliance available until the last
    // block removes it.
    Choose(0, 0, 0);
    ASSERT_TRUE(Custom().IsComputerPlayerSlot(0));
    // Has to come before the honour unlocks: with corsair strength 0, validation would clear that
    // condition again.
    Send("SET_CUSTOM_ENDLESS_GAME_CORSAIR_STRENGTH", "2");
    Send("SET_CUSTOM_ENDLESS_GAME_ALL_HONOUR_UNLOCKS", "1");
    Send("SET_CUSTOM_ENDLESS_GAME_QUESTS_FINISHED", "2");
    Send("SET_CUSTOM_ENDLESS_GAME_END_QUESTS_FINISHED", "3");
    // These two conditions are written directly, so that together with the two set by events all
    // four quest conditions are non-zero before quests are switched off.
    Custom().m_VictoryConditions[P::VC_EMPEROR_QUESTS_FINISHED] = 1;
    Custom().m_VictoryConditions[P::VC_SULTAN_QUESTS_FINISHED] = 1;
    EXPECT_TRUE(Enabled("MAIN_MENU_WIZARD_ALL_HONOUR_UNLOCKS_LABEL"));
    EXPECT_TRUE(Enabled("MAIN_MENU_WIZARD_QUESTS_FINISHED_LABEL"));
    EXPECT_TRUE(Enabled("MAIN_MENU_WIZARD_INITIAL_TREATIES_LABEL"));

    // Without quests none of the four quest conditions can be met, so validation resets them all
    // to 0 and their labels are disabled.
    Send("SET_CUSTOM_ENDLESS_GAME_QUEST_FREQUENCY", "0");
    for (const int32 c : {P::VC_QUESTS_FINISHED, P::VC_EMPEROR_QUESTS_FINISHED, P::VC_SULTAN_QUESTS_FINISHED,
                          P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED})
        EXPECT_EQ(Custom().m_VictoryConditions[c], 0) << c;
    EXPECT_FALSE(Enabled("MAIN_MENU_WIZARD_QUESTS_FINISHED_LABEL"));
    EXPECT_FALSE(Enabled("MAIN_MENU_WIZARD_END_QUESTS_FINISHED_LABEL"));
    // The counter-check: a condition that has nothing to do with quests stays available.
    EXPECT_TRUE(Enabled("MAIN_MENU_WIZARD_GOLD_EARNED_LABEL"));

    // The honour unlocks depend on corsairs. Quests are already off, so from here on the computer
    // player is the only remaining source of ships to destroy.
    Send("SET_CUSTOM_ENDLESS_GAME_CORSAIR_STRENGTH", "0");
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_ALL_HONOUR_UNLOCKS], 0);
    EXPECT_FALSE(Enabled("MAIN_MENU_WIZARD_ALL_HONOUR_UNLOCKS_LABEL"));
    // A computer player is still there: ships can be destroyed.
    EXPECT_TRUE(Enabled("MAIN_MENU_WIZARD_SHIPS_DESTROYED_LABEL"));

    // Alliance with all: impossible once a treaty is war (3).
    Send("SET_CUSTOM_ENDLESS_GAME_DIPLOMACY_VICTORY_CONDITION", "2");
    // Value 2 of the diplomacy setting is the alliance; value 1 is the survivor condition, which
    // is used below.
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_ALLIANCE_WITH_ALL_CSPS], 1);
    EXPECT_TRUE(Enabled("MAIN_MENU_ENDLESS_GAME_DIPLOMACY_BUTTON2"));
    // One event writes the same treaty for all three slots. Event value 2 is stored as 3, which is
    // war.
    Send("SET_CUSTOM_ENDLESS_GAME_INITIAL_TREATIES", "2");
    EXPECT_EQ(Custom().m_InitialTreaty, (std::vector<int32>{3, 3, 3}));
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_ALLIANCE_WITH_ALL_CSPS], 0);
    EXPECT_FALSE(Enabled("MAIN_MENU_ENDLESS_GAME_DIPLOMACY_BUTTON2"));
    // Only the alliance is ruled out by war. Being the survivor stays possible as long as a
    // computer player takes part.
    EXPECT_TRUE(Enabled("MAIN_MENU_ENDLESS_GAME_DIPLOMACY_BUTTON1"));

    // No computer player: no ships, no treaties, no survivor.
    Send("SET_CUSTOM_ENDLESS_GAME_DIPLOMACY_VICTORY_CONDITION", "1");
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_SURVIVOR], 1);
    // Accepted at this point only because of the computer player, since corsairs and quests are
    // both off.
    Send("SET_CUSTOM_ENDLESS_GAME_SHIPS_DESTROYED", "1");
    // Removes the only opponent, and with it the last ground for the survivor and the ships
    // condition; both have to fall together.
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "0");
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_SURVIVOR], 0);
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_SHIPS_DESTROYED], 0);
    EXPECT_FALSE(Enabled("MAIN_MENU_WIZARD_SHIPS_DESTROYED_LABEL"));
    EXPECT_FALSE(Enabled("MAIN_MENU_WIZARD_INITIAL_TREATIES_LABEL"));
    EXPECT_FALSE(Enabled("MAIN_MENU_ENDLESS_GAME_DIPLOMACY_BUTTON1"));
}

// Covers the settings whose event value isn't simply stored in one field: two conditions that
// exclude each other, a start position split over two fields, and disasters kept as bits.
TEST_F(EndlessWizard, DiplomacyConditionAndStartPositionAndDisasters)
{
    // The row with 0 comes last on purpose: it shows that both conditions are cleared after one of
    // them was set, not just that they start at 0.
    const struct {
        int32 m_Value;
        int32 m_Survivor;
        int32 m_Alliance;
    } diplomacy[] = {{1, 1, 0}, {2, 0, 1}, {0, 0, 0}};
    // Needed for the whole loop, because validation clears both conditions when there is no
    // computer player.
    Choose(0, 0, 0);
    for (const auto& c : diplomacy) {
        UntoggleAll("DIPLOMACY", 3);
        Send("SET_CUSTOM_ENDLESS_GAME_DIPLOMACY_VICTORY_CONDITION", std::to_string(c.m_Value));
        EXPECT_EQ(Custom().m_VictoryConditions[P::VC_SURVIVOR], c.m_Survivor) << c.m_Value;
        EXPECT_EQ(Custom().m_VictoryConditions[P::VC_ALLIANCE_WITH_ALL_CSPS], c.m_Alliance) << c.m_Value;
        EXPECT_EQ(ToggledOf("DIPLOMACY", 3), std::vector<int32>{c.m_Value});
    }

    // Values 0 to 2 mean a start with warehouse 1 to 3 and no ships; values 3 to 5 mean no
    // warehouse and ships 1 to 3. The two fields are never both set.
    const struct {
        int32 m_Value;
        int32 m_Warehouse;
        int32 m_Ships;
        // The warehouse buttons run in the opposite direction: value 0 belongs to button 2, value
        // 1 to button 1 and value 2 to button 0. From 3 on, button and value are equal.
        int32 m_Button;
    } positions[] = {{0, 1, 0, 2}, {1, 2, 0, 1}, {2, 3, 0, 0}, {3, 0, 1, 3}, {4, 0, 2, 4}, {5, 0, 3, 5}};
    for (const auto& c : positions) {
        UntoggleAll("START_POSITION", 6);
        Send("SET_CUSTOM_ENDLESS_GAME_START_POSITION", std::to_string(c.m_Value));
        EXPECT_EQ(Custom().m_StartWithWarehouse, c.m_Warehouse) << c.m_Value;
        EXPECT_EQ(Custom().m_StartShips, c.m_Ships) << c.m_Value;
        EXPECT_EQ(ToggledOf("START_POSITION", 6), std::vector<int32>{c.m_Button}) << c.m_Value;
    }
    // The first value past the range. The ships of the last row, 3, have to stay.
    Send("SET_CUSTOM_ENDLESS_GAME_START_POSITION", "6");
    EXPECT_EQ(Custom().m_StartShips, 3);

    // Index 0 plague (bit 1), 1 fire (bit 0), then tornado, sandstorm, thunderstorm.
    const struct {
        int32 m_Index;
        // The bit in m_Disasters. It differs from the index only for the first two entries, which
        // are swapped.
        int32 m_Bit;
        const char* m_Word;
    } disasters[] = {{0, 1, "PLAGUE"}, {1, 0, "FIRE"}, {2, 2, "TORNADO"}, {3, 3, "SANDSTORM"}, {4, 4, "THUNDERSTORM"}};
    for (const auto& d : disasters) {
        // Starting with no bits shows that the event sets its own bit and no other: plague has
        // index 0 and bit 1, so the mask becomes 2.
        Custom().m_Disasters = 0;
        UntoggleAll(d.m_Word, 2);
        Send("SET_CUSTOM_ENDLESS_GAME_DISASTERS", std::to_string(d.m_Index) + ";1");
        EXPECT_EQ(Custom().m_Disasters, 1u << d.m_Bit) << d.m_Word;
        // Each disaster has two buttons, 0 for off and 1 for on.
        EXPECT_EQ(ToggledOf(d.m_Word, 2), std::vector<int32>{1}) << d.m_Word;
        // All five bits on. Switching plague off must leave 0x1d, so the other four are untouched.
        Custom().m_Disasters = 0x1f;
        Send("SET_CUSTOM_ENDLESS_GAME_DISASTERS", std::to_string(d.m_Index) + ";0");
        EXPECT_EQ(Custom().m_Disasters, 0x1fu & ~(1u << d.m_Bit)) << d.m_Word;
    }
    Custom().m_Disasters = 0;
    // One index above and one below the valid range 0 to 4; neither may set a bit.
    Send("SET_CUSTOM_ENDLESS_GAME_DISASTERS", "5;1");
    Send("SET_CUSTOM_ENDLESS_GAME_DISASTERS", "-1;1");
    EXPECT_EQ(Custom().m_Disasters, 0u);
}

// The text is read as a number from its start. Leading blanks are skipped and reading ends at the
// first character that is no digit, so "123abc" gives 123. Values 0 to 99999 are taken as they
// are. A larger or negative number, or a text without a number at its start, gives a new random
// seed.
TEST_F(EndlessWizard, SeedTexts)
{
    auto* field = MenuWindow<CGUIWndEditfield>("MAIN_MENU_ENDLESS_GAME_RANDOM_SEED_EDIT_FIELD");
    const struct {
        const char16_t* m_Text;
        int32 m_Seed; // -1: a new random seed
    } cases[] = {
        {u"123abc", 123}, {u"  4711", 4711}, {u"0", 0},     {u"99999", 99999},  {u"100000", -1},
        {u"-5", -1},      {u"abc", -1},      {u"", -1},     {u"99999999999999999999999", -1},
    };
    for (const auto& c : cases) {
        // 7 lies outside the random range and is no expected result, so a seed that was simply
        // left unchanged fails in every case.
        Custom().m_Seed = 7;
        field->SetText(CZQStringW(c.m_Text));
        EXPECT_EQ(Send("SET_RANDOM_SEED"), 1);
        if (c.m_Seed >= 0) {
            EXPECT_EQ(Custom().m_Seed, c.m_Seed);
        } else {
            // The bounds of P::SeedFromRandom: 80000 possible values starting at 10000. A typed
            // seed may be smaller or larger than that, a random one may not.
            EXPECT_GE(Custom().m_Seed, 10000);
            EXPECT_LE(Custom().m_Seed, 89999);
        }
        // The rebuild writes the seed back.
        CZQStringW shown;
        // Read back from the edit field, so that a refused text is seen to be replaced by the seed
        // that is really in use.
        field->GetText(shown);
        EXPECT_TRUE(shown == CZQStringW(std::to_string(Custom().m_Seed).c_str()));
    }
    // Again a value that can't be drawn at random, so that a button without effect would be
    // noticed.
    Custom().m_Seed = 7;
    Send("CREATE_NEW_RANDOM_SEED");
    EXPECT_GE(Custom().m_Seed, 10000);
    EXPECT_LE(Custom().m_Seed, 89999);
}

// Event value 1 goes one page forward and 0 one page back. Each page sets its own title.
TEST_F(EndlessWizard, TabsMoveThroughTheFivePages)
{
    // In the order in which the tabs run; titles below has the matching text for each index.
    const char* const pages[] = {"MAIN_MENU_ENDLESS_GAME_DIPLOMACY", "MAIN_MENU_ENDLESS_GAME_WORLD_OPTIONS",
                                 "MAIN_MENU_ENDLESS_GAME_GENERAL_OPTIONS", "MAIN_MENU_ENDLESS_GAME_START_CONDITIONS",
                                 "MAIN_MENU_ENDLESS_GAME_VICTORY_CONDITIONS"};
    const int32 titles[] = {100014, 100013, 100050, 100061, 100015};
    auto* layout = MenuWindow<CGUIWndCardLayout>("MAIN_MENU_ENDLESS_GAME_OPTIONS_CARD_LAYOUT");
    // With the start card already there, these two pushes make a history of three cards, which is
    // what the size check further down counts.
    m_Menu->PushCard(CZQString("MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM"));
    m_Menu->PushCard(CZQString("MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"));
    layout->SetCurrentCard(pages[0]);
    // Starts at 1 because page 0 is set directly above; each step has to land on the next page of
    // the list.
    for (int32 i = 1; i < 5; ++i) {
        Send("SELECT_WIZARD_TAB", "1");
        EXPECT_STREQ(layout->GetCurrentCard().GetString(), pages[i]);
        EXPECT_EQ(Label("MAIN_MENU_WIZARD_TITLE")->GetTextGUID(), titles[i]);
    }
    // Already on the last page: going forward stays there and doesn't wrap round to the first.
    Send("SELECT_WIZARD_TAB", "1");
    EXPECT_STREQ(layout->GetCurrentCard().GetString(), pages[4]);
    // Neither 0 nor 1, and here too the last page stays.
    Send("SELECT_WIZARD_TAB", "7");
    EXPECT_STREQ(layout->GetCurrentCard().GetString(), pages[4]);
    for (int32 i = 3; i >= 0; --i) {
        Send("SELECT_WIZARD_TAB", "0");
        EXPECT_STREQ(layout->GetCurrentCard().GetString(), pages[i]);
        EXPECT_EQ(Label("MAIN_MENU_WIZARD_TITLE")->GetTextGUID(), titles[i]);
    }
    // Moving between the pages only changes the card layout and adds nothing to the card history.
    EXPECT_EQ(m_Menu->GetCardHistory().size(), 3u);
    // Back from the first page leaves the wizard: its card is taken off the history and the custom
    // game card is on top again.
    Send("SELECT_WIZARD_TAB", "0");
    ASSERT_EQ(m_Menu->GetCardHistory().size(), 2u);
    EXPECT_STREQ(m_Menu->GetCardHistory().back().GetString(), "MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM");
    // Another card: the title is left as it is.
    layout->SetCurrentCard("SOMETHING_ELSE");
    // An arbitrary text as a marker. The layout shows a card that is no wizard page, so neither
    // the card nor this title may change.
    Label("MAIN_MENU_WIZARD_TITLE")->SetTextGUID(5, true);
    Send("SELECT_WIZARD_TAB", "1");
    EXPECT_STREQ(layout->GetCurrentCard().GetString(), "SOMETHING_ELSE");
    EXPECT_EQ(Label("MAIN_MENU_WIZARD_TITLE")->GetTextGUID(), 5);
}

// The progress bar and the three difficulty labels have to agree with the values computed in the
// set-up record.
TEST_F(EndlessWizard, DifficultyBarAndLabelsFollowThePoints)
{
    int32 points[P::kDifficultyPointCount];
    // Taken from the loaded balancing data, so the expected maximum follows the data and isn't
    // fixed in the test.
    ASSERT_TRUE(P::GetBalancingDifficultyPoints(points));
    Send("UPDATE_ENDLESS_GAME_WIZARD_DIALOG");
    auto* bar = MenuWindow<CGUIWndProgressBar>("MAIN_MENU_ENDLESS_GAME_WIZARD_DIFFICULTY_PROGRESSBAR");
    EXPECT_EQ(bar->GetMaximum(), P::GetDifficultyPointsBound(points, false));
    EXPECT_EQ(bar->GetValue(), Custom().m_DifficultyPoints);
    const char* const labels[] = {"MAIN_MENU_WIZARD_PROGRESSBAR_EASY_LABEL", "MAIN_MENU_WIZARD_PROGRESSBAR_MEDIUM_LABEL",
                                  "MAIN_MENU_WIZARD_PROGRESSBAR_HARD_LABEL"};
    // Exactly one label may be visible: the one whose index is the computed difficulty.
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(labels[i]), i == Custom().m_Difficulty) << i;
    // A campaign set-up shows its mission difficulty.
    Custom().m_GameType = P::kGameTypeCampaign;
    // Picks a mission difficulty that differs from the computed one (2 becomes 0, anything else
    // becomes 2). If the page went on showing the computed difficulty, the wrong label would be
    // visible.
    Custom().m_MissionDifficulty = Custom().m_Difficulty == 2 ? 0 : 2;
    Send("UPDATE_ENDLESS_GAME_WIZARD_DIALOG");
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(labels[i]), i == Custom().m_MissionDifficulty) << i;
}

// A world size can be chosen only if it holds the computer players already set. The limits come
// from the balancing data, so the test holds for whatever limits are loaded.
TEST_F(EndlessWizard, WorldSizeButtonsFollowTheComputerPlayers)
{
    Choose(0, 0, 0);
    // Another entry than the first, because a profile that already sits in another slot is greyed
    // in the lists.
    Choose(1, 0, 1);
    Choose(2, 0, 2);
    ASSERT_EQ(Custom().CountComputerPlayers(), 3);
    for (int32 w = 0; w < 4; ++w)
        EXPECT_EQ(Enabled("MAIN_MENU_ENDLESS_GAME_WORLD_SIZE_BUTTON" + std::to_string(w)),
                  3 <= g_Balancing->GetMaxCSPsPerWorldSize(w))
            << w;
    // Leaves one computer player. Sizes that were too small for three may become available again,
    // and the buttons have to follow.
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "1");
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "2");
    for (int32 w = 0; w < 4; ++w)
        EXPECT_EQ(Enabled("MAIN_MENU_ENDLESS_GAME_WORLD_SIZE_BUTTON" + std::to_string(w)),
                  1 <= g_Balancing->GetMaxCSPsPerWorldSize(w))
            << w;
}

TEST_F(EndlessWizard, ComputerPlayerSlotsOnTheDiplomacyPage)
{
    // Slot 0 a medium profile, slot 1 a profile without standard data, slot 2 empty.
    Custom().SetComputerPlayer(kMedium, 0, 0);
    // Written as a raw player entry, because no profile has this GUID. Entries count the human
    // player as 0, so slot 1 is entry 2; the second argument, 2, marks a computer player.
    Custom().SetPlayerInfo(2, 2, 123456, CZQStringW(), 2, 0, 0, 0);
    Custom().SetPlayerInfo(3, 2, 39033, CZQStringW(), 3, 0, 0, 0);
    Send("UPDATE_ENDLESS_GAME_WIZARD_DIALOG");

    // Slots count from 0 but window names from 1, so slot 0 is shown by the windows ending in 1.
    const std::string text = LabelText(Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME1"));
    // rfind with position 0 tests for a prefix. The name starts with the difficulty's icon: 122044
    // for medium; the selection test expects 122045 for hard.
    EXPECT_EQ(text.rfind("[AUTOSIZE_ICONGUID 122044 0] ", 0), 0u) << text;
    auto* emblem = Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_EMBLEM1");
    EXPECT_TRUE(emblem->IsVisible());
    // The emblem icon is looked up by the profile's own GUID.
    EXPECT_EQ(emblem->GetIconGUID(), kMedium);
    auto* portrait = MenuWindow<CGUIWndRenderTarget>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT1");
    EXPECT_TRUE(portrait->IsVisible());
    EXPECT_STREQ(portrait->GetTargetSetting().m_ObjectFileName, "data/graphics/portraits/ai_portrait_01.cfg");
    // 9 is the hint of a portrait that isn't speaking; the portrait speech test expects 8 while
    // its line plays.
    EXPECT_EQ(portrait->GetTargetSetting().m_RenderHint, 9);
    // 73 is the neutral sequence, since no message category is stored for this profile.
    EXPECT_EQ(portrait->GetContentID(), g_Balancing->GetSequenceID(73));
    EXPECT_STREQ(MenuWindow<CGUIWndCardLayout>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDERS1")->GetCurrentCard().GetString(),
                 "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDER1");
    EXPECT_TRUE(Enabled("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON1"));

    // No standard data: shown as an empty slot, but it still holds a computer player.
    EXPECT_EQ(Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME2")->GetTextGUID(), -1);
    EXPECT_FALSE(Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_EMBLEM2")->IsVisible());
    EXPECT_FALSE(MenuWindow<CGUIWndRenderTarget>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT2")->IsVisible());
    EXPECT_STREQ(MenuWindow<CGUIWndCardLayout>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDERS2")->GetCurrentCard().GetString(),
                 "MAIN_MENU_ENDLESS_NO_COMPUTER_PLAYER_BORDER2");
    // The clear button follows the player entry and not the profile data. Otherwise an entry with
    // an unknown profile could never be removed from the page.
    EXPECT_TRUE(Enabled("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON2"));

    // Difficulty "None": the name without an icon.
    EXPECT_EQ(LabelText(Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME3")).find("AUTOSIZE_ICONGUID"), std::string::npos);

    Send("CLEAR_COMPUTER_PLAYER_SLOT", "2");
    EXPECT_FALSE(Enabled("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON3"));
    EXPECT_STREQ(MenuWindow<CGUIWndCardLayout>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDERS3")->GetCurrentCard().GetString(),
                 "MAIN_MENU_ENDLESS_NO_COMPUTER_PLAYER_BORDER3");
}

// The sequence depends on the message category that the current player's profile keeps for the
// opponent in that slot. Every missing link, whether entry, AI profile or stored category, leads
// to the neutral 73.
TEST_F(EndlessWizard, ComputerPlayerSequenceByMessageCategory)
{
    EXPECT_EQ(m_Menu->GetComputerPlayerSequence(0), 73) << "no player info";
    // Now the entry exists but its GUID belongs to no profile, which is the second of the missing
    // links.
    Custom().SetPlayerInfo(1, 2, 123456, CZQStringW(), 1, 0, 0, 0);
    EXPECT_EQ(m_Menu->GetComputerPlayerSequence(0), 73) << "no AI profile";
    Custom().SetComputerPlayer(kMedium, 0, 0);
    const struct {
        // 106, 107 and 193 lead to sequence 74 and 194 to 72. 195 and a category without a rule,
        // such as 108, stay at 73.
        int32 m_Category; // -1: none stored
        int32 m_Sequence;
    } cases[] = {{-1, 73}, {106, 74}, {107, 74}, {193, 74}, {194, 72}, {195, 73}, {108, 73}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the category of the case before can't answer for one that
        // stores none.
        Profile().m_MessageCategories.clear();
        if (c.m_Category >= 0)
            Profile().m_MessageCategories[kMedium] = c.m_Category;
        EXPECT_EQ(m_Menu->GetComputerPlayerSequence(0), c.m_Sequence) << c.m_Category;
    }
}

// --- Campaign --------------------------------------------------------------------------------

TEST_F(CampaignPage, ProgressFrontierAndTexts)
{
    // The frontier is the mission after the highest completed one, capped at 7, and everything up
    // to it is open. Gaps don't matter: completing only mission 4 opens missions 0 to 5 and
    // toggles 5; completing only 7 opens all eight and toggles 7.
    const struct {
        std::vector<int32> m_Completed;
        int32 m_Open;     // missions 0 .. m_Open - 1 are open
        int32 m_Frontier; // the toggled mission
    } cases[] = {
        {{}, 1, 0}, {{0}, 2, 1}, {{0, 1}, 3, 2}, {{4}, 6, 5}, {{0, 2}, 4, 3}, {{0, 1, 2, 3, 4, 5, 6, 7}, 8, 7}, {{7}, 8, 7},
    };
    for (const auto& c : cases) {
        // Difficulty 0 for every result; which difficulty was won is a matter for the medals test.
        std::vector<std::pair<int32, int32>> results;
        for (const int32 m : c.m_Completed)
            results.emplace_back(m, 0);
        Profile().m_GameStats = CampaignStats(results);
        EXPECT_EQ(Send("INIT_CAMPAIGN_DIALOG"), 1);
        const std::string trace = "completed " + std::to_string(c.m_Completed.size());
        for (int32 m = 0; m < 8; ++m) {
            // Mission buttons are numbered from 1, while the journey windows below carry the
            // mission index itself. There is none for mission 0, hence the check for m >= 1.
            const std::string button = "MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + std::to_string(m + 1);
            EXPECT_EQ(Shown(button), m < c.m_Open) << trace << " mission " << m;
            EXPECT_EQ(Toggled(button), m == c.m_Frontier) << trace << " mission " << m;
            if (m >= 1) {
                EXPECT_EQ(Shown("CAMPAIGN_JOURNEY" + std::to_string(m)), m < c.m_Open) << trace << " journey " << m;
            }
        }
        // The texts lie in sequence from a base GUID: with the frontier at 5, the title is 102006
        // and the detail text 208076.
        EXPECT_EQ(Label("MAIN_MENU_CAMPAIGN_DESCRIPTION_LABEL")->GetTextGUID(), 102001 + c.m_Frontier) << trace;
        EXPECT_EQ(Label("MAIN_MENU_CAMPAIGN_DESCRIPTION_DETAIL_LABEL")->GetTextGUID(), 208071 + c.m_Frontier) << trace;
    }
    // Mission 4's descriptions come from the table's out-of-order row.
    Profile().m_GameStats = CampaignStats({{3, 0}});
    // Completing mission 3 puts the frontier at index 4, which is the button numbered 5 that is
    // untoggled below.
    Send("INIT_CAMPAIGN_DIALOG");
    EXPECT_EQ(Label("MAIN_MENU_CAMPAIGN_EASY_DESC")->GetTextGUID(), 102030);
    EXPECT_EQ(Label("MAIN_MENU_CAMPAIGN_HARD_DESC")->GetTextGUID(), 102032);
    // None toggled: every text 0.
    Button("MAIN_MENU_CAMPAIGN_MISSION_BUTTON5")->SetToggled(false, false);
    // UPDATE and not INIT, since INIT would toggle the frontier mission again and there would be
    // texts to show.
    Send("UPDATE_CAMPAIGN_DIALOG");
    for (const char* label : {"MAIN_MENU_CAMPAIGN_DESCRIPTION_LABEL", "MAIN_MENU_CAMPAIGN_DESCRIPTION_DETAIL_LABEL",
                              "MAIN_MENU_CAMPAIGN_EASY_DESC", "MAIN_MENU_CAMPAIGN_MEDIUM_DESC", "MAIN_MENU_CAMPAIGN_HARD_DESC"})
        EXPECT_EQ(Label(label)->GetTextGUID(), 0) << label;
}

// A medal is the highest difficulty at which the mission was completed plus one, and 0 if it never
// was.
TEST_F(CampaignPage, MedalsByHighestDifficulty)
{
    Profile().m_GameStats = CampaignStats({{0, 2}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {3, 0}, {4, 2}});
    // Mission 0 was won at difficulties 2 and 0 and gets 2 + 1 = 3. Mission 3 has 1 and 0 and gets
    // 2, so the order of the results plays no part. Missions 5 to 7 have no result.
    const int32 medals[] = {3, 1, 2, 2, 3, 0, 0, 0};
    for (int32 m = 0; m < 8; ++m)
        EXPECT_EQ(m_Menu->GetCampaignMissionMedal(m), medals[m]) << m;
    EXPECT_TRUE(m_Menu->IsCampaignMissionCompleted(3));
    EXPECT_FALSE(m_Menu->IsCampaignMissionCompleted(5));
    // No current profile: nothing completed, no medal, only mission 0 open.
    m_Profiles->m_CurrentProfileID = 99;
    // From here on Profile() has nothing to return, so the checks go through the menu only.
    EXPECT_EQ(m_Menu->GetCampaignMissionMedal(0), 0);
    EXPECT_FALSE(m_Menu->IsCampaignMissionCompleted(0));
    Send("INIT_CAMPAIGN_DIALOG");
    EXPECT_TRUE(Toggled("MAIN_MENU_CAMPAIGN_MISSION_BUTTON1"));
    EXPECT_FALSE(Shown("MAIN_MENU_CAMPAIGN_MISSION_BUTTON2"));
}

// The three difficulty buttons act as a radio group. The chosen difficulty is kept nowhere but in
// their toggled state, as the last check shows.
TEST_F(CampaignPage, DifficultyButtons)
{
    // The three arrays are parallel, with the difficulty as the index.
    const char* const buttons[] = {"MAIN_MENU_CAMPAIGN_EASY", "MAIN_MENU_CAMPAIGN_MEDIUM", "MAIN_MENU_CAMPAIGN_HARD"};
    const char* const starts[] = {"MAIN_MENU_CAMPAIGN_START_EASY", "MAIN_MENU_CAMPAIGN_START_MEDIUM",
                                  "MAIN_MENU_CAMPAIGN_START_HARD"};
    const char* const descriptions[] = {"MAIN_MENU_CAMPAIGN_EASY_DESC", "MAIN_MENU_CAMPAIGN_MEDIUM_DESC",
                                        "MAIN_MENU_CAMPAIGN_HARD_DESC"};
    Send("INIT_CAMPAIGN_DIALOG");
    EXPECT_EQ(m_Menu->GetSelectedCampaignDifficulty(), 0);
    // Each difficulty is chosen at least once, and the last is 2. The default is 0, so the checks
    // after the loop can tell an ignored event from a reset.
    for (const int32 d : {2, 1, 0, 2}) {
        // The event has no parameter; the button is recognised by the window in the context.
        Send("CHANGE_DIFFICULTY", "", CGUIEventContext(0, 0, Button(buttons[d]), nullptr));
        EXPECT_EQ(m_Menu->GetSelectedCampaignDifficulty(), d);
        for (int32 i = 0; i < 3; ++i) {
            EXPECT_EQ(Toggled(buttons[i]), i == d) << d << " " << i;
            EXPECT_EQ(Shown(starts[i]), i == d) << d << " " << i;
            EXPECT_EQ(Shown(descriptions[i]), i == d) << d << " " << i;
            // The background works the other way round from the rest: it marks the difficulties
            // that are not chosen.
            EXPECT_EQ(Shown("MAIN_MENU_CAMPAIGN_DIFFICULTY_BG" + std::to_string(i)), i != d) << d << " " << i;
        }
    }
    // Another button and a window that is no button change nothing.
    Send("CHANGE_DIFFICULTY", "", CGUIEventContext(0, 0, Button("MAIN_MENU_CAMPAIGN_MISSION_BUTTON1"), nullptr));
    Send("CHANGE_DIFFICULTY", "", CGUIEventContext(0, 0, Label("MAIN_MENU_CAMPAIGN_EASY_DESC"), nullptr));
    // The default context stands for an event with no button to recognise; it too must leave the
    // choice alone.
    Send("CHANGE_DIFFICULTY");
    EXPECT_EQ(m_Menu->GetSelectedCampaignDifficulty(), 2);
    EXPECT_TRUE(Shown("MAIN_MENU_CAMPAIGN_START_HARD"));
    // None toggled reads as easy.
    for (const char* b : buttons)
        Button(b)->SetToggled(false, false);
    EXPECT_EQ(m_Menu->GetSelectedCampaignDifficulty(), 0);
}

// --- Computer-player selection ------------------------------------------------------------------

TEST_F(ComputerPlayerSelection, RowsAndGreyedEntries)
{
    Send("SET_CSP_SELECTION_SLOT", "0");
    Send("UPDATE_CSP_SELECTION_DIALOG");
    // Four rows per difficulty, filled from the lowest GUIDs.
    for (int32 i = 0; i < 4; ++i)
        EXPECT_TRUE(Shown("MAIN_MENU_CHANGE_PLAYER_EASY_LABEL" + std::to_string(i + 1))) << i;
    // Collected from the loaded profiles by the rule the dialog has to follow: computer player
    // (type 2), enabled, and difficulty 1 for easy. 2 is medium and 3 is hard.
    std::vector<int32> expectedEasy;
    for (const auto& [guid, container] : CProfileDefinitions::GetInstance()->GetProfiles()) {
        // Null for a profile without standard data, so it has to be checked before the fields are
        // read.
        const CProfileDataStandard* s = container->GetStandard();
        if (s != nullptr && s->GetPlayerType() == 2 && s->GetEnabled() && s->GetDifficulty() == 1)
            expectedEasy.push_back(guid);
    }
    // Fatal, because the loop below reads four elements by index.
    ASSERT_GE(expectedEasy.size(), 4u);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(Label("MAIN_MENU_ENDLESS_EASY_COMPUTER_PLAYER_NAME" + std::to_string(i + 1))->GetTextGUID(),
                  expectedEasy[static_cast<size_t>(i)])
            << i;
    std::vector<int32> medium;
    std::vector<int32> hard;
    for (const auto& [guid, container] : CProfileDefinitions::GetInstance()->GetProfiles()) {
        const CProfileDataStandard* s = container->GetStandard();
        // Drops the disabled and the human test profile. The one without a difficulty passes here
        // but matches neither of the two lists below.
        if (s == nullptr || s->GetPlayerType() != 2 || !s->GetEnabled())
            continue;
        if (s->GetDifficulty() == 2)
            medium.push_back(guid);
        if (s->GetDifficulty() == 3)
            hard.push_back(guid);
    }
    // The bundled players fill the rows; the test profiles are never listed.
    EXPECT_EQ(expectedEasy, (std::vector<int32>{30011, 30012, 30013, 30014}));
    // Fixes the bundled data itself. If the bundled players change, these lists and the constants
    // at the top have to change with them.
    EXPECT_EQ(medium, (std::vector<int32>{30021, 30022, 30023, 30024}));
    EXPECT_EQ(hard, (std::vector<int32>{30031, 30032, 30033, 30034}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Shown("MAIN_MENU_CHANGE_PLAYER_MEDIUM_LABEL" + std::to_string(i + 1)), i < medium.size()) << i;
        EXPECT_EQ(Shown("MAIN_MENU_CHANGE_PLAYER_HARD_LABEL" + std::to_string(i + 1)), i < hard.size()) << i;
    }
    for (const int32 never : {39031, 39032, 39033})
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NE(Label("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_NAME" + std::to_string(i + 1))->GetTextGUID(), never);

    // Profiles in zero, one and two other slots.
    const auto entryOf = [&](int32 guid) {
        // Gives the entry's number as used in the window names, counted from 1, so that 0 is free
        // to mean "not listed"; the two ASSERT_GT checks below catch that.
        for (int32 i = 0; i < 4; ++i)
            if (Label("MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_NAME" + std::to_string(i + 1))->GetTextGUID() == guid)
                return i + 1;
        return 0;
    };
    const int32 a = entryOf(kMedium);
    const int32 b = entryOf(kMedium2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Greyed means two things together: the name is disabled and the button to choose it is
    // hidden.
    const auto greyed = [&](int32 entry) {
        return !Enabled("MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_NAME" + std::to_string(entry)) &&
               !Shown("MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_BUTTON" + std::to_string(entry));
    };
    EXPECT_FALSE(greyed(a));
    EXPECT_FALSE(greyed(b));
    // The dialog is open for slot 0, so a profile in slot 1 counts as taken. The record is written
    // directly, which is why the dialog has to be updated by an event before it is checked.
    Custom().SetComputerPlayer(kMedium, 1, 0);
    Send("UPDATE_CSP_SELECTION_DIALOG");
    EXPECT_TRUE(greyed(a));
    EXPECT_FALSE(greyed(b));
    Custom().SetComputerPlayer(kMedium2, 2, 0);
    Send("UPDATE_CSP_SELECTION_DIALOG");
    EXPECT_TRUE(greyed(a));
    EXPECT_TRUE(greyed(b));
    // The slot being chosen never greys its own profile.
    Send("SET_CSP_SELECTION_SLOT", "1");
    // Slot 1 itself holds kMedium, so that entry is free again, while kMedium2 still sits in slot
    // 2 and stays greyed.
    Send("UPDATE_CSP_SELECTION_DIALOG");
    EXPECT_FALSE(greyed(a));
    EXPECT_TRUE(greyed(b));
}

TEST_F(ComputerPlayerSelection, SelectTwiceClearAndTheGuardOfSlots)
{
    Send("SET_CSP_SELECTION_SLOT", "2");
    Send("UPDATE_CSP_SELECTION_DIALOG");
    // The name label's text GUID is the profile's GUID, so it tells which profile a choice must
    // store. It is read once the dialog has been filled.
    const int32 first = Label("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_NAME1")->GetTextGUID();
    Send("SELECT_CSP", "2;0");
    // Slot 2 is player entry 3, because entry 0 belongs to the human player.
    const CPlayerInfo* info = Custom().GetPlayerInfo(3);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_Profile, first);
    EXPECT_EQ(info->m_Type, 2);
    // The team equals the entry number, so each computer player starts in a team of its own.
    EXPECT_EQ(info->m_Team, 3);
    EXPECT_EQ(info->m_StartOption, 0);
    // Its name and emblem on the diplomacy page.
    EXPECT_EQ(LabelText(Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME3")).rfind("[AUTOSIZE_ICONGUID 122045 0]", 0), 0u);
    EXPECT_TRUE(Label("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_EMBLEM3")->IsVisible());
    // Choosing a profile puts the portrait speech into state 3 for that slot: the new opponent
    // speaks after the selection delay.
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 3);
    EXPECT_EQ(m_Menu->GetCharacterAudioSlot(), 2);

    // The second choice replaces the first.
    const int32 medium = Label("MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_NAME1")->GetTextGUID();
    const uint32 deadline = m_Menu->GetIdleAudioDeadline();
    // Moves the time on, so that a deadline set anew by the second choice would differ from the
    // one remembered.
    m_Clock->Advance(50);
    Send("SELECT_CSP", "1;0");
    EXPECT_EQ(Custom().GetPlayerInfo(3)->m_Profile, medium);
    // Still one: the second choice went into the same entry and didn't add another.
    EXPECT_EQ(Custom().CountComputerPlayers(), 1);
    // Still state 3 for this slot: the deadline stays.
    EXPECT_EQ(m_Menu->GetIdleAudioDeadline(), deadline);
    // A row outside 0..2 clears the slot.
    Send("SELECT_CSP", "5;0");
    EXPECT_EQ(Custom().GetPlayerInfo(3), nullptr);

    // Slots outside 0..2 never touch the human player's entry.
    Custom().SetPlayerInfo(0, 1, 7, CZQStringW(u"Me"), 0, 0, 0, 0);
    // Slot -1 would be entry 0 by the slot + 1 rule, the human player's own entry. Slot 3 would be
    // entry 4, past the last computer player.
    Send("SET_CSP_SELECTION_SLOT", "-1");
    Send("SELECT_CSP", "1;0");
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "-1");
    Send("SET_CSP_SELECTION_SLOT", "3");
    Send("SELECT_CSP", "1;0");
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "3");
    ASSERT_NE(Custom().GetPlayerInfo(0), nullptr);
    EXPECT_EQ(Custom().GetPlayerInfo(0)->m_Type, 1);
    EXPECT_EQ(Custom().GetPlayerInfo(4), nullptr);
    EXPECT_EQ(Custom().CountComputerPlayers(), 0);

    // Clearing an empty slot still validates and rebuilds.
    Custom().m_VictoryConditions[P::VC_SURVIVOR] = 1;
    // The survivor condition was set by hand with no computer player present. That it is cleared
    // proves that validation ran although the slot was already empty.
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "1");
    EXPECT_EQ(Custom().m_VictoryConditions[P::VC_SURVIVOR], 0);
}

// Adding computer players raises the world size to one that holds them all; removing them doesn't
// lower it again.
TEST_F(ComputerPlayerSelection, AChoiceThatMakesTheWorldTooSmall)
{
    Custom().m_WorldSize = 0;
    const int32 small = g_Balancing->GetMaxCSPsPerWorldSize(0);
    // Ends as the smallest size that holds three players, since the loop runs from large to small
    // and the last match stays. With limits of 1, 2, 3 and 3 it would pass 3 and stop changing at
    // 2.
    int32 expected = 3;
    for (int32 w = 3; w >= 0; --w)
        if (g_Balancing->GetMaxCSPsPerWorldSize(w) >= 3)
            expected = w;
    Choose(0, 0, 0);
    Choose(1, 0, 1);
    Choose(2, 0, 2);
    EXPECT_EQ(Custom().CountComputerPlayers(), 3);
    // If the smallest world already holds three players nothing has to grow, and there is nothing
    // to check.
    if (small < 3) {
        EXPECT_EQ(Custom().m_WorldSize, expected);
    }
    // Clearing does not make it smaller again.
    const int32 size = Custom().m_WorldSize;
    Send("CLEAR_COMPUTER_PLAYER_SLOT", "2");
    EXPECT_EQ(Custom().m_WorldSize, size);
}

// --- Presets --------------------------------------------------------------------------------------

TEST_F(EndlessPresets, QuickStartsAndTheLastGame)
{
    // Quick start buttons 1 to 3 stand for presets 0 to 2; button 4 is the last game and is tested
    // after the loop.
    for (int32 q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        for (int32 i = 0; i < 4; ++i)
            Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON" + std::to_string(i + 1))->SetToggled(i == q, false);
        // A value that is neither the expected 0 nor a leftover of the round before, so the preset
        // is seen to set the type itself.
        Custom().m_GameType = 9;
        Send("UPDATE_ENDLESS_GAME_CUSTOM_DIALOG");
        const SBalancingEndlessGamePreset& preset = *g_Balancing->GetEndlessGamePreset(q);
        EXPECT_TRUE(Custom().IsRandomMap());
        EXPECT_EQ(Custom().m_GameType, 0);
        // A preset has no fixed seed; each start draws a new one from the random range.
        EXPECT_GE(Custom().m_Seed, 10000);
        EXPECT_LE(Custom().m_Seed, 89999);
        EXPECT_EQ(Custom().m_CorsairStrength, preset.m_CorsairStrength);
        EXPECT_EQ(m_Menu->GetLastNarratorSound(), preset.m_NarratorSoundGUID);
        for (int32 i = 0; i < 4; ++i) {
            EXPECT_EQ(Shown("MAIN_MENU_QUICK_START_BUTTONS_BOXLAYOUT" + std::to_string(i + 1)), i == q);
            EXPECT_EQ(Shown("MAIN_MENU_ENDLESS_GAME_QUICK_START_BACKGROUND" + std::to_string(i + 1)), i != q);
        }
        // Refreshed again: the same line stays silent.
        m_Speech->StopCurrent();
        // With the speech stopped by hand, only a new start could make the line current again. It
        // must stay silent, because the menu remembers it as the last narrator sound.
        Send("UPDATE_ENDLESS_GAME_CUSTOM_DIALOG");
        EXPECT_FALSE(m_Speech->HasCurrentSpeech() && m_Speech->GetCurrentTextGUID() == preset.m_NarratorSoundGUID &&
                     preset.m_NarratorSoundGUID != 0);
    }
    // The last game: a full copy, with its seed, and speech 111409.
    CGameCreateParameters last;
    // Inside the random range but fixed, so that a newly drawn seed would almost surely differ
    // from it.
    last.m_Seed = 23456;
    last.m_RandomMap = true;
    last.m_WorldSize = 3;
    m_Menu->SetLastGameParameters(last, true);
    for (int32 i = 0; i < 4; ++i)
        Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON" + std::to_string(i + 1))->SetToggled(i == 3, false);
    Send("UPDATE_ENDLESS_GAME_CUSTOM_DIALOG");
    // Unlike a preset, the last game keeps its seed and so brings back the same world.
    EXPECT_EQ(Custom().m_Seed, 23456);
    EXPECT_EQ(Custom().m_WorldSize, 3);
    EXPECT_EQ(m_Menu->GetLastNarratorSound(), 111409);
    EXPECT_EQ(m_Speech->GetCurrentTextGUID(), 111409);
    m_Speech->StopCurrent();
    Send("UPDATE_ENDLESS_GAME_CUSTOM_DIALOG");
    EXPECT_FALSE(m_Speech->HasCurrentSpeech());
    auto* bar = MenuWindow<CGUIWndProgressBar>("MAIN_MENU_ENDLESS_GAME_CUSTOM_DIFFICULTY_PROGRESSBAR");
    EXPECT_EQ(bar->GetValue(), Custom().m_DifficultyPoints);
    // Two toggled: the first of the three presets wins; none toggled is the last game.
    Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON2")->SetToggled(true, false);
    // Buttons 2 and 3 are presets 1 and 2. The lower index is applied, as the narrator sound of
    // preset 1 shows below.
    Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON3")->SetToggled(true, false);
    Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON4")->SetToggled(false, false);
    Send("UPDATE_ENDLESS_GAME_CUSTOM_DIALOG");
    EXPECT_EQ(m_Menu->GetLastNarratorSound(), g_Balancing->GetEndlessGamePreset(1)->m_NarratorSoundGUID);
    // The windows follow each button's own toggled state, so the third box is visible although its
    // preset wasn't applied.
    EXPECT_TRUE(Shown("MAIN_MENU_QUICK_START_BUTTONS_BOXLAYOUT3"));
    Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON2")->SetToggled(false, false);
    Button("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON3")->SetToggled(false, false);
    // With no button toggled the page behaves as if the last game were chosen, and its seed is
    // back.
    Send("UPDATE_ENDLESS_GAME_CUSTOM_DIALOG");
    EXPECT_EQ(Custom().m_Seed, 23456);
}

TEST_F(EndlessPresets, PresetsPageWithOneAndTwoToggledButtons)
{
    // The medal labels are matched by their icon GUID: 555 is a gained achievement and drawn at
    // full opacity, 556 isn't and is dimmed to 0.3.
    Profile().m_GainedAchievements = {555};
    Label("MAIN_MENU_PRESETS_MEDAL_LABEL2")->SetIconGUID(555);
    Label("MAIN_MENU_PRESETS_MEDAL_LABEL3")->SetIconGUID(556);
    // Button 4 is index 3 on this page, and that index becomes the game type variation.
    Button("MAIN_MENU_PRESETS_BUTTON4")->SetToggled(true, false);
    Send("UPDATE_ENDLESS_GAME_PRESETS_DIALOG");
    EXPECT_EQ(Custom().m_GameType, 5);
    EXPECT_EQ(Custom().m_GameTypeVariation, 3);
    EXPECT_TRUE(Custom().IsRandomMap());
    // The page shows six presets. They follow the three quick starts in the balancing data, so
    // index i here is preset i + 3, and the toggled index 3 is preset 6.
    for (int32 i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(Label("MAIN_MENU_PRESETS_NAME_LABEL" + n)->GetTextGUID(), g_Balancing->GetEndlessGamePreset(i + 3)->m_Name);
        EXPECT_EQ(Shown("MAIN_MENU_PRESETS_START_BUTTON" + n), i == 3) << i;
        EXPECT_EQ(Shown("MAIN_MENU_PRESETS_BACKGROUND" + n), i != 3) << i;
        EXPECT_TRUE(Shown("MAIN_MENU_PRESETS_LABEL" + n));
    }
    EXPECT_FLOAT_EQ(Label("MAIN_MENU_PRESETS_MEDAL_LABEL2")->GetSettings().m_Alpha, 1.0f);
    EXPECT_FLOAT_EQ(Label("MAIN_MENU_PRESETS_MEDAL_LABEL3")->GetSettings().m_Alpha, 0.3f);
    EXPECT_EQ(m_Menu->GetLastNarratorSound(), g_Balancing->GetEndlessGamePreset(6)->m_NarratorSoundGUID);
    // Two toggled: both applied in index order, the higher wins.
    Button("MAIN_MENU_PRESETS_BUTTON2")->SetToggled(true, false);
    // Buttons 2 and 4 are now both toggled. Index 1 is applied first and index 3 after it, so
    // variation 3 remains while both start buttons are visible. The quick starts do it the other
    // way: there the first one wins.
    Send("UPDATE_ENDLESS_GAME_PRESETS_DIALOG");
    EXPECT_EQ(Custom().m_GameTypeVariation, 3);
    EXPECT_TRUE(Shown("MAIN_MENU_PRESETS_START_BUTTON2"));
    EXPECT_TRUE(Shown("MAIN_MENU_PRESETS_START_BUTTON4"));
}

TEST_F(EndlessPresets, TheBundledPresetsAreComplete)
{
    // A set drops duplicates, so nine elements at the end prove that each preset has a line of its
    // own. Two presets sharing one would break the narrator, which doesn't repeat the line it
    // spoke last.
    std::set<int32> narrators;
    for (int32 i = 0; i < 9; ++i) {
        const SBalancingEndlessGamePreset& preset = *g_Balancing->GetEndlessGamePreset(i);
        EXPECT_NE(preset.m_Name, 0) << i;
        EXPECT_NE(preset.m_NarratorSoundGUID, 0) << i;
        // This line is reserved for the last game.
        EXPECT_NE(preset.m_NarratorSoundGUID, 111409) << i;
        EXPECT_FALSE(preset.m_ComputerPlayers.empty()) << i;
        // A preset must fit its own world size, or its computer players would exceed what that
        // world allows.
        EXPECT_LE(static_cast<int32>(preset.m_ComputerPlayers.size()), g_Balancing->GetMaxCSPsPerWorldSize(preset.m_WorldSize))
            << i;
        narrators.insert(preset.m_NarratorSoundGUID);
    }
    EXPECT_EQ(narrators.size(), 9u);
}

// --- Portrait speech ------------------------------------------------------------------------------

TEST_F(PortraitSpeech, TheStateMachine)
{
    const MainMenuValues& values = g_GUIBalancing->GetMainMenu();
    const uint32 idle = static_cast<uint32>(values.m_IdleProfileAudioDelay);
    const uint32 select = static_cast<uint32>(values.m_SelectProfileAudioDelay);
    // With a delay of 0 the deadline would never lie in the future, and the first waiting check
    // would mean nothing.
    ASSERT_GT(idle, 0u);
    // The constructor ran before the profile list was given: state 1 from the program's list.
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 1);
    // -1 means that no slot is speaking or about to speak.
    EXPECT_EQ(m_Menu->GetCharacterAudioSlot(), -1);

    Custom().SetComputerPlayer(kMedium, 0, 0);
    Profile().m_MessageCategories[kMedium] = 106;
    const uint32 start = m_Clock->GetTickCount();
    Send("LEAVE_CHARACTER", "0"); // same state and slot: nothing
    // Setting the state and slot that are already in force does nothing, so the way back to 1 goes
    // through another state. Only then is a new deadline taken from the current time.
    m_Menu->SetCharacterAudioState(-1, 4);
    m_Menu->SetCharacterAudioState(-1, 1);
    EXPECT_EQ(m_Menu->GetIdleAudioDeadline(), start + idle);
    Send("UPDATE_CHARACTERAUDIOS");
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 1) << "the deadline is in the future";
    // One millisecond past the deadline, so the check doesn't depend on what happens exactly on
    // it.
    m_Clock->Advance(idle + 1);
    Send("UPDATE_CHARACTERAUDIOS");
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 2);
    // Slot 0 is the only one with a computer player and so the only possible speaker.
    EXPECT_EQ(m_Menu->GetCharacterAudioSlot(), 0);
    EXPECT_EQ(m_Speech->GetCurrentTextGUID(), kMediumKilledLine);
    auto* portraits = MenuWindow<CGUIWndRenderTarget>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT1");
    // The speaking portrait changes to hint 8 and to the sequence of its category, 74 for 106. The
    // portrait of slot 1 keeps 9.
    EXPECT_EQ(portraits->GetTargetSetting().m_RenderHint, 8);
    EXPECT_EQ(portraits->GetContentID(), g_Balancing->GetSequenceID(74));
    EXPECT_EQ(MenuWindow<CGUIWndRenderTarget>("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT2")->GetTargetSetting().m_RenderHint, 9);

    // Still speaking: nothing; the line ended: the next speaker.
    Send("UPDATE_CHARACTERAUDIOS");
    EXPECT_EQ(m_Speech->GetCurrentTextGUID(), kMediumKilledLine);
    m_Speech->StopCurrent();
    // Changed between two lines: the next line is chosen by the category stored when it starts.
    Profile().m_MessageCategories[kMedium] = 195;
    Send("UPDATE_CHARACTERAUDIOS");
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 2);
    EXPECT_EQ(m_Speech->GetCurrentTextGUID(), kMediumNeutralLine);
    // Leaving the speaking portrait goes back to waiting, and the portrait returns to its silent
    // hint.
    Send("LEAVE_CHARACTER", "0");
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 1);
    EXPECT_EQ(portraits->GetTargetSetting().m_RenderHint, 9);

    // State 3 waits the selection delay and is not left by LEAVE_CHARACTER.
    m_Speech->StopCurrent();
    // The state a choice in the selection dialog leads to; here it is entered directly for slot 0.
    m_Menu->SetCharacterAudioState(0, 3);
    EXPECT_EQ(m_Menu->GetIdleAudioDeadline(), m_Clock->GetTickCount() + select);
    Send("LEAVE_CHARACTER", "0");
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 3);
    // The delay of state 3 is a value of its own in the GUI balancing data, separate from the idle
    // delay.
    m_Clock->Advance(select + 1);
    Send("UPDATE_CHARACTERAUDIOS");
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 2);
    EXPECT_EQ(m_Speech->GetCurrentTextGUID(), kMediumNeutralLine);
}

TEST_F(PortraitSpeech, DeadlinesAcrossTheWrap)
{
    // No message category is stored for this player, so its neutral line is expected in each
    // round.
    Custom().SetComputerPlayer(kHard, 0, 0);
    const MainMenuValues& values = g_GUIBalancing->GetMainMenu();
    const uint32 idle = static_cast<uint32>(values.m_IdleProfileAudioDelay);
    // Deadlines that wrap past the 32-bit tick count and one that does not:
    // 1 ms before the deadline nothing, 1 ms after it the line.
    const int64 clocks[] = {0xFFFFFFFFll - idle / 2, 0xFFFFFFF0ll, 5};
    // The first start lies half a delay before the largest 32-bit tick, so adding the delay wraps
    // past zero. The second is 16 ticks before the wrap, and the third, at 5, is the plain case. A
    // simple comparison of now with the deadline would fail for the wrapped ones.
    for (const int64 now : clocks) {
        const auto c = std::make_pair(now, 0);
        m_Speech->StopCurrent();
        // Leaves state 1 before the clock is moved, so that entering it again below takes the
        // deadline from the new time.
        m_Menu->SetCharacterAudioState(-1, 4);
        // Written directly, because the clock has to jump to an absolute time, and backwards in
        // the last round.
        m_Clock->m_Ms = now;
        m_Menu->SetCharacterAudioState(-1, 1);
        m_Clock->Advance(idle - 1);
        Send("UPDATE_CHARACTERAUDIOS");
        EXPECT_EQ(m_Menu->GetCharacterAudioState(), 1) << c.first;
        // idle - 1 and then 2 more make idle + 1: the two checks lie one millisecond either side
        // of the deadline.
        m_Clock->Advance(2);
        Send("UPDATE_CHARACTERAUDIOS");
        EXPECT_EQ(m_Menu->GetCharacterAudioState(), 2) << c.first;
        EXPECT_EQ(m_Speech->GetCurrentTextGUID(), kHardNeutralLine) << c.first;
    }
}

// The deadline has already passed before the first Update, so only the shown card and the menu's
// visibility decide whether a portrait speaks.
TEST_F(PortraitSpeech, EachGUIFrameWhileAnEndlessCardShows)
{
    Custom().SetComputerPlayer(kHard, 0, 0);
    const uint32 idle = static_cast<uint32>(g_GUIBalancing->GetMainMenu().m_IdleProfileAudioDelay);
    m_Menu->SetCharacterAudioState(-1, 4);
    m_Menu->SetCharacterAudioState(-1, 1);
    m_Clock->Advance(idle + 1);
    // The call made for each frame, in place of the event the other tests send.
    m_Menu->Update();
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 1) << "the start card does not speak";
    m_Menu->PushCard(CZQString("MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM"));
    // The endless card is now on top but the whole menu is hidden, which must hold the speech back
    // too.
    MenuWindow<CGUIWndFrame>("MAIN_MENU")->SetVisible(false, false, true);
    m_Menu->Update();
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 1) << "the menu is hidden";
    MenuWindow<CGUIWndFrame>("MAIN_MENU")->SetVisible(true, false, true);
    m_Menu->Update();
    EXPECT_EQ(m_Menu->GetCharacterAudioState(), 2);
    EXPECT_EQ(m_Speech->GetCurrentTextGUID(), kHardNeutralLine);
}

// A plain test without the fixture, because it needs a menu for which no profile list exists at
// all.
TEST(PortraitSpeechWithoutProfiles, NothingHappens)
{
    // A precondition and not a result: a list left over from another test would let the menu enter
    // state 1. The fixture's TearDown resets its list for this reason too.
    ASSERT_EQ(CPlayerProfiles::GetInstance(), nullptr);
    CMainMenuListener menu;
    EXPECT_EQ(menu.GetCharacterAudioState(), 0);
    // Without profiles the state machine stays at 0, and the requested state and slot are both
    // ignored.
    menu.SetCharacterAudioState(0, 3);
    EXPECT_EQ(menu.GetCharacterAudioState(), 0);
    EXPECT_EQ(menu.GetCharacterAudioSlot(), -1);
    menu.UpdateCharacterAudio();
    EXPECT_EQ(menu.GetCharacterAudioState(), 0);
}

// --- Random32 and the set-up record's rules --------------------------------------------------------

TEST(Random32, JoinsThreeDrawsOfTheFifteenBitGenerator)
{
    // The classic generator: state = state * 214013 + 2531011, the draw its bits 16..30.
    uint32 state = 12345;
    // The test's own copy of the generator. Unsigned arithmetic wraps at 32 bits as the generator
    // needs, and each call changes the shared state.
    const auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
    // The same start value as the copy above; both sequences have to run in step from the first
    // draw.
    Platform::CrtSrand(12345);
    for (int32 i = 0; i < 50; ++i) {
        // Three draws a, b and c join as (a * 32767 + b) * 32767 + c, cut to 32 bits. The factor
        // is 0x7FFF and not 0x8000, so this isn't the same as shifting by 15 bits.
        uint32 expected = draw();
        expected = expected * 0x7FFFu + draw();
        expected = expected * 0x7FFFu + draw();
        EXPECT_EQ(Random32(), expected) << i;
    }
    // Values around the modulus 80000 and around the sign change at 0x80000000. As a signed number
    // 0xFFFEC77F is -80001, a negative value beyond one full modulus.
    for (const uint32 v : {0u, 1u, 79999u, 80000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFEC77Fu}) {
        const int32 seed = P::SeedFromRandom(v);
        EXPECT_GE(seed, 10000) << v;
        EXPECT_LE(seed, 89999) << v;
    }
    // 80001 mod 80000 is 1, and 1 + 10000 is 10001.
    EXPECT_EQ(P::SeedFromRandom(80001u), 10001);
    // -1 mod 80000 is -1: made positive.
    EXPECT_EQ(P::SeedFromRandom(0xFFFFFFFFu), 10001);
}

// Checks the set-up record without a menu: first when ships and alliances are possible, then what
// validation clears, then the difficulty thirds and the campaign statistics.
TEST(GameSetupServices, TheRulesUnderThePagesNames)
{
    P p;
    EXPECT_FALSE(p.CanWinByAlliance()) << "no computer player";
    EXPECT_TRUE(p.HasShipsToDestroy()) << "quests are on by default";
    // Quests off, and neither corsairs nor computer players by default: no source of ships is
    // left. The next steps bring in one source at a time.
    p.m_QuestFrequency = 0;
    EXPECT_FALSE(p.HasShipsToDestroy());
    p.m_CorsairStrength = 1;
    EXPECT_TRUE(p.HasShipsToDestroy());
    p.m_CorsairStrength = 0;
    // Entry 2 is slot 1. Corsairs were switched off again just before, so the computer player
    // alone provides the ships.
    p.SetPlayerInfo(2, 2, 0, CZQStringW(), 2, 0, 0, 0);
    EXPECT_TRUE(p.HasShipsToDestroy());
    EXPECT_TRUE(p.IsComputerPlayerSlot(1));
    EXPECT_FALSE(p.IsComputerPlayerSlot(0));
    EXPECT_TRUE(p.CanWinByAlliance());
    // War with a slot that holds no computer player does not matter.
    p.m_InitialTreaty = {3, 1, 1};
    EXPECT_TRUE(p.CanWinByAlliance());
    // The war now lies with slot 1, which does hold a computer player, so an alliance with all is
    // out of reach.
    p.m_InitialTreaty = {1, 3, 1};
    EXPECT_FALSE(p.CanWinByAlliance());

    // Validation order: every rule applies.
    P v;
    // Every condition is switched on first, so that each 0 after validation was put there by a
    // rule.
    for (int32 c = 0; c < P::VC_COUNT; ++c)
        v.m_VictoryConditions[c] = 1;
    v.m_InitialPeaceTreaty = 1;
    v.m_QuestFrequency = 0;
    // This record has no computer player, no corsairs and no quests, so all rules apply in one
    // call.
    v.ValidateVictoryConditions();
    EXPECT_EQ(v.m_InitialPeaceTreaty, 0);
    for (const int32 c : {P::VC_SURVIVOR, P::VC_ALLIANCE_WITH_ALL_CSPS, P::VC_ALL_HONOUR_UNLOCKS, P::VC_QUESTS_FINISHED,
                          P::VC_EMPEROR_QUESTS_FINISHED, P::VC_SULTAN_QUESTS_FINISHED,
                          P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED, P::VC_SHIPS_DESTROYED})
        EXPECT_EQ(v.m_VictoryConditions[c], 0) << c;
    // These five depend on none of the three and have to survive.
    for (const int32 c : {P::VC_MONUMENT_BUILT, P::VC_GOLD_EARNED, P::VC_INHABITANTS, P::VC_ENVOYS, P::VC_NOBLEMAN})
        EXPECT_EQ(v.m_VictoryConditions[c], 1) << c;

    // Difficulty by integer thirds of the upper bound.
    int32 points[P::kDifficultyPointCount] = {};
    points[0] = 10; // one option of one setting worth 10 (bound 10: thirds 3 and 6)
    P d;
    d.UpdateDifficulty(points);
    // Both limits use integer division: 10 / 3 = 3 and 20 / 3 = 6. Up to 3 points is easy, 4 to 6
    // medium and above 6 hard.
    EXPECT_EQ(d.m_Difficulty, d.m_DifficultyPoints <= 3 ? 0 : (d.m_DifficultyPoints > 6 ? 2 : 1));
    EXPECT_EQ(d.IsValidSetup(), d.CheckSettings());

    // Statistics over all context keys.
    CGameStats stats = CampaignStats({{2, 0}, {2, 2}, {3, 1}});
    // Mission 2 has one result at difficulty 0 and one at 2, so the sum over all difficulties is
    // 2.
    int64 sum = 0;
    EXPECT_TRUE(stats.GetSumOverContexts(7, 2, sum));
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(stats.GetSum(7, 2, 2, sum));
    // The last argument before the result is the difficulty. Mission 2 has no entry at 1, which is
    // reported by the return value and not as a sum of 0.
    EXPECT_FALSE(stats.GetSum(7, 2, 1, sum));
    EXPECT_FALSE(stats.GetSumOverContexts(7, 4, sum));
}

TEST(GameSetupServices, SetComputerPlayerWithoutAProfile)
{
    P p;
    // The arguments are profile, slot and start option; slot 1 becomes entry 2.
    p.SetComputerPlayer(987654, 1, 2);
    const CPlayerInfo* info = p.GetPlayerInfo(2);
    ASSERT_NE(info, nullptr);
    // Without a profile to read from, the colour falls back to all bits set and the symbol to 0,
    // but the entry is still made as a computer player.
    EXPECT_EQ(info->m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(info->m_SymbolGUID, 0);
    EXPECT_EQ(info->m_Team, 2);
    EXPECT_EQ(info->m_Type, 2);
    EXPECT_EQ(info->m_StartOption, 2);
    // Profile 0 means no player: the entry made above is removed.
    p.SetComputerPlayer(0, 1, 0);
    EXPECT_EQ(p.GetPlayerInfo(2), nullptr);
}
