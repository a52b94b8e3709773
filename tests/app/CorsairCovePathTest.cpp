// The corsairs of the bundled map in the program's game: the map's player
// list brings them in as player 9, a third party of the corsair nation with
// its own warehouse on the Cove island; their party logic runs every game
// second, and a trade treaty that player 0 offers them through the command
// router is answered, as corsairs do, by a demand for tribute.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "app/MainControl.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int32 kCorsairProfile = 30104; // "Corsairs of the cove"
constexpr int32 kCorsair = 9;            // their player in the map's player list
constexpr int32 kCorsairNation = 4;
constexpr int32 kCove = 5;
constexpr int32 kWarehouse = 101001;

class CorsairCovePathTest : public CLevelStartFixture {
protected:
    CGameEngine* Engine() const { return m_Control->m_GameEngine; }
    CPlayer* Corsair() const { return Engine()->GetPlayer(kCorsair); }
    CThirdPartyDiplomacy* Diplomacy() const
    {
        CThirdPartyData* data = Corsair()->GetThirdPartyData();
        return data ? data->GetDiplomacy() : nullptr;
    }
};

} // namespace

TEST_F(CorsairCovePathTest, TheMapsCorsairsHoldTheirCoveAndAnswerATradeTreatyWithATributeDemand)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    const CPlayer* corsair = Corsair();
    EXPECT_EQ(Engine()->FindPlayerByProfile(kCorsairProfile), kCorsair);
    EXPECT_TRUE(corsair->m_IsPlayerActive);
    EXPECT_EQ(corsair->m_Type, PLAYERTYPE_NEUTRAL);
    EXPECT_EQ(corsair->m_NationID, kCorsairNation);
    // Their warehouse on the Cove island, and nobody else's there.
    const CIsland* cove = World()->GetIsland(kCove);
    ASSERT_NE(cove, nullptr);
    const CHandle* home = GetHandleByHID(cove->GetWarehouseHID(kCorsair));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->m_GUID, kWarehouse);
    EXPECT_EQ(home->m_PlayerID, kCorsair);
    for (int32 player : {0, 1, 8})
        EXPECT_LT(cove->GetWarehouseHID(player), 0) << player;

    // The party's diplomacy comes from its profile and runs on whole game
    // seconds: its first pass only schedules the drifts.
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    ASSERT_NE(diplomacy, nullptr);
    for (int32 tick = 0; tick < 20; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_GT(diplomacy->m_NextChangeReputationTime, Engine()->GetGameTime());

    // Player 0 offers the corsairs a trade treaty through the router; they
    // answer at once with a tribute demand and keep the treaty they had.
    CPlayer* human = Engine()->GetPlayer(0);
    const int32 treaty = human->GetTreatyStatus(kCorsair);
    const int32 amount = diplomacy->GetTributeAmount(0, false);
    EXPECT_GT(amount, 0);
    EXPECT_EQ(human->GetTributeOrder(kCorsair), 0);
    m_Control->PostGameCommand(std::vector<int32> {CWorldManager::kCmdOfferTreaty, 4, 0, kCorsair, TREATY_TRADETREATY, 0});
    ASSERT_TRUE(Tick());
    EXPECT_EQ(human->GetTributeOrder(kCorsair), amount);
    EXPECT_EQ(human->GetTreatyStatus(kCorsair), treaty);
    End();
}
