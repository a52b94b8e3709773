// Loading a savegame and continuing equals running on: the bundled map runs,
// a savegame is written, the game runs on recording a digest of its "save"
// section and the checksum counter's increment per tick; then the game ends,
// the savegame starts through InitGame, and the same ticks give the same
// two series. The two games run one after the other, never at once.

#include "LevelStartTestSupport.h"

#include "PathSupport.h"
#include "TradeShipSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"

namespace
{

class LevelSaveContinueTest : public CLevelStartFixture
{
};

} // namespace

TEST_F(LevelSaveContinueTest, TheLoadedGameRunsOnLikeTheGameItWasSavedFrom)
{
    for (const bool binary : {true, false}) {
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << binary;
        for (int32 i = 0; i < 5; ++i)
            ASSERT_TRUE(Tick());
        // In the game folder: a start's level text names no file outside it.
        std::filesystem::create_directories("savegames");
        const std::string file = binary ? "savegames/continue_bin.sww" : "savegames/continue_text.sww";
        ASSERT_TRUE(WriteSavegame(file, binary));
        const size_t savedDigest = Digest();
        std::vector<std::string> ranTexts;
        const std::vector<STickRecord> ran = RecordTicks(20, &ranTexts);
        End();
        ASSERT_EQ(m_Control->m_GameEngine, nullptr);

        ASSERT_TRUE(Start(Platform::Utf8ToUtf16(file.c_str())));
        ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
        EXPECT_EQ(Digest(), savedDigest) << "the loaded game is the saved one";
        std::vector<std::string> loadedTexts;
        const std::vector<STickRecord> loaded = RecordTicks(20, &loadedTexts);
        ASSERT_EQ(loaded.size(), ran.size());
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
            const std::string difference = FirstDifference(ranTexts[i], loadedTexts[i]);
            ASSERT_TRUE(difference.empty()) << "tick " << i << (binary ? " binary" : " text") << "\n" << difference;
        }
        End();
    }
}

// The claim the shipyard reserved for an order comes back with the savegame:
// the ships it re-makes book nothing.
TEST_F(LevelSaveContinueTest, TheUsedShipClaimComesBackWithTheSavegame)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    const int64 before = World()->GetShipClaimUsed(0);
    World()->AddShipClaimUsed(0, 3 * 4096);
    World()->AddShipClaimUsed(5, 2048);
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/claim.sww", true));
    End();
    ASSERT_TRUE(Start(u"savegames/claim.sww"));
    EXPECT_EQ(World()->GetShipClaimUsed(0), before + 3 * 4096);
    EXPECT_EQ(World()->GetShipClaimUsed(5), 2048);
    End();
}

// The claims come from the residents by the bundled balancing: a claim a
// peasant, so player 0's four peasant houses give four of each kind, and
// after its trade ship, warship and the set-up's start ship one ship claim
// is left for the shipyard.
TEST_F(LevelSaveContinueTest, TheBundledMapsPlayerHasTheClaimsOfItsResidents)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    constexpr int32 kPeasant = 7;
    const int32 peasants = World()->GetResidentCountOfLevel(0, kPeasant);
    EXPECT_EQ(peasants, 4);
    EXPECT_EQ(World()->GetShipClaimTotal(0), int64 {peasants} * 4096);
    EXPECT_EQ(World()->GetMilitaryClaimTotal(0), int64 {peasants} * 4096);
    EXPECT_GE(World()->GetMilitaryClaimTotal(0), 4 * 4096);
    EXPECT_EQ(World()->GetShipClaimUsed(0), 3 * 4096);
    EXPECT_GE(World()->GetShipClaimTotal(0) - World()->GetShipClaimUsed(0), 4096);

    // With the claim checks on, the map's shipyard takes an order for a trade
    // ship on a free claim, and books it.
    ASSERT_FALSE(World()->AreClaimChecksOff());
    constexpr int32 kShipyard = 109004;
    constexpr int32 kTradeShip = 104001;
    std::vector<CBaseObject*> objects;
    World()->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, World()->GetWidth(), World()->GetHeight()},
                              objects);
    CPropertyShipProduction* yard = nullptr;
    for (CBaseObject* object : objects)
        if (object->m_GUID == kShipyard && object->m_PlayerID == 0)
            yard = dynamic_cast<CPropertyShipProduction*>(object->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    ASSERT_NE(yard, nullptr) << "the map's shipyard of player 0";
    const int64 used = World()->GetShipClaimUsed(0);
    EXPECT_TRUE(yard->CanAfford(kTradeShip));
    yard->AddTask(kTradeShip);
    yard->StartNext();
    EXPECT_NE(yard->GetProductionStart(), -1) << "the order started";
    EXPECT_EQ(World()->GetShipClaimUsed(0), used + 4096);
    End();
}

// How the frames take the ticks is the frame loop's affair, not the game's:
// a game whose frames catch up two ticks of three saves what a game of one
// tick a frame saves at the same tick, also with its warship under way.
TEST_F(LevelSaveContinueTest, TheSavedStateIsTheSameWhateverTicksAFrameRuns)
{
    constexpr int32 kWarship = 110000;
    // Both games start from the same set-up; a start changes it.
    const CGameCreateParameters setUp = g_GameCreateParameters;
    std::string texts[2];
    const int32 frameTicks[2] = {1, 3};
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = setUp;
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << run;
        CGameEngine* engine = m_Control->m_GameEngine;
        CWorldManager* world = World();
        std::vector<CBaseObject*> objects;
        world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, world->GetWidth(), world->GetHeight()},
                                objects);
        const CBaseObject* ship = nullptr;
        for (CBaseObject* object : objects)
            if (object->m_GUID == kWarship && object->m_PlayerID == 0)
                ship = object;
        ASSERT_NE(ship, nullptr) << "the bundled map has player 0's warship";
        const int32 hid = ship->m_ID;
        const CFixedVector3 from = ship->m_Position;
        for (const int64 dx : {int64 {-8 * 4096}, int64 {0}})
            m_Control->PostGameCommand({OBJECTCMD_PATROL_POINT, 4, hid, hid, static_cast<int32>(from.m_x + dx),
                                        static_cast<int32>(from.m_z + 6 * 4096)});
        const int32 end = engine->GetGameTime() + 60 * CMainControl::kTickLength;
        for (int32 frame = 0; frame < 200 && engine->GetGameTime() < end; ++frame)
            FrameOf(std::min(frameTicks[run], (end - engine->GetGameTime()) / CMainControl::kTickLength));
        ASSERT_EQ(engine->GetGameTime(), end) << run;
        ship = GetHandleByHID(hid);
        ASSERT_NE(ship, nullptr);
        EXPECT_FALSE(CFixedVector3::Equals(ship->m_Position, from)) << "the warship sails";
        Digest();
        texts[run] = m_LastDigestText;
        End();
    }
    g_GameCreateParameters = setUp;
    ASSERT_FALSE(texts[0].empty());
    const std::string difference = FirstDifference(texts[0], texts[1]);
    EXPECT_TRUE(difference.empty()) << difference;
}


// Two standing ships sent to one spot push each other apart until each has
// drifted near the farthest it may from its anchor; a game saved then goes
// on alike: the loaded ships keep their anchors and do not drift again. The
// ships are player 0's: the map's trade ship and the set-up's start ship,
// each sent by a move order of its own to the open water by the Kontor.
TEST_F(LevelSaveContinueTest, ShipsDriftedFromTheirAnchorsStayAfterLoading)
{
    constexpr int32 kTradeShip = 104001;
    constexpr int32 kGroupMove = 0x70000020;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CWorldManager* world = World();
    const CHandle* trader = QuorTest::FindPlayersHandle(world, kTradeShip, 0);
    const CHandle* startShip = QuorTest::FindPlayersHandle(world, QuorTest::kStartShipGUID, 0);
    CIsland* home = world->GetIsland(1);
    const CHandle* kontor = home ? GetHandleByHID(home->GetWarehouseHID(0)) : nullptr;
    ASSERT_TRUE(trader && startShip && kontor);
    CFixedVector3 at;
    ASSERT_TRUE(QuorTest::OpenWaterBy(*world, *kontor, at)) << "open water by the Kontor";
    const int32 ships[2] = {trader->m_ID, startShip->m_ID};
    for (const int32 hid : ships)
        m_Control->PostGameCommand({kGroupMove, 4, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z), 1, hid});
    const auto standing = [&](int32 hid) {
        const CBaseObject* ship = GetHandleByHID(hid);
        const auto* walking =
            ship ? dynamic_cast<const CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
        return walking && !walking->IsMoving() &&
               CFixedVector2::Distance(CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z),
                                       CFixedVector2(at.m_x, at.m_z)) < 4 * 4096;
    };
    ASSERT_TRUE(Tick());
    for (int32 tick = 0; tick < 2000 && !(standing(ships[0]) && standing(ships[1])); ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_TRUE(standing(ships[0]) && standing(ships[1])) << "both ships lie at the spot";
    const CFixedVector3 from = GetHandleByHID(ships[0])->m_Position;
    for (int32 i = 0; i < 150; ++i)
        ASSERT_TRUE(Tick());
    const CBaseObject* ship = GetHandleByHID(ships[0]);
    const auto* property = dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(property, nullptr);
    EXPECT_FALSE(CFixedVector3::Equals(ship->m_Position, from)) << "the ships push each other apart";
    const CFixedVector2 anchor = property->m_AnchorPosition;
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/drift.sww", true));
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(30, &ranTexts);
    End();

    ASSERT_TRUE(Start(u"savegames/drift.sww"));
    ship = GetHandleByHID(ships[0]);
    ASSERT_NE(ship, nullptr);
    property = dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->m_AnchorPosition.m_x, anchor.m_x);
    EXPECT_EQ(property->m_AnchorPosition.m_z, anchor.m_z);
    std::vector<std::string> loadedTexts;
    const std::vector<STickRecord> loaded = RecordTicks(30, &loadedTexts);
    ASSERT_EQ(loaded.size(), ran.size());
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
        const std::string difference = FirstDifference(ranTexts[i], loadedTexts[i]);
        ASSERT_TRUE(difference.empty()) << "tick " << i << "\n" << difference;
    }
    End();
}
