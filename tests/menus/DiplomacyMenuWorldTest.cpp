// The diplomacy menu over the bundled map with player 1 as a computer party:
// its frame as met, unmet and lost, the treaty buttons locked while a treaty
// runs, and the Orient title bar of the local player.

#include "tests/Game/RecordingDoubles.h"
#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/info/DiplomacyMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ThirdPartyTest;

namespace
{
using QuorTest::MenuWindow;

std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_DIPLOMACY_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

std::string Slot(const char* stem, int32 k) { return std::string("DIPLOMACY_") + stem + std::to_string(k); }

class DiplomacyMenuWorldTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPartyWorld::SetUp();
        if (HasFatalFailure())
            return;
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        m_Engine->m_CurPlayerID = kHuman;
        m_SavedEngine = g_GameEngine;
        g_GameEngine = m_Engine.get();
        m_Menu = std::make_unique<CDiplomacyMenuListener>(m_Engine.get());
        ASSERT_EQ(Player(kParty)->m_NationID, 0);
    }
    void TearDown() override
    {
        m_Menu.reset();
        g_GameEngine = m_SavedEngine;
        CPartyWorld::TearDown();
    }
    CGUIWndButton* Button(int32 k) { return MenuWindow<CGUIWndButton>(Slot("PLAYER_BUTTON", k).c_str()); }
    bool Shown(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str())->IsVisible(); }

    CRecordingGUICore m_GUI;
    std::unique_ptr<CDiplomacyMenuListener> m_Menu;
    CGameEngine* m_SavedEngine = nullptr;
};

// The computer party's frame in slot 3: all parts shown and clickable once
// met; an active party not met yet keeps a disabled frame without its name;
// a party out of the game before it was met shows its name on an enabled frame.
TEST_F(DiplomacyMenuWorldTest, APartysFrameMetUnmetAndLost)
{
    struct SCase
    {
        bool m_Met;
        bool m_Active;
        bool m_PartsShown;
        bool m_NameShown;
        bool m_Enabled;
    };
    const SCase cases[] = {
        {true, true, true, true, true},
        {false, true, false, false, false},
        {false, false, false, true, true},
    };
    CPlayer* local = Player(kHuman);
    CPlayer* party = Player(kParty);
    for (const SCase& row : cases)
    {
        local->m_FoundPlayer[kParty] = row.m_Met ? 1 : 0;
        party->SetActive(row.m_Active);
        m_Menu->UpdatePartyFrames();
        const std::string where = std::string("met ") + (row.m_Met ? "1" : "0") + " active " + (row.m_Active ? "1" : "0");
        EXPECT_EQ(m_Menu->GetSlotPlayer(3), kParty) << where;
        EXPECT_EQ(Shown(Slot("PLAYER_BACKGROUND", 3)), row.m_PartsShown) << where;
        EXPECT_EQ(Shown(Slot("PLAYER_EMBLEM", 3)), row.m_PartsShown) << where;
        EXPECT_EQ(Shown(Slot("PLAYER_NAME", 3)), row.m_NameShown) << where;
        EXPECT_EQ(Button(3)->IsEnabled(), row.m_Enabled) << where;
    }
    party->SetActive(true);
    local->m_FoundPlayer[kParty] = 1;
}

// While a treaty's term runs neither treaty button can be pressed and both
// carry the lock's tool tip; once it has run out they follow the status.
TEST_F(DiplomacyMenuWorldTest, TheTreatyButtonsAreLockedWhileTheTreatyRuns)
{
    m_GUI.m_Texts.m_Texts[10175071] = "Locked";
    CPlayer* local = Player(kHuman);
    CPlayer* party = Player(kParty);
    party->m_TreatyStatus[kHuman] = 2;
    local->m_TreatyStatus[kParty] = 2;
    CGUIWndButton* prev = MenuWindow<CGUIWndButton>("DIPLOMACY_PREV_TREATY_BUTTON");
    CGUIWndButton* next = MenuWindow<CGUIWndButton>("DIPLOMACY_NEXT_TREATY_BUTTON");
    const int32 now = m_Engine->GetGameTime();
    local->m_TreatyEndTime[kParty] = now + 1;
    m_Menu->UpdateTreatyButtons(kParty, false);
    EXPECT_FALSE(prev->IsEnabled());
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_EQ(prev->GetStateToolTipGUID(1), 10175071);
    EXPECT_EQ(next->GetStateToolTipGUID(1), 10175071);
    local->m_TreatyEndTime[kParty] = now;
    m_Menu->UpdateTreatyButtons(kParty, false);
    EXPECT_TRUE(prev->IsEnabled());
    EXPECT_TRUE(next->IsEnabled());
}

// The bar towards the next Orient title: the share of its price in honour,
// capped at 100.
TEST_F(DiplomacyMenuWorldTest, TheOrientBarShowsTheShareOfTheNextTitlesPrice)
{
    CPlayer* local = Player(kHuman);
    const SUnlockedLevelInfo info = local->GetUnlockedLevelInfo();
    CGUIWndProgressBar* bar = MenuWindow<CGUIWndProgressBar>("DIPLOMACY_ORIENT_LEVEL_PROGRESS");
    GUIPointerArray<CGUIWndLabel> none;
    // The bundled map's first title has a price.
    ASSERT_GE(info.m_NextPrice, 100);
    const int32 price = info.m_NextPrice;
    struct SCase
    {
        int32 m_Honour;
        int32 m_Percent;
    };
    // The share is worked out in 64 bits: a large honour stays at 100.
    for (const SCase& row : {SCase {0, 0}, SCase {price / 2, (price / 2) * 100 / price}, SCase {price - 1, 99},
                             SCase {price, 100}, SCase {price * 3, 100}, SCase {2000000000, 100}})
    {
        local->SetResource(2, row.m_Honour);
        UpdateOrientLevels(none, CZQString("DIPLOMACY_ORIENT_LEVEL_PROGRESS"),
                           CZQString("DIPLOMACY_ORIENT_LEVEL_PROGRESS_FAKE"));
        EXPECT_EQ(bar->GetValue(), row.m_Percent) << row.m_Honour;
    }
}
} // namespace
