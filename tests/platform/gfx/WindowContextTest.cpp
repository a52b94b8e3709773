// The window path of the GL core needs a display. A private Xvfb server
// stands for it when one is installed; without Xvfb these cases are skipped
// (the headless cases cover everything else). Every wait is bounded.

#include "platform/gfx/BackBuffer.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/TestHooks.h"
#include "tests/XDisplay.h"
#include "tests/platform/gfx/GfxTestContext.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

using namespace Platform;
using namespace Platform::Gfx;

namespace
{

// Gives each test its own X server, a real 64 x 64 window on it and a GL context for that window.
// SetUp works from the outside in, because the window needs the display and the context needs the
// window; TearDown goes the other way.
class GfxWindowContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but gtest still calls TearDown, which
        // then finds both pointers null.
        if (!QuorTest::FindOnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed; the window context needs a display";
        std::string error;
        ASSERT_TRUE(m_Server.Start(256, 256, error)) << error;
        // The environment has to be in place before the window is created, since the display is
        // looked up from it when the window system is opened.
        m_DisplayEnv.emplace("DISPLAY", m_Server.Display());
        m_HeadlessEnv.emplace("QUOR_HEADLESS", "0");
        m_DriverEnv.emplace("SDL_VIDEODRIVER", std::nullopt);
        SetHeadlessForced(false);
        QuorTest::ReleaseGfxContextOnThisThread();
        SWindowCreateParams params;
        params.m_Title = u"GL window";
        params.m_Style = WS_POPUP;
        params.m_ClientWidth = 64;
        params.m_ClientHeight = 64;
        m_Window.reset(CPlatformWindow::Create(params));
        ASSERT_NE(m_Window, nullptr) << GetLastWindowError();
        ASSERT_FALSE(m_Window->IsHeadless());
        m_Window->Show(SW_SHOWNORMAL);
        // Made last, as it needs the handle of a live window.
        m_Context = CContext::CreateForWindow(GetWindowHandle(*m_Window), &error);
        ASSERT_NE(m_Context, nullptr) << error;
        QuorTest::PinLoadedDrivers();
    }
    void TearDown() override
    {
        // The context belongs to the window, so it has to go first.
        m_Context.reset();
        m_Window.reset();
        ClearWindowMessages();
    }

    // Reads the window through GL, 64 * 64 * 4 bytes with the top row first. A failed read is
    // recorded here, and ExpectHalves checks the size before it indexes the result.
    std::vector<uint8> ReadWindow()
    {
        std::vector<uint8> pixels;
        EXPECT_TRUE(ReadWindowPixels(*m_Context, SRect{0, 0, 64, 64}, EFront::D3D10, pixels));
        return pixels;
    }

    // The window's pixels as the display shows them, read once they equal
    // the expected ones or after 5 seconds (the server may draw a frame
    // later than the swap returns).
    std::vector<uint8> ReadShown(const std::vector<uint8>& expected)
    {
        std::vector<uint8> shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reads at least once, then polls every 20 milliseconds. On a timeout the last pixels read
        // are returned, so the caller's comparison fails on real contents.
        do {
            EXPECT_TRUE(QuorTest::ReadShownWindow(m_Window->GetSdlWindow(), 64, 64, shown));
            if (shown == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return shown;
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
        // The full clear must come first: the second one is limited to the top rectangle and
        // leaves the lower half blue. The two halves differ so that a picture shown upside down is
        // caught.
        EXPECT_TRUE(Clear(*m_Context, *back->GetDrawTarget(), nullptr, blue, 1, 0, kClearColour | kClearDepth));
        EXPECT_TRUE(Clear(*m_Context, *back->GetDrawTarget(), &top, red, 1, 0, kClearColour));
        return back;
    }

    // Members are destroyed in reverse order, so the server, declared first, outlives the scoped
    // environment, the window and the context that depend on it.
    QuorTest::CXvfb m_Server;
    std::optional<CScopedEnv> m_DisplayEnv;
    std::optional<CScopedEnv> m_HeadlessEnv;
    std::optional<CScopedEnv> m_DriverEnv;
    std::unique_ptr<CPlatformWindow> m_Window;
    std::unique_ptr<CContext> m_Context;
};

// Rows 0 to 31 red, 32 to 63 blue, alpha 255 (each channel given).
void ExpectHalves(const std::vector<uint8>& pixels, uint8 red, uint8 blue)
{
    // Stops here on a wrong size, since the loop below would index past the end of a short vector.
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
    // The counter may already stand above zero, so the test compares it with its value just before
    // Present.
    const uint64 presents = GetCounters().m_Presents.load();
    ASSERT_TRUE(back->Present(nullptr, false));
    EXPECT_EQ(GetCounters().m_Presents.load(), presents + 1);
    EXPECT_EQ(back->GetPresentedFrames(), 1u);
    ExpectHalves(ReadWindow(), 255, 255);
    // With vsync the frame comes out the same.
    ASSERT_TRUE(back->Present(nullptr, true));
    ExpectHalves(ReadWindow(), 255, 255);
}

// Past the GL layer: the X server shows each presented frame.
TEST_F(GfxWindowContext, TheDisplayShowsEachPresentedFrame)
{
    std::unique_ptr<CBackBuffer> back = MakeHalves();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->Present(nullptr, false));
    std::vector<uint8> stored;
    // The resolved image is first checked against known colours and then serves as the expected
    // picture for the display, which links what was drawn to what is shown.
    ASSERT_TRUE(ReadPixels(*m_Context, *back->GetResolved(), SRect{0, 0, 64, 64}, EFront::D3D10, stored));
    ExpectHalves(stored, 255, 255);
    EXPECT_EQ(ReadShown(stored), stored);
    // The next frame replaces it: all green.
    const float green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(Clear(*m_Context, *back->GetDrawTarget(), nullptr, green, 1, 0, kClearColour));
    ASSERT_TRUE(back->Present(nullptr, true));
    // The vector starts as zeros, so setting the second and fourth byte of each pixel gives opaque
    // green.
    std::vector<uint8> next(64u * 64u * 4u);
    for (size_t i = 0; i < next.size(); i += 4) {
        next[i + 1] = 255;
        next[i + 3] = 255;
    }
    EXPECT_EQ(ReadShown(next), next);
}

TEST_F(GfxWindowContext, TheGammaRampReachesTheWindowOnly)
{
    std::unique_ptr<CBackBuffer> back = MakeHalves();
    ASSERT_NE(back, nullptr);
    // A ramp that about halves every channel: 255 becomes 0x8080, which the
    // window's 8 bits store as 128; 0 stays 0.
    SGammaRamp ramp;
    // The product is at most 255 * 0x8080 = 8388480, which fits an int, and the division brings
    // entry 255 back to exactly 0x8080. That is 128 * 257, so it scales to exactly 128 in 8 bits.
    for (int i = 0; i < 256; ++i)
        ramp.m_Red[i] = ramp.m_Green[i] = ramp.m_Blue[i] = uint16(i * 0x8080 / 255);
    ASSERT_TRUE(back->Present(&ramp, false));
    const std::vector<uint8> dimmed = ReadWindow();
    ExpectHalves(dimmed, 128, 128);
    EXPECT_EQ(ReadShown(dimmed), dimmed) << "the display shows the ramp's colours";
    // The resolved image must still hold 255: the ramp is applied on the way to the window and
    // does not alter the stored frame.
    std::vector<uint8> stored;
    ASSERT_TRUE(ReadPixels(*m_Context, *back->GetResolved(), SRect{0, 0, 64, 64}, EFront::D3D10, stored));
    ExpectHalves(stored, 255, 255);
}

TEST_F(GfxWindowContext, AnotherThreadRendersAfterTheRelease)
{
    std::unique_ptr<CBackBuffer> back = MakeHalves();
    ASSERT_NE(back, nullptr);
    bool foreignRefused = false;
    // A GL context can be current on one thread at a time. The set-up left it current here, so the
    // other thread must be refused. Joining at once makes the plain bool readable without a lock.
    std::thread([&] { foreignRefused = !m_Context->TakeOnThisThread(); }).join();
    EXPECT_TRUE(foreignRefused);
    m_Context->ReleaseContextOnThisThread();
    bool presented = false;
    // Present is called with no take before it, so it has to make the context current on this new
    // thread itself. The release must follow on the same thread, or the context would still be
    // held there when the main thread asks for it.
    std::thread([&] {
        presented = back->Present(nullptr, false);
        m_Context->ReleaseContextOnThisThread();
    }).join();
    EXPECT_TRUE(presented);
    // The main thread gave the context up above, so it must take it back before it can read the
    // window.
    ASSERT_TRUE(m_Context->TakeOnThisThread());
    ExpectHalves(ReadWindow(), 255, 255);
}

TEST_F(GfxWindowContext, AHeadlessContextHasNoWindowToRead)
{
    std::vector<uint8> pixels;
    // Outside the window's client area.
    EXPECT_FALSE(ReadWindowPixels(*m_Context, SRect{0, 0, 65, 64}, EFront::D3D10, pixels));
    // The window's context is let go before another one is made on the same thread.
    m_Context->ReleaseContextOnThisThread();
    std::string error;
    std::unique_ptr<CContext> headless = CContext::CreateHeadless(&error);
    ASSERT_NE(headless, nullptr) << error;
    // One pixel at the origin is as small as a rectangle gets, so the refusal comes from the
    // missing window and not from the size.
    EXPECT_FALSE(ReadWindowPixels(*headless, SRect{0, 0, 1, 1}, EFront::D3D10, pixels));
}
