/*
 * Reads and writes the Terrain element of an archive, which holds the tile counts and a map of
 * chunks. Writing produces version 3. Reading takes older versions too: up to version 0 the
 * heights can come from one HeightMap that is cut into chunks after the chunk map has set the grid
 * size, and versions 0 to 2 give a single tile count for both axes.
 */
#include "engine/base/InOut.h"
#include "render/terrain/TerrainData.h"

#include <cstring>

namespace
{
int32 WriteTerrainBlock(CInOut& archive, TerrainFileBlock& block)
{
    archive.BeginElement("Terrain");
    // Version and TileCount are locals, so saving leaves the block's own values alone. TileCount
    // goes out as 0 because version 3 carries its size in TileCountX and TileCountZ.
    int32 version = 3;
    int32 tileCount = 0;
    archive.SerializeInt("Version", version);
    archive.SerializeInt("TileCountX", block.tileCountX);
    archive.SerializeInt("TileCountZ", block.tileCountZ);
    archive.SerializeInt("TileCount", tileCount);
    TerrainChunkGrid& grid = *block.chunks;
    archive.BeginElement("ChunkMap");
    archive.SerializeInt("Width", grid.width);
    archive.SerializeInt("Height", grid.height);
    for (TerrainChunk& chunk : grid.chunks) {
        archive.BeginElement("Element");
        SerializeTerrainChunk(chunk, archive);
        archive.EndElement("Element");
    }
    archive.EndElement("ChunkMap");
    archive.EndElement("Terrain");
    return 1;
}

// False fails the block; a chunk that fails only ends the walk.
bool ReadChunkMap(CInOut& archive, TerrainChunkGrid& grid)
{
    int32 width = 0;
    int32 height = 0;
    archive.SerializeInt("Width", width, CInOut::OPTIONAL);
    archive.SerializeInt("Height", height, CInOut::OPTIONAL);
    // A map with only a Width is square: 32 and no Height gives 32 by 32.
    if (height == 0)
        height = width;
    // A downloaded map's sizes are not trusted.
    if (width < 1 || height < 1 || width > kMaxFileChunks || height > kMaxFileChunks)
        return false;
    ResizeChunkGrid(grid, width, height);
    const size_t count = size_t(width) * size_t(height);
    size_t next = 0;
    // Elements fill the grid in storage order, the order the writer uses; other names are passed
    // over without using up a slot. Stopping at count keeps next inside the array: in a 2 by 2 map
    // the fourth element ends the walk, and any surplus is not read.
    archive.ForEachChild([&](const CZQString& name) {
        if (std::strcmp(name.GetString(), "Element") != 0)
            return true;
        TerrainChunk& chunk = grid.chunks[next++];
        if (!SerializeTerrainChunk(chunk, archive)) {
            // Resets the half-read chunk to resolution -1 without flags. The chunks before it are
            // kept.
            SetChunkResolution(chunk, -1);
            chunk.flags = 0;
            return false;
        }
        return next < count;
    });
    return true;
}

void ConvertVersionZero(TerrainFileBlock& block)
{
    const HeightGrid& heights = *block.heights;
    TerrainChunkGrid& grid = *block.chunks;
    const int32 side = block.tileCount / 16;
    // On any mismatch the chunks stay as they were read. A tile count of 64 needs a grid 4 chunks
    // wide and height rows of 65.
    if (block.tileCount <= 0 || heights.width != block.tileCount + 1 || grid.width != side || heights.heights.empty())
        return;
    for (int32 z = 0; z < std::min(side, grid.height); ++z) {
        for (int32 x = 0; x < side; ++x) {
            TerrainChunk& chunk = *grid.At(x, z);
            SetChunkResolution(chunk, 4);
            // Each chunk takes 17 by 17 heights, so shared edges are copied twice: column 16 of
            // chunk 0 and column 0 of chunk 1 both read column 16 of the height map.
            for (int32 row = 0; row <= 16; ++row)
                for (int32 column = 0; column <= 16; ++column)
                    chunk.Vertex(column, row).height =
                        heights.heights[size_t(16 * z + row) * size_t(heights.width) + size_t(16 * x + column)];
        }
    }
}
} // namespace

int32 SerializeTerrainBlock(CInOut& archive, TerrainFileBlock& block)
{
    if (!block.chunks)
        return 0;
    if (!archive.IsReading())
        return WriteTerrainBlock(archive, block);
    if (!archive.HasElement("Terrain") || !archive.BeginElement("Terrain"))
        return 0;
    archive.SerializeInt("Version", block.version, CInOut::OPTIONAL);
    archive.SerializeInt("TileCountX", block.tileCountX, CInOut::OPTIONAL);
    archive.SerializeInt("TileCountZ", block.tileCountZ, CInOut::OPTIONAL);
    archive.SerializeInt("TileCount", block.tileCount, CInOut::OPTIONAL);
    // Gives the height map somewhere to go when the caller did not ask for it, since the
    // conversion below still needs it.
    HeightGrid ignored;
    HeightGrid& heights = block.heights ? *block.heights : ignored;
    if (block.version <= 0 && archive.HasElement("HeightMap")) {
        archive.BeginElement("HeightMap");
        SerializeHeightGrid(archive, heights);
        archive.EndElement("HeightMap");
    }
    bool ok = true;
    if (archive.HasElement("ChunkMap")) {
        archive.BeginElement("ChunkMap");
        ok = ReadChunkMap(archive, *block.chunks);
        archive.EndElement("ChunkMap");
    }
    archive.EndElement("Terrain");
    if (!ok)
        return 0;
    if (block.version <= 0) {
        // Works on a copy so that the caller's block is not left pointing at the local height
        // grid.
        TerrainFileBlock withHeights = block;
        withHeights.heights = &heights;
        ConvertVersionZero(withHeights);
    }
    if (block.version >= 0 && block.version <= 2)
        block.tileCountX = block.tileCountZ = block.tileCount;
    return 1;
}
