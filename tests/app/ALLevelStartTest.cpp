// The layer through the program's level start and end: the game's
// initialisation sets the world view's skip bits, the level start makes the
// terrain part, clears the bits and starts the shown time at the world's
// (a loaded game's too), the ticks queue for the parts, and the game's end
// deletes the terrain part and releases the parts' objects.

#include "LevelStartTestSupport.h"

#include <filesystem>

namespace
{

class ALLevelStartTest : public CLevelStartFixture
{
};

} // namespace

TEST_F(ALLevelStartTest, TheLevelMakesTheTerrainPartAndTheEndDeletesIt)
{
    m_Layer.DestroyTerrain();
    m_Layer.SetRenderSkipBits(CALImplementation::kNoLevelSkipMask);
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CWorldManager* world = World();
    CALTerrain* terrain = m_Layer.GetTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->IsVisible());
    EXPECT_FALSE(m_Layer.TestRenderSkipBits(CALImplementation::kNoLevelSkipMask));
    EXPECT_EQ(m_Layer.GetGameTime(), world->GetGameTime());
    // The world set-up's create reached the render side with the map's size.
    Frame();
    ASSERT_FALSE(m_Layer.World().GetTerrainCreates().empty());
    EXPECT_EQ(m_Layer.World().GetTerrainCreates().back().m_Width, world->GetWidth());
    EXPECT_EQ(m_Layer.World().GetTerrainCreates().back().m_Height, world->GetHeight());
    EXPECT_EQ(m_Layer.World().GetTerrainCreates().back().m_DefaultHeight, -4.0f);
    for (int32 i = 0; i < 3; ++i)
        ASSERT_TRUE(Tick());
    End();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);
    EXPECT_EQ(m_Layer.GetTerrain(), nullptr) << "the game engine deleted it";
    Frame();
    EXPECT_EQ(m_Layer.GetObjectPoolManager()->GetStaticObjectCount(), 0) << "the shut-down released the objects";
    EXPECT_EQ(m_Layer.Mirror().GetObjectCount(), 0u) << "and the render side holds none";
}

TEST_F(ALLevelStartTest, ALoadedGameShowsItsSavedTime)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 i = 0; i < 12; ++i)
        ASSERT_TRUE(Tick());
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/layer_time.sww", true));
    const int32 saved = World()->GetGameTime();
    ASSERT_GT(saved, 0);
    End();
    m_Layer.SetGameTime(0);
    ASSERT_TRUE(Start(u"savegames/layer_time.sww"));
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    EXPECT_EQ(World()->GetGameTime(), saved);
    EXPECT_EQ(m_Layer.GetGameTime(), saved);
    EXPECT_NE(m_Layer.GetTerrain(), nullptr);
    End();
}
