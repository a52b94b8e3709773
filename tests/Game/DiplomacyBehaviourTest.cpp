/*
 * Checks the chance and cooldown that player 9 reports for a diplomatic action by another player,
 * the actor. The fixture gives player 9 a profile and moves the game clock. A test then stamps a
 * start time for an action and actor, advances the clock, and reads readiness, chance and
 * remaining cooldown back from that stamp. Upgrades held by the actor, not by the owner, change
 * these values. The last tests write the recorded start times to both savegame forms and read
 * hand-written text, including a key that has to fail.
 */
#include "Game/DiplomacyBehaviour.h"

#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Player 9 plays the bundled corsair profile (Ingratiate 40 % / 10 s,
// OrderTribute 40 % / 10 s, Intimidate 30 % / 20 s, Denigrate 90 % / 5 s).
class DiplomacyBehaviourTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The base set-up has to run first, since the profile is set on one of its players.
        Player(9)->SetProfile(30004);
        // Moves the clock off zero, so a recorded start time (1000) differs from the 0 that
        // GetStartTime gives without a record.
        AdvanceTime(1000);
    }
    CDiplomacyBehaviour& Owner() { return Player(9)->m_DiplomacyBehaviour; }
    void GiveUpgrade(int32 player, int32 feature)
    {
        // A failed assertion here ends this helper but not the calling test, which goes on with
        // its own checks.
        CObjectEffect effect;
        effect.m_UpgradeGUID = feature;
        ASSERT_TRUE(Player(player)->m_GlobalUpgrades.Add(effect));
    }
};
} // namespace

TEST_F(DiplomacyBehaviourTest, SettingsComeFromTheOwnersProfile)
{
    // The pair is the chance in percent and the cooldown in milliseconds, so 40 % / 10 s reads as
    // (40, 10000).
    EXPECT_EQ(Owner().GetSettings(DIPLOMACYACTION_INGRATIATE), std::make_pair(40, 10000));
    EXPECT_EQ(Owner().GetSettings(DIPLOMACYACTION_DENIGRATE), std::make_pair(90, 5000));
    // No profile with diplomacy, or no owner: nothing.
    EXPECT_EQ(Player(3)->m_DiplomacyBehaviour.GetSettings(DIPLOMACYACTION_INGRATIATE), std::make_pair(0, 0));
    CDiplomacyBehaviour loose;
    EXPECT_EQ(loose.GetSettings(DIPLOMACYACTION_INGRATIATE), std::make_pair(0, 0));
}

TEST_F(DiplomacyBehaviourTest, ReadinessAndTheChanceGrowingBackOverTheCooldown)
{
    const int32 action = DIPLOMACYACTION_INGRATIATE;
    // No start time is recorded yet, so the action is ready although the clock stands at 1000,
    // well inside a 10000 cooldown counted from 0.
    EXPECT_TRUE(Owner().IsReady(action, 0));
    EXPECT_EQ(Owner().GetChance(action, 0), 40);
    Owner().SetStartTime(action, 0);
    EXPECT_EQ(Owner().GetStartTime(action, 0), 1000);
    struct SStep {
        int32 advance;
        bool ready;
        int32 chance;
        int32 remaining;
    };
    // The advances add up to 0, 2500, 7500, 10000 and 10100 ms since the start. The chance is
    // elapsed * 40 / 10000, so 7500 gives 30. At exactly 10000 the chance is whole and nothing
    // remains, yet the action is not ready: the cooldown must be exceeded.
    const SStep steps[] = {
        {0, false, 0, 10000}, {2500, false, 10, 7500}, {5000, false, 30, 2500}, {2500, false, 40, 0},
        {100, true, 40, 0},
    };
    for (const SStep& step : steps) {
        AdvanceTime(step.advance);
        EXPECT_EQ(Owner().IsReady(action, 0), step.ready) << step.advance;
        EXPECT_EQ(Owner().GetChance(action, 0), step.chance) << step.advance;
        if (step.ready)
            EXPECT_EQ(Owner().GetRemainingCooldown(action, 0), 0);
        else
            EXPECT_EQ(Owner().GetRemainingCooldown(action, 0), step.remaining);
    }
    // Another actor is untouched.
    EXPECT_TRUE(Owner().IsReady(action, 1));
}

TEST_F(DiplomacyBehaviourTest, ActorsFromEightOnAreNeverRecorded)
{
    // Slots run from 0 to 7. An actor outside them on either side must not even create the
    // action's entry, so the map stays empty and the action reads as ready.
    Owner().SetStartTime(DIPLOMACYACTION_ORDERTRIBUTE, 8);
    Owner().SetStartTime(DIPLOMACYACTION_ORDERTRIBUTE, -1);
    EXPECT_TRUE(Owner().m_Data.empty());
    EXPECT_EQ(Owner().GetStartTime(DIPLOMACYACTION_ORDERTRIBUTE, 8), 0);
    EXPECT_TRUE(Owner().IsReady(DIPLOMACYACTION_ORDERTRIBUTE, 8));
}

TEST_F(DiplomacyBehaviourTest, UpgradesOfTheActorChangeChanceAndCooldown)
{
    // +50 % on 40 gives 60.
    GiveUpgrade(0, 20003);
    EXPECT_EQ(Owner().GetChance(DIPLOMACYACTION_INGRATIATE, 0), 60);
    EXPECT_EQ(Owner().GetBaseChance(DIPLOMACYACTION_INGRATIATE, 0), 60);
    EXPECT_EQ(Owner().GetChance(DIPLOMACYACTION_INGRATIATE, 1), 40);
    // +10 and +50 % on 40 give 75; the cooldown is halved.
    GiveUpgrade(0, 20004);
    // The flat bonus comes before the percentage: (40 + 10) * 1.5 = 75, where the other order
    // would give 70.
    EXPECT_EQ(Owner().GetChance(DIPLOMACYACTION_ORDERTRIBUTE, 0), 75);
    EXPECT_EQ(Owner().GetCooldown(DIPLOMACYACTION_ORDERTRIBUTE, 0), 5000);
    // Readiness follows the upgraded cooldown, the growing chance the profile's.
    Owner().SetStartTime(DIPLOMACYACTION_ORDERTRIBUTE, 0);
    AdvanceTime(2500);
    EXPECT_FALSE(Owner().IsReady(DIPLOMACYACTION_ORDERTRIBUTE, 0));
    // 2500 * 40 / 10000 = 10, then +10 and +50 %.
    EXPECT_EQ(Owner().GetChance(DIPLOMACYACTION_ORDERTRIBUTE, 0), 30);
    // 5001 ms have now passed, just over the halved cooldown. Once ready, the full chance applies,
    // not the grown share of 5001 * 40 / 10000.
    AdvanceTime(2501);
    EXPECT_TRUE(Owner().IsReady(DIPLOMACYACTION_ORDERTRIBUTE, 0));
    EXPECT_EQ(Owner().GetChance(DIPLOMACYACTION_ORDERTRIBUTE, 0), 75);
}

TEST_F(DiplomacyBehaviourTest, TheChanceNeverExceedsOneHundred)
{
    for (int32 i = 0; i < 3; ++i)
        GiveUpgrade(0, 20003);
    EXPECT_EQ(Owner().GetChance(DIPLOMACYACTION_INGRATIATE, 0), 100);
    EXPECT_EQ(Owner().GetBaseChance(DIPLOMACYACTION_INGRATIATE, 0), 100);
}

class DiplomacyBehaviourForms : public DiplomacyBehaviourTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DiplomacyBehaviourForms, TheRecordRoundTrips)
{
    // Two actions at different times, one of them in the last slot, 7, show that slots and times
    // keep their places.
    Owner().SetStartTime(DIPLOMACYACTION_INTIMIDATE, 3);
    AdvanceTime(500);
    Owner().SetStartTime(DIPLOMACYACTION_ORDERMILITARYSUPPORT, 7);
    const std::string bytes = WriteMember("m_DiplomacyBehaviour", Owner(), GetParam());
    CDiplomacyBehaviour back;
    ASSERT_TRUE(ReadMember(bytes, "m_DiplomacyBehaviour", back, GetParam()));
    EXPECT_EQ(back.m_PlayerID, 9);
    EXPECT_EQ(back.m_Data, Owner().m_Data);
}

INSTANTIATE_TEST_SUITE_P(BothForms, DiplomacyBehaviourForms, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

TEST(DiplomacyBehaviourReading, AKeyWithoutAReadableActionFailsAndOtherElementsAreSkipped)
{
    // The stray x element is skipped, and an unknown action name is read as OrderTribute. The
    // lists may hold fewer than eight start times.
    const std::string good = "<B><m_PlayerID>4</m_PlayerID><m_Data><x>1</x><k><DiplomacyAction>Denigrate"
                             "</DiplomacyAction></k><v><StartTime><i>1</i><i>2</i></StartTime></v>"
                             "<k><DiplomacyAction>Unknown</DiplomacyAction></k><v><StartTime><i>5</i></StartTime></v>"
                             "</m_Data></B>";
    CDiplomacyBehaviour behaviour;
    ASSERT_TRUE(ReadMember(good, "B", behaviour, false));
    EXPECT_EQ(behaviour.m_PlayerID, 4);
    ASSERT_EQ(behaviour.m_Data.size(), 2u);
    EXPECT_EQ(behaviour.m_Data.at(DIPLOMACYACTION_DENIGRATE)[1], 2);
    EXPECT_EQ(behaviour.m_Data.at(DIPLOMACYACTION_ORDERTRIBUTE)[0], 5);

    // Here the key has no DiplomacyAction element at all, which fails the whole read, unlike an
    // unknown name inside one.
    const std::string bad = "<B><m_Data><k><Other>Denigrate</Other></k><v></v></m_Data></B>";
    CDiplomacyBehaviour broken;
    EXPECT_FALSE(ReadMember(bad, "B", broken, false));
}
