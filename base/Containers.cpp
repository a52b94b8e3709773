#include "base/Containers.h"

#include <cstring>

namespace Pivra {

HashMap::HashMap(uint32 bucketCount, Allocator* allocator)
    : m_Allocator(allocator ? allocator : GetDefaultAllocator()), m_BucketCount(bucketCount)
{
}

HashMap::~HashMap()
{
    Clear();
    if (m_Buckets)
        PivraFree(m_Buckets);
    m_Buckets = nullptr;
}

uint32 HashMap::Hash(const char* key)
{
    uint32 h = 0;
    for (; key && *key; ++key)
        h = h * 33u + uint32(int32(int8(*key)));
    return h;
}

void** HashMap::Find(const char* key) const
{
    if (!m_Buckets)
        return nullptr;
    for (Entry* entry = m_Buckets[GetBucket(key)]; entry; entry = entry->m_Next)
        if (entry->m_Key.Equals(key))
            return &entry->m_Value;
    return nullptr;
}

void** HashMap::Set(const char* key, void* value)
{
    if (m_BucketCount == 0)
        return nullptr;
    if (!m_Buckets) {
        m_Buckets = static_cast<Entry**>(PivraAlloc(sizeof(Entry*) * m_BucketCount, m_Allocator));
        if (!m_Buckets) {
            SetResult(Results::OutOfMemory);
            return nullptr;
        }
        std::memset(m_Buckets, 0, sizeof(Entry*) * m_BucketCount);
    }
    if (void** existing = Find(key)) {
        *existing = value;
        return existing;
    }
    void* storage = PivraAlloc(sizeof(Entry), m_Allocator);
    if (!storage) {
        SetResult(Results::OutOfMemory);
        return nullptr;
    }
    Entry* entry = new (storage) Entry{PivraString(m_Allocator), 0, value, nullptr};
    entry->m_Key.Assign(key);
    Entry*& head = m_Buckets[GetBucket(key)];
    entry->m_Next = head;
    head = entry;
    ++m_Size;
    return &entry->m_Value;
}

bool HashMap::Erase(const char* key)
{
    if (!m_Buckets)
        return false;
    for (Entry** link = &m_Buckets[GetBucket(key)]; *link; link = &(*link)->m_Next)
        if ((*link)->m_Key.Equals(key)) {
            Entry* entry = *link;
            *link = entry->m_Next;
            entry->~Entry();
            PivraFree(entry);
            --m_Size;
            return true;
        }
    return false;
}

void HashMap::Clear()
{
    if (!m_Buckets)
        return;
    for (uint32 bucket = 0; bucket < m_BucketCount; ++bucket)
        while (Entry* entry = m_Buckets[bucket]) {
            m_Buckets[bucket] = entry->m_Next;
            entry->~Entry();
            PivraFree(entry);
        }
    m_Size = 0;
}

HashMap::Entry* HashMap::FirstFrom(uint32 bucket) const
{
    for (; m_Buckets && bucket < m_BucketCount; ++bucket)
        if (m_Buckets[bucket])
            return m_Buckets[bucket];
    return nullptr;
}

HashMap::Entry* HashMap::First() const
{
    return FirstFrom(0);
}

HashMap::Entry* HashMap::Next(const Entry* entry) const
{
    if (!entry)
        return nullptr;
    return entry->m_Next ? entry->m_Next : FirstFrom(GetBucket(entry->m_Key.Data() ? entry->m_Key.Data() : "") + 1);
}

} // namespace Pivra
