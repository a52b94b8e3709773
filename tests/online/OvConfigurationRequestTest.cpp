#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/CoreTaskGetMarovaneSettings.h"
#include "tests/Modules/OvTestSupport.h"
#include "tests/online/StandIn/StandInHost.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

const char* const kKey = "00112233445566778899aabbccddeeff";

struct SettingsListener : Ov::CoreListener {
    void onGetMarovaneSettings(uint32 taskID, Ov::Result result) override
    {
        m_taskID = taskID;
        m_result = result;
        ++m_calls;
    }
    uint32 m_taskID = 0;
    Ov::Result m_result = 0;
    int m_calls = 0;
};

std::u16string wide(const Pivra::PivraWideString& s)
{
    return std::u16string(s.Data() ? s.Data() : u"", s.GetLength());
}

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

class OvConfigurationRequestTest : public OvTest::OvFixture {
protected:
    void SetUp() override
    {
        OvTest::OvFixture::SetUp();
        ASSERT_EQ(Ov::Core::create(kKey, "en-US", nullptr), Ov::CoreResult::SUCCESS);
        Ov::Core::getInstance()->addListener(&m_listener);
    }
    void TearDown() override
    {
        Ov::Core::getInstance()->removeListener(&m_listener);
        Ov::Core::destroy();
        OvTest::OvFixture::TearDown();
    }

    Ov::Result request(const char* host, uint16_t port, uint32 stepMs = 0)
    {
        Ov::Core* core = Ov::Core::getInstance();
        core->setMarovaneHost(host, port);
        const int before = m_listener.m_calls;
        const uint32 id = core->getMarovaneSettings();
        EXPECT_NE(id, 0u);
        for (int i = 0; i < 30000 && m_listener.m_calls == before; ++i) {
            core->update(stepMs);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_EQ(m_listener.m_calls, before + 1);
        EXPECT_EQ(m_listener.m_taskID, id);
        return m_listener.m_result;
    }

    bool logged(const std::string& text) const
    {
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::u16string property(const char16_t* name)
    {
        Pivra::PivraWideString text;
        if (!Ov::Core::getInstance()->getMarovanePropertySet()->getStringProperty(name, text))
            return u"<none>";
        return wide(text);
    }

    SettingsListener m_listener;
    StandIn::Host m_host;
};

TEST_F(OvConfigurationRequestTest, RequestTextAndEndPoints)
{
    ASSERT_EQ(request("127.0.0.1", m_host.port()), Ov::CoreResult::SUCCESS);
    ASSERT_EQ(m_host.requestCount(), 1u);
    EXPECT_EQ(m_host.requests()[0].bytes,
              std::string("GET /MatchMakingConfig.aspx?action=g_mmc&gid=") + kKey +
                  "&locale=en-US&format=xml HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string base = "http://127.0.0.1:" + std::to_string(m_host.port()) + "/";
    EXPECT_EQ(property(u"ZabrelUserServiceURI"), widen(base + "UserService.svc"));
    EXPECT_EQ(property(u"ZabrelAuthServiceURI"), widen(base + "AuthService.svc"));
    EXPECT_EQ(property(u"ZabrelTransferServiceURI"), widen(base + "TransferService.svc"));
    EXPECT_EQ(property(u"ZabrelAuthServiceActivity"), u"StandInActivity");
    EXPECT_TRUE(logged("Connected to Marovane!"));
    EXPECT_TRUE(logged("Received response from Marovane."));
    for (const OvTest::LoggedLine& line : m_lines)
        EXPECT_EQ(line.message.find(kKey), std::string::npos) << line.message;
}

TEST_F(OvConfigurationRequestTest, RepliesTheSetRefuses)
{
    struct Case {
        const char* name;
        StandIn::Reply reply;
        Ov::Result result;
    };
    const std::vector<Case> cases = {
        {"no RESPONSE", StandIn::Host::ok("<OTHER><A><VALUE>x</VALUE></A></OTHER>"),
         Ov::CoreResult::MAROVANE_INVALID_DATA},
        {"empty body", StandIn::Host::ok(""), Ov::CoreResult::MAROVANE_INVALID_DATA},
        {"404", [] {
             StandIn::Reply reply;
             reply.segments = {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
             return reply;
         }(),
         Ov::CoreResult::MAROVANE_INVALID_DATA},
        {"broken header", [] {
             StandIn::Reply reply;
             reply.segments = {"HTTP/1.1 200 OK\r\n\r\n<RESPONSE/>"};
             return reply;
         }(),
         Ov::CoreResult::HTTP_CONNECTION_INVALID_HEADER},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        m_lines.clear();
        m_host.script(entry.reply);
        EXPECT_EQ(request("127.0.0.1", m_host.port()), entry.result);
        if (entry.result == Ov::CoreResult::MAROVANE_INVALID_DATA) {
            EXPECT_TRUE(logged("Invalid data received from Marovane:\n"));
        }
    }
    // Nothing was ever accepted.
    EXPECT_EQ(property(u"ZabrelUserServiceURI"), u"<none>");
    EXPECT_TRUE(logged("Failed reading marovane property set not initialized"));
}

TEST_F(OvConfigurationRequestTest, SecondReplyReplacesTheDocumentAndBadUtf8IsReplaced)
{
    m_host.script(StandIn::Host::ok("<?xml version=\"1.0\"?><RESPONSE><A><VALUE>first</VALUE></A></RESPONSE>"));
    ASSERT_EQ(request("127.0.0.1", m_host.port()), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(property(u"A"), u"first");
    m_host.script(StandIn::Host::ok("<RESPONSE><A><VALUE>a\xFF" "b</VALUE></A></RESPONSE>"));
    ASSERT_EQ(request("127.0.0.1", m_host.port()), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(property(u"A"), u"a\xFFFD" u"b");
}

TEST_F(OvConfigurationRequestTest, ResolverFailureMakesNoConnection)
{
    EXPECT_EQ(request("", m_host.port()), Ov::CoreResult::DNS_HOST_NAME_INVALID);
    EXPECT_FALSE(logged("Connecting to Marovane"));
    EXPECT_EQ(m_host.requestCount(), 0u);
}

TEST_F(OvConfigurationRequestTest, ClosedPortFails)
{
    StandIn::Host closed;
    const uint16_t port = closed.port();
    closed.stop();
    // The connect is under way when it returns; the refusal comes with the
    // first readiness test, before anything was sent.
    EXPECT_EQ(request("127.0.0.1", port), Ov::CoreResult::SOCKET_SEND_ERROR);
    EXPECT_TRUE(logged("HTTPConnection: OOB data or error detected."));
    EXPECT_FALSE(logged("HTTPConnection: Request to send:"));
}

TEST_F(OvConfigurationRequestTest, SilentHostTimesOutAfterFifteenSeconds)
{
    StandIn::Reply reply;
    reply.silent = true;
    m_host.script(reply);
    EXPECT_EQ(request("127.0.0.1", m_host.port(), 250), Ov::CoreResult::TASK_TIMEOUT);
    m_host.stop();
}

} // namespace
