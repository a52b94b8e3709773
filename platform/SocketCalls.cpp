/*
 * Passes IPv4 socket calls for TCP and UDP on to the system, one call at a time, and reports the
 * outcome through an error pointer that may be null. Endpoints hold address and port in host byte
 * order and are converted at the edge by ToSockaddr and FromSockaddr. Sockets block until
 * SocketSetNonBlocking changes that, and SocketWait is the call that waits for several conditions
 * at once. Name lookups report ELookupError values instead of errno. The one piece of shared state
 * is the lookup hook, which is atomic.
 */
#include "platform/SocketCalls.h"

#include <atomic>
#include <cstdio>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

// Must run directly after the failed call, since any further system call may overwrite errno. The
// constant false lets callers fail in a single return statement.
bool Fail(int* error)
{
    if (error)
        *error = errno;
    return false;
}

// Success stores 0, so a caller never reads an error left over from an earlier call.
void Ok(int* error)
{
    if (error)
        *error = 0;
}

sockaddr_in ToSockaddr(const SocketEndpoint& endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.m_Port);
    address.sin_addr.s_addr = htonl(endpoint.m_Address);
    return address;
}

void FromSockaddr(const sockaddr_in& address, SocketEndpoint& endpoint)
{
    endpoint.m_Address = ntohl(address.sin_addr.s_addr);
    endpoint.m_Port = ntohs(address.sin_port);
}

bool OptionLevel(ESocketOption option, int& level, int& name)
{
    // Most options belong to the socket level; TCP_NODELAY is the exception and replaces the level
    // in its own case.
    level = SOL_SOCKET;
    switch (option) {
    case SOCKET_REUSE_ADDRESS: name = SO_REUSEADDR; return true;
    case SOCKET_SEND_BUFFER: name = SO_SNDBUF; return true;
    case SOCKET_RECEIVE_BUFFER: name = SO_RCVBUF; return true;
    case SOCKET_BROADCAST: name = SO_BROADCAST; return true;
    case SOCKET_NO_DELAY: level = IPPROTO_TCP; name = TCP_NODELAY; return true;
    }
    return false;
}

ELookupError LookupErrorFrom(int code)
{
    switch (code) {
    case EAI_AGAIN: return LOOKUP_TRY_AGAIN;
    case EAI_FAIL: return LOOKUP_NO_RECOVERY;
#ifdef EAI_NODATA
    case EAI_NODATA: return LOOKUP_NO_DATA;
#endif
    // The name exists but has no address of the requested family, which to an IPv4 caller is the
    // same as having no data.
    case EAI_ADDRFAMILY: return LOOKUP_NO_DATA;
    default: return LOOKUP_NOT_FOUND;
    }
}

} // namespace

int SocketCreate(bool stream, int* error)
{
    // SOCK_CLOEXEC keeps programs started later from inheriting the descriptor.
    const int s = socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (s < 0) {
        Fail(error);
        return -1;
    }
    Ok(error);
    return s;
}

void SocketClose(int socket)
{
    if (socket >= 0)
        close(socket);
}

bool SocketBind(int socket, const SocketEndpoint& endpoint, int* error)
{
    const sockaddr_in address = ToSockaddr(endpoint);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return Fail(error);
    Ok(error);
    return true;
}

// After a bind to port 0, this is the way to learn which port the system chose.
bool SocketLocalEndpoint(int socket, SocketEndpoint& endpoint, int* error)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return Fail(error);
    FromSockaddr(address, endpoint);
    Ok(error);
    return true;
}

// On a non-blocking socket the usual first answer is false with EINPROGRESS in error, which is not
// a failure; SocketWait then shows how the attempt ended. On a UDP socket connect only sets the
// default peer.
bool SocketConnect(int socket, const SocketEndpoint& endpoint, int* error)
{
    const sockaddr_in address = ToSockaddr(endpoint);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return Fail(error);
    Ok(error);
    return true;
}

int64 SocketSend(int socket, const void* data, uint64 size, int* error)
{
    // May take fewer bytes than size on a stream, so the caller has to send the rest itself.
    const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0)
        Fail(error);
    else
        Ok(error);
    return sent;
}

int64 SocketReceive(int socket, void* buffer, uint64 size, int* error)
{
    // On a stream, 0 means that the peer has finished sending, and error is then 0 as well. On a
    // datagram socket 0 can be an empty datagram.
    const ssize_t got = recv(socket, buffer, size, 0);
    if (got < 0)
        Fail(error);
    else
        Ok(error);
    return got;
}

int64 SocketSendTo(int socket, const SocketEndpoint& endpoint, const void* data, uint64 size, int* error)
{
    const sockaddr_in address = ToSockaddr(endpoint);
    const ssize_t sent =
        sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (sent < 0)
        Fail(error);
    else
        Ok(error);
    return sent;
}

int64 SocketReceiveFrom(int socket, SocketEndpoint& endpoint, void* buffer, uint64 size, int* error)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // One call takes one datagram; whatever does not fit into size is dropped by the system. The
    // endpoint is filled in on success only.
    const ssize_t got = recvfrom(socket, buffer, size, 0, reinterpret_cast<sockaddr*>(&address), &length);
    if (got < 0) {
        Fail(error);
        return got;
    }
    FromSockaddr(address, endpoint);
    Ok(error);
    return got;
}

int SocketAccept(int socket, SocketEndpoint& peer, int* error)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // The new socket starts in blocking mode even if the listener is non-blocking, so a caller
    // that must not wait has to call SocketSetNonBlocking on it.
    const int accepted = accept4(socket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        Fail(error);
        return -1;
    }
    FromSockaddr(address, peer);
    Ok(error);
    return accepted;
}

bool SocketListen(int socket, int32 backlog, int* error)
{
    if (listen(socket, backlog) != 0)
        return Fail(error);
    Ok(error);
    return true;
}

bool SocketSetNonBlocking(int socket, bool nonBlocking, int* error)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    // Changes the one flag within the flags just read, so the others keep their setting.
    if (flags < 0 || fcntl(socket, F_SETFL, nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0)
        return Fail(error);
    Ok(error);
    return true;
}

// Returns 1 when a wanted condition holds, 0 when none does and -1 when poll itself fails. A
// negative timeout waits without end, unlike the waits in Socket.cpp.
int SocketWait(int socket, bool wantRead, bool wantWrite, bool wantError, int32 timeoutMs, bool& readable,
               bool& writable, bool& failed, int* error)
{
    readable = writable = failed = false;
    pollfd entry{};
    entry.fd = socket;
    // A failed connect shows as writable, so the error condition listens for it too.
    entry.events = short((wantRead ? POLLIN : 0) | ((wantWrite || wantError) ? POLLOUT : 0));
    int answer;
    do
        answer = poll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs);
    while (answer < 0 && errno == EINTR);
    if (answer < 0) {
        Fail(error);
        return -1;
    }
    // Comes before the check for a pending error, which may then put that error's code in place of
    // the 0.
    Ok(error);
    if (answer == 0)
        return 0;
    int pending = 0;
    socklen_t length = sizeof(pending);
    if ((entry.revents & POLLOUT) && getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending != 0) {
        // Reading the pending error clears it; keep it for the caller's next call.
        failed = true;
        if (error)
            *error = pending;
    }
    // poll reports these three even when they were not asked for, so they are looked at in every
    // case.
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL))
        failed = true;
    // As with select: a socket whose next read reports an error counts as readable.
    readable = wantRead && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    // Uses failed before the next line masks it with wantError. In the other order, a caller that
    // did not ask for errors would see a refused connection as writable.
    writable = wantWrite && (entry.revents & POLLOUT) != 0 && !failed;
    failed = failed && wantError;
    return (readable || writable || failed) ? 1 : 0;
}

bool SocketSetOption(int socket, ESocketOption option, int32 value, int* error)
{
    int level = 0, name = 0;
    OptionLevel(option, level, name);
    const int v = value;
    if (setsockopt(socket, level, name, &v, sizeof(v)) != 0)
        return Fail(error);
    Ok(error);
    return true;
}

bool SocketGetOption(int socket, ESocketOption option, int32& value, int* error)
{
    int level = 0, name = 0;
    OptionLevel(option, level, name);
    int v = 0;
    socklen_t length = sizeof(v);
    if (getsockopt(socket, level, name, &v, &length) != 0)
        return Fail(error);
    value = v;
    Ok(error);
    return true;
}

bool SocketSetLinger(int socket, int32 on, int32 seconds, int* error)
{
    linger value{};
    value.l_onoff = on;
    // With on set and 0 seconds, closing the socket drops unsent data and resets the connection.
    value.l_linger = seconds;
    if (setsockopt(socket, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) != 0)
        return Fail(error);
    Ok(error);
    return true;
}

bool SocketGetLinger(int socket, int32& on, int32& seconds, int* error)
{
    linger value{};
    socklen_t length = sizeof(value);
    if (getsockopt(socket, SOL_SOCKET, SO_LINGER, &value, &length) != 0)
        return Fail(error);
    on = value.l_onoff;
    seconds = value.l_linger;
    Ok(error);
    return true;
}

bool SocketBytesAvailable(int socket, int32& count, int* error)
{
    int value = 0;
    // On a stream this counts the queued bytes; on a UDP socket Linux gives the size of the next
    // datagram.
    if (ioctl(socket, FIONREAD, &value) != 0)
        return Fail(error);
    count = value;
    Ok(error);
    return true;
}

bool SocketIsClosedForReading(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // A socket without a peer has nothing to read from and counts as closed.
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return true;
    char byte = 0;
    // Looks at one byte without taking it, so the next receive still gets it, and does not wait
    // even on a blocking socket. Data queued ahead of the peer's close keeps the answer false
    // until it has been read.
    const ssize_t got = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool GetLocalHostName(char* buffer, uint32 size)
{
    if (!buffer || size == 0 || gethostname(buffer, size) != 0)
        return false;
    // gethostname may leave a shortened name without its terminating NUL, so the last byte is set
    // in any case.
    buffer[size - 1] = 0;
    return true;
}

namespace {
// When set, it answers LookupHostName in place of the system resolver; storing null brings the
// resolver back.
std::atomic<LookupHostNameHook> g_LookupHook{nullptr};
}

void SetLookupHostNameHook(LookupHostNameHook hook)
{
    g_LookupHook.store(hook);
}

bool LookupHostName(const char* name, char* officialName, uint32 size, uint32& address, ELookupError& error)
{
    // The hook is loaded once and kept, so a change by another thread between the test and the
    // call can not lead to a call through null. The asked name then serves as the official one.
    if (const LookupHostNameHook hook = g_LookupHook.load()) {
        if (officialName && size)
            std::snprintf(officialName, size, "%s", name ? name : "");
        return hook(name, address, error);
    }
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid. Without a socket
    // type, each address could be listed several times.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    const int code = getaddrinfo(name, nullptr, &hints, &list);
    if (code != 0 || !list) {
        error = code == 0 ? LOOKUP_NO_DATA : LookupErrorFrom(code);
        return false;
    }
    // Takes the first address of the list; further ones are ignored.
    address = ntohl(reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
    if (officialName && size) {
        const char* official = list->ai_canonname ? list->ai_canonname : name;
        // The canonical name belongs to the list, so it has to be copied before freeaddrinfo.
        // strncpy adds no NUL when the name fills the buffer, hence the next line.
        std::strncpy(officialName, official, size - 1);
        officialName[size - 1] = 0;
    }
    freeaddrinfo(list);
    error = LOOKUP_OK;
    return true;
}

bool LookupHostAddress(uint32 address, char* name, uint32 size, ELookupError& error)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    // With NI_NAMEREQD an address without a name is an error; otherwise the dotted address would
    // come back as if it were the name.
    const int code = getnameinfo(reinterpret_cast<const sockaddr*>(&target), sizeof(target), name, size, nullptr, 0,
                                 NI_NAMEREQD);
    if (code != 0) {
        error = LookupErrorFrom(code);
        return false;
    }
    error = LOOKUP_OK;
    return true;
}

} // namespace Platform
