#pragma once
// What the game reads of the diplomacy menu (entry 26 of the in-game
// listener set): its layout step at the level start and its values by key
// (1 the offer tribute level, 2 the demand tribute level, 3 + n the player
// of ring slot n; -1 for a key without a value).

#include "platform/PlatformTypes.h"

class IDiplomacyMenuState
{
public:
    static constexpr int32 kOfferTributeLevelKey = 1;
    static constexpr int32 kDemandTributeLevelKey = 2;
    static constexpr int32 kFirstSlotKey = 3;

    virtual ~IDiplomacyMenuState() = default;
    virtual void UpdateLayout() = 0;
    virtual int32 GetDiplomacyValue(int32 key) const = 0;
    // The demand level back to "none chosen" when the pop-ups close.
    virtual void ResetDemandTributeLevel() = 0;
};
