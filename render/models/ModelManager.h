#pragma once
// The render engine's model manager (number 10): one container per model
// name with up to three detail levels, the animations, every model render
// object, their loads through the resource loader, the deformed-vertex
// buffers shared by skinned meshes and the highlight table.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FileChangeNotify.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/models/ModelAnimation.h"
#include "render/models/ModelObject.h"
#include "render/models/ModelObjectContainer.h"
#include "render/models/ModelRenderObject.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class CConfig;
class CResourceRequest;
class CVertexBuffer;

// One animation played on a model render object: its records come from the
// manager's pool, taken and given back under the manager's lock.
struct GRANNY_ANIMATION_DATA
{
    int32 m_Start = 0;
    int32 m_End = 0;
    CModelAnimation* m_pAnimation = nullptr;
    int32 m_LoopCount = 1;
    float m_Speed = 1.0f;
    int32 m_EaseTime = 0;
    std::vector<granny_control*> m_Controls;
};

// The shared dynamic buffer of one deformed vertex size.
struct SKINNED_VERTEX_BUFFER
{
    uint32 m_VertexSize = 0;
    uint32 m_Reserved = 0;
    uint32 m_Capacity = 0;
    // Null while not locked.
    uint8* m_pLocked = nullptr;
    CVertexBuffer* m_pBuffer = nullptr;
};

struct MODEL_HIGHLIGHT
{
    // 0: the default colours.
    uint32 m_Colour = 0;
    float m_Fade = 0.0f;
    // Engine time of the last request.
    uint32 m_Time = 0;
};

class CModelManager : public CManager, public CFileChangeNotify
{
public:
    // The start-up words the manager reads.
    static constexpr int32 kBackgroundLoadingWord = 1;
    static constexpr int32 kMinimumFinishedWord = 3;
    static constexpr int32 kMemoryManagementWord = 5;
    static constexpr int32 kReleaseFileDataWord = 8;
    static constexpr uint32 kUnusedFrames = 200;

    CModelManager();
    ~CModelManager() override;

    int32 Init() override { return 1; }
    int32 Release() override;
    void OnDeviceReset() override {}
    void Update() override;
    void PreRender() override;
    void PostRender() override;
    // A new first model detail value re-levels every container.
    void ApplySettings(int32* flags) override;
    void TrimResources() override { SetMaxDetailLevel(0); }
    // Level-0 loads, waiting render objects and animation loads.
    int32 GetResourceCount() override;

    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // Names: the normalised name, with the character after the first "_lod"
    // (when one follows) turned into "0".
    static CZQString MakeContainerName(const char* name);
    // The first "_lod0" becomes "_lod<level>" for levels 0 to 2.
    static CZQString MakeDetailLevelName(int32 level, const char* name);

    CModelObjectContainer* GetModelContainer(const char* name);
    // A new model object of the level's file (null when deferred or missing;
    // exists 0 only for a missing file).
    CModelObject* LoadModel(const char* name, int32 level, int32& exists);
    void ReleaseModel(CModelObject* model);
    CModelRenderObject* CreateRenderObject(const char* name);
    // The node's render object for the node's model file; the node is recorded in it.
    CModelRenderObject* CreateRenderObjectForConfig(CConfig* node, const char* fileName);
    void ReleaseRenderObject(CModelRenderObject* object);
    CModelAnimation* GetAnimation(const char* name);
    GRANNY_ANIMATION_DATA* AllocateAnimationData();
    void FreeAnimationData(GRANNY_ANIMATION_DATA* data);

    // The first vertex of the caller's range and its buffer entry; (0, null)
    // for a size or count of 0.
    std::pair<uint32, SKINNED_VERTEX_BUFFER*> ReserveSkinnedVertices(uint32 vertexSize, uint32 vertexCount);
    void ResetSkinnedVertexCounts();
    void LockSkinnedVertexBuffers();
    void UnlockSkinnedVertexBuffers();
    void ReleaseSkinnedVertexBuffers();

    void SetHighlight(CModelRenderObject* object, uint32 colour);
    // False without an entry; the two colours as four floats each.
    bool GetHighlightColours(CModelRenderObject* object, float colourA[4], float colourB[4]) const;

    // Levels above the maximum are unloaded; without model memory management
    // the levels up to it are loaded.
    void SetMaxDetailLevel(int32 maximum);
    // One idle level of one container a frame (model memory management).
    void UnloadUnusedDetailLevel();

    // The names the configuration nodes call.
    CModelRenderObject* CreateModelObject(CConfig* node, const char* fileName)
    {
        return CreateRenderObjectForConfig(node, fileName);
    }
    void ReleaseModelObject(CModelRenderObject* object) { ReleaseRenderObject(object); }
    void MarkObject(CModelRenderObject* object, uint32 colour) { SetHighlight(object, colour); }
    // The container's level model (loaded when allowed); null when missing.
    CModelObject* GetModel(const char* name, int32 level);

    // Statistics.
    int32 CountLoadedModels() const;
    int32 GetPendingModelCount() const { return static_cast<int32>(m_PendingModels.size()); }
    int32 GetRenderObjectCount() const { return static_cast<int32>(m_ContainerIndex.size()); }
    int32 GetWaitingObjectCount() const { return static_cast<int32>(m_Waiting.size()); }
    int32 GetAnimationCount() const { return static_cast<int32>(m_Animations.size()); }
    int32 GetPendingAnimationCount() const { return static_cast<int32>(m_PendingAnimations.size()); }
    // Bytes the render objects report.
    uint32 GetRenderObjectMemory() const;
    // The pools and the tables' entries, from the manager's own tables only.
    uint32 GetMemoryUsage() const;

    uint32 GetFrameCounter() const { return m_FrameCounter; }
    CCriticalSection& GetLock() { return m_Lock; }
    const std::map<CZQString, CModelObjectContainer*>& GetContainers() const { return m_Containers; }
    const std::map<uint32, SKINNED_VERTEX_BUFFER>& GetSkinnedBuffers() const { return m_SkinnedBuffers; }
    const std::map<CModelObject*, CResourceRequest*>& GetPendingModels() const { return m_PendingModels; }
    const std::map<CModelAnimation*, CResourceRequest*>& GetPendingAnimations() const { return m_PendingAnimations; }
    bool IsWaiting(CModelRenderObject* object) const { return m_Waiting.count(object) != 0; }

private:
    bool IsMemoryManaged() const;
    bool IsBackgroundLoading() const;
    CModelObject* NewModel();
    // Takes a finished level model out of its container: its render objects
    // switch level, then it is released.
    void UnloadLevel(CModelObjectContainer* container, int32 level);
    void RebindContainer(CModelObjectContainer* container, int32 level, CModelObject* oldModel);
    // No callback of the owner's reaches it after this; the request is given back.
    void CancelLoad(CResourceProcess* owner, CResourceRequest* request);
    void WatchFile(const char* name);

    std::map<CZQString, CModelObjectContainer*> m_Containers;
    std::map<CModelObject*, CResourceRequest*> m_PendingModels;
    std::set<CModelObject*> m_PendingLevel0;
    std::set<std::pair<CModelObjectContainer*, CModelRenderObject*>> m_ContainerIndex;
    std::set<CModelRenderObject*> m_Waiting;
    CFreeingObjectPool<CModelRenderObject> m_RenderObjectPool {1024};
    CFreeingObjectPool<CModelObjectContainer> m_ContainerPool {128};
    CFreeingObjectPool<CModelObject> m_ModelPool {128};
    CFreeingObjectPool<CModelAnimation> m_AnimationPool {128};
    std::map<CZQString, CModelAnimation*> m_Animations;
    std::map<CModelAnimation*, CResourceRequest*> m_PendingAnimations;
    CFreeingObjectPool<GRANNY_ANIMATION_DATA> m_AnimationDataPool {128};
    std::map<uint32, SKINNED_VERTEX_BUFFER> m_SkinnedBuffers;
    CCriticalSection m_Lock;
    std::map<CModelRenderObject*, MODEL_HIGHLIGHT> m_Highlights;
    uint32 m_FrameCounter = 0;
};
