#pragma once
// The lake renderer, renderer 14 of the render engine: draws every lake the
// lake manager holds with its mesh, its parameters and its texture
// matrices, in the main pass.

#include "platform/D3DXMath.h"
#include "render/renderers/Renderer.h"
#include "render/resources/Texture.h"

class CLakeManager;
struct SLake;
class CWaterManager;

class CLakeRenderer : public CRenderer
{
public:
    void BeginFrame() override {}
    // The managers and the lake constants; always 1.
    int32 Init() override;
    void Render() override;
    void ApplySettings(int32* flags) override { (void)flags; }

    // The bias that maps clip space to texture space: scale 0.5, -0.5, 1,
    // offset 0.5, 0.5.
    static void TextureBias(float matrix[16]);
    // A mesh vertex (x, relative depth, z) to the lake's surface.
    static D3DXMATRIX LakeModelTransform(const SLake& lake);
    // Lakes drawn in the last main pass.
    int32 GetDrawnCount() const { return m_Drawn; }
    int32 GetLastTechnique() const { return m_LastTechnique; }

private:
    CWaterManager* m_pWater = nullptr;
    CLakeManager* m_pLakes = nullptr;
    int32 m_LakeDesc = -1;
    int32 m_LakeColour = -1;
    int32 m_LakeViewProjection = -1;
    int32 m_LakeModelViewProjection = -1;
    CRenderTargetAsTexture m_SkyTexture;
    CRenderTargetAsTexture m_ReflectionTexture;
    CRenderTargetAsTexture m_RefractionTexture;
    int32 m_Drawn = 0;
    int32 m_LastTechnique = -1;
};
