/*
 * Tests timed GUI sequences on two levels. CGUISequence is read from XML text or built by hand,
 * then started on a section and moved on with Advance, after which its blended values are read at
 * the new time. CGUISequenceManager plays such sequences on named windows, caches their files and
 * queues requests from other threads. Time comes solely from the numbers handed to Advance and
 * Update, so results do not depend on a real clock.
 */
#include "gui/managers/GUISequence.h"
#include "gui/managers/GUISequenceManager.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace
{
// The name is just a label here, as the text comes from memory. The result is null if the document
// has no sequence.
std::unique_ptr<CGUISequence> Parse(const std::string& text)
{
    return CGUISequence::ReadMemory("seq.xml", text);
}

// One track whose alpha rises from 0 to 1 in 1000 ms, so alpha is time / 1000. The colour
// 4294967295 is 0xFFFFFFFF. The markers cut the clock into fadeIn from 0 to 500 and fadeOut from
// 500 to 1000.
const char* const kFade = "<sequence><duration>1000</duration>"
                          "<track><keyframe><time>0</time><alpha>0.0</alpha><color>4294967295</color></keyframe>"
                          "<keyframe><time>1000</time><alpha>1.0</alpha><color>4294967295</color></keyframe></track>"
                          "<marker><name>fadeIn</name><time>0</time></marker>"
                          "<marker><name>fadeOut</name><time>500</time></marker></sequence>";

TEST(GUISequenceTest, ReadsKeyframesInTimeOrderWithTheirOwnValues)
{
    // The keyframes are out of order, one lies past the duration and an unknown element follows
    // the track. Reading has to sort the first, refuse the second and pass over the third.
    auto sequence = Parse("<sequence><duration>1000</duration><blocking>1</blocking><track>"
                          "<keyframe><time>800</time><alpha>0.25</alpha><colorop>7</colorop>"
                          "<translation><x>-4</x><y>9</y></translation></keyframe>"
                          "<keyframe><time>100</time><alpha>0.75</alpha><scale><x>2.0</x><y>0.5</y></scale></keyframe>"
                          "<keyframe><time>2000</time><alpha>1.0</alpha></keyframe>"
                          "</track><other/></sequence>");
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->IsBlocking());
    ASSERT_EQ(sequence->GetTrackCount(), 1);
    const auto& track = sequence->GetTrack(0);
    // The keyframe past the duration is refused.
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0].m_Time, 100);
    EXPECT_FLOAT_EQ(track[0].m_Alpha, 0.75f);
    EXPECT_FLOAT_EQ(track[0].m_ScaleX, 2.0f);
    EXPECT_EQ(track[1].m_Time, 800);
    EXPECT_EQ(track[1].m_ColorOp, 7);
    EXPECT_EQ(track[1].m_TranslationX, -4);
    // Missing values read as 0: transparent, cross-fading.
    EXPECT_EQ(track[0].m_Color, 0u);
    EXPECT_EQ(track[0].m_BackgroundFading, 0);
}

TEST(GUISequenceTest, DocumentsWithoutASequenceYieldNone)
{
    EXPECT_EQ(Parse("<sequences><duration>10</duration></sequences>"), nullptr);
    EXPECT_EQ(Parse(""), nullptr);
    EXPECT_EQ(CGUISequence::ReadFile("/nonexistent/quor/seq.xml"), nullptr);
}

TEST(GUISequenceTest, ValuesAlongTheClock)
{
    auto sequence = Parse(kFade);
    ASSERT_NE(sequence, nullptr);
    sequence->Start("complete", false);
    struct Step
    {
        int32 m_Elapsed;
        int32 m_Result;
        float m_Alpha;
    };
    // The steps add up to the times 0, 250, 500, 999 and 1000. Advance answers 1 while it runs and
    // 3 when it reaches the end; a stopped sequence answers 0.
    const Step steps[] = {{0, 1, 0.0f}, {250, 1, 0.25f}, {250, 1, 0.5f}, {499, 1, 0.999f}, {1, 3, 1.0f}};
    for (const Step& step : steps) {
        EXPECT_EQ(sequence->Advance(step.m_Elapsed), step.m_Result) << sequence->GetTime();
        EXPECT_NEAR(sequence->GetAlpha(0), step.m_Alpha, 1e-4f) << sequence->GetTime();
        EXPECT_EQ(sequence->GetColor(0), 0xFFFFFFFFu);
    }
    EXPECT_FALSE(sequence->IsRunning());
    EXPECT_EQ(sequence->Advance(10), 0);
    // Defaults for a track that does not exist.
    EXPECT_FLOAT_EQ(sequence->GetAlpha(3), 1.0f);
    EXPECT_EQ(sequence->GetColor(3), 0x00FFFFFFu);
}

TEST(GUISequenceTest, MarkersCutSections)
{
    auto sequence = Parse(kFade);
    sequence->Start("fadeIn", false);
    EXPECT_EQ(sequence->Advance(499), 1);
    // Reaching the next marker ends the section with 2, not 3, because the sequence as a whole is
    // not over. The clock stays at 500, where fadeOut then begins.
    EXPECT_EQ(sequence->Advance(1), 2);
    EXPECT_EQ(sequence->GetTime(), 500);
    sequence->Start("fadeOut", false);
    EXPECT_EQ(sequence->GetTime(), 500);
    EXPECT_EQ(sequence->Advance(499), 1);
    // 999 + 5 passes the duration, which counts as the end just as an exact hit does.
    EXPECT_EQ(sequence->Advance(5), 3);
    // The name of the whole run is matched without regard to case. An unknown section name also
    // runs to the end at 1000.
    sequence->Start("Complete", false);
    EXPECT_EQ(sequence->GetTime(), 0);
    EXPECT_EQ(sequence->GetSectionEnd(), 1000);
    sequence->Start("unknown", false);
    EXPECT_EQ(sequence->GetSectionEnd(), 1000);
}

TEST(GUISequenceTest, LoopsWrapByTheWholeDuration)
{
    auto sequence = Parse(kFade);
    sequence->Start("fadeOut", true);
    EXPECT_EQ(sequence->GetLoopStart(), 500);
    // 500 + 1700 = 2200: 1200 past the end, wrapped by 1000 to 500 + 200.
    EXPECT_EQ(sequence->Advance(1700), 1);
    EXPECT_EQ(sequence->GetTime(), 700);
    // A looping sequence does not end by time. After Finish the next Advance reports the end, even
    // with 0 ms elapsed.
    sequence->Finish();
    EXPECT_EQ(sequence->Advance(0), 3);
}

TEST(GUISequenceTest, TranslationsAtTheEndsOfTheRangeBlendWithoutOverflow)
{
    // Keyframes from a file may hold the extreme values; their difference and
    // the blend near the top do not fit an int32.
    auto sequence = Parse("<sequence><duration>300</duration><track>"
                          "<keyframe><time>0</time><translation><x>-2147483648</x><y>0</y></translation></keyframe>"
                          "<keyframe><time>300</time><translation><x>2147483647</x><y>2147483647</y></translation>"
                          "</keyframe></track></sequence>");
    ASSERT_NE(sequence, nullptr);
    sequence->Start("complete", false);
    sequence->Advance(150);
    const auto [x, y] = sequence->GetTranslation(0);
    // Halfway between the extremes x is about -0.5 and y about 2^30. Floats of that size are 128
    // apart, hence the wide tolerance.
    EXPECT_NEAR(x, 0.0f, 256.0f);
    EXPECT_NEAR(y, 1073741824.0f, 256.0f);
    sequence->Advance(149);
    EXPECT_FLOAT_EQ(sequence->GetScale(0).first, 1.0f);
    // At 299 of 300 ms y is about 2.140e9, close to the int32 limit of 2.147e9; an overflow would
    // turn it negative.
    EXPECT_GT(sequence->GetTranslation(0).second, 2.1e9f);
}

TEST(GUISequenceTest, ADurationOfZeroStopsInsteadOfDividing)
{
    // Looping wraps time by the duration, so a duration of 0 would mean a division by zero. The
    // sequence reports its end instead, and the track without keyframes gives the default alpha of
    // 1.
    CGUISequence sequence(0);
    sequence.AddTrack();
    sequence.Start("complete", true);
    EXPECT_EQ(sequence.Advance(16), 3);
    EXPECT_FLOAT_EQ(sequence.GetAlpha(0), 1.0f);
}

TEST(GUISequenceTest, TheTimeCurveWarpsTime)
{
    auto sequence = Parse(std::string("<sequence><duration>1000</duration>"
                                      "<track><keyframe><time>0</time><alpha>0</alpha></keyframe>"
                                      "<keyframe><time>1000</time><alpha>1</alpha></keyframe></track>"
                                      "<interpolationfunction><point><x>0.5</x><y>0.1</y></point>"
                                      "<point><x>1</x><y>1</y></point></interpolationfunction></sequence>"));
    ASSERT_NE(sequence, nullptr);
    sequence->Start("complete", false);
    sequence->Advance(500);
    // The expected time is taken from the curve itself, so the test does not depend on how the
    // curve runs between its points. The warped time is cut to whole milliseconds before the
    // blend, and alpha has to follow that cut value.
    const float warped = 1000.0f * sequence->GetTimeCurve().Evaluate(0.5f);
    EXPECT_EQ(sequence->GetWarpedTime(), static_cast<int32>(warped));
    EXPECT_NEAR(sequence->GetAlpha(0), static_cast<float>(static_cast<int32>(warped)) / 1000.0f, 1e-4f);
    EXPECT_LT(sequence->GetAlpha(0), 0.5f);
}

TEST(GUISequenceTest, BackgroundBlendAndEmptyTrack)
{
    CGUISequence sequence(1000);
    sequence.AddTrack();
    sequence.AddTrack();
    int32 k0 = sequence.AddKeyframe(0, 0);
    int32 k1 = sequence.AddKeyframe(0, 1000);
    sequence.SetBackground(0, k0, "a.bg2");
    sequence.SetBackground(0, k1, "b.bg2");
    sequence.SetBackgroundFading(0, k0, 0);
    sequence.Start("complete", false);
    struct Case
    {
        int32 m_Advance;
        const char* m_From;
        float m_Weight;
    };
    // The weight belongs to the first background: 1 at time 0, 0.5 at 500. At 1000 the last
    // keyframe is reached, so both names are b.bg2 and the weight is 0.
    for (const Case& c : {Case{0, "a.bg2", 1.0f}, Case{500, "a.bg2", 0.5f}, Case{500, "b.bg2", 0.0f}}) {
        sequence.Advance(c.m_Advance);
        std::string from;
        std::string to;
        // Start values that no correct answer has, so an output that was not written is noticed.
        float weight = -1.0f;
        int32 mode = -1;
        sequence.GetBackgroundBlend(0, from, to, weight, mode);
        EXPECT_EQ(from, c.m_From);
        EXPECT_EQ(to, "b.bg2");
        EXPECT_FLOAT_EQ(weight, c.m_Weight);
        EXPECT_EQ(mode, 0);
    }
    // A track without keyframes leaves the outputs and gives the defaults.
    std::string from = "keep";
    std::string to = "keep";
    float weight = 7.0f;
    int32 mode = 7;
    sequence.GetBackgroundBlend(1, from, to, weight, mode);
    EXPECT_EQ(from, "keep");
    EXPECT_EQ(sequence.GetScale(1), (std::pair<float, float>{1.0f, 1.0f}));
    EXPECT_EQ(sequence.GetTranslation(1), (std::pair<float, float>{0.0f, 0.0f}));
}

// The player on the GUI core of the process, windows in the element map.
class GUISequencePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core comes first because it owns the player. The windows must be in the element map
        // before a sequence starts, as the player is given names and not pointers.
        ASSERT_TRUE(CreateGUICore());
        m_Player = &CGUICore::GetInstance()->GetSequenceManager();
        m_File = m_Files.Write("fade.xml", kFade);
        for (auto* window : {&m_A, &m_B, &m_C})
            GetGUIElementMap().Register(window);
    }
    void TearDown() override
    {
        // The map holds pointers to members of the fixture, so they are taken out before the
        // windows are destroyed.
        for (auto* window : {&m_A, &m_B, &m_C})
            GetGUIElementMap().Unregister(window);
        DeleteGUICore();
    }
    GUITempDir m_Files;
    std::string m_File;
    CGUIWnd m_A{"SEQ_A"};
    CGUIWnd m_B{"SEQ_B"};
    CGUIWnd m_C{"SEQ_C"};
    CGUISequenceManager* m_Player = nullptr;
};

TEST_F(GUISequencePlayerTest, SameListRestartsOtherListAdds)
{
    m_Player->PlaySequence(m_File, "complete", {"SEQ_A", "SEQ_B"}, false);
    ASSERT_EQ(m_Player->GetInstances().size(), 1u);
    EXPECT_EQ(m_Player->GetInstances().begin()->first, 1);
    m_Player->Update(300);
    // The same file with the same window list finds the running instance and starts it again, so
    // the 300 ms already played are gone. The shorter list below counts as a different one and
    // gets an instance of its own.
    m_Player->PlaySequence(m_File, "complete", {"SEQ_A", "SEQ_B"}, false);
    ASSERT_EQ(m_Player->GetInstances().size(), 1u);
    EXPECT_EQ(m_Player->GetInstances().begin()->second.m_Sequence->GetTime(), 0);
    m_Player->PlaySequence(m_File, "complete", {"SEQ_A"}, false);
    EXPECT_EQ(m_Player->GetInstances().size(), 2u);
    EXPECT_EQ(m_A.GetSequenceIds(), (std::vector<int32>{1, 2}));
    // One track: the second window of the list gets the defaults.
    m_Player->Update(500);
    // Instance 1 is at 500 of 1000 ms, so its first window has alpha 0.5. A window outside the
    // instance and an unknown instance number both give the defaults.
    EXPECT_NEAR(m_Player->GetAlpha("SEQ_A", 1), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(m_Player->GetAlpha("SEQ_B", 1), 1.0f);
    EXPECT_FLOAT_EQ(m_Player->GetAlpha("SEQ_C", 1), 1.0f);
    EXPECT_FLOAT_EQ(m_Player->GetAlpha("SEQ_A", 99), 1.0f);
    EXPECT_EQ(m_Player->GetColor("SEQ_A", 99), 0x00FFFFFFu);
}

TEST_F(GUISequencePlayerTest, SectionEndKeepsTheInstanceBoundTillTheEnd)
{
    m_Player->StartSequence(m_File, "fadeIn", "SEQ_A", false);
    m_Player->Update(500);
    // At 500 fadeIn is over, but the instance stays bound to the window. A query by file therefore
    // still finds it, while the general query sees nothing moving.
    EXPECT_TRUE(m_Player->IsSequenceRunning("SEQ_A", m_File));
    EXPECT_FALSE(m_Player->IsAnySequenceRunning("SEQ_A"));
    m_Player->StartSequence(m_File, "fadeOut", "SEQ_A", false);
    // The next section goes on in the same instance: the file and the window list identify it, not
    // the section name.
    EXPECT_EQ(m_Player->GetInstances().size(), 1u);
    EXPECT_TRUE(m_Player->IsAnySequenceRunning("SEQ_A"));
    m_Player->Update(500);
    EXPECT_TRUE(m_Player->GetInstances().empty());
    // Reaching the true end removes the instance and also its number from the window.
    EXPECT_TRUE(m_A.GetSequenceIds().empty());
    EXPECT_FALSE(m_Player->HasSequences("SEQ_A"));
}

TEST_F(GUISequencePlayerTest, OneFileUnderTwoSpellingsIsCachedOnce)
{
    const std::string upper = m_Files.Write("RedAlert.xml", kFade);
    const std::string lower = m_Files.Path("redAlert.xml");
    ASSERT_NE(m_Player->LoadSequenceFile(upper, false), nullptr);
    // The second spelling was never written to disk, so where file names are case-sensitive it can
    // be found only through the cache. That is why the written spelling is loaded first.
    EXPECT_EQ(m_Player->LoadSequenceFile(lower, false), m_Player->LoadSequenceFile(upper, false));
    EXPECT_EQ(m_Player->GetCachedFileCount(), 1);
    // The key is lower case with forward slashes, and a doubled separator becomes a single one.
    EXPECT_EQ(CGUISequenceManager::CacheKey("Data\\\\Config//GUI\\seq.XML"), "data/config/gui/seq.xml");
}

TEST_F(GUISequencePlayerTest, AFileWithoutSequenceIsReadAgainAtItsNextUse)
{
    const std::string file = m_Files.Write("late.xml", "<nothing/>");
    // A failed read must not be cached, or the file would stay null after it has been filled.
    EXPECT_EQ(m_Player->LoadSequenceFile(file, false), nullptr);
    m_Files.Write("late.xml", kFade);
    EXPECT_NE(m_Player->LoadSequenceFile(file, false), nullptr);
}

TEST_F(GUISequencePlayerTest, RequestsOfAnotherThreadWaitForTheSwap)
{
    std::thread game([&] {
        CGUISequenceManager::StartOnCore(m_File, "complete", "SEQ_A");
        // Nothing plays on SEQ_B, so this finish has no effect; it shows that such a request does
        // not disturb the start queued before it.
        m_Player->FinishSequences("SEQ_B", "other.xml");
    });
    game.join();
    EXPECT_TRUE(m_Player->GetInstances().empty());
    // Requests from another thread wait in a queue that Update does not read yet. The swap hands
    // that queue over but starts nothing itself; the Update after it does.
    m_Player->Update(0);
    EXPECT_TRUE(m_Player->GetInstances().empty());
    m_Player->SwapRequestQueues();
    EXPECT_TRUE(m_Player->GetInstances().empty());
    m_Player->Update(0);
    ASSERT_EQ(m_Player->GetInstances().size(), 1u);
    // Carried out once.
    m_Player->Update(0);
    m_Player->SwapRequestQueues();
    m_Player->Update(0);
    EXPECT_EQ(m_Player->GetInstances().size(), 1u);
}

TEST_F(GUISequencePlayerTest, AQueuedFinishEndsEveryInstanceOfTheWindow)
{
    const std::string other = m_Files.Write("other.xml", kFade);
    m_Player->StartSequence(m_File, "complete", "SEQ_A", false);
    m_Player->StartSequence(other, "complete", "SEQ_A", false);
    // The finish names one file, yet both instances on SEQ_A have to end: a queued finish goes by
    // the window.
    std::thread game([&] { m_Player->FinishSequences("SEQ_A", other); });
    game.join();
    m_Player->SwapRequestQueues();
    m_Player->Update(0);
    EXPECT_TRUE(m_Player->GetInstances().empty());
}

TEST_F(GUISequencePlayerTest, ManyThreadsRequestAtOnce)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k)
                CGUISequenceManager::StartOnCore(m_File, "complete", "SEQ_C");
        });
    for (auto& thread : threads)
        thread.join();
    // 4 threads with 50 requests each give 200, so none was lost. They name the same file and
    // window, so carrying them out leaves one instance that is started again each time.
    EXPECT_EQ(m_Player->GetWaitingRequestCount(), 200);
    m_Player->SwapRequestQueues();
    m_Player->Update(0);
    EXPECT_EQ(m_Player->GetInstances().size(), 1u);
}
} // namespace
