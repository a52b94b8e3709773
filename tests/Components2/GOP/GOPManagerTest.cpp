/*
 * Exercises the object manager's bookkeeping without a running game: registries and object lookup,
 * game time, activity and music weights, GUID classes, load progress, building rules between
 * players, islands and object removal. Tests that need objects put them into a chosen registry
 * through a helper, and the player rules come from a subclass that answers from tables. Several
 * tests depend on the order of their calls, because game time, sums, flags and counters carry over
 * from step to step within one manager.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Puts a bare engine object into a registry under a chosen HID.
CBaseObject* Register(CGOPManager& manager, int32 registry, int32 hid, int32 player = 0)
{
    // The object comes from the manager's own pool, so ReleaseAllObjects can return it there. Its
    // HID, owner and registry index are filled in before AddObject, so the registry receives a
    // complete object.
    CBaseObject* object = manager.GetPoolManager()->AllocateObject(0);
    object->m_ID = hid;
    object->m_PlayerID = player;
    object->SetRegisteredIndex(registry);
    manager.GetRegistry(registry)->AddObject(object);
    return object;
}

// Decides the player hooks by table.
class CPlayerRulesManager : public CRecordingManager {
public:
    // The pairs are ordered: an entry {0, 5} answers for (0, 5) but not for (5, 0), so tests must
    // put the asking player first.
    bool IsAllied(int32 a, int32 b) override { return m_Allied.count({a, b}) != 0; }
    bool CanBuildAt(int32 player, int32, CPropertyDataContainer*, const CFixedVector3&, bool) override
    {
        // The call is noted before the answer, so m_Asked shows which players were visited and in
        // which order, whatever they answered.
        m_Asked.push_back(player);
        return m_Builders.count(player) != 0;
    }
    bool IsAtWar(int32 a, int32 b) override { return m_War.count({a, b}) != 0; }
    bool IsNearPlayerShips(int32 player, const CFixedVector3&) override { return m_Ships.count(player) != 0; }
    int32 GetBanditPlayer() override { return m_Bandit; }

    std::set<std::pair<int32, int32>> m_Allied, m_War;
    std::set<int32> m_Builders, m_Ships;
    std::vector<int32> m_Asked;
    int32 m_Bandit = 0;
};

} // namespace

TEST(GOPManagerTest, AFreshManagerHasItsStartValues)
{
    CRecordingManager manager;
    EXPECT_EQ(CGOPManager::GetInstance(), &manager);
    EXPECT_EQ(manager.GetPlacementCheckMask(), 0x17);
    ASSERT_EQ(manager.GetNeighbourOffsets().size(), 4u);
    // The four direct neighbours without diagonals, compared in this order.
    const POINT expected[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.GetNeighbourOffsets()[i].x, expected[i].x);
        EXPECT_EQ(manager.GetNeighbourOffsets()[i].y, expected[i].y);
    }
    EXPECT_TRUE(manager.GetRegistry(0)->UsesTickList());
    EXPECT_TRUE(manager.GetRegistry(1)->UsesTickList());
    EXPECT_FALSE(manager.GetRegistry(2)->UsesTickList());
    EXPECT_FALSE(manager.GetRegistry(3)->UsesTickList());
    const char* names[] = {"Simple", "Handle", "Nature", "Grass"};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(manager.GetRegistry(i)->GetName(), names[i]);
    EXPECT_EQ(manager.GetGameTickCounter(), 0);
    EXPECT_TRUE(manager.IsEditorManager());
    // Object IDs count up from 1, so 0 is not handed out.
    EXPECT_EQ(manager.NewObjectID(), 1);
    EXPECT_EQ(manager.NewObjectID(), 2);
}

TEST(GOPManagerTest, TheInstancePointerLivesWithTheManager)
{
    {
        CRecordingManager manager;
        EXPECT_EQ(CGOPManager::GetInstance(), &manager);
    }
    EXPECT_EQ(CGOPManager::GetInstance(), nullptr);
}

TEST(GOPManagerTest, PlainAnswersOfTheHookSlots)
{
    CRecordingManager manager;
    EXPECT_EQ(manager.GetPlayerCount(), 8);
    EXPECT_FALSE(manager.IsAllied(0, 1));
    // Hostile is not the same as at war: the pair (0, 1) is hostile here while IsAtWar below
    // denies it.
    EXPECT_TRUE(manager.IsHostile(0, 1));
    EXPECT_TRUE(manager.EnsureGameIsland(1, 0, 0));
    EXPECT_EQ(manager.GetCurrentPlayerID(), 0);
    EXPECT_TRUE(manager.GetIslandList(3, 0).empty());
    EXPECT_TRUE(manager.GetTilesAroundObject(1, 4096).empty());
    // The marker 77 shows that a false answer leaves the output range untouched.
    int32 range = 77;
    EXPECT_FALSE(manager.GetInfluenceRange(1, 1, 0, range));
    EXPECT_EQ(range, 77);
    EXPECT_TRUE(manager.IsTileDiscovered(5, 5));
    EXPECT_TRUE(manager.IsTileDiscoveredCoarse(5, 5));
    EXPECT_FALSE(manager.IsAtWar(0, 1));
    EXPECT_FALSE(manager.IsScenarioExtension(".sww"));
    EXPECT_FALSE(manager.IsUserContentExtension(".zqu"));
    EXPECT_EQ(manager.GetAddonVersion(), 0);
    RECT out {};
    // The plain answer hands the edges back as given; the last argument, 9, moves neither of the
    // two that are checked.
    RECT area = manager.GetBuildArea(out, 1, 2, 3, 4, 9);
    EXPECT_EQ(area.left, 1);
    EXPECT_EQ(area.bottom, 4);
    EXPECT_EQ(manager.GetBanditPlayer(), 0);
    std::vector<int32> hids;
    // No object 42 exists, so the HID is passed on without a lookup.
    manager.CollectObjectHIDs(42, hids);
    EXPECT_EQ(hids, std::vector<int32>({42}));
    EXPECT_EQ(manager.CreateObjectForAsset(nullptr), nullptr);
}

TEST(GOPManagerTest, TypeGroupIdsOfTheEngineProperties)
{
    CRecordingManager manager;
    // Properties 0 to 7 have a group of their own; the other numbers tried, including a negative
    // one, fall back to 67.
    const int32 cases[][2] = {{0, 52}, {1, 18}, {2, 48}, {3, 56}, {4, 35}, {5, 36}, {6, 47}, {7, 9}, {8, 67}, {-1, 67}, {31, 67}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetTypeGroupID(c[0]), c[1]) << c[0];
}

TEST(GOPManagerTest, FindObjectProbesTheRegistriesInOrderAndCountsTheProbes)
{
    CRecordingManager manager;
    CBaseObject* simple = Register(manager, 0, 10, 3);
    CBaseObject* grass = Register(manager, 3, 11, 4);
    // The counter adds one per registry probed. HID 10 is in registry 0 and costs 1, HID 11 in
    // registry 3 costs 4 (total 5), and a miss costs 4 again (total 9).
    EXPECT_EQ(manager.FindObject(10), simple);
    EXPECT_EQ(manager.GetLookupCount(), 1);
    EXPECT_EQ(manager.FindObject(11), grass);
    EXPECT_EQ(manager.GetLookupCount(), 5);
    EXPECT_EQ(manager.FindObject(12), nullptr);
    EXPECT_EQ(manager.GetLookupCount(), 9);
    EXPECT_EQ(manager.GetObjectOwner(10), 3);
    // An unknown HID answers -1 as owner but 0 as island, so callers must not test both results
    // the same way.
    EXPECT_EQ(manager.GetObjectOwner(99), -1);
    EXPECT_EQ(manager.GetObjectIslandID(99), 0);
    // Switching a registry off hides its objects from the lookup but does not remove them:
    // afterwards the count is still 1.
    manager.GetRegistry(3)->SetSwitchedOff(true);
    EXPECT_EQ(manager.FindObject(11), nullptr);
    manager.GetRegistry(3)->SetSwitchedOff(false);

    EXPECT_EQ(manager.GetRegistry(4), nullptr);
    EXPECT_EQ(manager.GetRegistry(-1), nullptr);
    EXPECT_EQ(manager.GetRegistryObjectCount(0), 1);
    EXPECT_EQ(manager.GetRegistryObjectCount(3), 1);
    manager.RemoveObjectByHID(11);
    EXPECT_EQ(manager.GetRegistryObjectCount(3), 0);
    // Removing the same HID twice, or a null object, is allowed and does nothing.
    manager.RemoveObjectByHID(11);
    manager.RemoveObject(nullptr);
}

TEST(GOPManagerTest, GameTimeAdvancesAndLookupsBecomeARatePerSecond)
{
    CRecordingManager manager;
    // The rate comes from the last tick alone: 12 misses make 48 probes in 100 ms, or 480 per
    // second. The 5 and the 0 before it would pull an average down.
    const int32 lookups[] = {5, 0, 12};
    for (int32 count : lookups) {
        for (int32 i = 0; i < count; ++i)
            manager.FindObject(0);
        manager.AdvanceGameTime(100);
    }
    // Each miss probes four registries.
    EXPECT_EQ(manager.GetLookupsPerSecond(), 12 * 4 * 10);
    EXPECT_EQ(manager.GetLookupCount(), 0);
    // The counter holds milliseconds and not ticks, so three advances of 100 give 300.
    EXPECT_EQ(manager.GetGameTickCounter(), 300);
}

TEST(GOPManagerTest, ActivityMetersKeepTheirMaximumUntilExpiry)
{
    CRecordingManager manager;
    EXPECT_EQ(manager.GetActivity(4), 0);
    // Within one tick the amounts add up, 2 + 3 = 5, and the sum becomes the maximum. The reset
    // clears the running sum but keeps the maximum until it expires.
    manager.AddActivity(3, 2, 500);
    manager.AddActivity(3, 3, 500);
    EXPECT_EQ(manager.GetActivity(3), 5);
    manager.AdvanceGameTime(100);
    manager.ResetActivityCounters();
    EXPECT_EQ(manager.GetActivity(3), 5);
    // Current restarted at 0, so 1 more does not raise the maximum.
    manager.AddActivity(3, 1, 100);
    EXPECT_EQ(manager.GetActivity(3), 5);
    // The call at time 100 with 100 ms moved the end to 200, although the first calls reached to
    // 500. At 200 the maximum still counts; at 300 it is gone.
    manager.AdvanceGameTime(100);
    manager.ResetActivityCounters();
    EXPECT_EQ(manager.GetActivity(3), 5);
    manager.AdvanceGameTime(100);
    manager.ResetActivityCounters();
    EXPECT_EQ(manager.GetActivity(3), 0);
}

TEST(GOPManagerTest, MusicRequestsAddUpKeepTheirHighestWeightAndLastUntilTheirLatestEnd)
{
    // Each row: game time ms advanced first (each 100 ms is a tick that
    // restarts the running sums), then a request (kind 0: none), then the
    // weights the music selection reads for water combat and fire.
    struct SRow {
        int32 m_Advance;
        int32 m_Kind;
        int32 m_Weight;
        int32 m_Duration;
        int32 m_WaterCombat;
        int32 m_Fire;
    };
    constexpr int32 kWater = CGOPManager::MUSIC_WATER_COMBAT;
    constexpr int32 kFire = CGOPManager::MUSIC_FIRE;
    const SRow rows[] = {
        {0, kWater, 2, 500, 2, 0},   // a new request starts at its weight
        {0, kWater, 1, 500, 3, 0},   // the same tick adds to it
        {0, kFire, 1, 250, 3, 1},    // kinds are apart
        {100, 0, 0, 0, 3, 1},        // a tick keeps the highest weight
        {0, kWater, 2, 500, 3, 1},   // a smaller sum after the tick leaves it; the end moves to 600
        {100, kWater, 4, 500, 4, 1}, // a larger one raises it; the end moves to 700
        {200, 0, 0, 0, 4, 0},        // at 400 the fire (ended at 250) is over
        {300, 0, 0, 0, 4, 0},        // the end itself still counts
        {100, 0, 0, 0, 0, 0},        // past the latest end the weight is gone
        {0, kFire, 3, 100, 0, 3},    // an ended kind starts afresh
    };
    // One manager runs through all rows, so their order matters. The clock at the rows reads 0, 0,
    // 0, 100, 100, 200, 400, 700, 800 and 800.
    CRecordingManager manager;
    int32 index = 0;
    for (const SRow& row : rows) {
        // A longer advance is split into ticks of 100 ms, each with its own reset, because one big
        // step would restart the sums just once.
        for (int32 step = 0; step < row.m_Advance; step += 100) {
            manager.AdvanceGameTime(100);
            manager.ResetActivityCounters();
        }
        if (row.m_Kind != 0)
            manager.RequestMusic(row.m_Kind, row.m_Weight, row.m_Duration);
        EXPECT_EQ(manager.GetActivity(kWater), row.m_WaterCombat) << "row " << index;
        EXPECT_EQ(manager.GetActivity(kFire), row.m_Fire) << "row " << index;
        ++index;
    }
}

TEST(GOPManagerTest, GUIDClassesCompareUnsigned)
{
    struct SCase {
        bool (*m_Test)(int32);
        int32 m_GUID;
        bool m_Expected;
    };
    // Many rows sit on the edges of a range, such as 9 and 10, 89 and 90, or 39519 and 39520. Read
    // as unsigned, -10 becomes 4294967286 and lies above the ranges, so no separate test for
    // negative numbers is needed. 39018 shows the difference between the last two classes: it is
    // not in the set but in the range.
    const SCase cases[] = {
        {&CGOPManager::IsLowGUIDRange, 10, true},          {&CGOPManager::IsLowGUIDRange, 39, true},
        {&CGOPManager::IsLowGUIDRange, 9, false},          {&CGOPManager::IsLowGUIDRange, -10, false},
        {&CGOPManager::IsSpecialGUIDRange, 89, true},      {&CGOPManager::IsSpecialGUIDRange, 90, false},
        {&CGOPManager::IsSpecialGUIDRange, 40, true},      {&CGOPManager::IsGUIDRange510To520, 520, true},
        {&CGOPManager::IsGUIDRange510To520, 521, false},   {&CGOPManager::IsReservedGUIDRange, 39519, true},
        {&CGOPManager::IsReservedGUIDRange, 39520, false}, {&CGOPManager::IsReservedGUIDRange, 39500, true},
        {&CGOPManager::IsGUIDOfSpecialSet, 39018, false},  {&CGOPManager::IsGUIDOfSpecialSet, 39019, true},
        {&CGOPManager::IsGUIDOfSpecialSet, 35344, true},   {&CGOPManager::IsGUIDOfSpecialSetOrRange, 39018, true},
        {&CGOPManager::IsGUIDOfSpecialSetOrRange, 39024, false}, {&CGOPManager::IsGUIDOfSpecialSetOrRange, 36026, true},
        {&CGOPManager::IsGUIDOfSpecialSetOrRange, -39000, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.m_Test(c.m_GUID), c.m_Expected) << c.m_GUID;
}

TEST(GOPManagerTest, LoadProgressReportsOnEveryNthStep)
{
    CRecordingManager manager;
    manager.SetLoadProgressTotal(5001);
    manager.SetLoadProgressRange(0, 100);
    for (int32 i = 0; i < 2000; ++i)
        manager.StepLoadProgress(1000);
    // Reports come at steps 1000 and 2000 and are rounded down: 1000 * 100 / 5001 gives 19, 2000 *
    // 100 / 5001 gives 39.
    EXPECT_EQ(manager.m_Progress, std::vector<int32>({19, 39}));

    manager.m_Progress.clear();
    // The new set-up also restarts the step count. The range is a start and an end, not a start
    // and a length: each of the 10 steps adds (1400 - 100) / 10 = 130, so the first report is 230.
    manager.SetLoadProgressTotal(10);
    manager.SetLoadProgressRange(100, 1400);
    for (int32 i = 0; i < 3; ++i)
        manager.StepLoadProgress(1);
    EXPECT_EQ(manager.m_Progress, std::vector<int32>({230, 360, 490}));
}

TEST(GOPManagerTest, WorldFlagsAreSetAndClearedByMask)
{
    CRecordingManager manager;
    manager.SetWorldFlags(0x80, true);
    manager.SetWorldFlags(0x03, true);
    manager.SetWorldFlags(0x01, false);
    // Setting adds to the flags already there: 0x80 and 0x03 make 0x83, and clearing 0x01 leaves
    // 0x82.
    EXPECT_EQ(manager.GetWorldFlags(), 0x82);
}

TEST(GOPManagerTest, BlockedByOtherPlayersSkipsTheAskerAndVisitsTheBanditOnce)
{
    CPlayerRulesManager manager;
    manager.m_Bandit = 3;
    EXPECT_FALSE(manager.IsBlockedByOtherPlayers(2, nullptr, 0, 0, 1, false));
    // Bandit 3 is one of the eight regular players, so he is asked in his turn and not a second
    // time; asker 2 is left out.
    EXPECT_EQ(manager.m_Asked, std::vector<int32>({0, 1, 3, 4, 5, 6, 7}));

    manager.m_Asked.clear();
    manager.m_Bandit = 12;
    EXPECT_FALSE(manager.IsBlockedByOtherPlayers(0, nullptr, 0, 0, 1, true));
    // Bandit 12 lies beyond the regular players and is therefore asked after them.
    EXPECT_EQ(manager.m_Asked, std::vector<int32>({1, 2, 3, 4, 5, 6, 7, 12}));

    // A player who could build there blocks the asker, unless the two are allied.
    manager.m_Builders = {5};
    EXPECT_TRUE(manager.IsBlockedByOtherPlayers(0, nullptr, 0, 0, 1, true));
    manager.m_Allied = {{0, 5}};
    EXPECT_FALSE(manager.IsBlockedByOtherPlayers(0, nullptr, 0, 0, 1, true));

    // Player 5 stays allied, so the ships of player 6, who is at war with the asker, are the sole
    // reason to block. Passing true as the last argument leaves the ships out.
    manager.m_War = {{0, 6}};
    manager.m_Ships = {6};
    EXPECT_TRUE(manager.IsBlockedByOtherPlayers(0, nullptr, 0, 0, 1, false));
    EXPECT_FALSE(manager.IsBlockedByOtherPlayers(0, nullptr, 0, 0, 1, true));
}

TEST(GOPManagerTest, IslandsAreFoundByIdAndTileInIdOrder)
{
    CRecordingManager manager;
    // The islands are created in the order 0, 2, 1, so the later checks show that searches and
    // name lists go by id and not by creation.
    CIslandRecord* world = manager.GetIsland(0, true);
    world->InitArea(CZQString("World"), CZQString(""), 256, 256);
    CIslandRecord* second = manager.GetIsland(2, true);
    second->SetRect(32, 32, 32, 32);
    second->GetUsedChunks().Fill(true);
    CIslandRecord* first = manager.GetIsland(1, true);
    first->SetRect(48, 48, 32, 32);
    // Just one chunk of island 1 is in use. Tile (70, 70) is 22 tiles from its corner and falls
    // into chunk (1, 1); tile (50, 50) is 2 tiles in and falls into the unused chunk (0, 0).
    first->GetUsedChunks().SetBit(1, 1, true);

    EXPECT_EQ(manager.GetIsland(5, false), nullptr);
    EXPECT_EQ(manager.GetIsland(1, false), first);
    // Overlapping areas answer the lower id; island 0 is never answered.
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {70, 70}), 1);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {40, 40}), 2);
    // Inside island 1's rectangle but in an unused chunk: island 2 answers.
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {50, 50}), 2);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {70, 50}), 0);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {200, 200}), 0);
    // Positions have 4096 units per tile, so the extra 100 units still mean tile 40.
    EXPECT_EQ(manager.GetIslandIDAtPosition(CFixedVector3(40 * 4096 + 100, 0, 40 * 4096)), 2);
    EXPECT_EQ(manager.GetIslandRecordAtPosition(CFixedVector3(40 * 4096, 0, 40 * 4096)), second);
    // The id 0 stands for no island, so the record lookup gives null here although the world
    // record covers tile (200, 200).
    EXPECT_EQ(manager.GetIslandRecordAtPosition(CFixedVector3(200 * 4096, 0, 200 * 4096)), nullptr);

    RECT rect {};
    EXPECT_TRUE(manager.GetIslandRect(2, rect));
    EXPECT_EQ(rect.left, 32);
    // The right edge is exclusive: left 32 plus width 32.
    EXPECT_EQ(rect.right, 64);
    EXPECT_FALSE(manager.GetIslandRect(9, rect));

    const auto names = manager.GetIslandNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].first, 0);
    EXPECT_EQ(names[1].first, 1);
    EXPECT_EQ(names[2].first, 2);
    EXPECT_EQ(names[0].second, CZQString("World"));

    // With -1 the manager picks the id itself, here 3, the next one after the ids in use.
    CIslandRecord* next = manager.GetIsland(-1, true);
    EXPECT_EQ(next->GetID(), 3);
}

TEST(GOPManagerTest, RegistryWalksVisitObjectsInRegistrationOrder)
{
    CRecordingManager manager;
    const int32 hids[] = {50, 3, 27, 9};
    for (int32 hid : hids)
        Register(manager, 2, hid);
    // This must be a reference to the registry's own list, because the checks after the removal
    // read it again.
    const auto& list = manager.GetRegistry(2)->GetObjectList();
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(list[i]->m_ID, hids[i]);
    manager.RemoveObjectByHID(3);
    ASSERT_EQ(list.size(), 3u);
    // Removal closes the gap and keeps the order: 27 moves up to index 1. Filling the gap with the
    // last entry would put 9 there.
    EXPECT_EQ(list[1]->m_ID, 27);
}

TEST(GOPManagerTest, RemovalRequestsQueueForTheNextTick)
{
    CRecordingManager manager;
    CBaseObject* object = Register(manager, 0, 8);
    // The request does not remove the object; it queues a message whose third word is the HID.
    object->RequestRemoval();
    ASSERT_EQ(manager.GetNextGametickMessages().size(), 1u);
    EXPECT_EQ(manager.GetNextGametickMessages()[0], std::vector<int32>({0x100001, 1, 8}));
    // Taking the messages empties the queue before they are handled, so a request made during the
    // handling would wait for the following tick.
    const auto messages = manager.TakeNextGametickMessages();
    EXPECT_TRUE(manager.GetNextGametickMessages().empty());
    for (const auto& message : messages)
        if (message[0] == CGOPManager::kRemoveObjectMessage)
            manager.RemoveObjectByHID(message[2]);
    EXPECT_EQ(manager.FindObject(8), nullptr);
    // A request for a HID that no longer exists does nothing.
    manager.RemoveObjectByHID(8);
}

TEST(GOPManagerTest, ReleaseAllObjectsEmptiesEveryRegistryAndFreesTheObjects)
{
    CRecordingManager manager;
    for (int32 i = 0; i < 4; ++i)
        Register(manager, i, 100 + i);
    // Read after the four allocations, so the difference at the end is exactly the objects that
    // the release gave back.
    const uint32 freeBefore = manager.GetPoolManager()->GetObjectPool().GetFreeCount();
    manager.ReleaseAllObjects();
    // The flag is still set after the release has finished.
    EXPECT_TRUE(manager.IsReleasingAll());
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(manager.GetRegistryObjectCount(i), 0);
    EXPECT_EQ(manager.GetPoolManager()->GetObjectPool().GetFreeCount(), freeBefore + 4);
}
