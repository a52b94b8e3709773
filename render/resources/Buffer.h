#pragma once
// The device-neutral vertex and index buffers that the buffer manager keeps.
//
// TODO: least form (the issue "Direct3D 9 resources"): the description and
// the resource protocol only; the native buffers, locking and the Direct3D 10
// scratch use come with the back ends' buffer classes.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

struct BUFFER_DESC
{
    int32 Size = 0;
    // For index buffers 2 (16-bit indices) or 4 (32-bit indices).
    int32 ElementSize = 0;
    // 4: a dynamic buffer that is rewritten often.
    int32 Flags = 0;
};

class CBuffer : public CResource
{
public:
    const BUFFER_DESC& GetDesc() const { return m_Desc; }
    int32 GetSize() const { return m_Desc.Size; }

protected:
    BUFFER_DESC m_Desc;
};

class CIndexBuffer : public CBuffer
{
public:
    virtual int32 Create(const BUFFER_DESC& description, const void* initialData)
    {
        (void)initialData;
        m_Desc = description;
        return 1;
    }
};

class CVertexBuffer : public CBuffer
{
public:
    virtual int32 Create(const BUFFER_DESC& description, const void* initialData)
    {
        (void)initialData;
        m_Desc = description;
        return 1;
    }
};
