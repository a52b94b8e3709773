#pragma once
// A growable byte array with free room on both sides of its content, so that
// bytes can be put in front of the content as well as after it.
#include "platform/PlatformTypes.h"

namespace Ov {

class LinearBuffer {
public:
    LinearBuffer(uint32 capacity, float growthFactor);
    LinearBuffer(const LinearBuffer& other);
    LinearBuffer& operator=(const LinearBuffer& other);
    ~LinearBuffer() { release(); }

    void write(const void* bytes, uint32 count, bool atFront);
    // Copies what is there from the read position; consume moves the position on.
    uint32 read(void* destination, uint32 count, bool consume);
    uint32 getReadOffset() const { return m_readOffset; }
    void setReadOffset(uint32 offset) { m_readOffset = offset < m_size ? offset : m_size; }
    bool skip(uint32 count);
    void resize(uint32 newSize);
    void reset();
    void release();
    bool operator==(const LinearBuffer& other) const;

    uint32 getSize() const { return m_size; }
    uint32 getCapacity() const { return m_capacity; }
    uint32 getStart() const { return m_start; }
    uint32 getRemaining() const { return m_size - m_readOffset; }
    const uint8* getContent() const { return m_data ? m_data + m_start : nullptr; }
    const uint8* getReadPointer() const { return m_data ? m_data + m_start + m_readOffset : nullptr; }
    const uint8* getEnd() const { return m_data ? m_data + m_start + m_size : nullptr; }

private:
    bool reserve(uint32 count, bool atFront);

    uint8* m_data = nullptr;
    uint32 m_capacity = 0;
    uint32 m_size = 0;
    float m_growthFactor;
    uint32 m_start = 0;
    uint32 m_readOffset = 0;
};

} // namespace Ov
