#pragma once
// The program-path tests' ships: the landing of the set-up's start ship
// and the open water by a trading post, the nearest 5 to 10 tiles from the
// post, where a ship lies within the trading distance (the bundled map's
// own ships lie farther off). A played path sails the player's ship there;
// unit fixtures make one there.

#include "PathSupport.h"

#include "engine/base/FixedVector.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "app/MainControl.h"
#include "pathplanner/PathplannerEngine.h"

namespace QuorTest
{

// False when no open water lies there.
inline bool OpenWaterBy(CWorldManager& world, const CHandle& post, CFixedVector3& at)
{
    constexpr int64 kTile = 4096;
    const CFixedVector2 centre(post.m_Position.m_x, post.m_Position.m_z);
    CFixedVector2 best;
    int64 bestDistance = -1;
    for (int64 dz = -11; dz <= 11; ++dz)
        for (int64 dx = -11; dx <= 11; ++dx) {
            const CFixedVector2 spot(centre.m_x + dx * kTile, centre.m_z + dz * kTile);
            const int64 distance = CFixedVector2::Distance(spot, centre);
            if (distance < 5 * kTile || distance > 10 * kTile || (bestDistance >= 0 && distance >= bestDistance) ||
                !world.GetPathplanner().IsDiscFree(spot, 3 * kTile, 1))
                continue;
            best = spot;
            bestDistance = distance;
        }
    if (bestDistance < 0)
        return false;
    at = CFixedVector3(best.m_x, 0, best.m_z);
    return true;
}

// Null when no open water lies there or the object was not made.
inline CHandle* PlaceTradeShipBy(CWorldManager& world, const CHandle& post, int32 player, int32 guid)
{
    CFixedVector3 at;
    if (!OpenWaterBy(world, post, at))
        return nullptr;
    return GetHandleByHID(world.CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0), &world);
}

// The ship sails to the open water by the post, as a right click on the
// water there sends it (the move order of a group of one); false when no
// open water lies there.
inline bool SailToTradingPost(CWorldManager& world, const CHandle& ship, const CHandle& post)
{
    constexpr int32 kCmdGroupMove = 0x70000020;
    CFixedVector3 at;
    if (!OpenWaterBy(world, post, at))
        return false;
    g_MainControl->PostGameCommand(
        {kCmdGroupMove, 4, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z), 1, ship.m_ID});
    return true;
}

// The set-up's start ship, which lies off the player's Kontor with the
// building goods (wood, tools, stone) in its first holds.
constexpr int32 kStartShipGUID = 104101;

// The local player's start ship once it lies at the player's Kontor on
// its main island; null when it has none or it never lies there.
template <class FramesUntil>
CHandle* StartShipAtKontor(CGameEngine& engine, const FramesUntil& framesUntil)
{
    CWorldManager& world = *engine.GetWorldManager();
    const int32 player = engine.m_CurPlayerID;
    CHandle* ship = FindPlayersHandle(&world, kStartShipGUID, player);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    CIsland* home = world.GetIsland(world.GetPlayerMainIsland(player));
    const int32 kontor = home ? home->GetWarehouseHID(player) : -1;
    if (!transport || !shipProperty || kontor < 1 ||
        !framesUntil(600, [&] { return shipProperty->GetFirstTradePartner() == kontor; }))
        return nullptr;
    return ship;
}

// The landing: once the start ship lies at the player's Kontor, its first
// hold goes ashore there, as the player's unload click posts it; the holds
// behind close up. The tons unloaded; 0 when the ship never lies there or
// nothing came ashore within the frames.
template <class FramesUntil>
int32 LandFirstHold(CGameEngine& engine, const FramesUntil& framesUntil)
{
    CHandle* ship = StartShipAtKontor(engine, framesUntil);
    if (!ship)
        return 0;
    CWorldManager& world = *engine.GetWorldManager();
    const int32 player = engine.m_CurPlayerID;
    auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    CIsland* home = world.GetIsland(world.GetPlayerMainIsland(player));
    const int32 kontor = home->GetWarehouseHID(player);
    const TransportSlot first = transport->GetSlot(0);
    if (first.m_amount <= 0)
        return 0;
    g_MainControl->PostGameCommand(
        {OBJECTCMD_WAREHOUSE_LOAD, 6, ship->m_ID, home->GetIslandID(), kontor, 0, -first.m_amount, 0});
    if (!framesUntil(60, [&] {
            return transport->GetSlot(0).m_productType != first.m_productType ||
                   transport->GetSlot(0).m_amount < first.m_amount;
        }))
        return 0;
    const TransportSlot now = transport->GetSlot(0);
    return first.m_amount - (now.m_productType == first.m_productType ? now.m_amount : 0);
}

} // namespace QuorTest
