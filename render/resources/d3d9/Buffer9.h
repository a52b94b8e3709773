#pragma once
// The Direct3D 9 vertex and index buffers. A dynamic buffer (flag 4) lives
// in the default pool, is released on device loss and made again, without
// its contents, on reset; a static one is managed and keeps its contents.

#include "platform/d3d9/D3D9.h"
#include "render/resources/Buffer.h"

// What both buffer kinds share: the owned native buffer and the loss rule.
template <typename TBase, typename TNative> class TBuffer9 : public TBase
{
public:
    ~TBuffer9() override { ReleaseNative(); }

    void OnLostDevice() override
    {
        if (this->IsDynamic())
            ReleaseNative();
    }
    void OnResetDevice() override
    {
        if (this->IsDynamic()) {
            const BUFFER_DESC description = this->m_Desc;
            this->Create(description, nullptr);
        }
    }
    void* GetNativeResource() override { return m_pBuffer; }
    int32 ReleaseBuffer() override
    {
        ReleaseNative();
        return 1;
    }
    void Unlock() override
    {
        if (m_pBuffer)
            m_pBuffer->Unlock();
    }

    TNative* GetBuffer() const { return m_pBuffer; }

protected:
    // Dynamic buffers are written whole each time: DISCARD | NOSYSLOCK.
    DWORD LockFlags() const { return this->IsDynamic() ? D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK : 0; }
    DWORD Usage() const { return this->IsDynamic() ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY; }
    D3DPOOL Pool() const { return this->IsDynamic() ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }
    // Locks the range, or null.
    void* LockRange(uint32 offset, uint32 length)
    {
        void* data = nullptr;
        if (!m_pBuffer || FAILED(m_pBuffer->Lock(offset, length, &data, LockFlags())))
            return nullptr;
        return data;
    }
    // The whole buffer filled from the data, when there is data.
    bool FillWhole(const void* data);

    TNative* m_pBuffer = nullptr;

private:
    void ReleaseNative()
    {
        if (m_pBuffer)
            m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
};

class CVertexBuffer9 : public TBuffer9<CVertexBuffer, IDirect3DVertexBuffer9>
{
public:
    int32 Create(const BUFFER_DESC& description, const void* initialData) override;
    void* Lock(uint32 offset, uint32 length) override;
    int32 Bind(uint32 stream) override;
};

class CIndexBuffer9 : public TBuffer9<CIndexBuffer, IDirect3DIndexBuffer9>
{
public:
    // The index format of a stride: 2 INDEX16, 4 INDEX32, else UNKNOWN (the
    // device decides what to do with it).
    static D3DFORMAT IndexFormat(int32 stride);

    int32 Create(const BUFFER_DESC& description, const void* initialData) override;
    void* Lock() override;
    int32 Bind() override;
};
