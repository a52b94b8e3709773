#pragma once
// The shared geometry of instanced drawing: one buffer record per key,
// shared by every data node of one configuration type whose key matches,
// and the per-data-node base that references it, builds it, sets the
// constants of one instance and issues the draw.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CIndexBuffer;
class CVertexBuffer;
class CRenderEngine;
class CShader;
class CBufferManager;
class CInstancingRenderer;
class CInstancingRenderObject;

// One billboard of a cluster: position, size and texture rectangle (left,
// top, right, bottom).
struct INSTANCING_BILLBOARD
{
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Size = 1.0f;
    float m_TexRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
static_assert(sizeof(INSTANCING_BILLBOARD) == 32, "a billboard record is eight floats");

using InstancingBillboards = std::vector<INSTANCING_BILLBOARD>;

struct INSTANCING_BUFFER
{
    // The record's own copy of its key (a model's file name or a cluster's
    // billboards): the manager finds records by it, and the node whose key
    // made the record may go or change while others still share it.
    std::string m_KeyName;
    InstancingBillboards m_KeyBillboards;
    int32 m_ReferenceCount = 0;
    int32 m_OwnerType = 0;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    uint32 m_VerticesWritten = 0;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    uint32 m_IndicesWritten = 0;
    uint32 m_VerticesPerInstance = 0;
    float m_Center[3] = {0.0f, 0.0f, 0.0f};
    float m_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
    uint32 m_StartIndex = 0;
    uint32 m_IndicesPerInstance = 0;

    void Clear() { *this = INSTANCING_BUFFER(); }
};

class CInstancingBase
{
public:
    enum EConstant
    {
        CONSTANT_POSITION,
        CONSTANT_ALPHA,
        CONSTANT_ROTATION,
        CONSTANT_SCALE,
        CONSTANT_DIFFUSE_MAP,
        CONSTANT_NORMAL_MAP,
        CONSTANT_CAMERA_ANGLES,
        CONSTANT_SELECTION_COLOR,
        CONSTANT_COLOR_VARIANZ,
        CONSTANT_COLOR_MODIFIER,
        CONSTANT_COUNT
    };

    CInstancingBase() = default;
    virtual ~CInstancingBase() = default;
    CInstancingBase(const CInstancingBase&) = delete;
    CInstancingBase& operator=(const CInstancingBase&) = delete;

    // 0 to 14: the path (general opaque 0, batched 1, general transparent 2)
    // plus the offset of the pass or shadow mode.
    virtual int32 GetTechniqueIndex(const CInstancingRenderObject& object) const;
    // One reference to the buffer for a key; 0.
    virtual int32 AddReference(const void* key);
    virtual const void* GetKey() const { return nullptr; }
    // 0 when built.
    virtual int32 BuildBuffers() { return 0; }
    // Drops one reference; the last one gives the record back.
    virtual void Release();
    virtual bool IsLoadPending() const { return false; }
    virtual bool MatchesKey(const void* stored, const void* key) const
    {
        (void)stored;
        (void)key;
        return false;
    }
    // Copies the key into the record; the copy's address, which the manager
    // keeps the record under.
    virtual const void* StoreKey(INSTANCING_BUFFER& record, const void* key) const
    {
        (void)record;
        return key;
    }

    // Registers the constants, then references the record for the key.
    virtual void Attach(INSTANCING_BUFFER* buffer, const void* key);
    virtual void SetInstanceConstants(const CInstancingRenderObject& object);
    void Draw(uint32 passCount, CShader* effect, uint32 instanceCount, int32 mode);

    // The renderer's copies of the geometry (its batch size in mode 1, else
    // 1), held to what 16-bit indices can address for vertices per copy.
    uint32 ComputeCopies(uint32 verticesPerInstance) const;
    // Instances per draw for indices per copy and the copies built.
    uint32 ComputeInstancesPerDraw(uint32 indicesPerInstance, uint32 copies) const;

    CInstancingRenderer* Renderer() const;
    CBufferManager* Buffers() const;
    // Destroys the record's GPU buffers and zeroes its counts.
    void DestroyBuffers();

    CRenderEngine* m_pEngine = nullptr;
    INSTANCING_BUFFER* m_pBuffer = nullptr;
    int32 m_InstanceCount = 0;
    uint32 m_InstancesPerDraw = 1;
    int32 m_Constants[CONSTANT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
