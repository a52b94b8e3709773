#include "Game/GUITargets.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"

#include <gtest/gtest.h>

TEST(ListenerTargetTest, FormatSignedValue)
{
    struct Case {
        int32 value;
        bool percent;
        const char* text;
    };
    for (const Case& c : {Case {0, true, "0%"}, Case {5, false, "+5"}, Case {-3, true, "-3%"}, Case {5, true, "+5%"},
                          Case {0, false, "0"}}) {
        CZQStringW out;
        FormatSignedValue(c.value, out, c.percent);
        EXPECT_EQ(out, CZQStringW(c.text)) << c.text;
    }
}

TEST(ListenerTargetTest, IslandWarehouseBounds)
{
    CWorldManager world(nullptr, nullptr, nullptr);
    world.RegisterIsland(2, RECT {0, 0, 4, 4});
    EXPECT_EQ(GetIslandWarehouse(&world, 2, 29), world.GetIsland(2)->GetWarehouse(29));
    EXPECT_NE(GetIslandWarehouse(&world, 2, 29), nullptr);
    EXPECT_EQ(GetIslandWarehouse(&world, 2, 30), nullptr);
    EXPECT_EQ(GetIslandWarehouse(&world, 5, 0), nullptr);
    EXPECT_EQ(GetWarehouseObjectFor(&world, nullptr), nullptr);
}
