// Flotsam and wreck parts on the bundled map: the free-position search with
// its bound, the flotsam's cargo, the drop of a cargo slot and the wreck
// parts' variations.

#include "tests/Game/Island/CargoTestSupport.h"

#include "Components2/GOP/GRIDManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Set by a function call while the program starts, before any fixture runs, so it cannot be
// constexpr.
const int32 kWood = ProductFromName("Wood", -1);
constexpr int32 kBottle = 109015; // its flotsam has no transport
constexpr int32 kWreck = 109002;

class ObjectSpawnerTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        m_Sea = FindSea();
        // An x of 0 is taken as no sea found. A fatal failure in SetUp keeps the test body from
        // running with a useless position.
        ASSERT_NE(m_Sea.m_x, 0);
    }
    // Sea level is height 0, so water is what lies below it.
    bool IsWater(const CFixedVector3& at) { return World()->GetGRIDManager()->GetHeightAt(at, false, true) < 0; }

    CFixedVector3 m_Sea;
};

} // namespace

TEST_F(ObjectSpawnerTest, FlotsamCarriesItsGoodsForTheWorldPlayer)
{
    CHandle* ship = MakeShip(0);
    // The ship stands exactly where the flotsam is asked for, which forces the search to look for
    // another tile.
    ship->SetPosition(m_Sea);
    const int32 hid = CPropertyObjectSpawner::SpawnFlotsam(kWood, 0, m_Sea, 12, 5);
    CHandle* flotsam = GetHandleByHID(hid);
    ASSERT_NE(flotsam, nullptr);
    EXPECT_EQ(flotsam->m_GUID, CPropertyObjectSpawner::kDefaultFlotsamGUID);
    EXPECT_EQ(flotsam->m_PlayerID, CPropertyObjectSpawner::kWorldPlayer);
    EXPECT_TRUE(IsWater(flotsam->m_Position));
    // Never within one tile of the ship found in the radius.
    const POINT a = PositionToTile(flotsam->m_Position);
    const POINT b = PositionToTile(ship->m_Position);
    // The distance is the sum of both axes, so the same tile (0) and a direct neighbour (1) fail,
    // while a diagonal neighbour (2) passes.
    EXPECT_GT(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1);
    ASSERT_NE(Cargo(flotsam), nullptr);
    EXPECT_EQ(Cargo(flotsam)->GetAmountOf(kWood, 5), 12);
    // Floating goods go once their last slot is taken.
    Cargo(flotsam)->RemoveSlotsOfGood(kWood);
    // The object is only marked for removal here, so its handle can still be read.
    EXPECT_EQ(flotsam->m_Status, CHandle::STATUS_REMOVAL_PENDING);
}

TEST_F(ObjectSpawnerTest, FlotsamItemsTakeOneSlotPerPiece)
{
    constexpr int32 kSails = 20001; // an ordinary item
    // The flotsam has one slot: the first piece takes it, the second finds none.
    const int32 hid = CPropertyObjectSpawner::SpawnFlotsam(kSails, 0, m_Sea, 2, 0);
    CHandle* flotsam = GetHandleByHID(hid);
    ASSERT_NE(flotsam, nullptr);
    ASSERT_NE(Cargo(flotsam), nullptr);
    ASSERT_EQ(Cargo(flotsam)->GetSlotCount(), 1);
    EXPECT_EQ(Cargo(flotsam)->GetSlot(0).m_productType, kSails);
    // Two pieces were asked for, but an item does not stack as the 12 tons of wood do above. The
    // second piece is lost and the spawn still succeeds.
    EXPECT_EQ(Cargo(flotsam)->GetSlot(0).m_amount, 1);
    EXPECT_EQ(Cargo(flotsam)->GetAmountOf(kSails, 0), 1);
}

TEST_F(ObjectSpawnerTest, NothingOrAnEmptyFlotsam)
{
    CHandle* ship = MakeShip(0);
    ship->SetPosition(m_Sea);
    // The id the next object would get. If it is the same afterwards, the refused calls have
    // created nothing, not even for a moment.
    const int32 next = World()->PeekNextObjectID();
    // An amount of 0 and a missing source object both answer 0, which stands for no object.
    EXPECT_EQ(CPropertyObjectSpawner::SpawnFlotsamAt(ship, 0, 0, kWood), 0);
    EXPECT_EQ(CPropertyObjectSpawner::SpawnFlotsamAt(nullptr, 5, 0, kWood), 0);
    EXPECT_EQ(World()->PeekNextObjectID(), next);
    EXPECT_EQ(CPropertyObjectSpawner::GetFlotsamGUID(kBottle), 109001);
    EXPECT_EQ(CPropertyObjectSpawner::GetFlotsamGUID(kWood), 15900);
    // A flotsam asset without transport is made empty and still counts.
    const int32 hid = CPropertyObjectSpawner::SpawnFlotsamAt(ship, 1, 0, kBottle);
    ASSERT_NE(GetHandleByHID(hid), nullptr);
    EXPECT_EQ(GetHandleByHID(hid)->m_GUID, 109001);
    // The flotsam exists but has no transport property, so callers must allow for a null cargo.
    EXPECT_EQ(Cargo(GetHandleByHID(hid)), nullptr);
}

TEST_F(ObjectSpawnerTest, TheSearchGivesUpWhereNothingCanPass)
{
    // Outside the world every height reads as land.
    const CFixedVector3 nowhere(-100 * 4096, 0, -100 * 4096);
    // Position and direction are passed by reference. A failed search must leave both as they
    // were, so a caller can go on using its own values.
    CFixedVector3 at = nowhere;
    int32 direction = -1;
    EXPECT_FALSE(CPropertyObjectSpawner::FindFreeSpawnPosition(at, direction, 5 * 4096, 2));
    EXPECT_TRUE(CFixedVector3::Equals(at, nowhere));
    EXPECT_EQ(direction, -1);
    const int32 next = World()->PeekNextObjectID();
    // When no place is found the goods are not put anywhere and the answer is 0.
    EXPECT_EQ(CPropertyObjectSpawner::SpawnFlotsam(kWood, 0, nowhere, 10, 0), 0);
    std::vector<int32> parts;
    CPropertyObjectSpawner::SpawnShipWreckParts(parts, 2, nowhere);
    // Failed parts keep their entry as -1, so the list has the requested length and an index still
    // names the same part.
    EXPECT_EQ(parts, (std::vector<int32> {-1, -1}));
    EXPECT_EQ(World()->PeekNextObjectID(), next);
}

TEST_F(ObjectSpawnerTest, WreckPartsTakeTheirIndexAsVariationWhileTheAssetHasThem)
{
    std::vector<int32> parts;
    CPropertyObjectSpawner::SpawnShipWreckParts(parts, 12, m_Sea);
    ASSERT_EQ(parts.size(), 12u);
    for (int32 i = 0; i < 12; ++i) {
        const CHandle* part = GetHandleByHID(parts[i]);
        ASSERT_NE(part, nullptr) << i;
        EXPECT_EQ(part->m_GUID, kWreck);
        EXPECT_EQ(part->m_PlayerID, CPropertyObjectSpawner::kWorldPlayer);
        // Parts 0 to 9 take their index as variation. Parts 10 and 11 have no variation of their
        // own number and must get one below 7.
        if (i < 10)
            EXPECT_EQ(part->m_Variation, i);
        else
            EXPECT_LT(part->m_Variation, 7);
    }
    // Apart from each other.
    for (int32 i = 0; i < 12; ++i)
        for (int32 j = 0; j < i; ++j) {
            const POINT a = PositionToTile(GetHandleByHID(parts[i])->m_Position);
            const POINT b = PositionToTile(GetHandleByHID(parts[j])->m_Position);
            // Checks each of the 66 pairs once. Each part has to count the ones placed before it
            // as obstacles.
            EXPECT_GT(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << i << " " << j;
        }
}

TEST_F(ObjectSpawnerTest, WhatShrunkenLimitsCutOffFloatsAwayAndAnOwnerChangeHighlightsTheRest)
{
    CHandle* ship = MakeShip(0);
    ship->SetPosition(m_Sea);
    CPropertyTransport* cargo = Cargo(ship);
    // The numbers below rest on four slots: with five in the list, exactly one is too many.
    ASSERT_EQ(cargo->GetSlotCount(), 4);
    // A list from before the limits shrank: five slots, the first over the capacity of 50.
    const int32 flour = ProductFromName("Flour", -1);
    // Writes one stored slot with its highlight off, so that a highlight seen later must come from
    // the owner change.
    auto slot = [](int32 ware, int32 amount) {
        return "<i><m_productType>" + std::to_string(ware) + "</m_productType><m_amount>" + std::to_string(amount) +
               "</m_amount><m_highlightSlotOnShow>0</m_highlightSlotOnShow></i>";
    };
    CTestMemoryFile file("<Transport><m_slotList>" + slot(kWood, 80) + slot(flour, 5) + slot(flour, 5) + slot(flour, 5) +
                         slot(kWood, 7) +
                         "</m_slotList></Transport>");
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Transport"));
    // Loading takes the list as it was stored; the cut to the limits comes with the refresh below.
    ASSERT_TRUE(cargo->Serialize(archive, true));
    archive.EndElement("Transport");
    // Taken between loading and refreshing, so the ids from here on belong to what the refresh
    // makes.
    const int32 next = World()->PeekNextObjectID();
    cargo->Create(PROPERTYCREATE_REFRESH);
    // 80 tons are cut to the capacity of 50, which leaves 30 to float away.
    EXPECT_EQ(cargo->GetSlot(0).m_amount, 50);
    EXPECT_EQ(cargo->GetSlot(1).m_productType, flour);
    EXPECT_EQ(cargo->GetAmountOf(kWood, 0), 50);
    // The 30 tons over the capacity and the fifth slot float away as two flotsam.
    std::vector<int32> floating;
    // Walks the ids handed out since next and keeps the objects that have a cargo, as other
    // objects may have been made too.
    for (int32 hid = next; hid < World()->PeekNextObjectID(); ++hid)
        if (const CHandle* object = GetHandleByHID(hid); object && Cargo(const_cast<CHandle*>(object)))
            floating.push_back(Cargo(const_cast<CHandle*>(object))->GetAmountOf(kWood, 0));
    // The order counts: the surplus of the first slot is dropped before the fifth slot with its 7
    // tons.
    EXPECT_EQ(floating, (std::vector<int32> {30, 7}));
    EXPECT_FALSE(cargo->GetSlot(0).m_highlightSlotOnShow);
    ship->ChangeOwner(1, 0);
    EXPECT_TRUE(cargo->GetSlot(0).m_highlightSlotOnShow);
    // The first and the last slot stand for the whole list.
    EXPECT_TRUE(cargo->GetSlot(3).m_highlightSlotOnShow);
}

TEST_F(ObjectSpawnerTest, TheDropCommandFloatsASlotAway)
{
    CHandle* ship = MakeShip(0);
    ship->SetPosition(m_Sea);
    // The wood is loaded first and takes slot 0, which the commands below name.
    Cargo(ship)->AddGoods(kWood, 30, false, 0);
    Cargo(ship)->AddGoods(ProductFromName("Flour", -1), 5, false, 0);
    const int32 next = World()->PeekNextObjectID();
    // The command, the number of values that follow, then the ship's id, the slot and the amount.
    const int32 record[] = {OBJECTCMD_DROP_FLOTSAM, 3, ship->m_ID, 0, 10};
    ship->HandleMessage(record, CHandle::kSenderDirect);
    EXPECT_EQ(Cargo(ship)->GetAmountOf(kWood, 0), 20);
    CHandle* flotsam = GetHandleByHID(next);
    ASSERT_NE(flotsam, nullptr);
    EXPECT_EQ(Cargo(flotsam)->GetAmountOf(kWood, 0), 10);
    // The whole slot.
    const int32 whole[] = {OBJECTCMD_DROP_FLOTSAM, 3, ship->m_ID, 0, -1};
    ship->HandleMessage(whole, CHandle::kSenderDirect);
    EXPECT_EQ(Cargo(ship)->GetAmountOf(kWood, 0), 0);
    // The emptied slot does not stay as a gap: the flour moves up from slot 1 to slot 0, so slot
    // numbers kept from before a drop may be out of date.
    EXPECT_EQ(Cargo(ship)->GetSlot(0).m_productType, ProductFromName("Flour", -1));
    // Relies on each drop creating exactly one object, so the second flotsam has the id after the
    // first.
    ASSERT_NE(GetHandleByHID(next + 1), nullptr);
    EXPECT_EQ(Cargo(GetHandleByHID(next + 1))->GetAmountOf(kWood, 0), 20);
}

TEST_F(ObjectSpawnerTest, ABuildingSpawnsAUnitOnFreeWaterWithinTheTradingDistance)
{
    CHandle* kontor = Kontor(0);
    ASSERT_NE(kontor, nullptr);
    auto* building = dynamic_cast<CPropertyBuilding*>(kontor->GetProperty(PROPERTYTYPE_BUILDING));
    ASSERT_NE(building, nullptr);
    CHandle* ship = GetHandleByHID(building->SpawnUnit(kShip, -1, 0, 2));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->m_PlayerID, 0);
    EXPECT_TRUE(CPropertyObjectSpawner::IsSpawnPositionFree(ship->m_Position, 2));
    // The distance is given in tiles. It is widened to 64 bits before the multiplication so that
    // the product cannot overflow 32 bits.
    const int64 trading = static_cast<int64>(g_pBalancing->GetShipValues()->m_ShipTradingDistance) * 4096;
    // Measured on the ground plane, without the height. Two tiles are allowed beyond the trading
    // distance.
    EXPECT_LE(CFixedVector2::Distance(CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z),
                                      CFixedVector2(kontor->m_Position.m_x, kontor->m_Position.m_z)),
              trading + 2 * 4096);
    // The ship must have been moved to the place found and not left on the building.
    EXPECT_FALSE(CFixedVector3::Equals(ship->m_Position, kontor->m_Position));
}
