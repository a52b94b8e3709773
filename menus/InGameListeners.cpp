#include "menus/InGameListeners.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"

namespace
{

CQuorToolBar* CreateToolBar(CGameEngine* engine, CDispatcher* dispatcher)
{
    return new CQuorToolBar(engine, dispatcher);
}

CGUIListener* CreateSetWindowListener(CGameEngine* engine) { return new CSetWindowListener(engine); }

} // namespace

void InstallInGameCreators()
{
    CGameEngine::SetToolBarCreator(&CreateToolBar);
    CIngameListenerSet::SetCreator(CIngameListenerSet::kSetWindowListener, &CreateSetWindowListener);
}
