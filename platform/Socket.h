#pragma once
// TCP sockets for the debug channels and the network sessions, over POSIX
// descriptors. Everything is non-blocking: the engine services its channels
// once a frame from the main loop and must never stall there. Debug channels
// listen on the loopback address only, because they execute what their
// peers send; a session host listens where its settings say.

#include "platform/PlatformTypes.h"

#include <string>

namespace Platform {

// Result of a receive or send that transfers nothing without an error.
constexpr int64 kSocketWouldBlock = 0;
// Result of a receive when the peer closed, or of any call on error.
constexpr int64 kSocketClosed = -1;

// Opens a non-blocking TCP listener on 127.0.0.1:port (0 = any free port).
// Stores the bound port in *boundPort when given. Returns the descriptor or -1.
int CreateLoopbackListener(uint16 port, uint16* boundPort);

// Opens a non-blocking TCP listener on a dotted IPv4 address ("0.0.0.0" for
// every interface) and port (0 = any free port). Stores the bound port in
// *boundPort when given. Returns the descriptor or -1.
int CreateTcpListener(const char* address, uint16 port, uint16* boundPort);

// Takes one pending connection of a listener, made non-blocking. Returns the
// descriptor, or -1 when none is pending (or on error).
int AcceptConnection(int listener);

// Whether text is a dotted IPv4 address inside 127.0.0.0/8.
bool IsLoopbackAddress(const char* text);

// Connects to a dotted IPv4 address and port, waiting at most timeoutMs for the
// connection. Returns a non-blocking descriptor, or -1. No name lookup happens.
int ConnectTcp(const char* address, uint16 port, int32 timeoutMs);

// Starts connecting to a dotted IPv4 address and port without waiting.
// Returns the non-blocking descriptor (GetConnectState says when it is
// connected), or -1. No name lookup happens.
int StartConnectTcp(const char* address, uint16 port);

enum EConnectState { CONNECT_PENDING = 0, CONNECT_DONE = 1, CONNECT_FAILED = 2 };
// Where a connection started by StartConnectTcp stands; never waits.
EConnectState GetConnectState(int socket);

// Bytes received (>0), kSocketWouldBlock when nothing is pending, or
// kSocketClosed when the peer closed or the connection failed.
int64 ReceiveSocket(int socket, void* buffer, uint64 size);

// Bytes sent (>0, maybe fewer than size), kSocketWouldBlock when the send
// buffer is full, or kSocketClosed on error. Never raises SIGPIPE.
int64 SendSocket(int socket, const void* data, uint64 size);

// Waits at most timeoutMs until the socket has data to read or was closed.
bool WaitSocketReadable(int socket, int32 timeoutMs);
// Waits at most timeoutMs until the socket can take more data.
bool WaitSocketWritable(int socket, int32 timeoutMs);

// Waits at most timeoutMs until one of count sockets has data to read or
// was closed (negative entries are skipped). True when one has.
bool WaitAnySocketReadable(const int* sockets, int32 count, int32 timeoutMs);

// The dotted address and port of the socket's peer; false on error.
bool GetSocketPeerAddress(int socket, std::string& address, uint16& port);

// The local address and port the socket is bound to; false on error.
bool GetSocketLocalAddress(int socket, std::string& address, uint16& port);

void CloseSocket(int socket);

} // namespace Platform
