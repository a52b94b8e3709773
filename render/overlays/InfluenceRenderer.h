#pragma once
// The influence renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the tiles, vertices, state word and value the world
// commands set. Drawing them comes with the issue
// "Influence areas and coloured tiles".

#include "platform/PlatformTypes.h"
#include "render/renderers/Renderer.h"

#include <vector>

class CInfluenceRenderer : public CRenderer
{
public:
    static constexpr uint32 kRebuild = 0x4;

    void AddTiles(const uint8* tiles, int32 k) { m_Tiles.insert(m_Tiles.end(), tiles, tiles + static_cast<size_t>(k) * 12); }
    void ClearTiles() { m_Tiles.clear(); }
    void SetVertices(const uint8* vertices, int32 k) { m_Vertices.assign(vertices, vertices + static_cast<size_t>(k) * 20); }

    std::vector<uint8> m_Tiles;
    std::vector<uint8> m_Vertices;
    uint32 m_StateWord = 0;
    int32 m_RenderValue = 0;
};
