#include "online/PlayerProfiles.h"
#include "online/ProfileFile.h"

#include "tests/online/OnlineTestSupport.h"

#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace
{

class PlayerProfilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Key = Platform::OpenRegistryKeyFile(m_Folder.Path("registry/user.reg"), u"Software\\Tessaly\\Quorvessa");
        ASSERT_NE(m_Key, nullptr);
    }
    void TearDown() override
    {
        if (m_Key != nullptr)
            Platform::RegCloseKey(m_Key);
    }

    std::string ProfilesFolder() const { return m_Folder.Path("Profiles"); }
    void StoreProfile(int32 id, const char16_t* name = u"Stored")
    {
        std::filesystem::create_directories(ProfilesFolder());
        CPlayerProfile profile;
        profile.m_ProfileID = id;
        profile.m_Name = CZQStringW(name);
        UpdateProfileAuthenticationCode(&profile);
        ASSERT_TRUE(WriteProfileFile(ProfilesFolder() + "/" + std::to_string(id) + ".profile", profile));
    }
    void StoreSelected(int32 id)
    {
        const uint32 bits = static_cast<uint32>(id);
        ASSERT_EQ(Platform::RegSetValueExW(m_Key, u"selectedProfile", Platform::REG_DWORD,
                                           reinterpret_cast<const BYTE*>(&bits), sizeof(bits)),
                  Platform::ERROR_SUCCESS);
    }
    std::optional<int32> Selected() const
    {
        uint32 bits = 0;
        DWORD type = 0;
        DWORD size = sizeof(bits);
        if (Platform::RegQueryValueExW(m_Key, u"selectedProfile", &type, reinterpret_cast<BYTE*>(&bits), &size) !=
            Platform::ERROR_SUCCESS)
            return std::nullopt;
        return static_cast<int32>(bits);
    }
    void Attach(CPlayerProfiles& profiles)
    {
        profiles.SetProfilesFolder(ProfilesFolder());
        profiles.SetRegistryKey(m_Key);
    }
    size_t ProfileFileCount() const
    {
        size_t count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(ProfilesFolder(), error))
            count += entry.path().extension() == ".profile" ? 1 : 0;
        return count;
    }

    COnlineTempFolder m_Folder;
    Platform::HKEY m_Key = nullptr;
};

} // namespace

TEST_F(PlayerProfilesTest, TheStoredChoiceOrTheSmallestIdIsSelectedAndWrittenBack)
{
    struct SCase {
        std::vector<int32> m_Stored;
        std::optional<int32> m_SelectedValue;
        int32 m_Expected;
    };
    const SCase cases[] = {
        {{3, 8, 20}, 8, 8},
        {{3, 8, 20}, 7, 3},
        {{3, 8, 20}, std::nullopt, 3},
        {{42}, -1, 42},
        {{42}, 42, 42},
    };
    for (const SCase& c : cases) {
        std::filesystem::remove_all(ProfilesFolder());
        Platform::RegSetValueExW(m_Key, u"selectedProfile", Platform::REG_SZ, reinterpret_cast<const BYTE*>(u""), 2);
        for (int32 id : c.m_Stored)
            StoreProfile(id);
        if (c.m_SelectedValue)
            StoreSelected(*c.m_SelectedValue);
        CPlayerProfiles profiles(nullptr);
        Attach(profiles);
        ASSERT_TRUE(profiles.Load());
        profiles.SelectStoredProfile();
        EXPECT_FALSE(profiles.HasMadeDefaultProfile());
        EXPECT_EQ(profiles.GetCurrentProfileID(), c.m_Expected);
        EXPECT_EQ(Selected(), c.m_Expected);
    }
}

// The very first start: no profile stored, a new default profile, selected,
// reported, and not yet written.
TEST_F(PlayerProfilesTest, WithoutStoredProfilesADefaultProfileIsMadeAndReported)
{
    CPlayerProfiles profiles(nullptr);
    Attach(profiles);
    ASSERT_TRUE(profiles.Load());
    profiles.SelectStoredProfile();
    EXPECT_TRUE(profiles.HasMadeDefaultProfile());
    ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
    const int32 id = profiles.GetCurrentProfileID();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Selected(), id);
    EXPECT_EQ(ProfileFileCount(), 0u);
    EXPECT_TRUE(IsProfileAuthentic(profiles.GetCurrentProfile()));

    profiles.SaveChangedProfiles();
    EXPECT_EQ(ProfileFileCount(), 1u);
    CPlayerProfiles again(nullptr);
    Attach(again);
    ASSERT_TRUE(again.Load());
    again.SelectStoredProfile();
    EXPECT_FALSE(again.HasMadeDefaultProfile());
    EXPECT_EQ(again.GetCurrentProfileID(), id);
}

TEST_F(PlayerProfilesTest, CreateGivesAPositiveUnusedIdNeitherSelectedNorSaved)
{
    StoreProfile(5);
    CPlayerProfiles profiles(nullptr);
    Attach(profiles);
    ASSERT_TRUE(profiles.Load());
    profiles.SelectStoredProfile();
    std::set<int32> ids {5};
    for (int32 i = 0; i < 50; ++i) {
        const int32 id = profiles.CreateProfile();
        EXPECT_GT(id, 0);
        EXPECT_TRUE(ids.insert(id).second) << id;
        ASSERT_NE(profiles.FindProfile(id), nullptr);
        EXPECT_TRUE(profiles.FindProfile(id)->m_Name.IsEmpty());
    }
    EXPECT_EQ(profiles.GetCurrentProfileID(), 5);
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(ProfileFileCount(), 1u);
    EXPECT_EQ(profiles.GetProfileCount(), 51);
}

TEST_F(PlayerProfilesTest, DeletingTheCurrentProfileSelectsTheLowestOrANewDefault)
{
    StoreProfile(30, u"C");
    StoreProfile(10, u"A");
    StoreProfile(20, u"B");
    StoreSelected(20);
    CPlayerProfiles profiles(nullptr);
    Attach(profiles);
    ASSERT_TRUE(profiles.Load());
    profiles.SelectStoredProfile();
    ASSERT_EQ(profiles.GetCurrentProfileID(), 20);

    // Another profile: the current one stays.
    profiles.DeleteProfile(30);
    EXPECT_EQ(profiles.GetCurrentProfileID(), 20);
    EXPECT_FALSE(std::filesystem::exists(ProfilesFolder() + "/30.profile"));
    profiles.DeleteProfile(20);
    EXPECT_EQ(profiles.GetCurrentProfileID(), 10);
    EXPECT_EQ(Selected(), 10);
    profiles.DeleteProfile(10);
    ASSERT_EQ(profiles.GetProfileCount(), 1);
    EXPECT_NE(profiles.GetCurrentProfileID(), 10);
    EXPECT_EQ(Selected(), profiles.GetCurrentProfileID());
    EXPECT_EQ(ProfileFileCount(), 0u);
    // An unknown id changes nothing.
    const int32 current = profiles.GetCurrentProfileID();
    profiles.DeleteProfile(12345);
    EXPECT_EQ(profiles.GetCurrentProfileID(), current);
}

TEST_F(PlayerProfilesTest, TheListIsInAscendingIdsWithTheOnlineMark)
{
    CPlayerProfiles profiles(nullptr);
    profiles.m_Profiles[9].m_Name = CZQStringW(u"Nine");
    profiles.m_Profiles[2].m_Name = CZQStringW(u"Two");
    profiles.m_Profiles[2].m_OnlineAccountUsername = CZQStringW(u"two");
    profiles.m_Profiles[5].m_Name = CZQStringW(u"Five");
    const std::vector<SPlayerProfileListEntry> list = profiles.GetProfileList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_ProfileID, 2);
    EXPECT_TRUE(list[0].m_HasOnlineAccount);
    EXPECT_EQ(list[1].m_ProfileID, 5);
    EXPECT_FALSE(list[1].m_HasOnlineAccount);
    EXPECT_EQ(list[2].m_ProfileID, 9);
    EXPECT_TRUE(list[2].m_Name == CZQStringW(u"Nine"));
    EXPECT_TRUE(profiles.GetProfileOnlineAccountName(2) == CZQStringW(u"two"));
    EXPECT_TRUE(profiles.GetProfileOnlineAccountName(77).IsEmpty());
}

TEST_F(PlayerProfilesTest, MessageCategoriesOfKnownAndUnknownOpponents)
{
    CPlayerProfiles profiles(nullptr);
    EXPECT_EQ(profiles.GetOpponentMessageCategory(301), 195);
    profiles.m_Profiles[1].m_MessageCategories[301] = 4;
    profiles.m_CurrentProfileID = 1;
    EXPECT_EQ(profiles.GetOpponentMessageCategory(301), 4);
    EXPECT_EQ(profiles.GetOpponentMessageCategory(302), 195);
}

TEST_F(PlayerProfilesTest, ActivationsAndOptionsMarkTheProfileChangedAndKeepItAuthentic)
{
    CPlayerProfiles profiles(nullptr);
    Attach(profiles);
    const int32 id = profiles.CreateProfile();
    ASSERT_TRUE(profiles.SelectProfile(id));
    ASSERT_TRUE(profiles.SaveProfile(id));
    CPlayerProfile* profile = profiles.GetCurrentProfile();
    EXPECT_FALSE(profile->m_Unsaved);
    profiles.AddColorActivation(3);
    profiles.AddPortraitActivation(5001);
    profiles.AddEmblemActivation(9001);
    profiles.AddOrnamentActivation(2);
    EXPECT_TRUE(profile->m_Unsaved);
    EXPECT_TRUE(profile->m_OnlineChange);
    EXPECT_TRUE(IsProfileAuthentic(profile));
    EXPECT_TRUE(IsPortraitActivated(profile, 5001));
    EXPECT_TRUE(IsOrnamentActivated(profile, 2));
    EXPECT_FALSE(IsOrnamentActivated(profile, 3));
    SetProfileOption(7, &profiles, 2);
    EXPECT_EQ(GetProfileOption(profile, 7), 2);
    EXPECT_EQ(GetProfileOption(profile, 8), 0);
    EXPECT_EQ(GetProfileOption(nullptr, 7), 0);
    // An unselected id selects nothing.
    EXPECT_FALSE(profiles.SelectProfile(id + 1 > 0 ? -5 : 0));
    EXPECT_EQ(profiles.GetCurrentProfileID(), id);
}

TEST(ProfileNamesTest, CandidateNamesAgainstResultAndStoredText)
{
    struct SCase {
        const char16_t* m_Name;
        bool m_Valid;
        const char16_t* m_Stored;
    };
    const SCase cases[] = {
        {u"  Livia  ", true, u"Livia"},
        {u"\tAb\n", true, u"Ab"},
        {u"A", false, nullptr},
        {u"  A  ", false, nullptr},
        {u"12345678901234567890", true, u"12345678901234567890"},
        {u" 12345678901234567890 ", true, u"12345678901234567890"},
        {u"123456789012345678901", false, nullptr},
        {u"", false, nullptr},
        {u"    ", false, nullptr},
        {u"Li\u0001via", false, nullptr},
        {u"Li\x7Fvia", false, nullptr},
        {u"Li/via", false, nullptr},
        {u"Li\\via", false, nullptr},
        {u"Li:via", false, nullptr},
        {u"Li via", true, u"Li via"},
    };
    for (const SCase& c : cases) {
        const CZQStringW name(c.m_Name);
        EXPECT_EQ(IsValidProfileName(name), c.m_Valid) << Platform::Utf16ToUtf8(c.m_Name);
        if (!c.m_Valid)
            continue;
        CPlayerProfile profile;
        EXPECT_TRUE(RenameProfile(name, &profile));
        EXPECT_TRUE(profile.m_Name == CZQStringW(c.m_Stored));
        EXPECT_TRUE(profile.m_Unsaved);
        // The same name again is no change.
        profile.m_Unsaved = false;
        EXPECT_FALSE(RenameProfile(name, &profile));
        EXPECT_FALSE(profile.m_Unsaved);
    }
}

TEST(ProfileNamesTest, TheColourTableAnswersItsOutOfRangeColour)
{
    // Without the balancing the table is empty: every index is out of range.
    EXPECT_EQ(static_cast<uint32>(GetPlayerColorByIndex(0)), 0xFF0000FFu);
    EXPECT_EQ(static_cast<uint32>(GetPlayerColorByIndex(-1)), 0xFF0000FFu);
}
