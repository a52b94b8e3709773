#pragma once
// The element buffer of the binary reader: bytes appended in chunks of about
// 1 MiB so a large savegame never needs one huge block, while every value
// stays in one piece (an append may start a new chunk only where the caller
// allows it, i.e. between values), so nodes can point straight into it.

#include "platform/PlatformTypes.h"

#include <vector>

class CChunkedByteBuffer {
public:
    static constexpr int32 CHUNK_LIMIT = 0x100000;

    CChunkedByteBuffer();

    // Appends count bytes to the current chunk; afterwards, when
    // mayStartNewChunk is set and the chunk holds more than 1 MiB, later
    // appends go to a new chunk. Returns count.
    int32 Append(const void* bytes, int32 count, bool mayStartNewChunk);
    // Copies count bytes (skips them for a null destination) when the current
    // read chunk still holds that many, else returns 0 and changes nothing.
    int32 Read(void* destination, int32 count);
    // The next unread byte of the current read chunk.
    const BYTE* GetCurrentPointer() const;
    // Bytes left in the current read chunk.
    int32 GetRemainingInChunk() const;
    int32 GetPosition() const { return m_TotalRead; }
    int32 GetSize() const { return m_TotalSize; }
    bool IsUsedUp() const { return m_TotalRead >= m_TotalSize; }

private:
    std::vector<std::vector<BYTE>> m_Chunks;
    size_t m_AppendChunk = 0;
    size_t m_ReadChunk = 0;
    int32 m_ReadOffset = 0;
    int32 m_TotalSize = 0;
    int32 m_TotalRead = 0;
};
