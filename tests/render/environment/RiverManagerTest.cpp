// The river manager: the pool with its running numbers, updates that keep a
// river's number and replace its points, and the commands that reach it.

#include "render/environment/RiverManager.h"

#include "render/core/RenderEngine.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/d3d9/Shader9.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <vector>

namespace
{

using namespace QuorTest;

// Builds river points from bare positions. Index 0 of m_Shape is 2 on the points made here, and
// the bounds test below depends on that value as the band's width. Other members keep what
// RiverPoint's own construction gives them.
std::vector<RiverPoint> Points(std::initializer_list<std::array<float, 3>> positions)
{
    std::vector<RiverPoint> points;
    for (const auto& position : positions) {
        RiverPoint point;
        for (int32 i = 0; i < 3; ++i)
            point.m_Position[i] = position[static_cast<size_t>(i)];
        point.m_Shape[0] = 2.0f;
        points.push_back(point);
    }
    return points;
}

TEST(RiverManager, NumbersAreGivenOnceInCreationOrder)
{
    CRiverManager rivers;
    const std::vector<RiverPoint> line = Points({{0, 0, 0}, {4, 1, 2}});
    std::vector<SRiver*> made;
    for (int32 i = 0; i < 4; ++i)
        made.push_back(rivers.AddRiver(RiverParams(), 2, line.data()));
    // The numbers start at 0 and follow the order of creation: 0, 1, 2, 3.
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(made[static_cast<size_t>(i)]->m_Number, i);
    // Removal moves the last river into the gap: {0, 1, 2, 3} becomes {3, 1, 2}, then {3, 1}. The
    // next river is appended with number 4, which gives the {3, 1, 4} checked below. Position in
    // the list is therefore no stable identity; the number is.
    rivers.RemoveRiver(made[0]);
    rivers.RemoveRiver(made[2]);
    ASSERT_EQ(rivers.GetRiverCount(), 2);
    SRiver* next = rivers.AddRiver(RiverParams(), 2, line.data());
    EXPECT_EQ(next->m_Number, 4) << "numbers of removed rivers are not reused";
    ASSERT_EQ(rivers.GetRiverCount(), 3);
    std::vector<int32> numbers;
    for (const SRiver* river : rivers.GetRivers())
        numbers.push_back(river->m_Number);
    EXPECT_EQ(numbers, (std::vector<int32> {3, 1, 4})) << "the last river takes a removed one's place";
    // The list no longer holds this pointer, so the call must find nothing and leave the count at
    // 3 instead of swapping out another river.
    rivers.RemoveRiver(made[0]);
    EXPECT_EQ(rivers.GetRiverCount(), 3) << "a river removed twice is not removed again";
}

TEST(RiverManager, AnUpdateKeepsTheNumberAndReplacesThePointsAndBounds)
{
    CRiverManager rivers;
    const std::vector<RiverPoint> first = Points({{0, 0, 0}, {4, 1, 2}});
    // A river made beforehand gives the one under test number 1, so an update that reset the
    // number to 0 would show.
    rivers.AddRiver(RiverParams(), 2, first.data());
    SRiver* river = rivers.AddRiver(RiverParams(), 2, first.data());
    ASSERT_EQ(river->m_Number, 1);
    EXPECT_EQ(river->m_Params.m_Colour[0], 1.0f);
    RiverParams blue;
    blue.m_Colour[0] = 0.0f;
    // Three points replace two, so the size changes as well as the contents. Their x runs from -3
    // to 10 and their y from 0 to 4.
    const std::vector<RiverPoint> second = Points({{10, 2, 5}, {-3, 0, 5}, {6, 4, 5}});
    rivers.UpdateRiver(river, blue, 3, second.data());
    EXPECT_EQ(river->m_Number, 1);
    EXPECT_EQ(river->m_Params.m_Colour[0], 0.0f);
    ASSERT_EQ(river->m_Points.size(), 3u);
    EXPECT_EQ(river->m_Points[1].m_Position[0], -3.0f);
    // The mesh is a band of width 2 across the points, which lie on z = 5.
    const float bounds[6] = {-3, 0, 4, 10, 4, 6};
    // The order is least x, y, z, then greatest x, y, z. The z values are 5 - 1 = 4 and 5 + 1 = 6,
    // half the band's width to either side.
    for (int32 i = 0; i < 6; ++i)
        EXPECT_EQ(river->m_Bounds[i], bounds[i]) << i;
    // This manager was given no engine, so points and bounds are worked out on the CPU while both
    // buffers stay null.
    EXPECT_EQ(river->m_pVertexBuffer, nullptr);
    EXPECT_EQ(river->m_pIndexBuffer, nullptr);
    // With a count of 0 the null point pointer is valid input and must not be read.
    rivers.UpdateRiver(river, blue, 0, nullptr);
    EXPECT_TRUE(river->m_Points.empty());
    // The least value sits above the greatest, so the first point that widens such a box sets both
    // ends.
    EXPECT_EQ(river->m_Bounds[0], FLT_MAX) << "no points: empty bounds";
    EXPECT_EQ(river->m_Bounds[3], -FLT_MAX);
    rivers.UpdateRiver(nullptr, blue, 3, second.data());
}

TEST(RiverManager, TheCommandsAddUpdateAndRemoveRivers)
{
    CTestGameInterface gi;
    auto* rivers = gi.Install(MANAGER_RIVER, new CRiverManager);
    const std::vector<RiverPoint> line = Points({{1, 0, 1}, {2, 0, 3}});
    RiverParams params;
    // 40 and 41 are the sender's keys, not the manager's numbers: the river of key 40 has number 0
    // below. Two points fill 48 bytes, so one takes 24.
    CCommand(gi, RC_ADD_RIVER).Int(40).Bytes(&params, sizeof(params)).Int(2).Bytes(line.data(), 48);
    CCommand(gi, RC_ADD_RIVER).Int(41).Bytes(&params, sizeof(params)).Int(2).Bytes(line.data(), 48);
    gi.Frame();
    ASSERT_EQ(rivers->GetRiverCount(), 2);
    // A count beyond the points sent takes only the points there are.
    CCommand(gi, RC_UPDATE_RIVER).Int(40).Bytes(&params, sizeof(params)).Int(9).Bytes(line.data(), 24);
    // Only key 41 goes, so the river left must be the one whose update carried 24 bytes, which is
    // one point in spite of the count of 9.
    CCommand(gi, RC_REMOVE_RIVER).Int(41);
    gi.Frame();
    ASSERT_EQ(rivers->GetRiverCount(), 1);
    EXPECT_EQ(rivers->GetRivers()[0]->m_Number, 0);
    EXPECT_EQ(rivers->GetRivers()[0]->m_Points.size(), 1u);
    // The engine's table must let go of the manager before it is deleted, or it would keep a
    // dangling pointer.
    gi.m_TestEngine.m_Managers[MANAGER_RIVER] = nullptr;
    delete rivers;
}

using RiverManagerEngine = GUIEngineFixture;

TEST_F(RiverManagerEngine, TheStartLoadsTheRiverShaderAndItsFiveTextures)
{
    ASSERT_TRUE(Start());
    auto* rivers = dynamic_cast<CRiverManager*>(Engine()->GetManager(MANAGER_RIVER));
    ASSERT_NE(rivers, nullptr);
    // The shader may still be waiting after the start, so frames run until the shader manager's
    // count reaches 0. The limit of 20 keeps a stuck load from hanging the test.
    for (int32 frame = 0; frame < 20 && Shaders()->GetResourceCount() > 0; ++frame) {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    auto* shader = dynamic_cast<CShader9*>(rivers->m_pShader);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->GetEffect(), nullptr) << "river.fx compiles";
    EXPECT_EQ(shader->GetPassCount(0), 1);
    CTexture* const* textures = rivers->m_pTextures;
    for (int32 i = 0; i < 5; ++i)
        EXPECT_NE(textures[i], nullptr) << i;
    // A second start loads nothing again.
    CShader* held = rivers->m_pShader;
    EXPECT_EQ(rivers->Init(), 1);
    EXPECT_EQ(rivers->m_pShader, held);
    EXPECT_EQ(rivers->m_pTextures[0], textures[0]);
}

} // namespace
