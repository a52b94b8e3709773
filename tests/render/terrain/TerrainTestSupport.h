#pragma once
// Small terrains for the terrain tests: made from create parameters, loaded
// from the hand-written fixtures, or saved to and read from a test folder.

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/terrain/TerrainData.h"
#include "tests/render/TestFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace QuorTest
{

inline std::filesystem::path TerrainFixture(const char* name) { return std::filesystem::path(QUOR_TERRAIN_FIXTURES) / name; }

inline TerrainCreateParams TerrainParams(int32 sizeX, int32 sizeZ, int32 border, float height, int32 resolution,
                                         uint16 texture = 0xFFFF)
{
    TerrainCreateParams params;
    params.sizeXTiles = sizeX;
    params.sizeZTiles = sizeZ;
    params.borderTiles = border;
    params.initialHeight = height;
    params.groundTexture = texture;
    params.resolution = resolution;
    return params;
}

inline std::unique_ptr<CTerrainData> MakeTerrain(const TerrainCreateParams& params)
{
    auto terrain = std::make_unique<CTerrainData>();
    terrain->Create(nullptr, params);
    return terrain;
}

// Reads a "Terrain" block from a file into a fresh grid; the block's answer.
inline int32 ReadBlockFile(const std::filesystem::path& file, TerrainChunkGrid& chunks, HeightGrid& heights,
                           TerrainFileBlock& block)
{
    CEngineFile stream;
    if (!stream.OpenA(file.string().c_str(), ENGINEFILE_READ))
        return -1;
    CInOut archive;
    if (!archive.Open(&stream, true, false, false))
        return -2;
    block.chunks = &chunks;
    block.heights = &heights;
    return SerializeTerrainBlock(archive, block);
}

} // namespace QuorTest
