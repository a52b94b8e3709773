#include "ArchiveTestHelpers.h"

#include "engine/files/CryptUtils.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

uint32 LE32(const std::vector<BYTE>& d, size_t at)
{
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32>(d[at + 3]) << 24);
}

std::vector<BYTE> TwoMemberImage(bool sign)
{
    CResourceArchiveWriter writer;
    std::vector<BYTE> a = Bytes("hello");
    std::vector<BYTE> b = PatternBytes(3000, 1);
    EXPECT_TRUE(writer.AddMember(u"Data\\Config\\A.txt", a.data(), 5, 1234, false));
    EXPECT_TRUE(writer.AddMember(u"data/b.bin", b.data(), 3000, -5, true));
    std::vector<BYTE> image;
    EXPECT_TRUE(writer.BuildImage(image, sign));
    return image;
}

} // namespace

TEST(ArchiveFormatTest, HeaderLayoutIsExact)
{
    CResourceArchiveWriter writer;
    std::vector<BYTE> data = Bytes("abc");
    ASSERT_TRUE(writer.AddMember(u"Dir/X.Txt", data.data(), 3, 0x0102030405060708LL, false));
    std::vector<BYTE> image;
    ASSERT_TRUE(writer.BuildImage(image, true));

    const char* magic = "Resource File V2.0";
    for (size_t i = 0; i < 256; ++i)
    {
        WCHAR expected = i < std::strlen(magic) ? static_cast<WCHAR>(magic[i]) : 0;
        EXPECT_EQ(image[2 * i] | (image[2 * i + 1] << 8), expected) << i;
    }
    EXPECT_EQ(LE32(image, 512), 32u);
    bool anySignatureByte = false;
    for (size_t i = 516; i < 548; ++i)
        anySignatureByte |= image[i] != 0;
    EXPECT_TRUE(anySignatureByte);
    for (size_t i = 548; i < 1032; ++i)
        ASSERT_EQ(image[i], 0) << i;
    EXPECT_EQ(LE32(image, 1032), 1048u + 3u); // directory after the data
    EXPECT_EQ(LE32(image, 1036), 1u);
    EXPECT_EQ(LE32(image, 1040), 0u);
    EXPECT_EQ(LE32(image, 1044), 0u);
    EXPECT_EQ(std::memcmp(image.data() + 1048, "abc", 3), 0);

    // Directory entry: length, normalised UTF-16 name, offset, sizes, time, flags.
    size_t d = 1051;
    ASSERT_EQ(image.size(), d + 2 + 2 * 9 + 4 + 4 + 4 + 8 + 4);
    EXPECT_EQ(image[d] | (image[d + 1] << 8), 9);
    const char* name = "dir/x.txt";
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(image[d + 2 + 2 * i] | (image[d + 3 + 2 * i] << 8), name[i]);
    size_t f = d + 2 + 18;
    EXPECT_EQ(LE32(image, f), 1048u);
    EXPECT_EQ(LE32(image, f + 4), 3u);
    EXPECT_EQ(LE32(image, f + 8), 3u);
    EXPECT_EQ(LE32(image, f + 12), 0x05060708u);
    EXPECT_EQ(LE32(image, f + 16), 0x01020304u);
    EXPECT_EQ(LE32(image, f + 20), 0u);

    // Unsigned: length 0, empty field.
    ASSERT_TRUE(writer.BuildImage(image, false));
    EXPECT_EQ(LE32(image, 512), 0u);
    for (size_t i = 516; i < 1032; ++i)
        ASSERT_EQ(image[i], 0) << i;
}

TEST(ArchiveFormatTest, RoundTripStoredCompressedAndEmptyMembers)
{
    struct SMember
    {
        std::u16string m_Name;
        std::u16string m_Lookup;
        std::vector<BYTE> m_Data;
        bool m_Compress;
    };
    const std::vector<SMember> members = {
        {u"Data\\Config\\Game\\Assets.xml", u"data/config/game/assets.xml", PatternBytes(10000, 2), true},
        {u"./data/sound/x.wav", u"DATA\\SOUND\\X.WAV", PatternBytes(777, 3), false},
        {u"data//empty.txt", u"data/empty.txt", {}, false},
        {u"data/empty.z", u"data/empty.z", {}, true},
        {u"Ä/Öl.txt", u"ä/öl.txt", Bytes("umlaut"), true},
    };
    CResourceArchiveWriter writer;
    for (const SMember& m : members)
        ASSERT_TRUE(writer.AddMember(m.m_Name, m.m_Data.data(), static_cast<uint32>(m.m_Data.size()), 42,
                                     m.m_Compress));
    std::vector<BYTE> image;
    ASSERT_TRUE(writer.BuildImage(image, false));
    CMemorySource source(image.data(), image.size());
    CResourceArchive archive;
    std::string error;
    ASSERT_TRUE(archive.Parse(source, &error)) << error;
    ASSERT_EQ(archive.GetEntries().size(), members.size());
    for (const SMember& m : members)
    {
        int32 index = archive.FindEntry(CResFile::NormalizeName(m.m_Lookup.c_str()));
        ASSERT_GE(index, 0) << CResFile::NarrowName(m.m_Lookup);
        const SResArchiveEntry& e = archive.GetEntries()[index];
        EXPECT_EQ((e.m_Flags & RESENTRY_COMPRESSED) != 0, m.m_Compress);
        EXPECT_EQ(e.m_OriginalSize, m.m_Data.size());
        EXPECT_EQ(e.m_Time, 42);
        std::vector<BYTE> back;
        ASSERT_TRUE(CResourceArchive::ReadEntryData(source, e, back));
        EXPECT_EQ(back, m.m_Data);
    }
    // The compressed member really is smaller on disk.
    const SResArchiveEntry& big = archive.GetEntries()[archive.FindEntry(u"data/config/game/assets.xml")];
    EXPECT_LT(big.m_StoredSize, big.m_OriginalSize);
}

TEST(ArchiveFormatTest, WriterReplacesAndRemovesByNormalisedName)
{
    CResourceArchiveWriter writer;
    std::vector<BYTE> one = Bytes("one");
    std::vector<BYTE> two = Bytes("second");
    ASSERT_TRUE(writer.AddMember(u"Save\\Game2.xml", one.data(), 3, 0, false));
    ASSERT_TRUE(writer.AddMember(u"save/game2.XML", two.data(), 6, 0, true));
    EXPECT_EQ(writer.GetMemberCount(), 1u);
    ASSERT_NE(writer.GetMember(u"save/game2.xml"), nullptr);
    EXPECT_EQ(writer.GetMember(u"save/game2.xml")->m_OriginalSize, 6u);
    EXPECT_EQ(writer.RemoveMember(u"SAVE/GAME2.xml"), 1u);
    EXPECT_EQ(writer.RemoveMember(u"save/game2.xml"), 0u);
    EXPECT_EQ(writer.GetMemberCount(), 0u);
    EXPECT_FALSE(writer.AddMember(u"", one.data(), 3, 0, false));
    EXPECT_FALSE(writer.AddMember(u"./", one.data(), 3, 0, false));
}

TEST(ArchiveFormatTest, LoadFromKeepsStoredBytes)
{
    std::vector<BYTE> image = TwoMemberImage(false);
    CMemorySource source(image.data(), image.size());
    CResourceArchiveWriter writer;
    ASSERT_TRUE(writer.LoadFrom(source));
    EXPECT_EQ(writer.GetMemberCount(), 2u);
    std::vector<BYTE> again;
    ASSERT_TRUE(writer.BuildImage(again, false));
    EXPECT_EQ(again, image);
}

TEST(ArchiveFormatTest, DamagedArchivesAreRefused)
{
    const std::vector<BYTE> good = TwoMemberImage(true);
    const uint32 dirOffset = LE32(good, 1032);
    const size_t firstFixed = dirOffset + 2 + 2 * std::strlen("data/config/a.txt");
    struct SCase
    {
        const char* m_What;
        std::function<void(std::vector<BYTE>&)> m_Damage;
    };
    const std::vector<SCase> cases = {
        {"empty file", [](std::vector<BYTE>& d) { d.clear(); }},
        {"header cut short", [](std::vector<BYTE>& d) { d.resize(1047); }},
        {"wrong magic", [](std::vector<BYTE>& d) { d[2] = 'X'; }},
        {"magic not terminated", [](std::vector<BYTE>& d) { d[36] = 'x'; }},
        {"signature length 517", [](std::vector<BYTE>& d) { PutLE32(d, 512, 517); }},
        {"directory offset past the end", [](std::vector<BYTE>& d) { PutLE32(d, 1032, 0xfffffff0u); }},
        {"directory offset inside the header", [](std::vector<BYTE>& d) { PutLE32(d, 1032, 100); }},
        {"huge entry count", [](std::vector<BYTE>& d) { PutLE32(d, 1036, 0xffffffffu); }},
        {"one entry too many", [](std::vector<BYTE>& d) { PutLE32(d, 1036, 3); }},
        {"one entry too few", [](std::vector<BYTE>& d) { PutLE32(d, 1036, 1); }},
        {"directory cut short", [](std::vector<BYTE>& d) { d.pop_back(); }},
        {"name length zero", [=](std::vector<BYTE>& d) { d[dirOffset] = 0; d[dirOffset + 1] = 0; }},
        {"name length huge", [=](std::vector<BYTE>& d) { d[dirOffset] = 0xff; d[dirOffset + 1] = 0xff; }},
        {"name holds a NUL", [=](std::vector<BYTE>& d) { d[dirOffset + 2] = 0; d[dirOffset + 3] = 0; }},
        {"member offset inside the header", [=](std::vector<BYTE>& d) { PutLE32(d, firstFixed, 10); }},
        {"member runs into the directory", [=](std::vector<BYTE>& d) { PutLE32(d, firstFixed + 4, 0x7fffffffu); }},
        {"stored member sizes disagree", [=](std::vector<BYTE>& d) { PutLE32(d, firstFixed + 8, 6); }},
        {"compressed size beyond any ratio", [=](std::vector<BYTE>& d) {
             PutLE32(d, firstFixed + 20, RESENTRY_COMPRESSED);
             PutLE32(d, firstFixed + 8, 0x3fffffffu);
         }},
    };
    for (const SCase& c : cases)
    {
        std::vector<BYTE> damaged = good;
        c.m_Damage(damaged);
        CMemorySource source(damaged.data(), damaged.size());
        CResourceArchive archive;
        std::string error;
        EXPECT_FALSE(archive.Parse(source, &error)) << c.m_What;
        EXPECT_FALSE(error.empty()) << c.m_What;
        EXPECT_TRUE(archive.GetEntries().empty()) << c.m_What;
        CResourceArchiveWriter writer;
        EXPECT_FALSE(writer.LoadFrom(source)) << c.m_What;
    }
}

TEST(ArchiveFormatTest, DamagedCompressedMemberFailsToRead)
{
    std::vector<BYTE> good = TwoMemberImage(false);
    CMemorySource goodSource(good.data(), good.size());
    CResourceArchive archive;
    ASSERT_TRUE(archive.Parse(goodSource, nullptr));
    const SResArchiveEntry entry = archive.GetEntries()[archive.FindEntry(u"data/b.bin")];

    struct SCase
    {
        const char* m_What;
        uint32 m_OriginalSize;
        bool m_FlipStreamByte;
    };
    const SCase cases[] = {
        {"announced size too small", entry.m_OriginalSize - 1, false},
        {"announced size too large", entry.m_OriginalSize + 1, false},
        {"stream damaged", entry.m_OriginalSize, true},
    };
    for (const SCase& c : cases)
    {
        std::vector<BYTE> image = good;
        if (c.m_FlipStreamByte)
            image[entry.m_Offset + entry.m_StoredSize / 2] ^= 0x55;
        CMemorySource source(image.data(), image.size());
        SResArchiveEntry e = entry;
        e.m_OriginalSize = c.m_OriginalSize;
        std::vector<BYTE> out = Bytes("keep");
        EXPECT_FALSE(CResourceArchive::ReadEntryData(source, e, out)) << c.m_What;
        EXPECT_EQ(out, Bytes("keep")) << c.m_What;
    }
    // A caller-made entry that points past the source is refused before reading.
    SResArchiveEntry outside = entry;
    outside.m_Offset = static_cast<uint32>(good.size());
    std::vector<BYTE> out;
    EXPECT_FALSE(CResourceArchive::ReadEntryData(goodSource, outside, out));
}

TEST(ArchiveFormatTest, ZlibHelpersAreBoundedByTheAnnouncedSize)
{
    std::vector<BYTE> data = PatternBytes(5000, 9);
    std::vector<BYTE> packed;
    ASSERT_TRUE(ZlibCompress(data.data(), 5000, 9, packed));
    std::vector<BYTE> out;
    EXPECT_TRUE(ZlibUncompress(packed.data(), packed.size(), 5000, out));
    EXPECT_EQ(out, data);
    EXPECT_FALSE(ZlibUncompress(packed.data(), packed.size(), 4999, out));
    EXPECT_FALSE(ZlibUncompress(packed.data(), packed.size(), 5001, out));
    EXPECT_FALSE(ZlibUncompress(packed.data(), packed.size() - 1, 5000, out));
    EXPECT_FALSE(ZlibUncompress(packed.data(), packed.size(), RESARCHIVE_MAX_MEMBER_SIZE + 1, out));
}
