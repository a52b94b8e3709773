/*
 * Hands the start-up settings to the file watcher, the crypt helpers, the profile files and the
 * debug channel sockets. The switches come from the settings file, the keys and the base port from
 * the machine key. Each value is handled by itself, so one that is missing or malformed does not
 * hold up those after it. The function returns nothing; a malformed file key or port shows only in
 * the log.
 */
#include "app/ServiceSettings.h"

#include "app/InitFile.h"
#include "al/camera/CameraControl.h"
#include "engine/base/HexText.h"
#include "engine/files/CryptUtils.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"
#include "engine/services/SocketManager.h"
#include "online/ProfileFile.h"
#include "platform/WideString.h"
#include "render/core/GameInterface.h"

#include <string>

namespace
{

// Ports below this are the system's well-known range.
constexpr int32 kLowestBasePort = 1024;
// The last channel (14) must still fit below 65536.
constexpr int32 kHighestBasePort = 65535 - 14;

void Warn(const char* text)
{
    CLogger::GetInstance()->Log("Settings", "Services", "Start", text);
}

// Fills key byte by byte, so after a false return it may be partly written and must not be used.
bool ParseFileKey(const std::u16string& text, BYTE key[CRYPT_FILE_KEY_SIZE])
{
    // Two digits a byte; spaces or a prefix make the length wrong and the text is refused.
    if (text.size() != 2 * CRYPT_FILE_KEY_SIZE)
        return false;
    for (uint32 i = 0; i < CRYPT_FILE_KEY_SIZE; ++i) {
        const int32 high = HexDigitValue(text[2 * i]);
        const int32 low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The first digit is the high half: "1F" gives 1 * 16 + 15 = 31.
        key[i] = static_cast<BYTE>(high * 16 + low);
    }
    return true;
}

} // namespace

void ApplyServiceSettings(const CInitFile& settings, HKEY machineKey)
{
    CFileChangeManager::SetWatchThreadsEnabled(settings.m_EnableWatchThreads != 0);

    const std::u16string signatureKey = ReadRegistryString(machineKey, kSignatureKeyValue, u"");
    if (!signatureKey.empty()) {
        // The key is the text's UTF-8 form, so its length counts bytes, not characters; a
        // character outside ASCII adds more than one.
        const std::string bytes = Platform::Utf16ToUtf8(signatureKey.c_str(), static_cast<ptrdiff_t>(signatureKey.size()));
        CCryptUtils::SetSignatureKey(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32>(bytes.size()));
    }

    const std::u16string fileKeyText = ReadRegistryString(machineKey, kFileKeyValue, u"");
    // An empty text is treated like a missing value and gives no warning.
    if (!fileKeyText.empty()) {
        BYTE fileKey[CRYPT_FILE_KEY_SIZE];
        if (ParseFileKey(fileKeyText, fileKey))
            CCryptUtils::SetFileKey(fileKey);
        else
            Warn("FileEncryptionKey is not 32 hexadecimal digits; the default key stays");
    }

    const std::u16string profileKey = ReadRegistryString(machineKey, kProfileKeyValue, u"");
    if (!profileKey.empty()) {
        const std::string bytes = Platform::Utf16ToUtf8(profileKey.c_str(), static_cast<ptrdiff_t>(profileKey.size()));
        SetProfileAuthenticationKey(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32>(bytes.size()));
    }

    // Kept as int32 until the range is checked: cast straight to uint16, 70000 would pass as port
    // 4464. A stored number above the int32 range reads as negative and fails the lower bound.
    const int32 basePort = ReadRegistryDword(machineKey, kDebugChannelBasePortValue, CSocketManager::kDefaultBasePort);
    if (basePort >= kLowestBasePort && basePort <= kHighestBasePort)
        CSocketManager::Instance()->SetBasePort(static_cast<uint16>(basePort));
    else
        Warn("DebugChannelBasePort lies outside 1024 to 65521; the default port stays");

    // The remote render tool can inject render commands: its channel opens
    // only on the developer's explicit request.
    CSocketManager::Instance()->SetChannelEnabled(CGameInterface::kRemoteToolChannel,
                                                  settings.m_RemoteRenderChannel == 1);
    // The camera editor tool loads, saves and captures files: its channel
    // also opens only on request.
    CSocketManager::Instance()->SetChannelEnabled(CCameraControl::kEditorChannel,
                                                  settings.m_RemoteCameraChannel == 1);
}
