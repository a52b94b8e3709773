// The goals and preconditions of the admiral's quests on the bundled map that
// read the world: ships to hand over near his Kontor, prestige items carried
// to it, an achievement of a nation's feature table; a goal that does not
// hold keeps the quest running until its time runs out and it fails; the
// preconditions on buildings, intermediate levels, beggars and ambassadors,
// assets and the selection. Solving hands the ships over and credits the
// prestige; a puzzle quest starts with its units.

#include "tests/Game/QuestManager/QuestLevelSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Components2/GOP/IslandRecord.h"
#include "pathplanner/PlanarGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int32 kQuest = 320060;
// The same number stands as ShipGUID 104001 in the quest text of the hand-over test, so the two
// must change together.
constexpr int32 kTradeShip = 104001;
// Matches the SelectedObject 102001 of quest 320079; the selection test has to find a house of
// exactly this kind.
constexpr int32 kHouse = 102001;
constexpr int32 kKnight = 106001;
// The golden figurehead, worth 25 prestige points.
constexpr int32 kFigurehead = 109013;
constexpr int32 kFigureheadPrestige = 25;
// Also written as PuzzlePictureUnit 105010 in the puzzle quest's text, which the spawned units are
// compared with.
constexpr int32 kCitizen = 105010;
constexpr int32 kPrestigeResource = 2;

// Builds the inner XML of one quest asset. The text in quest goes inside the Quest element behind
// the sender, the text in groups behind it as sibling elements, so a ship range belongs in the
// first and a goal or a time limit in the second. Both are pasted in as they are and must be
// well-formed.
std::string Quest(int32 guid, const std::string& quest, const std::string& groups)
{
    return "<Standard><GUID>" + std::to_string(guid) + "</GUID></Standard><Quest><QuestSender>30002</QuestSender>" +
           quest + "</Quest>" + groups;
}

// Player 0 is the human and kAdmiralSlot the quest giver. A typical test gets a running quest from
// Accepted, places ships or goods with the helpers, and asks IsReached before and after one
// change, so that a result can be put down to that change.
class QuestGoalsTest : public CQuestLevelTest
{
protected:
    CWorldManager* World() const { return m_Engine->GetWorldManager(); }
    // Writes the quest as the world's only one before it is started, because a world's own quests
    // are read at the level start. The result may be null, so the tests assert it before use.
    CQuestInstance* Accepted(const std::string& quest, const std::string& groups)
    {
        WriteWorldQuest(Quest(kQuest, quest, groups));
        return StartAcceptedQuest(kQuest);
    }
    CHandle* AdmiralKontor() const { return GetHandleByHID(World()->GetIslandObject(kAdmiralSlot), World()); }
    // A new ship of the player on free water within a few tiles of the
    // object, the first place of a fixed ring search that lies clear of the
    // other ships' drift, so that no standing ship pushes it aside.
    CHandle* ShipNear(const CHandle& at, int32 player, int32 guid = kTradeShip)
    {
        // Positions are fixed-point with 4096 to the tile, so kClear is 16384, or four tiles.
        constexpr int64 kTile = 4096;
        constexpr int64 kClear = 4 * kTile;
        // Seven rings from 4 to 16 tiles, with 24 directions on each, give at most 168 places. The
        // outermost ring is 65536 away, which stays inside the ShipRange of 81920 (20 tiles) that
        // the quests here use.
        for (int64 ring = 4; ring <= 16; ring += 2)
            for (int32 degrees = 0; degrees < 360; degrees += 15) {
                // The angle is in degrees with 12 fraction bits: 15 degrees become 61440. The
                // widening to int64 comes before the shift.
                const int64 angle = int64 {degrees} << 12;
                CFixedVector3 place = at.m_Position;
                place.m_x += FixedMul64(ring * kTile, FixedCos(angle));
                place.m_z += FixedMul64(ring * kTile, FixedSin(angle));
                place.m_y = 0;
                // The place must be free for spawning and also clear of ships. A second call for
                // the same object therefore skips the place of the first ship, which is at
                // distance 0, and takes a later one.
                if (!CPropertyObjectSpawner::IsSpawnPositionFree(place, 2) || !ClearOfShips(place, kClear))
                    continue;
                return GetHandleByHID(World()->CreateObjectHID("tests", 0, "ship", player, &place, 0, guid, 0, 0),
                                      World());
            }
        // No place was free on any ring. Callers must check for null, directly or through Cargo.
        return nullptr;
    }
    bool ClearOfShips(const CFixedVector3& place, int64 clear) const
    {
        // Ships of every owner count, but handles that are gone or no longer living are passed
        // over. The distance ignores height, and a ship at exactly the clear distance does not
        // block the place.
        for (const int32 hid : World()->GetWaterTransports())
            if (const CHandle* ship = GetHandleByHID(hid, World()); IsLivingObject(ship) &&
                FixedDistance2D(CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z),
                           CFixedVector2(place.m_x, place.m_z)) < clear)
                return false;
        return true;
    }
    static CPropertyTransport* Cargo(CHandle* ship)
    {
        // Null stands both for a missing ship and for an object without a transport property, so
        // one assertion on the result covers both.
        return ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    // The living objects of the GUID and owner at the place: standing exactly
    // there, or under sail on their owner's order from there for the tick
    // (a computer owner may send a ship off in the tick it receives it).
    int32 CountAt(int32 guid, int32 owner, const CFixedVector3& at) const
    {
        // A quarter of a tile. The ships placed by ShipNear lie at least four tiles apart, so this
        // tolerance cannot count one ship at the place of another.
        constexpr int64 kOneTickOfSail = 1024;
        int32 count = 0;
        for (const int32 hid : World()->GetWaterTransports()) {
            const CHandle* object = GetHandleByHID(hid, World());
            if (!IsLivingObject(object) || object->m_GUID != guid || object->m_PlayerID != owner)
                continue;
            const auto* walking = dynamic_cast<const CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING));
            const int64 off = FixedDistance2D(CFixedVector2(object->m_Position.m_x, object->m_Position.m_z),
                                              CFixedVector2(at.m_x, at.m_z));
            // A ship that is off its place without moving is not counted, so one merely pushed
            // aside fails the check. Only a moving one gets the tolerance.
            if (off == 0 || (walking && walking->IsMoving() && off < kOneTickOfSail))
                ++count;
        }
        return count;
    }
    // Every text of the in-game message frame after its swap and update.
    std::vector<CZQStringW> FrameTexts() const
    {
        // The frame is used without a null check, so tests assert it first. Each call moves the
        // frame on by one swap and update although the method is const; texts from earlier calls
        // can still be among the active ones.
        CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
        frame->SwapQueues();
        frame->Update();
        std::vector<CZQStringW> shown;
        for (const CIngameMessage& message : frame->GetActiveMessages())
            shown.push_back(message.m_Text);
        return shown;
    }
    // This is a running total, not a change. The tests compare it with 0 or 1 directly, which
    // relies on a freshly started level.
    int32 Solved() const { return m_Engine->GetPlayer(0)->m_SolvedQuestsByPlayer[kAdmiralSlot]; }
};

} // namespace

TEST_F(QuestGoalsTest, ShipsNearTheAdmiralsKontorAreHandedOverWhenEnoughAreThere)
{
    // Two ships of the kind are wanted. The steps below add one ship at a time, and only the last
    // of them may turn the goal.
    CQuestInstance* quest = Accepted("<ExecutionPlace>ClientKontor</ExecutionPlace><ShipRange>81920</ShipRange>",
                                     "<GetShips><Ships><Item><ShipGUID>104001</ShipGUID><Count>2</Count></Item>"
                                     "</Ships></GetShips>");
    ASSERT_NE(quest, nullptr);
    CHandle* kontor = AdmiralKontor();
    ASSERT_NE(kontor, nullptr);
    // ClientKontor resolves to the giver's Kontor, here the admiral's, which is also the object
    // the ships are placed around.
    ASSERT_EQ(quest->m_QuestObjectID, kontor->m_ID);
    // The player's own trade ship lies off his own Kontor, far away.
    EXPECT_FALSE(quest->IsReached(0));
    CHandle* first = ShipNear(*kontor, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(quest->IsReached(0)) << "one ship of two";
    CHandle* foreign = ShipNear(*kontor, kAdmiralSlot);
    ASSERT_NE(foreign, nullptr);
    EXPECT_FALSE(quest->IsReached(0)) << "the admiral's own ship is not the player's";
    CHandle* warship = ShipNear(*kontor, 0, 110000);
    ASSERT_NE(warship, nullptr);
    EXPECT_FALSE(quest->IsReached(0)) << "a ship of another kind";
    CHandle* second = ShipNear(*kontor, 0);
    ASSERT_NE(second, nullptr);
    std::vector<int32> units;
    // The list must hold exactly the two player ships in the order they were made; the admiral's
    // trade ship and the warship near the same Kontor are left out.
    EXPECT_TRUE(quest->CollectNearbyUnits(0, units));
    EXPECT_EQ(units, (std::vector<int32>{first->m_ID, second->m_ID}));
    EXPECT_TRUE(quest->IsReached(0));

    // Positions and ID are copied before the tick, because solving the quest removes the ships and
    // the handles must not be read afterwards.
    const CFixedVector3 firstAt = first->m_Position;
    const CFixedVector3 secondAt = second->m_Position;
    const int32 firstHID = first->m_ID;
    Tick();
    EXPECT_EQ(Solved(), 1);
    // Both ships are the admiral's now, made anew where they lay; the
    // warship stays the player's.
    EXPECT_EQ(GetHandleByHID(firstHID, World()), nullptr);
    // Each place is counted on its own, so two ships at one place and none at the other would not
    // pass. The admiral's earlier ship lies elsewhere and does not add to either count.
    EXPECT_EQ(CountAt(kTradeShip, kAdmiralSlot, firstAt), 1);
    EXPECT_EQ(CountAt(kTradeShip, kAdmiralSlot, secondAt), 1);
    // Counts cannot be negative, so a sum of 0 means that neither place still has a trade ship of
    // the player.
    EXPECT_EQ(CountAt(kTradeShip, 0, firstAt) + CountAt(kTradeShip, 0, secondAt), 0);
    EXPECT_EQ(warship->m_PlayerID, 0);
}

TEST_F(QuestGoalsTest, PrestigeItemsCarriedToTheAdmiralAreCreditedAsPrestige)
{
    CQuestInstance* quest =
        Accepted("<ShipRange>81920</ShipRange>", "<GetPrestigeItemsQuest></GetPrestigeItemsQuest>");
    ASSERT_NE(quest, nullptr);
    CHandle* kontor = AdmiralKontor();
    ASSERT_NE(kontor, nullptr);
    EXPECT_FALSE(quest->IsReached(0)) << "no ship at the admiral's";
    CHandle* ship = ShipNear(*kontor, 0);
    ASSERT_NE(Cargo(ship), nullptr);
    // Ordinary goods come first, to show that a loaded ship in range is not enough without a
    // prestige item.
    Cargo(ship)->AddGoods(1, 10, false, 0);
    EXPECT_FALSE(quest->IsReached(0)) << "a ship with wood only";
    Cargo(ship)->AddGoods(kFigurehead, 1, false, 0);
    EXPECT_TRUE(quest->IsReached(0));
    // The value is taken before the tick so that only the gain is checked, whatever prestige the
    // player starts with.
    const int64 before = m_Engine->GetPlayer(0)->m_Resource[kPrestigeResource];
    Tick();
    EXPECT_EQ(Solved(), 1);
    // The resource is kept in 1024ths of a point: 25 points make a gain of 25600.
    EXPECT_EQ(m_Engine->GetPlayer(0)->m_Resource[kPrestigeResource] - before, int64 {kFigureheadPrestige} * 1024);
    EXPECT_EQ(Cargo(ship)->CountPrestigeItems(), 0);
    // Only the prestige item leaves the hold; the 10 wood loaded beside it must stay.
    EXPECT_EQ(Cargo(ship)->GetAmountOf(1, 0), 10);
}

TEST_F(QuestGoalsTest, AnAchievementOfTheNationsFeatureTableReachesTheGoal)
{
    struct SCase {
        const char* m_Nation;
        bool m_ReachedWithKnight;
    };
    // The pilgrims' harbour (player 11) offers the knight's title; nobody
    // plays the emperor.
    const SCase cases[] = {{"Pilgrim", true}, {"Emperor", false}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Nation);
        CQuestInstance* quest =
            Accepted("", std::string("<GetFeatures><FeatureNation>") + test.m_Nation + "</FeatureNation></GetFeatures>");
        ASSERT_NE(quest, nullptr);
        EXPECT_FALSE(quest->IsReached(0));
        CPlayer* human = m_Engine->GetPlayer(0);
        // The credit comes before the purchase, which has to succeed for the check after it to
        // mean anything.
        human->AddResource(1, 100);
        ASSERT_TRUE(World()->BuyWithHonour(0, kKnight));
        // The purchase is the same in both cases and only the nation in the quest differs, so the
        // result depends on whose feature table the goal reads.
        EXPECT_EQ(quest->IsReached(0), test.m_ReachedWithKnight);
    }
}

TEST_F(QuestGoalsTest, AGoalThatIsNeverReachedFailsTheQuestWhenItsTimeRunsOut)
{
    // MaxTime is in milliseconds. The Emperor goal is the one the test above shows to stay
    // unreached, so time alone can end this quest.
    CQuestInstance* quest = Accepted("", "<GetFeatures><FeatureNation>Emperor</FeatureNation></GetFeatures>"
                                         "<Time><MaxTime>5000</MaxTime></Time>");
    ASSERT_NE(quest, nullptr);
    // The ID is kept to show later that the failed state belongs to this same quest and not to
    // another one held by the instance.
    const int32 id = quest->m_QuestID;
    Tick(10);
    EXPECT_EQ(quest->GetPlayerState(0), QuestState::Running);
    EXPECT_EQ(Solved(), 0);
    // The limit is the world size's share of the five seconds.
    Tick(100);
    EXPECT_EQ(Solved(), 0);
    EXPECT_EQ(quest->m_QuestState, QuestState::Failed);
    EXPECT_EQ(quest->m_QuestID, id);
    EXPECT_FALSE(quest->HasActivePlayer(0));
}

TEST_F(QuestGoalsTest, PreconditionsOnTheWorldHoldOnlyWhenTheWorldHoldsThem)
{
    struct SCase {
        int32 m_GUID;
        const char* m_Preconditions;
        bool m_Holds;
    };
    // The quests are loaded together, so each needs a GUID of its own. Bounds are inclusive: Min 0
    // with Max 0 holds while no such building stands, and Min 50 fails on a player with fewer
    // residences. Every listed asset must be available: 101001 alone holds, but with 999999 beside
    // it the precondition fails.
    const SCase cases[] = {
        {320070, "<NeededBuildings><Item><BuildingType>Residence</BuildingType><Min>1</Min></Item></NeededBuildings>",
         true},
        {320071,
         "<NeededBuildings><Item><BuildingType>Residence</BuildingType><Min>50</Min><Max>60</Max></Item>"
         "</NeededBuildings>",
         false},
        {320072, "<NeededBuildings><Item><BuildingType>HarbourMaster</BuildingType><Min>0</Min><Max>0</Max></Item>"
                 "</NeededBuildings>",
         true},
        {320073, "<IntermediateLevelNeeded>IntermediateNoblemenLevel</IntermediateLevelNeeded>", false},
        {320074, "<BeggarsNeeded>1</BeggarsNeeded>", false},
        {320075, "<AmbassadorsNeeded>1</AmbassadorsNeeded>", false},
        {320076, "<AvailableAssets><Item><Asset>101001</Asset></Item></AvailableAssets>", true},
        {320077, "<AvailableAssets><Item><Asset>101001</Asset></Item><Item><Asset>999999</Asset></Item>"
                 "</AvailableAssets>", false},
        {320078, "<FarmsInDesertNeeded>1</FarmsInDesertNeeded>", false},
        {320079, "<SelectedObject>102001</SelectedObject>", false},
    };
    std::vector<std::string> quests;
    for (const SCase& test : cases)
        quests.push_back(Quest(test.m_GUID, "", "<Preconditions>" + std::string(test.m_Preconditions) +
                                                    "</Preconditions>"));
    // The quests must be written before the level starts, since they are read then.
    WriteWorldQuests(quests);
    StartLevel(u"data/maps/FirstIsles.www");
    Meet();
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Preconditions);
        CQuestInstance* quest = AdmiralPool()->FindByGUID(test.m_GUID);
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->CheckPreconditions(0), test.m_Holds);
    }
    // Every intermediate level counts while the world says so.
    World()->SetAllIntermediateLevelsReached(true);
    // The same quest was refused in the loop above; only the world's flag has changed since.
    EXPECT_TRUE(AdmiralPool()->FindByGUID(320073)->CheckPreconditions(0));
    // A house of the player selected by the local player.
    CHandle* house = nullptr;
    // The loop does not stop at a match, so the last house of this kind in the list is the one
    // selected.
    for (const int32 hid : World()->GetIsland(World()->GetPlayerMainIsland(0))->GetBuildingList(CIsland::CATEGORY_RESIDENCE, 0))
        if (CHandle* object = GetHandleByHID(hid, World()); object && object->m_GUID == kHouse)
            house = object;
    ASSERT_NE(house, nullptr);
    World()->Select(house, false, true);
    EXPECT_TRUE(AdmiralPool()->FindByGUID(320079)->CheckPreconditions(0));
    // Only while one human plays.
    m_Link.m_HumanSlots = 2;
    EXPECT_FALSE(AdmiralPool()->FindByGUID(320079)->CheckPreconditions(0));
}

TEST_F(QuestGoalsTest, APuzzleQuestStartsWithItsUnitsInItsArea)
{
    CQuestInstance* quest = Accepted("<QuestArea>ExpeditionExit</QuestArea>",
                                     "<PuzzlePicture><PuzzlePictureUnit>105010</PuzzlePictureUnit>"
                                     "<PuzzlePictureUnitCount>3</PuzzlePictureUnitCount></PuzzlePicture>");
    ASSERT_NE(quest, nullptr);
    // An assertion rather than an expectation, because the first spawned object is read below and
    // the list must not be empty.
    ASSERT_EQ(quest->m_SpawnedObjects.size(), 3u);
    const CWorldArea* area = World()->FindArea("ExpeditionExit");
    ASSERT_NE(area, nullptr);
    for (const int32 hid : quest->m_SpawnedObjects) {
        const CHandle* unit = GetHandleByHID(hid, World());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->m_GUID, kCitizen);
        EXPECT_EQ(unit->m_PlayerID, 0);
        // The point test runs on a copy, so the world's own area is left as it is.
        CAreaShape shape = area->m_Shape;
        EXPECT_TRUE(shape.ContainsPoint(unit->m_Position));
        const auto* selection = dynamic_cast<const CPropertySelection*>(unit->GetProperty(PROPERTYTYPE_SELECTION));
        // The outline is checked only on a unit that has both a selection and a mesh; without
        // either of them this check is skipped.
        if (selection && unit->GetProperty(PROPERTYTYPE_MESH)) {
            EXPECT_TRUE(selection->IsOutlineEnabled());
        }
    }
    const CHandle* first = GetHandleByHID(quest->m_SpawnedObjects.front(), World());
    EXPECT_EQ(quest->m_SpawnPosition.m_x, first->m_Position.m_x);
    // The island under the area is marked for the player with a map.
    ASSERT_FALSE(quest->m_Islands.empty());
    const CIslandRecord* record = World()->GetIsland(quest->m_Islands.front(), false);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->HasQuestDroppingItem(quest->m_QuestID, 0));
    // Ending the quest takes the units away.
    quest->SetState(QuestState::Failed, 0);
    // What counts is that no spawned object is still alive, not that the quest's list of IDs has
    // been emptied.
    EXPECT_EQ(quest->CountLiveSpawnedObjects(), 0);
}

TEST_F(QuestGoalsTest, ABuildingSendsOutAUnitOfItsOwnerAtItsPlace)
{
    StartLevel(u"data/maps/FirstIsles.www");
    const CHandle* kontor = GetHandleByHID(World()->GetIslandObject(0), World());
    ASSERT_NE(kontor, nullptr);
    const CHandle* unit = CPropertyBuilding::SpawnUnitOfType(*kontor, kCitizen);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_GUID, kCitizen);
    EXPECT_EQ(unit->m_PlayerID, 0);
    EXPECT_EQ(unit->m_Position.m_x, kontor->m_Position.m_x);
    EXPECT_EQ(unit->m_Position.m_z, kontor->m_Position.m_z);
    // GUID 0 and a GUID without a definition both give null instead of a unit.
    EXPECT_EQ(CPropertyBuilding::SpawnUnitOfType(*kontor, 0), nullptr);
    EXPECT_EQ(CPropertyBuilding::SpawnUnitOfType(*kontor, 999999), nullptr);
}

TEST_F(QuestGoalsTest, AQuestObjectOutsideTheWorldIsPulledIntoItsDiamond)
{
    CQuestInstance* quest = Accepted("", "");
    ASSERT_NE(quest, nullptr);
    // The world's corner lies outside its playable diamond.
    const CHandle* ship = quest->SpawnObjectAt(kTradeShip, 0, CFixedVector3(4096, 0, 4096));
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(IsInWorldCorners(World()->GetWorldWidth(), World()->GetWorldHeight(), ship->m_Position));
    // The ship belongs to the quest giver, not to the player who accepted the quest.
    EXPECT_EQ(ship->m_PlayerID, kAdmiralSlot);
}

TEST_F(QuestGoalsTest, GoodsDeliveredAtTheWarehouseFloatThereAndShowOneGoodsNotice)
{
    constexpr int32 kWood = 1;
    constexpr int32 kTools = 2;
    CQuestInstance* quest =
        Accepted("<ExecutionPlace>PlayerKontor</ExecutionPlace>", "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet></GetWares>");
    ASSERT_NE(quest, nullptr);
    BuildStorehouse();
    // ChangeStock takes a difference, so this brings the wood to exactly 1000 whatever was there.
    // Stock is kept in thousandths: 1000 is one unit, just what the quest takes.
    HumanWarehouse()->ChangeStock(kWood, 1000 - HumanWarehouse()->GetStock(kWood));
    // The wood wanted and the tools of the reward.
    quest->m_TransActionItems = {{kWood, -1, 0, 0}, {kTools, 2, 0, 0}};
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetActive(true);
    quest->DeliverGoods(0);
    const std::vector<CZQStringW> texts = FrameTexts();
    // One unit of wood taken leaves 1000 - 1000 = 0, and two tools received give 2000.
    EXPECT_EQ(HumanWarehouse()->GetStock(kWood), 0);
    EXPECT_EQ(HumanWarehouse()->GetStock(kTools), 2000);
    // The tools float at the warehouse; the goods notice lists what came in.
    const std::vector<CZQStringW> expected = {CIngameMessageFrame::BuildIconText(0, 0, {{kTools, 2000}}),
                                              CIngameMessageFrame::BuildGoodsText({{kWood, -1}, {kTools, 2}})};
    // The order matters too. The floating text comes first, names only the incoming tools and uses
    // stock thousandths (2000), while the notice lists both wares in whole units (-1 and 2).
    EXPECT_EQ(texts, expected);
}

TEST_F(QuestGoalsTest, TheDeveloperHelpLoadsTheWantedGoodsIntoTheLocalPlayersShipsWhileOneHumanPlays)
{
    constexpr int32 kWood = 1;
    CQuestInstance* quest = Accepted("<ExecutionPlace>ClientKontor</ExecutionPlace>",
                                     "<GetWares><WaresToGet><Wood>3</Wood></WaresToGet></GetWares>");
    ASSERT_NE(quest, nullptr);
    std::vector<int32> ships;
    m_Engine->GetPlayer(0)->GetShips(ships);
    ASSERT_FALSE(ships.empty());
    CPropertyTransport* cargo = Cargo(GetHandleByHID(ships.front(), World()));
    ASSERT_NE(cargo, nullptr);
    // Cargo is counted in whole units, unlike warehouse stock, so three wanted wood add 3 and not
    // 3000.
    const int32 before = cargo->GetAmountOf(kWood, 0);
    // The refusal is tested first, while the cargo is still unchanged; the same call then works
    // once a single human is left.
    m_Link.m_HumanSlots = 2;
    quest->ReloadQuestGoods();
    EXPECT_EQ(cargo->GetAmountOf(kWood, 0), before) << "not in a game of two humans";
    m_Link.m_HumanSlots = 1;
    quest->ReloadQuestGoods();
    EXPECT_EQ(cargo->GetAmountOf(kWood, 0), before + 3);
}

TEST_F(QuestGoalsTest, MapIslandsAreTheWorldsIslandsNobodyOwnsAndNeverTheGiversHome)
{
    CQuestInstance* quest = Accepted("", "");
    ASSERT_NE(quest, nullptr);
    CWorldManager* world = World();
    const int32 home = world->GetIslandIDAtPosition(AdmiralKontor()->m_Position);
    std::vector<int32> free;
    // With 0 islands asked for, the list holds just the free ones and is not filled up with owned
    // islands.
    quest->CollectMapIslands(free, 0);
    for (const int32 id : free) {
        SCOPED_TRACE(id);
        EXPECT_NE(id, home);
        const CIsland* island = world->GetIsland(id);
        for (int32 player = 0; island && player < CGameEngine::kPlayerCount; ++player) {
            const CPlayer* owner = m_Engine->GetPlayer(player);
            // An island passes for a player who is missing or inactive, or who has no object on
            // it.
            EXPECT_TRUE(!owner || !owner->m_IsPlayerActive || island->CountObjects(player) == 0) << "player " << player;
        }
    }
    // Asked for more than are free: every island inside the world but the home.
    std::vector<int32> all;
    quest->CollectMapIslands(all, 99);
    std::vector<int32> inside;
    // Island IDs start at 1 and include the maximum. The expected list is built independently of
    // the collecting method and comes out in ascending order.
    for (int32 id = 1; id <= world->GetMaxIslandID(); ++id)
        if (const CIslandRecord* record = world->GetIsland(id, false);
            id != home && record && CQuestInstance::IsIslandInsideWorld(*record))
            inside.push_back(id);
    // The collected order is not part of the check, so a sorted copy is compared.
    std::vector<int32> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, inside);
    EXPECT_LT(inside.size(), static_cast<size_t>(world->GetMaxIslandID())) << "the home is left out";
    // The bundled map's north island lies in the playable diamond, its
    // south-eastern cove beyond it.
    EXPECT_TRUE(CQuestInstance::IsIslandInsideWorld(*world->GetIsland(1, false)));
    EXPECT_FALSE(CQuestInstance::IsIslandInsideWorld(*world->GetIsland(5, false)));
    for (const int32 id : free)
        EXPECT_EQ(std::count(all.begin(), all.end(), id), 1);
}

TEST_F(QuestGoalsTest, RecoverObjectsOfAnAreaSpawnOnlyWhereTheSeaTakesThem)
{
    CQuestInstance* quest =
        Accepted("", "<Recover><RecoverObjectGUID>15900</RecoverObjectGUID><RecoverObjectCount>3</RecoverObjectCount>"
                     "</Recover>");
    ASSERT_NE(quest, nullptr);
    // A square of a tile around a place: on the player's Kontor (land), or
    // free water near it.
    auto square = [&](const CFixedVector3& at, const char* name) {
        // Half a tile to each side of the centre gives a square 4096 wide, with its corners listed
        // in order around it.
        const int64 half = 2048;
        // The world owns the new area. It lives on the heap behind a unique_ptr, so the pointer
        // returned for the first square stays valid when the second is added and the vector grows.
        World()->GetAreas().push_back(std::make_unique<CWorldArea>(
            CZQString(name), CAreaShape({{at.m_x - half, at.m_z - half}, {at.m_x + half, at.m_z - half},
                                         {at.m_x + half, at.m_z + half}, {at.m_x - half, at.m_z + half}})));
        return World()->FindArea(name);
    };
    const CHandle* kontor = GetHandleByHID(World()->GetIslandObject(0), World());
    ASSERT_NE(kontor, nullptr);
    CFixedVector3 sea = kontor->m_Position;
    int32 direction = 0;
    // The search starts at the Kontor and moves sea to the place it finds, at most 40 tiles off.
    ASSERT_TRUE(CPropertyObjectSpawner::FindFreeSpawnPosition(sea, direction, int64 {40} * 4096, 4));
    CWorldArea* land = square(kontor->m_Position, "KontorGround");
    CWorldArea* water = square(sea, "KontorWater");
    // Accepting the quest may already have spawned objects; the list is emptied so that the sizes
    // below count only the two calls that follow.
    quest->m_SpawnedObjects.clear();
    quest->SpawnQuestObjects(land);
    EXPECT_TRUE(quest->m_SpawnedObjects.empty());
    quest->SpawnQuestObjects(water);
    EXPECT_EQ(quest->m_SpawnedObjects.size(), 3u);
}

TEST_F(QuestGoalsTest, GoodsLoadedIntoTheLocalPlayersSelectedShipFloatThereAndShowItsGoodsNotice)
{
    constexpr int32 kTools = 2;
    CQuestInstance* quest = Accepted("<ExecutionPlace>ClientKontor</ExecutionPlace><ShipRange>81920</ShipRange>",
                                     "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet></GetWares>");
    ASSERT_NE(quest, nullptr);
    CHandle* ship = ShipNear(*AdmiralKontor(), 0);
    ASSERT_NE(Cargo(ship), nullptr);
    quest->m_TransActionItems = {{kTools, 4, 0, 0}};
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetActive(true);
    // The frame is run once before the delivery and the result dropped, since the checks below
    // compare the complete list of texts.
    FrameTexts();
    // Not selected: the goods notice only.
    quest->DeliverGoods(0);
    EXPECT_EQ(Cargo(ship)->GetAmountOf(kTools, 0), 4);
    const CZQStringW notice = CIngameMessageFrame::BuildGoodsText({{kTools, 4}});
    EXPECT_EQ(FrameTexts(), std::vector<CZQStringW>{notice});
    // Selected: the tools float at the ship as well.
    World()->Select(ship, false, true);
    quest->DeliverGoods(0);
    // The first notice is still showing from the delivery before, so three texts are expected. The
    // second delivery loads the same 4 tools again: 4000 in the floating text, 4 in the new
    // notice.
    const std::vector<CZQStringW> expected = {notice, CIngameMessageFrame::BuildIconText(0, 0, {{kTools, 4000}}),
                                              notice};
    EXPECT_EQ(FrameTexts(), expected);
}
