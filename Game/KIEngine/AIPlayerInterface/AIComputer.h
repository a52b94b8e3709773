#pragma once
// The computer player of one player: its building, economy and military
// planning over the native functions of groups 22 and 26.
//
// TODO: least form (issue "Computer player object, native-function table and
// building patterns"): only the removal notice that the game objects call;
// the computer player's lists and planning, its native functions and its
// savegame come with that issue.

#include "Game/KIEngine/KIAPI.h"
#include "platform/PlatformTypes.h"

class CHandle;

class CAIComputer : public CKIAPIImplementation {
public:
    explicit CAIComputer(int32 playerId) : m_PlayerID(playerId) {}
    ~CAIComputer() override = default;

    // TODO: no function of groups 22 and 26 is known yet; every call is
    // unhandled.
    bool CallFunction(CKIModule* /*module*/, int32 /*functionId*/, CScriptStack& /*stack*/, int32 /*argumentCount*/,
                      int32* /*result*/) override
    {
        return false;
    }

    // The object goes (reason: why); nothing for another player's object.
    // TODO: the object leaves the computer player's lists and planning.
    void OnObjectRemoved(int32 reason, CHandle* object);
    // An object of the player was destroyed by the attacker (0 or a HID).
    // TODO: the computer player's reaction (its lists, planning and revenge)
    // comes with the computer player; the last report is kept.
    virtual void OnObjectDestroyed(int32 hid, int32 attackerHID)
    {
        m_LastDestroyed = hid;
        m_LastDestroyer = attackerHID;
    }
    // The last report; 0 before the first.
    int32 GetLastDestroyed() const { return m_LastDestroyed; }
    int32 GetLastDestroyer() const { return m_LastDestroyer; }

    int32 GetPlayerID() const { return m_PlayerID; }

private:
    int32 m_PlayerID;
    int32 m_LastDestroyed = 0;
    int32 m_LastDestroyer = 0;
};
