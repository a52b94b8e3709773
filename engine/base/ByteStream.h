#pragma once
// A small growable byte buffer with a read position: the carrier through
// which the serialiser hands raw binary members in and out.

#include "platform/PlatformTypes.h"

#include <vector>

class CByteStream {
public:
    CByteStream() = default;
    // n zero bytes.
    explicit CByteStream(int32 size);

    int32 GetSize() const { return static_cast<int32>(m_Data.size()); }
    // Null when empty.
    const BYTE* GetData() const { return m_Data.empty() ? nullptr : m_Data.data(); }
    BYTE* GetData() { return m_Data.empty() ? nullptr : m_Data.data(); }
    int32 GetReadPosition() const { return m_ReadPosition; }

    // Appends n bytes; n <= 0 does nothing.
    void Write(const void* data, int32 size);
    // Copies up to n bytes from the read position and advances it; returns
    // the number copied (never more than the stream still holds).
    int32 Read(void* buffer, int32 size);
    // Replaces the content; read position 0.
    void Assign(const void* data, int32 size);
    void Clear();

private:
    std::vector<BYTE> m_Data;
    int32 m_ReadPosition = 0;
};
