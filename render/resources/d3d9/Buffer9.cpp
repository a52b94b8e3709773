/*
 * Creates, fills, locks and binds the native vertex and index buffers, with ownership and
 * device-loss handling inherited from TBuffer9. Create runs the base class first, because the
 * size, usage, pool and index format are all taken from m_Desc, then makes the native buffer and
 * copies any initial data through FillWhole. Failure comes back as 0 from Create and Bind and as
 * null from Lock.
 */
#include "render/resources/d3d9/Buffer9.h"

#include "render/device/Direct3D9.h"

#include <cstring>

namespace
{
IDirect3DDevice9* NativeDevice(CDirect3D* device)
{
    auto* device9 = dynamic_cast<CDirect3D9*>(device);
    return device9 ? device9->GetDevice() : nullptr;
}
} // namespace

template <typename TBase, typename TNative> bool TBuffer9<TBase, TNative>::FillWhole(const void* data)
{
    // No data counts as success: OnResetDevice remakes a dynamic buffer through Create with null,
    // leaving its contents for the next writer.
    if (!data)
        return true;
    const auto size = static_cast<uint32>(this->m_Desc.Size);
    void* locked = LockRange(0, size);
    if (!locked)
        return false;
    std::memcpy(locked, data, size);
    m_pBuffer->Unlock();
    return true;
}

// FillWhole's body is in this source file, so other files can link against it just for the two
// instantiations here.
template class TBuffer9<CVertexBuffer, IDirect3DVertexBuffer9>;
template class TBuffer9<CIndexBuffer, IDirect3DIndexBuffer9>;

int32 CVertexBuffer9::Create(const BUFFER_DESC& description, const void* initialData)
{
    if (CVertexBuffer::Create(description, initialData) != 1)
        return 0;
    IDirect3DDevice9* native = NativeDevice(device);
    if (!native || FAILED(native->CreateVertexBuffer(static_cast<UINT>(m_Desc.Size), Usage(), 0, Pool(), &m_pBuffer,
                                                     nullptr))) {
        // Null is what LockRange, Unlock and ReleaseNative test for to recognise a missing buffer.
        m_pBuffer = nullptr;
        return 0;
    }
    return FillWhole(initialData) ? 1 : 0;
}

void* CVertexBuffer9::Lock(uint32 offset, uint32 length)
{
    const auto size = static_cast<uint32>(m_Desc.Size);
    if (offset > size)
        return nullptr;
    // Length 0 means the rest of the buffer: with size 1000 and offset 200 it locks 800 bytes.
    return LockRange(offset, length == 0 ? size - offset : length);
}

int32 CVertexBuffer9::Bind(uint32 stream)
{
    CVertexBuffer::Bind(stream);
    IDirect3DDevice9* native = NativeDevice(device);
    return native && SUCCEEDED(native->SetStreamSource(stream, m_pBuffer, 0, static_cast<UINT>(m_Desc.ElementSize)))
               ? 1
               : 0;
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

int32 CIndexBuffer9::Create(const BUFFER_DESC& description, const void* initialData)
{
    if (CIndexBuffer::Create(description, initialData) != 1)
        return 0;
    IDirect3DDevice9* native = NativeDevice(device);
    if (!native || FAILED(native->CreateIndexBuffer(static_cast<UINT>(m_Desc.Size), Usage(),
                                                    IndexFormat(m_Desc.ElementSize), Pool(), &m_pBuffer, nullptr))) {
        m_pBuffer = nullptr;
        return 0;
    }
    return FillWhole(initialData) ? 1 : 0;
}

void* CIndexBuffer9::Lock()
{
    return LockRange(0, static_cast<UINT>(m_Desc.Size));
}

int32 CIndexBuffer9::Bind()
{
    CIndexBuffer::Bind();
    IDirect3DDevice9* native = NativeDevice(device);
    return native && SUCCEEDED(native->SetIndices(m_pBuffer)) ? 1 : 0;
}
