// The finishing of a street cell: heights from the terrain inside its
// extent, the GPU buffers of both street modes with their draw ranges, the
// tangent frame of a triangle with collinear texture coordinates, and the
// cell whose lists hold no triangle.

#include "render/resources/Buffer.h"
#include "tests/render/effects/StreetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using StreetTest::Desc;
using StreetTest::SStreets;

namespace
{
// Fields not given here, such as the normal and the colour, stay zero because the vertex is
// value-initialised.
STREET_VERTEX At(float x, float y, float z, float u = 0.0f, float v = 0.0f)
{
    STREET_VERTEX vertex {};
    vertex.Position[0] = x;
    vertex.Position[1] = y;
    vertex.Position[2] = z;
    vertex.TexCoord0[0] = u;
    vertex.TexCoord0[1] = v;
    return vertex;
}
} // namespace

TEST(StreetFinishTest, HeightsComeFromTheTerrainInsideItsExtentOnly)
{
    SStreets world;
    // The points probe the terrain's edges. The corner at the origin counts as inside, x = 64 and
    // z = 48 are already outside, x = -0.5 is outside too, and (63.5, 47.5) is the last point
    // inside.
    std::vector<STREET_VERTEX> vertices {At(0.0f, 7.0f, 0.0f), At(64.0f, 7.0f, 4.0f), At(10.0f, 7.0f, 48.0f),
                                         At(-0.5f, 7.0f, 4.0f), At(63.5f, 7.0f, 47.5f)};
    // The same vertices go through both calls, so this first one has to leave the 7.0 alone or the
    // later check of the outside points would prove nothing.
    world.streets.ApplyTerrainHeights(vertices);
    EXPECT_EQ(vertices[0].Position[1], 7.0f) << "no terrain data";
    world.WithTerrain();
    world.streets.ApplyTerrainHeights(vertices);
    const float expected[] = {2.5f, 7.0f, 7.0f, 7.0f, 2.5f};
    for (size_t i = 0; i < vertices.size(); ++i)
        EXPECT_FLOAT_EQ(vertices[i].Position[1], expected[i]) << i;
}

TEST(StreetFinishTest, BothStreetModesFillTheCellsBuffersAndRanges)
{
    for (int32 mode : {0, 1}) {
        SStreets world;
        world.WithBuffers();
        world.WithTerrain();
        world.streets.m_StreetMode = mode;
        // Both pieces are of type 1, so all triangles go to list 1 and list 0 stays empty. The
        // linked pair gives 20 vertices and 18 triangles: 2 for the quad, 4 for the border strips
        // and 12 for the two caps, which makes 54 indices.
        world.Build({Desc(2.0f, 2.0f, {1}, 1), Desc(6.0f, 2.0f, {0}, 1)});
        const STREET_CELL* cell = world.streets.FindCell(0, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->VertexBuffer, nullptr);
        ASSERT_NE(cell->IndexBuffer, nullptr);
        EXPECT_EQ(cell->VertexBuffer->GetSize(), 20 * 44);
        EXPECT_EQ(cell->VertexBuffer->GetStride(), 44);
        EXPECT_EQ(cell->IndexBuffer->GetSize(), 54 * 2);
        ASSERT_EQ(cell->DrawRanges.size(), 1u) << "list 0 is empty and gets no range";
        EXPECT_EQ(cell->DrawRanges[0].StreetType, 1);
        EXPECT_EQ(cell->DrawRanges[0].FirstIndex, 0);
        EXPECT_EQ(cell->DrawRanges[0].IndexCount, 54);
        if (mode == 0) {
            EXPECT_EQ(cell->TangentBuffer, nullptr);
        } else {
            // Only mode 1 gets a tangent buffer, with one 24-byte entry for each of the 20
            // vertices.
            ASSERT_NE(cell->TangentBuffer, nullptr);
            EXPECT_EQ(cell->TangentBuffer->GetSize(), 20 * 24);
        }
        // The uploaded vertices are the finished ones: on the terrain, with normals up.
        const std::vector<uint8>& bytes = world.device.m_BufferBytes[cell->VertexBuffer];
        // The size has to be right before the copy below, which reads a whole vertex from the
        // front of these bytes.
        ASSERT_EQ(bytes.size(), 20u * 44u);
        STREET_VERTEX first;
        std::memcpy(&first, bytes.data(), sizeof(first));
        EXPECT_FLOAT_EQ(first.Position[1], 2.5f);
        // The absolute value leaves the sign of the normal open; only its being vertical is
        // checked.
        EXPECT_NEAR(std::fabs(first.Normal[1]), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(cell->Min[1], 2.5f);
        EXPECT_FLOAT_EQ(cell->Max[1], 2.5f);
        // The pieces stand at x = 2 and x = 6 with a half-width of 0.5, so the caps end at 1.5 and
        // 6.5.
        EXPECT_FLOAT_EQ(cell->Min[0], 1.5f) << "the box reaches the caps' tips";
        EXPECT_FLOAT_EQ(cell->Max[0], 6.5f);
    }
}

TEST(StreetFinishTest, ACollinearTextureTriangleRepeatsTheFrameBeforeIt)
{
    // In the second triangle the texture edges are (1, 1) and (2, 2). Their determinant is 1 * 2 -
    // 2 * 1 = 0, so no direction for u and v can be solved from it. The first triangle has
    // determinant 1 and must come first, since its frame is the one repeated.
    const std::vector<STREET_VERTEX> vertices {At(0, 0, 0, 0, 0), At(1, 0, 0, 1, 0), At(0, 0, 1, 0, 1),
                                               At(5, 0, 5, 0, 0), At(6, 0, 5, 1, 1), At(5, 0, 6, 2, 2)};
    const std::vector<std::vector<uint16>> lists {{0, 1, 2}, {3, 4, 5}};
    std::vector<STREET_TANGENT> tangents(vertices.size());
    CStreetManager::ComputeTangentFrames(tangents, vertices, lists);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(tangents[0].Tangent[i], tangents[3].Tangent[i]) << i;
        EXPECT_FLOAT_EQ(tangents[0].Binormal[i], tangents[5].Binormal[i]) << i;
    }
    EXPECT_FLOAT_EQ(tangents[0].Tangent[0], 1.0f) << "u runs along +x";
    EXPECT_FLOAT_EQ(tangents[0].Binormal[2], 1.0f) << "v along +z";
}

TEST(StreetFinishTest, ACellWithoutTrianglesGetsNoBuffers)
{
    SStreets world;
    world.WithBuffers();
    STREET_CELL* cell = world.streets.GetCell(0, 0);
    const std::vector<STREET_VERTEX> vertices {At(0, 0, 0), At(1, 0, 0), At(0, 0, 1)};
    // No lists, lists without indices, a list too short for a triangle.
    std::vector<std::vector<std::vector<uint16>>> cases(3);
    cases[1].resize(2);
    cases[2].push_back(std::vector<uint16> {0, 1});
    for (const auto& lists : cases) {
        // The last argument is 0, 0 and 2 in the three cases. The test for an empty outer list
        // keeps lists[0] from being read when there is none.
        world.streets.CreateCellBuffers(cell, vertices, lists, int32(lists.empty() ? 0 : lists[0].size()));
        EXPECT_EQ(cell->VertexBuffer, nullptr);
        EXPECT_EQ(cell->IndexBuffer, nullptr);
        EXPECT_EQ(cell->TangentBuffer, nullptr);
        EXPECT_TRUE(cell->DrawRanges.empty());
    }
    EXPECT_EQ(world.buffers->GetVertexBufferBytes(), 0);
}
