#pragma once
// A test harness that plays the part of a ship's trade-route script, which
// the AI engine runs in the game: it asks the ship for the stop to sail to
// (29805995), moves it there (MoveToTradeRouteWaypoint, which docks at the
// stop), ticks the world until the ship is docked and trades (29473091),
// all through the scripts' native call entry with the ship's HID.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIAPI.h"

#include <functional>

class CTradeRouteScriptHarness
{
public:
    CTradeRouteScriptHarness(CGameEngine& engine, int32 shipHID) : m_Engine(engine), m_ShipHID(shipHID) {}

    // One native call of the ship's script: the HID below the arguments.
    int32 Call(int32 functionId, std::vector<int32> arguments = {})
    {
        CScriptStack stack {m_ShipHID};
        stack.insert(stack.end(), arguments.begin(), arguments.end());
        if (!CKIAPI::Dispatch(nullptr, functionId, static_cast<int32>(arguments.size()), true, stack) || stack.empty())
            return -1;
        return stack.back();
    }

    struct SVisit {
        int32 m_Waypoint = -1;
        // Whether the ship got docked within the bound.
        bool m_Docked = false;
        int32 m_Traded = 0;
        bool operator==(const SVisit&) const = default;
    };

    // One stop of the cycle: at most maxTicks ticks of the world to dock;
    // onTick runs after every tick (a test's checks or events).
    SVisit SailToNextStop(int32 maxTicks, const std::function<void()>& onTick = {})
    {
        const int32 waypoint = Depart();
        if (waypoint < 0)
            return SVisit {};
        return ArriveAndTrade(waypoint, maxTicks, onTick);
    }

    // The script's first half of a stop: asks for the stop and sets sail
    // (a ship that has to wait for a free dock is not moved); the waypoint,
    // or -1 without one.
    int32 Depart()
    {
        const int32 waypoint = Call(CPropertyShip::kFunctionNextWaypoint);
        CPropertyWalking* walking = Walking();
        if (waypoint < 0 || !walking)
            return -1;
        walking->MoveToTradeRouteWaypoint(waypoint);
        return waypoint;
    }

    // The second half: the script waits for the docking (or the bound) and trades.
    SVisit ArriveAndTrade(int32 waypoint, int32 maxTicks, const std::function<void()>& onTick = {})
    {
        SVisit visit;
        visit.m_Waypoint = waypoint;
        for (int32 tick = 0; tick < maxTicks && !visit.m_Docked; ++tick) {
            m_Engine.SimulateTick();
            if (onTick)
                onTick();
            CPropertyWalking* walking = Walking();
            visit.m_Docked = walking && walking->m_DockStatus == CPropertyWalking::DOCK_DOCKED;
        }
        visit.m_Traded = Call(CPropertyShip::kFunctionTradeAtWaypoint, {waypoint});
        return visit;
    }

    // The ship's HID changes with its owner.
    void SetShip(int32 shipHID) { m_ShipHID = shipHID; }
    int32 GetShip() const { return m_ShipHID; }

    CPropertyWalking* Walking() const
    {
        CHandle* ship = GetHandleByHID(m_ShipHID, m_Engine.GetWorldManager());
        return ship ? static_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    }

private:
    CGameEngine& m_Engine;
    int32 m_ShipHID;
};
