/*
 * Turns mouse, wheel and escape input over the game view into numbered notification blocks for the
 * building, street, pipette and target modes. A mode starts by showing its window and ends by
 * hiding it, and the windows leave the actual placing or ordering to whoever receives the blocks.
 * Right releases first ask IsDragged, so that a camera drag does not cancel the mode, and then
 * clear the drag. The target window also keeps state between events: a mouse move works out what
 * is hit, and the next left click sends that result.
 */
#include "menus/hud/PlacementWindows.h"

#include "gui/core/GUIScreen.h"
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"

#include <vector>

void CGUIWndSet::Send(int32 id, std::initializer_list<int32> words)
{
    // The braces make two elements, the id and the word count; Send(404, {x, y}) gives {404, 2, x,
    // y}. The block is freed when Send returns, so a receiver that needs the words later must copy
    // them.
    std::vector<int32> block{id, static_cast<int32>(words.size())};
    block.insert(block.end(), words.begin(), words.end());
    SendNotification(block.data());
}

void CGUIWndSetBuilding::Start(int32 guid, int32 kind, int32 objectHID, int32 itemSlot)
{
    SetFocus();
    Show(true);
    Send(400, {guid, kind, objectHID, itemSlot});
}

void CGUIWndSetBuilding::Stop()
{
    Send(402, {});
    Show(false);
}

bool CGUIWndSet::HitTest(const POINT& point)
{
    (void)point;
    // The point does not matter: a shown window takes the mouse everywhere, a hidden one nowhere.
    return IsShown();
}

bool CGUIWndSet::OnRightDoubleClick(const POINT& point) { return CFreeMoveWnd::OnRightDoubleClick(point); }

bool CGUIWndSet::OnRightButtonDown(const POINT& point)
{
    // The world window below hears no moves while this one covers it: the
    // drag's pressed ground is taken here.
    if (g_GameEngine && g_GameEngine->GetToolBar())
        g_GameEngine->GetToolBar()->UpdateMousePosition(point.x, point.y);
    return CFreeMoveWnd::OnRightButtonDown(point);
}

bool CGUIWndSetBuilding::OnLeftButtonDown(const POINT& point)
{
    (void)point;
    Send(403, {});
    return true;
}

bool CGUIWndSetBuilding::OnLeftButtonUp(const POINT& point)
{
    // GUIToScreen converts its arguments in place, and the point is const, so copies are passed.
    int32 x = point.x;
    int32 y = point.y;
    CGUIScreen::GetInstance()->GUIToScreen(x, y);
    Send(404, {x, y});
    return true;
}

bool CGUIWndSetBuilding::OnRightButtonUp(const POINT& point)
{
    (void)point;
    // A plain click sends 405 and then, through Stop, 402. After a drag the placement goes on.
    if (!IsDragged()) {
        Send(405, {});
        Stop();
    }
    // Must follow the test above and run in both cases, or the drag state would be lost too early
    // or carried into the next click.
    ClearDrag();
    return true;
}

bool CGUIWndSetBuilding::OnMouseMove(const POINT& point)
{
    CFreeMoveWnd::OnMouseMove(point);
    Send(406, {});
    return true;
}

bool CGUIWndSetBuilding::OnMiddleClick(const POINT& point)
{
    (void)point;
    Send(409, {1});
    return true;
}

bool CGUIWndSetBuilding::OnNotification(const int32* block)
{
    if (!block || (block[0] != 230 && block[0] != 382))
        return false;
    // Read before Stop, which hides the window and would make the result below wrong.
    const bool shown = IsShown();
    if (shown)
        Stop();
    // 230 is taken even while hidden; 382 only ends a running placement.
    return shown || block[0] == 230;
}

bool CGUIWndSetBuilding::OnMouseWheelUp()
{
    Send(408, {});
    Send(391, {});
    return true;
}

bool CGUIWndSetBuilding::OnMouseWheelDown()
{
    Send(407, {});
    Send(390, {});
    return true;
}

void CGUIWndSetStreet::Start(int32 guid, const void* button)
{
    (void)button;
    // Set before anything is sent, because the blocks of this drawing, from 420 to the final 421,
    // carry the flag.
    m_WallFlag = CGOPManager::IsReservedGUIDRange(guid) ? 1 : 0;
    m_GUID = guid;
    SetFocus();
    Show(true);
    Send(420, {guid, m_WallFlag});
    // A made-up move at the window's origin sends the first 424 without waiting for the mouse; the
    // next real move replaces the point.
    OnMouseMove(POINT {0, 0});
}

void CGUIWndSetStreet::Stop()
{
    // Hidden before 421 and 226 go out, so a 233, 234 or 382 sent in answer finds IsShown() false
    // and does not run Stop again.
    Show(false);
    Send(421, {m_WallFlag});
    Send(226, {});
}

bool CGUIWndSetStreet::OnLeftButtonUp(const POINT& point)
{
    int32 x = point.x;
    int32 y = point.y;
    CGUIScreen::GetInstance()->GUIToScreen(x, y);
    // The placement input's own two-pass pick: one routine for both.
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    CFixedVector3 at;
    // Without a placement input or a picked point the click is still consumed, but no 422 is sent.
    if (!input || !input->PickAt(x, y, at))
        return true;
    const int32 key = input->ShiftActive() ? 1 : 0;
    Send(422, {key, m_WallFlag, static_cast<int32>(at.m_x), static_cast<int32>(at.m_y), static_cast<int32>(at.m_z)});
    return true;
}

bool CGUIWndSetStreet::OnRightButtonUp(const POINT& point)
{
    (void)point;
    // Unlike the building window, a right click does not stop the mode here; the window stays
    // shown until Stop is called, for example by 233, 234 or 382.
    if (!IsDragged())
        Send(423, {m_WallFlag});
    ClearDrag();
    return true;
}

bool CGUIWndSetStreet::OnMouseMove(const POINT& point)
{
    int32 x = point.x;
    int32 y = point.y;
    CGUIScreen::GetInstance()->GUIToScreen(x, y);
    Send(424, {m_WallFlag, x, y});
    return CFreeMoveWnd::OnMouseMove(point);
}

void CGUIWndSetStreet::OnUpdate()
{
    if (IsShown())
        Send(425, {m_WallFlag});
}

bool CGUIWndSetStreet::OnNotification(const int32* block)
{
    // Ids that arrive while hidden are left to others, also 233 and 234.
    if (block && IsShown() && (block[0] == 233 || block[0] == 234 || block[0] == 382)) {
        Stop();
        return true;
    }
    return false;
}

void CGUIWndPipette::Start(int32 guid, const void* button)
{
    (void)button;
    Send(432, {guid});
    Show(true);
}

void CGUIWndPipette::Stop()
{
    Send(433, {});
    Show(false);
}

bool CGUIWndPipette::OnLeftClick(const POINT& point)
{
    (void)point;
    Send(430, {});
    return true;
}

bool CGUIWndPipette::OnMouseMove(const POINT& point)
{
    Send(431, {});
    return CFreeMoveWnd::OnMouseMove(point);
}

bool CGUIWndPipette::OnRightButtonUp(const POINT& point)
{
    (void)point;
    if (!IsDragged())
        Stop();
    ClearDrag();
    return true;
}

bool CGUIWndPipette::OnNotification(const int32* block)
{
    if (block && IsShown() && block[0] == 382) {
        Stop();
        return true;
    }
    return false;
}

void CGUIWndSetTarget::StartTargetMode(int32 player, int32 secondType, int32 firstType, CGUIWnd* button,
                                       int32 highlightGUID, int32 value)
{
    // The parameter list has the second type before the first, while SetOrders takes the first one
    // first. Both are int32, so a swapped call still compiles.
    m_Player = player;
    SetOrders(firstType, secondType);
    m_Button = button;
    m_HighlightGUID = highlightGUID;
    m_Value = value;
    Show(true);
    if (m_HighlightGUID != 0 && m_Engine)
        m_Engine->ShowBuildHighlights(m_HighlightGUID, true, false, true);
}

void CGUIWndSetTarget::EndTargetMode()
{
    // Has to run while m_HighlightGUID is still set, since the same GUID that switched the
    // highlights on switches them off. The mask clears bits 3 and 4 (8 + 16) and keeps the other
    // display flags.
    if (m_HighlightGUID != 0 && m_Engine) {
        if (CWorldManager* world = m_Engine->GetWorldManager()) {
            world->m_PlacementDisplayFlags &= ~0x18;
            world->ClearBuildPreview();
        }
        m_Engine->ClearHighlights();
        m_Engine->ShowBuildHighlights(m_HighlightGUID, false, false, true);
    }
    m_Button = nullptr;
    m_HighlightGUID = 0;
    Show(false);
    m_FirstType = -1;
    m_SecondType = -1;
    m_FirstDefinition = nullptr;
    m_SecondDefinition = nullptr;
}

void CGUIWndSetTarget::SetOrders(int32 firstType, int32 secondType)
{
    m_FirstType = firstType;
    m_SecondType = secondType;
    m_FirstDefinition = nullptr;
    m_SecondDefinition = nullptr;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    bool missing = false;
    // Each type is paired with the address of its member, so one loop fills both. An order of -1
    // is skipped and keeps its null definition without counting as missing.
    for (const auto& [type, definition] : {std::pair {firstType, &m_FirstDefinition}, {secondType, &m_SecondDefinition}}) {
        if (type == -1)
            continue;
        // A failed lookup must leave null, because the hit test reads null as no order.
        if (!world || !world->GetOrderDefinition(type, *definition)) {
            *definition = nullptr;
            missing = true;
        }
    }
    // Old hits are dropped, so a click before the first mouse move sends 381 and not an order from
    // the last target.
    m_FirstHit = 0;
    m_SecondHit = 0;
    if (missing)
        OnRightClick(POINT {0, 0});
}

bool CGUIWndSetTarget::MatchHovered(const COrderDefinition* definition, int32& hid) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const CMatchInfo* targets = definition ? OrderDefinitionTargets(*definition) : nullptr;
    // world is null whenever m_Engine is, so testing it first protects the read of m_HoverHID. hid
    // is written only on a match; otherwise the caller's value stays.
    if (!targets || !world || m_Engine->m_HoverHID == -1)
        return false;
    CBaseObject* hovered = world->FindObject(m_Engine->m_HoverHID);
    if (!hovered || !hovered->Matches(*targets))
        return false;
    hid = hovered->m_ID;
    return true;
}

bool CGUIWndSetTarget::OnMouseMove(const POINT& point)
{
    m_FoundHID = 0;
    // Without a first definition both hits stay 10, so a left click takes the bare position. The
    // second order is not tested in that case.
    m_FirstHit = 10;
    m_SecondHit = 10;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (world)
        m_Mouse = world->GetMouseWorldPosition();
    if (!m_FirstDefinition) {
        SetPointer(1);
        return CFreeMoveWnd::OnMouseMove(point);
    }
    // An object for the first order wins over one for the second, and both win over a position. A
    // position can only be the first order's target.
    if (MatchHovered(m_FirstDefinition, m_FoundHID)) {
        m_FirstHit = 9;
        m_SecondHit = 0;
        m_DragPointerMode = 2;
        SetPointer(m_FirstDefinition->m_ObjectPointer);
        return CFreeMoveWnd::OnMouseMove(point);
    }
    m_FirstHit = 0;
    m_SecondHit = MatchHovered(m_SecondDefinition, m_FoundHID) ? 9 : 0;
    if (m_SecondHit != 0)
        return CFreeMoveWnd::OnMouseMove(point);
    m_DragPointerMode = 1;
    // A condition of 0 means that the order takes no position, so only objects can be its target.
    if (m_FirstDefinition->m_PositionCondition != 0 && world &&
        world->TestPositionCondition(m_Mouse, m_FirstDefinition->m_PositionCondition)) {
        // The position under the mouse is the first order's target.
        m_FirstHit = 10;
        SetPointer(m_FirstDefinition->m_PositionPointer);
    } else {
        Send(385, {});
    }
    return CFreeMoveWnd::OnMouseMove(point);
}

bool CGUIWndSetTarget::OnLeftClick(const POINT& point)
{
    (void)point;
    const auto send = [&](int32 hit, int32 type) {
        // Uses the hit, object and position of the last move, not the click's own point. A
        // second-order hit on object 1234 sends hit 9, the second type and 1234; a position hit
        // sends 10 with object 0. The height m_y is not sent, and the mode stays on after the
        // click.
        Send(380, {hit, type, m_FoundHID, static_cast<int32>(m_Mouse.m_x), static_cast<int32>(m_Mouse.m_z),
                   m_HighlightGUID, m_Value});
    };
    if (m_FirstHit != 0)
        send(m_FirstHit, m_FirstType);
    else if (m_SecondHit != 0)
        send(m_SecondHit, m_SecondType);
    else
        Send(381, {});
    return true;
}

bool CGUIWndSetTarget::OnRightButtonUp(const POINT& point)
{
    (void)point;
    if (!IsDragged())
        Send(381, {});
    ClearDrag();
    return true;
}

bool CGUIWndSetTarget::OnNotification(const int32* block)
{
    if (block && IsShown() && block[0] == 382) {
        // EndTargetMode and not Stop: this class inherits the plain Stop, which only hides the
        // window and would leave orders and highlights in place.
        EndTargetMode();
        return true;
    }
    return false;
}
