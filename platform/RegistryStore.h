#pragma once
// Registry keys kept as small text files. The game keeps a handful of values
// under one key path below two roots; on Linux each key is one file, written
// like a registry export so that a person can read and edit it:
//
//   [HKEY_LOCAL_MACHINE\Software\Tessaly\Quorvessa]
//   "LANGUAGE"="eng"
//   "selectedProfile"=dword:00000003
//
// Text values are UTF-8 in the file, with "\" escaping "\", '"' and line
// breaks. Values are never cached: every query reads the file and every
// write reads, changes and replaces the whole file through a temporary file
// and a rename, so a crash leaves the old or the new file, never a torn one.
// The calls keep the registry's contract (sizes in bytes, text data as UTF-16
// with its terminating NUL) so the code above reads like the original.

#include <string>

#include "platform/PlatformTypes.h"

namespace Platform
{

struct RegistryKey;
using HKEY = RegistryKey*;

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

// Opens the key stored in file (creating its folder), named keyName in the
// file's header. Refused (null) when the file can not be written there.
HKEY OpenRegistryKeyFile(const std::string& file, const std::u16string& keyName);

// With data null: size receives the bytes needed. With data: size holds the
// buffer's bytes and receives the bytes stored (ERROR_MORE_DATA when the
// buffer is too small). type may be null. A missing value is
// ERROR_FILE_NOT_FOUND and leaves size alone.
LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* type, BYTE* data, DWORD* size);
// REG_SZ data is UTF-16, cut at its first NUL; REG_DWORD data is 4 bytes.
LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD type, const BYTE* data, DWORD size);
// Values are on disk after every write; this only checks the handle.
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);

} // namespace Platform
