// The global information detail view over the bundled game with its windows
// built by the test: the card shown and hidden by two clicks of one button,
// the balance row against the world manager's sums, and the sums themselves.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/info/GlobalInfoDetail.h"
#include "menus/info/UnitSuffixText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Builds by name the windows these tests read back: labels for panels and texts, and a toggle
// button that sends the clicks. Shown and Text look the windows up in the global element map, so a
// name used in a test must match one created here.
class GlobalInfoDetail : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        auto* frame = new CGUIWndFrame("GLOBAL_INFO_DETAIL_VIEW");
        m_GUI.GetDesktop()->AddChild(frame);
        // The view starts hidden, so the first click has something to open.
        frame->SetVisible(false, false, false);
        auto* cards = new CGUIWndCardLayout("GLOBAL_INFO_MAIN_CARDLAYOUT");
        frame->AddChild(cards);
        // Two cards are needed to tell a switch to another card from a click that closes the view.
        for (const char* card : {"GLOBAL_INFO_BALANCE_DETAIL_PANEL", "GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"})
            cards->AddChild(new CGUIWndLabel(card));
        for (const char* name : {"GLOBAL_INFO_BALANCE_VIEW", "GLOBAL_INFO_BALANCE_BACKGROUND",
                                 "GLOBAL_INFO_BUILDING_COST_PANEL", "GLOBAL_INFO_BUILDING_COST_VIEW",
                                 "GLOBAL_INFO_BEGGAR_COST_PANEL", "GLOBAL_INFO_BEGGAR_COST_VIEW"})
            frame->AddChild(new CGUIWndLabel(name));
        m_Button = new CGUIWndButton("SHOW_BALANCE_BREAKDOWN_BUTTON");
        m_Button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        m_GUI.GetDesktop()->AddChild(m_Button);
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        // One-letter texts make the lead of an amount visible in the expected strings: G stands
        // before amounts from zero up, R before negative ones.
        m_GUI.m_Texts.m_Texts[198225] = "G";
        m_GUI.m_Texts.m_Texts[198224] = "R";
        // Built last, because it takes the engine pointer and the steps above prepare the engine's
        // player and texts.
        m_Listener = std::make_unique<CGlobalInfoDetailListener>(m_Engine.get());
    }
    // A hidden window and a name without any window both answer false.
    static bool Shown(const char* name)
    {
        const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
        return window != nullptr && window->IsVisible(false);
    }
    // The cast gives null for a missing name as well as for a widget that is no label. Both cases,
    // and a label without a text state, yield an empty string, so a comparison fails instead of
    // dereferencing null.
    static std::u16string Text(const char* name)
    {
        auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name));
        const CGUITextElementState* state = label != nullptr ? label->GetTextElement().GetState() : nullptr;
        return state != nullptr ? std::u16string(state->m_Literal.GetString()) : std::u16string();
    }

    CGUIWndButton* m_Button = nullptr;
    std::unique_ptr<CGlobalInfoDetailListener> m_Listener;
};

TEST_F(GlobalInfoDetail, TwoClicksOfOneButtonShowAndHideItsCard)
{
    // The same context serves all three clicks, so the sender stays the same button and the card
    // name alone decides between switching and closing.
    const CGUIEventContext click(0, 0, m_Button, nullptr);
    const CZQString card("GLOBAL_INFO_BALANCE_DETAIL_PANEL");
    m_Listener->OnShowInfoDetail(card, click);
    EXPECT_TRUE(Shown("GLOBAL_INFO_DETAIL_VIEW"));
    EXPECT_TRUE(m_Button->IsToggled());
    EXPECT_TRUE(Shown("GLOBAL_INFO_BALANCE_DETAIL_PANEL"));
    EXPECT_FALSE(Shown("GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"));
    // Another card switches; the same one again closes the view.
    m_Listener->OnShowInfoDetail(CZQString("GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"), click);
    EXPECT_TRUE(Shown("GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"));
    EXPECT_TRUE(Shown("GLOBAL_INFO_DETAIL_VIEW"));
    m_Listener->OnShowInfoDetail(CZQString("GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"), click);
    EXPECT_FALSE(Shown("GLOBAL_INFO_DETAIL_VIEW"));
    EXPECT_FALSE(m_Button->IsToggled());
}

TEST_F(GlobalInfoDetail, TheBalanceCountsEveryCostAlsoOfHiddenRows)
{
    // With the row hidden its costs must still be subtracted, so the balance is checked in this
    // state and not with the row shown.
    CActivationManager::GetInstance()->m_areBuildingCostsShown = false;
    m_Listener->OnUpdateBalanceDetail(CGUIEventContext());
    // Kind 3 takes the whole maintenance, while the building row further down reads kind 0 alone.
    const int32 balance = World()->SumIslandIncome(0) - World()->SumIslandCosts(0, 3);
    EXPECT_EQ(Text("GLOBAL_INFO_BALANCE_VIEW"), std::u16string(FormatSignedAmount(balance, 3, 1).GetString()));
    EXPECT_FALSE(Shown("GLOBAL_INFO_BUILDING_COST_PANEL"));
    CActivationManager::GetInstance()->m_areBuildingCostsShown = true;
    m_Listener->OnUpdateBalanceDetail(CGUIEventContext());
    EXPECT_TRUE(Shown("GLOBAL_INFO_BUILDING_COST_PANEL"));
    // The sum of costs is negated for display, so a positive cost appears as a negative amount.
    EXPECT_EQ(Text("GLOBAL_INFO_BUILDING_COST_VIEW"),
              std::u16string(FormatSignedAmount(-World()->SumIslandCosts(0, 0), 3, 1).GetString()));
    // Zero: the kind-3 text, a plus and the digit.
    EXPECT_EQ(std::u16string(FormatSignedAmount(0, 3, 1).GetString()), u"G+0");
}

// The beggar row shows once the player reached the beggar level, or while
// the console's cheat is on; the cheat changes nothing else of the view.
TEST_F(GlobalInfoDetail, TheConsoleCheatShowsTheBeggarRowBeforeItsLevel)
{
    // Had the player already reached the level, the row would show without the cheat and the
    // checks below would prove nothing.
    ASSERT_FALSE(m_Engine->GetPlayer(0)->IsIntermediateLevelReached(1));
    m_Listener->OnUpdateBalanceDetail(CGUIEventContext());
    EXPECT_FALSE(Shown("GLOBAL_INFO_BEGGAR_COST_PANEL"));
    // Kept from before the cheat, to show that the extra row leaves the balance text as it was.
    const std::u16string balance = Text("GLOBAL_INFO_BALANCE_VIEW");
    World()->m_ConsoleCheat = true;
    m_Listener->OnUpdateBalanceDetail(CGUIEventContext());
    EXPECT_TRUE(Shown("GLOBAL_INFO_BEGGAR_COST_PANEL"));
    // Unlike the building costs, the beggar value goes into the text with its own sign.
    EXPECT_EQ(Text("GLOBAL_INFO_BEGGAR_COST_VIEW"),
              std::u16string(FormatSignedAmount(World()->SumIslandBeggarValue(0, 1), 3, 1).GetString()));
    EXPECT_EQ(Text("GLOBAL_INFO_BALANCE_VIEW"), balance);
    // Switching the cheat off and updating again shows that the row's visibility is worked out
    // anew at each of these updates.
    World()->m_ConsoleCheat = false;
    m_Listener->OnUpdateBalanceDetail(CGUIEventContext());
    EXPECT_FALSE(Shown("GLOBAL_INFO_BEGGAR_COST_PANEL"));
}

using IslandSums = GlobalInfoDetail;

TEST_F(IslandSums, TheSumsRunOverEveryIslandAndAreZeroOutsideTheResidentPlayers)
{
    int32 income = 0;
    int32 costs = 0;
    int32 islands = 0;
    // Adds up the islands' own answers for player 0, independently of the world manager's sums
    // that are compared below.
    for (const auto& [id, island] : World()->GetIslands()) {
        income += island->GetTotalIncome(0);
        costs += island->GetWholeMaintenance(3, 0);
        ++islands;
    }
    // With a single island, a sum that stopped after the first one would pass unnoticed.
    ASSERT_GE(islands, 2);
    EXPECT_EQ(World()->SumIslandIncome(0), income);
    EXPECT_EQ(World()->SumIslandCosts(0, 3), costs);
    // One below the first player, the first number past the resident players 0 to 7, and one far
    // beyond.
    for (const int32 player : {-1, 8, 30}) {
        EXPECT_EQ(World()->SumIslandIncome(player), 0) << player;
        EXPECT_EQ(World()->SumIslandCosts(player, 3), 0) << player;
        EXPECT_EQ(World()->SumIslandBeggarValue(player, 1), 0) << player;
    }
}

} // namespace

TEST_F(GlobalInfoDetail, TheBalanceGroupsOnlyAmountsFromZeroUp)
{
    m_GUI.m_Texts.m_Texts[1500000] = ",";
    struct SCase
    {
        int32 m_Amount;
        const char16_t* m_Text;
    };
    // 999 and 1000 lie on both sides of the first separator. 1000 becomes G+1,000, while -1000
    // keeps its digits together as R-1000.
    const SCase cases[] = {
        {1200000, u"G+1,200,000"},
        {-1200000, u"R-1200000"},
        {999, u"G+999"},
        {1000, u"G+1,000"},
        {-1000, u"R-1000"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(std::u16string(FormatSignedAmount(c.m_Amount, 3, 1).GetString()), c.m_Text) << c.m_Amount;
}
