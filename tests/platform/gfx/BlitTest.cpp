/*
 * Copies a tiny black and white source into other framebuffers and reads the pixels back to check
 * filtering, placement and refusals. The source is made by two clears, and since black, white and
 * the blue background can be told apart by red alone, the checks look at one byte in four. Blits
 * that must be refused are judged by their return value.
 */
#include "GfxTestContext.h"

using namespace Platform::Gfx;
using QuorTest::MakeTarget;
using QuorTest::ReadAll;

namespace
{

// A 2 x 1 source, black on the left and white on the right.
QuorTest::SGfxTarget BlackAndWhite(CContext& context)
{
    QuorTest::SGfxTarget source = MakeTarget(2, 1);
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    // x, y, width and height: the right one of the two texels.
    SRect right{1, 0, 1, 1};
    // The whole source turns black first and the right texel white after it; the other way round,
    // the full clear would wipe out the white.
    EXPECT_TRUE(source.m_Framebuffer && Clear(context, *source.m_Framebuffer, nullptr, black, 1, 0, kClearColour) &&
                Clear(context, *source.m_Framebuffer, &right, white, 1, 0, kClearColour));
    return source;
}

// In D3D10 order red is the first of the four bytes of a pixel.
std::vector<uint8> RedRow(const std::vector<uint8>& bytes)
{
    std::vector<uint8> row;
    for (size_t i = 0; i < bytes.size(); i += 4)
        row.push_back(bytes[i]);
    return row;
}

} // namespace

TEST(GfxBlit, PointRepeatsAndLinearBlendsWhenStretching)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget source = BlackAndWhite(*context);
    QuorTest::SGfxTarget wide = MakeTarget(8, 1);
    ASSERT_TRUE(source.m_Framebuffer && wide.m_Framebuffer);
    const SRect from{0, 0, 2, 1};
    const SRect to{0, 0, 8, 1};

    // Each source texel covers 8 / 2 = 4 destination texels, with a hard step between the fourth
    // and the fifth.
    ASSERT_TRUE(Blit(*context, *source.m_Framebuffer, from, *wide.m_Framebuffer, to, false));
    EXPECT_EQ(RedRow(ReadAll(*wide.m_Framebuffer, EFront::D3D10)), (std::vector<uint8>{0, 0, 0, 0, 255, 255, 255, 255}));

    ASSERT_TRUE(Blit(*context, *source.m_Framebuffer, from, *wide.m_Framebuffer, to, true));
    std::vector<uint8> blended = RedRow(ReadAll(*wide.m_Framebuffer, EFront::D3D10));
    // The outer texels keep their colours, the middle ones rise between them.
    EXPECT_EQ(blended.front(), 0);
    EXPECT_EQ(blended.back(), 255);
    // Measured between the two source texel centres, destination texel i samples at (i + 0.5) / 4
    // - 0.5: 0.375 for 3 and 0.625 for 4. Both must be true mixtures, but their exact values are
    // left to the filter's precision.
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_GT(blended[i], 0) << i;
        EXPECT_LT(blended[i], 255) << i;
    }
    for (size_t i = 1; i < blended.size(); ++i)
        EXPECT_LE(blended[i - 1], blended[i]) << i;
}

TEST(GfxBlit, SubRectanglesAndRefusals)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget source = BlackAndWhite(*context);
    QuorTest::SGfxTarget destination = MakeTarget(4, 4);
    ASSERT_TRUE(source.m_Framebuffer && destination.m_Framebuffer);
    // Blue has no red, so a red byte of 255 can only come from the white texel.
    const float blue[4] = {0, 0, 1, 1};
    ASSERT_TRUE(Clear(*context, *destination.m_Framebuffer, nullptr, blue, 1, 0, kClearColour));
    // The white texel into the 2 x 2 block at (2, 1), top-left coordinates
    // (point: a linear blit of a part filters across its edge).
    ASSERT_TRUE(Blit(*context, *source.m_Framebuffer, SRect{1, 0, 1, 1}, *destination.m_Framebuffer, SRect{2, 1, 2, 2},
                     false));
    std::vector<uint8> bytes = ReadAll(*destination.m_Framebuffer, EFront::D3D10);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bytes[size_t(y * 4 + x) * 4], x >= 2 && y >= 1 && y <= 2 ? 255 : 0) << x << "," << y;

    // Rectangles outside either framebuffer are refused.
    EXPECT_FALSE(Blit(*context, *source.m_Framebuffer, SRect{1, 0, 2, 1}, *destination.m_Framebuffer,
                      SRect{0, 0, 1, 1}, false));
    // The rectangle starts inside, but 3 + 2 = 5 passes the side of 4.
    EXPECT_FALSE(Blit(*context, *source.m_Framebuffer, SRect{0, 0, 1, 1}, *destination.m_Framebuffer,
                      SRect{3, 3, 2, 2}, false));
    // A multisampled source resolves only into a rectangle of its own size.
    std::unique_ptr<CRenderbuffer> multisampled = CRenderbuffer::Create(*context, 5, EFront::D3D10, 4, 4, 4);
    ASSERT_NE(multisampled, nullptr);
    SAttachmentSet set;
    // The set holds a plain pointer; multisampled keeps the ownership and has to outlive the blits
    // below.
    set.m_Colour[0].m_Renderbuffer = multisampled.get();
    CFramebuffer* samples = context->Framebuffers().Get(set);
    ASSERT_NE(samples, nullptr);
    // Nothing is drawn into the samples, so only the return values count: 4 x 4 into 2 x 2 would
    // need scaling and fails, 4 x 4 into 4 x 4 passes.
    EXPECT_FALSE(Blit(*context, *samples, SRect{0, 0, 4, 4}, *destination.m_Framebuffer, SRect{0, 0, 2, 2}, true));
    EXPECT_TRUE(Blit(*context, *samples, SRect{0, 0, 4, 4}, *destination.m_Framebuffer, SRect{0, 0, 4, 4}, true));
}
