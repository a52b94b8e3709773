#pragma once
// The lake manager, one of the render engine's managers: the inland lakes
// the world commands add, each a water level, a reference point, a colour
// and an outline, with a water mesh over the terrain tiles inside the
// outline that lie below the level.
//
// TODO: least form (the issue "Environment rendering"): the lakes' shared
// reflection and refraction textures, the crop matrices, the cropped passes
// and the view planes come with that issue; until then the visible lakes are
// chosen but no lake pass is added and no sphere is in a reflection view.

#include "engine/services/FreeingObjectPool.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>
#include <vector>

class CIndexBuffer;
class CTerrainData;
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

class CLakeManager : public CManager
{
public:
    static constexpr size_t kMaxVisibleLakes = 4;

    ~CLakeManager() override;

    // The lake's meshes are rebuilt after a lake command or a terrain edit.
    void PreRender() override;
    // The nearest lakes in the view above whose level the camera is, with
    // their rectangles of the shared textures and their mirrored eyes.
    void BeginFrame() override;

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
    const D3DXVECTOR3& GetMirroredEye(size_t visible) const { return m_MirroredEyes[visible]; }
    // Whether the box (or the cube around the sphere) touches the bounds of
    // visible lake i; touching counts.
    bool BoxTouchesVisibleLake(int32 visible, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const;
    bool SphereTouchesVisibleLake(int32 visible, const D3DXVECTOR3& centre, float radius) const;
    int32 GetReflectionViewCount() const { return 0; }
    bool IsSphereInReflectionView(int32 view, float radius, const float centre[3]) const
    {
        (void)view;
        (void)radius;
        (void)centre;
        return false;
    }
    bool IsSphereInRefractionView(int32 view, float radius, const float centre[3]) const
    {
        (void)view;
        (void)radius;
        (void)centre;
        return false;
    }

    // "Lakes changed": set by the lake commands and terrain edits, cleared
    // when the meshes are rebuilt.
    bool m_RebuildRequested = false;

private:
    void SetupLake(SLake& lake, const uint8* params, int32 count, const uint8* points);
    // The lake's mesh made again into new buffers.
    void RebuildLake(SLake& lake, const CTerrainData* terrain);
    void DestroyBuffers(SLake& lake);

    CFreeingObjectPool<SLake> m_Lakes {8};
    std::vector<SLake*> m_InUse;
    std::vector<SLake*> m_Visible;
    LakeViewRect m_ViewRects[kMaxVisibleLakes] = {};
    D3DXVECTOR3 m_MirroredEyes[kMaxVisibleLakes];
};
