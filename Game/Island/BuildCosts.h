#pragma once
// What building costs a player: the record the island's cost operations fill
// and the request they sum. Negative values are credits (refunds).

#include "platform/PlatformTypes.h"

#include <map>

// Money and honour in whole units; goods by ware index 1..67 in kg.
struct SBuildCosts {
    int32 money = 0;
    int32 honor = 0;
    std::map<int32, int32> goods;

    bool operator==(const SBuildCosts&) const = default;
    bool IsEmpty() const { return money == 0 && honor == 0 && goods.empty(); }
};

// The objects a player wants (GUID -> count) and the costs of an object that
// the new one replaces, subtracted in full.
struct SBuildCostRequest {
    int32 player = -1;
    std::map<int32, int32> guids;
    SBuildCosts replaced;
};

// Results of the cost checks.
enum ECostCheck : int32 {
    COSTCHECK_OK = 0,
    COSTCHECK_NO_MONEY = 1,
    COSTCHECK_NO_HONOR = 2,
    // Also: no such player, or no warehouse of the player on the island.
    COSTCHECK_NO_GOODS = 3,
};

// Demolition refund modes (a game-wide setting).
enum EDemolitionRefund : int32 {
    REFUND_NONE = 0,
    REFUND_HALF = 1,
    REFUND_FULL = 2,
};
