#pragma once
// The element buffer of the binary reader: bytes appended in chunks of about
// 1 MiB so a large savegame never needs one huge block, while every value
// stays in one piece (an append may start a new chunk only where the caller
// allows it, i.e. between values), so nodes can point straight into it.
// Appending and reading run a few times per element of a document, so their
// common case is inline: a copy into (or out of) room the chunk already has.

#include "engine/base/InOutMemory.h"
#include "platform/PlatformTypes.h"

#include <cstring>
#include <memory>
#include <vector>

class CChunkedByteBuffer {
public:
    static constexpr int32 CHUNK_LIMIT = 0x100000;

    CChunkedByteBuffer();

    // The size past which a chunk ends (CHUNK_LIMIT unless set); set only
    // while the buffer is empty. Tests cross chunks with small documents.
    void SetChunkLimit(int32 limit);
    int32 GetChunkLimit() const { return m_ChunkLimit; }

    // Appends count bytes to the current chunk; afterwards, when
    // mayStartNewChunk is set and the chunk holds more than the chunk limit,
    // later appends go to a new chunk. Returns count.
    int32 Append(const void* bytes, int32 count, bool mayStartNewChunk)
    {
        if (count > 0) {
            SChunk& chunk = m_Chunks[m_AppendChunk];
            if (chunk.m_Capacity - chunk.m_Size < count)
                Grow(chunk, count);
            std::memcpy(chunk.m_Data.get() + chunk.m_Size, bytes, static_cast<size_t>(count));
            chunk.m_Size += count;
            m_TotalSize += count;
        }
        if (mayStartNewChunk && m_Chunks[m_AppendChunk].m_Size > m_ChunkLimit)
            StartChunk();
        return count;
    }
    // Copies count bytes (skips them for a null destination) when the current
    // read chunk still holds that many, else returns 0 and changes nothing.
    int32 Read(void* destination, int32 count)
    {
        if (count < 0 || GetRemainingInChunk() < count)
            return 0;
        const SChunk& chunk = m_Chunks[m_ReadChunk];
        if (destination != nullptr && count > 0)
            std::memcpy(destination, chunk.m_Data.get() + m_ReadOffset, static_cast<size_t>(count));
        m_ReadOffset += count;
        m_TotalRead += count;
        if (m_ReadOffset == chunk.m_Size && m_ReadChunk + 1 < m_Chunks.size()) {
            ++m_ReadChunk;
            m_ReadOffset = 0;
        }
        return count;
    }
    // The next unread byte of the current read chunk.
    const BYTE* GetCurrentPointer() const
    {
        if (m_ReadChunk >= m_Chunks.size() || m_Chunks[m_ReadChunk].m_Size == 0)
            return nullptr;
        return m_Chunks[m_ReadChunk].m_Data.get() + m_ReadOffset;
    }
    // Bytes left in the current read chunk.
    int32 GetRemainingInChunk() const
    {
        return m_ReadChunk < m_Chunks.size() ? m_Chunks[m_ReadChunk].m_Size - m_ReadOffset : 0;
    }
    int32 GetPosition() const { return m_TotalRead; }
    int32 GetSize() const { return m_TotalSize; }
    // The bytes of the chunk that appends go to.
    int32 GetAppendChunkSize() const { return m_Chunks[m_AppendChunk].m_Size; }
    bool IsUsedUp() const { return m_TotalRead >= m_TotalSize; }
    // The chunks for a reader that keeps its own position (the binary tree
    // builder): chunk index's bytes and their count.
    size_t GetChunkCount() const { return m_Chunks.size(); }
    const BYTE* GetChunk(size_t index, int32& size) const
    {
        size = m_Chunks[index].m_Size;
        return m_Chunks[index].m_Data.get();
    }

private:
    // Chunks up to the full size are kept for the next buffer (InOutMemory).
    struct SChunk {
        std::unique_ptr<BYTE[], InOutMemory::SGive<BYTE>> m_Data;
        int32 m_Size = 0;
        int32 m_Capacity = 0;
    };

    // Makes room for count more bytes in the chunk, keeping what it holds.
    void Grow(SChunk& chunk, int32 count) const;
    // The limit plus room for the value that crosses it.
    int64 GetFullCapacity() const { return static_cast<int64>(m_ChunkLimit) + 0x10000; }
    void StartChunk();
    // A block of capacity bytes for a chunk.
    std::unique_ptr<BYTE[], InOutMemory::SGive<BYTE>> TakeBlock(int64 capacity) const;

    std::vector<SChunk> m_Chunks;
    size_t m_AppendChunk = 0;
    size_t m_ReadChunk = 0;
    int32 m_ReadOffset = 0;
    int32 m_TotalSize = 0;
    int32 m_TotalRead = 0;
    int32 m_ChunkLimit = CHUNK_LIMIT;
};
