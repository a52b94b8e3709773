/*
 * Tests the archive set and the single-file containers built on the same format. Mounted archives
 * merge into one name space in which later mounts win, and GetArchiveEntryData tells where the
 * bytes of a name lie, in an archive or loose on disk. Containers are addressed as
 * "container|entry" and can be written, read and trimmed without being mounted, optionally with
 * signatures. Most tests use a set of their own; those that go through the program's set run in a
 * fixture that resets it.
 */
#include "ArchiveTestHelpers.h"

#include "engine/base/ZQString.h"
#include "engine/files/CryptUtils.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace
{

// Reads an entry as text. A missing entry gives "<missing>", which keeps it apart from an entry
// that exists but is empty.
std::string EntryText(const CResFile& set, const char* name)
{
    std::vector<BYTE> data;
    if (!set.ReadEntry(name, data))
        return "<missing>";
    return std::string(data.begin(), data.end());
}

// The program's archive set, emptied before and after each test.
class CResFileSingletonTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        CResFile::GetInstance()->UnmountAll();
        CResFile::GetInstance()->SetPreferLooseFiles(false);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the archives are
    // unmounted before it goes away.
    CArchiveTempCwd m_Cwd;
};

} // namespace

TEST(ResFileTest, LaterMountsWinAndIterationFollowsMountOrder)
{
    CArchiveTempFolder folder;
    // "Data/X.txt" here and "data\x.TXT" in the second archive are the same name once case and
    // separators are ignored, so the later mount has to hide the first text.
    WriteArchive(folder.Path("maindata/data0.zqa"), {{u"Data/X.txt", "from data0", false}, {u"data/a.txt", "a", true}},
                 false);
    WriteArchive(folder.Path("maindata/patch0.zqa"), {{u"data\\x.TXT", "from patch0", true}, {u"data/b.txt", "b", false}},
                 false);
    CResFile set;
    // An empty set has no first archive to report.
    EXPECT_FALSE(set.GetFirstArchive(*std::make_unique<CZQString>()));
    ASSERT_TRUE(set.Mount(folder.Path("maindata/data0.zqa").c_str()));
    ASSERT_TRUE(set.Mount(folder.Path("maindata/patch0.zqa").c_str()));
    // data1.zqa was never written; the failed mount must not change the count.
    EXPECT_FALSE(set.Mount(folder.Path("maindata/data1.zqa").c_str()));
    EXPECT_EQ(set.GetArchiveCount(), 2);

    EXPECT_EQ(EntryText(set, "data/x.txt"), "from patch0");
    EXPECT_EQ(EntryText(set, "DATA\\A.TXT"), "a");
    EXPECT_EQ(EntryText(set, "./data/b.txt"), "b");
    EXPECT_EQ(EntryText(set, "data/c.txt"), "<missing>");

    std::vector<std::string> names;
    set.ListEntries(names);
    // Four members give three names, because x.txt is in both archives. Names come back in lower
    // case with forward slashes.
    EXPECT_EQ(names, (std::vector<std::string>{"data/a.txt", "data/b.txt", "data/x.txt"}));

    CZQString name;
    ASSERT_TRUE(set.GetFirstArchive(name));
    EXPECT_EQ(std::string(name.GetString()), folder.Path("maindata/data0.zqa"));
    ASSERT_TRUE(set.GetNextArchive(name));
    EXPECT_EQ(std::string(name.GetString()), folder.Path("maindata/patch0.zqa"));
    // Past the last archive the call returns false, which is how a loop over the set ends.
    EXPECT_FALSE(set.GetNextArchive(name));
    // GetFirstArchive starts over.
    ASSERT_TRUE(set.GetFirstArchive(name));
    EXPECT_EQ(std::string(name.GetString()), folder.Path("maindata/data0.zqa"));

    // The expected total is taken from the files on disk, so it covers the complete archives and
    // not just the members' data.
    uint64 sizes = std::filesystem::file_size(folder.Path("maindata/data0.zqa")) +
                   std::filesystem::file_size(folder.Path("maindata/patch0.zqa"));
    EXPECT_EQ(set.GetArchiveTotalSize(), sizes);
    EXPECT_GT(set.GetResidentBufferSize(), 0u);
}

TEST(ResFileTest, MountsAfterFinishingAreMerged)
{
    CArchiveTempFolder folder;
    WriteArchive(folder.Path("a.zqa"), {{u"x", "1", false}}, false);
    WriteArchive(folder.Path("b.zqa"), {{u"x", "2", false}, {u"y", "3", false}}, false);
    CResFile set;
    ASSERT_TRUE(set.Mount(folder.Path("a.zqa").c_str()));
    set.SetIndexed(true);
    // Finishing does not close the set: the mount below must still succeed, override "x" and add
    // "y".
    set.FinishMounting();
    EXPECT_TRUE(set.IsMountingFinished());
    uint32 generation = set.GetGeneration();
    ASSERT_TRUE(set.Mount(folder.Path("b.zqa").c_str()));
    // A later mount has to move the generation, so that a holder of the old number can see that
    // the contents changed. By how much does not matter.
    EXPECT_NE(set.GetGeneration(), generation);
    EXPECT_EQ(EntryText(set, "x"), "2");
    EXPECT_EQ(EntryText(set, "y"), "3");
    EXPECT_TRUE(set.IsIndexed());
    set.UnmountAll();
    EXPECT_EQ(set.GetArchiveCount(), 0);
    // Unmounting must drop the merged names as well as the archives.
    EXPECT_EQ(EntryText(set, "x"), "<missing>");
}

TEST(ResFileTest, DamagedArchivesDoNotMount)
{
    CArchiveTempFolder folder;
    WriteArchive(folder.Path("good.zqa"), {{u"x", "1", false}}, false);
    std::vector<BYTE> image = ReadFileBytes(folder.Path("good.zqa"));
    // The variants start from a valid image and break it in one way each: an oversized count and a
    // cut after 1000 bytes. A plain text file and a name never written complete the list.
    std::vector<BYTE> hugeCount = image;
    PutLE32(hugeCount, 1036, 0x7fffffffu);
    WriteFileBytes(folder.Path("count.zqa"), hugeCount);
    std::vector<BYTE> truncated(image.begin(), image.begin() + 1000);
    WriteFileBytes(folder.Path("short.zqa"), truncated);
    WriteFileBytes(folder.Path("text.zqa"), Bytes("just some text"));
    CResFile set;
    for (const char* name : {"count.zqa", "short.zqa", "text.zqa", "missing.zqa"})
        EXPECT_FALSE(set.Mount(folder.Path(name).c_str())) << name;
    EXPECT_EQ(set.GetArchiveCount(), 0);
    // The failed mounts must leave the set usable, so the undamaged file still mounts into it.
    EXPECT_TRUE(set.Mount(folder.Path("good.zqa").c_str()));
}

TEST(ResFileTest, FindFilesMatchesFolderAndMask)
{
    CArchiveTempFolder folder;
    // data/aix begins with the same letters as data/ai, so d.csl would show up if folders were
    // compared by prefix without regard to the separator.
    WriteArchive(folder.Path("a.zqa"),
                 {{u"data/ai/a.csl", "", false},
                  {u"data/ai/sub/b.csl", "", false},
                  {u"data/ai/c.txt", "", false},
                  {u"data/other.csl", "", false},
                  {u"data/aix/d.csl", "", false}},
                 false);
    CResFile set;
    ASSERT_TRUE(set.Mount(folder.Path("a.zqa").c_str()));
    struct SCase
    {
        const char* m_Pattern;
        bool m_Sub;
        std::vector<std::string> m_Expected;
    };
    const SCase cases[] = {
        {"data\\AI\\*.csl", false, {"data/ai/a.csl"}},
        {"data/ai/*.csl", true, {"data/ai/a.csl", "data/ai/sub/b.csl"}},
        {"data/ai/*.*", false, {"data/ai/a.csl", "data/ai/c.txt"}},
        {"data/*.csl", false, {"data/other.csl"}},
        {"data/ai/?.csl", false, {"data/ai/a.csl"}},
        {"data/none/*", true, {}},
    };
    for (const SCase& c : cases)
    {
        std::vector<CZQString> files;
        CResourceMap::FindFiles(set, c.m_Pattern, files, c.m_Sub);
        std::vector<std::string> got;
        for (const CZQString& f : files)
            got.push_back(f.GetString());
        // Sorted before comparing, so the test does not depend on the order FindFiles delivers.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.m_Expected) << c.m_Pattern;
    }
}

TEST_F(CResFileSingletonTest, GetArchiveEntryDataFollowsThePreferLooseSwitch)
{
    WriteArchive("maindata/data0.zqa",
                 {{u"data/shared.txt", "archived text", false}, {u"data/packed.txt", std::string(500, 'p'), true}},
                 false);
    WriteFileBytes("data/shared.txt", Bytes("loose"));
    WriteFileBytes("data/looseonly.txt", Bytes("only loose"));
    CResFile* set = CResFile::GetInstance();
    ASSERT_TRUE(set->Mount("maindata/data0.zqa"));

    CZQString path;
    // Starting at 99 makes an output that was never written stand out, since 0 is among the
    // expected values.
    uint32 offset = 99;
    uint32 size = 99;
    uint32 flags = 99;
    ASSERT_TRUE(GetArchiveEntryData("Data\\Shared.txt", path, offset, size, flags));
    EXPECT_EQ(std::string(path.GetString()), "maindata/data0.zqa");
    // "archived text" has 13 bytes and was stored uncompressed, so the stored size equals the
    // text's length.
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(flags, 0u);
    // The offset points at the member's bytes inside the archive file.
    std::vector<BYTE> archive = ReadFileBytes("maindata/data0.zqa");
    // An ASSERT, because building the string below from iterators past the end would be undefined
    // behaviour.
    ASSERT_LE(offset + size, archive.size());
    EXPECT_EQ(std::string(archive.begin() + offset, archive.begin() + offset + size), "archived text");

    ASSERT_TRUE(GetArchiveEntryData("data/packed.txt", path, offset, size, flags));
    EXPECT_EQ(flags & RESENTRY_COMPRESSED, RESENTRY_COMPRESSED);
    // The size is that of the packed bytes: 500 equal characters must shrink.
    EXPECT_LT(size, 500u);

    ASSERT_TRUE(GetArchiveEntryData("data/looseonly.txt", path, offset, size, flags));
    // For a loose file the path is the file itself, the offset is 0 and the size is the whole
    // file, here the 10 bytes of "only loose".
    EXPECT_EQ(std::string(path.GetString()), "data/looseonly.txt");
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(flags, 0u);

    // Now the loose shared.txt wins, with the 5 bytes of "loose". packed.txt has no loose copy and
    // must still come from the archive.
    set->SetPreferLooseFiles(true);
    ASSERT_TRUE(GetArchiveEntryData("data/shared.txt", path, offset, size, flags));
    EXPECT_EQ(std::string(path.GetString()), "data/shared.txt");
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(flags, 0u);
    ASSERT_TRUE(GetArchiveEntryData("data/packed.txt", path, offset, size, flags));
    EXPECT_EQ(std::string(path.GetString()), "maindata/data0.zqa");

    EXPECT_FALSE(GetArchiveEntryData("data/nowhere.txt", path, offset, size, flags));
    EXPECT_FALSE(GetArchiveEntryData("", path, offset, size, flags));
}

TEST_F(CResFileSingletonTest, GetArchiveEntryDataOfAContainerEntry)
{
    std::vector<BYTE> data = Bytes("<GameCreateParameters/>");
    ASSERT_TRUE(CResFile::WriteContainerEntry("save.sww", "game2.xml", data.data(), static_cast<uint32>(data.size()), 0));
    CZQString path;
    uint32 offset = 0;
    uint32 size = 0;
    uint32 flags = 0;
    // save.sww is never mounted; the "|" in the name is enough to reach into it. The entry is
    // found although its case differs.
    ASSERT_TRUE(GetArchiveEntryData("save.sww|Game2.xml", path, offset, size, flags));
    EXPECT_EQ(std::string(path.GetString()), "save.sww");
    std::vector<BYTE> image = ReadFileBytes("save.sww");
    ASSERT_LE(offset + size, image.size());
    // The entry was written with flags 0, and its bytes must lie in the file unchanged at the
    // reported offset.
    EXPECT_EQ(std::vector<BYTE>(image.begin() + offset, image.begin() + offset + size), data);
    EXPECT_FALSE(GetArchiveEntryData("save.sww|stats.xml", path, offset, size, flags));
}

TEST(ResFileTest, ContainerWriteReadReplaceAndRemove)
{
    CArchiveTempFolder folder;
    std::string container = folder.Path("slot.sww");
    std::vector<BYTE> first = Bytes("first");
    std::vector<BYTE> second = PatternBytes(4000, 5);
    ASSERT_TRUE(CResFile::WriteContainerEntry(container.c_str(), "game2.xml", first.data(), 5, 0));
    ASSERT_TRUE(CResFile::WriteContainerEntry(container.c_str(), "Stats.xml", second.data(), 4000, 0, true));
    // Differs from the first entry only in case, so it replaces that entry instead of adding
    // another. Reading it back must give these 10 bytes and not "first".
    ASSERT_TRUE(CResFile::WriteContainerEntry(container.c_str(), "GAME2.XML", second.data(), 10, 0));

    std::vector<BYTE> back;
    ASSERT_TRUE(CResFile::ReadContainerEntry(container.c_str(), "game2.xml", back, 0));
    EXPECT_EQ(back, std::vector<BYTE>(second.begin(), second.begin() + 10));
    ASSERT_TRUE(CResFile::ReadContainerEntry(container.c_str(), "stats.xml", back, 0));
    EXPECT_EQ(back, second);

    ASSERT_TRUE(RemoveArchiveEntry((container + "|game2.xml").c_str(), 0));
    EXPECT_FALSE(CResFile::ReadContainerEntry(container.c_str(), "game2.xml", back, 0));
    // Removing one entry must leave the other readable.
    EXPECT_TRUE(CResFile::ReadContainerEntry(container.c_str(), "stats.xml", back, 0));
    EXPECT_FALSE(RemoveArchiveEntry((folder.Path("missing.sww") + "|x").c_str(), 0));
    // A name without "|" selects no entry, so nothing can be removed.
    EXPECT_FALSE(RemoveArchiveEntry(container.c_str(), 0));

    // Only the container is left in the folder: no temporary files behind.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST(ResFileTest, ContainerSignaturesAreCheckedWhenAsked)
{
    // Signature checks are in force while this guard holds false; the scope further down shows the
    // other setting.
    CLooseDataGuard loose(false);
    CArchiveTempFolder folder;
    std::string container = folder.Path("signed.sww");
    std::vector<BYTE> data = Bytes("payload");
    ASSERT_TRUE(CResFile::WriteContainerEntry(container.c_str(), "save", data.data(), 7, RESFILE_SIGN));
    std::vector<BYTE> back;
    ASSERT_TRUE(CResFile::ReadContainerEntry(container.c_str(), "save", back, RESFILE_VERIFY));

    std::vector<BYTE> image = ReadFileBytes(container);
    // One flipped bit behind the header is enough to fail verification, while a read that does not
    // ask for it still succeeds.
    image[RESARCHIVE_HEADER_SIZE + 2] ^= 1;
    WriteFileBytes(container, image);
    EXPECT_FALSE(CResFile::ReadContainerEntry(container.c_str(), "save", back, RESFILE_VERIFY));
    EXPECT_TRUE(CResFile::ReadContainerEntry(container.c_str(), "save", back, 0));
    // Neither removing nor writing touches a container that fails the check.
    EXPECT_FALSE(RemoveArchiveEntry((container + "|save").c_str(), RESFILE_VERIFY | RESFILE_SIGN));
    EXPECT_FALSE(CResFile::WriteContainerEntry(container.c_str(), "x", data.data(), 7, RESFILE_VERIFY | RESFILE_SIGN));
    // Comparing the whole file shows that the two refused calls wrote nothing.
    EXPECT_EQ(ReadFileBytes(container), image);
    {
        // While the guard holds true, the altered container reads even with RESFILE_VERIFY.
        CLooseDataGuard off(true);
        EXPECT_TRUE(CResFile::ReadContainerEntry(container.c_str(), "save", back, RESFILE_VERIFY));
    }

    // Removing with signing leaves a container that verifies again.
    std::string other = folder.Path("other.sww");
    ASSERT_TRUE(CResFile::WriteContainerEntry(other.c_str(), "a", data.data(), 7, RESFILE_SIGN));
    // From here on each step verifies the existing container and signs the result, so the
    // signature has to be renewed on every write and removal or the next step would fail.
    ASSERT_TRUE(CResFile::WriteContainerEntry(other.c_str(), "b", data.data(), 7, RESFILE_VERIFY | RESFILE_SIGN));
    ASSERT_TRUE(RemoveArchiveEntry((other + "|a").c_str(), RESFILE_VERIFY | RESFILE_SIGN));
    EXPECT_TRUE(CResFile::ReadContainerEntry(other.c_str(), "b", back, RESFILE_VERIFY));
    // The read of "b" just passed the same check, so this failure means the entry is gone and not
    // that the signature is bad.
    EXPECT_FALSE(CResFile::ReadContainerEntry(other.c_str(), "a", back, RESFILE_VERIFY));
}

TEST(ResFileTest, DamagedContainerIsNotOverwritten)
{
    CArchiveTempFolder folder;
    std::string container = folder.Path("broken.sww");
    std::vector<BYTE> junk = Bytes("not an archive at all");
    WriteFileBytes(container, junk);
    std::vector<BYTE> data = Bytes("x");
    // Writing creates a container only where there is none. A file that exists but cannot be read
    // as one is refused, because starting afresh would destroy its contents.
    EXPECT_FALSE(CResFile::WriteContainerEntry(container.c_str(), "save", data.data(), 1, 0));
    EXPECT_FALSE(RemoveArchiveEntry((container + "|save").c_str(), 0));
    // Both the write and the removal must have left the bytes as they were.
    EXPECT_EQ(ReadFileBytes(container), junk);
}
