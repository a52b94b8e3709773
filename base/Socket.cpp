/*
 * Wraps the platform's socket and host look-up calls in layers. The SocketApi functions make one
 * platform step each, or a few, and turn errno values into the small socket error codes. The
 * socket objects add a handle, a stored error and an optional wait before transfers: Begin checks
 * the handle and clears the error, then the SocketApi call fills it again. Addresses cross the
 * platform boundary in host order, while HostInfo and SocketAddress keep them in network order.
 */
#include "base/Socket.h"

#include "base/Allocator.h"
#include "base/MemoryInterface.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "platform/SocketCalls.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

namespace Pivra {

namespace {

// Swapping is its own inverse, so the same function converts in both directions: port 0x1234 is
// held as 0x3412 on a little-endian machine, and a second call restores it.
uint16 ToNet16(uint16 value)
{
    if constexpr (std::endian::native == std::endian::little)
        return uint16((value >> 8) | (value << 8));
    return value;
}

uint32 ToNet32(uint32 value)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap32(value);
    return value;
}

// The Winsock numbers of the look-up errors, so their result table stays as documented.
constexpr uint32 kHostNotFound = 11001;
constexpr uint32 kTryAgain = 11002;
constexpr uint32 kNoRecovery = 11003;
constexpr uint32 kNoData = 11004;

// LOOKUP_NOT_FOUND leaves the switch by break and shares the last return with values that have no
// case.
uint32 LookupErrorNumber(Platform::ELookupError error)
{
    switch (error) {
    case Platform::LOOKUP_OK: return 0;
    case Platform::LOOKUP_TRY_AGAIN: return kTryAgain;
    case Platform::LOOKUP_NO_RECOVERY: return kNoRecovery;
    case Platform::LOOKUP_NO_DATA: return kNoData;
    case Platform::LOOKUP_NOT_FOUND: break;
    }
    return kHostNotFound;
}

Platform::SocketEndpoint Endpoint(const SocketAddress& address)
{
    return {address.GetAddress(), address.GetPort()};
}

// Success writes 0, so an error left by an earlier call does not survive. Callers start system at
// 0 because it is read here after successful calls as well.
void Store(uint32* error, int system)
{
    if (error)
        *error = system ? SocketErrorFromErrno(system) : 0;
}

// Decides in Resolve between a host name and a dotted address: a text without letters is never
// looked up.
bool HasLetter(const char* text)
{
    for (; *text; ++text)
        if (HasCharClass(*text, CharClasses::Letter))
            return true;
    return false;
}

// Held as a bare pointer and not owned; null until SetSocketSystem is called.
SocketSystem* g_SocketSystem = nullptr;

} // namespace

uint32 WinsockLookupError(Platform::ELookupError error)
{
    return LookupErrorNumber(error);
}

// Yields the same numbering as SocketErrorFromErrno, so the two tables must change together: 10061
// here and ECONNREFUSED there both give 24. Numbers without an entry give 28.
uint32 SocketErrorFromWinsock(uint32 error)
{
    switch (error) {
    case 0: return 0;
    case 10035: return 1;
    case 10036: return 2;
    case 10037: return 3;
    case 10038: return 4;
    case 10022: return 5;
    case 10039: return 6;
    case 10040: return 7;
    case 10041: return 8;
    case 10042: return 9;
    case 10043: return 10;
    case 10045: return 11;
    case 10047: return 12;
    case 10048: return 13;
    case 10049: return 14;
    case 10050: return 15;
    case 10051: return 16;
    case 10052: return 17;
    case 10053: return 18;
    case 10054: return 19;
    case 10055: return 20;
    case 10056: return 21;
    case 10057: return 22;
    case 10060: return 23;
    case 10061: return 24;
    case 10064: return 25;
    case 10065: return 26;
    case 10024: return 27;
    default: return 28;
    }
}

uint32 SocketErrorFromErrno(int error)
{
    if (error == 0)
        return 0;
    // Tested outside the switch because both names have the same value on Linux, and a switch
    // cannot hold the same label twice.
    if (error == EAGAIN || error == EWOULDBLOCK)
        return 1;
    switch (error) {
    case EINPROGRESS: return 2;
    case EALREADY: return 3;
    case ENOTSOCK:
    case EBADF: return 4;
    case EINVAL: return 5;
    case EDESTADDRREQ: return 6;
    case EMSGSIZE: return 7;
    case EPROTOTYPE: return 8;
    case ENOPROTOOPT: return 9;
    case EPROTONOSUPPORT: return 10;
    case EOPNOTSUPP: return 11;
    case EAFNOSUPPORT: return 12;
    case EADDRINUSE: return 13;
    case EADDRNOTAVAIL: return 14;
    case ENETDOWN: return 15;
    case ENETUNREACH: return 16;
    case ENETRESET: return 17;
    case ECONNABORTED: return 18;
    case ECONNRESET: return 19;
    case ENOBUFS: return 20;
    case EISCONN: return 21;
    case ENOTCONN: return 22;
    case ETIMEDOUT: return 23;
    case ECONNREFUSED: return 24;
    case EHOSTDOWN: return 25;
    case EHOSTUNREACH: return 26;
    case EMFILE: return 27;
    default: return 28;
    }
}

// Takes the Winsock numbering, not errno: platform look-up errors go through LookupErrorNumber
// first. Numbers without an entry give Unsupported, not Unknown.
Result ResultFromLookupError(uint32 error)
{
    switch (error) {
    case 0: return Results::Ok;
    case 10014:
    case kNoData: return Results::BadParameter;
    case 10036: return Results::Conflict;
    case 10050:
    case kNoRecovery:
    case 10004: return Results::LowLevelError;
    case 10093: return Results::NotInitialized;
    case kHostNotFound: return Results::NotFound;
    case kTryAgain: return Results::DeviceNotReady;
    default: return Results::Unsupported;
    }
}

const char* FormatDottedAddress(uint32 address, char* buffer)
{
    char part[12];
    buffer[0] = 0;
    for (int32 i = 3; i >= 0; --i) {
        UnsignedToText(uint32((address >> (8 * i)) & 0xFF), part, sizeof(part), 10);
        AppendText(buffer, part, 16);
        if (i)
            AppendText(buffer, ".", 16);
    }
    return buffer;
}

bool ParseDottedAddress(const char* text, uint32& address)
{
    uint32 value = 0;
    const char* p = text;
    for (int32 i = 0; i < 4; ++i) {
        if (!IsDecimalDigit(*p))
            return false;
        uint32 part = 0;
        uint32 digits = 0;
        while (IsDecimalDigit(*p)) {
            part = part * 10 + uint32(*p++ - '0');
            // Checked after each digit, so part cannot overflow however long the text is. "256"
            // fails by value and "0001" by length.
            if (++digits > 3 || part > 255)
                return false;
        }
        value = (value << 8) | part;
        if (i < 3 && *p++ != '.')
            return false;
    }
    if (*p)
        return false;
    address = value;
    return true;
}

// --- socket system -------------------------------------------------------

SocketSystem* GetSocketSystem()
{
    return g_SocketSystem;
}

void SetSocketSystem(SocketSystem* system)
{
    g_SocketSystem = system;
}

bool SocketSystem::Start()
{
    if (m_Started)
        return true;
    SetResult(Results::Ok);
    m_HostName[0] = 0;
    m_AddressText[0] = 0;
    // Linux needs no start of a socket library; the local host is looked up as on any start.
    HostInfo local;
    // ReverseLookup asks the platform just when the forward look-up left the name empty.
    if (local.LocalHost())
        local.ReverseLookup();
    local.GetAddressText(m_AddressText);
    CopyText(m_HostName, local.GetName(), sizeof(m_HostName));
    m_Started = 1;
    return true;
}

// Clears the flag alone. The host name and address text stay readable until the next Start looks
// them up again.
bool SocketSystem::Stop()
{
    if (!m_Started)
        return true;
    m_Started = 0;
    return true;
}

bool SocketSystem::Initialise()
{
    m_CleanUp = 1;
    m_Word = 0;
    // Cleared first, or Start would return early and keep the old host name and address.
    m_Started = 0;
    return Start();
}

// --- host look-up -----------------------------------------------------------

uint32 HostInfo::GetAddress() const
{
    // The bytes are copied as they lie, so the value is in network order; GetHostOrderAddress
    // swaps it where needed.
    uint32 value;
    std::memcpy(&value, m_Address, 4);
    return value;
}

uint32 HostInfo::GetHostOrderAddress() const
{
    return ToNet32(GetAddress());
}

const char* HostInfo::GetAddressText(char* buffer) const
{
    return FormatDottedAddress(GetHostOrderAddress(), buffer);
}

// Expects the caller to have cleared m_Result, m_Name and m_Address: success does not reset the
// result, and failure leaves the address as it was.
bool HostInfo::StoreLookup(const char* name)
{
    uint32 address = 0;
    Platform::ELookupError error = Platform::LOOKUP_OK;
    if (!Platform::LookupHostName(name, m_Name, sizeof(m_Name), address, error)) {
        m_Name[0] = 0;
        m_Result = ResultFromLookupError(LookupErrorNumber(error));
        return false;
    }
    const uint32 net = ToNet32(address);
    std::memcpy(m_Address, &net, 4);
    return true;
}

bool HostInfo::LocalHost()
{
    m_Result = 0;
    m_Name[0] = 0;
    std::memset(m_Address, 0, 4);
    char name[360] = {};
    if (!Platform::GetLocalHostName(name, 360)) {
        // Failing to learn the own host name is reported as LowLevelError, by way of the look-up
        // table.
        m_Result = ResultFromLookupError(kNoRecovery);
        return false;
    }
    return StoreLookup(name);
}

bool HostInfo::Resolve(const char* name)
{
    m_Result = 0;
    m_Name[0] = 0;
    std::memset(m_Address, 0, 4);
    if (!name || !*name) {
        m_Result = Results::BadParameter;
        return false;
    }
    if (!HasLetter(name)) {
        uint32 address = 0;
        if (!ParseDottedAddress(name, address)) {
            m_Result = Results::BadParameter;
            return false;
        }
        const uint32 net = ToNet32(address);
        std::memcpy(m_Address, &net, 4);
        // m_Name stays empty on this path, which lets a later ReverseLookup fetch the name.
        return true;
    }
    return StoreLookup(name);
}

bool HostInfo::ReverseLookup()
{
    // An earlier failure is passed on as false, and a name already known counts as success;
    // neither reaches the platform.
    if (m_Result != 0 || m_Name[0] != 0)
        return m_Result == 0;
    Platform::ELookupError error = Platform::LOOKUP_OK;
    if (!Platform::LookupHostAddress(GetHostOrderAddress(), m_Name, sizeof(m_Name), error)) {
        m_Name[0] = 0;
        m_Result = ResultFromLookupError(LookupErrorNumber(error));
        return false;
    }
    return true;
}

// --- address record ----------------------------------------------------------

void SocketAddress::Set(uint32 address, uint16 port)
{
    m_Family = 2;
    m_PortNet = ToNet16(port);
    m_AddressNet = ToNet32(address);
    std::memset(m_Zero, 0, sizeof(m_Zero));
}

// On failure the reason goes to the process-wide result and the record is cleared, so no old
// address remains to be used by mistake.
bool SocketAddress::Set(const char* host, uint16 port)
{
    HostInfo info;
    if (!info.Resolve(host)) {
        SetResult(info.GetResult() > Results::Unknown ? Results::Unknown : info.GetResult());
        Clear();
        return false;
    }
    Set(info.GetHostOrderAddress(), port);
    return true;
}

void SocketAddress::Clear()
{
    m_Family = 0;
    m_PortNet = 0;
    m_AddressNet = 0;
    std::memset(m_Zero, 0, sizeof(m_Zero));
}

uint16 SocketAddress::GetPort() const
{
    return ToNet16(m_PortNet);
}

uint32 SocketAddress::GetAddress() const
{
    return ToNet32(m_AddressNet);
}

bool SocketAddress::IsSet() const
{
    return (m_Family != 0 || m_PortNet != 0) && m_AddressNet != 0;
}

// The text lives in the record itself, so it is overwritten by the next call and ends with the
// object.
const char* SocketAddress::GetText()
{
    return FormatDottedAddress(GetAddress(), m_Text);
}

// --- free functions ------------------------------------------------------------

namespace SocketApi {

int CreateStream(uint32* error)
{
    int system = 0;
    const int s = Platform::SocketCreate(true, &system);
    Store(error, system);
    return s;
}

int CreateDatagram(uint32* error)
{
    int system = 0;
    const int s = Platform::SocketCreate(false, &system);
    Store(error, system);
    return s;
}

void Close(int socket)
{
    Platform::SocketClose(socket);
}

// The record is overwritten, not read: the socket binds to address 0 and the given port, then the
// endpoint really used is read back. With port 0 this is how the caller learns the port the system
// picked.
bool Bind(int socket, SocketAddress& address, uint16 port, uint32* error)
{
    int system = 0;
    // The u suffix matters: a plain 0 converts equally well to uint32 and to a null const char*,
    // which makes the two Set overloads ambiguous.
    address.Set(0u, port);
    Platform::SocketEndpoint local = Endpoint(address);
    const bool ok = Platform::SocketBind(socket, local, &system) && Platform::SocketLocalEndpoint(socket, local, &system);
    if (ok)
        address.Set(local.m_Address, local.m_Port);
    Store(error, system);
    return ok;
}

bool Connect(int socket, const SocketAddress& address, uint32* error)
{
    int system = 0;
    const bool ok = Platform::SocketConnect(socket, Endpoint(address), &system);
    Store(error, system);
    return ok;
}

int64 Send(int socket, const void* data, uint32 length, uint32* error)
{
    int system = 0;
    const int64 sent = Platform::SocketSend(socket, data, length, &system);
    Store(error, system);
    return sent;
}

int64 Receive(int socket, void* buffer, uint32 size, uint32* error)
{
    int system = 0;
    const int64 got = Platform::SocketReceive(socket, buffer, size, &system);
    Store(error, system);
    return got;
}

int64 SendTo(int socket, const SocketAddress& address, const void* data, uint32 length, uint32* error)
{
    int system = 0;
    const int64 sent = Platform::SocketSendTo(socket, Endpoint(address), data, length, &system);
    Store(error, system);
    return sent;
}

int64 ReceiveFrom(int socket, SocketAddress& address, void* buffer, uint32 size, uint32* error)
{
    int system = 0;
    Platform::SocketEndpoint from;
    const int64 got = Platform::SocketReceiveFrom(socket, from, buffer, size, &system);
    // Zero counts as received, since a datagram may be empty. After a failure the caller's address
    // is left alone.
    if (got >= 0)
        address.Set(from.m_Address, from.m_Port);
    Store(error, system);
    return got;
}

// A null flag pointer means that condition is not watched. True means the wait ended with
// something to report; after an error or a timeout the flags are not written.
bool Select(int socket, int32 waitMs, bool* readable, bool* writable, bool* failed, uint32* error)
{
    int system = 0;
    bool r = false, w = false, f = false;
    const int answer = Platform::SocketWait(socket, readable != nullptr, writable != nullptr, failed != nullptr,
                                            waitMs, r, w, f, &system);
    if (answer < 0) {
        Store(error, system);
        return false;
    }
    // A timeout is no system error, so the code is set by hand; it is what tells a timeout from a
    // failed wait, as both return false.
    if (answer == 0) {
        if (error)
            *error = SocketErrors::TimedOut;
        return false;
    }
    if (readable)
        *readable = r;
    if (writable)
        *writable = w;
    if (failed)
        *failed = f;
    // A failed connect's pending error is what the caller learns.
    Store(error, f ? system : 0);
    return true;
}

// The caller owns the returned handle and must close it. A negative handle means failure, and peer
// is then unchanged.
int Accept(int socket, SocketAddress& peer, uint32* error)
{
    int system = 0;
    Platform::SocketEndpoint from;
    const int accepted = Platform::SocketAccept(socket, from, &system);
    if (accepted >= 0)
        peer.Set(from.m_Address, from.m_Port);
    Store(error, system);
    return accepted;
}

bool Listen(int socket, int32 backlog, uint32* error)
{
    int system = 0;
    const bool ok = Platform::SocketListen(socket, backlog, &system);
    Store(error, system);
    return ok;
}

bool SetBlocking(int socket, bool blocking, uint32* error)
{
    int system = 0;
    // The platform call takes the opposite sense, hence the negation.
    const bool ok = Platform::SocketSetNonBlocking(socket, !blocking, &system);
    Store(error, system);
    return ok;
}

namespace {
bool SetIntOption(int socket, Platform::ESocketOption option, int32 value, uint32* error)
{
    int system = 0;
    const bool ok = Platform::SocketSetOption(socket, option, value, &system);
    Store(error, system);
    return ok;
}

// The option's value, 0 after a failure.
int32 GetIntOption(int socket, Platform::ESocketOption option, uint32* error)
{
    int system = 0;
    int32 value = 0;
    // A failed call may have touched value, so it is set back to 0.
    if (!Platform::SocketGetOption(socket, option, value, &system))
        value = 0;
    Store(error, system);
    return value;
}
} // namespace

bool SetReuseAddress(int socket, bool reuse, uint32* error)
{
    return SetIntOption(socket, Platform::SOCKET_REUSE_ADDRESS, reuse ? 1 : 0, error);
}
// False means off or failed; the error code tells which. This holds for the other bool option
// getters here too.
bool GetReuseAddress(int socket, uint32* error)
{
    return GetIntOption(socket, Platform::SOCKET_REUSE_ADDRESS, error) != 0;
}
bool SetSendBufferSize(int socket, int32 bytes, uint32* error)
{
    return SetIntOption(socket, Platform::SOCKET_SEND_BUFFER, bytes, error);
}
int32 GetSendBufferSize(int socket, uint32* error)
{
    return GetIntOption(socket, Platform::SOCKET_SEND_BUFFER, error);
}
bool SetReceiveBufferSize(int socket, int32 bytes, uint32* error)
{
    return SetIntOption(socket, Platform::SOCKET_RECEIVE_BUFFER, bytes, error);
}
int32 GetReceiveBufferSize(int socket, uint32* error)
{
    return GetIntOption(socket, Platform::SOCKET_RECEIVE_BUFFER, error);
}
bool SetNoDelay(int socket, bool noDelay, uint32* error)
{
    return SetIntOption(socket, Platform::SOCKET_NO_DELAY, noDelay ? 1 : 0, error);
}
bool GetNoDelay(int socket, uint32* error)
{
    return GetIntOption(socket, Platform::SOCKET_NO_DELAY, error) != 0;
}
bool SetBroadcast(int socket, bool broadcast, uint32* error)
{
    return SetIntOption(socket, Platform::SOCKET_BROADCAST, broadcast ? 1 : 0, error);
}
bool GetBroadcast(int socket, uint32* error)
{
    return GetIntOption(socket, Platform::SOCKET_BROADCAST, error) != 0;
}

bool GetLinger(int socket, int32& on, int32& seconds, uint32* error)
{
    int system = 0;
    const bool ok = Platform::SocketGetLinger(socket, on, seconds, &system);
    Store(error, system);
    return ok;
}

bool SetLinger(int socket, int32 on, int32 seconds, uint32* error)
{
    int system = 0;
    const bool ok = Platform::SocketSetLinger(socket, on, seconds, &system);
    Store(error, system);
    return ok;
}

int32 GetBytesAvailable(int socket, uint32* error)
{
    int system = 0;
    int32 count = 0;
    if (!Platform::SocketBytesAvailable(socket, count, &system))
        count = 0;
    Store(error, system);
    return count;
}

} // namespace SocketApi

// --- socket objects --------------------------------------------------------------

template <class Base>
void HandleSocket<Base>::CloseHandle()
{
    // Closing twice is harmless. The mode fields return to blocking without a time limit because
    // they describe the handle: with m_Blocking left at 0, SetBlocking(false) on the next handle
    // would see no change and skip the system call.
    if (m_Handle >= 0) {
        SocketApi::Close(m_Handle);
        m_Handle = -1;
        this->m_Blocking = 1;
        this->m_WaitMs = -1;
    }
    this->m_Error = 0;
}

// Runs before each operation on the handle. It clears the last error, so m_Error afterwards speaks
// of the latest call alone.
template <class Base>
bool HandleSocket<Base>::Begin()
{
    if (m_Handle < 0) {
        this->m_Error = SocketErrors::NotSocket;
        return false;
    }
    this->m_Error = 0;
    return true;
}

// The mode bits are 1 for readable, 2 for writable and 4 for failed, as WaitFor reads them. A
// non-blocking socket, or a wait of -1, goes straight to the transfer. Otherwise up to m_WaitMs is
// spent waiting, and a timeout makes the transfer return -1 with TimedOut in m_Error.
template <class Base>
bool HandleSocket<Base>::WaitBeforeTransfer(uint32 mode)
{
    if (!this->m_Blocking || this->m_WaitMs == -1)
        return true;
    return WaitFor(mode);
}

// On success m_Address holds the local endpoint, including a port the system chose.
template <class Base>
bool HandleSocket<Base>::Bind(uint16 port)
{
    return Begin() && SocketApi::Bind(m_Handle, m_Address, port, &this->m_Error);
}

template <class Base>
bool HandleSocket<Base>::Connect(const char* host, uint16 port)
{
    if (!Begin())
        return false;
    SocketAddress target(host, port);
    if (target.m_Family == 0 || target.m_AddressNet == 0)
        return false;
    if (!SocketApi::Connect(m_Handle, target, &this->m_Error))
        return false;
    // Stored after the connection succeeded; until then m_Address keeps what it held, such as the
    // endpoint from Bind.
    m_Address = target;
    return true;
}

template <class Base>
int64 HandleSocket<Base>::Send(const void* data, uint32 length)
{
    if (!Begin())
        return -1;
    if (!WaitBeforeTransfer(2))
        return -1;
    return SocketApi::Send(m_Handle, data, length, &this->m_Error);
}

template <class Base>
int64 HandleSocket<Base>::Receive(void* buffer, uint32 size)
{
    if (!Begin())
        return -1;
    if (!WaitBeforeTransfer(1))
        return -1;
    return SocketApi::Receive(m_Handle, buffer, size, &this->m_Error);
}

template <class Base>
bool HandleSocket<Base>::Select(bool* readable, bool* writable, bool* failed)
{
    return Begin() && SocketApi::Select(m_Handle, this->m_WaitMs, readable, writable, failed, &this->m_Error);
}

// The flags serve just to choose what is watched and are then dropped. With several bits set, true
// does not tell which condition was met; use Select for that.
template <class Base>
bool HandleSocket<Base>::WaitFor(uint32 mode)
{
    bool r = false, w = false, f = false;
    return Select((mode & 1) ? &r : nullptr, (mode & 2) ? &w : nullptr, (mode & 4) ? &f : nullptr);
}

template <class Base>
bool HandleSocket<Base>::SetReuseAddress(bool reuse)
{
    return Begin() && SocketApi::SetReuseAddress(m_Handle, reuse, &this->m_Error);
}

template <class Base>
bool HandleSocket<Base>::GetReuseAddress()
{
    return Begin() && SocketApi::GetReuseAddress(m_Handle, &this->m_Error);
}

template <class Base>
bool HandleSocket<Base>::SetBlocking(bool blocking)
{
    // Asking for the mode already recorded succeeds at once, even without a handle, and leaves
    // m_Error as it was.
    if (uint8(blocking ? 1 : 0) == this->m_Blocking)
        return true;
    this->m_Blocking = blocking ? 1 : 0;
    return Begin() && SocketApi::SetBlocking(m_Handle, blocking, &this->m_Error);
}

template <class Base>
bool HandleSocket<Base>::SetSendBufferSize(int32 bytes)
{
    return Begin() && SocketApi::SetSendBufferSize(m_Handle, bytes, &this->m_Error);
}

template <class Base>
int32 HandleSocket<Base>::GetSendBufferSize()
{
    return Begin() ? SocketApi::GetSendBufferSize(m_Handle, &this->m_Error) : 0;
}

template <class Base>
bool HandleSocket<Base>::SetReceiveBufferSize(int32 bytes)
{
    return Begin() && SocketApi::SetReceiveBufferSize(m_Handle, bytes, &this->m_Error);
}

template <class Base>
int32 HandleSocket<Base>::GetReceiveBufferSize()
{
    return Begin() ? SocketApi::GetReceiveBufferSize(m_Handle, &this->m_Error) : 0;
}

// Gives -1 without a handle, but 0 when the query itself fails; m_Error is set in both cases.
template <class Base>
int32 HandleSocket<Base>::GetBytesAvailable()
{
    return Begin() ? SocketApi::GetBytesAvailable(m_Handle, &this->m_Error) : -1;
}

// The member bodies are in this source file, so each base must be instantiated here; a socket over
// another base would fail to link without its own line.
template class HandleSocket<StreamSocket>;
template class HandleSocket<Socket>;

TcpSocket::TcpSocket(Allocator* allocator) : m_Allocator(allocator ? allocator : GetDefaultAllocator())
{
    Create();
}

// Takes over the given handle, while -1 asks for a new one. A null allocator selects the default
// one.
TcpSocket::TcpSocket(Allocator* allocator, int handle) : m_Allocator(allocator ? allocator : GetDefaultAllocator())
{
    if (handle == -1)
        Create();
    else
        m_Handle = handle;
}

TcpSocket::TcpSocket(uint16 port, Allocator* allocator) : m_Allocator(allocator ? allocator : GetDefaultAllocator())
{
    // Binding waits for a handle so that a creation error stays in m_Error; Begin inside Bind
    // would replace it with NotSocket. A constructor returns nothing, so the caller checks that
    // field.
    if (Create())
        Bind(port);
}

bool TcpSocket::Create()
{
    // Comes before the new handle is stored over the old one, and before CreateStream writes
    // m_Error.
    Close();
    m_Handle = SocketApi::CreateStream(&m_Error);
    return m_Handle >= 0;
}

StreamSocket* TcpSocket::Accept()
{
    // A pending connection makes a listening socket readable, hence mode 1. With a time limit set,
    // null may just mean that nobody connected in time.
    if (!Begin() || !WaitBeforeTransfer(1))
        return nullptr;
    SocketAddress peer;
    const int handle = SocketApi::Accept(m_Handle, peer, &m_Error);
    if (handle < 0)
        return nullptr;
    MemoryInterface* front = GetMemoryFront();
    // The object comes from this socket's own allocator, which it also receives for the
    // connections it may accept itself.
    void* storage = front ? front->Allocate(AllocKinds::Object, sizeof(TcpSocket), m_Allocator, nullptr, 0, nullptr,
                                            nullptr, nullptr)
                          : nullptr;
    if (!storage) {
        // No object to own it: the accepted connection is not used.
        SocketApi::Close(handle);
        // Running out of memory is told through the process-wide result; m_Error still shows the
        // successful accept.
        SetResult(Results::OutOfMemory);
        return nullptr;
    }
    // handle is not negative here, so the constructor adopts it and does not create a new socket.
    TcpSocket* accepted = new (storage) TcpSocket(m_Allocator, handle);
    accepted->m_Address = peer;
    return accepted;
}

bool TcpSocket::Listen(int32 backlog)
{
    return Begin() && SocketApi::Listen(m_Handle, backlog, &m_Error);
}

// The system option has the opposite sense: delay on means no-delay off.
bool TcpSocket::SetDelay(bool delay)
{
    return Begin() && SocketApi::SetNoDelay(m_Handle, !delay, &m_Error);
}

bool TcpSocket::GetDelay()
{
    // GetNoDelay answers false on failure, which the negation would turn into "delay on". m_Error
    // is tested after the call to rule that out.
    return Begin() && !SocketApi::GetNoDelay(m_Handle, &m_Error) && m_Error == 0;
}

// Reads the current pair first, because the system sets switch and time together: the seconds are
// carried over, and an unchanged switch costs no second call.
bool TcpSocket::SetLinger(bool linger)
{
    int32 on = 0, seconds = 0;
    if (!Begin() || !SocketApi::GetLinger(m_Handle, on, seconds, &m_Error))
        return false;
    if ((on != 0) == linger)
        return true;
    return SocketApi::SetLinger(m_Handle, linger ? 1 : 0, seconds, &m_Error);
}

bool TcpSocket::GetLinger()
{
    int32 on = 0, seconds = 0;
    return Begin() && SocketApi::GetLinger(m_Handle, on, seconds, &m_Error) && on != 0;
}

// The counterpart of SetLinger: the switch keeps its state and the time changes, so a time can be
// set while lingering is off.
bool TcpSocket::SetLingerTime(uint16 seconds)
{
    int32 on = 0, current = 0;
    if (!Begin() || !SocketApi::GetLinger(m_Handle, on, current, &m_Error))
        return false;
    if (uint16(current) == seconds)
        return true;
    return SocketApi::SetLinger(m_Handle, on, seconds, &m_Error);
}

// Zero is also the answer after a failure; m_Error tells the two apart.
uint16 TcpSocket::GetLingerTime()
{
    int32 on = 0, seconds = 0;
    if (!Begin() || !SocketApi::GetLinger(m_Handle, on, seconds, &m_Error))
        return 0;
    return uint16(seconds);
}

// Needs no Connect, as the target comes with each call; m_Address is neither read nor changed.
int64 DatagramSocket::SendTo(const SocketAddress& address, const void* data, uint32 length)
{
    if (!Begin() || !WaitBeforeTransfer(2))
        return -1;
    return SocketApi::SendTo(m_Handle, address, data, length, &m_Error);
}

int64 DatagramSocket::ReceiveFrom(SocketAddress& address, void* buffer, uint32 size)
{
    if (!Begin() || !WaitBeforeTransfer(1))
        return -1;
    return SocketApi::ReceiveFrom(m_Handle, address, buffer, size, &m_Error);
}

bool DatagramSocket::SetBroadcast(bool broadcast)
{
    return Begin() && SocketApi::SetBroadcast(m_Handle, broadcast, &m_Error);
}

bool DatagramSocket::GetBroadcast()
{
    return Begin() && SocketApi::GetBroadcast(m_Handle, &m_Error);
}

UdpSocket::UdpSocket()
{
    Close();
    Create();
}

// Bind runs whether or not the delegated constructor got a handle; without one, Begin makes it
// fail with NotSocket.
UdpSocket::UdpSocket(uint16 port) : UdpSocket()
{
    Bind(port);
}

bool UdpSocket::Create()
{
    Close();
    m_Handle = SocketApi::CreateDatagram(&m_Error);
    return m_Handle >= 0;
}

// Never opens a handle, so operations that start with Begin fail with NotSocket. The refusal
// itself leaves no error: false comes with m_Error at 0.
bool ClosedDatagramSocket::Create()
{
    Close();
    m_Error = 0;
    return false;
}

} // namespace Pivra
