/*
 * Checks how the walking and ship property groups are read from XML text, inherited and changed by
 * upgrades. MakeChain puts its first text into a template container and its second into an asset
 * container below it, so a check on the asset shows whether a value came from its own key or from
 * above. Containers built with a null first argument show what a group holds with nothing to
 * inherit. The upgrade tests hand a list of feature containers to a getter. The default touring
 * company pattern is static state, so the test that sets it also has to clear it.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the strings into std::string so that a whole list can be compared with one EXPECT_EQ,
// order and length included. GetString has to give a non-null pointer, because std::string is
// built straight from it.
std::vector<std::string> Texts(const std::vector<CZQString>& list)
{
    std::vector<std::string> texts;
    for (const CZQString& text : list) {
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// Restores the class-level pattern whatever a test left in it.
struct SPatternDefaultGuard {
    // Runs on scope exit, also when a failed ASSERT leaves the test early, so the static pattern
    // does not leak into tests that run later in the same process.
    ~SPatternDefaultGuard() { CPropertyDataWalking::GetDefaultTouringCompanyPattern().Empty(); }
};

// The numeric keys carry different values, so a key read into a neighbour's member fails its
// check. Sequences and walking types are given as names and come back as numbers.
const char* const kWalkingKeys =
    "<Walking><WalkingSpeed>8192</WalkingSpeed><TurnSpeed>300</TurnSpeed><TurnRadius>4096</TurnRadius>"
    "<WalkingType>Land;PreferStreet;HumanMovement</WalkingType><TurnRadiusMinimum>1024</TurnRadiusMinimum>"
    "<TurnDeceleration>512</TurnDeceleration><Leaning>20</Leaning><Acceleration>2048</Acceleration>"
    "<Deceleration>3072</Deceleration><IdleSequence>stand02</IdleSequence><WalkSequence>walk01</WalkSequence>"
    "<UserMode>1</UserMode><WalkingActionSound>77</WalkingActionSound><IgnoreSequenceSpeed>1</IgnoreSequenceSpeed>"
    "<TouringCompanyPattern><Item><PatternFilename>a.pat</PatternFilename></Item>"
    "<Item><PatternFilename>b.pat</PatternFilename></Item></TouringCompanyPattern>"
    "<ReceiveStreetSpeedup>1</ReceiveStreetSpeedup><StoreWayPoints>1</StoreWayPoints><Trailer>501</Trailer>"
    "<WaypostGuid>502</WaypostGuid><UseSimpleWalking>1</UseSimpleWalking></Walking>";

} // namespace

// --- Walking ------------------------------------------------------------------

TEST(PropertyGroupWalkingTest, EveryKeyReadAndInherited)
{
    SPropertyTestChain chain = MakeChain(kWalkingKeys, "<Walking></Walking>");
    // The same checks run on both containers. The asset's own group is empty, so in the second
    // round each expected value can come only from the template.
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataWalking* walking = container->GetWalking();
        ASSERT_NE(walking, nullptr);
        // A null upgrade list asks for the plain value as read, 8192.
        EXPECT_EQ(walking->GetWalkingSpeed(nullptr), 8192);
        EXPECT_EQ(walking->GetTurnSpeed(), 300);
        EXPECT_EQ(walking->GetTurnRadius(), 4096);
        // Each name in the text sets one bit: Land is bit 0, PreferStreet bit 4 and HumanMovement
        // bit 6, which gives 1 + 16 + 64 = 81.
        EXPECT_EQ(walking->GetWalkingType(), (1u << 0) | (1u << 4) | (1u << 6));
        // HasWalkingType takes the bit index, not a mask.
        EXPECT_TRUE(walking->HasWalkingType(0));
        EXPECT_TRUE(walking->HasWalkingType(4));
        EXPECT_FALSE(walking->HasWalkingType(7));
        EXPECT_EQ(walking->GetTurnRadiusMinimum(), 1024);
        EXPECT_EQ(walking->GetTurnDeceleration(), 512);
        EXPECT_EQ(walking->GetLeaning(), 20);
        EXPECT_EQ(walking->GetAcceleration(), 2048);
        EXPECT_EQ(walking->GetDeceleration(), 3072);
        // Sequence names are stored as numbers: stand02 is 1 and walk01 is 10.
        EXPECT_EQ(walking->GetIdleSequence(), 1);
        EXPECT_EQ(walking->GetWalkSequence(), 10);
        EXPECT_TRUE(walking->GetUserMode());
        EXPECT_EQ(walking->GetWalkingActionSound(), 77);
        EXPECT_TRUE(walking->GetIgnoreSequenceSpeed());
        EXPECT_EQ(Texts(walking->GetTouringCompanyPatterns()), (std::vector<std::string>{"a.pat", "b.pat"}));
        EXPECT_TRUE(walking->GetReceiveStreetSpeedup());
        EXPECT_TRUE(walking->GetStoreWayPoints());
        EXPECT_EQ(walking->GetTrailer(), 501);
        EXPECT_EQ(walking->GetWaypostGuid(), 502);
        EXPECT_TRUE(walking->GetUseSimpleWalking());
    }
}

TEST(PropertyGroupWalkingTest, EmptyGroupWithoutParentHasResetValues)
{
    // With no parent there is nothing to inherit, so the checks below see the values the group
    // starts from: zero, false and an empty list.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Walking></Walking>");
    const CPropertyDataWalking* walking = bare.GetWalking();
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(walking->GetWalkingSpeed(nullptr), 0);
    EXPECT_EQ(walking->GetTurnSpeed(), 0);
    EXPECT_EQ(walking->GetTurnRadius(), 0);
    EXPECT_EQ(walking->GetWalkingType(), 0u);
    EXPECT_EQ(walking->GetTurnRadiusMinimum(), 0);
    EXPECT_EQ(walking->GetTurnDeceleration(), 0);
    EXPECT_EQ(walking->GetLeaning(), 0);
    EXPECT_EQ(walking->GetAcceleration(), 0);
    EXPECT_EQ(walking->GetDeceleration(), 0);
    EXPECT_EQ(walking->GetIdleSequence(), 0);
    EXPECT_EQ(walking->GetWalkSequence(), 0);
    EXPECT_FALSE(walking->GetUserMode());
    EXPECT_EQ(walking->GetWalkingActionSound(), 0);
    EXPECT_FALSE(walking->GetIgnoreSequenceSpeed());
    EXPECT_TRUE(walking->GetTouringCompanyPatterns().empty());
    EXPECT_FALSE(walking->GetReceiveStreetSpeedup());
    EXPECT_FALSE(walking->GetStoreWayPoints());
    EXPECT_EQ(walking->GetTrailer(), 0);
    EXPECT_EQ(walking->GetWaypostGuid(), 0);
    EXPECT_FALSE(walking->GetUseSimpleWalking());
}

// A WalkingType key that is present replaces the inherited set as a whole. Bits are never merged
// with those of the template.
TEST(PropertyGroupWalkingTest, WalkingTypeTextReplacesTheTemplatesSet)
{
    const std::string parent = "<Walking><WalkingType>Water;ShipMovement</WalkingType></Walking>";
    struct SCase {
        const char* m_Keys;
        uint32 m_Set;
    };
    // The template's set is bits 1 and 7, and it survives only where the key is absent. Land and
    // River give 1 + 4 = 5, also with an empty part between them, but a separator at the very
    // start yields nothing. Names match without regard to case, yet a space is not trimmed, so "
    // River" is unknown and leaves just Land. Unknown names are skipped and a trailing separator
    // does no harm: "Nowhere;Size_1X1;" still sets bit 5.
    const SCase cases[] = {
        {"", (1u << 1) | (1u << 7)},
        {"<WalkingType>Land;River</WalkingType>", 5},
        {"<WalkingType>Land;;River</WalkingType>", 5},
        {"<WalkingType>Land; River</WalkingType>", 1},
        {"<WalkingType>land</WalkingType>", 1},
        {"<WalkingType>;River</WalkingType>", 0},
        {"<WalkingType></WalkingType>", 0},
        {"<WalkingType>Nowhere;Size_1X1;</WalkingType>", 1u << 5},
        // Found by the tolerant test, so the set is emptied, but not read.
        {"<WalkingType >Land</WalkingType >", 0},
    };
    for (const SCase& c : cases) {
        // Puts the case's XML into the failure message, since the loop shares one EXPECT line.
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, std::string("<Walking>") + c.m_Keys + "</Walking>");
        EXPECT_EQ(chain.m_pAsset->GetWalking()->GetWalkingType(), c.m_Set);
    }
    SPropertyTestChain chain = MakeChain(parent, "<Walking></Walking>");
    // The inherited set has its bit 7 filled, so these two probe the indexes just past either end.
    // Both must answer false, and a negative index must not reach a shift, which C++ leaves
    // undefined.
    EXPECT_FALSE(chain.m_pAsset->GetWalking()->HasWalkingType(8));
    EXPECT_FALSE(chain.m_pAsset->GetWalking()->HasWalkingType(-1));
}

TEST(PropertyGroupWalkingTest, SequencesKeepTheValueForUnknownNames)
{
    const std::string parent = "<Walking><IdleSequence>sleep01</IdleSequence><WalkSequence>walk01</WalkSequence></Walking>";
    // An unknown name leaves the inherited number alone, while a known one is matched without
    // regard to case and replaces it.
    SPropertyTestChain chain =
        MakeChain(parent, "<Walking><IdleSequence>nosuchsequence</IdleSequence><WalkSequence>SIEGE03</WalkSequence></Walking>");
    // Still the 3 of the template's sleep01.
    EXPECT_EQ(chain.m_pAsset->GetWalking()->GetIdleSequence(), 3);
    EXPECT_EQ(chain.m_pAsset->GetWalking()->GetWalkSequence(), 91);
}

TEST(PropertyGroupWalkingTest, TouringCompanyPatternListAndClassDefault)
{
    // Declared first, so it is destroyed last, after the chains and the block are gone.
    SPatternDefaultGuard guard;
    // Here PatternFilename stands directly inside the list element, without an Item around it.
    // That is the form in which the class default is given.
    CPropertyTestDocument block("<Walking><TouringCompanyPattern><PatternFilename>default.pat</PatternFilename>"
                                "</TouringCompanyPattern></Walking>");
    // ReadClassDefaults reads from the element that is open, so Walking has to be entered before
    // the call and left after it. This must also precede the loop below, whose items fall back on
    // the default.
    ASSERT_TRUE(block.Archive().BeginElement("Walking"));
    CPropertyDataWalking::ReadClassDefaults(block.Archive());
    block.Archive().EndElement("Walking");
    EXPECT_STREQ(CPropertyDataWalking::GetDefaultTouringCompanyPattern().GetString(), "default.pat");

    const std::string parent = "<Walking><TouringCompanyPattern><Item><PatternFilename>t.pat</PatternFilename></Item>"
                               "</TouringCompanyPattern></Walking>";
    struct SCase {
        const char* m_Keys;
        std::vector<std::string> m_Patterns;
    };
    // An absent list keeps the template's t.pat and an empty one clears it. In the third case an
    // Item without a file name takes default.pat, one with an empty file name stays empty, and the
    // Other element is passed over; the item tag matches in any case. In the last case the space
    // in the tag lets the list be found and emptied, but its items are not read.
    const SCase cases[] = {
        {"", {"t.pat"}},
        {"<TouringCompanyPattern></TouringCompanyPattern>", {}},
        {"<TouringCompanyPattern><Item></Item><ITEM><PatternFilename></PatternFilename></ITEM>"
         "<Other><PatternFilename>x.pat</PatternFilename></Other>"
         "<item><PatternFilename>own.pat</PatternFilename></item></TouringCompanyPattern>",
         {"default.pat", "", "own.pat"}},
        {"<TouringCompanyPattern ><Item><PatternFilename>x.pat</PatternFilename></Item></TouringCompanyPattern >", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, std::string("<Walking>") + c.m_Keys + "</Walking>");
        EXPECT_EQ(Texts(chain.m_pAsset->GetWalking()->GetTouringCompanyPatterns()), c.m_Patterns);
    }
}

TEST(PropertyGroupWalkingTest, UpgradedWalkingSpeed)
{
    SPropertyTestChain chain = MakeChain("", "<Walking><WalkingSpeed>4096</WalkingSpeed></Walking>");
    const CPropertyDataWalking* walking = chain.m_pAsset->GetWalking();
    CPropertyTestFeatures features;
    // The walking speed takes its modifiers from UnitUpgrade, so the 90 % inside ShipUpgrade must
    // not show in the result. In Modifier the flag selects a percentage over an absolute amount.
    features.Add("<UnitUpgrade>" + Modifier("WalkingSpeed", false, 904) + "</UnitUpgrade>")
        .Add("<ShipUpgrade>" + Modifier("VisionRadius", true, 90) + "</ShipUpgrade>")
        .Add("<UnitUpgrade>" + Modifier("WalkingSpeed", true, 10) + "</UnitUpgrade>");
    // (4096 + 904) + 10 % of it.
    EXPECT_EQ(walking->GetWalkingSpeed(features.List()), 5500);
    CPropertyTestFeatures slower;
    slower.Add("<UnitUpgrade>" + Modifier("WalkingSpeed", true, -25) + "</UnitUpgrade>");
    // A negative percentage lowers the value: 25 % of 4096 is 1024, which leaves 3072.
    EXPECT_EQ(walking->GetWalkingSpeed(slower.List()), 3072);
    // An empty list behaves like no upgrades at all.
    EXPECT_EQ(walking->GetWalkingSpeed(std::vector<CFeatureDataContainer*>{}), 4096);
}

// --- Ship ---------------------------------------------------------------------

TEST(PropertyGroupShipTest, EveryKeyReadAndInherited)
{
    const std::string keys =
        "<Ship><VisionRadius>30</VisionRadius><DriftMaxDist>8192</DriftMaxDist><DriftSpeed>100</DriftSpeed>"
        "<DriftTurnSpeed>50</DriftTurnSpeed><DriftArea>2048</DriftArea><LocalWind>3</LocalWind><Sails>4</Sails>"
        "<BoardDriftDistance>12288</BoardDriftDistance><DestructionConfig>sink_big</DestructionConfig>"
        "<ShipClaimNeeded>2048</ShipClaimNeeded><LoadFactor>1024</LoadFactor><DamageFactor>4096</DamageFactor>"
        "<LoadDamageCap>1536</LoadDamageCap><ShipMoveSound>11</ShipMoveSound><ShipIdleSound>12</ShipIdleSound>"
        "<ShipTurnSound>13</ShipTurnSound><ShipDestroySound>14</ShipDestroySound><ShipSetSail>15</ShipSetSail>"
        "<ShipLowerSail>16</ShipLowerSail><BuildGUID>900</BuildGUID></Ship>";
    SPropertyTestChain chain = MakeChain(keys, "<Ship></Ship>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataShip* ship = container->GetShip();
        ASSERT_NE(ship, nullptr);
        // As with the walking speed, null asks for the value without upgrades.
        EXPECT_EQ(ship->GetVisionRadius(nullptr), 30);
        EXPECT_EQ(ship->GetDriftMaxDist(), 8192);
        EXPECT_EQ(ship->GetDriftSpeed(), 100);
        EXPECT_EQ(ship->GetDriftTurnSpeed(), 50);
        EXPECT_EQ(ship->GetDriftArea(), 2048);
        EXPECT_EQ(ship->GetLocalWind(), 3);
        EXPECT_EQ(ship->GetSails(), 4);
        EXPECT_EQ(ship->GetBoardDriftDistance(), 12288);
        EXPECT_STREQ(ship->GetDestructionConfig().GetString(), "sink_big");
        EXPECT_EQ(ship->GetShipClaimNeeded(), 2048);
        EXPECT_EQ(ship->GetLoadFactor(), 1024);
        EXPECT_EQ(ship->GetDamageFactor(), 4096);
        EXPECT_EQ(ship->GetLoadDamageCap(nullptr), 1536);
        EXPECT_EQ(ship->GetShipMoveSound(), 11);
        EXPECT_EQ(ship->GetShipIdleSound(), 12);
        EXPECT_EQ(ship->GetShipTurnSound(), 13);
        EXPECT_EQ(ship->GetShipDestroySound(), 14);
        EXPECT_EQ(ship->GetShipSetSail(), 15);
        EXPECT_EQ(ship->GetShipLowerSail(), 16);
        EXPECT_EQ(ship->GetBuildGUID(), 900);
    }

    // 64-bit keys hold values beyond 32 bits.
    SPropertyTestChain wide = MakeChain(keys, "<Ship><ShipClaimNeeded>8589934592</ShipClaimNeeded>"
                                              "<DestructionConfig></DestructionConfig></Ship>");
    // The number is 2 to the power of 33, whose low 32 bits are all zero, so a narrowing step
    // anywhere on the way would give 0.
    EXPECT_EQ(wide.m_pAsset->GetShip()->GetShipClaimNeeded(), 8589934592LL);
    // A text key that is present but empty overrides the template's sink_big, unlike a missing
    // key.
    EXPECT_STREQ(wide.m_pAsset->GetShip()->GetDestructionConfig().GetString(), "");
    // Not named by this asset, so the template's 900 remains.
    EXPECT_EQ(wide.m_pAsset->GetShip()->GetBuildGUID(), 900);
}

TEST(PropertyGroupShipTest, EmptyGroupWithoutParentHasResetValues)
{
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Ship></Ship>");
    const CPropertyDataShip* ship = bare.GetShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetVisionRadius(nullptr), 0);
    EXPECT_EQ(ship->GetDriftMaxDist(), 0);
    EXPECT_EQ(ship->GetDriftSpeed(), 0);
    EXPECT_EQ(ship->GetDriftTurnSpeed(), 0);
    EXPECT_EQ(ship->GetDriftArea(), 0);
    EXPECT_EQ(ship->GetLocalWind(), 0);
    EXPECT_EQ(ship->GetSails(), 0);
    EXPECT_EQ(ship->GetBoardDriftDistance(), 0);
    EXPECT_STREQ(ship->GetDestructionConfig().GetString(), "");
    EXPECT_EQ(ship->GetShipClaimNeeded(), 0);
    EXPECT_EQ(ship->GetLoadFactor(), 0);
    EXPECT_EQ(ship->GetDamageFactor(), 0);
    EXPECT_EQ(ship->GetLoadDamageCap(nullptr), 0);
    EXPECT_EQ(ship->GetShipMoveSound(), 0);
    EXPECT_EQ(ship->GetShipIdleSound(), 0);
    EXPECT_EQ(ship->GetShipTurnSound(), 0);
    EXPECT_EQ(ship->GetShipDestroySound(), 0);
    EXPECT_EQ(ship->GetShipSetSail(), 0);
    EXPECT_EQ(ship->GetShipLowerSail(), 0);
    EXPECT_EQ(ship->GetBuildGUID(), 0);

    // A template without the group: the asset's group starts from the reset values.
    SPropertyTestChain chain = MakeChain("<Walking></Walking>", "<Ship><Sails>2</Sails></Ship>");
    EXPECT_EQ(chain.m_pAsset->GetShip()->GetSails(), 2);
    // The asset names Sails alone, and the template has no Ship group to supply the radius.
    EXPECT_EQ(chain.m_pAsset->GetShip()->GetVisionRadius(nullptr), 0);
}

TEST(PropertyGroupShipTest, UpgradedVisionRadiusAndLoadDamageCap)
{
    SPropertyTestChain chain =
        MakeChain("", "<Ship><VisionRadius>20</VisionRadius><LoadDamageCap>2048</LoadDamageCap></Ship>");
    const CPropertyDataShip* ship = chain.m_pAsset->GetShip();
    CPropertyTestFeatures features;
    // One feature may modify several values. Each getter picks the modifiers that carry its own
    // key, so the two below see different parts of the same list.
    features.Add("<ShipUpgrade>" + Modifier("VisionRadius", false, 5) + Modifier("LoadDamageCap", true, 50) +
                 "</ShipUpgrade>")
        .Add("<UnitUpgrade>" + Modifier("WalkingSpeed", true, 100) + "</UnitUpgrade>")
        .Add("<ShipUpgrade>" + Modifier("VisionRadius", true, 10) + "</ShipUpgrade>");
    // (20 + 5) + 10 % truncates to 27.
    EXPECT_EQ(ship->GetVisionRadius(features.List()), 27);
    // 0.5 raised by 50 % is 0.75.
    EXPECT_EQ(ship->GetLoadDamageCap(features.List()), 3072);
    CPropertyTestFeatures absolute;
    // LoadDamageCap is a fraction with 4096 as one whole, so an amount of 1 adds 4096 here,
    // whereas the amount of 5 above adds a plain 5 to the vision radius.
    absolute.Add("<ShipUpgrade>" + Modifier("LoadDamageCap", false, 1) + "</ShipUpgrade>");
    // An absolute amount counts whole units.
    EXPECT_EQ(ship->GetLoadDamageCap(absolute.List()), 2048 + 4096);
}
