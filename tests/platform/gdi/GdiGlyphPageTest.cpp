// The glyph-page fonts size their pages from tmMaxCharWidth and tmHeight:
// 16 x 16 cells, each side rejected above 2048 and rounded up to a power of
// two between 4 and 2048. This pins what that rule gives on the installed
// DejaVu Sans at 20 pixels, with the stand-in's metrics checked against
// FreeType's own numbers.

#include "tests/platform/gdi/GdiTestSupport.h"

using namespace QuorTest;

namespace
{

// One side of a page; 0 when the font can not have pages.
int32 PageSide(int32 cells)
{
    if (cells > 2048 || cells < 3)
        return 0;
    int32 side = 4;
    while (side < cells)
        side *= 2;
    return side;
}

TEST(GdiGlyphPage, TwentyPixelPagesFromTheInstalledFace)
{
    struct SCase
    {
        bool m_Outlined;
        int32 m_PageWidth;
        int32 m_PageHeight;
    };
    // DejaVu Sans 2.37: at an em of 20 pixels the widest advance is 37
    // pixels (16 cells: 592, outlined 624) and a line 24 (ascender 19,
    // descender 5; 16 lines: 384, outlined 416).
    const SCase cases[] = {{false, 1024, 512}, {true, 1024, 512}};
    const SFreeTypeNumbers ft = FreeTypeNumbers(GameFontPath(), 20 * 64);
    for (const SCase& c : cases) {
        // Outlined fonts rasterise without anti-aliasing.
        SFontDC font(MakeLogFont("DejaVu Sans", -20, FW_NORMAL,
                                 c.m_Outlined ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY));
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(font.m_DC, &tm));
        EXPECT_EQ(tm.tmMaxCharWidth, ft.m_MaxAdvance);
        EXPECT_EQ(tm.tmHeight, ft.m_Ascent + ft.m_Descent);
        const int32 extra = c.m_Outlined ? 2 : 0;
        const int32 width = PageSide(16 * (tm.tmMaxCharWidth + extra));
        const int32 height = PageSide(16 * (tm.tmHeight + extra));
        EXPECT_EQ(width, PageSide(16 * (ft.m_MaxAdvance + extra)));
        EXPECT_EQ(height, PageSide(16 * (ft.m_Ascent + ft.m_Descent + extra)));
        EXPECT_EQ(width, c.m_PageWidth) << "outlined " << c.m_Outlined << ", widest " << tm.tmMaxCharWidth;
        EXPECT_EQ(height, c.m_PageHeight) << "outlined " << c.m_Outlined << ", line " << tm.tmHeight;
    }
}

// Every character of page 0 drawn by the glyph-page layout (A < 0 moves the
// pen right by -A) inks only its own cell, so neighbours never bleed into
// each other's texels.
TEST(GdiGlyphPage, PageZeroCharactersInkOnlyTheirCells)
{
    SFontDC font(MakeLogFont("DejaVu Sans", -20));
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(font.m_DC, &tm));
    const int32 cellWidth = tm.tmMaxCharWidth;
    const int32 cellHeight = tm.tmHeight;
    const int32 width = PageSide(16 * cellWidth);
    const int32 height = PageSide(16 * cellHeight);
    uint8* bits = font.Bitmap(width, -height);
    SetBkMode(font.m_DC, TRANSPARENT);
    SetTextColor(font.m_DC, 0xFF0000);
    SetBkColor(font.m_DC, 0);
    const int32 stride = (width * 3 + 3) & ~3;
    int32 inked = 0;
    for (UINT code = 32; code < 256; ++code) {
        std::fill(bits, bits + stride * height, uint8(0));
        RECT cell{LONG(code % 16) * cellWidth, LONG(code / 16) * cellHeight, 0, 0};
        cell.right = cell.left + cellWidth;
        cell.bottom = cell.top + cellHeight;
        RECT pen = cell;
        ABC abc{};
        if (GetCharABCWidthsW(font.m_DC, code, code, &abc) && abc.abcA < 0)
            pen.left -= abc.abcA;
        const WCHAR text[] = {WCHAR(code), 0};
        ASSERT_EQ(DrawTextW(font.m_DC, text, 1, &pen, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE), tm.tmHeight);
        bool any = false;
        for (int32 y = 0; y < height; ++y) {
            for (int32 x = 0; x < width; ++x) {
                if (!bits[y * stride + x * 3])
                    continue;
                any = true;
                EXPECT_TRUE(x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom)
                    << "U+" << std::hex << code << std::dec << " at " << x << "," << y;
            }
        }
        inked += any ? 1 : 0;
    }
    EXPECT_GT(inked, 180);
}

} // namespace
