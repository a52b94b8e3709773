/*
 * Backs the engine's file interface with one byte vector and a read cursor. Writes append at the
 * end and leave the cursor alone, so a test can write and then read from the start without
 * seeking. The cursor never passes the end, because reads stop there, Seek clamps and the bytes
 * never shrink.
 */
#pragma once
// An in-memory file for the serialiser tests: what is written can be read
// back, and reads can be cut into small pieces to exercise buffer refills.

#include "engine/files/EngineFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class CTestMemoryFile : public CEngineFile {
public:
    CTestMemoryFile() = default;
    explicit CTestMemoryFile(const std::string& bytes) : m_Bytes(bytes.begin(), bytes.end()) {}
    explicit CTestMemoryFile(const std::vector<BYTE>& bytes) : m_Bytes(bytes) {}

    uint32 Read(void* buf, uint32 n) override
    {
        const size_t left = m_Bytes.size() - m_Position;
        size_t count = std::min<size_t>(n, left);
        // Zero means no limit. With a limit of 3, asking for 8 of 10 bytes returns 3, so callers
        // must loop.
        if (m_MaxRead > 0) {
            count = std::min<size_t>(count, m_MaxRead);
        }
        // An empty vector may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (count > 0) {
            std::memcpy(buf, m_Bytes.data() + m_Position, count);
        }
        m_Position += count;
        return static_cast<uint32>(count);
    }
    uint32 Write(const void* buf, uint32 n) override
    {
        const BYTE* bytes = static_cast<const BYTE*>(buf);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + n);
        return n;
    }
    uint32 Seek(int32 offset, int32 origin) override
    {
        // Origin 0 is the start, 1 the cursor, anything else the end. Signed 64-bit keeps a
        // negative sum negative for the clamp: with 10 bytes, -3 from the end gives 7 and -20
        // gives 0.
        const int64 base = origin == 0 ? 0 : (origin == 1 ? static_cast<int64>(m_Position) : static_cast<int64>(m_Bytes.size()));
        m_Position = static_cast<size_t>(std::clamp<int64>(base + offset, 0, static_cast<int64>(m_Bytes.size())));
        return static_cast<uint32>(m_Position);
    }
    uint32 GetSize() override { return static_cast<uint32>(m_Bytes.size()); }

    std::string Text() const { return std::string(m_Bytes.begin(), m_Bytes.end()); }
    const std::vector<BYTE>& Bytes() const { return m_Bytes; }
    void SetMaxRead(size_t maxRead) { m_MaxRead = maxRead; }
    void Rewind() { m_Position = 0; }

private:
    std::vector<BYTE> m_Bytes;
    size_t m_Position = 0;
    size_t m_MaxRead = 0;
};

// Little-endian byte helpers for building and checking fixtures.
inline std::string LE32(uint32 value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}
