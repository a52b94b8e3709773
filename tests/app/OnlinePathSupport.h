#pragma once
// What the online path tests share: the per-user online settings written as
// a player edits them, the profile page and its download dialog driven by
// input, and the transaction events heard from the wrapper.

#include "PathSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/UserFolders.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"
#include "tests/platform/ManualClock.h"

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace QuorOnlinePath
{

using QuorTest::Shown;

constexpr int32 kFlagStartUpScreen = 0x40;
constexpr uint32 kKeyA = 4;
inline const char* const kKey = "c0ffeec0ffeec0ffeec0ffeec0ffee00";

inline bool Click(const char* name, CManualClock& clock)
{
    if (!QuorTest::ClickShownWindow(name))
        return false;
    clock.Advance(1000);
    return true;
}

// Small letters only, each as a key press with the text it types.
inline void Type(const std::u16string& text)
{
    for (char16_t c : text) {
        QuorTest::PressWindowKey(kKeyA + static_cast<uint32>(c - u'a') % 26, std::u16string(1, c));
    }
}

inline void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}


class CEventRecorder : public CTransactionListener
{
public:
    void OnTransactionEvent(int32 type) override { m_Events.push_back(type); }
    std::vector<int32> m_Events;
};

inline std::set<std::string> ProfileFiles()
{
    std::set<std::string> files;
    std::error_code error;
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".profile")
            files.insert(entry.path().filename().string());
    return files;
}

inline std::string OnlineLogPath()
{
    return Platform::ToNativePath(GetLogsFolder().GetString()) + "/zabrel.log";
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The per-user settings as the player would edit them.
inline bool WriteOnlineSettings(const std::string& host, uint16 port, int32 allowPlainHttp = 0, const std::string& caFile = "")
{
    std::error_code error;
    std::filesystem::create_directories(Platform::ToNativePath(GetConfigFolder().GetString()), error);
    CZQStringW path = GetConfigFolder();
    path += u'\\';
    path += CZQStringW(u"Engine.ini");
    CInitFile settings;
    settings.Load(path, CZQStringW(u"engine.ini"));
    settings.m_OnlineServiceHost = host.c_str();
    settings.m_OnlineServicePort = port;
    settings.m_OnlineApplicationKey = kKey;
    settings.m_OnlineAllowPlainHttp = allowPlainHttp;
    settings.m_OnlineCAFile = caFile.c_str();
    return settings.Save();
}

inline bool OpenProfilePage(CGameApp& app, CManualClock& clock)
{
    if (!RunIntoMainMenu(app, clock) || (g_MainControl->m_Flags & kFlagStartUpScreen) != 0)
        return false;
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", clock))
        return false;
    Frames(app, 3);
    return true;
}

// An account dialog opened by its button, "tester" and "secret" typed into its
// fields and its OK button: 0, or the first code plus the step that failed.
struct SAccountDialog {
    const char* m_OpenButton;
    const char* m_Dialog;
    const char* m_UserField;
    const char* m_PasswordField;
    const char* m_OkButton;
};

inline int32 FillAccountDialog(CGameApp& app, CManualClock& clock, const SAccountDialog& dialog, int32 firstCode)
{
    if (!Click(dialog.m_OpenButton, clock))
        return firstCode;
    Frames(app, 2);
    if (!Shown(dialog.m_Dialog) || !Click(dialog.m_UserField, clock))
        return firstCode + 1;
    Frames(app, 1);
    Type(u"tester");
    Frames(app, 1);
    if (!Click(dialog.m_PasswordField, clock))
        return firstCode + 2;
    Frames(app, 1);
    Type(u"secret");
    Frames(app, 1);
    if (!Click(dialog.m_OkButton, clock))
        return firstCode + 3;
    return 0;
}

// The download dialog filled in and confirmed.
inline int32 AskForDownload(CGameApp& app, CManualClock& clock)
{
    return FillAccountDialog(app, clock,
                             {"MAIN_MENU_DOWNLOAD_ONLINE_PROFILES_BUTTON", "MAIN_MENU_DOWNLOAD_PROFILES_DLG",
                              "PROFILE_DOWNLOAD_ONLINE_ACCOUNT_USERNAME", "PROFILE_DOWNLOAD_ONLINE_ACCOUNT_PASSWORD",
                              "MAIN_MENU_DOWNLOAD_PROFILES_OK_BUTTON"},
                             30);
}

// The profile page's online-profile button and its account dialog filled in and confirmed.
inline int32 AskForOnlineProfile(CGameApp& app, CManualClock& clock)
{
    return FillAccountDialog(app, clock,
                             {"MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON", "MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG",
                              "PROFILE_ONLINE_ACCOUNT_USERNAME", "PROFILE_ONLINE_ACCOUNT_PASSWORD",
                              "MAIN_MENU_PROFILE_ONLINE_ACCOUNT_OK_BUTTON"},
                             10);
}

// The program's own end, as its frame loop's end runs it.
class CEndingApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

inline void RunUntilIdle(CGameApp& app, CManualClock& clock, COnlineServiceWrapper& service)
{
    for (int32 i = 0; i < 4000 && (i < 5 || (!service.IsEmpty() && service.m_Paused == 0)); ++i) {
        app.RunFrame();
        clock.Advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(app, 3);
}

// True when a file under the folder holds the text.
inline bool AnyFileHolds(const std::string& folder, const std::string& text)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && ReadFile(it->path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

// The program's standard output, kept in a file while the holder lives.
class CCapturedStdout
{
public:
    CCapturedStdout() : m_Path(std::filesystem::temp_directory_path() / ("quor_stdout_" + std::to_string(::getpid())))
    {
        std::fflush(stdout);
        m_Saved = ::dup(STDOUT_FILENO);
        const int file = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file >= 0) {
            ::dup2(file, STDOUT_FILENO);
            ::close(file);
        }
    }
    ~CCapturedStdout()
    {
        Restore();
        std::error_code error;
        std::filesystem::remove(m_Path, error);
    }
    CCapturedStdout(const CCapturedStdout&) = delete;
    CCapturedStdout& operator=(const CCapturedStdout&) = delete;
    // True when what was written holds one of the texts.
    bool Holds(std::initializer_list<const char*> texts)
    {
        std::fflush(stdout);
        const std::string written = ReadFile(m_Path.string());
        for (const char* text : texts)
            if (written.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    void Restore()
    {
        if (m_Saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_Saved, STDOUT_FILENO);
        ::close(m_Saved);
        m_Saved = -1;
    }
    std::filesystem::path m_Path;
    int m_Saved = -1;
};

// True when a file anywhere in the user's home holds one of the texts.
inline bool HomeHolds(std::initializer_list<const char*> texts)
{
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return true;
    for (const char* text : texts)
        if (AnyFileHolds(home, text))
            return true;
    return false;
}

// True when a file in the user's logs, profiles or settings holds one of the texts.
inline bool UserFoldersHold(std::initializer_list<const char*> texts)
{
    for (const CZQStringW& folder : {GetLogsFolder(), GetProfilesFolder(), GetConfigFolder()}) {
        const std::string path = Platform::ToNativePath(folder.GetString());
        for (const char* text : texts)
            if (AnyFileHolds(path, text))
                return true;
    }
    return false;
}

} // namespace QuorOnlinePath
