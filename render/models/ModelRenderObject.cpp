/*
 * Places one instance of a model in the world, animates it and supplies its shader constants.
 * ApplyLOD or RebindModel picks the current model, PlayAnimation attaches controls to Granny
 * instances made on demand, and UpdateAnimationState moves their clock. Inside the animation
 * window Execute samples the poses, writes skinned vertices into the slots AllocateDeformSlots
 * reserved and refreshes the matrices that SetMeshConstants sends. Instances and controls are
 * created and freed under the model manager's lock, when there is a manager.
 */
#include "render/models/ModelRenderObject.h"

#include "engine/services/CriticalSection.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/models/GrannyFileData.h"
#include "render/models/ModelManager.h"
#include "render/resources/Buffer.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Scales a byte to 0..1, as 1/255 rounded: 255 gives 1.0 and 51 gives 0.2.
constexpr float kByteToUnit = 0.003921569f;

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// A matrix that can't be inverted, such as one with scale 0, yields the identity, so callers get
// finite numbers.
D3DXMATRIX InverseOrIdentity(const D3DXMATRIX& m)
{
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
        D3DXMatrixIdentity(&inverse);
    return inverse;
}

// One process-wide map for level switches, used only on the render thread.
CModelRenderObject::AnimationMap& TransferMap()
{
    static CModelRenderObject::AnimationMap s_Map;
    return s_Map;
}
} // namespace

CModelRenderObject::CModelRenderObject()
{
    ResetState();
}

CModelRenderObject::~CModelRenderObject()
{
    // Has to run while engine is still set, since the lights, records and lock are reached through
    // it.
    ReleaseAll();
    ResetState();
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = m_Word4 = 0;
}

CModelManager* CModelRenderObject::Manager() const
{
    return engine ? dynamic_cast<CModelManager*>(engine->GetManager(MANAGER_MODEL)) : nullptr;
}

int32 CModelRenderObject::EngineTime() const
{
    return engine ? engine->m_TotalTime : 0;
}

// Puts the fields back to their defaults but frees only the slot table. Where animations,
// instances or lighting data may exist, ReleaseAll has to come first.
void CModelRenderObject::ResetState()
{
    m_pContainer = nullptr;
    m_pConfig = nullptr;
    m_pModelNode = nullptr;
    m_State = 0;
    m_Position[0] = m_Position[1] = m_Position[2] = 0.0f;
    m_Rotation[0] = m_Rotation[1] = m_Rotation[2] = 0.0f;
    m_Rotation[3] = 1.0f;
    m_Scale = 1.0f;
    m_Colour = 0xFFFFFFFFu;
    // Identity matches the default position, rotation and scale, so the transform flag can stay
    // clear.
    D3DXMatrixIdentity(&m_World);
    D3DXMatrixIdentity(&m_WorldInverse);
    std::fill(m_ColourVector, m_ColourVector + 4, 1.0f);
    std::fill(m_DamageVector, m_DamageVector + 4, 0.0f);
    m_WindowStart = m_WindowEnd = 0;
    m_NextAnimationId = 0;
    FreeDeformSlotTable();
    // No level has this number, so GetCurrentModel returns null until a level is picked.
    m_CurrentLevel = -1;
    m_WantedLevel = 0;
    m_MeshMatrices.clear();
}

void CModelRenderObject::ReleaseAll()
{
    if (m_pLightingData) {
        if (auto* lights = engine ? dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr)
            lights->FreeLightingData(m_pLightingData);
        m_pLightingData = nullptr;
    }
    FreeAnimationRecords(m_Animations);
    // Equal ends make the window empty, since no time is both at or after the start and before the
    // end.
    m_WindowStart = m_WindowEnd = kOpenTime;
    m_Animations.clear();
    FreeModelInstances();
    FreeDeformSlotTable();
}

// Unlike Reset, this keeps the engine, container, configuration node and transform; only
// animations, instances, lighting data and slots go.
int32 CModelRenderObject::Create()
{
    ReleaseAll();
    m_State |= kStateInitialised;
    return 1;
}

int32 CModelRenderObject::Reset()
{
    ReleaseAll();
    ResetState();
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = m_Word4 = 0;
    return 1;
}

// m_pModelNode is null when the node isn't a CModelConfig. The material queries then report no
// materials, and the effect start time is -1.
void CModelRenderObject::SetModelNode(CConfig* node)
{
    m_pConfig = node;
    m_pModelNode = dynamic_cast<CModelConfig*>(node);
}

CModelObject* CModelRenderObject::GetCurrentModel() const
{
    return m_pContainer ? m_pContainer->GetLevelModel(m_CurrentLevel) : nullptr;
}

int32 CModelRenderObject::FileModelCount() const
{
    const CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model ? model->GetFileInfo() : nullptr;
    return info ? info->ModelCount : 0;
}

// Reads the mark time from the model node's parent. -1 stands for no running effect, and
// SetObjectConstants tests for it.
int32 CModelRenderObject::GetEffectStartTime() const
{
    const auto* root = m_pModelNode ? dynamic_cast<const CRootConfig*>(m_pModelNode->m_pParent) : nullptr;
    return root ? root->m_MarkTime : -1;
}

void CModelRenderObject::GetCriterion(MATERIAL_CRITERION& key, int32 index)
{
    key.m_Material = m_pModelNode ? m_pModelNode->GetMaterialData(index) : nullptr;
}

int32 CModelRenderObject::GetCriterionCount()
{
    return m_pModelNode ? m_pModelNode->GetMaterialCount() : 0;
}

// Unpacks alpha, red, green and blue from high byte to low into a vector ordered red, green, blue,
// alpha: 0xFF804020 becomes about (0.502, 0.251, 0.125, 1.0).
void CModelRenderObject::SetColor(uint32 colour)
{
    m_Colour = colour;
    m_ColourVector[0] = static_cast<float>((colour >> 16) & 0xFF) * kByteToUnit;
    m_ColourVector[1] = static_cast<float>((colour >> 8) & 0xFF) * kByteToUnit;
    m_ColourVector[2] = static_cast<float>(colour & 0xFF) * kByteToUnit;
    m_ColourVector[3] = static_cast<float>(colour >> 24) * kByteToUnit;
}

// The second formula undoes the first, so c equals d up to rounding, while e is a curve that stays
// low and rises late. Damage 128 gives d = 0.502, e = 0.201 and the vector (0.502, 0.849, 0.201,
// 0.502); 255 gives (1, 0.7, 1, 1).
void CModelRenderObject::SetDamage(uint8 damage)
{
    m_Damage = damage;
    const float d = static_cast<float>(damage) * kByteToUnit;
    const float e = d / (4.0f - 3.0f * d);
    const float c = 4.0f * e / (3.0f * e + 1.0f);
    m_DamageVector[0] = c;
    m_DamageVector[1] = 1.0f - 0.3f * c;
    m_DamageVector[2] = e;
    m_DamageVector[3] = d;
}

void CModelRenderObject::SetPosition(const float position[3])
{
    std::memcpy(m_Position, position, sizeof(m_Position));
    m_State |= kStateTransformChanged;
}

void CModelRenderObject::SetRotation(const float rotation[4])
{
    std::memcpy(m_Rotation, rotation, sizeof(m_Rotation));
    m_State |= kStateTransformChanged;
}

void CModelRenderObject::SetScale(float scale)
{
    m_Scale = scale;
    m_State |= kStateTransformChanged;
}

// Setters only raise a flag, so several changes cost one rebuild. Code that reads m_World or
// m_WorldInverse has to call this first, or it sees the old transform.
void CModelRenderObject::UpdateWorldMatrix()
{
    if ((m_State & kStateTransformChanged) == 0)
        return;
    const D3DXQUATERNION rotation(m_Rotation[0], m_Rotation[1], m_Rotation[2], m_Rotation[3]);
    const D3DXVECTOR3 position(m_Position[0], m_Position[1], m_Position[2]);
    // The null argument is the rotation centre, so the model turns about its own origin before it
    // is moved.
    D3DXMatrixAffineTransformation(&m_World, m_Scale, nullptr, &rotation, &position);
    m_WorldInverse = InverseOrIdentity(m_World);
    m_State &= ~kStateTransformChanged;
}

// Loads the wanted level if needed, then switches to the nearest one that is finished. A result of
// 0 means that there is no container or that the chosen level isn't finished; the previous level
// then stays current.
int32 CModelRenderObject::ApplyLOD()
{
    CModelObjectContainer* container = m_pContainer;
    if (!container)
        return 0;
    if (!container->GetLevelModel(m_WantedLevel)) {
        // A level that can't be loaded lowers m_WantedLevel itself, so the next call starts from
        // there: wanted 2 with no file for it becomes 1.
        while (container->LoadLevel(m_WantedLevel) == 0 && m_WantedLevel > 0)
            --m_WantedLevel;
    }
    // The wanted model counts as used even while it is still loading and another level is drawn in
    // its place.
    if (CModelObject* wanted = container->GetLevelModel(m_WantedLevel))
        wanted->Touch();
    const int32 level = container->GetUsableLevel(m_WantedLevel);
    if (level == m_CurrentLevel) {
        if (CModelObject* current = GetCurrentModel())
            current->Touch();
        return 1;
    }
    CModelObject* model = container->GetLevelModel(level);
    if (!model || !model->IsFinished())
        return 0;
    const int32 previous = m_CurrentLevel;
    CModelObject* oldModel = container->GetLevelModel(previous);
    // Changed before the transfer, because InstantiateModels and PlayAnimation find the new model
    // through GetCurrentModel.
    m_CurrentLevel = level;
    if (previous >= 0) {
        model->Touch();
        if (oldModel && oldModel->IsFinished())
            TransferAnimations(model, oldModel);
        // An empty vector makes UpdateAnimationState size it again for the new model's meshes.
        m_MeshMatrices.clear();
        KeepOrFreeDeformSlots(model, oldModel);
    }
    // A pose prepared on the old level no longer counts, so the next update has to set the clock
    // again.
    m_State &= ~kStatePosePrepared;
    return 1;
}

// The table can be reused when it was made for at least as many meshes: going from 12 to 8 keeps
// it, going from 8 to 12 frees it, and AllocateDeformSlots then makes a larger one.
void CModelRenderObject::KeepOrFreeDeformSlots(CModelObject* newModel, CModelObject* oldModel)
{
    const bool keep = newModel && oldModel && newModel->IsFinished() && oldModel->IsFinished() &&
                      oldModel->GetMeshCount() >= newModel->GetMeshCount();
    if (!keep)
        FreeDeformSlotTable();
}

// Picks a usable level again and makes it both current and wanted; a current level of -1 counts as
// 0. The old model comes from the caller, not from the container as in ApplyLOD.
int32 CModelRenderObject::RebindModel(CModelObject* oldModel)
{
    if (!m_pContainer)
        return 1;
    const int32 level = m_pContainer->GetUsableLevel(m_CurrentLevel < 0 ? 0 : m_CurrentLevel);
    m_CurrentLevel = m_WantedLevel = level;
    CModelObject* model = m_pContainer->GetLevelModel(level);
    if (model && oldModel && model->IsFinished() && oldModel->IsFinished())
        TransferAnimations(model, oldModel);
    m_MeshMatrices.clear();
    KeepOrFreeDeformSlots(model, oldModel);
    return 1;
}

// Moves running animations to the new model by playing each one again with its old id, start,
// loops, speed and ease. As the start time is kept, playback carries on at the same point instead
// of beginning again.
int32 CModelRenderObject::TransferAnimations(CModelObject* newModel, CModelObject* oldModel)
{
    if (!newModel || !oldModel || !newModel->IsFinished() || !oldModel->IsFinished())
        return 0;
    if (m_Instances.empty())
        return 1;
    FreeModelInstances();
    if (m_Animations.empty())
        return 1;
    if (!InstantiateModels())
        return 0;
    // The shared map is empty between transfers, so the swap empties m_Animations and holds the
    // old records while they are replayed.
    AnimationMap& previous = TransferMap();
    previous.swap(m_Animations);
    m_Animations.clear();
    for (const auto& [id, record] : previous) {
        if (!record)
            continue;
        PlayAnimation(record->m_pAnimation, record->m_Start, record->m_LoopCount, record->m_Speed, record->m_EaseTime,
                      static_cast<int32>(id));
        // PlayAnimation leaves the end open, so the old end time is put back here. The lookup
        // finds nothing when the replay was refused.
        const auto moved = m_Animations.find(id);
        if (moved != m_Animations.end() && moved->second)
            moved->second->m_End = record->m_End;
    }
    // The old controls and records are freed only now, since the loop above still reads their
    // settings.
    FreeAnimationRecords(previous);
    return 1;
}

// Makes one entry per model of the file, leaving it empty for a null model. The entry number
// therefore equals the file's model number, which m_ModelIndex and the records' m_Controls rely
// on.
bool CModelRenderObject::InstantiateModels()
{
    const CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model ? model->GetFileInfo() : nullptr;
    if (!info)
        return false;
    FreeModelInstances();
    m_Instances.resize(static_cast<size_t>(std::max(info->ModelCount, 0)));
    CModelManager* manager = Manager();
    CScopedLock lock(manager ? &manager->GetLock() : nullptr);
    for (int32 i = 0; i < info->ModelCount; ++i) {
        const granny_model* source = info->Models[i];
        if (!source)
            continue;
        MODEL_INSTANCE& entry = m_Instances[static_cast<size_t>(i)];
        entry.m_pInstance = GrannyInstantiateModel(source);
        // A model without a skeleton still gets poses, with 0 bones, because later code requires
        // both pointers.
        const int32 bones = source->Skeleton ? source->Skeleton->BoneCount : 0;
        entry.m_pLocalPose = GrannyNewLocalPose(bones);
        entry.m_pWorldPose = GrannyNewWorldPose(bones);
    }
    return true;
}

void CModelRenderObject::FreeModelInstances()
{
    if (m_Instances.empty())
        return;
    CModelManager* manager = Manager();
    CScopedLock lock(manager ? &manager->GetLock() : nullptr);
    for (MODEL_INSTANCE& entry : m_Instances) {
        if (entry.m_pInstance)
            GrannyFreeModelInstance(entry.m_pInstance);
        if (entry.m_pLocalPose)
            GrannyFreeLocalPose(entry.m_pLocalPose);
        if (entry.m_pWorldPose)
            GrannyFreeWorldPose(entry.m_pWorldPose);
    }
    m_Instances.clear();
}

// Starts the file's first animation on each instance and returns its id, or -1 when nothing could
// be started. An id of -1 asks for a new number; any other value is used as given, which is how
// TransferAnimations keeps ids stable.
int32 CModelRenderObject::PlayAnimation(CModelAnimation* animation, int32 start, int32 loops, float speed, int32 ease,
                                        int32 id)
{
    const CModelObject* model = GetCurrentModel();
    if (!animation || !model || !model->IsFinished() || !model->GetFileInfo())
        return -1;
    const granny_file_info* file = animation->m_File.m_pInfo;
    if (!file || file->AnimationCount <= 0 || !file->Animations || !file->Animations[0])
        return -1;
    // The first animation creates the instances; a model that is never animated has none and is
    // drawn with m_World.
    if (m_Instances.empty() && !InstantiateModels())
        return -1;
    CModelManager* manager = Manager();
    if (!manager)
        return -1;
    CScopedLock lock(manager->GetLock());
    GRANNY_ANIMATION_DATA* record = manager->AllocateAnimationData();
    if (!record)
        return -1;
    // One place per instance, left null where no control is made; the loops over m_Controls skip
    // those.
    record->m_Controls.assign(m_Instances.size(), nullptr);
    // The engine counts in milliseconds and Granny in seconds: a start of 2500 becomes 2.5.
    const float startSeconds = static_cast<float>(start) * 0.001f;
    for (size_t i = 0; i < m_Instances.size(); ++i) {
        granny_model_instance* instance = m_Instances[i].m_pInstance;
        if (!instance)
            continue;
        granny_control* control = GrannyPlayControlledAnimation(startSeconds, file->Animations[0], instance);
        if (control) {
            GrannySetControlLoopCount(control, loops);
            GrannySetControlSpeed(control, speed);
            // The weight climbs from 0 to 1 over the ease time: start 1000 with ease 200 reaches
            // full weight at 1.2 seconds.
            if (ease > 0) {
                GrannySetControlEaseIn(control, true);
                GrannySetControlEaseInCurve(control, startSeconds, static_cast<float>(start + ease) * 0.001f, 0.0f,
                                            0.0f, 1.0f, 1.0f);
            }
        }
        record->m_Controls[i] = control;
    }
    record->m_Start = start;
    record->m_End = kOpenTime;
    record->m_pAnimation = animation;
    record->m_LoopCount = loops;
    record->m_Speed = speed;
    record->m_EaseTime = ease;
    // The window spans the records so that one comparison tells whether the model animates at a
    // given time.
    m_WindowStart = std::min(m_WindowStart, start);
    m_WindowEnd = std::max(m_WindowEnd, record->m_End);
    if (id == -1)
        id = m_NextAnimationId++;
    const auto inserted = m_Animations.emplace(static_cast<uint32>(id), record);
    if (!inserted.second) {
        // The id keeps its old record; the new one goes back.
        for (granny_control*& control : record->m_Controls)
            if (control) {
                GrannyFreeControl(control);
                control = nullptr;
            }
        manager->FreeAnimationData(record);
    }
    // When the id was already taken, the caller still gets it back, and it names the older record.
    return id;
}

// Ends an animation at the given time in milliseconds, fading out before it if ease is above 0. A
// stop can bring the end forward but not push it back: one that ends at 4000 ignores a stop at
// 5000 and still returns 1.
int32 CModelRenderObject::StopAnimation(int32 end, int32 id, int32 ease)
{
    const CModelObject* model = GetCurrentModel();
    if (!model || !model->IsFinished() || id == -1)
        return 0;
    const auto found = m_Animations.find(static_cast<uint32>(id));
    if (found == m_Animations.end() || !found->second)
        return 0;
    GRANNY_ANIMATION_DATA* record = found->second;
    if (record->m_End < end)
        return 1;
    record->m_End = end;
    {
        CModelManager* manager = Manager();
        CScopedLock lock(manager ? &manager->GetLock() : nullptr);
        for (granny_control* control : record->m_Controls) {
            if (!control)
                continue;
            if (ease > 0) {
                // The fade begins at the weight the control has now, so stopping in the middle of
                // an ease-in doesn't jump. With end 3000, ease 500 and weight 0.4, it falls from
                // 0.4 at 2.5 seconds to 0 at 3.0.
                const float multiplier = GrannyGetControlEaseCurveMultiplier(control);
                GrannySetControlEaseIn(control, false);
                GrannySetControlEaseOut(control, true);
                GrannySetControlEaseOutCurve(control, static_cast<float>(end - ease) * 0.001f,
                                             static_cast<float>(end) * 0.001f, multiplier, multiplier, 0.0f, 0.0f);
            }
            GrannyCompleteControlAt(control, static_cast<float>(end) * 0.001f);
        }
    }
    // An earlier end may shrink the window, so its end is taken again from the records: ends of
    // 3000 and 5000 give 5000. The first record sets the value, and later ones can only raise it.
    int32 latest = 0;
    bool any = false;
    for (const auto& [key, entry] : m_Animations) {
        (void)key;
        if (entry) {
            latest = any ? std::max(latest, entry->m_End) : entry->m_End;
            any = true;
        }
    }
    m_WindowEnd = any ? latest : 0;
    return 1;
}

void CModelRenderObject::StopAllAnimations(int32 end, int32 ease)
{
    // StopAnimation walks m_Animations itself, so the ids are collected before the first call.
    std::vector<uint32> ids;
    for (const auto& entry : m_Animations)
        ids.push_back(entry.first);
    for (uint32 id : ids)
        StopAnimation(end, static_cast<int32>(id), ease);
}

// Changes the speed of a running animation and moves a fixed end to fit it. An open end stays
// open.
int32 CModelRenderObject::SetAnimationSpeed(int32 id, float speed)
{
    const CModelObject* model = GetCurrentModel();
    const auto found = m_Animations.find(static_cast<uint32>(id));
    if (!model || !model->IsFinished() || found == m_Animations.end() || !found->second)
        return 0;
    GRANNY_ANIMATION_DATA* record = found->second;
    record->m_Speed = speed;
    if (record->m_End != kOpenTime) {
        float length = 0.0f;
        // A loop count of 0 repeats without end, and a speed that isn't above 0 never gets there,
        // so both leave the end open. Otherwise the end is the start plus loops x length / speed:
        // start 1000, 2 loops, 1.5 seconds at speed 1.5 end at 3000.
        if (record->m_LoopCount == 0 || !(speed > 0.0f))
            record->m_End = kOpenTime;
        else if (record->m_pAnimation && record->m_pAnimation->GetLength(length))
            record->m_End = record->m_Start - record->m_LoopCount * static_cast<int32>(length / speed * -1000.0f);
    }
    CModelManager* manager = Manager();
    CScopedLock lock(manager ? &manager->GetLock() : nullptr);
    for (granny_control* control : record->m_Controls)
        if (control)
            GrannySetControlSpeed(control, speed);
    return 1;
}

// Frees the records but keeps the model instances, so the next PlayAnimation can use them at once.
void CModelRenderObject::ClearAnimations()
{
    FreeAnimationRecords(m_Animations);
    m_WindowStart = m_WindowEnd = kOpenTime;
}

// Takes the map as a parameter because TransferAnimations also uses it on the old records.
// Controls are freed and nulled before their record goes back to the manager that handed it out.
void CModelRenderObject::FreeAnimationRecords(AnimationMap& map)
{
    if (map.empty())
        return;
    CModelManager* manager = Manager();
    CScopedLock lock(manager ? &manager->GetLock() : nullptr);
    for (auto& [id, record] : map) {
        (void)id;
        if (!record)
            continue;
        for (granny_control*& control : record->m_Controls)
            if (control) {
                GrannyFreeControl(control);
                control = nullptr;
            }
        if (manager)
            manager->FreeAnimationData(record);
    }
    map.clear();
}

void CModelRenderObject::RemoveFinishedAnimations()
{
    if (m_Animations.empty())
        return;
    const int32 now = EngineTime();
    bool removed = false;
    CModelManager* manager = Manager();
    CScopedLock lock(manager ? &manager->GetLock() : nullptr);
    for (auto it = m_Animations.begin(); it != m_Animations.end();) {
        GRANNY_ANIMATION_DATA* record = it->second;
        // The comparison is strict, so an animation whose end equals the current time stays for
        // now.
        if (record && record->m_End < now) {
            for (granny_control*& control : record->m_Controls)
                if (control) {
                    GrannyFreeControl(control);
                    control = nullptr;
                }
            if (manager)
                manager->FreeAnimationData(record);
            // erase returns the next element, so the loop steps forward itself only when nothing
            // was removed.
            it = m_Animations.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (!removed)
        return;
    // The removed record may have held the earliest start, so the minimum is taken again; with no
    // records left it stays at kOpenTime.
    m_WindowStart = kOpenTime;
    for (const auto& [id, record] : m_Animations) {
        (void)id;
        if (record)
            m_WindowStart = std::min(m_WindowStart, record->m_Start);
    }
}

// Sets the instances to the current time and returns whether the model animates now.
// UpdateAnimationState turns false into the rest pose.
bool CModelRenderObject::UpdateModelClock()
{
    const CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model && model->IsFinished() ? model->GetFileInfo() : nullptr;
    if (!info)
        return false;
    const int32 now = EngineTime();
    // The start belongs to the window and the end doesn't: with 1000 to 3000, time 1000 animates
    // and 3000 no longer does.
    if (now < m_WindowStart || now >= m_WindowEnd)
        return false;
    // The counts differ when no animation has created instances yet or when the instances don't
    // match the current file.
    if (info->ModelCount != static_cast<int32>(m_Instances.size()))
        return false;
    for (const MODEL_INSTANCE& entry : m_Instances)
        if (entry.m_pInstance && entry.m_pLocalPose && entry.m_pWorldPose)
            GrannySetModelClock(entry.m_pInstance, static_cast<float>(now) * 0.001f);
    return true;
}

bool CModelRenderObject::UpdateAnimationState()
{
    const CModelObject* model = GetCurrentModel();
    if (!model)
        return false;
    // The matrices start at zero and are filled by UpdateMeshMatrices; SetMeshConstants accepts
    // only mesh numbers below this size.
    if (m_MeshMatrices.empty()) {
        const granny_file_info* info = model->GetFileInfo();
        MESH_MATRICES zero;
        const float none[16] = {};
        zero.m_World = zero.m_Inverse = D3DXMATRIX(none);
        m_MeshMatrices.assign(static_cast<size_t>(info ? std::max(info->MeshCount, 0) : 0), zero);
    }
    // GetBoneMatrix has already set the clock and the animated flag, so this call uses up the mark
    // instead of repeating the work.
    if (m_State & kStatePosePrepared) {
        m_State &= ~kStatePosePrepared;
    } else if (UpdateModelClock()) {
        m_State |= kStateAnimated;
    } else {
        m_State &= ~kStateAnimated;
    }
    RemoveFinishedAnimations();
    return true;
}

bool CModelRenderObject::CreateDeformSlotTable()
{
    const CModelObject* model = GetCurrentModel();
    const int32 meshes = model ? model->GetMeshCount() : 0;
    if (meshes <= 0)
        return false;
    // The trailing parentheses value-initialise the slots, and a failed allocation gives null,
    // which sets the count to 0.
    m_pDeformSlots = new (std::nothrow) DEFORM_SLOT[static_cast<size_t>(meshes)]();
    m_DeformSlotCount = m_pDeformSlots ? meshes : 0;
    return m_pDeformSlots != nullptr;
}

void CModelRenderObject::FreeDeformSlotTable()
{
    delete[] m_pDeformSlots;
    m_pDeformSlots = nullptr;
    m_DeformSlotCount = 0;
}

// Reserves room in the manager's skinned vertex buffers for each mesh that isn't rigid and notes
// where it begins. SampleAndDeform writes there and BindDeformBuffer draws from there, so this has
// to come before both.
int32 CModelRenderObject::AllocateDeformSlots()
{
    CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model && model->IsFinished() ? model->GetFileInfo() : nullptr;
    CModelManager* manager = Manager();
    if (!info || !manager)
        return 0;
    if (!m_pDeformSlots && !CreateDeformSlotTable())
        return 0;
    // A table kept across a level switch can be longer than the new model's mesh list, so the
    // smallest of the three counts is the limit.
    const int32 meshes = std::min(m_DeformSlotCount, std::min(info->MeshCount, model->GetMeshCount()));
    for (int32 m = 0; m < meshes; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        if (!mesh || GrannyMeshIsRigid(mesh))
            continue;
        const uint32 size =
            size_t(m) < model->m_Deforms.size() ? model->m_Deforms[size_t(m)].m_DeformedVertexSize : 0;
        const auto [first, entry] =
            manager->ReserveSkinnedVertices(size, static_cast<uint32>(GrannyGetMeshVertexCount(mesh)));
        // Returns before the reserved flag is raised; slots filled so far keep their places.
        if (!entry)
            return 0;
        m_pDeformSlots[m].m_FirstVertex = first;
        m_pDeformSlots[m].m_pBuffer = entry;
    }
    m_State |= kStateDeformReserved;
    return 1;
}

void CModelRenderObject::Execute(int32 value)
{
    (void)value;
    const int32 now = EngineTime();
    // Outside the window there is no pose to sample, and the skinned slots aren't written.
    if (m_WindowStart <= now && now < m_WindowEnd)
        SampleAndDeform();
}

// Samples the pose of each mesh's model and, for skinned meshes, writes the deformed vertices into
// the reserved slot. It needs instances that match the file and the flag from AllocateDeformSlots;
// without them it returns 0 and changes nothing.
int32 CModelRenderObject::SampleAndDeform()
{
    CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model ? model->GetFileInfo() : nullptr;
    if (!info || (m_State & kStateDeformReserved) == 0 || info->ModelCount != static_cast<int32>(m_Instances.size()) ||
        !m_pDeformSlots)
        return 0;
    for (int32 m = 0; m < info->MeshCount && m < model->GetMeshCount(); ++m) {
        const int32 k = model->m_Meshes[size_t(m)].m_ModelIndex;
        if (k < 0 || size_t(k) >= m_Instances.size())
            continue;
        const MODEL_INSTANCE& entry = m_Instances[size_t(k)];
        if (!entry.m_pInstance || !entry.m_pLocalPose || !entry.m_pWorldPose)
            continue;
        // m_World is passed to the sampler as the root offset, so the pose matrices lead straight
        // to world space and have to be built from the current transform.
        UpdateWorldMatrix();
        const granny_skeleton* skeleton = GrannyGetSourceSkeleton(entry.m_pInstance);
        GrannySampleModelAnimationsAccelerated(entry.m_pInstance, skeleton ? skeleton->BoneCount : 0,
                                               static_cast<const float*>(m_World), entry.m_pLocalPose,
                                               entry.m_pWorldPose);
        const granny_mesh* mesh = info->Meshes[m];
        // A rigid mesh needs only the pose sampled above, which GetRigidMeshMatrix reads
        // afterwards.
        if (m >= m_DeformSlotCount || !mesh || GrannyMeshIsRigid(mesh) || size_t(m) >= model->m_Deforms.size())
            continue;
        const DEFORM_SLOT& slot = m_pDeformSlots[m];
        const MODEL_DEFORM_RECORD& deform = model->m_Deforms[size_t(m)];
        // Vertices can only be written while the shared buffer is locked; a mesh with any piece
        // missing is skipped and the rest go on.
        if (!slot.m_pBuffer || !slot.m_pBuffer->m_pLocked || !deform.m_pBinding || !deform.m_pDeformer ||
            deform.m_SourceVertices.empty())
            continue;
        // The offset is counted in bytes from the buffer's start: first vertex 100 at 32 bytes
        // each begins at 3200.
        uint8* target = slot.m_pBuffer->m_pLocked + size_t(slot.m_pBuffer->m_VertexSize) * slot.m_FirstVertex;
        // The binding's table maps the mesh's own bone numbers to skeleton bones, which are the
        // indices of the composite matrix array.
        GrannyDeformVertices(deform.m_pDeformer, GrannyGetMeshBindingFromBoneIndices(deform.m_pBinding),
                             GrannyGetWorldPoseComposite4x4Array(entry.m_pWorldPose), GrannyGetMeshVertexCount(mesh),
                             deform.m_SourceVertices.data(), target);
    }
    UpdateMeshMatrices();
    return 1;
}

// A rigid mesh moves with the first bone of its binding, so that bone's composite matrix serves as
// its world matrix. On false, out is left untouched.
bool CModelRenderObject::GetRigidMeshMatrix(int32 mesh, D3DXMATRIX& out) const
{
    const CModelObject* model = GetCurrentModel();
    if (!model || mesh < 0 || mesh >= model->GetMeshCount() || size_t(mesh) >= model->m_Deforms.size())
        return false;
    const int32 k = model->m_Meshes[size_t(mesh)].m_ModelIndex;
    if (k < 0 || size_t(k) >= m_Instances.size() || !m_Instances[size_t(k)].m_pInstance ||
        !m_Instances[size_t(k)].m_pWorldPose)
        return false;
    const granny_mesh_binding* binding = model->m_Deforms[size_t(mesh)].m_pBinding;
    if (!binding || GrannyGetMeshBindingBoneCount(binding) < 1)
        return false;
    const int32 bone = GrannyGetMeshBindingFromBoneIndices(binding)[0];
    const granny_world_pose* pose = m_Instances[size_t(k)].m_pWorldPose;
    if (bone < 0 || bone >= GrannyGetWorldPoseBoneCount(pose))
        return false;
    const float* composite = GrannyGetWorldPoseComposite4x4(pose, bone);
    if (!composite)
        return false;
    out = D3DXMATRIX(composite);
    return true;
}

void CModelRenderObject::UpdateMeshMatrices()
{
    const bool animated = (m_State & kStateAnimated) != 0;
    UpdateWorldMatrix();
    for (size_t i = 0; i < m_MeshMatrices.size(); ++i) {
        MESH_MATRICES& pair = m_MeshMatrices[i];
        const int32 mesh = static_cast<int32>(i);
        // Skinned vertices are already in world space, so an identity matrix keeps the transform
        // from being applied twice.
        if (animated && IsMeshSkinned(mesh)) {
            pair.m_World = Identity();
            pair.m_Inverse = Identity();
        } else if (animated) {
            D3DXMATRIX rigid;
            // If the bone can't be found, the pair keeps the values it had.
            if (GetRigidMeshMatrix(mesh, rigid)) {
                pair.m_World = rigid;
                pair.m_Inverse = InverseOrIdentity(rigid);
            }
        } else {
            // Without animation the static vertices need only the object's own transform.
            pair.m_World = m_World;
            pair.m_Inverse = m_WorldInverse;
        }
    }
    UpdateTerrainBit();
}

void CModelRenderObject::UpdateTerrainBit()
{
    const auto* terrain = engine ? dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    // Without terrain the flag keeps its last value.
    if (!terrain || !terrain->HasTerrain())
        return;
    int32 attribute = 0;
    // Tiles are 16 units wide: 100.5 is cut to 100, and 100 >> 4 is tile 6.
    const int32 x = static_cast<int32>(m_Position[0]) >> 4;
    const int32 z = static_cast<int32>(m_Position[2]) >> 4;
    if (terrain->GetTerrainTileAttribute(x, z, attribute) && (attribute & 1) != 0)
        m_State |= kStateOnMarkedTile;
    else
        m_State &= ~kStateOnMarkedTile;
}

// Sends the object's colour and either its damage or a running effect, which share the constant
// cObjectDamage. The result tells whether anything was written.
bool CModelRenderObject::SetObjectConstants()
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return false;
    bool written = constants->SetVectorsIfDifferent(constants->GetConstantIndex("cObjectColor"), m_ColourVector, 1);
    const int32 damage = constants->GetConstantIndex("cObjectDamage");
    const int32 effectStart = GetEffectStartTime();
    if (effectStart != -1) {
        // t reaches 1 after 3000 ms. At 750 ms it is 0.25 and the values are about (0.25, 0.5,
        // 0.004, 0.75); the second one peaks there, is back at 0 by 1500 ms and then turns
        // negative.
        const float t = static_cast<float>(EngineTime() - effectStart) * 0.00033333333f;
        const float twice = 2.0f * t;
        const float values[4] = {t, (twice - twice * twice) * 2.0f, t * t * t * t, 3.0f * t};
        if (constants->GetConstant(damage)) {
            constants->SetVectors(damage, values, 1, false);
            written = true;
        }
        return written;
    }
    // The call stands before the || so that it runs even when the colour was already written.
    return constants->SetVectorsIfDifferent(damage, m_DamageVector, 1) || written;
}

bool CModelRenderObject::SetMeshConstants(int32 mesh)
{
    if (mesh < 0 || size_t(mesh) >= m_MeshMatrices.size())
        return false;
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return false;
    const MESH_MATRICES& pair = m_MeshMatrices[size_t(mesh)];
    // Both results are stored first; joining the calls with || would skip the inverse whenever the
    // world matrix had changed.
    const bool world = constants->SetMatrixIfDifferent(constants->GetConstantIndex("cMtxWorld"), pair.m_World);
    const bool inverse = constants->SetMatrixIfDifferent(constants->GetConstantIndex("cMtxWorldInv"), pair.m_Inverse);
    return world || inverse;
}

// Returns the slot's first vertex, which fits DrawMeshGroup's baseVertex. 0 is both a valid first
// vertex and the answer when nothing was bound.
int32 CModelRenderObject::BindDeformBuffer(int32 mesh)
{
    if (!m_pDeformSlots || mesh < 0 || mesh >= m_DeformSlotCount)
        return 0;
    const DEFORM_SLOT& slot = m_pDeformSlots[mesh];
    if (!slot.m_pBuffer || !slot.m_pBuffer->m_pBuffer)
        return 0;
    slot.m_pBuffer->m_pBuffer->Bind(0);
    return static_cast<int32>(slot.m_FirstVertex);
}

bool CModelRenderObject::IsMeshSkinned(int32 mesh) const
{
    const CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model ? model->GetFileInfo() : nullptr;
    return info && mesh >= 0 && mesh < info->MeshCount && info->Meshes[mesh] && !GrannyMeshIsRigid(info->Meshes[mesh]);
}

// Gives the world matrix of one bone, from the sampled pose while animated and from the rest pose
// otherwise. It updates the animation state itself, so it works before the frame's own update, and
// a result of 0 leaves out unwritten.
int32 CModelRenderObject::GetBoneMatrix(int32 bone, int32 skeleton, D3DXMATRIX& out)
{
    CModelManager* manager = Manager();
    // RemoveFinishedAnimations takes the same lock again further down, so the thread that holds it
    // must be able to enter it twice.
    CScopedLock lock(manager ? &manager->GetLock() : nullptr);
    if (!UpdateAnimationState())
        return 0;
    // Tells the next UpdateAnimationState that the clock is already set.
    m_State |= kStatePosePrepared;
    const CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model ? model->GetFileInfo() : nullptr;
    if (!info || skeleton < 0 || skeleton >= info->SkeletonCount || !info->Skeletons[skeleton])
        return 0;
    const granny_skeleton* source = info->Skeletons[skeleton];
    // Bone links come from configuration files: an index past the skeleton reads nothing.
    if (bone < 0 || bone >= source->BoneCount)
        return 0;
    UpdateWorldMatrix();
    if (m_State & kStateAnimated) {
        const MODEL_INSTANCE* found = nullptr;
        // There is no break, so the last model that uses this skeleton supplies the pose.
        for (int32 i = 0; i < info->ModelCount && size_t(i) < m_Instances.size(); ++i)
            if (info->Models[i] && info->Models[i]->Skeleton == source)
                found = &m_Instances[size_t(i)];
        if (!found || !found->m_pInstance || !found->m_pLocalPose || !found->m_pWorldPose)
            return 0;
        // Sampling stops after the requested bone, so bone 7 samples 8 bones. This relies on a
        // parent having a lower number than its children.
        GrannySampleModelAnimationsAccelerated(found->m_pInstance, std::min(source->BoneCount, bone + 1),
                                               static_cast<const float*>(m_World), found->m_pLocalPose,
                                               found->m_pWorldPose);
        const float* pose = GrannyGetWorldPose4x4(found->m_pWorldPose, bone);
        if (!pose)
            return 0;
        out = D3DXMATRIX(pose);
        return 1;
    }
    // The file stores the inverse of the bone's rest matrix, so inverting it gives the rest matrix
    // in model space. D3DX multiplies from left to right, so m_World is applied after it.
    const D3DXMATRIX rest = InverseOrIdentity(D3DXMATRIX(source->Bones[bone].InverseWorld4x4));
    D3DXMatrixMultiply(&out, &rest, &m_World);
    return 1;
}

namespace
{
// The skeleton the current level's first model is bound to, else the file's first.
const granny_skeleton* MainSkeleton(const granny_file_info* info)
{
    if (!info)
        return nullptr;
    if (info->ModelCount > 0 && info->Models[0] && info->Models[0]->Skeleton)
        return info->Models[0]->Skeleton;
    return info->SkeletonCount > 0 ? info->Skeletons[0] : nullptr;
}
} // namespace

// False means only that there is no model; a model without a skeleton returns true with a count of
// 0.
bool CModelRenderObject::GetBoneCount(int32& count) const
{
    const CModelObject* model = GetCurrentModel();
    const granny_skeleton* skeleton = MainSkeleton(model ? model->GetFileInfo() : nullptr);
    if (!model)
        return false;
    count = skeleton ? skeleton->BoneCount : 0;
    return true;
}

bool CModelRenderObject::GetBoneRecordValue(int32 bone, int32& value) const
{
    const CModelObject* model = GetCurrentModel();
    if (!model)
        return false;
    const granny_skeleton* skeleton = MainSkeleton(model->GetFileInfo());
    // The value is the bone's parent index. An index out of range gives 0, which is also the
    // number of the first bone.
    value = skeleton && bone >= 0 && bone < skeleton->BoneCount ? skeleton->Bones[bone].ParentIndex : 0;
    return true;
}

// Null means a bad skeleton or bone index, while an existing bone without a name gives an empty
// string.
const char* CModelRenderObject::GetBoneName(int32 skeleton, int32 bone) const
{
    const CModelObject* model = GetCurrentModel();
    const granny_file_info* info = model ? model->GetFileInfo() : nullptr;
    if (!info || skeleton < 0 || skeleton >= info->SkeletonCount || !info->Skeletons[skeleton])
        return nullptr;
    const granny_skeleton* source = info->Skeletons[skeleton];
    if (bone < 0 || bone >= source->BoneCount)
        return nullptr;
    return source->Bones[bone].Name ? source->Bones[bone].Name : "";
}

int32 CModelRenderObject::GetBoneTransform(float position[3], int32 skeleton, int32 bone, float orientation[4])
{
    D3DXMATRIX m;
    if (!GetBoneMatrix(bone, skeleton, m))
        return 0;
    // D3DX matrices keep the translation in the fourth row.
    position[0] = m._41;
    position[1] = m._42;
    position[2] = m._43;
    // The quaternion conversion expects a pure rotation, so the object's scale is divided out
    // first: scale 2 multiplies by 0.5. Scale 0 uses 1 to avoid dividing by zero.
    const float inverse = m_Scale != 0.0f ? 1.0f / m_Scale : 1.0f;
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, inverse, inverse, inverse);
    D3DXMATRIX unscaled;
    D3DXMatrixMultiply(&unscaled, &scaling, &m);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &unscaled);
    // Normalised because rounding or scale left in the bone can make the length differ from 1; a
    // zero quaternion is passed on as it is.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float factor = length > 0.0f ? 1.0f / length : 1.0f;
    orientation[0] = q.x * factor;
    orientation[1] = q.y * factor;
    orientation[2] = q.z * factor;
    orientation[3] = q.w * factor;
    return 1;
}

// Moves the model's rest bounds into world space; animation doesn't change them. Without a model
// the result is a point at the object's position.
void CModelRenderObject::ComputeBounds(D3DXVECTOR3& centre, D3DXVECTOR3& extents, float& radius)
{
    const CModelObject* model = GetCurrentModel();
    if (!model) {
        centre = D3DXVECTOR3(m_Position[0], m_Position[1], m_Position[2]);
        extents = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        radius = 0.0f;
        return;
    }
    UpdateWorldMatrix();
    D3DXVec3TransformCoord(&centre, &model->m_Center, &m_World);
    const float half[3] = {model->m_HalfExtents.x, model->m_HalfExtents.y, model->m_HalfExtents.z};
    float out[3] = {0.0f, 0.0f, 0.0f};
    // Absolute matrix entries give the axis-aligned box that encloses the turned one: half extents
    // (2, 1, 1) turned 90 degrees about y become (1, 1, 2).
    for (int32 j = 0; j < 3; ++j)
        for (int32 k = 0; k < 3; ++k)
            out[j] += std::fabs(m_World.m[k][j]) * half[k];
    extents = D3DXVECTOR3(out[0], out[1], out[2]);
    radius = model->m_Radius * m_Scale;
}

// Picks lights by the object's world box. The lighting data is allocated on first use and kept
// until ReleaseAll gives it back to the light manager.
bool CModelRenderObject::SetObjectLights(CLightManager* lights)
{
    if (!lights || lights->GetPointLightsPerObject() <= 0)
        return false;
    if (!m_pLightingData)
        m_pLightingData = lights->AllocateLightingData();
    D3DXVECTOR3 centre;
    D3DXVECTOR3 extents;
    float radius = 0.0f;
    ComputeBounds(centre, extents, radius);
    const float min[3] = {centre.x - extents.x, centre.y - extents.y, centre.z - extents.z};
    const float max[3] = {centre.x + extents.x, centre.y + extents.y, centre.z + extents.z};
    return lights->SetObjectLights(min, max, m_pLightingData);
}

void CModelRenderObject::GetCenter(D3DXVECTOR3& center)
{
    D3DXVECTOR3 extents;
    float radius = 0.0f;
    ComputeBounds(center, extents, radius);
}

void CModelRenderObject::GetHalfExtent(D3DXVECTOR3& extent)
{
    D3DXVECTOR3 centre;
    float radius = 0.0f;
    ComputeBounds(centre, extent, radius);
}

float CModelRenderObject::GetRadius()
{
    D3DXVECTOR3 centre;
    D3DXVECTOR3 extents;
    float radius = 0.0f;
    ComputeBounds(centre, extents, radius);
    return radius;
}

// Computes the box of the model under the given animation, in world space. box is written only
// when the result is 1.
int32 CModelRenderObject::GetAnimatedBounds(CAxisBox& box, CModelAnimation* animation)
{
    const CModelObject* model = GetCurrentModel();
    if (!model || !model->m_File.m_pInfo || !animation || !animation->m_File.m_pInfo)
        return 0;
    CAxisBox local;
    ComputeAnimatedBounds(local, model->m_File, animation->m_File);
    if (!IsValidBox(local))
        return 0;
    UpdateWorldMatrix();
    MakeEmptyBox(box);
    // Each bit of the number picks minimum or maximum on one axis: corner 5, binary 101, is
    // maximum x, minimum y, maximum z. All eight are needed because rotation can make any of them
    // the outermost.
    for (int32 corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 point((corner & 1) ? local.m_Max.x : local.m_Min.x, (corner & 2) ? local.m_Max.y : local.m_Min.y,
                                (corner & 4) ? local.m_Max.z : local.m_Min.z);
        D3DXVECTOR3 world;
        D3DXVec3TransformCoord(&world, &point, &m_World);
        D3DXVec3Minimize(&box.m_Min, &box.m_Min, &world);
        D3DXVec3Maximize(&box.m_Max, &box.m_Max, &world);
    }
    return 1;
}

// An estimate from the sizes of this object's own structures. What Granny allocates for instances,
// poses and controls isn't counted, nor are the map's nodes.
uint32 CModelRenderObject::GetMemorySize() const
{
    size_t bytes = sizeof(*this) + m_Instances.size() * sizeof(MODEL_INSTANCE) +
                   m_MeshMatrices.size() * sizeof(MESH_MATRICES);
    for (const auto& [id, record] : m_Animations) {
        (void)id;
        if (record)
            bytes += sizeof(GRANNY_ANIMATION_DATA) + record->m_Controls.size() * sizeof(granny_control*);
    }
    // However many slots there are, one shared buffer record is added.
    if (m_pDeformSlots)
        bytes += size_t(m_DeformSlotCount) * sizeof(DEFORM_SLOT) + sizeof(SKINNED_VERTEX_BUFFER);
    return static_cast<uint32>(bytes);
}
