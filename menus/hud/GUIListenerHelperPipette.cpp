#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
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
} // namespace

void CGUIListenerHelper::StartPipetteMode(CGameEngine* engine)
{
    CQuorToolBar* toolBar = engine ? engine->GetToolBar() : nullptr;
    if (!toolBar)
        return;
    toolBar->CloseOpenPanels();
    if (CWorldManager* world = engine->GetWorldManager())
        world->ClearSelection();
    const CSetWindowListener* input = CSetWindowListener::GetCurrent();
    if (input && input->GetMode() == CSetWindowListener::kModePipette)
        return;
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
