// The post-effect render-target pool: the anonymous targets' names, reuse
// by exact description, the collection period, lookups by exact name and
// deleting every target.

#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectResources.h"
#include "render/posteffects/PostEffectTarget.h"
#include "tests/render/effects/PostEffectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Drives the manager's target pool by hand, without a description file. Effects built by the test
// supply the output descriptions; acquiring makes an effect the owner of a target, releasing
// returns the target to the pool, and each CollectUnused call stands for one frame. The fixture
// owns the effects while targets merely point at them.
class PostEffectResourcesTest : public QuorTest::PostEffectFixture
{
protected:
    void TearDown() override
    {
        // The effects the pool's targets point at go after the targets.
        Post()->CPostEffectResources::DeleteAll();
        // The effects were built with pointers to the engine and its manager, so they also go
        // before the base TearDown destroys the engine.
        m_Effects.clear();
        PostEffectFixture::TearDown();
    }
    // The default size makes plain Effect() calls describe identical targets, which is what the
    // reuse tests need. Returned pointers stay valid as the list grows, because the vector moves
    // its unique_ptrs and not the effects.
    CPostEffect* Effect(int32 width = 16, int32 height = 16)
    {
        m_Effects.push_back(std::make_unique<CPostEffect>("E" + std::to_string(m_Effects.size()), m_Engine.get(),
                                                          Post()));
        m_Effects.back()->GetOutputDesc().Width = width;
        m_Effects.back()->GetOutputDesc().Height = height;
        return m_Effects.back().get();
    }
    CPostEffectTarget* Acquire(CPostEffect* effect) const
    {
        return Post()->AcquireTarget(effect->GetOutputDesc(), effect);
    }
    void Collect(int32 frames) const
    {
        for (int32 i = 0; i < frames; ++i)
            Post()->CollectUnused();
    }
    // Compares addresses without following the pointer, so it can be asked about a target the pool
    // has already deleted.
    bool InPool(const CPostEffectTarget* target) const
    {
        for (const CPostEffectTarget* held : Post()->GetTargets())
            if (held == target)
                return true;
        return false;
    }

    std::vector<std::unique_ptr<CPostEffect>> m_Effects;
};

TEST_F(PostEffectResourcesTest, AnonymousTargetsAreNamedByTheCounterInLowerCaseHexadecimal)
{
    std::vector<std::string> names;
    // Seventeen, because the counter value 16 is the first to need two hexadecimal digits; 10 to
    // 15 cover the letters.
    for (int32 i = 0; i < 17; ++i)
        names.push_back(Acquire(Effect())->GetName());
    EXPECT_EQ(names[0], "RT_POST_0");
    EXPECT_EQ(names[9], "RT_POST_9");
    EXPECT_EQ(names[10], "RT_POST_a");
    EXPECT_EQ(names[15], "RT_POST_f");
    EXPECT_EQ(names[16], "RT_POST_10");
    EXPECT_EQ(Post()->GetRenderTargetCount(), 17u) << "held targets are never shared";
}

TEST_F(PostEffectResourcesTest, TwoEffectsOfOneDescriptionGetTwoTargetsAndAReleasedOneIsReused)
{
    CPostEffect* first = Effect();
    CPostEffect* second = Effect();
    CPostEffectTarget* a = Acquire(first);
    CPostEffectTarget* b = Acquire(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetOwner(), first);
    EXPECT_TRUE(a->IsDefined());
    // Releasing takes away the owner and the defined mark but leaves the target in the pool, ready
    // for the next matching effect.
    EXPECT_EQ(Post()->ReleaseTarget(a), 2);
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_FALSE(a->IsDefined());
    // Same width, height, format and flags: taken again; the depth format is not compared.
    CPostEffect* third = Effect();
    third->GetOutputDesc().DepthFormat = 2;
    EXPECT_EQ(Acquire(third), a);
    CPostEffect* wider = Effect(32, 16);
    EXPECT_NE(Acquire(wider), b);
    // Two targets from the start, one of them reused by third, and a new one for the wider effect.
    // Without this count, the check above would also pass if wider had been handed a.
    EXPECT_EQ(Post()->GetRenderTargetCount(), 3u);
}

TEST_F(PostEffectResourcesTest, AReleasedTargetGoesAtTheNextCollectionUnlessTakenAgain)
{
    CPostEffect* kept = Effect();
    CPostEffect* dropped = Effect(8, 8);
    CPostEffectTarget* used = Acquire(kept);
    CPostEffectTarget* unused = Acquire(dropped);
    RENDERTARGET_DESC named;
    named.Name = "RT_NAMED";
    named.ColourFormat = 5;
    CPostEffectTarget* file = Post()->FindOrCreateTarget(m_Engine.get(), named, 0, false);
    Post()->ReleaseTarget(used);
    Post()->ReleaseTarget(unused);

    // The frames add up to one period: 50 + 49 + 1 = 100. Taking the target again after 50 puts
    // its use in the middle of the period.
    Collect(50);
    ASSERT_EQ(Acquire(kept), used);
    used->AddUse();
    // Released again before the period ends, so that its use count alone, and not an owner, keeps
    // it at the collection.
    Post()->ReleaseTarget(used);
    Collect(49);
    EXPECT_TRUE(InPool(unused)) << "nothing is collected before the 100th frame";
    Collect(1);
    EXPECT_FALSE(InPool(unused));
    EXPECT_TRUE(InPool(used)) << "used within the period";
    EXPECT_EQ(used->GetUseCount(), 0) << "use counts restart every period";
    Collect(100);
    EXPECT_FALSE(InPool(used)) << "no use in the second period";
    EXPECT_TRUE(InPool(file)) << "targets of the file stay";
    // Only the named target is left after 200 frames, though it was never marked as used.
    EXPECT_EQ(Post()->GetRenderTargetCount(), 1u);
}

TEST_F(PostEffectResourcesTest, NamesAreExactAndDeleteAllKeepsTheCounter)
{
    RENDERTARGET_DESC named;
    named.Name = "RT_GLOW";
    named.ColourFormat = 5;
    CPostEffectTarget* glow = Post()->FindOrCreateTarget(m_Engine.get(), named, 1, true);
    EXPECT_EQ(Post()->FindTarget("RT_GLOW"), glow);
    // Case counts, and so does the trailing space in the next lookup.
    EXPECT_EQ(Post()->FindTarget("RT_Glow"), nullptr);
    EXPECT_EQ(Post()->FindTarget("RT_GLOW "), nullptr);
    EXPECT_EQ(glow->GetMode(), 1);
    EXPECT_TRUE(glow->IsDepthRequired());
    EXPECT_EQ(Post()->FindOrCreateTarget(m_Engine.get(), named, 0, false), glow) << "found, not made again";
    // Finding an existing target is not a pure lookup: the mode passed with the second call
    // replaces the first one's 1.
    EXPECT_EQ(glow->GetMode(), 0);

    Acquire(Effect());
    Acquire(Effect());
    // The qualified name calls the pool's own DeleteAll, whatever the manager class declares under
    // that name.
    Post()->CPostEffectResources::DeleteAll();
    EXPECT_EQ(Post()->GetRenderTargetCount(), 0u);
    // The two targets before the deletion used up 0 and 1. Since the counter goes on, a later
    // target does not take the name of a deleted one.
    EXPECT_EQ(Acquire(Effect())->GetName(), "RT_POST_2");
}

TEST_F(PostEffectResourcesTest, AfterAResetScreenTargetsLoseTheirSurfacesAndFixedOnesKeepThem)
{
    // Size 0 follows the screen, whereas 16 by 16 is independent of it; that difference decides
    // what the reset drops.
    CPostEffectTarget* screen = Acquire(Effect(0, 0));
    CPostEffectTarget* fixed = Acquire(Effect(16, 16));
    screen->Make();
    fixed->Make();
    ASSERT_NE(screen->GetRenderTarget(), nullptr);
    ASSERT_NE(fixed->GetRenderTarget(), nullptr);
    Post()->ResetTargets();
    // The reset drops the surface but not the target object, so pointers to it remain usable.
    EXPECT_EQ(screen->GetRenderTarget(), nullptr);
    EXPECT_NE(fixed->GetRenderTarget(), nullptr);
    EXPECT_NE(fixed->GetIndexBuffer(), nullptr);
}

} // namespace
