/*
 * Turns small XML snippets into the three config files of a profile family, loads them through the
 * fixture's m_Profiles, and compares what the getters return with the values written. The key
 * tables drive both halves: KeysXml writes a value computed from a row's position and ExpectKeys
 * computes the same value again for the getter in that row. The remaining checks are about which
 * source wins when a value is left out: the profile, the template entry in the properties, or the
 * property defaults.
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProfileQuestTest = CProfileFolderTest;
using B = CProfileDataBalancing;

// A row's position fixes its value, 1000 plus three times the index: StartTimeMin is written as
// 1000, MaxRunningQuests as 1006 and WelcomeQuest as 1018. Rows can be added or reordered freely,
// because writer and checker walk the same table.
const std::vector<SIntKey<CProfileDataQuest>> s_QuestInts = {
    { "StartTimeMin", &CProfileDataQuest::GetStartTimeMin },
    { "StartTimeMax", &CProfileDataQuest::GetStartTimeMax },
    { "MaxRunningQuests", &CProfileDataQuest::GetMaxRunningQuests },
    { "CheckIntervallMin", &CProfileDataQuest::GetCheckIntervallMin },
    { "CheckIntervallMax", &CProfileDataQuest::GetCheckIntervallMax },
    { "PoolOffsetTime", &CProfileDataQuest::GetPoolOffsetTime },
    { "WelcomeQuest", &CProfileDataQuest::GetWelcomeQuest },
};
// A bool getter makes KeysXml write 1 whatever the position, and ExpectKeys then expects true.
const std::vector<SFlagKey<CProfileDataQuest>> s_QuestFlags = {
    { "CheckMaxRunningPools", &CProfileDataQuest::GetCheckMaxRunningPools },
    { "IgnoreOffsetTimes", &CProfileDataQuest::GetIgnoreOffsetTimes },
};
const std::vector<SIntKey<B>> s_BalancingInts = {
    { "OfferTreatyCooldown", &B::GetOfferTreatyCooldown },
    { "MaxCompetenceResult", &B::GetMaxCompetenceResult },
    { "CompetenceIntervall", &B::GetCompetenceIntervall },
    { "EscortTimeOffset", &B::GetEscortTimeOffset },
    { "MinBankBookMoney", &B::GetMinBankBookMoney },
};
const std::vector<SFlagKey<B>> s_BalancingFlags = {
    { "UseGroupMovement", &B::GetUseGroupMovement },
};
// The int64 getters select values above 32 bits: the first row gets 2^36 + 7, that is 68719476743.
// A read cut down to 32 bits would return 7 and fail.
const std::vector<SDistanceKey<B>> s_BalancingDistances = {
    { "EscortTargetDistance", &B::GetEscortTargetDistance },
    { "EscortMaxDistance", &B::GetEscortMaxDistance },
    { "ShipGroupDistanceToCenter", &B::GetShipGroupDistanceToCenter },
    { "ShipGroupDistanceToNeighbour", &B::GetShipGroupDistanceToNeighbour },
};

// Percentage stands directly under QuestGroups, not inside an Item, so it is no quest group itself
// but the value for items that leave the key out. Offset 3000 does the same for population levels.
const std::string s_QuestTemplates
    = Xml("Quest", Xml("QuestGroups", Xml("Percentage", 100)) + Xml("CheckIntervallOffset", Xml("Offset", 3000)));
const std::string s_CategoryTemplate = Xml("Balancing", Xml("MessageCategories", Xml("Category", "Quests")));

std::string BalancingValues()
{
    // Apart from Peasant, the ArrayXml values are the expected index plus one, such as Islands
    // with 21 at index 20 and E with 5 at index 4. An entry filed in the wrong slot therefore
    // shows.
    return KeysXml(s_BalancingInts) + KeysXml(s_BalancingFlags) + KeysXml(s_BalancingDistances)
        + ArrayXml("CompetenceGrayZone", { { "Islands", 21 }, { "Buildings", 1 } })
        + Xml("MessageCategories", Xml("SHIP_KILLED", Xml("Category", "beggars_bandits")))
        + ArrayXml("AudioPriorities", { { "E", 5 }, { "A", 1 } })
        + ArrayXml("ShipTaskPriorities", { { "CallForHelp", 30 } })
        + ArrayXml("RelationStrength", { { "AvoidWar", 6 } }) + ArrayXml("MaxRunningQuestPools", { { "Peasant", 2 } });
}

} // namespace

TEST_F(ProfileQuestTest, QuestReadsEveryKeyAndLevelsLeftOutGetTheOffsetTemplate)
{
    // The last argument goes into the template "Base". Its offset of 1 for Outlaw is expected by
    // none of the checks below, since the profile brings its own CheckIntervallOffset element.
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Quest",
                          KeysXml(s_QuestInts) + KeysXml(s_QuestFlags)
                              + Xml("QuestGroups",
                                  Xml("Item", Xml("Group", 7) + Xml("MaxRunningQuests", 2) + Xml("Percentage", 30))
                                      + Xml("Item", Xml("Group", 8)))
                              + Xml("CheckIntervallOffset", Xml("Citizen", Xml("Offset", 500)) + Xml("Patrician", ""))),
            "", s_QuestTemplates, Xml("Quest", Xml("CheckIntervallOffset", Xml("Outlaw", Xml("Offset", 1)))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataQuest* group = profile->GetQuest();
    ExpectKeys(*group, s_QuestInts);
    ExpectKeys(*group, s_QuestFlags);
    const std::vector<ProfileQuestGroup>& groups = group->GetQuestGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].m_Group, 7);
    EXPECT_EQ(groups[0].m_MaxRunningQuests, 2);
    EXPECT_EQ(groups[0].m_Percentage, 30);
    EXPECT_EQ(groups[1].m_Group, 8);
    // The second item gives only its Group, so its percentage is the template entry's 100.
    EXPECT_EQ(groups[1].m_Percentage, 100);
    EXPECT_EQ(group->GetCheckIntervallOffset(8), 500);
    // Patrician is present but empty and ends up at 3000, just like a level the profile does not
    // name at all.
    EXPECT_EQ(group->GetCheckIntervallOffset(9), 3000);
    EXPECT_EQ(group->GetCheckIntervallOffset(0), 3000);
}

TEST_F(ProfileQuestTest, BalancingOfThePropertyDefaultsReadsEveryKey)
{
    // The full value set goes into the property defaults, while the profile itself sets a single
    // key to 1, so the two Balancing groups can be told apart afterwards.
    ASSERT_NE(LoadProfile(Xml("Balancing", Xml("OfferTreatyCooldown", 1)), Xml("Balancing", BalancingValues()),
                  s_CategoryTemplate),
        nullptr);
    const B* group = GetPropertyDefaults()->GetBalancing();
    ExpectKeys(*group, s_BalancingInts);
    ExpectKeys(*group, s_BalancingFlags);
    ExpectKeys(*group, s_BalancingDistances);
    EXPECT_EQ(group->GetCompetenceGrayZone(20), 21);
    EXPECT_EQ(group->GetCompetenceGrayZone(0), 1);
    EXPECT_EQ(group->GetAudioPriority(4), 5);
    EXPECT_EQ(group->GetAudioPriority(0), 1);
    EXPECT_EQ(group->GetShipTaskPriority(29), 30);
    EXPECT_EQ(group->GetRelationStrength(5), 6);
    EXPECT_EQ(group->GetMaxRunningQuestPools(7), 2);
    const int32 shipKilled = TriggerEventFromName("SHIP_KILLED", -1);
    const int32 quests = MessageCategoryFromName("Quests", -1);
    EXPECT_EQ(group->GetMessageCategory(shipKilled), 10);
    // Only SHIP_KILLED was named in the XML, so all other events must carry the category of the
    // template entry. ASSERT_EQ stops at the first wrong one instead of reporting the rest of the
    // table.
    for (int32 kind = 0; kind < kTriggerEventCount; ++kind) {
        if (kind != shipKilled) {
            ASSERT_EQ(group->GetMessageCategory(kind), quests) << kind;
        }
    }
    // A profile's own Balancing is read and kept; it does not touch the shared table.
    const B* own = m_Profiles.FindByGUID(1)->GetBalancing();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, group);
    EXPECT_EQ(own->GetOfferTreatyCooldown(), 1);
    // OfferTreatyCooldown is row 0 of s_BalancingInts, hence KeyValue(0, false), which is 1000.
    // Moving that row means changing the index here too.
    EXPECT_EQ(group->GetOfferTreatyCooldown(), KeyValue(0, false));
}

TEST_F(ProfileQuestTest, TemplatesMustPrecedeTheDefaultValuesThatUseThem)
{
    // Properties are handled in file order: defaults read before the template entries do not see them.
    Write("data/config/ai/Properties.xml",
        Xml("Properties",
            Xml("DefaultValues", Xml("Balancing", Xml("MessageCategories", "")))
                + Xml("DefaultContainerValues", s_CategoryTemplate)));
    // Templates and asset list stay empty, so the results below come from the properties file
    // alone.
    Write("data/config/ai/Templates.xml", Xml("Templates", ""));
    Write("data/config/ai/AIProfiles.xml", Xml("AssetList", ""));
    ASSERT_TRUE(m_Profiles.Load());
    // The category stays 0 because the template entry was still empty when the defaults were read.
    // The next check shows that the entry did arrive, only later. WriteFamily writes the opposite
    // order, which is why this test builds its own file.
    EXPECT_EQ(GetPropertyDefaults()->GetBalancing()->GetMessageCategory(0), 0);
    EXPECT_EQ(GetProfileTemplates().m_MessageCategory, MessageCategoryFromName("Quests", -1));
}
