// The bundled map's ships sail where they are sent: on the level start,
// through the program's frame loop, a ship ordered to open water with
// MoveTo is somewhere else some ticks later and keeps sailing towards the
// target; a savegame written on the way carries the voyage on.

#include "LevelStartTestSupport.h"

#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"
#include <cmath>
#include <filesystem>

namespace
{

constexpr int64 kTile = 4096;
constexpr int32 kTradeShip = 104001;

class ShipSailPathTest : public CLevelStartFixture
{
protected:
    CHandle* MapShip(int32 guid, int32 player) const
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == player)
                return GetHandleByHID(object->m_ID);
        return nullptr;
    }
    static CPropertyWalking* WalkingOf(CHandle* ship)
    {
        return ship ? dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    }
    static int64 DistanceTo(const CHandle* ship, const CFixedVector2& point)
    {
        return static_cast<int64>(std::hypot(static_cast<double>(ship->m_Position.m_x - point.m_x),
                                             static_cast<double>(ship->m_Position.m_z - point.m_z)));
    }
};

} // namespace

TEST_F(ShipSailPathTest, TheMapsTradeShipSailsToOpenWaterAfterMoveTo)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    CHandle* ship = MapShip(kTradeShip, 0);
    ASSERT_NE(ship, nullptr) << "player 0's trade ship";
    CPropertyWalking* walking = WalkingOf(ship);
    ASSERT_NE(walking, nullptr);
    // The open sea west of the South island, past the North island's coast.
    const CFixedVector2 target(58 * kTile + kTile / 2, 100 * kTile + kTile / 2);
    ASSERT_TRUE(World()->GetPathplanner().IsDiscFree(target, 4 * kTile, 1));
    const CFixedVector3 from = ship->m_Position;
    const int64 start = DistanceTo(ship, target);
    ASSERT_GT(start, 8 * kTile) << "the target is some way off";
    ASSERT_TRUE(walking->MoveTo(target.m_x, target.m_z));
    EXPECT_TRUE(walking->IsMoving());
    for (int32 i = 0; i < 20; ++i)
        ASSERT_TRUE(Tick());
    EXPECT_FALSE(CFixedVector3::Equals(ship->m_Position, from)) << "the ship left its place";
    EXPECT_TRUE(walking->IsMoving());

    // A voyage saved on the way goes on from where it was after loading.
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/voyage.sww", true));
    const int32 hid = ship->m_ID;
    for (int32 i = 0; i < 20; ++i)
        ASSERT_TRUE(Tick());
    const CFixedVector3 ran = GetHandleByHID(hid)->m_Position;
    End();
    ASSERT_TRUE(Start(u"savegames/voyage.sww"));
    for (int32 i = 0; i < 20; ++i)
        ASSERT_TRUE(Tick());
    ship = GetHandleByHID(hid);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->m_Position.m_x, ran.m_x);
    EXPECT_EQ(ship->m_Position.m_z, ran.m_z);
    // And it arrives: at 1.5 tiles a second the way takes well under the bound.
    walking = WalkingOf(ship);
    for (int32 i = 0; i < 1500 && walking->IsMoving(); ++i)
        ASSERT_TRUE(Tick());
    EXPECT_FALSE(walking->IsMoving());
    EXPECT_LT(DistanceTo(ship, target), 2 * kTile)
        << "from " << start / kTile << " tiles away; at " << ship->m_Position.m_x / kTile << ","
        << ship->m_Position.m_z / kTile << " for " << target.m_x / kTile << "," << target.m_z / kTile;
    End();
}
