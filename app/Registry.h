#pragma once
// The game's registry values under "Software\Tessaly\Quorvessa", below two
// roots: the machine key (the installation's language and the uninstaller's
// lists of per-user folders) and the user key (the selected player profile).
// Both are small stores of the platform layer kept in the user's
// configuration folder. Failures are never reported: a key that can not be
// opened for writing has a null handle, reads through it give their defaults
// and writes through it do nothing. Nothing is cached; every read asks the
// store.

#include <string>

#include "engine/base/ZQString.h"
#include "platform/RegistryStore.h"

using HKEY = Platform::HKEY;

// The key handles, opened or created on the first call; *handle is null when
// that failed. Both are flushed and closed at program exit.
HKEY* GetUserRegistryKey();
HKEY* GetMachineRegistryKey();
// Flushes and closes both handles; the next getter call opens them anew.
void CloseRegistryKeys();

// The value's text, or defaultText when it is missing, unreadable or no text.
std::u16string ReadRegistryString(HKEY key, const WCHAR* name, const WCHAR* defaultText);
CZQStringW ReadRegistryStringW(HKEY key, const WCHAR* name, const CZQStringW& defaultText);
bool WriteRegistryString(HKEY key, const WCHAR* name, const CZQStringW& text);
// Reads the value "LANGUAGE" of the key, each character narrowed to its low byte.
CZQString ReadRegistryStringA(HKEY key, const CZQString& defaultText);
bool WriteRegistryStringA(HKEY key, const WCHAR* name, const CZQString& text);
// The stored 32-bit number, or defaultValue when the query fails.
int32 ReadRegistryDword(HKEY key, const WCHAR* name, int32 defaultValue);
bool WriteRegistryDword(const WCHAR* name, HKEY key, int32 value);
// A stored number that is not 0 is true.
bool ReadRegistryFlag(HKEY key, const WCHAR* name, bool defaultFlag);
bool WriteRegistryFlag(const WCHAR* name, HKEY key, bool flag);

// Records the per-user folders for the uninstaller in the machine key: for
// "UninstallDataPath" and "UninstallScreenshotsPath" the numbered values 0, 1,
// 2, ... are read in turn; a value that already holds the folder ends the
// search, otherwise the folder goes into the first empty or missing value.
void RegisterUninstallPaths(const CZQStringW& settingsFolder, const CZQStringW& screenshotsFolder);
