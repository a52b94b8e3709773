#pragma once
// A hash map from HID to a small value, for the registries' look-ups (the
// most used look-up of the system). Open addressing with linear probing and
// a power-of-two table at most half full; removal shifts the following
// entries back instead of leaving markers, so a registry that creates and
// removes objects all game long keeps short probes. A slot is the HID and
// the value, nothing more: the smallest int32 marks a free slot, and a HID of
// that value is kept beside the table. Never iterated: every walk goes over
// the registries' ordered containers.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <limits>
#include <vector>

template <class TValue>
class CHidMap {
public:
    // The value stored under hid, or null.
    TValue* Find(int32 hid)
    {
        if (hid == kFree)
            return m_HasFreeKey ? &m_FreeKeyValue : nullptr;
        if (m_Count == 0)
            return nullptr;
        for (size_t slot = Home(hid);; slot = (slot + 1) & m_Mask) {
            SSlot& entry = m_Slots[slot];
            if (entry.m_Hid == hid)
                return &entry.m_Value;
            if (entry.m_Hid == kFree)
                return nullptr;
        }
    }
    const TValue* Find(int32 hid) const { return const_cast<CHidMap*>(this)->Find(hid); }
    bool Contains(int32 hid) const { return Find(hid) != nullptr; }

    // Stores value under hid, replacing an earlier one.
    void Set(int32 hid, const TValue& value)
    {
        if (hid == kFree) {
            m_HasFreeKey = true;
            m_FreeKeyValue = value;
            return;
        }
        if ((m_Count + 1) * 2 > m_Slots.size())
            Grow();
        for (size_t slot = Home(hid);; slot = (slot + 1) & m_Mask) {
            SSlot& entry = m_Slots[slot];
            if (entry.m_Hid == kFree) {
                entry = SSlot {hid, value};
                ++m_Count;
                return;
            }
            if (entry.m_Hid == hid) {
                entry.m_Value = value;
                return;
            }
        }
    }

    // False when hid was not stored.
    bool Erase(int32 hid)
    {
        if (hid == kFree) {
            const bool had = m_HasFreeKey;
            m_HasFreeKey = false;
            return had;
        }
        if (m_Count == 0)
            return false;
        size_t hole = Home(hid);
        for (;; hole = (hole + 1) & m_Mask) {
            if (m_Slots[hole].m_Hid == kFree)
                return false;
            if (m_Slots[hole].m_Hid == hid)
                break;
        }
        // Entries after the hole whose home lies at or before it move into it.
        for (size_t next = (hole + 1) & m_Mask;; next = (next + 1) & m_Mask) {
            SSlot& entry = m_Slots[next];
            if (entry.m_Hid == kFree)
                break;
            const size_t home = Home(entry.m_Hid);
            if (((next - home) & m_Mask) >= ((next - hole) & m_Mask)) {
                m_Slots[hole] = entry;
                hole = next;
            }
        }
        m_Slots[hole].m_Hid = kFree;
        --m_Count;
        return true;
    }

    void Clear()
    {
        m_Slots.clear();
        m_Mask = 0;
        m_Shift = 63;
        m_Count = 0;
        m_HasFreeKey = false;
    }
    size_t Size() const { return m_Count + (m_HasFreeKey ? 1 : 0); }
    size_t GetMemorySize() const { return m_Slots.capacity() * sizeof(SSlot); }

private:
    static constexpr int32 kFree = std::numeric_limits<int32>::min();

    struct SSlot {
        int32 m_Hid;
        TValue m_Value;
    };

    // Fibonacci hashing of each HID on its own: the runs in which HIDs are
    // handed out spread over the whole table, so clusters stay as short as
    // the load allows and a HID that is not stored (the manager asks each
    // registry in turn) meets a free slot after a probe or two.
    size_t Home(int32 hid) const
    {
        const uint64 key = static_cast<uint32>(hid);
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_Shift);
    }

    void Grow()
    {
        std::vector<SSlot> old;
        old.swap(m_Slots);
        const size_t size = old.empty() ? 16 : old.size() * 2;
        m_Slots.assign(size, SSlot {kFree, TValue {}});
        m_Mask = size - 1;
        m_Shift = 64 - static_cast<uint32>(__builtin_ctzll(size));
        m_Count = 0;
        for (const SSlot& entry : old)
            if (entry.m_Hid != kFree)
                Set(entry.m_Hid, entry.m_Value);
    }

    std::vector<SSlot> m_Slots;
    size_t m_Mask = 0;
    uint32 m_Shift = 63;
    size_t m_Count = 0;
    bool m_HasFreeKey = false;
    TValue m_FreeKeyValue {};
};
