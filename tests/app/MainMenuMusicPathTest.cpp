// The music of the program's start, headless under the manual clock with a
// recording sound back end stepped by the frames: nothing plays on the
// start-up screen; the main menu then plays the bundled menu music and its
// second sound; the quick start's first mission fades both out and plays the
// loading music in their place.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"

#include "tests/platform/ManualClock.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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

int32 HearTheMenu(CManualClock& clock)
{
    // Stepped by the frames below, so what the thread did is known at once.
    ScopedRecordingBackEnd backEnd(true);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CSoundManager* sound = CSoundManager::GetInstance();
    const auto frame = [&](int32 ms) {
        clock.Advance(ms);
        app.RunFrame();
        sound->ThreadStep();
    };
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

class MainMenuMusicPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuMusicPathTest, TheStartUpScreenIsSilentTheMenuPlaysItsMusicAndAGameStartPlaysTheLoadingMusic)
{
    RunInChild([](CManualClock& clock) { return HearTheMenu(clock); });
}
