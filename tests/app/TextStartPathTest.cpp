#include "AppTestSupport.h"

#include "app/DispatcherRoot.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
CZQString RunLine(CDispatcher& root, const char* line)
{
    root.Enqueue(line);
    return root.ProcessQueue();
}

// The exit code names the first check that failed.
int32 RunTextStart()
{
    using namespace Platform;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    if (texts == nullptr)
        return 4;
    // The bundled English file answers the window title and a menu text.
    if (std::u16string(texts->GetText(122046).GetString()) != u"Quor4")
        return 5;
    if (std::u16string(texts->GetText(11002).GetString()) != u"Quit")
        return 6;
    // The window is made after the texts, with the title's text.
    if (g_MainFrame == nullptr || g_MainFrame->m_Window == nullptr || g_MainFrame->m_Window->GetTitle() != u"Quor4")
        return 12;
    if (texts->GetFontContainer(CZQString("Default")) == texts->GetFontContainer(CZQString("Undefined")))
        return 7;
    if (g_MainControl == nullptr || g_MainControl->m_RootDispatcher == nullptr)
        return 8;
    CDispatcherRoot& root = *g_MainControl->m_RootDispatcher;
    if (!(RunLine(root, "/textprocessing()") == "ok - textprocessing disabled"))
        return 9;
    if (!(RunLine(root, "/textprocessing()") == "ok - textprocessing enabled"))
        return 10;
    if (!(RunLine(root, "/reloadtexts()") == "ok") || std::u16string(texts->GetText(11002).GetString()) != u"Quit")
        return 11;
    return 0;
}

TEST(TextStartPathTest, TheBundledLocalisationAnswersAfterTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(60));
                std::_Exit(99);
            }).detach();
            Platform::SetHeadlessForced(true);
            CResFile::GetInstance()->UnmountAll();
            g_bLooseDataFlag = false;
            SetProgramCommandLine(CZQString("Quor4"));
            CManualClock clock(5000000);
            Platform::CScopedClock scoped(&clock);
            std::_Exit(RunTextStart());
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
