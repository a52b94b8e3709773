// The user-map check list: the byte form of "m_ZQUFiles", the refresh from
// the map files, the check against the local files and the plain-name rule.

#include "Game/ZQUFileList.h"

#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{

class ZQUFileListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_Folder = std::filesystem::temp_directory_path() / ("quor_zqu_" + std::to_string(random()));
        std::filesystem::create_directories(m_Folder);
        CZQUFileList::SetMapFolder(CZQStringW(Platform::Utf8ToUtf16(m_Folder.string().c_str()).c_str()));
    }
    void TearDown() override
    {
        CZQUFileList::SetMapFolder(CZQStringW());
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    // A signed archive with one entry.
    bool WriteMap(const std::string& name, const std::string& content)
    {
        const std::string path = (m_Folder / name).string();
        return CResFile::WriteContainerEntry(path.c_str(), "Map.www", reinterpret_cast<const BYTE*>(content.data()),
                                             static_cast<uint32>(content.size()), 0x4002 | ENGINEFILE_SIGN);
    }

    std::filesystem::path m_Folder;
};

} // namespace

TEST_F(ZQUFileListTest, TheByteFormOfOneEntryAndItsRoundTrip)
{
    CZQUFileEntry entry;
    entry.m_Signature = {1, 2, 3};
    entry.m_FileSize = 0x00012345;
    entry.m_FileName = CZQStringW(u"ab");
    std::vector<BYTE> bytes;
    CZQUFileEntry::WriteBytes(bytes, entry);
    const std::vector<BYTE> expected {0x03, 0x01, 0x02, 0x03, 0x45, 0x23, 0x01, 0x00, 0x61, 0x00, 0x62, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
    // Two entries back; then the second cut short: the first one stays.
    CZQUFileEntry::WriteBytes(bytes, entry);
    CZQUFileList list;
    ASSERT_TRUE(list.ReadBytes(bytes));
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_TRUE(list.GetEntries()[1].m_FileName == CZQStringW(u"ab"));
    EXPECT_EQ(list.GetEntries()[1].m_FileSize, 0x00012345u);
    bytes.pop_back();
    EXPECT_FALSE(list.ReadBytes(bytes));
    EXPECT_EQ(list.GetEntries().size(), 1u);
    // An empty list: no bytes, and it passes the check.
    CZQUFileList empty;
    std::vector<BYTE> none;
    EXPECT_TRUE(empty.WriteBytes(none));
    EXPECT_TRUE(none.empty());
    CZQUFileEntry failed;
    EXPECT_TRUE(empty.VerifyLocalFiles(failed));
}

TEST_F(ZQUFileListTest, RefreshReadsSizeAndSignatureAndTheCheckFindsAChangedMap)
{
    ASSERT_TRUE(WriteMap("MyIsle.ZQU", "first content"));
    CZQUFileList list;
    list.AddFile(CZQStringW(u"MyIsle.ZQU"));
    EXPECT_TRUE(list.NeedsRefresh());
    ASSERT_TRUE(list.Refresh());
    EXPECT_FALSE(list.NeedsRefresh());
    const CZQUFileEntry& entry = list.GetEntries()[0];
    EXPECT_EQ(entry.m_FileSize, std::filesystem::file_size(m_Folder / "MyIsle.ZQU"));
    EXPECT_FALSE(entry.m_Signature.empty());
    EXPECT_LE(entry.m_Signature.size(), CZQUFileEntry::kMaxSignature);
    CZQUFileEntry failed;
    EXPECT_TRUE(list.VerifyLocalFiles(failed));
    // The map changes after the save: its size and signature no longer match.
    ASSERT_TRUE(WriteMap("MyIsle.ZQU", "other, longer content of the map"));
    EXPECT_FALSE(list.VerifyLocalFiles(failed));
    EXPECT_TRUE(failed.m_FileName == CZQStringW(u"MyIsle.ZQU"));
    // A file that is no archive is recorded with its size and no signature.
    std::ofstream(m_Folder / "plain.zqu") << "12345";
    CZQUFileList plain;
    plain.AddFile(CZQStringW(u"plain.zqu"));
    ASSERT_TRUE(plain.Refresh());
    EXPECT_EQ(plain.GetEntries()[0].m_FileSize, 5u);
    EXPECT_TRUE(plain.GetEntries()[0].m_Signature.empty());
}

TEST_F(ZQUFileListTest, AMissingMapKeepsTheFlagAndNamesThatLeaveTheFolderAreMismatches)
{
    CZQUFileList list;
    list.AddFile(CZQStringW(u"missing.zqu"));
    EXPECT_FALSE(list.Refresh());
    EXPECT_TRUE(list.NeedsRefresh());
    // The written form keeps the last known values (none).
    std::vector<BYTE> bytes;
    EXPECT_TRUE(list.WriteBytes(bytes));
    EXPECT_EQ(bytes.size(), 1u + 4u + 2u * 11u + 2u);

    // A map beside the folder, named through "..": never opened.
    const std::filesystem::path outside = m_Folder.parent_path() / (m_Folder.filename().string() + "_outside.zqu");
    std::ofstream(outside) << "x";
    for (const char16_t* name : {u"../outside.zqu", u"sub/map.zqu", u"c:map.zqu", u"", u"a\\b.zqu"}) {
        CZQUFileEntry entry;
        entry.m_FileName = CZQStringW(name);
        EXPECT_FALSE(CZQUFileEntry::ReadFromFile(entry)) << Platform::Utf16ToUtf8(name);
        std::vector<BYTE> form;
        CZQUFileEntry::WriteBytes(form, entry);
        CZQUFileList read;
        ASSERT_TRUE(read.ReadBytes(form));
        CZQUFileEntry failed;
        EXPECT_FALSE(read.VerifyLocalFiles(failed)) << Platform::Utf16ToUtf8(name);
    }
    std::filesystem::remove(outside);
}
