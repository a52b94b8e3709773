#include "menus/InGameListeners.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "menus/hud/Infobar.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"

namespace
{

CQuorToolBar* CreateToolBar(CGameEngine* engine, CDispatcher* dispatcher)
{
    return new CQuorToolBar(engine, dispatcher);
}

CGUIListener* CreateSetWindowListener(CGameEngine* engine) { return new CSetWindowListener(engine); }

CGUIListener* CreateInfobar(CGameEngine* engine) { return new CInfobarListener(engine); }

} // namespace

void InstallInGameCreators()
{
    CGameEngine::SetToolBarCreator(&CreateToolBar);
    CIngameListenerSet::SetCreator(CIngameListenerSet::kInfobar, &CreateInfobar);
    CIngameListenerSet::SetCreator(CIngameListenerSet::kSetWindowListener, &CreateSetWindowListener);
}
