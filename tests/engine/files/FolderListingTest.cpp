/*
 * Checks two wide-string folder listings: FindFiles, which takes a path with a mask and can
 * descend into sub-folders, and FindFilesInFolder, which lists a single folder without filtering.
 * Directory order differs between file systems, so the order tests build their expectation from
 * CDirectoryIterator walks over the same tree. Other tests compare only counts or the presence of
 * a name.
 */
#include "engine/files/FolderListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/files/DirectoryIterator.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

namespace
{

std::vector<std::string> Narrow(const std::vector<CZQStringW>& list)
{
    std::vector<std::string> out;
    for (const CZQStringW& s : list)
        out.push_back(Platform::Utf16ToUtf8(s.GetString()));
    return out;
}

// Builds a small tree and makes its root the current directory. The gui folder holds three files
// (main.dlg, b.dlg, t.tpl) and three folders (sub, other, folder.dlg), and the counts in the tests
// rest on these numbers.
class FolderListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/quor_flist_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
        m_OldDir = Platform::GetCurrentDirectoryString();
        ASSERT_TRUE(Platform::SetCurrentDirectoryA(m_Dir.c_str()));
        for (const char* f : {"data/config/gui/main.dlg", "data/config/gui/b.dlg", "data/config/gui/t.tpl",
                              "data/config/gui/sub/inner.dlg", "data/config/gui/sub/deeper/x.dlg",
                              "data/config/gui/other/y.dlg"})
        {
            std::filesystem::path p = m_Dir + "/" + f;
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p) << "x";
        }
        // A folder whose name matches "*.dlg" shows whether a listing tells files from folders.
        std::filesystem::create_directories(m_Dir + "/data/config/gui/folder.dlg");
    }
    void TearDown() override
    {
        // Leave the directory before it is deleted.
        Platform::SetCurrentDirectoryA(m_OldDir.c_str());
        std::filesystem::remove_all(m_Dir);
    }
    // The order the folder walk gives for one folder's matching entries.
    std::vector<std::string> WalkOrder(const std::string& folder, const char16_t* pattern, bool folders)
    {
        std::vector<std::string> names;
        CDirectoryIterator it;
        std::u16string f = Platform::Utf8ToUtf16((m_Dir + "/" + folder).c_str());
        // The walk uses the absolute folder, but the names collected below get the relative one,
        // which is the form FindFiles returns for a relative path.
        it.Begin(f.c_str(), pattern);
        while (it.Next())
            if (it.IsDirectory() == folders && !it.IsDots())
                names.push_back(folder + "/" + Platform::Utf16ToUtf8(it.GetName().c_str()));
        return names;
    }
    std::string m_Dir;
    std::string m_OldDir;
};

TEST_F(FolderListingTest, FindFilesTopFolderOnly)
{
    std::vector<CZQStringW> results;
    // The first flag asks for sub-folders and the second for folders in the results.
    FindFiles(CZQStringW(u"data/config/gui/*.dlg"), results, false, false);
    EXPECT_EQ(Narrow(results), WalkOrder("data/config/gui", u"*.dlg", false));
    // main.dlg and b.dlg; folder.dlg matches the mask but is a folder.
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(FolderListingTest, FindFilesSubfoldersComeAfterTheFolder)
{
    // The entry already present must survive, because FindFiles appends to the list and does not
    // clear it.
    std::vector<CZQStringW> results{CZQStringW(u"kept")};
    FindFiles(CZQStringW(u"data\\config\\gui\\*.dlg"), results, true, false);
    std::vector<std::string> expect{"kept"};
    for (const std::string& s : WalkOrder("data/config/gui", u"*.dlg", false))
        expect.push_back(s);
    // Sub-folders in walk order, each searched in depth before the next.
    for (const std::string& sub : WalkOrder("data/config/gui", u"*.*", true))
    {
        // Sub-folders are walked with "*.*" and not with the file mask, because "sub" does not
        // match "*.dlg" and still has to be entered.
        for (const std::string& s : WalkOrder(sub, u"*.dlg", false))
            expect.push_back(s);
        for (const std::string& subsub : WalkOrder(sub, u"*.*", true))
            for (const std::string& s : WalkOrder(subsub, u"*.dlg", false))
                expect.push_back(s);
    }
    EXPECT_EQ(Narrow(results), expect);
    // One kept entry, two files in gui, and inner.dlg, x.dlg and y.dlg below it.
    EXPECT_EQ(results.size(), 1u + 2u + 3u);
}

TEST_F(FolderListingTest, FindFilesWithFoldersListsMatchingFolderTwice)
{
    std::vector<CZQStringW> results;
    FindFiles(CZQStringW(u"data/config/gui/*.dlg"), results, true, true);
    std::vector<std::string> got = Narrow(results);
    // folder.dlg is listed once as a match for the mask and once as a sub-folder. The others do
    // not match the mask and appear only as sub-folders.
    EXPECT_EQ(std::count(got.begin(), got.end(), "data/config/gui/folder.dlg"), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), "data/config/gui/sub"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "data/config/gui/sub/deeper"), 1);
    for (const std::string& s : got)
        EXPECT_TRUE(s.find("/.") == std::string::npos) << s; // never "." or ".."
}

TEST_F(FolderListingTest, FindFilesWithoutPatternOrFolderListsNothing)
{
    std::vector<CZQStringW> results;
    // The first two paths end in a separator and so carry no mask, the third is empty and the last
    // names a missing folder.
    for (const char16_t* path : {u"data/config/gui/", u"data\\config\\gui\\", u"", u"data/missing/*.dlg"})
    {
        FindFiles(CZQStringW(path), results, true, true);
        EXPECT_EQ(Narrow(results), std::vector<std::string>()) << Platform::Utf16ToUtf8(path);
        // Needed because the calls append, so one case's results would count against the next.
        results.clear();
    }
}

TEST_F(FolderListingTest, FindFilesInFolderGivesFullPathsUnfiltered)
{
    std::u16string folder = Platform::Utf8ToUtf16((m_Dir + "/data/config/gui").c_str());
    std::vector<CZQStringW> results;
    FindFilesInFolder(CZQStringW(folder.c_str()), CZQStringW(u"*"), results);
    std::vector<std::string> got = Narrow(results);
    // The folder text is kept as passed and a backslash is put before each name, so the results
    // mix both separators.
    std::string prefix = m_Dir + "/data/config/gui\\";
    EXPECT_EQ(std::count(got.begin(), got.end(), prefix + "."), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), prefix + ".."), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), prefix + "folder.dlg"), 1);
    EXPECT_EQ(got.size(), 2u + 3u + 3u); // dots, files, folders

    results.clear();
    FindFilesInFolder(CZQStringW(folder.c_str()), CZQStringW(u"*.DLG"), results);
    // The mask ignores case and folders count here, which gives main.dlg, b.dlg and folder.dlg.
    EXPECT_EQ(Narrow(results).size(), 3u);
    results.clear();
    FindFilesInFolder(CZQStringW(folder.c_str()), CZQStringW(u"*.none"), results);
    FindFilesInFolder(CZQStringW(u"/no/such/folder"), CZQStringW(u"*"), results);
    // The list was not cleared between the last two calls, so this covers both the mask without
    // matches and the missing folder.
    EXPECT_TRUE(results.empty());
}

} // namespace
