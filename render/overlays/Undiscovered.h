#pragma once
// The fog over land no player has seen yet. The manager keeps a reveal
// texture of one texel per map tile, a reveal counter per map chunk and the
// chunks' undiscovered and revealed bits; the renderer has it draw the cover
// in the main pass.

#include "platform/PlatformTypes.h"
#include "render/core/RenderTarget.h"
#include "render/device/Manager.h"
#include "render/renderers/Renderer.h"
#include "render/resources/Texture.h"

#include <vector>

class CIndexBuffer;
class CRenderTarget;
class CShader;
class CTerrainData;
class CTexture;
class CVertexBuffer;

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
    static constexpr const char* kShaderFile = "data/system/shaders/fx/undiscovered.fx";
    static constexpr const char* kStampTextureFile = "data/graphics/effects/environment/undiscovered_stamp.png";
    static constexpr const char* kWhitePixelFile = "data\\graphics\\effects\\particles\\maps\\WhitePixel.png";
    static constexpr const char* kCoverTextureFile = "data/graphics/effects/undiscovered/maps/undiscovered_01.png";
    static constexpr const char* kCoverNormalFile = "data/graphics/effects/undiscovered/maps/undiscovered_01_norm.png";
    // The cover's technique; the stamps use 2.
    static constexpr int32 kCoverTechnique = 0;
    static constexpr int32 kStampTechnique = 2;

    ~CUndiscoveredManager() override;

    int32 Init() override;
    int32 Release() override;
    void OnDeviceReset() override;
    // Reloads the cover textures for the settings.
    void ApplySettings(int32* flags) override;
    // Draws the stamps of the reveals since the last frame.
    void PreRender() override;
    // The per-frame update.
    void Update() override { revealCallsThisFrame = 0; }

    // Command 218 with the reset flag: the fog starts again over the whole map.
    void Update(int32 reset);
    // Command 218's rectangles.
    void RevealArea(const UNDISCOVERED_REVEAL_RECT* rectangles, int32 count);
    // Commands 88 and 89, after the terrain was made or loaded.
    void OnTerrainChanged();
    // The cover over every visible chunk not yet revealed; its own step sets
    // the fog's constants so that other renderers can fog their objects.
    void RenderFog();
    void SetShaderConstants();
    void LoadCoverTextures();

    int32 GetStampsDrawn() const { return m_StampsDrawn; }
    int32 GetCoversDrawn() const { return m_CoversDrawn; }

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
    void CreateStampBuffers();
    void ReleaseStampBuffers();
    void DrawStamps(int32 count);
    void DrawPendingStamps();
    int32 Constant(const char* name, int32 type) const;

    RENDERTARGET_DESC revealTargetDesc;
    CRenderTarget* revealTarget = nullptr;
    int32 mapTilesX = 0;
    int32 mapTilesZ = 0;
    int32 mapChunksX = 0;
    int32 mapChunksZ = 0;
    int32 cellCount = 0;
    std::vector<int32> counters;
    CShader* shader = nullptr;
    CTexture* stampTexture = nullptr;
    CTexture* whitePixel = nullptr;
    CTexture* coverTexture = nullptr;
    CTexture* coverNormalTexture = nullptr;
    CIndexBuffer* stampIndexBuffer = nullptr;
    CVertexBuffer* stampVertexBuffer = nullptr;
    CVertexBuffer* stampInstanceBuffer = nullptr;
    CRenderTargetAsTexture revealTexture;
    std::vector<float> coverInstances;
    std::vector<UNDISCOVERED_REVEAL_RECT> pendingStamps;
    int32 m_StampsDrawn = 0;
    int32 m_CoversDrawn = 0;
};

// Has the manager draw the cover in passes of the main scene.
class CUndiscoveredRenderer : public CRenderer
{
public:
    void Render() override;
};
