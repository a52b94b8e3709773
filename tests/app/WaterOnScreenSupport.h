#pragma once
// Open, discovered water under a pixel of the game view: a place the mouse
// may send a ship to.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "engine/base/FixedVector.h"
#include "menus/hud/SetWindowListener.h"

#include <initializer_list>

namespace QuorTest
{

// The water point under the pixel, with a few tiles of water around it
// (room for a ship); false over land, fog or off the map. The point lies
// where a click there lands: on the height the game's pick keeps over water,
// which under a low camera lies tiles away from the sea level's point.
inline bool WaterAt(CGameEngine& game, int32 x, int32 y, CFixedVector3& at)
{
    CWorldManager* world = game.GetWorldManager();
    CALImplementation* layer = game.GetGameInterface();
    const int32 pixel[2] = {x, y};
    CFixedVector3 ground;
    ground.m_y = CSetWindowListener::kMinimumPickHeight;
    if (!layer->ScreenToWorldFixed(pixel, ground))
        return false;
    if (!world->IsTileDiscovered(static_cast<int32>(ground.m_x >> 12), static_cast<int32>(ground.m_z >> 12)))
        return false;
    for (int64 dx : {-3, 0, 3})
        for (int64 dz : {-3, 0, 3}) {
            CFixedVector3 probe = ground;
            probe.m_x += dx * 4096;
            probe.m_z += dz * 4096;
            if (world->GetTerrainHeight(probe, false, true) >= 0)
                return false;
        }
    at = ground;
    at.m_y = 0;
    return true;
}

} // namespace QuorTest
