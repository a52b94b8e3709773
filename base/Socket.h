#pragma once
// The base library's IPv4 sockets: the socket system, host look-up, the
// address record, and socket objects that keep the error of their last
// operation in a numbering of their own (separate from the result codes).
#include "base/Result.h"
#include "platform/PlatformTypes.h"
#include "platform/SocketCalls.h"

namespace Pivra {

class Allocator;

namespace SocketErrors {
enum : uint32 {
    None = 0,
    WouldBlock = 1,
    InProgress = 2,
    AlreadyInProgress = 3,
    NotSocket = 4,
    InvalidArgument = 5,
    TimedOut = 23,
    Refused = 24,
    TooManySockets = 27,
    Other = 28,
};
}

// The socket error codes of the Winsock numbers and of Linux's errno values.
uint32 SocketErrorFromWinsock(uint32 error);
uint32 SocketErrorFromErrno(int error);
// The Winsock number of a platform look-up error (0 for none).
uint32 WinsockLookupError(Platform::ELookupError error);
// A name look-up error number (the Winsock numbers 11001-11004 and friends) as a result code.
Result ResultFromLookupError(uint32 error);

class SocketSystem {
public:
    bool Start();
    bool Stop();
    // Clean-up on, then Start.
    bool Initialise();
    bool IsStarted() const { return m_Started != 0; }
    const char* GetLocalHostName() const { return m_HostName; }
    const char* GetLocalAddressText() const { return m_AddressText; }

    uint32 m_Word = 0;
    char m_HostName[360] = {};
    char m_AddressText[16] = {};
    uint8 m_Started = 0;
    uint8 m_CleanUp = 0;
};

SocketSystem* GetSocketSystem();
void SetSocketSystem(SocketSystem* system);

class HostInfo {
public:
    bool LocalHost();
    bool Resolve(const char* name);
    bool ReverseLookup();
    const char* GetName() const { return m_Name; }
    // Network byte order, as stored.
    uint32 GetAddress() const;
    // Host byte order.
    uint32 GetHostOrderAddress() const;
    // The dotted form, into a 16-byte buffer.
    const char* GetAddressText(char* buffer) const;
    Result GetResult() const { return m_Result; }

    char m_Name[360] = {};
    uint8 m_Address[4] = {};
    Result m_Result = 0;

private:
    bool StoreLookup(const char* name);
};

// The dotted form of a host-order address into a 16-byte buffer.
const char* FormatDottedAddress(uint32 address, char* buffer);
// A dotted address (four parts 0-255) in host order; false when it is none.
bool ParseDottedAddress(const char* text, uint32& address);

struct SocketAddress {
    SocketAddress() = default;
    SocketAddress(uint32 address, uint16 port) { Set(address, port); }
    SocketAddress(const char* host, uint16 port) { Set(host, port); }
    void Set(uint32 address, uint16 port);
    // Resolves the name; on failure records the look-up's result and clears the record.
    bool Set(const char* host, uint16 port);
    void Clear();
    uint16 GetPort() const;
    uint32 GetAddress() const;
    bool IsSet() const;
    const char* GetText();

    uint16 m_Family = 0;
    uint16 m_PortNet = 0;
    uint32 m_AddressNet = 0;
    uint8 m_Zero[8] = {};
    char m_Text[16] = {};
};

// The free socket functions over a bare handle; each writes the socket error into *error.
namespace SocketApi {
int CreateStream(uint32* error);
int CreateDatagram(uint32* error);
void Close(int socket);
bool Bind(int socket, SocketAddress& address, uint16 port, uint32* error);
bool Connect(int socket, const SocketAddress& address, uint32* error);
int64 Send(int socket, const void* data, uint32 length, uint32* error);
int64 Receive(int socket, void* buffer, uint32 size, uint32* error);
int64 SendTo(int socket, const SocketAddress& address, const void* data, uint32 length, uint32* error);
int64 ReceiveFrom(int socket, SocketAddress& address, void* buffer, uint32 size, uint32* error);
// Null flags are not asked; waitMs -1 waits without limit; no event is error 23.
bool Select(int socket, int32 waitMs, bool* readable, bool* writable, bool* failed, uint32* error);
int Accept(int socket, SocketAddress& peer, uint32* error);
bool Listen(int socket, int32 backlog, uint32* error);
bool SetBlocking(int socket, bool blocking, uint32* error);
bool SetReuseAddress(int socket, bool reuse, uint32* error);
bool GetReuseAddress(int socket, uint32* error);
bool SetSendBufferSize(int socket, int32 bytes, uint32* error);
int32 GetSendBufferSize(int socket, uint32* error);
bool SetReceiveBufferSize(int socket, int32 bytes, uint32* error);
int32 GetReceiveBufferSize(int socket, uint32* error);
bool SetNoDelay(int socket, bool noDelay, uint32* error);
bool GetNoDelay(int socket, uint32* error);
bool GetLinger(int socket, int32& on, int32& seconds, uint32* error);
bool SetLinger(int socket, int32 on, int32 seconds, uint32* error);
bool SetBroadcast(int socket, bool broadcast, uint32* error);
bool GetBroadcast(int socket, uint32* error);
int32 GetBytesAvailable(int socket, uint32* error);
} // namespace SocketApi

class Socket {
public:
    virtual ~Socket() = default;
    virtual bool Create() { return false; }
    virtual void Close() {}
    virtual bool Bind(uint16) { return false; }
    virtual bool Connect(const char*, uint16) { return false; }
    virtual int64 Send(const void*, uint32) { return 0; }
    virtual int64 Receive(void*, uint32) { return 0; }
    virtual bool Select(bool*, bool*, bool*) { return false; }
    virtual bool WaitFor(uint32) { return false; }
    virtual bool SetReuseAddress(bool) { return false; }
    virtual bool GetReuseAddress() { return false; }
    virtual bool SetBlocking(bool) { return false; }
    virtual bool IsBlocking() { return m_Blocking != 0; }
    virtual bool SetSendBufferSize(int32) { return false; }
    virtual int32 GetSendBufferSize() { return 0; }
    virtual bool SetReceiveBufferSize(int32) { return false; }
    virtual int32 GetReceiveBufferSize() { return 0; }
    virtual int32 GetBytesAvailable() { return 0; }
    virtual bool IsOpen() { return false; }
    virtual uint16 GetPort() { return 0; }
    virtual const char* GetAddressText() { return nullptr; }
    virtual const char* GetPeerText() { return nullptr; }

    // -1 stores -1 (no limit), any other value seconds x 1000.
    void SetWaitTime(int32 seconds) { m_WaitMs = seconds == -1 ? -1 : seconds * 1000; }
    int32 GetWaitTime() const { return m_WaitMs; }
    uint32 GetError() const { return m_Error; }

protected:
    uint32 m_Error = 0;
    uint8 m_Blocking = 1;
    int32 m_WaitMs = -1;
};

class StreamSocket : public Socket {
public:
    virtual StreamSocket* Accept() = 0;
    virtual bool Listen(int32 backlog) = 0;
    virtual bool SetDelay(bool delay) = 0;
    virtual bool GetDelay() = 0;
    virtual bool SetLinger(bool linger) = 0;
    virtual bool GetLinger() = 0;
    virtual bool SetLingerTime(uint16 seconds) = 0;
    virtual uint16 GetLingerTime() = 0;
};

// The operations the TCP and datagram sockets share over one system handle.
template <class Base>
class HandleSocket : public Base {
public:
    ~HandleSocket() override { CloseHandle(); }
    void Close() override { CloseHandle(); }
    bool Bind(uint16 port) override;
    bool Connect(const char* host, uint16 port) override;
    int64 Send(const void* data, uint32 length) override;
    int64 Receive(void* buffer, uint32 size) override;
    bool Select(bool* readable, bool* writable, bool* failed) override;
    bool WaitFor(uint32 mode) override;
    bool SetReuseAddress(bool reuse) override;
    bool GetReuseAddress() override;
    bool SetBlocking(bool blocking) override;
    bool SetSendBufferSize(int32 bytes) override;
    int32 GetSendBufferSize() override;
    bool SetReceiveBufferSize(int32 bytes) override;
    int32 GetReceiveBufferSize() override;
    int32 GetBytesAvailable() override;
    bool IsOpen() override { return m_Handle >= 0; }
    uint16 GetPort() override { return m_Address.GetPort(); }
    const char* GetAddressText() override { return m_Address.GetText(); }

    int GetHandle() const { return m_Handle; }
    SocketAddress& GetAddress() { return m_Address; }

protected:
    void CloseHandle();
    // Not open: error 4 and false; else the error cleared and true.
    bool Begin();
    // The wait a blocking socket with a wait time makes before a transfer.
    bool WaitBeforeTransfer(uint32 mode);

    int m_Handle = -1;
    SocketAddress m_Address;
};

class TcpSocket : public HandleSocket<StreamSocket> {
public:
    explicit TcpSocket(Allocator* allocator = nullptr);
    TcpSocket(Allocator* allocator, int handle);
    TcpSocket(uint16 port, Allocator* allocator);
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool Create() override;
    const char* GetPeerText() override { return m_Address.GetText(); }
    StreamSocket* Accept() override;
    bool Listen(int32 backlog) override;
    bool SetDelay(bool delay) override;
    bool GetDelay() override;
    bool SetLinger(bool linger) override;
    bool GetLinger() override;
    bool SetLingerTime(uint16 seconds) override;
    uint16 GetLingerTime() override;

private:
    Allocator* m_Allocator;
};

class DatagramSocket : public HandleSocket<Socket> {
public:
    bool Create() override = 0;
    int64 SendTo(const SocketAddress& address, const void* data, uint32 length);
    int64 ReceiveFrom(SocketAddress& address, void* buffer, uint32 size);
    bool SetBroadcast(bool broadcast);
    bool GetBroadcast();
};

class UdpSocket : public DatagramSocket {
public:
    UdpSocket();
    explicit UdpSocket(uint16 port);
    bool Create() override;
};

class ClosedDatagramSocket : public DatagramSocket {
public:
    bool Create() override;
};

} // namespace Pivra
