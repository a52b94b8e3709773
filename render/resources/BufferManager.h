#pragma once
// The buffer manager (manager 0): keeps every vertex and index buffer made
// through it, so that they hear of device loss and reset and can be counted,
// and lends 16-byte-aligned scratch blocks that only grow and are reused.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <vector>

class CIndexBuffer;
class CVertexBuffer;
struct BUFFER_DESC;

class CBufferManager : public CManager
{
public:
    CBufferManager() = default;
    ~CBufferManager() override;

    int32 Init() override { return 1; }
    // Deletes every index buffer, then every vertex buffer, through the device.
    int32 Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    // A free block of at least bytes (the oldest free one first).
    virtual void* AcquireScratch(uint32 bytes);
    // 1 when a block held the pointer; it is free again.
    virtual int32 ReleaseScratch(void* memory);

    // Null when the device makes none; nothing is recorded then.
    CIndexBuffer* CreateIndexBuffer(const BUFFER_DESC& description, const void* initialData);
    CVertexBuffer* CreateVertexBuffer(const BUFFER_DESC& description, const void* initialData);
    // Null and buffers not made here are ignored.
    void DestroyIndexBuffer(CIndexBuffer* buffer);
    void DestroyVertexBuffer(CVertexBuffer* buffer);
    int32 GetIndexBufferBytes() const;
    int32 GetVertexBufferBytes() const;

    size_t GetScratchBlockCount() const { return m_ScratchBlocks.size(); }
    size_t GetIndexBufferCount() const { return m_IndexBuffers.size(); }
    size_t GetVertexBufferCount() const { return m_VertexBuffers.size(); }

private:
    struct SScratchBlock
    {
        uint32 m_Capacity = 0;
        // 0 while the block is free.
        uint32 m_InUse = 0;
        void* m_pMemory = nullptr;
    };

    std::vector<CIndexBuffer*> m_IndexBuffers;
    std::vector<CVertexBuffer*> m_VertexBuffers;
    std::vector<SScratchBlock> m_ScratchBlocks;
};
