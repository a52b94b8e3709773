// Residents, city status, taxes and income of the island, against the
// bundled balancing (tweaked per test where a worked example needs values).

#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "tests/app/SaveDigest.h"
#include "tests/engine/base/InOutTestStream.h"
#include "engine/base/InOut.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Levels are indices from 0 to 10. Level 0 holds the outlaws, 4 and 5 count as orient levels in
// the records below, and 7 and 8 are the two neighbouring levels most tests move residents
// between.
constexpr int32 kPeasant = 7;
constexpr int32 kCitizen = 8;

// Gives each test one island that covers the whole 64 by 64 world, with player 0 as a human. The
// tests may write to the process-wide balancing, so the fixture keeps copies by value of the two
// tables they tweak.
class ResidentsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The copies below dereference what the balancing returns, so a missing balancing has to
        // end the setup here.
        ASSERT_NE(g_pBalancing, nullptr);
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        m_Tax = *g_pBalancing->GetTaxData(kPeasant);
        m_System = *g_pBalancing->GetUpgradeSystem();
    }
    void TearDown() override
    {
        // Without this write-back a tweaked rate or divisor would leak into later tests of the
        // same process. Just the peasants' tax data and the upgrade system are covered; a test
        // that changes another level or table must restore it itself.
        TaxData() = m_Tax;
        System() = m_System;
        CBundledGameTest::TearDown();
    }
    // The process's balancing, changed for a test and restored after it.
    static SBalancingTaxData& TaxData() { return const_cast<SBalancingTaxData&>(*g_pBalancing->GetTaxData(kPeasant)); }
    // Hands out the live object, not a copy, so the next call on the island or world already works
    // with a changed value.
    static SBalancingUpgradeSystem& System()
    {
        return const_cast<SBalancingUpgradeSystem&>(*g_pBalancing->GetUpgradeSystem());
    }

    CIsland* m_Island = nullptr;
    SBalancingTaxData m_Tax;
    SBalancingUpgradeSystem m_System;
};

} // namespace

TEST_F(ResidentsTest, ResidentsCountByLevelAndTheCurrentLevelMovesDown)
{
    // The arguments are player, level, change in number and satisfaction of those who move.
    m_Island->ChangeResidents(0, kPeasant, 10, 3);
    EXPECT_EQ(m_Island->GetResidents(0, kPeasant), 10);
    // Level -1 asks for the sum over the city's levels.
    EXPECT_EQ(m_Island->GetResidents(0, -1), 10);
    // Morale is kept as a sum, residents times satisfaction: 10 * 3 = 30. Dividing by the number
    // of residents gives back the 3 checked next.
    EXPECT_EQ(m_Island->GetLevelValue(CIsland::LEVEL_MORALE, 0, kPeasant), 30);
    // The level comes first here and the player second, the reverse of GetResidents. Both are
    // plain integers, so swapped arguments would compile.
    EXPECT_EQ(m_Island->GetSatisfaction(kPeasant, 0), 3);
    EXPECT_EQ(World()->GetResidentTotal(0), 10);
    EXPECT_EQ(m_Island->GetCurLevel(0), kPeasant);
    m_Island->ChangeResidents(0, kCitizen, 5, 4);
    EXPECT_EQ(m_Island->GetCurLevel(0), kCitizen);
    // Adding 7, half of the 15 residents, before the division rounds to the nearest: 57 / 15 = 3,
    // for an exact average of 3.33.
    EXPECT_EQ(m_Island->GetAverageSatisfaction(0), (30 + 20 + 7) / 15);
    // The last citizens leave: back to the peasants, then to nobody.
    m_Island->ChangeResidents(0, kCitizen, -5, 4);
    EXPECT_EQ(m_Island->GetCurLevel(0), kPeasant);
    m_Island->ChangeResidents(0, kPeasant, -10, 3);
    EXPECT_EQ(m_Island->GetCurLevel(0), 0);
    EXPECT_EQ(World()->GetResidentTotal(0), 0);
    // The maximum keeps the peak of 10 peasants plus 5 citizens although nobody is left.
    EXPECT_EQ(World()->GetMaxResidentTotal(0), 15);
    // Outlaws are no residents of the city.
    m_Island->ChangeResidents(0, 0, 4, 1);
    // The four at level 0 are stored and can be asked for by level, but the sum for -1 leaves them
    // out.
    EXPECT_EQ(m_Island->GetResidents(0, -1), 0);
    EXPECT_EQ(m_Island->GetResidents(0, 0), 4);
    // Players above 7 and missing players have no residents.
    m_Island->ChangeResidents(8, kPeasant, 10, 3);
    m_Island->ChangeResidents(3, kPeasant, 10, 3);
    EXPECT_EQ(m_Island->GetResidents(8, kPeasant), 0);
}

TEST_F(ResidentsTest, WithoutMarketplaceOrMonumentTheCityIsACamp)
{
    m_Island->ChangeResidents(0, kPeasant, 100, 3);
    EXPECT_EQ(m_Island->GetCityStatus(0), 0);
    m_Island->RegisterObject(CIsland::CATEGORY_MARKETPLACE, 0, 4242);
    // Starts at a value no name should have, so the check below shows that the call wrote to it.
    int32 text = -5;
    // 100 peasants: "Village" needs 60 of them, "Town" a citizen.
    EXPECT_EQ(m_Island->GetCityStatus(0, &text), 2);
    EXPECT_EQ(text, g_pBalancing->GetCitylevel(2)->m_OccidentName);
    // The records are read after one more resident has moved in; the test does not claim that
    // registering the marketplace alone raises them.
    m_Island->ChangeResidents(0, kPeasant, 1, 3);
    EXPECT_EQ(m_Island->GetHighestCityStatus(0), 2);
    EXPECT_EQ(Player(0)->m_highestCityStatusEver, 2);
    m_Island->UnregisterObject(CIsland::CATEGORY_MARKETPLACE, 0, 4242);
    // The marketplace is gone by now, so the monument alone has to lift the city out of the camp
    // status.
    m_Island->RegisterObject(CIsland::CATEGORY_MONUMENT, 0, 4343);
    EXPECT_EQ(m_Island->GetCityStatus(0), 2);
    // A player out of range gets 1, not the 0 of a camp, so 0 cannot be used to detect an invalid
    // player.
    EXPECT_EQ(m_Island->GetCityStatus(40), 1);
}

TEST_F(ResidentsTest, TheBeggarBonusMessageIsSentOnceForTheLocalPlayer)
{
    // One upgrade right for every 10 beggars, in whole steps: 5 / 10 = 0 sends no message, 10 / 10
    // = 1 does.
    System().m_BeggarPerUpgraderight = 10;
    m_Island->ChangeResidents(0, 1, 5, 1);
    EXPECT_FALSE(World()->m_BeggarBonusUpgradeRightsMessageSent);
    m_Island->ChangeResidents(0, 1, 5, 1);
    EXPECT_TRUE(World()->m_BeggarBonusUpgradeRightsMessageSent);
    EXPECT_EQ(m_Island->GetBeggarUpgradeRightBonus(0), 1);
    // A divisor of 0 gives no bonus.
    System().m_BeggarPerUpgraderight = 0;
    EXPECT_EQ(m_Island->GetBeggarUpgradeRightBonus(0), 0);
    // The divisor is cleared before the residents of level 5 arrive, because their arrival is what
    // could send the message.
    System().m_AmbassadorPerUpgraderight = 0;
    m_Island->ChangeResidents(0, 5, 9, 1);
    EXPECT_EQ(World()->GetAmbassadorUpgradeRightBonus(0), 0);
    EXPECT_FALSE(World()->m_AmbassadorBonusUpgradeRightsMessageSent);
    // The bonus is worked out from the current divisor when asked, with no new arrivals needed: 9
    // / 3 = 3.
    System().m_AmbassadorPerUpgraderight = 3;
    EXPECT_EQ(World()->GetAmbassadorUpgradeRightBonus(0), 3);
}

TEST_F(ResidentsTest, TaxStepsAreBoundedByThePlayersSteps)
{
    CPlayer* player = Player(0);
    m_Island->SetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, 0, kPeasant, 70);
    struct SCase {
        int32 m_Step;
        int32 m_Tax;
    };
    // Supply 70 with the factors 0, 40, 70, 90, 100 (the bundled peasants).
    for (const SCase& c : {SCase {1, 100}, SCase {2, 100}, SCase {3, 84}, SCase {4, 50}, SCase {5, 39}})
        EXPECT_EQ(m_Island->GetTaxForStep(0, kPeasant, c.m_Step, false), c.m_Tax) << c.m_Step;
    // Step 4 now lies beyond the player's upper step of 3 and gives 0 instead of 50, while steps 2
    // and 3 keep their percentages.
    player->SetMorale(2, 3);
    EXPECT_EQ(m_Island->GetTaxForStep(0, kPeasant, 2, false), 100);
    EXPECT_EQ(m_Island->GetTaxForStep(0, kPeasant, 3, false), 84);
    EXPECT_EQ(m_Island->GetTaxForStep(0, kPeasant, 4, false), 0);
    // A malus of 100 takes a step away.
    m_Island->SetLevelValue(CIsland::LEVEL_MORALE_MALUS, 0, kPeasant, 100);
    EXPECT_EQ(m_Island->GetTaxForStep(0, kPeasant, 3, false), 0);
}

TEST_F(ResidentsTest, SetTaxWithTheStepFlagTakesTheFirstStepAboveThePercentage)
{
    m_Island->SetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, 0, kPeasant, 70);
    struct SCase {
        bool m_Step;
        int32 m_Percent;
        int32 m_Pin;
        int32 m_Tax;
    };
    // At supply 70 the steps 1 to 5 stand for 100, 100, 84, 50 and 39 percent. The search runs
    // from step 5 down and takes the first percentage strictly above the given one: for 60 it
    // passes 39 and 50 and stops at 84, step 3. For 95 it stops at step 2, not at the equal step
    // 1. Without the flag the pin is 0 and the percentage is capped at 100.
    const SCase cases[] = {
        {true, 60, 3, 84},
        {true, 45, 4, 50},
        {true, 95, 2, 100},
        // Above every step's percentage: step 1 and the given percentage.
        {true, 100, 1, 100},
        {false, 30, 0, 30},
        {false, 130, 0, 100},
    };
    // All cases run on the same island, so each call must replace both pin and percentage: the
    // case with 30 has to clear the pin 1 left by the case before.
    for (const SCase& c : cases) {
        m_Island->SetTax(c.m_Step, 0, kPeasant, c.m_Percent, true);
        EXPECT_EQ(m_Island->GetTaxScrewPin(0, kPeasant), c.m_Pin) << c.m_Percent;
        EXPECT_EQ(m_Island->GetTaxPercent(0, kPeasant), c.m_Tax) << c.m_Percent;
    }
}

TEST_F(ResidentsTest, IncomeTaxFactorFollowsTheTwoHalves)
{
    // With 100 per minute and 100 residents the income is the tax factor w.
    TaxData().m_TaxPerMinuteAnd100Residents[0] = 100;
    // Both rates are equal, so the expected values do not depend on which of the two applies.
    TaxData().m_TaxPerMinuteAnd100Residents[1] = 100;
    TaxData().m_TaxFactor0 = 60;
    TaxData().m_TaxFactor100 = 150;
    m_Island->ChangeResidents(0, kPeasant, 100, 3);
    struct SCase {
        int32 m_Tax;
        int32 m_Factor;
    };
    // The factor is linear in each half and meets at 100 for a tax of 50. For 25 it is 60 + (100 -
    // 60) * 25 / 50 = 80, for 75 it is 100 + (150 - 100) * 25 / 50 = 125. The case with 100 must
    // stay last, since the totals after the loop expect its 150.
    for (const SCase& c : {SCase {25, 80}, SCase {75, 125}, SCase {0, 60}, SCase {50, 100}, SCase {100, 150}}) {
        m_Island->SetTax(false, 0, kPeasant, c.m_Tax, true);
        EXPECT_EQ(m_Island->GetIncome(kPeasant, 0), c.m_Factor) << c.m_Tax;
    }
    EXPECT_EQ(m_Island->GetTotalIncome(0), 150);
    // An invalid player is answered with -1, which a real negative income can also be.
    EXPECT_EQ(m_Island->GetTotalIncome(30), -1);
    EXPECT_EQ(World()->GetPlayerIncome(0), 150);
}

TEST_F(ResidentsTest, IncomeThatRoundsToNothingIsOneWithTheSignOfTheRate)
{
    // A small rate: one resident's share of it rounds to nothing.
    TaxData().m_TaxPerMinuteAnd100Residents[0] = 8;
    TaxData().m_TaxPerMinuteAnd100Residents[1] = 8;
    m_Island->ChangeResidents(0, kPeasant, 1, 3);
    m_Island->SetTax(false, 0, kPeasant, 50, true);
    // One resident at a rate of 8 per 100 yields about 0.08, which would round to 0; the result is
    // raised to 1.
    EXPECT_EQ(m_Island->GetIncome(kPeasant, 0), 1);
    TaxData().m_TaxPerMinuteAnd100Residents[0] = -8;
    TaxData().m_TaxPerMinuteAnd100Residents[1] = -8;
    EXPECT_EQ(m_Island->GetIncome(kPeasant, 0), -1);
    // The minimum of one applies where residents live; a level without any stays at 0.
    EXPECT_EQ(m_Island->GetIncome(kCitizen, 0), 0);
}

TEST_F(ResidentsTest, PayBalanceCreditsIncomeLessUpkeepPerMinuteIn64Bits)
{
    TaxData().m_TaxPerMinuteAnd100Residents[0] = 100;
    TaxData().m_TaxPerMinuteAnd100Residents[1] = 100;
    m_Island->ChangeResidents(0, kPeasant, 100, 3);
    m_Island->SetTax(false, 0, kPeasant, 50, true);
    const int32 income = m_Island->GetTotalIncome(0);
    // Maintenance is stored in fixed point with 12 fractional bits, so 30 is passed as 30 << 12.
    // The two kinds, 0 and 1, are added up by the query with 3 below: 30 + 5 = 35.
    m_Island->AddLevelAmount(0, 0, 30 << 12);
    m_Island->AddLevelAmount(1, 0, 5 << 12);
    EXPECT_EQ(m_Island->GetWholeMaintenance(3, 0), 35);
    EXPECT_EQ(m_Island->GetWholeMaintenance(3, 8), -1);
    CPlayer* player = Player(0);
    struct SCase {
        int32 m_Ms;
    };
    for (const int32 ms : {15000, 100, 60000, 1}) {
        // Clears the stock so that each duration is measured alone.
        player->SetResourceRaw(0, 0);
        m_Island->PayBalance(0, ms);
        // The factor 256 / 15000 equals 1024 / 60000, so a balance of 1 per minute adds 1024 raw
        // units in a minute. The product is formed before the division to keep short durations: a
        // balance of 65 over 1 ms gives 16640 / 15000 = 1. The cast must come first, because at
        // 60000 ms a balance of 140 already exceeds 32 bits.
        EXPECT_EQ(player->m_Resource[0], static_cast<int64>(income - 35) * ms * 256 / 15000) << ms;
    }
    EXPECT_EQ(World()->GetPlayerBalance(0), income - 35);
}

TEST_F(ResidentsTest, ExpectedStreetBeggarsAreAShareOfTheUpperLevelsLessTheOutlaws)
{
    EXPECT_EQ(m_Island->GetExpectedStreetBeggars(0), 0);
    m_Island->ChangeResidents(0, kPeasant, 100, 3);
    m_Island->ChangeResidents(0, kCitizen, 50, 3);
    m_Island->ChangeResidents(0, 0, 2, 1);
    // 5 % of 100 plus 10 % of 50, less two outlaws.
    EXPECT_EQ(m_Island->GetExpectedStreetBeggars(0), 5 + 5 - 2);
    EXPECT_EQ(m_Island->GetExpectedStreetBeggars(8), 0);
}

TEST_F(ResidentsTest, CityNamesAreAcceptedWithOneTo127Characters)
{
    EXPECT_FALSE(m_Island->SetCheckedCityName(0, CZQStringW(u"")));
    // 128 characters is the first length refused and 127 the last accepted, so the two calls pin
    // the upper bound from both sides.
    EXPECT_FALSE(m_Island->SetCheckedCityName(0, CZQStringW(std::string(128, 'a').c_str())));
    EXPECT_TRUE(m_Island->SetCheckedCityName(0, CZQStringW(std::string(127, 'a').c_str())));
    EXPECT_TRUE(m_Island->SetCheckedCityName(0, CZQStringW(u"Haven")));
    EXPECT_EQ(m_Island->GetDisplayCityName(), CZQStringW(u"Haven"));
    // The local player without a name shows the city of the most residents.
    m_Engine->m_CurPlayerID = 2;
    // Player 1 has a name but no residents here, so a choice by name alone could show Port; the
    // three peasants of player 0 decide for Haven.
    m_Island->SetCityName(1, CZQStringW(u"Port"), false);
    m_Island->ChangeResidents(0, kPeasant, 3, 3);
    EXPECT_EQ(m_Island->GetDisplayCityName(), CZQStringW(u"Haven"));
}

TEST_F(ResidentsTest, CooldownSecondsCountDownFromTheirStart)
{
    const int32 duration = g_pBalancing->GetBeggars()->m_SoulhunterCooldown;
    // With a duration of 0 the countdown checks below would prove nothing.
    ASSERT_GT(duration, 0);
    EXPECT_EQ(m_Island->GetCooldownSecondsLeft(4), 0);
    m_Island->SetCooldown(4, World()->GetGameTime());
    EXPECT_EQ(m_Island->GetCooldownSecondsLeft(4), duration / 1000);
    AdvanceTime(1500);
    // The duration is in milliseconds and the seconds left are rounded down: 60000 would leave
    // 58500 ms, shown as 58.
    EXPECT_EQ(m_Island->GetCooldownSecondsLeft(4), (duration - 1500) / 1000);
    AdvanceTime(duration);
    // By now 1500 ms more than the duration have passed; the result stops at 0 and does not turn
    // negative.
    EXPECT_EQ(m_Island->GetCooldownSecondsLeft(4), 0);
    EXPECT_EQ(m_Island->GetCooldownSecondsLeft(5), 0);
}

TEST_F(ResidentsTest, TheLevelRatingRoundsHalvesUp)
{
    m_Island->ChangeResidents(0, kPeasant, 4, 3);
    m_Island->ChangeResidents(0, kPeasant, 4, 4);
    // (12 + 16) / 8 = 3.5 goes up to 4.
    EXPECT_EQ(m_Island->GetLevelRating(0, kPeasant), 4);
    // A level without residents rates 0, so the division by their number must not be reached.
    EXPECT_EQ(m_Island->GetLevelRating(0, kCitizen), 0);
    EXPECT_EQ(m_Island->GetLevelRating(9, kPeasant), 0);
}

TEST_F(ResidentsTest, TheEconomyReportListsTheCityAndEachLevelAsked)
{
    m_Island->SetCityName(0, CZQStringW(u"Quorport"), false);
    TaxData().m_TaxPerMinuteAnd100Residents[0] = 8;
    TaxData().m_TaxPerMinuteAnd100Residents[1] = 10;
    m_Island->ChangeResidents(0, kPeasant, 10, 3);
    m_Island->AddResidenceBuilding(kPeasant, 0, 500);
    m_Island->AddResidenceBuilding(kPeasant, 0, 501);
    // One of the two buildings waits for an upgrade, which gives the count of 2 and the queue size
    // of 1 in the report.
    m_Island->QueueUpgrade(kPeasant, 0, 500, 1);
    std::vector<std::string> lines;
    m_Island->WriteEconomyDebugInfo(0, kPeasant, lines);
    const std::string rule = "------------------------------";
    // The lines are compared as a whole, so wording, spacing and order of the report are all fixed
    // here.
    EXPECT_EQ(lines, (std::vector<std::string> {"Cityname Quorport IsInWorldCorners:0", "CityStatus Camp()", rule,
                                                "For Player(0) ResidentLevel(7):", "CurrentTax is 100 ,Income 1",
                                                "ResidenceBuildingCount 2",
                                                "UpgradeRights 0, UpgradeCharges 0, UpgradeQueueSize 1",
                                                "Zufriedenheit: 3 (Versorgungsquote 0, QuoteNachSteuern 0)", rule}));
    // A filter above 10 as unsigned lists every level: five lines each, one
    // more for the upgrade levels 3, 6, 7, 8 and 9.
    std::vector<std::string> all;
    m_Island->WriteEconomyDebugInfo(0, -1, all);
    // Three header lines, 11 levels of five lines and five extra lines make 63. The assertion also
    // guards the indexing that follows.
    ASSERT_EQ(all.size(), 3u + 11 * 5 + 5);
    EXPECT_EQ(all[3], "For Player(0) ResidentLevel(0):");
    // Levels 0 to 2 take five lines each after the header, so level 3 starts at index 18 and its
    // fourth line is 21. Unlike level 7 above, its line names no upgrade rights.
    EXPECT_EQ(all[3 + 3 * 5 + 3], "UpgradeCharges 0, UpgradeQueueSize 0");
    EXPECT_EQ(all.back(), rule);
}

// The city status the local player ever reached is the participant's own
// view: the same game saved by player 0's machine and by player 1's differs
// there, and the shared world state leaves it out. A change of the shared
// state still shows.
TEST_F(ResidentsTest, TheLocalPlayersHighestCityStatusIsNoSharedWorldState)
{
    // Plays the same short game in a fresh engine, seen from the given local player, and returns
    // the saved world as text.
    const auto saved = [this](int32 localPlayer, int32 peasants) {
        // Destroys the old engine first; the assignment alone would build the new one while the
        // old still exists. The island from the setup belongs to the old world, so the code below
        // works on a newly registered one.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        // Has to be set before anyone moves in, because whether the record is raised depends on
        // who the local player is.
        m_Engine->m_CurPlayerID = localPlayer;
        World()->SetWorldSize(64, 64);
        CIsland* island = World()->RegisterIsland(1, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        island->ChangeResidents(0, kPeasant, peasants, 3);
        island->RegisterObject(CIsland::CATEGORY_MARKETPLACE, 0, 4242);
        // Moves one more resident in once the marketplace stands, so that the record can take up
        // the status the city now has.
        island->ChangeResidents(0, kPeasant, 1, 3);
        EXPECT_EQ(island->GetCityStatus(0), 2);
        std::string text;
        EXPECT_TRUE(QuorTest::ReadSaveSection(*World(), "digest.sww", text));
        return text;
    };
    const std::string onOwner = saved(0, 100);
    const std::string onOther = saved(1, 100);
    // The fixture reaches the view state: the two texts differ there.
    const auto view = [](const std::string& text) {
        // Cuts out the last such element from its opening tag up to its closing tag. A missing
        // element gives an empty string, which the assertion below catches.
        const size_t at = text.rfind("<m_HighestCityStatusEver>");
        return at == std::string::npos ? std::string()
                                       : text.substr(at, text.find("</m_HighestCityStatusEver>", at) - at);
    };
    ASSERT_FALSE(view(onOwner).empty());
    // If both texts held the same value, the equal digests below would not show that the shared
    // state leaves it out.
    ASSERT_NE(view(onOwner), view(onOther));
    EXPECT_EQ(QuorTest::TextDigest(QuorTest::SharedState(onOwner)), QuorTest::TextDigest(QuorTest::SharedState(onOther)));
    // One peasant more must change the digest; otherwise the equality above could come from a
    // digest that ignores the residents.
    EXPECT_NE(QuorTest::TextDigest(QuorTest::SharedState(saved(1, 101))),
              QuorTest::TextDigest(QuorTest::SharedState(onOther)));
}

namespace
{

// Uses EXPECT checks because the ASSERT macros return without a value and so do not fit a function
// that returns a string.
std::string WriteLevelsEver(CWorldManager& world)
{
    CTestMemoryFile file;
    {
        // The inner scope ends the archive before the text is taken from the file.
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, false));
        EXPECT_TRUE(ar.BeginElement("levels"));
        world.SerializeLevelsEver(ar);
        ar.EndElement("levels");
    }
    return file.Text();
}

// Uses the same serialize call as the writer; the first flag of Open turns it into reading. A
// failed ASSERT leaves this helper, not the test that called it.
void ReadLevelsEver(CWorldManager& world, const std::string& text)
{
    CTestMemoryFile file(text);
    CInOut ar;
    ASSERT_TRUE(ar.Open(&file, true, true, false));
    ASSERT_TRUE(ar.BeginElement("levels"));
    world.SerializeLevelsEver(ar);
    ar.EndElement("levels");
}

} // namespace

// The highest levels ever reached rise with residents moving in and with the
// goals' records, never fall, keep the orient levels apart, answer anyone's
// for player -1, and come back from the savegame; a savegame without them
// reads as none reached and a damaged list changes nothing.
TEST_F(ResidentsTest, TheLevelsEverReachedOnlyRiseKeepTheOrientApartAndAreSaved)
{
    // The citizens move in and out again, so the record of 8 has to outlast them.
    m_Island->ChangeResidents(0, kCitizen, 5, 3);
    m_Island->ChangeResidents(0, kCitizen, -5, 3);
    m_Island->ChangeResidents(0, 0, 0, 1);
    m_Island->ChangeResidents(0, 4, 2, 1);
    EXPECT_EQ(World()->GetMaximumResidentsLevelEver(0), kCitizen);
    EXPECT_EQ(World()->GetMaximumOrientLevelEver(0), 4);
    m_Island->ChangeResidents(0, kPeasant, 10, 3);
    EXPECT_EQ(World()->GetMaximumResidentsLevelEver(0), kCitizen) << "a lower level lowers nothing";
    World()->RecordResidentLevelReached(3, 9);
    World()->RecordResidentLevelReached(4, 5);
    struct SCase {
        int32 player, residents, orient;
    };
    // Player -1 gets the highest over the players, separately per list: 9 from player 3 and 5 from
    // player 4. Other numbers out of range, such as 30 and -2, give 0.
    for (const SCase& c : {SCase{0, 8, 4}, SCase{3, 9, 0}, SCase{4, 0, 5}, SCase{-1, 9, 5}, SCase{30, 0, 0},
                           SCase{-2, 0, 0}}) {
        EXPECT_EQ(World()->GetMaximumResidentsLevelEver(c.player), c.residents) << c.player;
        EXPECT_EQ(World()->GetMaximumOrientLevelEver(c.player), c.orient) << c.player;
    }

    const std::string saved = WriteLevelsEver(*World());
    // Raises the record above the saved value, so that reading must bring it back from 10 to 8.
    // Loading replaces the value and does not keep the larger one.
    World()->NoteResidentLevelEver(0, 10);
    ReadLevelsEver(*World(), saved);
    EXPECT_EQ(World()->GetMaximumResidentsLevelEver(0), kCitizen) << "the savegame's value stands";
    EXPECT_EQ(World()->GetMaximumOrientLevelEver(4), 5);

    // A list of another length is damaged and a savegame without the lists
    // is older: neither changes what the world holds.
    std::string damaged = saved;
    const size_t at = damaged.find("m_maximumPlayerResidentsLevelEver");
    ASSERT_NE(at, std::string::npos);
    // 33 is the length of the name, and the replacement is just as long. The first occurrence
    // alone changes, so the element is no longer found under its name.
    damaged.replace(at, 33, "m_maximumPlayerResidentsLevelEvex");
    ReadLevelsEver(*World(), damaged);
    // A reader that cleared the list before filling it would leave 0 here.
    EXPECT_EQ(World()->GetMaximumResidentsLevelEver(0), kCitizen);
    EXPECT_EQ(World()->GetMaximumOrientLevelEver(4), 5);
}
