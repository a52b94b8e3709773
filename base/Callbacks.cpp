/*
 * Stores plain functions and listener objects as untyped entries in one array, where a flag tells
 * Dispatch how to cast each back. Also draws type identifiers from an atomic counter.
 */
#include "base/Callbacks.h"

#include <atomic>

namespace Pivra {

namespace {
std::atomic<uint32> g_NextTypeId{1};
}

bool CallbackList::Append(const CallbackEntry& entry)
{
    if (m_Count >= m_Capacity)
        return false;
    m_Entries[m_Count++] = entry;
    return true;
}

bool CallbackList::Erase(const CallbackEntry& entry)
{
    // Only the first match goes, so a callback added twice needs two removals. Shifting the rest
    // down keeps the call order.
    for (uint32 i = 0; i < m_Count; ++i)
        if (m_Entries[i].m_Callback == entry.m_Callback && m_Entries[i].m_IsObject == entry.m_IsObject &&
            m_Entries[i].m_User == entry.m_User) {
            for (uint32 j = i + 1; j < m_Count; ++j)
                m_Entries[j - 1] = m_Entries[j];
            --m_Count;
            return true;
        }
    return false;
}

bool CallbackList::Add(CallbackFunction function, void* user)
{
    // Null is refused here because Dispatch calls entries without checking them.
    return function && Append(CallbackEntry{reinterpret_cast<void*>(function), 0, user});
}

bool CallbackList::Add(EventListener* listener)
{
    return listener && Append(CallbackEntry{listener, 1, nullptr});
}

bool CallbackList::Remove(CallbackFunction function, void* user)
{
    return Erase(CallbackEntry{reinterpret_cast<void*>(function), 0, user});
}

bool CallbackList::Remove(EventListener* listener)
{
    return Erase(CallbackEntry{listener, 1, nullptr});
}

// An answer never stops the walk: answers 1 and 4 give 5, and an empty list gives 0.
uint32 CallbackList::Dispatch(uint32 event, void* argument) const
{
    uint32 result = 0;
    for (uint32 i = 0; i < m_Count; ++i) {
        const CallbackEntry& entry = m_Entries[i];
        if (entry.m_IsObject)
            result |= static_cast<EventListener*>(entry.m_Callback)->OnEvent(event, argument);
        else
            result |= reinterpret_cast<CallbackFunction>(entry.m_Callback)(event, argument, entry.m_User);
    }
    return result;
}

uint32 NextTypeId()
{
    // fetch_add returns the value before the addition, so concurrent callers get different
    // numbers.
    return g_NextTypeId.fetch_add(1);
}

} // namespace Pivra
