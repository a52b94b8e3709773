#pragma once
// The game-information debug output: text pages on the debug channels about
// the running game, drawn by the sync step with the console font.
//
// TODO: least form for the main control, which owns one: the channels, the
// pages and the drawing are not built (the "trigger" channel's lines are
// CTriggerEngine::DumpStateLines). Until a debug client can choose the
// channel, the "shipai" page is collected and shown while the AI debug
// display is on.

#include "al/ALTextRenderer.h"

#include <string>
#include <vector>

class CALImplementation;
class CFontContainer;

class CGameInfoDebugOutput
{
public:
    // Where the page's text block starts on the screen.
    static constexpr int32 kPageLeft = 160;
    static constexpr int32 kPageTop = 40;

    // Draws the pages of the open channels (nothing yet).
    void Draw(CFontContainer* font) { (void)font; }

    // One frame of the ship AI's page while the game's state stands still:
    // with the AI debug display on, the fleet text of every computer player
    // is collected and drawn under the channel's name, each line one text
    // height lower, then the fleets' overlays and their legend go to the
    // layer. Off, the page is empty and nothing is drawn.
    void UpdateShipAI(CALImplementation* layer);

    const std::vector<std::string>& GetLines() const { return m_Lines; }
    const CALTextRenderer& GetText() const { return m_Text; }

private:
    std::vector<std::string> m_Lines;
    CALTextRenderer m_Text;
};
