/*
 * Checks the process-wide element map while a GUI core exists: look-up by id and class, groups,
 * paths, templates, shared dummies and the list of render targets. Windows enter the map when they
 * are constructed and leave it when they are destroyed, so many tests work just by controlling
 * lifetimes. GetElement reports a failure through its result and, if warnings are on, in a log;
 * GetElementOrDummy hands out one shared window per class instead. The map outlives each test, so
 * what a test adds by hand, such as templates, has to be taken out again. The log is read back
 * from a temporary working folder, and message boxes are collected instead of shown.
 */
#include "gui/core/GUIElementMap.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndModalFrame.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "platform/MessageBox.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The process map with a GUI core, in a temporary working folder for the
// warning log.
class GUIElementMapTableTest : public ::testing::Test
{
protected:
    // The working folder is changed before anything can write a warning, because the log lands in
    // the current folder. The renderer is set before the core is made, and message boxes left from
    // earlier tests are taken and dropped so that counts start at zero.
    void SetUp() override
    {
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(m_Files.Path(""));
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        Platform::TakeMessageBoxesForTest();
    }
    // The switches are process-wide and would leak into later tests. The log is closed and the old
    // working folder restored here, before m_Files is destroyed along with the fixture.
    void TearDown() override
    {
        SetGUIWarningsEnabled(false);
        SetGUIDefinitionWarnings(false);
        CloseGUIWarningLog();
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        std::filesystem::current_path(m_Old);
    }
    // Closes the log before reading it, so that all lines written so far are in the file. The text
    // comes back empty if nothing was written.
    std::string Log()
    {
        CloseGUIWarningLog();
        return GUITempDir::Read(m_Files.Path("GUI_Warnings.log"));
    }
    CGUIElementMap& Map() { return GetGUIElementMap(); }

    GUITempDir m_Files;
    std::filesystem::path m_Old;
    CRecordingRenderer m_Renderer;
};

// The beginnings of the two German messages; the id follows straight after, so each test adds it
// and the rest of the sentence.
const std::string kNotFound = "Warning: Es wurde ein Element referenziert, das nicht gefunden werden kann (";
const std::string kWrongType = "Error: Das Element ";

TEST_F(GUIElementMapTableTest, TheDummyLookUpHandsOutTheSharedDummyAndWritesNothing)
{
    SetGUIWarningsEnabled(true);
    // A button holds the id, so asking for a label under it is a wrong-type look-up, while
    // MAP_NOBODY below is a missing id. Both end at the same label dummy.
    CGUIWndButton button("MAP_SHARED_ID");
    CGUIWndLabel* dummy = Map().GetElementOrDummy<CGUIWndLabel>(CZQString("MAP_SHARED_ID"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetWidgetType(), CGUIWndLabel::kWidgetType);
    EXPECT_TRUE(dummy->HasFlag(CGUIWndCreateParams::kFlagDummy));
    EXPECT_EQ(Map().GetElementOrDummy<CGUIWndLabel>(CZQString("MAP_NOBODY")), dummy);
    EXPECT_EQ(Map().GetElementOrDummy<CGUIWndButton>(CZQString("MAP_SHARED_ID")), &button);
    // A dummy is never shown, whatever it is asked.
    dummy->SetVisible(true, true, true);
    dummy->SetVisible(false, true, true);
    // The last call asked to hide the dummy, yet IsVisible(false) still answers true: the shared
    // window does not take on the state one caller asks for.
    EXPECT_TRUE(dummy->IsVisible(false));
    // Warnings are on and two look-ups have failed by now, so the empty log shows that the dummy
    // look-up is silent.
    EXPECT_EQ(Log(), "");
    // The typed look-up with warnings reports both lines.
    CGUIWndLabel* label = dummy;
    // The pointer goes in set to the dummy, so the null afterwards shows that a failed look-up
    // clears it and does not leave the old value.
    EXPECT_FALSE(Map().GetElement(CZQString("MAP_SHARED_ID"), label));
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(Log(), kNotFound + "MAP_SHARED_ID).\r\n" + kWrongType +
                         "MAP_SHARED_ID existiert, aber es wurde ein anderer Typ erwartet.\r\n");
}

TEST_F(GUIElementMapTableTest, EdgeCasesOfTheTables)
{
    // One named run against the shared map. Windows are local to each run, so their entries are
    // gone before the next one starts.
    struct SCase
    {
        const char* m_Name;
        std::function<void(CGUIElementMap&)> m_Run;
    };
    const std::vector<SCase> cases = {
        {"ids are case-sensitive",
         [](CGUIElementMap& map) {
             CGUIWndCardLayout cards("WAREHOUSECARDLAYOUT");
             CGUIWndCardLayout* found = nullptr;
             EXPECT_TRUE(map.GetElement(CZQString("WAREHOUSECARDLAYOUT"), found));
             EXPECT_FALSE(map.GetElement(CZQString("warehousecardlayout"), found));
         }},
        {"the newer window under an id survives the older one",
         [](CGUIElementMap& map) {
             // Held by pointer so that it can be destroyed before the newer window; as plain
             // locals they would go in the opposite order.
             auto older = std::make_unique<CGUIWndLabel>("MAP_HOLDER");
             // The id is resolved when the call is made: this call adds the older window, the same
             // call further down the newer one. The older window's entry leaves the group when it
             // is destroyed, while the id entry stays because it already points at the newer
             // window.
             map.AddToGroup("MAP_HOLDER", "MAP_GROUP_A");
             CGUIWndLabel newer("MAP_HOLDER");
             map.AddToGroup("MAP_HOLDER", "MAP_GROUP_A");
             EXPECT_EQ(map.FindWnd("MAP_HOLDER"), &newer);
             older.reset();
             CGUIWndLabel* label = nullptr;
             EXPECT_EQ(map.FindWnd("MAP_HOLDER"), &newer);
             EXPECT_TRUE(map.GetElement(CZQString("MAP_HOLDER"), label));
             EXPECT_EQ(label, &newer);
             // Nothing is left pointing at the older window.
             EXPECT_EQ(*map.FindGroup("MAP_GROUP_A"), CGUIElementMap::GroupList{&newer});
         }},
        {"a null window leaves a null entry",
         [](CGUIElementMap& map) {
             // Both Register and Unregister have to accept a null window.
             map.Register("MAP_NULL", nullptr, false);
             EXPECT_EQ(map.FindWnd("MAP_NULL"), nullptr);
             map.Unregister(nullptr);
             EXPECT_EQ(map.FindWnd("MAP_NULL"), nullptr);
         }},
        {"a window twice in a group is listed twice and leaves with both",
         [](CGUIElementMap& map) {
             {
                 CGUIWnd window("MAP_TWICE");
                 map.AddToGroup("MAP_TWICE", "MAP_GROUP_B");
                 map.AddToGroup("MAP_TWICE", "MAP_GROUP_B");
                 // An empty group name and an unknown id are ignored, so of four calls only the
                 // first two count and the size is 2.
                 map.AddToGroup("MAP_TWICE", "");
                 map.AddToGroup("MAP_UNKNOWN", "MAP_GROUP_B");
                 EXPECT_EQ(map.FindGroup("MAP_GROUP_B")->size(), 2u);
             }
             // The group itself outlives its last window: it is found, but empty. The group with
             // the empty name was never made, so that look-up gives null.
             ASSERT_NE(map.FindGroup("MAP_GROUP_B"), nullptr);
             EXPECT_TRUE(map.FindGroup("MAP_GROUP_B")->empty());
             EXPECT_EQ(map.FindGroup(""), nullptr);
         }},
        {"the path table holds the named windows of the last rebuild",
         [](CGUIElementMap& map) {
             CGUIWndCreateParams parentSettings("MAP_PARENT");
             // Path ids are joined from the parent down with a slash, so the child is found as
             // Panel/Ok. They are separate from the access ids MAP_PARENT and MAP_CHILD.
             parentSettings.SetPathID("Panel");
             CGUIWnd parent(parentSettings, 0, true, nullptr);
             CGUIWndCreateParams childSettings("MAP_CHILD");
             childSettings.SetPathID("Ok");
             CGUIWnd* child = new CGUIWnd(childSettings, 0, true, nullptr);
             parent.AddChild(child);
             map.RebuildPathTable();
             EXPECT_EQ(map.FindElement("Panel/Ok"), child);
             EXPECT_EQ(map.FindElement("Panel"), &parent);
             CGUIWndCreateParams lateSettings("MAP_LATE");
             lateSettings.SetPathID("Late");
             // Made after the rebuild: the id table has it at once, the path table does not.
             CGUIWnd late(lateSettings, 0, true, nullptr);
             EXPECT_EQ(map.FindWnd("MAP_LATE"), &late);
             EXPECT_EQ(map.FindElement("Late"), nullptr);
             // Removing the child takes its path out without another rebuild, so no path leads to
             // a window that has left.
             parent.RemoveChild(child, true);
             EXPECT_EQ(map.FindElement("Panel/Ok"), nullptr);
         }},
        {"the dotline button is found only by the dummy look-up",
         [](CGUIElementMap& map) {
             // This class has type number 16 and the button 2, so the look-up as a button misses
             // it; the look-up by its own class finds the real window, not a dummy.
             CGUIWndDotlineButton line("MAP_LINE");
             CGUIWndButton* button = nullptr;
             EXPECT_FALSE(map.GetElement(CZQString("MAP_LINE"), button));
             EXPECT_EQ(map.GetElementOrDummy<CGUIWndDotlineButton>(CZQString("MAP_LINE")), &line);
         }},
        {"the card layout shows its card by name and drops a timed change",
         [](CGUIElementMap& map) {
             CGUIWndCardLayout cards("MAP_CARDS");
             auto* first = new CGUIWnd("MAP_CARD_ONE");
             auto* second = new CGUIWnd("MAP_CARD_TWO");
             cards.AddChild(first);
             cards.AddChild(second);
             // Leaves a change to the first card pending, with a delay of 400, so that the next
             // call has something to drop.
             cards.SetTimedCard("MAP_CARD_ONE", 400);
             // The free function finds the layout by its id, which is why the map argument is not
             // used in this run. Besides switching the cards it puts the delay back to 0 and the
             // start tick to 0xFFFFFFFF.
             SetCardLayoutCard("MAP_CARDS", "MAP_CARD_TWO");
             EXPECT_FALSE(first->IsVisible(false));
             EXPECT_TRUE(second->IsVisible(false));
             EXPECT_EQ(cards.GetCurrentCard(), CZQString("MAP_CARD_TWO"));
             EXPECT_EQ(cards.GetCardDelay(), 0);
             EXPECT_EQ(cards.GetCardStartTick(), 0xFFFFFFFFu);
             // No card layout under the id: nothing changes.
             SetCardLayoutCard("MAP_CARD_ONE", "MAP_CARD_ONE");
             EXPECT_FALSE(first->IsVisible(false));
             (void)map;
         }},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.m_Name);
        entry.m_Run(Map());
    }
}

TEST_F(GUIElementMapTableTest, TheEmptyIdWarningHasNoWrongTypeLineWithoutAWindowUnderIt)
{
    SetGUIWarningsEnabled(true);
    CGUIWndButton* button = nullptr;
    // Nothing is registered under the empty id yet, so this look-up writes just the empty-id line.
    // The one after Register writes that line and the wrong-type line, which gives three lines in
    // all.
    EXPECT_FALSE(Map().GetElement(CZQString(""), button));
    Map().Register("", new CGUIWnd(), false);
    // The window was made inside the Register call, so its pointer is fetched back here for the
    // clean-up at the end.
    CGUIWnd* window = Map().FindWnd("");
    EXPECT_FALSE(Map().GetElement(CZQString(""), button));
    // The literal is split after \xFC because a hex escape takes in all hex digits that follow,
    // and the b and e of the next word are such digits. The byte is the Latin-1 u umlaut.
    const std::string empty = "Warning: Es wurde ein Leerstring als AccessID \xFC" "bergeben.\r\n";
    EXPECT_EQ(Log(), empty + empty + kWrongType + " existiert, aber es wurde ein anderer Typ erwartet.\r\n");
    // Taken out of the map before the delete, so that the empty id never points at freed memory.
    Map().Unregister(window);
    delete window;
    EXPECT_EQ(Map().FindWnd(""), nullptr);
}

TEST_F(GUIElementMapTableTest, EveryClassHasOneDummyOfItsTypeNumber)
{
    // A class with its expected type number and a look-up that returns the result as the common
    // base, so that all classes fit one table.
    struct SRow
    {
        const char* m_Class;
        int32 m_Type;
        std::function<CGUIWnd*()> m_Look;
    };
    // No window has this id, so each look-up has to fall back to the dummy of its class. The rows
    // capture it and the map by reference, so both must outlive them.
    const CZQString none("MAP_NO_SUCH_ID");
    CGUIElementMap& map = Map();
    const std::vector<SRow> rows = {
        {"window", 0, [&] { return map.GetElementOrDummy<CGUIWnd>(none); }},
        {"label", 1, [&] { return map.GetElementOrDummy<CGUIWndLabel>(none); }},
        {"button", 2, [&] { return map.GetElementOrDummy<CGUIWndButton>(none); }},
        {"slider", 3, [&] { return map.GetElementOrDummy<CGUIWndSlider>(none); }},
        {"edit field", 5, [&] { return map.GetElementOrDummy<CGUIWndEditfield>(none); }},
        {"box layout", 6, [&] { return map.GetElementOrDummy<CGUIWndBoxLayout>(none); }},
        {"combo box", 7, [&] { return map.GetElementOrDummy<CGUIWndComboBox>(none); }},
        {"list box", 8, [&] { return map.GetElementOrDummy<CGUIWndListbox>(none); }},
        {"progress bar", 9, [&] { return map.GetElementOrDummy<CGUIWndProgressBar>(none); }},
        {"card layout", 10, [&] { return map.GetElementOrDummy<CGUIWndCardLayout>(none); }},
        {"frame", 11, [&] { return map.GetElementOrDummy<CGUIWndFrame>(none); }},
        {"render target", 12, [&] { return map.GetElementOrDummy<CGUIWndRenderTarget>(none); }},
        {"circular progress bar", 13, [&] { return map.GetElementOrDummy<CGUIWndCircularlyProgressBar>(none); }},
        {"modal frame", 14, [&] { return map.GetElementOrDummy<CGUIWndModalFrame>(none); }},
        {"video panel", 15, [&] { return map.GetElementOrDummy<CGUIWndVideoPanel>(none); }},
        {"dotline button", 16, [&] { return map.GetElementOrDummy<CGUIWndDotlineButton>(none); }},
    };
    std::vector<CGUIWnd*> seen;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_Class);
        CGUIWnd* dummy = row.m_Look();
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->GetWidgetType(), row.m_Type);
        // The dummy flag has to be the only flag set, not just one among others.
        EXPECT_EQ(dummy->GetFlags(), CGUIWndCreateParams::kFlagDummy);
        // A second look-up gives the same window, and the next check compares it with the dummies
        // of the rows before. Together they prove one dummy per class, with none shared between
        // classes.
        EXPECT_EQ(row.m_Look(), dummy);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), dummy), 0);
        seen.push_back(dummy);
    }
}

TEST_F(GUIElementMapTableTest, AfterTheCoreIsGoneTheDummyLookUpAnswersNull)
{
    // One class with a dummy made before, one without.
    ASSERT_NE(Map().GetElementOrDummy<CGUIWndLabel>(CZQString("X")), nullptr);
    DeleteGUICore();
    // The label dummy went with the core, and for the video panel none is made while there is no
    // core. Callers can therefore get null here, unlike during the life of a core.
    EXPECT_EQ(Map().GetElementOrDummy<CGUIWndLabel>(CZQString("X")), nullptr);
    EXPECT_EQ(Map().GetElementOrDummy<CGUIWndVideoPanel>(CZQString("X")), nullptr);
    // The static pointer is cleared as well; otherwise the next look-up would hand out a destroyed
    // window.
    EXPECT_EQ(SGUIDummy<CGUIWndLabel>::s_Window, nullptr);
    // A new core hands dummies out again.
    ASSERT_TRUE(CreateGUICore());
    EXPECT_NE(Map().GetElementOrDummy<CGUIWndLabel>(CZQString("X")), nullptr);
}

TEST_F(GUIElementMapTableTest, DuplicateIdsAndTemplatesAreShownOnlyWithTheDefinitionSwitchOn)
{
    // Two windows under one id, an empty template id and a repeated one: the three cases that can
    // be reported, done first with both switches off.
    CGUIWnd first("MAP_DUPLICATE");
    CGUIWnd second("MAP_DUPLICATE");
    Map().AddTemplate("", nullptr, false);
    Map().AddTemplate("MAP_TEMPLATE", nullptr, false);
    Map().AddTemplate("MAP_TEMPLATE", nullptr, false);
    EXPECT_TRUE(Platform::TakeMessageBoxesForTest().empty());
    // Under the GUI warning switch alone nothing is shown either.
    SetGUIWarningsEnabled(true);
    CGUIWnd third("MAP_DUPLICATE");
    EXPECT_TRUE(Platform::TakeMessageBoxesForTest().empty());
    SetGUIDefinitionWarnings(true);
    CGUIWnd fourth("MAP_DUPLICATE");
    Map().AddTemplate("", nullptr, false);
    // Both this add and the next repeat an id already in the table, yet the pair, which differs in
    // the last argument, gives one box. With the duplicate window and the empty template that
    // makes three.
    Map().AddTemplate("MAP_TEMPLATE", nullptr, false);
    Map().AddTemplate("MAP_TEMPLATE", nullptr, true);
    const auto boxes = Platform::TakeMessageBoxesForTest();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].m_Text, "Duplicate access ID: MAP_DUPLICATE");
    EXPECT_EQ(boxes[0].m_Caption, "Warning");
    EXPECT_EQ(boxes[0].m_Type, Platform::MB_OK);
    EXPECT_EQ(boxes[1].m_Text, "Empty template added");
    EXPECT_EQ(boxes[2].m_Text, "Duplicate template reference ID: MAP_TEMPLATE");
    // The switch affects only the report: the newest window takes over the id as it does without
    // it.
    EXPECT_EQ(Map().FindWnd("MAP_DUPLICATE"), &fourth);
    // Every add counts, the empty id excepted.
    EXPECT_EQ(Map().GetElementId("MAP_TEMPLATE"), Map().GetTemplateCount() - 1);
    EXPECT_EQ(Map().GetElementId("MAP_NONE"), -1);
    // The templates belong to the process-wide map and would otherwise be there for the next test.
    Map().ClearTemplates();
    EXPECT_EQ(Map().GetTemplateCount(), 0);
}

TEST_F(GUIElementMapTableTest, RenderTargetWindowsListThemselvesWhileTheyHoldATarget)
{
    CGUIWndCreateParams settings("MAP_TARGET");
    settings.m_Extent[2] = 64;
    settings.m_Extent[3] = 32;
    CGUIWndRenderTarget target(settings, CGUIWndRenderTarget::Params{}, nullptr);
    std::vector<CGUIWndRenderTarget*> listed;
    Map().GetRenderTargets(listed);
    // Constructing the window is not enough to be listed; it holds no target yet.
    EXPECT_TRUE(listed.empty());
    // The first call makes the target and the second returns it again, which is why the renderer
    // sees a single CreateRenderTarget.
    ASSERT_NE(target.GetTarget(), -1);
    ASSERT_NE(target.GetTarget(), -1);
    Map().GetRenderTargets(listed);
    EXPECT_EQ(listed, std::vector<CGUIWndRenderTarget*>{&target});
    EXPECT_EQ(m_Renderer.CallsOf("CreateRenderTarget").size(), 1u);
    // The core's release pass empties the list through the windows.
    CGUICore::GetInstance()->RefreshRenderTargets();
    // The vector still holds the window from before, so finding it empty also shows that the call
    // replaces the contents and does not append.
    Map().GetRenderTargets(listed);
    EXPECT_TRUE(listed.empty());
    // GetTargetHandle only reads the handle. GetTarget would make a new target here and hide the
    // release.
    EXPECT_EQ(target.GetTargetHandle(), -1);
    EXPECT_EQ(m_Renderer.CallsOf("ReleaseRenderTarget").size(), 1u);
}
} // namespace
