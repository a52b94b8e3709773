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

TEST_F(DiplomacyCommandsTest, ADiplomaticActionActsOnlyForTheSendersPlayer)
{
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdDiplomaticAction), 1);
    StartGame();
    TwoHumanSession();
    // Action 2 from player 0 to player 1, sent by slot 1: dropped, so the
    // cooldown of player 1's behaviour towards 0 is not started.
    Dispatch(Command(CWorldManager::kCmdDiplomaticAction, {2, 0, 1}), 1);
    EXPECT_EQ(Player(1)->m_DiplomacyBehaviour.GetStartTime(2, 0), 0);
}

TEST_F(DiplomacyCommandsTest, ATributeOfNoGoldOrWithoutAPlayerIsIgnored)
{
    StartGame();
    Player(0)->SetResource(0, 1000);
    Player(1)->SetResource(0, 0);
    for (const std::vector<int32>& args :
         {std::vector<int32> {0, 1, 0, 0, -1}, {0, 1, -5, 0, -1}, {0, 1, 0, 1, -1}, {0, 35, 100, 0, -1}}) {
        World()->HandleMessage(Command(CWorldManager::kCmdTribute, args).data(), 0);
        EXPECT_EQ(Player(0)->GetResource(0), 1000);
        EXPECT_EQ(Player(1)->GetTributeOrder(0), 0);
    }
}

// The bundled "Diplomacy" block: tribute at the lowest level 7 (Peasant)
// 1000, towards a faction 1500; level factors 100, 50, 20; a faction takes
// at least 10, 5 or 2 % of the giver's gold (capped at 100000); the honour
// of a demand towards a faction 10 times 100, 50 or 20 %.
TEST_F(DiplomacyCommandsTest, TributeAmountsFollowTheBalancingByLevelAndKindOfParty)
{
    StartGame();
    CWorldManager* world = World();
    Player(0)->SetResource(0, 20000);
    const int32 party = 1;
    const int32 nation = Player(party)->m_NationID;
    struct SCase
    {
        int32 m_Nation;
        int32 m_Level;
        bool m_Demand;
        int32 m_Amount;
    };
    const SCase cases[] = {
        {0, 0, false, 1000}, {0, 1, false, 500}, {0, 2, false, 200}, {0, 0, true, 1000}, {0, 2, true, 200},
        {0, 3, false, 0},    {0, -1, true, 0},   {2, 0, true, 1500}, {2, 1, true, 750},  {2, 2, true, 300},
        // An offer to a faction: the share of the gold is larger.
        {2, 0, false, 2000}, {1, 1, false, 1000}, {1, 2, false, 400}, {1, 3, false, 0},
    };
    for (const SCase& c : cases) {
        Player(party)->m_NationID = c.m_Nation;
        EXPECT_EQ(world->GetTributeAmount(0, c.m_Level, c.m_Demand, party), c.m_Amount)
            << "nation " << c.m_Nation << " level " << c.m_Level << " demand " << c.m_Demand;
    }
    EXPECT_EQ(world->GetTributeAmount(0, 0, false, 35), 0);
    Player(party)->m_NationID = 2;
    EXPECT_EQ(world->GetFactionDemandAmount(party, 0, 0), 10);
    EXPECT_EQ(world->GetFactionDemandAmount(party, 0, 1), 5);
    EXPECT_EQ(world->GetFactionDemandAmount(party, 0, 2), 2);
    EXPECT_EQ(world->GetFactionDemandAmount(party, 0, 3), 0);
    Player(0)->SetResource(1, 4);
    EXPECT_FALSE(world->CanDemandTribute(0, party, 1));
    EXPECT_TRUE(world->CanDemandTribute(0, party, 2));
    EXPECT_FALSE(world->CanDemandTribute(35, party, 2));
    // The demand's honour is taken first: the medium demand of 750 costs 5,
    // more than the 4 held, so nothing is ordered.
    World()->HandleMessage(Command(CWorldManager::kCmdTribute, {0, party, 750, 1, -1}).data(), 0);
    EXPECT_EQ(Player(party)->GetTributeOrder(0), 0);
    EXPECT_EQ(Player(0)->GetResource(1), 4);
    // The low demand of 300 costs 2.
    World()->HandleMessage(Command(CWorldManager::kCmdTribute, {0, party, 300, 1, -1}).data(), 0);
    EXPECT_EQ(Player(0)->GetResource(1), 2);
    Player(party)->m_NationID = 0;
    EXPECT_EQ(world->GetFactionDemandAmount(party, 0, 0), 0);
    EXPECT_TRUE(world->CanDemandTribute(0, party, 0));
    Player(party)->m_NationID = nation;
}
