#pragma once
// The build menu opened on one of its pages, as a message names it.

#include "Game/GameEngine/GameEngine.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/InGameListeners.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/QuorToolBar.h"

// Shows "BUILDMENU" and turns it to the level view's tab of the page value
// (5 the first faction tab, 7 to 10 the residents' tabs).
inline void OpenBuildMenuPage(CGameEngine* engine, int32 page)
{
    if (engine == nullptr)
        return;
    if (CQuorToolBar* toolBar = engine->GetToolBar())
        toolBar->ShowWindow("BUILDMENU", true);
    if (CGUIWndFrame* menu = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString("BUILDMENU")))
        menu->SetVisible(true, true, false);
    if (CBuildmenuListener* menu = GetBuildmenuListener(engine))
        menu->OpenBuildMenuPage(page);
}
