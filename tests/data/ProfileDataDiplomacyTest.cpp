/*
 * Checks that the Diplomacy and SecretDiplomacy groups read their keys from XML and that each kind
 * of value starts from the right source. Simple keys stand in tables of key name and getter, which
 * serve both to write the XML and to check the loaded group, while nested records are written out
 * by hand. The later tests cover what happens to inherited values once a key is present:
 * competence weights are overwritten cell by cell, whereas tribute records and sets are rebuilt.
 * Enumeration names in the XML come back as indexes, so many checks pair a name with its number.
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ProfileDiplomacyTest = CProfileFolderTest;
using D = CProfileDataDiplomacy;

// Each row works in both directions: KeysXml writes the key and ExpectKeys calls the getter, so a
// further integer key needs one row and no change to the test. The key text has to keep the
// spelling of the file format, including Intervall.
const std::vector<SIntKey<D>> s_Ints = {
    { "ExplorationCooldown", &D::GetExplorationCooldown },
    { "MilitaryCompareIntervall", &D::GetMilitaryCompareIntervall },
    { "CheckTroopsIntervall", &D::GetCheckTroopsIntervall },
    { "OrderTributeIntervall", &D::GetOrderTributeIntervall },
    { "OfferCreditIntervall", &D::GetOfferCreditIntervall },
    { "IsCrazyIntervall", &D::IsCrazyIntervall },
    { "CheckMilitarySupportIntervall", &D::GetCheckMilitarySupportIntervall },
    { "MaxShipLimitPercentageToOrderSupport", &D::GetMaxShipLimitPercentageToOrderSupport },
    { "IceAgeDuration", &D::GetIceAgeDuration },
    { "ReputationChangeIntervall", &D::GetReputationChangeIntervall },
    { "TributeContractsIntervall", &D::GetTributeContractsIntervall },
    { "TributeAmountPercentage", &D::GetTributeAmountPercentage },
    { "MinMoneyToOrderTribute", &D::GetMinMoneyToOrderTribute },
    { "CreditAmountPercentage", &D::GetCreditAmountPercentage },
    { "BegForPeaceAmountPercentage", &D::GetBegForPeaceAmountPercentage },
    { "BegForPeaceCooldown", &D::GetBegForPeaceCooldown },
    { "CorsairTreatyPercentage", &D::GetCorsairTreatyPercentage },
    { "CorsairTreatyMaxCost", &D::GetCorsairTreatyMaxCost },
    { "CheckAssistanceIntervall", &D::GetCheckAssistanceIntervall },
    { "WarshipCheckIntervall", &D::GetWarshipCheckIntervall },
    { "WarshipCheckStrength", &D::GetWarshipCheckStrength },
    { "DeclareWarMinPlayTime", &D::GetDeclareWarMinPlayTime },
    { "ChangeTreatyShift", &D::GetChangeTreatyShift },
    { "RelationChangeIntervall", &D::GetRelationChangeIntervall },
    { "OfferPeacePactAmount", &D::GetOfferPeacePactAmount },
    { "PeacePactAmountPerReputation", &D::GetPeacePactAmountPerReputation },
    { "OfferPeacePactCooldown", &D::GetOfferPeacePactCooldown },
    { "MinPeaceTreatyDuration", &D::GetMinPeaceTreatyDuration },
    { "TreatyLockTime", &D::GetTreatyLockTime },
};
const std::vector<SFlagKey<D>> s_Flags = {
    { "DiscoverPlayers", &D::GetDiscoverPlayers },
    { "ExecuteAssistanceVersusFriend", &D::GetExecuteAssistanceVersusFriend },
};
// Even a single key gets a table, so that it goes through the same two helpers as the others.
const std::vector<SDistanceKey<D>> s_Distances = {
    { "WarshipCheckRadius", &D::GetWarshipCheckRadius },
};

// Treaty sets need a row type of their own, because a row carries both the text to write and the
// treaty numbers that text should turn into.
struct SSetKey {
    const char* m_Key;
    ProfileTreatySet (D::*m_Get)() const;
    const char* m_Text;
    std::vector<int32> m_Bits;
};
// The rows expect five different sets, so a getter wired to another row's key is caught. For
// example, War;PeaceTreaty must give bits 1 and 2, while War alone gives bit 1.
const std::vector<SSetKey> s_TreatySets = {
    { "TreatyForIsCrazy", &D::GetTreatyForIsCrazy, "War", { 1 } },
    { "TreatyToOrderTribute", &D::GetTreatyToOrderTribute, "War;PeaceTreaty", { 1, 2 } },
    { "TreatyToOfferCredit", &D::GetTreatyToOfferCredit, "TradePact", { 5 } },
    { "TreatyToExecuteAssistance", &D::GetTreatyToExecuteAssistance, "AllianceTreaty;AlliancePact", { 6, 7 } },
    { "TreatyToDemandForAssistance", &D::GetTreatyToDemandForAssistance, "None;TradeTreaty", { 0, 4 } },
};

// Joins the rows as sibling elements; the caller has to place them inside Diplomacy.
std::string TreatySetsXml()
{
    std::string xml;
    for (const SSetKey& key : s_TreatySets) {
        xml += Xml(key.m_Key, key.m_Text);
    }
    return xml;
}

// Starting values for nested records, one block per kind, with the fields directly inside the
// block and not under an entry name such as Level4. The numbers 1 to 8 are used once each, so a
// result can be traced to its source: a Cooldown of 6 comes from DiplomacyBehaviour.
const std::string s_RecordTemplates = Xml("Diplomacy",
    Xml("CompetenceUsageRanges", Xml("Min", 1) + Xml("Max", 2) + Xml("CompetenceType", "Military"))
        + Xml("LongTreatyRegressions", Xml("MinDuration", 3) + Xml("ReputationBoost", 4))
        + Xml("DiplomacyBehaviour", Xml("SuccessPercentage", 5) + Xml("Cooldown", 6))
        + Xml("TributeValues", Xml("TributeValueBad", 7) + Xml("TributeAmountGoodPercentage", 8)));

} // namespace

TEST_F(ProfileDiplomacyTest, DiplomacyReadsEveryKey)
{
    // The nested records are numbered in tens, with weights from 11, the usage range from 21, long
    // regressions from 31 and so on, so a value read into the wrong field stands out.
    const std::string values = KeysXml(s_Ints) + KeysXml(s_Flags) + KeysXml(s_Distances) + TreatySetsXml()
        + Xml("StartTreaty", "PeacePact")
        + Xml("CompetenceWeights",
            Xml("Normal", Xml("Buildings", 11) + Xml("Islands", 12)) + Xml("Military", Xml("Honour", 13)))
        + Xml("CompetenceUsageRanges",
            Xml("OfferPeacePact",
                Xml("Min", 21) + Xml("Max", 22) + Xml("CompetenceType", "Normal") + Xml("Percentage", 23)
                    + Xml("Cooldown", 24)))
        + Xml("OrderMilitarySupportPreconditions", "War;LessWarships")
        + ArrayXml("TreatyRegressions", { { "War", -5 }, { "AlliancePact", 6 } })
        + Xml("LongTreatyRegressions", Xml("TradePact", Xml("MinDuration", 31) + Xml("ReputationBoost", 32)))
        + Xml("DiplomacyBehaviour", Xml("OrderMilitarySupport", Xml("SuccessPercentage", 41) + Xml("Cooldown", 42)))
        + Xml("TributeValues",
            Xml("Level4",
                Xml("TributeValueBad", 51) + Xml("TributeValueGood", 52) + Xml("TributeAmountBadPercentage", 53)
                    + Xml("TributeAmountGoodPercentage", 54)))
        + ArrayXml("TributePercentageToPlayer", { { "Peasant", 61 } })
        + ArrayXml("MinTributePerLevel", { { "Citizen", 62 } })
        + ArrayXml("MaxTributePerLevel", { { "Patrician", 63 } })
        + ArrayXml("MaxMoneyToOfferCredit", { { "Nobleman", 64 } });
    // The property defaults are left empty, so the checks on entries not written above show either
    // the record template or zero.
    const CProfileDataContainer* profile = LoadProfile(Xml("Diplomacy", values)
            + Xml("SecretDiplomacy",
                Xml("SecretDiplomacyPercentage", 71) + Xml("MaxTreatyForSecretDiplomacy", "TradePact")),
        "", s_RecordTemplates);
    ASSERT_NE(profile, nullptr);
    const D* group = profile->GetDiplomacy();
    ExpectKeys(*group, s_Ints);
    ExpectKeys(*group, s_Flags);
    ExpectKeys(*group, s_Distances);
    EXPECT_EQ(group->GetStartTreaty(), 3);
    for (const SSetKey& key : s_TreatySets) {
        // Calls the getter stored in the row on this group. The loop then asks for all eight
        // treaties, not just the expected ones, so a surplus bit fails too.
        const ProfileTreatySet set = (group->*key.m_Get)();
        for (int32 treaty = 0; treaty < kTreatyStatusCount; ++treaty) {
            const bool expected = std::find(key.m_Bits.begin(), key.m_Bits.end(), treaty) != key.m_Bits.end();
            EXPECT_EQ(set.Has(treaty), expected) << key.m_Key << " " << treaty;
        }
    }
    // The first index is the competence type, with Normal 0 and Military 1, and the second is the
    // category, with Buildings 0 and Islands 20.
    EXPECT_EQ(group->GetCompetenceWeight(0, 0), 11);
    EXPECT_EQ(group->GetCompetenceWeight(0, 20), 12);
    EXPECT_EQ(group->GetCompetenceWeight(1, CompetenceCategoryFromName("Honour", -1)), 13);
    const int32 offerPeacePact = CompetenceActionFromName("OfferPeacePact", -1);
    // Pins the number as well as the name: inserting an action before this one shifts it and fails
    // here.
    EXPECT_EQ(offerPeacePact, 17);
    EXPECT_EQ(group->GetCompetenceUsageRange(offerPeacePact).m_Min, 21);
    EXPECT_EQ(group->GetCompetenceUsageRange(offerPeacePact).m_Max, 22);
    // Normal is 0 and the record template says Military, which is 1, so this also shows that a
    // written value of zero wins over the template.
    EXPECT_EQ(group->GetCompetenceUsageRange(offerPeacePact).m_CompetenceType, 0);
    EXPECT_EQ(group->GetCompetenceUsageRange(offerPeacePact).m_Percentage, 23);
    EXPECT_EQ(group->GetCompetenceUsageRange(offerPeacePact).m_Cooldown, 24);
    EXPECT_EQ(group->GetCompetenceUsageRange(0).m_CompetenceType, 1); // template
    const ProfileSupportPreconditionSet preconditions = group->GetOrderMilitarySupportPreconditions();
    // Never is bit 0, War bit 1 and LessWarships bit 2.
    EXPECT_FALSE(preconditions.Has(0));
    EXPECT_TRUE(preconditions.Has(1));
    EXPECT_TRUE(preconditions.Has(2));
    // These plain numbers have no record template. War keeps its minus sign, and treaty 0, which
    // the XML does not list, stays at 0.
    EXPECT_EQ(group->GetTreatyRegression(1), -5);
    EXPECT_EQ(group->GetTreatyRegression(7), 6);
    EXPECT_EQ(group->GetTreatyRegression(0), 0);
    EXPECT_EQ(group->GetLongTreatyRegression(5).m_MinDuration, 31);
    EXPECT_EQ(group->GetLongTreatyRegression(5).m_ReputationBoost, 32);
    // Only TradePact, index 5, was written, so the entry for treaty 0 has to show the record
    // template's MinDuration.
    EXPECT_EQ(group->GetLongTreatyRegression(0).m_MinDuration, 3);
    EXPECT_EQ(group->GetDiplomacyBehaviour(5).m_SuccessPercentage, 41);
    EXPECT_EQ(group->GetDiplomacyBehaviour(5).m_Cooldown, 42);
    EXPECT_EQ(group->GetDiplomacyBehaviour(0).m_Cooldown, 6);
    // Level names count from 1 and indexes from 0, so Level4 is index 3.
    const ProfileTributeValues& level4 = group->GetTributeValues(3);
    EXPECT_EQ(level4.m_TributeValueBad, 51);
    EXPECT_EQ(level4.m_TributeValueGood, 52);
    EXPECT_EQ(level4.m_TributeAmountBadPercentage, 53);
    EXPECT_EQ(level4.m_TributeAmountGoodPercentage, 54);
    // Each array fills a different level, from Peasant at 7 to Nobleman at 10, so neither swapped
    // arrays nor a shifted index can pass.
    EXPECT_EQ(group->GetTributePercentageToPlayer(7), 61);
    EXPECT_EQ(group->GetMinTributePerLevel(8), 62);
    EXPECT_EQ(group->GetMaxTributePerLevel(9), 63);
    EXPECT_EQ(group->GetMaxMoneyToOfferCredit(10), 64);
    EXPECT_EQ(profile->GetSecretDiplomacy()->GetSecretDiplomacyPercentage(), 71);
    EXPECT_EQ(profile->GetSecretDiplomacy()->GetMaxTreatyForSecretDiplomacy(), 5);
}

TEST_F(ProfileDiplomacyTest, CompetenceWeightsAreAGridThatIsNotReset)
{
    std::string normal;
    std::string military;
    // Gives each cell of the template's grid a number of its own, 100 plus the category for Normal
    // and 200 plus the category for Military, so the loop further down can tell whether a cell was
    // touched.
    for (int32 factor = 0; factor < kCompetenceCategoryCount; ++factor) {
        normal += Xml(CompetenceCategoryToName(factor), 100 + factor);
        military += Xml(CompetenceCategoryToName(factor), 200 + factor);
    }
    // Writes just one cell, Honour under Military. Other is not a competence type and has to be
    // skipped without disturbing the grid.
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Diplomacy", Xml("CompetenceWeights", Xml("Military", Xml("Honour", 7)) + Xml("Other", ""))),
            "", "", Xml("Diplomacy", Xml("CompetenceWeights", Xml("Normal", normal) + Xml("Military", military))));
    ASSERT_NE(profile, nullptr);
    const int32 honour = CompetenceCategoryFromName("Honour", -1);
    int32 changed = 0;
    for (int32 kind = 0; kind < kCompetenceTypeCount; ++kind) {
        for (int32 factor = 0; factor < kCompetenceCategoryCount; ++factor) {
            // Fits two types, 0 and 1. A third would be expected to hold 200 plus the category, so
            // it would need template values and a case of its own here.
            const int32 before = (kind == 0 ? 100 : 200) + factor;
            const int32 value = profile->GetDiplomacy()->GetCompetenceWeight(kind, factor);
            if (value != before) {
                ++changed;
                EXPECT_EQ(kind, 1);
                EXPECT_EQ(factor, honour);
                EXPECT_EQ(value, 7);
            }
        }
    }
    // The checks in the loop catch a change in the wrong cell; this count catches the opposite
    // case, where Honour kept its old value and nothing changed at all.
    EXPECT_EQ(changed, 1);
}

TEST_F(ProfileDiplomacyTest, TributeValuesLeftOutGetTheTemplate)
{
    // The template profile sets TributeValueBad to 55 in Level1 and to 56 in Level3. Because the
    // profile has a TributeValues element of its own, all four levels start over from the record
    // template, and Level2 then gets its TributeValueGood of 99.
    const CProfileDataContainer* profile = LoadProfile(
        Xml("Diplomacy", Xml("TributeValues", Xml("Level2", Xml("TributeValueGood", 99)))), "", s_RecordTemplates,
        Xml("Diplomacy",
            Xml("TributeValues",
                Xml("Level1", Xml("TributeValueBad", 55)) + Xml("Level3", Xml("TributeValueBad", 56)))));
    ASSERT_NE(profile, nullptr);
    const D* group = profile->GetDiplomacy();
    EXPECT_EQ(group->GetTributeValues(1).m_TributeValueGood, 99);
    // Level2 starts from the template too, not from the template profile.
    EXPECT_EQ(group->GetTributeValues(1).m_TributeValueBad, 7);
    // Indexes 0 and 2 show that 55 and 56 are dropped; index 3 shows that a level which neither
    // side names gets the record template as well.
    for (int32 level : { 0, 2, 3 }) {
        EXPECT_EQ(group->GetTributeValues(level).m_TributeValueBad, 7) << level;
        EXPECT_EQ(group->GetTributeValues(level).m_TributeAmountGoodPercentage, 8) << level;
        // The record template gives no TributeValueGood, so the field is zero and the 99 of Level2
        // has not spread to other levels.
        EXPECT_EQ(group->GetTributeValues(level).m_TributeValueGood, 0) << level;
    }
}

TEST_F(ProfileDiplomacyTest, SetsAreRebuiltOnlyWhenPresent)
{
    struct SCase {
        std::string m_Values;
        std::vector<int32> m_Bits;
    };
    // The inherited set is Never and LessWarships, bits 0 and 2. The first row leaves the key out
    // and keeps that set, while the last has the key with empty text and ends with no bits. The
    // third skips the unknown Sometimes, and the order of its names makes no difference.
    const SCase cases[] = {
        { "", { 0, 2 } },
        { Xml("OrderMilitarySupportPreconditions", "Never"), { 0 } },
        { Xml("OrderMilitarySupportPreconditions", "LessWarships;Never;Sometimes"), { 0, 2 } },
        { Xml("OrderMilitarySupportPreconditions", ""), {} },
    };
    for (const SCase& c : cases) {
        const CProfileDataContainer* profile = LoadProfile(Xml("Diplomacy", c.m_Values), "", "",
            Xml("Diplomacy", Xml("OrderMilitarySupportPreconditions", "Never;LessWarships")));
        ASSERT_NE(profile, nullptr);
        const ProfileSupportPreconditionSet set = profile->GetDiplomacy()->GetOrderMilitarySupportPreconditions();
        for (int32 bit = 0; bit < kSupportPreconditionCount; ++bit) {
            const bool expected = std::find(c.m_Bits.begin(), c.m_Bits.end(), bit) != c.m_Bits.end();
            EXPECT_EQ(set.Has(bit), expected) << c.m_Values << " " << bit;
        }
    }
    // Nothing is inherited here, so the set must follow the text alone: PeaceTreaty is in it and
    // TradeTreaty is not.
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Diplomacy", Xml("TreatyToOrderTribute", "War;PeaceTreaty")));
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->GetDiplomacy()->GetTreatyToOrderTribute().Has(TreatyStatusFromName("TradeTreaty", -1)));
    EXPECT_TRUE(profile->GetDiplomacy()->GetTreatyToOrderTribute().Has(TreatyStatusFromName("PeaceTreaty", -1)));
}
