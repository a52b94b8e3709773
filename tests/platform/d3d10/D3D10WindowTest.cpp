// A device made before its window moves onto a context of the window at its
// first swap chain, and only while no object lives in its old context.

#include "tests/XDisplay.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/d3d10/D3D10TestSupport.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace
{

using QuorTest::D3D10Fixture;
using QuorTest::TRef10;

using D3D10WindowTest = D3D10Fixture;

TEST_F(D3D10WindowTest, AnEmptyDeviceMovesOntoTheWindowsContext)
{
    auto* device = static_cast<D3D10Front::CDevice10*>(m_Device.get());
    ASSERT_EQ(device->Context().GetWindow(), HWND {});
    std::string error;
    ASSERT_TRUE(device->AdoptWindow(Window(), &error)) << error;
    EXPECT_EQ(device->Context().GetWindow(), Window());
    EXPECT_TRUE(device->AdoptWindow(Window(), &error)) << "the same window again changes nothing";

    // The new context draws: a cleared swap chain reads back its colour.
    ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
    auto back = BackBuffer();
    auto view = TargetView(back.get());
    const float colour[4] = {0.2f, 0.4f, 1.0f, 1.0f};
    m_Device->ClearRenderTargetView(view.get(), colour);
    const std::vector<uint8> bytes = ReadThroughStaging(back.get());
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    int32 other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        other += bytes[i] != 51 || bytes[i + 1] != 102 || bytes[i + 2] != 255;
    EXPECT_EQ(other, 0);
    EXPECT_EQ(m_SwapChain->Present(0, 0), S_OK);
}

TEST_F(D3D10WindowTest, ADeviceHoldingObjectsKeepsItsContext)
{
    auto* device = static_cast<D3D10Front::CDevice10*>(m_Device.get());
    D3D10_BUFFER_DESC desc {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    ID3D10Buffer* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
    TRef10<ID3D10Buffer> held(buffer);
    std::string error;
    EXPECT_FALSE(device->AdoptWindow(Window(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(device->Context().GetWindow(), HWND {});
    D3D10_BUFFER_DESC read {};
    held->GetDesc(&read);
    EXPECT_EQ(read.ByteWidth, 64u) << "the object still works";
    held.reset();
    EXPECT_TRUE(device->AdoptWindow(Window(), &error)) << error;
}

// The same with a display: a private Xvfb server, skipped without one.
class D3D10DisplayTest : public D3D10Fixture
{
protected:
    void SetUp() override
    {
        if (!QuorTest::FindOnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed; a real window needs a display";
        std::string error;
        ASSERT_TRUE(m_Server.Start(256, 256, error)) << error;
        m_DisplayEnv.emplace("DISPLAY", m_Server.Display());
        m_HeadlessEnv.emplace("QUOR_HEADLESS", "0");
        m_DriverEnv.emplace("SDL_VIDEODRIVER", std::nullopt);
        m_WasForced = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(false);
        m_Headless = false;
        D3D10Fixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(m_Window->IsHeadless());
        m_Window->Show(Platform::SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        D3D10Fixture::TearDown();
        QuorTest::PinLoadedDrivers();
        Platform::SetHeadlessForced(m_WasForced);
    }

    // What the display shows in the window, read until it is all the colour
    // (R, G, B bytes) or 5 seconds have passed: the pixels of another colour.
    int32 ShownOtherThan(const uint8 (&colour)[3])
    {
        std::vector<uint8> shown;
        int32 other = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            if (!QuorTest::ReadShownWindow(m_Window->GetSdlWindow(), 64, 64, shown))
                return -1;
            other = 0;
            for (size_t i = 0; i + 3 < shown.size(); i += 4)
                other += shown[i] != colour[0] || shown[i + 1] != colour[1] || shown[i + 2] != colour[2];
            if (other == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return other;
    }

    QuorTest::CXvfb m_Server;
    std::optional<CScopedEnv> m_DisplayEnv;
    std::optional<CScopedEnv> m_HeadlessEnv;
    std::optional<CScopedEnv> m_DriverEnv;
    bool m_WasForced = false;
};

// The device starts on an offscreen context and moves onto the window's at
// its swap chain; each present reaches the display.
TEST_F(D3D10DisplayTest, ADeviceMadeBeforeItsWindowPresentsToTheDisplay)
{
    auto* device = static_cast<D3D10Front::CDevice10*>(m_Device.get());
    ASSERT_TRUE(device->Context().IsHeadless());
    ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
    EXPECT_FALSE(device->Context().IsHeadless());
    EXPECT_EQ(device->Context().GetWindow(), Window());
    auto back = BackBuffer();
    auto view = TargetView(back.get());
    const struct
    {
        float m_Clear[4];
        uint8 m_Shown[3];
    } frames[] = {
        {{0.2f, 0.4f, 1.0f, 1.0f}, {51, 102, 255}},
        {{1.0f, 0.0f, 0.6f, 1.0f}, {255, 0, 153}},
    };
    for (const auto& frame : frames) {
        m_Device->ClearRenderTargetView(view.get(), frame.m_Clear);
        ASSERT_EQ(m_SwapChain->Present(0, 0), S_OK);
        EXPECT_EQ(ShownOtherThan(frame.m_Shown), 0) << int(frame.m_Shown[0]);
    }
}

} // namespace
