/*
 * Handles IPv4 TCP connections on non-blocking descriptors; only ConnectTcp and the Wait functions
 * can wait, up to a given time. ConnectTcp is built from StartConnectTcp, a wait for writability
 * and GetConnectState, which a caller can also use as separate steps across frames. System calls
 * cut short by a signal are repeated in the transfer, accept and wait loops, so callers do not see
 * EINTR from them. No state is kept beside the descriptor, which the caller owns until
 * CloseSocket.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

bool MakeNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Debug messages are small and interactive; do not let Nagle hold them back.
void SetNoDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// inet_pton accepts only the full dotted form and answers 0 for other text, so a host name such as
// "localhost" is refused.
bool ParseIPv4(const char* text, in_addr& out)
{
    if (!text)
        return false;
    return inet_pton(AF_INET, text, &out) == 1;
}

bool WaitFor(int socket, short events, int32 timeoutMs)
{
    if (socket < 0)
        return false;
    pollfd entry{};
    entry.fd = socket;
    entry.events = events;
    for (;;) {
        // A negative timeout means no waiting here, whereas poll itself would wait without end.
        int result = poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (result < 0 && errno == EINTR)
            continue;
        // Also true when poll reports just an error or a hang-up, so a true result does not prove
        // that the connection is healthy.
        return result > 0;
    }
}

using AddressQuery = int (*)(int, sockaddr*, socklen_t*);

// query is getpeername or getsockname, which share one signature. text and port are written only
// on success.
bool GetAddress(int socket, AddressQuery query, std::string& text, uint16& port)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (query(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return false;
    char buffer[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address.sin_addr, buffer, sizeof(buffer)))
        return false;
    text = buffer;
    port = ntohs(address.sin_port);
    return true;
}

} // namespace

int CreateLoopbackListener(uint16 port, uint16* boundPort)
{
    return CreateTcpListener("127.0.0.1", port, boundPort);
}

int CreateTcpListener(const char* text, uint16 port, uint16* boundPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ParseIPv4(text, address.sin_addr))
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    // Has to be set before bind. It lets a restarted program take its port again while old
    // connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0
        || !MakeNonBlocking(fd)) {
        close(fd);
        return -1;
    }
    // With port 0 the system picks the port, so the real number has to be asked for after bind.
    if (boundPort) {
        std::string ignored;
        if (!GetSocketLocalAddress(fd, ignored, *boundPort)) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

int AcceptConnection(int listener)
{
    if (listener < 0)
        return -1;
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
        // requested here in the same call.
        int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd >= 0)
            SetNoDelay(fd);
        return fd;
    }
}

bool IsLoopbackAddress(const char* text)
{
    in_addr address{};
    if (!ParseIPv4(text, address))
        return false;
    return (ntohl(address.s_addr) >> 24) == 127;
}

int ConnectTcp(const char* text, uint16 port, int32 timeoutMs)
{
    int fd = StartConnectTcp(text, port);
    if (fd < 0)
        return -1;
    // Becoming writable only means that the attempt has ended; GetConnectState then tells success
    // from failure.
    if (!WaitFor(fd, POLLOUT, timeoutMs) || GetConnectState(fd) != CONNECT_DONE) {
        close(fd);
        return -1;
    }
    return fd;
}

int StartConnectTcp(const char* text, uint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ParseIPv4(text, address.sin_addr))
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // EINPROGRESS is the normal answer of a non-blocking connect and means that the attempt goes
    // on in the background.
    if (result != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    SetNoDelay(fd);
    return fd;
}

EConnectState GetConnectState(int socket)
{
    if (socket < 0)
        return CONNECT_FAILED;
    if (!WaitFor(socket, POLLOUT, 0))
        return CONNECT_PENDING;
    int error = 0;
    socklen_t length = sizeof(error);
    // A failed attempt makes the socket writable too; its cause is kept in SO_ERROR, which is 0
    // after a success.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return CONNECT_FAILED;
    return CONNECT_DONE;
}

int64 ReceiveSocket(int socket, void* buffer, uint64 size)
{
    if (socket < 0)
        return kSocketClosed;
    // A recv of 0 bytes may return 0, which the loop below would take for a closed peer.
    if (size == 0)
        return kSocketWouldBlock;
    for (;;) {
        ssize_t n = recv(socket, buffer, size, 0);
        if (n > 0)
            return n;
        if (n == 0)
            return kSocketClosed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return kSocketWouldBlock;
        return kSocketClosed;
    }
}

int64 SendSocket(int socket, const void* data, uint64 size)
{
    if (socket < 0)
        return kSocketClosed;
    if (size == 0)
        return kSocketWouldBlock;
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // signal that ends the process by default.
        ssize_t n = send(socket, data, size, MSG_NOSIGNAL);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return kSocketWouldBlock;
        return kSocketClosed;
    }
}

bool WaitSocketReadable(int socket, int32 timeoutMs)
{
    return WaitFor(socket, POLLIN, timeoutMs);
}

bool WaitSocketWritable(int socket, int32 timeoutMs)
{
    return WaitFor(socket, POLLOUT, timeoutMs);
}

bool WaitAnySocketReadable(const int* sockets, int32 count, int32 timeoutMs)
{
    pollfd entries[64];
    nfds_t used = 0;
    for (int32 i = 0; i < count && used < 64; ++i) {
        if (sockets[i] < 0)
            continue;
        // Negative entries take no slot in the table. If none is left, poll just lets the timeout
        // pass and the result is false.
        entries[used].fd = sockets[i];
        entries[used].events = POLLIN;
        entries[used].revents = 0;
        ++used;
    }
    for (;;) {
        int result = poll(entries, used, timeoutMs < 0 ? 0 : timeoutMs);
        if (result < 0 && errno == EINTR)
            continue;
        return result > 0;
    }
}

bool GetSocketPeerAddress(int socket, std::string& text, uint16& port)
{
    return GetAddress(socket, getpeername, text, port);
}

bool GetSocketLocalAddress(int socket, std::string& text, uint16& port)
{
    return GetAddress(socket, getsockname, text, port);
}

void CloseSocket(int socket)
{
    // Accepts the -1 of a failed create or connect, so callers need no check of their own.
    if (socket >= 0)
        close(socket);
}

} // namespace Platform
