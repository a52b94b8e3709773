#include "online/PlayerProfiles.h"
#include "online/ProfileFile.h"

#include "engine/files/ResourceArchive.h"
#include "tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

CPlayerProfile FullProfile(int32 id)
{
    CPlayerProfile profile;
    profile.m_ProfileID = id;
    profile.m_Name = CZQStringW(u"Livia <Quor> & Co");
    profile.m_TitleGUID = 7001;
    profile.m_PlayerProfileGUID = 5002;
    profile.m_ColorIndex = 3;
    profile.m_SymbolGUID = 9003;
    profile.m_OnlineID = CZQStringW(u"online-17");
    profile.m_OnlineAccountUsername = CZQStringW(u"livia");
    profile.m_PortraitActivations = {5002, 5003};
    profile.m_ColorActivations = {0, 6};
    profile.m_EmblemActivations = {9003};
    profile.m_OrnamentActivations = {4};
    profile.m_GainedAchievements = {11, 12, 13};
    // One date past 2038, so it needs 64 bits; 12 was gained before dates
    // were kept.
    profile.m_AchievementDates = {{11, 1700000000}, {13, 4102444800}};
    profile.m_MessageCategories = {{301, 2}, {302, 5}};
    profile.m_Options = {{0, 10}, {7, 1}, {-3, 2}};
    profile.m_HelperQuestsEnabled = true;
    profile.m_HelperQuests = {601, 602};
    profile.m_KeyboardLayout = {{CZQString("ZoomIn"), CZQString("PageUp")}, {CZQString("Pause"), CZQString("P")}};
    UpdateProfileAuthenticationCode(&profile);
    return profile;
}

void ExpectSameRecord(const CPlayerProfile& a, const CPlayerProfile& b)
{
    EXPECT_EQ(a.m_ProfileID, b.m_ProfileID);
    EXPECT_TRUE(a.m_Name == b.m_Name);
    EXPECT_EQ(a.m_TitleGUID, b.m_TitleGUID);
    EXPECT_EQ(a.m_PlayerProfileGUID, b.m_PlayerProfileGUID);
    EXPECT_EQ(a.m_ColorIndex, b.m_ColorIndex);
    EXPECT_EQ(a.m_SymbolGUID, b.m_SymbolGUID);
    EXPECT_TRUE(a.m_OnlineID == b.m_OnlineID);
    EXPECT_TRUE(a.m_OnlineAccountUsername == b.m_OnlineAccountUsername);
    EXPECT_EQ(a.m_PortraitActivations, b.m_PortraitActivations);
    EXPECT_EQ(a.m_ColorActivations, b.m_ColorActivations);
    EXPECT_EQ(a.m_EmblemActivations, b.m_EmblemActivations);
    EXPECT_EQ(a.m_OrnamentActivations, b.m_OrnamentActivations);
    EXPECT_EQ(a.m_GainedAchievements, b.m_GainedAchievements);
    EXPECT_EQ(a.m_AchievementDates, b.m_AchievementDates);
    EXPECT_EQ(a.m_MessageCategories, b.m_MessageCategories);
    EXPECT_EQ(a.m_Options, b.m_Options);
    EXPECT_EQ(a.m_HelperQuestsEnabled, b.m_HelperQuestsEnabled);
    EXPECT_EQ(a.m_HelperQuests, b.m_HelperQuests);
    EXPECT_EQ(a.m_KeyboardLayout, b.m_KeyboardLayout);
    EXPECT_TRUE(a.m_MessageAuthenticationCode == b.m_MessageAuthenticationCode);
    EXPECT_TRUE(a.m_StatisticsHash == b.m_StatisticsHash);
}

// The image with one member's bytes passed through edit, packed again.
std::vector<BYTE> EditMember(const std::vector<BYTE>& image, const char16_t* name,
                             const std::function<void(std::string&)>& edit)
{
    CMemorySource source(image.data(), image.size());
    CResourceArchive archive;
    EXPECT_TRUE(archive.Parse(source, nullptr));
    CResourceArchiveWriter writer;
    for (const SResArchiveEntry& entry : archive.GetEntries()) {
        std::vector<BYTE> data;
        EXPECT_TRUE(CResourceArchive::ReadEntryData(source, entry, data));
        if (entry.m_Name == name) {
            std::string text(data.begin(), data.end());
            edit(text);
            data.assign(text.begin(), text.end());
        }
        writer.AddMember(entry.m_Name, data.data(), static_cast<uint32>(data.size()), 0, true);
    }
    std::vector<BYTE> edited;
    EXPECT_TRUE(writer.BuildImage(edited, false));
    return edited;
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(ProfileFileTest, EveryFieldSetAndOptionReadsBackEqualAndAuthentic)
{
    COnlineTempFolder folder;
    const CPlayerProfile written = FullProfile(4711);
    ASSERT_TRUE(WriteProfileFile(folder.Path("4711.profile"), written));
    CPlayerProfile read;
    ASSERT_TRUE(ReadProfileFile(folder.Path("4711.profile"), read));
    ExpectSameRecord(written, read);
    EXPECT_TRUE(IsProfileAuthentic(&read));
    EXPECT_FALSE(read.m_ReadNotAuthentic);
    // The run-time flags are never stored.
    EXPECT_FALSE(read.m_Unsaved);
    EXPECT_FALSE(read.m_Synchronized);

    // The container holds the two documents, the version word in the first.
    std::vector<BYTE> image;
    ASSERT_TRUE(ReadWholeDiskFile(folder.Path("4711.profile"), image));
    CMemorySource source(image.data(), image.size());
    CResourceArchive archive;
    ASSERT_TRUE(archive.Parse(source, nullptr));
    ASSERT_GE(archive.FindEntry(u"standard.xml"), 0);
    ASSERT_GE(archive.FindEntry(u"addondata.xml"), 0);
    std::vector<BYTE> standard;
    ASSERT_TRUE(CResourceArchive::ReadEntryData(source, archive.GetEntries()[archive.FindEntry(u"standard.xml")], standard));
    const std::string text(standard.begin(), standard.end());
    EXPECT_NE(text.find("<Version>" + std::to_string(PROFILE_FILE_VERSION) + "</Version>"), std::string::npos);
    EXPECT_NE(text.find("<MessageAuthenticationCode>"), std::string::npos);
}

// One changed value in either document reads, but is not authentic; a
// changed code is not authentic either.
TEST(ProfileFileTest, AChangeInEitherDocumentMakesTheProfileNotAuthentic)
{
    const CPlayerProfile written = FullProfile(12);
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(written, image));
    struct SCase {
        const char16_t* m_Member;
        const char* m_From;
        const char* m_To;
    };
    // An empty replacement changes the first character after the tag.
    const SCase cases[] = {
        {u"standard.xml", "<ColorIndex>3<", "<ColorIndex>4<"},
        {u"standard.xml", "<PlayerProfileGUID>5002<", "<PlayerProfileGUID>5003<"},
        {u"addondata.xml", "<HelperQuestsEnabled>1<", "<HelperQuestsEnabled>0<"},
        {u"addondata.xml", "1700000000<", "1700086400<"},
        {u"standard.xml", "<MessageAuthenticationCode>", ""},
        {u"addondata.xml", "<StatisticsHash>", ""},
    };
    for (const SCase& c : cases) {
        const std::vector<BYTE> edited = EditMember(image, c.m_Member, [&](std::string& text) {
            if (*c.m_To != 0) {
                ReplaceOnce(text, c.m_From, c.m_To);
                return;
            }
            const size_t at = text.find(c.m_From);
            ASSERT_NE(at, std::string::npos);
            char& first = text[at + std::strlen(c.m_From)];
            first = first == '0' ? '1' : '0';
        });
        CPlayerProfile read;
        ASSERT_TRUE(ReadProfileImage(edited.data(), edited.size(), read)) << c.m_From;
        EXPECT_FALSE(IsProfileAuthentic(&read)) << c.m_From;
        EXPECT_TRUE(read.m_ReadNotAuthentic) << c.m_From;
    }
}

TEST(ProfileFileTest, TheKeyIsASettingAndAnotherKeyRefusesTheCode)
{
    const CPlayerProfile written = FullProfile(13);
    EXPECT_TRUE(IsProfileAuthentic(&written));
    const BYTE other[] = {'i', 'n', 's', 't', 'a', 'l', 'l'};
    SetProfileAuthenticationKey(other, sizeof(other));
    EXPECT_FALSE(IsProfileAuthentic(&written));
    // An empty setting is the default again.
    SetProfileAuthenticationKey(nullptr, 0);
    EXPECT_TRUE(IsProfileAuthentic(&written));
    ResetProfileAuthenticationKey();
}

TEST(ProfileFileTest, DamagedImagesAreRefusedAndLeaveTheRecordAlone)
{
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(FullProfile(14), image));
    std::vector<std::vector<BYTE>> damaged;
    damaged.emplace_back(image.begin(), image.begin() + static_cast<ptrdiff_t>(image.size() / 2));
    damaged.emplace_back(image.begin(), image.begin() + 100);
    damaged.emplace_back();
    const std::string version = std::to_string(PROFILE_FILE_VERSION);
    const std::string text = "<PlayerProfile><Version>" + version + "</Version></PlayerProfile>";
    damaged.emplace_back(text.begin(), text.end());
    // A foreign archive: a container without the profile's members.
    CResourceArchiveWriter foreign;
    const BYTE bytes[] = {1, 2, 3};
    foreign.AddMember(u"other.xml", bytes, 3, 0, false);
    damaged.emplace_back();
    ASSERT_TRUE(foreign.BuildImage(damaged.back(), false));
    // Another version word, and an id that is no id.
    damaged.push_back(EditMember(image, u"standard.xml", [&](std::string& t) {
        ReplaceOnce(t, "<Version>" + version + "<", "<Version>" + std::to_string(PROFILE_FILE_VERSION + 1) + "<");
    }));
    damaged.push_back(EditMember(image, u"standard.xml", [](std::string& t) { ReplaceOnce(t, "<ProfileID>14<", "<ProfileID>-14<"); }));
    // A document cut inside an element.
    damaged.push_back(EditMember(image, u"addondata.xml", [](std::string& t) { t.resize(t.size() / 2); }));
    for (size_t i = 0; i < damaged.size(); ++i) {
        CPlayerProfile read;
        read.m_ProfileID = 99;
        EXPECT_FALSE(ReadProfileImage(damaged[i].data(), damaged[i].size(), read)) << i;
        EXPECT_EQ(read.m_ProfileID, 99) << i;
    }
}

// The profile file is written beside the old one: a write that fails leaves
// the old file as it was.
TEST(ProfileFileTest, AFailedWriteKeepsTheOldFile)
{
    COnlineTempFolder folder;
    const std::string path = folder.Path("21.profile");
    CPlayerProfile first = FullProfile(21);
    ASSERT_TRUE(WriteProfileFile(path, first));
    std::vector<BYTE> before;
    ASSERT_TRUE(ReadWholeDiskFile(path, before));

    CPlayerProfile second = first;
    second.m_Name = CZQStringW(u"Second");
    // Any file write beyond a few bytes fails (root ignores file modes).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteProfileFile(path, second);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);

    std::vector<BYTE> after;
    ASSERT_TRUE(ReadWholeDiskFile(path, after));
    EXPECT_EQ(after, before);
    // No temporary file is left beside it.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

// A broken file never ends the load of the others.
TEST(ProfileFileTest, BrokenFilesAreSkippedAndTheOthersLoad)
{
    COnlineTempFolder folder;
    ASSERT_TRUE(WriteProfileFile(folder.Path("5.profile"), FullProfile(5)));
    ASSERT_TRUE(WriteProfileFile(folder.Path("9.profile"), FullProfile(9)));
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(FullProfile(6), image));
    image.resize(image.size() - 20);
    WriteBytes(folder.Path("6.profile"), image);
    WriteBytes(folder.Path("7.profile"), std::vector<BYTE>{'n', 'o', 't'});
    CResourceArchiveWriter foreign;
    const BYTE bytes[] = {1};
    foreign.AddMember(u"standard.xml", bytes, 1, 0, false);
    ASSERT_TRUE(foreign.Save(folder.Path("8.profile"), false));
    // Not a profile name: never read.
    ASSERT_TRUE(WriteProfileFile(folder.Path("10.profile.bak"), FullProfile(10)));

    CPlayerProfiles profiles(nullptr);
    profiles.SetProfilesFolder(folder.Path());
    ASSERT_TRUE(profiles.Load());
    std::vector<int32> ids;
    for (const SPlayerProfileListEntry& entry : profiles.GetProfileList())
        ids.push_back(entry.m_ProfileID);
    EXPECT_EQ(ids, (std::vector<int32> {5, 9}));
    // The broken files stay where they are.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("6.profile")));
}

// A tampered profile loads but changes no portrait.
TEST(ProfileFileTest, ANotAuthenticProfileKeepsItsPortrait)
{
    COnlineTempFolder folder;
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(FullProfile(31), image));
    WriteBytes(folder.Path("31.profile"),
               EditMember(image, u"addondata.xml", [](std::string& t) { ReplaceOnce(t, "<HelperQuestsEnabled>1<", "<HelperQuestsEnabled>0<"); }));
    CPlayerProfiles profiles(nullptr);
    profiles.SetProfilesFolder(folder.Path());
    ASSERT_TRUE(profiles.Load());
    profiles.SelectStoredProfile();
    ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
    EXPECT_EQ(profiles.GetCurrentProfileID(), 31);
    profiles.SetCurrentPortrait(5003);
    EXPECT_EQ(profiles.GetCurrentProfile()->m_PlayerProfileGUID, 5002);
    // A save keeps it not authentic.
    ASSERT_TRUE(profiles.SaveProfile(31));
    CPlayerProfile read;
    ASSERT_TRUE(ReadProfileFile(folder.Path("31.profile"), read));
    EXPECT_FALSE(IsProfileAuthentic(&read));
}

// A record without dates is written as it was before dates were kept, so the
// code of a file from then still matches; such a file reads with no date.
TEST(ProfileFileTest, AProfileWithoutDatesKeepsItsOlderBytesAndReadsWithNoDate)
{
    CPlayerProfile dateless = FullProfile(40);
    dateless.m_AchievementDates.clear();
    UpdateProfileAuthenticationCode(&dateless);
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(dateless, image));
    bool sawAddOn = false;
    EditMember(image, u"addondata.xml", [&](std::string& text) {
        sawAddOn = true;
        EXPECT_EQ(text.find("AchievementDates"), std::string::npos);
    });
    EXPECT_TRUE(sawAddOn);
    CPlayerProfile read;
    ASSERT_TRUE(ReadProfileImage(image.data(), image.size(), read));
    EXPECT_TRUE(IsProfileAuthentic(&read));
    int64 time = -1;
    EXPECT_TRUE(HasGainedAchievement(&read, 11));
    EXPECT_FALSE(GetAchievementDate(&read, 11, time));
    EXPECT_EQ(time, -1);
}

TEST(ProfileFileTest, MoreDatesThanTheBoundRefuseTheFile)
{
    CPlayerProfile profile = FullProfile(41);
    for (int32 id = 0; id <= static_cast<int32>(PROFILE_MAX_SET_SIZE); ++id)
        profile.m_AchievementDates[100000 + id] = 1700000000;
    UpdateProfileAuthenticationCode(&profile);
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(profile, image));
    CPlayerProfile read;
    read.m_ProfileID = 99;
    EXPECT_FALSE(ReadProfileImage(image.data(), image.size(), read));
    EXPECT_EQ(read.m_ProfileID, 99);
}

// The date of an award: known only for a gained award with a stored date; a
// second gain keeps the first date; an edited profile stays not authentic.
TEST(ProfileFileTest, GainingAnAwardStoresItsDateOnce)
{
    CPlayerProfile profile = FullProfile(42);
    int64 time = 0;
    EXPECT_TRUE(GetAchievementDate(&profile, 13, time));
    EXPECT_EQ(time, 4102444800);
    // A date without the award counts for nothing.
    profile.m_AchievementDates[77] = 1600000000;
    UpdateProfileAuthenticationCode(&profile);
    EXPECT_FALSE(GetAchievementDate(&profile, 77, time));
    EXPECT_FALSE(GetAchievementDate(nullptr, 13, time));

    ASSERT_TRUE(GainProfileAchievement(&profile, 77, 1650000000));
    EXPECT_TRUE(HasGainedAchievement(&profile, 77));
    EXPECT_TRUE(GetAchievementDate(&profile, 77, time));
    EXPECT_EQ(time, 1650000000);
    EXPECT_TRUE(profile.m_Unsaved);
    EXPECT_TRUE(profile.m_OnlineChange);
    EXPECT_TRUE(IsProfileAuthentic(&profile));
    EXPECT_FALSE(GainProfileAchievement(&profile, 77, 1660000000));
    EXPECT_FALSE(GainProfileAchievement(&profile, 12, 1660000000));
    EXPECT_TRUE(GetAchievementDate(&profile, 77, time));
    EXPECT_EQ(time, 1650000000);
    EXPECT_FALSE(GetAchievementDate(&profile, 12, time));
    EXPECT_FALSE(GainProfileAchievement(nullptr, 1, 1));

    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(profile, image));
    CPlayerProfile read;
    ASSERT_TRUE(ReadProfileImage(image.data(), image.size(), read));
    EXPECT_TRUE(IsProfileAuthentic(&read));
    EXPECT_TRUE(GetAchievementDate(&read, 77, time));
    EXPECT_EQ(time, 1650000000);

    read.m_ColorIndex = 5; // edited outside the game
    ASSERT_FALSE(IsProfileAuthentic(&read));
    ASSERT_TRUE(GainProfileAchievement(&read, 78, 1670000000));
    EXPECT_FALSE(IsProfileAuthentic(&read));
}
