#pragma once
// A ship that crosses the map, or sails in and waits, and must be destroyed
// before it gets away.

#include "Game/QuestManager/QuestTask.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CAIComputer;
class CFixedVector3;
class CQuestDataCatchShip;

class CQuestTaskCatchShip : public CQuestTask
{
public:
    void Reset() override;
    void OnStartQuest() override;
    void OnEndQuest(bool solved) override;
    bool Serialize(CInOut& ar) override;
    void Update() override;
    bool IsStillValid() override;
    bool PingTargets(int32 player) override;
    bool GetRemainingTime(int32& milliseconds) override;
    void OnShipDestroyed(int32 shipHID, int32 player) override;
    // The catch ship and each escort that is alive.
    int32 CountLiveShips() const;

    int32 m_NextGotoTime = 0;
    int32 m_CatchShipHID = 0;
    int32 m_CatchShipDieTime = -1;
    std::vector<int32> m_EscortShips;

private:
    const CQuestDataCatchShip* Data() const;
    // The owner's computer player takes the catch ship, spawns its escorts
    // at the start and sends them along.
    void SailWithEscorts(CAIComputer& computer, const CFixedVector3& from, const CFixedVector3& to);
};
