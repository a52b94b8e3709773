/*
 * Reads small XML texts into property containers and checks what the typed getters then return.
 * MakeChain reads one text into a parent container and a second into an asset below it, so a test
 * can tell an own value from an inherited one; ReadGroups into a container without a parent shows
 * the reset values. Getters that take a feature list are called with nullptr for the plain value
 * and with CPropertyTestFeatures for the upgraded one. The defaults for incomplete list items are
 * static class values, so the tests that set them do it before reading and put them back at the
 * end.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the strings into std::string so that a whole list can be compared with == against a
// literal vector, order and length included, and gtest can print both sides when they differ.
std::vector<std::string> Texts(const std::vector<CZQString>& list)
{
    std::vector<std::string> texts;
    for (const CZQString& text : list) {
        texts.emplace_back(text.GetString());
    }
    return texts;
}

} // namespace

// --- Standard -----------------------------------------------------------------

TEST(PropertyGroupStandardTest, KeysResetAndInheritance)
{
    const std::string parent = "<Standard><Name>Base</Name><GUID>7</GUID><Versions>Addon01</Versions></Standard>";
    // The asset's group is present but empty, so the name, the GUID 7 and version bit 5 can come
    // from nowhere but the parent.
    SPropertyTestChain chain = MakeChain(parent, "<Standard></Standard>");
    const CPropertyDataStandard* inherited = chain.m_pAsset->GetStandard();
    EXPECT_STREQ(inherited->GetName(), "Base");
    EXPECT_EQ(inherited->GetGUID(), 7);
    EXPECT_EQ(inherited->GetVersions(), 1u << 5);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Standard></Standard>");
    EXPECT_STREQ(bare.GetStandard()->GetName(), "");
    EXPECT_EQ(bare.GetStandard()->GetGUID(), 0);
    EXPECT_EQ(bare.GetStandard()->GetVersions(), 0u);

    struct SCase {
        const char* m_Keys;
        const char* m_Name;
        uint32 m_Versions;
    };
    // A present Versions replaces the inherited set instead of adding to it: Quorvessa and Addon01
    // are bits 0 and 5, giving 33. Letter case does not matter, an empty name between two
    // separators is skipped and an unknown name adds no bit, so addon01;;Patch02 gives 32 + 1024 =
    // 1056. A separator at the very start ends the list, so ;Patch02 gives 0, not 1024. An empty
    // Versions gives 0 and an empty Name gives an empty text; neither falls back to the parent.
    const SCase cases[] = {
        {"<Name>Own</Name><Versions>Quorvessa;Addon01</Versions>", "Own", (1u << 0) | (1u << 5)},
        {"<Versions>addon01;;Patch02</Versions>", "Base", (1u << 5) | (1u << 10)},
        {"<Versions>;Patch02</Versions>", "Base", 0},
        {"<Versions></Versions><Name></Name>", "", 0},
        {"<Versions>BETA_TEXTURE_FIRST_VARIATION;Nothing</Versions>", "Base", 1u << 8},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain own = MakeChain(parent, std::string("<Standard>") + c.m_Keys + "</Standard>");
        const CPropertyDataStandard* standard = own.m_pAsset->GetStandard();
        EXPECT_STREQ(standard->GetName(), c.m_Name);
        EXPECT_EQ(standard->GetVersions(), c.m_Versions);
        // No row has a GUID key, so the parent's 7 must survive whatever the row does to the other
        // two values.
        EXPECT_EQ(standard->GetGUID(), 7);
        // Compares HasVersion with the mask bit by bit, including the bits that must be clear. The
        // shift is defined only while kDataVersionCount is no greater than 32, the width of the
        // mask.
        for (int32 version = 0; version < kDataVersionCount; ++version) {
            EXPECT_EQ(standard->HasVersion(version), (c.m_Versions & (1u << version)) != 0) << version;
        }
        // Indexes just outside the range must answer false. The index has to be tested before it
        // is used in a shift, because shifting by a negative count is undefined in C++.
        EXPECT_FALSE(standard->HasVersion(kDataVersionCount));
        EXPECT_FALSE(standard->HasVersion(-1));
    }
}

// --- Building -----------------------------------------------------------------

TEST(PropertyGroupBuildingTest, EveryKeyReadAndInherited)
{
    // The flag texts 1, yes and false are all expected to read as true below, so the word false
    // does not switch a flag off; a 0 does, as a HarbourOrigin row in the next test shows.
    // Patrician and Factory are stored as the ids 9 and 5.
    const std::string keys =
        "<Building><BuildingLevel>Patrician</BuildingLevel><BuildingType>Factory</BuildingType>"
        "<WorkerCount>12</WorkerCount><BuildEffect>build_fx</BuildEffect><HarbourOrigin>1</HarbourOrigin>"
        "<BuildSound>301</BuildSound><IsWaterSourceForFeedback>yes</IsWaterSourceForFeedback>"
        "<NeedsStreetHighlights>false</NeedsStreetHighlights><DestroyEffect>ruin_fx</DestroyEffect>"
        "<DestroySound>302</DestroySound><DestroyAudioMessage>303</DestroyAudioMessage></Building>";
    SPropertyTestChain chain = MakeChain(keys, "<Building></Building>");
    // The same checks run on the container that read the keys and on the asset that inherited
    // them, so a key that is read but not handed down fails in the second round alone.
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataBuilding* building = container->GetBuilding();
        // ASSERT rather than EXPECT, since the lines after it dereference the pointer; on a null
        // group the test function returns here.
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->GetBuildingLevel(), 9);
        EXPECT_EQ(building->GetBuildingType(), 5);
        EXPECT_EQ(building->GetWorkerCount(nullptr), 12);
        EXPECT_STREQ(building->GetBuildEffect(), "build_fx");
        EXPECT_TRUE(building->GetHarbourOrigin());
        EXPECT_EQ(building->GetBuildSound(), 301);
        EXPECT_TRUE(building->IsWaterSourceForFeedback());
        EXPECT_TRUE(building->GetNeedsStreetHighlights());
        EXPECT_STREQ(building->GetDestroyEffect(), "ruin_fx");
        EXPECT_EQ(building->GetDestroySound(), 302);
        EXPECT_EQ(building->GetDestroyAudioMessage(), 303);
    }

    // The defaults container's group without keys holds the reset values.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Building></Building>");
    // With no parent and no keys, numbers and ids are 0, flags false and texts empty. A text
    // getter must return an empty string and not null, as EXPECT_STREQ treats the two as
    // different.
    const CPropertyDataBuilding* reset = bare.GetBuilding();
    EXPECT_EQ(reset->GetBuildingLevel(), 0);
    EXPECT_EQ(reset->GetBuildingType(), 0);
    EXPECT_EQ(reset->GetWorkerCount(nullptr), 0);
    EXPECT_STREQ(reset->GetBuildEffect(), "");
    EXPECT_FALSE(reset->GetHarbourOrigin());
    EXPECT_EQ(reset->GetBuildSound(), 0);
    EXPECT_FALSE(reset->IsWaterSourceForFeedback());
    EXPECT_FALSE(reset->GetNeedsStreetHighlights());
    EXPECT_STREQ(reset->GetDestroyEffect(), "");
    EXPECT_EQ(reset->GetDestroySound(), 0);
    EXPECT_EQ(reset->GetDestroyAudioMessage(), 0);
}

TEST(PropertyGroupBuildingTest, NamesTextsAndFlagsOverTheTemplate)
{
    const std::string parent =
        "<Building><BuildingType>Farm</BuildingType><BuildEffect>dust</BuildEffect>"
        "<HarbourOrigin>1</HarbourOrigin></Building>";
    struct SCase {
        const char* m_Keys;
        int32 m_Type;
        const char* m_Effect;
        bool m_Harbour;
    };
    // The template gives type 4 for Farm, effect dust and flag true. The name kontor turns 4 into
    // 1, while an unknown name such as Barn leaves the 4. Empty text depends on the kind of key:
    // an empty BuildEffect clears dust, but an empty HarbourOrigin leaves the flag true, and it
    // takes a 0 to make it false. Where the BuildEffect tags contain a blank, the key counts as
    // present but its text is not picked up, so the result is empty, neither smoke nor dust.
    const SCase cases[] = {
        {"", 4, "dust", true},
        {"<BuildingType>FARM</BuildingType>", 4, "dust", true},
        {"<BuildingType>kontor</BuildingType>", 1, "dust", true},
        {"<BuildingType>Farm </BuildingType>", 4, "dust", true},
        {"<BuildingType>Barn</BuildingType>", 4, "dust", true},
        {"<BuildEffect></BuildEffect>", 4, "", true},
        {"<BuildEffect >smoke</BuildEffect >", 4, "", true},
        {"<HarbourOrigin>0</HarbourOrigin>", 4, "dust", false},
        {"<HarbourOrigin></HarbourOrigin>", 4, "dust", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, std::string("<Building>") + c.m_Keys + "</Building>");
        const CPropertyDataBuilding* building = chain.m_pAsset->GetBuilding();
        EXPECT_EQ(building->GetBuildingType(), c.m_Type);
        EXPECT_STREQ(building->GetBuildEffect(), c.m_Effect);
        EXPECT_EQ(building->GetHarbourOrigin(), c.m_Harbour);
    }
}

TEST(PropertyGroupBuildingTest, UpgradedWorkerCount)
{
    // The empty first text leaves the parent without a Building group, so 10 is the asset's own
    // number and the base for the sums below.
    SPropertyTestChain chain = MakeChain("", "<Building><WorkerCount>10</WorkerCount></Building>");
    const CPropertyDataBuilding* building = chain.m_pAsset->GetBuilding();
    // The second argument of Modifier chooses between a flat amount (false) and a percentage
    // (true). Two entries must not count for the workers: ProductionTime, a different modifier in
    // the same upgrade, and the FactoryUpgrade feature, which has no ProductionUpgrade group and
    // sits between the two that do.
    CPropertyTestFeatures features;
    features.Add("<ProductionUpgrade>" + Modifier("WorkerCount", false, 2) + Modifier("ProductionTime", false, 90) +
                 "</ProductionUpgrade>")
        .Add("<FactoryUpgrade>" + Modifier("RawNeeded1", true, 90) + "</FactoryUpgrade>")
        .Add("<ProductionUpgrade>" + Modifier("WorkerCount", true, 50) + "</ProductionUpgrade>");
    // (10 + 2) * 1.5 = 18. The flat amount goes in before the percentage; the other order would
    // give 10 * 1.5 + 2 = 17.
    EXPECT_EQ(building->GetWorkerCount(features.List()), 18);
    CPropertyTestFeatures lower;
    lower.Add("<ProductionUpgrade>" + Modifier("WorkerCount", true, -15) + "</ProductionUpgrade>");
    // 10 less 15 percent is 8.5 and comes out as 9, so the half is not simply cut off the result.
    EXPECT_EQ(building->GetWorkerCount(lower.List()), 9);
    EXPECT_EQ(building->GetWorkerCount(nullptr), 10);
}

// --- Factory and WareProduction -----------------------------------------------

TEST(PropertyGroupFactoryTest, KeysResetAndUpgradedGetters)
{
    const std::string keys =
        "<Factory><RawMaterial1>IronOre</RawMaterial1><RawCapacity1>8000</RawCapacity1><RawNeeded1>2000</RawNeeded1>"
        "<RawMaterial2>coal</RawMaterial2><RawCapacity2>6000</RawCapacity2><RawNeeded2>1000</RawNeeded2>"
        "<WorkerGUID>501</WorkerGUID><ProductionHistorySize>20</ProductionHistorySize>"
        "<TransporterGUID>502</TransporterGUID></Factory>";
    // RawMaterial2 gets a name that is no product, which must leave the parent's coal in place;
    // the other eight keys are absent from the asset and inherited.
    SPropertyTestChain chain = MakeChain(keys, "<Factory><RawMaterial2>Unknown</RawMaterial2></Factory>");
    const CPropertyDataFactory* factory = chain.m_pAsset->GetFactory();
    // The expected ids are looked up by name instead of written as numbers, so the check does not
    // depend on where a product stands in the numbering. The text coal and the name Coal must lead
    // to the same id.
    EXPECT_EQ(factory->GetRawMaterial1(), ProductFromName("IronOre", -1));
    EXPECT_EQ(factory->GetRawMaterial2(), ProductFromName("Coal", -1));
    EXPECT_EQ(factory->GetRawCapacity1(nullptr), 8000);
    EXPECT_EQ(factory->GetRawNeeded1(nullptr), 2000);
    EXPECT_EQ(factory->GetRawCapacity2(nullptr), 6000);
    EXPECT_EQ(factory->GetRawNeeded2(nullptr), 1000);
    EXPECT_EQ(factory->GetWorkerGUID(), 501);
    EXPECT_EQ(factory->GetProductionHistorySize(), 20);
    EXPECT_EQ(factory->GetTransporterGUID(), 502);

    // Each upgraded getter reads its own modifier.
    CPropertyTestFeatures features;
    features.Add("<FactoryUpgrade>" + Modifier("RawCapacity1", false, 1) + Modifier("RawNeeded1", true, -50) +
                 Modifier("RawCapacity2", false, 3) + Modifier("RawNeeded2", true, 10) + "</FactoryUpgrade>");
    // The sums are 8000 + 1, 2000 less half, 6000 + 3 and 1000 plus a tenth. The amounts differ,
    // so a getter that took its neighbour's modifier would show: RawCapacity1 with the 3 would be
    // 8003.
    EXPECT_EQ(factory->GetRawCapacity1(features.List()), 8001);
    EXPECT_EQ(factory->GetRawNeeded1(features.List()), 1000);
    EXPECT_EQ(factory->GetRawCapacity2(features.List()), 6003);
    EXPECT_EQ(factory->GetRawNeeded2(features.List()), 1100);

    // A group whose parent lacks it, given only one key: the rest are 0.
    SPropertyTestChain lone = MakeChain("", "<Factory><RawMaterial1>Wood</RawMaterial1></Factory>");
    const CPropertyDataFactory* only = lone.m_pAsset->GetFactory();
    EXPECT_EQ(only->GetRawMaterial1(), 1);
    EXPECT_EQ(only->GetRawMaterial2(), 0);
    EXPECT_EQ(only->GetRawCapacity1(nullptr), 0);
    EXPECT_EQ(only->GetRawNeeded2(nullptr), 0);
    EXPECT_EQ(only->GetWorkerGUID(), 0);
    EXPECT_EQ(only->GetProductionHistorySize(), 0);
    EXPECT_EQ(only->GetTransporterGUID(), 0);
}

TEST(PropertyGroupWareProductionTest, KeysListsAndInheritance)
{
    // Both calls return references to class-wide values that stand in for the GUID of a list item
    // without one. They are set before MakeChain reads the lists, and 0 and 7 differ so that
    // mixing up the two lists shows.
    CPropertyDataWareProduction::GetDefaultPredecessorGUID() = 0;
    CPropertyDataWareProduction::GetDefaultSuccessorGUID() = 7;
    // Item counts in other letter case and with a blank before the closing bracket, while Other is
    // passed over together with its 4; that gives 1, 2, 3. SuccessorGUIDs holds one item with
    // nothing in it, which still makes an entry and takes the class default 7.
    const std::string keys =
        "<WareProduction><ProductionTime>30000</ProductionTime><Product>Tools</Product>"
        "<ProductionCapacity>4000</ProductionCapacity><ProductionCount>1000</ProductionCount>"
        "<InterruptFeedbackOnProduction>1</InterruptFeedbackOnProduction>"
        "<NeedsStreetConnection>1</NeedsStreetConnection><ProductionSound>77</ProductionSound>"
        "<PredecessorGUIDs><Item><GUID>1</GUID></Item><item><GUID>2</GUID></item><Item ><GUID>3</GUID></Item >"
        "<Other><GUID>4</GUID></Other></PredecessorGUIDs>"
        "<SuccessorGUIDs><Item></Item></SuccessorGUIDs></WareProduction>";
    SPropertyTestChain chain =
        MakeChain(keys, "<WareProduction><ProductionTime>15000</ProductionTime></WareProduction>");
    const CPropertyDataWareProduction* parent = chain.m_pParent->GetWareProduction();
    EXPECT_EQ(parent->GetPredecessorGUIDs(), (std::vector<int32>{1, 2, 3}));
    EXPECT_EQ(parent->GetSuccessorGUIDs(), (std::vector<int32>{7}));

    const CPropertyDataWareProduction* production = chain.m_pAsset->GetWareProduction();
    // The time is the asset's own, 15000 over the parent's 30000; the values after it, lists
    // included, are inherited.
    EXPECT_EQ(production->GetProductionTime(nullptr), 15000);
    EXPECT_EQ(production->GetProduct(), ProductFromName("Tools", -1));
    EXPECT_EQ(production->GetProductionCapacity(nullptr), 4000);
    EXPECT_EQ(production->GetProductionCount(nullptr), 1000);
    EXPECT_TRUE(production->GetInterruptFeedbackOnProduction());
    EXPECT_TRUE(production->GetNeedsStreetConnection());
    EXPECT_EQ(production->GetProductionSound(), 77);
    EXPECT_EQ(production->GetPredecessorGUIDs(), (std::vector<int32>{1, 2, 3}));
    EXPECT_EQ(production->GetSuccessorGUIDs(), (std::vector<int32>{7}));

    CPropertyTestFeatures features;
    features.Add("<ProductionUpgrade>" + Modifier("ProductionTime", true, -20) +
                 Modifier("ProductionCapacity", false, 500) + Modifier("ProductionCount", true, 100) +
                 Modifier("WorkerCount", false, 1000) + "</ProductionUpgrade>");
    // 15000 less 20 percent is 12000, 4000 + 500 is 4500 and 1000 doubled is 2000. The WorkerCount
    // amount of 1000 sits in the same upgrade but is read by the Building group's getter, and
    // these sums would be off if it leaked in.
    EXPECT_EQ(production->GetProductionTime(features.List()), 12000);
    EXPECT_EQ(production->GetProductionCapacity(features.List()), 4500);
    EXPECT_EQ(production->GetProductionCount(features.List()), 2000);

    // An empty list element empties the inherited list; the other keeps it.
    SPropertyTestChain emptied =
        MakeChain(keys, "<WareProduction><PredecessorGUIDs></PredecessorGUIDs></WareProduction>");
    EXPECT_TRUE(emptied.m_pAsset->GetWareProduction()->GetPredecessorGUIDs().empty());
    EXPECT_EQ(emptied.m_pAsset->GetWareProduction()->GetSuccessorGUIDs(), (std::vector<int32>{7}));

    // Reset values: numbers 0, flags false, lists empty.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<WareProduction></WareProduction>");
    const CPropertyDataWareProduction* reset = bare.GetWareProduction();
    EXPECT_EQ(reset->GetProductionTime(nullptr), 0);
    EXPECT_EQ(reset->GetProduct(), 0);
    EXPECT_EQ(reset->GetProductionCapacity(nullptr), 0);
    EXPECT_EQ(reset->GetProductionCount(nullptr), 0);
    EXPECT_FALSE(reset->GetInterruptFeedbackOnProduction());
    EXPECT_FALSE(reset->GetNeedsStreetConnection());
    EXPECT_EQ(reset->GetProductionSound(), 0);
    EXPECT_TRUE(reset->GetPredecessorGUIDs().empty());
    // Empty although the successor default is still 7: the default completes an item without a
    // GUID, it does not add an item to a missing list.
    EXPECT_TRUE(reset->GetSuccessorGUIDs().empty());
    // The value is static and would otherwise reach tests that run later in the same process. A
    // failed EXPECT does not return, so this line is reached even after a failed check.
    CPropertyDataWareProduction::GetDefaultSuccessorGUID() = 0;
}

TEST(PropertyGroupWareProductionTest, ClassDefaultsBlockReadsTheKeysDirectly)
{
    // 1 and 2 serve as markers: afterwards a changed value proves that the key was read, and an
    // unchanged one that it was not taken.
    CPropertyDataWareProduction::GetDefaultPredecessorGUID() = 1;
    CPropertyDataWareProduction::GetDefaultSuccessorGUID() = 2;
    CPropertyTestDocument document(
        "<WareProduction><PredecessorGUIDs><GUID>11</GUID></PredecessorGUIDs>"
        "<SuccessorGUIDs><Item><GUID>12</GUID></Item></SuccessorGUIDs></WareProduction>");
    // Unlike ReadGroups this call fills no container; it writes the static defaults from the GUID
    // that stands directly inside a list block.
    CPropertyDataContainer::ReadClassDefaults(document.Archive());
    EXPECT_EQ(CPropertyDataWareProduction::GetDefaultPredecessorGUID(), 11);
    // A key inside an "Item" child is not the block's key.
    EXPECT_EQ(CPropertyDataWareProduction::GetDefaultSuccessorGUID(), 2);
    CPropertyDataWareProduction::GetDefaultPredecessorGUID() = 0;
    CPropertyDataWareProduction::GetDefaultSuccessorGUID() = 0;
}

// --- Upgrade groups -------------------------------------------------------------

TEST(PropertyGroupUpgradeTest, UpgradableTextsAndNumbers)
{
    const std::string parent =
        "<Upgradable><UpgradeGUID>200</UpgradeGUID><UpgradeLevel>2</UpgradeLevel>"
        "<UpgradeLevelBackground>level.png</UpgradeLevelBackground><BaseGUID>100</BaseGUID>"
        "<ProgressBackground>progress.png</ProgressBackground></Upgradable>";
    SPropertyTestChain inherited = MakeChain(parent, "<Upgradable></Upgradable>");
    const CPropertyDataUpgradable* upgradable = inherited.m_pAsset->GetUpgradable();
    EXPECT_EQ(upgradable->GetUpgradeGUID(), 200);
    EXPECT_EQ(upgradable->GetUpgradeLevel(), 2);
    EXPECT_STREQ(upgradable->GetUpgradeLevelBackground(), "level.png");
    EXPECT_EQ(upgradable->GetBaseGUID(), 100);
    EXPECT_STREQ(upgradable->GetProgressBackground(), "progress.png");

    // An empty ProgressBackground is a value of its own and blanks the parent's progress.png,
    // whereas the absent UpgradeLevelBackground still yields level.png.
    SPropertyTestChain own = MakeChain(
        parent, "<Upgradable><UpgradeLevel>3</UpgradeLevel><ProgressBackground></ProgressBackground></Upgradable>");
    EXPECT_EQ(own.m_pAsset->GetUpgradable()->GetUpgradeLevel(), 3);
    EXPECT_STREQ(own.m_pAsset->GetUpgradable()->GetProgressBackground(), "");
    EXPECT_STREQ(own.m_pAsset->GetUpgradable()->GetUpgradeLevelBackground(), "level.png");

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Upgradable></Upgradable><PassiveUpgrade></PassiveUpgrade>");
    EXPECT_EQ(bare.GetUpgradable()->GetUpgradeGUID(), 0);
    EXPECT_EQ(bare.GetUpgradable()->GetUpgradeLevel(), 0);
    EXPECT_STREQ(bare.GetUpgradable()->GetUpgradeLevelBackground(), "");
    EXPECT_EQ(bare.GetUpgradable()->GetBaseGUID(), 0);
    EXPECT_STREQ(bare.GetUpgradable()->GetProgressBackground(), "");
    EXPECT_EQ(bare.GetPassiveUpgrade()->GetUpgrade(), 0);
}

TEST(PropertyGroupUpgradeTest, PassiveAndGlobalUpgrades)
{
    SPropertyTestChain passive = MakeChain("<PassiveUpgrade><Upgrade>9001</Upgrade></PassiveUpgrade>",
                                           "<PassiveUpgrade></PassiveUpgrade>");
    EXPECT_EQ(passive.m_pAsset->GetPassiveUpgrade()->GetUpgrade(), 9001);

    // The order counts: the key at index n is written with the value 8192 + n, and the getters in
    // actual below follow the same order from index 2 on. A key added here needs its getter at the
    // matching place there.
    const char* const keys[] = {
        "ShipLimit", "UnitLimit", "TributeSuccessPercentage", "TributeCooldown", "MaxTributeAmount",
        "IngratiateSuccessPercentage", "IngratiateCooldown", "IntimidateSuccessPercentage",
        "IngratiateReputationBonus", "IntimidateCooldown", "IntimidateReputationBonus", "DoctorHealingTime",
        "CorsairTradeDuration", "AmbassadorUpgradeRightBonus", "BeggarUpgradeRightBonus", "CorsairShipTradePrice",
    };
    std::string all = "<GlobalUpgrades>";
    int32 value = 8192;
    for (const char* key : keys) {
        all += std::string("<") + key + ">" + std::to_string(value++) + "</" + key + ">";
    }
    all += "</GlobalUpgrades>";
    SPropertyTestChain chain =
        MakeChain(all, "<GlobalUpgrades><MaxTributeAmount>5</MaxTributeAmount></GlobalUpgrades>");
    const CPropertyDataGlobalUpgrades* global = chain.m_pAsset->GetGlobalUpgrades();
    // The 8192 in the text is the raw fixed-point form of 2, with kFixedOne as the unit, and the
    // getter returns it unscaled.
    EXPECT_EQ(global->GetShipLimit(), 2 * kFixedOne);
    EXPECT_EQ(global->GetUnitLimit(), 8193);
    const int32 actual[] = {
        global->GetTributeSuccessPercentage(), global->GetTributeCooldown(), global->GetMaxTributeAmount(),
        global->GetIngratiateSuccessPercentage(), global->GetIngratiateCooldown(),
        global->GetIntimidateSuccessPercentage(), global->GetIngratiateReputationBonus(),
        global->GetIntimidateCooldown(), global->GetIntimidateReputationBonus(), global->GetDoctorHealingTime(),
        global->GetCorsairTradeDuration(), global->GetAmbassadorUpgradeRightBonus(),
        global->GetBeggarUpgradeRightBonus(), global->GetCorsairShipTradePrice(),
    };
    for (int32 i = 0; i < static_cast<int32>(std::size(actual)); ++i) {
        // actual[i] belongs to keys[i + 2], whose value is 8192 + i + 2. Index 2 is
        // MaxTributeAmount, where the asset's own 5 replaces 8196; the last, index 13, is 8207. No
        // two values are equal, so swapped keys fail, and the message names the key.
        EXPECT_EQ(actual[i], i == 2 ? 5 : 8194 + i) << keys[i + 2];
    }

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<GlobalUpgrades></GlobalUpgrades>");
    EXPECT_EQ(bare.GetGlobalUpgrades()->GetShipLimit(), 0);
    EXPECT_EQ(bare.GetGlobalUpgrades()->GetCorsairShipTradePrice(), 0);
    EXPECT_EQ(bare.GetGlobalUpgrades()->GetTributeCooldown(), 0);
}

// --- Object and placement groups ------------------------------------------------

TEST(PropertyGroupObjectTest, KeysVariationsAndInheritance)
{
    // Set before the texts are read, because a Variations item without a Filename takes this name.
    CPropertyDataObject::GetDefaultVariation() = "fallback.gr2";
    // Of the five children of Variations, Model is skipped although it has a Filename, and the
    // last Item is empty, which leaves a, b, c and the fallback. VariationAllowedToBuild is given
    // the word false and is expected to read as true.
    const std::string parent =
        "<Object><ObjectPlacement>Water</ObjectPlacement><ObjectType>handle</ObjectType>"
        "<ObjectPosition>Harbour</ObjectPosition>"
        "<Variations><Item><Filename>a.gr2</Filename></Item><ITEM><Filename>b.gr2</Filename></ITEM>"
        "<Item ><Filename>c.gr2</Filename></Item ><Model><Filename>skip.gr2</Filename></Model><Item></Item>"
        "</Variations>"
        "<SnapToGUID>11</SnapToGUID><BaseHarbourSize>3</BaseHarbourSize>"
        "<VariationAllowedToBuild>false</VariationAllowedToBuild><BridgeGUID>12</BridgeGUID>"
        "<BuildWithStoneBase>1</BuildWithStoneBase><BinarySerializeVersion>4</BinarySerializeVersion>"
        "<NamePool>OrientShip</NamePool><AllowRandomDirection>1</AllowRandomDirection></Object>";
    SPropertyTestChain chain = MakeChain(parent, "<Object><ObjectType>Handles</ObjectType></Object>");
    const CPropertyDataObject* object = chain.m_pAsset->GetObject();
    EXPECT_EQ(object->GetObjectPlacement(), 1);
    // Handles is no known type, so the asset keeps the 1 that handle gave the parent.
    EXPECT_EQ(object->GetObjectType(), 1);
    EXPECT_EQ(object->GetObjectPosition(), 6);
    EXPECT_EQ(Texts(object->GetVariations()),
              (std::vector<std::string>{"a.gr2", "b.gr2", "c.gr2", "fallback.gr2"}));
    EXPECT_EQ(object->GetSnapToGUID(), 11);
    EXPECT_EQ(object->GetBaseHarbourSize(), 3);
    EXPECT_TRUE(object->GetVariationAllowedToBuild());
    EXPECT_EQ(object->GetBridgeGUID(), 12);
    EXPECT_TRUE(object->GetBuildWithStoneBase());
    EXPECT_EQ(object->GetBinarySerializeVersion(), 4);
    EXPECT_EQ(object->GetNamePool(), 4);
    EXPECT_TRUE(object->GetAllowRandomDirection());

    SPropertyTestChain emptied = MakeChain(parent, "<Object><Variations></Variations></Object>");
    EXPECT_TRUE(emptied.m_pAsset->GetObject()->GetVariations().empty());
    SPropertyTestChain replaced =
        MakeChain(parent, "<Object><Variations><Item><Filename>own.gr2</Filename></Item></Variations></Object>");
    // The asset's list takes the place of the parent's four entries and is not appended to them.
    EXPECT_EQ(Texts(replaced.m_pAsset->GetObject()->GetVariations()), (std::vector<std::string>{"own.gr2"}));

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Object></Object>");
    const CPropertyDataObject* reset = bare.GetObject();
    EXPECT_EQ(reset->GetObjectPlacement(), 0);
    EXPECT_EQ(reset->GetObjectType(), 0);
    EXPECT_EQ(reset->GetObjectPosition(), 0);
    EXPECT_TRUE(reset->GetVariations().empty());
    EXPECT_EQ(reset->GetSnapToGUID(), 0);
    EXPECT_EQ(reset->GetBaseHarbourSize(), 0);
    EXPECT_FALSE(reset->GetVariationAllowedToBuild());
    EXPECT_EQ(reset->GetBridgeGUID(), 0);
    EXPECT_FALSE(reset->GetBuildWithStoneBase());
    EXPECT_EQ(reset->GetBinarySerializeVersion(), 0);
    EXPECT_EQ(reset->GetNamePool(), 0);
    EXPECT_FALSE(reset->GetAllowRandomDirection());
    CPropertyDataObject::GetDefaultVariation().Empty();
}

TEST(PropertyGroupObjectTest, ObjectPositionNatureAndResource)
{
    // ObjectPosition is a group of its own here, reached through the container's
    // GetObjectPosition; the Object group has a key of the same name whose getter returns a
    // number.
    SPropertyTestChain chain = MakeChain(
        "<ObjectPosition><PositionType>StartshipSpawnpoint</PositionType><CreateGameObject>1</CreateGameObject>"
        "</ObjectPosition>"
        "<Nature><BlockingRadius>6144</BlockingRadius><NatureType>bush</NatureType><LumberObject>44</LumberObject>"
        "<RenderPooled>1</RenderPooled></Nature>"
        "<Resource><ResourceKind>River</ResourceKind><RefillSound>55</RefillSound></Resource>",
        "<ObjectPosition></ObjectPosition><Nature><LumberObject>45</LumberObject></Nature><Resource></Resource>");
    const CPropertyDataContainer& asset = *chain.m_pAsset;
    EXPECT_EQ(asset.GetObjectPosition()->GetPositionType(), 7);
    EXPECT_TRUE(asset.GetObjectPosition()->GetCreateGameObject());
    EXPECT_EQ(asset.GetNature()->GetBlockingRadius(), 6144);
    EXPECT_EQ(asset.GetNature()->GetNatureType(), 6);
    EXPECT_EQ(asset.GetNature()->GetLumberObject(), 45);
    EXPECT_TRUE(asset.GetNature()->GetRenderPooled());
    EXPECT_EQ(asset.GetResource()->GetResourceKind(), 2);
    EXPECT_EQ(asset.GetResource()->GetRefillSound(), 55);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<ObjectPosition></ObjectPosition><Nature></Nature><Resource></Resource>");
    EXPECT_EQ(bare.GetObjectPosition()->GetPositionType(), 0);
    EXPECT_FALSE(bare.GetObjectPosition()->GetCreateGameObject());
    EXPECT_EQ(bare.GetNature()->GetBlockingRadius(), 0);
    EXPECT_EQ(bare.GetNature()->GetNatureType(), 0);
    EXPECT_EQ(bare.GetNature()->GetLumberObject(), 0);
    EXPECT_FALSE(bare.GetNature()->GetRenderPooled());
    EXPECT_EQ(bare.GetResource()->GetResourceKind(), 0);
    EXPECT_EQ(bare.GetResource()->GetRefillSound(), 0);
}

TEST(PropertyGroupObjectTest, BlockingRulesReplaceTheTemplatesSet)
{
    const std::string parent =
        "<Blocking><BuildBlockPrio>3</BuildBlockPrio><HarborType>2</HarborType><HarborBlockSize>5</HarborBlockSize>"
        "<BlockingRules>CivilBuilding;Ornament</BlockingRules><CreateWalkingUnitHeights>1</CreateWalkingUnitHeights>"
        "<PathblockingPrio>4</PathblockingPrio><WalkingUnitHeightOffset>-2048</WalkingUnitHeightOffset></Blocking>";
    struct SCase {
        const char* m_Keys;
        uint32 m_Rules;
    };
    // CivilBuilding and Ornament make up bits 7 and 13, and a present BlockingRules drops both
    // before adding its own. WallBuilding is bit 0 and OverRiver bit 4, so the second row gives
    // 17; the empty name in the middle and the separator at the end change nothing. A separator at
    // the start ends the list at once and gives 0. A blank after a separator belongs to the name,
    // so OverRiver is not recognised there and 1 is left.
    const SCase cases[] = {
        {"", (1u << 7) | (1u << 13)},
        {"<BlockingRules>WallBuilding;;OverRiver;</BlockingRules>", (1u << 0) | (1u << 4)},
        {"<BlockingRules>;WallBuilding;;OverRiver;</BlockingRules>", 0},
        {"<BlockingRules>WallBuilding; OverRiver</BlockingRules>", 1u << 0},
        {"<BlockingRules></BlockingRules>", 0},
        {"<BlockingRules>OverRiver</BlockingRules>", 1u << 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, std::string("<Blocking>") + c.m_Keys + "</Blocking>");
        const CPropertyDataBlocking* blocking = chain.m_pAsset->GetBlocking();
        EXPECT_EQ(blocking->GetBlockingRules(), c.m_Rules);
        for (int32 rule = 0; rule < kBlockingRuleCount; ++rule) {
            EXPECT_EQ(blocking->HasBlockingRule(rule), (c.m_Rules & (1u << rule)) != 0) << rule;
        }
        // 14 comes right after the highest bit used above, 13, and -1 lies below the first; both
        // must answer false instead of reaching a shift.
        EXPECT_FALSE(blocking->HasBlockingRule(14));
        EXPECT_FALSE(blocking->HasBlockingRule(-1));
        // None of the rows touches these six keys, so they keep the parent's values, with the sign
        // of -2048 intact.
        EXPECT_EQ(blocking->GetBuildBlockPrio(), 3);
        EXPECT_EQ(blocking->GetHarborType(), 2);
        EXPECT_EQ(blocking->GetHarborBlockSize(), 5);
        EXPECT_TRUE(blocking->GetCreateWalkingUnitHeights());
        EXPECT_EQ(blocking->GetPathblockingPrio(), 4);
        EXPECT_EQ(blocking->GetWalkingUnitHeightOffset(), -2048);
    }
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Blocking></Blocking>");
    EXPECT_EQ(bare.GetBlocking()->GetBlockingRules(), 0u);
    EXPECT_EQ(bare.GetBlocking()->GetBuildBlockPrio(), 0);
    EXPECT_FALSE(bare.GetBlocking()->GetCreateWalkingUnitHeights());
    EXPECT_EQ(bare.GetBlocking()->GetWalkingUnitHeightOffset(), 0);
}

TEST(PropertyGroupObjectTest, MeshKeys)
{
    SPropertyTestChain chain = MakeChain(
        "<Mesh><DefaultIdleSequence>idle02</DefaultIdleSequence><Ambient>61</Ambient>"
        "<Music>Sultans_Mosque</Music><MusicPrio>2</MusicPrio><EditModeOnly>1</EditModeOnly>"
        "<IgnoreUndiscover>1</IgnoreUndiscover><ShowGlyph>1</ShowGlyph><MovementInterpolation>1</MovementInterpolation>"
        "<OverrideInfluence>1</OverrideInfluence><AudioFeedback>62</AudioFeedback>"
        "<HasCollapseShader>1</HasCollapseShader></Mesh>",
        "<Mesh><ShowGlyph>0</ShowGlyph><DefaultIdleSequence>idle99</DefaultIdleSequence></Mesh>");
    const CPropertyDataMesh* mesh = chain.m_pAsset->GetMesh();
    // idle02 is id 7. The asset's idle99 is unknown and changes nothing, unlike its ShowGlyph of
    // 0, which does switch off the parent's flag.
    EXPECT_EQ(mesh->GetDefaultIdleSequence(), 7);
    EXPECT_EQ(mesh->GetAmbient(), 61);
    EXPECT_EQ(mesh->GetMusic(), 16);
    EXPECT_EQ(mesh->GetMusicPrio(), 2);
    EXPECT_TRUE(mesh->GetEditModeOnly());
    EXPECT_TRUE(mesh->GetIgnoreUndiscover());
    EXPECT_FALSE(mesh->GetShowGlyph());
    EXPECT_TRUE(mesh->GetMovementInterpolation());
    EXPECT_TRUE(mesh->GetOverrideInfluence());
    EXPECT_EQ(mesh->GetAudioFeedback(), 62);
    EXPECT_TRUE(mesh->HasCollapseShader());

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Mesh></Mesh>");
    const CPropertyDataMesh* reset = bare.GetMesh();
    EXPECT_EQ(reset->GetDefaultIdleSequence(), 0);
    EXPECT_EQ(reset->GetAmbient(), 0);
    EXPECT_EQ(reset->GetMusic(), 0);
    EXPECT_EQ(reset->GetMusicPrio(), 0);
    EXPECT_FALSE(reset->GetEditModeOnly());
    EXPECT_FALSE(reset->GetIgnoreUndiscover());
    EXPECT_FALSE(reset->GetShowGlyph());
    EXPECT_FALSE(reset->GetMovementInterpolation());
    EXPECT_FALSE(reset->GetOverrideInfluence());
    EXPECT_EQ(reset->GetAudioFeedback(), 0);
    EXPECT_FALSE(reset->HasCollapseShader());
}

TEST(PropertyGroupPendingTest, GroupsWithoutKeysStillExistAndInherit)
{
    // Groups whose keys are not read yet are made, read and copied like any other.
    SPropertyTestChain chain = MakeChain("<Farm><FarmfieldGUID>5</FarmfieldGUID></Farm><Balancing></Balancing>",
                                         "<Ship></Ship>");
    // Farm and Balancing appear in the parent's text alone, so the asset has them by inheritance
    // although its own text names just Ship. A null pointer means that neither text has the group,
    // as with Walking.
    EXPECT_NE(chain.m_pAsset->GetFarm(), nullptr);
    EXPECT_NE(chain.m_pAsset->GetBalancing(), nullptr);
    EXPECT_NE(chain.m_pAsset->GetShip(), nullptr);
    EXPECT_EQ(chain.m_pAsset->GetWalking(), nullptr);
}
