#pragma once
// The light renderer: light diagnostics. With the engine's light flags at 2
// the lights' spatial tree as white line rectangles, one height step per
// level; at 1 every light as a yellow debug mesh (point lights a sphere,
// directional lights an arrow).

#include "render/renderers/Renderer.h"

class CDebugRenderObject;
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

    const CDebugRenderObject* GetSphere() const { return m_pSphere; }
    const CDebugRenderObject* GetArrow() const { return m_pArrow; }

private:
    void ReleaseObjects();

    CDebugRenderObject* m_pSphere = nullptr;
    CDebugRenderObject* m_pCone = nullptr;
    CDebugRenderObject* m_pArrow = nullptr;
    bool m_TreeStopLogged = false;
};
