/*
 * Checks the directory iterator in its narrow and wide forms against a small real folder. The
 * fixture makes three files and a subfolder whose names differ in case and extension; a test
 * starts a search with Begin and calls Next until it returns false. Where several names are
 * expected they are compared sorted, so the order of listing doesn't matter.
 */
#include "engine/files/DirectoryIterator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/WideString.h"

namespace
{

class DirectoryIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/quor_diter_XXXXXX";
        // mkdtemp writes the final name into templ itself, so it must be a writable array and is
        // copied to m_Dir afterwards.
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
        std::ofstream(m_Dir + "/a.txt") << "a";
        std::ofstream(m_Dir + "/B.TXT") << "b";
        std::ofstream(m_Dir + "/c.dat") << "c";
        std::filesystem::create_directories(m_Dir + "/sub.txt");
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    std::string m_Dir;
};

TEST_F(DirectoryIteratorTest, NarrowListsMatchesWithKinds)
{
    CDirectoryIteratorA it;
    it.Begin(m_Dir.c_str(), "*.txt");
    std::map<std::string, bool> found; // name -> is folder
    while (it.Next())
    {
        EXPECT_EQ(it.GetFullPath(), m_Dir + "/" + it.GetName());
        EXPECT_FALSE(it.IsDots());
        found[it.GetName()] = it.IsDirectory();
    }
    // The lower-case pattern finds B.TXT too, and a folder whose name fits is listed beside the
    // files.
    EXPECT_EQ(found, (std::map<std::string, bool>{{"B.TXT", false}, {"a.txt", false}, {"sub.txt", true}}));
    EXPECT_FALSE(it.Next()); // stays at the end
}

TEST_F(DirectoryIteratorTest, DotsAreListedLikeFolders)
{
    CDirectoryIteratorA it;
    it.Begin(m_Dir.c_str(), "*");
    int dots = 0;
    int entries = 0;
    while (it.Next())
    {
        ++entries;
        if (it.IsDots())
        {
            ++dots;
            EXPECT_TRUE(it.IsDirectory());
            EXPECT_TRUE(it.GetName() == "." || it.GetName() == "..");
        }
    }
    EXPECT_EQ(dots, 2);
    // Four entries from SetUp plus "." and "..".
    EXPECT_EQ(entries, 6);
}

TEST_F(DirectoryIteratorTest, BeginRestartsAndMissingFolderFindsNothing)
{
    CDirectoryIteratorA it;
    it.Begin(m_Dir.c_str(), "*.dat");
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetName(), "c.dat");
    it.Begin(m_Dir.c_str(), "*.dat"); // closes the running search
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetName(), "c.dat");
    EXPECT_FALSE(it.Next());
    // A missing folder and a pattern without matches look the same to the caller: the first Next
    // returns false.
    it.Begin((m_Dir + "/missing").c_str(), "*");
    EXPECT_FALSE(it.Next());
    it.Begin(m_Dir.c_str(), "*.none");
    EXPECT_FALSE(it.Next());
    it.Close();
    EXPECT_EQ(it.GetName(), "");
}

TEST_F(DirectoryIteratorTest, WideFormMatchesNarrow)
{
    std::ofstream(m_Dir + "/\xc3\xa4rger.txt") << "u";
    std::u16string folder = Platform::Utf8ToUtf16(m_Dir.c_str());
    CDirectoryIterator it;
    it.Begin(folder.c_str(), u"*.TXT");
    std::vector<std::string> names;
    while (it.Next())
    {
        EXPECT_EQ(it.GetFullPath(), folder + u"/" + it.GetName());
        names.push_back(Platform::Utf16ToUtf8(it.GetName().c_str()));
    }
    std::sort(names.begin(), names.end());
    // Strings compare by unsigned byte, so 'B' comes before 'a' and the UTF-8 name starting with
    // byte 0xC3 comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "a.txt", "sub.txt", "\xc3\xa4rger.txt"}));
}

} // namespace
