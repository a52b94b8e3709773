#pragma once
// The computer player's land forces: a tactic record per unit (by the unit
// id of its military object), recruitment near fortresses paced by the
// military claim, target ratings and the orders that move and fight.
// Decisions over several ticks are the scripts'; this answers and orders.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CHandle;
class CProfileDataMilitary;

// One land unit's tactic: its target and the script's priorities.
class AIUnitTactic : public CAccess {
public:
    bool Serialize(CInOut& archive) override;

    int32 m_Tactic_TargetHID = -1;
    // Target HID -> priority (penalties are negative).
    std::map<int32, int32> m_PriorityMAP;
    // The script's two values; not saved.
    int32 TacticArgument2 = 0;
    int32 TacticArgument = 0;
    // Only a savegame sets it.
    int32 m_Tactic = 0;
};

class CAIMilitary : public CAIComponent {
public:
    // A priority below this drops the unit's target.
    static constexpr int32 kDropTargetPriority = -200;
    // A priority below this no longer changes.
    static constexpr int32 kFrozenPriority = -2999;
    static constexpr int32 kMinBuildRadius = 20;
    static constexpr int32 kMaxBuildRadius = 42;
    // Military claim kept for these buildings.
    static constexpr int32 kReservedClaimGUIDs[3] = {38033, 38000, 39015};
    // A military object of this kind keeps no fort alive.
    static constexpr int32 kNoFortKeeperGUID = 38010;
    static constexpr int32 kNotRated = -9999;

    bool Serialize(CInOut& archive) override;

    // --- the tactic table ------------------------------------------------------
    int32 GetTactic(int32 unitId);
    void SetTacticArguments(int32 unitId, int32 argument, int32 secondArgument);
    void SetObjectTacticArguments(int32 hid, int32 argument, int32 secondArgument);
    int32 GetTacticArgument(int32 unitId);
    int32 GetTacticArgument2(int32 unitId);
    int32 GetTacticTarget(int32 unitId);
    void SetTacticTarget(int32 unitId, int32 targetHid);
    void AddTargetPriority(int32 unitId, int32 targetHid, int32 delta);
    void DecayTargetPriorities(int32 unitId, int32 step);
    void RemoveTactic(int32 unitId);
    void CollectUnitsWithoutTactic(int32 arrayReference);

    // --- units -----------------------------------------------------------------
    int32 GetUnitID(int32 hid);
    int32 GetHIDOfUnitID(int32 unitId);
    int32 CountUnits(int32 playerId);
    bool IsRangeCombatUnit(int32 hid);
    bool IsWaterUnit(int32 hid);
    bool IsShipOrOwnArmy(int32 hid);
    bool IsNearOwnBase(int32 hid);
    bool IsOnIslandWithoutBase(int32 hid);
    bool IsUnattacked(int32 hid);
    bool HasActiveCooldown(int32 hid);
    // Returns the combat type (0 for a missing object).
    int32 SetUnitAutomatism(int32 hid);
    bool NeedsRetreat(int32 hid);
    bool NeedsRegeneration(int32 hid);
    bool HasBaseOnIsland(int32 islandId);
    bool GetBuildSupplyDepot();

    // --- recruitment and claims ------------------------------------------------
    bool BuildMilitaryUnit(int32 unitGuid);
    void QueueMilitaryUnitOrder(int32 guidA, int32 guidB, int32 guidC, int32 guidD);
    int32 ChooseUnitGUID(int32 guidA, int32 guidB, int32 guidC, int32 guidD);
    int64 GetUsedMilitaryClaim();
    int64 GetReservedMilitaryClaim();
    int32 GetMilitaryPointsPercent();
    // The claim the units may use; moneyLimit is the money below which the
    // player counts as short.
    int64 GetAllowedMilitaryClaim(int32 moneyLimit);
    int32 GetBuildableCount(int32 guid);
    bool IsAtWar();
    bool IsEnemyMilitaryOnMainIsland();
    void DisbandUnitOverLimit();
    void DemolishIdleForts();

    // --- islands and sites -----------------------------------------------------
    int32 FindContestedIsland();
    void ChooseStrategicTargetIsland();
    int32 ChooseBuildSite(int32 islandId, int32 guid);
    void BuildMilitaryTowerProtection(int32 towerGuid);

    // --- targets and movement --------------------------------------------------
    void CollectTargets(int32 unitHid, int32 arrayReference, int32 unitId);
    int32 RateTarget(int32 attackerHid, int32 targetHid, int32 maintargetHid, int32 maintargetWeight);
    bool IsTargetInRange(int32 unitHid, int32 targetHid);
    bool AttackIfInRange(int32 unitHid, int32 targetHid);
    bool MoveToAttackPosition(int32 unitHid, int32 targetHid);
    int32 GetPathDanger(int32 unitHid, const CFixedVector3& spot);
    bool MoveUnitToBase(int32 unitHid, int32 islandId, int32 radius);
    bool MoveUnitToIsland(int32 unitHid);
    bool MoveUnitNear(int32 unitHid, int32 x, int32 y);
    bool MoveUnitToOpenWater(int32 unitHid, int32 x, int32 y);
    bool FindNearestRangeUnit(int32 unitHid, const CAIScriptReference& x, const CAIScriptReference& y);
    bool IsHostileMilitaryInZone(const CFixedVector3& position);

    // Members in declaration order (the owner link is the base's).
    int32 m_Strategic_TargetIsland = -1;
    bool m_TryToCreateFort = false;
    std::map<int32, AIUnitTactic> m_AIUnitTactic;
    int32 m_MilitaryBuildRadius = kMinBuildRadius;
    int32 m_LastMilitaryUnitBuild = 0;

private:
    AIUnitTactic& Tactic(int32 unitId) { return m_AIUnitTactic[unitId]; }
    const CProfileDataMilitary* Profile() const;
    bool IsHostile(int32 player) const;
    std::vector<int32>* ScriptArray(int32 reference) const;
    // The player moves the unit to the spot (a march order).
    bool March(CHandle* unit, const CFixedVector3& spot);
};
