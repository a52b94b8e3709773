// The wire shapes of the light diagnostics: the unit cone of a spot light and
// the circle with its axis of the sun, vertex by vertex and line by line.

#include "render/effects/Light.h"
#include "render/renderers/LightRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

std::vector<std::pair<int32, int32>> Lines(const std::vector<uint16>& indices)
{
    std::vector<std::pair<int32, int32>> lines;
    for (size_t i = 0; i + 1 < indices.size(); i += 2)
        lines.push_back({indices[i], indices[i + 1]});
    return lines;
}

// A closed ring of 16 from the first index: (15, 0), (0, 1), ..., (14, 15).
void AppendRing(std::vector<std::pair<int32, int32>>& lines, int32 first)
{
    lines.push_back({first + 15, first});
    for (int32 k = 0; k < 15; ++k)
        lines.push_back({first + k, first + k + 1});
}

void ExpectVertex(const std::vector<float>& vertices, int32 index, float x, float y, float z)
{
    EXPECT_NEAR(vertices[size_t(index) * 3], x, 1e-6f) << index;
    EXPECT_NEAR(vertices[size_t(index) * 3 + 1], y, 1e-6f) << index;
    EXPECT_NEAR(vertices[size_t(index) * 3 + 2], z, 1e-6f) << index;
}

} // namespace

TEST(LightShapesTest, TheSpotConeHasTwoRingsAnApexAndEightJoiningLines)
{
    std::vector<float> vertices;
    std::vector<uint16> indices;
    CLightRenderer::BuildSpotShape(vertices, indices);
    ASSERT_EQ(vertices.size(), 33u * 3);
    ASSERT_EQ(indices.size(), 80u);
    for (int32 k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3926991f;
        ExpectVertex(vertices, k, 0.5f * std::cos(a), 0.5f * std::sin(a), 0.5f);
        ExpectVertex(vertices, 16 + k, std::cos(a), std::sin(a), 1.0f);
    }
    ExpectVertex(vertices, 32, 0, 0, 0);
    std::vector<std::pair<int32, int32>> expected;
    AppendRing(expected, 0);
    AppendRing(expected, 16);
    for (int32 k : {0, 4, 8, 12})
        expected.push_back({32, k});
    for (int32 k : {0, 4, 8, 12})
        expected.push_back({k, 16 + k});
    EXPECT_EQ(Lines(indices), expected);
}

TEST(LightShapesTest, TheDirectionShapeIsAUnitCircleWithItsAxis)
{
    std::vector<float> vertices;
    std::vector<uint16> indices;
    CLightRenderer::BuildDirectionShape(vertices, indices);
    ASSERT_EQ(vertices.size(), 18u * 3);
    ASSERT_EQ(indices.size(), 34u);
    for (int32 k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3926991f;
        ExpectVertex(vertices, k, std::cos(a), std::sin(a), 0.0f);
    }
    ExpectVertex(vertices, 16, 0, 0, 0);
    ExpectVertex(vertices, 17, 0, 0, 1);
    std::vector<std::pair<int32, int32>> expected;
    AppendRing(expected, 0);
    expected.push_back({16, 17});
    EXPECT_EQ(Lines(indices), expected);
}

TEST(LightShapesTest, ASpotAlongXAndASunAlongZArePlacedAsTheirMatricesSay)
{
    // A spot light of 90 degrees along +x, range 4, at (1, 2, 3): the cone's
    // +z reaches (5, 2, 3).
    CLight spot;
    spot.m_Description.m_Type = CLight::LT_SPOT;
    spot.m_Description.m_Position[0] = 1.0f;
    spot.m_Description.m_Position[1] = 2.0f;
    spot.m_Description.m_Position[2] = 3.0f;
    spot.m_Description.m_Direction[0] = 1.0f;
    spot.m_Description.m_Range = 4.0f;
    spot.m_Description.m_Theta = 1.5707964f;
    float m[16];
    ASSERT_TRUE(CLightRenderer::LightMatrix(spot, m));
    // Row vectors: the tip (0, 0, 1) lands at row 2 + row 3.
    EXPECT_NEAR(m[8] + m[12], 5.0f, 1e-5f);
    EXPECT_NEAR(m[9] + m[13], 2.0f, 1e-5f);
    EXPECT_NEAR(m[10] + m[14], 3.0f, 1e-5f);
    // The rim (1, 0, 1) lies tan(45 degrees) x 4 across.
    const float rim[3] = {m[0] + m[8] + m[12], m[1] + m[9] + m[13], m[2] + m[10] + m[14]};
    EXPECT_NEAR(std::hypot(rim[1] - 2.0f, rim[2] - 3.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(rim[0], 5.0f, 1e-4f);

    // A sun along +z: unturned, centred at (0, 0, -100), radius 10.
    CLight sun;
    sun.m_Description.m_Type = CLight::LT_DIRECTIONAL;
    sun.m_Description.m_Direction[2] = 1.0f;
    ASSERT_TRUE(CLightRenderer::LightMatrix(sun, m));
    const float expected[16] = {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, -100, 1};
    for (int32 i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-5f) << i;
}
