// Selected-object, cost and trade tags: the selected object (resolved to its
// group's representative), its owner and island, and building costs.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

namespace
{
constexpr int32 kNoOwner = 15;
constexpr uint32 kNoOwnerText = 32080;

// Building costs: the ware lines, then honour and gold; each part is
// inserted at the tag, so gold ends up first and the wares last.
ETagResult InsertBuildingCosts(STagCall& call)
{
    if (call.m_Engine == nullptr)
        return kTagTrue;
    const std::string args = call.TrimmedArgs();
    int32 guid = args.empty() ? TagContext::GUID(call.m_Format) : ReadInt(args);
    // TODO: "FROM_BUILD_MODE" takes the building placed in build mode
    // (issue "Orders and target modes, the GUI order…" keeps no build-mode
    // GUID yet); it reads as no GUID.
    if (EqualsNoCase(args, "FROM_BUILD_MODE"))
        guid = -1;
    const CIsland* island = call.m_Selected != nullptr ? call.m_Selected->GetGameIsland() : nullptr;
    if (island == nullptr)
        island = call.m_World->GetIsland(call.m_Engine->m_CurrentIslandID);
    if (island == nullptr || guid <= 0)
        return kTagFalse;
    // TODO: the selected ship's storage as the stock of the costs from a
    // ship (id 14); the local player's warehouse stands in.
    const CWarehouse* warehouse = island->GetWarehouse(call.m_LocalPlayerId);
    if (warehouse == nullptr)
        return kTagFalse;
    SBuildCosts costs;
    island->GetAssetCosts(costs, call.m_LocalPlayerId, 100, guid);
    for (const auto& [ware, kg] : costs.goods)
        AppendWareCostLine(call, nullptr, warehouse, kg, ware, 100, false);
    const CPlayer* player = call.LocalPlayer();
    AppendResourceCostLine(call, 1, player, costs.honor, 100);
    AppendResourceCostLine(call, 0, player, costs.money, 100);
    return kTagTrue;
}
} // namespace

ETagResult TextTags::ExpandSelectionTag(STagCall& call)
{
    CHandle* object = call.m_Selected;
    switch (call.m_Id) {
    case TAG_SEL_HANDLE_HITPOINTS_CUR:
        if (object != nullptr)
            call.Insert(Number(object->GetHitpoints()));
        return kTagTrue;
    case TAG_SEL_HANDLE_HITPOINTS_MAX:
        if (object != nullptr)
            call.Insert(Number(object->GetMaxHitpoints()));
        return kTagTrue;
    case TAG_BUILDING_COSTS_FROM_SHIP:
    case TAG_BUILDING_COSTS:
    case TAG_SHIP_COSTS:
    case TAG_UNIT_COSTS:
        return InsertBuildingCosts(call);
    case TAG_SEL_HANDLE_PLAYER:
        if (object != nullptr) {
            if (object->m_PlayerID == kNoOwner)
                call.Insert(Text(kNoOwnerText));
            else if (const CPlayer* owner = call.Player(object->m_PlayerID))
                call.Insert(owner->m_Name);
        }
        return kTagTrue;
    case TAG_SEL_HANDLE_GUIDNAME:
        if (object != nullptr)
            call.Insert(Text(object->m_GUID));
        return kTagTrue;
    case TAG_SEL_WAREHOUSE_CITY_NAME:
        if (object != nullptr)
            if (const CIsland* island = object->GetGameIsland())
                call.Insert(island->GetCityName(object->m_PlayerID));
        return kTagTrue;
    default:
        // TODO: the family's other rows (trade panels, passive trade, claims,
        // residents' needs, ship lists, military values) wait for their
        // owners; they insert nothing.
        return kTagNotMine;
    }
}
