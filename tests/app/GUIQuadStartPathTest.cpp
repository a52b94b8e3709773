// The program's own start path draws the GUI: the bundled program started
// headless, the red quad's commands written into the layer's writer queue,
// the quad in the program's back buffer, and the program's cache folder
// holding the index after its normal end.

#include "AppTestSupport.h"

#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "platform/Clock.h"
#include "platform/WideString.h"
#include "platform/Window.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"
#include "render/output/GUIManager.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The using declaration makes ShutDownSequence public here, so the run can end the program itself
// and then look at the cache folder while the child is still alive.
class CGUIPathApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The red quad of (8, 8) to (24, 24): colour, no texture, mode 2, the quad.
void WriteRedQuad(CMessageQueue* writer)
{
    WriteRenderCommand(writer, RC_SET_GUI_COLOUR, static_cast<int32>(0xFFFF0000u));
    WriteRenderCommand(writer, RC_SET_GUI_TEXTURE, -1);
    WriteRenderCommand(writer, RC_SET_GUI_MODE, 2);
    SGUIScreenVertex vertices[4];
    // Corners go row by row, top left, top right, bottom left, bottom right, not around the edge.
    const float corners[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
    for (int32 i = 0; i < 4; ++i) {
        vertices[i].X = corners[i][0];
        vertices[i].Y = corners[i][1];
        // The vertices are white and no texture is set, so the red that QuadMisses looks for has
        // to come from the colour command.
        vertices[i].Colour = 0xFFFFFFFFu;
    }
    WriteRenderCommandData(writer, RC_ADD_GUI_QUAD, sizeof(vertices), vertices);
}

// Pixels inside the quad that are not red, and outside that are not black.
int32 QuadMisses(CALImplementation& layer)
{
    // Answers -1 when there is no picture to judge, which the caller's test against 0 takes as a
    // failure just like a count of wrong pixels.
    CRenderEngine* engine = layer.GetEngine();
    auto* device = engine ? dynamic_cast<CDirect3D9*>(engine->m_pDevice) : nullptr;
    if (!device || !device->GetBackBufferSurface())
        return -1;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    // The size is checked before the loops because they index with a fixed row of 64 pixels; it
    // matches the screen size SetUp stores.
    if (ReadSurface(device->GetBackBufferSurface(), bytes, width, height) != S_OK || width != 64 || height != 64)
        return -1;
    int32 misses = 0;
    for (UINT y = 0; y < 64; ++y)
        for (UINT x = 0; x < 64; ++x) {
            // Four bytes a pixel in the order blue, green, red, with the fourth left unchecked:
            // pixel (8, 8) starts at byte (8 * 64 + 8) * 4 = 2080, and red reads 0, 0, 255.
            const uint8* pixel = &bytes[(y * 64 + x) * 4];
            // The far edges at 24 are not filled, so the quad covers 8 to 23 both ways, 256 pixels
            // in all.
            const bool inside = x >= 8 && x <= 23 && y >= 8 && y <= 23;
            misses += inside ? !(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255)
                             : !(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0);
        }
    return misses;
}

// The child's run: 0 when all held.
int32 DrawTheQuadThroughTheLayer(const std::string& commandLine)
{
    // Declared before the app, so the manual clock is still installed while the app is destroyed.
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CGUIPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    int32 failed = 0;
    // The quad is queued anew before each frame, so the last frame drawn before the read-back has
    // its own commands.
    for (int32 frame = 0; frame < 2; ++frame) {
        WriteRedQuad(layer.GetWriterQueue());
        app.RunFrame();
        Platform::Sleep(1);
    }
    // Read before the shutdown, since the layer belongs to the running app.
    if (QuadMisses(layer) != 0)
        failed = 4;
    const std::string cache = Platform::Utf16ToUtf8(GetConfigFolder().GetString()) + "/fxo";
    app.ShutDownSequence();
    // The cache is looked at only after the shutdown. The first failure keeps its code: a wrong
    // picture stays 4 even if the index is missing too.
    if (!failed && !fs::is_regular_file(cache + "/cache.xml"))
        failed = 5;
    if (!failed && !fs::is_regular_file(cache + "/0000.fxo"))
        failed = 6;
    return failed;
}

// The threadsafe death test starts the test program again for the child, so SetUp runs in both
// processes and each works with its own m_SettingsFolder.
class GUIQuadStartPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        fs::create_directories(m_Home.Path("logs"));
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        const std::string folder = m_Home.Path("settings");
        fs::create_directories(folder);
        CInitFile settings;
        settings.SetDefaults();
        settings.m_DirectXVersion = 9;
        settings.m_ScreenFormat = 1;
        settings.m_ScreenXSize = 64;
        settings.m_ScreenYSize = 64;
        settings.m_FilePath = CZQStringW(CZQString((folder + "/Engine.ini").c_str()));
        // A failed save ends SetUp here, and the test body is then not run, so it never sees an
        // unset m_SettingsFolder.
        ASSERT_TRUE(settings.Save());
        m_SettingsFolder = folder;
    }

    // Only the parent gets here, as the child leaves through std::exit.
    void TearDown() override
    {
        delete g_MainFrame;
        delete g_InitFile;
        CloseRegistryKeys();
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        fs::current_path(m_OldFolder);
    }

    CTempHome m_Home;
    fs::path m_OldFolder;
    std::string m_SettingsFolder;
    bool m_WasHeadless = false;
};

} // namespace

TEST_F(GUIQuadStartPathTest, TheLayersGUICommandsDrawTheQuadAndTheEndWritesTheCacheIndex)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    // The detached thread bounds the child at 40 seconds of real time, which the manual clock does
    // not affect. Its exit code 9 differs from the run's own codes 3 to 6, so a hang can be told
    // from a failed check.
    EXPECT_EXIT(
        {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(40));
                std::_Exit(9);
            }).detach();
            std::exit(DrawTheQuadThroughTheLayer(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}
