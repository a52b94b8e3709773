#pragma once
// The base of the terrain renderers (renderer 7); each back end makes the one
// its terrain render mode asks for.
//
// TODO: least form (terrain, influence, minimap and map overlays): the path
// and marker drawing and the renderers themselves come with the terrain
// renderers; only the mode query the engine's settings step reads is here.

#include "render/renderers/Renderer.h"

class CTerrainRenderer : public CRenderer
{
public:
    // The terrain render mode this renderer implements.
    virtual int32 GetTerrainRenderMode() const = 0;
};
