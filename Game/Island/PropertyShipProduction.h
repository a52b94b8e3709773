#pragma once
// The shipyard's production queue (type 28): the ship and ware orders of the
// yard in the order they were placed, the production time and start of the
// first one, the charge and refund of its costs and ship claim, and the
// assembly point where finished ships gather, shown by a marker object while
// the yard is selected.
//
// The property has no Update: the production cycle (start the next
// affordable order, wait, finish it, launch the ship) is the yard's script,
// which drives the queue through CallFunction.

#include "Game/GameObjectProperty.h"

#include <list>

class CHandle;
class CIsland;

class CPropertyShipProduction : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIPPRODUCTION; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override
    {
        return static_cast<int32>(sizeof(*this) + m_Tasks.size() * (sizeof(int32) + 2 * sizeof(void*)));
    }
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    void AddTask(int32 guid) { m_Tasks.push_back(guid); }
    // The last waiting copy goes; the running order is refunded first.
    void RemoveTask(int32 guid);
    bool HasTasks() const { return !m_Tasks.empty(); }
    int32 CountTasks(int32 guid) const;
    // The first order and its percent done; true while it is produced.
    bool GetProgress(int32& guid, int32& percent) const;
    bool CanAfford(int32 guid);
    bool CanAffordAny();
    bool CanBuild(int32 guid) const;
    // "ProductionTime" of the assortment, shortened by the inventor's support.
    int32 GetBuildTime(int32 guid) const;
    // Factor 1 charges, -1 refunds; with check only nothing changes.
    bool ChargeCosts(int32 guid, bool checkOnly, int32 factor);
    void StartNext();
    // The finished GUID; -1 with an empty queue.
    int32 FinishCurrent();
    void DeliverWares(int32 guid);
    // Raw 20.12 world coordinates; the marker follows when both are not 0.
    void SetAssemblyPoint(int64 x, int64 z);
    void ShowAssemblyPoint(bool show);
    void CancelAll();
    void SetMaintenanceIdle(bool idle);

    const std::list<int32>& GetTasks() const { return m_Tasks; }
    int64 GetAssemblyPointX() const { return m_AssemblyPointX; }
    int64 GetAssemblyPointZ() const { return m_AssemblyPointZ; }
    int32 GetAssemblyPointID() const { return m_AssemblyPointID; }
    int32 GetProductionTime() const { return m_ProductionTime; }
    int32 GetProductionStart() const { return m_ProductionStart; }

private:
    CHandle* GetHandle() const;
    // The first affordable order to the head; false when none is affordable.
    bool MoveAffordableToFront();
    // The running head's refund, the script's code 100, maintenance idle.
    void RefundRunning(int32 guid);

    // Saved state, in the stored order.
    int32 m_ProductionTime = 0;
    // -1 not producing.
    int32 m_ProductionStart = -1;
    std::list<int32> m_Tasks;
    // (0, 0) is no point.
    int64 m_AssemblyPointX = 0;
    int64 m_AssemblyPointZ = 0;
    int32 m_AssemblyPointID = 0;
};
