// The diplomacy menu's rules without a game: the treaty the next-treaty
// button offers and the one the break button sends, the needle's angle, the
// reputation segment under the pointer, the party slots, the value table of
// the listener set and the tribute levels of the amount and cancel events.

#include "menus/info/DiplomacyMenu.h"

#include "Game/Player.h"
#include "gui/core/GUIListenerMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Listener = CDiplomacyMenuListener;
const CGUIEventContext kContext = CGUIEventContext::ForGameCode();

TEST(DiplomacyActions, TheNextTreatyAndTheBrokenTreatyByStatus)
{
    struct SCase
    {
        int32 m_Status;
        bool m_Nation4;
        int32 m_Next;
        int32 m_Broken;
    };
    const SCase cases[] = {
        {TREATY_NONE, false, 0, TREATY_NONE},
        {TREATY_WAR, false, TREATY_PEACETREATY, TREATY_WAR},
        {TREATY_WAR, true, TREATY_TRADETREATY, TREATY_WAR},
        {TREATY_PEACETREATY, false, TREATY_TRADETREATY, TREATY_PEACETREATY},
        {TREATY_PEACEPACT, false, 0, TREATY_PEACEPACT},
        {TREATY_TRADETREATY, false, TREATY_ALLIANCETREATY, TREATY_TRADETREATY},
        // A trade treaty with a nation-4 party is broken as a peace treaty.
        {TREATY_TRADETREATY, true, TREATY_ALLIANCETREATY, TREATY_PEACETREATY},
        {TREATY_TRADEPACT, true, 0, TREATY_TRADEPACT},
        // Nothing is offered beyond an alliance.
        {TREATY_ALLIANCETREATY, false, 0, TREATY_ALLIANCETREATY},
        {TREATY_ALLIANCEPACT, true, 0, TREATY_ALLIANCEPACT},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Listener::NextTreatyOffer(c.m_Status, c.m_Nation4), c.m_Next) << c.m_Status << " " << c.m_Nation4;
        EXPECT_EQ(Listener::BrokenTreatyValue(c.m_Status, c.m_Nation4), c.m_Broken) << c.m_Status;
    }
}

TEST(DiplomacyCentre, TheNeedleTurnsFromTheStartAngleOverTheAngleSize)
{
    const float degree = 0.017453292f;
    struct SCase
    {
        int32 m_Reputation;
        float m_Degrees;
    };
    // Start 150, size 120: r = -1 lies slightly past the start.
    for (const SCase c : {SCase {-1, 151.2f}, SCase {0, 150.0f}, SCase {50, 90.0f}, SCase {100, 30.0f}})
        EXPECT_NEAR(Listener::ReputationNeedleAngle(150, 120, c.m_Reputation), c.m_Degrees * degree, 1e-5f)
            << c.m_Reputation;
}

TEST(DiplomacyCentre, TheSegmentUnderThePointerLiesOnTheRingAndPastItsFilledEnd)
{
    // (current, maximum, start angle, end angle): segment i is filled to
    // start + current / maximum * (end - start).
    const std::vector<std::vector<int32>> segments = {
        {50, 100, 200, 100}, {100, 100, 100, 60}, {0, 100, 60, 20}, {100, 100, 20, 0}};
    // The ring runs from 156 to 208 units from the centre.
    EXPECT_EQ(Listener::ReputationSegmentAt(155, 180, segments), -1);
    EXPECT_EQ(Listener::ReputationSegmentAt(209, 180, segments), -1);
    EXPECT_EQ(Listener::ReputationSegmentAt(156, 180, segments), 0);
    EXPECT_EQ(Listener::ReputationSegmentAt(208, 150, segments), 0);
    // Segment 0 ends at 150: an angle below it is segment 1's (ending at 60).
    EXPECT_EQ(Listener::ReputationSegmentAt(180, 149, segments), 1);
    EXPECT_EQ(Listener::ReputationSegmentAt(180, 60, segments), 1);
    // Segment 2 is empty: it ends at its start, 60.
    EXPECT_EQ(Listener::ReputationSegmentAt(180, 59, segments), 3);
    // Past every segment's end.
    EXPECT_EQ(Listener::ReputationSegmentAt(180, -10, segments), 3);
}

TEST(DiplomacyMenu, APartysSlotByNationTypeAndTheComputerPlayersCount)
{
    const Listener menu(nullptr);
    // Without a game no player is the local one.
    CPlayer player(nullptr, 3);
    int32 counter = 0;
    player.m_NationID = 0;
    player.m_Type = 1;
    EXPECT_EQ(menu.GetPartySlot(player, counter), -1);
    player.m_Type = 2;
    EXPECT_EQ(menu.GetPartySlot(player, counter), 3);
    EXPECT_EQ(menu.GetPartySlot(player, counter), 4);
    EXPECT_EQ(counter, 2);
    player.m_NationID = 2;
    EXPECT_EQ(menu.GetPartySlot(player, counter), 1);
    player.m_NationID = 1;
    EXPECT_EQ(menu.GetPartySlot(player, counter), 2);
    // A nation-4 party has a slot only while one of them is active in a game.
    player.m_NationID = 4;
    EXPECT_EQ(menu.GetPartySlot(player, counter), -1);
    player.m_NationID = 3;
    EXPECT_EQ(menu.GetPartySlot(player, counter), -1);
    EXPECT_EQ(counter, 2);
}

TEST(DiplomacyMenu, TheValueTableAndTheTributeLevelsOfTheEvents)
{
    Listener menu(nullptr);
    EXPECT_EQ(menu.GetDiplomacyValue(IDiplomacyMenuState::kOfferTributeLevelKey), TRIBUTELEVEL_MEDIUM);
    EXPECT_EQ(menu.GetDiplomacyValue(IDiplomacyMenuState::kDemandTributeLevelKey), TRIBUTELEVEL_MEDIUM);
    // No slot has an entry before a refresh.
    EXPECT_EQ(menu.GetDiplomacyValue(IDiplomacyMenuState::kFirstSlotKey), -1);
    EXPECT_EQ(menu.GetDiplomacyValue(0), -1);
    // Kind 0 is the low level, 2 the high one; any other kind leaves it.
    menu.OnSetOfferTributeAmount(0, CZQString(""), kContext);
    EXPECT_EQ(menu.GetOfferTributeLevel(), TRIBUTELEVEL_LOW);
    menu.OnSetOfferTributeAmount(5, CZQString(""), kContext);
    EXPECT_EQ(menu.GetOfferTributeLevel(), TRIBUTELEVEL_LOW);
    menu.OnSetDemandTributeAmount(2, CZQString(""), kContext);
    EXPECT_EQ(menu.GetDemandTributeLevel(), TRIBUTELEVEL_HIGH);
    EXPECT_EQ(menu.GetDiplomacyValue(IDiplomacyMenuState::kDemandTributeLevelKey), TRIBUTELEVEL_HIGH);
    // A cancel leaves its direction without a level; the other keeps its own.
    menu.OnCancelDemandTribute(kContext);
    EXPECT_EQ(menu.GetDemandTributeLevel(), TRIBUTELEVEL_NONE);
    EXPECT_EQ(menu.GetOfferTributeLevel(), TRIBUTELEVEL_LOW);
    menu.OnCancelOfferTribute(kContext);
    EXPECT_EQ(menu.GetOfferTributeLevel(), TRIBUTELEVEL_NONE);
    // A negative slot closes the pop-ups and clears the demand level only.
    menu.OnSetDemandTributeAmount(1, CZQString(""), kContext);
    menu.OnSelectDiplomacyTab(-1, kContext);
    EXPECT_EQ(menu.GetDemandTributeLevel(), TRIBUTELEVEL_NONE);
    EXPECT_EQ(menu.GetSelectedSlot(), 0);
    // A slot without an entry names no party: the selection stays.
    menu.OnSelectDiplomacyTab(5, kContext);
    EXPECT_EQ(menu.GetSelectedSlot(), 0);
}
} // namespace
