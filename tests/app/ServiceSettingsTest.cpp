/*
 * Checks how ApplyServiceSettings carries values from the settings file and the machine's registry
 * key into the crypt keys, the profile key, the file watch switch and the socket base port. The
 * tests write a value, apply the settings and then look at the effect: a signature, a decryption,
 * a profile check or a port. The services keep this state process-wide, so the fixture puts the
 * defaults back after a test and gives the next one a fresh configuration folder.
 */
#include "app/ServiceSettings.h"

#include "app/InitFile.h"
#include "engine/files/CryptUtils.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/SocketManager.h"
#include "online/ProfileFile.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const std::string kData = "the same bytes signed twice";

// Equal input gives equal bytes as long as the signature key is the same, so two signatures of
// kData tell whether the key changed without reading it. The bytes are copied out before the blob
// is freed.
std::vector<BYTE> SignatureOf(const std::string& data)
{
    SCryptBlob blob;
    EXPECT_TRUE(CCryptUtils::CreateSignature(data.data(), static_cast<uint32>(data.size()), blob));
    std::vector<BYTE> bytes(blob.m_Data, blob.m_Data + blob.m_Size);
    CCryptUtils::FreeBlob(blob);
    return bytes;
}

// Each test has its own machine key and leaves the services at their defaults.
class ServiceSettingsTest : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, so m_Home has to stay above
    // m_Config, which takes its path.
    ServiceSettingsTest() : m_Config("XDG_CONFIG_HOME", m_Home.Path("config")) {}
    void SetUp() override
    {
        // Closed first so that the key is opened anew, now that the constructor has pointed the
        // configuration folder at this test's home.
        CloseRegistryKeys();
        m_Key = *GetMachineRegistryKey();
        ASSERT_NE(m_Key, nullptr);
    }
    void TearDown() override
    {
        CloseRegistryKeys();
        // The profile key is held apart from the crypt keys and needs its own reset.
        CCryptUtils::ResetKeys();
        ResetProfileAuthenticationKey();
        CFileChangeManager::SetWatchThreadsEnabled(true);
        CSocketManager::Instance()->SetBasePort(CSocketManager::kDefaultBasePort);
    }

    CTempHome m_Home;
    CScopedEnv m_Config;
    CInitFile m_Settings;
    HKEY m_Key = nullptr;
};

} // namespace

TEST_F(ServiceSettingsTest, WithoutValuesTheDefaultsStay)
{
    const std::vector<BYTE> before = SignatureOf(kData);
    // Moved off the default on purpose: a missing registry value has to bring the default back,
    // not merely leave the port alone.
    CSocketManager::Instance()->SetBasePort(31000);
    m_Settings.m_EnableWatchThreads = 1;
    ApplyServiceSettings(m_Settings, m_Key);
    EXPECT_EQ(SignatureOf(kData), before);
    EXPECT_EQ(CSocketManager::Instance()->GetBasePort(), CSocketManager::kDefaultBasePort);
    EXPECT_TRUE(CFileChangeManager::IsWatchThreadsEnabled());
}

TEST_F(ServiceSettingsTest, WatchThreadsFollowTheSettingsFile)
{
    // Off comes first because on is the default; the second half then shows that the switch also
    // returns.
    m_Settings.m_EnableWatchThreads = 0;
    ApplyServiceSettings(m_Settings, m_Key);
    EXPECT_FALSE(CFileChangeManager::IsWatchThreadsEnabled());
    m_Settings.m_EnableWatchThreads = 1;
    ApplyServiceSettings(m_Settings, m_Key);
    EXPECT_TRUE(CFileChangeManager::IsWatchThreadsEnabled());
}

TEST_F(ServiceSettingsTest, TheSignatureKeyIsTheStoredText)
{
    const std::vector<BYTE> projectDefault = SignatureOf(kData);
    // The umlaut is one UTF-16 unit but two UTF-8 bytes, C3 BC, so the nine characters make a key
    // of ten bytes.
    ASSERT_TRUE(WriteRegistryString(m_Key, kSignatureKeyValue, CZQStringW(u"Schl\u00fcssel")));
    ApplyServiceSettings(m_Settings, m_Key);
    const std::vector<BYTE> configured = SignatureOf(kData);
    EXPECT_NE(configured, projectDefault);
    // The text's UTF-8 bytes are the key.
    const std::string utf8 = "Schl\xc3\xbcssel";
    CCryptUtils::SetSignatureKey(reinterpret_cast<const BYTE*>(utf8.data()), static_cast<uint32>(utf8.size()));
    EXPECT_EQ(SignatureOf(kData), configured);
}

TEST_F(ServiceSettingsTest, TheFileKeyIsReadAsHexadecimalDigits)
{
    // 32 digits in mixed case make 16 bytes, two digits to a byte: "00" gives 0x00, "aA" gives
    // 0xAA.
    ASSERT_TRUE(WriteRegistryString(m_Key, kFileKeyValue, CZQStringW(u"00112233445566778899aAbBcCdDeEfF")));
    ApplyServiceSettings(m_Settings, m_Key);
    std::vector<BYTE> data(kData.begin(), kData.end());
    ASSERT_TRUE(CCryptUtils::EncryptFileData(data));
    // The project's key can not read it; the configured bytes can.
    CCryptUtils::ResetKeys();
    // Decryption works in place, so the failing attempt gets a copy and the encrypted bytes stay
    // whole for the second one.
    std::vector<BYTE> copy = data;
    EXPECT_FALSE(CCryptUtils::DecryptFileData(copy));
    const BYTE key[CRYPT_FILE_KEY_SIZE] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                           0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    CCryptUtils::SetFileKey(key);
    ASSERT_TRUE(CCryptUtils::DecryptFileData(data));
    EXPECT_EQ(std::string(data.begin(), data.end()), kData);
}

TEST_F(ServiceSettingsTest, UnusableFileKeysLeaveTheProjectKey)
{
    // Too short with 4 digits, too long with 34, and the right 32 characters with one that is no
    // hexadecimal digit.
    const char16_t* bad[] = {u"0011", u"00112233445566778899aabbccddeeff00", u"g0112233445566778899aabbccddeeff"};
    for (const char16_t* text : bad) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        ASSERT_TRUE(WriteRegistryString(m_Key, kFileKeyValue, CZQStringW(text)));
        ApplyServiceSettings(m_Settings, m_Key);
        std::vector<BYTE> data(kData.begin(), kData.end());
        ASSERT_TRUE(CCryptUtils::EncryptFileData(data));
        // Data encrypted after the settings were applied opens under the project's key only if the
        // bad text was ignored. The reset also starts the next round from that key.
        CCryptUtils::ResetKeys();
        EXPECT_TRUE(CCryptUtils::DecryptFileData(data));
    }
}

TEST_F(ServiceSettingsTest, TheBasePortMovesEveryChannelWithinItsRange)
{
    const struct
    {
        int32 m_Stored;
        int32 m_Used;
    } cases[] = {
        {30000, 30000}, {1024, 1024}, {65521, 65521},
        // Out of range: the port in use stays.
        {1023, 65521}, {65522, 65521}, {-1, 65521}, {0, 65521},
    };
    // The order of the cases matters: the refused values expect 65521 because it was the last one
    // accepted. It is also the highest usable base, as channel 14 then lands on 65521 + 14 =
    // 65535, the last port there is.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteRegistryDword(kDebugChannelBasePortValue, m_Key, c.m_Stored));
        ApplyServiceSettings(m_Settings, m_Key);
        EXPECT_EQ(CSocketManager::Instance()->GetBasePort(), c.m_Used) << c.m_Stored;
        EXPECT_EQ(CSocketManager::Instance()->GetChannelPort(14), c.m_Used + 14) << c.m_Stored;
    }
}

// The profile files' key is an installation value: without it the project's
// default holds, with it a profile coded under the default is not authentic.
TEST_F(ServiceSettingsTest, TheProfileKeyIsTheStoredText)
{
    CPlayerProfile profile;
    profile.m_ProfileID = 3;
    UpdateProfileAuthenticationCode(&profile);
    ApplyServiceSettings(m_Settings, m_Key);
    EXPECT_TRUE(IsProfileAuthentic(&profile));
    ASSERT_TRUE(WriteRegistryString(m_Key, kProfileKeyValue, CZQStringW(u"Schl\u00fcssel")));
    ApplyServiceSettings(m_Settings, m_Key);
    // The code in the profile still stems from the default key; only computing it again under the
    // stored key makes the profile authentic.
    EXPECT_FALSE(IsProfileAuthentic(&profile));
    UpdateProfileAuthenticationCode(&profile);
    EXPECT_TRUE(IsProfileAuthentic(&profile));
}
