// The per-frame music rules of the main control: silence on the start-up
// screen, the loading music while a level loads or waits to be entered, the
// menu music in the main menu, and in a game only what the game asks for.

#include "app/MainControl.h"

#include "Game/GameEngine/GameEngine.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "sound/SoundManager.h"

namespace
{

constexpr int32 kFlagInGame = 0x1;
constexpr int32 kFlagLoading = 0x8;
constexpr int32 kFlagLevelReady = 0x20;
constexpr int32 kFlagStartScreen = 0x40;
constexpr int32 kFlagBeforePreInit = 0x200;

constexpr int32 kFadeMs = 1000;
constexpr int32 kFadeEndStop = 1;
constexpr int32 kFullVolume = 999;
constexpr int32 kPlayMode = 30;
constexpr int32 kFirstMenuPlayMode = 31;
constexpr int32 kMenuMusic = 2480;
constexpr int32 kMenuMusic2 = 2642;

// Handles count from 1; -1 is none and -2 one the rules stopped.
constexpr bool IsHandle(int32 handle) { return handle > 0; }

bool IsPlaying(const CSoundManager& sounds, int32 handle)
{
    return IsHandle(handle) && sounds.GetSoundState(handle) != -1;
}

// Fades a handle out with stop; nothing is posted for a missing handle.
void FadeOut(CSoundManager& sounds, int32 handle)
{
    if (IsHandle(handle))
        sounds.FadeOut(handle, kFadeMs, kFadeEndStop);
}

void FadeIn(CSoundManager& sounds, int32 handle)
{
    if (IsHandle(handle))
        sounds.FadeTo(handle, kFadeMs, kFullVolume);
}

bool IsMainMenuShown()
{
    if (CGUICore::GetInstance() == nullptr)
        return false;
    const CGUIWnd* menu = GetGUIElementMap().FindWnd("MAIN_MENU");
    return menu != nullptr && menu->IsVisible(true);
}

} // namespace

void CMainControl::StopMusicHandles()
{
    if (CSoundManager* sounds = CSoundManager::GetInstance())
        for (const auto& [key, handle] : m_MusicHandles)
            FadeOut(*sounds, handle);
    m_MusicHandles.clear();
}

void CMainControl::UpdateMusic()
{
    CSoundManager* sounds = CSoundManager::GetInstance();
    if (sounds == nullptr)
        return;
    const bool engine = m_GameEngine != nullptr;
    const bool inGame = (m_Flags & kFlagInGame) != 0;
    const auto stopMenuMusic = [&] {
        FadeOut(*sounds, m_MenuMusic);
        FadeOut(*sounds, m_MenuMusic2);
        m_MenuMusic = -2;
        m_MenuMusic2 = -1;
        m_MenuMusicCount = 0;
    };
    const auto stopLoadingMusic = [&] {
        FadeOut(*sounds, m_LoadingMusic);
        m_LoadingMusic = -1;
    };
    // 1. The intro and the start-up screen are silent.
    if ((!engine || inGame) && (m_Flags & kFlagStartScreen) != 0) {
        FadeOut(*sounds, m_MenuMusic);
        m_MenuMusic = -2;
        m_MenuMusicCount = 0;
        StopMusicHandles();
        stopLoadingMusic();
        return;
    }
    // 2. A ready level waiting to be entered keeps its loading music going.
    if (engine && inGame && (m_Flags & kFlagLevelReady) != 0) {
        const auto current = m_MusicHandles.find(0);
        if (current == m_MusicHandles.end() || !IsPlaying(*sounds, current->second))
            m_MusicHandles[0] = sounds->PlaySound2D(kPlayMode, m_LoadingMusicId, m_LoadingMusicCount++);
        return;
    }
    // 3. In a game only the game's own music plays.
    if (engine && inGame) {
        if (m_GameEngine->AsksForOwnMusic()) {
            if (!IsPlaying(*sounds, m_MenuMusic))
                m_MenuMusic = sounds->PlaySound2D(kPlayMode, m_GameMusicId, -1);
        } else {
            if (m_KeepMusic == 0)
                stopMenuMusic();
            stopLoadingMusic();
        }
        return;
    }
    // 4. A level loading (or the program before its first preload) plays the loading music.
    if ((m_Flags & (kFlagLoading | kFlagBeforePreInit)) != 0) {
        if (m_KeepMusic == 0)
            stopMenuMusic();
        StopMusicHandles();
        if (!IsPlaying(*sounds, m_LoadingMusic)) {
            m_LoadingMusic = sounds->PlaySound2D(kPlayMode, m_LoadingMusicId, m_LoadingMusicCount++);
            FadeIn(*sounds, m_LoadingMusic);
        }
        return;
    }
    if (engine)
        return;
    // 5. The main menu: its music, unless the credits' closing video plays.
    if (m_MainMenuListener != nullptr && IsMainMenuShown() && m_MainMenuListener->IsCreditsVideoPlaying()) {
        for (int32* handle : {&m_MenuMusic, &m_MenuMusic2})
            if (IsPlaying(*sounds, *handle)) {
                FadeOut(*sounds, *handle);
                *handle = -1;
            }
        return;
    }
    stopLoadingMusic();
    StopMusicHandles();
    if (!IsPlaying(*sounds, m_MenuMusic)) {
        const int32 mode = m_MenuMusic == -1 ? kFirstMenuPlayMode : kPlayMode;
        m_MenuMusic = sounds->PlaySound2D(mode, kMenuMusic, m_MenuMusicCount++);
        FadeIn(*sounds, m_MenuMusic);
    }
    if (!IsPlaying(*sounds, m_MenuMusic2)) {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        m_MenuMusic2 = sounds->PlaySound3D(kPlayMode, kMenuMusic2, -1, origin);
    }
}
