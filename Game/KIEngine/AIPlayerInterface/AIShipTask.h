#pragma once
// The single-ship orders of a computer player's ships that no group steers:
// repair, go home, escort, leave the world, buy and use an item, run away.
// One task per ship HID, stepped once per game second.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CAIComputer;
class CHandle;

class CAIShipTask : public CAccess {
public:
    enum EState : int32 {
        STATE_NONE = 0,
        STATE_REPAIR = 1,
        STATE_GOHOME = 2,
        STATE_ESCORT = 3,
        STATE_LEAVEWORLD = 4,
        STATE_GOTOKONTOR = 5,
        STATE_USEITEM = 6,
        STATE_RUNAWAY = 7,
    };

    bool Serialize(CInOut& archive) override;
    void Init(int32 task, int32 hid);
    // Issues the task's order; false only when an item use finds no target.
    bool Execute();
    // The per-second step; false once the task has ended.
    bool Update();
    bool UseItem();
    // The nearest war ship of a player at war (or without treaty) within the radius; 0 none.
    int32 FindNearestEnemyWarShip(int64 radius) const;
    void GetDebugText(std::vector<std::string>& lines) const;
    void DrawDebug() const;

    int32 m_HID = 0;
    int32 m_EscortHID = 0;
    int32 m_Task = 0;
    int32 m_State = STATE_NONE;
    int32 m_NextMoveTime = 0;
    int32 m_RepairHID = 0;
    int32 m_QuestID = 0;
    int32 m_ExecuteOrderTime = -1;
    int32 m_TargetPlayerID = -1;
    int32 m_ItemGUID = 0;
    int32 m_TargetHID = 0;

private:
    CAIComputer* Computer() const;
    void TakeControl(CHandle* ship) const;
    void RepairOrder(CHandle* ship);
    void HomeOrder(CHandle* ship) const;
    void EdgeOrder(CHandle* ship) const;
    bool UseItemStep(CHandle* ship);
    // On reaching the edge for a running quest: its quest item floats there.
    void DropQuestItemAtEdge(const CHandle& ship) const;
};

class CAIShipTaskManager : public CAccess {
public:
    bool Serialize(CInOut& archive) override;
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    CAIComputer* GetOwner() const { return m_Owner; }

    CAIShipTask& GetTask(int32 hid);
    const CAIShipTask* FindTask(int32 hid) const;
    CAIShipTask& SetTask(int32 hid, int32 group, int32 task);
    CAIShipTask& Flee(int32 hid);
    CAIShipTask& RunAway(int32 hid);
    CAIShipTask& GoHome(int32 hid);
    CAIShipTask& Repair(int32 hid);
    void Escort(int32 hid, int32 escorted, int32 group);
    void LeaveWorld(int32 hid, int32 questId, int32 delay);
    void ShipToEscort(int32 hid, int32 questId);
    void BuyItem(int32 hid, int32 player, int32 item, int32 target);
    void RemoveTask(int32 hid) { m_ShipTasks.erase(hid); }
    int32 CountShipsAtRepairBuilding(int32 building) const;
    void DoGameTick();
    void GetDebugText(std::vector<std::string>& lines) const;
    // Every task's overlays, while the AI debug display is on.
    void DrawDebug() const;

    std::map<int32, CAIShipTask> m_ShipTasks;

private:
    CAIComputer* m_Owner = nullptr;
};
