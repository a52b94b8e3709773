#pragma once
// The balancing part of a player's native interface: balancing data and
// raids (group 11).

#include "Game/KIEngine/KIAPI.h"

// TODO: least form (issue "Native AI functions"): no function of group 11 is
// known yet, every call is unhandled; the raid cooldown is only kept.
class CKIBalancingAPI : public CKIAPIImplementation {
public:
    CKIBalancingAPI() = default;
    explicit CKIBalancingAPI(int32 playerId) : m_PlayerID(playerId) {}
    bool CallFunction(CKIModule* /*module*/, int32 /*functionId*/, CScriptStack& /*stack*/, int32 /*argumentCount*/,
                      int32* /*result*/) override
    {
        return false;
    }

    int32 m_PlayerID = 0;
    int32 m_Unused = 0;
    // The earliest game time of the next raid.
    int32 m_NextRaidCooldown = 0;
};
