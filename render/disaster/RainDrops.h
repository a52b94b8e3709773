#pragma once
// Falling rain: two sets of streaks simulated in one 38 x 38 cell from the
// ground to the clouds, drawn tiled in every visible ground cell around the
// camera, the sets alternating like a checkerboard to hide the repetition.

#include "platform/PlatformTypes.h"

#include <vector>

class CRenderEngine;
class CShader;
class CTexture;

// A streak; also the 32-byte volume-line record it is drawn as.
struct RAIN_DROP
{
    float top[3];
    float width;
    float bottom[3];
    float fade;
};
static_assert(sizeof(RAIN_DROP) == 32, "a rain drop is 32 bytes");

struct RAIN_CELL
{
    float centre[3];
    uint8 parity;
};

class CDisasterRainDrops
{
public:
    static constexpr const char* kTexture = "data/graphics/effects/disaster/raindrops.png";
    static constexpr const char* kShader = "data/system/shaders/fx/disaster_rain.fx";
    static constexpr float kCellSize = 38.0f;
    static constexpr float kCellOffset = 19.0f;
    static constexpr float kDensity = 0.08f;
    static constexpr float kFallSpeed = 40.0f;
    static constexpr float kVisibleRange = 150.0f;
    static constexpr int32 kMaxVisitedCells = 301;

    ~CDisasterRainDrops();

    int32 Init(CRenderEngine* engine);
    void Update();
    void Draw();

    // A drop of the given age into the set; dropped when already down.
    void SpawnDrop(float age, std::vector<RAIN_DROP>& set);
    void MoveDrops(std::vector<RAIN_DROP>& set, float dt);
    void BuildVisibleCells();

    const std::vector<RAIN_DROP>& GetSetA() const { return m_SetA; }
    const std::vector<RAIN_DROP>& GetSetB() const { return m_SetB; }
    const std::vector<RAIN_CELL>& GetVisibleCells() const { return m_Cells; }
    const float* GetFallDirection() const { return m_FallDirection; }
    int32 GetBatchesDrawn() const { return m_BatchesDrawn; }
    CShader* GetShader() const { return m_pShader; }

private:
    float CloudHeight() const;

    CRenderEngine* m_pEngine = nullptr;
    float m_SpawnClock = 0.0f;
    std::vector<RAIN_DROP> m_SetA;
    std::vector<RAIN_DROP> m_SetB;
    CTexture* m_pTexture = nullptr;
    CShader* m_pShader = nullptr;
    std::vector<RAIN_CELL> m_Cells;
    float m_FallDirection[3] = {-0.23570226f, -0.94280904f, -0.23570226f};
    float m_LengthRange[2] = {4.0f, 7.0f};
    float m_WidthRange[2] = {0.5f, 2.0f};
    int32 m_RainDesc = -1;
    float m_LastRainPosition[3] = {0.0f, 0.0f, 0.0f};
    int32 m_BatchesDrawn = 0;
};
