/*
 * Files objects by their centre in a tree of square cells and collects the ones a camera can see.
 * The first tests insert and remove objects and read the tree's shape and boxes directly. The
 * later ones set up an engine with shadow, camera and light managers, fix the view and sometimes a
 * sun, create the layers, insert objects and then call the grid's update. The update widens the
 * view towards the sun and fills the lists of visible objects per layer, so the layers and
 * managers must be in place before it runs.
 */
#include "render/core/SceneGrid.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cstring>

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
    // A centre of -0.5 would become cell 0 if it were simply cut to an integer, so the sign has to
    // be tested on the coordinate itself. With cells 16 units wide, 3.0e10 is cell 1875000000,
    // which still fits a signed 32-bit index, while 1.15e33 is far beyond it.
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

namespace
{
// An engine with the three managers the grid's update asks for.
struct SGridEngine
{
    // The engine keeps plain pointers to the managers, which are members of this struct.
    SGridEngine()
    {
        engine.m_Managers[MANAGER_SHADOW] = &shadows;
        engine.m_Managers[MANAGER_CAMERA] = &cameras;
        engine.m_Managers[MANAGER_LIGHT] = &lights;
        cameras.Init();
    }
    // Members are destroyed in reverse order, so the managers go before the engine. Clearing the
    // pointers first keeps the engine from holding dead ones while it is destroyed.
    ~SGridEngine()
    {
        engine.m_Managers[MANAGER_SHADOW] = nullptr;
        engine.m_Managers[MANAGER_CAMERA] = nullptr;
        engine.m_Managers[MANAGER_LIGHT] = nullptr;
    }
    // Planes 0 and 1 face along z, 2 to 5 bound x and y; the view is x in
    // [0, 50], everything else open.
    void SetView()
    {
        // A point is inside a plane when the normal times the point plus the distance is not
        // negative. For x = 10 planes 2 and 3 give 10 and 40, for x = 300 plane 3 gives -250.
        const float planes[6][4] = {{0, 0, 1, 1e6f}, {0, 0, -1, 1e6f}, {1, 0, 0, 0},
                                    {-1, 0, 0, 50},  {0, 1, 0, 1e6f},  {0, -1, 0, 1e6f}};
        // Given as up to date, not derived from a pose.
        CCamera* camera = cameras.GetCurrentCamera();
        std::memcpy(camera->m_Planes, planes, sizeof(planes));
        camera->m_DirtyFlags = 0;
    }
    // The direction is the way the light travels, so (0, -1, 0) is a sun straight overhead. The
    // light is described and its range computed before it is switched on.
    void SetSun(float x, float y, float z)
    {
        SLightDescription description {};
        description.m_Type = 1;
        description.m_Direction[0] = x;
        description.m_Direction[1] = y;
        description.m_Direction[2] = z;
        CLight* sun = lights.TakeLight();
        sun->SetLightDescription(description)->ComputeLightRange();
        lights.SwitchOn(sun);
    }

    CTestDevice device;
    CTestRenderEngine engine {&device};
    CShadowManager shadows;
    CCameraManager cameras;
    CLightManager lights;
};

const float kUnit[3] = {1.0f, 1.0f, 1.0f};

void InsertAt(CSceneGrid& grid, void* object, float x, float z)
{
    const float centre[3] = {x, 0.0f, z};
    grid.Insert(centre, object, 0, kUnit);
}

// The centre leads to the cell to search, so it must lie in the cell the object was filed in.
void RemoveAt(CSceneGrid& grid, void* object, float x, float z)
{
    const float centre[3] = {x, 0.0f, z};
    grid.Remove(centre, object, 0);
}
} // namespace

TEST(SceneGridTest, AFarPointMakesAHigherRootAboveBoth)
{
    CSceneGrid grid;
    int a = 0;
    int b = 0;
    InsertAt(grid, &a, 8.0f, 8.0f);
    ASSERT_NE(grid.GetRoot(), nullptr);
    EXPECT_EQ(grid.GetRoot()->m_Level, 0);
    InsertAt(grid, &b, 1008.0f, 8.0f);
    // The root is read again, because an insert can put a new cell above the old one.
    const CSceneGrid::SCell* root = grid.GetRoot();
    // Cells 0 and 63 first meet at level 6 (1024 units).
    EXPECT_EQ(root->m_Level, 6);
    EXPECT_EQ(root->m_CellX, 0);
    ASSERT_NE(root->m_Children[0], nullptr);
    // The far cell lies in the upper half of the root in x and in the lower half in z, which is
    // slot 2.
    ASSERT_NE(root->m_Children[2], nullptr);
    EXPECT_EQ(root->m_Children[0]->m_Level, 0) << "levels between are skipped";
    EXPECT_EQ(root->m_Children[2]->m_CellX, 63);
    // The root's box encloses the objects and not the cells: 8 - 1 = 7 and 1008 + 1 = 1009.
    EXPECT_EQ(root->m_Min[0], 7.0f);
    EXPECT_EQ(root->m_Max[0], 1009.0f);
    EXPECT_TRUE(grid.Contains(&a, 0));
    EXPECT_TRUE(grid.Contains(&b, 0));
}

TEST(SceneGridTest, RemovalTakesEmptyCellsAndTheirLoneParentsAway)
{
    CSceneGrid grid;
    int a = 0;
    int b = 0;
    int c = 0;
    InsertAt(grid, &a, 8.0f, 8.0f);
    InsertAt(grid, &b, 24.0f, 8.0f);
    InsertAt(grid, &c, 1000.0f, 8.0f);
    // a, b and c fall into cells 0, 1 and 62. The first two meet at level 1 in a cell of 32 units,
    // and that one meets c's cell at level 6.
    const CSceneGrid::SCell* root = grid.GetRoot();
    ASSERT_EQ(root->m_Level, 6);
    ASSERT_EQ(root->m_Children[0]->m_Level, 1);

    // Another cell's centre leaves the object filed.
    RemoveAt(grid, &a, 40.0f, 8.0f);
    EXPECT_TRUE(grid.Contains(&a, 0));

    // a's cell goes, and its parent left with one child goes too; the root keeps two children.
    RemoveAt(grid, &a, 8.0f, 8.0f);
    EXPECT_FALSE(grid.Contains(&a, 0));
    root = grid.GetRoot();
    EXPECT_EQ(root->m_Level, 6) << "the grandparent stays";
    ASSERT_NE(root->m_Children[0], nullptr);
    EXPECT_EQ(root->m_Children[0]->m_Level, 0);
    EXPECT_EQ(root->m_Children[0]->m_CellX, 1);
    EXPECT_EQ(root->m_Min[0], 23.0f) << "the box follows";

    // b's cell goes and the root with a single child goes with it.
    RemoveAt(grid, &b, 24.0f, 8.0f);
    root = grid.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_Level, 0);
    EXPECT_EQ(root->m_CellX, 62);
    // The remaining cell moves up to be the root and must lose its link to the parent that was
    // removed.
    EXPECT_EQ(root->m_pParent, nullptr);
    RemoveAt(grid, &c, 1000.0f, 8.0f);
    EXPECT_EQ(grid.GetRoot(), nullptr);
}

TEST(SceneGridTest, AnObjectInsideTheBoxKeepsTheListsBox)
{
    CSceneGrid grid;
    int big = 0;
    int small = 0;
    const float centre[3] = {8.0f, 0.0f, 8.0f};
    const float large[3] = {4.0f, 4.0f, 4.0f};
    grid.Insert(centre, &big, 0, large);
    grid.Insert(centre, &small, 0, kUnit);
    // The large object spans 4 to 12 and the small one 7 to 9. The small one touches no side of
    // the list's box, so its removal leaves the box as it is. Taking the large one out shrinks the
    // box to 7.
    grid.Remove(centre, &small, 0);
    EXPECT_EQ(grid.GetRoot()->m_Min[0], 4.0f);
    grid.Insert(centre, &small, 0, kUnit);
    grid.Remove(centre, &big, 0);
    EXPECT_EQ(grid.GetRoot()->m_Min[0], 7.0f) << "the touching object's removal recomputes the box";
}

TEST(SceneGridTest, TheViewCollectsWhatItSeesWithTheFirstCascadeInShadowMode0)
{
    SGridEngine world;
    world.SetView();
    CSceneGrid grid(&world.engine);
    // The second argument says whether the layer collects cascade masks. A layer that does has one
    // mask per visible object, at the same index.
    grid.EnsureLayer(0, true);
    grid.EnsureLayer(1, false);
    int seen = 0;
    int far = 0;
    int street = 0;
    InsertAt(grid, &seen, 10.0f, 8.0f);
    InsertAt(grid, &far, 300.0f, 8.0f);
    const float centre[3] = {20.0f, 0.0f, 8.0f};
    grid.Insert(centre, &street, 1, kUnit);
    grid.Update();
    const CSceneGrid::SLayer* objects = grid.GetLayer(0);
    ASSERT_EQ(objects->m_Visible.size(), 1u);
    EXPECT_EQ(objects->m_Visible[0], &seen);
    ASSERT_EQ(objects->m_CascadeMasks.size(), 1u);
    EXPECT_EQ(objects->m_CascadeMasks[0], 0x2000u);
    ASSERT_EQ(grid.GetLayer(1)->m_Visible.size(), 1u);
    EXPECT_TRUE(grid.GetLayer(1)->m_CascadeMasks.empty()) << "streets collect no cascades";

    // Without a shadow manager nothing is collected.
    world.engine.m_Managers[MANAGER_SHADOW] = nullptr;
    // The lists of the earlier update must be emptied here and not left over from the last frame.
    grid.Update();
    EXPECT_TRUE(grid.GetLayer(0)->m_Visible.empty());
}

TEST(SceneGridTest, TheFrustumIsWidenedTowardsTheSun)
{
    struct SCase
    {
        const char* m_Name;
        float m_Sun[3];
        // The far x plane's distance after the widening.
        float m_FarX;
        float m_NearZ;
    };
    // With a length of 30 and a height of 3, the horizontal reach is sqrt(900 - 9), about 29.85.
    const float horizon = std::sqrt(900.0f - 9.0f);
    const SCase cases[] = {
        {"overhead", {0.0f, -1.0f, 0.0f}, 50.0f, 1e6f},
        {"at the horizon, towards -x", {-1.0f, 0.0f, 0.0f}, 50.0f + horizon, 1e6f},
        {"at the horizon, towards +x", {1.0f, 0.0f, 0.0f}, 50.0f, 1e6f},
    };
    for (const SCase& test : cases) {
        SGridEngine world;
        world.SetView();
        world.SetSun(test.m_Sun[0], test.m_Sun[1], test.m_Sun[2]);
        CSceneGrid grid(&world.engine);
        grid.EnsureLayer(0, true);
        int object = 0;
        InsertAt(grid, &object, 10.0f, 8.0f);
        grid.Update();
        EXPECT_NEAR(grid.GetFrustum()[3][3], test.m_FarX, 1e-3f) << test.m_Name;
        EXPECT_EQ(grid.GetFrustum()[0][3], test.m_NearZ) << test.m_Name << ": the first two planes stay";
    }
}

TEST(SceneGridTest, AnObjectBeyondTheViewIsCollectedWhenItsShadowMayReachIt)
{
    SGridEngine world;
    world.SetView();
    world.SetSun(-1.0f, -0.2f, 0.0f);
    CSceneGrid grid(&world.engine);
    grid.EnsureLayer(0, true);
    int object = 0;
    // 10 units beyond x = 50: a sun this low casts shadows 14.7 units long.
    InsertAt(grid, &object, 61.0f, 8.0f);
    grid.Update();
    EXPECT_EQ(grid.GetLayer(0)->m_Visible.size(), 1u);
}
