#include "menus/InGameListeners.h"

#include "Game/GameEngine/GameEngine.h"
#include "menus/hud/QuorToolBar.h"

namespace
{

CQuorToolBar* CreateToolBar(CGameEngine* engine, CDispatcher* dispatcher)
{
    return new CQuorToolBar(engine, dispatcher);
}

} // namespace

void InstallInGameCreators() { CGameEngine::SetToolBarCreator(&CreateToolBar); }
