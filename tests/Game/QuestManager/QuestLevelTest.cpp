// Quests on the bundled map, through the level start and the world
// manager's tick: the admiral's pool wakes when a human is met, offers the
// bundled get-wares quest at exactly its start time, the wood put into the
// player's warehouse solves it, the tools of the reward land there and the
// quest log holds the entry. The same run saved in the middle and loaded
// ends alike.

#include "tests/Game/QuestManager/QuestLevelSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestTaskEscortShip.h"
#include "Game/ThirdMessageList.h"
#include "menus/MiniMapWrapper.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "platform/WideString.h"
#include "tests/platform/TempGameFolder.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int32 kAlchemistsSlot = 13;
constexpr int32 kGetWaresQuest = 200010;
constexpr int32 kStartTime = 20000;
constexpr int32 kWood = 1;
constexpr int32 kTools = 2;

struct SRunResult {
    int32 m_Wood = 0;
    int32 m_Tools = 0;
    int32 m_PoolState = 0;
    int32 m_NextCheckTime = 0;
    int32 m_QuestState = 0;
    std::vector<int32> m_LogIds;
    bool operator==(const SRunResult&) const = default;
};

class QuestLevelTest : public CQuestLevelTest
{
protected:
    // The object of the newest message of the id; 0 when none.
    int32 MessageObject(int32 messageId) const
    {
        int32 hid = 0;
        for (const CGameMessage& message : m_Engine->GetMessageQueue()->GetMessages())
            if (message.m_MsgId == messageId)
                hid = message.m_HID;
        return hid;
    }
    // A floating item of the world that carries the quest's item.
    void ExpectQuestItemDrop(int32 hid, int32 item, int32 questId) const
    {
        const CHandle* drop = GetHandleByHID(hid, m_Engine->GetWorldManager());
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->m_GUID, CPropertyObjectSpawner::GetFlotsamGUID(item));
        const auto* cargo = dynamic_cast<const CPropertyTransport*>(drop->GetProperty(PROPERTYTYPE_TRANSPORT));
        ASSERT_NE(cargo, nullptr);
        EXPECT_EQ(cargo->GetSlot(0).m_productType, item);
        EXPECT_EQ(cargo->GetSlot(0).m_QuestID, questId);
    }
    // The escort quests' waters "EscortWaters": a small square around a free place at sea.
    void AddEscortWaters()
    {
        CFixedVector3 sea(int64 {40} * 4096, 0, int64 {40} * 4096);
        int32 direction = 0;
        ASSERT_TRUE(CPropertyObjectSpawner::FindFreeSpawnPosition(sea, direction, int64 {80} * 4096, 10));
        const int64 half = 4096;
        m_Engine->GetWorldManager()->GetAreas().push_back(std::make_unique<CWorldArea>(
            CZQString("EscortWaters"),
            CAreaShape({{sea.m_x - half, sea.m_z - half}, {sea.m_x + half, sea.m_z - half},
                        {sea.m_x + half, sea.m_z + half}, {sea.m_x - half, sea.m_z + half}})));
    }
    SRunResult Result() const
    {
        SRunResult result;
        result.m_Wood = HumanWarehouse()->GetStock(kWood);
        result.m_Tools = HumanWarehouse()->GetStock(kTools);
        result.m_PoolState = AdmiralPool()->m_State;
        result.m_NextCheckTime = AdmiralPool()->m_NextCheckTime;
        result.m_QuestState = AdmiralPool()->FindByGUID(kGetWaresQuest)->m_QuestState;
        for (const SQuestLogEntry& entry : m_Engine->GetQuestLog()->GetQuests())
            result.m_LogIds.push_back(entry.m_Key.id);
        return result;
    }
    std::u16string SaveToContainer(const char* name)
    {
        const std::u16string inner = Platform::Utf8ToUtf16((m_Folder / name).string().c_str()) + u"|save.sww";
        EXPECT_TRUE(m_Engine->GetWorldManager()->SaveWorldFile(inner.c_str(), true, true, false, 6, false));
        return inner;
    }
};

} // namespace

TEST_F(QuestLevelTest, TheAdmiralsGetWaresQuestRunsFromOfferToReward)
{
    StartLevel(u"data/maps/FirstIsles.www");
    ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    CQuestPool* pool = AdmiralPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->m_State, QuestPoolState::Sleeping);
    // One instance per quest of the profile's groups, ids in creation order.
    std::vector<int32> ids;
    for (const auto& quest : pool->GetQuests())
        ids.push_back(quest->m_QuestID);
    EXPECT_EQ(ids, (std::vector<int32>{1, 2, 3, 4, 5}));
    // The list counts every pool's quests: the admiral's five and the one of
    // the alchemists' profile (player 13).
    const CQuestPool* alchemists = Quests()->GetPool(kAlchemistsSlot);
    ASSERT_NE(alchemists, nullptr);
    EXPECT_EQ(alchemists->GetQuests().size(), 1u);
    EXPECT_EQ(Quests()->GetQuestPoolList().GetQuestCount(), 6);
    CQuestInstance* quest = pool->FindByGUID(kGetWaresQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_QuestID, 1);

    // Nothing happens while nobody has met the admiral.
    Tick(50);
    EXPECT_EQ(pool->m_State, QuestPoolState::Sleeping);
    Meet();
    Tick();
    ASSERT_EQ(pool->m_State, QuestPoolState::Default);
    const int32 firstCheck = pool->m_NextCheckTime;
    // Start time min and max are equal: the first check is exactly that far
    // from the tick that woke the pool.
    EXPECT_EQ(firstCheck, m_Engine->GetGameTime() - 100 + kStartTime);
    ASSERT_TRUE(TickUntilRunning(*quest, kStartTime / 100 + 5));
    EXPECT_EQ(m_Engine->GetGameTime() - 100, firstCheck);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    EXPECT_EQ(pool->m_State, QuestPoolState::WaitForQuestEnd);
    EXPECT_EQ(quest->GetPlayerState(0), QuestState::Running);
    EXPECT_EQ(quest->GetCallCount(0), 1);
    // The start message of the admiral reached the human; closing it enters
    // the quest into the quest log.
    int32 startMessage = -1;
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    for (int32 i = 0; i < messages->GetMessageCount(); ++i)
        if (const CThirdMessage* message = messages->GetMessageAt(i);
            message->m_QuestID == quest->m_QuestID && message->m_ThirdPartyTrigger == ThirdPartyMessageType::QUEST_STARTED)
            startMessage = message->m_ID;
    ASSERT_NE(startMessage, -1);
    EXPECT_TRUE(m_Engine->GetQuestLog()->GetQuests().empty());
    messages->RemoveMessageByID(startMessage);
    ASSERT_EQ(m_Engine->GetQuestLog()->GetQuests().size(), 1u);
    ASSERT_EQ(quest->m_TransActionItems.size(), 1u);
    EXPECT_EQ(quest->m_TransActionItems[0].Product, kWood);
    EXPECT_EQ(quest->m_TransActionItems[0].Amount, -5);

    // Not reached with less than the wanted wood.
    CWarehouse* warehouse = HumanWarehouse();
    ASSERT_NE(warehouse, nullptr);
    BuildStorehouse();
    const int32 toolsBefore = warehouse->GetStock(kTools);
    const int32 woodBefore = warehouse->GetStock(kWood);
    ASSERT_LT(woodBefore, 5000);
    warehouse->ChangeStock(kWood, 4000 - woodBefore);
    Tick(3);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    const int64 honourBefore = m_Engine->GetPlayer(0)->GetResource(1);
    warehouse->ChangeStock(kWood, 1500);
    Tick();
    EXPECT_EQ(quest->m_QuestState, QuestState::Solved);
    EXPECT_EQ(warehouse->GetStock(kWood), 500);
    EXPECT_EQ(warehouse->GetStock(kTools), toolsBefore + 8000);
    EXPECT_EQ(m_Engine->GetPlayer(0)->GetResource(1), honourBefore + 10);
    EXPECT_EQ(m_Engine->GetPlayer(0)->m_SolvedQuestsByPlayer[kAdmiralSlot], 1);
    ASSERT_EQ(m_Engine->GetQuestLog()->GetQuests().size(), 1u);
    EXPECT_EQ(m_Engine->GetQuestLog()->GetQuests()[0].m_Key.id, quest->m_QuestID);
    // The pool waits for the next check once the quest ended; ids stay.
    Tick();
    EXPECT_EQ(pool->m_State, QuestPoolState::Default);
    EXPECT_EQ(Quests()->GetQuestPoolList().GetQuestCount(), 6);
}

TEST_F(QuestLevelTest, ARunSavedInTheMiddleAndLoadedEndsAlike)
{
    auto runToMiddle = [&] {
        StartLevel(u"data/maps/FirstIsles.www");
        Meet();
        Tick();
        CQuestInstance* quest = AdmiralPool()->FindByGUID(kGetWaresQuest);
        EXPECT_TRUE(TickUntilRunning(*quest, kStartTime / 100 + 5));
        Tick(10);
    };
    auto runToEnd = [&] {
        CWarehouse* warehouse = HumanWarehouse();
        BuildStorehouse();
        warehouse->ChangeStock(kWood, 5000);
        Tick(20);
        return Result();
    };
    runToMiddle();
    const std::u16string saved = SaveToContainer("middle.sww");
    const SRunResult straight = runToEnd();
    EXPECT_EQ(straight.m_QuestState, QuestState::Solved);

    StartLevel(saved);
    ASSERT_NE(AdmiralPool(), nullptr);
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kGetWaresQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    EXPECT_EQ(Quests()->GetQuestPoolList().GetQuestCount(), 6);
    EXPECT_EQ(runToEnd(), straight);
}

TEST_F(QuestLevelTest, TheLevelStartReadsTheWorldsQuestFileAndItsShipIsPlacedAtSea)
{
    constexpr int32 kShipQuest = 320001;
    constexpr int32 kQuestShip = 104001;
    WriteWorldQuest("<Standard><GUID>320001</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><ExecutionPlace>SpawnedShip</ExecutionPlace>"
           "<ShowQuestArrow>1</ShowQuestArrow></Quest>"
           "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet><SpawnedShip>104001</SpawnedShip></GetWares>");
    CQuestInstance* quest = StartAcceptedQuest(kShipQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    // The quest ship is a real object of the admiral, placed at a free place.
    const CHandle* ship = GetHandleByHID(quest->m_SpawnedShipHID, m_Engine->GetWorldManager());
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->m_GUID, kQuestShip);
    EXPECT_EQ(ship->m_PlayerID, kAdmiralSlot);
    // A get-wares ship is the quest ship, not one of the spawned objects.
    EXPECT_FALSE(quest->IsSpawnedObject(quest->m_SpawnedShipHID));
    // The quest ends: its ship goes down with it.
    const int32 hid = quest->m_SpawnedShipHID;
    quest->SetState(QuestState::Failed, -1);
    EXPECT_FALSE(IsLivingObject(GetHandleByHID(hid, m_Engine->GetWorldManager())));
}

TEST_F(QuestLevelTest, TheShipsCoverTheWantedGoodsTogether)
{
    StartLevel(u"data/maps/FirstIsles.www");
    CWorldManager* world = m_Engine->GetWorldManager();
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kGetWaresQuest);
    ASSERT_NE(quest, nullptr);
    // Two of the human's ships at free places at sea.
    auto ship = [&](int32 wood) {
        CFixedVector3 place(int64 {40} * 4096, 0, int64 {40} * 4096);
        int32 direction = 0;
        EXPECT_TRUE(CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, int64 {80} * 4096, 0));
        const int32 hid = world->CreateObjectHID("tests", 0, "ship", 0, &place, 0, 104001, 0, 0);
        CHandle* object = GetHandleByHID(hid, world);
        auto* cargo = object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        EXPECT_NE(cargo, nullptr);
        if (cargo) {
            EXPECT_EQ(cargo->AddGoods(kWood, wood, false, 0), 0);
        }
        return hid;
    };
    const std::vector<TransActionItem> wanted{{kWood, -40, 0, 0}};
    EXPECT_TRUE(quest->HasNeededGoodsInShips({ship(30), ship(20)}, wanted));
    EXPECT_FALSE(quest->HasNeededGoodsInShips({ship(30), ship(5)}, wanted));
    EXPECT_TRUE(quest->HasNeededGoodsInShips({}, {{kWood, 5, 0, 0}})) << "goods to give are no demand";
}

TEST_F(QuestLevelTest, AnEscortQuestPlacesItsShipsAndSendsAttackersOnceAccepted)
{
    constexpr int32 kEscortQuest = 320002;
    constexpr int32 kShip = 104001;
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets><Asset><Template>Quest</Template><Values>"
           "<Standard><GUID>320002</GUID></Standard><Quest><QuestSender>30002</QuestSender>"
           "<QuestArea>EscortWaters</QuestArea><ExecutionPlace>ClientKontor</ExecutionPlace></Quest>"
           "<EscortShip><ShipCount>2</ShipCount><MinSurvivors>1</MinSurvivors><ShipToEscort>104001</ShipToEscort>"
           "<AttackingShip>104001</AttackingShip><AttackersPerShip>1</AttackersPerShip>"
           "<SpawnAttackerDelay>1000</SpawnAttackerDelay><AttackerDistanceToShip>8192</AttackerDistanceToShip>"
           "</EscortShip></Values></Asset></Assets></Group></Groups></AssetList>";
    StartLevel(u"data/maps/FirstIsles.www");
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kEscortQuest);
    ASSERT_NE(quest, nullptr);
    // The quest's waters: a small square around a free place at sea.
    ASSERT_NO_FATAL_FAILURE(AddEscortWaters());
    Meet();
    ASSERT_EQ(quest->StartQuest(0), quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::EscortOffered);
    ASSERT_EQ(quest->m_SpawnedObjects.size(), 2u);
    for (const int32 hid : quest->m_SpawnedObjects) {
        const CHandle* ship = GetHandleByHID(hid, m_Engine->GetWorldManager());
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->m_GUID, kShip);
        EXPECT_EQ(ship->m_PlayerID, kAdmiralSlot);
    }
    // Offered: nothing attacks yet.
    Tick(20);
    const auto* task = dynamic_cast<const CQuestTaskEscortShip*>(quest->GetTask());
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->m_AttackerShips.empty());
    // Accepted: after the delay one attacker per escorted ship.
    AcceptStart(kEscortQuest);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    Tick(5);
    EXPECT_TRUE(task->m_AttackerShips.empty());
    Tick(10);
    ASSERT_EQ(task->m_AttackerShips.size(), 2u);
    // The attackers are the raiders' ships, the bundled hostile party.
    const int32 raiders = m_Engine->FindPlayerByProfile(30103);
    ASSERT_NE(raiders, -1);
    for (const int32 hid : task->m_AttackerShips) {
        const CHandle* attacker = GetHandleByHID(hid, m_Engine->GetWorldManager());
        ASSERT_NE(attacker, nullptr);
        EXPECT_EQ(attacker->m_PlayerID, raiders);
    }
    // The quest may go on while the escorted ships live; it fails when they are gone.
    EXPECT_TRUE(quest->IsStillValid());
    for (const int32 hid : task->m_ShipsToEscort)
        m_Engine->GetWorldManager()->RemoveObject(GetHandleByHID(hid, m_Engine->GetWorldManager()));
    EXPECT_FALSE(quest->IsStillValid());
    Tick();
    EXPECT_EQ(quest->m_QuestState, QuestState::Failed);
}

// An escorted ship of a running escort quest sails for the farthest edge of
// the world under its computer player's task; where it leaves, the quest's
// item floats, and the local player, who takes part, is told of it.
TEST_F(QuestLevelTest, AnEscortedShipLeavesTheQuestItemAtTheEdgeItReaches)
{
    constexpr int32 kEscortQuest = 320003;
    constexpr int32 kQuestItem = 20005;
    constexpr int32 kSuccessMessage = 31;
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets><Asset><Template>Quest</Template><Values>"
           "<Standard><GUID>320003</GUID></Standard><Quest><QuestSender>30002</QuestSender>"
           "<QuestItem>20005</QuestItem><QuestArea>EscortWaters</QuestArea><ExecutionPlace>ClientKontor</ExecutionPlace></Quest>"
           "<EscortShip><ShipCount>1</ShipCount><MinSurvivors>1</MinSurvivors><ShipToEscort>104001</ShipToEscort>"
           "<EscortSuccessMessage>31</EscortSuccessMessage></EscortShip>"
           "</Values></Asset></Assets></Group></Groups></AssetList>";
    StartLevel(u"data/maps/FirstIsles.www");
    CWorldManager* world = m_Engine->GetWorldManager();
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kEscortQuest);
    ASSERT_NE(quest, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddEscortWaters());
    Meet();
    ASSERT_EQ(quest->StartQuest(0), quest->m_QuestID);
    AcceptStart(kEscortQuest);
    ASSERT_EQ(quest->m_QuestState, QuestState::Running);
    ASSERT_EQ(quest->m_SpawnedObjects.size(), 1u);
    const int32 hid = quest->m_SpawnedObjects.front();
    Tick(20);
    const CAIComputer* computer = m_Engine->GetKIControlEngine()->GetComputerPlayer(kAdmiralSlot);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->m_TransportManager.GetShipTask(hid), SHIPTASK_SHIPTOESCORT);
    CFixedVector3 last;
    int32 ticks = 0;
    while (IsLivingObject(GetHandleByHID(hid, world)) && ticks < 30000) {
        last = GetHandleByHID(hid, world)->m_Position;
        Tick(10);
        ticks += 10;
    }
    ASSERT_FALSE(IsLivingObject(GetHandleByHID(hid, world))) << "gone at the edge";
    const int32 drop = MessageObject(kSuccessMessage);
    ASSERT_NE(drop, 0) << "the local player is told of the floating item";
    ASSERT_NO_FATAL_FAILURE(ExpectQuestItemDrop(drop, kQuestItem, quest->m_QuestID));
    const CHandle* item = GetHandleByHID(drop, world);
    const int64 dx = item->m_Position.m_x - last.m_x;
    const int64 dz = item->m_Position.m_z - last.m_z;
    EXPECT_LT(dx * dx + dz * dz, int64 {20 * 4096} * (20 * 4096)) << "where the ship left";
}

// A computer player's ship that stands at its edge with its LeaveWorld
// task done: whether the quest item floats there and whether the local
// player is told of it.
TEST_F(QuestLevelTest, AShipAtTheEdgeLeavesTheItemOnlyForARunningQuestAndTellsOnlyOfAnEscortOfTheLocalPlayer)
{
    constexpr int32 kTradingShip = 104001;
    constexpr int32 kWarship = 110000;
    constexpr int32 kSuccessMessage = 31;
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320004</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><QuestItem>20005</QuestItem></Quest>"
           "<EscortShip><ShipCount>1</ShipCount><ShipToEscort>104001</ShipToEscort>"
           "<EscortSuccessMessage>31</EscortSuccessMessage></EscortShip></Values></Asset>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320005</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><QuestItem>20005</QuestItem></Quest>"
           "<KillShip><KillShipGUID>104001</KillShipGUID><KillObjectCount>1</KillObjectCount></KillShip>"
           "</Values></Asset></Assets></Group></Groups></AssetList>";
    StartLevel(u"data/maps/FirstIsles.www");
    CWorldManager* world = m_Engine->GetWorldManager();
    CAIComputer* computer = m_Engine->GetKIControlEngine()->GetComputerPlayer(kAdmiralSlot);
    ASSERT_NE(computer, nullptr);
    struct SCase {
        const char* m_Case;
        int32 m_QuestGUID;
        int32 m_ShipGUID;
        int32 m_State;
        bool m_LocalTakesPart;
        bool m_NoQuestID;
        bool m_Dropped;
        bool m_Told;
    };
    const SCase cases[] = {
        {"an escorted ship of a running quest", 320004, kTradingShip, QuestState::Running, true, false, true, true},
        {"the local player takes no part", 320004, kTradingShip, QuestState::Running, false, false, true, false},
        {"a quest without escort data", 320005, kTradingShip, QuestState::Running, true, false, true, false},
        {"the quest is solved", 320004, kTradingShip, QuestState::Solved, true, false, false, false},
        {"no quest id", 320004, kTradingShip, QuestState::Running, true, true, false, false},
        {"a ship without an object spawner", 320004, kWarship, QuestState::Running, true, false, false, false},
    };
    const int32 local = m_Engine->m_CurPlayerID;
    const int32 flotsam = CPropertyObjectSpawner::GetFlotsamGUID(20005);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Case);
        CQuestInstance* quest = AdmiralPool()->FindByGUID(c.m_QuestGUID);
        ASSERT_NE(quest, nullptr);
        quest->m_QuestState = c.m_State;
        quest->m_PlayerData.clear();
        quest->m_PlayerData[c.m_LocalTakesPart ? local : local + 2];
        CFixedVector3 sea(int64 {40} * 4096, 0, int64 {40} * 4096);
        int32 direction = 0;
        ASSERT_TRUE(CPropertyObjectSpawner::FindFreeSpawnPosition(sea, direction, int64 {80} * 4096, 10));
        const int32 ship = world->CreateObjectHID("", 0, "", kAdmiralSlot, &sea, 0, c.m_ShipGUID, 0, 0);
        ASSERT_TRUE(IsLivingObject(GetHandleByHID(ship, world)));
        computer->m_ShipTaskManager.LeaveWorld(ship, c.m_NoQuestID ? 0 : quest->m_QuestID, 0);
        // Its order is out and it stands: it has arrived.
        computer->m_ShipTaskManager.m_ShipTasks.at(ship).m_ExecuteOrderTime = 0;
        m_Engine->GetMessageQueue()->Clear();
        const int32 next = world->PeekNextObjectID();
        computer->m_ShipTaskManager.DoGameTick();
        EXPECT_EQ(computer->m_ShipTaskManager.m_ShipTasks.count(ship), 0u) << "the task ends";
        int32 drop = 0;
        for (int32 hid = next; hid < world->PeekNextObjectID(); ++hid)
            if (const CHandle* object = GetHandleByHID(hid, world); object && object->m_GUID == flotsam)
                drop = hid;
        EXPECT_EQ(drop != 0, c.m_Dropped);
        if (drop != 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectQuestItemDrop(drop, 20005, quest->m_QuestID));
        }
        const int32 told = MessageObject(kSuccessMessage);
        EXPECT_EQ(told != 0, c.m_Told);
        if (told != 0) {
            EXPECT_EQ(told, drop) << "the message is about the floating item";
        }
        Tick(2);
        EXPECT_FALSE(IsLivingObject(GetHandleByHID(ship, world))) << "the ship leaves the world";
        if (drop != 0)
            world->RemoveObject(GetHandleByHID(drop, world));
    }
}

TEST_F(QuestLevelTest, ASavegameOfAWorldWithItsOwnQuestsReadsThemAgainInAFreshSession)
{
    constexpr int32 kShipQuest = 320001;
    WriteWorldQuest("<Standard><GUID>320001</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><ExecutionPlace>SpawnedShip</ExecutionPlace></Quest>"
           "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet><SpawnedShip>104001</SpawnedShip></GetWares>");
    CQuestInstance* quest = StartAcceptedQuest(kShipQuest);
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->m_QuestState, QuestState::Running);
    const int32 questId = quest->m_QuestID;
    const int32 ship = quest->m_SpawnedShipHID;
    const std::u16string saved = SaveToContainer("own.sww");

    // A fresh session knows only the bundled quests.
    m_Engine.reset();
    ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
    ASSERT_EQ(GetQuestDefinitions()->FindByGUID(kShipQuest), nullptr);
    StartLevel(saved);
    ASSERT_NE(GetQuestDefinitions()->FindByGUID(kShipQuest), nullptr);
    CQuestInstance* loaded = AdmiralPool()->FindByGUID(kShipQuest);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_QuestID, questId);
    EXPECT_EQ(loaded->m_QuestState, QuestState::Running);
    EXPECT_EQ(loaded->m_SpawnedShipHID, ship);
    EXPECT_NE(GetHandleByHID(ship, m_Engine->GetWorldManager()), nullptr);
}

namespace
{

// A get-wares quest whose ship stays "ShipDelay" after the end.
std::string ShipQuestValues(bool movesAway)
{
    return std::string("<Standard><GUID>320001</GUID></Standard>"
                       "<Quest><QuestSender>30002</QuestSender><ExecutionPlace>SpawnedShip</ExecutionPlace></Quest>"
                       "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet><SpawnedShip>104001</SpawnedShip>"
                       "<ShipDelay>2000</ShipDelay><ShipDamage>3</ShipDamage><ShipMovesAway>") +
           (movesAway ? "1" : "0") + "</ShipMovesAway></GetWares>";
}

int32 DamageLook(const CHandle* ship)
{
    auto* mesh = ship ? static_cast<CPropertyMesh*>(const_cast<CHandle*>(ship)->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    return mesh ? mesh->GetRenderParameters()->m_Damage : -1;
}

} // namespace

// The quest ship of a solved quest leaves after "ShipDelay"; with
// "ShipMovesAway" it first loses its damage look and its computer player
// takes it away. A failed quest's ship goes down at once.
TEST_F(QuestLevelTest, TheQuestShipOfASolvedQuestLeavesAfterItsDelay)
{
    constexpr int32 kShipQuest = 320001;
    struct SCase {
        bool m_MovesAway;
        int32 m_EndState;
        int32 m_DamageAfterEnd;
        bool m_AliveAfterEnd;
    };
    const SCase cases[] = {
        {false, QuestState::Solved, 3, true},
        {true, QuestState::Solved, 0, true},
        {true, QuestState::Failed, 3, false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "moves away " << test.m_MovesAway << ", end " << test.m_EndState);
        WriteWorldQuest(ShipQuestValues(test.m_MovesAway));
        StartLevel(u"data/maps/FirstIsles.www");
        CWorldManager* world = m_Engine->GetWorldManager();
        ASSERT_NE(m_Engine->GetKIControlEngine()->GetComputerPlayer(kAdmiralSlot), nullptr);
        CQuestInstance* quest = AdmiralPool()->FindByGUID(kShipQuest);
        ASSERT_NE(quest, nullptr);
        Meet();
        AcceptStart(kShipQuest);
        const int32 hid = quest->m_SpawnedShipHID;
        ASSERT_NE(GetHandleByHID(hid, world), nullptr);
        EXPECT_EQ(DamageLook(GetHandleByHID(hid, world)), 3);

        quest->SetState(test.m_EndState, test.m_EndState == QuestState::Solved ? 0 : -1);
        Tick();
        const CHandle* ship = GetHandleByHID(hid, world);
        ASSERT_EQ(IsLivingObject(ship), test.m_AliveAfterEnd);
        if (!test.m_AliveAfterEnd)
            continue;
        EXPECT_EQ(DamageLook(ship), test.m_DamageAfterEnd);
        Tick(15);
        EXPECT_TRUE(IsLivingObject(GetHandleByHID(hid, world))) << "still there before the delay";
        if (!test.m_MovesAway) {
            Tick(10);
            EXPECT_FALSE(IsLivingObject(GetHandleByHID(hid, world))) << "gone after the delay";
            continue;
        }
        // After the delay its computer player's LeaveWorld task sails it to
        // the nearest edge of the world, where it goes.
        const CAIComputer* computer = m_Engine->GetKIControlEngine()->GetComputerPlayer(kAdmiralSlot);
        EXPECT_EQ(computer->m_TransportManager.GetShipTask(hid), SHIPTASK_LEAVEWORLD);
        int32 ticks = 0;
        while (IsLivingObject(GetHandleByHID(hid, world)) && ticks < 30000) {
            Tick(100);
            ticks += 100;
        }
        EXPECT_GT(ticks, 0);
        EXPECT_FALSE(IsLivingObject(GetHandleByHID(hid, world))) << "gone at the edge";
    }
}

// A map quest takes its islands at the start and marks them for the taking
// players, the drawn ones without a map; the end takes the marks away.
TEST_F(QuestLevelTest, AMapQuestMarksItsIslandsAndTheEndTakesTheMarks)
{
    constexpr int32 kMapQuest = 320040;
    WriteWorldQuest("<Standard><GUID>320040</GUID></Standard><Quest><QuestSender>30002</QuestSender></Quest>"
           "<MapQuest><MapCount>1</MapCount><IslandsWithoutMapCount>1</IslandsWithoutMapCount></MapQuest>");
    StartLevel(u"data/maps/FirstIsles.www");
    CWorldManager* world = m_Engine->GetWorldManager();
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kMapQuest);
    ASSERT_NE(quest, nullptr);
    std::vector<int32> candidates;
    ASSERT_GE(quest->CollectMapIslands(candidates, 2), 2) << "the map has two islands to chart";
    Meet();
    ASSERT_EQ(quest->StartQuest(0), quest->m_QuestID);
    ASSERT_EQ(quest->m_Islands.size(), 2u);
    int32 withMap = 0;
    for (const int32 islandId : quest->m_Islands) {
        const CIslandRecord* record = world->GetIsland(islandId, false);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->HasQuest(quest->m_QuestID, 0));
        EXPECT_FALSE(record->HasQuest(quest->m_QuestID, 1)) << "the owner takes no part";
        withMap += record->HasQuestDroppingItem(quest->m_QuestID, 0) ? 1 : 0;
    }
    EXPECT_EQ(withMap, 1);
    const std::vector<int32> islands = quest->m_Islands;
    quest->SetState(QuestState::Failed, -1);
    for (const int32 islandId : islands)
        EXPECT_FALSE(world->GetIsland(islandId, false)->HasQuest(quest->m_QuestID, 0));
}

// The quest side of the pings: the listed ping objects, the named minimap
// areas and the quest ship reach the local player's minimap; another
// player's pings do not.
TEST_F(QuestLevelTest, AQuestPingsItsObjectsAndAreasOnTheLocalMinimap)
{
    constexpr int32 kShipQuest = 320001;
    WriteWorldQuest("<Standard><GUID>320001</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><ExecutionPlace>SpawnedShip</ExecutionPlace>"
           "<ShowMinimapPing>1</ShowMinimapPing><ShowQuestObjectPings>1</ShowQuestObjectPings>"
           "<MinimapAreas><Item><AreaName>Bay</AreaName></Item><Item><AreaName>Nowhere</AreaName></Item>"
           "</MinimapAreas></Quest>"
           "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet><SpawnedShip>104001</SpawnedShip></GetWares>");
    StartLevel(u"data/maps/FirstIsles.www");
    CWorldManager* world = m_Engine->GetWorldManager();
    const int64 tile = 4096;
    world->GetAreas().push_back(std::make_unique<CWorldArea>(
        CZQString("Bay"), CAreaShape({{10 * tile, 10 * tile}, {14 * tile, 10 * tile}, {14 * tile, 14 * tile},
                                      {10 * tile, 14 * tile}})));
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kShipQuest);
    ASSERT_NE(quest, nullptr);
    Meet();
    AcceptStart(kShipQuest);
    const CHandle* ship = GetHandleByHID(quest->m_SpawnedShipHID, world);
    ASSERT_NE(ship, nullptr);
    const CHandle* warehouse = GetHandleByHID(world->GetIslandObject(0), world);
    ASSERT_NE(warehouse, nullptr);
    quest->AddPingObject(warehouse->m_ID);

    CMiniMapWrapper* minimap = m_Engine->GetMiniMap();
    const size_t before = minimap->GetPings().size();
    quest->ShowPings(1, true);
    EXPECT_EQ(minimap->GetPings().size(), before) << "not the local player";
    quest->ShowPings(0, true);
    using Place = std::pair<int64, int64>;
    std::vector<Place> places;
    for (size_t i = before; i < minimap->GetPings().size(); ++i)
        places.emplace_back(minimap->GetPings()[i].m_Position.m_x, minimap->GetPings()[i].m_Position.m_z);
    // The ping object, the quest ship, the area's centre; the missing area none.
    const std::vector<Place> expected{{warehouse->m_Position.m_x, warehouse->m_Position.m_z},
                                      {ship->m_Position.m_x, ship->m_Position.m_z},
                                      {12 * tile, 12 * tile}};
    EXPECT_EQ(places, expected);
}

// The influence object is drawn among the world's objects of its GUID; a
// select-object quest finds its object by GUID among the player's objects.
TEST_F(QuestLevelTest, TheQuestObjectsAreFoundAmongTheWorldsObjectsOfTheirGUID)
{
    constexpr int32 kWheatFarm = 103001;
    constexpr int32 kInfluenceQuest = 320050;
    constexpr int32 kSelectQuest = 320051;
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320050</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender></Quest>"
           "<ObjectInInfluence><InfluenceObjectGUID>103001</InfluenceObjectGUID></ObjectInInfluence>"
           "</Values></Asset>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320051</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender></Quest>"
           "<SelectObjectQuest><ObjectToSelect>103001</ObjectToSelect><PlayerObjectsOnly>1</PlayerObjectsOnly>"
           "</SelectObjectQuest></Values></Asset>"
           "</Assets></Group></Groups></AssetList>";
    StartLevel(u"data/maps/FirstIsles.www");
    CWorldManager* world = m_Engine->GetWorldManager();
    Meet();
    CQuestInstance* influence = AdmiralPool()->FindByGUID(kInfluenceQuest);
    ASSERT_NE(influence, nullptr);
    ASSERT_EQ(influence->StartQuest(0), influence->m_QuestID);
    const CHandle* farm = GetHandleByHID(influence->m_InfluenceObjectID, world);
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->m_GUID, kWheatFarm);
    EXPECT_EQ(influence->m_QuestObjectPosition.m_x, farm->m_Position.m_x);
    // Not the owner's farm: the owner's warehouse is the quest object.
    EXPECT_EQ(influence->m_QuestObjectID, world->GetIslandObject(kAdmiralSlot));

    CQuestInstance* select = AdmiralPool()->FindByGUID(kSelectQuest);
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->StartQuest(0), select->m_QuestID);
    const CHandle* chosen = GetHandleByHID(select->m_QuestObjectID, world);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->m_GUID, kWheatFarm);
    EXPECT_EQ(chosen->m_PlayerID, 0);
}

// Goods for the player's ships that do not fit float beside the quest ship.
TEST_F(QuestLevelTest, GoodsThatDoNotFitTheShipsFloatBesideTheQuestShip)
{
    constexpr int32 kShipQuest = 320001;
    WriteWorldQuest("<Standard><GUID>320001</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><ExecutionPlace>SpawnedShip</ExecutionPlace>"
           "<ShipRange>81920</ShipRange></Quest>"
           "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet><SpawnedShip>104001</SpawnedShip></GetWares>");
    CQuestInstance* quest = StartAcceptedQuest(kShipQuest);
    ASSERT_NE(quest, nullptr);
    CWorldManager* world = m_Engine->GetWorldManager();
    const CHandle* questShip = GetHandleByHID(quest->m_SpawnedShipHID, world);
    ASSERT_NE(questShip, nullptr);
    // The human's ship beside the quest ship: four slots of 50 t.
    CFixedVector3 place = questShip->m_Position;
    int32 direction = 0;
    ASSERT_TRUE(CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, int64 {10} * 4096, 0));
    const int32 own = world->CreateObjectHID("tests", 0, "ship", 0, &place, 0, 104001, 0, 0);
    CHandle* ship = GetHandleByHID(own, world);
    ASSERT_NE(ship, nullptr);
    auto* cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(cargo, nullptr);

    // The human's other ships leave the quest ship's reach (where the quest
    // ship spawns depends on the game's random draws), so the one beside it
    // takes what fits.
    std::vector<CBaseObject*> others;
    world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, world->GetWidth(), world->GetHeight()}, others);
    for (CBaseObject* object : others)
        if (object->m_ID != own && object->m_ID != questShip->m_ID && object->m_PlayerID == 0 &&
            object->GetProperty(PROPERTYTYPE_SHIP) != nullptr &&
            object->GetDistanceTo(questShip->m_Position) < int64 {24} * 4096)
            world->RemoveObjectByHID(object->m_ID);
    // What a removed ship left afloat is no part of the delivery.
    const int32 next = world->PeekNextObjectID();
    quest->m_TransActionItems = {{kWood, 230, 0, 0}};
    quest->DeliverGoods(0);
    EXPECT_EQ(cargo->GetAmountOf(kWood, 0), 200);
    // The rest drifts near the quest ship, owned by the ship's owner.
    int32 drifting = 0;
    std::vector<CBaseObject*> objects;
    const int32 x = static_cast<int32>(questShip->m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(questShip->m_Position.m_z >> 12);
    world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {x - 8, z - 8, x + 8, z + 8}, objects);
    for (CBaseObject* object : objects) {
        const CHandle* handle = GetHandleByHID(object->m_ID, world);
        const auto* load = handle && handle->m_ID >= next
                               ? dynamic_cast<const CPropertyTransport*>(handle->GetProperty(PROPERTYTYPE_TRANSPORT))
                               : nullptr;
        if (load)
            drifting += load->GetAmountOf(kWood, 0);
    }
    EXPECT_EQ(drifting, 30);
}

namespace
{

constexpr int32 kDocument = 20005;
constexpr const char* kFeatureFile = "data/config/features/Features.xml";

// The copied feature file with the document naming the get-wares quest to
// start on receipt; the original is given back at the end.
class QuestItemStartTest : public QuestLevelTest
{
protected:
    void SetUp() override
    {
        QuestLevelTest::SetUp();
        std::stringstream original;
        original << std::ifstream(kFeatureFile).rdbuf();
        m_OriginalFeatures = original.str();
    }
    void TearDown() override
    {
        std::ofstream(kFeatureFile, std::ios::binary) << m_OriginalFeatures;
        CFeatureDefinitions::GetInstance()->Load();
        QuestLevelTest::TearDown();
    }
    void StartOnReceipt(int32 delay)
    {
        const std::string flag = "<IsQuestItem>1</IsQuestItem>";
        std::string text = m_OriginalFeatures;
        const size_t at = text.find(flag, text.find("<GUID>20005</GUID>"));
        ASSERT_NE(at, std::string::npos);
        text.insert(at + flag.size(), "<StartQuestOnItemReceive>" + std::to_string(kGetWaresQuest) +
                                          "</StartQuestOnItemReceive><QuestStartDelay>" + std::to_string(delay) +
                                          "</QuestStartDelay>");
        std::ofstream(kFeatureFile, std::ios::binary) << text;
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    }

    std::string m_OriginalFeatures;
};

} // namespace

TEST_F(QuestItemStartTest, TheItemStartsItsQuestAtOnceOrAfterItsDelayAndOnlyOnce)
{
    for (const int32 delay : {0, 2000}) {
        StartOnReceipt(delay);
        StartLevel(u"data/maps/FirstIsles.www");
        Meet();
        CQuestInstance* quest = AdmiralPool()->FindByGUID(kGetWaresQuest);
        ASSERT_NE(quest, nullptr);
        ASSERT_FALSE(quest->IsRunning());
        m_Engine->GetPlayer(0)->UseItemStartsQuest(kDocument);
        EXPECT_EQ(quest->m_UseItemGUID, kDocument) << delay;
        EXPECT_EQ(quest->IsRunning(), delay == 0) << delay;
        if (delay > 0) {
            // Through the event manager: not before the delay, soon after it.
            Tick(delay / 100 - 2);
            EXPECT_FALSE(quest->IsRunning());
            ASSERT_TRUE(TickUntilRunning(*quest, 5));
        }
        EXPECT_EQ(quest->m_QuestState, QuestState::Running) << delay;
        // The quest holds its item: another one starts nothing again.
        const int32 started = quest->m_StartTime;
        // The start sets the state for no player in particular; the pool's
        // next run of the quest gives the taking-part player his own.
        EXPECT_EQ(quest->m_PlayerData.count(0), 1u);
        Tick(2);
        EXPECT_EQ(quest->GetPlayerState(0), QuestState::Running) << delay;
        m_Engine->GetPlayer(0)->UseItemStartsQuest(kDocument);
        EXPECT_EQ(quest->m_StartTime, started);
    }
}

TEST_F(QuestItemStartTest, AnItemOfAnotherNationOrWithoutAQuestStartsNothing)
{
    StartOnReceipt(0);
    StartLevel(u"data/maps/FirstIsles.www");
    Meet();
    CQuestInstance* quest = AdmiralPool()->FindByGUID(kGetWaresQuest);
    ASSERT_NE(quest, nullptr);
    m_Engine->GetPlayer(0)->UseItemStartsQuest(109010);
    m_Engine->GetPlayer(0)->m_NationID = 1;
    m_Engine->GetPlayer(0)->UseItemStartsQuest(kDocument);
    EXPECT_EQ(quest->m_UseItemGUID, 0);
    EXPECT_FALSE(quest->IsRunning());
}
