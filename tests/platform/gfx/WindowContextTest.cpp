// The window path of the GL core needs a display. A private Xvfb server
// stands for it when one is installed; without Xvfb these cases are skipped
// (the headless cases cover everything else). Every wait is bounded.

#include "platform/gfx/BackBuffer.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/TestHooks.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

using namespace Platform;
using namespace Platform::Gfx;

namespace
{

bool FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string candidate = rest.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Mesa's DRI driver keeps a few small blocks past the display's close and is
// unloaded with it, so the leak checker would see them without a module name
// to suppress: pin every loaded driver so its name stays in the stacks.
void PinLoadedDrivers()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos)
                ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// An Xvfb server on a free display number, which it reports once it accepts
// connections.
class CXvfb
{
public:
    bool Start(std::string& error)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(fds[0]);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "256x256x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (m_Pid < 0) {
            ::close(fds[0]);
            error = "fork failed";
            return false;
        }
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{fds[0], POLLIN, 0};
            if (::poll(&wait, 1, 200) <= 0)
                continue;
            char buffer[16];
            ssize_t got = ::read(fds[0], buffer, sizeof(buffer));
            if (got <= 0)
                break;
            number.append(buffer, size_t(got));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            error = "Xvfb reported no display within 20 seconds";
            return false;
        }
        m_Display = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    ~CXvfb()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
    }
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

class GfxWindowContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!FindOnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed; the window context needs a display";
        std::string error;
        ASSERT_TRUE(m_Server.Start(error)) << error;
        m_DisplayEnv.emplace("DISPLAY", m_Server.Display());
        m_HeadlessEnv.emplace("QUOR_HEADLESS", "0");
        m_DriverEnv.emplace("SDL_VIDEODRIVER", std::nullopt);
        SetHeadlessForced(false);
        SWindowCreateParams params;
        params.m_Title = u"GL window";
        params.m_Style = WS_POPUP;
        params.m_ClientWidth = 64;
        params.m_ClientHeight = 64;
        m_Window.reset(CPlatformWindow::Create(params));
        ASSERT_NE(m_Window, nullptr) << GetLastWindowError();
        ASSERT_FALSE(m_Window->IsHeadless());
        m_Window->Show(SW_SHOWNORMAL);
        m_Context = CContext::CreateForWindow(GetWindowHandle(*m_Window), &error);
        ASSERT_NE(m_Context, nullptr) << error;
        PinLoadedDrivers();
    }
    void TearDown() override
    {
        m_Context.reset();
        m_Window.reset();
        ClearWindowMessages();
    }

    std::vector<uint8> ReadWindow()
    {
        std::vector<uint8> pixels;
        EXPECT_TRUE(ReadWindowPixels(*m_Context, SRect{0, 0, 64, 64}, EFront::D3D10, pixels));
        return pixels;
    }

    // The upper half red, the lower half blue, in the back buffer.
    std::unique_ptr<CBackBuffer> MakeHalves()
    {
        std::unique_ptr<CBackBuffer> back = CBackBuffer::Create(*m_Context, 64, 64, 2, 0);
        EXPECT_NE(back, nullptr);
        if (!back)
            return back;
        const float blue[4] = {0, 0, 1, 1};
        const float red[4] = {1, 0, 0, 1};
        SRect top{0, 0, 64, 32};
        EXPECT_TRUE(Clear(*m_Context, *back->GetDrawTarget(), nullptr, blue, 1, 0, kClearColour | kClearDepth));
        EXPECT_TRUE(Clear(*m_Context, *back->GetDrawTarget(), &top, red, 1, 0, kClearColour));
        return back;
    }

    CXvfb m_Server;
    std::optional<CScopedEnv> m_DisplayEnv;
    std::optional<CScopedEnv> m_HeadlessEnv;
    std::optional<CScopedEnv> m_DriverEnv;
    std::unique_ptr<CPlatformWindow> m_Window;
    std::unique_ptr<CContext> m_Context;
};

// Rows 0 to 31 red, 32 to 63 blue, alpha 255 (each channel given).
void ExpectHalves(const std::vector<uint8>& pixels, uint8 red, uint8 blue)
{
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8* p = &pixels[size_t(y * 64 + x) * 4];
            const bool top = y < 32;
            if (p[0] != (top ? red : 0) || p[1] != 0 || p[2] != (top ? 0 : blue) || p[3] != 255)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST_F(GfxWindowContext, PresentShowsTheBackBufferTheRightWayUp)
{
    EXPECT_FALSE(m_Context->IsHeadless());
    EXPECT_EQ(m_Context->GetWindow(), GetWindowHandle(*m_Window));
    std::unique_ptr<CBackBuffer> back = MakeHalves();
    ASSERT_NE(back, nullptr);
    const uint64 presents = GetCounters().m_Presents.load();
    ASSERT_TRUE(back->Present(nullptr, false));
    EXPECT_EQ(GetCounters().m_Presents.load(), presents + 1);
    EXPECT_EQ(back->GetPresentedFrames(), 1u);
    ExpectHalves(ReadWindow(), 255, 255);
    // With vsync the frame comes out the same.
    ASSERT_TRUE(back->Present(nullptr, true));
    ExpectHalves(ReadWindow(), 255, 255);
}

TEST_F(GfxWindowContext, TheGammaRampReachesTheWindowOnly)
{
    std::unique_ptr<CBackBuffer> back = MakeHalves();
    ASSERT_NE(back, nullptr);
    // A ramp that about halves every channel: 255 becomes 0x8080, which the
    // window's 8 bits store as 128; 0 stays 0.
    SGammaRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp.m_Red[i] = ramp.m_Green[i] = ramp.m_Blue[i] = uint16(i * 0x8080 / 255);
    ASSERT_TRUE(back->Present(&ramp, false));
    ExpectHalves(ReadWindow(), 128, 128);
    std::vector<uint8> stored;
    ASSERT_TRUE(ReadPixels(*m_Context, *back->GetResolved(), SRect{0, 0, 64, 64}, EFront::D3D10, stored));
    ExpectHalves(stored, 255, 255);
}

TEST_F(GfxWindowContext, AnotherThreadRendersAfterTheRelease)
{
    std::unique_ptr<CBackBuffer> back = MakeHalves();
    ASSERT_NE(back, nullptr);
    bool foreignRefused = false;
    std::thread([&] { foreignRefused = !m_Context->TakeOnThisThread(); }).join();
    EXPECT_TRUE(foreignRefused);
    m_Context->ReleaseContextOnThisThread();
    bool presented = false;
    std::thread([&] {
        presented = back->Present(nullptr, false);
        m_Context->ReleaseContextOnThisThread();
    }).join();
    EXPECT_TRUE(presented);
    ASSERT_TRUE(m_Context->TakeOnThisThread());
    ExpectHalves(ReadWindow(), 255, 255);
}

TEST_F(GfxWindowContext, AHeadlessContextHasNoWindowToRead)
{
    std::vector<uint8> pixels;
    // Outside the window's client area.
    EXPECT_FALSE(ReadWindowPixels(*m_Context, SRect{0, 0, 65, 64}, EFront::D3D10, pixels));
    m_Context->ReleaseContextOnThisThread();
    std::string error;
    std::unique_ptr<CContext> headless = CContext::CreateHeadless(&error);
    ASSERT_NE(headless, nullptr) << error;
    EXPECT_FALSE(ReadWindowPixels(*headless, SRect{0, 0, 1, 1}, EFront::D3D10, pixels));
}
