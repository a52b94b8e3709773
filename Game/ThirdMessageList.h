#pragma once
// The message list of the third parties: what the computer-controlled
// parties say to the local player, with the party selected in its window.
//
// TODO: least form for the game engine core: the selected party, the changed
// flag and the per-tick update entry. The messages, their timing and the
// window come with the events and messages subsystem.

#include "platform/PlatformTypes.h"

#include <vector>

// One message of a third party: who speaks, in which mood, with which profile.
// TODO: least form for the portraits; the message's texts, answers, times
// and saved form come with the events and messages subsystem.
struct CThirdMessage {
    // -1 none.
    int32 m_PlayerID = -1;
    // 0 Default, 1 Bad, 2 Neutral, 3 Good.
    int32 m_Mood = 0;
    int32 m_ProfileGUID = 0;
};

class CThirdMessageList
{
public:
    // The first of the shown messages, or null.
    const CThirdMessage* GetCurrentMessage() const
    {
        return m_ShownMessages.empty() ? nullptr : &m_ShownMessages.front();
    }

    // Once per game tick.
    // TODO: no third party messages exist yet.
    void Update() {}

    void SetChanged() { m_Changed = true; }
    // Makes the message of that id current.
    // TODO: no third party messages exist yet, so there is nothing to show.
    void ShowMessageByID(int32 /*messageID*/) {}

    // -1 none.
    int32 m_SelectedThirdParty = -1;
    bool m_Changed = false;
    // TODO: filled by the message list of the events and messages subsystem.
    std::vector<CThirdMessage> m_ShownMessages;
};
