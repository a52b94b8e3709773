/*
 * Runs a CResourceLoader against small real files and checks what its requests, counters and
 * callbacks look like afterwards. A request queued with RequestFile is prepared on the loader's
 * thread and, when it has an owner, is handed to the processor's thread for OnResourceLoaded;
 * LoadFileNow does the same work on the caller's thread. Tests poll with WaitUntil, read the
 * request, and give it back with CancelRequest, which returns its record and buffer later on
 * another thread. Queued loads share a pool of five buffers, so holding five finished loads is how
 * a test keeps further requests pending for as long as it needs.
 */
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "render/core/RenderEngine.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ResourceProcess.h"
#include "tests/render/TestFolder.h"
#include "tests/render/TestRenderBackEnd.h"
#include "tests/render/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace
{
using QuorTest::CWorkingFolder;

using QuorTest::WaitUntil;

std::string Bytes(const CResourceRequest* request)
{
    const uint8* data = request->GetData();
    return data ? std::string(reinterpret_cast<const char*>(data), request->GetSize()) : std::string("<none>");
}

// Records every callback with its thread, the path and the bytes it saw.
class CRecordingOwner : public CResourceProcess
{
public:
    struct SCall
    {
        std::string m_What;
        std::string m_Path;
        std::string m_Bytes;
        DWORD m_Thread;
        void* m_UserData;
    };

    void OnPrepareLoad(CResourceRequest* request) override
    {
        // The path is replaced before the call is recorded, so the "prepare" entry already carries
        // the new path.
        if (!m_Redirect.empty())
            request->AssignResourcePath(m_Redirect.c_str());
        Add("prepare", request);
    }
    void OnResourceLoaded(CResourceRequest* request) override { Add("loaded", request); }

    // Returns a copy taken under the lock, so a test can walk the calls while the loader or
    // processor thread is still able to add more.
    std::vector<SCall> Calls()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Calls;
    }
    size_t Count(const std::string& what)
    {
        size_t count = 0;
        for (const SCall& call : Calls())
            count += call.m_What == what ? 1 : 0;
        return count;
    }

    // Empty means that the requested path is kept. It is read without the lock on the thread that
    // prepares the load, so it has to be set before the request is made.
    std::string m_Redirect;

private:
    void Add(const char* what, CResourceRequest* request)
    {
        // For a queued load the two callbacks come from two different threads, so the list needs
        // the lock. Path and bytes are copied into the entry here, which keeps it readable after
        // the request has been cancelled and its buffer reused.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(SCall {what, request->m_NarrowPath.GetString(), Bytes(request),
                                 Platform::GetCurrentThreadId(), request->m_pUserData});
    }
    std::mutex m_Mutex;
    std::vector<SCall> m_Calls;
};

class ResourceLoader : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The lengths matter to the byte counters checked below: "alpha" is 5 bytes, "bravo!" is
        // 6, and each "file N" is 6. f5.txt is the file the tests ask for once five other loads
        // hold the pool.
        m_Folder.Write("a.txt", "alpha");
        m_Folder.Write("b.txt", "bravo!");
        m_Folder.Write("empty.txt", "");
        for (int32 i = 0; i < 6; ++i)
            m_Folder.Write("f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
    }

    // Five finished queued loads that hold every pool buffer.
    std::vector<CResourceRequest*> HoldPool(CResourceLoader& loader)
    {
        // The buffers stay taken until the returned requests are cancelled, so the caller decides
        // when pending loads can move on.
        return QuorTest::HoldLoaderBuffers(loader, m_Folder);
    }

    // A member of the fixture, so the files outlive the loaders, which are locals of the test
    // bodies.
    CWorkingFolder m_Folder {"quor-loader"};
};
} // namespace

TEST_F(ResourceLoader, TheSixthRequestWaitsWhileFiveLoadsAreHeld)
{
    CResourceLoader loader;
    std::vector<CResourceRequest*> held = HoldPool(loader);
    CResourceRequest* sixth = loader.RequestFile("f5.txt", nullptr, nullptr);
    // Many loader steps pass; none may take the sixth.
    Platform::Sleep(50);
    EXPECT_FALSE(sixth->IsDone());
    // The request still counts as pending, which shows that the loader's thread did not take it
    // out and then stall without a buffer.
    EXPECT_EQ(loader.GetPendingCount(), 1u);
    // One returned buffer is enough to let the waiting request through; the other four are still
    // held at this point.
    loader.CancelRequest(held[2]);
    ASSERT_TRUE(WaitUntil([&] { return sixth->IsDone(); }));
    EXPECT_EQ(Bytes(sixth), "file 5");
    for (CResourceRequest* request : held)
        loader.CancelRequest(request);
    loader.CancelRequest(sixth);
}

TEST_F(ResourceLoader, EdgeCases)
{
    // One named scenario. It receives the fixture for its files and for HoldPool, and a loader
    // that no other scenario has used.
    struct SCase
    {
        const char* m_Name;
        std::function<void(ResourceLoader&, CResourceLoader&)> m_Run;
    };
    const SCase cases[] = {
        {"a request given back while pending is never loaded nor called back",
         [](ResourceLoader& test, CResourceLoader& loader) {
             // With the pool held the request cannot start, so the cancel below surely meets it
             // while it is pending and not halfway through a load.
             std::vector<CResourceRequest*> held = test.HoldPool(loader);
             CRecordingOwner owner;
             CResourceRequest* pending = loader.RequestFile("a.txt", &owner, nullptr);
             loader.CancelRequest(pending);
             for (CResourceRequest* request : held)
                 loader.CancelRequest(request);
             // Buffers come back on another thread after the cancels, so the test waits until the
             // full pool of five is there.
             ASSERT_TRUE(WaitUntil([&] { return loader.GetPoolBufferCount() == 5u; }));
             // A later load of the owner is served: the cancelled one would have gone first.
             CResourceRequest* later = loader.RequestFile("b.txt", &owner, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return later->IsDone(); }));
             const auto calls = owner.Calls();
             // One prepare and one loaded call for b.txt make two; a call for the cancelled a.txt
             // would raise the count or show its path.
             ASSERT_EQ(calls.size(), 2u);
             EXPECT_EQ(calls[0].m_Path, "b.txt");
             EXPECT_EQ(calls[1].m_Path, "b.txt");
             loader.CancelRequest(later);
         }},
        {"a missing file reaches its owner on the processor thread without a buffer",
         [](ResourceLoader&, CResourceLoader& loader) {
             CRecordingOwner owner;
             // Only the address of the tag is used: it has to arrive in the callback unchanged.
             int32 tag = 0;
             CResourceRequest* request = loader.RequestFile("nothere.txt", &owner, &tag);
             // The owner is a local that dies before the loader, so the wait also makes sure that
             // no callback is still to come. The two calls are expected as soon as the done flag
             // is seen, which means the flag must be set after the owner's callback and not before
             // it.
             ASSERT_TRUE(WaitUntil([&] { return request->IsDone(); }));
             const auto calls = owner.Calls();
             ASSERT_EQ(calls.size(), 2u);
             EXPECT_EQ(calls[0].m_What, "prepare");
             EXPECT_EQ(calls[0].m_Thread, loader.GetThreadId());
             EXPECT_EQ(calls[1].m_What, "loaded");
             EXPECT_EQ(calls[1].m_Bytes, "<none>");
             EXPECT_EQ(calls[1].m_Thread, loader.GetProcessor()->GetThreadId());
             EXPECT_EQ(calls[1].m_UserData, &tag);
             // Done does not mean loaded: a failed load also ends with the flag set, and the null
             // buffer is what tells the two apart.
             EXPECT_EQ(request->m_pBuffer, nullptr);
             loader.CancelRequest(request);
         }},
        {"a queued load with an owner is called back on the processor thread with its bytes",
         [](ResourceLoader&, CResourceLoader& loader) {
             CRecordingOwner owner;
             // The request is made in upper case while the file on disk and the recorded path are
             // in lower case, so the loader has to fold the case before it opens the file. On a
             // case-sensitive file system the load would otherwise find nothing.
             CResourceRequest* request = loader.RequestFile("A.TXT", &owner, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return request->IsDone(); }));
             const auto calls = owner.Calls();
             ASSERT_EQ(calls.size(), 2u);
             EXPECT_EQ(calls[1].m_Bytes, "alpha");
             EXPECT_EQ(calls[1].m_Path, "a.txt");
             EXPECT_EQ(calls[1].m_Thread, loader.GetProcessor()->GetThreadId());
             EXPECT_NE(calls[1].m_Thread, Platform::GetCurrentThreadId());
             loader.CancelRequest(request);
         }},
        {"an immediate load calls back on the caller's thread before it returns",
         [](ResourceLoader&, CResourceLoader& loader) {
             CRecordingOwner owner;
             CResourceRequest* request = loader.LoadFileNow("b.txt", &owner, nullptr);
             // No wait is needed here, because the load and both callbacks are finished when
             // LoadFileNow returns.
             EXPECT_TRUE(request->IsDone());
             const auto calls = owner.Calls();
             ASSERT_EQ(calls.size(), 2u);
             for (const auto& call : calls)
                 EXPECT_EQ(call.m_Thread, Platform::GetCurrentThreadId());
             EXPECT_EQ(calls[1].m_Bytes, "bravo!");
             loader.CancelRequest(request);
         }},
        {"a queued load without an owner only sets its done flag",
         [](ResourceLoader&, CResourceLoader& loader) {
             CResourceRequest* request = loader.RequestFile("a.txt", nullptr, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return request->IsDone(); }));
             EXPECT_EQ(Bytes(request), "alpha");
             // Without an owner there is nobody to call, so the processor's queue is expected to
             // be empty once the request is done.
             EXPECT_EQ(loader.GetProcessor()->GetQueuedFiles(), 0u);
             loader.CancelRequest(request);
         }},
        {"a path replaced before the load delivers the new file",
         [](ResourceLoader&, CResourceLoader& loader) {
             CRecordingOwner owner;
             // Queued and immediate loads both ask the owner through OnPrepareLoad before the file
             // is opened, so the redirect works for either one. The request itself then carries
             // the new path as well as the new bytes.
             owner.m_Redirect = "b.txt";
             CResourceRequest* queued = loader.RequestFile("a.txt", &owner, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return queued->IsDone(); }));
             EXPECT_EQ(Bytes(queued), "bravo!");
             EXPECT_EQ(std::string(queued->m_NarrowPath.GetString()), "b.txt");
             CResourceRequest* now = loader.LoadFileNow("a.txt", &owner, nullptr);
             EXPECT_EQ(Bytes(now), "bravo!");
             loader.CancelRequest(queued);
             loader.CancelRequest(now);
         }},
        {"an immediate record comes back without its private buffer",
         [](ResourceLoader&, CResourceLoader& loader) {
             CResourceRequest* first = loader.LoadFileNow("a.txt", nullptr, nullptr);
             ASSERT_NE(first->m_pBuffer, nullptr);
             loader.CancelRequest(first);
             // The cancelled record reaches the free list on another thread, hence the wait. The
             // record is kept there and not deleted, which is why the test may still read its
             // fields through the old pointer.
             ASSERT_TRUE(WaitUntil([&] { return loader.GetFreeRecords() == 1u; }));
             EXPECT_EQ(first->m_pBuffer, nullptr);
             // The flags must be cleared along with the buffer; a reused record that still said
             // immediate or done would be mistaken for a finished load by its next user.
             EXPECT_FALSE(first->m_Immediate);
             EXPECT_FALSE(first->IsDone());
             EXPECT_EQ(loader.GetPoolBufferCount(), 5u) << "an immediate buffer never joins the pool";
             // Exactly one record is free, so an allocation that prefers free records has to
             // return this one.
             CResourceRequest* again = loader.AllocRequest();
             EXPECT_EQ(again, first) << "the record is reused";
             loader.CancelRequest(again);
         }},
        {"a queued record gives its buffer back to the pool with its capacity",
         [](ResourceLoader&, CResourceLoader& loader) {
             CResourceRequest* first = loader.RequestFile("b.txt", nullptr, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return first->IsDone(); }));
             CResourceBuffer* buffer = first->m_pBuffer;
             ASSERT_NE(buffer, nullptr);
             // A finished request keeps its buffer until it is cancelled, so four of the five are
             // left in the pool.
             EXPECT_EQ(loader.GetPoolBufferCount(), 4u);
             // The byte count includes the buffer that is lent out: four buffers that have not
             // grown add 0 and the one holding "bravo!" adds 6.
             EXPECT_EQ(loader.GetPoolBytes(), 6u);
             loader.CancelRequest(first);
             ASSERT_TRUE(WaitUntil([&] { return loader.GetPoolBufferCount() == 5u; }));
             EXPECT_EQ(buffer->m_Capacity, 6u);
             // The kept buffer is the first that fits: a smaller file grows nothing.
             CResourceRequest* second = loader.RequestFile("a.txt", nullptr, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return second->IsDone(); }));
             // The 5 bytes of "alpha" fit into the kept capacity of 6, so the same buffer is used
             // again and the pool's bytes stay at 6.
             EXPECT_EQ(second->m_pBuffer, buffer);
             EXPECT_EQ(Bytes(second), "alpha");
             EXPECT_EQ(loader.GetPoolBytes(), 6u);
             loader.CancelRequest(second);
         }},
        {"an empty file gives an immediate load no buffer and a queued one an empty buffer",
         [](ResourceLoader&, CResourceLoader& loader) {
             CResourceRequest* now = loader.LoadFileNow("empty.txt", nullptr, nullptr);
             EXPECT_TRUE(now->IsDone());
             // There is nothing to hand over, so the result is null and the done flag keeps its
             // value. A detach that does return a buffer clears that flag.
             EXPECT_EQ(loader.DetachBuffer(now), nullptr);
             EXPECT_TRUE(now->IsDone()) << "a request without a buffer stays unchanged";
             CResourceRequest* queued = loader.RequestFile("empty.txt", nullptr, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return queued->IsDone(); }));
             ASSERT_NE(queued->m_pBuffer, nullptr);
             EXPECT_EQ(queued->GetSize(), 0u);
             // The buffer exists but holds no bytes, and GetData then gives null. Null data
             // therefore does not prove that the load failed.
             EXPECT_EQ(queued->GetData(), nullptr);
             loader.CancelRequest(now);
             loader.CancelRequest(queued);
         }},
        {"a detached queued buffer is replaced in the pool",
         [](ResourceLoader&, CResourceLoader& loader) {
             CResourceRequest* queued = loader.RequestFile("b.txt", nullptr, nullptr);
             ASSERT_TRUE(WaitUntil([&] { return queued->IsDone(); }));
             // Detaching passes the buffer to the caller, who frees it with FreeResourceBuffer.
             // The request has no data afterwards, so its done flag is cleared, and the 6 bytes
             // are counted as detached.
             CResourceBuffer* buffer = loader.DetachBuffer(queued);
             ASSERT_NE(buffer, nullptr);
             EXPECT_FALSE(queued->IsDone());
             EXPECT_EQ(loader.GetDetachedBytes(), 6u);
             EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->m_pData), buffer->m_Size), "bravo!");
             loader.CancelRequest(queued);
             ASSERT_TRUE(WaitUntil([&] { return loader.GetFreeRecords() == 1u; }));
             // The detached buffer never returns, so the loader has to put a new one in its place
             // when the record is recycled. Without that, each detach would shrink the pool for
             // good and queued loads would finally stop.
             EXPECT_EQ(loader.GetPoolBufferCount(), 5u);
             FreeResourceBuffer(buffer);
             // A null request is accepted and gives null.
             EXPECT_EQ(loader.DetachBuffer(nullptr), nullptr);
         }},
        {"an owner cancelled with a pending load hears nothing of it",
         [](ResourceLoader& test, CResourceLoader& loader) {
             std::vector<CResourceRequest*> held = test.HoldPool(loader);
             CRecordingOwner owner;
             loader.RequestFile("a.txt", &owner, nullptr);
             loader.RequestFile("b.txt", &owner, nullptr);
             CResourceRequest* other = loader.RequestFile("f5.txt", nullptr, nullptr);
             // Two of the three pending requests belong to the owner and are removed, which leaves
             // the one for f5.txt.
             loader.CancelOwner(&owner);
             EXPECT_EQ(loader.GetPendingCount(), 1u) << "only the other owner's load stays";
             for (CResourceRequest* request : held)
                 loader.CancelRequest(request);
             ASSERT_TRUE(WaitUntil([&] { return other->IsDone(); }));
             // The two cancelled records must be back before the owner's silence means anything.
             // The held records may join the free list in the same period, so the count is only a
             // lower bound.
             ASSERT_TRUE(WaitUntil([&] { return loader.GetFreeRecords() >= 2u; }));
             // A callback that should not happen cannot be waited for, so a short pause gives a
             // late one time to show up.
             Platform::Sleep(20);
             EXPECT_TRUE(owner.Calls().empty());
             loader.CancelRequest(other);
         }},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        // A new loader for each case starts the counters from zero, so cases can expect exact
        // values such as one free record or 6 pool bytes. A failed ASSERT inside a case leaves
        // only its lambda, so the remaining cases still run.
        CResourceLoader loader;
        test.m_Run(*this, loader);
    }
}

TEST_F(ResourceLoader, CountersFollowAKnownSequence)
{
    CResourceLoader loader;
    // Records are made on demand, not in advance; each of the three requests below needs a new one
    // because none is free yet.
    EXPECT_EQ(loader.GetRecordsCreated(), 0u);
    CResourceRequest* a = loader.RequestFile("a.txt", nullptr, nullptr);
    CResourceRequest* b = loader.RequestFile("b.txt", nullptr, nullptr);
    CResourceRequest* now = loader.LoadFileNow("a.txt", nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return a->IsDone() && b->IsDone(); }));
    EXPECT_EQ(loader.GetRecordsCreated(), 3u);
    EXPECT_EQ(loader.GetFreeRecords(), 0u);
    // Pool buffers grew by the two queued files only: 5 + 6 bytes.
    EXPECT_EQ(loader.GetPoolBytes(), 11u);
    // This is the immediate load, so the 5 bytes of "alpha" come from its private buffer and the
    // pool is not touched.
    CResourceBuffer* detached = loader.DetachBuffer(now);
    EXPECT_EQ(loader.GetDetachedBytes(), 5u);
    FreeResourceBuffer(detached);
    loader.CancelRequest(a);
    loader.CancelRequest(b);
    loader.CancelRequest(now);
    ASSERT_TRUE(WaitUntil([&] { return loader.GetFreeRecords() == 3u; }));
    // Three new loads take the three free records: nothing more is made.
    std::vector<CResourceRequest*> again;
    for (const char* file : {"a.txt", "b.txt", "f0.txt"})
        again.push_back(loader.RequestFile(file, nullptr, nullptr));
    // All three requests have to be done before the counters are read, since each one must still
    // hold its record when the free count is compared with 0.
    ASSERT_TRUE(WaitUntil([&] {
        for (CResourceRequest* request : again) {
            if (!request->IsDone())
                return false;
        }
        return true;
    }));
    EXPECT_EQ(loader.GetRecordsCreated(), 3u);
    EXPECT_EQ(loader.GetFreeRecords(), 0u);
    for (CResourceRequest* request : again)
        loader.CancelRequest(request);
}

TEST_F(ResourceLoader, DestroyingTheLoaderWithPendingRequestsCallsNoOwner)
{
    CRecordingOwner owner;
    {
        CResourceLoader loader;
        // The held requests are dropped without a cancel. The pool therefore stays blocked up to
        // the end of the block, and the loader's destructor meets both finished and pending
        // requests.
        HoldPool(loader);
        for (const char* file : {"a.txt", "b.txt", "f5.txt"})
            loader.RequestFile(file, &owner, nullptr);
        EXPECT_EQ(loader.GetPendingCount(), 3u);
    }
    // Every record still in a set was freed (the sanitizer build checks the heap).
    EXPECT_TRUE(owner.Calls().empty());
}

namespace
{
// A manager that loads a file for itself and notes its callbacks and its end.
class CLoadingManager : public CManager, public CResourceProcess
{
public:
    explicit CLoadingManager(RenderLog& log) : m_Log(log) {}
    ~CLoadingManager() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Log.push_back("loading manager deleted");
    }
    void OnResourceLoaded(CResourceRequest* request) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Log.push_back("loaded " + std::string(request->m_NarrowPath.GetString()));
    }
    RenderLog& m_Log;
    std::mutex m_Mutex;
};

class CLoadingBackEnd : public CTestBackEnd
{
public:
    explicit CLoadingBackEnd(RenderLog& log) : CTestBackEnd(log) {}
    CManager* CreateManager(int32 number) override
    {
        // Only the collision manager is replaced; the other numbers go to the base class. The
        // pointer is kept so that a test can name the manager as an owner, and it is dangling once
        // the engine has been shut down.
        if (number == MANAGER_COLLISION)
            return StartManager(m_Loading = new CLoadingManager(m_OwnLog));
        return CTestBackEnd::CreateManager(number);
    }
    // Kept apart from the log given to the base class, so the last entry and the number of entries
    // speak only about the loading manager.
    RenderLog m_OwnLog;
    CLoadingManager* m_Loading = nullptr;
};
} // namespace

TEST_F(ResourceLoader, AnEngineShutDownDrainsTheLoaderBeforeItsManagersGo)
{
    RenderLog log;
    CLoadingBackEnd engine(log);
    const std::vector<int32> words = TestStartupWords();
    ASSERT_EQ(engine.Initialize(words.data(), DeviceSettings(), RenderSettingsRecord()), 1);
    CResourceLoader* loader = engine.m_pResourceLoader;
    ASSERT_NE(loader, nullptr);
    std::vector<CResourceRequest*> held = HoldPool(*loader);
    // Queued behind the held buffers: still pending when the engine ends.
    loader->RequestFile("a.txt", engine.m_Loading, nullptr);
    loader->RequestFile("b.txt", engine.m_Loading, nullptr);
    // One that reaches the processor's queue or its owner before the end.
    loader->CancelRequest(held[0]);
    engine.Shutdown();
    RenderLog own = engine.m_OwnLog;
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.back(), "loading manager deleted") << "no callback after the manager's end";
    EXPECT_LE(own.size(), 2u);
}

TEST_F(ResourceLoader, IdleThreadsLeaveTheProgramsClockAlone)
{
    CManualClock clock(1000);
    // Installed before the loader is built and removed after it is destroyed, so both threads run
    // under the manual clock for their whole life.
    Platform::CScopedClock scoped(&clock);
    CResourceLoader loader;
    CResourceRequest* request = loader.RequestFile("a.txt", nullptr, nullptr);
    // Real time passes while both threads idle.
    ASSERT_TRUE(WaitUntil([&] { return request->IsDone(); }));
    // The standard library's sleep takes real time whatever clock the platform layer has been
    // given, so the test itself does not touch the manual clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(clock.m_Ms.load(), 1000);
    loader.CancelRequest(request);
}
