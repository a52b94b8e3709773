/*
 * Switches a scripted device between windowed and full screen on a headless window and checks the
 * settings, the window and the screen saver afterwards. The fixture shows the window at a known
 * place and size and creates the device on its handle; a test then fills the device's mode list,
 * calls SetDisplayMode and reads back what was chosen. The screen saver state belongs to the
 * platform layer and not to the device, so it outlives a test and is put back to enabled around
 * each one.
 */
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class DisplayModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SWindowCreateParams params;
        params.m_Headless = true;
        params.m_ClientWidth = 1024;
        params.m_ClientHeight = 768;
        m_Window.reset(Platform::CPlatformWindow::Create(params));
        ASSERT_NE(m_Window, nullptr);
        m_Window->Show(Platform::SW_SHOWNORMAL);
        // The place 40, 30 and the size 1024 x 768 are what the way back from full screen has to
        // bring back later.
        m_Window->Move(40, 30, 1024, 768);
        DeviceSettings settings;
        settings.Window = Platform::GetWindowHandle(*m_Window);
        settings.BackBufferWidth = 1024;
        settings.BackBufferHeight = 768;
        ASSERT_EQ(m_Device.Create(settings, nullptr), 1);
        Platform::SetScreenSaverEnabled(true);
    }
    void TearDown() override
    {
        // The device goes before the window it was created on, which the fixture's members release
        // later. Enabling the screen saver comes last, so a test that left it off doesn't affect
        // the next.
        m_Device.Destroy();
        Platform::SetScreenSaverEnabled(true);
    }

    // The log is declared before the device because the device is constructed with a reference to
    // it.
    RenderLog m_Log;
    CScriptedDevice m_Device {m_Log};
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
};

} // namespace

// The list is walked in order, and a mode counts when both its width and height fit the request.
// For mixed with 1024 x 768 at 70, the walk ends at the size 1024 x 768, but that mode's 75 is
// above 70, so the 60 found at 800 x 600 stays. At 900 x 700 and 80, the 75 would fit, but its
// mode is too large and is skipped whole.
TEST_F(DisplayModeTest, TheModeWalkTakesTheLargestFittingModeAndTheLastFittingRefresh)
{
    const std::vector<DisplayMode> three = {{800, 600, 60}, {1024, 768, 60}, {1280, 1024, 60}};
    const std::vector<DisplayMode> rates = {{800, 600, 60}, {800, 600, 75}, {800, 600, 85}};
    const std::vector<DisplayMode> mixed = {{640, 480, 85}, {800, 600, 60}, {1024, 768, 75}, {1280, 1024, 60}};
    const struct
    {
        const std::vector<DisplayMode>* modes;
        uint32 width;
        uint32 height;
        int32 refresh;
        uint32 expectedWidth;
        uint32 expectedHeight;
        uint32 expectedRefresh;
    } cases[] = {
        {&three, 1000, 700, 0, 800, 600, 0},       // between listed sizes
        {&three, 640, 480, 0, 800, 600, 0},        // below every mode: the first
        {&three, 1600, 1200, 0, 1280, 1024, 0},    // above every mode: the largest
        {&three, 1024, 768, 0, 1024, 768, 0},      // exactly listed
        {&rates, 800, 600, 75, 800, 600, 75},      // a listed refresh
        {&rates, 800, 600, 80, 800, 600, 75},      // between listed ones
        {&rates, 800, 600, 50, 800, 600, 60},      // below all: the first walked
        {&mixed, 1024, 768, 70, 1024, 768, 60},    // refresh not tied to the size
        {&mixed, 900, 700, 80, 800, 600, 60},      // a skipped mode's refresh is not taken
    };
    for (const auto& c : cases) {
        RenderLog log;
        CScriptedDevice device(log);
        DeviceSettings settings;
        settings.Window = Platform::GetWindowHandle(*m_Window);
        ASSERT_EQ(device.Create(settings, nullptr), 1);
        device.m_DisplayModes = *c.modes;
        // The arguments are refresh, vsync, windowed, width and height. A refresh of 0 leaves the
        // setting at 0, as the rows of three expect.
        device.SetDisplayMode(c.refresh, -1, 0, c.width, c.height);
        EXPECT_EQ(device.GetSettings().BackBufferWidth, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(device.GetSettings().BackBufferHeight, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(device.GetSettings().RefreshRate, c.expectedRefresh) << c.refresh;
        // All cases share the fixture's window, so it is brought back to windowed before the next
        // device uses it.
        device.SetDisplayMode(-1, -1, 1, 1024, 768);
    }
}

TEST_F(DisplayModeTest, FullscreenRestylesTheWindowAndWindowedRestoresIt)
{
    m_Device.m_DisplayModes = {{800, 600, 60}, {1280, 1024, 60}};
    const uint32 framed = m_Window->GetStyle();
    EXPECT_EQ(framed, Platform::WS_OVERLAPPEDWINDOW);
    // Focus is dropped first so that HasFocus below proves the switch itself took it.
    m_Window->DropFocusForTest();

    m_Device.SetDisplayMode(-1, 1, 0, 1280, 1024);
    EXPECT_EQ(m_Device.GetSettings().Windowed, 0u);
    EXPECT_EQ(m_Device.GetSettings().VSync, 1u);
    EXPECT_EQ(m_Window->GetStyle(), Platform::WS_POPUP | Platform::WS_SYSMENU);
    EXPECT_EQ(m_Window->GetMenu(), 0u);
    RECT rect;
    m_Window->GetWindowRect(rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    uint32 width = 0;
    uint32 height = 0;
    EXPECT_EQ(m_Device.GetClientSize(width, height), 1);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 1024u);
    EXPECT_TRUE(m_Window->HasFocus());
    // The display is kept on while full screen.
    EXPECT_FALSE(Platform::IsScreenSaverEnabled());

    // A second request in the same state restyles nothing.
    m_Device.SetDisplayMode(-1, -1, 0, 800, 600);
    EXPECT_EQ(m_Device.GetSettings().BackBufferWidth, 800u);
    EXPECT_FALSE(Platform::IsScreenSaverEnabled());

    // Back without a size: the remembered client size, after the reset's RestoreWindow.
    m_Device.SetDisplayMode(-1, -1, 1, 0, 0);
    EXPECT_EQ(m_Device.GetSettings().Windowed, 1u);
    EXPECT_EQ(m_Device.GetSettings().BackBufferWidth, 1024u);
    EXPECT_EQ(m_Device.GetSettings().BackBufferHeight, 768u);
    EXPECT_EQ(m_Window->GetStyle(), framed);
    EXPECT_TRUE(Platform::IsScreenSaverEnabled());
    // The place of the window is checked only after this call, because RestoreWindow is what moves
    // it back to 40, 30.
    m_Device.RestoreWindow();
    m_Window->GetWindowRect(rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    m_Device.GetClientSize(width, height);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
}

TEST_F(DisplayModeTest, RestoreWindowShowsAHiddenFullscreenWindow)
{
    m_Device.m_DisplayModes = {{800, 600, 60}};
    m_Device.SetDisplayMode(-1, -1, 0, 800, 600);
    m_Window->Show(Platform::SW_HIDE);
    m_Device.RestoreWindow();
    EXPECT_TRUE(m_Window->IsVisible());
}

// A device without a window ignores the request completely, even the windowed flag. GetClientSize
// then answers 0 but still writes 1 x 1, so a caller that overlooks the result doesn't get a size
// of zero.
TEST_F(DisplayModeTest, WithoutAWindowNothingChanges)
{
    RenderLog log;
    CScriptedDevice device(log);
    ASSERT_EQ(device.Create(DeviceSettings(), nullptr), 1);
    device.SetDisplayMode(75, 1, 0, 800, 600);
    EXPECT_EQ(device.GetSettings().Windowed, 1u);
    EXPECT_EQ(device.GetSettings().BackBufferWidth, 0u);
    uint32 width = 0;
    uint32 height = 0;
    EXPECT_EQ(device.GetClientSize(width, height), 0);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(height, 1u);
    // A client area of 0 x 0 still answers 1 x 1.
    m_Window->Move(0, 0, 0, 0);
    // The answer is 1 here because there is a window; the result tells about the window, not about
    // its area.
    EXPECT_EQ(m_Device.GetClientSize(width, height), 1);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(height, 1u);
}

TEST_F(DisplayModeTest, KeepingTheDisplayOnSavesAndRestoresTheState)
{
    m_Device.KeepDisplayOn();
    EXPECT_FALSE(Platform::IsScreenSaverEnabled());
    // The second call must not save the state again. It would save "off", and the single restore
    // below would then leave the screen saver off.
    m_Device.KeepDisplayOn();
    m_Device.RestoreExecutionState();
    EXPECT_TRUE(Platform::IsScreenSaverEnabled());
    // Nothing saved: nothing to restore.
    Platform::SetScreenSaverEnabled(false);
    m_Device.RestoreExecutionState();
    EXPECT_FALSE(Platform::IsScreenSaverEnabled());
    // Destroy restores a saved state.
    Platform::SetScreenSaverEnabled(true);
    m_Device.KeepDisplayOn();
    // TearDown destroys the same device once more, so Destroy has to bear a second call.
    m_Device.Destroy();
    EXPECT_TRUE(Platform::IsScreenSaverEnabled());
}
