// Starting a game and returning to the main menu: a start is prepared from a
// level text, then the sync step creates the game engine and starts the
// level; the end marks the game, then the sync step deletes the engine.
//
// TODO: least form. The savegame and user-map paths of the start, the
// loading screen and its pages, the loading thread, the level's file load
// (the engine's InitLevel), the preload caches, the music, the statistics,
// the highscore entry and the main menu's pages are not built; a start
// creates the engine with the root dispatcher, makes its world manager
// ready and lets its ticks run.

#include "app/MainControl.h"

#include "al/ALImplementation.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameMessageFrame.h"
#include "app/Dispatcher.h"
#include "app/DispatcherRoot.h"
#include "app/GameJobs.h"
#include "app/UserFolders.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/SyncTrace.h"
#include "engine/services/Timer.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace
{

constexpr int32 kFlagInGame = 0x1;
constexpr int32 kFlagGUIStarted = 0x2;
constexpr int32 kFlagLevelPending = 0x8;
constexpr int32 kFlagEndPending = 0x10;
constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kFlagsInGame = 7;
constexpr int32 kFlagsLevelReady = 39;
constexpr int32 kFlagsAfterGame = 150;
constexpr int32 kLoadingMusicId = 2481;

} // namespace

bool CMainControl::InitGame(const CZQStringW& path)
{
    m_LoadingMusicId = kLoadingMusicId;
    m_MenuMusicCount = 0;
    if (IsSingleHuman())
        CSyncTrace::GetInstance()->Clear();
    if (path.GetLength() == 0)
        return false;
    if (m_Flags & kFlagInGame) {
        RequestGameEnd();
        SetStartMap(path);
        return true;
    }
    SetStartMap(path);
    m_Flags |= kFlagGUIStarted | kFlagLevelPending;
    return true;
}

bool CMainControl::InitGame()
{
    if (g_GameCreateParameters.GetRandomMapString().IsEmpty())
        return false;
    m_Flags |= kFlagGUIStarted | kFlagLevelPending;
    m_LoadingMusicId = kLoadingMusicId;
    m_MenuMusicCount = 0;
    CMemoryLog::Instance().LogFootprint("Start to init Game", false);
    m_LoadProgress = 0;
    m_PendingTriggerSteps = 0;
    // No visible objects are submitted while the game initialises.
    if (m_AL)
        m_AL->FreezeSceneUpdate();
    const bool result = LoadLevel();
    if (m_AL)
        m_AL->ResumeSceneUpdate();
    if (result) {
        StartLevel();
    } else {
        delete m_GameEngine;
        m_GameEngine = nullptr;
        m_Flags &= ~kFlagLevelPending;
    }
    return result;
}

bool CMainControl::LoadLevel()
{
    delete m_GameEngine;
    m_GameEngine = new CGameEngine(m_RootDispatcher, m_AL, &m_EngineLink);
    // Floating messages go to the queue of the thread that posts them.
    if (CIngameMessageFrame* frame = m_GameEngine->GetIngameMessageFrame())
        frame->SetThreadIds(&g_GameThreadId, &g_MainThreadId);
    bool result = true;
    if (CWorldManager* world = m_GameEngine->GetWorldManager()) {
        // The developer console's layer dumps go below the per-user log folder only.
        CZQStringW dumps = GetLogsFolder();
        dumps += u"\\PathplannerDumps";
        world->GetPathplanner().SetDumpFolder(Platform::ToNativePath(dumps.GetString()));
        // A level that is not a savegame brings its world file.
        const CZQString level(g_GameCreateParameters.GetRandomMapString());
        const int32 length = level.GetLength();
        const bool savegame = length >= 4 && CZQString(level.GetString() + length - 4).CompareNoCase(".sww") == 0;
        if (!savegame && !g_GameCreateParameters.m_RandomMap) {
            // TODO: the game types 1, 4 and 6 and the world set-up of the
            // others follow with the game set-up; InitLevel's result with
            // the level start of the game engine.
            const CZQStringW path(level.GetString());
            result = world->LoadWorldFile(path.GetString());
        }
        world->StartGame(false);
    }
    CMemoryLog::Instance().LogFootprint("new GameEngine", false);
    const int32 ownSlot = m_NetEngine.GetEngine().GetOwnSlot();
    if (ownSlot >= 0 && ownSlot < CGameEngine::kPlayerCount)
        m_GameEngine->m_CurPlayerID = ownSlot;
    return result;
}

void CMainControl::UpdateStartScreen()
{
    // TODO: the start-up screen (bit 0x40) and the loading screen's states;
    // without a loading screen a pending start or end is carried out at the
    // next sync step, as if the screen had reached its state.
    if ((m_Flags & kFlagLevelPending) && m_GameEngine == nullptr && !InitGame()) {
        ResetGameCreateParameters();
        m_Flags |= kFlagMainMenu;
    }
    if (m_Flags & kFlagEndPending) {
        // A next level requested with the end survives the shut-down.
        const CZQStringW level = g_GameCreateParameters.GetRandomMapString();
        ShutDownGame();
        m_Flags &= ~kFlagEndPending;
        SetStartMap(level);
    }
}

void CMainControl::StartLevel()
{
    ClearConsoleHold();
    InitMenu(m_NetEngine.GetEngine().GetOwnSlot());
    CMemoryLog::Instance().LogFootprint("StartLevel", false);
    m_TickTiming[TICKTIMING_STAMP] = CTimer::Instance().GetTicks();
    m_TickTiming[TICKTIMING_LAST] = 0;
    m_TickTiming[TICKTIMING_TOTAL] = 0;
    m_TickTiming[TICKTIMING_UNPAUSED] = 0;
    m_SavedTickTime[0] = 0;
    m_SavedTickTime[1] = 0;
}

void CMainControl::InitMenu(int32 ownSlot)
{
    (void)ownSlot;
    m_LevelReadyShown = 0;
    CMemoryLog::Instance().LogFootprint("InitMenu", false);
    m_InGameMenuReady = 1;
    m_MusicHandles[0] = m_LoadingMusic;
    m_LoadingMusic = -1;
    m_Flags = kFlagsInGame;
    m_GameRunning = 1;
    // TODO: a scenario computer player may hold the start; the loading
    // screen's ready page waits for the player (BeginLoadedGame). Until they
    // exist the level is ready at once and runs.
    ShowLevelReady();
    m_Flags = kFlagsInGame;
}

void CMainControl::ShowLevelReady()
{
    if (m_LevelReadyShown)
        return;
    m_LevelReadyShown = 1;
    m_Flags = kFlagsLevelReady;
}

void CMainControl::RequestGameEnd()
{
    CMemoryLog::Instance().LogFootprint("Game shut down requested!", false);
    if (m_Flags & kFlagInGame) {
        m_Flags |= kFlagEndPending;
        ResetGameCreateParameters();
    }
}

void CMainControl::ShutDownGame()
{
    CMemoryLog::Instance().LogFootprint("Shutting Down Game...", false);
    const bool hadWorld = m_GameEngine != nullptr && m_GameEngine->GetWorldManager() != nullptr;
    m_GameRunning = 0;
    if (hadWorld) {
        // Drops what the game changed in the definitions.
        CAssetDefinitions::GetInstance()->Load();
        CProfileDefinitions::GetInstance()->Load();
        CFeatureDefinitions::GetInstance()->Load();
    }
    if (m_GameEngine != nullptr) {
        CGameEngine* engine = m_GameEngine;
        m_GameEngine = nullptr;
        m_Flags = kFlagsAfterGame;
        m_InGameMenuReady = 0;
        CMemoryLog::Instance().LogFootprint("Before delete GameEngine...", false);
        delete engine;
        CMemoryLog::Instance().LogFootprint("After delete GameEngine...", false);
        ResetMainMenu(true);
    }
    m_GameSpeed = kNormalSpeed;
    CMemoryLog::Instance().LogFootprint("Game was shut down!", false);
}

void CMainControl::ResetMainMenu(bool reload)
{
    (void)reload;
    if (m_EndWithoutMenu)
        return;
    // TODO: the main menu's windows, its background video and its pages.
    m_OpenMenuPage2 = 0;
    m_OpenMenuPage6 = 0;
}

void CMainControl::SetStartMap(const CZQStringW& text)
{
    g_GameCreateParameters.m_RandomMap = CGameCreateParameters::IsRandomMapString(text);
    g_GameCreateParameters.ParseRandomMapString(text);
}

bool CMainControl::ResetGameCreateParameters()
{
    g_GameCreateParameters.m_RandomMap = false;
    g_GameCreateParameters.ParseRandomMapString(CZQStringW());
    m_NetEngine.ResetWithGameCreateParameters();
    m_GameRunning = 0;
    return false;
}
