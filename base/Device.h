#pragma once
// Named devices: the abstract device with its prefixes and open-file list,
// the open file with its mode checks, and the mount (a prefix alias).
#include "base/Locks.h"
#include "base/Result.h"
#include "platform/PlatformTypes.h"

namespace Pivra {

class Allocator;
class Device;
class DeviceFile;
class PathName;
class DirectoryIterator;

using OpenMode = uint32;
namespace OpenModes {
enum : OpenMode {
    Read = 0x01,
    Write = 0x02,
    Create = 0x04,
    Binary = 0x08,
    Append = 0x10,
    Positioning = 0x20,
    Shared = 0x40,
    Writable = 0x80,
    All = 0xFF,
};
}
// The letters "RWCBAOSD" of the set bits, into a buffer of at least 9 bytes.
const char* FormatOpenMode(OpenMode mode, char* buffer);
// Whether mode lies inside mask and holds one of R, W, C.
bool IsOpenModeAllowed(OpenMode mode, OpenMode mask);

// What a device error tells its listeners.
struct DeviceErrorRecord {
    Device* m_Device;
    DeviceFile* m_File;
    Result m_Code;
};

using DeviceErrorCallback = void (*)(void* user, Device* device, DeviceFile* file, Result code);

class Device {
    friend class DeviceManager;

public:
    // Without a class name the device is "Device"; its only prefix is its class name.
    explicit Device(const char* className = nullptr, Allocator* allocator = nullptr, OpenMode capabilities = 255);
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    virtual bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) = 0;
    virtual DeviceFile* GetOpenFile(uint32 index);
    virtual uint32 GetTypeId();
    virtual bool GetAccess(PathName* path, OpenMode* mode);
    virtual bool SetAccess(PathName* path, OpenMode mode);
    virtual bool Exists(PathName* path);
    virtual bool IsDirectory(PathName* path);
    virtual bool IsFile(PathName* path);
    virtual bool CreateFile(PathName* path);
    virtual bool CreateDirectory(PathName* path);
    virtual int32 GetAccessTime(PathName* path);
    virtual int32 GetCreationTime(PathName* path);
    virtual int32 GetModificationTime(PathName* path);
    virtual bool Touch(PathName* path);
    virtual bool Delete(PathName* path);
    virtual bool Copy(PathName* source, PathName* target);
    virtual bool Move(PathName* source, PathName* target);
    virtual DirectoryIterator* OpenDirectory(PathName* path, const char* pattern);
    virtual void CloseDirectory(DirectoryIterator* iterator);
    virtual DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) = 0;
    virtual void Close(DeviceFile* file) = 0;

    // Registers with the manager (false on a conflict); the destructor unregisters.
    bool Register();
    void Unregister();
    bool IsRegistered() const { return m_Registered; }

    // Prefixes: a list of NUL-terminated texts (an empty text ends it).
    bool SetPrefixes(const char* list);
    bool SetPrefix(const char* prefix);
    uint32 GetPrefixCount() const { return m_PrefixCount; }
    const char* GetPrefix(uint32 index) const;
    // Removes one prefix; the last one stays (9), an unknown one is 5.
    bool RemovePrefix(const char* prefix);
    // The length of the prefix of this device that path starts with, -1 when none.
    int32 MatchPrefix(const char* path) const;

    const char* GetTypeName() const { return m_TypeName; }
    const char* GetClassName() const { return m_ClassName; }
    OpenMode GetCapabilities() const { return m_Capabilities; }
    bool IsCaseSensitive() const { return m_CaseSensitive != 0; }
    char GetSeparator() const { return m_Separator; }
    Result GetLastError() const { return m_LastError; }
    Allocator* GetAllocator() const { return m_Allocator; }
    void SetErrorCallback(DeviceErrorCallback callback, void* user)
    {
        m_ErrorCallback = callback;
        m_ErrorUser = user;
    }

    // Stores the code, records it through the error hook and tells the callback.
    void ReportError(Result code, DeviceFile* file = nullptr);
    // After a successful file operation: a pending error is cleared and told as 0.
    void Acknowledge(DeviceFile* file);

    uint32 GetOpenFileCount();
    void LinkFile(DeviceFile* file);
    void UnlinkFile(DeviceFile* file);

    // The manager's list links.
    Device* m_Next = nullptr;
    Device* m_Previous = nullptr;

protected:
    // The common end of Close: unlink, destroy and free through the device's allocator.
    void DestroyFile(DeviceFile* file);
    // Mode inside mask with one of R, W, C; else result 4 on the device.
    bool CheckOpenMode(OpenMode mode, OpenMode mask);

    const char* m_TypeName = "Device";
    OpenMode m_Capabilities;
    const char* m_ClassName;
    char m_Prefixes[128] = {};
    uint32 m_PrefixCount = 0;
    DeviceErrorCallback m_ErrorCallback = nullptr;
    void* m_ErrorUser = nullptr;
    uint8 m_CaseSensitive = 0;
    char m_Separator = 0;
    Result m_LastError = 0;
    DeviceFile* m_FirstFile = nullptr;
    DeviceFile* m_LastFile = nullptr;
    SpinLock m_FileLock;
    Allocator* m_Allocator;
    bool m_Registered = false;
};

class DeviceFile {
public:
    DeviceFile(Device* device, OpenMode mode) : m_Device(device), m_Mode(mode) {}
    virtual ~DeviceFile() = default;
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;

    // The checked operations callers use.
    bool Read(void* buffer, uint32 count, uint32* got);
    bool Write(const void* buffer, uint32 count, uint32* written);
    bool GetRemaining(uint64* remaining);
    // Both halves -1 mean the end.
    bool Seek(uint64 position);
    bool Tell(uint64* position);
    uint64 GetSize() { return SizeSlot(); }
    bool IsAtEnd() { return AtEndSlot(); }

    Device* GetDevice() const { return m_Device; }
    OpenMode GetMode() const { return m_Mode; }
    uint64 GetPosition() const { return m_Position; }

    DeviceFile* m_Next = nullptr;
    DeviceFile* m_Previous = nullptr;

protected:
    virtual bool ReadSlot(void* buffer, uint32 count, uint32* got) = 0;
    virtual bool WriteSlot(const void* buffer, uint32 count, uint32* written) = 0;
    virtual bool RemainingSlot(uint64* remaining) = 0;
    virtual bool SeekSlot(uint64 position) = 0;
    virtual bool TellSlot(uint64* position) = 0;
    virtual uint64 SizeSlot() = 0;
    virtual bool AtEndSlot() = 0;

    // Reports an error on the file's device.
    bool Fail(Result code);

    Device* m_Device;
    OpenMode m_Mode;
    uint64 m_Position = 0;
};

constexpr uint64 kSeekToEnd = ~uint64(0);

// "prefix=target": the mount is registered while its text has an '='.
class DeviceMount {
public:
    DeviceMount() = default;
    explicit DeviceMount(const char* text) { SetText(text); }
    ~DeviceMount();
    DeviceMount(const DeviceMount&) = delete;
    DeviceMount& operator=(const DeviceMount&) = delete;

    // Unregisters an earlier text, then registers the new one; false when refused.
    bool SetText(const char* text);
    const char* GetPrefix() const { return m_Prefix; }
    const char* GetTarget() const { return m_Target; }
    bool IsRegistered() const { return m_Registered; }

    DeviceMount* m_Next = nullptr;
    DeviceMount* m_Previous = nullptr;
    bool m_Registered = false;

private:
    char m_Text[256] = {};
    const char* m_Prefix = m_Text;
    const char* m_Target = m_Text;
};

} // namespace Pivra
