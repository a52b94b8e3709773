// The main control's frame steps: the game step of the game job, the queue
// swap where the main thread meets it, the render step and the GUI step.

#include "app/MainControl.h"

#include "online/OnlineServices.h"

#include "Game/Ablauf/FSMSystem.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/CameraZoom.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/CombatInfoOverlay.h"
#include "Game/TradeIndicator.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "Game/IngameMessageFrame.h"
#include "Game/SpeachManager.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "app/Console.h"
#include "app/FrameStatistics.h"
#include "app/GameInfoDebugOutput.h"
#include "app/GameJobs.h"
#include "gui/core/GUIActionList.h"
#include "app/InitFile.h"
#include "app/MainFrame.h"
#include "app/SyncCheckState.h"
#include "engine/base/FixedPoint.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/Profiler.h"
#include "engine/services/SyncTrace.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/MenuNumbers.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/input/GUIWnd3DObject.h"
#include "menus/MainControlListeners.h"
#include "menus/MiniMapWrapper.h"
#include "gui/managers/GUIStatistics.h"
#include "gui/core/GUIWndState.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/MousePointer.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/SystemMessages.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SlideShow.h"
#include "platform/Clock.h"
#include "menus/ThirdPartyWindow.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <algorithm>

namespace
{

constexpr int32 kFlagInGame = 0x1;
constexpr int32 kFlagGUIBuild = 0x4;
constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kFlagUIPreload = 0x200;
constexpr int32 kSlowTickMs = 40;
constexpr DWORD kDelayedEndActionMs = 4000;
constexpr int32 kSeasonalCheckMs = 1000;
constexpr DWORD kIdleLogMs = 10000;
constexpr int32 kMessageEndGame = 0x1000000E;

bool IsBenchmarkMode()
{
    return g_InitFile != nullptr && g_InitFile->m_BenchmarkMode != 0;
}

bool IsMainFrameActive(const CMainFrame* frame)
{
    return frame != nullptr && frame->m_Active != 0;
}

} // namespace

int64 CMainControl::SpeedFromKeys(int64& gameSpeed, bool keysLocked, bool speedUp, bool slowDown)
{
    int64 speed = kNormalSpeed;
    if (keysLocked)
        return speed;
    if (speedUp) {
        gameSpeed = kNormalSpeed;
        speed = kNormalSpeed * 10;
    }
    if (slowDown) {
        gameSpeed = kNormalSpeed;
        speed = speed / 4;
    }
    if (gameSpeed != kNormalSpeed)
        speed = FixedMul64(speed, gameSpeed);
    return speed;
}

int64 CMainControl::AddClientCatchUp(int64 speed, int32 queueLength)
{
    // Only capped from above: an empty queue makes the speed negative, so the
    // shown time moves back towards the last simulated tick.
    int64 g = static_cast<int64>(queueLength) - 3;
    if (g > 10)
        g = 10;
    return speed + (g * g * g * kNormalSpeed) / 10;
}

int32 CMainControl::ClampFrameTime(int32 frameTime, bool benchmark)
{
    if (!benchmark && frameTime > kMaxFrameTime)
        return kMaxFrameTime;
    return frameTime;
}

int32 CMainControl::GameTimeAdvance(int64 speed, int32 frameTime, bool benchmark)
{
    const int64 product = speed * static_cast<int64>(frameTime);
    const int32 advance = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(product >> 12)));
    if (!benchmark && advance > kMaxGameAdvance)
        return kMaxGameAdvance;
    return advance;
}

int32 CMainControl::ComputePauseIndicator(bool paused, bool indicatorOn, int32 guiHideMode, bool exitMenuOpen,
                                          int32 pauseState, int64 speed, bool screenshotShown)
{
    const bool flag = paused && indicatorOn && guiHideMode != 2 && !exitMenuOpen;
    const bool running = !flag || pauseState == 2;
    int32 indicator = PAUSEINDICATOR_PAUSE;
    if (speed != 0) {
        indicator = running ? PAUSEINDICATOR_NORMAL : PAUSEINDICATOR_PAUSE;
        if (speed < kNormalSpeed)
            indicator *= 4;
        if (speed > kNormalSpeed && running)
            indicator = PAUSEINDICATOR_FAST;
    }
    if (screenshotShown)
        indicator = PAUSEINDICATOR_NONE;
    return indicator;
}

CZQString CMainControl::FormatTickLog(int32 gameTime)
{
    CZQString text;
    text.Format("Tick (%02d:%02d:%02d)", gameTime / 3600000, gameTime / 60000 % 60, gameTime % 60000 / 1000);
    return text;
}

void CMainControl::ProcessGame()
{
    CProfilerScope scope("ProcessGame");
    CMousePointer::Instance().SetStateBits(CMousePointer::kStateTextInput, CGUIWndState::IsTextInputActive());
    if (m_SpeachManager != nullptr)
        m_SpeachManager->Update();

    CGameEngine* engine = m_GameEngine;
    if (m_GameRunning && (m_Flags & kFlagInGame) && engine != nullptr) {
        const int32 t = m_AL ? m_AL->GetGameTime() : 0;
        const int32 advance = m_HavePrevLayerGameTime ? t - m_PrevLayerGameTime : 0;
        m_PrevLayerGameTime = t;
        m_HavePrevLayerGameTime = 1;
        // A capture runs the game at the capture's fixed frame time.
        int32 gameAdvance = advance;
        if (m_CameraControl != nullptr)
            m_CameraControl->OverrideFrameTime(gameAdvance);
        (void)gameAdvance;

        bool forceUpdate = engine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
        if (m_ForceFrameUpdate) {
            forceUpdate = true;
            m_ForceFrameUpdate = 0;
        }
        // The render side lost its world (a reset device): the undiscovered
        // areas are sent again, the cut-scene display stays as it was.
        if (m_AL != nullptr && m_AL->TakeRefreshRequest()) {
            if (CWorldManager* world = engine->GetWorldManager()) {
                CALEnvironment* environment = m_AL->GetEnvironment();
                const bool cutscene = environment != nullptr && environment->IsCutscene();
                world->InitializeUndiscovered(engine->m_CurPlayerID,
                                              g_InitFile != nullptr && g_InitFile->m_EnableUndiscovered != 0);
                if (environment != nullptr)
                    environment->SetCutsceneFlag(cutscene);
            }
            forceUpdate = true;
        }

        const bool speedUp = m_SpeedKeysLocked == 0 && IsActionKeyActive("KD_SPEEDUP_GAME", 0);
        const bool slowDown = m_SpeedKeysLocked == 0 && IsActionKeyActive("KD_SLOWDOWN_GAME", 0);
        int64 speed = SpeedFromKeys(m_GameSpeed, m_SpeedKeysLocked != 0, speedUp, slowDown);
        if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
            speed = 0;
        if (!m_NetEngine.GetEngine().IsHost() && speed != 0)
            speed = AddClientCatchUp(speed, m_NetEngine.GetEngine().GetHostSyncQueueLength());
        m_EffectiveSpeed = speed;

        CTimer& timer = CTimer::Instance();
        bool ticked = false;
        int32 h = t - engine->GetGameTime() + kTickLength;
        while (h > 0) {
            h -= kTickLength;
            // Visual work of the ticks that are caught up is skipped.
            if (CWorldManager* world = engine->GetWorldManager())
                world->SetCatchingUp(h > 0);
            // The trigger steps of the ticks before come first, whatever the
            // number of ticks this step runs: their actions land after the
            // same tick on every participant.
            if (!TakeTriggerStepsBeforeTick())
                break;
            // The script may have ended the game or paused it.
            if (m_GameEngine != engine)
                return;
            if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
                break;
            // No bundle for the next tick yet: the simulation waits, and h is
            // computed again from the clocks next frame.
            engine->BeginTickCounts();
            if (!m_NetEngine.RunGameTick())
                break;
            // The tick's commands may have ended the game.
            if (m_GameEngine != engine)
                return;
            if (m_SlowTicks) {
                const int32 start = timer.GetTime();
                while (timer.GetTime() - start < kSlowTickMs) {
                }
            }
            engine->SimulateTick();
            // One trigger step per simulated tick, run on the main thread
            // before the next tick (the game job is not running then).
            ++m_PendingTriggerSteps;
            PublishGameState();
            // TODO: a global flag is to take the object manager's debug flag:
            // searched "debug flag" in the object manager's rules; none
            // defines one, so nothing is copied.
            if (m_ChecksumExchange != nullptr) {
                CWorldManager* world = engine->GetWorldManager();
                const int32 tick = world != nullptr ? world->GetTickCounter() : 0;
                SendTickChecksum(*m_ChecksumExchange, m_NetEngine, tick, engine->GetCheckSumCounter().GetValue(),
                                 *CSyncTrace::GetInstance(), g_InitFile != nullptr && g_InitFile->m_SyncTraceDisabled);
            }
            ticked = true;

            const int64 now = timer.GetTicks();
            int64 interval = now - m_TickTiming[TICKTIMING_STAMP];
            const int64 cap = kMaxTickIntervalMs * timer.GetUnitsPerMillisecond();
            if (interval > cap)
                interval = cap;
            m_TickTiming[TICKTIMING_STAMP] = now;
            m_TickTiming[TICKTIMING_LAST] = interval;
            m_TickTiming[TICKTIMING_TOTAL] += interval;
            if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
                m_TickTiming[TICKTIMING_UNPAUSED] = 0;
            else
                m_TickTiming[TICKTIMING_UNPAUSED] += interval;
        }
        if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING) {
            m_TickTiming[TICKTIMING_LAST] = 0;
            m_TickTiming[TICKTIMING_STAMP] = timer.GetTicks();
        }
        if ((ticked || forceUpdate) && m_FrameUpdatePending) {
            engine->UpdateFrame();
            m_FrameUpdatePending = 0;
        }
        PublishGameState();
    }

    if (m_GameEngine != nullptr && m_GameEngine->m_DelayedEndAction >= 0) {
        const DWORD now = Platform::GetTickCount();
        const DWORD due = m_GameEngine->m_DelayedEndActionTime + kDelayedEndActionMs;
        // Wrap-safe "later than" on the 32-bit tick count.
        if (static_cast<int32>(now - due) > 0) {
            if (m_GameEngine->m_DelayedEndAction == 0) {
                m_EndWithoutMenu = 1;
            } else if (m_GameEngine->m_DelayedEndAction == 1) {
                const int32 record[2] = {kMessageEndGame, 0};
                QueueMessage(record, this);
            }
            m_GameEngine->m_DelayedEndAction = -1;
        }
    }

    if (!m_GameRunning)
        ProcessNetworkIdle();

    if (m_GameEngine != nullptr) {
        const int32 now = CTimer::Instance().GetTime();
        if (!m_HaveSecondMark) {
            m_HaveSecondMark = 1;
            m_NextSecondMark = now + kSeasonalCheckMs;
        } else if (now - m_NextSecondMark >= 0) {
            m_NextSecondMark = now + kSeasonalCheckMs;
            m_GameEngine->UpdateSeasonalFlag(true);
        }
        if (CWorldManager* world = m_GameEngine->GetWorldManager()) {
            const int32 gameTime = world->GetGameTime();
            if (gameTime - m_LastLoggedTickTime >= kTickLogInterval) {
                CMemoryLog::Instance().LogFootprint(FormatTickLog(gameTime).GetString(), false);
                m_LastLoggedTickTime = gameTime;
            }
            return;
        }
    }
    // The first call only sets the mark, as for the one-second mark.
    const DWORD now = Platform::GetTickCount();
    if (!m_HaveLast10SecLog) {
        m_HaveLast10SecLog = 1;
        m_Last10SecLog = now;
    } else if (now - m_Last10SecLog >= kIdleLogMs) {
        CMemoryLog::Instance().LogFootprint("10 sec ProcessGame", false);
        m_Last10SecLog = now;
    }
}

void CMainControl::PublishGameState()
{
    if (m_GameEngine == nullptr)
        return;
    m_PublishedWorldTime = m_GameEngine->GetGameTime();
    m_PublishedPauseState = m_GameEngine->GetPauseState();
}

void CMainControl::ProcessNetworkIdle()
{
    if (!m_NetEngine.GetEngine().IsHost()) {
        m_NetEngine.RunGameTick();
        return;
    }
    const int32 now = CTimer::Instance().GetTime();
    if (m_HaveIdleNetTick && now - m_LastIdleNetTick < kTickLength)
        return;
    m_HaveIdleNetTick = 1;
    m_LastIdleNetTick = now;
    m_NetEngine.RunGameTick();
}

void CMainControl::SwapRenderQueues()
{
    CProfilerScope scope("SwapRenderQueues");
    const bool benchmark = IsBenchmarkMode();
    const int32 now = CTimer::Instance().GetTime();
    int32 frameTime = ClampFrameTime(now - m_LastFrameTime, benchmark);
    m_LastFrameTime = now;
    m_GameFrameCount = 0;
    m_GUIFrameCount = 0;
    m_SyncRanThisFrame = 0;
    // A capture takes one image per frame at its own fixed frame time.
    if (m_CameraControl != nullptr)
        m_CameraControl->OverrideFrameTime(frameTime);

    ProcessNextSystemMessage();
    // The screen texts start afresh before the sync step, whose frame-rate
    // overlay is one of them, can run.
    if (m_AL != nullptr)
        m_AL->GetScreenText().BeginFrame();
    // Neither job runs now: the previews handed over in the last GUI frame
    // become ready for the game frame.
    if (m_MainMenuListener != nullptr)
        m_MainMenuListener->PublishSavePreviews();

    // TODO: with a game engine whose strategy map asks for a refresh, the
    // request is cleared and the map refreshed: the strategy map keeps no
    // refresh request yet (kept for the strategy map's open issues).

    // A game job waiting for its trigger steps goes on while this frame is
    // built; the GUI job stands still here.
    ServeTriggerStepHandOff();
    // Without a game step running or pending, the engine may be read directly.
    bool gameJobIdle = m_GameJob == nullptr || !m_GameJob->IsBusy() || m_GameJob->IsParked();
    if (gameJobIdle) {
        SyncStep();
        m_SyncRanThisFrame = 1;
    }

    if (m_AL != nullptr) {
        // The GUI job stands still: what it recorded and queued for the
        // previews last frame goes to the render side.
        if (CALScenePreview* preview = m_AL->GetScenePreview())
            preview->SwapBuffers();
        if (CALGUI* gui = m_AL->GetGUI())
            gui->SwapBuffers();
        // TODO: the layer environment's per-frame step: searched the layer's
        // services for "environment" and "per-frame"; they name only the
        // hand-over of its queued commands, which the layer's update runs,
        // so no step of its own runs here. (The main menu's step is the
        // preview hand-over above, the GUI buffers' swap just before.)
        int32 advance = 0;
        if (m_GameEngine != nullptr) {
            // The layer's camera update plays a running flight; the game
            // engine's camera step then moves the game camera unless a
            // cutscene runs while the window is not the active one.
            bool sequenceCamera = false;
            if (m_CameraControl != nullptr) {
                const bool paused = m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
                const uint32 elapsed = paused ? 0u : static_cast<uint32>(std::max(frameTime, 0));
                sequenceCamera = m_CameraControl->UpdateCamera(elapsed);
            }
            const bool cameraAllowed = !m_GameEngine->IsCutscene() || (m_RenderOK && IsMainFrameActive(m_MainFrame));
            if (cameraAllowed && m_GameEngine->StepCamera(frameTime, sequenceCamera)) {
                m_GameEngine->CameraTargetMoved();
                if (m_UpdateOnAdvance)
                    m_ForceFrameUpdate = 1;
            }
            // The moves of the drag, its drift, the minimap and the jumps
            // bring the world's frame up to date as the camera step does.
            if (m_CameraChanged != 0) {
                m_CameraChanged = 0;
                if (m_UpdateOnAdvance)
                    m_ForceFrameUpdate = 1;
            }
            // The wheel's zoom step, unless a sequence holds the camera.
            if (m_GameEngine->m_CameraControllerEnabled && !sequenceCamera && !m_GameEngine->IsPostcardView() &&
                m_AL->GetCameraHandle() != nullptr)
                CCameraZoom::GetInstance().Apply(m_GameEngine->m_CameraZoomRequest, *m_AL, *m_AL->GetCameraHandle());
            else
                m_GameEngine->m_CameraZoomRequest = 0;
            advance = GameTimeAdvance(m_EffectiveSpeed, frameTime, benchmark);
            // While the game job runs, the state it published last: older
            // than the engine's at worst, which makes a tick due sooner and
            // holds the shown time back, never the other way.
            if (gameJobIdle)
                PublishGameState();
            int32 worldTime = m_PublishedWorldTime;
            const bool tickDue = m_AL->GetGameTime() + advance >= worldTime - kTickLength;
            if (tickDue || m_PublishedPauseState != CGameEngine::PAUSE_RUNNING) {
                if (m_GameJob != nullptr && !m_GameJob->IsParked())
                    m_GameJob->WaitDone();
                gameJobIdle = true;
                PublishGameState();
                worldTime = m_PublishedWorldTime;
                if (!m_SyncRanThisFrame) {
                    SyncStep();
                    m_SyncRanThisFrame = 1;
                }
                s_AtSyncPoint = 1;
                // The jobs are parked: the simulation step may change the GUI directly.
                CGUICore* core = CGUICore::GetInstance();
                if (core != nullptr)
                    core->SetForceGUIThread(true);
                // TODO: the engine's after-tick step: searched "after-tick",
                // "AfterTick", "PostTick"; named but defined nowhere, so none runs.
                // What the tick queued for the layer's parts goes to their
                // applying side, once: a second hand-over before the update
                // would drop the terrain's first batch.
                if (m_FrameUpdatePending == 0) {
                    RefreshOnMainThread();
                    m_FrameUpdatePending = 1;
                } else {
                    m_AL->SwapPartQueues();
                }
                if (core != nullptr)
                    core->SetForceGUIThread(false);
                s_AtSyncPoint = 0;
            }
            // The shown time never runs ahead of the simulation.
            if (m_AL->GetGameTime() >= worldTime)
                advance = 0;
            // The script's state drawn into the engine's trigger display; the
            // selection it names is the game job's, so only while that stands still.
            if (gameJobIdle && m_TriggerEngine != nullptr && m_GameEngine->IsTriggerOverlayOn()) {
                CALTextRenderer& display = m_GameEngine->GetTriggerDisplay();
                display.BeginFrame();
                m_TriggerEngine->DumpState(display);
            }
            // The game-information page and the fleets' debug view, read
            // while the game job stands still.
            if (gameJobIdle && m_GameInfoOutput != nullptr) {
                CGameInfoDebugOutput::SSources sources;
                sources.m_Engine = m_GameEngine;
                sources.m_Triggers = m_TriggerEngine;
                sources.m_Layer = m_AL;
                sources.m_Font = m_ConsoleFont;
                sources.m_Now = Platform::GetTickCount();
                m_GameInfoOutput->Update(sources);
            }
        } else {
            s_AtSyncPoint = 1;
            // The refresh hands the parts' queues over.
            RefreshOnMainThread();
            s_AtSyncPoint = 0;
            advance = frameTime;
        }
        // The camera the game set during the tick (or the main menu's scene
        // window in its last drawing), then the layer's clock.
        if (m_GameEngine != nullptr || (m_MainMenuScene != nullptr && m_MainMenuScene->IsVisible(false)))
            if (CALCameraHandle* camera = m_AL->GetCameraHandle())
                camera->CommitCamera();
        m_AL->AdvanceGameTime(advance);
        if (CALObjectPoolManager* pools = m_AL->GetObjectPoolManager())
            pools->CommitQueuedCommands();
    }

    if (m_ResetJobFlags) {
        if (m_GameJob != nullptr)
            m_GameJob->SetInline(false);
        if (m_GUIJob != nullptr)
            m_GUIJob->SetInline(false);
        m_ResetJobFlags = 0;
    }
    if (m_QuitRequest == 1) {
        if (StartClosingSlideShow())
            m_QuitRequest = 0;
        else
            Platform::PostQuitMessage(0);
    }
}

bool CMainControl::StartClosingSlideShow()
{
    if (m_ClosingSlidesTried)
        return false;
    m_ClosingSlidesTried = 1;
    CGUICore* core = CGUICore::GetInstance();
    CGUIWnd* desktop = core != nullptr ? core->GetDesktop() : nullptr;
    if (desktop == nullptr)
        return false;
    auto* show = new CGUIWndSlideShow(CGUIWndCreateParams());
    desktop->AddChild(show);
    show->SetOnFinished([this] { RequestQuit(); });
    if (!show->Load("data/demo/slides/slides.xml")) {
        desktop->RemoveChild(show, true);
        return false;
    }
    if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING)
        m_GameEngine->TogglePause();
    m_SlideShow = show;
    return true;
}

void CMainControl::RunPendingTriggerSteps()
{
    // Only while the game job stands still: the count it raised needs no
    // lock. Steps counted while the engine is paused are dropped, not saved up.
    while (m_PendingTriggerSteps > 0) {
        --m_PendingTriggerSteps;
        ++m_TriggerTicksCounted;
        if (m_TriggerEngine != nullptr && !m_TriggerEngine->IsPaused()) {
            m_TriggerEngine->Update();
            ++m_TriggerStepsRun;
        }
    }
}

void CMainControl::RunPendingTriggerStepsAtSyncPoint()
{
    const BYTE wasAtSyncPoint = s_AtSyncPoint;
    s_AtSyncPoint = 1;
    CGUICore* core = CGUICore::GetInstance();
    const bool forced = core != nullptr && core->IsForcingGUIThread();
    if (core != nullptr)
        core->SetForceGUIThread(true);
    RunPendingTriggerSteps();
    if (core != nullptr)
        core->SetForceGUIThread(forced);
    s_AtSyncPoint = wasAtSyncPoint;
}

bool CMainControl::ServeTriggerStepHandOff()
{
    return m_TriggerStepHandOff.Serve([this] { RunPendingTriggerStepsAtSyncPoint(); });
}

bool CMainControl::TakeTriggerStepsBeforeTick()
{
    // Steps counted while the engine is paused would be dropped: the next
    // tick need not wait for them.
    if (m_PendingTriggerSteps == 0 || m_TriggerEngine == nullptr || m_TriggerEngine->IsPaused())
        return true;
    // The game step runs on the main thread and the GUI job stands still:
    // this is a sync point of its own.
    const bool guiJobIdle = m_GUIJob == nullptr || m_GUIJob->IsParked() || !m_GUIJob->IsRunPending();
    if (Platform::GetCurrentThreadId() == g_MainThreadId.load() && guiJobIdle) {
        RunPendingTriggerStepsAtSyncPoint();
        return true;
    }
    // On the game job's thread the main thread runs them while this one
    // waits; when the job is to stop or park first, the next sync point does.
    return m_GameJob != nullptr && Platform::GetCurrentThreadId() == g_GameThreadId.load() &&
           m_TriggerStepHandOff.Request(*m_GameJob);
}

void CMainControl::SyncStep()
{
    s_AtSyncPoint = 1;
    // The trigger steps of the ticks the game job counted, first: a save
    // that this step carries out then holds the steps of every tick it saves.
    RunPendingTriggerStepsAtSyncPoint();
    if (m_GameEngine != nullptr) {
        // TODO: the engine's pre-sync step, the action bar's three lists and
        // the in-game main listener's refresh on its change bits 0x2 and 0x4:
        // searched "pre-sync", "three lists" and "change bits"; named here,
        // defined nowhere. The GUI core's clock and per-frame updates follow
        // below, also without a game.
    }

    // The GUI step runs with and without a game: otherwise no click would
    // reach a menu outside a game. The jobs stand still, so the core treats
    // this thread as its own while the step runs.
    if (CGUICore* core = CGUICore::GetInstance()) {
        core->SetForceGUIThread(true);
        core->ProcessInput(static_cast<uint32>(CTimer::Instance().GetTime()));
        core->ProcessGUIListenerMessages();
        core->UpdateListeners();
        if (m_GameEngine != nullptr)
            if (CInGameListenerSet* set = m_GameEngine->GetListenerSet())
                set->UpdateCameraView();
        core->GetSequenceManager().SwapRequestQueues();
        core->ProcessTextElements();
        if (m_GameEngine != nullptr)
            if (CStrategyMapWrapper* map = m_GameEngine->GetStrategyMap())
                map->RebuildPanelIfRequested();
        core->SetForceGUIThread(false);
    }
    // The game job runs after this step: what it asks of the windows is
    // answered from this record.
    m_WindowShownRecord.Refresh();

    if (m_QuitRequest == 2) {
        // The exit menu asks; the program ends only on the dialog's yes.
        // Without a GUI there is no dialog to ask with: the program ends.
        CGUICore* core = CGUICore::GetInstance();
        if (core != nullptr && m_ExitGameMenuListener != nullptr) {
            m_QuitRequest = 0;
            core->PostListenerMessage(
                CGUIListenerMessage("QUIT_GAME_TO_DESKTOP", m_GameEngine != nullptr ? "108009" : "108011"));
        } else {
            m_QuitRequest = 1;
        }
    }

    if (g_ToolTipManager != nullptr)
        g_ToolTipManager->Step();
    if (m_StateMachines != nullptr)
        m_StateMachines->StepAll();
    UpdateStartScreen();
    // After the start screen's step: the frame that prepares a start plays
    // its loading music before the next sync step loads the level.
    RunRequestedGameStarts();
    if (m_Console != nullptr)
        m_Console->ProcessQueue();
    UpdateNetworkAndMessages();
    // The AI's script changes and the GUI's watched files, delivered while no
    // job runs, so a reload never races the GUI job's drawing.
    CFileChangeManager::DeliverSyncStepChanges();
    // The game job is parked here, so the window reads the message list safely.
    if (m_GameRunning && m_GameEngine != nullptr && m_ThirdPartyWindow != nullptr)
        m_ThirdPartyWindow->RefreshWindow();

    if (m_GameRunning && m_GameEngine != nullptr) {
        // The ghost follows the mouse each frame while a placement runs.
        if (CQuorToolBar* toolBar = m_GameEngine->GetToolBar())
            if (CGUIWndSetBuilding* building = toolBar->GetSetBuildingWnd();
                building && (building->IsShown() || toolBar->GetSetStreetWnd()->IsShown()))
                building->Send(406, {0, 0});
        // The minimap's per-frame steps.
        if (CMiniMapWrapper* minimap = m_GameEngine->GetMiniMap()) {
            minimap->UpdateTradeRouteLine();
            minimap->UpdateFactionDots();
            minimap->UpdateShipDots();
            minimap->UpdateTwister();
        }
        if (m_GameEngine->m_PendingEndScreen != -1) {
            // No rule gives the screen's content: the bundled dialog shows the
            // line of the request (0 won, 1 lost) with the ways on.
            if (!m_GameEngine->m_PendingEndScreenBlocking && !m_GameEngine->m_SuppressEndScreen) {
                const bool won = m_GameEngine->m_PendingEndScreen == 0;
                ShowWindowByName("ENDGAME_SCREEN_WON", won);
                ShowWindowByName("ENDGAME_SCREEN_LOST", !won);
                ShowWindowByName("ENDGAME_SCREEN", true);
            }
            m_GameEngine->m_PendingEndScreen = -1;
        }
        if (CWorldManager* world = m_GameEngine->GetWorldManager())
            world->UpdateClipperFrame();
    }

    if (m_RenderOK && IsMainFrameActive(m_MainFrame)) {
        // (The game-information page draws at the sync step, where the game
        // job stands still.)
        // TODO: the timing output's drawing with the layer's statistics: no
        // rule lays down what it draws (searched: "timing output",
        // "m_TimeKeeperOutput", "timing recorder").
        if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING &&
            m_FrameStatistics != nullptr && m_FrameStatistics->HasAnyFlag()) {
            m_FrameStatistics->SetLayer(m_AL);
            m_FrameStatistics->Update();
        }
    }
    // The floating messages posted during the frame become readable; the
    // game and GUI jobs stand still here.
    if (m_GameEngine != nullptr)
        if (CIngameMessageFrame* frame = m_GameEngine->GetIngameMessageFrame())
            frame->SwapQueues();
    // The influence-layer lists the GUI wrote this frame become readable.
    if (m_AL != nullptr)
        if (CALGUI* gui = m_AL->GetGUI())
            gui->SwapLists();
    // What the influence part, the overlays' flat triangles and the
    // selection markers' tile rectangles got during this step becomes current.
    if (m_AL != nullptr) {
        if (CALInfluence* influence = m_AL->GetInfluence())
            influence->SwapQueues();
        if (CALOverlays* overlays = m_AL->GetOverlays())
            overlays->SwapPersistentTriangles();
        if (CALSelectionMarkers* markers = m_AL->GetSelectionMarkers())
            markers->CopyTileRectangles();
    }
    s_AtSyncPoint = 0;
}

void CMainControl::UpdateNetworkAndMessages()
{
    // The transmission poll turns a found session's status into lobby.
    m_NetEngine.PollTransmission();
    if (m_Flags & (kFlagMainMenu | kFlagUIPreload))
        m_NetEngine.UpdateLobby(GetLobbyProfile(), g_GameCreateParameters);
    if (m_OnlineService != nullptr) {
        m_OnlineService->Step();
        if (m_PlayerProfiles != nullptr)
            m_PlayerProfiles->TakeDownloadedProfiles();
    }
    // The web companion is looked for only while no game runs; without its
    // probe no connect is tried.
    if (m_OnlineStorage != nullptr && !m_OnlineStorage->IsConnected() && m_GameEngine == nullptr)
        m_OnlineStorage->TryConnect();
    ServeMessageList();
}

void CMainControl::RenderGame()
{
    CProfilerScope scope("RenderGame");
    if (!m_RenderOK || !IsMainFrameActive(m_MainFrame)) {
        m_RenderOK = (m_AL != nullptr && m_AL->IsDeviceReady()) ? 1 : 0;
        if (!m_RenderOK || !IsMainFrameActive(m_MainFrame))
            return;
    }
    ++m_GameFrameCount;
    if (m_AL != nullptr) {
        // The previews' target frames before the GUI's commands and the game frame.
        if (CALScenePreview* preview = m_AL->GetScenePreview()) {
            preview->FlushTextureCreations();
            preview->RenderQueuedPreviews();
        }
        if (CALGUI* gui = m_AL->GetGUI())
            gui->RenderChannels();
        m_AL->BeginFrame(true, -1, false, false);
        if (CALGUI* gui = m_AL->GetGUI()) {
            gui->FlushScreen();
            gui->FlushInfluenceTextures();
        }
        // The trade arrow's state, once per rendered frame.
        if (CTradeIndicator* arrow = m_GameEngine != nullptr ? m_GameEngine->GetTradeIndicator() : nullptr)
            arrow->Render(m_AL);
        // The combat overlay's connection arrows, once per rendered frame.
        if (CCombatInfoOverlay* overlay = m_GameEngine != nullptr ? m_GameEngine->GetCombatInfoOverlay() : nullptr)
            overlay->RenderArrows(m_AL);
    }
    // The camera editor's display of the active sequence, while a tool is connected.
    if (m_CameraControl != nullptr)
        m_CameraControl->DrawEditorOverlay();
    // TODO: the layer environment's and the command writer's frame begin
    // and end and the engine's two per-frame render updates: searched the
    // layer's and the game engine's services for "begins the frame",
    // "command writer" and "render update"; named, defined nowhere.
    TakeScreenshotStep(false);
    // A cutscene leaves out the layer of bit 0.
    const uint32 layerMask = m_GameEngine != nullptr && m_GameEngine->IsCutscene() ? 254 : 255;
    m_RenderOK = (m_AL != nullptr && m_AL->Update(true, layerMask, false)) ? 1 : 0;
    if (m_CameraControl != nullptr)
        m_CameraControl->CaptureFrame();
    // The pending savegame picture or a savegame window's view of the game.
    RenderPreviewImage();
}

void CMainControl::RenderGUI()
{
    CProfilerScope scope("RenderGUI");
    if (!m_RenderOK || !IsMainFrameActive(m_MainFrame))
        return;
    ++m_GUIFrameCount;
    CGUICore* core = CGUICore::GetInstance();
    // The frame begins with the requests queued since the last one.
    if (core != nullptr)
        core->ExecuteDeferredCommands();
    if (m_Flags & kFlagGUIBuild) {
        UpdateGUITime();
        if (m_GUIHideMode == 0) {
            // While a level loads, the loading loop sets the bar from
            // m_LoadProgress in its own frames (LoadLevel).
            if (m_GameEngine != nullptr) {
                UpdatePauseIndicator();
                if (CIngameMessageFrame* frame = m_GameEngine->GetIngameMessageFrame())
                    frame->Update();
                // TODO: the players' per-frame step and the action bar's GUI
                // step: searched the player's and the HUD's services for
                // "per-frame" and "GUI step"; named, defined nowhere.
            }
            // Read before the build, which rebuilds pending render targets.
            const bool refresh = core != nullptr && core->AreRenderTargetsPending();
            if (core != nullptr) {
                // Statistics only: the step's time reaches nothing the game keeps.
                const DWORD started = Platform::GetTickCount();
                core->RenderStep();
                TrackGUITick(Platform::GetTickCount() - started);
            }
            if (m_AL != nullptr)
                if (CALScenePreview* preview = m_AL->GetScenePreview())
                    preview->UpdateTextureLifetimes();
            // A rebuilt savegame slot target asks for its preview again.
            if (refresh && m_MainMenuListener != nullptr)
                m_MainMenuListener->QueueSavePreview();
        }
    }
    // The savegame previews asked for since the last GUI frame, each as the
    // render-side target of its GUI render-target window (-1 when none).
    if (m_MainMenuListener != nullptr)
        m_MainMenuListener->HandOverSavePreviews([](int32 guiTarget) {
            std::vector<CGUIWndRenderTarget*> targets;
            GetGUIElementMap().GetRenderTargets(targets);
            for (CGUIWndRenderTarget* target : targets)
                if (target != nullptr && target->GetContentID() == guiTarget)
                    return target->GetTargetHandle();
            return -1;
        });
    // The console draws inside the GUI tree; it has no view of its own here.
    DrawVersionOverlay();
}

void CMainControl::UpdateGUITime()
{
    const DWORD now = Platform::GetTickCount();
    const DWORD elapsed = m_HaveGUITime ? now - m_LastGUITime : 0;
    m_LastGUITime = now;
    m_HaveGUITime = 1;
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().Update(elapsed);
    CGUIWndState::AdvanceFrame();
}

void CMainControl::UpdatePauseIndicator()
{
    if (m_GameEngine == nullptr)
        return;
    const int32 pauseState = m_PublishedPauseState;
    // While the screenshot notice shows, the speed states wait.
    CGUIWnd* screenshot = GetGUIElementMap().FindWnd(CSystemMessagesListener::kScreenshot);
    const bool screenshotShown = screenshot != nullptr && screenshot->IsVisible(false);
    const int32 indicator =
        ComputePauseIndicator(pauseState != CGameEngine::PAUSE_RUNNING, m_PauseIndicatorOn != 0, m_GUIHideMode,
                              IsExitMenuOpen(), pauseState, m_EffectiveSpeed, screenshotShown);
    if (CSystemMessagesListener* panel = m_SystemMessagesListener) {
        // The player's pause toggle shows the panel again; the postcard view
        // shows its notice while it lasts.
        const int32 engineState = m_GameEngine->GetPauseState();
        if (m_LastEnginePauseState >= 0 && engineState != m_LastEnginePauseState &&
            (engineState == CGameEngine::PAUSE_BY_PLAYER || m_LastEnginePauseState == CGameEngine::PAUSE_BY_PLAYER))
            panel->SetPanelHidden(false);
        m_LastEnginePauseState = engineState;
        const int32 postcard = m_GameEngine->IsPostcardView() ? 1 : 0;
        if (postcard != m_LastPostcardView && (m_LastPostcardView >= 0 || postcard == 1)) {
            if (postcard == 1)
                panel->ShowPostcardInfo();
            else
                panel->HidePostcardInfo();
        }
        m_LastPostcardView = postcard;
    }
    if (indicator != m_LastPauseIndicator && m_SystemMessagesListener != nullptr) {
        switch (indicator) {
        case 0: m_SystemMessagesListener->ShowPause(m_PauseIndicatorOn != 0); break;
        case 1: m_SystemMessagesListener->ShowPlay(); break;
        case 3: m_SystemMessagesListener->ShowFastForward(); break;
        case 4: m_SystemMessagesListener->ShowSlow(); break;
        default: break;
        }
    }
    m_LastPauseIndicator = indicator;
}
