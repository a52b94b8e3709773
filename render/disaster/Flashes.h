#pragma once
// The lightning flashes: pooled flash records, each with one bolt of the
// lightning generator, grown from the top at a fixed speed, faded once
// complete, drawn as one volume-line batch a frame, and a short blue-white
// light pulse for young flashes near the camera.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CAmbientMap;
class CDisasterFlashRenderObject;
class CLightningSystem;
class CRenderEngine;
class CShader;
class CTexture;
struct LS_POINT;

struct DISASTER_FLASH
{
    float startTime = 0.0f;
    LS_POINT* bolt = nullptr;
    uint8 finished = 0;
};

// One segment as the volume-line renderer takes it, 48 bytes.
struct DISASTER_FLASH_SEGMENT
{
    float start[3];
    float startWidth;
    float end[3];
    float endWidth;
    float alpha;
    float unused[3];
};
static_assert(sizeof(DISASTER_FLASH_SEGMENT) == 48, "a flash segment is 48 bytes");

class CDisasterFlashes
{
public:
    static constexpr int32 kRecordsPerBlock = 128;
    // Units per second along every path from the top.
    static constexpr float kGrowthSpeed = 200.0f;
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr const char* kTexture = "data/graphics/effects/disaster/flash.png";
    static constexpr const char* kShader = "data/system/shaders/fx/disaster_flash.fx";

    ~CDisasterFlashes();

    // Fills only what is missing.
    int32 Init(CRenderEngine* engine);
    // A record with a bolt from the cloud height.
    DISASTER_FLASH* CreateFlash();
    void ReleaseFlash(DISASTER_FLASH* flash);
    // This frame's segments of the object's flash.
    void BuildSegments(const CDisasterFlashRenderObject* object);
    // One batch, then the list is emptied.
    void DrawSegments();
    void AddFlashLight(const CDisasterFlashRenderObject* object, CAmbientMap& map);

    CLightningSystem* GetLightning() const { return m_pLightning; }
    const std::vector<DISASTER_FLASH_SEGMENT>& GetSegments() const { return m_Segments; }
    uint32 GetFreeCount() const { return m_Pool.GetFreeCount(); }
    uint32 GetLiveCount() const { return m_Live; }
    // Batches handed to the volume-line renderer since the start.
    int32 GetBatchesDrawn() const { return m_BatchesDrawn; }

private:
    float Now() const;

    CRenderEngine* m_pEngine = nullptr;
    CLightningSystem* m_pLightning = nullptr;
    CTexture* m_pTexture = nullptr;
    CShader* m_pShader = nullptr;
    std::vector<DISASTER_FLASH_SEGMENT> m_Segments;
    CFreeingObjectPool<DISASTER_FLASH> m_Pool {kRecordsPerBlock};
    uint32 m_Live = 0;
    int32 m_BatchesDrawn = 0;
};
