#pragma once
// A trade ship of a player made on open water within the trading distance of
// an object (5 to 10 tiles off it, the nearest free spot), for the program
// path tests of the ship menu.

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "pathplanner/PathplannerEngine.h"

namespace QuorTest
{

// Null when no spot is free or the ship could not be made.
inline CHandle* MakeShipByObject(CWorldManager& world, const CHandle& object, int32 player, int32 guid)
{
    constexpr int64 kTile = 4096;
    const CFixedVector2 post(object.m_Position.m_x, object.m_Position.m_z);
    CFixedVector2 best;
    int64 bestDistance = -1;
    for (int64 dz = -11; dz <= 11; ++dz)
        for (int64 dx = -11; dx <= 11; ++dx) {
            const CFixedVector2 spot(post.m_x + dx * kTile, post.m_z + dz * kTile);
            const int64 distance = CFixedVector2::Distance(spot, post);
            if (distance < 5 * kTile || distance > 10 * kTile || (bestDistance >= 0 && distance >= bestDistance) ||
                !world.GetPathplanner().IsDiscFree(spot, 3 * kTile, 1))
                continue;
            best = spot;
            bestDistance = distance;
        }
    if (bestDistance < 0)
        return nullptr;
    const CFixedVector3 at(best.m_x, 0, best.m_z);
    return GetHandleByHID(world.CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0), &world);
}

} // namespace QuorTest
