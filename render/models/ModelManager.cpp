/*
 * Owns the models, animations and render objects of the engine and takes them from file request to
 * use. Background requests wait in pending tables; PreRender finishes those that are done, then
 * creates the waiting render objects. Render objects reach their models through containers keyed
 * by a shared level-0 name, and m_ContainerIndex links the two so that users are switched before a
 * level's model is released. Skinned vertices need a fixed order of calls: reset the counts,
 * reserve ranges, lock, write, unlock. Update runs the highlight fades, and Release gives render
 * objects back before the containers and animations.
 */
#include "render/models/ModelManager.h"

#include "engine/files/FileQueries.h"
#include "platform/Thread.h"
#include "render/config/Config.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ResourceLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

CBufferManager* BufferManagerOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

// A twentieth of the pending loads, but at least the minimum: 100 pending with a minimum of 2
// gives 5. With 19 pending and a minimum of 0 the result is 0, which FinishDoneLoads takes as no
// limit.
int32 Limit(size_t pending, int32 minimum)
{
    const int32 share = static_cast<int32>(pending / 20);
    return std::max(share, minimum);
}

// Finishes the done loads in table order, at most limit of them (0: all),
// and gives their requests back.
template <class T, class F>
void FinishDoneLoads(std::map<T*, CResourceRequest*>& pending, int32 limit, CResourceLoader* loader, F&& forget)
{
    int32 finished = 0;
    for (auto it = pending.begin(); it != pending.end();) {
        if (limit != 0 && finished >= limit)
            break;
        // A load still under way is passed over and does not count towards the limit, so one slow
        // file cannot hold up the done ones behind it.
        if (!it->second->IsDone()) {
            ++it;
            continue;
        }
        T* object = it->first;
        object->Finish();
        if (loader)
            loader->CancelRequest(it->second);
        // Lets the caller drop the object from its own side tables, such as m_PendingLevel0, in
        // the same step that removes it from the pending table.
        forget(object);
        it = pending.erase(it);
        ++finished;
    }
}

} // namespace

CModelManager::CModelManager() = default;

CModelManager::~CModelManager()
{
    Release();
}

bool CModelManager::IsMemoryManaged() const
{
    return engine && engine->m_StartupParameters[kMemoryManagementWord] != 0;
}

bool CModelManager::IsBackgroundLoading() const
{
    return engine && engine->m_StartupParameters[kBackgroundLoadingWord] != 0;
}

// Gives all detail levels of a model one key: "tree_lod2.x" and "tree_lod0.x" both become
// "tree_lod0.x". A name without "_lod", or one that ends right after it, is only normalised.
CZQString CModelManager::MakeContainerName(const char* name)
{
    CZQString normal;
    NormalizeResourcePath(name ? name : "", normal);
    const int32 at = normal.Find("_lod");
    if (at >= 0 && at + 4 < normal.GetLength())
        normal.SetAt(at + 4, '0');
    return normal;
}

CZQString CModelManager::MakeDetailLevelName(int32 level, const char* name)
{
    CZQString result(name ? name : "");
    const int32 at = result.Find("_lod0");
    // A level outside 0 to 2, or a name without "_lod0", comes back unchanged; LoadModel relies on
    // this to notice that a model has no further levels.
    if (level < 0 || level > 2 || at < 0)
        return result;
    result.SetAt(at + 4, static_cast<char>('0' + level));
    return result;
}

CModelObjectContainer* CModelManager::GetModelContainer(const char* name)
{
    const CZQString key = MakeContainerName(name);
    const auto found = m_Containers.find(key);
    if (found != m_Containers.end())
        return found->second;
    CModelObjectContainer* container = m_ContainerPool.Allocate();
    if (!container)
        return nullptr;
    container->Reset();
    // Entered first: the level loads below may look it up.
    m_Containers[key] = container;
    container->Init(engine, key);
    return container;
}

CModelObject* CModelManager::NewModel()
{
    CModelObject* model = m_ModelPool.Allocate();
    if (model)
        model->m_pEngine = engine;
    return model;
}

void CModelManager::WatchFile(const char* name)
{
    AddFile(name, true, static_cast<int32>(Platform::GetCurrentThreadId()));
}

// A null result has two meanings that exists tells apart: 0 when there is no such level or file, 1
// when the load was put off or no object could be allocated, so that asking again later can
// succeed.
CModelObject* CModelManager::LoadModel(const char* name, int32 level, int32& exists)
{
    exists = 1;
    // With memory management, levels 1 and 2 are put off while any model load is pending, which
    // keeps them from competing with level 0.
    if (IsMemoryManaged() && level > 0 && !m_PendingModels.empty())
        return nullptr;
    CZQString file;
    NormalizeResourcePath(name ? name : "", file);
    if (level >= 0 && level <= 2) {
        const CZQString levelName = MakeDetailLevelName(level, file);
        // An unchanged name for level 1 or 2 means there is no "_lod0" to replace. Without this
        // test the level-0 file would be loaded a second time as a finer or coarser level.
        if (level > 0 && levelName == file) {
            exists = 0;
            return nullptr;
        }
        file = levelName;
    }
    if (!FileExistsA(file, 0)) {
        exists = 0;
        return nullptr;
    }
    CModelObject* model = NewModel();
    if (!model)
        return nullptr;
    if (CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr) {
        // Level 0 is loaded at once unless background loading is on; levels 1 and 2 go through the
        // background path in either case. A model returned from that path is not finished until a
        // later PreRender.
        if (IsBackgroundLoading() || level > 0) {
            if (CResourceRequest* request = loader->RequestFile(file, model, nullptr)) {
                m_PendingModels[model] = request;
                if (level == 0)
                    m_PendingLevel0.insert(model);
            }
        } else if (CResourceRequest* request = loader->LoadFileNow(file, model, nullptr)) {
            model->Finish();
            loader->CancelRequest(request);
        }
    }
    WatchFile(file);
    return model;
}

void CModelManager::CancelLoad(CResourceProcess* owner, CResourceRequest* request)
{
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    if (!loader || !request)
        return;
    // A request whose callback has run is the owner's to give back; any other
    // is given back by the loader, which also waits for a callback running now.
    if (!request->IsDone())
        loader->CancelOwner(owner);
    // Asked again instead of using an else: a callback that was running while CancelOwner waited
    // has left the request done, and then it is given back here.
    if (request->IsDone())
        loader->CancelRequest(request);
}

void CModelManager::ReleaseModel(CModelObject* model)
{
    if (!model)
        return;
    const auto pending = m_PendingModels.find(model);
    // The load must be dropped before the object returns to the pool, otherwise its callback could
    // write into an object that has been freed or handed out again.
    if (pending != m_PendingModels.end()) {
        CancelLoad(model, pending->second);
        m_PendingModels.erase(pending);
        m_PendingLevel0.erase(model);
    }
    model->Release();
    m_ModelPool.Free(model);
}

CModelRenderObject* CModelManager::CreateRenderObject(const char* name)
{
    CModelObjectContainer* container = GetModelContainer(name);
    CModelRenderObject* object = m_RenderObjectPool.Allocate();
    if (!object)
        return nullptr;
    object->Reset();
    object->engine = engine;
    object->m_pContainer = container;
    // The object stays in m_Waiting until PreRender calls Create on it, but it is in
    // m_ContainerIndex from now until its release, so level changes and the statistics reach it
    // before it is created.
    m_Waiting.insert(object);
    m_ContainerIndex.insert({container, object});
    return object;
}

// The node is set before the next PreRender looks at the object, which is what lets PreRender hold
// back creation until the node is valid.
CModelRenderObject* CModelManager::CreateRenderObjectForConfig(CConfig* node, const char* fileName)
{
    CModelRenderObject* object = CreateRenderObject(fileName);
    if (object)
        object->SetModelNode(node);
    return object;
}

void CModelManager::ReleaseRenderObject(CModelRenderObject* object)
{
    if (!object)
        return;
    m_Highlights.erase(object);
    if ((object->m_State & CModelRenderObject::kStateInitialised) == 0)
        m_Waiting.erase(object);
    // The pair is found by the object's own m_pContainer, so this comes before Release and before
    // the object goes back to the pool.
    m_ContainerIndex.erase({object->m_pContainer, object});
    object->Release();
    m_RenderObjectPool.Free(object);
}

// The model returned may still be loading in the background; callers have to check that it is
// finished before they use its contents.
CModelObject* CModelManager::GetModel(const char* name, int32 level)
{
    CModelObjectContainer* container = GetModelContainer(name);
    if (!container || !container->LoadLevel(level))
        return nullptr;
    return container->GetLevelModel(level);
}

// One shared object per normalised name. With background loading it is returned before its file
// has been read.
CModelAnimation* CModelManager::GetAnimation(const char* name)
{
    CZQString key;
    NormalizeResourcePath(name ? name : "", key);
    const auto found = m_Animations.find(key);
    if (found != m_Animations.end())
        return found->second;
    CModelAnimation* animation = m_AnimationPool.Allocate();
    if (!animation)
        return nullptr;
    animation->m_pEngine = engine;
    if (CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr) {
        if (IsBackgroundLoading()) {
            if (CResourceRequest* request = loader->RequestFile(key, animation, nullptr))
                m_PendingAnimations[animation] = request;
        } else if (CResourceRequest* request = loader->LoadFileNow(key, animation, nullptr)) {
            animation->Finish();
            loader->CancelRequest(request);
        }
    }
    // Entered even when no request was obtained, so later calls get the same object without
    // another attempt; a change of the file makes OnFileChanged load into it again.
    m_Animations[key] = animation;
    WatchFile(key);
    return animation;
}

// Sets each field to its default by hand, since a pooled record may carry values from earlier use.
// The lock is not taken here or in FreeAnimationData; the caller must hold it.
GRANNY_ANIMATION_DATA* CModelManager::AllocateAnimationData()
{
    GRANNY_ANIMATION_DATA* data = m_AnimationDataPool.Allocate();
    if (!data)
        return nullptr;
    data->m_Start = 0;
    data->m_End = 0;
    data->m_pAnimation = nullptr;
    data->m_LoopCount = 1;
    data->m_Speed = 1.0f;
    data->m_EaseTime = 0;
    data->m_Controls.clear();
    return data;
}

void CModelManager::FreeAnimationData(GRANNY_ANIMATION_DATA* data)
{
    if (!data)
        return;
    // Empties the list of control pointers only; the controls themselves are not freed by this.
    data->m_Controls.clear();
    m_AnimationDataPool.Free(data);
}

void CModelManager::Update()
{
    if (!engine)
        return;
    // Frame time in milliseconds turned into a fade step, five full fades per second: a 20 ms
    // frame gives 0.1, so a highlight takes about 0.2 s to appear or vanish.
    const float step = static_cast<float>(engine->m_FrameTime) * 0.001f * 5.0f;
    const uint32 now = static_cast<uint32>(engine->m_TotalTime);
    for (auto it = m_Highlights.begin(); it != m_Highlights.end();) {
        MODEL_HIGHLIGHT& highlight = it->second;
        // A highlight last requested before the current engine time fades out, and one requested
        // at this time fades in. To stay lit, an object must therefore be marked again as time
        // advances.
        if (highlight.m_Time < now) {
            highlight.m_Fade -= step;
            if (!(highlight.m_Fade > 0.0f)) {
                it = m_Highlights.erase(it);
                continue;
            }
        } else {
            highlight.m_Fade = std::min(1.0f, highlight.m_Fade + step);
        }
        ++it;
    }
}

void CModelManager::PreRender()
{
    // Counts frames for UnloadUnusedDetailLevel, which compares this with each model's m_LastUse.
    ++m_FrameCounter;
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    const int32 minimum = engine ? engine->m_StartupParameters[kMinimumFinishedWord] : 0;

    // Loads are finished before the waiting objects are created, so that Create can already find
    // models and animations completed in this same frame.
    FinishDoneLoads(m_PendingModels, Limit(m_PendingModels.size(), minimum), loader,
                    [this](CModelObject* model) { m_PendingLevel0.erase(model); });
    FinishDoneLoads(m_PendingAnimations, Limit(m_PendingAnimations.size(), minimum), loader,
                    [](CModelAnimation*) {});

    for (auto it = m_Waiting.begin(); it != m_Waiting.end();) {
        CModelRenderObject* object = *it;
        // An object whose configuration node is not yet valid is tried again next frame; one
        // without a node is created straight away.
        if (object->m_pConfig && !object->m_pConfig->IsValid()) {
            ++it;
            continue;
        }
        object->Create();
        it = m_Waiting.erase(it);
    }
}

void CModelManager::PostRender()
{
    if (IsMemoryManaged())
        UnloadUnusedDetailLevel();
}

void CModelManager::RebindContainer(CModelObjectContainer* container, int32 level, CModelObject* oldModel)
{
    // The index is sorted by container first and null sorts before any object, so this starts at
    // the container's first pair and stops at the next container.
    for (auto it = m_ContainerIndex.lower_bound({container, nullptr});
         it != m_ContainerIndex.end() && it->first == container; ++it)
        if (it->second->m_CurrentLevel == level)
            it->second->RebindModel(oldModel);
}

void CModelManager::UnloadLevel(CModelObjectContainer* container, int32 level)
{
    CModelObject* model = container->m_Levels[level];
    // The slot is emptied first, so that render objects looking for a replacement cannot pick the
    // old model again. The model is released last, because until RebindContainer returns they may
    // still point to it.
    container->m_Levels[level] = nullptr;
    RebindContainer(container, level, model);
    ReleaseModel(model);
}

void CModelManager::UnloadUnusedDetailLevel()
{
    for (const auto& [name, container] : m_Containers) {
        (void)name;
        int32 finishedLevels = 0;
        for (int32 level = 0; level < CModelObjectContainer::kLevelCount; ++level)
            finishedLevels += container->IsLevelFinished(level) ? 1 : 0;
        // A container with a single finished level keeps it however long it has been idle, so that
        // there is something left to draw.
        if (finishedLevels <= 1)
            continue;
        // Level 2 is considered before level 1, and level 0 is not unloaded here at all.
        for (int32 level = 2; level >= 1; --level) {
            const CModelObject* model = container->m_Levels[level];
            // The difference must exceed 200 frames: a model last used in frame 100 is kept in
            // frame 300 and can go in frame 301. The unsigned subtraction also holds when the
            // counter wraps.
            if (model && model->IsFinished() && m_FrameCounter - model->m_LastUse > kUnusedFrames) {
                UnloadLevel(container, level);
                // Ends the whole search, limiting the cost to one level per frame; the other idle
                // levels wait for later frames.
                return;
            }
        }
    }
}

void CModelManager::SetMaxDetailLevel(int32 maximum)
{
    for (const auto& [name, container] : m_Containers) {
        (void)name;
        // A maximum of 0 unloads levels 1 and 2, and a negative one unloads level 0 too. Levels
        // still loading are skipped, as only finished ones are taken out.
        for (int32 level = std::max(maximum + 1, 0); level < CModelObjectContainer::kLevelCount; ++level)
            if (container->IsLevelFinished(level))
                UnloadLevel(container, level);
        if (IsMemoryManaged())
            continue;
        for (int32 level = 1; level <= std::min(maximum, 2); ++level)
            if (!container->m_Levels[level] && container->m_Available[level])
                container->LoadLevel(level);
    }
}

void CModelManager::ApplySettings(int32* flags)
{
    (void)flags;
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !(settings->GetChangeFlags() & ENGINESETTINGS_S22))
        return;
    const RenderSettingsRecord& record = settings->GetRecord();
    // The larger of the two words decides, so 1 and 2 allow levels up to 2.
    SetMaxDetailLevel(std::max(record.m_Word22, record.m_Word23));
}

// Uses m_PendingLevel0 and not m_PendingModels, so background loads of levels 1 and 2 do not keep
// the count above 0.
int32 CModelManager::GetResourceCount()
{
    return static_cast<int32>(m_PendingLevel0.size() + m_Waiting.size() + m_PendingAnimations.size());
}

// Maps the file back to its container and level: "tree_lod2.x" is level 2 of the container
// "tree_lod0.x", and a name without a level digit counts as level 0. Models are replaced by a new
// object, animations are reloaded in place. Files that are in neither table are ignored.
void CModelManager::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)userValue;
    CZQString name;
    NormalizeResourcePath(fileName, name);
    CZQString containerName = name;
    int32 level = 0;
    const int32 at = name.Find("_lod");
    if (at >= 0 && at + 4 < name.GetLength()) {
        const char digit = name.GetAt(at + 4);
        if (digit >= '0' && digit <= '2') {
            level = digit - '0';
            containerName.SetAt(at + 4, '0');
        }
    }
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    const auto container = m_Containers.find(containerName);
    if (loader && container != m_Containers.end() && container->second->m_Levels[level]) {
        CModelObject* fresh = NewModel();
        // The new model is loaded into its own object first, so if no request is obtained the old
        // model stays in use.
        if (CResourceRequest* request = fresh ? loader->LoadFileNow(name, fresh, nullptr) : nullptr) {
            fresh->Finish();
            loader->CancelRequest(request);
            CModelObject* old = container->second->m_Levels[level];
            // The new model has to be in the slot before the rebind, so that render objects switch
            // to it, and the old one is released only after they have. If the old one was still
            // loading, ReleaseModel also drops that load.
            container->second->m_Levels[level] = fresh;
            RebindContainer(container->second, level, old);
            ReleaseModel(old);
        } else if (fresh) {
            fresh->Release();
            m_ModelPool.Free(fresh);
        }
    }
    const auto animation = m_Animations.find(name);
    if (loader && animation != m_Animations.end()) {
        CModelAnimation* target = animation->second;
        // A background load of the same object still under way is dropped first.
        const auto pending = m_PendingAnimations.find(target);
        if (pending != m_PendingAnimations.end()) {
            CancelLoad(target, pending->second);
            m_PendingAnimations.erase(pending);
        }
        if (CResourceRequest* request = loader->LoadFileNow(name, target, nullptr)) {
            // Goes through the objects of all containers, since an animation is not tied to one
            // container and any object may hold records of it.
            for (const auto& entry : m_ContainerIndex) {
                CModelRenderObject* object = entry.second;
                object->FreeAnimationRecords();
                object->m_WindowStart = CModelRenderObject::kOpenTime;
                object->m_WindowEnd = CModelRenderObject::kOpenTime;
            }
            target->Finish();
            loader->CancelRequest(request);
        }
    }
}

// Hands out consecutive ranges per vertex size: requests for 100 and then 50 vertices return 0 and
// 100 and leave 150 reserved. Nothing is allocated yet; the buffer grows in
// LockSkinnedVertexBuffers. The entry pointer stays valid while other sizes are added, until
// ReleaseSkinnedVertexBuffers clears the table.
std::pair<uint32, SKINNED_VERTEX_BUFFER*> CModelManager::ReserveSkinnedVertices(uint32 vertexSize,
                                                                                uint32 vertexCount)
{
    if (vertexSize == 0 || vertexCount == 0)
        return {0, nullptr};
    SKINNED_VERTEX_BUFFER& entry = m_SkinnedBuffers[vertexSize];
    entry.m_VertexSize = vertexSize;
    const uint32 first = entry.m_Reserved;
    entry.m_Reserved += vertexCount;
    return {first, &entry};
}

void CModelManager::ResetSkinnedVertexCounts()
{
    for (auto& [size, entry] : m_SkinnedBuffers) {
        (void)size;
        // Only the count is reset; buffer and capacity are kept for reuse in the next round.
        entry.m_Reserved = 0;
    }
}

void CModelManager::LockSkinnedVertexBuffers()
{
    CBufferManager* buffers = BufferManagerOf(engine);
    for (auto& [size, entry] : m_SkinnedBuffers) {
        (void)size;
        if (entry.m_Capacity < entry.m_Reserved) {
            if (buffers)
                buffers->DestroyVertexBuffer(entry.m_pBuffer);
            entry.m_pBuffer = nullptr;
            // A quarter is added so that small increases do not recreate the buffer each time:
            // 1000 reserved vertices give a capacity of 1250.
            entry.m_Capacity = entry.m_Reserved + entry.m_Reserved / 4;
            const uint64 bytes = uint64(entry.m_Capacity) * entry.m_VertexSize;
            // The product is formed in 64 bits and checked because the description holds the size
            // as int32. Beyond that limit the entry has no buffer and m_pLocked stays null, so
            // writers must test it.
            if (buffers && bytes <= 0x7FFFFFFFull) {
                BUFFER_DESC description;
                description.Size = static_cast<int32>(bytes);
                description.ElementSize = static_cast<int32>(entry.m_VertexSize);
                description.Flags = kBufferDynamic;
                entry.m_pBuffer = buffers->CreateVertexBuffer(description, nullptr);
            }
        }
        entry.m_pLocked = nullptr;
        // The 32-bit product cannot overflow: a buffer exists only if its capacity passed the size
        // check above, and the reserved count is no larger than the capacity.
        if (entry.m_Reserved > 0 && entry.m_pBuffer)
            entry.m_pLocked = static_cast<uint8*>(entry.m_pBuffer->Lock(0, entry.m_Reserved * entry.m_VertexSize));
    }
}

void CModelManager::UnlockSkinnedVertexBuffers()
{
    for (auto& [size, entry] : m_SkinnedBuffers) {
        (void)size;
        if (entry.m_pLocked && entry.m_pBuffer)
            entry.m_pBuffer->Unlock();
        // Cleared so that a second call unlocks nothing; ReleaseSkinnedVertexBuffers calls this
        // without knowing whether a lock is held.
        entry.m_pLocked = nullptr;
    }
}

void CModelManager::ReleaseSkinnedVertexBuffers()
{
    UnlockSkinnedVertexBuffers();
    CBufferManager* buffers = BufferManagerOf(engine);
    for (auto& [size, entry] : m_SkinnedBuffers) {
        (void)size;
        if (buffers)
            buffers->DestroyVertexBuffer(entry.m_pBuffer);
        entry.m_pBuffer = nullptr;
    }
    m_SkinnedBuffers.clear();
}

void CModelManager::SetHighlight(CModelRenderObject* object, uint32 colour)
{
    if (!object)
        return;
    // A new entry starts with a fade of 0 and is brought up by Update. An existing entry keeps its
    // fade, so repeated marking changes colour and time without a jump.
    MODEL_HIGHLIGHT& highlight = m_Highlights[object];
    highlight.m_Colour = colour;
    highlight.m_Time = engine ? static_cast<uint32>(engine->m_TotalTime) : 0;
}

bool CModelManager::GetHighlightColours(CModelRenderObject* object, float colourA[4], float colourB[4]) const
{
    const auto found = m_Highlights.find(object);
    if (found == m_Highlights.end())
        return false;
    const MODEL_HIGHLIGHT& highlight = found->second;
    // The colour is read as 0xRRGGBB: 0xFF8000 gives red 1.0, green about 0.5 and blue 0. The top
    // byte is not used as alpha, but it does count in this test, so 0xFF000000 means black and not
    // the default colours.
    if (highlight.m_Colour != 0) {
        const float red = static_cast<float>((highlight.m_Colour >> 16) & 0xFF) / 255.0f;
        const float green = static_cast<float>((highlight.m_Colour >> 8) & 0xFF) / 255.0f;
        const float blue = static_cast<float>(highlight.m_Colour & 0xFF) / 255.0f;
        colourA[0] = red;
        colourA[1] = green;
        colourA[2] = blue;
        colourA[3] = 1.0f;
        colourB[0] = red * 0.8f;
        colourB[1] = green * 0.8f;
        colourB[2] = blue * 0.8f;
        colourB[3] = 0.3f;
    } else {
        const float t = engine ? static_cast<float>(static_cast<uint32>(engine->m_TotalTime)) : 0.0f;
        // The sine is brought to 0..1, then scaled to 0.3..0.9, with one pulse about every 1.26 s.
        // The second colour gets half of it, 0.15..0.45.
        const float pulse = (std::sin(t * 0.001f * 5.0f) + 1.0f) * 0.5f * 0.6f + 0.3f;
        colourA[0] = 1.1f;
        colourA[1] = 0.95f;
        colourA[2] = 0.5f;
        colourA[3] = pulse;
        colourB[0] = 0.6f;
        colourB[1] = 0.5f;
        colourB[2] = 0.3f;
        colourB[3] = pulse * 0.5f;
    }
    // Only the alpha values follow the fade; the colours themselves stay constant while a
    // highlight appears or vanishes.
    colourA[3] *= highlight.m_Fade;
    colourB[3] *= highlight.m_Fade;
    return true;
}

int32 CModelManager::CountLoadedModels() const
{
    int32 count = 0;
    for (const auto& [name, container] : m_Containers) {
        (void)name;
        // Counts filled slots, so a model still loading is included.
        for (CModelObject* model : container->m_Levels)
            count += model ? 1 : 0;
    }
    return count;
}

uint32 CModelManager::GetRenderObjectMemory() const
{
    uint32 bytes = 0;
    // The index holds each live render object exactly once, created or still waiting, which makes
    // it the right table to sum over.
    for (const auto& entry : m_ContainerIndex)
        bytes += static_cast<uint32>(entry.second->GetMemoryUsage());
    return bytes;
}

uint32 CModelManager::GetMemoryUsage() const
{
    uint32 bytes = m_RenderObjectPool.GetMemoryUsage() + m_ContainerPool.GetMemoryUsage() +
                   m_ModelPool.GetMemoryUsage() + m_AnimationPool.GetMemoryUsage() +
                   m_AnimationDataPool.GetMemoryUsage();
    // The tables are estimated from the size of their keys and values; the overhead of the tree
    // nodes is left out.
    bytes += static_cast<uint32>(m_Containers.size() * (sizeof(CZQString) + sizeof(CModelObjectContainer*)));
    bytes += static_cast<uint32>(m_PendingModels.size() * (sizeof(CModelObject*) + sizeof(CResourceRequest*)));
    bytes += static_cast<uint32>(m_ContainerIndex.size() * sizeof(std::pair<CModelObjectContainer*, CModelRenderObject*>));
    bytes += static_cast<uint32>(m_Waiting.size() * sizeof(CModelRenderObject*));
    bytes += static_cast<uint32>(m_Animations.size() * (sizeof(CZQString) + sizeof(CModelAnimation*)));
    bytes += static_cast<uint32>(m_PendingAnimations.size() * (sizeof(CModelAnimation*) + sizeof(CResourceRequest*)));
    bytes += static_cast<uint32>(m_SkinnedBuffers.size() * (sizeof(uint32) + sizeof(SKINNED_VERTEX_BUFFER)));
    bytes += static_cast<uint32>(m_Highlights.size() * (sizeof(CModelRenderObject*) + sizeof(MODEL_HIGHLIGHT)));
    return bytes + 4;
}

// Also run by the destructor. As the tables are emptied on the way, a second call finds no objects
// left to free.
int32 CModelManager::Release()
{
    RemoveAll();
    ReleaseSkinnedVertexBuffers();
    m_Highlights.clear();

    // Frees the objects directly, because ReleaseRenderObject would erase pairs from the set this
    // loop is walking.
    for (const auto& [container, object] : m_ContainerIndex) {
        (void)container;
        object->Release();
        m_RenderObjectPool.Free(object);
    }
    m_ContainerIndex.clear();
    m_Waiting.clear();

    // Loads still under way are given back before their objects go back to
    // the pools, so that no callback reaches a released object.
    for (const auto& [model, request] : m_PendingModels)
        CancelLoad(model, request);
    // With the table empty, a later ReleaseModel for one of these models finds no pending entry
    // and does not give its request back twice.
    m_PendingModels.clear();
    m_PendingLevel0.clear();
    for (const auto& [animation, request] : m_PendingAnimations)
        CancelLoad(animation, request);
    m_PendingAnimations.clear();

    for (const auto& [name, container] : m_Containers) {
        (void)name;
        container->Release();
        m_ContainerPool.Free(container);
    }
    m_Containers.clear();

    for (const auto& [name, animation] : m_Animations) {
        (void)name;
        // Closed now: a later failed load must not find this file still held.
        animation->Release();
        m_AnimationPool.Free(animation);
    }
    m_Animations.clear();
    return 1;
}
