/*
 * Checks how a CWorldData goes to disk and comes back, as a plain text file and as an entry of a
 * container archive, with much of the weight on what is left when something fails. Fill makes a
 * small world, the tests save and load it in a temporary folder, and CountEntries looks into the
 * container without going through CWorldData. A load clears size, areas and islands even if it
 * then fails, while the info record travels with containers and not with map files. CFileSizeLimit
 * makes writes fail so that the old contents can be checked afterwards.
 */
#include "world/WorldData.h"

#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>

using namespace WorldFixtures;

namespace {

CZQStringW W(const std::u16string& text)
{
    return CZQStringW(text.c_str(), static_cast<int32>(text.size()));
}

std::unique_ptr<CWorldIslandData> Island(const char* name)
{
    auto island = std::make_unique<CWorldIslandData>();
    island->Name = name;
    return island;
}

std::unique_ptr<CWorldArea> Area(const char* name)
{
    auto area = std::make_unique<CWorldArea>();
    area->m_Name = name;
    return area;
}

// A small world with an island, an area and an info record.
void Fill(CWorldData& world, const char* name)
{
    // A second call on the same world replaces island 1 but adds one more area.
    world.SetIsland(1, Island(name));
    world.AddArea(Area(name));
    world.m_NorthLightProfile = name;
    world.GetWorldInfo().Name = CZQStringW(name);
    world.GetWorldInfo().Difficulty = 2;
}

// The entries of a container archive under a normalised name.
int32 CountEntries(const std::filesystem::path& container, const std::u16string& name)
{
    std::FILE* file = std::fopen(container.string().c_str(), "rb");
    if (!file)
        return -1;
    CStdFileSource source(file);
    CResourceArchive archive;
    int32 count = -1;
    if (archive.Parse(source, nullptr)) {
        count = 0;
        for (const SResArchiveEntry& entry : archive.GetEntries())
            count += entry.m_Name == name ? 1 : 0;
    }
    std::fclose(file);
    return count;
}

// A container made by the files layer's writer, holding one unrelated entry.
void MakeContainer(const std::filesystem::path& path)
{
    const std::string text = "notes";
    ASSERT_TRUE(CResFile::WriteContainerEntry(path.string().c_str(), "readme.txt",
                                              reinterpret_cast<const BYTE*>(text.data()),
                                              static_cast<uint32>(text.size()), 0));
}

// While it lives, no file of this process may grow beyond limit bytes, so a
// rewrite of anything larger fails as a full disk would make it fail.
class CFileSizeLimit {
public:
    // The soft limit alone is lowered: a process may raise it again up to the hard limit without
    // privileges, which the destructor relies on. SIGXFSZ by default ends the process, so it is
    // ignored before the limit drops; writes past the limit then fail with EFBIG and the code
    // under test sees an ordinary error.
    explicit CFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_Old;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~CFileSizeLimit()
    {
        // The reverse order of the constructor: the limit goes back first, so writes are no longer
        // held to the lowered value when the old handler returns.
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old {};
    void (*m_OldHandler)(int) = nullptr;
};

} // namespace

TEST(WorldDataFilesTest, SaveWritesPlainTextThatLoadReadsBack)
{
    CTempFolder folder;
    CWorldData world(64, 48);
    Fill(world, "north");
    ASSERT_TRUE(world.Save(W(folder.Wide("map.www"))));
    const std::string text = ReadFile(folder.Path() / "map.www");
    // rfind from position 0 can match at the very start and nowhere else, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<WorldConfig>", 0), 0u) << text.substr(0, 16);

    for (bool narrow : {false, true}) {
        CWorldData read;
        const std::string path = (folder.Path() / "map.www").string();
        ASSERT_TRUE(narrow ? read.LoadA(CZQString(path.c_str()), 0) : read.Load(W(folder.Wide("map.www")), 0));
        EXPECT_EQ(read.GetWidth(), 64);
        EXPECT_EQ(read.GetHeight(), 48);
        ASSERT_NE(read.GetIsland(1), nullptr);
        EXPECT_STREQ(read.GetIsland(1)->Name.GetString(), "north");
        ASSERT_EQ(read.GetAreas().size(), 1u);
        // The info record is not part of a map file.
        EXPECT_TRUE(read.GetWorldInfo().Name.IsEmpty());
    }
}

TEST(WorldDataFilesTest, EveryLoadClearsSizeAreasAndIslandsButOnlyOverwritesTheRest)
{
    CTempFolder folder;
    // The file has no Height, light profiles, areas or islands. Height comes out 0 and not 48,
    // since the size is cleared, whereas the north profile and player 1 survive and player 2 is
    // added from an empty value.
    WriteFile(folder.Path() / "small.www",
              El("WorldConfig", El("Width", "16") + El("GameData", El("PlayerInfos", El("k", "2") + El("v", "")))));
    CWorldData world(64, 48);
    Fill(world, "kept");
    world.GetGameData().m_PlayerInfos[1].m_Type = 5;
    ASSERT_TRUE(world.Load(W(folder.Wide("small.www")), 0));
    EXPECT_EQ(world.GetWidth(), 16);
    EXPECT_EQ(world.GetHeight(), 0);
    EXPECT_TRUE(world.GetIslands().empty());
    EXPECT_TRUE(world.GetAreas().empty());
    EXPECT_STREQ(world.m_NorthLightProfile.GetString(), "kept");
    EXPECT_EQ(world.GetGameData().m_PlayerInfos.size(), 2u);
    EXPECT_EQ(world.GetGameData().m_PlayerInfos.at(1).m_Type, 5);

    // Even a load that finds no file has cleared the world: the width goes from 16 to 0 and island
    // 1 is gone.
    Fill(world, "again");
    EXPECT_FALSE(world.Load(W(folder.Wide("missing.www")), 0));
    EXPECT_TRUE(world.GetIslands().empty());
    EXPECT_EQ(world.GetWidth(), 0);
}

TEST(WorldDataFilesTest, ATextWithoutAnyElementFailsToLoadButATruncatedOneLoadsWhatItHolds)
{
    CTempFolder folder;
    // One readable element is enough for a load to succeed. The truncated text never closes
    // WorldConfig or Height, yet Width is complete and gives 12.
    struct SCase {
        const char* m_What;
        std::string m_Text;
        bool m_Loads;
        int32 m_Width;
    } cases[] = {
        {"empty file", "", false, 0},
        {"no element at all", std::string("\x01\x02 plain words, no tags \xff", 26), false, 0},
        {"truncated", "<WorldConfig><Width>12</Width><Height>", true, 12},
    };
    for (const SCase& c : cases) {
        WriteFile(folder.Path() / "map.www", c.m_Text);
        CWorldData world;
        EXPECT_EQ(world.Load(W(folder.Wide("map.www")), 0), c.m_Loads) << c.m_What;
        EXPECT_EQ(world.GetWidth(), c.m_Width) << c.m_What;
    }
}

TEST(WorldDataFilesTest, AFailedSaveAnswersFalseAndKeepsTheOldFile)
{
    CTempFolder folder;
    CWorldData world(64, 48);
    EXPECT_FALSE(world.Save(W(folder.Wide("no/such/folder/map.www"))));

    ASSERT_TRUE(world.Save(W(folder.Wide("map.www"))));
    const std::string old = ReadFile(folder.Path() / "map.www");
    // The limit below is the size of the old file, so the new document has to be larger than that
    // for the save to fail; fifty long names see to it.
    for (int32 i = 0; i < 50; ++i)
        world.AddArea(Area("a long area name that makes the document grow"));
    {
        CFileSizeLimit limit(old.size());
        EXPECT_FALSE(world.Save(W(folder.Wide("map.www"))));
    }
    EXPECT_EQ(ReadFile(folder.Path() / "map.www"), old);
}

TEST(WorldDataFilesTest, ContainersHoldTheWorldAndItsInfoRecordMatchedWithoutCase)
{
    CTempFolder folder;
    const CZQStringW container = W(folder.Wide("maps.zqa"));
    MakeContainer(folder.Path() / "maps.zqa");
    CWorldData world(128, 128);
    Fill(world, "first");
    ASSERT_TRUE(world.SaveToContainer(container, u"Map.www"));

    CWorldData read;
    ASSERT_TRUE(read.LoadFromContainer(container, u"MAP.WWW", 0));
    EXPECT_EQ(read.GetWidth(), 128);
    ASSERT_NE(read.GetIsland(1), nullptr);
    EXPECT_STREQ(read.GetIsland(1)->Name.GetString(), "first");
    EXPECT_TRUE(read.GetWorldInfo().Name == CZQStringW("first"));
    EXPECT_EQ(read.GetWorldInfo().Difficulty, 2);

    // The user-content list reads the info record on its own.
    CWorldInfo info;
    ASSERT_TRUE(info.LoadFromContainer(container, u"mapinfo.xml"));
    EXPECT_TRUE(info.Name == CZQStringW("first"));
    EXPECT_FALSE(CWorldInfo().LoadFromContainer(container, u"other.xml"));

    // The same entry saved twice is one entry, and the unrelated one stays.
    Fill(world, "second");
    ASSERT_TRUE(world.SaveToContainer(container, u"map.www"));
    EXPECT_EQ(CountEntries(folder.Path() / "maps.zqa", u"map.www"), 1);
    EXPECT_EQ(CountEntries(folder.Path() / "maps.zqa", u"mapinfo.xml"), 1);
    EXPECT_EQ(CountEntries(folder.Path() / "maps.zqa", u"readme.txt"), 1);
    ASSERT_TRUE(read.LoadFromContainer(container, u"map.www", 0));
    EXPECT_STREQ(read.GetIsland(1)->Name.GetString(), "second");

    EXPECT_FALSE(read.LoadFromContainer(container, u"missing.www", 0));
    EXPECT_TRUE(read.GetIslands().empty());
}

TEST(WorldDataFilesTest, AWorldWithoutInfoRecordStillLoadsFromItsContainer)
{
    CTempFolder folder;
    const std::string text = El("WorldConfig", El("Width", "32") + El("Height", "16"));
    ASSERT_TRUE(CResFile::WriteContainerEntry((folder.Path() / "maps.zqa").string().c_str(), "bare.www",
                                              reinterpret_cast<const BYTE*>(text.data()),
                                              static_cast<uint32>(text.size()), 0));
    const std::string junk = "no element here";
    ASSERT_TRUE(CResFile::WriteContainerEntry((folder.Path() / "maps.zqa").string().c_str(), "junk.www",
                                              reinterpret_cast<const BYTE*>(junk.data()),
                                              static_cast<uint32>(junk.size()), 0));
    CWorldData world;
    // This container has no info record, so the load leaves the 3 alone and still succeeds.
    world.GetWorldInfo().Difficulty = 3;
    ASSERT_TRUE(world.LoadFromContainer(W(folder.Wide("maps.zqa")), u"bare.www", 0));
    EXPECT_EQ(world.GetWidth(), 32);
    EXPECT_EQ(world.GetWorldInfo().Difficulty, 3);
    EXPECT_FALSE(world.LoadFromContainer(W(folder.Wide("maps.zqa")), u"junk.www", 0));
    EXPECT_EQ(world.GetWidth(), 0);
}

TEST(WorldDataFilesTest, AContainerThatCannotBeRewrittenKeepsItsOldEntriesAndTheSaveAnswersFalse)
{
    CTempFolder folder;
    const CZQStringW container = W(folder.Wide("maps.zqa"));
    MakeContainer(folder.Path() / "maps.zqa");
    CWorldData world(64, 64);
    Fill(world, "old");
    ASSERT_TRUE(world.SaveToContainer(container, u"map.www"));
    const std::string before = ReadFile(folder.Path() / "maps.zqa");

    // No entry name to open: nothing is touched.
    EXPECT_FALSE(world.SaveToContainer(W(u""), u"map.www"));
    // The new name is as long as the old one, so the info record keeps its size. The second limit
    // below counts on that: it lets the info record through and stops the world that has grown.
    Fill(world, "new");
    {
        // No rewrite of the container can be stored.
        CFileSizeLimit limit(before.size() - 1);
        EXPECT_FALSE(world.SaveToContainer(container, u"map.www"));
    }
    EXPECT_EQ(ReadFile(folder.Path() / "maps.zqa"), before);
    for (int32 i = 0; i < 50; ++i)
        world.AddArea(Area("a long area name that makes the document grow"));
    {
        // The info record of the same size is stored, the grown world is not.
        CFileSizeLimit limit(before.size());
        EXPECT_FALSE(world.SaveToContainer(container, u"map.www"));
    }
    CWorldData read;
    // Checked by loading and not by comparing bytes, since the info record may have been rewritten
    // by now. The world in memory has 52 areas, one from each Fill and fifty added, so a count of
    // 1 shows that the entry is still the one from the first save.
    ASSERT_TRUE(read.LoadFromContainer(container, u"map.www", 0));
    ASSERT_NE(read.GetIsland(1), nullptr);
    EXPECT_STREQ(read.GetIsland(1)->Name.GetString(), "old");
    EXPECT_EQ(read.GetAreas().size(), 1u);
}
