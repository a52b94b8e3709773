#include "AppTestSupport.h"

#include "app/DispatcherRoot.h"
#include "app/GameApp.h"
#include "app/GameStatistics.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIWndState.h"
#include "gui/input/MousePointer.h"
#include "gui/text/FontContainer.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
CZQString RunLine(CDispatcher& root, const char* line)
{
    root.Enqueue(line);
    return root.ProcessQueue();
}

class CRecordingSink : public IGameStatisticsSink
{
public:
    void OnEvent(const std::string& name, const std::string& query) override { m_Events.emplace_back(name, query); }
    std::vector<std::pair<std::string, std::string>> m_Events;
};

// The welcome lines of the bundled texts, "[COLOR ...]" in their first line
// and "[CR]" between the two, laid out by the program's engine in the font
// "Default": two lines, as wide and high as the font measures them. 0 when
// they are; first, second the bundled lines' words.
int32 CheckWelcomeLayout(CTextEngine& texts, const std::u16string& first, const std::u16string& second)
{
    CTextFormat format;
    format.m_ID = 122047;
    format.m_FontName = CZQString("Default");
    const int32 id = texts.NextProcessedTextId();
    if (!texts.ProcessTextGUID(SGUISize{1000, 400}, format, id))
        return 1;
    if (texts.GetLineCount(id) != 2)
        return 2;
    CFontContainer* font = texts.GetFontContainer(CZQString("Default"));
    const SGUISize top = font->GetTextExtent(first);
    const SGUISize bottom = font->GetTextExtent(second);
    const POINT extent = texts.GetProcessedTextExtent(id);
    if (extent.x != std::max(top.m_Width, bottom.m_Width) || extent.y != top.m_Height + bottom.m_Height)
        return 3;
    const CProcessedText* text = texts.GetProcessedText(id);
    if (text->m_Lines[0]->m_Parts.at(0)->m_Color != 0xFFFFD200u || text->m_Lines[1]->m_Parts.at(0)->m_Color != 0xFFFFFFFFu)
        return 4;
    texts.ReleaseProcessedText(id);
    return 0;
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
    // The game information output draws with the console font.
    if (g_MainControl->m_ConsoleFont == nullptr ||
        g_MainControl->m_ConsoleFont != texts->GetFontContainer(CZQString("ConsoleFont")))
        return 16;
    if (CheckWelcomeLayout(*texts, u"Welcome", u"to the islands") != 0)
        return 14;
    CDispatcherRoot& root = *g_MainControl->m_RootDispatcher;
    if (!(RunLine(root, "/textprocessing()") == "ok - textprocessing disabled"))
        return 9;
    if (!(RunLine(root, "/textprocessing()") == "ok - textprocessing enabled"))
        return 10;
    if (!(RunLine(root, "/reloadtexts()") == "ok") || std::u16string(texts->GetText(11002).GetString()) != u"Quit")
        return 11;
    // The re-read gave the kept console font back: the main control holds the new one.
    if (g_MainControl->m_ConsoleFont != texts->GetFontContainer(CZQString("ConsoleFont")))
        return 13;
    // The game step copies the edit field's keyboard flag into the pointer's state.
    CGUIWndState::SetTextInputActive(true);
    g_MainControl->ProcessGame();
    const bool setWhileTyping = (CMousePointer::Instance().GetState() & CMousePointer::kStateTextInput) != 0;
    CGUIWndState::SetTextInputActive(false);
    g_MainControl->ProcessGame();
    if (!setWhileTyping || (CMousePointer::Instance().GetState() & CMousePointer::kStateTextInput) != 0)
        return 15;
    return 0;
}

// The same start with "Engine.ini" naming the German folder.
int32 RunGermanTextStart(const std::string& settingsFolder)
{
    using namespace Platform;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    std::filesystem::create_directories(settingsFolder);
    {
        CInitFile settings;
        settings.SetDefaults();
        settings.m_LanguageTAG = CZQString("ger");
        settings.m_FilePath = CZQStringW(CZQString((settingsFolder + "/Engine.ini").c_str()));
        if (!settings.Save())
            return 2;
    }
    SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + settingsFolder).c_str()));
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
    if (std::string(texts->GetLanguageFolder().GetString()) != "data/loca/ger")
        return 4;
    if (std::u16string(texts->GetText(11002).GetString()) != u"Beenden")
        return 5;
    if (g_MainFrame == nullptr || g_MainFrame->m_Window == nullptr || g_MainFrame->m_Window->GetTitle() != u"Quor4")
        return 6;
    if (CheckWelcomeLayout(*texts, u"Willkommen", u"auf den Inseln") != 0)
        return 7;
    CRecordingSink sink;
    GameStatistics::SetSink(&sink);
    GameStatistics::SendGameStart();
    GameStatistics::SetSink(nullptr);
    if (sink.m_Events.size() != 1 || sink.m_Events[0].second.find("&LANGUAGE=de") == std::string::npos)
        return 8;
    return 0;
}

// The child's start, headless on the manual clock, with a bound; exits with
// what run answers.
[[noreturn]] void RunStartChild(const std::function<int32()>& run)
{
    QuorTest::ArmHangBound(60, 99);
    Platform::SetHeadlessForced(true);
    CResFile::GetInstance()->UnmountAll();
    g_bLooseDataFlag = false;
    SetProgramCommandLine(CZQString("Quor4"));
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    ExitChild(run());
}

TEST(TextStartPathTest, TheBundledLocalisationAnswersAfterTheStart)
{
    // A home of its own: the one-instance guard of another start at the same time is not ours.
    CTempHome home;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunStartChild(RunTextStart), ::testing::ExitedWithCode(0), "");
}

TEST(TextStartPathTest, WithTheGermanLanguageTagTheGermanFolderAnswers)
{
    CTempHome home;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Inside the home, which the child removes as it ends.
    const std::string settings = home.Path("settings");
    EXPECT_EXIT(RunStartChild([&settings] { return RunGermanTextStart(settings); }), ::testing::ExitedWithCode(0),
                "");
}
} // namespace
