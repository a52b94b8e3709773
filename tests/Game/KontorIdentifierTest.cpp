// A trade-route stop's identifier: a fixed object, or a trading post found
// again through its island and player.

#include "TradeRouteSupport.h"

#include <gtest/gtest.h>

namespace
{

// Sets identifiers from a warehouse, a house and ids without an object, then resolves them through
// GetHID with and without its resolve flag. A last test reads an identifier from partial data and
// takes it through the text and the binary form.
class KontorIdentifierTest : public CTradeRouteGameTest
{
};

} // namespace

TEST_F(KontorIdentifierTest, AFreshIdentifierResolvesToNothing)
{
    const CKontorIdentifier fresh;
    EXPECT_EQ(fresh.GetHID(false), -1);
    EXPECT_EQ(fresh.GetHID(true), -1);
    EXPECT_FALSE(fresh.GetCity().has_value());
}

TEST_F(KontorIdentifierTest, ATradingPostResolvesToThePlayersCurrentWarehouse)
{
    const int32 warehouse = Warehouse(1, 0);
    CKontorIdentifier id;
    id.islandID = 1;
    id.playerID = 0;
    id.SetFromHandle(warehouse);
    EXPECT_TRUE(id.isKontor);
    // Whatever HID it stores, the resolve flag finds the warehouse of today.
    id.HID = 777777;
    EXPECT_EQ(id.GetHID(false), 777777);
    EXPECT_EQ(id.GetHID(true), warehouse);
    // A stored -1 counts as no id, so the lookup through island and player happens even without
    // the flag.
    id.HID = -1;
    EXPECT_EQ(id.GetHID(false), warehouse);
    // Only one of the two fields is wrong at a time, so each -1 below has a single cause.
    id.playerID = 31;
    EXPECT_EQ(id.GetHID(true), -1) << "no player above 29";
    id.playerID = 0;
    id.islandID = 99;
    EXPECT_EQ(id.GetHID(true), -1) << "no such island";
}

TEST_F(KontorIdentifierTest, AnyOtherObjectKeepsItsStoredHID)
{
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 6, 0);
    ASSERT_NE(house, nullptr);
    CKontorIdentifier id;
    id.islandID = 1;
    id.playerID = 0;
    // The same identifier is reused, so each call must leave the flag false for a house, for 0,
    // for -1 and for an unknown id.
    for (const int32 hid : {house->m_ID, 0, -1, 888888}) {
        id.SetFromHandle(hid);
        EXPECT_FALSE(id.isKontor) << hid;
    }
    // The loop ended with 888888 stored, so the house has to be set again.
    id.SetFromHandle(house->m_ID);
    EXPECT_EQ(id.GetHID(false), house->m_ID);
    EXPECT_EQ(id.GetHID(true), house->m_ID);
    ASSERT_TRUE(id.GetCity().has_value());
    EXPECT_EQ(id.GetCity()->m_Island, Island(1));
    EXPECT_EQ(id.GetCity()->m_PlayerID, 0);
}

TEST_F(KontorIdentifierTest, ReadingKeepsWhatTheDataLacks)
{
    CKontorIdentifier read;
    ASSERT_TRUE(ReadMember("<k><islandID>2</islandID><playerID>1</playerID><isKontor>1</isKontor></k>", "k", read,
                           false));
    EXPECT_EQ(read.HID, -1);
    EXPECT_EQ(read.islandID, 2);
    EXPECT_EQ(read.playerID, 1);
    EXPECT_TRUE(read.isKontor);
    EXPECT_EQ(read.GetHID(true), Warehouse(2, 1));
    for (const bool binary : {false, true}) {
        const std::string bytes = WriteMember("k", read, binary);
        // The names are compared in order, so moving a member in the written form fails here.
        EXPECT_EQ(ChildNames(bytes, "k", binary), (std::vector<std::string> {"islandID", "playerID", "HID", "isKontor"}));
        CKontorIdentifier back;
        ASSERT_TRUE(ReadMember(bytes, "k", back, binary));
        EXPECT_EQ(back, read);
    }
}
