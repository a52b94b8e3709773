#pragma once
// The game-information debug output: text pages on the debug channels about
// the running game, drawn by the sync step with the console font.
//
// TODO: least form for the main control, which owns one: the channels, the
// pages and the drawing are not built (the "trigger" channel's lines are
// CTriggerEngine::DumpStateLines).

class CFontContainer;

class CGameInfoDebugOutput
{
public:
    // Draws the pages of the open channels (nothing yet).
    void Draw(CFontContainer* font) { (void)font; }
};
