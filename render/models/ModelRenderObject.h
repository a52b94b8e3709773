#pragma once
// One placed model: its model node feeds it transform, colour, damage and
// flags every frame and asks it for a level of detail; it owns the model
// runtime's instances, poses and animation controls, samples and skins its
// meshes on a job thread into slots of the manager's shared buffers, hands
// the vertex shaders one matrix pair per mesh and answers bone and bounds
// queries.

#include "engine/base/Geometry3D.h"
#include "engine/services/Job.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "platform/granny/GrannyRuntime.h"
#include "render/device/RenderObject.h"

#include <map>
#include <vector>

class CConfig;
class CModelConfig;
class CModelAnimation;
class CLightManager;
class CLightingData;
class CModelManager;
class CModelObject;
class CModelObjectContainer;
struct GRANNY_ANIMATION_DATA;
struct SKINNED_VERTEX_BUFFER;

class CModelRenderObject : public CCriterionRenderObject<MATERIAL_CRITERION>, public CJob
{
public:
    static constexpr uint32 kStateInitialised = 0x1;
    static constexpr uint32 kStateTransformChanged = 0x2;
    static constexpr uint32 kStateDeformReserved = 0x4;
    static constexpr uint32 kStateAnimated = 0x8;
    static constexpr uint32 kStatePosePrepared = 0x20;
    static constexpr uint32 kStateOnMarkedTile = 0x10000;
    // An animation window end or start that is open.
    static constexpr int32 kOpenTime = 0x7FFFFFFE;

    using AnimationMap = std::map<uint32, GRANNY_ANIMATION_DATA*>;

    struct MODEL_INSTANCE
    {
        granny_model_instance* m_pInstance = nullptr;
        granny_local_pose* m_pLocalPose = nullptr;
        granny_world_pose* m_pWorldPose = nullptr;
    };
    struct MESH_MATRICES
    {
        D3DXMATRIX m_World;
        D3DXMATRIX m_Inverse;
    };
    struct DEFORM_SLOT
    {
        uint32 m_FirstVertex = 0;
        SKINNED_VERTEX_BUFFER* m_pBuffer = nullptr;
    };

    CModelRenderObject();
    ~CModelRenderObject() override;

    int32 GetMemoryUsage() override { return static_cast<int32>(GetMemorySize()); }
    int32 Create() override;
    int32 Reset() override;
    int32 Release() override { return Reset(); }
    void GetCenter(D3DXVECTOR3& center) override;
    void GetHalfExtent(D3DXVECTOR3& extent) override;
    float GetRadius() override;
    void GetCriterion(MATERIAL_CRITERION& key, int32 index) override;
    int32 GetCriterionCount() override;
    // Samples and skins the animated object (a pose job).
    void Execute(int32 value) override;

    uint32 GetMemorySize() const;

    void SetColor(uint32 colour);
    void SetDamage(uint8 damage);
    void SetPosition(const float position[3]);
    void SetRotation(const float rotation[4]);
    void SetScale(float scale);
    // 1 when a loaded level is drawn afterwards.
    int32 ApplyLOD();
    // The level model the object draws was unloaded or replaced (old is the
    // model it drew): the object takes the usable level.
    int32 RebindModel(CModelObject* oldModel);

    // The id, or -1; id -1 asks for a new one, ease 0 for none.
    int32 PlayAnimation(CModelAnimation* animation, int32 start, int32 loops, float speed, int32 ease, int32 id);
    int32 StopAnimation(int32 end, int32 id, int32 ease);
    void StopAllAnimations(int32 end, int32 ease);
    int32 SetAnimationSpeed(int32 id, float speed);
    void ClearAnimations();
    void FreeAnimationRecords() { FreeAnimationRecords(m_Animations); }
    void FreeAnimationRecords(AnimationMap& map);
    void RemoveFinishedAnimations();

    // The renderer's frame preparation; false without a level.
    bool UpdateAnimationState();
    int32 AllocateDeformSlots();
    int32 SampleAndDeform();
    void UpdateMeshMatrices();
    // Whether any constant was written.
    bool SetObjectConstants();
    bool SetMeshConstants(int32 mesh);
    // The base vertex of the draw; the mesh's slot buffer is stream 0.
    int32 BindDeformBuffer(int32 mesh);
    bool IsMeshSkinned(int32 mesh) const;

    int32 GetBoneMatrix(int32 bone, int32 skeleton, D3DXMATRIX& out);
    int32 GetBoneTransform(float position[3], int32 skeleton, int32 bone, float orientation[4]);
    // The current level's skeletons: the count of the first model's skeleton,
    // a bone's parent index (0 past the skeleton), a bone's name (null past
    // the skeleton or without a model).
    bool GetBoneCount(int32& count) const;
    bool GetBoneRecordValue(int32 bone, int32& value) const;
    const char* GetBoneName(int32 skeleton, int32 bone) const;
    int32 GetAnimatedBounds(CAxisBox& box, CModelAnimation* animation);
    void ComputeBounds(D3DXVECTOR3& centre, D3DXVECTOR3& extents, float& radius);
    void UpdateWorldMatrix();

    // The model of the current level; null without one.
    CModelObject* GetCurrentModel() const;
    CModelConfig* GetModelNode() const { return m_pModelNode; }
    void SetModelNode(CConfig* node);
    uint32 GetState() const { return m_State; }
    int32 GetCurrentLevel() const { return m_CurrentLevel; }
    void SetWantedLevel(int32 level) { m_WantedLevel = level; }
    const D3DXMATRIX& GetWorldMatrix() const { return m_World; }
    const std::vector<MESH_MATRICES>& GetMeshMatrices() const { return m_MeshMatrices; }
    const AnimationMap& GetAnimations() const { return m_Animations; }
    const std::vector<MODEL_INSTANCE>& GetInstances() const { return m_Instances; }
    const DEFORM_SLOT* GetDeformSlots() const { return m_pDeformSlots; }
    const float* GetColourVector() const { return m_ColourVector; }
    const float* GetDamageVector() const { return m_DamageVector; }
    // The root configuration's effect start time, -1 when none.
    int32 GetEffectStartTime() const;
    // Uploads the object's point lights for its world box; true when
    // constants were written.
    bool SetObjectLights(CLightManager* lights);
    const CLightingData* GetLightingData() const { return m_pLightingData; }

    CModelObjectContainer* m_pContainer = nullptr;
    // The configuration node the manager waits for.
    CConfig* m_pConfig = nullptr;
    uint32 m_State = 0;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    uint32 m_Colour = 0xFFFFFFFFu;
    uint8 m_Damage = 0;
    int32 m_WindowStart = 0;
    int32 m_WindowEnd = 0;
    int32 m_NextAnimationId = 0;
    int32 m_CurrentLevel = -1;
    int32 m_WantedLevel = 0;

private:
    CModelManager* Manager() const;
    int32 EngineTime() const;
    void ResetState();
    void ReleaseAll();
    int32 TransferAnimations(CModelObject* newModel, CModelObject* oldModel);
    bool InstantiateModels();
    void FreeModelInstances();
    bool UpdateModelClock();
    bool CreateDeformSlotTable();
    void FreeDeformSlotTable();
    // Keeps the slot table only when both are loaded and the old one has
    // at least as many meshes.
    void KeepOrFreeDeformSlots(CModelObject* newModel, CModelObject* oldModel);
    bool GetRigidMeshMatrix(int32 mesh, D3DXMATRIX& out) const;
    void UpdateTerrainBit();
    int32 FileModelCount() const;

    CModelConfig* m_pModelNode = nullptr;
    D3DXMATRIX m_World;
    D3DXMATRIX m_WorldInverse;
    float m_ColourVector[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_DamageVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<MESH_MATRICES> m_MeshMatrices;
    std::vector<MODEL_INSTANCE> m_Instances;
    AnimationMap m_Animations;
    DEFORM_SLOT* m_pDeformSlots = nullptr;
    int32 m_DeformSlotCount = 0;
    // The object's cached point lights, from the light manager's pool.
    CLightingData* m_pLightingData = nullptr;
};
