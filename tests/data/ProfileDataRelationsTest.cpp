/*
 * Loads profiles whose relationship, reputation and honour groups are partly filled in, and checks
 * where the gaps get their values from. Three layers meet here: the profile's own XML, the
 * template "Base" it is built on, and the template entries in DefaultContainerValues. The rule
 * running through the tests is that a list or array element present in the profile starts afresh
 * from the template entries and drops what "Base" had there, while an absent element keeps the
 * content of "Base". LoadProfile takes the layers in the order values, property defaults, template
 * entries, template "Base".
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProfileRelationsTest = CProfileFolderTest;

// Looked up during static initialisation, before a test has loaded any file, so the lookup has to
// work without a profile family.
const int32 s_Citizen = PopulationLevelFromName("Citizen", -1);

// Two kinds of default sit side by side. ContainerValues fills a list item that lacks its
// ProfileGUID, giving 77, whereas the Profiles list with 900 is the whole list for a relationship
// that names none.
const std::string s_RelationTemplates = Xml("Relationships",
    Xml("Relations",
        Xml("ContainerValues", Xml("Profiles", Xml("ProfileGUID", 77)))
            + Xml("Profiles", Xml("Item", Xml("ProfileGUID", 900))))
        + Xml("SpecialProfiles", Xml("FriendState", "PeacePact") + Xml("RivalState", "War")));

// LevelTradeData and FeatureLevel use ContainerValues for defaults one step further down: product
// and shuffle costs inside a level, tooltips inside a feature. What stands next to
// ContainerValues, such as the Wood product or the icon 44, is the default for the level itself.
const std::string s_HonourTradeTemplates = Xml("HonourTradeData",
    Xml("LevelTradeData",
        Xml("ContainerValues",
            Xml("Products", Xml("ProductCount", 10) + Xml("SellProduct", 1))
                + Xml("ShuffleItems", Xml("Cooldown", 60) + Xml("GoldCost", 70)))
            + Xml("Products", Xml("Item", Xml("Product", "Wood"))) + Xml("ItemAchievement", 5))
        + Xml("FeatureLevel", Xml("ContainerValues", Xml("Features", Xml("Tooltip", 33))) + Xml("NeededLevelIcon", 44))
        + Xml("ItemSlots", Xml("OrientItemPool", 88)));

} // namespace

TEST_F(ProfileRelationsTest, RelationsStartFromTheDefaultListAndReadTheirProfiles)
{
    // War holds three children: an item with a GUID, an empty item that becomes 77, and an element
    // called Other, which is not a list item and adds nothing. Ally has an empty Profiles element,
    // while Peace has no Profiles element at all.
    const CProfileDataContainer* profile = LoadProfile(
        Xml("Relationships",
            Xml("Relations",
                Xml("War",
                    Xml("Profiles",
                        Xml("Item", Xml("ProfileGUID", 30002)) + Xml("Item", "") + Xml("Other", Xml("ProfileGUID", 5))))
                    + Xml("Ally", Xml("Profiles", "")) + Xml("Peace", Xml("Nothing", "")))
                + Xml("SpecialProfiles",
                    Xml("Item", Xml("Profile", 30001) + Xml("FriendState", "AllianceTreaty;TradePact"))
                        + Xml("Item", Xml("Profile", 30001) + Xml("RivalState", "TradeTreaty")))),
        "", s_RelationTemplates,
        Xml("Relationships", Xml("Relations", Xml("Trade", Xml("Profiles", Xml("Item", Xml("ProfileGUID", 1234)))))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataRelationships* group = profile->GetRelationships();
    struct SCase {
        const char* m_Kind;
        std::vector<int32> m_GUIDs;
    };
    // An empty list and a missing one differ: Ally ends with no entries, but Peace falls back to
    // the default 900. Neutral and AvoidWar are not mentioned in the profile and also get 900.
    const SCase cases[] = {
        { "War", { 30002, 77 } },
        { "Ally", {} },
        { "Peace", { 900 } },
        { "Trade", { 900 } }, // the template profile's list does not survive a present element
        { "Neutral", { 900 } },
        { "AvoidWar", { 900 } },
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(group->GetRelation(RelationshipFromName(c.m_Kind, -1)), c.m_GUIDs) << c.m_Kind;
    }
    const std::vector<ProfileSpecialProfile>& special = group->GetSpecialProfiles();
    ASSERT_EQ(special.size(), 2u);
    EXPECT_EQ(special[0].m_Profile, 30001);
    // A state value may hold several names split by a semicolon, and both set their own flag.
    EXPECT_TRUE(special[0].m_FriendState.Has(6));
    EXPECT_TRUE(special[0].m_FriendState.Has(5));
    // Flag 3 comes from the template's PeacePact. The first item names its own friend states, and
    // these replace the template's flags instead of adding to them; the second item names none and
    // so has flag 3.
    EXPECT_FALSE(special[0].m_FriendState.Has(3));
    EXPECT_TRUE(special[0].m_RivalState.Has(1)); // from the template
    EXPECT_TRUE(special[1].m_FriendState.Has(3));
    EXPECT_TRUE(special[1].m_RivalState.Has(4));
    EXPECT_FALSE(special[1].m_RivalState.Has(1));

    // Without a "Relations" element, the template profile's lists stay.
    profile = LoadProfile(Xml("Relationships", ""), "", s_RelationTemplates,
        Xml("Relationships", Xml("Relations", Xml("Trade", Xml("Profiles", Xml("Item", Xml("ProfileGUID", 1234)))))));
    ASSERT_NE(profile, nullptr);
    // Trade keeps 1234 from "Base". Index 0 is 900 because the Relations element of "Base" was
    // itself filled up from the template entry.
    EXPECT_EQ(profile->GetRelationships()->GetRelation(3), (std::vector<int32>{ 1234 }));
    EXPECT_EQ(profile->GetRelationships()->GetRelation(0), (std::vector<int32>{ 900 }));
}

TEST_F(ProfileRelationsTest, ReputationReadsEveryKey)
{
    // Level1 is left out of the profile's Regressions but set to Negative in "Base", and Level2 is
    // left out of its limits but set to 10 in "Base". Both arrays are present in the profile, so
    // neither value from "Base" may come through.
    const CProfileDataContainer* profile = LoadProfile(
        Xml("Reputation",
            ArrayXml("ReputationLimits", { { "Level1", -50 }, { "Level4", 90 } }) + Xml("StartReputation", 12)
                + Xml("Regressions",
                    Xml("Level2", Xml("Regression", "positive")) + Xml("Level3", Xml("Regression", "Sideways")))
                + ArrayXml("StartReputationPerTreaty", { { "AlliancePact", 80 }, { "War", -80 } })),
        "", Xml("Reputation", Xml("Regressions", Xml("Regression", "DecreaseToCenter"))),
        Xml("Reputation",
            ArrayXml("ReputationLimits", { { "Level2", 10 } })
                + Xml("Regressions", Xml("Level1", Xml("Regression", "Negative")))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataReputation* group = profile->GetReputation();
    EXPECT_EQ(group->GetReputationLimit(0), -50);
    // Limits have no template entry here, so a level left out goes back to 0, not to the 10 in
    // "Base".
    EXPECT_EQ(group->GetReputationLimit(1), 0);
    EXPECT_EQ(group->GetReputationLimit(3), 90);
    EXPECT_EQ(group->GetStartReputation(), 12);
    EXPECT_EQ(group->GetRegression(0), 5); // template, not the template profile's "Negative"
    // The name is written in lower case in the XML and is still recognised.
    EXPECT_EQ(group->GetRegression(1), 2);
    EXPECT_EQ(group->GetRegression(2), 5); // an unknown name keeps the template entry
    EXPECT_EQ(group->GetRegression(3), 5);
    EXPECT_EQ(group->GetStartReputationPerTreaty(7), 80);
    EXPECT_EQ(group->GetStartReputationPerTreaty(1), -80);
    EXPECT_EQ(group->GetStartReputationPerTreaty(0), 0);
}

TEST_F(ProfileRelationsTest, HonourUsageReadsEveryKey)
{
    // The second priority entry is spelled "item " in lower case with a blank before the bracket,
    // and it must still count as a list item.
    const CProfileDataContainer* profile
        = LoadProfile(Xml("HonourUsage",
                          Xml("HonourPercentage", 25) + ArrayXml("HonourPerLevel", { { "Nobleman", 400 } })
                              + ArrayXml("AchievementWeightsPerNation", { { "Sultan", 3 }, { "Player", 1 } })
                              + Xml("BuyAchievementIntervall", 60000)
                              + Xml("AchievementPriorities",
                                  Xml("Item", Xml("Achievement", 5001) + Xml("Priority", 2))
                                      + Xml("item ", Xml("Achievement", 5002)))),
            "", Xml("HonourUsage", Xml("AchievementPriorities", Xml("Priority", 9))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataHonourUsage* group = profile->GetHonourUsage();
    EXPECT_EQ(group->GetHonourPercentage(), 25);
    EXPECT_EQ(group->GetHonourPerLevel(10), 400);
    EXPECT_EQ(group->GetAchievementWeightPerNation(17), 3);
    EXPECT_EQ(group->GetAchievementWeightPerNation(0), 1);
    EXPECT_EQ(group->GetBuyAchievementIntervall(), 60000);
    const std::vector<ProfileAchievementPriority>& priorities = group->GetAchievementPriorities();
    ASSERT_EQ(priorities.size(), 2u);
    EXPECT_EQ(priorities[0].m_Achievement, 5001);
    EXPECT_EQ(priorities[0].m_Priority, 2);
    EXPECT_EQ(priorities[1].m_Achievement, 5002);
    // This item gives no Priority, so the 9 placed directly under AchievementPriorities applies.
    EXPECT_EQ(priorities[1].m_Priority, 9);
}

TEST_F(ProfileRelationsTest, HonourTradeDataReadsEveryKeyAndLevelsLeftOutGetTheTemplate)
{
    // The first product sets each of the keys checked below to a value of its own, and the second
    // gives only its name, so one list shows both reading and filling in. ShuffleItems leaves out
    // GoldCost for the same reason.
    const std::string citizen
        = Xml("Products",
              Xml("Item",
                  Xml("Product", "Tools") + Xml("ProductionTimeMin", 1) + Xml("ProductionTimeMax", 2)
                      + Xml("SellProduct", 0) + Xml("ProductCount", 3) + Xml("ProductsProduced", 4)
                      + Xml("ProductCountAtStart", 5))
                  + Xml("Item", Xml("Product", "Stone")))
        + Xml("ItemProductionTimeMin", 6) + Xml("ItemProductionTimeMax", 7) + Xml("ProductAchievement", 8)
        + Xml("ItemAchievement", 9) + Xml("ShuffleItems", Xml("Cooldown", 10) + Xml("HonourCost", 11));
    std::string levels;
    // Builds three feature levels needing 0, 100 and 200 points. Only the last has a second
    // feature, and that one brings its own tooltip; no level gives an icon, so the icon must come
    // from the template.
    for (int32 index = 0; index < 3; ++index) {
        levels += Xml("Item",
            Xml("NeededLevelPoints", 100 * index)
                + Xml("Features",
                    Xml("Item", Xml("Achievement", index))
                        + (index == 2 ? Xml("Item", Xml("Achievement", 20) + Xml("Tooltip", 21)) : ""))
                + Xml("NeededLevelText", index));
    }
    const CProfileDataContainer* profile
        = LoadProfile(Xml("HonourTradeData",
                          Xml("LevelTradeData", Xml("Citizen", citizen) + Xml("Peasant", Xml("ItemAchievement", 1)))
                              + Xml("FeatureLevel", levels) + Xml("ItemsAtStart", 4)
                              + Xml("ItemSlots",
                                  Xml("Item",
                                      Xml("ItemPool", 1) + Xml("EmperorItemPool", 2) + Xml("SultanItemPool", 3)
                                          + Xml("OrientItemPool", 4))
                                      + Xml("Item", ""))),
            "", s_HonourTradeTemplates,
            Xml("HonourTradeData", Xml("LevelTradeData", Xml("Nobleman", Xml("ItemAchievement", 99)))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataHonourTradeData* group = profile->GetHonourTradeData();
    const ProfileLevelTradeData& data = group->GetLevelTradeData(s_Citizen);
    ASSERT_EQ(data.m_Products.size(), 2u);
    EXPECT_EQ(data.m_Products[0].m_Product, ProductFromName("Tools", -1));
    EXPECT_EQ(data.m_Products[0].m_ProductionTimeMin, 1);
    EXPECT_EQ(data.m_Products[0].m_ProductionTimeMax, 2);
    // An explicit 0 beats the template's SellProduct of 1, so a written zero is not taken for a
    // missing key.
    EXPECT_FALSE(data.m_Products[0].m_SellProduct);
    EXPECT_EQ(data.m_Products[0].m_ProductCount, 3);
    EXPECT_EQ(data.m_Products[0].m_ProductsProduced, 4);
    EXPECT_EQ(data.m_Products[0].m_ProductCountAtStart, 5);
    EXPECT_TRUE(data.m_Products[1].m_SellProduct); // product template
    EXPECT_EQ(data.m_Products[1].m_ProductCount, 10);
    EXPECT_EQ(data.m_ItemProductionTimeMin, 6);
    EXPECT_EQ(data.m_ItemProductionTimeMax, 7);
    EXPECT_EQ(data.m_ProductAchievement, 8);
    EXPECT_EQ(data.m_ItemAchievement, 9);
    EXPECT_EQ(data.m_ShuffleItems.m_Cooldown, 10);
    EXPECT_EQ(data.m_ShuffleItems.m_HonourCost, 11);
    EXPECT_EQ(data.m_ShuffleItems.m_GoldCost, 70); // a key the level leaves out keeps the template cost
    // A level without "ShuffleItems" gets the template's costs; its products list stays the template's.
    const ProfileLevelTradeData& peasant = group->GetLevelTradeData(7);
    EXPECT_EQ(peasant.m_ItemAchievement, 1);
    EXPECT_EQ(peasant.m_ShuffleItems.m_Cooldown, 60);
    EXPECT_EQ(peasant.m_ShuffleItems.m_GoldCost, 70);
    ASSERT_EQ(peasant.m_Products.size(), 1u);
    // Levels the profile does not name take the complete default level. Index 10 is Nobleman,
    // which "Base" sets to 99; the expected 5 shows that this value is gone once LevelTradeData is
    // present in the profile.
    for (int32 level : { 0, 5, 10 }) {
        const ProfileLevelTradeData& other = group->GetLevelTradeData(level);
        EXPECT_EQ(other.m_ItemAchievement, 5) << level;
        ASSERT_EQ(other.m_Products.size(), 1u) << level;
        EXPECT_EQ(other.m_Products[0].m_Product, ProductFromName("Wood", -1));
        EXPECT_EQ(other.m_Products[0].m_ProductCount, 10);
        EXPECT_EQ(other.m_ShuffleItems.m_GoldCost, 70);
    }
    const std::vector<ProfileFeatureLevel>& features = group->GetFeatureLevel();
    ASSERT_EQ(features.size(), 3u);
    for (int32 index = 0; index < 3; ++index) {
        EXPECT_EQ(features[index].m_NeededLevelPoints, 100 * index);
        EXPECT_EQ(features[index].m_NeededLevelText, index);
        EXPECT_EQ(features[index].m_NeededLevelIcon, 44);
        // Must be an ASSERT, since the lines below index into m_Features and would read past the
        // end of a shorter list.
        ASSERT_EQ(features[index].m_Features.size(), index == 2 ? 2u : 1u);
        EXPECT_EQ(features[index].m_Features[0].m_Achievement, index);
        EXPECT_EQ(features[index].m_Features[0].m_Tooltip, 33);
    }
    // The second feature's own tooltip of 21 wins over the default of 33.
    EXPECT_EQ(features[2].m_Features[1].m_Tooltip, 21);
    EXPECT_EQ(group->GetItemsAtStart(), 4);
    const std::vector<ProfileItemSlot>& slots = group->GetItemSlots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].m_ItemPool, 1);
    EXPECT_EQ(slots[0].m_EmperorItemPool, 2);
    EXPECT_EQ(slots[0].m_SultanItemPool, 3);
    EXPECT_EQ(slots[0].m_OrientItemPool, 4);
    EXPECT_EQ(slots[1].m_OrientItemPool, 88);
    // The template entry names only OrientItemPool, so the empty slot has 88 there and zero here.
    EXPECT_EQ(slots[1].m_ItemPool, 0);
}

// Compares a profile that never mentions ItemSlots with one that has the element but nothing in
// it. The first keeps the one slot of "Base", the second ends with none, so an empty element is
// the way to clear an inherited list.
TEST_F(ProfileRelationsTest, ListPresentButEmptyEmptiesAndAbsentKeepsTheTemplateProfiles)
{
    const std::string templateSlots = Xml("HonourTradeData", Xml("ItemSlots", Xml("Item", Xml("ItemPool", 5))));
    const CProfileDataContainer* kept
        = LoadProfile(Xml("HonourTradeData", Xml("ItemsAtStart", 1)), "", "", templateSlots);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetHonourTradeData()->GetItemSlots().size(), 1u);
    // This load rebuilds m_Profiles, from which kept was taken, so the checks on kept have to come
    // before it.
    const CProfileDataContainer* emptied
        = LoadProfile(Xml("HonourTradeData", Xml("ItemSlots", "")), "", "", templateSlots);
    ASSERT_NE(emptied, nullptr);
    EXPECT_TRUE(emptied->GetHonourTradeData()->GetItemSlots().empty());
}
