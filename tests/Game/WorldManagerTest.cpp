/*
 * Exercises a world manager that has no game engine behind it, so what is checked is its own
 * bookkeeping and the answers it falls back to when there are no players. Each test builds its
 * manager as a local object, and as the constructor also installs it as the global instance, only
 * one is alive at a time. Objects, islands and messages are put in through the public calls and
 * then read back through the lookups. A recording subclass at the end catches the virtual calls
 * that event records lead to. The asset GUIDs used throughout need the game's asset files, which
 * the fixture's base provides.
 */
#include "Game/GameEngine/WorldManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Game/GameMemPoolManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "app/Dispatcher.h"
#include "app/DispatcherWorldManager.h"
#include "data/AssetDefinitions.h"
#include "tests/Components2/GOP/GameFolderTest.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int32 kWarehouse = 101001; // game object, building type Kontor
constexpr int32 kDirtRoad = 101101;  // simple object
constexpr int32 kRock = 100001;      // nature

// A tile is 4096 units wide and 2048 is half of it, so tile 10 has its centre at 43008. The height
// is 0.
CFixedVector3 TileCentre(int32 x, int32 z)
{
    return CFixedVector3(x * 4096 + 2048, 0, z * 4096 + 2048);
}

// A bare parent for the manager's own dispatcher node. It answers each command with an empty
// string.
class CTestNode : public CDispatcher {
public:
    CTestNode() : CDispatcher("Game") {}
    CZQString Dispatch(int32) override { return CZQString(""); }
};

// Runs in the game folder with its own asset files loaded; nothing is written there.
class WorldManagerTest : public CGameFolderTest {};

} // namespace

TEST_F(WorldManagerTest, ConstructionInstallsTheGamePoolsBeforeAnyObject)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    // Both global getters must lead to the same object, one through the base class and one through
    // the derived class.
    EXPECT_EQ(CGOPManager::GetInstance(), &manager);
    EXPECT_EQ(CWorldManager::GetWorldManager(), &manager);
    // The cast fails if the base class's plain pool manager is still in place. The game's pools
    // have to be there before the first object, since objects are also given back through the pool
    // manager.
    EXPECT_NE(dynamic_cast<CGameMemPoolManager*>(manager.GetPoolManager()), nullptr);
    // IDs start at 1, which leaves 0 free to mean "no object" in lookups such as GetHomeObject.
    EXPECT_EQ(manager.PeekNextObjectID(), 1);
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        EXPECT_EQ(manager.GetRegistryObjectCount(index), 0) << index;
    EXPECT_FALSE(manager.IsEditorManager());
    EXPECT_EQ(manager.GetWorldSetting(), -1);
    EXPECT_NE(manager.GetQuestManager(), nullptr);
    EXPECT_NE(manager.GetFeedbackGridManager(), nullptr);
    EXPECT_NE(manager.GetGrowingManager(), nullptr);
    EXPECT_NE(manager.GetAIPatternManager(), nullptr);
    // The world manager makes its one third party manager with itself.
    EXPECT_NE(manager.GetThirdPartyManager(), nullptr);
}

TEST_F(WorldManagerTest, OnlyNatureAndGrassUseTheCompactForm)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    // The entries follow the registry index. If REGISTRY_COUNT grew, the missing entries would be
    // false, so a new registry would be expected not to allow the binary form.
    const bool expected[CGOPManager::REGISTRY_COUNT] = {false, false, true, true};
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        EXPECT_EQ(manager.GetRegistry(index)->AllowsBinary(), expected[index]) << CGOPManager::GetRegistryName(index);
}

TEST_F(WorldManagerTest, ManagerPointersAreClearedWithTheManager)
{
    {
        // The inner block ends the manager's life, so that both pointers are read after its
        // destructor has run.
        CWorldManager manager(nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(CWorldManager::GetWorldManager(), nullptr);
    EXPECT_EQ(CGOPManager::GetInstance(), nullptr);
}

TEST_F(WorldManagerTest, NodeWMHangsBelowTheGivenDispatcherForTheManagersLife)
{
    // The parent is declared outside the block because it must outlive the manager.
    CTestNode game;
    {
        CWorldManager manager(nullptr, nullptr, &game);
        auto* node = dynamic_cast<CDispatcherWorldManager*>(game.FindChild("wm"));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetWorldManager(), &manager);
        // The name is looked up without regard to case: "togglewarehouses" finds the command
        // written "ToggleWarehouses", and the signature comes back in its own spelling.
        EXPECT_EQ(node->GetSignature("togglewarehouses"), CZQString("ToggleWarehouses(int CenterCam)"));
        EXPECT_EQ(node->GetSignature("upgradebuilding"), CZQString("UpgradeBuilding(int force)"));
        EXPECT_EQ(node->Dispatch(999), CZQString(""));
    }
    // The manager has to take its node out of the parent when it goes, or the parent would keep a
    // pointer to a dead node.
    EXPECT_EQ(game.FindChild("WM"), nullptr);
}

TEST_F(WorldManagerTest, CreateObjectForAssetGivesAGameObjectForObjectType1)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    CBaseObject* warehouse = manager.CreateObjectForAsset(GetAssetByGUID(kWarehouse));
    ASSERT_NE(warehouse, nullptr);
    EXPECT_FALSE(warehouse->IsEngineObject());
    // The asset decides the class: the warehouse becomes a CHandle and is no engine object, while
    // the road below is one.
    EXPECT_NE(dynamic_cast<CHandle*>(warehouse), nullptr);
    CBaseObject* road = manager.CreateObjectForAsset(GetAssetByGUID(kDirtRoad));
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->IsEngineObject());
    EXPECT_EQ(manager.CreateObjectForAsset(nullptr), nullptr);
    // These objects were made for an asset without being placed in the world, so the test gives
    // them back to the pool manager itself.
    manager.GetPoolManager()->FreeObject(warehouse);
    manager.GetPoolManager()->FreeObject(road);
}

TEST_F(WorldManagerTest, CreatedWarehouseIsAHandleInTheHandleRegistry)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(64, 64);
    const CFixedVector3 at = TileCentre(10, 10);
    // Unlike CreateObjectForAsset, this call also registers the object, which is why the
    // registry's count is 1 afterwards and the test frees nothing by hand.
    CBaseObject* object = manager.CreateObject(0, kWarehouse, 0, &at, 0, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<CHandle*>(object), nullptr);
    EXPECT_EQ(manager.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), 1);
}

TEST_F(WorldManagerTest, HooksWithoutGameEngine)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    EXPECT_FALSE(manager.IsEditMode());
    // Slot 3 would be valid with an engine. Without one it gets the same all-ones colour as the
    // bad slot 30.
    EXPECT_EQ(manager.GetPlayerColor(3), 0xFFFFFFFFu);
    EXPECT_EQ(manager.GetPlayerColor(30), 0xFFFFFFFFu);
    EXPECT_EQ(manager.GetPlayerSetting(30), -1);
    EXPECT_EQ(manager.GetPlayerSetting(-1), -1);
    // Without players every pair is hostile, and none is allied or at war.
    EXPECT_TRUE(manager.IsHostile(-1, 0));
    EXPECT_TRUE(manager.IsHostile(30, 0));
    EXPECT_TRUE(manager.IsHostile(0, 1));
    EXPECT_FALSE(manager.IsAllied(0, 1));
    EXPECT_FALSE(manager.IsAtWar(0, 1));
    EXPECT_EQ(manager.GetGroundValue(1, POINT {1, 1}, 2), 0);
    EXPECT_EQ(manager.GetPlayerAssetRecord(0, kWarehouse), nullptr);
    // Player and setting lookups answer -1 when there is nothing to find, because 0 is a valid
    // player.
    EXPECT_EQ(manager.GetBanditPlayer(), -1);
}

TEST_F(WorldManagerTest, GamePropertyTypesMapToTheirGroups)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    EXPECT_EQ(manager.GetTypeGroupID(0), 52);
    EXPECT_EQ(manager.GetTypeGroupID(7), 9);
    // A type without a group, such as -1, lands in group 67. The ASSERT below therefore rules out
    // 67 first, so that the way back from group to type starts from a real mapping.
    EXPECT_EQ(manager.GetTypeGroupID(-1), 67);
    const int32 group = manager.GetTypeGroupID(PROPERTYTYPE_BUILDING);
    ASSERT_NE(group, 67);
    EXPECT_EQ(CGameMemPoolManager::GetPropertyTypeForGroup(group), PROPERTYTYPE_BUILDING);
}

TEST_F(WorldManagerTest, ExtensionsAndKontorAssets)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    EXPECT_TRUE(manager.IsScenarioExtension(".sww"));
    // Extensions are compared without regard to case but in full: ".zqux" below begins with a
    // valid extension and is still refused.
    EXPECT_TRUE(manager.IsScenarioExtension(".SWW"));
    EXPECT_FALSE(manager.IsScenarioExtension(".zqu"));
    EXPECT_TRUE(manager.IsUserContentExtension(".zqu"));
    EXPECT_FALSE(manager.IsUserContentExtension(nullptr));
    EXPECT_FALSE(manager.IsUserContentExtension(".zqux"));
    EXPECT_TRUE(manager.IsKontorAsset(kWarehouse));
    EXPECT_TRUE(manager.IsKontor(kWarehouse));
    EXPECT_FALSE(manager.IsKontorAsset(kRock));
    // A negative GUID is answered with false, like an asset of another kind.
    EXPECT_FALSE(manager.IsKontorAsset(-5));
}

TEST_F(WorldManagerTest, InfluenceRadiusComesFromTheAssetsInfluenceData)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    // The start value -7 is neither of the expected results, so it shows whether the output was
    // written. Success writes 16, and failure writes 0, so a caller never keeps an old radius
    // after the road's failed lookup.
    int32 radius = -7;
    EXPECT_TRUE(manager.GetInfluenceRadius(kWarehouse, 1, 0, radius));
    EXPECT_EQ(radius, 16);
    radius = -7;
    EXPECT_FALSE(manager.GetInfluenceRange(kDirtRoad, 1, 0, radius));
    EXPECT_EQ(radius, 0);
    EXPECT_FALSE(manager.GetInfluenceRange(-3, 1, 0, radius));
}

TEST_F(WorldManagerTest, CheckBuildCostsNeedsAGameIslandAndTheMoney)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(64, 64);
    const CFixedVector3 at = TileCentre(5, 5);
    int32 paying = 123;
    // The island is looked for before anything else. Without one the output keeps its 123.
    EXPECT_EQ(manager.CheckBuildCosts(0, at, kWarehouse, &paying), CWorldManager::BUILDCOST_NO_ISLAND);
    EXPECT_EQ(paying, 123);
    CIsland* sea = manager.RegisterIsland(0, RECT {0, 0, 64, 64});
    // Object 77 becomes player 0's warehouse on the island that covers the position, and so the
    // one that is to pay.
    sea->RegisterObject(CIsland::CATEGORY_KONTOR, 0, 77);
    // Without a game engine nobody can pay the warehouse's 2000.
    EXPECT_EQ(manager.CheckBuildCosts(0, at, kWarehouse, &paying), CWorldManager::BUILDCOST_NO_MONEY);
    // The paying warehouse is reported even though the check refuses the purchase.
    EXPECT_EQ(paying, 77);
    // Without a player even a free object is not payable (the island's
    // check answers 3); the out pointer may be null.
    EXPECT_EQ(manager.CheckBuildCosts(0, at, kRock, nullptr), CWorldManager::BUILDCOST_NO_MONEY);
}

TEST_F(WorldManagerTest, NextTickMessagesAreCarriedOutAtTickStart)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(64, 64);
    const CFixedVector3 a = TileCentre(3, 3);
    const CFixedVector3 b = TileCentre(6, 6);
    const int32 first = manager.CreateObjectHID("", 0, "", 0, &a, 0, kWarehouse, 0, 0);
    const int32 second = manager.CreateObjectHID("", 0, "", 0, &b, 0, kWarehouse, 0, 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // A message is a block of kind, argument count and arguments: here the kind for removal, one
    // argument and the object's ID. Adding it changes nothing yet, so the object is still found
    // until Tick runs.
    manager.AddNextGametickMessage({CGOPManager::kRemoveObjectMessage, 1, first});
    // Unknown kinds and truncated blocks are dropped without effect.
    manager.AddNextGametickMessage({0x100002, 1, second});
    // The count 0 says that no ID follows, so there is nothing to remove.
    manager.AddNextGametickMessage({CGOPManager::kRemoveObjectMessage, 0});
    EXPECT_NE(manager.FindObject(first), nullptr);
    manager.Tick();
    EXPECT_EQ(manager.FindObject(first), nullptr);
    // The second object survives although the message of unknown kind named it.
    EXPECT_NE(manager.FindObject(second), nullptr);
    // The queue has to be emptied by the tick, or the same messages would be carried out again in
    // the next one.
    EXPECT_TRUE(manager.GetNextGametickMessages().empty());
    EXPECT_EQ(manager.GetTickCounter(), 1);
}

TEST_F(WorldManagerTest, GameTimeAdvancesByOneTickLength)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    EXPECT_EQ(manager.GetGameTime(), 0);
    for (int32 tick = 1; tick <= 3; ++tick) {
        // Time and tick counter are moved by separate calls, and without an engine the test has to
        // make both. After the third round the time is 300 and the counter 3.
        manager.AdvanceGameTime(CWorldManager::kGameTickLength);
        manager.Tick();
        EXPECT_EQ(manager.GetGameTime(), 100 * tick);
        EXPECT_EQ(manager.GetTickCounter(), tick);
    }
}

TEST_F(WorldManagerTest, IslandsAreKeptByIdAndWalkedInIdOrder)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    // The IDs are given out of order so that the walk 0, 3, 7, 12 can only come from sorting by
    // ID. Each rectangle starts at its island's ID, which makes the islands easy to tell apart.
    for (int32 id : {7, 0, 3, 12})
        ASSERT_NE(manager.RegisterIsland(id, RECT {id, id, id + 10, id + 10}), nullptr);
    // A negative ID is refused and adds no entry, so the count stays at 4.
    EXPECT_EQ(manager.RegisterIsland(-1, RECT {}), nullptr);
    EXPECT_EQ(manager.GetIslandCount(), 4);
    std::vector<int32> order;
    for (const auto& entry : manager.GetIslands()) {
        order.push_back(entry.first);
        EXPECT_EQ(entry.second->GetIslandID(), entry.first);
    }
    EXPECT_EQ(order, (std::vector<int32> {0, 3, 7, 12}));
    EXPECT_EQ(manager.GetIsland(-1), nullptr);
    // Asking without the second argument does not create the missing island 5.
    EXPECT_EQ(manager.GetIsland(5), nullptr);
    ASSERT_NE(manager.GetIsland(3), nullptr);
    EXPECT_EQ(manager.GetIsland(3)->GetArea().left, 3);
    // The sea gets no feedback grid; islands with an id do.
    EXPECT_EQ(manager.GetIsland(0)->GetFeedbackGrid(), nullptr);
    EXPECT_NE(manager.GetIsland(7)->GetFeedbackGrid(), nullptr);
    // Registering again keeps the island and its objects.
    manager.GetIsland(3)->RegisterObject(CIsland::CATEGORY_KONTOR, 2, 40);
    // The larger rectangle does not lead to a new island: the same pointer comes back, so pointers
    // held elsewhere stay valid, and warehouse 40 is still there.
    CIsland* again = manager.RegisterIsland(3, RECT {3, 3, 20, 20});
    EXPECT_EQ(again, manager.GetIsland(3));
    EXPECT_EQ(again->GetWarehouseHID(2), 40);
}

// The rule has three stages. Among islands with a warehouse of the player the highest resident
// count wins, and a tie goes to the lowest ID. Without a warehouse it is the lowest island with
// anything of the player on it. With nothing at all the answer is -1.
TEST_F(WorldManagerTest, MainIslandRule)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    for (int32 id = 0; id <= 5; ++id)
        manager.RegisterIsland(id, RECT {0, 0, 8, 8});
    const int32 player = 2;
    // "No island" has to be -1, as 0 is a valid island ID. "No object" is 0.
    EXPECT_EQ(manager.GetPlayerMainIsland(player), -1);
    EXPECT_EQ(manager.GetIslandObject(player), 0);
    EXPECT_EQ(manager.GetHomeObject(player), 0);

    // Anything of the player, without a warehouse: the first such island.
    manager.GetIsland(4)->RegisterObject(5, player, 400);
    manager.GetIsland(2)->RegisterObject(3, player, 200);
    // Island 4 was filled before island 2, yet 2 is the answer: first means lowest ID, not
    // earliest registration.
    EXPECT_EQ(manager.GetPlayerMainIsland(player), 2);
    EXPECT_EQ(manager.GetIslandObject(player), 0);

    // Warehouses win; on a tie of the per-player value the earliest island.
    manager.GetIsland(5)->RegisterObject(CIsland::CATEGORY_KONTOR, player, 501);
    manager.GetIsland(3)->RegisterObject(CIsland::CATEGORY_KONTOR, player, 301);
    // Islands 3 and 5 both have no residents yet, so the tie goes to 3, and having a warehouse
    // beats the lower ID of island 2.
    EXPECT_EQ(manager.GetPlayerMainIsland(player), 3);
    EXPECT_EQ(manager.GetIslandObject(player), 301);
    // In spite of its name the method is asked with a player, not with an object ID: player 2
    // gives island 3.
    EXPECT_EQ(manager.GetIslandIDOfObject(player), 3);

    // The highest value decides.
    manager.GetIsland(5)->SetResidentCount(player, 40);
    manager.GetIsland(3)->SetResidentCount(player, 39);
    // One resident more is enough: 40 against 39 moves the main island from 3 to 5, and the island
    // and home objects follow to warehouse 501.
    EXPECT_EQ(manager.GetPlayerMainIsland(player), 5);
    EXPECT_EQ(manager.GetIslandObject(player), 501);
    EXPECT_EQ(manager.GetHomeObject(player), 501);

    // A warehouse on the open sea does not count as a main island.
    const int32 other = 12;
    manager.GetIsland(0)->RegisterObject(CIsland::CATEGORY_KONTOR, other, 9);
    manager.GetIsland(4)->RegisterObject(CIsland::CATEGORY_NATIVE_MAIN_BUILDING, other, 410);
    // Player 12 has warehouse 9 on island 0 and native main building 410 on island 4. The
    // warehouse decides both answers.
    EXPECT_EQ(manager.GetPlayerMainIsland(other), 0);
    EXPECT_EQ(manager.GetHomeObject(other), 9);

    EXPECT_EQ(manager.GetPlayerMainIsland(-1), -1);
    EXPECT_EQ(manager.GetPlayerMainIsland(30), -1);
    EXPECT_EQ(manager.GetIslandObject(-1), 0);

    std::vector<int32> warehouses;
    manager.CollectPlayerWarehouses(player, warehouses);
    // The list follows the island IDs, 3 before 5, although 501 was registered first.
    EXPECT_EQ(warehouses, (std::vector<int32> {301, 501}));
    EXPECT_EQ(manager.GetIslandsWithPlayer(player), (std::vector<int32> {2, 3, 4, 5}));
    // The second argument names a player to leave out, and -1 leaves out nobody. Island 4 holds
    // objects of players 2 and 12. An island that does not exist gives an empty list.
    EXPECT_EQ(manager.GetPlayersOnIsland(4, player), (std::vector<int32> {other}));
    EXPECT_EQ(manager.GetPlayersOnIsland(4, -1), (std::vector<int32> {player, other}));
    EXPECT_TRUE(manager.GetPlayersOnIsland(9, player).empty());
}

TEST_F(WorldManagerTest, HomeObjectFallsBackToTheNativeMainBuilding)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.RegisterIsland(1, RECT {0, 0, 8, 8});
    manager.RegisterIsland(2, RECT {0, 0, 8, 8});
    manager.GetIsland(2)->RegisterObject(CIsland::CATEGORY_NATIVE_MAIN_BUILDING, 20, 77);
    EXPECT_EQ(manager.GetHomeObject(20), 77);
    // Only the home object falls back to the native building. The island object stays 0 without a
    // warehouse.
    EXPECT_EQ(manager.GetIslandObject(20), 0);
}

TEST_F(WorldManagerTest, EnsureGameIslandCreatesAMissingIslandOnce)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    EXPECT_FALSE(manager.EnsureGameIsland(-1, 0, 0));
    EXPECT_TRUE(manager.EnsureGameIsland(4, 0, 0));
    CIsland* island = manager.GetIsland(4);
    ASSERT_NE(island, nullptr);
    // True means that the island exists, not that it was made by this call. The second call must
    // leave the first island in place, which the pointer comparison checks.
    EXPECT_TRUE(manager.EnsureGameIsland(4, 0, 0));
    EXPECT_EQ(manager.GetIsland(4), island);
}

namespace {

// Records what each receiver of the type-255 events is handed.
class CRecordingWorldManager : public CWorldManager {
public:
    CRecordingWorldManager() : CWorldManager(nullptr, nullptr, nullptr) {}

    bool StartQuest(int32 owner, int32 player, int32 questGUID) override
    {
        // Each entry starts with the event's sub-type, followed by the arguments in the order
        // received, so a test can compare whole lists.
        m_Calls.push_back({2, owner, player, questGUID});
        return true;
    }
    void SendQuestAction(int32 kind, int32 owner, int32 player, int32 questId) override
    {
        m_Calls.push_back({3, kind, owner, player, questId});
    }

    std::vector<std::vector<int32>> m_Calls;

protected:
    // These two receivers are protected, so the test reaches them only through HandleEvent and the
    // virtual call.
    void EndGameAction(int32 actionId) override { m_Calls.push_back({0, actionId}); }
    void ResetTalentCooldown(int32 player, int32 talentLevelGUID) override
    {
        m_Calls.push_back({1, player, talentLevelGUID});
    }
};

} // namespace

TEST_F(WorldManagerTest, EventsOfType255ReachTheReceiverOfTheirSubTypeWithTheirArguments)
{
    struct SCase {
        const char* m_Name;
        std::vector<int32> m_Record;
        std::vector<std::vector<int32>> m_Expected;
    };
    // A record holds the sub-type, the argument count and the arguments. Sub-types 0 to 3 need 1,
    // 2, 3 and 4 arguments. So {2, 3, -1, 5, 123} calls StartQuest with -1, 5 and 123, which is
    // recorded as {2, -1, 5, 123}.
    const SCase cases[] = {
        {"end action", {0, 1, 17}, {{0, 17}}},
        {"talent cooldown", {1, 2, 4, 900}, {{1, 4, 900}}},
        {"quest start, any owner", {2, 3, -1, 5, 123}, {{2, -1, 5, 123}}},
        {"quest message", {3, 4, 7, 2, 5, 99}, {{3, 7, 2, 5, 99}}},
        // Arguments beyond those of the sub-type are not read.
        {"extra arguments", {0, 3, 8, 9, 10}, {{0, 8}}},
        // A count that promises more than the record holds must not read past it.
        {"count beyond the record", {2, 3, -1}, {}},
        {"count below the sub-type's", {3, 3, 1, 2, 3, 4}, {}},
        {"no count", {1}, {}},
        {"unknown sub-type", {9, 0}, {}},
        {"negative sub-type", {-1, 1, 5}, {}},
    };
    for (const SCase& c : cases) {
        // A fresh manager for each row keeps the calls of one record out of the next comparison.
        CRecordingWorldManager manager;
        manager.HandleEvent(c.m_Record);
        EXPECT_EQ(manager.m_Calls, c.m_Expected) << c.m_Name;
    }
    CRecordingWorldManager manager;
    manager.HandleEvent(nullptr, 4);
    const int32 cut[] = {2, 3, -1, 5, 123};
    // The array is a complete record of five values, but only four are announced. Sub-type 2 with
    // three arguments needs all five, so nothing may be called, even though the missing 123 does
    // lie in memory behind them.
    manager.HandleEvent(cut, 4);
    EXPECT_TRUE(manager.m_Calls.empty());
}

TEST_F(WorldManagerTest, OnIslandExploredSetsTheExplorationStatus)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_NE(manager.GetIsland(3, true), nullptr);
    // The two calls take their arguments in opposite order: here the player comes before the
    // island, in GetExplorationStatus the island comes first. The point -1/-1 leads to status 10
    // and a real position to status 1, each kept per player.
    manager.OnIslandExplored(1, 3, POINT {-1, -1});
    EXPECT_EQ(manager.GetExplorationStatus(3, 1), 10);
    manager.OnIslandExplored(2, 3, POINT {4, 5});
    EXPECT_EQ(manager.GetExplorationStatus(3, 2), 1);
}

TEST_F(WorldManagerTest, CheckStateDumpNamesTheEventCountAndEachIslandGrid)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.RegisterIsland(0, RECT {0, 0, 8, 8});
    manager.RegisterIsland(2, RECT {0, 0, 8, 8});
    manager.RegisterIsland(5, RECT {0, 0, 8, 8});
    CMemoryStreamFile file;
    {
        // The archive lives in its own block, so it is gone and all its output is in the file
        // before the bytes are read.
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, false, true, false));
        ar.BeginElement("CheckState");
        manager.WriteCheckState(ar);
        ar.EndElement("CheckState");
    }
    const std::vector<BYTE>& bytes = file.GetData();
    const std::string text(bytes.begin(), bytes.end());
    const size_t count = text.find("<FeedBackEventCount>");
    const size_t island2 = text.find("<Island2>");
    const size_t island5 = text.find("<Island5>");
    EXPECT_NE(count, std::string::npos);
    // The event count comes first and the grids follow by island ID.
    EXPECT_LT(count, island2);
    EXPECT_LT(island2, island5);
    // Island 0 is the sea and has no feedback grid, so it must not appear in the dump.
    EXPECT_EQ(text.find("<Island0>"), std::string::npos);
    // The tag is searched without its closing bracket, so attributes may follow the name.
    EXPECT_NE(text.find("<FeedBackGrid"), std::string::npos);
}
