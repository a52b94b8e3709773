// Starting a game and returning to the main menu: a start is prepared from a
// level text, then the sync step creates the game engine and starts the
// level; the end marks the game, then the sync step deletes the engine. A
// start that cannot load runs the failure path: no engine stays, the
// parameters are reset, the main menu comes back and the player is told.

#include "app/MainControl.h"

#include "al/ALImplementation.h"

#include "Game/ActivationManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/CameraZoom.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "menus/InGameListeners.h"
#include "menus/hud/QuorToolBar.h"
#include "Game/IngameMessageFrame.h"
#include "app/IngameMessageGUI.h"
#include "Game/Player.h"
#include "app/Dispatcher.h"
#include "app/DispatcherRoot.h"
#include "app/GameJobs.h"
#include "app/GameStatistics.h"
#include "app/InitFile.h"
#include "app/LoadingThread.h"
#include "app/MainFrame.h"
#include "Game/GameMessageQueue.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/PortraitRequest.h"
#include "gui/managers/MenuManager.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "menus/SystemMessages.h"
#include "app/UserFolders.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/SyncTrace.h"
#include "engine/services/Timer.h"
#include "engine/services/CriticalSection.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIActionList.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "gui/managers/GameGUIManager.h"
#include "gui/text/TextEngine.h"
#include "menus/MainControlListeners.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "online/OnlineServices.h"
#include "online/ProfileAccountEntry.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "menus/ThirdPartyWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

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
constexpr int32 kTextLevelNotLoaded = 124309;
constexpr int32 kUserMapGameType = 6;
constexpr int32 kProgressBeforePreload = 1400;
constexpr int32 kProgressReady = 2000;
constexpr int32 kFlagLevelReady = 0x20;
constexpr int32 kFlagSaving = 0x100;
constexpr DWORD kLoadingFrameSleep = 8;
constexpr DWORD kLostDeviceSleep = 500;
constexpr int32 kFlagStartUpScreen = 0x40;
// Set by the user-interface start until the first preload has run.
constexpr int32 kFlagBeforePreInit = 0x200;
constexpr int32 kReleasedGraphicsGroup = 2;
constexpr int32 kMenuGraphicsGroup = 1;
constexpr int32 kMessageNewBuilding = 302017;
constexpr int32 kBuildMenuTab = 7;

// The file name of a path without its folders.
CZQStringW FileNameOf(const CZQStringW& path)
{
    const std::u16string text(path.GetString());
    const size_t slash = text.find_last_of(u"/\\");
    return CZQStringW(slash == std::u16string::npos ? text.c_str() : text.substr(slash + 1).c_str());
}

bool LevelFileExists(const CZQStringW& path)
{
    return FileExists(path.GetString(), 0) || FileExists(path.GetString(), ENGINEFILE_LOOSE_ONLY);
}

bool StartsWith(const CZQStringW& text, const char16_t* prefix)
{
    const std::u16string value(text.GetString());
    return value.rfind(prefix, 0) == 0;
}

// The loading screen while someone can see it. In benchmark mode and without
// a window nobody does: the level loads and is taken down without its fades.
CLoadingScreenListener* ShownLoadingScreen(const CMainControl& control)
{
    if (g_InitFile != nullptr && g_InitFile->m_BenchmarkMode != 0)
        return nullptr;
    const CMainFrame* frame = control.m_MainFrame;
    if (frame == nullptr || frame->m_Window == nullptr || frame->m_Window->IsHeadless())
        return nullptr;
    return control.m_LoadingScreenListener;
}

} // namespace

bool CMainControl::InitGame(const CZQStringW& levelPath)
{
    CGameCreateParameters& params = g_GameCreateParameters;
    CZQStringW path = levelPath;
    // 1.
    if (CPlayerProfiles* profiles = CPlayerProfiles::GetInstance()) {
        params.m_InitialProfileID = profiles->GetCurrentProfileID();
        const CPlayerProfile* profile = profiles->GetCurrentProfile();
        params.m_InitialOnlineID = profile ? profile->m_OnlineID : CZQStringW();
    }
    // 2.
    const std::u16string extension = CGameEngine::LowerExtension(path.GetString());
    if (extension == u".zqu") {
        params.m_ZQUFiles.Clear();
        params.m_ZQUFiles.AddFile(FileNameOf(path));
        params.m_GameType = kUserMapGameType;
    }
    // 3.
    bool start = true;
    bool randomMap = false;
    m_LoadingMusicId = kLoadingMusicId;
    m_MenuMusicCount = 0;
    if (IsSingleHuman())
        CSyncTrace::GetInstance()->Clear();
    // 4.
    if (path.GetLength() == 0 || !LevelFileExists(path)) {
        randomMap = StartsWith(path, u"RandomMap");
        if (!randomMap)
            start = false;
        params.MakeRandomSeed();
    }
    // 5.
    if (start && extension == u".sww") {
        if (params.LoadFromFile(path, CZQStringW(u"game2.xml")) || params.LoadFromFile(path, CZQStringW(u"game.xml")))
            params.m_RandomMap = false;
        else
            start = false;
        if (start && !params.IsBuildCounterSupported())
            start = false;
        CZQStringW inner = path;
        inner += u"|save";
        inner += CZQStringW(extension.c_str());
        path = inner;
    }
    // 6.
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if ((profiles && params.m_InitialProfileID != profiles->GetCurrentProfileID()) ||
        (profile && !(params.m_InitialOnlineID == profile->m_OnlineID)) || params.m_GameType == kUserMapGameType)
        params.DisallowAchievements();
    // 7.
    PreInitGame();
    if (!start) {
        CLogger::GetInstance()->Log("App", "MainControl", "InitGame", "No level to start");
        return false;
    }
    // 8.
    if (m_Flags & kFlagInGame) {
        RequestGameEnd();
        SetStartMap(path);
        params.m_RandomMap = randomMap;
        return true;
    }
    if (CLoadingScreenListener* screen = ShownLoadingScreen(*this))
        screen->BeginLoading();
    // A savegame keeps the difficulty it was played with: recomputed from
    // its player list it would differ from the game that was saved.
    if (extension != u".sww")
        params.UpdateDifficulty();
    SetStartMap(path);
    m_Flags |= kFlagGUIStarted | kFlagLevelPending;
    return true;
}

bool CMainControl::InitGame()
{
    PreInitGame();
    if (g_GameCreateParameters.GetRandomMapString().IsEmpty())
        return false;
    m_Flags |= kFlagGUIStarted | kFlagLevelPending;
    if (m_SystemMessagesListener != nullptr)
        m_SystemMessagesListener->Reset();
    m_LoadingMusicId = kLoadingMusicId;
    m_MenuMusicCount = 0;
    // The world view without a level; the level start clears it.
    if (m_AL)
        m_AL->SetRenderSkipBits(CALImplementation::kNoLevelSkipMask);
    CMemoryLog::Instance().LogFootprint("Start to init Game", false);
    // The menus' sheets give their textures back; a sheet drawn again loads anew.
    if (CGUICore* core = CGUICore::GetInstance())
        core->ReleaseGraphicsGroup(kMenuGraphicsGroup);
    m_LoadProgress = 0;
    m_PendingTriggerSteps = 0;
    m_TriggerTicksCounted = 0;
    m_TriggerStepsRun = 0;
    if (CLoadingScreenListener* screen = ShownLoadingScreen(*this))
        screen->SetProgress(0, false);
    // The recorder collects the names of the objects the level creates.
    if (CALRenderObjectWriter* writer = m_AL ? m_AL->GetRenderObjectWriter() : nullptr)
        writer->SetRecording(true);
    // No visible objects are submitted while the game initialises.
    if (m_AL)
        m_AL->FreezeSceneUpdate();
    // The world being built plays nothing until the game is ready.
    CSoundManager::GetInstance()->SetSuppressPlay(true);
    const bool result = (g_InitFile && g_InitFile->m_EnableSmoothLoading) ? LoadOnLoadingThread() : LoadLevel();
    if (m_AL)
        m_AL->ResumeSceneUpdate();
    if (result) {
        StartLevel();
        CreateIngameListeners();
        CSoundManager::GetInstance()->FadeInMaster(1000);
    } else {
        CSoundManager::GetInstance()->SetSuppressPlay(false);
        DeleteThirdPartyWindow();
        delete m_GameEngine;
        m_GameEngine = nullptr;
        UpdateMainMenuScene();
    }
    ReleasePreloadObjects();
    if (result)
        GameStatistics::SendLevelStart(m_GameEngine->m_IsSaveGame);
    return result;
}

bool CMainControl::LoadLevel()
{
    // The loading thread, when it runs the load, writes the layer's
    // commands meanwhile.
    if (m_AL)
        m_AL->TakeFrameThread();
    DeleteThirdPartyWindow();
    delete m_GameEngine;
    m_GameEngine = new CGameEngine(m_RootDispatcher, m_AL, &m_EngineLink);
    UpdateMainMenuScene();
    // Floating messages go to the queue of the thread that posts them.
    if (CIngameMessageFrame* frame = m_GameEngine->GetIngameMessageFrame()) {
        frame->SetThreadIds(&g_GameThreadId, &g_MainThreadId);
        if (!m_IngameMessageGUI)
            m_IngameMessageGUI = std::make_unique<CIngameMessageGUI>(m_AL);
        frame->SetGUI(m_IngameMessageGUI.get());
    }
    CWorldManager* world = m_GameEngine->GetWorldManager();
    if (world) {
        // The developer console's layer dumps go below the per-user log folder only.
        CZQStringW dumps = GetLogsFolder();
        dumps += u"\\PathplannerDumps";
        world->GetPathplanner().SetDumpFolder(Platform::ToNativePath(dumps.GetString()));
    }
    CMemoryLog::Instance().LogFootprint("new GameEngine", false);
    const int32 ownSlot = m_NetEngine.GetEngine().GetOwnSlot();
    if (ownSlot >= 0 && ownSlot < CGameEngine::kPlayerCount)
        m_GameEngine->m_CurPlayerID = ownSlot;
    CActivationManager::GetInstance()->Reset();
    const bool result = m_GameEngine->InitLevel(g_GameCreateParameters.GetRandomMapString(),
                                                g_GameCreateParameters.m_RandomMap, false);
    if (world)
        world->SetLoadingProgress(kProgressBeforePreload);
    CMemoryLog::Instance().LogFootprint("Before Preload", false);
    PreloadLevelObjects();
    CMemoryLog::Instance().LogFootprint("After Preload", false);
    return result;
}

bool CMainControl::LoadOnLoadingThread()
{
    // 1.
    CLoadingThread* thread = new CLoadingThread(this, m_LoadingThreadLoader);
    m_LoadingThread = thread;
    const DWORD mainThread = Platform::GetCurrentThreadId();
    const DWORD guiThread = g_GUIThreadId;
    const DWORD loadingThread = g_LoadingThreadId;
    // 2. The render engine loads its resources on a thread of its own
    // meanwhile. Written before the loader starts: from then on it owns the
    // layer's writer queue.
    if (m_AL) {
        // The loading screen draws from this thread meanwhile; its recording
        // is kept apart until this thread owns the frame again.
        if (CALGUI* gui = m_AL->GetGUI())
            gui->SetImmediateThread(std::this_thread::get_id());
        m_AL->SetLoadingPoll(true);
        m_AL->SetResourceLoadingThread(1);
        m_AL->ResetPendingResourceCount(-1);
    }
    thread->StartLoading();
    int32 pending = -1;
    int32 initialPending = -1;
    int32 span = 0;
    // 3.
    for (;;) {
        const bool running = thread->IsRunning();
        // The loader makes the game's windows, texts and render objects
        // between its progress reports, so this thread touches the GUI and
        // the render side only while the loader waits in a swap or is done.
        const bool parked = running && thread->IsSwapRequested();
        if (running && !parked) {
            // The frame pace; a swap request or the loader's end wakes it early.
            // Real time: the game's clock does not run while the level loads.
            thread->WaitForWork(kLoadingFrameSleep);
            continue;
        }
        if (!running) {
            // The loader is done: this thread owns the frame again, and the
            // frame brings the engine's answer to the last count request.
            if (m_AL) {
                m_AL->TakeFrameThread();
                CALGUI* gui = m_AL->GetGUI();
                if (gui)
                    gui->MoveImmediateToScreen();
                m_AL->BeginFrame(true, -1, false, false);
                if (gui)
                    gui->FlushScreen();
                m_AL->Update(true, 0xFFFFFFFF, false);
            }
            pending = m_AL ? m_AL->RequestPendingResourceCount() : 0;
            if (pending == 0)
                break;
            if (pending != -1 && initialPending == -1) {
                initialPending = pending;
                span = kProgressReady - m_LoadProgress;
            }
            if (initialPending > 0 && span >= 1)
                m_LoadProgress = kProgressReady - std::min<int32>(span, static_cast<int32>(static_cast<int64>(span) * pending / initialPending));
        }
        PumpMessagesUntilDeviceReady(true);
        if (CLoadingScreenListener* screen = ShownLoadingScreen(*this)) {
            screen->SetProgress(m_LoadProgress, true);
            screen->Update();
        }
        if (parked) {
            // The loader waits in its swap: this thread owns the frame for
            // the hand-over and gives it back before the loader goes on.
            const std::thread::id loader = m_AL ? m_AL->GetFrameThread() : std::thread::id();
            if (m_AL)
                m_AL->TakeFrameThread();
            RefreshOnMainThread();
            if (m_AL)
                m_AL->HandFrameThreadTo(loader);
        }
        if (CGUICore* core = CGUICore::GetInstance())
            core->RenderFrame();
        if (parked)
            thread->GrantSwap();
        else
            Platform::GetSystemClock().Sleep(kLoadingFrameSleep);
    }
    // 4.
    thread->WaitForEnd(Platform::kInfinite);
    RefreshOnMainThread();
    if (m_AL) {
        // What the loading screen drew last goes with the next screen flush.
        if (CALGUI* gui = m_AL->GetGUI()) {
            gui->SetImmediateThread(std::thread::id());
            gui->MoveImmediateToScreen();
        }
        m_AL->SetLoadingPoll(false);
        m_AL->SetResourceLoadingThread(g_InitFile ? g_InitFile->m_EnableThreadLoading : 0);
    }
    // The loader had put its own thread's id there; the thread is gone.
    g_GameThreadId = mainThread;
    g_MainThreadId = mainThread;
    g_GUIThreadId = guiThread;
    g_LoadingThreadId = loadingThread;
    const bool result = thread->GetResult();
    m_LoadingThread = nullptr;
    delete thread;
    return result;
}

void CMainControl::RenderLoadingStep(int32 progress)
{
    if ((m_Flags & (kFlagLevelPending | kFlagEndPending | 0x40 | 0x100 | 0x200)) == 0)
        return;
    m_LoadProgress = progress;
    if (m_Observer)
        m_Observer->OnLoadingProgress(progress);
    // On the loading thread every report is a swap: the main thread does the
    // frame's work meanwhile.
    CLoadingThread* thread = m_LoadingThread;
    if (g_InitFile && g_InitFile->m_EnableSmoothLoading && thread != nullptr && thread->IsCurrentThread()) {
        thread->RequestSwap();
        return;
    }
    if (CLoadingScreenListener* screen = ShownLoadingScreen(*this); screen && (m_Flags & kFlagLevelPending))
        screen->SetProgress(progress, false);
    if (CSaveMessageListener* save = GetSaveMessageListener(m_GameEngine); save && (m_Flags & kFlagSaving))
        save->SetSaveProgress(progress);
    RefreshOnMainThread();
    if (CGUICore* core = CGUICore::GetInstance())
        core->RenderFrame();
    DrawVersionOverlay();
    PumpMessagesUntilDeviceReady(true);
}

void CMainControl::RefreshOnMainThread()
{
    if (m_AL)
        m_AL->SwapPartQueues();
    CGUICore* core = CGUICore::GetInstance();
    CMenuManager* menus = core ? core->GetMenuManager() : nullptr;
    if (menus == nullptr)
        return;
    // Each shown render target's record of the GUI pass is a portrait
    // request: resolved here, shown by the target on the next pass.
    CScopedLock guard(GetGUIElementMap().GetLock());
    for (auto& [target, record] : menus->GetDeferredRequests()) {
        if (record.m_Active == 0)
            continue;
        CPortraitRequest copy;
        copy.m_Pending = record.m_Active;
        copy.m_ContentType = record.m_RenderHint;
        copy.m_PortraitName = record.m_ObjectFileName;
        copy.m_ContentID = record.m_ContentNumber;
        copy.m_Extra = record.m_CameraId;
        CPortraitRequest::Resolve(copy);
        record.m_Active = static_cast<uint8>(copy.m_Pending != 0);
        record.m_ObjectFileName = copy.m_PortraitName;
        record.m_ContentNumber = copy.m_ContentID;
    }
}

bool CMainControl::PumpMessagesUntilDeviceReady(bool frameSucceeded)
{
    for (;;) {
        if (m_MainFrame != nullptr)
            m_MainFrame->PumpMessages(Platform::SAcceleratorTable());
        if (frameSucceeded || m_AL == nullptr)
            return true;
        if (m_AL->CheckAndRestoreDevice())
            frameSucceeded = true;
        else
            Platform::Sleep(kLostDeviceSleep);
    }
}


void CMainControl::RunRequestedGameStarts()
{
    std::vector<SRequestedGameStart> starts;
    {
        CScopedLock lock(m_RequestedGameStartsLock);
        starts.swap(m_RequestedGameStarts);
    }
    for (SRequestedGameStart& start : starts) {
        if (start.m_Refused) {
            RunStartFailure();
            continue;
        }
        g_GameCreateParameters = std::move(start.m_Params);
        // A start that cannot even be prepared is a failed start.
        if (!InitGame(g_GameCreateParameters.GetRandomMapString()))
            RunStartFailure();
    }
}

void CMainControl::UpdateStartScreen()
{
    if (m_Flags & kFlagStartUpScreen) {
        // The start-up screen waits for the intro; the frame its last video
        // ends in advances the screen once for that end.
        if (m_IntroVideo != nullptr && !m_IntroVideo->IsPlaying() && !m_IntroVideo->IsLoadPending()) {
            delete m_IntroVideo;
            m_IntroVideo = nullptr;
            RunStartupScreen();
        }
        if (m_IntroVideo == nullptr)
            RunStartupScreen();
    }
    // A start or take-down asked for while the screen still ran its last
    // fades is asked again once it is idle: it would wait for ever.
    CLoadingScreenListener* screen = ShownLoadingScreen(*this);
    if (screen && screen->GetState() == 0 && m_GameEngine == nullptr && (m_Flags & kFlagLevelPending))
        screen->BeginLoading();
    if (screen && screen->GetState() == 0 && (m_Flags & kFlagEndPending))
        screen->BeginUnloading();
    if ((m_Flags & kFlagLevelPending) && m_GameEngine == nullptr && (!screen || screen->IsReadyForLoading()) &&
        !InitGame())
        RunStartFailure();
    if ((m_Flags & kFlagEndPending) && (!screen || screen->IsReadyForUnloading())) {
        // A next level requested with the end survives the shut-down.
        const CZQStringW level = g_GameCreateParameters.GetRandomMapString();
        const bool randomMap = g_GameCreateParameters.m_RandomMap;
        ShutDownGame();
        m_Flags &= ~kFlagEndPending;
        if (screen)
            screen->ResumeAfterUnloading();
        SetStartMap(level);
        g_GameCreateParameters.m_RandomMap = randomMap;
    }
}

void CMainControl::RunStartFailure()
{
    DeleteThirdPartyWindow();
    delete m_GameEngine;
    m_GameEngine = nullptr;
    UpdateMainMenuScene();
    m_Flags &= ~kFlagLevelPending;
    ResetGameCreateParameters();
    if (CLoadingScreenListener* screen = ShownLoadingScreen(*this))
        screen->AbortLoading();
    m_Flags |= kFlagMainMenu;
    ResetMainMenu(true);
    ShowPopupInfo(kTextLevelNotLoaded);
    m_StartFailed = 1;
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
    // The world view comes in with the started level: the frames that drove
    // the load drew only the loading screen over it.
    if (m_AL)
        m_AL->ClearRenderSkipBits(CALImplementation::kNoLevelSkipMask);
    m_StartFailed = 0;
}

void CMainControl::InitMenu(int32 ownSlot)
{
    (void)ownSlot;
    m_LevelReadyShown = 0;
    if (m_GameEngine != nullptr) {
        const int32 local = m_GameEngine->m_CurPlayerID;
        CPlayer* player = m_GameEngine->GetPlayer(local);
        if (player && g_InitFile && !g_InitFile->m_ProfileName.IsEmpty())
            player->m_Name = CZQStringW(g_InitFile->m_ProfileName);
        // The tool bar's refresh brings up the HUD windows (with no selection
        // yet); the level-ready pause keeps and brings back exactly those.
        if (CQuorToolBar* toolBar = m_GameEngine->GetToolBar())
            toolBar->RefreshObjectMenus();
    }
    // The next ShowRemembered brings the game's interface up.
    CGameGUIManager* hiding = GetGameGUIManager();
    hiding->ForgetRemembered();
    for (const char* path : {"QUORTOOLBAR", "MINIMAPBACKGROUND", "MESSAGEWINDOW", "INFOBAR"})
        hiding->RememberWindow(path);
    CMemoryLog::Instance().LogFootprint("InitMenu", false);
    m_InGameMenuReady = 1;
    if (m_GameEngine != nullptr)
        m_GameEngine->m_GameInfo.m_CutsceneBlocksInput = false;
    m_MusicHandles[0] = m_LoadingMusic;
    m_LoadingMusic = -1;
    m_Flags = kFlagsInGame;
    m_GameRunning = 1;
    if (m_GameEngine == nullptr || !m_GameEngine->IsStartHeldByScenario())
        ShowLevelReady();
}

void CMainControl::ShowLevelReady()
{
    if (m_LevelReadyShown)
        return;
    m_LevelReadyShown = 1;
    CSoundManager::GetInstance()->SetSuppressPlay(false);
    if (m_GameEngine != nullptr)
        if (CWorldManager* world = m_GameEngine->GetWorldManager())
            world->SetLoadingProgress(kProgressReady);
    if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING)
        m_GameEngine->TogglePause();
    m_Flags = kFlagsLevelReady;
    UpdateGUITime();
    if (CLoadingScreenListener* screen = ShownLoadingScreen(*this))
        screen->LoadingFinished();
    // Nobody can press continue in benchmark mode, without a window or
    // without a button on the ready page.
    if (ContinuesAtOnce())
        BeginLoadedGame();
}

bool CMainControl::ContinuesAtOnce() const
{
    CLoadingScreenListener* screen = ShownLoadingScreen(*this);
    return screen == nullptr || !screen->HasStartButton();
}



void CMainControl::PlayMusic(int32 musicGUID)
{
    CSoundManager* sound = CSoundManager::GetInstance();
    if (m_CurrentMusic != -1 && sound->GetSoundState(m_CurrentMusic) != -1)
        sound->FadeOut(m_CurrentMusic, kMusicFadeMs, 1);
    m_CurrentMusic = sound->PlaySound3D(kMusicSoundKind, musicGUID, -1, nullptr);
}

bool CMainControl::BeginLoadedGame()
{
    // 1.
    if ((m_Flags & kFlagLevelReady) == 0)
        return false;
    m_Flags &= ~kFlagLevelReady;
    // 2.
    if (m_GameEngine != nullptr)
        m_GameEngine->InitTerrainAmbientSound();
    CMemoryLog::Instance().LogFootprint("InitTerrainAmbientSound", false);
    // 3. The loading time is no frame time.
    m_LastFrameTime = CTimer::Instance().GetTime();
    // 4.
    if (CLoadingScreenListener* screen = ShownLoadingScreen(*this)) {
        screen->LoadingFinished();
        screen->EndLoadingScreen();
    }
    CSoundManager::GetInstance()->FadeInMaster(1000);
    // 5. A savegame keeps its music; a new game starts its music script.
    if (m_GameEngine != nullptr && m_GameEngine->m_IsSaveGame) {
        if (CSoundManager::HasInstance())
            for (const auto& [key, handle] : m_MusicHandles)
                CSoundManager::GetInstance()->FadeOut(handle, 0, 1);
        m_MusicHandles.clear();
    } else if (m_GameEngine != nullptr) {
        if (CKIControlEngine* ai = m_GameEngine->GetKIControlEngine())
            ai->StartKIModuleFromString(-1, "controlmusic()", -1);
    }
    // 6.
    if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_BY_PLAYER)
        m_GameEngine->TogglePause();
    // 7. The camera starts on the local player's home.
    if (m_GameEngine != nullptr) {
        m_GameEngine->m_CameraControllerEnabled = true;
        CCameraZoom::GetInstance().Configure(g_InitFile == nullptr || g_InitFile->m_EnableZoom != 0,
                                             g_InitFile != nullptr && g_InitFile->m_EnableFourthCamPosition != 0);
        if (g_InitFile != nullptr)
            m_GameEngine->SetCameraScrollSetting(g_InitFile->m_MouseScroll);
        m_GameEngine->PlaceCameraAtLevelStart();
    }
    // 8.
    if (m_GameEngine != nullptr && g_GameCreateParameters.m_StartWithWarehouse != 0) {
        if (CGameMessageQueue* queue = m_GameEngine->GetMessageQueue()) {
            CGameMessage message;
            message.m_MsgId = kMessageNewBuilding;
            message.m_type = 1;
            message.m_menuID = "BUILDMENU";
            message.m_menuParam = kBuildMenuTab;
            queue->AddMessage(message);
        }
        m_GameEngine->ShowMenuHint(kBuildMenuTab);
    }
    // 9.
    if (CGUICore* core = CGUICore::GetInstance())
        core->ReleaseGraphicsGroup(kReleasedGraphicsGroup);
    // 10.
    RequestThreadedJobs();
    return true;
}

void CMainControl::RequestThreadedJobs()
{
    if (g_InitFile != nullptr && AreThreadedJobsWanted(g_InitFile->m_Multithreading, g_InitFile->m_ProcessorCount))
        m_ResetJobFlags = 1;
}

void CMainControl::RequestGameEnd()
{
    CMemoryLog::Instance().LogFootprint("Game shut down requested!", false);
    if (m_Flags & kFlagInGame) {
        m_Flags |= kFlagEndPending;
        if (CLoadingScreenListener* screen = ShownLoadingScreen(*this))
            screen->BeginUnloading();
        ResetGameCreateParameters();
    }
}

void CMainControl::CreateIngameListeners()
{
    DestroyIngameListeners();
    if (m_GameEngine != nullptr)
        m_ThirdPartyWindow = new CThirdPartyWindow(m_GameEngine);
}

void CMainControl::DeleteThirdPartyWindow()
{
    delete m_ThirdPartyWindow;
    m_ThirdPartyWindow = nullptr;
}

void CMainControl::DestroyIngameListeners() { DeleteThirdPartyWindow(); }

void CMainControl::ShutDownGame()
{
    CMemoryLog::Instance().LogFootprint("Shutting Down Game...", false);
    const bool hadWorld = m_GameEngine != nullptr && m_GameEngine->GetWorldManager() != nullptr;
    if (hadWorld) {
        char text[96];
        std::snprintf(text, sizeof(text), "Trigger steps run: %d, ticks simulated: %d", m_TriggerStepsRun,
                      m_TriggerTicksCounted);
        CLogger::GetInstance()->Log("App", "MainControl", "ShutDownGame", text);
    }
    m_GameRunning = 0;
    if (hadWorld) {
        // Drops what the game changed in the definitions.
        CAssetDefinitions::GetInstance()->Load();
        CProfileDefinitions::GetInstance()->Load();
        CFeatureDefinitions::GetInstance()->Load();
    }
    StoreCurrentProfileAccountEntry(m_PlayerProfiles, m_AccountStore);
    if (m_GameEngine != nullptr) {
        AddLocalHighscore();
        CGameEngine* engine = m_GameEngine;
        const CPlayer* first = engine->GetPlayer(0);
        GameStatistics::SendLevelStop(first && first->m_GameEndStatus == 2, engine->CollectEndStatistics(),
                                      engine->GetAchievedMedal());
        CALRenderObjectWriter* writer = m_AL ? m_AL->GetRenderObjectWriter() : nullptr;
        if (g_InitFile && g_InitFile->m_PreloadAll == 0 && g_InitFile->m_RecordCFGCache && writer)
            writer->WritePreloadConfigs();
        DestroyIngameListeners();
        m_GameEngine = nullptr;
        UpdateMainMenuScene();
        m_Flags = kFlagsAfterGame;
        m_InGameMenuReady = 0;
        CMemoryLog::Instance().LogFootprint("Before delete GameEngine...", false);
        // The world being torn down plays nothing.
        CSoundManager::GetInstance()->SetSuppressPlay(true);
        delete engine;
        CSoundManager::GetInstance()->SetSuppressPlay(false);
        // Nothing of the game points into the definitions its reload above
        // replaced any more: without this every game would keep a copy.
        if (CAssetDefinitions* assets = CAssetDefinitions::GetInstance())
            assets->FreeReplaced();
        if (CProfileDefinitions* profiles = CProfileDefinitions::GetInstance())
            profiles->FreeReplaced();
        if (CFeatureDefinitions* features = CFeatureDefinitions::GetInstance())
            features->FreeReplaced();
        // Each game's quest load replaced the quest defaults' groups.
        if (CQuestDefinitions* quests = CQuestDefinitions::GetInstance())
            quests->FreeReplaced();
        CountDownSurveyTime();
        CMemoryLog::Instance().LogFootprint("After delete GameEngine...", false);
        // The queued GUI work of the game's windows goes with the game.
        if (CGUICore* core = CGUICore::GetInstance())
            core->ClearQueues();
        RenderLoadingStep(0);
        CMemoryLog::Instance().LogFootprint("Render after delete GameEngine...", false);
        if (m_AL)
            m_AL->ReleaseAllObjects();
        CMemoryLog::Instance().LogFootprint("After releasing all objects...", false);
        if (CGUICore* core = CGUICore::GetInstance())
            core->ClearQueues();
        RenderLoadingStep(0);
        CMemoryLog::Instance().LogFootprint("Render after releasing all objects...", false);
        ResetMainMenu(true);
        CMemoryLog::Instance().LogFootprint("After reload UI...", false);
        CMemoryLog::Instance().LogFootprint("Render after reload UI...", false);
    }
    m_GameSpeed = kNormalSpeed;
    CMemoryLog::Instance().LogFootprint("Game was shut down!", false);
}

void CMainControl::ResetMainMenu(bool reload)
{
    if (m_EndWithoutMenu)
        return;
    // With reload the dialogs are built again; without, the open menus close.
    if (CGUICore* core = CGUICore::GetInstance()) {
        if (reload)
            core->ResetGUI(false);
        else if (core->GetMenuManager() != nullptr)
            core->GetMenuManager()->HideOpenMenus(true);
    }
    // Back to the page the game was started from; the flag used is cleared.
    int32 mode = 0;
    if (m_OpenMenuPage2 != 0) {
        mode = 2;
        m_OpenMenuPage2 = 0;
    } else if (m_OpenMenuPage6 != 0) {
        mode = 6;
        m_OpenMenuPage6 = 0;
    }
    if (m_MainMenuListener)
        m_MainMenuListener->ShowMainMenu(mode);
    // The game speed's text goes with the game; the next game shows its own.
    if (m_SystemMessagesListener != nullptr)
        m_SystemMessagesListener->HideMessages();
    m_LastPauseIndicator = -1;
    ShowWindowByName("MAIN_MENU_BACKGROUND", true);
    UpdateMainMenuScene();
}

namespace
{
constexpr int32 kStartUpHintText = 122040;
constexpr uint32 kStartUpDuration = 10000;
const char* const kStartUpBackgrounds[2][3] = {
    {"data/config/gui/backgrounds/final/loadingscreen/loadingscreen_topleft.bg2",
     "data/config/gui/backgrounds/final/loadingscreen/loadingscreen_topcenter.bg2",
     "data/config/gui/backgrounds/final/loadingscreen/loadingscreen_topright.bg2"},
    {"data/config/gui/backgrounds/final/loadingscreen/loadingscreen_bottomleft.bg2",
     "data/config/gui/backgrounds/final/loadingscreen/loadingscreen_bottomcenter.bg2",
     "data/config/gui/backgrounds/final/loadingscreen/loadingscreen_bottomright.bg2"},
};

// The start-up frame over the whole GUI screen: the looping video, the hint
// in the tool-tip style, the logo, and the two rows of background pieces.
CGUIWnd* BuildStartUpFrame()
{
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || core->GetDesktop() == nullptr)
        return nullptr;
    CGUIWnd* desktop = core->GetDesktop();
    const RECT screen = desktop->GetRect(true);
    const int32 width = screen.right - screen.left;
    const int32 height = screen.bottom - screen.top;
    CGUIWndCreateParams frameSettings(RECT{0, 0, width, height});
    frameSettings.SetAccessID("STARTUP_SCREEN");
    auto* frame = new CGUIWndFrame(frameSettings, CGUIWndFrame::Params{}, desktop);

    CGUIWndCreateParams videoSettings(RECT{0, 0, width, height});
    videoSettings.SetAccessID("STARTUP_SCREEN_VIDEO");
    auto* video = new CGUIWndVideoPanel(videoSettings, CGUIWndVideoPanelParams{}, frame);
    video->SetLoop(true);
    video->SetVideoFile("data/movies/ui/loading.bik");
    video->SetVideoValue(1);
    video->SetScaleMode(CGUIWndVideoPanel::kScaleFill);

    const int32 rowHeights[2] = {80, 128};
    for (int32 row = 0; row < 2; ++row) {
        const int32 top = row == 0 ? 0 : height - rowHeights[1];
        CGUIWndCreateParams rowSettings(RECT{0, top, width, top + rowHeights[row]});
        CGUIBoxLayoutSetting rowLayout;
        rowLayout.m_LineOrder = 0;
        auto* box = new CGUIWndBoxLayout(rowSettings, rowLayout, frame);
        // Weights 4096, 1024, 4096 of the row's width.
        const int32 widths[3] = {width * 4 / 9, width - 2 * (width * 4 / 9), width * 4 / 9};
        int32 left = 0;
        for (int32 piece = 0; piece < 3; ++piece) {
            CGUIWndCreateParams pieceSettings(RECT{left, 0, left + widths[piece], rowHeights[row]});
            pieceSettings.SetBackground(kStartUpBackgrounds[row][piece]);
            new CGUIWndLabel(pieceSettings, CGUILabelSetting{}, box);
            left += widths[piece];
        }
    }

    CGUIWndCreateParams hintSettings(RECT{width / 8, height - 120, width * 7 / 8, height - 40});
    hintSettings.SetAccessID("STARTUP_SCREEN_HINT");
    CGUILabelSetting hint;
    hint.m_TextSetting.m_TextGUID = kStartUpHintText;
    CopyBoundedName(hint.m_TextSetting.m_FontName, sizeof(hint.m_TextSetting.m_FontName), "Tooltip",
                    sizeof(hint.m_TextSetting.m_FontName) - 1);
    new CGUIWndLabel(hintSettings, hint, frame);

    CGUIWndCreateParams logoSettings(RECT{width / 2 - 200, 100, width / 2 + 200, 300});
    logoSettings.SetAccessID("STARTUP_SCREEN_LOGO");
    CGUILabelSetting logo;
    const std::string language = g_InitFile != nullptr ? g_InitFile->m_LanguageTAG.GetString() : "eng";
    const std::string picture = "data/loca/" + language + "/textures/quor_logo.png";
    CopyBoundedName(logo.m_Picture, sizeof(logo.m_Picture), picture.c_str(), sizeof(logo.m_Picture) - 1);
    new CGUIWndLabel(logoSettings, logo, frame);
    return frame;
}
} // namespace

void CMainControl::CreateIntroVideo()
{
    if ((m_Flags & kFlagStartUpScreen) == 0 || m_IntroVideo != nullptr || g_InitFile == nullptr ||
        g_InitFile->m_PlayVideos == 0)
        return;
    const std::string list =
        "data/loca/" + std::string(g_InitFile->m_LanguageTAG.GetString()) + "/movies/start_logo_list.txt";
    CGUICore* core = CGUICore::GetInstance();
    if (!FileExistsA(list.c_str(), 0) || core == nullptr || core->GetDesktop() == nullptr)
        return;
    CGUIWnd* desktop = core->GetDesktop();
    const RECT screen = desktop->GetRect(true);
    // A blank panel: no background, only the videos over the whole screen.
    CGUIWndCreateParams settings(RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top});
    settings.SetAccessID("INTRO_VIDEO");
    auto* video = new CGUIWndVideoPanel(settings, CGUIWndVideoPanelParams{}, desktop);
    video->SetVolume(0.5f);
    video->SetVideoListFile(list.c_str());
    video->LoadVideos();
    video->AddEventMessage("OnLeftClick", "SKIP_INTRO", "");
    video->AddEventMessage("OnKeyPressed", "SKIP_INTRO", "");
    // Keys go to the focused window: the panel takes them while it plays.
    video->SetFocus();
    m_IntroVideo = video;
}

void CMainControl::SkipIntroVideo()
{
    if ((m_Flags & kFlagStartUpScreen) != 0 && m_IntroVideo != nullptr && m_IntroVideo->IsPlaying())
        m_IntroVideo->SkipVideo();
}

void CMainControl::RunStartupScreen()
{
    switch (m_StartUpStage) {
    case 0: m_StartUpFrame = BuildStartUpFrame(); break;
    case 10:
        m_StartUpDeadline = Platform::GetTickCount() + kStartUpDuration;
        CSoundManager::GetInstance()->SetMasterVolume(0);
        if (m_AL != nullptr)
            m_AL->SetResourceLoadingThread(1);
        PreInitGame();
        CMemoryLog::Instance().LogFootprint("Start preloading objects (portraits, ...)", false);
        PreloadDefaultObjects();
        CMemoryLog::Instance().LogFootprint("Finished preloading objects", false);
        break;
    case 11: {
        const bool pending = m_AL != nullptr && m_AL->GetPendingResourceCount() > 0;
        // Wrap-safe: the deadline has passed once the difference turns non-negative.
        if (static_cast<int32>(Platform::GetTickCount() - m_StartUpDeadline) < 0 || pending)
            return;
        if (m_AL != nullptr)
            m_AL->SetResourceLoadingThread(0);
        ReleasePreloadObjects();
        CSoundManager::GetInstance()->SetMasterVolume(
            g_InitFile != nullptr ? OptionsValues::ClampInt(g_InitFile->m_VolumeMain, 0, OptionsValues::kVolumeMax) : 999);
        ShowWindowByName("MAIN_MENU", true);
        ShowWindowByName("MAIN_MENU_BACKGROUND", true);
        UpdateMainMenuScene();
        // The card every page of the menu is entered from.
        GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString("MAIN_MENU_CARD_LAYOUT"))
            ->SetCurrentCard(CMainMenuListener::kStartCard);
        CMemoryLog::Instance().LogFootprint("Entered Mainmenu.", false);
        break;
    }
    case 13:
        delete m_StartUpFrame;
        m_StartUpFrame = nullptr;
        m_Flags &= ~kFlagStartUpScreen;
        m_Flags |= kFlagMainMenu;
        return;
    default: break;
    }
    ++m_StartUpStage;
}

void CMainControl::PreInitGame()
{
    if (m_PreInitDone)
        return;
    CMemoryLog::Instance().LogFootprint("Force call to Render", false);
    RenderLoadingStep(0);
    CMemoryLog::Instance().LogFootprint("Before preload Icons", false);
    if (CGUICore* core = CGUICore::GetInstance())
        core->LoadIconFile();
    CMemoryLog::Instance().LogFootprint("After preload Icons", false);
    RenderLoadingStep(0);
    // The first game start compiles the definitions when the cache is stale
    // and builds every dialog.
    CMemoryLog::Instance().LogFootprint("Before preload UI", false);
    if (CGUICore* core = CGUICore::GetInstance())
        core->LoadGUIDefinitions();
    CMemoryLog::Instance().LogFootprint("After preload UI", false);
    RenderLoadingStep(0);
    CMemoryLog::Instance().LogFootprint("Finished PreInitGame", false);
    // TODO: "the system-messages listener hides its messages": its only
    // hiding operations are SetPanelHidden, which would keep the in-game
    // speed notices hidden for good, and Reset, which shows its frame over
    // the main menu; searched "hides its messages" and the listener's
    // operations, so nothing is hidden here.
    SetMainMenuVideoVolume();
    m_Flags &= ~kFlagBeforePreInit;
    m_PreInitDone = 1;
}

void CMainControl::SetMainMenuVideoVolume()
{
    if (CGUICore::GetInstance() == nullptr)
        return;
    auto* video = GetGUIElementMap().GetElementOrDummy<CGUIWndVideoPanel>(CZQString("MAIN_MENU_BACKGROUND_VIDEO"));
    const CSoundManager* sound = CSoundManager::GetInstance();
    const double music = sound != nullptr ? sound->GetVolume(0) : 0.0;
    const double factor =
        g_GUIBalancing != nullptr
            ? static_cast<double>(g_GUIBalancing->GetLoadingScreenSettings().m_VideoMusicVolumeFactor) / 4096.0
            : 0.0;
    if (video != nullptr)
        video->SetVolume(static_cast<float>(music * factor * 0.001001001));
}

void CMainControl::SetStartMap(const CZQStringW& text)
{
    g_GameCreateParameters.m_RandomMap = CGameCreateParameters::IsRandomMapString(text);
    g_GameCreateParameters.ParseRandomMapString(text);
}

bool CMainControl::IsSafeLevelString(const CZQStringW& level)
{
    if (CGameCreateParameters::IsRandomMapString(level))
        return true;
    const std::u16string text(level.GetString());
    if (text.empty())
        return true;
    if (text[0] == u'/' || text[0] == u'\\')
        return false;
    if (text.size() >= 2 && text[1] == u':')
        return false;
    // Segments between separators: ".." leaves the game folder.
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = text.find_first_of(u"/\\|", begin);
        const std::u16string segment = text.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin);
        if (segment == u"..")
            return false;
        if (end == std::u16string::npos)
            break;
        begin = end + 1;
    }
    return true;
}

bool CMainControl::ResetGameCreateParameters()
{
    g_GameCreateParameters.m_RandomMap = false;
    g_GameCreateParameters.ParseRandomMapString(CZQStringW());
    m_NetEngine.ResetWithGameCreateParameters();
    m_GameRunning = 0;
    return false;
}
