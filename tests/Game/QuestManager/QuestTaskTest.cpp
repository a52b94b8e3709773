// The ship tasks on the bundled map. Catch ship: the two draws choose the
// side the ship starts from, it sails across and the quest fails once it has
// left at the other edge; the task's saved members come back, the old task
// freed. Kill ship: ships spawn up to the kill count while the spawn time
// moves on. A quest's own waters and execution object place the catch ship
// and the blockade.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/QuestManager/QuestTaskCallForHelp.h"
#include "Game/QuestManager/QuestTaskCatchShip.h"
#include "Game/QuestManager/QuestTaskKillShip.h"
#include "Game/QuestManager/QuestTaskShipBlockade.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/QuestDefinitions.h"
#include "pathplanner/PlanarGeometry.h"
#include "world/WorldArea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The kKeeperSlot player is given the sender's profile and owns the quests under test. kQuestID is
// the key the fixtures register their quest under; the blockade tests use kQuestID + 1 and + 2 so
// that their local quests get IDs of their own.
constexpr int32 kCatchQuest = 200004;
constexpr int32 kKeeperSlot = 10;
constexpr int32 kQuestID = 9;

// The map's own quest file filed into the admiral's group, read after the base.
bool LoadMapQuests(const std::string& assets)
{
    // The stream is a temporary that lives only for this statement, so the file is flushed and
    // closed before the loader below opens it. The path is relative, so the tests must run from
    // the directory that holds data/maps.
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" << assets << "</Assets></Group></Groups></AssetList>";
    // The && keeps the order: a failed base load returns false without touching the map's file.
    return GetQuestDefinitions()->LoadBase() && GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www");
}

// Holds the quest instance as a fixture member instead of taking one from a pool, and files it in
// the quest manager's list by hand. The slot 10 player is made active with the sender's profile
// and has already found player 0, the local player.
class QuestTaskCatchShipTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        m_Engine->m_CurPlayerID = 0;
        CPlayer* keeper = Player(kKeeperSlot);
        keeper->SetProfile(30102);
        keeper->SetActive(true);
        keeper->m_FoundPlayer[0] = 1;
        m_Quest.Init(kQuestID, kKeeperSlot, GetQuestDefinitions()->FindByGUID(kCatchQuest), 200501);
        m_Quest.m_PlayerData[0] = CQuestPlayerData();
        // The list is handed a pointer to the fixture's own member, so the entry has to be taken
        // out again before that member dies.
        World()->GetQuestManager()->GetQuestPoolList().AddQuestInstance(kQuestID, &m_Quest);
    }
    void TearDown() override
    {
        // Must come before the base TearDown, because it still goes through World().
        World()->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
        CCargoTest::TearDown();
    }
    // Casts afresh on each call, so it follows the instance when its task is replaced. The result
    // is null when the quest has no task or one of another type.
    CQuestTaskCatchShip* Task() { return dynamic_cast<CQuestTaskCatchShip*>(m_Quest.GetTask()); }
    // The midpoint of a side between two of the world's edge points.
    CFixedVector3 Side(int32 side)
    {
        std::vector<CFixedVector2> corners;
        GetWorldCorners(World()->GetWorldWidth(), World()->GetWorldHeight(), corners);
        const CFixedVector2& a = corners[side % 4];
        // The modulo closes the ring: side 3 runs from corner 3 back to corner 0. This relies on
        // GetWorldCorners giving at least four points in order around the map.
        const CFixedVector2& b = corners[(side + 1) % 4];
        return CFixedVector3((a.m_x + b.m_x) / 2, 0, (a.m_z + b.m_z) / 2);
    }
    // Sum of the distances along x and z in fixed point, where 4096 is one tile; height is
    // ignored. A ship moved five tiles on both axes is therefore ten tiles away by this measure,
    // not about seven.
    static int64 Distance(const CFixedVector3& a, const CFixedVector3& b)
    {
        return std::llabs(a.m_x - b.m_x) + std::llabs(a.m_z - b.m_z);
    }

    CQuestInstance m_Quest;
};

} // namespace

TEST_F(QuestTaskCatchShipTest, TheDefinitionsGroupMakesTheTask)
{
    ASSERT_NE(Task(), nullptr);
    EXPECT_EQ(Task()->GetOwner(), &m_Quest);
    EXPECT_EQ(Task()->m_NextGotoTime, 0);
    // A quest definition without a task group is legal and leaves GetTask() null, so code that
    // uses the task has to allow for that.
    CQuestInstance plain;
    plain.Init(1, kKeeperSlot, GetQuestDefinitions()->FindByGUID(200003), 200501);
    EXPECT_EQ(plain.GetTask(), nullptr);
}

TEST_F(QuestTaskCatchShipTest, TheShipStartsAtTheDrawnSideAndTheQuestFailsWhenItEscapes)
{
    // Repeats the task's choice from the same random table, so the expected side is known before
    // the quest starts. The two must stay in step: one more draw in OnStartQuest ahead of these
    // two would break the prediction.
    const uint16* table = CGameEngine::GetRandomTable();
    std::set<int32> startSides;
    int32 crossings = 0;
    for (int32 index = 10; index < 30; ++index) {
        SCOPED_TRACE(index);
        m_Engine->SetRandomIndex(index);
        // The engine steps its index before it reads, so the first draw after
        // SetRandomIndex(index) is table[index + 1]. A draw of 7 gives start 7 % 4 = 3 and the
        // opposite side (3 + 2) % 4 = 1; an even second draw then swaps them, so the ship starts
        // at side 1 and heads for side 3.
        int32 start = table[index + 1] % 4;
        int32 end = (start + 2) % 4;
        if (table[index + 2] % 2 == 0)
            std::swap(start, end);
        // The random index is set before this state change, so the prediction also relies on
        // SetState(Running) drawing nothing.
        m_Quest.SetState(QuestState::Running, 0);
        Task()->OnStartQuest();
        // The task keeps the ship by its ID and not by pointer, so it is looked up in the world
        // again and may come back null once the ship is gone.
        CHandle* ship = GetHandleByHID(Task()->m_CatchShipHID, World());
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->m_GUID, kShip);
        EXPECT_EQ(ship->m_PlayerID, kKeeperSlot);
        EXPECT_TRUE(m_Quest.IsSpawnedObject(ship->m_ID));
        EXPECT_NE(ship->m_HandleFlags & 0x40, 0);
        EXPECT_EQ(Task()->CountLiveShips(), 1);
        // Nearer its own side than any other (the search moves it at most five tiles).
        const int64 own = Distance(ship->m_Position, Side(start));
        // Five tiles on each axis make ten by this distance, which leaves two tiles to spare
        // within the twelve.
        EXPECT_LE(own, int64 {12} << 12);
        for (int32 other = 0; other < 4; ++other) {
            if (other != start) {
                EXPECT_LT(own, Distance(ship->m_Position, Side(other))) << other;
            }
        }
        // The quest records where the ship really ended up after the search for a free place, not
        // the nominal midpoint of the side.
        EXPECT_EQ(Distance(m_Quest.m_SpawnPosition, ship->m_Position), 0);
        startSides.insert(start);
        auto* walking = dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING));
        ASSERT_NE(walking, nullptr);
        // A ship that cannot sail from its side (land at the edge of this
        // map) has left no way open: the quest fails at once.
        if (!walking->IsMoving()) {
            EXPECT_FALSE(Task()->IsStillValid());
            // Marked for removal by hand because the next pass starts another ship and expects
            // CountLiveShips() to be exactly 1.
            ship->m_Status = CHandle::STATUS_REMOVAL_PENDING;
            m_Quest.SetState(QuestState::Idle, 0);
            continue;
        }
        ++crossings;
        // While it sails the quest goes on; at the far edge it has escaped.
        EXPECT_TRUE(Task()->IsStillValid());
        int32 ticks = 0;
        // The bound keeps a ship that never arrives from hanging the test; the assertion after the
        // loop tells an arrival from a loop that merely ran out of ticks.
        while (walking->IsMoving() && ticks < 40000) {
            m_Engine->SimulateTick();
            ++ticks;
        }
        ASSERT_FALSE(walking->IsMoving()) << "the crossing ends within the bound";
        // Compares the two sides instead of asking for an exact end point, since the place where
        // the ship stops need not be the midpoint of the far side.
        EXPECT_LT(Distance(ship->m_Position, Side(end)), Distance(ship->m_Position, Side(start)));
        // IsStillValid() is more than a query here: on finding the ship escaped it also queues a
        // message. The count is therefore taken first and the check is made once, so that the
        // difference is exactly one.
        const int32 queued = m_Engine->GetMessageQueue()->GetMessageCount();
        EXPECT_FALSE(Task()->IsStillValid());
        EXPECT_EQ(m_Engine->GetMessageQueue()->GetMessageCount(), queued + 1) << "ShipToCatchLeftMapMessage";
        // Emptied so that the message read after the failure can't be one left over from the start
        // or the crossing.
        m_Engine->GetThirdMessageList()->ClearMessages();
        // Past the keeper's message timeout.
        AdvanceTime(20000);
        m_Quest.SetState(QuestState::Failed, 0);
        const CThirdMessage* failed = m_Engine->GetThirdMessageList()->GetCurrentMessage();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->m_ThirdPartyTrigger, ThirdPartyMessageType::QUEST_FAILED);
        m_Engine->GetThirdMessageList()->ClearMessages();
        m_Quest.SetState(QuestState::Idle, 0);
    }
    // Keeps the loop from passing without proving much: the twenty indices must lead to at least
    // two different starting sides, and at least one ship must really have sailed across.
    EXPECT_GE(startSides.size(), 2u);
    EXPECT_GE(crossings, 1);
}

TEST_F(QuestTaskCatchShipTest, TheTaskComesBackWithItsInstanceAndTheOldOneGoes)
{
    m_Quest.SetState(QuestState::Running, 0);
    Task()->OnStartQuest();
    // Recognisable values set after OnStartQuest(), so that the start can't overwrite them. The
    // ship's ID is left as the start made it and is compared with the live task below.
    Task()->m_NextGotoTime = 4200;
    Task()->m_CatchShipDieTime = 777;
    Task()->m_EscortShips = {5, 6};
    // Both storage forms must carry the same members, so the whole round trip is run once for
    // each.
    for (const bool binary : {false, true}) {
        const std::string bytes = WriteMember("Quest", m_Quest, binary);
        // A pool's instance that already holds a task of its own.
        CQuestInstance back;
        back.Init(kQuestID, kKeeperSlot, GetQuestDefinitions()->FindByGUID(kCatchQuest), 200501);
        ASSERT_NE(back.GetTask(), nullptr);
        // A marker in the task that Init() made. If reading kept that task and skipped the ship's
        // ID, 123456 would still be there and the comparison below would fail.
        dynamic_cast<CQuestTaskCatchShip*>(back.GetTask())->m_CatchShipHID = 123456;
        ASSERT_TRUE(ReadMember(bytes, "Quest", back, binary));
        // Fetched again after the read, because the read replaces the task and a pointer taken
        // earlier would dangle.
        auto* task = dynamic_cast<CQuestTaskCatchShip*>(back.GetTask());
        ASSERT_NE(task, nullptr);
        // The owner must be the instance that was read into, not m_Quest, from which the bytes
        // were written.
        EXPECT_EQ(task->GetOwner(), &back);
        EXPECT_EQ(task->m_CatchShipHID, Task()->m_CatchShipHID);
        EXPECT_EQ(task->m_NextGotoTime, 4200);
        EXPECT_EQ(task->m_CatchShipDieTime, 777);
        EXPECT_EQ(task->m_EscortShips, (std::vector<int32> {5, 6}));
    }
}

namespace
{

// Same arrangement as the catch-ship fixture, with a kill-ship quest. The keeper's slot is only
// the owner's number here; the ships belong to another player, whom the task itself brings into
// play.
class QuestTaskKillShipTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        m_Quest.Init(kQuestID, kKeeperSlot, GetQuestDefinitions()->FindByGUID(200005), 200501);
        World()->GetQuestManager()->GetQuestPoolList().AddQuestInstance(kQuestID, &m_Quest);
    }
    void TearDown() override
    {
        World()->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
        CCargoTest::TearDown();
    }
    CQuestTaskKillShip* Task() { return dynamic_cast<CQuestTaskKillShip*>(m_Quest.GetTask()); }

    CQuestInstance m_Quest;
};

} // namespace

TEST_F(QuestTaskKillShipTest, ShipsSpawnUpToTheKillCountWhileTheTimeMovesOn)
{
    ASSERT_NE(Task(), nullptr);
    // A start whose random tile lets a ship be placed.
    for (int32 index = 0; index < 200 && m_Quest.m_SpawnedObjects.empty(); ++index) {
        m_Engine->SetRandomIndex(index);
        Task()->OnStartQuest();
    }
    // The loop stops at the first start that places a ship, so exactly one also shows that a
    // single start adds no more than one.
    ASSERT_EQ(m_Quest.m_SpawnedObjects.size(), 1u);
    // The corsair's slot isn't fixed, so it is looked up by profile; a negative result would mean
    // that no player carries that profile.
    const int32 corsair = m_Engine->FindPlayerByProfile(30004);
    ASSERT_GE(corsair, 0) << "the kill-ship profile's player was activated";
    CHandle* ship = GetHandleByHID(m_Quest.m_SpawnedObjects[0], World());
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->m_GUID, kShip);
    EXPECT_EQ(ship->m_PlayerID, corsair);
    EXPECT_NE(ship->m_HandleFlags & 0x40, 0);
    auto* info = dynamic_cast<CPropertyInfoLayer*>(ship->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->HasInfo(76));
    // Exact equality works because no game time passes between the successful start and this
    // check.
    EXPECT_EQ(Task()->m_NextSpawnShipTime, m_Engine->GetGameTime() + 10000);
    // Before the interval nothing spawns and nothing is drawn.
    const int32 index = m_Engine->GetRandomIndex();
    Task()->Update();
    // An unchanged random index shows that Update() returns before it draws a tile. A draw on each
    // idle update would shift every later result taken from the shared table.
    EXPECT_EQ(m_Engine->GetRandomIndex(), index);
    // Up to the kill count; after it the time still moves on.
    for (int32 round = 0; round < 50 && m_Quest.m_SpawnedObjects.size() < 2; ++round) {
        AdvanceTime(10000);
        Task()->Update();
    }
    ASSERT_EQ(m_Quest.m_SpawnedObjects.size(), 2u);
    AdvanceTime(10000);
    Task()->Update();
    EXPECT_EQ(m_Quest.m_SpawnedObjects.size(), 2u);
    EXPECT_EQ(Task()->m_NextSpawnShipTime, m_Engine->GetGameTime() + 10000);
    // The end takes the icons off.
    Task()->OnEndQuest(false);
    EXPECT_FALSE(info->HasInfo(76));
    // The task's member comes back with its instance.
    const std::string bytes = WriteMember("Quest", m_Quest, false);
    // This instance never had Init() called, so the read has to create a task of the right type by
    // itself before it can fill in the spawn time.
    CQuestInstance back;
    ASSERT_TRUE(ReadMember(bytes, "Quest", back, false));
    auto* task = dynamic_cast<CQuestTaskKillShip*>(back.GetTask());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->m_NextSpawnShipTime, Task()->m_NextSpawnShipTime);
}

TEST_F(QuestTaskKillShipTest, ABlockadeDropsTheQuestItemOnlyForItsLastShip)
{
    CHandle* kontor = Kontor(0);
    ASSERT_NE(kontor, nullptr);
    // Owned by slot 0, so the start takes that player's Kontor as the quest object. The instance
    // is local and is called directly, without being filed in the quest list.
    CQuestInstance blockade;
    blockade.Init(kQuestID + 1, 0, GetQuestDefinitions()->FindByGUID(200006), 200501);
    ASSERT_NE(dynamic_cast<CQuestTaskShipBlockade*>(blockade.GetTask()), nullptr);
    blockade.GetTask()->OnStartQuest();
    EXPECT_EQ(blockade.m_QuestObjectID, kontor->m_ID);
    ASSERT_EQ(blockade.m_SpawnedObjects.size(), 2u);
    EXPECT_EQ(blockade.CountLiveSpawnedObjects(), 2);
    CHandle* first = GetHandleByHID(blockade.m_SpawnedObjects[0], World());
    CHandle* second = GetHandleByHID(blockade.m_SpawnedObjects[1], World());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->m_HandleFlags & 0x40, 0);
    auto* info = dynamic_cast<CPropertyInfoLayer*>(first->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->HasInfo(72));
    // The queue takes messages once the game has run a moment.
    AdvanceTime(5000);
    CGameMessageQueue* queue = m_Engine->GetMessageQueue();
    const int32 messages = queue->GetMessageCount();
    // Sunk: the handles are being removed.
    first->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    // The status is set before the task is told, because the sunk ship must no longer count as
    // live. With two ships the first call still finds one and drops nothing; the second finds none
    // and the item message is queued.
    blockade.GetTask()->OnShipDestroyed(first->m_ID, 0);
    EXPECT_EQ(queue->GetMessageCount(), messages) << "one blockade ship is still there";
    second->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    EXPECT_EQ(blockade.CountLiveSpawnedObjects(), 0);
    blockade.GetTask()->OnShipDestroyed(second->m_ID, 0);
    EXPECT_EQ(queue->GetMessageCount(), messages + 1) << "BlockadeKilledMessage about the floating item";
}

namespace
{

class QuestTaskCallForHelpTest : public CCargoTest
{
protected:
    // The quest, item and ship numbers are repeated as text in the XML that SetUp() writes, so a
    // change to one of them has to be made in both places.
    static constexpr int32 kHelpQuest = 320030;
    static constexpr int32 kQuestItem = 20005;
    static constexpr int32 kEnemy = 2;
    static constexpr int32 kFriend = 3;
    static constexpr int32 kRaider = 110098;

    void SetUp() override
    {
        CCargoTest::SetUp();
        ASSERT_TRUE(LoadMapQuests("<Asset><Template>Quest</Template><Values>"
                                  "<Standard><GUID>320030</GUID></Standard><Quest><QuestSender>30102</QuestSender>"
                                  "<QuestItem>20005</QuestItem></Quest><CallForHelpQuest><ShipsToKill>1</ShipsToKill>"
                                  "<MinAdditionalShips>1</MinAdditionalShips>"
                                  "<MaxShipStrengthPercentage>60</MaxShipStrengthPercentage>"
                                  "</CallForHelpQuest></Values></Asset>"));
        // Player 0 is the helper. The keeper's strength of 50 against 100 for the others is what
        // the percentage limit in the quest is measured with.
        m_Engine->m_CurPlayerID = 0;
        CPlayer* keeper = Player(kKeeperSlot);
        keeper->SetProfile(30102);
        keeper->SetActive(true);
        keeper->m_FleetStrength = 50;
        for (const int32 id : {0, kEnemy, kFriend}) {
            Player(id)->SetActive(true);
            Player(id)->m_FleetStrength = 100;
        }
        // Both could attack with two free ships; the friend has a treaty with the keeper.
        // A warship that drops what it carries when it sinks, as the map's own asset.
        std::ofstream("data/maps/FirstIsles_Assets.xml")
            << "<Group><Assets><Asset><Template>Ship</Template><Values>"
               "<Standard><Name>Raider</Name><GUID>110098</GUID></Standard>"
               "<Object><Variations><Item><Filename>data/graphics/ships/warship_01.cfg</Filename></Item>"
               "</Variations></Object>"
               "<Transport><SlotCount>1</SlotCount><SlotCapacity>20</SlotCapacity></Transport>"
               "<Hitpoints><MaxHitpoints>100</MaxHitpoints></Hitpoints>"
               "<Walking><WalkingSpeed>6144</WalkingSpeed></Walking><Ship><VisionRadius>24</VisionRadius></Ship>"
               "<ShipCombat><AttackRange>10</AttackRange><DamagePerSecond>40960</DamagePerSecond></ShipCombat>"
               "<ObjectSpawner></ObjectSpawner></Values></Asset></Assets></Group>";
        // Has to run after the file is written and before MakeObject(), which needs the definition
        // of kRaider that this call loads.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadWorldOverrides(u"data/maps/FirstIsles.www"));
        const CFixedVector3 sea = FindSea();
        for (const int32 id : {kEnemy, kFriend})
            for (int32 n = 0; n < 2; ++n)
                m_EnemyShips[id].push_back(
                    MakeObject(kRaider, id, CFixedVector3(sea.m_x + n * 4096, 0, sea.m_z + (id - kEnemy) * 4096)));
        Peace(kFriend);
        for (const int32 id : {0, kEnemy})
            War(id);
        m_Quest.Init(kQuestID, kKeeperSlot, GetQuestDefinitions()->FindByGUID(kHelpQuest), 200502);
        m_Quest.m_PlayerData[0] = CQuestPlayerData();
    }
    void TearDown() override
    {
        // The error_code overloads don't throw, so clean-up goes on even when SetUp() failed
        // before a file was written.
        std::error_code ignored;
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        std::filesystem::remove("data/maps/FirstIsles_Assets.xml", ignored);
        // The next test reads the bundled assets alone.
        CAssetDefinitions::GetInstance()->Load();
        CCargoTest::TearDown();
    }
    CQuestTaskCallForHelp* Task() { return dynamic_cast<CQuestTaskCallForHelp*>(m_Quest.GetTask()); }
    // Writes the status on both players, so the answer is the same whichever side is asked.
    void SetTreaty(int32 player, int32 status)
    {
        Player(player)->SetTreatyStatus(kKeeperSlot, status);
        Player(kKeeperSlot)->SetTreatyStatus(player, status);
    }
    void Peace(int32 player) { SetTreaty(player, TREATY_PEACETREATY); }
    void War(int32 player) { SetTreaty(player, TREATY_WAR); }

    CQuestInstance m_Quest;
    std::map<int32, std::vector<CHandle*>> m_EnemyShips;
};

} // namespace

TEST_F(QuestTaskCallForHelpTest, TheEnemyIsTheFirstFitPlayerAndItsSunkShipsDropTheItem)
{
    ASSERT_NE(Task(), nullptr);
    for (const CHandle* ship : m_EnemyShips[kEnemy])
        ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(Player(kFriend)->HasTreatyWith(kKeeperSlot));
    ASSERT_EQ(Player(kEnemy)->CountFreeShips(), 2);
    ASSERT_FALSE(Player(kEnemy)->HasTreatyWith(kKeeperSlot));
    // Owner 50 against 100: 50 % is within the 60 % allowed.
    EXPECT_EQ(Task()->FindEnemy(0), kEnemy);
    EXPECT_TRUE(Task()->CheckPrecondition(0));
    EXPECT_NE(Task()->FindEnemy(kEnemy), kEnemy) << "the helper is never its own enemy";
    // 70 against 100 is over the limit of 60, and the friend is ruled out by its treaty, so no
    // candidate remains. The strength is put back afterwards because OnStartQuest() has to find
    // the enemy again.
    Player(kKeeperSlot)->m_FleetStrength = 70;
    EXPECT_EQ(Task()->FindEnemy(0), -1) << "70 % is beyond the 60 % allowed";
    Player(kKeeperSlot)->m_FleetStrength = 50;

    m_Quest.SetState(QuestState::Running, 0);
    Task()->OnStartQuest();
    EXPECT_EQ(Task()->m_EnemyPlayerID, kEnemy);
    EXPECT_TRUE(Task()->IsStillValid());
    // The map's warehouses may hold the item already.
    const int32 items = World()->CountItemInWorld(kQuestItem);
    // A ship of the enemy sunk by a bystander drops nothing; by the helper it does.
    CHandle* sunk = m_EnemyShips[kEnemy][0];
    sunk->GetHitpointsProperty()->SetHitpoints(0);
    // The second argument is the player who sank the ship. Player 5 isn't the helper, so nothing
    // drops, and the same ship can be reported again below with player 0.
    Task()->OnShipDestroyed(sunk->m_ID, 5);
    EXPECT_EQ(World()->CountItemInWorld(kQuestItem), items);
    Task()->OnShipDestroyed(m_EnemyShips[kFriend][0]->m_ID, 0);
    EXPECT_EQ(World()->CountItemInWorld(kQuestItem), items) << "not the enemy's ship";
    Task()->OnShipDestroyed(sunk->m_ID, 0);
    EXPECT_EQ(World()->CountItemInWorld(kQuestItem), items + 1);
    // Peace with the owner ends the call only while too few items are out.
    Peace(kEnemy);
    // One item is already out, so peace alone doesn't end the quest. Once the enemy is no longer
    // active it ends all the same.
    EXPECT_TRUE(Task()->IsStillValid());
    Player(kEnemy)->SetActive(false);
    EXPECT_FALSE(Task()->IsStillValid());
}

TEST_F(QuestTaskCallForHelpTest, TheEnemyComesBackWithItsInstance)
{
    m_Quest.SetState(QuestState::Running, 0);
    Task()->OnStartQuest();
    ASSERT_EQ(Task()->m_EnemyPlayerID, kEnemy);
    const std::string bytes = WriteMember("Quest", m_Quest, false);
    // Left without Init(), so both the task and its enemy must come from the saved bytes alone.
    CQuestInstance back;
    ASSERT_TRUE(ReadMember(bytes, "Quest", back, false));
    auto* task = dynamic_cast<CQuestTaskCallForHelp*>(back.GetTask());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->m_EnemyPlayerID, kEnemy);
}

namespace
{

// A catch-ship and a blockade quest of the map's own quest file that name
// their own waters and where they are carried out.
class QuestTaskPlaceTest : public CCargoTest
{
protected:
    static constexpr int32 kAreaCatchQuest = 320040;
    static constexpr int32 kObjectBlockadeQuest = 320041;

    void SetUp() override
    {
        CCargoTest::SetUp();
        // The area names in this XML are matched by the names passed to AddWaters(). The two
        // quests also differ in their execution place: one takes the owner's Kontor, the other an
        // object set beforehand.
        ASSERT_TRUE(LoadMapQuests(
            "<Asset><Template>Quest</Template><Values><Standard><GUID>320040</GUID></Standard>"
            "<Quest><QuestSender>30102</QuestSender><QuestItem>20005</QuestItem><QuestArea>QuestWaters</QuestArea>"
            "<ExecutionPlace>ClientKontor</ExecutionPlace></Quest>"
            "<CatchShip><ShipToCatch>104001</ShipToCatch><ShipTargetArea>TargetWaters</ShipTargetArea></CatchShip>"
            "</Values></Asset>"
            "<Asset><Template>Quest</Template><Values><Standard><GUID>320041</GUID></Standard>"
            "<Quest><QuestItem>20005</QuestItem><QuestArea>QuestWaters</QuestArea>"
            "<ExecutionPlace>QuestObject</ExecutionPlace></Quest>"
            "<ShipBlockade><BlockingShipType>104001</BlockingShipType><BlockingShipCount>2</BlockingShipCount>"
            "<BlockadeDistanceToKontor>10</BlockadeDistanceToKontor></ShipBlockade>"
            "</Values></Asset>"));
        m_Engine->m_CurPlayerID = 0;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        CCargoTest::TearDown();
    }
    // A square of two tiles around a free place at sea, some tiles from the given one.
    CFixedVector3 AddWaters(const char* name, int32 dx, int32 dz)
    {
        CFixedVector3 at = FindSea();
        at.m_x += int64 {dx} << 12;
        at.m_z += int64 {dz} << 12;
        int32 direction = 0;
        // The search changes the position in place, so the square is built around the corrected
        // point and that point is returned. EXPECT is used because the ASSERT macros can't be used
        // in a function that returns a value.
        EXPECT_TRUE(CPropertyObjectSpawner::FindFreeSpawnPosition(at, direction, int64 {20} << 12, 5));
        const int64 half = 4096;
        // The world owns the area through the unique_ptr, so it stays until the list is cleared or
        // the world goes.
        World()->GetAreas().push_back(std::make_unique<CWorldArea>(
            CZQString(name), CAreaShape({{at.m_x - half, at.m_z - half}, {at.m_x + half, at.m_z - half},
                                         {at.m_x + half, at.m_z + half}, {at.m_x - half, at.m_z + half}})));
        return at;
    }
    static int64 Distance(const CFixedVector3& a, const CFixedVector3& b)
    {
        return std::llabs(a.m_x - b.m_x) + std::llabs(a.m_z - b.m_z);
    }
};

} // namespace

TEST_F(QuestTaskPlaceTest, TheCatchShipStartsInTheQuestsWatersAndTheOwnersKontorIsTheQuestObject)
{
    CHandle* kontor = Kontor(0);
    ASSERT_NE(kontor, nullptr);
    const CFixedVector3 waters = AddWaters("QuestWaters", 0, 0);
    // Twelve tiles east or west of the first waters before the search, which may shift either by
    // up to five; that keeps start and target apart for the comparison at the end.
    const CFixedVector3 target = AddWaters("TargetWaters", 12, 0);
    CQuestInstance quest;
    quest.Init(kQuestID, 0, GetQuestDefinitions()->FindByGUID(kAreaCatchQuest), 200502);
    quest.m_PlayerData[0] = CQuestPlayerData();
    World()->GetQuestManager()->GetQuestPoolList().AddQuestInstance(kQuestID, &quest);
    auto* task = dynamic_cast<CQuestTaskCatchShip*>(quest.GetTask());
    ASSERT_NE(task, nullptr);
    task->OnStartQuest();
    // Taken out right after the start, because the quest is a local variable: a failed ASSERT
    // further down leaves the test at once, and the list would keep a pointer to it.
    World()->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
    EXPECT_EQ(quest.m_QuestObjectID, kontor->m_ID);
    // The start is the area's centre whichever side was drawn; the search
    // moves the ship at most five tiles.
    CHandle* ship = GetHandleByHID(task->m_CatchShipHID, World());
    ASSERT_NE(ship, nullptr);
    // Ten tiles is the most that a shift of five on both axes can give by this distance.
    EXPECT_LE(Distance(ship->m_Position, waters), int64 {10} << 12);
    EXPECT_EQ(Distance(quest.m_SpawnPosition, ship->m_Position), 0);
    // It sails for the world's target area.
    auto* walking = dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(walking, nullptr);
    ASSERT_TRUE(walking->IsMoving());
    for (int32 tick = 0; tick < 4000 && walking->IsMoving(); ++tick)
        m_Engine->SimulateTick();
    EXPECT_FALSE(walking->IsMoving());
    EXPECT_LT(Distance(ship->m_Position, target), Distance(ship->m_Position, waters));
}

TEST_F(QuestTaskPlaceTest, TheBlockadeHoldsTheQuestObjectAndItsShipsLieInTheQuestsWaters)
{
    CHandle* blockaded = Kontor(0);
    CHandle* ownersOwn = Kontor(1);
    ASSERT_NE(blockaded, nullptr);
    ASSERT_NE(ownersOwn, nullptr);
    for (const bool withWaters : {false, true}) {
        SCOPED_TRACE(withWaters);
        // Clears the areas so that the first pass has no quest waters and must fall back on the
        // quest object, and the second pass has just the one added here.
        World()->GetAreas().clear();
        const CFixedVector3 waters = withWaters ? AddWaters("QuestWaters", 0, 0) : CFixedVector3();
        CQuestInstance blockade;
        blockade.Init(kQuestID + 2, 1, GetQuestDefinitions()->FindByGUID(kObjectBlockadeQuest), 200502);
        ASSERT_NE(blockade.GetTask(), nullptr);
        // The execution object is the quest object: another player's Kontor,
        // not the owner's own.
        blockade.m_QuestObjectID = blockaded->m_ID;
        blockade.GetTask()->OnStartQuest();
        EXPECT_EQ(blockade.m_QuestObjectID, blockaded->m_ID);
        ASSERT_EQ(blockade.m_SpawnedObjects.size(), 2u);
        const CFixedVector3 around = withWaters ? waters : blockaded->m_Position;
        for (const int32 hid : blockade.m_SpawnedObjects) {
            const CHandle* ship = GetHandleByHID(hid, World());
            ASSERT_NE(ship, nullptr);
            EXPECT_LE(Distance(ship->m_Position, around), int64 {12} << 12);
            // The limit above could also be met near a neighbouring Kontor, so this makes sure the
            // ships lie closer to the intended place than to the owner's.
            EXPECT_LT(Distance(ship->m_Position, around), Distance(ship->m_Position, ownersOwn->m_Position));
        }
        // Ends the quest while its local instance still exists, before the next pass starts
        // another under the same ID.
        blockade.EndQuest();
    }
}
