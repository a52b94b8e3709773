#pragma once
// The game's in-game menu listeners, one per table index (1 to 33), made at
// the level start and deleted in table order with the game. The game library
// does not link the menus: each entry is made by the creator the program
// installs for its index; an index without a creator stays null.
//
// TODO: least form (issue "Object menus' foundation and the warehouse
// menu"): the entries are plain listeners and the event hook of entry 33 is
// not registered; only entry 15, the placement-mode input, has a creator.

#include "platform/PlatformTypes.h"

#include <array>

class CGameEngine;
class CGUIListener;

class CIngameListenerSet
{
public:
    static constexpr int32 kEntryCount = 33;
    static constexpr int32 kSetWindowListener = 15;
    using Creator = CGUIListener* (*)(CGameEngine* engine);

    CIngameListenerSet() = default;
    ~CIngameListenerSet() { Destroy(); }
    CIngameListenerSet(const CIngameListenerSet&) = delete;
    CIngameListenerSet& operator=(const CIngameListenerSet&) = delete;

    // The creator of a table index (1 to 33); others are ignored.
    static void SetCreator(int32 index, Creator creator)
    {
        if (index >= 1 && index <= kEntryCount)
            s_Creators[index - 1] = creator;
    }
    // The entries in table order.
    void Create(CGameEngine* engine);
    // Deletes the entries in table order; null entries are skipped.
    void Destroy();
    // The entry of a table index, null when none.
    CGUIListener* Get(int32 index) const
    {
        return index >= 1 && index <= kEntryCount ? m_Entries[index - 1] : nullptr;
    }

private:
    std::array<CGUIListener*, kEntryCount> m_Entries{};
    static inline std::array<Creator, kEntryCount> s_Creators{};
};
