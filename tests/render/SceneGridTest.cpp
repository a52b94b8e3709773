#include "render/core/SceneGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SceneGridTest, OnlyCentresInsideTheWorldsCellsAreFiled)
{
    struct SCase
    {
        float x;
        float z;
        bool filed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const SCase cases[] = {
        {0.0f, 0.0f, true},       {100.0f, 3000.0f, true},  {-1.0f, 5.0f, false},       {5.0f, -0.5f, false},
        {inf, 5.0f, false},       {5.0f, std::nanf(""), false}, {1.15e33f, 5.0f, false}, {5.0f, 3.4e38f, false},
        {3.0e10f, 5.0f, true},
    };
    for (const SCase& test : cases) {
        CSceneGrid grid;
        int object = 0;
        const float centre[3] = {test.x, 0.0f, test.z};
        const float extents[3] = {1.0f, 1.0f, 1.0f};
        grid.Insert(centre, &object, 0, extents);
        EXPECT_EQ(grid.Contains(&object, 0), test.filed) << test.x << " " << test.z;
    }
}
