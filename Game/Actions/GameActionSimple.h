#pragma once
// The short item and talent actions that need no ticking: one class runs
// them all and branches on its kind. Player kinds take player ids as actor
// and target; object kinds take the holder's HID as actor.

#include "Game/Actions/GameActionBase.h"

class CGameActionSimple : public CGameActionBase {
public:
    explicit CGameActionSimple(int32 actionType = GAMEACTION_INGRATIATE) : m_ActionType(actionType) {}

    int32 Start(int32 actor, int32 target) override;
    bool Stop() override;
    int32 GetActionType() const override { return m_ActionType; }
    bool Serialize(CInOut& ar) override;
    void OnGameStarted(bool loaded) override;

    // The player of a "TargetPlayer" value: 0..7 for "Player0".."Player7",
    // the first active player of the faction for "Occident" and "Orient",
    // -1 for "All".
    static int32 ResolveTargetPlayer(int32 targetPlayer);

    int32 m_ActionType;
    // The acting player, the forced treaty's partner or the pet's AI module.
    int32 m_PlayerID = 0;
    int32 m_HID = 0;
    int32 m_LastTreaty = 0;
    int32 m_ConstructedHID = -1;
    int32 m_EffectEndTime = 0;

private:
    int32 StartPlayerKind(int32 actor, int32 target);
    int32 StartObjectKind(int32 actor, int32 target);
    bool StopObjectKind();
};
