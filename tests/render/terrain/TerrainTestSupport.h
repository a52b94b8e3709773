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
#include <vector>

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

// A ground texture table file in folder: one entry per {id, splat id, mapping
// profile, mapped id} (a mapped id of 0xFFFF maps nowhere); the file's path.
struct SGroundTextureEntry
{
    int32 id;
    int32 splat;
    int32 profile = 0;
    int32 mapTo = 0xFFFF;
};
inline std::string WriteGroundTextureTable(const std::filesystem::path& folder,
                                           const std::vector<SGroundTextureEntry>& entries)
{
    std::string text = "<GroundTextures>\n";
    for (const SGroundTextureEntry& e : entries)
        text += "<Texture><GUID>" + std::to_string(e.id) + "</GUID><SplatID>" + std::to_string(e.splat) +
                "</SplatID><MappingProfile>" + std::to_string(e.profile) + "</MappingProfile><MapToGUID>" +
                std::to_string(e.mapTo) + "</MapToGUID></Texture>\n";
    text += "</GroundTextures>\n";
    const std::filesystem::path file = folder / "GroundTextures.xml";
    WriteTextFile(file, text);
    return file.string();
}

} // namespace QuorTest
