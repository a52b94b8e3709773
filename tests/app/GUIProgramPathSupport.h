#pragma once
// The frame of the GUI cases that run the whole program headless: the
// program's folders and settings set up and put back around each case, and
// the case itself run in a child process under a manual clock with a bound.

#include "AppTestSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "engine/base/ConfigDoc.h"
#include "engine/base/ZQString.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/WidgetFactory.h"
#include "online/ProfileFile.h"
#include "platform/File.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/app/HangReport.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

class GUIProgramPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        std::filesystem::create_directories(m_Home.Path("logs"));
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString("Quor4"));
        if (m_ReturningPlayer)
            StoreReturningPlayerProfile();
    }
    // A player who named a profile before: the start opens on the start card
    // without the first-start question.
    static void StoreReturningPlayerProfile()
    {
        const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
        std::filesystem::create_directories(folder);
        CPlayerProfile profile;
        profile.m_ProfileID = 1;
        profile.m_Name = CZQStringW(u"Livia");
        UpdateProfileAuthenticationCode(&profile);
        WriteProfileFile(folder + "/1.profile", profile);
    }
    void TearDown() override
    {
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        std::filesystem::current_path(m_OldFolder);
    }
    // The case's result is the child's exit code: 0 passes, others name the
    // failed check; 99 is the hang bound. Some of these paths take over 40 s
    // on an idle machine, so the bound is 140 s of one, scaled (RunBound).
    template <class F>
    static void RunInChild(F body)
    {
        RunInChildExpecting(body, 0, "");
    }
    // The same with the child's exit code and a pattern its error output must hold.
    template <class F>
    static void RunInChildExpecting(F body, int code, const char* output)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                QuorTest::ArmHangBound(140, 99, "The program path");
                CManualClock clock(5000000);
                Platform::CScopedClock scoped(&clock);
                ExitChild(body(clock));
            },
            ::testing::ExitedWithCode(code), output);
    }

    CTempHome m_Home;
    // Cleared by the cases of the very first start.
    bool m_ReturningPlayer = true;
    std::filesystem::path m_OldFolder;
    bool m_WasHeadless = false;
};

// Runs the started program's frames, the clock a quarter second on after
// each, until the start-up screen has ended on the main menu (at most 30
// seconds of the clock), then three more; whether the main menu is up.
inline bool RunIntoMainMenu(CGameApp& app, CManualClock& clock)
{
    constexpr int32 kFlagMainMenu = 0x80;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    return (g_MainControl->m_Flags & kFlagMainMenu) != 0;
}

// Starts the program in a copy of the game folder and runs it into the main
// menu: 0 then, 3 when the program does not start, 4 without the main menu.
inline int32 StartIntoMainMenu(CGameApp& app, CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    return RunIntoMainMenu(app, clock) ? 0 : 4;
}

// Starts the program in the game folder's copy with the recording renderer as
// the GUI's, makes the test dialog's one window on the desktop after the
// first frame and answers the body's result (app, recorder); 3, 4, 10 and 11
// name a failed start. The renderer is taken back before the program ends.
template <class F>
int32 RunWithTestDialog(const char* name, const char* dialog, F body)
{
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainFrame == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    const auto result = [&]() -> int32 {
        app.BeginFrameLoop();
        app.RunFrame();
        CConfigDoc document;
        CConfigDocTemplate view(name, &document);
        if (!view.LoadFromMemory(name, dialog, std::string_view(dialog).size()))
            return 10;
        if (CreateWindowsFromNodes(view, core->GetDesktop()).size() != 1)
            return 11;
        return body(app, recorder);
    }();
    SetGUIRenderer(nullptr);
    return result;
}
