// Where the frame's pick ray comes from: the pointer's screen point, while
// the pointer is over the game view itself (the world window, or a
// placement window that lies over it in its place), not over a window of
// the HUD.

#include "Game/GameEngine/GameEngine.h"

#include "al/ALImplementation.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIWndState.h"
#include "gui/managers/DragAndDropManager.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"

#include <algorithm>
#include <iterator>

namespace
{
// Compared by address only: the window under the pointer may belong to the
// GUI's thread and is never touched here.
bool IsGameView(const CQuorToolBar* toolBar, const CGUIWnd* under)
{
    if (!toolBar || !under)
        return false;
    const CGUIWnd* views[] = {toolBar->GetWorldWindow(), toolBar->GetSetBuildingWnd(), toolBar->GetSetStreetWnd(),
                              toolBar->GetPipetteWnd(), toolBar->GetSetTargetWnd()};
    return std::find(std::begin(views), std::end(views), under) != std::end(views);
}
} // namespace

void CGameEngine::BeginHoverTest()
{
    CGUICore* gui = CGUICore::GetInstance();
    float origin[3];
    float direction[3];
    // During a drag the pressed button keeps the hover: the window under the
    // pointer decides, so that a drop can aim at an object in the world.
    const CDragAndDropManager* drag = CDragAndDropManager::HasInstance() ? CDragAndDropManager::GetInstance() : nullptr;
    const CGUIWnd* under =
        drag && drag->IsDragging() ? drag->GetWindowUnderPointer() : CGUIWndState::GetHoverWindow();
    if (gui && m_GameInterface && IsGameView(m_ToolBar, under)) {
        int32 screen[2] = {0, 0};
        gui->GetInputEngine().GetMousePosition(screen[0], screen[1]);
        if (m_GameInterface->ScreenToRay(screen, origin, direction)) {
            m_HoverTest.Begin(origin, direction);
            return;
        }
    }
    m_HoverTest.BeginWithoutRay();
}
