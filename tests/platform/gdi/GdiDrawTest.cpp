// DIB sections and DrawTextW: what lands in the bits, where, and never
// outside the rectangle or the bitmap.

#include "tests/platform/gdi/GdiTestSupport.h"

#include <array>
#include <cstring>
#include <set>
#include <thread>

using namespace QuorTest;

namespace
{

// Draws on one line, takes '&' literally and lets ink leave the rectangle, so only the bitmap's
// edge limits it.
constexpr UINT kGlyphFormat = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;

// A bounding box whose four edges are inclusive, so a single lit pixel has left equal to right.
struct SInk
{
    // The box starts inside out, so the first pixel sets all four edges through min and max. As
    // long as none is found, right stays below left and Any() is false.
    int32 m_Left = INT32_MAX;
    int32 m_Top = INT32_MAX;
    int32 m_Right = INT32_MIN;
    int32 m_Bottom = INT32_MIN;
    bool Any() const { return m_Right >= m_Left; }
};

// The box of the pixels whose blue byte is lit in a top-down 24-bit DIB.
SInk BlueInk(const uint8* bits, int32 width, int32 height)
{
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while a width of 64 needs exactly 192.
    const int32 stride = (width * 3 + 3) & ~3;
    SInk ink;
    for (int32 y = 0; y < height; ++y) {
        for (int32 x = 0; x < width; ++x) {
            // A 24-bit pixel is stored as blue, green, red, so the first of its three bytes is the
            // blue one.
            if (bits[y * stride + x * 3] == 0)
                continue;
            ink.m_Left = std::min(ink.m_Left, x);
            ink.m_Right = std::max(ink.m_Right, x);
            ink.m_Top = std::min(ink.m_Top, y);
            ink.m_Bottom = std::max(ink.m_Bottom, y);
        }
    }
    return ink;
}

// A device context with a font and a 24-bit bitmap selected, set up so that the blue byte of a
// pixel is the glyph's coverage. A negative height makes the bitmap top-down, which BlueInk and
// the row arithmetic in the tests rely on.
struct SGlyphDC : SFontDC
{
    explicit SGlyphDC(BYTE quality = ANTIALIASED_QUALITY, LONG width = 64, LONG height = -64,
                      BYTE underline = 0)
        : SFontDC(MakeLogFont("DejaVu Sans", -20, FW_NORMAL, quality, 0, underline))
    {
        m_Bits = Bitmap(width, height);
        SetBkMode(m_DC, TRANSPARENT);
        // A COLORREF has blue in its high byte, so 0xFF0000 is pure blue and not red.
        SetTextColor(m_DC, 0xFF0000);
        SetBkColor(m_DC, 0);
    }
    uint8* m_Bits = nullptr;
};

TEST(GdiDraw, GlyphPageDrawWritesCoverageIntoBlue)
{
    SGlyphDC dc;
    RECT rect{4, 6, 4 + 30, 6 + 30};
    const TEXTMETRICW tm = dc.Metrics();
    // The return value is the height of the text line, not that of the rectangle or of the ink.
    EXPECT_EQ(DrawTextW(dc.m_DC, u"W", 1, &rect, kGlyphFormat), tm.tmHeight);
    std::set<uint8> blues;
    for (int32 y = 0; y < 64; ++y) {
        for (int32 x = 0; x < 64; ++x) {
            // 192 is the row size of 64 pixels at three bytes, with no padding.
            const uint8* pixel = dc.m_Bits + y * 192 + x * 3;
            EXPECT_EQ(pixel[1], 0);
            EXPECT_EQ(pixel[2], 0);
            blues.insert(pixel[0]);
        }
    }
    EXPECT_GT(blues.size(), 3u) << "anti-aliased coverage has grey levels";
    const SInk ink = BlueInk(dc.m_Bits, 64, 64);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.m_Top, rect.top);
    EXPECT_LT(ink.m_Bottom, rect.top + tm.tmHeight);
    EXPECT_GE(ink.m_Left, rect.left);
    // The ink may reach one pixel past the advance width, but no further.
    EXPECT_LT(ink.m_Right, rect.left + dc.Advance('W') + 1);
    // The baseline is at top + tmAscent: "W" sits on it.
    EXPECT_EQ(ink.m_Bottom, rect.top + tm.tmAscent - 1);
}

TEST(GdiDraw, MonochromeCoverageIsZeroOr255)
{
    SGlyphDC dc(NONANTIALIASED_QUALITY);
    RECT rect{2, 2, 62, 62};
    ASSERT_GT(DrawTextW(dc.m_DC, u"Wj&", -1, &rect, kGlyphFormat), 0);
    std::set<uint8> values;
    // All three channels go into the set. Green and red add only zeros, so any value between 0 and
    // 255 would have to come from partial coverage.
    for (int32 i = 0; i < 64 * 192; ++i)
        values.insert(dc.m_Bits[i]);
    EXPECT_EQ(values, (std::set<uint8>{0, 255}));
}

TEST(GdiDraw, ClipsAtTheRectangleUnlessNoClip)
{
    struct SCase
    {
        UINT m_Format;
        bool m_InkRightOfTen;
    };
    for (const SCase& c : {SCase{DT_SINGLELINE | DT_NOPREFIX, false}, SCase{kGlyphFormat, true}}) {
        SGlyphDC dc;
        // The rectangle is 6 by 10 pixels, too small for "WW" both ways. With clipping, no ink may
        // reach column 10 or row 14, and without it the ink must pass both, which is why one flag
        // serves for the two checks.
        RECT rect{4, 4, 10, 14};
        DrawTextW(dc.m_DC, u"WW", 2, &rect, c.m_Format);
        const SInk ink = BlueInk(dc.m_Bits, 64, 64);
        ASSERT_TRUE(ink.Any());
        EXPECT_EQ(ink.m_Right >= 10, c.m_InkRightOfTen);
        EXPECT_EQ(ink.m_Bottom >= 14, c.m_InkRightOfTen);
        EXPECT_GE(ink.m_Left, 4);
    }
}

TEST(GdiDraw, NothingLandsOutsideTheBitmap)
{
    // A width of 5 leaves one padding byte per row, which must stay 0.
    const RECT rects[] = {{-10, -12, 100, 100}, {3, 2, 300, 300}, {-400, -400, 2, 3}, {4000, 4000, 4100, 4100}};
    // One format lets ink leave the rectangle and the other clips to it, so the bitmap's own
    // bounds have to hold either way. The rectangles overlap the corners of the 5 by 7 bitmap or
    // lie far away from it.
    for (UINT format : {kGlyphFormat, UINT(DT_SINGLELINE)}) {
        for (const RECT& original : rects) {
            SGlyphDC dc(ANTIALIASED_QUALITY, 5, -7);
            // Each call gets its own copy, since DrawTextW takes a rectangle it may write to.
            RECT rect = original;
            DrawTextW(dc.m_DC, u"WWWW", 4, &rect, format);
            for (int32 y = 0; y < 7; ++y)
                EXPECT_EQ(dc.m_Bits[y * 16 + 15], 0) << original.left;
        }
    }
}

// The sign of the height changes only the order of rows in memory: row y of the top-down bitmap
// must equal row 31 - y of the other, byte for byte. 96 is the row size of 32 pixels.
TEST(GdiDraw, BottomUpBitmapsKeepTheirRowOrder)
{
    SGlyphDC topDown(ANTIALIASED_QUALITY, 32, -32);
    SGlyphDC bottomUp(ANTIALIASED_QUALITY, 32, 32);
    RECT rect{1, 1, 31, 31};
    DrawTextW(topDown.m_DC, u"W", 1, &rect, kGlyphFormat);
    DrawTextW(bottomUp.m_DC, u"W", 1, &rect, kGlyphFormat);
    for (int32 y = 0; y < 32; ++y)
        EXPECT_EQ(0, std::memcmp(topDown.m_Bits + y * 96, bottomUp.m_Bits + (31 - y) * 96, 96)) << y;
}

TEST(GdiDraw, ColourBlendsOverTheBackground)
{
    SGlyphDC dc(NONANTIALIASED_QUALITY, 32, -32, 0);
    // A grey background shows whether the untouched pixels keep their value, which a black one
    // could not tell apart from being cleared.
    std::memset(dc.m_Bits, 0x40, 32 * 96);
    SetTextColor(dc.m_DC, RGB(200, 100, 0));
    RECT rect{0, 0, 32, 32};
    DrawTextW(dc.m_DC, u"W", 1, &rect, kGlyphFormat);
    std::set<std::array<uint8, 3>> colours;
    for (int32 i = 0; i < 32 * 32; ++i)
        colours.insert({dc.m_Bits[i * 3], dc.m_Bits[i * 3 + 1], dc.m_Bits[i * 3 + 2]});
    // Without anti-aliasing a pixel is either background or full text colour, so just two colours
    // may appear. RGB(200, 100, 0) is listed as 0, 100, 200 because of the byte order in memory.
    EXPECT_EQ(colours, (std::set<std::array<uint8, 3>>{{0x40, 0x40, 0x40}, {0, 100, 200}}));
}

TEST(GdiDraw, OpaqueFillsTheCell)
{
    SGlyphDC dc(ANTIALIASED_QUALITY, 64, -64);
    SetBkMode(dc.m_DC, OPAQUE);
    SetBkColor(dc.m_DC, RGB(0, 0x20, 0));
    RECT rect{3, 5, 60, 60};
    DrawTextW(dc.m_DC, u"ij", 2, &rect, kGlyphFormat);
    // The filled cell is as wide as the two advances together and as high as the line, with its
    // corner at the rectangle's top left. It is much smaller than the rectangle, so filling all of
    // that would fail too.
    const int32 width = dc.Advance('i') + dc.Advance('j');
    const int32 height = dc.Metrics().tmHeight;
    for (int32 y = 0; y < 64; ++y) {
        for (int32 x = 0; x < 64; ++x) {
            const bool inCell = x >= 3 && x < 3 + width && y >= 5 && y < 5 + height;
            // Full coverage replaces the background's green with the text's blue.
            const uint8* pixel = dc.m_Bits + y * 192 + x * 3;
            // The comparison works both ways: each pixel of the cell must have green or blue in
            // it, and each pixel outside must have neither.
            EXPECT_EQ(pixel[0] != 0 || pixel[1] != 0, inCell) << x << "," << y;
        }
    }
}

TEST(GdiDraw, UnderlineRunsUnderTheText)
{
    SGlyphDC plain;
    SGlyphDC underlined(ANTIALIASED_QUALITY, 64, -64, 1);
    RECT rect{2, 2, 62, 62};
    DrawTextW(plain.m_DC, u"ii", 2, &rect, kGlyphFormat);
    DrawTextW(underlined.m_DC, u"ii", 2, &rect, kGlyphFormat);
    const int32 baseline = 2 + underlined.Metrics().tmAscent;
    const int32 width = underlined.Advance('i') * 2;
    int32 rows = 0;
    // The search runs from the first row below the baseline to the end of the line. An underline
    // row has to be at full strength over both advances, gaps between the letters included. Its
    // exact row and thickness are left to the font, so one such row is enough.
    for (int32 y = baseline; y < 2 + underlined.Metrics().tmHeight; ++y) {
        bool full = true;
        for (int32 x = 2; x < 2 + width; ++x)
            full = full && underlined.m_Bits[y * 192 + x * 3] == 255;
        // The letter i has no descender, so without the underline these rows stay empty and the
        // ink found must be the line itself.
        EXPECT_EQ(plain.m_Bits[y * 192 + 2 * 3], 0);
        rows += full ? 1 : 0;
    }
    EXPECT_GE(rows, 1);
    EXPECT_EQ(underlined.Metrics().tmUnderlined, 1);
}

TEST(GdiDraw, StrikeOutRunsThroughTheText)
{
    SGlyphDC plain;
    LOGFONTW logFont = MakeLogFont("DejaVu Sans", -20);
    // The SGlyphDC constructor takes no strike-out setting, so this context is built from the
    // LOGFONTW and given the same drawing state by hand.
    logFont.lfStrikeOut = 1;
    SFontDC struck(logFont);
    uint8* bits = struck.Bitmap(64, -64);
    SetBkMode(struck.m_DC, TRANSPARENT);
    SetTextColor(struck.m_DC, 0xFF0000);
    RECT rect{2, 2, 62, 62};
    // Two spaces ink nothing but their strike-out.
    DrawTextW(plain.m_DC, u"  ", 2, &rect, kGlyphFormat);
    DrawTextW(struck.m_DC, u"  ", 2, &rect, kGlyphFormat);
    EXPECT_FALSE(BlueInk(plain.m_Bits, 64, 64).Any());
    const SInk ink = BlueInk(bits, 64, 64);
    ASSERT_TRUE(ink.Any());
    const TEXTMETRICW tm = struck.Metrics();
    EXPECT_EQ(tm.tmStruckOut, 1);
    EXPECT_EQ(ink.m_Left, 2);
    // The right edge is inclusive, hence the minus one: the line must cover the advances of both
    // spaces exactly.
    EXPECT_EQ(ink.m_Right, 2 + 2 * struck.Advance(' ') - 1);
    // The line has to lie above the baseline and below the internal leading, with no exact row
    // demanded.
    EXPECT_LT(ink.m_Bottom, 2 + tm.tmAscent);
    EXPECT_GT(ink.m_Top, 2 + tm.tmInternalLeading);
}

TEST(GdiDraw, MeasuresLinesAndPrefixes)
{
    SGlyphDC dc;
    const TEXTMETRICW tm = dc.Metrics();
    RECT rect{10, 20, 11, 21};
    // DT_CALCRECT only measures: it keeps the top left corner, moves right and bottom to fit the
    // text and draws nothing. Starting from a one pixel rectangle proves that the size comes from
    // the text.
    EXPECT_EQ(DrawTextW(dc.m_DC, u"Wi", 2, &rect, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(rect.right, 10 + dc.Advance('W') + dc.Advance('i'));
    EXPECT_EQ(rect.bottom, 20 + tm.tmHeight);
    EXPECT_FALSE(BlueInk(dc.m_Bits, 64, 64).Any());

    rect = {0, 0, 1, 1};
    // "\r\n" counts as one line break and so does "\n" alone, giving three lines. The width is
    // that of the widest line, "Wi".
    EXPECT_EQ(DrawTextW(dc.m_DC, u"Wi\r\nj\nW", -1, &rect, DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(rect.right, dc.Advance('W') + dc.Advance('i'));
    // The rectangle is reset before each measurement because the call before has overwritten it.
    rect = {0, 0, 1, 1};
    // With prefixes on, "&&" measures as a single '&', and the lone '&' in the next text takes no
    // width. DT_NOPREFIX gives it its width back.
    DrawTextW(dc.m_DC, u"a&&b", -1, &rect, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(rect.right, dc.Advance('a') + dc.Advance('&') + dc.Advance('b'));
    rect = {0, 0, 1, 1};
    DrawTextW(dc.m_DC, u"a&b", -1, &rect, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(rect.right, dc.Advance('a') + dc.Advance('b'));
    rect = {0, 0, 1, 1};
    DrawTextW(dc.m_DC, u"a&b", -1, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(rect.right, dc.Advance('a') + dc.Advance('&') + dc.Advance('b'));
}

TEST(GdiDraw, FailuresAnswerZero)
{
    SGlyphDC dc;
    RECT rect{0, 0, 10, 10};
    // In turn: no rectangle, no text, a handle that was never created, and a context into which
    // neither font nor bitmap was selected. All four must answer 0.
    EXPECT_EQ(DrawTextW(dc.m_DC, u"W", 1, nullptr, kGlyphFormat), 0);
    EXPECT_EQ(DrawTextW(dc.m_DC, nullptr, -1, &rect, kGlyphFormat), 0);
    EXPECT_EQ(DrawTextW(0x7FFFFFF0u, u"W", 1, &rect, kGlyphFormat), 0);
    const HDC bare = CreateCompatibleDC(0);
    EXPECT_EQ(DrawTextW(bare, u"W", 1, &rect, kGlyphFormat), 0);
    DeleteDC(bare);
}

TEST(GdiDraw, DibSectionsAreChecked)
{
    struct SCase
    {
        LONG m_Width;
        LONG m_Height;
        WORD m_Bits;
        DWORD m_Compression;
        bool m_Made;
    };
    // 4096 is the largest size accepted on either axis and 4097 is refused. A zero width or height
    // is refused as well, and so are 16 bits per pixel and a compression other than BI_RGB.
    const SCase cases[] = {
        {16, -16, 24, BI_RGB, true},  {16, 16, 32, BI_RGB, true},      {4096, -4096, 24, BI_RGB, true},
        {4097, -16, 24, BI_RGB, false}, {16, -4097, 24, BI_RGB, false}, {0, -16, 24, BI_RGB, false},
        {16, 0, 24, BI_RGB, false},   {16, -16, 16, BI_RGB, false},     {16, -16, 24, 3, false},
    };
    for (const SCase& c : cases) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), c.m_Width, c.m_Height, 1, c.m_Bits, c.m_Compression, 0, 0, 0, 0,
                          0};
        // Starting from a non-null pointer shows that a refused call really sets it to null.
        void* bits = reinterpret_cast<void*>(1);
        const HBITMAP bitmap = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_EQ(bitmap != 0, c.m_Made) << c.m_Width << "x" << c.m_Height;
        if (!bitmap) {
            EXPECT_EQ(bits, nullptr);
            continue;
        }
        // Row size in bytes, rounded up to a multiple of four. A height may be negative, so the
        // size in bytes below uses its absolute value, and all of those bytes must start as zero.
        const size_t stride = (size_t(c.m_Width) * c.m_Bits / 8 + 3) & ~size_t(3);
        const uint8* bytes = static_cast<const uint8*>(bits);
        EXPECT_EQ(std::count(bytes, bytes + stride * size_t(std::abs(c.m_Height)), 0),
                  ptrdiff_t(stride * size_t(std::abs(c.m_Height))));
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    EXPECT_EQ(CreateDIBSection(0, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), 0u);
}

TEST(GdiDraw, ABitmapIsSelectedIntoOneDCAtATime)
{
    SGlyphDC dc;
    const HDC other = CreateCompatibleDC(dc.m_DC);
    ASSERT_NE(other, 0u);
    // The bitmap is still selected into dc, so a second context cannot take it and it cannot be
    // deleted either.
    EXPECT_EQ(SelectObject(other, dc.m_Bitmap), 0u);
    EXPECT_FALSE(DeleteObject(dc.m_Bitmap));
    // Each setter returns the value it replaces, so the order of these calls matters. The first
    // call on each setting shows the default of a new context: opaque mode, black text and white
    // background.
    EXPECT_EQ(SetBkMode(other, OPAQUE), OPAQUE);
    EXPECT_EQ(SetBkMode(other, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextColor(other, 0x123456), 0u);
    EXPECT_EQ(SetTextColor(other, 0), 0x123456u);
    EXPECT_EQ(SetBkColor(other, 0), 0xFFFFFFu);
    DeleteDC(other);
}

TEST(GdiDraw, ThreadsOnTheirOwnDCsDrawTheSame)
{
    // The vector has its full size before a thread starts and each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::vector<uint8>> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value because the loop changes t while the threads run.
        threads.emplace_back([&results, t]() {
            SGlyphDC dc(t % 2 ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY);
            for (int32 i = 0; i < 20; ++i) {
                RECT rect{1, 1, 63, 63};
                DrawTextW(dc.m_DC, u"W\u00E4j", 3, &rect, kGlyphFormat);
            }
            // The pixels are copied out while dc still exists, as it ends together with the
            // thread's function.
            results[t].assign(dc.m_Bits, dc.m_Bits + 64 * 192);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Even threads draw anti-aliased and odd ones monochrome. Equal pairs show that parallel
    // drawing does not disturb the result, and the last check that the two qualities really
    // differ.
    EXPECT_EQ(results[0], results[2]);
    EXPECT_EQ(results[1], results[3]);
    EXPECT_NE(results[0], results[1]);
}

} // namespace
