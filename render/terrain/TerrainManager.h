#pragma once
// The terrain manager (terrain data, chunks, ground textures), one of the render engine's managers.
//
// TODO: least form: the terrain data the world commands reach is a record of
// its sizes, its initial height and the values the commands set (sparse, per
// point); terrain files, patches, data files, ground-texture files, chunk
// meshes and their rebuilds, the interpolated height and normal and the ray
// test come with the terrain, influence, minimap and map overlays issue.

#include "render/device/Manager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A terrain rectangle {x0, z0, x1, z1}, inclusive.
struct STerrainRect
{
    int32 m_X0 = 0;
    int32 m_Z0 = 0;
    int32 m_X1 = 0;
    int32 m_Z1 = 0;
};

// The terrain data record: the fields the render side reads, and what the
// least form keeps of the commands' values.
struct TerrainData
{
    int32 m_TilesX = 0;
    int32 m_TilesZ = 0;
    int32 m_BorderTiles = 0;
    int32 m_BorderVertices = 0;
    float m_InitialHeight = 0.0f;
    uint16 m_GroundTexture = 0xFFFF;
    int32 m_InnerResolution = 0;
    std::map<std::pair<int32, int32>, int32> m_TileData;
    std::map<std::pair<int32, int32>, int32> m_TileAttributes;
    // Keyed by base-resolution vertex.
    std::map<std::pair<int32, int32>, float> m_Heights;
    std::map<std::pair<int32, int32>, uint16> m_TextureIds;
    std::map<std::pair<uint16, std::pair<int32, int32>>, uint8> m_TextureWeights;
};

// An outline on the terrain (table kind 18) and its bounding rectangle.
struct STerrainOutline
{
    std::vector<uint8> m_Points;
    float m_Bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Recomputes the bounding rectangle {min x, min z, max x, max z} of the 24-byte points.
    void SetPoints(const uint8* points, int32 count);
};

class CTerrainManager : public CManager
{
public:
    bool HasTerrain() const { return m_pTerrain != nullptr; }
    const TerrainData* GetTerrainData() const { return m_pTerrain.get(); }

    // Drops the current terrain and builds a flat one from the 24-byte parameters; 1.
    int32 CreateTerrain(const uint8* parameters);
    // Drops the current terrain; the file is not read by the least form.
    void LoadTerrain(const char* file);
    void DestroyTerrain() { m_pTerrain.reset(); }
    // Answers the patch's width and height; false: the least form reads no patch file.
    bool InsertTerrainPatch(const char* file, int32 rotation, int32 x, int32 z, int32& width, int32& height);
    void LoadTerrainDataFile(const char* file) { m_DataFile = file ? file : ""; }
    void LoadGroundTextures(const char* file) { m_GroundTextureFile = file ? file : ""; }
    void Refresh() { ++m_Refreshes; }
    void SetGroundTextureFlags(uint16 texture, int32 flags) { m_GroundTextureFlags[texture] = flags; }

    void SetTerrainTileData(int32 value, int32 x, int32 z);
    STerrainRect GetTileRect(int32 x, int32 z, int32 shift) const;
    void RebuildTerrainRegion(int32 kind, const STerrainRect& rect);
    bool SetTerrainTileAttribute(int32 value, int32 x, int32 z);
    bool GetTerrainTileAttribute(int32 x, int32 z, int32& value) const;
    // -1 for a tile without a mesh.
    bool GetTerrainTileResolution(int32 x, int32 z, int32& shift) const;

    // The rectangle limits of a resolution (98, 103) and of the vertex grid (99, 100, 104 to 106).
    bool AcceptsShiftedRect(const STerrainRect& rect, int32 shift) const;
    bool AcceptsVertexRect(const STerrainRect& rect) const;
    bool SetTerrainHeights(const float* heights, int32 shift, const STerrainRect& rect);
    bool GetTerrainHeights(float* heights, int32 shift, const STerrainRect& rect) const;
    bool PaintTerrainTexture(uint16 texture, const uint8* weights, const STerrainRect& rect);
    bool SetTerrainTextureIds(const uint16* ids, const STerrainRect& rect);
    bool GetTerrainTextureWeights(uint16 texture, uint8* weights, const STerrainRect& rect) const;
    bool GetTerrainTextureIds(uint16* ids, const STerrainRect& rect) const;
    // Per point its list of 32-bit entries.
    bool GetTerrainTextureLists(std::vector<std::vector<uint32>>& lists, const STerrainRect& rect) const;

    // A world coordinate in fixed-point terrain units, clamped to the integer range.
    static int32 ToFixed(float world);
    // Fixed-point terrain units, 128 per world unit; -4.0 outside the map.
    float GetTerrainHeightFixed(int32 x, int32 z) const;
    void GetTerrainNormalFixed(int32 x, int32 z, float normal[3]) const;
    bool IntersectTerrainRay(const float origin[3], const float direction[3], float hit[3]) const;

    STerrainOutline* TakeOutline();
    void ReturnOutline(STerrainOutline* outline);

    // What the commands asked for, kept for the terrain issue and the tests.
    std::vector<std::pair<int32, STerrainRect>> m_Rebuilds;
    std::map<uint16, int32> m_GroundTextureFlags;
    std::string m_DataFile;
    std::string m_GroundTextureFile;
    int32 m_Refreshes = 0;

private:
    std::unique_ptr<TerrainData> m_pTerrain;
    std::vector<std::unique_ptr<STerrainOutline>> m_Outlines;
};
