#include "render/resources/d3d9/Buffer9.h"

#include "render/device/Direct3D9.h"

#include <cstring>

namespace
{
constexpr DWORD kDynamicUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
constexpr DWORD kDynamicLock = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;

IDirect3DDevice9* NativeDevice(CDirect3D* device)
{
    auto* device9 = dynamic_cast<CDirect3D9*>(device);
    return device9 ? device9->GetDevice() : nullptr;
}

template <typename T> void ReleaseNative(T*& buffer)
{
    if (buffer)
        buffer->Release();
    buffer = nullptr;
}

// The whole buffer filled from the data, when there is data.
template <typename T> bool FillWhole(T* buffer, const void* data, uint32 size, DWORD flags)
{
    if (!data)
        return true;
    void* locked = nullptr;
    if (FAILED(buffer->Lock(0, size, &locked, flags)) || !locked)
        return false;
    std::memcpy(locked, data, size);
    buffer->Unlock();
    return true;
}
} // namespace

CVertexBuffer9::~CVertexBuffer9()
{
    ReleaseBuffer();
}

void CVertexBuffer9::OnLostDevice()
{
    if (IsDynamic())
        ReleaseBuffer();
}

void CVertexBuffer9::OnResetDevice()
{
    if (IsDynamic()) {
        const BUFFER_DESC description = m_Desc;
        Create(description, nullptr);
    }
}

int32 CVertexBuffer9::Create(const BUFFER_DESC& description, const void* initialData)
{
    if (CVertexBuffer::Create(description, initialData) != 1)
        return 0;
    IDirect3DDevice9* native = NativeDevice(device);
    if (!native)
        return 0;
    const bool dynamic = IsDynamic();
    const auto size = static_cast<uint32>(m_Desc.Size);
    if (FAILED(native->CreateVertexBuffer(size, dynamic ? kDynamicUsage : D3DUSAGE_WRITEONLY, 0,
                                          dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &m_pBuffer, nullptr))) {
        m_pBuffer = nullptr;
        return 0;
    }
    return FillWhole(m_pBuffer, initialData, size, dynamic ? kDynamicLock : 0) ? 1 : 0;
}

int32 CVertexBuffer9::ReleaseBuffer()
{
    ReleaseNative(m_pBuffer);
    return 1;
}

void* CVertexBuffer9::Lock(uint32 offset, uint32 length)
{
    if (!m_pBuffer)
        return nullptr;
    const auto size = static_cast<uint32>(m_Desc.Size);
    if (offset > size)
        return nullptr;
    if (length == 0)
        length = size - offset;
    void* data = nullptr;
    if (FAILED(m_pBuffer->Lock(offset, length, &data, IsDynamic() ? kDynamicLock : 0)))
        return nullptr;
    return data;
}

void CVertexBuffer9::Unlock()
{
    if (m_pBuffer)
        m_pBuffer->Unlock();
}

int32 CVertexBuffer9::Bind(uint32 stream)
{
    CVertexBuffer::Bind(stream);
    IDirect3DDevice9* native = NativeDevice(device);
    if (!native)
        return 0;
    return SUCCEEDED(native->SetStreamSource(stream, m_pBuffer, 0, static_cast<UINT>(m_Desc.ElementSize))) ? 1 : 0;
}

D3DFORMAT CIndexBuffer9::IndexFormat(int32 stride)
{
    switch (stride) {
    case 2:
        return D3DFMT_INDEX16;
    case 4:
        return D3DFMT_INDEX32;
    default:
        return D3DFMT_UNKNOWN;
    }
}

CIndexBuffer9::~CIndexBuffer9()
{
    ReleaseBuffer();
}

void CIndexBuffer9::OnLostDevice()
{
    if (IsDynamic())
        ReleaseBuffer();
}

void CIndexBuffer9::OnResetDevice()
{
    if (IsDynamic()) {
        const BUFFER_DESC description = m_Desc;
        Create(description, nullptr);
    }
}

int32 CIndexBuffer9::Create(const BUFFER_DESC& description, const void* initialData)
{
    if (CIndexBuffer::Create(description, initialData) != 1)
        return 0;
    IDirect3DDevice9* native = NativeDevice(device);
    if (!native)
        return 0;
    const bool dynamic = IsDynamic();
    const auto size = static_cast<uint32>(m_Desc.Size);
    if (FAILED(native->CreateIndexBuffer(size, dynamic ? kDynamicUsage : D3DUSAGE_WRITEONLY,
                                         IndexFormat(m_Desc.ElementSize), dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED,
                                         &m_pBuffer, nullptr))) {
        m_pBuffer = nullptr;
        return 0;
    }
    return FillWhole(m_pBuffer, initialData, size, dynamic ? kDynamicLock : 0) ? 1 : 0;
}

int32 CIndexBuffer9::ReleaseBuffer()
{
    ReleaseNative(m_pBuffer);
    return 1;
}

void* CIndexBuffer9::Lock()
{
    if (!m_pBuffer)
        return nullptr;
    void* data = nullptr;
    if (FAILED(m_pBuffer->Lock(0, static_cast<UINT>(m_Desc.Size), &data, IsDynamic() ? kDynamicLock : 0)))
        return nullptr;
    return data;
}

void CIndexBuffer9::Unlock()
{
    if (m_pBuffer)
        m_pBuffer->Unlock();
}

int32 CIndexBuffer9::Bind()
{
    CIndexBuffer::Bind();
    IDirect3DDevice9* native = NativeDevice(device);
    if (!native)
        return 0;
    return SUCCEEDED(native->SetIndices(m_pBuffer)) ? 1 : 0;
}
