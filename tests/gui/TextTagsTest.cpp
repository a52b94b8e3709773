#include "gui/text/TextEngine.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/FontContainer.h"
#include "gui/text/IconManager.h"
#include "gui/text/TextEngineInterface.h"
#include "gui/text/TextProcessor.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Differs from the white 0xFFFFFFFF that the Default font yields, so a check can tell which source
// the colour came from. The XML takes it in decimal, 4278190335.
constexpr uint32 kFontDefaultColor = 0xFF0000FFu;

// Knows one tag of its own, "[MINE]", and expands it into text with an
// engine tag; counts the tags it was handed.
class CMineTagProcessor : public CTextEngineInterface
{
public:
    // The token arrives with its brackets, so the comparison is with the whole "[MINE]". False
    // hands the tag back to the engine, which shows nothing for it when processing and keeps it as
    // written when expanding.
    bool ExpandTag(CTextProcessor& state) override
    {
        // Recorded before the comparison, so that refused tags are listed too.
        m_Seen.push_back(state.GetToken());
        if (state.GetToken() != u"[MINE]")
            return false;
        // The inserted text is read next by the run, so its [CR] breaks the line there, while an
        // expansion leaves that [CR] in the output as text.
        state.InsertText(u"mine[CR]");
        return true;
    }
    std::vector<std::u16string> m_Seen;
};

// Public: the table's checks reach the fixture.
class TextTagsTest : public ::testing::Test
{
public:
    // The order matters: the renderer is set before the core is created, and the language folder
    // is set and the file written before ReadConfiguration, which gets only a bare file name.
    void SetUp() override
    {
        // The screen is a singleton: an earlier test may have left it scaled.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        // 1280 / 1024 = 1.25, so the ratio agrees with the size set above.
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        CGUICore::GetInstance()->GetLocalisationSettings().SetLanguageFolder(CZQString(m_Files.Path("loca").c_str()));
        m_Engine = CGUICore::GetInstance()->GetTextEngine();
        // Default and Coloured share face and size and differ only in the default colour, while
        // Big differs in size. The icon cell is 24 by 20, not square, so a mix-up of width and
        // height would show.
        m_Files.Write("loca/localisation.xml",
                      "<Localisation>\n"
                      "<Font><Name>Default</Name><FontName>DejaVu Sans</FontName><FontSize>16</FontSize></Font>\n"
                      "<Font><Name>Coloured</Name><FontName>DejaVu Sans</FontName><FontSize>16</FontSize>"
                      "<DefaultColor>" + std::to_string(kFontDefaultColor) + "</DefaultColor></Font>\n"
                      "<Font><Name>Big</Name><FontName>DejaVu Sans</FontName><FontSize>30</FontSize></Font>\n"
                      "<Icons><Name>default</Name><Filename>icons.tga</Filename><Width>24</Width>"
                      "<Height>20</Height></Icons>\n"
                      "</Localisation>\n");
        ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
        m_Font = m_Engine->GetFontContainer(CZQString("Default"));
        ASSERT_NE(m_Font, nullptr);
    }
    // A processor set by a test was a local of its body and is already destroyed here, so the
    // engine's pointer to it is cleared before anything else. The core is then deleted while the
    // renderer is still set, the reverse of SetUp.
    void TearDown() override
    {
        m_Engine->SetTagProcessor(nullptr);
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }

    CTextFormat Format(uint32 flags) const
    {
        CTextFormat format;
        format.m_Flags = flags;
        format.m_FontName = CZQString("Default");
        return format;
    }
    // Lays the text out under m_Id, replacing what an earlier call left there. The width bounds
    // the layout only if the flags hold kWidthLimit; with the default flags alignment tags have no
    // edge to work from.
    bool Process(const std::u16string& text, uint32 flags = 0, int32 width = 400)
    {
        return m_Engine->ProcessText(text.c_str(), SGUISize{width, 400}, Format(flags), m_Id);
    }
    // Looked up anew at each call, so a test can go on using it after the text was processed again
    // or released.
    CProcessedText& Text() { return *m_Engine->GetProcessedText(m_Id); }
    // Flattens the lines in order, so an index runs on across line breaks: in "A[CR]B" the B is
    // part 1. The pointers are borrowed from the layout and must not be used once it is replaced
    // or released.
    std::vector<const CTextPart*> Parts()
    {
        std::vector<const CTextPart*> parts;
        for (const CTextLine* line : Text().m_Lines)
            parts.insert(parts.end(), line->m_Parts.begin(), line->m_Parts.end());
        return parts;
    }
    // Joins the parts with nothing between them, so line breaks leave no trace and have to be
    // checked through the line count.
    std::u16string Shown()
    {
        std::u16string shown;
        for (const CTextPart* part : Parts())
            shown += part->m_Text;
        return shown;
    }
    // Measures in the Default font, so it fits only texts that do not switch to another one.
    int32 Width(const std::u16string& text) { return m_Font->GetTextExtent(text).m_Width; }
    // GUIToScreen changes its arguments in place; the point is passed by value, so the caller's
    // own stays as it was.
    static POINT ToScreen(POINT gui)
    {
        CGUIScreen::GetInstance()->GUIToScreen(gui.x, gui.y);
        return gui;
    }

    CRecordingRenderer m_Renderer;
    GUITempDir m_Files;
    CTextEngine* m_Engine = nullptr;
    CFontContainer* m_Font = nullptr;
    // The lowest id that can name a text, as ids below 1 are refused.
    int32 m_Id = 1;
};

// The engine's tags, each with the text that shows it and what it must do.
TEST_F(TextTagsTest, EveryEngineTag)
{
    using Check = std::function<void(TextTagsTest&)>;
    // One row of the table. The check gets the fixture as an argument because the lambdas capture
    // nothing.
    struct Case
    {
        const char* m_Name;
        std::u16string m_Text;
        uint32 m_Flags;
        Check m_Check;
    };
    // Alignment needs this flag. In the 400 wide box [CENTERXPOS] puts the pen at 400 / 2 = 200,
    // while [CENTER] puts the text's middle there, at (400 - width) / 2. [CENTERX] acts as
    // [CENTER] because names are compared by prefix, so the longer CENTERXPOS has to be told apart
    // before the shorter name matches.
    const uint32 bound = CTextFormat::kWidthLimit;
    // Rows with broken numbers differ by tag: an unreadable text or background colour keeps the
    // value set before it, while an unreadable title reads as 0.
    const std::vector<Case> cases = {
        {"font", u"[FONT Big]x", 0,
         [](TextTagsTest& t) {
             EXPECT_EQ(t.Parts().at(0)->m_Font, t.m_Engine->GetFontContainer(CZQString("Big")));
         }},
        {"line break", u"A[CR]B", 0,
         [](TextTagsTest& t) {
             // ASSERT guards the index into m_Lines below; on failure it leaves only this lambda,
             // and the loop goes on to the next case.
             ASSERT_EQ(t.Text().GetLineCount(), 2);
             EXPECT_EQ(t.Text().m_Lines[1]->m_Parts.at(0)->m_Y, t.Text().m_Lines[0]->m_Rect.bottom);
         }},
        {"line space", u"A[CR 10]B", 0,
         [](TextTagsTest& t) {
             // With a number the tag opens no new line: the pen goes back to x 0 and down by 10
             // within the same one.
             ASSERT_EQ(t.Text().GetLineCount(), 1);
             const auto parts = t.Parts();
             ASSERT_EQ(parts.size(), 2u);
             EXPECT_EQ(parts[1]->m_Y, parts[0]->m_Y + 10);
             EXPECT_EQ(parts[1]->m_X, 0);
         }},
        {"centre the pen", u"[CENTERXPOS]x", bound, [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, 200); }},
        {"centre the pen unbound", u"[CENTERXPOS]x", 0, [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, 0); }},
        {"two tags in one bracket", u"[LEFTALIGN;CENTER]x", bound,
         [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, (400 - t.Width(u"x")) / 2); }},
        {"alignment without the bound", u"[CENTER]x", 0, [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, 0); }},
        {"prefix compared", u"[CENTERX]x", bound,
         [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, (400 - t.Width(u"x")) / 2); }},
        {"right", u"[RIGHTALIGN]x", bound,
         [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, 400 - t.Width(u"x")); }},
        {"left again", u"[RIGHTALIGN][LEFTALIGN]x", bound, [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, 0); }},
        {"indent", u"[INDENT 20]x", bound,
         [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(0)->m_X, CGUIScreen::GetInstance()->GUIToScreenX(20)); }},
        {"right indent", u"[INDENTRIGHT 100][RIGHTALIGN]x", bound,
         [](TextTagsTest& t) {
             // The indent is in GUI units and the box in screen pixels, so the 100 is converted
             // before it is taken off the right edge at 400.
             EXPECT_EQ(t.Parts().at(0)->Right(), 400 - CGUIScreen::GetInstance()->GUIToScreenX(100));
         }},
        {"colour and default colour", u"[COLOR FFFF0000]red [DEFAULTCOLOR]plain", 0,
         [](TextTagsTest& t) {
             // The colour change splits the text in two, and the blank stays with the first part,
             // "red ".
             const auto parts = t.Parts();
             ASSERT_EQ(parts.size(), 2u);
             EXPECT_EQ(parts[0]->m_Color, 0xFFFF0000u);
             // Neither the format nor the Default font gives a colour here, which leaves white.
             EXPECT_EQ(parts[1]->m_Color, 0xFFFFFFFFu);
         }},
        {"font's default colour", u"[FONT Coloured][COLOR FFFF0000]red [DEFAULTCOLOR]plain", 0,
         [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(1)->m_Color, kFontDefaultColor); }},
        {"colour that is no number", u"[COLOR FF00FF00]a [COLOR zz]b", 0,
         [](TextTagsTest& t) { EXPECT_EQ(t.Parts().at(1)->m_Color, 0xFF00FF00u); }},
        {"background", u"[BACKGROUND_COLOR 80112233]x", 0,
         [](TextTagsTest& t) { EXPECT_EQ(t.Text().m_Lines.at(0)->m_BackgroundColor, 0x80112233u); }},
        {"background that is no number", u"[BACKGROUND_COLOR 80112233][BACKGROUND_COLOR -]x", 0,
         [](TextTagsTest& t) { EXPECT_EQ(t.Text().m_Lines.at(0)->m_BackgroundColor, 0x80112233u); }},
        {"default background", u"[BACKGROUND_COLOR 80112233][DEFAULT_BACKGROUND_COLOR]x", 0,
         [](TextTagsTest& t) { EXPECT_EQ(t.Text().m_Lines.at(0)->m_BackgroundColor, 0u); }},
        {"icon of a set", u"[ICON default 3]", 0,
         [](TextTagsTest& t) {
             // The set is found by its name in the configuration, and 3 is the cell within it.
             const CTextPart* part = t.Parts().at(0);
             EXPECT_EQ(part->m_Image, t.m_Engine->GetIconContainer("default"));
             EXPECT_EQ(part->m_ImageCell, 3);
             // -1 stands for a tag that gave no part id.
             EXPECT_EQ(part->m_PartId, -1);
             // The cell size from the configuration is in GUI units, while a part's size is in
             // screen pixels.
             const POINT size = ToScreen(POINT{24, 20});
             EXPECT_EQ(part->m_Width, size.x);
             EXPECT_EQ(part->m_Height, size.y);
         }},
        {"icon of a set without index", u"[ICON default]",
         0, [](TextTagsTest& t) {
             EXPECT_EQ(t.Parts().at(0)->m_Image, t.m_Engine->GetIconContainer("default"));
             // A missing index means the first cell.
             EXPECT_EQ(t.Parts().at(0)->m_ImageCell, 0);
         }},
        {"icon of a GUID", u"[ICONGUID 5000 2 9]", CTextFormat::kDisabledLook,
         [](TextTagsTest& t) {
             // The numbers are read in the order GUID, variation, part id. The grey look comes
             // from the format's kDisabledLook flag, not from the tag.
             const CTextPart* part = t.Parts().at(0);
             EXPECT_EQ(part->m_IconGUID, 5000);
             EXPECT_EQ(part->m_IconVariation, 2);
             EXPECT_EQ(part->m_PartId, 9);
             EXPECT_TRUE(part->m_Grey);
             // The size depends on GUID and variation together, so the key needs both.
             const POINT size = ToScreen(GetIconManager()->GetIconSize(CIconKey{5000, 2}));
             EXPECT_EQ(part->m_Width, size.x);
         }},
        {"the format's icon", u"[ICONGUID]", 0,
         [](TextTagsTest& t) {
             // The tag has no number, so the GUID is the 777 that the loop below puts into the
             // format; variation and part id fall back to 0 and -1.
             const CTextPart* part = t.Parts().at(0);
             EXPECT_EQ(part->m_IconGUID, 777);
             EXPECT_EQ(part->m_IconVariation, 0);
             EXPECT_EQ(part->m_PartId, -1);
             EXPECT_FALSE(part->m_Grey);
         }},
        {"left icon", u"[LEFTICON 5000 1]x", 0,
         [](TextTagsTest& t) {
             // Margin icons are kept in a list of their own beside the lines, so they are not
             // found through Parts().
             ASSERT_EQ(t.Text().m_MarginIcons.size(), 1u);
             EXPECT_EQ(t.Text().m_MarginIcons[0].m_GUID, 5000);
             EXPECT_EQ(t.Text().m_MarginIcons[0].m_Variation, 1);
             EXPECT_EQ(t.Text().m_MarginIcons[0].m_Rect.left, 0);
         }},
        {"right icon", u"[RIGHTICON 5000]x", bound,
         [](TextTagsTest& t) {
             // A right margin exists only with the width bound: the icon then ends at 400, and
             // without the flag none is recorded at all.
             ASSERT_EQ(t.Text().m_MarginIcons.size(), 1u);
             EXPECT_EQ(t.Text().m_MarginIcons[0].m_Rect.right, 400);
         }},
        {"right icon unbound", u"[RIGHTICON 5000]x", 0,
         [](TextTagsTest& t) { EXPECT_TRUE(t.Text().m_MarginIcons.empty()); }},
        {"image", u"[IMAGE interface/pic.tga]", 0,
         [](TextTagsTest& t) {
             const CTextPart* part = t.Parts().at(0);
             EXPECT_NE(part->m_Texture, 0u);
             // The loop clears the recorded calls before each case, so the one load counted here
             // is this tag's.
             const auto loads = t.m_Renderer.CallsOf("LoadTexture");
             ASSERT_EQ(loads.size(), 1u);
             // The recorded call also holds the handle the renderer gave out, which ties the part
             // to exactly this load.
             EXPECT_EQ(loads[0], "LoadTexture(interface/pic.tga -> " + std::to_string(part->m_Texture) + ")");
         }},
        {"image outside the game folder", u"[IMAGE ../../secret.tga]x[IMAGE /etc/x.tga][IMAGE c:/x.tga]", 0,
         [](TextTagsTest& t) {
             // Paths that climb with "..", start at the root or name a drive are turned down
             // before the renderer is asked, so no load is recorded for the three tags.
             EXPECT_TRUE(t.m_Renderer.CallsOf("LoadTexture").empty());
             EXPECT_EQ(t.Parts().at(0)->m_Texture, 0u);
         }},
        {"hyperlink", u"[HYPERLINK quest]here[/HYPERLINK] more", 0,
         [](TextTagsTest& t) {
             // The three parts are "here", the blank behind the link, and "more". Closing the link
             // brings back the colour from before it.
             const auto parts = t.Parts();
             ASSERT_EQ(parts.size(), 3u);
             EXPECT_EQ(parts[0]->m_Color, CTextEngine::GetLinkColor());
             EXPECT_EQ(parts[2]->m_Text, u"more");
             EXPECT_EQ(parts[2]->m_Color, 0xFFFFFFFFu);
             std::string target;
             int32 number = 0;
             // The point lies within "here". The number is the link's place in the text, counted
             // from 1.
             EXPECT_TRUE(t.m_Engine->HitTestHyperlink(t.m_Id, POINT{1, 1}, target, number));
             EXPECT_EQ(target, "quest");
             EXPECT_EQ(number, 1);
             // One pixel into "more" is past the link, so nothing is hit.
             EXPECT_FALSE(t.m_Engine->HitTestHyperlink(t.m_Id, POINT{parts[2]->m_X + 1, 1}, target, number));
         }},
        {"anchor", u"a [ANCHOR top]b", 0,
         [](TextTagsTest& t) {
             // Starts at -1, a value the expected x cannot have, so a call that succeeds without
             // filling the point is noticed.
             POINT point{-1, -1};
             ASSERT_TRUE(t.m_Engine->FindAnchor(t.m_Id, "top", point));
             // An anchor marks the pen position at its tag, here behind "a " with the blank
             // included.
             EXPECT_EQ(point.x, t.Width(u"a "));
             EXPECT_FALSE(t.m_Engine->FindAnchor(t.m_Id, "bottom", point));
         }},
        {"title", u"[TITLE 42]x", 0, [](TextTagsTest& t) { EXPECT_EQ(t.m_Engine->GetProcessedTextTitle(t.m_Id), 42); }},
        {"title that is no number", u"[TITLE x]x", 0,
         [](TextTagsTest& t) { EXPECT_EQ(t.m_Engine->GetProcessedTextTitle(t.m_Id), 0); }},
        {"icon the size of a W", u"[FONT Big][AUTOSIZE_ICONGUID 5000 1]", 0,
         [](TextTagsTest& t) {
             const CTextPart* part = t.Parts().at(0);
             // The side is the height of a W in the font current at the tag, Big, and not in
             // Default.
             int32 side = t.m_Engine->GetFontContainer(CZQString("Big"))->GetTextExtent(u"W").m_Height;
             int32 other = side;
             // Goes to GUI units and back just as the size is expected to, so both sides round
             // alike. The side is passed as the y value and takes the vertical scale; the x result
             // in "other" is not used.
             CGUIScreen::GetInstance()->ScreenToGUI(other, side);
             const POINT size = ToScreen(POINT{side, side});
             EXPECT_EQ(part->m_Width, size.x);
             EXPECT_EQ(part->m_Height, size.y);
             EXPECT_GT(part->m_Height, 20);
             EXPECT_EQ(part->m_IconGUID, 5000);
             EXPECT_EQ(part->m_IconVariation, 1);
         }},
        {"icon of a fixed size", u"[FIXEDSIZE_ICONGUID 32 5000]", 0,
         [](TextTagsTest& t) {
             // The size comes first and the GUID second. The 32 is taken as screen pixels, without
             // the conversion that the icon sets go through.
             const CTextPart* part = t.Parts().at(0);
             EXPECT_EQ(part->m_Width, 32);
             EXPECT_EQ(part->m_Height, 32);
             EXPECT_EQ(part->m_IconGUID, 5000);
             EXPECT_EQ(part->m_IconVariation, 0);
             EXPECT_EQ(part->m_PartId, -1);
         }},
        {"fixed size with the format's icon", u"[FIXEDSIZE_ICONGUID]", 0,
         [](TextTagsTest& t) {
             // Without numbers the side is 16 and the icon is the format's.
             EXPECT_EQ(t.Parts().at(0)->m_Width, 16);
             EXPECT_EQ(t.Parts().at(0)->m_IconGUID, 777);
         }},
        {"unknown tag", u"[NOSUCHTAG 1]x", 0, [](TextTagsTest& t) { EXPECT_EQ(t.Shown(), u"x"); }},
        {"escaped bracket", u"\\[CR]", 0,
         [](TextTagsTest& t) {
             // The string holds a backslash before the bracket. The backslash is dropped and the
             // bracket becomes plain text, so no line break happens.
             EXPECT_EQ(t.Text().GetLineCount(), 1);
             EXPECT_EQ(t.Shown(), u"[CR]");
         }},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure below, since all rows share the same source lines.
        SCOPED_TRACE(c.m_Name);
        CTextFormat format = Format(c.m_Flags);
        // Set for all rows, but it shows only where an icon tag names no GUID.
        format.SetDefaultIconGUID(777);
        // Has to come before ProcessText, which is where images are loaded; the image rows count
        // the calls.
        m_Renderer.m_Calls.clear();
        ASSERT_TRUE(m_Engine->ProcessText(c.m_Text.c_str(), SGUISize{400, 400}, format, m_Id));
        c.m_Check(*this);
        // Each row starts from an unregistered id, so links, margin icons and titles of one cannot
        // reach the next.
        m_Engine->ReleaseProcessedText(m_Id);
    }
}

// What the engine reads of a format: a new one names no icon, and its own
// colour counts only with its flag 0x4, even over the font's.
TEST_F(TextTagsTest, TheFormatsFieldsAsTheTagsReadThem)
{
    // -1 means that no icon is named; it is passed on to the part as it is, as the first check
    // after the run shows.
    CTextFormat format;
    EXPECT_EQ(format.m_ID, -1);
    EXPECT_EQ(format.GetDefaultIconGUID(), -1);
    EXPECT_EQ(format.m_Value1, 0);
    format.m_FontName = CZQString("Coloured");
    // The parts are the icon, "a " and "b", so the b is at index 2; the second run has no icon and
    // finds it at index 1.
    ASSERT_TRUE(m_Engine->ProcessText(u"[ICONGUID][COLOR FFFF0000]a [DEFAULTCOLOR]b", SGUISize{400, 400}, format, m_Id));
    EXPECT_EQ(Parts().at(0)->m_IconGUID, -1);
    EXPECT_EQ(Parts().at(2)->m_Color, kFontDefaultColor);
    format.m_Color = 0xFF123456u;
    // The same colour field without this flag would be ignored, and the Coloured font's own colour
    // would win again.
    format.m_Flags = CTextFormat::kColorGiven;
    ASSERT_TRUE(m_Engine->ProcessText(u"[COLOR FFFF0000]a [DEFAULTCOLOR]b", SGUISize{400, 400}, format, m_Id));
    EXPECT_EQ(Parts().at(0)->m_Color, 0xFFFF0000u);
    // [DEFAULTCOLOR] now yields the format's colour although the font has a default of its own.
    EXPECT_EQ(Parts().at(1)->m_Color, 0xFF123456u);
}

TEST_F(TextTagsTest, TheTagProcessorGetsOnlyTheTagsTheEngineDoesNotKnow)
{
    CMineTagProcessor processor;
    m_Engine->SetTagProcessor(&processor);
    // With [MINE] expanded the run reads "a mine[CR]b [OTHER][CR]c", which gives the lines "a
    // mine", "b " and "c".
    ASSERT_TRUE(Process(u"a [MINE]b [OTHER][CR]c"));
    // The [CR] tags are missing from the list, both the one in the text and the one from the
    // expansion: the engine handles its own tags without asking.
    EXPECT_EQ(processor.m_Seen, (std::vector<std::u16string>{u"[MINE]", u"[OTHER]"}));
    // The expansion is read next, its engine tag applied.
    EXPECT_EQ(Text().GetLineCount(), 3);
    EXPECT_EQ(Shown(), u"a mineb c");

    // Without a processor such a tag shows nothing.
    m_Engine->SetTagProcessor(nullptr);
    ASSERT_TRUE(Process(u"a [MINE]b"));
    EXPECT_EQ(Shown(), u"a b");
}

TEST_F(TextTagsTest, WithProcessingOffTagsArePutBackAsText)
{
    CMineTagProcessor processor;
    m_Engine->SetTagProcessor(&processor);
    // Applies to engine tags and foreign ones alike: [CR] breaks no line, and the processor is not
    // called either.
    m_Engine->SetTagProcessingActive(false);
    ASSERT_TRUE(Process(u"A[CR]B"));
    EXPECT_EQ(Text().GetLineCount(), 1);
    EXPECT_EQ(Shown(), u"A[CRB");
    EXPECT_TRUE(processor.m_Seen.empty());

    // A tag cut at the token length has no bracket to lose: shown once, and the run ends.
    const std::u16string cut = u"[" + std::u16string(3000, u'A') + u"]";
    // The 3002 characters are more than one token takes. Comparing the whole text shows that the
    // cut neither loses nor repeats any.
    ASSERT_TRUE(Process(cut));
    EXPECT_EQ(Shown(), cut);
}

TEST_F(TextTagsTest, ExpandingKeepsWhatTheProcessorDoesNotKnow)
{
    CZQStringW out;
    // No processor is set yet, so both the foreign tag and the engine's [CR] come through as
    // written, and only the escaping backslash goes.
    ASSERT_TRUE(m_Engine->ExpandTags(u"a [MINE] [CR]b\\[x", Format(0), out));
    EXPECT_EQ(std::u16string(out.GetString()), u"a [MINE] [CR]b[x");

    CMineTagProcessor processor;
    m_Engine->SetTagProcessor(&processor);
    // The inserted [CR] is left as text, because expanding asks the processor but applies no
    // engine tag.
    ASSERT_TRUE(m_Engine->ExpandTags(u"a [MINE] [COLOR FF00FF00]b", Format(0), out));
    EXPECT_EQ(std::u16string(out.GetString()), u"a mine[CR] [COLOR FF00FF00]b");
    // Nothing is registered by an expansion.
    EXPECT_EQ(m_Engine->GetProcessedTextCount(), 0u);
}

TEST_F(TextTagsTest, RegistryFindsWithoutRegisteringAndGetsWithRegistering)
{
    // Handing out an id registers nothing: the count is still 0 after both calls.
    EXPECT_EQ(m_Engine->NextProcessedTextId(), 1);
    EXPECT_EQ(m_Engine->NextProcessedTextId(), 2);

    // Extent and link rectangle are pure lookups. For an unknown id they give zeros and a left of
    // -1.
    const POINT extent = m_Engine->GetProcessedTextExtent(7);
    EXPECT_EQ(extent.x, 0);
    EXPECT_EQ(extent.y, 0);
    EXPECT_EQ(m_Engine->GetHyperlinkRect(7, "x").left, -1);
    EXPECT_EQ(m_Engine->GetProcessedTextCount(), 0u);

    // GetLineCount, by contrast, creates an empty text for an unknown id, which takes the count
    // from 0 to 1.
    EXPECT_EQ(m_Engine->GetLineCount(7), 0);
    EXPECT_EQ(m_Engine->GetProcessedTextCount(), 1u);

    // Ids below 1 name nothing.
    EXPECT_EQ(m_Engine->GetProcessedText(0), nullptr);
    EXPECT_EQ(m_Engine->GetLineCount(-3), 0);
    // An id of 0 makes the run fail, and no entry is left behind.
    EXPECT_FALSE(m_Engine->ProcessText(u"x", SGUISize{10, 10}, Format(0), 0));
    EXPECT_EQ(m_Engine->GetProcessedTextCount(), 1u);

    m_Engine->ReleaseProcessedText(7);
    EXPECT_EQ(m_Engine->GetProcessedTextCount(), 0u);

    // A re-read of the configuration keeps the counter.
    ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    EXPECT_EQ(m_Engine->NextProcessedTextId(), 3);
}

TEST_F(TextTagsTest, HighlightingAndMovingLinks)
{
    ASSERT_TRUE(Process(u"[HYPERLINK a]one[/HYPERLINK] [HYPERLINK b]two[/HYPERLINK]"));
    // The parts are "one", the blank and "two". The pointers stay good for the whole test because
    // the calls below change the parts in place and lay nothing out again.
    const auto parts = Parts();
    ASSERT_EQ(parts.size(), 3u);
    // The 2 is the link's number counted from 1, not a part index; only the second link changes
    // colour.
    m_Engine->HighlightHyperlink(m_Id, 2);
    EXPECT_EQ(parts[0]->m_Color, CTextEngine::GetLinkColor());
    EXPECT_EQ(parts[2]->m_Color, CTextEngine::GetLinkHoverColor());
    m_Engine->ResetHyperlinkHighlight(m_Id);
    EXPECT_EQ(parts[2]->m_Color, CTextEngine::GetLinkColor());

    const RECT before = m_Engine->GetHyperlinkRect(m_Id, "b");
    m_Engine->OffsetProcessedText(m_Id, 15);
    const RECT after = m_Engine->GetHyperlinkRect(m_Id, "b");
    EXPECT_EQ(after.top, before.top + 15);
    // The part moves together with its link's rectangle, so a hit test still matches what is
    // drawn.
    EXPECT_EQ(parts[2]->m_Y, before.top + 15);
    m_Engine->SetProcessedTextColor(m_Id, 0xFF010203u);
    // Checked on the blank between the links, a part that belongs to neither of them.
    EXPECT_EQ(parts[1]->m_Color, 0xFF010203u);
}

TEST_F(TextTagsTest, ImagesGiveTheirTexturesBack)
{
    ASSERT_TRUE(Process(u"[IMAGE pic.tga]"));
    // Copied now, because the part is gone once the text is released.
    const uint32 texture = Parts().at(0)->m_Texture;
    ASSERT_NE(texture, 0u);
    m_Engine->ReleaseProcessedText(m_Id);
    // Compares the whole list, so a second release of the same texture would fail as well.
    EXPECT_EQ(m_Renderer.CallsOf("ReleaseTexture"),
              (std::vector<std::string>{"ReleaseTexture(" + std::to_string(texture) + ")"}));
}

// A wrapped two-line text, measured with the installed DejaVu Sans.
TEST_F(TextTagsTest, LinesIndicesAndPositionsOfAWrappedText)
{
    // One pixel wider than "alpha beta ", so both words fit and "gamma" has to wrap.
    const int32 width = Width(u"alpha beta ") + 1;
    ASSERT_TRUE(Process(u"alpha beta gamma", CTextFormat::kWidthLimit | CTextFormat::kLineBreak, width));
    ASSERT_EQ(m_Engine->GetLineCount(m_Id), 2);
    const int32 secondTop = Text().m_Lines[1]->m_Rect.top;
    EXPECT_EQ(secondTop, Text().m_Lines[0]->m_Rect.bottom);
    // The first line lost its trailing blank: "alpha beta" is 10 characters.
    EXPECT_EQ(m_Engine->GetLineEndIndex(m_Id, 0), 10);
    // The blank dropped at the wrap is not counted, so the text has 10 + 5 = 15 characters and the
    // g of "gamma" has index 10.
    EXPECT_EQ(m_Engine->GetLineEndIndex(m_Id, 1), 15);
    // A line outside the text gives 0, which is no error mark of its own: callers have to check
    // the line number themselves.
    EXPECT_EQ(m_Engine->GetLineEndIndex(m_Id, 2), 0);
    EXPECT_EQ(m_Engine->GetLineEndIndex(m_Id, -1), 0);
    EXPECT_EQ(m_Engine->GetLineOfChar(m_Id, 3), 0);
    EXPECT_EQ(m_Engine->GetLineOfChar(m_Id, 10), 0);
    EXPECT_EQ(m_Engine->GetLineOfChar(m_Id, 12), 1);
    // Past the end the result is the number of lines, 2, which is not a valid line index.
    EXPECT_EQ(m_Engine->GetLineOfChar(m_Id, 99), 2);
    EXPECT_EQ(m_Engine->GetFirstLineHeight(m_Id), Text().m_Lines[0]->m_Rect.bottom - Text().m_Lines[0]->m_Rect.top);
    EXPECT_EQ(m_Engine->GetLineRight(m_Id, 0), Width(u"alpha beta"));
    EXPECT_EQ(m_Engine->GetLineRight(m_Id, 1), Width(u"gamma"));
    EXPECT_EQ(m_Engine->GetLineRight(m_Id, 5), 0);

    // 12 - 10 = 2 characters into the second line, so x is the width of "ga".
    const POINT position = m_Engine->GetCharPosition(m_Id, 12, true);
    EXPECT_EQ(position.x, Width(u"ga"));
    EXPECT_EQ(position.y, secondTop);
    // The end of the first line belongs to it only with the flag off.
    EXPECT_EQ(m_Engine->GetCharPosition(m_Id, 10, false).y, 0);
    EXPECT_EQ(m_Engine->GetCharPosition(m_Id, 10, true).y, secondTop);
    // An index past the end gives x 0.
    EXPECT_EQ(m_Engine->GetCharPosition(m_Id, 99, true).x, 0);

    // One pixel behind "gam" lies in the fourth letter: 10 characters of the first line plus 3
    // make 13.
    EXPECT_EQ(m_Engine->GetCharIndexAt(m_Id, Width(u"gam") + 1, secondTop + 1), 13);
    EXPECT_EQ(m_Engine->GetCharIndexAt(m_Id, 0, 1), 0);
    // Below every line: the number of all characters.
    EXPECT_EQ(m_Engine->GetCharIndexAt(m_Id, 0, 10000), 15);

    // The widest line gives x and the bottom of the last line gives y.
    const POINT extent = m_Engine->GetProcessedTextExtent(m_Id);
    EXPECT_EQ(extent.x, Width(u"alpha beta"));
    EXPECT_EQ(extent.y, Text().m_Lines[1]->m_Rect.bottom);
}

TEST_F(TextTagsTest, ProcessingAgainReplacesTheLayoutAndWithoutAFontKeepsIt)
{
    ASSERT_TRUE(Process(u"one[CR]two[CR]three"));
    EXPECT_EQ(m_Engine->GetLineCount(m_Id), 3);
    // The same id is used again: the three old lines are replaced, not added to.
    ASSERT_TRUE(Process(u"four"));
    EXPECT_EQ(m_Engine->GetLineCount(m_Id), 1);
    EXPECT_EQ(Shown(), u"four");
}

// The tag processor runs inside the run's lock: its own thread may ask the
// engine's texts (the lock is re-entrant), another thread's query waits.
class CBlockingTagProcessor : public CTextEngineInterface
{
public:
    // Inserts nothing and returns true, so the tag counts as handled and leaves no text. The text
    // may hold just one foreign tag, because assigning to m_Other while it still holds an unjoined
    // thread ends the program.
    bool ExpandTag(CTextProcessor& /*state*/) override
    {
        CTextEngine* engine = CTextEngine::GetInstance();
        // The calling thread already holds the lock here; with one that is not re-entrant this
        // call would never return.
        m_OwnThreadLines = engine->GetLineCount(m_Id);
        m_Other = std::thread([this, engine] {
            // Set before the query, so it tells that the thread runs, not that it has reached the
            // lock. The pause further down gives it time to get there.
            m_Started = true;
            m_OtherLines = engine->GetLineCount(m_Id);
            m_Done = true;
        });
        // The limit keeps the test from hanging if the thread does not start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_Started && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Read before returning, while the run still holds the lock; any later the other thread
        // may rightly be done.
        m_DoneWhileHeld = m_Done;
        return true;
    }
    int32 m_Id = 0;
    std::thread m_Other;
    std::atomic<bool> m_Started{false};
    std::atomic<bool> m_Done{false};
    // Starts as true, the failing value, so the test also fails if the processor is never called.
    // It needs no atomic because only the run's thread uses it.
    bool m_DoneWhileHeld = true;
    int32 m_OwnThreadLines = -1;
    std::atomic<int32> m_OtherLines{-1};
};

TEST_F(TextTagsTest, AQueryFromAnotherThreadWaitsForTheRun)
{
    CBlockingTagProcessor processor;
    processor.m_Id = m_Id;
    m_Engine->SetTagProcessor(&processor);
    // The engine does not know [WAIT], which is what brings it to the processor.
    ASSERT_TRUE(Process(u"one[CR]two[WAIT]three[CR]four"));
    // Joined only after the run has returned and let go of the lock, and before m_OtherLines is
    // read or the processor destroyed.
    processor.m_Other.join();
    EXPECT_FALSE(processor.m_DoneWhileHeld);
    // The run's own thread sees the layout so far: the first line is closed.
    EXPECT_EQ(processor.m_OwnThreadLines, 1);
    // The waiting query sees the finished layout: "one", "twothree" and "four".
    EXPECT_EQ(processor.m_OtherLines, 3);
}
} // namespace
