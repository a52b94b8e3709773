#pragma once
// Plain records that several subsystems fill and pass around (a game
// message, a text format), and the process's small random helpers for values
// that need not be equal on every machine: seeds, names, ids. The simulation
// never calls them; it draws from the game engine's random table.

#include "engine/base/FixedVector.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"

// One entry of the player's in-game message queue. The member names are the
// element names under which the queue saves a message.
class CGameMessage
{
public:
    // Raw 20.12 value of the "no position" default, -262144.0 in each axis.
    static constexpr int64 kNoPosition = -0x40000000LL;
    // One step below the unset value: the message opens the missions menu.
    static constexpr int64 kMissionPosition = kNoPosition - 1;

    CGameMessage() { Construct(); }
    // Reset, then marked new.
    void Construct();
    // Every member to its default but the two texts and the menu name.
    void Reset();
    // Frees the texts.
    void Destroy();
    // The savegame form: every member but the local flags, under its name.
    bool Serialize(CInOut& ar);
    // The position counts as set above the unset raw x value.
    bool HasPosition() const { return m_EventPosition.m_x > kNoPosition; }

    int32 m_MsgId = -1;
    int32 m_SoundId = -1;
    int32 m_titleID = -1;
    CZQStringW m_Text;
    int32 m_islandID = -1;
    int32 m_GUID = 0;
    int32 m_GUID2 = 0;
    int32 m_playerID = -1;
    int32 m_playerID2 = -1;
    int32 m_iconVariation = 0;
    int32 m_waresAmount = 0;
    int32 m_moneyAmount = 0;
    int32 m_traderouteID = -1;
    int32 m_treatypartnerID = -1;
    int32 m_menuParam = -1;
    int32 m_customValue = 0;
    CZQStringW m_customString;
    int32 m_IconGUID = 0;
    int32 m_type = 2;
    CFixedVector3 m_EventPosition {kNoPosition, kNoPosition, kNoPosition};
    // Local state, not saved.
    BYTE m_Flag = 0;
    int32 m_HID = 0;
    CZQString m_menuID;
    uint32 m_timeStamp = 0;
    BYTE m_isNew = 1;
    // Local state, not saved: the duplicate test ignores m_HID (m_Flag2) and
    // m_EventPosition (m_Flag3).
    BYTE m_Flag2 = 0;
    BYTE m_Flag3 = 0;
};

// A 32-bit value from the C run-time generator (15 bits a call): three
// calls, each after the first multiplying by 32767, wrapping at 32 bits.
uint32 Random32();
// Random32 modulo (maximum - minimum), made non-negative, plus minimum.
int32 RandomRange(int32 minimum, int32 maximum);
// Seeds the C run-time generator from the process timer's raw count.
void SeedRandomFromTimer();
