// The bundled worlds with quests of their own, started through the level
// start: the loose world reads "<world>_Quests.xml" beside it, the user map
// the "Quests.xml" of its container; each world's quests reach the
// admiral's pool and stay out of the other worlds.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

constexpr int32 kAdmiralSlot = 1;
constexpr int32 kLooseWorldQuest = 320101;
constexpr int32 kContainerWorldQuest = 320102;
constexpr int32 kBaseGetWaresQuest = 200010;

class BundledWorldQuestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        g_GameCreateParameters = CGameCreateParameters();
    }
    void TearDown() override
    {
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        g_GameCreateParameters = CGameCreateParameters();
    }
    bool StartLevel(const std::u16string& level)
    {
        m_Engine.reset();
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(level.c_str()));
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        return m_Engine->InitLevel(CZQStringW(level.c_str()), false, false);
    }

    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    std::unique_ptr<CGameEngine> m_Engine;
};

TEST_F(BundledWorldQuestsTest, EachBundledWorldStartsWithItsOwnQuestsOnly)
{
    struct Case {
        const char* what;
        std::u16string level;
        bool looseQuest;
        bool containerQuest;
    };
    // In one run, so a later world shows that an earlier one's quests go.
    const Case cases[] = {
        {"quests beside the world", u"data/maps/QuestIsle.www", true, false},
        {"quests in the user map's container", u"data/maps/QuestPack.zqu", false, true},
        {"the world without quests of its own", u"data/maps/FirstIsles.www", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartLevel(c.level));
        CWorldManager* world = m_Engine->GetWorldManager();
        ASSERT_NE(world->GetIsland(world->GetPlayerMainIsland(0)), nullptr);
        CQuestDefinitions* definitions = GetQuestDefinitions();
        ASSERT_NE(definitions, nullptr);
        // The base quests stay in force beside the world's own.
        EXPECT_NE(definitions->FindByGUID(kBaseGetWaresQuest), nullptr);
        EXPECT_EQ(definitions->FindByGUID(kLooseWorldQuest) != nullptr, c.looseQuest);
        EXPECT_EQ(definitions->FindByGUID(kContainerWorldQuest) != nullptr, c.containerQuest);
        // The world's quest joins the admiral's group, so his pool holds it.
        CQuestPool* pool = world->GetQuestManager()->GetPool(kAdmiralSlot);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->FindByGUID(kLooseWorldQuest) != nullptr, c.looseQuest);
        EXPECT_EQ(pool->FindByGUID(kContainerWorldQuest) != nullptr, c.containerQuest);
    }
}

} // namespace
