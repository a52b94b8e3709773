// The tournament arena's menu: the choice of a kind, its costs, the start,
// the running tournament's progress and the cooldown after it.

#include "menus/objectmenus/ObjectMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndLabel.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int32 kKinds = 3;
constexpr int32 kLastWare = 67;

void ShowCard(CGUIWndCardLayout* cards, const CZQString& card)
{
    if (cards)
        cards->SetCurrentCard(card.GetString());
}
} // namespace

// Condenses the three start times, where -1 means not started, into the latest start, a running
// flag and the largest share of cooldown still left. With a cooldown of 600, a start at 100 and
// now at 250, 150 have passed, which is 25 percent, so 75 remain.
CObjectMenuListener::STournamentTimers CObjectMenuListener::ComputeTournamentTimers(int32 now,
                                                                                  const std::array<int32, 3>& starts,
                                                                                  int32 cooldown, int32 duration)
{
    STournamentTimers timers;
    for (const int32 start : starts) {
        // 64 bits keep this difference and the multiplication by 100 below from overflowing.
        const int64 elapsed = int64{now} - start;
        int32 remaining = 0;
        // A cooldown of 0 would divide by zero; a start in the future or older than the cooldown
        // leaves 0. The elapsed share is rounded down, so at least 1 remains until the cooldown is
        // fully over: 599 of 600 gives 99 elapsed and 1 left.
        if (start != -1 && cooldown != 0 && elapsed >= 0 && elapsed <= cooldown)
            remaining = 100 - static_cast<int32>(std::min<int64>(elapsed * 100 / cooldown, 100));
        timers.m_MaxCooldownPercent = std::max(timers.m_MaxCooldownPercent, remaining);
        timers.m_LatestStart = std::max(timers.m_LatestStart, start);
    }
    // Without the test for -1, an arena that was never used would count as running early in the
    // game, while now + 1 is still below the duration.
    timers.m_Running = timers.m_LatestStart != -1 && int64{now} - timers.m_LatestStart < duration;
    return timers;
}

// Returns exactly the requested number of entries; those not filled keep their defaults. Gold
// comes first when there is any, then the goods in ascending key order, and goods that find no
// entry left are dropped.
std::vector<CObjectMenuListener::SCostLine> CObjectMenuListener::TournamentCostLines(
    int32 money, const std::map<int32, int32>& goods, size_t lines)
{
    std::vector<SCostLine> out(lines);
    size_t j = 0;
    if (money > 0 && j < lines) {
        const int32 icon = g_pGUIBalancing ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon : 0;
        out[j++] = {icon, money, ""};
    }
    for (const auto& [ware, kg] : goods) {
        if (j >= lines)
            break;
        // Keys up to kLastWare are looked up as wares; a larger key, or any key without the GUI
        // balancing data, serves as the icon itself.
        const int32 icon = ware <= kLastWare && g_pGUIBalancing ? g_pGUIBalancing->GetProductIconGUID(ware) : ware;
        // Whole tonnes, rounded down: 2000 gives 2 and 1500 gives 1.
        out[j++] = {icon, kg / 1000, "t"};
    }
    return out;
}

// Kinds count from 1, so that 0 can mean that no button is toggled. If several are toggled, the
// last one wins.
int32 CObjectMenuListener::ToggledTournamentKind() const
{
    int32 kind = 0;
    for (size_t i = 0; i < m_StartTournamentButton.GetCount(); ++i)
        if (CGUIWndButton* button = m_StartTournamentButton[i]; button && button->IsToggled())
            kind = static_cast<int32>(i) + 1;
    return kind;
}

namespace
{
CObjectMenuListener::STournamentTimers TimersOf(const CIsland* island, int32 now)
{
    const SBalancingTournament* tournament = g_pBalancing ? g_pBalancing->GetTournament() : nullptr;
    if (!island || !tournament)
        return {};
    // GetCooldown delivers the game time at which a kind was last started, not a remaining time;
    // kinds are numbered from 1 here as well.
    const std::array<int32, 3> starts{island->GetCooldown(1), island->GetCooldown(2), island->GetCooldown(3)};
    return CObjectMenuListener::ComputeTournamentTimers(now, starts, tournament->m_TournamentCooldown,
                                                        tournament->m_TournamentDuration);
}
} // namespace

int32 CObjectMenuListener::OnStartTournament(int32 kind, const CGUIEventContext&)
{
    CHandle* object = HeadOfSelection();
    if (!object || object->m_PlayerID != LocalPlayer())
        return 1;
    // A kind of -1 asks for the toggled button's kind. With none toggled, -1 is kept and goes into
    // the command as it is.
    if (kind == -1) {
        const int32 toggled = ToggledTournamentKind();
        kind = toggled == 0 ? -1 : toggled;
    }
    CWorldManager* world = m_Engine->GetWorldManager();
    CIsland* island = world ? world->GetIsland(object->GetIslandID()) : nullptr;
    if (!island)
        return 1;
    // The cooldown is worked out again from the current game time, so a start is refused even when
    // the buttons have not been updated yet. One kind's cooldown blocks all three.
    if (TimersOf(island, world->GetGameTime()).m_MaxCooldownPercent > 0)
        return 1;
    PostCommand({0x60000013, 3, object->GetIslandID(), object->m_PlayerID, kind});
    return 1;
}

// Picks the first state that applies and returns: not the local player's arena, tournament
// running, cooling down, no kind chosen, and last the chosen kind with its costs.
int32 CObjectMenuListener::OnUpdateTournamentArena(const CGUIEventContext&)
{
    CHandle* object = SelectedObject();
    const auto enableStarts = [&](bool enabled) {
        for (size_t i = 0; i < m_StartTournamentButton.GetCount(); ++i)
            if (CGUIWndButton* button = m_StartTournamentButton[i])
                button->SetEnabled(enabled);
    };
    if (!object || object->m_PlayerID != LocalPlayer()) {
        enableStarts(false);
        return 1;
    }
    CWorldManager* world = m_Engine->GetWorldManager();
    const int32 now = world ? world->GetGameTime() : 0;
    CIsland* island = object->GetGameIsland();
    const STournamentTimers timers = TimersOf(island, now);
    const SBalancingTournament* tournament = g_pBalancing ? g_pBalancing->GetTournament() : nullptr;
    const int32 cooldown = tournament ? tournament->m_TournamentCooldown : 0;
    const int32 duration = tournament ? tournament->m_TournamentDuration : 0;
    CGUIWndCardLayout* cards = m_TournamentArenaCards.Get();
    CGUIWndCardLayout* texts = m_TournamentArenaQuestTextCards.Get();
    if (timers.m_Running) {
        // Drops the choice during the run, so that afterwards the player has to pick a kind again
        // before any costs are shown.
        for (size_t i = 0; i < m_StartTournamentButton.GetCount(); ++i)
            if (CGUIWndButton* button = m_StartTournamentButton[i])
                button->SetToggled(false, false);
        ShowCard(cards, m_TournamentArenaProducingCard.GetName());
        if (CGUIWndCircularlyProgressBar* progress = m_TournamentArenaCooldown.Get()) {
            progress->SetMaximum(duration);
            progress->SetValue(now - timers.m_LatestStart);
        }
        return 1;
    }
    const bool coolingDown = timers.m_MaxCooldownPercent > 0;
    enableStarts(!coolingDown);
    ShowCard(cards, m_TournamentArenaSelectCard.GetName());
    if (cards)
        cards->SetVisible(true);
    if (coolingDown) {
        // A maximum of 0 or below leaves the bars empty.
        const int32 maximum = cooldown - duration;
        // The bars measure the part of the cooldown that follows the tournament. With a cooldown
        // of 600, a duration of 100 and 250 passed since the start, the maximum is 500 and the
        // value 150. The value is not negative, because a running tournament has already returned
        // above.
        for (size_t i = 0; i < m_TournamentButtonCooldown.GetCount(); ++i) {
            if (CGUIWndCircularlyProgressBar* bar = m_TournamentButtonCooldown[i]) {
                bar->SetVisible(true);
                bar->SetMaximum(std::max(maximum, 1));
                bar->SetValue(maximum > 0 ? now - timers.m_LatestStart - duration : 0);
            }
        }
        ShowCard(texts, m_TournamentArenaCooldownText.GetName());
        return 1;
    }
    for (size_t i = 0; i < m_TournamentButtonCooldown.GetCount(); ++i)
        if (CGUIWndCircularlyProgressBar* bar = m_TournamentButtonCooldown[i])
            bar->SetVisible(false);
    const int32 kind = ToggledTournamentKind();
    if (kind == 0) {
        ShowCard(texts, m_TournamentArenaChooseWaresText.GetName());
        return 1;
    }
    ShowCard(texts, m_TournamentArenaWaresInfoText.GetName());
    const std::vector<int32> guids = tournament ? tournament->m_TournamentCostGUIDs : std::vector<int32>{};
    // Kind 1 uses the first cost entry; a kind beyond the end of the list gets cost 0.
    const int32 cost = kind <= static_cast<int32>(guids.size()) ? guids[static_cast<size_t>(kind - 1)] : 0;
    SBuildCosts totals;
    // The check also receives totals, which the cost lines below read whether or not the player
    // can pay. Without an island it is skipped and totals stays as constructed.
    const bool affordable =
        island && island->CheckBuildCosts(object->m_PlayerID, cost, totals, 1, false, true) == COSTCHECK_OK;
    if (CGUIWndButton* ok = m_TournamentArenaOk.Get())
        ok->SetEnabled(affordable);
    const std::vector<SCostLine> lines =
        TournamentCostLines(totals.money, totals.goods, std::min<size_t>(m_TournamentArenaWarePanel.GetCount(), kKinds));
    CTextEngine* textEngine = CTextEngine::GetInstance();
    for (size_t j = 0; j < lines.size(); ++j) {
        const SCostLine& line = lines[j];
        if (CGUIWnd* panel = m_TournamentArenaWarePanel[j])
            panel->SetVisible(line.m_Icon != -1);
        if (CGUIWndLabel* icon = m_TournamentArenaWareIcon[j])
            icon->SetIconGUID(line.m_Icon);
        char number[48];
        std::snprintf(number, sizeof(number), "%d%s ", line.m_Amount, line.m_Unit);
        CZQStringW text;
        for (const char* c = number; *c != '\0'; ++c)
            text += static_cast<WCHAR>(*c);
        // The icon's GUID doubles as the text ID of the ware's name, giving for example "2t "
        // followed by that name.
        if (textEngine && line.m_Icon != -1)
            text += textEngine->GetText(static_cast<uint32>(line.m_Icon));
        if (CGUIWndLabel* label = m_TournamentArenaWareText[j])
            label->SetText(text, true);
    }
    return 1;
}
