/*
 * Exercises two pools that carve objects out of blocks, with static counters in small helper types
 * showing when constructors and destructors run. CFreeingObjectPool builds a whole block's items
 * at once, hands them out and takes them back unchanged, and destroys them when the blocks go.
 * CFreeingRawObjectPool constructs an item in Allocate and destroys it in Free, so releasing its
 * blocks runs no destructors. The counters outlive a test, so a test that compares them with fixed
 * numbers sets them back before it creates its pool.
 */
#include "engine/services/FreeingObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Counts constructions and records destruction order.
struct STracked {
    STracked() { ++s_Constructed; }
    ~STracked()
    {
        ++s_Destroyed;
        // The address serves only for comparison later; the object behind it is gone once the
        // destructor returns.
        s_DestroyOrder.push_back(this);
    }
    int32 m_Value = 5;

    static void ResetCounts()
    {
        s_Constructed = 0;
        s_Destroyed = 0;
        s_DestroyOrder.clear();
    }
    // Static because the pool creates and destroys the items itself, so the test has no hook into
    // single objects.
    static inline int32 s_Constructed = 0;
    static inline int32 s_Destroyed = 0;
    static inline std::vector<const STracked*> s_DestroyOrder;
};

// Throws from the constructor of the item numbered s_ThrowAt (1-based); 0 never.
struct SFragile {
    // The count rises before the throw, so a failed attempt is numbered too. Its destructor does
    // not run, because the object was never completed.
    SFragile()
    {
        ++s_Constructed;
        if (s_ThrowAt != 0 && s_Constructed == s_ThrowAt)
            throw std::runtime_error("construction failed");
    }
    ~SFragile() { ++s_Destroyed; }
    static inline int32 s_Constructed = 0;
    static inline int32 s_Destroyed = 0;
    static inline int32 s_ThrowAt = 0;
};

// Array allocation fails on demand, as when the heap is exhausted.
struct SHeapStarved {
    // A class's own operator new[] is picked by new SHeapStarved[n]. Arrays of other types, such
    // as an array of pointers, still come from the normal heap, so the failure hits the block of
    // items alone.
    static void* operator new[](size_t bytes)
    {
        if (s_Fail)
            throw std::bad_alloc();
        return ::operator new[](bytes);
    }
    static void operator delete[](void* memory) { ::operator delete[](memory); }
    int64 m_Payload[4] = {};
    static inline bool s_Fail = false;
};

// A class in the raw pool's style: virtual destructor run in place.
struct SRawItem {
    SRawItem() { ++s_Constructed; }
    virtual ~SRawItem() { ++s_Destroyed; }
    int32 m_Value = 11;
    static inline int32 s_Constructed = 0;
    static inline int32 s_Destroyed = 0;
};

} // namespace

TEST(FreeingObjectPool, FreshBlockHandsOutItsLastItemFirst)
{
    STracked::ResetCounts();
    CFreeingObjectPool<STracked> pool;
    EXPECT_EQ(pool.GetItemsPerBlock(), 128u);
    // Set before the first Allocate, so the first block already has 4 items instead of the default
    // 128.
    pool.SetItemsPerBlock(4);
    EXPECT_EQ(pool.GetMemoryUsage(), 0u);

    STracked* first = pool.Allocate();
    EXPECT_EQ(STracked::s_Constructed, 4); // the whole block at once
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    // Four items were built and one is out, which leaves 3.
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    STracked* second = pool.Allocate();
    STracked* third = pool.Allocate();
    STracked* fourth = pool.Allocate();
    // The free items behave as a stack filled in address order: with the block at indices 0 to 3,
    // the calls return 3, 2, 1 and 0.
    EXPECT_EQ(second, first - 1);
    EXPECT_EQ(third, first - 2);
    EXPECT_EQ(fourth, first - 3); // the array's first item comes out last
    EXPECT_EQ(STracked::s_Constructed, 4);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

TEST(FreeingObjectPool, AllocateAndFreeNeitherConstructNorDestroy)
{
    STracked::ResetCounts();
    CFreeingObjectPool<STracked> pool(2);
    STracked* item = pool.Allocate();
    // Differs from the 5 set by the constructor, so a reset or a rebuild on the way through the
    // pool would show.
    item->m_Value = 99;
    pool.Free(item);
    pool.Free(nullptr);
    EXPECT_EQ(STracked::s_Destroyed, 0);
    // One item was still free and one came back. The null pointer added nothing, or this would be
    // 3.
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    STracked* again = pool.Allocate();
    EXPECT_EQ(again, item); // the item freed last comes out first
    EXPECT_EQ(again->m_Value, 99); // handed out as left, not reset
    EXPECT_EQ(STracked::s_Constructed, 2);
}

TEST(FreeingObjectPool, GrowsByWholeBlocksOnlyWhenEmpty)
{
    STracked::ResetCounts();
    CFreeingObjectPool<STracked> pool(3);
    std::vector<STracked*> items;
    // Uses up the first block exactly, so that the next request finds the free list empty.
    for (int32 i = 0; i < 3; ++i)
        items.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    // The fourth request adds a second block of 3 and takes one item from it, leaving 2 free and 6
    // built in total.
    items.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_EQ(STracked::s_Constructed, 6);
    // std::unique drops only equal neighbours, so the pointers are sorted first. An unchanged end
    // means that no item was handed out twice.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(std::unique(items.begin(), items.end()), items.end());
}

TEST(FreeingObjectPool, FreeAllDestroysEveryItemBlockByBlockInCreationOrder)
{
    STracked::ResetCounts();
    {
        CFreeingObjectPool<STracked> pool(2);
        // With two items per block, the third Allocate below has to open the second block, so a
        // and b each mark the last item of a different block.
        STracked* a = pool.Allocate(); // second item of the first block
        pool.Allocate();
        STracked* b = pool.Allocate(); // second item of the second block
        // Leaves a mixture of free and handed-out items in the first block, so FreeAll cannot pass
        // by destroying just one kind.
        pool.Free(a);
        pool.FreeAll();
        EXPECT_EQ(STracked::s_Destroyed, 4); // handed out or not
        EXPECT_EQ(pool.GetBlockCount(), 0u);
        EXPECT_EQ(pool.GetFreeCount(), 0u);
        ASSERT_EQ(STracked::s_DestroyOrder.size(), 4u);
        // Both items of the first block go before those of the second.
        auto inBlockOf = [](const STracked* item, const STracked* last) {
            // The first item out of a block is its last, so a block of two covers the addresses
            // last - 1 and last. The order inside a block is left open here.
            return item == last || item == last - 1;
        };
        EXPECT_TRUE(inBlockOf(STracked::s_DestroyOrder[0], a));
        EXPECT_TRUE(inBlockOf(STracked::s_DestroyOrder[1], a));
        EXPECT_TRUE(inBlockOf(STracked::s_DestroyOrder[2], b));
        EXPECT_TRUE(inBlockOf(STracked::s_DestroyOrder[3], b));
        // The pool is usable again afterwards.
        EXPECT_NE(pool.Allocate(), nullptr);
    }
    // Four items from the two blocks given up by FreeAll, plus the two in the block made by the
    // later Allocate.
    EXPECT_EQ(STracked::s_Destroyed, 6); // the destructor frees the new block too
}

TEST(FreeingObjectPool, MemoryUsageCountsBlocksAndFreeListCapacity)
{
    struct SCase {
        uint32 m_ItemsPerBlock;
        int32 m_Allocations;
        int32 m_FreedBack;
        uint32 m_Blocks;
        uint32 m_FreeCapacity; // grown old + max(old, 1): 0, 1, 2, 4, 8, ...
    };
    // The free list holds pointers to free items and grows only when they do not fit. With 5 items
    // it steps through 1, 2 and 4 to 8. In the case {4, 5, 0, 2, 4} the list is empty when the
    // second block arrives, so 4 places still suffice; returning all 8 items in the next case
    // needs 8.
    const SCase cases[] = {
        {4, 1, 0, 1, 4},
        {3, 1, 0, 1, 4},
        {5, 1, 0, 1, 8},
        {1, 1, 0, 1, 1},
        {4, 5, 0, 2, 4},
        {4, 8, 8, 2, 8},
        {2, 6, 5, 3, 8},
    };
    for (const SCase& c : cases) {
        CFreeingObjectPool<int64> pool(c.m_ItemsPerBlock);
        std::vector<int64*> items;
        for (int32 i = 0; i < c.m_Allocations; ++i)
            items.push_back(pool.Allocate());
        // Freed items go back on the same list, so this loop can make it grow without adding a
        // block.
        for (int32 i = 0; i < c.m_FreedBack; ++i)
            pool.Free(items[i]);
        EXPECT_EQ(pool.GetBlockCount(), c.m_Blocks) << c.m_ItemsPerBlock << "/" << c.m_Allocations;
        EXPECT_EQ(pool.GetFreeListCapacity(), c.m_FreeCapacity) << c.m_ItemsPerBlock << "/" << c.m_Allocations;
        // For the case {5, 1, 0, 1, 8} with 8-byte pointers this is 1 * 5 * 8 + 8 * 8 = 104 bytes.
        EXPECT_EQ(pool.GetMemoryUsage(),
                  c.m_Blocks * c.m_ItemsPerBlock * sizeof(int64) + c.m_FreeCapacity * sizeof(int64*));
    }
}

TEST(FreeingObjectPool, ListsNeverShrink)
{
    CFreeingObjectPool<int32> pool(8);
    for (int32 i = 0; i < 8; ++i)
        pool.Allocate();
    uint32 capacity = pool.GetFreeListCapacity();
    pool.FreeAll();
    EXPECT_EQ(pool.GetFreeListCapacity(), capacity);
    // The single block pushed this list to capacity 1, and FreeAll emptied it without giving the
    // storage back.
    EXPECT_EQ(pool.GetBlockListCapacity(), 1u);
}

TEST(FreeingObjectPool, ThrowingConstructorUndoesTheBlockAndKeepsTheLists)
{
    SFragile::s_Constructed = 0;
    SFragile::s_Destroyed = 0;
    SFragile::s_ThrowAt = 0;
    CFreeingObjectPool<SFragile> pool(3);
    // Builds items 1 to 3 and leaves 2 of them free.
    SFragile* kept = pool.Allocate();
    uint32 usage = pool.GetMemoryUsage();
    uint32 freeCount = pool.GetFreeCount();

    // Three items exist by now, so this is 3 + 2 = 5. Item 4 succeeds, item 5 throws, and item 4
    // has to be destroyed again.
    SFragile::s_ThrowAt = SFragile::s_Constructed + 2; // the second item of the next block
    EXPECT_THROW(pool.AllocateBlock(3), std::runtime_error);
    EXPECT_EQ(SFragile::s_Destroyed, 1); // the one item already built
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), freeCount);
    // The free list has room for 4, and 2 kept items plus 3 new ones would need 5. A list enlarged
    // ahead of the failed construction would therefore show up in this figure.
    EXPECT_EQ(pool.GetMemoryUsage(), usage);

    SFragile::s_ThrowAt = 0;
    pool.Free(kept);
    // The free list still works after the failure: the item returned last comes out first.
    EXPECT_EQ(pool.Allocate(), kept);
}

TEST(FreeingObjectPool, OutOfMemoryPropagatesWithListsUnchanged)
{
    SHeapStarved::s_Fail = false;
    CFreeingObjectPool<SHeapStarved> pool(2);
    // Both items of the first block are taken, so the next Allocate depends on getting a new
    // block.
    pool.Allocate();
    pool.Allocate();
    ASSERT_EQ(pool.GetFreeCount(), 0u);
    uint32 usage = pool.GetMemoryUsage();
    SHeapStarved::s_Fail = true;
    // The failure reaches the caller as an exception; Allocate does not turn it into a null
    // pointer.
    EXPECT_THROW(pool.Allocate(), std::bad_alloc);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_EQ(pool.GetMemoryUsage(), usage);
    SHeapStarved::s_Fail = false;
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
}

TEST(FreeingObjectPool, ZeroItemsPerBlockStillHandsOutItems)
{
    // A size of zero acts like one item per block: two requests give two distinct items from two
    // blocks.
    CFreeingObjectPool<int32> pool(0);
    int32* a = pool.Allocate();
    int32* b = pool.Allocate();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
}

TEST(FreeingRawObjectPool, ConstructsOnAllocateAndDestroysOnFree)
{
    SRawItem::s_Constructed = 0;
    SRawItem::s_Destroyed = 0;
    CFreeingRawObjectPool<SRawItem> pool;
    EXPECT_EQ(pool.GetBlockSize(), 128);
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    SRawItem* first = pool.Allocate();
    EXPECT_EQ(SRawItem::s_Constructed, 1);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    // The block has room for 128 items, yet one constructor has run. The other 127 places are bare
    // memory.
    EXPECT_EQ(pool.GetFreeCount(), 127u);
    SRawItem* second = pool.Allocate();
    EXPECT_EQ(second, first - 1);
    // Overwrites the 11 set by the constructor, so the check after the second Allocate can tell a
    // new object from the old one at the same address.
    first->m_Value = 3;
    pool.Free(first);
    EXPECT_EQ(SRawItem::s_Destroyed, 1);
    SRawItem* again = pool.Allocate();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->m_Value, 11); // constructed anew
    pool.Free(nullptr);
    EXPECT_EQ(SRawItem::s_Destroyed, 1);
}

TEST(FreeingRawObjectPool, BlockSizeAppliesToLaterBlocksAndIsAtLeastOne)
{
    CFreeingRawObjectPool<SRawItem> pool(2);
    pool.Allocate();
    pool.Allocate();
    // The existing block keeps its 2 places, both in use. The next request brings a block of 500
    // and takes one, leaving 499.
    pool.SetBlockSize(500);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 499u);
    // A block of no items could never satisfy a request, so the size is raised to 1.
    pool.SetBlockSize(0);
    EXPECT_EQ(pool.GetBlockSize(), 1);
}

TEST(FreeingRawObjectPool, ReleaseAllRunsNoDestructors)
{
    SRawItem::s_Constructed = 0;
    SRawItem::s_Destroyed = 0;
    {
        CFreeingRawObjectPool<SRawItem> pool(4);
        pool.Allocate();
        pool.Allocate();
        pool.ReleaseAll();
        EXPECT_EQ(pool.GetBlockCount(), 0u);
        EXPECT_EQ(pool.GetFreeCount(), 0u);
        // Puts a live object into a new block, so the end of the scope checks that the pool's own
        // destructor runs no item destructors either. Items that own something must go through
        // Free first.
        pool.Allocate();
    }
    EXPECT_EQ(SRawItem::s_Constructed, 3);
    EXPECT_EQ(SRawItem::s_Destroyed, 0);
}

TEST(FreeingRawObjectPool, ThrowingConstructorKeepsTheMemoryFree)
{
    SFragile::s_Constructed = 0;
    SFragile::s_Destroyed = 0;
    // The very first construction throws, at a point where the pool has already fetched its block.
    SFragile::s_ThrowAt = 1;
    CFreeingRawObjectPool<SFragile> pool(4);
    EXPECT_THROW(pool.Allocate(), std::runtime_error);
    // All 4 places are free, so the failed one was not lost. The next Allocate is served from the
    // same block, and the block count stays at 1.
    EXPECT_EQ(pool.GetFreeCount(), 4u);
    SFragile::s_ThrowAt = 0;
    SFragile* item = pool.Allocate();
    EXPECT_NE(item, nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    pool.Free(item);
}
