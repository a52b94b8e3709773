// The account log-in in the running program, headless under the manual
// clock: the profile download typed in as a player types it logs the
// account in at the stand-in's authentication service (plain http on
// loopback with the test switch in the per-user Engine.ini), then logs it
// out; the download itself searches the account's profile records on the
// content service; a refused password opens the password dialog and the
// retry with the new one logs in. Neither password nor token is left in the log or the
// user's folders.

#include "OnlinePathSupport.h"

#include "app/MainFrame.h"
#include "base/StartUp.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "online/AccountCredentialStore.h"
#include "online/OnlineClient.h"
#include "platform/Window.h"
#include "tests/online/StandIn/StandInHost.h"
#include "tests/platform/http/TlsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using namespace QuorOnlinePath;

int32 CheckCall(const StandIn::Request& call, const char* password)
{
    using StandIn::Host;
    if (call.requestLine != "POST /AuthService.svc HTTP/1.1")
        return 1;
    if (Host::header(call, "SOAPAction") !=
        "\"http://zabrel.invalid/2008/08/IAuthenticationService/AuthenticateTesAccount\"")
        return 2;
    if (Host::element(call.body, "Username") != "tester" || Host::element(call.body, "Password") != password ||
        Host::element(call.body, "Context") != "Game" || Host::element(call.body, "Activity") != "StandInActivity" ||
        Host::element(call.body, "Zone") != "US")
        return 3;
    return 0;
}

// The program started, the profile page opened and the download asked for,
// with the recorder listening; 0, or where it stopped.
int32 StartAndAskForDownload(CEndingApp& app, CManualClock& clock, CEventRecorder& recorder)
{
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!OpenProfilePage(app, clock))
        return 4;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    if (service == nullptr || g_MainControl->m_OnlineClient == nullptr || g_MainControl->m_AccountStore == nullptr)
        return 5;
    service->AddListener(&recorder);
    Frames(app, 1);
    if (const int32 failed = AskForDownload(app, clock))
        return failed;
    RunUntilIdle(app, clock, *service);
    return 0;
}

// Over TLS: the authentication end point is the TLS server; the CA file is
// the one that issued its certificate, or another one.
int32 LogInOverTls(CManualClock& clock, bool rightCa)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    TlsFixture::Certificates certificates;
    TlsFixture::Server tls(certificates.m_KeyPem, certificates.m_CertFor127Pem,
                           StandIn::Host::authenticated("path-token-7").segments[0]);
    StandIn::Host host;
    std::string document = host.configurationDocument();
    const std::string plain = "http://127.0.0.1:" + std::to_string(host.port()) + "/AuthService.svc";
    document.replace(document.find(plain), plain.size(),
                     "https://127.0.0.1:" + std::to_string(tls.port()) + "/AuthService.svc");
    host.script(StandIn::Host::ok(document));
    // Without the plain-http switch the content service's plain end points are refused.
    if (!WriteOnlineSettings("127.0.0.1", host.port(), 0,
                             rightCa ? certificates.m_CaFile : certificates.m_OtherCaFile))
        return 2;
    CEndingApp app;
    CEventRecorder recorder;
    if (const int32 failed = StartAndAskForDownload(app, clock, recorder))
        return failed;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    if (rightCa) {
        if (recorder.m_Events != std::vector<int32>{4, 7, 16, 18, 8, 11} || tls.received().size() != 1 ||
            StandIn::Host::element(tls.received()[0], "Password") != "secret")
            return 10;
    } else {
        const Ov::Result result = g_MainControl->m_OnlineClient->GetLastLoginResult();
        // 0xB0090 unknown CA, 0xB0093 verification failed.
        if (recorder.m_Events != std::vector<int32>{4, 6} || (result != 0xB0090u && result != 0xB0093u))
            return 11;
        if (tls.handshakes() != 0)
            return 12;
        for (const std::string& bytes : tls.received())
            if (!bytes.empty())
                return 13;
    }
    service->RemoveListener(&recorder);
    Frames(app, 2);
    app.ShutDownSequence();
    host.stop();
    return Pivra::GetLastShutdownLeaks() != 0 ? 20 : 0;
}

int32 LogInThroughTheService(CManualClock& clock, bool refuseFirst)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    StandIn::Host host;
    host.script(host.configurationReply());
    if (refuseFirst)
        host.script(StandIn::Host::fault("s:65539", "Authentication failed", "1", "Wrong password"));
    host.script(StandIn::Host::authenticated("path-token-7"));
    // The content service: its field definitions, then a search that finds nothing.
    host.script(StandIn::Host::fieldDefinitions());
    host.script(StandIn::Host::search({}, "0", "0"));
    if (!WriteOnlineSettings("127.0.0.1", host.port(), 1))
        return 2;
    CEndingApp app;
    CEventRecorder recorder;
    if (const int32 failed = StartAndAskForDownload(app, clock, recorder))
        return failed;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;

    const char* password = "secret";
    std::vector<int32> expected = {4, 7, 16, 19, 8, 11};
    if (refuseFirst) {
        if (recorder.m_Events != std::vector<int32>{4, 6} || !Shown("MAIN_MENU_CHANGE_PASSWORD_DLG") ||
            service->m_Paused == 0)
            return 10;
        if (!Click("MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX", clock))
            return 11;
        Frames(app, 1);
        Type(u"right");
        Frames(app, 2);
        if (!Click("MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON1", clock))
            return 12;
        RunUntilIdle(app, clock, *service);
        password = "right";
        expected = {4, 6, 8, 11, 4, 7, 16, 19, 8, 11};
    }
    if (recorder.m_Events != expected || !service->IsEmpty()) {
        for (int32 event : recorder.m_Events)
            std::fprintf(stderr, "event %d\n", event);
        return 20;
    }
    const auto requests = host.requests();
    const size_t calls = refuseFirst ? 5 : 4;
    if (requests.size() != calls || requests[0].requestLine.rfind("GET /MatchMakingConfig.aspx?", 0) != 0)
        return 21;
    if (const int32 wrong = CheckCall(requests[1], "secret"))
        return 30 + wrong;
    if (refuseFirst)
        if (const int32 wrong = CheckCall(requests[2], "right"))
            return 35 + wrong;
    const StandIn::Request& search = requests[calls - 1];
    if (StandIn::Host::header(search, "SOAPAction") != "\"http://zabrel.invalid/2008/01/IContentService/Search\"" ||
        search.body.find("path-token-7") == std::string::npos)
        return 38;
    if (!(g_MainControl->m_AccountStore->GetPassword(CZQStringW(u"tester")) ==
          CZQStringW(std::u16string(password, password + std::strlen(password)).c_str())))
        return 40;

    service->RemoveListener(&recorder);
    Frames(app, 2);
    app.ShutDownSequence();
    host.stop();
    if (Pivra::GetLastShutdownLeaks() != 0)
        return 50;
    if (UserFoldersHold({"secret", "right", "path-token-7"}))
        return 51;
    if (ReadFile(OnlineLogPath()).find("AuthenticateTesAccount (username = tester)") == std::string::npos)
        return 52;
    return 0;
}

class OnlineLoginPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(OnlineLoginPathTest, TheDownloadLogsTheAccountInAndOut)
{
    RunInChild([](CManualClock& clock) { return LogInThroughTheService(clock, false); });
}

TEST_F(OnlineLoginPathTest, ARefusedPasswordIsAskedAgainAndTheRetryLogsIn)
{
    RunInChild([](CManualClock& clock) { return LogInThroughTheService(clock, true); });
}

TEST_F(OnlineLoginPathTest, OverTlsTheConfiguredCaLogsIn)
{
    RunInChild([](CManualClock& clock) { return LogInOverTls(clock, true); });
}

TEST_F(OnlineLoginPathTest, OverTlsAnotherCaFailsBeforeAnyRequestByte)
{
    RunInChild([](CManualClock& clock) { return LogInOverTls(clock, false); });
}
