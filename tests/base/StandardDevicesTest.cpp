/*
 * Checks the devices and mounts that start-up registers, reaching them as a program would: a path
 * prefix picks the device, Open returns a file or null, and the file is read, written and closed
 * through the manager. A refused open is told apart by the result code it leaves. Several tests
 * replace process-wide state, such as standard input, the clock or the working folder, and have to
 * put it back before they end.
 */
#include "base/Debug.h"
#include "base/Result.h"
#include "base/StandardDevices.h"
#include "platform/FileSystem.h"
#include "platform/Socket.h"
#include "tests/base/DeviceTestSupport.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using namespace Pivra::OpenModes;

using PivraStandardDevicesTest = PivraDeviceFixture;

std::string g_DebugText;
void CaptureDebug(uint32, const char* text)
{
    g_DebugText += text;
}

TEST_F(PivraStandardDevicesTest, TheSetRegistersItsDevicesAndMountsInOrder)
{
    // The position in the list is part of the check, so a device added between these moves the
    // later ones and fails the test.
    const char* expected[] = {"debug:", "/", "mem:", "stdio:", "tcp:"};
    for (uint32 i = 0; i < 5; ++i) {
        Pivra::Device* device = m_Manager->GetDeviceAt(i);
        ASSERT_NE(device, nullptr);
        EXPECT_STREQ(device->GetPrefix(0), expected[i]);
    }
    // Mount resolution replaces the prefix with the target and adds no separator, so the target
    // must end in a slash: game:x becomes the folder, the slash and x.
    const std::string folder = Platform::GetCurrentDirectoryString() + "/";
    const char* mounts[] = {"game:", "dvd:", "host:"};
    for (uint32 i = 0; i < 3; ++i) {
        ASSERT_NE(m_Manager->GetMountAt(i), nullptr);
        EXPECT_STREQ(m_Manager->GetMountAt(i)->GetPrefix(), mounts[i]);
        EXPECT_EQ(m_Manager->GetMountAt(i)->GetTarget(), folder);
    }
    char resolved[256] = {};
    ASSERT_TRUE(m_Manager->ResolveMounts("game:x", resolved, sizeof(resolved)));
    EXPECT_EQ(resolved, folder + "x");
    EXPECT_STREQ(Pivra::GetStandardDevices()->m_Memory.GetTypeName(), "Memory");
    EXPECT_STREQ(Pivra::GetStandardDevices()->m_Disk.GetClassName(), "disk:");
}

TEST_F(PivraStandardDevicesTest, TheDebugDeviceWritesTextUnchanged)
{
    // Starts from Ok to show that opening for writing without Create returns null and leaves the
    // result alone, while opening for reading sets Unsupported.
    Pivra::SetResult(Pivra::Results::Ok);
    EXPECT_EQ(m_Manager->Open("debug:", Write), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Ok);
    EXPECT_EQ(m_Manager->Open("debug:", Read), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    g_DebugText.clear();
    ASSERT_TRUE(Pivra::AddDebugFunction(&CaptureDebug));
    Pivra::DeviceFile* file = m_Manager->Open("debug:", Write | Create);
    ASSERT_NE(file, nullptr);
    uint32 written = 0;
    // The percent signs would be altered if the text were used as a format.
    const char text[] = "100% %s done\n";
    EXPECT_TRUE(file->Write(text, uint32(std::strlen(text)), &written));
    EXPECT_EQ(written, std::strlen(text));
    EXPECT_FALSE(file->Seek(0));
    EXPECT_EQ(file->GetSize(), 0u);
    m_Manager->Close(file);
    Pivra::RemoveDebugFunction(&CaptureDebug);
    // Searches for the text instead of comparing the whole, because the sink collects whatever
    // else is written meanwhile.
    EXPECT_NE(g_DebugText.find(text), std::string::npos) << g_DebugText;
}

TEST_F(PivraStandardDevicesTest, StdioReadsWhatStandardInputDelivers)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Keeps a copy of the real standard input, which is put back once the device file is closed.
    const int saved = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    ASSERT_EQ(write(pipeEnds[1], "typed", 5), 5);
    // The write end must be closed before reading. Otherwise the second read would wait for more
    // input instead of meeting the end.
    close(pipeEnds[1]);
    Pivra::DeviceFile* file = m_Manager->Open("stdio:", Read | Create);
    ASSERT_NE(file, nullptr);
    char buffer[16] = {};
    uint32 got = 0;
    EXPECT_TRUE(file->Read(buffer, sizeof(buffer), &got));
    EXPECT_EQ(std::string(buffer, got), "typed");
    // At the end of input a read answers false.
    EXPECT_FALSE(file->Read(buffer, sizeof(buffer), &got));
    m_Manager->Close(file);
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(pipeEnds[0]);
    EXPECT_EQ(m_Manager->Open("stdio:", Read), nullptr);
}

TEST_F(PivraStandardDevicesTest, TcpPathsConnectToALocalListener)
{
    // These four opens fail for different reasons: no port, port 0, no Create flag, and
    // positioning, which a connection can't offer.
    EXPECT_EQ(m_Manager->Open("tcp:127.0.0.1", Read | Write | Create), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::BadParameter);
    EXPECT_EQ(m_Manager->Open("tcp:<port=0>127.0.0.1", Read | Write | Create), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::BadParameter);
    EXPECT_EQ(m_Manager->Open("tcp:<port=80>127.0.0.1", Read | Write), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::AccessDenied);
    EXPECT_EQ(m_Manager->Open("tcp:<port=80>127.0.0.1", Read | Create | Positioning), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);

    uint16 port = 0;
    const int listener = Platform::CreateLoopbackListener(0, &port);
    ASSERT_GE(listener, 0);
    // Declared before the scope that installs it, so the clock is uninstalled before it is
    // destroyed.
    CManualClock clock(1000);
    Platform::CScopedClock scoped(&clock);
    const std::string path = "tcp:<port=" + std::to_string(port) + ">127.0.0.1";
    Pivra::DeviceFile* file = m_Manager->Open(path.c_str(), Read | Write | Create);
    // The clock started at 1000, so connecting paused for 100 ms of its time and no real time was
    // spent on it.
    ASSERT_NE(file, nullptr);
    // The connect pause passes on the installed clock.
    EXPECT_EQ(clock.m_Ms.load(), 1100);
    ASSERT_TRUE(Platform::WaitSocketReadable(listener, 5000));
    const int served = Platform::AcceptConnection(listener);
    ASSERT_GE(served, 0);
    uint32 written = 0;
    EXPECT_TRUE(file->Write("hello", 5, &written));
    char buffer[16] = {};
    ASSERT_TRUE(Platform::WaitSocketReadable(served, 5000));
    EXPECT_EQ(Platform::ReceiveSocket(served, buffer, sizeof(buffer)), 5);
    EXPECT_EQ(Platform::SendSocket(served, "back", 4), 4);
    uint32 got = 0;
    // Fewer bytes than asked come back with result 2 (then acknowledged), and still succeed.
    static std::vector<uint32> codes;
    // The vector is static because the listener below is a lambda without captures, as a plain
    // function pointer requires.
    codes.clear();
    auto tell = [](uint32, void* data, void*) -> uint32 {
        codes.push_back(static_cast<Pivra::DeviceErrorRecord*>(data)->m_Code);
        return 0;
    };
    m_Manager->GetEvents().GetList(Pivra::DeviceEvents::DeviceError).Add(tell, nullptr);
    EXPECT_TRUE(file->Read(buffer, sizeof(buffer), &got));
    EXPECT_EQ(std::string(buffer, got), "back");
    // Four of the 16 bytes came, so the shortfall is reported as OutOfRange and then cleared with
    // 0; the read itself returns true.
    EXPECT_EQ(codes, (std::vector<uint32>{Pivra::Results::OutOfRange, 0}));
    m_Manager->GetEvents().GetList(Pivra::DeviceEvents::DeviceError).Remove(tell, nullptr);
    EXPECT_FALSE(file->IsAtEnd());
    Platform::CloseSocket(served);
    // The peer has closed, so the read fails, and only after that does the file report its end.
    ASSERT_TRUE(file->Read(buffer, sizeof(buffer), &got) == false);
    EXPECT_TRUE(file->IsAtEnd());
    m_Manager->Close(file);
    Platform::CloseSocket(listener);
}

TEST_F(PivraStandardDevicesTest, TheLogOpensThroughTheGameMount)
{
    const std::string saved = Platform::GetCurrentDirectoryString();
    ASSERT_TRUE(Platform::SetCurrentDirectoryA(m_Folder.c_str()));
    // The mounts are made from the working folder of the start that builds them.
    Pivra::PivraShutdown();
    Pivra::PivraStartUp();
    // The restart built a new manager, so the fixture's pointer has to be fetched again before
    // use.
    m_Manager = Pivra::GetDeviceManager();
    EXPECT_TRUE(WriteThrough("game:zabrel.log", "log line\r\n", Write | Create));
    EXPECT_EQ(ReadAll(At("zabrel.log")), "log line\r\n");
    // Neither the prefix nor the file name depends on upper or lower case, although the name on
    // disk is all lower case.
    EXPECT_EQ(ReadThrough("GAME:Zabrel.log"), "log line\r\n");
    Platform::SetCurrentDirectoryA(saved.c_str());
}

} // namespace
