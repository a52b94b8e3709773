// The remove and pipette buttons of the action bar and the build menu: each
// ends its own mode when it runs and starts it otherwise.

#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"

namespace
{
CGUIWndPipette* PipetteOf(CGameEngine* engine)
{
    CQuorToolBar* toolBar = engine ? engine->GetToolBar() : nullptr;
    return toolBar ? toolBar->GetPipetteWnd() : nullptr;
}

// The placement input's mode; 0 while the set has no build menu.
int32 PlacementMode(const CGameEngine* engine)
{
    const CInGameListenerSet* set = engine ? engine->GetListenerSet() : nullptr;
    if (!set || !set->Get(CInGameListenerSet::kBuildmenuListener))
        return CSetWindowListener::kModeNone;
    const auto* input = static_cast<const CSetWindowListener*>(set->Get(CInGameListenerSet::kSetWindowListener));
    return input ? input->GetMode() : CSetWindowListener::kModeNone;
}

// Closing the panels stops any running placement window.
CQuorToolBar* CloseForToggle(CGameEngine* engine)
{
    CQuorToolBar* toolBar = engine ? engine->GetToolBar() : nullptr;
    if (!toolBar)
        return nullptr;
    toolBar->CloseOpenPanels();
    if (CWorldManager* world = engine->GetWorldManager())
        world->ClearSelection(false);
    return toolBar;
}
} // namespace

void CGUIListenerHelper::ToggleRemoveMode()
{
    CGameEngine* engine = g_GameEngine;
    const int32 mode = PlacementMode(engine);
    CQuorToolBar* toolBar = CloseForToggle(engine);
    if (toolBar && mode != CSetWindowListener::kModeRemove)
        if (CGUIWndSetBuilding* window = toolBar->GetSetBuildingWnd())
            window->StartDemolition();
}

void CGUIListenerHelper::TogglePipette()
{
    CGameEngine* engine = g_GameEngine;
    const int32 mode = PlacementMode(engine);
    CQuorToolBar* toolBar = CloseForToggle(engine);
    if (toolBar && mode != CSetWindowListener::kModePipette)
        if (CGUIWndPipette* pipette = PipetteOf(engine))
            pipette->Start(-1, nullptr);
}

bool CGUIListenerHelper::IsPipetteMode(CGameEngine* engine) const
{
    const CGUIWndPipette* pipette = PipetteOf(engine);
    return pipette && pipette->IsShown();
}

void CGUIListenerHelper::EndPipetteMode(CGameEngine* engine)
{
    if (CGUIWndPipette* pipette = PipetteOf(engine); pipette && pipette->IsShown())
        pipette->Stop();
}
