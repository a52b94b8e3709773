/*
 * Exercises the registry functions on a key that is kept in a file inside a temporary folder. The
 * fixture opens the key before each test and closes it afterwards; in between, values are written
 * and read back through that handle. Sizes are in bytes and text counts its terminating NUL, so n
 * characters of two bytes are reported as (n + 1) * 2. The last test opens keys itself, at paths
 * where that has to fail.
 */
#include "platform/RegistryStore.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace Platform;

class RegistryStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_File = m_Folder.Path("deep/er/store.reg");
        m_Key = OpenRegistryKeyFile(m_File, u"HKEY_CURRENT_USER\\Software\\Test");
        ASSERT_NE(m_Key, nullptr);
    }
    // This runs even if the assertion in SetUp failed. The key is then null, which RegCloseKey
    // answers with ERROR_INVALID_HANDLE.
    void TearDown() override { RegCloseKey(m_Key); }

    // Hands over the text with its NUL, so abc is passed as (3 + 1) * 2 = 8 bytes. The result goes
    // back to the caller to be asserted there.
    LONG SetText(const char16_t* name, const std::u16string& text)
    {
        return RegSetValueExW(m_Key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * 2));
    }

    CAppTempFolder m_Folder;
    std::string m_File;
    HKEY m_Key = nullptr;
};

TEST_F(RegistryStoreTest, SizeQueryThenDataQuery)
{
    ASSERT_EQ(SetText(u"v", u"abc"), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for the type and size only, so a caller can size its buffer before
    // the second query.
    ASSERT_EQ(RegQueryValueExW(m_Key, u"v", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u);

    BYTE small[6] = {};
    size = sizeof(small);
    // Six bytes cannot hold the 8 that are stored. The call fails but still reports the size
    // needed.
    EXPECT_EQ(RegQueryValueExW(m_Key, u"v", nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);

    char16_t text[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    size = sizeof(text);
    ASSERT_EQ(RegQueryValueExW(m_Key, u"v", nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::u16string(text), u"abc");
    // Eight bytes fill indexes 0 to 3, so index 4 is the first unit that the query must not touch.
    EXPECT_EQ(text[4], u'x');
}

TEST_F(RegistryStoreTest, MissingValueLeavesTheSize)
{
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(m_Key, u"none", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(size, 0u);
    size = 77;
    BYTE buffer[4];
    EXPECT_EQ(RegQueryValueExW(m_Key, u"none", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(size, 77u);
}

TEST_F(RegistryStoreTest, BadCallsAreRefused)
{
    // The calls run while this table is being filled, in row order; the loop below only compares
    // their results. The refused writes cover a missing name, a number that is not 4 bytes long,
    // an unsupported type and text without data.
    const struct
    {
        LONG m_Result;
        LONG m_Expected;
    } cases[] = {
        {RegQueryValueExW(nullptr, u"v", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE},
        {RegSetValueExW(nullptr, u"v", REG_DWORD, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_INVALID_HANDLE},
        {RegSetValueExW(m_Key, nullptr, REG_DWORD, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_INVALID_PARAMETER},
        {RegSetValueExW(m_Key, u"v", REG_DWORD, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_INVALID_PARAMETER},
        {RegSetValueExW(m_Key, u"v", 3, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_INVALID_PARAMETER},
        {RegSetValueExW(m_Key, u"v", REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER},
        {RegFlushKey(nullptr), ERROR_INVALID_HANDLE},
        {RegCloseKey(nullptr), ERROR_INVALID_HANDLE},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(cases[i].m_Result, cases[i].m_Expected) << "case " << i;
    }
    // The refused writes above used this name, and none of them may have left a value behind.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(m_Key, u"v", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, TextIsCutAtItsFirstNul)
{
    // The data is 10 bytes long, but only a, b and the first NUL count, which makes 3 * 2 = 6.
    const char16_t data[] = {u'a', u'b', 0, u'c', 0};
    ASSERT_EQ(RegSetValueExW(m_Key, u"v", REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof(data)), ERROR_SUCCESS);
    DWORD size = 0;
    RegQueryValueExW(m_Key, u"v", nullptr, nullptr, &size);
    EXPECT_EQ(size, 6u);
    // Without a NUL in the data the whole text is kept (odd byte dropped).
    const char16_t bare[] = {u'x', u'y'};
    ASSERT_EQ(RegSetValueExW(m_Key, u"w", REG_SZ, reinterpret_cast<const BYTE*>(bare), 5), ERROR_SUCCESS);
    RegQueryValueExW(m_Key, u"w", nullptr, nullptr, &size);
    EXPECT_EQ(size, 6u);
}

TEST_F(RegistryStoreTest, TypeChangesWithTheValue)
{
    const uint32 number = 0x12345678;
    ASSERT_EQ(RegSetValueExW(m_Key, u"v", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    // Value names ignore case, so V replaces the number stored as v instead of adding a second
    // value. The new text has 8 characters and reports (8 + 1) * 2 = 18 bytes.
    ASSERT_EQ(SetText(u"V", u"now text"), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(m_Key, u"v", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 18u);
}

TEST_F(RegistryStoreTest, ReplacingLeavesNoTemporaryFiles)
{
    for (int i = 0; i < 5; ++i) {
        // Each round replaces the value with a longer text, from one letter to five. A file left
        // over from any of the writes would show up in the count below.
        ASSERT_EQ(SetText(u"v", std::u16string(static_cast<size_t>(i + 1), u'a')), ERROR_SUCCESS);
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path("deep/er"))) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "store.reg");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(RegistryStoreTest, TwoHandlesOnOneFileSeeEachOthersWrites)
{
    // The second handle is opened before the write, so it has to see a change made after its own
    // opening. The text first takes (5 + 1) * 2 = 12 bytes.
    HKEY second = OpenRegistryKeyFile(m_File, u"HKEY_CURRENT_USER\\Software\\Test");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(SetText(u"v", u"first"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(second, u"v", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    RegCloseKey(second);
}

TEST(RegistryStoreOpen, RefusedWhereNoFileCanBeWritten)
{
    CAppTempFolder folder;
    {
        // The inner scope closes the stream, so the file is complete on disk before its path is
        // used as if it were a folder.
        std::ofstream file(folder.Path("plain"));
        file << "x";
    }
    std::filesystem::create_directories(folder.Path("dir.reg"));
    // The three paths lie below a plain file, name an existing folder and are empty. Each one
    // yields a null key.
    EXPECT_EQ(OpenRegistryKeyFile(folder.Path("plain/store.reg"), u"K"), nullptr);
    EXPECT_EQ(OpenRegistryKeyFile(folder.Path("dir.reg"), u"K"), nullptr);
    EXPECT_EQ(OpenRegistryKeyFile("", u"K"), nullptr);
}

} // namespace
