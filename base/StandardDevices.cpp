/*
 * Implements the devices whose files are byte streams (debug output, the standard streams, a TCP
 * connection) and builds the set of devices and mounts. Opening checks the mode against the
 * device's mask, insists on the C bit, makes a file object with the device's allocator and links
 * it to the device; closing hands the file to DestroyFile. In between, data passes through the
 * file's slot methods, which advance m_Position but refuse to seek or tell. The StandardDevices
 * constructor publishes the set, gives out path prefixes and mounts three names onto folders.
 */
#include "base/StandardDevices.h"

#include "base/Callbacks.h"
#include "base/Debug.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "base/Text.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/SocketCalls.h"
#include "platform/StandardStreams.h"

#include <string>

namespace Pivra {

namespace {

StandardDevices* g_StandardDevices = nullptr;
// Read anew at each TCP open, so a change reaches the next connection and not those already made.
uint32 g_ConnectPause = 100;

// The mounts' roots; empty stands for the working folder at start-up (so in this program).
const char* const kGameRoot = "";
const char* const kDvdRoot = "";
const char* const kHostRoot = "";

// Holds every bit of kDebugMask (222 & 22 is 22) but not bit 1, which is R, the one bit by which
// kStdioMask (23) differs from 22.
constexpr OpenMode kDebugCapabilities = 222;
constexpr OpenMode kDebugMask = 22;  // W, C, A
constexpr OpenMode kStdioMask = 23;  // R, W, C, A
constexpr OpenMode kTcpMask = 31;    // R, W, C, B, A

// Every operation a stream without positions refuses.
class StreamFile : public DeviceFile {
public:
    using DeviceFile::DeviceFile;

protected:
    bool RemainingSlot(uint64* remaining) override
    {
        // A null pointer is allowed. Otherwise the value is set before failing, so a caller that
        // ignores the result reads 0 and not an unset number.
        if (remaining)
            *remaining = 0;
        return Fail(Results::Unsupported);
    }
    bool SeekSlot(uint64) override { return Fail(Results::Unsupported); }
    bool TellSlot(uint64*) override { return Fail(Results::Unsupported); }
    // Gives 0 without recording an error, unlike the slots around it, so a size of 0 does not
    // prove the stream empty.
    uint64 SizeSlot() override { return 0; }
    bool AtEndSlot() override { return Fail(Results::Unsupported); }
};

class DebugFile : public StreamFile {
public:
    using StreamFile::StreamFile;

protected:
    bool ReadSlot(void*, uint32, uint32* got) override
    {
        *got = 0;
        return Fail(Results::Unsupported);
    }
    bool WriteSlot(const void* data, uint32 count, uint32* written) override
    {
        DebugWrite(static_cast<const char*>(data), count);
        *written = count;
        // The base class's count moves on even though TellSlot refuses to give it out.
        m_Position += count;
        return true;
    }
};

class StdioFile : public StreamFile {
public:
    using StreamFile::StreamFile;

protected:
    bool ReadSlot(void* buffer, uint32 count, uint32* got) override
    {
        const int64 n = Platform::ReadStandardInput(buffer, count);
        if (n < 0) {
            *got = 0;
            return Fail(Results::LowLevelError);
        }
        *got = uint32(n);
        m_Position += uint64(n);
        // Zero bytes returns false with no error recorded, while a negative result records
        // LowLevelError. That difference separates no more input from a failed read.
        return n > 0;
    }
    bool WriteSlot(const void* data, uint32 count, uint32* written) override
    {
        Platform::WriteStandardOutput(data, count);
        *written = count;
        m_Position += count;
        return true;
    }
};

class TcpClientFile : public DeviceFile {
public:
    TcpClientFile(Device* device, OpenMode mode, TcpSocket* socket) : DeviceFile(device, mode), m_Socket(socket) {}
    // The file owns its socket. It must be deleted with the device's allocator, the one
    // TcpClientDevice::Open made it with; the socket's own destructor then closes the handle.
    ~TcpClientFile() override { PivraDeleteWith(m_Socket, m_Device->GetAllocator()); }

protected:
    bool ReadSlot(void* buffer, uint32 count, uint32* got) override
    {
        const int64 n = m_Socket->Receive(buffer, count);
        // Zero and negative results both end here without a report from this file; the socket
        // still holds its own error code.
        if (n <= 0) {
            *got = 0;
            return false;
        }
        *got = uint32(n);
        m_Position += uint64(n);
        // A short read succeeds but also leaves an error on the device. Asking for 100 bytes and
        // receiving 40 sets got to 40, moves the position by 40, reports OutOfRange and returns
        // true, so callers must go by got.
        if (uint32(n) < count)
            m_Device->ReportError(Results::OutOfRange, this);
        return true;
    }
    bool WriteSlot(const void* data, uint32 count, uint32* written) override
    {
        const int64 n = m_Socket->Send(data, count);
        *written = n > 0 ? uint32(n) : 0;
        m_Position += *written;
        // A short send fails, unlike a short read. The count and position are already stored, so
        // after sending 40 of 100 bytes the caller finds 40 in written beside the false result. A
        // count of 0 passes as success.
        if (*written < count)
            return Fail(Results::OutOfRange);
        return true;
    }
    bool RemainingSlot(uint64* remaining) override
    {
        if (remaining)
            *remaining = uint64(int64(m_Socket->GetBytesAvailable()));
        return true;
    }
    bool SeekSlot(uint64) override { return Fail(Results::Unsupported); }
    bool TellSlot(uint64*) override { return Fail(Results::Unsupported); }
    uint64 SizeSlot() override { return 0; }
    bool AtEndSlot() override
    {
        // The open test comes first so that the platform call is never given the handle of a
        // closed socket, which is negative.
        return !m_Socket->IsOpen() || Platform::SocketIsClosedForReading(m_Socket->GetHandle());
    }

private:
    TcpSocket* m_Socket;
};

// The common open of the debug and standard-stream devices: C required.
template <class File>
DeviceFile* OpenStream(Device* device, OpenMode mode, OpenMode mask, bool (Device::*check)(OpenMode, OpenMode))
{
    if (!(device->*check)(mode, mask))
        return nullptr;
    // The C bit is required even when only reading is wanted. A mode without it gives null, and
    // this step adds no error report of its own, whereas TcpClientDevice::Open reports
    // AccessDenied.
    if (!(mode & OpenModes::Create))
        return nullptr;
    File* file = PivraNewWith<File>(device->GetAllocator(), device, mode);
    if (!file) {
        device->ReportError(Results::OutOfMemory);
        return nullptr;
    }
    device->LinkFile(file);
    return file;
}

// Returns false on both paths: the answer is in the mask, not in the result. A null mask is
// skipped.
bool AnswerMask(OpenMode* mask, OpenMode value)
{
    if (mask)
        *mask = value;
    return false;
}

} // namespace

uint32 GetTcpConnectPause()
{
    return g_ConnectPause;
}

void SetTcpConnectPause(uint32 milliseconds)
{
    g_ConnectPause = milliseconds;
}

// --- debug ----------------------------------------------------------------------

DebugDevice::DebugDevice(const char* className, Allocator* allocator)
    : Device(className ? className : "DebugDevice", allocator, kDebugCapabilities)
{
    // Called from this class's constructor and not from Device's, because only here do virtual
    // calls already reach the overrides of DebugDevice. The destructor unregisters for the same
    // reason, before the base part is taken down.
    Register();
}

DebugDevice::~DebugDevice()
{
    Unregister();
}

bool DebugDevice::GetAccessMask(const char*, uint32, OpenMode* mask)
{
    return AnswerMask(mask, kDebugMask);
}

uint32 DebugDevice::GetTypeId()
{
    return TypeId<DebugDevice>::Get();
}

DeviceFile* DebugDevice::Open(const char*, uint32, OpenMode mode)
{
    return OpenStream<DebugFile>(this, mode, kDebugMask, &DebugDevice::CheckOpenMode);
}

void DebugDevice::Close(DeviceFile* file)
{
    DestroyFile(file);
}

// --- standard streams ---------------------------------------------------------------

StdioDevice::StdioDevice(const char* className, Allocator* allocator)
    : Device(className ? className : "StdioDevice", allocator, 255)
{
    Register();
}

StdioDevice::~StdioDevice()
{
    Unregister();
}

bool StdioDevice::GetAccessMask(const char*, uint32, OpenMode* mask)
{
    return AnswerMask(mask, kStdioMask);
}

uint32 StdioDevice::GetTypeId()
{
    return TypeId<StdioDevice>::Get();
}

DeviceFile* StdioDevice::Open(const char*, uint32, OpenMode mode)
{
    return OpenStream<StdioFile>(this, mode, kStdioMask, &StdioDevice::CheckOpenMode);
}

void StdioDevice::Close(DeviceFile* file)
{
    DestroyFile(file);
}

// --- TCP client -----------------------------------------------------------------------

TcpClientDevice::TcpClientDevice(const char* className, Allocator* allocator)
    : Device(className ? className : "TcpClientDevice", allocator, 255)
{
    Register();
}

TcpClientDevice::~TcpClientDevice()
{
    Unregister();
}

bool TcpClientDevice::GetAccessMask(const char*, uint32, OpenMode* mask)
{
    return AnswerMask(mask, kTcpMask);
}

uint32 TcpClientDevice::GetTypeId()
{
    return TypeId<TcpClientDevice>::Get();
}

// Accepts single files only: a directory as source is refused with BadParameter. The contents are
// then moved by the manager's stream copy, which takes both paths as text.
bool TcpClientDevice::Copy(PathName* source, PathName* target)
{
    DeviceManager* manager = GetDeviceManager();
    if (!manager)
        return false;
    if (manager->IsDirectory(source)) {
        ReportError(Results::BadParameter);
        return false;
    }
    return manager->CopyStream(source->GetText(), target->GetText());
}

DeviceFile* TcpClientDevice::Open(const char* path, uint32 prefixLength, OpenMode mode)
{
    if (!CheckOpenMode(mode, kTcpMask))
        return nullptr;
    if (!(mode & OpenModes::Create)) {
        ReportError(Results::AccessDenied);
        return nullptr;
    }
    // With a prefix length of 4, "tcp:<port=8080>example" leaves "<port=8080>example" here. The
    // port becomes 8080 and the host is the text after the first '>', "example".
    const char* options = path + prefixLength;
    uint16 port = 0;
    OptionReader::ReadShort(options, "port", &port);
    const char* close = FindChar(options, '>');
    // The port starts at 0, so a missing port option and an explicit port of 0 are both refused
    // here, as is a path without '>'.
    if (!close || port == 0) {
        ReportError(Results::BadParameter);
        return nullptr;
    }
    const char* host = close + 1;
    // The allocator appears twice: the first makes the object, the second is the argument of the
    // TcpSocket constructor.
    TcpSocket* socket = PivraNewWith<TcpSocket>(m_Allocator, m_Allocator);
    if (!socket) {
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    if (!socket->Connect(host, port)) {
        // Until a TcpClientFile holds the socket, each failing step has to delete it here. Once
        // the file exists its destructor does that, and a second delete would free it twice.
        PivraDeleteWith(socket, m_Allocator);
        return nullptr;
    }
    // Blocks the calling thread on every successful connection, before the file is handed out.
    Platform::Sleep(g_ConnectPause);
    TcpClientFile* file = PivraNewWith<TcpClientFile>(m_Allocator, this, mode, socket);
    if (!file) {
        PivraDeleteWith(socket, m_Allocator);
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    LinkFile(file);
    return file;
}

void TcpClientDevice::Close(DeviceFile* file)
{
    DestroyFile(file);
}

// --- the set -------------------------------------------------------------------------

StandardDevices* GetStandardDevices()
{
    return g_StandardDevices;
}

namespace {
// Builds "name" + folder + "/" for the mount: the name "game:=" with the root "/work" gives
// "game:=/work/". An empty root is replaced by the current directory at the time of the call.
void MountOnto(DeviceMount& mount, const char* name, const char* root)
{
    // One buffer serves every call and is overwritten each time, so mounts must not be made from
    // two threads at once.
    static char text[264];
    std::string folder = root;
    if (folder.empty())
        folder = Platform::GetCurrentDirectoryString();
    if (folder.size() > 261)
        folder.resize(261);
    CopyText(text, name, sizeof(text));
    AppendText(text, folder.c_str(), sizeof(text));
    // The disk device's separator: the folder is a Linux path.
    AppendText(text, "/", sizeof(text));
    mount.SetText(text);
}
} // namespace

StandardDevices::StandardDevices()
{
    g_StandardDevices = this;
    m_Debug.SetPrefix("debug:");
    m_Memory.SetPrefix("mem:");
    m_Stdio.SetPrefix("stdio:");
    m_Tcp.SetPrefix("tcp:");
    MountOnto(m_Game, "game:=", kGameRoot);
    MountOnto(m_Dvd, "dvd:=", kDvdRoot);
    MountOnto(m_Host, "host:=", kHostRoot);
}

StandardDevices::~StandardDevices()
{
    // Clears the pointer only if it still names this object, so destroying an older set leaves a
    // newer one published. This runs before the member devices are destroyed.
    if (g_StandardDevices == this)
        g_StandardDevices = nullptr;
}

} // namespace Pivra
