/*
 * Opens, fills, lists and deletes named memory blocks through the device manager, using paths that
 * start with "mem:". Several files can share one block, and its lifetime depends on which of them
 * are still open or on whether it was made by CreateFile. Options in angle brackets before the
 * name choose the kind of block and its size. Failures are read from GetResult right after the
 * failing call, before another call can replace the value.
 */
#include "base/MemDevice.h"
#include "base/Result.h"
#include "base/StandardDevices.h"
#include "tests/base/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Pivra::OpenModes;

class PivraMemDeviceTest : public PivraDeviceFixture {
protected:
    // Writes count bytes through a new file and answers how many were taken.
    uint32 Take(const char* path, uint32 count, Pivra::OpenMode mode = Write)
    {
        Pivra::DeviceFile* file = m_Manager->Open(path, mode);
        if (!file)
            return 0;
        std::string data(count, 'm');
        uint32 written = 0;
        file->Write(data.data(), count, &written);
        m_Manager->Close(file);
        return written;
    }
    static bool Registered(const char* name)
    {
        return Pivra::GetMemoryBlockRegistry()->Find(name) != nullptr;
    }
};

TEST_F(PivraMemDeviceTest, PagedAndStaticBlocksAndDecimalOptions)
{
    // A paged block is sized in whole pages, so maxsize=8 still takes all 10 bytes.
    Pivra::DeviceFile* keep = m_Manager->Open("mem:<maxsize=8>paged", Write | Read);
    ASSERT_NE(keep, nullptr);
    uint32 written = 0;
    EXPECT_TRUE(keep->Write("0123456789", 10, &written));
    EXPECT_EQ(written, 10u);
    m_Manager->Close(keep);
    keep = m_Manager->Open("mem:<mode=STATIC,maxsize=8>flat", Write | Read);
    ASSERT_NE(keep, nullptr);
    // A static block is exactly as large as asked. The write keeps 8 of the 10 bytes and still
    // returns true, so a caller has to compare the written count to notice the loss.
    EXPECT_TRUE(keep->Write("0123456789", 10, &written));
    EXPECT_EQ(written, 8u);
    EXPECT_EQ(keep->GetSize(), 8u);
    m_Manager->Close(keep);
    // 0x100 reads as 0: the default block of 4 MiB, not one page.
    EXPECT_EQ(Take("mem:<maxsize=0x100>hex", 5000), 5000u);
    // 256 bytes round up to one page of 4096, and the remaining 904 of the 5000 bytes are not
    // taken.
    EXPECT_EQ(Take("mem:<maxsize=256>dec", 5000), 4096u);
    // Below 4 is refused.
    EXPECT_EQ(m_Manager->Open("mem:<maxsize=3>tiny", Write), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::BadParameter);
}

TEST_F(PivraMemDeviceTest, BlocksLiveWhileAFileIsOpen)
{
    // Reading alone does not create a block.
    EXPECT_EQ(m_Manager->Open("mem:none", Read), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::FileNotFound);
    Pivra::DeviceFile* writer = m_Manager->Open("mem:block", Write | Create);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(Registered("block"));
    uint32 written = 0;
    writer->Write("abc", 3, &written);
    Pivra::DeviceFile* reader = m_Manager->Open("mem:block", Read);
    ASSERT_NE(reader, nullptr);
    // The reader still holds the block, so closing its writer neither removes it nor loses the
    // bytes, which are read back below.
    m_Manager->Close(writer);
    EXPECT_TRUE(Registered("block"));
    // A block with an open reader is not deleted.
    Pivra::PathName name("mem:block");
    EXPECT_FALSE(m_Manager->Delete(&name));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::AccessDenied);
    char text[4] = {};
    uint32 got = 0;
    EXPECT_TRUE(reader->Read(text, 3, &got));
    EXPECT_STREQ(text, "abc");
    // With the last file closed the block goes away, although nobody deleted it.
    m_Manager->Close(reader);
    EXPECT_FALSE(Registered("block"));
    // One made by CreateFile stays until deleted.
    Pivra::PathName made("mem:made");
    EXPECT_TRUE(m_Manager->CreateFile(&made));
    EXPECT_TRUE(Registered("made"));
    // Creating a name that exists is refused and does not replace the block.
    EXPECT_FALSE(m_Manager->CreateFile(&made));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::AlreadyExist);
    EXPECT_TRUE(m_Manager->Delete(&made));
    EXPECT_FALSE(Registered("made"));
}

TEST_F(PivraMemDeviceTest, OpenPositionsAndEmptying)
{
    Pivra::DeviceFile* first = m_Manager->Open("mem:pos", Read | Write | Create | Positioning);
    ASSERT_NE(first, nullptr);
    uint32 written = 0;
    first->Write("hello", 5, &written);
    // Write-only starts at the end; read-write at the start.
    Pivra::DeviceFile* appender = m_Manager->Open("mem:pos", Write);
    ASSERT_NE(appender, nullptr);
    EXPECT_EQ(appender->GetPosition(), 5u);
    Pivra::DeviceFile* both = m_Manager->Open("mem:pos", Read | Write);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetPosition(), 0u);
    // This file was opened without Positioning, so even a seek to where it already stands is
    // refused.
    EXPECT_FALSE(both->Seek(0));
    // W|C empties the block; files with O go back to the start.
    Pivra::DeviceFile* again = m_Manager->Open("mem:pos", Write | Create);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(first->GetSize(), 0u);
    EXPECT_EQ(first->GetPosition(), 0u);
    // The block is now empty, so 3 lies past its end. Seeking to the end still works and means
    // position 0.
    EXPECT_FALSE(first->Seek(3));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::OutOfRange);
    EXPECT_TRUE(first->Seek(Pivra::kSeekToEnd));
    // IsAtEnd needs R.
    EXPECT_FALSE(again->IsAtEnd());
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    // All four handles keep the block in use, so each has to be closed.
    for (Pivra::DeviceFile* file : {first, appender, both, again})
        m_Manager->Close(file);
}

TEST_F(PivraMemDeviceTest, UserBuffersAreRegisteredNotNamedByAddress)
{
    // An address given as a number in the path is refused, and no block is left behind under that
    // name.
    EXPECT_EQ(m_Manager->Open("mem:<userbuffer=4096,maxsize=16>raw", Read | Write | Create), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::BadParameter);
    EXPECT_FALSE(Registered("raw"));
    static const char kData[] = "caller's bytes";
    Pivra::MemDevice& device = Pivra::GetStandardDevices()->m_Memory;
    // The size includes the terminating zero, so 15 bytes are registered and the read below must
    // return all of them.
    ASSERT_TRUE(device.RegisterUserBuffer("mine", kData, sizeof(kData)));
    EXPECT_FALSE(device.RegisterUserBuffer("mine", kData, sizeof(kData)));
    // The device is called directly here, so its own last error is checked. Errors of calls
    // through the manager are read with GetResult.
    EXPECT_EQ(device.GetLastError(), Pivra::Results::AlreadyExist);
    // A registered buffer can be read but not opened for writing.
    EXPECT_EQ(m_Manager->Open("mem:mine", Write), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    EXPECT_EQ(ReadThrough("mem:mine"), std::string(kData, sizeof(kData)));
}

TEST_F(PivraMemDeviceTest, MemItselfIsAFolderListingEveryBlock)
{
    Pivra::PathName root("mem:");
    EXPECT_TRUE(m_Manager->Exists(&root));
    EXPECT_TRUE(m_Manager->IsDirectory(&root));
    Pivra::PathName a("mem:a.txt");
    Pivra::PathName b("mem:b.bin");
    ASSERT_TRUE(m_Manager->CreateFile(&a));
    ASSERT_TRUE(m_Manager->CreateFile(&b));
    EXPECT_TRUE(m_Manager->IsFile(&a));
    // The iterator starts on the first entry, so HasEntry is tested before any Next. Names go into
    // a set because no listing order is promised. A null iterator only records a failure, since
    // ASSERT cannot be used in a lambda that returns a value, so the loop tests it too.
    auto list = [&](const char* pattern) {
        std::set<std::string> names;
        Pivra::DirectoryIterator* it = m_Manager->OpenDirectory(&root, pattern);
        EXPECT_NE(it, nullptr);
        for (; it && it->HasEntry(); it->Next())
            names.insert(it->GetEntry()->GetText());
        m_Manager->CloseDirectory(it);
        return names;
    };
    // A null pattern lists everything. Entries carry the full path with "mem:", while "*.txt" is
    // enough to match one.
    EXPECT_EQ(list(nullptr), (std::set<std::string>{"mem:a.txt", "mem:b.bin"}));
    EXPECT_EQ(list("*.txt"), (std::set<std::string>{"mem:a.txt"}));
    EXPECT_TRUE(m_Manager->Delete(&a));
    EXPECT_EQ(list(nullptr), (std::set<std::string>{"mem:b.bin"}));
}

} // namespace
