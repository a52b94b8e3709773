// The tool bar's orders: what a right click (or a left click while the
// left-click order flag is set) gives the selection, the world window's
// pointer, and the target modes of the orders that need a target.

#include "menus/hud/QuorToolBar.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyWalking.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "gui/core/GUIScreen.h"
#include "gui/input/MousePointer.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/IngameMenuWnd.h"
#include "menus/hud/GUIOrder.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/SetWindowListener.h"
#include "online/OnlineServices.h"

namespace
{
// A move order this close to the last one (half a tile) and this soon after
// it is the same click again.
constexpr int64 kMoveRepeatDistance = 2048;
// Compared with differences of GetGameTime, so it counts in that clock's units.
constexpr int32 kMoveRepeatTime = 1000;
// The quick-access label's profile option.
constexpr int32 kQuickAccessOption = 2;
// UpdateWorldPointer swaps the move pointer 12 for this one while a selected object is walking.
constexpr int32 kPointerMoving = 13;
constexpr int32 kPointerMove = 12;

int64 SignExtend(int32 value) { return static_cast<int64>(value); }
} // namespace

// Fills just the five fields that hovering can resolve. Target position, highlight GUID and extra
// value keep what an earlier order left, so GiveOrderAt writes the position itself before it
// issues anything.
void CopyOrderHit(const SOrderHit& hit, COrderRequest& order)
{
    order.m_HitKind = hit.m_HitKind;
    order.m_TargetHID = hit.m_TargetHID;
    order.m_OrderType = hit.m_OrderType;
    order.m_Pointer = hit.m_Pointer;
    order.m_Definition = hit.m_Definition;
}

// Borrows the picking of the current placement listener; when none exists the answer is false and
// the position is left unwritten. PickAt expects screen coordinates, hence the conversion from GUI
// coordinates first.
bool CQuorToolBar::PickWorldPoint(int32 x, int32 y, CFixedVector3& position) const
{
    CSetWindowListener* placement = CSetWindowListener::GetCurrent();
    if (!placement)
        return false;
    int32 screenX = x;
    int32 screenY = y;
    CGUIScreen::GetInstance()->GUIToScreen(screenX, screenY);
    return placement->PickAt(screenX, screenY, position);
}

// Takes a notification block: word 1 holds the argument count and the arguments start at word 2,
// so the block must not be null. Missing arguments read as 0; a count of 5 leaves highlight GUID
// and extra value 0. The order's definition is not among them: StartTargetMode has already put it
// into m_Order.
void CQuorToolBar::TargetChosen(const int32* block)
{
    const int32 count = block[1];
    const int32* args = block + 2;
    const auto arg = [&](int32 i) { return i < count ? args[i] : 0; };
    m_Order.m_HitKind = arg(0);
    m_Order.m_OrderType = arg(1);
    m_Order.m_TargetHID = arg(2);
    m_Order.m_TargetX = SignExtend(arg(3));
    m_Order.m_TargetY = SignExtend(arg(4));
    m_Order.m_HighlightGUID = arg(5);
    m_Order.m_ExtraValue = arg(6);
    CMousePointer::Instance().SetPointer(1);
    // IssueOrder only adds subjects, so the list has to be emptied before it runs. GiveOrderAt
    // does the same on its path.
    m_pGUIOrder->ClearSubjects();
    ClearHighlights();
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // Clears bits 3 and 4 and keeps the rest: 0x1F becomes 0x07.
    if (m_Order.m_HighlightGUID != 0 && world)
        world->m_PlacementDisplayFlags &= ~0x18;
    // Type 7 is the order that GiveOrderAt tests for repeats. Noting it here makes a right click
    // just after a chosen target count as a repeat too.
    if (m_Order.m_OrderType == 7) {
        m_LastOrderX = m_Order.m_TargetX;
        m_LastOrderY = m_Order.m_TargetY;
        m_LastOrderTime = world ? world->GetGameTime() : 0;
    }
    IssueOrder();
}

// Collects the selected objects that the order's definition accepts and executes m_Order with
// them. Without a definition no subject is added here, yet the order is still executed. Callers
// clear the subjects first.
void CQuorToolBar::IssueOrder()
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return;
    if (m_Order.m_Definition) {
        for (int32 hid : world->GetSelection()) {
            // The selection holds HIDs, so each one is resolved again, and one that no longer
            // yields a usable handle is passed over.
            CHandle* object = GetHandleByHID(hid, world);
            if (!object || object->IsHeld() || !OrderDefinitionTakes(*m_Order.m_Definition, object))
                continue;
            m_pGUIOrder->AddSubject(hid);
        }
    }
    m_pGUIOrder->Execute(m_Order);
}

// Acts on the hit kind that UpdateWorldPointer last left in m_Order. With a selection, bit 8
// stores the target and bit 64 also issues the order: 72 does both, while 8 alone stores the
// position and returns. Without bit 8 or a selection, the click may show the quick-access label
// instead.
void CQuorToolBar::GiveOrderAt(int32 positionFlag, int32 x, int32 y)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return;
    if (world->GetFirstSelected() && (m_Order.m_HitKind & 8) != 0) {
        if (positionFlag != 0) {
            m_Order.m_TargetX = SignExtend(x);
            m_Order.m_TargetY = SignExtend(y);
        } else {
            // Orders work on the ground plane: the world z becomes the target's y and the height
            // is dropped.
            const CFixedVector3& mouse = world->GetMouseWorldPosition();
            m_Order.m_TargetX = mouse.m_x;
            m_Order.m_TargetY = mouse.m_z;
        }
        if ((m_Order.m_HitKind & 64) == 0)
            return;
        m_pGUIOrder->ClearSubjects();
        if (m_Order.m_OrderType != 7) {
            IssueOrder();
            return;
        }
        const int32 now = world->GetGameTime();
        const int64 distance =
            FixedLength2D(CFixedVector2(m_Order.m_TargetX - m_LastOrderX, m_Order.m_TargetY - m_LastOrderY));
        // Both limits must hold for a click to be dropped. A dropped click leaves the stored place
        // and time alone, so the span runs from the last issued order: after one at time 0, clicks
        // on the same spot at 600 and 1100 are dropped and issued.
        if (distance <= kMoveRepeatDistance && now - m_LastOrderTime <= kMoveRepeatTime)
            return;
        IssueOrder();
        m_LastOrderX = m_Order.m_TargetX;
        m_LastOrderY = m_Order.m_TargetY;
        m_LastOrderTime = now;
        return;
    }
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
    if (CPlayerProfiles::GetProfileOption(profile, kQuickAccessOption) == 0)
        return;
    // The context menu goes away even when the HUD is off and no label follows.
    HideContextMenu();
    if (m_HUDEnabled)
        ShowWindowCentred("QUICK_ACCESS_LABEL", x, y);
}

// Keeps the window's size and moves its centre to the point: a window 120 wide at x 200 spans 140
// to 260. The halves are whole numbers, so a width of 101 becomes 100.
void CQuorToolBar::ShowWindowCentred(const char* name, int32 x, int32 y)
{
    CGUIWnd* window = FindWindow(name);
    if (!window)
        return;
    window->SetVisible(true, true, false);
    const RECT rect = window->GetRect(false);
    const int32 halfWidth = (rect.right - rect.left) / 2;
    const int32 halfHeight = (rect.bottom - rect.top) / 2;
    window->SetRect(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
}

// When the pick misses the world, the last mouse position stays in force for orders and tools that
// read it.
void CQuorToolBar::UpdateMousePosition(int32 x, int32 y)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CFixedVector3 position;
    if (world && PickWorldPoint(x, y, position))
        world->SetMouseWorldPosition(position);
}

// Resolves what a click would do at the hovered object and keeps it in m_Order, where GiveOrderAt
// finds it. If nothing resolves, clearing the hit kind is enough to disarm the order, because
// GiveOrderAt tests its bits first.
void CQuorToolBar::UpdateWorldPointer()
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || !m_pIngameMenu)
        return;
    int32 pointer = m_Engine->m_HoverHID > 0 ? 2 : 1;
    SOrderHit hit;
    if (world->ResolveHoverAction(m_Engine->m_HoverHID, hit)) {
        CopyOrderHit(hit, m_Order);
        // Bit 4 says that the resolved pointer counts; otherwise the plain pointer for hovering or
        // not hovering stays.
        if ((m_Order.m_HitKind & 4) != 0)
            pointer = m_Order.m_Pointer;
    } else {
        m_Order.m_HitKind = 0;
    }
    if (pointer == kPointerMove) {
        for (int32 hid : world->GetSelection()) {
            CHandle* object = GetHandleByHID(hid, world);
            auto* walking = object ? static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
            // One walking object in the selection is enough, so the search stops there.
            if (walking && walking->IsMoving()) {
                pointer = kPointerMoving;
                break;
            }
        }
    }
    m_pIngameMenu->SetWorldPointer(pointer);
}

// --- Target modes -------------------------------------------------------------------------

CGUIWndSetTarget* CQuorToolBar::EnsureTargetWindow()
{
    // The window is made on first use and then kept, so a later target mode reuses it.
    if (!m_pSetTarget) {
        m_pSetTarget = new CGUIWndSetTarget();
        m_pSetTarget->SetEngine(m_Engine);
        if (m_pIngameMenu)
            m_pIngameMenu->AddChild(m_pSetTarget);
    }
    return m_pSetTarget;
}

// Stores the first order's definition now, because TargetChosen brings none and IssueOrder needs
// it to filter the selection. Note that the window's own call takes the second type ahead of the
// first.
void CQuorToolBar::StartTargetMode(int32 firstType, int32 secondType, CGUIWnd* button, int32 highlightGUID,
                                   int32 extraValue)
{
    CGUIWndSetTarget* target = EnsureTargetWindow();
    if (CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr) {
        const COrderDefinition* definition = nullptr;
        if (world->GetOrderDefinition(firstType, definition))
            m_Order.m_Definition = definition;
    }
    target->StartTargetMode(m_Engine ? m_Engine->m_CurPlayerID : -1, secondType, firstType, button, highlightGUID,
                            extraValue);
}

// Ends the mode when its own button is pressed again, when the type is -1, or when 5 is asked for
// while 4 runs. Any other type starts its mode.
void CQuorToolBar::ToggleTargetMode(int32 type, CGUIWnd* button)
{
    CGUIWndSetTarget* target = EnsureTargetWindow();
    const int32 running = target->GetFirstOrderType();
    if (type == running || type == -1 || (running == 4 && type == 5)) {
        target->EndTargetMode();
        return;
    }
    // A null button or another widget only loses the pressed look; the mode starts all the same.
    if (auto* toggle = dynamic_cast<CGUIWndButton*>(button))
        toggle->SetToggled(true, false);
    StartTargetMode(type, -1, button, 0, 0);
}

// A first order type of -1 means no mode is running. The result tells the caller whether there was
// one to end.
bool CQuorToolBar::EndTargetMode()
{
    if (!m_pSetTarget || m_pSetTarget->GetFirstOrderType() == -1)
        return false;
    m_pSetTarget->EndTargetMode();
    return true;
}

void CQuorToolBar::UpdateTargetHover()
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || !m_pSetTarget)
        return;
    const COrderDefinition* first = nullptr;
    // ChooseTargetPointer reads the first definition without a test, so it must exist. The second
    // may stay null.
    if (!world->GetOrderDefinition(m_pSetTarget->GetFirstOrderType(), first))
        return;
    const COrderDefinition* second = nullptr;
    world->GetOrderDefinition(m_pSetTarget->GetSecondOrderType(), second);
    const CFixedVector3& mouse = world->GetMouseWorldPosition();
    m_pSetTarget->SetPointer(ChooseTargetPointer(*world, mouse, first, second, m_pSetTarget->GetHighlightGUID() != 0));
}

// Tries the first conditions of both definitions, then their second conditions, and falls back to
// the first one's default pointer. A pointer of 0 means none and lets the search go on.
int32 CQuorToolBar::ChooseTargetPointer(CWorldManager& world, const CFixedVector3& mouse,
                                        const COrderDefinition* first, const COrderDefinition* second,
                                        bool highlight)
{
    // A first condition of 0 is not tested and does not hold.
    const auto firstHolds = [&](const COrderDefinition* definition) {
        return definition && definition->m_FirstCondition != 0 &&
               world.TestPositionCondition(mouse, definition->m_FirstCondition);
    };
    const auto holds = [&](const COrderDefinition* definition, int32 condition) {
        return definition && world.TestPositionCondition(mouse, condition);
    };
    const bool hit1 = firstHolds(first);
    // The second definition is tested only if the first fails, so at most one of the two hits is
    // true.
    const bool hit2 = !hit1 && firstHolds(second);
    if (highlight && !hit1) {
        if (hit2 && second->m_FirstPointer != 0)
            return second->m_FirstPointer;
    } else {
        if (hit1 && first->m_FirstPointer != 0)
            return first->m_FirstPointer;
        if (hit2 && second->m_FirstPointer != 0)
            return second->m_FirstPointer;
    }
    if (first->m_SecondPointer != 0 && holds(first, first->m_SecondCondition))
        return first->m_SecondPointer;
    if (second && second->m_SecondPointer != 0 && holds(second, second->m_SecondCondition))
        return second->m_SecondPointer;
    return first->m_DefaultPointer;
}

// Highlighted objects are remembered by HID, so one that vanished meanwhile is not found and is
// skipped.
void CQuorToolBar::ClearHighlights()
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    for (int32 hid : m_Highlighted)
        if (CBaseObject* object = world ? world->FindObject(hid) : nullptr)
            object->UpdateMeshColour();
    m_Highlighted.clear();
}
