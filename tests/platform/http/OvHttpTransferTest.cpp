/*
 * Runs HTTP transfers against peers on the local machine and checks what was sent, what came back
 * and how a failure is classified. RunTransfer opens a session, starts one transfer, calls Pump
 * until it reports the end and copies the results into an Outcome. The download test pumps by
 * itself so that it can watch the progress between steps. Peers are a scripted host, a listener
 * that leaves its connections unanswered and a TLS server whose certificates are shared by its
 * suite. The URL tests at the end call plain functions and open no connection.
 */
#include "platform/http/HttpTransfer.h"
#include "tests/online/StandIn/StandInHost.h"
#include "tests/platform/http/TlsFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Platform::Http;

namespace {

// The defaults are also what a caller sees when the session does not open. A failure of None
// therefore proves success only together with m_Ended or a status.
struct Outcome {
    bool m_Started = false;
    bool m_Ended = false;
    EFailure m_Failure = EFailure::None;
    int32 m_Status = 0;
    std::string m_Body;
    std::string m_Error;
    uint64 m_BodyBytesRead = 0;
};

// Pumps until the transfer ends; the bound only keeps a broken transfer from hanging the run.
Outcome RunTransfer(SRequest request)
{
    Outcome outcome;
    // Without a sink of its own a request collects the body here. The lambda refers to the local
    // outcome, which is declared before the session and the transfer and so outlives both.
    if (!request.m_Write)
        request.m_Write = [&outcome](const char* bytes, size_t size) {
            outcome.m_Body.append(bytes, size);
            return true;
        };
    CSession session;
    std::string error;
    if (!session.Open(error))
        return outcome;
    CTransfer transfer;
    outcome.m_Started = transfer.Start(session, std::move(request), error);
    // Each step waits at least 1 ms, so the bound is a minute or more. If it is reached, m_Ended
    // stays false, which tells a transfer that hangs from one that failed.
    for (int step = 0; outcome.m_Started && step < 60000 && !outcome.m_Ended; ++step) {
        outcome.m_Ended = transfer.Pump();
        if (!outcome.m_Ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outcome.m_Failure = transfer.GetFailure();
    outcome.m_Status = transfer.GetStatus();
    outcome.m_Error = transfer.GetError();
    outcome.m_BodyBytesRead = transfer.GetBodyBytesRead();
    return outcome;
}

SRequest Post(const std::string& url, const std::string& body)
{
    SRequest request;
    request.m_Url = url;
    request.m_Post = true;
    // The position is shared because copying the callback copies the pointer and not the number,
    // so any copy goes on where the last read stopped. With "<e/>" a large buffer gets 4 bytes
    // first and then 0, which marks the end.
    auto at = std::make_shared<size_t>(0);
    request.m_Read = [body, at](char* buffer, size_t size) {
        const size_t count = std::min(size, body.size() - *at);
        std::memcpy(buffer, body.data() + *at, count);
        *at += count;
        return count;
    };
    request.m_BodyLength = int64(body.size());
    return request;
}

std::string Local(uint16_t port, const char* scheme = "http")
{
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/Auth.svc";
}

// Compares names without regard to case and gives the first match. The marker for a missing header
// differs from an empty value, and HasHeader relies on that.
std::string Header(const StandIn::Request& request, const std::string& name)
{
    for (const auto& [field, value] : request.headers)
        if (strcasecmp(field.c_str(), name.c_str()) == 0)
            return value;
    return "<none>";
}

bool HasHeader(const StandIn::Request& request, const std::string& name)
{
    return Header(request, name) != "<none>";
}

// A listener that accepts and then never reads nor answers.
class DeafServer {
public:
    // The zeroed port lets the system choose a free one, which getsockname then reads back.
    // Nothing calls accept: the kernel completes handshakes by itself while the backlog has room,
    // so a client finds itself connected to a peer that never reads.
    explicit DeafServer(int backlog = 8)
    {
        m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_Listen, backlog);
        socklen_t length = sizeof(address);
        ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    ~DeafServer() { ::close(m_Listen); }
    uint16_t port() const { return m_Port; }

private:
    int m_Listen;
    uint16_t m_Port = 0;
};

} // namespace

TEST(OvHttpTransfer, PlainPostSendsExactHeadersAndBodyAndCollectsTheAnswer)
{
    StandIn::Host host(4, 30000);
    host.script(StandIn::Host::ok("<answer/>"));
    SRequest request = Post(Local(host.port()), "<s:Envelope>\xC3\xA9</s:Envelope>");
    // The last entry has nothing after its colon and must keep that header off the wire, which is
    // checked below.
    request.m_Headers = {"SOAPAction: \"urn:x/2008/08/Auth\"", "Content-Type: text/xml; charset=utf-8", "Expect:"};
    const Outcome outcome = RunTransfer(std::move(request));
    ASSERT_TRUE(outcome.m_Ended);
    EXPECT_EQ(outcome.m_Failure, EFailure::None) << outcome.m_Error;
    EXPECT_EQ(outcome.m_Status, 200);
    EXPECT_EQ(outcome.m_Body, "<answer/>");
    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "POST /Auth.svc HTTP/1.1");
    EXPECT_EQ(Header(requests[0], "User-Agent"), "ZABREL");
    EXPECT_EQ(Header(requests[0], "SOAPAction"), "\"urn:x/2008/08/Auth\"");
    EXPECT_EQ(Header(requests[0], "Content-Type"), "text/xml; charset=utf-8");
    // The length counts bytes and not characters: 12 for the opening tag, 2 for the one accented
    // letter and 13 for the closing tag.
    EXPECT_EQ(Header(requests[0], "Content-Length"), "27");
    EXPECT_EQ(Header(requests[0], "Host"), "127.0.0.1:" + std::to_string(host.port()));
    EXPECT_FALSE(HasHeader(requests[0], "Expect"));
    EXPECT_EQ(requests[0].body, "<s:Envelope>\xC3\xA9</s:Envelope>");
}

TEST(OvHttpTransfer, GetAndStatusOtherThanOkArePassedOnRedirectsAreNotFollowed)
{
    StandIn::Host host(4, 30000);
    StandIn::Reply redirect;
    // The target is the same host, so a redirect that was followed would show up as a second
    // request.
    redirect.segments.push_back("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(host.port()) +
                                "/elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    host.script(redirect);
    SRequest request;
    request.m_Url = Local(host.port());
    const Outcome outcome = RunTransfer(std::move(request));
    EXPECT_EQ(outcome.m_Failure, EFailure::None);
    EXPECT_EQ(outcome.m_Status, 302);
    // Gives a wrongly followed redirect time to arrive before the requests are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(host.requestCount(), 1u);
    EXPECT_EQ(host.requests()[0].requestLine, "GET /Auth.svc HTTP/1.1");
}

TEST(OvHttpTransfer, ChunkedBodyWithoutLength)
{
    StandIn::Host host(4, 30000);
    host.script(StandIn::Host::ok("done"));
    SRequest request = Post(Local(host.port()), std::string(5000, 'x'));
    // A length of -1 means it is not known beforehand. The body then ends where the read callback
    // returns 0, and the header below announces the chunks.
    request.m_BodyLength = -1;
    request.m_Headers = {"Transfer-Encoding: chunked", "Expect:"};
    const Outcome outcome = RunTransfer(std::move(request));
    EXPECT_EQ(outcome.m_Status, 200);
    ASSERT_EQ(host.requestCount(), 1u);
    EXPECT_EQ(Header(host.requests()[0], "Transfer-Encoding"), "chunked");
    EXPECT_EQ(host.requests()[0].body, std::string(5000, 'x'));
}

TEST(OvHttpTransfer, DownloadsOfOneByteAndTwoMebibytesArriveWhole)
{
    for (size_t size : {size_t(1), size_t(2) << 20}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        // The first byte is 0, so the one-byte download is a single zero byte. The sink has to go
        // by the count and must not treat the data as text.
        for (size_t i = 0; i < size; ++i)
            content[i] = char((i * 131) >> 3);
        StandIn::Host host(4, 30000);
        host.script(StandIn::Host::chunked(content, 65536));
        SRequest request;
        request.m_Url = Local(host.port());
        std::string received;
        size_t pieces = 0;
        request.m_Write = [&](const char* bytes, size_t count) {
            received.append(bytes, count);
            ++pieces;
            return true;
        };
        CSession session;
        std::string error;
        ASSERT_TRUE(session.Open(error));
        CTransfer transfer;
        ASSERT_TRUE(transfer.Start(session, std::move(request), error));
        uint64 progress = 0;
        bool rose = true;
        for (int step = 0; step < 60000 && !transfer.Pump(); ++step) {
            // Once the count has fallen, rose stays false, so a single step back at any point
            // fails the test.
            rose = rose && transfer.GetBytesReceived() >= progress;
            progress = transfer.GetBytesReceived();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(transfer.GetFailure(), EFailure::None) << transfer.GetError();
        EXPECT_EQ(transfer.GetStatus(), 200);
        EXPECT_TRUE(rose);
        // The exact match means that the count covers the content alone, without the sizes and
        // line ends that frame the chunks.
        EXPECT_EQ(transfer.GetBytesReceived(), size);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two mebibytes.
        EXPECT_TRUE(received == content);
        EXPECT_GE(pieces, 1u);
    }
}

struct FailureCase {
    const char* name;
    EFailure expected;
};

class OvHttpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OvHttpFailure, ProvokedFailureIsClassified)
{
    const std::string name = GetParam().name;
    StandIn::Host host(4, 30000);
    DeafServer deaf(0);
    SRequest request = Post(Local(host.port()), "<e/>");
    // Short limits let the stalled cases end after a fraction of a second.
    request.m_StallLimitMs = 300;
    request.m_ConnectTimeoutMs = 300;
    int filler = -1;
    if (name == "closed port") {
        // This listener lives only to learn a port number. It is closed at the end of the branch,
        // before the transfer starts, so the connection is refused.
        DeafServer closed;
        const uint16_t port = closed.port();
        request.m_Url = Local(port);
        // The listener goes: nothing is left on the port.
    } else if (name == "silent while receiving") {
        StandIn::Reply silent;
        silent.silent = true;
        host.script(silent);
    } else if (name == "silent while sending") {
        // The peer never reads: the socket buffers fill and sending stops.
        request = Post(Local(deaf.port()), "");
        // The assignment above replaced the whole request and with it both limits, so the stall
        // limit has to be set again.
        request.m_StallLimitMs = 300;
        // This source never runs dry, and the announced 16 GiB are far more than socket buffers
        // hold. The transfer can therefore end only through the stall limit.
        request.m_Read = [](char* buffer, size_t size) {
            std::memset(buffer, 'z', size);
            return size;
        };
        request.m_BodyLength = int64(1) << 34;
    } else if (name == "refusing read") {
        request.m_Read = [](char*, size_t) { return kReadRefused; };
    } else if (name == "refusing write") {
        host.script(StandIn::Host::ok("a body"));
        request.m_Write = [](const char*, size_t) { return false; };
    } else if (name == "dropped connection") {
        StandIn::Reply dropped;
        // Announces 100 bytes but delivers 3, so the status arrives and the body stays incomplete.
        dropped.segments.push_back("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
        host.script(dropped);
    } else if (name == "connect time-out") {
        // The backlog is full: the next connection's handshake is never answered.
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(deaf.port());
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // The first socket takes the place that a backlog of 0 still leaves on Linux. This one may
        // find no room, so it must not block, or the test itself would hang in connect.
        int second = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(second, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        request.m_Url = Local(deaf.port());
        // The transfer runs inside the branch because both sockets have to stay open until it has
        // timed out. The early return then skips the common part below.
        const Outcome outcome = RunTransfer(std::move(request));
        ::close(second);
        ::close(filler);
        EXPECT_EQ(outcome.m_Failure, GetParam().expected) << outcome.m_Error;
        return;
    } else if (name == "file address") {
        request.m_Url = "file:///etc/hostname";
        request.m_Post = false;
    } else if (name == "ftp address") {
        // The address points at the scripted host's own port, so a transfer that spoke to it in
        // spite of the scheme could be noticed there.
        request.m_Url = "ftp://127.0.0.1:" + std::to_string(host.port()) + "/";
        request.m_Post = false;
    }
    const Outcome outcome = RunTransfer(std::move(request));
    ASSERT_TRUE(outcome.m_Ended);
    EXPECT_EQ(outcome.m_Failure, GetParam().expected) << outcome.m_Error;
    EXPECT_FALSE(outcome.m_Error.empty());
    if (name == "file address" || name == "ftp address") {
        EXPECT_EQ(host.requestCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OvHttpFailure,
                         ::testing::Values(FailureCase{"closed port", EFailure::Connection},
                                           FailureCase{"silent while receiving", EFailure::ReceiveStalled},
                                           FailureCase{"silent while sending", EFailure::SendStalled},
                                           FailureCase{"refusing read", EFailure::ReadRefused},
                                           FailureCase{"refusing write", EFailure::WriteRefused},
                                           FailureCase{"dropped connection", EFailure::SendReceive},
                                           FailureCase{"connect time-out", EFailure::ConnectTimeout},
                                           FailureCase{"file address", EFailure::Other},
                                           FailureCase{"ftp address", EFailure::Other}),
                         [](const auto& info) {
                             std::string text = info.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // "closed port" becomes "closed_port". The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (char& c : text)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return text;
                         });

class OvHttpTls : public ::testing::Test {
protected:
    // Made once for the suite and shared by its tests, which only read it. It is static because
    // the set-up functions that create and delete it are static too.
    static TlsFixture::Certificates* s_Certificates;
    static void SetUpTestSuite() { s_Certificates = new TlsFixture::Certificates(); }
    static void TearDownTestSuite()
    {
        delete s_Certificates;
        s_Certificates = nullptr;
    }
    static std::string Answer() { return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"; }
};

TlsFixture::Certificates* OvHttpTls::s_Certificates = nullptr;

TEST_F(OvHttpTls, VerifiedPeerAnswers)
{
    TlsFixture::Server server(s_Certificates->m_KeyPem, s_Certificates->m_CertFor127Pem, Answer());
    SRequest request = Post(Local(server.port(), "https"), "<e/>");
    request.m_CaFile = s_Certificates->m_CaFile;
    const Outcome outcome = RunTransfer(std::move(request));
    EXPECT_EQ(outcome.m_Failure, EFailure::None) << outcome.m_Error;
    EXPECT_EQ(outcome.m_Status, 200);
    EXPECT_EQ(outcome.m_Body, "ok");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_NE(server.received()[0].find("<e/>"), std::string::npos);
}

TEST_F(OvHttpTls, UntrustedOrMisnamedPeerFailsBeforeAnyRequestByte)
{
    struct Case {
        bool otherName;
        bool otherCa;
        EFailure expected;
    };
    // The first two peers have the right name and fail on their issuer, once against another CA
    // file and once without any. The third has a known issuer but a certificate for another name,
    // so it gets past the first check and fails on the second.
    for (const Case& c : {Case{false, true, EFailure::TlsUnknownCa}, Case{false, false, EFailure::TlsUnknownCa},
                          Case{true, false, EFailure::TlsVerify}}) {
        SCOPED_TRACE(int(c.expected));
        TlsFixture::Server server(s_Certificates->m_KeyPem,
                                  c.otherName ? s_Certificates->m_CertForOtherPem : s_Certificates->m_CertFor127Pem,
                                  Answer());
        SRequest request = Post(Local(server.port(), "https"), "<secret/>");
        // Without a CA file the system's store decides, which knows no test CA.
        if (c.otherCa)
            request.m_CaFile = s_Certificates->m_OtherCaFile;
        else if (c.otherName)
            request.m_CaFile = s_Certificates->m_CaFile;
        const Outcome outcome = RunTransfer(std::move(request));
        EXPECT_EQ(outcome.m_Failure, c.expected) << outcome.m_Error;
        EXPECT_EQ(outcome.m_Status, 0);
        // An unknown issuer stops the handshake; the name is checked right after it.
        if (!c.otherName) {
            EXPECT_EQ(server.handshakes(), 0);
        }
        // A connection may be recorded or not, but none may have delivered any bytes of the
        // request.
        for (const std::string& bytes : server.received())
            EXPECT_EQ(bytes, "");
    }
}

TEST(OvHttpCrackUrl, SplitsAbsoluteAddressesAndRefusesOthers)
{
    struct Case {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        uint16 port;
        const char* path;
        const char* extra;
    };
    // The first row names no port, so 443 has to come from its scheme. For the refused rows only
    // the return value is compared.
    const Case cases[] = {
        {"https://auth.example.invalid/Auth.svc", true, "https", "auth.example.invalid", 443, "/Auth.svc", ""},
        {"http://127.0.0.1:8080/a/b.svc?x=1", true, "http", "127.0.0.1", 8080, "/a/b.svc", "?x=1"},
        {"auth.example.invalid/Auth.svc", false, "", "", 0, "", ""},
        {"", false, "", "", 0, "", ""},
        {"https://", false, "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        SUrlParts parts;
        ASSERT_EQ(CrackUrl(c.url, parts), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(parts.m_Scheme, c.scheme);
        EXPECT_EQ(parts.m_Host, c.host);
        EXPECT_EQ(parts.m_Port, c.port);
        EXPECT_EQ(parts.m_Path, c.path);
        EXPECT_EQ(parts.m_Extra, c.extra);
    }
}

TEST(OvHttpCrackUrl, LoopbackHosts)
{
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1", "[::1]"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    // The last name starts with a loopback address but is an ordinary host name, so comparing the
    // beginning of the text is not enough.
    for (const char* host : {"128.0.0.1", "10.0.0.1", "example.invalid", "127.0.0.1.example.invalid", ""})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
}
