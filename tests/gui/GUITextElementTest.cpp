/*
 * Checks that a text element's setters, its processing by the text engine and its drawing fit
 * together. The first two tests need no engine: they call setters, or apply a whole setting, and
 * read the element's state back. The fixture's tests run on a GUI core with a recording renderer
 * and one font, so a text goes the whole way: a setter marks it changed, Process or the core's
 * queue builds the processed text, and the engine hands that out by id. Size, line count, owner
 * rectangle and first line position then show what the processing did.
 */
#include "gui/widgets/GUITextElement.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/managers/LocalisationSettings.h"
#include "gui/text/FontContainer.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"

#include "tests/gui/GUITestFiles.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using S = CGUITextElementState;
// A changed text is one without S::kProcessed, so a row expecting kChanged demands that no state
// flag at all is set.
constexpr uint32 kChanged = 0;

// One setter call on a fresh element and the exact state it must leave. The flags are compared
// whole, not masked, so a stray extra bit fails the row.
struct SetterRow
{
    const char* m_Name;
    std::function<void(CGUITextElement&)> m_Call;
    int32 m_Kind;
    uint32 m_StateFlags;
    uint32 m_FormatFlags;
};
} // namespace

// The rows also tell which setters force a new processing. A rejected value (GUID -5, a null
// pointer) or a flag that is already off leaves kProcessed standing, and so do the maximum width,
// the format GUID and the raw state flags. Setting a text, an alignment or a format flag drops it,
// even for an alignment code that selects nothing, such as vertical 3.
TEST(GUITextElementTest, EverySetterAgainstKindFlagsAndFormat)
{
    // Static, so that the lambda can use it without a capture and the borrowed pointer stays valid
    // as long as the element holds it.
    static const WCHAR kBorrowed[] = u"borrowed";
    const SetterRow rows[] = {
        {"guid", [](CGUITextElement& e) { e.SetTextGUID(12, false); }, S::kGUID, kChanged, 0},
        {"negative guid", [](CGUITextElement& e) { e.SetTextGUID(-5, true); }, S::kNone, S::kProcessed, 0},
        {"borrowed", [](CGUITextElement& e) { e.SetTextPointer(kBorrowed, false, false); }, S::kBorrowed, kChanged, 0},
        {"private",
         [](CGUITextElement& e) {
             // Nothing in the test deletes this array: the first true hands it to the element,
             // whose kind becomes kPrivate.
             auto* text = new WCHAR[3]{u'a', u'b', 0};
             e.SetTextPointer(text, true, false);
         },
         S::kPrivate, kChanged, 0},
        {"null pointer", [](CGUITextElement& e) { e.SetTextPointer(nullptr, true, true); }, S::kNone, S::kProcessed, 0},
        {"literal", [](CGUITextElement& e) { e.SetText(CZQStringW(u"x"), false); }, S::kLiteral, kChanged, 0},
        {"narrow", [](CGUITextElement& e) { e.SetTextA(CZQString("x"), false); }, S::kLiteral, kChanged, 0},
        {"append to nothing", [](CGUITextElement& e) { e.AppendText(u"x"); }, S::kLiteral, kChanged, 0},
        {"invalidate auto", [](CGUITextElement& e) { e.Invalidate(true); }, S::kNone, S::kAutoUpdate, 0},
        {"resize owner", [](CGUITextElement& e) { e.SetResizeOwner(true); }, S::kNone, S::kResizeOwner, 0},
        {"max width", [](CGUITextElement& e) { e.SetMaxWidth(40); }, S::kNone, S::kProcessed, 0},
        {"vertical centre", [](CGUITextElement& e) { e.SetVerticalAlignment(1); }, S::kNone, S::kVerticalCentre, 0},
        {"vertical bottom", [](CGUITextElement& e) { e.SetVerticalAlignment(2); }, S::kNone, S::kVerticalBottom, 0},
        {"vertical other", [](CGUITextElement& e) { e.SetVerticalAlignment(3); }, S::kNone, kChanged, 0},
        {"horizontal centre", [](CGUITextElement& e) { e.SetHorizontalAlignment(4); }, S::kNone, S::kHorizontalCentre, 0},
        {"horizontal right", [](CGUITextElement& e) { e.SetHorizontalAlignment(8); }, S::kNone, S::kHorizontalRight, 0},
        {"horizontal other", [](CGUITextElement& e) { e.SetHorizontalAlignment(1); }, S::kNone, kChanged, 0},
        {"format", [](CGUITextElement& e) { e.GetFormat().m_Flags = 0x80; }, S::kNone, kChanged, 0x80},
        {"format guid", [](CGUITextElement& e) { e.SetFormatGUID(9); }, S::kNone, S::kProcessed, 0},
        {"state flags", [](CGUITextElement& e) { e.SetStateFlags(0x24, true); }, S::kNone, S::kProcessed | 0x24, 0},
        {"format flag", [](CGUITextElement& e) { e.SetFormatFlag(0x4000, true); }, S::kNone, kChanged, 0x4000},
        {"format flag unchanged", [](CGUITextElement& e) { e.SetFormatFlag(0x4000, false); }, S::kNone, S::kProcessed, 0},
    };
    for (const SetterRow& row : rows) {
        SCOPED_TRACE(row.m_Name);
        CGUITextElement element;
        // Before its first setter an element already answers its getters, with -1 for both ids and
        // no text.
        EXPECT_EQ(element.GetTextGUID(), -1);
        EXPECT_FALSE(element.HasText());
        EXPECT_EQ(element.GetProcessedTextId(), -1);
        row.m_Call(element);
        // An ASSERT, because the lines below read through the pointer. Even a setter that rejects
        // its value must leave a state behind.
        ASSERT_NE(element.GetState(), nullptr);
        EXPECT_EQ(element.GetState()->m_Kind, row.m_Kind);
        EXPECT_EQ(element.GetState()->m_Flags, row.m_StateFlags);
        EXPECT_EQ(element.GetState()->m_Format.m_Flags, row.m_FormatFlags);
        EXPECT_EQ(element.HasText(), row.m_Kind != S::kNone);
    }
    CGUITextElement guid;
    guid.SetTextGUID(12, false);
    EXPECT_EQ(guid.GetTextGUID(), 12);
    guid.SetFormatGUID(30);
    EXPECT_EQ(guid.GetTextGUID(), 12) << "the format's GUID leaves the kind";
    // The new text replaces the GUID as the element's source, so GetTextGUID falls back to -1
    // although 12 was set before.
    guid.SetText(CZQStringW(u"t"), false);
    EXPECT_EQ(guid.GetTextGUID(), -1);
}

TEST(GUITextElementTest, TextSettingsAndTheProgrammaticFormFillTheElement)
{
    CGUITextSetting setting;
    setting.m_TextGUID = 77;
    std::snprintf(setting.m_FontName, sizeof(setting.m_FontName), "Big");
    setting.m_Color = 0xFF102030u;
    // The three bits add up to 0x86 and must arrive in the format's flags unaltered; the
    // alignments, auto update and resizing go to the element's state flags instead.
    setting.m_Flags = 0x2 | 0x4 | 0x80;
    setting.m_VerticalAlignment = 2;
    setting.m_HorizontalAlignment = 8;
    setting.m_AutoUpdate = 1;
    setting.m_ResizeParentWindow = 1;
    setting.m_ParentWindowMaxWidth = 300;
    CGUITextElement element;
    ApplyTextSetting(element, setting);
    const CGUITextElementState& state = *element.GetState();
    EXPECT_EQ(element.GetTextGUID(), 77);
    EXPECT_EQ(std::string(state.m_Format.m_FontName.GetString()), "Big");
    EXPECT_EQ(state.m_Format.m_Color, 0xFF102030u);
    EXPECT_EQ(state.m_Format.m_Flags, 0x86u);
    // kProcessed is missing from the expected set: applying a setting leaves the element marked as
    // changed.
    EXPECT_EQ(state.m_Flags, S::kVerticalBottom | S::kHorizontalRight | S::kAutoUpdate | S::kResizeOwner);
    EXPECT_EQ(state.m_MaxWidth, 300);

    CGUITextElement code;
    // Both bits are set beforehand to show which of them the call owns: 0x80 is cleared by the
    // first call and set again by the second, 0x4000 survives both.
    code.GetFormat().m_Flags = 0x4000 | 0x80;
    // The last two arguments are the horizontal and then the vertical alignment. Horizontal 1
    // means centre here, whereas SetHorizontalAlignment takes 4 for centre and selects nothing for
    // 1.
    SetTextElementFormat(code, 5, "Default", false, false, false, 0x00123456u, 1, 2);
    EXPECT_EQ(code.GetState()->m_Format.m_Flags, 0x4000u) << "only the line break changes";
    EXPECT_EQ(code.GetState()->m_Format.m_Color, 0x00123456u) << "stored as given";
    EXPECT_EQ(code.GetState()->m_Flags, S::kHorizontalCentre | S::kVerticalBottom);
    // Alignments 3 and 0 select nothing, and the centre and bottom flags of the first call must be
    // gone afterwards.
    SetTextElementFormat(code, 5, "Default", true, true, true, 0, 3, 0);
    EXPECT_EQ(code.GetState()->m_Format.m_Flags, 0x4080u);
    EXPECT_EQ(code.GetState()->m_Flags, S::kAutoUpdate | S::kResizeOwner);
}

// The elements on a GUI core with the text engine and one font.
class GUITextElementEngineTest : public ::testing::Test
{
protected:
    // The renderer is set before the core is created and removed after the core is deleted, so the
    // core has one for its whole life. The language folder has to be set before the configuration
    // is read, because ReadConfiguration gets the bare file name and must find the file written
    // under loca/.
    void SetUp() override
    {
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        CGUICore::GetInstance()->GetLocalisationSettings().SetLanguageFolder(CZQString(m_Files.Path("loca").c_str()));
        m_Engine = CGUICore::GetInstance()->GetTextEngine();
        m_Files.Write("loca/localisation.xml",
                      "<Localisation>\n"
                      "<Font><Name>Default</Name><FontName>DejaVu Sans</FontName><FontSize>16</FontSize></Font>\n"
                      "</Localisation>\n");
        ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    }
    void TearDown() override
    {
        DeleteGUICore();
        // Comes last, so that no pointer to m_Renderer remains once the fixture is gone.
        SetGUIRenderer(nullptr);
    }
    // Leaves the element changed, with its format flags replaced as a whole. The font is named by
    // the configuration's Name entry, "Default", not by its FontName.
    static void Literal(CGUITextElement& element, const char16_t* text, uint32 formatFlags)
    {
        element.SetText(CZQStringW(text), true);
        element.GetFormat().m_FontName = CZQString("Default");
        element.GetFormat().m_Flags = formatFlags;
    }
    SGUISize PixelsToGUI(int32 width, int32 height) const
    {
        // ScreenToGUI converts its arguments in place, so the by-value parameters serve as both
        // input and result.
        CGUIScreen::GetInstance()->ScreenToGUI(width, height);
        return SGUISize{width, height};
    }
    // Looks the text up again at each call. A pointer should not be kept across processing, which
    // builds a fresh form.
    CProcessedText* Processed(const CGUITextElement& element)
    {
        return m_Engine->GetProcessedText(element.GetProcessedTextId());
    }

    CRecordingRenderer m_Renderer;
    GUITempDir m_Files;
    // Borrowed from the core, so not to be used once TearDown has deleted the core.
    CTextEngine* m_Engine = nullptr;
};

TEST_F(GUITextElementEngineTest, ProcessWithoutOwnerUsesTheWideBoxAndGivesTheSizeInGUIUnits)
{
    CGUITextElement element;
    // Process returns whether it had work to do: false without a state, true for the new literal,
    // false again while nothing has changed.
    EXPECT_FALSE(element.Process(false)) << "no state";
    Literal(element, u"one two three four five six seven eight", 0);
    EXPECT_TRUE(element.Process(false));
    EXPECT_FALSE(element.Process(false)) << "processed texts stay until changed";
    const POINT pixels = m_Engine->GetProcessedTextExtent(element.GetProcessedTextId());
    EXPECT_GT(pixels.x, 200) << "one line in the 3000 x 200 box";
    EXPECT_EQ(Processed(element)->GetLineCount(), 1);
    // The engine measures in pixels, the element in GUI units, so the extent is converted before
    // the two are compared.
    EXPECT_EQ(element.GetTextSize(), PixelsToGUI(pixels.x, pixels.y));
    EXPECT_EQ(element.GetState()->m_Format.m_Flags & CTextFormat::kWidthLimit, 0u);
}

TEST_F(GUITextElementEngineTest, LineBreakWithResizeKeepsOrFollowsTheWidthByTheCall)
{
    const struct
    {
        bool m_Fit;
        bool m_Bottom;
    } rows[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.m_Fit) + "/" + std::to_string(row.m_Bottom));
        // The four numbers are edges, not a size: the owner is 80 wide and 200 high. It is
        // declared before the element so that it outlives the pointer the element holds to it.
        CGUIWnd owner(MakeWindowSettings("TE_OWNER", 100, 100, 180, 300, ""), 0, true, nullptr);
        CGUITextElement element;
        element.SetOwner(&owner);
        Literal(element, u"one two three four five six seven eight nine ten", CTextFormat::kLineBreak);
        element.SetResizeOwner(true);
        if (row.m_Bottom)
            element.SetVerticalAlignment(2);
        EXPECT_TRUE(element.Process(row.m_Fit));
        // Literal set kLineBreak alone; the width limit has been added by the time the text is
        // processed. Without a line break, as in the test before, it stays off.
        EXPECT_NE(element.GetState()->m_Format.m_Flags & CTextFormat::kWidthLimit, 0u);
        EXPECT_GT(Processed(element)->GetLineCount(), 1) << "wrapped within the owner's 80 units";
        const RECT rect = owner.GetRect(false);
        const SGUISize size = element.GetTextSize();
        // The height follows the text in all three rows, but never falls below 1. The argument of
        // Process decides only whether the width follows as well.
        EXPECT_EQ(rect.bottom - rect.top, std::max(size.m_Height, 1));
        if (row.m_Fit)
            EXPECT_EQ(rect.right - rect.left, std::max(size.m_Width, 1));
        else
            EXPECT_EQ(rect.right - rect.left, 80);
        // Bottom alignment keeps the lower edge and moves the upper one. A text 60 high would give
        // 240 to 300 here, and 100 to 160 without it.
        if (row.m_Bottom)
            EXPECT_EQ(rect.bottom, 300) << "anchored at the bottom";
        else
            EXPECT_EQ(rect.top, 100);
    }
    // An element changed while empty sizes its owner to 1 x 1.
    CGUIWnd owner(MakeWindowSettings("TE_EMPTY", 10, 10, 90, 90, ""), 0, true, nullptr);
    CGUITextElement empty;
    empty.SetOwner(&owner);
    empty.SetResizeOwner(true);
    // Returns true although there is no text, because SetResizeOwner has marked the element as
    // changed.
    EXPECT_TRUE(empty.Process(false));
    EXPECT_EQ(owner.GetRect(false).right - owner.GetRect(false).left, 1);
    EXPECT_EQ(owner.GetRect(false).bottom - owner.GetRect(false).top, 1);
}

TEST_F(GUITextElementEngineTest, AChangedTextIsQueuedAndDrawnAFrameLateWithTheOffsetOnce)
{
    CGUICore& core = *CGUICore::GetInstance();
    CGUIWnd owner(MakeWindowSettings("TE_DRAWN", 0, 0, 400, 200, ""), 0, true, nullptr);
    CGUITextElement element;
    element.SetOwner(&owner);
    Literal(element, u"first", 0);
    element.SetVerticalAlignment(2);
    const RECT rect{0, 0, 400, 200};
    const SGUIPointF one{1.0f, 1.0f};
    element.Render(rect, rect, 1.0f, one, SGUIPointF{});
    EXPECT_EQ(core.GetQueuedTextElementCount(), 1) << "the render only queues the changed text";
    EXPECT_EQ(Processed(element)->GetLineCount(), 0);
    core.ProcessTextElements();
    EXPECT_EQ(core.GetQueuedTextElementCount(), 0);
    ASSERT_EQ(Processed(element)->GetLineCount(), 1);
    // The top of a freshly processed form, before a render has moved it for the bottom alignment.
    const int32 top = Processed(element)->GetFirstLineTop();
    // Bottom alignment moves the text down by what the rectangle has left over: a text 20 high in
    // the 200 high rectangle moves by 180.
    const int32 offset = 200 - element.GetTextSize().m_Height;
    ASSERT_GT(offset, 0);

    // The render that found the text changed switched auto update on: every
    // render queues it again and moves the form it finds down once.
    EXPECT_TRUE(element.IsAutoUpdate());
    for (int32 frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        element.Render(rect, rect, 1.0f, one, SGUIPointF{});
        EXPECT_EQ(core.GetQueuedTextElementCount(), 1);
        // Were the form not rebuilt between frames, the offset would add up and the second frame
        // would find top + 2 * offset.
        EXPECT_EQ(Processed(element)->GetFirstLineTop(), top + offset);
        core.ProcessTextElements();
        EXPECT_EQ(Processed(element)->GetFirstLineTop(), top) << "processing builds a fresh form";
    }

    // Without auto update a processed text is drawn as it is.
    CGUITextElement still;
    still.SetOwner(&owner);
    Literal(still, u"still", 0);
    still.SetVerticalAlignment(2);
    // Processing before the first render is what differs from the element above: the render finds
    // nothing changed, so it neither queues the text nor switches auto update on.
    ASSERT_TRUE(still.Process(false));
    still.Render(rect, rect, 1.0f, one, SGUIPointF{});
    EXPECT_FALSE(still.IsAutoUpdate());
    EXPECT_EQ(core.GetQueuedTextElementCount(), 0) << "not queued";
    // Both texts are one line in the same font, so their tops can be compared; equal tops show
    // that this form was not moved.
    EXPECT_EQ(Processed(still)->GetFirstLineTop(), top);
    element.Release();
    EXPECT_EQ(core.GetQueuedTextElementCount(), 0) << "a released element leaves the set";
}

TEST_F(GUITextElementEngineTest, CopiesShareTheProcessedTextAndOwnTheirPrivateStrings)
{
    CGUITextElement source;
    source.SetTextPointer(new WCHAR[4]{u'a', u'b', u'c', 0}, true, false);
    source.GetFormat().m_FontName = CZQString("Default");
    ASSERT_TRUE(source.Process(false));
    CGUITextElement copy(source);
    EXPECT_EQ(copy.GetProcessedTextId(), source.GetProcessedTextId());
    // The processed text is shared by id, but the string must be a second array, since each
    // element owns its private string.
    ASSERT_NE(copy.GetState()->m_String, source.GetState()->m_String) << "a private string is copied";
    EXPECT_EQ(std::u16string(copy.GetState()->m_String), u"abc");
    CGUITextElement assigned;
    // The target holds another text first, so the assignment has to replace a state and not just
    // fill an empty one.
    assigned.SetText(CZQStringW(u"old"), false);
    assigned = copy;
    CGUITextElement& alias = assigned;
    // Assigning an element to itself must keep the text; freeing the old string before copying it
    // would lose "abc".
    assigned = alias;
    EXPECT_EQ(std::u16string(assigned.GetState()->m_String), u"abc");
    EXPECT_EQ(Processed(copy)->GetLineCount(), 1);
    // Owners of a shared processed text are not counted: the first release frees it for all
    // copies. The copy keeps its id, for which the engine now gives a width of 0, and its own
    // string.
    source.Release();
    EXPECT_EQ(m_Engine->GetProcessedTextExtent(copy.GetProcessedTextId()).x, 0)
        << "releasing one copy frees the shared processed text";
    EXPECT_EQ(std::u16string(copy.GetState()->m_String), u"abc");
}
