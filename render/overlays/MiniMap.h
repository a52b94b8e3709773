#pragma once
// The minimap, drawn straight into the GUI pass at the rectangle the GUI
// chooses: the sea, the pictures of the placed island patches, the
// whole-map influence, pings, the fog and the outline of what the camera
// sees. It keeps no picture of the whole map: every frame draws the layers
// anew with the techniques of one effect.

#include "platform/PlatformTypes.h"
#include "render/output/GUIManager.h"
#include "render/resources/Texture.h"

#include <string>
#include <utility>
#include <vector>

class CIndexBuffer;
class CRenderEngine;
class CShader;
class CTexture;
class CVertexBuffer;

// A ping as command 77 carries it (24 bytes).
struct PingEntry
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float size = 0.0f;
    uint32 colour = 0; // 0xAARRGGBB
    int32 action = 0;  // 0 create, 1 update, 2 delete
};
static_assert(sizeof(PingEntry) == 24, "pings travel as 24 bytes");

// Pings in blocks of 128; the last freed entry is handed out first, and a
// release moves the last active entry into the freed place.
class PingPool
{
public:
    static constexpr int32 kBlockSize = 128;
    struct SItem
    {
        int32 index = -1;
        PingEntry entry;
    };
    PingPool() = default;
    PingPool(const PingPool&) = delete;
    PingPool& operator=(const PingPool&) = delete;
    ~PingPool();
    PingEntry* Acquire();
    void Release(PingEntry* entry);
    void Reset();
    const std::vector<SItem*>& Active() const { return m_Active; }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    static SItem* ItemOf(PingEntry* entry);
    std::vector<SItem*> m_Blocks;
    std::vector<SItem*> m_Free;
    std::vector<SItem*> m_Active;
};

struct MinimapImage
{
    int32 vertexCount = 6;
    int32 firstVertex = 0;
    CTexture* texture = nullptr;
    // The picture's file, for the reader of the list.
    std::string name;
};

class CMiniMap : public CGUIRenderObject
{
public:
    static constexpr const char* kShaderFile = "data\\system\\shaders\\fx\\minimap.fx";
    static constexpr const char* kRippleFile = "data\\graphics\\effects\\water\\ripples01.dds";
    static constexpr const char* kUndiscoveredFile = "data\\graphics\\effects\\undiscovered\\maps\\undiscovered_01.png";
    enum : uint32
    {
        kDrawOutline = 1,
        kDrawMap = 2,
        kDrawPings = 4,
    };
    enum : int32
    {
        kTechniqueBackground = 0,
        kTechniqueOutline = 1,
        kTechniquePings = 2,
        kTechniqueImage = 3,
        kTechniqueFog = 4,
    };

    ~CMiniMap() override;
    void Render() override;
    // Always 1: a missing resource only turns off the layers that need it.
    virtual int32 Init(CRenderEngine* engine);

    PingEntry* CreatePing(const PingEntry& entry);
    void UpdatePing(PingEntry* ping, const PingEntry& entry);
    void ReleasePing(PingEntry* ping);
    void Reset();
    void AddImage(const char* fileName, int32 rotationCode, int32 x, int32 z, int32 width, int32 depth);
    void RemoveAllImages();
    void ClearPatchChunks() { patchChunks.clear(); }
    void AddPatchChunk(int32 chunkX, int32 chunkZ) { patchChunks.emplace_back(chunkX, chunkZ); }

    // "a.b.isd" gives "a.b_Minimap.png"; a name without "." gives "_Minimap.png".
    static std::string MakeMinimapImageName(const std::string& fileName);
    // A patch-local point (lx, lz) at its map place in tiles.
    struct SPlacement
    {
        float originX = 0.0f, originZ = 0.0f; // the centre of the placed patch
        float halfWidth = 0.0f, halfDepth = 0.0f;
        int32 rotationCode = 0;
        void Place(float lx, float lz, float& px, float& pz) const;
    };
    static SPlacement MakePlacement(int32 rotationCode, int32 x, int32 z, int32 width, int32 depth);
    // The angle the map turns by this frame.
    float ComputeAngle() const;
    // Width and height of the bound render target, else of the back buffer.
    static void GetRenderTargetSize(CRenderEngine* engine, uint32& width, uint32& height);

    uint32 GetFlags() const { return flags; }
    const std::vector<MinimapImage>& GetImages() const { return images; }
    const std::vector<float>& GetImageVertices() const { return imageVertices; }
    const std::vector<std::pair<int32, int32>>& GetPatchChunks() const { return patchChunks; }
    const std::vector<float>& GetPingSprites() const { return pingSprites; }
    const PingPool& GetPings() const { return pings; }
    const float* GetRotationMatrix() const { return rotationMatrix; }
    // The outline's five points after the last frame (X, Y, Z each).
    const float (*GetOutlinePoints() const)[3] { return outlinePoints; }
    // What the last frame drew, layer by layer (counts of draw calls).
    struct SDrawCounts
    {
        int32 background = 0, images = 0, influence = 0, pings = 0, fog = 0, outline = 0;
    };
    const SDrawCounts& GetDrawCounts() const { return drawn; }

    CRenderEngine* engine = nullptr;
    uint32 flags = kDrawOutline | kDrawMap | kDrawPings;
    float screenLeft = 0.0f;
    float screenTop = 0.0f;
    float screenWidth = 128.0f;
    float screenHeight = 128.0f;
    bool rotateWithCamera = false;
    float rotation = 0.0f;
    // The view offset and two floats the command writes and nothing reads.
    float viewOffset[4] = {0.0f, 0.0f, 1.0f, 1.0f};

private:
    void UpdateShaderConstants();
    void CreateBackgroundQuad();
    void CreateOutlineBuffers();
    void RebuildImageBuffer();
    void DrawMap();
    void ComputeViewOutline();
    void DrawViewOutline();
    bool LoadImageTexture(const SPlacement& placement, const std::string& name, int32 width, int32 depth,
                          CTexture*& texture);
    void AddImageQuad(const SPlacement& placement, int32 width, int32 depth);
    int32 DrawTechnique(int32 technique, int32 primitive, uint32 count, uint32 first);
    void SetTexture(const char* name, CTexture* texture);

    float rotationMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float relWidth = 0.0f;
    float relHeight = 0.0f;
    float relLeft = 0.0f;
    float relTop = 0.0f;
    int32 distanceHandle = -1;
    int32 settingsHandle = -1;
    int32 rotationHandle = -1;
    int32 texCoordHandle = -1;
    CShader* shader = nullptr;
    CTexture* rippleTexture = nullptr;
    CTexture* undiscoveredTexture = nullptr;
    CVertexBuffer* imageVertexBuffer = nullptr;
    CVertexBuffer* backgroundQuad = nullptr;
    CVertexBuffer* outlineVertexBuffer = nullptr;
    CIndexBuffer* outlineIndexBuffer = nullptr;
    std::vector<float> imageVertices;
    std::vector<MinimapImage> images;
    std::vector<std::pair<int32, int32>> patchChunks;
    bool imageBufferStale = false;
    int32 pingSizeDivisor = 800;
    bool pingsStale = false;
    PingPool pings;
    std::vector<float> pingSprites;

    float outlinePoints[5][3] = {};
    CRenderTargetAsTexture revealTexture;
    SDrawCounts drawn;
};
