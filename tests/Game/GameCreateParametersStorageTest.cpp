// The savegame form, the container entry, the level player block and the
// text dump.

#include "GameCreateParametersTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "engine/files/EngineFile.h"
#include "engine/files/LooseData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace {

using P = CGameCreateParameters;
using GameSetupTest::ExpectEqualParameters;
using GameSetupTest::FullySet;
using GameSetupTest::ReadArchive;
using GameSetupTest::WriteArchive;

// Lists the element names directly below the root, in file order. An archive that does not open
// gives an empty list, so the caller's comparison fails instead of the helper.
std::vector<std::string> TopLevelNames(const std::string& bytes, bool binary)
{
    std::vector<std::string> names;
    CTestMemoryFile file(bytes);
    CInOut ar;
    if (!ar.Open(&file, true, true, binary))
        return names;
    CXMLNode* root = ar.GetCurrentNode();
    for (int32 i = 0; i < root->GetChildCount(); ++i)
        names.push_back(root->GetChildAt(i)->GetName().GetString());
    return names;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: an empty match is found at every
// position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Removes the element and its content from a text archive.
std::string WithoutElement(std::string text, const std::string& name)
{
    // Finds only a plain start tag without attributes and pairs it with the first end tag of that
    // name, so the element must not contain another of the same name. When the start tag is
    // missing, the search for the end tag starts at npos and finds nothing either, and the text
    // comes back unchanged.
    const size_t begin = text.find("<" + name + ">");
    const std::string endTag = "</" + name + ">";
    const size_t end = text.find(endTag, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return text;
    return text.erase(begin, end + endTag.size() - begin);
}

// Sets the global flag for one scope and puts the old value back on every way out, a failed ASSERT
// included, so that tests do not influence each other. The member initialiser runs before the
// constructor body, so the old value is saved before it is overwritten.
struct SLooseDataFlag {
    bool m_Old = g_bLooseDataFlag;
    explicit SLooseDataFlag(bool value) { g_bLooseDataFlag = value; }
    ~SLooseDataFlag() { g_bLooseDataFlag = m_Old; }
};

} // namespace

// The 54 names and their order are compared for the text and the binary form alike, so an element
// that is added, renamed or moved in only one of them shows up here.
TEST(GameCreateParametersStorage, ThirtyElementsInOrder)
{
    // Not const, because writing changes the instance: it renews the build stamp and can switch
    // the achievements off.
    P p = FullySet();
    const std::vector<std::string> expected {
        "BuildCounter", "m_NetIsHost", "m_NetPlayers", "m_NetHostAdr", "LevelFilename", "LevelName", "PlayerInfos",
        "gameId", "KIBuildLimitation", "RandomMap", "UnlockedGUIDs", "GameType", "GameTypeVariation", "Difficulty",
        "MissionDifficulty", "DifficultyPoints", "EnableTraderQuests", "Seed", "InitialPeaceTreaty", "m_InitialTreaty",
        "CorsairStrength", "WorldSize", "IslandSize", "Fertilities", "Resources", "IslandDifficulty",
        "NeutralBuildingAmount", "DemolitionReturn", "QuestFrequency", "Disasters", "StartWithWarehouse", "StartShips",
        "StartCredit", "StartHonour", "StartItems", "DiscoveredMap", "VCSurvivor", "VCAllianceWithAllCSPs",
        "VCAllHonourUnlocks", "VCMonumentBuilt", "VCGoldEarned", "VCInhabitants", "VCQuestsFinished",
        "VCShipsDestroyed", "VCEnvoys", "VCNobleman", "VCEmperorQuestsFinished", "VCSultanQuestsFinished",
        "VCEmperorAndSultanQuestsFinished", "InitialProfileID", "InitialOnlineID", "AchievementsAllowed",
        "m_playerColorsFixed", "m_ZQUFiles"};
    for (bool binary : {false, true})
        EXPECT_EQ(TopLevelNames(WriteArchive(p, binary), binary), expected) << binary;
}

TEST(GameCreateParametersStorage, DefaultAndFullySetRoundTripInBothForms)
{
    // With the flag on, writing and reading would force AchievementsAllowed to 0 and the
    // comparisons would no longer be about the stored values.
    SLooseDataFlag clean(false);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        P defaults;
        // The target starts out full, so equality with the defaults holds only if default values
        // are really stored and read back, not skipped as unchanged.
        P readDefaults = FullySet();
        ASSERT_TRUE(ReadArchive(WriteArchive(defaults, binary), readDefaults, binary));
        ExpectEqualParameters(readDefaults, defaults, false);

        P full = FullySet();
        // The stored stamp is this program's, whatever the member held.
        full.m_BuildCounter[0] = 1;
        const std::string bytes = WriteArchive(full, binary);
        // Writing renews the stamp in the instance itself, not just in the bytes. The old 1 is
        // gone before the comparison with the loaded copy, which therefore sees the same stamp on
        // both sides.
        EXPECT_EQ(full.m_BuildCounter[0], 18);
        P back;
        ASSERT_TRUE(ReadArchive(bytes, back, binary));
        // The lobby state is no savegame state: it reads as a fresh entry's.
        ExpectEqualParameters(back, full, false);
        EXPECT_EQ(back.m_PlayerInfos[0].m_NetComID, -2);
        EXPECT_EQ(back.m_PlayerInfos[0].m_IsReady, 0);
    }
}

// The flag acts at three points: writing clears the member before it is stored, reading overrules
// the stored value, and Reset gives false instead of its usual true.
TEST(GameCreateParametersStorage, DataModifiedFlagDisallowsAchievements)
{
    P p;
    EXPECT_TRUE(p.m_AchievementsAllowed);
    SLooseDataFlag modified(true);
    const std::string bytes = WriteArchive(p, false);
    EXPECT_FALSE(p.m_AchievementsAllowed);
    EXPECT_NE(bytes.find("<AchievementsAllowed>0</AchievementsAllowed>"), std::string::npos);
    // Reading forces it off too, and so does a reset.
    const std::string allowed = ReplaceAll(bytes, "<AchievementsAllowed>0<", "<AchievementsAllowed>1<");
    P back;
    ASSERT_TRUE(ReadArchive(allowed, back, false));
    EXPECT_FALSE(back.m_AchievementsAllowed);
    back.Reset();
    EXPECT_FALSE(back.m_AchievementsAllowed);
}

TEST(GameCreateParametersStorage, AnOlderFileWithoutStampAndColourFlag)
{
    P p;
    std::string text = WriteArchive(p, false);
    text = WithoutElement(WithoutElement(text, "BuildCounter"), "m_playerColorsFixed");
    // WithoutElement returns the text untouched when it finds nothing, so the removal is confirmed
    // before the load is judged.
    ASSERT_EQ(text.find("BuildCounter"), std::string::npos);
    P back;
    // Set against the expected result: the true checked below has to come from the load, which
    // treats a missing colour flag as already fixed.
    back.m_playerColorsFixed = false;
    ASSERT_TRUE(ReadArchive(text, back, false));
    // Without a stored stamp the load fills in a fixed old one, not this program's own. All seven
    // numbers are compared, and the stamp must count as supported so that such files stay
    // loadable.
    EXPECT_EQ(std::vector<int32>(back.m_BuildCounter, back.m_BuildCounter + 7),
              (std::vector<int32> {23, 5, 2009, 1762, 1, 0, 1762}));
    EXPECT_TRUE(back.IsBuildCounterSupported());
    EXPECT_TRUE(back.m_playerColorsFixed);
    // A newer minor version is refused.
    back.m_BuildCounter[5] = 4;
    EXPECT_FALSE(back.IsBuildCounterSupported());
    // Missing elements keep the member's value.
    P kept;
    // 3 differs from the default 1, so the check separates a kept value from one that was reset.
    kept.m_WorldSize = 3;
    ASSERT_TRUE(ReadArchive(WithoutElement(text, "WorldSize"), kept, false));
    EXPECT_EQ(kept.m_WorldSize, 3);
}

// The bits are stored as text with the highest bit first, so 0x12 is written as 10010. A set-up
// without disasters writes the element with no bitsetString inside.
TEST(GameCreateParametersStorage, DisastersElement)
{
    P none;
    const std::string empty = WriteArchive(none, false);
    EXPECT_NE(empty.find("<Disasters></Disasters>"), std::string::npos) << empty;
    P set;
    set.m_Disasters = 0x12;
    const std::string text = WriteArchive(set, false);
    EXPECT_NE(text.find("<bitsetString>10010</bitsetString>"), std::string::npos) << text;
    // An empty element clears every bit; of a longer text the last five count.
    P back;
    // All five bits are set beforehand, so the empty element has to clear them actively.
    back.m_Disasters = 0x1f;
    ASSERT_TRUE(ReadArchive(empty, back, false));
    EXPECT_EQ(back.m_Disasters, 0u);
    // The last five characters of 1100011 are 00011, which gives 0x03; the two leading ones have
    // no disaster and are ignored.
    ASSERT_TRUE(ReadArchive(ReplaceAll(text, ">10010<", ">1100011<"), back, false));
    EXPECT_EQ(back.m_Disasters, 0x03u);
}

TEST(GameCreateParametersStorage, InitialTreatyNamesAndThreeEntries)
{
    P p;
    p.m_InitialTreaty = {0, 2, 3};
    const std::string text = WriteArchive(p, false);
    EXPECT_NE(text.find("<CG_InitialTreaty>Alliance</CG_InitialTreaty>"), std::string::npos) << text;
    // Names are matched without regard to case, and "Nothing" reads as 0, the value of War. The
    // result has exactly three entries: missing ones are filled with 1, peace, and a fourth is
    // dropped, so the Alliance in the third case has no effect.
    const struct {
        const char* m_Items;
        std::vector<int32> m_Expected;
    } cases[] = {
        {"<i><CG_InitialTreaty>trade</CG_InitialTreaty></i>", {2, 1, 1}},
        {"<i><CG_InitialTreaty>Nothing</CG_InitialTreaty></i><i><CG_InitialTreaty>Peace</CG_InitialTreaty></i>",
         {0, 1, 1}},
        {"<i><CG_InitialTreaty>War</CG_InitialTreaty></i><i><CG_InitialTreaty>War</CG_InitialTreaty></i>"
         "<i><CG_InitialTreaty>War</CG_InitialTreaty></i><i><CG_InitialTreaty>Alliance</CG_InitialTreaty></i>",
         {0, 0, 0}},
        {"", {1, 1, 1}},
    };
    // The edit replaces only what lies between the two tags, so the rest of the archive stays
    // valid for each case.
    const size_t begin = text.find("<m_InitialTreaty>") + std::string("<m_InitialTreaty>").size();
    const size_t end = text.find("</m_InitialTreaty>");
    for (const auto& c : cases) {
        std::string edited = text;
        edited.replace(begin, end - begin, c.m_Items);
        P back;
        ASSERT_TRUE(ReadArchive(edited, back, false));
        EXPECT_EQ(back.m_InitialTreaty, c.m_Expected) << c.m_Items;
    }
}

TEST(GameCreateParametersStorage, UserMapRecordsAsBytes)
{
    CZQUFileList list;
    // A record is a length byte and that many signature bytes, the file size in four bytes with
    // the lowest first, and the name as 16-bit characters up to a zero. Here that is 2, then 9 and
    // 8, then size 1, then 97 for "a" and the terminator: 1 + 2 + 4 + 2 + 2 = 11 bytes.
    ASSERT_TRUE(list.ReadBytes({2, 9, 8, 1, 0, 0, 0, 97, 0, 0, 0}));
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_TRUE(list.GetEntries()[0].m_FileName == CZQStringW(u"a"));
    EXPECT_EQ(list.GetEntries()[0].m_FileSize, 1u);
    EXPECT_EQ(list.GetEntries()[0].m_Signature, (std::vector<BYTE> {9, 8}));
    std::vector<BYTE> bytes;
    list.WriteBytes(bytes);
    EXPECT_EQ(bytes, (std::vector<BYTE> {2, 9, 8, 1, 0, 0, 0, 97, 0, 0, 0}));

    P p;
    p.m_ZQUFiles = list;
    const std::string text = WriteArchive(p, false);
    const std::string oneLine = ReplaceAll(ReplaceAll(text, "\r", ""), "\n", "");
    EXPECT_NE(oneLine.find("<m_ZQUFiles><i>2</i><i>9</i><i>8</i><i>1</i><i>0</i><i>0</i><i>0</i><i>97</i><i>0</i>"
                        "<i>0</i><i>0</i></m_ZQUFiles>"),
              std::string::npos)
        << text;
    // A cut record stops the decoding without reading past the data; the
    // records before it stay.
    for (size_t size = 1; size < 11; ++size) {
        CZQUFileList cut;
        EXPECT_FALSE(cut.ReadBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(size))))
            << size;
        EXPECT_TRUE(cut.GetEntries().empty());
    }
    std::vector<BYTE> twice = bytes;
    // Five bytes of the second record end inside its file size. ReadBytes reports the failure but
    // keeps the first, complete record.
    twice.insert(twice.end(), bytes.begin(), bytes.begin() + 5);
    CZQUFileList partial;
    EXPECT_FALSE(partial.ReadBytes(twice));
    EXPECT_EQ(partial.GetEntries().size(), 1u);
    // A byte element outside 0..255 is refused and the records stay.
    P back;
    back.m_ZQUFiles = list;
    // 353 is 97 + 256 and so does not fit a byte. Refusing the list does not fail the load:
    // ReadArchive still returns true and the list set beforehand is kept.
    ASSERT_TRUE(ReadArchive(ReplaceAll(text, "<i>97</i>", "<i>353</i>"), back, false));
    ASSERT_EQ(back.m_ZQUFiles.GetEntries().size(), 1u);
    EXPECT_TRUE(back.m_ZQUFiles.GetEntries()[0].m_FileName == CZQStringW(u"a"));
    // An added map needs a refresh, which is not possible yet; the bytes are
    // written all the same.
    CZQUFileList added;
    added.AddFile(CZQStringW(u"b.zqu"));
    EXPECT_TRUE(added.NeedsRefresh());
    std::vector<BYTE> addedBytes;
    EXPECT_TRUE(added.WriteBytes(addedBytes));
    // An added file has no signature yet: one length byte, four bytes of size, ten for the five
    // characters of "b.zqu" and two for the terminator.
    EXPECT_EQ(addedBytes.size(), 1u + 4u + 10u + 2u);
}

TEST(GameCreateParametersStorage, ContainerEntryLoadAndSave)
{
    SLooseDataFlag clean(false);
    GameSetupTest::CTempFolder folder;
    const CZQStringW container = folder.Path("save.sww");
    P full = FullySet();
    ASSERT_TRUE(full.SaveToFile(0, container, CZQStringW(u"game2.xml")));
    P back;
    ASSERT_TRUE(back.LoadFromFile(container, CZQStringW(u"game2.xml")));
    ExpectEqualParameters(back, full, false);

    // The older entry name is the fallback of the main control.
    P older = FullySet();
    older.m_Seed = 11111;
    ASSERT_TRUE(older.SaveToFile(0, container, CZQStringW(u"game.xml")));
    P fallback;
    // LoadFromFile tries only the entry it is given, even though the container holds others, so
    // falling back to the older name is up to the caller.
    ASSERT_TRUE(!fallback.LoadFromFile(container, CZQStringW(u"missing.xml")));
    ASSERT_TRUE(fallback.LoadFromFile(container, CZQStringW(u"game.xml")));
    EXPECT_EQ(fallback.m_Seed, 11111);

    // A failed load leaves the instance unchanged.
    P untouched = FullySet();
    EXPECT_FALSE(untouched.LoadFromFile(folder.Path("none.sww"), CZQStringW(u"game2.xml")));
    ExpectEqualParameters(untouched, FullySet());
}
