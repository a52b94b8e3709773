#pragma once
// The rope renderer, renderer 6: advances the listed ropes once a frame and
// draws all of them as one batch of volume lines.

#include "render/renderers/Renderer.h"
#include "render/ropes/RopeRenderObject.h"

#include <vector>

struct VOLUMELINE_DESC;

class CRopeRenderer : public CRenderer
{
public:
    void PrepareObjects() override;
    int32 Init() override;
    int32 Release() override;
    // Only in passes with bit 0x1.
    void Render() override;

    // The batch's set-up.
    static VOLUMELINE_DESC Description();
    // The segments of the last drawn batch.
    const std::vector<ROPE_SEGMENT>& GetBatch() const { return m_Segments; }

private:
    // Kept and reused for the program's life.
    std::vector<ROPE_SEGMENT> m_Segments;
};
