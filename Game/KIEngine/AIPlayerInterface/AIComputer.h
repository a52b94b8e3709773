#pragma once
// The computer player of one player: its building, economy and military
// planning over the native functions of groups 22 and 26.
//
// TODO: least form (issue "Computer player object, native-function table and
// building patterns"): only the removal notice that the game objects call;
// the computer player's lists and planning, its native functions and its
// savegame come with that issue.

#include "platform/PlatformTypes.h"

class CHandle;

class CAIComputer {
public:
    explicit CAIComputer(int32 playerId) : m_PlayerID(playerId) {}
    virtual ~CAIComputer() = default;

    // The object goes (reason: why); nothing for another player's object.
    // TODO: the object leaves the computer player's lists and planning.
    void OnObjectRemoved(int32 reason, CHandle* object);

    int32 GetPlayerID() const { return m_PlayerID; }

private:
    int32 m_PlayerID;
};
