#pragma once
// The fifteen components of a computer player. Each reaches the player id,
// its siblings and the automatic-build flag only through its owner link.
//
// Generated rows of least forms: every operation below that a later issue
// builds answers its failure value until then (marked TODO: in the .cpp).

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CAIComputer;
class CHandle;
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

// Common to every component: the owner link and the savegame step.
class CAIComponent : public CAccess {
public:
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    CAIComputer* GetOwner() const { return m_Owner; }

protected:
    CAIComputer* m_Owner = nullptr;
};

// The CoastBuilding: coast buildings and coast warehouses.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player islands, coast and harbour, ship orders and…".
class CAICoastBuilding : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    int32 FindCoastBuildingPosition(int32 islandId, int32 guid);
    void ConnectToCoastWarehouse(int32 hid);
    int32 BuildCoastWaterWarehouse(int32 islandId, int32 guid);
    int32 RateCoastPosition(int32 islandId, int32 guid, int32 coastPositionIndex);
    int32 BuildCoastBuilding(int32 islandId, int32 guid, int32 coastPositionIndex);
    void FindCoastSpot(int32 islandId, int32 index, const CAIScriptReference& x, const CAIScriptReference& y);
    int32 CountIslandCoastPositions(int32 islandId);
};

// The IslandPopulationManager: population and taxes.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player planners, trade and special buildings".
class CAIIslandPopulationManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void PlanResidents(int32 guid);
    void RequestNomadHouses(int32 guid);
    void SetTax(int32 islandId);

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
    bool BuildGates(int32 wallGuid, int32 gateGuid);
    void CheckMilitaryTower(int32 islandId, int32 towerGuid, int32 wallGuid);
    bool BuildWall(int32 islandId, int32 zoneIndex, int32 wallGuid);

    int32 m_CurrentWallGUID = -1;
    // Base tiles of the completed wall blocks and gates; tiles of the wall
    // segments the player demolished.
    // TODO: filled by the wall planning and saved with the issue "Computer
    // player military and walls".
    std::vector<POINT> m_WallTileList;
    std::vector<POINT> m_DeletedWallTileList;
};

// The HarbourBuilder: harbours.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player islands, coast and harbour, ship orders and…".
class CAIHarbourBuilder : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void RequestHarbourBuildings(int32 guid, int32 wantedCount);
    void CheckBuildHarbourBuildings(int32 guid, int32 nearArmsValue, int32 baseGuid);
    bool CheckBuildHarbour(int32 islandId, int32 guid);

    bool m_IsHarbourBuild = false;
};

// The Military: land units and towers.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player military and walls".
class CAIMilitary : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    int32 ChooseBuildSite(int32 islandId, int32 guid);
    bool MoveUnitToBase(int32 unitHid, int32 islandId, int32 radius);
    bool MoveUnitNear(int32 unitHid, int32 x, int32 y);
    bool MoveToAttackPosition(int32 unitHid, int32 targetHid);
    void RemoveTactic(int32 unitId);
    int32 RateTarget(int32 attackerHid, int32 targetHid, int32 maintargetHid, int32 maintargetWeight);
    bool IsUnattacked(int32 hid);
    bool BuildMilitaryUnit(int32 unitGuid);
    void SetTacticTarget(int32 unitId, int32 targetHid);
    bool NeedsRegeneration(int32 hid);
    bool NeedsRetreat(int32 hid);
    int32 GetUnitID(int32 hid);
    int32 GetTactic(int32 unitId);
    bool IsTargetInRange(int32 unitHid, int32 targetHid);
    void SetTacticArguments(int32 unitId, int32 argument, int32 secondArgument);
    int32 FindContestedIsland();
    void AddTargetPriority(int32 unitId, int32 targetHid, int32 delta);
    void SetUnitAutomatism(int32 hid);
    bool HasBaseOnIsland(int32 islandId);
    bool FindNearestRangeUnit(int32 unitHid, const CAIScriptReference& x, const CAIScriptReference& y);
    void QueueMilitaryUnitOrder(int32 guidA, int32 guidB, int32 guidC, int32 guidD);
    int32 GetTacticArgument2(int32 unitId);
    int32 GetHIDOfUnitID(int32 unitId);
    bool IsOnIslandWithoutBase(int32 hid);
    bool MoveUnitToOpenWater(int32 unitHid, int32 x, int32 y);
    bool AttackIfInRange(int32 unitHid, int32 targetHid);
    void BuildMilitaryTowerProtection(int32 towerGuid);
    void ChooseStrategicTargetIsland();
    bool HasActiveCooldown(int32 hid);
    void CollectUnitsWithoutTactic(int32 arrayReference);
    void DisbandUnitOverLimit();
    int32 CountUnits(int32 playerId);
    int32 GetTacticTarget(int32 unitId);
    bool IsWaterUnit(int32 hid);
    bool GetBuildSupplyDepot();
    void DemolishIdleForts();
    void DecayTargetPriorities(int32 unitId, int32 step);
    bool IsNearOwnBase(int32 hid);
    void CollectTargets(int32 unitHid, int32 arrayReference, int32 unitId);
    bool IsRangeCombatUnit(int32 hid);
    bool IsShipOrOwnArmy(int32 hid);
    int32 GetTacticArgument(int32 unitId);
    bool MoveUnitToIsland(int32 unitHid);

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

