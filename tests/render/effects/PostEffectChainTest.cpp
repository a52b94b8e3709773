// The post-effect chain over the headless 64 x 64 frame: the pixels of a
// two-effect sequence, the default register's timer, the rotation matrix,
// the HDR support's constant, the library's name index and the outputs a
// later effect reads.

#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectSequencer.h"
#include "render/posteffects/PostEffectSupport.h"
#include "render/posteffects/PostEffectTarget.h"
#include "engine/services/FileChangeManager.h"
#include "platform/Thread.h"
#include "tests/render/effects/PostEffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Each test feeds effect text to the post-effect manager, runs the chain over a flat scene and
// checks the resulting pixels, shader constants or the manager's own state. Parsing comes first,
// since the chain is built from the effects and sequences the text declares, and effect pointers
// are looked up again after each new parse. Time moves only when a test advances or sets the
// clock, which makes timer and rotation values exact. Pixel checks compare B, G, R with a
// tolerance of one, because halving an odd channel value falls between two bytes.
class PostEffectChainTest : public QuorTest::PostEffectFixture
{
protected:
    // Advances the manager's clock as a frame of that many milliseconds does.
    void Advance(int32 milliseconds) const
    {
        // The manager's update adds the frame time to its clock, so 500 milliseconds read back as
        // 0.5 in the default register. Setting the time to zero afterwards keeps a later update
        // from counting the same milliseconds twice.
        m_Engine->m_FrameTime = milliseconds;
        Post()->Update();
        m_Engine->m_FrameTime = 0;
    }
    // Pixels whose B, G, R differ from the colour by more than one.
    int32 CountOther(const std::vector<uint8>& pixels, int32 b, int32 g, int32 r) const
    {
        int32 other = 0;
        // The bytes are promoted to int before the subtraction, so a negative difference survives
        // until abs. A pixel counts once however many channels differ, and its fourth byte is
        // ignored. An empty vector gives 0, just like a full match, so a size assertion beforehand
        // tells the two apart.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            other += std::abs(pixels[i] - b) > 1 || std::abs(pixels[i + 1] - g) > 1 || std::abs(pixels[i + 2] - r) > 1;
        return other;
    }
};

TEST_F(PostEffectChainTest, TwoEffectsHalveTheSceneThenAddAQuarterTwiceIntoTheFrame)
{
    // HALF scales the scene by 0.5 into its own target, then ADD adds 0.25 in each of its two
    // loops. For the green channel that is 63 * 0.5 = 31.5, plus 2 * 63.75, which gives 159.
    Parse("RENDERTARGET HALF\r\n\r\n"
          "EFFECT HALF\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\nRENDERTARGET POST_TEXTURE0 HALF\r\n"
          "CONSTANT cPostColorScale 0.5 0.5 0.5 1\r\n\r\n"
          "EFFECT ADD\r\nSHADER \"data/system/shaders/fx/test_add.fx\"\r\nLOOP 2\r\nPUSH_BACKBUFFER\r\n"
          "CONSTANT cPostAdd 0.25 0.25 0.25 0\r\n\r\n"
          "SEQUENCE SEQ_DEFAULT\r\n{\r\nHALF\r\nADD\r\n}\r\n");
    ASSERT_NE(Post()->FindSequence("SEQ_DEFAULT"), nullptr);
    RunChain();
    EXPECT_EQ(Post()->GetChainNames(), (std::vector<std::string> {"HALF", "ADD"}));
    // The first effect's output holds half the scene.
    CPostEffect* half = Post()->FindEffect("HALF");
    ASSERT_NE(half, nullptr);
    const std::vector<uint8> pixels = BackBufferPixels();
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    // Half of (255, 63, 127) and two quarters added: (255, 159, 191).
    EXPECT_EQ(CountOther(pixels, 255, 159, 191), 0) << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]);

    // Without the chain the frame keeps the scene.
    Post()->SetLevel(0);
    // The scene has to be drawn afresh on each run for this to hold; otherwise the frame would
    // still show the 255, 159, 191 of the previous chain.
    RunChain();
    EXPECT_EQ(CountOther(BackBufferPixels(), 255, 63, 127), 0);
}

TEST_F(PostEffectChainTest, TheLastEffectDrawsTheFirstsOutputIntoTheFrameAndOutputsAreReleased)
{
    // SHOW names no render target, so it draws into the frame. Its scale of 1 passes HALF's output
    // through unchanged, which puts 127, 31, 63 on screen instead of the full scene colour.
    Parse("RENDERTARGET HALF\r\n\r\n"
          "EFFECT HALF\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\nRENDERTARGET POST_TEXTURE0 HALF\r\n"
          "CONSTANT cPostColorScale 0.5 0.5 0.5 1\r\n\r\n"
          "EFFECT SHOW\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\n"
          "CONSTANT cPostColorScale 1 1 1 1\r\n\r\n"
          "SEQUENCE SEQ_DEFAULT\r\n{\r\nHALF\r\nSHOW\r\n}\r\n");
    RunChain();
    EXPECT_EQ(CountOther(BackBufferPixels(), 127, 31, 63), 0);
    EXPECT_EQ(Post()->FindEffect("SHOW")->GetOutput(), nullptr) << "the last output goes back after the chain";
    // Frames reuse the pool's outputs.
    const size_t targets = Post()->GetRenderTargetCount();
    // The first run has already created the targets it needs, so a higher count after this one
    // would mean that outputs are not being returned to the pool.
    RunChain();
    EXPECT_EQ(Post()->GetRenderTargetCount(), targets);
}

TEST_F(PostEffectChainTest, TheTimerFractionRunsFromTheFirstFrameAndStopsAtOne)
{
    // The last component is the time since the effect's first frame divided by the 2 seconds of
    // TIMER, capped at one. The first frame comes at clock 0.5, so clock 1.5 gives 1.0 / 2 = 0.5,
    // and clock 3.5 gives 1.5, which is cut to 1.
    Parse("EFFECT TIMED\r\nSHADER \"data/system/shaders/fx/postfx_blur.fx\"\r\nENABLE_DEFAULT_REGISTER cPostDefault\r\n"
          "TIMER 2\r\n\r\nSEQUENCE SEQ_DEFAULT\r\n{\r\nTIMED\r\n}\r\n");
    Advance(500);
    RunChain();
    ASSERT_EQ(Floats("cPostDefault").size(), 4u);
    // The first two components are the size of one pixel in the 64 x 64 frame, and the third is
    // the manager's clock in seconds.
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[0], 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[1], 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[2], 0.5f);
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[3], 0.0f);
    Advance(1000);
    RunChain();
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[3], 0.5f);
    Advance(2000);
    RunChain();
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[2], 3.5f);
    EXPECT_FLOAT_EQ(Floats("cPostDefault")[3], 1.0f);
}

TEST_F(PostEffectChainTest, TheRotationMatrixTurnsWithTheClock)
{
    Parse("EFFECT TURN\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\n2X2ROTATION_MATRIX cPostRotation 0.5 2\r\n"
          "\r\nSEQUENCE SEQ_DEFAULT\r\n{\r\nTURN\r\n}\r\n");
    struct SCase
    {
        float m_Clock;
        float m_Matrix[4];
    };
    // The angle is clock * 0.5 full turns and the second number scales the matrix. At clock 0.5
    // that is a quarter turn, with cosine 0 and sine 1, hence 0, -2, 2, 0; at clock 2 the turn is
    // complete and the first matrix returns.
    const SCase cases[] = {{0.0f, {2, 0, 0, 2}}, {1.0f, {-2, 0, 0, -2}}, {0.5f, {0, -2, 2, 0}}, {2.0f, {2, 0, 0, 2}}};
    for (const SCase& c : cases) {
        // The clock is set outright rather than advanced, so the cases do not depend on their
        // order.
        Post()->SetClock(c.m_Clock);
        RunChain();
        const std::vector<float> matrix = Floats("cPostRotation");
        ASSERT_EQ(matrix.size(), 4u);
        for (int32 i = 0; i < 4; ++i)
            EXPECT_NEAR(matrix[static_cast<size_t>(i)], c.m_Matrix[i], 1e-5) << c.m_Clock << " " << i;
    }
}

TEST_F(PostEffectChainTest, TheDataSetsHdrSequenceWritesTheToneMappingDefaults)
{
    // The text comes from the game's data folder, so renaming an effect or changing the sequences
    // there changes what this test must expect.
    Parse(QuorTest::ReadTextFile(std::filesystem::path(QUOR_GAME_DIR) / CPostEffectManager::kEffectFile));
    Post()->SetLevel(2);
    RunChain();
    EXPECT_EQ(Post()->GetChainNames(), (std::vector<std::string> {"PFX_COPY", "PFX_TONEMAP"}));
    EXPECT_EQ(Floats(CPostSupportHDR::kToneMapping), (std::vector<float> {1, 1, 0, 0}));
    // The normal level's default draws nothing; the GUI's frame blur leaves
    // the frame as it is and fills RT_FRAME_BLUR.
    Post()->SetLevel(1);
    RunChain();
    EXPECT_TRUE(Post()->GetChainNames().empty());
    // The default sequence is empty at this level, so the blur has to be started by name.
    ASSERT_TRUE(Post()->StartSequence("SEQ_FRAME_BLUR"));
    RunChain();
    EXPECT_EQ(Post()->GetChainNames(),
              (std::vector<std::string> {"PFX_FRAME_BLUR", "RT_FRAME_BLUR"}));
    EXPECT_EQ(CountOther(BackBufferPixels(), 255, 63, 127), 0);
    // RT_FRAME_BLUR names both an effect in the chain and a render target; this looks up the
    // target, which is half the frame's size on each side.
    auto* blurred = dynamic_cast<CRenderTarget9*>(Post()->FindRenderTarget("RT_FRAME_BLUR"));
    ASSERT_NE(blurred, nullptr);
    const std::vector<uint8> pixels = QuorTest::ReadPixels(blurred->GetColourSurface(0));
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    EXPECT_EQ(CountOther(pixels, 255, 63, 127), 0) << "a flat scene blurs to itself";
}

TEST_F(PostEffectChainTest, TheLibraryIndexesTheFirstEffectOfANameAndALaterReaderKeepsItsSource)
{
    // Both A effects stay in the list, but a lookup by name finds the one with two loops. B reads
    // A, which stands at index 0 of the chain, while C asks for a name that no effect bears.
    Parse("EFFECT A\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\nLOOP 2\r\n\r\n"
          "EFFECT A\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\nLOOP 5\r\n\r\n"
          "EFFECT B\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\nPOSTBUFFER A POST_TEXTURE1\r\n\r\n"
          "EFFECT C\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\nPOSTBUFFER Z POST_TEXTURE1\r\n\r\n"
          "SEQUENCE SEQ_DEFAULT\r\n{\r\nA\r\nB\r\nC\r\n}\r\n");
    EXPECT_EQ(Post()->GetEffects().size(), 4u);
    ASSERT_NE(Post()->FindEffect("A"), nullptr);
    EXPECT_EQ(Post()->FindEffect("A")->GetPassCount(), 2);
    RunChain();
    EXPECT_EQ(Post()->FindEffect("B")->GetPostBufferIndex(), 0);
    EXPECT_EQ(Post()->FindEffect("C")->GetPostBufferIndex(), -1) << "not in the chain";
    EXPECT_FALSE(Post()->FindEffect("A")->GetReleaseOutput());
    EXPECT_NE(Post()->FindEffect("A")->GetOutput(), nullptr) << "kept for its reader until the chain ends";
    EXPECT_EQ(Post()->FindEffect("B")->GetOutput(), nullptr) << "the third effect gave the second's back";
}

TEST_F(PostEffectChainTest, AChangeOfTheFileDeliveredInTheFrameReadsItAgain)
{
    const std::string effect = "EFFECT A\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\n\r\n";
    // The file must be in place before the engine starts, because the first reading and the watch
    // on it are checked right after.
    m_Folder->Write(CPostEffectManager::kEffectFile, effect + "SEQUENCE SEQ_DEFAULT\r\n{\r\nA\r\n}\r\n");
    StartEngine(false, 3);
    Post()->SetLevel(1);
    ASSERT_TRUE(Post()->IsWatching(CPostEffectManager::kEffectFile));
    EXPECT_EQ(Post()->FindSequence("SEQ_DEFAULT")->GetEffects().size(), 1u);
    const int32 loads = Post()->GetLoadCount();

    // The 2 after the name lists the effect twice in the sequence, so the new reading shows up in
    // the sequence's size and in the chain's names.
    m_Folder->Write(CPostEffectManager::kEffectFile, effect + "SEQUENCE SEQ_DEFAULT\r\n{\r\nA 2\r\n}\r\n");
    CFileChangeManager* changes = CFileChangeManager::GetInstance();
    ASSERT_EQ(changes->GetOwnerWatches(Post()).size(), 1u);
    // The change is queued by hand and delivered on this thread, so the reload has finished by the
    // time the load count is compared, without waiting for the file system.
    changes->QueueChange(changes->GetOwnerWatches(Post())[0]);
    CFileChangeManager::DeliverChanges(static_cast<int32>(Platform::GetCurrentThreadId()));
    EXPECT_EQ(Post()->GetLoadCount(), loads + 1);
    ASSERT_NE(Post()->FindSequence("SEQ_DEFAULT"), nullptr);
    EXPECT_EQ(Post()->FindSequence("SEQ_DEFAULT")->GetEffects().size(), 2u);
    RunChain();
    EXPECT_EQ(Post()->GetChainNames(), (std::vector<std::string> {"A", "A"}));
}

TEST_F(PostEffectChainTest, TheSupportersObjectsPerKind)
{
    EXPECT_EQ(Post()->GetSupport(5), nullptr);
    EXPECT_EQ(Post()->GetSupport(0), nullptr);
    CPostSupportBase* bloom = Post()->GetSupport(POSTSUPPORT_BLOOM);
    ASSERT_NE(bloom, nullptr);
    EXPECT_EQ(Post()->GetSupport(POSTSUPPORT_BLOOM), bloom);
    EXPECT_NE(dynamic_cast<CPostSupportHDR*>(Post()->GetSupport(POSTSUPPORT_HDR)), nullptr);
    // The refused kinds 0 and 5 and the repeated bloom request add no entry.
    EXPECT_EQ(Post()->GetSupportCount(), 2u);

    // A discarded effect never owns its support object, and a new reading
    // leaves none pointing at the effects it deleted.
    Parse("EFFECT KEPT\r\nSUPPORT HDR\r\nSHADER \"data/system/shaders/fx/postfx_tonemap.fx\"\r\n\r\n"
          "EFFECT GONE\r\nSUPPORT HDR\r\nSHADER \"../postfx_tonemap.fx\"\r\n\r\n");
    // GONE comes after KEPT and asks for the same support object, so a discarded effect that still
    // registered itself would replace KEPT here.
    CPostSupportBase* hdr = Post()->GetSupport(POSTSUPPORT_HDR);
    ASSERT_NE(Post()->FindEffect("KEPT"), nullptr);
    EXPECT_EQ(Post()->FindEffect("GONE"), nullptr);
    EXPECT_EQ(hdr->GetEffect(), Post()->FindEffect("KEPT"));
    // This text declares no effects, so KEPT is deleted while the support object lives on, and its
    // effect pointer must be cleared.
    Parse("RENDERTARGET T\r\n");
    EXPECT_EQ(hdr->GetEffect(), nullptr);
}

} // namespace
