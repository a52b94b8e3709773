// The compiled definition cache: the container's words and event data, the
// widget records, the file's framing and checks, the compile step and the
// dialog walk under "InnerMenu".

#include "engine/files/FileQueries.h"
#include "engine/services/PNG.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWarnings.h"
#include "gui/definitions/GUIPool.h"
#include "gui/definitions/GUISerializationContainer.h"
#include "gui/definitions/ModalBackground.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndModalFrame.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <filesystem>

namespace
{
// Reads four bytes with the lowest first, so 06 00 00 00 gives 6. Each byte is widened to an
// unsigned word before the shift, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int. There is no bounds check: at + 3 must lie inside the vector.
uint32 Word(const std::vector<uint8>& bytes, size_t at)
{
    return static_cast<uint32>(bytes[at]) | (static_cast<uint32>(bytes[at + 1]) << 8) |
           (static_cast<uint32>(bytes[at + 2]) << 16) | (static_cast<uint32>(bytes[at + 3]) << 24);
}

// Gives the bytes a window takes up in the cache. Comparing two such records checks the stored
// members in one go, and the length is the record size of the class.
template <class T> std::vector<uint8> RecordOf(const T& window)
{
    std::vector<uint8> bytes;
    CGUIRecordWriter out(bytes);
    SGUIWidgetRecord<T>::Write(out, window.GetSettings(), window);
    return bytes;
}

// Ends with a slash because the tests append file names to it directly.
const char* kFolder = "data/config/gui/menudefinitions/";

class GUIDefinitionCacheTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first: m_Core, from which the menu manager is taken, comes
        // from there. The last argument of Init is false, so these tests start without a black
        // screen.
        WidgetTest::SetUp();
        m_Menus = m_Core->GetMenuManager();
        m_Menus->Init(kFolder, false, false);
    }
    void Write(const std::string& relative, const std::string& text) { m_Files.Write(relative, text); }
    // A fresh container from the bytes; the error when they fail the checks.
    std::string Reload(CGUISerializationContainer& container, const std::vector<uint8>& bytes)
    {
        // The texture sizes are read but thrown away; callers look only at the error, which is
        // empty when the bytes passed.
        GUITextureSizes sizes;
        std::string error;
        container.Deserialize(bytes.data(), bytes.size(), sizes, error);
        return error;
    }
    std::vector<uint8> CacheBytes() const
    {
        // Reads the file the compile wrote as text and copies it byte for byte, so zero bytes
        // inside it survive.
        const std::string text = GUITempDir::Read(m_Files.Path(CMenuManager::kCachePath));
        return std::vector<uint8>(text.begin(), text.end());
    }
    void Start()
    {
        // The panel comes first because it brings the inner menu, the window under which the
        // dialogs are hung.
        m_Menus->CreateMenuPanel();
        m_Menus->LoadDialogs();
    }

    // Borrowed from the core, which the base fixture makes for each test.
    CMenuManager* m_Menus = nullptr;
};

// --- The container ------------------------------------------------------------------------

TEST_F(GUIDefinitionCacheTest, TreeWordsOfEmptyAndNestedElements)
{
    struct SRow
    {
        const char* m_Name;
        void (*m_Build)(CGUISerializationContainer&);
        std::vector<int32> m_Words;
    };
    // An element is two words, its window reference and the offset of its event data, with -1 for
    // none. Only an element with a child adds a 1 before the child and a 2 after it. Roots simply
    // follow one another.
    const SRow rows[] = {
        {"no child", [](CGUISerializationContainer& c) { c.BeginElement(0x80000000u, -1), c.EndElement(); },
         {static_cast<int32>(0x80000000u), -1}},
        {"one child",
         [](CGUISerializationContainer& c) {
             // The nesting of the Begin and End calls is what makes the second element a child;
             // neither call names a parent.
             c.BeginElement(0x90000000u, 0);
             c.BeginElement(0x80000001u, -1);
             c.EndElement();
             c.EndElement();
         },
         {static_cast<int32>(0x90000000u), 0, 1, static_cast<int32>(0x80000001u), -1, 2}},
        {"two roots",
         [](CGUISerializationContainer& c) {
             c.BeginElement(0x90000000u, -1);
             c.EndElement();
             c.BeginElement(0x90000001u, 8);
             c.EndElement();
         },
         {static_cast<int32>(0x90000000u), -1, static_cast<int32>(0x90000001u), 8}},
    };
    for (const SRow& row : rows) {
        CGUISerializationContainer container;
        row.m_Build(container);
        EXPECT_EQ(container.GetTreeWords(), row.m_Words) << row.m_Name;
        // Reading before the first or after the last word gives 0 instead of failing, so a walk
        // over the tree cannot run out of the vector.
        EXPECT_EQ(container.GetTreeWord(-1), 0) << row.m_Name;
        EXPECT_EQ(container.GetTreeWord(static_cast<int32>(row.m_Words.size())), 0) << row.m_Name;
    }
}

TEST_F(GUIDefinitionCacheTest, EventDataReadsStopAtItsEnd)
{
    CGUISerializationContainer container;
    // A length of 0 writes nothing at all, unlike the empty string below, which still takes four
    // zero bytes for its length.
    container.WriteBytes("x", 0);
    EXPECT_EQ(container.GetEventDataSize(), 0);
    container.WriteString("");
    EXPECT_EQ(container.GetData(), std::vector<uint8>(4, 0));
    container.WriteString("last");
    // The empty string filled bytes 0 to 3, so "last" starts at 4: four bytes of length and four
    // of text, ending at 12, which is the end of the data.
    container.Seek(4);
    std::string text;
    ASSERT_TRUE(container.ReadString(text));
    EXPECT_EQ(text, "last") << "a string ending at the last byte reads whole";
    container.Seek(6);
    char bytes[8] = {};
    EXPECT_TRUE(container.ReadBytes(bytes, 6));
    EXPECT_EQ(container.GetReadPosition(), 12);
    container.Seek(6);
    // From position 6 only six bytes are left. A read that does not fit fails as a whole and
    // leaves the position where it was, as the next check shows.
    EXPECT_FALSE(container.ReadBytes(bytes, 7)) << "one byte past the end";
    EXPECT_EQ(container.GetReadPosition(), 6);
    container.Seek(0);
    EXPECT_TRUE(container.ReadString(text));
    EXPECT_EQ(text, "");
}

TEST_F(GUIDefinitionCacheTest, ReferencesOfWindowsWithoutPoolsAndForeignWordsResolveToNothing)
{
    CGUISerializationContainer container;
    CGUIWnd plain("PLAIN");
    // A reference of 0 means no window. A plain CGUIWnd gets it because there is no pool for its
    // class, and so does the modal wrapper below.
    EXPECT_EQ(container.Add(plain), 0u);
    EXPECT_EQ(container.GetReference(&plain), 0u);
    CGUIWndCreateParams settings("MODAL");
    CGUIWndModalFrame modal(settings, CGUIWndModalFrame::Params{}, nullptr);
    EXPECT_EQ(container.Add(modal), 0u);
    CGUIWndLabel label("LBL");
    const uint32 reference = container.Add(label);
    EXPECT_EQ(reference, 0x80000000u);
    // Adding does not look for an earlier entry: the same label takes a second place in the pool
    // and gets the next index.
    EXPECT_EQ(container.Add(label), 0x80000001u) << "the index is the position in the pool";
    // The top four bits name the pool and the low 24 bits the index. None of these words fits:
    // 0x81000000 sets a bit between the two parts, and 0x80000005 asks for index 5 in a pool that
    // holds two labels.
    for (uint32 word : {0u, 0x30000000u, 0x81000000u, 0x10000000u, 0x80000005u})
        EXPECT_EQ(container.ResolveReference(word), nullptr) << std::hex << word;
    // The fixed size must match what the writer really produces, because a reader finds the
    // following record by adding this size.
    EXPECT_EQ(CGUIPool<CGUIWndLabel>::GetRecordSize(), RecordOf(label).size());
}

// --- Records -----------------------------------------------------------------------------------

// Every storable class: a window with non-default values in its settings
// comes back from the cache with the same persistent values and fresh
// transient state.
template <class T> void CheckRoundTrip(const typename T::Params& params, uint32 tag)
{
    CGUIWndCreateParams settings("ROUND_TRIP");
    settings.SetPathID("RoundTrip");
    settings.SetGroup("GROUP_A");
    settings.SetBackground("frame");
    // Two flags on purpose: the ownership flag has to be dropped on loading, while the other one
    // has to come back.
    settings.m_Flags = CGUIWndCreateParams::kFlagOwnedByParent | 0x40u;
    settings.m_Extent[0] = 11;
    settings.m_Extent[1] = 12;
    settings.m_Extent[2] = 130;
    settings.m_Extent[3] = 140;
    settings.m_ZOrder = 7;
    settings.m_ToolTip.m_TextGUID = 4711;
    settings.m_ToolTip.m_Alignment = 3;
    std::strcpy(settings.m_ToolTip.m_ReferenceAccessID, "TIP_REF");
    // Set to a value that must not come back. The tool tip's text format is not stored, and the
    // copy gets the value of a fresh CTextFormat.
    settings.m_ToolTip.m_TextFormat.m_Value1 = 99;
    settings.m_Alpha = 0.5f;
    settings.m_Color = 0x80FF0000u;
    settings.SetMousePointer("HAND");
    settings.m_SoundGUIDShow = 5;
    settings.m_LayoutModeH = 1;
    T original(settings, params, nullptr);
    CGUISerializationContainer container;
    const uint32 reference = container.Add(original);
    // The top four bits must be the tag of the expected pool, so a class stored in the wrong one
    // fails here. An ASSERT leaves only this helper; the calling test goes on with the next class.
    ASSERT_EQ(reference >> 28, tag);
    const std::vector<uint8> bytes = container.Serialize({});
    CGUISerializationContainer loaded;
    GUITextureSizes sizes;
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(bytes.data(), bytes.size(), sizes, error)) << error;
    // The reference from the first container is used on the second one: pool and index are kept by
    // storing and loading, so it stays valid.
    auto* copy = dynamic_cast<T*>(loaded.ResolveReference(reference));
    ASSERT_NE(copy, nullptr);
    CGUIWndCreateParams expected = original.GetSettings();
    // Loading clears the ownership flag, as the windows of a cache have no parent yet. The
    // expected record is therefore written from settings without it.
    expected.m_Flags &= ~CGUIWndCreateParams::kFlagOwnedByParent;
    EXPECT_EQ(RecordOf(*copy), [&] {
        std::vector<uint8> out;
        CGUIRecordWriter writer(out);
        // Joins the changed settings with the class's own members of the original, so one
        // comparison of bytes covers both parts.
        SGUIWidgetRecord<T>::Write(writer, expected, original);
        return out;
    }()) << "every persistent member comes back";
    EXPECT_STREQ(copy->GetAccessID(), "ROUND_TRIP");
    EXPECT_EQ(copy->GetSettings().m_ToolTip.m_TextGUID, 4711);
    EXPECT_EQ(copy->GetSettings().m_ToolTip.m_TextFormat.m_Value1, CTextFormat().m_Value1)
        << "the tool tip's text format is made with its defaults";
    EXPECT_EQ(copy->GetSettings().m_Flags & CGUIWndCreateParams::kFlagOwnedByParent, 0u);
    EXPECT_TRUE(copy->GetChildren().empty());
    EXPECT_EQ(copy->GetEventHandlers(), nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);
    // The way back works as well: from the loaded window the container finds the same reference.
    EXPECT_EQ(loaded.GetReference(copy), reference);
}

TEST_F(GUIDefinitionCacheTest, EveryStorableClassComesBackFromItsRecord)
{
    // Each block fills some members of one settings class with unusual values and passes the tag
    // that class must get. A value equal to the default would come back even if it were never
    // stored.
    CGUILabelSetting label;
    label.m_TextColor = 0xFF123456u;
    label.m_TextSetting.m_TextGUID = 321;
    std::strcpy(label.m_TextSetting.m_FontName, "BigFont");
    std::strcpy(label.m_Picture, "data/graphics/ui/picture.png");
    label.m_IconSpace[2] = 4;
    label.m_IconScale = 1.5f;
    CheckRoundTrip<CGUIWndLabel>(label, CGUISerializationContainer::kTagLabel);
    CGUIButtonSetting button;
    button.m_PressedTextColor = 0xFF00FF00u;
    button.m_PressedToolTip.m_TextGUID = 77;
    // A button shows its normal state's tool tip as the window's own.
    button.m_NormalToolTip.m_TextGUID = 4711;
    button.m_SoundDropFail = 12;
    button.m_IconAlpha = 128;
    button.m_IconStretch = true;
    button.m_UseOwnIconColor = true;
    CheckRoundTrip<CGUIWndButton>(button, CGUISerializationContainer::kTagButton);
    CGUISliderSetting slider;
    slider.m_Steps = 40;
    slider.m_SoundMove = 3;
    CheckRoundTrip<CGUIWndSlider>(slider, CGUISerializationContainer::kTagSlider);
    CGUIBoxLayoutSetting box;
    box.m_LineOrder = 0;
    box.m_XSpace = 9;
    box.m_WrapBySpace = 1;
    CheckRoundTrip<CGUIWndBoxLayout>(box, CGUISerializationContainer::kTagBoxLayout);
    CGUIFrameSetting frame;
    frame.m_BottomAlignment = 2;
    frame.m_TitleTextSetting.m_TextGUID = 8;
    CheckRoundTrip<CGUIWndFrame>(frame, CGUISerializationContainer::kTagFrame);
    CGUIRenderTargetSetting target;
    std::strcpy(target.m_ObjectFileName, "object.gr2");
    target.m_RenderHint = 9;
    target.m_ContentID = 17;
    CheckRoundTrip<CGUIWndRenderTarget>(target, CGUISerializationContainer::kTagRenderTarget);
    CGUIEditfieldSetting edit;
    edit.m_CharacterLimit = 20;
    edit.m_MultiLine = 1;
    std::strcpy(edit.m_NextInTabOrder, "NEXT_FIELD");
    edit.m_TextSetting.m_Flags = 0x80;
    CheckRoundTrip<CGUIWndEditfield>(edit, CGUISerializationContainer::kTagEditfield);
    // Empty braces give the parameters their defaults, so here the common window settings carry
    // the check.
    CheckRoundTrip<CGUIWndCardLayout>({}, CGUISerializationContainer::kTagCardLayout);
    CheckRoundTrip<CGUIWndComboBox>({}, CGUISerializationContainer::kTagComboBox);
    CGUIComboBoxSetting combo;
    // The combo box holds the settings of its list as a nested block, so members of that block are
    // changed too, besides its own.
    combo.m_List.m_ColumnCount = 2;
    std::strcpy(combo.m_List.m_ColumnSizes, "40;60");
    combo.m_List.m_IconSpace[1] = 3;
    combo.m_TextSetting.m_TextGUID = 91;
    combo.m_ListRect[3] = 222;
    combo.m_Editable = 1;
    combo.m_Style = 1;
    combo.m_CharacterLimit = 12;
    combo.m_MouseOverTextColor = 0xFF445566u;
    std::strcpy(combo.m_ListBackground, "LB_Background");
    CheckRoundTrip<CGUIWndComboBox>(combo, CGUISerializationContainer::kTagComboBox);
    CGUIListboxSetting list;
    list.m_CurrentSelection = 2;
    list.m_ColumnCount = 3;
    list.m_ColumnSpacing = 4;
    list.m_SelectedTextColor = 0xFF102030u;
    std::strcpy(list.m_ColumnSizes, "10;20;30");
    list.m_TextSetting.m_TextGUID = 55;
    list.m_IconSpace[3] = 6;
    CheckRoundTrip<CGUIWndListbox>(list, CGUISerializationContainer::kTagListbox);
    CheckRoundTrip<CGUIWndProgressBar>({}, CGUISerializationContainer::kTagProgressBar);
    CGUICircularProgressBarSetting circle;
    circle.m_Value = 3;
    // Negative values and values such as 400 have to come back as they are; storing neither clamps
    // nor wraps them.
    circle.m_A1 = 45;
    circle.m_B1 = -45;
    circle.m_A2 = 90;
    circle.m_B2 = 400;
    CheckRoundTrip<CGUIWndCircularlyProgressBar>(circle, CGUISerializationContainer::kTagCircularlyProgressBar);
    CGUIVideoPanelSetting video;
    std::strcpy(video.m_VideoFile, "data/movies/intro.bik");
    std::strcpy(video.m_VideoListFile, "data/movies/list.txt");
    video.m_ScaleMode = 2;
    video.m_BackgroundColor = 0x00336699u;
    video.m_EnableBackground = 1;
    video.m_Loop = 1;
    video.m_ClosesVideos = 0;
    CheckRoundTrip<CGUIWndVideoPanel>(video, CGUISerializationContainer::kTagVideoPanel);
}

TEST_F(GUIDefinitionCacheTest, TheEditFieldBlockIsItsBytesWithZerosBetweenMembers)
{
    CGUIEditfieldSetting edit;
    edit.m_CursorColor = 0x11223344u;
    std::vector<uint8> bytes;
    CGUIRecordWriter out(bytes);
    WriteRecord(out, edit);
    // The block is written with the struct's own layout, so each member lies at its offsetof
    // position. Adding or moving a member changes the stored record, and this size is where it
    // shows.
    ASSERT_EQ(bytes.size(), 228u);
    EXPECT_EQ(Word(bytes, offsetof(CGUIEditfieldSetting, m_CursorColor)), 0x11223344u);
    // The gaps must be written as zeros and not copied from memory. Otherwise two compiles of the
    // same definitions could give different files.
    EXPECT_EQ(bytes[offsetof(CGUIEditfieldSetting, m_MultiLine) + 1], 0) << "padding is zero";
}

// --- The compile step and the cache file --------------------------------------------------------

class GUICompileTest : public GUIDefinitionCacheTest
{
protected:
    // Two templates, one dialog file with two frames, and one file outside the definition folder.
    // Several nodes are there to be left out: the label inside a template, the label below an
    // unknown node, and the outside frame.
    void WriteFixture()
    {
        Write(std::string(kFolder) + "label_default.tpl",
              "<TEMPLATE><ACCESSID>label_default</ACCESSID><ALPHA>0.5</ALPHA>"
              "<LABEL><ACCESSID>NOT_A_WINDOW</ACCESSID></LABEL></TEMPLATE>");
        Write(std::string(kFolder) + "button_default.tpl", "<TEMPLATE><ACCESSID>button_default</ACCESSID></TEMPLATE>");
        // The label refers to its template as LABEL_DEFAULT while the template file spells the
        // name in small letters; they meet because template names are kept in capitals. The button
        // carries the only event binding.
        Write(std::string(kFolder) + "system.dlg",
              "<FRAME><ACCESSID>POPUP_INFO</ACCESSID><PATHID>PopupInfo</PATHID>"
              "<EXTENT><LEFT>100</LEFT><TOP>50</TOP><WIDTH>300</WIDTH><HEIGHT>200</HEIGHT></EXTENT>"
              "<LABEL><ACCESSID>POPUP_INFO_TEXT_LABEL</ACCESSID><TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>"
              "</LABEL>"
              "<UNKNOWN><LABEL><ACCESSID>SKIPPED_LABEL</ACCESSID></LABEL></UNKNOWN>"
              "<BUTTON><ACCESSID>POPUP_INFO_OK</ACCESSID><EVENTHANDLER><EVENT>OnLeftClick</EVENT>"
              "<SETVISIBLE>POPUP_INFO;false</SETVISIBLE></EVENTHANDLER></BUTTON>"
              "</FRAME>"
              "<FRAME><ACCESSID>SAVING_BOX</ACCESSID><LABEL><ACCESSID>SAVING_BOX_LABEL</ACCESSID></LABEL></FRAME>");
        Write("elsewhere/outside.dlg", "<FRAME><ACCESSID>OUTSIDE</ACCESSID></FRAME>");
    }
};

TEST_F(GUICompileTest, CompiledDialogsComeBackUnderTheInnerMenuWithTheirBindings)
{
    WriteFixture();
    // Writes the cache file and lets go of the windows it made. What is checked after Start has
    // therefore gone through storing and loading.
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    ASSERT_TRUE(std::filesystem::exists(m_Files.Path(CMenuManager::kCachePath)));
    EXPECT_EQ(m_Menus->GetContainer(), nullptr) << "the compile's container goes with it";
    Start();
    EXPECT_EQ(m_Menus->GetLoadError(), "");
    CGUIWnd* inner = m_Menus->GetInnerMenu();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParent(), m_Menus->GetMenuPanel());
    EXPECT_EQ(m_Menus->GetMenuPanel()->GetParent(), m_Desktop);
    // One menu for each frame at the top of a dialog file: two frames in one file count as two.
    ASSERT_EQ(m_Menus->GetMenuCount(), 2);
    CGUIWnd* popup = GetGUIElementMap().FindWnd("POPUP_INFO");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), inner);
    EXPECT_EQ(inner->GetChildren().front(), popup) << "compile order";
    EXPECT_EQ(popup->GetChildren().size(), 2u) << "the unknown node is skipped with its subtree";
    EXPECT_EQ(GetGUIElementMap().FindWnd("SKIPPED_LABEL"), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindWnd("NOT_A_WINDOW"), nullptr) << "template children make no window";
    CGUIWnd* label = GetGUIElementMap().FindWnd("POPUP_INFO_TEXT_LABEL");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParent(), popup);
    // The label sets no alpha itself, so 0.5 can only come from the template. Templates must be
    // read before the dialogs that refer to them.
    EXPECT_FLOAT_EQ(label->GetSettings().m_Alpha, 0.5f) << "the template of the earlier pass applied";
    const RECT rect = popup->GetRect(false);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    CGUIWnd* button = GetGUIElementMap().FindWnd("POPUP_INFO_OK");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetEventHandlers(), nullptr);
    // The binding was found through the offset in the tree words and read back from the event
    // data. Its parameters are kept as one text and not yet split at the semicolon.
    EXPECT_EQ(button->GetEventMessageParameters("OnLeftClick", 0), "POPUP_INFO;false");
    EXPECT_EQ(popup->GetEventHandlers(), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindWnd("OUTSIDE"), nullptr);
    ASSERT_EQ(GetGUIElementMap().GetTemplateCount(), 2);
    // Both names come back in capitals, although the files have them in small letters.
    EXPECT_STREQ(GetGUIElementMap().GetTemplate(0)->m_AccessID, "BUTTON_DEFAULT") << "pool order";
    EXPECT_STREQ(GetGUIElementMap().GetTemplate(1)->m_AccessID, "LABEL_DEFAULT");
    m_Menus->HideOpenMenus(false);
    for (CGUIWnd* dialog : inner->GetChildren())
        EXPECT_FALSE(dialog->IsVisible(false));
}

TEST_F(GUICompileTest, TheFramingOfASmallCompile)
{
    Write(std::string(kFolder) + "one.dlg",
          "<FRAME><ACCESSID>ONE</ACCESSID><LABEL><ACCESSID>ONE_L</ACCESSID><EVENTHANDLER><EVENT>OnShow</EVENT>"
          "<SETVISIBLE>A;1</SETVISIBLE></EVENTHANDLER></LABEL></FRAME>");
    std::filesystem::create_directories(m_Files.Path("data/graphics/ui/sub"));
    // Enough for 32 x 16 pixels of four bytes, 2048 in all. The 8 x 8 picture below uses just the
    // first 256 of them.
    const std::vector<uint8> pixels(32 * 16 * 4, 0xFF);
    ASSERT_TRUE(WritePNGFile(m_Files.Path("data/graphics/ui/sub/pic.png").c_str(), 32, 16, 4, pixels.data(), 0));
    // Not a language folder's texture: no entry.
    std::filesystem::create_directories(m_Files.Path("data/loca/eng/textures"));
    ASSERT_TRUE(WritePNGFile(m_Files.Path("data/loca/top.png").c_str(), 8, 8, 4, pixels.data(), 0));
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    const std::vector<uint8> bytes = CacheBytes();
    size_t at = 0;
    // The walk follows the order of the pools in the file, and sizes and counts must both list
    // them in that order. The plain 390 belongs to a pool that is empty here, so it adds nothing
    // to the position.
    const size_t recordSizes[] = {
        CGUIPool<CGUIWndCircularlyProgressBar>::GetRecordSize(), CGUIPool<CGUIWndBoxLayout>::GetRecordSize(),
        CGUIPool<CGUIWndButton>::GetRecordSize(), CGUIPool<CGUIWndCardLayout>::GetRecordSize(),
        CGUIPool<CGUIWndComboBox>::GetRecordSize(), CGUIPool<CGUIWndEditfield>::GetRecordSize(),
        CGUIPool<CGUIWndFrame>::GetRecordSize(), CGUIPool<CGUIWndLabel>::GetRecordSize(),
        CGUIPool<CGUIWndListbox>::GetRecordSize(), CGUIPool<CGUIWndProgressBar>::GetRecordSize(),
        CGUIPool<CGUIWndRenderTarget>::GetRecordSize(), CGUIPool<CGUIWndSlider>::GetRecordSize(), 390,
        CGUIPool<CGUIWndVideoPanel>::GetRecordSize()};
    // One frame at index 6 and one label at index 7; the other pools are empty.
    const uint32 counts[] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    for (size_t pool = 0; pool < 14; ++pool) {
        ASSERT_EQ(Word(bytes, at), counts[pool]) << "pool " << pool;
        // A pool is a count followed by that many records. An empty pool moves the position by 4,
        // the frame pool by 4 plus one frame record.
        at += 4 + counts[pool] * recordSizes[pool];
    }
    // The tree section starts with its number of words, not bytes: two for the frame, a 1, two for
    // the label and a 2.
    ASSERT_EQ(Word(bytes, at), 6u) << "frame element with one child";
    EXPECT_EQ(Word(bytes, at + 4), 0x90000000u);
    // The frame has no binding, so its offset is -1, which reads as 0xFFFFFFFF in an unsigned
    // word.
    EXPECT_EQ(Word(bytes, at + 8), 0xFFFFFFFFu);
    EXPECT_EQ(Word(bytes, at + 12), 1u);
    EXPECT_EQ(Word(bytes, at + 16), 0x80000000u);
    EXPECT_EQ(Word(bytes, at + 20), 0u) << "the label's bindings start the event data";
    EXPECT_EQ(Word(bytes, at + 24), 2u);
    // Skips the count and the six words, 4 + 6 * 4 bytes.
    at += 28;
    // This size is in bytes and leaves itself out, which is why the position later moves by 4
    // more.
    const uint32 eventSize = Word(bytes, at);
    EXPECT_EQ(Word(bytes, at + 4), 1u) << "one binding";
    at += 4 + eventSize;
    ASSERT_EQ(Word(bytes, at), 1u) << "one texture";
    const std::string key = "data/graphics/ui/sub/pic.png";
    // The stored length includes the zero at the end. The key has 28 characters, so the word is 29
    // and the width starts at at + 37.
    EXPECT_EQ(Word(bytes, at + 4), key.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 8]), key.size()), key);
    EXPECT_EQ(bytes[at + 8 + key.size()], 0);
    EXPECT_EQ(Word(bytes, at + 9 + key.size()), 32u);
    EXPECT_EQ(Word(bytes, at + 13 + key.size()), 16u);
    EXPECT_EQ(at + 17 + key.size(), bytes.size()) << "nothing after the last section";
    int32 width = 0;
    int32 height = 0;
    Start();
    // The question is put with backslashes and a doubled slash and still finds the entry, so paths
    // are normalised before the lookup.
    EXPECT_TRUE(m_Menus->GetTextureSize("data\\graphics//ui/sub/pic.png", width, height));
    EXPECT_EQ(width, 32);
    EXPECT_FALSE(m_Menus->GetTextureSize("data/graphics/ui/none.png", width, height));
    // The failed lookup before this line left both numbers alone: the height is still the 16 of
    // the lookup that succeeded.
    EXPECT_EQ(height, 16);
    // Two compiles give the same bytes.
    m_Menus->UnloadDialogs(false);
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    // The same definitions must give the same bytes, so neither the order of files nor unset
    // memory may leak into the cache.
    EXPECT_EQ(CacheBytes(), bytes);
}

TEST_F(GUICompileTest, DamagedCachesBuildNothing)
{
    WriteFixture();
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    const std::vector<uint8> good = CacheBytes();
    {
        CGUISerializationContainer container;
        // The undamaged bytes have to pass first; otherwise the failures below would prove
        // nothing.
        ASSERT_EQ(Reload(container, good), "");
    }
    // Cut at every word boundary: nothing passes but the whole.
    for (size_t size = 0; size < good.size(); size += 4) {
        CGUISerializationContainer container;
        const std::vector<uint8> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(Reload(container, cut), "") << size;
        // A failed load must leave nothing behind, even when several pools had been read before
        // the error showed.
        EXPECT_TRUE(container.IsEmpty()) << size;
    }
    // The tree words lie after the pools; find them through a fresh load.
    CGUISerializationContainer loaded;
    ASSERT_EQ(Reload(loaded, good), "");
    const std::vector<int32> words = loaded.GetTreeWords();
    // Before the empty texture table's count: the event data and its size, the words.
    const size_t wordsAt = good.size() - 4 - static_cast<size_t>(loaded.GetEventDataSize()) - 4 - 4 * words.size();
    // The position was found by counting back from the end of the file: four bytes for the texture
    // count, the event data, four for its size, and four for each tree word. The word before it
    // must then be the number of tree words, which proves the count right before anything is
    // damaged.
    ASSERT_EQ(Word(good, wordsAt - 4), words.size());
    struct SDamage
    {
        const char* m_Name;
        size_t m_Word;
        uint32 m_Value;
    };
    // Word 0 is the first element's reference and word 1 its event offset. The frame pool holds
    // two records, so index 7 is past it. The last word is the 2 that closes a child list; a frame
    // reference in its place is valid by itself but leaves the list open.
    const SDamage damages[] = {
        {"a reference past its pool", 0, 0x90000007u},
        {"a template reference", 0, 0x30000000u},
        {"bits 24 to 27", 0, 0x91000000u},
        {"an offset past the event data", 1, 0x7FFFFFF0u},
        {"a child list never closed", words.size() - 1, 0x90000001u},
    };
    for (const SDamage& damage : damages) {
        std::vector<uint8> bad = good;
        const size_t at = wordsAt + 4 * damage.m_Word;
        // Stores the value lowest byte first, the order that Word reads.
        for (size_t i = 0; i < 4; ++i)
            bad[at + i] = static_cast<uint8>(damage.m_Value >> (8 * i));
        CGUISerializationContainer container;
        EXPECT_NE(Reload(container, bad), "") << damage.m_Name;
        EXPECT_TRUE(container.IsEmpty()) << damage.m_Name;
    }
    // A damaged cache file on disk: the menu manager builds nothing from it.
    std::vector<uint8> bad = good;
    // Three bytes less leave the last count incomplete, a cut the loop over whole words above did
    // not try.
    bad.resize(bad.size() - 3);
    Write(CMenuManager::kCachePath, std::string(bad.begin(), bad.end()));
    Start();
    EXPECT_NE(m_Menus->GetLoadError(), "");
    EXPECT_EQ(m_Menus->GetMenuCount(), 0);
}

TEST_F(GUICompileTest, AFileReadOnceUnlessReloadedAndAMissingOneLogged)
{
    // The warning log is the place where the missing file shows, so warnings have to be on before
    // it is asked for.
    SetGUIWarningsEnabled(true);
    Write(std::string(kFolder) + "a.dlg", "<FRAME><ACCESSID>A</ACCESSID></FRAME>");
    m_Menus->CompileDefinitions(false);
    // Files are remembered under a key in capitals with forward slashes, whatever spelling was
    // used to ask for them.
    EXPECT_EQ(m_Menus->GetLoadedFiles().count("DATA/CONFIG/GUI/MENUDEFINITIONS/A.DLG"), 1u);
    EXPECT_EQ(m_Menus->GetLoadedFiles().size(), 1u);
    // Another spelling of a file read before is not read again.
    Write(std::string(kFolder) + "a.dlg", "<FRAME><ACCESSID>CHANGED</ACCESSID></FRAME>");
    // The file has new content by now, but the mixed spelling leads to the same key. The call
    // succeeds without reading it, and the set does not grow.
    EXPECT_TRUE(m_Menus->LoadDialogFile("Data\\Config/GUI/menudefinitions/A.dlg", false));
    EXPECT_EQ(m_Menus->GetLoadedFiles().size(), 1u);
    m_Menus->LoadDialogFile("data\\config\\gui\\menudefinitions\\missing.dlg", false);
    SetGUIWarningsEnabled(false);
    // The log is closed before it is read, so that the lines still held back are in the file.
    CloseGUIWarningLog();
    EXPECT_NE(GUITempDir::Read(m_Files.Path("GUI_Warnings.log"))
                  .find("Warning: Dialog data\\config\\gui\\menudefinitions\\missing.dlg nicht gefunden"),
              std::string::npos);
    // A file that was not found is entered as well, under its key in capitals, while the warning
    // names the path as the caller wrote it.
    EXPECT_EQ(m_Menus->GetLoadedFiles().count("DATA/CONFIG/GUI/MENUDEFINITIONS/MISSING.DLG"), 1u);
}

TEST_F(GUICompileTest, AnUnwritableCacheIsReportedAndThisRunUsesTheCompiledBytes)
{
    WriteFixture();
    // A folder where the cache file should be: the write fails.
    std::filesystem::create_directories(m_Files.Path(CMenuManager::kCachePath));
    // False reports the failed write only. The compiled bytes are still kept in memory, and the
    // load after it uses them.
    EXPECT_FALSE(m_Menus->CompileDefinitions(true));
    Start();
    EXPECT_EQ(m_Menus->GetLoadError(), "");
    EXPECT_EQ(m_Menus->GetMenuCount(), 2) << "the dialogs of this run come from memory";
    EXPECT_NE(GetGUIElementMap().FindWnd("SAVING_BOX"), nullptr);
}

TEST_F(GUICompileTest, ModalAndPopupFramesHangInTheirWrappers)
{
    Write(std::string(kFolder) + "modal.dlg",
          "<FRAME><ACCESSID>M_MODAL</ACCESSID><FRAME_MODAL>1</FRAME_MODAL></FRAME>"
          "<FRAME><ACCESSID>M_POPUP</ACCESSID><FRAME_POPUP>1</FRAME_POPUP></FRAME>");
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    Start();
    CGUIWnd* modal = GetGUIElementMap().FindWnd("M_MODAL");
    CGUIWnd* popup = GetGUIElementMap().FindWnd("M_POPUP");
    ASSERT_NE(modal, nullptr);
    ASSERT_NE(popup, nullptr);
    // The lookup finds the frame itself; the wrapper is its parent and hangs in the inner menu in
    // its place. FRAME_MODAL and FRAME_POPUP lead to different wrapper classes.
    EXPECT_NE(dynamic_cast<CGUIWndModalBackground*>(modal->GetParent()), nullptr);
    EXPECT_NE(dynamic_cast<CGUIWndModalFrame*>(popup->GetParent()), nullptr);
    EXPECT_EQ(modal->GetParent()->GetParent(), m_Menus->GetInnerMenu());
    // Unloading and loading again gives fresh windows without a dangling wrapper.
    m_Menus->UnloadDialogs(false);
    // Unloading takes the inner menu away too, so Start has to make the panel again before it
    // loads.
    EXPECT_EQ(m_Menus->GetInnerMenu(), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindWnd("M_MODAL"), nullptr);
    Start();
    EXPECT_EQ(m_Menus->GetMenuCount(), 2);
    EXPECT_NE(GetGUIElementMap().FindWnd("M_MODAL"), nullptr);
}

TEST_F(GUICompileTest, RemoveDefinitionPathComparesTheNameUnchanged)
{
    // The name is stored in capitals, but removal compares it as given. A caller must pass
    // "SYSTEM.DLG"; the spelling used when setting the path finds nothing.
    m_Menus->SetDefinitionPath("system.dlg", "data/config/gui/menudefinitions/system.dlg");
    EXPECT_FALSE(m_Menus->RemoveDefinitionPath("system.dlg"));
    EXPECT_TRUE(m_Menus->RemoveDefinitionPath("SYSTEM.DLG"));
}

// --- Loading -------------------------------------------------------------------------------------

TEST(GUILoadingTimestampTest, MonthWordsAndPaddedDays)
{
    struct SRow
    {
        const char* m_Text;
        int32 m_Month;
        int32 m_Day;
    };
    // Months count from 0, and a day below 10 is padded with a blank, as in "Jan  1". A month word
    // that is not known is read as the last one, 11.
    const SRow rows[] = {{"Mon Jan  1 00:00:00 2024", 0, 1},  {"Thu Feb 29 12:30:45 2024", 1, 29},
                         {"Fri Mar 15 01:02:03 2024", 2, 15}, {"Mon Apr  1 23:59:59 2024", 3, 1},
                         {"Wed May  8 10:00:00 2024", 4, 8},  {"Sat Jun 22 10:00:00 2024", 5, 22},
                         {"Sun Jul  7 10:00:00 2024", 6, 7},  {"Sat Aug 31 10:00:00 2024", 7, 31},
                         {"Mon Sep  9 10:00:00 2024", 8, 9},  {"Thu Oct 10 10:00:00 2024", 9, 10},
                         {"Mon Nov 11 10:00:00 2024", 10, 11}, {"Thu Dec 12 10:00:00 2024", 11, 12},
                         {"Thu Xyz 12 10:00:00 2024", 11, 12}};
    for (const SRow& row : rows) {
        int32 hour = 0;
        int32 minute = 0;
        int32 second = 0;
        // The time starts at character 11, after the weekday, the month and the two places of the
        // day, each followed by a blank.
        std::sscanf(row.m_Text + 11, "%d:%d:%d", &hour, &minute, &second);
        // The year is passed as years since 1900, so 124 is 2024.
        EXPECT_EQ(ParseBuildTimestamp(row.m_Text), ConvertCalendarToFileTime(124, row.m_Month, row.m_Day, hour, minute, second))
            << row.m_Text;
    }
    // A loose check with 120 for 2020: it holds for builds made after the start of that year and
    // fails when the stamp was not parsed.
    EXPECT_GT(CGUICore::GetGUIBuildTime(), ConvertCalendarToFileTime(120, 0, 1, 0, 0, 0));
}

class GUILoadingTest : public GUICompileTest
{
protected:
    // Moves a file's time by seconds from now, back with a negative number. The tests can then put
    // cache and definitions into a certain order without waiting.
    void SetTime(const std::string& relative, int64 secondsFromNow)
    {
        std::filesystem::last_write_time(m_Files.Path(relative),
                                         std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(secondsFromNow));
    }
};

TEST_F(GUILoadingTest, TheCacheIsCompiledWhenMissingOrOlderThanADefinition)
{
    WriteFixture();
    const std::string cache = CMenuManager::kCachePath;
    // Missing: compiled.
    EXPECT_TRUE(m_Core->LoadGUIDefinitions());
    // The first load has no cache to use, so it must leave one behind.
    ASSERT_TRUE(std::filesystem::exists(m_Files.Path(cache)));
    EXPECT_EQ(m_Menus->GetMenuCount(), 2);
    // Newer than everything: loaded as it is (a foreign stamp in it shows it was not rewritten).
    m_Core->ResetGUI(false);
    SetTime(cache, 3600);
    const int64 before = GetFileTimeA(cache.c_str(), 0);
    m_Core->ResetGUI(false);
    // The cache's time was set an hour ahead. A rewrite would have given it the present time, so
    // the unchanged value shows that it was only read.
    EXPECT_EQ(GetFileTimeA(cache.c_str(), 0), before);
    EXPECT_EQ(m_Menus->GetMenuCount(), 2);
    // A definition newer than the cache: compiled again, with the new dialog.
    Write(std::string(kFolder) + "added.dlg", "<FRAME><ACCESSID>ADDED</ACCESSID></FRAME>");
    // Two hours ahead, which is later than the hour given to the cache, so this definition is the
    // newer of the two.
    SetTime(std::string(kFolder) + "added.dlg", 7200);
    m_Core->ResetGUI(false);
    EXPECT_EQ(m_Menus->GetMenuCount(), 3);
    CGUIWnd* added = GetGUIElementMap().FindWnd("ADDED");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetParent(), m_Menus->GetInnerMenu());
    EXPECT_FALSE(added->IsVisible(false)) << "loading hides every dialog";
    // Older than the GUI's build: compiled again.
    SetTime(cache, -100LL * 365 * 24 * 3600);
    // The suffix LL matters: a hundred years are 3,153,600,000 seconds, more than a 32-bit int can
    // hold.
    SetTime(std::string(kFolder) + "added.dlg", -100LL * 365 * 24 * 3600);
    SetTime(std::string(kFolder) + "system.dlg", -100LL * 365 * 24 * 3600);
    SetTime(std::string(kFolder) + "label_default.tpl", -100LL * 365 * 24 * 3600);
    const int64 old = GetFileTimeA(cache.c_str(), 0);
    m_Core->ResetGUI(false);
    // A rewritten cache carries the present time, far later than the old stamp put on it.
    EXPECT_GT(GetFileTimeA(cache.c_str(), 0), old);
}

TEST_F(GUILoadingTest, ADamagedCacheIsCompiledAgainInMemory)
{
    WriteFixture();
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    std::vector<uint8> bytes = CacheBytes();
    bytes.resize(bytes.size() / 2);
    Write(CMenuManager::kCachePath, std::string(bytes.begin(), bytes.end()));
    // The time lies ahead so that age gives no reason to compile; only the checks of the content
    // can reject this file.
    SetTime(CMenuManager::kCachePath, 3600);
    // The result is false although the dialogs are there afterwards, so a caller must not take it
    // to mean that the GUI is empty.
    EXPECT_FALSE(m_Core->LoadGUIDefinitions()) << "the cache failed its checks";
    EXPECT_EQ(m_Menus->GetMenuCount(), 2) << "the dialogs came from the compile in memory";
    EXPECT_NE(GetGUIElementMap().FindWnd("POPUP_INFO"), nullptr);
}
} // namespace

namespace
{
// --- The menu manager's panels and black screen ---------------------------------------------

class MenuManagerTest : public GUIDefinitionCacheTest
{
protected:
    // The picture is fully black at 500 of 1000 milliseconds and clear at both ends. The two
    // markers split the sequence there, the first half fading to black and the second half fading
    // back.
    void WriteFade()
    {
        Write("data/config/gui/sequences/blackscreenfade.xml",
              "<sequence><duration>1000</duration><track>"
              "<keyframe><time>0</time><alpha>0.0</alpha></keyframe>"
              "<keyframe><time>500</time><alpha>1.0</alpha></keyframe>"
              "<keyframe><time>1000</time><alpha>0.0</alpha></keyframe></track>"
              "<marker><name>OnShow</name><time>0</time></marker>"
              "<marker><name>OnBeforeHide</name><time>500</time></marker></sequence>");
    }
    void Advance(int32 milliseconds)
    {
        // Time moves first and the menu manager looks second, because its refresh is what notices
        // a fade that has ended and hides the window.
        m_Core->GetSequenceManager().Update(static_cast<uint32>(milliseconds));
        m_Menus->Refresh();
    }
};

TEST_F(MenuManagerTest, TheBlackScreenFadesBackAndHidesItselfAndSurvivesAReload)
{
    // Without a black screen the call makes no window and starts no fade, but the mode can still
    // be read.
    m_Menus->SetBlackScreen(0);
    EXPECT_EQ(m_Menus->GetBlackScreen(), nullptr) << "nothing without a black screen";
    EXPECT_EQ(m_Menus->GetBlackScreenMode(), 0);
    WriteFade();
    m_Menus->Init(kFolder, false, true);
    CGUIWnd* black = m_Menus->GetBlackScreen();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->GetParent(), m_Desktop);
    EXPECT_FALSE(black->IsVisible(false));
    EXPECT_EQ(black->GetZOrder(), 1000000);
    ASSERT_EQ(black->GetChildren().size(), 1u);
    auto* label = dynamic_cast<CGUIWndLabel*>(black->GetChildren().front());
    ASSERT_NE(label, nullptr);
    // The black surface is a label inside the window, so the window itself is only the holder that
    // is shown and hidden.
    EXPECT_EQ(label->GetLabelSetting().m_BackgroundColor, 0xFF000000u);

    m_Menus->SetBlackScreen(0);
    EXPECT_TRUE(black->IsVisible(false));
    EXPECT_TRUE(m_Menus->IsBlackScreenAnimated());
    // Longer than the whole sequence of 1000 milliseconds, so the fade is over whichever half it
    // plays.
    Advance(2000);
    EXPECT_FALSE(m_Menus->IsBlackScreenAnimated());
    EXPECT_TRUE(black->IsVisible(false)) << "after a fade to black it stays";

    m_Menus->SetBlackScreen(1);
    Advance(200);
    EXPECT_TRUE(m_Menus->IsBlackScreenAnimated());
    EXPECT_TRUE(black->IsVisible(false)) << "shown while the fade back runs";
    Advance(2000);
    EXPECT_FALSE(black->IsVisible(false)) << "the first refresh after its end hides it";

    // Another mode only sets the mode; a shown black screen then stays.
    m_Menus->SetBlackScreen(0);
    Advance(2000);
    m_Menus->SetBlackScreen(5);
    // The mode changes but no fade starts, and only a fade back that has ended hides the window.
    EXPECT_EQ(m_Menus->GetBlackScreenMode(), 5);
    Advance(2000);
    EXPECT_TRUE(black->IsVisible(false));

    // Unloading the dialogs keeps the black screen; the next fade registers it again.
    m_Menus->CreateMenuPanel();
    m_Menus->UnloadDialogs(false);
    // The window itself is kept, while its name is gone from the element map. Code that looks it
    // up by name finds nothing until the next fade enters it again.
    EXPECT_EQ(m_Menus->GetBlackScreen(), black);
    EXPECT_EQ(GetGUIElementMap().FindWnd("BLACK_SCREEN"), nullptr);
    m_Menus->SetBlackScreen(1);
    EXPECT_EQ(GetGUIElementMap().FindWnd("BLACK_SCREEN"), black);
}

TEST_F(MenuManagerTest, TheRenderStepRunsTheMenuStepBeforeItDraws)
{
    WriteFade();
    m_Menus->Init(kFolder, false, true);
    CGUIWnd* black = m_Menus->GetBlackScreen();
    ASSERT_NE(black, nullptr);
    const auto frame = [this] {
        // Clearing the recorded calls first leaves just the calls of this one frame, so frames can
        // be compared with each other.
        m_Renderer.m_Calls.clear();
        m_Core->RenderStep();
        return m_Renderer.m_Calls;
    };
    // A frame with the hidden black screen serves as the reference for the comparisons below.
    const std::vector<std::string> clear = frame();
    m_Menus->SetBlackScreen(0);
    Advance(2000);
    ASSERT_NE(frame(), clear) << "a shown black screen draws";

    // The fade back ends between two frames: the step that hides the black
    // screen runs before the drawing, so that frame shows none of it.
    m_Menus->SetBlackScreen(1);
    Advance(200);
    // Moves the time but leaves out the refresh that Advance would add, so the window is still
    // shown and the render step has to hide it.
    m_Core->GetSequenceManager().Update(2000);
    ASSERT_TRUE(black->IsVisible(false));
    EXPECT_EQ(frame(), clear);
    EXPECT_FALSE(black->IsVisible(false));
}

TEST_F(MenuManagerTest, PanelsMenusAndModalCounting)
{
    CGUIWnd code("CODE_WINDOW");
    m_Menus->AddMenuWindow(&code);
    EXPECT_EQ(code.GetParent(), nullptr) << "nothing before the panels";
    // Must do nothing when there are no panels yet.
    m_Menus->HideOpenMenus(true);
    m_Menus->CreateMenuPanel();
    CGUIWnd* panel = m_Menus->GetMenuPanel();
    CGUIWnd* inner = m_Menus->GetInnerMenu();
    m_Menus->CreateMenuPanel();
    EXPECT_EQ(m_Menus->GetMenuPanel(), panel) << "made once";
    // The listener list can hold the same pointer more than once, so a repeated registration would
    // show up here as a count of 2.
    const auto registrations = [this] {
        const std::list<CGUIListener*>& listeners = m_Core->GetListenerList();
        return std::count(listeners.begin(), listeners.end(), static_cast<CGUIListener*>(m_Menus));
    };
    EXPECT_EQ(registrations(), 1) << "a listener of menu id 0 once its panels exist";
    EXPECT_EQ(m_Menus->GetMenuNumber(), 0);
    // The answer -1 refuses the message, so being in the list does not make the manager swallow
    // it.
    EXPECT_EQ(m_Menus->OnListenerMessage(CGUIListenerMessage("SETVISIBLE", "X;true"), CGUIEventContext()), -1);
    // The two panels differ: the inner menu belongs to its parent, the outer panel does not go
    // with the desktop.
    EXPECT_EQ(panel->GetSettings().m_Flags & CGUIWndCreateParams::kFlagOwnedByParent, 0u);
    EXPECT_NE(inner->GetSettings().m_Flags & CGUIWndCreateParams::kFlagOwnedByParent, 0u);
    EXPECT_EQ(panel->GetSettings().m_LayoutModeH, 1);
    EXPECT_EQ(panel->GetRect(false).right, 1280);
    // Shown before it is added, so that the hiding below has something to change.
    code.SetVisible(true, false, true);
    m_Menus->AddMenuWindow(&code);
    EXPECT_EQ(code.GetParent(), inner);
    EXPECT_EQ(m_Menus->GetMenuCount(), 1);
    m_Menus->HideOpenMenus(false);
    EXPECT_FALSE(code.IsVisible(false));
    // A shown modal wrapper counts.
    Write(std::string(kFolder) + "modal.dlg", "<FRAME><ACCESSID>MM_MODAL</ACCESSID><FRAME_MODAL>1</FRAME_MODAL></FRAME>");
    // This window lives on the stack. It is taken out without being deleted before the unloading
    // removes the inner menu and what hangs in it.
    inner->RemoveChild(&code, false);
    m_Menus->UnloadDialogs(false);
    ASSERT_TRUE(m_Menus->CompileDefinitions(true));
    Start();
    m_Menus->HideOpenMenus(false);
    EXPECT_EQ(m_Menus->CountOpenModalWindows(), 0);
    // The front child is the wrapper around the modal frame, not the frame itself. Showing it
    // moves the count from 0 to 1.
    m_Menus->GetInnerMenu()->GetChildren().front()->SetVisible(true, false, true);
    EXPECT_EQ(m_Menus->CountOpenModalWindows(), 1);
    EXPECT_EQ(registrations(), 1) << "once after the panels were made again";
}

TEST_F(MenuManagerTest, ShownRenderTargetsRenderTheRecordOfTheFrameBefore)
{
    // Makes a render target window with its own hint, object and content number and hangs it under
    // the desktop; the test takes it out again at its end.
    const auto make = [this](const char* name, int32 hint, const char* object, int32 content) {
        CGUIRenderTargetSetting setting;
        setting.m_RenderHint = hint;
        setting.m_ContentID = content;
        setting.m_CameraID = 3;
        std::snprintf(setting.m_ObjectFileName, sizeof(setting.m_ObjectFileName), "%s", object);
        auto* window = new CGUIWndRenderTarget(MakeWindowSettings(name, 10, 10, 110, 60, ""), setting, nullptr);
        m_Desktop->AddChild(window);
        return window;
    };
    CGUIWndRenderTarget* own = make("RT_OWN", 8, "portrait_a.gr2", 2001);
    CGUIWndRenderTarget* portrait = make("RT_PORTRAIT", 2, "", 0);
    // A hint of -1: this window is shown and gets a record, but no content is rendered for it.
    CGUIWndRenderTarget* plain = make("RT_PLAIN", -1, "", 0);
    // The first draw makes the targets; the menu step runs before the drawing,
    // so their first contents are the next frame's.
    Frame();
    EXPECT_TRUE(m_Renderer.CallsOf("DrawRenderTarget").empty());
    Frame();
    const int32 ownId = own->GetTargetHandle();
    const int32 portraitId = portrait->GetTargetHandle();
    // A handle of -1 means that no target was made; the records below are keyed by handle, so both
    // must be valid first.
    ASSERT_NE(ownId, -1);
    ASSERT_NE(portraitId, -1);
    EXPECT_EQ(m_Renderer.CallsOf("DrawRenderTarget").size(), 2u) << "a negative hint renders no content";

    std::map<int32, CGUIRenderTargetContent>& records = m_Menus->GetRenderTargetContents();
    // The counts are checked before the square brackets are used, because those would insert an
    // empty record for a missing key and hide the failure.
    ASSERT_EQ(records.count(ownId), 1u);
    ASSERT_EQ(records.count(portraitId), 1u);
    EXPECT_EQ(records.count(plain->GetTargetHandle()), 1u) << "shown: its record is kept too";
    const CGUIRenderTargetContent& first = records[ownId];
    EXPECT_EQ(first.m_Active, 1);
    EXPECT_EQ(first.m_RenderHint, 8);
    EXPECT_STREQ(first.m_ObjectFileName.GetString(), "portrait_a.gr2") << "hint 8 takes the window's object";
    EXPECT_EQ(first.m_ContentNumber, 2001);
    EXPECT_EQ(first.m_CameraId, 3);
    EXPECT_STREQ(records[portraitId].m_ObjectFileName.GetString(), "") << "other hints keep the record's";

    // What the main thread resolves between two passes is what the next pass draws.
    records[portraitId].m_Active = 0;
    // Stands for the work of the main thread between two frames. The hint 2 window names no object
    // itself, so its record's values are the ones the next pass has to use.
    records[portraitId].m_ContentNumber = 20003;
    records[portraitId].m_ObjectFileName = "resident.gr2";
    Frame();
    bool drawn = false;
    // The call must start with this window's handle and carry the new number further on; the blank
    // after the handle keeps a longer handle with the same digits from matching.
    for (const std::string& call : m_Renderer.CallsOf("DrawRenderTarget"))
        drawn |= call.rfind("DrawRenderTarget(" + std::to_string(portraitId) + " ", 0) == 0 &&
                 call.find("hint=2 content=20003") != std::string::npos;
    EXPECT_TRUE(drawn);
    // The pass sets the mark again, while the object name and number filled in from outside stay
    // as they were.
    EXPECT_EQ(records[portraitId].m_Active, 1);
    EXPECT_STREQ(records[portraitId].m_ObjectFileName.GetString(), "resident.gr2");
    EXPECT_EQ(records[portraitId].m_ContentNumber, 20003);

    // A window hidden for one frame loses its record and starts empty again.
    portrait->SetVisible(false, false, true);
    Frame();
    // One frame without the window is enough to drop its record; the record of the window still
    // shown is kept.
    EXPECT_EQ(records.count(portraitId), 0u);
    EXPECT_EQ(records.count(ownId), 1u);
    portrait->SetVisible(true, false, true);
    Frame();
    ASSERT_EQ(records.count(portraitId), 1u);
    // The number 20003 did not survive the pause, so whoever fills the record has to do it again
    // after the window returns.
    EXPECT_EQ(records[portraitId].m_ContentNumber, 0);
    EXPECT_STREQ(records[portraitId].m_ObjectFileName.GetString(), "");
    m_Desktop->RemoveChild(own, true);
    m_Desktop->RemoveChild(portrait, true);
    m_Desktop->RemoveChild(plain, true);
}
} // namespace
