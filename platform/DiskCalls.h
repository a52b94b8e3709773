#pragma once
// POSIX file calls for the base library's disk device: every failure is
// answered with its errno value. Paths are native (already resolved).
// Nothing here follows a symbolic link unless it says so.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace Platform {

struct DiskEntryInfo {
    bool m_IsDirectory = false;
    bool m_IsLink = false;
    bool m_Writable = false;
    int64 m_AccessTime = 0;
    int64 m_ModificationTime = 0;
    // The birth time where the file system keeps one, else the change time.
    int64 m_CreationTime = 0;
    uint64 m_Size = 0;
};

// followLinks: stat, else lstat.
bool DiskStat(const char* path, bool followLinks, DiskEntryInfo& info, int* error);
// Adds or removes the write permission bits.
bool DiskSetWritable(const char* path, bool writable, int* error);
// Access and modification time to now.
bool DiskTouch(const char* path, int* error);

struct DiskOpenFlags {
    bool m_Read = false;
    bool m_Write = false;
    bool m_Create = false;
    bool m_Truncate = false;
    bool m_Exclusive = false;
    bool m_RandomAccess = false;
};
int DiskOpen(const char* path, const DiskOpenFlags& flags, int* error);
int64 DiskRead(int fd, void* buffer, uint64 count, int* error);
int64 DiskWrite(int fd, const void* data, uint64 count, int* error);
// origin 0 start, 1 current, 2 end; the new position or -1.
int64 DiskSeek(int fd, int64 offset, int32 origin, int* error);
int64 DiskSize(int fd, int* error);
void DiskClose(int fd);

bool DiskMakeDirectory(const char* path, int* error);
bool DiskRemoveDirectory(const char* path, int* error);
bool DiskUnlink(const char* path, int* error);
// Renames; EXDEV in *error when the two lie on different file systems.
bool DiskRename(const char* from, const char* to, int* error);
bool DiskReadLink(const char* path, std::string& target, int* error);
bool DiskMakeLink(const char* target, const char* path, int* error);
// The entry names of a directory except "." and "..", sorted by byte value.
bool DiskListDirectory(const char* path, std::vector<std::string>& names, int* error);

constexpr int kDiskErrorCrossDevice = 18; // EXDEV on Linux
constexpr int kDiskErrorNotFound = 2;     // ENOENT
constexpr int kDiskErrorExists = 17;      // EEXIST

} // namespace Platform
