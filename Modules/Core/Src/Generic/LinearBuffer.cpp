#include "Modules/Core/Src/Generic/LinearBuffer.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "base/Allocator.h"
#include "base/MemoryInterface.h"

#include <cmath>
#include <cstring>

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/LinearBuffer";

uint8* allocate(uint32 size)
{
    return size ? static_cast<uint8*>(Pivra::PivraAlloc(size, Pivra::GetDefaultAllocator())) : nullptr;
}

} // namespace

LinearBuffer::LinearBuffer(uint32 capacity, float growthFactor)
    : m_data(allocate(capacity)), m_capacity(m_data ? capacity : 0), m_growthFactor(growthFactor),
      m_start(m_capacity / 2)
{
}

LinearBuffer::LinearBuffer(const LinearBuffer& other) : m_growthFactor(other.m_growthFactor)
{
    *this = other;
}

LinearBuffer& LinearBuffer::operator=(const LinearBuffer& other)
{
    if (this == &other)
        return *this;
    if (m_capacity != other.m_capacity) {
        release();
        m_data = allocate(other.m_capacity);
        m_capacity = m_data ? other.m_capacity : 0;
    }
    if (m_capacity != other.m_capacity) {
        m_size = m_start = m_readOffset = 0;
        return *this;
    }
    m_size = other.m_size;
    m_growthFactor = other.m_growthFactor;
    m_start = other.m_start;
    m_readOffset = other.m_readOffset;
    if (m_size)
        std::memcpy(m_data + m_start, other.m_data + m_start, m_size);
    return *this;
}

bool LinearBuffer::reserve(uint32 count, bool atFront)
{
    const uint32 room = atFront ? m_start : m_capacity - m_size - m_start;
    if (room >= count)
        return true;
    const uint32 needed = count + m_size;
    const uint32 grown = uint32(std::lround(double(m_growthFactor * float(m_capacity))));
    const uint32 capacity = needed > grown ? needed : grown;
    uint8* data = allocate(capacity);
    if (!data)
        return false;
    // The free room is split between both ends.
    const uint32 start = (capacity - needed) / 2 + (atFront ? count : 0);
    if (m_size)
        std::memcpy(data + start, m_data + m_start, m_size);
    if (m_data)
        Pivra::PivraFree(m_data);
    m_data = data;
    m_capacity = capacity;
    m_start = start;
    return true;
}

void LinearBuffer::write(const void* bytes, uint32 count, bool atFront)
{
    if (!bytes || count == 0 || !reserve(count, atFront))
        return;
    if (atFront) {
        m_start -= count;
        std::memcpy(m_data + m_start, bytes, count);
    } else {
        std::memcpy(m_data + m_start + m_size, bytes, count);
    }
    m_size += count;
    m_readOffset = 0;
}

uint32 LinearBuffer::read(void* destination, uint32 count, bool consume)
{
    if (!destination)
        return 0;
    const uint32 remaining = m_size - m_readOffset;
    const uint32 n = count < remaining ? count : remaining;
    if (n)
        std::memcpy(destination, m_data + m_start + m_readOffset, n);
    if (consume)
        m_readOffset += n;
    return n;
}

bool LinearBuffer::skip(uint32 count)
{
    if (uint64(m_readOffset) + count > m_size)
        return false;
    m_readOffset += count;
    return true;
}

void LinearBuffer::resize(uint32 newSize)
{
    if (newSize == m_size)
        return;
    if (uint64(m_start) + newSize <= m_capacity) {
        m_size = newSize;
        setReadOffset(m_readOffset);
        return;
    }
    if (newSize > m_capacity) {
        OV_ASSERT(newSize > 0);
        OV_ASSERT(m_readOffset <= newSize);
        uint8* data = allocate(newSize);
        if (!data)
            return;
        if (m_size)
            std::memcpy(data, m_data + m_start, m_size);
        if (m_data)
            Pivra::PivraFree(m_data);
        m_data = data;
        m_start = 0;
        m_capacity = m_size = newSize;
        return;
    }
    OV_ASSERT(m_readOffset <= newSize);
    const uint32 start = (m_capacity - newSize) / 2;
    std::memmove(m_data + start, m_data + m_start, m_size < newSize ? m_size : newSize);
    m_start = start;
    m_size = newSize;
    setReadOffset(m_readOffset);
}

void LinearBuffer::reset()
{
    m_size = 0;
    m_readOffset = 0;
    m_start = m_capacity / 2;
}

void LinearBuffer::release()
{
    if (m_data)
        Pivra::PivraFree(m_data);
    m_data = nullptr;
    m_capacity = m_size = m_start = m_readOffset = 0;
}

bool LinearBuffer::operator==(const LinearBuffer& other) const
{
    return m_size == other.m_size && (m_size == 0 || std::memcmp(getContent(), other.getContent(), m_size) == 0);
}

} // namespace Ov
