#pragma once
// The environment part of the abstraction layer: the named settings of the
// six environment files (ambient light and water, surf, lakes, rivers,
// sandbanks, fogbanks), the features the clipper hands over after a world
// load, the list of tile areas whose fog and ground must be redrawn, and the
// display flag of cut scenes. The settings files are hand-written data: a
// missing or unreadable file leaves its table as it was.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <string>
#include <vector>

class CALImplementation;
class CInOut;

// One named area of "GlobalAreas": a climate zone ("North", "South") or an
// island kind, at a position given as fractions of the world size.
struct GlobalArea {
    CZQString m_Name;
    float m_Position[2] = {0.0f, 0.0f};
    CZQString m_Setting;
    bool Serialize(CInOut& ar);
};

// One ambient setting (light, colours, water, atmosphere).
struct SAmbientSetting {
    float m_AmbientColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_DiffuseColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float m_OceanWaterColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_LakeWaterColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_MoodColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float m_FogHorizonColor[4] = {0.3f, 0.9f, 1.0f, 0.0f};
    float m_FogZenithColor[4] = {0.2f, 0.3f, 0.6f, 0.0f};
    // Stored x, y, z, w.
    float m_Wind[4] = {1.0f, 0.0f, 0.1f, 0.2f};
    float m_AmbientColorPower = 1.0f;
    float m_DiffuseColorPower = 1.0f;
    float m_OceanWaterColorPower = 1.0f;
    float m_LakeWaterColorPower = 1.0f;
    float m_MoodColorPower = 1.0f;
    float m_SunColorPower = 1.0f;
    float m_WaveLength[2] = {0.01f, 0.11f};
    float m_WaveHeight[2] = {2.0f, 0.25f};
    float m_WaveSpeed0[2] = {0.0001f, 0.0045f};
    float m_WaveSpeed1[2] = {0.00012f, 0.006f};
    float m_Choppiness = 2.1f;
    float m_MaxWaterDepth = -3.5f;
    float m_AtmosphereDensity = 2.945e25f;
    float m_Turbidity = 0.9948044f;
    float m_G = -0.1f;
    float m_ScatterStart = 0.0f;
    float m_SunColor[4] = {5.0f, 5.0f, 5.0f, 1.0f};
    float m_BlurStrength = 0.0f;
    float m_LightDirection[3];
    float m_CamYRotOffset = 2.6f;

    SAmbientSetting();
};

// In the record's order; the seventh float is fixed at 1.0.
struct SSurfSetting {
    float m_Values[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    int32 m_Type = 0;
    enum : int32 {
        MIN_WAVE_WIDTH, MAX_WAVE_WIDTH, MIN_WAVE_LENGTH, MAX_WAVE_LENGTH, MIN_WAVE_LIFE_TIME, MAX_WAVE_LIFE_TIME,
        FIXED_ONE, SEED, MIN_WAVE_SPAWN_DELAY, MAX_WAVE_SPAWN_DELAY
    };
};

struct SLakeSetting {
    float m_Color[4] = {0.6f, 0.8f, 0.85f, 1.0f};
    float m_MaxDepth = 1.0f;
};

struct SRiverSetting {
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct SSandbankSetting {
    float m_Velocity = 1.0f;
    float m_Density = 1.0f;
};

struct SFogbankSetting {
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Density = 1.0f;
    float m_Lifetime[2] = {2.0f, 4.0f};
    float m_Velocity[2] = {0.1f, 0.2f};
    float m_Size[2] = {4.0f, 6.0f};
    float m_Deflection[2] = {1.0f, 2.0f};
};

// TODO: least form of the render layer's environment: the settings tables
// are read in full and the handed-over features are kept as records under
// the ids handed out; drawing them and the queued commands of the
// abstraction layer come with the render layer.
class CALEnvironment {
public:
    enum EFeature : int32 {
        FEATURE_AMBIENT_AREA, FEATURE_SURF_LINE, FEATURE_LAKE, FEATURE_RIVER, FEATURE_SANDBANK, FEATURE_FOGBANK,
        FEATURE_TERRAIN_NORMAL_SPLINE
    };
    // One handed-over feature as the layer keeps it.
    struct SFeature {
        int32 m_Kind = 0;
        int32 m_IslandID = -1;
        CZQString m_Setting;
        int32 m_PointCount = 0;
        std::vector<float> m_Values;
        RECT m_Rect {0, 0, 0, 0};
        float m_Extra[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Bound to its layer; the settings readers also work without one.
    explicit CALEnvironment(CALImplementation* layer = nullptr) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }

    // After a game tick: what the game queued goes to the applying side.
    // TODO: least form: the queued commands come with the issue "The world
    // parts of the layer"; the features are kept as records, nothing queues.
    void SwapQueues() {}
    // Per screen frame.
    void ApplyQueuedCommands() {}
    // The four render options the layer hands over at its start (water,
    // reflection, refraction, shadows) and the three textures (sky, sand
    // drift, fog).
    void SetRenderOptions(bool water, bool reflection, bool refraction, bool shadows)
    {
        m_Options[0] = water;
        m_Options[1] = reflection;
        m_Options[2] = refraction;
        m_Options[3] = shadows;
    }
    bool GetRenderOption(int32 index) const { return index >= 0 && index < 4 && m_Options[index]; }
    void SetTextures(const char* sky, const char* sandDrift, const char* fog)
    {
        m_SkyTexture = sky;
        m_SandDriftTexture = sandDrift;
        m_FogTexture = fog;
    }
    const CZQString& GetSkyTexture() const { return m_SkyTexture; }
    const CZQString& GetSandDriftTexture() const { return m_SandDriftTexture; }
    const CZQString& GetFogTexture() const { return m_FogTexture; }

    // The six settings loaders: false (the table untouched) when the file
    // cannot be opened or read.
    bool LoadAmbientMapSettings(const char* fileName);
    bool LoadSurfSettings(const char* fileName);
    bool LoadLakeSettings(const char* fileName);
    bool LoadRiverSettings(const char* fileName);
    bool LoadSandbankSettings(const char* fileName);
    bool LoadFogbankSettings(const char* fileName);
    // The same from an open archive (the readers of the files and tests).
    void ReadAmbientMapSettings(CInOut& ar);
    void ReadSurfSettings(CInOut& ar);
    void ReadLakeSettings(CInOut& ar);
    void ReadRiverSettings(CInOut& ar);
    void ReadSandbankSettings(CInOut& ar);
    void ReadFogbankSettings(CInOut& ar);

    const std::map<std::string, SAmbientSetting>& GetAmbientSettings() const { return m_AmbientSettings; }
    const std::map<std::string, SSurfSetting>& GetSurfSettings() const { return m_SurfSettings; }
    const std::map<std::string, SLakeSetting>& GetLakeSettings() const { return m_LakeSettings; }
    const std::map<std::string, SRiverSetting>& GetRiverSettings() const { return m_RiverSettings; }
    const std::map<std::string, SSandbankSetting>& GetSandbankSettings() const { return m_SandbankSettings; }
    const std::map<std::string, SFogbankSetting>& GetFogbankSettings() const { return m_FogbankSettings; }
    // How often each loader read its file (the editor mode re-reads them).
    int32 GetLoadCount(int32 file) const { return file >= 0 && file < 6 ? m_LoadCounts[file] : 0; }

    // The features. AddAmbientArea answers -1 for a setting it does not know.
    int32 AddAmbientArea(int32 kind, const CZQString& setting, const float position[3], float inner, float outer,
                         float third);
    void RemoveAmbientArea(int32 id) { Remove(id); }
    // Points of four floats (position, width).
    int32 AddSurfLine(int32 islandID, const CZQString& setting, int32 count, std::vector<float> points);
    void UpdateSurfLine(int32 id, const CZQString& setting, int32 count, std::vector<float> points);
    void RemoveSurfLine(int32 id) { Remove(id); }
    // Points of two floats, the water height in units.
    int32 AddLake(const CZQString& setting, float waterHeight, int32 count, std::vector<float> points);
    void RemoveLake(int32 id) { Remove(id); }
    // Points of six floats (position, width, border, depth).
    int32 AddRiver(const CZQString& setting, int32 count, std::vector<float> points);
    void RemoveRiver(int32 id) { Remove(id); }
    // Points of four floats (position, length).
    int32 AddSandbank(int32 islandID, const CZQString& setting, int32 count, std::vector<float> points);
    void RemoveSandbank(int32 id) { Remove(id); }
    int32 AddFogbank(int32 islandID, const CZQString& setting, const RECT& rect);
    void RemoveFogbank(int32 id) { Remove(id); }
    // Points of six floats.
    int32 AddTerrainNormalSpline(int32 count, std::vector<float> points);
    void RemoveTerrainNormalSpline(int32 id) { Remove(id); }
    // The live features by id; the count of updates made in place.
    const std::map<int32, SFeature>& GetFeatures() const { return m_Features; }
    int32 GetUpdateCount() const { return m_UpdateCount; }

    void AddRefreshRect(const RECT& tiles) { m_RefreshRects.push_back(tiles); }
    // Empties the list and asks for a full refresh.
    void ResetRefreshList()
    {
        m_RefreshRects.clear();
        m_FullRefreshDue = true;
    }
    void SetCutsceneFlag(bool value) { m_CutsceneFlag = value; }

    const std::vector<RECT>& GetRefreshRects() const { return m_RefreshRects; }
    bool IsFullRefreshDue() const { return m_FullRefreshDue; }
    bool GetCutsceneFlag() const { return m_CutsceneFlag; }
    void ClearForTests()
    {
        m_RefreshRects.clear();
        m_FullRefreshDue = false;
        m_CutsceneFlag = false;
        m_Features.clear();
        m_UpdateCount = 0;
    }

private:
    int32 Add(SFeature feature);
    void Remove(int32 id) { m_Features.erase(id); }

    std::map<std::string, SAmbientSetting> m_AmbientSettings;
    std::map<std::string, SSurfSetting> m_SurfSettings;
    std::map<std::string, SLakeSetting> m_LakeSettings;
    std::map<std::string, SRiverSetting> m_RiverSettings;
    std::map<std::string, SSandbankSetting> m_SandbankSettings;
    std::map<std::string, SFogbankSetting> m_FogbankSettings;
    int32 m_LoadCounts[6] = {};
    std::map<int32, SFeature> m_Features;
    int32 m_NextID = 0;
    int32 m_UpdateCount = 0;
    std::vector<RECT> m_RefreshRects;
    bool m_FullRefreshDue = false;
    bool m_CutsceneFlag = false;
    CALImplementation* m_Layer;
    bool m_Options[4] = {false, false, false, false};
    CZQString m_SkyTexture;
    CZQString m_SandDriftTexture;
    CZQString m_FogTexture;
};
