// The game's street commit: the world manager posts the street build
// command 0x60000012 of the player instead of laying the street at once.

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/Island/Island.h"

#include <gtest/gtest.h>

namespace
{

class StreetPlacementCommandTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        CIslandRecord* island = World()->CGOPManager::GetIsland(3, true);
        island->SetRect(0, 0, 32, 32);
        island->GetUsedChunks().Fill(true);
    }
};

TEST_F(StreetPlacementCommandTest, ACommittedStreetIsPostedAsTheBuildCommandOfThePlayer)
{
    CStreetPoint first;
    first.m_Position = CFixedVector2(4 * 4096 + 2048, 5 * 4096 + 2048);
    CStreetPoint second;
    second.m_New = false;
    second.m_Valid = false;
    second.m_Position = CFixedVector2((int64(1) << 33) + 7, -4096);
    second.m_NodeID = 42;
    const size_t before = m_MainControl.m_Commands.size();
    World()->BuildTempStreet({first, second}, 2, 11);
    ASSERT_EQ(m_MainControl.m_Commands.size(), before + 1);
    const std::vector<int32>& record = m_MainControl.m_Commands.back();
    const std::vector<int32> expected {0x60000012, 2 * 8 + 4, 3, 11, 2, 2,
                                       // new and valid, position low and high words, no node
                                       0x101, 0, 4 * 4096 + 2048, 0, 5 * 4096 + 2048, 0, -1, 0,
                                       // an existing node, neither flag
                                       0, 0, 7, 2, -4096, -1, 42, 0};
    EXPECT_EQ(record, expected);
    EXPECT_EQ(record, CIsland::EncodeStreetCommand(3, 11, 2, {first, second}));
}

TEST_F(StreetPlacementCommandTest, AnEmptyStreetPostsNothing)
{
    const size_t before = m_MainControl.m_Commands.size();
    World()->BuildTempStreet({}, 0, 10);
    EXPECT_EQ(m_MainControl.m_Commands.size(), before);
}

} // namespace
