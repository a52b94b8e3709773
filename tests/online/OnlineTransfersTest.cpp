#include "online/OnlineClient.h"
#include "online/OnlineServiceWrapper.h"
#include "online/ProfileFile.h"

#include "platform/Clock.h"
#include "tests/online/LoopbackCoreFixture.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/online/StandIn/StandInHost.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using StandIn::Host;

class CRecorder : public CTransactionListener
{
public:
    void OnTransactionEvent(int32 type) override { m_Events.push_back(type); }
    std::vector<int32> m_Events;
};

const char* const kKey = "feedfacefeedfacefeedfacefeedface";

std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

class OnlineTransfers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SOnlineClientSettings settings;
        settings.m_Host = "127.0.0.1";
        settings.m_Port = m_Host.port();
        settings.m_ApplicationKey = kKey;
        settings.m_AllowPlainHttp = true;
        settings.m_LogPath = m_Folder.Path("Logs/zabrel.log");
        m_Client = std::make_unique<COnlineClient>(settings);
        m_Wrapper.Start();
        m_Wrapper.SetClient(m_Client.get());
        m_Wrapper.AddListener(&m_Recorder);
    }
    void TearDown() override
    {
        m_Wrapper.SetClient(nullptr);
        m_Client.reset();
    }

    void Run()
    {
        for (int i = 0; i < 30000 && !m_Wrapper.IsEmpty(); ++i) {
            m_Clock.Advance(16);
            m_Wrapper.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        EXPECT_TRUE(m_Wrapper.IsEmpty());
    }

    // The configuration (first time), the log-in and the service's creation answers.
    void LogIn(bool withService = true)
    {
        if (!m_Client->HasConfiguration())
            m_Host.script(m_Host.configurationReply());
        m_Host.script(Host::authenticated("tok-42"));
        if (withService)
            m_Host.script(Host::fieldDefinitions());
        m_Wrapper.QueueLogin(CZQStringW(u"tester"), CZQStringW(u"secret"));
        Run();
        ASSERT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 7}));
        m_Recorder.m_Events.clear();
    }

    std::string Content(const std::string& id, const std::string& title, const std::string& date = "2026-01-01",
                        const std::string& type = "7")
    {
        return "<a:ContentType>" + type + "</a:ContentType><a:DownloadURL>http://127.0.0.1:" +
               std::to_string(m_Host.port()) + "/d/" + id + "</a:DownloadURL><a:ID>" + id + "</a:ID><a:ModifiedDate>" +
               date + "</a:ModifiedDate><a:Title>" + title + "</a:Title>";
    }

    std::vector<StandIn::Request> From(size_t first) const
    {
        const std::vector<StandIn::Request> all = m_Host.requests();
        return first < all.size() ? std::vector<StandIn::Request>(all.begin() + long(first), all.end())
                                  : std::vector<StandIn::Request>();
    }

    COnlineTempFolder m_Folder;
    CManualClock m_Clock {1000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    Host m_Host;
    COnlineServiceWrapper m_Wrapper;
    CRecorder m_Recorder;
    std::unique_ptr<COnlineClient> m_Client;
};

TEST_F(OnlineTransfers, ReplacementStoresTheBytesUnderTheTitle)
{
    LogIn();
    const std::string bytes = OvTest::patternBytes(5000);
    m_Host.script(Host::search({Content("old-1", "p.profile"), Content("other", "q.profile")}, "2", "2"));
    m_Host.script(Host::soap("<DeleteContentResponse/>"));
    m_Host.script(Host::newContentID("new-7"));
    m_Host.script(Host::soap("<SaveContentResponse/>"));
    m_Host.script(Host::soap("<SaveContentCompleteResponse/>"));
    m_Wrapper.QueueReplacement(CZQStringW(u"p.profile"), Bytes(bytes));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {28, 31}));
    const std::vector<StandIn::Request> calls = From(2);
    ASSERT_EQ(calls.size(), 6u);
    const std::vector<std::string> actions = {"GetFieldsDefinitions", "Search",      "DeleteContent",
                                              "NewContentID",         "SaveContent", "SaveContentComplete"};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(actions[i]);
        EXPECT_EQ(Host::action(calls[i]), actions[i]);
        EXPECT_EQ(Host::header(calls[i], "Host"), "127.0.0.1");
        if (i > 0) {
            EXPECT_NE(calls[i].body.find("tok-42"), std::string::npos);
        }
        // The calls that name the game.
        if (i != 2 && i != 5) {
            EXPECT_NE(calls[i].body.find(kKey), std::string::npos);
        }
    }
    EXPECT_EQ(Host::element(calls[1].body, "a:Value").empty(), false);
    EXPECT_EQ(Host::element(calls[2].body, "a:ContentID"), "old-1");
    EXPECT_EQ(Host::element(calls[3].body, "a:ContentTypeID"), "7");
    const StandIn::Multipart parts = Host::multipart(calls[4]);
    ASSERT_TRUE(parts.ok);
    EXPECT_TRUE(parts.binary == bytes);
    EXPECT_EQ(parts.binaryContentID, "new-7");
    EXPECT_EQ(Host::element(calls[5].body, "b:SignatureValue"), "5000");
    EXPECT_EQ(m_Client->GetProfileContentType(), 7);
    EXPECT_TRUE(m_Client->HasContentService());
}

TEST_F(OnlineTransfers, UploadCarriesTheGameFieldsAndAFailedUploadLeavesNoRecord)
{
    LogIn();
    COnlineAttributes attributes;
    attributes[CZQStringW(u"ProfileName")] = CZQStringW(u"Anna");
    attributes[CZQStringW(u"ProfileLevel")] = int32(12);
    m_Host.script(Host::newContentID("n-1"));
    m_Host.script(Host::soap("<SaveContentResponse/>"));
    m_Host.script(Host::soap("<SaveContentCompleteResponse/>"));
    m_Wrapper.QueueUpload(CZQStringW(u"a.profile"), Bytes("abc"), attributes);
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {12, 15}));
    std::vector<StandIn::Request> calls = From(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NE(calls[1].body.find("<a:FieldID>100</a:FieldID>"), std::string::npos) << calls[1].body;
    EXPECT_NE(calls[1].body.find("Anna"), std::string::npos);
    EXPECT_NE(calls[1].body.find("<a:FieldID>101</a:FieldID>"), std::string::npos);

    // A refused content call: no completion, and the new id is deleted again.
    m_Recorder.m_Events.clear();
    m_Host.script(Host::newContentID("n-2"));
    m_Host.script(Host::fault("s:65541", "gone", "5", "refused"));
    m_Host.script(Host::soap("<DeleteContentResponse/>"));
    m_Wrapper.QueueUpload(CZQStringW(u"b.profile"), Bytes("abc"), {});
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {12, 14}));
    calls = From(6);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(Host::action(calls[1]), "SaveContent");
    EXPECT_EQ(Host::action(calls[2]), "DeleteContent");
    EXPECT_EQ(Host::element(calls[2].body, "a:ContentID"), "n-2");

    // A field the service does not define fails before anything is sent.
    m_Recorder.m_Events.clear();
    COnlineAttributes unknown;
    unknown[CZQStringW(u"Colour")] = int64(3);
    m_Wrapper.QueueUpload(CZQStringW(u"c.profile"), Bytes("abc"), unknown);
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {12, 14}));
    EXPECT_EQ(m_Host.requestCount(), 9u);
}

TEST_F(OnlineTransfers, APatternDownloadHandsOverEveryMatchInOrder)
{
    LogIn();
    m_Host.script(Host::search({Content("1", "a.profile"), Content("2", "notes.txt"), Content("3", "b.profile"),
                                Content("4", "c.profile", "2026", "9"), Content("5", "d.profile")},
                               "5", "5"));
    m_Host.script(Host::download("first"));
    m_Host.script(Host::download("second"));
    m_Host.script(Host::download("third"));
    m_Wrapper.QueueDownload(CZQStringW(u"*.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {16, 19}));
    const auto downloads = m_Wrapper.TakeDownloads();
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_TRUE(downloads[0].first == CZQStringW(u"a.profile"));
    EXPECT_TRUE(downloads[1].first == CZQStringW(u"b.profile"));
    EXPECT_TRUE(downloads[2].first == CZQStringW(u"d.profile"));
    EXPECT_EQ(downloads[0].second, Bytes("first"));
    EXPECT_EQ(downloads[2].second, Bytes("third"));
    const std::vector<StandIn::Request> calls = From(4);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NE(calls[0].requestLine.find("GET /d/1 "), std::string::npos);
    EXPECT_NE(calls[2].requestLine.find("GET /d/5 "), std::string::npos);

    // One record above the profile bound fails the download, and nothing of it is handed over.
    m_Recorder.m_Events.clear();
    m_Host.script(Host::search({Content("1", "a.profile"), Content("3", "b.profile")}, "2", "2"));
    m_Host.script(Host::download("first"));
    m_Host.script(Host::download(std::string(size_t(PROFILE_FILE_MAX_SIZE) + 1, 'x')));
    m_Wrapper.QueueDownload(CZQStringW(u"*.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {16, 18}));
    EXPECT_TRUE(m_Wrapper.TakeDownloads().empty());
}

TEST_F(OnlineTransfers, RemovalOfDuplicatesKeepsTheNewest)
{
    LogIn();
    m_Host.script(Host::search({Content("1", "p.profile", "2026-03-01"), Content("2", "p.profile", "2026-05-01"),
                                Content("3", "p.profile", "2026-04-01")},
                               "3", "3"));
    m_Host.script(Host::soap("<DeleteContentResponse/>"));
    m_Host.script(Host::soap("<DeleteContentResponse/>"));
    m_Wrapper.QueueRemoveDuplicates(CZQStringW(u"p.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {32, 35}));
    const std::vector<StandIn::Request> calls = From(4);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Host::element(calls[0].body, "a:ContentID"), "1");
    EXPECT_EQ(Host::element(calls[1].body, "a:ContentID"), "3");
}

TEST_F(OnlineTransfers, WithoutLogInAndAfterAnExpiredTokenNoConnection)
{
    m_Wrapper.QueueRemoval(CZQStringW(u"p.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {20, 21}));
    m_Recorder.m_Events.clear();
    LogIn();
    m_Host.script(Host::fault("s:65547", "expired", "11", "token expired"));
    m_Wrapper.QueueRemoval(CZQStringW(u"p.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {20, 22}));
    EXPECT_FALSE(m_Client->HasContentService());
    m_Recorder.m_Events.clear();
    const size_t before = m_Host.requestCount();
    m_Wrapper.QueueRemoval(CZQStringW(u"p.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {20, 21}));
    EXPECT_EQ(m_Host.requestCount(), before);
    // A new log-in makes a new service.
    m_Recorder.m_Events.clear();
    LogIn();
    m_Host.script(Host::search({}, "0", "0"));
    m_Wrapper.QueueRemoval(CZQStringW(u"p.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {20, 23}));
}

TEST_F(OnlineTransfers, AKeepingServiceGivesBackTheLastStoredCopyOfEachTitle)
{
    const auto store = StandIn::ContentStore::serve(m_Host, "tok-store", kKey);
    m_Wrapper.QueueLogin(CZQStringW(u"tester"), CZQStringW(u"secret"));
    m_Wrapper.QueueReplacement(CZQStringW(u"p.profile"), Bytes("first copy"));
    m_Wrapper.QueueReplacement(CZQStringW(u"q.profile"), Bytes("other"));
    m_Wrapper.QueueReplacement(CZQStringW(u"p.profile"), Bytes("second copy"));
    m_Wrapper.QueueDownload(CZQStringW(u"p.*"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {4, 7, 28, 31, 28, 31, 28, 31, 16, 19}));
    const auto downloads = m_Wrapper.TakeDownloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_TRUE(downloads[0].first == CZQStringW(u"p.profile"));
    EXPECT_EQ(downloads[0].second, Bytes("second copy"));
    // The second copy replaced the first: two records are left, each complete.
    const std::vector<StandIn::ContentStore::Record> records = store->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].title, "q.profile");
    EXPECT_EQ(records[1].title, "p.profile");
    EXPECT_EQ(records[1].user, "tester");
    EXPECT_EQ(records[1].type, "7");
    EXPECT_EQ(store->refused(), 0u);
    const std::vector<std::string> calls = store->calls();
    const std::vector<std::string> third(calls.end() - 7, calls.end());
    EXPECT_EQ(third, (std::vector<std::string> {"Search", "DeleteContent", "NewContentID", "SaveContent",
                                                 "SaveContentComplete", "Search", "GET /d/rec-3"}));
}

TEST_F(OnlineTransfers, AFailedConfigurationFailsTheTransfer)
{
    LogIn(false);
    m_Host.script(Host::soap("<NotTheAnswer/>"));
    m_Wrapper.QueueRemoval(CZQStringW(u"p.profile"));
    Run();
    EXPECT_EQ(m_Recorder.m_Events, (std::vector<int32> {20, 22}));
    EXPECT_FALSE(m_Client->HasContentService());
}

} // namespace
