#pragma once
// The balancing part of a player's native interface: balancing data, the
// category quotes of the residents and the timing of bandit raids (group 11).

#include "Game/KIEngine/KIAPI.h"

// The functions of group 11.
const std::vector<CKIAPIFunctionInfo>& GetKIBalancingFunctionTable();

class CKIBalancingAPI : public CKIAPIImplementation {
public:
    CKIBalancingAPI() = default;
    explicit CKIBalancingAPI(int32 playerId) : m_PlayerID(playerId) {}
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    int32 m_PlayerID = 0;
    int32 m_Unused = 0;
    // The earliest game time of the next raid.
    int32 m_NextRaidCooldown = 0;

private:
    void GetCategoryQuotes(CKIModule* module, CScriptStack& stack);
    void GetRaidProbability(CKIModule* module, CScriptStack& stack, int32& out);
};
