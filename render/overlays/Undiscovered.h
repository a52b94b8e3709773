#pragma once
// The fog over land no player has seen yet. The manager keeps a reveal
// texture of one texel per map tile, a reveal counter per map chunk and the
// chunks' undiscovered and revealed bits; the renderer has it draw the cover
// in the main pass.

#include "platform/PlatformTypes.h"
#include "render/core/RenderTarget.h"
#include "render/device/Manager.h"
#include "render/renderers/Renderer.h"

#include <vector>

class CRenderTarget;
class CTerrainData;

// One rectangle of command 218, in map tiles.
struct UNDISCOVERED_REVEAL_RECT
{
    float x0 = 0.0f;
    float z0 = 0.0f;
    float width = 0.0f;
    float depth = 0.0f;
};
static_assert(sizeof(UNDISCOVERED_REVEAL_RECT) == 16, "reveal rectangles travel as 16 bytes");

class CUndiscoveredManager : public CManager
{
public:
    static constexpr uint32 kUndiscovered = 0x100000;
    static constexpr uint32 kRevealed = 0x200000;
    static constexpr int32 kStampMargin = 32;
    static constexpr int32 kCounterStart = 256;
    static constexpr int32 kStampBatchSize = 1213;

    ~CUndiscoveredManager() override;

    int32 Init() override;
    int32 Release() override;
    void OnDeviceReset() override;
    // The per-frame update.
    void Update() override { revealCallsThisFrame = 0; }

    // Command 218 with the reset flag: the fog starts again over the whole map.
    void Update(int32 reset);
    // Command 218's rectangles.
    void RevealArea(const UNDISCOVERED_REVEAL_RECT* rectangles, int32 count);
    // Commands 88 and 89, after the terrain was made or loaded.
    void OnTerrainChanged();

    bool IsActive() const { return active; }
    CRenderTarget* GetRevealTarget() const { return revealTarget; }
    const RENDERTARGET_DESC& GetRevealTargetDesc() const { return revealTargetDesc; }
    const std::vector<int32>& GetCounters() const { return counters; }
    int32 GetMapChunksX() const { return mapChunksX; }
    int32 GetMapChunksZ() const { return mapChunksZ; }

    bool active = false;
    int32 revealCallsThisFrame = 0;

private:
    CTerrainData* Terrain() const;
    void ReleaseAll();
    void Initialise();
    void Reset();
    void RevealChunks(const UNDISCOVERED_REVEAL_RECT& rectangle);

    RENDERTARGET_DESC revealTargetDesc;
    CRenderTarget* revealTarget = nullptr;
    int32 mapTilesX = 0;
    int32 mapTilesZ = 0;
    int32 mapChunksX = 0;
    int32 mapChunksZ = 0;
    int32 cellCount = 0;
    std::vector<int32> counters;
};

// Has the manager draw the cover in passes of the main scene.
class CUndiscoveredRenderer : public CRenderer
{
public:
    void Render() override;
};
