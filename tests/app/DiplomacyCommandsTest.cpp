// The world commands of treaty offers and answers, tributes, the ship sale
// and the item shuffle through the command router: in a session of two
// humans a slot acts only for its own player.

#include "app/GameCommands.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "app/MainControl.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class DiplomacyCommandsTest : public CCommandGameFixture
{
protected:
    static std::vector<int32> Command(int32 id, const std::vector<int32>& args)
    {
        std::vector<int32> record {id, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        return record;
    }
    void SetTreaty(int32 a, int32 b, int32 status)
    {
        Player(a)->SetTreatyStatus(b, status);
        Player(b)->SetTreatyStatus(a, status);
    }
};

} // namespace

TEST_F(DiplomacyCommandsTest, TheActingPlayerOfEachCommandIsChecked)
{
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdOfferTreaty), 0);
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdAnswerTreaty), 1);
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdTribute), 0);
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdShipSale), 0);
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdShuffleItems), 0);

    StartGame();
    TwoHumanSession();
    SetTreaty(0, 1, TREATY_WAR);
    // Slot 1 can not offer in player 0's name.
    Dispatch(Command(CWorldManager::kCmdOfferTreaty, {0, 1, TREATY_PEACETREATY, 0}), 1);
    EXPECT_EQ(Player(1)->GetTreatyOffer(0), -1);
    Dispatch(Command(CWorldManager::kCmdOfferTreaty, {1, 0, TREATY_PEACETREATY, 0}), 1);
    EXPECT_EQ(Player(0)->GetTreatyOffer(1), TREATY_PEACETREATY);
    // Only the receiver answers: slot 1 can not accept its own offer.
    Dispatch(Command(CWorldManager::kCmdAnswerTreaty, {1, 0, TREATY_PEACETREATY, 0, 1}), 1);
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), TREATY_WAR);
    Dispatch(Command(CWorldManager::kCmdAnswerTreaty, {1, 0, TREATY_PEACETREATY, 0, 1}), 0);
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), TREATY_PEACETREATY);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);

    // A tribute demand in another's name is dropped; the own one stands.
    Dispatch(Command(CWorldManager::kCmdTribute, {0, 1, 300, 1, -1}), 1);
    EXPECT_EQ(Player(1)->GetTributeOrder(0), 0);
    Dispatch(Command(CWorldManager::kCmdTribute, {1, 0, 300, 1, -1}), 1);
    EXPECT_EQ(Player(0)->GetTributeOrder(1), 300);
    // Paying the order answers it.
    Player(0)->SetResource(0, 1000);
    Player(1)->SetResource(0, 0);
    Dispatch(Command(CWorldManager::kCmdTribute, {0, 1, 300, 0, -1}), 0);
    EXPECT_EQ(Player(0)->GetTributeOrder(1), 0);
    EXPECT_EQ(Player(0)->GetResource(0), 700);
    EXPECT_EQ(Player(1)->GetResource(0), 300);
    // A gift without an order moves the gold.
    Dispatch(Command(CWorldManager::kCmdTribute, {0, 1, 100, 0, -1}), 0);
    EXPECT_EQ(Player(1)->GetResource(0), 400);
}
