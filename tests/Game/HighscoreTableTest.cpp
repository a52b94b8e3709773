// The high-score table: the order of AddScore, the file form read and
// written through the 16-bit configuration documents, the default table a
// missing user file is made from, and the saturating score text.

#include "Game/HighscoreTable.h"
#include "tests/platform/Utf16TestFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Gives each test an empty folder. The name holds only the process id, so tests of one process
// share it and rely on TearDown having removed what the previous test wrote.
class HighscoreTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("quor_highscores_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    // Only joins the names and creates nothing, so tests also use it to name files that must not
    // exist.
    std::string Path(const std::string& name) const { return (m_Folder / name).string(); }
    void WriteUnits(const std::string& path, const std::u16string& text) const { QuorTest::WriteUtf16File(path, text); }

    std::filesystem::path m_Folder;
};

// Keeps the table's own order, so comparing the result also checks the ranking. Each character is
// narrowed to a char, which suits the plain ASCII names used here.
std::vector<std::string> Dump(const CHighscoreTable& table)
{
    std::vector<std::string> out;
    for (const CHighscoreTable::SEntry& entry : table.GetEntries()) {
        std::string name;
        for (int32 i = 0; i < entry.m_Name.GetLength(); ++i)
            name += static_cast<char>(entry.m_Name.GetAt(i));
        out.push_back(name + "=" + std::to_string(entry.m_Score));
    }
    return out;
}

// Ten entries, already ranked: i = 0 gives a=1000 and i = 9 gives j=100. The table is full, so a
// further score has to push one out or be dropped itself.
CHighscoreTable FullTable()
{
    CHighscoreTable table;
    for (int32 i = 0; i < 10; ++i)
        table.AddScore(CZQStringW(std::string(1, static_cast<char>('a' + i)).c_str()), 1000 - 100 * i);
    return table;
}

} // namespace

TEST_F(HighscoreTableTest, AddScoreKeepsTheBestTenBestFirst)
{
    struct SCase {
        const char* what;
        int64 score;
        std::vector<std::string> expected;
    };
    // Ties favour the older entry. A new 500 lands behind f=500 and pushes out j=100, while a new
    // 100 would rank eleventh behind j and is dropped.
    const std::vector<SCase> cases = {
        {"lower than all", 50, {"a=1000", "b=900", "c=800", "d=700", "e=600", "f=500", "g=400", "h=300", "i=200", "j=100"}},
        {"a new best", 2000, {"n=2000", "a=1000", "b=900", "c=800", "d=700", "e=600", "f=500", "g=400", "h=300", "i=200"}},
        {"equal goes behind", 500, {"a=1000", "b=900", "c=800", "d=700", "e=600", "f=500", "n=500", "g=400", "h=300", "i=200"}},
        {"equal to the last", 100, {"a=1000", "b=900", "c=800", "d=700", "e=600", "f=500", "g=400", "h=300", "i=200", "j=100"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, since AddScore changes it.
        CHighscoreTable table = FullTable();
        table.AddScore(CZQStringW("n"), c.score);
        EXPECT_EQ(Dump(table), c.expected);
    }
    // With room left, even negative scores are kept, and the tie leaves x before y in the order
    // they were added.
    CHighscoreTable shortTable;
    shortTable.AddScore(CZQStringW("x"), -5);
    shortTable.AddScore(CZQStringW("y"), -5);
    EXPECT_EQ(Dump(shortTable), (std::vector<std::string>{"x=-5", "y=-5"})) << "a table below ten takes every score";
}

TEST_F(HighscoreTableTest, EntriesAreReadPairByPair)
{
    // The first Entry holds two pairs and yields both. The pair inside Other is ignored, a name
    // without a score yields nothing, and in the last Entry the unknown element is skipped and the
    // score may precede the name. The escaped character is decoded in the name.
    WriteUnits(Path("pairs.xml"),
               u"<HighscoreTable>"
               u"<Entry><Playername>A</Playername><Score>10</Score><Playername>B</Playername><Score>30</Score></Entry>"
               u"<Other><Playername>X</Playername><Score>99</Score></Other>"
               u"<Entry><Playername>OnlyName</Playername></Entry>"
               u"<Entry><Junk>1</Junk><Score>20</Score><Playername>C &lt;3</Playername></Entry>"
               u"</HighscoreTable>");
    CHighscoreTable table;
    ASSERT_TRUE(table.Load(Path("pairs.xml").c_str(), Path("none.xml").c_str()));
    // The file gives 10, 30, 20; the loaded table is ranked 30, 20, 10.
    EXPECT_EQ(Dump(table), (std::vector<std::string>{"B=30", "C <3=20", "A=10"}));
}

TEST_F(HighscoreTableTest, AMissingUserFileIsMadeFromTheDefaultAndSavedBack)
{
    CHighscoreTable source;
    // 2 to the power of 40 is 1099511627776, which does not fit in 32 bits, so a score narrowed on
    // the way would show up here.
    source.AddScore(CZQStringW("Big"), int64{1} << 40);
    source.AddScore(CZQStringW("Small"), 7);
    // The default is written by hand in the writer's form.
    WriteUnits(Path("default.xml"), u"<HighscoreTable>\n  <Entry>\n    <Playername>Big</Playername>\n"
                                    u"    <Score>1099511627776</Score>\n  </Entry>\n  <Entry>\n"
                                    u"    <Playername>Small</Playername>\n    <Score>7</Score>\n  </Entry>\n"
                                    u"</HighscoreTable>\n");
    // Neither of the two folders in this path exists yet.
    const std::string user = Path("user/Highscores/Highscores.xml");
    CHighscoreTable table;
    ASSERT_TRUE(table.Load(user.c_str(), Path("default.xml").c_str()));
    EXPECT_EQ(Dump(table), Dump(source));
    ASSERT_TRUE(std::filesystem::exists(user)) << "the folders on the way are made";
    // Both files are opened as binary so that the raw bytes are compared, without any newline
    // translation.
    std::ifstream a(user, std::ios::binary), b(Path("default.xml"), std::ios::binary);
    // The additional parentheses around the first iterator keep this from being parsed as a
    // function declaration.
    const std::string made((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string given((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(made, given) << "the default's content in the writer's form, byte for byte";

    table.AddScore(CZQStringW("Mid"), 1000);
    ASSERT_TRUE(table.Save(""));
    CHighscoreTable again;
    ASSERT_TRUE(again.Load(user.c_str(), ""));
    // Mid ranks between the two default entries, and reading through a second table shows that the
    // new score reached the disk.
    EXPECT_EQ(Dump(again), (std::vector<std::string>{"Big=1099511627776", "Mid=1000", "Small=7"}));

    CHighscoreTable none;
    // With neither file present the load fails, leaves the table empty and must not create the
    // user file.
    EXPECT_FALSE(none.Load(Path("missing.xml").c_str(), Path("nodefault.xml").c_str()));
    EXPECT_TRUE(none.GetEntries().empty());
    EXPECT_FALSE(std::filesystem::exists(Path("missing.xml")));
    EXPECT_FALSE(none.Save("")) << "no file name";
    EXPECT_FALSE(none.Save(Path("missing.xml").c_str())) << "a file that does not load is not written";
    EXPECT_FALSE(std::filesystem::exists(Path("missing.xml")));
}

TEST_F(HighscoreTableTest, AFolderThatCanNotBeMadeLeavesTheSaveToFail)
{
    // The temporary stream creates the file and closes it at the end of the statement. As blocker
    // is now a regular file, no folder of that name can be made.
    std::ofstream(Path("blocker")) << "a file where a folder should be";
    WriteUnits(Path("default.xml"), u"<HighscoreTable><Entry><Playername>A</Playername><Score>1</Score></Entry></HighscoreTable>");
    CHighscoreTable table;
    // The default file is valid, so the failure comes from the target path. Load must report the
    // same failure when it falls back to the default.
    EXPECT_FALSE(table.CreateFromDefault(Path("blocker/Highscores.xml").c_str(), Path("default.xml").c_str()));
    EXPECT_FALSE(table.Load(Path("blocker/Highscores.xml").c_str(), Path("default.xml").c_str()));
}

TEST_F(HighscoreTableTest, ScoreTextsSaturateAtTheRangesEnds)
{
    struct SCase {
        const char16_t* text;
        int64 value;
    };
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "  -12abc" gives -12 and "abc" gives 0. 9223372036854775807 is LLONG_MAX itself; one more
    // still gives LLONG_MAX instead of wrapping, and one below LLONG_MIN stays at LLONG_MIN.
    const std::vector<SCase> cases = {
        {u"1099511627776", int64{1} << 40},
        {u"  -12abc", -12},
        {u"abc", 0},
        {u"", 0},
        {u"9223372036854775807", LLONG_MAX},
        {u"9223372036854775808", LLONG_MAX},
        {u"99999999999999999999999", LLONG_MAX},
        {u"-9223372036854775809", LLONG_MIN},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CHighscoreTable::ParseScore(CZQStringW(c.text)), c.value);
}
