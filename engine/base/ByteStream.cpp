/*
 * Appends raw bytes at the end of a vector and hands them back in order through a separate read
 * position, so a stream can be written further while it is being read.
 */
#include "engine/base/ByteStream.h"

#include <cstring>

CByteStream::CByteStream(int32 size)
    : m_Data(size > 0 ? static_cast<size_t>(size) : 0u, BYTE(0))
{
}

void CByteStream::Write(const void* data, int32 size)
{
    if (size <= 0 || data == nullptr) {
        return;
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
}

int32 CByteStream::Read(void* buffer, int32 size)
{
    // Bounded by what is left, so a caller's wrong count can never read past
    // the buffer.
    const int32 left = GetSize() - m_ReadPosition;
    const int32 count = size < 0 ? 0 : (size > left ? left : size);
    if (count > 0) {
        std::memcpy(buffer, m_Data.data() + m_ReadPosition, static_cast<size_t>(count));
        m_ReadPosition += count;
    }
    return count;
}

void CByteStream::Assign(const void* data, int32 size)
{
    // Clearing also rewinds the read position, so the next Read starts at the first of the new
    // bytes.
    Clear();
    Write(data, size);
}

void CByteStream::Clear()
{
    m_Data.clear();
    m_ReadPosition = 0;
}
