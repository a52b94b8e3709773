#include "ArchiveTestHelpers.h"

#include "engine/files/CryptUtils.h"
#include "engine/files/ResFile.h"
#include "engine/files/ZipFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{

class ZipFileTest : public ::testing::Test
{
protected:
    std::vector<BYTE> ReadAll(const std::string& path, uint32 flags, bool* opened = nullptr)
    {
        CZipFile file;
        bool ok = file.OpenA(path.c_str(), flags);
        if (opened != nullptr)
            *opened = ok;
        std::vector<BYTE> out;
        if (!ok)
            return out;
        BYTE block[1024];
        uint32 n;
        while ((n = file.Read(block, sizeof(block))) > 0)
            out.insert(out.end(), block, block + n);
        return out;
    }

    void WriteAll(const std::string& path, uint32 flags, const std::vector<BYTE>& data, int32 level = 6)
    {
        CZipFile file;
        file.SetCompressionLevel(level);
        ASSERT_TRUE(file.OpenA(path.c_str(), flags));
        file.Write(data.data(), static_cast<uint32>(data.size()));
        ASSERT_TRUE(file.Close());
    }

    CLooseDataGuard m_Loose{false};
    CArchiveTempFolder m_Folder;
};

} // namespace

TEST_F(ZipFileTest, CompressedRoundTripHasTheHeader)
{
    std::string path = m_Folder.Path("Map.www");
    std::vector<BYTE> data = PatternBytes(50000, 11);
    WriteAll(path, ENGINEFILE_WRITE | ENGINEFILE_COMPRESS, data);
    std::vector<BYTE> raw = ReadFileBytes(path);
    ASSERT_GE(raw.size(), 8u);
    EXPECT_EQ(std::memcmp(raw.data(), "ZZZZ", 4), 0);
    EXPECT_EQ(raw[4] | (raw[5] << 8) | (raw[6] << 16) | (raw[7] << 24), 50000);
    EXPECT_EQ(raw[8], 0x78); // zlib stream header
    EXPECT_LT(raw.size(), data.size());
    EXPECT_EQ(ReadAll(path, ENGINEFILE_READ), data);
}

TEST_F(ZipFileTest, PlainFilesReadAsTheyAre)
{
    std::string path = m_Folder.Path("random.www");
    const std::vector<BYTE> cases[] = {Bytes("<WorldConfig></WorldConfig>"), Bytes("ZZZ"), Bytes("Z"), {}};
    for (const std::vector<BYTE>& c : cases)
    {
        WriteFileBytes(path, c);
        bool opened = false;
        EXPECT_EQ(ReadAll(path, ENGINEFILE_READ, &opened), c);
        EXPECT_TRUE(opened);
    }
    // Without the compress bit the written bytes stay plain.
    std::vector<BYTE> data = Bytes("plain writing");
    WriteAll(path, ENGINEFILE_WRITE, data);
    EXPECT_EQ(ReadFileBytes(path), data);
}

TEST_F(ZipFileTest, DamagedCompressedFilesFailToOpen)
{
    std::string path = m_Folder.Path("bad.isd");
    std::vector<BYTE> good;
    WriteAll(path, ENGINEFILE_WRITE | ENGINEFILE_COMPRESS, PatternBytes(3000, 3));
    good = ReadFileBytes(path);
    struct SCase
    {
        const char* m_What;
        std::vector<BYTE> m_Bytes;
    };
    std::vector<BYTE> huge = good;
    PutLE32(huge, 4, 0xfffffff0u);
    std::vector<BYTE> larger = good;
    PutLE32(larger, 4, 3001);
    std::vector<BYTE> smaller = good;
    PutLE32(smaller, 4, 2999);
    std::vector<BYTE> cut(good.begin(), good.end() - 5);
    std::vector<BYTE> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    const SCase cases[] = {
        {"header only", Bytes("ZZZZ")},
        {"size cut", Bytes("ZZZZ\x01\x02")},
        {"huge announced size", huge},
        {"announced size too large", larger},
        {"announced size too small", smaller},
        {"stream cut", cut},
        {"stream damaged", flipped},
    };
    for (const SCase& c : cases)
    {
        WriteFileBytes(path, c.m_Bytes);
        bool opened = true;
        ReadAll(path, ENGINEFILE_READ, &opened);
        EXPECT_FALSE(opened) << c.m_What;
    }
}

TEST_F(ZipFileTest, CompressionLevelIsClamped)
{
    struct SCase
    {
        int32 m_Level;
        int32 m_Expected;
    };
    const SCase cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {5, 5}, {9, 9}, {10, 9}, {INT_MAX, 9}};
    for (const SCase& c : cases)
    {
        CZipFile file;
        file.SetCompressionLevel(c.m_Level);
        EXPECT_EQ(file.GetCompressionLevel(), c.m_Expected) << c.m_Level;
    }
    // Level 0 still writes a valid stream.
    std::string path = m_Folder.Path("level0.www");
    std::vector<BYTE> data = PatternBytes(2000, 8);
    WriteAll(path, ENGINEFILE_WRITE | ENGINEFILE_COMPRESS, data, -3);
    EXPECT_GT(ReadFileBytes(path).size(), data.size());
    EXPECT_EQ(ReadAll(path, ENGINEFILE_READ), data);
}

TEST_F(ZipFileTest, SignedFilesVerifyAndTheLooseDataFlagSwitchesItOff)
{
    std::string path = m_Folder.Path("save.www");
    std::vector<BYTE> data = PatternBytes(8000, 6);
    const uint32 writeFlags = ENGINEFILE_WRITE | ENGINEFILE_COMPRESS | RESFILE_VERIFY | RESFILE_SIGN;
    const uint32 readFlags = ENGINEFILE_READ | RESFILE_VERIFY;
    WriteAll(path, writeFlags, data);
    std::vector<BYTE> raw = ReadFileBytes(path);
    EXPECT_EQ(std::memcmp(raw.data() + raw.size() - 3, "SGN", 3), 0);
    bool opened = false;
    EXPECT_EQ(ReadAll(path, readFlags, &opened), data);
    EXPECT_TRUE(opened);
    EXPECT_EQ(ReadAll(path, ENGINEFILE_READ), data);

    // A changed signature byte: refused when verifying, unless loose data is on.
    raw[raw.size() - 10] ^= 1;
    WriteFileBytes(path, raw);
    ReadAll(path, readFlags, &opened);
    EXPECT_FALSE(opened);
    {
        CLooseDataGuard loose(true);
        EXPECT_EQ(ReadAll(path, readFlags, &opened), data);
        EXPECT_TRUE(opened);
    }

    // An unsigned file fails the check; with loose data it is written unsigned.
    {
        CLooseDataGuard loose(true);
        WriteAll(path, writeFlags, data);
    }
    raw = ReadFileBytes(path);
    EXPECT_NE(std::memcmp(raw.data() + raw.size() - 3, "SGN", 3), 0);
    ReadAll(path, readFlags, &opened);
    EXPECT_FALSE(opened);
    EXPECT_EQ(ReadAll(path, ENGINEFILE_READ), data);

    // A signed plain file loses its trailer on reading.
    std::vector<BYTE> text = Bytes("<WorldConfig/>");
    WriteAll(path, ENGINEFILE_WRITE | RESFILE_SIGN, text);
    EXPECT_EQ(ReadAll(path, readFlags), text);
    EXPECT_EQ(ReadAll(path, ENGINEFILE_READ), text);
}
