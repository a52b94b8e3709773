#pragma once
// The computer player's build queue and economy ledger: the requests of one
// planning cycle, their priority order and the choice of the next one the
// player can pay for; the product balances per island and in total, the
// production-chain catalogue, and a few per-GUID settings and script flags.

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "Game/KIEngine/AIPlayerInterface/AIDeadList.h"

#include <map>
#include <string>
#include <vector>

class CAIRessourcenManager : public CAIComponent {
public:
    // Stores the owner in the manager and its ledgers and clears every balance.
    void SetOwner(CAIComputer* owner);
    // The fifteen savegame elements; the balances read back zeroed.
    bool Serialize(CInOut& archive) override;

    // --- The queue -----------------------------------------------------------
    void CollectOwnObjects();
    void RequestBuildings(int32 guid, int32 count, int32 priority, int32 islandId, int32 kind);
    void RequestProductionChain(int32 product, int32 count);
    // p = (|100 - s| + 200) * 3 - c / 20 (+50 without production), 100..1050.
    static int32 ComputeChainPriority(int32 stockTons, int32 netBalance, int32 grossProduction);
    void SortPendingList();
    // The kind of the entry taken; 0 when none can be taken.
    int32 TakeNextBuilding();
    // The sorted index of the first entry the player can pay for; -1 none.
    int32 FindAffordableEntry();
    // Removes the rest of the chain of the entry taken last.
    void RemoveChainAtBuildIndex();
    void DropCoveredEntries();
    int32 GetSortedCount() { return static_cast<int32>(m_CurrentBuildingList.m_Sorted.size()); }

    // --- The current entry ---------------------------------------------------
    int32 GetCurrentGUID(int32 index);
    int32 GetCurrentGUIDCount() { return static_cast<int32>(m_CurrentEntry.m_GUIDs.size()); }
    int32 GetCurrentProduct();
    int32 GetCurrentIsland() { return m_CurrentEntry.m_IslandID; }
    int32 GetFarmFertility();
    void AddBaseProductionValue(int32 amount);
    bool CurrentCoversBalance();
    const BuildingListEntry& GetCurrentEntry() const { return m_CurrentEntry; }

    // --- Balances ------------------------------------------------------------
    void AddIsland(int32 islandId);
    CAIDeadList& GetIslandDeadList(int32 islandId);
    bool UpdateIslandBalance(int32 n);
    // Demand flag of each product := (value == 0).
    void SetIslandDemandProducts(int32 islandId, const std::map<int32, int32>& products);
    bool IsProductionWanted(int32 guid);
    // Kilograms over the player's warehouses, each less its reserve.
    int32 GetTotalStock(int32 product) const;
    bool IsFarmOnResourceField(int32 guid);
    const CAIDeadList& GetGlobalDeadList() const { return m_GlobalDeadList; }

    // --- Settings and flags --------------------------------------------------
    void AddSpecialProduct(int32 product);
    void SetProovePublicBuilding(int32 key, bool flag) { m_ProovePublicBuilding[key] = flag; }
    void ResetProovePublicBuilding();
    void Lock() { m_IsLocked = true; }
    void Unlock() { m_IsLocked = false; }
    bool IsLocked() const { return m_IsLocked; }

    // --- Debug texts ---------------------------------------------------------
    std::string GetBalanceDebugText(int32 product);
    std::string GetEntryDebugText(int32 index);

    // --- Planners, queries and upkeep ----------------------------------------
    void RequestCoverageBuilding(int32 islandId, int32 guid);
    void RequestMainIslandBuilding(int32 guid, int32 count);
    void CheckNeutralBuildingConnectivity(int32 guid);
    void RequestFirstBuilding(int32 guid);
    void UpdateTradeSlots(int32 islandId);
    int32 PlaceMilitaryPattern();
    void PlanDecorations();
    void LimitSurplusProduction();
    void PlanPublicBuildings();
    void PlanPublicBuildingsOnIsland(int32 islandId);
    int32 FindFactoryToOptimize();
    void PlanDemandProduction();
    void PlanChainOptimizations();
    void ClearFulfilledTradeSlots(int32 islandId);
    void PlanCityProduction();
    int32 RequestCapacityBuilding(int32 guid, int32 islandId);
    void RequestHarbourBuilding(int32 guid);
    void PauseProduction(int32 islandId, int32 guid);
    void PlanSpecialBuildings();
    int32 GetMissingTransportShips();
    // False without the island, the player's warehouse on it or the player;
    // else whether every resident need of the level is unlisted or satisfied.
    bool AreNeedsSatisfied(int32 level, int32 islandId);

    // Members in declaration order.
    BuildingListEntry m_CurrentEntry;
    CAIBuildingList m_CurrentBuildingList;
    bool m_bIsUnderCalculation = false;
    std::vector<int32> m_IgnoreProductionChain;
    bool m_SetHarbourMasterFlag = false;
    std::vector<int32> m_IgnoreOptimizeHIDList;
    std::vector<int32> m_TempHNDList;
    std::map<int32, int32> m_PassiveTradeList;
    std::map<int32, CAIDeadList> m_DeadListMap;
    CAIDeadList m_GlobalDeadList;
    CAIDemandProductionLine m_ProductionLine;
    bool m_IsLocked = false;
    std::map<int32, int32> m_BaseProductionValue;
    int32 m_UniqueChainID = 0;
    int32 m_CurBuildIndex = -1;
    std::map<int32, bool> m_ProovePublicBuilding;

private:
    int32 PlayerID() const;
    // A planner's entry: the GUID (none for 0), a new chain id when asked.
    BuildingListEntry NewPlannedEntry(int32 kind, int32 guid, int32 priority, bool newChain);
    // The island's net balance of the product; 0 for an island not counted.
    int32 IslandNetBalance(int32 islandId, int32 product) const;
    // Live objects of the GUID in the own-objects list.
    int32 CountOwnObjects(int32 guid) const;
};
