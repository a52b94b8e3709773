/*
 * Draws terrain chunks with a one-pass effect of its own, so that a test can look for red pixels
 * and read how many chunks were drawn. LoadEffect has to run first: it writes the effect source to
 * disk and loads it, and without a shader DrawChunks returns at once. DrawChunks then sets the
 * camera matrix once and, chunk by chunk, binds the buffers, sets the chunk's corner and issues
 * one indexed draw. The counters add up over the renderer's life and are not reset here.
 */
#pragma once
// A renderer 7 of the tests that draws every chunk of a pass list in red
// from the chunk data's two streams and stitched index list, or, with a box,
// the same effect over the visible chunks through DrawShaderOnTerrain.

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/environment/TerrainRenderer.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace QuorTest
{

// Red wherever a chunk's triangles fall, at the chunk's own heights.
inline constexpr const char* kFlatChunkEffect = R"(#include "shared.fxh"
vertex_shader VS {
in float2 inPosition : POSITION;
in float2 inUV : TEXCOORD0;
in float inHeight : TEXCOORD1;
in float3 inNormal : NORMAL;
#include "default.fxm"
void main()
{
    float4 world = float4(cTrnChunkData0.x + inPosition.x, inHeight, cTrnChunkData0.y + inPosition.y, 1.0);
    gl_Position = ApplyTexelOffset(mul(cMtxWorldViewProj, world));
}
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = float4(1.0, 0.0, 0.0, 1.0); }
}
technique Flat < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; } }
)";

class CFlatChunkRenderer : public CTerrainRenderer
{
public:
    // A relative path, so the file lands below whatever folder is current when LoadEffect runs.
    static constexpr const char* kEffectFile = "data/system/shaders/fx/test_flat_chunk.fx";

    // Writes the effect under the current folder and compiles it.
    void LoadEffect()
    {
        std::filesystem::create_directories(std::filesystem::path(kEffectFile).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the shader is loaded from it.
        std::ofstream(kEffectFile, std::ios::binary | std::ios::trunc) << kFlatChunkEffect;
        // A manager that is missing or of another type gives null here, which leaves the shader
        // null and turns drawing off.
        auto* shaders = dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER));
        m_pShader = shaders ? shaders->LoadShader(kEffectFile, nullptr, true) : nullptr;
    }
    int32 GetTerrainRenderMode() const override { return 0; }
    int32 GetRendererType() const override { return 0; }
    CChunkRenderData* CreateChunkRenderData() override
    {
        // Counted together with m_Freed, so a test can compare how much chunk data was made and
        // how much was given back.
        ++m_Made;
        return new CChunkRenderData;
    }
    void ReleaseChunkRenderData(CChunkRenderData* data) override
    {
        ++m_Freed;
        CTerrainRenderer::ReleaseChunkRenderData(data);
    }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        if (!m_pShader)
            return;
        // The box path leaves before the loop over nodes, so m_ChunksDrawn does not change here.
        if (m_UseBox) {
            DrawShaderOnTerrain(m_pShader, 0, m_Box[0], m_Box[1], m_Box[2], m_Box[3]);
            return;
        }
        CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
        auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
        CCamera* camera = cameras->GetActiveCamera();
        // The matrix is the same for the whole list, so it is set once, ahead of the passes.
        constants->SetMatrixIfDifferent(constants->RegisterConstant("cMtxWorldViewProj", CT_MATRIX, 1),
                                        &camera->GetViewProjection()._11);
        const int32 passes = m_pShader->BeginTechnique(0);
        for (int32 pass = 0; pass < passes; ++pass) {
            // A pass that fails to begin is skipped together with its EndPass.
            if (!m_pShader->BeginPass(pass, 0))
                continue;
            for (CTerrainNode* node : nodes) {
                CChunkRenderData* data = GetTerrainManager()->GetChunkRenderData(node);
                // A chunk whose data or buffers are absent is left out of the picture and of the
                // count.
                if (!data || !data->GetLevelVertexBuffer() || !data->GetVertexBuffer() || !data->GetChunkIndexBuffer())
                    continue;
                // The slots follow the effect's VertexDecl: position and UV come from stream 0,
                // height and normal from stream 1.
                data->GetLevelVertexBuffer()->Bind(0);
                data->GetVertexBuffer()->Bind(1);
                data->GetIndexBuffer()->Bind();
                // The shader adds x and y to the vertex position to get world x and z. It does not
                // read the terrain size in the last two components.
                const float chunk0[4] = {node->boxMin.x, node->boxMin.z, terrain.sizeX, terrain.sizeZ};
                constants->SetVectorsIfDifferent(constants->RegisterConstant("cTrnChunkData0", CT_VECTOR, 1), chunk0,
                                                 1);
                // The commit has to follow the chunk's own constants and precede its draw, or the
                // chunk would appear at the corner of the one before. If it fails, nothing is
                // drawn or counted.
                if (m_pShader->CommitConstants()) {
                    m_Engine->m_pDevice->DrawIndexed(PT_TRIANGLELIST, uint32(data->GetIndexCount()), 0,
                                                     uint32(data->GetVertexCount()), 0, 1, 0);
                    // Counts once per chunk and pass, which is once per chunk with this effect's
                    // single pass.
                    ++m_ChunksDrawn;
                }
            }
            m_pShader->EndPass();
        }
        m_pShader->EndTechnique();
    }

    CShader* m_pShader = nullptr;
    bool m_UseBox = false;
    // Read only when m_UseBox is set, and handed to DrawShaderOnTerrain in this order.
    float m_Box[4] = {};
    int32 m_ChunksDrawn = 0;
    int32 m_Made = 0;
    int32 m_Freed = 0;
};

} // namespace QuorTest
