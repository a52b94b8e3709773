/*
 * Declares the device together with the two objects it hands out, an open file and a directory
 * iterator. The device creates both with its allocator and takes them back through Close and
 * CloseDirectory. Callers reach a file through the DeviceFile base, whose slots DiskFile fills in,
 * and a file reports its system errors through the device that opened it.
 */
#pragma once
// The disk device: files and directories of the file system through device
// paths. Its prefix is the file system's root "/" and its separator '/';
// names resolve without case through the platform's path resolution.
#include "base/Containers.h"
#include "base/Device.h"
#include "base/PathName.h"

namespace Pivra {

class DiskDevice : public Device {
public:
    // Without a list the prefixes come from the system information's roots.
    explicit DiskDevice(Allocator* allocator = nullptr, const char* prefixList = nullptr);
    ~DiskDevice() override;

    bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) override;
    uint32 GetTypeId() override;
    bool GetAccess(PathName* path, OpenMode* mode) override;
    bool SetAccess(PathName* path, OpenMode mode) override;
    bool Exists(PathName* path) override;
    bool IsDirectory(PathName* path) override;
    bool IsFile(PathName* path) override;
    bool CreateFile(PathName* path) override;
    bool CreateDirectory(PathName* path) override;
    int32 GetAccessTime(PathName* path) override;
    int32 GetCreationTime(PathName* path) override;
    int32 GetModificationTime(PathName* path) override;
    bool Touch(PathName* path) override;
    bool Delete(PathName* path) override;
    bool Copy(PathName* source, PathName* target) override;
    bool Move(PathName* source, PathName* target) override;
    DirectoryIterator* OpenDirectory(PathName* path, const char* pattern) override;
    // Takes only iterators that came from OpenDirectory of the same device.
    void CloseDirectory(DirectoryIterator* iterator) override;
    DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) override;
    void Close(DeviceFile* file) override;

    // The system error as a result on the device; answers false.
    bool ReportSystemError(int error, DeviceFile* file = nullptr);

private:
    bool ExistsNative(const char* native);
    // Selects access time with 0, creation time with 1 and modification time with anything else;
    // answers -1 on failure.
    int32 TimeOf(PathName* path, uint32 which);
    // Fails if the last directory already exists; existing parents are accepted.
    bool CreateDirectories(const char* native);
    bool DeleteTree(const char* native);
    // With move set, the source entries are gone afterwards, but the source directory itself is
    // left for CopyEntry to remove.
    bool CopyTree(const char* target, const char* source, bool move);
    bool CopyFileExclusive(const char* source, const char* target);
    bool CopyEntry(const char* source, const char* target, bool move);
};

class DiskFile : public DeviceFile {
public:
    // Takes over the handle, which the destructor closes.
    DiskFile(Device* device, OpenMode mode, int handle) : DeviceFile(device, mode), m_Handle(handle) {}
    ~DiskFile() override;

protected:
    bool ReadSlot(void* buffer, uint32 count, uint32* got) override;
    bool WriteSlot(const void* buffer, uint32 count, uint32* written) override;
    bool RemainingSlot(uint64* remaining) override;
    bool SeekSlot(uint64 position) override;
    bool TellSlot(uint64* position) override;
    uint64 SizeSlot() override;
    bool AtEndSlot() override;

private:
    // The cast holds only while DiskFile objects are created by a DiskDevice.
    DiskDevice* Disk() const { return static_cast<DiskDevice*>(m_Device); }

    int m_Handle;
    // Where the system handle stands, as last set by a read, write or seek; SeekSlot and AtEndSlot
    // rely on it.
    uint64 m_Cached = 0;
};

class DiskDirectoryIterator : public DirectoryIterator {
public:
    DiskDirectoryIterator(const char* directory, const char* native, const char* pattern);
    // The same object each time: Next overwrites its text, so copy a path that has to last.
    PathName* GetEntry() override { return &m_Entry; }
    bool Next() override;
    bool HasEntry() override { return m_HasEntry; }

private:
    // Searches from m_Index onwards, the current name included.
    bool Take();

    PathName m_Entry;
    // Ends in a separator after construction, so a name can be appended directly.
    PivraString m_Directory;
    PivraString m_Pattern;
    Vector<PivraString> m_Names;
    uint32 m_Index = 0;
    bool m_HasEntry = false;
};

} // namespace Pivra
