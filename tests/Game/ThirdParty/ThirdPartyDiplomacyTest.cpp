// The diplomacy of a computer party (player 1, the admiral) towards the
// human (player 0) on the bundled map: the competence comparison, the
// decision gate and its cached draws, the update cycle's first pass, the
// reactions to reputation and treaty changes, the decisions and answers,
// the debug page and the saved form with its golden text.

#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"

#include <limits>

using namespace ThirdPartyTest;

namespace
{

constexpr int32 kGoldAmount = 7;

class ThirdPartyDiplomacyTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        CPartyWorld::SetUp();
        ASSERT_NE(Diplomacy(), nullptr);
        Gold(kHuman, 0);
        Gold(kParty, 0);
    }
    // A usage range of a decision: always inside, with the percentage and cooldown.
    static std::string Range(const char* decision, int32 percentage, int32 cooldown = 600000)
    {
        return std::string("<") + decision + "><Min>-100</Min><Max>100</Max><CompetenceType>Normal</CompetenceType>"
               "<Percentage>" + std::to_string(percentage) + "</Percentage><Cooldown>" + std::to_string(cooldown) +
               "</Cooldown></" + decision + ">";
    }
    void Ranges(const std::string& ranges, const std::string& more = "")
    {
        EditProfile(kAdmiral, "Diplomacy", "<CompetenceUsageRanges>" + ranges + "</CompetenceUsageRanges>" + more);
        ASSERT_NE(Diplomacy(), nullptr);
    }
};

} // namespace

TEST_F(ThirdPartyDiplomacyTest, CompareCompetenceSubtractsTheGrayZoneFromTheLargerValue)
{
    struct SCase {
        int64 m_Party, m_Human;
        bool m_Valid;
        int32 m_Result;
    };
    // Gray zone 5 for gold, at most 100 either way.
    const SCase cases[] = {
        {0, 0, false, 0},      {100, 100, true, 0},     {103, 100, true, 0},   {100, 105, true, 0},
        {100, 0, true, 100},   {0, 100, true, -100},    {200, 100, true, 95},  {100, 200, true, -49},
        {100000, 100, true, 100}, {100, 100000, true, -100},
    };
    for (const SCase& c : cases) {
        Gold(kParty, c.m_Party);
        Gold(kHuman, c.m_Human);
        bool valid = !c.m_Valid;
        EXPECT_EQ(Diplomacy()->CompareCompetence(kHuman, kGoldAmount, valid), c.m_Result) << c.m_Party << " " << c.m_Human;
        EXPECT_EQ(valid, c.m_Valid) << c.m_Party << " " << c.m_Human;
    }
    // A player above 7 counts 0.
    Gold(kParty, 100);
    bool valid = false;
    EXPECT_EQ(Diplomacy()->CompareCompetence(8, kGoldAmount, valid), 100);
    EXPECT_TRUE(valid);
}

TEST_F(ThirdPartyDiplomacyTest, TheOverallCompetenceAveragesTheValidWeightedTermsEachTruncated)
{
    // Only gold (weight 33) and honour (weight 50) are weighted.
    EditProfile(kAdmiral, "Diplomacy",
                "<CompetenceWeights><Normal><Buildings>0</Buildings><TradingShips>0</TradingShips>"
                "<CivilizationLevel>0</CivilizationLevel><Islands>0</Islands><GoldAmount>33</GoldAmount>"
                "<Honour>50</Honour></Normal><Military><MilitaryBuildings>0</MilitaryBuildings>"
                "<MilitaryShips>0</MilitaryShips><Enemies>0</Enemies><Allies>0</Allies><GoldAmount>100</GoldAmount>"
                "</Military></CompetenceWeights>");
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    ASSERT_NE(diplomacy, nullptr);
    Player(kParty)->SetResource(1, 0);
    Player(kHuman)->SetResource(1, 0);
    // Honour 0 against 0 is not valid: gold alone, 33 x 95 / 100 = 31.
    Gold(kParty, 200);
    Gold(kHuman, 100);
    EXPECT_EQ(diplomacy->GetOverallCompetence(kHuman, 0), 31);
    // Honour valid too: (31 + 50 x -100 / 100) / 2 = -9 (truncated).
    Player(kHuman)->SetResource(1, 100);
    EXPECT_EQ(diplomacy->GetOverallCompetence(kHuman, 0), -9);
    EXPECT_EQ(diplomacy->GetOverallCompetence(kHuman, 1), 95);
    // Nothing valid: 0; players outside 0..7: 0.
    Gold(kParty, 0);
    Gold(kHuman, 0);
    Player(kHuman)->SetResource(1, 0);
    EXPECT_EQ(diplomacy->GetOverallCompetence(kHuman, 0), 0);
    Gold(kParty, 200);
    EXPECT_EQ(diplomacy->GetOverallCompetence(8, 0), 0);
}

TEST_F(ThirdPartyDiplomacyTest, TheGateDrawsOnlyBelowCertaintyAndOncePerCooldown)
{
    Ranges(Range("OfferCredit", 100) + Range("DeclareWar", 0) + Range("MilitaryStronger", 50, 10000));
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    At(1000);
    MarkDraws();
    EXPECT_TRUE(diplomacy->CheckDecision(CThirdPartyDiplomacy::OFFERCREDIT, kHuman));
    EXPECT_EQ(Draws(), 0);
    EXPECT_FALSE(diplomacy->CheckDecision(CThirdPartyDiplomacy::DECLAREWAR, kHuman));
    EXPECT_EQ(Draws(), 1);
    EXPECT_FALSE(diplomacy->CheckDecision(CThirdPartyDiplomacy::DECLAREWAR, kHuman));
    EXPECT_EQ(Draws(), 1);
    // Within the cooldown the first answer stands, even after the competence changed.
    const bool first = diplomacy->CheckDecision(CThirdPartyDiplomacy::MILITARYSTRONGER, kHuman);
    EXPECT_EQ(Draws(), 2);
    Gold(kParty, 5000);
    At(10000);
    EXPECT_EQ(diplomacy->CheckDecision(CThirdPartyDiplomacy::MILITARYSTRONGER, kHuman), first);
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(diplomacy->m_PlayerData[kHuman].m_CompetenceStorage[CThirdPartyDiplomacy::MILITARYSTRONGER]
                  .m_NextCalculateTime,
              11000);
    // After it a new draw decides.
    At(11100);
    diplomacy->CheckDecision(CThirdPartyDiplomacy::MILITARYSTRONGER, kHuman);
    EXPECT_EQ(Draws(), 3);
    // Outside the range: no draw, no pass; a player above 7 never passes.
    EXPECT_FALSE(diplomacy->CheckDecision(CThirdPartyDiplomacy::OFFERCREDIT, 8));
    // A party that is not a computer passes every gate.
    Player(kParty)->m_Type = PLAYERTYPE_NEUTRAL;
    EXPECT_TRUE(diplomacy->CheckDecision(CThirdPartyDiplomacy::DECLAREWAR, kHuman));
    EXPECT_EQ(Draws(), 3);
}

TEST_F(ThirdPartyDiplomacyTest, TheFirstUpdateOnlySchedulesTheDrifts)
{
    ASSERT_GT(m_World->CountWarehouseIslands(kParty), 0);
    SetTreaty(kParty, kHuman, TREATY_WAR);
    CPlayer* party = Player(kParty);
    // 30 points: the centre of level 1, where the level drift rests.
    party->SetReputation(3000, kHuman);
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    At(1000);
    diplomacy->Update();
    EXPECT_EQ(diplomacy->m_NextChangeReputationTime, 61000);
    EXPECT_EQ(diplomacy->m_NextCheckRelationsTime, 61000);
    EXPECT_EQ(diplomacy->m_NextBuyShipTime, 61000);
    EXPECT_NE(diplomacy->m_PlayerData[kHuman].m_NextCheckActionsTime, 0);
    EXPECT_EQ(party->GetReputation(kHuman), 30);
    // One interval later the war's regression (-2) applies at both drifts,
    // with the level drift towards the centre (+1) between them.
    ASSERT_EQ(party->GetRelation(kHuman), 0);
    At(61000);
    diplomacy->Update();
    EXPECT_EQ(party->GetReputation(kHuman), 27);
    // A campaign mission runs none of it.
    m_Engine->m_GameType = 4;
    const int32 next = diplomacy->m_NextChangeReputationTime;
    At(200000);
    diplomacy->Update();
    EXPECT_EQ(diplomacy->m_NextChangeReputationTime, next);
}

TEST_F(ThirdPartyDiplomacyTest, APartyWithoutAWarehouseTakesNoStep)
{
    // Slot 10: the map's own third parties (8 and 9) hold warehouses.
    CThirdPartyDiplomacy diplomacy;
    diplomacy.m_PlayerID = 10;
    Player(10)->SetProfile(kAdmiral);
    At(1000);
    diplomacy.Update();
    EXPECT_EQ(diplomacy.m_NextChangeReputationTime, 0);
    EXPECT_EQ(diplomacy.m_NextBuyShipTime, 0);
}

TEST_F(ThirdPartyDiplomacyTest, ReputationFallingToLevelZeroIsLiftedToLevelOneOnce)
{
    SetTreaty(kParty, kHuman, TREATY_PEACETREATY);
    CPlayer* party = Player(kParty);
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    At(1000);
    diplomacy->m_PlayerData[kHuman].m_HasUsedTributeValueGood = true;
    // 10 lies below the first limit (20): level 0, the treaty is peace and
    // the party does not want war before its minimum play time.
    party->SetReputation(1000, kHuman);
    EXPECT_EQ(party->GetReputationLevel(kHuman), 1);
    EXPECT_EQ(party->GetReputation(kHuman), 20);
    const CThirdPartyDiplomacy::SPlayerData& record = diplomacy->m_PlayerData[kHuman];
    EXPECT_FALSE(record.m_HasUsedTributeValueGood);
    EXPECT_GE(record.m_NextOfferTreatyTime, 1000);
    EXPECT_GE(record.m_NextDissolveTreatyTime, 1000);
    EXPECT_GT(record.m_NextOrderTributeTime, 1000);
    // At war it stays at level 0.
    SetTreaty(kParty, kHuman, TREATY_WAR);
    party->SetReputation(1000, kHuman);
    EXPECT_EQ(party->GetReputationLevel(kHuman), 0);
}

TEST_F(ThirdPartyDiplomacyTest, TreatyChangesSetTheLockTimers)
{
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    CThirdPartyDiplomacy::SPlayerData& record = diplomacy->m_PlayerData[kHuman];
    // At game time 0 nothing happens.
    At(0);
    record.m_HasOfferedPeacePact = true;
    diplomacy->OnTreatyChanged(kHuman, TREATY_WAR, TREATY_PEACETREATY);
    EXPECT_TRUE(record.m_HasOfferedPeacePact);
    At(5000);
    // Peace after war: the minimum peace duration (900000), at least the lock (300000).
    diplomacy->OnTreatyChanged(kHuman, TREATY_WAR, TREATY_PEACETREATY);
    EXPECT_FALSE(record.m_HasOfferedPeacePact);
    EXPECT_EQ(record.m_NextDissolveTreatyTime, 905000);
    EXPECT_EQ(record.m_NextOfferTreatyTime, 0);
    // War: the peace pact waits its cooldown, and the worse treaty locks offers.
    diplomacy->OnTreatyChanged(kHuman, TREATY_PEACETREATY, TREATY_WAR);
    EXPECT_EQ(record.m_NextOfferPeacePactTime, 1805000);
    EXPECT_EQ(record.m_NextOfferTreatyTime, 305000);
    // A better treaty locks dissolving, never shortening a later time.
    diplomacy->OnTreatyChanged(kHuman, TREATY_PEACETREATY, TREATY_TRADETREATY);
    EXPECT_EQ(record.m_NextDissolveTreatyTime, 905000);
    // Players above 7 have no record.
    diplomacy->OnTreatyChanged(8, TREATY_WAR, TREATY_PEACETREATY);
}

TEST_F(ThirdPartyDiplomacyTest, ATradeTreatyOfferedToACorsairIsAnsweredByATributeDemand)
{
    Player(kParty)->m_NationID = 4;
    SetTreaty(kParty, kHuman, TREATY_PEACETREATY);
    Gold(kHuman, 20000);
    At(1000);
    m_World->OfferTreaty(kHuman, kParty, TREATY_TRADETREATY, 0);
    EXPECT_EQ(Player(kParty)->GetTreatyStatus(kHuman), TREATY_PEACETREATY);
    // 5 % of 20000 gold, inside the peasant bounds 500..2000.
    EXPECT_EQ(Player(kHuman)->GetTributeOrder(kParty), 1000);
}

TEST_F(ThirdPartyDiplomacyTest, TwoComputerPartiesAlwaysAcceptPeace)
{
    SetTreaty(kParty, kHuman, TREATY_WAR);
    Player(kHuman)->m_Type = PLAYERTYPE_COMPUTER;
    At(1000);
    m_World->OfferTreaty(kHuman, kParty, TREATY_PEACETREATY, 0);
    EXPECT_EQ(Player(kParty)->GetTreatyStatus(kHuman), TREATY_PEACETREATY);
    EXPECT_EQ(Player(kHuman)->GetTreatyStatus(kParty), TREATY_PEACETREATY);
}

TEST_F(ThirdPartyDiplomacyTest, ACrazyWarIsDeclaredAtOnceAndAReputationWarStepByStep)
{
    Ranges(Range("IsCrazy", 100) + Range("DeclareWar", 100), "<TreatyForIsCrazy>TradeTreaty</TreatyForIsCrazy>");
    CPlayer* party = Player(kParty);
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    // Reputation of level 3 would want an alliance; the crazy rule wants war.
    SetTreaty(kParty, kHuman, TREATY_TRADETREATY);
    party->SetReputation(9000, kHuman);
    At(2000000);
    party->m_TreatyEndTime[kHuman] = 0;
    diplomacy->m_PlayerData[kHuman].m_NextDissolveTreatyTime = 0;
    diplomacy->m_PlayerData[kHuman].m_NextIsCrazyTime = 0;
    diplomacy->UpdateTreaties();
    EXPECT_EQ(party->GetTreatyStatus(kHuman), TREATY_WAR);
    EXPECT_EQ(Player(kHuman)->GetTreatyStatus(kParty), TREATY_WAR);
    // The next crazy war waits its interval.
    EXPECT_GT(diplomacy->m_PlayerData[kHuman].m_NextIsCrazyTime, 2000000);

    // A war the reputation wants lowers the treaty one step at a time.
    SetTreaty(kParty, kHuman, TREATY_TRADETREATY);
    diplomacy->m_PlayerData[kHuman].m_NextIsCrazyTime = std::numeric_limits<int32>::max();
    party->SetReputation(1000, kHuman);
    ASSERT_EQ(party->GetReputationLevel(kHuman), 0);
    party->m_TreatyEndTime[kHuman] = 0;
    diplomacy->m_PlayerData[kHuman].m_NextDissolveTreatyTime = 0;
    diplomacy->UpdateTreaties();
    EXPECT_EQ(party->GetTreatyStatus(kHuman), TREATY_PEACETREATY);
}

TEST_F(ThirdPartyDiplomacyTest, BeggingForPeaceAndThePeacePactAreOffersOfPeace)
{
    Ranges(Range("BegForPeace", 100) + Range("OfferPeacePact", 100) + Range("IsCrazy", 0),
           "<OfferPeacePactAmount>100</OfferPeacePactAmount><PeacePactAmountPerReputation>10"
           "</PeacePactAmountPerReputation>");
    CPlayer* party = Player(kParty);
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    Gold(kHuman, 20000);
    At(1000);
    SetTreaty(kParty, kHuman, TREATY_WAR);
    party->SetReputation(1000, kHuman);
    party->m_TreatyEndTime[kHuman] = 0;
    diplomacy->m_PlayerData[kHuman].m_NextOfferTreatyTime = 0;
    diplomacy->UpdateTreaties();
    // The party wants peace and asks the human to take gold for it.
    EXPECT_EQ(Player(kHuman)->GetTreatyOffer(kParty), TREATY_PEACETREATY);
    EXPECT_GT(diplomacy->m_PlayerData[kHuman].m_NextBegForPeaceTime, 1000);

    // At war with nothing offered the party offers a peace pact, once per war.
    Player(kHuman)->ClearTreatyOffer(kParty);
    party->ClearTreatyOffer(kHuman);
    diplomacy->m_PlayerData[kHuman].m_NextOfferPeacePactTime = 0;
    EXPECT_EQ(diplomacy->GetPeacePactAmount(kHuman), 1000);
    EXPECT_TRUE(diplomacy->OfferPeacePact(kHuman));
    EXPECT_EQ(Player(kHuman)->GetTreatyOffer(kParty), TREATY_PEACETREATY);
    EXPECT_TRUE(diplomacy->m_PlayerData[kHuman].m_HasOfferedPeacePact);
}

TEST_F(ThirdPartyDiplomacyTest, TheTributeIsAShareOfTheGoldInsideTheLevelsBoundsIn64Bits)
{
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    struct SCase {
        int64 m_Gold;
        int32 m_Amount;
    };
    // 5 % at the peasant level, at least 500 and at most 2000.
    for (const SCase& c : {SCase {20000, 1000}, SCase {0, 500}, SCase {1000000, 2000}}) {
        Gold(kHuman, c.m_Gold);
        EXPECT_EQ(diplomacy->GetTributeAmount(kHuman, false), c.m_Amount) << c.m_Gold;
    }
    // A maximum of 0 means no bound; 5 x 999999999 does not fit 32 bits.
    EditProfile(kAdmiral, "Diplomacy", "<MaxTributePerLevel><Peasant>0</Peasant></MaxTributePerLevel>");
    Gold(kHuman, 999999999);
    EXPECT_EQ(Diplomacy()->GetTributeAmount(kHuman, false), 49999999);
}

TEST_F(ThirdPartyDiplomacyTest, TheFirstTributeAndCreditChecksOnlySchedule)
{
    Ranges(Range("OrderTribute", 100) + Range("OfferCredit", 100),
           "<OfferCreditIntervall>60000</OfferCreditIntervall><TreatyToOfferCredit>PeaceTreaty</TreatyToOfferCredit>");
    CThirdPartyDiplomacy* diplomacy = Diplomacy();
    SetTreaty(kParty, kHuman, TREATY_PEACETREATY);
    Gold(kHuman, 20000);
    Gold(kParty, 100000);
    At(1000);
    diplomacy->OrderTributes();
    diplomacy->OfferCredits();
    CThirdPartyDiplomacy::SPlayerData& record = diplomacy->m_PlayerData[kHuman];
    EXPECT_EQ(Player(kHuman)->GetTributeOrder(kParty), 0);
    EXPECT_EQ(Player(kHuman)->GetResource(0), 20000);
    EXPECT_GT(record.m_NextOrderTributeTime, 1000);
    EXPECT_GT(record.m_NextCheckCreditTime, 1000);
    // At their times the tribute is ordered and the credit given.
    At(std::max(record.m_NextOrderTributeTime, record.m_NextCheckCreditTime));
    record.m_NextCheckActionsTime = 0;
    diplomacy->OrderTributes();
    EXPECT_EQ(Player(kHuman)->GetTributeOrder(kParty), 1000);
    record.m_NextCheckActionsTime = 0;
    diplomacy->OfferCredits();
    EXPECT_GT(Player(kHuman)->GetResource(0), 20000);
}

TEST_F(ThirdPartyDiplomacyTest, NeverForbidsMilitarySupportAndTheDebugPageSaysSo)
{
    Ranges(Range("OrderMilitarySupport", 100));
    Player(kParty)->m_NationID = 0;
    SetTreaty(kParty, kHuman, TREATY_WAR);
    EXPECT_TRUE(Diplomacy()->MayOrderMilitarySupport());
    Ranges(Range("OrderMilitarySupport", 100), "<OrderMilitarySupportPreconditions>Never;War"
                                                "</OrderMilitarySupportPreconditions>");
    Player(kParty)->m_NationID = 0;
    SetTreaty(kParty, kHuman, TREATY_WAR);
    EXPECT_FALSE(Diplomacy()->MayOrderMilitarySupport());

    m_Engine->m_CurPlayerID = kHuman;
    std::vector<CZQString> lines;
    Diplomacy()->WriteDebugInfo(lines);
    std::vector<std::string> texts;
    for (const CZQString& line : lines)
        texts.push_back(line.GetString());
    ASSERT_GE(texts.size(), 15u);
    EXPECT_EQ(texts[0].rfind("Admiral of the south(1) Reputation : ", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("TreatyStatus = War"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1].rfind("NextActionTime: ", 0), 0u) << texts[1];
    EXPECT_EQ(texts[13], "NOT allowed to order military support");
    EXPECT_EQ(texts.back(), "----------------------------------------------------");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        std::string("OrderTribute SuccessPercentage : ") +
                            std::to_string(Player(kParty)->m_DiplomacyBehaviour.GetChance(0, kHuman)) +
                            " CooldownPercentage : 100 RemainingCooldownTime : 00:00 \n"),
              texts.end());
}

TEST_F(ThirdPartyDiplomacyTest, TheSavedFormMatchesItsGoldenTextAndReadsBack)
{
    CThirdPartyDiplomacy diplomacy;
    diplomacy.m_PlayerID = 1;
    diplomacy.m_NextCompetenceCalculateTime = 300000;
    diplomacy.m_NextMilitaryCompareTime = 310000;
    diplomacy.m_NextChangeReputationTime = 60000;
    diplomacy.m_NextCheckMilitarySupportTime = 600000;
    diplomacy.m_NextCheckWarshipsTime = 75000;
    diplomacy.m_NextBuyShipTime = 61000;
    diplomacy.m_NextCheckAssistanceTime = 5000;
    CThirdPartyDiplomacy::SPlayerData& record = diplomacy.m_PlayerData[0];
    record.m_NextOfferTreatyTime = 120000;
    record.m_Competence[7] = 95;
    record.m_Competence[13] = -100;
    record.m_NextCheckTroopsTime = 1000;
    record.m_NextOrderTributeTime = 250000;
    record.m_NextCheckActionsTime = 45000;
    record.m_HasUsedTributeValueGood = true;
    record.m_NextIsCrazyTime = 3000000;
    record.m_CompetenceStorage[CThirdPartyDiplomacy::ISCRAZY] = {false, 601000};
    const std::string text = SavePart(diplomacy, "m_ThirdPartyDiplomacy");
    EXPECT_EQ(text, Golden("ThirdPartyDiplomacyGolden.xml"));
    // The relation time of 0 is not written.
    EXPECT_EQ(text.find("m_NextCheckRelationsTime"), std::string::npos);

    CThirdPartyDiplomacy back;
    back.m_NextCheckAssistanceTime = 7000;
    ASSERT_TRUE(LoadPart(back, "m_ThirdPartyDiplomacy", Golden("ThirdPartyDiplomacyGolden.xml")));
    EXPECT_EQ(SavePart(back, "m_ThirdPartyDiplomacy"), text);
    EXPECT_TRUE(back.m_PlayerData[0].m_HasUsedTributeValueGood);
    EXPECT_EQ(back.m_NextCheckAssistanceTime, 0);

    // A ninth record is ignored.
    std::string nine = text;
    const size_t end = nine.find("</m_PlayerData>");
    const size_t last = nine.rfind("<i>", end);
    nine.insert(end, nine.substr(last, end - last));
    CThirdPartyDiplomacy ninth;
    ASSERT_TRUE(LoadPart(ninth, "m_ThirdPartyDiplomacy", nine));
    EXPECT_EQ(SavePart(ninth, "m_ThirdPartyDiplomacy"), text);
}
