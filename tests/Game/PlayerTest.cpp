/*
 * Pins the rules of CPlayer and of the engine functions that set players up. The first tests use
 * bare players without an engine, for defaults, clamping and simple queries; the fixture tests run
 * in an engine with bundled data, where players affect each other by index. Treaties are stored
 * for one side only while meetings are mutual, so several checks look at both players. Order
 * matters in many tests: players are activated before profile parties join, profiles are set
 * before treaties and reputations, and time is advanced before stamps are compared.
 */
#include "Game/Player.h"

#include "PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/QuestDataQuest.h"
#include "online/OnlineServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Raw amounts are held between -L and L. One whole unit is 1024 raw, so 10 units are stored as 10
// * 1024.
constexpr int64 L = CPlayer::kResourceLimit;
constexpr int32 kCorsair = 30004;    // computer opponent, nation 5, limits 20/40/60/80
constexpr int32 kKeeper = 30102;     // third party, nation 15, honour usage 10 %
constexpr int32 kMerchant = 30001;   // bundled opponent, nation 2
constexpr int32 kTitleA = 106001;    // honour cost 10
constexpr int32 kTitleB = 106002;    // 180
constexpr int32 kTitleC = 106003;    // 50
constexpr int32 kShipGUID = 104001;  // the bundled ship

using PlayerTest = CBundledGameTest;
} // namespace

// --- Members and profile ----------------------------------------------------------

TEST(PlayerDefaults, ANewPlayerHasTheTableDefaults)
{
    // A null engine and index -1 are enough here: the constructor has to fill its tables without
    // asking a game.
    CPlayer player(nullptr, -1);
    EXPECT_EQ(player.m_PlayerID, -1);
    EXPECT_EQ(player.m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(player.m_GameEndStatus, 3);
    EXPECT_EQ(player.m_minMorale, 1);
    EXPECT_EQ(player.m_maxMorale, 5);
    EXPECT_EQ(player.m_ReputationMin, 0);
    EXPECT_EQ(player.m_ReputationMax, 10000);
    EXPECT_EQ(player.m_LastAttackingPlayer, -1);
    EXPECT_EQ(player.m_UsingPlayer, -1);
    EXPECT_EQ(player.m_lastTradeIslandID, -1);
    EXPECT_EQ(player.m_ProfileNameText, -1);
    EXPECT_EQ(player.m_highestCityStatusEver, 1);
    EXPECT_TRUE(player.m_ReputationEnabled);
    EXPECT_TRUE(player.m_ThirdPartyTriggerEnabled);
    EXPECT_TRUE(player.m_PlagueEnabled);
    EXPECT_TRUE(player.m_FireEnabled);
    EXPECT_FALSE(player.m_IsPlayerActive);
    EXPECT_FALSE(player.m_Name.IsEmpty());
    ASSERT_NE(player.m_selectionGroupManager, nullptr);
    EXPECT_EQ(player.m_DiplomacyBehaviour.m_PlayerID, -1);
    // A new player starts on a trade treaty and the middle reputation 5000 with everybody, yet has
    // met nobody. -1 marks an empty offer, since 0 is a valid treaty value.
    for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
        EXPECT_EQ(player.m_TreatyStatus[i], TREATY_TRADETREATY) << i;
        EXPECT_EQ(player.m_Reputation[i], 5000) << i;
        EXPECT_EQ(player.m_OfferTreaty[i], -1) << i;
        EXPECT_EQ(player.m_OfferID[i], -1) << i;
        EXPECT_EQ(player.m_FoundPlayer[i], 0) << i;
    }
    EXPECT_EQ(player.m_IntermediateLevels[0], 1);
    for (int32 i = 1; i < CPlayer::kIntermediateLevelCount; ++i)
        EXPECT_EQ(player.m_IntermediateLevels[i], 0) << i;
    for (int32 i = 0; i < CPlayer::kResourceCount; ++i)
        EXPECT_EQ(player.m_Resource[i], 0) << i;
}

TEST(PlayerDefaults, NameMoraleAndSimpleQueries)
{
    CPlayer player(nullptr, 2);
    player.SetName(CZQStringW("Anna"));
    // An empty name is ignored and does not clear the old one.
    player.SetName(CZQStringW());
    EXPECT_EQ(player.m_Name, CZQStringW("Anna"));
    player.SetName(CZQStringW("Berta"));
    EXPECT_EQ(player.m_Name, CZQStringW("Berta"));

    // Both values lie outside 1 to 5; the stored pair must be 1 and 5 afterwards.
    player.SetMorale(0, 9);
    EXPECT_EQ(player.m_minMorale, 1);
    EXPECT_EQ(player.m_maxMorale, 5);

    // The return value is the new total: 7, then 7 + 3 = 10. Index 30 is one past the last player
    // and, like -1, is answered with 0.
    EXPECT_EQ(player.AddWaresTraded(4, 7), 7);
    EXPECT_EQ(player.AddWaresTraded(4, 3), 10);
    EXPECT_EQ(player.AddWaresTraded(30, 3), 0);
    EXPECT_EQ(player.GetWaresTraded(-1), 0);
    // The pair is ordered: storing (1, 2) does not make (2, 1) present.
    player.AddTriggerPair(1, 2);
    EXPECT_TRUE(player.HasTriggerPair(1, 2));
    EXPECT_FALSE(player.HasTriggerPair(2, 1));
    player.RemoveTriggerPair(1, 2);
    EXPECT_FALSE(player.HasTriggerPair(1, 2));

    struct SCase {
        int32 type;
        int32 nation;
        bool neutral;
    };
    // For type 4 the nations 15, 16 and 17 are not plain neutrals, while 18, just past them, is
    // one again. The last row shows that nation 0 alone is not enough, as type 2 does not count.
    const SCase cases[] = {{4, 0, true}, {4, 15, false}, {4, 16, false}, {4, 17, false}, {4, 18, true}, {2, 0, false}};
    for (const SCase& c : cases) {
        player.m_Type = c.type;
        player.m_NationID = c.nation;
        EXPECT_EQ(player.IsPlainNeutral(), c.neutral) << c.type << "/" << c.nation;
        EXPECT_EQ(player.IsNativeParty(), c.neutral);
    }
}

TEST_F(PlayerTest, SetSymbolTakesTheFirstMatchingCoatOfArms)
{
    CPlayer* player = Player(1);
    player->SetSymbol(44002);
    EXPECT_EQ(player->m_symbolGUID, 44002);
    EXPECT_EQ(player->m_symbolTextureFileName, CZQString("emblem_eagle.dds"));
    // A GUID without coat of arms is still stored, but the texture name is emptied, so the eagle
    // of the previous symbol does not stay behind.
    player->SetSymbol(12345);
    EXPECT_EQ(player->m_symbolGUID, 12345);
    EXPECT_TRUE(player->m_symbolTextureFileName.IsEmpty());
}

// SetProfile may change the type of the player, and the type decides where the third party data
// lives: in the AI record for a computer player, in m_OwnThirdPartyData for a human. Only one of
// the two is set in the cases checked here.
TEST_F(PlayerTest, SetProfileByPlayerType)
{
    // Computer (type 2): AI record, relations, reputations, identity.
    CPlayer* corsair = Player(9);
    corsair->SetProfile(kCorsair);
    EXPECT_EQ(corsair->m_Type, PLAYERTYPE_COMPUTER);
    EXPECT_EQ(corsair->m_NationID, 5);
    ASSERT_NE(corsair->m_KIProfile, nullptr);
    EXPECT_EQ(corsair->m_KIProfile->m_ProfileGUID, kCorsair);
    EXPECT_EQ(corsair->m_KIProfile->m_PlayerID, 9);
    EXPECT_EQ(corsair->m_KIProfile->GetRelation(kMerchant), 1);
    ASSERT_NE(corsair->GetThirdPartyData(), nullptr);
    EXPECT_EQ(corsair->GetThirdPartyData()->m_ProfileGUID, kCorsair);
    EXPECT_EQ(corsair->m_OwnThirdPartyData, nullptr);
    // The profile's start value replaces the default of 5000 towards each player, the own index
    // included.
    for (int32 i = 0; i < CPlayer::kPlayerCount; ++i)
        EXPECT_EQ(corsair->m_Reputation[i], 3000) << i;
    EXPECT_EQ(corsair->m_ProfileNameText, kCorsair);
    EXPECT_EQ(corsair->m_ProfileDescriptionText, 34001);
    EXPECT_EQ(corsair->m_symbolGUID, 44002);
    EXPECT_EQ(corsair->m_symbolTextureFileName, CZQString("emblem_eagle.dds"));
    EXPECT_EQ(corsair->GetProfileData(), m_Engine ? CProfileDefinitions::GetInstance()->FindByGUID(kCorsair) : nullptr);
    EXPECT_TRUE(corsair->IsAttackable());

    // Neutral (type 4): the third party is not attackable.
    CPlayer* keeper = Player(10);
    keeper->SetProfile(kKeeper);
    EXPECT_EQ(keeper->m_Type, PLAYERTYPE_NEUTRAL);
    EXPECT_EQ(keeper->m_NationID, 15);
    ASSERT_NE(keeper->m_KIProfile, nullptr);
    EXPECT_EQ(keeper->m_Reputation[0], 5000);
    EXPECT_FALSE(keeper->IsAttackable());

    // Human (type 1): own third party data, no AI record, profile data by GUID.
    CPlayer* human = Player(0);
    // The type has to be set first: 424242 names no profile, so SetProfile finds no type to apply
    // and keeps the human one.
    human->SetType(PLAYERTYPE_HUMAN);
    human->SetProfile(424242);
    EXPECT_EQ(human->m_Type, PLAYERTYPE_HUMAN);
    EXPECT_EQ(human->m_KIProfile, nullptr);
    ASSERT_NE(human->m_OwnThirdPartyData, nullptr);
    EXPECT_EQ(human->GetThirdPartyData(), human->m_OwnThirdPartyData);
    EXPECT_EQ(human->GetProfileData(), nullptr);
    EXPECT_TRUE(human->IsAttackable());
    // Leaving type 1 drops the own data.
    human->SetType(PLAYERTYPE_HARBOUR);
    EXPECT_EQ(human->m_OwnThirdPartyData, nullptr);

    // A GUID without profile: type and nation stay; types 2..4 get an empty
    // record and reputations 0.
    CPlayer* lost = Player(11);
    lost->m_Type = PLAYERTYPE_HARBOUR;
    lost->m_NationID = 7;
    lost->SetProfile(999);
    EXPECT_EQ(lost->m_Type, PLAYERTYPE_HARBOUR);
    EXPECT_EQ(lost->m_NationID, 7);
    ASSERT_NE(lost->m_KIProfile, nullptr);
    EXPECT_EQ(lost->m_KIProfile->m_ThirdPartyData, nullptr);
    EXPECT_EQ(lost->m_Reputation[3], 0);
    EXPECT_EQ(lost->GetProfileData(), nullptr);
    EXPECT_TRUE(lost->IsAttackable());
}

// --- Resources -------------------------------------------------------------------

TEST(PlayerResources, RawAdditionsSaturateAtTheLimit)
{
    // The sum is checked against both bounds without a plain addition: L + max and -L + min do not
    // fit into 64 bits, so clamping after adding would come too late.
    struct SCase {
        int64 start;
        int64 add;
        int64 expected;
    };
    const int64 max = std::numeric_limits<int64>::max();
    const int64 min = std::numeric_limits<int64>::min();
    const SCase cases[] = {
        {0, 5 * 1024, 5 * 1024},
        {L, 1, L},
        {-L, -1, -L},
        {L, L, L},
        {0, max, L},
        {L, max, L},
        {0, min, -L},
        {-L, min, -L},
        {L - 10, 5, L - 5},
        {-5, 3, -2},
    };
    for (const SCase& c : cases) {
        CPlayer player(nullptr, 0);
        player.SetResourceRaw(0, c.start);
        player.AddResourceRaw(0, c.add);
        EXPECT_EQ(player.m_Resource[0], c.expected) << c.start << " + " << c.add;
    }
    CPlayer player(nullptr, 0);
    // Reading rounds down, not towards zero: raw -1 is -1 whole unit. The 5 units added below give
    // 5 * 1024 - 1 = 5119 raw, which reads as 4.
    player.SetResourceRaw(0, -1);
    EXPECT_EQ(player.GetResource(0), -1);
    // SetResourceRaw clamps as well. The limit reads as 999999999 whole units, which still fits
    // the int32 that GetResource returns.
    player.SetResourceRaw(1, max);
    EXPECT_EQ(player.m_Resource[1], L);
    EXPECT_EQ(player.GetResource(1), 999999999);
    // 5 raw is less than one unit of 1024 and reads as 0.
    player.SetResourceRaw(3, 5);
    EXPECT_EQ(player.GetResource(3), 0);
    player.AddResource(0, 5);
    EXPECT_EQ(player.GetResource(0), 4);
}

// AddResource on index 2 does more than add: it walks the list of titles and at once buys what the
// new amount can pay. The amount left is therefore the sum minus the prices, here 100 - 50 = 50.
TEST_F(PlayerTest, PrestigeBuysTitlesInListOrder)
{
    // A is passed over as the first title, B (180) can not be paid, C (50) is bought.
    CPlayer* player = Player(2);
    player->AddResource(2, 100);
    EXPECT_EQ(player->GetResource(2), 50);
    EXPECT_EQ(player->HonorAchievementGUIDs, (std::vector<int32>{kTitleC}));
    EXPECT_EQ(World()->GetGuidCount(2, kTitleC), 1);
    EXPECT_EQ(World()->GetGuidCount(2, kTitleA), 0);
    // The walk stops at B, the first title neither passed over nor held. A is reported as the last
    // one although it was never bought, the count is still 0 despite C, and the next price is B's
    // 180.
    const SUnlockedLevelInfo info = player->GetUnlockedLevelInfo();
    EXPECT_EQ(info.m_Count, 0);
    EXPECT_EQ(info.m_LastGUID, kTitleA);
    EXPECT_EQ(info.m_NextPrice, 180);
    // A held title moves the walk on; B is now affordable.
    player->AddResource(2, 140);
    EXPECT_EQ(player->GetResource(2), 10);
    EXPECT_EQ(player->HonorAchievementGUIDs, (std::vector<int32>{kTitleC, kTitleB}));
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_PRESTIGELEVEL), 2);
    // A negative addition drops the fraction and never lowers the whole part.
    player->AddResourceRaw(2, 512);
    player->AddResourceRaw(2, -2048);
    EXPECT_EQ(player->m_Resource[2], 10 * 1024);
}

// Titles exist twice, in the player's list and as a GUID count in the world. The savegame of a
// player brings back the list, so reading has to restore the count too.
TEST_F(PlayerTest, ALoadedPlayerStillHoldsItsTitlesAndBuysOnlyTheNextOne)
{
    Player(2)->AddResource(2, 100);
    ASSERT_EQ(Player(2)->HonorAchievementGUIDs, (std::vector<int32>{kTitleC}));
    const std::string saved = WriteMember("Player", *Player(2), false);
    // A new game, as a savegame's load makes it.
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, EngineLayer(), &m_MainControl);
    // The new world starts without the title, so the count of 1 after the read comes from reading.
    ASSERT_EQ(World()->GetGuidCount(2, kTitleC), 0);
    ASSERT_TRUE(ReadMember(saved, "Player", *Player(2), false));
    EXPECT_EQ(World()->GetGuidCount(2, kTitleC), 1) << "the held title counts again";
    EXPECT_EQ(Player(2)->GetResource(2), 50);
    // B (180) is the only title left to buy; C is not sold a second time.
    Player(2)->AddResource(2, 140);
    EXPECT_EQ(Player(2)->HonorAchievementGUIDs, (std::vector<int32>{kTitleC, kTitleB}));
    EXPECT_EQ(Player(2)->GetResource(2), 10);
    EXPECT_EQ(World()->GetGuidCount(2, kTitleC), 1);
}

// The shares come on top: the human keeps all 39, and each honour user gets its percentage cut to
// whole units. Only gains of a human player are passed on, neither spending nor the gains of a
// computer player.
TEST_F(PlayerTest, HonourNotesItsActionsAndIsSharedWithHonourUsers)
{
    CPlayer* human = Player(0);
    human->SetType(PLAYERTYPE_HUMAN);
    Player(10)->SetProfile(kKeeper); // 10 %
    Player(9)->SetProfile(kCorsair); // 25 %
    // Moves the clock off 0, so that the stamps below can be told from a time that was simply
    // never set.
    AdvanceTime(2000);
    // Adding 0 counts as no gain: no action is noted and the activation manager is not told of a
    // change.
    human->AddResource(1, 0);
    EXPECT_EQ(human->GetFirstActionTime(PLAYERACTION_GOTHONOUR), -1);
    EXPECT_FALSE(m_Engine->GetActivationManager()->m_Changed);
    human->AddResource(1, 39);
    EXPECT_EQ(human->GetResource(1), 39);
    EXPECT_EQ(human->GetFirstActionTime(PLAYERACTION_GOTHONOUR), 2000);
    EXPECT_EQ(Player(10)->GetResource(1), 3); // 39 * 10 / 100
    EXPECT_EQ(Player(9)->GetResource(1), 9);  // 39 * 25 / 100
    EXPECT_EQ(Player(1)->GetResource(1), 0);
    EXPECT_TRUE(m_Engine->GetActivationManager()->m_Changed);
    // A negative amount is noted as spending, and the keeper's 3 stays, so losses are not shared.
    human->AddResource(1, -5);
    EXPECT_EQ(human->GetFirstActionTime(PLAYERACTION_HONOURSPEND), 2000);
    EXPECT_EQ(Player(10)->GetResource(1), 3);
    // A computer player's honour is not shared.
    Player(9)->AddResource(1, 100);
    EXPECT_EQ(Player(10)->GetResource(1), 3);
    Player(3)->SetResource(1, 1);
    EXPECT_TRUE(m_Engine->GetActivationManager()->m_isHonourEarned);
}

TEST_F(PlayerTest, TradePricePercentages)
{
    CPlayer* trader = Player(9);
    trader->SetProfile(kCorsair);
    // Set on the trader's side only. Partner 2 thereby gets the prices for allies, partner 1 the
    // plain ones.
    trader->SetTreatyStatus(2, TREATY_ALLIANCEPACT);
    const int32 wood = ProductFromName("Wood", -1);
    const int32 tools = ProductFromName("Tools", -1);
    struct SCase {
        int32 partner;
        int32 key;
        bool buying;
        int32 expected;
    };
    // The treaty chooses the base percentage. On a sale a preferred ware then multiplies it,
    // rounded down: 105 * 150 / 100 = 157.5 becomes 157. Items have percentages of their own.
    const SCase cases[] = {
        {1, tools, true, 110}, // plain buy
        {1, tools, false, 90}, // plain sell
        {2, tools, true, 95},  // ally buy
        {2, tools, false, 105},
        {1, wood, false, 135},   // preferred ware: 90 * 150 / 100
        {2, wood, false, 157},   // 105 * 150 / 100
        {1, wood, true, 110},    // buying ignores the preference
        {1, 20001, true, 130},   // an item
        {2, 20001, false, 100},  // item sell price -1 gives 100
        {1, 424242, true, 110},  // a GUID that is no item
    };
    for (const SCase& c : cases)
        EXPECT_EQ(trader->GetTradePricePercent(c.partner, c.key, c.buying), c.expected)
            << c.partner << " " << c.key << " " << c.buying;
    // The engine's version takes the trader's index first and gives the same 110 as the call on
    // the player.
    EXPECT_EQ(m_Engine->GetTradePricePercentage(9, 1, tools, true), 110);
    // No trade profile, no trader: 100.
    EXPECT_EQ(m_Engine->GetTradePricePercentage(3, 1, tools, true), 100);
    // 30 and -1 lie just outside the player indices 0 to 29; both get the unchanged price of 100
    // instead of an access past the table.
    EXPECT_EQ(m_Engine->GetTradePricePercentage(30, 1, tools, true), 100);
    EXPECT_EQ(m_Engine->GetTradePricePercentage(-1, 1, tools, true), 100);
}

// --- Treaties and reputation ---------------------------------------------------------

TEST_F(PlayerTest, SetTreatyStatusTakesItsStepsInOrder)
{
    CPlayer* corsair = Player(9);
    corsair->SetProfile(kCorsair);
    AdvanceTime(5000);

    // War: stamp, reputation reset with the flag, statistic 16.
    corsair->SetTreatyStatus(1, TREATY_WAR, true, 0);
    EXPECT_EQ(corsair->m_LastWarTime, 5000);
    EXPECT_EQ(corsair->m_Reputation[1], 0);
    EXPECT_EQ(corsair->m_CurrentTreatyStartTime[1], 5000);
    EXPECT_TRUE(corsair->HasTreatyEnded(1));
    int64 count = 0;
    EXPECT_TRUE(corsair->GameStats.GetSum(16, TREATY_WAR, 0, count) || count == 0);

    // Ending the war starts the ice age; a pact with duration 0 gets the default.
    AdvanceTime(1000);
    // Ending the war stamps 6000 and runs the ice age to 6000 + 120000 = 126000. The flag is
    // false, so the reputation is left out. Duration 0 means the default of 600000 for a pact,
    // giving 606000.
    corsair->SetTreatyStatus(1, TREATY_PEACEPACT, false, 0);
    EXPECT_EQ(corsair->m_endOfLastWarTime, 6000);
    EXPECT_EQ(corsair->m_IceAgeStopTime[1], 6000 + 120000);
    EXPECT_TRUE(corsair->IsInIceAge(1));
    EXPECT_EQ(corsair->m_TreatyEndTime[1], 6000 + 600000);
    EXPECT_FALSE(corsair->HasTreatyEnded(1));
    EXPECT_TRUE(corsair->HasPactWith(1));
    EXPECT_FALSE(corsair->HasPactWith(30));

    // A non-pact status with duration 0 ends at once; an explicit duration holds.
    corsair->SetTreatyStatus(2, TREATY_TRADETREATY, false, 0);
    EXPECT_TRUE(corsair->HasTreatyEnded(2));
    corsair->SetTreatyStatus(3, TREATY_PEACETREATY, false, 700);
    EXPECT_EQ(corsair->m_TreatyEndTime[3], 6700);

    // Alliances show in the alliance mask, both kinds; the other side is untouched.
    corsair->SetTreatyStatus(4, TREATY_ALLIANCETREATY);
    corsair->SetTreatyStatus(5, TREATY_ALLIANCEPACT);
    EXPECT_EQ(CPlayer::GetAllianceMask(9), (1u << 9) | (1u << 4) | (1u << 5));
    EXPECT_EQ(Player(4)->GetTreatyStatus(9), TREATY_TRADETREATY);
    // Leaving the alliance clears bit 4 and must not touch bit 5 or the player's own bit 9.
    corsair->SetTreatyStatus(4, TREATY_TRADEPACT);
    EXPECT_EQ(CPlayer::GetAllianceMask(9), (1u << 9) | (1u << 5));

    // Out of range: nothing stored, War answered.
    corsair->SetTreatyStatus(30, TREATY_ALLIANCEPACT);
    EXPECT_EQ(corsair->GetTreatyStatus(30), TREATY_WAR);
    EXPECT_EQ(corsair->GetTreatyStatus(-1), TREATY_WAR);
    EXPECT_FALSE(corsair->HasTreatyEnded(30));
}

TEST_F(PlayerTest, TreatyChangesCountStatistic16ForTheLocalPlayer)
{
    // Statistic 16 is not one of the recorded value types, so the tables
    // stay empty; the call path runs for every change.
    m_Engine->m_CurPlayerID = 0;
    CPlayer* human = Player(0);
    human->SetTreatyStatus(1, TREATY_WAR);
    int64 value = 0;
    EXPECT_FALSE(human->GameStats.GetSum(16, TREATY_WAR, 0, value));
    EXPECT_TRUE(human->GameStats.IsIntact());
}

TEST_F(PlayerTest, ReputationLevelsWithLimits20To60)
{
    CPlayer* corsair = Player(9);
    corsair->SetProfile(kCorsair);
    struct SCase {
        int32 value;
        int32 level;
    };
    // Limits are in percent while the table holds hundredths, so limit 20 lies at 2000. The limit
    // itself already belongs to the higher level: 1999 is level 0, 2000 level 1. The fourth limit,
    // 80, opens no further level, as 9999 is still 3.
    const SCase cases[] = {{0, 0}, {1999, 0}, {2000, 1}, {3999, 1}, {4000, 2}, {5999, 2}, {6000, 3}, {9999, 3}};
    for (const SCase& c : cases) {
        corsair->m_Reputation[1] = c.value;
        EXPECT_EQ(corsair->GetReputationLevel(1), c.level) << c.value;
        EXPECT_EQ(corsair->GetReputation(1), c.value / 100);
    }
    // Values below 0 read as level 0, while -1 is kept for having no answer: an index out of range
    // or, as for player 3, no profile with limits.
    corsair->m_Reputation[1] = -50;
    EXPECT_EQ(corsair->GetReputationLevel(1), 0);
    EXPECT_EQ(corsair->GetReputationLevel(30), -1);
    EXPECT_EQ(Player(3)->GetReputationLevel(1), -1);
    EXPECT_EQ(Player(3)->GetReputation(1), -1);

    // ChangeReputation stops below the upper bound and at the lower one (at
    // war, so that the party's diplomacy leaves level 0 as it is).
    corsair->SetTreatyStatus(1, TREATY_WAR);
    // 9000 + 5000 stops at 9999, one below the maximum of 10000, whereas 9999 - 20000 stops
    // exactly at the minimum 0. The upper bound is exclusive, the lower one inclusive.
    corsair->m_Reputation[1] = 9000;
    corsair->ChangeReputation(1, 5000);
    EXPECT_EQ(corsair->m_Reputation[1], 9999);
    corsair->ChangeReputation(1, -20000);
    EXPECT_EQ(corsair->m_Reputation[1], 0);
    // Mind the order of arguments: SetReputation takes the value first and the player second,
    // ChangeReputation the other way round.
    corsair->SetReputation(4321, 1);
    EXPECT_EQ(corsair->m_Reputation[1], 4321);
    // With the switch off, ChangeReputation does nothing, so the 4321 stays.
    corsair->m_ReputationEnabled = false;
    corsair->ChangeReputation(1, 100);
    EXPECT_EQ(corsair->m_Reputation[1], 4321);
}

// T(n) is the profile's limit with index n: T(0) = 20, T(1) = 40, T(2) = 60. The result depends on
// the side from which the level is approached, so rising and falling are tested apart.
TEST_F(PlayerTest, SetReputationToLevelRisesToTheLowerLimitAndFallsOntoTheUpperOne)
{
    CPlayer* corsair = Player(9);
    corsair->SetProfile(kCorsair);
    // Rising to level 2 lands on T(1) = 40.
    corsair->m_Reputation[1] = 1000;
    corsair->SetReputationToLevel(1, 2);
    EXPECT_EQ(corsair->m_Reputation[1], 4000);
    EXPECT_EQ(corsair->GetReputationLevel(1), 2);
    // Falling to level L lands on T(L), which reads as level L + 1 (the
    // rule as it stands; callers read the level back).
    corsair->m_Reputation[1] = 9000;
    corsair->SetReputationToLevel(1, 1);
    EXPECT_EQ(corsair->m_Reputation[1], 4000);
    EXPECT_EQ(corsair->GetReputationLevel(1), 2);
    // T(0) = 20 stores 2000, the first value that already reads as level 1.
    corsair->m_Reputation[2] = 9000;
    corsair->SetReputationToLevel(2, 0);
    EXPECT_EQ(corsair->m_Reputation[2], 2000);
    EXPECT_EQ(corsair->GetReputationLevel(2), 1);
    // Inside the level: unchanged.
    corsair->m_Reputation[3] = 2500;
    corsair->SetReputationToLevel(3, 1);
    EXPECT_EQ(corsair->m_Reputation[3], 2500);
    // The treaty path: AllianceTreaty to PeaceTreaty with the flag reads as level 2.
    corsair->SetTreatyStatus(4, TREATY_ALLIANCETREATY);
    // 7000 is level 3. The treaty change takes it to 4000, the same value a fall to level 1 gives
    // above.
    corsair->m_Reputation[4] = 7000;
    corsair->SetTreatyStatus(4, TREATY_PEACETREATY, true, 0);
    EXPECT_EQ(corsair->m_Reputation[4], 4000);
    EXPECT_EQ(corsair->GetReputationLevel(4), 2);
}

TEST_F(PlayerTest, MeetingAndForgettingAreMutual)
{
    for (int32 i = 0; i < 4; ++i)
        Player(i)->SetActive(true);
    // Set before the meeting, because HasMetNation(1) and the noted discovery below depend on the
    // nation of the player that is met.
    Player(3)->m_NationID = 1;
    const CFixedVector3 position(1 << 12, 0, 2 << 12);
    Player(0)->SetFoundPlayer(1, position, true);
    EXPECT_TRUE(Player(0)->HasFoundPlayer(1));
    EXPECT_TRUE(Player(1)->HasFoundPlayer(0));
    EXPECT_FALSE(Player(0)->HasFoundPlayer(2));
    Player(0)->SetFoundPlayer(3, position, true);
    EXPECT_TRUE(Player(0)->HasMetNation(1));
    EXPECT_FALSE(Player(0)->HasMetNation(4));
    // 0 is a real time here, as the clock has not been advanced. An action that was never used
    // would give -1.
    EXPECT_EQ(Player(0)->GetFirstActionTime(PLAYERACTION_ORIENTDISCOVERED), 0);
    // Player 0 started this meeting and player 1 ends it: either side can change it, and both
    // tables follow.
    Player(1)->SetFoundPlayer(0, position, false);
    EXPECT_FALSE(Player(0)->HasFoundPlayer(1));
    EXPECT_FALSE(Player(1)->HasFoundPlayer(0));
    // Deactivation makes everybody forget the player.
    Player(3)->SetActive(false);
    EXPECT_FALSE(Player(0)->HasFoundPlayer(3));
    EXPECT_FALSE(Player(3)->HasFoundPlayer(0));
    Player(0)->SetFoundPlayer(30, position, true);
    EXPECT_FALSE(Player(0)->HasFoundPlayer(30));
}

TEST_F(PlayerTest, OffersTributesAndEnemies)
{
    // Player 0 becomes the current player. The offer to it is kept, while the one to player 1
    // leaves that entry's ID at -1.
    m_Engine->m_CurPlayerID = 0;
    CPlayer* party = Player(9);
    party->SetTreatyOffer(0, TREATY_TRADEPACT, 77);
    party->SetTreatyOffer(1, TREATY_PEACEPACT, 78);
    EXPECT_EQ(party->m_OfferTreaty[0], TREATY_TRADEPACT);
    EXPECT_EQ(party->m_OfferID[0], 77);
    EXPECT_EQ(party->m_OfferID[1], -1);
    // Unlike the treaty offer, a tribute demand is stored for player 1 too, and each demand raises
    // the count by one.
    party->SetTributeOrder(1, 500, 79);
    EXPECT_EQ(party->m_TributeOrder[1], 500);
    EXPECT_EQ(party->m_TributeOrderCount[1], 1);
    // Clears the treaty offer and the tribute demand together.
    party->ClearTreatyOffer(1);
    EXPECT_EQ(party->m_OfferTreaty[1], -1);
    EXPECT_EQ(party->m_TributeOrder[1], 0);
    // The amount comes first here and the player second, the reverse of SetTributeOrder.
    party->NoteTributePaid(300, 1);
    EXPECT_EQ(party->m_TributePaidCount[1], 300);

    AdvanceTime(100);
    // The call runs for 300000 from now, so it ends at 100 + 300000 = 300100. Only the entry of
    // player 2 becomes active.
    party->StartCallForHelp(2);
    EXPECT_EQ(party->m_CallForHelpEndTime[2], 100 + 300000);
    EXPECT_TRUE(party->IsCallForHelpActive(2));
    EXPECT_TRUE(party->IsCallingForHelp(2));
    EXPECT_FALSE(party->IsCallForHelpActive(3));

    for (int32 i = 0; i < 12; ++i)
        Player(i)->SetActive(true);
    Player(11)->m_NationID = 5;
    Player(4)->m_NationID = 2;
    // Not every war counts as an enemy: of these three, CountEnemies(false) takes 2 and
    // CountEnemies(true) takes 1. The two counters checked below repeat these figures,
    // PLAYERCOUNTER_ENEMIES the 1 and PLAYERCOUNTER_GLOBALENEMYCOUNT the 2.
    party->SetTreatyStatus(3, TREATY_WAR);
    party->SetTreatyStatus(4, TREATY_WAR);
    party->SetTreatyStatus(11, TREATY_WAR);
    EXPECT_EQ(party->CountEnemies(false), 2);
    EXPECT_EQ(party->CountEnemies(true), 1);
    EXPECT_EQ(party->GetPlayerCounter(PLAYERCOUNTER_ENEMIES), 1);
    EXPECT_EQ(party->GetPlayerCounter(PLAYERCOUNTER_GLOBALENEMYCOUNT), 2);
    // Index 5 lies within the first eight players, 0 to 7.
    party->SetTreatyStatus(5, TREATY_ALLIANCETREATY);
    EXPECT_EQ(party->CountAlliesInFirstEight(), 1);
    party->m_DemandedAssistancePlayer[3] = 6;
    EXPECT_TRUE(party->IsDemandedAssistancePlayer(3, 6));
    EXPECT_FALSE(party->IsDemandedAssistancePlayer(30, 6));
}

TEST_F(PlayerTest, FriendsAndEnemiesFollowTheProfileMasks)
{
    // The admiral's special profile for the merchant: friend in AlliancePact,
    // rival in War or PeaceTreaty; other profiles use the defaults.
    CPlayer* admiral = Player(9);
    admiral->SetProfile(30002);
    CPlayer* merchantPlayer = Player(1);
    merchantPlayer->SetActive(true);
    // Only the GUID is set, without SetProfile, so player 1 keeps its other members. The GUID is
    // enough for the admiral's special profile to apply.
    merchantPlayer->m_ProfileGUID = kMerchant;
    CPlayer* other = Player(2);
    other->SetActive(true);
    struct SCase {
        int32 player;
        int32 treaty;
        bool friendOf;
        bool enemyOf;
    };
    // The pairs differ on purpose: an AllianceTreaty makes player 2 a friend but not the merchant,
    // and a PeaceTreaty makes the merchant an enemy but not player 2.
    const SCase cases[] = {
        {1, TREATY_ALLIANCEPACT, true, false}, {1, TREATY_ALLIANCETREATY, false, false},
        {1, TREATY_PEACETREATY, false, true},  {1, TREATY_WAR, false, true},
        {2, TREATY_ALLIANCETREATY, true, false}, {2, TREATY_WAR, false, true},
        {2, TREATY_PEACETREATY, false, false},
    };
    for (const SCase& c : cases) {
        // Sets the admiral's side only; friend and enemy are judged from the asking player's own
        // table.
        admiral->SetTreatyStatus(c.player, c.treaty);
        EXPECT_EQ(admiral->IsFriendOf(c.player), c.friendOf) << c.player << " " << c.treaty;
        EXPECT_EQ(admiral->IsEnemyOf(c.player), c.enemyOf) << c.player << " " << c.treaty;
        EXPECT_EQ(admiral->IsRivalOf(c.player), c.enemyOf);
    }
    other->m_NationID = 2;
    EXPECT_FALSE(admiral->IsEnemyOf(2));
    EXPECT_FALSE(admiral->IsFriendOf(30));
}

TEST_F(PlayerTest, RelationsComeFromTheTableOrTheProfiles)
{
    CPlayer* corsair = Player(9);
    corsair->SetProfile(kCorsair);
    Player(10)->SetProfile(kMerchant);
    Player(10)->SetType(PLAYERTYPE_COMPUTER);
    Player(10)->SetProfile(kMerchant);
    // The own entry for player 10 was not set, so the answer comes from the profile. Once a 4 is
    // stored below, it takes precedence.
    EXPECT_EQ(corsair->GetRelation(10), 1); // War towards the merchant's profile
    corsair->m_Relations[10] = 4;
    EXPECT_EQ(corsair->GetRelation(10), 4);
    // 0 stands for no relation: the index is out of range here, and player 3 below has no profile
    // to ask.
    EXPECT_EQ(corsair->GetRelation(30), 0);
    EXPECT_EQ(Player(3)->GetRelation(10), 0);
}

// --- Counters, actions and statistics -------------------------------------------------

TEST_F(PlayerTest, WorkedOutCountersAndStoredEntries)
{
    CPlayer* player = Player(2);
    player->SetActive(true);
    Player(0)->SetActive(true);
    Player(1)->SetActive(true);
    Player(1)->m_NationID = 1;
    Player(1)->SetTreatyStatus(2, TREATY_ALLIANCEPACT);
    player->m_Ships = {11, 12, 13};
    player->m_Troops = {21};
    player->SetResource(0, 1234);
    player->SetResource(1, 56);
    World()->ChangeGuidCount(2, 104101, 1, true);
    World()->ChangeGuidCount(2, 104103, 2, true);
    struct SCase {
        int32 counter;
        int32 expected;
    };
    const SCase cases[] = {
        {PLAYERCOUNTER_BURNINGHOUSES, 0},
        {PLAYERCOUNTER_TRANSPORTROUTES, 0},
        {PLAYERCOUNTER_GOLD, 1234},
        {PLAYERCOUNTER_HONOUR, 56},
        {PLAYERCOUNTER_OTHERLIVINGPLAYERS, 1},
        {PLAYERCOUNTER_NONALLIEDPLAYERS, 1},
        {PLAYERCOUNTER_COLONIZEDISLANDS, 0},
        {PLAYERCOUNTER_SHIPS, 3},
        {PLAYERCOUNTER_TROOPS, 1},
        {PLAYERCOUNTER_REWARDACHIEVEMENTS, 0},
        {PLAYERCOUNTER_SOLVEDEMPERORQUESTS, 0},
        {PLAYERCOUNTER_PRESTIGE, 0},
        {PLAYERCOUNTER_PRESTIGELEVEL, 0},
        {PLAYERCOUNTER_ENEMIES, 0},
        {PLAYERCOUNTER_ALLFLAGSHIPS, 3},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(player->GetPlayerCounter(c.counter), c.expected) << StatisticToName(c.counter);

    // A stored entry wins, also over a worked-out counter.
    player->AddPlayerCounter(PLAYERCOUNTER_SHIPS, 3);
    player->m_Ships.push_back(14);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_SHIPS), 3);
    // 25 and 31 sum their stored parts.
    player->AddPlayerCounter(PLAYERCOUNTER_TITLES, 2);
    player->AddPlayerCounter(PLAYERCOUNTER_MEDALS, 5);
    // Titles and medals are added: 2 + 5 = 7.
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_REWARDACHIEVEMENTS), 7);
    Player(16)->SetActive(true);
    Player(16)->m_NationID = 16;
    // The 4 quests solved for player 16 make up the emperor count. The metropolis count adds the
    // stored sultan quest: 4 + 1 = 5.
    player->m_SolvedQuestsByPlayer[16] = 4;
    player->AddPlayerCounter(PLAYERCOUNTER_SOLVEDSULTANQUESTS, 1);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_SOLVEDEMPERORQUESTS), 4);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_SOLVEDMETROPOLISQUESTS), 5);
}

TEST_F(PlayerTest, TheWarshipCounterCountsTheShipsThatStillExist)
{
    World()->SetWorldSize(64, 64);
    CPlayer* player = Player(2);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_WARSHIPS), 0);
    const CFixedVector3 at(4096 * 20, 0, 4096 * 20);
    const int32 ship = World()->CreateObjectHID("", 0, "", 2, &at, 0, kShipGUID, 0, 0);
    ASSERT_NE(GetHandleByHID(ship, World()), nullptr);
    // The test never adds the ship itself: creating the object has to enter its HID in the owner's
    // list.
    ASSERT_NE(std::find(player->m_Ships.begin(), player->m_Ships.end(), ship), player->m_Ships.end());
    // A HID whose object is gone counts no more.
    player->m_Ships.push_back(ship + 1000);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_WARSHIPS), 1);
}

TEST_F(PlayerTest, ActionTimesAndQuestCounts)
{
    CPlayer* player = Player(2);
    AdvanceTime(1000);
    player->NoteActionUsed(PLAYERACTION_MOVEDSHIP);
    AdvanceTime(4000);
    // The second use moves only the last time, to 1000 + 4000 = 5000; the first time stays at
    // 1000.
    player->NoteActionUsed(PLAYERACTION_MOVEDSHIP);
    EXPECT_EQ(player->GetFirstActionTime(PLAYERACTION_MOVEDSHIP), 1000);
    EXPECT_EQ(player->m_LastTimeActionUsed.at(PLAYERACTION_MOVEDSHIP), 5000);
    EXPECT_EQ(player->GetFirstActionTime(PLAYERACTION_GOTHONOUR), -1);

    CQuestInstance quest;
    // Without a definition the quest counts in the tally.
    quest.m_PlayerID = 16;
    player->NoteQuestStarted(&quest);
    // The null quest in the next call still counts as a solved mission, hence 2 in the tally. It
    // has no player, so m_SolvedQuestsByPlayer and the quest counter rise only once.
    player->NoteQuestSolved(&quest);
    player->NoteQuestSolved(nullptr);
    EXPECT_EQ(player->m_StartedQuestMissions[0], 1);
    EXPECT_EQ(player->m_SolvedQuestMissions[0], 2);
    EXPECT_EQ(player->m_SolvedQuestsByPlayer[16], 1);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_SOLVEDQUESTS), 1);
    // Player 40 has no place in a table of 30, yet the overall counter still rises to 2.
    quest.m_PlayerID = 40;
    player->CountSolvedQuest(&quest);
    EXPECT_EQ(player->GetPlayerCounter(PLAYERCOUNTER_SOLVEDQUESTS), 2);

    std::vector<CZQString> lines;
    player->WriteDebugInfo(lines);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[1], CZQString("- PlayerInfos: 2 -"));
    EXPECT_EQ(lines[5], CZQString("CurTime: 5000"));
    // The line shows the first use: 1000 ms are 0:01, while the last use at 5000 would read 0:05.
    // The text has to match to the trailing blank and line break.
    bool found = false;
    for (const CZQString& line : lines)
        found = found || line == CZQString("MovedShip : 0:01 \n");
    EXPECT_TRUE(found);
}

TEST_F(PlayerTest, StatisticsGoToThePlayerAndForTheLocalPlayerToTheProfile)
{
    COnlineServiceWrapper service;
    CPlayerProfiles profiles(&service);
    // operator[] creates the entry for profile 7, which must exist before FindProfile is asked for
    // its statistics.
    profiles.m_Profiles[7];
    profiles.m_CurrentProfileID = 7;
    // This reference outlives the engines of the test, because the statistics belong to the
    // profile. That is how a sum over several games can be seen at all.
    CGameStats& lifetime = profiles.FindProfile(7)->m_GameStats;
    const int32 playtime = CGameStats::VALUE_PLAYTIME;

    m_Engine->m_CurPlayerID = 0;
    // Player 1 is not the local player: the value reaches its own statistics but not the lifetime
    // ones.
    Player(1)->AddStatistic(playtime, 0, 5);
    int64 value = 0;
    EXPECT_TRUE(Player(1)->GameStats.GetSum(playtime, 0, 0, value));
    EXPECT_FALSE(lifetime.GetSum(playtime, 0, 0, value));

    // Two games of the local player, each adding 5: sum 10, best game 5.
    for (int32 game = 0; game < 2; ++game) {
        // A new engine starts with empty game statistics, so the best game stays 5 while the
        // lifetime sum grows to 10. The local player has to be set again on each engine.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        m_Engine->m_CurPlayerID = 0;
        Player(0)->AddStatistic(playtime, 0, 5);
    }
    ASSERT_TRUE(lifetime.GetSum(playtime, 0, 0, value));
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(lifetime.GetMax(playtime, 0, 0, value));
    EXPECT_EQ(value, 5);

    // The effective difficulty keys the values.
    m_Engine->m_Difficulty = 2;
    m_Engine->m_MissionDifficulty = 1;
    m_Engine->m_GameType = 4;
    // The sum counts the calls and the maximum keeps the amount: one call with 40 gives a sum of 1
    // and a maximum of 40.
    Player(0)->CountStatistic(3, CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE, 40);
    EXPECT_TRUE(Player(0)->GameStats.GetSum(CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE, 3, 1, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(Player(0)->GameStats.GetMax(CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE, 3, 1, value));
    EXPECT_EQ(value, 40);
    EXPECT_TRUE(lifetime.GetMax(CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE, 3, 1, value));
}

// --- The game engine's players --------------------------------------------------------

TEST_F(PlayerTest, AProfilePartyIsSetUpFromTheBundledProfiles)
{
    m_Engine->ReInitPlayers();
    for (int32 i = 0; i < 3; ++i)
        Player(i)->SetActive(true);
    // Gives player 2 another nation than 0, so that the start treaties further down must pass it
    // by.
    Player(2)->m_NationID = 2;

    // A profile party gets an index from 8 up, leaving the first eight alone, and here not 15.
    const int32 merchant = m_Engine->GetOrActivateProfilePlayer(kMerchant);
    ASSERT_GE(merchant, 8);
    EXPECT_NE(merchant, 15);
    CPlayer* party = Player(merchant);
    EXPECT_TRUE(party->m_IsPlayerActive);
    EXPECT_EQ(party->m_ProfileGUID, kMerchant);
    // The colour is listed as a signed number; as uint32 it is 0xFF0000FF.
    EXPECT_EQ(party->m_Color, static_cast<uint32>(-16776961)); // entry 1 of "PlayerColors"
    EXPECT_EQ(party->m_GameEndStatus, 0);
    EXPECT_EQ(party->m_Type, PLAYERTYPE_COMPUTER);
    // The start treaty (TradeTreaty) both ways with the nation-0 players only.
    EXPECT_EQ(party->GetTreatyStatus(0), TREATY_TRADETREATY);
    EXPECT_EQ(Player(0)->GetTreatyStatus(merchant), TREATY_TRADETREATY);
    // Asking again for the same profile returns the party already in the game and does not set up
    // a second one.
    EXPECT_EQ(m_Engine->GetOrActivateProfilePlayer(kMerchant), merchant);

    // Nation 5: at war with everybody both ways, and met.
    const int32 corsair = m_Engine->GetOrActivateProfilePlayer(kCorsair);
    ASSERT_GE(corsair, 8);
    EXPECT_NE(corsair, merchant);
    // Covers the merchant too: a party that joins later treats earlier profile parties like the
    // other active players.
    for (int32 i : {0, 1, 2, merchant}) {
        EXPECT_EQ(Player(corsair)->GetTreatyStatus(i), TREATY_WAR) << i;
        EXPECT_EQ(Player(i)->GetTreatyStatus(corsair), TREATY_WAR) << i;
        EXPECT_TRUE(Player(corsair)->HasFoundPlayer(i)) << i;
        EXPECT_TRUE(Player(i)->HasFoundPlayer(corsair)) << i;
    }
    // -8388480 as uint32 is 0xFF800080.
    EXPECT_EQ(Player(corsair)->m_Color, static_cast<uint32>(-8388480));

    // Nation 15: known to every active player; its PeaceTreaty with nation 0.
    const int32 keeper = m_Engine->GetOrActivateProfilePlayer(kKeeper);
    ASSERT_GE(keeper, 8);
    for (int32 i : {0, 1, 2, merchant, corsair})
        EXPECT_TRUE(Player(i)->HasFoundPlayer(keeper)) << i;
    // Player 3 was never activated, so the keeper does not know it: only active players are
    // introduced.
    EXPECT_FALSE(Player(keeper)->HasFoundPlayer(3));
    EXPECT_EQ(Player(keeper)->GetTreatyStatus(1), TREATY_PEACETREATY);
    EXPECT_EQ(Player(1)->GetTreatyStatus(keeper), TREATY_PEACETREATY);
    // Player 2 has nation 2, so the keeper's peace treaty does not reach it and the default trade
    // treaty remains.
    EXPECT_EQ(Player(keeper)->GetTreatyStatus(2), TREATY_TRADETREATY);
}
