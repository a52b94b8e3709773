/*
 * Tests how tagged text is cut into tokens, joined into words and placed as parts on lines, and
 * how the result answers queries and draws itself. The fixture sends drawing to a recording
 * renderer and takes expected widths from the same font that the processor measures with, so no
 * pixel widths are fixed. Lines and parts come from two pools and go back through Free. Plain
 * layouts use Layout or ProcessPlain; where tags matter, a test drives NextToken, StartWord and
 * PlaceWord itself.
 */
#include "gui/text/TextProcessor.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"
#include "gui/text/IconManager.h"
#include "tests/gui/GUITestFiles.h"
#include "gui/text/FontContainer.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class TextProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGUIRenderer(&m_Renderer);
        CFontSettings settings;
        settings.SetFaceName(u"Arial");
        settings.m_Height = 16;
        ASSERT_TRUE(m_Font.Init(settings));
    }
    void TearDown() override
    {
        // Some tests have already freed the text by now, so Free must accept an emptied one.
        m_Text.Free(m_Lines, m_Parts);
        // The renderer is a member of the fixture; a pointer left set would dangle once the
        // fixture is destroyed.
        SetGUIRenderer(nullptr);
    }
    // Lays the text out word by word (tags dropped).
    void Layout(const std::u16string& text, int32 width, uint32 flags)
    {
        CTextFormat format;
        format.m_Flags = flags;
        CTextProcessor processor(m_Parts, m_Lines);
        processor.Begin(text, SGUISize{width, 200}, format, m_Text, &m_Font);
        processor.ProcessPlain();
    }
    std::vector<std::u16string> LineTexts() const
    {
        std::vector<std::u16string> texts;
        for (const CTextLine* line : m_Text.m_Lines) {
            std::u16string text;
            for (const CTextPart* part : line->m_Parts)
                text += part->m_Text;
            texts.push_back(text);
        }
        return texts;
    }
    int32 Width(const std::u16string& text) { return m_Font.GetTextExtent(text).m_Width; }

    CRecordingRenderer m_Renderer;
    CFontContainer m_Font;
    CFreeingObjectPool<CTextPart> m_Parts;
    CFreeingObjectPool<CTextLine> m_Lines;
    CProcessedText m_Text;
};

TEST_F(TextProcessorTest, Tokens)
{
    struct Case
    {
        const char16_t* m_Text;
        std::vector<std::pair<int32, std::u16string>> m_Tokens;
    };
    // Kind 1 is text, 2 a tag. A word keeps the space that ends it, and a backslash makes the next
    // character plain, so an escaped space does not end the word. A semicolon splits one bracket
    // into two tags, each with brackets of its own. Inside a tag a backslash does not protect the
    // closing bracket, and a bracket never closed is text.
    const Case cases[] = {
        {u"one two", {{1, u"one "}, {1, u"two"}}},
        {u"a\\[b", {{1, u"a[b"}}},
        {u"\\ x", {{1, u" x"}}},
        {u"x[B]y", {{1, u"x"}, {2, u"[B]"}, {1, u"y"}}},
        {u"[A;B]", {{2, u"[A]"}, {2, u"[B]"}}},
        {u"[A\\]]z", {{2, u"[A]"}, {1, u"]z"}}},
        {u"[open", {{1, u"[open"}}},
    };
    for (const Case& c : cases) {
        CTextProcessor processor(m_Parts, m_Lines);
        processor.Begin(c.m_Text, SGUISize{100, 100}, CTextFormat(), m_Text, &m_Font);
        std::vector<std::pair<int32, std::u16string>> tokens;
        while (processor.NextToken() != CTextProcessor::kTokenNone)
            tokens.emplace_back(processor.GetTokenKind(), processor.GetToken());
        EXPECT_EQ(tokens, c.m_Tokens) << std::string(c.m_Text, c.m_Text + std::char_traits<char16_t>::length(c.m_Text));
    }
}

TEST_F(TextProcessorTest, ALongTagIsCutAndConsumed)
{
    // The source tag has 3002 characters and its token stops at 2047. The rest must be used up in
    // few steps, not come back as a flood of words, and nothing may remain unread.
    const std::u16string text = u"[" + std::u16string(3000, u'A') + u"]";
    CTextProcessor processor(m_Parts, m_Lines);
    processor.Begin(text, SGUISize{100, 100}, CTextFormat(), m_Text, &m_Font);
    ASSERT_EQ(processor.NextToken(), CTextProcessor::kTokenTag);
    EXPECT_EQ(processor.GetToken().size(), 2047u);
    int32 tokens = 1;
    while (processor.NextToken() != CTextProcessor::kTokenNone)
        ++tokens;
    EXPECT_EQ(processor.RemainingLength(), 0);
    EXPECT_LE(tokens, 3);
}

TEST_F(TextProcessorTest, LinesBreakWhereTheFontSays)
{
    // Wide enough for either intended line, the first with its trailing space, but not for a third
    // word.
    const int32 width = std::max(Width(u"alpha beta "), Width(u"gamma delta")) + 1;
    Layout(u"alpha beta gamma delta", width, CTextFormat::kWidthLimit | CTextFormat::kLineBreak);
    // The space at the break belongs to no line: the first ends in "beta" without it.
    EXPECT_EQ(LineTexts(), (std::vector<std::u16string>{u"alpha beta", u"gamma delta"}));
    ASSERT_EQ(m_Text.m_Lines.size(), 2u);
    const CTextPart* gamma = m_Text.m_Lines[1]->m_Parts[0];
    EXPECT_EQ(gamma->m_X, 0);
    EXPECT_EQ(gamma->m_Y, m_Text.m_Lines[0]->m_Rect.bottom);
    EXPECT_EQ(m_Text.m_Lines[1]->m_Parts[1]->m_X, Width(u"gamma "));
}

TEST_F(TextProcessorTest, NoWidthLimitNothingBreaks)
{
    // The width of 10 is far too small for the text, but without kWidthLimit it is ignored, even
    // with line breaks switched on.
    Layout(u"alpha beta gamma", 10, CTextFormat::kLineBreak);
    EXPECT_EQ(LineTexts().size(), 1u);
}

TEST_F(TextProcessorTest, ALongWordIsSplitOverLines)
{
    const std::u16string word(40, u'W');
    // Ten letters fit on a line, so forty need at least four lines.
    const int32 width = Width(std::u16string(10, u'W')) + 1;
    Layout(word, width, CTextFormat::kWidthLimit | CTextFormat::kLineBreak);
    const auto lines = LineTexts();
    ASSERT_GE(lines.size(), 4u);
    std::u16string joined;
    for (const auto& line : lines) {
        EXPECT_LE(Width(line), width);
        joined += line;
    }
    // Splitting may neither lose a character nor add one such as a hyphen.
    EXPECT_EQ(joined, word);
}

TEST_F(TextProcessorTest, DotsKeepTheCutInsideTheBounds)
{
    // Exactly the room of nine letters, so some of them must give way to the dots: the limit holds
    // for the text with the dots included.
    const int32 width = Width(u"Wonderful") ;
    Layout(u"Wonderfulness", width, CTextFormat::kWidthLimit | CTextFormat::kDots);
    const auto lines = LineTexts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), u"...");
    EXPECT_LE(Width(lines[0]), width);
}

TEST_F(TextProcessorTest, RightAlignmentUsesTheFreeSpace)
{
    Layout(u"ab", 200, CTextFormat::kWidthLimit | CTextFormat::kRightAligned);
    ASSERT_EQ(m_Text.m_Lines.size(), 1u);
    EXPECT_EQ(m_Text.m_Lines[0]->m_Parts[0]->m_X, 200 - Width(u"ab"));
    // The first layout's lines and parts go back to the pools before the same text object is
    // filled again.
    m_Text.Free(m_Lines, m_Parts);
    Layout(u"ab", 200, CTextFormat::kWidthLimit | CTextFormat::kCentred);
    EXPECT_EQ(m_Text.m_Lines[0]->m_Parts[0]->m_X, (200 - Width(u"ab")) / 2);
}

TEST_F(TextProcessorTest, AHyperlinkAndTheWordGluedToItMoveTogether)
{
    CTextFormat format;
    format.m_Flags = CTextFormat::kWidthLimit | CTextFormat::kLineBreak;
    // Room for "see link" but not for the exclamation mark after it. No space separates the mark
    // from the link, so both must move to the second line.
    const int32 width = Width(u"see link") + 2;
    CTextProcessor processor(m_Parts, m_Lines);
    processor.Begin(u"see link[/HYPERLINK]!", SGUISize{width, 200}, format, m_Text, &m_Font);
    processor.NextToken();
    processor.StartWord();
    processor.PlaceWord();
    // The link is opened by a direct call. The closing tag in the text only separates "link" from
    // the mark, so that the link ends before it.
    processor.StartHyperlink("target");
    processor.NextToken();
    processor.StartWord();
    processor.PlaceWord();
    ASSERT_EQ(processor.NextToken(), CTextProcessor::kTokenTag);
    processor.EndHyperlink();
    processor.NextToken();
    processor.StartWord();
    processor.PlaceWord();
    // No new word is started here: the end mark and one more PlaceWord settle what was still
    // waiting for a possible follower.
    processor.SetEnd(true);
    processor.PlaceWord();
    EXPECT_EQ(LineTexts(), (std::vector<std::u16string>{u"see", u"link!"}));
    const RECT link = m_Text.FindHyperlinkRect("target");
    EXPECT_EQ(link.left, 0);
    EXPECT_EQ(link.top, m_Text.m_Lines[0]->m_Rect.bottom);
    std::string target;
    int32 number = 0;
    EXPECT_TRUE(m_Text.FindHyperlinkAt(POINT{link.left + 1, link.top + 1}, target, number));
    EXPECT_EQ(number, 1);
    // An unknown target is reported by a left of -1, since 0 is a valid position, as the link
    // above shows.
    EXPECT_EQ(m_Text.FindHyperlinkRect("none").left, -1);
}

TEST_F(TextProcessorTest, QueriesAndDrawing)
{
    Layout(u"ab cd", 500, 0);
    EXPECT_EQ(m_Text.GetLineCount(), 1);
    EXPECT_EQ(m_Text.GetLineCharacterCount(0), 5);
    EXPECT_EQ(m_Text.PositionOf(3, false).x, Width(u"ab "));
    // One pixel into the "d", whose index is 4 with the space counted.
    EXPECT_EQ(m_Text.IndexAt(Width(u"ab c") + 1, 1), 4);
    CTextCursor cursor;
    cursor.m_CaretIndex = 1;
    cursor.m_CaretHeight = 12;
    m_Renderer.m_Calls.clear();
    m_Text.Draw(RECT{10, 10, 510, 110}, RECT{0, 0, 1280, 1024}, {1, 1}, {}, &cursor);
    // One call for each of the two words; the single rectangle is the caret.
    EXPECT_EQ(m_Renderer.CallsOf("DrawText").size(), 2u);
    EXPECT_EQ(m_Renderer.CallsOf("DrawRect").size(), 1u);

    // A texture part: its size asked for first, drawn, released once outside the clip.
    CTextPart* picture = m_Parts.Allocate();
    picture->Reset();
    picture->m_Texture = 77;
    // The size of 1 by 1 is only a start value: the first draw asks the renderer and takes over 20
    // by 10.
    picture->m_Width = 1;
    picture->m_Height = 1;
    m_Renderer.m_TextureSizes[77] = {20, 10};
    // From here on the part belongs to the text, and Free returns it with the others.
    m_Text.m_Lines[0]->m_Parts.push_back(picture);
    const RECT inside{0, 0, 1280, 1024};
    const RECT outside{900, 900, 1000, 1000};
    m_Renderer.m_Calls.clear();
    m_Text.Draw(RECT{10, 10, 510, 110}, inside, {1, 1}, {}, nullptr);
    EXPECT_EQ(m_Renderer.CallsOf("GetTextureInfo").size(), 1u);
    EXPECT_EQ(picture->m_Width, 20);
    m_Text.Draw(RECT{10, 10, 510, 110}, inside, {1, 1}, {}, nullptr);
    EXPECT_TRUE(picture->m_TextureLoaded);
    m_Renderer.m_Calls.clear();
    m_Text.Draw(RECT{10, 10, 510, 110}, outside, {1, 1}, {}, nullptr);
    // The second draw outside the clip finds the texture already released and must not release it
    // again.
    m_Text.Draw(RECT{10, 10, 510, 110}, outside, {1, 1}, {}, nullptr);
    EXPECT_EQ(m_Renderer.CallsOf("ReleaseTexture").size(), 1u);

    CProcessedText empty;
    m_Renderer.m_Calls.clear();
    // With no line to hang on to, the caret is still drawn, so an empty text can show a cursor.
    empty.Draw(RECT{10, 10, 510, 110}, RECT{0, 0, 1280, 1024}, {1, 1}, {}, &cursor);
    EXPECT_TRUE(m_Renderer.CallsOf("DrawText").empty());
    ASSERT_EQ(m_Renderer.CallsOf("DrawRect").size(), 1u);
}
TEST_F(TextProcessorTest, ARightMarginIconNarrowsOnlyTheLinesBesideIt)
{
    // The fixture makes no GUI core, but the graphics manager used below comes from it.
    ASSERT_TRUE(CreateGUICore());
    GUITempDir files;
    CGFXManager* gfx = CGUICore::GetInstance()->GetGFXManager();
    gfx->SetIconMapPath(files.Path("none.xml").c_str());
    // The 9 is the IconFileID that the icon sheet below refers to, and 40 by 20 is the size from
    // which the expected margin is worked out.
    ASSERT_NE(gfx->GetIconContainer("margin.png", 40, 20, true, 9, true, false), nullptr);
    const std::string icons = files.Write(
        "icons.xml", "<Icons><i><GUID>987654321</GUID><Icons><i><IconFileID>9</IconFileID><IconIndex>0</IconIndex>"
                     "<VariationID>0</VariationID></i></Icons></i></Icons>");
    ASSERT_TRUE(GetIconManager()->Load(icons.c_str()));
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    POINT iconSize{40, 20};
    // Converts the size in place to screen units, the units of the widths and rectangles compared
    // below.
    screen->GUIToScreen(iconSize.x, iconSize.y);

    const std::u16string words = u"one two three four five six seven eight nine ten one two three four five six";
    // Four words fit beside the icon; a line below it gains the icon's width as well.
    const int32 width = Width(u"one two three four") + iconSize.x;
    CTextFormat format;
    format.m_Flags = CTextFormat::kWidthLimit | CTextFormat::kLineBreak;
    CTextProcessor processor(m_Parts, m_Lines);
    processor.Begin(words, SGUISize{width, 400}, format, m_Text, &m_Font);
    // The icon goes in before the words, so the first lines already leave room for it.
    processor.AddRightIcon(987654321, 0);
    processor.ProcessPlain();
    ASSERT_EQ(m_Text.m_MarginIcons.size(), 1u);
    const RECT icon = m_Text.m_MarginIcons[0].m_Rect;
    EXPECT_EQ(icon.left, width - iconSize.x);
    bool wideLineBelow = false;
    for (const CTextLine* line : m_Text.m_Lines) {
        // A line that starts above the icon's bottom edge counts as beside it, even if it reaches
        // further down.
        const bool beside = line->m_Rect.top < icon.bottom;
        for (const CTextPart* part : line->m_Parts) {
            if (beside)
                EXPECT_LE(part->m_X + Width(std::u16string(part->m_Text.substr(0, part->m_Text.find(u' ')))),
                          icon.left);
            else if (part->Right() > icon.left)
                wideLineBelow = true;
        }
    }
    // Without this the test would also pass if the icon narrowed every line to the end of the
    // text.
    EXPECT_TRUE(wideLineBelow);
    GetIconManager()->RemoveGUIDRange(987654321, 987654321);
    // The text is freed while the core still exists; TearDown then frees an empty one.
    m_Text.Free(m_Lines, m_Parts);
    DeleteGUICore();
}
} // namespace
