#pragma once
// The light renderer: light diagnostics. With the engine's light flags at 2
// the lights' quad tree as white line rectangles, one height step per level;
// at 1 every light of the light pool as a yellow wire shape: a sphere for a
// point light, a cone for a spot light and a circle with its axis for the sun.

#include "platform/PlatformTypes.h"
#include "render/effects/LightQuadTree.h"
#include "render/renderers/Renderer.h"

#include <vector>

class CDebugManager;
class CDebugRenderObject;
class CLight;

class CLightRenderer : public CRenderer
{
public:
    // The render switch word of the light diagnostics: 1 lights, 2 the tree.
    static constexpr int32 kDiagnosticsWord = 5;

    ~CLightRenderer() override;
    int32 Release() override;
    void OnLostDevice() override { ReleaseObjects(); }
    void Render() override;

    // The tree's rectangles as line vertices (x, y, z, then RGBA white), 4
    // segments per node at height depth * 0.25; the walk stops after the
    // tree's node count, so a damaged tree ends. Returns the nodes visited.
    static int32 BuildTreeLines(const QUAD_NODE<CLight>* root, int32 nodeCount, int32 depthLimit,
                                std::vector<float>& vertices, bool& stopped);

    // Every live light of the light pool, in its order, by type; other
    // types are skipped.
    void DrawLightShapes();
    // 1 when drawn, 0 when no shape is available.
    int32 DrawPointLight(const CLight& light);
    int32 DrawSpotLight(const CLight& light);
    int32 DrawDirectionalLight(const CLight& light);

    // Where a light's shape goes: a point light's sphere at its place scaled
    // 0.1 x range; a spot light's cone turned from +z onto its direction,
    // tan(angle / 2) x range across and range along; the sun's circle turned
    // the same way, scaled 10, 100 units back against its direction. False
    // for a light of another type.
    static bool LightMatrix(const CLight& light, float out[16]);

    // The unit cone (33 vertices of three floats, 80 indices) and the
    // direction shape (18 vertices, 34 indices).
    static void BuildSpotShape(std::vector<float>& vertices, std::vector<uint16>& indices);
    static void BuildDirectionShape(std::vector<float>& vertices, std::vector<uint16>& indices);

    const CDebugRenderObject* GetSphere() const { return m_pSphere; }
    const CDebugRenderObject* GetCone() const { return m_pCone; }
    const CDebugRenderObject* GetDirectionShape() const { return m_pArrow; }
    const CDebugRenderObject* GetArrow() const { return m_pArrow; }

private:
    void ReleaseObjects();
    // The shape of the light's type, made on first need; null for another
    // type or when the debug manager gives none.
    CDebugRenderObject* ShapeOf(const CLight& light, CDebugManager* debug);
    int32 DrawShape(const CLight& light);

    CDebugRenderObject* m_pSphere = nullptr;
    CDebugRenderObject* m_pCone = nullptr;
    CDebugRenderObject* m_pArrow = nullptr;
    bool m_TreeStopLogged = false;
};
