// The ship menu's two item sockets: their display, putting an item in and
// taking it out, using it with or without confirmation, the effect radius
// shown while an explosion or smoke item waits for confirmation, and the
// blink of a newly received item.

#include "menus/objectmenus/ShipMenu.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <string>

namespace
{
// The one item type for which OnAddShipItem opens the document popup when no slot takes the item.
constexpr int32 kDocumentItemType = 26;
constexpr int32 kExplosionAction = 2;
constexpr int32 kShroudAction = 12;
// A whole period as a share: 4096 means all of it is still to run, 1024 a quarter.
constexpr int32 kFullShare = 4096;

// Null for GUIDs of 0 and below, so the item 0 of an empty slot needs no check of its own before
// the lookup.
const CFeatureDataContainer* Feature(int32 guid)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return features && guid > 0 ? features->GetFeature(guid) : nullptr;
}

// Also stands in for a null check of the ship: PropertyOfItems gives null for a null object, so
// once this returns true the handlers may dereference the ship they took the container from.
bool IsValidSlot(const CPropertyItemContainer* items, int32 slot)
{
    return items && slot >= 0 && slot < items->GetSlotCount();
}

// The share of the slot's running period still to run, 0 to 4096; 0 when none runs.
int32 RemainingShare(const CPropertyItemContainer* items, int32 slot)
{
    // Clamped at both ends: -5 becomes 0 and 5000 becomes 4096. The slot is not checked here, the
    // caller has to pass one within the container's count.
    const int32 share = items->GetRemainingShare(slot, true);
    return share < 0 ? 0 : (share > kFullShare ? kFullShare : share);
}

} // namespace

// Refreshes the sockets from the shown object, or from the ship remembered in m_ShownShipHID when
// the shown object is no ship. Without a ship that has an item container the widgets keep their
// last state.
int32 CShipmenuListener::OnUpdateShipItemSockets(const CGUIEventContext&)
{
    CHandle* ship = ShownObject();
    if (!PropertyOfShip(ship))
        ship = Object(m_ShownShipHID);
    CPropertyItemContainer* items = PropertyOfItems(ship);
    if (!ship || !items || !PropertyOfShip(ship))
        return 1;
    for (int32 i = 0; i < kSockets; ++i) {
        const size_t n = static_cast<size_t>(i);
        CGUIWndButton* socket = m_ItemSocket[n];
        CGUIWndCircularlyProgressBar* ring = m_ItemSocketProgress[n];
        CGUIWndLabel* back = m_ItemSocketBack[n];
        // A ship with fewer slots than the menu has sockets hides the surplus ones. Skipping the
        // rest of the pass also keeps the slot getters below within the container's range.
        if (i >= items->GetSlotCount()) {
            SetShown(m_ItemSocketBg[n], false);
            SetShown(socket, false);
            SetShown(back, false);
            SetShown(ring, false);
            continue;
        }
        const int32 item = items->GetSlotItem(i);
        const int32 share = RemainingShare(items, i);
        const SocketItem* slot = items->GetSocket(i);
        // A slot counts as active when it is not free or when its socket is marked as activated;
        // the button then shows as toggled.
        const bool active = !items->IsSlotFree(i) || (slot && slot->m_IsActivated);
        SetShown(m_ItemSocketBg[n], true);
        SetShown(back, true);
        if (socket) {
            // Item 0 marks an empty slot: its button gets the icon -1, is hidden and lets the
            // mouse through.
            socket->SetIconGUID(item >= 1 ? item : -1, false);
            socket->SetVisible(item >= 1);
            socket->SetMouseTransparent(item < 1);
            // Use is barred while a period still runs in the slot, while a trade is open and while
            // the ship is held.
            socket->SetEnabled(item >= 1 && share == 0 && !TradeOpen() && !ship->IsHeld());
            socket->SetToggled(active, false);
        }
        SetShipMenuItemTypeIcon(m_ItemSocketItemtypeIcon[n], item);
        SetShown(ring, share != 0);
        // The ring fills with the elapsed part, not the remaining one: with a maximum of 4096 and
        // a share of 1024 left it stands at 3072.
        if (ring && share != 0)
            ring->SetValue(ring->GetMaximum() - share);
        if (back)
            back->SetBackgroundIndex(share != 0 ? 0 : 1);
    }
    // Adds the effect area anew at the ship's present position, so that the circle follows a
    // moving ship from refresh to refresh.
    UpdateItemRadius();
    return 1;
}

// Takes the item from the icon of the clicked button and asks for it to be put in the first empty
// slot that accepts it. The widget type is tested first because the static_cast below relies on
// it.
int32 CShipmenuListener::OnAddShipItem(const CGUIEventContext& context)
{
    CGUIWnd* sender = context.m_Sender;
    if (!sender || sender->GetWidgetType() != CGUIWndButton::kWidgetType)
        return 1;
    const int32 item = static_cast<CGUIWndButton*>(sender)->GetIconGUID();
    CHandle* ship = FirstSelected();
    if (!ship)
        return 1;
    if (CPropertyItemContainer* items = PropertyOfItems(ship)) {
        for (int32 i = 0; i < items->GetSlotCount(); ++i) {
            // With slot 0 taken and slot 1 empty and fitting, the command names slot 1. The
            // container itself is not touched here; the change is left to the posted command.
            if (items->GetSlotItem(i) == 0 && items->CanPutInSlot(i, item)) {
                Post({OBJECTCMD_ITEM_SLOT, ship->m_ID, item, i});
                return 1;
            }
        }
    }
    // Reached when no slot took the item, or when the ship has no item container. Documents then
    // open for reading, other items do nothing.
    const CFeatureDataContainer* feature = Feature(item);
    const CFeatureDataItem* definition = feature ? feature->GetItem() : nullptr;
    const CFeatureDataDocument* document = feature ? feature->GetDocument() : nullptr;
    if (!definition || !document || definition->GetItemType() != kDocumentItemType)
        return 1;
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core ? core->GetTextEngine() : nullptr;
    if (CGUIWndLabel* text = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>("POPUP_DOCUMENT_TEXT"))
        if (texts)
            text->SetText(texts->GetText(static_cast<uint32>(document->GetDocumentText())), false);
    SetShown(GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>("POPUP_DOCUMENT_ITEM"), true);
    return 1;
}

// Takes an item out unless its slot is in use. The event's first value is not used, the second is
// the slot.
int32 CShipmenuListener::OnRemoveShipItem(int32, int32 slot, const CGUIEventContext& context)
{
    CHandle* ship = FirstSelected();
    CPropertyItemContainer* items = PropertyOfItems(ship);
    if (!IsValidSlot(items, slot) || items->GetSlotItem(slot) == 0 || !items->IsSlotFree(slot))
        return 1;
    CPropertyTransport* transport = PropertyOfTransport(ship);
    // A true result from AsksToRemove ends the handler before a command is posted.
    if (!transport || AsksToRemove(ship, slot, context))
        return 1;
    // An item that outlives its removal needs somewhere to go, so one hold slot with amount 0 must
    // exist: amounts of 40, 0 and 10 will do, 40, 5 and 10 stop the removal. An item destroyed on
    // removal skips this test.
    if (!items->GetDestroyItemOnRemove(slot)) {
        bool emptyHold = false;
        for (int32 i = 0; i < transport->GetSlotCount() && !emptyHold; ++i)
            emptyHold = transport->GetSlot(i).m_amount == 0;
        if (!emptyHold)
            return 1;
    }
    // The same command as in OnAddShipItem, with item 0 to empty the slot.
    Post({OBJECTCMD_ITEM_SLOT, ship->m_ID, 0, slot});
    return 1;
}

int32 CShipmenuListener::OnActivateShipItem(int32 slot, const CGUIEventContext& context)
{
    CHandle* ship = FirstSelected();
    CPropertyItemContainer* items = PropertyOfItems(ship);
    if (!IsValidSlot(items, slot))
        return 1;
    const int32 item = items->GetSlotItem(slot);
    const CFeatureDataContainer* feature = Feature(item);
    const CFeatureDataItem* definition = feature ? feature->GetItem() : nullptr;
    if (item == 0 || !items->CanUseItemInSlot(slot, item) || !definition)
        return 1;
    // Such an item is not used yet: the confirm and cancel buttons appear, and the use itself is
    // left to OnActivateShipItemWithoutConfirmation.
    if (definition->GetRequiresUserConfirmationOnUse()) {
        if (CQuorToolBar* bar = m_Engine ? m_Engine->GetToolBar() : nullptr)
            bar->CloseOpenPanels();
        ShowItemConfirmButtons(slot);
        // Stores the radius and sets the colours; the area is added by the next UpdateItemRadius.
        SetItemRadius(item);
        return 1;
    }
    return OnActivateShipItemWithoutConfirmation(slot, context);
}

// Withdraws a pending confirmation first, even if the use is then refused. The slot and the item
// are checked again because this handler also has an event of its own and need not come from
// OnActivateShipItem.
int32 CShipmenuListener::OnActivateShipItemWithoutConfirmation(int32 slot, const CGUIEventContext&)
{
    CancelItemConfirmation();
    CHandle* ship = FirstSelected();
    CPropertyItemContainer* items = PropertyOfItems(ship);
    if (!IsValidSlot(items, slot) || ship->m_PlayerID != LocalPlayer())
        return 1;
    const int32 item = items->GetSlotItem(slot);
    if (item == 0 || !items->CanUseItemInSlot(slot, item))
        return 1;
    const int32 kind = items->GetUseTargetKind(slot);
    // A kind other than 0 needs a target, so no command is posted here; the slot goes along to the
    // tool bar instead.
    if (kind != 0) {
        // The tool bar's target handling decides what a picked target starts.
        if (CQuorToolBar* bar = m_Engine ? m_Engine->GetToolBar() : nullptr)
            bar->StartTargetMode(kind, -1, nullptr, 0, slot);
        return 1;
    }
    Post({OBJECTCMD_USE_ITEM, ship->m_ID, slot, 0});
    return 1;
}

// Starts the blink only on a visible socket, but clears the mark of a filled slot either way, so a
// blink missed while hidden is not made up later. An empty slot keeps its mark.
int32 CShipmenuListener::OnShowNewItemEffect(int32 slot, const CGUIEventContext&)
{
    CHandle* ship = FirstSelected();
    CPropertyItemContainer* items = PropertyOfItems(ship);
    if (!IsValidSlot(items, slot) || !items->GetBlinkOnNextShow(slot))
        return 1;
    CGUIWndButton* socket = m_ItemSocket[static_cast<size_t>(slot)];
    if (socket && socket->IsVisible())
        if (CGUICore* core = CGUICore::GetInstance()) {
            const std::string text =
                std::string("data/config/gui/sequences/firstblink.xml; complete; ") + socket->GetAccessID();
            core->PostListenerMessage(CGUIListenerMessage("START_SEQUENCE", text.c_str()));
        }
    // A presentation mark: it is in no checksum and the simulation never reads it.
    if (items->GetSlotItem(slot) != 0)
        items->ClearBlinkOnNextShow(slot);
    return 1;
}

void CShipmenuListener::ShowItemConfirmButtons(int32 slot)
{
    SetShown(m_ItemSocketConfirm[static_cast<size_t>(slot)], true);
    SetShown(m_ItemSocketCancel[static_cast<size_t>(slot)], true);
}

// Hides the buttons of all sockets, since it is not told which one was waiting.
void CShipmenuListener::CancelItemConfirmation()
{
    HideItemRadius();
    for (size_t i = 0; i < m_ItemSocketConfirm.GetCount(); ++i)
        SetShown(m_ItemSocketConfirm[i], false);
    for (size_t i = 0; i < m_ItemSocketCancel.GetCount(); ++i)
        SetShown(m_ItemSocketCancel[i], false);
}

// Handles explosion and smoke actions that have their balancing data. For other items it returns
// before storing anything, so an earlier radius stays as it was.
void CShipmenuListener::SetItemRadius(int32 item)
{
    const CFeatureDataContainer* feature = Feature(item);
    const CFeatureDataGameAction* action = feature ? feature->GetGameAction() : nullptr;
    if (!feature || !feature->GetItem() || !action)
        return;
    int64 radius = 0;
    int32 channels[4] = {};
    if (action->GetActionType() == kExplosionAction && feature->GetExplosionBalancing()) {
        const CFeatureDataExplosionBalancing* explosion = feature->GetExplosionBalancing();
        radius = explosion->GetOuterExplosionRadius();
        for (int32 c = 0; c < 4; ++c)
            channels[c] = explosion->GetExplosionRadiusColor(c);
    } else if (action->GetActionType() == kShroudAction && feature->GetShroudOfSmokeBalancing()) {
        const CFeatureDataShroudOfSmokeBalancing* shroud = feature->GetShroudOfSmokeBalancing();
        radius = shroud->GetShroudRadius();
        for (int32 c = 0; c < 4; ++c)
            channels[c] = shroud->GetShroudUIColor(c);
    } else {
        return;
    }
    // A GUID other than 0 is also the sign for UpdateItemRadius that a radius is to be shown.
    m_ItemRadiusGUID = item;
    m_ItemRadius = radius;
    if (CALInfluence* influence = Influence()) {
        // Scales the channels from 0 to 255 down to 0 to 1: 51 becomes 0.2.
        const float area[4] = {static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
                               static_cast<float>(channels[2]) / 255.0f, static_cast<float>(channels[3]) / 255.0f};
        const float layer[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        influence->SetAreaColor(LocalPlayer(), kItemRadiusLayer, area);
        influence->SetLayerColor(kItemRadiusLayer, layer);
    }
}

// Takes the area away but leaves m_ItemRadiusGUID, so UpdateItemRadius can use it to move the
// circle. An area ID of 0 means there is none.
void CShipmenuListener::RemoveItemRadiusArea()
{
    CALInfluence* influence = Influence();
    if (m_ItemRadiusAreaID != 0 && influence) {
        influence->ResetLayer(kItemRadiusLayer);
        influence->RemoveArea(m_ItemRadiusAreaID);
    }
    m_ItemRadiusAreaID = 0;
}

// Ends the display for good: with the GUID at 0 the next refresh adds no new area.
void CShipmenuListener::HideItemRadius()
{
    RemoveItemRadiusArea();
    m_ItemRadiusGUID = 0;
}

void CShipmenuListener::UpdateItemRadius()
{
    if (m_ItemRadiusGUID == 0)
        return;
    // The old area goes before a new one is added, so at most one exists. If no ship is selected
    // the GUID stays, and the circle returns with a later refresh that finds one.
    RemoveItemRadiusArea();
    CALInfluence* influence = Influence();
    CHandle* ship = FirstSelected();
    if (!ship || !influence)
        return;
    m_ItemRadiusAreaID = influence->AddArea(LocalPlayer(), ship->m_Position, kItemRadiusLayer, m_ItemRadius);
    influence->RefreshArea(m_ItemRadiusAreaID);
}
