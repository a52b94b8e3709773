// The online services client in the running program, headless under the
// manual clock: the main menu's profile download, typed in as a player types
// it, first fetches the service configuration from a stand-in configuration
// host on 127.0.0.1 named in the per-user Engine.ini; its plain http
// end points never get the password. Without a configuration the account
// operations end with "no connection". A silent host times out on the
// manual clock; without a host nothing is contacted and no online log made.

#include "OnlinePathSupport.h"

#include "app/GameApp.h"
#include "base/StartUp.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "engine/files/ResourceArchive.h"
#include "online/OnlineClient.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "tests/online/StandIn/StandInHost.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace QuorOnlinePath;

enum class EHost { Answering, Silent, None };

int32 DownloadThroughTheService(CManualClock& clock, EHost kind)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    StandIn::Host host;
    if (kind == EHost::Silent) {
        StandIn::Reply silent;
        silent.silent = true;
        for (int i = 0; i < 3; ++i)
            host.script(silent);
    }
    if (!WriteOnlineSettings(kind == EHost::None ? std::string() : std::string("127.0.0.1"), host.port()))
        return 2;
    CEndingApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!OpenProfilePage(app, clock))
        return 4;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if (service == nullptr || profiles == nullptr || g_MainControl->m_OnlineClient == nullptr)
        return 5;
    const int32 profileCount = profiles->GetProfileCount();
    const std::set<std::string> files = ProfileFiles();
    CEventRecorder recorder;
    service->AddListener(&recorder);
    Frames(app, 1);
    if (const int32 failed = AskForDownload(app, clock))
        return failed;

    // The network is real (loopback): frames go on until the queue is done,
    // the clock a millisecond on per frame (far from the 15 s time-out), a
    // quarter second for the silent host.
    const int32 step = kind == EHost::Silent ? 250 : 1;
    int32 advanced = 0;
    int32 advancedAtNoConnection = -1;
    for (int32 i = 0; i < 4000 && (i < 5 || (!service->IsEmpty() && service->m_Paused == 0)); ++i) {
        app.RunFrame();
        clock.Advance(step);
        advanced += step;
        if (advancedAtNoConnection < 0 && !recorder.m_Events.empty() && recorder.m_Events.back() == 5)
            advancedAtNoConnection = advanced;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(app, 3);
    // With a configuration, the log-in refuses the plain http end point (the
    // password is never sent) and the password dialog holds the queue.
    const std::vector<int32> expected = kind == EHost::Answering ? std::vector<int32>{4, 6}
                                                                 : std::vector<int32>{4, 5, 16, 17, 8, 9};
    if (recorder.m_Events != expected) {
        for (int32 event : recorder.m_Events)
            std::fprintf(stderr, "event %d\n", event);
        std::fprintf(stderr, "queued %zu paused %d\n", service->GetQueuedTaskCount(), int(service->m_Paused));
        return 40;
    }
    if (kind == EHost::Answering) {
        if (!Shown("MAIN_MENU_CHANGE_PASSWORD_DLG") || service->m_Paused == 0)
            return 43;
    } else if (Shown("MAIN_MENU_ONLINE_STATUS") || Shown("MAIN_MENU_DOWNLOAD_PROFILES_DLG")) {
        return 41;
    }
    if (profiles->GetProfileCount() != profileCount || ProfileFiles() != files)
        return 42;

    const std::string request = std::string("GET /MatchMakingConfig.aspx?action=g_mmc&gid=") + kKey +
                                "&locale=en-US&format=xml HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (kind == EHost::Answering) {
        if (host.requestCount() != 1 || host.requests()[0].bytes != request) {
            std::fprintf(stderr, "requests %zu core %d host '%s' port %d\n", host.requestCount(),
                         int(g_MainControl->m_OnlineClient->HasCore()),
                         g_InitFile != nullptr ? g_InitFile->m_OnlineServiceHost.GetString() : "?",
                         g_InitFile != nullptr ? g_InitFile->m_OnlineServicePort : 0);
            Ov::Logger::flush();
            std::fprintf(stderr, "%s\n", ReadFile(OnlineLogPath()).c_str());
            return 50;
        }
        Pivra::PivraWideString uri;
        if (!Ov::Core::getInstance()->getMarovanePropertySet()->getStringProperty(u"ZabrelUserServiceURI", uri))
            return 51;
        const std::string expected = "http://127.0.0.1:" + std::to_string(host.port()) + "/UserService.svc";
        if (std::u16string(uri.Data(), uri.GetLength()) != std::u16string(expected.begin(), expected.end()))
            return 52;
    } else if (kind == EHost::Silent) {
        // Each of the three operations tried the exchange and timed out after 15 s of the clock.
        if (host.requestCount() < 1 || host.requests()[0].bytes != request)
            return 55;
        if (advancedAtNoConnection < 15000 || advancedAtNoConnection > 17000) {
            std::fprintf(stderr, "no connection after %d ms\n", advancedAtNoConnection);
            return 56;
        }
    } else {
        if (host.requestCount() != 0 || g_MainControl->m_OnlineClient->HasCore())
            return 57;
    }
    service->RemoveListener(&recorder);
    Frames(app, 2);
    app.ShutDownSequence();
    host.stop();
    // The core and its log went before the wrapper stopped the base library.
    if (Pivra::GetLastShutdownLeaks() != 0)
        return 59;

    const std::string log = ReadFile(OnlineLogPath());
    if (kind == EHost::None)
        return std::filesystem::exists(OnlineLogPath()) ? 60 : 0;
    const std::regex header("^[0-9]{2}h[0-9]{2}:[0-9]{2}  [0-9]{4}/[0-9]{2}/[0-9]{2} - Ov Log File\r\n");
    const std::regex taskLine("[0-9]{2}h[0-9]{2}:[0-9]{2} \\[Core, INFO, TaskID=[0-9]+\\] [^\r\n]* : "
                              "Modules/Core/Src/Generic/TaskManager\\([0-9]+\\)");
    const std::regex trailer("[0-9]{2}h[0-9]{2}:[0-9]{2}  [0-9]{4}/[0-9]{2}/[0-9]{2} - End$");
    if (!std::regex_search(log, header) || !std::regex_search(log, taskLine) || !std::regex_search(log, trailer))
        return 61;
    if (log.find(kKey) != std::string::npos || log.find("gid=" + std::string(32, '*')) == std::string::npos ||
        log.find("secret") != std::string::npos)
        return 62;
    if (kind == EHost::Silent && log.find("CoreResult::TASK_TIMEOUT") == std::string::npos)
        return 63;
    return 0;
}

class OnlineConnectPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(OnlineConnectPathTest, TheDownloadFetchesTheConfigurationFromTheNamedHost)
{
    RunInChild([](CManualClock& clock) { return DownloadThroughTheService(clock, EHost::Answering); });
}

TEST_F(OnlineConnectPathTest, ASilentHostTimesOutOnTheClock)
{
    RunInChild([](CManualClock& clock) { return DownloadThroughTheService(clock, EHost::Silent); });
}

TEST_F(OnlineConnectPathTest, WithoutAHostNothingIsContacted)
{
    RunInChild([](CManualClock& clock) { return DownloadThroughTheService(clock, EHost::None); });
}
