// The font core's CPU atlas: pages of 256 x 256 as the glyphs need them,
// codes the face lacks skipped when preloading.

#include "platform/d3dx/FontCore.h"

#include <gtest/gtest.h>

#include <algorithm>

using Platform::D3DX::CFontCore;

namespace
{

LOGFONTW LogFont(LONG height)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfQuality = ANTIALIASED_QUALITY;
    std::copy_n(u"DejaVu Sans", 12, font.lfFaceName);
    return font;
}

// The codes of the range the face maps.
size_t MappedCodes(HDC dc, UINT first, UINT last)
{
    size_t mapped = 0;
    for (UINT code = first; code <= std::min<UINT>(last, 0x10FFFF); ++code) {
        ABC abc{};
        mapped += GetCharABCWidthsW(dc, code, code, &abc) ? 1 : 0;
    }
    return mapped;
}

TEST(D3DXFontCore, AtlasGrowsByPagesAndSkipsMissingCodes)
{
    struct SCase
    {
        LONG m_Height;
        UINT m_First;
        UINT m_Last;
        size_t m_MinPages;
        size_t m_MaxPages;
    };
    const SCase cases[] = {
        {-12, 32, 126, 1, 1},
        {-40, 32, 0x4FF, 4, 40},
        {-20, 0xFFF0, 0xFFFE, 1, 1},
        // Past Unicode's last code nothing is looked at.
        {-12, 0x110000, 0xFFFFFFFF, 1, 1},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<CFontCore> core = CFontCore::Create(LogFont(c.m_Height));
        ASSERT_NE(core, nullptr);
        core->Preload(c.m_First, c.m_Last);
        EXPECT_EQ(core->GetGlyphCount(), MappedCodes(core->GetDC(), c.m_First, c.m_Last)) << c.m_Height;
        EXPECT_GE(core->GetPageCount(), c.m_MinPages) << c.m_Height;
        EXPECT_LE(core->GetPageCount(), c.m_MaxPages) << c.m_Height;
        // Again changes nothing.
        const size_t pages = core->GetPageCount();
        core->Preload(c.m_First, c.m_Last);
        EXPECT_EQ(core->GetPageCount(), pages);
    }
}

TEST(D3DXFontCore, MeasuresWithoutATarget)
{
    std::unique_ptr<CFontCore> core = CFontCore::Create(LogFont(-20));
    ASSERT_NE(core, nullptr);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(core->GetDC(), u"Wi", 2, &size));
    RECT rect{10, 20, 10, 20};
    const float white[4] = {1, 1, 1, 1};
    EXPECT_EQ(core->Draw(nullptr, u"Wi", -1, rect, DT_SINGLELINE | DT_CALCRECT, white), size.cy);
    EXPECT_EQ(rect.right, 10 + size.cx);
    EXPECT_EQ(rect.bottom, 20 + size.cy);
    // Drawing needs a target.
    EXPECT_EQ(core->Draw(nullptr, u"Wi", -1, rect, DT_SINGLELINE, white), 0);
}

} // namespace
