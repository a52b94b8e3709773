// Sessions between engines in one process over real loopback TCP on free
// ports: joins, slots, events and bundles, leaving, and peers that break the
// rules. Every wait is bounded.

#include "engine/services/Logger.h"
#include "netcom/NetComEngine2.h"
#include "netcom/WireFrame.h"
#include "platform/Clock.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace ZQ::NetComEngine2;

namespace {

// Longest wait in milliseconds unless a caller passes its own. A wait ends as soon as its
// condition holds, so a generous bound costs nothing while the tests pass.
constexpr uint32 kBoundMs = 5000;

using Engines = std::vector<CNetComEngine2*>;

// Polls every engine until done() holds; false when the bound passed first.
bool PumpUntil(const Engines& engines, const std::function<bool()>& done, uint32 boundMs = kBoundMs)
{
    // Unsigned subtraction below keeps the elapsed time right when the tick count wraps: from
    // 0xFFFFFFFE to 3 gives 5.
    const uint32 start = Platform::GetSystemClock().GetTickCount();
    for (;;) {
        for (CNetComEngine2* engine : engines)
            engine->Poll();
        // Tested after polling, so it sees fresh state, and before the time check, so a condition
        // met in the last round still counts.
        if (done())
            return true;
        if (Platform::GetSystemClock().GetTickCount() - start > boundMs)
            return false;
        for (CNetComEngine2* engine : engines)
            engine->WaitForTraffic(1);
    }
}

// A host of four slots on a free loopback port: 0 is its own, the other
// slots typed as given.
std::unique_ptr<CNetComEngine2> MakeHost(CSlot::ESlotType t1, CSlot::ESlotType t2, CSlot::ESlotType t3)
{
    auto host = std::make_unique<CNetComEngine2>();
    // Port 0 asks the system for a free one; GetListenPort tells clients which it became. The
    // slots exist once hosting has begun, so their types are set after that.
    EXPECT_TRUE(host->HostSession(4, "127.0.0.1", 0));
    EXPECT_NE(host->GetListenPort(), 0);
    host->GetSessionProtocol().GetSlot(1)->SetType(t1);
    host->GetSessionProtocol().GetSlot(2)->SetType(t2);
    host->GetSessionProtocol().GetSlot(3)->SetType(t3);
    return host;
}

std::unique_ptr<CNetComEngine2> Join(CNetComEngine2& host)
{
    // Returns while the join is still in progress; the caller must pump both engines until
    // HasSession holds.
    auto client = std::make_unique<CNetComEngine2>();
    EXPECT_TRUE(client->JoinSession("127.0.0.1", host.GetListenPort(), u"Client"));
    return client;
}

std::vector<int32> Ids(const std::vector<CEventMessage>& events)
{
    std::vector<int32> ids;
    for (const CEventMessage& e : events)
        ids.push_back(e.GetId());
    return ids;
}

// A peer that speaks raw bytes: connects, or listens and takes one connection.
class CRawPeer {
public:
    ~CRawPeer()
    {
        Platform::CloseSocket(m_Socket);
        Platform::CloseSocket(m_Listener);
    }
    void Connect(uint16 port) { m_Socket = Platform::ConnectTcp("127.0.0.1", port, 2000); }
    uint16 Listen()
    {
        uint16 port = 0;
        m_Listener = Platform::CreateLoopbackListener(0, &port);
        return port;
    }
    bool Accept(const Engines& engines)
    {
        // Each round tries again and stores the result, so m_Socket stays negative until a
        // connection arrives. The engines are polled meanwhile so that their side of the connect
        // can go on.
        return PumpUntil(engines, [&] { return (m_Socket = Platform::AcceptConnection(m_Listener)) >= 0; });
    }
    // Expects the socket to take the bytes in one call, which suits small frames; SendAll copes
    // with a full socket. A failed ASSERT leaves this method but not the calling test.
    void Send(const std::vector<BYTE>& bytes) { ASSERT_EQ(Platform::SendSocket(m_Socket, bytes.data(), bytes.size()), static_cast<int64>(bytes.size())); }
    void Send(const CWireFrame& frame)
    {
        std::vector<BYTE> coded;
        EncodeWireFrame(frame, coded);
        Send(coded);
    }
    // Whether the other side closed (reads and drops what came first).
    bool IsClosed()
    {
        BYTE buffer[4096];
        for (;;) {
            // Data already received is read away until the socket reports closed or empty. Calling
            // this repeatedly also keeps the peer's receive side from filling up.
            const int64 n = Platform::ReceiveSocket(m_Socket, buffer, sizeof(buffer));
            if (n == Platform::kSocketClosed)
                return true;
            if (n == Platform::kSocketWouldBlock)
                return false;
        }
    }

    // Sends all bytes, polling the engines while the socket is full; false
    // when the other side closed first or the bound passed.
    bool SendAll(const std::vector<BYTE>& bytes, const Engines& engines)
    {
        // Lives outside the lambda, so a round after a full socket resumes at the first unsent
        // byte.
        size_t sent = 0;
        return PumpUntil(engines, [&] {
            while (sent < bytes.size()) {
                const int64 n = Platform::SendSocket(m_Socket, bytes.data() + sent, bytes.size() - sent);
                // True just ends the waiting; the final comparison with bytes.size() turns an
                // early close into false.
                if (n == Platform::kSocketClosed)
                    return true;
                if (n == Platform::kSocketWouldBlock)
                    return false;
                sent += static_cast<size_t>(n);
            }
            return true;
        }) && sent == bytes.size();
    }

    int m_Socket = -1;
    int m_Listener = -1;
};

// The log's lines while it is alive.
class CLogLines : public CConsoleTemplate {
public:
    // The logger is given a pointer to this object, so the destructor must unregister it before
    // the lines go away.
    CLogLines() { CLogger::GetInstance()->AddListener(this); }
    ~CLogLines() override { CLogger::GetInstance()->RemoveListener(this); }
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : m_Lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::string> m_Lines;
};

} // namespace

TEST(NetSession, JoinsTakeTheLowestFreeHumanSlotAndAreRefusedWhenFullOrStarted)
{
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_HUMAN, CSlot::SLOT_HUMAN);
    auto a = Join(*host);
    // One join is completed before the next begins, which fixes who gets slots 1, 2 and 3.
    ASSERT_TRUE(PumpUntil({host.get(), a.get()}, [&] { return a->HasSession(); }));
    auto b = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get()}, [&] { return b->HasSession(); }));
    auto c = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get(), c.get()}, [&] { return c->HasSession(); }));
    EXPECT_FALSE(a->IsHost());
    EXPECT_EQ(a->GetOwnSlot(), 1);
    EXPECT_EQ(b->GetOwnSlot(), 2);
    EXPECT_EQ(c->GetOwnSlot(), 3);
    EXPECT_EQ(host->GetClientCount(), 3);
    EXPECT_EQ(a->GetStatus(), CNetComEngine2::STATUS_LOBBY);
    // Every participant sees the full table: nobody waits for a slot.
    const Engines all = {host.get(), a.get(), b.get(), c.get()};
    // The host's update for the last join may reach this client later than c learns of its own
    // session, so the test waits for it.
    ASSERT_TRUE(PumpUntil(all, [&] { return !a->GetSessionProtocol().HasOpenSlot(); }));
    EXPECT_FALSE(host->GetSessionProtocol().HasOpenSlot());
    EXPECT_EQ(a->GetSessionProtocol().GetSlots(), host->GetSessionProtocol().GetSlots());
    EXPECT_EQ(a->GetSessionProtocol().CountSlots(CSlot::SLOT_HUMAN), 4);

    // A fifth participant finds no slot.
    auto e = Join(*host);
    std::string reason;
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get(), c.get(), e.get()}, [&] { return e->TakeSessionLost(reason); }));
    EXPECT_NE(reason.find("no slot is open"), std::string::npos) << reason;
    EXPECT_FALSE(e->HasSession());
    EXPECT_EQ(host->GetClientCount(), 3);
    c->LeaveSession();

    // Leaving the lobby frees the slot for everybody.
    b->LeaveSession();
    // Either departure, c's or b's, satisfies this wait. The next one, for a client count of 1,
    // makes sure that both are done before slots 2 and 3 are inspected.
    ASSERT_TRUE(PumpUntil({host.get(), a.get()}, [&] { return a->GetSessionProtocol().HasOpenSlot(); }));
    ASSERT_TRUE(PumpUntil({host.get(), a.get()}, [&] { return host->GetClientCount() == 1; }));
    EXPECT_TRUE(host->GetSessionProtocol().GetSlot(2)->IsFreeHuman());
    EXPECT_TRUE(host->GetSessionProtocol().GetSlot(3)->IsFreeHuman());

    // After the start nobody joins, although a slot is free.
    host->StartGame();
    ASSERT_TRUE(PumpUntil({host.get(), a.get()}, [&] { return a->GetStatus() == CNetComEngine2::STATUS_IN_GAME; }));
    // Slots 2 and 3 are free here, so the refusal must come from the start of the game and carry
    // its own reason.
    auto d = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), d.get()}, [&] { return d->TakeSessionLost(reason); }));
    EXPECT_NE(reason.find("the game has started"), std::string::npos) << reason;
    EXPECT_EQ(host->GetClientCount(), 1);
}

TEST(NetSession, AClientsEventReachesEveryoneAtTheSameTickWithTheClientsSlot)
{
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_COMPUTER, CSlot::SLOT_COMPUTER);
    auto client = std::make_unique<CNetComEngine2>();
    // Put before the session exists: it waits for the join.
    client->GetSyncProtocol().PutEvent(CEventMessage(0x1000001A, {1}));
    ASSERT_TRUE(client->JoinSession("127.0.0.1", host->GetListenPort(), u"Client"));
    // Waiting for each event to arrive before the next is put fixes the order the bundle is
    // checked for.
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] { return host->GetSyncProtocol().GetPendingEventCount() == 1; }));

    // A payload that names another slot changes nothing: the connection says who sent it.
    CEventMessage forged(0x50000002, {7, 8});
    forged.SetSenderSlot(3);
    client->GetSyncProtocol().PutEvent(forged);
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] { return host->GetSyncProtocol().GetPendingEventCount() == 2; }));
    host->GetSyncProtocol().PutEvent(CEventMessage(0x10000016, {}));

    std::vector<CEventMessage> onHost;
    // This call packs the three pending events and also sends the bundle to the client.
    ASSERT_TRUE(host->GetNextTickEvents(onHost));
    ASSERT_EQ(Ids(onHost), (std::vector<int32>{0x1000001A, 0x50000002, 0x10000016}));
    EXPECT_EQ(onHost[0].GetSenderSlot(), 1);
    EXPECT_EQ(onHost[1].GetSenderSlot(), 1);
    EXPECT_EQ(onHost[1].GetData(), (std::vector<int32>{7, 8}));
    EXPECT_EQ(onHost[2].GetSenderSlot(), 0);

    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] { return client->GetHostSyncQueueLength() == 1; }));
    std::vector<CEventMessage> onClient;
    ASSERT_TRUE(client->GetNextTickEvents(onClient));
    EXPECT_EQ(onClient, onHost);
    // A client cannot make a bundle itself: with its queue empty it has to wait for the host's
    // next one, whereas a host gets one per call.
    EXPECT_FALSE(client->GetNextTickEvents(onClient));
}

TEST(NetSession, BundlesQueueOnAClientThatIsBehind)
{
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_COMPUTER, CSlot::SLOT_COMPUTER);
    // Bundles packed before the join are not the client's.
    host->Poll();
    std::vector<CEventMessage> events;
    // This uses up a tick before the join. The client must start with the host's next bundle, so
    // its queue later holds five, not six.
    ASSERT_TRUE(host->GetNextTickEvents(events));
    auto client = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] { return client->HasSession(); }));
    for (int32 tick = 0; tick < 5; ++tick) {
        host->GetSyncProtocol().PutEvent(CEventMessage(0x40000007, {tick}));
        ASSERT_TRUE(host->GetNextTickEvents(events));
    }
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] { return client->GetHostSyncQueueLength() == 5; }));
    for (int32 tick = 0; tick < 5; ++tick) {
        ASSERT_TRUE(client->GetNextTickEvents(events));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].GetData(), (std::vector<int32>{tick}));
        // One bundle leaves the queue per call: 4 are left after tick 0 and 0 after tick 4. A
        // client that lags therefore catches up without skipping.
        EXPECT_EQ(client->GetHostSyncQueueLength(), 4 - tick);
    }
    EXPECT_FALSE(client->GetNextTickEvents(events));
}

TEST(NetSession, LeavingARunningGameLeavesTheSlotGoneAndAHostThatLeavesEndsTheClients)
{
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_HUMAN, CSlot::SLOT_COMPUTER);
    auto a = Join(*host);
    auto b = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get()}, [&] { return a->HasSession() && b->HasSession(); }));
    host->StartGame();
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get()}, [&] {
        return a->GetStatus() == CNetComEngine2::STATUS_IN_GAME && b->GetStatus() == CNetComEngine2::STATUS_IN_GAME;
    }));

    b->LeaveSession();
    ASSERT_TRUE(PumpUntil({host.get(), a.get()}, [&] {
        return a->GetSessionProtocol().GetSlot(2)->GetHolder() == CSlot::HOLDER_GONE;
    }));
    // Unlike in the lobby, the slot does not become free again: its holder is marked gone and it
    // keeps its human type, so slots 0, 1 and 2 still make a count of 3.
    EXPECT_EQ(host->GetSessionProtocol().GetSlot(2)->GetHolder(), CSlot::HOLDER_GONE);
    EXPECT_EQ(host->GetSessionProtocol().CountSlots(CSlot::SLOT_HUMAN), 3);
    // The game goes on with the others.
    std::vector<CEventMessage> events;
    host->GetSyncProtocol().PutEvent(CEventMessage(0x10000016, {}));
    ASSERT_TRUE(host->GetNextTickEvents(events));
    ASSERT_TRUE(PumpUntil({host.get(), a.get()}, [&] { return a->GetHostSyncQueueLength() == 1; }));

    host->LeaveSession();
    std::string reason;
    // The host is not polled any more, so what LeaveSession itself did must be enough for the
    // client to notice.
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->TakeSessionLost(reason); }));
    EXPECT_NE(reason.find("host left"), std::string::npos) << reason;
    EXPECT_TRUE(a->IsSessionLost());
    EXPECT_FALSE(a->TakeSessionLost(reason));
}

TEST(NetSession, ABrokenFrameEndsOnlyItsConnection)
{
    // Slot 2 stays free, so a full table cannot be why the bad connections end.
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_HUMAN, CSlot::SLOT_COMPUTER);
    auto good = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), good.get()}, [&] { return good->HasSession(); }));

    struct SCase {
        const char* m_What;
        std::vector<BYTE> m_Bytes;
    };
    std::vector<BYTE> event;
    EncodeWireFrame(CWireFrame::Event(CEventMessage(1, {})), event);
    std::vector<BYTE> bundle;
    EncodeWireFrame(CWireFrame::Bundle(0, {}), bundle);
    // The first four bytes are the length, lowest byte first: 00 00 20 00 announces 0x200000 =
    // 2097152 bytes and is refused before a body arrives. The second case has a valid length of 1
    // and an unknown kind byte, 0x7E. The next two are well formed but not allowed from a peer
    // that has not joined or is not the host.
    const SCase cases[] = {
        {"too long", {0x00, 0x00, 0x20, 0x00}},
        {"unknown kind", {0x01, 0x00, 0x00, 0x00, 0x7E}},
        {"an event before the join", event},
        {"a host's frame", bundle},
        // A frame that would be 64 KiB, trickled in before any join.
        {"a large frame before the join", [] {
             // Sized once: the header is written into the filled body.
             std::vector<BYTE> bytes(4 + CTransmissionProtocolImpl::kMaxUnjoinedBytes, 0x06);
             // Lowest byte first this is 0x00010000 = 65536. It replaces four of the filler bytes,
             // so kMaxUnjoinedBytes bytes follow it.
             const BYTE header[] = {0x00, 0x00, 0x01, 0x00};
             std::copy(std::begin(header), std::end(header), bytes.begin());
             return bytes;
         }()},
    };
    for (const SCase& c : cases) {
        CRawPeer raw;
        raw.Connect(host->GetListenPort());
        ASSERT_GE(raw.m_Socket, 0);
        raw.Send(c.m_Bytes);
        ASSERT_TRUE(PumpUntil({host.get(), good.get()}, [&] { return raw.IsClosed(); })) << c.m_What;
    }
    // The joined client was served all along.
    std::vector<CEventMessage> events;
    host->GetSyncProtocol().PutEvent(CEventMessage(0x10000016, {}));
    ASSERT_TRUE(host->GetNextTickEvents(events));
    ASSERT_TRUE(PumpUntil({host.get(), good.get()}, [&] { return good->GetHostSyncQueueLength() == 1; }));
    EXPECT_FALSE(good->IsSessionLost());
    EXPECT_EQ(host->GetClientCount(), 1);
}

TEST(NetSession, AClientDropsAHostThatBreaksTheRules)
{
    // The raw peer plays the host here: m_Frames is sent in order after the client connects, and
    // m_Reason is the exact text the client must report.
    struct SCase {
        const char* m_What;
        std::vector<CWireFrame> m_Frames;
        const char* m_Reason;
    };
    // The third argument of JoinAccepted is the tick of the first bundle expected: after 4, a
    // bundle for tick 5 is refused. The second is the slot count: 2 is announced, so a table with
    // one slot does not fit.
    const SCase cases[] = {
        {"a bundle for a later tick", {CWireFrame::JoinAccepted(1, 2, 4), CWireFrame::Bundle(5, {})},
         "a bundle for a tick that is not the next one"},
        {"a bundle before the join", {CWireFrame::Bundle(0, {})}, "a bundle before the join"},
        {"a slot table of another size",
         {CWireFrame::JoinAccepted(1, 2, 0), CWireFrame::SessionState(1, {CSlot(CSlot::SLOT_HUMAN)})},
         "a session state that does not fit"},
        {"a client's frame", {CWireFrame::JoinAccepted(1, 2, 0), CWireFrame::Event(CEventMessage(1, {}))},
         "a frame only a client sends"},
    };
    for (const SCase& c : cases) {
        CRawPeer fakeHost;
        const uint16 port = fakeHost.Listen();
        CNetComEngine2 client;
        ASSERT_TRUE(client.JoinSession("127.0.0.1", port, u"Client"));
        ASSERT_TRUE(fakeHost.Accept({&client})) << c.m_What;
        for (const CWireFrame& frame : c.m_Frames)
            fakeHost.Send(frame);
        std::string reason;
        ASSERT_TRUE(PumpUntil({&client}, [&] { return client.TakeSessionLost(reason); })) << c.m_What;
        EXPECT_EQ(reason, c.m_Reason) << c.m_What;
        EXPECT_EQ(client.GetHostSyncQueueLength(), 0) << c.m_What;
    }
}

TEST(NetSession, ASilentHostIsLostAfterTheWaitTimeOut)
{
    CRawPeer fakeHost;
    const uint16 port = fakeHost.Listen();
    CNetComEngine2 client;
    // Set before joining, so it already applies when the host falls silent after its one frame.
    client.SetWaitForPlayerTimeout(300);
    ASSERT_TRUE(client.JoinSession("127.0.0.1", port, u"Client"));
    ASSERT_TRUE(fakeHost.Accept({&client}));
    fakeHost.Send(CWireFrame::JoinAccepted(1, 2, 0));
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.HasSession(); }));
    const uint32 joined = Platform::GetSystemClock().GetTickCount();
    std::string reason;
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.TakeSessionLost(reason); }));
    // The clock is read after the client has seen the accept, so the measured span can fall short
    // of 300; 250 leaves 50 for that.
    EXPECT_GE(Platform::GetSystemClock().GetTickCount() - joined, 250u);
    EXPECT_NE(reason.find("time-out"), std::string::npos) << reason;
    // It kept its side alive meanwhile.
    EXPECT_TRUE(client.IsSessionLost());
}

TEST(NetSession, AJoinToNoHostIsLost)
{
    CRawPeer closed;
    const uint16 port = closed.Listen();
    // Listening and closing again yields a port number that was free a moment ago and now has no
    // listener.
    Platform::CloseSocket(closed.m_Listener);
    // Otherwise the destructor would close the same descriptor a second time, and by then the
    // number could belong to another socket.
    closed.m_Listener = -1;
    CNetComEngine2 client;
    // Loopback may refuse at once; otherwise the poll finds it.
    if (client.JoinSession("127.0.0.1", port, u"Client")) {
        std::string reason;
        ASSERT_TRUE(PumpUntil({&client}, [&] { return client.TakeSessionLost(reason); }));
    }
    EXPECT_FALSE(client.HasSession());
    EXPECT_FALSE(client.JoinSession("not an address", port, u"Client"));
}

TEST(NetSession, AClientFloodingLargeEventsIsDroppedAndTheOtherPlaysOn)
{
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_HUMAN, CSlot::SLOT_COMPUTER);
    auto good = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), good.get()}, [&] { return good->HasSession(); }));
    // The flooder joins as a client does, then sends events as large as one
    // event may be, faster than the host's ticks pack them.
    CRawPeer flood;
    flood.Connect(host->GetListenPort());
    ASSERT_GE(flood.m_Socket, 0);
    // The peer does not read the answer, so the host's client count tells when it has joined.
    flood.Send(CWireFrame::JoinRequest(u"Flood"));
    ASSERT_TRUE(PumpUntil({host.get(), good.get()}, [&] { return host->GetClientCount() == 2; }));
    host->StartGame();
    ASSERT_TRUE(PumpUntil({host.get(), good.get()},
                          [&] { return good->GetStatus() == CNetComEngine2::STATUS_IN_GAME; }));
    const int32 floodSlot = 2;
    ASSERT_EQ(host->GetSessionProtocol().GetSlot(floodSlot)->GetHolder(), CSlot::HOLDER_PRESENT);

    CLogLines log;
    std::vector<BYTE> large;
    EncodeWireFrame(CWireFrame::Event(CEventMessage(0x50000002, std::vector<int32>(size_t(kMaxEventArguments), 99999))),
                    large);
    // The host ticks once per eight events sent and packs two per tick: its
    // queue grows until it holds as much as it holds for one client, well
    // before four times that was sent.
    const size_t perClient = CSyncProtocolImpl::kMaxPeerPendingBytes /
                             CSyncProtocolImpl::GetHeldBytes(CEventMessage(0, std::vector<int32>(size_t(kMaxEventArguments))));
    std::vector<CEventMessage> ticked;
    const Engines engines = {host.get(), good.get()};
    // IsClosed also drains what the host sends to this peer, such as bundles, so that the host's
    // sending is not held up. The count limits the loop if the connection should stay open.
    for (size_t i = 0; i < 4 * perClient && !flood.IsClosed(); ++i) {
        // The result does not matter: the host may close in the middle of an event, and the loop
        // condition then ends the sending.
        flood.SendAll(large, engines);
        if (i % 8 == 7)
            host->GetNextTickEvents(ticked);
        EXPECT_LE(host->GetSyncProtocol().GetPendingBytes(), CSyncProtocolImpl::kMaxPendingBytes);
    }
    ASSERT_TRUE(PumpUntil(engines, [&] { return flood.IsClosed(); }));
    EXPECT_EQ(host->GetClientCount(), 1);
    EXPECT_EQ(host->GetSessionProtocol().GetSlot(floodSlot)->GetHolder(), CSlot::HOLDER_GONE);
    EXPECT_TRUE(log.Has("slot 2 left (more events than the host's ticks take)"));
    // What the flood left unpacked went with it.
    EXPECT_EQ(host->GetSyncProtocol().GetPendingBytesOf(floodSlot), 0u);

    // The other client's game goes on: its command comes back to it.
    good->GetSyncProtocol().PutEvent(CEventMessage(0x50000003, {5}));
    bool back = false;
    // An event comes back to its sender inside a bundle, so each round has to tick the host. The
    // inner loop empties the client's queue, which also holds the bundles of the flood; id and
    // sender slot together pick out the command, and the or keeps back true once it was found.
    ASSERT_TRUE(PumpUntil(engines, [&] {
        host->GetNextTickEvents(ticked);
        std::vector<CEventMessage> onGood;
        while (good->GetNextTickEvents(onGood)) {
            for (const CEventMessage& event : onGood)
                back = back || (event.GetId() == 0x50000003 && event.GetSenderSlot() == 1);
        }
        return back;
    }));
    EXPECT_FALSE(good->IsSessionLost());
}

TEST(NetSession, IdleConnectionsAreClosedAfterTheJoinTimeOutAndARealJoinStillSucceeds)
{
    auto host = MakeHost(CSlot::SLOT_HUMAN, CSlot::SLOT_COMPUTER, CSlot::SLOT_COMPUTER);
    host->SetJoinTimeout(200);
    // Only the join time-out can close them while the test waits.
    host->SetWaitForPlayerTimeout(60000);
    CTransmissionProtocolImpl& transmission = host->GetTransmissionProtocol();
    constexpr int32 kIdle = 100;
    // Held by pointer because the class closes its sockets when destroyed: copies made by a
    // growing vector of plain objects would close descriptors still in use.
    std::vector<std::unique_ptr<CRawPeer>> idle;
    for (int32 i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<CRawPeer>());
        idle.back()->Connect(host->GetListenPort());
        ASSERT_GE(idle.back()->m_Socket, 0) << i;
        // Keep-alives do not make a join.
        idle.back()->Send(CWireFrame::OfKind(FRAME_KEEP_ALIVE));
        host->Poll();
        ASSERT_LE(transmission.CountUnjoined(), CTransmissionProtocolImpl::kMaxUnjoinedConnections) << i;
    }
    ASSERT_TRUE(PumpUntil({host.get()}, [&] {
        EXPECT_LE(transmission.GetConnectionCount(), CTransmissionProtocolImpl::kMaxUnjoinedConnections);
        for (const auto& peer : idle) {
            if (!peer->IsClosed())
                return false;
        }
        return true;
    }));
    EXPECT_EQ(transmission.GetConnectionCount(), 0);

    auto client = Join(*host);
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] { return client->HasSession(); }));
    // The idle connections took no slot, so the lowest is still free.
    EXPECT_EQ(client->GetOwnSlot(), 1);
    // Joined, it outlives the join time-out.
    const uint32 start = Platform::GetSystemClock().GetTickCount();
    // The condition is plain elapsed time, which makes this a wait of 400 while both engines keep
    // being polled: twice the join time-out of 200.
    ASSERT_TRUE(PumpUntil({host.get(), client.get()},
                          [&] { return Platform::GetSystemClock().GetTickCount() - start > 400; }));
    EXPECT_EQ(host->GetClientCount(), 1);
    EXPECT_FALSE(client->IsSessionLost());
}
