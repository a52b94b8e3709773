#pragma once
// The debug renderer, one of the render engine's renderers: draws the debug
// objects submitted for the frame.
//
// TODO: least form (the issue "Drawing on the terrain"): the meshes and sprites
// are only counted (the debug effects, their device buffers and the sprite
// batch's draw are not built yet), and volume lines go without the object's
// texture; the volume lines are drawn.

#include "render/renderers/Renderer.h"
#include "render/renderers/VolumeLineRenderer.h"

class CDebugRenderObject;

class CDebugRenderer : public CRenderer
{
public:
    // A scene begins: the list empties and the debug manager releases the
    // previous frame's shapes.
    void NewFrame() override;
    // The listed objects in list order, only in passes with flag bit 0.
    void Render() override;
    // One object now, in the current pass, by its kind.
    void DrawObject(const CDebugRenderObject* object);
    // All the object's lines in one call of the volume-line renderer; 1 when
    // it took them.
    int32 DrawVolumeLines(const CDebugRenderObject* object);
    // The lines' description: world positions in their own colours, depth
    // written, the object's depth offset.
    static VOLUMELINE_DESC VolumeLineDescription(const CDebugRenderObject& object);
    // A mesh drawn at once with its world matrix and colour (the light and camera renderers).
    void DrawMesh(const CDebugRenderObject* object, const float world[16], const float colour[4])
    {
        (void)world;
        (void)colour;
        if (object != nullptr)
            ++m_MeshesDrawn;
    }
    int32 GetMeshesDrawn() const { return m_MeshesDrawn; }
    int32 GetSpritesDrawn() const { return m_SpritesDrawn; }

private:
    int32 m_MeshesDrawn = 0;
    int32 m_SpritesDrawn = 0;
};
