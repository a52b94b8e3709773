/*
 * Exercises the base library from its intrusive containers and callback lists up to per-thread
 * storage, the thread registry and library start-up. The container tests that keep nodes in local
 * variables need no library, while the vector, map and hash map tests run between PivraStartUp and
 * PivraShutdown. The storage tests install a manager of their own for each test, and the registry
 * test builds on that same fixture because the registry takes its slots from the installed
 * manager. Tests that depend on a thread having ended go through OnThread or WaitUntilGone, since
 * records are reclaimed only once the platform no longer reports the thread as alive.
 */
#include "base/Callbacks.h"
#include "base/Containers.h"
#include "base/LocalStorage.h"
#include "base/Result.h"
#include "base/DLMalloc.h"
#include "base/MemoryManager.h"
#include "base/StartUp.h"
#include "base/String.h"
#include "base/ThreadRegistry.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// The links live in the node itself, so the tree works on nodes the test owns: a node must keep
// its address while it is linked. Link 0 leads to smaller keys, link 1 to larger or equal ones.
struct TreeNode {
    TreeNode* m_TreeLinks[2] = {nullptr, nullptr};
    uint32 m_Key = 0;
};
using Tree = Pivra::BinaryTree<TreeNode, &TreeNode::m_Key>;

std::vector<uint32> Walk(const Tree& tree)
{
    std::vector<uint32> keys;
    // The loop ends as soon as Get gives null, so a walk the iterator refuses comes back as an
    // empty vector.
    for (Tree::Iterator it(tree); it.Get(); it.Next())
        keys.push_back(it.Get()->m_Key);
    return keys;
}

// True when every node's subtrees differ in height by at most one.
int32 BalancedHeight(const TreeNode* node)
{
    // Counts nodes, not links: an empty subtree is 0 and a leaf 1, which leaves -1 free to report
    // an imbalance. GetHeight counts differently, with -1 for an empty tree and 0 for a single
    // node.
    if (!node)
        return 0;
    const int32 left = BalancedHeight(node->m_TreeLinks[0]);
    const int32 right = BalancedHeight(node->m_TreeLinks[1]);
    // The negative answers must be tested on their own: a broken left side (-1) beside an empty
    // right side (0) differs by only one and would otherwise pass as balanced.
    if (left < 0 || right < 0 || left - right > 1 || right - left > 1)
        return -1;
    return 1 + (left > right ? left : right);
}

TEST(PivraContainersTest, BinaryTreeInOrderInsertionAndRebalance)
{
    // Sized once, before any insertion, because growing the vector would move nodes the tree
    // points to.
    std::vector<TreeNode> nodes(7);
    Tree tree;
    for (uint32 i = 0; i < 7; ++i) {
        nodes[i].m_Key = i + 1;
        tree.Insert(&nodes[i]);
    }
    EXPECT_EQ(Tree().GetHeight(), -1);
    // Rising keys without rebalancing each hang to the right of the last, so seven nodes make a
    // chain of six links.
    EXPECT_EQ(tree.GetHeight(), 6);
    tree.Rebalance();
    // Seven nodes exactly fill three levels, 1 + 2 + 4, which is two links from root to leaf.
    EXPECT_EQ(tree.GetHeight(), 2);
    EXPECT_GE(BalancedHeight(tree.GetRoot()), 0);
    EXPECT_EQ(Walk(tree), (std::vector<uint32>{1, 2, 3, 4, 5, 6, 7}));
    // Erase a node with two children (the root), then with rebalancing.
    EXPECT_EQ(tree.Erase(4, false), &nodes[3]);
    EXPECT_EQ(tree.GetRoot(), &nodes[2]); // the rightmost of the left subtree
    EXPECT_EQ(tree.Erase(1, true), &nodes[0]);
    EXPECT_GE(BalancedHeight(tree.GetRoot()), 0);
    EXPECT_EQ(Walk(tree), (std::vector<uint32>{2, 3, 5, 6, 7}));
    EXPECT_EQ(tree.Erase(99, false), nullptr);
    TreeNode* parent = nullptr;
    // In a balanced tree of five nodes the largest key cannot be the root, so Find must also
    // report a parent.
    EXPECT_EQ(tree.Find(7, &parent), &nodes[6]);
    EXPECT_NE(parent, nullptr);
    tree.Clear();
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(PivraContainersTest, EqualKeysGoRightAndIterationStopsAtItsStackDepth)
{
    std::vector<TreeNode> nodes(40);
    Tree tree;
    for (TreeNode& node : nodes) {
        node.m_Key = 5;
        tree.Insert(&node);
    }
    // 40 equal keys form a right-leaning path; the walk needs no stack for it.
    EXPECT_EQ(Walk(tree).size(), 40u);
    // The same nodes go into a second tree, which overwrites their links and keys. From here on
    // the first tree must not be walked.
    Tree deep;
    for (uint32 i = 0; i < 40; ++i) {
        nodes[i].m_Key = 100 - i; // every node hangs to the left: a 40-deep stack
        deep.Insert(&nodes[i]);
    }
    // The handler is global, so the quiet one that returns 0 is installed just for the walk
    // expected to be refused, and the previous one goes back before anything else runs.
    Pivra::AssertHandler previous =
        Pivra::SetAssertHandler([](const char*, const char*, const char*, uint32) -> int32 { return 0; }, false);
    EXPECT_TRUE(Walk(deep).empty()); // refused, nothing written past the stack
    Pivra::SetAssertHandler(previous, false);
    // Rebalancing copes with the deep path that the iterator refuses. Forty nodes then fit in six
    // levels (up to 63 nodes), and the same walk succeeds.
    deep.Rebalance();
    EXPECT_EQ(Walk(deep).size(), 40u);
}

// Answers with the number packed into the user pointer, so each registration picks its own bits;
// the pointer is never followed.
uint32 AnswerUser(uint32, void*, void* user)
{
    return uint32(reinterpret_cast<uintptr_t>(user));
}

// Several listeners write into one shared vector, which must outlive them. An entry holds listener
// and event together: listener 3 told of event 1 writes 301.
struct RecordingListener : Pivra::EventListener {
    explicit RecordingListener(std::vector<int>* order, int name, uint32 answer)
        : m_Order(order), m_Name(name), m_Answer(answer)
    {
    }
    uint32 OnEvent(uint32 event, void* argument) override
    {
        m_Order->push_back(m_Name * 100 + int(event));
        m_LastArgument = argument;
        return m_Answer;
    }
    std::vector<int>* m_Order;
    int m_Name;
    uint32 m_Answer;
    void* m_LastArgument = nullptr;
};

TEST(PivraCallbacksTest, DispatchOrsAnswersInListOrder)
{
    Pivra::CallbackList list(4);
    EXPECT_EQ(list.Dispatch(0, nullptr), 0u);
    EXPECT_TRUE(list.Add(&AnswerUser, reinterpret_cast<void*>(uintptr_t(1))));
    EXPECT_TRUE(list.Add(&AnswerUser, reinterpret_cast<void*>(uintptr_t(2))));
    // The answers 1 and 2 are combined bit by bit into 3.
    EXPECT_EQ(list.Dispatch(0, nullptr), 3u);
    // An entry is matched by function and user pointer together: the entry with user 2 has the
    // same function and stays, and a second removal of user 1 finds nothing.
    EXPECT_TRUE(list.Remove(&AnswerUser, reinterpret_cast<void*>(uintptr_t(1))));
    EXPECT_FALSE(list.Remove(&AnswerUser, reinterpret_cast<void*>(uintptr_t(1))));
    EXPECT_EQ(list.Dispatch(0, nullptr), 2u);
    // Equal entries are accepted more than once. With the one left over from above, these three
    // fill the list.
    EXPECT_TRUE(list.Add(&AnswerUser, nullptr));
    EXPECT_TRUE(list.Add(&AnswerUser, nullptr));
    EXPECT_TRUE(list.Add(&AnswerUser, nullptr));
    EXPECT_FALSE(list.Add(&AnswerUser, nullptr)); // capacity 4
}

TEST(PivraCallbacksTest, EventTableWithFourListeners)
{
    std::vector<int> order;
    RecordingListener a(&order, 1, 1), b(&order, 2, 2), c(&order, 3, 4);
    // Keeps no record in the order vector; its share shows only in the combined answer, as 8 for
    // event 1.
    Pivra::Callback d([](uint32 event, void*) -> uint32 { return event == 1 ? 8u : 16u; });
    Pivra::EventTable<2, 4> table;
    table.GetList(0).Add(&a);
    table.GetList(0).Add(&b);
    table.GetList(1).Add(&c);
    // One listener may sit in several lists. Here it comes after c, so event 1 gives 301 before
    // 101.
    table.GetList(1).Add(&a);
    table.GetList(1).Add(&d);
    int argument = 0;
    EXPECT_EQ(table.Dispatch(0, &argument), 3u);
    EXPECT_EQ(table.Dispatch(1, &argument), 1u | 4u | 8u);
    EXPECT_EQ(order, (std::vector<int>{100, 200, 301, 101}));
    EXPECT_EQ(a.m_LastArgument, &argument);
    EXPECT_EQ(table.Dispatch(2, &argument), 0u);
    table.Clear();
    EXPECT_EQ(table.Dispatch(1, &argument), 0u);
}

// Tags for the id test alone. An id is given out on a type's first call, so asking for one of
// these elsewhere beforehand would break the consecutive numbers expected below.
struct First {};
struct Second {};
struct Third {};

TEST(PivraCallbacksTest, TypeIdsFollowTheOrderOfFirstCalls)
{
    const uint32 first = Pivra::TypeId<First>::Get();
    const uint32 second = Pivra::TypeId<Second>::Get();
    EXPECT_EQ(Pivra::TypeId<First>::Get(), first);
    EXPECT_EQ(second, first + 1);
    // This call uses up a number itself, which is why Third gets second + 2 and not second + 1.
    EXPECT_EQ(Pivra::NextTypeId(), second + 1);
    EXPECT_EQ(Pivra::TypeId<Third>::Get(), second + 2);
    EXPECT_GE(first, 1u);
}

// The user pointer must be a std::vector<uint32>. Returning 0 adds nothing to the combined answer.
uint32 RecordEvent(uint32 event, void*, void* user)
{
    static_cast<std::vector<uint32>*>(user)->push_back(event);
    return 0;
}

// The kernel still answers for a thread for a moment after its join:
// wait until it is gone, as a later Purge must see it ended.
void WaitUntilGone(uint32 threadId)
{
    while (Platform::IsThreadIdAlive(threadId))
        Platform::YieldThread();
}

// Runs body on a fresh kernel thread and waits for its end.
template <class Body>
void OnThread(Body body)
{
    // The id is stored from inside the thread, because the platform's id is needed after the join,
    // when the std::thread no longer stands for any thread. The captures by reference hold because
    // the join comes before this function returns.
    std::atomic<uint32> id{0};
    std::thread thread([&] {
        id.store(Platform::GetCurrentThreadId());
        body();
    });
    thread.join();
    WaitUntilGone(id.load());
}

class PivraLocalStorageTest : public ::testing::Test {
protected:
    // Each test gets a fresh manager, installed as the current one. TearDown uninstalls it before
    // the member is destroyed, so no stale pointer stays behind.
    void SetUp() override { Pivra::SetLocalStorageManager(&m_Manager); }
    void TearDown() override { Pivra::SetLocalStorageManager(nullptr); }
    Pivra::LocalStorageManager m_Manager;
};

TEST_F(PivraLocalStorageTest, SlotsBeforeARecordAndTheNinthSlot)
{
    std::vector<int32> slots;
    for (int i = 0; i < 9; ++i)
        slots.push_back(m_Manager.AllocateSlot());
    // Eight slots are handed out from 0 upwards; with all taken the answer is -1.
    EXPECT_EQ(slots, (std::vector<int32>{0, 1, 2, 3, 4, 5, 6, 7, -1}));
    OnThread([&] {
        // A new thread has no record yet. The first GetSlot below takes one and reads 0 from it,
        // which is why the live count is 1 after the loop.
        EXPECT_EQ(m_Manager.GetLiveCount(), 0u);
        for (uint32 slot = 0; slot < 8; ++slot)
            EXPECT_EQ(m_Manager.GetSlot(slot), 0u);
        EXPECT_EQ(m_Manager.GetLiveCount(), 1u);
        m_Manager.SetSlot(3, 77);
        uintptr_t value = 0;
        EXPECT_TRUE(m_Manager.GetSlotOfThread(3, Platform::GetCurrentThreadId(), &value));
        EXPECT_EQ(value, 77u);
        uint32 id = 0;
        EXPECT_TRUE(m_Manager.GetThreadIdAt(0, &id));
        EXPECT_EQ(id, Platform::GetCurrentThreadId());
        EXPECT_FALSE(m_Manager.GetThreadIdAt(1, &id));
    });
    // With the other seven slots still taken, the freed number is the only one that can come back.
    m_Manager.FreeSlot(5);
    EXPECT_EQ(m_Manager.AllocateSlot(), 5);
}

TEST_F(PivraLocalStorageTest, AttachCarriesTheThreadsSlotsOver)
{
    std::vector<uint32> events;
    m_Manager.GetEvents().GetList(0).Add(&RecordEvent, &events);
    OnThread([&] {
        // Writing a slot takes a built-in record from the pool of 16, leaving 15. Attach must then
        // copy the 42 into the new record before the old one is returned.
        m_Manager.SetSlot(2, 42);
        EXPECT_EQ(m_Manager.GetPoolCount(), 15u);
        Pivra::LocalStorage own;
        own.m_ThreadId = Platform::GetCurrentThreadId();
        m_Manager.Attach(&own);
        EXPECT_EQ(m_Manager.GetCurrent(), &own);
        EXPECT_EQ(own.m_Slots[2], 42u);
        EXPECT_EQ(m_Manager.GetPoolCount(), 16u); // the built-in record went back
        // The manager holds a pointer to a record on this thread's stack, so it has to be detached
        // before the body ends.
        m_Manager.Detach(own.m_ThreadId);
        EXPECT_EQ(m_Manager.GetLiveCount(), 0u);
        EXPECT_EQ(m_Manager.GetPoolCount(), 16u); // an own record is never pooled
    });
    EXPECT_EQ(events, (std::vector<uint32>{0})); // one attach: the replacement sends none
}

TEST_F(PivraLocalStorageTest, PurgeRefillsThePoolAfterThreadsEnd)
{
    std::vector<Pivra::LocalStorage*> records;
    // Each thread takes a record and ends without detaching, so after 16 of them the pool is empty
    // and the live count still includes them all.
    for (int i = 0; i < 16; ++i)
        OnThread([&] { records.push_back(m_Manager.GetCurrent()); });
    EXPECT_EQ(m_Manager.GetPoolCount(), 0u);
    EXPECT_EQ(m_Manager.GetLiveCount(), 16u);
    Pivra::LocalStorage* seventeenth = nullptr;
    // With an empty pool, this thread can get a record only if those of ended threads are
    // reclaimed on the way. That relies on OnThread having waited until the platform reported each
    // of them gone.
    OnThread([&] { seventeenth = m_Manager.GetCurrent(); });
    EXPECT_NE(seventeenth, nullptr);
    EXPECT_EQ(seventeenth, records[0]); // the queue hands out the first given back
    m_Manager.Purge();
    EXPECT_EQ(m_Manager.GetLiveCount(), 0u);
    EXPECT_EQ(m_Manager.GetPoolCount(), 16u);
}

TEST_F(PivraLocalStorageTest, SixteenLiveForeignThreadsLeaveTheNextWithoutARecord)
{
    std::atomic<int> ready{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < 16; ++i)
        holders.emplace_back([&] {
            // The record is taken before the counter goes up, so once ready reaches 16 the pool is
            // known to be used up. The threads then stay alive, and there is nothing to reclaim.
            m_Manager.GetCurrent();
            ++ready;
            while (!release.load())
                Platform::YieldThread();
        });
    while (ready.load() < 16)
        Platform::YieldThread();
    OnThread([&] {
        EXPECT_EQ(m_Manager.GetCurrent(), nullptr);
        EXPECT_EQ(m_Manager.GetSlot(0), 0u);
        m_Manager.SetSlot(0, 1); // no record: nothing written
    });
    // The holders spin until this is set, so it must come before the joins or they would never
    // return.
    release.store(true);
    for (std::thread& holder : holders)
        holder.join();
}

TEST_F(PivraLocalStorageTest, FortyThreadsInIdOrderStayWithinTheWalk)
{
    // The threads bring records of their own, so the pool of 16 does not limit them. The vector is
    // sized first because the manager keeps the addresses.
    std::vector<Pivra::LocalStorage> own(40);
    std::atomic<int> attached{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 40; ++i) {
        threads.emplace_back([&, i] {
            own[size_t(i)].m_ThreadId = Platform::GetCurrentThreadId();
            m_Manager.Attach(&own[size_t(i)]);
            ++attached;
            while (!release.load())
                Platform::YieldThread();
        });
        // Waits for thread i to attach before the next one starts, so the records go in one at a
        // time in the order the threads were created.
        while (attached.load() <= i)
            Platform::YieldThread();
    }
    EXPECT_EQ(m_Manager.GetLiveCount(), 40u);
    uint32 previous = 0, id = 0;
    for (uint32 index = 0; index < 40; ++index) {
        ASSERT_TRUE(m_Manager.GetThreadIdAt(index, &id));
        // The index follows the order of thread ids, whatever order the records went in; strictly
        // rising ids also mean that none is listed twice.
        EXPECT_GT(id, previous);
        previous = id;
    }
    m_Manager.Purge(); // all alive: all kept
    EXPECT_EQ(m_Manager.GetLiveCount(), 40u);
    release.store(true);
    for (std::thread& thread : threads)
        thread.join();
    // A join alone is not enough: Purge keeps any record whose thread the platform still reports
    // as alive.
    for (const Pivra::LocalStorage& record : own)
        WaitUntilGone(record.m_ThreadId);
    // Empties the manager while the records still exist; the vector is destroyed before the
    // fixture's manager.
    m_Manager.Purge();
    EXPECT_EQ(m_Manager.GetLiveCount(), 0u);
}

class PivraThreadRegistryTest : public PivraLocalStorageTest {
};

// Sets a result code on its own thread and notes what it sees there. The test reads the fields
// only after Wait has succeeded, so they need no lock.
class CodeThread : public Pivra::Thread {
public:
    void Run() override
    {
        Pivra::SetResult(Pivra::Results::TimeOut);
        m_SeenObject = Pivra::GetThreadRegistry()->GetCurrentThreadObject();
        m_Read = Pivra::GetResult();
    }
    Pivra::ThreadBase* m_SeenObject = nullptr;
    Pivra::Result m_Read = Pivra::Results::Ok;
};

TEST_F(PivraThreadRegistryTest, PerThreadResultCodesAndThePreviousHookBack)
{
    // Taken before Start, so that the last check can show that the hook in place earlier is back
    // after Stop.
    const Pivra::ErrorHook before = Pivra::GetErrorHook();
    Pivra::SetResult(Pivra::Results::Ok);
    {
        Pivra::ThreadRegistry registry;
        Pivra::SetThreadRegistry(&registry);
        ASSERT_TRUE(registry.Start());
        // Bits 0 and 1: the started registry holds two storage slots.
        EXPECT_EQ(m_Manager.GetUsedSlotMask(), 3u);
        std::vector<uint32> events;
        registry.GetEvents().GetList(0).Add(&RecordEvent, &events);
        registry.GetEvents().GetList(1).Add(&RecordEvent, &events);
        // The main thread's code is set before the other thread sets TimeOut. It must still be
        // NotFound afterwards, which a single shared code would not give.
        Pivra::SetResult(Pivra::Results::NotFound);
        CodeThread thread;
        ASSERT_TRUE(thread.Start());
        ASSERT_TRUE(thread.Wait(20000));
        EXPECT_EQ(thread.m_Read, Pivra::Results::TimeOut);
        EXPECT_EQ(thread.m_SeenObject, &thread);
        EXPECT_EQ(Pivra::GetResult(), Pivra::Results::NotFound);
        // Event 0 and then event 1, once each, both from the CodeThread. The listeners were added
        // after Start, and Wait has returned before the vector is read.
        EXPECT_EQ(events, (std::vector<uint32>{0, 1}));
        EXPECT_EQ(registry.GetThreadObject(thread.GetThreadId()), nullptr); // ended: no record
        {
            // Stands for the calling thread instead of starting a new one, so it reports the main
            // thread's id and is already running.
            Pivra::LeechThread leech;
            EXPECT_EQ(registry.GetCurrentThreadObject(), &leech);
            EXPECT_EQ(leech.GetThreadId(), Platform::GetCurrentThreadId());
            EXPECT_EQ(leech.GetState(), Pivra::ThreadStates::Running);
            EXPECT_EQ(registry.ForEachThread(nullptr, nullptr), 1u); // the leech replaced the main thread's record
        }
        // The registry is stopped while it is still the current one and before the scope destroys
        // it. Stop gives both slots back, so the mask drops to 0.
        registry.Stop();
        Pivra::SetThreadRegistry(nullptr);
        EXPECT_EQ(m_Manager.GetUsedSlotMask(), 0u);
    }
    EXPECT_EQ(Pivra::GetErrorHook(), before);
}

TEST(PivraStartUpTest, ListenersToldOncePerBuildAndTearDown)
{
    std::vector<uint32> events;
    auto record = [](uint32 event, void*, void* user) -> uint32 {
        auto* list = static_cast<std::vector<uint32>*>(user);
        // The library is whole when told it started, and still whole when told it stops.
        list->push_back(event * 10 + (Pivra::IsStarted() ? 1 : 0) +
                        (Pivra::GetThreadRegistry() && Pivra::GetLocalStorageManager() ? 2 : 0));
        return 0;
    };
    // The listener lists exist apart from the started library: they are filled before the first
    // start-up and still usable after the last shutdown.
    Pivra::GetStartUpListeners().GetList(0).Add(record, &events);
    Pivra::GetStartUpListeners().GetList(1).Add(record, &events);
    Pivra::PivraStartUp();
    Pivra::PivraStartUp();
    // Start-ups are counted. This one only balances the second call, so nothing more is reported;
    // the next shutdown does the real work.
    Pivra::PivraShutdown();
    EXPECT_EQ(events, (std::vector<uint32>{3}));
    Pivra::PivraShutdown();
    EXPECT_EQ(events, (std::vector<uint32>{3, 13}));
    EXPECT_EQ(Pivra::GetThreadRegistry(), nullptr);
    EXPECT_EQ(Pivra::GetLocalStorageManager(), nullptr);
    // The lists outlive this test but the vector does not, so both entries have to go before it
    // returns.
    Pivra::GetStartUpListeners().GetList(0).Remove(record, &events);
    Pivra::GetStartUpListeners().GetList(1).Remove(record, &events);
}

} // namespace

namespace {

// Takes its blocks from the default allocator until told to fail.
class FailingAllocator : public Pivra::Allocator {
public:
    // Registers with the memory manager, so the library must be started before one is built; the
    // destructor closes it again.
    FailingAllocator() : Pivra::Allocator(nullptr) { Pivra::GetMemoryManager()->RegisterAllocator(this); }
    ~FailingAllocator() override { Close(nullptr); }
    void* Allocate(size_t size) override { return m_Fail ? nullptr : Heap()->Allocate(size); }
    void* AllocateAligned(size_t size, size_t alignment) override
    {
        return m_Fail ? nullptr : Heap()->AllocateAligned(size, alignment);
    }
    void* Reallocate(void* block, size_t size) override { return m_Fail ? nullptr : Heap()->Reallocate(block, size); }
    void* ReallocateAligned(void* block, size_t size, size_t alignment) override
    {
        return m_Fail ? nullptr : Heap()->ReallocateAligned(block, size, alignment);
    }
    // Freeing goes through even while m_Fail is set, so blocks obtained earlier can always be
    // given back to the heap they came from.
    void Free(void* block) override { Heap()->Free(block); }
    size_t GetMaxBlockSize() override { return Heap()->GetMaxBlockSize(); }
    size_t GetBlockSize(void* block, size_t* overhead) override { return Heap()->GetBlockSize(block, overhead); }
    size_t GetMinAlignment() override { return Heap()->GetMinAlignment(); }
    const char* GetName() override { return "failing"; }
    bool m_Fail = false;

private:
    static Pivra::Allocator* Heap() { return Pivra::GetSystemAllocator(); }
};

class PivraContainersVectorTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override { Pivra::PivraShutdown(); }
};

TEST_F(PivraContainersVectorTest, GrowthSequenceAndGapReserve)
{
    Pivra::Vector<uint32> vector;
    std::vector<uint32> capacities;
    for (uint32 i = 0; i < 13; ++i) {
        ASSERT_TRUE(vector.PushBack(i));
        if (capacities.empty() || capacities.back() != vector.GetCapacity())
            capacities.push_back(vector.GetCapacity());
    }
    // A full vector grows by half its capacity, rounded down, and by at least one: 1 to 2, 4 to 6,
    // 6 to 9, 9 to 13.
    EXPECT_EQ(capacities, (std::vector<uint32>{1, 2, 3, 4, 6, 9, 13}));
    // A gap of 3 at index 5 within the capacity: the tail moves to the end.
    Pivra::Vector<uint32> gap;
    for (uint32 i = 0; i < 8; ++i)
        gap.PushBack(i);
    ASSERT_EQ(gap.GetCapacity(), 9u);
    // Eight elements in nine places: the tail 5, 6, 7 moves up by one to indexes 6 to 8 and leaves
    // index 5 open, while 0 to 4 stay put.
    ASSERT_TRUE(gap.Reserve(9, 5, false));
    EXPECT_EQ(gap[6], 5u);
    EXPECT_EQ(gap[8], 7u);
    EXPECT_EQ(gap[4], 4u);
    // Beyond the capacity an exact request takes exactly n.
    ASSERT_TRUE(vector.Reserve(20, 13, true));
    EXPECT_EQ(vector.GetCapacity(), 20u);
    // The first argument is the size to end with and the second the index where removal starts, so
    // 13 elements cut to 10 lose three.
    vector.Erase(10, 2); // removes 2, 3, 4
    EXPECT_EQ(vector.GetSize(), 10u);
    EXPECT_EQ(vector[2], 5u);
    EXPECT_EQ(vector[9], 12u);
    ASSERT_TRUE(vector.Insert(0, 99));
    EXPECT_EQ(vector[0], 99u);
    EXPECT_EQ(vector[1], 0u);
    // Shrinking to nothing also gives up the block, so capacity and pointer are both reset.
    vector.Resize(0);
    EXPECT_EQ(vector.GetCapacity(), 0u);
    EXPECT_EQ(vector.GetItems(), nullptr);
}

TEST_F(PivraContainersVectorTest, AFailedAllocationKeepsTheElements)
{
    // Declared outside the inner scope so that the vectors release their blocks through it before
    // it is destroyed.
    FailingAllocator allocator;
    {
        Pivra::Vector<Pivra::PivraString> vector(&allocator);
        for (const char* text : {"a", "b", "c"})
            ASSERT_TRUE(vector.PushBack(Pivra::PivraString(text)));
        // The vector is exactly full, so the next PushBack has to ask the allocator for a larger
        // block.
        ASSERT_EQ(vector.GetCapacity(), 3u);
        Pivra::PivraString* before = vector.GetItems();
        allocator.m_Fail = true;
        // Cleared first, so the OutOfMemory read below can only come from the failed growth.
        Pivra::SetResult(Pivra::Results::Ok);
        EXPECT_FALSE(vector.PushBack(Pivra::PivraString("d")));
        EXPECT_EQ(Pivra::GetResult(), Pivra::Results::OutOfMemory);
        EXPECT_EQ(vector.GetItems(), before);
        EXPECT_EQ(vector.GetSize(), 3u);
        EXPECT_STREQ(vector[2].CStr(), "c");
        Pivra::Vector<Pivra::PivraString> bigger(&allocator);
        EXPECT_FALSE(bigger.Assign(vector));
        EXPECT_EQ(bigger.GetSize(), 0u);
        allocator.m_Fail = false;
        EXPECT_TRUE(vector.PushBack(Pivra::PivraString("d")));
        EXPECT_STREQ(vector[3].CStr(), "d");
        Pivra::Vector<Pivra::PivraString> copy(vector);
        EXPECT_EQ(copy.GetSize(), 4u);
        EXPECT_STREQ(copy[0].CStr(), "a");
    }
}

} // namespace

namespace {

class PivraContainersHashMapTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override { Pivra::PivraShutdown(); }
};

TEST_F(PivraContainersHashMapTest, HashOfSignedBytesAndOneBucket)
{
    EXPECT_EQ(Pivra::HashMap::Hash(""), 0u);
    // Each step multiplies the hash so far by 33 and adds the next byte.
    EXPECT_EQ(Pivra::HashMap::Hash("ab"), 97u * 33u + 98u);
    // Bytes count as signed: 0xE9 is -23, which wraps to 0xFFFFFFE9 in 32 bits. In the next line
    // it is therefore subtracted.
    EXPECT_EQ(Pivra::HashMap::Hash("\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ(Pivra::HashMap::Hash("a\xE9"), 97u * 33u - 23u);
    Pivra::HashMap map(37);
    EXPECT_EQ(map.Find("x"), nullptr);
    // Two keys of one bucket: their last bytes differ by 37.
    const char* first = "ka";
    const char* first2 = "k<"; // '<' is 'a' - 37
    // The hashes are 107 * 33 + 97 = 3628 and 107 * 33 + 60 = 3591, and both leave 2 when divided
    // by 37.
    ASSERT_EQ(map.GetBucket(first), map.GetBucket(first2));
    int one = 1, two = 2, three = 3;
    ASSERT_NE(map.Set(first, &one), nullptr);
    ASSERT_NE(map.Set(first2, &two), nullptr);
    EXPECT_EQ(map.GetSize(), 2u);
    // The newer entry heads the bucket.
    EXPECT_TRUE(map.GetBucketHead(map.GetBucket(first))->m_Key.Equals(first2));
    // Set returns the address of the stored value. Replacing the value adds no entry, so the size
    // stays 2.
    EXPECT_EQ(*map.Set(first, &three), &three); // an existing key takes the new value
    EXPECT_EQ(map.GetSize(), 2u);
    EXPECT_TRUE(map.Erase(first2));
    EXPECT_FALSE(map.Erase(first2));
    ASSERT_NE(map.Find(first), nullptr);
    EXPECT_EQ(*map.Find(first), &three);
    map.Set("zz", &one);
    uint32 seen = 0;
    // The two keys left lie in different buckets, so Next has to go on past the end of one chain
    // to the next filled bucket.
    for (Pivra::HashMap::Entry* entry = map.First(); entry; entry = map.Next(entry))
        ++seen;
    EXPECT_EQ(seen, 2u);
    map.Clear();
    EXPECT_EQ(map.GetSize(), 0u);
    EXPECT_EQ(map.First(), nullptr);
}

} // namespace

namespace {

struct ListNode {
    ListNode* m_Next = nullptr;
    ListNode* m_Prev = nullptr;
    int m_Value = 0;
};

std::vector<int> Values(const Pivra::List<ListNode>& list)
{
    std::vector<int> values;
    for (ListNode* node = list.GetFirst(); node; node = node->m_Next)
        values.push_back(node->m_Value);
    return values;
}

TEST(PivraContainersTest, ListEndsAndFixedVectorShifts)
{
    ListNode a, b, c;
    a.m_Value = 1;
    b.m_Value = 2;
    c.m_Value = 3;
    Pivra::List<ListNode> list;
    list.PushBack(&b);
    list.PushFront(&a);
    list.PushBack(&c);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    // Unlinking the last node moves the end back to b and clears the node's own links, leaving it
    // ready for use in a list again.
    list.Unlink(&c);
    EXPECT_EQ(list.GetLast(), &b);
    EXPECT_EQ(c.m_Prev, nullptr);
    EXPECT_EQ(list.PopFront(), &a);
    EXPECT_EQ(list.GetFirst(), &b);
    list.UnlinkAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);

    Pivra::FixedVector<int, 4> fixed;
    for (int v : {10, 20, 30, 40})
        fixed.PushBack(v);
    // Drops 20 and 30; 40 closes the gap at index 1, which is also the answer.
    EXPECT_EQ(fixed.Erase(1, 2), 1u);
    EXPECT_EQ(fixed.GetCount(), 2u);
    EXPECT_EQ(fixed[1], 40);
    Pivra::FixedVector<int, 4> copy;
    // Gives the target an element of its own, to show that Assign replaces the contents instead of
    // adding to them.
    copy.PushBack(7);
    copy.Assign(fixed);
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy[0], 10);
}

} // namespace

namespace {

// Black height of a subtree, -1 when a rule is broken.
int32 CheckRedBlack(const Pivra::MapNode* node, const Pivra::MapNode* parent)
{
    // An empty subtree counts as one black level, so a valid result is always above 0.
    if (!node)
        return 1;
    // The root's parent is the map header, which is why callers pass the header along with the
    // root.
    if (node->m_Parent != parent)
        return -1;
    // Colour 0 is red and 1 is black: a red node must not have a red child.
    if (node->m_Color == 0 && ((node->m_Left && node->m_Left->m_Color == 0) ||
                               (node->m_Right && node->m_Right->m_Color == 0)))
        return -1;
    const int32 left = CheckRedBlack(node->m_Left, node);
    const int32 right = CheckRedBlack(node->m_Right, node);
    // Testing left alone for a negative is enough: if only the right side is broken, the two
    // heights differ.
    if (left < 0 || left != right)
        return -1;
    return left + int32(node->m_Color);
}

using IntMap = Pivra::Map<int>;

std::vector<uint32> Keys(IntMap& map)
{
    std::vector<uint32> keys;
    // The walk ends at the header, which is not a full node with a key. The end check must
    // therefore come before the cast.
    for (Pivra::MapNode* node = map.Begin(); node && !map.IsEnd(node); node = Pivra::MapIncrement(node))
        keys.push_back(static_cast<IntMap::Node*>(node)->m_Key);
    return keys;
}

TEST_F(PivraContainersVectorTest, MapHeaderRulesInsertEraseAndStepping)
{
    IntMap map;
    Pivra::MapHeader& header = map.GetHeader();
    // The header links to the root through m_Parent, the smallest node through m_Left and the
    // largest through m_Right. When the map is empty the root is null and the other two point at
    // the header itself.
    EXPECT_EQ(header.m_Left, &header);
    EXPECT_EQ(Pivra::MapIncrement(&header), &header); // an empty map steps onto itself
    EXPECT_EQ(Pivra::MapDecrement(&header), &header);
    bool inserted = false;
    Pivra::MapNode* only = map.Insert(5, 50, &inserted);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(header.m_Parent, only);
    EXPECT_EQ(header.m_Left, only);
    EXPECT_EQ(header.m_Right, only);
    EXPECT_EQ(only->m_Color, 1u);
    // A key already present yields the existing node and adds nothing.
    EXPECT_EQ(map.Insert(5, 99, &inserted), only);
    EXPECT_FALSE(inserted);
    // Erase answers with the node that follows; after the last one that is the header, which has
    // to be back in its empty state.
    EXPECT_EQ(map.Erase(only), &header);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(header.m_Parent, nullptr);
    EXPECT_EQ(header.m_Left, &header);
    EXPECT_EQ(header.m_Right, &header);

    // Keys in an order that exercises every rotation; the rules hold after each step.
    std::vector<uint32> expected;
    for (uint32 i = 0; i < 64; ++i) {
        // 37 is odd, so it shares no factor with 64 and the keys 0, 37, 10, 47 and so on hit each
        // value below 64 exactly once.
        const uint32 key = (i * 37u) % 64u;
        map.Insert(key, int(key), &inserted);
        ASSERT_TRUE(inserted);
        ASSERT_GT(CheckRedBlack(header.m_Parent, &header), 0);
        expected.push_back(key);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(map), expected);
    // The header closes the circle: stepping back from it gives the largest key, stepping forward
    // the smallest.
    EXPECT_EQ(static_cast<IntMap::Node*>(Pivra::MapDecrement(&header))->m_Key, 63u);
    EXPECT_EQ(static_cast<IntMap::Node*>(Pivra::MapIncrement(&header))->m_Key, 0u);
    EXPECT_EQ(static_cast<IntMap::Node*>(map.LowerBound(10))->m_Key, 10u);
    EXPECT_EQ(static_cast<IntMap::Node*>(map.UpperBound(10))->m_Key, 11u);
    EXPECT_TRUE(map.IsEnd(map.UpperBound(63)));
    EXPECT_TRUE(map.IsEnd(map.Find(64)));
    for (uint32 i = 0; i < 64; i += 2) {
        // 29 is odd and i even, so this visits each even key once (0, 58, 52 and so on). Each Find
        // therefore succeeds, and the 32 odd keys remain.
        Pivra::MapNode* next = map.Erase(map.Find((i * 29u) % 64u));
        ASSERT_NE(next, nullptr);
        ASSERT_GT(CheckRedBlack(header.m_Parent, &header), 0);
    }
    EXPECT_EQ(map.GetCount(), 32u);
    EXPECT_EQ(Keys(map).size(), 32u);
    // Erasing the end is accepted and changes nothing.
    EXPECT_TRUE(map.IsEnd(map.Erase(map.End())));
    map.Clear();
    EXPECT_EQ(header.m_Left, &header);
}

} // namespace
