/*
 * Owns the rivers through a pool and a list of those in use, and loads the shader and textures
 * they share. Adding and updating end in the geometry's Build; the overloads that take raw bytes
 * first copy them into typed records. Each river stores its own place in the list, and that index
 * must match the list for removal to work without a search.
 */
#include "render/environment/RiverManager.h"

#include "render/core/RenderEngine.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

// Copies the bytes into a typed list, so the source needs no particular alignment. A negative
// count becomes an empty list, and null bytes leave default records: null params mean white, null
// points all lie at the origin and collapse to one in Build. The pointer returned is valid only
// while the copy lives and keeps its size.
template <class T>
const T* Records(const uint8* bytes, std::vector<T>& copy, int32 count)
{
    copy.resize(static_cast<size_t>(std::max(count, 0)));
    if (bytes && !copy.empty())
        std::memcpy(static_cast<void*>(copy.data()), bytes, copy.size() * sizeof(T));
    return copy.data();
}

constexpr const char* kRiverShader = "data\\system\\shaders\\fx\\river.fx";
// In the order of the manager's texture slots.
constexpr const char* kRiverTextures[5] = {"data\\graphics\\effects\\river\\n_border_diff.png",
                                           "data\\graphics\\effects\\river\\n_ground_diff.png",
                                           "data\\graphics\\effects\\river\\ripples.png",
                                           "data\\graphics\\effects\\river\\n_border_norm.png",
                                           "data\\graphics\\effects\\river\\n_ground_norm.png"};

} // namespace

void ResetRiver(SRiver& river) { river.ResetBounds(); }

void ReleaseRiver(SRiver& river) { river.Release(); }

void BuildRiverGeometry(int32 number, CRenderEngine* engine, SRiver& river, const RiverParams& params, int32 count,
                        const RiverPoint* points)
{
    river.Build(number, engine, params, count, points);
}

CRiverManager::~CRiverManager()
{
    for (SRiver* river : m_InUse) {
        ReleaseRiver(*river);
        m_Rivers.Free(river);
    }
    m_InUse.clear();
}

int32 CRiverManager::Init()
{
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    if (!m_pShader && shaders)
        m_pShader = shaders->LoadShader(kRiverShader, nullptr, false);
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    // Only empty slots are filled, so a repeated Init retries just the textures that are missing.
    for (size_t i = 0; textures && i < 5; ++i) {
        if (!m_pTextures[i])
            m_pTextures[i] = textures->LoadTexture(kRiverTextures[i]);
    }
    return 1;
}

SRiver* CRiverManager::AddRiver(const RiverParams& params, int32 count, const RiverPoint* points)
{
    SRiver* river = m_Rivers.Allocate();
    // The size before the push is the index the river is about to get.
    river->m_ListIndex = m_InUse.size();
    m_InUse.push_back(river);
    ResetRiver(*river);
    // The counter only grows, so a removed river's number is not handed out again.
    BuildRiverGeometry(m_Counter++, engine, *river, params, count, points);
    return river;
}

SRiver* CRiverManager::AddRiver(const uint8* params, int32 count, const uint8* points)
{
    std::vector<RiverParams> record;
    std::vector<RiverPoint> list;
    return AddRiver(*Records(params, record, 1), count, Records(points, list, count));
}

void CRiverManager::UpdateRiver(SRiver* river, const RiverParams& params, int32 count, const RiverPoint* points)
{
    // The number -1 tells Build to keep the one the river has; all else is rebuilt from the new
    // data.
    if (river)
        BuildRiverGeometry(-1, engine, *river, params, count, points);
}

void CRiverManager::UpdateRiver(SRiver* river, const uint8* params, int32 count, const uint8* points)
{
    std::vector<RiverParams> record;
    std::vector<RiverPoint> list;
    UpdateRiver(river, *Records(params, record, 1), count, Records(points, list, count));
}

void CRiverManager::RemoveRiver(SRiver* river)
{
    // A river whose stored index does not lead back to it is ignored, which keeps the list intact.
    if (!river || river->m_ListIndex >= m_InUse.size() || m_InUse[river->m_ListIndex] != river)
        return;
    ReleaseRiver(*river);
    // The last river takes the removed one's place in the list.
    SRiver* last = m_InUse.back();
    // With A, B, C in use, removing A leaves C, B and gives C the index 0. Removing the last river
    // writes it onto itself before the pop. The order of the list therefore changes with removals.
    m_InUse[river->m_ListIndex] = last;
    last->m_ListIndex = river->m_ListIndex;
    m_InUse.pop_back();
    m_Rivers.Free(river);
}
