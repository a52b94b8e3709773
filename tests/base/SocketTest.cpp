/*
 * Runs the socket classes against real sockets on the loopback address, and checks the tables that
 * turn system error numbers into the library's own codes. Each test runs between the library's
 * start-up and shutdown. The connection tests get a port from one of the fixture's helpers,
 * connect a TcpSocket to it and read the outcome through GetError. Names that can't be converted
 * take another path: they leave the socket error alone and report through the result hook.
 */
#include "base/MemoryInterface.h"
#include "base/Result.h"
#include "base/Socket.h"
#include "base/StartUp.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using Pivra::TcpSocket;

// Sockets that are local to a test body are closed before TearDown, while the library is still
// running.
class PivraSocketTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override { Pivra::PivraShutdown(); }

    // A port on 127.0.0.1 that nothing listens on: taken by a listener, then freed.
    static uint16 ClosedPort()
    {
        uint16 port = 0;
        // Port 0 lets the system choose a free port, which comes back through the pointer.
        const int listener = Platform::CreateLoopbackListener(0, &port);
        Platform::CloseSocket(listener);
        return port;
    }

    // A listener on 127.0.0.1 wrapped as a library socket, made blocking.
    static TcpSocket* Listener(uint16& port)
    {
        const int handle = Platform::CreateLoopbackListener(0, &port);
        // The object takes over the handle, and the caller must delete the object.
        auto* socket = new TcpSocket(nullptr, handle);
        // The platform listener is non-blocking; the object believes it blocks.
        socket->SetBlocking(false);
        // The call before this one brings the object's flag in line with the handle, so this one
        // is a real change and reaches the handle. Setting true alone would look like no change.
        socket->SetBlocking(true);
        return socket;
    }
};

TEST_F(PivraSocketTest, ErrorTablesMapErrnoWinsockAndLookupNumbers)
{
    // ENOENT and EPIPE have no code of their own and fall to 28, as the unlisted 10099 does in the
    // table below.
    const std::pair<int, uint32> errnos[] = {
        {0, 0},           {EAGAIN, 1},         {EWOULDBLOCK, 1},   {EINPROGRESS, 2}, {EALREADY, 3},
        {ENOTSOCK, 4},    {EBADF, 4},          {EINVAL, 5},        {EDESTADDRREQ, 6}, {EMSGSIZE, 7},
        {EPROTOTYPE, 8},  {ENOPROTOOPT, 9},    {EPROTONOSUPPORT, 10}, {EOPNOTSUPP, 11}, {EAFNOSUPPORT, 12},
        {EADDRINUSE, 13}, {EADDRNOTAVAIL, 14}, {ENETDOWN, 15},     {ENETUNREACH, 16}, {ENETRESET, 17},
        {ECONNABORTED, 18}, {ECONNRESET, 19},  {ENOBUFS, 20},      {EISCONN, 21},     {ENOTCONN, 22},
        {ETIMEDOUT, 23},  {ECONNREFUSED, 24},  {EHOSTDOWN, 25},    {EHOSTUNREACH, 26}, {EMFILE, 27},
        {ENOENT, 28},     {EPIPE, 28},
    };
    for (const auto& [error, code] : errnos)
        EXPECT_EQ(Pivra::SocketErrorFromErrno(error), code) << error;
    const std::pair<uint32, uint32> winsock[] = {{10035, 1}, {10022, 5}, {10061, 24}, {10024, 27}, {10099, 28}};
    for (const auto& [error, code] : winsock)
        EXPECT_EQ(Pivra::SocketErrorFromWinsock(error), code) << error;
    const std::pair<uint32, Pivra::Result> lookups[] = {
        {11001, Pivra::Results::NotFound},     {11002, Pivra::Results::DeviceNotReady},
        {11003, Pivra::Results::LowLevelError}, {11004, Pivra::Results::BadParameter},
        {10014, Pivra::Results::BadParameter}, {10036, Pivra::Results::Conflict},
        {10093, Pivra::Results::NotInitialized}, {12345, Pivra::Results::Unsupported},
    };
    for (const auto& [error, result] : lookups)
        EXPECT_EQ(Pivra::ResultFromLookupError(error), result) << error;
}

TEST_F(PivraSocketTest, BlockingAndWaitTimeRules)
{
    TcpSocket socket;
    ASSERT_TRUE(socket.IsOpen());
    EXPECT_TRUE(socket.IsBlocking());
    EXPECT_EQ(socket.GetWaitTime(), -1);
    EXPECT_TRUE(socket.SetBlocking(true));
    // The wait time is set in seconds and read back in milliseconds, 5 becoming 5000; -1 means
    // that no limit is set.
    socket.SetWaitTime(5);
    EXPECT_EQ(socket.GetWaitTime(), 5000);
    EXPECT_TRUE(socket.SetBlocking(false));
    EXPECT_FALSE(socket.IsBlocking());
    socket.Close();
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_TRUE(socket.IsBlocking());
    EXPECT_EQ(socket.GetWaitTime(), -1);
    // A closed socket keeps what it is told and answers error 4 for socket calls.
    socket.SetWaitTime(0);
    // Closing an open socket restores blocking mode and the wait time of -1. This second Close
    // finds nothing open, so the 0 set just before survives.
    socket.Close();
    EXPECT_EQ(socket.GetWaitTime(), 0);
    char byte = 0;
    EXPECT_EQ(socket.Receive(&byte, 1), -1);
    EXPECT_EQ(socket.GetError(), 4u);
    EXPECT_EQ(socket.GetBytesAvailable(), -1);
}

TEST_F(PivraSocketTest, SelectWithWaitZeroOnAnIdleConnectionTimesOut)
{
    uint16 port = 0;
    TcpSocket* listener = Listener(port);
    ASSERT_TRUE(listener->Listen(4));
    TcpSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", port));
    // The system completes a loopback connect from the listener's queue, so Connect and Accept can
    // follow each other on one thread.
    Pivra::StreamSocket* served = listener->Accept();
    ASSERT_NE(served, nullptr);
    EXPECT_STREQ(served->GetPeerText(), "127.0.0.1");
    EXPECT_EQ(client.GetPort(), port);

    // A limit of 0 polls without waiting. Nothing has been sent, so the answer is 23, the code
    // that ETIMEDOUT also maps to.
    client.SetWaitTime(0);
    bool readable = true;
    EXPECT_FALSE(client.Select(&readable, nullptr, nullptr));
    EXPECT_EQ(client.GetError(), 23u);
    // With a limit set, a blocking receive waits first and gives up with the same error.
    char buffer[8] = {};
    EXPECT_EQ(client.Receive(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(client.GetError(), 23u);

    EXPECT_EQ(served->Send("ping", 4), 4);
    // Gives the four bytes up to five seconds to arrive, so the checks below don't depend on
    // timing.
    client.SetWaitTime(5);
    EXPECT_TRUE(client.WaitFor(1));
    EXPECT_EQ(client.GetBytesAvailable(), 4);
    EXPECT_EQ(client.Receive(buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::memcmp(buffer, "ping", 4), 0);
    served->Close();
    // The peer's close reads as 0 bytes.
    EXPECT_EQ(client.Receive(buffer, sizeof(buffer)), 0);
    // The accepted socket was made by the library and goes back through PivraDelete; the listener
    // came from new in the fixture and takes a plain delete.
    Pivra::PivraDelete(served);
    delete listener;
}

TEST_F(PivraSocketTest, AFailedConnectToAClosedPortSetsTheErrorFlagAndRefused)
{
    const uint16 port = ClosedPort();
    TcpSocket socket;
    ASSERT_TRUE(socket.SetBlocking(false));
    EXPECT_FALSE(socket.Connect("127.0.0.1", port));
    // A loopback refusal may come at once (24) or after the wait (2, then 24).
    const uint32 started = socket.GetError();
    if (started != 24u) {
        EXPECT_EQ(started, 2u);
        socket.SetWaitTime(5);
        // Both flags start as the opposite of what is expected, so Select has to write both.
        bool failed = false;
        bool writable = true;
        // Select returns true because something happened, even though it was a failure. Linux
        // marks a refused connect as writable, so the library must turn that into the failed flag
        // alone.
        ASSERT_TRUE(socket.Select(nullptr, &writable, &failed));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(writable);
    }
    EXPECT_EQ(socket.GetError(), 24u) << "the connect ends refused either way";
    // Blocking, the refusal comes from the call itself.
    TcpSocket blocking;
    EXPECT_FALSE(blocking.Connect("127.0.0.1", port));
    EXPECT_EQ(blocking.GetError(), 24u);
}

TEST_F(PivraSocketTest, DottedNamesConvertWithoutALookup)
{
    Pivra::HostInfo info;
    EXPECT_TRUE(info.Resolve("127.0.0.1"));
    EXPECT_EQ(info.GetHostOrderAddress(), 0x7F000001u);
    // No lookup took place, so there is no host name to report.
    EXPECT_STREQ(info.GetName(), "");
    // The refused forms include a part above 255, too few parts, too many parts and a missing
    // part.
    const char* refused[] = {"999.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", ""};
    for (const char* name : refused) {
        EXPECT_FALSE(info.Resolve(name)) << name;
        EXPECT_EQ(info.GetResult(), Pivra::Results::BadParameter) << name;
    }
    // A connect to such a name makes no attempt: no socket error, the result through the hook.
    TcpSocket socket;
    // Clears the result left by the failed conversions above, so that BadParameter must come from
    // this Connect.
    Pivra::SetResult(Pivra::Results::Ok);
    EXPECT_FALSE(socket.Connect("999.1.1.1", 80));
    EXPECT_EQ(socket.GetError(), 0u);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::BadParameter);
}

TEST_F(PivraSocketTest, LocalhostResolvesAndTheSystemKnowsTheLocalHost)
{
    Pivra::HostInfo info;
    ASSERT_TRUE(info.Resolve("localhost"));
    // Only the top byte is compared, since the whole 127.x.x.x range is loopback.
    EXPECT_EQ(info.GetHostOrderAddress() >> 24, 127u);
    Pivra::SocketAddress address("localhost", 8080);
    EXPECT_TRUE(address.IsSet());
    EXPECT_EQ(address.GetPort(), 8080);
    EXPECT_EQ(address.m_Family, 2);
    // The port is kept in network byte order: 8080 is 0x1F90 and is stored as 0x901F.
    EXPECT_EQ(address.m_PortNet, uint16((8080 >> 8) | (8080 << 8 & 0xFF00)));
    Pivra::SocketSystem* system = Pivra::GetSocketSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsStarted());
    EXPECT_STRNE(system->GetLocalHostName(), "");
    EXPECT_STRNE(system->GetLocalAddressText(), "");
}

TEST_F(PivraSocketTest, OptionsAndLingerReadBack)
{
    TcpSocket socket;
    EXPECT_TRUE(socket.GetDelay());
    EXPECT_TRUE(socket.SetDelay(false));
    EXPECT_FALSE(socket.GetDelay());
    EXPECT_FALSE(socket.GetLinger());
    EXPECT_TRUE(socket.SetLinger(true));
    EXPECT_TRUE(socket.GetLinger());
    // Linux keeps a linger time only while lingering is on.
    EXPECT_TRUE(socket.SetLingerTime(30));
    EXPECT_EQ(socket.GetLingerTime(), 30);
    // Switching lingering on again must keep the 30 seconds already set.
    EXPECT_TRUE(socket.SetLinger(true));
    EXPECT_EQ(socket.GetLingerTime(), 30);
    EXPECT_TRUE(socket.SetReuseAddress(true));
    EXPECT_TRUE(socket.GetReuseAddress());
    EXPECT_TRUE(socket.SetReceiveBufferSize(8192));
    // Linux reserves more than the size asked for, so the value read back can be larger than 8192.
    EXPECT_GE(socket.GetReceiveBufferSize(), 8192);
    socket.Close();
    EXPECT_EQ(socket.GetLingerTime(), 0);
    EXPECT_EQ(socket.GetError(), 4u);
}

TEST_F(PivraSocketTest, DatagramsTravelBetweenLoopbackSockets)
{
    Pivra::UdpSocket receiver;
    Pivra::UdpSocket sender;
    ASSERT_TRUE(receiver.IsOpen());
    // The free functions over the bare handle, as the objects use them.
    Pivra::SocketAddress local(0x7F000001u, 0);
    uint32 error = 0;
    ASSERT_TRUE(Pivra::SocketApi::Bind(receiver.GetHandle(), local, 0, &error));
    const uint16 port = local.GetPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(sender.SendTo(Pivra::SocketAddress(0x7F000001u, port), "dgram", 5), 5);
    Pivra::SocketAddress from;
    // The zero fill supplies the terminator that the string comparison needs after the five
    // received bytes.
    char buffer[16] = {};
    EXPECT_EQ(receiver.ReceiveFrom(from, buffer, sizeof(buffer)), 5);
    EXPECT_STREQ(buffer, "dgram");
    EXPECT_STREQ(from.GetText(), "127.0.0.1");
    Pivra::ClosedDatagramSocket closed;
    EXPECT_FALSE(closed.Create());
    EXPECT_FALSE(closed.IsOpen());
}

} // namespace
