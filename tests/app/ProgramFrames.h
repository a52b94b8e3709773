#pragma once
// The frames of a program run in a child process on a manual clock: one
// frame a tick, frames until a condition holds (bounded by a count), and the
// program's own start in a copy of the game folder.

#include "Game/GameEngine/GameEngine.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <cstdio>
#include <functional>
#include <string>

namespace QuorTest
{
// The started program's game; null before a level runs and after it ended.
inline CGameEngine* RunningGame()
{
    return g_MainControl ? g_MainControl->m_GameEngine : nullptr;
}

// The started program's own frames, each a millisecond later on the manual
// clock (the frame's sleep), until its level has loaded, at most count:
// whether a game then exists. The start reaches the level in steps (the
// lobby's start on an idle network tick, its preparation, the load), so a
// fixed number of frames would end before the load or after it.
inline bool FramesUntilTheLevelHasLoaded(CGameApp& app, int32 count = 1000)
{
    for (int32 frame = 0; frame < count && RunningGame() == nullptr; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    return RunningGame() != nullptr;
}
} // namespace QuorTest

// The frames of a started program's own loop, each one tick length later on
// the manual clock; once a frame ends the program no more frames run.
class CProgramFrames
{
public:
    CProgramFrames(CGameApp& app, CManualClock& clock) : m_App(app), m_Clock(clock) {}
    // At most count frames until done holds; whether it holds at the end.
    // The condition is asked while the game job stands still, so it may read
    // the world.
    bool Until(int32 count, const std::function<bool()>& done)
    {
        for (int32 i = 0; i < count && !m_Ended; ++i) {
            HoldGame();
            if (done())
                return true;
            m_Clock.Advance(CMainControl::kTickLength);
            if (m_App.RunFrame())
                m_Ended = true;
        }
        HoldGame();
        return done();
    }
    void Run(int32 count)
    {
        Until(count, [] { return false; });
    }
    bool HasEnded() const { return m_Ended; }
    // Waits until the game job has finished its step, so that the world may
    // be read and changed from the test's thread until the next frame.
    static void HoldGame()
    {
        CProcessGameJob* job = g_MainControl ? g_MainControl->m_GameJob : nullptr;
        if (job != nullptr && !job->IsParked())
            job->WaitDone();
    }
    // The running game's time, -1 without a game.
    static int32 GameTime()
    {
        CGameEngine* game = QuorTest::RunningGame();
        return game ? game->GetGameTime() : -1;
    }

private:
    CGameApp& m_App;
    CManualClock& m_Clock;
    bool m_Ended = false;
};

namespace QuorTest
{

// Frames until a condition holds, at most a count, as the played paths'
// helpers take them.
using FramesUntilFn = std::function<bool(int32, const std::function<bool()>&)>;

// What a played path's child writes when one of its steps fails, under the
// path's name (without one, the step's number names it); answers the step's
// number, which the child exits with.
inline int32 FailStep(const char* path, int32 code, const char* what)
{
    if (path != nullptr)
        std::fprintf(stderr, "%s: %s\n", path, what);
    else
        std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

// The program with its own clock, started with a command line.
class CProgramRun
{
public:
    CProgramRun() : m_Scoped(&m_Clock) {}
    // The sound thread reads the clock: it ends before the clock goes (a run
    // ended by a test has no shut-down sequence that would end it).
    ~CProgramRun() { CSoundManager::GetInstance()->Shutdown(); }
    // False when the program does not start.
    bool Start(const std::string& commandLine)
    {
        EnterGameFolderCopy(QUOR_GAME_DIR);
        SetProgramCommandLine(CZQString(commandLine.c_str()));
        if (!m_App.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
            return false;
        m_App.BeginFrameLoop();
        return true;
    }
    // Starts the program and runs it until its level's game has played a
    // second: 0 then, else the failed step's number (3 when the program does
    // not start, gameStep when no game runs), reported under the path's name.
    int32 StartPlaying(const std::string& commandLine, const char* path = nullptr, int32 gameStep = 4)
    {
        if (!Start(commandLine))
            return FailStep(path, 3, "the program does not start");
        if (!m_Frames.Until(600, [] { return CProgramFrames::GameTime() >= 1000; }))
            return FailStep(path, gameStep, "the game does not run");
        return 0;
    }
    void Frame() { m_Frames.Run(1); }
    // Frames until the condition holds, at most the given count.
    bool FramesUntil(int32 count, const std::function<bool()>& done) { return m_Frames.Until(count, done); }
    CProgramFrames& Frames() { return m_Frames; }
    FramesUntilFn FramesUntilFunction()
    {
        return [this](int32 count, const std::function<bool()>& done) { return m_Frames.Until(count, done); };
    }

private:
    CManualClock m_Clock{5000000};
    Platform::CScopedClock m_Scoped;
    CGameApp m_App;
    CProgramFrames m_Frames{m_App, m_Clock};
};

} // namespace QuorTest
