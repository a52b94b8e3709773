/*
 * Writes small sets of profile files, loads them and checks how CProfileDataContainer gets its
 * groups and where each value comes from. A group that the template profile has starts with that
 * template's values, which in turn start from the property defaults; a group it lacks starts at
 * zero, and the profile's own elements are read on top. A profile with a base asset starts from
 * that profile instead. WriteFamily takes the assets, the property defaults, the record templates
 * and the template profile's groups, in that order; LoadProfile takes one profile's values in
 * place of the assets.
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using ProfileContainerTest = CProfileFolderTest;

// These prices reach a profile only by way of a template that has a Trade group. The tests set
// other numbers on top, such as 110 or 90, so an 80 in a result shows that it came from here.
const std::string s_TradeDefaults = Xml("Trade", Xml("BuyPrice", 80) + Xml("SellPrice", 120));

} // namespace

// Ids, names and getters are pinned together: id 20 must be called Trade and be the group GetTrade
// returns. A container made without a template starts empty, whereas the property defaults hold
// all the groups even when no properties are written.
TEST_F(ProfileContainerTest, EveryGroupIdMakesItsOwnClassUnderItsElementName)
{
    struct SCase {
        int32 m_Id;
        const char* m_Name;
        // An untyped pointer can hold the result of any getter, though they return different
        // classes. It is compared with GetGroup by address, which works while a group and its
        // CProfileData base share one address.
        const void* m_Group;
    };
    CProfileDataContainer container(nullptr, false);
    for (int32 id = 0; id < CProfileDataContainer::GROUP_COUNT; ++id) {
        EXPECT_FALSE(container.HasGroup(id));
    }
    WriteFamily(ProfileAsset(1, "Base", ""), "");
    ASSERT_TRUE(m_Profiles.Load());
    const CProfileDataContainer* all = GetPropertyDefaults();
    const SCase cases[] = {
        { 0, "Audio", all->GetAudio() },
        { 1, "Balancing", all->GetBalancing() },
        { 2, "Build", all->GetBuild() },
        { 3, "BuyShips", all->GetBuyShips() },
        { 4, "Diplomacy", all->GetDiplomacy() },
        { 5, "HonourTradeData", all->GetHonourTradeData() },
        { 6, "HonourUsage", all->GetHonourUsage() },
        { 7, "ItemUsage", all->GetItemUsage() },
        { 8, "Messages", all->GetMessages() },
        { 9, "Military", all->GetMilitary() },
        { 10, "MilitarySupport", all->GetMilitarySupport() },
        { 11, "Quest", all->GetQuest() },
        { 12, "Relationships", all->GetRelationships() },
        { 13, "Reputation", all->GetReputation() },
        { 14, "Research", all->GetResearch() },
        { 15, "SecretDiplomacy", all->GetSecretDiplomacy() },
        { 16, "ShipFight", all->GetShipFight() },
        { 17, "ShipSpawner", all->GetShipSpawner() },
        { 18, "ShipTrade", all->GetShipTrade() },
        { 19, "Standard", all->GetStandard() },
        { 20, "Trade", all->GetTrade() },
    };
    for (const SCase& c : cases) {
        EXPECT_STREQ(CProfileDataContainer::GetGroupName(c.m_Id), c.m_Name);
        // Has to come before the comparison, since two null pointers would count as equal.
        ASSERT_NE(c.m_Group, nullptr) << c.m_Name;
        EXPECT_EQ(c.m_Group, all->GetGroup(c.m_Id)) << c.m_Name;
    }
    // Valid ids run from 0 to 20; one past the end and -1 both give null.
    EXPECT_EQ(container.CreateGroup(21), nullptr);
    EXPECT_EQ(container.CreateGroup(-1), nullptr);
    EXPECT_FALSE(container.HasGroup(21));
}

TEST_F(ProfileContainerTest, ProfileStartsWithExactlyTheGroupsOfItsTemplate)
{
    // Trade passes through two layers: the defaults give 80 and 120, then the template changes
    // SellPrice to 110, so a new profile must show 80 and 110.
    WriteFamily(ProfileAsset(1, "Base", ""), s_TradeDefaults, "",
        Xml("Trade", Xml("SellPrice", 110)) + Xml("Research", Xml("ResearchSpeed", 3)));
    ASSERT_TRUE(m_Profiles.Load());
    // The file spells the name Base, so this lookup also shows that case is ignored.
    CProfileTemplateDefinition* base = m_Profiles.GetTemplateDefinitions()->FindTemplate("base");
    ASSERT_NE(base, nullptr);
    // The second argument decides whether the template's groups are created. With false, as for
    // the container at the end, the template is the same but there is no Trade group.
    CProfileDataContainer fresh(base, true);
    for (int32 id = 0; id < CProfileDataContainer::GROUP_COUNT; ++id) {
        EXPECT_EQ(fresh.HasGroup(id), base->HasGroup(id)) << CProfileDataContainer::GetGroupName(id);
    }
    EXPECT_FALSE(fresh.HasGroup(CProfileDataContainer::GROUP_STANDARD));
    ASSERT_NE(fresh.GetTrade(), nullptr);
    EXPECT_EQ(fresh.GetTrade()->GetBuyPrice(), 80);
    EXPECT_EQ(fresh.GetTrade()->GetSellPrice(), 110);
    EXPECT_EQ(fresh.GetResearch()->GetResearchSpeed(), 3);
    CProfileDataContainer empty(base, false);
    EXPECT_FALSE(empty.HasGroup(CProfileDataContainer::GROUP_TRADE));
}

TEST_F(ProfileContainerTest, GroupMissingFromTheTemplateStartsAtZeroNotAtTheProperties)
{
    // The template has only Research, so Trade is created from nothing for this profile: SellPrice
    // is read as 90 and BuyPrice stays 0 instead of the default 80.
    WriteFamily(ProfileAsset(1, "Base", Xml("Trade", Xml("SellPrice", 90))), s_TradeDefaults, "", Xml("Research", ""));
    ASSERT_TRUE(m_Profiles.Load());
    const CProfileDataTrade* trade = m_Profiles.FindByGUID(1)->GetTrade();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->GetBuyPrice(), 0);
    EXPECT_EQ(trade->GetSellPrice(), 90);
    // A group the template has but the values omit keeps the template's values.
    EXPECT_NE(m_Profiles.FindByGUID(1)->GetResearch(), nullptr);
    // Neither the template nor the values name Military, so its getter returns null. Code that
    // reads an optional group has to allow for that.
    EXPECT_EQ(m_Profiles.FindByGUID(1)->GetMilitary(), nullptr);
}

TEST_F(ProfileContainerTest, GroupElementWithTrailingBlankIsCreatedButNotRead)
{
    // The blank is written by hand into both tags. Creating the group tolerates it but reading the
    // values does not, so the 5 is never taken: SellPrice keeps the template's 111, and BuyPrice
    // keeps the 80 that the template took from the defaults.
    WriteFamily(ProfileAsset(1, "Base", "<Trade ><SellPrice>5</SellPrice></Trade >"), s_TradeDefaults, "",
        Xml("Trade", Xml("SellPrice", 111)));
    ASSERT_TRUE(m_Profiles.Load());
    const CProfileDataTrade* trade = m_Profiles.FindByGUID(1)->GetTrade();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->GetSellPrice(), 111);
    EXPECT_EQ(trade->GetBuyPrice(), 80);

    // Without the group in the template, the blank-named element still creates it, at zero.
    WriteFamily(ProfileAsset(1, "Base", "<Trade ><SellPrice>5</SellPrice></Trade >"), s_TradeDefaults);
    ASSERT_TRUE(m_Profiles.Load());
    // Fetched again because the pointer from before belongs to the first load.
    trade = m_Profiles.FindByGUID(1)->GetTrade();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->GetSellPrice(), 0);
}

TEST_F(ProfileContainerTest, CreateGroupReturnsThePresentGroupUnchanged)
{
    ASSERT_NE(LoadProfile(Xml("Trade", Xml("SellPrice", 70))), nullptr);
    CProfileDataContainer* profile = m_Profiles.FindByGUID(1);
    CProfileData* trade = profile->GetTrade();
    EXPECT_EQ(profile->CreateGroup(CProfileDataContainer::GROUP_TRADE), trade);
    EXPECT_EQ(profile->GetTrade()->GetSellPrice(), 70);
}

TEST_F(ProfileContainerTest, BaseAssetAndWorldOverrideReplaceByGUID)
{
    // Profile 2 names no template but has profile 1 as its base, so it takes SellPrice 70 from
    // there and sets BuyPrice to 65 itself. Profile 3 names an unknown template and is dropped
    // without making Load fail, which leaves two profiles of three.
    WriteFamily(ProfileAsset(1, "Base", Xml("Trade", Xml("SellPrice", 70) + Xml("BuyPrice", 60)))
            + ProfileAsset(2, "", Xml("Trade", Xml("BuyPrice", 65)), 1) + ProfileAsset(3, "NoSuchTemplate", ""),
        s_TradeDefaults);
    ASSERT_TRUE(m_Profiles.Load());
    EXPECT_EQ(m_Profiles.GetProfiles().size(), 2u);
    EXPECT_EQ(m_Profiles.FindByGUID(2)->GetDefaults(), m_Profiles.FindByGUID(1));
    EXPECT_EQ(m_Profiles.FindByGUID(2)->GetTrade()->GetSellPrice(), 70);
    EXPECT_EQ(m_Profiles.FindByGUID(2)->GetTrade()->GetBuyPrice(), 65);
    EXPECT_EQ(m_Profiles.FindByGUID(3), nullptr);

    // The override file is found through the world's file name: isle.www leads to
    // isle_AIProfiles.xml in the same folder.
    Write("maps/isle_AIProfiles.xml",
        Xml("Assets",
            ProfileAsset(1, "Base", Xml("Trade", Xml("SellPrice", 99)))
                + Xml("Asset",
                    Xml("BaseAssetGUID", 2)
                        + Xml("Values", Xml("Standard", Xml("Name", "Visitor") + Xml("GUID", 4))))));
    ASSERT_TRUE(m_Profiles.LoadWorldOverrides(Wide(Absolute("maps/isle.www")).c_str()));
    ASSERT_NE(m_Profiles.FindByGUID(1), nullptr);
    EXPECT_EQ(m_Profiles.FindByGUID(1)->GetTrade()->GetSellPrice(), 99);
    // An override replaces the profile and is not merged into it: BuyPrice goes from 60 to 0, as
    // the template has no Trade group to start from.
    EXPECT_EQ(m_Profiles.FindByGUID(1)->GetTrade()->GetBuyPrice(), 0);
    // The profile based on the replaced one still reads from it.
    EXPECT_EQ(m_Profiles.FindByGUID(2)->GetTrade()->GetSellPrice(), 70);
    const CProfileDataContainer* visitor = m_Profiles.FindByGUID(4);
    ASSERT_NE(visitor, nullptr);
    EXPECT_STREQ(visitor->GetStandard()->GetName(), "Visitor");
    EXPECT_EQ(visitor->GetStandard()->GetGUID(), 4);
    // The visitor is based on profile 2, so 65 comes through a base that stands in the normal
    // files and not in the override file.
    EXPECT_EQ(visitor->GetTrade()->GetBuyPrice(), 65);
    EXPECT_FALSE(m_Profiles.LoadWorldOverrides(Wide(Absolute("maps/missing.www")).c_str()));
}

TEST_F(ProfileContainerTest, TreatyNamesAreTheEightTreatyStatesNotTheSetUpTreaties)
{
    // Set-up treaties ("Peace", "Alliance") are not profile treaty names.
    struct SCase {
        const char* m_Text;
        int32 m_Expected;
    };
    // The inherited value is TradeTreaty, which is 4, so a 4 here means that the text was not
    // recognised and the old value stayed. None is a real name and gives 0. Case does not matter,
    // as allianceTREATY shows.
    const SCase cases[] = {
        { "AlliancePact", 7 },
        { "allianceTREATY", 6 },
        { "PeaceTreaty", 2 },
        { "None", 0 },
        { "Alliance", 4 },
        { "Peace", 4 },
        { "Trade", 4 },
        { "", 4 },
    };
    for (const SCase& c : cases) {
        const CProfileDataContainer* profile = LoadProfile(Xml("Diplomacy", Xml("StartTreaty", c.m_Text))
                + Xml("SecretDiplomacy", Xml("MaxTreatyForSecretDiplomacy", c.m_Text)),
            Xml("Diplomacy", Xml("StartTreaty", "TradeTreaty"))
                + Xml("SecretDiplomacy", Xml("MaxTreatyForSecretDiplomacy", "TradeTreaty")),
            "", Xml("Diplomacy", "") + Xml("SecretDiplomacy", ""));
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->GetDiplomacy()->GetStartTreaty(), c.m_Expected) << c.m_Text;
        EXPECT_EQ(profile->GetSecretDiplomacy()->GetMaxTreatyForSecretDiplomacy(), c.m_Expected) << c.m_Text;
    }
    EXPECT_EQ(kTreatyStatusCount, 8);
    // The two name lists are separate: Alliance is 3 among the set-up treaties but unknown here,
    // and AlliancePact is unknown among the set-up treaties.
    EXPECT_EQ(TreatyStatusFromName("Alliance", -1), -1);
    EXPECT_EQ(InitialTreatyFromName("Alliance", -1), 3);
    EXPECT_EQ(InitialTreatyFromName("AlliancePact", -1), -1);
}

TEST_F(ProfileContainerTest, TreatySetsSkipEmptyAndUnknownParts)
{
    struct SCase {
        const char* m_Text;
        std::vector<int32> m_Bits;
    };
    // The inherited set holds 4 and 5, and no case expects them: a key that is present replaces
    // the set, even with empty text. Parts are split at semicolons without trimming, so the blank
    // before PeacePact makes that name unknown and only War, bit 1, remains.
    const SCase cases[] = {
        { "War;;Unknown;PeacePact", { 1, 3 } },
        { ";War", { 1 } },
        { "War; PeacePact", { 1 } },
        { "", {} },
        { "alliancepact;None", { 0, 7 } },
    };
    for (const SCase& c : cases) {
        const CProfileDataContainer* profile = LoadProfile(Xml("Diplomacy", Xml("TreatyToOrderTribute", c.m_Text)),
            Xml("Diplomacy", Xml("TreatyToOrderTribute", "TradeTreaty;TradePact")), "", Xml("Diplomacy", ""));
        ASSERT_NE(profile, nullptr);
        const ProfileTreatySet set = profile->GetDiplomacy()->GetTreatyToOrderTribute();
        for (int32 treaty = 0; treaty < kTreatyStatusCount; ++treaty) {
            const bool expected = std::find(c.m_Bits.begin(), c.m_Bits.end(), treaty) != c.m_Bits.end();
            EXPECT_EQ(set.Has(treaty), expected) << c.m_Text << " " << treaty;
        }
        // Numbers outside 0 to 7 must read as absent.
        EXPECT_FALSE(set.Has(8));
        EXPECT_FALSE(set.Has(-1));
    }
}
