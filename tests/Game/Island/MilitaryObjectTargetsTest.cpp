// The military object's relations on the bundled map: both sides of every
// relation, the orders and their script modules, the per-tick target step's
// close-combat timing and retaliation, support, committed armies and the
// automatic search's spacing.

#include "tests/Game/Island/MilitaryTestSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"

using namespace MilitaryTest;

namespace
{

constexpr int32 kGuardTower = 109200;

// Each test starts from two barracks on the same island, m_Home of player 0 and m_Enemy of player
// 1, and drives the home's orders and update steps directly. Every relation lives on two objects:
// the acting one holds a target, the other lists who comes. The tests therefore read both m_Home
// and m_Enemy, plus the script starts that the recording AI collects in m_AI->m_Starts.
class MilitaryObjectTargetsTest : public CMilitaryWorld
{
protected:
    void SetUp() override
    {
        CMilitaryWorld::SetUp();
        m_Home = Make(kBarracks, LandCell(40), 0);
        m_Enemy = Make(kBarracks, LandCell(80), 1);
        // The players are at war: the one may attack the other.
        m_Engine->GetPlayer(0)->SetTreatyStatus(1, TREATY_WAR);
        // The treaty is set from both sides, so either barracks may be the attacker in a test.
        m_Engine->GetPlayer(1)->SetTreatyStatus(0, TREATY_WAR);
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // Military(m_Home) and Military(m_Enemy) without checking.
        ASSERT_NE(Military(m_Home), nullptr);
        ASSERT_NE(Military(m_Enemy), nullptr);
        // Clearing comes last, so whatever the setup recorded does not count in a test's script
        // starts.
        m_AI->m_Starts.clear();
    }
    // Makes the home a direct attacker that reaches the whole island.
    void MakeDirect(CHandle* object, int32 type = CPropertyMilitaryObject::COMBAT_TOWER)
    {
        CPropertyMilitaryObject* military = Military(object);
        military->m_CombatType = type;
        military->m_MinRangeCombatRadius = 0;
        // The radii are 20.12 fixed point: 200 << 12 is 200.0. With the minimum at 0 there is no
        // dead zone close to the tower either.
        military->m_MaxRangeCombatRadius = int64 {200} << 12;
    }
    int32 Now() const { return m_Engine->GetGameTime(); }
    // Returns copies in recorded order, so index 0 is the earliest start of exactly that name.
    std::vector<CRecordingAI::SStart> StartsNamed(const char* name) const
    {
        std::vector<CRecordingAI::SStart> found;
        for (const CRecordingAI::SStart& start : m_AI->m_Starts)
            if (start.m_Text == name)
                found.push_back(start);
        return found;
    }

    CHandle* m_Home = nullptr;
    CHandle* m_Enemy = nullptr;
};

} // namespace

TEST_F(MilitaryObjectTargetsTest, AnArmyHomesAttackMarchesTheArmyAndRecordsTheHomeOnceOnTheTarget)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    CPropertyMilitaryObject* enemy = Military(m_Enemy);
    const int32 refreshes = m_World->GetInfluenceRefreshes();
    home->AttackTarget(m_Enemy->m_ID);
    // The repeated order finds the home already recorded on the enemy, so the list keeps one entry
    // and the influence is not recomputed. The script module is started a second time all the
    // same, which is why two starts are expected below.
    home->AttackTarget(m_Enemy->m_ID);
    EXPECT_EQ(home->m_ScheduledTarget, m_Enemy->m_ID);
    EXPECT_EQ(enemy->m_MarchingAttackers, std::vector<int32> {m_Home->m_ID});
    EXPECT_EQ(m_World->GetInfluenceRefreshes(), refreshes + 1) << "only a change recomputes the influence";
    const auto starts = StartsNamed("AttackingArmy");
    ASSERT_EQ(starts.size(), 2u);
    // The script gets the target's ID first and kTroop second, and the start carries the home that
    // gave the order.
    EXPECT_EQ(starts[0], (CRecordingAI::SStart {0, "AttackingArmy", {m_Enemy->m_ID, kTroop}, m_Home->m_ID}));

    // The army arrives: the home's target is set and the marching entry moves.
    home->SetTarget(m_Enemy->m_ID);
    enemy->AddAttacker(m_Home->m_ID);
    EXPECT_EQ(home->m_ScheduledTarget, 0);
    EXPECT_TRUE(enemy->m_MarchingAttackers.empty());
    EXPECT_EQ(enemy->m_Attackers, std::vector<int32> {m_Home->m_ID});
    EXPECT_TRUE(m_Engine->GetCombatFlag());

    // Clearing works on both sides: the home forgets its target and the enemy drops the home from
    // its attackers. With false no army is ordered back; ClearTarget(true) starts "ReturningArmy"
    // when there was a target.
    home->ClearTarget(false);
    EXPECT_EQ(home->m_Target, 0);
    EXPECT_TRUE(enemy->m_Attackers.empty());
}

TEST_F(MilitaryObjectTargetsTest, DirectAttackersRegisterAsDirectAttackersAndSpecialForcesNowhere)
{
    MakeDirect(m_Home);
    CPropertyMilitaryObject* home = Military(m_Home);
    CPropertyMilitaryObject* enemy = Military(m_Enemy);
    // A direct attacker has no march, so the target is set at once instead of going through
    // m_ScheduledTarget, and the enemy lists the home in m_DirectAttackers rather than
    // m_MarchingAttackers.
    home->AttackTarget(m_Enemy->m_ID);
    EXPECT_EQ(home->m_Target, m_Enemy->m_ID);
    EXPECT_EQ(enemy->m_DirectAttackers, std::vector<int32> {m_Home->m_ID});
    EXPECT_TRUE(m_AI->m_Starts.empty()) << "direct attackers need no script";
    home->ClearTarget(false);
    EXPECT_TRUE(enemy->m_DirectAttackers.empty());
    // A target that is not live changes nothing for a direct attacker.
    home->AttackTarget(999999);
    EXPECT_EQ(home->m_Target, 0);

    CPropertyMilitaryObject* special = Military(m_Home);
    // This is the same home with another combat type. Special forces do schedule the target and
    // start their own script, but the target's lists stay empty, so code that reads only those
    // lists will not see them coming.
    special->m_CombatType = CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
    special->AttackTarget(m_Enemy->m_ID);
    EXPECT_EQ(special->m_ScheduledTarget, m_Enemy->m_ID);
    EXPECT_TRUE(enemy->m_MarchingAttackers.empty());
    EXPECT_EQ(StartsNamed("AttackingMiners").size(), 1u);
}

TEST_F(MilitaryObjectTargetsTest, ClearingTargetsSendsTheArmyHomeOnlyWhenThereWasATarget)
{
    CHandle* troop = Make(kTroop, LandCell(0), 0);
    int32 result = 0;
    // Binding through the army's script function also fills the home's m_CommittedArmy, which
    // gives ClearTarget an army to send back.
    ASSERT_TRUE(CScriptHarness::Call(troop, CPropertyArmy::kFunctionBindHome, {m_Home->m_ID}, result));
    CPropertyMilitaryObject* home = Military(m_Home);
    ASSERT_EQ(home->m_CommittedArmy, troop->m_ID);
    // Only starts made by the clearing calls may count, so those from the binding are dropped.
    m_AI->m_Starts.clear();
    home->ClearTarget(true);
    home->ClearSupport(true);
    EXPECT_TRUE(m_AI->m_Starts.empty()) << "both targets 0: the army stays";
    // A scheduled target alone is enough to count as having a target. It is written on the home
    // only, so the clearing also has to cope with an enemy that never listed this home.
    home->m_ScheduledTarget = m_Enemy->m_ID;
    home->ClearTarget(true);
    ASSERT_EQ(StartsNamed("ReturningArmy").size(), 1u);
    // The second parameter is 0 for a plain clearing. When UpdateTarget loses a dead target it
    // passes 1 instead.
    EXPECT_EQ(StartsNamed("ReturningArmy")[0].m_Parameters, (std::vector<int32> {m_Home->m_ID, 0}));
}

TEST_F(MilitaryObjectTargetsTest, SupportMarchesFirstAndIsRecordedOnTheSupportedObject)
{
    CHandle* own = Make(kBarracks, LandCell(120), 0);
    CPropertyMilitaryObject* home = Military(m_Home);
    CPropertyMilitaryObject* friendly = Military(own);
    home->SupportObject(own->m_ID);
    EXPECT_EQ(home->m_ScheduledSupportTarget, own->m_ID);
    EXPECT_EQ(friendly->m_MarchingSupporters, std::vector<int32> {m_Home->m_ID});
    EXPECT_EQ(StartsNamed("SupportingArmy")[0].m_Parameters, (std::vector<int32> {own->m_ID, kTroop}));
    home->SetSupportTarget(own->m_ID);
    friendly->AddSupporter(m_Home->m_ID);
    // A supporter added twice stays one entry. The entries are records of an ID and a last damage
    // time, so only the size is compared.
    friendly->AddSupporter(m_Home->m_ID);
    EXPECT_TRUE(friendly->m_MarchingSupporters.empty());
    EXPECT_EQ(friendly->m_Supporters.size(), 1u);

    // Nobody attacks the supported object: the support ends and "Support" waits for the army.
    home->CheckSupport();
    EXPECT_EQ(home->m_SupportTarget, 0);
    EXPECT_TRUE(friendly->m_Supporters.empty());
    // The cooldown is queued and not started: the queue is worked off when the committed army is
    // reported gone through SetCommittedArmy(0, false).
    EXPECT_EQ(home->m_HomeComingArmyCooldowns, std::vector<int32> {CPropertyMilitaryObject::COOLDOWN_SUPPORT});
}

TEST_F(MilitaryObjectTargetsTest, RetaliationNeverReplacesAMilitaryTargetNorActsWithoutTarget)
{
    MakeDirect(m_Home);
    CPropertyMilitaryObject* home = Military(m_Home);
    CHandle* attacker = Make(kBarracks, LandCell(160), 1);
    home->Retaliate(attacker->m_ID);
    EXPECT_EQ(home->m_Target, 0) << "no current target";
    // The field is written directly to isolate Retaliate, which is expected to leave a target
    // alone as long as that target has a military property of its own.
    home->m_Target = m_Enemy->m_ID;
    home->Retaliate(attacker->m_ID);
    EXPECT_EQ(home->m_Target, m_Enemy->m_ID) << "a military target stays";
    CHandle* house = FindObject(kWarehouse, 0);
    ASSERT_NE(house, nullptr);
    // The warehouse stands in for an ordinary building. This check makes sure the switch below is
    // due to the absent military property.
    ASSERT_EQ(Military(house), nullptr);
    home->m_Target = house->m_ID;
    home->Retaliate(attacker->m_ID);
    EXPECT_EQ(home->m_Target, attacker->m_ID) << "a target without military property gives way";
}

TEST_F(MilitaryObjectTargetsTest, TheCloseCombatPeriodDecidesWhenAnArmyHomeHits)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    home->m_Target = m_Enemy->m_ID;
    // A delay of 100 or less hits every tick with a period of 100.
    home->m_AttackDelayCloseCombat = 100;
    for (int32 tick = 0; tick < 3; ++tick) {
        Tick();
        // The target is set again after each Tick, so UpdateTarget starts from a known one
        // whatever the tick itself did to it.
        home->m_Target = m_Enemy->m_ID;
        home->UpdateTarget();
        EXPECT_EQ(home->m_LastCloseCombatDamageTime, Now()) << tick;
    }
    // An elapsed time below the delay never hits and keeps the old time.
    home->m_AttackDelayCloseCombat = 2000;
    const int32 last = home->m_LastCloseCombatDamageTime;
    // A tick is 100 ms, so 500 of 2000 ms have passed. The old time must stay, because moving it
    // on every try would restart the wait and a slow attacker would never hit.
    Tick(5);
    home->m_Target = m_Enemy->m_ID;
    home->UpdateTarget();
    EXPECT_EQ(home->m_LastCloseCombatDamageTime, last);
    // Together with the five ticks before, 2000 ms have passed since the last hit. That equals the
    // delay, so the limit is inclusive.
    Tick(15);
    home->m_Target = m_Enemy->m_ID;
    home->UpdateTarget();
    EXPECT_EQ(home->m_LastCloseCombatDamageTime, Now());
}

TEST_F(MilitaryObjectTargetsTest, ASupporterWithALongDelayWaitsAndARunningCooldownSuppressesRetaliation)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    CPropertyMilitaryObject* enemy = Military(m_Enemy);
    CHandle* helper = Make(kBarracks, LandCell(120), 0);
    // The home has an attacker but no target of its own, so UpdateTarget takes the retaliation
    // path, in which the home and its supporters hit back, each on its own delay.
    home->m_Attackers = {m_Enemy->m_ID};
    home->m_AttackDelayCloseCombat = 100;
    Military(helper)->m_AttackDelayCloseCombat = 2000;
    Tick();
    // Each supporter keeps its own last damage time in the home's list. At 100 ms ago it has
    // waited long enough for a delay of 100 but not for one of 2000.
    home->m_Supporters = {{helper->m_ID, Now() - 100}};
    const int32 before = home->m_Supporters[0].LastCloseCombatDamageTime;
    home->UpdateTarget();
    EXPECT_EQ(home->m_LastCloseCombatDamageTime, Now()) << "the home hits back";
    EXPECT_EQ(home->m_Supporters[0].LastCloseCombatDamageTime, before) << "100 ms of 2000 elapsed";
    Military(helper)->m_AttackDelayCloseCombat = 100;
    Tick();
    home->UpdateTarget();
    EXPECT_EQ(home->m_Supporters[0].LastCloseCombatDamageTime, Now()) << "a short delay hits every tick";

    // Any running cooldown suppresses the whole retaliation.
    const int32 last = home->m_LastCloseCombatDamageTime;
    // The slot has nothing to do with defending, which shows that the kind of cooldown does not
    // matter. At 1000 ms it outlasts the single tick before the update.
    home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ABORTSUPPORT] = 1000;
    Tick();
    home->UpdateTarget();
    EXPECT_EQ(home->m_LastCloseCombatDamageTime, last);
    (void)enemy;
}

TEST_F(MilitaryObjectTargetsTest, LosingTheTargetWithACommittedArmyAlwaysQueuesAttack)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    // Neither ID belongs to a live object: the target is lost and there is no army to order home.
    // The cooldown must be queued even so.
    home->m_CommittedArmy = 999998;
    home->m_Target = 999999;
    home->UpdateTarget();
    EXPECT_EQ(home->m_Target, 0);
    EXPECT_EQ(home->m_HomeComingArmyCooldowns, std::vector<int32> {CPropertyMilitaryObject::COOLDOWN_ATTACK});

    // A live bound army standing still is sent home with the flag.
    CHandle* troop = Make(kTroop, LandCell(0), 0);
    int32 result = 0;
    ASSERT_TRUE(CScriptHarness::Call(troop, CPropertyArmy::kFunctionBindHome, {m_Home->m_ID}, result));
    m_AI->m_Starts.clear();
    home->m_Target = 999999;
    home->UpdateTarget();
    ASSERT_EQ(StartsNamed("ReturningArmy").size(), 1u);
    // The 1 is the flag for a target lost in UpdateTarget, in contrast to the 0 from
    // ClearTarget(true).
    EXPECT_EQ(StartsNamed("ReturningArmy")[0].m_Parameters, (std::vector<int32> {m_Home->m_ID, 1}));
    // The queue is not freed of duplicates: the entry from the first loss is still there and the
    // second loss adds another.
    EXPECT_EQ(home->m_HomeComingArmyCooldowns.size(), 2u);
}

TEST_F(MilitaryObjectTargetsTest, TheArmyComingHomeRestartsTheQueuedCooldownsOneToSeven)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    // Slot 0 gets a value of its own, so starting it by mistake would show as 999 instead of 0.
    home->m_CooldownValues[CPropertyMilitaryObject::COOLDOWN_CREATE] = 999;
    // 0 and 8 lie just outside the range of slots that may be started, 2 and 5 inside it. All four
    // must leave the queue, the refused ones too.
    home->m_HomeComingArmyCooldowns = {0, 2, 5, 8};
    home->m_CooldownAdditions[2] = 40;
    home->SetCommittedArmy(0, false);
    EXPECT_EQ(home->m_ActiveCooldowns[0], 0);
    // The old addition of 40 is replaced by 0 and not added, so slot 2 starts at 5000 and not at
    // 5040.
    EXPECT_EQ(home->m_ActiveCooldowns[2], 5000);
    EXPECT_EQ(home->m_CooldownAdditions[2], 0);
    EXPECT_EQ(home->m_ActiveCooldowns[5], 2000);
    EXPECT_TRUE(home->m_HomeComingArmyCooldowns.empty());

    home->m_Target = m_Enemy->m_ID;
    // The relation that is set decides which cooldown is queued: an attack target gives the
    // abort-attack one, a support target the abort-support one.
    home->QueueAbortCooldown();
    home->m_Target = 0;
    home->m_SupportTarget = m_Enemy->m_ID;
    home->QueueAbortCooldown();
    EXPECT_EQ(home->m_HomeComingArmyCooldowns,
              (std::vector<int32> {CPropertyMilitaryObject::COOLDOWN_ABORTATTACK, CPropertyMilitaryObject::COOLDOWN_ABORTSUPPORT}));
    home->m_SupportTarget = 0;
}

TEST_F(MilitaryObjectTargetsTest, TheAutomaticSearchWaitsMoreThan3000MsAndAFortressSearchesDuringCooldowns)
{
    // The limit is exclusive: 3000 ms is still too early and 3100 ms, one tick later, is enough. A
    // running cooldown then stops the tower but not the fortress.
    const struct {
        int32 m_Type;
        int32 m_Elapsed;
        bool m_Cooldown;
        bool m_Searches;
    } cases[] = {
        {CPropertyMilitaryObject::COMBAT_TOWER, 3000, false, false},
        {CPropertyMilitaryObject::COMBAT_TOWER, 3100, false, true},
        {CPropertyMilitaryObject::COMBAT_TOWER, 3100, true, false},
        {CPropertyMilitaryObject::COMBAT_FORTRESS, 3100, true, true},
    };
    // Runs the clock 4000 ms on, so that going back 3100 ms still gives a time after the start.
    Tick(40);
    for (const auto& c : cases) {
        MakeDirect(m_Home, c.m_Type);
        CPropertyMilitaryObject* home = Military(m_Home);
        // Drops the target found by the case before, on both sides, so each case begins without
        // one.
        home->ClearTarget(false);
        home->m_CurrentAutomatism = CPropertyMilitaryObject::AUTOMATISM_DEFENCE;
        home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ATTACK] = c.m_Cooldown ? 1000 : 0;
        home->m_LastAutoTargetTime = Now() - c.m_Elapsed;
        home->UpdateAutoTarget();
        // A search sets its time to now even before its result is looked at, so this field tells
        // whether the search ran at all.
        EXPECT_EQ(home->m_LastAutoTargetTime == Now(), c.m_Searches) << c.m_Type << " " << c.m_Elapsed;
        if (c.m_Searches) {
            EXPECT_NE(home->m_Target, 0) << "the enemy barracks is in range";
        }
    }
}

TEST_F(MilitaryObjectTargetsTest, TheMarchTimeIsTheDistanceOverTheArmysSpeedInWholeSeconds)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    CHandle* troop = Make(kTroop, LandCell(0), 0);
    // The march time is measured from the army's own position and not from the home's.
    home->m_CommittedArmy = troop->m_ID;
    EXPECT_EQ(home->GetMarchTime(), 0) << "no target";
    home->m_ScheduledTarget = m_Enemy->m_ID;
    // The length is 20.12 fixed point. The shift drops the fraction before the seconds become
    // milliseconds: a distance of 37.9 gives 37 and so 37000 ms.
    const int64 distance = CFixedVector3::Subtract(troop->m_Position, m_Enemy->m_Position).Length();
    // The troop walks 1.0 per second.
    EXPECT_EQ(home->GetMarchTime(), static_cast<int32>(distance >> 12) * 1000);
    home->m_ScheduledTarget = 0;
    home->m_CommittedArmy = 0;
}

TEST_F(MilitaryObjectTargetsTest, AHomeChangingHandsReleasesOrRemovesItsArmyAsItWasBound)
{
    for (const bool deleteWithHome : {false, true}) {
        CHandle* home = Make(kBarracks, LandCell(160), 0);
        CHandle* troop = Make(kTroop, LandCell(0), 0);
        const int32 troopHID = troop->m_ID;
        // The last argument decides the army's fate when the home goes: with false it is released,
        // with true it is removed with the home.
        Army(troop)->SetHomeBase(home->m_ID, true, deleteWithHome);
        ASSERT_EQ(Military(home)->m_CommittedArmy, troopHID);
        // The march is entered by hand on both sides, so the owner change has an entry on the
        // enemy to clean up.
        Military(home)->m_ScheduledTarget = m_Enemy->m_ID;
        Military(m_Enemy)->m_MarchingAttackers = {home->m_ID};
        // The IDs are kept because the owner change replaces the object: after the ticks the old
        // pointers may dangle, and lookups go through the ID.
        const int32 oldHID = home->m_ID;
        home->RequestOwnerChange(1, 1, 0);
        // The change is only requested above and is carried out during the following ticks.
        Tick(3);
        EXPECT_EQ(GetHandleByHID(oldHID, m_World), nullptr);
        EXPECT_TRUE(Military(m_Enemy)->m_MarchingAttackers.empty()) << "no relation names the old HID";
        CHandle* army = GetHandleByHID(troopHID, m_World);
        if (deleteWithHome) {
            // The removal may still be pending after three ticks, so both a vanished army and one
            // marked for removal count.
            EXPECT_TRUE(!army || army->GetStatus() == CHandle::STATUS_REMOVAL_PENDING);
        } else {
            ASSERT_NE(army, nullptr);
            EXPECT_EQ(Army(army)->m_HomeBase, 0) << "released";
            // The released army does not follow its home to player 1.
            EXPECT_EQ(army->m_PlayerID, 0);
        }
    }
}

TEST_F(MilitaryObjectTargetsTest, ATowerOfTheBanditPlayerTakesTheBanditAutomatismAndAttacksAnEnemyArmyOnTheIsland)
{
    // Player 2 plays the balancing's bandit profile.
    ASSERT_NE(g_Balancing, nullptr);
    const int32 bandits = g_Balancing->GetBeggars()->m_BanditProfileGUID;
    ASSERT_NE(bandits, 0);
    CPlayer* bandit = m_Engine->GetPlayer(2);
    ASSERT_NE(bandit, nullptr);
    // The profile is assigned before the tower is made, because the automatism is checked right
    // after Make.
    bandit->m_ProfileGUID = bandits;
    bandit->SetTreatyStatus(0, TREATY_WAR);
    m_Engine->GetPlayer(0)->SetTreatyStatus(2, TREATY_WAR);
    CHandle* tower = Make(kGuardTower, LandCell(60), 2);
    CPropertyMilitaryObject* military = Military(tower);
    ASSERT_NE(military, nullptr);
    EXPECT_EQ(military->m_CurrentAutomatism, CPropertyMilitaryObject::AUTOMATISM_BANDIT);
    // The same tower type under player 0 gets the defence automatism, so the owner's profile
    // decides and not the asset.
    EXPECT_EQ(Military(Make(kGuardTower, LandCell(70), 0))->m_CurrentAutomatism,
              CPropertyMilitaryObject::AUTOMATISM_DEFENCE);

    // The bandits' search looks only at the armies on the island: the enemy
    // barracks in range is no target, player 0's free troop is.
    MakeDirect(tower);
    Tick(40);
    military->m_LastAutoTargetTime = Now() - 3100;
    military->UpdateAutoTarget();
    EXPECT_EQ(military->m_Target, 0) << "no army on the island yet";
    CHandle* troop = Make(kTroop, LandCell(0), 0);
    ASSERT_NE(Army(troop), nullptr);
    // The search before has just set the time to now. Without turning it back again this one would
    // come too early and find nothing.
    military->m_LastAutoTargetTime = Now() - 3100;
    military->UpdateAutoTarget();
    EXPECT_EQ(military->m_Target, troop->m_ID);
    // The army carries a military property of its own, so the tower is recorded there like on any
    // other direct target.
    EXPECT_EQ(Military(troop)->m_DirectAttackers, std::vector<int32> {tower->m_ID});
}
