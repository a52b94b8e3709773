/*
 * Checks how the military property groups are read from XML, inherited along a chain of
 * containers, reset when nothing supplies a value, and changed by upgrades. Most tests build
 * containers with MakeChain or ReadGroups and compare getters on parent and child. Plain keys
 * inherit one by one, but a table element such as Cooldowns replaces the whole table: rows it
 * leaves out are reset, not inherited. The default cool-down and regeneration rate are class-level
 * state shared by all tests, so a test that changes them holds a guard, and sets them before it
 * reads the groups that depend on them.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Restores the class-level cool-down and rate whatever a test left in them.
struct SMilitaryDefaultsGuard {
    // Both getters return references to the class-level values, so assigning through them changes
    // what later tests see. The destructor writes zeros, not values saved beforehand, so a test
    // starts from zero defaults. Because it runs on scope exit, it also covers a test that a
    // failed ASSERT leaves early.
    ~SMilitaryDefaultsGuard()
    {
        CPropertyDataMilitaryObject::GetDefaultCooldown() = 0;
        CPropertyDataMilitaryObject::GetDefaultRegenerationRate() = 0;
    }
};

// Wraps the given keys in a MilitaryObject element and steps into it first, because
// ReadClassDefaults is called with the archive standing inside that block. The ASSERT returns from
// this helper alone: the calling test carries on after a failure and would then see unchanged
// defaults.
void ReadMilitaryBlock(const std::string& block)
{
    CPropertyTestDocument document("<MilitaryObject>" + block + "</MilitaryObject>");
    ASSERT_TRUE(document.Archive().BeginElement("MilitaryObject"));
    CPropertyDataMilitaryObject::ReadClassDefaults(document.Archive());
    document.Archive().EndElement("MilitaryObject");
}

// Nearly every number differs from the others, so a getter wired to the wrong key shows up. Two
// values test more than the wiring: rangecombatarmy is in lower case yet must be recognised, and
// 6000000000 exceeds the 32-bit range, so the takeover rate has to stay 64-bit from parsing to
// getter.
const char* const kMilitaryKeys =
    "<MilitaryObject><DamageCloseCombatMax>40960</DamageCloseCombatMax>"
    "<DamageCloseCombatMin>20480</DamageCloseCombatMin><DamageRangeCombatMax>8192</DamageRangeCombatMax>"
    "<DamageRangeCombatMin>4096</DamageRangeCombatMin><AttackDelayCloseCombat>1500</AttackDelayCloseCombat>"
    "<AttackDelayRangeCombat>2500</AttackDelayRangeCombat><CombatType>rangecombatarmy</CombatType>"
    "<DamageEfficiency><Tower>150</Tower><ConstructionSite>20</ConstructionSite></DamageEfficiency>"
    "<SpawnedArmyGUID>601</SpawnedArmyGUID><HitpointThreshold>25</HitpointThreshold>"
    "<Cooldowns><Create><Duration>5000</Duration></Create><AggressiveRelocate><Duration>700</Duration>"
    "</AggressiveRelocate></Cooldowns>"
    "<MinRangeCombatRadius>3</MinRangeCombatRadius><MaxShotDuration>900</MaxShotDuration>"
    "<ProjectileGUID>602</ProjectileGUID><ShotRotationAngle>90</ShotRotationAngle>"
    "<ShotImpactEffect>impact_arrow</ShotImpactEffect><MaxShotHeight>16384</MaxShotHeight>"
    "<RegenerationRates><Idle><PercentagePerSecond>41</PercentagePerSecond></Idle>"
    "<StandingBaggage><PercentagePerSecond>82</PercentagePerSecond></StandingBaggage></RegenerationRates>"
    "<RegenerationSupplyConsumption>123</RegenerationSupplyConsumption>"
    "<MaxRangeCombatRadius>12</MaxRangeCombatRadius><WallDamageRadius>5</WallDamageRadius>"
    "<ShotAnimationOffset>300</ShotAnimationOffset><DamageRelocation>7</DamageRelocation>"
    "<RelocationGUID>603</RelocationGUID><ShipGUID>604</ShipGUID><GunTurnSpeed>1000</GunTurnSpeed>"
    "<GunAttackAngle>2000</GunAttackAngle><GunGUID>605</GunGUID><LadderNorth>1</LadderNorth>"
    "<LadderEast>2</LadderEast><LadderSouth>3</LadderSouth><LadderWest>4</LadderWest>"
    "<CommandAction>31</CommandAction><CommandAttack>32</CommandAttack><FeedbackDie>33</FeedbackDie>"
    "<WarehouseTakeoverRate>6000000000</WarehouseTakeoverRate></MilitaryObject>";

} // namespace

// --- MilitaryObject -----------------------------------------------------------

TEST(PropertyGroupMilitaryObjectTest, EveryKeyReadAndInherited)
{
    // A template under a defaults container, so that no class default applies.
    SPropertyTestChain chain = MakeChain("", kMilitaryKeys);
    // Adds a third level below the chain, using the chain's asset as its template. Its
    // MilitaryObject element is empty, so whatever it returns has come down from kMilitaryKeys.
    CPropertyDataContainer asset(chain.m_pAsset.get(), true);
    ReadGroups(asset, "<MilitaryObject></MilitaryObject>");
    // The same checks run on the container that read the keys and on the one that inherited them,
    // so a key that is parsed but not passed on fails in the second round.
    for (const CPropertyDataContainer* container : {chain.m_pAsset.get(), &asset}) {
        const CPropertyDataMilitaryObject* military = container->GetMilitaryObject();
        ASSERT_NE(military, nullptr);
        EXPECT_EQ(military->GetDamageCloseCombatMax(nullptr), 40960);
        EXPECT_EQ(military->GetDamageCloseCombatMin(nullptr), 20480);
        EXPECT_EQ(military->GetDamageRangeCombatMax(nullptr), 8192);
        EXPECT_EQ(military->GetDamageRangeCombatMin(nullptr), 4096);
        EXPECT_EQ(military->GetAttackDelayCloseCombat(nullptr), 1500);
        EXPECT_EQ(military->GetAttackDelayRangeCombat(nullptr), 2500);
        EXPECT_EQ(military->GetCombatType(), 1);
        for (int32 type = 0; type < kCombatTypeCount; ++type) {
            // Walks the whole table to show that the unnamed rows stay 0 and that no value lands
            // in a neighbouring row: Tower is row 3 and ConstructionSite row 10.
            const int32 expected = type == 3 ? 150 : (type == 10 ? 20 : 0);
            EXPECT_EQ(military->GetDamageEfficiency(type, nullptr), expected) << type;
        }
        EXPECT_EQ(military->GetSpawnedArmyGUID(), 601);
        EXPECT_EQ(military->GetHitpointThreshold(), 25);
        for (int32 action = 0; action < kMilitaryActionCount; ++action) {
            // Create is action 0 and AggressiveRelocate action 7. The other rows are 0 because the
            // class default is 0 in this test.
            const int32 expected = action == 0 ? 5000 : (action == 7 ? 700 : 0);
            EXPECT_EQ(military->GetCooldown(action), expected) << action;
        }
        EXPECT_EQ(military->GetMinRangeCombatRadius(), 3);
        EXPECT_EQ(military->GetMaxShotDuration(), 900);
        EXPECT_EQ(military->GetProjectileGUID(), 602);
        EXPECT_EQ(military->GetShotRotationAngle(), 90);
        EXPECT_STREQ(military->GetShotImpactEffect().GetString(), "impact_arrow");
        EXPECT_EQ(military->GetMaxShotHeight(), 16384);
        for (int32 state = 0; state < kMilitaryStateCount; ++state) {
            // Idle is state 0 and StandingBaggage state 7. The expected value is 64-bit, as
            // regeneration rates may exceed 32 bits.
            const int64 expected = state == 0 ? 41 : (state == 7 ? 82 : 0);
            EXPECT_EQ(military->GetRegenerationRate(state), expected) << state;
        }
        EXPECT_EQ(military->GetRegenerationSupplyConsumption(), 123);
        EXPECT_EQ(military->GetMaxRangeCombatRadius(), 12);
        EXPECT_EQ(military->GetWallDamageRadius(), 5);
        EXPECT_EQ(military->GetShotAnimationOffset(), 300);
        EXPECT_EQ(military->GetDamageRelocation(), 7);
        EXPECT_EQ(military->GetRelocationGUID(), 603);
        EXPECT_EQ(military->GetShipGUID(), 604);
        EXPECT_EQ(military->GetGunTurnSpeed(), 1000);
        EXPECT_EQ(military->GetGunAttackAngle(), 2000);
        EXPECT_EQ(military->GetGunGUID(), 605);
        EXPECT_EQ(military->GetLadderNorth(), 1);
        EXPECT_EQ(military->GetLadderEast(), 2);
        EXPECT_EQ(military->GetLadderSouth(), 3);
        EXPECT_EQ(military->GetLadderWest(), 4);
        EXPECT_EQ(military->GetCommandAction(), 31);
        EXPECT_EQ(military->GetCommandAttack(), 32);
        EXPECT_EQ(military->GetFeedbackDie(), 33);
        EXPECT_EQ(military->GetWarehouseTakeoverRate(), 6000000000LL);
    }
}

// Reads an empty group in two places and runs one set of checks on both. They differ in the
// cool-down and rate tables alone: the container without a parent fills its rows with 1000 and 20,
// while the chain's asset has a parent without the group and gets zeros, although the same class
// defaults are in force. Plain keys, the efficiency table and the effect string are zero or empty
// in both.
TEST(PropertyGroupMilitaryObjectTest, EmptyGroupsHaveResetValues)
{
    SMilitaryDefaultsGuard guard;
    // The class defaults are put in place before either container reads its group, because the
    // defaults container takes its table rows from them.
    ReadMilitaryBlock("<Cooldowns><Duration>1000</Duration></Cooldowns>"
                      "<RegenerationRates><PercentagePerSecond>20</PercentagePerSecond></RegenerationRates>");
    // The defaults container takes the class defaults for its tables...
    CPropertyDataContainer defaults(nullptr, false);
    ReadGroups(defaults, "<MilitaryObject></MilitaryObject>");
    // ...a template whose parent lacks the group starts from zeros.
    SPropertyTestChain chain = MakeChain("<Ship></Ship>", "<MilitaryObject></MilitaryObject>");
    struct SCase {
        const CPropertyDataMilitaryObject* m_pGroup;
        int32 m_Cooldown;
        int64 m_Rate;
    };
    const SCase cases[] = {{defaults.GetMilitaryObject(), 1000, 20}, {chain.m_pAsset->GetMilitaryObject(), 0, 0}};
    for (const SCase& c : cases) {
        const CPropertyDataMilitaryObject* military = c.m_pGroup;
        ASSERT_NE(military, nullptr);
        EXPECT_EQ(military->GetDamageCloseCombatMax(nullptr), 0);
        EXPECT_EQ(military->GetDamageRangeCombatMin(nullptr), 0);
        EXPECT_EQ(military->GetAttackDelayCloseCombat(nullptr), 0);
        EXPECT_EQ(military->GetCombatType(), 0);
        for (int32 i = 0; i < kCombatTypeCount; ++i) {
            EXPECT_EQ(military->GetDamageEfficiency(i, nullptr), 0);
        }
        for (int32 i = 0; i < kMilitaryActionCount; ++i) {
            EXPECT_EQ(military->GetCooldown(i), c.m_Cooldown);
            EXPECT_EQ(military->GetRegenerationRate(i), c.m_Rate);
        }
        EXPECT_STREQ(military->GetShotImpactEffect().GetString(), "");
        EXPECT_EQ(military->GetMaxRangeCombatRadius(), 0);
        EXPECT_EQ(military->GetGunGUID(), 0);
        EXPECT_EQ(military->GetWarehouseTakeoverRate(), 0);
    }
}

// Separates two cases that are easy to confuse. If the asset has the table element, its unnamed
// rows go back to the class default, even where the parent holds another value. If the element is
// missing, the parent's table is kept row by row.
TEST(PropertyGroupMilitaryObjectTest, TablesResetTheRowsTheyDoNotName)
{
    SMilitaryDefaultsGuard guard;
    CPropertyDataMilitaryObject::GetDefaultCooldown() = 1000;
    CPropertyDataMilitaryObject::GetDefaultRegenerationRate() = 10;
    SPropertyTestChain chain = MakeChain(
        "<MilitaryObject><Cooldowns><Attack><Duration>3000</Duration></Attack></Cooldowns>"
        "<RegenerationRates><Sieged><PercentagePerSecond>99</PercentagePerSecond></Sieged></RegenerationRates>"
        "<DamageEfficiency><Ship>80</Ship><Wall>60</Wall></DamageEfficiency></MilitaryObject>",
        "<MilitaryObject><Cooldowns><Create><Duration>500</Duration></Create><Unknown><Duration>1</Duration>"
        "</Unknown></Cooldowns><DamageEfficiency><Tower>150</Tower></DamageEfficiency>"
        "<RegenerationRates><Idle></Idle></RegenerationRates></MilitaryObject>");
    // The parent is the defaults container: every row it does not give holds the class default.
    const CPropertyDataMilitaryObject* parent = chain.m_pParent->GetMilitaryObject();
    // Attack is row 2 and Sieged is row 3, the rows the parent names itself. Row 0 shows the
    // default in both tables.
    EXPECT_EQ(parent->GetCooldown(2), 3000);
    EXPECT_EQ(parent->GetCooldown(0), 1000);
    EXPECT_EQ(parent->GetRegenerationRate(3), 99);
    EXPECT_EQ(parent->GetRegenerationRate(0), 10);

    const CPropertyDataMilitaryObject* military = chain.m_pAsset->GetMilitaryObject();
    // The asset's Cooldowns element names Create and so sets row 0 to 500. Row 2 then reads 1000
    // and not the parent's 3000, since the element resets the table first. The child named Unknown
    // matches no action and is skipped without disturbing any row.
    EXPECT_EQ(military->GetCooldown(0), 500);
    for (int32 action = 1; action < kMilitaryActionCount; ++action) {
        EXPECT_EQ(military->GetCooldown(action), 1000) << action;
    }
    // A state child without its key keeps the class default, like the others.
    for (int32 state = 0; state < kMilitaryStateCount; ++state) {
        EXPECT_EQ(military->GetRegenerationRate(state), 10) << state;
    }
    // Efficiency has no class default, so its reset value is 0. Naming Tower alone drops the
    // parent's Ship 80 and Wall 60.
    for (int32 type = 0; type < kCombatTypeCount; ++type) {
        EXPECT_EQ(military->GetDamageEfficiency(type, nullptr), type == 3 ? 150 : 0) << type;
    }

    // Without the elements the asset keeps all of its template's rows.
    SPropertyTestChain keep = MakeChain(
        "<MilitaryObject><Cooldowns><Attack><Duration>3000</Duration></Attack></Cooldowns>"
        "<DamageEfficiency><Ship>80</Ship></DamageEfficiency></MilitaryObject>",
        "<MilitaryObject><CombatType>NoSuchType</CombatType></MilitaryObject>");
    // Goes one level further, so the table has to pass through a middle container that names no
    // table at all. Row 2 still reads 3000, and row 5 reads the 1000 that the topmost container
    // filled in.
    CPropertyDataContainer grandChild(keep.m_pAsset.get(), true);
    ReadGroups(grandChild, "<MilitaryObject><HitpointThreshold>1</HitpointThreshold></MilitaryObject>");
    EXPECT_EQ(grandChild.GetMilitaryObject()->GetCooldown(2), 3000);
    EXPECT_EQ(grandChild.GetMilitaryObject()->GetCooldown(5), 1000);
    EXPECT_EQ(grandChild.GetMilitaryObject()->GetDamageEfficiency(6, nullptr), 80);
    // NoSuchType is not a known combat type. The name is ignored and the value stays 0, which is
    // what the parent holds.
    EXPECT_EQ(grandChild.GetMilitaryObject()->GetCombatType(), 0);
}

TEST(PropertyGroupMilitaryObjectTest, ClassDefaultsBlock)
{
    SMilitaryDefaultsGuard guard;
    // Set to a non-zero value so that the next block, which has no RegenerationRates, can be seen
    // to leave it alone rather than clear it.
    CPropertyDataMilitaryObject::GetDefaultRegenerationRate() = 5;
    ReadMilitaryBlock("<Cooldowns><Duration>1200</Duration></Cooldowns>");
    EXPECT_EQ(CPropertyDataMilitaryObject::GetDefaultCooldown(), 1200);
    EXPECT_EQ(CPropertyDataMilitaryObject::GetDefaultRegenerationRate(), 5);
    // A key inside a per-action child is not the block's key.
    ReadMilitaryBlock("<Cooldowns><Create><Duration>1</Duration></Create></Cooldowns>"
                      "<RegenerationRates><PercentagePerSecond>8589934592</PercentagePerSecond></RegenerationRates>");
    // The second block does contain a Duration of 1, but inside Create. The default stays at the
    // 1200 from the first call, so the reader looks at direct children and keeps the old value
    // when the key is missing. The rate, 8589934592, is 2 to the power of 33 and would be lost in
    // 32 bits.
    EXPECT_EQ(CPropertyDataMilitaryObject::GetDefaultCooldown(), 1200);
    EXPECT_EQ(CPropertyDataMilitaryObject::GetDefaultRegenerationRate(), 8589934592LL);
}

TEST(PropertyGroupMilitaryObjectTest, UpgradedDamagesDelaysAndEfficiency)
{
    SPropertyTestChain chain = MakeChain(
        "", "<MilitaryObject><DamageCloseCombatMax>40960</DamageCloseCombatMax>"
            "<DamageCloseCombatMin>4096</DamageCloseCombatMin><DamageRangeCombatMax>8192</DamageRangeCombatMax>"
            "<DamageRangeCombatMin>2048</DamageRangeCombatMin><AttackDelayCloseCombat>1000</AttackDelayCloseCombat>"
            "<AttackDelayRangeCombat>7</AttackDelayRangeCombat>"
            "<DamageEfficiency><Tower>100</Tower><Fortress>-7</Fortress></DamageEfficiency></MilitaryObject>");
    const CPropertyDataMilitaryObject* military = chain.m_pAsset->GetMilitaryObject();
    CPropertyTestFeatures features;
    // Three features are listed to show order and filtering. The first and third both change
    // DamageCloseCombatMax, and the ship upgrade between them has no key in common with these
    // getters.
    features
        .Add("<MilitaryUnitUpgrade>" + Modifier("DamageCloseCombatMax", false, 2) +
             Modifier("DamageCloseCombatMin", true, 50) + Modifier("DamageRangeCombatMax", true, -50) +
             Modifier("DamageRangeCombatMin", false, -1) + Modifier("AttackDelayCloseCombat", true, -20) +
             Modifier("AttackDelayRangeCombat", true, 50) + "<DamageEfficiency>" + Modifier("Tower", true, 25) +
             Modifier("Fortress", true, 50) + "</DamageEfficiency></MilitaryUnitUpgrade>")
        .Add("<ShipCombatUpgrade>" + Modifier("AttackRange", false, 100) + "</ShipCombatUpgrade>")
        .Add("<MilitaryUnitUpgrade>" + Modifier("DamageCloseCombatMax", true, 50) + "</MilitaryUnitUpgrade>");
    // 10.0 + 2 whole units, then + 50 %: 18.0.
    EXPECT_EQ(military->GetDamageCloseCombatMax(features.List()), 73728);
    EXPECT_EQ(military->GetDamageCloseCombatMin(features.List()), 6144);
    EXPECT_EQ(military->GetDamageRangeCombatMax(features.List()), 4096);
    // 0.5 - 1.0.
    EXPECT_EQ(military->GetDamageRangeCombatMin(features.List()), -2048);
    EXPECT_EQ(military->GetAttackDelayCloseCombat(features.List()), 800);
    // 7 + 3.5 truncates to 10.
    EXPECT_EQ(military->GetAttackDelayRangeCombat(features.List()), 10);
    EXPECT_EQ(military->GetDamageEfficiency(3, features.List()), 125);
    // -7 - 3.5 truncates toward zero to -10.
    EXPECT_EQ(military->GetDamageEfficiency(2, features.List()), -10);
    // Wall is row 4, which neither the unit's table nor the upgrade names, so it stays 0 even
    // though a feature list is given.
    EXPECT_EQ(military->GetDamageEfficiency(4, features.List()), 0);
}

// --- Army, MilitaryClaimDemand, BallisticObject, Danger -----------------------

TEST(PropertyGroupArmyTest, KeysSpeedsAndReset)
{
    const std::string keys = "<Army><BaseCampGUID>700</BaseCampGUID><ArmySpeed><Relocation>10</Relocation>"
                             "<Offensive>20</Offensive><Return>30</Return></ArmySpeed><LeaderGUID>701</LeaderGUID>"
                             "<DefenderGUID>702</DefenderGUID><ArcherGUID>703</ArcherGUID><PatrolGUID>704</PatrolGUID>"
                             "<Construct1GUID>705</Construct1GUID><Construct2GUID>706</Construct2GUID>"
                             "<Construct3GUID>707</Construct3GUID></Army>";
    // The asset's Army element is empty and has no ArmySpeed child, so the speeds are inherited
    // along with the plain keys. The loop expects identical values from parent and asset.
    SPropertyTestChain chain = MakeChain(keys, "<Army></Army>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataArmy* army = container->GetArmy();
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->GetBaseCampGUID(), 700);
        EXPECT_EQ(army->GetArmySpeed(0), 10);
        EXPECT_EQ(army->GetArmySpeed(1), 20);
        EXPECT_EQ(army->GetArmySpeed(2), 30);
        EXPECT_EQ(army->GetLeaderGUID(), 701);
        EXPECT_EQ(army->GetDefenderGUID(), 702);
        EXPECT_EQ(army->GetArcherGUID(), 703);
        EXPECT_EQ(army->GetPatrolGUID(), 704);
        EXPECT_EQ(army->GetConstruct1GUID(), 705);
        EXPECT_EQ(army->GetConstruct2GUID(), 706);
        EXPECT_EQ(army->GetConstruct3GUID(), 707);
    }
    // Here the asset does open ArmySpeed, so the table starts again from zeros: Relocation and
    // Return read 0 instead of the parent's 10 and 30. LeaderGUID lies outside the table and is
    // still inherited.
    SPropertyTestChain offensive = MakeChain(keys, "<Army><ArmySpeed><Offensive>25</Offensive></ArmySpeed></Army>");
    EXPECT_EQ(offensive.m_pAsset->GetArmy()->GetArmySpeed(0), 0);
    EXPECT_EQ(offensive.m_pAsset->GetArmy()->GetArmySpeed(1), 25);
    EXPECT_EQ(offensive.m_pAsset->GetArmy()->GetArmySpeed(2), 0);
    EXPECT_EQ(offensive.m_pAsset->GetArmy()->GetLeaderGUID(), 701);

    // With no parent to inherit from, an empty group has to show its reset values, which are 0 for
    // the identifiers and for each speed.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Army></Army>");
    const CPropertyDataArmy* army = bare.GetArmy();
    EXPECT_EQ(army->GetBaseCampGUID(), 0);
    for (int32 mode = 0; mode < kArmySpeedCount; ++mode) {
        EXPECT_EQ(army->GetArmySpeed(mode), 0);
    }
    EXPECT_EQ(army->GetLeaderGUID(), 0);
    EXPECT_EQ(army->GetConstruct3GUID(), 0);
}

// Covers three groups made of plain keys, without tables. They follow the same three steps: values
// read by the parent and inherited by an empty group, single keys overridden, and zeros when there
// is no parent.
TEST(PropertyGroupMilitarySmallGroupsTest, KeysInheritanceAndReset)
{
    const std::string keys = "<MilitaryClaimDemand><MilitaryClaimNeeded>6144</MilitaryClaimNeeded></MilitaryClaimDemand>"
                             "<BallisticObject><ImpactSound>81</ImpactSound><LaunchSound>82</LaunchSound></BallisticObject>"
                             "<Danger><DangerType>disaster</DangerType><DangerRadius>15</DangerRadius>"
                             "<DangerValue>40</DangerValue></Danger>";
    SPropertyTestChain chain = MakeChain(keys, "<MilitaryClaimDemand></MilitaryClaimDemand><BallisticObject></BallisticObject><Danger></Danger>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        ASSERT_NE(container->GetMilitaryClaimDemand(), nullptr);
        EXPECT_EQ(container->GetMilitaryClaimDemand()->GetMilitaryClaimNeeded(), 6144);
        EXPECT_EQ(container->GetBallisticObject()->GetImpactSound(), 81);
        EXPECT_EQ(container->GetBallisticObject()->GetLaunchSound(), 82);
        // The text says disaster in lower case, and the name is matched regardless of case to give
        // type 2.
        EXPECT_EQ(container->GetDanger()->GetDangerType(), 2);
        EXPECT_EQ(container->GetDanger()->GetDangerRadius(), 15);
        EXPECT_EQ(container->GetDanger()->GetDangerValue(), 40);
    }
    SPropertyTestChain own = MakeChain(keys, "<Danger><DangerType>Wolf</DangerType><DangerValue>1</DangerValue></Danger>");
    // Wolf is not a known danger type, so the key has no effect and the inherited 2 remains; an
    // unknown name does not reset the value to 0. DangerValue in the same element is still read,
    // and the missing DangerRadius is inherited.
    EXPECT_EQ(own.m_pAsset->GetDanger()->GetDangerType(), 2);
    EXPECT_EQ(own.m_pAsset->GetDanger()->GetDangerValue(), 1);
    EXPECT_EQ(own.m_pAsset->GetDanger()->GetDangerRadius(), 15);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<MilitaryClaimDemand></MilitaryClaimDemand><BallisticObject></BallisticObject><Danger></Danger>");
    EXPECT_EQ(bare.GetMilitaryClaimDemand()->GetMilitaryClaimNeeded(), 0);
    EXPECT_EQ(bare.GetBallisticObject()->GetImpactSound(), 0);
    EXPECT_EQ(bare.GetBallisticObject()->GetLaunchSound(), 0);
    EXPECT_EQ(bare.GetDanger()->GetDangerType(), 0);
    EXPECT_EQ(bare.GetDanger()->GetDangerRadius(), 0);
    EXPECT_EQ(bare.GetDanger()->GetDangerValue(), 0);
}

// Calls the container's own ReadClassDefaults once, instead of that of a single group, to show
// that it hands each block to the right group.
TEST(PropertyGroupUnitsClassBlocksTest, ContainerReaderReachesTheBlocksOfTheseGroups)
{
    SMilitaryDefaultsGuard military;
    // The military guard does not cover the walking pattern and the target match, which are
    // class-level as well. This local guard clears both at the end of the test, so that groups
    // read later do not start from tour.pat or the Pact match.
    struct SRestore {
        ~SRestore()
        {
            CPropertyDataWalking::GetDefaultTouringCompanyPattern().Empty();
            CPropertyDataTarget::GetDefaultMatch() = CTargetMatch{};
        }
    } restore;
    CPropertyTestDocument document(
        "<Walking><TouringCompanyPattern><PatternFilename>tour.pat</PatternFilename></TouringCompanyPattern></Walking>"
        "<MilitaryObject><Cooldowns><Duration>750</Duration></Cooldowns>"
        "<RegenerationRates><PercentagePerSecond>41</PercentagePerSecond></RegenerationRates></MilitaryObject>"
        "<Target><Matches><Flags>Pact</Flags><CheckProperty>Army</CheckProperty></Matches></Target>");
    CPropertyDataContainer::ReadClassDefaults(document.Archive());
    EXPECT_STREQ(CPropertyDataWalking::GetDefaultTouringCompanyPattern().GetString(), "tour.pat");
    EXPECT_EQ(CPropertyDataMilitaryObject::GetDefaultCooldown(), 750);
    EXPECT_EQ(CPropertyDataMilitaryObject::GetDefaultRegenerationRate(), 41);
    // Names are turned into numbers here too: Pact sets bit 3 of the first flag word, a value of
    // 8, and Army becomes the identifier of the property group with that name.
    EXPECT_EQ(CPropertyDataTarget::GetDefaultMatch().m_Flags[0], 1u << 3);
    EXPECT_EQ(CPropertyDataTarget::GetDefaultMatch().m_CheckProperty, PROPERTYGROUP_ARMY);
}
