// The game object: its savegame form, owner and type changes, removal, the
// game filter, the object commands and the script-call entry; the game
// properties it drives are the recording doubles of GamePropertyTestDoubles.h.

#include "Game/Handle.h"
#include "Game/TradeRouteManager.h"

#include "GamePropertyTestDoubles.h"
#include "PlayerTestSupport.h"
#include "StoredFormSupport.h"

#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "data/PropertyDataContainer.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIModule.h"
#include "engine/services/ConsoleTemplate.h"
#include "engine/services/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace GamePropertyTest;

namespace
{

// Exercises the game object through its public entries and checks three kinds of evidence: the
// object's members, its written text, and the ordered calls recorded by property doubles. A test
// opens the gates of the property types it needs before making an object, clears the recorded
// calls, acts, and compares the sequence. Owner changes and removals are queued as messages, so
// such tests look at the object both before and after a tick. The command tests build integer
// records with Command and NameCommand and hand them to HandleMessage, while the savegame tests
// pass text between WriteObject and ReadObject.
constexpr int32 kWarehouse = 101001; // Building, Hitpoints, MaintenanceCost, Influence, Warehouse
constexpr int32 kHouse = 102001;     // Building, Hitpoints, ResidenceBuilding; upgrades to 102002
constexpr int32 kHouseLevel2 = 102002;
constexpr int32 kFactory = 103102;   // Building, Factory, MaintenanceCost
constexpr int32 kShip = 104001;
constexpr int32 kFeature = 20001;

std::string GoldenPath()
{
    return std::string(QUOR_GAME_DIR) + "/../tests/Game/HandleGolden.xml";
}

// Keeps the first text of each log output in order. It must be taken off the logger before it goes
// out of scope, as the logger is given its plain address.
class CRecordingSink : public CConsoleTemplate {
public:
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    std::vector<std::string> m_Lines;
};

// Gives each test a 64 by 64 world and the helpers that make, write and read objects. The recorded
// calls and the per-type switches live outside the fixture, which is why Reset runs both before
// and after a test.
class HandleTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        Reset();
        World()->SetWorldSize(64, 64);
    }
    void TearDown() override
    {
        Reset();
        CBundledGameTest::TearDown();
    }
    // Opens the gates of these types with recording properties; before any object.
    void OpenGates(const std::set<int32>& types) { World()->SetPoolManager(new CTestGamePools(types)); }
    // Places the object at the middle of a cell: with 4096 units to a cell, the default 8 becomes
    // 32768 + 2048 = 34816. The result is null when no handle answers to the id that creation
    // returned, so callers check it.
    CHandle* Make(int32 guid, int32 player, int32 x = 8, int32 z = 8)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * z + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    void Tick() { World()->Tick(); }
    std::string WriteObject(CHandle& object, bool savegame) { return StoredForm(&object, savegame); }
    // Allocates an empty object from the pool and fills it from the text. The savegame flag has to
    // match the one the text was written with, as it selects which members are read. The checks
    // are EXPECT because the ASSERT forms cannot be used in a function that returns a value.
    CHandle* ReadObject(const std::string& text, bool savegame)
    {
        CTestMemoryFile file(text);
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, true, true, false));
        EXPECT_TRUE(archive.BeginElement("Object"));
        auto* object = static_cast<CHandle*>(World()->GetPoolManager()->AllocateObject(1));
        object->Serialize(archive, savegame, nullptr);
        archive.EndElement("Object");
        return object;
    }
    // Calls of one kind (Create, Notify, ...) as (type, code), in order.
    static std::vector<std::pair<int32, int32>> CallsOf(const char* what)
    {
        std::vector<std::pair<int32, int32>> out;
        for (const SCall& call : Calls())
            if (call.m_What == what)
                out.emplace_back(call.m_Type, call.m_Code);
        return out;
    }
    // Flattens the recorded calls into short strings of call, property type, colon and code: a
    // Create of type 8 with code 5 becomes "Create8:5". Comparing the whole list checks order as
    // well as content, and also catches calls nobody expected.
    static std::vector<std::string> Sequence()
    {
        std::vector<std::string> out;
        for (const SCall& call : Calls())
            out.push_back(call.m_What + std::to_string(call.m_Type) + ":" + std::to_string(call.m_Code));
        return out;
    }
    // Gives the stored members values that differ from those of a fresh object, so a member lost
    // in writing or reading shows up. The map test relies on the same values to prove that they
    // are not carried over.
    static void SetEveryMember(CHandle& object)
    {
        object.m_Status = CHandle::STATUS_HIDDEN;
        // A hidden handle's mesh is hidden as reading makes it.
        object.SetVisible(false);
        object.m_KIModules = {4, 9};
        object.m_BirthTime = 1200;
        object.SetHandleName(CZQStringW("Anna"));
        object.m_Quests = {7, 8};
        CObjectEffect effect;
        effect.m_UpgradeGUID = kFeature;
        effect.m_EffectEndTime = 5000;
        EXPECT_TRUE(object.m_Upgrades.Add(effect));
        object.OccupyDummy(CZQString("door"), 12);
        object.m_RepairHID = 33;
        object.m_HandleEffects = 1;
        // In binary this is 1 1010 0101, nine digits with both end bits set, so a reversed or
        // shortened bit string would read back as another value or be refused.
        object.m_HandleFlags = 0x1A5;
    }
};

// The "m_HandleFlags" element of a written object, and the text with it replaced.
std::string FlagsElement(const std::string& text)
{
    const size_t start = text.find("<m_HandleFlags>");
    const size_t end = text.find("</m_HandleFlags>");
    if (start == std::string::npos || end == std::string::npos)
        return std::string();
    std::string element = text.substr(start, end + 16 - start);
    element.erase(std::remove(element.begin(), element.end(), '\n'), element.end());
    return element;
}

// Swaps the whole element, tags included, so an empty replacement removes it. Text without the
// element comes back unchanged.
std::string ReplaceFlagsElement(std::string text, const std::string& element)
{
    const size_t start = text.find("<m_HandleFlags>");
    const size_t end = text.find("</m_HandleFlags>");
    if (start != std::string::npos && end != std::string::npos)
        text.replace(start, end + 16 - start, element);
    return text;
}

// Builds a record of command, count, object id and arguments. The count includes the id but not
// the two leading values: arguments {500, 1} for object 9 give {command, 3, 9, 500, 1}.
std::vector<int32> Command(int32 id, int32 hid, std::vector<int32> args = {})
{
    std::vector<int32> record {id, static_cast<int32>(args.size()) + 1, hid};
    record.insert(record.end(), args.begin(), args.end());
    return record;
}

// Appends the name with one character to a value and no terminator, so its length follows from the
// record's count. For head {1} and "Port" the count is 6: the id, the 1 and four letters. Going
// through unsigned char keeps characters above 127 from turning negative.
std::vector<int32> NameCommand(int32 id, int32 hid, std::vector<int32> head, const std::string& name)
{
    for (char c : name)
        head.push_back(static_cast<unsigned char>(c));
    return Command(id, hid, head);
}

} // namespace

// --- The property machinery as game properties add to it ------------------------------

TEST_F(HandleTest, GameObjectPropertyCodesOfCreationAndOwnerChangeArriveInOrder)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS, PROPERTYTYPE_MAINTENANCECOST});
    CHandle* warehouse = Make(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"Create8:0", "Create15:0", "Create18:0", "Notify8:0",
                                                      "Notify15:0", "Notify18:0"}));
    Calls().clear();
    warehouse->RequestOwnerChange(2, 0, 90);
    EXPECT_TRUE(Calls().empty()) << "carried out at the next tick";
    Tick();
    // An owner change destroys and recreates the properties without OnRelease, which appears on
    // removal instead. The object itself stays, so the same pointer is used again below.
    EXPECT_EQ(Sequence(),
              (std::vector<std::string> {"Destroy8:5", "Destroy15:5", "Destroy18:5", "Create8:5", "Create15:5",
                                         "Create18:5", "Notify8:5", "Notify15:5", "Notify18:5"}));
    Calls().clear();
    warehouse->RefreshAssetData();
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"Create8:3", "Create15:3", "Create18:3", "Notify8:3",
                                                      "Notify15:3", "Notify18:3"}));
    Calls().clear();
    World()->RemoveObjectByHID(warehouse->m_ID);
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"OnRelease8:0", "OnRelease15:0", "OnRelease18:0",
                                                      "Destroy8:6", "Destroy15:6", "Destroy18:6"}));
}

// Reading creates and notifies the properties first and then, for a savegame, serializes them, so
// stored values land on properties that are already set up. The map form stops after Notify.
TEST_F(HandleTest, GameObjectPropertySavegameLoadCreatesWithCode2AndAMapWithCode1)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS});
    CHandle* house = Make(kHouse, 0);
    ASSERT_NE(house, nullptr);
    const std::string savegame = WriteObject(*house, true);
    const std::string map = WriteObject(*house, false);
    EXPECT_NE(savegame.find("<Building"), std::string::npos);
    EXPECT_NE(savegame.find("<Hitpoints"), std::string::npos);
    // Map files carry no game property and no game object member.
    for (const char* element : {"<Building", "<Hitpoints", "m_Status", "m_HandleFlags", "m_BirthTime"})
        EXPECT_EQ(map.find(element), std::string::npos) << element;
    World()->RemoveObjectByHID(house->m_ID);

    Calls().clear();
    ReadObject(savegame, true);
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"Create8:2", "Create15:2", "Notify8:2", "Notify15:2",
                                                      "Serialize8:1", "Serialize15:1"}));
    Calls().clear();
    ReadObject(map, false);
    // Set up from the asset, not from the file.
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"Create8:1", "Create15:1", "Notify8:1", "Notify15:1"}));
}

TEST_F(HandleTest, GameObjectPropertyOfUpdateOrder32RunsAfterEveryOther)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS, PROPERTYTYPE_MAINTENANCECOST});
    for (int32 type : {PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS, PROPERTYTYPE_MAINTENANCECOST})
        NeedsUpdateOf(type) = true;
    // By type number the building, 8, would be updated first. Order 32 moves it behind 15 and 18,
    // which keep their own order.
    UpdateOrderOf(PROPERTYTYPE_BUILDING) = 32;
    CHandle* warehouse = Make(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    Calls().clear();
    warehouse->Update();
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::pair<int32, int32>> {{15, 0}, {18, 0}, {8, 0}}));
}

// --- Savegame -----------------------------------------------------------------------

TEST_F(HandleTest, HandleSavegameGoldenTextAndRoundTrip)
{
    // The mesh stores its sequences: the variation comes fresh from its file,
    // not with sequences an earlier test gave it.
    CGUIDManager::GetInstance().Clear();
    CHandle* object = Make(kWarehouse, 1);
    ASSERT_NE(object, nullptr);
    SetEveryMember(*object);
    const std::string text = WriteObject(*object, true);
    std::ifstream golden(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(golden.good()) << GoldenPath();
    std::stringstream expected;
    expected << golden.rdbuf();
    // Compares the complete text with the golden file, opened in binary so that line ends count
    // too. A change to the written form, even to the order of elements, fails here.
    EXPECT_EQ(text, expected.str());

    World()->RemoveObjectByHID(object->m_ID);
    CHandle* read = ReadObject(text, true);
    EXPECT_EQ(read->m_Status, CHandle::STATUS_HIDDEN);
    EXPECT_EQ(read->m_KIModules, (std::list<int32> {4, 9}));
    EXPECT_EQ(read->m_BirthTime, 1200);
    EXPECT_EQ(read->GetHandleName(), CZQStringW("Anna"));
    EXPECT_EQ(read->m_Quests, (std::vector<int32> {7, 8}));
    ASSERT_EQ(read->m_Upgrades.GetUpgrades().size(), 1u);
    EXPECT_EQ(read->m_Upgrades.GetUpgrades()[0].m_UpgradeGUID, kFeature);
    EXPECT_EQ(read->GetDummyOccupant(CZQString("door")), 12);
    EXPECT_EQ(read->m_RepairHID, 33);
    EXPECT_EQ(read->m_HandleEffects, 1);
    EXPECT_EQ(read->m_HandleFlags, 0x1A5);
    // Writing the read object again has to give the same text, which also covers stored values
    // that have no check of their own above.
    EXPECT_EQ(WriteObject(*read, true), text);
}

TEST_F(HandleTest, HandleMapFileRestoresNoneOfTheMembers)
{
    CHandle* object = Make(kWarehouse, 1);
    ASSERT_NE(object, nullptr);
    SetEveryMember(*object);
    const std::string map = WriteObject(*object, false);
    World()->RemoveObjectByHID(object->m_ID);
    CHandle* read = ReadObject(map, false);
    EXPECT_EQ(read->m_Status, CHandle::STATUS_NORMAL);
    EXPECT_TRUE(read->m_KIModules.empty());
    EXPECT_TRUE(read->GetHandleName().IsEmpty());
    EXPECT_TRUE(read->m_Quests.empty());
    EXPECT_TRUE(read->m_Upgrades.IsEmpty());
    EXPECT_EQ(read->GetDummyOccupant(CZQString("door")), 0);
    EXPECT_EQ(read->m_RepairHID, 0);
    EXPECT_EQ(read->m_HandleEffects, 0);
    EXPECT_EQ(read->m_HandleFlags, 0);
    // A map object is born when it is loaded.
    EXPECT_EQ(read->m_BirthTime, World()->GetGameTime());
}

// The first digit is the highest bit, so 100000000 reads as 0x100. A string is accepted with
// exactly nine digits of 0 or 1; eight digits, ten digits or another character give 0 and a log
// line. An empty or absent element is the normal way to store 0 and is read without complaint.
TEST_F(HandleTest, HandleFlagsBitsetStringTable)
{
    struct SCase {
        const char* m_Element; // the m_HandleFlags element's content
        int32 m_Flags;
        bool m_Logged;
    };
    const SCase cases[] = {
        {"", 0, false},
        {"<bitsetString>000000001</bitsetString>", 1, false},
        {"<bitsetString>111111111</bitsetString>", 0x1FF, false},
        {"<bitsetString>100000000</bitsetString>", 0x100, false},
        {"<bitsetString>10100101</bitsetString>", 0, true},
        {"<bitsetString>0000000001</bitsetString>", 0, true},
        {"<bitsetString>000000002</bitsetString>", 0, true},
        {"<bitsetString>00000000x</bitsetString>", 0, true},
    };
    CHandle* object = Make(kWarehouse, 1);
    ASSERT_NE(object, nullptr);
    object->m_HandleFlags = 0x1A5;
    const std::string text = WriteObject(*object, true);
    EXPECT_NE(FlagsElement(text).find("<bitsetString>110100101</bitsetString>"), std::string::npos) << text;
    // Flags of 0 are written as an empty element, not as nine zeros.
    object->m_HandleFlags = 0;
    EXPECT_EQ(FlagsElement(WriteObject(*object, true)), "<m_HandleFlags></m_HandleFlags>");
    World()->RemoveObjectByHID(object->m_ID);
    for (const SCase& c : cases) {
        const std::string edited =
            ReplaceFlagsElement(text, std::string("<m_HandleFlags>") + c.m_Element + "</m_HandleFlags>");
        CRecordingSink sink;
        CLogger::GetInstance()->AddListener(&sink);
        CHandle* read = ReadObject(edited, true);
        // The sink listens during this one read, so its lines belong to this case, and it is
        // removed before the loop body ends and destroys it.
        CLogger::GetInstance()->RemoveListener(&sink);
        EXPECT_EQ(read->m_HandleFlags, c.m_Flags) << c.m_Element;
        bool logged = false;
        for (const std::string& line : sink.m_Lines)
            logged = logged || line.find("unreadable flags") != std::string::npos;
        EXPECT_EQ(logged, c.m_Logged) << c.m_Element;
        World()->RemoveObjectByHID(read->m_ID);
    }
    // No element at all reads as 0 too.
    EXPECT_EQ(ReadObject(ReplaceFlagsElement(text, ""), true)->m_HandleFlags, 0);
}

// --- Owner change -------------------------------------------------------------------

TEST_F(HandleTest, HandleOwnerChangeGivesANewHIDAndMovesTheTables)
{
    CHandle* object = Make(kWarehouse, 0);
    ASSERT_NE(object, nullptr);
    // Saved now because the change replaces m_ID while the object and its address stay the same.
    // Code that remembers an object by id has to look it up again after an owner change.
    const int32 oldHID = object->m_ID;
    World()->SetObjectName(oldHID, CZQString("Harbour"));
    World()->GetOrCreateIntValues(oldHID)[3] = 7;
    object->RequestOwnerChange(1, 0, 90);
    EXPECT_EQ(object->m_PlayerID, 0) << "queued for the next tick";
    Tick();
    EXPECT_EQ(object->m_PlayerID, 1);
    EXPECT_NE(object->m_ID, oldHID);
    EXPECT_EQ(GetHandleByHID(oldHID), nullptr);
    EXPECT_EQ(GetHandleByHID(object->m_ID), object);
    // Name and integer values are kept in world tables keyed by id, so the change has to move both
    // entries to the new id and leave nothing under the old one.
    EXPECT_EQ(World()->FindObjectByName(CZQString("Harbour")), object->m_ID);
    EXPECT_EQ(World()->GetObjectName(oldHID), nullptr);
    ASSERT_NE(World()->GetIntValues(object->m_ID), nullptr);
    EXPECT_EQ((*World()->GetIntValues(object->m_ID))[3], 7);
    EXPECT_EQ(object->m_BirthTime, World()->GetGameTime());

    // A second change to the same player does nothing.
    const int32 newHID = object->m_ID;
    object->RequestOwnerChange(1, 0, 90);
    // The request is dropped when it is made, before anything is queued, so the object also keeps
    // its id through the next tick.
    EXPECT_TRUE(World()->GetNextGametickMessages().empty());
    Tick();
    EXPECT_EQ(object->m_ID, newHID);
}

TEST_F(HandleTest, HandleOwnerChangeToMinusOneGivesTheNeutralPlayer)
{
    CHandle* object = Make(kWarehouse, 0);
    ASSERT_NE(object, nullptr);
    object->RequestOwnerChange(-1, 0, 0);
    Tick();
    EXPECT_EQ(object->m_PlayerID, CHandle::kNeutralPlayer);
    // Nothing changes once the removal is pending.
    object->RequestRemoval();
    object->RequestOwnerChange(2, 1, 0);
    EXPECT_EQ(World()->GetNextGametickMessages().size(), 1u);
    EXPECT_EQ(World()->GetNextGametickMessages()[0][0], CGOPManager::kRemoveObjectMessage);
}

// --- Type change ------------------------------------------------------------------------

TEST_F(HandleTest, HandleChangeGUIDRefusesBeforeItsFifthStepAndLeavesTheObject)
{
    // Without a building property nothing changes its type.
    CHandle* plain = Make(kShip, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->GetProperty(PROPERTYTYPE_BUILDING), nullptr);
    EXPECT_EQ(plain->ChangeGUID(false, kHouseLevel2, false, false), 0);
    EXPECT_EQ(plain->m_GUID, kShip);
    World()->RemoveObjectByHID(plain->m_ID);

    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS});
    CHandle* house = Make(kHouse, 0);
    ASSERT_NE(house, nullptr);
    struct SCase {
        int32 m_Target;
        bool m_PayCosts;
        bool m_Rebuild;
        const char* m_Why;
    };
    const SCase refused[] = {
        {999999, false, false, "no asset"},
        {kFactory, false, false, "another building type"},
        {kHouseLevel2, true, false, "costs that cannot be paid yet"},
    };
    for (const SCase& c : refused) {
        Calls().clear();
        EXPECT_EQ(house->ChangeGUID(c.m_PayCosts, c.m_Target, true, c.m_Rebuild), 0) << c.m_Why;
        EXPECT_EQ(house->m_GUID, kHouse) << c.m_Why;
        EXPECT_TRUE(Calls().empty()) << c.m_Why;
    }
}

TEST_F(HandleTest, HandleChangeGUIDKeepsDropsAndCreatesProperties)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS, PROPERTYTYPE_FACTORY, PROPERTYTYPE_MAINTENANCECOST});
    // A house (Building, Hitpoints) becomes the factory (Building, Factory,
    // MaintenanceCost, Hitpoints) by a change that skips the type check
    // only with rebuild; the test asset pair of the same type is the house's.
    CHandle* house = Make(kHouse, 0);
    ASSERT_NE(house, nullptr);
    house->m_Variation = 1;
    Calls().clear();
    // A return of 1 means the change was made.
    ASSERT_EQ(house->ChangeGUID(false, kHouseLevel2, false, false), 1);
    EXPECT_EQ(house->m_GUID, kHouseLevel2);
    // Both levels hold Building and Hitpoints: kept, with the codes of step 7.
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"Create8:4", "Create15:4", "Notify8:4", "Notify15:4"}));
    // The variation is carried over modulo the new type's count: 1 stays 1 where there are two
    // variations and becomes 0 where there is one, so it remains a valid index.
    EXPECT_EQ(house->m_Variation, 1 % GetVariationCount(kHouseLevel2));

    // With rebuild every property goes and all are made anew with 0.
    Calls().clear();
    ASSERT_EQ(house->ChangeGUID(false, kFactory, false, true), 1);
    EXPECT_EQ(house->m_GUID, kFactory);
    // Under rebuild each property is released and destroyed in turn before the next one is
    // touched, unlike a removal, where OnRelease reaches all three properties before the first
    // Destroy. The new set is then made with code 0, as for a new object.
    EXPECT_EQ(Sequence(),
              (std::vector<std::string> {"OnRelease8:0", "Destroy8:6", "OnRelease15:0", "Destroy15:6", "Create8:0",
                                         "Create15:0", "Create17:0", "Create18:0", "Notify8:0", "Notify15:0",
                                         "Notify17:0", "Notify18:0"}));
    EXPECT_NE(house->GetProperty(PROPERTYTYPE_HITPOINTS), nullptr);
    EXPECT_NE(house->GetProperty(PROPERTYTYPE_FACTORY), nullptr);
}

// Properties present on both sides are kept and told with code 4. The Factory group, type 17, is
// new, so it is created with code 0 after the kept ones have been notified, even though its number
// lies between theirs.
TEST_F(HandleTest, HandleChangeGUIDWithoutRebuildCreatesTheNewGroupsOnly)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS, PROPERTYTYPE_FACTORY, PROPERTYTYPE_MAINTENANCECOST});
    CHandle* producer = Make(103101, 0); // Building, MaintenanceCost, Hitpoints
    ASSERT_NE(producer, nullptr);
    Calls().clear();
    // The smelter is a factory of the same building type: its Factory group is new.
    ASSERT_EQ(producer->ChangeGUID(false, kFactory, false, false), 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string> {"Create8:4", "Create15:4", "Create18:4", "Notify8:4",
                                                      "Notify15:4", "Notify18:4", "Create17:0", "Notify17:0"}));
}

TEST_F(HandleTest, HandleAnUpgradeShowsItsMessageToTheLocalOwnerOnly)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_HITPOINTS, PROPERTYTYPE_RESIDENCEBUILDING, PROPERTYTYPE_FACTORY,
               PROPERTYTYPE_MAINTENANCECOST});
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    struct SCase {
        int32 m_GUID;
        int32 m_Target;
        int32 m_Player;
        int32 m_Text; // the text shown; 0 none
    };
    // The third row still changes the type; it is the message that is held back. Its expected text
    // is therefore whatever the frame showed before, here the one from the second row.
    const SCase cases[] = {
        {kHouse, kHouseLevel2, 0, 145022}, // a residence
        {103101, kFactory, 0, 145017},     // another building
        {kHouse, kHouseLevel2, 1, 0},      // not the local player's
    };
    for (const SCase& c : cases) {
        const int32 before = frame->GetLastTextId();
        CHandle* object = Make(c.m_GUID, c.m_Player);
        ASSERT_NE(object, nullptr);
        // A free upgrade through the object command.
        const std::vector<int32> upgrade = Command(OBJECTCMD_UPGRADE, object->m_ID, {c.m_Target, 0, 1, 0});
        object->HandleMessage(upgrade.data(), CHandle::kSenderDirect);
        EXPECT_EQ(object->m_GUID, c.m_Target);
        EXPECT_EQ(frame->GetLastTextId(), c.m_Text ? c.m_Text : before) << c.m_GUID << " of player " << c.m_Player;
    }
}

// --- Removal --------------------------------------------------------------------------

TEST_F(HandleTest, HandleDemolishingTwicePlaysTheEffectsOnce)
{
    CHandle* object = Make(kWarehouse, 0);
    ASSERT_NE(object, nullptr);
    const int32 hid = object->m_ID;
    const std::vector<int32> demolish = Command(OBJECTCMD_DEMOLISH, hid);
    object->HandleMessage(demolish.data(), CHandle::kSenderDirect);
    object->HandleMessage(demolish.data(), CHandle::kSenderDirect);
    // A direct call after the two commands has to be harmless as well, since the status is already
    // pending. Had any of the three queued another removal, the message count below would exceed
    // 1.
    object->PlayDestroyEffects(true);
    EXPECT_EQ(object->m_Status, CHandle::STATUS_REMOVAL_PENDING);
    ASSERT_EQ(World()->GetNextGametickMessages().size(), 1u);
    EXPECT_EQ(World()->GetNextGametickMessages()[0], (std::vector<int32> {CGOPManager::kRemoveObjectMessage, 1, hid}));
    // The object is inactive as soon as it is demolished but can still be found until the tick
    // carries out the removal, so its pointer is valid up to that point and must not be used
    // afterwards.
    EXPECT_FALSE(World()->IsObjectActive(hid));
    Tick();
    EXPECT_EQ(GetHandleByHID(hid), nullptr);
}

TEST_F(HandleTest, HandleScheduleRemovalHidesAtOnceAndRemovesAtItsEvent)
{
    CHandle* object = Make(kWarehouse, 0);
    ASSERT_NE(object, nullptr);
    const int32 hid = object->m_ID;
    const std::vector<int32> record = Command(OBJECTCMD_SCHEDULE_REMOVAL, hid, {500, 1});
    object->HandleMessage(record.data(), CHandle::kSenderDirect);
    EXPECT_EQ(object->m_Status, CHandle::STATUS_HIDDEN);
    EXPECT_FALSE(object->IsVisible());
    CEventManager* events = m_Engine->GetEventManager();
    ASSERT_NE(events, nullptr);
    // The removal comes as an event, so whole engine ticks are run, not just the world's. Ten is
    // an upper limit; the loop ends as soon as the id no longer finds an object.
    for (int32 tick = 0; tick < 10 && GetHandleByHID(hid); ++tick)
        m_Engine->SimulateTick();
    EXPECT_EQ(GetHandleByHID(hid), nullptr);
}

// --- Game filter ------------------------------------------------------------------------

TEST_F(HandleTest, HandleMatchInfoFlagsAndChaining)
{
    CHandle* object = Make(kWarehouse, 15);
    ASSERT_NE(object, nullptr);
    object->m_PlayerID = 15;
    struct SCase {
        uint32 m_Flags;
        int32 m_BuildingType;
        bool m_Held;
        bool m_Matches;
    };
    const int32 type = object->GetBuildingType();
    // A condition counts only when its bit is set, so the building type 24 in most rows has no
    // effect. The rows also fix the answers for an object without the property concerned: it is
    // not burning and not in close combat, while the free army and attack conditions let it pass.
    const SCase cases[] = {
        {0, 24, false, true},
        {CHandleMatchInfo::GAMEMATCH_NEUTRAL, 24, false, true},
        {CHandleMatchInfo::GAMEMATCH_BUILDING_TYPE, type, false, true},
        {CHandleMatchInfo::GAMEMATCH_BUILDING_TYPE, type + 1, false, false},
        {CHandleMatchInfo::GAMEMATCH_NOT_HELD, 24, false, true},
        {CHandleMatchInfo::GAMEMATCH_NOT_HELD, 24, true, false},
        {CHandleMatchInfo::GAMEMATCH_NOT_BURNING, 24, false, true},
        {CHandleMatchInfo::GAMEMATCH_BURNING, 24, false, false},
        {CHandleMatchInfo::GAMEMATCH_CLOSE_COMBAT, 24, false, false},
        {CHandleMatchInfo::GAMEMATCH_FREE_ARMY, 24, false, true},
        {CHandleMatchInfo::GAMEMATCH_READY_TO_ATTACK | CHandleMatchInfo::GAMEMATCH_UNDER_ATTACK, 24, false, true},
    };
    for (const SCase& c : cases) {
        CHandleMatchInfo filter;
        filter.m_GameFlags = c.m_Flags;
        filter.m_BuildingType = c.m_BuildingType;
        object->SetHeld(c.m_Held);
        EXPECT_EQ(object->Matches(filter), c.m_Matches) << std::hex << c.m_Flags;
    }
    object->SetHeld(false);

    // The four chaining bits against a next filter that passes or fails.
    struct SChain {
        uint32 m_Bit;
        bool m_First;
        bool m_Next;
        bool m_Result;
    };
    // With an OR bit the next filter can rescue a first one that failed; with an AND bit it can
    // still reject one that passed. Without a chaining bit the next filter is ignored, as the last
    // two rows show.
    const SChain chains[] = {
        {CHandleMatchInfo::CHAIN_AND, true, true, true},       {CHandleMatchInfo::CHAIN_AND, true, false, false},
        {CHandleMatchInfo::CHAIN_AND_NOT, true, false, true},  {CHandleMatchInfo::CHAIN_AND_NOT, true, true, false},
        {CHandleMatchInfo::CHAIN_OR, false, true, true},       {CHandleMatchInfo::CHAIN_OR, false, false, false},
        {CHandleMatchInfo::CHAIN_OR_NOT, false, false, true},  {CHandleMatchInfo::CHAIN_OR_NOT, false, true, false},
        {0, true, false, true},                                 {0, false, true, false},
    };
    for (const SChain& c : chains) {
        CHandleMatchInfo next;
        // Flags of 0 pass on this object and the burning condition fails on it, both shown by the
        // table above, so the two serve as a filter with a known answer.
        next.m_GameFlags = c.m_Next ? 0u : static_cast<uint32>(CHandleMatchInfo::GAMEMATCH_BURNING);
        CHandleMatchInfo first;
        first.m_GameFlags = c.m_Bit | (c.m_First ? 0u : static_cast<uint32>(CHandleMatchInfo::GAMEMATCH_BURNING));
        first.m_Next = &next;
        EXPECT_EQ(object->Matches(first), c.m_Result) << c.m_Bit << c.m_First << c.m_Next;
    }
}

// A circle asking for a data group the object lacks passes it over under a
// plain filter, but a game filter's chain may still take it in.
TEST_F(HandleTest, AGroupCircleSkipsAnObjectLackingTheGroupOnlyUnderAPlainFilter)
{
    CHandle* object = Make(kWarehouse, 15);
    ASSERT_NE(object, nullptr);
    const CPropertyDataContainer* data = object->GetPropertyData();
    ASSERT_NE(data, nullptr);
    int32 held = -1;
    int32 lacked = -1;
    for (int32 group = 0; group < PROPERTYGROUP_COUNT; ++group)
        (data->HasGroup(group) ? held : lacked) = group;
    ASSERT_GE(held, 0);
    ASSERT_GE(lacked, 0);
    CWorldManager* world = m_Engine->GetWorldManager();
    // Searches a circle centred on the object itself, so position cannot exclude it and the group
    // condition decides. The filter is passed by reference and has its group overwritten, which
    // lets one filter serve for several searches.
    const auto finds = [&](CMatchInfo& filter, int32 group) {
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
        filter.m_SearchCenter = object->m_Position;
        filter.m_SearchRadius = 4096;
        filter.m_MatchGroupID = group;
        std::vector<CBaseObject*> found;
        world->QueryObjects(filter, found);
        return std::find(found.begin(), found.end(), object) != found.end();
    };
    CMatchInfo plain;
    EXPECT_TRUE(finds(plain, held));
    EXPECT_FALSE(finds(plain, lacked));
    CHandleMatchInfo next;
    CHandleMatchInfo chained;
    // The next filter has no conditions and so passes, which brings the object in through OR
    // although it lacks the group. Once the link is cleared the same bit has nothing to fall back
    // on and the object is left out.
    chained.m_GameFlags = CHandleMatchInfo::CHAIN_OR;
    chained.m_Next = &next;
    EXPECT_TRUE(finds(chained, lacked));
    chained.m_Next = nullptr;
    EXPECT_FALSE(finds(chained, lacked));
}

// --- Script calls -------------------------------------------------------------------------

TEST_F(HandleTest, ScriptCallReachesThePropertyOfItsGroupByFunctionId)
{
    OpenGates({PROPERTYTYPE_FACTORY, PROPERTYTYPE_HITPOINTS});
    CHandle* factory = Make(kFactory, 0);
    CHandle* house = Make(kHouse, 0);
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(house, nullptr);
    CKIModule module;
    module.m_HID = factory->m_ID;
    struct SCase {
        int32 m_Group;
        CHandle* m_Target;
        bool m_ObjectCall;
        int32 m_Index;
        bool m_Taken;
        int32 m_Result;
    };
    const SCase cases[] = {
        {21, factory, false, kServedIndex, true, 42},   // the factory's own group
        {13, factory, false, kServedIndex, true, 42},   // a farm group reaches the factory
        {16, factory, true, kServedIndex, true, 42},    // by the HID below the arguments
        {21, factory, false, 7, false, -1},             // an id the property does not serve
        {13, house, true, kServedIndex, false, -1},     // neither farm nor factory
        {12, house, true, kServedIndex, true, 42},      // the house's hitpoints
        {12, nullptr, true, kServedIndex, false, -1},   // a HID that names nothing
        {2, factory, false, kServedIndex, false, -1},   // a group no property serves
    };
    for (const SCase& c : cases) {
        // The 99 stands for a caller's value beneath the call and has to survive it. For an object
        // call on the house the stack goes from {99, id, 21} to {99, 42}, and on failure to {99,
        // -1}, so the caller finds one result in either case.
        CScriptStack stack {99};
        if (c.m_ObjectCall)
            stack.push_back(c.m_Target ? c.m_Target->m_ID : 123456);
        stack.push_back(21);
        const bool taken = CKIAPI::Dispatch(&module, (c.m_Group << 20) + c.m_Index, 1, c.m_ObjectCall, stack);
        EXPECT_EQ(taken, c.m_Taken) << c.m_Group << "/" << c.m_Index;
        // One value, the result, in place of the arguments (and of the HID).
        EXPECT_EQ(stack, (CScriptStack {99, c.m_Result})) << c.m_Group << "/" << c.m_Index;
    }
    // The property itself: an unknown id leaves the stack as it was.
    auto* property = dynamic_cast<CGameObjectProperty*>(factory->GetProperty(PROPERTYTYPE_FACTORY));
    ASSERT_NE(property, nullptr);
    CScriptStack stack {1, 2, 3};
    int32 result = -1;
    // Tidying the stack is the work of Dispatch, not of the property: a refused call leaves both
    // the stack and the result untouched, and that is what allows Dispatch to clean up the same
    // way for every refusal tested here.
    EXPECT_FALSE(property->CallFunction(&module, (21 << 20) + 7, stack, 1, &result));
    EXPECT_EQ(stack, (CScriptStack {1, 2, 3}));
    EXPECT_EQ(result, -1);
}

// --- Object commands ----------------------------------------------------------------------

TEST_F(HandleTest, HandleMessageEveryIdReachesItsCaseAndChangesNothingWithoutItsProperties)
{
    CHandle* object = Make(kWarehouse, 0);
    ASSERT_NE(object, nullptr);
    // The complete savegame text serves as a fingerprint, so a change to any stored member is
    // noticed without naming it.
    const std::string before = WriteObject(*object, true);
    // The ids whose cases act on an object without further properties.
    const std::set<int32> acting = {OBJECTCMD_DEMOLISH, OBJECTCMD_SET_NAME, OBJECTCMD_ROTATE,
                                    OBJECTCMD_SCHEDULE_REMOVAL, OBJECTCMD_UPGRADE};
    // Runs one id past each end of the range, so unknown commands are covered too. The six
    // arguments give the cases values to read, as a record is passed as a bare pointer.
    for (int32 id = OBJECTCMD_FIRST - 1; id <= OBJECTCMD_LAST + 1; ++id) {
        if (acting.count(id))
            continue;
        const std::vector<int32> record = Command(id, object->m_ID, {1, 2, 3, 4, 5, 6});
        object->HandleMessage(record.data(), CHandle::kSenderDirect);
        EXPECT_EQ(WriteObject(*object, true), before) << std::hex << id;
        EXPECT_TRUE(World()->GetNextGametickMessages().empty()) << std::hex << id;
    }
    // A record for another HID does nothing.
    const std::vector<int32> other = Command(OBJECTCMD_DEMOLISH, object->m_ID + 1);
    object->HandleMessage(other.data(), CHandle::kSenderDirect);
    EXPECT_EQ(object->m_Status, CHandle::STATUS_NORMAL);
}

TEST_F(HandleTest, HandleMessageRowsBuiltHereWithTheirEdgeCases)
{
    OpenGates({PROPERTYTYPE_BUILDING, PROPERTYTYPE_FARM, PROPERTYTYPE_SHIP});
    CHandle* object = Make(kHouse, 0);
    ASSERT_NE(object, nullptr);
    const int32 hid = object->m_ID;
    // Passes on a pointer to the record's values. A temporary vector is fine here because it lives
    // until the call is over.
    auto send = [&](const std::vector<int32>& record, int32 sender = CHandle::kSenderDirect) {
        object->HandleMessage(record.data(), sender);
    };

    // 0x50000007: the name; empty with no characters; cut to 127.
    send(NameCommand(OBJECTCMD_SET_NAME, hid, {}, "Anna"));
    EXPECT_EQ(object->GetHandleName(), CZQStringW("Anna"));
    send(Command(OBJECTCMD_SET_NAME, hid));
    EXPECT_TRUE(object->GetHandleName().IsEmpty());
    // An object name that is too long is cut to 127 characters and accepted, and an empty one
    // clears the name. City names follow other rules: both are refused there.
    send(NameCommand(OBJECTCMD_SET_NAME, hid, {}, std::string(200, 'x')));
    EXPECT_EQ(object->GetHandleName(), CZQStringW(std::string(127, 'x').c_str()));

    // 0x50000009: mode 0 on a GUID with two variations, quarter turns both ways.
    ASSERT_EQ(GetVariationCount(kHouse), 2);
    send(Command(OBJECTCMD_ROTATE, hid, {0}));
    EXPECT_EQ(object->m_Variation, 1);
    send(Command(OBJECTCMD_ROTATE, hid, {0}));
    EXPECT_EQ(object->m_Variation, 0);
    // Mode 2 turns back a quarter from 0, which wraps to 270 degrees, stored as 270 * 4096. The
    // two mode 1 turns that follow go through 360, which becomes 0, and end at 90. An unknown
    // mode, 7, leaves the direction alone.
    send(Command(OBJECTCMD_ROTATE, hid, {2}));
    EXPECT_EQ(object->m_Direction, 270 * 4096);
    EXPECT_EQ(object->m_Variation, 0);
    send(Command(OBJECTCMD_ROTATE, hid, {1}));
    send(Command(OBJECTCMD_ROTATE, hid, {1}));
    EXPECT_EQ(object->m_Direction, 90 * 4096);
    send(Command(OBJECTCMD_ROTATE, hid, {7}));
    EXPECT_EQ(object->m_Direction, 90 * 4096);

    // 0x50000001: target -1 does nothing even with free set; free skips the costs.
    send(Command(OBJECTCMD_UPGRADE, hid, {-1, 0, 1, 0}));
    EXPECT_EQ(object->m_GUID, kHouse);
    send(Command(OBJECTCMD_UPGRADE, hid, {kHouseLevel2, 0, 0, 0}));
    EXPECT_EQ(object->m_GUID, kHouse) << "the costs cannot be paid yet";
    // The type change keeps the object's id, so later commands can go on using hid.
    send(Command(OBJECTCMD_UPGRADE, hid, {kHouseLevel2, 0, 1, 0}));
    EXPECT_EQ(object->m_GUID, kHouseLevel2);

    // 0x50000013 needs a farm; 0x50000018 needs a ship and a route HID.
    send(Command(OBJECTCMD_FARM_REQUEST, hid, {0}));
    EXPECT_TRUE(World()->GetNextGametickMessages().empty());
    CHandle* farm = Make(103001, 0);
    ASSERT_NE(farm, nullptr);
    farm->HandleMessage(Command(OBJECTCMD_FARM_REQUEST, farm->m_ID, {0}).data(), CHandle::kSenderDirect);
    ASSERT_EQ(World()->GetNextGametickMessages().size(), 1u);
    EXPECT_EQ(World()->GetNextGametickMessages()[0],
              (std::vector<int32> {CHandle::kFarmRequestMessage, 3, farm->m_ID, 0, 1}));
}

// Ship and route refer to each other: the ship's property holds the route id and the route lists
// the ship. Each step checks both sides, since a join, a switch or a leave that updated one of
// them would leave a stale reference.
TEST_F(HandleTest, HandleTradeRouteIsAssignedAtTheTickWithItsChecks)
{
    OpenGates({PROPERTYTYPE_SHIP});
    CHandle* ship = Make(kShip, 0);
    CHandle* house = Make(kHouse, 0);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(house, nullptr);
    auto* property = dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(property, nullptr);
    CTradeRouteManager& routes = Player(0)->m_tradeRouteManager;
    const int32 first = routes.CreateRoute();
    const int32 second = routes.CreateRoute();
    // The second route gets a waypoint and the first does not, so both starting points are
    // covered: the first waypoint's id, or -1 for a route without any.
    routes.FindRoute(second)->InsertWaypoint(-1);

    EXPECT_FALSE(house->AssignTradeRoute(Command(OBJECTCMD_TRADE_ROUTE, house->m_ID, {first}).data()));
    EXPECT_FALSE(ship->AssignTradeRoute(Command(OBJECTCMD_TRADE_ROUTE, 0, {first}).data())) << "ship HID 0";
    ship->HandleMessage(Command(OBJECTCMD_TRADE_ROUTE, ship->m_ID, {first}).data(), CHandle::kSenderDirect);
    EXPECT_EQ(property->m_tradeRouteID, first);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, -1) << "a route without waypoints";
    EXPECT_EQ(routes.FindRoute(first)->m_Ships, (std::vector<int32> {ship->m_ID}));
    // Joining another route leaves the first one.
    ship->HandleMessage(Command(OBJECTCMD_TRADE_ROUTE, ship->m_ID, {second}).data(), CHandle::kSenderDirect);
    EXPECT_TRUE(routes.FindRoute(first)->m_Ships.empty());
    EXPECT_EQ(routes.FindRoute(second)->m_Ships, (std::vector<int32> {ship->m_ID}));
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, routes.FindRoute(second)->m_Waypoints.front().m_id);
    // -1 only takes the ship off its route.
    ship->HandleMessage(Command(OBJECTCMD_TRADE_ROUTE, ship->m_ID, {-1}).data(), CHandle::kSenderDirect);
    EXPECT_EQ(property->m_tradeRouteID, -1);
    EXPECT_TRUE(routes.FindRoute(second)->m_Ships.empty());
    // Not for an object that is being removed.
    ship->RequestRemoval();
    // Refused because the removal is pending. Otherwise the route would go on listing a ship that
    // is about to disappear.
    EXPECT_FALSE(ship->AssignTradeRoute(Command(OBJECTCMD_TRADE_ROUTE, ship->m_ID, {first}).data()));
    EXPECT_TRUE(routes.FindRoute(first)->m_Ships.empty());
}

TEST_F(HandleTest, HandleCityNameActsOnlyForTheIssuingPlayer)
{
    // Objects outside every island belong to island 0.
    CIsland* island = World()->RegisterIsland(0, RECT {0, 0, 32, 32});
    ASSERT_NE(island, nullptr);
    const CFixedVector3 at(4096 * 8, 0, 4096 * 8);
    CHandle* object = GetHandleByHID(World()->CreateObjectHID("", 0, "", 1, &at, 0, kWarehouse, 0, 0));
    ASSERT_NE(object, nullptr);
    // The city name is stored on the object's island, so the test needs the object to have found
    // the one registered above.
    ASSERT_EQ(object->GetGameIsland(), island);
    const int32 hid = object->m_ID;
    // The first argument names the player whose city is meant and has to agree with the sender:
    // player 0 gets nowhere with the 1 in the record, while the same record sent by player 1 is
    // carried out.
    object->HandleMessage(NameCommand(OBJECTCMD_CITY_NAME, hid, {1}, "Port").data(), 0);
    EXPECT_TRUE(island->GetCityName(1).IsEmpty()) << "slot 0 renames player 1's city";
    object->HandleMessage(NameCommand(OBJECTCMD_CITY_NAME, hid, {1}, "Port").data(), 1);
    EXPECT_EQ(island->GetCityName(1), CZQStringW("Port"));
    object->HandleMessage(NameCommand(OBJECTCMD_CITY_NAME, hid, {1}, "").data(), CHandle::kSenderDirect);
    EXPECT_EQ(island->GetCityName(1), CZQStringW("Port")) << "an empty name is refused";
    // At 128 characters the name is refused as a whole and the earlier one stays, where an
    // object's own name would have been cut.
    object->HandleMessage(NameCommand(OBJECTCMD_CITY_NAME, hid, {1}, std::string(128, 'y')).data(),
                          CHandle::kSenderDirect);
    EXPECT_EQ(island->GetCityName(1), CZQStringW("Port")) << "128 characters are refused";
}

// --- The creation count -----------------------------------------------------------------

TEST_F(HandleTest, HandleCreationRaisesTheChecksumOutsideSavegameLoads)
{
    CCheckSumCounter& counter = m_Engine->GetCheckSumCounter();
    const int32 start = counter.GetValue();
    CHandle* object = Make(kWarehouse, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(counter.GetValue(), start + 1);
    const std::string savegame = WriteObject(*object, true);
    const std::string map = WriteObject(*object, false);
    World()->RemoveObjectByHID(object->m_ID);
    ReadObject(savegame, true);
    EXPECT_EQ(counter.GetValue(), start + 1) << "a savegame load counts nothing";
    ReadObject(map, false);
    EXPECT_EQ(counter.GetValue(), start + 2);
}

// The question is put with a type, not an object. The object's own type answers true even for the
// house, which has no influence group; for another type the answer is false when either side lacks
// the group or the type has no asset.
TEST_F(HandleTest, HandleSharesInfluenceWithItsOwnGUIDAndOverlappingAreas)
{
    CHandle* warehouse = Make(kWarehouse, 0);
    CHandle* house = Make(kHouse, 0);
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->SharesInfluenceWith(kHouse));
    // The house has no influence group.
    EXPECT_FALSE(house->SharesInfluenceWith(kWarehouse));
    EXPECT_FALSE(warehouse->SharesInfluenceWith(kHouse));
    EXPECT_FALSE(warehouse->SharesInfluenceWith(999999));
}
