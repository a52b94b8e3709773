// The post-effect manager of the Direct3D 9 engine: the level and its
// default sequence, the started sequences as a list, the passes it adds, and
// the clear of the heat and glow targets.

#include "render/core/ConstantsCache.h"
#include "render/effects/LightManager.h"
#include "render/effects/PostEffectManager9.h"
#include "render/resources/Constant.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/d3d9/RenderTarget9.h"

#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Runs the manager inside a real engine and fills its library by hand, so the tests know exactly
// which sequences, effects and targets exist.
class PostEffectManagerTest : public QuorTest::D3D9ResourceFixture
{
protected:
    CPostEffectManager* Post() const
    {
        return dynamic_cast<CPostEffectManager*>(m_Engine->GetManager(MANAGER_POSTEFFECT));
    }
    // What the effect file of a running level gives the manager.
    void FillLibrary() const
    {
        // Call this after SetLevel, because level 0 drops the sequences again. Each sequence gets
        // one effect named after it, so the names in the chain tell which sequences it was built
        // from. Only SEQ_FRAME_BLUR names a target for the scene, which makes the difference in
        // the pass counts below.
        for (const char* name : {"SEQ_DEFAULT", "SEQ_DEFAULT_HDR", "SEQ_FRAME_BLUR"}) {
            const std::string effect = "EFFECT_" + std::string(name);
            Post()->AddEffect(new CPostEffect(effect, m_Engine.get(), Post()));
            auto* sequence = new CPostEffectSequence(name, Post());
            sequence->AddEffect(effect);
            if (std::string(name) == "SEQ_FRAME_BLUR")
                sequence->SetPreRenderTarget("RT_SCENE");
            Post()->AddSequence(sequence);
        }
        for (const char* name : {"RT_HEAT", "RT_GLOW", "RT_SCENE"})
            Post()->FindOrCreateTarget(m_Engine.get(), QuorTest::SmallTarget(name), 0, false);
    }
    std::pair<size_t, size_t> PassesOfPreRender() const
    {
        // The engine's lists are emptied first, so the pair (pre passes, post passes) counts what
        // this one PreRender added.
        m_Engine->m_PrePasses.clear();
        m_Engine->m_PostPasses.clear();
        Post()->PreRender();
        return {m_Engine->m_PrePasses.size(), m_Engine->m_PostPasses.size()};
    }
    std::vector<uint8> TargetPixels(const char* name) const
    {
        auto* target = dynamic_cast<CRenderTarget9*>(Post()->FindRenderTarget(name));
        // A missing target gives an empty vector, which the caller has to tell apart by its size.
        return target ? QuorTest::ReadPixels(target->GetColourSurface(0)) : std::vector<uint8>();
    }
};

TEST_F(PostEffectManagerTest, TheDefaultQualityRecordStartsWithEffectsOff)
{
    ASSERT_NE(Post(), nullptr);
    EXPECT_NE(dynamic_cast<CPostEffectManager9*>(Post()), nullptr);
    EXPECT_EQ(Post()->GetLevel(), 0);
    EXPECT_TRUE(Post()->AreEffectsOff());
    EXPECT_EQ(Post()->GetLoadCount(), 0) << "nothing is read at level 0";
}

TEST_F(PostEffectManagerTest, TheEnginesSettingsSetTheLevel)
{
    RenderSettingsRecord record;
    // Entry 11 of the settings carries the post-effect level.
    record.m_Settings[11] = 1;
    m_Engine->ApplySettings(record, 1);
    EXPECT_EQ(Post()->GetLevel(), 1);
    EXPECT_EQ(Post()->GetLoadCount(), 1);
    record.m_Settings[11] = 2;
    m_Engine->ApplySettings(record, 1);
    EXPECT_EQ(Post()->GetLevel(), 2);
    EXPECT_EQ(Post()->GetDefaultSequence(), "SEQ_DEFAULT_HDR");
    // Going from 1 to 2 changes the default sequence but reads nothing, so the count stays at the
    // one load made on leaving level 0.
    EXPECT_EQ(Post()->GetLoadCount(), 1);
    record.m_Settings[11] = 0;
    m_Engine->ApplySettings(record, 1);
    EXPECT_EQ(Post()->GetLevel(), 0);
}

TEST_F(PostEffectManagerTest, LevelZeroAddsNoPassWhateverSequencesWereStarted)
{
    Post()->SetLevel(1);
    FillLibrary();
    ASSERT_TRUE(Post()->StartSequence("SEQ_FRAME_BLUR"));
    // At level 1 the scene goes into the sequence's target and both post passes run.
    EXPECT_EQ(PassesOfPreRender(), std::make_pair(size_t(1), size_t(2)));
    EXPECT_EQ(Post()->GetChainInputTarget(), "RT_SCENE");
    // The default sequence comes first in the chain and the started one follows.
    EXPECT_EQ(Post()->GetChainNames(), (std::vector<std::string> {"EFFECT_SEQ_DEFAULT", "EFFECT_SEQ_FRAME_BLUR"}));

    Post()->SetLevel(0);
    EXPECT_EQ(PassesOfPreRender(), std::make_pair(size_t(0), size_t(0)));
    EXPECT_FALSE(Post()->StartSequence("SEQ_FRAME_BLUR")) << "level 0 drops the effect file's sequences";
    // The render targets go together with the sequences when the level drops to 0.
    EXPECT_EQ(Post()->GetRenderTargetCount(), 0u);
    // Asked again after the refused start, which must not have brought a pass back.
    EXPECT_EQ(PassesOfPreRender(), std::make_pair(size_t(0), size_t(0)));
}

TEST_F(PostEffectManagerTest, ASequenceStartedTwiceAndStoppedOnceStaysListedOnce)
{
    Post()->SetLevel(1);
    FillLibrary();
    EXPECT_TRUE(Post()->StartSequence("SEQ_FRAME_BLUR"));
    EXPECT_TRUE(Post()->StartSequence("SEQ_FRAME_BLUR"));
    EXPECT_FALSE(Post()->StartSequence("SEQ_NOT_IN_THE_FILE"));
    // The list keeps duplicates, one entry for each successful start; the unknown name was refused
    // and is not in it. Each stop then removes a single entry.
    EXPECT_EQ(Post()->GetStartedSequences().size(), 2u);
    Post()->StopSequence("SEQ_FRAME_BLUR");
    EXPECT_EQ(Post()->GetStartedSequences(), (std::vector<std::string> {"SEQ_FRAME_BLUR"}));
    Post()->StopSequence("SEQ_FRAME_BLUR");
    // One stop more than there were starts: it finds no entry and changes nothing.
    Post()->StopSequence("SEQ_FRAME_BLUR");
    EXPECT_TRUE(Post()->GetStartedSequences().empty());
    // Without started sequences the scene goes to the frame target.
    EXPECT_EQ(PassesOfPreRender(), std::make_pair(size_t(0), size_t(2)));
    EXPECT_EQ(Post()->GetChainInputTarget(), "");
}

TEST_F(PostEffectManagerTest, OneToTwoSwitchesTheDefaultWithoutReadingZeroToOneReadsAgain)
{
    Post()->SetLevel(1);
    // The baseline for the later checks: the step to 2 and the step to 0 leave it unchanged, and
    // only the return from 0 to 1 adds one.
    const int32 loads = Post()->GetLoadCount();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Post()->GetDefaultSequence(), "SEQ_DEFAULT");
    Post()->SetLevel(2);
    EXPECT_EQ(Post()->GetDefaultSequence(), "SEQ_DEFAULT_HDR");
    EXPECT_EQ(Post()->GetLoadCount(), loads);
    FillLibrary();
    // Called for its PreRender, which builds the chain; the counts are not needed. Both default
    // sequences are in the library, so the chain shows which one level 2 picks.
    PassesOfPreRender();
    EXPECT_EQ(Post()->GetChainNames(), (std::vector<std::string> {"EFFECT_SEQ_DEFAULT_HDR"}));
    Post()->SetLevel(0);
    EXPECT_EQ(Post()->GetDefaultSequence(), "SEQ_DEFAULT");
    EXPECT_EQ(Post()->GetLoadCount(), loads);
    // Level 0 emptied the library, so leaving it has to read the file again.
    Post()->SetLevel(1);
    EXPECT_EQ(Post()->GetLoadCount(), loads + 1);
}

TEST_F(PostEffectManagerTest, TheHeatPassClearsItsTargetToThePackedColourAndTheGlowPassToZero)
{
    Post()->SetLevel(1);
    FillLibrary();
    struct SCase
    {
        uint32 m_Pass;
        const char* m_Target;
        // In the order in which the surface stores its bytes, blue first.
        uint8 m_B, m_G, m_R;
    };
    // 8,421,631 = 0x008080FF: blue 0xFF, green and red 0x80.
    const SCase cases[] = {{0x200, "RT_HEAT", 0xFF, 0x80, 0x80}, {0x400, "RT_GLOW", 0, 0, 0}};
    for (const SCase& c : cases) {
        // A colour that neither case expects, so a match cannot come from this clear.
        ASSERT_EQ(Device()->ClearColour(0xFF123456u), 1);
        // The pass flag selects the target, and BeginPass clears it: 0x200 the heat target, 0x400
        // the glow target.
        m_Engine->SetPassFlags(c.m_Pass);
        EXPECT_EQ(Post()->BeginPass(), 1) << c.m_Target;
        Post()->EndPass();
        const std::vector<uint8> pixels = TargetPixels(c.m_Target);
        // Needed before the colour check: an empty vector has no differing pixels and would pass
        // it. The targets are 16 x 16 with four bytes a pixel.
        ASSERT_EQ(pixels.size(), 16u * 16u * 4u) << c.m_Target;
        EXPECT_EQ(QuorTest::CountOtherPixels(pixels, c.m_B, c.m_G, c.m_R), 0) << c.m_Target;
    }
    m_Engine->SetPassFlags(0);
    // The 0 tells the caller that no pass was begun, so no EndPass follows here.
    EXPECT_EQ(Post()->BeginPass(), 0) << "no pass of its own: skipped";
}

TEST_F(PostEffectManagerTest, BlurAndMoodColourFollowTheLightingProfileOnlyAtLevelTwo)
{
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    CConstantsCache* constants = Device()->GetConstantsCache();
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(constants, nullptr);
    CConstant* blur = constants->FindConstant("cPostBlur");
    CConstant* mood = constants->FindConstant("cMoodColor");
    ASSERT_NE(blur, nullptr);
    ASSERT_NE(mood, nullptr);
    // The change counts reveal a write even when the value stays the same, which comparing the
    // floats could not.
    auto counts = [&] { return std::make_pair(blur->m_ChangeCount, mood->m_ChangeCount); };

    // No ambient map, so no current profile: nothing to follow, whatever the level.
    lights->SetAmbientMap(nullptr);
    RenderSettingsRecord record;
    record.m_Settings[11] = 2;
    m_Engine->ApplySettings(record, 1);
    // Taken after the settings were applied, so that only what Update writes can change the
    // counts.
    const auto untouched = counts();
    Post()->Update();
    EXPECT_EQ(counts(), untouched);

    // The profile is the ambient map's blend, switched on or not.
    lights->SetAmbientMap(std::make_unique<CAmbientMap>());
    // Update reads the map's current blend without regard to this switch, so the values must
    // arrive even though the map is off.
    lights->GetAmbientMap()->m_Enabled = false;
    AMBIENT_SETTINGS& current = lights->GetAmbientMap()->GetCurrent();
    current.BlurStrength = 0.4f;
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::copy(colour, colour + 4, current.MoodColor);
    // Level 1 comes first, while the constants are still unwritten; a write at this level would
    // show in the counts.
    record.m_Settings[11] = 1;
    m_Engine->ApplySettings(record, 1);
    Post()->Update();
    EXPECT_EQ(counts(), untouched) << "level 1 leaves both alone";

    record.m_Settings[11] = 2;
    m_Engine->ApplySettings(record, 1);
    Post()->Update();
    // A blur strength of 0.4 leaves 1 - 0.4 = 0.6 in the first component and is split into 0.3 and
    // 0.1, so the three add up to 1. The mood colour is passed on unchanged.
    const float expectedBlur[4] = {0.6f, 0.3f, 0.1f, 0.0f};
    for (int32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(blur->GetFloats()[i], expectedBlur[i]) << i;
        EXPECT_FLOAT_EQ(mood->GetFloats()[i], colour[i]) << i;
    }
    const auto written = counts();
    EXPECT_NE(written.first, untouched.first);
    EXPECT_NE(written.second, untouched.second);
    // Nothing in the profile has changed since the last call, so neither count may move.
    Post()->Update();
    EXPECT_EQ(counts(), written) << "the same values are not written again";
}

} // namespace
