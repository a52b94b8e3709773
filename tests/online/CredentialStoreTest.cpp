/*
 * Checks the account store through its memory and its file: which passwords it takes, and that
 * only names reach the disk. Each test works in its own temporary folder, declared before the
 * store so that it outlives it. No test asks for a save; the file has to come from the calls
 * themselves.
 */
#include "online/AccountCredentialStore.h"

#include "engine/files/ResourceArchive.h"
#include "tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// An unreadable file counts as not holding the text, so a negative answer means something only
// after a positive one on the same file.
bool FileHolds(const std::string& path, const std::string& text)
{
    std::vector<BYTE> bytes;
    if (!ReadWholeDiskFile(path, bytes))
        return false;
    const std::string content(bytes.begin(), bytes.end());
    return content.find(text) != std::string::npos;
}

} // namespace

TEST(CredentialStoreTest, SetPasswordIgnoresEmptyTextsAndEqualPasswords)
{
    COnlineTempFolder folder;
    CAccountCredentialStore store;
    store.SetFilePath(folder.Path("accounts.dat"));
    store.SetPassword(CZQStringW(), CZQStringW(u"secret"));
    store.SetPassword(CZQStringW(u"livia"), CZQStringW());
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("accounts.dat")));

    store.SetPassword(CZQStringW(u"livia"), CZQStringW(u"secret"));
    // Stops the test before the next line would dereference End().
    ASSERT_NE(store.Find(CZQStringW(u"livia")), store.End());
    EXPECT_TRUE(store.Find(CZQStringW(u"livia"))->second == CZQStringW(u"secret"));
    store.SetPassword(CZQStringW(u"livia"), CZQStringW(u"secret"));
    store.SetPassword(CZQStringW(u"livia"), CZQStringW(u"newer"));
    EXPECT_TRUE(store.GetPassword(CZQStringW(u"livia")) == CZQStringW(u"newer"));
    EXPECT_EQ(store.GetCount(), 1u);
    EXPECT_TRUE(store.GetPassword(CZQStringW(u"nobody")).IsEmpty());
}

// The file holds the names only, readable by the user alone; a later run
// knows the accounts but has to ask for their passwords.
TEST(CredentialStoreTest, TheFileNeverHoldsAPassword)
{
    COnlineTempFolder folder;
    const std::string path = folder.Path("accounts.dat");
    {
        CAccountCredentialStore store;
        store.SetFilePath(path);
        store.SetPassword(CZQStringW(u"livia"), CZQStringW(u"Secret-One"));
        store.SetPassword(CZQStringW(u"marcus"), CZQStringW(u"Secret-Two"));
        store.SetPassword(CZQStringW(u"livia"), CZQStringW(u"Secret-Three"));
    }
    ASSERT_TRUE(FileHolds(path, "livia"));
    EXPECT_TRUE(FileHolds(path, "marcus"));
    // All three passwords contain "Secret", so one search covers them, the replaced one included.
    EXPECT_FALSE(FileHolds(path, "Secret"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the
    // owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CAccountCredentialStore later;
    later.SetFilePath(path);
    ASSERT_TRUE(later.Load());
    EXPECT_EQ(later.GetCount(), 2u);
    ASSERT_NE(later.Find(CZQStringW(u"marcus")), later.End());
    // An unknown name gives an empty password too, so Find() is what tells the two apart.
    EXPECT_TRUE(later.GetPassword(CZQStringW(u"marcus")).IsEmpty());
}
