// Exploring the bundled map as a player does: a click selects one of the
// player's ships, a right click on the minimap sends it to a place, and the
// game runs until the ship has lifted the fog there.

#pragma once

#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "menus/MiniMapWrapper.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace QuorTest
{
// The local player's first ship of the bundled start, the one that explores.
constexpr int32 kExplorerShip = 104001;

// A click of the button on the minimap at a world position (20.12); false
// without a shown minimap.
inline bool ClickMinimapAt(CGameEngine& engine, int64 x, int64 z, int32 button)
{
    CMiniMapWrapper* map = engine.GetMiniMap();
    CGUIWnd* placeholder = GetGUIElementMap().FindWnd("MINIMAP_PLACEHOLDER");
    if (!map || !placeholder || !placeholder->IsVisible(true))
        return false;
    const POINT inside = map->WorldToMinimap(x, z);
    const RECT screen = placeholder->GetScreenRect(false);
    const RECT pixels = placeholder->GetPixelRect();
    const int32 sw = std::max<int32>(screen.right - screen.left, 1);
    const int32 sh = std::max<int32>(screen.bottom - screen.top, 1);
    const int32 px = pixels.left + inside.x * (pixels.right - pixels.left) / sw;
    const int32 py = pixels.top + inside.y * (pixels.bottom - pixels.top) / sh;
    using Platform::EInputEvent;
    InjectWindowInput(EInputEvent::MouseMove, 0, px, py);
    InjectWindowInput(EInputEvent::MouseButtonDown, button, px, py);
    InjectWindowInput(EInputEvent::MouseButtonUp, button, px, py);
    return true;
}

// A right click there sends the selected ships; a left click moves the camera.
inline bool RightClickMinimapAt(CGameEngine& engine, int64 x, int64 z)
{
    return ClickMinimapAt(engine, x, z, Platform::kMouseRight);
}

// The explorer ship selected by a click, sent by the minimap to the place,
// then frames until the place's tile is discovered for the local player (at
// most the given count). Reports the step that did not hold.
template <class FramesUntil>
bool ExploreWithOwnShip(CGameEngine& engine, const CFixedVector3& place, int32 width, int32 height,
                        const FramesUntil& framesUntil, int32 frames)
{
    CWorldManager* world = engine.GetWorldManager();
    CBaseObject* ship = world ? FindOwnObject(engine, kExplorerShip) : nullptr;
    const int32 tileX = static_cast<int32>(place.m_x / 4096);
    const int32 tileZ = static_cast<int32>(place.m_z / 4096);
    if (!ship) {
        std::fprintf(stderr, "explore: the player has no explorer ship\n");
        return false;
    }
    if (world->IsTileDiscovered(tileX, tileZ))
        return true;
    const int32 hid = ship->m_ID;
    if (!ClickObjectOnScreen(engine, *ship, width, height, framesUntil) ||
        !framesUntil(5, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == hid; })) {
        std::fprintf(stderr, "explore: the click does not select the ship\n");
        return false;
    }
    if (!RightClickMinimapAt(engine, place.m_x, place.m_z)) {
        std::fprintf(stderr, "explore: no minimap to send the ship with\n");
        return false;
    }
    if (!framesUntil(frames, [&] { return world->IsTileDiscovered(tileX, tileZ); })) {
        const CBaseObject* at = world->FindObject(hid);
        std::fprintf(stderr, "explore: tile %d %d still in the fog, the ship at %lld %lld\n", tileX, tileZ,
                     at ? static_cast<long long>(at->m_Position.m_x / 4096) : -1LL,
                     at ? static_cast<long long>(at->m_Position.m_z / 4096) : -1LL);
        return false;
    }
    return true;
}

// ExploreWithOwnShip for each Kontor of the player that lies in the fog, by
// the islands' order, until none is left there.
template <class FramesUntil>
bool ExploreKontorsOf(CGameEngine& engine, int32 player, int32 width, int32 height, const FramesUntil& framesUntil,
                      int32 frames)
{
    CWorldManager* world = engine.GetWorldManager();
    for (bool sailed = true; sailed;) {
        sailed = false;
        // A copy: the game runs while the ship sails.
        std::vector<int32> kontors;
        for (const auto& [id, island] : world->GetIslands())
            if (island)
                for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_KONTOR, player))
                    kontors.push_back(hid);
        for (const int32 hid : kontors) {
            const CBaseObject* kontor = world->FindObject(hid);
            if (!kontor || world->IsTileDiscovered(static_cast<int32>(kontor->m_Position.m_x / 4096),
                                                   static_cast<int32>(kontor->m_Position.m_z / 4096)))
                continue;
            const CFixedVector3 place = kontor->m_Position;
            if (!ExploreWithOwnShip(engine, place, width, height, framesUntil, frames))
                return false;
            sailed = true;
        }
    }
    return true;
}
} // namespace QuorTest
