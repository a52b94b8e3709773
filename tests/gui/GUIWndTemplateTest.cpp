/*
 * Follows templates from file to window: a file is turned into a small record, the record is
 * registered in the global element map, and a definition or a live window then refers to it by
 * name or number. Applying a template reads its file again and follows the references inside it,
 * deepest first, so later keys override earlier ones while the first event binding stays. The
 * element map, the message boxes and the warning log outlive a single test, which is why the
 * fixture resets them.
 */
#include "gui/definitions/GUIWndTemplate.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWarnings.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUIEventHandler.h"
#include "platform/MessageBox.h"

#include "tests/gui/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <sstream>
#include <string>

namespace
{
std::string TemplateText(const std::string& name, const std::string& keys)
{
    return "<TEMPLATE><ACCESSID>" + name + "</ACCESSID>" + keys + "</TEMPLATE>";
}

// Runs in a temporary working folder, so the relative template paths and the warning log end up
// there. Templates are cleared before and after each test because the numbers the tests expect
// start at 0.
class GUIWndTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGUIElementMap().ClearTemplates();
        Platform::TakeMessageBoxesForTest();
    }
    void TearDown() override
    {
        // Runs while m_Records and m_Folder still exist: the map is emptied before the registered
        // records are destroyed, and the log is closed before its folder goes away.
        GetGUIElementMap().ClearTemplates();
        SetGUIDefinitionWarnings(false);
        SetGUIWarningsEnabled(false);
        CloseGUIWarningLog();
        Platform::TakeMessageBoxesForTest();
    }
    // Writes the file, makes its record and registers it; the record's number.
    int32 AddTemplateFile(const std::string& path, const std::string& text)
    {
        m_Folder.Write(path, text);
        CConfigDoc document;
        CConfigDocTemplate view(path.c_str(), &document);
        EXPECT_TRUE(view.Load(path.c_str()));
        // After loading, the view stands on the node of the file itself; its first child is the
        // TEMPLATE node.
        view.SetCurrent(view.GetCurrent()->GetChild(0));
        // A deque keeps its elements in place when more are appended, so records registered
        // earlier keep their address.
        CGUIWndTemplate& record = m_Records.emplace_back();
        ReadTemplateRecord(record, view);
        record.Register();
        // Registration appends, so the newest record has the highest number.
        return GetGUIElementMap().GetTemplateCount() - 1;
    }
    std::string Log()
    {
        // Closing first makes sure that what was logged has reached the file. Binary mode keeps
        // the \r\n line ends that a test compares.
        CloseGUIWarningLog();
        std::ifstream in(m_Folder.GetPath() / "GUI_Warnings.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CTemporaryWorkingFolder m_Folder;
    std::deque<CGUIWndTemplate> m_Records;
};
} // namespace

TEST(GUIWndTemplateRecordTest, TheRecordIsItsThreeFixedFields)
{
    CGUIWndTemplate record;
    // Pins the layout: a new field or a changed array length fails here. The fields also have to
    // start as empty strings.
    EXPECT_EQ(sizeof(record), 390u);
    EXPECT_STREQ(record.m_FilePath, "");
    EXPECT_STREQ(record.m_AccessID, "");
    EXPECT_STREQ(record.m_TemplateRefID, "");
}

TEST(GUIWndTemplateRecordTest, PathsAndNamesAreNormalised)
{
    // Backslashes become slashes, repeated and leading slashes go, and so do "." parts. The case
    // is left alone here, while a record's path is upper-cased as well.
    const struct
    {
        const char* m_In;
        const char* m_Out;
    } paths[] = {{"data\\config\\a.tpl", "data/config/a.tpl"}, {"//data//x/./y.tpl", "data/x/y.tpl"},
                 {"a/././b.tpl", "a/b.tpl"},                  {"\\\\lead.tpl", "lead.tpl"},
                 {"", ""}};
    for (const auto& row : paths)
        EXPECT_EQ(NormaliseTemplatePath(row.m_In), row.m_Out) << row.m_In;
    // The umlauts are single Latin-1 bytes whose capitals lie 0x20 lower, such as 0xE4 and 0xC4.
    // The sharp s (0xDF) has no capital there and stays.
    EXPECT_EQ(UpperCaseTemplateName("Button_\xE4\xF6\xFC\xDF z"), "BUTTON_\xC4\xD6\xDC\xDF Z");
}

TEST_F(GUIWndTemplateTest, ARecordTakesTheFilesFirstNodeAndCutsLongValues)
{
    const std::string longName(100, 'q');
    // Only the first TEMPLATE node counts: the nested INNER and the second node with its long
    // names must not show up in the record.
    m_Folder.Write("tpl//./first.tpl", "<!-- header --><TEMPLATE><ACCESSID>Mixed_Name</ACCESSID>"
                                       "<TEMPLATE_REF_ID>Other_Ref</TEMPLATE_REF_ID>"
                                       "<LABEL><TEMPLATE><ACCESSID>INNER</ACCESSID></TEMPLATE></LABEL></TEMPLATE>"
                                       "<TEMPLATE><ACCESSID>" + longName + "</ACCESSID><TEMPLATE_REF_ID>" + longName +
                                       "</TEMPLATE_REF_ID></TEMPLATE>");
    CConfigDoc document;
    CConfigDocTemplate view("tpl//./first.tpl", &document);
    ASSERT_TRUE(view.Load("tpl//./first.tpl"));
    CConfigNode* fileNode = view.GetCurrent();
    // The nested TEMPLATE node makes the same record as the first one.
    view.SetCurrent(view.FindNode("TEMPLATE/LABEL/TEMPLATE"));
    ASSERT_NE(view.GetCurrent(), fileNode);
    CGUIWndTemplate record;
    const CGUIWndTemplate copy = ReadTemplateRecord(record, view);
    // The path is normalised and upper-cased, although the file was opened under the spelling with
    // doubled slashes.
    EXPECT_STREQ(record.m_FilePath, "TPL/FIRST.TPL");
    EXPECT_STREQ(record.m_AccessID, "MIXED_NAME");
    EXPECT_STREQ(record.m_TemplateRefID, "Other_Ref") << "the reference stays as written";
    // Compares the whole arrays, including the bytes behind the terminators, so the returned copy
    // has to match the record exactly.
    EXPECT_EQ(std::memcmp(&copy, &record, sizeof(record)), 0);

    // The long name needs a file of its own, because only a file's first node is read.
    m_Folder.Write("long.tpl", TemplateText(longName, "<TEMPLATE_REF_ID>" + longName + "</TEMPLATE_REF_ID>"));
    CConfigDocTemplate longView("long.tpl", &document);
    ASSERT_TRUE(longView.Load("long.tpl"));
    longView.SetCurrent(longView.GetCurrent()->GetChild(0));
    // The record still holds the values read before and is overwritten. 100 characters are cut to
    // 64, leaving room for the terminator.
    ReadTemplateRecord(record, longView);
    EXPECT_EQ(std::strlen(record.m_AccessID), 64u);
    EXPECT_EQ(std::strlen(record.m_TemplateRefID), 64u);
}

TEST_F(GUIWndTemplateTest, DuplicatesReferToTheNewestRecordAndBothAreListed)
{
    SetGUIDefinitionWarnings(true);
    // The names differ only in case, but records store them in upper case, so the second
    // registration collides with the first.
    const int32 first = AddTemplateFile("a.tpl", TemplateText("Same", "<ZORDER>1</ZORDER>"));
    const int32 second = AddTemplateFile("b.tpl", TemplateText("SAME", "<ZORDER>2</ZORDER>"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(GetGUIElementMap().GetElementId("SAME"), 1);
    // The older record keeps its number and can still be reached by it; only the lookup by name
    // moves on to the newer one.
    EXPECT_STREQ(GetGUIElementMap().GetTemplate(0)->m_FilePath, "A.TPL");
    const auto boxes = Platform::TakeMessageBoxesForTest();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].m_Text, "Duplicate template reference ID: SAME");

    SDefinitionText node("<LABEL><TEMPLATE_REF_ID>SAME</TEMPLATE_REF_ID></LABEL>");
    CGUIWnd window;
    window.ReadDefinition(node.m_View);
    EXPECT_EQ(window.GetSettings().m_ZOrder, 2);
    EXPECT_EQ(window.GetTemplateIndex(), 1);
}

TEST_F(GUIWndTemplateTest, NamesAreFoundOnlyInUpperCase)
{
    AddTemplateFile("mixed.tpl", TemplateText("MixedCase", "<ZORDER>9</ZORDER>"));
    // The reference is looked up exactly as written, while the record's name was upper-cased. So
    // even "MixedCase", spelled as in the file, finds nothing and leaves the index at -1.
    const struct
    {
        const char* m_Reference;
        int32 m_ZOrder;
        int32 m_Index;
    } rows[] = {{"MixedCase", 0, -1}, {"mixedcase", 0, -1}, {"MIXEDCASE", 9, 0}, {"UNKNOWN", 0, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Reference);
        SDefinitionText node(std::string("<LABEL><TEMPLATE_REF_ID>") + row.m_Reference + "</TEMPLATE_REF_ID></LABEL>");
        CGUIWnd window;
        window.ReadDefinition(node.m_View);
        EXPECT_EQ(window.GetSettings().m_ZOrder, row.m_ZOrder);
        EXPECT_EQ(window.GetTemplateIndex(), row.m_Index);
    }
}

TEST_F(GUIWndTemplateTest, ChainsApplyTheDeepestTemplateFirstAndTheNodeLast)
{
    // Only this deepest template sets ALPHA and HIDDEN, so both have to travel through MIDDLE to
    // the window. ZORDER and GROUP are set again there and must lose.
    AddTemplateFile("tpl/base.tpl",
                    TemplateText("BASE", "<PATHID>FromTemplate</PATHID><ZORDER>1</ZORDER><ALPHA>0.25</ALPHA>"
                                         "<HIDDEN>1</HIDDEN><GROUP>BaseGroup</GROUP>"
                                         "<EVENTHANDLER><EVENT>OnShow</EVENT><SETVISIBLE>base</SETVISIBLE>"
                                         "</EVENTHANDLER>"));
    const int32 middle = AddTemplateFile(
        "tpl/middle.tpl", TemplateText("MIDDLE", "<TEMPLATE_REF_ID>BASE</TEMPLATE_REF_ID><ZORDER>2</ZORDER>"
                                                 "<GROUP>MiddleGroup</GROUP>"
                                                 "<EVENTHANDLER><EVENT>OnShow</EVENT><SETVISIBLE>middle</SETVISIBLE>"
                                                 "</EVENTHANDLER>"));
    // The node repeats the OnShow binding to show that bindings work the other way round from
    // keys: OnShow stays with BASE, and only OnHide, which no template binds, comes from the node.
    SDefinitionText plain("<LABEL><TEMPLATE_REF_ID>MIDDLE</TEMPLATE_REF_ID><ACCESSID>W</ACCESSID>"
                          "<EVENTHANDLER><EVENT>OnShow</EVENT><SETVISIBLE>own</SETVISIBLE></EVENTHANDLER>"
                          "<EVENTHANDLER><EVENT>OnHide</EVENT><SETVISIBLE>own</SETVISIBLE></EVENTHANDLER></LABEL>");
    CGUIWnd window;
    window.ReadDefinition(plain.m_View);
    const CGUIWndCreateParams& s = window.GetSettings();
    EXPECT_EQ(s.m_ZOrder, 2);
    EXPECT_FLOAT_EQ(s.m_Alpha, 0.25f);
    EXPECT_STREQ(s.m_Group, "MiddleGroup");
    EXPECT_STREQ(s.m_PathID, "") << "a template's names never survive";
    EXPECT_STREQ(s.m_AccessID, "W");
    EXPECT_FALSE(window.IsVisible());
    // The index names the template the node itself refers to, not the BASE template behind it.
    EXPECT_EQ(s.m_TemplateIndex, middle);
    ASSERT_NE(window.GetEventHandlers(), nullptr);
    EXPECT_EQ(window.GetEventHandlers()->at("OnShow")->GetMessageParameters(0), "base")
        << "the deepest template's binding came first and stays";
    EXPECT_EQ(window.GetEventHandlers()->at("OnHide")->GetMessageParameters(0), "own");

    // The node's own keys come last, so HIDDEN 0 makes visible again what BASE had hidden.
    SDefinitionText own("<LABEL><TEMPLATE_REF_ID>MIDDLE</TEMPLATE_REF_ID><ZORDER>3</ZORDER><HIDDEN>0</HIDDEN>"
                        "</LABEL>");
    CGUIWnd overriding;
    overriding.ReadDefinition(own.m_View);
    EXPECT_EQ(overriding.GetSettings().m_ZOrder, 3);
    EXPECT_TRUE(overriding.IsVisible());
}

TEST_F(GUIWndTemplateTest, ATemplateFileThatFailsToLoadContributesNothing)
{
    const int32 number = AddTemplateFile("gone.tpl", TemplateText("GONE", "<ZORDER>5</ZORDER>"));
    // The file goes away after registration. The record stays valid, but applying it has to open
    // the file and fails.
    std::filesystem::remove(m_Folder.GetPath() / "gone.tpl");
    SDefinitionText node("<LABEL><TEMPLATE_REF_ID>GONE</TEMPLATE_REF_ID><ALPHA>0.5</ALPHA></LABEL>");
    CGUIWnd window;
    window.ReadDefinition(node.m_View);
    EXPECT_EQ(window.GetSettings().m_ZOrder, 0);
    EXPECT_FLOAT_EQ(window.GetSettings().m_Alpha, 0.5f);
    // The number is kept although nothing was applied, and the node's own ALPHA still takes
    // effect.
    EXPECT_EQ(window.GetTemplateIndex(), number);
    EXPECT_FALSE(ApplyTemplateFile(*GetGUIElementMap().GetTemplate(number), window));
}

TEST_F(GUIWndTemplateTest, ACycleOfTemplatesIsAppliedOnceWithAWarning)
{
    SetGUIWarningsEnabled(true);
    SetGUIDefinitionWarnings(true);
    // ONE and TWO refer to each other. Starting at ONE, the way leads to TWO and back to ONE,
    // where it stops; then TWO's keys apply and after them ONE's, each once.
    AddTemplateFile("one.tpl", TemplateText("ONE", "<TEMPLATE_REF_ID>TWO</TEMPLATE_REF_ID><ZORDER>1</ZORDER>"
                                                   "<EVENTHANDLER><EVENT>OnShow</EVENT><A>one</A></EVENTHANDLER>"));
    AddTemplateFile("two.tpl", TemplateText("TWO", "<TEMPLATE_REF_ID>ONE</TEMPLATE_REF_ID><ALPHA>0.75</ALPHA>"
                                                   "<EVENTHANDLER><EVENT>OnShow</EVENT><A>two</A></EVENTHANDLER>"));
    AddTemplateFile("self.tpl", TemplateText("SELF", "<TEMPLATE_REF_ID>SELF</TEMPLATE_REF_ID><ZORDER>7</ZORDER>"));
    // Drops what registration may have shown, so the boxes counted below come from reading alone.
    Platform::TakeMessageBoxesForTest();

    SDefinitionText node("<LABEL><TEMPLATE_REF_ID>ONE</TEMPLATE_REF_ID></LABEL>");
    CGUIWnd window;
    window.ReadDefinition(node.m_View);
    EXPECT_EQ(window.GetSettings().m_ZOrder, 1);
    EXPECT_FLOAT_EQ(window.GetSettings().m_Alpha, 0.75f);
    ASSERT_NE(window.GetEventHandlers(), nullptr);
    const CGUIEventHandler& shown = *window.GetEventHandlers()->at("OnShow");
    // TWO lies deeper and binds OnShow first, so ONE's message is not added to it.
    ASSERT_EQ(shown.GetMessages().size(), 1u);
    EXPECT_EQ(shown.GetMessageParameters(0), "two");

    SDefinitionText self("<LABEL><TEMPLATE_REF_ID>SELF</TEMPLATE_REF_ID></LABEL>");
    CGUIWnd selfish;
    selfish.ReadDefinition(self.m_View);
    EXPECT_EQ(selfish.GetSettings().m_ZOrder, 7);

    const auto boxes = Platform::TakeMessageBoxesForTest();
    // One box for each cycle, naming the template that was reached a second time.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].m_Text, "Template reference cycle: ONE");
    EXPECT_EQ(boxes[0].m_Caption, "Warning");
    EXPECT_EQ(boxes[1].m_Text, "Template reference cycle: SELF");
    const std::string log = Log();
    EXPECT_NE(log.find("Warning: Template ONE refers back to itself through TEMPLATE_REF_ID.\r\n"), std::string::npos);
    EXPECT_NE(log.find("Warning: Template SELF refers back"), std::string::npos);
}

TEST_F(GUIWndTemplateTest, ALiveWindowKeepsItsNameVisibilityAndEntries)
{
    AddTemplateFile("live.tpl", TemplateText("LIVE", "<ACCESSID>LIVE</ACCESSID><ZORDER>4</ZORDER><HIDDEN>1</HIDDEN>"
                                                     "<MOUSEPOINTER>HAND</MOUSEPOINTER>"));
    CGUIWnd window("TPL_LIVE_WINDOW");
    window.ApplyTemplateByName("NOT_THERE");
    EXPECT_EQ(window.GetTemplateIndex(), -1);
    // A number with no record behind it is ignored just like an unknown name; only number 0 exists
    // here.
    window.ApplyTemplate(5);
    EXPECT_EQ(window.GetTemplateIndex(), -1);
    window.ApplyTemplateByName("LIVE");
    // Applying to a live window takes over ZORDER and the pointer but neither the name nor HIDDEN.
    // Otherwise the window would vanish from the map under the name other code looks it up by.
    EXPECT_STREQ(window.GetAccessID(), "TPL_LIVE_WINDOW");
    EXPECT_EQ(GetGUIElementMap().FindWnd("TPL_LIVE_WINDOW"), &window);
    EXPECT_EQ(GetGUIElementMap().FindWnd("LIVE"), nullptr);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetSettings().m_ZOrder, 4);
    EXPECT_STREQ(window.GetSettings().m_MousePointer, "HAND");
    EXPECT_EQ(window.GetTemplateIndex(), 0);

    // The same through a live reading of a node.
    SDefinitionText node("<LABEL><TEMPLATE_REF_ID>LIVE</TEMPLATE_REF_ID><ZORDER>6</ZORDER></LABEL>");
    // The second argument of ReadDefinition makes this a reading into a living window, so its name
    // stays although the template carries one. The node's ZORDER of 6 still beats the template's
    // 4.
    CGUIWnd reread("TPL_REREAD");
    reread.ReadDefinition(node.m_View, true);
    EXPECT_STREQ(reread.GetAccessID(), "TPL_REREAD");
    EXPECT_EQ(reread.GetSettings().m_ZOrder, 6);
    EXPECT_FALSE(reread.IsVisible()) << "the flags the template left decide once the node's keys are read";
}

TEST_F(GUIWndTemplateTest, ANewAccessIdLeavesNoEntryUnderTheOldOne)
{
    auto window = std::make_unique<CGUIWnd>("TPL_OLD_NAME");
    window->SetAccessID("TPL_NEW_NAME");
    EXPECT_EQ(GetGUIElementMap().FindWnd("TPL_OLD_NAME"), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindWnd("TPL_NEW_NAME"), window.get());
    // A window keeps 63 characters of its name, one fewer than a template record does.
    window->SetAccessID(std::string(64, 'k').c_str());
    EXPECT_EQ(std::strlen(window->GetAccessID()), 63u);
    window->SetGroup("TPL_GROUP");
    ASSERT_NE(GetGUIElementMap().FindGroup("TPL_GROUP"), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindGroup("TPL_GROUP")->size(), 1u);
    window.reset();
    // The map knows the window under the cut name, so the lookup uses 63 characters; the full 64
    // would find nothing in any case.
    EXPECT_EQ(GetGUIElementMap().FindWnd(std::string(63, 'k').c_str()), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindWnd("TPL_NEW_NAME"), nullptr);
}

namespace
{
using GUIWndDefinitionTest = GUIWndTemplateTest;
} // namespace

TEST_F(GUIWndDefinitionTest, AChainSixteenTemplatesDeepStopsAtItsFifteenthWithOneLogLine)
{
    SetGUIWarningsEnabled(true);
    // T1 refers to T2 and so on, each setting its own number after its
    // reference; T17 ends the chain.
    for (int32 i = 1; i <= 17; ++i) {
        // The reference stands before the number, and T17 has none.
        const std::string next = i < 17 ? "<TEMPLATE_REF_ID>T" + std::to_string(i + 1) + "</TEMPLATE_REF_ID>" : "";
        AddTemplateFile("chain/t" + std::to_string(i) + ".tpl",
                        TemplateText("T" + std::to_string(i), next + "<SOUNDGUIDSHOW>" + std::to_string(i) +
                                                                    "</SOUNDGUIDSHOW>"));
    }
    SDefinitionText node("<LABEL><TEMPLATE_REF_ID>T1</TEMPLATE_REF_ID></LABEL>");
    CGUIWnd window;
    window.ReadDefinition(node.m_View);
    // The templates apply from the deepest on; the node's own T1 comes last.
    EXPECT_EQ(window.GetSettings().m_SoundGUIDShow, 1);
    const std::string log = Log();
    EXPECT_NE(log.find("Warning: Template T16 lies 16 templates deep."), std::string::npos) << log;
    EXPECT_EQ(log.find("T17"), std::string::npos) << "nothing below the refused one is read";
    size_t lines = 0;
    // Counts the warnings by searching on from one character past the last hit.
    for (size_t at = log.find("Warning:"); at != std::string::npos; at = log.find("Warning:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);

    // Started one lower, the chain reaches one template further.
    SDefinitionText deep("<LABEL><TEMPLATE_REF_ID>T2</TEMPLATE_REF_ID></LABEL>");
    CGUIWnd second;
    second.ReadDefinition(deep.m_View);
    // T2 now counts as the first, so T16 is the fifteenth and still applies, and T2's own number
    // wins as T1's did above.
    EXPECT_EQ(second.GetSettings().m_SoundGUIDShow, 2);
}

TEST_F(GUIWndDefinitionTest, TheFirstReadAndTheTemplateReadTakeTheNamesDifferently)
{
    AddTemplateFile("named.tpl", TemplateText("NAMED", "<PATHID>TplPath</PATHID><GROUP>TplGroup</GROUP>"));
    // With false the names start empty: a window called DEF_LIVE ends up without a name unless the
    // node gives one, and a template's PATHID does not fill the gap. With true the old names stay
    // where the node has no key for them. An ACCESSID key that is present but empty still clears
    // the name.
    const struct
    {
        const char* m_Keys;
        bool m_FirstRead;
        const char* m_PathID;
        const char* m_AccessID;
    } rows[] = {
        {"<TEMPLATE_REF_ID>NAMED</TEMPLATE_REF_ID>", false, "", ""},
        {"<TEMPLATE_REF_ID>NAMED</TEMPLATE_REF_ID><PATHID>Own</PATHID><ACCESSID>DEF_OWN</ACCESSID>", false, "Own",
         "DEF_OWN"},
        {"<PATHID>Own</PATHID>", true, "Own", "DEF_LIVE"},
        {"<ACCESSID></ACCESSID>", true, "Before", ""},
        {"", false, "", ""},
    };
    for (const auto& row : rows) {
        SDefinitionText node(std::string("<LABEL>") + row.m_Keys + "</LABEL>");
        // The window starts with both names set, so each row shows whether they were kept,
        // replaced or cleared.
        CGUIWndCreateParams settings("DEF_LIVE");
        settings.SetPathID("Before");
        CGUIWnd window(settings, 0, true, nullptr);
        window.ReadDefinition(node.m_View, row.m_FirstRead);
        EXPECT_STREQ(window.GetPathID(), row.m_PathID) << row.m_Keys;
        EXPECT_STREQ(window.GetAccessID(), row.m_AccessID) << row.m_Keys;
    }
}

TEST_F(GUIWndDefinitionTest, RegisteringEntersPathAccessIdAndGroup)
{
    SDefinitionText node("<LABEL><PATHID>DefPath</PATHID><ACCESSID>DEF_REGISTERED</ACCESSID>"
                         "<GROUP>DEF_GROUP</GROUP></LABEL>");
    CGUIWnd root("DEF_ROOT");
    auto* window = new CGUIWnd;
    window->ReadDefinition(node.m_View);
    root.AddChild(window);
    EXPECT_EQ(GetGUIElementMap().FindWnd("DEF_REGISTERED"), nullptr) << "reading registers nothing";
    window->RegisterInElementMap();
    // The lookup by path needs the table rebuilt after the window has been hung below its root,
    // because the path depends on that place.
    GetGUIElementMap().RebuildPathTable();
    EXPECT_EQ(GetGUIElementMap().FindWnd("DEF_REGISTERED"), window);
    ASSERT_NE(GetGUIElementMap().FindGroup("DEF_GROUP"), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindGroup("DEF_GROUP")->size(), 1u);
    EXPECT_EQ(GetGUIElementMap().FindElement(window->GetPath().GetString()), window);
    // Removal with false leaves the window alive. Its entries go only when it is deleted, which
    // the last check confirms.
    root.RemoveChild(window, false);
    delete window;
    EXPECT_EQ(GetGUIElementMap().FindWnd("DEF_REGISTERED"), nullptr);
}
