/*
 * Hands out and takes back variable-length records, each one block of memory with a header hidden
 * in front of the pointer the caller sees. Allocate pops a released record of the same argument
 * count or has NewRecord make one; Release reads the header to find the list the record returns
 * to. Every record stays in m_AllRecords until the destructor, so none may be used after its pool
 * is gone. The free lists, the record list and the counter share one lock.
 */
#include "engine/services/SoundMessagePool.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr size_t kHeaderBytes = 16; // room for the header, keeping the record 8-byte aligned
}

CSoundMessagePool::CSoundMessagePool() : m_Lock("SoundMessagePoolLock"), m_RolloverTick(Platform::GetTickCount()) {}

CSoundMessagePool::~CSoundMessagePool()
{
    for (CSoundMessage* message : m_AllRecords)
        FreeRecord(message);
}

CSoundMessagePool::SRecordHeader* CSoundMessagePool::HeaderOf(CSoundMessage* message)
{
    return reinterpret_cast<SRecordHeader*>(reinterpret_cast<char*>(message) - kHeaderBytes);
}

CSoundMessage* CSoundMessagePool::NewRecord(int32 count)
{
    static_assert(sizeof(SRecordHeader) <= kHeaderBytes, "the record header fits in front of the record");
    // For three arguments this is 16 + (3 + 2) * 4 = 36 bytes.
    size_t bytes = kHeaderBytes + CSoundMessage::GetByteSize(count);
    char* storage = static_cast<char*>(::operator new(bytes));
    std::memset(storage, 0, bytes);
    new (storage) SRecordHeader {this, count, 0};
    return new (storage + kHeaderBytes) CSoundMessage {0, count};
}

void CSoundMessagePool::FreeRecord(CSoundMessage* message)
{
    ::operator delete(static_cast<void*>(HeaderOf(message)));
}

CSoundMessage* CSoundMessagePool::Allocate(int32 count)
{
    count = std::max(count, 0);
    CScopedLock lock(m_Lock);
    ++m_AllocationCounter;
    auto it = m_FreeLists.find(count);
    if (it != m_FreeLists.end() && !it->second.empty()) {
        CSoundMessage* message = it->second.back();
        it->second.pop_back();
        // A reused record still holds the type, count and arguments of its last use; only a new
        // one comes zeroed with its count set.
        HeaderOf(message)->m_Free = 0;
        return message;
    }
    // Room is made before the record exists, so the push_back below can not throw and leave a
    // record that nobody frees.
    m_AllRecords.reserve(m_AllRecords.size() + 1);
    CSoundMessage* message = NewRecord(count);
    m_AllRecords.push_back(message);
    return message;
}

CSoundMessage* CSoundMessagePool::AllocateCopy(const CSoundMessage& other)
{
    int32 count = std::max(other.m_Count, 0);
    CSoundMessage* message = Allocate(count);
    message->m_Type = other.m_Type;
    message->m_Count = count;
    std::memcpy(message->GetArgs(), other.GetArgs(), static_cast<size_t>(count) * 4u);
    return message;
}

void CSoundMessagePool::Release(CSoundMessage* message)
{
    if (!message)
        return;
    CScopedLock lock(m_Lock);
    SRecordHeader* header = HeaderOf(message);
    if (header->m_Pool != this || header->m_Free)
        return;
    // Keyed by the count the record was made for, not by what its holder
    // wrote into m_Count, so a record never serves more arguments than it has.
    std::vector<CSoundMessage*>& list = m_FreeLists[header->m_Capacity];
    list.push_back(message);
    header->m_Free = 1;
}

int32 CSoundMessagePool::GetAllocationsPerSecond()
{
    CScopedLock lock(m_Lock);
    DWORD now = Platform::GetTickCount();
    // A signed difference, so the rollover still comes when the tick count wraps.
    if (static_cast<int32>(now - m_RolloverTick) > 0) {
        // With the rollover at 5000, a call at 5000 changes nothing, while one at 5001 starts a
        // new count and moves the rollover to 6001.
        m_AllocationsPerSecond = m_AllocationCounter;
        m_AllocationCounter = 0;
        m_RolloverTick = now + 1000u;
    }
    return m_AllocationsPerSecond;
}

int32 CSoundMessagePool::GetFreeCount(int32 count) const
{
    CScopedLock lock(m_Lock);
    auto it = m_FreeLists.find(count);
    return it == m_FreeLists.end() ? 0 : static_cast<int32>(it->second.size());
}
