// The main menu's web-link buttons in the running program, headless under the
// manual clock: the profile card's portal and account-creation buttons and
// the start card's licence button open their entry's localised address in the
// system's browser. The browser is a recording "xdg-open" first on the
// program's PATH; it writes the arguments it got, one a line. An address
// that is no web page starts nothing.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The folder of the recording browser and of what it recorded: each start
// writes "open.<its pid>" whole (renamed into place when complete).
std::filesystem::path RecordingFolder()
{
    return std::filesystem::temp_directory_path() / ("quor_weblinks_" + std::to_string(::getpid()));
}

bool InstallRecordingBrowser()
{
    const std::filesystem::path folder = RecordingFolder();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder / "bin", error);
    const std::filesystem::path script = folder / "bin" / "xdg-open";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\n"
               "out=\"" << folder.string() << "/open.$$\"\n"
               "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$out.part\"\n"
               "mv \"$out.part\" \"$out\"\n";
        if (!out)
            return false;
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all, error);
    const char* path = std::getenv("PATH");
    const std::string searched = (folder / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    return !error && ::setenv("PATH", searched.c_str(), 1) == 0;
}

// The recordings so far, each the list of the arguments one start got.
std::vector<std::vector<std::string>> Recordings()
{
    std::vector<std::vector<std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(RecordingFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("open.", 0) != 0 || name.find(".part") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        std::vector<std::string> arguments;
        for (std::string line; std::getline(in, line);)
            arguments.push_back(line);
        found.push_back(arguments);
    }
    return found;
}

// Waits (real time: the browser is a process of its own) until count starts
// have written their recordings.
bool WaitForRecordings(size_t count)
{
    for (int32 i = 0; i < 2000 && Recordings().size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Recordings().size() >= count;
}

std::string LinkAddress(int32 link)
{
    const CZQStringW text =
        CGUICore::GetInstance()->GetTextEngine()->GetText(static_cast<uint32>(g_GUIBalancing->GetLinks2Web20(link).m_URL));
    return Platform::Utf16ToUtf8(text.GetString());
}

bool Click(const char* name, CGameApp& app, CManualClock& clock)
{
    if (!QuorTest::ClickShownWindow(name))
        return false;
    for (int32 i = 0; i < 5; ++i) {
        clock.Advance(200);
        app.RunFrame();
    }
    return true;
}

// The player puts the window back after each page.
void Restore()
{
    g_MainFrame->m_Window->Show(Platform::SW_RESTORE);
}

bool StartToTheMainMenu(CGameApp& app, CManualClock& clock)
{
    if (!InstallRecordingBrowser() || !app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return false;
    return RunIntoMainMenu(app, clock) && !g_MainFrame->m_Window->IsMinimised();
}

int32 OpenTheLinks(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!StartToTheMainMenu(app, clock))
        return 3;
    const std::string portal = LinkAddress(0);
    if (portal.rfind("https://", 0) != 0 || portal.find("quor4.invalid") == std::string::npos)
        return 4;
    // The profile card's portal button: one argument, the address; the
    // window is minimised first.
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", app, clock) || !Click("MAIN_MENU_PROFILE_WEB_PORTAL_BUTTON", app, clock))
        return 10;
    if (!WaitForRecordings(1) || Recordings().size() != 1 || Recordings()[0] != std::vector<std::string>{portal})
        return 11;
    if (!g_MainFrame->m_Window->IsMinimised())
        return 12;
    Restore();
    if (!Click("MAIN_MENU_PROFILE_CREATE_WEB_ACCOUNT_BUTTON", app, clock) || !WaitForRecordings(2))
        return 13;
    if (!g_MainFrame->m_Window->IsMinimised())
        return 14;
    Restore();
    // The start card's licence button opens entry 3.
    if (!Click("MAIN_MENU_BACK_BUTTON", app, clock) || !Click("MAIN_MENU_START_EULA_BUTTON", app, clock) ||
        !WaitForRecordings(3))
        return 15;
    std::vector<std::vector<std::string>> all = Recordings();
    std::vector<std::string> opened;
    for (const std::vector<std::string>& arguments : all) {
        if (arguments.size() != 1)
            return 16;
        opened.push_back(arguments[0]);
    }
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> expected = {portal, LinkAddress(1), LinkAddress(3)};
    std::sort(expected.begin(), expected.end());
    if (opened != expected)
        return 17;
    return 0;
}

// Writes the language's text file with one text replaced (UTF-16LE lines
// "GUID=text").
bool ReplaceText(const std::filesystem::path& file, int32 guid, const std::u16string& text)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    std::u16string wide;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        wide.push_back(static_cast<char16_t>(static_cast<uint8>(raw[i]) | (static_cast<uint8>(raw[i + 1]) << 8)));
    const std::u16string key = Platform::Utf8ToUtf16(("\n" + std::to_string(guid) + "=").c_str());
    const size_t at = wide.find(key);
    if (at == std::u16string::npos)
        return false;
    const size_t end = wide.find(u'\r', at + key.size());
    wide.replace(at + key.size(), end - at - key.size(), text);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const char16_t c : wide) {
        out.put(static_cast<char>(c & 0xFF));
        out.put(static_cast<char>(c >> 8));
    }
    return static_cast<bool>(out);
}

// A licence address that is a local file opens nothing: no browser starts,
// while the portal after it still opens.
int32 RefuseAFileAddress(CManualClock& clock)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    if (!ReplaceText("data/loca/eng/txt/game.txt", 122297, u"file:///etc/passwd"))
        return 2;
    CGameApp app;
    if (!StartToTheMainMenu(app, clock))
        return 3;
    if (LinkAddress(3) != "file:///etc/passwd")
        return 4;
    if (!Click("MAIN_MENU_START_EULA_BUTTON", app, clock))
        return 10;
    Restore();
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", app, clock) || !Click("MAIN_MENU_PROFILE_WEB_PORTAL_BUTTON", app, clock))
        return 11;
    if (!WaitForRecordings(1))
        return 12;
    const std::vector<std::vector<std::string>> all = Recordings();
    if (all.size() != 1 || all[0] != std::vector<std::string>{LinkAddress(0)})
        return 13;
    return 0;
}

// The case's result, with the recordings' folder removed.
int32 Clean(int32 result)
{
    std::error_code error;
    std::filesystem::remove_all(RecordingFolder(), error);
    return result;
}

class MainMenuWebLinksPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuWebLinksPathTest, ThePortalAccountAndLicenceButtonsOpenTheirAddressAsTheBrowsersOneArgument)
{
    RunInChild([](CManualClock& clock) { return Clean(OpenTheLinks(clock)); });
}

TEST_F(MainMenuWebLinksPathTest, ALinkWhoseAddressIsNoWebPageStartsNoProcess)
{
    RunInChild([](CManualClock& clock) { return Clean(RefuseAFileAddress(clock)); });
}
