#pragma once
// Ships of the quest giver that the player must protect against waves of
// attackers until enough of them survive.

#include "Game/QuestManager/QuestTask.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CQuestDataEscortShip;

class CQuestTaskEscortShip : public CQuestTask
{
public:
    void Reset() override;
    void OnStartQuest() override;
    void OnEndQuest(bool solved) override;
    bool Serialize(CInOut& ar) override;
    void Update() override;
    bool IsStillValid() override;
    bool GetRemainingTime(int32& milliseconds) override;
    void OnShipDestroyed(int32 shipHID, int32 player) override;

    void SpawnShipToEscort();
    void SpawnAttackerShip(int32 escortedHID);
    void HandOverShips();

    int32 m_ShipsToEscortDieTime = -1;
    std::vector<int32> m_ShipsToEscort;
    std::vector<int32> m_AttackerShips;
    int32 m_NextActionTime = 0;
    int32 m_State = 0;

private:
    const CQuestDataEscortShip* Data() const;
};
