#pragma once
// The disaster renderer (renderer 21): takes the disaster render objects
// submitted this frame, runs their per-frame work by type, draws them, and
// owns the five shared weather parts.

#include "render/renderers/Renderer.h"

#include <string>

class CAmbientMap;
class CTexture;
class CDisasterCloudLayer;
class CDisasterFlashes;
class CDisasterRainDrops;
class CDisasterRainLines;
class CDisasterRainRipples;

class CDisasterRenderer : public CRenderer
{
public:
    // The pass bit of the screen trickles.
    static constexpr uint32 kRainLinePass = 0x200;

    ~CDisasterRenderer() override;

    // The parts that are missing, in the order cloud layer, flashes, rain
    // drops, rain lines, rain ripples.
    int32 Init() override;
    void PrepareObjects() override;
    void Render() override;
    void OnLostDevice() override;
    // The cloud layer when missing, then the ripples again.
    void ApplySettings(int32* flags) override;

    // From the manager's Update: the submitted tornadoes.
    void UpdateTornadoes();
    // From the ambient map while it gathers the frame's modifiers.
    virtual void PushAmbientModifiers(CAmbientMap& ambientMap);
    void AddLightingModifiers(CAmbientMap& ambientMap) { PushAmbientModifiers(ambientMap); }
    // The ripple map the water binds as "cTexture1"; null without one.
    CTexture* GetRippleMap() const;

    CDisasterCloudLayer* GetCloudLayer() const { return m_pCloudLayer; }
    CDisasterFlashes* GetFlashes() const { return m_pFlashes; }
    CDisasterRainDrops* GetRainDrops() const { return m_pRainDrops; }
    CDisasterRainLines* GetRainLines() const { return m_pRainLines; }
    CDisasterRainRipples* GetRainRipples() const { return m_pRainRipples; }

    // What Render did in its last call, in order, for the drawing-order
    // diagnostics: 'L' rain lines, 'D' drops, 'C' clouds below the camera's
    // eye, objects by type digit, 'F' flash segments, 'H' haze, 'c' clouds
    // above.
    const std::string& GetLastDrawOrder() const { return m_LastDrawOrder; }

private:
    CDisasterCloudLayer* m_pCloudLayer = nullptr;
    CDisasterRainDrops* m_pRainDrops = nullptr;
    CDisasterRainLines* m_pRainLines = nullptr;
    CDisasterRainRipples* m_pRainRipples = nullptr;
    CDisasterFlashes* m_pFlashes = nullptr;
    std::string m_LastDrawOrder;
};
