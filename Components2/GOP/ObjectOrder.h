#pragma once
// A registry's objects in the order they were registered, with removal in
// constant time: a removed entry leaves a hole that counting and walking
// skip, and the holes are closed up once they are half of the list (or when
// an entry is asked for by its index). Entries are found by the HID they
// were listed under: the one hash look-up serves finding and removing.

#include "Components2/GOP/HidMap.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

class CBaseObject;

class CObjectOrder {
public:
    class const_iterator {
    public:
        const_iterator(const CBaseObject* const* at, const CBaseObject* const* end) : m_At(at), m_End(end) { Skip(); }
        CBaseObject* operator*() const { return const_cast<CBaseObject*>(*m_At); }
        const_iterator& operator++()
        {
            ++m_At;
            Skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_At == other.m_At; }
        bool operator!=(const const_iterator& other) const { return m_At != other.m_At; }

    private:
        void Skip()
        {
            while (m_At != m_End && *m_At == nullptr)
                ++m_At;
        }
        const CBaseObject* const* m_At;
        const CBaseObject* const* m_End;
    };

    size_t size() const { return m_Items.size() - m_Holes; }
    bool empty() const { return size() == 0; }
    // The index-th listed object (0-based, holes not counted).
    CBaseObject* operator[](size_t index) const
    {
        if (m_Holes > 0)
            Compact();
        return m_Items[index];
    }
    const_iterator begin() const { return const_iterator(Data(), Data() + m_Items.size()); }
    const_iterator end() const { return const_iterator(Data() + m_Items.size(), Data() + m_Items.size()); }
    // The objects as a plain list.
    std::vector<CBaseObject*> ToVector() const
    {
        std::vector<CBaseObject*> objects;
        objects.reserve(size());
        for (CBaseObject* object : *this)
            objects.push_back(object);
        return objects;
    }

    // The object listed under hid, null when there is none.
    CBaseObject* Find(int32 hid) const
    {
        // The index holds positions only, so its slots stay small.
        const uint32* position = m_Index.Find(hid);
        return position ? m_Items[*position] : nullptr;
    }

    // Lists the object last under hid (an earlier entry under hid is no
    // longer found by it, but stays listed).
    void Append(int32 hid, CBaseObject* object)
    {
        m_Index.Set(hid, static_cast<uint32>(m_Items.size()));
        m_Items.push_back(object);
        m_Hids.push_back(hid);
    }
    // Takes the entry listed under hid out; false when there is none.
    bool Remove(int32 hid)
    {
        const uint32* position = m_Index.Find(hid);
        if (!position)
            return false;
        m_Items[*position] = nullptr;
        m_Index.Erase(hid);
        ++m_Holes;
        if (m_Holes >= kMinHolesToCompact && m_Holes * 2 >= m_Items.size())
            Compact();
        return true;
    }
    // The entry under oldHid keeps its place and is found by newHid from now on.
    void Rekey(int32 oldHid, int32 newHid)
    {
        const uint32* position = m_Index.Find(oldHid);
        if (!position)
            return;
        const uint32 moved = *position;
        m_Index.Erase(oldHid);
        m_Index.Set(newHid, moved);
        m_Hids[moved] = newHid;
    }
    // Calls visit(hid) for every HID that finds an entry.
    template <class TVisit>
    void ForEachFound(TVisit&& visit) const
    {
        for (size_t i = 0; i < m_Items.size(); ++i) {
            if (!m_Items[i])
                continue;
            const uint32* position = m_Index.Find(m_Hids[i]);
            if (position && *position == i)
                visit(m_Hids[i]);
        }
    }
    void Clear()
    {
        m_Items.clear();
        m_Hids.clear();
        m_Index.Clear();
        m_Holes = 0;
    }

private:
    static constexpr size_t kMinHolesToCompact = 64;

    const CBaseObject* const* Data() const { return const_cast<const CBaseObject* const*>(m_Items.data()); }

    void Compact() const
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_Items.size(); ++i) {
            if (!m_Items[i])
                continue;
            // Only the entry its HID finds moves its position along.
            uint32* position = m_Index.Find(m_Hids[i]);
            if (position && *position == i)
                *position = static_cast<uint32>(kept);
            m_Items[kept] = m_Items[i];
            m_Hids[kept] = m_Hids[i];
            ++kept;
        }
        m_Items.resize(kept);
        m_Hids.resize(kept);
        m_Holes = 0;
    }

    mutable std::vector<CBaseObject*> m_Items;
    mutable std::vector<int32> m_Hids;
    // Each HID's place in m_Items.
    mutable CHidMap<uint32> m_Index;
    mutable size_t m_Holes = 0;
};
