#pragma once
// The quest log of the running game ("m_QuestLog"): one for the whole game.
//
// TODO: least form for the game engine core: ownership only. Entries and the
// savegame form come with the quests subsystem.

class CQuestLog
{
};
