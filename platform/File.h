#pragma once
// Disk files for the engine's file layer, over POSIX descriptors. Paths come in
// as the game writes them (UTF-8 or UTF-16, "\" or "/", maybe a drive prefix)
// and are turned into Linux paths here, so nothing above this layer needs to
// know the difference. Times are 64-bit seconds since 1970.

#include <string>

#include "platform/PlatformTypes.h"

namespace Platform
{

// Creation rules of an open, the same numbers as the low nibble of the engine's
// open-mode word.
enum EFileDisposition : uint32
{
    FILE_CREATE_NEW = 1,
    FILE_CREATE_ALWAYS = 2,
    FILE_OPEN_EXISTING = 3,
    FILE_OPEN_ALWAYS = 4,
    FILE_TRUNCATE_EXISTING = 5,
};

// "\" becomes "/", a drive prefix such as "C:" is dropped.
std::string ToNativePath(const char* path);
std::string ToNativePath(const WCHAR* path);

// Returns a descriptor or -1. Paths are taken as native already.
int OpenFile(const char* path, bool read, bool write, uint32 disposition);
// Bytes moved, or -1. Short counts only at the end of the file.
int64 ReadFile(int fd, void* buf, uint64 n);
int64 WriteFile(int fd, const void* buf, uint64 n);
// New position or -1. Origin 0/1/2 = start/current/end.
int64 SeekFile(int fd, int64 offset, int32 origin);
// Size of an open file, -1 on failure.
int64 GetOpenFileSize(int fd);
bool SyncFile(int fd);
void CloseFile(int fd);

// Opens a new, empty temporary file in the folder of path (so that a rename
// onto path stays on one file system). Returns the descriptor or -1.
int CreateTempFileBeside(const std::string& path, std::string& tempPath);
// The system's folder for temporary files: TMPDIR when set, else the
// system default; ends with "/".
std::string GetTempFolder();
// Creates a new, empty, unique file in the temporary folder whose name starts
// with prefix (kept as given) and closes it; false on failure. The caller
// deletes it.
bool CreateTempFileWithPrefix(const std::string& prefix, std::string& tempPath);
// The same with the name ending in extension (".bmp"; no slash).
bool CreateTempFileWithPrefix(const std::string& prefix, const std::string& extension, std::string& tempPath);
// Whether name (without folder) is one of CreateTempFileBeside's names for a
// file named base: base, ".tmp" and six letters or digits.
bool IsTempNameBeside(const std::string& name, const std::string& base);
// Removes the temporary files beside path that writes of it left unfinished
// (a killed process); the number removed.
int32 RemoveTempFilesBeside(const std::string& path);
// Renames from over to in one step.
bool ReplaceFile(const std::string& from, const std::string& to);
// Writes data to a temporary file beside path, syncs it and renames it over path.
bool WriteFileAtomically(const std::string& path, const void* data, uint64 n);

bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Size of a named file, -1 when it is not a readable regular file.
int64 GetFileSizeByName(const std::string& path);
// Modification time in seconds, 0 when absent.
int64 GetFileModificationTime(const std::string& path);
bool DeleteFile(const std::string& path);
// Creates one folder; true when it exists afterwards.
bool MakeDirectory(const std::string& path);

// Local calendar fields (year - 1900, month - 1, ...) to seconds since 1970.
int64 LocalCalendarToTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second);

} // namespace Platform
