/*
 * Checks the life of a SOAP session: creating it, sending calls to a scripted HTTP host on the
 * loopback address, and reading the service addresses from a configuration document. Results
 * arrive through listener callbacks, so the tests wait in pumpUntil on what CallListener has
 * recorded and then compare task ids and results. The fixture's collected log lines show which
 * error was reported, and they are cleared before a step whose message matters.
 */
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/MarovanePropertySet.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/SOAPSessionInternal.h"
#include "tests/online/LoopbackCoreFixture.h"
#include "tests/online/StandIn/StandInHost.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ov::Zabrel;

struct CallListener : SOAPSessionListener {
    void onCreateSOAPSession(uint32 taskID, Ov::Result result, Ov::SharedPointer<SOAPSession> session) override
    {
        m_created.push_back({taskID, result});
        // Keeps the session alive for the test and lets onSendRequest reach it for leaving.
        m_session = session;
    }
    void onSendRequest(uint32 taskID, Ov::Result result, Ov::SharedPointer<SOAPResponse> response) override
    {
        m_sent.push_back({taskID, result});
        // A null text pointer is replaced by an empty literal, because a u16string must not be
        // built from null. The length is passed along, so the text need not end at a zero
        // character.
        if (response)
            m_bodies.push_back(std::u16string(response->getText().Data() ? response->getText().Data() : u"",
                                              response->getText().GetLength()));
        // Leaves while the session is still telling its listeners, after the notice was recorded.
        // The session therefore has to cope with its listener list changing during the round.
        if (m_leaveOnNotice && m_session)
            m_session->removeListener(this);
    }
    std::vector<std::pair<uint32, Ov::Result>> m_created;
    std::vector<std::pair<uint32, Ov::Result>> m_sent;
    std::vector<std::u16string> m_bodies;
    Ov::SharedPointer<SOAPSession> m_session;
    bool m_leaveOnNotice = false;
};

class EchoRequest : public SOAPRequest {
public:
    explicit EchoRequest(const char16_t* text) { m_envelope.getText() = text; }
};

class SOAPSessionTest : public OvTest::LoopbackCoreFixture {
protected:
    // Compares whole messages, not parts of them, so the expected text has to match the log line
    // exactly.
    bool logged(const std::string& text) const
    {
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.message == text)
                return true;
        return false;
    }
};

TEST_F(SOAPSessionTest, CreationWithAndWithoutListener)
{
    CallListener listener;
    const uint32 id = SOAPSession::createSOAPSession(Ov::Address(), &listener);
    EXPECT_NE(id, 0u);
    pumpUntil([&] { return !listener.m_created.empty(); });
    ASSERT_EQ(listener.m_created.size(), 1u);
    // The id returned by the call and the id in the callback must match; it is how a caller tells
    // several creations apart.
    EXPECT_EQ(listener.m_created[0], std::make_pair(id, Ov::Result(Ov::CoreResult::SUCCESS)));
    EXPECT_TRUE(listener.m_session);

    m_lines.clear();
    SOAPSession::createSOAPSession(Ov::Address(), nullptr);
    // Without a listener no callback can be awaited, so the test waits for the task manager to run
    // dry before it looks at the log.
    pumpUntil([&] { return Ov::Core::getInstance()->getTaskManager()->isIdle(); });
    EXPECT_TRUE(logged("Invalid SOAP Session Listener pointer"));

    // Started directly, without the task manager, because an empty session pointer is to be
    // refused by start itself.
    SOAPSessionCreateTask orphan(Ov::SharedPointer<SOAPSessionInternal>(), &listener);
    EXPECT_EQ(orphan.start(), ZabrelResult::INVALID_PARAMETER);
    EXPECT_TRUE(logged("Invalid SOAP Session pointer"));
}

TEST_F(SOAPSessionTest, TwoCallsInFlightAreToldToEveryListenerAndOneMayLeaveDuringTheNotice)
{
    StandIn::Host host(8, 30000);
    host.script(StandIn::Host::ok("<r>one</r>"));
    host.script(StandIn::Host::ok("<r>two</r>"));
    CallListener first;
    CallListener second;
    SOAPSession::createSOAPSession(Ov::Address(), &first);
    pumpUntil([&] { return !first.m_created.empty(); });
    ASSERT_TRUE(first.m_session);
    Ov::SharedPointer<SOAPSession> session = first.m_session;
    second.m_session = session;
    first.m_leaveOnNotice = true;
    // Being told of the creation does not bring the notices for sent requests; the test adds the
    // listener for those separately.
    session->addListener(&first);
    session->addListener(&second);
    const std::string uri = "http://127.0.0.1:" + std::to_string(host.port()) + "/Echo.svc";
    Ov::SharedPointer<SOAPRequest> a(Pivra::PivraNewWith<EchoRequest>(Pivra::GetDefaultAllocator(), u"<a/>"));
    a->setURI(uri.c_str());
    // Request a has an action but no host of its own, and b the reverse, so each header is checked
    // on the request that sets it.
    a->setSOAPAction("urn:echo/Echo");
    Ov::SharedPointer<SOAPRequest> b(Pivra::PivraNewWith<EchoRequest>(Pivra::GetDefaultAllocator(), u"<b/>"));
    b->setURI(uri.c_str());
    b->setHost("users.example.invalid");
    // The setter adds the quotation marks: urn:echo/Echo goes in and "urn:echo/Echo" comes out,
    // the same form that is expected in the header on the wire.
    EXPECT_EQ(std::string(a->getSOAPAction().Data()), "\"urn:echo/Echo\"");
    const uint32 ida = session->sendRequest(a);
    const uint32 idb = session->sendRequest(b);
    EXPECT_NE(ida, idb);
    // Waits on the second listener, since the first stops counting after one notice and would
    // never reach 2.
    pumpUntil([&] { return second.m_sent.size() == 2; });
    ASSERT_EQ(second.m_sent.size(), 2u);
    // The first listener left in its first notice: the second still heard both.
    EXPECT_EQ(first.m_sent.size(), 1u);
    // Either call may finish first, so the ids are matched as a set and not by position.
    for (const auto& [id, result] : second.m_sent) {
        EXPECT_TRUE(id == ida || id == idb);
        EXPECT_EQ(result, Ov::CoreResult::SUCCESS);
    }
    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 2u);
    bool sawHost = false;
    for (const StandIn::Request& request : requests)
        if (request.body == "<b/>") {
            sawHost = StandIn::Host::header(request, "Host") == "users.example.invalid";
        } else {
            EXPECT_EQ(StandIn::Host::header(request, "SOAPAction"), "\"urn:echo/Echo\"");
        }
    EXPECT_TRUE(sawHost);
    // Takes the listener off before it goes out of scope, since the session was given its bare
    // address.
    session->removeListener(&second);
}

TEST_F(SOAPSessionTest, EndPointRecordFromTheConfiguration)
{
    struct Case {
        const char* document;
        Ov::Result expected;
        const char* error;
        const char* host;
    };
    // The first document is complete, and its host is expected without the port 8443. The second
    // lacks the config service entry. The third has a user service address without a scheme, which
    // cannot be split into its parts.
    const Case cases[] = {
        {"<RESPONSE><ZabrelTransferServiceURI><VALUE>https://t.invalid/T.svc</VALUE></ZabrelTransferServiceURI>"
         "<ZabrelContentServiceURI><VALUE>https://c.invalid/C.svc</VALUE></ZabrelContentServiceURI>"
         "<ZabrelConfigServiceURI><VALUE>https://g.invalid/G.svc</VALUE></ZabrelConfigServiceURI>"
         "<ZabrelUserServiceURI><VALUE>https://u.invalid:8443/U.svc</VALUE></ZabrelUserServiceURI></RESPONSE>",
         Ov::CoreResult::SUCCESS, nullptr, "u.invalid"},
        {"<RESPONSE><ZabrelTransferServiceURI><VALUE>https://t.invalid/T.svc</VALUE></ZabrelTransferServiceURI>"
         "<ZabrelContentServiceURI><VALUE>https://c.invalid/C.svc</VALUE></ZabrelContentServiceURI>"
         "<ZabrelUserServiceURI><VALUE>https://u.invalid/U.svc</VALUE></ZabrelUserServiceURI></RESPONSE>",
         Ov::CoreResult::MAROVANE_INVALID_DATA, "Failed to get ConfigService URI from Marovane", ""},
        {"<RESPONSE><ZabrelTransferServiceURI><VALUE>https://t.invalid/T.svc</VALUE></ZabrelTransferServiceURI>"
         "<ZabrelContentServiceURI><VALUE>https://c.invalid/C.svc</VALUE></ZabrelContentServiceURI>"
         "<ZabrelConfigServiceURI><VALUE>https://g.invalid/G.svc</VALUE></ZabrelConfigServiceURI>"
         "<ZabrelUserServiceURI><VALUE>u.invalid/U.svc</VALUE></ZabrelUserServiceURI></RESPONSE>",
         Ov::CoreResult::MAROVANE_INVALID_DATA, "Failed to crack ZabrelUserServiceURI", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const std::string document = c.document;
        // Widens character by character, which is enough because the documents are plain ASCII.
        const std::u16string wide(document.begin(), document.end());
        // The property set belongs to the Core instance and is shared by the cases, so each one
        // loads its own document before the record is initialised.
        auto* set = static_cast<Ov::MarovanePropertySet*>(Ov::Core::getInstance()->getMarovanePropertySet().get());
        ASSERT_TRUE(set->setData(wide.c_str()));
        m_lines.clear();
        Ov::SharedPointer<ZabrelSoapSession> record(Pivra::PivraNewWith<ZabrelSoapSession>(Pivra::GetDefaultAllocator()));
        EXPECT_EQ(record->initialize(), c.expected);
        EXPECT_EQ(std::string(record->getUserServiceHost().Data() ? record->getUserServiceHost().Data() : ""), c.host);
        // Expected in the failing cases too: the content service address is already stored when
        // the config or user service entry makes initialize fail.
        EXPECT_EQ(std::string(record->getContentServiceURI().Data()), "https://c.invalid/C.svc");
        if (c.error) {
            EXPECT_TRUE(logged(c.error));
        }
    }
}

} // namespace
