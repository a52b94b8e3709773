// The object-button strip, the foreign building menu's takeover progress
// and the reset of the selected object's menu cards.

#include "menus/objectmenus/ObjectMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"

namespace
{
constexpr int32 kObjectButtonCount = 3;
constexpr int32 kGUITypeNeutralBase = 11;
constexpr int32 kGUITypeShip = 17;
constexpr int32 kGUITypeWarehouse = 20;

// Looks the layout up by name and switches it at once, without going through a listener message; a
// look-up that returns null is skipped.
void ShowCardNow(const char* layout, const char* card)
{
    if (CGUIWndCardLayout* cards = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString(layout)))
        cards->SetCurrentCard(card);
}
} // namespace

int32 CObjectMenuListener::OnPressObjectButton(int32 number, const CGUIEventContext&)
{
    const std::vector<CZQString>& names = CGUIListenerHelper::GetInstance().GetObjectButtonNames();
    // Numbers count from 0, so 0, 1 and 2 pass while -1 and 3 end here before they could index the
    // name list.
    if (number < 0 || number >= kObjectButtonCount)
        return 1;
    // The helper may hold fewer names than there are buttons: with two names, number 2 takes the
    // empty name instead of reading past the end.
    const CZQString name = static_cast<size_t>(number) < names.size() ? names[static_cast<size_t>(number)] : CZQString("");
    if (CGUIWndButton* button = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(name))
        button->OnLeftClick(POINT{0, 0});
    return 1;
}

int32 CObjectMenuListener::OnRestoreSelectedHandleMenu(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // A null engine or world leaves the object null, so the code after the next check can use both
    // without testing them again.
    CHandle* object = world ? SelectedObject() : nullptr;
    if (!object)
        return 1;
    // A menu that shows another object than the selection (a running trade's
    // partner) is the one set back.
    if (m_Engine->m_TradeMenuObject != -1)
        object = GetHandleByHID(m_Engine->m_TradeMenuObject, world);
    // Tested a second time because the look-up by id can replace a valid selection with null;
    // there is no fallback to the selection then.
    if (!object)
        return 1;
    const CPropertyDataContainer* data = object->GetPropertyData();
    const CPropertyDataSelection* selection = data ? data->GetSelection() : nullptr;
    if (!selection)
        return 1;
    switch (selection->GetGUIType()) {
    case kGUITypeNeutralBase:
        ShowCardNow("NBASE_MAIN_PANEL", "NEUTRALBASE_WARES_CARD");
        break;
    case kGUITypeShip:
        // A single selected ship gets all four of its layouts set back. From two on, the event
        // moves the camera through the selection and leaves the cards alone.
        if (world->GetSelectionCount() < 2) {
            ShowCardNow("SHIP_MAIN_CARDLAYOUT", "SHIP_GENERAL_VIEW");
            ShowCardNow("SHIP_HOLD_CARDS", "SHIP_HOLD_INFOPANEL");
            ShowCardNow("SHIP_CARDLAYOUT", "SHIP_CARGO_HOLD_PANEL");
            ShowCardNow("SHIP_ITEM_CARDLAYOUT", "SHIP_CARGO_ITEM_HOLD_PANEL");
        } else {
            m_Engine->CenterCameraOnNextSelected();
        }
        break;
    case kGUITypeWarehouse:
        if (CGUICore* core = CGUICore::GetInstance())
            core->PostListenerMessage(CGUIListenerMessage("SELECT_WAREHOUSE_CARD", "WAREHOUSEMENU_WARES_PANEL"),
                                      CGUIEventContext::ForGameCode());
        break;
    default:
        break;
    }
    return 1;
}

int32 CObjectMenuListener::OnUpdateTakeoverProgress(const CZQString& bar, const CZQString& running,
                                                    const CZQString& idle, const CGUIEventContext&)
{
    CHandle* object = SelectedObject();
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!object || !world)
        return 1;
    // The progress carries 12 fraction bits, so the shift keeps whole percent: 204800 gives 50,
    // while 4095, just under one percent, gives 0 and still counts as idle.
    const int32 percent = static_cast<int32>(world->GetTakeoverProgress(object->m_ID, LocalPlayer()) >> 12);
    CGUIElementMap& map = GetGUIElementMap();
    if (CGUIWnd* shown = map.FindWnd(running.GetString()))
        shown->SetVisible(percent > 0);
    if (CGUIWndProgressBar* progress = map.GetElementOrDummy<CGUIWndProgressBar>(bar))
        progress->SetValue(percent);
    // The exact opposite of the test for the running widget, so the two are not shown together.
    if (CGUIWnd* other = map.FindWnd(idle.GetString()))
        other->SetVisible(percent <= 0);
    return 1;
}
