/*
 * Makes the vertex and index buffers and moves locked bytes from their CPU copy to the GPU copy.
 * Both create calls go through one usage check and one template, which builds the object first and
 * its storage second. Lock records a range and the matching Unlock uploads just that range, while
 * ReadBufferContent goes the other way and reads the GPU copy back.
 */
#include "platform/d3d9/D3D9Buffer.h"

#include "platform/d3d9/D3D9TestHooks.h"

namespace D3D9Front
{

namespace
{

// The usages and pools the engine's buffers use; a dynamic buffer lives in
// the default pool only.
bool IsBufferUsable(UINT length, DWORD usage, D3DPOOL pool)
{
    if (length == 0 || (usage & ~(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC)) != 0)
        return false;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)
        return false;
    return pool == D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) == 0;
}

// The reference is taken before MakeStorage, so the failure path lets the object go through
// Release, and on success the same reference becomes the caller's. Both callers have already set
// *out to null, which is what a failure leaves there.
template <typename TBuffer, typename TInterface, typename TDesc>
HRESULT MakeBuffer(const std::shared_ptr<SDeviceCore>& core, const TDesc& desc, TInterface** out)
{
    TBuffer* made = new TBuffer(core, desc);
    made->AddRef();
    if (!made->Storage().MakeStorage(*core->m_Context)) {
        made->Release();
        return E_OUTOFMEMORY;
    }
    *out = made;
    return S_OK;
}

} // namespace

bool CBufferStorage9::MakeStorage(CContext& context)
{
    m_Gpu = CBuffer::Create(context, GetLength());
    return m_Gpu != nullptr;
}

HRESULT CBufferStorage9::Lock(UINT offset, UINT size, void** data)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    const UINT length = GetLength();
    // The offset is tested first, so length - offset cannot wrap. With 100 bytes and offset 60,
    // sizes up to 40 pass, and size 0 stands for the 40 bytes left. A second Lock before Unlock is
    // refused, as one range is all that is remembered.
    if (m_Locked || offset >= length || size > length - offset)
        return D3DERR_INVALIDCALL;
    m_Locked = true;
    m_LockOffset = offset;
    m_LockSize = size == 0 ? length - offset : size;
    *data = m_Cpu.data() + offset;
    return S_OK;
}

HRESULT CBufferStorage9::Unlock()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    // Cleared before the upload, so a failed upload still leaves the buffer unlocked and its CPU
    // copy filled.
    m_Locked = false;
    if (m_Gpu && !m_Gpu->Upload(m_LockOffset, m_LockSize, m_Cpu.data() + m_LockOffset))
        return D3DERR_INVALIDCALL;
    return S_OK;
}

HRESULT CDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, void** sharedHandle)
{
    if (!Enter() || !buffer || sharedHandle)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Vertex formats come from declarations only.
    if (fvf != 0 || !IsBufferUsable(length, usage, pool))
        return D3DERR_INVALIDCALL;
    const D3DVERTEXBUFFER_DESC desc{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, 0};
    return MakeBuffer<CVertexBuffer9>(m_Core, desc, buffer);
}

HRESULT CDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, void** sharedHandle)
{
    if (!Enter() || !buffer || sharedHandle)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // An index size nobody chose (UNKNOWN among them) is refused rather than
    // guessed.
    if ((format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || !IsBufferUsable(length, usage, pool))
        return D3DERR_INVALIDCALL;
    const D3DINDEXBUFFER_DESC desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    return MakeBuffer<CIndexBuffer9>(m_Core, desc, buffer);
}

} // namespace D3D9Front

using namespace D3D9Front;

HRESULT ReadBufferContent(IUnknown9* buffer, std::vector<uint8>& bytes)
{
    CBufferStorage9* storage = nullptr;
    CDefaultPoolObject* owner = nullptr;
    if (CVertexBuffer9* vertices = dynamic_cast<CVertexBuffer9*>(buffer)) {
        storage = &vertices->Storage();
        owner = vertices;
    } else if (CIndexBuffer9* indices = dynamic_cast<CIndexBuffer9*>(buffer)) {
        storage = &indices->Storage();
        owner = indices;
    }
    // A null pointer or a foreign object passes neither cast, and the storage test then stops
    // before owner is used.
    if (!storage || !owner->IsUsable() || !storage->GetStorage())
        return D3DERR_INVALIDCALL;
    bytes.assign(storage->GetLength(), 0);
    return storage->GetStorage()->Read(0, storage->GetLength(), bytes.data()) ? S_OK : D3DERR_INVALIDCALL;
}
