/*
 * Checks how the Build, Trade, ShipTrade, BuyShips, Research and ItemUsage groups of a profile
 * come out of XML. Key tables cover the plain numbers and flags: the same table writes the
 * elements through KeysXml and checks the getters through ExpectKeys, so a key name and its getter
 * are tested as a pair. Each test passes XML text to LoadProfile as profile values, property
 * defaults, container defaults and template profile, in that order, then reads the returned
 * container. The tests for missing and empty elements settle which of these layers has to win.
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProfileEconomyTest = CProfileFolderTest;

// The lookups run during static initialization, before any test body.
// TradeReadsEveryKeyAndTheWideWareSet pins Wood, Tools and Water to 1, 2 and 67, so a changed
// product order shows up there first.
const int32 s_Wood = ProductFromName("Wood", -1);
const int32 s_Tools = ProductFromName("Tools", -1);
const int32 s_Water = ProductFromName("Water", -1);
const int32 s_Peasant = PopulationLevelFromName("Peasant", -1);

// Each string is the XML element name and each member pointer is the getter that has to return
// that element's value. Spellings such as "MinWareIntervall" are part of the file format: a
// corrected string here would write an element the loader does not look for.
const std::vector<SIntKey<CProfileDataBuild>> s_BuildInts = {
    { "ColonizeDelayTime", &CProfileDataBuild::GetColonizeDelayTime },
    { "ResidentUpgradeCount", &CProfileDataBuild::GetResidentUpgradeCount },
    { "UpgradeDelayTime", &CProfileDataBuild::GetUpgradeDelayTime },
    { "BuildingSpeed", &CProfileDataBuild::GetBuildingSpeed },
    { "StartMarkethouseCount", &CProfileDataBuild::GetStartMarkethouseCount },
    { "TowersPerLevel", &CProfileDataBuild::GetTowersPerLevel },
    { "StopProductionValue", &CProfileDataBuild::GetStopProductionValue },
    { "TaxMultiplier", &CProfileDataBuild::GetTaxMultiplier },
    { "MinCapitalStock", &CProfileDataBuild::GetMinCapitalStock },
    { "SpecialPatternList", &CProfileDataBuild::GetSpecialPatternList },
    { "KontorRebuildDelay", &CProfileDataBuild::GetKontorRebuildDelay },
    { "MarketHouseRebuildDelay", &CProfileDataBuild::GetMarketHouseRebuildDelay },
    { "MinWareStock", &CProfileDataBuild::GetMinWareStock },
    { "MinWareIntervall", &CProfileDataBuild::GetMinWareIntervall },
    { "MinWareAddition", &CProfileDataBuild::GetMinWareAddition },
    { "RepairTowerCount", &CProfileDataBuild::GetRepairTowerCount },
};
const std::vector<SFlagKey<CProfileDataBuild>> s_BuildFlags = {
    { "Resoluteness", &CProfileDataBuild::GetResoluteness },
    { "LimitToPlayer", &CProfileDataBuild::GetLimitToPlayer },
    { "CheatResources", &CProfileDataBuild::GetCheatResources },
    { "IslandDetectionNeutralBuilding", &CProfileDataBuild::GetIslandDetectionNeutralBuilding },
    { "IsBeautyBuilder", &CProfileDataBuild::GetIsBeautyBuilder },
    { "IsConceptBuilder", &CProfileDataBuild::GetIsConceptBuilder },
};
// Names such as "BuyPrice", "AllyBuyPrice" and "ItemBuyPrice" are separate elements, so a new row
// needs the getter for exactly its own key.
const std::vector<SIntKey<CProfileDataTrade>> s_TradeInts = {
    { "TradeWilling", &CProfileDataTrade::GetTradeWilling },
    { "BuyPrice", &CProfileDataTrade::GetBuyPrice },
    { "SellPrice", &CProfileDataTrade::GetSellPrice },
    { "AllyBuyPrice", &CProfileDataTrade::GetAllyBuyPrice },
    { "AllySellPrice", &CProfileDataTrade::GetAllySellPrice },
    { "IndependentSlotCount", &CProfileDataTrade::GetIndependentSlotCount },
    { "ProductSellAmount", &CProfileDataTrade::GetProductSellAmount },
    { "PreferredWareSellPrice", &CProfileDataTrade::GetPreferredWareSellPrice },
    { "PreferredWarePriority", &CProfileDataTrade::GetPreferredWarePriority },
    { "DeniedWarePriority", &CProfileDataTrade::GetDeniedWarePriority },
    { "PriceRegionIntervall", &CProfileDataTrade::GetPriceRegionIntervall },
    { "ItemBuyPrice", &CProfileDataTrade::GetItemBuyPrice },
    { "ItemSellPrice", &CProfileDataTrade::GetItemSellPrice },
    { "SellSlotCount", &CProfileDataTrade::GetSellSlotCount },
    { "PassiveTradeCooldown", &CProfileDataTrade::GetPassiveTradeCooldown },
    { "ActiveTradeDelayTime", &CProfileDataTrade::GetActiveTradeDelayTime },
    { "MaxActiveTradeCount", &CProfileDataTrade::GetMaxActiveTradeCount },
    { "MaxTradeAmount", &CProfileDataTrade::GetMaxTradeAmount },
    { "MinPassiveSellAmount", &CProfileDataTrade::GetMinPassiveSellAmount },
};
const std::vector<SIntKey<CProfileDataShipTrade>> s_ShipTradeInts = {
    { "ShipPool", &CProfileDataShipTrade::GetShipPool },
    { "ShipSellCooldown", &CProfileDataShipTrade::GetShipSellCooldown },
    { "ShipBuyPricePercentage", &CProfileDataShipTrade::GetShipBuyPricePercentage },
    { "ShipSellPricePercentage", &CProfileDataShipTrade::GetShipSellPricePercentage },
};
const std::vector<SFlagKey<CProfileDataShipTrade>> s_ShipTradeFlags = {
    { "SellShipsPlayerAlreadyOwns", &CProfileDataShipTrade::GetSellShipsPlayerAlreadyOwns },
    { "ShipTradeEnabled", &CProfileDataShipTrade::GetShipTradeEnabled },
    { "CheckShipLimit", &CProfileDataShipTrade::GetCheckShipLimit },
};
// "BuyItemInvervall" and "UseItemIntervall" are spelled differently, and both spellings are the
// element names under test. Do not align them.
const std::vector<SIntKey<CProfileDataItemUsage>> s_ItemUsageInts = {
    { "BuyItemInvervall", &CProfileDataItemUsage::GetBuyItemInvervall },
    { "UseItemIntervall", &CProfileDataItemUsage::GetUseItemIntervall },
    { "UseWhiteFlagPercentage", &CProfileDataItemUsage::GetUseWhiteFlagPercentage },
};

// No book name stands between "BankBooks" and the values, which makes this the record that every
// book starts from: 5 percent of the balance and a maximum of 900 at "Nobleman", level 10. The
// tests pass it as container defaults, not as part of a template profile.
const std::string s_BankBookTemplate = Xml(
    "Build", Xml("BankBooks", Xml("PercentageOfBalance", 5) + ArrayXml("MaxValuePerLevel", { { "Nobleman", 900 } })));

} // namespace

TEST_F(ProfileEconomyTest, BuildReadsEveryKey)
{
    // The values of the array entries run from 11 to 16, apart from "Outlaw" with 1, so an entry
    // read into the wrong array gives a wrong number. "nomad" is in lower case on purpose for the
    // check below: enumeration texts match without regard to case, and it has to give level 4.
    const std::string build = KeysXml(s_BuildInts) + KeysXml(s_BuildFlags)
        + ArrayXml("ResidentByLevel", { { "Peasant", 11 }, { "Outlaw", 1 } }) + Xml("MaxCivilizationLevel", "Patrician")
        + Xml("NomadStartLevel", "nomad") + ArrayXml("NomadbyLevel", { { "Citizen", 12 } })
        + ArrayXml("Overproductionfactor", { { "Tools", 13 } })
        + ArrayXml("MaxOverproductionfactor", { { "Water", 14 } })
        + Xml("BankBooks",
            Xml("MilitaryBudget",
                Xml("PercentageOfBalance", 30) + ArrayXml("MaxValuePerLevel", { { "Peasant", 5000 } })))
        + ArrayXml("TransportRouteProductPriority", { { "Wood", 15 } })
        + ArrayXml("DecorationPerLevel", { { "Nobleman", 16 } });
    const CProfileDataContainer* profile = LoadProfile(Xml("Build", build), "", s_BankBookTemplate, Xml("Build", ""));
    ASSERT_NE(profile, nullptr);
    const CProfileDataBuild* group = profile->GetBuild();
    ExpectKeys(*group, s_BuildInts);
    ExpectKeys(*group, s_BuildFlags);
    EXPECT_EQ(group->GetResidentByLevel(s_Peasant), 11);
    // "Outlaw" is level 0, so this covers the first slot of the array, where an off-by-one index
    // would show.
    EXPECT_EQ(group->GetResidentByLevel(0), 1);
    // A level given as text is stored as its index: "Patrician" becomes 9.
    EXPECT_EQ(group->GetMaxCivilizationLevel(), 9);
    EXPECT_EQ(group->GetNomadStartLevel(), 4);
    EXPECT_EQ(group->GetNomadbyLevel(8), 12);
    EXPECT_EQ(group->GetOverproductionfactor(s_Tools), 13);
    EXPECT_EQ(group->GetMaxOverproductionfactor(s_Water), 14);
    EXPECT_EQ(group->GetTransportRouteProductPriority(s_Wood), 15);
    EXPECT_EQ(group->GetDecorationPerLevel(10), 16);
    // Book 3 is "MilitaryBudget". Its 30 percent replaces the template's 5, and its value array
    // replaces the template's array as a whole.
    const ProfileBankBook& military = group->GetBankBook(3);
    EXPECT_EQ(military.m_PercentageOfBalance, 30);
    EXPECT_EQ(military.m_MaxValuePerLevel[s_Peasant], 5000);
    // The record's own value array is zeroed when present, not kept from the template.
    EXPECT_EQ(military.m_MaxValuePerLevel[10], 0);
}

// An array element that is present replaces the inherited array completely; the two are not merged
// entry by entry. The template profile gives Tools 7 and Wood 8, the profile names Wood with 40,
// and the result is Wood 40 and Tools 0.
TEST_F(ProfileEconomyTest, ValueArrayNamingOneEntryZeroesTheOthers)
{
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Build", ArrayXml("Overproductionfactor", { { "Wood", 40 } })), "", "",
            Xml("Build",
                ArrayXml("Overproductionfactor", { { "Tools", 7 }, { "Wood", 8 } })
                    + ArrayXml("ResidentByLevel", { { "Citizen", 3 } })));
    ASSERT_NE(profile, nullptr);
    const CProfileDataBuild* build = profile->GetBuild();
    EXPECT_EQ(build->GetOverproductionfactor(s_Wood), 40);
    // Goes through the whole product range, so that a leftover such as the template's 7 at Tools
    // is caught wherever it sits. The streamed index tells which product failed.
    for (int32 product = 0; product < kProductCount; ++product) {
        if (product != s_Wood) {
            EXPECT_EQ(build->GetOverproductionfactor(product), 0) << product;
        }
    }
    // An absent array keeps the template's entries.
    EXPECT_EQ(build->GetResidentByLevel(8), 3);
}

// Three layers meet here: the profile's own books, the book template from the container defaults
// and the books of the template profile. Once the profile has a "BankBooks" element, the template
// profile's books no longer count, and both missing books and missing fields are filled from the
// book template.
TEST_F(ProfileEconomyTest, BankBooksLeftOutOfThePresentElementGetTheTemplate)
{
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Build", Xml("BankBooks", Xml("Trade", Xml("PercentageOfBalance", 20)))), "",
            s_BankBookTemplate, Xml("Build", Xml("BankBooks", Xml("WarShips", Xml("PercentageOfBalance", 60)))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataBuild* build = profile->GetBuild();
    EXPECT_EQ(build->GetBankBook(1).m_PercentageOfBalance, 20);
    // "Trade" sets a percentage but no value array, so the 900 comes from the book template. This
    // is the counterpart of BuildReadsEveryKey, where a present array zeroed level 10.
    EXPECT_EQ(build->GetBankBook(1).m_MaxValuePerLevel[10], 900);
    // Book 0 is "WarShips", which the template profile sets to 60. It still has to be 5, because
    // the profile's own "BankBooks" element resets it to the book template.
    for (int32 book : { 0, 2, 3 }) {
        EXPECT_EQ(build->GetBankBook(book).m_PercentageOfBalance, 5) << book;
        EXPECT_EQ(build->GetBankBook(book).m_MaxValuePerLevel[10], 900) << book;
    }
    // Without a "BankBooks" element the template profile's books stay.
    profile = LoadProfile(Xml("Build", ""), "", s_BankBookTemplate,
        Xml("Build", Xml("BankBooks", Xml("WarShips", Xml("PercentageOfBalance", 60)))));
    ASSERT_NE(profile, nullptr);
    // Read through the new pointer, since build still refers to the first load. The same 60 that
    // was dropped above now survives, the difference being that the profile has no "BankBooks"
    // element.
    EXPECT_EQ(profile->GetBuild()->GetBankBook(0).m_PercentageOfBalance, 60);
}

TEST_F(ProfileEconomyTest, TradeReadsEveryKeyAndTheWideWareSet)
{
    // The ware list has an empty piece between two semicolons and the text "Nothing". Neither may
    // add a product or stop the reading, because "Water" comes after both and is still expected.
    const std::string trade = KeysXml(s_TradeInts) + ArrayXml("ProductPricePriority", { { "Stone", 21 } })
        + ArrayXml("PreferredSellWares", { { "Water", 22 } }) + Xml("PreferredWares", "Wood;Tools;;Nothing;Water");
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Trade", trade), "", "", Xml("Trade", Xml("PreferredWares", "Stone")));
    ASSERT_NE(profile, nullptr);
    const CProfileDataTrade* group = profile->GetTrade();
    ExpectKeys(*group, s_TradeInts);
    EXPECT_EQ(group->GetProductPricePriority(ProductFromName("Stone", -1)), 21);
    EXPECT_EQ(group->GetPreferredSellWares(s_Water), 22);
    // The template profile prefers "Stone". A present list replaces that set instead of adding to
    // it, so Stone has to be missing from the result.
    const ProfileProductSet wares = group->GetPreferredWares();
    for (int32 product = 0; product < kProductCount; ++product) {
        const bool expected = product == s_Wood || product == s_Tools || product == s_Water;
        EXPECT_EQ(wares.Has(product), expected) << product;
    }
    // The literal numbers matter for the set test above: Water at 67 does not fit into a 64-bit
    // mask, so a set stored in one such word would lose it or confuse it with a lower product.
    EXPECT_EQ(s_Wood, 1);
    EXPECT_EQ(s_Tools, 2);
    EXPECT_EQ(s_Water, 67);

    // An absent set keeps the template's; a present empty one clears it.
    profile = LoadProfile(Xml("Trade", ""), "", "", Xml("Trade", Xml("PreferredWares", "Stone")));
    ASSERT_NE(profile, nullptr);
    // The profile has a "Trade" element without "PreferredWares", so a present group alone does
    // not reset the fields inside it.
    EXPECT_TRUE(profile->GetTrade()->GetPreferredWares().Has(ProductFromName("Stone", -1)));
    profile
        = LoadProfile(Xml("Trade", Xml("PreferredWares", "")), "", "", Xml("Trade", Xml("PreferredWares", "Stone")));
    ASSERT_NE(profile, nullptr);
    // Compares the complete set with a default-constructed one, which proves that Stone is gone
    // and that the empty text added nothing in its place.
    EXPECT_EQ(profile->GetTrade()->GetPreferredWares(), ProfileProductSet());
}

// Loads four small groups from one values string, without defaults or a template profile, so every
// expected number has to come from the elements written here.
TEST_F(ProfileEconomyTest, ShipTradeBuyShipsResearchAndItemUsageReadEveryKey)
{
    const std::string values = Xml("ShipTrade",
                                   KeysXml(s_ShipTradeInts) + KeysXml(s_ShipTradeFlags)
                                       + ArrayXml("ShipCountPerLevel", { { "Ambassador", 31 } }))
        + Xml("BuyShips", Xml("BuyCorsairShips", 1) + Xml("MaxBuyShipPricePercentage", 32))
        + Xml("Research", Xml("ResearchSpeed", 33))
        + Xml("ItemUsage",
            KeysXml(s_ItemUsageInts) + ArrayXml("ItemPriorities", { { "WhiteFlag", 34 }, { "None", 35 } }));
    const CProfileDataContainer* profile = LoadProfile(values);
    ASSERT_NE(profile, nullptr);
    ExpectKeys(*profile->GetShipTrade(), s_ShipTradeInts);
    ExpectKeys(*profile->GetShipTrade(), s_ShipTradeFlags);
    // "Ambassador" is level 5, which places the 31 in that slot.
    EXPECT_EQ(profile->GetShipTrade()->GetShipCountPerLevel(5), 31);
    EXPECT_TRUE(profile->GetBuyShips()->GetBuyCorsairShips());
    EXPECT_EQ(profile->GetBuyShips()->GetMaxBuyShipPricePercentage(), 32);
    EXPECT_EQ(profile->GetResearch()->GetResearchSpeed(), 33);
    ExpectKeys(*profile->GetItemUsage(), s_ItemUsageInts);
    EXPECT_EQ(profile->GetItemUsage()->GetItemPriority(ItemTypeFromName("WhiteFlag", -1)), 34);
    // "None" is an ordinary entry name with index 0, so it can carry a priority like any other
    // item type.
    EXPECT_EQ(profile->GetItemUsage()->GetItemPriority(0), 35);
    // The last item type is not named in the array and has to read 0. It also checks the upper end
    // of the index range.
    EXPECT_EQ(profile->GetItemUsage()->GetItemPriority(kItemTypeCount - 1), 0);
}

// Flags are not parsed as numbers or words: the text "0" gives false, while "1", "2" and "yes" all
// give true.
TEST_F(ProfileEconomyTest, FlagTextZeroIsFalseAndAnyOtherTextTrue)
{
    struct SCase {
        const char* m_Text;
        bool m_Expected;
    };
    const SCase cases[] = { { "0", false }, { "1", true }, { "yes", true }, { "2", true } };
    for (const SCase& c : cases) {
        // The property defaults set the flag to 1, so the "0" row has to override a true value
        // instead of merely matching a zeroed field.
        const CProfileDataContainer* profile = LoadProfile(Xml("BuyShips", Xml("BuyCorsairShips", c.m_Text)),
            Xml("BuyShips", Xml("BuyCorsairShips", 1)), "", Xml("BuyShips", ""));
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->GetBuyShips()->GetBuyCorsairShips(), c.m_Expected) << c.m_Text;
    }
}
