// The base library as the program starts and ends it: the online service
// wrapper starts it during the main control's start, strings made on the main
// thread and on a library thread allocate through its default allocator, and
// the program's end stops it with nothing left in its window; each thread
// keeps its own result code while it runs.

#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "base/DLMalloc.h"
#include "base/MemoryManager.h"
#include "base/MemoryTracker.h"
#include "base/StartUp.h"
#include "base/Result.h"
#include "base/String.h"
#include "base/Thread.h"
#include "base/ThreadRegistry.h"
#include "platform/VirtualMemory.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;

class CBaseStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// Copies a string on its own thread and keeps the copy's text.
class CCopyingThread : public Pivra::Thread
{
public:
    explicit CCopyingThread(const Pivra::PivraString& source) : m_Source(source) {}
    void Run() override
    {
        Pivra::PivraString copy(m_Source);
        copy.Append(" on a thread");
        m_Result = copy.CStr();
        m_LiveDuringRun = Pivra::GetMemoryTracker()->GetLiveCount(Pivra::GetDefaultAllocator());
        Pivra::SetResult(Pivra::Results::TimeOut);
        m_Code = Pivra::GetResult();
        m_Object = Pivra::GetThreadRegistry()->GetCurrentThreadObject();
    }
    Pivra::Result m_Code = Pivra::Results::Ok;
    Pivra::ThreadBase* m_Object = nullptr;
    Pivra::PivraString m_Source;
    std::string m_Result;
    uint32 m_LiveDuringRun = 0;
};

// The manager's footprint is its entry pages plus what every allocator holds.
uint64 ManagerFootprintBySum()
{
    Pivra::MemoryManager* manager = Pivra::GetMemoryManager();
    uint64 bytes = uint64(manager->GetEntryPageCount()) * 4096;
    for (uint32 i = 0; i < Pivra::kMaxAllocators; ++i)
        if (Pivra::Allocator* allocator = manager->GetAllocator(i))
            bytes += allocator->GetSystemBytes();
    return bytes;
}

// 0 when the library behaved through the program's start, a frame loop and its end.
int32 StartUseAndEnd(const char* commandLine, bool untilMainMenu, CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine));
    if (Pivra::IsStarted())
        return 2;
    CBaseStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!Pivra::IsStarted() || Pivra::GetStartCount() != 1 || Pivra::GetStartUpToken() != 9517)
        return 4;
    if (Pivra::GetStartUpFootprint() != ManagerFootprintBySum())
        return 5;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120; ++i) {
        if (untilMainMenu && (g_MainControl->m_Flags & kFlagMainMenu) != 0)
            break;
        app.RunFrame();
        clock.Advance(250);
    }
    if (untilMainMenu && (g_MainControl->m_Flags & kFlagMainMenu) == 0)
        return 6;
    if (!Pivra::IsStarted())
        return 7;
    {
        Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
        Pivra::Allocator* heap = Pivra::GetDefaultAllocator();
        if (tracker == nullptr || heap == nullptr || Pivra::GetMemoryFront() != tracker)
            return 8;
        const uint32 liveBefore = tracker->GetLiveCount(heap);
        Pivra::PivraString text("Quor4");
        Pivra::PivraString copy(text);
        copy.Append(" main");
        if (tracker->GetLiveCount(heap) != liveBefore + 2 || std::string(copy.CStr()) != "Quor4 main")
            return 9;
        if (Pivra::GetMemoryManager()->FindAllocator(copy.CStr()) != heap)
            return 10;
        if (Pivra::GetMemoryManager()->GetFootprint() != ManagerFootprintBySum() || heap->GetSystemBytes() == 0)
            return 11;
        if (Pivra::GetThreadRegistry() == nullptr || !Pivra::GetThreadRegistry()->IsRunning())
            return 17;
        Pivra::SetResult(Pivra::Results::NotFound);
        CCopyingThread thread(text);
        thread.SetName("PivraCopy");
        if (!thread.Start() || !thread.Wait(20000))
            return 12;
        if (thread.m_Result != "Quor4 on a thread" || thread.m_LiveDuringRun != liveBefore + 3)
            return 13;
        // Each thread keeps its own result code.
        if (thread.m_Code != Pivra::Results::TimeOut || thread.m_Object != &thread ||
            Pivra::GetResult() != Pivra::Results::NotFound)
            return 18;
        app.RunFrame();
    }
    app.ShutDownSequence();
    if (Pivra::IsStarted() || Pivra::GetStartCount() != 0)
        return 14;
    if (Pivra::GetLastShutdownLeaks() != 0)
        return 15;
    if (Platform::GetVirtualReservationCount() != 0)
        return 16;
    if (Pivra::GetThreadRegistry() != nullptr || Pivra::GetErrorHook() != &Pivra::DefaultErrorHook)
        return 19;
    return 0;
}

class BaseStartPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(BaseStartPathTest, TheMainMenuStartsAndTheEndStopsTheLibrary)
{
    RunInChild([](CManualClock& clock) { return StartUseAndEnd("Quor4", true, clock); });
}

TEST_F(BaseStartPathTest, AGameOnTheBundledMapLeavesTheLibraryAlone)
{
    RunInChild([](CManualClock& clock) { return StartUseAndEnd("Quor4 /level data/maps/FirstIsles.www", false, clock); });
}
