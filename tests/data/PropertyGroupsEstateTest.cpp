/*
 * Feeds small XML fragments to property containers and checks what their groups return, from farms
 * and Noria to warehouses and monuments. Most tests build a chain of a parent read from one string
 * and an asset read from another, then use the group getters to see which values were inherited,
 * overridden or cleared. Containers without a parent show the reset values. Noria and ship
 * production also keep class-wide defaults that outlive a container, so tests that change them
 * hold a guard, and the order of setting a default and reading a group decides the result. Upgrade
 * tests pass a feature list to a getter and expect the modified number back.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Works on its own copy of the text, so a name taken from a shared table can be passed in without
// changing the table.
std::string Lower(std::string text)
{
    for (char& c : text) {
        // std::tolower is defined only for EOF and values that fit an unsigned char, so a negative
        // char has to be converted first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Builds one phase element whose five keys hold consecutive numbers starting at first. With first
// = 10 the keys read 10, 11, 12, 13 and 14, so a reader that swaps two keys produces a mismatch.
// ExpectPhase relies on this same order.
std::string Phase(const char* name, int32 first)
{
    return std::string("<") + name + "><NoriaGrowTimePerTile>" + std::to_string(first) +
           "</NoriaGrowTimePerTile><NoriaStartRadius>" + std::to_string(first + 1) +
           "</NoriaStartRadius><NoriaStartRadiusTime>" + std::to_string(first + 2) +
           "</NoriaStartRadiusTime><NoriaEndRadius>" + std::to_string(first + 3) +
           "</NoriaEndRadius><NoriaTextureGUID>" + std::to_string(first + 4) + "</NoriaTextureGUID></" + name + ">";
}

// Counterpart of Phase: the start number alone determines the five expected fields. A key added to
// one of the two functions needs the same offset in the other.
void ExpectPhase(const NoriaConfigRecord& record, int32 first)
{
    EXPECT_EQ(record.m_NoriaGrowTimePerTile, first);
    EXPECT_EQ(record.m_NoriaStartRadius, first + 1);
    EXPECT_EQ(record.m_NoriaStartRadiusTime, first + 2);
    EXPECT_EQ(record.m_NoriaEndRadius, first + 3);
    EXPECT_EQ(record.m_NoriaTextureGUID, first + 4);
}

// Compares field by field, so a failure names the field that differs. It serves records that don't
// follow the consecutive pattern of ExpectPhase, such as the all-zero one.
void ExpectSameRecord(const NoriaConfigRecord& record, const NoriaConfigRecord& expected)
{
    EXPECT_EQ(record.m_NoriaGrowTimePerTile, expected.m_NoriaGrowTimePerTile);
    EXPECT_EQ(record.m_NoriaStartRadius, expected.m_NoriaStartRadius);
    EXPECT_EQ(record.m_NoriaStartRadiusTime, expected.m_NoriaStartRadiusTime);
    EXPECT_EQ(record.m_NoriaEndRadius, expected.m_NoriaEndRadius);
    EXPECT_EQ(record.m_NoriaTextureGUID, expected.m_NoriaTextureGUID);
}

// Puts the class defaults back to zero whatever a test leaves.
struct SNoriaDefaultsGuard {
    ~SNoriaDefaultsGuard()
    {
        CPropertyDataNoria::GetDefaultNoriaConfig() = NoriaConfigRecord{};
        CPropertyDataNoria::GetDefaultGreenObject() = 0;
    }
};
// Does the same job for the ship production default entry. Without it, a production time of 600
// set by one test would show up in lists read by a later one.
struct SAssortmentDefaultGuard {
    ~SAssortmentDefaultGuard() { CPropertyDataShipProduction::GetDefaultAssortmentEntry() = AssortmentEntry{}; }
};

} // namespace

// --- Farm and Farmfield -------------------------------------------------------

TEST(PropertyGroupFarmTest, EveryKeyInheritedAndReset)
{
    const std::string keys =
        "<Farm><FarmerGUID>101</FarmerGUID><FarmFieldGUID>102</FarmFieldGUID><FarmfieldCount>6</FarmfieldCount>"
        "<Fertility>wood</Fertility><FarmfieldTolerance>25</FarmfieldTolerance></Farm>"
        "<Farmfield><Farmtype>Wheat</Farmtype><HarvestGUID>103</HarvestGUID>"
        "<GrowType>ShrinkByScaleAndDie</GrowType></Farmfield>";
    // The asset names both groups but none of their keys, so whatever it returns for them has to
    // come from the parent.
    SPropertyTestChain chain = MakeChain(keys, "<Farm></Farm><Farmfield></Farmfield>");
    // The same expectations run on both ends of the chain: on the parent they prove the parsing,
    // on the asset the inheritance.
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataFarm* farm = container->GetFarm();
        // ASSERT rather than EXPECT, because the lines below dereference the pointer and the test
        // has to stop if the group is absent.
        ASSERT_NE(farm, nullptr);
        EXPECT_EQ(farm->GetFarmerGUID(), 101);
        EXPECT_EQ(farm->GetFarmFieldGUID(), 102);
        EXPECT_EQ(farm->GetFarmfieldCount(), 6);
        // Names are stored as table indices: "wood" is found at 2 in the fertility table, and
        // "Wheat" below at 7. Reordering a table changes these numbers.
        EXPECT_EQ(farm->GetFertility(), 2);
        EXPECT_EQ(farm->GetFarmfieldTolerance(), 25);
        const CPropertyDataFarmfield* field = container->GetFarmfield();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetFarmtype(), 7);
        EXPECT_EQ(field->GetHarvestGUID(), 103);
        EXPECT_EQ(field->GetGrowType(), 2);
    }

    // With no parent there is nothing to inherit, so the keys left out have to read as zero.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Farm></Farm><Farmfield></Farmfield>");
    const CPropertyDataFarm* farm = bare.GetFarm();
    EXPECT_EQ(farm->GetFarmerGUID(), 0);
    EXPECT_EQ(farm->GetFarmFieldGUID(), 0);
    EXPECT_EQ(farm->GetFarmfieldCount(), 0);
    EXPECT_EQ(farm->GetFertility(), 0);
    EXPECT_EQ(farm->GetFarmfieldTolerance(), 0);
    EXPECT_EQ(bare.GetFarmfield()->GetFarmtype(), 0);
    EXPECT_EQ(bare.GetFarmfield()->GetHarvestGUID(), 0);
    EXPECT_EQ(bare.GetFarmfield()->GetGrowType(), 0);
}

// A name that isn't found must leave the inherited index alone instead of falling back to 0, which
// is itself a valid entry ("nofertility" for the farm type).
TEST(PropertyGroupFarmTest, UnknownNamesKeepTheInheritedIndex)
{
    // The parent resolves to fertility 9, farm type 6 and grow type 1. None of them is 0, so
    // keeping a value can be told apart from resetting it.
    const std::string parent =
        "<Farm><Fertility>Grape</Fertility></Farm><Farmfield><Farmtype>Hemp</Farmtype>"
        "<GrowType>GrowByHeight</GrowType></Farmfield>";
    struct SCase {
        const char* m_Keys;
        int32 m_Fertility;
        int32 m_Farmtype;
        int32 m_GrowType;
    };
    // In the first two rows "Tobacco", "Grow", an empty text and "Wheat;" match no entry, so 9, 6
    // and 1 stay. A partial name or a trailing separator is therefore not accepted. The last row
    // shows that case is ignored: the three names resolve to 18, 0 and 0.
    const SCase cases[] = {
        {"<Farm><Fertility>Tobacco</Fertility></Farm><Farmfield><GrowType>Grow</GrowType></Farmfield>", 9, 6, 1},
        {"<Farm><Fertility></Fertility></Farm><Farmfield><Farmtype>Wheat;</Farmtype></Farmfield>", 9, 6, 1},
        {"<Farm><Fertility>WILDCARD</Fertility></Farm><Farmfield><Farmtype>nofertility</Farmtype>"
         "<GrowType>growbyscale</GrowType></Farmfield>",
         18, 0, 0},
    };
    for (const SCase& c : cases) {
        // Adds the row's XML to a failure message, since the checks below are shared by the rows.
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, c.m_Keys);
        EXPECT_EQ(chain.m_pAsset->GetFarm()->GetFertility(), c.m_Fertility);
        EXPECT_EQ(chain.m_pAsset->GetFarmfield()->GetFarmtype(), c.m_Farmtype);
        EXPECT_EQ(chain.m_pAsset->GetFarmfield()->GetGrowType(), c.m_GrowType);
    }
}

// --- Noria --------------------------------------------------------------------

TEST(PropertyGroupNoriaTest, EveryKeyAndTheListInherited)
{
    SNoriaDefaultsGuard guard;
    // The three phases start at 10, 20 and 30, so their number ranges don't overlap and a phase
    // stored in the wrong slot is noticed. The object list mixes in an "Other" element, which has
    // to be skipped, and a lower-case "item " with a trailing blank, which still counts as an
    // item.
    const std::string keys = "<Noria><NoriaTicksPerObject>30</NoriaTicksPerObject><NoriaConfig>" +
                             Phase("Moisture", 10) + Phase("Green", 20) + Phase("Saturated", 30) +
                             "</NoriaConfig><NoriaRefillCost>500</NoriaRefillCost><GreenObjects>"
                             "<Item><guid>201</guid></Item><Other><guid>9</guid></Other><item ><guid>202</guid></item >"
                             "</GreenObjects></Noria>";
    SPropertyTestChain chain = MakeChain(keys, "<Noria></Noria>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataNoria* noria = container->GetNoria();
        ASSERT_NE(noria, nullptr);
        EXPECT_EQ(noria->GetNoriaTicksPerObject(), 30);
        ExpectPhase(noria->GetNoriaConfig(CPropertyDataNoria::PHASE_MOISTURE), 10);
        ExpectPhase(noria->GetNoriaConfig(CPropertyDataNoria::PHASE_GREEN), 20);
        ExpectPhase(noria->GetNoriaConfig(CPropertyDataNoria::PHASE_SATURATED), 30);
        EXPECT_EQ(noria->GetNoriaRefillCost(), 500);
        // Only 201 and 202 remain, in document order; the 9 inside "Other" must not appear.
        EXPECT_EQ(noria->GetGreenObjects(), (std::vector<int32>{201, 202}));
        // Outside the three phases: a zero record, not a read past them.
        ExpectSameRecord(noria->GetNoriaConfig(CPropertyDataNoria::PHASE_COUNT), NoriaConfigRecord{});
        ExpectSameRecord(noria->GetNoriaConfig(-1), NoriaConfigRecord{});
    }

    // The guard leaves the class default untouched at this point, so a container without a parent
    // starts its phases from zero records.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Noria></Noria>");
    const CPropertyDataNoria* reset = bare.GetNoria();
    EXPECT_EQ(reset->GetNoriaTicksPerObject(), 0);
    EXPECT_EQ(reset->GetNoriaRefillCost(), 0);
    for (int32 phase = 0; phase < CPropertyDataNoria::PHASE_COUNT; ++phase) {
        ExpectSameRecord(reset->GetNoriaConfig(phase), NoriaConfigRecord{});
    }
    EXPECT_TRUE(reset->GetGreenObjects().empty());
}

TEST(PropertyGroupNoriaTest, PhasesAndListOverTheTemplate)
{
    SNoriaDefaultsGuard guard;
    const std::string parent = "<Noria><NoriaConfig>" + Phase("Moisture", 10) + Phase("Green", 20) +
                               Phase("Saturated", 30) +
                               "</NoriaConfig><GreenObjects><Item><guid>201</guid></Item></GreenObjects></Noria>";
    // The parent has to be read before the class defaults change below. Otherwise its own phases
    // and list would no longer be independent of them.
    SPropertyTestChain chain = MakeChain(parent, "");
    // The parent read with zero defaults; later records start from these.
    NoriaConfigRecord& classDefault = CPropertyDataNoria::GetDefaultNoriaConfig();
    // Writes through the reference into the shared static record. The five different values make
    // it possible to tell the class default from the parent's 10 to 14, 20 to 24 and 30 to 34.
    classDefault = NoriaConfigRecord{1, 2, 3, 4, 5};
    CPropertyDataNoria::GetDefaultGreenObject() = 77;

    // Only "Green" named: the other phases take the class default.
    CPropertyDataContainer greenOnly(chain.m_pParent.get(), true);
    ReadGroups(greenOnly, "<Noria><NoriaConfig>" + Phase("Green", 40) + "</NoriaConfig></Noria>");
    // Phase 0 is 1 to 5 here and not the parent's 10 to 14: once "NoriaConfig" is present, phases
    // it leaves out are not taken from the template.
    ExpectSameRecord(greenOnly.GetNoria()->GetNoriaConfig(0), classDefault);
    ExpectPhase(greenOnly.GetNoria()->GetNoriaConfig(1), 40);
    ExpectSameRecord(greenOnly.GetNoria()->GetNoriaConfig(2), classDefault);
    // The list is decided separately from the phases. No "GreenObjects" element was given, so the
    // parent's 201 stays even though the class default object is 77.
    EXPECT_EQ(greenOnly.GetNoria()->GetGreenObjects(), (std::vector<int32>{201}));

    // A phase naming only one key keeps the class default for the others.
    CPropertyDataContainer oneKey(chain.m_pParent.get(), true);
    ReadGroups(oneKey, "<Noria><NoriaConfig><Saturated><NoriaEndRadius>99</NoriaEndRadius></Saturated>"
                       "</NoriaConfig></Noria>");
    const NoriaConfigRecord& saturated = oneKey.GetNoria()->GetNoriaConfig(2);
    // The parent's Saturated phase holds 30 here, so a 1 proves that the record was started from
    // the class default before its single key was read.
    EXPECT_EQ(saturated.m_NoriaGrowTimePerTile, 1);
    EXPECT_EQ(saturated.m_NoriaEndRadius, 99);
    EXPECT_EQ(saturated.m_NoriaTextureGUID, 5);

    // Without "NoriaConfig" the template's phases stay.
    CPropertyDataContainer none(chain.m_pParent.get(), true);
    // Some other key of the group is given, so the group itself is read while its phases are left
    // alone.
    ReadGroups(none, "<Noria><NoriaRefillCost>3</NoriaRefillCost></Noria>");
    ExpectPhase(none.GetNoria()->GetNoriaConfig(0), 10);
    ExpectPhase(none.GetNoria()->GetNoriaConfig(2), 30);

    // The list: entries without "guid" (also "GUID") take the class default;
    // a present element without items empties it; one under "GreenObjects "
    // empties it and reads nothing.
    struct SCase {
        const char* m_List;
        std::vector<int32> m_Objects;
    };
    // In the first row the upper-case "GUID" key is not recognised, so that entry becomes 77,
    // while the upper-case "ITEM" element is accepted and gives 6. Element names ignore case here
    // but the key inside does not. In the last row "Items" is not the list's name, so the
    // inherited 201 remains.
    const SCase cases[] = {
        {"<GreenObjects><Item><GUID>5</GUID></Item><ITEM><guid>6</guid></ITEM></GreenObjects>", {77, 6}},
        {"<GreenObjects></GreenObjects>", {}},
        {"<GreenObjects ><Item><guid>8</guid></Item></GreenObjects >", {}},
        {"<Items><Item><guid>8</guid></Item></Items>", {201}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_List);
        // A fresh asset for each row keeps one row's list from leaking into the next; only the
        // parent is shared.
        CPropertyDataContainer asset(chain.m_pParent.get(), true);
        ReadGroups(asset, std::string("<Noria>") + c.m_List + "</Noria>");
        EXPECT_EQ(asset.GetNoria()->GetGreenObjects(), c.m_Objects);
    }
}

TEST(PropertyGroupNoriaTest, DefaultsContainerStartsItsPhasesFromTheClassDefault)
{
    SNoriaDefaultsGuard guard;
    // Here the default is set before the container is read, the reverse of the template test,
    // because the point is that reading picks it up.
    CPropertyDataNoria::GetDefaultNoriaConfig() = NoriaConfigRecord{6, 7, 8, 9, 10};
    CPropertyDataContainer defaults(nullptr, false);
    ReadGroups(defaults, "<Noria><NoriaTicksPerObject>4</NoriaTicksPerObject></Noria>");
    for (int32 phase = 0; phase < CPropertyDataNoria::PHASE_COUNT; ++phase) {
        // The default 6, 7, 8, 9, 10 follows the consecutive pattern, so ExpectPhase can check it
        // with a start of 6. The loop covers the phases although the XML names none of them.
        ExpectPhase(defaults.GetNoria()->GetNoriaConfig(phase), 6);
    }
    // An asset below it whose parent lacks the group does not.
    CPropertyDataContainer empty(nullptr, false);
    // The parent has never read the group. The class default still holds 6 to 10, yet the asset's
    // phase comes out as zeros, so having a parent without the group is different from having no
    // parent.
    CPropertyDataContainer asset(&empty, true);
    ReadGroups(asset, "<Noria></Noria>");
    ExpectSameRecord(asset.GetNoria()->GetNoriaConfig(1), NoriaConfigRecord{});
}

TEST(PropertyGroupNoriaTest, ClassDefaultsBlockReadsTheKeysDirectly)
{
    SNoriaDefaultsGuard guard;
    // Seeds one field that the document below doesn't mention, to show that reading the block
    // updates the record in place instead of starting over from zero.
    CPropertyDataNoria::GetDefaultNoriaConfig().m_NoriaTextureGUID = 55;
    CPropertyTestDocument document(
        "<NoriaConfig><NoriaGrowTimePerTile>1000</NoriaGrowTimePerTile><NoriaEndRadius>12</NoriaEndRadius>"
        "<Green><NoriaStartRadius>3</NoriaStartRadius></Green></NoriaConfig>"
        "<GreenObjects><guid>301</guid></GreenObjects>");
    // In a class defaults block the keys sit directly under "NoriaConfig" and "GreenObjects",
    // without the phase or item elements that an asset uses.
    CPropertyDataNoria::ReadClassDefaults(document.Archive());
    const NoriaConfigRecord& record = CPropertyDataNoria::GetDefaultNoriaConfig();
    EXPECT_EQ(record.m_NoriaGrowTimePerTile, 1000);
    EXPECT_EQ(record.m_NoriaEndRadius, 12);
    // A key inside a phase child is not the block's key; a missing key stays.
    EXPECT_EQ(record.m_NoriaStartRadius, 0);
    EXPECT_EQ(record.m_NoriaTextureGUID, 55);
    EXPECT_EQ(CPropertyDataNoria::GetDefaultGreenObject(), 301);
}

// --- ResidenceBuilding and PublicBuilding -------------------------------------

TEST(PropertyGroupResidenceTest, EveryKeyResetAndUpgradedCounts)
{
    const std::string keys =
        "<ResidenceBuilding><MinResidentCount>2</MinResidentCount><MaxResidentCount>10</MaxResidentCount>"
        "<DowngradeGUID>401</DowngradeGUID><InfectionEffect>plague_fx</InfectionEffect>"
        "<FireFeedback>402</FireFeedback><PlagueFeedback>403</PlagueFeedback></ResidenceBuilding>";
    // The resident counts are read with a null feature list in the loop below, which gives the
    // stored numbers without upgrades.
    SPropertyTestChain chain = MakeChain(keys, "<ResidenceBuilding></ResidenceBuilding>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataResidenceBuilding* house = container->GetResidenceBuilding();
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(house->GetMinResidentCount(nullptr), 2);
        EXPECT_EQ(house->GetMaxResidentCount(nullptr), 10);
        EXPECT_EQ(house->GetDowngradeGUID(), 401);
        EXPECT_STREQ(house->GetInfectionEffect(), "plague_fx");
        EXPECT_EQ(house->GetFireFeedback(), 402);
        EXPECT_EQ(house->GetPlagueFeedback(), 403);
    }
    CPropertyTestFeatures features;
    // The second argument of Modifier selects a percentage when true and a flat amount when false.
    // The two changes to the maximum sit in separate features, so the getter has to gather them
    // across the list.
    features.Add("<ResidentBuildingUpgrade>" + Modifier("MaxResidentCount", false, 5) +
                 Modifier("MinResidentCount", true, 50) + "</ResidentBuildingUpgrade>")
        .Add("<ResidentBuildingUpgrade>" + Modifier("MaxResidentCount", true, 20) + "</ResidentBuildingUpgrade>");
    const CPropertyDataResidenceBuilding* house = chain.m_pAsset->GetResidenceBuilding();
    // Flat amounts are added before the percentage: 10 + 5 = 15, and 20 percent more is 18. The
    // other order would give 12 + 5 = 17.
    EXPECT_EQ(house->GetMaxResidentCount(features.List()), 18);
    // Only the first feature touches the minimum: 2 plus 50 percent is 3.
    EXPECT_EQ(house->GetMinResidentCount(features.List()), 3);

    // An empty effect element clears the template's effect; a missing one keeps it.
    SPropertyTestChain cleared = MakeChain(keys, "<ResidenceBuilding><InfectionEffect/></ResidenceBuilding>");
    // For text keys a present but empty element counts as a value. That differs from the name keys
    // of the farm group, where empty text keeps the inherited index.
    EXPECT_STREQ(cleared.m_pAsset->GetResidenceBuilding()->GetInfectionEffect(), "");
    EXPECT_EQ(cleared.m_pAsset->GetResidenceBuilding()->GetDowngradeGUID(), 401);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<ResidenceBuilding></ResidenceBuilding>");
    const CPropertyDataResidenceBuilding* reset = bare.GetResidenceBuilding();
    EXPECT_EQ(reset->GetMinResidentCount(nullptr), 0);
    EXPECT_EQ(reset->GetMaxResidentCount(nullptr), 0);
    EXPECT_EQ(reset->GetDowngradeGUID(), 0);
    EXPECT_STREQ(reset->GetInfectionEffect(), "");
    EXPECT_EQ(reset->GetFireFeedback(), 0);
    EXPECT_EQ(reset->GetPlagueFeedback(), 0);
}

TEST(PropertyGroupPublicBuildingTest, EveryKeyInheritedAndReset)
{
    const std::string keys =
        "<PublicBuilding><BuildingDemandEfficiency><Outlaw>1</Outlaw><Peasant>50</Peasant>"
        "<Nobleman>80</Nobleman></BuildingDemandEfficiency>"
        "<BuildingDemandCategories>Food;Faith</BuildingDemandCategories>"
        "<BuildingDemandColor>-16711936</BuildingDemandColor>"
        "<BuildingDemandMoralCap>Happy</BuildingDemandMoralCap></PublicBuilding>";
    SPropertyTestChain chain = MakeChain(keys, "<PublicBuilding></PublicBuilding>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataPublicBuilding* building = container->GetPublicBuilding();
        ASSERT_NE(building, nullptr);
        // The table is indexed by population level: Outlaw is 0, Peasant 7 and Nobleman 10. Level
        // 8 isn't named in the XML and so reads 0.
        EXPECT_EQ(building->GetBuildingDemandEfficiency(0, nullptr), 1);
        EXPECT_EQ(building->GetBuildingDemandEfficiency(7, nullptr), 50);
        EXPECT_EQ(building->GetBuildingDemandEfficiency(10, nullptr), 80);
        EXPECT_EQ(building->GetBuildingDemandEfficiency(8, nullptr), 0);
        // Categories are stored as a bit mask with one bit per table index, so Food at 1 and Faith
        // at 8 give 2 + 256 = 258.
        EXPECT_EQ(building->GetBuildingDemandCategories(), (1u << 1) | (1u << 8));
        // The colour is kept as a signed number, so the negative text has to come back unchanged.
        EXPECT_EQ(building->GetBuildingDemandColor(), -16711936);
        EXPECT_EQ(building->GetBuildingDemandMoralCap(), 4);
    }
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<PublicBuilding></PublicBuilding>");
    const CPropertyDataPublicBuilding* reset = bare.GetPublicBuilding();
    // The failing level is streamed into the message, because the loop would otherwise not show
    // which one was wrong.
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        EXPECT_EQ(reset->GetBuildingDemandEfficiency(level, nullptr), 0) << level;
    }
    EXPECT_EQ(reset->GetBuildingDemandCategories(), 0u);
    EXPECT_EQ(reset->GetBuildingDemandColor(), 0);
    EXPECT_EQ(reset->GetBuildingDemandMoralCap(), 0);
}

TEST(PropertyGroupPublicBuildingTest, CategoriesTableAndCapOverTheTemplate)
{
    // The template supplies Citizen 30 at level 8, Patrician 40 at level 9, the Food bit and cap
    // 3, so that each row below can show what it leaves untouched.
    const std::string parent =
        "<PublicBuilding><BuildingDemandEfficiency><Citizen>30</Citizen><Patrician>40</Patrician>"
        "</BuildingDemandEfficiency><BuildingDemandCategories>Food</BuildingDemandCategories>"
        "<BuildingDemandMoralCap>neutral</BuildingDemandMoralCap></PublicBuilding>";
    struct SCase {
        const char* m_Keys;
        uint32 m_Categories;
        int32 m_Cap;
    };
    // Doubled and trailing separators are tolerated, but a leading one yields no categories. Case
    // is ignored while blanks are not: in "faith; Amusement;NoCategory" the second name is not
    // found, leaving bit 8 and bit 0. An empty element, or one whose name ends in a blank, clears
    // the mask. An unknown cap name keeps 3, and "NONE" sets 0.
    const SCase cases[] = {
        {"<BuildingDemandCategories>Faith;Amusement</BuildingDemandCategories>", (1u << 8) | (1u << 9), 3},
        {"<BuildingDemandCategories>Faith;;Amusement;</BuildingDemandCategories>", (1u << 8) | (1u << 9), 3},
        {"<BuildingDemandCategories>;Faith;Amusement</BuildingDemandCategories>", 0, 3},
        {"<BuildingDemandCategories>faith; Amusement;NoCategory</BuildingDemandCategories>", (1u << 8) | 1u, 3},
        {"<BuildingDemandCategories></BuildingDemandCategories>", 0, 3},
        {"<BuildingDemandCategories >Faith</BuildingDemandCategories >", 0, 3},
        {"<BuildingDemandMoralCap>ecstatic</BuildingDemandMoralCap>", 1u << 1, 3},
        {"<BuildingDemandMoralCap>NONE</BuildingDemandMoralCap>", 1u << 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, std::string("<PublicBuilding>") + c.m_Keys + "</PublicBuilding>");
        const CPropertyDataPublicBuilding* building = chain.m_pAsset->GetPublicBuilding();
        EXPECT_EQ(building->GetBuildingDemandCategories(), c.m_Categories);
        EXPECT_EQ(building->GetBuildingDemandMoralCap(), c.m_Cap);
        // Checks the single-category query against the same mask, bit by bit, so the two getters
        // can't drift apart.
        for (int32 category = 0; category < kDemandCategoryCount; ++category) {
            EXPECT_EQ(building->HasBuildingDemandCategory(category), (c.m_Categories & (1u << category)) != 0);
        }
        // The first index past the table must answer false.
        EXPECT_FALSE(building->HasBuildingDemandCategory(kDemandCategoryCount));
        // No table element: the template's table stays whole.
        EXPECT_EQ(building->GetBuildingDemandEfficiency(8, nullptr), 30);
        EXPECT_EQ(building->GetBuildingDemandEfficiency(9, nullptr), 40);
    }

    // A present table that names one level zeroes the others.
    SPropertyTestChain table = MakeChain(
        parent, "<PublicBuilding><BuildingDemandEfficiency><Peasant>50</Peasant></BuildingDemandEfficiency>"
                "</PublicBuilding>");
    // Replacement is for the table as a whole: the template's 30 and 40 at levels 8 and 9 become
    // 0, and only Peasant at level 7 keeps a number.
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        EXPECT_EQ(table.m_pAsset->GetPublicBuilding()->GetBuildingDemandEfficiency(level, nullptr),
                  level == 7 ? 50 : 0)
            << level;
    }
    // Only under its exact name: one with a trailing blank is ignored.
    SPropertyTestChain blank = MakeChain(
        parent, "<PublicBuilding><BuildingDemandEfficiency ><Peasant>50</Peasant></BuildingDemandEfficiency >"
                "</PublicBuilding>");
    // This is the opposite of the category list, where a name with a trailing blank clears the
    // value. Here the template's 30 survives and the 50 is not read.
    EXPECT_EQ(blank.m_pAsset->GetPublicBuilding()->GetBuildingDemandEfficiency(8, nullptr), 30);
    EXPECT_EQ(blank.m_pAsset->GetPublicBuilding()->GetBuildingDemandEfficiency(7, nullptr), 0);
}

TEST(PropertyGroupPublicBuildingTest, UpgradedEfficiencyUsesTheSameLevel)
{
    SPropertyTestChain chain = MakeChain(
        "", "<PublicBuilding><BuildingDemandEfficiency><Peasant>50</Peasant><Citizen>40</Citizen>"
            "</BuildingDemandEfficiency></PublicBuilding>");
    const CPropertyDataPublicBuilding* building = chain.m_pAsset->GetPublicBuilding();
    CPropertyTestFeatures features;
    // Gives two levels different kinds of change, so that a modifier applied to the wrong level
    // produces a wrong number.
    features.Add("<PublicBuildingUpgrade><BuildingDemandEfficiency>" + Modifier("Peasant", false, 10) +
                 Modifier("Citizen", true, -25) + "</BuildingDemandEfficiency></PublicBuildingUpgrade>");
    // Peasant gets a flat 10, so 50 becomes 60. Citizen loses 25 percent, so 40 becomes 30. Level
    // 9 has neither a base value nor a modifier and stays 0.
    EXPECT_EQ(building->GetBuildingDemandEfficiency(7, features.List()), 60);
    EXPECT_EQ(building->GetBuildingDemandEfficiency(8, features.List()), 30);
    EXPECT_EQ(building->GetBuildingDemandEfficiency(9, features.List()), 0);
    // Reading without features after the upgraded calls shows that the stored 50 was not changed
    // by them.
    EXPECT_EQ(building->GetBuildingDemandEfficiency(7, nullptr), 50);
    // Levels outside the table give 0 at both ends, with or without a feature list.
    EXPECT_EQ(building->GetBuildingDemandEfficiency(kPopulationLevelCount, features.List()), 0);
    EXPECT_EQ(building->GetBuildingDemandEfficiency(-1, nullptr), 0);
}

// --- Warehouse ----------------------------------------------------------------

TEST(PropertyGroupWarehouseTest, EveryKeyResetAndUpgradedCapacity)
{
    const std::string keys =
        "<Warehouse><Capacity>30</Capacity><PassiveTradeSlots>4</PassiveTradeSlots>"
        "<CanTradeWithShip>1</CanTradeWithShip><TradeMouseRadius>40960</TradeMouseRadius></Warehouse>";
    // The asset overrides only the slot count, 4 to 6, so the other keys show that inheritance
    // works key by key.
    SPropertyTestChain chain = MakeChain(keys, "<Warehouse><PassiveTradeSlots>6</PassiveTradeSlots></Warehouse>");
    const CPropertyDataWarehouse* warehouse = chain.m_pAsset->GetWarehouse();
    EXPECT_EQ(warehouse->GetCapacity(nullptr), 30);
    EXPECT_EQ(warehouse->GetPassiveTradeSlots(), 6);
    EXPECT_TRUE(warehouse->GetCanTradeWithShip());
    // The radius is a fixed-point number and the key holds it in raw form: 40960 is read without
    // scaling and equals 10 * kFixedOne.
    EXPECT_EQ(warehouse->GetTradeMouseRadius(), 10 * kFixedOne);

    CPropertyTestFeatures features;
    // The cost feature between the two warehouse upgrades has to be passed over without ending the
    // search, or the percentage behind it would be lost.
    features.Add("<WarehouseUpgrade>" + Modifier("Capacity", false, 10) + "</WarehouseUpgrade>")
        .Add("<CostUpgrade>" + Modifier("MoneyCost", false, 1000) + "</CostUpgrade>")
        .Add("<WarehouseUpgrade>" + Modifier("Capacity", true, 50) + "</WarehouseUpgrade>");
    // Flat first, then percent: 30 + 10 = 40, and 50 percent more is 60. Taking the percentage
    // first would give 55.
    EXPECT_EQ(warehouse->GetCapacity(features.List()), 60);

    // An explicit 0 has to override the inherited 1, so a present false value must not be mistaken
    // for a missing key.
    SPropertyTestChain flag = MakeChain(keys, "<Warehouse><CanTradeWithShip>0</CanTradeWithShip></Warehouse>");
    EXPECT_FALSE(flag.m_pAsset->GetWarehouse()->GetCanTradeWithShip());

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Warehouse></Warehouse>");
    EXPECT_EQ(bare.GetWarehouse()->GetCapacity(nullptr), 0);
    EXPECT_EQ(bare.GetWarehouse()->GetPassiveTradeSlots(), 0);
    EXPECT_FALSE(bare.GetWarehouse()->GetCanTradeWithShip());
    EXPECT_EQ(bare.GetWarehouse()->GetTradeMouseRadius(), 0);
}

// --- ShipProduction -----------------------------------------------------------

TEST(PropertyGroupShipProductionTest, AssortmentInheritedReplacedAndDefaulted)
{
    SAssortmentDefaultGuard guard;
    const std::string parent =
        "<ShipProduction><Assortment><Item><ShipGUID>1</ShipGUID><ProductionTime>100</ProductionTime>"
        "<TooltipGUID>11</TooltipGUID></Item><Item><ShipGUID>2</ShipGUID></Item></Assortment>"
        "<AssemblyPointGUID>501</AssemblyPointGUID></ShipProduction>";
    // Read while the class default entry is still zero, which is why the second ship, given only a
    // GUID, ends up with production time 0.
    SPropertyTestChain chain = MakeChain(parent, "<ShipProduction></ShipProduction>");
    const std::vector<AssortmentEntry>& inherited = chain.m_pAsset->GetShipProduction()->GetAssortment();
    // The entries are indexed below, so the test has to stop here if the size is wrong.
    ASSERT_EQ(inherited.size(), 2u);
    EXPECT_EQ(inherited[0].m_ShipGUID, 1);
    EXPECT_EQ(inherited[0].m_ProductionTime, 100);
    EXPECT_EQ(inherited[0].m_TooltipGUID, 11);
    EXPECT_EQ(inherited[1].m_ShipGUID, 2);
    EXPECT_EQ(inherited[1].m_ProductionTime, 0);
    EXPECT_EQ(chain.m_pAsset->GetShipProduction()->GetAssemblyPointGUID(), 501);

    // Changed only after the parent was read, so it affects just the lists read from here on. The
    // fields are ship, production time and tooltip.
    CPropertyDataShipProduction::GetDefaultAssortmentEntry() = AssortmentEntry{0, 600, 12};
    CPropertyDataContainer own(chain.m_pParent.get(), true);
    // "Ship" is not an item and is skipped, while "ITEM" and "Item " are accepted, which leaves
    // ships 3, 4 and 5. The new list replaces the parent's two entries instead of being appended
    // to them.
    ReadGroups(own, "<ShipProduction><Assortment><Item><ShipGUID>3</ShipGUID></Item><Ship><ShipGUID>9</ShipGUID>"
                    "</Ship><ITEM><ShipGUID>4</ShipGUID><ProductionTime>50</ProductionTime></ITEM>"
                    "<Item ><ShipGUID>5</ShipGUID><TooltipGUID>0</TooltipGUID></Item ></Assortment>"
                    "</ShipProduction>");
    const std::vector<AssortmentEntry>& list = own.GetShipProduction()->GetAssortment();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_ShipGUID, 3);
    // The entry gives only its ship, so 600 and 12 come from the class default and not from the
    // parent's first entry, which has 100 and 11.
    EXPECT_EQ(list[0].m_ProductionTime, 600);
    EXPECT_EQ(list[0].m_TooltipGUID, 12);
    EXPECT_EQ(list[1].m_ShipGUID, 4);
    EXPECT_EQ(list[1].m_ProductionTime, 50);
    EXPECT_EQ(list[2].m_ShipGUID, 5);
    // The explicit 0 wins over the default of 12, because the key is present.
    EXPECT_EQ(list[2].m_TooltipGUID, 0);
    EXPECT_EQ(own.GetShipProduction()->GetAssemblyPointGUID(), 501);

    CPropertyDataContainer emptied(chain.m_pParent.get(), true);
    // A present but empty list element empties the inherited list, while the group without that
    // element, as in the first chain, keeps it.
    ReadGroups(emptied, "<ShipProduction><Assortment/></ShipProduction>");
    EXPECT_TRUE(emptied.GetShipProduction()->GetAssortment().empty());

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<ShipProduction></ShipProduction>");
    EXPECT_TRUE(bare.GetShipProduction()->GetAssortment().empty());
    EXPECT_EQ(bare.GetShipProduction()->GetAssemblyPointGUID(), 0);
}

TEST(PropertyGroupShipProductionTest, ClassDefaultsBlockReadsTheKeysDirectly)
{
    SAssortmentDefaultGuard guard;
    // Preset so that a key missing from the block can be seen to keep its earlier value.
    CPropertyDataShipProduction::GetDefaultAssortmentEntry().m_TooltipGUID = 8;
    CPropertyTestDocument document(
        "<Assortment><ProductionTime>600</ProductionTime><Item><ShipGUID>4</ShipGUID></Item></Assortment>");
    CPropertyDataShipProduction::ReadClassDefaults(document.Archive());
    const AssortmentEntry& entry = CPropertyDataShipProduction::GetDefaultAssortmentEntry();
    EXPECT_EQ(entry.m_ProductionTime, 600);
    // The ShipGUID of 4 sits inside an "Item" and is not a direct key of the block, so the
    // default's ship stays 0.
    EXPECT_EQ(entry.m_ShipGUID, 0);
    EXPECT_EQ(entry.m_TooltipGUID, 8);
}

// --- ThirdPartyTrade, Wall and Monument ---------------------------------------

TEST(PropertyGroupThirdPartyTradeTest, EveryKeyInheritedAndReset)
{
    const std::string keys =
        "<ThirdPartyTrade><TradeUnit>601</TradeUnit><TradeCooldown>120000</TradeCooldown>"
        "<TradeEventModule>TraderEvents</TradeEventModule></ThirdPartyTrade>";
    // The asset's own cooldown of 5 replaces the parent's 120000, while the unit and the event
    // module come through from the parent.
    SPropertyTestChain chain = MakeChain(keys, "<ThirdPartyTrade><TradeCooldown>5</TradeCooldown></ThirdPartyTrade>");
    const CPropertyDataThirdPartyTrade* trade = chain.m_pAsset->GetThirdPartyTrade();
    EXPECT_EQ(trade->GetTradeUnit(), 601);
    EXPECT_EQ(trade->GetTradeCooldown(), 5);
    EXPECT_STREQ(trade->GetTradeEventModule(), "TraderEvents");

    SPropertyTestChain cleared = MakeChain(keys, "<ThirdPartyTrade><TradeEventModule></TradeEventModule>"
                                                 "</ThirdPartyTrade>");
    // As with the other text keys, an empty element overrides the inherited name with an empty
    // string.
    EXPECT_STREQ(cleared.m_pAsset->GetThirdPartyTrade()->GetTradeEventModule(), "");

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<ThirdPartyTrade></ThirdPartyTrade>");
    EXPECT_EQ(bare.GetThirdPartyTrade()->GetTradeUnit(), 0);
    EXPECT_EQ(bare.GetThirdPartyTrade()->GetTradeCooldown(), 0);
    EXPECT_STREQ(bare.GetThirdPartyTrade()->GetTradeEventModule(), "");
}

// The tests here look only at whether the group pointer is null: an empty element is enough to
// make a wall, the asset inherits the mark from its parent, and without the element on either
// level the pointer stays null.
TEST(PropertyGroupWallTest, PresenceAloneMarksAWall)
{
    SPropertyTestChain wall = MakeChain("", "<Wall/>");
    EXPECT_NE(wall.m_pAsset->GetWall(), nullptr);
    SPropertyTestChain inherited = MakeChain("<Wall><Anything>1</Anything></Wall>", "<Standard/>");
    EXPECT_NE(inherited.m_pAsset->GetWall(), nullptr);
    SPropertyTestChain none = MakeChain("<Standard/>", "<Standard/>");
    EXPECT_EQ(none.m_pAsset->GetWall(), nullptr);
}

TEST(PropertyGroupMonumentTest, EveryKeyTriggersByNameAndReset)
{
    // The names are taken from the table by index, so the expected numbers 5 and 220 follow from
    // the lookup and no event name has to be repeated here.
    const char* started = TriggerEventTable().m_Names[5];
    const char* finished = TriggerEventTable().m_Names[220];
    // The started trigger is written in lower case and the finished one as it stands in the table,
    // and both have to resolve to their index.
    const std::string keys = "<Monument><Profile>701</Profile><ConstructionRecord>Cathedral</ConstructionRecord>"
                             "<StartedTrigger>" +
                             Lower(started) + "</StartedTrigger><FinishedTrigger>" + finished +
                             "</FinishedTrigger><FinishedBonus>702</FinishedBonus>"
                             "<ProgressTooltipp>703</ProgressTooltipp></Monument>";
    // The asset names a trigger that isn't expected in the table. As with the farm names, the
    // lookup failure keeps the inherited 220 and does not reset it to 0.
    SPropertyTestChain chain = MakeChain(keys, "<Monument><FinishedTrigger>NoSuchEvent</FinishedTrigger></Monument>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataMonument* monument = container->GetMonument();
        EXPECT_EQ(monument->GetProfile(), 701);
        EXPECT_STREQ(monument->GetConstructionRecord(), "Cathedral");
        EXPECT_EQ(monument->GetStartedTrigger(), 5);
        EXPECT_EQ(monument->GetFinishedTrigger(), 220);
        EXPECT_EQ(monument->GetFinishedBonus(), 702);
        EXPECT_EQ(monument->GetProgressTooltipp(), 703);
    }
    SPropertyTestChain cleared = MakeChain(keys, "<Monument><ConstructionRecord/></Monument>");
    EXPECT_STREQ(cleared.m_pAsset->GetMonument()->GetConstructionRecord(), "");

    // Unlike the asset above, this container has no parent, so the missing triggers read as index
    // 0 and the record name as an empty string.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Monument></Monument>");
    const CPropertyDataMonument* reset = bare.GetMonument();
    EXPECT_EQ(reset->GetProfile(), 0);
    EXPECT_STREQ(reset->GetConstructionRecord(), "");
    EXPECT_EQ(reset->GetStartedTrigger(), 0);
    EXPECT_EQ(reset->GetFinishedTrigger(), 0);
    EXPECT_EQ(reset->GetFinishedBonus(), 0);
    EXPECT_EQ(reset->GetProgressTooltipp(), 0);
}
