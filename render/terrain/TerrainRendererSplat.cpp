/*
 * Runs the part of terrain drawing that does not depend on how the splat layers are stored.
 * DrawChunks picks the techniques from the engine's pass flags and draw parameter and hands them
 * to RenderMain, RenderReflection or RenderTechnique. Those come back through DrawChunkList, which
 * walks the nodes once per shader pass, and DrawChunk, which binds a chunk's buffers and
 * constants. DrawChunkLayers then ends in DrawIndexedChunk, where the constants are committed, so
 * every constant a draw needs must be set before that point.
 */
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/Texture.h"
#include "render/terrain/ChunkBuffers.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/terrain/TerrainRenderers.h"

#include <cstdio>

namespace
{
// Null covers three cases alike: no engine, no manager under that number, or a manager that is not
// a T. Callers test the result and treat the feature as off.
template <class T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

// Reads four floats from value, so shorter arrays must be padded by the caller.
void SetVector(CConstantsCache& constants, const char* name, const float value[4])
{
    constants.SetVectorsIfDifferent(constants.RegisterConstant(name, CT_VECTOR, 1), value, 1);
}

void AddDefine(ShaderDefineList& defines, const char* name, const char* value)
{
    SShaderDefine define;
    define.m_Name = name;
    define.m_Value = value;
    defines.push_back(define);
}

// The 2 x 2 turn of the texture coordinates by the tile's orientation.
constexpr float kOrientations[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
} // namespace

// CTerrainRendererSplat10 builds its weight arrays from this too, so a change to
// CTerrainRendererSplat9::kCoverageFormat reaches both renderers.
TEXTURE_DESC WeightTextureDescription(int32 slices)
{
    TEXTURE_DESC description;
    description.Type = 1;
    description.Width = CTerrainRendererSplat::kCoverageWidth;
    description.Height = CTerrainRendererSplat::kCoverageWidth;
    description.MipLevels = 1;
    description.ArraySize = slices;
    description.Usage = 1;
    description.Format = CTerrainRendererSplat9::kCoverageFormat;
    description.Streamed = 0;
    return description;
}

// The water state is read at the moment of the call. Switching water or refraction later changes
// the shader only once the defines are gathered again.
void CTerrainRendererSplat::AddSplatDefines(ShaderDefineList& defines)
{
    char width[16];
    std::snprintf(width, sizeof(width), "%d", kCoverageWidth);
    AddDefine(defines, "COVERAGE_TEX_WIDTH", width);
    AddDefine(defines, "DIFFUSE_ENABLED", "");
    AddDefine(defines, "NORMAL_ENABLED", "");
    AddDefine(defines, "PARALLAX_ENABLED", "");
    const CWaterManager* water = EngineManager<CWaterManager>(GetEngine(), MANAGER_WATER);
    if (water && water->IsWaterOn() && water->IsRefractionOn())
        AddDefine(defines, "UNDERWATER_NORMAL_BOOST_ENABLED", "");
}

void CTerrainRendererSplat::DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes)
{
    CRenderEngine* engine = GetEngine();
    if (nodes.empty() || !engine)
        return;
    CCameraManager* cameras = EngineManager<CCameraManager>(engine, MANAGER_CAMERA);
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    // The matrix is the same for all nodes of the call, so it is set once here and not per chunk.
    if (CConstantsCache* constants = ConstantsOf(engine))
        constants->SetMatrixIfDifferent(constants->RegisterConstant("cMtxWorldViewProj", CT_MATRIX, 1),
                                        &camera->GetViewProjection()._11);
    const uint32 pass = engine->GetPassFlags();
    const int32 mode = engine->GetDrawParameter();
    // Draw parameter 0 is the ground itself; parameter 1 adds the caustics and shadow techniques
    // below, and other values draw nothing.
    if (mode == 0) {
        if (pass & kReflectionPasses)
            RenderReflection(terrain, nodes);
        else
            RenderMain(terrain, nodes);
        return;
    }
    if (mode != 1 || !((pass & 1u) || (pass & kRefractionPasses)))
        return;
    CWaterManager* water = EngineManager<CWaterManager>(engine, MANAGER_WATER);
    // Caustics need a refraction pass, while the shadow step below also runs in a pass that has
    // only bit 1.
    if (water && water->AreCausticsOn() && (pass & kRefractionPasses)) {
        if (CConstantsCache* constants = ConstantsOf(engine))
            constants->SetTexture(constants->RegisterConstant("cTexture6", CT_TEXTURE, 1), water->GetCausticsTexture());
        RenderTechnique(terrain, nodes, kCausticsTechnique);
    }
    const CShadowManager* shadows = EngineManager<CShadowManager>(engine, MANAGER_SHADOW);
    const uint32 filter = shadows && shadows->IsEnabled() ? shadows->GetFilterFlags() : 0u;
    // The highest of the three filter bits wins: flags 1 give technique 2, flags 3 give technique
    // 3, and flags 6 give technique 4. Disabled shadows give 0 and no draw.
    if (filter & 7u)
        RenderTechnique(terrain, nodes, (filter & 4u) ? 4 : (filter & 2u) ? 3 : 2);
}

// The shader pass is the outer loop, so all nodes are drawn in one pass before the next begins. A
// pass that fails to begin is skipped without EndPass, but EndTechnique still closes the
// technique.
void CTerrainRendererSplat::DrawChunkList(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes,
                                          int32 technique, bool baseOnly, bool setTextures)
{
    CTerrainManager* manager = GetTerrainManager();
    CShader* shader = manager ? manager->GetSplatShader() : nullptr;
    if (!shader)
        return;
    const int32 passes = shader->BeginTechnique(technique);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (!shader->BeginPass(pass, 0))
            continue;
        for (CTerrainNode* node : nodes)
            if (node)
                DrawChunk(node, terrain, *shader, baseOnly, setTextures);
        shader->EndPass();
    }
    shader->EndTechnique();
}

// Uses two vertex streams: the grid of the chunk's level in slot 0 and the chunk's own vertices in
// slot 1. A chunk lacking data or a buffer is left out without stopping the list.
void CTerrainRendererSplat::DrawChunk(CTerrainNode* node, CTerrainData& terrain, CShader& shader, bool baseOnly,
                                      bool setTextures)
{
    CTerrainManager* manager = GetTerrainManager();
    CChunkRenderData* data = manager ? manager->GetChunkRenderData(node) : nullptr;
    if (!data)
        return;
    CVertexBuffer* grid = data->GetLevelVertexBuffer();
    if (!grid || !data->GetChunkIndexBuffer() || !data->GetIndexBuffer())
        return;
    grid->Bind(0);
    data->GetIndexBuffer()->Bind();
    CVertexBuffer* own = data->GetVertexBuffer();
    if (!own)
        return;
    own->Bind(1);
    SetChunkConstants(*node, terrain);
    DrawChunkLayers(*data, shader, data->GetVertexCount(), data->GetIndexCount(), baseOnly, setTextures);
}

void CTerrainRendererSplat::SetChunkConstants(const CTerrainNode& node, const CTerrainData& terrain)
{
    CConstantsCache* constants = ConstantsOf(GetEngine());
    if (!constants)
        return;
    const TerrainChunk* chunk = node.chunk;
    float depth[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const CWaterManager* water = EngineManager<CWaterManager>(GetEngine(), MANAGER_WATER);
    // Flag bit 0 of the chunk turns the water depth off. The zeros are still written, or the chunk
    // would keep the depth of the one drawn before it.
    if (water && !(chunk && (chunk->flags & 1u)))
        for (int32 i = 0; i < 4; ++i)
            depth[i] = water->GetWaterDepth()[i];
    SetVector(*constants, "cWaterDepth", depth);
    const float data0[4] = {node.boxMin.x, node.boxMin.z, terrain.sizeX, terrain.sizeZ};
    SetVector(*constants, "cTrnChunkData0", data0);
    const CTerrainManager* manager = GetTerrainManager();
    // The fallback of 4 also keeps the divisions below from a zero scale. With scale 4, a chunk at
    // x 32, z 48 sends 8, 12 and 4.
    const float scale = manager && manager->GetTextureScale() > 0.0f ? manager->GetTextureScale() : 4.0f;
    SetLeadingComponents(*constants, "cTrnChunkData1", {node.boxMin.x / scale, node.boxMin.z / scale, 16.0f / scale});
    // The mask keeps the row within the table, so orientation 5 uses row 1. A node without a chunk
    // gets row 0, which leaves the coordinates unturned.
    SetVector(*constants, "cTrnChunkData2", kOrientations[chunk ? (chunk->orientation & 3) : 0]);
}

// Nothing is drawn when the constants cannot be committed, and the caller is not told.
void CTerrainRendererSplat::DrawIndexedChunk(CShader& shader, int32 vertexCount, int32 indexCount)
{
    CDirect3D* device = GetEngine() ? GetEngine()->m_pDevice : nullptr;
    if (device && shader.CommitConstants())
        device->DrawIndexed(PT_TRIANGLELIST, uint32(indexCount), 0, uint32(vertexCount), 0, 1, 0);
}
