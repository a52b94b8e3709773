#pragma once
// The intermediate ware prices of the running game.
//
// TODO: least form for the game engine core: ownership and the tick entry.
// The prices, their update rule and the savegame members come with the
// islands and economy subsystem.

class CIntermediatePrices
{
public:
    // Once per game tick.
    // TODO: no prices exist yet.
    void Tick() {}
};
