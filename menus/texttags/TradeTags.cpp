// Trade panel, transfer, upgrade and monument tags: the trade being
// arranged, the load quantity of the trade panels, an object's upgrade costs
// and the island's upgrade queues.

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

using namespace TextTags;

namespace
{
constexpr int32 kLoadAllText = 137666;
constexpr int32 kLoadOneText = 137664;
constexpr int32 kLoadTenText = 137665;
constexpr int32 kNoRoomText = 170054;

// The bought wares that the local player's warehouse on the partner's island
// cannot take in full, each with its ware name.
void InsertWaresWarning(STagCall& call)
{
    const CActiveTransaction* trade = call.m_Engine != nullptr ? call.m_Engine->GetActiveTransaction() : nullptr;
    if (trade == nullptr || call.m_World == nullptr)
        return;
    const CHandle* partner = GetHandleByHID(trade->m_PartnerHID, call.m_World);
    const CIsland* island = partner != nullptr ? partner->GetGameIsland() : nullptr;
    // A player without a warehouse building there keeps an empty record only.
    const CWarehouse* warehouse = island != nullptr && island->GetWarehouseHID(call.m_LocalPlayerId) >= 0
                                      ? island->GetWarehouse(call.m_LocalPlayerId)
                                      : nullptr;
    if (warehouse == nullptr)
        return;
    // A ware in several lanes counts once, with all its tons, where it first stands.
    std::vector<std::pair<int32, int64>> bought;
    for (int32 i = 0; i < trade->GetLaneCount(); ++i) {
        const TradeEntry lane = trade->GetBuyLane(i);
        if (lane.m_Amount <= 0 || CWarehouse::IsItem(lane.m_Ware) || lane.m_Ware < 0 || lane.m_Ware >= kProductCount)
            continue;
        auto it = bought.begin();
        while (it != bought.end() && it->first != lane.m_Ware)
            ++it;
        if (it == bought.end())
            bought.emplace_back(lane.m_Ware, lane.m_Amount);
        else
            it->second += lane.m_Amount;
    }
    CZQStringW text;
    const int64 capacity = warehouse->GetCapacity();
    for (const auto& [ware, tons] : bought) {
        if (int64{warehouse->GetStock(ware)} + tons * 1000 <= capacity)
            continue;
        CZQStringW line;
        line.Format(u"[CR]%s %s", Text(kNoRoomText).GetString(), Text(GetWareGUID(ware)).GetString());
        text += line;
    }
    call.Insert(text);
}

// The costs of the object's upgrade less its own, paid by its owner.
void InsertUpgradeCosts(STagCall& call)
{
    if (call.m_World == nullptr)
        return;
    const std::string args = call.TrimmedArgs();
    const CHandle* object = call.m_Selected;
    int32 target = 0;
    if (NamesTooltipObject(call))
        object = TooltipObject(call);
    else if (!args.empty())
        target = ReadInt(args);
    if (object == nullptr)
        return;
    if (target <= 0)
        target = CWorldManager::GetAssetUpgradeGUID(object->m_GUID);
    const CIsland* island = object->GetGameIsland();
    if (target <= 0 || island == nullptr)
        return;
    const int32 owner = object->m_PlayerID;
    int32 money = 0;
    int32 honour = 0;
    std::map<int32, int32> goods;
    island->CheckBuildCosts(object, owner, target, money, honour, goods, 1, false, false);
    const CWarehouse* warehouse = island->GetWarehouse(owner);
    for (const auto& [ware, kg] : goods)
        AppendWareCostLine(call, nullptr, warehouse, kg, ware, 100, false);
    const CPlayer* player = call.Player(owner);
    AppendResourceCostLine(call, 0, player, money, 100);
    AppendResourceCostLine(call, 1, player, honour, 100);
}
} // namespace

ETagResult TextTags::ExpandTradeTag(STagCall& call)
{
    switch (call.m_Id) {
    case TAG_TRANSFER_AMOUNT: {
        // The load quantity the trade panels' quantity buttons set.
        const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
        const int32 text = quantity == -1 ? kLoadAllText : quantity == 1 ? kLoadOneText : quantity == 10 ? kLoadTenText : 0;
        if (text != 0)
            call.Insert(Text(text));
        return kTagTrue;
    }
    case TAG_ACTIVETRADE_WARES_WARNING:
        InsertWaresWarning(call);
        return kTagTrue;
    case TAG_UPGRADE_COSTS:
        InsertUpgradeCosts(call);
        return kTagTrue;
    case TAG_SEL_BUILDING_UPGRADABLE_COUNT:
    case TAG_SEL_CENTER_MAX_UPGRADE_CHARGES: {
        // On the selected object's island, for the local player: the houses of
        // the level queued to upgrade, or the most charges the level can hold.
        const CIsland* island = call.m_Selected != nullptr ? call.m_Selected->GetGameIsland() : nullptr;
        if (island == nullptr)
            return kTagTrue;
        const int32 level = IntArgument(call, call.m_Selected->GetBuildingLevel());
        const int32 lp = call.m_LocalPlayerId;
        call.Insert(Number(call.m_Id == TAG_SEL_BUILDING_UPGRADABLE_COUNT
                               ? static_cast<int64>(island->GetUpgradeList(lp, level).size())
                               : island->GetMaxUpgradeCharges(lp, level)));
        return kTagTrue;
    }
    case TAG_ACTIVETRADE_INFO_TEXT:
    case TAG_WARE_DETAIL_INFO:
    case TAG_MONUMENT_WARES_PROGRESS:
        // TODO: they insert nothing: searched "ACTIVETRADE_INFO_TEXT" (no
        // text named for buying or selling), "WARE_DETAIL_INFO" (states other
        // than full and empty-and-needed not told apart) and
        // "MONUMENT_WARES_PROGRESS" (stage amounts and row breaks not settled).
        return kTagTrue;
    default:
        return kTagNotMine;
    }
}
