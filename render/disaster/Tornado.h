#pragma once
// A tornado: a funnel from the ground to the storm clouds drawn by its
// shader from a unit cylinder and a ribbon mesh, a swirl of dust sprites at
// its foot, ground puffs and dirt marks along its path, the wreckage it
// picks up and flings away; near the camera it darkens the scene and the
// sky, feeds the cloud layer's storm and adds lighting modifiers.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/core/RenderObjects.h"

#include <string>
#include <vector>

class CAmbientMap;
class CIndexBuffer;
class CRenderEngine;
class CShader;
class CTerrainDecalRenderObject;
class CTexture;
class CVertexBuffer;

// One 16-byte spot of the game's wreckage data: where and what kind.
struct WRECKAGE_SPOT
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32 kind = 0;
};
static_assert(sizeof(WRECKAGE_SPOT) == 16, "a wreckage spot is 16 bytes");

// Position, size, alpha, rotation and two words the dust never writes.
struct TORNADO_SPRITE
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float size = 0.0f;
    float alpha = 0.0f;
    float rotation = 0.0f;
    float word0 = 0.0f;
    float word1 = 0.0f;
};
static_assert(sizeof(TORNADO_SPRITE) == 32, "a sprite record is eight floats");

class CTornadoEffect
{
public:
    static constexpr const char* kShader = "data/system/shaders/fx/disaster_tornado.fx";
    static constexpr const char* kNoiseTexture = "data/graphics/effects/disaster/NoiseVolume.dds";
    static constexpr const char* kDustTexture = "data/graphics/effects/disaster/tornado_dust.png";
    static constexpr const char* kFadeOutTexture = "data/graphics/effects/disaster/tornado_fadeout.png";
    static constexpr const char* kDirtTexture = "data/graphics/effects/disaster/tornado_dirt.png";
    static constexpr int32 kDustCount = 300;
    static constexpr int32 kPiecesPerSpot = 6;
    // Techniques of the shader.
    static constexpr int32 kTechniqueFar = 0;
    static constexpr int32 kTechniqueNear = 1;
    static constexpr int32 kTechniqueRibbons = 3;
    static constexpr int32 kTechniqueDust = 5;
    static constexpr int32 kTechniquePuffs = 6;

    struct SDustState
    {
        float angle = 0.0f;
        float size = 0.0f;
        float angularSpeed = 0.0f;
        float smallestRadius = 0.0f;
        float x = 0.0f;
        float height = 0.0f;
        float z = 0.0f;
        float period = 0.0f;
        float age = 0.0f;
    };
    struct SDirtMark
    {
        CTerrainDecalRenderObject* decal = nullptr;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
        float life = 0.0f;
    };
    enum EWreckageState
    {
        WRECKAGE_VORTEX = 0,
        WRECKAGE_FLYING = 1,
        WRECKAGE_PLUNGING = 2,
        WRECKAGE_GROUND = 3,
        WRECKAGE_FLOATING = 4
    };
    struct SWreckage
    {
        RENDERENGINE::CObject* object = nullptr;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float spin = 0.0f;
        float axis[3] = {0.0f, 1.0f, 0.0f};
        float angle = 0.0f;
        float timer = 0.0f;
        int32 state = WRECKAGE_VORTEX;
        float velocity[3] = {0.0f, 0.0f, 0.0f};
    };
    // A draw of DrawMesh: technique and index count.
    struct SMeshDraw
    {
        int32 technique;
        int32 indices;
    };

    CTornadoEffect();
    ~CTornadoEffect();
    CTornadoEffect(const CTornadoEffect&) = delete;
    CTornadoEffect& operator=(const CTornadoEffect&) = delete;

    int32 Create(CRenderEngine* engine);
    // On a job worker: the foot, the ground height and the trailing top.
    void SetPosition(const float position[3]);
    // The wreckage, then the visible dirt marks and pieces drawn.
    void Update();
    void PrepareFrame();
    void Render();
    void AddLightingModifiers(CAmbientMap& map);
    // Six pieces from one spot; a kind outside 0 to 2 spawns nothing.
    void AddWreckage(const WRECKAGE_SPOT* spot);
    void SpawnWreckage(const float position[3], const char* file, bool thrown);
    void UpdateWreckage();
    // The wreckage file for a kind and one draw of the generator; empty for
    // a kind without models.
    static std::string WreckageFile(int32 kind, int32 draw);

    // The distance ramp t of the darkening (0 near, 1 far) for an influence
    // ramp starting at start x R over range x R; negative without a camera.
    float DistanceRamp(float start, float range) const;

    // The meshes as built (for the tests and the statistics).
    const std::vector<float>& GetFunnelVertices() const { return m_FunnelVertices; }
    const std::vector<uint16>& GetFunnelIndices() const { return m_FunnelIndices; }
    const std::vector<float>& GetRibbonVertices() const { return m_RibbonVertices; }
    const std::vector<uint32>& GetRibbonIndices(int32 order) const { return m_RibbonIndices[order]; }
    const std::vector<SMeshDraw>& GetLastDraws() const { return m_LastDraws; }
    const std::vector<SWreckage*>& GetWreckage() const { return m_Wreckage; }
    const std::vector<SDirtMark*>& GetDirtMarks() const { return m_DirtMarks; }
    // Free and made items of the pieces' object, state and record pools.
    uint32 GetFreeWreckageObjects() const { return m_ObjectPool.GetFreeCount(); }
    uint32 GetFreeWreckageStates() const { return m_StatePool.GetFreeCount(); }
    uint32 GetFreeWreckageRecords() const { return m_WreckagePool.GetFreeCount(); }
    uint32 GetWreckageObjectsMade() const { return m_ObjectPool.GetBlockCount() * m_ObjectPool.GetItemsPerBlock(); }
    uint32 GetWreckageStatesMade() const { return m_StatePool.GetBlockCount() * m_StatePool.GetItemsPerBlock(); }
    uint32 GetWreckageRecordsMade() const
    {
        return m_WreckagePool.GetBlockCount() * m_WreckagePool.GetItemsPerBlock();
    }
    int32 GetDustBatches() const { return m_DustBatches; }
    int32 GetPuffBatches() const { return m_PuffBatches; }

    CRenderEngine* m_pEngine = nullptr;
    int32 m_Rings = 48;
    int32 m_Segments = 24;
    float m_DustInnerRadius = 1.0f;
    float m_DustOuterRadius = 6.5f;
    float m_DustSizeMin = 1.5f;
    float m_DustSizeMax = 3.5f;
    float m_TopRadiusFactor = 3.5f;
    float m_Twist = 6.283f;
    float m_RotationSpeed = 1.2f;
    float m_BaseRadius = 4.0f;
    float m_FunnelHeight = 40.0f;
    float m_WaterColour0[4] = {1.6f, 1.6f, 1.6f, 1.0f};
    float m_WaterColour1[4] = {0.6f, 0.57f, 0.48f, 1.0f};
    float m_LandColour0[4] = {1.5f, 1.4f, 1.0f, 1.0f};
    float m_LandColour1[4] = {0.6f, 0.57f, 0.48f, 1.0f};
    float m_GroundTime = 60.0f;
    float m_FloatTime = 60.0f;
    float m_DirtLifetime = 100.0f;
    float m_PuffLifetime = 100.0f;
    float m_InfluenceRadius = 150.0f;
    CVertexBuffer* m_pFunnelVertices = nullptr;
    CIndexBuffer* m_pFunnelIndices = nullptr;
    CVertexBuffer* m_pRibbonVertices = nullptr;
    // Rising, across, falling.
    CIndexBuffer* m_pRibbonIndices[3] = {nullptr, nullptr, nullptr};
    CShader* m_pShader = nullptr;
    CTexture* m_pNoiseVolume = nullptr;
    CTexture* m_pDustTexture = nullptr;
    CTexture* m_pFadeOutTexture = nullptr;
    bool m_PuffsVisible = false;
    float m_DirtSpacing = 0.0f;
    float m_LandBlend = 0.0f;
    float m_PuffSpawnTimer = 0.0f;
    // Foot: x and z from the node, y the ground height.
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_GroundHeight = 0.0f;
    float m_TrailingTop[2] = {0.0f, 0.0f};
    int32 m_Constants[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<TORNADO_SPRITE> m_DustSprites;
    std::vector<SDustState> m_DustStates;
    std::vector<TORNADO_SPRITE> m_PuffSprites;
    std::vector<float> m_PuffLives;
    // The manager's updates since the start.
    int32 m_Updates = 0;
    // The spots handed over since the start, and the last of them.
    int32 m_SpotsReceived = 0;
    WRECKAGE_SPOT m_LastSpot;

    enum EMeshOrder
    {
        RIBBONS_RISING = 0,
        RIBBONS_ACROSS = 1,
        RIBBONS_FALLING = 2
    };

private:
    void BuildMeshes();
    void StartDust();
    void UpdateDirtMarks(float dt);
    void UpdatePuffs(float dt);
    void UpdateDust(float dt);
    void Darken();
    void DrawFunnel(bool first);
    void DrawMesh(CVertexBuffer* vertices, CIndexBuffer* indices, int32 technique, int32 count);
    void SetVector(int32 constant, const float value[4]);
    void SetMatrix(int32 constant, const float value[16]);
    void RemoveWreckage(size_t index);
    void ReleaseAll();
    float GroundAt(float x, float z) const;

    std::vector<float> m_FunnelVertices;
    std::vector<uint16> m_FunnelIndices;
    std::vector<float> m_RibbonVertices;
    std::vector<uint32> m_RibbonIndices[3];
    std::vector<SMeshDraw> m_LastDraws;
    // The last dirt mark's place; none yet at first.
    bool m_HasLastMark = false;
    float m_LastMark[2] = {0.0f, 0.0f};
    std::vector<SDirtMark*> m_DirtMarks;
    CFreeingObjectPool<SDirtMark> m_DirtPool {24};
    std::vector<SWreckage*> m_Wreckage;
    CFreeingObjectPool<SWreckage> m_WreckagePool {128};
    CFreeingObjectPool<RENDERENGINE::CObject> m_ObjectPool {128};
    CFreeingObjectPool<RENDERENGINE::SStateRecord> m_StatePool {128};
    int32 m_DustBatches = 0;
    int32 m_PuffBatches = 0;
};
