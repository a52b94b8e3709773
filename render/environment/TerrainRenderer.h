#pragma once
// The base of the terrain renderers (renderer 7). Once a frame it has the
// terrain data sort the visible nodes into the pass lists and warms the
// terrain manager's chunk render-data cache for them; in each pass it hands
// the pass's list to the concrete renderer and draws the level nodes under
// the water as flat quads. It also draws on the ground: a shader over the
// visible chunks, dashed terrain lines and terrain-following rings.

#include "render/renderers/Renderer.h"
#include "render/resources/ShaderDefines.h"

#include <functional>
#include <initializer_list>
#include <vector>

class CChunkRenderData;
class CConstantsCache;
class CShader;
class CTerrainData;
class CTerrainManager;
class CTerrainNode;
class CTexture;

// The line description of the terrain line command.
struct STerrainLineDesc
{
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Width = 0.1f;
    float DashLength = 1.0f;
    float GapLength = 1.5f;
};
static_assert(sizeof(STerrainLineDesc) == 28, "the terrain line record");

// The ring of the terrain cylinder command.
struct STerrainCylinder
{
    float X = 0.0f;
    float Z = 0.0f;
    float Radius = 0.0f;
    float BandHeight = 0.0f;
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(STerrainCylinder) == 32, "the terrain cylinder record");

// The dashes of a terrain line, walked from the last point back, as
// volume-line segments (start x, height, z, 0, end x, height, z, 0) at the
// height the function gives plus 0.1, at least 0.4. Only dashes whose centre
// lies inside all six planes (a, b, c, d; inside is positive) are emitted,
// but hidden ones keep the pattern's phase. 0 dashes for a dash length or a
// period of 0 or less, or fewer than two points; else the dash count.
int32 CollectTerrainDashes(const STerrainLineDesc& line, const float* points, int32 count, const float planes[6][4],
                           const std::function<float(float x, float z)>& height, std::vector<float>& dashes);

class CTerrainRenderer : public CRenderer
{
public:
    static constexpr const char* kCylinderShaderFile = "data/system/shaders/fx/terrain_cylinder.fx";
    static constexpr const char* kNoiseTextureFile = "data/graphics/effects/noise/noise01.png";
    // The splat shader's technique of the flat under-water quads.
    static constexpr int32 kFlatQuadTechnique = 8;
    // The box of DrawShaderOnTerrain that means none.
    static constexpr float kNoBox = 3.4028235e38f;
    // The pass lists below the flat nodes: one per pass kind.
    static constexpr int32 kPassListCount = 11;

    ~CTerrainRenderer() override;

    void PrepareObjects() override { PrepareVisibleChunks(); }
    // Once a frame, before any pass.
    void PrepareVisibleChunks();
    // Loads the cylinder shader and the noise texture; always 1.
    int32 Init() override;
    // The land data objects go back to this renderer.
    int32 Release() override;
    void Render() override;

    // The terrain render mode the factory made this renderer for, which the
    // engine and the terrain manager compare with the settings' mode.
    virtual int32 GetTerrainRenderMode() const = 0;
    // The class kind: 0 splat (ninth version), 1 virtual, 2 splat (tenth).
    virtual int32 GetRendererType() const = 0;
    // Reloads what the renderer takes from the ground texture table.
    virtual void Refresh() {}
    // Draws every node of the list with the renderer's shading for the current pass.
    virtual void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) = 0;
    virtual CChunkRenderData* CreateChunkRenderData() { return nullptr; }
    // Releases and deletes a data object this renderer made.
    virtual void ReleaseChunkRenderData(CChunkRenderData* data);
    // Appends the renderer's compile-time defines for the splat shader.
    virtual void AddSplatDefines(ShaderDefineList& defines) { (void)defines; }

    // 0 without terrain data or shader; 1 otherwise. A minimum of
    // (-kNoBox, -kNoBox) or a maximum of (kNoBox, kNoBox) is no box.
    int32 DrawShaderOnTerrain(CShader* shader, int32 technique, float minX, float minZ, float maxX, float maxZ);
    // Points are (x, z) pairs in map tiles; 1 when any dash was queued.
    int32 DrawTerrainLine(const STerrainLineDesc& line, const float* points, int32 count, CTexture* texture);
    // 1 when the ring was queued.
    int32 DrawTerrainCylinder(const STerrainCylinder& cylinder, CTexture* texture);

    // The pass list of a pass word: 0 the main scene and every other kind.
    static int32 PassListOf(uint32 passFlags);
    // Whether the pass word is one the terrain draws in.
    static bool DrawsInPass(uint32 passFlags) { return (passFlags & 1u) || (passFlags & 0xFF060u); }
    // The ring's segment count for a radius: 8, 16, 32 or 64.
    static int32 CylinderSegments(float radius);

    CShader* GetCylinderShader() const { return m_pCylinderShader; }
    CTexture* GetNoiseTexture() const { return m_pNoiseTexture; }
    // The last ring's vertices (x, height, z, arc length), kept between calls.
    const std::vector<float>& GetCylinderVertices() const { return m_CylinderVertices; }

protected:
    CTerrainManager* GetTerrainManager() const;
    // The vector constant's first components set by name, the others kept as
    // they are, so they carry nothing and cause no write of their own.
    static void SetLeadingComponents(CConstantsCache& constants, const char* name, std::initializer_list<float> values);
    static void SetLeadingComponents(CConstantsCache& constants, int32 index, std::initializer_list<float> values);
    // Every land data object of the terrain manager's cache goes back here.
    void HandBackChunkRenderData();

private:
    void DrawFlatQuads(const std::vector<CTerrainNode*>& nodes);
    void AddNodeBoxes(const std::vector<CTerrainNode*>& nodes);

    CShader* m_pCylinderShader = nullptr;
    CTexture* m_pNoiseTexture = nullptr;
    // Reused from frame to frame.
    std::vector<float> m_FlatQuads;
    std::vector<float> m_CylinderVertices;
};
