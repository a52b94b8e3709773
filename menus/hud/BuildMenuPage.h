#pragma once
// The build menu opened on one of its pages, as a message names it.

#include "Game/GameEngine/GameEngine.h"
#include "menus/hud/QuorToolBar.h"

// TODO: least form (issue "Build menu, action bar with its drop target, the…"):
// "BUILDMENU" is shown and the page goes to the engine's build-menu hint; the
// menu's pages come with it.
inline void OpenBuildMenuPage(CGameEngine* engine, int32 page)
{
    if (engine == nullptr)
        return;
    engine->ShowMenuHint(page);
    if (CQuorToolBar* toolBar = engine->GetToolBar())
        toolBar->ShowWindow("BUILDMENU", true);
}
