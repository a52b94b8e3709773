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

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

namespace Type = ThirdPartyMessageType;
namespace Reaction = ThirdPartyReaction;

constexpr int32 kParty = 1;
constexpr int32 kAdmiral = 30002;
constexpr int32 kStation = 101901;

ProfileMessage Definition(int32 executor = ThirdPartyExecutor::Player)
{
    ProfileMessage entry;
    entry.m_Executor = executor;
    entry.m_MinReputation = -100;
    entry.m_MaxReputation = 100;
    entry.m_Percentage = 100;
    entry.m_Priority = 1;
    entry.m_Text = 31999;
    return entry;
}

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
        ASSERT_NE(Party(), nullptr);
        // The profile's own definitions stay out of the counts here.
        Party()->ClearMessages();
        AdvanceTime(1000);
    }
    CThirdPartyData* Party() { return Player(kParty)->GetThirdPartyData(); }
    CThirdPartyMessage* Install(int32 type, const ProfileMessage& entry)
    {
        CThirdPartyMessageList* list = Party()->GetList(type);
        list->Init({entry});
        return list->GetAt(0);
    }
    CThirdPartyManager* Parties() { return World()->GetThirdPartyManager(); }
    CThirdMessageList* Window() { return m_Engine->GetThirdMessageList(); }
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
    Window()->CloseMessagesOf(Type::ACTIVATE_KONTOR_FIRST_TIME);

    World()->SelectByHID(kontor->m_ID);
    EXPECT_EQ(first->m_CallCount[0], 1);
    EXPECT_EQ(again->m_CallCount[0], 1);
    EXPECT_EQ(CountShown(Type::ACTIVATE_KONTOR), 1);
    World()->ClearSelection();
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
    Parties()->OnObjectSelected(987654);
    EXPECT_EQ(first->m_CallCount[0], 0);
}

TEST_F(ThirdPartyHooksTest, ASelectionAmongSeveralHumansChangesStateOnlyThroughItsCommands)
{
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    m_MainControl.m_HumanSlots = 2;
    m_MainControl.m_Commands.clear();
    ProfileMessage entry = Definition();
    entry.m_Reaction = Reaction::IncreaseReputation;
    entry.m_ReactionValue = 4;
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, entry);
    const int32 reputation = Player(kParty)->m_Reputation[0];
    World()->SelectByHID(kontor->m_ID);
    EXPECT_EQ(Player(kParty)->m_Reputation[0], reputation);
    EXPECT_EQ(Player(kParty)->m_WasKontorActivatedByPlayer[0], 0);
    EXPECT_EQ(first->m_CallCount[0], 0);
    ASSERT_FALSE(m_MainControl.m_Commands.empty());
    const std::vector<std::vector<int32>> commands = m_MainControl.m_Commands;
    for (const auto& command : commands)
        World()->HandleMessage(command.data(), 0);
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
    ASSERT_NE(station->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT), nullptr);
    CThirdPartyMessage* executed = Install(Type::FUNCTION_EXECUTED, Definition());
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
    entry.m_Object = own->m_GUID;
    ProfileMessage other = Definition();
    other.m_Object = own->m_GUID + 1;
    Party()->GetList(Type::OBJECT_BUILD)->Init({other, entry});
    CThirdPartyMessage* matching = Party()->GetList(Type::OBJECT_BUILD)->GetAt(1);
    CThirdPartyMessage* different = Party()->GetList(Type::OBJECT_BUILD)->GetAt(0);
    EXPECT_NE(Parties()->BroadcastObjectBuilt(0, own->m_ID, own->GetIslandID()), -1);
    EXPECT_EQ(matching->m_CallCount[0], 1);
    EXPECT_EQ(different->m_CallCount[0], 0);
    EXPECT_EQ(CountShown(Type::OBJECT_BUILD), 1);
    // Gone objects and unknown builders are nobody's news.
    EXPECT_EQ(Parties()->BroadcastObjectBuilt(0, 987654, -1), -1);
    EXPECT_EQ(Parties()->BroadcastObjectBuilt(40, own->m_ID, -1), -1);
    EXPECT_EQ(matching->m_CallCount[0], 1);
}

TEST_F(ThirdPartyHooksTest, AScenarioMessageFiresTheFirstDefinitionOfItsValueForTheLocalPlayer)
{
    ProfileMessage wrong = Definition(ThirdPartyExecutor::Self);
    wrong.m_Object = 76;
    ProfileMessage right = Definition(ThirdPartyExecutor::Self);
    right.m_Object = 77;
    right.m_Text = 31998;
    Party()->GetList(Type::SCENARIO)->Init({wrong, right, right});
    const int32 shown = Parties()->SendScenarioMessage(kParty, 77);
    ASSERT_NE(shown, -1);
    CThirdPartyMessageList* list = Party()->GetList(Type::SCENARIO);
    EXPECT_EQ(list->GetAt(0)->m_CallCount[0], 0);
    EXPECT_EQ(list->GetAt(1)->m_CallCount[0], 1);
    EXPECT_EQ(list->GetAt(2)->m_CallCount[0], 0) << "only the first matching one";
    ASSERT_EQ(CountShown(Type::SCENARIO), 1);
    EXPECT_EQ(Window()->GetMessageAt(0)->m_Text, 31998);
    EXPECT_EQ(Parties()->SendScenarioMessage(kParty, 78), -1);
    EXPECT_EQ(Parties()->SendScenarioMessage(40, 77), -1);
}

TEST_F(ThirdPartyHooksTest, AGrowingCityReachesThePartiesThroughTheBroadcast)
{
    // The party tells player 0 of its city's new status.
    ProfileMessage entry = Definition(ThirdPartyExecutor::Self);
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

TEST_F(ThirdPartyHooksTest, SelectingAnObjectOfTheBeggarsActivatesThemAndOthersOnlySelectTheParty)
{
    CHandle* station = MakeShip(kParty);
    ASSERT_NE(station, nullptr);
    CThirdPartyMessage* first = Install(Type::ACTIVATE_KONTOR_FIRST_TIME, Definition());
    // Another nation's object: the party is selected, no activation.
    World()->SelectByHID(station->m_ID);
    EXPECT_EQ(first->m_CallCount[0], 0);
    EXPECT_EQ(Window()->m_SelectedPlayerID, kParty);
    World()->ClearSelection();
    EXPECT_EQ(Window()->m_SelectedPlayerID, -1);
    // The beggars greet whoever selects one of their objects.
    Player(kParty)->m_NationID = 16;
    World()->SelectByHID(station->m_ID);
    EXPECT_EQ(first->m_CallCount[0], 1);
    EXPECT_EQ(Window()->m_SelectedPlayerID, kParty);
}

TEST_F(ThirdPartyHooksTest, ACorsairAtWarAsksForItsTributeWhenItsKontorIsActivated)
{
    CHandle* kontor = Kontor(kParty);
    ASSERT_NE(kontor, nullptr);
    CPlayer* corsair = Player(kParty);
    const CThirdPartyDiplomacy* diplomacy = Party()->GetDiplomacy();
    ASSERT_NE(diplomacy, nullptr);
    corsair->SetTreatyStatus(0, TREATY_WAR);
    Player(0)->SetTreatyStatus(kParty, TREATY_WAR);
    const std::vector<int32> order {CWorldManager::kCmdTribute, 5, kParty, 0, diplomacy->GetTributeAmount(0, false),
                                    1, -1};
    auto ordered = [&] {
        const auto& commands = m_MainControl.m_Commands;
        return std::count(commands.begin(), commands.end(), order);
    };
    const struct {
        int32 nation;
        int32 standingOrder;
        long expected;
    } cases[] = {{0, 0, 0}, {4, 250, 0}, {4, 0, 1}};
    for (const auto& c : cases) {
        corsair->m_NationID = c.nation;
        corsair->SetTributeOrder(0, c.standingOrder, -1);
        m_MainControl.m_Commands.clear();
        World()->SelectByHID(kontor->m_ID);
        EXPECT_EQ(ordered(), c.expected) << c.nation << " " << c.standingOrder;
        World()->ClearSelection();
    }
}
