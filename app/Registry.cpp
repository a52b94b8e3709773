/*
 * Opens two file-backed key stores on demand and reads and writes typed values in them. Texts are
 * read through ReadRegistryString, numbers and flags through QueryRegistryDword; a value of the
 * wrong type counts as missing in both. The handles and their opened flags are statics shared by
 * the getters and CloseRegistryKeys. A handle copied out of a getter's result is stale once
 * CloseRegistryKeys has run, so callers fetch it again after that.
 */
#include "app/Registry.h"

#include <cstdlib>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

namespace
{

const WCHAR* const kKeyPath = u"Software\\Tessaly\\Quorvessa";

HKEY s_UserKey = nullptr;
HKEY s_MachineKey = nullptr;
// Kept apart from the handles because a null handle can also mean a failed open; the flag stops
// each later getter call from trying again.
bool s_UserKeyOpened = false;
bool s_MachineKeyOpened = false;
// CloseRegistryKeys leaves this set: the exit handler is registered once, however often the keys
// are reopened.
bool s_ExitHandlerSet = false;

void CloseAtExit()
{
    CloseRegistryKeys();
}

// rootName names the root in the store's header; fileName is the store's file
// in the game's folder of the user's configuration home.
HKEY OpenKey(const char16_t* rootName, const char* fileName)
{
    if (!s_ExitHandlerSet) {
        s_ExitHandlerSet = true;
        std::atexit(&CloseAtExit);
    }
    std::u16string config;
    if (!Platform::GetUserConfigHome(config)) {
        // The getter stores this null as its handle, and closing skips it.
        return nullptr;
    }
    const std::string file = Platform::WideNameToNative(config) + "/Tessaly/Quorvessa/" + fileName;
    std::u16string keyName(rootName);
    keyName += u'\\';
    keyName += kKeyPath;
    return Platform::OpenRegistryKeyFile(file, keyName);
}

// False, leaving value alone, unless name holds a whole DWORD.
bool QueryRegistryDword(HKEY key, const WCHAR* name, uint32& value)
{
    // The query fills a local, so a failed or mistyped one can not touch the caller's value.
    uint32 bits = 0;
    DWORD type = 0;
    // Goes in as the room available and comes back as the stored size, which must still be 4.
    DWORD size = sizeof(bits);
    if (Platform::RegQueryValueExW(key, name, &type, reinterpret_cast<BYTE*>(&bits), &size) !=
            Platform::ERROR_SUCCESS ||
        type != Platform::REG_DWORD || size != sizeof(bits)) {
        return false;
    }
    value = bits;
    return true;
}

} // namespace

HKEY* GetUserRegistryKey()
{
    if (!s_UserKeyOpened) {
        s_UserKeyOpened = true;
        s_UserKey = OpenKey(u"HKEY_CURRENT_USER", "user.reg");
    }
    return &s_UserKey;
}

HKEY* GetMachineRegistryKey()
{
    if (!s_MachineKeyOpened) {
        s_MachineKeyOpened = true;
        s_MachineKey = OpenKey(u"HKEY_LOCAL_MACHINE", "machine.reg");
    }
    return &s_MachineKey;
}

void CloseRegistryKeys()
{
    // Walks the addresses, not the handles, so that each static can be set to null after its close
    // and a second call finds nothing to close.
    for (HKEY* key : {&s_UserKey, &s_MachineKey}) {
        if (*key != nullptr) {
            Platform::RegFlushKey(*key);
            Platform::RegCloseKey(*key);
            *key = nullptr;
        }
    }
    // Reset even for a key that never opened, which gives a failed open another try.
    s_UserKeyOpened = false;
    s_MachineKeyOpened = false;
}

std::u16string ReadRegistryString(HKEY key, const WCHAR* name, const WCHAR* defaultText)
{
    // A null default turns into an empty text.
    const std::u16string fallback = defaultText != nullptr ? std::u16string(defaultText) : std::u16string();
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and learns only type and size; the second fetches the
    // bytes.
    if (Platform::RegQueryValueExW(key, name, &type, nullptr, &size) != Platform::ERROR_SUCCESS ||
        type != Platform::REG_SZ) {
        return fallback;
    }
    std::vector<BYTE> buffer(size);
    // A stored value of zero bytes gives the default, whereas one holding just the terminator
    // gives an empty text.
    if (size == 0 ||
        Platform::RegQueryValueExW(key, name, &type, buffer.data(), &size) != Platform::ERROR_SUCCESS ||
        type != Platform::REG_SZ) {
        return fallback;
    }
    // Up to the first NUL, never beyond the value's size.
    std::u16string text;
    // Two bytes make a character, low byte first: 0x41 0x00 is 'A'. The bound i + 1 < size drops
    // an odd last byte, so 5 bytes give at most two characters.
    for (DWORD i = 0; i + 1 < size; i += 2) {
        const WCHAR c = static_cast<WCHAR>(buffer[i] | (buffer[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

CZQStringW ReadRegistryStringW(HKEY key, const WCHAR* name, const CZQStringW& defaultText)
{
    const std::u16string text = ReadRegistryString(key, name, defaultText.GetString());
    return CZQStringW(text.c_str(), static_cast<int32>(text.size()));
}

bool WriteRegistryString(HKEY key, const WCHAR* name, const CZQStringW& text)
{
    // The size is in bytes and counts the terminator: a text of 3 characters is stored as 8 bytes.
    const DWORD size = static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR));
    return Platform::RegSetValueExW(key, name, Platform::REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                                    size) == Platform::ERROR_SUCCESS;
}

CZQString ReadRegistryStringA(HKEY key, const CZQString& defaultText)
{
    const CZQStringW fallback(defaultText);
    const std::u16string text = ReadRegistryString(key, u"LANGUAGE", fallback.GetString());
    std::string narrow;
    narrow.reserve(text.size());
    for (WCHAR c : text) {
        // Only characters up to 0xFF survive this; U+0142 would become 0x42, 'B'. The default text
        // takes the same way when it is used.
        narrow.push_back(static_cast<char>(c & 0xFF));
    }
    return CZQString(narrow.c_str(), static_cast<int32>(narrow.size()));
}

bool WriteRegistryStringA(HKEY key, const WCHAR* name, const CZQString& text)
{
    return WriteRegistryString(key, name, CZQStringW(text));
}

int32 ReadRegistryDword(HKEY key, const WCHAR* name, int32 defaultValue)
{
    uint32 value = 0;
    // The bits are kept, so a stored 0xFFFFFFFF reads as -1, and WriteRegistryDword turns -1 back
    // into the same bits.
    return QueryRegistryDword(key, name, value) ? static_cast<int32>(value) : defaultValue;
}

bool WriteRegistryDword(const WCHAR* name, HKEY key, int32 value)
{
    const uint32 bits = static_cast<uint32>(value);
    return Platform::RegSetValueExW(key, name, Platform::REG_DWORD, reinterpret_cast<const BYTE*>(&bits),
                                    sizeof(bits)) == Platform::ERROR_SUCCESS;
}

bool ReadRegistryFlag(HKEY key, const WCHAR* name, bool defaultFlag)
{
    uint32 value = 0;
    // A stored 0 is a real answer and gives false even when the default is true.
    return QueryRegistryDword(key, name, value) ? value != 0 : defaultFlag;
}

bool WriteRegistryFlag(const WCHAR* name, HKEY key, bool flag)
{
    return WriteRegistryDword(name, key, flag ? 1 : 0);
}

void RegisterUninstallPaths(const CZQStringW& settingsFolder, const CZQStringW& screenshotsFolder)
{
    const HKEY key = *GetMachineRegistryKey();
    const struct
    {
        const WCHAR* m_BaseName;
        const CZQStringW* m_Folder;
    } lists[] = {{u"UninstallDataPath", &settingsFolder}, {u"UninstallScreenshotsPath", &screenshotsFolder}};
    for (const auto& list : lists) {
        // With folders A and B in values 0 and 1, folder B stops at 1 and a new folder C is
        // written to value 2. Through a null key value 0 already reads as empty, so the search
        // ends there.
        for (int32 index = 0;; ++index) {
            CZQStringW name;
            name.Format(u"%s%d", list.m_BaseName, index);
            const CZQStringW stored = ReadRegistryStringW(key, name.GetString(), CZQStringW());
            // Tested before the empty check, so an empty folder matches the first empty value and
            // nothing is written.
            if (stored == *list.m_Folder) {
                break;
            }
            if (stored.IsEmpty()) {
                WriteRegistryString(key, name.GetString(), *list.m_Folder);
                break;
            }
        }
    }
}
