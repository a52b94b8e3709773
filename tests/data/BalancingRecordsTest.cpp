// The records of the Balancing group read back from fixtures, theme by
// theme, with their class-level defaults; CopyFromDefaults; the getters and
// the upgraded getters.

#include "data/PropertyDataContainer.h"

#include "tests/data/BalancingTestSupport.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using BalancingRecordsTest = CBalancingGroupTest;

// Looks up the index under which a population level is stored in the rows and grids below. A name
// that does not resolve yields -1, which fits no row: as a subscript, as in peasant rows or
// m_BeggarPercent[Level(...)], it would reach outside the array, so a new test must spell the name
// as the fixture element does.
int32 Level(const char* name)
{
    return PopulationLevelFromName(name, -1);
}
// The result serves in two ways: as a subscript into rows keyed by good, such as
// m_PickupPrio[Good("Wood")], and as the expected content of a field, such as m_Ware. The -1 for
// an unknown name is local to these helpers; the records under test are expected to keep their
// default good instead.
int32 Good(const char* name)
{
    return ProductFromName(name, -1);
}
// Indexes the category tables and the thirteen records of a quote row, and is also the value a
// good's product category is compared with. "NoCategory" is looked up here as an ordinary name
// with a row of its own.
int32 Category(const char* name)
{
    return DemandCategoryFromName(name, -1);
}
// Mostly gives expected field values rather than subscripts. A field that neither the defaults nor
// the fixture sets is expected to read 0, so a test that wants to prove a value was read should
// use a name and compare with its index, not rely on 0.
int32 Intermediate(const char* name)
{
    return IntermediateLevelFromName(name, -1);
}
// Slot in the arrays kept per city size that the element "Small" fills: <Small>12</Small> under
// the tax per minute is read back from index 0.
const int32 kSmall = 0;
// Slot 1 of the same arrays. The tax fixture fills it through the element "ExtraLarge": the 4
// given there is read back with this index.
const int32 kLarge = 1;

} // namespace

// --- demands, categories and taxes -------------------------------------------

TEST_F(BalancingRecordsTest, CategoriesReadDemandItemsFromTheirDefaults)
{
    // Two layers of defaults are set up. "ContainerValues" holds the template for a single list
    // item (building 900), while the "Demands" beside it is the default list for a whole row. The
    // default list's own item names only Salt, so it must take 900 from the template too, and the
    // default row becomes one entry of Salt and 900.
    ReadClassDefaults("<Categories><ContainerValues><Demands><Building>900</Building></Demands></ContainerValues>"
                      "<Demands><Item><Ware>Salt</Ware></Item></Demands></Categories>");
    // The empty first argument leaves the parent without values of its own, so what the asset does
    // not name can come from the class defaults alone. The rows cover a full item, an item without
    // a building, an unknown good, an empty list and a row without a list.
    SPropertyTestChain chain =
        Chain("", "<Categories><Food><Demands><Item><Ware>SaltFish</Ware><Building>103001</Building></Item>"
                  "<Item><Ware>Bread</Ware></Item><Item><Ware>NoSuchGood</Ware></Item></Demands></Food>"
                  "<Drink><Demands></Demands></Drink><Clothes></Clothes></Categories>");
    // The pointer and the references taken from it point into the asset's group, so they hold only
    // while the chain is alive.
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const std::vector<SBalancingDemandItem>& food = *balancing->GetCategories(Category("Food"));
    // An ASSERT, since the lines after it index the list; with EXPECT a short list would be read
    // past its end instead of ending the test.
    ASSERT_EQ(food.size(), 3u);
    EXPECT_EQ(food[0].m_Ware, Good("SaltFish"));
    EXPECT_EQ(food[0].m_Building, 103001);
    EXPECT_EQ(food[1].m_Ware, Good("Bread"));
    // Bread names no building and takes 900 from the item template. The default list plays no part
    // here: a "Demands" that is present replaces that list, and the Salt entry does not appear
    // among the three.
    EXPECT_EQ(food[1].m_Building, 900);
    // An unknown good keeps the default item's good (0).
    EXPECT_EQ(food[2].m_Ware, 0);
    // An element that is present but empty means "no demands", which differs from leaving it out:
    // the default Salt entry must not come back.
    EXPECT_TRUE(balancing->GetCategories(Category("Drink"))->empty());
    // A row element without "Demands" and an absent row both get the default list.
    for (const char* name : {"Clothes", "NoCategory", "Faith"}) {
        // The three rows share the same expectations, so the trace puts the row's name into a
        // failure message.
        SCOPED_TRACE(name);
        const std::vector<SBalancingDemandItem>& row = *balancing->GetCategories(Category(name));
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].m_Ware, Good("Salt"));
        EXPECT_EQ(row[0].m_Building, 900);
    }
}

// Shows which default wins when a table is nested three deep: level, category, city size. The
// numbers differ in each layer, so the value read back tells where it came from: 2 and 40 from the
// default record, 8 from the default row, 55 and 66 from the parent.
TEST_F(BalancingRecordsTest, CategoryQuotesResetEveryLevelAndQuote)
{
    // The inner "ContainerValues" is the template for one city size (minimum quote 40) and sits in
    // the template for one category record (efficiency 2). The "Category" outside them is the
    // default row, in which Food alone departs from the record, with 8.
    ReadClassDefaults("<CategoryQuotes><ContainerValues><Category><ContainerValues><Citysize><MinQuote>40</MinQuote>"
                      "</Citysize></ContainerValues><Efficiency>2</Efficiency></Category></ContainerValues>"
                      "<Category><Food><Efficiency>8</Efficiency></Food></Category></CategoryQuotes>");
    // The parent gives values to just those levels that the asset names again. If a named level
    // were merged with the parent's row rather than reset, 55 or 66 would show up below.
    const std::string parent = "<CategoryQuotes><Peasant><Category><Food><Efficiency>55</Efficiency></Food>"
                               "</Category></Peasant><Citizen><Category><Drink><Efficiency>66</Efficiency></Drink>"
                               "</Category></Citizen></CategoryQuotes>";
    // Peasant names one category with one city size, which leaves the other size and the other
    // categories to the defaults. Citizen is named but empty, and Nobleman is not named at all;
    // these are the two cases that must end differently.
    SPropertyTestChain chain =
        Chain(parent, "<CategoryQuotes><Peasant><Category><Food><Citysize><Small><DowngradeQuote>10</DowngradeQuote>"
                      "<UpgradeQuote>90</UpgradeQuote></Small></Citysize><Efficiency>3</Efficiency></Food>"
                      "</Category></Peasant><Citizen></Citizen></CategoryQuotes>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const TBalancingCategoryQuoteRow& peasant = *balancing->GetCategoryQuotes(Level("Peasant"));
    const SBalancingCategoryQuote& food = peasant[Category("Food")];
    EXPECT_EQ(food.m_Citysize[kSmall].m_DowngradeQuote, 10);
    // The "Small" element gives the downgrade and upgrade quotes but no minimum, so the 40 comes
    // from the city size template while 10 and 90 stand beside it.
    EXPECT_EQ(food.m_Citysize[kSmall].m_MinQuote, 40);
    EXPECT_EQ(food.m_Citysize[kSmall].m_UpgradeQuote, 90);
    // This size is not named in the fixture, yet it must hold the template's 40 and not 0: the
    // template reaches sizes that have no element.
    EXPECT_EQ(food.m_Citysize[kLarge].m_MinQuote, 40);
    EXPECT_EQ(food.m_Efficiency, 3);
    // Peasant's "Category" is present but does not name Drink, so that record is the default
    // record with 2.
    EXPECT_EQ(peasant[Category("Drink")].m_Efficiency, 2);
    // A level element without "Category" resets all 13 records to the default
    // quote record, not to the parent's nor to the default row's.
    const TBalancingCategoryQuoteRow& citizen = *balancing->GetCategoryQuotes(Level("Citizen"));
    // Two indexes carry the proof. Food would read 8 if the default row were used, and Drink would
    // read 66 if the parent's row had stayed; both must be 2. The streamed index names the failing
    // category.
    for (int32 category = 0; category < kDemandCategoryCount; ++category) {
        EXPECT_EQ(citizen[category].m_Efficiency, 2) << category;
        EXPECT_EQ(citizen[category].m_Citysize[kLarge].m_MinQuote, 40) << category;
    }
    // A level the element does not name gets the default row.
    const TBalancingCategoryQuoteRow& noble = *balancing->GetCategoryQuotes(Level("Nobleman"));
    // Food shows the default row's own 8. Drink is not named in that row and shows 2, so the
    // default row was itself built on the default record.
    EXPECT_EQ(noble[Category("Food")].m_Efficiency, 8);
    EXPECT_EQ(noble[Category("Drink")].m_Efficiency, 2);
}

// Covers a record that mixes an array per city size, plain numbers and a list whose items have
// their own template. The five demand quote factors are numbered 1 to 5, so two exchanged fields
// would show as exchanged numbers.
TEST_F(BalancingRecordsTest, TaxDataReadsEveryFieldAndItsBonusList)
{
    // The template for a bonus entry sits in "ContainerValues" and gives both a level and a tax of
    // 4 for the second size. TaxFactor0 is outside it and so is a default of the tax record
    // itself.
    ReadClassDefaults("<TaxData><ContainerValues><TaxBonus><LevelReached>IntermediateCitizenLevel</LevelReached>"
                      "<BonusTax><ExtraLarge>4</ExtraLarge></BonusTax></TaxBonus></ContainerValues>"
                      "<TaxFactor0>50</TaxFactor0></TaxData>");
    // Peasant leaves out TaxFactor0 to draw the 50 from the defaults. Its two bonus items each
    // name a different half of the entry, so that each half is seen once from the fixture and once
    // from the template.
    SPropertyTestChain chain = Chain(
        "", "<TaxData><Peasant><TaxPerMinuteAnd100Residents><Small>12</Small></TaxPerMinuteAnd100Residents>"
            "<TaxFactor100>150</TaxFactor100><DemandQuoteFactor0>1</DemandQuoteFactor0>"
            "<DemandQuoteFactor25>2</DemandQuoteFactor25><DemandQuoteFactor50>3</DemandQuoteFactor50>"
            "<DemandQuoteFactor75>4</DemandQuoteFactor75><DemandQuoteFactor100>5</DemandQuoteFactor100>"
            "<TaxBonus><Item><BonusTax><Small>7</Small></BonusTax></Item>"
            "<Item><LevelReached>IntermediateMarketplace</LevelReached></Item></TaxBonus></Peasant>"
            "<Citizen><TaxBonus></TaxBonus></Citizen></TaxData>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingTaxData& peasant = *balancing->GetTaxData(Level("Peasant"));
    EXPECT_EQ(peasant.m_TaxPerMinuteAnd100Residents[kSmall], 12);
    // No default is given for this array, so the size the fixture leaves out reads 0.
    EXPECT_EQ(peasant.m_TaxPerMinuteAnd100Residents[kLarge], 0);
    EXPECT_EQ(peasant.m_TaxFactor0, 50);
    EXPECT_EQ(peasant.m_TaxFactor100, 150);
    EXPECT_EQ(peasant.m_DemandQuoteFactor0, 1);
    EXPECT_EQ(peasant.m_DemandQuoteFactor25, 2);
    EXPECT_EQ(peasant.m_DemandQuoteFactor50, 3);
    EXPECT_EQ(peasant.m_DemandQuoteFactor75, 4);
    EXPECT_EQ(peasant.m_DemandQuoteFactor100, 5);
    // Must end the test on a wrong size, because both entries are indexed below.
    ASSERT_EQ(peasant.m_TaxBonus.size(), 2u);
    // The first item has a tax but no level, and so keeps the level of the template.
    EXPECT_EQ(peasant.m_TaxBonus[0].m_LevelReached, Intermediate("IntermediateCitizenLevel"));
    // A present "BonusTax" is a cleared row: the default's ExtraLarge is zeroed.
    EXPECT_EQ(peasant.m_TaxBonus[0].m_BonusTax[kSmall], 7);
    EXPECT_EQ(peasant.m_TaxBonus[0].m_BonusTax[kLarge], 0);
    EXPECT_EQ(peasant.m_TaxBonus[1].m_LevelReached, Intermediate("IntermediateMarketplace"));
    // The second item has no "BonusTax" element, so the template's row is kept whole, with its 4.
    // In the first item the element was present, and the same slot reads 0.
    EXPECT_EQ(peasant.m_TaxBonus[1].m_BonusTax[kLarge], 4);
    // An empty "TaxBonus" empties the list without touching the rest of the record: the next check
    // still finds the default factor of 50 for the same level.
    EXPECT_TRUE(balancing->GetTaxData(Level("Citizen"))->m_TaxBonus.empty());
    EXPECT_EQ(balancing->GetTaxData(Level("Citizen"))->m_TaxFactor0, 50);
}

// Sets two ways of filling gaps side by side: a block takes the missing field from the class
// defaults, while the efficiency grid keeps the parent's value for a level that the asset does not
// name.
TEST_F(BalancingRecordsTest, DemandTimingAndEfficiency)
{
    // The only timing field the asset leaves out, so the 20 read back below can come from nowhere
    // else.
    ReadClassDefaults("<DemandTiming><DemandHistorySize>20</DemandHistorySize></DemandTiming>");
    SPropertyTestChain chain =
        Chain("<DemandEfficiency><Peasant><Bread>4</Bread></Peasant></DemandEfficiency>",
              "<DemandTiming><DemandTime>30000</DemandTime><ResidentTime>2</ResidentTime>"
              "<PopulateRepeater>3</PopulateRepeater><ProductionFirstWarning>4</ProductionFirstWarning>"
              "<ProductionWarningInterval>5</ProductionWarningInterval></DemandTiming>"
              "<DemandEfficiency><Citizen><Bread>6</Bread></Citizen></DemandEfficiency>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingDemandTiming& timing = *balancing->GetDemandTiming();
    EXPECT_EQ(timing.m_DemandTime, 30000);
    EXPECT_EQ(timing.m_ResidentTime, 2);
    EXPECT_EQ(timing.m_PopulateRepeater, 3);
    EXPECT_EQ(timing.m_DemandHistorySize, 20);
    EXPECT_EQ(timing.m_ProductionFirstWarning, 4);
    EXPECT_EQ(timing.m_ProductionWarningInterval, 5);
    // This 4 stands in the parent alone. The asset does have a "DemandEfficiency" element, but it
    // names just Citizen, and the Peasant row must survive that. Sequence IDs behave otherwise:
    // there, naming the element clears what the parent had.
    EXPECT_EQ(balancing->GetDemandEfficiency(Level("Peasant"), Good("Bread")), 4);
    EXPECT_EQ(balancing->GetDemandEfficiency(Level("Citizen"), Good("Bread")), 6);
}

// --- city and resident levels ------------------------------------------------

TEST_F(BalancingRecordsTest, CityAndResidentLevelTables)
{
    // Each table gets a default row with few fields set, and the fixture then names few rows. What
    // is read back is therefore a mix of row values, default values and plain zeros.
    ReadClassDefaults("<Citylevel><MixedName>5000</MixedName></Citylevel>"
                      "<Intermediatelevel><Level>Peasant</Level></Intermediatelevel>"
                      "<IntermediateCategory><intermediate>IntermediatePeasantLevel</intermediate>"
                      "</IntermediateCategory><ProductLevel><VisibleFromIntermediatelevel>IntermediateBeggarLevel"
                      "</VisibleFromIntermediatelevel>"
                      "<NeedsAchievement>9</NeedsAchievement></ProductLevel>"
                      "<ResidenceSystemStraightCount><Count>3</Count></ResidenceSystemStraightCount>");
    // The rows are sparse on purpose of the checks below: Village lacks the mixed name, Wood has
    // nothing but a level, and Beer has everything but the efficiency level left out.
    SPropertyTestChain chain = Chain(
        "", "<Citylevel><Village><IntermediateLevelOccident>IntermediateCitizenLevel</IntermediateLevelOccident>"
            "<IntermediateLevelOrient>IntermediateNomadLevel</IntermediateLevelOrient><OccidentName>11</OccidentName>"
            "<OrientName>12</OrientName><LevelReachedMessage>14</LevelReachedMessage></Village></Citylevel>"
            "<Intermediatelevel><IntermediateCitizenLevel><Level>Citizen</Level><ResidentCount>150</ResidentCount>"
            "</IntermediateCitizenLevel></Intermediatelevel>"
            "<IntermediateCategory><Drink><intermediate>IntermediateCitizenLevel</intermediate></Drink>"
            "</IntermediateCategory>"
            "<ProductLevel><Wood><Level>Citizen</Level></Wood><Beer><EfficientFromIntermediatelevel>"
            "IntermediateBeer</EfficientFromIntermediatelevel></Beer></ProductLevel>"
            "<ResidenceSystemStraightCount><Citizen><Count>6</Count></Citizen></ResidenceSystemStraightCount>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingCitylevel& village = *balancing->GetCitylevel(SettlementLevelFromName("Village", -1));
    EXPECT_EQ(village.m_IntermediateLevelOccident, Intermediate("IntermediateCitizenLevel"));
    EXPECT_EQ(village.m_IntermediateLevelOrient, Intermediate("IntermediateNomadLevel"));
    EXPECT_EQ(village.m_OccidentName, 11);
    EXPECT_EQ(village.m_OrientName, 12);
    // Village does not name this field, so the 5000 of the default row stands between values read
    // from the fixture.
    EXPECT_EQ(village.m_MixedName, 5000);
    EXPECT_EQ(village.m_LevelReachedMessage, 14);
    // Row 0 is read by bare index to show that the default row reaches the start of the table as
    // well as the row looked up by name.
    EXPECT_EQ(balancing->GetCitylevel(0)->m_MixedName, 5000);

    const SBalancingIntermediatelevel& citizen =
        *balancing->GetIntermediatelevel(Intermediate("IntermediateCitizenLevel"));
    EXPECT_EQ(citizen.m_Level, Level("Citizen"));
    EXPECT_EQ(citizen.m_ResidentCount, 150);
    // The last row of the table, which the fixture does not name. A fill that stopped one row
    // short would leave its level different from the default Peasant.
    EXPECT_EQ(balancing->GetIntermediatelevel(kIntermediateLevelCount - 1)->m_Level, Level("Peasant"));

    // This table holds one number per row, and the getter hands out a pointer to it, hence the
    // dereference. Drink has its own value; Food, not named, shows the default.
    EXPECT_EQ(*balancing->GetIntermediateCategory(Category("Drink")), Intermediate("IntermediateCitizenLevel"));
    EXPECT_EQ(*balancing->GetIntermediateCategory(Category("Food")), Intermediate("IntermediatePeasantLevel"));

    // "Wood" gives only "Level": the other three fields keep the default row's.
    const SBalancingProductLevel& wood = *balancing->GetProductLevel(Good("Wood"));
    EXPECT_EQ(wood.m_Level, Level("Citizen"));
    EXPECT_EQ(wood.m_VisibleFromIntermediatelevel, Intermediate("IntermediateBeggarLevel"));
    // Neither the default row nor the fixture gives this field for Wood, so it is expected to be 0
    // rather than some named level.
    EXPECT_EQ(wood.m_EfficientFromIntermediatelevel, 0);
    EXPECT_EQ(wood.m_NeedsAchievement, 9);
    EXPECT_EQ(balancing->GetProductLevel(Good("Beer"))->m_EfficientFromIntermediatelevel,
              Intermediate("IntermediateBeer"));

    // Citizen has its own 6, Peasant takes the 3 of the default row.
    EXPECT_EQ(*balancing->GetResidenceSystemStraightCount(Level("Citizen")), 6);
    EXPECT_EQ(*balancing->GetResidenceSystemStraightCount(Level("Peasant")), 3);
}

// The block holds eleven plain numbers and one array per population level. The array follows its
// own rule: leaving out its element brings in the default entry, even when the parent has set a
// level.
TEST_F(BalancingRecordsTest, UpgradeSystemBlockAndItsMinimumLevels)
{
    // MinUpgradePause stands outside the template and is left out by the asset, so it is the one
    // number below that must come from the class defaults.
    ReadClassDefaults("<Upgradesystem><ContainerValues><MinUpgradeLevel><intermediateLevel>IntermediatePeasantLevel"
                      "</intermediateLevel></MinUpgradeLevel></ContainerValues><MinUpgradePause>100</MinUpgradePause>"
                      "</Upgradesystem>");
    // The parent sets Citizen to a level other than the default one. Were the array inherited, the
    // loop below would fail at Citizen and nowhere else.
    const std::string parent = "<Upgradesystem><MinUpgradeLevel><Citizen><intermediateLevel>IntermediateCitizenLevel"
                               "</intermediateLevel></Citizen></MinUpgradeLevel></Upgradesystem>";
    // Without "MinUpgradeLevel" the eleven entries take the default entry, not the parent's.
    SPropertyTestChain chain =
        Chain(parent, "<Upgradesystem><AutomaticUpgradePause>1</AutomaticUpgradePause><MaxUpgradePause>3"
                      "</MaxUpgradePause><UpgradePausePerBuildingInList>4</UpgradePausePerBuildingInList>"
                      "<UpgradeWaitingTime>5</UpgradeWaitingTime><MinDowngradePause>6</MinDowngradePause>"
                      "<MaxDowngradePause>7</MaxDowngradePause><DowngradePausePerBuildingInList>8"
                      "</DowngradePausePerBuildingInList><DowngradeWaitingTime>9</DowngradeWaitingTime>"
                      "<BeggarPerUpgraderight>10</BeggarPerUpgraderight><AmbassadorPerUpgraderight>11"
                      "</AmbassadorPerUpgraderight></Upgradesystem>");
    const SBalancingUpgradeSystem& system = *chain.m_pAsset->GetBalancing()->GetUpgradeSystem();
    // Goes through all levels instead of just Citizen, so an entry left at 0 is caught as well as
    // an inherited one.
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        EXPECT_EQ(system.m_MinUpgradeLevel[level], Intermediate("IntermediatePeasantLevel")) << level;
    }
    // Proves that the parent did read its entry. Without this check the loop above would also pass
    // if the parent's fixture had been ignored.
    EXPECT_EQ(chain.m_pParent->GetBalancing()->GetUpgradeSystem()->m_MinUpgradeLevel[Level("Citizen")],
              Intermediate("IntermediateCitizenLevel"));
    // The numbers equal their position counted from 1, apart from the second: the fixture skips
    // MinUpgradePause, and the 100 of the defaults stands in its place. Both arrays must keep the
    // same order when a field is added, and their lengths must match, as the loop runs by the
    // length of this one.
    const int32 expected[] = {1, 100, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const int32 actual[] = {system.m_AutomaticUpgradePause,        system.m_MinUpgradePause,
                            system.m_MaxUpgradePause,              system.m_UpgradePausePerBuildingInList,
                            system.m_UpgradeWaitingTime,           system.m_MinDowngradePause,
                            system.m_MaxDowngradePause,            system.m_DowngradePausePerBuildingInList,
                            system.m_DowngradeWaitingTime,         system.m_BeggarPerUpgraderight,
                            system.m_AmbassadorPerUpgraderight};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << i;
    }
}

// One block with three tables that treat missing input differently: a row of percentages that is
// cleared when named, a table of records filled from a template, and a table of single GUIDs
// filled from a template.
TEST_F(BalancingRecordsTest, BeggarsBlockWithItsTables)
{
    // The two templates in "ContainerValues" give the malus of -5 and the camp GUID of 7000 to
    // every entry not stated otherwise. "BeggarPercent" has no template here but a default row
    // with Peasant at 2.
    ReadClassDefaults("<Beggars><ContainerValues><BeggarMalus><Malus>-5</Malus></BeggarMalus>"
                      "<BanditCampGuid><campGUID>7000</campGUID></BanditCampGuid></ContainerValues>"
                      "<BeggarPercent><Peasant>2</Peasant></BeggarPercent></Beggars>");
    // The plain fields have different numbers where they sit close together, so a value read into
    // a neighbouring field is noticed. "BanditCampGuid" is left out here and tested with a second
    // chain at the end.
    SPropertyTestChain chain = Chain(
        "", "<Beggars><BeggarRespawnInterval>60000</BeggarRespawnInterval><BeggarLeaveInterval>2</BeggarLeaveInterval>"
            "<BeggarPercent><Citizen>4</Citizen></BeggarPercent>"
            "<BeggarMalus><Patrician><StreetBeggarCount>10</StreetBeggarCount></Patrician></BeggarMalus>"
            "<MinBeggarPerShip>1</MinBeggarPerShip><MaxBeggarPerShip>3</MaxBeggarPerShip>"
            "<BeggarLeaveAmount>4</BeggarLeaveAmount><BeggarProfileGUID>5</BeggarProfileGUID>"
            "<RaidCheckInterval>6</RaidCheckInterval><MinRaidProbability>410</MinRaidProbability>"
            "<MaxRaidProbability>4096</MaxRaidProbability><RaidProbabilityPerBandit>41</RaidProbabilityPerBandit>"
            "<MaxRaidCamps>2</MaxRaidCamps><BanditsPerRaidCamp>8</BanditsPerRaidCamp><RaidDuration>9</RaidDuration>"
            "<RaidCooldown>10</RaidCooldown><BanditsInvitationCost>11</BanditsInvitationCost>"
            "<PerBanditInvitationCost>12</PerBanditInvitationCost><BanditProfileGUID>13</BanditProfileGUID>"
            "<SoulhunterAmount>14</SoulhunterAmount><SoulhunterCooldown>15</SoulhunterCooldown>"
            "<SoulhunterCost>16</SoulhunterCost></Beggars>");
    const SBalancingBeggars& beggars = *chain.m_pAsset->GetBalancing()->GetBeggars();
    EXPECT_EQ(beggars.m_BeggarRespawnInterval, 60000);
    EXPECT_EQ(beggars.m_BeggarLeaveInterval, 2);
    // A present "BeggarPercent" naming only "Citizen" zeroes the default's "Peasant".
    EXPECT_EQ(beggars.m_BeggarPercent[Level("Citizen")], 4);
    // The zero is the point of this pair: the 2 from the class defaults would still be here if the
    // new row had been laid over the old one.
    EXPECT_EQ(beggars.m_BeggarPercent[Level("Peasant")], 0);
    // Patrician's record has the count from the fixture and, in the next check, the malus from the
    // template: within a record the fields are filled one by one.
    EXPECT_EQ(beggars.m_BeggarMalus[Level("Patrician")].m_StreetBeggarCount, 10);
    EXPECT_EQ(beggars.m_BeggarMalus[Level("Patrician")].m_Malus, -5);
    // Outlaw has no element at all and still gets the template's malus.
    EXPECT_EQ(beggars.m_BeggarMalus[Level("Outlaw")].m_Malus, -5);
    // Without "BanditCampGuid" all ten camps take the default GUID.
    for (int32 level = 0; level < kSettlementLevelCount; ++level) {
        EXPECT_EQ(beggars.m_BanditCampGuid[level], 7000) << level;
    }
    EXPECT_EQ(beggars.m_MinBeggarPerShip, 1);
    EXPECT_EQ(beggars.m_MaxBeggarPerShip, 3);
    EXPECT_EQ(beggars.m_BeggarLeaveAmount, 4);
    EXPECT_EQ(beggars.m_BeggarProfileGUID, 5);
    EXPECT_EQ(beggars.m_RaidCheckInterval, 6);
    EXPECT_EQ(beggars.m_MinRaidProbability, 410);
    EXPECT_EQ(beggars.m_MaxRaidProbability, 4096);
    EXPECT_EQ(beggars.m_RaidProbabilityPerBandit, 41);
    EXPECT_EQ(beggars.m_MaxRaidCamps, 2);
    EXPECT_EQ(beggars.m_BanditsPerRaidCamp, 8);
    EXPECT_EQ(beggars.m_RaidDuration, 9);
    EXPECT_EQ(beggars.m_RaidCooldown, 10);
    EXPECT_EQ(beggars.m_BanditsInvitationCost, 11);
    EXPECT_EQ(beggars.m_PerBanditInvitationCost, 12);
    EXPECT_EQ(beggars.m_BanditProfileGUID, 13);
    EXPECT_EQ(beggars.m_SoulhunterAmount, 14);
    EXPECT_EQ(beggars.m_SoulhunterCooldown, 15);
    EXPECT_EQ(beggars.m_SoulhunterCost, 16);

    // A second asset read under the same class defaults, this time with the camp table present but
    // naming a single settlement level.
    SPropertyTestChain camps =
        Chain("", "<Beggars><BanditCampGuid><Town><campGUID>42</campGUID></Town></BanditCampGuid></Beggars>");
    EXPECT_EQ(camps.m_pAsset->GetBalancing()->GetBeggars()->m_BanditCampGuid[SettlementLevelFromName("Town", -1)],
              42);
    // Entry 0 is not the one named, and must hold the template's 7000 although the element is
    // present. Unlike the percentages, this table is not zeroed when it is named.
    EXPECT_EQ(camps.m_pAsset->GetBalancing()->GetBeggars()->m_BanditCampGuid[0], 7000);
}

// --- construction menus, goods and resources ---------------------------------

TEST_F(BalancingRecordsTest, BuildMenusPerLevelAndPerFaction)
{
    // The two menus have separate templates with different tooltips, 1 and 2, so a button that
    // took its tooltip from the wrong one would be seen. Only the menu kept per level also has a
    // default list, with one button.
    ReadClassDefaults("<BuildingConstructionSettings><ContainerValues><Buildings><BuildButtonTooltip>1"
                      "</BuildButtonTooltip></Buildings></ContainerValues><Buildings><Item><BuildingGUID>101001"
                      "</BuildingGUID></Item></Buildings></BuildingConstructionSettings>"
                      "<FactionBuildingConstructionSettings><ContainerValues><Buildings><BuildButtonTooltip>2"
                      "</BuildButtonTooltip></Buildings></ContainerValues></FactionBuildingConstructionSettings>");
    // The levels cover a filled list, an empty list and an element without a list. In the faction
    // menu the first entry has all its fields and the second just a level.
    SPropertyTestChain chain = Chain(
        "", "<BuildingConstructionSettings><Peasant><Buildings><Item><BuildingGUID>102001</BuildingGUID>"
            "<VisibleFromIntermediatelevel>IntermediatePeasantLevel</VisibleFromIntermediatelevel></Item>"
            "<Item><BuildingGUID>103001</BuildingGUID><BuildButtonTooltip>9</BuildButtonTooltip></Item></Buildings>"
            "</Peasant><Citizen><Buildings></Buildings></Citizen><Patrician></Patrician></BuildingConstructionSettings>"
            "<FactionBuildingConstructionSettings><Item><Buildings><Item><BuildingGUID>5</BuildingGUID></Item>"
            "</Buildings><Level>Nomad</Level><AchievementButtonTooltip>6</AchievementButtonTooltip>"
            "<LevelTooltip>7</LevelTooltip></Item><Item><Level>Ambassador</Level></Item>"
            "</FactionBuildingConstructionSettings>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    // Menu levels are looked up by their own function, not by Level(): the menus know names such
    // as "Military" that are not used for residents here.
    const std::vector<SBalancingBuildButton>& peasant =
        *balancing->GetBuildingConstructionSettings(BuildMenuLevelFromName("Peasant", -1));
    ASSERT_EQ(peasant.size(), 2u);
    EXPECT_EQ(peasant[0].m_BuildingGUID, 102001);
    // The first button names no tooltip and takes the template's 1; the second one names its own
    // 9.
    EXPECT_EQ(peasant[0].m_BuildButtonTooltip, 1);
    EXPECT_EQ(peasant[0].m_VisibleFromIntermediatelevel, Intermediate("IntermediatePeasantLevel"));
    EXPECT_EQ(peasant[1].m_BuildingGUID, 103001);
    EXPECT_EQ(peasant[1].m_BuildButtonTooltip, 9);
    // An empty "Buildings" gives an empty list; a level without it, or not
    // named, the default list.
    EXPECT_TRUE(balancing->GetBuildingConstructionSettings(BuildMenuLevelFromName("Citizen", -1))->empty());
    // Patrician is named without "Buildings", Military is not named. Both must end with the
    // default list, whose one button is 101001, and not with an empty menu.
    for (const char* name : {"Patrician", "Military"}) {
        SCOPED_TRACE(name);
        const std::vector<SBalancingBuildButton>& row =
            *balancing->GetBuildingConstructionSettings(BuildMenuLevelFromName(name, -1));
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].m_BuildingGUID, 101001);
    }

    // The faction menus are one list in file order rather than a table, so the level is a field of
    // the entry and is compared like any other value.
    const std::vector<SBalancingFactionBuildMenu>& faction = *balancing->GetFactionBuildingConstructionSettings();
    ASSERT_EQ(faction.size(), 2u);
    ASSERT_EQ(faction[0].m_Buildings.size(), 1u);
    EXPECT_EQ(faction[0].m_Buildings[0].m_BuildingGUID, 5);
    // The 2 shows that this button was filled from the faction menu's template; the other menu's
    // template would give 1.
    EXPECT_EQ(faction[0].m_Buildings[0].m_BuildButtonTooltip, 2);
    EXPECT_EQ(faction[0].m_Level, BuildMenuLevelFromName("Nomad", -1));
    EXPECT_EQ(faction[0].m_AchievementButtonTooltip, 6);
    EXPECT_EQ(faction[0].m_LevelTooltip, 7);
    EXPECT_EQ(faction[1].m_Level, BuildMenuLevelFromName("Ambassador", -1));
    // This entry has no "Buildings", and the defaults for the faction menu give a template button
    // but no list, so nothing is there to fill it.
    EXPECT_TRUE(faction[1].m_Buildings.empty());
}

// Gathers small tables, single numbers and a block of zone rows. They share a test but not a rule:
// tables keep the default for rows that are not named, while a zone row that is named starts from
// zero.
TEST_F(BalancingRecordsTest, GoodsResourcesAndStorage)
{
    // Wood is the template for one list item, not a default list. The cost of 25 and the product
    // Stone are default rows of their tables, and the growing time is a default of the fertility
    // block.
    ReadClassDefaults("<WarehouseGoodsSettings><ContainerValues><WareCategory><Product>Wood</Product></WareCategory>"
                      "</ContainerValues></WarehouseGoodsSettings>"
                      "<RefillResourceData><CostPerTon>25</CostPerTon></RefillResourceData>"
                      "<ResourceToProductMap><Product>Stone</Product></ResourceToProductMap>"
                      "<Fertilityinfo><GrowingTime>99</GrowingTime></Fertilityinfo>");
    // The empty second item of Civ1 and the product "Nothing" for Gold are the edge cases: an item
    // without content, and a name that does not resolve.
    SPropertyTestChain chain = Chain(
        "", "<WarehouseGoodsSettings><Civ1><WareCategory><Item><Product>Tools</Product></Item><Item></Item>"
            "</WareCategory></Civ1></WarehouseGoodsSettings>"
            "<RefillResourceData><Iron><CostPerTon>100</CostPerTon></Iron></RefillResourceData>"
            "<RefillResourceThreshold>5</RefillResourceThreshold>"
            "<ResourceToProductMap><Iron><Product>IronOre</Product></Iron><Gold><Product>Nothing</Product></Gold>"
            "</ResourceToProductMap><HarbourSize>12</HarbourSize><BaseStorage>30</BaseStorage>"
            "<Fertilityinfo><FertilityProductivity><Desert>50</Desert></FertilityProductivity>"
            "<NoriaProductivityBonus><Farmland>1</Farmland><WrongZone>3</WrongZone></NoriaProductivityBonus>"
            "<MaxNoriaProductivity>150</MaxNoriaProductivity></Fertilityinfo>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    // The names of the warehouse settings come from a static table of the group class itself, and
    // so need no helper like those at the top.
    const int32 civ1Index = CPropertyDataBalancing::WarehouseGoodsSettingTable().FromName("Civ1", -1);
    const std::vector<int32>& civ1 = *balancing->GetWarehouseGoodsSettings(civ1Index);
    ASSERT_EQ(civ1.size(), 2u);
    EXPECT_EQ(civ1[0], Good("Tools"));
    // The empty item still counts as an entry and takes its good from the template, so the list is
    // Tools, Wood.
    EXPECT_EQ(civ1[1], Good("Wood"));
    // Index 10 is not named in the fixture. Since the defaults hold a template item but no list,
    // the result is an empty list and not a list of one Wood.
    EXPECT_TRUE(balancing->GetWarehouseGoodsSettings(10)->empty());

    const int32 iron = ResourceTypeFromName("Iron", -1);
    const int32 gold = ResourceTypeFromName("Gold", -1);
    EXPECT_EQ(*balancing->GetRefillResourceData(iron), 100);
    // Gold has no row here and gets the default cost of 25, while Iron reads its own 100.
    EXPECT_EQ(*balancing->GetRefillResourceData(gold), 25);
    EXPECT_EQ(balancing->GetRefillResourceThreshold(), 5);
    EXPECT_EQ(*balancing->GetResourceProduct(iron), Good("IronOre"));
    // A good that names nothing keeps the default good.
    EXPECT_EQ(*balancing->GetResourceProduct(gold), Good("Stone"));
    EXPECT_EQ(balancing->GetHarbourSize(), 12);
    EXPECT_EQ(balancing->GetBaseStorage(), 30);

    const SBalancingFertilityinfo& fertility = *balancing->GetFertilityinfo();
    // Only Desert is named in this row, so the zones on both sides of it in these checks read 0.
    EXPECT_EQ(fertility.m_FertilityProductivity[FarmlandZoneFromName("Farmland", -1)], 0);
    EXPECT_EQ(fertility.m_FertilityProductivity[FarmlandZoneFromName("Desert", -1)], 50);
    EXPECT_EQ(fertility.m_FertilityProductivity[FarmlandZoneFromName("WrongZone", -1)], 0);
    EXPECT_EQ(fertility.m_NoriaProductivityBonus[FarmlandZoneFromName("Farmland", -1)], 1);
    // "WrongZone" is a proper slot of the zone table, not an ignored name: the 3 must be found
    // there. The same slot in the other row is 0, which also shows that the two rows do not share
    // storage.
    EXPECT_EQ(fertility.m_NoriaProductivityBonus[FarmlandZoneFromName("WrongZone", -1)], 3);
    EXPECT_EQ(fertility.m_GrowingTime, 99);
    EXPECT_EQ(fertility.m_MaxNoriaProductivity, 150);
}

// --- disasters ---------------------------------------------------------------

TEST_F(BalancingRecordsTest, FireAndPlagueBlocks)
{
    // For the fire list the template rate is 7, but the default list has one item with its own
    // rate of 1. Reading back 1 therefore means the default list was used, not a fresh item from
    // the template. The plague has templates alone, with 8 for residents and 9 for list items.
    ReadClassDefaults("<Fire><ContainerValues><ResidentDamageFactors><DamageFactor>40</DamageFactor>"
                      "</ResidentDamageFactors><FireCataclysmInfectionChance><Rate>7</Rate>"
                      "</FireCataclysmInfectionChance></ContainerValues><FireCataclysmInfectionChance><Item><Rate>1"
                      "</Rate></Item></FireCataclysmInfectionChance><SmokingHealTime>5</SmokingHealTime></Fire>"
                      "<Plague><ContainerValues><ResidentInfectionFactors><InfectionFactor>8</InfectionFactor>"
                      "</ResidentInfectionFactors><PlagueCataclysmInfectionChance><InfectionFactor>9</InfectionFactor>"
                      "</PlagueCataclysmInfectionChance></ContainerValues></Plague>");
    // The plain fire fields are numbered in the order in which they are compared below.
    // SmokingHealTime and the infection list are left out, so that they come from the defaults,
    // and the plague items use one right and one foreign element name.
    SPropertyTestChain chain = Chain(
        "", "<Fire><DamageIntermediateLevel>IntermediateCitizenLevel</DamageIntermediateLevel>"
            "<ResidentDamageFactors><Peasant><DamageFactor>410</DamageFactor></Peasant></ResidentDamageFactors>"
            "<CheckDamageIntervalMinTime>1</CheckDamageIntervalMinTime><CheckDamageIntervalMaxTime>2"
            "</CheckDamageIntervalMaxTime><DamageChanceMin>3</DamageChanceMin><DamageChanceMax>4</DamageChanceMax>"
            "<DamageDuration>5</DamageDuration><DamageHitpointsMin>6</DamageHitpointsMin><DamageHitpointsMax>7"
            "</DamageHitpointsMax><SmokingDamagePerMinute>8</SmokingDamagePerMinute>"
            "<FireIntermediateLevel>IntermediateBeer</FireIntermediateLevel><FireCataclysmMinTime>10"
            "</FireCataclysmMinTime><FireCataclysmMaxTime>11</FireCataclysmMaxTime><FireCataclysmChanceMin>12"
            "</FireCataclysmChanceMin><FireCataclysmChanceMax>13</FireCataclysmChanceMax>"
            "<FireCataclysmInfectionCheckTimeMin>14</FireCataclysmInfectionCheckTimeMin>"
            "<FireCataclysmInfectionCheckTimeMax>15</FireCataclysmInfectionCheckTimeMax><FireCataclysmCoolDown>16"
            "</FireCataclysmCoolDown><FireCataclysmRadius>81920</FireCataclysmRadius><FireFleeingFeedbackUnitsMin>17"
            "</FireFleeingFeedbackUnitsMin><FireFleeingFeedbackUnitsMax>18</FireFleeingFeedbackUnitsMax>"
            "<FireFeedbackDelayAfterDemonstration>19</FireFeedbackDelayAfterDemonstration><FireLookAtProbability>20"
            "</FireLookAtProbability><HealingHitpointsPerFeedbackUnit>21</HealingHitpointsPerFeedbackUnit>"
            "<RepairHitpointsPerMinute>22</RepairHitpointsPerMinute><FireFighterHealingInterval>23"
            "</FireFighterHealingInterval><FireFighterHealingPerMinute>24</FireFighterHealingPerMinute></Fire>"
            "<Plague><InfectionIntermediateLevel>IntermediatePeasantLevel</InfectionIntermediateLevel>"
            "<InfectionMaxChancePer100StreetBeggars>300</InfectionMaxChancePer100StreetBeggars>"
            "<PlagueCataclysmInfectionChance><Item><Rate>5</Rate></Item><Item><InfectionFactor>6</InfectionFactor>"
            "</Item></PlagueCataclysmInfectionChance><PlagueCataclysmRadius>4096</PlagueCataclysmRadius>"
            "<DoctorPlagueCataclysmHealingTimeMax>77</DoctorPlagueCataclysmHealingTimeMax></Plague>");
    const SBalancingFire& fire = *chain.m_pAsset->GetBalancing()->GetFireSettings();
    EXPECT_EQ(fire.m_DamageIntermediateLevel, Intermediate("IntermediateCitizenLevel"));
    // Peasant has its own factor; Nobleman, not named in the same table, takes the template's 40.
    EXPECT_EQ(fire.m_ResidentDamageFactors[Level("Peasant")], 410);
    EXPECT_EQ(fire.m_ResidentDamageFactors[Level("Nobleman")], 40);
    EXPECT_EQ(fire.m_FireIntermediateLevel, Intermediate("IntermediateBeer"));
    EXPECT_EQ(fire.m_SmokingHealTime, 5);
    EXPECT_EQ(fire.m_FireCataclysmRadius, 81920);
    // The chance fields are cast because a braced list of int32 accepts no narrowing conversion.
    // Fields holding a level, the radius and the healing time are compared by name above instead
    // of being put in this sequence.
    const int32 ints[] = {fire.m_CheckDamageIntervalMinTime,
                          fire.m_CheckDamageIntervalMaxTime,
                          static_cast<int32>(fire.m_DamageChanceMin),
                          static_cast<int32>(fire.m_DamageChanceMax),
                          fire.m_DamageDuration,
                          fire.m_DamageHitpointsMin,
                          fire.m_DamageHitpointsMax,
                          fire.m_SmokingDamagePerMinute,
                          fire.m_FireCataclysmMinTime,
                          fire.m_FireCataclysmMaxTime,
                          static_cast<int32>(fire.m_FireCataclysmChanceMin),
                          static_cast<int32>(fire.m_FireCataclysmChanceMax),
                          fire.m_FireCataclysmInfectionCheckTimeMin,
                          fire.m_FireCataclysmInfectionCheckTimeMax,
                          fire.m_FireCataclysmCoolDown,
                          fire.m_FireFleeingFeedbackUnitsMin,
                          fire.m_FireFleeingFeedbackUnitsMax,
                          fire.m_FireFeedbackDelayAfterDemonstration,
                          fire.m_FireLookAtProbability,
                          fire.m_HealingHitpointsPerFeedbackUnit,
                          fire.m_RepairHitpointsPerMinute,
                          fire.m_FireFighterHealingInterval,
                          fire.m_FireFighterHealingPerMinute};
    // The 9 is missing because the level of the fire stands at that place in the fixture and is
    // compared separately. The order must match the array above; a difference is reported by its
    // index.
    const int32 expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ints[i], expected[i]) << i;
    }
    // Without the list element the list is the one of the default block.
    ASSERT_EQ(fire.m_FireCataclysmInfectionChance.size(), 1u);
    // The 1 is the default item's own rate. A 7 would mean that the list had been rebuilt from the
    // template.
    EXPECT_EQ(fire.m_FireCataclysmInfectionChance[0], 1);

    const SBalancingPlague& plague = *chain.m_pAsset->GetBalancing()->GetPlague();
    EXPECT_EQ(plague.m_InfectionIntermediateLevel, Intermediate("IntermediatePeasantLevel"));
    EXPECT_EQ(plague.m_InfectionMaxChancePer100StreetBeggars, 300);
    // The fixture has no factors for the plague at all, so each level must show the template's 8.
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        EXPECT_EQ(plague.m_ResidentInfectionFactors[level], 8) << level;
    }
    // The plague's list items hold "InfectionFactor", not "Rate".
    ASSERT_EQ(plague.m_PlagueCataclysmInfectionChance.size(), 2u);
    // The first item states <Rate>5</Rate>, which this list does not read, so the entry keeps the
    // template's 9 and the 5 is lost. The second item uses the right element and gives 6.
    EXPECT_EQ(plague.m_PlagueCataclysmInfectionChance[0], 9);
    EXPECT_EQ(plague.m_PlagueCataclysmInfectionChance[1], 6);
    EXPECT_EQ(plague.m_PlagueCataclysmRadius, 4096);
    EXPECT_EQ(plague.m_DoctorPlagueCataclysmHealingTimeMax, 77);

    // The counterpart to the list left out above: here the element is present and empty, and the
    // default entry of 1 must be gone.
    SPropertyTestChain empty = Chain("", "<Fire><FireCataclysmInfectionChance></FireCataclysmInfectionChance></Fire>");
    EXPECT_TRUE(empty.m_pAsset->GetBalancing()->GetFireSettings()->m_FireCataclysmInfectionChance.empty());
}

// The disaster blocks are flat, so the rule is simple: a field takes the fixture's value, or else
// the class default, or else 0. The building grids at the end are checked for the same gap.
TEST_F(BalancingRecordsTest, SmallDisasterBlocksAndNeutralBuildings)
{
    // One default field for each of two blocks, neither of which is named again in the fixture, so
    // both must show through beside the values that are.
    ReadClassDefaults("<Thunderstorm><DurationMax>9</DurationMax></Thunderstorm><Twister><Damage>3</Damage></Twister>");
    // The numbers of the disaster manager run from 1 to 7 in field order, which makes an exchange
    // of minimum and maximum visible.
    SPropertyTestChain chain = Chain(
        "", "<DisasterManager><InitialDelayMin>1</InitialDelayMin><InitialDelayMax>2</InitialDelayMax>"
            "<DelayMin>3</DelayMin><DelayMax>4</DelayMax><ChanceTwister>5</ChanceTwister><ChanceSandstorm>6"
            "</ChanceSandstorm><ChanceStorm>7</ChanceStorm></DisasterManager>"
            "<Twister><MovementVariation>8</MovementVariation><DamageRadius>9</DamageRadius></Twister>"
            "<Thunderstorm><Radius>40</Radius><FlashesPerMinute>6</FlashesPerMinute><StormDamage>2</StormDamage>"
            "</Thunderstorm><Sandstorm><Radius>30</Radius><EffectRadius>35</EffectRadius></Sandstorm>"
            "<NeutralBuildingsDamagePerMinute><Kontor>11</Kontor><Bridge>12</Bridge></NeutralBuildingsDamagePerMinute>"
            "<NeutralBuildingsInfolayer><Fort>13</Fort></NeutralBuildingsInfolayer>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingDisasterManager& manager = *balancing->GetDisasterManager();
    EXPECT_EQ(manager.m_InitialDelayMin, 1);
    EXPECT_EQ(manager.m_InitialDelayMax, 2);
    EXPECT_EQ(manager.m_DelayMin, 3);
    EXPECT_EQ(manager.m_DelayMax, 4);
    EXPECT_EQ(manager.m_ChanceTwister, 5);
    EXPECT_EQ(manager.m_ChanceSandstorm, 6);
    EXPECT_EQ(manager.m_ChanceStorm, 7);
    EXPECT_EQ(balancing->GetTwister()->m_MovementVariation, 8);
    EXPECT_EQ(balancing->GetTwister()->m_DamageRadius, 9);
    // The damage comes from the class default, although the asset has a "Twister" element with
    // other fields: naming a block does not clear it.
    EXPECT_EQ(balancing->GetTwister()->m_Damage, 3);
    // "Radius" alone of its own; the class default's other fields stay.
    EXPECT_EQ(balancing->GetThunderstorm()->m_Radius, 40);
    EXPECT_EQ(balancing->GetThunderstorm()->m_DurationMax, 9);
    EXPECT_EQ(balancing->GetThunderstorm()->m_FlashesPerMinute, 6);
    EXPECT_EQ(balancing->GetThunderstorm()->m_StormDamage, 2);
    EXPECT_EQ(balancing->GetSandstorm()->m_Radius, 30);
    EXPECT_EQ(balancing->GetSandstorm()->m_EffectRadius, 35);
    EXPECT_EQ(balancing->GetNeutralBuildingsDamagePerMinute(BuildingTypeFromName("Kontor", -1)), 11);
    EXPECT_EQ(balancing->GetNeutralBuildingsDamagePerMinute(BuildingTypeFromName("Bridge", -1)), 12);
    // Fort is 0 here and 13 in the layer grid below. The fixture names it in that grid only, so
    // the two grids must be kept apart.
    EXPECT_EQ(balancing->GetNeutralBuildingsDamagePerMinute(BuildingTypeFromName("Fort", -1)), 0);
    EXPECT_EQ(balancing->GetNeutralBuildingsInfolayer(BuildingTypeFromName("Fort", -1)), 13);
}

// --- trade, diplomacy, ships and military ------------------------------------

TEST_F(BalancingRecordsTest, MerchantFleetsPerFaction)
{
    // Three things to tell apart: the template for a fleet level (size 2), the default list with
    // one level (ship 104001), and a default emphasis row with Tools at 5.
    ReadClassDefaults("<MerchantFleetSettings><ContainerValues><FleetLevel><FleetSize>2</FleetSize></FleetLevel>"
                      "</ContainerValues><FleetLevel><Item><ShipType>104001</ShipType></Item></FleetLevel>"
                      "<TradeEmphasisBuy><Tools>5</Tools></TradeEmphasisBuy></MerchantFleetSettings>");
    // Corsair is the one faction named. Its single fleet level leaves out the size, and its
    // "TradeEmphasisBuy" names a good other than the default's.
    SPropertyTestChain chain = Chain(
        "", "<MaxPlayerTraderouteCount>8</MaxPlayerTraderouteCount><MerchantFleetSettings><Corsair><FleetLevel><Item>"
            "<NeededAchievement>1</NeededAchievement><NextRouteDelay>3</NextRouteDelay><GoldAmountBuy>4"
            "</GoldAmountBuy><GoldAmountSell>5</GoldAmountSell><GoldAmountMaxBonus>6</GoldAmountMaxBonus>"
            "<TradeSlotCapacity>7</TradeSlotCapacity><TradeSlotCount>8</TradeSlotCount><FirstRouteDelay>9"
            "</FirstRouteDelay><MinTradeAmount>10</MinTradeAmount><BaseTradeAmount>11</BaseTradeAmount>"
            "<MinTradeEmphasisMod>12</MinTradeEmphasisMod><MaxTradeEmphasisMod>13</MaxTradeEmphasisMod>"
            "<ShipType>14</ShipType></Item></FleetLevel><TradeEmphasisBuy><Wood>20</Wood></TradeEmphasisBuy>"
            "<TradeEmphasisSell><Iron>30</Iron></TradeEmphasisSell></Corsair></MerchantFleetSettings>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    EXPECT_EQ(balancing->GetMaxPlayerTraderouteCount(), 8);
    const SBalancingMerchantFleet& corsair = *balancing->GetMerchantFleetSettings(FactionFromName("Corsair", -1));
    // Needed before the reference to the first entry is taken, which would be invalid for an empty
    // list.
    ASSERT_EQ(corsair.m_FleetLevel.size(), 1u);
    const SBalancingFleetLevel& level = corsair.m_FleetLevel[0];
    // Listed so that each field's expected number is its position counted from 1. The second, the
    // fleet size, is not in the fixture: its 2 comes from the template and happens to fit the
    // sequence.
    const int32 actual[] = {level.m_NeededAchievement, level.m_FleetSize,          level.m_NextRouteDelay,
                            level.m_GoldAmountBuy,     level.m_GoldAmountSell,     level.m_GoldAmountMaxBonus,
                            level.m_TradeSlotCapacity, level.m_TradeSlotCount,     level.m_FirstRouteDelay,
                            level.m_MinTradeAmount,    level.m_BaseTradeAmount,    level.m_MinTradeEmphasisMod,
                            level.m_MaxTradeEmphasisMod, level.m_ShipType};
    const int32 expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << i;
    }
    // Naming only "Wood" zeroes the default's "Tools".
    EXPECT_EQ(corsair.m_TradeEmphasisBuy[Good("Wood")], 20);
    EXPECT_EQ(corsair.m_TradeEmphasisBuy[Good("Tools")], 0);
    // The sell row has no default at all, so this value can only have been read from the fixture.
    EXPECT_EQ(corsair.m_TradeEmphasisSell[Good("Iron")], 30);
    // The seventeen other factions get the default record with its list.
    const SBalancingMerchantFleet& orient = *balancing->GetMerchantFleetSettings(FactionFromName("Orient", -1));
    // The default list stands in for a faction that is not named, and its level is indexed in the
    // next lines.
    ASSERT_EQ(orient.m_FleetLevel.size(), 1u);
    EXPECT_EQ(orient.m_FleetLevel[0].m_ShipType, 104001);
    // The default level names just a ship, so its size of 2 shows that the template was also
    // applied while the class defaults were being read.
    EXPECT_EQ(orient.m_FleetLevel[0].m_FleetSize, 2);
    // Orient takes the row as it stands in the defaults, Tools included. For Corsair the same good
    // reads 0, because there the row was named.
    EXPECT_EQ(orient.m_TradeEmphasisBuy[Good("Tools")], 5);
}

// Four blocks without lists. Inventor and ships are plain fields in sequence; pilgrimage and
// diplomacy add rows keyed by population level or by intensity.
TEST_F(BalancingRecordsTest, InventorPilgrimageDiplomacyAndShips)
{
    // Only diplomacy has defaults here, one in a row and one in a plain field. The fixture names
    // the row but not the field, so the two must fare differently.
    ReadClassDefaults("<Diplomacy><DiplomacyIntensityFactor><medium>50</medium></DiplomacyIntensityFactor>"
                      "<SmallTalkDelay>60000</SmallTalkDelay></Diplomacy>");
    // Each diplomacy row names a single cell with a number of its own, so a row read into another
    // row's field would show a 0 or a foreign number.
    SPropertyTestChain chain = Chain(
        "", "<Inventor><Rewardpool>1</Rewardpool><InventionProbabilityMin>2</InventionProbabilityMin>"
            "<InventionProbabilityMax>3</InventionProbabilityMax><InventionCheckIntervalMin>4"
            "</InventionCheckIntervalMin><InventionCheckIntervalMax>5</InventionCheckIntervalMax>"
            "<ShipProductionBoostPercent>6</ShipProductionBoostPercent><UnitProductionBoostPercent>7"
            "</UnitProductionBoostPercent><MonumentProductionBoostPercent>8</MonumentProductionBoostPercent></Inventor>"
            "<Pilgrimage><EpiphanyProbabilityMax>2</EpiphanyProbabilityMax><PilgrimageHonourPerMinute><Nobleman>9"
            "</Nobleman></PilgrimageHonourPerMinute><PilgrimageMaxTime>10</PilgrimageMaxTime></Pilgrimage>"
            "<Diplomacy><DiplomacyHonourAmount><Peasant>1</Peasant></DiplomacyHonourAmount>"
            "<DiplomacyPactCost><Citizen>2</Citizen></DiplomacyPactCost><DiplomacyPactDuration>3"
            "</DiplomacyPactDuration><DiplomacyIntensityFactor><high>4</high></DiplomacyIntensityFactor>"
            "<ThirdpartyMinMessageShowTime>5</ThirdpartyMinMessageShowTime><DiplomacyHonourPerIntensity><low>6"
            "</low></DiplomacyHonourPerIntensity><DiplomacyFactionsTributeAmount><Patrician>7</Patrician>"
            "</DiplomacyFactionsTributeAmount><CreditSuccessPercentage><medium>8</medium></CreditSuccessPercentage>"
            "<TributeSuccessPercentage><high>9</high></TributeSuccessPercentage>"
            "<DiplomacyFactionsCreditMoneyPercentage><low>10</low></DiplomacyFactionsCreditMoneyPercentage>"
            "<DiplomacyFactionsMoneyCapForTribute>11</DiplomacyFactionsMoneyCapForTribute></Diplomacy>"
            "<ShipValues><ShipBuildWarehouseRadius>1</ShipBuildWarehouseRadius><ShipTradingDistance>2"
            "</ShipTradingDistance><InnerIslandFrameDistance>3</InnerIslandFrameDistance><OuterIslandFrameDistance>4"
            "</OuterIslandFrameDistance><OuterIslandBlockerDistance>5</OuterIslandBlockerDistance><ShipTradeTime>6"
            "</ShipTradeTime><EmptyTraderouteRoundCount>7</EmptyTraderouteRoundCount></ShipValues>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingInventor& inventor = *balancing->GetInventor();
    EXPECT_EQ(inventor.m_Rewardpool, 1);
    EXPECT_EQ(inventor.m_InventionProbabilityMin, 2);
    EXPECT_EQ(inventor.m_InventionProbabilityMax, 3);
    EXPECT_EQ(inventor.m_InventionCheckIntervalMin, 4);
    EXPECT_EQ(inventor.m_InventionCheckIntervalMax, 5);
    EXPECT_EQ(inventor.m_ShipProductionBoostPercent, 6);
    EXPECT_EQ(inventor.m_UnitProductionBoostPercent, 7);
    EXPECT_EQ(inventor.m_MonumentProductionBoostPercent, 8);
    const SBalancingPilgrimage& pilgrimage = *balancing->GetPilgrimage();
    // The upper probability is given without a lower one, and each field is read by itself.
    EXPECT_EQ(pilgrimage.m_EpiphanyProbabilityMax, 2);
    EXPECT_EQ(pilgrimage.m_PilgrimageHonourPerMinute[Level("Nobleman")], 9);
    EXPECT_EQ(pilgrimage.m_PilgrimageMaxTime, 10);

    const SBalancingDiplomacy& diplomacy = *balancing->GetDiplomacy();
    // The intensity names are written in lower case, just as the elements in the fixture are. The
    // indexes are looked up once, as several rows use them.
    const int32 high = IntensityFromName("high", -1);
    const int32 medium = IntensityFromName("medium", -1);
    const int32 low = IntensityFromName("low", -1);
    EXPECT_EQ(diplomacy.m_DiplomacyHonourAmount[Level("Peasant")], 1);
    EXPECT_EQ(diplomacy.m_DiplomacyPactCost[Level("Citizen")], 2);
    EXPECT_EQ(diplomacy.m_DiplomacyPactDuration, 3);
    // "high" alone sets the default's "medium" to 0.
    EXPECT_EQ(diplomacy.m_DiplomacyIntensityFactor[high], 4);
    EXPECT_EQ(diplomacy.m_DiplomacyIntensityFactor[medium], 0);
    EXPECT_EQ(diplomacy.m_DiplomacyIntensityFactor[low], 0);
    // The delay keeps its default of 60000 although the asset has a "Diplomacy" element. Clearing
    // applies to the row that is named, not to the block around it.
    EXPECT_EQ(diplomacy.m_SmallTalkDelay, 60000);
    EXPECT_EQ(diplomacy.m_ThirdpartyMinMessageShowTime, 5);
    EXPECT_EQ(diplomacy.m_DiplomacyHonourPerIntensity[low], 6);
    EXPECT_EQ(diplomacy.m_DiplomacyFactionsTributeAmount[Level("Patrician")], 7);
    EXPECT_EQ(diplomacy.m_CreditSuccessPercentage[medium], 8);
    EXPECT_EQ(diplomacy.m_TributeSuccessPercentage[high], 9);
    EXPECT_EQ(diplomacy.m_DiplomacyFactionsCreditMoneyPercentage[low], 10);
    EXPECT_EQ(diplomacy.m_DiplomacyFactionsMoneyCapForTribute, 11);

    const SBalancingShipValues& ships = *balancing->GetShipValues();
    const int32 actual[] = {ships.m_ShipBuildWarehouseRadius, ships.m_ShipTradingDistance,
                            ships.m_InnerIslandFrameDistance, ships.m_OuterIslandFrameDistance,
                            ships.m_OuterIslandBlockerDistance, ships.m_ShipTradeTime,
                            ships.m_EmptyTraderouteRoundCount};
    // The fixture numbers the seven fields from 1 in the order of the array, so the expected value
    // is the index plus one: the trade time, at index 5, is 6.
    for (int32 i = 0; i < 7; ++i) {
        EXPECT_EQ(actual[i], i + 1) << i;
    }
}

// Two blocks with a list, a table and a text, read once with these elements present and once
// without them, since the outcome differs for each kind.
TEST_F(BalancingRecordsTest, TransporterAndMilitary)
{
    // The cart list has both a template (500) and a default list (1), so the result tells which of
    // them was used. The boost has just a template, and the effect text is a plain default of the
    // block.
    ReadClassDefaults("<Transporter><ContainerValues><CartGUIDs><guid>500</guid></CartGUIDs></ContainerValues>"
                      "<CartGUIDs><Item><guid>1</guid></Item></CartGUIDs></Transporter>"
                      "<Military><ContainerValues><MilitarySupplyBoost><BoostFactor>4096</BoostFactor>"
                      "</MilitarySupplyBoost></ContainerValues><RangeCombatImpactEffect>fx_default"
                      "</RangeCombatImpactEffect></Military>");
    // The second cart item is empty, the boost names one of the eight states, and the effect text
    // is present without content.
    SPropertyTestChain chain = Chain(
        "", "<Transporter><MarketWagonStreetSpeedup>6144</MarketWagonStreetSpeedup><PickupPrio><Wood>3</Wood>"
            "</PickupPrio><IntermediateGoodsMinTransportAmount>4</IntermediateGoodsMinTransportAmount>"
            "<QuickTransportCooldown>5</QuickTransportCooldown><CartGUIDs><Item><guid>77</guid></Item><Item></Item>"
            "</CartGUIDs></Transporter>"
            "<Military><CastleTakeoverHitpointPercentage>1</CastleTakeoverHitpointPercentage>"
            "<MilitaryClaimResidentPrecondition><Citizen>2</Citizen></MilitaryClaimResidentPrecondition>"
            "<MilitaryClaimMax>3</MilitaryClaimMax><ShipClaimResidentPrecondition><Patrician>4</Patrician>"
            "</ShipClaimResidentPrecondition><ShipClaimMax>5</ShipClaimMax><FriendlyFirePercentageSupport>6"
            "</FriendlyFirePercentageSupport><FriendlyFirePercentageAttack>7</FriendlyFirePercentageAttack>"
            "<MilitarySupplyBoost><Sieged><BoostFactor>8192</BoostFactor></Sieged></MilitarySupplyBoost>"
            "<RangeCombatImpactEffect></RangeCombatImpactEffect><WarehouseTakeoverDecreaseRate>9"
            "</WarehouseTakeoverDecreaseRate></Military>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingTransporter& transporter = *balancing->GetTransporter();
    EXPECT_EQ(transporter.m_MarketWagonStreetSpeedup, 6144);
    EXPECT_EQ(transporter.m_PickupPrio[Good("Wood")], 3);
    EXPECT_EQ(transporter.m_IntermediateGoodsMinTransportAmount, 4);
    EXPECT_EQ(transporter.m_QuickTransportCooldown, 5);
    // The empty item becomes 500 from the template. The 1 of the default list must not appear,
    // because the list element is present.
    EXPECT_EQ(transporter.m_CartGUIDs, (std::vector<int32>{77, 500}));

    const SBalancingMilitary& military = *balancing->GetMilitary();
    EXPECT_EQ(military.m_CastleTakeoverHitpointPercentage, 1);
    EXPECT_EQ(military.m_MilitaryClaimResidentPrecondition[Level("Citizen")], 2);
    EXPECT_EQ(military.m_MilitaryClaimMax, 3);
    EXPECT_EQ(military.m_ShipClaimResidentPrecondition[Level("Patrician")], 4);
    EXPECT_EQ(military.m_ShipClaimMax, 5);
    EXPECT_EQ(military.m_FriendlyFirePercentageSupport, 6);
    EXPECT_EQ(military.m_FriendlyFirePercentageAttack, 7);
    // Sieged has its own 8192, and Idle, not named in the same table, has the template's 4096.
    EXPECT_EQ(military.m_MilitarySupplyBoost[ArmyStateFromName("Sieged", -1)], 8192);
    EXPECT_EQ(military.m_MilitarySupplyBoost[ArmyStateFromName("Idle", -1)], 4096);
    // An empty text element empties the default block's text.
    EXPECT_STREQ(military.m_RangeCombatImpactEffect.GetString(), "");
    EXPECT_EQ(military.m_WarehouseTakeoverDecreaseRate, 9);

    // Without "MilitarySupplyBoost" all eight take the default boost; without
    // the text element the text is the default block's.
    SPropertyTestChain plain =
        Chain("", "<Military><ShipClaimMax>1</ShipClaimMax></Military><Transporter></Transporter>");
    // Taken from the second chain, whose "Military" element names one unrelated field: the block
    // is present, but the boost table and the text are not.
    const SBalancingMilitary& defaulted = *plain.m_pAsset->GetBalancing()->GetMilitary();
    for (int32 state = 0; state < kArmyStateCount; ++state) {
        EXPECT_EQ(defaulted.m_MilitarySupplyBoost[state], 4096) << state;
    }
    EXPECT_STREQ(defaulted.m_RangeCombatImpactEffect.GetString(), "fx_default");
    // An empty "Transporter" element is not an empty list. The list element inside it is missing,
    // so the default list with its single 1 stays.
    EXPECT_EQ(plain.m_pAsset->GetBalancing()->GetTransporter()->m_CartGUIDs, (std::vector<int32>{1}));
}

// --- presentation ------------------------------------------------------------

TEST_F(BalancingRecordsTest, PresentationKeys)
{
    // The cursor and music values are default rows for whole tables, while the ping sound is a
    // default of one field in a block.
    ReadClassDefaults("<MousecursorFiles><CursorFile>cursor.ani</CursorFile><CursorName>arrow</CursorName>"
                      "</MousecursorFiles><MusicGuids><MusicGuid>9</MusicGuid></MusicGuids>"
                      "<UISounds><MinimapPing>300</MinimapPing></UISounds>");
    // The parent sets two sequence IDs and the asset names only one of them again, which decides
    // between merging and clearing. The cursor "Normal_Flash" has an empty file, and "NoList" is
    // given a GUID that must not turn up anywhere.
    SPropertyTestChain chain = Chain(
        "<SequenceIDs><stand01>1</stand01><walk01>2</walk01></SequenceIDs>",
        "<MousecursorFiles><Normal><CursorFile>normal.cur</CursorFile></Normal><Normal_Flash><CursorFile>"
        "</CursorFile></Normal_Flash></MousecursorFiles><SequenceIDs><walk01>5</walk01></SequenceIDs>"
        "<MusicGuids><musiclist_orient><MusicGuid>20</MusicGuid></musiclist_orient><NoList><MusicGuid>21</MusicGuid>"
        "</NoList></MusicGuids><UISounds><PlaceBuildingNegative>1</PlaceBuildingNegative><PlaceWallNegative>23"
        "</PlaceWallNegative></UISounds><SpecialGUIDS><TreeBuildCost>1</TreeBuildCost><KontorGUID>101001"
        "</KontorGUID><SilverShipGUID>15</SilverShipGUID></SpecialGUIDS>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingMousecursorFile& normal = *balancing->GetMousecursorFile(MouseIconFromName("Normal", -1));
    EXPECT_STREQ(normal.m_CursorFile.GetString(), "normal.cur");
    // The file is Normal's own and the name is the default row's: texts fall back one by one like
    // numbers.
    EXPECT_STREQ(normal.m_CursorName.GetString(), "arrow");
    // The empty element counts as a value, so the default "cursor.ani" must not come through.
    EXPECT_STREQ(balancing->GetMousecursorFile(MouseIconFromName("Normal_Flash", -1))->m_CursorFile.GetString(), "");
    // The first and the last cursor are read by index to show that the default row fills the table
    // from end to end.
    EXPECT_STREQ(balancing->GetMousecursorFile(0)->m_CursorFile.GetString(), "cursor.ani");
    EXPECT_STREQ(balancing->GetMousecursorFile(kMouseCursorCount - 1)->m_CursorName.GetString(), "arrow");

    EXPECT_EQ(balancing->GetSequenceID(AnimationSequenceFromName("walk01", -1)), 5);
    // The parent's 1 is gone, because naming "SequenceIDs" clears the whole row before the asset's
    // cells are read. Leaving the element out would be the way to inherit it.
    EXPECT_EQ(balancing->GetSequenceID(AnimationSequenceFromName("stand01", -1)), 0);

    EXPECT_EQ(*balancing->GetMusicGuid(MusicFromName("musiclist_orient", -1)), 20);
    // Every list but the one named must show the default 9. The loop also rules out that the 21
    // given for "NoList" was stored in any of the slots.
    for (int32 list = 0; list < kMusicListCount; ++list) {
        if (list != MusicFromName("musiclist_orient", -1)) {
            EXPECT_EQ(*balancing->GetMusicGuid(list), 9) << list;
        }
    }
    const SBalancingUISounds& sounds = *balancing->GetUISounds();
    EXPECT_EQ(sounds.m_PlaceBuildingNegative, 1);
    EXPECT_EQ(sounds.m_PlaceWallNegative, 23);
    // The only sound with a class default, and it is not named by the asset. The next check finds
    // 0 for a sound that is set nowhere.
    EXPECT_EQ(sounds.m_MinimapPing, 300);
    EXPECT_EQ(sounds.m_DestroyBuilding, 0);
    const SBalancingSpecialGUIDs& guids = *balancing->GetSpecialGUIDs();
    EXPECT_EQ(guids.m_TreeBuildCost, 1);
    EXPECT_EQ(guids.m_KontorGUID, 101001);
    EXPECT_EQ(guids.m_SilverShipGUID, 15);
    EXPECT_EQ(guids.m_FortGUID, 0);
}

// --- class-level defaults -------------------------------------------------------

TEST_F(BalancingRecordsTest, ClassDefaultsSurviveALaterReadThatLeavesAKeyOut)
{
    // The two reads are made in this order so that the second one changes the damage and is silent
    // about the radius. Class defaults add up over reads: the result is 8 from the second and 4
    // from the first.
    ReadClassDefaults("<Twister><Damage>3</Damage><DamageRadius>4</DamageRadius></Twister>");
    ReadClassDefaults("<Twister><Damage>8</Damage></Twister>");
    // A container without a parent and without content, so its twister can hold nothing but the
    // class defaults.
    std::unique_ptr<CPropertyDataContainer> defaults = Parentless("");
    EXPECT_EQ(defaults->GetBalancing()->GetTwister()->m_Damage, 8);
    EXPECT_EQ(defaults->GetBalancing()->GetTwister()->m_DamageRadius, 4);
}

// --- CopyFromDefaults ------------------------------------------------------------

TEST_F(BalancingRecordsTest, CopyFromDefaultsZeroesScalarsGridsAndClearedRowsOnly)
{
    // Each key has a number of its own, from 1 to 23 for the values that must be zeroed, in the
    // order in which they are read back below; 24, 25 and the text belong to what must stay. There
    // is no parent here, so the copy has no group to take values from.
    std::unique_ptr<CPropertyDataContainer> defaults = Parentless(
        "<DemandAmount><Peasant><Wood>1</Wood></Peasant></DemandAmount>"
        "<DemandEfficiency><Peasant><Wood>2</Wood></Peasant></DemandEfficiency>"
        "<TaxUpgradePercent><Peasant>3</Peasant></TaxUpgradePercent>"
        "<Citysize><Peasant><Small>4</Small></Peasant></Citysize>"
        "<MarketplaceTraderCount><happy><Peasant>5</Peasant></happy></MarketplaceTraderCount>"
        "<SequenceIDs><walk01>6</walk01></SequenceIDs><MaxPlayerTraderouteCount>7</MaxPlayerTraderouteCount>"
        "<ImpactSequenceIDs><Wood>8</Wood></ImpactSequenceIDs><RefillResourceThreshold>9</RefillResourceThreshold>"
        "<HarbourSize>10</HarbourSize><NeutralBuildingsDamagePerMinute><Kontor>11</Kontor>"
        "</NeutralBuildingsDamagePerMinute><NeutralBuildingsInfolayer><Kontor>12</Kontor></NeutralBuildingsInfolayer>"
        "<BaseStorage>13</BaseStorage><ResidenceUpgradeAmountMaxPercent><Peasant>14</Peasant>"
        "</ResidenceUpgradeAmountMaxPercent><EscortGroupRadius>15</EscortGroupRadius><EscortGroupWalkResponse>16"
        "</EscortGroupWalkResponse><EscortGroupAttackCancel>17</EscortGroupAttackCancel><PatrolEnemyWatchDist>18"
        "</PatrolEnemyWatchDist><PatrolEnemyFollowDist>19</PatrolEnemyFollowDist><PatrolHelpDist>20</PatrolHelpDist>"
        "<QuestPoints><Easy>21</Easy></QuestPoints><MaxCSPsPerWorldSize><Small>22</Small></MaxCSPsPerWorldSize>"
        "<GroupSelectionInterval>23</GroupSelectionInterval>"
        "<ProductCategory><Wood><Category>Food</Category></Wood></ProductCategory>"
        "<Twister><Damage>24</Damage></Twister>"
        "<FactionBuildingConstructionSettings><Item><LevelTooltip>25</LevelTooltip></Item>"
        "</FactionBuildingConstructionSettings>"
        "<MousecursorFiles><Normal><CursorFile>n.cur</CursorFile></Normal></MousecursorFiles>");
    // Not const like in the other tests, because the copy changes this very group.
    CPropertyDataBalancing* balancing = defaults->GetBalancing();
    const int32 peasant = Level("Peasant");
    const int32 wood = Good("Wood");
    // Checks two values before the call, since a fixture that was never read would make all the
    // zeros below pass without proving anything.
    ASSERT_EQ(balancing->GetHarbourSize(), 10);
    ASSERT_EQ(balancing->GetPatrolHelpDist(), 20);

    // Called directly on a group that already holds values. The call must reset some of its
    // members and leave others, which is why both kinds are filled first.
    balancing->CopyFromDefaults();
    // The getters return numbers of different types, and int64 takes them all in one braced list.
    // The null feature list asks for the stored value without upgrades, so a zero here is the
    // stored number itself.
    const int64 zeroed[] = {balancing->GetDemandAmount(peasant, wood, nullptr),
                            balancing->GetDemandEfficiency(peasant, wood),
                            balancing->GetTaxUpgradePercent(peasant, nullptr),
                            balancing->GetCitysize(peasant, kSmall),
                            balancing->GetMarketplaceTraderCount(ResidentSatisfactionFromName("happy", -1), peasant),
                            balancing->GetSequenceID(AnimationSequenceFromName("walk01", -1)),
                            balancing->GetMaxPlayerTraderouteCount(),
                            balancing->GetImpactSequenceID(ImpactMaterialFromName("Wood", -1)),
                            balancing->GetRefillResourceThreshold(),
                            balancing->GetHarbourSize(),
                            balancing->GetNeutralBuildingsDamagePerMinute(BuildingTypeFromName("Kontor", -1)),
                            balancing->GetNeutralBuildingsInfolayer(BuildingTypeFromName("Kontor", -1)),
                            balancing->GetBaseStorage(),
                            balancing->GetResidenceUpgradeAmountMaxPercent(peasant, nullptr),
                            balancing->GetEscortGroupRadius(),
                            balancing->GetEscortGroupWalkResponse(),
                            balancing->GetEscortGroupAttackCancel(),
                            balancing->GetPatrolEnemyWatchDist(),
                            balancing->GetPatrolEnemyFollowDist(),
                            balancing->GetPatrolHelpDist(),
                            balancing->GetQuestPoints(QuestDifficultyFromName("Easy", -1)),
                            balancing->GetMaxCSPsPerWorldSize(WorldSizeFromName("Small", -1)),
                            balancing->GetGroupSelectionInterval()};
    // Index i belongs to the fixture value i + 1: a failure at 9, for example, is the harbour
    // size, and it would show the 10 that was left over.
    for (size_t i = 0; i < std::size(zeroed); ++i) {
        EXPECT_EQ(zeroed[i], 0) << i;
    }
    // Tables, blocks, lists and texts are kept.
    EXPECT_EQ(*balancing->GetProductCategory(wood), Category("Food"));
    EXPECT_EQ(balancing->GetTwister()->m_Damage, 24);
    // The list must still have its entry before that entry is indexed.
    ASSERT_EQ(balancing->GetFactionBuildingConstructionSettings()->size(), 1u);
    EXPECT_EQ((*balancing->GetFactionBuildingConstructionSettings())[0].m_LevelTooltip, 25);
    EXPECT_STREQ(balancing->GetMousecursorFile(MouseIconFromName("Normal", -1))->m_CursorFile.GetString(), "n.cur");
}

// With a parent present, the asset's group starts as a copy of the parent's. The test asks for a
// deep copy: equal contents, separate storage, and an owner that is not taken over.
TEST_F(BalancingRecordsTest, CopyFromDefaultsCopiesTheParentsGroupDeeply)
{
    // The asset's own text is empty, so all it holds must have come through the copy. The parent
    // has one sample of each kind: a number, a grid cell, a list and a text.
    SPropertyTestChain chain =
        Chain("<HarbourSize>10</HarbourSize><DemandAmount><Nobleman><Water>5</Water></Nobleman></DemandAmount>"
              "<Categories><Food><Demands><Item><Ware>Bread</Ware></Item></Demands></Food></Categories>"
              "<Military><RangeCombatImpactEffect>fx</RangeCombatImpactEffect></Military>",
              "");
    const CPropertyDataBalancing* parent = chain.m_pParent->GetBalancing();
    const CPropertyDataBalancing* asset = chain.m_pAsset->GetBalancing();
    // Two separate groups are a precondition for the checks below. If both pointers were the same,
    // the equal values would say nothing about copying.
    ASSERT_NE(parent, asset);
    EXPECT_EQ(asset->GetHarbourSize(), 10);
    EXPECT_EQ(asset->GetDemandAmount(Level("Nobleman"), Good("Water"), nullptr), 5);
    ASSERT_EQ(asset->GetCategories(Category("Food"))->size(), 1u);
    // Compares the addresses of the two lists, not their contents. The next check then shows that
    // the contents are equal all the same.
    EXPECT_NE(asset->GetCategories(Category("Food")), parent->GetCategories(Category("Food")));
    EXPECT_EQ((*asset->GetCategories(Category("Food")))[0].m_Ware, Good("Bread"));
    EXPECT_STREQ(asset->GetMilitary()->m_RangeCombatImpactEffect.GetString(), "fx");
    // The back pointer must name the asset. A copy of every member of the parent's group would
    // have left it pointing at the parent.
    EXPECT_EQ(asset->GetOwner(), chain.m_pAsset.get());

    // Replacing the parent later leaves the copy as it was.
    chain.m_pParent.reset();
    // Reads the list again after the chain has let go of the parent. A list shared with the parent
    // would be gone by now. The local pointer to the parent's group must not be used from here on,
    // while the asset's is still held by the chain.
    EXPECT_EQ((*asset->GetCategories(Category("Food")))[0].m_Ware, Good("Bread"));
}

// --- upgraded getters ------------------------------------------------------------

TEST_F(BalancingRecordsTest, UpgradedGettersApplyTheGlobalUpgrades)
{
    // The stored numbers are chosen so that each modifier gives a different result from its base,
    // and 7 is odd so that half of it leaves a fraction.
    SPropertyTestChain chain = Chain(
        "", "<DemandAmount><Peasant><Wood>10</Wood><Tools>4</Tools></Peasant><Citizen><Wood>25</Wood></Citizen>"
            "</DemandAmount><TaxUpgradePercent><Peasant>100</Peasant><Citizen>7</Citizen></TaxUpgradePercent>"
            "<ResidenceUpgradeAmountMaxPercent><Citizen>200</Citizen></ResidenceUpgradeAmountMaxPercent>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    CPropertyTestFeatures features;
    // In Modifier the flag tells a percentage (true) from an absolute amount (false). This feature
    // therefore takes 20 per cent off Wood, adds a plain 20 to Peasant's tax and 50 per cent to
    // Citizen's.
    features.Add("<GlobalUpgrade><DemandAmount>" + Modifier("Wood", true, -20) +
                 "</DemandAmount><TaxUpgradePercent>" + Modifier("Peasant", false, 20) + Modifier("Citizen", true, 50) +
                 "</TaxUpgradePercent><ResidenceUpgradeAmountMaxPercent>" + Modifier("Citizen", true, 10) +
                 "</ResidenceUpgradeAmountMaxPercent></GlobalUpgrade>");
    // A second feature touches the same value, so the order of the steps can be seen: raising 100
    // by 10 per cent first and then adding 20 would give 130 and not the 132 expected below.
    features.Add("<GlobalUpgrade><TaxUpgradePercent>" + Modifier("Peasant", true, 10) +
                 "</TaxUpgradePercent></GlobalUpgrade>");
    // A feature without the global upgrade group is skipped.
    features.Add("<FactoryUpgrade></FactoryUpgrade>");
    // Built after the last feature has been added. It is declared after the features it was made
    // from, so they outlive it.
    const SFeatureList list(features.List());

    // The good's modifier applies at every level.
    EXPECT_EQ(balancing->GetDemandAmount(Level("Peasant"), Good("Wood"), list), 8);
    // 25 less 20 per cent is 20. The modifier names only the good, yet it works on Citizen's
    // amount just as it turns Peasant's 10 into 8.
    EXPECT_EQ(balancing->GetDemandAmount(Level("Citizen"), Good("Wood"), list), 20);
    // No modifier names Tools, so the stored 4 comes back although the list is not empty.
    EXPECT_EQ(balancing->GetDemandAmount(Level("Peasant"), Good("Tools"), list), 4);
    // 100 + 20 absolute, then 10 per cent of 120.
    EXPECT_EQ(balancing->GetTaxUpgradePercent(Level("Peasant"), list), 132);
    // 7 + 50 per cent truncates to 10.
    EXPECT_EQ(balancing->GetTaxUpgradePercent(Level("Citizen"), list), 10);
    // 200 plus 10 per cent is 220. Only the first feature has this element, and the second one
    // must add nothing.
    EXPECT_EQ(balancing->GetResidenceUpgradeAmountMaxPercent(Level("Citizen"), list), 220);
    // Peasant has neither a stored value nor a modifier, and stays 0.
    EXPECT_EQ(balancing->GetResidenceUpgradeAmountMaxPercent(Level("Peasant"), list), 0);

    // No list, or an empty one, gives the stored values.
    const std::vector<CFeatureDataContainer*> none;
    // Covers both ways of having no features. The empty vector is a named variable and not a
    // temporary, so it lives through the whole loop.
    for (const SFeatureList& empty : {SFeatureList(nullptr), SFeatureList(none)}) {
        // The same level and good gave 8 with the upgrades. Getting 10 again shows that the
        // upgraded getters work out their result anew and leave the stored value alone.
        EXPECT_EQ(balancing->GetDemandAmount(Level("Peasant"), Good("Wood"), empty), 10);
        EXPECT_EQ(balancing->GetTaxUpgradePercent(Level("Peasant"), empty), 100);
        EXPECT_EQ(balancing->GetResidenceUpgradeAmountMaxPercent(Level("Citizen"), empty), 200);
    }
}

// --- the keys of later themes -----------------------------------------------------

TEST_F(BalancingRecordsTest, LaterKeysInFileOrderReadTheirRecords)
{
    // The first element is not checked itself; it stands ahead of the others to show that reading
    // goes on to the keys after it. The elements are in file order and do not follow the order of
    // the checks.
    SPropertyTestChain chain =
        Chain("", "<EndlessGamePresets><Easy></Easy></EndlessGamePresets><PatrolEnemyWatchDist>4096"
                  "</PatrolEnemyWatchDist><PatrolEnemyFollowDist>8192</PatrolEnemyFollowDist><PatrolHelpDist>-1"
                  "</PatrolHelpDist><EscortGroupWalkResponse>2</EscortGroupWalkResponse><EscortGroupAttackCancel>3"
                  "</EscortGroupAttackCancel><OrientTitles><Item></Item></OrientTitles>"
                  "<CheckBuildmenuGuids><Item></Item></CheckBuildmenuGuids>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    EXPECT_EQ(balancing->GetPatrolEnemyWatchDist(), 4096);
    EXPECT_EQ(balancing->GetPatrolEnemyFollowDist(), 8192);
    // The -1 must come back as it is, neither replaced by a default nor turned into 0.
    EXPECT_EQ(balancing->GetPatrolHelpDist(), -1);
    EXPECT_EQ(balancing->GetEscortGroupWalkResponse(), 2);
    EXPECT_EQ(balancing->GetEscortGroupAttackCancel(), 3);
    // An empty item is one entry of the default GUID (0).
    EXPECT_EQ(*balancing->GetOrientTitles(), std::vector<int32>{0});
    // The same rule for the second list of GUIDs: an empty item makes a list of one zero, which is
    // not the same as an empty list.
    EXPECT_EQ(*balancing->GetCheckBuildmenuGuids(), std::vector<int32>{0});
}
