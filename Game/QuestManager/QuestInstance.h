#pragma once
// One running quest: its definition, the player that gives it and its state.

#include "platform/PlatformTypes.h"

class CQuestDataQuest;

// TODO: least form for the players' quest counters: the quest state machine,
// its start, items and rewards come with the quest instances; the quest
// system fills these members.
class CQuestInstance
{
public:
    // The instance id (the quest ids of the islands' lists and of bound goods).
    int32 m_ID = 0;
    // The quest's definition, or null when it has no quest data.
    const CQuestDataQuest* m_QuestData = nullptr;
    // The player that gives the quest (-1 none).
    int32 m_GiverPlayerID = -1;
    // The instance's own test whether it counts as a solved quest.
    bool m_CountsAsSolvedQuest = false;
};
