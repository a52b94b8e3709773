/*
 * Holds the renderer's state between draws: the side of the influence textures, the list of areas
 * and the terrain tiles with their colours. The tile calls only store data and raise
 * kTilesChanged; PrepareObjects then turns the tiles into sprites once there is terrain, and the
 * tile pass draws those. A changed resolution setting drops the targets of the old size, which are
 * made again on demand.
 */
#include "render/overlays/InfluenceRenderer.h"

#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/InfluenceRenderObject.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>

uint32 CInfluenceRenderer::ResolutionFromSettings(const CRenderEngine* engine)
{
    const CEngineSettings* settings = engine != nullptr ? engine->m_pSettings : nullptr;
    return settings != nullptr && settings->GetRecord().m_Settings[16] == 1 ? 512u : 384u;
}

uint32 CInfluenceRenderer::ResolutionOf(const CRenderEngine* engine)
{
    // The live renderer's value comes first, because its depth and intermediate targets are made
    // with it and the manager's masks have to match them.
    if (engine != nullptr)
        if (auto* renderer = dynamic_cast<const CInfluenceRenderer*>(engine->GetRenderer(RENDERER_INFLUENCE)))
            return renderer->resolution;
    return ResolutionFromSettings(engine);
}

CInfluenceRenderer::~CInfluenceRenderer()
{
    Release();
}

int32 CInfluenceRenderer::Init()
{
    Release();
    resolution = ResolutionFromSettings(m_Engine);
    return 1;
}

void CInfluenceRenderer::PrepareObjects()
{
    CRenderer::PrepareObjects();
    BuildTileSprites();
}

void CInfluenceRenderer::NewFrame()
{
    CRenderer::NewFrame();
    // The request lasts one frame; the tiles and their sprites stay.
    flags &= ~kDrawTiles;
}

void CInfluenceRenderer::ApplySettings(int32* changeFlags)
{
    (void)changeFlags;
    const CEngineSettings* settings = m_Engine != nullptr ? m_Engine->m_pSettings : nullptr;
    if (settings == nullptr || !(settings->GetChangeFlags() & ENGINESETTINGS_S16))
        return;
    resolution = ResolutionFromSettings(m_Engine);
    // Both kinds of target have the old side; EnsureDepthTargets and GetIntermediateTarget make
    // them anew when next needed.
    ReleaseDepthTargets();
    DestroyIntermediateTarget();
}

void CInfluenceRenderer::Forget(const CRenderObject* object)
{
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end());
}

void CInfluenceRenderer::AddTiles(const INFLUENCE_TILE* added, int32 count)
{
    if (added != nullptr && count > 0)
        tiles.insert(tiles.end(), added, added + count);
    flags |= kTilesChanged;
}

void CInfluenceRenderer::ClearTiles()
{
    tiles.clear();
    flags |= kTilesChanged;
}

void CInfluenceRenderer::SetTileColours(const INFLUENCE_TILE_COLOUR* colours, int32 count)
{
    // A negative count empties the table. With null colours the table is only resized: kept
    // entries stay as they were and new ones are white.
    tileColours.resize(static_cast<size_t>(std::max(count, 0)));
    if (colours != nullptr && count > 0)
        std::copy(colours, colours + count, tileColours.begin());
    flags |= kTilesChanged;
}

int32 CInfluenceRenderer::BuildTileSprites()
{
    if (!(flags & kTilesChanged))
        return 1;
    // Cleared before the terrain check, so without terrain no stale sprites are drawn.
    tileSprites.clear();
    auto* terrain = m_Engine != nullptr ? dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* data = terrain != nullptr ? terrain->GetTerrainData() : nullptr;
    // Without terrain the next frame tries again.
    if (data == nullptr)
        return 1;
    tileSprites.reserve(tiles.size());
    const auto height = [data](int32 x, int32 z) {
        // Tile corners are passed on in units of 1/128 tile: corner 3 becomes 384.
        const float h = data->GetTerrainHeightFixed(static_cast<int32>(static_cast<float>(x) * 128.0f),
                                                    static_cast<int32>(static_cast<float>(z) * 128.0f));
        return h > 0.0f ? h : 0.0f;
    };
    for (const INFLUENCE_TILE& tile : tiles) {
        INFLUENCE_TILE_SPRITE sprite;
        sprite.heights[0] = height(tile.x, tile.z);
        sprite.heights[1] = height(tile.x + 1, tile.z);
        sprite.heights[2] = height(tile.x, tile.z + 1);
        sprite.heights[3] = height(tile.x + 1, tile.z + 1);
        INFLUENCE_TILE_COLOUR colour;
        // An index past the colour table, as when the table is still empty, gives black with alpha
        // 1 and extra 1.
        if (tile.colourIndex < tileColours.size())
            colour = tileColours[tile.colourIndex];
        else
            colour = {{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
        std::copy(colour.colour, colour.colour + 4, sprite.colour);
        sprite.x = static_cast<float>(tile.x);
        sprite.z = static_cast<float>(tile.z);
        sprite.extra = colour.extra;
        tileSprites.push_back(sprite);
    }
    flags &= ~kTilesChanged;
    return 1;
}
