#pragma once
// The instancing renderer (renderer 17): sorts the frame's instances by data
// node, general path and transparency and draws each key in batches (the
// per-instance records in shader constants or in a second vertex stream) or
// object by object. The back ends choose the mode and the batch size.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"
#include "render/renderers/CriterionRenderer.h"

#include <vector>

class CInstancingManager;
class CInstancingRenderObject;
class CLightingData;
class CLightManager;
class CVertexBuffer;

class CInstancingRenderer : public CCriterionRenderer<INSTANCING_CRITERION>
{
public:
    enum EMode : int32
    {
        MODE_NONE = 0,
        MODE_CONST = 1,
        MODE_HW = 2,
        MODE_INDEX = 3
    };
    static constexpr uint32 kPassMask = 0xFF07F;
    static constexpr uint32 kRecordBytes = 48;

    ~CInstancingRenderer() override;

    // Resets the statistics, advances the manager, refreshes the colour modifiers.
    void PrepareObjects() override;
    int32 Init() override;
    // Only views with pass bit 0x1, or phase 0.
    void Render() override;
    void RenderBatch(Batch& objects, const INSTANCING_CRITERION& key) override;

    virtual void CreateIndexStream() {}
    virtual uint32 GetMaxBatchSize() const { return m_MaxBatchSize; }
    virtual void RenderInstanced(Batch& objects);
    virtual void DrawInstances(CInstancingRenderObject* first, uint32 count, uint32 passCount);
    virtual void SelectMode() {}
    void RenderSingle(CInstancingRenderObject* object);

    int32 GetMode() const { return m_Mode; }
    const float* GetDefaultColor() const { return m_DefaultColor; }
    uint32 GetConstantCount() const { return m_ConstantCount; }
    CVertexBuffer* GetIndexStream() const { return m_pIndexStream; }
    CVertexBuffer* GetInstanceBuffer() const { return m_pInstanceBuffer; }
    // The mode's suffix of the vertex formats.
    static const char* ModeSuffix(int32 mode);

    int32 m_InstanceDataConstant = -1;
    int32 m_SingleDataConstant = -1;
    uint32 m_MaxBatchSize = 0;
    uint32 m_InstanceDataSize = 3;
    std::vector<float> m_InstanceData;
    CVertexBuffer* m_pInstanceBuffer = nullptr;
    CVertexBuffer* m_pIndexStream = nullptr;
    uint32 m_ConstantCount = 2;
    int32 m_Mode = MODE_NONE;
    float m_DefaultColor[4] = {0.8333333f, 0.8333333f, 0.8333333f, 1.0f};
    uint32 m_RenderedInstances = 0;
    uint32 m_DrawCalls = 0;
    uint32 m_SingleRendered = 0;
    // The batches' point lights, from the light manager's pool on first need.
    CLightingData* m_pBatchLighting = nullptr;

protected:
    CInstancingManager* Manager() const;
    // The point lights of one draw: a single instance's box into its own
    // record, a batch's into the renderer's record over the union of the
    // drawn instances' boxes.
    void SetInstanceLights(CInstancingRenderObject* object);
    void SetBatchLights(const Batch& objects);
    CLightManager* Lights() const;
    // A buffer through the buffer manager; null when none is made.
    CVertexBuffer* CreateBuffer(uint32 bytes, uint32 stride);
    void ReleaseBuffer(CVertexBuffer*& buffer);
};

// The Direct3D 9 variant: mode 1 below vertex shader 3, else 3 with an
// index stream; the batch from the device's vertex constants.
class CInstancingRenderer9 : public CInstancingRenderer
{
public:
    CInstancingRenderer9() { m_Mode = MODE_HW; }
    void CreateIndexStream() override;
    void SelectMode() override;
};

// The Direct3D 10 variant: mode 3 on the device's instance ids, 85 a batch.
class CInstancingRenderer10 : public CInstancingRenderer
{
public:
    CInstancingRenderer10() { m_Mode = MODE_HW; }
    void SelectMode() override;
};
