/*
 * Tests file watching from registration to delivery. An owner derived from CFileChangeNotify adds
 * files, the shared CFileChangeManager has one thread per folder detect changes and queue a
 * notice, and a Deliver call later runs OnFileChanged on the calling thread. The user value given
 * at registration decides which delivery takes the notice. Owners hold references to the manager,
 * which appears with the first and goes with the last. Since detection happens on other threads,
 * tests poll the pending count before they deliver.
 */
#include "engine/services/FileChangeManager.h"
#include "engine/services/FileChangeNotify.h"

#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One received callback. The thread id is kept so that tests can prove which thread the delivery
// ran on.
struct SCall {
    std::string m_Name;
    int32 m_UserValue;
    DWORD m_ThreadId;
};

// Stores each callback under a mutex, because deliveries may come from a different thread than the
// one that reads them, and then runs an optional hook.
class CRecordingOwner : public CFileChangeNotify {
public:
    void OnFileChanged(const CZQString& fileName, int32 userValue) override
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Calls.push_back({fileName.GetString(), userValue, Platform::GetCurrentThreadId()});
        }
        // Runs after the mutex is released, so a hook may block or call back into this owner
        // without holding up Calls().
        if (m_OnChange)
            m_OnChange(*this, fileName);
    }

    // Returns a copy, so the caller can look through it while further callbacks arrive.
    std::vector<SCall> Calls()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Calls;
    }

    // Not protected by the mutex: set it before a delivery can run.
    std::function<void(CRecordingOwner&, const CZQString&)> m_OnChange;

private:
    std::mutex m_Mutex;
    std::vector<SCall> m_Calls;
};

// A thread's id doubles as the user value that directs a notice to that thread.
int32 OwnThreadValue()
{
    return static_cast<int32>(Platform::GetCurrentThreadId());
}

// Polls cond every few milliseconds for at most 5 s.
bool WaitUntil(const std::function<bool()>& cond)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, so a condition that came true during the final sleep still counts.
    return cond();
}

// Reads as 0 when there is no manager, so a wait for a notice then times out instead of
// dereferencing null.
int32 PendingCount()
{
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    return manager ? manager->GetPendingCount() : 0;
}

// Names of the threads of this process that carry name.
int32 CountThreadsNamed(const std::string& name)
{
    int32 count = 0;
    std::error_code error;
    // Linux lists each thread of the process as a folder here, with its name in the file comm. The
    // kernel keeps 15 characters of a name, enough for WatchDirThread with its 14. With the error
    // code, a folder that cannot be opened counts as no threads instead of throwing.
    for (const auto& entry : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(entry.path() / "comm");
        std::string text;
        std::getline(comm, text);
        if (text == name)
            ++count;
    }
    return count;
}

class FileChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests count references or expect the manager to vanish, so an owner left over
        // from an earlier test would falsify them.
        ASSERT_EQ(CFileChangeManager::GetInstance(), nullptr) << "a manager leaked from an earlier test";
        std::mt19937_64 random(std::random_device{}());
        // A random number in the name keeps test runs that happen at the same time out of each
        // other's folders.
        m_Folder = (fs::temp_directory_path() / ("quor_filechange_" + std::to_string(random()))).string();
        fs::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // Both switches are static and would carry over into the next test. Owners local to a test
        // body are already gone here, so the folder is no longer watched when it is removed.
        CFileChangeManager::SetWatchThreadsEnabled(true);
        CFileChangeManager::SetPollingOnly(false);
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }

    std::string MakeFile(const std::string& name, const std::string& text = "content")
    {
        fs::path path = fs::path(m_Folder) / name;
        // The name may contain subfolders, which are created on the way.
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path.string();
    }

    static void Rewrite(const std::string& path, const std::string& text)
    {
        // The stream closes at the end of the function, so the new content has been handed to the
        // system before a test starts to wait.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string m_Folder;
};

// --- reference count ---------------------------------------------------------

struct SReferenceCase {
    // Deltas are applied in turn, and the answer at the same index is what AddReference must
    // return for that step.
    std::vector<int32> m_Deltas;
    std::vector<bool> m_Answers;
    int32 m_FinalCount;
};

class FileChangeReferenceTest : public ::testing::TestWithParam<SReferenceCase> {
};

TEST_P(FileChangeReferenceTest, AnswersWhetherTheCountIsAboveZero)
{
    CFileChangeManager manager;
    EXPECT_EQ(manager.GetReferenceCount(), 0);
    const SReferenceCase& c = GetParam();
    // The answer reflects the count after the change: from 0, a delta of -1 gives -1 and false,
    // and a following 2 gives 1 and true. The count is not held at zero, otherwise that last case
    // would end at 2.
    for (size_t i = 0; i < c.m_Deltas.size(); ++i)
        EXPECT_EQ(manager.AddReference(c.m_Deltas[i]), c.m_Answers[i]) << "step " << i;
    EXPECT_EQ(manager.GetReferenceCount(), c.m_FinalCount);
}

INSTANTIATE_TEST_SUITE_P(Steps, FileChangeReferenceTest,
                         ::testing::Values(SReferenceCase{{0}, {false}, 0},
                                           SReferenceCase{{1}, {true}, 1},
                                           SReferenceCase{{1, -1}, {true, false}, 0},
                                           SReferenceCase{{1, 0, 0}, {true, true, true}, 1},
                                           SReferenceCase{{2, -1, -1}, {true, true, false}, 0},
                                           SReferenceCase{{-1}, {false}, -1},
                                           SReferenceCase{{-1, 1}, {false, false}, 0},
                                           SReferenceCase{{-1, 2}, {false, true}, 1}));

TEST_F(FileChangeTest, OwnersShareOneManagerThatGoesWithTheLast)
{
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);
    // Constructing an owner creates the manager and takes a reference, before any file is added.
    auto first = std::make_unique<CRecordingOwner>();
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetReferenceCount(), 1);
    auto second = std::make_unique<CRecordingOwner>();
    EXPECT_EQ(CFileChangeManager::GetInstance(), manager);
    EXPECT_EQ(manager->GetReferenceCount(), 2);
    first.reset();
    EXPECT_EQ(CFileChangeManager::GetInstance(), manager);
    EXPECT_EQ(manager->GetReferenceCount(), 1);
    second.reset();
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);
}

TEST_F(FileChangeTest, ShutDownReleaseKeepsAHeldManagerAndDropsAnUnheldOne)
{
    // Without a manager the call does nothing, and in particular does not create one.
    CFileChangeManager::ReleaseUnused();
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);

    auto owner = std::make_unique<CRecordingOwner>();
    CFileChangeManager::ReleaseUnused();
    ASSERT_NE(CFileChangeManager::GetInstance(), nullptr);
    EXPECT_EQ(CFileChangeManager::GetInstance()->GetReferenceCount(), 1);

    // An owner that gave its reference back early leaves a manager nobody holds.
    EXPECT_FALSE(CFileChangeManager::GetInstance()->AddReference(-1));
    CFileChangeManager::ReleaseUnused();
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);
    // The owner still ends cleanly without a manager.
    owner.reset();
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);
}

TEST_F(FileChangeTest, FreshWatchRecordHasEmptyTexts)
{
    CFileChangeManager::FILEWATCHINFO info;
    EXPECT_TRUE(info.m_FilePath.IsEmpty());
    EXPECT_TRUE(info.m_FileName.IsEmpty());
}

// --- registration --------------------------------------------------------------

TEST_F(FileChangeTest, RegistrationFillsTheRecord)
{
    std::string path = MakeFile("Data/Config/Assets.xml");
    CRecordingOwner owner;
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    CZQString normalised = CFileChangeNotify::NormalizeName(path.c_str());
    int32 first = manager->RegisterFile(normalised, CZQString(path.c_str()), &owner, 77);
    // The manager accepts the same file and owner a second time under the next id; refusing
    // duplicates is left to AddFile.
    int32 second = manager->RegisterFile(normalised, CZQString(path.c_str()), &owner, 78);
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    CFileChangeManager::FILEWATCHINFO info;
    ASSERT_TRUE(manager->GetWatchInfo(first, info));
    EXPECT_EQ(info.m_Id, first);
    EXPECT_EQ(info.m_UserValue, 77);
    // Two names are kept: the normalised one for matching, and the spelling the caller used, which
    // is handed back in callbacks.
    EXPECT_STREQ(info.m_FilePath.GetString(), normalised.GetString());
    EXPECT_STREQ(info.m_FileName.GetString(), path.c_str());
    EXPECT_EQ(info.m_Owner, &owner);
    ASSERT_NE(info.m_Watcher, nullptr);
    EXPECT_EQ(info.m_Watcher->GetFolder(), fs::path(path).parent_path().string());

    // A file that does not exist gets no watch and no id; valid ids are above 0, so -1 cannot be
    // mistaken for one.
    EXPECT_EQ(manager->RegisterFile(CZQString("missing.xml"), CZQString((m_Folder + "/missing.xml").c_str()), &owner, 0),
              -1);
    EXPECT_TRUE(manager->UnregisterFile(first));
    // The id is gone after the first call, so repeating it is harmless and answers false.
    EXPECT_FALSE(manager->UnregisterFile(first));
    EXPECT_FALSE(manager->GetWatchInfo(first, info));
}

TEST_F(FileChangeTest, NormalisedNamesFoldCaseSeparatorsAndLeadingDot)
{
    // Normalising is pure text work, as none of these files exist. Each leading "./" is dropped,
    // while a leading slash stays and keeps an absolute path absolute; null and empty both become
    // empty.
    struct SCase {
        const char* m_In;
        const char* m_Out;
    } cases[] = {
        {"Data\\Config\\Game\\Assets.XML", "data/config/game/assets.xml"},
        {"./data/x.fx", "data/x.fx"},
        {"././a/b", "a/b"},
        {"/Abs/Path.txt", "/abs/path.txt"},
        {"", ""},
        {nullptr, ""},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(CFileChangeNotify::NormalizeName(c.m_In).GetString(), c.m_Out) << (c.m_In ? c.m_In : "(null)");
}

TEST_F(FileChangeTest, AddFileRefusesMissingFilesAndDuplicatesOfTheSameOwner)
{
    std::string path = MakeFile("Shader.fx");
    CRecordingOwner owner;
    CRecordingOwner other;
    EXPECT_FALSE(owner.AddFile((m_Folder + "/absent.fx").c_str(), true, 0));
    EXPECT_FALSE(owner.AddFile("", true, 0));
    EXPECT_FALSE(owner.AddFile(nullptr, true, 0));
    EXPECT_TRUE(owner.AddFile(path.c_str(), true, 0));
    EXPECT_FALSE(owner.AddFile(path.c_str(), true, 0));
    // Another spelling of the same file is the same watch.
    std::string upper = m_Folder + "/SHADER.FX";
    EXPECT_FALSE(owner.AddFile(upper.c_str(), true, 0));
    // Another owner may watch the same file.
    EXPECT_TRUE(other.AddFile(path.c_str(), true, 0));
    // One watch for each owner: the refused attempts above must not leave a registration behind.
    EXPECT_EQ(CFileChangeManager::GetInstance()->GetWatchCount(), 2);
}

TEST_F(FileChangeTest, WideNamesAreWatchedUnderTheSameNormalisedName)
{
    std::string path = MakeFile("Wide.dds");
    // Widens byte by byte, which is correct for ASCII paths.
    std::u16string wide(path.begin(), path.end());
    CRecordingOwner owner;
    EXPECT_TRUE(owner.AddFileW(wide.c_str(), true, 0));
    EXPECT_FALSE(owner.AddFile(path.c_str(), true, 0));
    EXPECT_TRUE(owner.IsWatching(path.c_str()));
    EXPECT_FALSE(owner.AddFileW(nullptr, true, 0));
}

TEST_F(FileChangeTest, KeepOthersFalseDropsEveryOtherWatch)
{
    std::string a = MakeFile("a.xml");
    std::string b = MakeFile("b.xml");
    std::string c = MakeFile("c.xml");
    CRecordingOwner owner;
    CRecordingOwner bystander;
    ASSERT_TRUE(owner.AddFile(a.c_str(), true, 0));
    ASSERT_TRUE(owner.AddFile(b.c_str(), true, 0));
    ASSERT_TRUE(bystander.AddFile(a.c_str(), true, 0));

    // The second argument false asks to drop this owner's other watches while adding c.
    EXPECT_TRUE(owner.AddFile(c.c_str(), false, 0));
    EXPECT_FALSE(owner.IsWatching(a.c_str()));
    EXPECT_FALSE(owner.IsWatching(b.c_str()));
    EXPECT_TRUE(owner.IsWatching(c.c_str()));
    // Only the owner's own watches go.
    EXPECT_TRUE(bystander.IsWatching(a.c_str()));

    // The name itself is no "other": it stays watched and counts as a duplicate.
    ASSERT_TRUE(owner.AddFile(a.c_str(), true, 0));
    // Returns false because c is already watched, yet the other watch is still dropped: a false
    // result does not mean that nothing changed.
    EXPECT_FALSE(owner.AddFile(c.c_str(), false, 0));
    EXPECT_TRUE(owner.IsWatching(c.c_str()));
    EXPECT_FALSE(owner.IsWatching(a.c_str()));
}

TEST_F(FileChangeTest, RemoveFileRemoveAllAndTheDestructorUnregister)
{
    std::string a = MakeFile("a.xml");
    std::string b = MakeFile("b.xml");
    auto owner = std::make_unique<CRecordingOwner>();
    CRecordingOwner other;
    ASSERT_TRUE(owner->AddFile(a.c_str(), true, 0));
    ASSERT_TRUE(owner->AddFile(b.c_str(), true, 0));
    ASSERT_TRUE(other.AddFile(a.c_str(), true, 0));
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    EXPECT_EQ(manager->GetWatchCount(), 3);

    // Unknown and null names are ignored, which the unchanged count of 3 confirms.
    owner->RemoveFile((m_Folder + "/never.xml").c_str());
    owner->RemoveFile(nullptr);
    EXPECT_EQ(manager->GetWatchCount(), 3);
    // Removal goes by normalised name too.
    owner->RemoveFile((m_Folder + "/A.XML").c_str());
    EXPECT_FALSE(owner->IsWatching(a.c_str()));
    EXPECT_TRUE(other.IsWatching(a.c_str()));
    EXPECT_EQ(manager->GetWatchCount(), 2);
    // A removed file may be added again.
    EXPECT_TRUE(owner->AddFile(a.c_str(), true, 0));

    owner->RemoveAll();
    // What remains is the watch held by other. That owner also keeps the manager alive, so the raw
    // pointer stays usable after the first owner is destroyed.
    EXPECT_EQ(manager->GetWatchCount(), 1);
    ASSERT_TRUE(owner->AddFile(b.c_str(), true, 0));
    owner.reset();
    EXPECT_EQ(manager->GetWatchCount(), 1);
    EXPECT_TRUE(other.IsWatching(a.c_str()));
}

TEST_F(FileChangeTest, SwitchedOffWatchingRefusesEveryFileAndStartsNoThread)
{
    std::string path = MakeFile("off.xml");
    CFileChangeManager::SetWatchThreadsEnabled(false);
    CRecordingOwner owner;
    EXPECT_FALSE(owner.AddFile(path.c_str(), true, 0));
    // The owner alone creates the manager but no thread; a thread starts only with the first
    // accepted file.
    EXPECT_EQ(CFileChangeManager::GetInstance()->GetWatchThreadCount(), 0);
    CFileChangeManager::SetWatchThreadsEnabled(true);
    EXPECT_TRUE(owner.AddFile(path.c_str(), true, 0));
    EXPECT_EQ(CFileChangeManager::GetInstance()->GetWatchThreadCount(), 1);
}

TEST_F(FileChangeTest, OneWatchThreadPerFolderNamedWatchDirThread)
{
    // Taken as a baseline, so the test depends on the difference and not on an absolute number of
    // threads.
    int32 before = CountThreadsNamed("WatchDirThread");
    std::string a = MakeFile("one/a.xml");
    std::string b = MakeFile("one/b.xml");
    // Created before the detour below is used, because a path through two/.. can be opened only if
    // that folder exists.
    std::string c = MakeFile("two/c.xml");
    {
        CRecordingOwner owner;
        ASSERT_TRUE(owner.AddFile(a.c_str(), true, 0));
        // The same folder spelled with a detour.
        std::string detour = m_Folder + "/two/../one/./b.xml";
        ASSERT_TRUE(owner.AddFile(detour.c_str(), true, 0));
        EXPECT_EQ(CFileChangeManager::GetInstance()->GetWatchThreadCount(), 1);
        ASSERT_TRUE(owner.AddFile(c.c_str(), true, 0));
        EXPECT_EQ(CFileChangeManager::GetInstance()->GetWatchThreadCount(), 2);
        EXPECT_EQ(CountThreadsNamed("WatchDirThread"), before + 2);
    }
    // The threads end with the manager.
    EXPECT_TRUE(WaitUntil([&] { return CountThreadsNamed("WatchDirThread") == before; }));
}

// --- delivery -----------------------------------------------------------------

TEST_F(FileChangeTest, ChangeIsDeliveredOnlyByTheDeliveryWithTheRegisteredValue)
{
    std::string path = MakeFile("Texture.dds", "v1");
    CRecordingOwner owner;
    int32 self = OwnThreadValue();
    ASSERT_TRUE(owner.AddFile(path.c_str(), true, self));
    Rewrite(path, "v2");
    // Waits for the watch thread to see the write and queue it; delivering earlier would find
    // nothing.
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    // Nothing reaches the owner on the watch thread.
    EXPECT_TRUE(owner.Calls().empty());

    // A value that does not match must leave the notice in the queue for its proper receiver
    // instead of consuming it.
    CFileChangeManager::DeliverChanges(self + 1);
    EXPECT_TRUE(owner.Calls().empty());
    EXPECT_EQ(PendingCount(), 1);

    CFileChangeManager::DeliverChanges(self);
    std::vector<SCall> calls = owner.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].m_Name, path);
    EXPECT_EQ(calls[0].m_UserValue, self);
    EXPECT_EQ(calls[0].m_ThreadId, Platform::GetCurrentThreadId());
    EXPECT_EQ(PendingCount(), 0);
    // A notice is delivered once.
    CFileChangeManager::DeliverChanges(self);
    EXPECT_EQ(owner.Calls().size(), 1u);
}

TEST_F(FileChangeTest, DeliveryRunsOnTheThreadThatAsksForIt)
{
    std::string path = MakeFile("render.cfg", "v1");
    CRecordingOwner owner;
    std::atomic<int32> renderThread{0};
    Platform::CEvent registered(true, false);
    Platform::CEvent changed(true, false);
    std::atomic<bool> delivered{false};
    std::thread render([&] {
        renderThread = OwnThreadValue();
        // Registers under this thread's own id and then stays alive until told to deliver. That
        // matters, because the main thread may take notices whose value names no live thread.
        owner.AddFile(path.c_str(), true, renderThread);
        registered.Set();
        if (!changed.Wait(5000))
            return;
        CFileChangeManager::DeliverChanges(renderThread);
        delivered = true;
    });
    ASSERT_TRUE(registered.Wait(5000));
    Rewrite(path, "v2");
    // The outcome is kept and asserted only after the join, since leaving the test with a joinable
    // std::thread would terminate the process.
    bool queued = WaitUntil([] { return PendingCount() == 1; });
    // The main thread's own delivery does not take a live thread's notice.
    CFileChangeManager::DeliverMainThreadChanges(OwnThreadValue());
    EXPECT_TRUE(owner.Calls().empty());
    // Signalled only after the main thread's attempt, so the notice is certain to have been up for
    // grabs when that attempt left it alone.
    changed.Set();
    render.join();
    ASSERT_TRUE(queued);
    ASSERT_TRUE(delivered);
    std::vector<SCall> calls = owner.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].m_ThreadId, static_cast<DWORD>(renderThread.load()));
}

// A user value together with which of the two deliveries, the main thread's or the sync step's, is
// expected to take its notice.
struct SMainRuleCase {
    const char* m_Label;
    int32 m_UserValue;
    bool m_ByMainThread;
    bool m_BySyncStep;
};

class FileChangeMainRuleTest : public FileChangeTest, public ::testing::WithParamInterface<SMainRuleCase> {
};

TEST_P(FileChangeMainRuleTest, MainThreadTakesValuesOfNoLiveThreadAndSyncStepTakesOne)
{
    const SMainRuleCase& c = GetParam();
    std::string path = MakeFile("rule.xml", "v1");
    CRecordingOwner owner;
    ASSERT_TRUE(owner.AddFile(path.c_str(), true, c.m_UserValue));
    Rewrite(path, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));

    // The order matters: the main thread goes first, and a notice it takes is gone, so the total
    // after the sync step stays at 1. Value 1 must pass the first call untouched and be taken by
    // the second.
    CFileChangeManager::DeliverMainThreadChanges(OwnThreadValue());
    EXPECT_EQ(owner.Calls().size(), c.m_ByMainThread ? 1u : 0u) << c.m_Label;
    CFileChangeManager::DeliverSyncStepChanges();
    EXPECT_EQ(owner.Calls().size(), (c.m_ByMainThread || c.m_BySyncStep) ? 1u : 0u) << c.m_Label;
}

// Value 1 belongs to the sync step alone. The others go to the main thread, including the huge
// one, which lies far above the thread ids Linux hands out.
INSTANTIATE_TEST_SUITE_P(Values, FileChangeMainRuleTest,
                         ::testing::Values(SMainRuleCase{"zero", 0, true, false},
                                           SMainRuleCase{"sync step value", 1, false, true},
                                           SMainRuleCase{"minus one", -1, true, false},
                                           SMainRuleCase{"no such thread", 0x7FFFFFF0, true, false}),
                         [](const ::testing::TestParamInfo<SMainRuleCase>& info) {
                             // Names the cases by index, as test names may not contain the spaces
                             // found in the labels.
                             return std::to_string(info.index);
                         });

TEST_F(FileChangeTest, MainThreadTakesItsOwnId)
{
    std::string path = MakeFile("own.xml", "v1");
    CRecordingOwner owner;
    ASSERT_TRUE(owner.AddFile(path.c_str(), true, OwnThreadValue()));
    Rewrite(path, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    // The sync step takes value 1 only, so a notice for the main thread's own id has to survive
    // it.
    CFileChangeManager::DeliverSyncStepChanges();
    EXPECT_TRUE(owner.Calls().empty());
    CFileChangeManager::DeliverMainThreadChanges(OwnThreadValue());
    EXPECT_EQ(owner.Calls().size(), 1u);
}

TEST_F(FileChangeTest, RepeatedWritesBeforeADeliveryGiveOneNotice)
{
    std::string path = MakeFile("burst.xml", "v1");
    CRecordingOwner owner;
    ASSERT_TRUE(owner.AddFile(path.c_str(), true, 0));
    Rewrite(path, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    Rewrite(path, "v3");
    Rewrite(path, "v4");
    // The absence of a second notice cannot be polled for, so the test gives the watch thread time
    // to queue one wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(PendingCount(), 1);
    CFileChangeManager::DeliverChanges(0);
    EXPECT_EQ(owner.Calls().size(), 1u);
}

TEST_F(FileChangeTest, NameSpelledInAnotherCaseWatchesTheFileOnDisk)
{
    std::string real = MakeFile("Config/Assets.xml", "v1");
    // Wrong case and backslashes: on a case-sensitive file system the watch works only if the name
    // is resolved to the real file first.
    std::string spelled = m_Folder + "\\CONFIG\\assets.XML";
    CRecordingOwner owner;
    ASSERT_TRUE(owner.AddFile(spelled.c_str(), true, 0));
    Rewrite(real, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    CFileChangeManager::DeliverChanges(0);
    std::vector<SCall> calls = owner.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The owner hears of the file under the name it used.
    EXPECT_EQ(calls[0].m_Name, spelled);
}

TEST_F(FileChangeTest, OnlyTheChangedFileOfAFolderIsReported)
{
    std::string changed = MakeFile("changed.xml", "v1");
    std::string still = MakeFile("still.xml", "v1");
    CRecordingOwner owner;
    ASSERT_TRUE(owner.AddFile(changed.c_str(), true, 0));
    ASSERT_TRUE(owner.AddFile(still.c_str(), true, 0));
    Rewrite(changed, "v2");
    // Accepts more than one, so that a wrongly reported second file shows up in the exact count
    // below and not as a timeout here.
    ASSERT_TRUE(WaitUntil([] { return PendingCount() >= 1; }));
    // Gives a false notice for the untouched file time to arrive before the delivery.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CFileChangeManager::DeliverChanges(0);
    std::vector<SCall> calls = owner.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].m_Name, changed);
}

TEST_F(FileChangeTest, PendingNoticeOfARemovedWatchIsDropped)
{
    std::string path = MakeFile("gone.xml", "v1");
    auto owner = std::make_unique<CRecordingOwner>();
    CRecordingOwner keeper;
    ASSERT_TRUE(owner->AddFile(path.c_str(), true, 0));
    Rewrite(path, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    owner->RemoveFile(path.c_str());
    // The notice goes together with the watch, not at the next delivery, so no callback can follow
    // a removal.
    EXPECT_EQ(PendingCount(), 0);
    CFileChangeManager::DeliverChanges(0);
    EXPECT_TRUE(owner->Calls().empty());
}

TEST_F(FileChangeTest, CallbackMayRewatchItsFileWithoutDeadlock)
{
    std::string path = MakeFile("config.xml", "v1");
    CRecordingOwner owner;
    // Both calls go back into the manager in the middle of a delivery, so the delivery must not
    // hold a lock they would block on. The name also has to outlive the removed watch, because
    // AddFile reads it again.
    owner.m_OnChange = [](CRecordingOwner& self, const CZQString& name) {
        self.RemoveFile(name.GetString());
        self.AddFile(name.GetString(), true, 0);
    };
    ASSERT_TRUE(owner.AddFile(path.c_str(), true, 0));
    Rewrite(path, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    CFileChangeManager::DeliverChanges(0);
    EXPECT_EQ(owner.Calls().size(), 1u);
    EXPECT_TRUE(owner.IsWatching(path.c_str()));
    // The new watch still works.
    Rewrite(path, "v3");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    CFileChangeManager::DeliverChanges(0);
    EXPECT_EQ(owner.Calls().size(), 2u);
}

TEST_F(FileChangeTest, OwnerDestroyedElsewhereWaitsForItsRunningCallback)
{
    std::string path = MakeFile("slow.xml", "v1");
    auto owner = std::make_unique<CRecordingOwner>();
    Platform::CEvent inCallback(true, false);
    Platform::CEvent release(true, false);
    // Keeps the callback running until the test releases it, so the owner's destruction meets a
    // delivery in progress.
    owner->m_OnChange = [&](CRecordingOwner&, const CZQString&) {
        inCallback.Set();
        release.Wait(5000);
    };
    ASSERT_TRUE(owner->AddFile(path.c_str(), true, 0));
    Rewrite(path, "v2");
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));

    // Delivers from a thread of its own, since the callback blocks and the test still has to start
    // the destruction.
    std::thread delivery([] { CFileChangeManager::DeliverChanges(0); });
    ASSERT_TRUE(inCallback.Wait(5000));
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        owner.reset();
        destroyed = true;
    });
    // Gives the destroyer ample time to finish if it did not wait; still seeing false means it is
    // held back by the running callback.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(destroyed.load());
    // Must come before both joins, or they would wait until the callback's own limit runs out.
    release.Set();
    destroyer.join();
    delivery.join();
    EXPECT_TRUE(destroyed.load());
    // The last owner went while the delivery was still returning, and the manager must
    // nevertheless be gone by now.
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);
}

TEST_F(FileChangeTest, PollingFallbackFindsAChangedTime)
{
    // Set before the first file is added, so that the folder's watcher starts without change
    // notifications.
    CFileChangeManager::SetPollingOnly(true);
    std::string path = MakeFile("polled.xml", "v1");
    CRecordingOwner owner;
    ASSERT_TRUE(owner.AddFile(path.c_str(), true, 0));
    CFileChangeManager::FILEWATCHINFO info;
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    // AddFile answers only yes or no, so the id needed to look up the watcher comes from the
    // manager.
    std::vector<int32> ids = manager->GetOwnerWatches(&owner);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(manager->GetWatchInfo(ids[0], info));
    EXPECT_FALSE(info.m_Watcher->IsNotifying());

    // Two full intervals without a change show that the first scans only record the file's time
    // and do not report it as new.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * CFileChangeManager::kPollIntervalMs));
    EXPECT_EQ(PendingCount(), 0);
    // Moves the time by 10 seconds instead of rewriting the file, as a quick rewrite could fall
    // within the resolution of the time stamp and look unchanged.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
    ASSERT_TRUE(WaitUntil([] { return PendingCount() == 1; }));
    CFileChangeManager::DeliverChanges(0);
    EXPECT_EQ(owner.Calls().size(), 1u);
}

TEST_F(FileChangeTest, DeliveryWithoutManagerDoesNothing)
{
    ASSERT_EQ(CFileChangeManager::GetInstance(), nullptr);
    // Each kind of delivery must cope with a missing manager, and none may create one, which the
    // final check confirms.
    CFileChangeManager::DeliverChanges(0);
    CFileChangeManager::DeliverMainThreadChanges(OwnThreadValue());
    CFileChangeManager::DeliverSyncStepChanges();
    EXPECT_EQ(CFileChangeManager::GetInstance(), nullptr);
}

} // namespace
