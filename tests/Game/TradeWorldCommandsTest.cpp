// The world commands of the active trade: the accepted trade reaches only the
// accepting player's panel, and a player action's trade request leaves its
// message id in the game engine's GUI-only field for the players it concerns.

#include "TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class TradeWorldCommandsTest : public CTradeRouteGameTest
{
protected:
    void Run(const std::vector<int32>& record) { World()->HandleMessage(record.data(), -1); }
    int32 ExecuteTradeMessages() const
    {
        return static_cast<int32>(
            std::count(m_GUI.m_ListenerMessages.begin(), m_GUI.m_ListenerMessages.end(), std::string("EXECUTE_TRADE|")));
    }
};

TEST_F(TradeWorldCommandsTest, TheAcceptedTradeReachesOnlyTheAcceptingPlayersPanel)
{
    m_Engine->m_CurPlayerID = 0;
    Run({CWorldManager::kCmdExecuteTrade, 2, 1, 0});
    EXPECT_EQ(ExecuteTradeMessages(), 0);
    Run({CWorldManager::kCmdExecuteTrade, 2, 0, 1});
    EXPECT_EQ(ExecuteTradeMessages(), 1);
    Run({CWorldManager::kCmdExecuteTrade, 1, 0});  // too short
    EXPECT_EQ(ExecuteTradeMessages(), 1);
}

TEST_F(TradeWorldCommandsTest, ATradeRequestsMessageIdGoesToThePlayersItConcerns)
{
    m_Engine->m_CurPlayerID = 0;
    m_Engine->m_TradeMessageID = 77;
    Run({CWorldManager::kCmdPlayerAction, 3, CWorldManager::kActionTradeRequest, 2, 3});
    EXPECT_EQ(m_Engine->m_TradeMessageID, 77) << "another pair's request leaves the field";
    Run({CWorldManager::kCmdPlayerAction, 3, 4, 0, 1});
    EXPECT_EQ(m_Engine->m_TradeMessageID, 77) << "another action leaves it";
    Run({CWorldManager::kCmdPlayerAction, 3, CWorldManager::kActionTradeRequest, 31, 0});
    EXPECT_EQ(m_Engine->m_TradeMessageID, 77) << "a player past 29 is refused";
    Run({CWorldManager::kCmdPlayerAction, 3, CWorldManager::kActionTradeRequest, 0, 1});
    EXPECT_NE(m_Engine->m_TradeMessageID, 77);
}

} // namespace
