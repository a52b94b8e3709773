// A player's badge and a third party's standing from the menus' shared
// helper, as the third party window fills them.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Checks what the shared helper writes into windows it is given by name. The fixture puts a bar
// and five labels on the desktop over a trade route game, keeps pointers to them and hands their
// names to the helper through Badge and Standing. The tests change the player, the selection or
// the treaty, call one of the two and read visibility and icons back from the pointers. The bar
// serves both calls.
class GUIListenerHelperBadgesTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        m_Bar = Add(new CGUIWndProgressBar("BADGE_BAR"));
        m_Label = Add(new CGUIWndLabel("BADGE_LABEL"));
        m_Type = Add(new CGUIWndLabel("BADGE_TYPE"));
        m_Emblem = Add(new CGUIWndLabel("BADGE_EMBLEM"));
        m_Status = Add(new CGUIWndLabel("STANDING_STATUS"));
        m_Treaty = Add(new CGUIWndLabel("STANDING_TREATY"));
        m_Engine->m_CurPlayerID = 0;
    }
    template <class T>
    T* Add(T* window)
    {
        m_GUI.GetDesktop()->AddChild(window);
        // Windows start visible, so one found hidden later was hidden by the helper.
        window->SetVisible(true, false, true);
        return window;
    }
    void Badge(const CPlayer* player)
    {
        // The helper looks the windows up by name, so these strings must match the ones in SetUp.
        m_Helper.SetupPlayerBadge(CZQString("BADGE_BAR"), CZQString("BADGE_LABEL"), CZQString("BADGE_TYPE"),
                                  CZQString("BADGE_EMBLEM"), player);
    }
    void Standing(int32 id)
    {
        m_Helper.SetupThirdPartyStanding(CZQString("STANDING_STATUS"), CZQString("BADGE_BAR"),
                                         CZQString("STANDING_TREATY"), id);
    }
    CGUIListenerHelper m_Helper;
    CGUIWndProgressBar* m_Bar = nullptr;
    CGUIWndLabel* m_Label = nullptr;
    CGUIWndLabel* m_Type = nullptr;
    CGUIWndLabel* m_Emblem = nullptr;
    CGUIWndLabel* m_Status = nullptr;
    CGUIWndLabel* m_Treaty = nullptr;
};

TEST_F(GUIListenerHelperBadgesTest, TheBadgeShowsTheEmblemOfEveryPlayerAndTheTypeOfPlayingOnes)
{
    CPlayer* player = Player(1);
    ASSERT_NE(player, nullptr);
    player->m_symbolGUID = 777;
    player->SetColor(0xFF102030u);
    // The loop overwrites the type of a player of the running game, so it is kept and put back
    // afterwards.
    const int32 savedType = player->m_Type;
    struct SCase {
        int32 type;
        bool typeShown;
    };
    for (const SCase& c : std::vector<SCase>{{PLAYERTYPE_HUMAN, true},
                                             {PLAYERTYPE_COMPUTER, true},
                                             {PLAYERTYPE_HARBOUR, true},
                                             {PLAYERTYPE_NEUTRAL, false},
                                             {PLAYERTYPE_EMPTY, false}}) {
        player->m_Type = c.type;
        // Clearing the icon makes every round prove that its own call wrote 777.
        m_Emblem->SetIconGUID(-1);
        Badge(player);
        EXPECT_EQ(m_Type->IsVisible(false), c.typeShown) << c.type;
        EXPECT_TRUE(m_Emblem->IsVisible(false)) << c.type;
        EXPECT_EQ(m_Emblem->GetIconGUID(), 777);
        EXPECT_EQ(m_Bar->GetProgressSetting().m_BarColor, player->m_Color) << "a shown bar takes the colour";
    }
    player->m_Type = savedType;

    Badge(nullptr);
    EXPECT_FALSE(m_Type->IsVisible(false));
    // The emblem was visible after the last round of the loop, so it is this call that hid it.
    EXPECT_FALSE(m_Emblem->IsVisible(false));
    EXPECT_EQ(m_Emblem->GetIconGUID(), 777) << "no player leaves the icon";
}

TEST_F(GUIListenerHelperBadgesTest, TheStandingShowsTheCityStatusOfTheSelectedIslandAndTheTreatyIcon)
{
    // No selected object yet: no island.
    m_Status->SetIconGUID(5);
    Standing(1);
    // The 5 set before the call tells a written -1 from an icon that was left alone.
    EXPECT_EQ(m_Status->GetIconGUID(), -1);

    CHandle* kontor = Object(Warehouse(1, 0));
    ASSERT_NE(kontor, nullptr);
    // The selected object gives the helper its island: with the warehouse of island 1 selected,
    // the status comes from that island.
    World()->SelectByHID(kontor->m_ID);
    int32 status = -1;
    // The expected icon is the city status of player 0, who is the local player in this fixture.
    Island(1)->GetCityStatus(0, &status);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    for (int32 treaty : {1, 2}) {
        Player(0)->SetTreatyStatus(1, treaty);
        // A marker that is no icon of the test, so a treaty icon left over from the round before
        // cannot pass as a new one.
        m_Treaty->SetIconGUID(-7);
        Standing(1);
        EXPECT_EQ(m_Status->GetIconGUID(), status);
        // The status is read back from the player and then looked up in the balancing, so the
        // check follows the bundled icons and needs no fixed GUID.
        EXPECT_EQ(m_Treaty->GetIconGUID(), g_pGUIBalancing->GetDiplomacyStatus(Player(0)->GetTreatyStatus(1)).m_StatusIcon)
            << treaty;
    }
    // An id outside the players leaves the treaty icon.
    for (int32 id : {-1, 30, 31}) {
        // The marker has to survive the call: -1 tries the lower end of the ids, 30 and 31 the
        // upper end.
        m_Treaty->SetIconGUID(-7);
        Standing(id);
        EXPECT_EQ(m_Treaty->GetIconGUID(), -7) << id;
    }
}

} // namespace
