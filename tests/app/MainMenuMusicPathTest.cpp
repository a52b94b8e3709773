// The music of the program's start, headless under the manual clock with a
// recording sound back end stepped by the frames: nothing plays on the
// start-up screen; the main menu then plays the bundled menu music and its
// second sound, asked for once; the quick start's first mission fades both
// out and plays the loading music in their place; the credits' closing video
// silences them while it plays, and German credits without it never do.

#include "GUIProgramPathSupport.h"
#include "OuttakeSpeechSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "app/InitFile.h"
#include "menus/MainControlListeners.h"
#include "menus/hud/CreditsLabel.h"
#include "gui/text/TextEngine.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"

#include "tests/platform/ManualClock.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <string>

namespace
{
constexpr int32 kFlagStartUpScreen = 0x40;
constexpr int32 kFlagMainMenu = 0x80;

// On a channel of the sound thread (a stream's state is its play position,
// which the recording back end keeps at 0).
bool Plays(int32 handle)
{
    const CSoundManager* sound = CSoundManager::GetInstance();
    if (handle <= 0 || sound->GetSoundState(handle) == -1)
        return false;
    for (int32 channel = 0; channel < sound->GetChannelCount(); ++channel)
        if (const CSoundHandle* playing = sound->GetChannelHandle(channel); playing && playing->GetHandleID() == handle)
            return true;
    return false;
}

bool AnyMusicPlays(const CMainControl& control)
{
    if (Plays(control.m_MenuMusic) || Plays(control.m_MenuMusic2) || Plays(control.m_LoadingMusic))
        return true;
    for (const auto& [key, handle] : control.m_MusicHandles)
        if (Plays(handle))
            return true;
    return false;
}

// The recording back end's calls that name the file.
bool Loaded(const ScopedRecordingBackEnd& backEnd, const char* file)
{
    if (backEnd.Last() == nullptr)
        return false;
    for (const std::string& call : backEnd.Last()->Calls())
        if (call.find(file) != std::string::npos)
            return true;
    return false;
}

// The program's start up to the main menu, silent on the start-up screen;
// 0 once the menu shows. The frame advances the clock, runs one frame of the
// program and steps the sound thread.
int32 StartToTheMainMenu(CGameApp& app, const std::function<void(int32)>& frame)
{
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if ((g_MainControl->m_Flags & kFlagStartUpScreen) == 0)
        return 4;
    int32 startUpFrames = 0;
    while (startUpFrames < 160 && (g_MainControl->m_Flags & kFlagMainMenu) == 0) {
        frame(250);
        if ((g_MainControl->m_Flags & kFlagStartUpScreen) != 0 && AnyMusicPlays(*g_MainControl))
            return 5;
        ++startUpFrames;
    }
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0)
        return 6;
    for (int32 i = 0; i < 3; ++i)
        frame(100);
    return 0;
}

using Frame = std::function<void(int32)>;

// The program on a copy of the game folder with a recording back end, up to
// the main menu; then the body with the back end and the frame.
// A language other than the bundled default comes from an "Engine.ini" in a
// settings folder of its own, named on the command line.
int32 FromTheMainMenu(CManualClock& clock, const std::function<int32(ScopedRecordingBackEnd&, const Frame&)>& body,
                      const char* language = nullptr)
{
    // Stepped by the frames, so what the thread did is known at once.
    ScopedRecordingBackEnd backEnd(true);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    const std::string settingsFolder =
        (std::filesystem::temp_directory_path() / ("quor_music_" + std::to_string(::getpid()))).string();
    if (language != nullptr) {
        std::filesystem::create_directories(settingsFolder);
        CInitFile settings;
        settings.SetDefaults();
        settings.m_LanguageTAG = CZQString(language);
        settings.m_FilePath = CZQStringW(CZQString((settingsFolder + "/Engine.ini").c_str()));
        if (!settings.Save())
            return 2;
        SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + settingsFolder).c_str()));
    }
    CGameApp app;
    CSoundManager* sound = CSoundManager::GetInstance();
    const Frame frame = [&](int32 ms) {
        // The credits' spoken lines end, so the credits go on past them.
        QuorTest::EndTheSpokenOuttakeLine(backEnd);
        clock.Advance(ms);
        app.RunFrame();
        sound->ThreadStep();
    };
    int32 result = StartToTheMainMenu(app, frame);
    if (result == 0 && language != nullptr &&
        std::string(CGUICore::GetInstance()->GetTextEngine()->GetLanguageFolder().GetString()) !=
            "data/loca/" + std::string(language))
        result = 9;
    if (result == 0)
        result = body(backEnd, frame);
    std::error_code ignored;
    std::filesystem::remove_all(settingsFolder, ignored);
    return result;
}

int32 HearTheMenu(ScopedRecordingBackEnd& backEnd, const Frame& frame)
{
    const CSoundManager* sound = CSoundManager::GetInstance();
    const int32 menu = g_MainControl->m_MenuMusic;
    const int32 menu2 = g_MainControl->m_MenuMusic2;
    if (!Plays(menu) || !Plays(menu2) || menu == menu2) {
        std::fprintf(stderr, "menu music %d (%d), second %d (%d), loading %d, flags %x\n", menu,
                     sound->GetSoundState(menu), menu2, sound->GetSoundState(menu2), g_MainControl->m_LoadingMusic,
                     static_cast<unsigned>(g_MainControl->m_Flags));
        return 7;
    }
    if (!Loaded(backEnd, "data/sound/menu_music.wav") || !Loaded(backEnd, "data/sound/menu_ambience.wav"))
        return 8;
    // Both play on: the next frames start nothing new.
    for (int32 i = 0; i < 3; ++i)
        frame(100);
    if (g_MainControl->m_MenuMusic != menu || g_MainControl->m_MenuMusic2 != menu2)
        return 9;

    // The quick start: the loading music in place of the menu music.
    CGUIWnd* quickStart = GetGUIElementMap().FindWnd("MAIN_MENU_QUICK_START_BUTTON");
    if (quickStart == nullptr || !quickStart->IsVisible(true))
        return 10;
    const RECT r = quickStart->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    bool loading = false;
    for (int32 i = 0; i < 200 && !loading; ++i) {
        frame(100);
        loading = (Plays(g_MainControl->m_LoadingMusic) ||
                   (g_MainControl->m_MusicHandles.count(0) != 0 && Plays(g_MainControl->m_MusicHandles.at(0))));
    }
    if (!loading || !Loaded(backEnd, "data/sound/loading_music.wav"))
        return 11;
    // The menu sounds fade out over a second and end.
    for (int32 i = 0; i < 20; ++i)
        frame(100);
    if (Plays(menu) || Plays(menu2) || g_MainControl->m_MenuMusic > 0)
        return 12;
    return 0;
}

// The menu music asked for once while it plays; the credits' closing video
// silences both menu sounds within a frame, and the credits' restart after
// the video brings the menu music back, asked for once again.
int32 HearTheCredits(ScopedRecordingBackEnd&, const Frame& frame)
{
    // Each start of the menu music raises its running count.
    const int32 menu = g_MainControl->m_MenuMusic;
    const int32 menu2 = g_MainControl->m_MenuMusic2;
    if (!Plays(menu) || !Plays(menu2) || g_MainControl->m_MenuMusicCount != 1)
        return 7;
    for (int32 i = 0; i < 50; ++i)
        frame(100);
    if (g_MainControl->m_MenuMusic != menu || g_MainControl->m_MenuMusic2 != menu2 ||
        g_MainControl->m_MenuMusicCount != 1)
        return 8;

    // The credits: the music plays on while the text scrolls.
    CMainMenuListener* credits = g_MainControl->m_MainMenuListener;
    if (credits == nullptr || !QuorTest::ClickShownWindow("MAIN_MENU_START_CREDITS_BUTTON"))
        return 10;
    int32 frames = 0;
    bool silenced = false;
    // Whole seconds while the text scrolls keep the run short.
    for (; frames < 400 && !credits->IsCreditsVideoPlaying(); ++frames) {
        frame(1000);
        if (!credits->IsCreditsVideoPlaying() && (!Plays(menu) || !Plays(menu2))) {
            silenced = true;
            break;
        }
    }
    if (silenced || !credits->IsCreditsVideoPlaying()) {
        std::fprintf(stderr, "after %d frames: credits state %d, video %d, music %d %d\n", frames,
                     credits->GetCreditsState(), credits->IsCreditsVideoPlaying() ? 1 : 0, Plays(menu) ? 1 : 0,
                     Plays(menu2) ? 1 : 0);
        return 11;
    }
    // The video plays: both handles are -1 within a frame and fade out.
    if (g_MainControl->m_MenuMusic != -1 || g_MainControl->m_MenuMusic2 != -1)
        frame(100);
    if (!credits->IsCreditsVideoPlaying())
        return 13;
    if (g_MainControl->m_MenuMusic != -1 || g_MainControl->m_MenuMusic2 != -1 || g_MainControl->m_MenuMusicCount != 1)
        return 14;
    for (int32 i = 0; i < 12 && credits->IsCreditsVideoPlaying(); ++i)
        frame(100);
    if (credits->IsCreditsVideoPlaying() && (Plays(menu) || Plays(menu2)))
        return 15;
    // Nothing is asked for while the video plays.
    if (credits->IsCreditsVideoPlaying() && (g_MainControl->m_MenuMusic != -1 || g_MainControl->m_MenuMusicCount != 1))
        return 16;

    // The video ends and the credits start again: the menu music returns once.
    for (int32 i = 0; i < 200 && credits->IsCreditsVideoPlaying(); ++i)
        frame(100);
    if (credits->IsCreditsVideoPlaying())
        return 17;
    for (int32 i = 0; i < 3; ++i)
        frame(100);
    const int32 again = g_MainControl->m_MenuMusic;
    if (credits->GetCreditsState() != 0 || !Plays(again) || !Plays(g_MainControl->m_MenuMusic2) || again == menu ||
        g_MainControl->m_MenuMusicCount != 2)
        return 18;
    // Back on the start card the same music plays on.
    if (!QuorTest::ClickShownWindow("MAIN_MENU_BACK_BUTTON"))
        return 19;
    for (int32 i = 0; i < 10; ++i)
        frame(100);
    if (g_MainControl->m_MenuMusic != again || g_MainControl->m_MenuMusicCount != 2)
        return 20;
    return 0;
}

// Without the closing video (German) the credits start again at once and
// the menu music plays on through the restart, never asked for again.
int32 HearTheCreditsWithoutVideo(ScopedRecordingBackEnd&, const Frame& frame)
{
    const int32 menu = g_MainControl->m_MenuMusic;
    const int32 menu2 = g_MainControl->m_MenuMusic2;
    CMainMenuListener* credits = g_MainControl->m_MainMenuListener;
    if (!Plays(menu) || !Plays(menu2) || credits == nullptr ||
        !QuorTest::ClickShownWindow("MAIN_MENU_START_CREDITS_BUTTON"))
        return 10;
    for (int32 i = 0; i < 3; ++i)
        frame(100);
    CGUIWndCreditsLabel* label = credits->FindCreditsLabel();
    if (label == nullptr)
        return 11;
    bool restarted = false;
    float previous = label->GetScrollPosition();
    for (int32 i = 0; i < 400 && !restarted; ++i) {
        frame(1000);
        if (credits->IsCreditsVideoPlaying() || credits->GetCreditsState() != 0)
            return 12;
        if (!Plays(menu) || !Plays(menu2))
            return 13;
        const float now = label->GetScrollPosition();
        restarted = now < previous;
        previous = now;
    }
    if (!restarted)
        return 14;
    if (g_MainControl->m_MenuMusic != menu || g_MainControl->m_MenuMusic2 != menu2 ||
        g_MainControl->m_MenuMusicCount != 1)
        return 15;
    return 0;
}

class MainMenuMusicPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuMusicPathTest, TheStartUpScreenIsSilentTheMenuPlaysItsMusicAndAGameStartPlaysTheLoadingMusic)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, HearTheMenu); });
}

TEST_F(MainMenuMusicPathTest, TheMenuMusicIsAskedForOnceAndFallsSilentWhileTheCreditsVideoPlays)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, HearTheCredits); });
}

TEST_F(MainMenuMusicPathTest, WithoutTheClosingVideoTheMenuMusicPlaysOnThroughTheCreditsRestart)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, HearTheCreditsWithoutVideo, "ger"); });
}
