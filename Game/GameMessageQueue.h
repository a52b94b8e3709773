#pragma once
// The in-game message queue: the messages the players see during the game,
// with the play-time messages that come due as the game runs.
//
// TODO: least form for the game engine core: ownership and the tick entry.
// Messages, the speech table, news and the savegame form come with the
// events and messages subsystem.

#include "engine/base/InOut.h"
#include "Game/SharedRecords.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;

class CGameMessageQueue
{
public:
    explicit CGameMessageQueue(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}

    // Posts the play-time messages that came due.
    // TODO: no play-time messages exist yet.
    void Tick() {}

    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    // The speech table of the level's messages.
    // TODO: no speech exists yet (events and messages subsystem).
    void BuildSpeechTable() {}
    // The savegame form of the queue.
    // TODO: the messages' stored form comes with the events and messages;
    // nothing is kept yet.
    bool Serialize(CInOut& /*ar*/) { return true; }
    // Removes the messages that belong to a player.
    // TODO: no messages exist yet.
    void RemovePlayerMessages(int32 /*player*/) {}
    // Queues a game message of a text id with its values for the local player.
    // TODO: no messages exist yet; nothing is queued.
    void AddMessage(int32 /*textID*/, const std::vector<int32>& /*values*/) {}
    // Queues a game message record for its player.
    // TODO: least form: the records are kept in order; showing them, their
    // speech, news and the savegame form come with the events and messages.
    void AddMessage(const CGameMessage& message) { m_Messages.push_back(message); }
    const std::vector<CGameMessage>& GetMessages() const { return m_Messages; }

private:
    CGameEngine* m_GameEngine;
    std::vector<CGameMessage> m_Messages;
};
