#pragma once
// What the played paths read and do in the running program: whether a
// window shows, a click on a window's middle, a player's building, ship or
// unit.

#include "WindowInputSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <vector>

namespace QuorTest
{

// The named window shows with its parents.
inline bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// A click of the button on the window's middle, the pointer moved there first.
inline void ClickOn(CGUIWnd* window, int32 button = Platform::kMouseLeft)
{
    using Platform::EInputEvent;
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    InjectWindowInput(EInputEvent::MouseButtonDown, button, x, y);
    InjectWindowInput(EInputEvent::MouseButtonUp, button, x, y);
}

// The first handle of the GUID that the player owns, from the handle
// registry alone (buildings, ships, units); FindPlayersObject looks through
// every registry. Null without one.
inline CHandle* FindPlayersHandle(CWorldManager* world, int32 guid, int32 player)
{
    std::vector<CBaseObject*> objects;
    world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT{0, 0, world->GetWidth(), world->GetHeight()}, objects);
    for (CBaseObject* object : objects)
        if (object->m_GUID == guid && object->m_PlayerID == player)
            return static_cast<CHandle*>(object);
    return nullptr;
}

} // namespace QuorTest
