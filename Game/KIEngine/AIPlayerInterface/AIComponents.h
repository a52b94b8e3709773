#pragma once
// The fifteen components of a computer player. Each reaches the player id,
// its siblings and the automatic-build flag only through its owner link.
//
// Generated rows of least forms: every operation below that a later issue
// builds answers its failure value until then (marked TODO: in the .cpp).

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CAIComputer;
class CKIModule;
class CProfileDataShipFight;

// A script variable handed to a native by reference: the executor's checked
// handle. A bad reference reads nothing and writes nothing.
struct CAIScriptReference {
    CKIModule* m_Module = nullptr;
    int32 m_Reference = 0;
    bool Read(int32& value) const;
    bool Write(int32 value) const;
};

// One transport route record (the fields the native functions read).
// TODO: the route's stops and goods come with the issue "Computer player fleets".
struct CAIRouteRecord {
    int32 m_TradeRouteID = -1;
    int32 m_Field4 = 0;
};

// Common to every component: the owner link and the savegame step.
class CAIComponent : public CAccess {
public:
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    CAIComputer* GetOwner() const { return m_Owner; }

protected:
    CAIComputer* m_Owner = nullptr;
};

// The RessourcenManager: building lists, production chains and dead lists.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player economy".
class CAIRessourcenManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void RequestCoverageBuilding(int32 a1, int32 a2);
    void DropCoveredEntries();
    bool UpdateIslandBalance(int32 a1);
    void RequestMainIslandBuilding(int32 a1, int32 a2);
    void RequestProductionChain(int32 a1, int32 a2);
    void CheckNeutralBuildingConnectivity(int32 a1);
    void RequestFirstBuilding(int32 a1);
    int32 GetCurrentGUIDCount();
    void RemoveChainAtBuildIndex();
    void AddSpecialProduct(int32 a1);
    void CollectOwnObjects();
    int32 GetFarmFertility();
    void UpdateTradeSlots(int32 a1);
    bool IsProductionWanted(int32 a1);
    int32 PlaceMilitaryPattern();
    void PlanDecorations();
    int32 TakeNextBuilding();
    void LimitSurplusProduction();
    void PlanPublicBuildings();
    void RequestBuildings(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5);
    int32 GetCurrentProduct();
    int32 FindFactoryToOptimize();
    void PlanDemandProduction();
    void PlanChainOptimizations();
    void SortPendingList();
    void ClearFulfilledTradeSlots(int32 a1);
    int32 GetCurrentGUID(int32 a1);
    void PlanCityProduction();
    int32 RequestCapacityBuilding(int32 a1, int32 a2);
    bool CurrentCoversBalance();
    void RequestHarbourBuilding(int32 a1);
    void AddBaseProductionValue(int32 a1);
    void PauseProduction(int32 a1, int32 a2);
    void PlanSpecialBuildings();
    int32 GetMissingTransportShips();
    int32 GetCurrentIsland();
    int32 GetSortedCount();
    bool IsFarmOnResourceField(int32 guid);

    bool m_IsLocked = false;
    bool m_bIsUnderCalculation = false;
    bool m_BuildHarbourMaster = false;
    std::vector<int32> m_IgnoreProductionChain;
};

// The CityPlaner: city zones and village centres per island.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player city".
class CAICityPlaner : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void ComputeCityCenter(int32 a1);
    bool IsObjectInCityZone(int32 a1);
    int32 PlanCity(int32 a1, int32 a2);
    int32 GetOrientMainIsland();
    // The index of the first zone of the island's planned city that is not
    // in use; the zone count when all are; 0 without city or zones.
    int32 GetFirstFreeZoneIndex(int32 islandId);

    int32 m_MainIslandID = -1;
    int32 m_OrientMainIsland = -1;
};

// The CityBuilder: residences, public and special buildings, ornaments.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player city".
class CAICityBuilder : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void ReserveCityArea(int32 a1, int32 a2);
    void BuildOrnament();
    void BuildPatternStreets();
    int32 BuildPublicBuilding(int32 a1, int32 a2, int32 a3, int32 a4);
    void BuildNextPatternStreets();
    int32 BuildVillageCenterPattern(int32 a1, int32 a2, const CAIScriptReference& a3, const CAIScriptReference& a4);
    int32 BuildPatternChain(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5);
    bool CanBuildOnIsland(int32 a1, int32 a2);
    void CollectOrnamentGUIDs();
    void BuildSpecialBuilding(int32 a1);
    int32 BuildResidentBuilding(int32 a1, int32 a2);
    int32 CountCityPatterns(int32 a1);
    int32 FindCityBuildingPosition(int32 a1, int32 a2, int32 a3, const CAIScriptReference& a4);
};

// The FarmBuilder: farms, production buildings, mines and water resources.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player farms".
class CAIFarmBuilder : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    bool LockFillFarmFields();
    void UpgradeBuildings();
    bool CreateFarmArea(int32 a1, int32 a2, int32 a3, CKIModule* a4);
    bool FindRiverRessourceObject(const CAIScriptReference& a1, int32 a2, const CAIScriptReference& a3, const CAIScriptReference& a4, const CAIScriptReference& a5);
    int32 BuildFarm(int32 a1, int32 a2);
    void BuildMine(int32 a1, int32 a2, int32 a3, int32 a4);
    int32 BuildProduction1P(int32 a1, int32 a2, int32 a3);
    bool FindNewMine(int32 a1, int32 a2, const CAIScriptReference& a3, const CAIScriptReference& a4);
    void BuildWaterRessourceObject(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5);
    void CheckStopProduction(int32 a1);
    void AddResourceRating(int32 a1, int32 a2);
    int32 CreateFarmAreaAt(int32 a1, int32 a2, int32 a3);
    int32 ProoveWarehouseInDistance(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5);
    int32 RateExpansionPosition(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5, int32 a6);
    void UpdateFactoryConnection(int32 a1);
    void CheckBuildingLevels();
    void UpdateFarmConnection(int32 a1);
    int32 FillFarmFields(int32 a1);
    void BuildRadiusRessource(int32 x, int32 z, int32 guid, int32 referenceHID);
    int32 BuildProduction2x1(int32 productionGuid, int32 firstFarmGuid, int32 secondFarmGuid, int32 onlyPreferred);

    bool m_IsLockedFillFarmFields = false;
    std::vector<int32> m_SpecialProducts;
};

// The PatternBuilder: building patterns and area reservations.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player city".
class CAIPatternBuilder : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;

    int32 m_CurrentUniqueID = 0;
};

// The StreetCoordinator: street connections.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player city".
class CAIStreetCoordinator : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void ConnectBuildingToWarehouse(int32 a1);
};

// The TransportManager: transport ships and routes.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player fleets".
class CAITransportManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void UpdateTransportRoutes();
    int32 FindTradeKontor();
    int32 PlanProductTransport(int32 a1);
    int32 AssignTradeRouteID();
    void AddSpecialTransportRoute(int32 a1, int32 a2);
    void LoadProductRoute(int32 a1, int32 a2, int32 a3, int32 a4);
    void RemoveShip(CKIModule* a1, int32 a2, int32 a3);
    void SetShipTradeRouteID(int32 a1, int32 a2);
    void UnloadShipAtKontor(int32 a1, int32 a2);
    void ExchangeBasicGoods(int32 a1, int32 a2, CKIModule* a3, int32 a4);
    int32 GetRouteStopIsland(int32 a1, int32 a2);
    void ActiveTrade(int32 a1, int32 a2);
    int32 GetRouteStopCount(int32 a1);
    int32 GetFreeShip(int32 a1, int32 a2);
    void ServeRouteStop(int32 a1, int32 a2, CKIModule* a3, int32 a4);
    int32 GetActiveTradeDelayTime();
    // The route with that trade route number; null when none.
    CAIRouteRecord* FindRoute(int32 tradeRouteID);
    // The route record at the index; null outside the list.
    const CAIRouteRecord* GetRouteAt(int32 index) const;
    void DestroyWarshipInEmergency();

    std::vector<CAIRouteRecord> m_Routes;
};

// The CoastBuilding: coast buildings and coast warehouses.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player islands, coast and harbour, ship orders and…".
class CAICoastBuilding : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    int32 FindCoastBuildingPosition(int32 a1, int32 a2);
    void ConnectToCoastWarehouse(int32 a1);
    int32 BuildCoastWaterWarehouse(int32 a1, int32 a2);
    int32 RateCoastPosition(int32 a1, int32 a2, int32 a3);
    int32 BuildCoastBuilding(int32 a1, int32 a2, int32 a3);
    void FindCoastSpot(int32 islandId, int32 index, const CAIScriptReference& x, const CAIScriptReference& y);
    int32 CountIslandCoastPositions(int32 islandId);
};

// The ShipGroupManager: fleets.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player fleets".
class CAIShipGroupManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void EscortObject(int32 a1, int32 a2, int32 a3);
    void StopEscort(int32 a1);
    void DoGameTick();
    // The player's ship-fight profile group; null without one.
    const CProfileDataShipFight* GetShipFightProfile() const;
};

// The ShipTaskManager: single-ship tasks.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player fleets".
class CAIShipTaskManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void DoGameTick();
};

// The IslandPopulationManager: population and taxes.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player planners, trade and special buildings".
class CAIIslandPopulationManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void PlanResidents(int32 a1);
    void RequestNomadHouses(int32 a1);
    void SetTax(int32 a1);

    int32 m_LastResidentGameTick = 0;
    int32 m_LastNomadResidentGameTick = 0;
    int32 m_LTPlayerMaxLevel = 0;
    int32 m_PlayerChangeLevelTime = 0;
};

// The WallBuilder: walls, gates and wall towers.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player military and walls".
class CAIWallBuilder : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    bool GetBuildWall();
    bool BuildGates(int32 a1, int32 a2);
    void CheckMilitaryTower(int32 a1, int32 a2, int32 a3);
    bool BuildWall(int32 a1, int32 a2, int32 a3);

    int32 m_CurrentWallGUID = -1;
};

// The HarbourBuilder: harbours.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player islands, coast and harbour, ship orders and…".
class CAIHarbourBuilder : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void RequestHarbourBuildings(int32 a1, int32 a2);
    void CheckBuildHarbourBuildings(int32 a1, int32 a2, int32 a3);
    bool CheckBuildHarbour(int32 a1, int32 a2);

    bool m_IsHarbourBuild = false;
};

// The Military: land units and towers.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player military and walls".
class CAIMilitary : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    int32 ChooseBuildSite(int32 a1, int32 a2);
    bool MoveUnitToBase(int32 a1, int32 a2, int32 a3);
    bool MoveUnitNear(int32 a1, int32 a2, int32 a3);
    bool MoveToAttackPosition(int32 a1, int32 a2);
    void RemoveTactic(int32 a1);
    int32 RateTarget(int32 a1, int32 a2, int32 a3, int32 a4);
    bool IsUnattacked(int32 a1);
    bool BuildMilitaryUnit(int32 a1);
    void SetTacticTarget(int32 a1, int32 a2);
    bool NeedsRegeneration(int32 a1);
    bool NeedsRetreat(int32 a1);
    int32 GetUnitID(int32 a1);
    int32 GetTactic(int32 a1);
    bool IsTargetInRange(int32 a1, int32 a2);
    void SetTacticArguments(int32 a1, int32 a2, int32 a3);
    int32 FindContestedIsland();
    void AddTargetPriority(int32 a1, int32 a2, int32 a3);
    void SetUnitAutomatism(int32 a1);
    bool HasBaseOnIsland(int32 a1);
    bool FindNearestRangeUnit(int32 a1, const CAIScriptReference& a2, const CAIScriptReference& a3);
    void QueueMilitaryUnitOrder(int32 a1, int32 a2, int32 a3, int32 a4);
    int32 GetTacticArgument2(int32 a1);
    int32 GetHIDOfUnitID(int32 a1);
    bool IsOnIslandWithoutBase(int32 a1);
    bool MoveUnitToOpenWater(int32 a1, int32 a2, int32 a3);
    bool AttackIfInRange(int32 a1, int32 a2);
    void BuildMilitaryTowerProtection(int32 a1);
    void ChooseStrategicTargetIsland();
    bool HasActiveCooldown(int32 a1);
    void CollectUnitsWithoutTactic(int32 a1);
    void DisbandUnitOverLimit();
    int32 CountUnits(int32 a1);
    int32 GetTacticTarget(int32 a1);
    bool IsWaterUnit(int32 a1);
    bool GetBuildSupplyDepot();
    void DemolishIdleForts();
    void DecayTargetPriorities(int32 a1, int32 a2);
    bool IsNearOwnBase(int32 a1);
    void CollectTargets(int32 a1, int32 a2, int32 a3);
    bool IsRangeCombatUnit(int32 a1);
    bool IsShipOrOwnArmy(int32 a1);
    int32 GetTacticArgument(int32 a1);
    bool MoveUnitToIsland(int32 a1);

    bool m_TryToCreateFort = false;
    int32 m_Strategic_TargetIsland = -1;
};

// The HonourUsage: honour spending.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player planners, trade and special buildings".
class CAIHonourUsage : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void GrantLevelHonour();
    void CheckBuyAchievement();
    void CheckBuyItem();
    void CheckUseItem();
};

