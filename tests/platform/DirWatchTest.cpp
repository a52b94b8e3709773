/*
 * Exercises a folder watch on real files, with a new temporary folder for each test. A test opens
 * the watch, changes something, and reads the outcome from the result of Wait and the names it
 * collects. Wait can also end by its timeout, by Wake from any thread, or with a request to
 * rescan. A watch that does not notify only times out or wakes, so finding the changes is then up
 * to the caller.
 */
#include "platform/DirWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DirWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "quor_dirwatch_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and m_Folder can only be set afterwards.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_Folder = templ;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal, so cleaning up
        // cannot fail a test.
        fs::remove_all(m_Folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (fs::path(m_Folder) / name).string(); }

    void WriteFile(const std::string& path, const std::string& text)
    {
        // The stream closes when the function returns, so the text is written out before the
        // caller's next step.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Waits up to 5 s for an event that names name; the results seen on the way.
    bool WaitForName(Platform::CDirWatch& watch, const std::string& name)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> names;
            // One change can produce several reports, and the wanted name need not be in the
            // first, so short waits are repeated until the deadline.
            watch.Wait(100, names);
            for (const std::string& reported : names)
                if (reported == name)
                    return true;
        }
        return false;
    }

    std::string m_Folder;
};

TEST_F(DirWatchTest, OpenRefusesWhatIsNoFolder)
{
    Platform::CDirWatch watch;
    EXPECT_FALSE(watch.Open(PathOf("missing")));
    WriteFile(PathOf("plain.txt"), "x");
    EXPECT_FALSE(watch.Open(PathOf("plain.txt")));
    EXPECT_FALSE(watch.Open(""));
    // The same object is used after three refused calls, so a failed Open must leave it ready for
    // another.
    EXPECT_TRUE(watch.Open(m_Folder));
    EXPECT_TRUE(watch.IsNotifying());
    EXPECT_EQ(watch.GetFolder(), m_Folder);
}

struct SChangeCase {
    const char* m_Label;
    // Makes the change of "target.xml" in the folder.
    std::function<void(const std::string& folder)> m_Change;
};

class DirWatchChangeTest : public DirWatchTest, public ::testing::WithParamInterface<SChangeCase> {
};

TEST_P(DirWatchChangeTest, ReportsTheChangedName)
{
    // Both files exist before the watch opens, so their creation cannot be mistaken for the change
    // under test.
    WriteFile(PathOf("target.xml"), "old");
    WriteFile(PathOf("other.xml"), "other");
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(m_Folder));
    ASSERT_TRUE(watch.IsNotifying());
    GetParam().m_Change(m_Folder);
    EXPECT_TRUE(WaitForName(watch, "target.xml")) << GetParam().m_Label;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DirWatchChangeTest,
    ::testing::Values(
        SChangeCase{"written and closed",
                    [](const std::string& folder) {
                        std::ofstream out(folder + "/target.xml", std::ios::binary | std::ios::trunc);
                        out << "new";
                    }},
        SChangeCase{"replaced by a rename",
                    [](const std::string& folder) {
                        {
                            std::ofstream out(folder + "/target.tmp", std::ios::binary);
                            out << "new";
                        }
                        // The text was written under the other name, so only the rename itself can
                        // report target.xml. This is how programs commonly replace a file in one
                        // step.
                        fs::rename(folder + "/target.tmp", folder + "/target.xml");
                    }},
        SChangeCase{"both times touched",
                    [](const std::string& folder) {
                        // Only the access and modification times are set; the content is never
                        // opened for writing, so this must be noticed as a change of attributes.
                        struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
                        ::utimensat(AT_FDCWD, (folder + "/target.xml").c_str(), times, 0);
                    }},
        SChangeCase{"mode changed",
                    [](const std::string& folder) { ::chmod((folder + "/target.xml").c_str(), 0600); }}),
    [](const ::testing::TestParamInfo<SChangeCase>& info) { return std::to_string(info.index); });

TEST_F(DirWatchTest, NothingChangedTimesOut)
{
    WriteFile(PathOf("quiet.xml"), "x");
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(m_Folder));
    std::vector<std::string> names;
    EXPECT_EQ(watch.Wait(50, names), Platform::EDirWatchResult::Timeout);
    EXPECT_TRUE(names.empty());
}

TEST_F(DirWatchTest, ReadingAFileIsNoChange)
{
    WriteFile(PathOf("read.xml"), "content");
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(m_Folder));
    {
        std::ifstream in(PathOf("read.xml"));
        std::string text;
        in >> text;
    }
    std::vector<std::string> names;
    // The result is not checked; what matters is that opening and reading the file reports no
    // name.
    watch.Wait(100, names);
    EXPECT_TRUE(names.empty());
}

TEST_F(DirWatchTest, WakeEndsALongWaitFromAnotherThread)
{
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(m_Folder));
    std::thread waker([&] {
        // The delay makes it likely that the main thread is already inside Wait. The opposite
        // order has its own test below.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        watch.Wake();
    });
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> names;
    // The timeout is twice the 5 s limit checked below, so a wake that got lost cannot pass as a
    // slow one.
    Platform::EDirWatchResult result = watch.Wait(10000, names);
    auto waited = std::chrono::steady_clock::now() - start;
    waker.join();
    EXPECT_EQ(result, Platform::EDirWatchResult::Woken);
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST_F(DirWatchTest, WakeBeforeTheWaitIsKept)
{
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(m_Folder, false));
    watch.Wake();
    std::vector<std::string> names;
    EXPECT_EQ(watch.Wait(5000, names), Platform::EDirWatchResult::Woken);
    // The first Wait uses up the stored wake, so the second one runs to its timeout.
    EXPECT_EQ(watch.Wait(20, names), Platform::EDirWatchResult::Timeout);
}

TEST_F(DirWatchTest, PollingWatchOnlyTimesOut)
{
    WriteFile(PathOf("polled.xml"), "old");
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(m_Folder, false));
    EXPECT_FALSE(watch.IsNotifying());
    // The file really changes while the watch is open, yet neither a result nor a name tells of it
    // in this mode.
    WriteFile(PathOf("polled.xml"), "new");
    std::vector<std::string> names;
    EXPECT_EQ(watch.Wait(50, names), Platform::EDirWatchResult::Timeout);
    EXPECT_TRUE(names.empty());
}

TEST_F(DirWatchTest, RemovedFolderAsksForARescanAndFallsBackToPolling)
{
    std::string inner = PathOf("inner");
    fs::create_directory(inner);
    Platform::CDirWatch watch;
    ASSERT_TRUE(watch.Open(inner));
    ASSERT_TRUE(watch.IsNotifying());
    fs::remove_all(inner);
    bool rescan = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Removing the folder may bring other results first, so the loop goes on until Rescan comes or
    // 5 s have passed.
    while (!rescan && std::chrono::steady_clock::now() < deadline) {
        std::vector<std::string> names;
        rescan = watch.Wait(100, names) == Platform::EDirWatchResult::Rescan;
    }
    EXPECT_TRUE(rescan);
    // The notification ended with the folder, and callers can see here that they have to poll from
    // now on.
    EXPECT_FALSE(watch.IsNotifying());
}

TEST_F(DirWatchTest, ModificationTimeHasNanosecondsAndIsZeroWhenAbsent)
{
    EXPECT_EQ(Platform::GetModificationTimeNs(PathOf("absent")), 0);
    EXPECT_EQ(Platform::GetModificationTimeNs(""), 0);
    WriteFile(PathOf("timed.xml"), "x");
    // The first entry is the access time, which UTIME_OMIT leaves unchanged; the second is the
    // modification time.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, PathOf("timed.xml").c_str(), times, 0), 0);
    // The sum is 1700000000123456789, which fits in 64 bits. The LL suffixes keep the product from
    // being computed in int, where it would overflow.
    EXPECT_EQ(Platform::GetModificationTimeNs(PathOf("timed.xml")), 1700000000LL * 1000000000LL + 123456789LL);
}

} // namespace
