#pragma once
// The computer player's register of its ships: one entry per ship with its
// task, the task's priority, its ship group and trade route. Everything that
// takes a ship for a purpose sets its task here (SetShipTask), so the
// player's ship states, the groups and the single-ship tasks read one list.

#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CAIComputer;
class CKIModule;

// The ship tasks; saved by name under "ShipTask".
enum ShipTask : int32 {
    SHIPTASK_NONE = 0,
    SHIPTASK_ATTACKSHIP = 1,
    SHIPTASK_ATTACKKONTOR = 2,
    SHIPTASK_PATROL = 3,
    SHIPTASK_COLONIZEISLAND = 4,
    SHIPTASK_TRADEROUTE = 5,
    SHIPTASK_DISCOVERORIENT = 6,
    SHIPTASK_DISCOVERWORLD = 7,
    SHIPTASK_FLEE = 8,
    SHIPTASK_GOHOME = 9,
    SHIPTASK_ESCORT = 10,
    SHIPTASK_REPAIR = 11,
    SHIPTASK_QUEST = 12,
    SHIPTASK_LEAVEWORLD = 13,
    SHIPTASK_GUARDPOSITION = 14,
    SHIPTASK_KILLQUESTOBJECTS = 15,
    SHIPTASK_DIE = 16,
    SHIPTASK_CAMPAIGN = 17,
    SHIPTASK_SELLSHIP = 18,
    SHIPTASK_ACTIONSBLOCKED = 19,
    SHIPTASK_BUYITEM = 20,
    SHIPTASK_USEITEM = 21,
    SHIPTASK_ACTIVETRADE = 22,
    SHIPTASK_USEATTACKITEM = 23,
    SHIPTASK_USETRADEITEM = 24,
    SHIPTASK_PRODUCTTRADE = 25,
    SHIPTASK_SHIPTOESCORT = 26,
    SHIPTASK_RUNAWAY = 27,
    SHIPTASK_KILLWARSHIP = 28,
    SHIPTASK_CALLFORHELP = 29,
};

namespace AIShipTasks
{
bool IsWarshipTask(int32 task);
bool IsCargoTask(int32 task);
bool IsItemTask(int32 task);
// The task's priority from the balancing's "ShipTaskPriorities"; 0 without.
int32 Priority(int32 task);
// "m_Task" holding "ShipTask" = the name; a missing or unknown name reads as None.
bool SerializeTaskName(CInOut& archive, const char* member, int32& task);
} // namespace AIShipTasks

// One ship of the list.
struct AIShipEntry : public CAccess {
    bool Serialize(CInOut& archive) override;

    int32 m_HID = 0;
    int32 m_Prop = 0;
    int32 m_GroupID = 0;
    bool m_IsAttackingShip = false;
    int32 m_Task = SHIPTASK_NONE;
    int32 m_TradeRouteID = -1;
};

// One stop of a transport route.
struct AIRouteStop {
    int32 m_Wares[8] = {};
    int32 m_Amounts[8] = {};
    int32 m_Count = 0;
    int32 m_Island = 0;
};

// One transport route record; scripts read its trade route number and its
// value by the record's index.
struct CAIRouteRecord {
    std::vector<AIRouteStop> m_Stops;
    int32 m_Value = 0;
    int32 m_TradeRouteID = -1;
};
using AITransportRoute = CAIRouteRecord;

struct AITransportDemand {
    int32 m_Source = 0;
    int32 m_Destination = 0;
    int32 m_Ware = 0;
    int32 m_Amount = 0;
};

struct AISpecialRoute : public CAccess {
    bool Serialize(CInOut& archive) override;
    int32 m_ProductID = 0;
    int32 m_DestinationGUID = 0;
};

struct AIProductRoute : public CAccess {
    bool Serialize(CInOut& archive) override;
    std::vector<int32> m_ProductList;
    int32 m_srcIsland = -1;
    int32 m_destIsland = -1;
};

class CAITransportManager : public CAccess {
public:
    CAITransportManager();
    ~CAITransportManager() override = default;

    bool Serialize(CInOut& archive) override;
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    CAIComputer* GetOwner() const { return m_Owner; }
    int32 GetPlayerID() const;

    // --- The ship list --------------------------------------------------------
    void UpdateShipList();
    void SetShipTask(int32 hid, int32 task, int32 groupId, bool handOver);
    int32 GetFreeShip(int32 task, int32 tradeRouteNumber);
    bool IsShipFreeFor(const AIShipEntry& entry, int32 task) const;
    void CollectFreeShips(std::vector<int32>& hids, int32 task, int32 excludedHid);
    int32 GetFarthestFreeShip(int32 task, int32 groupId, const CFixedVector3& position);
    int32 CountFreeShips(int32 task);
    int32 CountShipsWithTask(int32 task);
    int32 CountAttackingShips();
    int32 CountGuardingShips();
    int32 CountWarships();
    int32 GetShipTask(int32 hid) const;
    void SetShipTradeRouteID(int32 hid, int32 tradeRouteNumber);
    void RemoveShip(CKIModule* module, int32 hid, int32 tradeRouteNumber);
    void DestroyWarshipInEmergency();
    void GetDebugText(std::vector<std::string>& lines) const;
    const std::vector<AIShipEntry>& GetShipList() const { return m_ShipList; }
    std::vector<AIShipEntry>& ShipList() { return m_ShipList; }

    // --- Routes and trade (AITransportRoutes.cpp) ----------------------------
    // The five steps below, in their order.
    void UpdateTransportRoutes();
    // Up to 20 pairings per ware 7..67 of the islands' net balances.
    void ComputeTransportDemands();
    // 40000 kg per object of a special route's GUID on another island.
    void AddSpecialDemands();
    // The demands into two-stop routes, then opposite routes joined.
    void BuildRoutes();
    // Each old route's number to the most similar new route.
    void InheritRouteNumbers();
    void ComputeRouteValues();
    // The first other island (ascending id) with the player's warehouse
    // holding more than 5000 kg of a ware the need list asks for; -1 none.
    int32 FindSupplyIsland(int32 destinationIsland, const std::vector<int32>& need) const;
    // Whether the ship is listed with the task ActiveTrade.
    bool IsInActiveTrade(int32 hid) const { return GetShipTask(hid) == SHIPTASK_ACTIVETRADE; }
    int32 FindTradeKontor();
    int32 PlanProductTransport(int32 mode0Or1);
    int32 AssignTradeRouteID();
    void AddSpecialTransportRoute(int32 product, int32 destinationGuid);
    void LoadProductRoute(int32 shipHid, int32 secondHid, int32 entryIndex, int32 skipFlag);
    void UnloadShipAtKontor(int32 shipHid, int32 tradingpostHid);
    void ExchangeBasicGoods(int32 hid, int32 hid2, CKIModule* module, int32 flag);
    int32 GetRouteStopIsland(int32 tradeRouteNumber, int32 stopIndex);
    void ActiveTrade(int32 shipHid, int32 tradingpostHid);
    int32 GetRouteStopCount(int32 tradeRouteNumber);
    void ServeRouteStop(int32 tradeRouteNumber, int32 stopIndex, CKIModule* module, int32 amount);
    int32 GetActiveTradeDelayTime();
    // The route with that trade route number; null when none.
    CAIRouteRecord* FindRoute(int32 tradeRouteID);
    // The route record at the index; null outside the list.
    const CAIRouteRecord* GetRouteAt(int32 index) const;

    // Members in declaration order.
    std::vector<AITransportRoute> m_TransportRoutes;
    std::vector<AIProductRoute> m_ProductTransportRoute;
    std::vector<AITransportDemand> m_TransportDemands;
    std::vector<AITransportRoute> m_NewTransportRoutes;
    int32 m_TradeRouteCounter = 0;
    std::vector<AIShipEntry> m_ShipList;
    std::vector<int32> m_UsedLastActivePlayer;
    std::vector<AISpecialRoute> m_SpecialTransportRouteList;

private:
    CAIComputer* m_Owner = nullptr;
};
