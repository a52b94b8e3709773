#include "menus/hud/PlacementWindows.h"

#include "gui/core/GUIScreen.h"

#include <vector>

void CGUIWndSet::Send(int32 id, std::initializer_list<int32> words)
{
    std::vector<int32> block{id, static_cast<int32>(words.size())};
    block.insert(block.end(), words.begin(), words.end());
    SendNotification(block.data());
}

void CGUIWndSetBuilding::Start(int32 guid, int32 kind, int32 objectHID, int32 itemSlot)
{
    Show(true);
    Send(400, {guid, kind, objectHID, itemSlot});
}

void CGUIWndSetBuilding::Stop()
{
    Send(402, {});
    Show(false);
}

bool CGUIWndSetBuilding::HitTest(const POINT& point)
{
    // The whole game view while the placement runs.
    (void)point;
    return IsShown();
}

bool CGUIWndSetBuilding::OnLeftButtonDown(const POINT& point)
{
    (void)point;
    Send(403, {});
    return true;
}

bool CGUIWndSetBuilding::OnLeftButtonUp(const POINT& point)
{
    int32 x = point.x;
    int32 y = point.y;
    CGUIScreen::GetInstance()->GUIToScreen(x, y);
    Send(404, {x, y});
    return true;
}

bool CGUIWndSetBuilding::OnRightButtonUp(const POINT& point)
{
    (void)point;
    Send(405, {});
    Stop();
    return true;
}

bool CGUIWndSetBuilding::OnMouseMove(const POINT& point)
{
    (void)point;
    Send(406, {});
    return true;
}

bool CGUIWndSetBuilding::OnMouseWheelUp()
{
    Send(407, {});
    Send(391, {});
    return true;
}

bool CGUIWndSetBuilding::OnMouseWheelDown()
{
    Send(408, {});
    Send(390, {});
    return true;
}
