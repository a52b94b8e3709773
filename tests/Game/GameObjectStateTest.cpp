// Game objects as the world manager sees them: active status, names,
// timed mesh events, and the players' gold and ships that these read.
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr int32 kWarehouse = 101001; // name pool 1 (OccidentWarehouse)
constexpr int32 kShip = 104001;      // name pool 3 (OccidentShip)
constexpr int32 kDirtRoad = 101101;  // engine-only object
// Has to stay the name pool of kShip's asset, because the tests set this pool's range and then
// expect kShip to draw from it.
constexpr int32 kShipPool = 3;

CZQStringW Wide(const char* text) { return CZQStringW(text); }

// Runs in a copy of the game folder with the bundled assets and a world of 32 by 32 tiles. The
// balancing data outlive a test, so what the tests change in them is kept and put back.
class GameObjectStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // The assets are loaded before the engine is built, and the balancing pointer checked next
        // is needed by PoolRange.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_NE(g_pGUIBalancing, nullptr);
        m_Engine = new CGameEngine(nullptr);
        m_World = m_Engine->GetWorldManager();
        m_World->SetWorldSize(32, 32);
        // A copy, not a reference, since the tests overwrite the original entry.
        m_SavedRange = PoolRange(kShipPool);
    }
    void TearDown() override
    {
        // Restored first, while the balancing data are surely still there.
        PoolRange(kShipPool) = m_SavedRange;
        delete m_Engine;
        std::filesystem::current_path(m_OldFolder);
    }
    // The bundled data give the pools no text range; the tests set their own.
    static NamePoolIDEntry& PoolRange(int32 pool)
    {
        // The getter hands out a const reference. Casting that away lets a test assign a range
        // with PoolRange(pool) = {first, last} and change the live entry which the naming code
        // reads.
        return const_cast<NamePoolIDEntry&>(g_pGUIBalancing->GetNamePoolIDs(pool));
    }
    CHandle* Make(int32 guid, int32 player)
    {
        const CFixedVector3 at(4096 * 5, 0, 4096 * 5);
        // The world returns an ID, which is looked up again as a handle. An object that was not
        // created, or is not a handle, gives null, so the callers assert the result.
        CHandle* handle = GetHandleByHID(m_World->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
        if (handle)
            handle->m_PlayerID = player;
        return handle;
    }
    // Adds a name and an entry in the owner's ship list. A ship from Make() alone is not entered
    // here, which is how the naming tests separate the ship to be named from those that already
    // bear a name.
    CHandle* MakeShip(int32 player, const char* name)
    {
        CHandle* ship = Make(kShip, player);
        if (ship) {
            ship->m_HandleName = Wide(name);
            // The list holds IDs, not pointers, so the player must exist but the ship may
            // disappear later.
            m_Engine->GetPlayer(player)->m_Ships.push_back(ship->m_ID);
        }
        return ship;
    }

    std::filesystem::path m_OldFolder;
    // Owned by the fixture and deleted in TearDown.
    CGameEngine* m_Engine = nullptr;
    // Belongs to the engine and must not be deleted or used after it.
    CWorldManager* m_World = nullptr;
    NamePoolIDEntry m_SavedRange;
};

// Texts of a few GUIDs, counting the look-ups.
struct SFakeTexts
{
    std::map<uint32, std::string> m_Texts;
    int32 m_Lookups = 0;
    // The returned function keeps a pointer to this struct, so the struct has to outlive it.
    CHandle::TextLookup Lookup()
    {
        return [this](uint32 guid, CZQStringW& text) {
            // Counted before the search, so misses count as well; the tests read the number of
            // attempts from it.
            ++m_Lookups;
            const auto found = m_Texts.find(guid);
            if (found == m_Texts.end())
                return false;
            // The output is written on success only, so a miss leaves the caller's text as it was.
            text = Wide(found->second.c_str());
            return true;
        };
    }
};

} // namespace

TEST_F(GameObjectStateTest, HiddenAndRemovalPendingObjectsAreNotActive)
{
    CHandle* ship = Make(kShip, 0);
    ASSERT_NE(ship, nullptr);
    struct SCase {
        int32 m_Status;
        bool m_Active;
    };
    const SCase cases[] = {{CHandle::STATUS_NORMAL, true},
                           {CHandle::STATUS_HIDDEN, false},
                           {CHandle::STATUS_REMOVAL_PENDING, false}};
    for (const SCase& c : cases) {
        // The same ship runs through the three states, so nothing but the status can explain a
        // different answer.
        ship->m_Status = c.m_Status;
        EXPECT_EQ(m_World->IsObjectActive(ship->m_ID), c.m_Active) << c.m_Status;
    }
    const CFixedVector3 at(4096 * 6, 0, 4096 * 6);
    const int32 road = m_World->CreateObjectHID("", 0, "", 0, &at, 0, kDirtRoad, 0, 0);
    ASSERT_GT(road, 0);
    // The road exists and has a valid ID, but it is an engine object without a handle, and so it
    // is not active.
    EXPECT_FALSE(m_World->IsObjectActive(road));
    // IDs that name no object, zero and negative ones included, are answered with false.
    EXPECT_FALSE(m_World->IsObjectActive(0));
    EXPECT_FALSE(m_World->IsObjectActive(-1));
    EXPECT_FALSE(m_World->IsObjectActive(road + 100));
}

TEST_F(GameObjectStateTest, ANameIsTakenOnlyByALiveShipOfThatPlayer)
{
    CHandle* ship = MakeShip(2, "Anna");
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(IsObjectNameFree(2, Wide("Anna")));
    // Names are compared with case.
    EXPECT_TRUE(IsObjectNameFree(2, Wide("anna")));
    EXPECT_TRUE(IsObjectNameFree(3, Wide("Anna")));
    EXPECT_TRUE(IsObjectNameFree(30, Wide("Anna")));
    // A negative player number has no ships to search, and the name counts as free.
    EXPECT_TRUE(IsObjectNameFree(-1, Wide("Anna")));
    // A ship that is gone no longer holds its name.
    const int32 hid = ship->m_ID;
    m_World->RemoveObjectByHID(hid);
    ASSERT_EQ(GetHandleByHID(hid), nullptr);
    EXPECT_TRUE(IsObjectNameFree(2, Wide("Anna")));
}

TEST_F(GameObjectStateTest, WideNextFreeNameCountsUp)
{
    // A last word that is a positive number is counted up, otherwise " 2" is appended. Zero is no
    // counter, so "Anna 0" becomes "Anna 0 2". A trailing space is kept, which gives "Anna  2"
    // with two spaces. In "A 41 7" just the 7 changes.
    const struct {
        const char* m_In;
        const char* m_Out;
    } cases[] = {{"Anna", "Anna 2"}, {"Anna 2", "Anna 3"}, {"Anna 9", "Anna 10"}, {"Anna 0", "Anna 0 2"},
                 {"Anna x", "Anna x 2"}, {"Anna ", "Anna  2"}, {"", " 2"}, {"A 41 7", "A 41 8"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextFreeName(Wide(c.m_In)), Wide(c.m_Out)) << c.m_In;
        // The narrow overload has to follow the same rules; its result is widened for the
        // comparison.
        EXPECT_EQ(CZQStringW(NextFreeName(CZQString(c.m_In))), Wide(c.m_Out)) << c.m_In;
    }
}

TEST_F(GameObjectStateTest, DefaultNamesWalkThePoolRangeAndSkipUnknownTexts)
{
    // Both ends belong to the range: 5000, 5001 and 5002.
    PoolRange(kShipPool) = {5000, 5002};
    SFakeTexts texts;
    texts.m_Texts = {{5000, "Alba"}, {5002, "Cara"}};
    CHandle* ship = Make(kShip, 1);
    ASSERT_NE(ship, nullptr);
    // AssignDefaultName writes to its output argument and must leave the ship's own name as it is;
    // the last line of the test checks this.
    ship->m_HandleName = Wide("Own");
    const char* expected[] = {"Alba", "Cara", "Alba", "Cara"};
    for (const char* name : expected) {
        CZQStringW assigned;
        CHandle::AssignDefaultName(ship, assigned, texts.Lookup());
        EXPECT_EQ(assigned, Wide(name));
    }
    // 5001 has no text: it costs an attempt each round.
    EXPECT_EQ(texts.m_Lookups, 6);
    // The world keeps one counter per pool, and each attempt moves it on, misses too. Two rounds
    // over three ids make 6: Alba 1, a miss and Cara 2, then the same again.
    EXPECT_EQ(m_World->TakeDefaultNameCounter(kShipPool), 6);
    EXPECT_EQ(ship->m_HandleName, Wide("Own"));
}

TEST_F(GameObjectStateTest, ADefaultNameTheOwnersShipsBearIsRenumbered)
{
    // A range of one id makes each pick "Alba", so any difference comes from the renumbering.
    PoolRange(kShipPool) = {5000, 5000};
    SFakeTexts texts;
    texts.m_Texts = {{5000, "Alba"}};
    ASSERT_NE(MakeShip(1, "Alba"), nullptr);
    ASSERT_NE(MakeShip(1, "Alba 2"), nullptr);
    CHandle* ship = Make(kShip, 1);
    ASSERT_NE(ship, nullptr);
    CZQStringW assigned;
    CHandle::AssignDefaultName(ship, assigned, texts.Lookup());
    // "Alba" and "Alba 2" are borne by ships in the owner's list, so the name is counted up twice
    // until it is free.
    EXPECT_EQ(assigned, Wide("Alba 3"));
    // Another player's ships do not count.
    CHandle* other = Make(kShip, 4);
    ASSERT_NE(other, nullptr);
    CHandle::AssignDefaultName(other, assigned, texts.Lookup());
    EXPECT_EQ(assigned, Wide("Alba"));
}

TEST_F(GameObjectStateTest, DefaultNameIsEmptyWithoutAKnownTextOrRange)
{
    CHandle* ship = Make(kShip, 1);
    ASSERT_NE(ship, nullptr);
    // Ten ids and no text for any of them: the search has no natural end and stops after 1000
    // attempts.
    PoolRange(kShipPool) = {5000, 5009};
    SFakeTexts none;
    // The output starts filled, so the empty result shows that a failed search clears it and does
    // not just leave it alone.
    CZQStringW assigned = Wide("stale");
    CHandle::AssignDefaultName(ship, assigned, none.Lookup());
    EXPECT_TRUE(assigned.IsEmpty());
    EXPECT_EQ(none.m_Lookups, 1000);
    // The failed attempts have moved the pool's counter too.
    EXPECT_EQ(m_World->TakeDefaultNameCounter(kShipPool), 1000);

    // A range whose last text lies before its first names nothing.
    PoolRange(kShipPool) = {5009, 5000};
    SFakeTexts all;
    all.m_Texts = {{5000, "Alba"}, {5009, "Jana"}};
    assigned = Wide("stale");
    CHandle::AssignDefaultName(ship, assigned, all.Lookup());
    EXPECT_TRUE(assigned.IsEmpty());
    // A reversed range is recognised before the first look-up, even though both of its ends have
    // texts.
    EXPECT_EQ(all.m_Lookups, 0);
    // A null ship is accepted and leaves the name empty.
    CHandle::AssignDefaultName(nullptr, assigned, all.Lookup());
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST_F(GameObjectStateTest, AScheduledObjectEventFiresAtItsTimeAndLeavesTheObject)
{
    CHandle* ship = Make(kShip, 0);
    ASSERT_NE(ship, nullptr);
    const int32 hid = ship->m_ID;
    CEventManager* events = m_Engine->GetEventManager();
    // The time is an absolute game time. A tick advances 100 ms, so the event is still waiting
    // after the second tick and fires on the third.
    m_World->ScheduleObjectEvent(hid, 300);
    EXPECT_EQ(events->GetTimeEventCount(), 1u);
    m_Engine->SimulateTick();
    m_Engine->SimulateTick();
    EXPECT_EQ(events->GetTimeEventCount(), 1u);
    m_Engine->SimulateTick();
    EXPECT_EQ(events->GetTimeEventCount(), 0u);
    // The mesh event must not be taken for a removal request.
    m_Engine->SimulateTick();
    ASSERT_EQ(GetHandleByHID(hid), ship);
    EXPECT_TRUE(m_World->IsObjectActive(hid));

    // An object gone before its event fires drops the event.
    m_World->ScheduleObjectEvent(hid, m_World->GetGameTime() + 100);
    // The event stays in the list with an ID that no longer resolves. The next tick reaches its
    // time and has to discard it without touching an object.
    m_World->RemoveObjectByHID(hid);
    m_Engine->SimulateTick();
    EXPECT_EQ(events->GetTimeEventCount(), 0u);
}

TEST_F(GameObjectStateTest, TimedObjectEventsReachTheObject)
{
    CHandle* ship = Make(kShip, 0);
    ASSERT_NE(ship, nullptr);
    // Asked of the object itself, so the test holds whether or not the ship's asset has a mesh.
    const bool hasMesh = ship->GetProperty(PROPERTYTYPE_MESH) != nullptr;
    const int32 mesh[] = {CHandle::TIMEDEVENT_MESH};
    EXPECT_EQ(ship->OnTimedEvent(mesh, 1), hasMesh);
    // The second argument is the number of values. With none, or without an array, the event is
    // refused before the kind is read.
    EXPECT_FALSE(ship->OnTimedEvent(mesh, 0));
    EXPECT_FALSE(ship->OnTimedEvent(nullptr, 1));
    // Short or foreign event records are dropped on the way.
    const int32 shortRecord[] = {253, 1, ship->m_ID};
    // The record holds 253, the number of values that follow, the object's ID and the event kind.
    // This one announces a single value and ends after the ID, so the kind must not be read.
    m_Engine->DispatchEventMessage(shortRecord);
    // A complete record whose ID belongs to no object.
    const int32 unknown[] = {253, 2, ship->m_ID + 500, CHandle::TIMEDEVENT_MESH};
    m_Engine->DispatchEventMessage(unknown);
    EXPECT_EQ(GetHandleByHID(ship->m_ID), ship);
}

TEST_F(GameObjectStateTest, ResourcesAreWholeUnitsOfTheRawCounters)
{
    CPlayer* player = m_Engine->GetPlayer(3);
    // A whole unit is 1024 raw, so the counter is bounded at 999999999 units in both directions.
    // The product needs 64 bits.
    constexpr int64 kLimit = 999999999LL * 1024;
    const struct {
        int64 m_Raw;
        int64 m_Stored;
        int64 m_Whole;
    } cases[] = {{5120, 5120, 5},   {1023, 1023, 0},           {-1, -1, -1},
                 {-1025, -1025, -2}, {kLimit + 1, kLimit, 999999999}, {-kLimit - 5, -kLimit, -999999999}};
    // The whole amount is rounded down, not towards zero: -1 raw is -1 and -1025 is -2, where a
    // plain division would give 0 and -1. Values beyond the limit are clamped when stored, so
    // kLimit + 1 reads back as kLimit.
    for (const auto& c : cases) {
        player->SetResourceRaw(0, c.m_Raw);
        EXPECT_EQ(player->m_Resource[0], c.m_Stored) << c.m_Raw;
        EXPECT_EQ(player->GetResource(0), c.m_Whole) << c.m_Raw;
    }
    player->SetResourceRaw(2, 2048);
    EXPECT_EQ(player->GetResource(2), 2);
    // Indexes 3 and -1 lie outside the resources. Writing them is ignored and reading them gives
    // 0; the last check shows that a neighbouring counter was not hit.
    player->SetResourceRaw(3, 4096);
    player->SetResourceRaw(-1, 4096);
    EXPECT_EQ(player->GetResource(3), 0);
    EXPECT_EQ(player->GetResource(-1), 0);
    EXPECT_EQ(player->m_Resource[1], 0);
}

TEST_F(GameObjectStateTest, BuildCostsAreCoveredByTheWholeGold)
{
    // The island covers the whole 32 by 32 world, so the building place at tile 3 is sure to lie
    // on it.
    CIsland* sea = m_World->RegisterIsland(0, RECT {0, 0, 32, 32});
    // The paying warehouse holds the goods, so only the gold decides.
    sea->RegisterObject(CIsland::CATEGORY_KONTOR, 1, 77);
    sea->GetWarehouse(1)->ChangeStock(ProductFromName("Wood", -1), 4);
    sea->GetWarehouse(1)->ChangeStock(ProductFromName("Tools", -1), 3);
    CPropertyDataContainer* asset = GetAssetByGUID(kWarehouse);
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->GetBuildCost(), nullptr);
    // The price is read from the asset, so the cases follow the bundled data instead of repeating
    // a number.
    const int32 cost = asset->GetBuildCost()->GetMoneyCost(SFeatureList());
    ASSERT_GT(cost, 0);
    const CFixedVector3 at(4096 * 3, 0, 4096 * 3);
    CPlayer* player = m_Engine->GetPlayer(1);
    // One raw unit below the price leaves a whole amount of cost - 1 and is refused: fractions do
    // not count. The cast to 64 bits comes before the multiplication, so a large price cannot
    // overflow.
    const struct {
        int64 m_Raw;
        int32 m_Result;
    } cases[] = {{static_cast<int64>(cost) * 1024, CWorldManager::BUILDCOST_OK},
                 {static_cast<int64>(cost) * 1024 - 1, CWorldManager::BUILDCOST_NO_MONEY},
                 {static_cast<int64>(cost + 100) * 1024, CWorldManager::BUILDCOST_OK},
                 {-1024, CWorldManager::BUILDCOST_NO_MONEY}};
    for (const auto& c : cases) {
        player->SetResourceRaw(0, c.m_Raw);
        EXPECT_EQ(m_World->CheckBuildCosts(1, at, kWarehouse, nullptr), c.m_Result) << c.m_Raw;
    }
}
