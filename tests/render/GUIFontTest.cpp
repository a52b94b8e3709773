// Glyph-page fonts and the device's simple font on the Direct3D 9 front of
// a headless window, with the data set's shaders and the bundled DejaVu
// Sans: page sizes and glyph records follow the GDI stand-in's metrics,
// pages come on first use and go after 300 unused GUI frames, and text
// drawn through the command stream lights only its measured rectangle.

#include "render/output/GUIFont.h"

#include "platform/gdi/Gdi.h"
#include "render/resources/Texture.h"
#include "render/resources/d3d9/Font9.h"
#include "tests/render/GUITestSupport.h"

#include <cmath>

using namespace QuorTest;

namespace
{
// Eleven characters, so 22 bytes of UTF-16 plus a two-byte terminator. SStandIn's fixed count of
// 12 characters depends on this length.
constexpr const char16_t* kFace = u"DejaVu Sans";

// Fills the record by byte offset instead of by field name: the face at 0, then the height, the
// weight of 400, the outline flag and the eviction flag as 32-bit values. SStandIn asks GDI for
// the same face, height and weight, so the two must change together or the expected metrics no
// longer describe the font under test.
SFontDescription Description(int32 height, bool outlined, bool evicts = false)
{
    // The zero fill supplies the end of the face name, since only the 22 bytes of its characters
    // are copied, and gives every field not set below a known value.
    SFontDescription description{};
    const std::u16string face = kFace;
    std::memcpy(&description, face.c_str(), face.size() * sizeof(char16_t));
    // Copies the four bytes rather than writing through an int32 pointer, which keeps clear of
    // aliasing and alignment rules. The offset plus four must stay within the record.
    auto field = [&description](size_t offset, int32 value) {
        std::memcpy(reinterpret_cast<uint8*>(&description) + offset, &value, sizeof(value));
    };
    field(68, height);
    field(72, 400);
    field(84, outlined ? 1 : 0);
    field(108, evicts ? 1 : 0);
    return description;
}

// What the stand-in says of the font the description asks for.
struct SStandIn
{
    // Builds the reference font and reads its metrics while it is selected; Widths() later relies
    // on that selection still standing. An outlined font is asked for without antialiasing, as its
    // widths and heights are compared with those of an outlined CGUIFont.
    explicit SStandIn(int32 height, bool outlined)
    {
        LOGFONTW logFont{};
        logFont.lfHeight = height;
        logFont.lfWeight = 400;
        logFont.lfOutPrecision = OUT_TT_PRECIS;
        logFont.lfQuality = outlined ? NONANTIALIASED_QUALITY : 0;
        // Twelve characters are the eleven of the name and its terminator.
        std::memcpy(logFont.lfFaceName, kFace, 12 * sizeof(char16_t));
        m_DC = CreateCompatibleDC(0);
        m_Font = CreateFontIndirectW(&logFont);
        SelectObject(m_DC, m_Font);
        GetTextMetricsA(m_DC, &m_Metrics);
    }
    // The context goes first: GDI does not delete a font that is still selected into a device
    // context.
    ~SStandIn()
    {
        DeleteDC(m_DC);
        DeleteObject(m_Font);
    }
    // Asks for a range of one character. A failed call is recorded without ending the test, and
    // the caller then gets three zero widths.
    ABC Widths(uint32 code) const
    {
        ABC abc{};
        EXPECT_TRUE(GetCharABCWidthsW(m_DC, code, code, &abc));
        return abc;
    }
    HDC m_DC = 0;
    HFONT m_Font = 0;
    TEXTMETRICA m_Metrics{};
};

// Doubles from 4 until the value fits, so 480 gives 512, 512 stays 512, and anything up to 4 gives
// 4.
int32 PowerOfTwoAtLeast(int32 value)
{
    int32 side = 4;
    while (side < value)
        side *= 2;
    return side;
}

// The alpha bytes of an A8 page, row after row.
std::vector<uint8> PageAlpha(CTexture* texture)
{
    std::vector<uint8> alpha;
    TEXTURE_LOCK locked;
    // A missing texture and a failed lock both give an empty vector, which the caller has to check
    // before indexing.
    if (texture == nullptr || texture->Lock(0, 0, locked, nullptr) != 1)
        return alpha;
    const int32 width = texture->Current.Width;
    const int32 height = texture->Current.Height;
    alpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows are copied one at a time because the locked pitch may be wider than the page. The
    // result has no padding, so pixel (x, y) is at y * width + x.
    for (int32 y = 0; y < height; ++y)
        std::memcpy(&alpha[static_cast<size_t>(y) * static_cast<size_t>(width)],
                    static_cast<const uint8*>(locked.Data) + static_cast<size_t>(y) * static_cast<size_t>(locked.RowPitch),
                    static_cast<size_t>(width));
    texture->Unlock(0, 0);
    return alpha;
}

// Starts the engine before each test, so GUI() and Device() are ready in the bodies. A failed
// assertion in SetUp keeps the body from running at all.
class GUIFontTest : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    // The result can be null, for instance when the page would pass the size limit, so the tests
    // assert on it before use.
    CGUIFont* NewFont(const SFontDescription& description) { return GUI()->CreateFont(description); }
};

// A page holds 256 glyphs in 16 columns and 16 rows of equal cells. Each side is therefore sixteen
// times the cell's side, rounded up to a power of two, where the cell is the widest character by
// the line height plus any outline border.
TEST_F(GUIFontTest, PageSizesFollowTheStandInsMetrics)
{
    struct SCase
    {
        int32 m_Height;
        bool m_Outlined;
    };
    const SCase cases[] = {{-20, false}, {-20, true}, {-12, false}, {-33, true}, {-60, false}};
    for (const SCase& c : cases) {
        const SStandIn standIn(c.m_Height, c.m_Outlined);
        // An outlined cell is two pixels larger in both directions, and the line height grows by
        // the same two.
        const int32 border = c.m_Outlined ? 2 : 0;
        CGUIFont* font = NewFont(Description(c.m_Height, c.m_Outlined));
        ASSERT_NE(font, nullptr) << c.m_Height;
        const _FONT_PAGE* page = font->GetPage0();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->m_GlyphTexture, nullptr);
        // With a widest character of 30 pixels the plain page needs 480 and gets 512; outlined it
        // needs 16 x 32 = 512, which already fits.
        EXPECT_EQ(page->m_GlyphTexture->Current.Width, PowerOfTwoAtLeast(16 * (standIn.m_Metrics.tmMaxCharWidth + border)))
            << c.m_Height;
        EXPECT_EQ(page->m_GlyphTexture->Current.Height, PowerOfTwoAtLeast(16 * (standIn.m_Metrics.tmHeight + border)))
            << c.m_Height;
        EXPECT_EQ(font->GetLineHeight(), standIn.m_Metrics.tmHeight + border);
        // The second texture exists exactly when the outline flag is set.
        EXPECT_EQ(page->m_OutlineTexture != nullptr, c.m_Outlined);
        GUI()->ReleaseFont(font);
    }
    // Sixteen cells of a 200-pixel font pass 2048: no font.
    const SStandIn large(-200, false);
    ASSERT_GT(16 * large.m_Metrics.tmHeight, 2048);
    EXPECT_EQ(NewFont(Description(-200, false)), nullptr);
}

// Calls the static size rule directly, so no window or device is needed and the edges of the range
// can be hit exactly, which real font metrics would not allow.
TEST(GUIFontPageTest, ThePageSizeRuleAsATable)
{
    struct SCase
    {
        int32 m_Advance;
        int32 m_Height;
        bool m_Outlined;
        // False means that PageSize refuses the cell; the two expected sides are then zero and are
        // not compared.
        bool m_Made;
        int32 m_Width;
        int32 m_PageHeight;
    };
    // The border is added before multiplying. For {32, 16} outlined the sides are 16 x 34 = 544
    // and 16 x 18 = 288, giving 1024 and 512. For {127, 20} outlined, 16 x 129 = 2064 passes 2048
    // and the page is refused.
    const SCase cases[] = {
        // 480 and 320 rounded up; outlined 512 and 352.
        {30, 20, false, true, 512, 512},
        {30, 20, true, true, 512, 512},
        {32, 16, false, true, 512, 256},
        {32, 16, true, true, 1024, 512},
        {1, 1, false, true, 16, 16},
        // 16 x 128 is the largest side; one more pixel is too wide or too high.
        {128, 128, false, true, 2048, 2048},
        {129, 20, false, false, 0, 0},
        {20, 129, false, false, 0, 0},
        {127, 20, true, false, 0, 0},
        // No width at all.
        {0, 20, false, false, 0, 0},
    };
    for (const SCase& c : cases) {
        const int32 border = c.m_Outlined ? 2 : 0;
        // Starting at -1 makes a side that was never written show up as a mismatch, since no
        // expected side is negative.
        int32 width = -1;
        int32 height = -1;
        EXPECT_EQ(CGUIFont::PageSize(c.m_Advance + border, c.m_Height + border, width, height), c.m_Made)
            << c.m_Advance << " " << c.m_Height << " " << c.m_Outlined;
        if (c.m_Made) {
            EXPECT_EQ(width, c.m_Width) << c.m_Advance << " " << c.m_Height << " " << c.m_Outlined;
            EXPECT_EQ(height, c.m_PageHeight) << c.m_Advance << " " << c.m_Height << " " << c.m_Outlined;
        }
    }
}

// OutlineValues takes a 24-bit bitmap and returns one byte per pixel. The eight neighbours of a
// covered pixel get 255. With smoothing on, a pixel outside that ring gets 64 for each ring pixel
// at its four sides, provided there are at least two.
TEST(GUIFontPageTest, TheOutlineRingAndItsCornersWithFourRingNeighboursClampedTo255)
{
    // A 7 x 7 DIB; covered pixels around the centre (3, 3), which is two
    // away from each of them: its value counts its ring neighbours.
    struct SCase
    {
        std::vector<std::pair<int32, int32>> m_Covered;
        uint8 m_Centre;
    };
    // Each covered pixel adds one side neighbour to the centre: (1, 3) puts (2, 3) into the ring,
    // (3, 1) puts (3, 2) there, and so on. One neighbour gives 0 rather than 64, two give 128,
    // three give 192. The ring pixels diagonal to the centre, such as (2, 2), do not count, or the
    // first case would already have three.
    const SCase cases[] = {
        {{{1, 3}}, 0},
        {{{1, 3}, {3, 1}}, 128},
        {{{1, 3}, {3, 1}, {5, 3}}, 192},
        // 64 x 4 does not fit the byte.
        {{{1, 3}, {3, 1}, {5, 3}, {3, 5}}, 255},
    };
    constexpr int32 kSide = 7;
    // Bitmap rows are padded to four bytes: 7 x 3 = 21 becomes 24.
    constexpr int32 kStride = (kSide * 3 + 3) & ~3;
    for (const SCase& c : cases)
        for (const bool smooth : {true, false}) {
            std::vector<uint8> bits(static_cast<size_t>(kStride * kSide), 0);
            // Sets only the first of the pixel's three bytes, which is enough for it to count as
            // covered.
            for (const auto& [x, y] : c.m_Covered)
                bits[static_cast<size_t>(y * kStride + x * 3)] = 200;
            const std::vector<uint8> values = CGUIFont::OutlineValues(bits.data(), kSide, kSide, kStride, smooth);
            ASSERT_EQ(values.size(), static_cast<size_t>(kSide * kSide));
            const auto at = [&values](int32 x, int32 y) { return values[static_cast<size_t>(y * kSide + x)]; };
            // Without smoothing the corners stay empty, whatever the number of neighbours, while
            // the ring checked below is the same in both modes.
            EXPECT_EQ(at(3, 3), smooth ? c.m_Centre : 0) << c.m_Covered.size() << " " << smooth;
            // The covered pixel is no outline; its eight neighbours are.
            EXPECT_EQ(at(1, 3), 0);
            // These are the neighbours of (1, 3), which is covered in all four cases, so one list
            // serves the whole table.
            for (const auto& [x, y] : {std::pair{0, 2}, {1, 2}, {2, 2}, {0, 3}, {2, 3}, {0, 4}, {1, 4}, {2, 4}})
                EXPECT_EQ(at(x, y), 255) << x << "," << y;
            // Far from every covered pixel and with no two ring neighbours.
            EXPECT_EQ(at(6, 0), 0);
        }
}

// Reads two records: one for a character that starts at or right of the pen and one for a
// character that starts left of it, because the A width is handled differently in the two.
TEST_F(GUIFontTest, GlyphRecordsComeFromTheCharactersWidths)
{
    const SStandIn standIn(-20, false);
    CGUIFont* font = NewFont(Description(-20, false));
    ASSERT_NE(font, nullptr);
    const _FONT_PAGE* page = font->GetPage0();
    const float width = static_cast<float>(page->m_GlyphTexture->Current.Width);
    const float height = static_cast<float>(page->m_GlyphTexture->Current.Height);
    const int32 cellWidth = standIn.m_Metrics.tmMaxCharWidth;
    const int32 cellHeight = standIn.m_Metrics.tmHeight;

    const ABC w = standIn.Widths('W');
    // Keeps the test in the branch it is about: only with a non-negative A width is A part of the
    // advance.
    ASSERT_GE(w.abcA, 0);
    const FONT_GLYPH& glyph = page->m_Glyphs[static_cast<uint8>('W')];
    const int32 advance = w.abcA + static_cast<int32>(w.abcB) + w.abcC;
    EXPECT_EQ(glyph.m_Width, advance);
    EXPECT_EQ(glyph.m_Advance, advance);
    EXPECT_EQ(glyph.m_Height, cellHeight);
    EXPECT_EQ(glyph.m_LeftOffset, 0);
    // 'W' is 87, which is column 87 % 16 = 7 and row 87 / 16 = 5. The right edge is the glyph's
    // advance past the cell's left edge, not the next cell, while the vertical range covers the
    // full cell height.
    EXPECT_FLOAT_EQ(glyph.m_U0, static_cast<float>(('W' % 16) * cellWidth) / width);
    EXPECT_FLOAT_EQ(glyph.m_U1, static_cast<float>(('W' % 16) * cellWidth + advance) / width);
    EXPECT_FLOAT_EQ(glyph.m_V0, static_cast<float>(('W' / 16) * cellHeight) / height);
    EXPECT_FLOAT_EQ(glyph.m_V1, static_cast<float>(('W' / 16 + 1) * cellHeight) / height);

    // The first character of page 0 that starts left of its pen.
    uint32 negative = 0;
    // Starts after the space and stops at the first match; zero stands for none found, which the
    // assertion below turns into a failure.
    for (uint32 code = 33; code < 256 && negative == 0; ++code)
        if (standIn.Widths(code).abcA < 0)
            negative = code;
    ASSERT_NE(negative, 0u) << "the bundled face has a character with a negative A width";
    const ABC abc = standIn.Widths(negative);
    const FONT_GLYPH& left = page->m_Glyphs[negative];
    EXPECT_EQ(left.m_LeftOffset, abc.abcA);
    // A negative A width moves into the left offset and is left out of the advance. With A = -2, B
    // = 9 and C = 1 the offset is -2 and the advance 10, where the plain sum would be 8.
    EXPECT_EQ(left.m_Advance, static_cast<int32>(abc.abcB) + abc.abcC);
    EXPECT_EQ(left.m_Width, left.m_Advance);
    EXPECT_FLOAT_EQ(left.m_U0, static_cast<float>((negative % 16) * static_cast<uint32>(cellWidth)) / width);
}

// Measuring adds up advances without building pages, so its result for a character on an unbuilt
// page is only that of the page 0 glyph with the same low byte.
TEST_F(GUIFontTest, MeasuringTakesTheFirstLineAndUnbuiltPagesFallBackToPageZero)
{
    CGUIFont* font = NewFont(Description(-20, false));
    ASSERT_NE(font, nullptr);
    const _FONT_PAGE* page = font->GetPage0();
    float one = 0, oneHeight = 0, two = 0, twoHeight = 0;
    font->MeasureText(u"Quor4", 1.0f, 1.0f, one, oneHeight);
    font->MeasureText(u"Quor4\nWWWWWWWWWW", 1.0f, 1.0f, two, twoHeight);
    // The codes are all below 256, so they index page 0's glyphs directly.
    float expected = 0;
    for (const char16_t* c = u"Quor4"; *c; ++c)
        expected += static_cast<float>(page->m_Glyphs[*c].m_Advance);
    EXPECT_FLOAT_EQ(one, expected);
    // The line after the break is much wider, so an equal width shows that it was ignored; the
    // height likewise stays that of one line.
    EXPECT_FLOAT_EQ(two, one);
    EXPECT_FLOAT_EQ(twoHeight, static_cast<float>(font->GetLineHeight()));
    float scaled = 0, scaledHeight = 0;
    // Different factors for the two directions show that width and height are scaled
    // independently.
    font->MeasureText(u"Quor4", 2.0f, 3.0f, scaled, scaledHeight);
    EXPECT_FLOAT_EQ(scaled, 2.0f * one);
    EXPECT_FLOAT_EQ(scaledHeight, 3.0f * static_cast<float>(font->GetLineHeight()));
    // U+4E2D is measured with page 0's glyph of 0x2D, and no page is made.
    float cjk = 0, cjkHeight = 0;
    font->MeasureText(u"\u4E2D", 1.0f, 1.0f, cjk, cjkHeight);
    EXPECT_FLOAT_EQ(cjk, static_cast<float>(page->m_Glyphs[0x2D].m_Advance));
    EXPECT_EQ(font->GetPages().count(0x4E), 0u);
}

// The high byte of a code picks the page and the low byte the glyph: U+4E2D is glyph 0x2D of page
// 0x4E. Drawing here only appends vertices to the GUI's store, so the store count tells how many
// characters were taken.
TEST_F(GUIFontTest, PagesAreMadeOnFirstDrawAndCodesAboveFEFFStopTheText)
{
    CGUIFont* font = NewFont(Description(-16, false));
    ASSERT_NE(font, nullptr);
    // Creating the font builds page 0 and nothing else.
    EXPECT_EQ(font->GetPages().size(), 1u);
    EXPECT_EQ(font->DrawTextAt(u"a\u4E2Db", 0, 0, 0xFFFFFFFFu, 1, 1), 1);
    // The pages of the two Latin letters and of U+4E2D are now present, the latter built by the
    // draw call itself.
    ASSERT_EQ(font->GetPages().count(0x4E), 1u);
    EXPECT_EQ(font->GetPages().size(), 2u);
    // Three quads.
    EXPECT_EQ(GUI()->GetStoreCount(), 12u);
    // U+FEFF is still drawn (page 0xFE); U+FF00 ends the text before "c".
    EXPECT_EQ(font->DrawTextAt(u"\uFEFF", 0, 0, 0xFFFFFFFFu, 1, 1), 1);
    EXPECT_EQ(font->GetPages().count(0xFE), 1u);
    const uint32 before = GUI()->GetStoreCount();
    // The call answers 0 although part of the text was taken: "a" adds its four vertices, the stop
    // comes at the next character, and "c" adds none.
    EXPECT_EQ(font->DrawTextAt(u"a\uFF00c", 0, 0, 0xFFFFFFFFu, 1, 1), 0);
    EXPECT_EQ(GUI()->GetStoreCount(), before + 4);
    EXPECT_EQ(font->GetPages().count(0xFF), 0u);
    // Drops the vertices gathered above, which were never meant to reach the device.
    GUI()->EndFrame();
}

// Advances the GUI frame counter by hand and watches two fonts that differ only in the eviction
// flag. The pages share one age, so the order and the pace of their removal can be seen frame by
// frame.
TEST_F(GUIFontTest, UnusedPagesGoAfterThreeHundredAndOneGUIFramesOnePerFrame)
{
    CGUIFont* font = NewFont(Description(-16, false, true));
    CGUIFont* keeper = NewFont(Description(-16, false, false));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(keeper, nullptr);
    // GetPage builds a missing page, unlike GetPage0, which answers null further down once page 0
    // is gone.
    ASSERT_NE(font->GetPage(1), nullptr);
    ASSERT_NE(font->GetPage(2), nullptr);
    ASSERT_NE(keeper->GetPage(1), nullptr);
    const uint32 start = static_cast<uint32>(GUI()->GetFrameCounter());
    // Creation stamps a page with the current frame. Page 0 has the same stamp as pages 1 and 2,
    // which the countdown below depends on.
    for (const auto& [number, page] : font->GetPages())
        EXPECT_EQ(page->m_LastUsedFrame, start) << number;
    // Brings the age of each page to exactly 300, the last value at which it is kept.
    for (int32 i = 0; i < 300; ++i)
        GUI()->BeginFrame();
    EXPECT_EQ(font->GetPages().size(), 3u) << "300 frames unused: every page lives";
    // The age becomes 301. All three pages are now over the limit, yet a single BeginFrame removes
    // just one of them.
    GUI()->BeginFrame();
    // Page 0 goes first, then page 1, then page 2: one per frame.
    EXPECT_EQ(font->GetPages().size(), 2u);
    EXPECT_EQ(font->GetPages().count(0), 0u);
    EXPECT_EQ(font->GetPage0(), nullptr);
    GUI()->BeginFrame();
    EXPECT_EQ(font->GetPages().size(), 1u);
    EXPECT_EQ(font->GetPages().count(2), 1u);
    GUI()->BeginFrame();
    EXPECT_TRUE(font->GetPages().empty());
    // Without the eviction flag the pages stay.
    EXPECT_EQ(keeper->GetPages().size(), 2u);
    // Page 0 comes back when one of its characters is drawn.
    EXPECT_EQ(font->DrawTextAt(u"W", 0, 0, 0xFFFFFFFFu, 1, 1), 1);
    EXPECT_NE(font->GetPage0(), nullptr);
    GUI()->EndFrame();
}

// Compares the glyph and outline textures pixel by pixel inside the cell of one letter: glyph
// pixels must be empty in the outline, and empty pixels touching the glyph must be fully set
// there.
TEST_F(GUIFontTest, AnOutlinedGlyphsRingHasNoEmptyPixel)
{
    CGUIFont* font = NewFont(Description(-24, true));
    ASSERT_NE(font, nullptr);
    const _FONT_PAGE* page = font->GetPage0();
    ASSERT_NE(page->m_OutlineTexture, nullptr);
    const std::vector<uint8> glyphs = PageAlpha(page->m_GlyphTexture);
    const std::vector<uint8> outline = PageAlpha(page->m_OutlineTexture);
    ASSERT_FALSE(glyphs.empty());
    // Equal sizes allow one index to address the same pixel in both pages.
    ASSERT_EQ(glyphs.size(), outline.size());
    const int32 width = page->m_GlyphTexture->Current.Width;
    const int32 height = page->m_GlyphTexture->Current.Height;
    const FONT_GLYPH& w = page->m_Glyphs[static_cast<uint8>('W')];
    // Undoes the division by the page size. Rounding matters: a product such as 139.9999 would be
    // cut to 139 by a plain cast and shift the rectangle by a column.
    const int32 x0 = static_cast<int32>(std::lround(w.m_U0 * static_cast<float>(width)));
    const int32 y0 = static_cast<int32>(std::lround(w.m_V0 * static_cast<float>(height)));
    int32 covered = 0;
    int32 ring = 0;
    for (int32 y = y0; y < y0 + w.m_Height; ++y)
        for (int32 x = x0; x < x0 + w.m_Width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (glyphs[at] != 0) {
                ++covered;
                EXPECT_EQ(outline[at], 0) << "a covered pixel is not ring";
                continue;
            }
            bool nextToGlyph = false;
            // The search includes the pixel itself, which is harmless because it is known to be
            // empty at this point.
            for (int32 dy = -1; dy <= 1; ++dy)
                for (int32 dx = -1; dx <= 1; ++dx) {
                    const int32 nx = x + dx;
                    const int32 ny = y + dy;
                    // Keeps the neighbour inside the page, so a glyph in an outer cell would not
                    // read past the array or wrap to the next row.
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                        glyphs[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)] != 0)
                        nextToGlyph = true;
                }
            // Pixels further away are not checked, since smoothing may give them values between 0
            // and 255.
            if (nextToGlyph) {
                ++ring;
                EXPECT_EQ(outline[at], 255) << x << "," << y;
            }
        }
    // Without these two lower bounds an empty glyph would pass, as the loop would then find
    // nothing to compare.
    EXPECT_GT(covered, 20);
    EXPECT_GT(ring, covered / 4);
}

// The device's simple font on the same front.
using Font9Test = GUIFontTest;

// Draws straight through the device, without the GUI manager, and sorts the lit pixels of the 64 x
// 64 back buffer by whether they lie in the allowed rectangle.
TEST_F(Font9Test, TheDeviceFontDrawsIntoTheScaledRectangleOnly)
{
    const SFontDescription deviceFont = Description(-12, false);
    C2DFont* font = Device()->NewFont(&deviceFont);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(dynamic_cast<C2DFont9*>(font), nullptr);
    ASSERT_EQ(Device()->BeginFrame(1), 1);
    const RECT rect {10, 10, 50, 30};
    EXPECT_EQ(font->DrawText(u"WWWWWWWW", rect, 0xFFFFFFFFu, 1, 2.0f, 2.0f), 1);
    // Left equals right, so there is no area to draw into and the call answers 0.
    const RECT empty {10, 10, 10, 30};
    EXPECT_EQ(font->DrawText(u"W", empty, 0xFFFFFFFFu, 1, 1.0f, 1.0f), 0);
    ASSERT_EQ(Device()->EndFrame(0), 1);
    const std::vector<uint8> pixels = ReadPixels(Device()->GetBackBufferSurface());
    int32 inside = 0;
    int32 outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            // Lit means different from the clear colour, so partly covered edge pixels count too.
            const bool lit = !IsPixel(pixels, x, y, kClearB, kClearG, kClearR);
            // The far corner is scaled and the near one is not: 50 x 2 = 100 and 30 x 2 = 60, from
            // (10, 10). The buffer ends at 64, so the bottom limit is the one of these two that
            // the picture can test.
            const bool within = x >= 10 && x < 100 && y >= 10 && y < 60;
            (within ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    Device()->DeleteResource(font);
}

// Draws the same text with two fonts that differ only in the shadow, then uses the plain picture
// as a mask to tell text pixels from shadow pixels.
TEST_F(Font9Test, TheShadowGoesFirstAndDrawTextAtTakesTheMeasuredRectangle)
{
    const SFontDescription plainDescription = Description(-20, false);
    // Goes through FONT_DESC to set the shadow by field name, then copies the bytes back into the
    // opaque record that NewFont takes.
    FONT_DESC fields = FONT_DESC::From(plainDescription);
    fields.Shadow = 1;
    fields.ShadowOffsetX = 1;
    fields.ShadowOffsetY = 1;
    fields.ShadowColour = 0xFFFF0000u;
    SFontDescription shadowDescription;
    std::memcpy(&shadowDescription, &fields, sizeof(shadowDescription));
    C2DFont* plain = Device()->NewFont(&plainDescription);
    C2DFont* shadowed = Device()->NewFont(&shadowDescription);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(shadowed, nullptr);
    SIZE size {0, 0};
    // Measures with the font's own device context, so the expected rectangle follows the font that
    // does the drawing.
    ASSERT_TRUE(GetTextExtentPoint32W(shadowed->m_MeasureDC, u"WW", 2, &size));
    ASSERT_GT(size.cx, 10);
    // One whole frame per font, read back after it has ended, so the two pictures line up pixel
    // for pixel.
    auto draw = [this](C2DFont* font) {
        EXPECT_EQ(Device()->BeginFrame(1), 1);
        EXPECT_EQ(font->DrawTextAt(u"WW", 10, 10, 0xFFFFFFFFu, 1, 1.0f, 1.0f), 1);
        EXPECT_EQ(Device()->EndFrame(0), 1);
        return ReadPixels(Device()->GetBackBufferSurface());
    };
    const std::vector<uint8> text = draw(plain);
    const std::vector<uint8> pixels = draw(shadowed);
    int32 white = 0;
    int32 covered = 0;
    int32 red = 0;
    int32 outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            const bool lit = !IsPixel(pixels, x, y, kClearB, kClearG, kClearR);
            // The text's own pixels stay white over the shadow drawn before.
            if (IsPixel(text, x, y, 255, 255, 255)) {
                // Only fully white pixels are compared, as the shadow may show through the partly
                // covered edges. A shadow drawn after the text would turn some of these red and
                // raise the second counter.
                ++white;
                covered += IsPixel(pixels, x, y, 255, 255, 255) ? 0 : 1;
            }
            // IsPixel takes blue, green, red, so this is the shadow's colour 0xFFFF0000 at full
            // strength.
            red += IsPixel(pixels, x, y, 0, 0, 255);
            // The extra pixel on the right and at the bottom is the shadow's offset of 1.
            const bool within = x >= 10 && x < 10 + size.cx + 1 && y >= 10 && y < 10 + size.cy + 1;
            outside += lit && !within;
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(covered, 0);
    EXPECT_GT(red, 0);
    EXPECT_EQ(outside, 0);
    Device()->DeleteResource(plain);
    Device()->DeleteResource(shadowed);
}

// The start path: font and text commands in the writer queue of a 128 x 64
// frame light pixels only inside the text's measured rectangle.
class GUIFontFrameTest : public GUIEngineFixture
{
protected:
    // Replaces the fixture's window with a wider one and does not start the engine; the test calls
    // StartWide() once the window is in place.
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        m_Window = MakeHeadlessWindow(128, 64);
        ASSERT_NE(m_Window, nullptr);
    }
    bool StartWide()
    {
        m_Interface = std::make_unique<CGameInterface>();
        // The words not named here are zero. The configuration path starts at word 9 and is copied
        // with its terminator.
        int32 startup[CRenderEngine::kStartupWords] = {2};
        const std::u16string path = Platform::Utf8ToUtf16((m_Folder / "config").string().c_str());
        std::memcpy(&startup[9], path.c_str(), (path.size() + 1) * sizeof(char16_t));
        DeviceSettings device = TestDeviceSettings(*m_Window);
        // Has to agree with the 128-pixel window made in SetUp, as the test reads back a buffer of
        // that width.
        device.BackBufferWidth = 128;
        // The bytes are 0.2 x 255 = 51, 0.4 x 255 = 102 and 255. The test finds lit pixels by
        // comparing with kClearR, kClearG and kClearB, so these values must match those constants.
        const float clear[4] = {0.2f, 0.4f, 1.0f, 1.0f};
        std::memcpy(device.ClearColour, clear, sizeof(clear));
        const bool doubleBuffered = true;
        RenderSettingsRecord settings;
        return m_Interface->Initialize(&doubleBuffered, startup, &device, &settings);
    }
};

TEST_F(GUIFontFrameTest, QuorFourLightsOnlyItsMeasuredRectangle)
{
    ASSERT_TRUE(StartWide());
    BeginFrame();
    const SFontDescription description = Description(-20, false);
    // The font is created under id 7 earlier in the same queue that draws with it, so the order of
    // the two commands matters.
    WriteRenderCommand(Writer(), RC_CREATE_FONT, 7);
    WriteRenderData(Writer(), sizeof(description), &description);
    const std::u16string text = u"Quor4";
    const float position[2] = {8.0f, 8.0f};
    const uint32 white = 0xFFFFFFFFu;
    WriteRenderCommand(Writer(), RC_DRAW_TEXT, 7);
    // The text goes with its terminator, (5 + 1) x 2 = 12 bytes. Position and colour follow as
    // separate blocks, in this order.
    WriteRenderData(Writer(), static_cast<uint32>((text.size() + 1) * sizeof(char16_t)), text.c_str());
    WriteRenderData(Writer(), sizeof(position), position);
    WriteRenderData(Writer(), sizeof(white), &white);
    EndFrame();
    ASSERT_TRUE(m_Interface->ProcessFrame(true));
    UINT width = 0;
    UINT height = 0;
    const std::vector<uint8> pixels = ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    ASSERT_EQ(width, 128u);
    ASSERT_EQ(height, 64u);
    // The id is the one the create command carried; the object can be looked up only after
    // ProcessFrame has run the queue. The cast relies on the kind asked for.
    auto* font = static_cast<CGUIFont*>(m_Interface->GetObjectOfKind(7, 3));
    ASSERT_NE(font, nullptr);
    float textWidth = 0;
    float textHeight = 0;
    font->MeasureText(u"Quor4", 1, 1, textWidth, textHeight);
    ASSERT_GT(textWidth, 30.0f);
    // Rounding up counts a partly covered last column as inside: a width of 51.5 gives 8 + 52 =
    // 60.
    const int32 right = 8 + static_cast<int32>(std::ceil(textWidth));
    const int32 bottom = 8 + static_cast<int32>(std::ceil(textHeight));
    int32 inside = 0;
    int32 outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 128; ++x) {
            // Four bytes per pixel in rows of 128, which is why the size is asserted before. The
            // fourth byte is left out of the comparison.
            const size_t at = (static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4;
            const bool lit = pixels[at] != kClearB || pixels[at + 1] != kClearG || pixels[at + 2] != kClearR;
            const bool within = x >= 8 && x < right && y >= 8 && y < bottom;
            (within ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
}
} // namespace
