#include "online/OnlineClient.h"
#include "online/OnlineServiceWrapper.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "base/StartUp.h"
#include "platform/Clock.h"
#include "tests/online/OnlineTaskKinds.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/online/StandIn/StandInHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Keeps the event numbers in order of arrival. Each kind of task has a base number that reports
// its start, and the numbers after it report the end: a log-in starts with 4 and ends with 5 for
// no connection, 6 for refused or 7 for success.
class CRecorder : public CTransactionListener
{
public:
    void OnTransactionEvent(int32 type) override { m_Events.push_back(type); }
    std::vector<int32> m_Events;
};

// Its 32 characters matter to the log test, which expects 32 asterisks in its place.
const char* const kKey = "feedfacefeedfacefeedfacefeedface";

class OnlineClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_LogPath = m_Folder.Path("Logs/zabrel.log");
        m_Wrapper.Start();
        m_Wrapper.AddListener(&m_Recorder);
    }
    // The wrapper lets go of the client before the client is destroyed. Tests that have already
    // done both can run through this again without effect.
    void TearDown() override
    {
        m_Wrapper.SetClient(nullptr);
        m_Client.reset();
    }

    void MakeClient(const std::string& host, const std::string& key = kKey, bool allowPlainHttp = false)
    {
        SOnlineClientSettings settings;
        settings.m_Host = host;
        settings.m_Port = m_Host.port();
        settings.m_ApplicationKey = key;
        settings.m_AllowPlainHttp = allowPlainHttp;
        settings.m_LogPath = m_LogPath;
        m_Client = std::make_unique<COnlineClient>(settings);
        m_Wrapper.SetClient(m_Client.get());
    }

    // Steps until the queue is empty; the manual clock moves stepMs per frame.
    void Run(DWORD stepMs = 16)
    {
        for (int i = 0; i < 30000 && !m_Wrapper.IsEmpty(); ++i) {
            m_Clock.Advance(stepMs);
            m_Wrapper.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(m_Wrapper.IsEmpty());
    }

    // Read as binary so that the line ends stay as written. A missing file gives an empty string.
    std::string Log() const
    {
        std::ifstream in(m_LogPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    COnlineTempFolder m_Folder;
    CManualClock m_Clock {1000};
    // Installs the manual clock, so it comes after the clock it points at and before the wrapper,
    // which is stepped by that time.
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    StandIn::Host m_Host;
    COnlineServiceWrapper m_Wrapper;
    CRecorder m_Recorder;
    std::unique_ptr<COnlineClient> m_Client;
    std::string m_LogPath;
};

// Connect first, then every other kind.
std::vector<SOnlineKindCase> AllKinds()
{
    std::vector<SOnlineKindCase> kinds = {{"connect", [](COnlineServiceWrapper& w) { w.QueueConnect(); }, 0}};
    kinds.insert(kinds.end(), std::begin(kOnlineKinds), std::end(kOnlineKinds));
    return kinds;
}
const std::vector<SOnlineKindCase> kKinds = AllKinds();

// Connect: 0 then 2 (failed) or 3; a log-out with nobody logged in
// succeeds once connected; every other kind: started then its no-connection event.
std::vector<int32> Expected(const SOnlineKindCase& kind, bool connected)
{
    if (kind.m_Base == 0)
        return {0, connected ? 3 : 2};
    if (kind.m_Base == 8 && connected)
        return {8, 11};
    return {kind.m_Base, kind.m_Base + 1};
}

TEST_F(OnlineClientTest, WithoutServiceEveryKindEndsAtOnceAndNothingIsMade)
{
    for (const char* host : {"", "127.0.0.1"}) {
        // An empty host, or a host without a key.
        MakeClient(host, *host ? "" : kKey);
        for (const SOnlineKindCase& kind : kKinds) {
            SCOPED_TRACE(std::string(kind.m_Name) + " host '" + host + "'");
            m_Recorder.m_Events.clear();
            kind.m_Queue(m_Wrapper);
            Run();
            EXPECT_EQ(m_Recorder.m_Events, Expected(kind, false));
        }
        // Without a host or a key no core is made, and hence neither a request nor a log file.
        EXPECT_FALSE(m_Client->HasCore());
    }
    EXPECT_EQ(m_Host.requestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_LogPath));
}

TEST_F(OnlineClientTest, EveryKindFetchesTheConfigurationFirst)
{
    for (const SOnlineKindCase& kind : kKinds) {
        // The log-in has cases of its own below.
        if (kind.m_Base == 4)
            continue;
        SCOPED_TRACE(kind.m_Name);
        // A new client for each kind, or the configuration accepted for the first one would serve
        // all the others and no request would be seen.
        MakeClient("127.0.0.1");
        // The host counts the requests of the whole test, so each kind is measured from here.
        const size_t before = m_Host.requestCount();
        m_Recorder.m_Events.clear();
        kind.m_Queue(m_Wrapper);
        Run();
        EXPECT_EQ(m_Recorder.m_Events, Expected(kind, true));
        EXPECT_EQ(m_Host.requestCount(), before + 1);
        EXPECT_TRUE(m_Client->HasConfiguration());
        // An accepted configuration answers at once, without a second exchange.
        m_Recorder.m_Events.clear();
        kind.m_Queue(m_Wrapper);
        Run();
        EXPECT_EQ(m_Recorder.m_Events, Expected(kind, true));
        EXPECT_EQ(m_Host.requestCount(), before + 1);
        m_Wrapper.SetClient(nullptr);
        m_Client.reset();
    }
}

// The scripted replies are used in order: the configuration first, then the log-in. The log-out is
// queued before the log-in has finished and runs after it, without a request of its own.
TEST_F(OnlineClientTest, LogInAndLogOutReachTheAuthenticationService)
{
    MakeClient("127.0.0.1", kKey, true);
    m_Host.script(m_Host.configurationReply());
    m_Host.script(StandIn::Host::authenticated("session-token-1"));
    m_Wrapper.QueueLogin(CZQStringW(u"tester"), CZQStringW(u"secret"));
    m_Wrapper.QueueLogout();
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 7, 8, 11}));
    ASSERT_EQ(m_Host.requestCount(), 2u);
    const StandIn::Request call = m_Host.requests()[1];
    EXPECT_EQ(StandIn::Host::element(call.body, "Username"), "tester");
    EXPECT_EQ(StandIn::Host::element(call.body, "Password"), "secret");
    m_Wrapper.SetClient(nullptr);
    m_Client.reset();
    // The log is read once the client is gone. Neither the password nor the session token may
    // appear in it.
    const std::string log = Log();
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("session-token-1"), std::string::npos) << log;
    EXPECT_NE(log.find("Account [0] logged out (by user request)"), std::string::npos) << log;
}

TEST_F(OnlineClientTest, RefusedLogInWaitsForANewPasswordAndTheRetryLogsIn)
{
    MakeClient("127.0.0.1", kKey, true);
    m_Host.script(m_Host.configurationReply());
    m_Host.script(StandIn::Host::fault("s:65539", "Authentication failed", "1", "Wrong password"));
    m_Host.script(StandIn::Host::authenticated("t2"));
    m_Wrapper.QueueLogin(CZQStringW(u"tester"), CZQStringW(u"wrong"));
    // Run cannot be used here. A refused log-in stays in the queue, waiting for a new password, so
    // the queue does not become empty.
    for (int i = 0; i < 30000 && m_Recorder.m_Events.size() < 2; ++i) {
        m_Clock.Advance(16);
        m_Wrapper.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 6}));
    EXPECT_EQ(m_Wrapper.GetQueuedTaskCount(), 1u);
    m_Wrapper.UpdateLoginPassword(CZQStringW(u"tester"), CZQStringW(u"right"));
    Run();
    // The new password leads to a log-out, 8 and 11, before the log-in starts again with 4. The
    // host sees three requests: the configuration and the two log-ins.
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 6, 8, 11, 4, 7}));
    ASSERT_EQ(m_Host.requestCount(), 3u);
    EXPECT_EQ(StandIn::Host::element(m_Host.requests()[2].body, "Password"), "right");
}

TEST_F(OnlineClientTest, PlainHttpEndPointNeverGetsThePassword)
{
    // Without the switch the stand-in's plain http end point is not used.
    MakeClient("127.0.0.1");
    m_Wrapper.QueueLogin(CZQStringW(u"tester"), CZQStringW(u"secret"));
    for (int i = 0; i < 30000 && m_Recorder.m_Events.size() < 2; ++i) {
        m_Clock.Advance(16);
        m_Wrapper.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 6}));
    // The one request is the configuration. The log-in ends as refused on the client's side,
    // before the password is sent.
    EXPECT_EQ(m_Host.requestCount(), 1u);
    EXPECT_EQ(m_Client->GetLastLoginResult(), 0xB0001u);
    m_Wrapper.SetClient(nullptr);
    m_Client.reset();
    EXPECT_NE(Log().find("ZabrelAuthServiceURI"), std::string::npos);
}

TEST_F(OnlineClientTest, FailingExchangeIsRetriedByTheNextTask)
{
    MakeClient("127.0.0.1");
    StandIn::Reply notFound;
    notFound.segments = {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    // One failing reply for each of the two tasks. If the first failure were remembered, the
    // download would end without asking again and the host would count one request.
    m_Host.script(notFound);
    m_Host.script(notFound);
    m_Wrapper.QueueConnect();
    m_Wrapper.QueueDownload(CZQStringW(u"*.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {0, 2, 16, 17}));
    EXPECT_EQ(m_Host.requestCount(), 2u);
    EXPECT_FALSE(m_Client->HasConfiguration());
    // The third exchange gets the stand-in's configuration document.
    m_Recorder.m_Events.clear();
    m_Wrapper.QueueConnect();
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {0, 3}));
}

TEST_F(OnlineClientTest, PausedQueueStillTimesOutTheRunningRequest)
{
    MakeClient("127.0.0.1");
    StandIn::Reply silent;
    // The host takes the request but does not answer, so only the client's own time-out can end
    // it.
    silent.silent = true;
    m_Host.script(silent);
    m_Wrapper.QueueLogin(CZQStringW(u"tester"), CZQStringW(u"secret"));
    // The clock stands still while the request travels, so the time-out does not start to run down
    // before the pause.
    for (int i = 0; i < 200 && m_Host.requestCount() == 0; ++i) {
        m_Wrapper.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(m_Host.requestCount(), 1u);
    // Paused, the queue holds its task while the client's clock runs on.
    m_Wrapper.m_Paused = 1;
    // 80 steps of 250 ms make 20 seconds of manual time, passed without real waiting.
    for (int i = 0; i < 80; ++i) {
        m_Clock.Advance(250);
        m_Wrapper.Step();
    }
    EXPECT_EQ(m_Wrapper.GetQueuedTaskCount(), 1u);
    m_Wrapper.m_Paused = 0;
    // With a step of 0 no more time passes, so the time-out reported now must have happened during
    // the pause.
    Run(0);
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 5}));
    m_Wrapper.SetClient(nullptr);
    m_Client.reset();
    EXPECT_NE(Log().find("TASK_TIMEOUT"), std::string::npos) << Log();
    m_Host.stop();
}

// The program may end while a request still waits: the core goes with its
// tasks, nobody is told, and the log still gets its trailer.
TEST_F(OnlineClientTest, EndingWhileTheExchangeWaits)
{
    MakeClient("127.0.0.1");
    StandIn::Reply silent;
    silent.silent = true;
    m_Host.script(silent);
    m_Wrapper.QueueConnect();
    // The request has to be at the host before the client is destroyed, or the test would not
    // cover a waiting exchange.
    for (int i = 0; i < 2000 && m_Host.requestCount() == 0; ++i) {
        m_Wrapper.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_Host.requestCount(), 1u);
    m_Wrapper.SetClient(nullptr);
    m_Client.reset();
    // Only the start was reported. The cancelled task sends no closing event.
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {0}));
    const std::string log = Log();
    EXPECT_NE(log.find("Cancelling all tasks without notification"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 6), " - End") << log;
    m_Host.stop();
}

TEST_F(OnlineClientTest, LogFileIsMadeWithTheCoreAndEndsWithIt)
{
    MakeClient("127.0.0.1");
    m_Wrapper.QueueConnect();
    Run();
    ASSERT_TRUE(m_Client->HasCore());
    m_Wrapper.SetClient(nullptr);
    m_Client.reset();
    const std::string log = Log();
    EXPECT_NE(log.find(" - Ov Log File\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Core, INFO, TaskID="), std::string::npos) << log;
    // The key is masked character by character, so its length still shows while its text does not.
    EXPECT_NE(log.find("gid=" + std::string(32, '*')), std::string::npos) << log;
    EXPECT_EQ(log.find(kKey), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 6), " - End") << log;
}

// The client goes before the wrapper, whose end stops the base library: the
// core's memory is all back when the library ends.
TEST(OnlineClientReleaseTest, ReleaseOrderLeavesNoLiveBlocks)
{
    CManualClock clock(1000);
    Platform::CScopedClock scoped(&clock);
    StandIn::Host host;
    auto wrapper = std::make_unique<COnlineServiceWrapper>();
    wrapper->Start();
    SOnlineClientSettings settings;
    settings.m_Host = "127.0.0.1";
    settings.m_Port = host.port();
    settings.m_ApplicationKey = kKey;
    auto client = std::make_unique<COnlineClient>(settings);
    wrapper->SetClient(client.get());
    wrapper->QueueConnect();
    for (int i = 0; i < 30000 && !wrapper->IsEmpty(); ++i) {
        wrapper->Step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(client->HasConfiguration());
    wrapper->SetClient(nullptr);
    client.reset();
    wrapper.reset();
    // The count is set when the library shuts down, so it can be read only after the wrapper is
    // gone.
    EXPECT_EQ(Pivra::GetLastShutdownLeaks(), 0u);
}

TEST_F(OnlineClientTest, UpdateReachesTheClientOnEmptyAndPausedQueues)
{
    // Stands in for the network client and notes the elapsed time of each update, so the test
    // needs no host or replies.
    struct CCountingClient : COfflineClient {
        void Update(uint32 elapsedMs) override { m_Elapsed.push_back(elapsedMs); }
        std::vector<uint32> m_Elapsed;
    } client;
    m_Wrapper.SetClient(&client);
    // This step runs with an empty queue. Its elapsed time is not checked, only that the update
    // came; the next two steps must report exactly the 40 and 25 ms by which the clock moved.
    m_Wrapper.Step();
    m_Clock.Advance(40);
    m_Wrapper.m_Paused = 1;
    m_Wrapper.Step();
    m_Clock.Advance(25);
    m_Wrapper.Step();
    ASSERT_EQ(client.m_Elapsed.size(), 3u);
    EXPECT_EQ(client.m_Elapsed[1], 40u);
    EXPECT_EQ(client.m_Elapsed[2], 25u);
    // The client is local to the test while the wrapper lives on in the fixture, so it is taken
    // off before it goes out of scope.
    m_Wrapper.SetClient(nullptr);
}

} // namespace
