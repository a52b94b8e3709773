/*
 * Finds the object, ship or warehouse that a menu acts on and formats numbers for GUI texts. The
 * target lookups build on each other: the object gives its ship property, and the ship gives its
 * first trade partner. Each step passes a null on, so callers test only the final result.
 */
#include "Game/GUITargets.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/info/UnitSuffixText.h"

#include <algorithm>

CBaseObject* GetListenerTargetObject(CGUIListenerHelper& helper, CWorldManager* world)
{
    if (!world)
        return nullptr;
    CGUIListenerHelper::SelectionIterator it;
    CBaseObject* selected = helper.GetSelectedObject(it);
    const CGameEngine* engine = world->GetGameEngine();
    // An HID of -1 means no override is set. A set override wins over the selection even if its
    // object cannot be found.
    if (engine && engine->m_OverrideTargetHID != -1)
        return GetHandleByHID(engine->m_OverrideTargetHID, world);
    return selected;
}

CPropertyShip* GetListenerTargetShip(CGUIListenerHelper& helper, CWorldManager* world)
{
    CBaseObject* target = GetListenerTargetObject(helper, world);
    return target ? static_cast<CPropertyShip*>(target->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

CBaseObject* GetListenerTargetFirstShip(CGUIListenerHelper& helper, CWorldManager* world)
{
    CPropertyShip* ship = GetListenerTargetShip(helper, world);
    if (!ship)
        return nullptr;
    const CBaseObject* owner = ship->GetOwner();
    // An engine object is no CHandle, so IsEngineObject must be asked before the cast. The held
    // test comes before GetTradePartners because reading a held ship's list empties it.
    if (owner && !owner->IsEngineObject() && static_cast<const CHandle*>(owner)->IsHeld())
        return nullptr;
    const std::vector<int32>& partners = ship->GetTradePartners();
    if (partners.empty())
        return nullptr;
    // GetHandleByHID answers null for -1 and 0.
    CHandle* first = GetHandleByHID(partners.front(), world);
    return first && first->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? first : nullptr;
}

std::set<int32> GetLocalShipsAtObject(CWorldManager* world, const CPlayer* player, int32 objectHID)
{
    std::set<int32> ships;
    if (!world || !player)
        return ships;
    std::vector<int32> hids;
    player->GetShips(hids);
    for (int32 hid : hids) {
        CHandle* handle = GetHandleByHID(hid, world);
        auto* ship = handle ? static_cast<CPropertyShip*>(handle->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        if (!ship)
            continue;
        const std::vector<int32>& partners = ship->GetTradePartners();
        if (std::find(partners.begin(), partners.end(), objectHID) != partners.end())
            ships.insert(hid);
    }
    return ships;
}

CBaseObject* GetWarehouseObjectFor(CWorldManager* world, CBaseObject* object)
{
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    // From here on, a missing island or warehouse gives back the object itself, so the result is
    // null only for a null object.
    if (!data || !data->GetWarehouse())
        return object;
    const CPropertyDataBuilding* building = data->GetBuilding();
    // A building of this category already stands for itself and needs no lookup through the
    // island.
    if (building && building->GetBuildingType() == CIsland::CATEGORY_KONTOR)
        return object;
    const CIsland* island = world ? world->GetIsland(object->GetIslandID()) : nullptr;
    if (!island)
        return object;
    const int32 hid = island->GetWarehouseHID(object->m_PlayerID);
    CBaseObject* warehouse = hid != -1 ? world->FindObject(hid) : nullptr;
    return warehouse ? warehouse : object;
}

CWarehouse* GetIslandWarehouse(CWorldManager* world, int32 islandId, int32 player)
{
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    return island ? island->GetWarehouse(player) : nullptr;
}

void FormatSuffixAndGUIDText(CZQStringW& out, bool flag, uint32 textGUID)
{
    SelectUnitSuffixText(out, flag, 2, 0);
    CGUICore* gui = CGUICore::GetInstance();
    // Without a GUI or text engine the output holds the unit text alone.
    if (CTextEngine* texts = gui ? gui->GetTextEngine() : nullptr)
        out += texts->GetText(textGUID);
}

void FormatColoredPercent(CZQStringW& out, int32 value)
{
    CZQStringW suffix;
    // The unit text goes before the number: 32 takes kind 0, 33 and 65 take kind 6, and 66 takes
    // kind 2. The doubled percent sign prints one, as in "50%[DEFAULTCOLOR]".
    GetUnitSuffixText(suffix, value <= 32 ? 0 : value <= 65 ? 6 : 2);
    out.Format(u"%s%d%%[DEFAULTCOLOR]", suffix.GetString(), value);
}

void FormatSignedValue(int32 value, CZQStringW& out, bool percent)
{
    // Only positive values need an explicit sign, because %d writes the minus itself: 5 gives
    // "+5", 0 gives "0" and -3 gives "-3".
    if (value > 0)
        out.Format(percent ? u"+%d%%" : u"+%d", value);
    else
        out.Format(percent ? u"%d%%" : u"%d", value);
}
