#pragma once
// Ships block a trading post until the last of them is sunk.

#include "Game/QuestManager/QuestTask.h"
#include "platform/PlatformTypes.h"

class CQuestTaskShipBlockade : public CQuestTask
{
public:
    void Reset() override {}
    void OnStartQuest() override;
    void OnEndQuest(bool /*solved*/) override {}
    bool Serialize(CInOut& /*ar*/) override { return true; }
    void Update() override {}
    bool IsStillValid() override { return true; }
    void OnShipDestroyed(int32 shipHID, int32 player) override;
};
