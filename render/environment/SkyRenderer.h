#pragma once
// The sky renderer, renderer 10 of the render engine: draws the sky dome
// from the sky manager's buffers, shader and texture. Whether the dome can
// be seen is decided once a frame from the top of the far plane, so a
// camera looking steeply down at the sea skips it in every pass.

#include "render/renderers/Renderer.h"

class CConstantsCache;
class CSkyManager;

class CSkyRenderer : public CRenderer
{
public:
    // The constants cache and the sky manager; always 1.
    int32 Init() override;
    // Visible when the top centre of the far plane lies at or above the
    // lowest wave level, -(wave height + lift) / 2.
    void PrepareObjects() override;
    // The main pass draws the whole dome, the refraction passes only the
    // horizon range.
    void Render() override;

    bool IsVisible() const { return m_Visible != 0; }
    // The index range of the last strip drawn, and the strips drawn since the start.
    uint32 GetLastFirstIndex() const { return m_LastFirst; }
    uint32 GetLastIndexCount() const { return m_LastCount; }
    int32 GetDrawCount() const { return m_Draws; }

private:
    CConstantsCache* m_pConstants = nullptr;
    CSkyManager* m_pSky = nullptr;
    uint8 m_Visible = 0;
    uint32 m_LastFirst = 0;
    uint32 m_LastCount = 0;
    int32 m_Draws = 0;
};
