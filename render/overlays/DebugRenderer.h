#pragma once
// The debug renderer, one of the render engine's renderers: draws the debug
// objects submitted for the frame.
//
// TODO: least form (the issue "Drawing on the terrain"): the meshes, volume
// lines and sprites are only counted; the debug effects and the device draws
// are not built yet.

#include "render/renderers/Renderer.h"

class CDebugRenderObject;

class CDebugRenderer : public CRenderer
{
public:
    // A scene begins: the list empties and the debug manager releases the
    // previous frame's shapes.
    void NewFrame() override;
    // One object now, in the current pass, by its kind.
    void DrawObject(const CDebugRenderObject* object);
    // A mesh drawn at once with its world matrix and colour (the light and camera renderers).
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
