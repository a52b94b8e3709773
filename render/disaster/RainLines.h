#pragma once
// Rain trickles on the screen: in heavy rain below the clouds, drops slide
// down slightly wavy curves with growing speed and leave a trail behind,
// then the whole trickle fades. Positions are normalised screen
// coordinates (-1 to 1). Drawn in the 0x200 pass.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CRenderEngine;
class CShader;
class CTexture;

class CDisasterRainLines
{
public:
    static constexpr const char* kShader = "data/system/shaders/fx/disaster_rain.fx";
    static constexpr const char* kHeadTexture = "data/graphics/effects/disaster/raindrop.png";
    static constexpr const char* kTrailTexture = "data/graphics/effects/disaster/rainline.png";
    static constexpr const char* kArraySizeDefine = "RAINLINE_ARRAY_SIZE";
    static constexpr int32 kTrailTechnique = 1;
    static constexpr int32 kHeadTechnique = 2;

    struct SPoint
    {
        float x;
        float y;
    };
    struct STrailPoint
    {
        float x;
        float y;
        float one;
        float zero;
    };
    struct STrickle
    {
        float elapsed = 0.0f;
        float lifetime = 1.0f;
        float width = 0.1f;
        float alpha = 1.0f;
        float speed = 0.0f;
        float acceleration = 0.05f;
        int32 nextPoint = 0;
        bool finished = false;
        std::vector<SPoint> path;
        std::vector<STrailPoint> trail;
        // Where the record sits in the list of active trickles.
        size_t index = 0;
    };
    // One chunk of a trail draw: first point and point count.
    struct SChunk
    {
        int32 first;
        int32 count;
    };

    ~CDisasterRainLines();

    int32 Init(CRenderEngine* engine);
    void Update();
    void Draw();

    static void AdvanceTrickle(STrickle& trickle, float dt);
    // The chunks a trail of count points is drawn in with n points per chunk.
    static std::vector<SChunk> TrailChunks(int32 count, int32 n);
    // Starts a trickle from the generator's draws.
    STrickle* SpawnTrickle();

    const std::vector<STrickle*>& GetTrickles() const { return m_Active; }
    const std::vector<float>& GetHeads() const { return m_Heads; }
    const std::vector<SChunk>& GetLastChunks() const { return m_LastChunks; }
    int32 GetArraySize() const { return m_ArraySize; }
    CShader* GetTrailShader() const { return m_pTrailShader; }
    CShader* GetHeadShader() const { return m_pHeadShader; }
    int32 GetHeadBatches() const { return m_HeadBatches; }
    int32 GetTrailDraws() const { return m_TrailDraws; }

    CRenderEngine* m_pEngine = nullptr;
    float m_SpawnClock = 0.0f;

private:
    void Release(STrickle* trickle);
    void ReleaseTextures();
    void DrawTrail(const std::vector<STrailPoint>& points);

    std::vector<SPoint> m_Control;
    std::vector<float> m_Heads;
    int32 m_InstanceConstant = -1;
    int32 m_DescConstant = -1;
    int32 m_ArraySize = 0;
    CShader* m_pHeadShader = nullptr;
    CShader* m_pTrailShader = nullptr;
    CTexture* m_pHeadTexture = nullptr;
    CTexture* m_pTrailTexture = nullptr;
    CFreeingObjectPool<STrickle> m_Pool {128};
    std::vector<STrickle*> m_Active;
    std::vector<SChunk> m_LastChunks;
    int32 m_HeadBatches = 0;
    int32 m_TrailDraws = 0;
};
