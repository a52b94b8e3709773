#pragma once
// The base of the terrain renderers (renderer 7); each back end makes the one
// its terrain render mode asks for.
//
// TODO: least form (the issue "Drawing on the terrain"): the path
// and marker drawing and the renderers themselves come with the terrain
// renderers; only the mode query the engine's settings step reads is here.

#include "render/renderers/Renderer.h"
#include "render/resources/ShaderDefines.h"

class CChunkRenderData;

class CTerrainRenderer : public CRenderer
{
public:
    // The terrain render mode this renderer implements.
    virtual int32 GetTerrainRenderMode() const = 0;
    // What the terrain manager asks of the renderer kind; the concrete splat
    // renderers fill these, the base does nothing.
    // Reloads what the renderer takes from the ground texture table.
    virtual void Refresh() {}
    virtual CChunkRenderData* CreateChunkRenderData() { return nullptr; }
    virtual void ReleaseChunkRenderData(CChunkRenderData* data) { (void)data; }
    // Appends the renderer's compile-time defines for the splat shader.
    virtual void AddSplatDefines(ShaderDefineList& defines) { (void)defines; }
    // TODO: least form: the paths and markers of a frame are counted; drawing
    // them comes with the environment rendering issue.
    void DrawPath(const uint8* points, int32 count, const uint8* style, void* texture)
    {
        (void)points;
        (void)count;
        (void)style;
        (void)texture;
        ++m_Paths;
    }
    void DrawMarker(const uint8* marker, void* texture)
    {
        (void)marker;
        (void)texture;
        ++m_Markers;
    }

    int32 m_Paths = 0;
    int32 m_Markers = 0;
};
