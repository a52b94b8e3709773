#pragma once
// The in-game message queue: the news the local player sees during the game,
// newest first, filtered, bounded, with the play-time messages that come due
// as the game runs and the spoken lines of the messages' texts.

#include "engine/base/InOut.h"
#include "Game/SharedRecords.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class CGameEngine;

// The spoken lines of one text, each with the real time before which it is
// not used again, and the variant counter of the positioned lines.
struct CMessageSpeechEntry {
    std::vector<int32> m_Lines;
    std::vector<int32> m_NextUse;
    int32 m_Variant = 0;
};

class CGameMessageQueue
{
public:
    // A line played at a place is not played again for this long (real ms).
    static constexpr int32 kLineReuseMs = 15000;

    explicit CGameMessageQueue(CGameEngine* gameEngine);
    virtual ~CGameMessageQueue() = default;
    CGameMessageQueue(const CGameMessageQueue&) = delete;
    CGameMessageQueue& operator=(const CGameMessageQueue&) = delete;

    // One game tick: 100 ms more idle time, then the play-time messages due
    // by the main control's accumulated play time (timer counts).
    void Tick(int64 playTime);
    void PostPlaytimeMessages(int64 playTime);

    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    // The spoken lines of every text with in-game message settings.
    void BuildSpeechTable();
    const CMessageSpeechEntry* FindSpeechEntry(int32 textGUID) const;
    // The notification sound's handle, or 0 or less when none played.
    int32 PlayMessageSpeech(int32 textGUID, bool speechBusy);
    // One of the text's lines as a positioned sound, with a chance of percent; the handle or -1.
    int32 PlayMessageSoundAt(int32 textGUID, int32 percent, const float position[3], int32 soundValue);

    bool Serialize(CInOut& ar);
    // Removes the messages that concern the player (their m_playerID).
    void RemovePlayerMessages(int32 player);
    // The newest message: opens the window its menu names (the build menu
    // through the game engine), else moves the camera to its object or its
    // place; a mission message shows the missions menu at its goals card.
    // Nothing with an empty list.
    void JumpToLatestMessage();
    // Filters and queues a copy at the front.
    void AddMessage(const CGameMessage& message);
    bool IsBlockedOrDuplicate(const CGameMessage& message) const;

    // News-panel operations.
    int32 GetMessageCount() const;
    // A copy of the message at an index (newest 0); false outside the list.
    bool GetMessage(int32 index, CGameMessage& message) const;
    void MarkMessageRead(int32 index);
    // Pings the message's source on the minimap: its object when its menu
    // names no window, else its event position; nothing beyond the end.
    void PingMessageSource(int32 position);
    void RemoveMessageAtSlot(int32 slot);
    void Clear();
    void SetPlayerMessagesBlocked(int32 player, bool blocked);
    void SetMessageBlocked(int32 textGUID, bool blocked);
    void SetMessagesEnabled(bool enabled) { m_MessagesEnabled = enabled; }
    int32 GetListFirst() const { return m_ListFirst; }
    void SetListFirst(int32 first) { m_ListFirst = first; }
    int32 GetIdleTime() const { return m_idleTime; }
    void SetIdleTime(int32 idle) { m_idleTime = idle; }
    const std::map<int32, int32>& GetNextMessageShowTimes() const { return m_NextMessageShowTime; }
    const std::set<int32>& GetBlockedMessageGUIDs() const { return m_BlockedMessageGUIDs; }
    // A copy of the list in arrival order: oldest first, newest last.
    std::vector<CGameMessage> GetMessages() const;

    virtual int32 Notify(int32, int32) { return 0; }

private:
    // The index a slot names, or -1.
    int32 SlotIndex(int32 slot) const;
    int32 WorldTime() const;

    CGameEngine* m_GameEngine;
    // The simulation step and GUI handlers both reach the queue: one lock.
    mutable std::recursive_mutex m_Lock;
    std::deque<CGameMessage> m_deqMsg;
    int32 m_ListFirst = 0;
    int32 m_idleTime = 0;
    int64 m_PlaytimeMark = 0;
    std::map<int32, CMessageSpeechEntry> m_SpeechTable;
    bool m_MessagesEnabled = true;
    std::map<int32, int32> m_NextMessageShowTime;
    std::set<int32> m_BlockedPlayers;
    std::set<int32> m_BlockedMessageGUIDs;
};
