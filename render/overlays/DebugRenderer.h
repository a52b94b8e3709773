#pragma once
// The debug renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the debug renderer comes with the issue "Drawing on the terrain".

#include "render/renderers/Renderer.h"

class CDebugRenderObject;

class CDebugRenderer : public CRenderer
{
public:
    // TODO: least form (the issue "Drawing on the terrain"): a mesh drawn at once with its world matrix and colour is
    // only counted; the mesh drawing comes with that issue.
    void DrawMesh(const CDebugRenderObject* object, const float world[16], const float colour[4])
    {
        (void)world;
        (void)colour;
        if (object != nullptr)
            ++m_MeshesDrawn;
    }
    int32 GetMeshesDrawn() const { return m_MeshesDrawn; }

private:
    int32 m_MeshesDrawn = 0;
};
