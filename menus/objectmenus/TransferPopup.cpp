/*
 * Moves goods between ships and warehouses by posting one listener message per transfer. The
 * initialising handler stores the transfer in the members, then either calls the accept handler at
 * once or shows the popup, whose confirmation leads to the same handler. The accept handler
 * therefore relies on the members set last, and takes the amount from the fixed constant or the
 * edit field. It finds the source button again by name and passes it along as the sender of the
 * message.
 */
#include "menus/objectmenus/TransferPopup.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <cstdio>
#include <string>

namespace
{
constexpr int32 kItemSlots = 16;

// Arguments the format does not use are ignored, so one signature serves every message; text
// beyond 127 characters would be cut.
std::string Format(const char* format, int32 a, int32 b = 0, int32 c = 0, int32 d = 0, int32 e = 0)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c, d, e);
    return text;
}
} // namespace

CTransferPopupListener::CTransferPopupListener(CGameEngine* engine) : m_Engine(engine)
{
    if (CGUIWndEditfield* input = m_TransferAmountInput.Get())
        input->SetTextA("10");
}

// Reading stops at the first character that is no digit: " 12a3" gives 12, and "-5" gives 0, which
// later posts nothing.
int32 CTransferPopupListener::ParseAmount(const CZQStringW& text)
{
    int32 i = 0;
    while (i < text.GetLength() && (text.GetAt(i) == ' ' || text.GetAt(i) == '\t'))
        ++i;
    int64 amount = 0;
    for (; i < text.GetLength() && text.GetAt(i) >= '0' && text.GetAt(i) <= '9'; ++i) {
        amount = amount * 10 + (text.GetAt(i) - '0');
        // Checking after each digit keeps the value below ten million, so a long row of digits
        // cannot overflow.
        if (amount > kMaxAmount)
            return kMaxAmount;
    }
    return static_cast<int32>(amount);
}

RECT CTransferPopupListener::KeepInsideScreen(const RECT& rect)
{
    RECT r = rect;
    // The high edge is corrected before the low one, so a rectangle larger than the screen ends at
    // 0 and sticks out on the high side. With a limit of 1000, 900 to 1100 becomes 800 to 1000,
    // while 0 to 1200 stays as it is.
    const auto shift = [](LONG& low, LONG& high, LONG limit) {
        if (high > limit) {
            low -= high - limit;
            high = limit;
        }
        if (low < 0) {
            high -= low;
            low = 0;
        }
    };
    shift(r.left, r.right, CGUIScreen::kDesignWidth);
    shift(r.top, r.bottom, CGUIScreen::kDesignHeight);
    return r;
}

int32 CTransferPopupListener::OnInitialiseTransferPopup(int32 mode, const CZQString& name, int32 value, int32 target,
                                                         const CGUIEventContext&)
{
    // These must be set before the accept handler runs, which reads the transfer from them and not
    // from parameters.
    m_TransferMode = mode;
    m_SourceName = name;
    m_SourceValue = value;
    m_TransferObjectHID = target;
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    m_Immediate = !(link && link->IsActionKeyActive("KD_SHIFT_BUTTON", 0));
    if (m_Immediate)
        return OnAcceptTransferInput(CGUIEventContext::ForGameCode());
    CGUIWndFrame* frame = m_PopupTransferAmount.Get();
    CGUIWndButton* ok = m_TransferPopupOkButton.Get();
    CGUICore* core = CGUICore::GetInstance();
    if (!frame || !ok || !core)
        return 1;
    int32 x = 0;
    int32 y = 0;
    core->GetInputEngine().GetMousePosition(x, y);
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    const RECT frameRect = frame->GetRect(true);
    const RECT okRect = ok->GetScreenRect(true);
    // The offset from the OK button's centre to the pointer moves the whole frame, so that OK
    // lands under the pointer unless the screen edge pushes it back. A button from 200 to 260 has
    // its centre at 230; with the pointer at 500 the frame moves by 270.
    const int32 dx = x - (okRect.left + (okRect.right - okRect.left) / 2);
    const int32 dy = y - (okRect.top + (okRect.bottom - okRect.top) / 2);
    const RECT moved = KeepInsideScreen(
        {frameRect.left + dx, frameRect.top + dy, frameRect.right + dx, frameRect.bottom + dy});
    frame->SetRect(moved.left, moved.top, moved.right, moved.bottom);
    frame->SetVisible(true);
    if (CGUIWndEditfield* input = m_TransferAmountInput.Get())
        input->SetFocus();
    return 1;
}

int32 CTransferPopupListener::OnAcceptTransferInput(const CGUIEventContext&)
{
    // The button is looked up at the time of posting, so one that no longer exists gives null and
    // nothing is posted.
    CGUIWnd* source = m_SourceName.IsEmpty() ? nullptr : GetGUIElementMap().FindWnd(m_SourceName.GetString());
    int32 amount = kImmediateAmount;
    if (!m_Immediate) {
        CZQStringW typed;
        if (CGUIWndEditfield* input = m_TransferAmountInput.Get())
            input->GetText(typed);
        amount = ParseAmount(typed);
    }
    CGUICore* core = CGUICore::GetInstance();
    // The receiver reads the ware stored in the source button.
    const CGUIEventContext sender(-1, -1, source, nullptr);
    const auto post = [&](const char* event, const std::string& text) {
        if (core)
            core->PostListenerMessage(CGUIListenerMessage(event, text.c_str()), sender);
    };
    if (amount > 0 && source) {
        switch (m_TransferMode) {
        case kModeLoad: {
            // Slot names count from 1 and slots from 0: WAREHOUSE_ITEM_SLOT3 is slot 2. Any other
            // source name leaves -1.
            int32 slot = -1;
            for (int32 k = 1; k <= kItemSlots; ++k)
                if (m_SourceName == CZQString(("WAREHOUSE_ITEM_SLOT" + std::to_string(k)).c_str()))
                    slot = k - 1;
            const int32 tag = CGUIListenerHelper::GetInstance().GetWarehouseItemTag(slot);
            post("LOAD", Format("152522; %d; %d; -1; -1; %d", amount, tag, m_TransferObjectHID));
            break;
        }
        case kModeUnload:
            post("UNLOAD", Format("152522; %d; %d; -1; %d", m_SourceValue, amount, m_TransferObjectHID));
            break;
        case kModeWarehouseToShip:
            post("FROM_WAREHOUSE_TO_SHIP", Format("%d", amount));
            break;
        case kModeShipToWarehouse:
            post("FROM_SHIP_TO_WAREHOUSE", Format("%d; %d", m_SourceValue, amount));
            break;
        case kModeDirectTrade: {
            CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
            CBaseObject* first = world ? world->GetFirstSelected() : nullptr;
            CHandle* selected = first && !first->IsEngineObject() ? static_cast<CHandle*>(first) : nullptr;
            CHandle* ship = nullptr;
            CHandle* partner = nullptr;
            // The sign tells the direction as seen from the selection: 50 goes out as -50 when a
            // ship is selected and as 50 when a warehouse is.
            int32 signedAmount = amount;
            if (CPropertyShip* property = PropertyOfShip(selected)) {
                ship = selected;
                partner = GetHandleByHID(property->GetFirstTradePartner(), world);
                signedAmount = -amount;
            } else if (selected && selected->IsWarehouse()) {
                partner = selected;
                ship = GetHandleByHID(m_TransferObjectHID, world);
            }
            const int32 local = m_Engine ? m_Engine->m_CurPlayerID : -1;
            // One side has to belong to the local player. Leaving the switch here still closes the
            // popup below.
            if (!ship || !partner || (ship->m_PlayerID != local && partner->m_PlayerID != local))
                break;
            const int32 icon = source->GetWidgetType() == CGUIWndButton::kWidgetType
                                   ? static_cast<CGUIWndButton*>(source)->GetIconGUID()
                                   : -1;
            // Items travel under their icon GUID, wares under their ware index.
            const int32 ware = CWarehouse::IsItem(icon) ? icon : GetWareIndex(icon);
            post("DIRECT_TRADE",
                 Format("152522; %d; %d; %d; %d; %d", ship->m_ID, partner->m_ID, ware, signedAmount, m_SourceValue));
            break;
        }
        default:
            break;
        }
    }
    if (CGUIWndFrame* frame = m_PopupTransferAmount.Get())
        frame->SetVisible(false);
    return 1;
}
