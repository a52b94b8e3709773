/*
 * Checks typed look-up in the element map, the warning log and the logger lines for missing
 * elements. The fixture uses a map of its own and registers three windows in it by hand, while the
 * registration test works on the process-wide map that windows enter when made. Warnings pass
 * through a process-wide switch into GUI_Warnings.log in the working folder, which is therefore a
 * temporary one. Reading that log destroys the fixture's map, so it has to be the last step that a
 * test takes with the map.
 */
#include "gui/core/GUIElementMap.h"

#include "engine/services/ConsoleTemplate.h"
#include "engine/services/Logger.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <cstdio>
#include <unistd.h>

namespace
{
// Drops the result of GetElement and relies on the pointer: null means that the id is missing or
// belongs to another kind of window.
CGUIWndButton* ButtonOf(const CGUIElementMap& map, const char* id)
{
    CGUIWndButton* button = nullptr;
    map.GetElement(CZQString(id), button);
    return button;
}

// Needs a type number that has a table, as the table is used directly. The result is 0 or 1 per
// id.
size_t CountIn(const CGUIElementMap& map, int32 type, const char* id)
{
    return map.GetTypedTable(type)->count(id);
}

// Null stands both for no entry and for an entry that holds null; use CountIn to tell them apart.
CGUIWnd* EntryIn(const CGUIElementMap& map, int32 type, const char* id)
{
    const auto* table = map.GetTypedTable(type);
    const auto found = table->find(id);
    return found != table->end() ? found->second : nullptr;
}

// Runs in a temporary working folder, removed afterwards; the map of each
// test closes the warning log when it goes.
class GUIElementMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and counter together keep the folder names apart, both between tests of one
        // run and between test processes running at the same time.
        static std::atomic<int32> s_Counter {0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_guiwarn_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder);
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder);
        m_Map = std::make_unique<CGUIElementMap>();
        // The windows do not enter this separate map by being constructed, so they are registered
        // by hand. It only points at them; the fixture owns them.
        m_Map->Register(&m_Button);
        m_Map->Register(&m_Cards);
        m_Map->Register(&m_Plain);
    }
    void TearDown() override
    {
        // The map goes first because that closes the log inside the folder. The working folder is
        // then left before it is removed, and the error code keeps a failed removal from throwing.
        m_Map.reset();
        SetGUIWarningsEnabled(false);
        std::filesystem::current_path(m_Old);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    // Leaves m_Map null, so no look-up may follow in the same test.
    std::string Log()
    {
        m_Map.reset(); // closes the log
        // Opened as binary so that the \r\n line ends are compared just as they were written.
        std::ifstream in(m_Folder / "GUI_Warnings.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool LogExists() const { return std::filesystem::exists(m_Folder / "GUI_Warnings.log"); }

    std::filesystem::path m_Folder;
    std::filesystem::path m_Old;
    CGUIWndButton m_Button {"OK_BUTTON"};
    CGUIWndCardLayout m_Cards {"CARDS"};
    CGUIWnd m_Plain {"LABEL"};
    std::unique_ptr<CGUIElementMap> m_Map;
};
} // namespace

TEST_F(GUIElementMapTest, TheTypedLookUpFindsOnlyElementsOfItsKind)
{
    CGUIWndCardLayout* cards = nullptr;
    EXPECT_TRUE(m_Map->GetElement(CZQString("CARDS"), cards));
    EXPECT_EQ(cards, &m_Cards);
    EXPECT_EQ(ButtonOf(*m_Map, "OK_BUTTON"), &m_Button);
    // The id exists but belongs to a card layout, so the typed look-up gives null. FindWnd below
    // does not look at the type and finds windows of any kind.
    EXPECT_EQ(ButtonOf(*m_Map, "CARDS"), nullptr);
    EXPECT_EQ(m_Map->FindWnd("LABEL"), &m_Plain);
    // One call has to take the window out of both its type's table and the common one, as the next
    // two checks show.
    m_Map->Unregister(&m_Button);
    EXPECT_EQ(ButtonOf(*m_Map, "OK_BUTTON"), nullptr);
    EXPECT_EQ(m_Map->FindWnd("OK_BUTTON"), nullptr);
    // With the switch off no log is made.
    EXPECT_FALSE(LogExists());
}

TEST_F(GUIElementMapTest, FailedLookUpsWriteTheirGermanWarningsWhileWarningsAreOn)
{
    SetGUIWarningsEnabled(true);
    // Starts at a valid window, so the null afterwards shows that the failed look-up cleared it.
    CGUIWndCardLayout* cards = &m_Cards;
    EXPECT_FALSE(m_Map->GetElement(CZQString("OK_BUTTON"), cards));
    EXPECT_EQ(cards, nullptr);
    EXPECT_EQ(ButtonOf(*m_Map, ""), nullptr);
    EXPECT_EQ(ButtonOf(*m_Map, "MISSING"), nullptr);
    // OK_BUTTON gives two lines because a window of another type holds the id. The empty id and
    // MISSING give one each, as no window is registered under them.
    EXPECT_EQ(Log(), "Warning: Es wurde ein Element referenziert, das nicht gefunden werden kann (OK_BUTTON).\r\n"
                     "Error: Das Element OK_BUTTON existiert, aber es wurde ein anderer Typ erwartet.\r\n"
                     "Warning: Es wurde ein Leerstring als AccessID \xFC" "bergeben.\r\n"
                     "Warning: Es wurde ein Element referenziert, das nicht gefunden werden kann (MISSING).\r\n");
}

TEST_F(GUIElementMapTest, TheFirstWarningOfARunReplacesTheOldLogAndLongMessagesAreCut)
{
    {
        // The inner scope closes this file before the first warning is written.
        std::ofstream old(m_Folder / "GUI_Warnings.log");
        old << "left from before\n";
    }
    SetGUIWarningsEnabled(true);
    // The message is cut from 600 characters to 499, and the result is the number written, not the
    // length asked for.
    EXPECT_EQ(WriteGUIWarning("%s", std::string(600, 'x').c_str()), 499);
    SetGUIWarningsEnabled(false);
    EXPECT_EQ(WriteGUIWarning("dropped\n"), 0);
    // Neither the old line nor the text sent with the switch off is in the file.
    EXPECT_EQ(Log(), std::string(499, 'x'));
}

namespace
{
TEST_F(GUIElementMapTest, TwoThreadsWritingAtOnceLoseNoLine)
{
    SetGUIWarningsEnabled(true);
    // A line such as "ONE 007\n" has 8 characters; its end is written as \r\n, so each call
    // reports 9. Two threads with 100 lines each give the 1800 bytes expected below.
    auto write = [](const char* name) {
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(WriteGUIWarning("%s %03d\n", name, i), 9);
    };
    std::thread first(write, "ONE");
    std::thread second(write, "TWO");
    // Both threads must be done before Log closes the file.
    first.join();
    second.join();
    const std::string log = Log();
    ASSERT_EQ(log.size(), 1800u);
    for (int i = 0; i < 100; ++i) {
        char line[16];
        std::snprintf(line, sizeof(line), "ONE %03d\r\n", i);
        // The order between the threads is open, so each line is searched for whole; one torn by
        // the other thread would not be found.
        EXPECT_NE(log.find(line), std::string::npos) << line;
        std::snprintf(line, sizeof(line), "TWO %03d\r\n", i);
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}
} // namespace

namespace
{
// Needs no fixture: it uses the process-wide map and no log. The older button is held by pointer
// so that it can go while the newer one still lives.
TEST(GUIElementMapRegistrationTest, WindowsEnterTheirTypesTableWhenMadeAndANewerHolderSurvivesAnOlderOne)
{
    CGUIElementMap& map = GetGUIElementMap();
    auto older = std::make_unique<CGUIWndButton>("SHARED_BUTTON_ID");
    EXPECT_EQ(CountIn(map, CGUIWndButton::kWidgetType, "SHARED_BUTTON_ID"), 1u);
    CGUIWndButton newer("SHARED_BUTTON_ID");
    // There is one entry per id, and the later window has replaced the earlier one in it.
    EXPECT_EQ(EntryIn(map, CGUIWndButton::kWidgetType, "SHARED_BUTTON_ID"), &newer);
    // The older window goes: the newer one stays findable.
    older.reset();
    EXPECT_EQ(map.FindWnd("SHARED_BUTTON_ID"), &newer);
    EXPECT_EQ(EntryIn(map, CGUIWndButton::kWidgetType, "SHARED_BUTTON_ID"), &newer);
    {
        CGUIWndCardLayout cards("SHORT_LIVED_CARDS");
        EXPECT_EQ(CountIn(map, CGUIWndCardLayout::kWidgetType, "SHORT_LIVED_CARDS"), 1u);
        EXPECT_EQ(CountIn(map, CGUIWndButton::kWidgetType, "SHORT_LIVED_CARDS"), 0u);
    }
    EXPECT_EQ(map.FindWnd("SHORT_LIVED_CARDS"), nullptr);
    EXPECT_EQ(CountIn(map, CGUIWndCardLayout::kWidgetType, "SHORT_LIVED_CARDS"), 0u);
}
} // namespace

namespace
{
// The logger's lines while it lives.
class CLogLines : public CConsoleTemplate
{
public:
    // Unregisters itself, so the logger keeps no pointer to it even if a failed assertion ends the
    // test early.
    ~CLogLines() override { CLogger::GetInstance()->RemoveListener(this); }
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    std::vector<std::string> m_Lines;
};
} // namespace

TEST_F(GUIElementMapTest, AStandInHandedOutIsLoggedOnceWithItsDialogUntilTheTablesAreCleared)
{
    // The stand-ins as a fresh process hands them out (an earlier test's
    // GUI core may have taken them with it).
    ReviveGUIDummies();
    CLogLines log;
    CLogger::GetInstance()->AddListener(&log);
    const std::string missing = " is missing: the menu goes on without it";
    // One look-up and the line it should log. m_Button picks the class asked for: true for a
    // button, false for a label.
    struct SCase
    {
        const char* m_Id;
        const char* m_Dialog;
        bool m_Button;
        std::string m_Line; // empty: no line
    };
    // The order of the rows matters, because a name already reported for a dialog stays silent in
    // later rows. In the CARDS row the numbers come from the classes: widget type 10, not 2.
    const SCase cases[] = {
        {"OK_BUTTON", "Dlg", true, ""},
        {"CARDS", "Dlg", true,
         "element CARDS of dialog Dlg is of widget type " + std::to_string(CGUIWndCardLayout::kWidgetType) +
             ", not " + std::to_string(CGUIWndButton::kWidgetType) + ": the menu goes on without it"},
        {"MISSING", "Dlg", true, "element MISSING of dialog Dlg" + missing},
        // Once per dialog and name, whatever class is asked for.
        {"MISSING", "Dlg", true, ""},
        {"MISSING", "Dlg", false, ""},
        {"MISSING", "Other", true, "element MISSING of dialog Other" + missing},
        {"MISSING", "", true, "element MISSING" + missing},
        // The empty name asks for the stand-in itself.
        {"", "Dlg", true, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Id) + " / " + c.m_Dialog);
        // Cleared for each row, so that m_Lines holds only what this look-up logged.
        log.m_Lines.clear();
        CGUIWnd* got = c.m_Button ? static_cast<CGUIWnd*>(m_Map->GetElementOrDummy<CGUIWndButton>(CZQString(c.m_Id), c.m_Dialog))
                                  : m_Map->GetElementOrDummy<CGUIWndLabel>(CZQString(c.m_Id), c.m_Dialog);
        ASSERT_NE(got, nullptr);
        // Only the OK_BUTTON row may return the registered button; the other rows get some other
        // window, but never null.
        EXPECT_EQ(got == &m_Button, c.m_Line.empty() && std::string(c.m_Id) == "OK_BUTTON");
        if (c.m_Line.empty())
            EXPECT_TRUE(log.m_Lines.empty()) << log.m_Lines.front();
        else
            EXPECT_EQ(log.m_Lines, std::vector<std::string> {c.m_Line});
    }
    // With no window in the tables (before the dialogs are in) nothing is logged.
    m_Map->Clear();
    log.m_Lines.clear();
    m_Map->GetElementOrDummy<CGUIWndButton>(CZQString("MISSING"), "Dlg");
    EXPECT_TRUE(log.m_Lines.empty());
    // Dialogs loaded again: the name is reported again.
    m_Map->Register(&m_Plain);
    // One registered window is enough for reports to start again. MISSING in Dlg was reported in
    // the table above, so this second line shows that Clear also forgot which names were reported.
    m_Map->GetElementOrDummy<CGUIWndButton>(CZQString("MISSING"), "Dlg");
    EXPECT_EQ(log.m_Lines, std::vector<std::string> {"element MISSING of dialog Dlg" + missing});
}
