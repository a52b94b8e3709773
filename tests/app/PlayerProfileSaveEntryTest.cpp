// The current profile's online account entry when a game is saved and when
// it ends: the profile file is written, and an online copy that is out of
// date is stored under the profile's account with the password this run
// knows for that account (an empty one when it knows none).

#include "LevelStartTestSupport.h"

#include "engine/files/LooseData.h"
#include "online/OnlineServices.h"
#include "online/ProfileAccountEntry.h"
#include "online/ProfileFile.h"
#include "platform/File.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int32 kProfile = 8;

// Answers every request at once with success and keeps what it was asked.
class CRecordingClient : public IOnlineClient
{
public:
    EOnlineResult Begin(SOnlineRequest& request) override
    {
        m_Requests.push_back(request);
        return EOnlineResult::Succeeded;
    }
    EOnlineResult Poll(SOnlineRequest& /*request*/) override { return EOnlineResult::Succeeded; }
    std::vector<SOnlineRequest> m_Requests;
};

class PlayerProfileSaveEntryTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        m_OldLoose = g_bLooseDataFlag;
        g_bLooseDataFlag = false;
        m_Folder = m_Home.Path("profiles");
        CPlayerProfiles* profiles = m_Control->m_PlayerProfiles;
        ASSERT_NE(profiles, nullptr);
        profiles->SetProfilesFolder(m_Folder);
        CPlayerProfile& profile = profiles->m_Profiles[kProfile];
        profile.m_ProfileID = kProfile;
        profile.m_Name = CZQStringW(u"Livia");
        UpdateProfileAuthenticationCode(&profile);
        ASSERT_TRUE(profiles->SelectProfile(kProfile));
        m_Control->m_OnlineService->SetClient(&m_Client);
        // The password collector the main control added takes its place.
        Drain();
        m_Client.m_Requests.clear();
    }
    void TearDown() override
    {
        EndControl();
        g_bLooseDataFlag = m_OldLoose;
        CLevelStartFixture::TearDown();
    }
    CPlayerProfile& Profile() { return *m_Control->m_PlayerProfiles->GetCurrentProfile(); }
    // An online profile whose copy is out of date.
    void MakeOnline(const char16_t* account)
    {
        SetProfileOnlineAccountName(&Profile(), CZQStringW(account));
        Profile().m_Synchronized = true;
        Profile().m_OnlineChange = true;
        Profile().m_Unsaved = true;
    }
    void Drain()
    {
        for (int32 step = 0; step < 64 && !m_Control->m_OnlineService->IsEmpty(); ++step)
            m_Control->m_OnlineService->Step();
    }
    std::string FilePath() const { return m_Folder + "/" + std::to_string(kProfile) + ".profile"; }
    // The log-in's account and password and the stored file's name, from
    // what the queue asked of the client.
    struct SUpload {
        bool m_LoggedIn = false;
        std::u16string m_Account;
        std::u16string m_Password;
        std::u16string m_File;
    };
    SUpload Upload() const
    {
        SUpload upload;
        for (const SOnlineRequest& request : m_Client.m_Requests) {
            if (request.m_Kind == EOnlineTaskKind::Login) {
                upload.m_LoggedIn = true;
                upload.m_Account = request.m_Account.GetString();
                upload.m_Password = request.m_Password.GetString();
            }
            if (request.m_Kind == EOnlineTaskKind::Replacement)
                upload.m_File = request.m_FileName.GetString();
        }
        return upload;
    }

    CTempHome m_Home;
    std::string m_Folder;
    CRecordingClient m_Client;
    bool m_OldLoose = false;
};

} // namespace

TEST_F(PlayerProfileSaveEntryTest, SavingAGameStoresTheProfileOnlineWithItsAccountsPasswordAndTheGameEndAgain)
{
    MakeOnline(u"livia");
    m_Control->m_AccountStore->SetPassword(CZQStringW(u"other"), CZQStringW(u"wrong"));
    m_Control->m_AccountStore->SetPassword(CZQStringW(u"livia"), CZQStringW(u"secret"));
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"entry")), 0);
    EXPECT_FALSE(Profile().m_Unsaved);
    CPlayerProfile stored;
    ASSERT_TRUE(ReadProfileFile(FilePath(), stored));
    EXPECT_TRUE(IsProfileAuthentic(&stored));
    Drain();
    SUpload upload = Upload();
    ASSERT_TRUE(upload.m_LoggedIn);
    EXPECT_EQ(upload.m_Account, u"livia");
    EXPECT_EQ(upload.m_Password, u"secret");
    EXPECT_EQ(upload.m_File, u"8.profile");
    // The upload's end made the copy current.
    EXPECT_FALSE(Profile().m_OnlineChange);

    // Changed during the game: its end stores it again.
    m_Client.m_Requests.clear();
    Profile().m_OnlineChange = true;
    m_Control->ShutDownGame();
    EXPECT_EQ(m_Control->m_GameEngine, nullptr);
    Drain();
    upload = Upload();
    ASSERT_TRUE(upload.m_LoggedIn);
    EXPECT_EQ(upload.m_Password, u"secret");
    EXPECT_EQ(upload.m_File, u"8.profile");
}

// Without a game the save's entry step still runs; which profiles go online.
TEST_F(PlayerProfileSaveEntryTest, OnlyAnOnlineProfileWithAChangedCopyGoesOutAndAnUnknownAccountWithNoPassword)
{
    struct SCase {
        const char* m_What;
        const char16_t* m_Account;
        bool m_Synchronized;
        bool m_Changed;
        bool m_Uploaded;
        const char16_t* m_Password;
    };
    const SCase cases[] = {
        {"a local profile", u"", true, true, false, u""},
        {"an account this run knows", u"livia", true, true, true, u"secret"},
        {"an account without an entry", u"nomen", true, true, true, u""},
        {"a copy never fetched in this run", u"livia", false, true, false, u""},
        {"a copy that is current", u"livia", true, false, false, u""},
    };
    m_Control->m_AccountStore->SetPassword(CZQStringW(u"livia"), CZQStringW(u"secret"));
    for (const SCase& c : cases) {
        std::filesystem::remove(FilePath());
        m_Client.m_Requests.clear();
        MakeOnline(c.m_Account);
        Profile().m_Synchronized = c.m_Synchronized;
        Profile().m_OnlineChange = c.m_Changed;
        EXPECT_EQ(StoreCurrentProfileAccountEntry(m_Control->m_PlayerProfiles, m_Control->m_AccountStore), c.m_Uploaded) << c.m_What;
        EXPECT_TRUE(std::filesystem::exists(FilePath())) << c.m_What;
        Drain();
        const SUpload upload = Upload();
        EXPECT_EQ(upload.m_LoggedIn, c.m_Uploaded) << c.m_What;
        EXPECT_EQ(!upload.m_File.empty(), c.m_Uploaded) << c.m_What;
        if (c.m_Uploaded) {
            EXPECT_EQ(upload.m_Account, std::u16string(c.m_Account)) << c.m_What;
            EXPECT_EQ(upload.m_Password, std::u16string(c.m_Password)) << c.m_What;
        }
    }
}
