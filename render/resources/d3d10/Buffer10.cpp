/*
 * Implements vertex and index buffers on Direct3D 10, with the shared work in a template over the
 * two base classes. Create lets the base class store the description, then makes the native buffer
 * with a usage chosen from its flags. Lock takes one of two paths: dynamic buffers are mapped
 * directly, others hand out a scratch block from the buffer manager that Unlock uploads through
 * the device and releases. Bind sets the buffer on the native device's input assembler.
 */
#include "render/resources/d3d10/Buffer10.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/resources/BufferManager.h"

#include <algorithm>

// The dynamic flag wins over the others. Without it, bit 1 or 16 gives a default buffer, so flags
// 0 ends up immutable, and Direct3D 10 then requires initial data at creation.
template <typename TBase> D3D10_USAGE TBuffer10<TBase>::UsageOf(int32 flags)
{
    if (flags & kBufferDynamic)
        return D3D10_USAGE_DYNAMIC;
    if (flags & (1 | 16))
        return D3D10_USAGE_DEFAULT;
    return D3D10_USAGE_IMMUTABLE;
}

// Null when the device is not the Direct3D 10 one, which callers turn into a 0 result.
template <typename TBase> ID3D10Device* TBuffer10<TBase>::NativeDevice() const
{
    auto* device10 = dynamic_cast<CDirect3D10*>(this->device);
    return device10 ? device10->GetDevice() : nullptr;
}

template <typename TBase> CBufferManager* TBuffer10<TBase>::Manager() const
{
    CRenderEngine* engine = this->device ? this->device->GetRenderEngine() : nullptr;
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

template <typename TBase> int32 TBuffer10<TBase>::CreateNative(UINT bindFlags, const void* initialData)
{
    ID3D10Device* native = NativeDevice();
    if (!native)
        return 0;
    D3D10_BUFFER_DESC desc {};
    desc.ByteWidth = static_cast<UINT>(this->m_Desc.Size);
    desc.Usage = UsageOf(this->m_Desc.Flags);
    desc.BindFlags = bindFlags;
    // Direct3D 10 allows CPU write access on dynamic buffers but rejects it for default and
    // immutable ones.
    desc.CPUAccessFlags = desc.Usage == D3D10_USAGE_DYNAMIC ? D3D10_CPU_ACCESS_WRITE : 0u;
    desc.MiscFlags = 0;
    D3D10_SUBRESOURCE_DATA data {initialData, 0, 0};
    if (FAILED(native->CreateBuffer(&desc, initialData ? &data : nullptr, &m_pBuffer))) {
        m_pBuffer = nullptr;
        return 0;
    }
    return 1;
}

template <typename TBase> void* TBuffer10<TBase>::MapDynamic()
{
    void* data = nullptr;
    // Discard hands back fresh memory with undefined contents, so the caller must write everything
    // that later draws will read.
    if (!m_pBuffer || FAILED(m_pBuffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &data)))
        return nullptr;
    return data;
}

namespace
{
// Two overloads let the template pick the matching device call from its base class at compile
// time.
void WriteBlock(CDirect3D* device, CIndexBuffer* buffer, const void* data, uint32 offset, uint32 size)
{
    device->UpdateIndexBuffer(buffer, data, offset, size);
}

void WriteBlock(CDirect3D* device, CVertexBuffer* buffer, const void* data, uint32 offset, uint32 size)
{
    device->UpdateVertexBuffer(buffer, data, offset, size);
}
} // namespace

template <typename TBase> void TBuffer10<TBase>::UnlockRange(uint32 offset, uint32 size)
{
    // Tested first because a dynamic lock never sets m_pLock; its data is already in the mapped
    // memory and only needs the unmap.
    if (this->IsDynamic()) {
        if (m_pBuffer)
            m_pBuffer->Unmap();
        return;
    }
    CBufferManager* manager = Manager();
    if (!m_pLock || !m_pBuffer || !manager)
        return;
    // The upload has to come before the release, since the block goes back to the manager.
    // Clearing m_pLock afterwards permits the next lock.
    WriteBlock(this->device, this, m_pLock, offset, size);
    manager->ReleaseScratch(m_pLock);
    m_pLock = nullptr;
}

// The template's members are defined here, so these two instantiations supply them to other source
// files.
template class TBuffer10<CVertexBuffer>;
template class TBuffer10<CIndexBuffer>;

int32 CVertexBuffer10::Create(const BUFFER_DESC& description, const void* initialData)
{
    if (CVertexBuffer::Create(description, initialData) != 1)
        return 0;
    return CreateNative(D3D10_BIND_VERTEX_BUFFER, initialData);
}

void* CVertexBuffer10::Lock(uint32 offset, uint32 length)
{
    CBufferManager* manager = Manager();
    // A second lock is refused while a scratch block is out, whereas the index buffer returns the
    // same block again.
    if (m_pLock || !manager || !m_pBuffer)
        return nullptr;
    if (IsDynamic())
        return MapDynamic();
    const auto size = static_cast<uint32>(m_Desc.Size);
    // The range is clamped to the buffer. With size 1000, offset 900 and length 200 lock 100
    // bytes; length 0 means everything from the offset on.
    m_LockOffset = std::min(offset, size);
    const uint32 left = size - m_LockOffset;
    m_LockSize = length == 0 ? left : std::min(length, left);
    // The block isn't filled from the buffer here, and Unlock uploads the whole range, so the
    // caller must write all of it.
    m_pLock = manager->AcquireScratch(m_LockSize);
    return m_pLock;
}

void CVertexBuffer10::Unlock()
{
    UnlockRange(m_LockOffset, m_LockSize);
}

int32 CVertexBuffer10::Bind(uint32 stream)
{
    CVertexBuffer::Bind(stream);
    ID3D10Device* native = NativeDevice();
    if (!native)
        return 0;
    const UINT stride = static_cast<UINT>(m_Desc.ElementSize);
    const UINT offset = 0;
    native->IASetVertexBuffers(stream, 1, &m_pBuffer, &stride, &offset);
    return 1;
}

DXGI_FORMAT CIndexBuffer10::IndexFormat(int32 indexSize)
{
    switch (indexSize) {
    case 2:
        return DXGI_FORMAT_R16_UINT;
    case 4:
        return DXGI_FORMAT_R32_UINT;
    // Other index sizes have no matching format; creation does not reject them.
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

int32 CIndexBuffer10::Create(const BUFFER_DESC& description, const void* initialData)
{
    if (CIndexBuffer::Create(description, initialData) != 1)
        return 0;
    // Read from the stored description, so it must follow the base Create; Bind passes this format
    // on.
    m_Format = IndexFormat(m_Desc.ElementSize);
    return CreateNative(D3D10_BIND_INDEX_BUFFER, initialData);
}

void* CIndexBuffer10::Lock()
{
    if (m_pLock)
        return m_pLock;
    if (IsDynamic())
        return MapDynamic();
    CBufferManager* manager = Manager();
    if (!manager || !m_pBuffer)
        return nullptr;
    m_pLock = manager->AcquireScratch(static_cast<uint32>(m_Desc.Size));
    return m_pLock;
}

void CIndexBuffer10::Unlock()
{
    // Index buffers are always locked whole, so the upload covers the full size from offset 0.
    UnlockRange(0, static_cast<uint32>(m_Desc.Size));
}

int32 CIndexBuffer10::Bind()
{
    CIndexBuffer::Bind();
    ID3D10Device* native = NativeDevice();
    if (!native)
        return 0;
    native->IASetIndexBuffer(m_pBuffer, m_Format, 0);
    return 1;
}
