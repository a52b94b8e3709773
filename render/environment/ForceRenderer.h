#pragma once
// The force renderer, renderer 12 of the render engine: draws the units'
// force sprites into the force map. The list lives for one frame: it is
// emptied before the managers' PreRender, in which the force manager
// appends the frame's sprites, and drawn as one sprite batch in the force
// manager's 0x100 pass.

#include "render/renderers/Renderer.h"
#include "render/renderers/SpriteManager.h"

#include <vector>

class CForceRenderer : public CRenderer
{
public:
    // The shader and the texture of the batch; 1 even when either is missing.
    int32 Init() override;
    // The new frame's list is empty.
    void PrepareObjects() override;
    void Render() override;

    // Four floats a sprite: x, z, radius and strength.
    void AppendSprites(const float* records, int32 count);
    const std::vector<float>& GetSprites() const { return m_Sprites; }
    const SPRITE_BATCH& GetBatch() const { return m_Batch; }
    // Batches drawn since the start.
    int32 GetDrawCount() const { return m_Draws; }

private:
    SPRITE_BATCH m_Batch;
    SPRITE_CHUNK m_Chunk;
    std::vector<float> m_Sprites;
    int32 m_Draws = 0;
};
