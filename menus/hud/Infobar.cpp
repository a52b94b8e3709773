/*
 * Shows the wares of the current island in the info bar and lets the player rearrange them by drag
 * and drop. InfobarBase names the window elements and listens for GUI messages; its update message
 * leads to OnUpdateInfobar, which refreshes each slot from the island's product list. Those lists,
 * one for each island and guarded by m_SlotLock, are what a drop changes, and the next update
 * makes the change visible. Between OnDragOver and OnDrop the m_Dragging flag keeps inactive slots
 * on show.
 */
#include "menus/hud/Infobar.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/HUDServices.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Product numbers from 0 to 67 are translated to an icon through the balancing data;
// UpdateWareSlot uses any other number as the icon itself.
constexpr int32 kLastProductIndex = 67;
// A warehouse with a capacity of 999 leaves the wares panel hidden, one with 1000 shows it.
constexpr int32 kMinimumShownCapacity = 1000;
constexpr int32 kInfoBarEdited = PLAYERACTION_INFOBAREDITED;

void Show(CGUIWnd* window, bool shown)
{
    // Null is accepted so that callers can pass a looked-up element without testing it.
    if (window != nullptr)
        window->SetVisible(shown, true, false);
}

template <class T>
void AddNames(GUIPointerArray<T>& array, const char* prefix, int32 count)
{
    // Names count from 1 and array positions from 0, so the element at index 0 is the one whose
    // name ends in 1.
    for (int32 i = 1; i <= count; ++i)
        array.Add((std::string(prefix) + std::to_string(i)).c_str());
}

template <class T>
T* Element(const CZQString& name)
{
    // The element is looked up by name at each call, so no window pointer is held between updates.
    return GetGUIElementMap().GetElementOrDummy<T>(name);
}

} // namespace

InfobarBase::InfobarBase() : CGUIListener(kMenuID)
{
    AddNames(m_BuildCostWare, "INFOBAR_BUILDCOST_WARE", kSlotCount);
    AddNames(m_CustomWareSlot, "INFOBAR_CUSTOM_WARE_SLOT", kSlotCount);
    AddNames(m_LeftWareBorder, "INFOBAR_LEFT_WARE_BORDER", kSlotCount);
    // There is one right border fewer than there are slots.
    AddNames(m_RightWareBorder, "INFOBAR_RIGHT_WARE_BORDER", kSlotCount - 1);
    AddNames(m_WareAmount, "INFOBAR_WARE_AMOUNT", kSlotCount);
    AddNames(m_WaresPanels, "INFOBAR_WARES_PANEL", kSlotCount);
    AddNames(m_WareIcon, "INFOBAR_WARE_ICON", kSlotCount);
    // Registering comes last, when the arrays already have their names.
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

InfobarBase::~InfobarBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 InfobarBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // Handler number 1 is the update; all other messages go to the default handling.
    return DispatchHandlerNumber(message, 1) == 1 ? OnUpdateInfobar(message) : OnDefault(message);
}

CInfobarListener::CInfobarListener(CGameEngine* engine) : m_Engine(engine)
{
    if (m_Engine != nullptr) {
        if (CWorldManager* world = m_Engine->GetWorldManager())
            for (const auto& entry : world->GetIslands())
                InitIslandWareSlots(entry.first);
        SlotMap& loaded = m_Engine->GetLoadedWareSlots();
        // Loaded lists are put in after the islands were initialised, so a loaded layout replaces
        // the initial one.
        for (auto& [island, list] : loaded)
            m_wareSlotIDList[island] = std::move(list);
        // The lists were moved out, so the map is emptied; a later listener would otherwise put
        // the emptied lists over its own.
        loaded.clear();
    }
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
}

CInfobarListener::~CInfobarListener() { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }

std::vector<int32> CInfobarListener::SlotsOf(int32 islandId)
{
    // Returns a copy made under the lock, so callers can walk it without holding the lock. An
    // island not seen before gets an empty list by this lookup.
    std::lock_guard<std::mutex> lock(m_SlotLock);
    return m_wareSlotIDList[islandId];
}

void CInfobarListener::SetSlotEntry(int32 islandId, int32 slot, int32 product)
{
    std::lock_guard<std::mutex> lock(m_SlotLock);
    std::vector<int32>& list = m_wareSlotIDList[islandId];
    // A slot outside the list is ignored. MoveWareInBar relies on this when it passes -1 for an
    // icon it could not find.
    if (slot >= 0 && slot < static_cast<int32>(list.size()))
        list[static_cast<size_t>(slot)] = product;
}

void CInfobarListener::NoteEdited(int32 playerId) const
{
    if (m_Engine == nullptr || playerId < 0 || playerId > 30)
        return;
    if (CPlayer* player = m_Engine->GetPlayer(playerId))
        player->NoteActionUsed(kInfoBarEdited);
}

int32 CInfobarListener::OnUpdateInfobar(const CGUIListenerMessage& /*message*/)
{
    if (m_Engine == nullptr)
        return 1;
    CWorldManager* world = m_Engine->GetWorldManager();
    const int32 islandId = m_Engine->m_CurrentIslandID;
    const int32 playerId = m_Engine->m_CurPlayerID;
    CWarehouse* warehouse = nullptr;
    // Island ids start at 1. Below that no slot is refreshed, and the missing warehouse hides the
    // wares panel further down.
    if (islandId >= 1) {
        CIsland* island = world != nullptr ? world->GetIsland(islandId) : nullptr;
        // Warehouses are asked for only up to player 29, while the player lookup below goes up to
        // 30.
        if (island != nullptr && playerId <= 29)
            warehouse = island->GetWarehouse(playerId);
        const size_t count = SlotsOf(islandId).size();
        for (size_t i = 0; i < count; ++i)
            UpdateWareSlot(static_cast<int32>(i), islandId, warehouse);
    }
    CPlayer* player = playerId >= 0 && playerId <= 30 ? m_Engine->GetPlayer(playerId) : nullptr;
    if (player != nullptr) {
        Show(Element<CGUIWndLabel>(m_BuildCostGoldCoins), player->m_ReservedMoney > 0);
        Show(Element<CGUIWndLabel>(m_BuildCostHonour), player->m_ReservedHonor > 0);
    }
    // The alert starts below zero, so a balance of 0 is still normal. Without a player the alert
    // is switched off.
    CGUIListenerHelper::SetRedAlert(GetGUIElementMap().FindWnd(m_GoldCoinsIcon.GetString()),
                                    player != nullptr && player->GetResource(0) < 0);
    const bool known = world != nullptr && world->GetIslands().count(islandId) != 0;
    Show(Element<CGUIWndLabel>(m_WaresPanel),
         known && warehouse != nullptr && warehouse->GetCapacity() >= kMinimumShownCapacity);
    if (CTriggerEngine* triggers = m_Engine->GetTriggerEngine())
        triggers->UpdateMissionTimerDisplay(Element<CGUIWndLabel>(m_MissionPanel),
                                            Element<CGUIWndLabel>(m_MissionTimer),
                                            Element<CGUIWndLabel>(m_MissionTimerText));
    return 1;
}

// Treats a slot in one of three ways: an active product is shown with its icon, an inactive one is
// shown empty while something is dragged so that it can be a target, and otherwise the slot and
// its borders are hidden.
void CInfobarListener::UpdateWareSlot(int32 slot, int32 islandId, CWarehouse* warehouse)
{
    const std::vector<int32> list = SlotsOf(islandId);
    // The list is fetched again here and may have changed since the caller counted it, so the slot
    // is checked once more.
    if (slot < 0 || slot >= static_cast<int32>(list.size()))
        return;
    const size_t i = static_cast<size_t>(slot);
    const int32 product = list[i];
    const CActivationManager* activation = CActivationManager::GetInstance();
    const bool active = activation != nullptr && activation->IsProductActive(product);
    CGUIWndLabel* panel = m_WaresPanels[i];
    CGUIWndButton* icon = m_WareIcon[i];
    const auto dragBorders = [&] {
        Show(m_LeftWareBorder[i], slot == 0);
        Show(m_RightWareBorder[i], slot == static_cast<int32>(m_RightWareBorder.GetCount()) - 1);
    };
    if (active) {
        // Read before the panel is shown, because the first-time sequence below must start only
        // when the slot goes from hidden to visible, not on every update.
        const bool hidden = panel == nullptr || !panel->IsVisible(false);
        Show(panel, true);
        const int32 iconGUID =
            product <= kLastProductIndex && product >= 0 && g_pGUIBalancing != nullptr
                ? g_pGUIBalancing->GetProductIconGUID(product)
                : product;
        if (icon != nullptr)
            icon->SetIconGUID(iconGUID, false);
        if (CGUIWndLabel* amount = m_WareAmount[i])
            amount->SetIconGUID(iconGUID);
        if (hidden)
            StartFirstTimeVisibleSequence(m_WareIcon.GetName(i).c_str());
        // Without a warehouse the build cost mark keeps its last state.
        if (warehouse != nullptr)
            Show(m_BuildCostWare[i], warehouse->GetReservedStock(product) > 0);
        if (m_Dragging)
            dragBorders();
        else
            UpdateSlotBorders(slot, islandId);
    } else if (m_Dragging) {
        Show(panel, true);
        // An icon of -1 leaves the slot empty.
        if (icon != nullptr)
            icon->SetIconGUID(-1, false);
        dragBorders();
        Show(m_BuildCostWare[i], false);
    } else {
        Show(panel, false);
        Show(m_LeftWareBorder[i], false);
        Show(m_RightWareBorder[i], false);
    }
}

// Draws borders at the ends of each run of active slots. In a list of four with slot 2 inactive,
// slot 0 gets the left border, slot 1 the right one and slot 3 both.
void CInfobarListener::UpdateSlotBorders(int32 slot, int32 islandId)
{
    const std::vector<int32> list = SlotsOf(islandId);
    const CActivationManager* activation = CActivationManager::GetInstance();
    const auto active = [&](int32 index) {
        return index >= 0 && index < static_cast<int32>(list.size()) && activation != nullptr &&
               activation->IsProductActive(list[static_cast<size_t>(index)]);
    };
    const size_t i = static_cast<size_t>(slot);
    Show(m_LeftWareBorder[i], slot == 0 || !active(slot - 1));
    Show(m_RightWareBorder[i], slot >= static_cast<int32>(list.size()) - 1 || !active(slot + 1));
}

void CInfobarListener::OnDragOver(CGUIWndButton* button, const POINT& /*point*/)
{
    // Only a button whose icon maps to a ware starts the drag display; others leave the bar as it
    // is.
    if (button == nullptr || GetWareIndex(button->GetIconGUID()) == -1)
        return;
    for (size_t i = 0; i < m_CustomWareSlot.GetCount(); ++i)
        Show(m_CustomWareSlot[i], true);
    m_Dragging = true;
}

int32 CInfobarListener::OnDrop(CGUIWndButton* button, const POINT& point)
{
    // Cleared ahead of the early returns, so the bar leaves its drag display whatever becomes of
    // the drop.
    m_Dragging = false;
    if (button == nullptr || m_Engine == nullptr)
        return 1;
    CWorldManager* world = m_Engine->GetWorldManager();
    const int32 islandId = m_Engine->m_CurrentIslandID;
    if (world == nullptr || world->GetIsland(islandId) == nullptr)
        return 1;
    const int32 slot = FindSlotAtPoint(point);
    // The button's template tells whether it came from the bar itself. Such a ware is moved, or
    // removed when no slot is hit; one from elsewhere is put into the slot, or ignored without
    // one.
    const bool internal = button->GetTemplateIndex() == GetGUIElementMap().GetElementId("INFOBAR_WARES_ICON_TEMPLATE");
    if (internal)
        MoveWareInBar(islandId, slot, button);
    else
        PutWareInSlot(islandId, slot, button);
    for (size_t i = 0; i < m_CustomWareSlot.GetCount(); ++i)
        Show(m_CustomWareSlot[i], false);
    if (slot < 0 && !internal)
        return 1;
    // The result is 0 only for a button that carries a ware and either hit a slot or came from the
    // bar.
    return GetWareIndex(button->GetIconGUID()) != -1 ? 0 : 1;
}

int32 CInfobarListener::FindSlotAtPoint(const POINT& point)
{
    int32 candidate = -1;
    int32 bestX = 0;
    int32 bestY = 0;
    for (size_t i = 0; i < m_CustomWareSlot.GetCount(); ++i) {
        CGUIWndLabel* mark = m_CustomWareSlot[i];
        if (mark == nullptr)
            continue;
        const RECT rect = mark->GetScreenRect(false);
        // Distance is measured from the centre of the mark: edges 100 and 140 give 120, so a point
        // at 125 is 5 away. Each axis is held against the threshold on its own, which makes the
        // reach a square.
        const int32 cx = rect.left + (rect.right - rect.left) / 2;
        const int32 cy = rect.top + (rect.bottom - rect.top) / 2;
        const int32 dx = std::abs(cx - point.x);
        const int32 dy = std::abs(cy - point.y);
        if (dx > CDragAndDropManager::kThreshold || dy > CDragAndDropManager::kThreshold)
            continue;
        if (candidate < 0 || (dx < bestX && dy < bestY)) {
            candidate = static_cast<int32>(i);
            bestX = dx;
            bestY = dy;
        }
    }
    return candidate;
}

void CInfobarListener::MoveWareInBar(int32 islandId, int32 target, CGUIWndButton* button)
{
    int32 source = -1;
    const char* name = button != nullptr ? button->GetAccessID() : nullptr;
    // The dragged icon is found by its element name, whose position in the array is the slot it
    // came from. No name or no match leaves -1.
    for (size_t i = 0; name != nullptr && i < m_WareIcon.GetCount(); ++i)
        if (m_WareIcon.GetName(i) == name) {
            source = static_cast<int32>(i);
            break;
        }
    if (target == -1) {
        // Dropping a ware outside the slots writes 0 over its entry; the other entries keep their
        // places.
        SetSlotEntry(islandId, source, 0);
        return;
    }
    {
        // The check and the swap share one lock, so the list cannot change between them. The block
        // ends before NoteEdited, which therefore runs without the lock.
        std::lock_guard<std::mutex> lock(m_SlotLock);
        std::vector<int32>& list = m_wareSlotIDList[islandId];
        const int32 size = static_cast<int32>(list.size());
        // A slot beyond the list, or an icon that is none of the bar's, moves nothing.
        if (source < 0 || source >= size || target < 0 || target >= size)
            return;
        // The two wares trade places: a list of 5, 7, 9 with source 0 and target 2 becomes 9, 7,
        // 5.
        std::swap(list[static_cast<size_t>(source)], list[static_cast<size_t>(target)]);
    }
    NoteEdited(m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1);
}

void CInfobarListener::PutWareInSlot(int32 islandId, int32 target, CGUIWndButton* button)
{
    // The product is recovered from the button's icon; a button that carries no ware, or a drop
    // that hit no slot, changes nothing.
    const int32 product = button != nullptr ? GetWareIndex(button->GetIconGUID()) : -1;
    if (target == -1 || product < 0)
        return;
    // The ware that was in the slot before is overwritten, not moved elsewhere.
    SetSlotEntry(islandId, target, product);
    if (m_Engine != nullptr)
        if (CPlayer* player = m_Engine->GetCurrentPlayer())
            player->NoteActionUsed(kInfoBarEdited);
}
