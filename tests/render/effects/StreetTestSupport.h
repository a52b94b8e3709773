/*
 * Gives the street tests a small world in which a street manager, and on request a buffer manager
 * and a terrain, sit in a test engine's manager slots. Build stores the piece records made by Desc
 * under their list positions and rebuilds, and the sizes of the scratch geometry can then be read
 * back. A test that wants buffers or terrain to take part in the rebuild has to set them up before
 * Build.
 */
#pragma once
// A street manager on a test engine, optionally with a buffer manager whose
// device makes plain buffers and with a flat terrain of 64 x 48 tiles at
// height 2.5.

#include "render/effects/StreetManager.h"
#include "render/resources/BufferManager.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/TestGameInterface.h"

#include <initializer_list>

namespace StreetTest
{

inline STREET_PIECE_DESC Desc(float x, float z, std::initializer_list<int32> neighbours, uint8 type = 0,
                              float halfWidth = 0.5f, float borderWidth = 0.3f)
{
    STREET_PIECE_DESC desc;
    desc.X = x;
    desc.Z = z;
    desc.HalfWidth = halfWidth;
    desc.BorderWidth = borderWidth;
    int32 slot = 0;
    // Slots past the end of the list keep the record's defaults. The list must not be longer than
    // the Neighbours array.
    for (int32 n : neighbours)
        desc.Neighbours[slot++] = n;
    desc.StreetType = type;
    return desc;
}

struct SStreets
{
    SStreets()
    {
        streets.engine = &engine;
        engine.m_Managers[MANAGER_STREET] = &streets;
    }
    ~SStreets()
    {
        // The cells go first, while the engine and the buffer manager still exist. The slots are
        // then cleared because the engine outlives streets and would otherwise keep pointers to
        // destroyed managers.
        streets.ClearCells();
        engine.m_Managers[MANAGER_STREET] = nullptr;
        engine.m_Managers[MANAGER_BUFFER] = nullptr;
        engine.m_Managers[MANAGER_TERRAIN] = nullptr;
        delete terrain;
        delete buffers;
    }
    void WithBuffers()
    {
        device.m_MakeBuffers = true;
        buffers = new CBufferManager;
        buffers->engine = &engine;
        engine.m_Managers[MANAGER_BUFFER] = buffers;
    }
    void WithTerrain()
    {
        terrain = new CTerrainManager;
        terrain->engine = &engine;
        engine.m_Managers[MANAGER_TERRAIN] = terrain;
        TerrainCreateParams params;
        params.sizeXTiles = 64;
        params.sizeZTiles = 48;
        params.borderTiles = 16;
        params.initialHeight = 2.5f;
        params.groundTexture = 7;
        params.resolution = 3;
        terrain->CreateTerrain(params);
    }
    // Stores the pieces in order, then runs the rebuild pass.
    void Build(std::initializer_list<STREET_PIECE_DESC> pieces)
    {
        int32 number = 0;
        // Neighbour numbers in the records therefore mean list positions: the second record is
        // piece 1.
        for (const STREET_PIECE_DESC& desc : pieces)
            streets.SetStreetPiece(number++, desc);
        streets.RebuildStreets();
    }
    size_t Vertices() const { return streets.GetScratchVertices().size(); }
    size_t Indices(int32 list) const
    {
        const auto& lists = streets.GetScratchIndexLists();
        // A negative list number turns into a huge size_t, so it gives 0 just like one past the
        // end.
        return size_t(list) < lists.size() ? lists[size_t(list)].size() : 0;
    }

    // Declaration order matters: the engine takes the device's address, and destruction runs
    // backwards through streets, engine and device.
    CTestDevice device;
    CTestRenderEngine engine {&device};
    CStreetManager streets;
    CBufferManager* buffers = nullptr;
    CTerrainManager* terrain = nullptr;
};

} // namespace StreetTest
