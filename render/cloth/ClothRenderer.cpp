/*
 * Frame code for cloth, where BeginFrame, EndPrepare and the drawing share one list of
 * simulations. BeginFrame collects the results of the previous steps, then rebuilds m_Simulations
 * from the listed objects, sets their wind, transform and level, and raises m_SimulationsPending.
 * EndPrepare consumes that flag and queues jobs, which Execute unpacks into index ranges of the
 * list. The list must therefore stay unchanged until WaitForSimulations returns. Render and
 * RenderBatch keep the open shader pass and the bound streams in members, so that neighbouring
 * batches can reuse them.
 */
#include "render/cloth/ClothRenderer.h"

#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothMeshData.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothSimulation.h"
#include "render/collision/CollisionPrimitives.h"
#include "render/config/Camera.h"
#include "render/config/ClothConfig.h"
#include "render/config/CollisionConfig.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/ForceManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Passes with one of these bits use technique 2 or 3; SelectTechnique tests them before the mirror
// bits and the shadow mode.
constexpr uint32 kShadowPassBits = 0x2 | 0x4 | 0x8 | 0x10;
// Passes with one of these bits use technique 10, or 1 for double-sided cloth, whatever the shadow
// mode is.
constexpr uint32 kMirrorPassBits = 0xF040;
constexpr uint32 kMainPassBit = 0x1;
constexpr int32 kFormatA8R8G8B8 = 5;
// The gusts' time offset, the same for every cloth.
constexpr uint32 kGustPhaseMs = 32u * 0u;

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

CClothConfigData* DescriptionOf(const CClothRenderObject& object)
{
    return object.Owner ? object.Owner->GetDescription() : nullptr;
}

// The engine's current camera, else its scene camera; null without either.
CCamera* CameraOf(CRenderEngine* engine)
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

float DistanceTo(const CCamera& camera, const float position[3])
{
    const float* eye = camera.GetPosition();
    const float dx = eye[0] - position[0];
    const float dy = eye[1] - position[1];
    const float dz = eye[2] - position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// x^n by repeated multiplication.
float Power(float x, int32 n)
{
    float result = 1.0f;
    for (int32 i = 0; i < n; ++i)
        result *= x;
    return result;
}

// Both factors are even powers of a sine, so the result lies between 0 and 1. The 16th power keeps
// it near 0 except around the peaks of the slow sine, about 3.9 seconds apart: a sine of 0.8 gives
// only 0.028. The fast factor makes the burst flutter.
float Gust(float seconds)
{
    const float slow = std::sin(0.8f * seconds);
    const float fast = std::sin(5.0f * seconds);
    return Power(slow, 16) * Power(fast, 2);
}

const CMaterialConfigData* MaterialOf(const CClothConfig& node, int32 index)
{
    // Null covers a negative index, one past the list, an empty slot and data of another type, so
    // callers need just one test.
    if (index < 0 || size_t(index) >= node.m_Materials.size() || !node.m_Materials[size_t(index)])
        return nullptr;
    return dynamic_cast<const CMaterialConfigData*>(node.m_Materials[size_t(index)]->m_pData);
}

// The colliders of the description's collision list: the parent's collision
// nodes that hold a created primitive; an index past the list is skipped.
void CollectColliders(const CClothRenderObject& object, CClothSimulation& simulation)
{
    // Cleared before the early return, so an object without description or root leaves no
    // colliders of an earlier frame behind.
    simulation.Colliders.clear();
    const CClothConfigData* description = DescriptionOf(object);
    const auto* root = object.Owner ? dynamic_cast<const CRootConfig*>(object.Owner->m_pParent) : nullptr;
    if (!description || !root)
        return;
    const uint32 count = root->GetChildCount(CONFIG_COLLISION);
    // The index counts only the parent's collision children, not its children of other kinds.
    for (int32 k : description->m_CollisionIndex) {
        if (k < 0 || uint32(k) >= count)
            continue;
        const auto* node = dynamic_cast<const CCollisionConfig*>(root->GetChild(uint32(k), CONFIG_COLLISION));
        if (node && (node->m_DisplayState & 0x1u) && node->m_pPrimitive)
            simulation.Colliders.push_back(node->m_pPrimitive);
    }
}
} // namespace

// Orders batches so that equal shaders, and within them equal sidedness, come next to each other;
// RenderBatch can then keep a shader pass open from one batch to the next. Null materials sort
// first and compare equal to one another, which keeps this a strict weak ordering.
bool operator<(const CLOTH_CRITERION& a, const CLOTH_CRITERION& b)
{
    const CMaterialConfigData* x = a.m_Material;
    const CMaterialConfigData* y = b.m_Material;
    if (!x || !y)
        return !x && y;
    // Compared as integers because < on pointers to unrelated objects has no specified order.
    if (x->m_pShader != y->m_pShader)
        return reinterpret_cast<uintptr_t>(x->m_pShader) < reinterpret_cast<uintptr_t>(y->m_pShader);
    // Sidedness comes before the material itself because it takes part in choosing the technique.
    const auto* ownerX = dynamic_cast<const CClothConfigData*>(x->m_pParent);
    const auto* ownerY = dynamic_cast<const CClothConfigData*>(y->m_pParent);
    const uint8 sidesX = ownerX ? ownerX->m_IsDoubleSided : 0;
    const uint8 sidesY = ownerY ? ownerY->m_IsDoubleSided : 0;
    if (sidesX != sidesY)
        return sidesX < sidesY;
    // The address keeps different materials in different batches; the order it gives can change
    // from run to run.
    return reinterpret_cast<uintptr_t>(x) < reinterpret_cast<uintptr_t>(y);
}

CClothRenderer::~CClothRenderer()
{
    CClothRenderer::Release();
}

CClothManager* CClothRenderer::Manager() const
{
    return m_Engine ? dynamic_cast<CClothManager*>(m_Engine->GetManager(MANAGER_CLOTH)) : nullptr;
}

int32 CClothRenderer::Init()
{
    // A repeated Init drops the earlier queue and fallback texture first, so neither is left
    // behind when the members are overwritten.
    Release();
    CCriterionRenderer::Init();
    // Without a scheduler the queue stays 0, and StartSimulations then steps on the calling
    // thread.
    if (CJobScheduler* scheduler = Scheduler())
        m_SimulationQueue = scheduler->CreateQueue(-1, 0);
    BuildPassEntries(kPassMask);
    // Without a constants cache the index stays -1, which RenderBatch tests before it writes the
    // ripple vector.
    if (CConstantsCache* constants = ConstantsOf(m_Engine))
        m_RippleConstant = constants->RegisterConstant("cClothRipple", CT_VECTOR, 1);
    auto* textures = m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (textures) {
        TEXTURE_DESC description;
        description.Type = 1;
        description.Width = 1;
        description.Height = 1;
        description.MipLevels = 1;
        description.Format = kFormatA8R8G8B8;
        description.Streamed = 0;
        // One opaque white texel.
        static const uint32 kWhite = 0xFFFFFFFFu;
        // RenderBatch binds this for the glyph shaders when neither the owner nor the material has
        // a texture to give.
        m_pFallbackTexture = textures->CreateUniqueTexture(description, &kWhite);
    }
    return 1;
}

int32 CClothRenderer::Release()
{
    CJobScheduler* scheduler = Scheduler();
    if (scheduler && m_SimulationQueue != 0) {
        // No step may still run on a simulation the manager frees later.
        scheduler->WaitForQueue(m_SimulationQueue);
        scheduler->RemoveQueue(m_SimulationQueue);
    }
    m_SimulationQueue = 0;
    if (m_pFallbackTexture) {
        if (auto* textures = m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr)
            textures->ReleaseTexture(m_pFallbackTexture);
        m_pFallbackTexture = nullptr;
    }
    // Cleared only after the wait above, because running jobs read this list by index.
    m_Simulations.clear();
    m_SimulationsPending = 0;
    m_RippleConstant = -1;
    WaitForBatches();
    return CCriterionRenderer::Release();
}

void CClothRenderer::NewFrame()
{
    WaitForBatches();
    // The frame's nodes write the colliders' transforms next: last frame's
    // steps, which read them, end first. They still ran beside its drawing.
    WaitForSimulations();
    CCriterionRenderer::NewFrame();
}

void CClothRenderer::WaitForSimulations()
{
    CJobScheduler* scheduler = Scheduler();
    if (scheduler && m_SimulationQueue != 0)
        scheduler->WaitForQueue(m_SimulationQueue);
}

int32 CClothRenderer::WantedLevel(float distance, int32 maximum, int32 forced)
{
    if (forced != -1)
        return forced;
    const float t = std::clamp((distance - kNearDistance) * kOneOverRamp, 0.0f, 1.0f);
    return int32((1.0f - t) * float(maximum));
}

int32 CClothRenderer::SimulationCost(const CClothSimulation& simulation)
{
    CClothMesh* mesh = simulation.Mesh;
    if (!mesh)
        return 0;
    // Limited to the levels the simulation and the mesh have, so that the constraint count is read
    // from an existing level.
    const int32 level = std::min({std::max(simulation.Level, 0), CClothSimulation::kMaxLevel, int32(mesh->GetMaxLevel())});
    const CClothMeshData* data = mesh->GetLevel(uint32(level));
    return data ? CClothSimulation::ClothIterationCount(simulation.Level) * int32(data->ConstraintCount) : 0;
}

// Closes a job as soon as its summed cost reaches kJobCost, and closes the last one whatever its
// cost. Costs 6000, 5000 and 3000 give two jobs: (2 << 16) | 0 for the first two, which reach
// 11000, and (1 << 16) | 2 for the rest. An empty list gives no job. The first index must fit in
// 16 bits and the count in 15; such a word is positive and cannot be taken for the -1 that means
// sorting.
std::vector<int32> CClothRenderer::SplitJobs(const std::vector<int32>& costs)
{
    std::vector<int32> jobs;
    int32 cost = 0;
    int32 count = 0;
    for (size_t i = 0; i < costs.size(); ++i) {
        cost += costs[i];
        ++count;
        if (cost >= kJobCost || i + 1 == costs.size()) {
            jobs.push_back((count << 16) | (int32(i) - count + 1));
            cost = 0;
            count = 0;
        }
    }
    return jobs;
}

// The tests run in order of precedence: shadow pass, mirror pass, then the lowest shadow mode bit
// that is set. Main pass bits 0x1 with shadow flags 0x6 and a double-sided cloth give 7, because
// 0x2 is tested before 0x4. The double-sided technique follows its single-sided one by 1, except
// for the mirror pair 10 and 1.
int32 CClothRenderer::SelectTechnique(uint32 passBits, uint32 shadowFlags, bool doubleSided)
{
    const int32 s = doubleSided ? 1 : 0;
    if (passBits & kShadowPassBits)
        return 2 + s;
    if (passBits & kMirrorPassBits)
        return s == 1 ? 1 : 10;
    if (shadowFlags & 0x1)
        return 4 + s;
    if (shadowFlags & 0x2)
        return 6 + s;
    if (shadowFlags & 0x4)
        return 8 + s;
    return s;
}

float CClothRenderer::LineWidth(float lineSize, float distance, float fieldOfView, uint32 viewportHeight)
{
    // Avoids the division by zero and falls back to the upper limit.
    if (viewportHeight == 0)
        return lineSize * 0.015f;
    // The width grows with distance to look constant on screen until the limit stops it. With
    // lineSize 1, a 90 degree field of view and height 1000, distance 10 gives 0.01, while
    // distance 20 would give 0.02 and is cut to 0.015. The field of view is in radians.
    return std::min(lineSize * distance * std::tan(fieldOfView * 0.5f) / float(viewportHeight), lineSize * 0.015f);
}

void CClothRenderer::ComputeWind(CClothRenderObject& object)
{
    CClothSimulation* simulation = object.Simulation;
    if (!simulation)
        return;
    // These zeros are still written to the simulation when there is no description or engine, so
    // no wind of an earlier frame stays in it.
    float wind[3] = {0.0f, 0.0f, 0.0f};
    float lift = 0.0f;
    if (const CClothConfigData* description = DescriptionOf(object); description && m_Engine) {
        const float seconds = float(uint32(m_Engine->m_TotalTime) + kGustPhaseMs) * 0.001f;
        // Local wind is given in the cloth's own axes and turned into world space by the rows of
        // World, without its translation; a scale in World scales the wind too. BeginFrame has to
        // update World before this. The gust factor runs from 1 to 1.2, and lift stays 0.
        if (object.Flags & CClothRenderObject::kLocalWind) {
            const float g = 1.0f + 0.2f * Gust(seconds);
            const float w[3] = {description->m_LocalWind[0] * 0.02f, description->m_LocalWind[1] * 0.02f,
                                description->m_LocalWind[2] * 0.02f};
            const D3DXMATRIX& m = object.World;
            for (int32 c = 0; c < 3; ++c)
                wind[c] = g * (w[0] * m(0, c) + w[1] * m(1, c) + w[2] * m(2, c));
        } else {
            auto* forces = dynamic_cast<CForceManager*>(m_Engine->GetManager(MANAGER_FORCE));
            const D3DXVECTOR3 f = forces ? forces->GetWindAt(D3DXVECTOR3(object.Position[0], object.Position[1],
                                                                          object.Position[2]))
                                         : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            // Wind from the force manager is taken at the object's position and swings between 0.8
            // and 1.2 times its strength. Only this branch adds the description's gravity.
            const float g = 0.8f + 0.4f * Gust(seconds);
            wind[0] = g * f.x;
            wind[1] = g * f.y;
            wind[2] = g * f.z;
            lift = -description->m_Gravity;
        }
    }
    // Splits the wind: four fifths go to Wind and one fifth acts as a constant pull in Gravity. A
    // field wind of 10 along x with no gust becomes 8, then 6.4 in Wind and 1.6 in Gravity.
    for (int32 c = 0; c < 3; ++c)
        simulation->Wind[c] = 0.8f * wind[c];
    simulation->Gravity[0] = 0.2f * wind[0];
    simulation->Gravity[1] = 0.2f * wind[1] + lift;
    simulation->Gravity[2] = 0.2f * wind[2];
}

void CClothRenderer::BeginFrame()
{
    CCriterionRenderer::BeginFrame();
    // Done before the pause test, so cloths are still placed and furled when the frame time is 0.
    for (CRenderObject* listed : m_Objects)
        if (listed)
            static_cast<CClothRenderObject*>(listed)->UpdateWorldMatrix();
    if (!m_Engine || m_Engine->m_FrameTime == 0)
        return;

    WaitForSimulations();
    const CEngineSettings* settings = m_Engine->m_pSettings;
    // Matches the bump test in RenderBatch, which needs one of these two settings before it binds
    // the tangent stream.
    const bool tangents = settings && (settings->IsGlobalNormalEnabled() || settings->IsGlobalParallaxEnabled());
    for (CClothSimulation* simulation : m_Simulations) {
        simulation->UploadPositionStream();
        simulation->BuildLineSegments();
        if (tangents)
            simulation->UploadTangentStream();
    }
    // Comes after the upload loop, the last use of the old list, and right before that list is
    // cleared, so no pointer from it is used once releases have run.
    if (CClothManager* manager = Manager())
        manager->ProcessDeferredReleases();
    m_Simulations.clear();
    // A negative frame time becomes 0 and a long frame is cut: 200 ms steps the cloth by 66 ms.
    m_StepTime = std::min(uint32(std::max(m_Engine->m_FrameTime, 0)), kMaxStepMs);

    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CClothRenderObject*>(listed);
        CClothSimulation* simulation = object ? object->Simulation : nullptr;
        if (!simulation || !(simulation->Flags & CClothSimulation::kInitialised))
            continue;
        // Runs for each object with an initialised simulation, so when several objects share one,
        // the last of them decides its wind.
        ComputeWind(*object);
        // While the cloth is furled or furling, the simulation keeps the tear threshold it had.
        if (object->FurlState != CClothRenderObject::FURL_FURLED &&
            object->FurlState != CClothRenderObject::FURL_FURLING)
            simulation->SetTearThreshold(object->Damage);
        const CClothConfigData* description = DescriptionOf(*object);
        // For a shared simulation the first object listed supplies transform and colliders; later
        // ones overwrite them only when their description asks for a unique simulation.
        if (!(simulation->Flags & CClothSimulation::kListed) || (description && description->m_UniqueSimulation)) {
            std::copy(std::begin(object->Position), std::end(object->Position), simulation->Transform.m_Position);
            simulation->Transform.m_Rotation[0] = object->Rotation.x;
            simulation->Transform.m_Rotation[1] = object->Rotation.y;
            simulation->Transform.m_Rotation[2] = object->Rotation.z;
            simulation->Transform.m_Rotation[3] = object->Rotation.w;
            simulation->Transform.m_Scale = object->Scale;
            CollectColliders(*object, *simulation);
            // The flag keeps a shared simulation from entering the list twice, which would step it
            // twice and perhaps in two jobs at once. Level starts at 0 because ChooseLevels only
            // raises it.
            if (!(simulation->Flags & CClothSimulation::kListed)) {
                simulation->Flags |= CClothSimulation::kListed;
                simulation->Level = 0;
                m_Simulations.push_back(simulation);
            }
        }
    }

    m_FrameCounter = (m_FrameCounter + 1) % kLevelStepFrames;
    ChooseLevels();

    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CClothRenderObject*>(listed);
        if (!object || !(object->Flags & CClothRenderObject::kTransformChanged))
            continue;
        // A simulation with several users is not given the matrix of any single one of them; the
        // changed flag is cleared all the same.
        if (object->Simulation && object->Simulation->UserCount <= 1)
            object->Simulation->SetWorldMatrix(object->World);
        object->Flags &= ~CClothRenderObject::kTransformChanged;
    }

    // Summed in 64 bits, since many simulations together could exceed a 32-bit total.
    int64 cost = 0;
    for (const CClothSimulation* simulation : m_Simulations)
        cost += SimulationCost(*simulation);
    const int32* c17 = settings ? settings->GetC17() : nullptr;
    // Over the budget, all simulations above level 0 drop by one level, once per frame; the cost
    // is not measured again to see whether it now fits.
    if (c17 && cost > c17[1])
        for (CClothSimulation* simulation : m_Simulations)
            if (simulation->Level > 0)
                --simulation->Level;
    // Not reached in a paused frame, so EndPrepare starts no steps then.
    m_SimulationsPending = 1;
}

// Runs after the listing loop, which resets Level to 0, and relies on BeginFrame having checked
// m_Engine. Without settings the maximum is 0 and no level is forced.
void CClothRenderer::ChooseLevels()
{
    const CEngineSettings* settings = m_Engine->m_pSettings;
    const int32 maximum = settings ? settings->GetC17()[0] : 0;
    const int32 forced = settings ? settings->GetRecord().m_Word23 : -1;
    CCamera* camera = CameraOf(m_Engine);
    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CClothRenderObject*>(listed);
        CClothSimulation* simulation = object ? object->Simulation : nullptr;
        CClothMesh* mesh = simulation ? simulation->Mesh : nullptr;
        if (!mesh)
            continue;
        // Without a camera the distance is 0, which asks for the maximum level.
        const float distance = camera ? DistanceTo(*camera, object->Position) : 0.0f;
        const int32 wanted = WantedLevel(distance, maximum, forced);
        // One build at a time, each after the previous one is done.
        mesh->RequestLevel(uint32(std::max(wanted, 0)));
        int32 level = simulation->PreviousLevel;
        // The level moves by at most one, and only in one frame out of kLevelStepFrames, so a
        // cloth near a threshold does not switch back and forth every frame.
        if (m_FrameCounter == 0) {
            if (wanted < level)
                --level;
            else if (wanted > level)
                ++level;
        }
        // Drawing stays at the previous level because the streams drawn in this frame were
        // uploaded before the step at the new level starts.
        object->DrawLevel = simulation->PreviousLevel;
        // The finest level among the objects sharing the simulation wins, each first limited to
        // what the mesh has. Two objects at levels 1 and 2 give 2; a level of 3 on a mesh that
        // ends at 2 also gives 2.
        simulation->Level = std::max(std::min(level, int32(mesh->GetMaxLevel())), simulation->Level);
    }
}

void CClothRenderer::EndPrepare()
{
    if (!m_SimulationsPending)
        return;
    StartSimulations();
    m_SimulationsPending = 0;
}

void CClothRenderer::StartSimulations()
{
    // The buffers for all chosen levels are prepared before the first job is queued, so the
    // workers find them in place.
    for (CClothSimulation* simulation : m_Simulations)
        simulation->EnsureLevelBuffers(simulation->Level);
    CJobScheduler* scheduler = Scheduler();
    if (!scheduler || m_SimulationQueue == 0) {
        for (CClothSimulation* simulation : m_Simulations)
            simulation->Step(float(m_StepTime) * 0.001f);
        return;
    }
    // Costs are taken again here because the budget may have lowered levels since BeginFrame.
    // Their order must be that of m_Simulations, as the jobs carry indices into it.
    std::vector<int32> costs;
    costs.reserve(m_Simulations.size());
    for (const CClothSimulation* simulation : m_Simulations)
        costs.push_back(SimulationCost(*simulation));
    for (int32 job : SplitJobs(costs))
        scheduler->AddJob(m_SimulationQueue, this, job);
}

void CClothRenderer::Execute(int32 value)
{
    if (value == -1) {
        SortObjects();
        return;
    }
    // Undoes the packing of SplitJobs: (1 << 16) | 2 steps one simulation, starting at index 2. A
    // range reaching past the list is ignored as a whole.
    const size_t first = size_t(value & 0xFFFF);
    const size_t count = size_t(uint32(value) >> 16);
    if (first + count > m_Simulations.size())
        return;
    const float seconds = float(m_StepTime) * 0.001f;
    for (size_t i = first; i < first + count; ++i)
        m_Simulations[i]->Step(seconds);
}

void CClothRenderer::EndShader()
{
    // Only a single-pass technique stays open between batches; DrawTriangles opens and closes the
    // others itself, so nothing is left to end for them.
    if (m_pCurrentShader && m_PassCount == 1) {
        m_pCurrentShader->EndPass();
        m_pCurrentShader->EndTechnique();
    }
    m_PassCount = 0;
}

void CClothRenderer::Render()
{
    // Other renderers may have bound their own shader and streams since the last pass, so all
    // remembered bindings are dropped and the first batch binds afresh.
    m_pCurrentShader = nullptr;
    m_CurrentTechnique = 0;
    m_PassCount = 0;
    m_pLastSimulation = nullptr;
    m_TangentStreamBound = 0;
    m_pLastMesh = nullptr;
    CCriterionRenderer::Render();
    // Closes the pass that the last batch may have left open.
    EndShader();
    m_pCurrentShader = nullptr;
}

void CClothRenderer::RenderBatch(Batch& objects, const CLOTH_CRITERION& key)
{
    if (objects.empty() || !objects.front() || !m_Engine)
        return;
    auto* first = static_cast<CClothRenderObject*>(objects.front());
    const CClothConfig* node = first->Owner;
    const CClothConfigData* description = node ? node->GetDescription() : nullptr;
    if (!node || !description || !key.m_Material)
        return;
    const int32 index = key.m_Material->m_Index;
    const CMaterialConfigData* material = MaterialOf(*node, index);
    if (!material)
        return;
    const uint32 passBits = m_Engine->GetPassFlags();
    // Lines are drawn in the main pass only, so they add nothing to shadow or mirror passes.
    const bool line = index == description->m_LineMaterial;
    if (line && !(passBits & kMainPassBit))
        return;

    material->BindTextures();
    material->BindColours();

    const auto* shadows = dynamic_cast<const CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW));
    const int32 technique = SelectTechnique(passBits, shadows ? shadows->GetFlags() : 0, description->m_IsDoubleSided != 0);
    // Ends the open pass before the lines go to another renderer; the next triangle batch has to
    // begin its shader again.
    if (line) {
        EndShader();
        m_pCurrentShader = nullptr;
    } else if (material->m_pShader != m_pCurrentShader || technique != m_CurrentTechnique) {
        EndShader();
        m_pCurrentShader = material->m_pShader;
        m_CurrentTechnique = technique;
        if (!m_pCurrentShader)
            return;
        // A count of 0 means the technique cannot be drawn. A single pass is opened here once and
        // shared by following batches with the same shader and technique; with more passes,
        // DrawTriangles goes through them for each object.
        m_PassCount = m_pCurrentShader->GetPassCount(technique);
        if (m_PassCount == 0) {
            m_pCurrentShader = nullptr;
            return;
        }
        if (m_PassCount == 1) {
            m_PassCount = m_pCurrentShader->BeginTechnique(technique);
            if (m_PassCount != 1 || m_pCurrentShader->BeginPass(0, 0) != 1) {
                // Ends the technique only if it did begin, then clears both members so that
                // EndShader does not close it a second time.
                if (m_PassCount > 0)
                    m_pCurrentShader->EndTechnique();
                m_PassCount = 0;
                m_pCurrentShader = nullptr;
                return;
            }
        }
    }
    // Catches a material without shader whose technique equals the current one: null matches null
    // above, so that branch is skipped.
    if (!line && !m_pCurrentShader)
        return;

    const CEngineSettings* settings = m_Engine->m_pSettings;
    const bool bump = settings && ((material->m_NormalEnabled && settings->IsGlobalNormalEnabled()) ||
                                   (material->m_ParallaxEnabled && settings->IsGlobalParallaxEnabled()));
    CConstantsCache* constants = ConstantsOf(m_Engine);
    const bool glyph = material->m_ShaderIndex == 2 || material->m_ShaderIndex == 3;

    for (CCriterionRenderObject<CLOTH_CRITERION>* listed : objects) {
        auto* object = static_cast<CClothRenderObject*>(listed);
        CClothSimulation* simulation = object ? object->Simulation : nullptr;
        CClothMesh* mesh = simulation ? simulation->Mesh : nullptr;
        if (!mesh)
            continue;
        const CClothMeshData* level = mesh->GetLevel(uint32(std::max(object->DrawLevel, 0)));
        if (!level)
            continue;
        if (glyph && constants) {
            // The owner's own glyph texture comes first, then the material's slot 4, then the
            // white texel.
            CTexture* texture = object->Owner ? object->Owner->GetGlyphTexture() : nullptr;
            if (!texture)
                texture = material->m_pTextures[4];
            if (!texture)
                texture = m_pFallbackTexture;
            constants->SetTexture(constants->GetConstantIndex("cTexture6"), texture);
        }
        // Boost and Restore are paired around one object, so the change does not reach the next
        // one in the batch.
        const bool boosted = (object->m_Word3 & CLightBoost::kRenderFlag) != 0;
        if (boosted)
            m_LightBoost.Boost(m_Engine);
        if (line) {
            // Each segment takes two indices, so halving turns index positions into segment
            // positions: offset 12 and count 8 mean segments 6 to 9.
            DrawLines(object, simulation, uint32(level->LineIndexOffset / 2), level->LineIndexCount / 2);
        } else {
            bool ready = true;
            // Positions change with the simulation. The tangent stream belongs to the same
            // simulation, so a new one also marks the tangents as unbound.
            if (simulation != m_pLastSimulation) {
                ready = simulation->PositionStream && simulation->PositionStream->Bind(0);
                if (ready) {
                    m_pLastSimulation = simulation;
                    m_TangentStreamBound = 0;
                }
            }
            if (ready && !m_TangentStreamBound && bump) {
                ready = simulation->TangentStream && simulation->TangentStream->Bind(2);
                m_TangentStreamBound = ready ? 1 : 0;
            }
            // Indices and the fixed vertex data belong to the mesh and stay bound for cloths that
            // share it. A failed bind leaves null, so the next object tries again.
            if (ready && mesh != m_pLastMesh) {
                CIndexBuffer* indices = mesh->GetTriangleIndexBuffer();
                CVertexBuffer* vertices = mesh->GetVertexBuffer();
                ready = indices && vertices && indices->Bind() && vertices->Bind(1);
                m_pLastMesh = ready ? mesh : nullptr;
            }
            if (ready) {
                // The object's constants must be set before DrawTriangles, which commits them or
                // begins the passes that use them.
                object->SetMaterialConstants();
                object->SetDrawConstants();
                if (constants && m_RippleConstant >= 0 && constants->GetConstant(m_RippleConstant)) {
                    const float ripple[4] = {description->m_RippleSize * 0.3f, description->m_RippleNormalIntensity * 2.0f,
                                             description->m_RippleParallaxIntensity * 0.01f, 0.0f};
                    constants->SetVectorsIfDifferent(m_RippleConstant, ripple, 1);
                }
                if (level->TriangleIndexCount != 0)
                    DrawTriangles(*level);
            }
        }
        if (boosted)
            m_LightBoost.Restore(m_Engine);
    }
}

// Expects RenderBatch to have set the shader, the technique and m_PassCount, and to have bound the
// streams.
void CClothRenderer::DrawTriangles(const CClothMeshData& level)
{
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    if (!device || !m_pCurrentShader)
        return;
    auto draw = [&] {
        device->DrawIndexed(3, level.TriangleIndexCount, uint32(level.TriangleIndexOffset), level.VertexCount, 0, 1, 0);
    };
    // The pass is already open here, so only the constants changed since the last draw have to be
    // committed.
    if (m_PassCount == 1) {
        m_pCurrentShader->CommitConstants();
        draw();
        return;
    }
    const int32 passes = m_pCurrentShader->BeginTechnique(m_CurrentTechnique);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (m_pCurrentShader->BeginPass(pass, 1) == 1)
            draw();
        m_pCurrentShader->EndPass();
    }
    m_pCurrentShader->EndTechnique();
}

int32 CClothRenderer::DrawLines(CClothRenderObject* object, CClothSimulation* simulation, uint32 first, uint32 count)
{
    // Fails when the built segments do not reach the end of the wanted range, for instance when
    // they were built for a coarser level. An empty range that fits counts as success.
    if (!object || !simulation || simulation->LineSegments.size() < size_t(first) + count)
        return 0;
    if (count == 0)
        return 1;
    VOLUMELINE_DESC description;
    description.Format = 0;
    description.Flags = 1;
    // These widths remain when there is no camera, description or usable viewport; otherwise
    // LineWidth replaces them below.
    description.Width = 0.0015f;
    description.Value = 0.00015f;
    std::copy(&object->World.m[0][0], &object->World.m[0][0] + 16, description.World);
    const CClothConfigData* data = DescriptionOf(*object);
    const CMaterialConfigData* material =
        object->Owner && data ? MaterialOf(*object->Owner, data->m_LineMaterial) : nullptr;
    if (material) {
        const uint32 colour = object->Colour;
        // Reorders the packed ARGB into red, green, blue, alpha to match the material colour:
        // 0xFF804020 gives 128, 64, 32, 255. A material red of 0.5 then becomes 0.5 x 128 / 255,
        // about 0.25.
        const float channels[4] = {float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF), float(colour & 0xFF),
                                   float(colour >> 24)};
        for (int32 c = 0; c < 4; ++c)
            description.Colour[c] = material->m_Colours[1][c] * channels[c] / 255.0f;
    }
    CCamera* camera = CameraOf(m_Engine);
    Viewport viewport;
    if (camera && data && m_Engine->m_pDevice && m_Engine->m_pDevice->GetViewport(viewport) && viewport.Height > 0) {
        const float width =
            LineWidth(data->m_LineSize, DistanceTo(*camera, object->Position), camera->m_FieldOfView, viewport.Height);
        description.Width = width;
        // Keeps the one to ten ratio of the default values.
        description.Value = width * 0.1f;
    }
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    if (!lines)
        return 0;
    return lines->AddPrimitives(description, simulation->LineSegments.data() + first, int32(count), 0, nullptr, 0, -1, 0);
}
