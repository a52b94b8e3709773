#pragma once
// A feature that works as an upgrade of a player while it lasts: its effect
// in the player's upgrade list and in the player's list on every island.

#include "Game/Actions/GameActionBase.h"

class CGameActionUpgrade : public CGameActionBase {
public:
    int32 Start(int32 player, int32 target) override;
    bool Stop() override;
    int32 GetActionType() const override { return GAMEACTION_UPGRADE; }
    bool Serialize(CInOut& ar) override;

    int32 m_PlayerID = 0;
};
