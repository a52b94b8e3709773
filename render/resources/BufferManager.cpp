/*
 * Has the device create buffers and keeps them listed until they are destroyed or the manager is
 * released. The lists decide which buffers hear of device loss and reset and count towards the
 * byte totals, so a buffer leaves its list before it is deleted. Scratch blocks live separately:
 * AcquireScratch lends one, ReleaseScratch marks it free, and its memory is given up only to grow
 * or in the destructor.
 */
#include "render/resources/BufferManager.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Buffer.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr size_t kScratchAlignment = 16;

void DeleteThrough(CDirect3D* device, CResource* resource)
{
    if (device)
        device->DeleteResource(resource);
    else
        delete resource;
}

template <typename T> int32 SumBytes(const std::vector<T*>& buffers)
{
    int32 total = 0;
    for (const T* buffer : buffers) {
        if (buffer)
            total += buffer->GetSize();
    }
    return total;
}

// Compares pointers without dereferencing them, so null or a buffer that is not listed just yields
// false. Deleting is left to the caller.
template <typename T> bool EraseBuffer(std::vector<T*>& buffers, T* buffer)
{
    auto it = std::find(buffers.begin(), buffers.end(), buffer);
    if (!buffer || it == buffers.end())
        return false;
    buffers.erase(it);
    return true;
}
} // namespace

CBufferManager::~CBufferManager()
{
    Release();
    // Release does not touch the scratch blocks, so their memory is freed here.
    for (SScratchBlock& block : m_ScratchBlocks)
        std::free(block.m_pMemory);
    m_ScratchBlocks.clear();
}

int32 CBufferManager::Release()
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    for (CIndexBuffer* buffer : m_IndexBuffers)
        DeleteThrough(device, buffer);
    m_IndexBuffers.clear();
    for (CVertexBuffer* buffer : m_VertexBuffers)
        DeleteThrough(device, buffer);
    m_VertexBuffers.clear();
    return 1;
}

void CBufferManager::OnDeviceLost()
{
    for (CIndexBuffer* buffer : m_IndexBuffers)
        buffer->OnLostDevice();
    for (CVertexBuffer* buffer : m_VertexBuffers)
        buffer->OnLostDevice();
}

void CBufferManager::OnDeviceReset()
{
    for (CIndexBuffer* buffer : m_IndexBuffers)
        buffer->OnResetDevice();
    for (CVertexBuffer* buffer : m_VertexBuffers)
        buffer->OnResetDevice();
}

void* CBufferManager::AcquireScratch(uint32 bytes)
{
    SScratchBlock* block = nullptr;
    for (SScratchBlock& candidate : m_ScratchBlocks) {
        // The first free block is taken whatever its size; if it is too small it is enlarged
        // below.
        if (candidate.m_InUse == 0) {
            block = &candidate;
            break;
        }
    }
    if (!block) {
        m_ScratchBlocks.emplace_back();
        block = &m_ScratchBlocks.back();
    }
    if (block->m_Capacity < bytes) {
        // Old contents are not carried over: a borrower must not expect earlier data or zeros.
        std::free(block->m_pMemory);
        // aligned_alloc wants a multiple of the alignment.
        const size_t rounded = (static_cast<size_t>(bytes) + kScratchAlignment - 1) & ~(kScratchAlignment - 1);
        // A request for 100 bytes allocates (100 + 15) & ~15 = 112, while m_Capacity records the
        // 100 asked for.
        block->m_pMemory = std::aligned_alloc(kScratchAlignment, rounded);
        // After a failure the block has no memory, capacity 0 and is still free, so a later
        // request can try it again.
        block->m_Capacity = block->m_pMemory ? bytes : 0;
        if (!block->m_pMemory)
            return nullptr;
    }
    block->m_InUse = bytes;
    return block->m_pMemory;
}

int32 CBufferManager::ReleaseScratch(void* memory)
{
    if (!memory)
        return 0;
    for (SScratchBlock& block : m_ScratchBlocks) {
        // Only the exact address that was lent matches, not one inside the block.
        if (block.m_pMemory == memory) {
            block.m_InUse = 0;
            return 1;
        }
    }
    return 0;
}

CIndexBuffer* CBufferManager::CreateIndexBuffer(const BUFFER_DESC& description, const void* initialData)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    CIndexBuffer* buffer = device ? device->NewIndexBuffer(&description, initialData) : nullptr;
    if (buffer)
        m_IndexBuffers.push_back(buffer);
    return buffer;
}

CVertexBuffer* CBufferManager::CreateVertexBuffer(const BUFFER_DESC& description, const void* initialData)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    CVertexBuffer* buffer = device ? device->NewVertexBuffer(&description, initialData) : nullptr;
    if (buffer)
        m_VertexBuffers.push_back(buffer);
    return buffer;
}

void CBufferManager::DestroyIndexBuffer(CIndexBuffer* buffer)
{
    if (EraseBuffer(m_IndexBuffers, buffer))
        DeleteThrough(engine ? engine->m_pDevice : nullptr, buffer);
}

void CBufferManager::DestroyVertexBuffer(CVertexBuffer* buffer)
{
    if (EraseBuffer(m_VertexBuffers, buffer))
        DeleteThrough(engine ? engine->m_pDevice : nullptr, buffer);
}

int32 CBufferManager::GetIndexBufferBytes() const
{
    return SumBytes(m_IndexBuffers);
}

int32 CBufferManager::GetVertexBufferBytes() const
{
    return SumBytes(m_VertexBuffers);
}
