/*
 * Keeps what one fleet is doing as plain numbers: a state, a list of ship HIDs and the targets,
 * positions and times that go with them. The group manager picks or creates a group, gives ships
 * their tasks under its ID, then calls an order such as Attack or Guard, or writes the public
 * state and escort fields itself. From then on the manager drives the group through DoGameTick.
 * m_Owner and m_GroupID tie it back to the computer player and to its key in the manager's map.
 */
#pragma once
// One fleet of a computer player: ships (by HID, in joining order) that act
// together under one state, stepped once per game second by the group
// manager. Every HID is looked up again where it is used.

#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CAIComputer;
class CAreaShape;
class CProfileDataShipFight;

class CAIShipGroup : public CAccess {
public:
    // The state travels as a bare uint32 through GetState, SetState and m_State, so the type does
    // not stop a number outside this list.
    enum EState : uint32 {
        STATE_IDLE = 0,
        STATE_ATTACK = 1,
        STATE_ESCORT = 2,
        STATE_PATROL = 3,
        STATE_GUARD = 4,
        STATE_KILLQUESTOBJECTS = 5,
        STATE_PREPAREATTACK = 6,
        STATE_GUARDAREA = 7,
    };

    CAIShipGroup();
    bool Serialize(CInOut& archive) override;
    void Reset();

    // --- Accessors --------------------------------------------------------------
    uint32 GetState() const { return m_State; }
    int32 GetGroupID() const { return m_GroupID; }
    int32 GetMainTarget() const { return m_MainTargetHID; }
    int32 GetEscortHID() const { return m_EscortHID; }
    int32 GetShipCount() const { return static_cast<int32>(m_Ships.size()); }
    bool HasShip(int32 hid) const;
    int32 GetPlayerID() const;
    int32 GetStrength() const { return m_Strength; }
    // The ID must equal the key of this group in the manager's map, because ships are assigned and
    // groups are found by that number. The manager calls this for a new group, when its own owner
    // changes and after loading.
    void SetOwner(CAIComputer* owner, int32 groupId)
    {
        m_Owner = owner;
        m_GroupID = groupId;
    }
    CAIComputer* GetOwner() const { return m_Owner; }

    // --- Orders -------------------------------------------------------------------
    void Attack(int32 mainTarget);
    void Patrol();
    void Guard(const CFixedVector3& position, int64 radius);
    void GuardArea(const CZQString& areaName, int64 radius);
    void KillQuestObjects(int32 questId, int32 target);
    void Escort(int32 object, int64 radius);
    void SetState(uint32 state);
    void SetCurrentTarget(int32 hid);

    // --- Membership ----------------------------------------------------------------
    void AddShip(int32 hid);
    void RemoveShip(int32 hid);
    void ReleaseShips();
    void GoHome();
    void LeaveWorld();
    void Flee();
    void SetShipsTask(int32 task);
    void MoveShipsTo(const CFixedVector3& point);

    // --- Queries ---------------------------------------------------------------------
    bool GetPosition(CFixedVector3& out) const;
    int64 GetMaxShipDistance(const CFixedVector3& point) const;
    bool NeedsPreparation() const;
    bool IsInBattle() const;
    int32 GetFleePercentage() const;
    int32 GetStrengthPercentage(const CFixedVector3& point, int64 radius, bool useLocal) const;
    int32 GetStrengthPercentageAtTarget() const;
    void UpdateStrength();
    CFixedVector3 GetAttackPosition() const;
    int32 FindTarget();
    int32 SelectTarget(const CFixedVector3& centre, int64 radius, bool useLocal);

    // The per-second step.
    void DoGameTick();
    void GetDebugText(std::vector<std::string>& lines) const;
    // The group's lines, circles and texts in the world's overlays.
    void DrawDebug() const;

    // Members in declaration order.
    uint32 m_State = STATE_IDLE;
    std::vector<int32> m_Ships;
    int32 m_CurrentTargetHID = 0;
    // The manager compares this one, not the current target, when it strikes out targets that
    // another group is already after.
    int32 m_MainTargetHID = 0;

private:
    CAIComputer* m_Owner = nullptr;
    int32 m_GroupID = 0;
    // Stored result: GetStrength returns it as it stands, so it is as fresh as the last
    // UpdateStrength.
    int32 m_Strength = 0;

public:
    // 0 while nothing is escorted. EscortObject and StopEscort find the groups of an object by
    // comparing this field.
    int32 m_EscortHID = 0;
    int32 m_PatrolStations = 0;
    int32 m_NextMoveTime = 0;
    CFixedVector3 m_GuardPosition;
    // In world units, 4096 to one whole unit; the escort of a trade ship, for example, gets 60 *
    // 4096 = 245760.
    int64 m_ProtectionRadius = 0;
    int32 m_QuestID = 0;
    int32 m_LastIslandID = -1;
    int32 m_AttackTargetStartTime = 0;
    CFixedVector3 m_TargetPosition;
    int32 m_StateStartTime = 0;
    int32 m_NextChangeTargetTime = 0;
    CZQString m_Area;

private:
    const CProfileDataShipFight* Profile() const;
    CAreaShape* FindGroupArea() const;
    void StoreState(uint32 state);
    void GiveShipOrder(int32 hid);
    void ExecuteCurrentAction();
    void MoveGroupTo(const CFixedVector3& point, int64 ringRadius, int64 ringStep);
    void GotoRandomPosition();
    void GotoIsland();
    void GotoBuilding(int32 buildingHid, int32 shipHid);
    void StartPrepareAttack();
    void CheckRepair();
    bool CollectEnemyShips(std::vector<int32>& list, const CFixedVector3& point, int64 radius) const;
    void CollectEnemyTowers(std::vector<int32>& list, const CFixedVector3& point, int64 radius) const;
    bool IsTargetValid(int32 hid) const;
    bool AnyShipMoving() const;
    void DropLostShips();
    void StepState();
};
