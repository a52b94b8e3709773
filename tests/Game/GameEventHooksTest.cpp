// The treaty and level hooks on the bundled map: who hears of a change, and
// with which text.
#include "PlayerTestSupport.h"

#include "Game/GameEventHooks.h"
#include "Game/GameMessageQueue.h"
#include "Game/SharedRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GameEventHooksTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
        for (int32 id : {0, 1, 2})
            ASSERT_NE(Player(id), nullptr) << id;
        ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
        Queue()->Clear();
    }
    CGameMessageQueue* Queue() { return m_Engine->GetMessageQueue(); }
    void Meet(int32 a, int32 b)
    {
        Player(a)->SetFoundPlayer(b, CFixedVector3(), true);
        Queue()->Clear();
    }
    // The text ids of the queued messages, with the player and partner of the last.
    std::vector<int32> Texts(int32* player = nullptr, int32* partner = nullptr)
    {
        std::vector<int32> texts;
        for (int32 i = 0; i < Queue()->GetMessageCount(); ++i) {
            CGameMessage message;
            if (!Queue()->GetMessage(i, message))
                continue;
            texts.push_back(message.m_MsgId);
            if (player)
                *player = message.m_playerID;
            if (partner)
                *partner = message.m_treatypartnerID;
        }
        Queue()->Clear();
        return texts;
    }
};
} // namespace

TEST_F(GameEventHooksTest, TreatyNewsReachTheLocalPlayerOnlyWhenItKnowsBothAndIsNeither)
{
    using namespace GameEventHooks;
    // The local player knows player 1 only.
    Meet(0, 1);
    ShowTreatyChange(m_Engine.get(), 1, 2, TREATY_WAR);
    ShowTreatyEvent(m_Engine.get(), 1, 2, TREATY_PEACETREATY);
    EXPECT_TRUE(Texts().empty());
    Meet(0, 2);
    // Involving the local player: none from these hooks.
    ShowTreatyChange(m_Engine.get(), 0, 2, TREATY_WAR);
    ShowTreatyEvent(m_Engine.get(), 1, 0, TREATY_TRADETREATY);
    EXPECT_TRUE(Texts().empty());

    struct SCase {
        bool m_Change;
        int32 m_Value;
        int32 m_CorsairSide; // -1 none, 0 a, 1 b
        int32 m_Text;        // 0: nothing sent
    };
    const SCase cases[] = {
        {true, TREATY_WAR, -1, 303500},          {true, TREATY_PEACETREATY, -1, 303504},
        {true, TREATY_PEACETREATY, 1, 303505},   {true, TREATY_TRADETREATY, -1, 303508},
        {true, TREATY_TRADETREATY, 0, 303508},   {true, TREATY_ALLIANCETREATY, -1, 0},
        {false, TREATY_PEACETREATY, -1, 303501}, {false, TREATY_PEACETREATY, 0, 303501},
        {false, TREATY_TRADETREATY, -1, 303502}, {false, TREATY_TRADETREATY, 1, 303523},
        {false, TREATY_ALLIANCETREATY, -1, 303506}, {false, TREATY_ALLIANCETREATY, 0, 303507},
        {false, TREATY_WAR, -1, 0},
    };
    const int32 nations[2] = {Player(1)->m_NationID, Player(2)->m_NationID};
    for (const SCase& c : cases) {
        Player(1)->m_NationID = c.m_CorsairSide == 0 ? kCorsairNation : nations[0];
        Player(2)->m_NationID = c.m_CorsairSide == 1 ? kCorsairNation : nations[1];
        ASSERT_NE(nations[0], kCorsairNation);
        ASSERT_NE(nations[1], kCorsairNation);
        if (c.m_Change)
            ShowTreatyChange(m_Engine.get(), 1, 2, c.m_Value);
        else
            ShowTreatyEvent(m_Engine.get(), 1, 2, c.m_Value);
        int32 player = -9;
        int32 partner = -9;
        const std::vector<int32> texts = Texts(&player, &partner);
        if (c.m_Text == 0) {
            EXPECT_TRUE(texts.empty()) << c.m_Value;
            continue;
        }
        EXPECT_EQ(texts, std::vector<int32>{c.m_Text}) << c.m_Change << " " << c.m_Value;
        // The corsair as the first side takes the partner's place.
        EXPECT_EQ(player, c.m_CorsairSide == 0 ? 2 : 1) << c.m_Text;
        EXPECT_EQ(partner, c.m_CorsairSide == 0 ? 1 : 2) << c.m_Text;
    }
    Player(1)->m_NationID = nations[0];
    Player(2)->m_NationID = nations[1];
}

// Only level 7 of another player who knows the local player is told.
TEST_F(GameEventHooksTest, PlayerLevelSevenOfAKnownPlayerIsTold)
{
    using namespace GameEventHooks;
    ShowPlayerLevel(m_Engine.get(), 1, 7);
    EXPECT_TRUE(Texts().empty()) << "unknown player";
    Meet(0, 1);
    ShowPlayerLevel(m_Engine.get(), 1, 6);
    ShowPlayerLevel(m_Engine.get(), 0, 7);
    EXPECT_TRUE(Texts().empty());
    ShowPlayerLevel(m_Engine.get(), 1, 7);
    EXPECT_EQ(Texts(), std::vector<int32>{303516});
    // Through the player's own record: a rise to 7 once, not again.
    Player(1)->m_highestCityStatusEver = 6;
    Player(1)->NoteCityStatus(7);
    Player(1)->NoteCityStatus(7);
    EXPECT_EQ(Texts(), std::vector<int32>{303516});
}

// The world manager's war declaration tells the local player of it.
TEST_F(GameEventHooksTest, AWarDeclaredBetweenTwoKnownPlayersIsTold)
{
    Meet(0, 1);
    Meet(0, 2);
    World()->OfferTreaty(1, 2, TREATY_WAR, 0);
    EXPECT_EQ(Player(1)->GetTreatyStatus(2), TREATY_WAR);
    EXPECT_EQ(Texts(), std::vector<int32>{303500});
}
