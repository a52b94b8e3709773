#pragma once
// The game engine's side of the strategy map window "STRATEGYMAP".
//
// TODO: least form for the game engine core: the game-engine pointer. The
// map, the trade-route editor and its notices come with the strategy map
// subsystem.

class CGameEngine;

class CStrategyMapWrapper
{
public:
    void SetGameEngine(CGameEngine* gameEngine) { m_GameEngine = gameEngine; }
    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    // The player of the selected entry; -1 when none is selected.
    // TODO: the map's entries come with the strategy map subsystem; until
    // then nothing is selected.
    int32 GetSelectedPlayer() const { return -1; }

private:
    CGameEngine* m_GameEngine = nullptr;
};
