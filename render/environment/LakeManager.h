#pragma once
// The lake manager, one of the render engine's managers: the inland lakes
// the world commands add, each a water level, a reference point, a colour
// and an outline, with a water mesh over the terrain tiles inside the
// outline that lie below the level. The nearest visible lakes share one
// reflection and one refraction texture, each lake drawing its passes into
// its own rectangle through a camera cropped to its visible water.

#include "engine/services/FreeingObjectPool.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/Direct3D.h"
#include "render/device/Manager.h"

#include <algorithm>
#include <cstring>
#include <vector>

class CCamera;
class CIndexBuffer;
class CRenderTarget;
class CShader;
class CTerrainData;
class CTexture;
class CVertexBuffer;

// The block of commands 152 and 153.
struct LakeParams
{
    float ReferenceX = 0.0f;
    float Level = 0.0f;
    float ReferenceZ = 0.0f;
    float DepthScale = 1.0f;
    float Colour[4] = {0.6f, 0.8f, 0.85f, 1.0f};
};
static_assert(sizeof(LakeParams) == 32, "lake parameters layout");

// A lake mesh vertex: map tile x and z, and the relative water depth.
struct LakeVertex
{
    float X;
    float Depth;
    float Z;
};
static_assert(sizeof(LakeVertex) == 12, "lake vertex layout");

struct SLake
{
    LakeParams m_Params;
    // Empty (min above max) until the mesh is built.
    D3DXVECTOR3 m_BoundsMin {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR3 m_BoundsMax {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    // A closed polygon of (x, z) points in the order received.
    std::vector<D3DXVECTOR2> m_Outline;
    // min x, min z, max x, max z.
    float m_OutlineBounds[4] = {3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    // Top, right, bottom, left, near, far of the cropped reflection view;
    // they face inwards.
    D3DXPLANE m_ViewPlanes[6];
    D3DXVECTOR3 m_MirroredEye {0.0f, 0.0f, 0.0f};
    // The scene's view-projection cropped to the lake's visible water, and
    // the mirrored one with its depth remapped as well.
    D3DXMATRIX m_RefractionViewProjection;
    D3DXMATRIX m_ReflectionViewProjection;
    CVertexBuffer* m_pVertices = nullptr;
    CIndexBuffer* m_pIndices = nullptr;
    // The mesh as it was last built, for the buffers and the lake renderer.
    std::vector<LakeVertex> m_MeshVertices;
    std::vector<uint32> m_MeshIndices;
};

// Even-odd test of the point against the lake's outline; an edge that meets
// the point's row only with its upper end is not counted. An outline of no
// width or depth holds no point.
bool PointInOutline(const D3DXVECTOR2& point, const SLake& lake);
// The lake's water mesh over the terrain: the cells whose centre lies inside
// the outline and that have a corner below the level, four vertices and two
// triangles each. The mesh stays empty without terrain.
void BuildLakeMesh(SLake& lake, const CTerrainData* terrain);

// The replacement rule of the visible lakes: the first four in order, then
// each nearer one takes the place of the farthest so far. Gives the chosen
// positions in list order.
std::vector<size_t> ChooseNearestLakes(const std::vector<float>& distances);

// A lake's part of the shared textures: x0, x1, y0, y1 in 0..1.
struct LakeViewRect
{
    float X0, X1, Y0, Y1;
};

// The corners of the clip volume, near and far in turn: top left, top
// right, bottom right, bottom left.
extern const D3DXVECTOR3 kLakeClipCorners[8];
// The matrix after m that makes m's view of the lake's visible water fill
// the clip square: the water rectangle of the lake's bounds clipped to the
// scene camera's footprint on the water plane (from its inverse
// view-projection). Mode 1 also maps the nearest depth to 0. The identity
// when the visible water collapses to a line or a point.
D3DXMATRIX LakeCropMatrix(const SLake& lake, const D3DXMATRIX& sceneInverseViewProjection, int32 mode,
                          const D3DXMATRIX& m);
// The six planes through the corners of the clip volume of the
// view-projection, facing into it when the matrix mirrors.
void LakeViewPlanes(const D3DXMATRIX& viewProjection, D3DXPLANE planes[6]);
// The reflection and refraction textures' size: the scene's, at most 512 each way.
void LakeTextureSize(int32 width, int32 height, int32& textureWidth, int32& textureHeight);
// The view rectangles for n visible lakes; false for none (the old ones stay).
bool LakeViewRects(size_t count, LakeViewRect rects[4]);
// The pixels of the rectangle in a texture of the size, truncated.
Viewport LakeViewport(const LakeViewRect& rect, int32 width, int32 height);

// The lake pass words: reflection of visible lake i, refraction of visible lake i.
constexpr uint32 LakeReflectionPass(size_t visible) { return 0x1000u << visible; }
constexpr uint32 LakeRefractionPass(size_t visible) { return 0x10000u << visible; }

class CLakeManager : public CManager
{
public:
    static constexpr size_t kMaxVisibleLakes = 4;

    ~CLakeManager() override;

    // The shared textures and the lake defines the water settings ask for,
    // the lake shader and the ripple texture. Always 1.
    int32 Init() override;
    void OnDeviceReset() override { ResizeTextures(); }
    // The lake's meshes are rebuilt after a lake command or a terrain edit;
    // then the refraction passes of the visible lakes, then their reflection passes.
    void PreRender() override;
    // The cropped camera of the next visible lake and its rectangle of the
    // shared texture; 0 skips the pass.
    int32 BeginPass() override;
    void EndPass() override;
    // The nearest lakes in the view above whose level the camera is, with
    // their rectangles of the shared textures, mirrored eyes, cropped
    // view-projections and view planes.
    void BeginFrame() override;
    // A change of the water settings starts again and asks for the shaders
    // to be rebuilt.
    void ApplySettings(int32* flags) override;
    void ReleaseTextures();
    void ResizeTextures();

    // Commands 152 to 154; the parameters are a LakeParams block, the points
    // n (x, z) float pairs.
    SLake* AddLake(const uint8* params, int32 count, const uint8* points);
    void UpdateLake(SLake* lake, const uint8* params, int32 count, const uint8* points);
    void RemoveLake(SLake* lake);
    // In the order of the list in use.
    const std::vector<SLake*>& GetLakes() const { return m_InUse; }
    int32 GetLakeCount() const { return static_cast<int32>(m_InUse.size()); }
    const std::vector<SLake*>& GetVisibleLakes() const { return m_Visible; }
    const LakeViewRect& GetViewRect(size_t visible) const { return m_ViewRects[visible]; }
    const D3DXVECTOR3& GetMirroredEye(size_t visible) const { return m_Visible[visible]->m_MirroredEye; }
    // Whether the box (or the cube around the sphere) touches the bounds of
    // visible lake i; touching counts.
    bool BoxTouchesVisibleLake(int32 visible, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const;
    bool SphereTouchesVisibleLake(int32 visible, const D3DXVECTOR3& centre, float radius) const;
    // The lakes whose passes run this scene.
    int32 GetReflectionViewCount() const
    {
        return static_cast<int32>(std::min(m_Visible.size(), kMaxVisibleLakes));
    }
    // Whether the sphere lies above the water of visible lake i and inside
    // its reflection view (its far plane aside).
    bool IsSphereInReflectionView(int32 visible, float radius, const float centre[3]) const;
    // The render objects' second lake test: the sphere touches the lake.
    bool IsSphereInRefractionView(int32 visible, float radius, const float centre[3]) const
    {
        return SphereTouchesVisibleLake(visible, D3DXVECTOR3(centre[0], centre[1], centre[2]), radius);
    }
    // The world-to-texture matrix into lake i's rectangle of the shared
    // reflection or refraction texture.
    D3DXMATRIX GetLakeTextureMatrix(int32 visible, bool reflection) const;

    CRenderTarget* GetReflectionTexture() const { return m_pReflection; }
    CRenderTarget* GetRefractionTexture() const { return m_pRefraction; }
    CRenderTarget* GetDepthBuffer() const { return m_pDepth; }
    CShader* GetLakeShader() const { return m_pShader; }
    CTexture* GetRippleTexture() const { return m_pRipples; }
    bool IsBackBufferRefraction() const { return m_BackBufferRefraction != 0; }
    size_t GetPassLakeIndex() const { return m_PassLake; }

    // "Lakes changed": set by the lake commands and terrain edits, cleared
    // when the meshes are rebuilt.
    bool m_RebuildRequested = false;

private:
    void SetupLake(SLake& lake, const uint8* params, int32 count, const uint8* points);
    // The lake's mesh made again into new buffers.
    void RebuildLake(SLake& lake, const CTerrainData* terrain);
    void DestroyBuffers(SLake& lake);
    // The ocean's refraction target, shared in back-buffer mode.
    CRenderTarget* OceanRefractionTarget() const;
    bool TextureSize(int32& width, int32& height) const;
    // Binds the target over the lake depth buffer after saving the targets
    // bound now; the first lake clears the whole texture, each lake draws
    // into its rectangle. 0 when a step fails.
    int32 BeginRenderToTexture(CRenderTarget* target);
    // The lake of the next pass, back to the first after the last.
    void NextPassLake();

    CFreeingObjectPool<SLake> m_Lakes {8};
    std::vector<SLake*> m_InUse;
    std::vector<SLake*> m_Visible;
    LakeViewRect m_ViewRects[kMaxVisibleLakes] = {};
    CCamera* m_pSceneCamera = nullptr;
    CShader* m_pShader = nullptr;
    CTexture* m_pRipples = nullptr;
    CRenderTarget* m_pReflection = nullptr;
    // In back-buffer mode the ocean's refraction target, not owned.
    CRenderTarget* m_pRefraction = nullptr;
    CRenderTarget* m_pDepth = nullptr;
    uint32 m_BackBufferRefraction = 0;
    D3DXMATRIX m_SavedView;
    D3DXMATRIX m_SavedProjection;
    size_t m_PassLake = 0;
};
