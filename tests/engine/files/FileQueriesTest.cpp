/*
 * Exercises the free functions that look up, date, remove, list and create files by name, mostly
 * against real files in a temporary directory. Most of these tests run in a fixture that makes
 * that directory current, so relative names resolve inside it. Archive members come from the
 * program-wide archive set, which the fixture empties around each test. Many tests are tables of
 * cases, and several send each name through the 8-bit and the wide function to hold both to one
 * result.
 */
#include "engine/files/FileQueries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/ZQString.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileDatabase.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

namespace
{

// Gives each test an empty current directory and an empty archive set. The set is a singleton
// shared by the whole process, so anything left mounted would show up in later tests.
class FileQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/quor_fq_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
        // Read before the directory changes, because TearDown returns to it.
        m_OldDir = Platform::GetCurrentDirectoryString();
        ASSERT_TRUE(Platform::SetCurrentDirectoryA(m_Dir.c_str()));
        CResFile::GetInstance()->UnmountAll();
    }
    void TearDown() override
    {
        CResFile::GetInstance()->UnmountAll();
        // The switch also lives in the singleton and would otherwise carry over into the next
        // test.
        CResFile::GetInstance()->SetPreferLooseFiles(false);
        // Step out first, so the process does not keep a deleted directory as its current one.
        Platform::SetCurrentDirectoryA(m_OldDir.c_str());
        std::filesystem::remove_all(m_Dir);
    }
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }
    // Creates a file along with its parent folders. A time of 0 keeps the timestamp the write
    // produced; another value is taken as seconds since 1970.
    void Touch(const std::string& relative, const std::string& text = "x", int64 time = 0)
    {
        std::filesystem::path p = Path(relative);
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the write is
        // finished before the timestamp is set below.
        std::ofstream(p, std::ios::binary) << text;
        if (time)
            std::filesystem::last_write_time(
                p, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(time))));
    }
    // Packs one-byte members that share a single time into data0.zqa and mounts it. A failed
    // ASSERT in here leaves only this helper and not the calling test.
    void MountArchive(const std::vector<std::u16string>& members, int64 time)
    {
        CResourceArchiveWriter writer;
        for (const auto& m : members)
            ASSERT_TRUE(writer.AddMember(m, reinterpret_cast<const BYTE*>("m"), 1, time, false));
        ASSERT_TRUE(writer.Save(Path("data0.zqa"), true));
        // Mounted by its relative name, which works because SetUp made m_Dir the current
        // directory.
        ASSERT_TRUE(CResFile::GetInstance()->Mount("data0.zqa"));
    }
    std::string m_Dir;
    std::string m_OldDir;
};

TEST_F(FileQueriesTest, FileExistsForLooseFiles)
{
    Touch("data/config/game/Assets.xml");
    // Every spelling of the one existing file must be found: either separator, any case, an
    // absolute path, and an absolute path behind a drive prefix such as "C:".
    struct Case
    {
        std::string name;
        uint32 flags;
        bool exists;
    } cases[] = {
        {"data/config/game/Assets.xml", 0, true},
        {"data\\config\\game\\assets.xml", 0, true},
        {"DATA/CONFIG/GAME/ASSETS.XML", ENGINEFILE_LOOSE_ONLY, true},
        {Path("data/config/game/Assets.xml"), ENGINEFILE_LOOSE_ONLY, true},
        {"C:" + Path("data\\config\\game\\Assets.xml"), ENGINEFILE_LOOSE_ONLY, true},
        {"data/config/game", 0, false}, // a folder is not a file
        {"data/config/game/missing.xml", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileExistsA(c.name.c_str(), c.flags), c.exists) << c.name;
        std::u16string wide = Platform::Utf8ToUtf16(c.name.c_str());
        EXPECT_EQ(FileExists(wide.c_str(), c.flags), c.exists) << c.name;
    }
    // A null name counts as a file that does not exist, in both widths.
    EXPECT_FALSE(FileExistsA(nullptr, 0));
    EXPECT_FALSE(FileExists(nullptr, 0));
}

TEST_F(FileQueriesTest, ArchiveMembersCountUnlessLooseOnly)
{
    // The member's own time, 1000000, is what GetFileTimeA has to report. With
    // ENGINEFILE_LOOSE_ONLY the member is invisible, which gives false for existence and 0 for the
    // time.
    MountArchive({u"data/packed.txt"}, 1000000);
    EXPECT_TRUE(FileExistsA("data/packed.txt", 0));
    EXPECT_TRUE(FileExistsA("Data\\Packed.TXT", 0));
    EXPECT_FALSE(FileExistsA("data/packed.txt", ENGINEFILE_LOOSE_ONLY));
    EXPECT_EQ(GetFileTimeA("data/packed.txt", 0), 1000000);
    EXPECT_EQ(GetFileTimeA("data/packed.txt", ENGINEFILE_LOOSE_ONLY), 0);
}

TEST_F(FileQueriesTest, FileTimeFollowsPreferLooseSwitch)
{
    // The two copies of both.txt carry different times, so the returned time tells which copy was
    // chosen. The archived copy is the older one, yet it wins while the switch is off, so the
    // choice does not depend on age.
    MountArchive({u"data/both.txt"}, 1000000);
    Touch("data/both.txt", "loose", 2000000000);
    Touch("data/loose.txt", "loose", 1500000000);
    struct Case
    {
        bool preferLoose;
        const char* name;
        int64 time;
    } cases[] = {
        {false, "data/both.txt", 1000000},
        {true, "data/both.txt", 2000000000},
        {false, "data/loose.txt", 1500000000},
        {true, "data/loose.txt", 1500000000},
        {false, "data/none.txt", 0},
        {false, "", 0},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, since the value from the previous case stays in the singleton.
        CResFile::GetInstance()->SetPreferLooseFiles(c.preferLoose);
        EXPECT_EQ(GetFileTimeA(c.name, 0), c.time) << c.name << " " << c.preferLoose;
        std::u16string wide = Platform::Utf8ToUtf16(c.name);
        EXPECT_EQ(GetFileTime(wide.c_str(), 0), c.time) << c.name;
    }
}

TEST_F(FileQueriesTest, CalendarConversionMatchesFileTimes)
{
    // The year counts from 1900 and the month from 0, so these arguments mean 3 February 2010,
    // 04:05:06.
    int64 t = ConvertCalendarToFileTime(2010 - 1900, 2 - 1, 3, 4, 5, 6);
    Touch("dated", "x", t);
    // Stamping a file with the value and reading it back shows that the conversion uses the same
    // unit as file times. The next check raises the seconds from 6 to 7 and expects a difference
    // of exactly 1.
    EXPECT_EQ(GetFileTimeA("dated", 0), t);
    EXPECT_EQ(ConvertCalendarToFileTime(110, 1, 3, 4, 5, 7) - t, 1);
}

TEST_F(FileQueriesTest, RemoveFileReportsWhetherItWorked)
{
    // The calls below use another case and a backslash, so the name has to be matched to the file
    // on disk before it is removed.
    Touch("saves/Quick.sww");
    EXPECT_TRUE(RemoveFile(u"saves\\quick.sww", 0));
    EXPECT_FALSE(std::filesystem::exists(Path("saves/Quick.sww")));
    // The same call now fails, because the file is already gone.
    EXPECT_FALSE(RemoveFile(u"saves\\quick.sww", 0));
    EXPECT_FALSE(RemoveFileA("saves", 0)); // folders are not removed
    EXPECT_FALSE(RemoveFile(nullptr, 0));
}

TEST_F(FileQueriesTest, CreateDirectoriesTable)
{
    // The cases run in order in one directory, so later ones meet the folders made by earlier
    // ones. An empty path succeeds with nothing to create, while a null path, checked after the
    // loop, fails.
    struct Case
    {
        std::string path;
        bool ok;
        const char* mustExist;
    } cases[] = {
        {"a/b/c", true, "a/b/c"},
        {"a\\b\\d", true, "a/b/d"},
        {"a/b/c", true, "a/b/c"}, // existing: no error
        {"x//y///z/", true, "x/y/z"},
        {"C:" + Path("abs\\one"), true, "abs/one"},
        {Path("abs2/two"), true, "abs2/two"},
        {"./dot/./seg", true, "dot/seg"},
        {"file.txt/sub", false, nullptr}, // a file is in the way
        {"", true, nullptr},
    };
    // Has to exist before the loop, or "file.txt/sub" would simply be created.
    Touch("file.txt");
    for (const Case& c : cases)
    {
        EXPECT_EQ(CreateDirectoriesA(c.path.c_str()), c.ok) << c.path;
        // Null marks the cases that have no folder to look for.
        if (c.mustExist)
        {
            EXPECT_TRUE(std::filesystem::is_directory(Path(c.mustExist))) << c.path;
        }
    }
    // The wide function and both overloads of CreateDirectoryPath have to take backslashes and
    // nested folders in the same way.
    EXPECT_TRUE(CreateDirectoriesW(u"w\\v\\u"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("w/v/u")));
    EXPECT_TRUE(CreateDirectoryPath(u"p/q"));
    EXPECT_TRUE(CreateDirectoryPath("p\\r"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("p/q")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("p/r")));
    EXPECT_FALSE(CreateDirectoriesA(nullptr));
}

TEST_F(FileQueriesTest, CreateDirectoriesReusesFolderSpelledOtherwise)
{
    // The existing folder differs from the requested one only in case. It has to be reused, or the
    // saves would end up split between two folders.
    std::filesystem::create_directories(Path("Savegames"));
    EXPECT_TRUE(CreateDirectoriesA("savegames/Auto"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("Savegames/Auto")));
    // This check needs a file system that tells case apart; elsewhere the lower-case name would
    // find the same folder.
    EXPECT_FALSE(std::filesystem::exists(Path("savegames")));
}

// CombinePath cleans both halves and joins them with "|", the mark between a container and its
// entry. With the flag set, both halves are lowered: "Saves\Game.sww" and "Stats.xml" give
// "saves/game.sww|stats.xml". An empty container still leaves the mark in place, as in "|e".
TEST(FileQueriesPathTest, NormalizeAndCombineTable)
{
    struct Case
    {
        const char* container;
        const char* entry;
        bool lower;
        const char* out;
    } cases[] = {
        {"Saves\\Game.sww", "Stats.xml", false, "Saves/Game.sww|Stats.xml"},
        {"Saves\\Game.sww", "Stats.xml", true, "saves/game.sww|stats.xml"},
        {".\\Scen\\A.scn", "Preview.jpg", false, "Scen/A.scn|Preview.jpg"},
        {"./x", "y", true, "x|y"},
        {"a/./b", "c", false, "a/./b|c"}, // only a leading "./" goes
        {"", "e", false, "|e"},
    };
    for (const Case& c : cases)
    {
        CZQString narrow;
        CombinePath(narrow, c.container, c.entry, c.lower);
        EXPECT_STREQ(narrow.GetString(), c.out) << c.container;
        CZQStringW wide;
        std::u16string container = Platform::Utf8ToUtf16(c.container);
        std::u16string entry = Platform::Utf8ToUtf16(c.entry);
        CombinePath(wide, container.c_str(), entry.c_str(), c.lower);
        EXPECT_EQ(Platform::Utf16ToUtf8(wide.GetString()), c.out) << c.container;
    }
    // NormalizePath changes the string in place: the leading ".\" goes, the separator turns and
    // the case is lowered.
    CZQStringW path(u".\\A\\B");
    NormalizePath(path, true);
    EXPECT_EQ(std::u16string(path.GetString()), u"a/b");
}

TEST_F(FileQueriesTest, IsResourceArchiveChecksTheHeader)
{
    // A real container made through the file object.
    {
        CEngineFile file;
        // A name with "|" opens an entry inside a container, here creating save.sww. It is signed
        // because the check with ENGINEFILE_VERIFY below has to pass.
        ASSERT_TRUE(file.OpenA("save.sww|game2.xml", ENGINEFILE_SIGN | ENGINEFILE_READWRITE));
        file.WriteString("<g/>");
        ASSERT_TRUE(file.Close());
    }
    EXPECT_TRUE(IsResourceArchive(u"save.sww"));
    EXPECT_TRUE(IsResourceArchiveA("save.sww", ENGINEFILE_VERIFY));

    // The magic alone in a full header is enough without verification.
    std::string header(RESARCHIVE_HEADER_SIZE, '\0');
    const char* magic = RESARCHIVE_MAGIC;
    // Each character goes to an even offset and the zero after it remains from the fill, which
    // makes UTF-16 little-endian text. The character at index 3 lands in byte 6, and byte 7 stays
    // 0.
    for (size_t i = 0; magic[i]; ++i)
        header[2 * i] = magic[i];
    Touch("fake.zqa", header);
    // One byte less than a full header must be refused.
    Touch("short.zqa", header.substr(0, RESARCHIVE_HEADER_SIZE - 1));
    std::string narrowMagic = header;
    narrowMagic.replace(0, std::strlen(magic), magic);
    Touch("narrow.zqa", narrowMagic);
    Touch("plain.txt", "Resource File V2.0 but not UTF-16");
    EXPECT_TRUE(IsResourceArchiveA("fake.zqa"));
    // Verification asks for more than the magic, so the file accepted a line earlier is refused
    // here.
    EXPECT_FALSE(IsResourceArchiveA("fake.zqa", ENGINEFILE_VERIFY));
    EXPECT_FALSE(IsResourceArchiveA("short.zqa"));
    EXPECT_FALSE(IsResourceArchiveA("plain.txt"));
    EXPECT_FALSE(IsResourceArchiveA("missing.zqa"));
    EXPECT_FALSE(IsResourceArchive(nullptr));
}

TEST_F(FileQueriesTest, FindFilesRecursiveCollectsSortedNames)
{
    Touch("data/ai/main.csl");
    Touch("data/ai/Extra.CSL");
    Touch("data/ai/notes.txt");
    Touch("data/ai/sub/deep.csl");
    Touch("data/ai/sub/more/deeper.csl");
    Touch("data/ai/old.csl/x.txt"); // a folder matching the mask is not a file
    // Masks ignore case, so Extra.CSL matches "*.csl". A path that ends in a separator, an empty
    // one and a missing folder all give an empty list and no error.
    struct Case
    {
        const char* pattern;
        bool recurse;
        std::vector<std::string> names;
    } cases[] = {
        {"data/ai/*.csl", false, {"data/ai/Extra.CSL", "data/ai/main.csl"}},
        {"data\\ai\\*.csl",
         true,
         {"data/ai/Extra.CSL", "data/ai/main.csl", "data/ai/sub/deep.csl", "data/ai/sub/more/deeper.csl"}},
        {"data/ai/*.mp3", true, {}},
        {"data/none/*.csl", true, {}},
        {"data/ai/", true, {}},
        {"", true, {}},
    };
    for (const Case& c : cases)
    {
        std::set<CZQString> names;
        // A null archive set limits the search to the disk. The cast selects the overload, because
        // the same position can also take a CFileDatabase pointer.
        FindFilesRecursive(c.pattern, names, c.recurse, static_cast<CResFile*>(nullptr), 0);
        std::vector<std::string> got;
        for (const CZQString& n : names)
            got.push_back(n.GetString());
        EXPECT_EQ(got, c.names) << c.pattern;
        std::vector<CZQString> list;
        FindFilesInFolder(c.pattern, list, c.recurse, static_cast<CResFile*>(nullptr), 0);
        // Only the number of results is compared for the vector form, so this test does not pin
        // its order.
        EXPECT_EQ(list.size(), c.names.size()) << c.pattern;
    }
}

TEST_F(FileQueriesTest, FindFilesRecursiveMergesArchiveMembers)
{
    // loose.mp3 also exists on disk as Loose.mp3, and c.mp3 lies outside the searched folder.
    MountArchive({u"data/music/a.mp3", u"data/music/sub/b.mp3", u"data/music/loose.mp3", u"data/other/c.mp3"}, 1);
    Touch("data/music/Loose.mp3");
    std::set<CZQString> names;
    FindFilesRecursive("data/music/*.mp3", names, true, CResFile::GetInstance(), 0);
    std::vector<std::string> got;
    for (const CZQString& n : names)
        got.push_back(n.GetString());
    // The doubled file appears once, in its disk spelling. The capital "L" sorts before "a"
    // because the set orders names with regard to case.
    EXPECT_EQ(got, (std::vector<std::string>{"data/music/Loose.mp3", "data/music/a.mp3", "data/music/sub/b.mp3"}));

    names.clear();
    FindFilesRecursive("data/music/*.mp3", names, false, CResFile::GetInstance(), 0);
    // Without recursion sub/b.mp3 drops out, leaving Loose.mp3 and a.mp3.
    EXPECT_EQ(names.size(), 2u);
    names.clear();
    FindFilesRecursive("data/music/*.mp3", names, true, static_cast<CResFile*>(nullptr), 0);
    // Without an archive set only the loose file remains.
    EXPECT_EQ(names.size(), 1u);
}

TEST_F(FileQueriesTest, FindFilesRecursiveThroughFileDatabase)
{
    MountArchive({u"data/ai/packed.csl", u"data/ai/main.csl"}, 1);
    Touch("data/ai/Main.csl");
    Touch("data/ai/sub/deep.csl");
    CFileDatabase* database = CFileDatabase::GetInstance();
    // Loose files enter the index only when it is built, so this has to follow the Touch calls.
    database->Rebuild();
    std::set<CZQString> names;
    FindFilesRecursive("data/ai/*.csl", names, true, database, 0);
    std::vector<std::string> got;
    for (const CZQString& n : names)
        got.push_back(n.GetString());
    // main.csl is both packed and loose and appears once, spelled as on disk.
    EXPECT_EQ(got, (std::vector<std::string>{"data/ai/Main.csl", "data/ai/packed.csl", "data/ai/sub/deep.csl"}));
}

} // namespace
