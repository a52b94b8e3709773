// The third parties' answers: the firing gates of a message definition
// (call counts per player, StartIntervall and Intervall, chance, priority 0
// while a message is shown), the reactions on the owner's reputation, the
// types that only one machine's GUI raises travelling as a lock-step
// command, the saved gates, and an action raised by the game's own code.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/QuestDefinitions.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

namespace Type = ThirdPartyMessageType;
namespace Reaction = ThirdPartyReaction;

// The profile ID that SetProfile and CThirdPartyData::Init take. It differs from the player slot
// below, which is what actions and posted commands carry.
constexpr int32 kKeeper = 30102;
constexpr int32 kKeeperSlot = 10;
// A type that game state raises (synchronised draws, direct effects).
constexpr int32 kStateType = Type::SHIP_KILLED;

// A definition that opens the gates: the full reputation range, a percentage of 100 so that no
// chance is drawn, and priority 1 so that it shows even over another message. Each test then
// narrows just the gate it examines. The executor says whose action counts: Player for the human
// concerned, Self for the owner of the data.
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

class ThirdPartyDataTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        SetUpParties();
    }
    // Kept apart from SetUp because tests that build a second engine in mid-test must give it the
    // same parties again. It also resets the local player to 0, so a test that plays another
    // participant sets m_CurPlayerID after this call.
    void SetUpParties()
    {
        for (int32 human : {0, 1}) {
            Player(human)->SetType(PLAYERTYPE_HUMAN);
            Player(human)->SetActive(true);
        }
        m_Engine->m_CurPlayerID = 0;
        CPlayer* keeper = Player(kKeeperSlot);
        // The profile brings the third party data, so it must be set before Keeper() is used.
        keeper->SetProfile(kKeeper);
        keeper->SetActive(true);
        keeper->m_FoundPlayer[0] = 1;
        keeper->m_FoundPlayer[1] = 1;
        AdvanceTime(1000);
    }
    CThirdPartyData* Keeper() { return Player(kKeeperSlot)->GetThirdPartyData(); }
    // Replaces the whole list of the type by this single entry, so the bundled profile's own
    // definitions cannot fire too. The type must have a list, as the pointer is not checked. The
    // returned definition belongs to the list, so callers fetch a new one with each Install and
    // with each new engine.
    CThirdPartyMessage* Install(int32 type, const ProfileMessage& entry)
    {
        CThirdPartyMessageList* list = Keeper()->GetList(type);
        list->Init({entry});
        return list->GetAt(0);
    }
    // The player's action towards the keeper.
    int32 Act(int32 type, int32 player = 0)
    {
        // The result is the ID of the message put into the window, or -1 if none was. A result of
        // -1 does not mean that nothing fired: effects can apply without a message.
        return World()->GetThirdPartyManager()->SendPlayerAction(type, player, kKeeperSlot);
    }
    // Reputation is stored at a hundred times the scale of a definition's m_ReactionValue, so a
    // reaction value of 1 moves this number by 100.
    int32 Reputation(int32 player = 0) { return Player(kKeeperSlot)->m_Reputation[player]; }
    CThirdMessageList* Window() { return m_Engine->GetThirdMessageList(); }
};

} // namespace

TEST_F(ThirdPartyDataTest, TheKeepersDataComesFromItsProfile)
{
    CThirdPartyData* data = Keeper();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_PlayerID, kKeeperSlot);
    EXPECT_EQ(data->GetList(Type::QUEST_STARTED)->GetCount(), 1);
    EXPECT_EQ(data->GetList(Type::ACTIVATE_KONTOR)->GetCount(), 1);
    EXPECT_TRUE(data->GetList(Type::KILLED)->IsEmpty());
    // A type without a list yields null, while a known type with no definitions, such as KILLED,
    // yields an empty list.
    EXPECT_EQ(data->GetList(221), nullptr);
    // Roles of the acting player towards the player concerned (owner 10).
    const struct {
        int32 acting, other, player, role;
    } roles[] = {{10, 0, 0, ThirdPartyExecutor::Self},   {10, -1, 3, ThirdPartyExecutor::Self},
                 {0, 10, 0, ThirdPartyExecutor::Player}, {0, -1, 0, ThirdPartyExecutor::Player},
                 {10, 2, 0, ThirdPartyExecutor::None},   {1, 10, 0, ThirdPartyExecutor::Third}};
    for (const auto& r : roles)
        EXPECT_EQ(data->GetExecutorRole(r.acting, r.other, r.player), r.role)
            << r.acting << " " << r.other << " " << r.player;
}

TEST_F(ThirdPartyDataTest, StartIntervallAndIntervallPickTheCallsThatFire)
{
    // With an interval, a call fires when its distance from the start is a multiple of it: start 3
    // and interval 2 give 3, 5, 7. With interval 0, each call from the start on fires, and start 0
    // behaves like start 1.
    const struct {
        int32 start, interval;
        std::vector<int32> fires;
    } cases[] = {{0, 0, {1, 2, 3, 4, 5, 6, 7}},
                 {2, 0, {2, 3, 4, 5, 6, 7}},
                 {1, 3, {1, 4, 7}},
                 {3, 2, {3, 5, 7}}};
    for (const auto& c : cases) {
        ProfileMessage entry = Definition();
        entry.m_StartIntervall = c.start;
        entry.m_Intervall = c.interval;
        entry.m_Reaction = Reaction::IncreaseReputation;
        entry.m_ReactionValue = 1;
        CThirdPartyMessage* definition = Install(kStateType, entry);
        std::vector<int32> fired;
        for (int32 call = 1; call <= 7; ++call) {
            const int32 before = Reputation();
            const int32 shown = Act(kStateType);
            // Calls that the interval holds back are counted too; otherwise the count could not
            // reach the next firing call.
            EXPECT_EQ(definition->m_CallCount[0], call);
            // A firing is recognised by the change in reputation, so the definition needs a
            // reaction that really moves it. The value is not reset between cases, which is why
            // each call compares with the value just before it.
            if (Reputation() != before) {
                EXPECT_EQ(Reputation(), before + 100);
                EXPECT_NE(shown, -1) << "a firing shows its message to the local player";
                fired.push_back(call);
            }
        }
        EXPECT_EQ(fired, c.fires) << c.start << "/" << c.interval;
        Window()->ClearMessages();
    }
}

TEST_F(ThirdPartyDataTest, MaxCallCountLimitsEachPlayerOnItsOwn)
{
    ProfileMessage entry = Definition();
    entry.m_MaxCallCount = 3;
    entry.m_HonourBonus = 2;
    CThirdPartyMessage* definition = Install(kStateType, entry);
    // Resource 1 is where the honour bonus lands. The total is read before the calls, so the check
    // does not depend on the starting amount.
    const int64 honour = Player(0)->GetResource(1);
    for (int32 call = 0; call < 4; ++call)
        Act(kStateType, 0);
    // A call refused by the limit is not counted, unlike one held back by the interval: four calls
    // leave the count at 3.
    EXPECT_EQ(definition->m_CallCount[0], 3);
    EXPECT_EQ(Player(0)->GetResource(1), honour + 3 * 2) << "the fourth call fails";
    Act(kStateType, 1);
    EXPECT_EQ(definition->m_CallCount[1], 1);
    EXPECT_EQ(definition->m_CallCount[0], 3);
}

TEST_F(ThirdPartyDataTest, TheChanceDrawsFromTheTableOnlyBelowOneHundred)
{
    // At 100 the draw is skipped altogether, while 0 still uses up one table entry although it can
    // never pass. The number of draws matters as much as the outcome, because every machine must
    // move through the table in step.
    const struct {
        int32 percentage;
        int32 draws;
        bool everFires;
    } cases[] = {{100, 0, true}, {0, 1, false}, {50, 1, true}};
    for (const auto& c : cases) {
        ProfileMessage entry = Definition();
        entry.m_Percentage = c.percentage;
        entry.m_Reaction = Reaction::IncreaseReputation;
        entry.m_ReactionValue = 1;
        Install(kStateType, entry);
        bool fired = false;
        for (int32 call = 0; call < 10; ++call) {
            const int32 index = m_Engine->GetRandomIndex();
            const int32 before = Reputation();
            // Read before the action, because the comparison below needs the level from before the
            // reaction.
            const int32 level = Player(kKeeperSlot)->GetReputationLevel(0);
            Act(kStateType);
            // A new reputation level resets the diplomacy's action and tribute times: one draw each.
            const int32 reaction = Player(kKeeperSlot)->GetReputationLevel(0) != level ? 2 : 0;
            // The index wraps at 1000, hence the modulo: going from 999 to 0 gives (0 - 999 +
            // 1000) % 1000 = 1 draw.
            EXPECT_EQ((m_Engine->GetRandomIndex() - index + 1000) % 1000, c.draws + reaction) << c.percentage;
            fired = fired || Reputation() != before;
        }
        EXPECT_EQ(fired, c.everFires) << c.percentage;
        Window()->ClearMessages();
    }
}

TEST_F(ThirdPartyDataTest, PriorityZeroShowsNothingWhileAMessageIsShownYetActs)
{
    ProfileMessage entry = Definition();
    entry.m_Priority = 0;
    entry.m_Timeout = 5000;
    entry.m_Reaction = Reaction::DecreaseReputation;
    entry.m_ReactionValue = 2;
    CThirdPartyMessage* definition = Install(kStateType, entry);
    // Put into the window directly rather than through an action, so that the window is occupied
    // without touching the definition's count or timeout.
    CThirdMessage shown;
    shown.m_Text = 1;
    shown.m_PlayerID = kKeeperSlot;
    ASSERT_NE(Window()->AddMessage(shown, false), -1);
    const int32 before = Reputation();
    EXPECT_EQ(Act(kStateType), -1);
    EXPECT_EQ(Window()->GetMessageCount(), 1);
    EXPECT_EQ(Reputation(), before - 200);
    // The timeout starts at the firing even though no message was shown.
    EXPECT_EQ(definition->m_NextShowTime, m_Engine->GetGameTime() + 5000);
    // Within the timeout nothing fires, not even the count.
    Act(kStateType);
    EXPECT_EQ(definition->m_CallCount[0], 1);
    // With the window empty it shows.
    Window()->ClearMessages();
    // Advancing by exactly the timeout is enough to open the gate again. The window has to be
    // empty as well, or priority 0 would still suppress the message.
    AdvanceTime(5000);
    EXPECT_NE(Act(kStateType), -1);
    EXPECT_EQ(Window()->GetMessageCount(), 1);
}

TEST_F(ThirdPartyDataTest, EachReactionMovesTheOwnersReputation)
{
    CPlayer* keeper = Player(kKeeperSlot);
    // The value is scaled by 100: 5000 + 7 * 100 = 5700, and 5000 - 11 * 100 = 3900. None ignores
    // its value.
    const struct {
        int32 reaction, value;
        int32 start, expected;
    } cases[] = {{Reaction::None, 7, 5000, 5000},
                 {Reaction::IncreaseReputation, 7, 5000, 5700},
                 {Reaction::DecreaseReputation, 7, 5000, 4300},
                 {Reaction::DecreaseReputation, 11, 5000, 3900}};
    for (const auto& c : cases) {
        // Mind the argument order: SetReputation takes the value first and the player second,
        // while SetReputationToLevel and SetTreatyStatus take the player first.
        keeper->SetReputation(c.start, 0);
        Keeper()->ApplyReaction(c.reaction, 0, c.value);
        EXPECT_EQ(keeper->m_Reputation[0], c.expected) << c.reaction << " " << c.value;
    }
    // SetReputation_01 .. _04 are the player's own levels 0 .. 3.
    for (int32 level = 0; level < 4; ++level) {
        // One start from below and one from above, since the value reached may depend on the side
        // from which the level is entered.
        for (const int32 start : {200, 9000}) {
            keeper->SetReputation(start, 0);
            // Relies on the four SetReputation reactions having consecutive values, so that adding
            // the level selects the matching one.
            Keeper()->ApplyReaction(Reaction::SetReputation_01 + level, 0, 0);
            const int32 reached = keeper->m_Reputation[0];
            // Back to the same start, so that the direct call and the reaction are compared under
            // equal conditions.
            keeper->SetReputation(start, 0);
            keeper->SetReputationToLevel(0, level);
            EXPECT_EQ(reached, keeper->m_Reputation[0]) << level << " from " << start;
        }
    }
    // Trade treaty: both sides.
    Keeper()->ApplyReaction(Reaction::SetTradeTreaty, 0, 0);
    EXPECT_EQ(keeper->GetTreatyStatus(0), TREATY_TRADETREATY);
    EXPECT_EQ(Player(0)->GetTreatyStatus(kKeeperSlot), TREATY_TRADETREATY);
    // Alliance: both sides, reputation raised to the top level.
    keeper->SetReputationToLevel(0, 1);
    Keeper()->ApplyReaction(Reaction::SetAlliance, 0, 0);
    EXPECT_EQ(keeper->GetTreatyStatus(0), TREATY_ALLIANCETREATY);
    EXPECT_EQ(Player(0)->GetTreatyStatus(kKeeperSlot), TREATY_ALLIANCETREATY);
    EXPECT_EQ(keeper->GetReputationLevel(0), 3);
}

TEST_F(ThirdPartyDataTest, DeclareWarEndsAPeaceTreatyAfterTheMessage)
{
    CPlayer* keeper = Player(kKeeperSlot);
    // Each player keeps its own status towards the other, so a treaty must be set on both sides,
    // and the war is checked on both sides below.
    keeper->SetTreatyStatus(0, TREATY_PEACETREATY);
    Player(0)->SetTreatyStatus(kKeeperSlot, TREATY_PEACETREATY);
    keeper->SetReputationToLevel(0, 2);
    ProfileMessage entry = Definition();
    entry.m_Reaction = Reaction::DeclareWar;
    Install(kStateType, entry);
    EXPECT_NE(Act(kStateType), -1);
    const CThirdMessage* message = Window()->GetCurrentMessage();
    ASSERT_NE(message, nullptr);
    // The mood was taken after the fall to level 0 (which the level reads
    // as 1: Neutral), while the treaty still held.
    EXPECT_EQ(keeper->GetReputationLevel(0), 1);
    EXPECT_EQ(message->m_Mood, 2);
    EXPECT_EQ(keeper->GetTreatyStatus(0), TREATY_WAR);
    EXPECT_EQ(Player(0)->GetTreatyStatus(kKeeperSlot), TREATY_WAR);
}

TEST_F(ThirdPartyDataTest, TheFiredMessageCarriesTheDefinition)
{
    ProfileMessage entry = Definition();
    entry.m_Priority = 2;
    // An empty delay range makes the message due at once, which gives the delay time of 0 checked
    // below.
    entry.m_MinDelay = 0;
    entry.m_MaxDelay = 0;
    entry.m_HonourBonus = 4;
    entry.m_Caption = 777;
    entry.m_Mood = 3;
    entry.m_Reaction = Reaction::IncreaseReputation;
    entry.m_ReactionValue = 3;
    entry.m_AudioGUIDs.push_back({31111, 0, {}});
    entry.m_AudioGUIDs.back().m_Sex.m_Words[0] = 1; // the male line only
    Install(Type::LEVEL_CITIZEN_REACHED, entry);
    // The arguments are mostly distinct, so a value stored in the wrong field shows up: 4 must
    // arrive as the third player, 250 as the tribute, 3 as the island and 99 as the HID.
    const int32 id = World()->GetThirdPartyManager()->SendPlayerAction(Type::LEVEL_CITIZEN_REACHED, 0, kKeeperSlot, 4,
                                                                      {0x70000008, 1, 5}, {}, 250, {}, 3, 99);
    const CThirdMessage* message = Window()->FindMessage(id);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_Text, 31999);
    EXPECT_EQ(message->m_PlayerID, kKeeperSlot);
    EXPECT_EQ(message->m_ActivePlayerID, 0);
    EXPECT_EQ(message->m_PassivePlayerID, kKeeperSlot);
    EXPECT_EQ(message->m_ThirdPlayerID, 4);
    EXPECT_EQ(message->m_LastTribute, 250);
    EXPECT_EQ(message->m_IslandID, 3);
    EXPECT_EQ(message->m_HID, 99);
    EXPECT_EQ(message->m_ThirdPartyTrigger, Type::LEVEL_CITIZEN_REACHED);
    // The 8 comes from the low digits of 0x70000008; the high digits must not reach the level.
    EXPECT_EQ(message->m_LastResidentLevel, 8);
    EXPECT_EQ(message->m_HonourBonus, 4);
    // The message carries the definition's plain value of 3, not the 300 by which the stored
    // reputation moves.
    EXPECT_EQ(message->m_ReputationBonus, 3);
    EXPECT_EQ(message->m_CaptionGUID, 777);
    EXPECT_EQ(message->m_Mood, 3);
    EXPECT_EQ(message->m_DelayTime, 0);
    EXPECT_TRUE(message->HasYes());
    EXPECT_EQ(Keeper()->m_LastShownType, Type::LEVEL_CITIZEN_REACHED);
    // Another player concerned gets the effects but no message.
    EXPECT_EQ(Window()->GetMessageCount(), 1);
}

TEST_F(ThirdPartyDataTest, TheGatesSurviveSavingByTheirThreeKeys)
{
    ProfileMessage matched = Definition();
    matched.m_Timeout = 3000;
    ProfileMessage other = Definition(ThirdPartyExecutor::Self);
    CThirdPartyMessageList* list = Keeper()->GetList(kStateType);
    list->Init({matched, other});
    Act(kStateType);
    // This call falls within the timeout that player 0's call began. Call counts are kept per
    // player, but the next show time belongs to the definition and holds back everyone.
    Act(kStateType, 1);
    const int32 nextShow = list->GetAt(0)->m_NextShowTime;
    for (const bool binary : {false, true}) {
        const std::string bytes = WriteMember("m_ThirdPartyData", *Keeper(), binary);
        CThirdPartyData fresh;
        fresh.Init(kKeeperSlot, kKeeper);
        // The definitions must be in place before reading, because loading fills gates into
        // existing entries and does not create entries.
        fresh.GetList(kStateType)->Init({matched, other});
        ASSERT_TRUE(ReadMember(bytes, "m_ThirdPartyData", fresh, binary));
        EXPECT_EQ(fresh.GetList(kStateType)->GetAt(0)->m_CallCount[0], 1);
        EXPECT_EQ(fresh.GetList(kStateType)->GetAt(0)->m_CallCount[1], 0) << "the timeout held the second call";
        EXPECT_EQ(fresh.GetList(kStateType)->GetAt(0)->m_NextShowTime, nextShow);
        // The second entry shares the type but not the keys, so it must not pick up the first
        // one's gates.
        EXPECT_EQ(fresh.GetList(kStateType)->GetAt(1)->m_CallCount[0], 0);
        // A type whose list is empty now ignores its saved element.
        CThirdPartyData emptied;
        emptied.Init(kKeeperSlot, kKeeper);
        ASSERT_TRUE(ReadMember(bytes, "m_ThirdPartyData", emptied, binary));
        EXPECT_TRUE(emptied.GetList(kStateType)->IsEmpty());
    }
}

TEST_F(ThirdPartyDataTest, AGUIRaisedTypeChangesStateOnlyThroughItsCommand)
{
    // Two participants: the one whose GUI raised the type and one that only
    // runs the command; both end alike.
    struct SState {
        int32 reputation, count;
        int64 honour;
    };
    // Recorded from participant 0 and replayed unchanged on participant 1, as the lock-step would
    // deliver it.
    std::vector<int32> command;
    SState states[2] = {};
    for (int32 participant = 0; participant < 2; ++participant) {
        if (participant == 1) {
            // Reset first, so that the old engine is destroyed before the new one is constructed.
            // The assignment alone would build the new engine while the old one still exists.
            m_Engine.reset();
            m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
            SetUpParties();
            m_Engine->m_CurPlayerID = 1;
        }
        // With more than one human, the change of state is posted as a command instead of being
        // applied at once.
        m_MainControl.m_HumanSlots = 2;
        m_MainControl.m_Commands.clear();
        ProfileMessage entry = Definition();
        entry.m_Reaction = Reaction::IncreaseReputation;
        entry.m_ReactionValue = 4;
        entry.m_HonourBonus = 3;
        entry.m_Percentage = 60;
        CThirdPartyMessage* definition = Install(Type::DIPLOMACY_MENU_SELECTED, entry);
        const int32 reputation = Reputation();
        const int64 honour = Player(0)->GetResource(1);
        if (participant == 0) {
            const int32 index = m_Engine->GetRandomIndex();
            // A seed whose first draw passes the chance.
            uint32 seed = 1;
            for (;; ++seed) {
                Platform::CrtSrand(seed);
                if (std::abs(Platform::CrtRand()) % 100 < 60)
                    break;
            }
            // Seeded again because the search used up the draw it tested; the action must now get
            // that same first value.
            Platform::CrtSrand(seed);
            Act(Type::DIPLOMACY_MENU_SELECTED);
            EXPECT_EQ(m_Engine->GetRandomIndex(), index) << "the chance is the C library's";
            EXPECT_EQ(Reputation(), reputation) << "nothing changes before the command runs";
            EXPECT_EQ(definition->m_CallCount[0], 0);
            EXPECT_EQ(Window()->GetMessageCount(), 1) << "the message is shown at once";
            ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
            command = m_MainControl.m_Commands.front();
            // The second value, 6, counts the values after it. These begin with the acting player,
            // the owner's slot, the type and the definition's position in its list.
            EXPECT_EQ(command, (std::vector<int32>{CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot,
                                                   Type::DIPLOMACY_MENU_SELECTED, 0, 0, 1}));
        } else {
            EXPECT_EQ(Window()->GetMessageCount(), 0);
        }
        World()->HandleMessage(command.data(), 0);
        // Both participants must gain the full 4 * 100, although the chance was drawn only where
        // the GUI raised the type. Drawing again here could make them differ.
        EXPECT_EQ(Reputation(), reputation + 400);
        EXPECT_EQ(Player(0)->GetResource(1), honour + 3);
        states[participant] = {Reputation(), definition->m_CallCount[0], Player(0)->GetResource(1)};
    }
    EXPECT_EQ(states[0].reputation, states[1].reputation);
    EXPECT_EQ(states[0].count, states[1].count);
    EXPECT_EQ(states[0].honour, states[1].honour);
}

TEST_F(ThirdPartyDataTest, APostedFiringKeepsTheCallLimitAndRefusesBadArguments)
{
    ProfileMessage entry = Definition();
    entry.m_MaxCallCount = 1;
    entry.m_Reaction = Reaction::IncreaseReputation;
    entry.m_ReactionValue = 1;
    CThirdPartyMessage* definition = Install(Type::ACTIVATE_KONTOR, entry);
    const int32 before = Reputation();
    // The first command fires and the second meets the limit of 1. The others must change nothing:
    // position 7 in a list of one, type 400, slot 44, a 31 where the valid commands hold 0, and a
    // command with only four arguments.
    const std::vector<std::vector<int32>> commands = {
        {CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot, Type::ACTIVATE_KONTOR, 0, 0, 1},
        {CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot, Type::ACTIVATE_KONTOR, 0, 0, 1},
        {CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot, Type::ACTIVATE_KONTOR, 7, 0, 1},
        {CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot, 400, 0, 0, 1},
        {CThirdPartyManager::kCmdApplyFiring, 6, 0, 44, Type::ACTIVATE_KONTOR, 0, 0, 1},
        {CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot, Type::ACTIVATE_KONTOR, 0, 31, 1},
        {CThirdPartyManager::kCmdApplyFiring, 4, 0, kKeeperSlot, Type::ACTIVATE_KONTOR, 0}};
    for (const auto& command : commands)
        World()->HandleMessage(command.data(), 0);
    EXPECT_EQ(definition->m_CallCount[0], 1);
    EXPECT_EQ(Reputation(), before + 100);
}

TEST_F(ThirdPartyDataTest, ATreatyChangeReachesBothPartiesAndTheirBystanders)
{
    // The admiral's profile answers treaties; as player 1's party here.
    CPlayer* admiral = Player(1);
    // The setup made player 1 human; here it becomes a computer player with a profile of its own,
    // which gives it definitions to answer with.
    admiral->SetType(PLAYERTYPE_COMPUTER);
    admiral->SetProfile(30002);
    admiral->SetActive(true);
    admiral->m_FoundPlayer[0] = 1;
    ASSERT_NE(admiral->GetThirdPartyData(), nullptr);
    CThirdPartyMessage* accepted = admiral->GetThirdPartyData()->GetList(Type::TREATY_ACCEPTED)->GetAt(0);
    ASSERT_NE(accepted, nullptr);
    const int32 reputation = admiral->m_Reputation[0];
    // The treaty must really change for an event to be raised, so the status has to start below
    // the alliance.
    ASSERT_LT(Player(0)->GetTreatyStatus(1), TREATY_ALLIANCETREATY);
    Player(0)->SetTreatyStatus(1, TREATY_ALLIANCETREATY);
    EXPECT_EQ(accepted->m_CallCount[0], 1);
    // The 500 and the text checked below come from the bundled profile, not from an installed
    // definition, so they depend on that data.
    EXPECT_EQ(admiral->m_Reputation[0], reputation + 500);
    // The profile's delay may hold it back; it is in the list either way.
    const CThirdMessage* message =
        Window()->GetMessageCount() > 0 ? Window()->GetCurrentMessage() : Window()->GetDelayedAt(0);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_Text, 32011);
    EXPECT_EQ(message->m_ThirdPartyTrigger, Type::TREATY_ACCEPTED);
    // The other side's change of the same treaty is not reported again.
    admiral->SetTreatyStatus(0, TREATY_ALLIANCETREATY);
    EXPECT_EQ(accepted->m_CallCount[0], 1);
}

namespace
{

// Built on the cargo fixture for its Kontor, MakeObject and kShip. There is no keeper here; the
// party under test belongs to player 0 itself.
class ThirdPartyShipyardTest : public CCargoTest
{
};

} // namespace

TEST_F(ThirdPartyShipyardTest, AShipBuiltAtTheYardReachesItsPlayersParty)
{
    CPlayer* player = Player(0);
    ASSERT_TRUE(player->IsActive());
    CThirdPartyData* data = player->GetThirdPartyData();
    ASSERT_NE(data, nullptr);
    // Self, because the player who builds the ship also owns this data. A Player definition would
    // not answer to it.
    data->GetList(Type::SHIP_PRODUCED)->Init({Definition(ThirdPartyExecutor::Self)});
    CHandle* kontor = Kontor(0);
    ASSERT_NE(kontor, nullptr);
    CHandle* yard = MakeObject(109004, 0, kontor->m_Position);
    auto* production = yard ? dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION))
                            : nullptr;
    // Covers both a yard that could not be made and one without the production property, since
    // both leave the pointer null.
    ASSERT_NE(production, nullptr);
    World()->SetClaimChecksOff(true);
    player->SetResource(0, 100000);
    // The task must be queued, then started, then finished. The test sends no action itself, so
    // the count below can rise only through the game's own production code.
    production->AddTask(kShip);
    production->StartNext();
    EXPECT_EQ(production->FinishCurrent(), kShip);
    EXPECT_EQ(data->GetList(Type::SHIP_PRODUCED)->GetAt(0)->m_CallCount[0], 1);
}

TEST_F(ThirdPartyDataTest, ATradeTheLocalPlayerFinishedDrawsFromTheTableOnEveryMachine)
{
    // The trade runs on every participant; a chance drawn from the C library
    // on the local player's machine alone would part the tables.
    ProfileMessage entry = Definition();
    entry.m_Percentage = 50;
    Install(Type::TRADING_FINISHED, entry);
    // Player 0 is the local player and player 1 is not; both must use up exactly one entry. The
    // definition has no reaction, so no change of reputation level adds draws of its own.
    for (const int32 acting : {0, 1}) {
        const int32 index = m_Engine->GetRandomIndex();
        World()->GetThirdPartyManager()->SendPlayerAction(Type::TRADING_FINISHED, acting, kKeeperSlot);
        EXPECT_EQ((m_Engine->GetRandomIndex() - index + 1000) % 1000, 1) << acting;
    }
}

TEST_F(ThirdPartyDataTest, TheFirstKontorActivationIsNotedOnEveryParticipant)
{
    // One human: the flag is noted at once, and only the first activation is the first.
    EXPECT_EQ(Player(kKeeperSlot)->m_WasKontorActivatedByPlayer[0], 0);
    Act(Type::ACTIVATE_KONTOR);
    EXPECT_EQ(Player(kKeeperSlot)->m_WasKontorActivatedByPlayer[0], 1);
    EXPECT_TRUE(m_MainControl.m_Commands.empty());

    // Several humans: each participant notes it when the posted command runs.
    std::vector<int32> command;
    for (int32 participant = 0; participant < 2; ++participant) {
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        SetUpParties();
        m_Engine->m_CurPlayerID = participant;
        m_MainControl.m_HumanSlots = 2;
        // The main control outlives the engines, so commands left from an earlier pass must be
        // cleared before the first one is taken below.
        m_MainControl.m_Commands.clear();
        if (participant == 0) {
            Act(Type::ACTIVATE_KONTOR);
            EXPECT_EQ(Player(kKeeperSlot)->m_WasKontorActivatedByPlayer[0], 0) << "nothing before the command runs";
            ASSERT_FALSE(m_MainControl.m_Commands.empty());
            // The note of the first activation is posted first. The ordinary ACTIVATE_KONTOR
            // firing may add a command after it, so the number of commands is not checked.
            command = m_MainControl.m_Commands.front();
            // A position of -1 means that no definition is involved: the command only notes the
            // activation.
            EXPECT_EQ(command, (std::vector<int32>{CThirdPartyManager::kCmdApplyFiring, 6, 0, kKeeperSlot,
                                                   Type::ACTIVATE_KONTOR_FIRST_TIME, -1, 0, 0}));
        }
        World()->HandleMessage(command.data(), 0);
        EXPECT_EQ(Player(kKeeperSlot)->m_WasKontorActivatedByPlayer[0], 1) << participant;
    }
}

TEST_F(ThirdPartyDataTest, AMessagesDelayIsDrawnFromTheTableOnEveryMachine)
{
    // The delay is saved with the message; it is drawn also where no message
    // is shown (player 1 is not the local one), so every table stays in step.
    ProfileMessage entry = Definition();
    entry.m_MinDelay = 1000;
    entry.m_MaxDelay = 3000;
    Install(kStateType, entry);
    for (const int32 player : {0, 1}) {
        const int32 index = m_Engine->GetRandomIndex();
        const int32 shown = Act(kStateType, player);
        // The percentage of 100 takes no draw and there is no reaction, so the one entry used is
        // the delay's.
        EXPECT_EQ((m_Engine->GetRandomIndex() - index + 1000) % 1000, 1) << player;
        if (player != 0) {
            EXPECT_EQ(shown, -1);
            continue;
        }
        // Looked up by ID, because a delayed message is not yet the current one.
        const CThirdMessage* message = Window()->FindMessage(shown);
        ASSERT_NE(message, nullptr);
        // After a draw, the index still points at the entry just used, so the same value can be
        // read again here.
        const int32 drawn = static_cast<int32>(RandomTableAt(static_cast<uint32>(m_Engine->GetRandomIndex())));
        // The upper bound is exclusive: the delay lies between 1000 and 2999. The entry may be
        // negative, hence the abs: -2500 gives 1000 + 2500 % 2000 = 1500.
        EXPECT_EQ(message->m_DelayTime, 1000 + std::abs(drawn) % 2000);
    }
}
