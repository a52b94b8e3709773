#pragma once
// The one min-heap of the simulation: the open sets of the grid, street and
// layout searches and the event manager's timed queues.
//
// Records sit in stable slots (handles) while only the position fields move,
// so a caller keeps a handle and lowers its key in place. The tie rules are
// part of every search's result and of the order in which events fire, so
// they are fixed here once: an entry moves up only when strictly smaller than
// its parent, and moving down prefers the right child only when it is strictly
// smaller than the left. Positions and handles both count from 1; entry 0 is
// never used. TKey is compared with operator<, so a signed or unsigned key
// type chooses how priorities compare.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

template <typename TRecord, typename TKey>
class CIndexedHeap
{
public:
    static constexpr int32 kInitialCapacity = 128;

    CIndexedHeap() : m_Entries(kInitialCapacity) { m_FreeSlots.reserve(kInitialCapacity); }

    int32 GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    // Entries allocated; doubles when the count reaches it.
    int32 GetCapacity() const { return static_cast<int32>(m_Entries.size()); }

    // Empties the heap; the slots and the table are kept for reuse.
    void Clear()
    {
        m_Count = 0;
        m_FreeSlots.clear();
    }

    // Inserts a record and answers its handle: a recycled one first, else the new count.
    int32 Push(const TRecord& record, TKey key)
    {
        ++m_Count;
        int32 slot = m_Count;
        if (!m_FreeSlots.empty()) {
            slot = m_FreeSlots.back();
            m_FreeSlots.pop_back();
        }
        if (static_cast<size_t>(m_Count) >= m_Entries.size())
            m_Entries.resize(m_Entries.size() * 2);
        m_Entries[m_Count].m_PosToSlot = slot;
        m_Entries[slot].m_SlotToPos = m_Count;
        m_Entries[slot].m_Record = record;
        m_Entries[slot].m_Key = key;
        SiftUp(m_Count);
        return slot;
    }

    // Handle at the root; only valid when the heap is not empty.
    int32 GetTop() const { return m_Entries[1].m_PosToSlot; }
    // Handle at a heap position 1..count.
    int32 GetSlotAt(int32 position) const { return m_Entries[position].m_PosToSlot; }
    int32 GetPosition(int32 slot) const { return m_Entries[slot].m_SlotToPos; }
    const TRecord& GetRecord(int32 slot) const { return m_Entries[slot].m_Record; }
    TRecord& GetRecord(int32 slot) { return m_Entries[slot].m_Record; }
    TKey GetKey(int32 slot) const { return m_Entries[slot].m_Key; }

    // Removes the root; its handle becomes free.
    void Pop()
    {
        if (m_Count == 0)
            return;
        m_FreeSlots.push_back(m_Entries[1].m_PosToSlot);
        Place(1, m_Entries[m_Count].m_PosToSlot);
        --m_Count;
        SiftDown(1);
    }

    // Removes the entry at a heap position; positions outside 1..count are ignored.
    void RemoveAt(int32 position)
    {
        if (position < 1 || position > m_Count)
            return;
        m_FreeSlots.push_back(m_Entries[position].m_PosToSlot);
        Place(position, m_Entries[m_Count].m_PosToSlot);
        --m_Count;
        if (SiftUp(position) == position)
            SiftDown(position);
    }

    // Sets a queued handle's key to a smaller one and moves it up.
    void Decrease(int32 slot, TKey key)
    {
        m_Entries[slot].m_Key = key;
        SiftUp(m_Entries[slot].m_SlotToPos);
    }

    // Bytes held by the table and the free-handle stack.
    size_t GetMemoryUsage() const
    {
        return m_Entries.capacity() * sizeof(SEntry) + m_FreeSlots.capacity() * sizeof(int32);
    }

private:
    struct SEntry
    {
        int32 m_PosToSlot = 0;
        int32 m_SlotToPos = 0;
        TRecord m_Record {};
        TKey m_Key {};
    };

    TKey KeyAt(int32 position) const { return m_Entries[m_Entries[position].m_PosToSlot].m_Key; }
    void Place(int32 position, int32 slot)
    {
        m_Entries[position].m_PosToSlot = slot;
        m_Entries[slot].m_SlotToPos = position;
    }
    void Swap(int32 a, int32 b)
    {
        const int32 slotA = m_Entries[a].m_PosToSlot;
        Place(a, m_Entries[b].m_PosToSlot);
        Place(b, slotA);
    }
    // Answers the position the entry ended at.
    int32 SiftUp(int32 position)
    {
        while (position != 1 && position <= m_Count) {
            const int32 parent = position / 2;
            if (!(KeyAt(position) < KeyAt(parent)))
                break;
            Swap(position, parent);
            position = parent;
        }
        return position;
    }
    void SiftDown(int32 position)
    {
        for (;;) {
            const int32 left = position * 2;
            if (left > m_Count)
                return;
            int32 child = left;
            const int32 right = left + 1;
            if (right <= m_Count && KeyAt(right) < KeyAt(left))
                child = right;
            if (!(KeyAt(child) < KeyAt(position)))
                return;
            Swap(position, child);
            position = child;
        }
    }

    std::vector<SEntry> m_Entries;
    int32 m_Count = 0;
    std::vector<int32> m_FreeSlots;
};
