#pragma once
// The game engine's side of the minimap.
//
// TODO: least form for the game engine core: the back pointer. Pings, marks
// and the overlays come with the information menus subsystem.

class CGameEngine;

class CMiniMapWrapper
{
public:
    explicit CMiniMapWrapper(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}
    CGameEngine* GetGameEngine() const { return m_GameEngine; }

private:
    CGameEngine* m_GameEngine;
};
