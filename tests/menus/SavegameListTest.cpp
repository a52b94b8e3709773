// The savegame list of one folder: which files it lists and with what, ids
// and their gaps, deletion with the companion file, overwrite and load.

#include "menus/mainmenu/SavegameListUpdater.h"

#include "Game/GameCreateParameters.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"
#include "menus/mainmenu/MainMenuHost.h"
#include "platform/WideString.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Records what the list asks of its host, so a test can count the requests and read their
// arguments. Loading and saving answer true here, so when the list reports false, the host has not
// refused. Popups are kept by text id, in the order they came.
class CSavegameHost : public CMainMenuHost
{
public:
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    bool LoadSavegame(const CZQStringW& path) override
    {
        m_Loads.push_back(path);
        return true;
    }
    bool RequestSaveGame(const CZQStringW& name) override
    {
        m_Saves.push_back(name);
        return true;
    }
    void ShowPopupInfo(int32 textId) override { m_Popups.push_back(textId); }
    std::vector<CZQStringW> m_Loads;
    std::vector<CZQStringW> m_Saves;
    std::vector<int32> m_Popups;
};

CZQStringW Wide(const fs::path& path)
{
    return CZQStringW(Platform::Utf8ToUtf16(path.string().c_str()).c_str());
}

std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

// SaveToFile works on a copy, so callers can pass a temporary such as Campaign(8). A failed
// ASSERT_TRUE leaves only this helper and marks the test as failed, but the calling function goes
// on.
void WriteSavegame(const fs::path& file, const CGameCreateParameters& params, const char16_t* entry)
{
    CGameCreateParameters copy = params;
    ASSERT_TRUE(copy.SaveToFile(0, Wide(file), CZQStringW(entry))) << file;
}

// The file name of a listed path (the list joins with "\").
std::string FileName(const CZQStringW& path)
{
    const std::string text = Narrow(path);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept.
    return text.substr(text.find_last_of("/\\") + 1);
}

// A savegame whose stored build counter is the given one: the writer always
// stores this build's, so the entry's text is written again with it.
void WriteSavegameOfBuild(const fs::path& file, const std::string& counter)
{
    // The scratch file lies beside its target, for example g_major.sww.scratch, and is removed
    // again before any test builds its list.
    const fs::path scratch = file.string() + ".scratch";
    CGameCreateParameters params;
    params.Reset();
    WriteSavegame(scratch, params, u"game2.xml");
    CEngineFile in;
    // The part before "|" is the container file, the part after it the entry inside.
    ASSERT_TRUE(in.Open((Platform::Utf8ToUtf16(scratch.string().c_str()) + u"|game2.xml").c_str(), ENGINEFILE_READ));
    std::string text(in.GetSize(), '\0');
    in.Read(text.data(), static_cast<uint32>(text.size()));
    in.Close();
    fs::remove(scratch);
    // The opening tag is searched without its ">", so attributes on it would do no harm.
    const size_t open = text.find("<BuildCounter");
    const size_t close = text.find("</BuildCounter>");
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << text.substr(0, 300);
    // Replaces everything from the opening tag up to the closing tag, which itself stays. The
    // counter "<v>18</v>" would thus give "<BuildCounter><v>18</v></BuildCounter>". The new text
    // may differ in length, so the size written below is taken after this step.
    text.replace(open, close - open, "<BuildCounter>" + counter);
    ASSERT_TRUE(CResFile::WriteContainerEntry(file.string().c_str(), "game2.xml",
                                              reinterpret_cast<const BYTE*>(text.data()),
                                              static_cast<uint32>(text.size()), 0x4002, false));
}

CGameCreateParameters Campaign(int32 variation)
{
    CGameCreateParameters params;
    params.Reset();
    params.m_GameType = CGameCreateParameters::kGameTypeCampaign;
    params.m_GameTypeVariation = variation;
    return params;
}

class SavegameListTest : public ::testing::Test
{
protected:
    // The first letter of each .sww file sets its place in the listing and so its id: a is 1, b is
    // 2, up to h with 8. A new file whose name sorts in between shifts the ids that the tests
    // below spell out.
    void SetUp() override
    {
        m_Folder = QuorTest::NewTestFolder("quor-savegames");
        CGameCreateParameters first = Campaign(7);
        // The first savegame carries a profile, an online id and barred achievements, so its row
        // shows values that were read from the file and not left at their defaults.
        first.m_InitialProfileID = 5;
        first.m_InitialOnlineID = CZQStringW(u"anna");
        first.DisallowAchievements();
        WriteSavegame(m_Folder / "a_game2.sww", first, u"game2.xml");
        // This file has only the entry game.xml, yet it is expected in the list: either entry name
        // will do.
        WriteSavegame(m_Folder / "b_only_game.sww", Campaign(8), u"game.xml");
        // A readable container with neither of the two entries, which the list must reject.
        ASSERT_TRUE(CResFile::WriteContainerEntry((m_Folder / "c_neither.sww").string().c_str(), "other.txt",
                                                  reinterpret_cast<const BYTE*>("x"), 1, 0x4002, false));
        // Differs from h_current.sww below only in the sixth value, 4 instead of 3, so that value
        // alone has the file rejected.
        WriteSavegameOfBuild(m_Folder / "d_newer.sww", "<v>18</v><v>11</v><v>2010</v><v>3650</v><v>1</v><v>4</v><v>3650</v>");
        QuorTest::WriteTextFile(m_Folder / "e_plain.sww", "no container");
        CGameCreateParameters content;
        content.Reset();
        content.m_GameType = CGameCreateParameters::kGameTypeUserMap;
        WriteSavegame(m_Folder / "f_usermap.sww", content, u"game2.xml");
        // The sixth value is 0 and so lower than in h_current.sww. It is the fifth, 2 instead of
        // 1, that keeps this file out.
        WriteSavegameOfBuild(m_Folder / "g_major.sww", "<v>18</v><v>11</v><v>2010</v><v>3650</v><v>2</v><v>0</v><v>3650</v>");
        // The same way with this build's counter: listed.
        WriteSavegameOfBuild(m_Folder / "h_current.sww", "<v>18</v><v>11</v><v>2010</v><v>3650</v><v>1</v><v>3</v><v>3650</v>");
        QuorTest::WriteTextFile(m_Folder / "notes.txt", "not a savegame");
        // This name sorts between a_game2.sww and b_only_game.sww. As b_only_game keeps id 2,
        // companion files use up no id.
        QuorTest::WriteTextFile(m_Folder / "a_game2.sww.mpid", "companion");
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path m_Folder;
    // GoogleTest builds a new fixture for each test, so the recorded calls start out empty.
    CSavegameHost m_Host;
};
} // namespace

TEST_F(SavegameListTest, ListsEveryAcceptedSavegameInListingOrderWithItsValues)
{
    CSavegameListUpdater list(Wide(m_Folder), &m_Host);
    // A fresh list counts as changed until ClearChanged is called.
    EXPECT_TRUE(list.IsChanged());
    // Rejected files used their ids: 3 (no parameters), 4 (newer minor), 7 (other major).
    EXPECT_EQ(list.GetIDs(), (std::vector<int32>{1, 2, 5, 6, 8}));
    struct SRow {
        int32 m_ID;
        const char* m_Name;
        int32 m_Background;
        int32 m_Profile;
        const char* m_Online;
        bool m_Achievements;
        bool m_ContentGame;
    };
    // Background 9 comes from Campaign(7), 2 from Campaign(8) and 10 from the user map. Id 8 has
    // no row; for it only the id list above is checked.
    const SRow rows[] = {
        {1, "a_game2", 9, 5, "anna", false, false},
        {2, "b_only_game", 2, 0, "", true, false},
        // Not a container: listed unread, neutral values.
        {5, "e_plain", 0, 0, "", false, false},
        {6, "f_usermap", 10, 0, "", true, true},
    };
    for (const SRow& row : rows) {
        CZQStringW name, path, online;
        int32 background = -1, profile = -1;
        // The flags start as the opposite of what is expected and the numbers at -1, so a getter
        // that returns true without writing its value fails here.
        bool achievements = !row.m_Achievements, contentGame = !row.m_ContentGame, changed = true;
        int64 time = -1;
        ASSERT_TRUE(list.GetName(row.m_ID, name));
        EXPECT_EQ(Narrow(name), row.m_Name);
        ASSERT_TRUE(list.GetPath(row.m_ID, path));
        EXPECT_EQ(FileName(path), std::string(row.m_Name) + ".sww");
        ASSERT_TRUE(list.GetFileTime(row.m_ID, time));
        EXPECT_GT(time, 0);
        ASSERT_TRUE(list.GetBackgroundType(row.m_ID, background));
        EXPECT_EQ(background, row.m_Background) << row.m_Name;
        ASSERT_TRUE(list.GetProfileID(row.m_ID, profile));
        EXPECT_EQ(profile, row.m_Profile) << row.m_Name;
        ASSERT_TRUE(list.GetOnlineID(row.m_ID, online));
        EXPECT_EQ(Narrow(online), row.m_Online) << row.m_Name;
        ASSERT_TRUE(list.GetAchievementsAllowed(row.m_ID, achievements));
        EXPECT_EQ(achievements, row.m_Achievements) << row.m_Name;
        ASSERT_TRUE(list.IsContentGame(row.m_ID, contentGame));
        EXPECT_EQ(contentGame, row.m_ContentGame) << row.m_Name;
        ASSERT_TRUE(list.HasChangedContent(row.m_ID, changed));
        EXPECT_FALSE(changed) << row.m_Name;
    }
    // Unknown ids leave the out value alone.
    int32 untouched = 77;
    EXPECT_FALSE(list.GetBackgroundType(3, untouched));
    EXPECT_EQ(untouched, 77);
    list.ClearChanged();
    EXPECT_FALSE(list.IsChanged());
}

TEST_F(SavegameListTest, AMissingOrEmptyFolderGivesAnEmptyChangedList)
{
    // The first folder is never created, the second is created just before its list is built. Both
    // must behave the same.
    for (const fs::path& folder : {m_Folder / "absent", m_Folder / "empty"}) {
        if (folder.filename() == "empty")
            fs::create_directories(folder);
        CSavegameListUpdater list(Wide(folder), &m_Host);
        EXPECT_TRUE(list.GetIDs().empty());
        EXPECT_TRUE(list.IsChanged());
    }
}

TEST_F(SavegameListTest, DeletionRemovesTheFileAndItsCompanionOnceAndReportsMissingFiles)
{
    CSavegameListUpdater list(Wide(m_Folder), &m_Host);
    // Clears the flag set by building the list, so the later true can come only from the deletion.
    list.ClearChanged();
    ASSERT_TRUE(list.DeleteSavegame(1));
    EXPECT_FALSE(fs::exists(m_Folder / "a_game2.sww"));
    EXPECT_FALSE(fs::exists(m_Folder / "a_game2.sww.mpid"));
    EXPECT_TRUE(list.IsChanged());
    // The remaining entries keep their ids; nothing moves up into the gap.
    EXPECT_EQ(list.GetIDs(), (std::vector<int32>{2, 5, 6, 8}));
    // Twice: the id is gone, no popup.
    EXPECT_FALSE(list.DeleteSavegame(1));
    EXPECT_TRUE(m_Host.m_Popups.empty());
    // Without a companion the deletion succeeds too.
    EXPECT_TRUE(list.DeleteSavegame(2));
    // A file that vanished under the list: popup, the entry stays.
    fs::remove(m_Folder / "e_plain.sww");
    EXPECT_FALSE(list.DeleteSavegame(5));
    EXPECT_EQ(m_Host.m_Popups, (std::vector<int32>{CSavegameListUpdater::kTextDeleteMissing}));
    // Id 2 is missing because it was deleted above, while 5 is still there after its failed
    // deletion.
    EXPECT_EQ(list.GetIDs(), (std::vector<int32>{5, 6, 8}));
}

TEST_F(SavegameListTest, OverwriteRequestsTheSaveUnderTheNameAndKeepsTheOldFile)
{
    CSavegameListUpdater list(Wide(m_Folder), &m_Host);
    list.ClearChanged();
    int64 before = 0;
    ASSERT_TRUE(list.GetFileTime(2, before));
    ASSERT_TRUE(list.OverwriteSavegame(2));
    ASSERT_EQ(m_Host.m_Saves.size(), 1u);
    // The host gets the bare name, without folder and extension.
    EXPECT_EQ(Narrow(m_Host.m_Saves[0]), "b_only_game");
    // The writer replaces the file only once the new one is complete.
    EXPECT_TRUE(fs::exists(m_Folder / "b_only_game.sww"));
    int64 after = 0;
    ASSERT_TRUE(list.GetFileTime(2, after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(list.IsChanged());
    // Id 3 belongs to a rejected file, so the call fails before the host is asked and the count
    // stays at one.
    EXPECT_FALSE(list.OverwriteSavegame(3));
    EXPECT_EQ(m_Host.m_Saves.size(), 1u);
    // Without a host nothing can be saved.
    CSavegameListUpdater hostless(Wide(m_Folder), nullptr);
    // Id 2 is valid in this list as well, so only the missing host can make the call fail.
    EXPECT_FALSE(hostless.OverwriteSavegame(2));
}

TEST_F(SavegameListTest, LoadHandsThePathToTheMainControlAndReportsAVanishedFile)
{
    CSavegameListUpdater list(Wide(m_Folder), &m_Host);
    ASSERT_TRUE(list.LoadSavegame(6));
    ASSERT_EQ(m_Host.m_Loads.size(), 1u);
    EXPECT_EQ(FileName(m_Host.m_Loads[0]), "f_usermap.sww");
    fs::remove(m_Folder / "f_usermap.sww");
    EXPECT_FALSE(list.LoadSavegame(6));
    // Id 4 was never listed. It fails without a popup, so the single popup below belongs to the
    // vanished file of id 6.
    EXPECT_FALSE(list.LoadSavegame(4));
    EXPECT_EQ(m_Host.m_Popups, (std::vector<int32>{CSavegameListUpdater::kTextLoadMissing}));
    EXPECT_EQ(m_Host.m_Loads.size(), 1u);
}

TEST(SavegameBackground, TheGameTypeAndMissionChooseTheLoadBackground)
{
    struct SCase {
        int32 m_Type;
        int32 m_Variation;
        int32 m_Background;
    };
    // Each row is type, variation and expected background. For type 4 the variation matters: 7
    // gives 9, while 0, 8 and -1 give 2. The other types are tried with one variation each.
    const SCase cases[] = {{4, 0, 2}, {4, 7, 9}, {4, 8, 2}, {4, -1, 2}, {6, 3, 10}, {0, 5, 1}, {5, 0, 1}};
    for (const SCase& c : cases) {
        CGameCreateParameters params;
        params.m_GameType = c.m_Type;
        params.m_GameTypeVariation = c.m_Variation;
        EXPECT_EQ(params.GetLoadBackgroundType(), c.m_Background) << c.m_Type << " " << c.m_Variation;
    }
}
