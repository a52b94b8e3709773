// Selected-object, cost and trade tags: the selected object (resolved to its
// group's representative), its owner and island, and building costs.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"

#include <algorithm>
#include "menus/texttags/InfoTexts.h"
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
// The values of the passive-trade slot the warehouse menu edits.
void InsertPassiveTradeValue(STagCall& call)
{
    int32 ware = 0;
    int32 stock = 0;
    int32 quantity = 0;
    int32 price = 0;
    bool buy = false;
    if (call.m_Engine == nullptr || !GetPassiveTradeSlotInfo(ware, stock, quantity, price, buy))
        return;
    switch (call.m_Id) {
    case TAG_PASSIVE_TRADE_WARE:
        if (ware >= 0 && ware < kProductCount && g_pGUIBalancing != nullptr)
            call.Insert(Text(g_pGUIBalancing->GetProductIconGUID(ware)));
        return;
    case TAG_PASSIVE_TRADE_WARE_STORAGE:
        call.Insert(Number(stock));
        return;
    case TAG_PASSIVE_TRADE_WARE_AMOUNT:
        call.Insert(Number(quantity));
        return;
    case TAG_PASSIVE_TRADE_WARE_DIFFERENCE: {
        // What a buying slot still lacks, or what a selling slot has above its target.
        const int64 difference = buy ? int64{quantity} - stock : int64{stock} - quantity;
        call.Insert(Number(std::max<int64>(difference, 0)));
        return;
    }
    default:
        call.Insert(Number(price));
        return;
    }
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
    case TAG_SEL_HANDLE_HITPOINTS:
        if (object != nullptr) {
            CZQStringW text;
            AppendHitpointsText(text, object->m_ID);
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_INHABITANT_PRECONDITION:
    case TAG_UNLOCK_REQUIREMENTS: {
        if (call.m_Engine == nullptr)
            return kTagTrue;
        CZQStringW text;
        BuildRequirementsText(TagContext::GUID(call.m_Format), text, false);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_ACHIEVEMENT_REQUIREMENTS: {
        // Only what is still missing; an unknown asset is not handled.
        if (call.m_Engine == nullptr)
            return kTagTrue;
        const int32 guid = TagContext::GUID(call.m_Format);
        CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
        if (assets == nullptr || guid <= 0 || assets->FindByGUID(guid) == nullptr)
            return kTagFalse;
        CZQStringW text;
        BuildRequirementsText(guid, text, true);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_PASSIVE_TRADE_WARE:
    case TAG_PASSIVE_TRADE_WARE_STORAGE:
    case TAG_PASSIVE_TRADE_WARE_AMOUNT:
    case TAG_PASSIVE_TRADE_WARE_DIFFERENCE:
    case TAG_PASSIVE_TRADE_WARE_PRICE:
        InsertPassiveTradeValue(call);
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
