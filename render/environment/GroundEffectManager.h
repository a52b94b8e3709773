#pragma once
// The ground effect manager, manager 18 of the render engine: the sand
// drifts and fogbanks the game lays on its islands, grouped by a key (the
// island's id) so that a whole island is culled by one box. Every frame it
// joins the visible sand drifts into one strip list for the ground effect
// renderer; hidden drifts fade out over 15 seconds.
// Fogbanks are clouds of fog sprites scattered once over a rectangle of an
// island; every frame the visible ones sway and fade.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/renderers/SpriteManager.h"

#include <cstddef>
#include <string>
#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// One strip vertex, copied unchanged into the shader's "cSandInst" array:
// position and density, then the side direction in x-z, the width value w
// and a reserved word.
struct SANDDRIFT_VERTEX
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float Density = 0.0f;
    float SideX = 0.0f;
    float SideZ = 0.0f;
    float W = 0.0f;
    float Reserved = 0.0f;
};
static_assert(sizeof(SANDDRIFT_VERTEX) == 32, "sand drift vertex: two float4 registers");
static_assert(offsetof(SANDDRIFT_VERTEX, SideX) == 16, "the side starts the second register");

struct SAND_DRIFT
{
    int32 PointCount = 0;
    int32 Key = 0;
    float Velocity = 0.0f;
    float Density = 0.0f;
    int32 HideCount = 0;
    // Seconds, 0 to 15.
    float Fade = 0.0f;
    float BoxMin[3];
    float BoxMax[3];
    std::vector<SANDDRIFT_VERTEX> Vertices;
};

// The 52 bytes of command 169, with the game side's defaults.
struct FOGBANK_SETTING
{
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Density = 1.0f;
    float LifetimeMin = 2.0f;
    float LifetimeMax = 4.0f;
    float VelocityMin = 0.1f;
    float VelocityMax = 0.2f;
    float SizeMin = 4.0f;
    float SizeMax = 6.0f;
    float DeflectionMin = 1.0f;
    float DeflectionMax = 2.0f;
};
static_assert(sizeof(FOGBANK_SETTING) == 52, "fogbank setting: 13 floats");

// A sprite as the fog shader reads it: place, size, colour, alpha.
struct FOG_PARTICLE
{
    float X, Y, Z, Size, R, G, B, Alpha;
};
static_assert(sizeof(FOG_PARTICLE) == 32, "fog sprite: eight floats");

// Phase (radians), fade period / 2 pi, sway speed, sway amplitude and the
// place the sprite sways around.
struct FOG_PARTICLE_MOTION
{
    float Phase, Period, Velocity, Deflection, BaseX, BaseY, BaseZ;
};

struct FOGBANK
{
    int32 Key = 0;
    FOGBANK_SETTING Setting;
    // x0, z0, x1, z1 in world units.
    int32 Rectangle[4] = {};
    std::vector<FOG_PARTICLE> Sprites;
    std::vector<FOG_PARTICLE_MOTION> Motions;
    float BoxMin[3];
    float BoxMax[3];
};

// The members of one key and the box over them.
template <class T>
struct GROUNDEFFECT_GROUP
{
    int32 Key = 0;
    float BoxMin[3];
    float BoxMax[3];
    std::vector<T*> Members;
};

class CGroundEffectManager : public CManager
{
public:
    static constexpr int32 kSegmentsPerBatch = 103;
    static constexpr int32 kRegistersPerVertex = 2;
    // Seconds a hidden drift takes to vanish.
    static constexpr float kFadeSeconds = 15.0f;

    ~CGroundEffectManager() override;

    // The unit strip's buffers and the sand shader; 0 when a buffer can not
    // be made.
    int32 Init() override;
    // The time, then the sand drifts' fades and the frame strip list.
    void PreRender() override;

    // Command 165: settings are Velocity and Density; points are n records
    // of x, y, z, w.
    SAND_DRIFT* CreateSandDrift(int32 key, const float settings[2], int32 count, const float* points);
    void DeleteSandDrift(SAND_DRIFT* drift);
    // Command 167.
    CTexture* SetSandTexture(const char* file);
    // Command 168: drifts whose box overlaps the square strictly are hidden
    // once more, or shown once more (never below 0).
    void HideSandDrifts(float centreX, float centreZ, float halfSize, bool show);
    void UpdateSandDrifts();

    // The most sprites one fogbank gets.
    static constexpr int64 kMaxFogSprites = 65536;

    // Command 169: null without terrain data, for a rectangle that is
    // reversed or lies off the terrain, a density that is negative or not a
    // number, or when no candidate gives a sprite.
    FOGBANK* CreateFogbank(int32 key, const int32 rectangle[4], const FOGBANK_SETTING& setting);
    void DeleteFogbank(FOGBANK* fogbank);
    // Command 171.
    CTexture* SetFogTexture(const char* file);
    // The visible fogbanks' sprites sway and fade.
    void UpdateFogbanks();
    static void AnimateFogbank(FOGBANK& fogbank, float seconds);

    GROUNDEFFECT_GROUP<SAND_DRIFT>* FindOrCreateSandGroup(int32 key);
    GROUNDEFFECT_GROUP<FOGBANK>* FindOrCreateFogGroup(int32 key);
    const std::vector<GROUNDEFFECT_GROUP<FOGBANK>*>& GetFogGroups() const { return m_FogGroups; }
    const std::vector<FOGBANK*>& GetVisibleFogbanks() const { return m_VisibleFogbanks; }
    const SPRITE_BATCH& GetFogBatch() const { return m_FogBatch; }
    const std::vector<GROUNDEFFECT_GROUP<SAND_DRIFT>*>& GetSandGroups() const { return m_SandGroups; }
    CShader* GetSandShader() const { return m_pSandShader; }
    CVertexBuffer* GetStripVertexBuffer() const { return m_pStripVertices; }
    CIndexBuffer* GetStripIndexBuffer() const { return m_pStripIndices; }
    CTexture* GetSandTexture() const { return m_pSandTexture; }
    int32 GetRegistersPerVertex() const { return kRegistersPerVertex; }
    int32 GetSegmentsPerBatch() const { return kSegmentsPerBatch; }
    const std::vector<SANDDRIFT_VERTEX>& GetFrameStrip() const { return m_FrameStrip; }
    float GetTime() const { return m_Time; }

    // The files named by commands 167 and 171.
    std::string m_SandbankTexture;
    std::string m_FogbankTexture;

private:
    void AddSandDriftPoint(SAND_DRIFT& drift, const float* point, float value);
    void RecomputeBox(GROUNDEFFECT_GROUP<SAND_DRIFT>& group);

    CVertexBuffer* m_pStripVertices = nullptr;
    CIndexBuffer* m_pStripIndices = nullptr;
    CShader* m_pSandShader = nullptr;
    CTexture* m_pSandTexture = nullptr;
    std::vector<GROUNDEFFECT_GROUP<SAND_DRIFT>*> m_SandGroups;
    std::vector<SANDDRIFT_VERTEX> m_FrameStrip;
    std::vector<GROUNDEFFECT_GROUP<FOGBANK>*> m_FogGroups;
    std::vector<FOGBANK*> m_VisibleFogbanks;
    SPRITE_BATCH m_FogBatch;
    float m_Time = 0.0f;
};
