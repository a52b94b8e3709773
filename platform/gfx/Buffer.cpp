/*
 * Wraps one GL buffer object that is created zeroed, filled and read by copying, and deleted with
 * its wrapper. Creation, copies and deletion call GL only after the context's owner check
 * succeeds.
 */
#include "platform/gfx/Buffer.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"

#include <vector>

namespace Platform::Gfx
{

std::unique_ptr<CBuffer> CBuffer::Create(CContext& context, uint32 size)
{
    if (size == 0 || !context.CheckOwner())
        return nullptr;
    std::unique_ptr<CBuffer> buffer(new CBuffer(context, size));
    const SGLFunctions& gl = context.GL();
    gl.CreateBuffers(1, &buffer->m_Name);
    // GL leaves new storage undefined; zero keeps what nobody wrote exact.
    const std::vector<uint8> zeros(size, 0);
    gl.NamedBufferData(buffer->m_Name, GLsizeiptr(size), zeros.data(), GL_DYNAMIC_DRAW);
    return buffer;
}

CBuffer::~CBuffer()
{
    if (m_Name && m_Context.CheckOwner())
        m_Context.GL().DeleteBuffers(1, &m_Name);
}

bool CBuffer::Upload(uint32 offset, uint32 size, const void* data)
{
    // InRange subtracts rather than adds, so a huge size can not wrap round: in 16 bytes, offset 8
    // with size 0xFFFFFFFC fails although the 32-bit sum is 4.
    if (!InRange(offset, size) || !m_Context.CheckOwner())
        return false;
    // An empty range succeeds without a GL call and is not counted as an upload.
    if (size == 0)
        return true;
    GetCounters().m_BufferUploads++;
    m_Context.GL().NamedBufferSubData(m_Name, GLintptr(offset), GLsizeiptr(size), data);
    return true;
}

bool CBuffer::Read(uint32 offset, uint32 size, void* out) const
{
    if (!InRange(offset, size) || !m_Context.CheckOwner())
        return false;
    if (size > 0)
        m_Context.GL().GetNamedBufferSubData(m_Name, GLintptr(offset), GLsizeiptr(size), out);
    return true;
}

} // namespace Platform::Gfx
