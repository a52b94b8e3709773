// The current island is the one the camera shows: under its target, else
// under one of the view's eight border points; none while the view shows
// only sea. Island 1 covers tiles 0..31 of a 64 x 64 world.
#include "tests/Game/Island/NoriaTestWorld.h"

#include "Game/GameEngine/GameEngine.h"
#include "tests/al/TopDownCamera.h"

#include <gtest/gtest.h>

namespace
{

class CurrentIslandProbeTest : public CNoriaTestWorld
{
protected:
    // Ten pixels a tile on a 200 x 120 view: ten tiles either side of the
    // target, six above and below.
    int32 IslandSeenFrom(float x, float z)
    {
        QuorTest::LookStraightDown(m_Layer, x, z, 10.0f, 200, 120);
        m_Engine->m_CameraTarget = {};
        m_Engine->m_CameraTarget.m_X = x;
        m_Engine->m_CameraTarget.m_Z = z;
        m_Engine->m_CurrentIslandID = -5;
        m_Engine->UpdateCurrentIsland();
        return m_Engine->m_CurrentIslandID;
    }
};

} // namespace

TEST_F(CurrentIslandProbeTest, TheViewsBorderFindsTheIslandBesideASeaTarget)
{
    struct SCase {
        float m_X;
        float m_Z;
        int32 m_Island;
        const char* m_What;
    };
    const SCase cases[] = {
        {16.0f, 16.0f, 1, "the target on the island"},
        {40.0f, 16.0f, 1, "the left edge of the view on the island"},
        {24.0f, 36.0f, 1, "the lower edge on the island"},
        {40.0f, 36.0f, 1, "only the lower left corner on the island"},
        {41.0f, 16.0f, 1, "the left edge's middle and corners at tile 31"},
        {43.0f, 16.0f, 0, "the island just beyond the left edge"},
        {50.0f, 50.0f, 0, "only sea in view"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IslandSeenFrom(c.m_X, c.m_Z), c.m_Island) << c.m_What;
}

TEST_F(CurrentIslandProbeTest, WithoutACameraOnlyTheTargetCounts)
{
    m_Engine->m_CameraTarget = {};
    m_Engine->m_CameraTarget.m_X = 40.0f;
    m_Engine->m_CameraTarget.m_Z = 16.0f;
    m_Engine->UpdateCurrentIsland();
    EXPECT_EQ(m_Engine->m_CurrentIslandID, 0);
}
