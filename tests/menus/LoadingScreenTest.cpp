// The loading screen's listener on its own windows, the menu manager's black
// screen with the bundled fade and a manual clock: the state machine with its
// fades, the progress bar and its caption, the tips, the entry choice and the
// monologue's repeat button.

#include "menus/hud/LoadingScreen.h"

#include "Game/GameCreateParameters.h"
#include "data/PropertyDataContainer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "platform/Clock.h"
#include "tests/data/PropertyDataTestSupport.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// The bundled black-screen fade: 500 ms to black from "OnShow", 500 ms back from "OnBeforeHide".
const char* const kFade = "<sequence>\n<duration>1000</duration>\n<track>\n"
                          "<keyframe>\n<time>0</time>\n<alpha>0.0</alpha>\n</keyframe>\n"
                          "<keyframe>\n<time>500</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                          "<keyframe>\n<time>1000</time>\n<alpha>0.0</alpha>\n</keyframe>\n</track>\n"
                          "<marker>\n<name>OnShow</name>\n<time>0</time>\n</marker>\n"
                          "<marker>\n<name>OnBeforeHide</name>\n<time>500</time>\n</marker>\n</sequence>\n";

// The fixture drives a CLoadingScreenListener on a GUI core with hand-made windows, where time
// moves only through Advance. SetUp prepares the core, one free screen and the windows but no
// listener. A test first settles the screens, texts and game parameters it needs, then calls
// MakeListener, and usually ToLoading, before it looks at the state, the windows or the calls the
// host received.
class LoadingScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_Files.Path("data/config/gui/sequences"));
        m_Files.Write("data/config/gui/sequences/blackscreenfade.xml", kFade);
        // From here on relative data paths lead into the temporary folder, so the fade just
        // written is the one found under data/config/gui/sequences. TearDown returns to the old
        // folder while m_Files still exists.
        std::filesystem::current_path(m_Files.Path(""));
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Core->GetMenuManager()->CreateBlackScreen();
        m_Core->RegisterEvent("REPEAT_INTRO", CLoadingScreenListener::kEventRepeatIntro, false);
        m_Core->RegisterEvent("START_MISSION", CLoadingScreenListener::kEventStartMission, false);
        m_SavedBalancing = g_pGUIBalancing;
        m_SavedGameType = g_GameCreateParameters.m_GameType;
        m_SavedVariation = g_GameCreateParameters.m_GameTypeVariation;
        // Type 0 together with the single screen back.bik gives a start that is no campaign game.
        // Tests about campaign screens set type 4 themselves or pass it to SelectEntry.
        g_GameCreateParameters.m_GameType = 0;
        UseScreens({Screen("back.bik", false)});
        MakeWindows();
    }
    void TearDown() override
    {
        // The listener goes first, while the core, the windows and the balancing it worked with
        // still exist. After that g_pGUIBalancing is put back before m_Balancing frees the group
        // that UseScreens pointed it at.
        m_Listener.reset();
        g_pGUIBalancing = m_SavedBalancing;
        m_Balancing.reset();
        g_GameCreateParameters.m_GameType = m_SavedGameType;
        g_GameCreateParameters.m_GameTypeVariation = m_SavedVariation;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        std::filesystem::current_path(m_OldFolder);
    }

    static LoadingScreen Screen(const char* video, bool campaign, std::vector<int32> monologue = {})
    {
        LoadingScreen screen;
        screen.m_BackgroundVideo = video;
        screen.m_IsCampaignScreen = campaign;
        screen.m_Monologue = std::move(monologue);
        screen.m_ShowTips = true;
        return screen;
    }
    // The balancing's loading screens and tips, read as the data set's are.
    void UseScreens(const std::vector<LoadingScreen>& screens, const std::vector<int32>& tips = {})
    {
        const auto el = [](const std::string& key, const std::string& text) {
            return "<" + key + ">" + text + "</" + key + ">";
        };
        std::string items;
        // Only the video, the campaign flag and the monologue are taken from each screen; ShowTips
        // is written as 1 whatever m_ShowTips holds. The order of the vector becomes the order of
        // the list, which matters because a mission number selects by position.
        for (const LoadingScreen& screen : screens) {
            std::string monologue;
            for (int32 guid : screen.m_Monologue)
                monologue += el("Item", el("TextGUID", std::to_string(guid)));
            items += el("Item", el("BackgroundVideo", screen.m_BackgroundVideo.GetString()) + el("ShowTips", "1") +
                                    el("IsCampaignScreen", screen.m_IsCampaignScreen ? "1" : "0") +
                                    el("Monologue", monologue));
        }
        std::string tipItems;
        for (int32 guid : tips)
            tipItems += el("Item", el("TipText", std::to_string(guid)));
        // A second call replaces the container, so the global pointer has to be fetched anew
        // below. The fallback test does this under a living listener and expects the next
        // SelectEntry to work on the new screens.
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing,
                   el("GUIBalancing", el("LoadingScreenSettings", el("LoadingScreens", items) +
                                                                    el("LoadingScreenTips", tipItems) +
                                                                    el("LoadingScreenTipTimeout", "1000") +
                                                                    el("VideoMusicVolumeFactor", "4096"))));
        g_pGUIBalancing = m_Balancing->GetGUIBalancing();
        ASSERT_NE(g_pGUIBalancing, nullptr);
    }
    // The screen's windows on the desktop, as the bundled dialog names them.
    void MakeWindows()
    {
        auto* frame = new CGUIWndFrame("LOADING_SCREEN");
        m_Core->GetDesktop()->AddChild(frame);
        // The frame starts hidden, as do the two buttons further down, so when Shown later reports
        // one of them visible, that is the listener's doing.
        frame->SetVisible(false);
        for (const char* name : {"LOADING_PROGRESSBAR_TEXT", "LOADINGSCREEN_BOUNCING_BALL", "LOADINGSCREEN_LOGO",
                                 "LOADINGSCREEN_SUBTITLE", "LOADINGSCREEN_TIPLABEL"})
            frame->AddChild(new CGUIWndLabel(name));
        frame->AddChild(new CGUIWndProgressBar("LOADING_PROGRESSBAR"));
        for (const char* name : {"LOADINGSCREEN_BACKGROUNDVIDEO", "LOADINGSCREEN_OVERLAYVIDEO"})
            frame->AddChild(new CGUIWndVideoPanel(name));
        for (const char* name : {"START_MISSION", "REPEAT_INTRO"}) {
            auto* button = new CGUIWndButton(name);
            frame->AddChild(button);
            button->SetVisible(false);
        }
    }
    void MakeListener()
    {
        // The new listener is built before the assignment destroys the previous one, so for a
        // moment both exist when a test calls this in a loop.
        m_Listener = std::make_unique<CLoadingScreenListener>();
        // The first host function plays the game start: it counts the call and, still inside it,
        // tells the same listener that loading has finished and the screen may end. The second one
        // collects the music ids. Both capture the fixture, which outlives the listener because
        // TearDown resets it.
        m_Listener->SetHost({[this] {
                                 ++m_Starts;
                                 m_Listener->LoadingFinished();
                                 m_Listener->EndLoadingScreen();
                                 return true;
                             },
                             [this](int32 guid) { m_Music.push_back(guid); }});
    }
    template <class T>
    T* Find(const char* name) const
    {
        T* found = nullptr;
        GetGUIElementMap().GetElement(CZQString(name), found);
        return found;
    }
    // Shown and Bar use the looked-up window without a null check, so a name passed here must be
    // one that MakeWindows created.
    bool Shown(const char* name) const { return GetGUIElementMap().FindWnd(name)->IsVisible(); }
    int32 Bar() const { return Find<CGUIWndProgressBar>("LOADING_PROGRESSBAR")->GetValue(); }
    bool Fading() const { return m_Core->GetMenuManager()->IsBlackScreenFading(); }
    // Time goes on for the clock, the fades and the videos.
    void Advance(int32 ms)
    {
        // Clock and sequences move by the same amount, but the listener is not called. A wait that
        // has run out therefore shows in the state only after the next Update.
        m_Clock.Advance(ms);
        m_Core->GetSequenceManager().Update(ms);
    }
    void Update() { m_Listener->Update(); }
    // Updates until the fade is over; false when it never ends.
    bool FinishFade()
    {
        // Forty rounds of 100 ms allow 4000 ms, far more than a 500 ms half of the fade needs.
        // Update comes before Advance, so the loop stops right after the step that ended the fade
        // and the listener has not yet reacted to it. That is why the state is unchanged here and
        // moves on with the caller's next Update.
        for (int32 i = 0; i < 40 && Fading(); ++i) {
            Update();
            Advance(100);
        }
        return !Fading();
    }
    void Texts(const std::string& lines, int32 first = 100000, int32 last = 199999)
    {
        // The file is written as UTF-16 little endian: the two byte mark, then each character
        // followed by a zero byte, so the letter a becomes 61 00. This works for plain ASCII lines
        // only. The counter gives each file its own name, so a later call does not overwrite an
        // earlier file.
        std::string bytes("\xFF\xFE", 2);
        for (const char c : lines) {
            bytes.push_back(c);
            bytes.push_back('\0');
        }
        const std::string name = "texts" + std::to_string(++m_TextFiles) + ".txt";
        ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(m_Files.Write(name, bytes).c_str(), "", first, last));
    }
    // From idle to the loading state 4.
    void ToLoading()
    {
        // BeginLoading enters state 2 with the first fade, the Update after that fade enters 3
        // with the second, and the Update after the second enters 4. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        m_Listener->BeginLoading();
        ASSERT_TRUE(FinishFade());
        Update();
        ASSERT_EQ(m_Listener->GetState(), 3);
        ASSERT_TRUE(FinishFade());
        Update();
        ASSERT_EQ(m_Listener->GetState(), 4);
    }

    GUITempDir m_Files;
    std::filesystem::path m_OldFolder;
    CManualClock m_Clock{5000000};
    // Declared after m_Clock, so it is destroyed before the clock it points to.
    Platform::CScopedClock m_Scoped{&m_Clock};
    CGUICore* m_Core = nullptr;
    CPropertyDataGUIBalancing* m_SavedBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    int32 m_SavedGameType = 0;
    int32 m_SavedVariation = 0;
    std::unique_ptr<CLoadingScreenListener> m_Listener;
    int32 m_Starts = 0;
    int32 m_TextFiles = 0;
    std::vector<int32> m_Music;
};

// Each row: what happens, then whether a fade runs and the state after it.
enum EStep { BEGIN, UPDATE, FADE_ENDS, FINISHED, END, UNLOAD, RESUME, ABORT, CLICK_START, WAIT_SECOND };
struct SStep
{
    EStep m_Step;
    bool m_Fading;
    int32 m_State;
};

TEST_F(LoadingScreenTest, TheStatesFollowTheCallsAndEachFadeWaitsForTheBlackScreen)
{
    // The start path goes through 2 and 3 into loading in 4, is loaded in 5 and leaves through 9
    // and 10. A take-down goes through 11 and 12, holds in 13 until ResumeAfterUnloading, waits in
    // 14 and leaves through 15, 16 and 17. Calls that do not suit the state change nothing, such
    // as BEGIN in 4 or 13, UNLOAD in 4 and FINISHED in 11. An abort in 4 joins the take-down's end
    // at 15.
    const std::vector<std::pair<const char*, std::vector<SStep>>> paths = {
        {"start",
         {{BEGIN, true, 2},      {UPDATE, true, 2},       {FADE_ENDS, false, 2}, {UPDATE, true, 3},
          {UPDATE, true, 3},     {FADE_ENDS, false, 3},   {UPDATE, false, 4},    {UPDATE, false, 4},
          {BEGIN, false, 4},     {UNLOAD, false, 4},      {FINISHED, false, 5},  {UPDATE, false, 5},
          {CLICK_START, true, 9}, {UPDATE, true, 9},      {FADE_ENDS, false, 9}, {UPDATE, true, 10},
          {FADE_ENDS, false, 10}, {UPDATE, false, 0}}},
        {"take-down",
         {{UNLOAD, true, 11},    {FINISHED, true, 11},    {FADE_ENDS, false, 11}, {UPDATE, true, 12},
          {FADE_ENDS, false, 12}, {UPDATE, false, 13},    {UPDATE, false, 13},    {RESUME, false, 14},
          {UPDATE, false, 14},   {WAIT_SECOND, false, 14}, {UPDATE, false, 15},  {UPDATE, true, 16},
          {FADE_ENDS, false, 16}, {UPDATE, true, 17},     {FADE_ENDS, false, 17}, {UPDATE, false, 0}}},
        {"failed load",
         {{BEGIN, true, 2}, {FADE_ENDS, false, 2}, {UPDATE, true, 3}, {FADE_ENDS, false, 3}, {UPDATE, false, 4},
          {ABORT, false, 15}, {UPDATE, true, 16}, {FADE_ENDS, false, 16}, {UPDATE, true, 17}, {FADE_ENDS, false, 17},
          {UPDATE, false, 0}}},
        {"a start cuts the take-down short",
         {{UNLOAD, true, 11}, {FADE_ENDS, false, 11}, {UPDATE, true, 12}, {FADE_ENDS, false, 12}, {UPDATE, false, 13},
          {BEGIN, false, 13}, {RESUME, false, 14}, {BEGIN, false, 1}, {UPDATE, false, 1}, {WAIT_SECOND, false, 1},
          {UPDATE, true, 2}, {FADE_ENDS, false, 2}, {UPDATE, true, 3}}},
    };
    for (const auto& [name, steps] : paths) {
        SCOPED_TRACE(name);
        // Each path gets a new listener, but the black screen belongs to the core and is shared. A
        // path that another one follows must therefore end with no fade running.
        MakeListener();
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            switch (steps[i].m_Step) {
            case BEGIN: m_Listener->BeginLoading(); break;
            case UPDATE: Update(); break;
            case FADE_ENDS: ASSERT_TRUE(FinishFade()); break;
            case FINISHED: m_Listener->LoadingFinished(); break;
            case END: m_Listener->EndLoadingScreen(); break;
            case UNLOAD: m_Listener->BeginUnloading(); break;
            case RESUME: m_Listener->ResumeAfterUnloading(); break;
            case ABORT: m_Listener->AbortLoading(); break;
            case CLICK_START:
                EXPECT_EQ(m_Listener->OnListenerMessage(CGUIListenerMessage("START_MISSION", ""), {}), 1);
                break;
            // Just over a second, which both waiting states need: 14 then goes to 15 and 1 goes to
            // 2, each with the next Update. An Update before the wait leaves them where they are.
            case WAIT_SECOND: Advance(1001); break;
            }
            EXPECT_EQ(Fading(), steps[i].m_Fading);
            // A wrong state ends the test, because the rows after it build on this one. A wrong
            // fade is only noted.
            ASSERT_EQ(m_Listener->GetState(), steps[i].m_State);
        }
    }
    // Only the path with the click starts a game; the take-down and the failed load also return to
    // 0, but without calling the host.
    EXPECT_EQ(m_Starts, 1);
}

TEST_F(LoadingScreenTest, TheScreenShowsItsBarWhileLoadingAndTheStartButtonOnceLoaded)
{
    MakeListener();
    EXPECT_TRUE(m_Listener->HasStartButton());
    ToLoading();
    EXPECT_TRUE(Shown("LOADING_SCREEN"));
    EXPECT_TRUE(Shown("LOADING_PROGRESSBAR"));
    EXPECT_TRUE(Shown("LOADINGSCREEN_LOGO"));
    EXPECT_FALSE(Shown("LOADINGSCREEN_BOUNCING_BALL"));
    EXPECT_FALSE(Shown("START_MISSION"));
    EXPECT_EQ(Find<CGUIWndProgressBar>("LOADING_PROGRESSBAR")->GetMaximum(), 2000);
    EXPECT_EQ(Find<CGUIWndVideoPanel>("LOADINGSCREEN_BACKGROUNDVIDEO")->GetVideoFile(), CZQString("back.bik"));
    m_Listener->LoadingFinished();
    EXPECT_FALSE(Shown("LOADING_PROGRESSBAR"));
    EXPECT_FALSE(Shown("LOADINGSCREEN_LOGO"));
    // LoadingFinished takes the bar and the logo away at once, while the start button is looked
    // for only after an Update.
    Update();
    EXPECT_TRUE(Shown("START_MISSION"));
    // The video has played less than two seconds: it goes on, no music yet.
    EXPECT_EQ(m_Listener->GetState(), 5);
    Advance(2000);
    Update();
    EXPECT_EQ(m_Listener->GetState(), 7);
    // Exactly one music request has reached the host, with id 0, and the video's play clock has
    // stopped along with it.
    EXPECT_EQ(m_Music, std::vector<int32>{0});
    EXPECT_FALSE(Find<CGUIWndVideoPanel>("LOADINGSCREEN_BACKGROUNDVIDEO")->IsPlayClockRunning());
    // A screen that is no campaign screen waits in 7 for the button.
    Update();
    EXPECT_EQ(m_Listener->GetState(), 7);
    m_Listener->OnStartMission();
    ASSERT_TRUE(FinishFade());
    Update();
    // The frame disappears with the first Update after the first fade, so it goes while the screen
    // is black and not in view of the player.
    EXPECT_FALSE(Shown("LOADING_SCREEN"));
}

TEST_F(LoadingScreenTest, ProgressNeverMovesBackAndSmoothingTakesATenthOfTheRestAtLeastOne)
{
    MakeListener();
    // Outside the loading state nothing moves.
    m_Listener->SetProgress(500, false);
    ToLoading();
    EXPECT_EQ(Bar(), 0);
    // A smoothed step adds a tenth of what is left: 2000 / 10 = 200, then 1800 / 10 = 180 makes
    // 380. From 380 to 389 the tenth of 9 is 0 in whole numbers, so the least step of 1 applies
    // and gives 381. A target equal to the bar moves nothing, and without smoothing the bar jumps
    // straight to a higher target.
    m_Listener->SetProgress(2000, true);
    EXPECT_EQ(Bar(), 200);
    m_Listener->SetProgress(2000, true);
    EXPECT_EQ(Bar(), 380);
    m_Listener->SetProgress(100, false);
    EXPECT_EQ(Bar(), 380);
    m_Listener->SetProgress(380, true);
    EXPECT_EQ(Bar(), 380);
    m_Listener->SetProgress(389, true);
    EXPECT_EQ(Bar(), 381);
    m_Listener->SetProgress(1500, false);
    EXPECT_EQ(Bar(), 1500);
    // The bouncing ball that something showed goes with the next step.
    Find<CGUIWndLabel>("LOADINGSCREEN_BOUNCING_BALL")->SetVisible(true);
    m_Listener->SetProgress(1600, false);
    EXPECT_FALSE(Shown("LOADINGSCREEN_BOUNCING_BALL"));
}

TEST_F(LoadingScreenTest, TheCaptionFollowsTheBarOverTheKnownCaptionTexts)
{
    struct SCase
    {
        // Added to the texts of the cases before, in their own range.
        const char* m_Texts;
        int32 m_First;
        int32 m_Last;
        // The captions counted from 104500 up to the first gap. The last case reaches 5 because
        // 104500 is still loaded from the case before, so the rows depend on their order.
        int32 m_Count;
        // Caption at the bar values 0, 1000, 1999, 2000.
        std::vector<int32> m_Captions;
    };
    // With five captions the offset fits value * 4 / 2000 in whole numbers: 1000 gives 2 and 1999
    // gives 3. The full bar keeps 104503 and does not go on to 104504. Without any text the
    // caption id is still 104500.
    const std::vector<SCase> cases = {
        {"", 0, 0, 0, {104500, 104500, 104500, 104500}},
        {"104500=a\n", 104500, 104500, 1, {104500, 104500, 104500, 104500}},
        // 104505 is missing: 104506 is no caption.
        {"104501=b\n104502=c\n104503=d\n104504=e\n104506=g\n", 104501, 104599, 5, {104500, 104502, 104503, 104503}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Count);
        if (c.m_Texts[0] != '\0')
            Texts(c.m_Texts, c.m_First, c.m_Last);
        MakeListener();
        EXPECT_EQ(m_Listener->GetProgressTextCount(), c.m_Count);
        ToLoading();
        std::vector<int32> shown;
        // The values must rise, because the bar ignores a lower target and would keep its old
        // caption.
        for (int32 value : {0, 1000, 1999, 2000}) {
            m_Listener->SetProgress(value, false);
            Update();
            shown.push_back(m_Listener->GetProgressTextShown());
        }
        EXPECT_EQ(shown, c.m_Captions);
    }
}

TEST_F(LoadingScreenTest, TipsStayHiddenWithoutTheProfileOptionOrTheEntrysSwitch)
{
    // The list has tips and the entry's switch is on, so the missing profile option alone keeps
    // them hidden.
    UseScreens({Screen("a.bik", false)}, {1, 2, 3});
    MakeListener();
    ToLoading();
    // No profile selected: its option 8 reads 0.
    EXPECT_FALSE(Shown("LOADINGSCREEN_TIPLABEL"));
    EXPECT_TRUE(m_Listener->GetTipPool().empty());
}

TEST_F(LoadingScreenTest, AMissionNumberPastTheListFallsBackToTheOtherGamesRule)
{
    UseScreens({Screen("campaign0.bik", true), Screen("free.bik", false), Screen("campaign2.bik", true)});
    MakeListener();
    struct SCase
    {
        int32 m_Mode;
        int32 m_Mission;
        const char* m_Video;
    };
    // The mission number is a position in the whole list, not among the campaign screens: 2 is
    // campaign2.bik although that is only the second campaign entry. With three screens, 3 is the
    // first number past the end. In mode 0 the number is not used and the free screen is taken.
    for (const SCase& c : std::vector<SCase>{{4, 2, "campaign2.bik"},
                                             {4, 0, "campaign0.bik"},
                                             {4, 3, "free.bik"},
                                             {4, 1000000, "free.bik"},
                                             {4, CLoadingScreenListener::kUnknownMission, "free.bik"},
                                             {0, 2, "free.bik"}}) {
        SCOPED_TRACE(c.m_Mission);
        // Going back to campaign0.bik first makes sure that a free.bik left over from the row
        // before cannot pass for a new choice.
        m_Listener->SelectEntry(4, 0);
        m_Listener->SelectEntry(c.m_Mode, c.m_Mission);
        EXPECT_EQ(m_Listener->GetCurrentEntry().m_BackgroundVideo, CZQString(c.m_Video));
    }
    // With no screen for other games the entry stays.
    UseScreens({Screen("campaign0.bik", true)});
    m_Listener->SelectEntry(4, 0);
    m_Listener->SelectEntry(0, 0);
    EXPECT_EQ(m_Listener->GetCurrentEntry().m_BackgroundVideo, CZQString("campaign0.bik"));
}

TEST_F(LoadingScreenTest, ACampaignStartShowsItsMissionsScreenAndOtherGamesAFreeOne)
{
    UseScreens({Screen("campaign0.bik", true), Screen("free.bik", false), Screen("campaign2.bik", true)});
    struct SCase
    {
        int32 m_Type;
        int32 m_Variation;
        const char* m_Video;
    };
    // The same rule, reached through the global game parameters, with the variation as the mission
    // number. Variation 7 lies past the three screens, and types 0 and 6 both take the free one.
    for (const SCase& c : std::vector<SCase>{{4, 2, "campaign2.bik"}, {4, 0, "campaign0.bik"},
                                             {4, 7, "free.bik"}, {0, 2, "free.bik"}, {6, 0, "free.bik"}}) {
        SCOPED_TRACE(testing::Message() << c.m_Type << "/" << c.m_Variation);
        g_GameCreateParameters.m_GameType = c.m_Type;
        g_GameCreateParameters.m_GameTypeVariation = c.m_Variation;
        MakeListener();
        ToLoading();
        EXPECT_EQ(m_Listener->GetCurrentEntry().m_BackgroundVideo, CZQString(c.m_Video));
    }
}

TEST_F(LoadingScreenTest, TheMonologueSpeaksItsLinesAndRepeatsOnlyOnceItHasEnded)
{
    // 104600 has a text, 104601 none.
    Texts("104600=line.wav\n");
    UseScreens({Screen("campaign.bik", true, {104600, 104601})});
    g_GameCreateParameters.m_GameType = 4;
    MakeListener();
    // The game start names no mission: the chosen campaign entry stays.
    m_Listener->SelectEntry(4, 0);
    ToLoading();
    ASSERT_TRUE(m_Listener->GetCurrentEntry().m_IsCampaignScreen);
    m_Listener->LoadingFinished();
    Advance(2000);
    Update();
    ASSERT_EQ(m_Listener->GetState(), 7);
    // "REPEAT_INTRO" while it speaks does nothing.
    Update();
    EXPECT_EQ(m_Listener->GetMonologuePosition(), 1);
    // The message is answered with 1, as taken, even though nothing is repeated.
    EXPECT_EQ(m_Listener->OnListenerMessage(CGUIListenerMessage("REPEAT_INTRO", ""), {}), 1);
    EXPECT_EQ(m_Listener->GetState(), 7);
    EXPECT_EQ(m_Listener->GetMonologuePosition(), 1);
    for (int32 i = 0; i < 3; ++i)
        Update();
    // The line without a text does not hold up the monologue: the position reaches 2, the number
    // of lines, the state becomes 8 and only now is the repeat button visible.
    ASSERT_EQ(m_Listener->GetState(), 8);
    EXPECT_EQ(m_Listener->GetMonologuePosition(), 2);
    EXPECT_TRUE(Shown("REPEAT_INTRO"));
    m_Listener->OnRepeatIntro();
    EXPECT_EQ(m_Listener->GetState(), 7);
    EXPECT_EQ(m_Listener->GetMonologuePosition(), 0);
    EXPECT_EQ(m_Listener->GetSpeechHandle(), -1);
}

} // namespace
