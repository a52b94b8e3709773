// The lake manager: the even-odd outline test, the water mesh over the
// terrain cells below the level, the lake commands' rebuild of the meshes in
// the running frame, the crop of each lake's view to its visible water, and
// the lakes' passes into their rectangles of the shared textures.

#include "render/environment/LakeManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderTarget.h"
#include "render/environment/CameraManager.h"
#include "render/environment/WaterManager.h"
#include "render/renderers/Renderer.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/resources/d3d9/Shader9.h"
#include "render/resources/ShaderManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QuorTest;

// Packs the outline as tightly laid out float pairs, x then z, 8 bytes a point, which is the raw
// form AddLake and the lake commands take. Three points give 24 bytes; an empty outline gives an
// empty buffer, to be passed with a count of 0.
std::vector<uint8> Points(const std::vector<std::pair<float, float>>& points)
{
    std::vector<uint8> bytes(points.size() * 8);
    for (size_t i = 0; i < points.size(); ++i) {
        const float xz[2] = {points[i].first, points[i].second};
        std::memcpy(bytes.data() + i * 8, xz, 8);
    }
    return bytes;
}

// Sets the level and the depth scale; the other fields keep the defaults of LakeParams.
LakeParams Params(float level, float depthScale = 1.0f)
{
    LakeParams params;
    params.Level = level;
    params.DepthScale = depthScale;
    return params;
}

// Adds a lake straight through the manager's byte interface, without an engine or a command
// stream. The count is in points, not bytes, so it has to come from the outline and not from the
// packed buffer.
SLake* Add(CLakeManager& lakes, const LakeParams& params, const std::vector<std::pair<float, float>>& outline)
{
    const std::vector<uint8> bytes = Points(outline);
    return lakes.AddLake(reinterpret_cast<const uint8*>(&params), static_cast<int32>(outline.size()), bytes.data());
}

// A flat terrain of 32 x 32 tiles at the height.
std::unique_ptr<CTerrainData> Flat(float height)
{
    auto terrain = std::make_unique<CTerrainData>();
    TerrainCreateParams params;
    params.sizeXTiles = 32;
    params.sizeZTiles = 32;
    params.initialHeight = height;
    params.resolution = 1;
    // EXPECT and not ASSERT, because a function that returns a value can't use gtest's fatal
    // checks. A terrain that fails to build is reported here and still returned.
    EXPECT_EQ(terrain->Create(nullptr, params), 1);
    return terrain;
}

// An even-odd test counts the edges a ray from the point crosses. Going towards +x from (1.5, 3.5)
// it crosses the arm's edge at x = 2, one crossing, so inside; from (3.5, 3.5) it crosses none, so
// outside, although the point lies within the outline's 0..4 bounding square.
TEST(LakeManager, AnLShapedOutlineHoldsTheCellsOfItsTwoArms)
{
    CLakeManager lakes;
    // An L: the full bottom row 0..4 x 0..2 and the left arm 0..2 x 2..4.
    SLake* lake = Add(lakes, Params(1.0f), {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
    struct Case
    {
        float x, z;
        bool inside;
    };
    // The points sit in both arms, in the notch and beyond the outline, and none lies on an edge,
    // so the table does not settle which side an edge belongs to. (2.5, 2.5) and (1.5, 2.5) are
    // the close pair on either side of the notch's edge at x = 2.
    for (const Case& c : {Case {0.5f, 0.5f, true}, Case {3.5f, 1.5f, true}, Case {1.5f, 3.5f, true},
                          Case {3.5f, 3.5f, false}, Case {2.5f, 2.5f, false}, Case {1.5f, 2.5f, true},
                          Case {4.5f, 0.5f, false}, Case {-0.5f, 1.0f, false}, Case {3.0f, 3.0f, false}}) {
        EXPECT_EQ(PointInOutline(D3DXVECTOR2(c.x, c.z), *lake), c.inside) << c.x << ", " << c.z;
    }
}

// Degenerate outlines enclose no area. The line and the column are tested with points that lie
// right on them, which must still count as outside, and an outline without points must give false
// as well.
TEST(LakeManager, AnOutlineWithoutWidthOrDepthHoldsNoPoint)
{
    CLakeManager lakes;
    SLake* line = Add(lakes, Params(1.0f), {{0, 1}, {5, 1}, {2, 1}});
    EXPECT_FALSE(PointInOutline(D3DXVECTOR2(2.0f, 1.0f), *line));
    SLake* column = Add(lakes, Params(1.0f), {{3, 0}, {3, 4}});
    EXPECT_FALSE(PointInOutline(D3DXVECTOR2(3.0f, 2.0f), *column));
    SLake* empty = Add(lakes, Params(1.0f), {});
    EXPECT_FALSE(PointInOutline(D3DXVECTOR2(0.0f, 0.0f), *empty));
    // The ground at -1 is below the level 1, so it is the outline alone that keeps the mesh empty.
    // The temporary terrain lives until the end of this statement, long enough for the call.
    BuildLakeMesh(*line, Flat(-1.0f).get());
    EXPECT_TRUE(line->m_MeshVertices.empty());
}

// A cell gets water when it lies in the outline and its ground is strictly below the level. Cells
// do not share vertices, so the mesh has 4 vertices and 6 indices per wet cell: 3 x 2 tiles give 6
// cells, 24 vertices and 36 indices.
TEST(LakeManager, TheMeshCoversTheCellsBelowTheLevelWithFourCornersEach)
{
    struct Case
    {
        std::vector<std::pair<float, float>> outline;
        float ground, level;
        size_t cells;
    };
    // The last two cases keep the outline and lift the ground: at 2 it stands above the level 1,
    // and at exactly 1 the depth is 0, which counts as dry too.
    for (const Case& c : {Case {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, -2.0f, 1.0f, 6},
                          Case {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, -2.0f, 1.0f, 16},
                          Case {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 2.0f, 1.0f, 0},
                          Case {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 1.0f, 1.0f, 0}}) {
        CLakeManager lakes;
        // The scale 2 differs from the default of the helper so that a missing division shows:
        // ground -2 under level 1 is 3 deep and must be stored as 1.5.
        SLake* lake = Add(lakes, Params(c.level, 2.0f), c.outline);
        const auto terrain = Flat(c.ground);
        BuildLakeMesh(*lake, terrain.get());
        EXPECT_EQ(lake->m_MeshVertices.size(), c.cells * 4) << c.cells;
        EXPECT_EQ(lake->m_MeshIndices.size(), c.cells * 6) << c.cells;
        // A dry lake has no vertices to take bounds from, so the checks below are for the wet
        // cases.
        if (c.cells == 0)
            continue;
        for (const LakeVertex& v : lake->m_MeshVertices)
            EXPECT_FLOAT_EQ(v.Depth, (c.level - c.ground) / 2.0f) << "the depth relative to the scale";
        // The bounds follow the ground under the water and not the water surface: over flat ground
        // at -2 both the lower and the upper y are -2, though the level is 1.
        EXPECT_EQ(lake->m_BoundsMin, D3DXVECTOR3(0.0f, c.ground, 0.0f));
        EXPECT_EQ(lake->m_BoundsMax.y, c.ground);
    }
}

// The indices of a cell run a, b, c, b, d, c, with a at (x, z) and d at the opposite corner (x +
// 1, z + 1). The test guards against indices that reach into a neighbour's vertices, which the
// counts alone would not reveal.
TEST(LakeManager, EachCellsTrianglesRunOverItsOwnCorners)
{
    CLakeManager lakes;
    SLake* lake = Add(lakes, Params(1.0f), {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    const auto terrain = Flat(-1.0f);
    BuildLakeMesh(*lake, terrain.get());
    // Fatal checks, since the loop below indexes both arrays without asking for their size again.
    ASSERT_EQ(lake->m_MeshIndices.size(), 36u);
    ASSERT_EQ(lake->m_MeshVertices.size(), 24u);
    // Every cell's two triangles share the diagonal (x, z + 1)-(x + 1, z) and
    // together span one tile square.
    for (size_t cell = 0; cell < 6; ++cell) {
        const uint32* i = &lake->m_MeshIndices[cell * 6];
        const LakeVertex& a = lake->m_MeshVertices[i[0]];
        // The fifth index is the one corner that belongs to the second triangle alone, so it is
        // the corner opposite a.
        const LakeVertex& d = lake->m_MeshVertices[i[4]];
        EXPECT_EQ(i[1], i[3]);
        EXPECT_EQ(i[2], i[5]);
        EXPECT_FLOAT_EQ(d.X - a.X, 1.0f);
        EXPECT_FLOAT_EQ(d.Z - a.Z, 1.0f);
        // The cells are written row by row, x running fastest across the 3 tiles of a row: cell 4
        // starts at x = 4 % 3 = 1 and z = 4 / 3 = 1.
        EXPECT_FLOAT_EQ(a.X, static_cast<float>(cell % 3));
        EXPECT_FLOAT_EQ(a.Z, static_cast<float>(cell / 3));
    }
    // The lake still holds the mesh built above, so this also shows that a build without terrain
    // clears the old one.
    BuildLakeMesh(*lake, nullptr);
    EXPECT_TRUE(lake->m_MeshVertices.empty()) << "no terrain, no mesh";
}

// The choice returns indices into the distances, at most four. The first four lakes take the
// slots, then a nearer one takes over the slot of the farthest chosen. With 8, 3, 12, 20, 1, 15
// the 1 replaces 20, and 15 is not nearer than the remaining farthest, 12, which leaves 8, 3, 12,
// 1.
TEST(LakeManager, TheNearestFourLakesStayInPoolOrder)
{
    struct Case
    {
        std::vector<float> distances;
        std::vector<float> visible;
    };
    // The last case shows that slots are replaced in place and not sorted: from 9, 8, 7, 6 the 5
    // replaces 9, the 4 replaces 8 and the 3 replaces 7, giving 5, 4, 3, 6.
    for (const Case& c : {Case {{8, 3, 12, 20, 1, 15}, {8, 3, 12, 1}}, Case {{10, 20, 30, 40, 5}, {10, 20, 30, 5}},
                          Case {{5, 5, 5, 5, 5}, {5, 5, 5, 5}}, Case {{7, 2}, {7, 2}}, Case {{}, {}},
                          Case {{9, 8, 7, 6, 5, 4, 3}, {5, 4, 3, 6}}}) {
        std::vector<float> visible;
        for (size_t at : ChooseNearestLakes(c.distances))
            visible.push_back(c.distances[at]);
        EXPECT_EQ(visible, c.visible);
    }
}

// Runs the lake manager inside a started engine. The Lake helper only writes commands, which take
// effect when Frame processes them, whereas Water applies its setting at once.
class LakeManagerEngine : public GUIEngineFixture
{
protected:
    CLakeManager* Lakes() const { return dynamic_cast<CLakeManager*>(Engine()->GetManager(MANAGER_LAKE)); }
    void Frame()
    {
        BeginFrame();
        EndFrame();
        // A fatal check inside a helper leaves the helper and not the test, so after a failed
        // frame the test is marked as failed but runs on.
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    void Water(int32 quality)
    {
        RenderSettingsRecord record;
        // Slot 1 holds the water quality, where 0 turns the water off. The other slots keep the
        // record's defaults.
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
    }
    // Add and update share this payload: the id, the parameters as raw bytes, the number of
    // points, then the points at 8 bytes each. The order has to match what the command's reader
    // expects, since the stream carries no field names here.
    void Lake(int32 opcode, int32 id, float level, const std::vector<std::pair<float, float>>& outline)
    {
        const LakeParams params = Params(level);
        const std::vector<uint8> bytes = Points(outline);
        CCommand(Writer(), opcode)
            .Int(id)
            .Bytes(&params, sizeof(params))
            .Int(static_cast<int32>(outline.size()))
            .Bytes(bytes.data(), static_cast<uint32>(bytes.size()));
    }
};

// Follows one lake through add, update and remove. The update works on the record in place, so the
// pointer taken after the first frame is still good after the second; once the remove command has
// run it is no longer used.
TEST_F(LakeManagerEngine, TheLakeCommandsRebuildTheMeshesInTheNextFrame)
{
    ASSERT_TRUE(Start());
    Water(1);
    FlatTerrain(Writer(), 32, -2.0f);
    Lake(RC_ADD_LAKE, 40, 1.0f, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    Frame();
    ASSERT_EQ(Lakes()->GetLakeCount(), 1);
    SLake* lake = Lakes()->GetLakes()[0];
    EXPECT_EQ(lake->m_MeshVertices.size(), 24u);
    EXPECT_NE(lake->m_pVertices, nullptr);
    EXPECT_NE(lake->m_pIndices, nullptr);
    // The commands ask for a rebuild and the frame that carries it out takes the request back, so
    // an idle frame does not build again.
    EXPECT_FALSE(Lakes()->m_RebuildRequested);
    // Raised above the ground's level nothing of it is wet any more.
    Lake(RC_UPDATE_LAKE, 40, -3.0f, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    Frame();
    EXPECT_TRUE(lake->m_MeshVertices.empty());
    // An empty mesh has no vertex buffer, so a drawer has to expect null here for a lake that
    // still exists.
    EXPECT_EQ(lake->m_pVertices, nullptr);
    CCommand(Writer(), RC_REMOVE_LAKE).Int(40);
    Frame();
    EXPECT_EQ(Lakes()->GetLakeCount(), 0);
}

// With the quality at 0 the lake is stored but its rebuild request stays pending. Turning the
// water on is then enough for the next frame to build the 24 vertices, without the lake being sent
// again.
TEST_F(LakeManagerEngine, WithTheWaterOffTheMeshWaits)
{
    ASSERT_TRUE(Start());
    Water(0);
    FlatTerrain(Writer(), 32, -2.0f);
    Lake(RC_ADD_LAKE, 41, 1.0f, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    Frame();
    ASSERT_EQ(Lakes()->GetLakeCount(), 1);
    EXPECT_TRUE(Lakes()->GetLakes()[0]->m_MeshVertices.empty());
    EXPECT_TRUE(Lakes()->m_RebuildRequested);
    Water(1);
    Frame();
    EXPECT_EQ(Lakes()->GetLakes()[0]->m_MeshVertices.size(), 24u);
}

// The index taken by the view functions is the position among the visible lakes, not the lake's id
// or its place in the pool. Two visible lakes split the textures into an upper and a lower half.
TEST_F(LakeManagerEngine, TheVisibleLakesShareTheTexturesByTheirNumber)
{
    ASSERT_TRUE(Start());
    Water(1);
    FlatTerrain(Writer(), 64, -2.0f);
    Lake(RC_ADD_LAKE, 50, 1.0f, {{10, 10}, {14, 10}, {14, 14}, {10, 14}});
    Lake(RC_ADD_LAKE, 51, 1.0f, {{20, 10}, {24, 10}, {24, 14}, {20, 14}});
    // Looking down on both from high above.
    const float eye[3] = {17.0f, 60.0f, -10.0f};
    const float target[3] = {17.0f, 0.0f, 12.0f};
    CurrentCamera(Writer(), 52, eye, target);
    Frame();
    Frame();
    ASSERT_EQ(Lakes()->GetVisibleLakes().size(), 2u);
    EXPECT_EQ(Lakes()->GetVisibleLakes()[0], Lakes()->GetLakes()[0]);
    const LakeViewRect& upper = Lakes()->GetViewRect(0);
    const LakeViewRect& lower = Lakes()->GetViewRect(1);
    EXPECT_EQ(std::vector<float>({upper.X0, upper.X1, upper.Y0, upper.Y1}), std::vector<float>({0, 1, 0, 0.5f}));
    EXPECT_EQ(std::vector<float>({lower.X0, lower.X1, lower.Y0, lower.Y1}), std::vector<float>({0, 1, 0.5f, 1}));
    // Mirroring a height at the level gives 2 * level - y, here 2 * 1 - 60 = -58, while x and z
    // stay as they are.
    EXPECT_EQ(Lakes()->GetMirroredEye(0), D3DXVECTOR3(17.0f, 2.0f - 60.0f, -10.0f));
    // The first lake's cells span 10..14 in x and z, from the ground up to the level.
    EXPECT_TRUE(Lakes()->BoxTouchesVisibleLake(0, D3DXVECTOR3(14, -3, 14), D3DXVECTOR3(16, 3, 16))) << "touching counts";
    EXPECT_FALSE(Lakes()->BoxTouchesVisibleLake(0, D3DXVECTOR3(15, -3, 15), D3DXVECTOR3(16, 3, 16)));
    // The second lake ends at x = 24, and the sphere reaches from 26 down to 26 - 2 = 24, so
    // contact at a single point is enough.
    EXPECT_TRUE(Lakes()->SphereTouchesVisibleLake(1, D3DXVECTOR3(26.0f, -2.0f, 12.0f), 2.0f));
    EXPECT_FALSE(Lakes()->SphereTouchesVisibleLake(2, D3DXVECTOR3(12.0f, 0.0f, 12.0f), 5.0f)) << "no third visible lake";

    // A camera exactly at the water level sees neither lake.
    const float level[3] = {17.0f, 1.0f, -10.0f};
    // The same camera is moved to y = 1, the level of both lakes, so its height above the water is
    // 0.
    CameraCommand(Writer(), RC_UPDATE_CAMERA, 52, level, target);
    Frame();
    EXPECT_TRUE(Lakes()->GetVisibleLakes().empty());
    EXPECT_EQ(Lakes()->GetViewRect(1).Y0, 0.5f) << "without visible lakes the rectangles stay";
}

// A lake record with the bounds its mesh would give.
SLake BoundedLake(float level, float x0, float z0, float x1, float z1)
{
    SLake lake;
    lake.m_Params.Level = level;
    // The box runs from 2 below the level up to the level. The crop tests need a lake with bounds
    // but no terrain, mesh or manager.
    lake.m_BoundsMin = D3DXVECTOR3(x0, level - 2.0f, z0);
    lake.m_BoundsMax = D3DXVECTOR3(x1, level, z1);
    return lake;
}

// A camera's matrices as the crop needs them: the product of view and projection takes the world
// to clip space, and its inverse leads from clip space back to the world.
struct SView
{
    D3DXMATRIX View, Projection, ViewProjection, Inverse;
};

// The eye must not stand exactly above or below the target, because the view direction would then
// be parallel to the up vector and the look-at matrix undefined. That is why the camera at (12,
// 40, 11) looks at z = 12.
SView LookingAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
{
    SView v;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&v.View, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&v.Projection, 0.9f, 1.0f, 0.5f, 600.0f);
    // D3DX transforms row vectors, so the matrix that applies first stands on the left: view, then
    // projection, and a crop is appended on the right.
    v.ViewProjection = v.View * v.Projection;
    MatrixInverseOrIdentity(&v.Inverse, &v.ViewProjection);
    return v;
}

// Transforms a point as a row vector and divides by w, giving clip-space coordinates or, with a
// texture matrix, texture coordinates. It expects a point with w other than 0, which holds for
// points in front of the camera.
D3DXVECTOR3 Project(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR4 out;
    const D3DXVECTOR4 in(p.x, p.y, p.z, 1.0f);
    D3DXVec4Transform(&out, &in, &m);
    return D3DXVECTOR3(out.x / out.w, out.y / out.w, out.z / out.w);
}

// Compares within a few units in the last place, so it is meant for matrices that are set to the
// identity and not for ones that come out near it through calculation.
void ExpectIdentity(const D3DXMATRIX& m, const char* what)
{
    for (int32 r = 0; r < 4; ++r) {
        for (int32 c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << what << " [" << r << "][" << c << "]";
    }
}

// The crop scales and shifts clip space so that the visible part of the water surface just fills
// -1..1 in x and y. Mode 1 also moves the nearest water to depth 0; for mode 0 the test asks
// nothing of the depth.
TEST(LakeManager, TheCropMakesTheWholeVisibleWaterFillTheClipSquare)
{
    const SLake lake = BoundedLake(1.0f, 10.0f, 10.0f, 14.0f, 14.0f);
    // Three cameras that see the whole lake, from above and from the sides.
    for (const D3DXVECTOR3& eye : {D3DXVECTOR3(12.0f, 40.0f, 11.0f), D3DXVECTOR3(0.0f, 20.0f, -5.0f),
                                   D3DXVECTOR3(30.0f, 8.0f, 20.0f)}) {
        const SView v = LookingAt(eye, D3DXVECTOR3(12.0f, 1.0f, 12.0f));
        for (int32 mode : {0, 1}) {
            const D3DXMATRIX cropped = v.ViewProjection * LakeCropMatrix(lake, v.Inverse, mode, v.ViewProjection);
            float lo[3] = {1e9f, 1e9f, 1e9f};
            float hi[3] = {-1e9f, -1e9f, -1e9f};
            // The water is a flat rectangle wholly in view, so its smallest and largest projected
            // x and y fall on its corners and four points are enough. They lie at the level, y =
            // 1, and not at the bottom of the box.
            for (const D3DXVECTOR3& corner : {D3DXVECTOR3(10, 1, 10), D3DXVECTOR3(10, 1, 14), D3DXVECTOR3(14, 1, 14),
                                              D3DXVECTOR3(14, 1, 10)}) {
                const D3DXVECTOR3 p = Project(corner, cropped);
                for (int32 i = 0; i < 3; ++i) {
                    // Reads x, y and z as an array of three floats, which relies on their lying
                    // next to one another in the vector.
                    lo[i] = std::min(lo[i], (&p.x)[i]);
                    hi[i] = std::max(hi[i], (&p.x)[i]);
                }
            }
            EXPECT_NEAR(lo[0], -1.0f, 1e-4f) << eye.x << " mode " << mode;
            EXPECT_NEAR(hi[0], 1.0f, 1e-4f) << eye.x << " mode " << mode;
            EXPECT_NEAR(lo[1], -1.0f, 1e-4f) << eye.x << " mode " << mode;
            EXPECT_NEAR(hi[1], 1.0f, 1e-4f) << eye.x << " mode " << mode;
            if (mode == 1) {
                EXPECT_NEAR(lo[2], 0.0f, 1e-4f) << "the nearest water at depth 0";
                EXPECT_LE(hi[2], 1.0f + 1e-4f);
            }
        }
    }
}

// Water larger than the view must not zoom the view out, so its extent is limited to the clip
// square. Where no visible area is left, the crop falls back to the identity, since scaling an
// extent of 0 up to 2 would divide by zero.
TEST(LakeManager, WaterBeyondTheViewIsCroppedToTheViewAndAVanishedLakeKeepsTheView)
{
    // The camera looks down at about 73 degrees and its half angle of view is 0.45 radians, about
    // 26 degrees, so even the top edge of the picture meets the water and no horizon shows.
    const SView v = LookingAt(D3DXVECTOR3(12.0f, 40.0f, 0.0f), D3DXVECTOR3(12.0f, 1.0f, 12.0f));
    // A sea of a lake covering all the camera sees: the view stays as it is.
    const SLake sea = BoundedLake(1.0f, -5000.0f, -5000.0f, 5000.0f, 5000.0f);
    const D3DXMATRIX whole = LakeCropMatrix(sea, v.Inverse, 0, v.ViewProjection);
    for (int32 r = 0; r < 4; ++r) {
        for (int32 c = 0; c < 4; ++c)
            EXPECT_NEAR(whole.m[r][c], r == c ? 1.0f : 0.0f, 1e-4f) << r << ", " << c;
    }
    // Bounds that collapsed to a line, and a lake behind the camera: no
    // infinite matrix, the uncropped view.
    ExpectIdentity(LakeCropMatrix(BoundedLake(1.0f, 12.0f, 10.0f, 12.0f, 14.0f), v.Inverse, 0, v.ViewProjection),
                   "a line of water");
    ExpectIdentity(LakeCropMatrix(BoundedLake(1.0f, 12.0f, -300.0f, 14.0f, -290.0f), v.Inverse, 1, v.ViewProjection),
                   "water behind the camera");
    ExpectIdentity(LakeCropMatrix(SLake(), v.Inverse, 0, v.ViewProjection), "a lake without a mesh");
}

// The texture size is the scene's, with each side limited to 512 on its own: 800 x 600 gives 512 x
// 512 and 300 x 200 stays. One lake takes the whole texture, two take halves, three or four take
// quadrants, so lake 2 of 3 starts at (0, 256) and is 256 x 256.
TEST(LakeManager, TheViewRectanglesSplitTheTexturesByTheNumberOfLakes)
{
    struct Case
    {
        int32 sceneW, sceneH;
        size_t lakes, lake;
        Viewport expected;
    };
    for (const Case& c : {Case {800, 600, 3, 2, {0, 256, 256, 256}}, Case {1280, 1024, 2, 1, {0, 256, 512, 256}},
                          Case {64, 64, 1, 0, {0, 0, 64, 64}}, Case {300, 200, 4, 3, {150, 100, 150, 100}}}) {
        int32 w = 0;
        int32 h = 0;
        LakeTextureSize(c.sceneW, c.sceneH, w, h);
        LakeViewRect rects[4] = {};
        ASSERT_TRUE(LakeViewRects(c.lakes, rects));
        const Viewport got = LakeViewport(rects[c.lake], w, h);
        EXPECT_EQ(std::vector<uint32>({got.X, got.Y, got.Width, got.Height}),
                  std::vector<uint32>({c.expected.X, c.expected.Y, c.expected.Width, c.expected.Height}))
            << c.sceneW << " x " << c.sceneH << ", lake " << c.lake << " of " << c.lakes;
    }
    LakeViewRect kept[4] = {{0.1f, 0.2f, 0.3f, 0.4f}};
    // The false result tells the caller that nothing was written, so rectangles from an earlier
    // call remain in force.
    EXPECT_FALSE(LakeViewRects(0, kept));
    EXPECT_EQ(kept[0].X0, 0.1f) << "without lakes the rectangles stay";
}

// Put into the lake renderer's slot: what every pass shows it.
class CLakePassRecorder : public CRenderer
{
public:
    // Copies the pass word, the viewport and the camera's matrices while the pass is running. They
    // change from pass to pass within one frame, so reading them after the frame would show the
    // last state.
    void Render() override
    {
        SPass pass;
        pass.m_Word = GetEngine()->GetPassFlags();
        GetEngine()->m_pDevice->GetViewport(pass.m_Viewport);
        auto* cameras = dynamic_cast<CCameraManager*>(GetEngine()->GetManager(MANAGER_CAMERA));
        if (CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr) {
            pass.m_View = camera->GetView();
            pass.m_Projection = camera->GetProjection();
        }
        m_Passes.push_back(pass);
    }
    // One call of Render. The word is the engine's pass flags: the tests find 0x1000 shifted by
    // the lake index for a reflection, 0x10000 shifted likewise for a refraction, and 1 for the
    // main pass.
    struct SPass
    {
        uint32 m_Word = 0;
        Viewport m_Viewport;
        D3DXMATRIX m_View;
        D3DXMATRIX m_Projection;
    };
    std::vector<SPass> m_Passes;
};

// Puts a recorder in the place of the lake renderer to observe the passes. Install comes after
// AddLakes in the tests, so the frames run there are not recorded.
class LakeManagerPasses : public LakeManagerEngine
{
protected:
    // The recorder is a member of this fixture, so the engine has to get its own renderer back
    // before the base class takes it down. The comparison also covers tests that never installed
    // the recorder, and the null checks cover a start that failed.
    void TearDown() override
    {
        if (m_Interface && Engine() && Engine()->m_Renderers[RENDERER_LAKE] == &m_Recorder)
            Engine()->m_Renderers[RENDERER_LAKE] = m_Original;
        LakeManagerEngine::TearDown();
    }
    void Install()
    {
        // A reference to the engine's slot, so that the assignment below changes the engine and
        // not a local copy. Call this once per test: a second call would store the recorder itself
        // as the original.
        CRenderer*& slot = Engine()->m_Renderers[RENDERER_LAKE];
        m_Original = slot;
        m_Recorder.SetEngine(Engine());
        slot = &m_Recorder;
    }
    void Settings(int32 quality, bool reflection, bool refraction)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        record.m_Settings[2] = reflection ? 1 : 0;
        record.m_Settings[3] = refraction ? 1 : 0;
        Engine()->ApplySettings(record, 1);
    }
    // Lakes of 4 x 4 tiles side by side at level 1 over ground at -2, and a
    // camera high above them.
    void AddLakes(int32 count)
    {
        FlatTerrain(Writer(), 64, -2.0f);
        for (int32 i = 0; i < count; ++i) {
            // The lakes start at x = 10, 20 and 30 and are 4 wide, which leaves 6 tiles of dry
            // ground between neighbours. They lie at z 20..24 in front of the camera.
            const float x = 10.0f + 10.0f * static_cast<float>(i);
            Lake(RC_ADD_LAKE, 70 + i, 1.0f, {{x, 20}, {x + 4, 20}, {x + 4, 24}, {x, 24}});
        }
        const float eye[3] = {25.0f, 50.0f, 0.0f};
        const float target[3] = {25.0f, 0.0f, 22.0f};
        CurrentCamera(Writer(), 79, eye, target);
        Frame();
        Frame();
    }
    // Returns the words of the lakes' own passes in drawing order. The mask 0xFF000 covers the
    // reflection and refraction bits, and words that also carry a bit of 0x60 are left out. So
    // 0x20000 is kept, while the main pass's 1 is not.
    std::vector<uint32> LakeWords() const
    {
        std::vector<uint32> words;
        for (const auto& pass : m_Recorder.m_Passes) {
            if (pass.m_Word & 0xFF000u && !(pass.m_Word & 0x60u))
                words.push_back(pass.m_Word);
        }
        return words;
    }
    CCamera* ActiveCamera() const
    {
        auto* cameras = dynamic_cast<CCameraManager*>(Engine()->GetManager(MANAGER_CAMERA));
        return cameras ? cameras->GetActiveCamera() : nullptr;
    }
    static void ExpectMatrix(const D3DXMATRIX& got, const D3DXMATRIX& expected, const char* what)
    {
        for (int32 r = 0; r < 4; ++r) {
            for (int32 c = 0; c < 4; ++c)
                EXPECT_NEAR(got.m[r][c], expected.m[r][c], 1e-3f) << what << " [" << r << "][" << c << "]";
        }
    }

    CLakePassRecorder m_Recorder;
    CRenderer* m_Original = nullptr;
};

// The passes go round the lakes twice: first the refractions of all three, then their reflections,
// and not both for one lake before the next.
TEST_F(LakeManagerPasses, EachVisibleLakeGetsARefractionThenAReflectionPassInItsRectangle)
{
    ASSERT_TRUE(Start());
    Settings(3, true, true);
    AddLakes(3);
    ASSERT_EQ(Lakes()->GetVisibleLakes().size(), 3u);
    Install();
    Frame();
    EXPECT_EQ(LakeWords(), (std::vector<uint32> {0x10000, 0x20000, 0x40000, 0x1000, 0x2000, 0x4000}));
    // The 64 x 64 scene gives 64 x 64 textures; three lakes take three quadrants.
    ASSERT_NE(Lakes()->GetReflectionTexture(), nullptr);
    EXPECT_EQ(Lakes()->GetReflectionTexture()->GetDesc().Width, 64);
    // The left and top edges of the quadrants in pixels, each 32 x 32, in the order in which the
    // lakes take them.
    const uint32 quadrants[3][2] = {{0, 0}, {32, 0}, {0, 32}};
    size_t lake = 0;
    for (const auto& pass : m_Recorder.m_Passes) {
        if (!(pass.m_Word & 0xFF000u) || (pass.m_Word & 0x60u))
            continue;
        // Six passes go over three lakes, so the count wraps: the fourth recorded pass is the
        // first lake's reflection and must use the first quadrant again.
        const uint32* at = quadrants[lake++ % 3];
        EXPECT_EQ(std::vector<uint32>({pass.m_Viewport.X, pass.m_Viewport.Y, pass.m_Viewport.Width, pass.m_Viewport.Height}),
                  std::vector<uint32>({at[0], at[1], 32, 32}))
            << std::hex << pass.m_Word;
    }
    EXPECT_EQ(Lakes()->GetPassLakeIndex(), 0u) << "both rounds went once through the lakes";
    EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u) << "every pass popped its entry";

    // Without reflection only the refraction passes; water off, none.
    Settings(3, false, true);
    // The recorder adds to its list frame by frame, so the earlier passes have to go before the
    // next frame is compared.
    m_Recorder.m_Passes.clear();
    Frame();
    EXPECT_EQ(LakeWords(), (std::vector<uint32> {0x10000, 0x20000, 0x40000}));
    EXPECT_EQ(Lakes()->GetReflectionTexture(), nullptr);
    Settings(0, false, true);
    m_Recorder.m_Passes.clear();
    Frame();
    EXPECT_TRUE(LakeWords().empty());
}

// The lake passes change the scene camera itself, which is why the main pass and the camera after
// the frame are compared with the matrices saved beforehand.
TEST_F(LakeManagerPasses, TheReflectionPassSeesTheCameraMirroredAtTheLakeAndTheSceneGetsItBack)
{
    ASSERT_TRUE(Start());
    Settings(3, true, true);
    AddLakes(1);
    ASSERT_EQ(Lakes()->GetVisibleLakes().size(), 1u);
    Install();
    CCamera* camera = ActiveCamera();
    ASSERT_NE(camera, nullptr);
    const D3DXMATRIX sceneView = camera->GetView();
    const D3DXMATRIX sceneProjection = camera->GetProjection();
    Frame();
    const CLakePassRecorder::SPass* reflection = nullptr;
    const CLakePassRecorder::SPass* refraction = nullptr;
    const CLakePassRecorder::SPass* main = nullptr;
    // The pointers lead into the recorder's list, so no further frame may be recorded while they
    // are in use: a growing vector would move its elements.
    for (const auto& pass : m_Recorder.m_Passes) {
        if (pass.m_Word == 0x1000)
            reflection = &pass;
        else if (pass.m_Word == 0x10000)
            refraction = &pass;
        else if (pass.m_Word == 1)
            main = &pass;
    }
    ASSERT_NE(reflection, nullptr);
    ASSERT_NE(refraction, nullptr);
    ASSERT_NE(main, nullptr);
    // The plane is -y + 1.05 = 0, that is y = 1.05, slightly above the lake's level of 1.
    const D3DXPLANE mirror(0.0f, -1.0f, 0.0f, 1.05f);
    D3DXMATRIX reflect;
    MatrixReflect(&reflect, &mirror);
    // The reflection stands on the left, so the world is mirrored first and then seen through the
    // unchanged scene view.
    ExpectMatrix(reflection->m_View, reflect * sceneView, "the view mirrored at the level + 0.05");
    // The mirrored, clipped and cropped projection draws what lies above
    // the mirror plane and clips what lies below it.
    auto clipZ = [&](float y) {
        // The point lies over the middle of the lake, which spans 10..14 in x and 20..24 in z, so
        // its depth decides and not the sides of the view. Direct3D clips a point whose clip-space
        // z is below 0.
        const D3DXMATRIX m = reflection->m_View * reflection->m_Projection;
        const D3DXVECTOR4 p(12.0f, y, 22.0f, 1.0f);
        D3DXVECTOR4 out;
        D3DXVec4Transform(&out, &p, &m);
        return out.z;
    };
    EXPECT_GE(clipZ(1.2f), 0.0f);
    EXPECT_LT(clipZ(0.9f), 0.0f);
    // The refraction keeps the view and clips above the level + 0.3.
    ExpectMatrix(refraction->m_View, sceneView, "the refraction view");
    auto refractedZ = [&](float y) {
        const D3DXMATRIX m = refraction->m_View * refraction->m_Projection;
        const D3DXVECTOR4 p(12.0f, y, 22.0f, 1.0f);
        D3DXVECTOR4 out;
        D3DXVec4Transform(&out, &p, &m);
        return out.z;
    };
    EXPECT_GE(refractedZ(1.0f), 0.0f) << "below the plane y = 1.3 is drawn";
    EXPECT_LT(refractedZ(1.6f), 0.0f) << "above it is clipped";
    ExpectMatrix(main->m_View, sceneView, "the main pass's view");
    ExpectMatrix(main->m_Projection, sceneProjection, "the main pass's projection");
    ExpectMatrix(camera->GetView(), sceneView, "the view after the frame");
    // A single lake's texture matrix is its refraction view-projection
    // with the texture bias; the lake's corners land inside 0..1.
    const D3DXMATRIX texture = Lakes()->GetLakeTextureMatrix(0, false);
    D3DXMATRIX bias;
    D3DXMatrixIdentity(&bias);
    // Takes clip space to texture space: u = 0.5 x + 0.5 and v = -0.5 y + 0.5, so the upper left
    // corner (-1, 1) becomes (0, 0). The minus sign is needed because v grows downwards. One lake
    // owns the whole texture, so no further scaling to a rectangle follows.
    bias._11 = 0.5f;
    bias._22 = -0.5f;
    bias._41 = 0.5f;
    bias._42 = 0.5f;
    ExpectMatrix(texture, Lakes()->GetVisibleLakes()[0]->m_RefractionViewProjection * bias, "one lake's texture matrix");
}

// A pass whose texture can't be bound is skipped without drawing, but it must still leave the
// camera, the target stack and the lake index in step, or the reflection passes that follow would
// work on the wrong lake.
TEST_F(LakeManagerPasses, APassThatCanNotBindItsTextureLeavesTheSceneCameraAndTheTargetsAsTheyWere)
{
    ASSERT_TRUE(Start());
    Settings(3, true, true);
    AddLakes(2);
    ASSERT_EQ(Lakes()->GetVisibleLakes().size(), 2u);
    CCamera* camera = ActiveCamera();
    ASSERT_NE(camera, nullptr);
    const D3DXMATRIX sceneView = camera->GetView();
    const D3DXMATRIX sceneProjection = camera->GetProjection();
    // The refraction texture without its device binds nothing.
    CRenderTarget* refraction = Lakes()->GetRefractionTexture();
    ASSERT_NE(refraction, nullptr);
    CDirect3D* device = refraction->device;
    refraction->device = nullptr;
    Install();
    Frame();
    // Restored straight after the frame and ahead of the checks, so that the texture has its
    // device again for whatever uses it later.
    refraction->device = device;
    EXPECT_EQ(LakeWords(), (std::vector<uint32> {0x1000, 0x2000})) << "only the reflection passes are drawn";
    EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u);
    const uint32 halves[2] = {0, 32};
    size_t lake = 0;
    for (const auto& pass : m_Recorder.m_Passes) {
        if (pass.m_Word == 1) {
            ExpectMatrix(pass.m_View, sceneView, "the main pass's view");
            ExpectMatrix(pass.m_Projection, sceneProjection, "the main pass's projection");
        } else if ((pass.m_Word & 0xF000u) && !(pass.m_Word & 0x60u)) {
            // Two lakes share a height of 64, so their halves start at 0 and 32. The reflections
            // land there even though both refraction passes before them were skipped, which shows
            // that the index moved on.
            EXPECT_EQ(pass.m_Viewport.Y, halves[lake++]) << "each lake's own half";
        }
    }
    EXPECT_EQ(Lakes()->GetPassLakeIndex(), 0u);
}

TEST_F(LakeManagerPasses, TheTextureMatrixMapsEachLakeIntoItsRectangle)
{
    ASSERT_TRUE(Start());
    Settings(3, true, true);
    AddLakes(3);
    ASSERT_EQ(Lakes()->GetVisibleLakes().size(), 3u);
    for (int32 i = 0; i < 3; ++i) {
        const SLake& lake = *Lakes()->GetVisibleLakes()[static_cast<size_t>(i)];
        const LakeViewRect& r = Lakes()->GetViewRect(static_cast<size_t>(i));
        for (bool reflection : {false, true}) {
            const D3DXMATRIX m = Lakes()->GetLakeTextureMatrix(i, reflection);
            float lo[2] = {1e9f, 1e9f};
            float hi[2] = {-1e9f, -1e9f};
            // The corners take x and z from the bounds but their height from the level 1, because
            // the y of the bounds is the ground's.
            for (const D3DXVECTOR3& corner :
                 {D3DXVECTOR3(lake.m_BoundsMin.x, 1.0f, lake.m_BoundsMin.z), D3DXVECTOR3(lake.m_BoundsMin.x, 1.0f, lake.m_BoundsMax.z),
                  D3DXVECTOR3(lake.m_BoundsMax.x, 1.0f, lake.m_BoundsMax.z), D3DXVECTOR3(lake.m_BoundsMax.x, 1.0f, lake.m_BoundsMin.z)}) {
                const D3DXVECTOR3 p = Project(corner, m);
                for (int32 k = 0; k < 2; ++k) {
                    lo[k] = std::min(lo[k], (&p.x)[k]);
                    hi[k] = std::max(hi[k], (&p.x)[k]);
                }
            }
            EXPECT_NEAR(lo[0], r.X0, 1e-3f) << i << (reflection ? " reflected" : " refracted");
            EXPECT_NEAR(hi[0], r.X1, 1e-3f) << i << (reflection ? " reflected" : " refracted");
            EXPECT_NEAR(lo[1], r.Y0, 1e-3f) << i << (reflection ? " reflected" : " refracted");
            EXPECT_NEAR(hi[1], r.Y1, 1e-3f) << i << (reflection ? " reflected" : " refracted");
        }
    }
    ExpectIdentity(Lakes()->GetLakeTextureMatrix(3, false), "no fourth lake");
}

// Decides what is worth drawing into a lake's reflection: the top of the sphere must rise above
// the level and the sphere must touch the lake's view. A view index beyond the visible lakes gives
// false.
TEST_F(LakeManagerPasses, ASphereIsInALakesReflectionViewOnlyAboveItsWaterAndInItsView)
{
    ASSERT_TRUE(Start());
    Settings(3, true, true);
    AddLakes(1);
    ASSERT_EQ(Lakes()->GetReflectionViewCount(), 1);
    struct Case
    {
        const char* what;
        int32 view;
        float centre[3];
        float radius;
        bool in;
    };
    // The top is the centre's height plus the radius: 0.5 + 0.5 = 1 only reaches the level and is
    // out, 0.5 + 0.55 = 1.05 is in. The sphere beside the lake reaches 9 + 1.5 = 10.5, past the
    // shore at x = 10.
    for (const Case& c : {Case {"over the water", 0, {12.0f, 2.0f, 22.0f}, 0.5f, true},
                          Case {"its top at the level", 0, {12.0f, 0.5f, 22.0f}, 0.5f, false},
                          Case {"its top just above the level", 0, {12.0f, 0.5f, 22.0f}, 0.55f, true},
                          Case {"far to the side", 0, {200.0f, 2.0f, 22.0f}, 1.0f, false},
                          Case {"beside the lake, its edge reaching in", 0, {9.0f, 2.0f, 22.0f}, 1.5f, true},
                          Case {"a second lake that is not there", 1, {12.0f, 2.0f, 22.0f}, 0.5f, false},
                          Case {"a fifth view", 4, {12.0f, 2.0f, 22.0f}, 0.5f, false}}) {
        EXPECT_EQ(Lakes()->IsSphereInReflectionView(c.view, c.radius, c.centre), c.in) << c.what;
    }
    // The render objects' second test is the lake's box, from the ground
    // under the water (-2) to the ground.
    const float inside[3] = {12.0f, -1.5f, 22.0f};
    const float outside[3] = {40.0f, -1.5f, 22.0f};
    // The centre is 0.5 above the box at y = -2 and the radius is 1, so the sphere cuts it. The
    // other sphere gets no nearer than x = 39, far from the lake's end at 14.
    EXPECT_TRUE(Lakes()->IsSphereInRefractionView(0, 1.0f, inside));
    EXPECT_FALSE(Lakes()->IsSphereInRefractionView(0, 1.0f, outside));
}

// Runs with the engine's own lake renderer, as no recorder is installed, and reads the textures
// back after the frames of AddLakes. Every pixel must still have the clear colour.
TEST_F(LakeManagerPasses, TheFirstLakePassClearsItsTextureGrey)
{
    ASSERT_TRUE(Start());
    Settings(3, true, true);
    AddLakes(1);
    for (CRenderTarget* texture : {Lakes()->GetReflectionTexture(), Lakes()->GetRefractionTexture()}) {
        auto* target = dynamic_cast<CRenderTarget9*>(texture);
        ASSERT_NE(target, nullptr);
        UINT w = 0;
        UINT h = 0;
        const std::vector<uint8> pixels = ReadPixels(target->GetColourSurface(0), &w, &h);
        // Four bytes a pixel. The check is fatal because an empty or short read would let the
        // colour count below pass without having looked at the whole texture.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h * 4);
        EXPECT_EQ(w, 64u);
        EXPECT_EQ(CountOtherPixels(pixels, 127, 127, 127), 0) << "cleared to (127, 127, 127)";
    }
    EXPECT_EQ(Device()->GetTargetSetsInUse(), 1u) << "the frame's own target is bound again";
}

// A texture exists while its setting is on, and the depth buffer while at least one of the two
// does. The textures and the shader defines follow from applying the settings, so they are checked
// without running a frame.
TEST_F(LakeManagerPasses, TheSettingsGiveTheTexturesAndTheLakeDefines)
{
    struct Case
    {
        int32 quality;
        bool reflection, refraction;
        bool reflectionTexture, refractionTexture, depth;
        std::vector<std::string> defines;
    };
    ASSERT_TRUE(Start());
    for (const Case& c : {Case {3, true, true, true, true, true, {"LAKE_REFLECTION_ENABLED", "LAKE_REFRACTION_ENABLED"}},
                          Case {1, false, true, false, true, true, {"LAKE_REFRACTION_ENABLED"}},
                          Case {1, true, false, true, false, true, {"LAKE_REFLECTION_ENABLED"}},
                          Case {1, false, false, false, false, false, {}}}) {
        Settings(c.quality, c.reflection, c.refraction);
        EXPECT_EQ(Lakes()->GetReflectionTexture() != nullptr, c.reflectionTexture) << c.quality << c.reflection << c.refraction;
        EXPECT_EQ(Lakes()->GetRefractionTexture() != nullptr, c.refractionTexture) << c.quality << c.reflection << c.refraction;
        EXPECT_EQ(Lakes()->GetDepthBuffer() != nullptr, c.depth) << c.quality << c.reflection << c.refraction;
        std::vector<std::string> defines;
        // The names are asked for in the order used by the table, so the two lists can be compared
        // directly.
        for (const char* name : {"LAKE_REFLECTION_ENABLED", "LAKE_REFRACTION_ENABLED"}) {
            if (Engine()->m_pDevice->GetShaderDefines()->HasDefine(name))
                defines.emplace_back(name);
        }
        EXPECT_EQ(defines, c.defines) << c.quality << c.reflection << c.refraction;
    }
    // The lake shader compiles with both lake defines.
    Settings(3, true, true);
    // Gives the shader manager up to 20 frames to work off its pending resources. The limit turns
    // a shader that never finishes into a failed check below instead of an endless loop.
    for (int32 frame = 0; frame < 20 && Shaders()->GetResourceCount() > 0; ++frame)
        Frame();
    auto* shader = dynamic_cast<CShader9*>(Lakes()->GetLakeShader());
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->GetEffect(), nullptr);
    EXPECT_EQ(shader->GetPassCount(0), 1);
    EXPECT_NE(Lakes()->GetRippleTexture(), nullptr);
    // A scene target of 1000 x 300 after a device reset: 512 x 300 textures.
    Settings(3, true, true);
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    RENDERTARGET_DESC description = SmallTarget("lake-scene-size");
    description.Width = 1000;
    description.Height = 300;
    CRenderTarget* scene = textures->CreateRenderTexture(description);
    ASSERT_NE(scene, nullptr);
    // The lake textures take their size from the frame target when there is one, so the reset
    // below must come after this assignment. The width 1000 is cut to 512 and the height 300
    // stays.
    Engine()->m_pFrameTarget = scene;
    Lakes()->OnDeviceReset();
    for (CRenderTarget* target : {Lakes()->GetReflectionTexture(), Lakes()->GetRefractionTexture(), Lakes()->GetDepthBuffer()}) {
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetDesc().Width, 512);
        EXPECT_EQ(target->GetDesc().Height, 300);
    }
    // The engine has to let go of the target before it is destroyed, or it would keep a pointer to
    // a texture that is gone.
    Engine()->m_pFrameTarget = nullptr;
    textures->DestroyRenderTexture(scene);
}

} // namespace
