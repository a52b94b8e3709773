#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "tests/Modules/OvTestSupport.h"
#include "tests/online/StandIn/StandInHost.h"
#include "tests/platform/http/TlsFixture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ov::Zabrel;

const char* const kKey = "00112233445566778899aabbccddeeff";

struct Heard {
    std::string what;
    uint32 taskID;
    Ov::Result result;
};

struct RecordingAccountListener : AccountListener {
    void onLogin(uint32 taskID, Ov::Result result, Ov::SharedPointer<Account>) override
    {
        m_heard.push_back({"login", taskID, result});
    }
    void onLogout(Ov::Result result, Ov::SharedPointer<Account>) override { m_heard.push_back({"logout", 0, result}); }
    std::vector<Heard> m_heard;
};

struct SettingsListener : Ov::CoreListener {
    void onGetMarovaneSettings(uint32, Ov::Result result) override
    {
        m_result = result;
        ++m_calls;
    }
    Ov::Result m_result = 0;
    int m_calls = 0;
};

std::string narrow(const Pivra::PivraWideString& s)
{
    std::string out;
    for (uint32 i = 0; i < s.GetLength(); ++i)
        out += char(s.Data()[i]);
    return out;
}

class OvAccountTest : public OvTest::OvFixture {
protected:
    void SetUp() override
    {
        OvTest::OvFixture::SetUp();
        ASSERT_EQ(Ov::Core::create(kKey, "en-US", nullptr), Ov::CoreResult::SUCCESS);
        Ov::Core::getInstance()->addListener(&m_settings);
        TransportSettings transport;
        transport.serviceHost = "127.0.0.1";
        transport.allowPlainHttp = true;
        transport.stallLimitMs = 2000;
        setTransportSettings(transport);
    }
    void TearDown() override
    {
        m_account = Ov::SharedPointer<Account>();
        Ov::Core::getInstance()->removeListener(&m_settings);
        Ov::Core::destroy();
        setTransportSettings(TransportSettings());
        OvTest::OvFixture::TearDown();
    }

    // Fetches the configuration from the host, whose end points point back at it.
    void configure(StandIn::Host& host)
    {
        Ov::Core* core = Ov::Core::getInstance();
        core->setMarovaneHost("127.0.0.1", host.port());
        core->getMarovaneSettings();
        pumpUntil([&] { return m_settings.m_calls > 0; });
        ASSERT_EQ(m_settings.m_result, Ov::CoreResult::SUCCESS);
        m_account = Account::create(0);
        m_account->addListener(&m_listener);
    }

    template <typename F>
    void pumpUntil(F done)
    {
        for (int i = 0; i < 20000 && !done(); ++i) {
            Ov::Core::getInstance()->update(10);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    size_t loginsHeard() const
    {
        size_t n = 0;
        for (const Heard& h : m_listener.m_heard)
            n += h.what == "login";
        return n;
    }

    void waitLogins(size_t count)
    {
        pumpUntil([&] { return loginsHeard() >= count; });
        ASSERT_EQ(loginsHeard(), count);
    }

    bool loggedText(const std::string& text) const
    {
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    SettingsListener m_settings;
    RecordingAccountListener m_listener;
    Ov::SharedPointer<Account> m_account;
};

TEST_F(OvAccountTest, CreateChecksTheController)
{
    EXPECT_FALSE(Account::create(4));
    EXPECT_FALSE(Account::create(-1));
    Ov::SharedPointer<Account> account = Account::create(3);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->getController(), 3);
    EXPECT_EQ(account->getState(), 0u);
    EXPECT_FALSE(account->getUser());
}

TEST_F(OvAccountTest, SuccessfulLogInSendsTheCallAndKeepsTheToken)
{
    StandIn::Host host(8, 30000);
    configure(host);
    host.script(StandIn::Host::authenticated("tok&amp;en-1"));
    const uint32 id = m_account->login("te<ster", "se\"cret");
    EXPECT_EQ(m_account->getState(), 1u);
    waitLogins(1);
    EXPECT_EQ(m_listener.m_heard[0].taskID, id);
    EXPECT_EQ(m_listener.m_heard[0].result, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_account->getState(), 2u);
    ASSERT_TRUE(m_account->getUser());
    auto* info = dynamic_cast<UserInfo*>(m_account.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(narrow(info->getUserName()), "te<ster");
    // The raw text: entities are not decoded.
    EXPECT_EQ(narrow(info->getUserToken()), "tok&amp;en-1");

    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 2u);
    const StandIn::Request& call = requests[1];
    EXPECT_EQ(call.requestLine, "POST /AuthService.svc HTTP/1.1");
    EXPECT_EQ(StandIn::Host::header(call, "SOAPAction"),
              "\"http://zabrel.invalid/2008/08/IAuthenticationService/AuthenticateTesAccount\"");
    EXPECT_EQ(StandIn::Host::header(call, "Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(StandIn::Host::header(call, "Host"), "127.0.0.1:" + std::to_string(host.port()));
    EXPECT_EQ(call.body, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                         "xmlns=\"http://zabrel.invalid/2008/08\"><s:Body><AuthenticateTesAccount>"
                         "<Username>te&lt;ster</Username><Password>se&quot;cret</Password><Context>Game</Context>"
                         "<Activity>StandInActivity</Activity><Zone>US</Zone></AuthenticateTesAccount></s:Body>"
                         "</s:Envelope>");
    // Neither password nor token reaches the log.
    EXPECT_FALSE(loggedText("se\"cret"));
    EXPECT_FALSE(loggedText("se&quot;cret"));
    EXPECT_FALSE(loggedText("tok&amp;en-1"));
    EXPECT_TRUE(loggedText("AuthenticateTesAccount (username = te<ster)"));

    // A second log-in after success fails at start; the account stays logged in.
    const uint32 second = m_account->login("te<ster", "x");
    waitLogins(2);
    EXPECT_EQ(m_listener.m_heard[1].taskID, second);
    EXPECT_EQ(m_listener.m_heard[1].result, ZabrelResult::ALREADY_LOGGED_IN);
    EXPECT_EQ(m_account->getState(), 2u);

    m_account->logout();
    EXPECT_EQ(m_account->getState(), 0u);
    EXPECT_FALSE(m_account->getUser());
    EXPECT_EQ(narrow(info->getUserName()), "");
    EXPECT_TRUE(info->getUserToken().IsEmpty());
    ASSERT_EQ(m_listener.m_heard.size(), 3u);
    EXPECT_EQ(m_listener.m_heard[2].what, "logout");
    EXPECT_EQ(m_listener.m_heard[2].result, ZabrelResult::USER_LOGGED_OUT);
    EXPECT_TRUE(loggedText("Account [0] logged out (by user request)"));
}

TEST_F(OvAccountTest, AnswersWithoutAUsableTokenOrWithAFaultFail)
{
    struct Case {
        const char* name;
        StandIn::Reply reply;
        Ov::Result expected;
    };
    const Case cases[] = {
        {"empty token", StandIn::Host::authenticated(""), ZabrelResult::INVALID_AUTH_TOKEN},
        {"missing token", StandIn::Host::authenticationWithoutToken(), ZabrelResult::INVALID_ATTRIBUTE_RESPONSE},
        {"fault", StandIn::Host::fault("s:65540", "Wrong password", "3", "The password is wrong"),
         ZabrelResult::REQUEST_FAULTED},
        {"empty 500", StandIn::Host::emptyFault(), ZabrelResult::REQUEST_FAILED},
    };
    StandIn::Host host(16, 30000);
    configure(host);
    size_t expectedLogins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.script(c.reply);
        m_account->login("tester", "secret");
        waitLogins(++expectedLogins);
        EXPECT_EQ(m_listener.m_heard.back().result, c.expected);
        // A failed log-in ends the attempt: the next one may follow at once.
        EXPECT_EQ(m_account->getState(), 0u);
        EXPECT_FALSE(m_account->getUser());
    }
    EXPECT_TRUE(loggedText("SOAP Fault: Wrong password (code=65540) - The password is wrong"));
    // The retry after the failures succeeds.
    host.script(StandIn::Host::authenticated("t"));
    m_account->login("tester", "right");
    waitLogins(++expectedLogins);
    EXPECT_EQ(m_listener.m_heard.back().result, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_account->getState(), 2u);
    EXPECT_EQ(StandIn::Host::element(host.requests().back().body, "Password"), "right");
}

TEST_F(OvAccountTest, SecondLogInWhileLoggingInAndLogOutDuringALogIn)
{
    StandIn::Host host(8, 30000);
    configure(host);
    StandIn::Reply slow = StandIn::Host::authenticated("late");
    slow.silent = true;
    host.script(slow);
    const uint32 first = m_account->login("tester", "secret");
    const uint32 second = m_account->login("tester", "secret");
    waitLogins(1);
    EXPECT_EQ(m_listener.m_heard[0].taskID, second);
    EXPECT_EQ(m_listener.m_heard[0].result, ZabrelResult::ALREADY_LOGGING_IN);
    EXPECT_EQ(m_account->getState(), 1u);
    // Let the call reach the host, then log out while it waits for the answer.
    pumpUntil([&] { return host.requestCount() >= 2; });
    m_account->logout();
    ASSERT_EQ(m_listener.m_heard.size(), 3u);
    EXPECT_EQ(m_listener.m_heard[1].what, "login");
    EXPECT_EQ(m_listener.m_heard[1].taskID, first);
    EXPECT_EQ(m_listener.m_heard[1].result, ZabrelResult::USER_LOGGED_OUT);
    EXPECT_EQ(m_listener.m_heard[2].what, "logout");
    EXPECT_EQ(m_account->getState(), 0u);
    host.stop();
}

TEST_F(OvAccountTest, UntrustedEndPointsNeverGetThePassword)
{
    struct Case {
        const char* uri;
        bool allowPlain;
        const char* trusted;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9/AuthService.svc", true, "", true},
        {"http://127.0.0.1:9/AuthService.svc", false, "", false},
        {"http://10.0.0.1/AuthService.svc", true, "10.0.0.1", false},
        {"https://127.0.0.1/AuthService.svc", false, "", true},
        {"https://auth.example.invalid/AuthService.svc", false, "", false},
        {"https://auth.example.invalid/AuthService.svc", false, "AUTH.example.invalid", true},
        {"ftp://127.0.0.1/AuthService.svc", true, "", false},
        {"127.0.0.1/AuthService.svc", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        TransportSettings transport;
        transport.serviceHost = "127.0.0.1";
        transport.allowPlainHttp = c.allowPlain;
        if (*c.trusted)
            transport.trustedHosts.push_back(c.trusted);
        setTransportSettings(transport);
        EXPECT_EQ(isEndPointAllowed(c.uri), c.allowed);
        m_lines.clear();
        EXPECT_EQ(checkEndPoint("ZabrelAuthServiceURI", c.uri),
                  c.allowed ? Ov::Result(Ov::CoreResult::SUCCESS) : Ov::Result(ZabrelResult::INVALID_PARAMETER));
        EXPECT_EQ(loggedText("ZabrelAuthServiceURI"), !c.allowed);
    }
    // In the log-in: the task ends before any session is made.
    StandIn::Host host(8, 30000);
    TransportSettings transport;
    transport.serviceHost = "127.0.0.1";
    setTransportSettings(transport);
    transport.allowPlainHttp = true;
    setTransportSettings(transport);
    configure(host);
    transport.allowPlainHttp = false;
    setTransportSettings(transport);
    m_account->login("tester", "secret");
    waitLogins(1);
    EXPECT_EQ(m_listener.m_heard[0].result, ZabrelResult::INVALID_PARAMETER);
    EXPECT_EQ(host.requestCount(), 1u);
}

TEST_F(OvAccountTest, LogInOverVerifiedTlsAndRefusedForAnUnknownCa)
{
    TlsFixture::Certificates certificates;
    const StandIn::Reply answer = StandIn::Host::authenticated("tls-token");
    for (bool rightCa : {true, false}) {
        SCOPED_TRACE(rightCa ? "right CA" : "other CA");
        TlsFixture::Server tls(certificates.m_KeyPem, certificates.m_CertFor127Pem, answer.segments[0]);
        StandIn::Host host(8, 30000);
        // The configuration names the TLS server as the authentication end point.
        std::string document = host.configurationDocument();
        const std::string plain = "http://127.0.0.1:" + std::to_string(host.port()) + "/AuthService.svc";
        document.replace(document.find(plain), plain.size(),
                         "https://127.0.0.1:" + std::to_string(tls.port()) + "/AuthService.svc");
        host.script(StandIn::Host::ok(document));
        TransportSettings transport;
        transport.serviceHost = "127.0.0.1";
        transport.caFile = rightCa ? certificates.m_CaFile : certificates.m_OtherCaFile;
        setTransportSettings(transport);
        m_settings.m_calls = 0;
        m_listener.m_heard.clear();
        configure(host);
        m_account->login("tester", "secret");
        waitLogins(1);
        if (rightCa) {
            EXPECT_EQ(m_listener.m_heard[0].result, Ov::CoreResult::SUCCESS);
            ASSERT_EQ(tls.received().size(), 1u);
            EXPECT_EQ(StandIn::Host::element(tls.received()[0], "Password"), "secret");
        } else {
            EXPECT_EQ(m_listener.m_heard[0].result, ZabrelResult::SSL_ERROR_UNKNOWN_CA);
            EXPECT_EQ(tls.handshakes(), 0);
            for (const std::string& bytes : tls.received())
                EXPECT_EQ(bytes, "");
        }
        m_account->removeListener(&m_listener);
        m_account = Ov::SharedPointer<Account>();
    }
}

} // namespace
