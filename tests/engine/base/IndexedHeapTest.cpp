#include "engine/base/IndexedHeap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One operation of a scripted run: push a record with a key, pop the root,
// lower a pushed record's key, or remove a heap position.
struct SOp
{
    char kind; // 'u' push, 'o' pop, 'd' decrease, 'r' remove at position
    int32 record;
    int32 key;
};

// Runs the script and answers the records popped, in order.
template <typename TKey>
std::vector<int32> RunScript(const std::vector<SOp>& ops, CIndexedHeap<int32, TKey>& heap)
{
    std::vector<int32> handles(64, 0);
    std::vector<int32> popped;
    for (const SOp& op : ops) {
        if (op.kind == 'u') {
            handles[op.record] = heap.Push(op.record, static_cast<TKey>(op.key));
        } else if (op.kind == 'o') {
            popped.push_back(heap.GetRecord(heap.GetTop()));
            heap.Pop();
        } else if (op.kind == 'd') {
            heap.Decrease(handles[op.record], static_cast<TKey>(op.key));
        } else {
            heap.RemoveAt(op.key);
        }
    }
    while (!heap.IsEmpty()) {
        popped.push_back(heap.GetRecord(heap.GetTop()));
        heap.Pop();
    }
    return popped;
}

} // namespace

TEST(IndexedHeap, TieRulesDecideThePopOrder)
{
    struct SCase
    {
        const char* name;
        std::vector<SOp> ops;
        std::vector<int32> popped;
    };
    const SCase cases[] = {
        // An equal key never moves up: the first pushed of equal keys stays on top.
        {"equal keys keep the root", {{'u', 1, 5}, {'u', 2, 5}, {'u', 3, 5}}, {1, 3, 2}},
        // After the pop the last entry (3) moves to the root; its children 2 and 4 tie,
        // the left one (2) is taken because the right is not strictly smaller.
        {"ties go to the left child", {{'u', 1, 1}, {'u', 2, 5}, {'u', 4, 5}, {'u', 3, 9}}, {1, 2, 4, 3}},
        // The moved entry equal to its smaller child stays where it is.
        {"equal child does not sink", {{'u', 1, 1}, {'u', 2, 5}, {'u', 3, 7}, {'u', 4, 5}}, {1, 4, 2, 3}},
        {"strictly smaller climbs", {{'u', 1, 5}, {'u', 2, 6}, {'u', 3, 4}}, {3, 1, 2}},
        {"decrease to an equal key stays", {{'u', 1, 3}, {'u', 2, 9}, {'d', 2, 3}}, {1, 2}},
        {"decrease below climbs", {{'u', 1, 3}, {'u', 2, 9}, {'u', 3, 8}, {'d', 3, 2}}, {3, 1, 2}},
        {"remove the root position", {{'u', 1, 1}, {'u', 2, 2}, {'u', 3, 3}, {'r', 0, 1}}, {2, 3}},
        {"remove outside is ignored", {{'u', 1, 1}, {'r', 0, 0}, {'r', 0, 2}}, {1}},
        {"remove the last position", {{'u', 1, 1}, {'u', 2, 2}, {'r', 0, 2}}, {1}},
    };
    for (const SCase& c : cases) {
        CIndexedHeap<int32, int32> heap;
        EXPECT_EQ(RunScript(c.ops, heap), c.popped) << c.name;
    }
}

TEST(IndexedHeap, HandlesAreRecycledLastFreedFirst)
{
    CIndexedHeap<int32, int32> heap;
    EXPECT_EQ(heap.Push(10, 1), 1);
    EXPECT_EQ(heap.Push(20, 2), 2);
    EXPECT_EQ(heap.Push(30, 3), 3);
    heap.Pop(); // frees handle 1
    heap.Pop(); // frees handle 2
    EXPECT_EQ(heap.Push(40, 4), 2);
    EXPECT_EQ(heap.Push(50, 5), 1);
    EXPECT_EQ(heap.Push(60, 6), 4) << "no free handle left: the new count";
    // Records stay in their slots while positions move.
    EXPECT_EQ(heap.GetRecord(1), 50);
    EXPECT_EQ(heap.GetRecord(2), 40);
    EXPECT_EQ(heap.GetRecord(heap.GetSlotAt(heap.GetPosition(2))), 40);
    heap.Clear();
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(heap.Push(70, 7), 1) << "Clear empties the free-handle stack";
}

TEST(IndexedHeap, UnsignedKeysCompareUnsigned)
{
    CIndexedHeap<int32, uint32> heap;
    heap.Push(1, 0x80000000u);
    heap.Push(2, 5u);
    EXPECT_EQ(heap.GetRecord(heap.GetTop()), 2);
    CIndexedHeap<int32, int32> signedHeap;
    signedHeap.Push(1, static_cast<int32>(0x80000000u));
    signedHeap.Push(2, 5);
    EXPECT_EQ(signedHeap.GetRecord(signedHeap.GetTop()), 1);
}

TEST(IndexedHeap, GrowsByDoublingAndKeepsOrder)
{
    CIndexedHeap<int32, int32> heap;
    EXPECT_EQ(heap.GetCapacity(), 128);
    for (int32 i = 0; i < 300; ++i)
        heap.Push(i, (i * 7919) % 301);
    EXPECT_EQ(heap.GetCapacity(), 512);
    int32 last = -1;
    while (!heap.IsEmpty()) {
        const int32 key = heap.GetKey(heap.GetTop());
        EXPECT_LE(last, key);
        last = key;
        heap.Pop();
    }
}
