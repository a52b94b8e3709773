/*
 * Checks the Windows-style file calls against real entries on disk: wildcard matching, path lookup
 * without regard to case, the current folder, attributes, and find walks. Tests that touch the
 * disk build their own CTempFolder, then mostly name its entries with other casing or backslashes
 * and expect the spelling on disk back. They need a case-sensitive file system, since one of them
 * keeps engine.ini and Engine.ini side by side. The current folder is shared by the whole process,
 * so tests that change it hold a CCurrentFolderGuard.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Platform;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class CTempFolder {
public:
    CTempFolder()
    {
        std::random_device random;
        // Two random numbers make a clash with another run unlikely; create_directories would
        // accept an existing folder without an error.
        m_Path = fs::temp_directory_path() / ("quor_fs_" + std::to_string(random()) + "_" + std::to_string(random()));
        fs::create_directories(m_Path);
    }
    ~CTempFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor, which would end the program.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    std::string Str() const { return m_Path.string(); }
    void AddFile(const std::string& relative, const std::string& content = "")
    {
        const fs::path path = m_Path / relative;
        // An output stream does not make folders, so the parents come first; "Sub/Deeper/x.dlg"
        // then needs no AddFolder call.
        fs::create_directories(path.parent_path());
        // The unnamed stream is flushed and closed at the end of this statement, so the content is
        // on disk for the next call.
        std::ofstream(path, std::ios::binary) << content;
    }
    void AddFolder(const std::string& relative) { fs::create_directories(m_Path / relative); }

private:
    fs::path m_Path;
};

// Restores the current folder when a test changed it.
class CCurrentFolderGuard {
public:
    // Saves the folder at construction, so the guard has to exist before the test calls
    // SetCurrentDirectoryA.
    CCurrentFolderGuard() : m_Saved(fs::current_path()) {}
    ~CCurrentFolderGuard() { fs::current_path(m_Saved); }

private:
    fs::path m_Saved;
};

// Returns the names in the order the walk gives them, which lets callers check the order too. A
// pattern without a match gives an empty list.
std::vector<std::string> ListAll(const std::string& pattern)
{
    std::vector<std::string> names;
    FindDataA data;
    FindHandle handle = FindFirstFileA(pattern.c_str(), &data);
    if (handle == kInvalidFindHandle) {
        return names;
    }
    // FindFirstFileA has already filled data with the first match, so the name is stored before
    // the walk moves on.
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileA(handle, &data));
    EXPECT_TRUE(FindClose(handle));
    return names;
}

} // namespace

TEST(FileSystemPattern, WindowsWildcardsWithoutCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "*.*" also takes names without a dot, and "abc.*" takes "abc" but not "abcd". A "?" stands
    // for exactly one character, so "a?" fails on "a". For "m*iss*ppi" the first star matches
    // nothing and the second takes "issi", which leaves "ppi" for the end.
    const Case cases[] = {
        {"a.txt", "*.*", true},
        {"readme", "*.*", true},
        {".", "*.*", true},
        {"..", "*.*", true},
        {".", "*", true},
        {"Island.ISD", "*.isd", true},
        {"a.txt.bak", "*.txt", false},
        {"README", "readme", true},
        {"readme2", "readme", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"abc", "a*c", true},
        {"abc", "a*b", false},
        {"abc", "abc.*", true},
        {"abc.def", "abc.*", true},
        {"abcd", "abc.*", false},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*pi*x", false},
        {"x.dlg", "*.tpl", false},
        {"data1.zqa", "data?.zqa", true},
        {"data12.zqa", "data?.zqa", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
    }
}

TEST(FileSystemResolve, FindsEveryComponentWithAnyCasing)
{
    CTempFolder temp;
    temp.AddFile("Data/Config/Game/Assets.xml");
    EXPECT_EQ(ResolvePath(temp.Str() + "\\data\\config\\game\\assets.xml"),
              temp.Str() + "/Data/Config/Game/Assets.xml");
    // Mixed separators are accepted, and the empty component between doubled ones vanishes from
    // the result.
    EXPECT_EQ(ResolvePath(temp.Str() + "/DATA//Config\\GAME/ASSETS.XML"), temp.Str() + "/Data/Config/Game/Assets.xml");
    EXPECT_EQ(ResolvePathW(NativeNameToWide(temp.Str() + "\\data\\CONFIG\\game")), temp.Str() + "/Data/Config/Game");
}

TEST(FileSystemResolve, PrefersTheExactNameAndOrdersOthersByBytes)
{
    CTempFolder temp;
    temp.AddFile("engine.ini", "lower");
    temp.AddFile("Engine.ini", "upper");
    EXPECT_EQ(ResolvePath(temp.Str() + "/engine.ini"), temp.Str() + "/engine.ini");
    EXPECT_EQ(ResolvePath(temp.Str() + "/Engine.ini"), temp.Str() + "/Engine.ini");
    // Neither name matches exactly, so byte order decides: 'E' (0x45) comes before 'e' (0x65). The
    // answer thus does not depend on the order in which the system lists the folder.
    EXPECT_EQ(ResolvePath(temp.Str() + "/ENGINE.INI"), temp.Str() + "/Engine.ini");
}

TEST(FileSystemResolve, KeepsTheSpellingFromTheFirstMissingComponent)
{
    CTempFolder temp;
    temp.AddFolder("Data/Config");
    // "data" is found as "Data", but NewFolder is missing, so everything from there on stays as
    // typed: the last "config" is not changed although Data/Config exists.
    EXPECT_EQ(ResolvePath(temp.Str() + "/data/NewFolder/config"), temp.Str() + "/Data/NewFolder/config");
    EXPECT_EQ(ResolvePath(temp.Str() + "/data/config/New.xml"), temp.Str() + "/Data/Config/New.xml");
    // A separator at the end is kept.
    EXPECT_EQ(ResolvePath(temp.Str() + "/data/config/"), temp.Str() + "/Data/Config/");
    EXPECT_EQ(ResolvePath(""), "");
    // The drive prefix is dropped and the rest is looked up as an absolute path.
    EXPECT_EQ(ResolvePath("C:" + temp.Str() + "\\DATA"), temp.Str() + "/Data");
}

TEST(FileSystemResolve, RelativePathsStartAtTheCurrentFolder)
{
    CTempFolder temp;
    temp.AddFile("Data/Config/Game/Assets.xml");
    // Declared after temp, so it is destroyed first and the process leaves the folder before that
    // is removed.
    CCurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryA((temp.Str() + "\\DATA").c_str()));
    // The result stays relative; the current folder is not put in front.
    EXPECT_EQ(ResolvePath("config\\game\\assets.xml"), "Config/Game/Assets.xml");
    // "." and ".." are kept as components and not folded away, while the names around them still
    // get their spelling from disk.
    EXPECT_EQ(ResolvePath("./config/../config/GAME"), "./Config/../Config/Game");
    EXPECT_TRUE(FileExists("CONFIG\\Game\\assets.XML"));
}

TEST(FileSystemCurrentFolder, FollowsTheWindowsBufferContract)
{
    CTempFolder temp;
    CCurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryA(temp.Str().c_str()));
    // Read back from the system, because a temporary folder reached through a link can come back
    // with another spelling than temp.Str().
    const std::string expected = fs::current_path().string();

    char small[4] = {'x', 'x', 'x', 'x'};
    // A buffer that is too small stays untouched, and the result is the size needed with the
    // terminator. For a path of 6 characters that is 7, whereas a successful call returns 6.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), expected.size() + 1);
    EXPECT_EQ(small[0], 'x');
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);

    std::vector<char> exact(expected.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryA(DWORD(exact.size()), exact.data()), expected.size());
    EXPECT_EQ(std::string(exact.data()), expected);

    std::vector<WCHAR> wide(expected.size() + 1);
    // One unit short: the text would fit but its terminator would not, so this counts as too
    // small. Sizes are in UTF-16 units, which equal the bytes of expected as long as the path is
    // ASCII.
    EXPECT_EQ(GetCurrentDirectoryW(DWORD(wide.size() - 1), wide.data()), expected.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryW(DWORD(wide.size()), wide.data()), expected.size());
    EXPECT_EQ(std::u16string(wide.data()), NativeNameToWide(expected));
    EXPECT_FALSE(SetCurrentDirectoryA((temp.Str() + "/missing").c_str()));
}

TEST(FileSystemAttributes, ReportsFoldersFilesAndMissingNames)
{
    CTempFolder temp;
    temp.AddFile("Maps/Island.isd", "12345");
    // Only the folder bit is compared, so other attribute bits do not matter here.
    EXPECT_EQ(GetFileAttributesA((temp.Str() + "/maps").c_str()) & kFileAttributeDirectory, kFileAttributeDirectory);
    EXPECT_EQ(GetFileAttributesA((temp.Str() + "/maps/island.ISD").c_str()) & kFileAttributeDirectory, 0u);
    EXPECT_EQ(GetFileAttributesA((temp.Str() + "/maps/other.isd").c_str()), kInvalidFileAttributes);
    EXPECT_EQ(GetFileAttributesW(NativeNameToWide(temp.Str() + "\\MAPS").c_str()) & kFileAttributeDirectory,
              kFileAttributeDirectory);
    EXPECT_TRUE(DirectoryExists((temp.Str() + "/MAPS").c_str()));
    EXPECT_FALSE(FileExists((temp.Str() + "/MAPS").c_str()));
    EXPECT_TRUE(FileExists((temp.Str() + "/Maps/ISLAND.isd").c_str()));
}

TEST(FileSystemAttributes, CreatesAndRemovesFolders)
{
    CTempFolder temp;
    temp.AddFolder("Savegames");
    // The existing folder is found whatever the case, so it is not made twice.
    EXPECT_FALSE(CreateDirectoryA((temp.Str() + "/savegames").c_str()));
    // Only the last component is created; a missing parent makes the call fail.
    EXPECT_FALSE(CreateDirectoryA((temp.Str() + "/missing/child").c_str()));
    EXPECT_TRUE(CreateDirectoryA((temp.Str() + "/savegames/Auto").c_str()));
    // The std::filesystem checks use the exact spelling, so they prove that the folder went into
    // the existing "Savegames" and not into a new "savegames".
    EXPECT_TRUE(fs::is_directory(fs::path(temp.Str()) / "Savegames" / "Auto"));
    EXPECT_TRUE(CreateDirectoryW(NativeNameToWide(temp.Str() + "\\Savegames\\Quick").c_str()));
    EXPECT_TRUE(fs::is_directory(fs::path(temp.Str()) / "Savegames" / "Quick"));

    // Files and folders have separate removal calls, and this one refuses a folder even when it is
    // empty.
    EXPECT_FALSE(DeleteFileA((temp.Str() + "/savegames/auto").c_str()));
    EXPECT_TRUE(RemoveDirectoryA((temp.Str() + "/savegames/auto").c_str()));
    EXPECT_FALSE(fs::exists(fs::path(temp.Str()) / "Savegames" / "Auto"));

    temp.AddFile("Savegames/a.sww", "x");
    // Refused because the folder still holds Quick and a.sww.
    EXPECT_FALSE(RemoveDirectoryA((temp.Str() + "/savegames").c_str()));
    EXPECT_TRUE(DeleteFileA((temp.Str() + "/SAVEGAMES/A.SWW").c_str()));
    EXPECT_FALSE(fs::exists(fs::path(temp.Str()) / "Savegames" / "a.sww"));
}

TEST(FileSystemTime, ConvertsToWindowsFileTime)
{
    // Windows file time counts steps of 100 ns from 1601, and 1970 lies 11644473600 s later; times
    // 10000000 steps per second this gives the value here.
    EXPECT_EQ(UnixTimeToFileTime(0, 0), 116444736000000000ull);
    // One second is 10000000 steps and 500 ns are 5 more, hence 10000005.
    EXPECT_EQ(UnixTimeToFileTime(1, 500), 116444736000000000ull + 10000005ull);
    // One second before 1601 would be negative, which the unsigned result cannot hold, so it
    // becomes 0.
    EXPECT_EQ(UnixTimeToFileTime(-11644473600LL - 1, 0), 0ull);
}

TEST(FileSystemFind, ListsDotsFirstThenNamesInFolderOrder)
{
    CTempFolder temp;
    temp.AddFile("b.txt", "hello");
    temp.AddFile("A.TXT");
    temp.AddFile("c.xml");
    temp.AddFile("noext");
    temp.AddFile("Sub/inner.txt");
    // Names are ordered without case, so "Sub" follows "noext" although 'S' is the smaller byte,
    // and folders are not kept apart from files. inner.txt is absent because a walk does not enter
    // subfolders.
    const std::vector<std::string> expected = {".", "..", "A.TXT", "b.txt", "c.xml", "noext", "Sub"};
    EXPECT_EQ(ListAll(temp.Str() + "/*.*"), expected);
    EXPECT_EQ(ListAll(temp.Str() + "\\*"), expected);
}

TEST(FileSystemFind, MatchesPatternsAndFoldersWithoutCase)
{
    CTempFolder temp;
    temp.AddFile("b.txt");
    temp.AddFile("A.TXT");
    temp.AddFile("c.xml");
    temp.AddFile("Sub/inner.txt");
    temp.AddFile("Sub/Deeper/x.dlg");
    EXPECT_EQ(ListAll(temp.Str() + "/*.txt"), (std::vector<std::string>{"A.TXT", "b.txt"}));
    EXPECT_EQ(ListAll(temp.Str() + "/C.XML"), (std::vector<std::string>{"c.xml"}));
    EXPECT_EQ(ListAll(temp.Str() + "\\sub\\*.TXT"), (std::vector<std::string>{"inner.txt"}));
    EXPECT_EQ(ListAll(temp.Str() + "/SUB/deeper/*.dlg"), (std::vector<std::string>{"x.dlg"}));
    // x.dlg exists, but two folders further down, so nothing matches here.
    EXPECT_EQ(ListAll(temp.Str() + "/*.dlg"), std::vector<std::string>());
}

TEST(FileSystemFind, FailsForMissingFoldersEmptyPatternsAndEnds)
{
    CTempFolder temp;
    temp.AddFile("only.txt");
    FindDataA data;
    EXPECT_EQ(FindFirstFileA((temp.Str() + "/missing/*.*").c_str(), &data), kInvalidFindHandle);
    // A path that ends in a separator has no pattern and fails, although the folder exists.
    EXPECT_EQ(FindFirstFileA((temp.Str() + "/").c_str(), &data), kInvalidFindHandle);
    // No match at all fails at once, instead of giving a handle to an empty walk.
    EXPECT_EQ(FindFirstFileA((temp.Str() + "/*.xml").c_str(), &data), kInvalidFindHandle);
    EXPECT_FALSE(FindClose(kInvalidFindHandle));
    EXPECT_FALSE(FindNextFileA(kInvalidFindHandle, &data));

    FindHandle handle = FindFirstFileA((temp.Str() + "/only.*").c_str(), &data);
    ASSERT_NE(handle, kInvalidFindHandle);
    EXPECT_STREQ(data.cFileName, "only.txt");
    EXPECT_FALSE(FindNextFileA(handle, &data));
    // A finished walk stays finished when asked again, and its handle still has to be closed.
    EXPECT_FALSE(FindNextFileA(handle, &data));
    EXPECT_TRUE(FindClose(handle));
}

TEST(FileSystemFind, ReportsAttributesSizeAndTime)
{
    CTempFolder temp;
    temp.AddFile("data.bin", "12345");
    temp.AddFolder("Folder");
    FindDataA data;
    FindHandle handle = FindFirstFileA((temp.Str() + "/data.bin").c_str(), &data);
    ASSERT_NE(handle, kInvalidFindHandle);
    EXPECT_EQ(data.dwFileAttributes & kFileAttributeDirectory, 0u);
    EXPECT_EQ(data.nFileSize, 5u);
    // Written just now: after 2020-01-01 in Windows file time.
    EXPECT_GT(data.ftLastWriteTime, 132223104000000000ull);
    FindClose(handle);

    // Without a wildcard the search finds the folder itself and not its content, and reports the
    // name as spelled on disk.
    handle = FindFirstFileA((temp.Str() + "/folder").c_str(), &data);
    ASSERT_NE(handle, kInvalidFindHandle);
    EXPECT_STREQ(data.cFileName, "Folder");
    EXPECT_EQ(data.dwFileAttributes & kFileAttributeDirectory, kFileAttributeDirectory);
    EXPECT_EQ(data.nFileSize, 0u);
    FindClose(handle);
}

TEST(FileSystemFind, WideWalkGivesUtf16Names)
{
    CTempFolder temp;
    // The literal is split because a hex escape takes every hex digit that follows, so the 'e'
    // would become part of it. The four bytes are UTF-8 for two letters, each of which becomes one
    // UTF-16 unit below.
    temp.AddFile("Gr\xC3\xBC\xC3\x9F" "e.txt");
    temp.AddFile("plain.txt");
    std::vector<std::u16string> names;
    FindDataW data;
    FindHandle handle = FindFirstFileW(NativeNameToWide(temp.Str() + "\\*.TXT").c_str(), &data);
    ASSERT_NE(handle, kInvalidFindHandle);
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileW(handle, &data));
    FindClose(handle);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Gr\u00FC\u00DF" "e.txt", u"plain.txt"}));
}

TEST(FileSystemFind, WideNamesThatAreNoUtf8SurviveTheRoundTrip)
{
    CTempFolder temp;
    // The byte 0xFF never occurs in UTF-8, so the wide name needs a code for it that turns back
    // into the same byte.
    temp.AddFile("bad\xFF.txt", "abc");
    FindDataW data;
    FindHandle handle = FindFirstFileW(NativeNameToWide(temp.Str() + "/*.txt").c_str(), &data);
    ASSERT_NE(handle, kInvalidFindHandle);
    FindClose(handle);
    // data belongs to the caller, so the name can still be read after the handle is closed.
    const std::u16string path = NativeNameToWide(temp.Str() + "/") + data.cFileName;
    EXPECT_EQ(WideNameToNative(path), temp.Str() + "/bad\xFF.txt");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & kFileAttributeDirectory, 0u);
}
