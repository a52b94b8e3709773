#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/HTTPConnection.h"
#include "base/MemoryInterface.h"
#include "tests/Modules/OvTestSupport.h"
#include "tests/online/StandIn/StandInHost.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

const char* const kKey = "0123456789abcdef0123456789abcdef";

struct Capture : Ov::HTTPConnectionListener {
    void onSendRequest(uint32, Ov::SharedPointer<Ov::HTTPConnection>, const char* body, const char* header,
                       int32 status, Ov::Result result) override
    {
        m_done = true;
        m_body = body;
        m_header = header;
        m_status = status;
        m_result = result;
    }
    bool m_done = false;
    std::string m_body;
    std::string m_header;
    int32 m_status = 0;
    Ov::Result m_result = 0;
};

class OvHTTPConnectionTest : public OvTest::OvFixture {
protected:
    void SetUp() override
    {
        OvTest::OvFixture::SetUp();
        ASSERT_EQ(Ov::Core::create(kKey, "en-US", nullptr), Ov::CoreResult::SUCCESS);
    }
    void TearDown() override
    {
        Ov::Core::destroy();
        OvTest::OvFixture::TearDown();
    }

    // One exchange, pumped with stepMs of manual time per update until the listener hears the end.
    Capture exchange(const std::string& request, uint32 stepMs = 0, int32 sendBuffer = 0)
    {
        Capture capture;
        Ov::SharedPointer<Ov::HTTPConnection> connection(
            Pivra::PivraNewWith<Ov::HTTPConnection>(Pivra::GetDefaultAllocator()));
        if (sendBuffer)
            connection->getSocket().SetSendBufferSize(sendBuffer);
        connection->addListener(&capture);
        EXPECT_TRUE(connection->open(Ov::Address(Ov::IPv4Address(127, 0, 0, 1), m_host.port())));
        EXPECT_NE(connection->send(Pivra::PivraString(request.c_str())), 0u);
        for (int i = 0; i < 30000 && !capture.m_done; ++i) {
            Ov::Core::getInstance()->update(stepMs);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        connection->removeListener(&capture);
        return capture;
    }

    bool logged(const std::string& text, int32 level) const
    {
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.level == level && line.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    StandIn::Host m_host;
};

const std::string kRequest = "GET /a?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

StandIn::Reply segments(std::vector<std::string> parts, int delayMs = 0)
{
    StandIn::Reply reply;
    reply.segments = std::move(parts);
    reply.delayMs = delayMs;
    return reply;
}

std::string headerOfLength(size_t length)
{
    std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Pad: ";
    header += std::string(length - header.size() - 4, 'p');
    return header + "\r\n\r\n";
}

struct ReplyCase {
    const char* name;
    StandIn::Reply reply;
    Ov::Result result;
    int32 status;
    std::string body;
    const char* logText; // a line the log must hold (empty: none asked)
    int32 logLevel;
};

TEST_F(OvHTTPConnectionTest, RepliesAsTheyCome)
{
    const std::string big(20 * 1024, 'b');
    std::string chunkedBody;
    for (int i = 0; i < 400; ++i)
        chunkedBody += "line " + std::to_string(i) + ";";
    const std::vector<ReplyCase> cases = {
        {"length 5", segments({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}), Ov::CoreResult::SUCCESS, 200,
         "hello", "Response received:\nhello\n", Ov::LOG_INFO},
        {"404", segments({"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"}), Ov::CoreResult::SUCCESS,
         404, "", "HTTPConnection: Received response header (HTTP code: 404).", Ov::LOG_WARN},
        {"no length", segments({"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello"}),
         Ov::CoreResult::HTTP_CONNECTION_INVALID_HEADER, 200, "",
         "HTTPConnection: Failed to read HTTP parameter: \"Content-Length\".", Ov::LOG_ERROR},
        {"lower case", segments({"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello"}), Ov::CoreResult::SUCCESS, 200,
         "hello", "", 0},
        {"header of 1023", segments({headerOfLength(1023) + "hello"}), Ov::CoreResult::SUCCESS, 200, "hello", "", 0},
        {"header of 1024", segments({headerOfLength(1024) + "hello"}), Ov::CoreResult::HTTP_CONNECTION_INVALID_HEADER,
         0, "", "HTTPConnection: The header is too big: 1023, max allowed: 1024.", Ov::LOG_ERROR},
        {"closed in header", segments({"HTTP/1.1 200 OK\r\nContent-Le"}),
         Ov::CoreResult::HTTP_CONNECTION_INVALID_HEADER, 0, "", "HTTPConnection: Remote connection shutdown",
         Ov::LOG_ERROR},
        {"closed in body", segments({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhel"}),
         Ov::CoreResult::HTTP_CONNECTION_INVALID_DATA, 200, "hel", "HTTPConnection: Failed to receive response data.",
         Ov::LOG_ERROR},
        {"header in two segments", segments({"HTTP/1.1 200 OK\r\nConte", "nt-Length: 5\r\n\r\nhello"}, 60),
         Ov::CoreResult::SUCCESS, 200, "hello", "", 0},
        {"body in two segments", segments({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhe", "llo"}, 60),
         Ov::CoreResult::SUCCESS, 200, "hello", "", 0},
        {"chunked", StandIn::Host::chunked(chunkedBody, 700), Ov::CoreResult::SUCCESS, 200, chunkedBody,
         "HTTPConnection: chunk size read: 0.", Ov::LOG_INFO},
        {"chunked with length", StandIn::Host::chunked("hello world", 4, "Content-Length: 999\r\n"),
         Ov::CoreResult::SUCCESS, 200, "hello world", "", 0},
        {"chunk extension", segments({"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                                      "5;name=x\r\nhello\r\n0\r\n\r\n"}),
         Ov::CoreResult::SUCCESS, 200, "hello", "", 0},
        {"continue then ok",
         segments({"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, 40),
         Ov::CoreResult::SUCCESS, 200, "hello", "remote host requesting remaining of the request.", Ov::LOG_INFO},
        {"20 KiB", StandIn::Host::ok(big), Ov::CoreResult::SUCCESS, 200, big, "", 0},
        {"2 MiB", StandIn::Host::ok(std::string(2 * 1024 * 1024, 'x')), Ov::CoreResult::HTTP_CONNECTION_INVALID_DATA,
         200, "", "HTTPConnection: Response data too big: 2097152 bytes, max allowed: 1048576.", Ov::LOG_ERROR},
        {"not http", segments({"SMTP ready\r\n\r\n"}), Ov::CoreResult::HTTP_CONNECTION_INVALID_HEADER, 0, "",
         "HTTPConnection: Failed to read HTTP header.", Ov::LOG_ERROR},
    };
    for (const ReplyCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        m_lines.clear();
        const size_t before = m_host.requestCount();
        m_host.script(entry.reply);
        const Capture capture = exchange(kRequest);
        ASSERT_TRUE(capture.m_done);
        EXPECT_EQ(capture.m_result, entry.result);
        EXPECT_EQ(capture.m_status, entry.status);
        EXPECT_EQ(capture.m_body, entry.body);
        if (*entry.logText) {
            EXPECT_TRUE(logged(entry.logText, entry.logLevel)) << entry.logText;
        }
        // The request reached the host exactly once, a 100 before the final status included.
        ASSERT_EQ(m_host.requestCount(), before + 1);
        EXPECT_EQ(m_host.requests().back().bytes, kRequest);
    }
}

TEST_F(OvHTTPConnectionTest, PartialSendIsCompleted)
{
    // A small send buffer and a slow reader: the request goes out in many sends.
    const std::string body(1024 * 1024, 'u');
    const std::string request = "POST /up HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    StandIn::Reply reply = StandIn::Host::ok("done");
    reply.readChunk = 8192;
    m_host.script(reply);
    const Capture capture = exchange(request, 0, 8192);
    ASSERT_TRUE(capture.m_done);
    EXPECT_EQ(capture.m_result, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(capture.m_body, "done");
    ASSERT_EQ(m_host.requestCount(), 1u);
    EXPECT_EQ(m_host.requests()[0].body.size(), body.size());
    EXPECT_EQ(m_host.requests()[0].bytes, request);
    int partials = 0;
    for (const OvTest::LoggedLine& line : m_lines)
        if (line.message.find("HTTPConnection: Sent ") == 0 && line.message.find(", remaining 0 bytes.") == std::string::npos)
            ++partials;
    EXPECT_GT(partials, 0);
}

TEST_F(OvHTTPConnectionTest, SilentHostTimesOutOnTheManualClock)
{
    StandIn::Reply reply;
    reply.silent = true;
    m_host.script(reply);
    const Capture capture = exchange(kRequest, 100);
    ASSERT_TRUE(capture.m_done);
    EXPECT_EQ(capture.m_result, Ov::CoreResult::TASK_TIMEOUT);
    m_host.stop();
}

TEST_F(OvHTTPConnectionTest, ApplicationKeyIsMaskedInTheLog)
{
    const std::string request = std::string("GET /MatchMakingConfig.aspx?action=g_mmc&gid=") + kKey +
                                "&locale=en-US&format=xml HTTP/1.1\r\nHost: h\r\n\r\n";
    m_host.script(StandIn::Host::ok("x"));
    ASSERT_TRUE(exchange(request).m_done);
    EXPECT_EQ(m_host.requests().back().bytes, request);
    EXPECT_TRUE(logged("gid=" + std::string(32, '*') + "&locale=en-US", Ov::LOG_INFO));
    for (const OvTest::LoggedLine& line : m_lines)
        EXPECT_EQ(line.message.find(kKey), std::string::npos) << line.message;

    EXPECT_STREQ(Ov::NetworkTaskHTTPSend::maskApplicationKey(Pivra::PivraString("GET /?gid=ab HTTP")).CStr(),
                 "GET /?gid=** HTTP");
    EXPECT_STREQ(Ov::NetworkTaskHTTPSend::maskApplicationKey(Pivra::PivraString("GET /?xgid=ab&gid=c")).CStr(),
                 "GET /?xgid=ab&gid=*");
}

TEST_F(OvHTTPConnectionTest, ClosedPortIsRefused)
{
    StandIn::Host closed;
    const uint16_t port = closed.port();
    closed.stop();
    Capture capture;
    Ov::SharedPointer<Ov::HTTPConnection> connection(Pivra::PivraNewWith<Ov::HTTPConnection>(Pivra::GetDefaultAllocator()));
    connection->addListener(&capture);
    // The connect is under way when open returns; the refusal shows at the first readiness test.
    ASSERT_TRUE(connection->open(Ov::Address(Ov::IPv4Address(127, 0, 0, 1), port)));
    connection->send(Pivra::PivraString(kRequest.c_str()));
    for (int i = 0; i < 30000 && !capture.m_done; ++i) {
        Ov::Core::getInstance()->update(0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(capture.m_done);
    EXPECT_EQ(capture.m_result, Ov::CoreResult::SOCKET_SEND_ERROR);
    EXPECT_TRUE(logged("HTTPConnection: OOB data or error detected.", Ov::LOG_ERROR));
    connection->removeListener(&capture);
}

} // namespace
