/*
 * Draws each chunk's splat layers in one indexed call per shader pass, by keeping the ground
 * textures in shared texture arrays and the layer list in shader constants. Refresh builds the
 * arrays from the ground texture table and records which slice each texture got, which GetSlice
 * reports. RenderMain and RenderReflection bind the shared arrays once, and DrawChunkLayers then
 * sets the layer tables and weight array of each chunk before its draw. Weight arrays go back to a
 * free list that is emptied on release.
 */
#include "engine/services/Logger.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/ChunkRenderData10.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainRenderers.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

namespace
{

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

void AddDefine(ShaderDefineList& defines, const char* name, const char* value)
{
    SShaderDefine define;
    define.m_Name = name;
    define.m_Value = value;
    defines.push_back(define);
}

// Returns a reference into the record, so it lasts only as long as the table entry. A kind other
// than diffuse or normal reads the parallax file.
const std::string& FileOfKind(const GroundTexture& record, int32 kind)
{
    return kind == CTerrainRendererSplat10::kDiffuseArray  ? record.diffuseTexture
           : kind == CTerrainRendererSplat10::kNormalArray ? record.normalTexture
                                                           : record.parallaxTexture;
}

// The layer tables every chunk writes before its draw; process-wide, zero
// at first use.
struct SSplatTables
{
    // One row per drawn layer: the diffuse, normal and parallax slices go in the first three
    // components, and the fourth stays zero.
    float Index[CTerrainRendererSplat10::kMaxSplatsPerChunk][4] = {};
    // The first component is the layer's position in the chunk's own list, the second is 1 for a
    // coloured layer; the other two stay zero.
    float Info[CTerrainRendererSplat10::kMaxSplatsPerChunk][4] = {};
};

// All renderers share this one set, and each chunk overwrites the rows of the last. The rows must
// therefore be handed to the constants cache before the next chunk is prepared.
SSplatTables& SplatTables()
{
    static SSplatTables tables;
    return tables;
}

} // namespace

CTerrainRendererSplat10::CTerrainRendererSplat10(int32 mode) : CTerrainRendererSplat(mode) {}

// The hand-back belongs in this destructor and not the base one, because virtual calls reach this
// class's overrides only while this body runs.
CTerrainRendererSplat10::~CTerrainRendererSplat10()
{
    // The chunk data give their weight arrays back first.
    HandBackChunkRenderData();
    // Arrays handed back after this point would stay in the list unreleased, so it is emptied only
    // now.
    m_FreeWeightArrays.ReleaseAll(GetEngine());
    ReleaseTextureArrays();
}

// A missing constants cache does not fail the call; SetSplatConstants registers any index that is
// still negative when it first needs it.
int32 CTerrainRendererSplat10::Init()
{
    if (CTerrainRendererSplat::Init() != 1)
        return 0;
    if (CConstantsCache* constants = ConstantsOf(GetEngine())) {
        m_SplatCountConstant = constants->RegisterConstant("cSplatCount", CT_VECTOR, 1);
        m_SplatIndexConstant = constants->RegisterConstant("cSplatIndex", CT_VECTOR, kMaxSplatsPerChunk);
        m_SplatInfoConstant = constants->RegisterConstant("cSplatInfo", CT_VECTOR, kMaxSplatsPerChunk);
    }
    return 1;
}

// The ground texture arrays are not touched in this body; Refresh and the destructor release them.
int32 CTerrainRendererSplat10::Release()
{
    const int32 result = CTerrainRendererSplat::Release();
    m_FreeWeightArrays.ReleaseAll(GetEngine());
    return result;
}

// Slices are numbered anew on each call, so a number taken from GetSlice earlier may no longer
// match and must be fetched again.
void CTerrainRendererSplat10::Refresh()
{
    const CRenderEngine* engine = GetEngine();
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    for (int32 kind = 0; kind < kArrayCount; ++kind) {
        CTextureManager* textures = TexturesOf(GetEngine());
        if (m_TextureArrays[kind] && textures)
            textures->ReleaseTexture(m_TextureArrays[kind]);
        m_TextureArrays[kind] = nullptr;
        m_SliceMaps[kind].clear();
        // A kind that is switched off keeps a null array and an empty map: GetSlice then gives -1
        // and BindTextureArrays clears its slot. The diffuse array has no such switch.
        if (kind == kNormalArray && !(settings && settings->IsGlobalNormalEnabled()))
            continue;
        if (kind == kParallaxArray && !(settings && settings->IsGlobalParallaxEnabled()))
            continue;
        BuildTextureArray(kind);
    }
}

// Pointers and maps are cleared as well, so a second call finds nothing to release.
void CTerrainRendererSplat10::ReleaseTextureArrays()
{
    CTextureManager* textures = TexturesOf(GetEngine());
    for (int32 kind = 0; kind < kArrayCount; ++kind) {
        if (m_TextureArrays[kind] && textures)
            textures->ReleaseTexture(m_TextureArrays[kind]);
        m_TextureArrays[kind] = nullptr;
        m_SliceMaps[kind].clear();
    }
}

// Loads every file as a texture of its own, creates an array shaped like the first that loaded,
// copies the levels across and drops the single textures. Returns 1 with the array stored, or 0
// with the map empty. The stored pointer is overwritten without a release, so the caller must
// release the old array first, as Refresh does.
int32 CTerrainRendererSplat10::BuildTextureArray(int32 kind)
{
    if (kind < 0 || kind >= kArrayCount)
        return 0;
    m_SliceMaps[kind].clear();
    CRenderEngine* engine = GetEngine();
    CTextureManager* textures = TexturesOf(engine);
    const CTerrainManager* terrain = GetTerrainManager();
    // The engine needs no test of its own: TexturesOf gives null for a null engine, so the first
    // condition already stops here.
    if (!textures || !terrain || !engine->m_pDevice)
        return 0;
    // Four levels, with a processor-side copy to copy from.
    TEXTURE_DESC load;
    load.MipLevels = 4;
    load.Usage = 8;
    load.Streamed = 0;
    std::vector<CTexture*> loaded;
    const CTexture* first = nullptr;
    bool logged = false;
    // The order of the table decides the slice numbers, and records without a file of this kind
    // take no slice.
    for (const auto& [id, record] : terrain->GetGroundTextures().GetEntries()) {
        const std::string& file = FileOfKind(record, kind);
        if (file.empty())
            continue;
        if (int32(loaded.size()) >= kMaxArraySlices) {
            // Beyond the device's slices the array could not be made at all.
            if (!logged)
                CLogger::GetInstance()->Printf("Render", "TerrainRendererSplat10", "BuildTextureArray",
                                               "array %d is full at %d slices: ground texture %d and later get none\n",
                                               kind, kMaxArraySlices, id);
            logged = true;
            continue;
        }
        CTexture* texture = textures->LoadTextureUnregistered(file.c_str(), load);
        // A failed parallax file gets no slice, while a failed diffuse or normal file keeps an
        // empty one. With files A, B and C where B fails, diffuse numbers them 0, 1 and 2, but
        // parallax gives A 0 and C 1, and GetSlice returns -1 for B.
        if (!texture && kind == kParallaxArray)
            continue;
        // The slice is the index the texture is about to take in loaded, so this must come before
        // the push_back.
        m_SliceMaps[kind][uint16(id)] = int32(loaded.size());
        loaded.push_back(texture);
        if (texture && !first)
            first = texture;
    }
    // Each way out after the loading loop must call this, since the loaded textures are held only
    // by the local list. Failed loads are null entries and are passed over.
    auto releaseLoaded = [&]() {
        for (CTexture* texture : loaded)
            if (texture)
                textures->ReleaseTexture(texture);
    };
    // No file of this kind loaded, so there is no size or format to build an array from. The map
    // may hold entries for failed files and is emptied to match the missing array.
    if (!first) {
        releaseLoaded();
        m_SliceMaps[kind].clear();
        return 0;
    }
    // Size, format and level count come from the first texture that loaded; the lines below change
    // only what differs for an array.
    TEXTURE_DESC description = first->Current;
    description.Type = 1;
    // Counts the null entries too, so that the slice numbers already in the map stay within the
    // array.
    description.ArraySize = int32(loaded.size());
    description.Usage = 16;
    description.Streamed = 0;
    description.DeferFullQuality = 0;
    if (description.MipLevels <= 1) {
        description.MipLevels = 1;
        description.MinMipSize = -1;
    }
    CTexture* array = textures->CreateUniqueTexture(description, nullptr);
    if (!array) {
        releaseLoaded();
        m_SliceMaps[kind].clear();
        return 0;
    }
    m_TextureArrays[kind] = array;
    const uint32 levels = uint32(std::max(array->Current.MipLevels, 1));
    for (size_t slice = 0; slice < loaded.size(); ++slice) {
        // A texture skipped below keeps its number in the map, so a slice from GetSlice is not
        // proof that the slice was filled.
        const CTexture* texture = loaded[slice];
        // A texture of another size or format stays an empty slice.
        if (!texture || texture->Current.Width != first->Current.Width ||
            texture->Current.Height != first->Current.Height || texture->Current.Format != first->Current.Format)
            continue;
        const uint32 own = uint32(std::max(texture->Current.MipLevels, 1));
        // Copies only levels that both sides have: with 4 in the array and 3 in the texture,
        // levels 0 to 2 are copied.
        for (uint32 level = 0; level < std::min(levels, own); ++level)
            engine->m_pDevice->CopyTextureRegion(array, uint32(slice), level, loaded[slice], 0, level);
    }
    // The array holds its own copy of the texels, so the single textures are no longer needed.
    releaseLoaded();
    return 1;
}

void CTerrainRendererSplat10::BindTextureArrays()
{
    CConstantsCache* constants = ConstantsOf(GetEngine());
    if (!constants)
        return;
    // Indexed by array kind, so the order must follow the kinds' values.
    static const char* const kNames[kArrayCount] = {"cTexture3", "cTexture4", "cTexture5"};
    for (int32 kind = 0; kind < kArrayCount; ++kind) {
        if (m_TextureArrays[kind]) {
            constants->SetTexture(constants->RegisterConstant(kNames[kind], CT_TEXTURE, 1), m_TextureArrays[kind]);
            continue;
        }
        // A kind without an array has its slot cleared, or an array released by Refresh could stay
        // bound. The name is only looked up and not registered, so a slot that was never used is
        // left alone.
        const int32 index = constants->GetConstantIndex(kNames[kind]);
        const CConstant* constant = constants->GetConstant(index);
        if (constant && constant->m_Type == CT_TEXTURE)
            constants->SetTexture(index, nullptr);
    }
}

// Fills the layer tables for one chunk and sends them. Returns 0 when the chunk has no layer to
// show, which makes DrawChunkLayers skip its draw.
int32 CTerrainRendererSplat10::SetSplatConstants(const CChunkRenderData10& data)
{
    CConstantsCache* constants = ConstantsOf(GetEngine());
    const CTerrainManager* terrain = GetTerrainManager();
    if (!constants || !terrain)
        return 0;
    SSplatTables& tables = SplatTables();
    const bool colouredTerrain = terrain->GetColoredSplatCount() > 0;
    int32 drawn = 0;
    // Layers beyond the table size are dropped, which keeps the writes below inside the tables.
    const size_t count = std::min(data.Layers.size(), size_t(kMaxSplatsPerChunk));
    // First the count of what would be drawn: a chunk of hidden layers only
    // leaves the tables as they are.
    for (size_t i = 0; i < count; ++i) {
        const GroundTexture* record = terrain->GetGroundTextures().Find(uint16(data.Layers[i].TextureId));
        // Flag bit 0 of the ground texture hides the layer. A layer whose record is missing still
        // counts as drawn.
        if (!(record && (record->flags & 1)))
            ++drawn;
    }
    if (drawn == 0)
        return 0;
    // Row j moves only for visible layers while i walks them all, so the rows stay packed. With
    // three layers and the middle one hidden, rows 0 and 1 carry layer positions 0 and 2, and the
    // count sent is 2.
    int32 j = 0;
    for (size_t i = 0; i < count; ++i) {
        const CChunkRenderData10::SLayer& layer = data.Layers[i];
        const GroundTexture* record = terrain->GetGroundTextures().Find(uint16(layer.TextureId));
        if (record && (record->flags & 1))
            continue;
        for (int32 k = 0; k < 3; ++k)
            tables.Index[j][k] = float(layer.Slices[k]);
        tables.Info[j][0] = float(i);
        // The packed row no longer tells which layer it came from, so the original position
        // travels with it.
        tables.Info[j][1] = colouredTerrain && record && (record->flags & 2) ? 1.0f : 0.0f;
        // Past the test above, j ends equal to drawn, since both loops use the same flag test.
        ++j;
    }
    if (m_SplatCountConstant < 0)
        m_SplatCountConstant = constants->RegisterConstant("cSplatCount", CT_VECTOR, 1);
    if (m_SplatIndexConstant < 0)
        m_SplatIndexConstant = constants->RegisterConstant("cSplatIndex", CT_VECTOR, kMaxSplatsPerChunk);
    if (m_SplatInfoConstant < 0)
        m_SplatInfoConstant = constants->RegisterConstant("cSplatInfo", CT_VECTOR, kMaxSplatsPerChunk);
    SetLeadingComponents(*constants, m_SplatCountConstant, {float(j)});
    // The whole table is sent, not just the filled rows. Rows from the count on may still hold an
    // earlier chunk's values, so only cSplatCount tells how many are valid.
    constants->SetVectors(m_SplatIndexConstant, &tables.Index[0][0], kMaxSplatsPerChunk, false);
    constants->SetVectors(m_SplatInfoConstant, &tables.Info[0][0], kMaxSplatsPerChunk, false);
    return 1;
}

// Returns 0 for a chunk that has no weight array yet, and DrawChunkLayers then leaves the chunk
// out.
int32 CTerrainRendererSplat10::BindWeightArray(const CChunkRenderData10& data)
{
    CConstantsCache* constants = ConstantsOf(GetEngine());
    if (!constants || !data.WeightArray)
        return 0;
    constants->SetTexture(constants->RegisterConstant("cTexture2", CT_TEXTURE, 1), data.WeightArray);
    return 1;
}

void CTerrainRendererSplat10::AddSplatDefines(ShaderDefineList& defines)
{
    CTerrainRendererSplat::AddSplatDefines(defines);
    AddDefine(defines, "TEXTURE_ARRAY_SPLATTING", "");
    char count[16];
    std::snprintf(count, sizeof(count), "%d", kMaxSplatsPerChunk);
    // The same constant sizes the tables and the registered cSplatIndex and cSplatInfo, so the
    // shader's limit follows them.
    AddDefine(defines, "MAX_SPLATS_PER_CHUNK", count);
}

// Returns null when memory runs out, so the caller must test it. The object goes back through
// ReleaseChunkRenderData.
CChunkRenderData* CTerrainRendererSplat10::CreateChunkRenderData()
{
    auto* data = new (std::nothrow) CChunkRenderData10;
    if (data)
        data->SetEngine(GetEngine());
    return data;
}

void CTerrainRendererSplat10::ReleaseChunkRenderData(CChunkRenderData* data)
{
    if (!data)
        return;
    // Release runs while the object is still whole; the delete then frees the memory. The pointer
    // is dead for the caller afterwards.
    data->Release();
    delete data;
}

// All arrays are made from one description, so one given back by any chunk fits any other. The
// result is null when there is no texture manager or the texture cannot be created.
CTexture* CTerrainRendererSplat10::AcquireWeightArray()
{
    return m_FreeWeightArrays.Take([this]() -> CTexture* {
        CTextureManager* textures = TexturesOf(GetEngine());
        if (!textures)
            return nullptr;
        // Written by sub-resource updates.
        return textures->CreateUniqueTexture(WeightTextureDescription(kWeightArraySlices), nullptr);
    });
}

// The array is kept for reuse and not destroyed; Release and the destructor empty the list. The
// caller must not use it after this.
void CTerrainRendererSplat10::ReleaseWeightArray(CTexture* array) { m_FreeWeightArrays.Put(array); }

// Gives -1 both for an unknown array kind and for a ground texture without a slice, so callers
// must expect a negative number.
int32 CTerrainRendererSplat10::GetSlice(int32 array, uint16 groundTexture) const
{
    if (array < 0 || array >= 3)
        return -1;
    const auto found = m_SliceMaps[array].find(groundTexture);
    return found == m_SliceMaps[array].end() ? -1 : found->second;
}

// The ground arrays serve every chunk, so they are bound once before the list; only the weight
// array changes from chunk to chunk.
void CTerrainRendererSplat10::RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes)
{
    BindTextureArrays();
    DrawChunkList(terrain, nodes, kBaseTechnique, true, true);
}

void CTerrainRendererSplat10::RenderReflection(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes)
{
    BindTextureArrays();
    DrawChunkList(terrain, nodes, kReflectionTechnique, true, true);
}

// Passing false for setTextures sends DrawChunkLayers straight to the draw, with the layer tables
// and weight array left as they were last set.
void CTerrainRendererSplat10::RenderTechnique(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes,
                                              int32 technique)
{
    DrawChunkList(terrain, nodes, technique, true, false);
}

int32 CTerrainRendererSplat10::DrawChunkLayers(CChunkRenderData& data, CShader& shader, int32 vertexCount,
                                               int32 indexCount, bool baseOnly, bool setTextures)
{
    // The whole chunk is one draw, whatever baseOnly says.
    (void)baseOnly;
    // Chunk data of another renderer kind fails the cast and is not drawn.
    auto* ours = dynamic_cast<CChunkRenderData10*>(&data);
    if (!ours)
        return 0;
    // The constants come first, so a chunk with only hidden layers stops here before its weight
    // array is bound.
    if (setTextures && (SetSplatConstants(*ours) != 1 || BindWeightArray(*ours) != 1))
        return 0;
    DrawIndexedChunk(shader, vertexCount, indexCount);
    // Means the draw was reached, not that it succeeded, since DrawIndexedChunk reports nothing
    // back.
    return 1;
}
