#pragma once
// The influence renderer, one of the render engine's renderers: the masks of
// the influence areas listed in a frame and the coloured terrain tiles the
// game sends.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/overlays/InfluenceRenderObject.h"
#include "render/renderers/Renderer.h"
#include "render/resources/Texture.h"

#include <map>
#include <utility>
#include <vector>

class CConstantsCache;
class CIndexBuffer;
class CInfluenceManager;
class CRenderEngine;
class CRenderTarget;
class CShader;
class CVertexBuffer;

// A shape of a depth-ordered set, with what its set and list entry bring.
struct INFLUENCE_SORTED_SHAPE
{
    INFLUENCE_SHAPE_ENTRY entry;
    CInfluenceShapeSet* set = nullptr;
    int32 value = 0;
};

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

    static constexpr const char* kShapeShaderFile = "data/system/shaders/fx/influence_shape.fx";
    static constexpr const char* kAreaShaderFile = "data/system/shaders/fx/influence.fx";
    static constexpr const char* kTileShaderFile = "data/system/shaders/fx/influence_colored_tiles.fx";

    ~CInfluenceRenderer() override;
    int32 Init() override;
    int32 Release() override;
    void OnLostDevice() override { DestroyIntermediateTarget(); }
    // Areas of mode 0 onto the terrain, then the tiles, in passes of the main scene.
    void Render() override;
    // The second preparation step builds the tile sprites.
    void PrepareObjects() override;
    void NewFrame() override;
    void ApplySettings(int32* flags) override;

    // Called by the influence manager before the renderers of a frame.
    int32 UpdateAreas();
    // The minimap's: every whole-map area of the frame into the bound target.
    int32 DrawWholeMapAreas();
    // An area released while listed leaves the frame's list.
    void Forget(const CRenderObject* object);
    int32 DrawArea(CInfluenceRenderObject* area);

    void AddTiles(const INFLUENCE_TILE* tiles, int32 count);
    void ClearTiles();
    void SetTileColours(const INFLUENCE_TILE_COLOUR* colours, int32 count);
    void RequestTiles() { flags |= kDrawTiles; }
    // 1; the sprites stay stale while there is no terrain.
    int32 BuildTileSprites();

    uint32 GetResolution() const { return resolution; }
    const std::vector<INFLUENCE_TILE_SPRITE>& GetTileSprites() const { return tileSprites; }

    // Draw counts for the tests and the statistics.
    int32 GetListsDrawn() const { return m_ListsDrawn; }
    int32 GetShapesDrawn() const { return m_ShapesDrawn; }
    int32 GetAreaPasses() const { return m_AreaPasses; }
    int32 GetTileBatches() const { return m_TileBatches; }
    const std::vector<CRenderTarget*>& GetDepthTargets() const { return depthTargets; }
    CRenderTarget* GetIntermediate() const { return intermediateTarget; }
    size_t GetAreaShaderCount() const { return areaShaders.size(); }

    uint32 flags = 0;
    uint32 resolution = 384;
    float tileValue = 1.0f;
    std::vector<INFLUENCE_TILE_COLOUR> tileColours;
    std::vector<INFLUENCE_TILE> tiles;
    std::vector<INFLUENCE_TILE_SPRITE> tileSprites;

private:
    using CTargetTexture = CRenderTargetAsTexture;
    struct SCollected
    {
        std::vector<INFLUENCE_SORTED_SHAPE> sorted;
        std::map<uint32, int32> keyPosition;
        std::map<const CInfluenceShapeSet*, int32> depthIndex;
        int32 depthCount = 0;
        // Something that adds to the mask is present.
        bool covered = false;
    };

    CInfluenceManager* Manager() const;
    CConstantsCache* Constants() const;
    void SetVector(const char* name, const float value[4]);
    void SetMatrix(const char* name, const float value[16]);
    void SetTargetTexture(const char* name, CTargetTexture& slot, CRenderTarget* target);
    void LoadShaders();
    void CreateCircleBuffers();
    int32 UpdateArea(CInfluenceRenderObject* area);
    void CollectShapes(const std::vector<INFLUENCE_LIST_ENTRY>& entries, bool cull, SCollected& out) const;
    int32 EnsureDepthTargets(int32 count);
    void ReleaseDepthTargets();
    int32 BeginListTarget(CInfluenceRenderObject* area, int32 list, int32 depthCount);
    int32 EndListTarget(CInfluenceRenderObject* area, int32 list);
    void ClearChannel(int32 channel);
    void DrawSprite(CShader* shader, int32 technique, const float* data, int32 floats);
    D3DXMATRIX ComputeListProjection(const CInfluenceRenderObject* area) const;
    int32 DrawSortedShapes(CInfluenceRenderObject* area, int32 list, const SCollected& collected);
    int32 DrawPlainShapes(CInfluenceRenderObject* area, int32 list);
    void DrawShapeEntry(const INFLUENCE_SHAPE_ENTRY& entry, const D3DXMATRIX& projection, int32 channel,
                        int32 position, int32 reference, int32 mode);
    bool PrepareShapeGeometry(CInfluenceShape* shape, D3DXMATRIX& local, uint32& vertexCount, uint32& indexCount);
    void FilterList(CInfluenceRenderObject* area, int32 list);
    int32 FilterPass(float dx, float dy, CRenderTarget* source, int32 sourceChannel, CRenderTarget* destination,
                     int32 destinationChannel);
    void EndShapeTechnique();
    CRenderTarget* GetIntermediateTarget();
    void DestroyIntermediateTarget();
    CShader* GetAreaShader(int32 blend, bool invert);
    void DrawLocalArea(CInfluenceRenderObject* area, float minX, float minZ, float e, CShader* shader,
                       bool secondList);
    void DrawWholeMapArea(CShader* shader, bool secondList);
    void DrawTiles();

    CShader* shapeShader = nullptr;
    std::map<std::pair<int32, uint8>, CShader*> areaShaders;
    CShader* tileShader = nullptr;
    int32 currentTechnique = -1;
    int32 passCount = 0;
    std::vector<CRenderTarget*> depthTargets;
    CVertexBuffer* circleVertexBuffer = nullptr;
    CIndexBuffer* circleIndexBuffer = nullptr;
    CVertexBuffer* shapeVertexBuffer = nullptr;
    CRenderTarget* intermediateTarget = nullptr;
    CTargetTexture m_SourceTexture;
    CTargetTexture m_MaskTexture0;
    CTargetTexture m_MaskTexture1;
    int32 m_ListsDrawn = 0;
    int32 m_ShapesDrawn = 0;
    int32 m_AreaPasses = 0;
    int32 m_TileBatches = 0;
};
