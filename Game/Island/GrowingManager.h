#pragma once
// The growing manager: objects that grow into the world (or shrink away)
// over game time, by object HID.

#include "platform/PlatformTypes.h"

// TODO: growth entries, their update and their savegame form are not built.
class CGrowingManager {
public:
    // Advances every growth to the game time.
    void Update(int32 gameTime);
    void Clear();
};
