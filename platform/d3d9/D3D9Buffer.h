#pragma once
// Vertex and index buffers. Each keeps a CPU copy of its whole content: a lock
// hands out that memory, never a GL mapping, so that job threads may fill it
// while only the render thread uploads it.

#include "platform/d3d9/D3D9Internal.h"
#include "platform/gfx/Buffer.h"

namespace D3D9Front
{

// The storage and lock state that both buffer kinds share.
class CBufferStorage9
{
public:
    explicit CBufferStorage9(UINT length) : m_Cpu(length, 0) {}

    // Makes the zeroed GPU copy; false when the core gives none.
    bool MakeStorage(CContext& context);
    HRESULT Lock(UINT offset, UINT size, void** data);
    // Uploads the locked range (nothing when the storage is dropped).
    HRESULT Unlock();
    void DropStorage() { m_Gpu.reset(); }

    UINT GetLength() const { return UINT(m_Cpu.size()); }
    bool IsLocked() const { return m_Locked; }
    // The CPU copy (what the draws' index checks read).
    const uint8* GetCpu() const { return m_Cpu.data(); }
    // Null after a loss.
    const CBuffer* GetStorage() const { return m_Gpu.get(); }

private:
    std::vector<uint8> m_Cpu;
    std::unique_ptr<CBuffer> m_Gpu;
    bool m_Locked = false;
    UINT m_LockOffset = 0;
    UINT m_LockSize = 0;
};

// A buffer of one kind: TInterface with its description TDesc.
template <typename TInterface, typename TDesc>
class TBuffer9 final : public TInterface, public CDefaultPoolObject
{
public:
    TBuffer9(std::shared_ptr<SDeviceCore> core, const TDesc& desc)
        : CDefaultPoolObject(std::move(core), desc.Pool == D3DPOOL_DEFAULT), m_Desc(desc), m_Storage(desc.Size)
    {
    }

    ULONG AddRef() override { return AddApplicationRef(); }
    ULONG Release() override { return ReleaseApplicationRef(); }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override
    {
        // DISCARD hands out the same block: its content promises nothing.
        return IsUsable() ? m_Storage.Lock(offset, size, data) : D3DERR_INVALIDCALL;
    }
    HRESULT Unlock() override { return IsUsable() ? m_Storage.Unlock() : D3DERR_INVALIDCALL; }
    HRESULT GetDesc(TDesc* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_Desc;
        return S_OK;
    }

    void DropStorage() override { m_Storage.DropStorage(); }

    const TDesc& Desc() const { return m_Desc; }
    CBufferStorage9& Storage() { return m_Storage; }

private:
    TDesc m_Desc;
    CBufferStorage9 m_Storage;
};

using CVertexBuffer9 = TBuffer9<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using CIndexBuffer9 = TBuffer9<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

} // namespace D3D9Front
