#pragma once
// The in-game menu windows the tool bar opens and closes, the diplomacy
// menu's tribute panels and the army relocation the console starts.

#include "Game/DiplomacyMenuState.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/ThirdMessageList.h"
#include "Components2/GOP/BaseObject.h"
#include "menus/InGameListeners.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/MilitaryBuildingMenu.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <cstring>

namespace IngameMenus
{

// The third party messages that belong to the tribute panels.
constexpr int32 kTributeTrigger = 23;

// Shows the window when hidden, hides it when shown; first the tool bar's
// menus, the selection, the placement and the pop-up panels are closed.
// Only while a game engine, its world manager and its tool bar exist.
inline void ToggleIngameMenu(CGameEngine* engine, const char* window)
{
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CQuorToolBar* toolBar = engine ? engine->GetToolBar() : nullptr;
    if (!world || !toolBar)
        return;
    const bool shown = toolBar->IsWindowShown(window);
    world->ClearSelection();
    toolBar->EndPlacement();
    world->UpdateSelectionTargets();
    toolBar->CloseOpenPanels();
    toolBar->ShowWindow(window, !shown);
}

// The diplomacy menu's pop-ups close (CloseDiplomacyPopups): the four
// tribute panels, the demand level back to "none chosen"; the third parties'
// shown tribute messages (trigger 23) go with them and the list loses its
// selected party.
inline void CloseDiplomacyTributePanels(CGameEngine* engine)
{
    CQuorToolBar* toolBar = engine ? engine->GetToolBar() : nullptr;
    if (toolBar)
        for (const char* panel :
             {"DIPLOMACY_TRIBUTE_OFFER_AMOUNT_PANEL", "DIPLOMACY_TRIBUTE_OFFER_CONFIRMATION_PANEL",
              "DIPLOMACY_TRIBUTE_DEMAND_AMOUNT_PANEL", "DIPLOMACY_TRIBUTE_DEMAND_CONFIRMATION_PANEL"})
            toolBar->ShowWindow(panel, false);
    const CInGameListenerSet* set = engine ? engine->GetListenerSet() : nullptr;
    if (IDiplomacyMenuState* menu = set ? set->GetDiplomacyMenuState() : nullptr)
        menu->ResetDemandTributeLevel();
    CThirdMessageList* list = engine ? engine->GetThirdMessageList() : nullptr;
    if (list) {
        list->CloseMessagesOf(kTributeTrigger);
        if (list->m_SelectedPlayerID != -1) {
            list->m_SelectedPlayerID = -1;
            list->SetChanged();
        }
    }
}

// The relocation picking of the first selected army, through the military
// building menu without a button.
inline void StartArmyRelocation(CGameEngine* engine, const void* callingMenu)
{
    (void)callingMenu;
    if (CMilitaryBuildingListener* military = GetMilitaryBuildingListener(engine))
        military->StartArmyRelocation(nullptr);
}

// The GUI window of the access id shown ("true"), hidden ("false") or
// flipped ("toggle"); another mode or an unknown name does nothing. The flag
// goes to the window's show operation.
inline void ShowWindowByName(const char* mode, const char* window, int32 flag)
{
    CGUIWnd* found = window ? GetGUIElementMap().FindWnd(window) : nullptr;
    if (!found || !mode)
        return;
    if (std::strcmp(mode, "true") == 0)
        found->SetVisible(true, flag != 0);
    else if (std::strcmp(mode, "false") == 0)
        found->SetVisible(false, flag != 0);
    else if (std::strcmp(mode, "toggle") == 0)
        found->SetVisible(!found->IsVisible(), flag != 0);
}

} // namespace IngameMenus
