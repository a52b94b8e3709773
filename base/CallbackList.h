#pragma once
// A fixed list of callbacks with user data, called in order with their results ORed.
#include "platform/PlatformTypes.h"

namespace Pivra {

class Allocator;

// TODO: the callback lists, event tables and type identifiers of the base
// library's second half replace this least form (fixed capacity, no removal
// while a call runs).
class CallbackList {
public:
    using Function = uint32 (*)(uint32 event, Allocator* allocator, void* user);

    explicit CallbackList(uint32 capacity = 16) : m_Capacity(capacity > 16 ? 16 : capacity) {}

    bool Add(Function function, void* user)
    {
        if (m_Count >= m_Capacity)
            return false;
        m_Entries[m_Count++] = Entry{function, user};
        return true;
    }
    bool Remove(Function function, void* user)
    {
        for (uint32 i = 0; i < m_Count; ++i)
            if (m_Entries[i].m_Function == function && m_Entries[i].m_User == user) {
                for (uint32 j = i + 1; j < m_Count; ++j)
                    m_Entries[j - 1] = m_Entries[j];
                --m_Count;
                return true;
            }
        return false;
    }
    uint32 Call(uint32 event, Allocator* allocator) const
    {
        uint32 result = 0;
        for (uint32 i = 0; i < m_Count; ++i)
            result |= m_Entries[i].m_Function(event, allocator, m_Entries[i].m_User);
        return result;
    }
    void Clear() { m_Count = 0; }
    uint32 GetCount() const { return m_Count; }

private:
    struct Entry {
        Function m_Function;
        void* m_User;
    };
    Entry m_Entries[16] = {};
    uint32 m_Count = 0;
    uint32 m_Capacity;
};

} // namespace Pivra
