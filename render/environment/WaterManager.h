#pragma once
// The water manager (reflection and refraction passes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the words the world commands store and the terrain
// notice. The water surface, its waves and passes come with the issue
// "Environment rendering": until then the sea is the calm plane y = 0.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>

struct ProjectedGridWater;

class CWaterManager : public CManager
{
public:
    // Gives the projected grid's textures and render targets back to the
    // texture manager and its buffers to the buffer manager, frees its two
    // arrays and empties its list of grid records; each released slot
    // becomes none, slots already none are skipped.
    static void ReleaseProjectedGridResources(ProjectedGridWater& water);

    // The surface is to be rebuilt after a terrain change.
    void OnTerrainChanged() { ++m_TerrainChanges; }
    // Stores the three words and initialises the manager again.
    void SetWaterSettings(const uint8* words)
    {
        std::memcpy(m_Settings, words, sizeof(m_Settings));
        Init();
    }
    void SetWaveParameters(const uint8* parameters) { std::memcpy(m_WaveParameters, parameters, sizeof(m_WaveParameters)); }
    // TODO: the calm plane: no waves before the environment rendering issue.
    float GetWaveHeight(float x, float z) const
    {
        (void)x;
        (void)z;
        return 0.0f;
    }
    void GetWaveNormal(float x, float z, float normal[3]) const
    {
        (void)x;
        (void)z;
        normal[0] = 0.0f;
        normal[1] = 1.0f;
        normal[2] = 0.0f;
    }
    // The two wave-height values: none while there are no waves.
    float GetWaveHeightSum() const { return 0.0f; }
    // The value last set for "cWaterDepth".
    // TODO: the water surface's passes set it (the issue "Environment
    // rendering"); until then no pass has set one.
    const float* GetWaterDepth() const { return m_WaterDepth; }

    uint32 m_Settings[3] = {};
    uint32 m_WaveParameters[10] = {};
    int32 m_TerrainChanges = 0;
    float m_WaterDepth[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
