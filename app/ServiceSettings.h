#pragma once
// Settings of the engine services that are applied once at start, before
// the archives are mounted and before any debug channel or file watch
// starts: file watching ("EnableWatchThreads" of the settings file), the
// two keys of the engine's own files, the profile files' key and the debug channels' base port.
// The keys and the port are installation values kept in the machine
// registry key; a missing value keeps the project's default, and a value
// that can not be used is logged and ignored.

#include "app/Registry.h"
#include "platform/PlatformTypes.h"

class CInitFile;

// Any text of at least one character.
constexpr const WCHAR* kSignatureKeyValue = u"ResourceSignatureKey";
// 32 hexadecimal digits: the 16 bytes of the file key.
constexpr const WCHAR* kFileKeyValue = u"FileEncryptionKey";
// Any text of at least one character: the key of the profile files'
// authentication code.
constexpr const WCHAR* kProfileKeyValue = u"ProfileAuthenticationKey";
// Channel i listens on this port + i; 1024 to 65521.
constexpr const WCHAR* kDebugChannelBasePortValue = u"DebugChannelBasePort";

void ApplyServiceSettings(const CInitFile& settings, HKEY machineKey);
