/*
 * Checks the getters of the combat, target, selection and smaller object groups against short XML
 * texts. The larger tests read a full set of keys into a parent, check them there and in an asset
 * with empty groups, then check a container without a parent for reset values. The Target tests
 * add a second source of values, a class-wide match record from which records start when a Matches
 * element is present. That record is static, so the test that changes it holds a guard that blanks
 * it again; the zero records expected elsewhere depend on this.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Restores the class-level match record whatever a test left in it.
struct SMatchDefaultGuard {
    // Being a destructor, this also runs on the early return of a failed ASSERT, which an
    // assignment on the last line of a test would miss.
    ~SMatchDefaultGuard() { CPropertyDataTarget::GetDefaultMatch() = CTargetMatch{}; }
};

// Loads the class-wide match record from the given inside of a Target element. The element is
// opened by hand because ReadClassDefaults is called here on the group's class itself. ASSERT_TRUE
// needs a void function and leaves just this helper, so the calling test goes on after a failure.
void ReadTargetBlock(const std::string& block)
{
    CPropertyTestDocument document("<Target>" + block + "</Target>");
    ASSERT_TRUE(document.Archive().BeginElement("Target"));
    CPropertyDataTarget::ReadClassDefaults(document.Archive());
    document.Archive().EndElement("Target");
}

// Goes on after a mismatch, so one run shows every field of the record that differs. The flags
// span two 32-bit words: TradeTreaty, for example, is bit 31 of word0 and IsSieged is bit 0 of
// word1. gtest reports a failure at the line in here, not at the call.
void ExpectMatch(const CTargetMatch& match, uint32 word0, uint32 word1, int32 objectType, int32 guid,
                 int32 property, int32 buildingType)
{
    EXPECT_EQ(match.m_Flags[0], word0);
    EXPECT_EQ(match.m_Flags[1], word1);
    EXPECT_EQ(match.m_ObjectType, objectType);
    EXPECT_EQ(match.m_CheckGUID, guid);
    EXPECT_EQ(match.m_CheckProperty, property);
    EXPECT_EQ(match.m_CheckBuildingType, buildingType);
}

} // namespace

// --- ShipCombat ---------------------------------------------------------------

TEST(PropertyGroupShipCombatTest, EveryKeyReadInheritedAndReset)
{
    const std::string keys =
        "<ShipCombat><AttackRange>25</AttackRange><DamagePerSecond>20480</DamagePerSecond>"
        "<AttackSpeed>1200</AttackSpeed><AttackAngle>45</AttackAngle><MaxShipShotDuration>800</MaxShipShotDuration>"
        "<ShipProjectileGUID>801</ShipProjectileGUID><ShipShotRotationAngle>30</ShipShotRotationAngle>"
        "<ShipShotImpact>splash</ShipShotImpact><MaxShipShotHeight>8192</MaxShipShotHeight>"
        "<ShipDamageEfficiency><Ship>100</Ship><Tower>50</Tower><Other>9</Other></ShipDamageEfficiency>"
        "<AttackActionSound>802</AttackActionSound>"
        "<PursuitAttackRangePercentage>80</PursuitAttackRangePercentage></ShipCombat>";
    SPropertyTestChain chain = MakeChain(keys, "<ShipCombat></ShipCombat>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataShipCombat* combat = container->GetShipCombat();
        ASSERT_NE(combat, nullptr);
        EXPECT_EQ(combat->GetAttackRange(nullptr), 25);
        EXPECT_EQ(combat->GetDamagePerSecond(nullptr), 20480);
        EXPECT_EQ(combat->GetAttackSpeed(nullptr), 1200);
        EXPECT_EQ(combat->GetAttackAngle(nullptr), 45);
        EXPECT_EQ(combat->GetMaxShipShotDuration(), 800);
        EXPECT_EQ(combat->GetShipProjectileGUID(), 801);
        EXPECT_EQ(combat->GetShipShotRotationAngle(), 30);
        EXPECT_STREQ(combat->GetShipShotImpact().GetString(), "splash");
        EXPECT_EQ(combat->GetMaxShipShotHeight(), 8192);
        for (int32 type = 0; type < kCombatTypeCount; ++type) {
            // Type 6 is Ship and type 3 is Tower. The remaining types must be 0, which also shows
            // that the 9 given for Other, no combat type, went nowhere.
            EXPECT_EQ(combat->GetShipDamageEfficiency(type), type == 6 ? 100 : (type == 3 ? 50 : 0)) << type;
        }
        EXPECT_EQ(combat->GetAttackActionSound(), 802);
        EXPECT_EQ(combat->GetPursuitAttackRangePercentage(), 80);
    }

    // Naming only "Ship" gives 0 for the other ten, whatever the template had.
    SPropertyTestChain own =
        MakeChain(keys, "<ShipCombat><ShipDamageEfficiency><Ship>70</Ship></ShipDamageEfficiency>"
                        "<ShipShotImpact></ShipShotImpact></ShipCombat>");
    const CPropertyDataShipCombat* combat = own.m_pAsset->GetShipCombat();
    for (int32 type = 0; type < kCombatTypeCount; ++type) {
        // The parent's Tower value of 50 must be gone: a present table is blanked before its
        // children are read, while an absent one is inherited whole, as in the loop above.
        EXPECT_EQ(combat->GetShipDamageEfficiency(type), type == 6 ? 70 : 0) << type;
    }
    // An empty element counts as given and clears splash, while AttackActionSound, absent from the
    // asset's text, is still the parent's.
    EXPECT_STREQ(combat->GetShipShotImpact().GetString(), "");
    EXPECT_EQ(combat->GetAttackActionSound(), 802);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<ShipCombat></ShipCombat>");
    const CPropertyDataShipCombat* reset = bare.GetShipCombat();
    EXPECT_EQ(reset->GetAttackRange(nullptr), 0);
    EXPECT_EQ(reset->GetDamagePerSecond(nullptr), 0);
    EXPECT_EQ(reset->GetAttackSpeed(nullptr), 0);
    EXPECT_EQ(reset->GetAttackAngle(nullptr), 0);
    EXPECT_EQ(reset->GetMaxShipShotDuration(), 0);
    EXPECT_EQ(reset->GetShipProjectileGUID(), 0);
    EXPECT_EQ(reset->GetShipShotRotationAngle(), 0);
    EXPECT_STREQ(reset->GetShipShotImpact().GetString(), "");
    EXPECT_EQ(reset->GetMaxShipShotHeight(), 0);
    for (int32 type = 0; type < kCombatTypeCount; ++type) {
        EXPECT_EQ(reset->GetShipDamageEfficiency(type), 0);
    }
    EXPECT_EQ(reset->GetAttackActionSound(), 0);
    EXPECT_EQ(reset->GetPursuitAttackRangePercentage(), 0);
}

TEST(PropertyGroupShipCombatTest, UpgradedGunValues)
{
    SPropertyTestChain chain =
        MakeChain("", "<ShipCombat><AttackRange>20</AttackRange><DamagePerSecond>40960</DamagePerSecond>"
                      "<AttackSpeed>1000</AttackSpeed><AttackAngle>-7</AttackAngle></ShipCombat>");
    const CPropertyDataShipCombat* combat = chain.m_pAsset->GetShipCombat();
    CPropertyTestFeatures features;
    features
        .Add("<ShipCombatUpgrade>" + Modifier("AttackRange", false, 5) + Modifier("DamagePerSecond", false, 2) +
             Modifier("AttackSpeed", true, -10) + Modifier("AttackAngle", true, 50) + "</ShipCombatUpgrade>")
        .Add("<ShipCombatUpgrade>" + Modifier("AttackRange", true, 20) + Modifier("DamagePerSecond", true, 50) +
             "</ShipCombatUpgrade>");
    // (20 + 5) * 1.2 = 30; taking the percentage first would give 29.
    EXPECT_EQ(combat->GetAttackRange(features.List()), 30);
    // The flat 2 is in whole units while the stored value is fixed-point with 4096 to the unit:
    // (40960 + 2 * 4096) * 1.5 = 73728. Added as a plain 2 it would give 61443.
    EXPECT_EQ(combat->GetDamagePerSecond(features.List()), 73728);
    EXPECT_EQ(combat->GetAttackSpeed(features.List()), 900);
    // -7 plus 50 percent is -10.5 and comes out as -10, not -11: the half goes towards the larger
    // number, just as 8.5 workers become 9 in the Building test.
    EXPECT_EQ(combat->GetAttackAngle(features.List()), -10);
}

// --- Target -------------------------------------------------------------------

TEST(PropertyGroupTargetTest, EveryKeyReadAndInherited)
{
    // The child names of Matches select fixed slots: MyMatch is slot 0 and DisableMatch3 slot 8.
    // The empty name between My and Enemy in the Flags text is skipped.
    const std::string keys =
        "<Target><ActionID>ship_attack</ActionID><Targetdescription>Attack a ship</Targetdescription>"
        "<MouseIconTarget>Normal</MouseIconTarget><MouseIconDisable>Build</MouseIconDisable>"
        "<MouseIconMode>Delete</MouseIconMode>"
        "<Matches><MyMatch><Flags>My;;Enemy;IsSieged</Flags><ObjectType>Handle</ObjectType>"
        "<CheckGUID>901</CheckGUID><CheckProperty>MilitaryObject</CheckProperty>"
        "<CheckBuildingType>Bridge</CheckBuildingType></MyMatch>"
        "<DisableMatch3><Flags>TradeTreaty</Flags></DisableMatch3></Matches>"
        "<PositionMouseIcon>Move</PositionMouseIcon><PositionMouseIconDisable>Rotate</PositionMouseIconDisable>"
        "<PositionCheck>Water</PositionCheck><PositionCheckDisable>tradenearby</PositionCheckDisable>"
        "<ModeExclusive>1</ModeExclusive></Target>";
    SPropertyTestChain chain = MakeChain(keys, "<Target></Target>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataTarget* target = container->GetTarget();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetActionID(), 2);
        EXPECT_STREQ(target->GetTargetdescription().GetString(), "Attack a ship");
        EXPECT_EQ(target->GetMouseIconTarget(), 1);
        EXPECT_EQ(target->GetMouseIconDisable(), 3);
        EXPECT_EQ(target->GetMouseIconMode(), 7);
        // My and Enemy are bits 0 and 2 of the first word, together 5, and IsSieged is bit 0 of
        // the second. Handle is object type 1 and Bridge building type 23.
        ExpectMatch(target->GetMatch(0), (1u << 0) | (1u << 2), 1u << 0, 1, 901, PROPERTYGROUP_MILITARYOBJECT, 23);
        // Slots the text does not name take the class-wide record, which is blank here. A test
        // that left that record filled would make these checks fail.
        for (int32 slot = 1; slot < 8; ++slot) {
            ExpectMatch(target->GetMatch(slot), 0, 0, 0, 0, 0, 0);
        }
        ExpectMatch(target->GetMatch(8), 1u << 31, 0, 0, 0, 0, 0);
        EXPECT_EQ(target->GetPositionMouseIcon(), 12);
        EXPECT_EQ(target->GetPositionMouseIconDisable(), 14);
        EXPECT_EQ(target->GetPositionCheck(), 2);
        EXPECT_EQ(target->GetPositionCheckDisable(), 6);
        EXPECT_TRUE(target->GetModeExclusive());
    }

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Target></Target>");
    const CPropertyDataTarget* reset = bare.GetTarget();
    EXPECT_EQ(reset->GetActionID(), 0);
    EXPECT_STREQ(reset->GetTargetdescription().GetString(), "");
    EXPECT_EQ(reset->GetMouseIconTarget(), 0);
    EXPECT_EQ(reset->GetMouseIconDisable(), 0);
    EXPECT_EQ(reset->GetMouseIconMode(), 0);
    for (int32 slot = 0; slot < kTargetMatchCount; ++slot) {
        ExpectMatch(reset->GetMatch(slot), 0, 0, 0, 0, 0, 0);
    }
    EXPECT_EQ(reset->GetPositionMouseIcon(), 0);
    EXPECT_EQ(reset->GetPositionMouseIconDisable(), 0);
    EXPECT_EQ(reset->GetPositionCheck(), 0);
    EXPECT_EQ(reset->GetPositionCheckDisable(), 0);
    EXPECT_FALSE(reset->GetModeExclusive());
}

TEST(PropertyGroupTargetTest, MatchesResetUnnamedRecordsToTheClassDefault)
{
    SMatchDefaultGuard guard;
    // The keys stand directly in Matches and not in a named record such as MyMatch; in this form
    // they set the class default: bit 1 for Foreign, GUID 5 and the Ship group.
    ReadTargetBlock("<Matches><Flags>Foreign</Flags><CheckProperty>Ship</CheckProperty>"
                    "<CheckGUID>5</CheckGUID></Matches>");
    const CTargetMatch& classDefault = CPropertyDataTarget::GetDefaultMatch();
    ExpectMatch(classDefault, 1u << 1, 0, 0, 5, PROPERTYGROUP_SHIP, 0);

    const std::string parent = "<Target><Matches><MyMatch><Flags>My</Flags><CheckGUID>77</CheckGUID></MyMatch>"
                               "<TargetMatch2><CheckGUID>78</CheckGUID></TargetMatch2></Matches></Target>";
    // The defaults container: records it does not name hold the class default.
    SPropertyTestChain chain = MakeChain(
        parent, "<Target><Matches><TargetMatch><ObjectType>Nature</ObjectType>"
                "<CheckProperty>militaryobject</CheckProperty></TargetMatch><Unknown></Unknown></Matches></Target>");
    const CPropertyDataTarget* defaults = chain.m_pParent->GetTarget();
    // A named record starts as the class default and its own keys go on top. MyMatch gives flags
    // and a GUID, so bit 0 and 77 are its own and Ship is filled in. Its flags replace the
    // default's: the word is 1, not 1 | 2 = 3.
    ExpectMatch(defaults->GetMatch(0), 1u << 0, 0, 0, 77, PROPERTYGROUP_SHIP, 0);
    // TargetMatch2 gives a GUID alone, so 78 joins the default's Foreign flag; slot 5 is not named
    // and equals the default.
    ExpectMatch(defaults->GetMatch(4), 1u << 1, 0, 0, 78, PROPERTYGROUP_SHIP, 0);
    ExpectMatch(defaults->GetMatch(5), 1u << 1, 0, 0, 5, PROPERTYGROUP_SHIP, 0);

    // The asset names only "TargetMatch": "MyMatch" is the class default, not the template's record,
    // and a group name in other letter case keeps the class default's id.
    const CPropertyDataTarget* target = chain.m_pAsset->GetTarget();
    ExpectMatch(target->GetMatch(0), 1u << 1, 0, 0, 5, PROPERTYGROUP_SHIP, 0);
    // Slot 3 is TargetMatch: object type 2 for Nature is its own, while flags, GUID and group are
    // the default's. The child called Unknown fits no slot and is passed over.
    ExpectMatch(target->GetMatch(3), 1u << 1, 0, 2, 5, PROPERTYGROUP_SHIP, 0);
    // The parent's 78 is gone as well: a Matches element in the asset resets the slots it does not
    // name, so a text that is to keep the template's records has to repeat them.
    ExpectMatch(target->GetMatch(4), 1u << 1, 0, 0, 5, PROPERTYGROUP_SHIP, 0);

    // Without "Matches" the asset keeps its template's records; a template under a parent
    // without the group starts from zero records.
    CPropertyDataContainer sibling(chain.m_pParent.get(), true);
    ReadGroups(sibling, "<Target><ActionID>WALK</ActionID></Target>");
    ExpectMatch(sibling.GetTarget()->GetMatch(4), 1u << 1, 0, 0, 78, PROPERTYGROUP_SHIP, 0);
    SPropertyTestChain fresh = MakeChain("<Ship></Ship>", "<Target></Target>");
    // The class default is still Foreign, 5 and Ship at this point. The zeros show that it is used
    // while reading a Matches element and not for a group created without one.
    ExpectMatch(fresh.m_pAsset->GetTarget()->GetMatch(0), 0, 0, 0, 0, 0, 0);
}

TEST(PropertyGroupTargetTest, MatchFlagsAndCheckProperty)
{
    struct SCase {
        const char* m_Keys;
        uint32 m_Word0;
        uint32 m_Word1;
        int32 m_Property;
    };
    // As in other name lists, a separator at the start ends the list, and a blank after a
    // separator spoils the name behind it, which leaves My alone in the third row. CheckProperty
    // is also the name of a flag, bit 5, apart from the key of that name. Group names are matched
    // exactly: Walking is 42, but with a trailing blank, or with MILITARYOBJECT in capitals, the
    // value stays 0.
    const SCase cases[] = {
        {"<Flags>My;Enemy;IsSieged</Flags>", 5, 1, 0},
        {"<Flags>;My</Flags>", 0, 0, 0},
        {"<Flags>My; Enemy</Flags>", 1, 0, 0},
        {"<Flags>notaflag;CheckProperty</Flags><CheckProperty>Walking</CheckProperty>", 1u << 5, 0, 42},
        {"<CheckProperty>GUIBalancing</CheckProperty>", 0, 0, 66},
        {"<CheckProperty>Walking </CheckProperty>", 0, 0, 0},
        {"<CheckProperty>MILITARYOBJECT</CheckProperty>", 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        // A new record for each row, so that a value which is not recognised shows as 0 and not as
        // the previous row's.
        CTargetMatch match;
        CPropertyTestDocument document(c.m_Keys);
        // SerializeMatch reads its keys from the current element, so the document holds them bare,
        // with no Target or Matches around them.
        CPropertyDataTarget::SerializeMatch(document.Archive(), match);
        ExpectMatch(match, c.m_Word0, c.m_Word1, 0, 0, c.m_Property, 0);
    }
    // A present "Flags" clears both words first; an unknown building type keeps the value.
    CTargetMatch match;
    // Both words start filled. Neutral is bit 4, so the expected 16 and 0 show that the old bits
    // were removed; merely adding it would leave 0xFF and 1.
    match.m_Flags[0] = 0xFF;
    match.m_Flags[1] = 1;
    match.m_CheckBuildingType = 4;
    CPropertyTestDocument document("<Flags>Neutral</Flags><CheckBuildingType>Castle</CheckBuildingType>");
    CPropertyDataTarget::SerializeMatch(document.Archive(), match);
    ExpectMatch(match, 1u << 4, 0, 0, 0, 0, 4);
}

// --- Selection and InfoLayer --------------------------------------------------

TEST(PropertyGroupSelectionTest, EveryKeyReadInheritedAndReset)
{
    const std::string keys =
        "<Selection><SelectionRadius>6</SelectionRadius><GUIType>warehouseland</GUIType>"
        "<SelectSoundGuid>111</SelectSoundGuid><AllowRectSelection>1</AllowRectSelection>"
        "<AllowForeignSelection>1</AllowForeignSelection><HittestPriority>3</HittestPriority>"
        "<DeSelectSoundGuid>112</DeSelectSoundGuid><PortraitBackground>bg.tga</PortraitBackground>"
        "<PortraitForeground>fg.tga</PortraitForeground><ShowSelectionRect>1</ShowSelectionRect>"
        "<EnableSelectionOutline>1</EnableSelectionOutline><SelectionAudioFeedback>113</SelectionAudioFeedback>"
        "</Selection>";
    SPropertyTestChain chain = MakeChain(keys, "<Selection></Selection>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataSelection* selection = container->GetSelection();
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(selection->GetSelectionRadius(), 6);
        EXPECT_EQ(selection->GetGUIType(), 21);
        EXPECT_EQ(selection->GetSelectSoundGuid(), 111);
        EXPECT_TRUE(selection->GetAllowRectSelection());
        EXPECT_TRUE(selection->GetAllowForeignSelection());
        EXPECT_EQ(selection->GetHittestPriority(), 3);
        EXPECT_EQ(selection->GetDeSelectSoundGuid(), 112);
        EXPECT_STREQ(selection->GetPortraitBackground().GetString(), "bg.tga");
        EXPECT_STREQ(selection->GetPortraitForeground().GetString(), "fg.tga");
        EXPECT_TRUE(selection->GetShowSelectionRect());
        EXPECT_TRUE(selection->GetEnableSelectionOutline());
        EXPECT_EQ(selection->GetSelectionAudioFeedback(), 113);
    }
    SPropertyTestChain own = MakeChain(
        keys, "<Selection><PortraitBackground></PortraitBackground><GUIType>Castle</GUIType>"
              "<AllowRectSelection>0</AllowRectSelection></Selection>");
    // The empty background and the 0 for AllowRectSelection are valid values and override the
    // parent's, whereas Castle is no GUI type and leaves the 21 of warehouseland.
    EXPECT_STREQ(own.m_pAsset->GetSelection()->GetPortraitBackground().GetString(), "");
    EXPECT_STREQ(own.m_pAsset->GetSelection()->GetPortraitForeground().GetString(), "fg.tga");
    EXPECT_EQ(own.m_pAsset->GetSelection()->GetGUIType(), 21);
    EXPECT_FALSE(own.m_pAsset->GetSelection()->GetAllowRectSelection());

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Selection></Selection>");
    const CPropertyDataSelection* reset = bare.GetSelection();
    EXPECT_EQ(reset->GetSelectionRadius(), 0);
    EXPECT_EQ(reset->GetGUIType(), 0);
    EXPECT_EQ(reset->GetSelectSoundGuid(), 0);
    EXPECT_FALSE(reset->GetAllowRectSelection());
    EXPECT_FALSE(reset->GetAllowForeignSelection());
    EXPECT_EQ(reset->GetHittestPriority(), 0);
    EXPECT_EQ(reset->GetDeSelectSoundGuid(), 0);
    EXPECT_STREQ(reset->GetPortraitBackground().GetString(), "");
    EXPECT_STREQ(reset->GetPortraitForeground().GetString(), "");
    EXPECT_FALSE(reset->GetShowSelectionRect());
    EXPECT_FALSE(reset->GetEnableSelectionOutline());
    EXPECT_EQ(reset->GetSelectionAudioFeedback(), 0);
}

TEST(PropertyGroupInfoLayerTest, PresenceIsInherited)
{
    // InfoLayer is tested for its presence alone: in the asset, in the parent, and in neither,
    // which is the one case that gives a null pointer.
    SPropertyTestChain withLayer = MakeChain("", "<InfoLayer></InfoLayer>");
    EXPECT_NE(withLayer.m_pAsset->GetInfoLayer(), nullptr);
    SPropertyTestChain inherited = MakeChain("<InfoLayer></InfoLayer>", "<Selection></Selection>");
    EXPECT_NE(inherited.m_pAsset->GetInfoLayer(), nullptr);
    SPropertyTestChain without = MakeChain("<Selection></Selection>", "<Selection></Selection>");
    EXPECT_EQ(without.m_pAsset->GetInfoLayer(), nullptr);
}

// --- KIModule, AIInfos, AmbientSound, Achievement, NativeSlot, ThirdpartyObject

TEST(PropertyGroupSmallObjectGroupsTest, EveryKeyReadAndInherited)
{
    const std::string keys =
        "<KIModule><ModuleCall>Patrol;Guard</ModuleCall></KIModule><AIInfos><SeaStrength>14</SeaStrength></AIInfos>"
        "<AmbientSound><AmbientIDClose>121</AmbientIDClose><AmbientIDFar>122</AmbientIDFar>"
        "<AmbientTriggerOn>10</AmbientTriggerOn><AmbientTriggerOff>5</AmbientTriggerOff>"
        "<AmbientMaxDistance>200</AmbientMaxDistance></AmbientSound>"
        "<Achievement><AchievementDescription>131</AchievementDescription><IsPrestigeLevel>1</IsPrestigeLevel>"
        "</Achievement><NativeSlot><Building>141</Building><Gate>142</Gate><Street>143</Street>"
        "<Clime>south</Clime></NativeSlot>"
        "<ThirdpartyObject><ProfileGUID>151</ProfileGUID><NeutralBuildingType>PassiveSupport</NeutralBuildingType>"
        "<GateGUID>152</GateGUID><ProducedUnitGUID>153</ProducedUnitGUID>"
        "<ProducedUnitTooltipGUID>154</ProducedUnitTooltipGUID></ThirdpartyObject>";
    // Used twice: below a parent with the full keys this text must give the parent's values, and
    // in the container without a parent at the end it must give zeros and empty texts.
    const std::string empty = "<KIModule></KIModule><AIInfos></AIInfos><AmbientSound></AmbientSound>"
                              "<Achievement></Achievement><NativeSlot></NativeSlot><ThirdpartyObject></ThirdpartyObject>";
    SPropertyTestChain chain = MakeChain(keys, empty);
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        ASSERT_NE(container->GetKIModule(), nullptr);
        // The separator does not split this text; ModuleCall is returned as one string, unlike the
        // flag lists.
        EXPECT_STREQ(container->GetKIModule()->GetModuleCall().GetString(), "Patrol;Guard");
        EXPECT_EQ(container->GetAIInfos()->GetSeaStrength(), 14);
        const CPropertyDataAmbientSound* sound = container->GetAmbientSound();
        EXPECT_EQ(sound->GetAmbientIDClose(), 121);
        EXPECT_EQ(sound->GetAmbientIDFar(), 122);
        EXPECT_EQ(sound->GetAmbientTriggerOn(), 10);
        EXPECT_EQ(sound->GetAmbientTriggerOff(), 5);
        EXPECT_EQ(sound->GetAmbientMaxDistance(), 200);
        EXPECT_EQ(container->GetAchievement()->GetAchievementDescription(), 131);
        EXPECT_TRUE(container->GetAchievement()->IsPrestigeLevel());
        const CPropertyDataNativeSlot* slot = container->GetNativeSlot();
        // GetBuilding is the slot's own number here, not the container's getter for the Building
        // group.
        EXPECT_EQ(slot->GetBuilding(), 141);
        EXPECT_EQ(slot->GetGate(), 142);
        EXPECT_EQ(slot->GetStreet(), 143);
        EXPECT_EQ(slot->GetClime(), 1);
        const CPropertyDataThirdpartyObject* third = container->GetThirdpartyObject();
        EXPECT_EQ(third->GetProfileGUID(), 151);
        EXPECT_EQ(third->GetNeutralBuildingType(), 5);
        EXPECT_EQ(third->GetGateGUID(), 152);
        EXPECT_EQ(third->GetProducedUnitGUID(), 153);
        EXPECT_EQ(third->GetProducedUnitTooltipGUID(), 154);
    }

    // An empty "ModuleCall" starts no module; unknown names keep the inherited values.
    SPropertyTestChain own = MakeChain(
        keys, "<KIModule><ModuleCall></ModuleCall></KIModule><NativeSlot><Clime>East</Clime></NativeSlot>"
              "<ThirdpartyObject><NeutralBuildingType>Castle</NeutralBuildingType></ThirdpartyObject>");
    EXPECT_STREQ(own.m_pAsset->GetKIModule()->GetModuleCall().GetString(), "");
    // The inherited ids are 1 for south and 5 for PassiveSupport; a 0 would mean that the unknown
    // name had reset the key.
    EXPECT_EQ(own.m_pAsset->GetNativeSlot()->GetClime(), 1);
    EXPECT_EQ(own.m_pAsset->GetThirdpartyObject()->GetNeutralBuildingType(), 5);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, empty);
    EXPECT_STREQ(bare.GetKIModule()->GetModuleCall().GetString(), "");
    EXPECT_EQ(bare.GetAIInfos()->GetSeaStrength(), 0);
    EXPECT_EQ(bare.GetAmbientSound()->GetAmbientIDClose(), 0);
    EXPECT_EQ(bare.GetAmbientSound()->GetAmbientIDFar(), 0);
    EXPECT_EQ(bare.GetAmbientSound()->GetAmbientTriggerOn(), 0);
    EXPECT_EQ(bare.GetAmbientSound()->GetAmbientTriggerOff(), 0);
    EXPECT_EQ(bare.GetAmbientSound()->GetAmbientMaxDistance(), 0);
    EXPECT_EQ(bare.GetAchievement()->GetAchievementDescription(), 0);
    EXPECT_FALSE(bare.GetAchievement()->IsPrestigeLevel());
    EXPECT_EQ(bare.GetNativeSlot()->GetBuilding(), 0);
    EXPECT_EQ(bare.GetNativeSlot()->GetGate(), 0);
    EXPECT_EQ(bare.GetNativeSlot()->GetStreet(), 0);
    EXPECT_EQ(bare.GetNativeSlot()->GetClime(), 0);
    EXPECT_EQ(bare.GetThirdpartyObject()->GetProfileGUID(), 0);
    EXPECT_EQ(bare.GetThirdpartyObject()->GetNeutralBuildingType(), 0);
    EXPECT_EQ(bare.GetThirdpartyObject()->GetGateGUID(), 0);
    EXPECT_EQ(bare.GetThirdpartyObject()->GetProducedUnitGUID(), 0);
    EXPECT_EQ(bare.GetThirdpartyObject()->GetProducedUnitTooltipGUID(), 0);
}
