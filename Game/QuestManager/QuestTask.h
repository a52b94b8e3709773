#pragma once
// The live part of a ship quest: a task spawns and steers ships and tells
// its quest instance whether the quest can go on. The instance owns it.

#include "platform/PlatformTypes.h"

#include <memory>

class CFixedVector3;
class CHandle;
class CInOut;
class CQuestInstance;

class CQuestTask
{
public:
    virtual ~CQuestTask() = default;
    virtual void Reset() = 0;
    virtual void OnStartQuest() = 0;
    virtual void OnEndQuest(bool /*solved*/) {}
    virtual bool Serialize(CInOut& /*ar*/) { return true; }
    virtual void Update() {}
    virtual bool IsStillValid() { return true; }
    virtual bool PingTargets(int32 /*player*/) { return false; }
    virtual bool GetRemainingTime(int32& /*milliseconds*/) { return false; }
    virtual void OnShipDestroyed(int32 /*shipHID*/, int32 /*player*/) {}
    virtual bool CheckPrecondition(int32 /*player*/) { return true; }

    // The task of the first ship-quest group the instance's definition holds
    // (catch ship, escort ship, ship blockade, kill ship, call for help), or null.
    static std::unique_ptr<CQuestTask> CreateForQuest(CQuestInstance* instance);

    CQuestInstance* GetOwner() const { return m_Owner; }

protected:
    // The quest item floats at the ship for its owner; with a message id the
    // message is posted about the floating item. The item's HID, 0 for none.
    int32 DropQuestItem(int32 shipHID, int32 messageID) const;
    // A newly spawned task ship: the quest ship flag and, with an icon, the
    // quest marker for the local player.
    void MarkQuestShip(CHandle& ship, int32 icon) const;
    // The centre of the quest's own named area at height 0; false without one.
    bool GetQuestAreaCentre(CFixedVector3& centre) const;

    CQuestInstance* m_Owner = nullptr;
};
