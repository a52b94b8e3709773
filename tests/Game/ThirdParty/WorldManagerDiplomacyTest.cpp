// The world manager's diplomacy between two players on the bundled map:
// treaty offers and answers, dissolving, gold, tributes, assistance and
// military support.
#include "tests/Game/Player/PlayerDisasterSupport.h"

#include "Game/KIEngine/KIProfile.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDefinitions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using namespace PlayerDisasterTest;

// This number is also written out as text in the GUID that GiveCorsairMilitarySupport searches
// for, so the two have to be changed together.
constexpr int32 kCorsairProfile = 30004;
// The cost and the percentage are both written into the profile and used in the expectations, so
// the support test follows them when they change.
constexpr int32 kHonourCost = 500;
constexpr int32 kSupportPercentage = 60;

class WorldManagerDiplomacyTest : public CDisasterWorld
{
protected:
    // Player 1 plays its profile without the parts of a computer party, so
    // that every offer and order waits for an answer.
    void SetUp() override
    {
        CDisasterWorld::SetUp();
        if (CKIProfile* ki = Player(1)->m_KIProfile) {
            // The old data is freed before its pointer is overwritten, as nothing else here would
            // free it. The replacement is only default-constructed, with no further set-up, which
            // is what leaves offers and orders standing until a test answers them.
            delete ki->m_ThirdPartyData;
            ki->m_ThirdPartyData = new CThirdPartyData();
        }
    }
    // Each player keeps its own status towards the other, so both sides are written. This sets the
    // starting point directly, without an offer or an answer.
    void SetTreaty(int32 a, int32 b, int32 status)
    {
        Player(a)->SetTreatyStatus(b, status);
        Player(b)->SetTreatyStatus(a, status);
    }
    // Resource 0 is the gold, resource 1 (used further down) the honour. The amount is replaced,
    // not added to, so every table case can start from the same sum.
    void Gold(int32 player, int64 whole) { Player(player)->SetResource(0, whole); }
    int64 GoldOf(int32 player) { return Player(player)->GetResource(0); }
    // The copy's corsair gets a military-support group; the profiles are read again.
    void GiveCorsairMilitarySupport()
    {
        // The path is relative, so the working directory has to be the copied game folder.
        const char* file = "data/config/ai/AIProfiles.xml";
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string xml = text.str();
        const size_t corsair = xml.find("<GUID>30004</GUID>");
        // A failed ASSERT returns from this helper only; the test that called it goes on. The
        // helper has to stay void for ASSERT to compile.
        ASSERT_NE(corsair, std::string::npos);
        // Searching from the GUID onwards skips the groups of profiles that stand earlier in the
        // text.
        const size_t standardEnd = xml.find("</Standard>", corsair);
        ASSERT_NE(standardEnd, std::string::npos);
        // 11 is the length of the closing Standard tag, so the new group lands right behind it as
        // a sibling, not inside it.
        xml.insert(standardEnd + 11, "<MilitarySupport><HonourCost>" + std::to_string(kHonourCost)
                                         + "</HonourCost><SuccessPercentage>" + std::to_string(kSupportPercentage)
                                         + "</SuccessPercentage></MilitarySupport>");
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before Load reads the file in the next one.
        std::ofstream(file, std::ios::trunc) << xml;
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // The profile is set again after the reload, and the two asserts below then prove that the
        // player sees the new group and not the definitions read earlier.
        Player(3)->SetProfile(kCorsairProfile);
        ASSERT_NE(Player(3)->GetProfileData(), nullptr);
        ASSERT_NE(Player(3)->GetProfileData()->GetMilitarySupport(), nullptr);
    }
};

} // namespace

TEST_F(WorldManagerDiplomacyTest, DissolvingStepsEachStatusDownOnceOnBothSides)
{
    struct SCase {
        int32 m_Status;
        int32 m_After; // the same status: nothing changes
    };
    // A pact does not fall to the treaty of its own kind but to the treaty one kind lower: a trade
    // pact and a trade treaty both end at the peace treaty. War and no status at all are the
    // floor.
    const SCase cases[] = {
        {TREATY_NONE, TREATY_NONE},
        {TREATY_WAR, TREATY_WAR},
        {TREATY_PEACETREATY, TREATY_WAR},
        {TREATY_PEACEPACT, TREATY_WAR},
        {TREATY_TRADETREATY, TREATY_PEACETREATY},
        {TREATY_TRADEPACT, TREATY_PEACETREATY},
        {TREATY_ALLIANCETREATY, TREATY_TRADETREATY},
        {TREATY_ALLIANCEPACT, TREATY_TRADETREATY},
    };
    for (const SCase& c : cases) {
        SetTreaty(0, 1, c.m_Status);
        // With an amount of 0 the step is taken within the call. The result tells whether anything
        // changed: true for a trade pact that becomes a peace treaty, false for a war that stays a
        // war.
        EXPECT_EQ(m_World->DissolveTreaty(0, 1, c.m_Status, 0, true), c.m_After != c.m_Status) << c.m_Status;
        EXPECT_EQ(Player(0)->GetTreatyStatus(1), c.m_After) << c.m_Status;
        EXPECT_EQ(Player(1)->GetTreatyStatus(0), c.m_After) << c.m_Status;
    }
    // The status named is the one stepped from; a pair already below it stays.
    SetTreaty(0, 1, TREATY_PEACETREATY);
    EXPECT_FALSE(m_World->DissolveTreaty(0, 1, TREATY_TRADETREATY, 0, true));
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
    // A missing player, or oneself.
    SetTreaty(0, 1, TREATY_TRADETREATY);
    // The pair holds a trade treaty, which could be lowered, so a call that wrongly went through
    // would show in the status checked last.
    EXPECT_FALSE(m_World->DissolveTreaty(0, 30, TREATY_TRADETREATY, 0, true));
    EXPECT_FALSE(m_World->DissolveTreaty(-1, 1, TREATY_TRADETREATY, 0, true));
    EXPECT_FALSE(m_World->DissolveTreaty(1, 1, TREATY_TRADETREATY, 0, true));
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), TREATY_TRADETREATY);
}

TEST_F(WorldManagerDiplomacyTest, TheWorldCommandStepsTheTreatyDown)
{
    // A record is the command, the count of its arguments, then the arguments. The first one sent
    // below becomes the command, 4, 0, 1, TREATY_TRADEPACT, 0.
    auto send = [this](const std::vector<int32>& args) {
        std::vector<int32> record {CWorldManager::kCmdStepTreatyDown, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        m_World->HandleMessage(record.data(), 0);
    };
    SetTreaty(0, 1, TREATY_TRADEPACT);
    send({0, 1, TREATY_TRADEPACT, 0});
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), TREATY_PEACETREATY);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
    // A short record is dropped.
    send({0, 1, TREATY_PEACETREATY});
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
    // The same values as in the dropped record, now with the fourth argument: only the missing one
    // had kept the treaty from falling.
    send({0, 1, TREATY_PEACETREATY, 0});
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_WAR);
}

TEST_F(WorldManagerDiplomacyTest, AnAmountMakesDissolvingAPayOrLoseDemand)
{
    struct SCase {
        const char* m_Name;
        bool m_Pay;
        int64 m_Gold;
        int32 m_After;
        int64 m_GoldAfter;
        int64 m_DemanderGoldAfter;
    };
    // Paying 300 of 1000 leaves 700, gives the demander 300 and keeps the alliance treaty. With
    // 299 the will to pay does not help: no gold moves, and the treaty falls as if the demand had
    // been refused.
    const SCase cases[] = {
        {"paid", true, 1000, TREATY_ALLIANCETREATY, 700, 300},
        {"refused", false, 1000, TREATY_TRADETREATY, 1000, 0},
        {"short of gold", true, 299, TREATY_TRADETREATY, 299, 0},
    };
    for (const SCase& c : cases) {
        SetTreaty(0, 1, TREATY_ALLIANCETREATY);
        // The demander starts with nothing, so its gold at the end is exactly what it was paid.
        Gold(0, 0);
        Gold(1, c.m_Gold);
        // True means here that the demand was placed, not that the treaty was lowered.
        ASSERT_TRUE(m_World->DissolveTreaty(0, 1, TREATY_ALLIANCETREATY, 300, true)) << c.m_Name;
        // Nothing is lowered before the answer; the demand stands at the other player.
        EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_ALLIANCETREATY) << c.m_Name;
        // The demand is kept in two places at the player asked to pay: the treaty offer holds the
        // status to fall to, the tribute order the gold that prevents it.
        EXPECT_EQ(Player(1)->GetTreatyOffer(0), TREATY_TRADETREATY) << c.m_Name;
        EXPECT_EQ(Player(1)->GetTributeOrder(0), 300) << c.m_Name;
        // The demander is named first, the player who answers second. The result is true only if
        // the gold was really paid.
        EXPECT_EQ(m_World->AnswerTributeOrder(0, 1, c.m_Pay), c.m_Pay && c.m_Gold >= 300) << c.m_Name;
        EXPECT_EQ(Player(0)->GetTreatyStatus(1), c.m_After) << c.m_Name;
        EXPECT_EQ(Player(1)->GetTreatyStatus(0), c.m_After) << c.m_Name;
        EXPECT_EQ(GoldOf(1), c.m_GoldAfter) << c.m_Name;
        EXPECT_EQ(GoldOf(0), c.m_DemanderGoldAfter) << c.m_Name;
        // Any answer clears both halves of the demand; -1 stands for no offer and 0 for no order.
        EXPECT_EQ(Player(1)->GetTreatyOffer(0), -1) << c.m_Name;
        EXPECT_EQ(Player(1)->GetTributeOrder(0), 0) << c.m_Name;
        // Answered once: a second answer finds nothing.
        EXPECT_FALSE(m_World->AnswerTributeOrder(0, 1, true)) << c.m_Name;
    }
}

TEST_F(WorldManagerDiplomacyTest, WarIsDeclaredAtOnceAndOtherTreatiesWaitForTheAnswer)
{
    SetTreaty(0, 1, TREATY_TRADETREATY);
    // War needs no consent: both sides change within the call and no offer is left at the other
    // player.
    m_World->OfferTreaty(0, 1, TREATY_WAR, 0);
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), TREATY_WAR);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_WAR);
    EXPECT_EQ(Player(1)->GetTreatyOffer(0), -1);

    m_World->OfferTreaty(0, 1, TREATY_PEACETREATY, 0);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_WAR);
    EXPECT_EQ(Player(1)->GetTreatyOffer(0), TREATY_PEACETREATY);
    // The answer names the offerer first, then the answering player, and repeats the treaty and
    // the amount of the offer.
    EXPECT_TRUE(m_World->AnswerTreatyOffer(0, 1, TREATY_PEACETREATY, 0, true));
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), TREATY_PEACETREATY);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
    EXPECT_EQ(Player(1)->GetTreatyOffer(0), -1);
    // Missing players and treaties outside the table are no offers.
    m_World->OfferTreaty(0, 30, TREATY_TRADETREATY, 0);
    m_World->OfferTreaty(0, 1, 8, 0);
    m_World->OfferTreaty(0, 1, TREATY_NONE, 0);
    EXPECT_EQ(Player(1)->GetTreatyOffer(0), -1);
}

TEST_F(WorldManagerDiplomacyTest, AnswersPayTheAmountAndOnlyAStandingOfferIsAnswered)
{
    struct SCase {
        const char* m_Name;
        // The sign gives the direction: a positive amount goes from the offerer to the receiver, a
        // negative one from the receiver to the offerer.
        int32 m_Amount;
        bool m_Accept;
        // Whether the treaty comes into force, which is also the result of the answer. An accepted
        // offer still gives false when the payer lacks the gold.
        bool m_Set;
        int64 m_OffererGold, m_ReceiverGold;
    };
    // Both start with 500. An amount of 200 ends at 300 and 700, -200 at 700 and 300. At 501 or
    // -501 the payer is one short, so neither gold nor treaty changes.
    const SCase cases[] = {
        {"accepted", 0, true, true, 500, 500},
        {"payment offered", 200, true, true, 300, 700},
        {"payment asked for", -200, true, true, 700, 300},
        {"declined", 200, false, false, 500, 500},
        {"payment above the offerer's gold", 501, true, false, 500, 500},
        {"asked for above the receiver's gold", -501, true, false, 500, 500},
    };
    for (const SCase& c : cases) {
        SetTreaty(0, 1, TREATY_PEACETREATY);
        Gold(0, 500);
        Gold(1, 500);
        m_World->OfferTreaty(0, 1, TREATY_TRADETREATY, c.m_Amount);
        EXPECT_EQ(m_World->AnswerTreatyOffer(0, 1, TREATY_TRADETREATY, c.m_Amount, c.m_Accept), c.m_Set) << c.m_Name;
        const int32 expected = c.m_Set ? TREATY_TRADETREATY : TREATY_PEACETREATY;
        EXPECT_EQ(Player(0)->GetTreatyStatus(1), expected) << c.m_Name;
        EXPECT_EQ(Player(1)->GetTreatyStatus(0), expected) << c.m_Name;
        EXPECT_EQ(GoldOf(0), c.m_OffererGold) << c.m_Name;
        EXPECT_EQ(GoldOf(1), c.m_ReceiverGold) << c.m_Name;
        // The offer is used up by the answer even when it was declined or the payment failed; it
        // would have to be made anew.
        EXPECT_EQ(Player(1)->GetTreatyOffer(0), -1) << c.m_Name;
    }
    // No offer, another treaty than offered, or the offerer answering itself.
    SetTreaty(0, 1, TREATY_PEACETREATY);
    EXPECT_FALSE(m_World->AnswerTreatyOffer(0, 1, TREATY_ALLIANCEPACT, 0, true));
    m_World->OfferTreaty(0, 1, TREATY_TRADETREATY, 0);
    EXPECT_FALSE(m_World->AnswerTreatyOffer(0, 1, TREATY_ALLIANCEPACT, 0, true));
    // The roles are swapped here: no offer of player 1 stands at player 0.
    EXPECT_FALSE(m_World->AnswerTreatyOffer(1, 0, TREATY_TRADETREATY, 0, true));
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
    // Answers that do not match leave the standing offer alone, unlike a matching answer that
    // fails for want of gold.
    EXPECT_EQ(Player(1)->GetTreatyOffer(0), TREATY_TRADETREATY);
}

TEST_F(WorldManagerDiplomacyTest, GiveMoneyMovesWholeGoldItHas)
{
    struct SCase {
        const char* m_Name;
        int32 m_From, m_To, m_Amount;
        bool m_Moved;
    };
    // The whole 1000 may be given, 1001 may not; there is no partial payment. A refused gift costs
    // the giver nothing, even when the receiver does not exist.
    const SCase cases[] = {
        {"part", 0, 1, 250, true},
        {"all", 0, 1, 1000, true},
        {"more than it has", 0, 1, 1001, false},
        {"nothing", 0, 1, 0, false},
        {"negative", 0, 1, -5, false},
        {"to a missing player", 0, 30, 10, false},
        {"to itself", 0, 0, 10, false},
    };
    for (const SCase& c : cases) {
        Gold(0, 1000);
        // The receiver starts above zero so that adding can be told from overwriting: a gift of
        // 250 has to end at 257.
        Gold(1, 7);
        EXPECT_EQ(m_World->GiveMoney(c.m_From, c.m_To, c.m_Amount, false), c.m_Moved) << c.m_Name;
        EXPECT_EQ(GoldOf(0), c.m_Moved ? 1000 - c.m_Amount : 1000) << c.m_Name;
        EXPECT_EQ(GoldOf(1), c.m_Moved ? 7 + c.m_Amount : 7) << c.m_Name;
    }
}

TEST_F(WorldManagerDiplomacyTest, ATributeOrderStandsAtTheReceiverUntilAnswered)
{
    SetTreaty(0, 1, TREATY_PEACETREATY);
    Gold(0, 0);
    Gold(1, 900);
    // An order of nothing or to a missing player is refused and stores nothing.
    EXPECT_FALSE(m_World->OrderTribute(0, 1, 0, 1));
    EXPECT_FALSE(m_World->OrderTribute(0, 30, 100, 1));
    EXPECT_EQ(Player(1)->GetTributeOrder(0), 0);
    ASSERT_TRUE(m_World->OrderTribute(0, 1, 400, 1));
    EXPECT_EQ(Player(1)->GetTributeOrder(0), 400);
    // Placing the order moves no gold yet; only the answer does.
    EXPECT_EQ(GoldOf(1), 900);
    // A plain order refused takes no treaty away.
    EXPECT_FALSE(m_World->AnswerTributeOrder(0, 1, false));
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
    EXPECT_EQ(GoldOf(1), 900);
    // The refusal used up the first order, so it is placed again before it can be paid: 900 - 400
    // leaves 500.
    ASSERT_TRUE(m_World->OrderTribute(0, 1, 400, 1));
    EXPECT_TRUE(m_World->AnswerTributeOrder(0, 1, true));
    EXPECT_EQ(GoldOf(1), 500);
    EXPECT_EQ(GoldOf(0), 400);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
}

TEST_F(WorldManagerDiplomacyTest, DemandedAssistanceIsStoredAtTheAlly)
{
    m_World->DemandAssistance(0, 2, 5);
    // The demand is kept at the player asked, under the one who asked, and is not mirrored at the
    // asker.
    EXPECT_TRUE(Player(2)->IsDemandedAssistancePlayer(0, 5));
    EXPECT_FALSE(Player(0)->IsDemandedAssistancePlayer(2, 5));
    m_World->DemandAssistance(0, 2, 6);
    EXPECT_TRUE(Player(2)->IsDemandedAssistancePlayer(0, 6));
    m_World->DemandAssistance(0, 30, 6);
    // A demand on oneself is not stored, and one on a missing player has to pass without effect.
    m_World->DemandAssistance(3, 3, 6);
    EXPECT_FALSE(Player(3)->IsDemandedAssistancePlayer(3, 6));
}

TEST_F(WorldManagerDiplomacyTest, MilitarySupportNeedsTheGroupTheHonourAndAFreeShipClaim)
{
    const int64 total = m_World->GetShipClaimTotal(0);
    const int64 free = total - m_World->GetShipClaimUsed(0);
    // The steps below use up the free claims and give one back, which needs at least one to begin
    // with.
    ASSERT_GT(free, 0) << "the bundled map's residents give player 0 a free ship claim";
    // Without the group nobody supports.
    Player(3)->SetProfile(kCorsairProfile);
    // The honour is already sufficient here, so the missing group is what the refusal below shows.
    Player(0)->SetResource(1, kHonourCost);
    EXPECT_FALSE(m_World->CanOrderMilitarySupport(0, 3));
    GiveCorsairMilitarySupport();
    EXPECT_TRUE(m_World->CanOrderMilitarySupport(0, 3));
    // One point below the cost is refused; the exact cost, set next, is enough.
    Player(0)->SetResource(1, kHonourCost - 1);
    EXPECT_FALSE(m_World->CanOrderMilitarySupport(0, 3));
    Player(0)->SetResource(1, kHonourCost);
    // Taking all that is free leaves a claim of zero, which alone blocks the order while group and
    // honour are in place.
    m_World->AddShipClaimUsed(0, free);
    EXPECT_FALSE(m_World->CanOrderMilitarySupport(0, 3));
    // A negative amount hands one claim back. One is enough, and the orders below rely on it being
    // free.
    m_World->AddShipClaimUsed(0, -1);
    EXPECT_TRUE(m_World->CanOrderMilitarySupport(0, 3));
    EXPECT_FALSE(m_World->CanOrderMilitarySupport(0, 30));
    EXPECT_FALSE(m_World->CanOrderMilitarySupport(30, 3));

    // Ordering costs the honour and draws once, against the percentage.
    for (const bool succeed : {true, false}) {
        // 540 less the cost of 500 leaves 40 in both rounds: the honour is spent whether or not
        // the support succeeds.
        Player(0)->SetResource(1, kHonourCost + 40);
        // The next draw is chosen by its remainder of 100: 0 to 59 for the success, 60 to 99 for
        // the failure.
        NextDraws({[succeed](uint32 v) { return (static_cast<int32>(v % 100) < kSupportPercentage) == succeed; }});
        EXPECT_EQ(m_World->OrderMilitarySupport(0, 3), succeed);
        EXPECT_EQ(Draws(), 1);
        EXPECT_EQ(Player(0)->GetResource(1), 40);
    }
    // Refused: no cost and no draw.
    MarkDraws();
    // The 40 honour left by the loop is below the cost, so the order is refused before it reaches
    // the draw. A stray draw would shift the later ones of the game's table.
    EXPECT_FALSE(m_World->OrderMilitarySupport(0, 3));
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(Player(0)->GetResource(1), 40);
}

// The clamp is a static function, so this test needs neither the fixture nor a loaded world.
TEST(WorldManagerDiplomacyArithmeticTest, SixtyFourBitResultsAreClampedToThirtyTwo)
{
    // The first factor is made 64 bits wide before multiplying, as the product of 60,000,000,000
    // would overflow a 32-bit int.
    const int64 big = int64 {600000000} * 100;
    struct SCase {
        int64 m_Value;
        int32 m_Clamped;
    };
    // Both limits pass unchanged, and values beyond them stop at the nearer limit. A plain cast
    // would wrap instead and turn the big value into -129,542,144.
    const SCase cases[] = {
        {0, 0},
        {-7, -7},
        {std::numeric_limits<int32>::max(), std::numeric_limits<int32>::max()},
        {std::numeric_limits<int32>::min(), std::numeric_limits<int32>::min()},
        {big, std::numeric_limits<int32>::max()},
        {-big, std::numeric_limits<int32>::min()},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CWorldManager::ClampToInt32(c.m_Value), c.m_Clamped) << c.m_Value;
}
