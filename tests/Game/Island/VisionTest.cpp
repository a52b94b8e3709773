// The vision of a ship: the bundled warship reveals its "VisionRadius" (24
// tiles) around itself for its owner and for players whose treaty with the
// owner is above a trade pact, at its creation and when its owner changes; a
// ship read from a savegame reveals nothing.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include "Components2/GOP/GOPMemPoolManager.h"
#include "Game/GameEngine/WorldManager.h"

#include <string>

namespace
{

class VisionTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        m_Sea = FindSea();
        ASSERT_NE(m_Sea.m_x, 0);
        m_Centre = PositionToTile(m_Sea);
        ASSERT_GE(m_Centre.x, 30);
        ASSERT_LT(m_Centre.x + 30, World()->GetWorldWidth());
    }
    // Whether the tile `distance` tiles east of the ship is discovered for the player.
    bool SeesAt(int32 player, int32 distance)
    {
        return World()->IsDiscovered(player, m_Centre.x + distance, m_Centre.y);
    }

    CFixedVector3 m_Sea;
    POINT m_Centre {0, 0};
};

} // namespace

TEST_F(VisionTest, ANewShipRevealsItsRadiusForItsOwnerAndItsAllies)
{
    ASSERT_NE(Player(1), nullptr);
    ASSERT_NE(Player(2), nullptr);
    ASSERT_NE(Player(3), nullptr);
    Player(1)->SetTreatyStatus(0, TREATY_ALLIANCETREATY);
    Player(2)->SetTreatyStatus(0, TREATY_WAR);
    Player(3)->SetTreatyStatus(0, TREATY_TRADEPACT);
    for (const int32 player : {0, 1, 2, 3})
        ASSERT_FALSE(SeesAt(player, 20)) << player;

    ASSERT_NE(MakeObject(kShip, 0, m_Sea), nullptr);
    struct Case {
        int32 player;
        int32 distance;
        bool seen;
    };
    const Case cases[] = {
        {0, 20, true}, {1, 20, true}, {2, 20, false}, {3, 20, false}, {0, 30, false}, {1, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeesAt(c.player, c.distance), c.seen) << "player " << c.player << " at " << c.distance;
}

TEST_F(VisionTest, AShipThatChangesItsOwnerRevealsItsAreaForTheNewOwner)
{
    CHandle* ship = MakeObject(kShip, 0, m_Sea);
    ASSERT_NE(ship, nullptr);
    ASSERT_FALSE(SeesAt(4, 20));
    ship->ChangeOwner(4, 0);
    EXPECT_EQ(ship->m_PlayerID, 4);
    EXPECT_TRUE(SeesAt(4, 20));
    EXPECT_FALSE(SeesAt(4, 30));
}

TEST_F(VisionTest, AShipReadFromASavegameRevealsNothing)
{
    // A player without ships of its own on the map, whose sight is all the ship's.
    constexpr int32 kOwner = 4;
    const std::string stored = StoredForm(MakeObject(kShip, kOwner, m_Sea));
    // A fresh world, as a savegame load starts from.
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    ASSERT_FALSE(SeesAt(kOwner, 0));

    CTestMemoryFile file(stored);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Object"));
    CBaseObject* ship = World()->GetPoolManager()->AllocateObject(1);
    ASSERT_TRUE(ship->Serialize(archive, true, nullptr));
    archive.EndElement("Object");
    EXPECT_EQ(PositionToTile(ship->m_Position).x, m_Centre.x);
    EXPECT_EQ(ship->m_PlayerID, kOwner);
    EXPECT_FALSE(SeesAt(kOwner, 0));
    EXPECT_FALSE(SeesAt(kOwner, 20));
}
