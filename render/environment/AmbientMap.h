#pragma once
// The ambient map: the light, fog, water, wind and blur settings of the
// game's ambient areas, blended where the camera looks and adjusted by the
// modifiers effects push for one frame.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/environment/WaterDescription.h"
#include "render/renderers/SharedRecords.h"

#include <cstddef>
#include <vector>

class CRenderEngine;

// Every one of the record's 31 values becomes 1.0 (mode not 0: factors) or
// 0.0 (mode 0: offsets); the mode word becomes mode.
void ResetAmbientModifier(AmbientModifier& record, int32 mode);

// 55 floats, in the order and layout the ambient-area commands carry them.
struct AMBIENT_SETTINGS
{
    static constexpr int32 kFloatCount = 55;

    float AmbientColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float DiffuseColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float LightDirection[3];
    float CamYRotOffset = 2.6f;
    float Density = 2.945e25f;
    float Turbidity = 0.9948044f;
    float g = -0.1f;
    float ScatterStart = 0.0f;
    float SunColor[4] = {5.0f, 5.0f, 5.0f, 1.0f};
    float FogHorizonColor[4] = {0.3f, 0.9f, 1.0f, 0.0f};
    float FogZenithColor[4] = {0.2f, 0.3f, 0.6f, 0.0f};
    float OceanWaterColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float LakeWaterColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    WaterDescription Water;
    float Wind[2] = {1.0f, 0.0f};
    float WindFactor1 = 0.1f;
    float WindFactor2 = 0.2f;
    float BlurStrength = 0.0f;
    float MoodColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};

    // The light direction is normalise(-0.1, -2.0, 1.3); the water takes the
    // wave description's defaults.
    AMBIENT_SETTINGS();

    // The arithmetic always runs over all 55 floats.
    void Scale(float w);
    void Add(const AMBIENT_SETTINGS& other);
    // this = this * w + area * (1 - w).
    void Lerp(const AMBIENT_SETTINGS& area, float w);
    void ToFloats(float* out) const;
    void FromFloats(const float* in);
};
static_assert(sizeof(AMBIENT_SETTINGS) == 220, "ambient settings: 55 floats");
static_assert(offsetof(AMBIENT_SETTINGS, LightDirection) == 32 && offsetof(AMBIENT_SETTINGS, CamYRotOffset) == 44 &&
                  offsetof(AMBIENT_SETTINGS, Density) == 48 && offsetof(AMBIENT_SETTINGS, ScatterStart) == 60 &&
                  offsetof(AMBIENT_SETTINGS, SunColor) == 64 && offsetof(AMBIENT_SETTINGS, FogHorizonColor) == 80 &&
                  offsetof(AMBIENT_SETTINGS, FogZenithColor) == 96 && offsetof(AMBIENT_SETTINGS, OceanWaterColor) == 112 &&
                  offsetof(AMBIENT_SETTINGS, LakeWaterColor) == 128 && offsetof(AMBIENT_SETTINGS, Water) == 144 &&
                  offsetof(AMBIENT_SETTINGS, Wind) == 184 && offsetof(AMBIENT_SETTINGS, WindFactor1) == 192 &&
                  offsetof(AMBIENT_SETTINGS, WindFactor2) == 196 && offsetof(AMBIENT_SETTINGS, BlurStrength) == 200 &&
                  offsetof(AMBIENT_SETTINGS, MoodColor) == 204,
              "ambient settings layout");

// One area, the 248-byte payload of command 205. Kind 0 is a global area,
// any other a local circle with a falloff.
struct AMBIENTAREA
{
    uint32 kind = 0;
    AMBIENT_SETTINGS settings;
    float x = 0.0f;
    float z = 0.0f;
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    float exponent = 1.0f;
    // Sent as 1.0; the blend does not use it.
    float strength = 1.0f;
};
static_assert(sizeof(AMBIENTAREA) == 248, "ambient area: the command's 248 bytes");
static_assert(offsetof(AMBIENTAREA, settings) == 4 && offsetof(AMBIENTAREA, x) == 224 &&
                  offsetof(AMBIENTAREA, z) == 228 && offsetof(AMBIENTAREA, innerRadius) == 232 &&
                  offsetof(AMBIENTAREA, outerRadius) == 236 && offsetof(AMBIENTAREA, exponent) == 240 &&
                  offsetof(AMBIENTAREA, strength) == 244,
              "ambient area layout");

class CAmbientMap
{
public:
    explicit CAmbientMap(CRenderEngine* renderEngine = nullptr);
    virtual ~CAmbientMap();
    CAmbientMap(const CAmbientMap&) = delete;
    CAmbientMap& operator=(const CAmbientMap&) = delete;

    // Copies the command's 248 bytes into a pooled area; a global area joins
    // the global list, a local one the grid's cells when the grid exists.
    AMBIENTAREA* AddArea(const uint8* payload);
    void RemoveArea(AMBIENTAREA* area);
    // Builds the grid once, from the terrain manager's terrain data.
    void EnsureGrid();
    // The grid over a terrain of this size in world units, when none exists.
    void BuildGrid(float sizeX, float sizeZ);
    bool HasGrid() const { return !m_Cells.empty(); }
    // Switched off or without a global area.
    bool IsInactive() const { return !m_Enabled || m_Globals.empty(); }
    bool HasGlobalArea() const { return !m_Globals.empty(); }
    // Blends at the active camera's look-at point and turns the light
    // direction with the camera for a sun bound to it.
    void Update();
    void Blend(float x, float z);
    void PushModifier(const AmbientModifier& modifier) { m_Modifiers.push_back(modifier); }
    void AddModifier(const AmbientModifier& modifier) { PushModifier(modifier); }
    // Collects this frame's modifiers from the disaster renderer and applies them.
    void ApplyModifiers();
    // Applies the modifiers pushed so far to the current settings.
    void ApplyPushedModifiers();

    const AMBIENT_SETTINGS& GetCurrent() const { return m_Current; }
    AMBIENT_SETTINGS& GetCurrent() { return m_Current; }
    const std::vector<AMBIENTAREA*>& GetGlobals() const { return m_Globals; }
    const std::vector<AMBIENTAREA*>& GetCell(int32 column, int32 row) const
    {
        return m_Cells[static_cast<size_t>(column + row * m_GridWidth)];
    }
    int32 GetGridWidth() const { return m_GridWidth; }
    int32 GetGridHeight() const { return m_GridHeight; }
    size_t GetAreaCount() const { return m_AreaCount; }
    size_t GetModifierCount() const { return m_Modifiers.size(); }
    const std::vector<AmbientModifier>& GetModifiers() const { return m_Modifiers; }

    CRenderEngine* engine = nullptr;
    bool m_Enabled = true;
    static constexpr float kCellSize = 128.0f;

private:
    void InsertIntoGrid(AMBIENTAREA* area);
    void RemoveFromGrid(AMBIENTAREA* area);
    template <class Step>
    void ForEachCell(const AMBIENTAREA& area, Step step);

    CFreeingObjectPool<AMBIENTAREA> m_Pool {5};
    int32 m_GridWidth = 0;
    int32 m_GridHeight = 0;
    std::vector<std::vector<AMBIENTAREA*>> m_Cells;
    std::vector<AMBIENTAREA*> m_Globals;
    AMBIENT_SETTINGS m_Current;
    std::vector<AmbientModifier> m_Modifiers;
    size_t m_AreaCount = 0;
};
