#pragma once
// The short texts that float over the game world where something happened,
// shown in the in-game window "INGAME_MESSAGES_FRAME".
//
// TODO: least form for the game engine core: made and deleted with the game
// engine. Posting, the labels and their movement come with the players and
// economy subsystems.

class CGameEngine;

class CIngameMessageFrame
{
public:
    explicit CIngameMessageFrame(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}
    CGameEngine* GetGameEngine() const { return m_GameEngine; }

private:
    CGameEngine* m_GameEngine;
};
