// The bundled dialogs through the program's own start: the first start
// compiles the definitions into the cache and builds every dialog hidden
// under "InnerMenu"; a later start loads the cache as it is; a dialog added
// to the definitions folder shows up after the next start; the information
// popup draws where its frame lies; "/compilegui" answers whether the cache
// was written.

#include "GUIProgramPathSupport.h"

#include "app/MainControl.h"
#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "app/DispatcherRoot.h"
#include "gui/managers/GameGUIManager.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/TempGameFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const kCache = "data/config/gui/quor.cdf";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a recorded rectangle or text drawing lies inside the rectangle.
bool DrawsInside(const std::vector<std::string>& calls, const RECT& rect)
{
    for (const std::string& call : calls) {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        const size_t open = call.find('(');
        if ((call.rfind("DrawRect", 0) != 0 && call.rfind("DrawText", 0) != 0) || open == std::string::npos ||
            std::sscanf(call.c_str() + open + 1, "%f,%f,%f,%f", &left, &top, &right, &bottom) != 4)
            continue;
        if (left >= rect.left && top >= rect.top && right <= rect.right && bottom <= rect.bottom && right > left)
            return true;
    }
    return false;
}

// The start up to the first game's preparation; the check's result.
int32 StartAndCheck(int32 expectedDialogs, const char* addedDialog)
{
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainControl == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    app.BeginFrameLoop();
    app.RunFrame();
    g_MainControl->PreInitGame();
    CMenuManager* menus = core->GetMenuManager();
    CGUIWnd* inner = menus->GetInnerMenu();
    if (inner == nullptr || menus->GetMenuCount() != expectedDialogs || !menus->GetLoadError().empty())
        return 10;
    for (const char* name : {"POPUP_INFO", "SAVING_BOX", "TOOLTIP_FRAME", addedDialog}) {
        if (name == nullptr)
            continue;
        CGUIWnd* dialog = GetGUIElementMap().FindWnd(name);
        if (dialog == nullptr || dialog->GetParent() != inner || dialog->IsVisible(false))
            return 11;
    }
    if (!FileExistsA(kCache, 0))
        return 12;
    // Hiding the interface leaves the loading screen, the black screens and the logo.
    const std::vector<std::string>& kept = GetGameGUIManager()->GetKeptVisible();
    for (const char* name : {"LOADPROGRESS", "LOADPROGRESS_BAR", "BLACKSCREEN", "BLACKSCREEN_BLACK", "LOGOS"}) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            return 13;
    }
    // The console makes a window under a bundled dialog.
    g_MainControl->m_RootDispatcher->Enqueue("MENU/CreateControl(12, \"POPUP_INFO\", \"CONSOLE_TARGET\")");
    if (std::string(g_MainControl->m_RootDispatcher->ProcessQueue().GetString()) != "ok")
        return 14;
    auto* target = dynamic_cast<CGUIWndRenderTarget*>(GetGUIElementMap().FindWnd("CONSOLE_TARGET"));
    if (target == nullptr || target->GetParent() != GetGUIElementMap().FindWnd("POPUP_INFO"))
        return 15;
    target->SetRect(20, 20, 120, 80);
    g_MainControl->m_RootDispatcher->Enqueue("MENU/CreateControl(14, \"POPUP_INFO\", \"CONSOLE_NONE\")");
    if (std::string(g_MainControl->m_RootDispatcher->ProcessQueue().GetString()) != "3")
        return 16;
    // The information popup shows the bundled frame with its label.
    CGUIWnd* popup = GetGUIElementMap().FindWnd("POPUP_INFO");
    g_MainControl->ShowPopupInfo(124303);
    app.RunFrame();
    recorder.m_Calls.clear();
    app.RunFrame();
    if (!popup->IsVisible(true) || !DrawsInside(recorder.m_Calls, popup->GetPixelRect()))
        return 20;
    // The shown render target's record of the GUI pass is resolved on the
    // main thread and drawn by the next pass.
    std::map<int32, CGUIRenderTargetContent>& records = menus->GetRenderTargetContents();
    const int32 handle = target->GetTargetHandle();
    if (handle == -1 || records.count(handle) == 0 || records[handle].m_Active == 0 ||
        recorder.CallsOf("DrawRenderTarget").empty())
        return 22;
    g_MainControl->RefreshOnMainThread();
    if (records[handle].m_Active != 0)
        return 23;
    menus->HideOpenMenus(true);
    app.RunFrame();
    recorder.m_Calls.clear();
    app.RunFrame();
    if (popup->IsVisible(false) || DrawsInside(recorder.m_Calls, popup->GetPixelRect()))
        return 21;
    SetGUIRenderer(nullptr);
    return 0;
}

class GUIDialogsPathTest : public GUIProgramPathTest
{
};

// The children of the death tests run the test again up to their own
// statement: they find the one folder the parent made through the
// environment and change nothing the parent did.
class CSharedGameFolder
{
public:
    CSharedGameFolder() : m_OldFolder(fs::current_path())
    {
        if (const char* folder = std::getenv(kVariable)) {
            fs::current_path(folder);
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "quor_dialogs_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_Made = fs::path(pattern);
        QuorTest::CopyGameFolder(QUOR_GAME_DIR, m_Made / "game");
        ::setenv(kVariable, (m_Made / "game").c_str(), 1);
        fs::current_path(m_Made / "game");
    }
    ~CSharedGameFolder()
    {
        std::error_code ignored;
        fs::current_path(m_OldFolder, ignored);
        if (!m_Made.empty()) {
            ::unsetenv(kVariable);
            fs::remove_all(m_Made, ignored);
        }
    }
    CSharedGameFolder(const CSharedGameFolder&) = delete;
    CSharedGameFolder& operator=(const CSharedGameFolder&) = delete;
    bool IsParent() const { return !m_Made.empty(); }

private:
    static constexpr const char* kVariable = "QUOR_TEST_DIALOGS_FOLDER";
    fs::path m_OldFolder;
    fs::path m_Made;
};

TEST_F(GUIDialogsPathTest, TheFirstStartCompilesLaterOnesLoadAndAnAddedDialogShowsUp)
{
    CSharedGameFolder game;
    // The bundled dialogs: the information popup, the saving box, the tool-tip
    // frame, the loading screen, the save dialog, the safety dialog and the
    // requester, the info bar, the news column, the quest log, the warehouse
    // menu with its two popups, the exit menu, the ship menu with its
    // document popup, the transfer amount popup, the object-menu strip, the
    // house, foreign building, noria and tournament arena menus with the
    // effect bar, the minimap, the build menu, the manufactory, military and
    // shipyard menus and the menu buttons, the action bar and the right-click
    // frame, the third party window, the computer player's warehouse menu,
    // the neutral base and neutral building menus, the options card's apply
    // popup, and the main menu's online status window with its three online
    // account dialogs, the system messages panel, the full-screen dialogs
    // bar, the action button book, the floating messages frame, the house
    // portrait menu, the marketplace and multi-selection menus, the strategy
    // map, the island information bar, the public and resource menus, the
    // diplomacy menu, the profile rename frame, the object list, the global
    // information detail view, the culture menu, the user-content
    // disclaimer and the end-of-game screen.
    RunInChild([](CManualClock&) { return StartAndCheck(60, nullptr); });
    ASSERT_TRUE(fs::exists(kCache));
    const auto compiled = fs::last_write_time(kCache);
    const std::string bytes = ReadText(kCache);
    RunInChild([](CManualClock&) { return StartAndCheck(60, nullptr); });
    EXPECT_EQ(fs::last_write_time(kCache), compiled) << "the second start compiled nothing";
    EXPECT_EQ(ReadText(kCache), bytes);
    if (game.IsParent()) {
        std::ofstream("data/config/gui/menudefinitions/added.dlg")
            << "<FRAME>\n<ACCESSID>ADDED_DIALOG</ACCESSID>\n</FRAME>\n";
        fs::last_write_time("data/config/gui/menudefinitions/added.dlg", compiled + std::chrono::seconds(10));
    }
    RunInChild([](CManualClock&) { return StartAndCheck(61, "ADDED_DIALOG"); });
    EXPECT_NE(fs::last_write_time(kCache), compiled) << "the added dialog made the cache stale";
    EXPECT_GT(fs::file_size(kCache), bytes.size());
}

TEST_F(GUIDialogsPathTest, CompileGUIAnswersWhetherTheCacheWasWritten)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    const fs::path output = m_Home.Path("output.txt");
    fs::remove(kCache);
    int status = 0;
    pid_t child = StartProgramHeadless(QUOR_PROGRAM, fs::current_path().string(), output.string(), {"/compilegui"});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForChildBounded(child, 60, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(output);
    EXPECT_TRUE(fs::is_regular_file(kCache));
    // A cache path that can not be written (a folder stands there).
    fs::remove(kCache);
    fs::create_directories(kCache);
    child = StartProgramHeadless(QUOR_PROGRAM, fs::current_path().string(), output.string(), {"/compilegui"});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForChildBounded(child, 60, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(ReadText(output).find("data/config/gui/quor.cdf"), std::string::npos) << "one line names the path";
}
} // namespace
