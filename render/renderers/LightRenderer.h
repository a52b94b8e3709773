#pragma once
// The light renderer: light diagnostics. With the engine's light flags at 2
// the lights' spatial tree as white line rectangles, one height step per
// level; at 1 every light as a yellow debug mesh (point lights a sphere,
// directional lights an arrow).

#include "render/renderers/Renderer.h"

class CDebugManager;
class CDebugRenderObject;
class CLight;
struct SLightTreeNode;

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
    static int32 BuildTreeLines(const SLightTreeNode* root, int32 nodeCount, int32 depthLimit,
                                std::vector<float>& vertices, bool& stopped);

    // Where a light's shape goes: a point light's sphere at its place scaled
    // 0.1 x range; a spot light's cone turned from +z onto its direction,
    // tan(angle / 2) x range across and range along; the sun's arrow turned
    // the same way, scaled 10, 100 units back against its direction. False
    // for a light of another type.
    static bool LightMatrix(const CLight& light, float out[16]);

    const CDebugRenderObject* GetSphere() const { return m_pSphere; }
    const CDebugRenderObject* GetCone() const { return m_pCone; }
    const CDebugRenderObject* GetArrow() const { return m_pArrow; }

private:
    void ReleaseObjects();
    // The shape of the light's type, made on first need; null for another
    // type or when the debug manager gives none.
    CDebugRenderObject* ShapeOf(const CLight& light, CDebugManager* debug);

    CDebugRenderObject* m_pSphere = nullptr;
    CDebugRenderObject* m_pCone = nullptr;
    CDebugRenderObject* m_pArrow = nullptr;
    bool m_TreeStopLogged = false;
};
