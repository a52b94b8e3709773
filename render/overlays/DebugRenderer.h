#pragma once
// The debug renderer, one of the render engine's renderers: draws the debug
// objects submitted for the frame, meshes with the debug effect, volume
// lines through the volume-line renderer and sprites through the sprite
// batch. Its draw operations also draw an object at once in any pass.

#include "render/renderers/Renderer.h"
#include "render/renderers/VolumeLineRenderer.h"

class CDebugRenderObject;
class CShader;

class CDebugRenderer : public CRenderer
{
public:
    static constexpr const char* kShaderFile = "data/system/shaders/fx/debugdata_p3c4.fx";

    // Empties the list and loads the debug effect; 1 even without it.
    int32 Init() override;
    // Empties the list; 1.
    int32 Release() override;
    // A scene begins: the list empties and the debug manager releases the
    // previous frame's shapes.
    void NewFrame() override;
    // The listed objects' device buffers brought up to date.
    void PrepareObjects() override;
    // The listed objects in list order, only in passes with flag bit 0.
    void Render() override;
    // Takes a released object out of this frame's list.
    void Forget(const CRenderObject* object);
    // One object now, in the current pass, by its kind.
    void DrawObject(CDebugRenderObject* object);
    // Lines and triangles with the debug effect, technique = flags & 7, the
    // object's world matrix (identity for one that follows the terrain) and
    // colour; 1 when drawn.
    int32 DrawMesh(CDebugRenderObject* object);
    // The same with a world matrix and colour of the caller's (the light and
    // camera renderers place one shape many times).
    int32 DrawMesh(CDebugRenderObject* object, const float world[16], const float colour[4]);
    // All the object's lines in one call of the volume-line renderer; 1 when
    // it took them.
    int32 DrawVolumeLines(const CDebugRenderObject* object);
    // One sprite batch of the object's sprites with its sprite effect; 1 when drawn.
    int32 DrawSprites(const CDebugRenderObject* object);
    // The lines' description: world positions in their own colours, depth
    // written, textured with the object's texture, the object's depth offset.
    static VOLUMELINE_DESC VolumeLineDescription(const CDebugRenderObject& object);

    CShader* GetShader() const { return m_pShader; }
    int32 GetMeshesDrawn() const { return m_MeshesDrawn; }
    int32 GetSpritesDrawn() const { return m_SpritesDrawn; }

private:
    CShader* m_pShader = nullptr;
    int32 m_MeshesDrawn = 0;
    int32 m_SpritesDrawn = 0;
};
