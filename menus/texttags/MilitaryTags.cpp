// Military, ship and object-summary tags: attack strengths, the summaries of
// ships and armies, a ship's list-box line, a shipyard's queued orders and
// the load amount of the strategy map's slider pop-ups.

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "Game/Player.h"
#include "Game/UpgradeList.h"
#include "data/AssetDefinitions.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace TextTags;

namespace
{
constexpr int32 kStrengthText = 137765;
constexpr int32 kNoStrengthText = 137766;
// The texts of the army states 0..6 of the object menus.
constexpr int32 kArmyStateTexts[] = {137740, 137753, 137754, 137755, 137757, 137758, 137756};
// The sliders of the strategy map's load pop-ups, in the order they are asked.
constexpr const char* kLoadSliders[] = {"CSP_POPUP_SLIDER", "WARE_POPUP_SLIDER", "TRADEROUTE_WAREAMOUNT"};

// What one object deals: its guns' damage per second, its own close- and
// range-combat maximums and the close-combat maximum of the army it sends
// out (20.12 hit points).
int64 AttackStrength(const CWorldManager* world, const CHandle& object)
{
    int64 sum = 0;
    if (const auto* guns = dynamic_cast<const CPropertyShipCombat*>(object.GetProperty(PROPERTYTYPE_SHIPCOMBAT)))
        sum += guns->GetDamagePerSecond();
    const auto* military =
        dynamic_cast<const CPropertyMilitaryObject*>(object.GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    if (military == nullptr)
        return sum;
    sum += military->GetDamageCloseCombatMax() + military->GetDamageRangeCombatMax();
    const CPropertyDataContainer* asset = object.GetPropertyData();
    const CPropertyDataMilitaryObject* data = asset != nullptr ? asset->GetMilitaryObject() : nullptr;
    const int32 spawned = data != nullptr ? data->GetSpawnedArmyGUID() : 0;
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* army = spawned > 0 && assets != nullptr ? assets->FindByGUID(spawned) : nullptr;
    if (const CPropertyDataMilitaryObject* armyData = army != nullptr ? army->GetMilitaryObject() : nullptr) {
        // The army fights with the owner's upgrades of its own type.
        const CUpgradeList* upgrades =
            world != nullptr ? world->GetPlayerGUIDUpgrades(object.m_PlayerID, spawned) : nullptr;
        sum += armyData->GetDamageCloseCombatMax(upgrades != nullptr ? upgrades->GetFeatures() : SFeatureList());
    }
    return sum;
}

int32 WholeStrength(int64 value)
{
    return static_cast<int32>(std::clamp<int64>(value >> 12, 0, INT32_MAX));
}

// The object of the context HID; null without a game or such an object.
CHandle* ContextObject(const STagCall& call)
{
    const int32 hid = TagContext::HIDOrQuest(call.m_Format);
    return call.m_World != nullptr && hid > 0 ? GetHandleByHID(hid, call.m_World) : nullptr;
}

// The owner is the local player and a player of the game.
bool IsOwn(const STagCall& call, const CHandle& object)
{
    return call.m_LocalPlayerId >= 0 && object.m_PlayerID == call.m_LocalPlayerId;
}

// An own ship: its hold, its state and its damage; a foreign one: its owner.
void InsertShipInfo(STagCall& call)
{
    const CHandle* object = ContextObject(call);
    if (object == nullptr)
        return;
    CZQStringW text;
    if (IsOwn(call, *object))
        AppendCargoSlotIcons(text, object->m_ID);
    AppendShipOwnerLine(text, object->m_ID);
    if (IsOwn(call, *object))
        AppendDamageLine(object->m_ID, text);
    call.Insert(text);
}

// An own army: what it is doing and its damage; a foreign one: its owner's
// symbol in the owner's colour and the owner's name.
void InsertArmyInfo(STagCall& call)
{
    const CHandle* object = ContextObject(call);
    if (object == nullptr)
        return;
    CZQStringW text;
    if (IsOwn(call, *object)) {
        const auto* army = dynamic_cast<const CPropertyArmy*>(object->GetProperty(PROPERTYTYPE_ARMY));
        if (army == nullptr)
            return;
        const int32 state = army->GetArmyState();
        if (state >= 0 && state < static_cast<int32>(std::size(kArmyStateTexts))) {
            CZQStringW line;
            line.Format(u"[AUTOSIZE_ICONGUID %d] %s[CR]", object->m_GUID,
                        Text(kArmyStateTexts[state]).GetString());
            text += line;
        }
        AppendDamageLine(object->m_ID, text);
    } else {
        const CPlayer* owner = call.Player(object->m_PlayerID);
        if (owner == nullptr)
            return;
        text.Format(u"[AUTOSIZE_ICONGUID %d 0 %d] %s", owner->m_symbolGUID, static_cast<int32>(owner->m_Color),
                    owner->m_Name.GetString());
    }
    call.Insert(text);
}

// The ship's name, slot count and hit points.
void InsertShipListLine(STagCall& call)
{
    const CHandle* object = ContextObject(call);
    const auto* hold = object != nullptr
                           ? dynamic_cast<const CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT))
                           : nullptr;
    if (hold == nullptr || object->GetProperty(PROPERTYTYPE_SHIP) == nullptr)
        return;
    // TODO: the state lines (texts 137553, 137554 while the ship's expedition
    // effect runs, or 10172521): searched the three text ids and the ship's
    // expedition effect; no rule says which ship state picks which text.
    CZQStringW text;
    text.Format(u"%s %d %d / %d", object->GetHandleName().GetString(), hold->GetSlotCount(), object->GetHitpoints(),
                object->GetMaxHitpoints());
    call.Insert(text);
}

// The city of the warehouse the ship lies at, else of the selected warehouse.
void InsertShipWarehouseCityName(STagCall& call)
{
    const CHandle* object = call.m_Selected;
    if (object == nullptr || call.m_World == nullptr)
        return;
    const CHandle* warehouse = nullptr;
    if (const auto* ship = dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)))
        warehouse = GetHandleByHID(ship->GetFirstTradePartner(), call.m_World);
    else if (const CPropertyDataContainer* asset = object->GetPropertyData(); asset != nullptr && asset->GetWarehouse())
        warehouse = object;
    const CIsland* island = warehouse != nullptr ? warehouse->GetGameIsland() : nullptr;
    if (island != nullptr)
        call.Insert(island->GetCityName(warehouse->m_PlayerID));
}

// How many orders of the yard's assortment entry (the argument) are queued.
void InsertShipProduceCount(STagCall& call)
{
    const CHandle* object = call.m_Selected;
    const auto* yard = object != nullptr ? dynamic_cast<const CPropertyShipProduction*>(
                                               object->GetProperty(PROPERTYTYPE_SHIPPRODUCTION))
                                         : nullptr;
    const CPropertyDataContainer* asset = yard != nullptr ? object->GetPropertyData() : nullptr;
    const CPropertyDataShipProduction* data = asset != nullptr ? asset->GetShipProduction() : nullptr;
    if (data == nullptr)
        return;
    const int32 entry = IntArgument(call, -1);
    const std::vector<AssortmentEntry>& assortment = data->GetAssortment();
    if (entry < 0 || entry >= static_cast<int32>(assortment.size()))
        return;
    if (const int32 count = yard->CountTasks(assortment[static_cast<size_t>(entry)].m_ShipGUID); count > 0)
        call.Insert(Number(count));
}

// The value of the first shown load slider.
void InsertPopupLoadAmount(STagCall& call)
{
    const CGUIElementMap& map = GetGUIElementMap();
    for (const char* name : kLoadSliders) {
        CGUIWnd* window = map.FindWnd(name);
        if (window == nullptr || window->GetWidgetType() != CGUIWndSlider::kWidgetType || !window->IsVisible(true))
            continue;
        call.Insert(Number(static_cast<const CGUIWndSlider*>(window)->GetRangeValue()));
        return;
    }
    // TODO: the neutral base menu's load slider: searched its menu and the
    // bundled dialogs' window names; none names the slider.
}
} // namespace

ETagResult TextTags::ExpandMilitaryTag(STagCall& call)
{
    switch (call.m_Id) {
    case TAG_SEL_HANDLE_ATTACKSTRENGTH: {
        if (call.m_World == nullptr || call.m_Selected == nullptr)
            return kTagTrue;
        int64 sum = 0;
        for (int32 hid : call.m_World->GetSelection())
            if (const CHandle* selected = GetHandleByHID(hid, call.m_World))
                sum += AttackStrength(call.m_World, *selected);
        call.Insert(Number(WholeStrength(sum)));
        return kTagTrue;
    }
    case TAG_MILITARY_OBJECT_STRENGTH: {
        if (call.m_Selected == nullptr)
            return kTagTrue;
        const int32 strength = WholeStrength(AttackStrength(call.m_World, *call.m_Selected));
        if (strength > 0) {
            CZQStringW text;
            text.Format(u"%s %d", Text(kStrengthText).GetString(), strength);
            call.Insert(text);
        } else {
            call.Insert(Text(kNoStrengthText));
        }
        return kTagTrue;
    }
    case TAG_SHIPINFO:
        InsertShipInfo(call);
        return kTagTrue;
    case TAG_ARMYINFO:
        InsertArmyInfo(call);
        return kTagTrue;
    case TAG_SHIP_LISTBOX_TOOLTIP:
        InsertShipListLine(call);
        return kTagTrue;
    case TAG_SEL_SHIP_WAREHOUSE_CITY_NAME:
        InsertShipWarehouseCityName(call);
        return kTagTrue;
    case TAG_SHIPPRODUCECOUNT:
        InsertShipProduceCount(call);
        return kTagTrue;
    case TAG_STRATEGYMAP_POPUP_LOAD_AMOUNT:
        if (call.m_Engine != nullptr)
            InsertPopupLoadAmount(call);
        return kTagTrue;
    case TAG_KONTORINFO:
    case TAG_SEL_HANDLE_CARTCOUNT:
    case TAG_TAKEOVER_REMAINING_TIME:
        // TODO: searched "KONTORINFO" (the two numbers of its city line are
        // not named), "SEL_HANDLE_CARTCOUNT" and "carts" (nothing keeps an
        // object's carts) and "TAKEOVER_REMAINING_TIME" with
        // GetTakeoverProgress (no Part runs a warehouse takeover's clock).
        return kTagTrue;
    default:
        return kTagNotMine;
    }
}
