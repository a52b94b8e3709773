#pragma once
// One player's progress in a quest instance.

#include "platform/PlatformTypes.h"

class CInOut;

class CQuestPlayerData
{
public:
    virtual ~CQuestPlayerData() = default;

    int64 m_StartHonourPoints = 0;
    int32 m_QuestLevel = 0;
    int32 m_AutoInvitationCallCount = 0;
    int32 m_QuestState = 0;
};

// The savegame form of one record inside the current element; false when
// the required honour points are missing.
bool SerializeQuestPlayerState(CInOut& ar, CQuestPlayerData& data);
