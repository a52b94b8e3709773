/*
 * Owns the loaded effects by normalised file name, the pools for definitions, handles and render
 * objects, and the table of the colour map. GetEffect loads a file in place or hands it to the
 * resource loader; in the second case PreRender finishes it later and then builds the render
 * objects that waited for it. Objects and effects released while their effect is still loading are
 * parked in deferred lists and freed by PreRender once it is ready. Before objects or handles go
 * back to their pools, the normal release paths wait for the renderer's particle jobs. The shader
 * constants are registered in Init, and the setters here write them, for vectors and matrices only
 * when a value has changed.
 */
#include "render/effects/EffectManager.h"

#include "engine/services/Logger.h"
#include "platform/Thread.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/EffectRenderer.h"
#include "render/environment/ForceManager.h"
#include "render/overlays/Undiscovered.h"
#include "render/resources/Constant.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderDefines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One row of the table Init walks. Slot is the place in m_Constants that receives the cache's
// index; a negative one registers the constant without keeping its index.
struct SConstantRegistration
{
    const char* Name;
    int32 Type;
    int32 Count;
    int32 Slot;
};

// The order of registration, which fixes the places in the cache; the
// first "cParticleConfig" only takes its place (slot -1).
constexpr SConstantRegistration kRegistrations[] = {
    {"cParticleConfig", CT_VECTOR, 2, -1},
    {"tColorMap", CT_TEXTURE, 1, EFFECT_CONSTANT_COLOR_MAP},
    {"cColormapIndex", CT_VECTOR, 1, EFFECT_CONSTANT_COLORMAP_INDEX},
    {"cEffectConfig", CT_VECTOR, 1, EFFECT_CONSTANT_EFFECT_CONFIG},
    {"cColor", CT_VECTOR, 1, EFFECT_CONSTANT_COLOR},
    {"cDiffuseMap", CT_TEXTURE, 1, EFFECT_CONSTANT_DIFFUSE_MAP},
    {"cNormalMap", CT_TEXTURE, 1, EFFECT_CONSTANT_NORMAL_MAP},
    {"cFilterMap", CT_TEXTURE, 1, EFFECT_CONSTANT_FILTER_MAP},
    {"cTextureAtlasCoordinates", CT_VECTOR, 1, EFFECT_CONSTANT_TEXTURE_ATLAS},
    {"cEmitterMatrix", CT_MATRIX, 1, EFFECT_CONSTANT_EMITTER_MATRIX},
    {"cOrientationMatrix", CT_MATRIX, 1, EFFECT_CONSTANT_ORIENTATION_MATRIX},
    {"cAlignMatrix", CT_MATRIX, 1, EFFECT_CONSTANT_ALIGN_MATRIX},
    {"cLightAlignMatrix", CT_MATRIX, 1, EFFECT_CONSTANT_LIGHT_ALIGN_MATRIX},
    {"cParticleConfig", CT_VECTOR, 2, EFFECT_CONSTANT_PARTICLE_CONFIG},
    {"cMassEffectConfig", CT_VECTOR, 5, EFFECT_CONSTANT_MASS_EFFECT_CONFIG},
    {"cBillboardConfig", CT_VECTOR, 2, EFFECT_CONSTANT_BILLBOARD_CONFIG},
    {"cModelConfig", CT_VECTOR, 2, EFFECT_CONSTANT_MODEL_CONFIG},
    {"cLineConfig", CT_VECTOR, 2, EFFECT_CONSTANT_LINE_CONFIG},
    {"cLineParams", CT_VECTOR, 1, EFFECT_CONSTANT_LINE_PARAMS},
};

// The form of a name under which m_Effects holds its entries. A lookup with a raw name could miss
// a loaded effect and load the file a second time.
std::string Key(const char* name)
{
    CZQString key;
    NormalizeResourcePath(name, key);
    return key.GetString();
}

// A saved effect stays inside the game's data folder: relative, no parent
// steps, no drive.
bool IsSafeEffectName(const std::string& key)
{
    if (key.empty() || key.front() == '\\' || key.find(':') != std::string::npos)
        return false;
    // The comparison is exact, so the name must already be a key from Key(): other separators or
    // spellings of the folder are not recognised here.
    if (key.rfind("data\\", 0) != 0)
        return false;
    size_t start = 0;
    while (start <= key.size()) {
        // After the last backslash find gives npos, which min turns into the length, so the last
        // step is tested too. Only a whole step of two dots is refused: "data\a..b" passes,
        // "data\..\b" does not.
        const size_t end = std::min(key.find('\\', start), key.size());
        if (key.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The handle is bound before anyone sees it, because ReleaseHandle later finds the right pool
// through its definition.
template <class TDefinition, class THandle>
CBaseEffectHandle* TakeHandle(CFreeingObjectPool<THandle>& pool, CBaseEffect* definition)
{
    THandle* handle = pool.Allocate();
    if (handle)
        handle->Bind(definition);
    return handle;
}
} // namespace

CEffectManager::CEffectManager()
{
    // -1 marks a constant without a place in the cache. SetVectorConstant refuses negative
    // indexes, so such a constant is simply not written.
    std::fill(std::begin(m_Constants), std::end(m_Constants), -1);
    m_pColorMapTable = new EFFECT_COLORMAP_ROW[static_cast<size_t>(m_ColorMapRows)];
}

CEffectManager::~CEffectManager()
{
    ReleaseAll();
    // Objects still waiting for their effect give their handles back now,
    // while the handle pools exist.
    for (CEffectRenderObject* object : m_DeferredReleases) {
        object->Release();
        m_RenderObjectPool.Free(object);
    }
    m_DeferredReleases.clear();
    m_PendingActivations.clear();
    m_Live.clear();
    delete[] m_pColorMapTable;
    m_pColorMapTable = nullptr;
}

int32 CEffectManager::Init()
{
    // Without an engine or a device the constants pointer stays null, and the constant setters
    // then do nothing.
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    m_pConstants = device ? device->GetConstantsCache() : nullptr;
    if (CShaderDefines* defines = device ? device->GetShaderDefines() : nullptr)
        defines->AddDefine("EFFECT_PARTICLE_ATTRIBUTE_COUNT", "2");
    if (m_pConstants)
        for (const SConstantRegistration& entry : kRegistrations) {
            // Registering in table order is what fixes the places in the cache, so entries must
            // not be sorted or moved.
            const int32 index = m_pConstants->RegisterConstant(entry.Name, entry.Type, entry.Count);
            if (entry.Slot >= 0)
                m_Constants[entry.Slot] = index;
        }
    // Release deletes the table, so a new Init has to make it again, with the row count the map
    // had last reached.
    if (!m_pColorMapTable)
        m_pColorMapTable = new EFFECT_COLORMAP_ROW[static_cast<size_t>(m_ColorMapRows)];
    CreateColorMapTexture(m_ColorMapRows, m_pColorMapTable);
    return 1;
}

// After this AllocateColorMapRow answers -1 until the next Init, because the table is gone.
int32 CEffectManager::Release()
{
    ReleaseAll();
    delete[] m_pColorMapTable;
    m_pColorMapTable = nullptr;
    return 0;
}

void CEffectManager::ReleaseAll()
{
    // Works on a copy, since ReleaseRenderObject erases from m_Live and would upset a loop over
    // the set itself. Render objects go before the effects because their handles refer to the
    // effects' definitions.
    const std::vector<CEffectRenderObject*> live(m_Live.begin(), m_Live.end());
    for (CEffectRenderObject* object : live)
        ReleaseRenderObject(object);
    m_Live.clear();
    for (auto& [key, effect] : m_Effects) {
        RemoveFile(key.c_str());
        ReturnEffect(effect);
    }
    m_Effects.clear();
}

// Expects that the effect is no longer reachable by name, or that the caller empties the map
// afterwards as ReleaseAll does, because the object goes back to the pool for reuse.
void CEffectManager::ReturnEffect(CEffect* effect)
{
    if (!effect)
        return;
    // The load is cancelled before the sub-effects are cleared, so that the loader does not fill
    // an effect already in the pool. Dropping the entry also keeps PreRender from finishing it.
    auto pending = m_PendingLoads.find(effect);
    if (pending != m_PendingLoads.end()) {
        // A load still running keeps its owner until the loader lets go.
        if (engine && engine->m_pResourceLoader)
            engine->m_pResourceLoader->CancelOwner(effect);
        m_PendingLoads.erase(pending);
    }
    effect->Clear();
    effect->SetFileName(nullptr);
    m_EffectPool.Free(effect);
}

// Needs both the startup parameter and a loader. Otherwise GetEffect reads the file on the calling
// thread.
bool CEffectManager::ThreadLoading() const
{
    return engine && engine->m_StartupParameters[1] != 0 && engine->m_pResourceLoader;
}

int32 CEffectManager::RenderThreadId() const
{
    return static_cast<int32>(Platform::GetCurrentThreadId());
}

void CEffectManager::Update()
{
    if (auto* forces = engine ? dynamic_cast<CForceManager*>(engine->GetManager(MANAGER_FORCE)) : nullptr) {
        const float* wind = forces->GetWind();
        m_WindStrength = wind[2] + wind[3];
    }
    if (engine && engine->m_pSettings) {
        const int32 level = engine->m_pSettings->GetRecord().m_Settings[5];
        // Levels 0, 1 and 2 give the factors 3, 2 and 1. Level 3 gives 0, which is raised to 1
        // below.
        m_EmissionIntervalFactor = static_cast<uint32>(3 - level);
        if (m_EmissionIntervalFactor == 0)
            m_EmissionIntervalFactor = 1;
    }
    for (auto& [key, effect] : m_Effects) {
        (void)key;
        // The sub-effect list of an effect still loading belongs to the loader thread, so it must
        // not be walked here.
        if (!effect || !effect->IsReady())
            continue;
        for (CBaseEffect* definition : effect->GetSubEffects())
            if (definition)
                definition->BeginFrame();
    }
}

void CEffectManager::ApplySettings(int32* flags)
{
    (void)flags;
    // Only a change of this one setting matters here. Effects not yet ready are passed over below,
    // since Finish has still to create their resources.
    if (!engine || !engine->m_pSettings || !(engine->m_pSettings->GetChangeFlags() & ENGINESETTINGS_GLOBAL_NORMAL))
        return;
    for (auto& [key, effect] : m_Effects) {
        (void)key;
        if (effect && effect->IsReady())
            effect->RecreateResources();
    }
}

// Counts loads and waiting objects together: one effect still loading with two render objects
// gives 3. The deferred releases are not added.
int32 CEffectManager::GetPendingCount() const
{
    CScopedLock hold(m_Lock);
    return static_cast<int32>(m_PendingLoads.size() + m_PendingActivations.size());
}

// Asking twice for the same file gives the same effect, so callers share it. With the loader in
// use it may come back unfinished, and IsReady tells when its sub-effects can be used.
CEffect* CEffectManager::GetEffect(const char* fileName)
{
    if (!fileName)
        return nullptr;
    const std::string key = Key(fileName);
    auto found = m_Effects.find(key);
    if (found != m_Effects.end() && found->second)
        return found->second;
    CEffect* effect = m_EffectPool.Allocate();
    effect->m_pManager = this;
    if (ThreadLoading()) {
        CResourceRequest* request = engine->m_pResourceLoader->RequestFile(fileName, effect, nullptr);
        CScopedLock hold(m_Lock);
        // The entry is what makes PreRender finish the effect. The lock covers the map because
        // GetPendingCount reads its size under the same lock.
        m_PendingLoads[effect] = request;
    } else {
        // Without the loader both halves run here, one after the other, and nothing is left
        // pending.
        effect->Load(key.c_str());
        effect->Finish();
    }
    m_Effects[key] = effect;
    AddFile(key.c_str(), true, RenderThreadId());
    return effect;
}

// The order of the four passes matters. Finishing loads comes first, so that waiting objects,
// deferred objects and deferred effects can all be dealt with in the same call. Deferred objects
// go before deferred effects because their handles refer to the effects' definitions.
void CEffectManager::PreRender()
{
    for (auto it = m_PendingLoads.begin(); it != m_PendingLoads.end();) {
        CResourceRequest* request = it->second;
        // A null request stands for a file OnFileChanged has already read, so there is nothing to
        // wait for.
        if (request && !request->IsDone()) {
            ++it;
            continue;
        }
        it->first->Finish();
        // The request is let go only after Finish has run.
        if (request && engine && engine->m_pResourceLoader)
            engine->m_pResourceLoader->CancelRequest(request);
        CScopedLock hold(m_Lock);
        it = m_PendingLoads.erase(it);
    }
    for (auto it = m_PendingActivations.begin(); it != m_PendingActivations.end();) {
        CEffect* effect = (*it)->GetEffect();
        // An object whose effect is still loading stays in the set for a later call; the others
        // are rebuilt once and leave it.
        if (effect && !effect->IsReady()) {
            ++it;
            continue;
        }
        (*it)->Rebuild();
        CScopedLock hold(m_Lock);
        it = m_PendingActivations.erase(it);
    }
    for (auto it = m_DeferredReleases.begin(); it != m_DeferredReleases.end();) {
        CEffect* effect = (*it)->GetEffect();
        if (effect && !effect->IsReady()) {
            ++it;
            continue;
        }
        CEffectRenderObject* object = *it;
        // The object leaves the set before it is freed, and erase gives the next valid iterator.
        // ReleaseNow does not touch this set itself.
        it = m_DeferredReleases.erase(it);
        ReleaseNow(object);
    }
    // Runs from the back, so that erasing an entry does not shift those still to be visited.
    for (size_t i = m_DeferredEffects.size(); i-- > 0;) {
        CEffect* effect = m_DeferredEffects[i];
        if (!effect || !effect->IsReady())
            continue;
        ReturnEffect(effect);
        m_DeferredEffects.erase(m_DeferredEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CEffectManager::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)userValue;
    if (fileName.IsEmpty())
        return;
    auto found = m_Effects.find(Key(fileName.GetString()));
    if (found == m_Effects.end() || !found->second)
        return;
    CEffect* effect = found->second;
    // An effect still loading is left alone, since its sub-effects are in the loader's hands.
    if (!effect->IsReady())
        return;
    effect->Clear();
    // The reload reads the file on the calling thread even when a loader is present.
    effect->Load(found->first.c_str());
    {
        CScopedLock hold(m_Lock);
        // The null request leaves the second half to PreRender, which calls Finish for this effect
        // the next time it runs.
        m_PendingLoads[effect] = nullptr;
    }
    // The old handles belonged to definitions that Clear has given back, so the objects showing
    // this effect build theirs again from the new list.
    for (CEffectRenderObject* object : m_Live)
        if (object->GetEffect() == effect)
            object->Rebuild();
}

CEffectRenderObject* CEffectManager::CreateRenderObject(CEffect* effect)
{
    if (!effect)
        return nullptr;
    CScopedLock hold(m_Lock);
    CEffectRenderObject* object = m_RenderObjectPool.Allocate();
    // The list of an effect still loading is the loader's until it is ready;
    // its handles come with the rebuild in PreRender.
    const bool ready = effect->IsReady();
    object->SetEffect(effect, ready);
    object->engine = engine;
    // Membership in m_Live is what ReleaseRenderObject accepts as proof that the object is in use.
    m_Live.insert(object);
    if (!ready)
        m_PendingActivations.insert(object);
    return object;
}

CEffectRenderObject* CEffectManager::CreateRenderObject(const char* fileName)
{
    if (!fileName)
        return nullptr;
    return CreateRenderObject(GetEffect(fileName));
}

// Blocks until the effect renderer's jobs are done, and returns at once when there is no engine or
// no such renderer.
void CEffectManager::WaitForSimulation() const
{
    if (auto* renderer = engine ? dynamic_cast<CEffectRenderer*>(engine->GetRenderer(RENDERER_EFFECT)) : nullptr)
        renderer->WaitForJobs();
}

void CEffectManager::ReleaseNow(CEffectRenderObject* object)
{
    // The frame's particle steps may still run on this object's handles.
    WaitForSimulation();
    // ReleaseRenderObject calls this with m_Lock already held, so the lock must allow the same
    // thread to enter it twice.
    CScopedLock hold(m_Lock);
    object->Release();
    // The object leaves both sets before it returns to the pool, or a later pass would touch an
    // object that is free or serves someone else.
    m_Live.erase(object);
    m_PendingActivations.erase(object);
    m_RenderObjectPool.Free(object);
}

void CEffectManager::ReleaseRenderObject(CEffectRenderObject* object)
{
    if (!object)
        return;
    CScopedLock hold(m_Lock);
    // The pointer is only looked up, not followed, so one that has already been released and not
    // reused is ignored.
    if (!m_Live.count(object))
        return;
    CEffect* effect = object->GetEffect();
    if (!effect || effect->IsReady())
        ReleaseNow(object);
    else
        m_DeferredReleases.insert(object);
}

void CEffectManager::ReleaseEffect(CEffect* effect)
{
    if (!effect)
        return;
    auto found = m_Effects.find(Key(effect->GetFileName().GetString()));
    // The entry is removed only when it holds this very effect; another effect may be stored under
    // the same name.
    if (found != m_Effects.end() && found->second == effect) {
        RemoveFile(found->first.c_str());
        m_Effects.erase(found);
    }
    // An unfinished effect keeps its entry in m_PendingLoads, so PreRender still finishes it and
    // then returns it to the pool. The search keeps it from being listed, and so returned, twice.
    if (effect->IsReady())
        ReturnEffect(effect);
    else if (std::find(m_DeferredEffects.begin(), m_DeferredEffects.end(), effect) == m_DeferredEffects.end())
        m_DeferredEffects.push_back(effect);
}

bool CEffectManager::SaveEffectAs(const char* newName, const char* oldName)
{
    if (!newName || !oldName)
        return false;
    const std::string newKey = Key(newName);
    const std::string oldKey = Key(oldName);
    // The name is tested before anything is loaded or written, so a refused name changes nothing.
    if (!IsSafeEffectName(newKey)) {
        CLogger::GetInstance()->Printf("Render", "EffectManager", "SaveEffectAs", "refused file name %s\n",
                                       newName);
        return false;
    }
    CEffect* effect = GetEffect(oldKey.c_str());
    if (!effect || effect->Save(newKey.c_str()) != 1)
        return false;
    auto found = m_Effects.find(oldKey);
    // The same effect object moves to the new key, so pointers to it stay valid. Saving under the
    // unchanged name also works: the entry is erased and then put back. A later GetEffect for the
    // old name loads that file anew.
    if (found != m_Effects.end() && found->second) {
        RemoveFile(oldKey.c_str());
        m_Effects.erase(found);
    }
    AddFile(newKey.c_str(), true, RenderThreadId());
    m_Effects.emplace(newKey, effect);
    return true;
}

// To be called after a definition was edited, so that the pass masks of the objects using it
// follow. Each object is updated at most once, even if its effect lists the definition twice.
void CEffectManager::RefreshRenderObjectsUsing(const CBaseEffect* definition)
{
    if (!definition)
        return;
    for (CEffectRenderObject* object : m_Live) {
        CEffect* effect = object->GetEffect();
        if (!effect || !effect->IsReady())
            continue;
        for (const CBaseEffect* listed : effect->GetSubEffects()) {
            if (!listed)
                break;
            if (listed == definition) {
                object->UpdatePassMask();
                break;
            }
        }
    }
}

CBaseEffect* CEffectManager::ReplaceSubEffect(CEffect* effect, uint32 type, int32 index)
{
    if (!effect || index < 0 || index >= static_cast<int32>(effect->GetSubEffects().size()))
        return nullptr;
    // The base values are saved on the stack first, because the replacing call gives the old
    // definition back to its pool.
    CBaseEffect copied;
    if (CBaseEffect* old = effect->GetSubEffects()[static_cast<size_t>(index)])
        copied.CopyFrom(*old);
    CBaseEffect* replacement = effect->ReplaceSubEffect(type, index);
    if (!replacement)
        return nullptr;
    // Every live object of this effect has a handle at this index made for the old definition, so
    // each one swaps it and is given the saved base values.
    for (CEffectRenderObject* object : m_Live)
        if (object->GetEffect() == effect)
            object->ReplaceHandle(replacement, index, &copied);
    // Set last, after ReplaceHandle has worked with the saved values. The type has to name the
    // pool the definition came from, since the release chooses its pool by it.
    replacement->m_EffectType = type;
    return replacement;
}

// The type selects the pool, and an unknown one gives null, which callers have to expect.
CBaseEffect* CEffectManager::CreateDefinition(uint32 type)
{
    CScopedLock hold(m_Lock);
    CBaseEffect* definition = nullptr;
    switch (type) {
    case EFFECT_TYPE_PARTICLE:
        definition = m_ParticlePool.Allocate();
        break;
    case EFFECT_TYPE_MODEL:
        definition = m_ModelPool.Allocate();
        break;
    case EFFECT_TYPE_BILLBOARD:
        definition = m_BillboardPool.Allocate();
        break;
    case EFFECT_TYPE_LINE:
        definition = m_LinePool.Allocate();
        break;
    case EFFECT_TYPE_MASS:
        definition = m_MassPool.Allocate();
        break;
    case EFFECT_TYPE_ARROW:
        definition = m_ArrowPool.Allocate();
        break;
    default:
        return nullptr;
    }
    // A pooled definition keeps nothing of its previous file.
    definition->ClearBaseValues();
    definition->Reset();
    // The engine and type are set after both clearing calls, so that neither can wipe them.
    definition->m_pEngine = engine;
    definition->m_EffectType = type;
    return definition;
}

void CEffectManager::ReleaseDefinition(CBaseEffect* definition)
{
    if (!definition)
        return;
    CScopedLock hold(m_Lock);
    // The renderer drops its batch for this definition first, or it would go on using one that is
    // back in the pool.
    if (auto* renderer = engine ? dynamic_cast<CEffectRenderer*>(engine->GetRenderer(RENDERER_EFFECT)) : nullptr)
        renderer->RemoveMassBatch(definition);
    definition->ReleaseColorMapRow();
    definition->ReleaseResources();
    // The casts are unchecked and rely on m_EffectType being the value CreateDefinition stored. A
    // changed type would put the object into the wrong pool.
    switch (definition->m_EffectType) {
    case EFFECT_TYPE_PARTICLE:
        m_ParticlePool.Free(static_cast<CParticleEffect*>(definition));
        break;
    case EFFECT_TYPE_MODEL:
        m_ModelPool.Free(static_cast<CModelEffect*>(definition));
        break;
    case EFFECT_TYPE_BILLBOARD:
        m_BillboardPool.Free(static_cast<CBillboardEffect*>(definition));
        break;
    case EFFECT_TYPE_LINE:
        m_LinePool.Free(static_cast<CLineEffect*>(definition));
        break;
    case EFFECT_TYPE_MASS:
        m_MassPool.Free(static_cast<CMassEffect*>(definition));
        break;
    case EFFECT_TYPE_ARROW:
        m_ArrowPool.Free(static_cast<CArrowEffect*>(definition));
        break;
    default:
        break;
    }
}

CBaseEffectHandle* CEffectManager::CreateHandle(CBaseEffect* definition)
{
    if (!definition)
        return nullptr;
    // The handle's class follows the definition's type, and ReleaseHandle must list the same kinds
    // for each handle to find its way back.
    switch (definition->m_EffectType) {
    case EFFECT_TYPE_PARTICLE:
        return TakeHandle<CParticleEffect>(m_ParticleHandlePool, definition);
    case EFFECT_TYPE_MODEL:
        return TakeHandle<CModelEffect>(m_ModelHandlePool, definition);
    case EFFECT_TYPE_BILLBOARD:
        return TakeHandle<CBillboardEffect>(m_BillboardHandlePool, definition);
    case EFFECT_TYPE_LINE:
        return TakeHandle<CLineEffect>(m_LineHandlePool, definition);
    case EFFECT_TYPE_MASS:
        return TakeHandle<CMassEffect>(m_MassHandlePool, definition);
    case EFFECT_TYPE_ARROW:
        return TakeHandle<CArrowEffect>(m_ArrowHandlePool, definition);
    default:
        return nullptr;
    }
}

void CEffectManager::ReleaseHandle(CBaseEffectHandle* handle)
{
    // The pool is found through the definition, so a handle has to be released while it is still
    // bound; an unbound one is ignored.
    if (!handle || !handle->m_pDefinition)
        return;
    // Particle steps may still be working on this handle, so its particles are released only after
    // they are done.
    WaitForSimulation();
    handle->ReleaseParticles();
    switch (handle->m_pDefinition->m_EffectType) {
    case EFFECT_TYPE_PARTICLE:
        m_ParticleHandlePool.Free(static_cast<CParticleEffectHandle*>(handle));
        break;
    case EFFECT_TYPE_MODEL:
        m_ModelHandlePool.Free(static_cast<CModelEffectHandle*>(handle));
        break;
    case EFFECT_TYPE_BILLBOARD:
        m_BillboardHandlePool.Free(static_cast<CBillboardEffectHandle*>(handle));
        break;
    case EFFECT_TYPE_LINE:
        m_LineHandlePool.Free(static_cast<CLineEffectHandle*>(handle));
        break;
    case EFFECT_TYPE_MASS:
        m_MassHandlePool.Free(static_cast<CMassEffectHandle*>(handle));
        break;
    case EFFECT_TYPE_ARROW:
        m_ArrowHandlePool.Free(static_cast<CArrowEffectHandle*>(handle));
        break;
    default:
        break;
    }
}

// True means the value was written. False covers both a refused index or type and a value the
// constant already holds, so it is not a sign of failure.
bool CEffectManager::SetVectorConstant(int32 index, const float* value)
{
    if (!m_pConstants || index < 0 || index >= m_pConstants->GetConstantCount())
        return false;
    CConstant* constant = m_pConstants->GetConstant(index);
    if (!constant || constant->m_Type != CT_VECTOR)
        return false;
    static constexpr float kZero[4] = {};
    // A null value writes four zeros. Any other pointer must lead to at least four floats.
    const float* next = value ? value : kZero;
    const float* held = constant->GetFloats();
    if (held && constant->m_Count >= 1) {
        bool equal = true;
        // The comparison is exact and covers one vector. A NaN is unequal even to itself, so it is
        // written again on each call.
        for (int32 c = 0; c < 4; ++c)
            equal = equal && held[c] == next[c];
        if (equal)
            return false;
    }
    m_pConstants->SetVectors(index, next, 1, false);
    return true;
}

bool CEffectManager::SetMatrixConstant(int32 index, const float* value)
{
    // Unlike the vector setter, a null matrix is refused and does not clear the constant. The
    // comparison with the held matrix is left to the cache.
    if (!m_pConstants || !value)
        return false;
    return m_pConstants->SetMatrixIfDifferent(index, value);
}

void CEffectManager::SetColorConstant(const float* colour)
{
    SetVectorConstant(GetColorConstant(), colour);
}

void CEffectManager::SetEffectConstants(CTexture* diffuse, CTexture* normal, CTexture* filter, float* colorMapIndex,
                                        const float* colour, const float* effectConfig)
{
    if (!m_pConstants)
        return;
    if (auto* fog = engine ? dynamic_cast<CUndiscoveredManager*>(engine->GetManager(MANAGER_UNDISCOVERED)) : nullptr)
        fog->SetShaderConstants();
    m_pConstants->SetTexture(m_Constants[EFFECT_CONSTANT_DIFFUSE_MAP], diffuse);
    m_pConstants->SetTexture(m_Constants[EFFECT_CONSTANT_NORMAL_MAP], normal);
    m_pConstants->SetTexture(m_Constants[EFFECT_CONSTANT_FILTER_MAP], filter);
    if (colorMapIndex) {
        // Writes into the caller's array. The row count doubles when the map grows, so it is
        // filled in at each call and not kept by the caller. A null array leaves the constant as
        // it was.
        colorMapIndex[1] = static_cast<float>(m_ColorMapRows);
        SetVectorConstant(m_Constants[EFFECT_CONSTANT_COLORMAP_INDEX], colorMapIndex);
    }
    // A null configuration or colour is not skipped here: SetVectorConstant turns it into zeros.
    SetVectorConstant(m_Constants[EFFECT_CONSTANT_EFFECT_CONFIG], effectConfig);
    SetVectorConstant(m_Constants[EFFECT_CONSTANT_COLOR], colour);
}

// Objects waiting for a deferred release are still in m_Live and count too.
uint32 CEffectManager::GetRenderObjectMemory() const
{
    uint32 bytes = 0;
    for (CEffectRenderObject* object : m_Live)
        bytes += static_cast<uint32>(object->GetMemoryUsage());
    return bytes;
}
