// The warehouse menu's item card: the warehouse's items by pages, the three
// item sockets of the warehouse object with their use confirmation, player
// radial menu, fertility choice and building placement, and the item drops
// onto a socket and back onto the list. Every change goes out as an object
// command of the item owner.

#include "menus/objectmenus/WarehouseMenu.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/PageLayouts.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <string>

namespace
{
// An item of this type that also has a document group opens the document popup when clicked and is
// not put into a socket.
constexpr int32 kDocumentItemType = 26;
// The values GetTargetType is compared with. These three need a further choice or a placement
// before the item is used; every other value sends the use command at once.
constexpr int32 kTargetPlayer = 1;
constexpr int32 kTargetFertility = 3;
constexpr int32 kTargetBuildGUID = 4;
constexpr int32 kSockets = 3;
constexpr int32 kFertilityButtons = 5;
constexpr int32 kRadialButtons = 5;
constexpr int32 kMaxPlayers = 30;
// The settings row read while the layout level is still -1, just below the row of level 0.
constexpr int32 kRuinRow = 6;
constexpr int32 kRemoveQuestionText = 152522;
// Upper bound of the cooldown share; 0 means the item is ready.
constexpr int32 kFullShare = 4096;
constexpr POINT kConfirmOffset{70, 120};
constexpr POINT kRadialOffset{150, 120};
constexpr const char* kLayoutName = "WHSEMENU_LAYOUT";

const CFeatureDataContainer* Feature(int32 guid)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    // Empty sockets give 0 and cleared icons give -1, so neither reaches the lookup; both yield
    // null.
    return features && guid > 0 ? features->GetFeature(guid) : nullptr;
}

const CFeatureDataItem* ItemOf(int32 guid)
{
    const CFeatureDataContainer* feature = Feature(guid);
    return feature ? feature->GetItem() : nullptr;
}

// A slot of the item property that one of the menu's three sockets shows.
bool InRange(const CPropertyItemContainer* items, int32 slot)
{
    // Two limits apply: the slot count protects the item property, kSockets the widget arrays with
    // three entries. With two slots, slot 2 is refused although a widget for it exists.
    return items && slot >= 0 && slot < kSockets && slot < items->GetSlotCount();
}

// Activated, running, locked or passive.
bool IsBlocked(const CPropertyItemContainer* items, int32 slot)
{
    // False for a slot out of range as well, so this check alone does not prove a slot valid. The
    // callers pair it with IsUsable, which fails there.
    return InRange(items, slot) && items->IsSlotBusy(slot);
}

// The slot holds an item that can be used there now.
bool IsUsable(const CPropertyItemContainer* items, int32 slot)
{
    // A null property or a bad slot becomes item 0, and the test for 0 then keeps the next call
    // from touching items.
    const int32 item = InRange(items, slot) ? items->GetSlotItem(slot) : 0;
    return item != 0 && items->CanUseItemInSlot(slot, item);
}

bool Inside(const RECT& rect, const POINT& point)
{
    // Right and bottom edges are outside: with left 0 and right 70, x 69 is inside and x 70 is
    // not.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool HasTemplate(const CGUIWnd* window, const char* name)
{
    const int32 id = GetGUIElementMap().GetElementId(name);
    // A name without an element gives a negative id, which must not match a window whose template
    // index is negative too.
    return window && id >= 0 && window->GetTemplateIndex() == id;
}

void Show(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}

// The rectangle moved by the offset.
RECT Moved(const RECT& rect, const POINT& by)
{
    return RECT{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}
} // namespace

// --- The item owner ----------------------------------------------------------------------------

CHandle* CWarehousemenuListener::ItemOwner(bool fromWorldSelection) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return nullptr;
    // The first step picks the source: the menu's own selected object or the head of the world's
    // selection. Display, drops and the first click use the former, the steps that follow a
    // confirmation or a choice the latter.
    CBaseObject* selected = fromWorldSelection ? world->GetFirstSelected() : SelectedObject();
    CBaseObject* owner = selected ? GetWarehouseObjectFor(world, selected) : nullptr;
    // A ship does not own the sockets shown here, so it is replaced by the listener target of the
    // first ship, which can be null.
    if (owner && owner->GetProperty(PROPERTYTYPE_SHIP))
        owner = GetListenerTargetFirstShip(CGUIListenerHelper::GetInstance(), world);
    // The downcast is not checked at run time, so engine objects have to be turned away before it.
    return owner && !owner->IsEngineObject() ? static_cast<CHandle*>(owner) : nullptr;
}

CPropertyItemContainer* CWarehousemenuListener::ItemsOf(const CHandle* owner)
{
    return PropertyOfItems(owner);
}

bool CWarehousemenuListener::HasWarehouseGroup(const CHandle* object)
{
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    return data && data->GetWarehouse();
}

void CWarehousemenuListener::PostItemCommand(int32 command, int32 a, int32 b, int32 c) const
{
    // The owner's id comes first in both commands, but the rest differs: OBJECTCMD_USE_ITEM takes
    // the socket and then the choice, OBJECTCMD_ITEM_SLOT takes the item and then the slot.
    // Without an engine or link nothing is sent.
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand({command, 3, a, b, c});
}

// --- Eligible players of the radial menu -------------------------------------------------------

std::vector<int32> CWarehousemenuListener::RadialMenuPlayers() const
{
    std::vector<int32> players;
    if (!m_Engine)
        return players;
    // The first pass only counts the active players; the count then bounds the ids of the second
    // pass. With four active players, ids 0 to 3 are looked at.
    int32 active = 0;
    for (int32 i = 0; i < kMaxPlayers; ++i)
        if (const CPlayer* player = m_Engine->GetPlayer(i); player && player->m_IsPlayerActive)
            ++active;
    const int32 local = LocalPlayer();
    const CPlayer* me = m_Engine->GetPlayer(local);
    if (!me)
        return players;
    for (int32 i = 0; i < active && i < kMaxPlayers; ++i) {
        const CPlayer* player = m_Engine->GetPlayer(i);
        // Offered are other active players with nation 0 whom the local player has found. The
        // position in this list is the button number, and both opening the radial menu and
        // choosing from it build the list anew, so the order must depend on the id alone.
        if (i != local && player && player->m_IsPlayerActive && player->m_NationID == 0 && me->m_FoundPlayer[i])
            players.push_back(i);
    }
    return players;
}

bool CWarehousemenuListener::IsTreatyOver(int32 player) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const CPlayer* me = m_Engine ? m_Engine->GetPlayer(LocalPlayer()) : nullptr;
    if (!world || !me || player < 0 || player >= kMaxPlayers)
        return false;
    // The end time itself already counts as over: a treaty ending at 5000 still holds at 4999 and
    // is over at 5000. When a player or the world is missing the answer is false, which leaves the
    // button disabled.
    return me->m_TreatyEndTime[player] <= world->GetGameTime();
}

// --- Use -----------------------------------------------------------------------------------------

int32 CWarehousemenuListener::OnActivateWarehouseItem(int32 socket, const CGUIEventContext& context)
{
    CHandle* owner = ItemOwner(false);
    CPropertyItemContainer* items = ItemsOf(owner);
    // IsUsable also rejects a null owner, a bad socket and an empty one, so the item can be read
    // without further checks below.
    if (!IsUsable(items, socket) || IsBlocked(items, socket))
        return 1;
    const CFeatureDataItem* item = ItemOf(items->GetSlotItem(socket));
    if (!item)
        return 1;
    // Such an item is not used yet: the panel opens beside its socket, and the use follows when
    // OnActivateWarehouseItemWithoutConfirmation is called.
    if (item->GetRequiresUserConfirmationOnUse()) {
        if (CQuorToolBar* bar = m_Engine ? m_Engine->GetToolBar() : nullptr)
            bar->CloseOpenPanels();
        if (socket < kSockets) {
            CGUIWndLabel* background = m_WarehouseItemSocketBg[static_cast<size_t>(socket)];
            if (CGUIWndLabel* panel = m_WarehouseItemUseconfirmationPanel.Get(); panel && background) {
                // The panel takes the size of the socket's background as well as its place: a
                // background at 10, 20 puts the panel's corner at 80, 140.
                const RECT rect = Moved(background->GetRect(false), kConfirmOffset);
                panel->SetRect(rect.left, rect.top, rect.right, rect.bottom);
                panel->SetVisible(true);
            }
        }
        // Kept because the confirmation may arrive with socket -1, which stands for the socket
        // asked about last.
        m_ConfirmSocket = socket;
        return 1;
    }
    return OnActivateWarehouseItemWithoutConfirmation(socket, context);
}

int32 CWarehousemenuListener::OnActivateWarehouseItemWithoutConfirmation(int32 socket, const CGUIEventContext&)
{
    // Before any question was asked the stored socket is -1 too, and IsUsable refuses it below.
    if (socket == -1)
        socket = m_ConfirmSocket;
    CHandle* owner = ItemOwner(true);
    CPropertyItemContainer* items = ItemsOf(owner);
    // Checked again because time may have passed since the click that opened the confirmation, and
    // the owner is now found through the world's selection.
    if (!items || IsBlocked(items, socket) || !IsUsable(items, socket))
        return 1;
    // The fertility and player cases only open a choice; their commands are sent by
    // OnSelectFertility and OnSelectItemSubmenu.
    switch (items->GetTargetType(socket)) {
    case kTargetFertility:
        ShowFertilityPanel(owner, socket);
        break;
    case kTargetPlayer:
        OpenRadialMenu(socket);
        break;
    case kTargetBuildGUID: {
        CQuorToolBar* bar = m_Engine ? m_Engine->GetToolBar() : nullptr;
        if (bar)
            bar->CloseOpenPanels();
        // Owner and items were fetched before this point, because ItemOwner starts from the
        // selection that is cleared here.
        if (CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr)
            world->ClearSelection();
        // The placement keeps the warehouse and the socket, so the item is used, not the building paid.
        if (CGUIWndSetBuilding* placement = bar ? bar->GetSetBuildingWnd() : nullptr)
            placement->StartForObject(items->GetSlotActionTargetGUID(socket), owner->m_ID, socket);
        break;
    }
    default:
        // No target is needed, so the last value is 0.
        PostItemCommand(OBJECTCMD_USE_ITEM, owner->m_ID, socket, 0);
        break;
    }
    return 1;
}

void CWarehousemenuListener::ShowFertilityPanel(const CHandle* owner, int32 socket)
{
    if (socket < 0 || socket >= static_cast<int32>(m_WarehouseItemSocketFertilityPanel.GetCount()))
        return;
    Show(m_WarehouseItemSocketFertilityPanel[static_cast<size_t>(socket)], true);
    CGOPManager* gop = CGOPManager::GetInstance();
    CIslandRecord* island = gop && owner ? gop->GetIsland(owner->GetIslandID(), false) : nullptr;
    if (!island)
        return;
    const std::vector<CIslandFertility>& fertilities = island->GetFertilities();
    // Element names count sockets and buttons from 1: socket 0 and button 2 give
    // "WAREHOUSE_ITEM_SOCKET_FERTILITY1_2".
    const std::string stem = "WAREHOUSE_ITEM_SOCKET_FERTILITY" + std::to_string(socket + 1) + "_";
    for (int32 j = 1; j <= kFertilityButtons; ++j) {
        CGUIWndButton* button =
            GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString((stem + std::to_string(j)).c_str()));
        if (!button)
            continue;
        // An island with three fertilities fills buttons 1 to 3 and hides 4 and 5, which may still
        // be visible from another island.
        if (j > static_cast<int32>(fertilities.size())) {
            button->SetVisible(false);
            continue;
        }
        const CIslandFertility& entry = fertilities[static_cast<size_t>(j - 1)];
        // The fertility indexes the icon table, so a value outside it gets icon -1 instead of a
        // lookup.
        const bool known = g_pGUIBalancing && entry.m_Fertility >= 0 && entry.m_Fertility < kGUIFertilityCount;
        button->SetVisible(true);
        button->SetIconGUID(known ? g_pGUIBalancing->GetFertilityIconGUID(entry.m_Fertility) : -1, false);
        // A fertility whose m_NativeFertility is set stays visible but cannot be chosen.
        button->SetEnabled(entry.m_NativeFertility == 0);
    }
}

int32 CWarehousemenuListener::OnSelectFertility(int32 socket, int32 choice, const CGUIEventContext&)
{
    CHandle* owner = ItemOwner(true);
    CPropertyItemContainer* items = ItemsOf(owner);
    // The target type is tested as well, since the socket may hold a different item by the time
    // the choice arrives.
    if (!items || IsBlocked(items, socket) || !IsUsable(items, socket) || items->GetTargetType(socket) != kTargetFertility)
        return 1;
    // Only a choice that a fertility button of the island offers.
    CGOPManager* gop = CGOPManager::GetInstance();
    CIslandRecord* island = gop ? gop->GetIsland(owner->GetIslandID(), false) : nullptr;
    const int32 offered = island ? static_cast<int32>(island->GetFertilities().size()) : 0;
    // The choice is the index into the island's fertilities, counted from 0: with three of them 0,
    // 1 and 2 pass and 3 is refused.
    if (choice < 0 || choice >= kFertilityButtons || choice >= offered)
        return 1;
    PostItemCommand(OBJECTCMD_USE_ITEM, owner->m_ID, socket, choice);
    return 1;
}

void CWarehousemenuListener::OpenRadialMenu(int32 socket)
{
    if (socket < 0 || socket >= kSockets)
        return;
    if (CGUIWndLabel* panel = m_WarehouseItemSocketRadialmenuPanel.Get()) {
        CGUIWndLabel* background = m_WarehouseItemSocketBg[static_cast<size_t>(socket)];
        const RECT rect = Moved(background ? background->GetRect(false) : RECT{}, kRadialOffset);
        panel->SetRect(rect.left, rect.top, rect.right, rect.bottom);
        panel->SetVisible(true);
    }
    const std::vector<int32> players = RadialMenuPlayers();
    for (int32 k = 0; k < kRadialButtons; ++k) {
        CGUIWndButton* button = m_WarehouseItemSocketRadialmenuButton[static_cast<size_t>(k)];
        if (!button)
            continue;
        if (k >= static_cast<int32>(players.size())) {
            button->SetVisible(false);
            continue;
        }
        // Needs no null check: RadialMenuPlayers returns only ids for which the engine has a
        // player.
        const CPlayer* player = m_Engine->GetPlayer(players[static_cast<size_t>(k)]);
        button->SetVisible(true);
        button->SetIconGUID(player->m_symbolGUID, false);
        button->SetOwnIconColor(static_cast<int32>(player->m_Color));
        button->SetUseOwnIconColor(true);
        button->SetStateToolTipIcon(player->m_ProfileGUID);
        // A player with a running treaty is shown but cannot be picked.
        button->SetEnabled(IsTreatyOver(players[static_cast<size_t>(k)]));
    }
    // The choice message carries only the button number, so OnSelectItemSubmenu reads the socket
    // from here.
    m_RadialMenuSocket = socket;
}

int32 CWarehousemenuListener::OnSelectItemSubmenu(int32 button, const CGUIEventContext&)
{
    // Still -1 if no radial menu was opened, which IsUsable then refuses.
    const int32 socket = m_RadialMenuSocket;
    CHandle* owner = ItemOwner(true);
    CPropertyItemContainer* items = ItemsOf(owner);
    if (!items || IsBlocked(items, socket) || !IsUsable(items, socket) || items->GetTargetType(socket) != kTargetPlayer)
        return 1;
    const std::vector<int32> players = RadialMenuPlayers();
    if (button < 0 || button >= kRadialButtons || button >= static_cast<int32>(players.size()))
        return 1;
    const int32 target = players[static_cast<size_t>(button)];
    // The button's enabled state dates from the opening of the menu, so the treaty is tested again
    // at the click.
    if (IsTreatyOver(target))
        PostItemCommand(OBJECTCMD_USE_ITEM, owner->m_ID, socket, target);
    return 1;
}

// --- Into and out of the sockets ---------------------------------------------------------------

int32 CWarehousemenuListener::OnAddWarehouseItem(int32 button, const CGUIEventContext& context)
{
    // In every mode above the default a click asks to load the item instead of putting it into a
    // socket. The button's tag becomes the last field of the message: tag 7 gives "152522; 0; 7".
    if (m_DisplayMode >= 1) {
        const int32 tag = CGUIListenerHelper::GetInstance().GetWarehouseItemTag(button);
        const std::string text = "152522; 0; " + std::to_string(tag);
        if (CGUICore* core = CGUICore::GetInstance())
            core->PostListenerMessage(CGUIListenerMessage("LOAD", text.c_str()), context);
        return 1;
    }
    CHandle* owner = ItemOwner(false);
    CGUIWnd* sender = context.m_Sender;
    // The widget type is compared first because the sender is cast to a button without a run-time
    // check.
    if (!HasWarehouseGroup(owner) || !sender || sender->GetWidgetType() != CGUIWndButton::kWidgetType)
        return 1;
    // The clicked item is known only by the button's icon, which OnUpdateWarehouseItems sets to
    // the item's GUID. An icon that differs from the item would break both this click and the
    // drops.
    const int32 guid = static_cast<CGUIWndButton*>(sender)->GetIconGUID();
    const CFeatureDataContainer* feature = Feature(guid);
    const CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
    const CFeatureDataDocument* document = feature ? feature->GetDocument() : nullptr;
    if (item && document && item->GetItemType() == kDocumentItemType) {
        CGUICore* core = CGUICore::GetInstance();
        CTextEngine* texts = core ? core->GetTextEngine() : nullptr;
        if (CGUIWndLabel* text = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString("POPUP_DOCUMENT_TEXT")))
            if (texts)
                text->SetText(texts->GetText(static_cast<uint32>(document->GetDocumentText())), false);
        Show(GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString("POPUP_DOCUMENT_ITEM")), true);
        return 1;
    }
    PutIntoFirstSocket(owner, guid);
    return 1;
}

void CWarehousemenuListener::PutIntoFirstSocket(const CHandle* owner, int32 item) const
{
    const CPropertyItemContainer* items = ItemsOf(owner);
    if (!items)
        return;
    // The lowest slot wins: with slot 0 filled and 1 and 2 empty, the item goes to slot 1 if it
    // fits there.
    for (int32 slot = 0; slot < items->GetSlotCount(); ++slot)
        if (items->GetSlotItem(slot) == 0 && items->CanPutInSlot(slot, item)) {
            PostItemCommand(OBJECTCMD_ITEM_SLOT, owner->m_ID, item, slot);
            // Stops after one command; otherwise the same item would be sent to each further empty
            // slot that accepts it.
            return;
        }
}

// The first number is ignored; the second is the slot, which is why OnDrop writes the slot as the
// second field of its message.
int32 CWarehousemenuListener::OnRemoveWarehouseItem(int32, int32 socket, const CGUIEventContext& context)
{
    CHandle* owner = ItemOwner(false);
    CPropertyItemContainer* items = ItemsOf(owner);
    if (!InRange(items, socket) || !HasWarehouseGroup(owner))
        return 1;
    // The safety question: while it is open nothing happens; a yes delivers the message again.
    if (items->GetRequireConfirmationOnRemove(socket) &&
        ShowSafetyCheckDialog(&context, static_cast<ObjectmenuWarehouseBase*>(this), 0))
        return 1;
    // Item 0 in the slot command empties the slot.
    PostItemCommand(OBJECTCMD_ITEM_SLOT, owner->m_ID, 0, socket);
    return 1;
}

// --- Display -------------------------------------------------------------------------------------

int32 CWarehousemenuListener::OnUpdateWarehouseItemSockets(const CGUIEventContext&)
{
    CHandle* owner = ItemOwner(false);
    if (!HasWarehouseGroup(owner))
        return 1;
    const CPropertyItemContainer* items = ItemsOf(owner);
    const int32 count = items ? items->GetSlotCount() : 0;
    for (int32 i = 0; i < kSockets; ++i) {
        const size_t n = static_cast<size_t>(i);
        CGUIWndButton* socket = m_WarehouseItemSocket[n];
        CGUIWndLabel* background = m_WarehouseItemSocketBg[n];
        // Slots the owner does not have keep a disabled background and lose their button.
        if (i >= count) {
            if (background)
                background->SetEnabled(false);
            Show(socket, false);
            continue;
        }
        const int32 item = items->GetSlotItem(i);
        int32 share = items->GetCooldownLeft(i, true);
        // Clamped so that the ring value below stays within its range.
        share = share < 0 ? 0 : (share > kFullShare ? kFullShare : share);
        if (background)
            background->SetEnabled(true);
        if (socket) {
            socket->SetIconGUID(item != 0 ? item : -1, false);
            socket->SetVisible(item > 0);
            // An item still cooling down stays visible but cannot be clicked.
            socket->SetEnabled(item > 0 && share == 0);
            socket->SetToggled(items->IsSlotBusy(i), false);
        }
        SetShipMenuItemTypeIcon(m_WarehouseItemSocketItemtypeIcon[n], item);
        if (CGUIWndCircularlyProgressBar* ring = m_WarehouseItemSocketProgress[n]) {
            ring->SetVisible(share != 0);
            // The ring shows the time passed, not the time left: with a maximum of 4096 and a
            // share of 1024 it stands at 3072 and fills up as the cooldown ends.
            if (share != 0)
                ring->SetValue(ring->GetMaximum() - share);
        }
    }
    return 1;
}

int32 CWarehousemenuListener::ItemPageSize() const
{
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    if (!balancing)
        return 0;
    // Level -1 reads row 6, level 0 row 7 and level 3 row 10; higher levels stay at row 10.
    const int32 row = m_LayoutLevel < 0 ? kRuinRow : kPeasantRow + std::min(m_LayoutLevel, kMaxLayoutLevel);
    return balancing->GetWarehouseSettings(row).m_MaxItems;
}

int32 CWarehousemenuListener::OnUpdateWarehouseItems(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CBaseObject* object = SelectedObject();
    if (object && object->GetProperty(PROPERTYTYPE_SHIP))
        object = GetListenerTargetFirstShip(CGUIListenerHelper::GetInstance(), world);
    CHandle* handle = object && !object->IsEngineObject() ? static_cast<CHandle*>(object) : nullptr;
    // Only the default mode derives the pier mode from this object; the other modes leave it as it
    // is.
    if (handle && m_DisplayMode == kModeDefault)
        SetPierModeFor(handle->m_GUID, handle->m_ID);
    const CWarehouse* warehouse = handle ? handle->GetCity() : nullptr;
    if (!warehouse)
        return 1;
    const int32 size = ItemPageSize();
    SPageLayout* layout = FindPageLayout(kLayoutName);
    // The page size follows the layout level, so a raised level needs a new layout; an unchanged
    // size keeps the current page.
    if (!layout || layout->GetItemsPerPage() != size) {
        RemovePageLayout(kLayoutName);
        layout = SetupPageLayout(kLayoutName, "ITEMS", "WAREHOUSE_ITEM_BUTTON_LAYOUT", "", size);
    }
    // Widened before the multiplication so the product cannot overflow. Page 2 with 12 items per
    // page starts at record 24.
    const int64 first = static_cast<int64>(layout ? layout->GetCurrentPage() : -1) * size;
    const std::vector<SItemRecord>& records = warehouse->GetItems();
    for (int32 k = 1; k <= static_cast<int32>(m_WarehouseItemSlot.GetCount()); ++k) {
        const size_t n = static_cast<size_t>(k - 1);
        CGUIWndButton* button = m_WarehouseItemSlot[n];
        const int64 index = first + k - 1;
        // A negative first index (no layout) or one past the list shows nothing.
        const SItemRecord* record =
            index >= 0 && index < static_cast<int64>(records.size()) ? &records[static_cast<size_t>(index)] : nullptr;
        // The test against size hides buttons beyond the page, which would otherwise repeat
        // records of the next page. With size 0 it hides them all. A record without stock leaves
        // its button empty.
        const bool used = record && k - 1 < size && warehouse->GetStock(record->ItemGUID, record->QuestID) > 0;
        if (!used) {
            if (button) {
                button->SetVisible(false);
                // Cleared along with the visibility because clicks and drops read the item from
                // the icon.
                button->SetIconGUID(-1, false);
            }
            Show(m_WarehouseItemAmount[n], false);
            Show(m_WarehouseItemSlotItemtypeIcon[n], false);
            continue;
        }
        if (button) {
            button->SetVisible(true);
            button->SetIconGUID(record->ItemGUID, false);
        }
        const CFeatureDataItem* item = ItemOf(record->ItemGUID);
        if (CGUIWndLabel* amount = m_WarehouseItemAmount[n]) {
            CZQStringW text;
            text.Format(u"%d", record->Count);
            amount->SetText(text, false);
            // The count is filled in for each record but shown for quest items only.
            amount->SetVisible(item && item->IsQuestItem());
        }
        SetShipMenuItemTypeIcon(m_WarehouseItemSlotItemtypeIcon[n], record->ItemGUID);
    }
    // Without the count the counted pager never leaves its first page.
    PageLayoutSetItemCount(kLayoutName, static_cast<int32>(records.size()));
    return 1;
}

// --- Drops ----------------------------------------------------------------------------------------

int32 CWarehousemenuListener::ClassifyItemDrop(const CGUIWndButton* button, const POINT& point)
{
    // The template of the dragged button tells where the drag began: list buttons may land on a
    // socket, socket buttons on the item panel.
    if (HasTemplate(button, "ITEM_WAREHOUSE_BUTTON") || HasTemplate(button, "ITEM_WAREHOUSE_DRAGDROP_BUTTON")) {
        for (size_t i = 0; i < m_WarehouseItemSocket.GetCount(); ++i) {
            CGUIWndButton* socket = m_WarehouseItemSocket[i];
            CGUIWndLabel* background = m_WarehouseItemSocketBg[i];
            // Visibility is asked of the background, not the socket button:
            // OnUpdateWarehouseItemSockets hides the button of an empty socket, and empty sockets
            // are the ones that can take an item.
            if (socket && background && background->IsVisible() && Inside(socket->GetScreenRect(false), point))
                return 1;
        }
        return 0;
    }
    if (HasTemplate(button, "ITEM_WAREHOUSE_SOCKET_TEMPLATE")) {
        CGUIWndLabel* panel = m_WarehousemenuItemPanel.Get();
        return panel && Inside(panel->GetScreenRect(false), point) ? 2 : 0;
    }
    return 0;
}

int32 CWarehousemenuListener::OnDrop(CGUIWndButton* button, const POINT& point)
{
    CHandle* owner = ItemOwner(false);
    if (!owner || !button)
        return 1;
    const int32 kind = ClassifyItemDrop(button, point);
    // 1 reports that the drop was not handled here; a recognised drop returns 0 even when no
    // socket takes the item.
    if (kind == 0)
        return 1;
    const int32 item = button->GetIconGUID();
    if (kind == 1) {
        // The first fitting empty socket takes it, not the one under the pointer.
        PutIntoFirstSocket(owner, item);
        return 0;
    }
    const CPropertyItemContainer* items = ItemsOf(owner);
    const int32 count = items ? items->GetSlotCount() : 0;
    // The dragged button carries the item but no slot number, so the slot is searched by GUID and
    // the lowest match is used.
    for (int32 slot = 0; slot < count; ++slot) {
        if (items->GetSlotItem(slot) != item)
            continue;
        if (items->IsSlotFree(slot)) {
            // For slot 2 the text is "152522; 2", the two numbers OnRemoveWarehouseItem takes.
            const std::string text = std::to_string(kRemoveQuestionText) + "; " + std::to_string(slot);
            CGUIListenerMessage message("REMOVE_WAREHOUSE_ITEM", text.c_str());
            // The own router's id, also where the core's event table does not list the name.
#define QUOR_WH_REMOVE_ID(number, name, kinds, handler)      \
    if (std::string(name) == "REMOVE_WAREHOUSE_ITEM")         \
        message.m_EventID = ObjectmenuWarehouseBase::kMenuID + number;
            QUOR_WAREHOUSE_MENU_EVENTS(QUOR_WH_REMOVE_ID)
#undef QUOR_WH_REMOVE_ID
            // The game code's sender record: two -1 and two 0 values.
            static_cast<ObjectmenuWarehouseBase*>(this)->OnListenerMessage(message, CGUIEventContext(-1, -1, nullptr, nullptr));
        }
        break;
    }
    return 0;
}

void CWarehousemenuListener::OnDragOver(CGUIWndButton* button, const POINT& point)
{
    // Uses the same classification as OnDrop, so the hold state appears just where a drop would be
    // handled.
    if (button && ClassifyItemDrop(button, point) != 0)
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(button->GetAccessID()))
            window->SetStateName("dnd_hold_ani");
}
