// The game-information pages of a running game on the bundled map: the
// "economy" page reports the city of the island in view with the local
// player's warehouse on it, the "playerinfos" page every player's lines, the
// "diplomacy" page each party towards the local player.

#include "LevelStartTestSupport.h"
#include "DebugChannelMessage.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "app/GameInfoDebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class GameInfoPagesTest : public CLevelStartFixture
{
protected:
    // A debug client picks the channel and shows the page; one frame collects it.
    const std::vector<std::string>& Page(const char* channel)
    {
        CGameInfoDebugOutput* page = m_Control->m_GameInfoOutput;
        const std::vector<int32> select = QuorTest::DebugTextMessage(CGameInfoDebugOutput::kMsgSelectChannel, channel);
        page->OnMessage(-1, select.data());
        const int32 show[] = {CGameInfoDebugOutput::kMsgSetMode, 1, CGameInfoDebugOutput::kModeShow};
        page->OnMessage(-1, show);
        Frame();
        return page->GetLines();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(GameInfoPagesTest, TheEconomyPageShowsTheCityInViewAndTheLocalWarehouseOnIt)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    const int32 local = engine->m_CurPlayerID;
    const int32 islandId = engine->m_CurrentIslandID;
    CIsland* island = World()->GetIsland(islandId);
    ASSERT_NE(island, nullptr) << "the camera starts over island " << islandId;
    ASSERT_GE(island->GetWarehouseHID(local), 0) << "the local player's home island";
    const std::vector<std::string>& lines = Page("economy");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Cityname ", 0), 0u) << lines.front();
    EXPECT_TRUE(Has(lines, "For Player(" + std::to_string(local) + ") ResidentLevel(0):"))
        << "no residence selected: every level";
    EXPECT_TRUE(Has(lines, "Warenhaus f\xFCr Spieler " + std::to_string(local) + " auf Insel " + std::to_string(islandId)));
}

TEST_F(GameInfoPagesTest, ThePlayerInfosPageHoldsEveryPlayersLines)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const std::vector<std::string>& lines = Page("playerinfos");
    for (int32 id = 0; id < CPlayer::kPlayerCount; ++id)
        EXPECT_TRUE(Has(lines, "- PlayerInfos: " + std::to_string(id) + " -")) << id;
}

TEST_F(GameInfoPagesTest, TheDiplomacyPageListsEachPartyTowardsTheLocalPlayer)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const std::vector<std::string>& lines = Page("diplomacy");
    size_t parties = 0;
    for (const std::string& line : lines)
        parties += line.find(" Reputation : ") != std::string::npos ? 1 : 0;
    EXPECT_GT(parties, 0u) << "the bundled map's parties";
}

} // namespace
