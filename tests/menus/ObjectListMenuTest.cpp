// The object list's rules on the bundled map: what enters which list, the
// one city per island with a newer Kontor replacing the island's entry,
// removal of the first occurrence only, the stable sort by name, the tab
// switch values, the hit-point share without a maximum, and the game job
// adding and removing while the GUI side sorts.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyArmy.h"
#include "gui/core/GUIListenerMessage.h"
#include "menus/info/ObjectList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Fixture with player 0 as the local player and one Kontor of that player on island 1. The base
// SetUp has to run first, since m_Engine is written to right after it.
class ObjectListMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        m_Kontor = Warehouse(1, 0);
    }
    // Makes a named ship of player 0 near the Kontor. The running m_Made shifts the x offset by
    // one per call (6, 7, 8, ...), so that ships do not land on one another. The result may be
    // null, which is why the tests assert it before use.
    CHandle* Ship(const char16_t* name)
    {
        CHandle* ship = MakeNear(kShip, 0, m_Kontor, 6 + static_cast<int32>(m_Made++), 6);
        if (ship != nullptr)
            ship->SetHandleName(CZQStringW(reinterpret_cast<const WCHAR*>(name)));
        return ship;
    }
    static CGUIEventContext NoSender() { return CGUIEventContext(-1, -1, nullptr, nullptr); }

    int32 m_Kontor = -1;
    size_t m_Made = 0;
};

TEST_F(ObjectListMenuTest, ShipsAndCitiesGoToTheirListsAndInvalidHIDsToNone)
{
    CObjectListMenuListener list(m_Engine.get());
    CHandle* ship = Ship(u"Anna");
    ASSERT_NE(ship, nullptr);
    // These ids must leave no trace: the comparisons below are against whole lists, so a stray
    // entry in any of the three would fail them.
    for (const int32 hid : {-1, 0, 99999999})
        list.AddObject(hid);
    list.AddObject(ship->m_ID);
    list.AddObject(m_Kontor);
    // A house is neither ship, army nor warehouse.
    CHandle* house = MakeNear(kHouse, 0, m_Kontor, -4, 4);
    ASSERT_NE(house, nullptr);
    list.AddObject(house->m_ID);
    EXPECT_EQ(list.GetShips(), std::vector<int32>{ship->m_ID});
    EXPECT_EQ(list.GetCities(), std::vector<int32>{m_Kontor});
    EXPECT_TRUE(list.GetArmies().empty());
}

TEST_F(ObjectListMenuTest, ANewerKontorReplacesItsIslandsCityAndAnotherIslandsKontorJoins)
{
    CObjectListMenuListener list(m_Engine.get());
    list.AddObject(m_Kontor);
    CHandle* second = MakeNear(kWarehouse, 0, m_Kontor, 8, -8);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetIslandID(), Object(m_Kontor)->GetIslandID());
    list.AddObject(second->m_ID);
    EXPECT_EQ(list.GetCities(), std::vector<int32>{second->m_ID});
    const int32 other = Warehouse(2, 1);
    list.AddObject(other);
    // The newer Kontor sits in the slot of the one it replaced, and the other island's Kontor is
    // appended behind it.
    EXPECT_EQ(list.GetCities(), (std::vector<int32>{second->m_ID, other}));
    // The listed Kontor leaves: the island's first Kontor of the player takes its place.
    list.RemoveObject(second->m_ID);
    const std::vector<int32> cities = list.GetCities();
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0], other);
    EXPECT_EQ(Object(cities[1])->GetIslandID(), Object(m_Kontor)->GetIslandID());
}

TEST_F(ObjectListMenuTest, ATroopGoesToTheArmiesAndResolvesToItsLiveHomeBase)
{
    constexpr int32 kTroop = 109301;
    CObjectListMenuListener list(m_Engine.get());
    CHandle* troop = MakeNear(kTroop, 0, m_Kontor, 8, 8);
    ASSERT_NE(troop, nullptr);
    auto* army = dynamic_cast<CPropertyArmy*>(troop->GetProperty(PROPERTYTYPE_ARMY));
    ASSERT_NE(army, nullptr);
    list.AddObject(troop->m_ID);
    EXPECT_EQ(list.GetArmies(), std::vector<int32>{troop->m_ID});
    EXPECT_TRUE(list.GetShips().empty());
    EXPECT_TRUE(list.GetCities().empty());
    // Without a home base, and with one that is gone, the troop stands for itself.
    const struct
    {
        int32 homeBase;
        int32 resolved;
    } cases[] = {{0, troop->m_ID}, {99999999, troop->m_ID}, {m_Kontor, m_Kontor}};
    // ResolveArmyHomeBase changes both arguments in place, the id and the object pointer. They are
    // therefore set back to the troop for each case, and both are checked, because they must go on
    // naming the same object.
    for (const auto& c : cases) {
        army->m_HomeBase = c.homeBase;
        int32 hid = troop->m_ID;
        CHandle* object = troop;
        ResolveArmyHomeBase(hid, object, World());
        EXPECT_EQ(hid, c.resolved) << c.homeBase;
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_ID, c.resolved) << c.homeBase;
    }
    list.RemoveObject(troop->m_ID);
    EXPECT_TRUE(list.GetArmies().empty());
}

// Adding does not filter duplicates for ships, so two adds need two removals. The third removal
// runs on an empty list and must do nothing.
TEST_F(ObjectListMenuTest, ATwiceAddedShipIsRemovedOnceAtATime)
{
    CObjectListMenuListener list(m_Engine.get());
    CHandle* ship = Ship(u"Anna");
    ASSERT_NE(ship, nullptr);
    list.AddObject(ship->m_ID);
    list.AddObject(ship->m_ID);
    list.RemoveObject(ship->m_ID);
    EXPECT_EQ(list.GetShips(), std::vector<int32>{ship->m_ID});
    list.RemoveObject(ship->m_ID);
    list.RemoveObject(ship->m_ID);
    EXPECT_TRUE(list.GetShips().empty());
}

TEST_F(ObjectListMenuTest, SortingByNameIsStableAndAMissingObjectNeverMoves)
{
    CObjectListMenuListener list(m_Engine.get());
    CHandle* b1 = Ship(u"Bella");
    CHandle* a = Ship(u"Anna");
    CHandle* b2 = Ship(u"Bella");
    CHandle* c = Ship(u"Clara");
    ASSERT_TRUE(b1 && a && b2 && c);
    // The two ships named Bella go in as b1, then b2, with Anna between them. A sort that is not
    // stable could return them swapped, which the expected order below would reveal.
    for (CHandle* ship : {c, b1, a, b2})
        list.AddObject(ship->m_ID);
    list.OnSortObjectListByName(NoSender());
    EXPECT_EQ(list.GetShips(), (std::vector<int32>{a->m_ID, b1->m_ID, b2->m_ID, c->m_ID}));
    // By type all are the same ship: nothing moves.
    list.OnSortObjectListByType(NoSender());
    EXPECT_EQ(list.GetShips(), (std::vector<int32>{a->m_ID, b1->m_ID, b2->m_ID, c->m_ID}));
}

TEST_F(ObjectListMenuTest, OnlyTabsZeroToTwoAreTaken)
{
    CObjectListMenuListener list(m_Engine.get());
    // The rows run on one list and build on each other: a refused value must leave the tab of the
    // row before. So 3 and -1 still give 2, and 7 still gives the 0 that was just set.
    const std::pair<int32, int32> cases[] = {{2, 2}, {3, 2}, {-1, 2}, {1, 1}, {0, 0}, {7, 0}};
    for (const auto& [value, tab] : cases) {
        list.OnSelectObjectListType(value, NoSender());
        EXPECT_EQ(list.GetTab(), tab) << "value " << value;
    }
}

TEST_F(ObjectListMenuTest, ARowButtonWithoutEntryActsOnNoObject)
{
    CObjectListMenuListener list(m_Engine.get());
    // The button names count from 1 and the rows from 0. A number beyond the rows gives -1.
    EXPECT_EQ(list.GetRowOfButton("OBJECT_LIST_ENTRY_BUTTON1"), 0);
    EXPECT_EQ(list.GetRowOfButton("OBJECT_LIST_ENTRY_BUTTON2"), 1);
    EXPECT_EQ(list.GetRowOfButton("OBJECT_LIST_ENTRY_BUTTON3"), -1);
    CHandle* ship = Ship(u"Anna");
    ASSERT_NE(ship, nullptr);
    list.AddObject(ship->m_ID);
    World()->ClearSelection();
    // Row 2 lies beyond the one-ship list: the click selects nothing.
    CGUIWndButton row2("OBJECT_LIST_ENTRY_BUTTON2");
    // The handler returns 1 although nothing gets selected: the click counts as handled even when
    // its row is empty.
    EXPECT_EQ(list.OnSelectHIDObjectFromList(CGUIEventContext(0, 0, &row2, nullptr)), 1);
    EXPECT_EQ(World()->GetSelectionCount(), 0);
    CGUIWndButton row1("OBJECT_LIST_ENTRY_BUTTON1");
    list.OnSelectHIDObjectFromList(CGUIEventContext(0, 0, &row1, nullptr));
    ASSERT_EQ(World()->GetSelectionCount(), 1);
    EXPECT_EQ(World()->GetSelection().front(), ship->m_ID);
}

// The share is a whole percentage rounded down: 199 of 200 is 99.5 and gives 99. A maximum of 0 or
// -1 gives 100, which also keeps the division away from zero.
TEST(ObjectListHitpoints, AShareWithoutAMaximumIsWhole)
{
    const struct
    {
        int32 hitpoints;
        int32 maximum;
        int32 percent;
    } cases[] = {{50, 100, 50}, {-1, -1, 100}, {10, 0, 100}, {0, 200, 0}, {199, 200, 99}, {300, 300, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CObjectListMenuListener::HitpointPercent(c.hitpoints, c.maximum), c.percent)
            << c.hitpoints << " of " << c.maximum;
}

// The world's ships are made before the second thread starts, so from then on the two threads meet
// in the list. Dora and Anna stay listed throughout, while Clara and Bella come and go in turn.
TEST_F(ObjectListMenuTest, TheGameJobAddsAndRemovesWhileTheGUISorts)
{
    CObjectListMenuListener list(m_Engine.get());
    std::vector<int32> ships;
    for (const char16_t* name : {u"Dora", u"Anna", u"Clara", u"Bella"})
        if (CHandle* ship = Ship(name))
            ships.push_back(ship->m_ID);
    ASSERT_EQ(ships.size(), 4u);
    list.AddObject(ships[0]);
    list.AddObject(ships[1]);
    std::atomic<bool> done {false};
    std::thread game([&] {
        for (int32 round = 0; round < 500; ++round) {
            // Each round takes out the ship it put in, so no extra entry may be left after the
            // last round, whatever sorts fell in between.
            list.AddObject(ships[2 + round % 2]);
            list.RemoveObject(ships[2 + round % 2]);
        }
        done = true;
    });
    while (!done) {
        list.OnSortObjectListByName(NoSender());
        list.OnSortObjectListByHitpoints(NoSender());
    }
    game.join();
    // The loop may have ended on the sort by hit points, or not have run at all if the other
    // thread was quick. This last sort, after the join, makes the expected order certain: Anna,
    // then Dora.
    list.OnSortObjectListByName(NoSender());
    EXPECT_EQ(list.GetShips(), (std::vector<int32>{ships[1], ships[0]}));
}

} // namespace
