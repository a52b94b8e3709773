// The ground texture table: the entries of a file with its faults (a
// repeated GUID, an entry without splat id, a colour without blue, a normal
// map without parallax map), the mapping chain at a terrain level and its
// cycle bound, the coloured count, and the look-ups by 16-bit id.

#include "render/terrain/GroundTextures.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

using QuorTest::CWorkingFolder;

// Besides its faults the table covers some readings that are easy to lose: an entry under a tag
// other than Texture, escaped characters in a file name, ids above 16 bits, and entries 5 and 6
// that map to each other.
const char* const kTable = R"(<GroundTextures>
<TextureScale>2.5</TextureScale>
<Texture><GUID>1</GUID><SplatID>4</SplatID><MappingProfile>2</MappingProfile><MapToGUID>2</MapToGUID>
  <DiffuseTexture>data/a&lt;1&gt;.png</DiffuseTexture></Texture>
<Texture><GUID>2</GUID><SplatID>3</SplatID><MappingProfile>2</MappingProfile><MapToGUID>3</MapToGUID>
  <MeanColor><R>255</R><G>128</G></MeanColor></Texture>
<Other><GUID>3</GUID><SplatID>2</SplatID><NormalTexture>rock_norm_norm.png</NormalTexture>
  <MeanColor><R>255</R><G>128</G><B>0</B></MeanColor></Other>
<Texture><GUID>1</GUID><SplatID>9</SplatID></Texture>
<Texture><GUID>4</GUID></Texture>
<Texture><GUID>5</GUID><SplatID>2</SplatID><NormalTexture>rock_norm.png</NormalTexture>
  <ParallaxTexture>rock_height.png</ParallaxTexture><MappingProfile>1</MappingProfile><MapToGUID>6</MapToGUID></Texture>
<Texture><GUID>6</GUID><SplatID>70000</SplatID><MappingProfile>2</MappingProfile><MapToGUID>5</MapToGUID></Texture>
<Texture><GUID>70000</GUID><SplatID>1</SplatID></Texture>
</GroundTextures>
)";

// Each test starts from a freshly written and loaded table, so flags set or entries cleared in one
// test do not reach the next.
class GroundTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder.Write("GroundTextures.xml", kTable);
        ASSERT_EQ(m_Table.Load("GroundTextures.xml"), 1);
    }

    // The tests load by bare file name, so this folder has to exist and be current for as long as
    // the table is used.
    CWorkingFolder m_Folder {"quor-ground-textures"};
    CGroundTextureTable m_Table;
};

TEST_F(GroundTextureTest, TheEntriesOfTheFileWithItsFaults)
{
    EXPECT_FLOAT_EQ(m_Table.GetTextureScale(), 2.5f);
    // 1, 2, 3, 5, 6 and 70000: the repeated 1 and the entry without splat id are dropped.
    EXPECT_EQ(m_Table.GetEntries().size(), 6u);
    ASSERT_NE(m_Table.Find(1), nullptr);
    EXPECT_EQ(m_Table.Find(1)->splatId, 4) << "the first of two entries with one GUID";
    EXPECT_EQ(m_Table.Find(1)->diffuseTexture, "data/a<1>.png");
    EXPECT_EQ(m_Table.Find(4), nullptr);
    const GroundTexture& noBlue = *m_Table.Find(2);
    // One absent component discards the whole colour: the given 255 and 128 are not used in part,
    // and the entry keeps 1, 0, 1.
    EXPECT_EQ(noBlue.meanColor[0], 1.0f);
    EXPECT_EQ(noBlue.meanColor[1], 0.0f);
    EXPECT_EQ(noBlue.meanColor[2], 1.0f);
    const GroundTexture& rock = *m_Table.Find(3);
    // 128 / 255 = 0.50196, so components are scaled by 255.
    EXPECT_NEAR(rock.meanColor[1], 0.50196f, 1e-5f);
    EXPECT_EQ(rock.meanColor[2], 0.0f);
    // Entry 3 names no parallax map, so the name is derived from its normal map. Entry 5 names
    // one, and that name is kept.
    EXPECT_EQ(rock.parallaxTexture, "rock_height_norm.png") << "only the first \"norm\" is replaced";
    // 0xFFFF is the value of an entry that names no mapping.
    EXPECT_EQ(rock.mapToGuid, 0xFFFF);
    EXPECT_EQ(m_Table.Find(5)->parallaxTexture, "rock_height.png");
    // Splat ids are cut to 16 bits, which makes this one 4464.
    EXPECT_EQ(m_Table.Find(6)->splatId, 70000 - 65536);
    // The entries are keyed by the full GUID while Find takes 16 bits. 70000 becomes 4464, and no
    // entry has that key. The base texture is this same entry, which has the lowest splat id of
    // the table, reported with its GUID cut to 4464.
    EXPECT_EQ(m_Table.GetEntries().count(70000), 1u) << "stored";
    EXPECT_EQ(m_Table.Find(uint16(70000 & 0xFFFF)), nullptr) << "but never found";
    EXPECT_EQ(m_Table.GetBaseGroundTexture(), 70000 & 0xFFFF);
}

TEST_F(GroundTextureTest, MappingsResolveAtMostTwoSteps)
{
    struct SCase
    {
        uint16 m_Id;
        int32 m_Level;
        uint16 m_Resolved;
    };
    // A mapping is followed while the entry's profile is above the level. At level 1 entry 1 moves
    // on because 2 > 1; at level 2 it stays. Entry 5 gives 5 at both levels for different reasons:
    // at 0 it goes round the cycle, at 1 its profile of 1 already stops it.
    const SCase cases[] = {
        {1, 1, 3},  // 1 (profile 2) to 2 (profile 2) to 3
        {1, 2, 1},  // drawn with its own textures
        {1, 0, 3},
        {5, 0, 5},  // 5 to 6 to 5: the cycle ends after two steps
        {5, 1, 5},
        {9, 0, 9},  // unknown ids stay
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_Table.Resolve(c.m_Id, c.m_Level), c.m_Resolved) << c.m_Id << " at " << c.m_Level;
}

TEST_F(GroundTextureTest, TheColouredCountFollowsTheFlags)
{
    // The value 2 marks an entry as coloured, and SetFlags returns 1 when the id is in the table.
    EXPECT_EQ(m_Table.SetFlags(1, 2), 1);
    EXPECT_EQ(m_Table.SetFlags(2, 2), 1);
    EXPECT_EQ(m_Table.GetColoredSplatCount(), 2);
    EXPECT_EQ(m_Table.SetFlags(1, 0), 1);
    EXPECT_EQ(m_Table.GetColoredSplatCount(), 1);
    // 3 still contains the bit of 2, so entry 2 stays coloured and must not be counted a second
    // time.
    EXPECT_EQ(m_Table.SetFlags(2, 3), 1);
    EXPECT_EQ(m_Table.GetColoredSplatCount(), 1);
    EXPECT_EQ(m_Table.SetFlags(4, 2), 0) << "not in the table";
    EXPECT_EQ(m_Table.GetColoredSplatCount(), 1);
    // Loading again rebuilds the entries, so both the flags and the count start from zero.
    ASSERT_EQ(m_Table.Load("GroundTextures.xml"), 1);
    EXPECT_EQ(m_Table.GetColoredSplatCount(), 0);
    EXPECT_EQ(m_Table.Find(2)->flags, 0);
}

TEST_F(GroundTextureTest, AMissingFileOrTopElementLeavesTheTableEmpty)
{
    // SetUp has already filled the table, so this also shows that a failed load drops the earlier
    // entries instead of keeping them.
    EXPECT_EQ(m_Table.Load("absent.xml"), 0);
    EXPECT_TRUE(m_Table.GetEntries().empty());
    // The entry itself is complete; the name of the top element alone makes the load fail.
    m_Folder.Write("other.xml", "<Other><Texture><GUID>1</GUID><SplatID>1</SplatID></Texture></Other>");
    EXPECT_EQ(m_Table.Load("other.xml"), 0);
    EXPECT_TRUE(m_Table.GetEntries().empty());
    EXPECT_EQ(m_Table.GetBaseGroundTexture(), 0);
}

} // namespace

namespace
{

TEST(GroundTextureBundledTest, TheDataSetsTableNamesItsTexturesAndMapsRockBelowLevelTwo)
{
    const std::filesystem::path game(QUOR_GAME_DIR);
    QuorTest::CWorkingFolder folder("quor-ground-textures-bundled");
    std::filesystem::create_directories(folder.Path() / "data/config/engine");
    // Only the table is copied, so that it loads by its usual relative path. The textures it names
    // are looked up in the game folder itself.
    std::filesystem::copy_file(game / "data/config/engine/GroundTextures.xml",
                               folder.Path() / "data/config/engine/GroundTextures.xml");
    CGroundTextureTable table;
    ASSERT_EQ(table.Load("data/config/engine/GroundTextures.xml"), 1);
    ASSERT_EQ(table.GetEntries().size(), 3u);
    EXPECT_EQ(table.GetBaseGroundTexture(), 0);
    // Texture 2 is replaced by 1 at level 1 and keeps its own textures from level 2 on.
    EXPECT_EQ(table.Resolve(2, 1), 1);
    EXPECT_EQ(table.Resolve(2, 2), 2);
    for (const auto& [guid, entry] : table.GetEntries())
        for (const std::string* name : {&entry.diffuseTexture, &entry.normalTexture, &entry.parallaxTexture})
            EXPECT_TRUE(std::filesystem::exists(game / *name)) << guid << " " << *name;
}

} // namespace
