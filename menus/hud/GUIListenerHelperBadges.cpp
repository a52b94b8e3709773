// A player's badge (honour bar, type and emblem) and a third party's
// standing towards the local player (city status, reputation bar, treaty).

#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"

namespace
{
template <class T>
T* Element(const CZQString& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(name);
}

void Show(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown, true, false);
}
} // namespace

void CGUIListenerHelper::SetupPlayerBadge(const CZQString& bar, const CZQString& label, const CZQString& typeLabel,
                                          const CZQString& emblemLabel, const CPlayer* player)
{
    auto* progress = Element<CGUIWndProgressBar>(bar);
    auto* emblem = Element<CGUIWndLabel>(emblemLabel);
    // TODO: whether the player is registered (the world manager's quest
    // registry holding an instance under the player's number); searched
    // "quest registry" and the quest services: none keeps instances by
    // player number, so the bar and its label keep their visibility.
    (void)label;
    if (progress && player && progress->IsVisible(false))
        progress->SetBarColor(player->m_Color);
    Show(Element<CGUIWndLabel>(typeLabel),
         player && (player->m_Type == PLAYERTYPE_HUMAN || player->m_Type == PLAYERTYPE_COMPUTER ||
                    player->m_Type == PLAYERTYPE_HARBOUR));
    Show(emblem, player != nullptr);
    if (emblem && player) {
        emblem->SetIconGUID(player->m_symbolGUID);
        emblem->SetColor(player->m_Color);
    }
}

void CGUIListenerHelper::SetupThirdPartyStanding(const CZQString& statusLabel, const CZQString& bar,
                                                 const CZQString& treatyLabel, int32 id)
{
    CGameEngine* engine = g_GameEngine;
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!engine || !world)
        return;
    const int32 local = engine->m_CurPlayerID;
    SelectionIterator it;
    const CHandle* selected = GetSelectedObject(it);
    const CIsland* island = selected ? world->GetIsland(selected->GetIslandID()) : nullptr;
    int32 status = -1;
    if (island)
        island->GetCityStatus(local, &status);
    if (auto* label = Element<CGUIWndLabel>(statusLabel))
        label->SetIconGUID(island ? status : -1);
    // TODO: the reputation bar between the thresholds of the third party's
    // current step and the step before: searched "progress threshold" and
    // the quest services; no quest instance keeps thresholds per step, so
    // the bar keeps its value.
    (void)bar;
    const CPlayer* current = engine->GetCurrentPlayer();
    const CPlayer* other = id >= 0 && id < CWorldManager::kPlayerCount ? engine->GetPlayer(id) : nullptr;
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    if (current && other && balancing) {
        const int32 treaty = current->GetTreatyStatus(id);
        if (treaty >= 0 && treaty < kGUITreatyStateCount)
            if (auto* label = Element<CGUIWndLabel>(treatyLabel))
                label->SetIconGUID(balancing->GetDiplomacyStatus(treaty).m_StatusIcon);
    }
}
