// The main control's per-frame music rules against the requests they post
// to a recording sound back end, stepped by hand: silence on the start-up
// screen, the menu music in the main menu, the loading music while a level
// loads or waits, and in a game no menu music unless it is kept.

#include "Game/GameEngine/GameEngine.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The m_Type values of the queued sound messages from which the expected requests are built.
constexpr int32 kPlay = 0;
constexpr int32 kFadeTo = 5;
constexpr int32 kFadeOut = 6;
constexpr int32 kMenuMusic = 2480;
constexpr int32 kMenuMusic2 = 2642;
// SetUp writes this id into the control, whereas the two menu ids above have to come out of the
// control by themselves.
constexpr int32 kLoadingMusic = 2481;

// One posted message reduced to its type and words. The defaulted comparison lets whole vectors be
// compared, so number, order and parameters of the requests must all match.
struct SRequest
{
    int32 m_Type;
    std::vector<int32> m_Words;
    bool operator==(const SRequest&) const = default;
};

class MainControlMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Settings = new CInitFile;
        m_Settings->SetDefaults();
        CSoundManager::GetInstance(true);
        m_Sound = CSoundManager::GetInstance();
        m_Control = new CMainControl;
        m_Control->m_LoadingMusicId = kLoadingMusic;
    }
    void TearDown() override
    {
        // Tests install the engine by assigning the field, so it is deleted here and the field
        // nulled before the control's destructor runs. For a test without an engine, deleting null
        // does nothing.
        delete m_Control->m_GameEngine;
        m_Control->m_GameEngine = nullptr;
        delete m_Control;
        delete g_InitFile;
        CSoundManager::GetInstance(true);
    }
    // ASSERT_TRUE needs a void function and returns from this helper only. Tests that expect
    // requests call it first, since without a started back end nothing is queued.
    void StartBackEnd()
    {
        ASSERT_TRUE(m_Sound->InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(m_Sound->StartBackEnd(0, 1));
    }
    // Overwrites the field without freeing what it held, so it may be called only while
    // m_GameEngine is null.
    void MakeEngine() { m_Control->m_GameEngine = new CGameEngine(nullptr); }
    // The requests one music step posts.
    std::vector<SRequest> Step()
    {
        // Earlier requests, such as those from Requested(), can still be in the queue. Only
        // entries from this index on belong to the step: with 3 queued before and 5 after, entries
        // 3 and 4 are returned.
        const size_t before = m_Sound->GetQueuedMessages().size();
        m_Control->UpdateMusic();
        const std::vector<CQueuedSoundMessage> queued = m_Sound->GetQueuedMessages();
        std::vector<SRequest> posted;
        for (size_t i = before; i < queued.size(); ++i)
            posted.push_back({queued[i].m_Type, queued[i].m_Words});
        return posted;
    }
    // A handle the sound manager knows as requested (state 0).
    int32 Requested() { return m_Sound->PlaySound2D(30, 7017, 0); }
    // The handle is part of the comparison, so a test has to predict the handle that the next
    // start will get.
    static SRequest Play(int32 event, int32 sound, int32 count, int32 handle)
    {
        return {kPlay, {event, sound, count, handle, 0, 0, 0}};
    }
    // A start with a fade-in is two messages, a Play and then this one for the same handle.
    static SRequest FadeIn(int32 handle) { return {kFadeTo, {handle, 1000, 999}}; }
    static SRequest FadeOut(int32 handle) { return {kFadeOut, {handle, 1000, 1}}; }

    // As a member it exists before SetUp runs and until after TearDown, so both work on the sound
    // manager with the recording back end in place.
    ScopedRecordingBackEnd m_BackEnd;
    CInitFile* m_Settings = nullptr;
    CSoundManager* m_Sound = nullptr;
    CMainControl* m_Control = nullptr;
};

} // namespace

TEST_F(MainControlMusicTest, TheMainMenuStartsBothMenuSoundsOnceWithTheFirstStartsPlayMode)
{
    StartBackEnd();
    struct SCase
    {
        int32 m_MenuMusic;
        int32 m_PlayMode;
    };
    // -1: never started (a main menu reached without the start-up screen);
    // -2: stopped by the rules, as the start-up screen leaves it.
    for (const SCase& c : {SCase{-1, 31}, SCase{-2, 30}}) {
        SCOPED_TRACE(c.m_MenuMusic);
        m_Control->m_Flags = 0x80;
        m_Control->m_MenuMusic = c.m_MenuMusic;
        m_Control->m_MenuMusic2 = -1;
        m_Control->m_MenuMusicCount = 4;
        // Handles are given out one after another, so a throwaway request tells which comes next.
        // If it answers 10, the two menu sounds get 11 and 12.
        const int32 first = Requested() + 1;
        const std::vector<SRequest> posted = Step();
        // The count goes out as 4 and is raised to 5 afterwards. The second sound is sent with -1
        // in that place and gets no fade-in.
        EXPECT_EQ(posted, (std::vector<SRequest>{Play(c.m_PlayMode, kMenuMusic, 4, first), FadeIn(first),
                                                 Play(30, kMenuMusic2, -1, first + 1)}));
        EXPECT_EQ(m_Control->m_MenuMusic, first);
        EXPECT_EQ(m_Control->m_MenuMusic2, first + 1);
        EXPECT_EQ(m_Control->m_MenuMusicCount, 5);
        EXPECT_TRUE(Step().empty()) << "both still play";
        m_Sound->ThreadStep();
    }
}

TEST_F(MainControlMusicTest, TheStartUpScreenSilencesEverything)
{
    StartBackEnd();
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine);
        if (engine)
            MakeEngine();
        // With an engine only in game: the end music's screen.
        m_Control->m_Flags = engine ? 0x41 : 0x40;
        const int32 menu = Requested();
        const int32 loading = Requested();
        const int32 pause = Requested();
        m_Control->m_MenuMusic = menu;
        m_Control->m_MenuMusicCount = 3;
        m_Control->m_LoadingMusic = loading;
        m_Control->m_MusicHandles = {{0, pause}};
        // The fades come in a fixed order: menu, map entries, loading. The menu handle becomes -2
        // and not -1, which makes a later main menu start it with play mode 30 instead of 31.
        EXPECT_EQ(Step(), (std::vector<SRequest>{FadeOut(menu), FadeOut(pause), FadeOut(loading)}));
        EXPECT_EQ(m_Control->m_MenuMusic, -2);
        EXPECT_EQ(m_Control->m_MenuMusicCount, 0);
        EXPECT_EQ(m_Control->m_LoadingMusic, -1);
        EXPECT_TRUE(m_Control->m_MusicHandles.empty());
        EXPECT_TRUE(Step().empty()) << "nothing left to fade";
    }
}

TEST_F(MainControlMusicTest, ALoadingLevelPlaysTheLoadingMusicInPlaceOfTheMenuMusicUnlessItIsKept)
{
    StartBackEnd();
    struct SCase
    {
        int32 m_Flags;
        bool m_Engine;
        bool m_Keep;
    };
    // Level loading (0x8) and the program before its first preload (0x200),
    // with and without an engine that is not in game yet.
    for (const SCase& c : {SCase{0x8, false, false}, SCase{0x200, false, false}, SCase{0x8, true, false},
                           SCase{0x8, false, true}}) {
        // Gives each case its own trace number: 8, 512, 1008 and 2008. The flags alone would not
        // tell the three 0x8 cases apart.
        SCOPED_TRACE(c.m_Flags + (c.m_Engine ? 1000 : 0) + (c.m_Keep ? 2000 : 0));
        if (c.m_Engine && m_Control->m_GameEngine == nullptr)
            MakeEngine();
        // The engine made for the third case must be gone for the fourth.
        if (!c.m_Engine) {
            delete m_Control->m_GameEngine;
            m_Control->m_GameEngine = nullptr;
        }
        m_Control->m_Flags = c.m_Flags;
        m_Control->m_KeepMusic = c.m_Keep ? 1 : 0;
        const int32 menu = Requested();
        const int32 menu2 = Requested();
        m_Control->m_MenuMusic = menu;
        m_Control->m_MenuMusic2 = menu2;
        m_Control->m_LoadingMusic = -1;
        m_Control->m_LoadingMusicCount = 7;
        // This handle is not stored in the control; it only shows where the numbering stands after
        // the two menu handles.
        const int32 next = Requested() + 1;
        std::vector<SRequest> expected;
        // Keeping the music drops these two fades and nothing else. The loading music starts
        // either way, so it can play beside a kept menu music.
        if (!c.m_Keep)
            expected = {FadeOut(menu), FadeOut(menu2)};
        expected.push_back(Play(30, kLoadingMusic, 7, next));
        expected.push_back(FadeIn(next));
        EXPECT_EQ(Step(), expected);
        EXPECT_EQ(m_Control->m_LoadingMusic, next);
        EXPECT_EQ(m_Control->m_LoadingMusicCount, 8);
        EXPECT_EQ(m_Control->m_MenuMusic, c.m_Keep ? menu : -2);
        EXPECT_TRUE(Step().empty()) << "the loading music plays on";
    }
}

TEST_F(MainControlMusicTest, AReadyLevelKeepsItsLoadingMusicGoingUnderKeyZero)
{
    StartBackEnd();
    MakeEngine();
    m_Control->m_Flags = 0x21;
    m_Control->m_LoadingMusicCount = 2;
    const int32 next = Requested() + 1;
    // In this state the start has no fade-in, and its handle goes into the map under key 0.
    EXPECT_EQ(Step(), (std::vector<SRequest>{Play(30, kLoadingMusic, 2, next)}));
    // The count is checked first because operator[] would insert an entry for a missing key.
    ASSERT_EQ(m_Control->m_MusicHandles.count(0), 1u);
    EXPECT_EQ(m_Control->m_MusicHandles[0], next);
    EXPECT_TRUE(Step().empty());
    // The bundled sound database is not loaded here: the request ends unplayed
    // at the thread's step and the next frame starts the music again.
    m_Sound->ThreadStep();
    EXPECT_EQ(m_Sound->GetSoundState(next), -1);
    // The count rises with each start, repeats included: 2 is sent first, then 3, which leaves 4.
    EXPECT_EQ(Step(), (std::vector<SRequest>{Play(30, kLoadingMusic, 3, next + 1)}));
    EXPECT_EQ(m_Control->m_LoadingMusicCount, 4);
}

TEST_F(MainControlMusicTest, InAGameTheMenuAndLoadingMusicFadeOutUnlessTheMenuMusicIsKept)
{
    StartBackEnd();
    MakeEngine();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        m_Control->m_Flags = 0x7;
        m_Control->m_KeepMusic = keep ? 1 : 0;
        const int32 menu = Requested();
        const int32 menu2 = Requested();
        const int32 loading = Requested();
        const int32 pause = Requested();
        m_Control->m_MenuMusic = menu;
        m_Control->m_MenuMusic2 = menu2;
        m_Control->m_MenuMusicCount = 5;
        m_Control->m_LoadingMusic = loading;
        m_Control->m_MusicHandles = {{0, pause}};
        std::vector<SRequest> expected;
        if (!keep)
            expected = {FadeOut(menu), FadeOut(menu2)};
        expected.push_back(FadeOut(loading));
        // The loading music fades in both rounds. The entry under key 0 gets no request, although
        // the start-up screen would fade the same entry out.
        EXPECT_EQ(Step(), expected);
        EXPECT_EQ(m_Control->m_MenuMusic, keep ? menu : -2);
        EXPECT_EQ(m_Control->m_MenuMusicCount, keep ? 5 : 0);
        EXPECT_EQ(m_Control->m_LoadingMusic, -1);
        EXPECT_EQ(m_Control->m_MusicHandles.size(), 1u) << "the game's own music under key 0 stays";
    }
    // An engine neither in game nor loading asks for nothing.
    m_Control->m_Flags = 0x80;
    // With no engine the same flags, 0x80, start the menu music, so it is the engine's presence
    // that changes the rule here.
    EXPECT_TRUE(Step().empty());
}

TEST_F(MainControlMusicTest, StopMusicHandlesFadesEachOutAndEmptiesTheMap)
{
    StartBackEnd();
    const int32 a = Requested();
    const int32 b = Requested();
    m_Control->m_MusicHandles = {{0, a}, {3, b}};
    // Taken after both handles were requested, so their own play requests lie below this index and
    // exactly two fades follow it.
    const size_t before = m_Sound->GetQueuedMessages().size();
    m_Control->StopMusicHandles();
    const std::vector<CQueuedSoundMessage> queued = m_Sound->GetQueuedMessages();
    ASSERT_EQ(queued.size(), before + 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The fades are expected in key order, 0 before 3.
    EXPECT_EQ((SRequest{queued[before].m_Type, queued[before].m_Words}), FadeOut(a));
    EXPECT_EQ((SRequest{queued[before + 1].m_Type, queued[before + 1].m_Words}), FadeOut(b));
    EXPECT_TRUE(m_Control->m_MusicHandles.empty());
}

// Guards against a queue that grows while sound is off. A failed start leaves -1, which reads as
// never started, so the rule tries again on each of the 1000 steps and must post nothing each
// time.
TEST_F(MainControlMusicTest, WithoutABackEndTheMenuRuleQueuesNothingFrameAfterFrame)
{
    // No back end started: every start answers -1 and is tried again.
    m_Control->m_Flags = 0x80;
    for (int32 frame = 0; frame < 1000; ++frame)
        m_Control->UpdateMusic();
    EXPECT_TRUE(m_Sound->GetQueuedMessages().empty());
    EXPECT_EQ(m_Control->m_MenuMusic, -1);
    EXPECT_EQ(m_Control->m_MenuMusic2, -1);
}
