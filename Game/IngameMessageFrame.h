#pragma once
// The short texts that float over the game world where something happened,
// shown in the in-game window "INGAME_MESSAGES_FRAME".
//
// TODO: least form for the game engine core: made and deleted with the game
// engine. Posting, the labels and their movement come with the players and
// economy subsystems.

#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;

class CIngameMessageFrame
{
public:
    explicit CIngameMessageFrame(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}
    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    // Shows the text of the text id at a world position.
    // TODO: the label itself comes with the players and economy subsystems;
    // only the last request is kept.
    void AddMessage(int32 textId, const CFixedVector3& position)
    {
        m_LastTextId = textId;
        m_LastPosition = position;
    }
    // The text id of the last message, -1 before the first.
    int32 GetLastTextId() const { return m_LastTextId; }
    // Floats a text at a world position (hid: the object concerned).
    // TODO: the label comes with the floating messages; only the texts are kept.
    void AddFloatingText(const CZQStringW& text, const CFixedVector3& /*position*/, int32 /*hid*/)
    {
        m_FloatingTexts.push_back(text);
    }
    const std::vector<CZQStringW>& GetFloatingTexts() const { return m_FloatingTexts; }

private:
    CGameEngine* m_GameEngine;
    int32 m_LastTextId = -1;
    CFixedVector3 m_LastPosition;
    std::vector<CZQStringW> m_FloatingTexts;
};
