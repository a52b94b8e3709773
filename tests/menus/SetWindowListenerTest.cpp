// The building placement's state outlives no game: a game ended while the
// player was placing a building leaves nothing placed for the next one.

#include "menus/hud/SetWindowListener.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 kPeasantHouse = 102001;
// The build menu's notification that starts placing a building.
constexpr int32 kStartPlacing = 400;
} // namespace

TEST(SetWindowListenerPlacement, AGameEndedWhilePlacingLeavesNothingPlacedForTheNext)
{
    {
        CSetWindowListener placement(nullptr);
        const int32 start[] = {kStartPlacing, 1, kPeasantHouse};
        ASSERT_EQ(placement.OnNotification(start), 1);
        ASSERT_EQ(CSetWindowListener::GetPlacementGUID(), kPeasantHouse);
    }
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), -1);
    EXPECT_EQ(CSetWindowListener::GetPlacementPlayer(), -1);
}
