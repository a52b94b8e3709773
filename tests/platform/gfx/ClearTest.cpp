/*
 * Clears a 64 x 64 target and compares the pixels read back with expected bytes, first for whole
 * clears in both byte orders, then for a rectangle. The byte order is chosen when reading, so one
 * clear serves both comparisons. Wrong bytes are counted and checked once, which keeps a failure
 * to a single message instead of thousands.
 */
#include "GfxTestContext.h"

#include "platform/gfx/TestHooks.h"

using namespace Platform::Gfx;
using QuorTest::MakeTarget;
using QuorTest::ReadAll;

namespace
{

// One clear colour and the bytes a pixel must then have. For 0.2, 0.4, 1.0 these are 0.2 * 255 =
// 51, 102 and 255.
struct SClearCase
{
    float m_Colour[4];
    uint8 m_D3D10[4];
    // Blue, green, red, alpha: the bytes of m_D3D10 with the first and third swapped.
    uint8 m_D3D9[4];
};

// Every pixel of a 64 x 64 RGBA8 target; UNORM targets round (0.5 gives 128).
const SClearCase kClearCases[] = {
    {{0.2f, 0.4f, 1.0f, 1.0f}, {51, 102, 255, 255}, {255, 102, 51, 255}},
    {{0.5f, 0.25f, 1.0f, 1.0f}, {128, 64, 255, 255}, {255, 64, 128, 255}},
    {{0.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

} // namespace

TEST(GfxClear, EveryPixelInBothFrontOrders)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = MakeTarget(64, 64);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    // The target is reused, so each clear also has to replace the colour of the one before.
    for (const SClearCase& c : kClearCases) {
        ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, c.m_Colour, 1.0f, 0, kClearColour));
        std::vector<uint8> d3d10 = ReadAll(*target.m_Framebuffer, EFront::D3D10);
        std::vector<uint8> d3d9 = ReadAll(*target.m_Framebuffer, EFront::D3D9);
        // The loop below reads up to the last byte without further checks, so a short result has
        // to stop the test here.
        ASSERT_EQ(d3d10.size(), 64u * 64u * 4u);
        ASSERT_EQ(d3d9.size(), 64u * 64u * 4u);
        int wrong = 0;
        for (size_t pixel = 0; pixel < 64 * 64; ++pixel)
            for (int channel = 0; channel < 4; ++channel)
                wrong += d3d10[pixel * 4 + channel] != c.m_D3D10[channel] ||
                         d3d9[pixel * 4 + channel] != c.m_D3D9[channel];
        EXPECT_EQ(wrong, 0) << "clear " << c.m_Colour[0] << ", " << c.m_Colour[1] << ", " << c.m_Colour[2];
    }
}

TEST(GfxClear, RectangleLeavesEveryOtherPixel)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = MakeTarget(64, 64);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    // Gives the pixels outside the rectangle a known colour, so that a stray write shows.
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, black, 1.0f, 0, kClearColour));
    // x, y, width and height: columns 10 to 29 and rows 4 to 10 turn white, as 10 + 20 = 30 and 4
    // + 7 = 11 are already outside.
    SRect rect{10, 4, 20, 7};
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, &rect, white, 1.0f, 0, kClearColour));
    std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 10 && x < 30 && y >= 4 && y < 11;
            wrong += bytes[(y * 64 + x) * 4] != (inside ? 255 : 0);
        }
    EXPECT_EQ(wrong, 0);
    // A rectangle leaving the target is refused, not clipped.
    SRect outside{60, 0, 5, 5};
    // 60 + 5 = 65 is one column more than the target has.
    EXPECT_FALSE(Clear(*context, *target.m_Framebuffer, &outside, white, 1.0f, 0, kClearColour));
}
