// The placement input's three island records, written by the island's own
// encoder and read back by the island's own decoder through the lock-step
// engine on the bundled map: one and three objects, the trailer position
// taken from entry 0, and the removal list's layout. The level starts as
// the program starts it, with the set-up's standard store, which pays.

#include "IslandCommandSupport.h"
#include "LevelStartTestSupport.h"

#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "engine/base/EnumNames.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The tests pick free house places near the warehouse, encode them into a flat list of 32-bit
// words, check words by index and post the list to the running game. A build record is two leading
// words, seven head words, ten words per object, one reserved word per object and a 23-word
// trailer. The second leading word counts what follows it, so n objects give 30 + 11n: 41 for one,
// 63 for three. The house list is read before and after posting to see what was really built.
constexpr int32 kHouse = 102001;
constexpr int32 kIsland = 1;
constexpr int32 kTile = 4096;
// The start warehouse choice "StandardStore".
constexpr int32 kStandardStore = 1;

class BuildCommandLayoutTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        // Started as the program starts the level, with the set-up's standard
        // store: the start money and goods pay for a house.
        ASSERT_NO_FATAL_FAILURE(LoadLevel(u"data/maps/FirstIsles.www", kStandardStore));
        ASSERT_NE(World()->GetIsland(kIsland), nullptr);
        ASSERT_EQ(Player(0)->m_Type, PLAYERTYPE_HUMAN) << "the bundled map's player 0 plays";
    }
    CIsland* Island() { return World()->GetIsland(kIsland); }
    // Houses already marked for removal are left out, so the before and after lists differ only by
    // standing houses.
    std::vector<int32> Houses()
    {
        std::vector<int32> hids;
        for (const int32 hid : Island()->GetBuildingList(CIsland::CATEGORY_RESIDENCE, 0))
            if (CHandle* house = GetHandleByHID(hid, World()); house && house->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
                hids.push_back(hid);
        return hids;
    }
    // Free places for houses a few tiles apart, each accepted by the island.
    std::vector<CFixedVector3> FreePlaces(int32 count)
    {
        std::vector<CFixedVector3> places;
        CHandle* warehouse = GetHandleByHID(Island()->GetWarehouseHID(0), World());
        // Searches rows 3 to 13 tiles from the warehouse towards lower z, stepping three tiles in
        // x: row 3 tries -3, 0 and 3. It may return fewer places than asked for, so callers check
        // the size.
        for (int32 ring = 3; warehouse && ring < 14 && static_cast<int32>(places.size()) < count; ++ring)
            for (int32 dx = -ring; dx <= ring && static_cast<int32>(places.size()) < count; dx += 3) {
                CFixedVector3 place = warehouse->m_Position;
                place.m_x += dx * kTile;
                place.m_z -= ring * kTile;
                // Snapping may shift the place, so the distance and the island's consent are
                // tested on the snapped position, which is also the one returned.
                World()->SnapToGrid(kHouse, 0, 0, place);
                bool apart = true;
                // The island knows nothing of places picked but not yet built on, so spacing is
                // checked here. Two places conflict only when they are under three tiles apart on
                // both axes.
                for (const CFixedVector3& other : places)
                    apart = apart && (std::abs(other.m_x - place.m_x) >= 3 * kTile || std::abs(other.m_z - place.m_z) >= 3 * kTile);
                if (apart && Island()->CanBuildAt(place, 0, kHouse, 0, true))
                    places.push_back(place);
            }
        return places;
    }
};

// A 64-bit coordinate travels as two words, this low one first and then value >> 32. For example,
// -4096 gives -4096 here and -1 as the high word.
int32 Low(int64 value) { return static_cast<int32>(static_cast<uint32>(value)); }

TEST_F(BuildCommandLayoutTest, OneObjectsRecordHasItsWordsInPlaceAndBuildsAtItsPosition)
{
    const std::vector<CFixedVector3> places = FreePlaces(1);
    ASSERT_EQ(places.size(), 1u);
    const CIsland::SBuildEntry entry{kHouse, 0, places[0], 90 * kTile};
    // A request elsewhere: the trailer's position is entry 0's.
    CFixedVector3 elsewhere = places[0];
    // Seven tiles off in x, so a trailer filled from the request instead of from entry 0 would
    // fail the checks below.
    elsewhere.m_x += 7 * kTile;
    const CObjectPlacement request(0, elsewhere, 0, kHouse, 0, false, false);
    const std::vector<int32> record =
        CIsland::EncodeBuildObjectsCommand(kIsland, 0, 0, true, -1, true, {entry}, request);
    ASSERT_EQ(record.size(), 2u + 41u);
    EXPECT_EQ(record[0], 0x60000010);
    EXPECT_EQ(record[1], 41);
    // The head is the call's arguments with the object count put in before the first flag. Here
    // count and flag are both 1; the three-object test tells them apart with a count of 3.
    EXPECT_EQ(std::vector<int32>(record.begin() + 2, record.begin() + 9),
              (std::vector<int32>{kIsland, 0, 0, 1, 1, -1, 1}));
    // An entry stores its coordinates in the order x, z, y, two words each, while the trailer
    // below uses x, y, z with low words only.
    EXPECT_EQ(std::vector<int32>(record.begin() + 9, record.begin() + 19),
              (std::vector<int32>{kHouse, 0, Low(places[0].m_x), static_cast<int32>(places[0].m_x >> 32),
                                  Low(places[0].m_z), static_cast<int32>(places[0].m_z >> 32), Low(places[0].m_y),
                                  static_cast<int32>(places[0].m_y >> 32), 90 * kTile, 0}));
    EXPECT_EQ(record[19], 0) << "the reserved word";
    // The trailer starts after 2 + 7 + 10 + 1 words, at index 20.
    const int32* trailer = record.data() + 20;
    EXPECT_EQ(trailer[5], Low(places[0].m_x));
    EXPECT_EQ(trailer[6], Low(places[0].m_y));
    EXPECT_EQ(trailer[7], Low(places[0].m_z));
    // Starts from a default position, so the matching x and z must come from the decoder.
    CObjectPlacement decoded(0, CFixedVector3(), 0, kHouse, 0, false, false);
    CIsland::DecodePlacementTemplate(trailer, 0, decoded);
    EXPECT_EQ(decoded.m_Position.m_x, places[0].m_x);
    EXPECT_EQ(decoded.m_Position.m_z, places[0].m_z);

    const std::vector<int32> before = Houses();
    // Read before posting, because the stock must be strictly lower once the house stands.
    const int32 wood = Island()->GetWarehouse(0)->GetStock(ProductFromName("Wood", -1));
    Post(record);
    const std::vector<int32> after = Houses();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_LT(Island()->GetWarehouse(0)->GetStock(ProductFromName("Wood", -1)), wood) << "the house was paid";
    // The new house is taken to be the last in the island's list; the checks on its GUID and
    // position would catch another one.
    CHandle* house = GetHandleByHID(after.back(), World());
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->m_GUID, kHouse);
    EXPECT_EQ(house->m_Position.m_x, places[0].m_x);
    EXPECT_EQ(house->m_Position.m_z, places[0].m_z);
}

TEST_F(BuildCommandLayoutTest, ThreeObjectsGoOutInOneRecordAndTheRemovalListNamesThem)
{
    const std::vector<CFixedVector3> places = FreePlaces(3);
    ASSERT_EQ(places.size(), 3u);
    std::vector<CIsland::SBuildEntry> entries;
    for (const CFixedVector3& place : places)
        entries.push_back({kHouse, 0, place, 0});
    // The request sits on the last place, not the first, so the trailer check can tell the request
    // from entry 0.
    const CObjectPlacement request(0, places[2], 0, kHouse, 0, false, false);
    const std::vector<int32> record = CIsland::EncodeBuildObjectsCommand(kIsland, 0, 0, false, -1, false, entries, request);
    ASSERT_EQ(record.size(), 2u + 11u * 3u + 30u);
    EXPECT_EQ(record[1], 63);
    EXPECT_EQ(record[5], 3);
    EXPECT_EQ(record[9 + 20], kHouse) << "entry 2 starts 20 words after entry 0";
    // The sum skips the leading words, the head, three entries and three reserved words to reach
    // the trailer at 42, then its word 5.
    EXPECT_EQ(record[2 + 7 + 30 + 3 + 5], Low(places[0].m_x)) << "the trailer holds entry 0";

    const std::vector<int32> before = Houses();
    Post(record);
    std::vector<int32> added;
    // New houses are found by comparing the lists, which does not depend on where the island puts
    // them.
    for (const int32 hid : Houses())
        if (std::find(before.begin(), before.end(), hid) == before.end())
            added.push_back(hid);
    ASSERT_EQ(added.size(), 3u);

    // An empty list gives an empty record rather than one with a count of zero; the build encoder
    // is held to the same rule at the end.
    EXPECT_TRUE(CIsland::EncodeRemoveObjectsCommand(kIsland, 0, {}).empty());
    const std::vector<int32> removal = CIsland::EncodeRemoveObjectsCommand(kIsland, 0, added);
    // The length 6 covers the island, a zero, the count and three ids, so it grows with the list.
    // The area record has no count, and its 6 comes from two words and four coordinates.
    EXPECT_EQ(removal, (std::vector<int32>{0x60000002, 6, kIsland, 0, 3, added[0], added[1], added[2]}));
    EXPECT_EQ(CIsland::EncodeRemoveAreaCommand(kIsland, 0, 1, 2, 3, 4),
              (std::vector<int32>{0x60000011, 6, kIsland, 0, 1, 2, 3, 4}));
    EXPECT_TRUE(CIsland::EncodeBuildObjectsCommand(kIsland, 0, 0, false, -1, false, {}, request).empty());
}

} // namespace
