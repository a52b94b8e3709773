#pragma once
// The Direct3D 9 vertex and index buffers. A dynamic buffer (flag 4) lives
// in the default pool, is released on device loss and made again, without
// its contents, on reset; a static one is managed and keeps its contents.

#include "platform/d3d9/D3D9.h"
#include "render/resources/Buffer.h"

class CVertexBuffer9 : public CVertexBuffer
{
public:
    ~CVertexBuffer9() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    void* GetNativeResource() override { return m_pBuffer; }
    int32 Create(const BUFFER_DESC& description, const void* initialData) override;
    int32 ReleaseBuffer() override;
    void* Lock(uint32 offset, uint32 length) override;
    void Unlock() override;
    int32 Bind(uint32 stream) override;

    IDirect3DVertexBuffer9* GetBuffer() const { return m_pBuffer; }

private:
    IDirect3DVertexBuffer9* m_pBuffer = nullptr;
};

class CIndexBuffer9 : public CIndexBuffer
{
public:
    // The index format of a stride: 2 INDEX16, 4 INDEX32, else UNKNOWN (the
    // device decides what to do with it).
    static D3DFORMAT IndexFormat(int32 stride);

    ~CIndexBuffer9() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    void* GetNativeResource() override { return m_pBuffer; }
    int32 Create(const BUFFER_DESC& description, const void* initialData) override;
    int32 ReleaseBuffer() override;
    void* Lock() override;
    void Unlock() override;
    int32 Bind() override;

    IDirect3DIndexBuffer9* GetBuffer() const { return m_pBuffer; }

private:
    IDirect3DIndexBuffer9* m_pBuffer = nullptr;
};
