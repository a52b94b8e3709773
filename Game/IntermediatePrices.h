#pragma once
// The market prices of the running game: per key (a product 1..67, or the
// GUID of an item or tradable asset) the current price pair. Items and
// assets keep their base prices; the goods are recomputed at a fixed
// interval of game time from what the warehouses offer for sale. The game
// engine owns one, ticks it every simulation step and saves it.

#include "Game/Island/PricePair.h"

#include <map>

class CGameEngine;
class CInOut;

class CIntermediatePrices
{
public:
    explicit CIntermediatePrices(CGameEngine* engine = nullptr);

    // Base prices of every item and tradable asset, then the goods.
    void Init();
    // Once per game tick (100 ms of game time).
    void Tick();
    // The goods 1..67 from the sell slots' supply; nothing without price balancing data.
    void Recompute();
    // (0, 0) for a key without entry.
    CPricePair Lookup(int32 key) const;
    // The "k" / "v" pairs in key order inside the current element (the game
    // engine's "m_intermediatePrices"); reading merges into the table and
    // restarts the schedule at 0.
    bool Serialize(CInOut& ar);
    // The schedule's game time as its own element of the game engine's
    // members, after the table: a loaded game recomputes at the ticks the
    // saved one would have. A savegame without it restarts the schedule at 0.
    bool SerializeCounter(CInOut& ar);

    CGameEngine* GetGameEngine() const { return m_Engine; }
    const std::map<int32, CPricePair>& GetPrices() const { return m_Prices; }
    int64 GetCounter() const { return m_Counter; }

private:
    CGameEngine* m_Engine;
    // Saved state.
    std::map<int32, CPricePair> m_Prices;
    // Game time since creation (ms), or since loading a savegame that lacks it.
    int64 m_Counter = 0;
};
