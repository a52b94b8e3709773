#pragma once
// The war fleet of one computer player: its ship groups by id, the targets
// no group may choose for a while, and once per game second the attack,
// patrol and repair planning, then every group's step.

#include "Game/KIEngine/AIPlayerInterface/AIShipGroup.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CAIComputer;
class CALImplementation;
class CHandle;
class CPlayer;
class CProfileDataShipFight;

class CAIShipGroupManager : public CAccess {
public:
    bool Serialize(CInOut& archive) override;
    void SetOwner(CAIComputer* owner);
    CAIComputer* GetOwner() const { return m_Owner; }
    int32 GetPlayerID() const;

    void DoGameTick();
    // The player's ship-fight profile group; null without one.
    const CProfileDataShipFight* GetShipFightProfile() const;

    // --- Groups ------------------------------------------------------------------
    CAIShipGroup& CreateGroup();
    CAIShipGroup* FindGroup(int32 groupId);
    const CAIShipGroup* FindGroup(int32 groupId) const;

    // --- Blocked targets ---------------------------------------------------------
    void BlockTarget(int32 hid, int32 endTime) { m_BlockedTargets[hid] = endTime; }
    void UnblockTarget(int32 hid) { m_BlockedTargets.erase(hid); }
    bool IsTargetBlocked(int32 hid) const { return m_BlockedTargets.contains(hid); }
    void RemoveExpiredBlockedTargets();

    // --- Strengths ---------------------------------------------------------------
    static int32 GetAssetSeaStrength(int32 guid);
    static int32 GetShipStrength(int32 hid);
    static int32 GetObjectStrength(int32 hid);
    static int32 GetShipListStrength(const std::vector<int32>& hids);
    static int32 GetPlayerShipStrength(const CPlayer* player);
    static int32 GetPlayerStrength(int32 player, const CFixedVector3& point, int64 radius);
    static int32 GetEnemyStrength(int32 player, const CFixedVector3& point, int64 radius);
    int32 GetEnemyStrengthAt(int32 hid, int64 radius) const;

    // --- Targets -------------------------------------------------------------------
    void CollectEnemyShips(int32 player, std::vector<int32>& list) const;
    bool CollectShipTargets(std::vector<int32>& list, bool skipGroupTargets) const;
    void RemoveTargetsOfGroups(std::vector<int32>& list) const;
    void RemoveUnattackable(std::vector<int32>& list) const;
    void CollectAllTargets(std::vector<int32>& list) const;
    int32 FindWeakestTarget(int64 radius) const;
    int32 FindWeakestTargetNear() const;
    int32 FindStrongestTarget(int64 radius) const;
    int32 FindStrongestTargetNear() const;
    int32 FindWeakestTreatyTarget() const;
    int32 GetTargetPriority(int32 hid) const;
    static bool IsMilitaryTask(int32 task);
    static bool IsAttackTask(int32 task);
    static bool IsGuardTask(int32 task);
    static bool IsTradeTask(int32 task);

    // --- Orders --------------------------------------------------------------------
    int32 EscortObject(int32 count, int32 objectHid, int64 radius);
    void StopEscort(int32 objectHid);
    void EscortWithShips(int32 objectHid, const std::vector<int32>& ships, int64 radius);
    void GuardWithShips(const CFixedVector3& position, const std::vector<int32>& ships, int64 radius);
    int32 GuardWithFreeShips(const CFixedVector3& position, int64 radius);
    void GuardAreaWithShips(const std::vector<int32>& ships, const CZQString& areaName, int64 radius);
    int32 KillQuestObjectsWithFreeShips(int32 questId, int32 target);
    void CallForHelp(int32 attackerHid);
    void ProtectTradeShips();
    // A ship of the player was damaged by the attacker.
    void OnShipDamaged(int32 attackerHid);

    // Counts every group's strength again from its ships. Reading a group
    // counts it too, but a savegame holds the computer players before the
    // objects, so the ships were not there yet: the loaded game calls this
    // once its objects are in place.
    void RecountGroupStrengths();

    void GetDebugText(std::vector<std::string>& lines) const;
    // Every group's overlays, while the AI debug display is on.
    void DrawDebug() const;
    // The overlays' colour legend on the screen; nothing without a layer.
    static void DrawDebugLegend(CALImplementation* layer);

    // Members in declaration order.
    std::map<int32, CAIShipGroup> m_ShipGroups;
    int32 m_CurrentGroupID = 0;

private:
    CAIComputer* m_Owner = nullptr;

public:
    int32 m_NextAttackTime = 0;
    int32 m_NextPatrolTime = 0;
    int32 m_NextRepairTime = 0;
    std::map<int32, int32> m_BlockedTargets;
    int32 m_NextCheckHelpTime = 0;

private:
    void SearchNewTarget();
    void PlanPatrols();
    void PlanRepairs();
};

// The summed sea strength of the player's ships, towers and forts within the
// radius (20.12) of the position.
inline int32 GetWarshipStrengthNear(int32 player, const CFixedVector3& position, int64 radius)
{
    return CAIShipGroupManager::GetPlayerStrength(player, position, radius);
}
