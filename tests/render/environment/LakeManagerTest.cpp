// The lake manager: the even-odd outline test, the water mesh over the
// terrain cells below the level, and the lake commands' rebuild of the
// meshes in the running frame.

#include "render/environment/LakeManager.h"

#include "render/core/RenderCommands.h"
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

std::vector<uint8> Points(const std::vector<std::pair<float, float>>& points)
{
    std::vector<uint8> bytes(points.size() * 8);
    for (size_t i = 0; i < points.size(); ++i) {
        const float xz[2] = {points[i].first, points[i].second};
        std::memcpy(bytes.data() + i * 8, xz, 8);
    }
    return bytes;
}

LakeParams Params(float level, float depthScale = 1.0f)
{
    LakeParams params;
    params.Level = level;
    params.DepthScale = depthScale;
    return params;
}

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
    EXPECT_EQ(terrain->Create(nullptr, params), 1);
    return terrain;
}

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
    for (const Case& c : {Case {0.5f, 0.5f, true}, Case {3.5f, 1.5f, true}, Case {1.5f, 3.5f, true},
                          Case {3.5f, 3.5f, false}, Case {2.5f, 2.5f, false}, Case {1.5f, 2.5f, true},
                          Case {4.5f, 0.5f, false}, Case {-0.5f, 1.0f, false}, Case {3.0f, 3.0f, false}}) {
        EXPECT_EQ(PointInOutline(D3DXVECTOR2(c.x, c.z), *lake), c.inside) << c.x << ", " << c.z;
    }
}

TEST(LakeManager, AnOutlineWithoutWidthOrDepthHoldsNoPoint)
{
    CLakeManager lakes;
    SLake* line = Add(lakes, Params(1.0f), {{0, 1}, {5, 1}, {2, 1}});
    EXPECT_FALSE(PointInOutline(D3DXVECTOR2(2.0f, 1.0f), *line));
    SLake* column = Add(lakes, Params(1.0f), {{3, 0}, {3, 4}});
    EXPECT_FALSE(PointInOutline(D3DXVECTOR2(3.0f, 2.0f), *column));
    SLake* empty = Add(lakes, Params(1.0f), {});
    EXPECT_FALSE(PointInOutline(D3DXVECTOR2(0.0f, 0.0f), *empty));
    BuildLakeMesh(*line, Flat(-1.0f).get());
    EXPECT_TRUE(line->m_MeshVertices.empty());
}

TEST(LakeManager, TheMeshCoversTheCellsBelowTheLevelWithFourCornersEach)
{
    struct Case
    {
        std::vector<std::pair<float, float>> outline;
        float ground, level;
        size_t cells;
    };
    for (const Case& c : {Case {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, -2.0f, 1.0f, 6},
                          Case {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, -2.0f, 1.0f, 16},
                          Case {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 2.0f, 1.0f, 0},
                          Case {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 1.0f, 1.0f, 0}}) {
        CLakeManager lakes;
        SLake* lake = Add(lakes, Params(c.level, 2.0f), c.outline);
        const auto terrain = Flat(c.ground);
        BuildLakeMesh(*lake, terrain.get());
        EXPECT_EQ(lake->m_MeshVertices.size(), c.cells * 4) << c.cells;
        EXPECT_EQ(lake->m_MeshIndices.size(), c.cells * 6) << c.cells;
        if (c.cells == 0)
            continue;
        for (const LakeVertex& v : lake->m_MeshVertices)
            EXPECT_FLOAT_EQ(v.Depth, (c.level - c.ground) / 2.0f) << "the depth relative to the scale";
        EXPECT_EQ(lake->m_BoundsMin, D3DXVECTOR3(0.0f, c.ground, 0.0f));
        EXPECT_EQ(lake->m_BoundsMax.y, c.ground);
    }
}

TEST(LakeManager, EachCellsTrianglesRunOverItsOwnCorners)
{
    CLakeManager lakes;
    SLake* lake = Add(lakes, Params(1.0f), {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    const auto terrain = Flat(-1.0f);
    BuildLakeMesh(*lake, terrain.get());
    ASSERT_EQ(lake->m_MeshIndices.size(), 36u);
    ASSERT_EQ(lake->m_MeshVertices.size(), 24u);
    // Every cell's two triangles share the diagonal (x, z + 1)-(x + 1, z) and
    // together span one tile square.
    for (size_t cell = 0; cell < 6; ++cell) {
        const uint32* i = &lake->m_MeshIndices[cell * 6];
        const LakeVertex& a = lake->m_MeshVertices[i[0]];
        const LakeVertex& d = lake->m_MeshVertices[i[4]];
        EXPECT_EQ(i[1], i[3]);
        EXPECT_EQ(i[2], i[5]);
        EXPECT_FLOAT_EQ(d.X - a.X, 1.0f);
        EXPECT_FLOAT_EQ(d.Z - a.Z, 1.0f);
        EXPECT_FLOAT_EQ(a.X, static_cast<float>(cell % 3));
        EXPECT_FLOAT_EQ(a.Z, static_cast<float>(cell / 3));
    }
    BuildLakeMesh(*lake, nullptr);
    EXPECT_TRUE(lake->m_MeshVertices.empty()) << "no terrain, no mesh";
}

TEST(LakeManager, TheNearestFourLakesStayInPoolOrder)
{
    struct Case
    {
        std::vector<float> distances;
        std::vector<float> visible;
    };
    for (const Case& c : {Case {{8, 3, 12, 20, 1, 15}, {8, 3, 12, 1}}, Case {{10, 20, 30, 40, 5}, {10, 20, 30, 5}},
                          Case {{5, 5, 5, 5, 5}, {5, 5, 5, 5}}, Case {{7, 2}, {7, 2}}, Case {{}, {}},
                          Case {{9, 8, 7, 6, 5, 4, 3}, {5, 4, 3, 6}}}) {
        std::vector<float> visible;
        for (size_t at : ChooseNearestLakes(c.distances))
            visible.push_back(c.distances[at]);
        EXPECT_EQ(visible, c.visible);
    }
}

class LakeManagerEngine : public GUIEngineFixture
{
protected:
    CLakeManager* Lakes() const { return dynamic_cast<CLakeManager*>(Engine()->GetManager(MANAGER_LAKE)); }
    void Frame()
    {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    void Water(int32 quality)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
    }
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
    EXPECT_FALSE(Lakes()->m_RebuildRequested);
    // Raised above the ground's level nothing of it is wet any more.
    Lake(RC_UPDATE_LAKE, 40, -3.0f, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    Frame();
    EXPECT_TRUE(lake->m_MeshVertices.empty());
    EXPECT_EQ(lake->m_pVertices, nullptr);
    CCommand(Writer(), RC_REMOVE_LAKE).Int(40);
    Frame();
    EXPECT_EQ(Lakes()->GetLakeCount(), 0);
}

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
    EXPECT_EQ(Lakes()->GetMirroredEye(0), D3DXVECTOR3(17.0f, 2.0f - 60.0f, -10.0f));
    // The first lake's cells span 10..14 in x and z, from the ground up to the level.
    EXPECT_TRUE(Lakes()->BoxTouchesVisibleLake(0, D3DXVECTOR3(14, -3, 14), D3DXVECTOR3(16, 3, 16))) << "touching counts";
    EXPECT_FALSE(Lakes()->BoxTouchesVisibleLake(0, D3DXVECTOR3(15, -3, 15), D3DXVECTOR3(16, 3, 16)));
    EXPECT_TRUE(Lakes()->SphereTouchesVisibleLake(1, D3DXVECTOR3(26.0f, -2.0f, 12.0f), 2.0f));
    EXPECT_FALSE(Lakes()->SphereTouchesVisibleLake(2, D3DXVECTOR3(12.0f, 0.0f, 12.0f), 5.0f)) << "no third visible lake";

    // A camera exactly at the water level sees neither lake.
    const float level[3] = {17.0f, 1.0f, -10.0f};
    CameraCommand(Writer(), RC_UPDATE_CAMERA, 52, level, target);
    Frame();
    EXPECT_TRUE(Lakes()->GetVisibleLakes().empty());
    EXPECT_EQ(Lakes()->GetViewRect(1).Y0, 0.5f) << "without visible lakes the rectangles stay";
}

} // namespace
