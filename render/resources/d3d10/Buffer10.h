#pragma once
// The Direct3D 10 vertex and index buffers. A dynamic buffer (flag 4) is
// mapped with WRITE_DISCARD; a static one is written through a CPU block the
// buffer manager lends between Lock and Unlock. Both survive a device reset.

#include "platform/d3d10/D3D10.h"
#include "render/resources/Buffer.h"

class CBufferManager;

// What both buffer kinds share: the owned native buffer and its creation.
template <typename TBase> class TBuffer10 : public TBase
{
public:
    ~TBuffer10() override { ReleaseNative(); }

    // The usage of the description's flags, first match: 4 DYNAMIC, 1 or 16
    // DEFAULT, otherwise IMMUTABLE.
    static D3D10_USAGE UsageOf(int32 flags);

    void* GetNativeResource() override { return m_pBuffer; }
    int32 ReleaseBuffer() override
    {
        ReleaseNative();
        return 1;
    }
    ID3D10Buffer* GetBuffer() const { return m_pBuffer; }
    // The lent block while a static buffer is locked.
    const void* GetLockBlock() const { return m_pLock; }

protected:
    // The native buffer of the kept description with the bind flag.
    int32 CreateNative(UINT bindFlags, const void* initialData);
    void* MapDynamic();
    // Unlock of both kinds: a dynamic buffer is unmapped, a static one's
    // block written into the range and given back.
    void UnlockRange(uint32 offset, uint32 size);
    CBufferManager* Manager() const;
    ID3D10Device* NativeDevice() const;

    ID3D10Buffer* m_pBuffer = nullptr;
    void* m_pLock = nullptr;

private:
    void ReleaseNative()
    {
        if (m_pBuffer)
            m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
};

class CVertexBuffer10 : public TBuffer10<CVertexBuffer>
{
public:
    int32 Create(const BUFFER_DESC& description, const void* initialData) override;
    // Dynamic: the buffer's start whatever the offset. Static: a block for
    // the range clipped to the buffer; null while one is held.
    void* Lock(uint32 offset, uint32 length) override;
    void Unlock() override;
    int32 Bind(uint32 stream) override;

    uint32 GetLockOffset() const { return m_LockOffset; }
    uint32 GetLockSize() const { return m_LockSize; }

private:
    uint32 m_LockOffset = 0;
    uint32 m_LockSize = 0;
};

class CIndexBuffer10 : public TBuffer10<CIndexBuffer>
{
public:
    // 2 R16_UINT, 4 R32_UINT, else UNKNOWN.
    static DXGI_FORMAT IndexFormat(int32 indexSize);

    int32 Create(const BUFFER_DESC& description, const void* initialData) override;
    // Dynamic: the mapped buffer. Static: a block of the whole buffer, the
    // same one again while it is held.
    void* Lock() override;
    void Unlock() override;
    int32 Bind() override;

    DXGI_FORMAT GetIndexFormat() const { return m_Format; }

private:
    DXGI_FORMAT m_Format = DXGI_FORMAT_UNKNOWN;
};
