#pragma once
// GPU buffers of the fronts' vertex and index data. The fronts keep the CPU
// copy that locks and maps hand out; a buffer here only holds what was
// uploaded, so that no GL mapping ever leaves the render thread.

#include "platform/PlatformTypes.h"

#include <memory>

namespace Platform::Gfx
{

class CContext;

class CBuffer
{
public:
    // A zeroed buffer of size bytes (more than 0); null for a context held by
    // another thread.
    static std::unique_ptr<CBuffer> Create(CContext& context, uint32 size);
    ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    uint32 GetSize() const { return m_Size; }
    uint32 GetName() const { return m_Name; }
    // Copies size bytes into the buffer at offset; false for a range past the
    // end or a context held by another thread.
    bool Upload(uint32 offset, uint32 size, const void* data);
    // What the GPU holds, for tests.
    bool Read(uint32 offset, uint32 size, void* out) const;

private:
    CBuffer(CContext& context, uint32 size) : m_Context(context), m_Size(size) {}
    bool InRange(uint32 offset, uint32 size) const { return offset <= m_Size && size <= m_Size - offset; }

    CContext& m_Context;
    uint32 m_Size = 0;
    uint32 m_Name = 0;
};

} // namespace Platform::Gfx
