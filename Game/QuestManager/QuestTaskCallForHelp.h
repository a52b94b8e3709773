#pragma once
// The quest's owner is attacked by an enemy player: the taking-part players
// help by sinking the enemy's ships, each of which drops the quest item.

#include "Game/QuestManager/QuestTask.h"
#include "platform/PlatformTypes.h"

class CQuestDataCallForHelpQuest;

class CQuestTaskCallForHelp : public CQuestTask
{
public:
    void Reset() override { m_EnemyPlayerID = -1; }
    void OnStartQuest() override;
    bool Serialize(CInOut& ar) override;
    bool IsStillValid() override;
    bool PingTargets(int32 player) override;
    void OnShipDestroyed(int32 shipHID, int32 player) override;
    bool CheckPrecondition(int32 player) override { return FindEnemy(player) != -1; }
    // The first player 0..7 fit to attack the owner while the helper helps;
    // -1 when none.
    int32 FindEnemy(int32 helper) const;

    int32 m_EnemyPlayerID = -1;

private:
    const CQuestDataCallForHelpQuest* Data() const;
    // The quest item's pieces in the world.
    int32 CountQuestItems() const;
};
