#include "engine/base/ChunkedByteBuffer.h"

#include <cstring>

CChunkedByteBuffer::CChunkedByteBuffer()
    : m_Chunks(1)
{
}

int32 CChunkedByteBuffer::Append(const void* bytes, int32 count, bool mayStartNewChunk)
{
    if (count > 0) {
        std::vector<BYTE>& chunk = m_Chunks[m_AppendChunk];
        const BYTE* source = static_cast<const BYTE*>(bytes);
        chunk.insert(chunk.end(), source, source + count);
        m_TotalSize += count;
    }
    if (mayStartNewChunk && m_Chunks[m_AppendChunk].size() > static_cast<size_t>(CHUNK_LIMIT)) {
        m_Chunks.emplace_back();
        m_AppendChunk = m_Chunks.size() - 1;
    }
    return count;
}

int32 CChunkedByteBuffer::GetRemainingInChunk() const
{
    if (m_ReadChunk >= m_Chunks.size()) {
        return 0;
    }
    return static_cast<int32>(m_Chunks[m_ReadChunk].size()) - m_ReadOffset;
}

int32 CChunkedByteBuffer::Read(void* destination, int32 count)
{
    if (count < 0 || GetRemainingInChunk() < count) {
        return 0;
    }
    const std::vector<BYTE>& chunk = m_Chunks[m_ReadChunk];
    if (destination != nullptr && count > 0) {
        std::memcpy(destination, chunk.data() + m_ReadOffset, static_cast<size_t>(count));
    }
    m_ReadOffset += count;
    m_TotalRead += count;
    if (static_cast<size_t>(m_ReadOffset) == chunk.size() && m_ReadChunk + 1 < m_Chunks.size()) {
        ++m_ReadChunk;
        m_ReadOffset = 0;
    }
    return count;
}

const BYTE* CChunkedByteBuffer::GetCurrentPointer() const
{
    if (m_ReadChunk >= m_Chunks.size() || m_Chunks[m_ReadChunk].empty()) {
        return nullptr;
    }
    return m_Chunks[m_ReadChunk].data() + m_ReadOffset;
}
