/*
 * Runs the disk device against real files in the fixture's temporary folder, mostly through the
 * device manager. Files are prepared or inspected with the standard library and worked on through
 * the manager, so each side checks the other. The cases cover lookup without regard to case, open
 * modes, positions, times, whole-tree operations and listings. Failures are told apart by the
 * result code, which has to be read before another call can change it.
 */
#include "base/DiskDevice.h"
#include "base/Result.h"
#include "base/StandardDevices.h"
#include "tests/base/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Pivra::OpenModes;

using PivraDiskTest = PivraDeviceFixture;

TEST_F(PivraDiskTest, AFileIsFoundWhateverTheCaseAndKeepsItsName)
{
    ASSERT_TRUE(WriteThrough(At("Logs/zabrel.log"), "first line\n", Write | Create));
    EXPECT_EQ(ReadAll(At("Logs/zabrel.log")), "first line\n");
    // Folder and file names are both matched in any case, even where the file system itself tells
    // them apart.
    EXPECT_EQ(ReadThrough(At("LOGS/ZABREL.Log")), "first line\n");
    // Appending through another spelling reaches the same file.
    ASSERT_TRUE(WriteThrough(At("logs/Zabrel.LOG"), "second\n", Write | Create | Append));
    EXPECT_EQ(ReadAll(At("Logs/zabrel.log")), "first line\nsecond\n");
    // One name in the folder shows that appending under another spelling made no second file.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(At("Logs")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"zabrel.log"}));
    // Backslashes work as separators too.
    EXPECT_EQ(ReadThrough(m_Folder + "\\logs\\zabrel.log"), "first line\nsecond\n");
}

TEST_F(PivraDiskTest, OpenModesCreateReplaceAppendAndRefuse)
{
    const std::string path = At("modes.txt");
    WriteAll(path, "0123456789");
    // C alone replaces; C with A keeps and appends; W alone writes over from the start.
    ASSERT_TRUE(WriteThrough(path, "ab", Write | Create));
    EXPECT_EQ(ReadAll(path), "ab");
    ASSERT_TRUE(WriteThrough(path, "cd", Write | Create | Append));
    EXPECT_EQ(ReadAll(path), "abcd");
    // Without C nothing is cut off: "X" replaces the first byte of "abcd" and the other three
    // stay.
    ASSERT_TRUE(WriteThrough(path, "X", Write));
    EXPECT_EQ(ReadAll(path), "Xbcd");
    // Opening a missing file without C fails with the system's error.
    EXPECT_EQ(m_Manager->Open(At("missing.txt").c_str(), Read), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::FileNotFound);
    // A mode without R, W or C is refused.
    EXPECT_EQ(m_Manager->Open(path.c_str(), Positioning), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    // A read-only file opens for reading only.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(m_Manager->Open(path.c_str(), Write), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    EXPECT_EQ(ReadThrough(path), "Xbcd");
    Pivra::PathName name(path.c_str());
    Pivra::OpenMode mode = 0;
    ASSERT_TRUE(m_Manager->GetAccess(&name, &mode));
    // 109 is 255 without 2, 16 and 128. Setting Read | Write below brings all eight bits back.
    EXPECT_EQ(mode, 109u);
    ASSERT_TRUE(m_Manager->SetAccess(&name, Read | Write));
    ASSERT_TRUE(m_Manager->GetAccess(&name, &mode));
    EXPECT_EQ(mode, 255u);
}

TEST_F(PivraDiskTest, MissingParentFoldersAreCreated)
{
    // Neither "a" nor "a/b" exists yet; the open with C makes both.
    ASSERT_TRUE(WriteThrough(At("a/b/c.txt"), "deep", Write | Create));
    EXPECT_EQ(ReadAll(At("a/b/c.txt")), "deep");
    Pivra::PathName folder(At("x/y/z").c_str());
    EXPECT_TRUE(m_Manager->CreateDirectory(&folder));
    EXPECT_TRUE(fs::is_directory(At("x/y/z")));
    // An existing folder is an error, not a silent success, and CreateFile() below treats an
    // existing file the same way.
    EXPECT_FALSE(m_Manager->CreateDirectory(&folder));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::AlreadyExist);
    Pivra::PathName file(At("p/q/new.txt").c_str());
    EXPECT_TRUE(m_Manager->CreateFile(&file));
    EXPECT_TRUE(m_Manager->IsFile(&file));
    EXPECT_FALSE(m_Manager->IsDirectory(&file));
    EXPECT_FALSE(m_Manager->CreateFile(&file));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::AlreadyExist);
}

TEST_F(PivraDiskTest, PositionsSizesAndTheEnd)
{
    WriteAll(At("pos.bin"), "abcdefghij");
    Pivra::DeviceFile* file = m_Manager->Open(At("pos.bin").c_str(), Read | Positioning);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 10u);
    char buffer[4] = {};
    uint32 got = 0;
    EXPECT_TRUE(file->Read(buffer, 4, &got));
    EXPECT_EQ(got, 4u);
    uint64 remaining = 0;
    // 10 bytes less the 4 just read leaves 6.
    EXPECT_TRUE(file->GetRemaining(&remaining));
    EXPECT_EQ(remaining, 6u);
    EXPECT_TRUE(file->Seek(Pivra::kSeekToEnd));
    EXPECT_TRUE(file->IsAtEnd());
    // A read at the end answers false without an error.
    Pivra::SetResult(Pivra::Results::Ok);
    EXPECT_FALSE(file->Read(buffer, 4, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Ok);
    // Having hit the end does not stick: the file can be positioned and used again.
    EXPECT_TRUE(file->Seek(2));
    uint64 at = 0;
    EXPECT_TRUE(file->Tell(&at));
    EXPECT_EQ(at, 2u);
    m_Manager->Close(file);
    // Without O a file refuses positions.
    file = m_Manager->Open(At("pos.bin").c_str(), Read);
    ASSERT_NE(file, nullptr);
    // Even position 0, where the file already stands, is refused without the O mode.
    EXPECT_FALSE(file->Seek(0));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    m_Manager->Close(file);
}

TEST_F(PivraDiskTest, TimesAndTouch)
{
    const std::string path = At("times.txt");
    WriteAll(path, "t");
    // Two days back, but checked against 47 hours: the spare hour allows for clock conversion and
    // rounding. The 5 seconds after the touch do the same.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(path, old);
    Pivra::PathName name(path.c_str());
    const int32 before = m_Manager->GetModificationTime(&name);
    const int32 now = int32(std::time(nullptr));
    EXPECT_LT(before, now - 47 * 3600);
    EXPECT_GT(m_Manager->GetCreationTime(&name), 0);
    EXPECT_GT(m_Manager->GetAccessTime(&name), 0);
    EXPECT_TRUE(m_Manager->Touch(&name));
    EXPECT_GE(m_Manager->GetModificationTime(&name), now - 5);
    // Touch makes a missing file and refuses a folder.
    Pivra::PathName fresh(At("fresh.txt").c_str());
    EXPECT_TRUE(m_Manager->Touch(&fresh));
    EXPECT_TRUE(fs::exists(At("fresh.txt")));
    Pivra::PathName folder(m_Folder.c_str());
    EXPECT_FALSE(m_Manager->Touch(&folder));
    Pivra::PathName missing(At("nothing").c_str());
    // -1 marks a missing file, so it cannot be mistaken for a real time here.
    EXPECT_EQ(m_Manager->GetModificationTime(&missing), -1);
}

TEST_F(PivraDiskTest, CopyMoveAndDelete)
{
    WriteAll(At("src/one.txt"), "one");
    WriteAll(At("dst/one.txt"), "old");
    Pivra::PathName source(At("src/one.txt").c_str());
    Pivra::PathName target(At("dst/one.txt").c_str());
    // Calling the device directly skips the manager, so both paths are resolved by hand first, and
    // the error is read from the device instead of GetResult().
    Pivra::Device* disk = &Pivra::GetStandardDevices()->m_Disk;
    ASSERT_TRUE(m_Manager->Resolve(&source));
    ASSERT_TRUE(m_Manager->Resolve(&target));
    // Plain Copy() never overwrites: the target keeps "old". CopyInto() is the call that replaces
    // it.
    EXPECT_FALSE(disk->Copy(&source, &target));
    EXPECT_EQ(disk->GetLastError(), Pivra::Results::AlreadyExist);
    EXPECT_EQ(ReadAll(At("dst/one.txt")), "old");
    // Copy into replaces an existing file; onto a folder it lands inside.
    EXPECT_TRUE(m_Manager->CopyInto(&source, &target));
    EXPECT_EQ(ReadAll(At("dst/one.txt")), "one");
    fs::create_directories(At("other"));
    Pivra::PathName other(At("other").c_str());
    // The target is a folder, so the file keeps its own name inside it and becomes other/one.txt.
    EXPECT_TRUE(m_Manager->MoveInto(&source, &other));
    EXPECT_FALSE(fs::exists(At("src/one.txt")));
    EXPECT_EQ(ReadAll(At("other/one.txt")), "one");
    // A whole folder moves and copies as a tree.
    WriteAll(At("tree/a/b.txt"), "b");
    Pivra::PathName tree(At("tree").c_str());
    Pivra::PathName copied(At("copied").c_str());
    // "copied" does not exist yet, so it becomes the copy itself and not a folder around it.
    EXPECT_TRUE(m_Manager->Copy(&tree, &copied));
    EXPECT_EQ(ReadAll(At("copied/a/b.txt")), "b");
    Pivra::PathName moved(At("moved").c_str());
    EXPECT_TRUE(m_Manager->Move(&tree, &moved));
    EXPECT_FALSE(fs::exists(At("tree")));
    EXPECT_EQ(ReadAll(At("moved/a/b.txt")), "b");
    // A read-only file is not deleted.
    fs::permissions(At("other/one.txt"), fs::perms::owner_read);
    Pivra::PathName locked(At("other/one.txt").c_str());
    EXPECT_FALSE(m_Manager->Delete(&locked));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::AccessDenied);
    Pivra::PathName missing(At("none").c_str());
    EXPECT_FALSE(m_Manager->Delete(&missing));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::NotFound);
}

TEST_F(PivraDiskTest, TreeWalksNeverFollowALinkOutOfTheTree)
{
    WriteAll(At("outside/keep.txt"), "keep");
    WriteAll(At("doomed/inner/file.txt"), "x");
    // A hidden file has to be removed as well, or its folder would not be empty and could not be
    // deleted.
    WriteAll(At("doomed/.hidden"), "h");
    // The link points to a folder outside the tree; a walk that followed it would copy or delete
    // keep.txt.
    fs::create_directory_symlink(At("outside"), At("doomed/inner/link"));
    // A copy takes the link as a link.
    Pivra::PathName doomed(At("doomed").c_str());
    Pivra::PathName copy(At("copy").c_str());
    EXPECT_TRUE(m_Manager->Copy(&doomed, &copy));
    EXPECT_TRUE(fs::is_symlink(At("copy/inner/link")));
    // The link's text is kept as it was, so the copy points to the same outside folder.
    EXPECT_EQ(fs::read_symlink(At("copy/inner/link")), fs::path(At("outside")));
    EXPECT_TRUE(m_Manager->Delete(&doomed));
    EXPECT_FALSE(fs::exists(At("doomed")));
    EXPECT_EQ(ReadAll(At("outside/keep.txt")), "keep");
    Pivra::PathName copyName(At("copy").c_str());
    // The copy holds a link to the same folder, so deleting it puts keep.txt to the test a second
    // time.
    EXPECT_TRUE(m_Manager->Delete(&copyName));
    EXPECT_EQ(ReadAll(At("outside/keep.txt")), "keep");
}

TEST_F(PivraDiskTest, ListingTakesEveryEntryOrThePatternsOnes)
{
    // "a.txt" and "A.TXT" are two files here, which needs a file system that tells case apart.
    for (const char* name : {"a.txt", "b.log", "c.txt", ".hidden", "A.TXT"})
        WriteAll(At(std::string("list/") + name), "x");
    // A folder with a matching name shows that patterns select by name and not by kind.
    fs::create_directories(At("list/sub.txt"));
    auto list = [&](const char* pattern) {
        std::set<std::string> names;
        Pivra::PathName folder(At("list/").c_str());
        Pivra::DirectoryIterator* it = m_Manager->OpenDirectory(&folder, pattern);
        EXPECT_NE(it, nullptr);
        // ASSERT_NE cannot be used in a lambda that returns a value, so a null iterator is
        // reported above and left here.
        if (!it)
            return names;
        // The iterator stands on its first entry when opened, so the entry is read before Next().
        // GetName() cuts it down to its last part.
        for (; it->HasEntry(); it->Next())
            names.insert(Pivra::PathName(*it->GetEntry()).GetName().CStr());
        m_Manager->CloseDirectory(it);
        return names;
    };
    // Unlike path lookup, patterns respect case, so "A.TXT" is not matched.
    EXPECT_EQ(list("*.txt"), (std::set<std::string>{"a.txt", "c.txt", "sub.txt"}));
    // A null pattern takes everything except names that start with a dot.
    EXPECT_EQ(list(nullptr), (std::set<std::string>{"a.txt", "b.log", "c.txt", "A.TXT", "sub.txt"}));
    EXPECT_EQ(list("?.log"), (std::set<std::string>{"b.log"}));
    Pivra::PathName file(At("list/a.txt").c_str());
    // Listing a file gives null and BadParameter, not an empty listing.
    EXPECT_EQ(m_Manager->OpenDirectory(&file, nullptr), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::BadParameter);
}

} // namespace
