#pragma once
// Plain POSIX socket calls for the base library's socket layer: blocking or
// not as the caller sets it, each failure answered with its errno value so
// that the caller maps it to its own codes. IPv4 only. Sends never raise
// SIGPIPE.

#include "platform/PlatformTypes.h"

namespace Platform {

// An IPv4 address and port, both in host byte order.
struct SocketEndpoint {
    uint32 m_Address = 0;
    uint16 m_Port = 0;
};

// Each answers -1 (or false) on failure and stores errno in *error (0 on success).
int SocketCreate(bool stream, int* error);
void SocketClose(int socket);
bool SocketBind(int socket, const SocketEndpoint& endpoint, int* error);
bool SocketLocalEndpoint(int socket, SocketEndpoint& endpoint, int* error);
bool SocketConnect(int socket, const SocketEndpoint& endpoint, int* error);
int64 SocketSend(int socket, const void* data, uint64 size, int* error);
int64 SocketReceive(int socket, void* buffer, uint64 size, int* error);
int64 SocketSendTo(int socket, const SocketEndpoint& endpoint, const void* data, uint64 size, int* error);
int64 SocketReceiveFrom(int socket, SocketEndpoint& endpoint, void* buffer, uint64 size, int* error);
int SocketAccept(int socket, SocketEndpoint& peer, int* error);
bool SocketListen(int socket, int32 backlog, int* error);
bool SocketSetNonBlocking(int socket, bool nonBlocking, int* error);
// The readiness wait: timeoutMs -1 waits without limit. Answers 1 when an
// asked condition holds (the flags say which), 0 when the time ran out, -1
// on failure. The error flag is a poll error or hang-up, or writable with a
// pending socket error (a failed connect).
int SocketWait(int socket, bool wantRead, bool wantWrite, bool wantError, int32 timeoutMs, bool& readable,
               bool& writable, bool& failed, int* error);

enum ESocketOption { SOCKET_REUSE_ADDRESS, SOCKET_SEND_BUFFER, SOCKET_RECEIVE_BUFFER, SOCKET_NO_DELAY, SOCKET_BROADCAST };
bool SocketSetOption(int socket, ESocketOption option, int32 value, int* error);
bool SocketGetOption(int socket, ESocketOption option, int32& value, int* error);
bool SocketSetLinger(int socket, int32 on, int32 seconds, int* error);
bool SocketGetLinger(int socket, int32& on, int32& seconds, int* error);
// Bytes ready to read.
bool SocketBytesAvailable(int socket, int32& count, int* error);
// True unless the socket has a peer and its reading side was not shut down.
bool SocketIsClosedForReading(int socket);

// Name services. The look-up error is one of these (0 on success).
enum ELookupError { LOOKUP_OK = 0, LOOKUP_NOT_FOUND, LOOKUP_TRY_AGAIN, LOOKUP_NO_RECOVERY, LOOKUP_NO_DATA };
bool GetLocalHostName(char* buffer, uint32 size);
// The official name (cut to fit) and the first IPv4 address in host order.
bool LookupHostName(const char* name, char* officialName, uint32 size, uint32& address, ELookupError& error);
bool LookupHostAddress(uint32 address, char* name, uint32 size, ELookupError& error);
// Tests answer name look-ups themselves (one that blocks, one that fails); null: the system's.
using LookupHostNameHook = bool (*)(const char* name, uint32& address, ELookupError& error);
void SetLookupHostNameHook(LookupHostNameHook hook);

} // namespace Platform
