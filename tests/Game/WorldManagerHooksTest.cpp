// The world manager's hooks that read the players, with the world manager a
// headless game engine builds.
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "engine/base/AreaShape.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int32 kWarehouse = 101001;

// Each test gets its own engine, and the world manager under test is the one that engine made. The
// fixture holds it only as a borrowed pointer: it is never deleted here.
class WorldManagerHooksTest : public ::testing::Test {
protected:
    // The old folder has to be read before the game folder copy is entered, because TearDown goes
    // back to it. A failed ASSERT in here skips the test body, but GoogleTest still runs TearDown,
    // which then deletes a null engine without effect.
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        m_Engine = new CGameEngine(nullptr);
        m_World = m_Engine->GetWorldManager();
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override
    {
        delete m_Engine;
        std::filesystem::current_path(m_OldFolder);
    }
    // The status is set through player a, as its entry towards b. The player is used unchecked, so
    // a must be a valid slot.
    void SetTreaty(int32 a, int32 b, int32 status) { m_Engine->GetPlayer(a)->SetTreatyStatus(b, status); }

    std::filesystem::path m_OldFolder;
    CGameEngine* m_Engine = nullptr;
    CWorldManager* m_World = nullptr;
};

} // namespace

TEST_F(WorldManagerHooksTest, TheEnginesWorldManagerIsTheRunningOne)
{
    EXPECT_EQ(CWorldManager::GetWorldManager(), m_World);
    EXPECT_EQ(m_World->GetGameEngine(), m_Engine);
}

TEST_F(WorldManagerHooksTest, HostilityAllianceAndWarFollowTheTreaty)
{
    struct SCase {
        int32 m_A, m_B, m_Status;
        bool m_Hostile, m_Allied, m_War;
    };
    // The rows run on one engine, each replacing the entry of its pair. Hostile and at war are
    // separate answers: with TREATY_NONE the pair 0/1 is hostile, yet neither allied nor at war.
    // The last row uses 29, the highest slot.
    const SCase cases[] = {
        {0, 1, TREATY_WAR, true, false, true},
        {0, 1, TREATY_PEACETREATY, false, false, false},
        {0, 1, TREATY_TRADEPACT, false, false, false},
        {0, 1, TREATY_ALLIANCETREATY, false, true, false},
        {0, 1, TREATY_ALLIANCEPACT, false, true, false},
        {0, 1, TREATY_NONE, true, false, false},
        // A player towards itself counts as hostile whatever its own entry says.
        {4, 4, TREATY_ALLIANCEPACT, true, true, false},
        {29, 0, TREATY_TRADETREATY, false, false, false},
    };
    for (const SCase& c : cases) {
        SetTreaty(c.m_A, c.m_B, c.m_Status);
        EXPECT_EQ(m_World->IsHostile(c.m_A, c.m_B), c.m_Hostile) << c.m_A << "/" << c.m_B << " " << c.m_Status;
        EXPECT_EQ(m_World->IsAllied(c.m_A, c.m_B), c.m_Allied) << c.m_Status;
        EXPECT_EQ(m_World->IsAtWar(c.m_A, c.m_B), c.m_War) << c.m_Status;
    }
}

TEST_F(WorldManagerHooksTest, IdsOutsideThePlayerSlotsAreHostile)
{
    // Allying player 0 with every slot first makes sure that a hostile answer below comes from the
    // range check and not from a treaty entry.
    for (int32 b = 0; b < 30; ++b)
        SetTreaty(0, b, TREATY_ALLIANCEPACT);
    EXPECT_TRUE(m_World->IsHostile(-1, 0));
    EXPECT_TRUE(m_World->IsHostile(30, 0));
    EXPECT_TRUE(m_World->IsHostile(0, 30));
    // A negative b has no treaty entry: it must not be read.
    EXPECT_TRUE(m_World->IsHostile(0, -1));
    // Used as an index, a value this far off would reach well outside the entries, where -1 might
    // only hit a neighbouring field. The range check must therefore come before the lookup.
    EXPECT_TRUE(m_World->IsHostile(0, -2000000));
    EXPECT_FALSE(m_World->IsAllied(0, -1));
    // For alliance and war the answer to a bad ID is false, the opposite of the answer for
    // hostility.
    EXPECT_FALSE(m_World->IsAtWar(0, 31));
}

TEST_F(WorldManagerHooksTest, PlayerColourAndSetting)
{
    m_Engine->GetPlayer(3)->m_Color = 0xFF336699u;
    EXPECT_EQ(m_World->GetPlayerColor(3), 0xFF336699u);
    // The setting is the colour's same 32 bits read as signed, here -13408615. The fallback colour
    // 0xFFFFFFFF becomes -1 in the same way.
    EXPECT_EQ(m_World->GetPlayerSetting(3), static_cast<int32>(0xFF336699u));
    EXPECT_EQ(m_World->GetPlayerColor(30), 0xFFFFFFFFu);
    EXPECT_EQ(m_World->GetPlayerColor(-1), 0xFFFFFFFFu);
    EXPECT_EQ(m_World->GetPlayerSetting(30), -1);
}

TEST_F(WorldManagerHooksTest, CurrentPlayerComesFromTheEngine)
{
    // The engine's field is written directly, without telling the world manager, so the getter has
    // to look it up there.
    m_Engine->m_CurPlayerID = 6;
    EXPECT_EQ(m_World->GetCurrentPlayerID(), 6);
}

TEST_F(WorldManagerHooksTest, CheckBuildCostsWithAPlayerWithoutGold)
{
    m_World->SetWorldSize(32, 32);
    // Island 0 covers the whole world, so the position on tile 3/3 (12288 units) has an island and
    // the check gets as far as the money.
    m_World->RegisterIsland(0, RECT {0, 0, 32, 32});
    const CFixedVector3 at(4096 * 3, 0, 4096 * 3);
    EXPECT_EQ(m_World->CheckBuildCosts(1, at, kWarehouse, nullptr), CWorldManager::BUILDCOST_NO_MONEY);
    EXPECT_EQ(m_World->CheckBuildCosts(30, at, kWarehouse, nullptr), CWorldManager::BUILDCOST_NO_MONEY);
}

TEST_F(WorldManagerHooksTest, DiscoveryIsTheCurrentPlayersUnlessTheWorldIsRevealed)
{
    m_World->SetWorldSize(32, 32);
    m_Engine->m_CurPlayerID = 1;
    EXPECT_FALSE(m_World->IsTileDiscovered(5, 5));
    EXPECT_FALSE(m_World->IsTileDiscoveredCoarse(5, 5));
    // The reveal flag alone turns both answers to true: the current player stays 1 and discovers
    // nothing in between.
    m_World->SetRevealWorld(true);
    EXPECT_TRUE(m_World->IsTileDiscovered(5, 5));
    EXPECT_TRUE(m_World->IsTileDiscoveredCoarse(5, 5));
}

TEST_F(WorldManagerHooksTest, EngineTicksAdvanceTheWorldByOneHundredEach)
{
    for (int32 tick = 1; tick <= 4; ++tick) {
        m_Engine->SimulateTick();
        EXPECT_EQ(m_World->GetGameTime(), 100 * tick);
        EXPECT_EQ(m_World->GetTickCounter(), tick);
    }
}

TEST_F(WorldManagerHooksTest, RandomPointsLieInTheAreaAndRepeatFromTheSameIndex)
{
    CAreaShape area;
    // A right triangle with sides of 40 tiles fills just half of its bounding square, so points
    // drawn from the square without a further test would soon fail ContainsPoint.
    area.SetPoints({CFixedVector2(0, 0), CFixedVector2(4096 * 40, 0), CFixedVector2(0, 4096 * 40)});
    std::vector<CFixedVector3> first;
    for (int32 i = 0; i < 20; ++i) {
        CFixedVector3 point;
        ASSERT_TRUE(m_World->GetRandomPointInArea(area, point));
        EXPECT_TRUE(area.ContainsPoint(point));
        first.push_back(point);
    }
    EXPECT_NE(first.front().m_x, first.back().m_x);
    // Going back to index 0 replays the sequence only because the fresh engine also started there
    // and each point uses up the same draws again. The second loop calls RandomPointInArea, which
    // must give the same points as GetRandomPointInArea.
    m_Engine->SetRandomIndex(0);
    for (const CFixedVector3& expected : first) {
        CFixedVector3 point;
        ASSERT_TRUE(m_World->RandomPointInArea(area, point));
        EXPECT_EQ(point.m_x, expected.m_x);
        EXPECT_EQ(point.m_z, expected.m_z);
    }
    CAreaShape empty;
    // The values differ from zero so that a reset of the output on failure would show.
    CFixedVector3 untouched(1, 2, 3);
    EXPECT_FALSE(m_World->GetRandomPointInArea(empty, untouched));
    EXPECT_EQ(untouched.m_x, 1);
}
