/*
 * Checks the TCP helpers over real loopback connections, without a fixed port or an outside host.
 * Listeners ask for port 0 and read back the port the system chose. Tests that need a connection
 * open an SLoopbackPair, which connects, waits and accepts in that order and closes its sockets at
 * the end. Calls on these sockets do not block, so data and connections are awaited with a time
 * bound before they are fetched.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Platform;

namespace {

// Bounds a single wait. ReceiveExactly starts it afresh for each piece, so a whole transfer may
// take longer.
constexpr int32 kWaitMs = 2000;

// A connected pair over loopback: listener, client side and accepted side.
struct SLoopbackPair {
    int m_Listener = -1;
    int m_Client = -1;
    int m_Server = -1;
    uint16 m_Port = 0;

    // The client connects first, and the connection then waits in the listener's queue. Waiting
    // for the listener to become readable matters because AcceptConnection returns -1 when nothing
    // is pending. After a failure the sockets opened so far stay in the members for the destructor
    // to close.
    bool Open()
    {
        m_Listener = CreateLoopbackListener(0, &m_Port);
        if (m_Listener < 0)
            return false;
        m_Client = ConnectTcp("127.0.0.1", m_Port, kWaitMs);
        if (m_Client < 0 || !WaitSocketReadable(m_Listener, kWaitMs))
            return false;
        m_Server = AcceptConnection(m_Listener);
        return m_Server >= 0;
    }
    // Sockets that were not opened are still -1, which CloseSocket accepts. A test that closes one
    // itself must set the member to -1, or the same number would be closed a second time here.
    ~SLoopbackPair()
    {
        CloseSocket(m_Client);
        CloseSocket(m_Server);
        CloseSocket(m_Listener);
    }
};

// Receives exactly n bytes within the time bound.
bool ReceiveExactly(int socket, void* buffer, uint64 n)
{
    // TCP keeps no message borders, so the bytes may arrive in pieces. Each round asks only for
    // the remainder and stores it behind what has already arrived.
    uint64 got = 0;
    while (got < n) {
        if (!WaitSocketReadable(socket, kWaitMs))
            return false;
        int64 r = ReceiveSocket(socket, static_cast<BYTE*>(buffer) + got, n - got);
        if (r == kSocketClosed)
            return false;
        got += static_cast<uint64>(r);
    }
    return true;
}

} // namespace

TEST(Socket, ListenerBindsToLoopbackOnly)
{
    uint16 port = 0;
    int listener = CreateLoopbackListener(0, &port);
    ASSERT_GE(listener, 0);
    EXPECT_NE(port, 0);
    std::string address;
    uint16 boundPort = 0;
    ASSERT_TRUE(GetSocketLocalAddress(listener, address, boundPort));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(boundPort, port);
    CloseSocket(listener);
}

TEST(Socket, TakenPortFailsSecondListener)
{
    uint16 port = 0;
    int first = CreateLoopbackListener(0, &port);
    ASSERT_GE(first, 0);
    // The first listener still holds the port. The null pointer shows that the caller need not ask
    // for the port number.
    EXPECT_LT(CreateLoopbackListener(port, nullptr), 0);
    CloseSocket(first);
}

TEST(Socket, BytesTravelBothWays)
{
    SLoopbackPair pair;
    ASSERT_TRUE(pair.Open());
    const char request[] = "ping over loopback";
    // sizeof counts the terminating NUL, so it travels too and the received buffer can be compared
    // as a string.
    ASSERT_EQ(SendSocket(pair.m_Client, request, sizeof(request)), static_cast<int64>(sizeof(request)));
    char received[sizeof(request)] = {};
    ASSERT_TRUE(ReceiveExactly(pair.m_Server, received, sizeof(received)));
    EXPECT_STREQ(received, request);

    const char reply[] = "pong";
    ASSERT_EQ(SendSocket(pair.m_Server, reply, sizeof(reply)), static_cast<int64>(sizeof(reply)));
    char back[sizeof(reply)] = {};
    ASSERT_TRUE(ReceiveExactly(pair.m_Client, back, sizeof(back)));
    EXPECT_STREQ(back, reply);
}

TEST(Socket, NonBlockingCallsReportNothingPendingAndPeerClose)
{
    SLoopbackPair pair;
    ASSERT_TRUE(pair.Open());
    char buffer[16];
    // Nothing has been sent yet, and Open has already accepted the only connection, so both calls
    // must come back empty-handed instead of blocking.
    EXPECT_EQ(ReceiveSocket(pair.m_Server, buffer, sizeof(buffer)), kSocketWouldBlock);
    EXPECT_EQ(AcceptConnection(pair.m_Listener), -1);

    CloseSocket(pair.m_Client);
    pair.m_Client = -1;
    // A close by the peer also makes a socket readable; the receive that follows tells it apart
    // from data.
    ASSERT_TRUE(WaitSocketReadable(pair.m_Server, kWaitMs));
    EXPECT_EQ(ReceiveSocket(pair.m_Server, buffer, sizeof(buffer)), kSocketClosed);
}

TEST(Socket, SendToClosedPeerFailsWithoutSignal)
{
    SLoopbackPair pair;
    ASSERT_TRUE(pair.Open());
    CloseSocket(pair.m_Client);
    pair.m_Client = -1;
    // The first sends may still be taken; a reset follows soon. A SIGPIPE would end the test binary.
    char block[4096] = {};
    bool failed = false;
    // A full send buffer reports kSocketWouldBlock, and the short wait gives it time to drain. The
    // fixed number of rounds keeps the test from running forever if no failure appears.
    for (int i = 0; i < 1000 && !failed; ++i) {
        int64 r = SendSocket(pair.m_Server, block, sizeof(block));
        if (r == kSocketClosed)
            failed = true;
        else if (r == kSocketWouldBlock)
            WaitSocketWritable(pair.m_Server, 10);
    }
    EXPECT_TRUE(failed);
}

TEST(Socket, ConnectToClosedPortFails)
{
    uint16 port = 0;
    // Opening and closing a listener yields a port number on which nothing is listening any more.
    int listener = CreateLoopbackListener(0, &port);
    ASSERT_GE(listener, 0);
    CloseSocket(listener);
    EXPECT_LT(ConnectTcp("127.0.0.1", port, kWaitMs), 0);
}

TEST(Socket, ConnectTakesOnlyNumericAddresses)
{
    uint16 port = 0;
    int listener = CreateLoopbackListener(0, &port);
    ASSERT_GE(listener, 0);
    // A listener is running on this port, so a failure here comes from the address text and not
    // from a missing server.
    for (const char* address : {"localhost", "", "127.0.0", "127.0.0.1:80"})
        EXPECT_LT(ConnectTcp(address, port, kWaitMs), 0) << address;
    EXPECT_LT(ConnectTcp(nullptr, port, kWaitMs), 0);
    CloseSocket(listener);
}

TEST(Socket, LoopbackAddressRecognition)
{
    struct SCase {
        const char* m_Text;
        bool m_Loopback;
    };
    const SCase cases[] = {
        {"127.0.0.1", true},
        {"127.255.3.4", true},
        {"127.0.0.0", true},
        {"126.255.255.255", false},
        {"128.0.0.1", false},
        {"0.0.0.0", false},
        {"10.0.0.1", false},
        {"192.168.1.1", false},
        {"localhost", false},
        {"::1", false},
        {"127.1", false},
        {"", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsLoopbackAddress(c.m_Text), c.m_Loopback) << c.m_Text;
    EXPECT_FALSE(IsLoopbackAddress(nullptr));
}

TEST(Socket, InvalidDescriptorsAreRefused)
{
    char buffer[4];
    EXPECT_EQ(ReceiveSocket(-1, buffer, sizeof(buffer)), kSocketClosed);
    EXPECT_EQ(SendSocket(-1, buffer, sizeof(buffer)), kSocketClosed);
    EXPECT_EQ(AcceptConnection(-1), -1);
    EXPECT_FALSE(WaitSocketReadable(-1, 0));
    CloseSocket(-1);
}
