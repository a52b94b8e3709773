#pragma once
// The device-neutral vertex and index buffers that the buffer manager keeps:
// the kept description and the protocol every back end follows. The native
// buffer, its lock and its binding are the back ends'.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

struct BUFFER_DESC
{
    // Bytes; never 0.
    int32 Size = 0;
    // Bytes per vertex, or per index (2 or 4); never 0.
    int32 ElementSize = 0;
    // 4: a dynamic buffer that is rewritten often.
    int32 Flags = 0;
};

constexpr int32 kBufferDynamic = 4;

class CBuffer : public CResource
{
public:
    const BUFFER_DESC& GetDesc() const { return m_Desc; }
    int32 GetSize() const { return m_Desc.Size; }
    int32 GetStride() const { return m_Desc.ElementSize; }
    bool IsDynamic() const { return (m_Desc.Flags & kBufferDynamic) != 0; }

    // Releases what exists, refuses a size or stride of 0 before the
    // device is touched, keeps the description.
    virtual int32 Create(const BUFFER_DESC& description, const void* initialData)
    {
        (void)initialData;
        ReleaseBuffer();
        if (description.Size == 0 || description.ElementSize == 0)
            return 0;
        m_Desc = description;
        return 1;
    }
    virtual int32 ReleaseBuffer() { return 1; }
    virtual void Unlock() {}

protected:
    BUFFER_DESC m_Desc;
};

class CIndexBuffer : public CBuffer
{
public:
    // The whole buffer, writable until Unlock; null here.
    virtual void* Lock() { return nullptr; }
    // Counts the binding; the back ends also bind the buffer.
    virtual int32 Bind();
};

class CVertexBuffer : public CBuffer
{
public:
    // From offset for length bytes (0: to the end), writable until Unlock;
    // null here.
    virtual void* Lock(uint32 offset, uint32 length)
    {
        (void)offset;
        (void)length;
        return nullptr;
    }
    // Counts the binding; the back ends also bind the buffer to the stream.
    virtual int32 Bind(uint32 stream);
};
