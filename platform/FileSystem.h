#pragma once
// The file-system layer under the engine. The engine names its files the
// Windows way: "\" and "/" both separate, and data names are spelled with any
// casing ("Engine.ini", "engine.ini"). On the case-sensitive Linux file system
// every lookup therefore resolves a path component by component, taking the
// exact name when it exists and otherwise a name that differs only in the
// case of ASCII letters. The folder walk mimics FindFirstFile/FindNextFile:
// Windows wildcards, case-insensitive, "." and ".." reported first, the rest
// in a fixed order so that every run lists a folder the same way.
//
// Narrow texts are passed to the system byte for byte (UTF-8 here); wide
// texts are UTF-16 and converted to UTF-8 at this layer, losslessly (bytes
// that are no UTF-8 travel as escaped lone surrogates, see WideString.h).

#include <string>
#include <string_view>

#include "platform/PlatformTypes.h"

namespace Platform {

constexpr DWORD kFileAttributeReadOnly = 0x01;
constexpr DWORD kFileAttributeDirectory = 0x10;
constexpr DWORD kFileAttributeNormal = 0x80;
constexpr DWORD kInvalidFileAttributes = 0xFFFFFFFFu;
constexpr int32 kMaxPath = 260;

// UTF-16 <-> UTF-8 for names that cross this layer, in the lossless escape mode.
std::string WideNameToNative(std::u16string_view name);
std::u16string NativeNameToWide(std::string_view name);

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Compares two names without regard to the case of ASCII letters.
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// Maps an engine path to the name to hand to the system: a drive prefix
// ("C:") is dropped, "\" becomes "/",
// doubled separators become one, and each existing component is matched
// without case (an exact match wins; among several others the first in byte
// order). Components from the first one that matches nothing keep the
// spelling given, so a new file keeps its name. An empty text stays empty.
std::string ResolvePath(std::string_view path);
std::string ResolvePathW(std::u16string_view path);

// The current folder of the process (Windows GetCurrentDirectory contract):
// with a buffer large enough, the length written without the NUL; otherwise
// the size needed including the NUL and the buffer untouched; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
DWORD GetCurrentDirectoryW(DWORD bufferLength, WCHAR* buffer);
// The same without a length limit; "" on failure.
std::string GetCurrentDirectoryString();
std::u16string GetCurrentDirectoryStringW();
// The bytes available to this user on the file system that holds the path
// (resolved first); false when the path or its file system cannot be read.
bool GetDiskFreeSpace(const char* path, uint64& freeBytes);
// Changes the current folder; the path is resolved first.
bool SetCurrentDirectoryA(const char* path);

// Attributes of a file or folder (kFileAttributeDirectory, kFileAttributeReadOnly,
// else kFileAttributeNormal); kInvalidFileAttributes when it does not exist.
DWORD GetFileAttributesA(const char* path);
DWORD GetFileAttributesW(const WCHAR* path);
bool FileExists(const char* path);
bool DirectoryExists(const char* path);
// Creates one folder; false when it exists already or its parent is missing.
bool CreateDirectoryA(const char* path);
bool CreateDirectoryW(const WCHAR* path);
// Removes a file, or an empty folder.
bool DeleteFileA(const char* path);
bool RemoveDirectoryA(const char* path);

// Windows file times: 100-ns intervals since 1601-01-01 (UTC).
uint64 UnixTimeToFileTime(int64 seconds, int64 nanoseconds);

struct FindDataA {
    DWORD dwFileAttributes = 0;
    uint64 nFileSize = 0;
    uint64 ftLastWriteTime = 0;
    char cFileName[kMaxPath] = {};
};

struct FindDataW {
    DWORD dwFileAttributes = 0;
    uint64 nFileSize = 0;
    uint64 ftLastWriteTime = 0;
    WCHAR cFileName[kMaxPath] = {};
};

// A running folder walk; kInvalidFindHandle when none was started.
struct FindState;
using FindHandle = FindState*;
constexpr FindHandle kInvalidFindHandle = nullptr;

// Whether a name matches a Windows pattern: '*' any run, '?' one character,
// ASCII case ignored; a pattern ending in ".*" also matches the name without
// that ending, so "*.*" matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Starts a walk over "folder/pattern" (either separator); the folder part is
// resolved without case. Fills the first entry, or returns kInvalidFindHandle
// when the folder is missing or nothing matches. A name that does not fit
// into cFileName is skipped.
FindHandle FindFirstFileA(const char* pathWithPattern, FindDataA* data);
FindHandle FindFirstFileW(const WCHAR* pathWithPattern, FindDataW* data);
// The next entry; false at the end.
bool FindNextFileA(FindHandle handle, FindDataA* data);
bool FindNextFileW(FindHandle handle, FindDataW* data);
// Ends a walk; false for kInvalidFindHandle.
bool FindClose(FindHandle handle);

} // namespace Platform
