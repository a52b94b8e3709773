/*
 * Exercises the ordered list of territory records that the manager keeps for an island, from claim
 * to query, give-back, saving and display. Creating a warehouse appends a record with the next
 * time value and a circle in the shared territory layer. Owner queries read the list from its
 * front, so the order of the claims decides contested ground, and a query may itself turn a record
 * whose object is gone into a lingering one. The tests reach into the list by reference to set up
 * states that claims alone would not give.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/TerritoryRecord.h"
#include "al/ALTerritory.h"
#include "data/AssetDefinitions.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

bool SamePosition(const CFixedVector3& a, const CFixedVector3& b)
{
    return a.m_x == b.m_x && a.m_z == b.m_z && a.m_y == b.m_y;
}

constexpr int32 kWarehouse = 101001; // influence radius 16 tiles, kinds Production and Harbour
constexpr int64 kTile = 4096;
// 16 * 4096 = 65536 units; the edge cases below depend on this exact value.
constexpr int64 kRadius = 16 * kTile;

CFixedVector3 At(int64 x, int64 z)
{
    return CFixedVector3(x, 0, z);
}

// Warehouses of the bundled assets on a sea-only world; every record lies on island 0.
class TerritoryRecordsTest : public ::testing::Test {
protected:
    // The current folder is stored before the game folder copy is entered, because TearDown has to
    // return to it. A fatal failure here keeps the test body from running, so the tests can rely
    // on loaded assets.
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        m_Manager.SetWorldSize(128, 128);
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        // The near-range is set through a free function and not on the fixture's manager, so a
        // value set by one test would otherwise carry over into the next.
        SetTerritoryNearRange(0);
        std::filesystem::current_path(m_OldFolder);
    }

    // A warehouse of the player: its influence property records its circle.
    CBaseObject* Claim(int32 player, int64 x, int64 z)
    {
        // A failed creation is reported with EXPECT, since ASSERT cannot be used in a function
        // that returns a value; the caller then gets null.
        const CFixedVector3 at = At(x, z);
        CBaseObject* object = m_Manager.CreateObject(player, kWarehouse, 0, &at, 0, 0);
        EXPECT_NE(object, nullptr);
        return object;
    }
    // Returns the manager's own list and not a copy: edits made through it are seen by the next
    // query. Indexes follow the order of the claims and shift when a record is removed.
    CGOPManager::TerritoryList& Records() { return m_Manager.GetOwnerData()[0]; }

    CRecordingManager m_Manager;
    std::filesystem::path m_OldFolder;
};

} // namespace

TEST_F(TerritoryRecordsTest, AddingRecordsTheObjectsCircleWithATimeAndADisplayCircle)
{
    const int32 timer = m_Manager.GetInfluenceTimer();
    CBaseObject* first = Claim(3, 40 * kTile, 40 * kTile);
    CBaseObject* second = Claim(4, 80 * kTile, 80 * kTile);
    ASSERT_EQ(Records().size(), 2u);
    // The reference is taken after both claims, so that appending the second record cannot move
    // the first one away from under it.
    const CTerritoryRecord& record = Records()[0];
    EXPECT_EQ(record.m_PlayerID, 3);
    EXPECT_EQ(record.m_ObjectID, first->m_ID);
    EXPECT_TRUE(SamePosition(record.m_Position, first->m_Position));
    EXPECT_EQ(record.m_Radius, kRadius);
    // Each claim takes the timer's value and advances it by one: from T, the records get T and T +
    // 1, and the timer stands at T + 2.
    EXPECT_EQ(record.m_Time, timer);
    EXPECT_EQ(Records()[1].m_Time, timer + 1);
    EXPECT_EQ(Records()[1].m_ObjectID, second->m_ID);
    EXPECT_EQ(m_Manager.GetInfluenceTimer(), timer + 2);
    // Production and Harbour are two of the five kinds.
    EXPECT_NE(record.m_InfluenceType, 0);
    EXPECT_EQ(record.m_InfluenceType & ~0x1F, 0);
    const CALTerritoryLayer::SCircle* circle = CALTerritoryLayer::GetInstance().FindCircle(record.m_Display);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_Owner, 3);
    EXPECT_EQ(circle->m_Radius, kRadius);
}

TEST_F(TerritoryRecordsTest, AnObjectWithoutInfluenceKindsRecordsNothing)
{
    const CFixedVector3 at = At(10 * kTile, 10 * kTile);
    // Creation already must leave the list empty; the direct calls then show that neither an
    // object without kinds nor a null pointer adds a record.
    CBaseObject* rock = m_Manager.CreateObject(0, 100001, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    m_Manager.AddTerritoryRecord(rock);
    m_Manager.AddTerritoryRecord(nullptr);
    EXPECT_TRUE(Records().empty());
}

TEST_F(TerritoryRecordsTest, APositionOnTheEdgeOfTheCircleIsOutside)
{
    const int64 c = 50 * kTile;
    Claim(2, c, c);
    // The distance must be strictly less than the radius: 65536 units away is outside, 65535 is
    // inside. The diagonal case lies 12 tiles off on both axes, about 16.97 tiles from the centre
    // and so beyond 16.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c + kRadius, c), 0), -1);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c, c - kRadius), 0), -1);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c + kRadius - 1, c), 0), 2);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c, c), 0), 2);
    // Inside the square but outside the circle.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c + 12 * kTile, c + 12 * kTile), 0), -1);
}

TEST_F(TerritoryRecordsTest, OfTwoLiveCirclesTheOneAddedFirstWins)
{
    Claim(5, 50 * kTile, 50 * kTile);
    Claim(6, 60 * kTile, 50 * kTile);
    // Tile 55 is 5 tiles from both centres, so only the list order can decide. Tile 70 is 20 tiles
    // from the first centre and 10 from the second, which leaves player 6 alone there.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(55 * kTile, 50 * kTile), 0), 5);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(70 * kTile, 50 * kTile), 0), 6);
}

TEST_F(TerritoryRecordsTest, ALingeringCircleHoldsWhileAnOlderLiveCircleOfItsOwnerLiesBehindIt)
{
    const int64 c = 50 * kTile;
    CBaseObject* a = Claim(1, c, c);
    Claim(2, c + kTile, c);
    Claim(1, c + 2 * kTile, c);
    // The list reads player 1 (removed), player 2, player 1 (live), all overlapping. Another owner
    // comes before the live circle of player 1, so the removed record stays with object ID 0 and a
    // fresh time. That time is later than the third record's, which is what lets the lingering
    // record still win at its centre.
    m_Manager.RemoveTerritoryRecord(a);
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_FALSE(Records()[0].IsLive());
    EXPECT_GT(Records()[0].m_Time, Records()[2].m_Time);
    EXPECT_TRUE(CALTerritoryLayer::GetInstance().FindCircle(Records()[0].m_Display)->m_Lingering);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c, c), 0), 1);
}

TEST_F(TerritoryRecordsTest, WithoutALiveCircleOfItsOwnerTheRemovedCircleGoesAndTheOtherOwnerTakesOver)
{
    const int64 c = 50 * kTile;
    CBaseObject* a = Claim(1, c, c);
    Claim(2, c + kTile, c);
    // The display handle is read before the removal, because the record holding it is gone
    // afterwards.
    const int32 display = Records()[0].m_Display;
    m_Manager.RemoveTerritoryRecord(a);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].m_PlayerID, 2);
    EXPECT_EQ(CALTerritoryLayer::GetInstance().FindCircle(display), nullptr);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c, c), 0), 2);
}

TEST_F(TerritoryRecordsTest, ALiveCircleOfTheSameOwnerBeforeAnyOtherOwnerDoesNotKeepTheRecord)
{
    // Order: own live circle, the removed one, then the other owner: no
    // other owner was met before the own live circle.
    const int64 c = 50 * kTile;
    Claim(1, c - kTile, c);
    CBaseObject* removed = Claim(1, c, c);
    Claim(2, c + kTile, c);
    m_Manager.RemoveTerritoryRecord(removed);
    // Two records that are both live show that the middle one was erased and not merely left
    // lingering.
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_TRUE(Records()[0].IsLive());
    EXPECT_TRUE(Records()[1].IsLive());
}

TEST_F(TerritoryRecordsTest, RemovalFirstDropsLingeringRecordsWithoutALiveRecordOfTheirOwnerBehindThem)
{
    const int64 c = 50 * kTile;
    CBaseObject* a = Claim(1, c, c);
    Claim(2, c + kTile, c);
    CBaseObject* a2 = Claim(1, c + 2 * kTile, c);
    // About 70 tiles from the others, while two circles of 16 tiles overlap only below 32, so this
    // claim never affects whether their records are kept.
    CBaseObject* far = Claim(3, 100 * kTile, 100 * kTile);
    // The order is a, player 2, a2, far. Removing a leaves it lingering because player 2 and then
    // the live a2 follow it, so the count stays at 4.
    m_Manager.RemoveTerritoryRecord(a);
    ASSERT_EQ(Records().size(), 4u);
    // a2 goes: a is kept lingering until the next removal's clean-up.
    m_Manager.RemoveTerritoryRecord(a2);
    // The clean-up runs before a2 is given back, when a2 still counts as live and protects a. Then
    // a2 itself is erased, having no other live circle of player 1 to hold it: a, player 2 and far
    // remain.
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_FALSE(Records()[0].IsLive());
    // Nothing of player 1 lives behind a any more.
    m_Manager.RemoveTerritoryRecord(far);
    // This one call takes two records: the clean-up drops a, then far is erased, so 3 becomes 1.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].m_PlayerID, 2);
    // An object without a record changes nothing more.
    m_Manager.RemoveTerritoryRecord(a2);
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(TerritoryRecordsTest, TheKindMaskMustBeConfirmedByALiveRecordOfTheOwner)
{
    const int64 c = 50 * kTile;
    Claim(1, c, c);
    // The warehouse's own kinds are replaced by bit 4 alone, so each mask below either meets
    // exactly that bit or nothing.
    Records()[0].m_InfluenceType = 0x10;
    // Four tiles lies between the offsets of 3 and 6 tiles used below, so the same mask 0x10 gives
    // an owner at one and none at the other.
    SetTerritoryNearRange(4);
    struct SCase {
        int64 m_Offset;
        int32 m_Mask;
        int32 m_Owner;
    } cases[] = {
        {3 * kTile, 0x10, 1}, // inside the near-range
        {6 * kTile, 0x10, -1}, // outside it, inside the circle
        {6 * kTile, 0x11, 1}, // not bit 4 alone: anywhere in the circle
        {6 * kTile, 0x01, -1}, // no shared kind
        {6 * kTile, 0x30, 1}, // bits above 4 do not count, but the mask is not 0x10 alone
        {6 * kTile, 0, 1},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c + test.m_Offset, c), test.m_Mask), test.m_Owner)
            << test.m_Offset << " " << test.m_Mask;
}

TEST_F(TerritoryRecordsTest, IgnoringTheOnlyLiveRecordLeavesNoOwner)
{
    const int64 c = 50 * kTile;
    CBaseObject* own = Claim(1, c, c);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerIgnoring(At(c, c), own->m_ID), -1);
    // An ignored ID that no record carries changes nothing. Once player 2 has claimed too,
    // ignoring the first record passes the ground on to the second, while ignoring the second
    // leaves the first in front.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerIgnoring(At(c, c), own->m_ID + 100), 1);
    CBaseObject* other = Claim(2, c + kTile, c);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerIgnoring(At(c, c), own->m_ID), 2);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerIgnoring(At(c, c), other->m_ID), 1);
}

TEST_F(TerritoryRecordsTest, ARecordWhoseObjectIsGoneLingersAtTheNextQuery)
{
    const int64 c = 50 * kTile;
    CBaseObject* own = Claim(1, c, c);
    // The record names an object that is not there any more.
    Records()[0].m_ObjectID = own->m_ID + 1000;
    // The query does two things: it finds no live record to name as owner, and it marks the record
    // as lingering. It does not erase it, so the list still holds one entry.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c, c), 0), -1);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FALSE(Records()[0].IsLive());
}

// A record whose object a query found once still finds it gone at the next
// query when the object left its registry in any way but its own give-back,
// however many queries found it before.
TEST_F(TerritoryRecordsTest, AnObjectFoundBeforeThatLeavesItsRegistryIsGoneAtTheNextQuery)
{
    // A way for an object to drop out of its registry, paired with the step that brings it back so
    // that it can be removed normally. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    struct SWay {
        const char* m_pName;
        void (*m_Leave)(CBaseObject& object);
        void (*m_Undo)(CBaseObject& object);
    };
    const SWay ways[] = {
        {"parked", [](CBaseObject& o) { o.GetRegistry()->ParkObject(o.m_ID); },
         [](CBaseObject& o) { o.GetRegistry()->UnparkObject(o.m_ID); }},
        {"HID changed", [](CBaseObject& o) { o.GetRegistry()->ChangeHID(o.m_ID, o.m_ID + 5000); },
         [](CBaseObject& o) { o.GetRegistry()->ChangeHID(o.m_ID + 5000, o.m_ID); }},
        {"registry switched off", [](CBaseObject& o) { o.GetRegistry()->SetSwitchedOff(true); },
         [](CBaseObject& o) { o.GetRegistry()->SetSwitchedOff(false); }},
    };
    const int64 c = 50 * kTile;
    for (const SWay& way : ways) {
        CBaseObject* own = Claim(1, c, c);
        ASSERT_NE(own->GetRegistry(), nullptr);
        // Several successful queries come first, so that a lookup remembered from them would show
        // as a wrong owner after the object has left.
        for (int32 i = 0; i < 3; ++i)
            ASSERT_EQ(m_Manager.GetTerritoryOwnerAt(At(c + i * kTile, c), 0), 1) << way.m_pName;
        way.m_Leave(*own);
        EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(At(c, c), 0), -1) << way.m_pName;
        ASSERT_EQ(Records().size(), 1u) << way.m_pName;
        EXPECT_FALSE(Records()[0].IsLive()) << way.m_pName;
        way.m_Undo(*own);
        m_Manager.RemoveObject(own);
        // The next way expects exactly one record after its own claim, so nothing may be left over
        // from this one.
        Records().clear();
    }
}

TEST_F(TerritoryRecordsTest, NearOwnTerritoryCountsTheMarginAndTheOwnerOfTheMidpoint)
{
    const int64 c = 50 * kTile;
    Claim(1, c, c);
    // Radius and margin add up to 16 + 3 = 19 tiles: 18 tiles from the centre is near, 20 is not.
    // Player 2 has no record at all and gets -1 even at the centre.
    EXPECT_EQ(m_Manager.IsNearOwnTerritory(At(c + kRadius + 2 * kTile, c), 3 * kTile, 1), 1);
    EXPECT_EQ(m_Manager.IsNearOwnTerritory(At(c + kRadius + 4 * kTile, c), 3 * kTile, 1), -1);
    EXPECT_EQ(m_Manager.IsNearOwnTerritory(At(c, c), 0, 2), -1);
    // A foreign circle at the midpoint, added first, wins there.
    CTerritoryRecord foreign = Records()[0];
    // The copy keeps the object ID of the standing warehouse, so the record still counts as live
    // under its new owner. It goes in at the front because the first live circle wins.
    foreign.m_PlayerID = 2;
    Records().insert(Records().begin(), foreign);
    EXPECT_EQ(m_Manager.IsNearOwnTerritory(At(c + kTile, c), 0, 1), -1);
}

TEST_F(TerritoryRecordsTest, RecordsRoundTripWithTheirKeysAndReadWithoutDisplay)
{
    for (bool binary : {false, true}) {
        CGOPManager::TerritoryList records(2);
        // The last values, 44 here and 45 below, are display handles; they must not come back when
        // the list is read.
        records[0] = CTerritoryRecord {7, 12, CFixedVector3(1, 2, 3), 5 * kTile, 9, 0x12, 44};
        records[1] = CTerritoryRecord {-1, 0, CFixedVector3(-4096, 8192, 0), 1, -3, 0, 45};
        CTestMemoryFile file;
        {
            // The inner scope ends the writing archive before the file's text is used.
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            archive.BeginElement("Root");
            ASSERT_TRUE(archive.SerializeMemberList("List", records));
            archive.EndElement("Root");
        }
        if (!binary) {
            const std::string text = file.Text();
            size_t at = 0;
            for (const char* key : {"<i>", "<PlayerID>", "<ObjectID>", "<Position>", "<Radius>", "<Time>",
                                    "<InfluenceType>"}) {
                // Each search starts where the previous key was found, so the keys have to appear
                // in this order and not just somewhere in the text.
                at = text.find(key, at);
                ASSERT_NE(at, std::string::npos) << key;
            }
        }
        CTestMemoryFile input(file.Text());
        CInOut archive;
        ASSERT_TRUE(archive.Open(&input, true, true, binary));
        ASSERT_TRUE(archive.BeginElement("Root"));
        // The list starts with one used slot and has to grow to two; the handle 99 in that slot
        // must be cleared by the read.
        CGOPManager::TerritoryList read(1);
        read[0].m_Display = 99;
        ASSERT_TRUE(archive.SerializeMemberList("List", read));
        ASSERT_EQ(read.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(read[i].m_PlayerID, records[i].m_PlayerID);
            EXPECT_EQ(read[i].m_ObjectID, records[i].m_ObjectID);
            EXPECT_TRUE(SamePosition(read[i].m_Position, records[i].m_Position));
            EXPECT_EQ(read[i].m_Radius, records[i].m_Radius);
            EXPECT_EQ(read[i].m_Time, records[i].m_Time);
            EXPECT_EQ(read[i].m_InfluenceType, records[i].m_InfluenceType);
            EXPECT_EQ(read[i].m_Display, 0);
        }
    }
}

TEST_F(TerritoryRecordsTest, ARecordReadIntoAUsedSlotLosesItsDisplay)
{
    // Only the player's key is present, so the radius of 5 set below can survive only if an absent
    // key leaves its field alone.
    CTestMemoryFile input(std::string("<r><PlayerID>3</PlayerID></r>"));
    CInOut archive;
    ASSERT_TRUE(archive.Open(&input, true, true, false));
    ASSERT_TRUE(archive.BeginElement("r"));
    CTerritoryRecord record;
    record.m_Display = 17;
    record.m_Radius = 5;
    EXPECT_TRUE(record.Serialize(archive));
    EXPECT_EQ(record.m_Display, 0);
    EXPECT_EQ(record.m_PlayerID, 3);
    // Missing keys keep their values.
    EXPECT_EQ(record.m_Radius, 5);
}

TEST_F(TerritoryRecordsTest, RestoringDisplaysDrawsEveryRecordAndLetsRecordsOfMissingObjectsLinger)
{
    const int64 c = 50 * kTile;
    CBaseObject* kept = Claim(1, c, c);
    Claim(2, 90 * kTile, 90 * kTile);
    // The second record's object did not come back.
    Records()[1].m_ObjectID += 1000;
    // Clears the handles to the state that reading a saved list leaves, so that the circles found
    // below can only come from the restore.
    for (CTerritoryRecord& record : Records())
        record.m_Display = 0;
    m_Manager.RestoreTerritoryDisplays();
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].m_ObjectID, kept->m_ID);
    // The restore looks for each record's object as a query does, but keeps the record: it lingers
    // and still gets a circle, marked accordingly.
    EXPECT_FALSE(Records()[1].IsLive());
    const CALTerritoryLayer::SCircle* live = CALTerritoryLayer::GetInstance().FindCircle(Records()[0].m_Display);
    const CALTerritoryLayer::SCircle* lingering = CALTerritoryLayer::GetInstance().FindCircle(Records()[1].m_Display);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(lingering, nullptr);
    EXPECT_FALSE(live->m_Lingering);
    EXPECT_TRUE(lingering->m_Lingering);
}
