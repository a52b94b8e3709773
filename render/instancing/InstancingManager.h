#pragma once
// The instancing manager, one of the render engine's managers: it pools the
// bases, render objects and shared geometry records of instanced drawing,
// shares one record among the data nodes whose key matches, builds pending
// geometry each frame and keeps the wind rotation, the grass fade and the
// noise texture that every instanced effect reads.

#include "engine/services/FreeingObjectPool.h"
#include "render/device/Manager.h"
#include "render/instancing/InstancingBBCluster.h"
#include "render/instancing/InstancingBase.h"
#include "render/instancing/InstancingModel.h"
#include "render/instancing/InstancingRenderObject.h"

#include <map>
#include <set>

class CConfig;
class CInstancingConfig;
class CTexture;
class CZQ3DConfigData;

class CInstancingManager : public CManager
{
public:
    static constexpr float kTwoPi = 6.2831855f;

    CInstancingManager();
    ~CInstancingManager() override;

    int32 Init() override;
    void Update() override;
    void PreRender() override;
    void BeginFrame() override;
    int32 GetResourceCount() override { return static_cast<int32>(m_PendingBases.size()); }

    // A render object for the node; its data node gets a base and a shared
    // record for the key the first time. Null without node or data.
    CInstancingRenderObject* AddInstance(CInstancingConfig* node, const void* key);
    void RemoveInstance(CInstancingRenderObject* object);
    // The base's record for its current key: the old record's reference is
    // dropped first, so a rebind to the same key keeps the count.
    void RebindInstance(CInstancingConfig* node);
    void ReleaseBuffer(INSTANCING_BUFFER* buffer);

    // The names the configuration nodes use for the same operations.
    CInstancingRenderObject* CreateInstance(CInstancingConfig* node, const void* key) { return AddInstance(node, key); }
    void RefreshInstance(CInstancingConfig* node) { RebindInstance(node); }
    void ReleaseInstance(CInstancingRenderObject* object) { RemoveInstance(object); }

    float GetGrassFade() const { return m_Grass[3]; }
    float GetWindAngle() const { return m_WindAngle; }
    const float* GetWindRotation() const { return m_WindRotation; }
    void SetWindAngle(float angle) { m_WindAngle = angle; }
    size_t GetBufferCount() const { return m_Buffers.size(); }
    uint32 GetFreeBufferCount() const { return m_BufferPool.GetFreeCount(); }
    const std::set<CInstancingBase*>& GetPendingBases() const { return m_PendingBases; }
    CTexture* GetNoiseTexture() const { return m_pNoiseTexture; }
    // The render objects handed out and not yet returned, and the bases made
    // for the data nodes.
    int32 GetLiveObjects() const { return static_cast<int32>(m_RenderObjects.size()); }
    uint64 GetObjectMemoryUsage() const { return SumRenderObjectMemory(m_RenderObjects); }
    int32 GetBaseCount() const { return static_cast<int32>(m_BaseByData.size()); }

private:
    INSTANCING_BUFFER* FindOrCreateBuffer(CInstancingConfig* node, CInstancingBase* base, const void* key);

    std::set<CInstancingRenderObject*> m_RenderObjects;
    std::map<const CZQ3DConfigData*, CInstancingBase*> m_BaseByData;
    std::set<CInstancingBase*> m_PendingBases;
    CFreeingObjectPool<CInstancingModel> m_ModelPool {128};
    CFreeingObjectPool<CInstancingBBCluster> m_ClusterPool {128};
    CFreeingObjectPool<CInstancingModelRenderObject> m_ModelObjectPool {8192};
    CFreeingObjectPool<CInstancingBBClusterRenderObject> m_ClusterObjectPool {2048};
    std::map<const void*, INSTANCING_BUFFER*> m_Buffers;
    CFreeingObjectPool<INSTANCING_BUFFER> m_BufferPool {128};
    int32 m_WindConstant = -1;
    float m_WindRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_WindAngle = 0.0f;
    float m_WindSpeed = 0.001f;
    float m_Grass[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32 m_GrassConstant = -1;
    float m_GrassFadeEnd = 50.0f;
    float m_GrassFadeStart = 20.0f;
    CTexture* m_pNoiseTexture = nullptr;
    int32 m_NoiseConstant = -1;
};
