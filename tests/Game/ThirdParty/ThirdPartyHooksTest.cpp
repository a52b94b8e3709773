// The third parties' hooks on the bundled map: the local player's selection
// of another party's Kontor greets it and clearing the selection lets it go,
// what a selection raises reaches the state through its command alone, a
// party object's function executed by a recruitment, objects built,
// scenario messages and city status broadcasts, and an item that starts
// its quest.

#include "tests/Game/Island/CargoTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "data/AssetDefinitions.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

namespace Type = ThirdPartyMessageType;
namespace Reaction = ThirdPartyReaction;

// The party under test sits in player slot 1, while slot 0 is the local human in every test here.
constexpr int32 kParty = 1;
constexpr int32 kAdmiral = 30002;
constexpr int32 kStation = 101901;

// Builds a definition that accepts the whole reputation span from -100 to 100 at 100 percent. A
// test then changes only the field it is about, so a count that does not rise points to that field
// or to the hook itself.
ProfileMessage Definition(int32 executor = ThirdPartyExecutor::Player)
{
    ProfileMessage entry;
    entry.m_Executor = executor;
    entry.m_MinReputation = -100;
    entry.m_MaxReputation = 100;
    // Full percentage keeps chance out of the expected call counts.
    entry.m_Percentage = 100;
    entry.m_Priority = 1;
    entry.m_Text = 31999;
    return entry;
}

// Puts a local human in slot 0 and a computer party in slot 1. A test installs definitions in the
// party's lists, pulls a hook through the world or the manager, then reads two things: the
// definition's call count per player and the messages on show in the window.
class ThirdPartyHooksTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(0)->SetActive(true);
        m_Engine->m_CurPlayerID = 0;
        CPlayer* party = Player(kParty);
        party->SetType(PLAYERTYPE_COMPUTER);
        party->SetProfile(kAdmiral);
        party->SetActive(true);
        party->m_FoundPlayer[0] = 1;
        // The profile set above has to have given the player its party data, because the helpers
        // below go through it unchecked.
        ASSERT_NE(Party(), nullptr);
        // The profile's own definitions stay out of the counts here.
        Party()->ClearMessages();
        // Moves the clock off 0, so that no test here runs at game time 0, where the diplomacy
        // ignores treaty changes.
        AdvanceTime(1000);
    }
    // Asks the player anew on each call instead of keeping a pointer, so the helper follows the
    // player if its party data is replaced.
    CThirdPartyData* Party() { return Player(kParty)->GetThirdPartyData(); }
    // Makes the entry the list's one definition and returns the live object, whose m_CallCount the
    // tests watch. Calling it twice for one type initialises that list again, so use only the
    // pointer from the latest call.
    CThirdPartyMessage* Install(int32 type, const ProfileMessage& entry)
    {
        CThirdPartyMessageList* list = Party()->GetList(type);
        list->Init({entry});
        return list->GetAt(0);
    }
    CThirdPartyManager* Parties() { return World()->GetThirdPartyManager(); }
    CThirdMessageList* Window() { return m_Engine->GetThirdMessageList(); }
    // Counts what is in the window now. A closed message drops out of this number while its
    // definition's m_CallCount stays, so the two together tell "fired" from "still shown".
    int32 CountShown(int32 type)
    {
        int32 count = 0;
        for (int32 i = 0; i < Window()->GetMessageCount(); ++i)
            count += Window()->GetMessageAt(i)->m_ThirdPartyTrigger == type ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(ThirdPartyHooksTest, SelectingAnotherPartysKontorGreetsItAndClearingLetsItGo)
{
    // The first selection raises the first-time greeting and sets m_WasKontorActivatedByPlayer for
    // player 0. That mark sends the second selection to the plain greeting, so the two rounds have
    // to run in this order.
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, Definition());
    CThirdPartyMessage* again = Install(Type::ACTIVATE_KONTOR, Definition());
    World()->SelectByHID(kontor->m_ID);
    EXPECT_EQ(first->m_CallCount[0], 1);
    EXPECT_EQ(again->m_CallCount[0], 0);
    EXPECT_EQ(Player(kParty)->m_WasKontorActivatedByPlayer[0], 1);
    EXPECT_EQ(Window()->m_SelectedPlayerID, kParty);
    EXPECT_EQ(CountShown(Type::ACTIVATE_KONTOR_FIRST_TIME), 1);

    World()->ClearSelection();
    EXPECT_EQ(Window()->m_SelectedPlayerID, -1);
    // Only the plain activation's messages close with the selection.
    EXPECT_EQ(CountShown(Type::ACTIVATE_KONTOR_FIRST_TIME), 1);
    // The first-time greeting survived the cleared selection, so it is closed by hand before the
    // second round.
    Window()->CloseMessagesOf(Type::ACTIVATE_KONTOR_FIRST_TIME);

    World()->SelectByHID(kontor->m_ID);
    // Still 1 from the first round: the first-time greeting is not given again.
    EXPECT_EQ(first->m_CallCount[0], 1);
    EXPECT_EQ(again->m_CallCount[0], 1);
    EXPECT_EQ(CountShown(Type::ACTIVATE_KONTOR), 1);
    World()->ClearSelection();
    // Unlike the first-time message, the plain greeting leaves the window together with the
    // selection.
    EXPECT_EQ(CountShown(Type::ACTIVATE_KONTOR), 0);
    EXPECT_EQ(Window()->m_SelectedPlayerID, -1);
}

TEST_F(ThirdPartyHooksTest, SelectingTheLocalPlayersOwnKontorGreetsNobody)
{
    CHandle* own = Kontor(0);
    ASSERT_NE(own, nullptr);
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, Definition());
    World()->SelectByHID(own->m_ID);
    EXPECT_EQ(first->m_CallCount[0], 0);
    EXPECT_EQ(Window()->m_SelectedPlayerID, -1);
    // A HID without object does nothing either.
    Parties()->OnKontorActivated(987654);
    // Both entry points are called directly with an id that belongs to no object, and the counter
    // below shows that neither greets.
    Parties()->OnObjectSelected(987654);
    EXPECT_EQ(first->m_CallCount[0], 0);
}

TEST_F(ThirdPartyHooksTest, ASelectionAmongSeveralHumansChangesStateOnlyThroughItsCommands)
{
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    // With two human slots the selection may only queue commands. Changing state at once would
    // alter it on the selecting player's machine alone, so reputation, activation mark and call
    // count must all wait until the commands are handled.
    m_MainControl.m_HumanSlots = 2;
    // Drops whatever the setup queued, so that only the selection's own commands are replayed
    // below.
    m_MainControl.m_Commands.clear();
    ProfileMessage entry = Definition();
    entry.m_Reaction = Reaction::IncreaseReputation;
    entry.m_ReactionValue = 4;
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, entry);
    // This is the raw stored value, in hundredths of a reputation point.
    const int32 reputation = Player(kParty)->m_Reputation[0];
    World()->SelectByHID(kontor->m_ID);
    EXPECT_EQ(Player(kParty)->m_Reputation[0], reputation);
    EXPECT_EQ(Player(kParty)->m_WasKontorActivatedByPlayer[0], 0);
    EXPECT_EQ(first->m_CallCount[0], 0);
    ASSERT_FALSE(m_MainControl.m_Commands.empty());
    // Iterating over a copy keeps the loop valid even if handling a command appends to the live
    // list.
    const std::vector<std::vector<int32>> commands = m_MainControl.m_Commands;
    for (const auto& command : commands)
        World()->HandleMessage(command.data(), 0);
    // A reaction value of 4 points adds 4 x 100 = 400 to the stored hundredths.
    EXPECT_EQ(Player(kParty)->m_Reputation[0], reputation + 400);
    EXPECT_EQ(Player(kParty)->m_WasKontorActivatedByPlayer[0], 1);
    EXPECT_EQ(first->m_CallCount[0], 1);
}

TEST_F(ThirdPartyHooksTest, ARecruitmentAtANeutralPartysObjectIsItsFunctionExecuted)
{
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    CHandle* station = MakeObject(kStation, kParty, kontor->m_Position);
    ASSERT_NE(station, nullptr);
    // Checks the setup: the station has to carry the party object property, or the last case below
    // would fail for a reason that has nothing to do with the hook.
    ASSERT_NE(station->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT), nullptr);
    CThirdPartyMessage* executed = Install(Type::FUNCTION_EXECUTED, Definition());
    // Each of the first three rows breaks one condition: the party is a computer instead of
    // neutral, the object is the Kontor instead of a party object, or the id belongs to nothing.
    // Only the last row meets them all and counts one call.
    const struct {
        int32 type;
        int32 hid;
        int32 calls;
    } cases[] = {{PLAYERTYPE_COMPUTER, station->m_ID, 0},
                 {PLAYERTYPE_NEUTRAL, kontor->m_ID, 0},
                 {PLAYERTYPE_NEUTRAL, 987654, 0},
                 {PLAYERTYPE_NEUTRAL, station->m_ID, 1}};
    for (const auto& c : cases) {
        Player(kParty)->SetType(c.type);
        // The counter runs on through all rows, so each row is judged by its increase.
        const int32 before = executed->m_CallCount[0];
        Parties()->NotifyArmyRecruited(c.hid, 0);
        EXPECT_EQ(executed->m_CallCount[0] - before, c.calls) << c.type << " " << c.hid;
    }
}

TEST_F(ThirdPartyHooksTest, AnObjectBuiltReachesThePartiesByItsGUID)
{
    CHandle* own = Kontor(0);
    ASSERT_NE(own, nullptr);
    ProfileMessage entry = Definition();
    // For this message type m_Object is compared with the GUID of the built object, while the
    // broadcast itself is given the object's HID.
    entry.m_Object = own->m_GUID;
    ProfileMessage other = Definition();
    other.m_Object = own->m_GUID + 1;
    // The definition that does not match comes first, so the search has to go past it to reach the
    // matching one at index 1.
    Party()->GetList(Type::OBJECT_BUILD)->Init({other, entry});
    CThirdPartyMessage* matching = Party()->GetList(Type::OBJECT_BUILD)->GetAt(1);
    CThirdPartyMessage* different = Party()->GetList(Type::OBJECT_BUILD)->GetAt(0);
    EXPECT_NE(Parties()->BroadcastObjectBuilt(0, own->m_ID, own->GetIslandID()), -1);
    EXPECT_EQ(matching->m_CallCount[0], 1);
    EXPECT_EQ(different->m_CallCount[0], 0);
    EXPECT_EQ(CountShown(Type::OBJECT_BUILD), 1);
    // Gone objects and unknown builders are nobody's news.
    EXPECT_EQ(Parties()->BroadcastObjectBuilt(0, 987654, -1), -1);
    // Player 40 does not exist, and -1 is the answer when no message was sent.
    EXPECT_EQ(Parties()->BroadcastObjectBuilt(40, own->m_ID, -1), -1);
    EXPECT_EQ(matching->m_CallCount[0], 1);
}

TEST_F(ThirdPartyHooksTest, AScenarioMessageFiresTheFirstDefinitionOfItsValueForTheLocalPlayer)
{
    // Here m_Object holds the scenario's value instead of a GUID: 76 must be passed over and 77
    // must fire.
    ProfileMessage wrong = Definition(ThirdPartyExecutor::Self);
    wrong.m_Object = 76;
    ProfileMessage right = Definition(ThirdPartyExecutor::Self);
    right.m_Object = 77;
    // A text other than the default 31999 proves below that the message shown came from this
    // definition.
    right.m_Text = 31998;
    Party()->GetList(Type::SCENARIO)->Init({wrong, right, right});
    // The matching definition is entered twice, so a search that went on after its first hit would
    // raise the count at index 2.
    const int32 shown = Parties()->SendScenarioMessage(kParty, 77);
    ASSERT_NE(shown, -1);
    CThirdPartyMessageList* list = Party()->GetList(Type::SCENARIO);
    EXPECT_EQ(list->GetAt(0)->m_CallCount[0], 0);
    EXPECT_EQ(list->GetAt(1)->m_CallCount[0], 1);
    EXPECT_EQ(list->GetAt(2)->m_CallCount[0], 0) << "only the first matching one";
    ASSERT_EQ(CountShown(Type::SCENARIO), 1);
    EXPECT_EQ(Window()->GetMessageAt(0)->m_Text, 31998);
    // No definition holds 78, and party 40 does not exist, so both calls return -1.
    EXPECT_EQ(Parties()->SendScenarioMessage(kParty, 78), -1);
    EXPECT_EQ(Parties()->SendScenarioMessage(40, 77), -1);
}

TEST_F(ThirdPartyHooksTest, AGrowingCityReachesThePartiesThroughTheBroadcast)
{
    // The party tells player 0 of its city's new status.
    ProfileMessage entry = Definition(ThirdPartyExecutor::Self);
    // A definition for status 3 stays silent when the city reaches 2 and fires when it reaches 3.
    entry.m_CityStatus = 3;
    CThirdPartyMessage* status = Install(Type::CITYSTATUS_REACHED, entry);
    World()->SendCityStatusNotification(kParty, 0, 2, 1);
    EXPECT_EQ(status->m_CallCount[0], 0);
    World()->SendCityStatusNotification(kParty, 0, 3, 1);
    EXPECT_EQ(status->m_CallCount[0], 1);
    ASSERT_EQ(CountShown(Type::CITYSTATUS_REACHED), 1);
    EXPECT_EQ(Window()->GetMessageAt(0)->m_CityStatus, 3);
    EXPECT_EQ(Parties()->BroadcastCityStatusReached(40, 0, 3, 1), -1);
}

TEST_F(ThirdPartyHooksTest, SelectingAnotherPartysObjectActivatesIt)
{
    CHandle* ship = MakeShip(kParty);
    ASSERT_NE(ship, nullptr);
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, Definition());
    CThirdPartyMessage* again = Install(Type::ACTIVATE_KONTOR, Definition());
    // Installed only to stay at 0: none of the rows may report the missing street connection.
    CThirdPartyMessage* street = Install(Type::FUNCTION_NOT_AVAILABLE_STREET, Definition());
    const struct {
        // The rows share one party and one ship, and nothing resets the activation mark between
        // them. The first row gets the first-time greeting and the later two the plain one, so a
        // changed row order can change the expected numbers.
        int32 nation;
        CHandle* object;
        int32 first, again, street;
    } cases[] = {
        // The beggars greet whoever selects one of their objects.
        {16, ship, 1, 0, 0},
        // A party object without a gate at sea: the activation as a game message.
        {0, ship, 0, 1, 0},
        // The bandits always greet.
        {17, ship, 0, 1, 0},
    };
    for (const auto& c : cases) {
        Player(kParty)->m_NationID = c.nation;
        const int32 firstBefore = first->m_CallCount[0];
        const int32 againBefore = again->m_CallCount[0];
        const int32 streetBefore = street->m_CallCount[0];
        World()->SelectByHID(c.object->m_ID);
        EXPECT_EQ(first->m_CallCount[0] - firstBefore, c.first) << c.nation;
        EXPECT_EQ(again->m_CallCount[0] - againBefore, c.again) << c.nation;
        EXPECT_EQ(street->m_CallCount[0] - streetBefore, c.street) << c.nation;
        EXPECT_EQ(Window()->m_SelectedPlayerID, kParty);
        // Clearing between the rows makes selecting the same ship again a new selection.
        World()->ClearSelection();
        EXPECT_EQ(Window()->m_SelectedPlayerID, -1);
    }
}

TEST_F(ThirdPartyHooksTest, ACorsairAtWarAsksForItsTributeWhenItsKontorIsActivated)
{
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    CPlayer* corsair = Player(kParty);
    const CThirdPartyDiplomacy* diplomacy = Party()->GetDiplomacy();
    ASSERT_NE(diplomacy, nullptr);
    // The treaty status is kept on both players, so war is set on each side.
    corsair->SetTreatyStatus(0, TREATY_WAR);
    Player(0)->SetTreatyStatus(kParty, TREATY_WAR);
    // The whole command expected: the 5 is the number of values after it, which are the party,
    // player 0, the amount, 1 and -1. The amount is worked out once here, so nothing that changes
    // the tribute may come between this line and the loop.
    const std::vector<int32> order {CWorldManager::kCmdTribute, 5, kParty, 0, diplomacy->GetTributeAmount(0, false),
                                    1, -1};
    // Counts only commands equal in every value, so other commands raised by the selection do not
    // disturb the number.
    auto ordered = [&] {
        const auto& commands = m_MainControl.m_Commands;
        return std::count(commands.begin(), commands.end(), order);
    };
    // Nation 0 asks for nothing, and nation 4 stays quiet while a tribute of 250 is still ordered.
    // Only nation 4 without a standing order sends the demand, and sends it once.
    const struct {
        int32 nation;
        int32 standingOrder;
        long expected;
    } cases[] = {{0, 0, 0}, {4, 250, 0}, {4, 0, 1}};
    for (const auto& c : cases) {
        corsair->m_NationID = c.nation;
        corsair->SetTributeOrder(0, c.standingOrder, -1);
        // Clearing the queue gives each row its own count instead of a running total.
        m_MainControl.m_Commands.clear();
        World()->SelectByHID(kontor->m_ID);
        EXPECT_EQ(ordered(), c.expected) << c.nation << " " << c.standingOrder;
        World()->ClearSelection();
    }
}

TEST_F(ThirdPartyHooksTest, AGameMessageOfTheWorldIsThePlayerActionToTheParties)
{
    CThirdPartyMessage* produced = Install(Type::MILITARY_PRODUCED, Definition(ThirdPartyExecutor::Self));
    const int32 shown = World()->SendGameMessage(Type::MILITARY_PRODUCED, kParty, 0);
    EXPECT_NE(shown, -1);
    EXPECT_EQ(produced->m_CallCount[0], 1);
    EXPECT_EQ(CountShown(Type::MILITARY_PRODUCED), 1);
    // An acting player that does not exist sends nothing.
    EXPECT_EQ(World()->SendGameMessage(Type::MILITARY_PRODUCED, 40, 0), -1);
    // Without the third party layer there is no message.
    World()->SetThirdPartyManager(nullptr);
    EXPECT_EQ(World()->SendGameMessage(Type::MILITARY_PRODUCED, kParty, 0), -1);
    // The definition belongs to the player's party data and not to the manager, so its counter can
    // still be read after the manager is gone.
    EXPECT_EQ(produced->m_CallCount[0], 1);
}

TEST_F(ThirdPartyHooksTest, AnArmyRecruitedOnAnIslandTellsItsOtherPlayersThroughTheGameMessage)
{
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    CHandle* station = MakeObject(kStation, kParty, kontor->m_Position);
    ASSERT_NE(station, nullptr);
    // Both kinds are installed so that the counters show which of the two the recruitment picks:
    // the general one fires and the one at the computer's place does not.
    CThirdPartyMessage* produced = Install(Type::MILITARY_PRODUCED, Definition(ThirdPartyExecutor::Self));
    CThirdPartyMessage* atParty = Install(Type::MILITARY_PRODUCED_AT_CPU, Definition(ThirdPartyExecutor::Self));
    // Player 0 owns nothing on the party's island.
    Parties()->NotifyIslandPlayers(station->m_ID);
    EXPECT_EQ(produced->m_CallCount[0], 1);
    EXPECT_EQ(atParty->m_CallCount[0], 0);
}

namespace
{

// These two numbers have to equal the GUIDs written in the asset text below, because MakeObject
// finds the assets by them.
constexpr int32 kHonourBuilding = 118101;
constexpr int32 kWareBuilding = 118102;

// Two producing party buildings: one of honour and one of wares.
const char* kPartyProducers = R"(<Assets>
<Asset><Template>Producer</Template><Values><Standard><Name>shrine</Name><GUID>118101</GUID></Standard>
<Selection></Selection><Factory></Factory><ThirdpartyObject><NeutralBuildingType>Honor</NeutralBuildingType></ThirdpartyObject>
<WareProduction><Product>Wood</Product><ProductionTime>60000</ProductionTime></WareProduction>
</Values></Asset>
<Asset><Template>Producer</Template><Values><Standard><Name>guild mill</Name><GUID>118102</GUID></Standard>
<Selection></Selection><Factory></Factory><ThirdpartyObject><NeutralBuildingType>WareProduction</NeutralBuildingType></ThirdpartyObject>
<WareProduction><Product>Wood</Product><ProductionTime>60000</ProductionTime></WareProduction>
</Values></Asset>
</Assets>)";

// Adds two producing party buildings to the loaded assets for the length of a test. The
// definitions are held by a single shared instance, so they have to be loaded again afterwards or
// later tests would see the additions.
class ThirdPartyFunctionStateTest : public ThirdPartyHooksTest
{
protected:
    void SetUp() override
    {
        ThirdPartyHooksTest::SetUp();
        std::filesystem::create_directories("mod");
        // The stream is a temporary that closes at the end of this statement, so the file is fully
        // written before it is loaded.
        std::ofstream("mod/PartyProducers.xml") << kPartyProducers;
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/PartyProducers.xml").c_str()));
    }
    void TearDown() override
    {
        // The test assets do not outlive the test.
        m_Engine.reset();
        // The engine is gone by now, so none of its objects can still refer to the two test assets
        // when the definitions are replaced.
        CAssetDefinitions::GetInstance()->Load();
        ThirdPartyHooksTest::TearDown();
    }
    // A party building whose gate is the local player's Kontor, used by the local player.
    CHandle* PartyBuilding(int32 guid)
    {
        CHandle* kontor = Kontor(kParty);
        CHandle* gate = Kontor(0);
        if (!kontor || !gate)
            return nullptr;
        CHandle* building = MakeObject(guid, kParty, kontor->m_Position);
        // Gives null when the object could not be made or lacks the party object property. Callers
        // have to check the result, as the helper itself asserts nothing.
        auto* function = building ? dynamic_cast<CPropertyThirdPartyObject*>(
                                        building->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
                                  : nullptr;
        if (!function)
            return nullptr;
        // The reach is set by hand: the gate is player 0's Kontor and, on the next line, the party
        // serves player 0. Both are needed for the building to report its production state instead
        // of the missing street.
        function->m_GateHID = gate->m_ID;
        Player(kParty)->m_UsingPlayer = 0;
        return building;
    }
};

} // namespace

TEST_F(ThirdPartyFunctionStateTest, SelectingAProducingFunctionTellsItsStateByTheBuildingsKind)
{
    // The cooldown, street and first-time types are no row's expected answer. They are installed
    // to prove that nothing fires beside the one right message.
    const int32 types[] = {Type::FUNCTION_AVAILABLE, Type::FUNCTION_RUNNING, Type::FUNCTION_NOT_AVAILABLE_WARES,
                           Type::FUNCTION_NOT_AVAILABLE_SHUTDOWN, Type::FUNCTION_NOT_AVAILABLE_COOLDOWN,
                           Type::FUNCTION_NOT_AVAILABLE_STREET, Type::ACTIVATE_KONTOR_FIRST_TIME};
    std::vector<CThirdPartyMessage*> definitions;
    for (const int32 type : types)
        definitions.push_back(Install(type, Definition()));
    // Stopped wins for both kinds. The honour building then goes by m_IsProducing first, so it
    // runs even with 0 goods, and by its goods only when idle: 1000 is available, 0 lacks wares.
    // The ware building goes by its goods alone: 1000 counts as running though idle, and 0 lacks
    // wares though producing.
    const struct {
        int32 guid;
        bool stopped;
        int32 goods;
        bool producing;
        int32 expected;
    } cases[] = {
        {kHonourBuilding, true, 1000, true, Type::FUNCTION_NOT_AVAILABLE_SHUTDOWN},
        {kHonourBuilding, false, 0, true, Type::FUNCTION_RUNNING},
        {kHonourBuilding, false, 1000, false, Type::FUNCTION_AVAILABLE},
        {kHonourBuilding, false, 0, false, Type::FUNCTION_NOT_AVAILABLE_WARES},
        {kWareBuilding, true, 1000, false, Type::FUNCTION_NOT_AVAILABLE_SHUTDOWN},
        {kWareBuilding, false, 1000, false, Type::FUNCTION_RUNNING},
        {kWareBuilding, false, 0, true, Type::FUNCTION_NOT_AVAILABLE_WARES},
    };
    for (const auto& c : cases) {
        CHandle* building = PartyBuilding(c.guid);
        ASSERT_NE(building, nullptr) << c.guid;
        auto* production = dynamic_cast<CPropertyProduction*>(building->GetProductionProperty());
        ASSERT_NE(production, nullptr) << c.guid;
        // The pointers in definitions belong to this party data, so it must still be the same
        // object after a building was made.
        ASSERT_EQ(Player(kParty)->GetThirdPartyData(), Party());
        // The state is written straight into the property and no game time passes before the
        // selection, so production cannot change it.
        production->m_ProductionStopped = c.stopped;
        production->m_Goods = c.goods;
        production->m_IsProducing = c.producing;
        std::vector<int32> before;
        for (CThirdPartyMessage* definition : definitions)
            before.push_back(definition->m_CallCount[0]);
        World()->SelectByHID(building->m_ID);
        // Index i means the same type in types, definitions and before. Exactly one counter may
        // rise, and by one.
        for (size_t i = 0; i < definitions.size(); ++i)
            EXPECT_EQ(definitions[i]->m_CallCount[0] - before[i], types[i] == c.expected ? 1 : 0)
                << c.guid << " " << c.stopped << " " << c.goods << " " << c.producing << " type " << types[i];
        EXPECT_EQ(Window()->m_SelectedPlayerID, kParty);
        World()->ClearSelection();
    }
}

TEST_F(ThirdPartyFunctionStateTest, AFunctionOutOfTheLocalPlayersReachSaysSo)
{
    CThirdPartyMessage* street = Install(Type::FUNCTION_NOT_AVAILABLE_STREET, Definition());
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, Definition());
    CHandle* own = Kontor(0);
    ASSERT_NE(own, nullptr);
    // No gate, on an island the local player lives on.
    CHandle* building = MakeObject(kWareBuilding, kParty, own->m_Position);
    ASSERT_NE(building, nullptr);
    World()->SelectByHID(building->m_ID);
    EXPECT_EQ(street->m_CallCount[0], 1);
    EXPECT_EQ(first->m_CallCount[0], 0);
    World()->ClearSelection();
    // Its gate is the local player's, but the party serves someone else.
    CHandle* gated = PartyBuilding(kWareBuilding);
    ASSERT_NE(gated, nullptr);
    // This has to follow PartyBuilding, which sets the served player to 0.
    Player(kParty)->m_UsingPlayer = 2;
    World()->SelectByHID(gated->m_ID);
    // The total over both halves of the test: one from the building without a gate and one from
    // this building.
    EXPECT_EQ(street->m_CallCount[0], 2);
    EXPECT_EQ(first->m_CallCount[0], 0);
}

TEST_F(ThirdPartyHooksTest, TheShipSaleOfferOfTheShipMenuReachesThePartnerWithItsAnswersAtTheTick)
{
    // The ship menu's SELLSHIP: player action 136 {partner, ship owner, ship}.
    constexpr int32 kSaleOffer = 136;
    constexpr int32 kSaleDeclined = 138;
    CThirdPartyMessage* offer = Install(kSaleOffer, Definition(ThirdPartyExecutor::Self));
    CHandle* ship = MakeShip(0);
    ASSERT_NE(ship, nullptr);
    // The 4 after the command id is the number of values that follow: the action, the partner, the
    // owner and the ship.
    const std::vector<int32> sale = {CWorldManager::kCmdPlayerAction, 4, kSaleOffer, kParty, 0, ship->m_ID};
    World()->HandleMessage(sale.data(), 0);
    EXPECT_EQ(offer->m_CallCount[0], 1);
    const CThirdMessage* shown = nullptr;
    for (int32 i = 0; i < Window()->GetMessageCount(); ++i)
        if (Window()->GetMessageAt(i)->m_ThirdPartyTrigger == kSaleOffer)
            shown = Window()->GetMessageAt(i);
    ASSERT_NE(shown, nullptr);
    // Yes sells the ship to the partner, no declines back to the seller.
    const std::vector<int32> yes = {CWorldManager::kCmdShipSale, kParty, 0, ship->m_ID};
    const std::vector<int32> no = {CWorldManager::kCmdPlayerAction, kSaleDeclined, 0, kParty};
    // Returns the last n values, or the whole block when it is shorter, so a short answer fails
    // the comparison instead of being read out of bounds.
    auto tail = [](const std::vector<int32>& block, size_t n) {
        return block.size() >= n ? std::vector<int32>(block.end() - static_cast<std::ptrdiff_t>(n), block.end())
                                 : block;
    };
    ASSERT_FALSE(shown->m_YesAction.empty());
    ASSERT_FALSE(shown->m_NoAction.empty());
    // Only the command id and the last three values are compared. What may stand between them,
    // such as a count, is left open by this test.
    EXPECT_EQ(shown->m_YesAction.front(), yes.front());
    EXPECT_EQ(tail(shown->m_YesAction, 3), std::vector<int32>(yes.begin() + 1, yes.end()));
    EXPECT_EQ(shown->m_NoAction.front(), no.front());
    EXPECT_EQ(tail(shown->m_NoAction, 3), std::vector<int32>(no.begin() + 1, no.end()));

    // A ship that is not the named owner's is offered by nobody.
    const int32 before = offer->m_CallCount[0];
    // The ship belongs to player 0 but the command names player 2 as its owner, so the offer's
    // counter must not move.
    const std::vector<int32> foreign = {CWorldManager::kCmdPlayerAction, 4, kSaleOffer, kParty, 2, ship->m_ID};
    World()->HandleMessage(foreign.data(), 2);
    EXPECT_EQ(offer->m_CallCount[0], before);
}
