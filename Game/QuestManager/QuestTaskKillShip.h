/*
 * Declares the kill-ship quest task, whose every update calls SpawnShip and leaves the pacing to
 * that method.
 */
#pragma once
// Hostile ships keep spawning until enough of them are sunk.

#include "Game/QuestManager/QuestTask.h"
#include "platform/PlatformTypes.h"

class CQuestDataKillShip;

class CQuestTaskKillShip : public CQuestTask
{
public:
    void Reset() override { m_NextSpawnShipTime = 0; }
    void OnStartQuest() override;
    void OnEndQuest(bool solved) override;
    bool Serialize(CInOut& ar) override;
    void Update() override { SpawnShip(); }
    void OnShipDestroyed(int32 shipHID, int32 player) override;
    void SpawnShip();

    // Earliest game time of the next spawn attempt; 0 means at once.
    int32 m_NextSpawnShipTime = 0;

private:
    const CQuestDataKillShip* Data() const;
};
