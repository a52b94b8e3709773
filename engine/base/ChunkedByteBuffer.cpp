#include "engine/base/ChunkedByteBuffer.h"

#include <algorithm>

namespace {

// A chunk starts small (most documents are small) and doubles up to the
// limit plus room for the value that crosses it; a value larger still grows
// its chunk by half at a time, so a large value arriving in small pieces is
// not copied again for every piece.
constexpr int64 kFirstCapacity = 0x4000;

} // namespace

CChunkedByteBuffer::CChunkedByteBuffer()
    : m_Chunks(1)
{
}

void CChunkedByteBuffer::SetChunkLimit(int32 limit)
{
    if (m_TotalSize == 0 && limit > 0)
        m_ChunkLimit = limit;
}

void CChunkedByteBuffer::Grow(SChunk& chunk, int32 count) const
{
    const int64 fullCapacity = GetFullCapacity();
    const int64 needed = static_cast<int64>(chunk.m_Size) + count;
    int64 capacity = std::max<int64>(chunk.m_Capacity, kFirstCapacity);
    while (capacity < needed)
        capacity = capacity < fullCapacity ? std::min(capacity * 2, fullCapacity) : std::max(needed, capacity + capacity / 2);
    capacity = std::min<int64>(capacity, 0x7FFFFFFF);
    std::unique_ptr<BYTE[], InOutMemory::SGive<BYTE>> data = TakeBlock(capacity);
    if (chunk.m_Size > 0)
        std::memcpy(data.get(), chunk.m_Data.get(), static_cast<size_t>(chunk.m_Size));
    chunk.m_Data = std::move(data);
    chunk.m_Capacity = static_cast<int32>(capacity);
}

void CChunkedByteBuffer::StartChunk()
{
    // A buffer that filled a chunk is a large one: the next chunk gets its
    // full size at once instead of growing (and copying) step by step.
    const int64 fullCapacity = GetFullCapacity();
    m_Chunks.emplace_back();
    m_AppendChunk = m_Chunks.size() - 1;
    SChunk& chunk = m_Chunks.back();
    chunk.m_Data = TakeBlock(fullCapacity);
    chunk.m_Capacity = static_cast<int32>(fullCapacity);
}

std::unique_ptr<BYTE[], InOutMemory::SGive<BYTE>> CChunkedByteBuffer::TakeBlock(int64 capacity) const
{
    // The doubling sizes and the full size come again with every large
    // document; a value larger still has a size of its own.
    const size_t bytes = static_cast<size_t>(capacity);
    const bool keep = capacity <= GetFullCapacity();
    return std::unique_ptr<BYTE[], InOutMemory::SGive<BYTE>>(static_cast<BYTE*>(InOutMemory::Take(bytes)),
                                                              InOutMemory::SGive<BYTE> {bytes, keep});
}
