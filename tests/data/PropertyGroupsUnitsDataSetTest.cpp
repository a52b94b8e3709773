/*
 * Feeds one ship and one land unit, as XML text, through MakeChain and checks what the asset's
 * container then returns. Each test writes a template string and a value string, builds its own
 * chain from them and queries the groups of m_pAsset, so a result may stem from either text. Keys
 * the asset gives win over the template's, keys it leaves out show through from the template, and
 * enumeration names come back as numbers.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// A ship and a land unit written as the data set writes them: the template's
// groups first, then the asset's own values over them.

TEST(PropertyGroupUnitsDataSetTest, TradingShipReadsItsMovementAndShipValues)
{
    // WalkingType stands in the template alone, while the asset's own Walking element gives speeds
    // and radii. The walking-type checks below therefore pass through inheritance, in a group that
    // the asset also writes to.
    const std::string shipTemplate =
        "<Standard></Standard><Object><ObjectPlacement>Water</ObjectPlacement><ObjectType>Handle</ObjectType></Object>"
        "<Ship></Ship><Walking><WalkingType>Water;ShipMovement</WalkingType></Walking><Selection></Selection>";
    const std::string shipValues =
        "<Standard><Name>Small trading ship</Name><GUID>104001</GUID></Standard>"
        "<Walking><WalkingSpeed>6144</WalkingSpeed><TurnSpeed>2048</TurnSpeed><TurnRadius>20480</TurnRadius>"
        "<Acceleration>1024</Acceleration><Deceleration>2048</Deceleration></Walking>"
        "<Ship><VisionRadius>24</VisionRadius><DriftMaxDist>8192</DriftMaxDist><DriftSpeed>205</DriftSpeed>"
        "<DriftArea>12288</DriftArea><ShipClaimNeeded>4096</ShipClaimNeeded><LoadFactor>1229</LoadFactor>"
        "<DamageFactor>2048</DamageFactor><LoadDamageCap>2048</LoadDamageCap>"
        "<DestructionConfig>ship_small_sink</DestructionConfig></Ship>"
        "<Selection><SelectionRadius>6</SelectionRadius><GUIType>Ship</GUIType>"
        "<AllowRectSelection>1</AllowRectSelection></Selection>";
    SPropertyTestChain chain = MakeChain(shipTemplate, shipValues);
    const CPropertyDataWalking* walking = chain.m_pAsset->GetWalking();
    ASSERT_NE(walking, nullptr);
    // The semicolon separates members of a set, and HasWalkingType takes the index of one member:
    // Water is 1 and ShipMovement is 7. Index 0 is Land, which the text does not name, so it has
    // to be absent.
    EXPECT_TRUE(walking->HasWalkingType(1));
    EXPECT_TRUE(walking->HasWalkingType(7));
    EXPECT_FALSE(walking->HasWalkingType(0));
    // A null feature list asks for the plain value with no upgrade applied, so the number in the
    // text comes back unchanged.
    EXPECT_EQ(walking->GetWalkingSpeed(nullptr), 6144);
    EXPECT_EQ(walking->GetTurnRadius(), 20480);
    const CPropertyDataShip* ship = chain.m_pAsset->GetShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetVisionRadius(nullptr), 24);
    EXPECT_EQ(ship->GetShipClaimNeeded(), 4096);
    EXPECT_EQ(ship->GetLoadDamageCap(nullptr), 2048);
    EXPECT_STREQ(ship->GetDestructionConfig().GetString(), "ship_small_sink");
    EXPECT_EQ(chain.m_pAsset->GetSelection()->GetGUIType(), 17);
    // Neither text has a ShipCombat element, so the container has no such group and returns null.
    // This is why the other groups are tested for null before use.
    EXPECT_EQ(chain.m_pAsset->GetShipCombat(), nullptr);
}

TEST(PropertyGroupUnitsDataSetTest, LandUnitReadsItsWalkingAndMilitaryValues)
{
    const std::string unitTemplate =
        "<Standard></Standard><Object><ObjectPlacement>Terrain</ObjectPlacement><ObjectType>Handle</ObjectType>"
        "</Object><Walking><WalkingType>Land;HumanMovement</WalkingType><IdleSequence>stand01</IdleSequence>"
        "<WalkSequence>walk01</WalkSequence></Walking><Hitpoints></Hitpoints>"
        "<MilitaryObject><CombatType>CloseCombatArmy</CombatType></MilitaryObject>"
        "<MilitaryClaimDemand></MilitaryClaimDemand>"
        "<Selection><AllowRectSelection>1</AllowRectSelection><ShowSelectionRect>1</ShowSelectionRect></Selection>";
    const std::string unitValues =
        "<Standard><Name>Swordsman</Name><GUID>105001</GUID></Standard>"
        "<Walking><WalkingSpeed>4096</WalkingSpeed><TurnSpeed>8192</TurnSpeed><Acceleration>4096</Acceleration>"
        "<Deceleration>8192</Deceleration></Walking>"
        "<MilitaryObject><DamageCloseCombatMax>40960</DamageCloseCombatMax>"
        "<DamageCloseCombatMin>24576</DamageCloseCombatMin><AttackDelayCloseCombat>1500</AttackDelayCloseCombat>"
        "<DamageEfficiency><CloseCombatArmy>100</CloseCombatArmy><RangeCombatArmy>150</RangeCombatArmy>"
        "<Wall>10</Wall></DamageEfficiency><Cooldowns><Create><Duration>20000</Duration></Create>"
        "<Relocate><Duration>3000</Duration></Relocate></Cooldowns>"
        "<RegenerationRates><Idle><PercentagePerSecond>41</PercentagePerSecond></Idle></RegenerationRates>"
        "</MilitaryObject><MilitaryClaimDemand><MilitaryClaimNeeded>4096</MilitaryClaimNeeded></MilitaryClaimDemand>"
        "<Selection><SelectionRadius>2</SelectionRadius></Selection>";
    SPropertyTestChain chain = MakeChain(unitTemplate, unitValues);
    const CPropertyDataWalking* walking = chain.m_pAsset->GetWalking();
    ASSERT_NE(walking, nullptr);
    // The whole mask is compared here, so a stray extra type would fail too: Land sets bit 0 and
    // HumanMovement bit 6, giving 1 + 64 = 65.
    EXPECT_EQ(walking->GetWalkingType(), (1u << 0) | (1u << 6));
    // The asset has no WalkSequence, so walk01 comes from the template, and it is kept as the
    // sequence number 10 rather than as text.
    EXPECT_EQ(walking->GetWalkSequence(), 10);
    EXPECT_EQ(walking->GetWalkingSpeed(nullptr), 4096);
    const CPropertyDataMilitaryObject* military = chain.m_pAsset->GetMilitaryObject();
    ASSERT_NE(military, nullptr);
    EXPECT_EQ(military->GetCombatType(), 0);
    EXPECT_EQ(military->GetDamageCloseCombatMax(nullptr), 40960);
    EXPECT_EQ(military->GetAttackDelayCloseCombat(nullptr), 1500);
    // The first argument is the row of the target's combat type: RangeCombatArmy is 1 and Wall is
    // 4. Row 6, Ship, is not named in the table and so reads 0.
    EXPECT_EQ(military->GetDamageEfficiency(1, nullptr), 150);
    EXPECT_EQ(military->GetDamageEfficiency(4, nullptr), 10);
    EXPECT_EQ(military->GetDamageEfficiency(6, nullptr), 0);
    // Cool-downs are indexed by action, Create being 0 and Relocate 1, and each value sits in a
    // Duration key inside the action's own element.
    EXPECT_EQ(military->GetCooldown(0), 20000);
    EXPECT_EQ(military->GetCooldown(1), 3000);
    EXPECT_EQ(military->GetRegenerationRate(0), 41);
    EXPECT_EQ(chain.m_pAsset->GetMilitaryClaimDemand()->GetMilitaryClaimNeeded(), 4096);
    // Both texts have a Selection element and the two merge key by key: ShowSelectionRect is from
    // the template, SelectionRadius from the asset.
    EXPECT_TRUE(chain.m_pAsset->GetSelection()->GetShowSelectionRect());
    EXPECT_EQ(chain.m_pAsset->GetSelection()->GetSelectionRadius(), 2);
}
