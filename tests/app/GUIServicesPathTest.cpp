/*
 * Starts the whole program in a child process and drives it frame by frame through icon sheets,
 * icon preloading, a sequence started from another thread and a background file rewritten on disk.
 * The checks share one running program and depend on their order, since each continues from the
 * state the earlier ones left. The first failure returns its own number, which becomes the child's
 * exit code, and 0 means that every check passed. Sequence time comes from a manual clock, while
 * the wait for the file reload is bounded by real time.
 */
#include "AppTestSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/text/IconManager.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// Points to a clock on the stack of the death test's statement, set just before RunServicesPath()
// and valid only while that block runs.
CManualClock* g_Clock = nullptr;

// Alpha climbs from 0 to 1 over 1000 time units, so 400 units in it is about 0.4.
const char* const kBlink = "<sequence><duration>1000</duration><track>"
                           "<keyframe><time>0</time><alpha>0</alpha></keyframe>"
                           "<keyframe><time>1000</time><alpha>1</alpha></keyframe></track></sequence>";

// Binary mode keeps the bytes exact for writing back. A file that can't be opened gives an empty
// string, so the searches on the result fail with npos.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code names the first check that failed.
int32 RunServicesPath()
{
    using namespace Platform;
    // Comes first because the paths below are relative and two files under "data" get written.
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    fs::create_directories("logs");
    CMemoryLog::Instance().SetLogFolder((fs::current_path() / "logs").string());
    CFileChangeManager::SetWatchThreadsEnabled(true);
    CFileChangeManager::SetPollingOnly(true);
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || core->GetGFXManager() == nullptr)
        return 4;
    app.BeginFrameLoop();
    app.RunFrame();

    // One container per entry of the bundled icon file map, under its name.
    CGFXManager* gfx = core->GetGFXManager();
    const char* const sheets[] = {"data/graphics/ui/icons/gui_icons_32.png32x32",
                                  "data/graphics/ui/backgrounds/cells_16.png16x16",
                                  "data/graphics/ui/backgrounds/cells2_16.png16x16"};
    // Ids start at 1 and the array at 0, so a failure at id 2 returns 12. Lookup by id and by name
    // must give the same object, not just equal ones.
    for (int32 id = 1; id <= 3; ++id) {
        const C3DIconContainer* sheet = gfx->GetIconContainerById(id);
        if (sheet == nullptr || sheet->GetName() != sheets[id - 1] || gfx->FindContainer(sheets[id - 1]) != sheet)
            return 10 + id;
    }
    if (!CGFXManager::GetLoadIconsAtOnce())
        return 14;

    // The first game start's preparation loads the icon definitions.
    g_MainControl->PreInitGame();
    if (!GetIconManager()->HasIcon(CIconKey{1000001, 0x80}) || GetIconManager()->GetIconSize(CIconKey{1000002, 0}).x != 32)
        return 20;
    const std::string memoryLog = ReadFile(CMemoryLog::Instance().GetLogFilePath());
    const size_t before = memoryLog.find("Before preload Icons");
    const size_t after = memoryLog.find("After preload Icons");
    if (before == std::string::npos || after == std::string::npos || after < before)
        return 21;

    // A sequence asked for by the game job waits for the sync step and the GUI frame.
    fs::create_directories("data/config/gui/sequences");
    std::ofstream("data/config/gui/sequences/servicespath.xml") << kBlink;
    CGUIWnd window("SERVICES_PATH_WINDOW");
    GetGUIElementMap().Register(&window);
    CGUISequenceManager& player = core->GetSequenceManager();
    // Joined at once, so the start request has been made before the next check and nothing races
    // with it. The player must still be empty then, because no frame has run.
    std::thread game([] {
        CGUISequenceManager::StartOnCore("data/config/gui/sequences/servicespath.xml", "complete",
                                         "SERVICES_PATH_WINDOW");
    });
    game.join();
    if (!player.GetInstances().empty())
        return 30;
    app.RunFrame();
    if (player.GetInstances().size() != 1 || window.GetSequenceIds().size() != 1)
        return 31;
    const int32 id = window.GetSequenceIds().front();
    // Only the difference between two readings is tested, so time already played in the first
    // frame doesn't matter.
    const int32 started = player.GetInstances().at(id).m_Sequence->GetTime();
    g_Clock->Advance(400);
    app.RunFrame();
    const int32 later = player.GetInstances().at(id).m_Sequence->GetTime();
    // The alpha limit sits just under 0.4 to leave room for float rounding.
    if (later - started < 400 || player.GetAlpha("SERVICES_PATH_WINDOW", id) < 0.39f)
        return 32;
    GetGUIElementMap().Unregister(&window);

    // A ".bg2" rewritten while the program runs reaches its layouts in the next sync step.
    core->GetLocalisationSettings().SetFileWatching(true);
    CBackgroundLayoutManager* backgrounds = core->GetBackgroundLayoutManager();
    CBackgroundLayout* layout = backgrounds->CreateLayout();
    const char* const panel = "data/config/gui/backgrounds/panel.bg2";
    if (!layout->Load(panel) || layout->GetCount() != 2 || !layout->FindBackground("Panel"))
        return 40;
    // Kept as the marker of a reload: the loop below waits until the layout reports a different
    // range.
    const uint32 range = layout->GetRange();
    std::string text = ReadFile(panel);
    const size_t name = text.find("Button");
    if (name == std::string::npos)
        return 41;
    // Both words have six letters, so the file keeps its size and differs only in content and
    // write time.
    text.replace(name, 6, "Toggle");
    std::ofstream(panel, std::ios::binary | std::ios::trunc) << text;
    // Moves the write time clearly forward, so the change shows even where file times are coarse.
    fs::last_write_time(panel, fs::last_write_time(panel) + std::chrono::seconds(5));
    // No frame has run since the rewrite, so the layout must still hold the old content.
    if (layout->GetRange() != range || layout->FindBackground("Toggle"))
        return 42;
    // Uses the real clock, because the manual one moves only when advanced and would never reach a
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + RunBound(10);
    while (layout->GetRange() == range && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        app.RunFrame();
    }
    // The loop also ends on timeout, so the range is tested again before the new names are.
    if (layout->GetRange() == range || !layout->FindBackground("Toggle") || layout->FindBackground("Button"))
        return 43;
    backgrounds->ReleaseLayout(layout);
    return 0;
}

// The "threadsafe" style runs the test again from its top in a new process, so the program's
// threads and the globals set here stay out of the parent. The manual clock is installed before
// the program starts.
TEST(GUIServicesPathTest, StartFramesSequencesAndReloadsReachTheServices)
{
    // A home and runtime folder of its own: the program's single-instance
    // lock and settings must not meet those of tests running beside it.
    CTempHome home;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuorTest::ArmHangBound(60, 99);
            Platform::SetHeadlessForced(true);
            CResFile::GetInstance()->UnmountAll();
            g_bLooseDataFlag = false;
            SetProgramCommandLine(CZQString("Quor4"));
            CManualClock clock(5000000);
            g_Clock = &clock;
            Platform::CScopedClock scoped(&clock);
            ExitChild(RunServicesPath());
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
