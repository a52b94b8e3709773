// The six reading modes of the Balancing group, each on a fixture of its
// own, with and without a parent container.

#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The class-level defaults are process-wide: each test restores them.
class BalancingModesTest : public ::testing::Test {
protected:
    // The member is a value copy on purpose: TearDown assigns through what GetClassDefaults()
    // returns, so that is the shared object itself, and a saved reference would change along with
    // whatever a test reads into it.
    void SetUp() override { m_Saved = CPropertyDataBalancing::GetClassDefaults(); }
    // GoogleTest runs TearDown even when a fatal assertion ends the test body early, so the next
    // test still starts from the saved defaults.
    void TearDown() override { CPropertyDataBalancing::GetClassDefaults() = m_Saved; }

    // Takes the keys of a class-level block, where a table's value key stands directly under the
    // table without a row name. Call it before building containers: a group takes these defaults
    // while it is being read, so a later call leaves groups already read as they were.
    static void ReadClassDefaults(const std::string& inner)
    {
        CPropertyTestDocument document("<Balancing>" + inner + "</Balancing>");
        // A fatal assertion returns only from this helper. The calling test goes on and then
        // reports follow-up failures against defaults that were never read.
        ASSERT_TRUE(document.IsOpen());
        CPropertyDataContainer::ReadClassDefaults(document.Archive());
    }
    // The defaults container's group: no parent.
    static std::unique_ptr<CPropertyDataContainer> Parentless(const std::string& keys)
    {
        auto container = std::make_unique<CPropertyDataContainer>(nullptr, false);
        // The Balancing element is written even when no keys are given, so the container gets a
        // group in which every key is absent.
        ReadGroups(*container, "<Balancing>" + keys + "</Balancing>");
        return container;
    }
    // Builds a parent and an asset that both hold a Balancing element. An empty string for the
    // asset therefore means "group present, key silent", which is not the same as having no group
    // at all; a test that needs a parent without the group has to build its containers by hand.
    static SPropertyTestChain Chain(const std::string& parentKeys, const std::string& assetKeys)
    {
        return MakeChain("<Balancing>" + parentKeys + "</Balancing>", "<Balancing>" + assetKeys + "</Balancing>");
    }

    SBalancingClassDefaults m_Saved;
};

// The indices are looked up by name, so the expectations do not depend on the numeric order of the
// enumerations.
const int32 kPeasant = PopulationLevelFromName("Peasant", -1);
const int32 kCitizen = PopulationLevelFromName("Citizen", -1);
const int32 kWood = ProductFromName("Wood", -1);
const int32 kTools = ProductFromName("Tools", -1);
const int32 kStone = ProductFromName("Stone", -1);
const int32 kFood = DemandCategoryFromName("Food", -1);
const int32 kDrink = DemandCategoryFromName("Drink", -1);
const int32 kClothes = DemandCategoryFromName("Clothes", -1);

} // namespace

// --- mode 1: scalar ----------------------------------------------------------

TEST_F(BalancingModesTest, ScalarReadsOrKeepsTheInheritedValue)
{
    // With 12 fraction bits, 8192 is a distance of 2 (8192 / 4096). The asset names none of the
    // three keys, so each value has to come from the parent.
    SPropertyTestChain inherit = Chain("<HarbourSize>5</HarbourSize><EscortGroupRadius>8192</EscortGroupRadius>"
                                       "<GroupSelectionInterval>300</GroupSelectionInterval>",
                                       "");
    EXPECT_EQ(inherit.m_pAsset->GetBalancing()->GetHarbourSize(), 5);
    EXPECT_EQ(inherit.m_pAsset->GetBalancing()->GetEscortGroupRadius(), 8192);
    EXPECT_EQ(inherit.m_pAsset->GetBalancing()->GetGroupSelectionInterval(), 300);

    // Both values test the limits of the reader: -7 must keep its sign, and 6000000000 would come
    // out as 1705032704 if it were cut to 32 bits.
    SPropertyTestChain own = Chain("<HarbourSize>5</HarbourSize><EscortGroupRadius>8192</EscortGroupRadius>",
                                   "<HarbourSize>-7</HarbourSize><EscortGroupRadius>6000000000</EscortGroupRadius>");
    EXPECT_EQ(own.m_pAsset->GetBalancing()->GetHarbourSize(), -7);
    // A 20.12 distance is the raw 64-bit integer and may exceed 32 bits.
    EXPECT_EQ(own.m_pAsset->GetBalancing()->GetEscortGroupRadius(), 6000000000LL);
    // The parent keeps its own values.
    EXPECT_EQ(own.m_pParent->GetBalancing()->GetHarbourSize(), 5);
}

// --- mode 2: grid ------------------------------------------------------------

TEST_F(BalancingModesTest, GridChangesOnlyTheEntriesGiven)
{
    // A grid is merged cell by cell. For the peasants, Wood goes from 10 to 11 while Tools keeps
    // the parent's 3; the citizens' Wood stays 20 because the asset's 99 sits under a row name
    // that does not match.
    const std::string parent = "<DemandAmount><Peasant><Wood>10</Wood><Tools>3</Tools></Peasant>"
                               "<Citizen><Wood>20</Wood></Citizen></DemandAmount>"
                               "<Citysize><Peasant><Small>4</Small><ExtraLarge>9</ExtraLarge></Peasant></Citysize>";
    // One level holding one good; a lower-case and an unknown row are ignored.
    SPropertyTestChain chain = Chain(parent, "<DemandAmount><Peasant><Wood>11</Wood></Peasant>"
                                             "<citizen><Wood>99</Wood></citizen><Farmer><Wood>98</Wood></Farmer>"
                                             "</DemandAmount><Citysize><Peasant><Small>6</Small></Peasant></Citysize>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    EXPECT_EQ(balancing->GetDemandAmount(kPeasant, kWood, nullptr), 11);
    EXPECT_EQ(balancing->GetDemandAmount(kPeasant, kTools, nullptr), 3);
    EXPECT_EQ(balancing->GetDemandAmount(kCitizen, kWood, nullptr), 20);
    // Neither the parent nor the asset names this cell, so it holds the grid's starting value of
    // zero.
    EXPECT_EQ(balancing->GetDemandAmount(kCitizen, kTools, nullptr), 0);
    const int32 small = CitySizeClassFromName("Small", -1);
    const int32 large = CitySizeClassFromName("ExtraLarge", -1);
    // The second grid follows the same rule: Small changes from 4 to 6, and ExtraLarge, which the
    // asset leaves out, stays 9.
    EXPECT_EQ(balancing->GetCitysize(kPeasant, small), 6);
    EXPECT_EQ(balancing->GetCitysize(kPeasant, large), 9);

    // The satisfaction comes first.
    SPropertyTestChain traders =
        Chain("", "<MarketplaceTraderCount><happy><Citizen>3</Citizen></happy></MarketplaceTraderCount>");
    EXPECT_EQ(traders.m_pAsset->GetBalancing()->GetMarketplaceTraderCount(ResidentSatisfactionFromName("happy", -1),
                                                                          kCitizen),
              3);
    // Another satisfaction row for the same level stays zero, so the 3 was stored under its own
    // row only. The check relies on "happy" not being the satisfaction with index 0.
    EXPECT_EQ(traders.m_pAsset->GetBalancing()->GetMarketplaceTraderCount(0, kCitizen), 0);
}

// --- mode 3: cleared row -----------------------------------------------------

TEST_F(BalancingModesTest, ClearedRowZeroesWhatThePresentElementDoesNotName)
{
    // Unlike a grid, a row of this mode is zeroed as soon as its element is present, and only then
    // are the named entries read. The two keys are there to show that clearing one leaves the
    // other inherited.
    const std::string parent = "<TaxUpgradePercent><Peasant>5</Peasant><Citizen>6</Citizen></TaxUpgradePercent>"
                               "<ImpactSequenceIDs><Stone>1</Stone><Wood>2</Wood><Water>3</Water></ImpactSequenceIDs>";
    // One case: the asset's keys and the four values expected after reading them over the fixed
    // parent. Water has no field because its expectation is derived from m_Stone.
    struct SCase {
        const char* m_Keys;
        int32 m_Peasant;
        int32 m_Citizen;
        int32 m_Stone;
        int32 m_Wood;
    };
    // In the second case Peasant becomes 9 and Citizen drops from 6 to 0, while the untouched
    // impact row stays 1 and 2. In the last case the roles swap: Stone drops from 1 to 0, Wood
    // becomes 7, and the tax row stays 5 and 6.
    const SCase cases[] = {
        {"", 5, 6, 1, 2},
        {"<TaxUpgradePercent><Peasant>9</Peasant></TaxUpgradePercent>", 9, 0, 1, 2},
        {"<TaxUpgradePercent></TaxUpgradePercent>", 0, 0, 1, 2},
        // Row names are matched exactly, so a lower-case one reads nothing.
        {"<TaxUpgradePercent><peasant>9</peasant></TaxUpgradePercent>", 0, 0, 1, 2},
        {"<ImpactSequenceIDs><Wood>7</Wood></ImpactSequenceIDs>", 5, 6, 0, 7},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        // The chain is built anew for each case, so a row cleared by one case cannot affect the
        // next.
        SPropertyTestChain chain = Chain(parent, c.m_Keys);
        const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
        EXPECT_EQ(balancing->GetTaxUpgradePercent(kPeasant, nullptr), c.m_Peasant);
        EXPECT_EQ(balancing->GetTaxUpgradePercent(kCitizen, nullptr), c.m_Citizen);
        EXPECT_EQ(balancing->GetImpactSequenceID(ImpactMaterialFromName("Stone", -1)), c.m_Stone);
        EXPECT_EQ(balancing->GetImpactSequenceID(ImpactMaterialFromName("Wood", -1)), c.m_Wood);
        // Stone is 0 only where the impact row was cleared, and there Water loses its 3 as well. A
        // new case that clears the row but names Stone, or one that names Water, would break this
        // shortcut and need a field of its own.
        EXPECT_EQ(balancing->GetImpactSequenceID(ImpactMaterialFromName("Water", -1)),
                  c.m_Stone == 0 ? 0 : 3);
    }
}

TEST_F(BalancingModesTest, ClearedRowsOfTheLaterKeysAreRead)
{
    // The asset names QuestPoints only. That row is cleared, so Easy 1 and Hard 3 become 0 beside
    // the new Normal 5, while the world size row keeps the parent's 2 and 8.
    SPropertyTestChain chain =
        Chain("<QuestPoints><Easy>1</Easy><Hard>3</Hard></QuestPoints>"
              "<MaxCSPsPerWorldSize><Small>2</Small><Extralarge>8</Extralarge></MaxCSPsPerWorldSize>",
              "<QuestPoints><Normal>5</Normal></QuestPoints>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    EXPECT_EQ(balancing->GetQuestPoints(QuestDifficultyFromName("Easy", -1)), 0);
    EXPECT_EQ(balancing->GetQuestPoints(QuestDifficultyFromName("Normal", -1)), 5);
    EXPECT_EQ(balancing->GetQuestPoints(QuestDifficultyFromName("Hard", -1)), 0);
    EXPECT_EQ(balancing->GetMaxCSPsPerWorldSize(WorldSizeFromName("Small", -1)), 2);
    // The world size is spelled "Extralarge" and the city size class "ExtraLarge"; keep each
    // spelling with its own lookup.
    EXPECT_EQ(balancing->GetMaxCSPsPerWorldSize(WorldSizeFromName("Extralarge", -1)), 8);
}

// --- mode 4: defaulted table -------------------------------------------------

TEST_F(BalancingModesTest, DefaultedTableWithoutParentStartsFromTheClassDefault)
{
    // Category stands directly under the table here, so it applies to every product row rather
    // than to one good.
    ReadClassDefaults("<ProductCategory><Category>Food</Category></ProductCategory>");

    // No element at all: every row is the class default.
    std::unique_ptr<CPropertyDataContainer> silent = Parentless("");
    for (int32 good = 0; good < kProductCount; ++good) {
        EXPECT_EQ(*silent->GetBalancing()->GetProductCategory(good), kFood) << good;
    }
    // One row given; an unknown category keeps the default row's value.
    std::unique_ptr<CPropertyDataContainer> one =
        Parentless("<ProductCategory><Wood><Category>Drink</Category></Wood>"
                   "<Tools><Category>Nothing</Category></Tools></ProductCategory>");
    EXPECT_EQ(*one->GetBalancing()->GetProductCategory(kWood), kDrink);
    // The row is present but its category cannot be resolved. It keeps the Food it was prefilled
    // with instead of falling to zero.
    EXPECT_EQ(*one->GetBalancing()->GetProductCategory(kTools), kFood);
    EXPECT_EQ(*one->GetBalancing()->GetProductCategory(0), kFood);
}

// The choice is made for the table as a whole. If the asset has no such element, it keeps the
// parent's complete table; if it has one, all rows restart from the class default and only the
// named rows are then changed.
TEST_F(BalancingModesTest, DefaultedTableReplacesTheInheritedTableWhenPresent)
{
    ReadClassDefaults("<ProductCategory><Category>Food</Category></ProductCategory>");
    const std::string parent = "<ProductCategory><Wood><Category>Drink</Category></Wood>"
                               "<Tools><Category>Clothes</Category></Tools></ProductCategory>";

    SPropertyTestChain keep = Chain(parent, "");
    EXPECT_EQ(*keep.m_pAsset->GetBalancing()->GetProductCategory(kWood), kDrink);
    EXPECT_EQ(*keep.m_pAsset->GetBalancing()->GetProductCategory(kTools), kClothes);
    // Stone is named nowhere. Its Food was filled in when the parent's table was read, and the
    // asset inherits it with the rest.
    EXPECT_EQ(*keep.m_pAsset->GetBalancing()->GetProductCategory(kStone), kFood);

    // Naming only "Stone" gives the other 67 goods the class default, not the parent's rows.
    SPropertyTestChain replace =
        Chain(parent, "<ProductCategory><Stone><Category>Clothes</Category></Stone></ProductCategory>");
    const CPropertyDataBalancing* balancing = replace.m_pAsset->GetBalancing();
    EXPECT_EQ(*balancing->GetProductCategory(kStone), kClothes);
    // The parent's Drink for Wood and Clothes for Tools are both gone, although the asset never
    // mentions either good.
    EXPECT_EQ(*balancing->GetProductCategory(kWood), kFood);
    EXPECT_EQ(*balancing->GetProductCategory(kTools), kFood);

    // A row element without the value key is the default row.
    SPropertyTestChain bare = Chain(parent, "<ProductCategory><Wood></Wood></ProductCategory>");
    EXPECT_EQ(*bare.m_pAsset->GetBalancing()->GetProductCategory(kWood), kFood);
}

// The containers are built by hand because Chain() would give the parent a Balancing group too.
TEST_F(BalancingModesTest, DefaultedTableOfAnAssetWithParentIsNotPrefilled)
{
    ReadClassDefaults("<MusicGuids><MusicGuid>77</MusicGuid></MusicGuids>");
    // The parent holds no Balancing group: the asset's group starts from its
    // construction values and no class default is applied where it is silent.
    auto parent = std::make_unique<CPropertyDataContainer>(nullptr, false);
    ReadGroups(*parent, "<Standard><GUID>5</GUID></Standard>");
    // The asset receives a plain pointer to its parent, so the parent must outlive it. Locals are
    // destroyed in reverse order, which puts the asset first.
    auto asset = std::make_unique<CPropertyDataContainer>(parent.get(), true);
    ReadGroups(*asset, "<Balancing><HarbourSize>3</HarbourSize></Balancing>");
    ASSERT_NE(asset->GetBalancing(), nullptr);
    for (int32 list = 0; list < kMusicListCount; ++list) {
        EXPECT_EQ(*asset->GetBalancing()->GetMusicGuid(list), 0) << list;
    }
    EXPECT_EQ(asset->GetBalancing()->GetHarbourSize(), 3);

    // This is a second read into the same container. The table is now present, so it is prefilled
    // from the class default before the named row is applied: list 0 becomes 5 and list 1 becomes
    // 77, where both were 0 after the first read.
    ReadGroups(*asset, "<Balancing><MusicGuids><Empty><MusicGuid>5</MusicGuid></Empty></MusicGuids></Balancing>");
    EXPECT_EQ(*asset->GetBalancing()->GetMusicGuid(0), 5);
    EXPECT_EQ(*asset->GetBalancing()->GetMusicGuid(1), 77);
    // The scalar read before is reset by the second read's own copy.
    EXPECT_EQ(asset->GetBalancing()->GetHarbourSize(), 0);
}

// --- mode 5: defaulted block -------------------------------------------------

TEST_F(BalancingModesTest, DefaultedBlockWithoutParent)
{
    ReadClassDefaults("<Thunderstorm><Radius>50</Radius><DurationMin>7</DurationMin></Thunderstorm>");

    std::unique_ptr<CPropertyDataContainer> silent = Parentless("");
    EXPECT_EQ(silent->GetBalancing()->GetThunderstorm()->m_Radius, 50);
    EXPECT_EQ(silent->GetBalancing()->GetThunderstorm()->m_DurationMin, 7);

    // A block falls back field by field. Radius is given as 80, DurationMin comes from the class
    // default as 7, and StormDamage, named in neither place, stays 0.
    std::unique_ptr<CPropertyDataContainer> own = Parentless("<Thunderstorm><Radius>80</Radius></Thunderstorm>");
    EXPECT_EQ(own->GetBalancing()->GetThunderstorm()->m_Radius, 80);
    EXPECT_EQ(own->GetBalancing()->GetThunderstorm()->m_DurationMin, 7);
    EXPECT_EQ(own->GetBalancing()->GetThunderstorm()->m_StormDamage, 0);
}

TEST_F(BalancingModesTest, DefaultedBlockWithParent)
{
    ReadClassDefaults("<Thunderstorm><Radius>50</Radius><DurationMin>7</DurationMin></Thunderstorm>");
    // Read on top of the class default, the parent's block comes to Radius 90, DurationMin 7 and
    // DurationMax 3. The silent asset below inherits exactly these three.
    const std::string parent = "<Thunderstorm><Radius>90</Radius><DurationMax>3</DurationMax></Thunderstorm>";

    SPropertyTestChain keep = Chain(parent, "");
    const SBalancingThunderstorm* kept = keep.m_pAsset->GetBalancing()->GetThunderstorm();
    EXPECT_EQ(kept->m_Radius, 90);
    EXPECT_EQ(kept->m_DurationMin, 7);
    EXPECT_EQ(kept->m_DurationMax, 3);

    // A present block starts from the class default, not from the parent's block.
    SPropertyTestChain own = Chain(parent, "<Thunderstorm><DurationMin>1</DurationMin></Thunderstorm>");
    const SBalancingThunderstorm* read = own.m_pAsset->GetBalancing()->GetThunderstorm();
    // Radius returns to the class default's 50 rather than the parent's 90, and DurationMax is 0
    // below because the parent's 3 is not carried over.
    EXPECT_EQ(read->m_Radius, 50);
    EXPECT_EQ(read->m_DurationMin, 1);
    EXPECT_EQ(read->m_DurationMax, 0);
}

// --- mode 6: item list -------------------------------------------------------

TEST_F(BalancingModesTest, ItemListReplacesEmptiesOrKeeps)
{
    // A LevelTooltip outside an item adds no entry to the list. It sets the starting value for
    // each item that is read later.
    ReadClassDefaults("<FactionBuildingConstructionSettings><LevelTooltip>44</LevelTooltip>"
                      "</FactionBuildingConstructionSettings>");
    const std::string parent = "<FactionBuildingConstructionSettings>"
                               "<Item><Level>Nomad</Level></Item><Item><Level>Ambassador</Level></Item>"
                               "</FactionBuildingConstructionSettings>";
    const int32 nomad = BuildMenuLevelFromName("Nomad", -1);
    const int32 ambassador = BuildMenuLevelFromName("Ambassador", -1);

    SPropertyTestChain keep = Chain(parent, "");
    const std::vector<SBalancingFactionBuildMenu>* kept =
        keep.m_pAsset->GetBalancing()->GetFactionBuildingConstructionSettings();
    // The size check is fatal because the lines after it index into the vector.
    ASSERT_EQ(kept->size(), 2u);
    EXPECT_EQ((*kept)[0].m_Level, nomad);
    EXPECT_EQ((*kept)[1].m_Level, ambassador);
    EXPECT_EQ((*kept)[1].m_LevelTooltip, 44);

    SPropertyTestChain empty =
        Chain(parent, "<FactionBuildingConstructionSettings></FactionBuildingConstructionSettings>");
    // A present element without items replaces the inherited two entries with none; the class
    // default does not become an item of its own.
    EXPECT_TRUE(empty.m_pAsset->GetBalancing()->GetFactionBuildingConstructionSettings()->empty());

    // "item" in any case counts; other children are skipped; document order is kept.
    SPropertyTestChain replace =
        Chain(parent, "<FactionBuildingConstructionSettings><item><Level>Military</Level><LevelTooltip>5"
                      "</LevelTooltip></item><Other><Level>Peasant</Level></Other><ITEM><Level>Ornament</Level></ITEM>"
                      "<Item /></FactionBuildingConstructionSettings>");
    const std::vector<SBalancingFactionBuildMenu>* replaced =
        replace.m_pAsset->GetBalancing()->GetFactionBuildingConstructionSettings();
    // The self-closing "Item" (read as "Item ") adds the default record.
    ASSERT_EQ(replaced->size(), 3u);
    EXPECT_EQ((*replaced)[0].m_Level, BuildMenuLevelFromName("Military", -1));
    EXPECT_EQ((*replaced)[0].m_LevelTooltip, 5);
    EXPECT_EQ((*replaced)[1].m_Level, BuildMenuLevelFromName("Ornament", -1));
    EXPECT_EQ((*replaced)[1].m_LevelTooltip, 44);
    // The class default sets no Level, so the bare item gets 0 there and 44 as its tooltip.
    EXPECT_EQ((*replaced)[2].m_Level, 0);
    EXPECT_EQ((*replaced)[2].m_LevelTooltip, 44);
}

// The written form matters for the tax row: an open and close pair with nothing between clears it,
// as the cleared-row cases show, whereas the self-closing form leaves the inherited 5. The item
// list is emptied by either form.
TEST_F(BalancingModesTest, SelfClosingListElementEmptiesTheListAndSelfClosingTableIsIgnored)
{
    const std::string parent =
        "<FactionBuildingConstructionSettings><Item><Level>Nomad</Level></Item></FactionBuildingConstructionSettings>"
        "<TaxUpgradePercent><Peasant>5</Peasant></TaxUpgradePercent>";
    SPropertyTestChain chain = Chain(parent, "<FactionBuildingConstructionSettings /><TaxUpgradePercent />");
    EXPECT_TRUE(chain.m_pAsset->GetBalancing()->GetFactionBuildingConstructionSettings()->empty());
    EXPECT_EQ(chain.m_pAsset->GetBalancing()->GetTaxUpgradePercent(kPeasant, nullptr), 5);
}

// --- the factory and the global pointer ---------------------------------------

TEST_F(BalancingModesTest, FactoryMakesTheFullGroup)
{
    CPropertyDataContainer container(nullptr, false);
    CPropertyData* group = container.CreateGroup(PROPERTYGROUP_BALANCING);
    ASSERT_NE(group, nullptr);
    // The factory returns the base type, so the cast checks which class was really created.
    EXPECT_NE(dynamic_cast<CPropertyDataBalancing*>(group), nullptr);
    // The test owns the group that CreateGroup returns and frees it through the base pointer,
    // which requires CPropertyData to have a virtual destructor.
    delete group;
}
