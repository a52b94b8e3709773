#pragma once
// The turning wheels of the production, military and shipyard menus, and
// the instant pickup's cooldown, which the manufactory menu and the
// right-click frame share.

#include "platform/PlatformTypes.h"

class CGameEngine;
class CGUIWnd;
class CHandle;

namespace ObjectMenuWheel
{
// One turn's length for a productivity in percent: 600000 / v ms (6000 at
// 100 %), 0 (standing still) for v <= 0.
int32 PeriodOfProductivity(int32 value);
// Gives the window a rotation record when it has none (starting at 12
// o'clock); a period above 0 turns it once per period, 0 freezes it where
// it stands.
void SetTurning(CGUIWnd* window, int32 periodMs);
// Whether the window's wheel turns now.
bool IsTurning(const CGUIWnd* window);
} // namespace ObjectMenuWheel

// The instant pickup's cooldown per island. The last pickup time is kept on
// the clicking machine only (out of the island's saved and checksummed
// state), so every participant keeps the same game state.
class CInstantPickupClock
{
public:
    // The share of the cooldown done (0 to 100) for a pickup at last (-1
    // none) seen at now; 100 when no cooldown holds.
    static int32 Done(int32 now, int32 last, int32 length);
    // The island's last pickup time, -1 when none.
    static int32 LastPickup(int32 islandID);
    // The "Transporter" cooldown length; 0 without balancing data.
    static int32 CooldownLength();
    // Forgets every island's time (a new level).
    static void Reset();
    // The island's cooldown when it has run out: the time is stored, 0x50000014
    // is posted for the object and 0 answered; otherwise nothing is posted and
    // the share still to run (1 to 100) is answered.
    static int32 PostForIsland(CGameEngine* engine, int32 islandID, int32 hid);
    // The pickup of the building: when its island's cooldown has run out,
    // the time is stored and 0x50000014 is posted; whether it was posted.
    static bool Post(CGameEngine* engine, CHandle* building);
};
