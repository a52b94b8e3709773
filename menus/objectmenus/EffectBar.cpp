// The effect bar beside the object menus: up to six labels of what helps or
// harms the selected object.

#include "menus/objectmenus/ObjectMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/WarehouseMenu.h"

namespace
{
constexpr int32 kBelowSender = 27;
constexpr const char* kGood = "ITEM_EFFECT_LABEL_GOOD";
constexpr const char* kBad = "ITEM_EFFECT_LABEL_BAD";
constexpr int32 kIconBlocked = 53018;
constexpr int32 kIconHandleEffect = 1106;
constexpr int32 kIconInfected = 53016;
constexpr int32 kIconBurning = 53008;
constexpr int32 kIconSmoking = 53017;
constexpr int32 kIconAdvanceBlocked = 53020;
constexpr int32 kIconMilitaryEffect = 53021;
} // namespace

// The order of the pushes is a priority. The bar has a limited number of labels and fills them
// from the front, so upgrades, which come last, are the first to be cut off.
std::vector<CObjectMenuListener::SEffect> CObjectMenuListener::CollectEffects(const CHandle& object)
{
    std::vector<SEffect> effects;
    if (object.IsBlockedByOtherPlayers())
        effects.push_back({false, kIconBlocked, 0});
    if ((object.m_HandleEffects & 1) != 0)
        effects.push_back({false, kIconHandleEffect, 0});
    const auto* residence =
        dynamic_cast<const CPropertyResidenceBuilding*>(object.GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    if (residence && residence->GetInfectionTime() > 0)
        effects.push_back({false, kIconInfected, 0});
    // Of fire, smoke and the two good states only the first that holds.
    const CPropertyHitpoints* hitpoints = object.GetHitpointsProperty();
    const auto* military =
        dynamic_cast<const CPropertyMilitaryObject*>(object.GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    const CIsland* island = object.GetGameIsland();
    if (hitpoints && hitpoints->IsBurning())
        effects.push_back({false, kIconBurning, 0});
    else if (hitpoints && hitpoints->IsSmoking())
        effects.push_back({false, kIconSmoking, 0});
    else if (residence && island && residence->IsReadyToAdvance() && island->GetPlayerFlag(object.m_PlayerID))
        effects.push_back({true, kIconAdvanceBlocked, 0});
    else if (military && military->IsEffectActive())
        effects.push_back({true, kIconMilitaryEffect, 0});
    const std::vector<CObjectEffect>& upgrades = object.m_Upgrades.GetUpgrades();
    // The window value encodes the position in the full upgrade list, hidden upgrades included: if
    // entry 0 is hidden and entry 1 is shown, the first label gets -2. The result is below zero
    // for every upgrade and so never meets the 0 of the state effects; -1 minus the value gives
    // the position back.
    for (size_t j = 0; j < upgrades.size(); ++j)
        if (upgrades[j].m_ShowItemEffect)
            effects.push_back({upgrades[j].m_IsPositiveEffect, upgrades[j].m_UpgradeGUID, -1 - static_cast<int32>(j)});
    return effects;
}

int32 CObjectMenuListener::OnUpdateEffectBarPosition(int32 offset, const CGUIEventContext& context)
{
    CGUIWndFrame* bar = m_EffectBar.Get();
    if (!context.m_Sender || !bar)
        return 1;
    const RECT sender = context.m_Sender->GetScreenRect(false);
    const RECT own = bar->GetRect(false);
    // The bar hangs from its bottom edge and keeps its height and its horizontal place. With a
    // sender top of 300 and an offset of 10 the bottom is 337, and a bar 100 high starts at 237.
    const int32 bottom = sender.top + offset + kBelowSender;
    bar->SetRect(own.left, bottom - (own.bottom - own.top), own.right, bottom);
    return 1;
}

int32 CObjectMenuListener::OnUpdateObjectEffectLabels(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = ResolveGroupHandle(SelectedObject(), world);
    if (!object)
        return 1;
    // Effects belong to one object, so a multiple selection empties the bar instead of showing
    // those of one member.
    bool shown = world && world->GetSelectionCount() == 1;
    if (CWarehousemenuListener* warehouse = GetWarehouseMenuListener(m_Engine)) {
        CGUIWnd* frame = GetGUIElementMap().FindWnd("OBJECTMENU_WAREHOUSE");
        // The display mode counts only while the warehouse frame is visible; a loading mode still
        // stored in a hidden menu must not blank the bar for other objects.
        const bool loading = warehouse->m_DisplayMode == CWarehousemenuListener::kModeLoadFromShip ||
                             warehouse->m_DisplayMode == CWarehousemenuListener::kModeLoadFromWarehouse;
        if (frame && frame->IsVisible() && loading)
            shown = false;
    }
    size_t next = 0;
    if (shown) {
        for (const SEffect& effect : CollectEffects(*object)) {
            if (next >= m_EffectBarLabel.GetCount())
                break;
            if (CGUIWndLabel* label = m_EffectBarLabel[next]) {
                label->ApplyTemplateByName(effect.m_Good ? kGood : kBad);
                label->SetIconGUID(effect.m_Icon);
                label->SetVisible(true);
            }
            // The value is stored and the slot advanced even when the label is missing, so that
            // label and value keep the same index.
            m_EffectLabelValues[next] = effect.m_WindowValue;
            ++next;
        }
    }
    // Clears the slots left over from a longer list. When nothing is to be shown, next is still 0
    // and the whole bar is cleared.
    for (; next < m_EffectBarLabel.GetCount(); ++next) {
        if (CGUIWndLabel* label = m_EffectBarLabel[next])
            label->SetVisible(false);
        m_EffectLabelValues[next] = 0;
    }
    return 1;
}
