#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/FileInfoDownloadTask.h"
#include "base/MemoryInterface.h"
#include "tests/online/LoopbackCoreFixture.h"
#include "tests/online/StandIn/StandInHost.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ov::Zabrel;

// The stream the game would open for the download.
class StringOutputStream : public Ov::OutputStream {
public:
    uint32 write(const void* bytes, uint32 count) override
    {
        m_bytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    void flush() override { ++m_flushes; }
    std::string m_bytes;
    int m_flushes = 0;
};

struct DownloadListener : Ov::TaskListener, DownloadProgressListener {
    struct Done {
        uint32 tag;
        Ov::Result result;
        uint32 bytes;
    };
    void onTaskDone(Ov::Task* task, uint32, uint32 tag, Ov::Result result) override
    {
        m_done.push_back({tag, result, static_cast<FileInfoDownloadTask*>(task)->getByteCount()});
    }
    void onDownloadProgress(uint32 taskID, TransferThreadConfig* config, Ov::OutputStream*, uint64,
                            uint32 bytes) override
    {
        m_progress.push_back(bytes);
        m_progressTaskID = taskID;
        m_progressConfig = config;
    }
    std::vector<Done> m_done;
    std::vector<uint32> m_progress;
    uint32 m_progressTaskID = 0;
    TransferThreadConfig* m_progressConfig = nullptr;
};

class OvHttpDownload : public OvTest::LoopbackCoreFixture {
protected:
    void SetUp() override
    {
        OvTest::LoopbackCoreFixture::SetUp();
        TransportSettings transport = getTransportSettings();
        transport.trustedHosts = {"cdn.example.invalid"};
        setTransportSettings(transport);
    }
    uint32 download(const std::string& url, uint32 interval, bool threaded)
    {
        Ov::Task* task = threaded ? static_cast<Ov::Task*>(Pivra::PivraNewWith<FileInfoDownloadThreadedTask>(
                                        Pivra::GetDefaultAllocator(), &m_config, Pivra::PivraString(url.c_str()),
                                        &m_stream, interval, &m_listener))
                                  : Pivra::PivraNewWith<FileInfoDownloadTask>(Pivra::GetDefaultAllocator(),
                                                                              Pivra::PivraString(url.c_str()),
                                                                              &m_stream, interval, &m_listener);
        const uint32 id = Ov::Core::getInstance()->getTaskManager()->push(task, &m_listener, threaded ? 5 : 4, 0);
        dynamic_cast<FileInfoTransferCommon*>(task)->setOwnTaskID(id);
        return id;
    }
    static std::string local(uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/content/4711"; }

    TransferThreadConfig m_config;
    StringOutputStream m_stream;
    DownloadListener m_listener;
};

TEST_F(OvHttpDownload, OneByteAndTwoMebibytesArriveWithProgress)
{
    struct Case {
        size_t size;
        size_t pieces;
        bool threaded;
    };
    const Case cases[] = {{1, 1, false}, {2 << 20, 16, false}, {1, 1, true}, {2 << 20, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.threaded ? " threaded" : ""));
        StandIn::Host host(2, 30000);
        const std::string bytes = OvTest::patternBytes(c.size);
        // The rest of a long body waits until a progress report has seen the first piece.
        StandIn::Reply reply = StandIn::Host::download(bytes, c.pieces);
        reply.gate = std::make_shared<std::atomic<bool>>(c.pieces == 1);
        reply.holdFrom = 2;
        host.script(reply);
        m_stream = StringOutputStream();
        m_listener = DownloadListener();
        const uint32 id = download(local(host.port()), 10, c.threaded);
        pumpUntil([&] {
            if (!m_listener.m_progress.empty() && m_listener.m_progress.back() > 0)
                reply.gate->store(true);
            return !m_listener.m_done.empty();
        });
        ASSERT_EQ(m_listener.m_done.size(), 1u);
        EXPECT_EQ(m_listener.m_done[0].tag, c.threaded ? 5u : 4u);
        EXPECT_EQ(m_listener.m_done[0].result, Ov::CoreResult::SUCCESS);
        EXPECT_EQ(m_listener.m_done[0].bytes, c.size);
        EXPECT_TRUE(m_stream.m_bytes == bytes) << m_stream.m_bytes.size();
        EXPECT_EQ(m_stream.m_flushes, 1);
        if (c.pieces > 1) {
            // Progress was told while the body came, in rising counts.
            ASSERT_FALSE(m_listener.m_progress.empty());
            for (size_t i = 1; i < m_listener.m_progress.size(); ++i)
                EXPECT_GE(m_listener.m_progress[i], m_listener.m_progress[i - 1]);
            EXPECT_LT(m_listener.m_progress.front(), c.size);
            EXPECT_EQ(m_listener.m_progressTaskID, id);
            EXPECT_EQ(m_listener.m_progressConfig, c.threaded ? &m_config : nullptr);
        }
        const auto requests = host.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].requestLine, "GET /content/4711 HTTP/1.1");
    }
}

TEST_F(OvHttpDownload, AddressesOutsideTheRuleAreRefusedBeforeAnyConnection)
{
    StandIn::Host host(4, 30000);
    const std::string port = std::to_string(host.port());
    const std::string refused[] = {
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + port + "/content",
        "https://elsewhere.example.invalid/content",
        "http://cdn.example.invalid/content", // plain http only towards loopback
        "127.0.0.1:" + port + "/content",     // no scheme
        "",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        m_listener = DownloadListener();
        download(url, 0, false);
        pumpUntil([&] { return !m_listener.m_done.empty(); });
        ASSERT_EQ(m_listener.m_done.size(), 1u);
        EXPECT_EQ(m_listener.m_done[0].result, ZabrelResult::INVALID_PARAMETER);
    }
    EXPECT_EQ(host.requestCount(), 0u);
    EXPECT_TRUE(m_stream.m_bytes.empty());
}

TEST_F(OvHttpDownload, DroppedAndStalledBodiesFailLongOnesOutliveTheManagersTimeOut)
{
    TransportSettings transport = getTransportSettings();
    transport.stallLimitMs = 300;
    setTransportSettings(transport);
    const std::string bytes = OvTest::patternBytes(50000);

    struct Case {
        StandIn::Reply reply;
        bool threaded;
        uint32 elapsedPerStep;
        Ov::Result expected;
    };
    StandIn::Reply stalled = StandIn::Host::download(bytes, 2, 1500);
    // Ten pieces 100 ms apart: with 1000 ms per step the manager's clock passes 15 s many times over.
    StandIn::Reply slow = StandIn::Host::download(bytes, 10, 100);
    const Case cases[] = {
        {StandIn::Host::dropped(bytes, 1000), false, 10, ZabrelResult::HTTP_SOCKET_ERROR},
        {StandIn::Host::dropped(bytes, 1000), true, 10, ZabrelResult::HTTP_SOCKET_ERROR},
        {stalled, false, 10, ZabrelResult::HTTP_RECV_TIMEOUT},
        {slow, false, 1000, Ov::CoreResult::SUCCESS},
        {slow, true, 1000, Ov::CoreResult::SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expected) + (c.threaded ? " threaded" : ""));
        // A host of its own: a stalled answer keeps the stand-in from taking the next connection.
        StandIn::Host host(2, 30000);
        host.script(c.reply);
        m_listener = DownloadListener();
        m_stream = StringOutputStream();
        download(local(host.port()), 0, c.threaded);
        pumpUntil([&] { return !m_listener.m_done.empty(); }, c.elapsedPerStep);
        ASSERT_EQ(m_listener.m_done.size(), 1u);
        EXPECT_EQ(m_listener.m_done[0].result, c.expected);
        if (c.expected == Ov::CoreResult::SUCCESS) {
            EXPECT_TRUE(m_stream.m_bytes == bytes);
        }
    }
}

TEST_F(OvHttpDownload, CancelledDownloadsStopAndTheirThreadIsJoined)
{
    StandIn::Host host(4, 30000);
    const std::string bytes = OvTest::patternBytes(200000);
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded);
        // The body stops after its first piece until the host ends.
        StandIn::Reply reply = StandIn::Host::download(bytes, 100);
        reply.gate = std::make_shared<std::atomic<bool>>(false);
        reply.holdFrom = 2;
        host.script(reply);
        m_listener = DownloadListener();
        m_stream = StringOutputStream();
        const uint32 id = download(local(host.port()), 10, threaded);
        pumpUntil([&] { return !m_listener.m_progress.empty() && m_listener.m_progress.back() > 0; });
        ASSERT_FALSE(m_listener.m_progress.empty());
        Ov::Core::getInstance()->getTaskManager()->cancelTaskByID(id, ZabrelResult::REQUEST_FAILED);
        pumpUntil([&] { return Ov::Core::getInstance()->getTaskManager()->isIdle(); });
        ASSERT_EQ(m_listener.m_done.size(), 1u);
        EXPECT_EQ(m_listener.m_done[0].result, ZabrelResult::REQUEST_FAILED);
        // Nothing is written once the task is gone.
        const size_t kept = m_stream.m_bytes.size();
        EXPECT_LT(kept, bytes.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(m_stream.m_bytes.size(), kept);
    }
}

} // namespace
