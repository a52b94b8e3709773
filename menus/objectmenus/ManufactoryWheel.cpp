/*
 * Turns the wheel windows of the object menus and times the instant pickup for each island.
 * SetTurning keeps a wheel's state in the window's rotation record (period, start tick, offset
 * tick), and IsTurning reads it back from there; a non-zero offset tick marks a frozen wheel. The
 * pickup methods share one map from island ID to game time. Post finds the building's island and
 * hands over to PostForIsland, which asks Done about the cooldown and, once that has run out,
 * stores the time before it posts the command.
 */
#include "menus/objectmenus/ManufactoryWheel.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUIWnd.h"
#include "platform/Clock.h"

#include <map>

namespace ObjectMenuWheel
{
// The period a wheel keeps while frozen, for the angle it stands at.
constexpr uint32 kFrozenPeriod = 6000;

// Integer division: 50 gives 12000 ms, 150 gives 4000 ms. The test also keeps zero out of the
// divisor.
int32 PeriodOfProductivity(int32 value) { return value > 0 ? 600000 / value : 0; }

void SetTurning(CGUIWnd* window, int32 periodMs)
{
    if (!window)
        return;
    const uint32 now = Platform::GetTickCount();
    SGUIRotation* rotation = window->GetRotation();
    if (!rotation) {
        rotation = new SGUIRotation;
        rotation->m_Function = 0;
        rotation->m_Period = periodMs > 0 ? static_cast<uint32>(periodMs) : kFrozenPeriod;
        rotation->m_StartTick = now;
        // A set offset tick holds the angle (the drawing moves the start along).
        rotation->m_OffsetTick = periodMs > 0 ? 0 : now;
        window->SetRotation(rotation);
        return;
    }
    if (periodMs > 0) {
        const uint32 period = static_cast<uint32>(periodMs);
        if (rotation->m_OffsetTick != 0) {
            // Moves the start by the time spent frozen, so the wheel goes on from the angle it
            // stood at: frozen at 5000 and resumed at 8000, the start moves 3000 ahead.
            rotation->m_StartTick += now - rotation->m_OffsetTick;
            rotation->m_OffsetTick = 0;
        }
        if (rotation->m_Period != period) {
            // The same angle at the new speed.
            const uint64 phase = (now - rotation->m_StartTick) % rotation->m_Period;
            // Scales the elapsed part of the turn: 1500 of 6000 is a quarter, so at a period of
            // 12000 the start lies 3000 back, again a quarter. The product is taken in 64 bits,
            // where two 32-bit factors cannot overflow.
            rotation->m_StartTick = now - static_cast<uint32>(phase * period / rotation->m_Period);
            rotation->m_Period = period;
        }
    } else if (rotation->m_OffsetTick == 0) {
        // Reached only while the wheel still turns, so repeated freezing keeps the first offset
        // tick.
        rotation->m_OffsetTick = now;
    }
}

bool IsTurning(const CGUIWnd* window)
{
    const SGUIRotation* rotation = window ? window->GetRotation() : nullptr;
    return rotation && rotation->m_Period > 0 && rotation->m_OffsetTick == 0;
}
} // namespace ObjectMenuWheel

namespace
{
std::map<int32, int32>& PickupTimes()
{
    static std::map<int32, int32> times;
    return times;
}
} // namespace

int32 CInstantPickupClock::Done(int32 now, int32 last, int32 length)
{
    if (last < 0 || length == 0)
        return 100;
    const int64 elapsed = int64{now} - last;
    // A game time before the last pickup counts as run out, so a clock that starts again cannot
    // lock an island.
    if (elapsed < 0 || elapsed > length)
        return 100;
    // Truncates: 15000 of 60000 gives 25, and 100 comes out only when the whole length has passed.
    // PostForIsland can therefore take 100 alone as permission.
    const int64 done = elapsed * 100 / length;
    return static_cast<int32>(done > 100 ? 100 : done);
}

int32 CInstantPickupClock::LastPickup(int32 islandID)
{
    // find leaves the map as it is; the index operator would enter time 0 for an island that was
    // merely asked about.
    const auto it = PickupTimes().find(islandID);
    return it == PickupTimes().end() ? -1 : it->second;
}

int32 CInstantPickupClock::CooldownLength()
{
    const SBalancingTransporter* transporter = g_pBalancing ? g_pBalancing->GetTransporter() : nullptr;
    return transporter ? transporter->m_QuickTransportCooldown : 0;
}

void CInstantPickupClock::Reset() { PickupTimes().clear(); }

int32 CInstantPickupClock::PostForIsland(CGameEngine* engine, int32 islandID, int32 hid)
{
    IMainControlLink* link = engine ? engine->GetMainControlLink() : nullptr;
    if (!link)
        return 0;
    const int32 now = engine->GetGameTime();
    const int32 done = Done(now, LastPickup(islandID), CooldownLength());
    if (done != 100)
        return 100 - done;
    PickupTimes()[islandID] = now;
    link->PostGameCommand({OBJECTCMD_CALL_TRANSPORTER, 1, hid});
    return 0;
}

bool CInstantPickupClock::Post(CGameEngine* engine, CHandle* building)
{
    CIsland* island = building ? building->GetGameIsland() : nullptr;
    // The link is tested here as well because PostForIsland answers 0 without one, which would
    // read as posted below.
    if (!island || !engine || !engine->GetMainControlLink())
        return false;
    return PostForIsland(engine, island->GetIslandID(), building->m_ID) == 0;
}
