// The command interface's start-up on the real Direct3D 9 front: the back
// end's choice, the engine's start on the window, the device facts, a frame
// through the command queues, a lost device and the shut-down.

#include "platform/Thread.h"
#include "platform/WideString.h"
#include "platform/gfx/TestHooks.h"
#include "render/core/EngineSettings.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderEngine10.h"
#include "render/core/RenderEngine9.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/HeadlessDevice10.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using Platform::Gfx::CScopedTestHooks;
using Platform::Gfx::EAvailability;
using Platform::Gfx::STestHooks;

// Counts reply 17, which a frame delivers after a device reset, so that a test can tell one report
// from several.
class CStartupInterface : public CGameInterface
{
public:
    void OnReply17() override { ++m_ResetReplies; }
    int32 m_ResetReplies = 0;
};

// Each test gets a fresh hidden window, settings for it and an interface that is not yet started.
// The tests call Initialize themselves, since many of them must first replace the platform's hooks
// or expect the start to fail.
class GameInterfaceStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = QuorTest::MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        m_Device = QuorTest::TestDeviceSettings(*m_Window);
    }
    void TearDown() override
    {
        // The engine's device was made on the window, so the interface shuts down first. Some
        // tests have already shut it down or never started it, so this call must also work with no
        // engine.
        m_Interface.Shutdown();
        m_Window.reset();
        Platform::ClearWindowMessages();
    }

    // Sets only word 0 of the start-up block; the other words stay zero. Some tests call this
    // again after a failed start without a shut-down between.
    bool Initialize(int32 deviceType, bool doubleBuffered = true)
    {
        m_Startup[0] = deviceType;
        return m_Interface.Initialize(&doubleBuffered, m_Startup, &m_Device, &m_Settings);
    }

    // Null without an engine, and also when the engine runs on the tenth version, because the cast
    // then fails.
    CDirect3D9* Device() const
    {
        CRenderEngine* engine = m_Interface.GetEngine();
        return engine ? dynamic_cast<CDirect3D9*>(engine->m_pDevice) : nullptr;
    }

    // The frame as the game side writes it: begin on the screen, end.
    void WriteFrame()
    {
        CMessageQueue* writer = m_Interface.GetWriterQueue();
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(writer, nullptr);
        const uint32 mask = 0;
        WriteRenderCommand(writer, RC_BEGIN_FRAME, -1);
        WriteRenderData(writer, sizeof(mask), &mask);
        WriteRenderOpcode(writer, RC_END_FRAME);
    }

    CManualClock m_Clock{0};
    // Declared after the clock it points to, so it is destroyed before that clock.
    Platform::CScopedClock m_ScopedClock{&m_Clock};
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    DeviceSettings m_Device;
    RenderSettingsRecord m_Settings;
    int32 m_Startup[CRenderEngine::kStartupWords] = {};
    CStartupInterface m_Interface;
};

TEST_F(GameInterfaceStartupTest, FrameThroughTheCommandsClearsTheBackBuffer)
{
    ASSERT_TRUE(Initialize(2));
    ASSERT_TRUE(m_Interface.IsDeviceReady());
    WriteFrame();
    ASSERT_TRUE(m_Interface.ProcessFrame(true));
    UINT width = 0;
    UINT height = 0;
    const std::vector<uint8> pixels = QuorTest::ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    // The headless window is 64 x 64, which makes 4096 pixels.
    ASSERT_EQ(width * height, 4096u);
    EXPECT_EQ(QuorTest::CountOtherPixels(pixels, 255, 63, 127), 0);

    // The same back buffer goes through a PNG file and must come back with the same colour in each
    // pixel.
    const std::filesystem::path file = QuorTest::TempFile("startup-frame");
    ASSERT_EQ(SaveSurfacePNG(Device()->GetBackBufferSurface(), file.string()), S_OK);
    Platform::Image::CImage image;
    const bool decoded = QuorTest::DecodePNGFile(file, image);
    // Removed before the assertion, so a failed decoding leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QuorTest::CountOtherPixels(image.Level(0, 0), 255, 63, 127), 0);
}

TEST_F(GameInterfaceStartupTest, DeviceTypeChoice)
{
    const struct
    {
        int32 m_Requested;
        bool m_Started;
        // Whether an engine object exists after the call. It is kept apart from m_Started because
        // a failed start can leave an engine behind, as the test without the front shows.
        bool m_EngineKept;
        // The type reported afterwards. Only the automatic request 1 changes, to 3; the refused
        // values 4 and 0 are reported as they were given.
        int32 m_Chosen;
    } cases[] = {
        // The automatic choice takes the tenth version where its front runs.
        {1, true, true, 3},
        {2, true, true, 2},
        {3, true, true, 3},
        {4, false, false, 4},
        {0, false, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Requested);
        EXPECT_EQ(Initialize(test.m_Requested), test.m_Started);
        EXPECT_EQ(m_Interface.GetDeviceType(), test.m_Chosen);
        EXPECT_EQ(m_Interface.GetEngine() != nullptr, test.m_EngineKept);
        EXPECT_EQ(m_Startup[0], test.m_Requested) << "the start-up word is not written back";
        if (test.m_Started) {
            const bool tenth = test.m_Chosen == 3;
            // typeid gives the dynamic type only for an object of a polymorphic class, not for a
            // pointer to it, hence the reference.
            const CRenderEngine& engine = *m_Interface.GetEngine();
            if (tenth)
                EXPECT_EQ(typeid(engine), typeid(CRenderEngine10));
            else
                EXPECT_EQ(typeid(engine), typeid(CRenderEngine9));
            EXPECT_FLOAT_EQ(m_Interface.GetDeviceInfo().m_Direct3DVersion, tenth ? 10.0f : 9.0f);
        } else {
            EXPECT_EQ(m_Interface.GetWriterQueue(), nullptr) << "no queues after a failed start";
            EXPECT_FLOAT_EQ(m_Interface.GetDeviceInfo().m_Direct3DVersion, 0.0f);
            EXPECT_FALSE(m_Interface.ProcessFrame(true));
        }
        // Ends each case, so the next one starts with no engine left over.
        m_Interface.Shutdown();
        EXPECT_EQ(m_Interface.GetEngine(), nullptr);
    }
}

TEST_F(GameInterfaceStartupTest, WithoutTheFrontTheStartFailsAndTheNextStartIsWhole)
{
    {
        // The inner block limits the replaced hooks to the failing starts; the start after it sees
        // the normal fronts again.
        STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
        hooks.m_Fronts.m_D3D9 = EAvailability::Unavailable;
        hooks.m_Fronts.m_D3D10 = EAvailability::Unavailable;
        CScopedTestHooks scoped(&hooks);
        // The automatic choice finds nothing to choose, so no engine is made and the type stays 1.
        EXPECT_FALSE(Initialize(1));
        EXPECT_EQ(m_Interface.GetEngine(), nullptr) << "no back end is available";
        EXPECT_EQ(m_Interface.GetDeviceType(), 1);
        // An explicit type skips that choice: the engine and its device object are made, and only
        // then does creating the real device fail. This is why an engine exists here but not after
        // the automatic request.
        EXPECT_FALSE(Initialize(2));
        ASSERT_NE(m_Interface.GetEngine(), nullptr) << "the engine stays for the next shut-down";
        ASSERT_NE(Device(), nullptr);
        EXPECT_EQ(Device()->GetDevice(), nullptr) << "the front made no device";
        EXPECT_FALSE(m_Interface.IsDeviceReady());
        EXPECT_EQ(m_Interface.GetSceneGrid(), nullptr);
        EXPECT_EQ(m_Interface.GetWriterQueue(), nullptr);
    }
    // No shut-down comes before this call, so it has to cope with the engine left by the failed
    // start.
    ASSERT_TRUE(Initialize(2));
    CRenderEngine* engine = m_Interface.GetEngine();
    ASSERT_NE(Device(), nullptr);
    ASSERT_NE(m_Interface.GetSceneGrid(), nullptr);
    ASSERT_NE(m_Interface.GetWriterQueue(), nullptr);
    // Double buffering gives commands and replies a separate queue for each side.
    EXPECT_NE(m_Interface.GetWriterQueue(), m_Interface.GetExecuteQueue());
    EXPECT_NE(m_Interface.GetReplyWriteQueue(), m_Interface.GetReplyReadQueue());
    EXPECT_EQ(m_Interface.GetEngine(), engine);
    WriteFrame();
    EXPECT_TRUE(m_Interface.ProcessFrame(true));
}

TEST_F(GameInterfaceStartupTest, TenthVersionStartsAndItsFramesClearTheSwapChain)
{
    // A windowed device draws only into a shown or focused window.
    m_Window->Show(Platform::SW_SHOW);
    ASSERT_TRUE(Initialize(3));
    const CRenderEngine& engine = *m_Interface.GetEngine();
    ASSERT_EQ(typeid(engine), typeid(CRenderEngine10));
    EXPECT_EQ(m_Interface.GetDeviceType(), 3);
    EXPECT_FLOAT_EQ(m_Interface.GetDeviceInfo().m_Direct3DVersion, 10.0f);
    EXPECT_FLOAT_EQ(m_Interface.GetDeviceInfo().m_ShaderModel, 4.0f);
    auto* device = dynamic_cast<CDirect3D10*>(m_Interface.GetEngine()->m_pDevice);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(m_Interface.IsDeviceReady());

    DeviceSettings colour;
    const float clear[4] = {0.2f, 0.4f, 1.0f, 1.0f};
    std::copy(clear, clear + 4, colour.ClearColour);
    // Written ahead of the frame's begin command, so that the first clear already uses the new
    // colour.
    WriteRenderCommandData(m_Interface.GetWriterQueue(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(colour), &colour);
    WriteFrame();
    ASSERT_TRUE(m_Interface.ProcessFrame(true));

    ID3D10Texture2D* back = nullptr;
    // GetBuffer adds a reference to the texture, which the Release after the read gives back.
    ASSERT_EQ(device->GetSwapChain()->GetBuffer(0, &back), S_OK);
    UINT width = 0;
    UINT height = 0;
    const std::vector<uint8> pixels = QuorTest::ReadTexture10(device->GetDevice(), back, &width, &height);
    back->Release();
    EXPECT_EQ(width * height, 4096u);
    // The clear colour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 1 * 255 = 255.
    EXPECT_EQ(QuorTest::CountOtherRGB(pixels, 51, 102, 255), 0);

    // This device's limits: the multisample modes it lists, the fixed rest.
    const int32 modes = static_cast<int32>(device->GetMultisampleModes().size());
    // Entry 0 is the highest index into the multisample modes: four modes give 3, one mode or none
    // gives 0. That value is capped by the setting's maximum, and the loop below caps the other
    // entries in the same way.
    const int32 limits[CEngineSettings::kSettingCount] = {
        std::min(modes > 1 ? modes - 1 : 0, CEngineSettings::kSettingMaxima[0]), 4, 1, 1, 2, 1, 2, 2, 2, 2, 2,
        2, 1, 1, 4, 1, 1, 2, 2, 1, 1, 1};
    for (int32 i = 0; i < CEngineSettings::kSettingCount; ++i)
        EXPECT_EQ(m_Interface.GetSettingsLimits()[i], std::min(limits[i], CEngineSettings::kSettingMaxima[i])) << i;
    EXPECT_GT(modes, 1) << "the driver offers multisampling";
}

TEST_F(GameInterfaceStartupTest, TenthVersionWithoutItsFrontFails)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Fronts.m_D3D10 = EAvailability::Unavailable;
    CScopedTestHooks scoped(&hooks);
    // Only the tenth front is missing, yet an explicit 3 does not fall back to the ninth version.
    EXPECT_FALSE(Initialize(3));
    ASSERT_NE(m_Interface.GetEngine(), nullptr);
    auto* device = dynamic_cast<CDirect3D10*>(m_Interface.GetEngine()->m_pDevice);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetDevice(), nullptr);
    EXPECT_EQ(m_Interface.GetWriterQueue(), nullptr);
    // Runs on the same interface without a shut-down, so the engine of the other version is still
    // there when the start begins.
    EXPECT_TRUE(Initialize(2)) << "the ninth version still starts";
}

TEST_F(GameInterfaceStartupTest, SingleBufferedSharesTheQueues)
{
    // With a single buffer the frame reads the very queue the commands were written to, and the
    // same holds for replies.
    ASSERT_TRUE(Initialize(2, false));
    EXPECT_EQ(m_Interface.GetWriterQueue(), m_Interface.GetExecuteQueue());
    EXPECT_EQ(m_Interface.GetReplyWriteQueue(), m_Interface.GetReplyReadQueue());
    WriteFrame();
    EXPECT_TRUE(m_Interface.ProcessFrame(true));
    EXPECT_EQ(QuorTest::CountOtherPixels(QuorTest::ReadPixels(Device()->GetBackBufferSurface()), 255, 63, 127), 0);
}

TEST_F(GameInterfaceStartupTest, DeviceFactsAndLimits)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    // The two escaped bytes are the UTF-8 form of U+00E4, so the check below shows that the
    // description is converted to UTF-16 and not copied byte by byte.
    hooks.m_Adapter.m_Description = "Test Adapter \xC3\xA4";
    // Listed with the larger mode first, while the interface is expected to return the 640 wide
    // one first.
    hooks.m_DisplayModes = {{800, 600, 60}, {640, 480, 60}};
    // With no multisample modes from the adapter only the plain mode "0x" is left, so limit 0
    // becomes 0.
    hooks.m_Adapter.m_Multisample.clear();
    hooks.m_Caps.m_MaxAnisotropy = 16;
    CScopedTestHooks scoped(&hooks);
    ASSERT_TRUE(Initialize(2));
    const DeviceInfoRecord& info = m_Interface.GetDeviceInfo();
    EXPECT_EQ(std::u16string(info.m_AdapterDescription), u"Test Adapter \u00E4");
    EXPECT_FLOAT_EQ(info.m_ShaderModel, 3.0f);
    EXPECT_FLOAT_EQ(info.m_Direct3DVersion, 9.0f);
    EXPECT_EQ(info.m_VideoMemoryMB, GetVideoMemoryMB());
    // This device's limits: one multisample mode, float targets, anisotropy
    // 16, shader model 3.
    const int32 limits[CEngineSettings::kSettingCount] = {0, 4, 1, 1, 2, 1, 2, 2, 2, 2, 2,
                                                          2, 1, 1, 4, 0, 1, 2, 2, 1, 0, 0};
    // Apart from entry 0, the values differ from the tenth version's in entries 15, 20 and 21,
    // which are 0 here and 1 there.
    for (int32 i = 0; i < CEngineSettings::kSettingCount; ++i)
        EXPECT_EQ(m_Interface.GetSettingsLimits()[i], limits[i]) << i;
    ASSERT_EQ(m_Interface.GetDisplayModes().size(), 2u);
    EXPECT_EQ(m_Interface.GetDisplayModes()[0].Width, 640u);
    std::vector<std::string> names;
    const int32 count = m_Interface.GetMultisampleModeNames(names);
    EXPECT_EQ(count, static_cast<int32>(names.size()));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "0x");
    m_Interface.Shutdown();
    // After the shut-down there is no device to ask, and the count must be 0 although names still
    // holds the earlier list.
    EXPECT_EQ(m_Interface.GetMultisampleModeNames(names), 0);
}

TEST_F(GameInterfaceStartupTest, LongAdapterDescriptionStaysInItsArea)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    // 700 characters are more than the 511 that the check below allows, so the text has to be cut.
    hooks.m_Adapter.m_Description = std::string(700, 'x');
    CScopedTestHooks scoped(&hooks);
    ASSERT_TRUE(Initialize(2));
    const DeviceInfoRecord& info = m_Interface.GetDeviceInfo();
    const size_t length = std::u16string(info.m_AdapterDescription).size();
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, 512u);
    // From the terminator up to index 1023 the area must be zero, so nothing of the cut text may
    // remain behind it. ASSERT stops at the first wrong character instead of reporting hundreds.
    for (size_t i = length; i < 1024; ++i)
        ASSERT_EQ(info.m_AdapterDescription[i], 0) << i;
}

TEST_F(GameInterfaceStartupTest, LostDevicePausesAndTheResetIsReported)
{
    ASSERT_TRUE(Initialize(2));
    // The 2 keeps the device lost for two looks. IsDeviceReady takes the first and ProcessFrame
    // the second, and both must return false.
    ASSERT_EQ(LoseDevice(Device()->GetDevice(), 2), S_OK);
    EXPECT_FALSE(m_Interface.IsDeviceReady());
    EXPECT_FALSE(m_Interface.ProcessFrame(true));
    // The third look finds the device ready to reset: the engine's lost,
    // reset and back sequence runs.
    ASSERT_TRUE(m_Interface.IsDeviceReady());
    WriteFrame();
    ASSERT_TRUE(m_Interface.ProcessFrame(true));
    // The reset happened in IsDeviceReady, outside a frame; its report comes with the next
    // processed frame, and only once.
    EXPECT_EQ(m_Interface.m_ResetReplies, 1);
    EXPECT_EQ(QuorTest::CountOtherPixels(QuorTest::ReadPixels(Device()->GetBackBufferSurface()), 255, 63, 127), 0);
}

TEST_F(GameInterfaceStartupTest, ResizedWindowResetsOnTheNextFrame)
{
    ASSERT_TRUE(Initialize(2));
    int32 frameWidth = 0;
    int32 frameHeight = 0;
    m_Window->GetWindowSize(frameWidth, frameHeight);
    // GetWindowSize includes the window's border, so frameWidth - 64 is the border alone. An outer
    // width of 80 would mean a border of 16 and a new outer width of 48, which leaves 32 inside.
    m_Window->SetWindowSize(frameWidth - 64 + 32, frameHeight - 64 + 48);
    WriteFrame();
    // One frame has to do both: notice the new size and reset, then draw at 32 x 48.
    ASSERT_TRUE(m_Interface.ProcessFrame(true));
    UINT width = 0;
    UINT height = 0;
    const std::vector<uint8> pixels = QuorTest::ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 48u);
    EXPECT_EQ(QuorTest::CountOtherPixels(pixels, 255, 63, 127), 0);
}

TEST_F(GameInterfaceStartupTest, DisplaySwitchesReachTheDevice)
{
    ASSERT_TRUE(Initialize(2));
    // The fourth and fifth arguments arrive as the refresh rate 75 and the vertical sync 0.
    m_Interface.SetDisplayMode(true, 0, 0, 75, 0);
    EXPECT_EQ(Device()->GetSettings().RefreshRate, 75u);
    EXPECT_EQ(Device()->GetSettings().VSync, 0u);
    m_Interface.SetWindowedMode(true);
    EXPECT_EQ(Device()->GetSettings().Windowed, 1u);
    // The switches only change the stored settings; 3 reports that the reset is still to come.
    EXPECT_EQ(Device()->CheckDevice(), 3) << "a new presentation interval needs a reset";
}

TEST_F(GameInterfaceStartupTest, CreateGameInterfaceMakesAnEmptyOne)
{
    // The caller owns the object and deletes it. Before any start it reports type 1, the automatic
    // choice, and refuses frames because it has no engine.
    CGameInterface* made = CGameInterface::CreateGameInterface();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetEngine(), nullptr);
    EXPECT_EQ(made->GetDeviceType(), 1);
    EXPECT_FALSE(made->ProcessFrame(true));
    delete made;
}

} // namespace
