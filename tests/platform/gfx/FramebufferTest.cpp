/*
 * Checks what drawing goes into: the cache of framebuffers per attachment set, depth-only
 * rendering, sample count clamping and the back buffer with its resolve. The cache hands out plain
 * pointers that it keeps itself, and destroying an attached texture or renderbuffer drops the
 * entries that used it. For the back buffer, drawing goes to the draw target and Present brings
 * the picture to the resolved framebuffer, where pixels are read. Depth state switched on for a
 * draw is switched off again, as the context is shared.
 */
#include "GfxTestContext.h"

#include "platform/gfx/BackBuffer.h"
#include "platform/gfx/Caps.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cstring>

using namespace Platform::Gfx;

TEST(GfxFramebuffer, OneEntryPerAttachmentSetDroppedWithItsObject)
{
    QUOR_GFX_CONTEXT(context);
    CFramebufferCache& cache = context->Framebuffers();
    std::unique_ptr<CTexture> colour = CTexture::Create(*context, ETextureKind::Tex2D, 5, EFront::D3D9, 16, 16, 1, 1);
    std::unique_ptr<CRenderbuffer> depth = CRenderbuffer::Create(*context, 2, EFront::D3D9, 16, 16, 0);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    // The cache belongs to the shared context and may already hold entries, so counts are compared
    // with this starting value.
    size_t before = cache.GetEntryCount();
    SAttachmentSet set;
    set.m_Colour[0].m_Texture = colour.get();
    set.m_Depth.m_Renderbuffer = depth.get();
    CFramebuffer* first = cache.Get(set);
    ASSERT_NE(first, nullptr);
    // Asking again with an equal set returns the same pointer instead of adding an entry.
    EXPECT_EQ(cache.Get(set), first);
    SAttachmentSet colourOnly;
    colourOnly.m_Colour[0].m_Texture = colour.get();
    CFramebuffer* second = cache.Get(colourOnly);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.GetEntryCount(), before + 2);
    // Both sets use this texture, so destroying it removes both entries, although the depth buffer
    // of the first still exists. The pointers first and second must not be used after this.
    colour.reset();
    EXPECT_EQ(cache.GetEntryCount(), before);
    depth.reset();

    // A compressed colour attachment makes no complete framebuffer.
    std::unique_ptr<CTexture> compressed =
        CTexture::Create(*context, ETextureKind::Tex2D, 6, EFront::D3D9, 8, 8, 1, 1);
    ASSERT_NE(compressed, nullptr);
    SAttachmentSet wrong;
    wrong.m_Colour[0].m_Texture = compressed.get();
    std::string status;
    EXPECT_EQ(cache.Get(wrong, &status), nullptr);
    EXPECT_NE(status.find("incomplete"), std::string::npos) << status;
    // A set without attachments yields no framebuffer either.
    EXPECT_EQ(cache.Get(SAttachmentSet{}, &status), nullptr);
}

// The Direct3D 9 "NULL" format: a set with only a depth texture draws depth.
TEST(GfxFramebuffer, ColourlessSetRendersDepthOnly)
{
    QUOR_GFX_CONTEXT(context);
    std::unique_ptr<CTexture> depth = CTexture::Create(*context, ETextureKind::Tex2D, 3, EFront::D3D9, 8, 8, 1, 1);
    ASSERT_NE(depth, nullptr);
    SAttachmentSet set;
    set.m_Depth.m_Texture = depth.get();
    CFramebuffer* framebuffer = context->Framebuffers().Get(set);
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_FALSE(framebuffer->HasColour());
    const float none[4] = {0, 0, 0, 0};
    // The colour flag is passed although there is no colour attachment: the clear must still
    // succeed and set depth to 1.
    ASSERT_TRUE(Clear(*context, *framebuffer, nullptr, none, 1.0f, 0, kClearColour | kClearDepth));
    std::unique_ptr<CProgram> flat = QuorTest::MakeProgram(*context, QuorTest::kFlat);
    ASSERT_NE(flat, nullptr);
    // Depth 0 everywhere the quad covers: clip z = 0 with the 0-to-1 range.
    SetDepthState(*context, true, true);
    // Covers the upper half only, rows 0 to 3 of 8, so the lower half keeps the cleared depth for
    // comparison.
    QuorTest::DrawQuad(*context, *flat, *framebuffer, -1, 0, 1, 1);
    // Put back because later draws on the shared context do not set the depth state themselves.
    SetDepthState(*context, false, false);
    std::vector<uint8> bytes;
    ASSERT_TRUE(depth->Read(0, 0, {0, 0, 8, 8}, bytes));
    float top = 0;
    float bottom = 0;
    // Each depth value is a 4-byte float, copied out to avoid an unaligned or wrongly typed
    // access. The second one is the first pixel of row 7, at byte 7 * 8 * 4 = 224.
    std::memcpy(&top, bytes.data(), 4);
    std::memcpy(&bottom, bytes.data() + 7 * 8 * 4, 4);
    EXPECT_EQ(top, 0.0f);
    EXPECT_EQ(bottom, 1.0f);
    std::vector<uint8> colour;
    // With no colour attachment there is nothing to read, so the call reports failure.
    EXPECT_FALSE(ReadPixels(*context, *framebuffer, {0, 0, 8, 8}, EFront::D3D9, colour));
}

TEST(GfxFramebuffer, SampleCountsClampToWhatTheDriverOffers)
{
    QUOR_GFX_CONTEXT(context);
    const std::vector<int32>& offered = ProbeCaps().SampleCounts(5);
    ASSERT_FALSE(offered.empty()) << "needs multisampling of RGBA8, which the GL driver lacks";
    // The list runs from the largest count to the smallest, so back() is the minimum and front()
    // the maximum.
    int32 smallest = offered.back();
    std::unique_ptr<CRenderbuffer> above =
        CRenderbuffer::Create(*context, 5, EFront::D3D10, 8, 8, offered.front() + 9);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->GetSamples(), offered.front());
    // Rounding up shows only if the driver's minimum is above 2: with 4 as the smallest, a request
    // for 2 gives 4.
    if (smallest > 2) {
        std::unique_ptr<CRenderbuffer> below = CRenderbuffer::Create(*context, 5, EFront::D3D10, 8, 8, 2);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->GetSamples(), smallest);
    }
    // One sample means no multisampling, which is reported as 0.
    std::unique_ptr<CRenderbuffer> single = CRenderbuffer::Create(*context, 5, EFront::D3D10, 8, 8, 1);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetSamples(), 0);
}

// A 4-sample back buffer with a diagonal edge: resolved, edge pixels lie
// strictly between the colours, pixels away from it hold exactly one.
TEST(GfxBackBuffer, MultisampledEdgeResolvesToMixedPixels)
{
    QUOR_GFX_CONTEXT(context);
    const std::vector<int32>& offered = ProbeCaps().SampleCounts(5);
    ASSERT_NE(std::find(offered.begin(), offered.end(), 4), offered.end())
        << "needs 4 samples of RGBA8, which the GL driver does not offer";
    std::unique_ptr<CBackBuffer> back = CBackBuffer::Create(*context, 64, 64, 2, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSamples(), 4);
    const float black[4] = {0, 0, 0, 1};
    ASSERT_TRUE(Clear(*context, *back->GetDrawTarget(), nullptr, black, 1, 0, kClearColour | kClearDepth));
    std::unique_ptr<CProgram> flat = QuorTest::MakeProgram(*context, QuorTest::kFlat);
    ASSERT_NE(flat, nullptr);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_TRUE(flat->SetVectors(flat->FindUniform("uColour"), white, 1));
    // One triangle: the top-left half of the picture above the diagonal.
    const float corners[3][4] = {{-1, 1, 0, 0}, {1, 1, 0, 0}, {-1, -1, 0, 0}};
    ASSERT_TRUE(flat->SetVectors(flat->FindUniform("uPositions"), corners[0], 3));
    BindForDrawing(*context, *back->GetDrawTarget());
    SetViewport(*context, 0, 0, 64, 64, 0, 1, EPixelCentres::D3D10);
    ASSERT_TRUE(flat->Use());
    ASSERT_TRUE(DrawArrays(*context, EPrimitive::TriangleList, 0, 3));
    // Cleared right before presenting, so the count of 1 below stems from this call alone.
    ResetCounters();
    ASSERT_TRUE(back->Present(nullptr, false));
    EXPECT_EQ(GetCounters().m_Presents.load(), 1u);
    EXPECT_EQ(back->GetPresentedFrames(), 1u);
    std::vector<uint8> bytes = QuorTest::ReadAll(*back->GetResolved(), EFront::D3D10);
    int mixed = 0;
    int wrongAway = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8 value = bytes[(y * 64 + x) * 4];
            // The edge runs from the bottom-left to the top-right corner, through the pixels where
            // x + y = 63. Pixel (10, 20) gives -33 and must be white, (40, 50) gives 27 and must
            // be black. From -1 to 1 a pixel may be mixed, so there only blends are counted.
            int distance = x + y - 63;
            if (distance <= -2 || distance >= 2)
                wrongAway += value != (distance < 0 ? 255 : 0);
            else
                mixed += value > 0 && value < 255;
        }
    EXPECT_EQ(wrongAway, 0);
    EXPECT_GT(mixed, 0);
    // Readback resolves a multisampled source first.
    EXPECT_EQ(QuorTest::ReadAll(*back->GetDrawTarget(), EFront::D3D10), bytes);
}

TEST(GfxBackBuffer, ResizeAndDepthFormats)
{
    QUOR_GFX_CONTEXT(context);
    // Index 4 is a colour format, so it is refused as the depth format.
    EXPECT_EQ(CBackBuffer::Create(*context, 16, 16, 4, 0), nullptr);
    // Index 0 has no entry in the format table, yet a back buffer accepts it like the depth
    // formats 1 to 3.
    for (uint32 depth : {0u, 1u, 2u, 3u}) {
        std::unique_ptr<CBackBuffer> back = CBackBuffer::Create(*context, 16, 16, depth, 0);
        ASSERT_NE(back, nullptr) << depth;
        ASSERT_TRUE(back->Resize(32, 8));
        // The framebuffers are fetched again after the resize instead of being kept from before
        // it.
        EXPECT_EQ(back->GetResolved()->GetWidth(), 32);
        EXPECT_EQ(back->GetResolved()->GetHeight(), 8);
        // Without multisampling there is nothing to resolve, so both names lead to the same
        // framebuffer.
        EXPECT_EQ(back->GetDrawTarget(), back->GetResolved());
    }
}
