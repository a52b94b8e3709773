#include "Game/Player.h"

CPlayer::CPlayer(CGameEngine* gameEngine, int32 playerID) : m_PlayerID(playerID), m_GameEngine(gameEngine) {}

void CPlayer::ReInit()
{
    m_GameEndStatus = 0;
    m_LastAttacker = -1;
    m_LastAttackTime = 0;
}

int32 CPlayer::GetTreatyStatus(int32 other) const
{
    return other >= 0 && other < kPlayerCount ? m_TreatyStatus[other] : TREATY_NONE;
}

void CPlayer::SetTreatyStatus(int32 other, int32 status)
{
    if (other >= 0 && other < kPlayerCount)
        m_TreatyStatus[other] = status;
}

namespace
{
constexpr int32 kResourceCount = 3;
constexpr int64 kResourceLimit = 999999999LL * 1024;
} // namespace

int64 CPlayer::GetResource(int32 index) const
{
    return index >= 0 && index < kResourceCount ? m_Resource[index] >> 10 : 0;
}

void CPlayer::SetResourceRaw(int32 index, int64 raw)
{
    if (index < 0 || index >= kResourceCount)
        return;
    m_Resource[index] = raw > kResourceLimit ? kResourceLimit : (raw < -kResourceLimit ? -kResourceLimit : raw);
}

int32 CPlayer::GetTradePricePercent(int32, int32, bool) const { return 100; }

int32 CPlayer::GetReputationLevel(int32 other) const
{
    return other >= 0 && other < kPlayerCount ? m_ReputationLevel[other] : 0;
}

void CPlayer::SetReputationToLevel(int32 other, int32 level)
{
    if (other >= 0 && other < kPlayerCount && level >= 0 && level <= 3)
        m_ReputationLevel[other] = level;
}

void CSelectionGroupManager::InitNames()
{
    for (CZQStringW& name : m_groupName)
        name = CZQStringW();
}

const CZQStringW& CSelectionGroupManager::GetGroupName(int32 group) const
{
    static const CZQStringW s_Empty;
    return group >= 0 && group < kGroupCount ? m_groupName[group] : s_Empty;
}
