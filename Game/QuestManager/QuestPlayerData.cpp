#include "Game/QuestManager/QuestPlayerData.h"

#include "engine/base/InOut.h"

bool SerializeQuestPlayerState(CInOut& ar, CQuestPlayerData& data)
{
    bool ok = ar.SerializeInt64("m_StartHonourPoints", data.m_StartHonourPoints);
    ok = ar.SerializeIntDefault("m_QuestLevel", data.m_QuestLevel, 0) && ok;
    ok = ar.SerializeIntDefault("m_AutoInvitationCallCount", data.m_AutoInvitationCallCount, 0) && ok;
    // Writing never changes the record, so the state only lands when reading.
    int32 state = data.m_QuestState;
    ok = ar.SerializeIntDefault("m_QuestState", state, 0) && ok;
    if (ar.IsReading())
        data.m_QuestState = state;
    return ok;
}
