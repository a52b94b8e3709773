#include "tests/render/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using QuorTest::CTextureEngine;
using QuorTest::CWorkingFolder;

namespace
{
// A streaming engine and its textures: "W H" files read at once, 4 bytes per
// pixel, a full chain counted as its top level.
class TextureStreamer : public ::testing::Test
{
protected:
    void Start(int32 deviceType = 2)
    {
        CTextureEngine::SOptions options;
        options.m_Variants = 1;
        options.m_Streaming = 1;
        options.m_DeviceType = deviceType;
        m_Engine = std::make_unique<CTextureEngine>(options);
        ASSERT_TRUE(m_Engine->IsReady());
        ASSERT_NE(m_Engine->Streamer(), nullptr);
        ASSERT_TRUE(m_Engine->Streamer()->IsEnabled());
    }
    CTexture* Load(const std::string& name, int32 width, int32 height, int32 lastUsed, int32 levels = -1,
                   int32 defer = 0)
    {
        m_Folder.Write(name, std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(levels));
        TEXTURE_DESC description;
        description.DeferFullQuality = defer;
        CTexture* texture = m_Engine->m_Textures->LoadTextureWithOptions(name.c_str(), description, true);
        EXPECT_NE(texture, nullptr) << name;
        if (texture)
            texture->LastUsedFrame = lastUsed;
        return texture;
    }
    // Frames through the manager's own step, at the given frame numbers.
    void Frames(std::initializer_list<int32> frames)
    {
        for (int32 frame : frames) {
            m_Engine->m_Engine.m_FrameCounter = frame;
            m_Engine->m_Textures->BeginFrame();
        }
    }
    bool IsReduced(CTexture* texture)
    {
        const auto& reduced = m_Engine->Streamer()->GetReduced();
        return std::find(reduced.begin(), reduced.end(), texture) != reduced.end();
    }
    CWorkingFolder m_Folder {"quor-streamer"};
    std::unique_ptr<CTextureEngine> m_Engine;
};
} // namespace

TEST_F(TextureStreamer, AtTheLowThresholdNothingIsReduced)
{
    Start();
    CTexture* texture = Load("a.dds", 4000, 4000, 0);
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 64000000u);
    Frames({1000, 2000, 3000});
    EXPECT_FALSE(IsReduced(texture));
    EXPECT_EQ(texture->FullQualityWanted, 0);
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 64000000u);
}

TEST_F(TextureStreamer, BetweenTheThresholdsOnlyLongIdleTexturesAreReducedLastListedFirst)
{
    Start();
    CTexture* first = Load("a.dds", 4000, 2000, 0);
    CTexture* second = Load("b.dds", 4000, 2000, 0);
    CTexture* recent = Load("c.dds", 2000, 1000, 950);
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 72000000u);
    // The first update only learns the frame.
    Frames({1000});
    EXPECT_FALSE(IsReduced(second));
    Frames({1001});
    EXPECT_TRUE(IsReduced(second));
    EXPECT_FALSE(IsReduced(first)) << "the pass stops once at the low threshold";
    EXPECT_FALSE(IsReduced(recent)) << "drawn 50 frames ago";
    EXPECT_EQ(second->Current.Width, 1000);
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 32000000u + 2000000u + 8000000u);
}

TEST_F(TextureStreamer, AboveTheHighThresholdTheLeastRecentlyDrawnGoFirst)
{
    Start();
    EXPECT_EQ(m_Engine->Streamer()->GetHighThreshold(), 256000000u);
    std::vector<CTexture*> textures;
    const int32 lastUsed[] = {990, 950, 999, 1000, 900};
    for (int32 i = 0; i < 5; ++i)
        textures.push_back(Load("t" + std::to_string(i) + ".dds", 4000, 4000, lastUsed[i]));
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 320000000u);
    Frames({1000, 1000});
    EXPECT_EQ(m_Engine->Streamer()->GetReduced(), (std::vector<CTexture*> {textures[4], textures[1]}));
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 192000000u + 8000000u);
}

TEST_F(TextureStreamer, TheTenthInterfaceAllowsTwiceTheMemory)
{
    Start(3);
    EXPECT_EQ(m_Engine->Streamer()->GetHighThreshold(), 512000000u);
    for (int32 i = 0; i < 5; ++i)
        Load("t" + std::to_string(i) + ".dds", 4000, 4000, 950 + i);
    Frames({1000, 1000});
    EXPECT_TRUE(m_Engine->Streamer()->GetReduced().empty());
}

TEST_F(TextureStreamer, ASingleLevelIsNeverReducedUnlessItMayBeReleased)
{
    Start();
    CTexture* single = Load("s.dds", 8000, 8001, 0, 1);
    EXPECT_GT(m_Engine->Streamer()->GetUsedBytes(), 256000000u);
    Frames({1000, 2000});
    EXPECT_FALSE(IsReduced(single));
    EXPECT_EQ(single->FullQualityWanted, 0);

    CTexture* released = Load("r.dds", 1000, 1000, 0, 1, 1);
    Frames({3000});
    EXPECT_EQ(released->FullQualityDeferred, 1) << "released instead of reduced";
    EXPECT_FALSE(released->HasDeviceTexture());
    EXPECT_EQ(single->FullQualityWanted, 0);
    // The next access reads it again.
    EXPECT_EQ(released->EnsureFullQuality(), 1);
    EXPECT_TRUE(released->HasDeviceTexture());
    EXPECT_EQ(released->FullQualityDeferred, 0);
}

TEST_F(TextureStreamer, ADrawnReducedTextureGetsOneLoadAndDestroyingItGivesItBack)
{
    Start();
    CTexture* texture = Load("a.dds", 4000, 4001, 0);
    Frames({1000, 1001});
    ASSERT_TRUE(IsReduced(texture));
    std::vector<CResourceRequest*> held = QuorTest::HoldLoaderBuffers(m_Engine->Loader(), m_Folder);
    for (int32 frame = 1002; frame < 1012; ++frame) {
        texture->UseCount = 1;
        texture->LastUsedFrame = frame;
        Frames({frame});
    }
    EXPECT_EQ(m_Engine->Streamer()->GetPendingCount(), 1u);
    EXPECT_EQ(m_Engine->Loader().GetPendingCount(), 1u);
    EXPECT_NE(m_Engine->m_Textures->ReleaseTexture(texture), 0);
    EXPECT_EQ(m_Engine->Streamer()->GetPendingCount(), 0u);
    EXPECT_EQ(m_Engine->Loader().GetPendingCount(), 0u) << "the request was given back";
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 0u);
    for (CResourceRequest* request : held)
        m_Engine->Loader().CancelRequest(request);
}

TEST_F(TextureStreamer, AFinishedLoadRestoresTheFullTexture)
{
    Start();
    CTexture* texture = Load("a.dds", 4000, 4001, 0);
    Frames({1000, 1001});
    ASSERT_TRUE(IsReduced(texture));
    texture->UseCount = 1;
    Frames({1002});
    // Queued in the frame after the one it was drawn in.
    Frames({1003});
    ASSERT_EQ(m_Engine->Streamer()->GetPendingCount(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_Engine->Loader().GetPendingCount() != 0 && std::chrono::steady_clock::now() < deadline)
        Platform::Sleep(1);
    int32 frame = 1004;
    while (m_Engine->Streamer()->GetPendingCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        Platform::Sleep(1);
        texture->LastUsedFrame = frame;
        Frames({frame++});
    }
    EXPECT_EQ(m_Engine->Streamer()->GetPendingCount(), 0u);
    EXPECT_FALSE(IsReduced(texture));
    EXPECT_EQ(texture->FullQualityWanted, 0);
    EXPECT_EQ(texture->Current.Width, 4000);
    EXPECT_EQ(m_Engine->Streamer()->GetUsedBytes(), 64016000u);

    // Trimming reduces every resident texture with levels to drop.
    m_Engine->m_Textures->TrimResources();
    EXPECT_TRUE(IsReduced(texture));
    EXPECT_EQ(texture->LastUsedFrame, 0);
}

TEST_F(TextureStreamer, WhileStreamingIsPausedASmallerVariantIsReadFirst)
{
    Start();
    m_Folder.Write("a_0.dds", "400 400 full");
    m_Folder.Write("a_2.dds", "100 100 small");
    m_Folder.Write("b_1.dds", "400 400 only one");
    m_Engine->m_Engine.m_StreamingPaused = 1;
    CTexture* texture = m_Engine->m_Textures->LoadTexture("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(CTextureEngine::Bytes(texture), "100 100 small");
    EXPECT_EQ(texture->FullQualityWanted, 1);
    EXPECT_TRUE(IsReduced(texture));
    EXPECT_EQ(m_Engine->FileOf(texture), "a_0.dds") << "the chosen file is the full one";
    // Without the variant of the quality level itself nothing smaller is looked for.
    CTexture* other = m_Engine->m_Textures->LoadTexture("b.png");
    EXPECT_EQ(CTextureEngine::Bytes(other), "");
    EXPECT_EQ(other->FullQualityWanted, 0);

    // Drawn once streaming goes on: the full file replaces the small one.
    m_Engine->m_Engine.m_StreamingPaused = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int32 frame = 1;
    do {
        texture->UseCount = 1;
        texture->LastUsedFrame = frame;
        Frames({frame++});
        Platform::Sleep(1);
    } while (CTextureEngine::Bytes(texture) != "400 400 full" && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(CTextureEngine::Bytes(texture), "400 400 full");
    EXPECT_FALSE(IsReduced(texture));
}
