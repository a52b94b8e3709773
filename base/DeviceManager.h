#pragma once
// The one device manager: registered devices and mounts, path resolution,
// opening and closing files, the forwarded file-system operations and the
// copies across devices; and the option reader of device paths.
#include "base/Callbacks.h"
#include "base/Device.h"
#include "base/Locks.h"

namespace Pivra {

namespace DeviceEvents {
enum : uint32 {
    DeviceAdded = 0,
    DeviceRemoved = 1,
    MountAdded = 2,
    MountRemoved = 3,
    FileOpened = 4,
    FileClosing = 5,
    DeviceError = 6,
};
}

class DeviceManager {
public:
    static constexpr uint32 kPathLimit = 255;
    // Mounts resolved inside mounts; a deeper chain is refused.
    static constexpr uint32 kMountDepthLimit = 16;
    static constexpr uint32 kUnbound = 0x80000000u;

    DeviceManager();
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    bool ResolveMounts(const char* path, char* out, uint32 size);
    Device* FindDevice(const char* resolved, uint32* prefixLength, OpenMode wanted);
    DeviceFile* Open(const char* path, OpenMode mode);
    DeviceFile* OpenOn(Device* device, const char* path, uint32 prefixLength, OpenMode mode);
    void Close(DeviceFile* file);
    bool GetAccessMask(const char* path, OpenMode* mask);
    Device* GetDevice(const char* path, OpenMode wanted);

    bool RegisterDevice(Device* device);
    // Takes a conflicting prefix away from the device that holds it, then registers.
    bool RegisterDeviceTakingPrefixes(Device* device);
    void UnregisterDevice(Device* device);
    bool RegisterMount(DeviceMount* mount);
    void UnregisterMount(DeviceMount* mount);
    Device* GetDeviceAt(uint32 index);
    DeviceMount* GetMountAt(uint32 index);

    bool Resolve(PathName* path);
    bool GetAccess(PathName* path, OpenMode* mode);
    bool SetAccess(PathName* path, OpenMode mode);
    bool Exists(PathName* path);
    bool IsDirectory(PathName* path);
    bool IsFile(PathName* path);
    bool CreateFile(PathName* path);
    bool CreateDirectory(PathName* path);
    int32 GetAccessTime(PathName* path);
    int32 GetCreationTime(PathName* path);
    int32 GetModificationTime(PathName* path);
    bool Touch(PathName* path);
    bool Delete(PathName* path);
    DirectoryIterator* OpenDirectory(PathName* path, const char* pattern);
    void CloseDirectory(DirectoryIterator* iterator);
    bool CopyStream(const char* source, const char* target);
    bool Copy(PathName* source, PathName* target);
    bool Move(PathName* source, PathName* target);
    bool CopyAcross(PathName* source, PathName* target);
    bool CopyInto(PathName* source, PathName* target);
    bool MoveInto(PathName* source, PathName* target);

    EventTable<7, 4>& GetEvents() { return m_Events; }
    uint32 GetChangeCounter() const { return m_ChangeCounter; }
    SpinLock& GetLock() { return m_Lock; }
    // Bumps the change counter, so that every cached binding is made again.
    void Changed() { m_ChangeCounter = (m_ChangeCounter + 1) & 0x7FFFFFFFu; }

    // Used by a device's error callback.
    static void ForwardDeviceError(void* user, Device* device, DeviceFile* file, Result code);

private:
    bool ResolveMountsAt(const char* path, char* out, uint32 size, uint32 depth);
    Device* FindDeviceLocked(const char* resolved, uint32* prefixLength, OpenMode wanted);
    // Resolves and finds for the wanted mode; reports 4 or 6 when none serves it.
    Device* Locate(const char* path, char* resolved, uint32* prefixLength, OpenMode wanted);
    bool CopyOrMoveInto(PathName* source, PathName* target, bool move);

    EventTable<7, 4> m_Events;
    Device* m_FirstDevice = nullptr;
    Device* m_LastDevice = nullptr;
    DeviceMount* m_FirstMount = nullptr;
    DeviceMount* m_LastMount = nullptr;
    SpinLock m_Lock;
    uint32 m_ChangeCounter = 0;
    bool m_CapabilityMiss = false;
};

DeviceManager* GetDeviceManager();
void SetDeviceManager(DeviceManager* manager);

// The options of a device path: "<name=value,name=value>" right after the prefix.
namespace OptionReader {
bool ReadText(const char* text, const char* name, char* buffer, uint32 size);
bool ReadUnsigned(const char* text, const char* name, uint32* value);
bool ReadShort(const char* text, const char* name, uint16* value);
// The position after the '>' with blanks skipped (the text itself without one).
const char* SkipOptions(const char* text);
const char16_t* SkipOptions(const char16_t* text);
bool ReadText(const char16_t* text, const char* name, char* buffer, uint32 size);
bool ReadUnsigned(const char16_t* text, const char* name, uint32* value);
} // namespace OptionReader

} // namespace Pivra
