// Effects by name on the headless engine: one effect per normalised name,
// loading at once or on the loader thread, render objects made and given
// back while their effect loads, reloading on a change notice, and the
// names SaveEffectAs accepts.

#include "render/resources/ResourceLoader.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace QuorTest;

namespace
{
// Follows effects from their name to ready objects through the engine's manager. With the thread
// switch off, GetEffect reads the file before it returns; with it on, the loader reads while the
// test carries on, and a later PreRender on the test's thread makes the effect ready and rebuilds
// the objects that waited for it. Tests of that path therefore wait for the loader first and call
// PreRender afterwards. The file must be written before the effect is asked for.
class EffectLoadingTest : public EffectEngineFixture
{
protected:
    static constexpr const char* kFile = "data/graphics/effects/test.efc";
    // Writes the same path each time, so calling it again with another count is how a test changes
    // the file behind a loaded effect.
    void WriteEffect(int32 count = 2)
    {
        std::string text;
        for (int32 i = 0; i < count; ++i)
            text += SubEffect(static_cast<size_t>(i), 3, Element("LifeTime", "1000"));
        WriteText(kFile, text);
    }
    // The switch matters at the moment GetEffect is called, so a test can send one effect to the
    // loader and then have the next one read at once.
    void ThreadLoading(bool on) { m_Engine->m_StartupParameters[1] = on ? 1 : 0; }
    // Waits (at most five seconds) until the loader has read the effect's file.
    bool WaitForLoader()
    {
        // 500 rounds of 10 ms. Running out of time returns false, so the caller's assertion fails
        // instead of the test hanging.
        for (int32 i = 0; i < 500; ++i) {
            if (m_Engine->m_pResourceLoader->GetPendingCount() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(EffectLoadingTest, TwoSpellingsOfOnePathGiveOneEffect)
{
    WriteEffect();
    CEffect* a = Effects()->GetEffect("Data/Graphics/Effects/TEST.efc");
    CEffect* b = Effects()->GetEffect("data\\graphics\\effects\\test.efc");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Effects()->GetEffectCount(), 1u);
    EXPECT_TRUE(a->IsReady()) << "read at once without the thread-loading switch";
    EXPECT_EQ(a->GetSubEffects().size(), 2u);
    EXPECT_EQ(Effects()->GetEffect(nullptr), nullptr);
    // One release is enough although GetEffect was called twice: the manager does not count the
    // calls, so callers sharing a name share one lifetime.
    Effects()->ReleaseEffect(a);
    EXPECT_EQ(Effects()->GetEffectCount(), 0u);
}

TEST_F(EffectLoadingTest, OnTheLoaderThreadTheEffectIsReadyInTheFirstPreRenderAfterTheRead)
{
    WriteEffect();
    ThreadLoading(true);
    CEffect* effect = Effects()->GetEffect(kFile);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Effects()->GetPendingCount(), 1);
    // What render command 233 answers counts it.
    EXPECT_GE(m_Engine->GetResourceCount(), 1);
    CEffectRenderObject* object = Effects()->CreateRenderObject(effect);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Effects()->GetPendingCount(), 2) << "the object waits for its effect";
    // There is nothing to build handles from yet; after PreRender there is one for each of the two
    // sub-effects.
    EXPECT_TRUE(object->GetHandles().empty());
    ASSERT_TRUE(WaitForLoader());
    // An empty loader queue does not make the effect ready; that takes the PreRender below, and
    // this short pause comes before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Effects()->PreRender();
    EXPECT_TRUE(effect->IsReady());
    EXPECT_EQ(Effects()->GetPendingCount(), 0);
    EXPECT_EQ(Effects()->GetResourceCount(), 0);
    EXPECT_EQ(object->GetHandles().size(), 2u) << "rebuilt for the finished effect";
    EXPECT_TRUE(object->IsRunning());
    Effects()->ReleaseRenderObject(object);
    EXPECT_EQ(Effects()->GetRenderObjectCount(), 0u);
}

TEST_F(EffectLoadingTest, AnObjectMadeAndGivenBackWhileLoadingIsRebuiltAndReleasedInOnePreRender)
{
    WriteEffect();
    ThreadLoading(true);
    CEffect* effect = Effects()->GetEffect(kFile);
    CEffectRenderObject* object = Effects()->CreateRenderObject(effect);
    // Given back too early to be dropped, because the object still waits for its effect. The
    // single PreRender below has to do both steps, and the pending count must return to 0.
    Effects()->ReleaseRenderObject(object);
    EXPECT_TRUE(Effects()->IsLive(object)) << "live until its effect is ready";
    ASSERT_TRUE(WaitForLoader());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Effects()->PreRender();
    EXPECT_FALSE(Effects()->IsLive(object));
    EXPECT_EQ(Effects()->GetPendingCount(), 0);
    // Released while loading, the effect goes in the PreRender after it is ready.
    ThreadLoading(false);
    Effects()->ReleaseEffect(effect);
    EXPECT_EQ(Effects()->GetEffectCount(), 0u);
}

TEST_F(EffectLoadingTest, RenderObjectsMadeWhileTheLoaderReadsStaySound)
{
    // The loader thread asks for definitions while this thread takes
    // render objects and handles from the same manager.
    WriteEffect(64);
    ThreadLoading(true);
    CEffect* loading = Effects()->GetEffect(kFile);
    // Switched off after the first request only, so the second effect is ready at once and its
    // objects do not wait.
    ThreadLoading(false);
    WriteText("data/graphics/effects/other.efc", SubEffect(0, 3) + SubEffect(1, 3));
    CEffect* ready = Effects()->GetEffect("data/graphics/effects/other.efc");
    for (int32 i = 0; i < 200; ++i) {
        CEffectRenderObject* object = Effects()->CreateRenderObject(ready);
        ASSERT_NE(object, nullptr);
        Effects()->ReleaseRenderObject(object);
    }
    ASSERT_TRUE(WaitForLoader());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Effects()->PreRender();
    EXPECT_TRUE(loading->IsReady());
    // A definition lost or mixed up between the two threads would show as a wrong count here.
    EXPECT_EQ(loading->GetSubEffects().size(), 64u);
}

TEST_F(EffectLoadingTest, AChangeNoticeReloadsAReadyEffectAndIgnoresALoadingOne)
{
    WriteEffect(1);
    CEffect* effect = Effects()->GetEffect(kFile);
    CEffectRenderObject* object = Effects()->CreateRenderObject(effect);
    ASSERT_EQ(object->GetHandles().size(), 1u);
    WriteEffect(3);
    // The notice reads the file again and gives the existing object three handles at once, but the
    // effect is not ready again until PreRender.
    Effects()->OnFileChanged(CZQString(kFile), 0);
    EXPECT_EQ(effect->GetSubEffects().size(), 3u) << "read again at once";
    EXPECT_FALSE(effect->IsReady());
    EXPECT_EQ(object->GetHandles().size(), 3u);
    // While it waits for its finish, another notice changes nothing.
    WriteEffect(5);
    // Five sub-effects are on disk now, yet the list stays at 3, since a notice is taken only for
    // a ready effect.
    Effects()->OnFileChanged(CZQString(kFile), 0);
    EXPECT_EQ(effect->GetSubEffects().size(), 3u);
    Effects()->PreRender();
    EXPECT_TRUE(effect->IsReady());
    Effects()->OnFileChanged(CZQString("data/graphics/effects/unknown.efc"), 0);
    Effects()->ReleaseRenderObject(object);
}

TEST_F(EffectLoadingTest, SaveEffectAsTakesOnlyRelativeNamesInsideTheDataFolder)
{
    WriteEffect(1);
    Effects()->GetEffect(kFile);
    EXPECT_FALSE(Effects()->SaveEffectAs("../x.efc", kFile));
    // Starts in the data folder but climbs out of it again, so looking at the beginning of the
    // name is not enough.
    EXPECT_FALSE(Effects()->SaveEffectAs("data/../../x.efc", kFile));
    // Points inside the data folder and is refused all the same, because it is absolute.
    EXPECT_FALSE(Effects()->SaveEffectAs((m_Folder / "data/abs.efc").string().c_str(), kFile));
    EXPECT_FALSE(Effects()->SaveEffectAs("c:\\data\\x.efc", kFile));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "../x.efc"));
    EXPECT_TRUE(Effects()->SaveEffectAs("data/graphics/effects/copy.efc", kFile));
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "data/graphics/effects/copy.efc"));
    // The effect moves to its new name: the key, in lower case with backslashes, is found under
    // the copy and no longer under the old file.
    ASSERT_EQ(Effects()->GetEffects().count("data\\graphics\\effects\\copy.efc"), 1u);
    EXPECT_EQ(Effects()->GetEffects().count("data\\graphics\\effects\\test.efc"), 0u);
}
} // namespace
