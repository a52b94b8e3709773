/*
 * Tests the helpers that lead from an object id to its handle, from a handle to the main object of
 * its group, from a position to a tile and from a name to its successor, plus the tile radius
 * check. The handle tests use the game folder fixture, and each builds its own 32 by 32 world and
 * fills it through CreateObjectHID. The others are plain calculations and need no fixture.
 */
#include "Game/GameEngine/GameHelpers.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "data/AssetDefinitions.h"
#include "tests/Components2/GOP/GameFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int32 kWarehouse = 101001; // game object
constexpr int32 kStorehouse = 101002; // a game object without a selection GUI type
constexpr int32 kDirtRoad = 101101;  // simple (engine) object
constexpr int32 kShip = 104001;      // game object with the selection GUI type "Ship"

class GameHelpersTest : public CGameFolderTest {};

} // namespace

TEST_F(GameHelpersTest, GetHandleByHIDGivesOnlyGameObjects)
{
    // This has to run before the manager below is constructed, since the one-argument form finds
    // the current manager by itself.
    EXPECT_EQ(GetHandleByHID(1), nullptr); // no world manager
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(32, 32);
    // A tile is 4096 units wide, so this is the corner of tile (5, 5), well inside the world.
    const CFixedVector3 at(4096 * 5, 0, 4096 * 5);
    const int32 game = manager.CreateObjectHID("", 0, "", 0, &at, 0, kWarehouse, 0, 0);
    const int32 engine = manager.CreateObjectHID("", 0, "", 0, &at, 0, kDirtRoad, 0, 0);
    ASSERT_GT(game, 0);
    ASSERT_GT(engine, 0);
    CHandle* handle = GetHandleByHID(game);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->m_ID, game);
    EXPECT_EQ(GetHandleByHID(game, &manager), handle);
    struct SCase {
        int32 m_HID;
        const char* m_What;
    };
    // An engine object has a valid positive id but still yields no handle. Only two objects were
    // created, so engine + 50 belongs to neither.
    const SCase nulls[] = {{-1, "-1"}, {0, "0"}, {engine, "engine-only"}, {engine + 50, "unknown"}};
    for (const SCase& c : nulls)
        EXPECT_EQ(GetHandleByHID(c.m_HID, &manager), nullptr) << c.m_What;
}

// For an object without group or snap partner, ResolveGroupHandle falls back to the handle it was
// given, while the other two helpers return null.
TEST_F(GameHelpersTest, GroupHandleResolvesToItselfWithoutGroup)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(32, 32);
    const CFixedVector3 at(4096 * 5, 0, 4096 * 5);
    CHandle* handle = GetHandleByHID(manager.CreateObjectHID("", 0, "", 0, &at, 0, kWarehouse, 0, 0));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ResolveGroupHandle(handle), handle);
    EXPECT_EQ(GetGroupMainObject(handle), nullptr);
    EXPECT_EQ(GetFirstObjectGroupMember(handle), nullptr);
    EXPECT_EQ(ResolveGroupHandle(nullptr), nullptr);
}

TEST_F(GameHelpersTest, GroupMainObjectIsTheMemberWithASelectionGUIType)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(32, 32);
    const CFixedVector3 at(4096 * 5, 0, 4096 * 5);
    // Made from kStorehouse, which has no selection GUI type, so the ship is the only member that
    // qualifies as main object.
    const int32 warehouse = manager.CreateObjectHID("", 0, "", 0, &at, 0, kStorehouse, 0, 0);
    const int32 ship = manager.CreateObjectHID("", 0, "", 0, &at, 0, kShip, 0, 0);
    const int32 partner = manager.CreateObjectHID("", 0, "", 0, &at, 0, kStorehouse, 0, 0);
    ASSERT_NE(GetHandleByHID(ship), nullptr);
    // The ship comes second in the list, so finding it shows that the type decides and not the
    // position.
    manager.AddObjectGroup({warehouse, ship});
    // The partner is linked by snapping only and never joins the group.
    manager.SetSnapPartners(partner, warehouse);
    EXPECT_EQ(GetGroupMainObject(GetHandleByHID(warehouse)), GetHandleByHID(ship));
    EXPECT_EQ(ResolveGroupHandle(GetHandleByHID(warehouse)), GetHandleByHID(ship));
    EXPECT_EQ(ResolveGroupHandle(GetHandleByHID(ship)), GetHandleByHID(ship));
    // An object outside the group reaches it through its snap partner.
    EXPECT_EQ(ResolveGroupHandle(GetHandleByHID(partner)), GetHandleByHID(ship));
    // Here the order in the group does count: the first member is returned although it is not the
    // main object.
    EXPECT_EQ(GetFirstObjectGroupMember(GetHandleByHID(partner)), GetHandleByHID(warehouse));
}

TEST(GameHelpers, PositionToTileShiftsTowardsMinusInfinity)
{
    struct SCase {
        int64 m_X, m_Z;
        LONG m_TileX, m_TileY;
    };
    // Negative values tell a shift from a division: -1 / 4096 truncates to 0, but the tile must be
    // -1, and -4097 must give -2.
    const SCase cases[] = {
        {0, 0, 0, 0},           {4095, 4096, 0, 1},     {-1, -4096, -1, -1},
        {-4097, -1, -2, -1},    {4096 * 300 + 7, 12, 300, 0},
    };
    for (const SCase& c : cases) {
        // The height of 99 must not matter; the tile's y comes from the world's z.
        const POINT tile = PositionToTile(CFixedVector3(c.m_X, 99, c.m_Z));
        EXPECT_EQ(tile.x, c.m_TileX) << c.m_X;
        EXPECT_EQ(tile.y, c.m_TileY) << c.m_Z;
        const POINT flat = PositionToTile(CFixedVector2(c.m_X, c.m_Z));
        EXPECT_EQ(flat.x, c.m_TileX);
        EXPECT_EQ(flat.y, c.m_TileY);
    }
}

TEST(GameHelpers, NextFreeNameCountsOnOrAppendsTwo)
{
    struct SCase {
        const char* m_Name;
        const char* m_Next;
    };
    // Only a positive number standing as the last word is counted on, so "Ship 3 4" becomes "Ship
    // 3 5", while 0, x7 and 7a are treated as text. 99999999999 does not fit into 32 bits and also
    // gets a 2 appended. A trailing space is kept, which leaves two spaces before the 2.
    const SCase cases[] = {
        {"Ship", "Ship 2"},           {"Ship 2", "Ship 3"},       {"Big Ship 9", "Big Ship 10"},
        {"Ship 0", "Ship 0 2"},       {"Ship x7", "Ship x7 2"},   {"Ship 7a", "Ship 7a 2"},
        {"", " 2"},                   {"Ship ", "Ship  2"},       {"Ship 99999999999", "Ship 99999999999 2"},
        {"Ship 3 4", "Ship 3 5"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CZQString(NextFreeName(CZQString(c.m_Name))), CZQString(c.m_Next)) << c.m_Name;
}

// The far corner of tile (0, 0) is about 5793 units from the centre, inside a radius of 6144 but
// outside 4096, even though the point (100, 100) itself is only about 141 units away.
TEST(GameHelpers, TileInRadiusNeedsAllFourCorners)
{
    const CFixedVector3 centre(0, 0, 0);
    // Tile (0, 0): its far corner (1, 1) lies sqrt(2) tiles away.
    EXPECT_TRUE(IsTileInRadius(CFixedVector3(100, 0, 100), centre, 4096 * 3 / 2));
    EXPECT_FALSE(IsTileInRadius(CFixedVector3(100, 0, 100), centre, 4096));
    // Tile (-1, -1) seen from the origin is the same distance.
    EXPECT_TRUE(IsTileInRadius(CFixedVector3(-100, 0, -100), centre, 4096 * 3 / 2));
    // The near corner of tile (5, 0) lies exactly on the radius, but its far corner (6, 1) is
    // about 6.08 tiles away.
    EXPECT_FALSE(IsTileInRadius(CFixedVector3(4096 * 5, 0, 0), centre, 4096 * 5));
    // A negative radius contains nothing, not even the tile at the centre.
    EXPECT_FALSE(IsTileInRadius(CFixedVector3(0, 0, 0), centre, -1));
}
