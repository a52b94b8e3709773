#pragma once
// The water manager (reflection and refraction passes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the water manager (reflection and refraction passes) comes
// with the issue "Environment rendering".

#include "render/device/Manager.h"

struct ProjectedGridWater;

class CWaterManager : public CManager
{
public:
    // Gives the projected grid's textures and render targets back to the
    // texture manager and its buffers to the buffer manager, frees its two
    // arrays and empties its list of grid records; each released slot
    // becomes none, slots already none are skipped.
    static void ReleaseProjectedGridResources(ProjectedGridWater& water);
};
