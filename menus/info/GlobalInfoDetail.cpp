/*
 * Drives the in-game detail view with its balance and residents pages. A button event opens,
 * switches or closes a card, and separate update events fill in the page contents from the world
 * manager's sums for the current player. Amounts go through one formatter and one bar colouring,
 * so text and colour follow the same signed value. Rows and panels the player has not reached yet
 * are hidden, and both pages use the same test for the beggars. Without an engine or a world the
 * updates leave the view unchanged.
 */
#include "menus/info/GlobalInfoDetail.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "menus/hud/GUIListenerHelper.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/info/UnitSuffixText.h"

QUOR_OM_BASE_BODY(GlobalInfoDetailViewBase, QUOR_GLOBAL_INFO_ELEMENTS, QUOR_GLOBAL_INFO_EVENTS)

namespace
{

constexpr int32 kBeggarLevelGoal = 1;
// Thresholds on two separate scales: 8 to 10 are compared with the highest residents level, 4 and
// 5 with the highest orient level. The two sets must not be mixed.
constexpr int32 kCitizenLevel = 8;
constexpr int32 kPatricianLevel = 9;
constexpr int32 kNoblemanLevel = 10;
constexpr int32 kNomadLevel = 4;
constexpr int32 kAmbassadorLevel = 5;

} // namespace

// Zero counts as positive and gets the plus sign. With kinds 3 and 1, an amount of 250 becomes the
// text of kind 3, a plus and the formatted 250. A negative amount gets the text of kind 1 and no
// added sign, because FormatNumber receives the value with its sign.
CZQStringW FormatSignedAmount(int32 value, int32 kindFromZero, int32 kindBelowZero)
{
    CZQStringW prefix;
    if (value < 0) {
        GetUnitSuffixText(prefix, kindBelowZero);
    } else {
        GetUnitSuffixText(prefix, kindFromZero);
        prefix += u"+";
    }
    CZQStringW text;
    text.Format(u"%s%s", prefix.GetString(), CGUIListenerHelper::FormatNumber(value).GetString());
    return text;
}

CGlobalInfoDetailListener::CGlobalInfoDetailListener(CGameEngine* engine) : m_Engine(engine) {}

// Zero has a colour of its own, yellow, although its text carries a plus. The method has to stay
// static, as the row lambda in OnUpdateBalanceDetail calls it without capturing this.
void CGlobalInfoDetailListener::SetBalanceBarBackground(int32 value, CGUIWndLabel& background)
{
    background.ReleaseBackground();
    background.SetBackground(value > 0   ? "data/config/gui/backgrounds/final/infopopup/infopopupbarGreen.bg2"
                             : value < 0 ? "data/config/gui/backgrounds/final/infopopup/infopopupbarRed.bg2"
                                         : "data/config/gui/backgrounds/final/infopopup/infopopupbarYellow.bg2");
}

int32 CGlobalInfoDetailListener::OnShowInfoDetail(const CZQString& card, const CGUIEventContext& context)
{
    // An event may come from something other than a button. The cast then gives null, and the card
    // still changes without a toggle state to set.
    auto* sender = dynamic_cast<CGUIWndButton*>(context.m_Sender);
    CGUIWndCardLayout* cards = m_GlobalInfoMainCardlayout.Get();
    // A second click on the same button closes the view.
    if (card == cards->GetCurrentCard()) {
        cards->ShowCard("", 0);
        m_GlobalInfoDetailView->SetVisible(false, true, false);
        if (sender != nullptr)
            sender->SetToggled(false, false);
    } else {
        cards->ShowCard(card.GetString(), 0);
        m_GlobalInfoDetailView->SetVisible(true, true, false);
        if (sender != nullptr)
            sender->SetToggled(true, false);
    }
    return 1;
}

bool CGlobalInfoDetailListener::AreBeggarsShown() const
{
    const int32 local = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    const CPlayer* player = local >= 0 && local <= 30 ? m_Engine->GetPlayer(local) : nullptr;
    if (player == nullptr)
        return false;
    // m_Engine is valid here, since without it local would be -1 and the method would have
    // returned above. The console flag shows the beggars even if the level goal has not been
    // reached.
    const CWorldManager* world = m_Engine->GetWorldManager();
    return (world != nullptr && world->m_ConsoleCheat) || player->IsIntermediateLevelReached(kBeggarLevelGoal);
}

int32 CGlobalInfoDetailListener::OnUpdateBalanceDetail(const CGUIEventContext& /*context*/)
{
    const CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return 1;
    const int32 player = m_Engine->m_CurPlayerID;
    auto row = [](int32 amount, const GUINamedElement<CGUIWndLabel>& view, const GUINamedElement<CGUIWndLabel>& background) {
        view->SetText(FormatSignedAmount(amount, 3, 1), false);
        SetBalanceBarBackground(amount, *background.Get());
    };
    int32 beggars = 0;
    const bool beggarsShown = AreBeggarsShown();
    m_GlobalInfoBeggarCostPanel->SetVisible(beggarsShown, true, false);
    if (beggarsShown) {
        // Beggar money gets its own row and is taken out of the income row below, so that it is
        // not shown twice. With an income of 500 and 60 from beggars the rows read 60 and 440.
        // While the panel is hidden, beggars stays 0 and the income row shows the full 500.
        beggars = world->SumIslandBeggarValue(player, 1);
        row(beggars, m_GlobalInfoBeggarCostView, m_GlobalInfoBeggarCostBackground);
    }
    row(world->SumIslandIncome(player) - beggars, m_GlobalInfoMoneyIncomeView, m_GlobalInfoMoneyIncomeBackground);
    const CActivationManager* activation = CActivationManager::GetInstance();
    struct SCostRow {
        bool m_Shown;
        int32 m_Kind;
        GUINamedElement<CGUIWndLabel> GlobalInfoDetailViewBase::*m_Panel;
        GUINamedElement<CGUIWndLabel> GlobalInfoDetailViewBase::*m_View;
        GUINamedElement<CGUIWndLabel> GlobalInfoDetailViewBase::*m_Background;
    };
    // Member pointers let one loop serve all three rows. The second value is the cost kind for
    // SumIslandCosts, and it does not follow the row order: ships are 2 and the army is 1. Without
    // an activation manager all three rows are hidden.
    const SCostRow rows[] = {
        {activation != nullptr && activation->IsBuildingCostShown(), 0, &GlobalInfoDetailViewBase::m_GlobalInfoBuildingCostPanel,
         &GlobalInfoDetailViewBase::m_GlobalInfoBuildingCostView, &GlobalInfoDetailViewBase::m_GlobalInfoBuildingCostBackground},
        {activation != nullptr && activation->IsShipCostShown(), 2, &GlobalInfoDetailViewBase::m_GlobalInfoShipCostPanel,
         &GlobalInfoDetailViewBase::m_GlobalInfoShipCostView, &GlobalInfoDetailViewBase::m_GlobalInfoShipCostBackground},
        {activation != nullptr && activation->IsArmyCostShown(), 1, &GlobalInfoDetailViewBase::m_GlobalInfoArmyCostPanel,
         &GlobalInfoDetailViewBase::m_GlobalInfoArmyCostView, &GlobalInfoDetailViewBase::m_GlobalInfoArmyCostBackground},
    };
    for (const SCostRow& cost : rows) {
        (this->*cost.m_Panel)->SetVisible(cost.m_Shown, true, false);
        // Costs come as positive sums and are negated for display, so 120 appears as -120 on a red
        // bar. As hidden rows are skipped here but still count in the balance, the visible rows
        // need not add up to it.
        if (cost.m_Shown)
            row(-world->SumIslandCosts(player, cost.m_Kind), this->*cost.m_View, this->*cost.m_Background);
    }
    // The balance counts every cost, shown or not.
    row(world->SumIslandIncome(player) - world->SumIslandCosts(player, 3), m_GlobalInfoBalanceView,
        m_GlobalInfoBalanceBackground);
    return 1;
}

int32 CGlobalInfoDetailListener::OnUpdateResidentsDetail(const CGUIEventContext& /*context*/)
{
    const CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return 1;
    const int32 i = m_Engine->m_CurPlayerID;
    const bool known = i >= 0 && i < 30;
    // Only ids 0 to 29 are looked up. Any other id gives level 0 on both scales, which hides the
    // six panels below.
    const int32 level = known ? world->GetMaximumResidentsLevelEver(i) : 0;
    const int32 orient = known ? world->GetMaximumOrientLevelEver(i) : 0;
    // The thresholds build on each other: level 9 shows the citizen, patrician and military claim
    // panels but not the noblemen, and orient level 4 shows the nomads without the ambassador.
    m_GlobalInfoCitizenPanel->SetVisible(level >= kCitizenLevel, true, false);
    m_GlobalInfoPatricianPanel->SetVisible(level >= kPatricianLevel, true, false);
    m_GlobalInfoNoblemenPanel->SetVisible(level >= kNoblemanLevel, true, false);
    m_GlobalInfoMilitaryclaimPanel->SetVisible(level >= kCitizenLevel, true, false);
    m_GlobalInfoAmbassadorPanel->SetVisible(orient >= kAmbassadorLevel, true, false);
    m_GlobalInfoNomadPanel->SetVisible(orient >= kNomadLevel, true, false);
    // Without a player the beggar panel keeps its current visibility instead of being hidden.
    if (i >= 0 && i <= 30 && m_Engine->GetPlayer(i) != nullptr)
        m_GlobalInfoBeggarPanel->SetVisible(AreBeggarsShown(), true, false);
    return 1;
}
