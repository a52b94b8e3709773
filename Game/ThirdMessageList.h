#pragma once
// The message list of the third parties: what the computer-controlled
// parties say to the local player, with the party selected in its window.
//
// TODO: least form for the game engine core: the selected party, the changed
// flag and the per-tick update entry. The messages, their timing and the
// window come with the events and messages subsystem.

#include "platform/PlatformTypes.h"

class CThirdMessageList
{
public:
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
};
