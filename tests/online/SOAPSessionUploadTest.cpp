/*
 * Sends content through a SOAP session to a scripted loopback host and checks the bytes, headers,
 * progress and results. The two forms of sendContent report through different overloads: the one
 * given a TransferThreadConfig hands that pointer back, the plain one delivers the answer text.
 * The fixture creates the session and adds the listener before a test and takes both down
 * afterwards. Streams are passed as bare pointers, so a test keeps them alive until its upload has
 * ended. The last test feeds an uploaded part back through a download task and compares it with
 * the original.
 */
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/FileInfoDownloadTask.h"
#include "tests/online/LoopbackCoreFixture.h"
#include "tests/online/StandIn/StandInHost.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ov::Zabrel;

struct UploadListener : SOAPSessionListener {
    struct Done {
        uint32 taskID;
        Ov::Result result;
        TransferThreadConfig* config;
        // Has to be read inside the callback, because the session answers 0 for this task once the
        // upload is over.
        uint32 sentAtTheEnd;
    };
    void onCreateSOAPSession(uint32, Ov::Result, Ov::SharedPointer<SOAPSession> session) override
    {
        // The send callbacks use this pointer without a check, so the session must have arrived
        // before anything is sent.
        m_session = session;
    }
    void onSendContent(uint32 taskID, Ov::Result result, TransferThreadConfig* config,
                       Ov::SharedPointer<SOAPResponse>) override
    {
        m_done.push_back({taskID, result, config, m_session->getSentSize(taskID)});
    }
    void onSendContent(uint32 taskID, Ov::Result result, Ov::SharedPointer<SOAPResponse> response) override
    {
        // The plain form has no config, and the null pointer recorded here lets a test see which
        // overload was called.
        m_done.push_back({taskID, result, nullptr, m_session->getSentSize(taskID)});
        if (response)
            m_answer = OvTestText(response->getText());
    }
    static std::string OvTestText(const Pivra::PivraWideString& text)
    {
        const Pivra::PivraString narrow = Ov::wideToUtf8String(text);
        return std::string(narrow.Data() ? narrow.Data() : "", narrow.GetLength());
    }
    Ov::SharedPointer<SOAPSession> m_session;
    std::vector<Done> m_done;
    std::string m_answer;
};

class UploadRequest : public SOAPContentRequest {
public:
    // The cid:4711 reference has to match the content id given in request below, as it ties the
    // envelope to the binary part.
    UploadRequest() { m_envelope.getText() = u"<s:Envelope><Up><xop:Include href=\"cid:4711\"/></Up></s:Envelope>"; }
};

class SOAPSessionUpload : public OvTest::LoopbackCoreFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since creating a session and pumping need the running
        // core.
        OvTest::LoopbackCoreFixture::SetUp();
        SOAPSession::createSOAPSession(Ov::Address(), &m_listener);
        pumpUntil([&] { return bool(m_listener.m_session); });
        ASSERT_TRUE(m_listener.m_session);
        m_listener.m_session->addListener(&m_listener);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the listener leaves, the session is released, and the base fixture
        // ends last.
        m_listener.m_session->removeListener(&m_listener);
        m_listener.m_session = nullptr;
        OvTest::LoopbackCoreFixture::TearDown();
    }
    // Builds an upload for the given port. A length of 0 leaves the size open, and the upload then
    // goes out chunked. The stream is not copied here, so it has to outlive the request's use of
    // it.
    Ov::SharedPointer<SOAPContentRequest> request(Ov::InputStream* stream, uint32 length, uint16_t port)
    {
        Ov::SharedPointer<SOAPContentRequest> made(Pivra::PivraNewWith<UploadRequest>(Pivra::GetDefaultAllocator()));
        made->setURI(("http://127.0.0.1:" + std::to_string(port) + "/Transfer.svc").c_str());
        made->setSOAPAction("urn:transfer/SaveContent");
        made->setHost("users.example.invalid");
        made->setContent(Pivra::PivraWideString(u"4711"), stream, length);
        return made;
    }
    static void expectParts(const StandIn::Request& got, const std::string& bytes)
    {
        const StandIn::Multipart parts = StandIn::Host::multipart(got);
        // Stops this helper if the body could not be split into parts, as the fields below would
        // then mean nothing. At most 600 bytes of the request are printed.
        ASSERT_TRUE(parts.ok) << got.bytes.substr(0, 600);
        EXPECT_EQ(parts.root, "<s:Envelope><Up><xop:Include href=\"cid:4711\"/></Up></s:Envelope>");
        EXPECT_EQ(parts.rootContentType, "application/xop+xml; charset=utf-8; type=\"text/xml\"");
        EXPECT_EQ(parts.binaryContentID, "4711");
        EXPECT_EQ(parts.binaryEncoding, "binary");
        // A plain truth check, so that a mismatch prints the two sizes and not hundreds of
        // kilobytes of content.
        EXPECT_TRUE(parts.binary == bytes) << parts.binary.size() << " of " << bytes.size();
        EXPECT_EQ(StandIn::Host::header(got, "SOAPAction"), "\"urn:transfer/SaveContent\"");
        EXPECT_EQ(StandIn::Host::header(got, "Host"), "users.example.invalid");
    }

    UploadListener m_listener;
};

TEST_F(SOAPSessionUpload, FixedLengthAndChunkedUploadsArriveByteEqual)
{
    struct Case {
        size_t size;
        bool withLength;
        bool threaded;
    };
    // Covers a single byte, large content with known and open length, and both forms of sending.
    // Empty content appears as a chunked upload, because a length of 0 already stands for an open
    // one.
    const Case cases[] = {
        {1, true, false}, {300000, true, false}, {300000, false, false}, {0, false, false},
        {300000, true, true}, {70000, false, true},
    };
    TransferThreadConfig config;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.withLength ? " with length" : " chunked") +
                     (c.threaded ? " threaded" : ""));
        StandIn::Host host(2, 30000);
        host.script(StandIn::Host::ok("<s:Envelope><Saved/></s:Envelope>"));
        const std::string bytes = OvTest::patternBytes(c.size);
        Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
        auto upload = request(&stream, c.withLength ? uint32(c.size) : 0, host.port());
        m_listener.m_done.clear();
        const uint32 id = c.threaded ? m_listener.m_session->sendContent(&config, upload)
                                     : m_listener.m_session->sendContent(upload);
        ASSERT_NE(id, 0u);
        uint32 highest = 0;
        pumpUntil([&] {
            // Must come before the size is read: after completion getSentSize gives 0, which would
            // fail the check that progress never falls.
            if (!m_listener.m_done.empty())
                return true;
            const uint32 now = m_listener.m_session->getSentSize(id);
            EXPECT_GE(now, highest);
            EXPECT_LE(now, c.size);
            highest = std::max(highest, now);
            return false;
        });
        ASSERT_EQ(m_listener.m_done.size(), 1u);
        const UploadListener::Done& done = m_listener.m_done[0];
        EXPECT_EQ(done.taskID, id);
        EXPECT_EQ(done.result, Ov::CoreResult::SUCCESS);
        EXPECT_EQ(done.config, c.threaded ? &config : nullptr);
        // The completion still sees the whole content; afterwards the upload is gone from the map.
        EXPECT_EQ(done.sentAtTheEnd, c.size);
        EXPECT_EQ(m_listener.m_session->getSentSize(id), 0u);
        // The overload with a config does not record the answer, so m_answer may still hold the
        // text of an earlier case.
        if (!c.threaded) {
            EXPECT_EQ(m_listener.m_answer, "<s:Envelope><Saved/></s:Envelope>");
        }

        const auto requests = host.requests();
        ASSERT_EQ(requests.size(), 1u);
        const StandIn::Request& got = requests[0];
        expectParts(got, bytes);
        if (c.withLength) {
            // The announced length covers the whole multipart body, with envelope and part
            // headers, and so is larger than the content alone.
            EXPECT_EQ(StandIn::Host::header(got, "Content-Length"), std::to_string(got.body.size()));
            EXPECT_EQ(StandIn::Host::header(got, "Transfer-Encoding"), "<none>");
            EXPECT_FALSE(got.continued);
        } else {
            EXPECT_EQ(StandIn::Host::header(got, "Transfer-Encoding"), "chunked");
            // The body waited for the stand-in's "100 Continue".
            EXPECT_TRUE(got.continued);
            // With an open length no byte of the body may arrive before the host has agreed to go
            // on.
            EXPECT_EQ(got.bodyBytesBeforeContinue, 0u);
        }
    }
}

TEST_F(SOAPSessionUpload, LongUploadsOutliveTheManagersTimeOutAndCancelledOnesStop)
{
    // The answer comes after a pause in which well over 15 s of the manager's clock pass.
    StandIn::Host host(4, 30000);
    StandIn::Reply slow;
    // The announced 9 bytes are the 8 characters of <Saved/> plus the line break.
    slow.segments = {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n", "<Saved/>\n"};
    slow.delayMs = 400;
    host.script(slow);
    const std::string bytes = OvTest::patternBytes(5000);
    Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
    const uint32 id = m_listener.m_session->sendContent(request(&stream, uint32(bytes.size()), host.port()));
    pumpUntil([&] { return !m_listener.m_done.empty(); }, 1000);
    ASSERT_EQ(m_listener.m_done.size(), 1u);
    EXPECT_EQ(m_listener.m_done[0].taskID, id);
    EXPECT_EQ(m_listener.m_done[0].result, Ov::CoreResult::SUCCESS);

    // A stand-in that reads slowly keeps the uploads running until they are cancelled.
    TransferThreadConfig config;
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded);
        StandIn::Reply reading;
        reading.readChunk = 512;
        host.script(reading);
        // 4 << 20 is 4194304 bytes. Read in pieces of 512, that is 8192 reads, which leaves time
        // to cancel in the middle.
        const std::string big = OvTest::patternBytes(4 << 20);
        Ov::MemoryInputStream bigStream(big.data(), uint32(big.size()));
        m_listener.m_done.clear();
        auto upload = request(&bigStream, 0, host.port());
        const uint32 running = threaded ? m_listener.m_session->sendContent(&config, upload)
                                        : m_listener.m_session->sendContent(upload);
        // Cancels only after some bytes have gone out, so that a running transfer is stopped and
        // not one still waiting to start.
        pumpUntil([&] { return m_listener.m_session->getSentSize(running) > 0; });
        ASSERT_GT(m_listener.m_session->getSentSize(running), 0u);
        // The result handed to the cancel call is the one the listener is expected to receive.
        Ov::Core::getInstance()->getTaskManager()->cancelTaskByID(running, ZabrelResult::REQUEST_FAILED);
        // Waits for the manager to be idle, not just for the notice, because bigStream ends with
        // this round of the loop and no task may still read from it.
        pumpUntil([&] { return Ov::Core::getInstance()->getTaskManager()->isIdle(); });
        ASSERT_EQ(m_listener.m_done.size(), 1u);
        EXPECT_EQ(m_listener.m_done[0].result, ZabrelResult::REQUEST_FAILED);
        EXPECT_EQ(m_listener.m_session->getSentSize(running), 0u);
    }
}

TEST_F(SOAPSessionUpload, UntrustedEndPointsAndUnusableContentIdsSendNothing)
{
    StandIn::Host host(2, 30000);
    const std::string bytes = OvTest::patternBytes(10);
    Ov::MemoryInputStream stream(bytes.data(), 10);
    TransportSettings transport = getTransportSettings();
    // The request's address starts with http, so with this setting off the upload is refused with
    // INVALID_PARAMETER.
    transport.allowPlainHttp = false;
    setTransportSettings(transport);
    m_listener.m_session->sendContent(request(&stream, 10, host.port()));
    // The first upload has to end before the setting is turned back on, or it might run under the
    // wrong one.
    pumpUntil([&] { return !m_listener.m_done.empty(); });
    transport.allowPlainHttp = true;
    setTransportSettings(transport);
    auto badID = request(&stream, 10, host.port());
    // Replaces the id 4711 set by request. An id with a line break cannot stand in a part's header
    // line, so the upload ends with INVALID_PARAMETER.
    badID->setContent(Pivra::PivraWideString(u"47\r\nX-Injected: 1"), &stream, 10);
    m_listener.m_session->sendContent(badID);
    pumpUntil([&] { return m_listener.m_done.size() == 2; });
    ASSERT_EQ(m_listener.m_done.size(), 2u);
    EXPECT_EQ(m_listener.m_done[0].result, ZabrelResult::INVALID_PARAMETER);
    EXPECT_EQ(m_listener.m_done[1].result, ZabrelResult::INVALID_PARAMETER);
    // Both refusals happen before any request reaches the host, so the count stays at 0.
    EXPECT_EQ(host.requestCount(), 0u);
}

// The game's stream for a download, and the end of the download task.
struct Downloaded : Ov::OutputStream, Ov::TaskListener {
    // Reports the full count as written, so the download sees a stream that takes all it is given.
    uint32 write(const void* bytes, uint32 count) override
    {
        m_bytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    void flush() override {}
    void onTaskDone(Ov::Task*, uint32, uint32, Ov::Result result) override { m_results.push_back(result); }
    std::string m_bytes;
    std::vector<Ov::Result> m_results;
};

TEST_F(SOAPSessionUpload, UploadedContentComesBackWholeByDownload)
{
    StandIn::Host host(4, 30000);
    host.script(StandIn::Host::ok("<s:Envelope><Saved/></s:Envelope>"));
    const std::string bytes = OvTest::patternBytes(123457);
    Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
    TransferThreadConfig config;
    m_listener.m_session->sendContent(&config, request(&stream, 0, host.port()));
    pumpUntil([&] { return !m_listener.m_done.empty(); });
    ASSERT_EQ(m_listener.m_done.size(), 1u);
    ASSERT_EQ(m_listener.m_done[0].result, Ov::CoreResult::SUCCESS);

    // The stand-in serves the binary part it stored.
    const StandIn::Multipart stored = StandIn::Host::multipart(host.requests().at(0));
    ASSERT_TRUE(stored.ok);
    host.script(StandIn::Host::download(stored.binary, 4));
    Downloaded downloaded;
    // The address ends in the content id found in the stored part, here /content/4711.
    const std::string url = "http://127.0.0.1:" + std::to_string(host.port()) + "/content/" + stored.binaryContentID;
    // The same object is passed as the output stream and as the task listener, so it must live
    // until the end of the task has been recorded.
    Ov::Core::getInstance()->getTaskManager()->push(
        Pivra::PivraNewWith<FileInfoDownloadTask>(Pivra::GetDefaultAllocator(), Pivra::PivraString(url.c_str()),
                                                  &downloaded, 0u, nullptr),
        &downloaded, 4, 0);
    pumpUntil([&] { return !downloaded.m_results.empty(); });
    ASSERT_EQ(downloaded.m_results.size(), 1u);
    EXPECT_EQ(downloaded.m_results[0], Ov::CoreResult::SUCCESS);
    // Compares with the bytes first sent, not with the part the host stored, so the check spans
    // both the upload and the download.
    EXPECT_TRUE(downloaded.m_bytes == bytes) << downloaded.m_bytes.size();
}

} // namespace
