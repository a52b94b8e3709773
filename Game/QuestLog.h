#pragma once
// The quest log of the running game ("m_QuestLog"): one for the whole game.
//
// TODO: least form for the game engine core: ownership only. Entries and the
// savegame form come with the quests subsystem.

#include "engine/base/InOut.h"

class CQuestLog
{
public:
    // No entries yet: the element is written empty.
    bool Serialize(CInOut& /*ar*/) { return true; }
};
