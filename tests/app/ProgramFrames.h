#pragma once
// The program of a child run on a manual clock in a copy of the game folder:
// its start with a command line, one frame a tick, and frames until a
// condition holds (bounded by a count).

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <functional>
#include <string>

namespace QuorTest
{

class CProgramFrames
{
public:
    CProgramFrames() : m_Scoped(&m_Clock) {}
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
    void Frame()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        m_App.RunFrame();
    }
    // Frames until the condition holds, at most the given count.
    bool FramesUntil(int32 count, const std::function<bool()>& done)
    {
        for (int32 i = 0; i < count; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

private:
    CManualClock m_Clock{5000000};
    Platform::CScopedClock m_Scoped;
    CGameApp m_App;
};

} // namespace QuorTest
