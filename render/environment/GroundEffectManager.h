#pragma once
// The ground effect manager, manager 18 of the render engine: the sand
// drifts and fogbanks the game lays on its islands, grouped by a key (the
// island's id) so that a whole island is culled by one box. Every frame it
// joins the visible sand drifts into one strip list for the ground effect
// renderer; hidden drifts fade out over 15 seconds.
//
// TODO: fogbanks are kept as the commands send them (their rectangle and
// setting blocks) and their texture is named; their sprites, drift,
// culling and drawing are not built yet.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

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

struct SFogbank
{
    int32 m_Type = 0;
    uint8 m_Rectangle[16] = {};
    uint8 m_Settings[52] = {};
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

    // Commands 169 to 171.
    SFogbank* AddFogbank(int32 type, const uint8* rectangle, const uint8* settings);
    void RemoveFogbank(SFogbank* fogbank);
    void SetFogbankTexture(const char* file) { m_FogbankTexture = file ? file : ""; }

    GROUNDEFFECT_GROUP<SAND_DRIFT>* FindOrCreateSandGroup(int32 key);
    const std::vector<GROUNDEFFECT_GROUP<SAND_DRIFT>*>& GetSandGroups() const { return m_SandGroups; }
    int32 GetFogbankCount() const { return m_FogbankCount; }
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
    CFreeingObjectPool<SFogbank> m_Fogbanks;
    int32 m_FogbankCount = 0;
    float m_Time = 0.0f;
};
