// The base library's devices and sockets as the program's own start builds
// them: the log of the online client opens through the game mount in the
// working folder, memory and debug paths work, the socket system knows the
// local host, and the program's end unregisters every device and mount.

#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "base/Debug.h"
#include "base/DeviceManager.h"
#include "base/Result.h"
#include "base/Socket.h"
#include "base/StandardDevices.h"
#include "base/StartUp.h"
#include "base/Thread.h"
#include "platform/FileSystem.h"
#include "platform/VirtualMemory.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Drives one whole program run in a child process and turns the first failed check into a numbered
// return code, with 0 for a clean end. StartUseAndEnd starts the app, runs frames until the main
// menu flag is set, then writes through three device paths with WriteLine. After that it compares
// result codes across two threads. The removal counter is hooked in just before shutdown, because
// the device manager that owns the event lists must still exist then.
constexpr int32 kFlagMainMenu = 0x80;

class CLibraryStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// Sets and reads back a result code on its own thread, so the caller can see that its own code
// stays untouched. m_Code may be read once Wait has succeeded.
class CResultThread : public Pivra::Thread
{
public:
    void Run() override
    {
        Pivra::SetResult(Pivra::Results::DeviceFull);
        m_Code = Pivra::GetResult();
    }
    Pivra::Result m_Code = Pivra::Results::Ok;
};

std::string g_Debug;
void CaptureDebug(uint32, const char* text)
{
    g_Debug += text;
}

uint32 g_Removed = 0;
uint32 CountRemovals(uint32 event, void*, void*)
{
    if (event == Pivra::DeviceEvents::DeviceRemoved || event == Pivra::DeviceEvents::MountRemoved)
        ++g_Removed;
    return 0;
}

// Writes text in one call and succeeds if the device reports exactly the expected byte count. The
// file is closed on a failed write too, which the later check for zero open files relies on.
bool WriteLine(Pivra::DeviceManager* manager, const char* path, const char* text, uint32 expected)
{
    Pivra::DeviceFile* file = manager->Open(path, Pivra::OpenModes::Write | Pivra::OpenModes::Create);
    if (!file)
        return false;
    uint32 written = 0;
    const bool ok = file->Write(text, uint32(std::strlen(text)), &written) && written == expected;
    manager->Close(file);
    return ok;
}

// Device indices run without gaps, so the first null device ends the loop.
uint32 OpenFileCount(Pivra::DeviceManager* manager)
{
    uint32 count = 0;
    for (uint32 i = 0; Pivra::Device* device = manager->GetDeviceAt(i); ++i)
        count += device->GetOpenFileCount();
    return count;
}

int32 StartUseAndEnd(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4"));
    // Taken after entering the folder copy, so the log is later looked up where the game mount
    // writes it.
    const std::string folder = Platform::GetCurrentDirectoryString();
    CLibraryStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 1;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || !Pivra::IsStarted())
        return 2;
    Pivra::DeviceManager* manager = Pivra::GetDeviceManager();
    if (!manager || !Pivra::GetStandardDevices())
        return 3;
    if (!WriteLine(manager, "game:zabrel.log", "online log line\r\n", 17))
        return 4;
    // Binary mode keeps the \r\n as two bytes: 15 characters plus 2 give the 17 expected above.
    std::ifstream log(folder + "/zabrel.log", std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(log), {}) != "online log line\r\n")
        return 5;
    // Ten bytes go to a path naming maxsize=8, and all ten must still be reported as written.
    if (!WriteLine(manager, "mem:<maxsize=8>x", "0123456789", 10))
        return 6;
    g_Debug.clear();
    Pivra::AddDebugFunction(&CaptureDebug);
    // The percent signs must arrive as they are, not be taken as format codes. The search allows
    // other debug text around the line.
    const bool debugWritten = WriteLine(manager, "debug:", "50% of %d\n", 10);
    Pivra::RemoveDebugFunction(&CaptureDebug);
    if (!debugWritten || g_Debug.find("50% of %d\n") == std::string::npos)
        return 7;
    Pivra::SocketSystem* sockets = Pivra::GetSocketSystem();
    if (!sockets || !sockets->IsStarted() || std::strlen(sockets->GetLocalHostName()) == 0)
        return 8;
    Pivra::SetResult(Pivra::Results::NotFound);
    CResultThread thread;
    if (!thread.Start() || !thread.Wait(20000) || thread.m_Code != Pivra::Results::DeviceFull ||
        Pivra::GetResult() != Pivra::Results::NotFound)
        return 9;
    if (OpenFileCount(manager) != 0)
        return 10;
    g_Removed = 0;
    manager->GetEvents().GetList(Pivra::DeviceEvents::DeviceRemoved).Add(&CountRemovals, nullptr);
    manager->GetEvents().GetList(Pivra::DeviceEvents::MountRemoved).Add(&CountRemovals, nullptr);
    app.RunFrame();
    app.ShutDownSequence();
    // Five devices and three mounts went away with the standard set.
    if (g_Removed != 8)
        return 11;
    if (Pivra::IsStarted() || Pivra::GetDeviceManager() || Pivra::GetStandardDevices() || Pivra::GetSocketSystem())
        return 12;
    if (Platform::GetVirtualReservationCount() != 0)
        return 13;
    return 0;
}

class BaseLibraryStartPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(BaseLibraryStartPathTest, TheLogMemoryDebugAndSocketsServeFromStartToEnd)
{
    RunInChild([](CManualClock& clock) { return StartUseAndEnd(clock); });
}
