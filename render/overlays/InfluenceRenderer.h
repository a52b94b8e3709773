#pragma once
// The influence renderer, one of the render engine's renderers: the masks of
// the influence areas listed in a frame and the coloured terrain tiles the
// game sends.

#include "platform/PlatformTypes.h"
#include "render/renderers/Renderer.h"

#include <vector>

class CRenderEngine;

// One tile of commands 188 and 189.
struct INFLUENCE_TILE
{
    int32 x = 0;
    int32 z = 0;
    uint32 colourIndex = 0;
};
static_assert(sizeof(INFLUENCE_TILE) == 12, "tiles travel as 12 bytes");

// One entry of the tile colour table of command 192.
struct INFLUENCE_TILE_COLOUR
{
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float extra = 1.0f;
};
static_assert(sizeof(INFLUENCE_TILE_COLOUR) == 20, "tile colours travel as 20 bytes");

// The per-sprite data of the tile pass.
struct INFLUENCE_TILE_SPRITE
{
    // At (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1), never below 0.
    float heights[4] = {};
    float colour[4] = {};
    float x = 0.0f;
    float z = 0.0f;
    float extra = 0.0f;
    float unused = 0.0f;
};
static_assert(sizeof(INFLUENCE_TILE_SPRITE) == 48, "a tile sprite is twelve floats");

class CInfluenceRenderer : public CRenderer
{
public:
    // Shaders and circle buffers requested.
    static constexpr uint32 kLoaded = 0x1;
    // The tiles or their colours changed: the sprites are built again.
    static constexpr uint32 kTilesChanged = 0x2;
    // Command 190 came: the tiles are drawn in this frame's scenes.
    static constexpr uint32 kDrawTiles = 0x4;

    // The side of every influence texture: 512 texels at the high influence
    // setting, else 384.
    static uint32 ResolutionFromSettings(const CRenderEngine* engine);
    // The renderer's resolution, or the settings' while it has none.
    static uint32 ResolutionOf(const CRenderEngine* engine);

    int32 Init() override;
    // The second preparation step builds the tile sprites.
    void PrepareObjects() override;
    void NewFrame() override;
    void ApplySettings(int32* flags) override;

    // Called by the influence manager before the renderers of a frame.
    int32 UpdateAreas();
    // An area released while listed leaves the frame's list.
    void Forget(const CRenderObject* object);

    void AddTiles(const INFLUENCE_TILE* tiles, int32 count);
    void ClearTiles();
    void SetTileColours(const INFLUENCE_TILE_COLOUR* colours, int32 count);
    void RequestTiles() { flags |= kDrawTiles; }
    // 1; the sprites stay stale while there is no terrain.
    int32 BuildTileSprites();

    uint32 GetResolution() const { return resolution; }
    const std::vector<INFLUENCE_TILE_SPRITE>& GetTileSprites() const { return tileSprites; }

    uint32 flags = 0;
    uint32 resolution = 384;
    float tileValue = 1.0f;
    std::vector<INFLUENCE_TILE_COLOUR> tileColours;
    std::vector<INFLUENCE_TILE> tiles;
    std::vector<INFLUENCE_TILE_SPRITE> tileSprites;
};
