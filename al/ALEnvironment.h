#pragma once
// The environment part of the abstraction layer and the named settings of
// the six environment files (ambient light and water, surf, lakes, rivers,
// sandbanks, fogbanks). The settings files are hand-written data: a missing
// or unreadable file leaves its table as it was.

#include "engine/base/ZQString.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class CALImplementation;
class CInOut;
class CMessageQueue;

// One named area of "GlobalAreas": a climate zone ("North", "South") or an
// island kind, at a position given as fractions of the world size.
struct GlobalArea {
    CZQString m_Name;
    float m_Position[2] = {0.0f, 0.0f};
    CZQString m_Setting;
    bool Serialize(CInOut& ar);
};

// One ambient setting (light, fog, water, atmosphere) in the layout the
// ambient-area commands carry byte for byte.
struct AmbientSettings {
    float m_AmbientColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_DiffuseColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float m_LightDirection[3];
    float m_CamYRotOffset = 2.6f;
    float m_AtmosphereDensity = 2.945e25f;
    float m_Turbidity = 0.99480444f;
    float m_G = -0.1f;
    float m_ScatterStart = 0.0f;
    float m_SunColor[4] = {5.0f, 5.0f, 5.0f, 1.0f};
    float m_FogHorizonColor[4] = {0.3f, 0.9f, 1.0f, 0.0f};
    float m_FogZenithColor[4] = {0.2f, 0.3f, 0.6f, 0.0f};
    float m_OceanWaterColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_LakeWaterColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_WaveLength[2] = {0.01f, 0.11f};
    float m_WaveHeight[2] = {2.0f, 0.25f};
    float m_WaveSpeed0[2] = {0.0001f, 0.0045f};
    float m_WaveSpeed1[2] = {0.00012f, 0.006f};
    float m_Choppiness = 2.1f;
    float m_MaxWaterDepth = -3.5f;
    // Stored x, y, z, w.
    float m_Wind[4] = {1.0f, 0.0f, 0.1f, 0.2f};
    float m_BlurStrength = 0.0f;
    float m_MoodColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    // Applied when an area is sent, not when the file is read.
    float m_AmbientColorPower = 1.0f;
    float m_DiffuseColorPower = 1.0f;
    float m_OceanWaterColorPower = 1.0f;
    float m_LakeWaterColorPower = 1.0f;
    float m_MoodColorPower = 1.0f;
    float m_SunColorPower = 1.0f;

    AmbientSettings();
};
static_assert(sizeof(AmbientSettings) == 244, "the ambient-area commands carry 244 bytes of settings");
static_assert(offsetof(AmbientSettings, m_LightDirection) == 32 && offsetof(AmbientSettings, m_CamYRotOffset) == 44 &&
              offsetof(AmbientSettings, m_AtmosphereDensity) == 48 && offsetof(AmbientSettings, m_SunColor) == 64 &&
              offsetof(AmbientSettings, m_FogHorizonColor) == 80 && offsetof(AmbientSettings, m_FogZenithColor) == 96 &&
              offsetof(AmbientSettings, m_OceanWaterColor) == 112 &&
              offsetof(AmbientSettings, m_LakeWaterColor) == 128 && offsetof(AmbientSettings, m_WaveLength) == 144 &&
              offsetof(AmbientSettings, m_WaveSpeed1) == 168 && offsetof(AmbientSettings, m_Choppiness) == 176 &&
              offsetof(AmbientSettings, m_Wind) == 184 && offsetof(AmbientSettings, m_BlurStrength) == 200 &&
              offsetof(AmbientSettings, m_MoodColor) == 204 && offsetof(AmbientSettings, m_AmbientColorPower) == 220 &&
              offsetof(AmbientSettings, m_SunColorPower) == 240);

// In the record's order; the seventh float is fixed at 1.0, the members an
// entry omits are 0.
struct SurfSetting {
    float m_Values[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    int32 m_Type = 0;
    enum : int32 {
        MIN_WAVE_WIDTH, MAX_WAVE_WIDTH, MIN_WAVE_LENGTH, MAX_WAVE_LENGTH, MIN_WAVE_LIFE_TIME, MAX_WAVE_LIFE_TIME,
        FIXED_ONE, SEED, MIN_WAVE_SPAWN_DELAY, MAX_WAVE_SPAWN_DELAY
    };
};
static_assert(sizeof(SurfSetting) == 44 && offsetof(SurfSetting, m_Type) == 40);

struct LakeSetting {
    // Not read from the file; a lake puts its water height into the second.
    float m_Unset[3] = {0.0f, 0.0f, 0.0f};
    float m_MaxDepth = 1.0f;
    float m_Color[4] = {0.6f, 0.8f, 0.85f, 1.0f};
};
static_assert(sizeof(LakeSetting) == 32 && offsetof(LakeSetting, m_MaxDepth) == 12 && offsetof(LakeSetting, m_Color) == 16);

struct RiverSetting {
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(RiverSetting) == 16);

struct SandbankSetting {
    float m_Velocity = 1.0f;
    float m_Density = 1.0f;
};
static_assert(sizeof(SandbankSetting) == 8);

struct FogbankSetting {
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Density = 1.0f;
    float m_Lifetime[2] = {2.0f, 4.0f};
    float m_Velocity[2] = {0.1f, 0.2f};
    float m_Size[2] = {4.0f, 6.0f};
    float m_Deflection[2] = {1.0f, 2.0f};
};
static_assert(sizeof(FogbankSetting) == 52 && offsetof(FogbankSetting, m_Lifetime) == 20 &&
              offsetof(FogbankSetting, m_Deflection) == 44);

// The environment part of the layer: the world's ambient areas, lakes,
// rivers, surf lines, sandbanks, fogbanks, terrain areas, the rectangles
// revealed in the fog over undiscovered land, post-effect switches and the
// lines and shapes drawn on the terrain. Writers queue on the game thread and
// answer handles at once; the hand-over moves the queues and the layer's
// update writes the render commands, taking the render ids on the main thread.
class CALEnvironment {
public:
    // The handle maps, one per kind of feature.
    enum EFeature : int32 {
        FEATURE_AMBIENT_AREA, FEATURE_SURF_LINE, FEATURE_LAKE, FEATURE_RIVER, FEATURE_SANDBANK, FEATURE_FOGBANK,
        FEATURE_TERRAIN_AREA, FEATURE_COUNT
    };

    explicit CALEnvironment(CALImplementation* layer = nullptr);
    CALEnvironment(const CALEnvironment&) = delete;
    CALEnvironment& operator=(const CALEnvironment&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // After a game tick, while the game thread waits.
    void SwapQueues();
    // Per screen frame on the main thread.
    void ApplyQueuedCommands();

    // The six settings loaders; a file that can not be opened or read leaves
    // its table as it was, a missing root element empties it.
    void LoadAmbientSettings(const char* fileName);
    void LoadSurfSettings(const char* fileName);
    void LoadLakeSettings(const char* fileName);
    void LoadRiverSettings(const char* fileName);
    void LoadSandbankSettings(const char* fileName);
    void LoadFogbankSettings(const char* fileName);
    // The same from an open archive.
    void ReadAmbientSettings(CInOut& ar);
    void ReadSurfSettings(CInOut& ar);
    void ReadLakeSettings(CInOut& ar);
    void ReadRiverSettings(CInOut& ar);
    void ReadSandbankSettings(CInOut& ar);
    void ReadFogbankSettings(CInOut& ar);

    const std::map<std::string, AmbientSettings>& GetAmbientSettings() const { return m_AmbientSettings; }
    const std::map<std::string, SurfSetting>& GetSurfSettings() const { return m_SurfSettings; }
    const std::map<std::string, LakeSetting>& GetLakeSettings() const { return m_LakeSettings; }
    const std::map<std::string, RiverSetting>& GetRiverSettings() const { return m_RiverSettings; }
    const std::map<std::string, SandbankSetting>& GetSandbankSettings() const { return m_SandbankSettings; }
    const std::map<std::string, FogbankSetting>& GetFogbankSettings() const { return m_FogbankSettings; }
    // How often each loader ran (the editor mode re-reads the files).
    int32 GetLoadCount(int32 file) const { return file >= 0 && file < 6 ? m_LoadCounts[file] : 0; }

    // Ambient areas: kind 0 global, 1 an island's; position in tiles; three
    // floats of the area's shape. By name: -1 (nothing queued) for a key the
    // table lacks.
    int32 AddAmbientArea(int32 kind, const AmbientSettings& settings, const int32 position[3], const float shape[3]);
    int32 AddAmbientAreaByName(int32 kind, const CZQString& key, const int32 position[3], const float shape[3]);
    void UpdateAmbientArea(int32 handle, const AmbientSettings& settings);
    void RemoveAmbientArea(int32 handle);
    // Points of two floats (x, z).
    int32 CreateLake(const CZQString& key, float waterHeight, int32 count, std::vector<float> points);
    void UpdateLake(int32 handle, const CZQString& key, float waterHeight, int32 count, std::vector<float> points);
    void RemoveLake(int32 handle);
    // Points of six floats (position, width, border, depth).
    int32 CreateRiver(const CZQString& key, int32 count, std::vector<float> points);
    void UpdateRiver(int32 handle, const CZQString& key, int32 count, std::vector<float> points);
    void RemoveRiver(int32 handle);
    // Points of four floats (position, width); the coast key goes through.
    int32 CreateSurfLine(int32 coastKey, const CZQString& key, int32 count, std::vector<float> points);
    void UpdateSurfLine(int32 handle, const CZQString& key, int32 count, std::vector<float> points);
    void RemoveSurfLine(int32 handle);
    // Points of four floats (position, length).
    int32 CreateSandbank(int32 value, const CZQString& key, int32 count, std::vector<float> points);
    void SetSandbankParameters(int32 x, int32 z, int32 value, bool flag);
    void RemoveSandbank(int32 handle);
    // The 16 bytes of placement are copied as given.
    int32 CreateFogbank(int32 value, const CZQString& key, const RECT& placement);
    void RemoveFogbank(int32 handle);
    // Points of six floats.
    int32 CreateTerrainArea(int32 count, std::vector<float> points);
    void RemoveTerrainArea(int32 handle);

    // The fog over undiscovered land: rectangles of tiles revealed, and the
    // reset that drops those sent before.
    void RevealArea(const RECT& tiles);
    void ResetRevealedAreas();
    void SetPostEffectSequence(const CZQString& name, bool on);
    // Drawn for one frame; the second point list (or none) is interpolated
    // towards from the start time on, unclamped.
    void AddTerrainLine(const float colour[4], const float style[3], int32 count, std::vector<float> first,
                        const CZQString& texture, std::vector<float> second, int32 startTime);
    void AddTerrainShape(const uint8 (&shape)[32], const CZQString& texture);
    // The undiscovered-area fog is drawn while set.
    void SetCutsceneFlag(bool value) { m_UndiscoveredFog = value; }
    bool IsCutscene() const { return m_UndiscoveredFog; }

    // The render options the layer hands over at its start; water and
    // shadows switch the layer's render-skip bits at once.
    void SetWaterEnabled(bool enabled);
    void SetShadowsEnabled(bool enabled);
    void SetReflectionEnabled(bool) {}
    void SetRefractionEnabled(bool) {}
    // Commands 161, 167 and 171 at once.
    void SetSkyTexture(const char* fileName);
    void SetSandDriftTexture(const char* fileName);
    void SetFogTexture(const char* fileName);

    // The render id a handle maps to after the last apply; 0 for none.
    int32 FindRenderID(EFeature feature, int32 handle) const;

private:
    struct SAmbientRecord {
        int32 m_Kind = 0;
        int32 m_Handle = 0;
        int32 m_AreaKind = 0;
        AmbientSettings m_Settings;
        int32 m_Position[3] = {0, 0, 0};
        float m_Shape[3] = {0.0f, 0.0f, 0.0f};
    };
    // Lakes, rivers, surf lines, sandbanks, fogbanks and terrain areas: the
    // header block as sent and the owned points.
    struct SFeatureRecord {
        int32 m_Kind = 0;
        int32 m_Handle = 0;
        int32 m_Value = 0;
        std::vector<uint8> m_Header;
        int32 m_Count = 0;
        std::vector<float> m_Points;
    };
    struct SPostEffectSwitch {
        CZQString m_Name;
        bool m_On = false;
    };
    struct STerrainLine {
        int32 m_StartTime = 0;
        float m_Style[7] = {};
        int32 m_Count = 0;
        std::vector<float> m_First;
        std::vector<float> m_Second;
        CZQString m_Texture;
    };
    struct STerrainShape {
        uint8 m_Shape[32] = {};
        CZQString m_Texture;
    };
    enum : int32 { KIND_CREATE, KIND_REMOVE, KIND_UPDATE };

    int32 NewHandle() { return m_Handles.GetNewID(); }
    int32 Queue(EFeature feature, int32 kind, int32 handle, int32 value, const void* header, uint32 headerBytes,
                int32 count, std::vector<float> points);
    void ApplyAmbientAreas(CMessageQueue* queue);
    void ApplyFeatures(CMessageQueue* queue, EFeature feature);
    // The render id of a new object, mapped to the handle.
    int32 MapNewRenderID(EFeature feature, int32 handle);
    // The mapped render id (0 for none), the entry erased: a stale handle
    // must never reach a render id given to another object since.
    int32 TakeRenderID(EFeature feature, int32 handle);
    int32 TextureID(CMessageQueue* queue, const CZQString& texture);

    CALImplementation* m_Layer;
    std::map<int32, int32> m_RenderIDs[FEATURE_COUNT];
    std::map<std::string, AmbientSettings> m_AmbientSettings;
    std::map<std::string, SurfSetting> m_SurfSettings;
    std::map<std::string, LakeSetting> m_LakeSettings;
    std::map<std::string, RiverSetting> m_RiverSettings;
    std::map<std::string, SandbankSetting> m_SandbankSettings;
    std::map<std::string, FogbankSetting> m_FogbankSettings;
    int32 m_LoadCounts[6] = {};
    std::map<std::string, int32> m_TextureIDs;
    std::vector<SAmbientRecord> m_AmbientQueue[2];
    std::vector<SFeatureRecord> m_FeatureQueues[FEATURE_COUNT][2];
    std::vector<RECT> m_Reveals[2];
    std::vector<SPostEffectSwitch> m_PostEffects[2];
    std::vector<STerrainLine> m_TerrainLines[2];
    std::vector<STerrainShape> m_TerrainShapes[2];
    bool m_RevealResetRequested = false;
    bool m_RevealResetPending = false;
    bool m_UndiscoveredFog = true;
    CUniqueIDManager m_Handles {false};
};
