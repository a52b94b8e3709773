#pragma once
// A least-recently-used cache of per-chunk render data. A chunk keeps an
// identifier, not its data; presenting the identifier gives a slot that holds
// the chunk's own data, data used before that must be rebuilt for it, or
// nothing yet. The cache never frees a data object: an evicted or released
// object is handed to the next chunk that needs one.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <iterator>
#include <list>

template <class T>
class CCache
{
public:
    // The result of Acquire.
    enum EAcquire : int32
    {
        ACQUIRE_OWN = 0,     // the slot holds the identifier's own data
        ACQUIRE_REBUILD = 1, // the slot holds an object used before: rebuild it
        ACQUIRE_EMPTY = 2    // the slot is empty: make the object and store it
    };

    struct identifier
    {
        uint8 valid = 0;
        typename std::list<T>::iterator valueNode {};
        typename std::list<identifier*>::iterator recencyNode {};
    };

    explicit CCache(int32 capacity) : m_Capacity(capacity) {}
    ~CCache()
    {
        while (!m_Recency.empty())
            Release(m_Recency.front());
    }
    CCache(const CCache&) = delete;
    CCache& operator=(const CCache&) = delete;

    // A fresh identifier from the pool: not valid, no nodes.
    identifier* NewIdentifier()
    {
        identifier* id = m_IdentifierPool.Allocate();
        *id = identifier {};
        return id;
    }

    // The identifier's slot (null for a null identifier, with 1). The
    // identifier is valid and the most recently used afterwards.
    int32 Acquire(identifier* id, T** slot)
    {
        if (id == nullptr) {
            *slot = nullptr;
            return ACQUIRE_REBUILD;
        }
        if (id->valid) {
            m_Recency.splice(m_Recency.begin(), m_Recency, id->recencyNode);
            *slot = &*id->valueNode;
            return ACQUIRE_OWN;
        }
        int32 result;
        if (static_cast<int32>(m_Recency.size()) >= m_Capacity && !m_Recency.empty()) {
            // The least recently used gives up its entry and its slot.
            auto victimNode = std::prev(m_Recency.end());
            identifier* victim = *victimNode;
            m_Recency.splice(m_Recency.begin(), m_Recency, victimNode);
            *victimNode = id;
            id->recencyNode = victimNode;
            id->valueNode = victim->valueNode;
            *victim = identifier {};
            result = ACQUIRE_REBUILD;
        } else {
            if (!m_FreeValues.empty()) {
                m_UsedValues.push_back(m_FreeValues.front());
                m_FreeValues.pop_front();
                result = ACQUIRE_REBUILD;
            } else {
                m_UsedValues.push_back(T {});
                result = ACQUIRE_EMPTY;
            }
            id->valueNode = std::prev(m_UsedValues.end());
            m_Recency.push_front(id);
            id->recencyNode = m_Recency.begin();
        }
        id->valid = 1;
        *slot = &*id->valueNode;
        return result;
    }

    // A valid identifier's object goes to the free objects; the identifier
    // goes back to the pool either way.
    void Release(identifier* id)
    {
        if (id == nullptr)
            return;
        if (id->valid) {
            m_Recency.erase(id->recencyNode);
            m_FreeValues.push_back(*id->valueNode);
            m_UsedValues.erase(id->valueNode);
            *id = identifier {};
        }
        m_IdentifierPool.Free(id);
    }

    // Lowering drops the least recently used entries until n remain. Their
    // objects join the free objects, so they are reused and still reach
    // whoever empties the cache, instead of being lost.
    void SetCapacity(int32 n)
    {
        while (n < m_Capacity && static_cast<int32>(m_Recency.size()) > (n > 0 ? n : 0)) {
            identifier* victim = m_Recency.back();
            m_Recency.pop_back();
            m_FreeValues.push_back(*victim->valueNode);
            m_UsedValues.erase(victim->valueNode);
            *victim = identifier {};
        }
        m_Capacity = n;
    }

    int32 GetCapacity() const { return m_Capacity; }
    int32 GetValidCount() const { return static_cast<int32>(m_Recency.size()); }
    bool IsValid(const identifier* id) const { return id != nullptr && id->valid != 0; }
    // The identifiers, the most recently used first.
    const std::list<identifier*>& GetRecency() const { return m_Recency; }
    // Every slot of a valid identifier, in the order the slots were made.
    const std::list<T>& GetUsedValues() const { return m_UsedValues; }
    const std::list<T>& GetFreeValues() const { return m_FreeValues; }

    // Every object held, in a slot or free, given to f and cleared from the
    // cache; the identifiers stay valid with empty slots.
    template <class F>
    void TakeAllValues(F f)
    {
        for (T& value : m_UsedValues) {
            if (value != T {})
                f(value);
            value = T {};
        }
        for (T& value : m_FreeValues) {
            if (value != T {})
                f(value);
        }
        m_FreeValues.clear();
    }

private:
    int32 m_Capacity;
    std::list<T> m_UsedValues;
    std::list<T> m_FreeValues;
    std::list<identifier*> m_Recency;
    CFreeingObjectPool<identifier> m_IdentifierPool;
};
