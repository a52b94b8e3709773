/*
 * Builds small XML texts in memory, reads them into property containers and compares what the
 * getters of CPropertyDataGUIBalancing give back. Helpers at the top assemble the XML and load it
 * along one of two paths: a lone container, or a parent and asset pair that shows inheritance. A
 * third helper fills the class defaults, which are process-wide, so a test sets up its guard
 * before it reads anything. The tests then pin which source wins for each kind of data: the
 * asset's own text, the class default, the parent's value or the initial value. Table and
 * plain-key tests run from arrays of member function pointers, so a new key of those kinds needs
 * just one more row.
 */
#include "data/PropertyDataContainer.h"
#include "data/UpgradedValue.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The user interface tuning group: tables, plain keys, entries, lists and
// blocks with their class defaults and inheritance.

namespace {

using CGUI = CPropertyDataGUIBalancing;

// Starts a test from the initial class defaults (other tests may have read
// a data set's) and restores the process-wide ones afterwards.
class CGUIClassDefaultsGuard {
public:
    // The copy is taken in the initialiser list, so it is complete before the body overwrites the
    // shared object. Saving inside the body after the reset would keep the blank values and lose
    // the real ones.
    CGUIClassDefaultsGuard() : m_Saved(CGUI::GetClassDefaults())
    {
        // Assigns a freshly built object through the returned reference, so a class default that
        // an earlier test read cannot show up in this one.
        CGUI::GetClassDefaults() = GUIBalancingClassDefaults{};
    }
    // As a destructor this also runs when an ASSERT_ macro leaves the test early, so a failing
    // test does not hand its class defaults on to the next.
    ~CGUIClassDefaultsGuard() { CGUI::GetClassDefaults() = m_Saved; }

private:
    // Held by value: a reference would alias the shared object and be reset together with it.
    GUIBalancingClassDefaults m_Saved;
};

// Reads the given XML as the group's class defaults. It writes process-wide state, so the caller
// must already hold a CGUIClassDefaultsGuard. It has to return void because ASSERT_ macros return
// from the function they stand in; a failure here ends this helper, not the calling test.
void ReadGUIClassDefaults(const std::string& inner)
{
    CPropertyTestDocument document("<GUIBalancing>" + inner + "</GUIBalancing>");
    ASSERT_TRUE(document.IsOpen());
    // The reader expects to stand inside the group element, so the element is entered first and
    // left again with the matching EndElement after the read.
    ASSERT_TRUE(document.Archive().BeginElement("GUIBalancing"));
    CGUI::ReadClassDefaults(document.Archive());
    document.Archive().EndElement("GUIBalancing");
}

// Group("") still yields a present, empty group element. That differs from passing "" itself to
// MakeChain, which gives a container without the group, and several tests depend on the
// difference.
std::string Group(const std::string& inner)
{
    return "<GUIBalancing>" + inner + "</GUIBalancing>";
}

// The text goes in unescaped, which is what lets calls nest: El("A", El("B", "1")) gives
// <A><B>1</B></A>. With an empty text the element is present but has no content, a case the
// readers treat differently from a missing element.
std::string El(const std::string& key, const std::string& text)
{
    return "<" + key + ">" + text + "</" + key + ">";
}

// The defaults container read from one group element.
std::unique_ptr<CPropertyDataContainer> ReadDefaults(const std::string& inner)
{
    // Reading a group does not change the class defaults, so a test that needs particular ones
    // calls ReadGUIClassDefaults before this helper.
    auto container = std::make_unique<CPropertyDataContainer>(nullptr, false);
    ReadGroups(*container, Group(inner));
    return container;
}

// Gives the group by reference into the container, so the container must outlive the result; the
// tests keep it in a local variable or use the result within one expression. The container must
// hold the group, which is the case for each caller here because their XML contains a GUIBalancing
// element.
const CGUI& GUI(const CPropertyDataContainer& container)
{
    const CGUI* group = container.GetGUIBalancing();
    EXPECT_NE(group, nullptr);
    return *group;
}

// One table of numbers keyed by name: the XML element, the list of child names and the getter that
// takes an index. The position of a name in the list is the index the getter uses. The list is
// reached through a function pointer, so it is fetched when a test runs and not while this array
// is being initialised.
struct STableCase {
    const char* m_Key;
    const SEnumNameTable& (*m_Names)();
    int32 (CGUI::*m_Get)(int32) const;
};

// Both table tests walk this array, so a row added here is covered by reading, zeroing and
// inheritance at once. Several rows share one name list, for example three use StatusIconTable,
// and are told apart by their key and getter. The keys must be spelled as in the data, such as
// "InfolayerInitialDelay" beside "InfoLayerSymbolGUID".
const STableCase s_TableCases[] = {
    {"InfoLayerSymbolGUID", &StatusIconTable, &CGUI::GetInfoLayerSymbolGUID},
    {"InfoLayerTooltipGUID", &StatusIconTable, &CGUI::GetInfoLayerTooltipGUID},
    {"BuildmenuCategoryIconGUID", &BuildMenuLevelTable, &CGUI::GetBuildmenuCategoryIconGUID},
    {"BuildmenuCategoryTextGUID", &BuildMenuLevelTable, &CGUI::GetBuildmenuCategoryTextGUID},
    {"MenuButtonsNavigationPointTextGUID", &GUIBalancingNames::MenuNavigationPoints,
     &CGUI::GetMenuButtonsNavigationPointTextGUID},
    {"ManufactoryTypeTextGUID", &GUIBalancingNames::ManufactoryTypes, &CGUI::GetManufactoryTypeTextGUID},
    {"WarehouseMenuTextGUID", &GUIBalancingNames::WarehouseMenuTexts, &CGUI::GetWarehouseMenuTextGUID},
    {"NeutralBaseTextGUIDs", &GUIBalancingNames::NeutralBaseTexts, &CGUI::GetNeutralBaseTextGUID},
    {"ProductionResourceIconGUID", &GUIBalancingNames::ProductionResources, &CGUI::GetProductionResourceIconGUID},
    {"ResourceIconGUID", &GUIBalancingNames::Resources, &CGUI::GetResourceIconGUID},
    {"BuildmenuCategoryTooltipGUID", &BuildMenuLevelTable, &CGUI::GetBuildmenuCategoryTooltipGUID},
    {"NeutralBuildingStateTextGUID", &GUIBalancingNames::NeutralBuildingStates, &CGUI::GetNeutralBuildingStateTextGUID},
    {"ProductionWareTooltips", &GUIBalancingNames::ProductionWareTooltips, &CGUI::GetProductionWareTooltip},
    {"TalentTreeGUID", &GUIBalancingNames::TalentTrees, &CGUI::GetTalentTreeGUID},
    {"MultiselectionThresholds", &GUIBalancingNames::MultiselectionSizes, &CGUI::GetMultiselectionThreshold},
    {"ProductIconGUID", &ProductTable, &CGUI::GetProductIconGUID},
    {"FertilityIconGUID", &FertilityTable, &CGUI::GetFertilityIconGUID},
    {"CategoryIconGUID", &DemandCategoryTable, &CGUI::GetCategoryIconGUID},
    {"CategoryMessage", &DemandCategoryTable, &CGUI::GetCategoryMessage},
    {"InfolayerInitialDelay", &StatusIconTable, &CGUI::GetInfolayerInitialDelay},
    {"ResidentLevelReachedMessage", &PopulationLevelTable, &CGUI::GetResidentLevelReachedMessage},
    {"BuildingUnpayableTexts", &GUIBalancingNames::Payability, &CGUI::GetBuildingUnpayableText},
    {"MilitaryInfoLayerSymbolGUID", &GUIBalancingNames::MilitaryStates, &CGUI::GetMilitaryInfoLayerSymbolGUID},
    {"MilitaryInfoLayerTooltipGUID", &GUIBalancingNames::MilitaryStates, &CGUI::GetMilitaryInfoLayerTooltipGUID},
    {"ArmyStateIcons", &GUIBalancingNames::ArmyStates, &CGUI::GetArmyStateIcon},
    {"NeutralPlayerColor", &GUIBalancingNames::ColorComponents, &CGUI::GetNeutralPlayerColor},
};

// Writes a child for each name in the list, with base plus its index as value, so a value tells
// which entry it belongs to. With base 1000 the third name holds 1002. The base should not be 0,
// because 0 is also what an unset entry reads as.
std::string FullTable(const STableCase& table, int32 base)
{
    const SEnumNameTable& names = table.m_Names();
    std::string children;
    for (int32 i = 0; i < names.m_Count; ++i) {
        children += El(names.m_Names[i], std::to_string(base + i));
    }
    return El(table.m_Key, children);
}

} // namespace

// Compares the name lists with the count constants and fixed numbers. A name added to a list
// without raising its constant shows up here first.
TEST(PropertyGroupGUIBalancingTest, NameListsHaveTheirCounts)
{
    CGUIClassDefaultsGuard guard;
    EXPECT_EQ(StatusIconTable().m_Count, kGUIStatusIconCount);
    EXPECT_EQ(ProductTable().m_Count, kGUIGoodsCount);
    EXPECT_EQ(FertilityTable().m_Count, kGUIFertilityCount);
    EXPECT_EQ(PopulationLevelTable().m_Count, kGUIPopulationLevelCount);
    EXPECT_EQ(SettlementLevelTable().m_Count, kGUISettlementLevelCount);
    EXPECT_EQ(NamePoolTable().m_Count, kGUINamePoolCount);
    EXPECT_EQ(TreatyStatusTable().m_Count, kGUITreatyStateCount);
    EXPECT_EQ(GUIBalancingNames::ItemTypes().m_Count, kGUIItemTypeCount);
    // The count alone would not notice two names changing places, so the position of one name is
    // pinned too. Index 66 is used again for the item type icon in the entry record test.
    EXPECT_STREQ(GUIBalancingNames::ItemTypes().m_Names[66], "EndlessResource");
    EXPECT_EQ(GUIBalancingNames::TextParts().m_Count, 26);
    EXPECT_EQ(GUIBalancingNames::TargetCategories().m_Count, 32);
    EXPECT_EQ(GUIBalancingNames::MilitaryStates().m_Count, kGUIMilitaryStateCount);
    EXPECT_EQ(GUIBalancingNames::TitleGroups().m_Count, 6);
}

TEST(PropertyGroupGUIBalancingTest, EveryTableReadsEachNamedEntry)
{
    CGUIClassDefaultsGuard guard;
    for (const STableCase& table : s_TableCases) {
        // Adds the table's key to a failure message, since the assertions in the loop are the same
        // for all tables.
        SCOPED_TRACE(table.m_Key);
        // Each table gets its own container, so an entry cannot be filled by the XML of another
        // table.
        auto defaults = ReadDefaults(FullTable(table, 1000));
        const CGUI& gui = GUI(*defaults);
        for (int32 i = 0; i < table.m_Names().m_Count; ++i) {
            // The parentheses around gui.*table.m_Get are required, because a call binds tighter
            // than the .* operator. Index 3 must give 1003, so a getter wired to the wrong table
            // or shifted by one fails.
            EXPECT_EQ((gui.*table.m_Get)(i), 1000 + i) << table.m_Names().m_Names[i];
        }
    }
}

// Pins that a table is inherited as a whole or not at all. Once the asset names the table element,
// entries it does not list become 0 and do not fall back to the parent's numbers.
TEST(PropertyGroupGUIBalancingTest, PresentTableZeroesEntriesTheParentSet)
{
    CGUIClassDefaultsGuard guard;
    for (const STableCase& table : s_TableCases) {
        SCOPED_TRACE(table.m_Key);
        const SEnumNameTable& names = table.m_Names();
        // Empty element, and one naming only the last entry plus a stranger.
        SPropertyTestChain empty = MakeChain(Group(FullTable(table, 50)), Group(El(table.m_Key, "")));
        // "Fire" must not be a name in any of these lists. It shows that an unknown child is
        // skipped without disturbing the last entry; if some list knew the name, its entry would
        // read 9 and the expected 0 would fail.
        SPropertyTestChain one =
            MakeChain(Group(FullTable(table, 50)),
                      Group(El(table.m_Key, El("Fire", "9") + El(names.m_Names[names.m_Count - 1], "7"))));
        // The asset has the group but not the table element, which is the one case here where the
        // parent's numbers carry over.
        SPropertyTestChain missing = MakeChain(Group(FullTable(table, 50)), Group(""));
        for (int32 i = 0; i < names.m_Count; ++i) {
            EXPECT_EQ((GUI(*empty.m_pAsset).*table.m_Get)(i), 0);
            // For a list of four names this expects 0, 0, 0, 7, although the parent holds 50, 51,
            // 52, 53.
            EXPECT_EQ((GUI(*one.m_pAsset).*table.m_Get)(i), i == names.m_Count - 1 ? 7 : 0);
            EXPECT_EQ((GUI(*missing.m_pAsset).*table.m_Get)(i), 50 + i);
        }
    }
}

// The names with the odd spelling are the ones the data uses, so they are part of the file format.
// Tidying them in a name list would make the reader ignore values in existing data.
TEST(PropertyGroupGUIBalancingTest, TableNamesKeepTheirDataSpelling)
{
    CGUIClassDefaultsGuard guard;
    // Gives both spellings with different numbers, so the result shows which one was matched and
    // not merely that something was read.
    auto defaults = ReadDefaults(
        El("ProductionWareTooltips", El("ResourceMissing", "1") + El("ResouceMissing", "2")) +
        El("NeutralBuildingStateTextGUID", El("AcceptButton_NoResources", "3") + El("AcceptButton_NoRessources", "4")));
    const CGUI& gui = GUI(*defaults);
    // The expected 2 belongs to "ResouceMissing"; 1 would mean that the regular spelling had been
    // matched.
    EXPECT_EQ(gui.GetProductionWareTooltip(1), 2);
    // Likewise 4 comes from "AcceptButton_NoRessources", which sits at index 7 of its list.
    EXPECT_EQ(gui.GetNeutralBuildingStateTextGUID(7), 4);
}

namespace {

// A plain integer key with its getter. The expected value is not stored, because it follows from
// the row's position.
struct SIntCase {
    const char* m_Key;
    int32 (CGUI::*m_Get)() const;
};
// Row order decides the test values: the first row is written and expected as 11, the second as
// 12. Rows may be moved or added freely, since the writer and the checker walk the same array.
const SIntCase s_IntCases[] = {
    {"StreetConnectionColor", &CGUI::GetStreetConnectionColor},
    {"StreetConnectionWidth", &CGUI::GetStreetConnectionWidth},
    {"StreetConnectionLength", &CGUI::GetStreetConnectionLength},
    {"DiplomacyReputationAngleSize", &CGUI::GetDiplomacyReputationAngleSize},
    {"DiplomacyReputationStartAngle", &CGUI::GetDiplomacyReputationStartAngle},
    {"MaxPassiveTradeSlots", &CGUI::GetMaxPassiveTradeSlots},
    {"MaxTransportSlots", &CGUI::GetMaxTransportSlots},
    {"QuestTimeLeftWarning", &CGUI::GetQuestTimeLeftWarning},
    {"DisableThirdPartyCloseButtonTime", &CGUI::GetDisableThirdPartyCloseButtonTime},
    {"ActionBarBackgrounds", &CGUI::GetActionBarBackgrounds},
    {"ActionBarRowSize", &CGUI::GetActionBarRowSize},
    {"MessageDelay", &CGUI::GetMessageDelay},
    {"TooltipShowDelay", &CGUI::GetTooltipShowDelay},
    {"TooltipHideDelay", &CGUI::GetTooltipHideDelay},
    {"MinimapSignalTime", &CGUI::GetMinimapSignalTime},
    {"MinimapSignalSize", &CGUI::GetMinimapSignalSize},
    {"MaxQuicksaveIndexCount", &CGUI::GetMaxQuicksaveIndexCount},
    {"MaxAutosaveIndexCount", &CGUI::GetMaxAutosaveIndexCount},
    {"SelectedDemandIndicatorOffset", &CGUI::GetSelectedDemandIndicatorOffset},
    {"TaxScrewBackgroundHouseHeight", &CGUI::GetTaxScrewBackgroundHouseHeight},
    {"TaxScrewBackgroundHospiceHeight", &CGUI::GetTaxScrewBackgroundHospiceHeight},
    {"AchievementsBarColor", &CGUI::GetAchievementsBarColor},
    {"TitlesBarColor", &CGUI::GetTitlesBarColor},
    {"MedalsBarColor", &CGUI::GetMedalsBarColor},
    {"AchievementsBarBackgroundColor", &CGUI::GetAchievementsBarBackgroundColor},
    {"TerrainCylinderAlpha", &CGUI::GetTerrainCylinderAlpha},
    {"MinimapGrayedOutColor", &CGUI::GetMinimapGrayedOutColor},
};

// Separate from SIntCase because these getters return int64, and a member function pointer has to
// match the return type exactly.
struct SFixedCase {
    const char* m_Key;
    int64 (CGUI::*m_Get)() const;
};
// Values here climb in steps of 4096, from 4096 for the first row to 32768 for the eighth. The
// number in the element comes back unchanged from the getter, with no scaling on the way.
const SFixedCase s_FixedCases[] = {
    {"CommandIgnoreRadius", &CGUI::GetCommandIgnoreRadius},
    {"StreetWidth", &CGUI::GetStreetWidth},
    {"ContextTradeRadius", &CGUI::GetContextTradeRadius},
    {"BorderlineRectLineWidth", &CGUI::GetBorderlineRectLineWidth},
    {"BorderlineCircleLineWidth", &CGUI::GetBorderlineCircleLineWidth},
    {"CreditsTextSpeed", &CGUI::GetCreditsTextSpeed},
    {"TerrainCylinderHeightMilitary", &CGUI::GetTerrainCylinderHeightMilitary},
    {"TerrainCylinderHeightShips", &CGUI::GetTerrainCylinderHeightShips},
};

// Builds XML that sets the keys of both arrays, three textures and two flags. The values are
// non-zero, non-empty or true, so each one can be told from the reset state that
// ExpectPlainKeysReset looks for.
std::string AllPlainKeys()
{
    std::string xml;
    int32 value = 11;
    for (const SIntCase& c : s_IntCases) {
        xml += El(c.m_Key, std::to_string(value++));
    }
    int64 fixed = 4096;
    for (const SFixedCase& c : s_FixedCases) {
        xml += El(c.m_Key, std::to_string(fixed));
        fixed += 4096;
    }
    // The two flags are written differently on purpose of coverage: "yes" and "1" must both read
    // as true.
    xml += El("BorderlineRectTexture", "rect.dds") + El("BorderlineCircleTexture", "circle.dds") +
           El("TerrainCylinderTexture", "cyl.dds") + El("BorderlineRectLit", "yes") + El("BorderlineCircleLit", "1");
    return xml;
}

// The counterpart to AllPlainKeys: it repeats the same start values and steps instead of receiving
// them. A change to 11 or 4096 in one function has to be made in the other as well.
void ExpectAllPlainKeys(const CGUI& gui)
{
    int32 value = 11;
    for (const SIntCase& c : s_IntCases) {
        EXPECT_EQ((gui.*c.m_Get)(), value++) << c.m_Key;
    }
    int64 fixed = 4096;
    for (const SFixedCase& c : s_FixedCases) {
        EXPECT_EQ((gui.*c.m_Get)(), fixed) << c.m_Key;
        fixed += 4096;
    }
    EXPECT_STREQ(gui.GetBorderlineRectTexture().GetString(), "rect.dds");
    EXPECT_STREQ(gui.GetBorderlineCircleTexture().GetString(), "circle.dds");
    EXPECT_STREQ(gui.GetTerrainCylinderTexture().GetString(), "cyl.dds");
    EXPECT_TRUE(gui.GetBorderlineRectLit());
    EXPECT_TRUE(gui.GetBorderlineCircleLit());
}

// Checks the state a plain key has when neither the container nor a parent supplies it: 0, an
// empty text or false.
void ExpectPlainKeysReset(const CGUI& gui)
{
    for (const SIntCase& c : s_IntCases) {
        EXPECT_EQ((gui.*c.m_Get)(), 0) << c.m_Key;
    }
    for (const SFixedCase& c : s_FixedCases) {
        EXPECT_EQ((gui.*c.m_Get)(), 0) << c.m_Key;
    }
    EXPECT_STREQ(gui.GetBorderlineRectTexture().GetString(), "");
    EXPECT_STREQ(gui.GetTerrainCylinderTexture().GetString(), "");
    EXPECT_FALSE(gui.GetBorderlineRectLit());
    EXPECT_FALSE(gui.GetBorderlineCircleLit());
}

} // namespace

// Plain keys follow the simplest rule in the group: own value, else the parent's value, else
// reset. They have no step in which a class default is consulted, unlike the entries and blocks
// tested further down.
TEST(PropertyGroupGUIBalancingTest, PlainKeysAreReadInheritedAndReset)
{
    CGUIClassDefaultsGuard guard;
    auto defaults = ReadDefaults(AllPlainKeys());
    ExpectAllPlainKeys(GUI(*defaults));

    // Inherited when missing; reset when the parent lacks the group.
    SPropertyTestChain inherited = MakeChain(Group(AllPlainKeys()), Group(""));
    ExpectAllPlainKeys(GUI(*inherited.m_pAsset));
    // The empty string as parent means a parent without any GUIBalancing group, so there is
    // nothing to inherit even though the asset has the group.
    SPropertyTestChain orphan = MakeChain("", Group(""));
    ExpectPlainKeysReset(GUI(*orphan.m_pAsset));
    // The temporary container lives until the end of the full expression, so the reference into it
    // stays valid for the whole check.
    ExpectPlainKeysReset(GUI(*ReadDefaults("")));

    // A present empty text element empties an inherited text.
    SPropertyTestChain emptied = MakeChain(Group(AllPlainKeys()), Group("<BorderlineRectTexture/>"));
    EXPECT_STREQ(GUI(*emptied.m_pAsset).GetBorderlineRectTexture().GetString(), "");
    // Keys are decided one by one: emptying one texture leaves the other one inherited from the
    // parent.
    EXPECT_STREQ(GUI(*emptied.m_pAsset).GetBorderlineCircleTexture().GetString(), "circle.dds");
}

// Colours are packed into one signed 32-bit number. A colour whose highest bit is set therefore
// has to be written as a negative decimal, because its unsigned form does not wrap round.
TEST(PropertyGroupGUIBalancingTest, PackedColoursReadAsSignedValues)
{
    CGUIClassDefaultsGuard guard;
    struct SCase {
        const char* m_Text;
        int32 m_Expected;
    };
    // 4294967295 has the same bits as -1 but saturates to 2147483647, the largest int32. 16711680
    // is 255 * 65536, so just the third byte from the bottom is set, as in 0x00FF0000.
    const SCase cases[] = {
        {"-16777216", -16777216}, // opaque black
        {"2147483647", 2147483647},
        {"4294967295", 2147483647}, // too large for a signed value
        {"16711680", 0x00FF0000},
    };
    for (const SCase& c : cases) {
        auto defaults = ReadDefaults(El("StreetConnectionColor", c.m_Text));
        EXPECT_EQ(GUI(*defaults).GetStreetConnectionColor(), c.m_Expected) << c.m_Text;
    }
}

// The colour is an ordinary name table, so the rule for unlisted entries applies: a present
// element with one component leaves the other three at 0, the last included.
TEST(PropertyGroupGUIBalancingTest, NeutralPlayerColorWithOnlyRed)
{
    CGUIClassDefaultsGuard guard;
    auto defaults = ReadDefaults(El("NeutralPlayerColor", El("R", "200")));
    const CGUI& gui = GUI(*defaults);
    EXPECT_EQ(gui.GetNeutralPlayerColor(0), 200);
    EXPECT_EQ(gui.GetNeutralPlayerColor(1), 0);
    EXPECT_EQ(gui.GetNeutralPlayerColor(2), 0);
    EXPECT_EQ(gui.GetNeutralPlayerColor(3), 0);
}

// --- entries ------------------------------------------------------------------------

TEST(PropertyGroupGUIBalancingTest, EntriesStartFromTheClassDefaultNotTheParent)
{
    CGUIClassDefaultsGuard guard;
    // The class default of an entry list is written directly below the list element, with no entry
    // name in between. ShipStateIcons/IconGUID is the default for all entries, while
    // ShipStateIcons/Fight/IconGUID belongs to one entry.
    ReadGUIClassDefaults(El("ShipStateIcons", El("IconGUID", "5") + El("TextGUID", "6")) +
                         El("ResidentPortraits", El("File", "default.dds")) +
                         El("DiplomacyStateColors", El("Color", "-1")));

    // The parent uses 80, 90 and 91, numbers that occur nowhere in the class defaults, so an
    // inherited value can be recognised at once. Escort is index 6 and Fight index 8.
    const std::string parent = Group(El("ShipStateIcons", El("Fight", El("IconGUID", "90") + El("TextGUID", "91")) +
                                                              El("Escort", El("IconGUID", "80"))));
    // The defaults container: class defaults where it gives nothing.
    auto defaults = ReadDefaults("");
    // All nine entries are checked, since a list that the XML does not mention must still be
    // filled from the class default.
    for (int32 i = 0; i < 9; ++i) {
        EXPECT_EQ(GUI(*defaults).GetShipStateIcon(i).m_IconGUID, 5);
    }
    EXPECT_STREQ(GUI(*defaults).GetResidentPortrait(10).GetString(), "default.dds");
    EXPECT_EQ(GUI(*defaults).GetDiplomacyStateColor(7), -1);

    // Escort is named with one of its two keys and Fight is not named at all. Both restart,
    // because the presence of the list element decides, not the presence of the entry.
    SPropertyTestChain chain = MakeChain(parent, Group(El("ShipStateIcons", El("Escort", El("TextGUID", "70")))));
    const CGUI& asset = GUI(*chain.m_pAsset);
    EXPECT_EQ(asset.GetShipStateIcon(6).m_IconGUID, 5); // Escort: class default, not the parent's 80
    // The key given by the asset replaces the class default 6, while the other key of the same
    // entry stays at 5.
    EXPECT_EQ(asset.GetShipStateIcon(6).m_TextGUID, 70);
    EXPECT_EQ(asset.GetShipStateIcon(8).m_IconGUID, 5); // Fight: not the parent's 90
    EXPECT_EQ(asset.GetShipStateIcon(8).m_TextGUID, 6);

    // Without the list element in the asset, the parent's complete list is taken over instead.
    SPropertyTestChain kept = MakeChain(parent, Group(""));
    EXPECT_EQ(GUI(*kept.m_pAsset).GetShipStateIcon(8).m_IconGUID, 90);
    EXPECT_EQ(GUI(*kept.m_pAsset).GetShipStateIcon(8).m_TextGUID, 91);
    // Index 0 is not named in the parent, so the parent itself filled it with the class default
    // when it was read, and the asset inherits that 5.
    EXPECT_EQ(GUI(*kept.m_pAsset).GetShipStateIcon(0).m_IconGUID, 5);

    // A parent without the group: entries keep their initial values.
    SPropertyTestChain orphan = MakeChain("", Group(""));
    // The result is 0 although the class default is still 5. A defaults container fills missing
    // entries from the class default, but an asset whose parent lacks the group does not.
    EXPECT_EQ(GUI(*orphan.m_pAsset).GetShipStateIcon(0).m_IconGUID, 0);
    EXPECT_STREQ(GUI(*orphan.m_pAsset).GetResidentPortrait(0).GetString(), "");
}

// Separates two kinds of empty. Peasant has a File element without text, which counts as given and
// yields an empty text. Citizen is an entry without a File element, so its class default remains.
TEST(PropertyGroupGUIBalancingTest, EmptyPortraitFileIsEmptyNotTheClassDefault)
{
    CGUIClassDefaultsGuard guard;
    ReadGUIClassDefaults(El("ResidentPortraits", El("File", "default.dds")));
    auto defaults = ReadDefaults(El("ResidentPortraits", El("Peasant", "<File/>") + El("Citizen", "")));
    EXPECT_STREQ(GUI(*defaults).GetResidentPortrait(7).GetString(), "");
    EXPECT_STREQ(GUI(*defaults).GetResidentPortrait(8).GetString(), "default.dds");
}

// Names one entry per list and fills its keys, then reads them back by index. This pins both the
// spelling of the keys and the position of the names used.
TEST(PropertyGroupGUIBalancingTest, EntryRecordsReadEveryKey)
{
    CGUIClassDefaultsGuard guard;
    // The indices below come from these names: War is 1, Nobleman 10, Water 67, MajorMetropolis 9,
    // Ambassador 5, Gold 2, Preset 5, Hidden 2 and EULA 3. A name belongs to its own list: Escort
    // is 4 in the terrain line settings but 6 in the ship state icons.
    const std::string xml =
        El("DiplomacyStatus", El("War", El("StatusName", "1") + El("StatusIcon", "2"))) +
        El("ResidentName", El("Nobleman", El("Singular", "3") + El("Plural", "4"))) +
        El("ItemTypeIcons", El("EndlessResource", El("IconGUID", "5"))) +
        El("ResidentLevelIcons", El("Beggar_on_street", El("PeopleIcon", "6") + El("HouseIcon", "7") +
                                                            El("HouseIconTooltip", "8") + El("UpgradeIcon", "9"))) +
        El("NamePoolIDs", El("OrientHarbour", El("minTextID", "10") + El("maxTextID", "11"))) +
        El("DemandColor", El("Water", El("Color", "12"))) +
        El("WarehouseColors", El("MajorMetropolis", El("Color", "13"))) +
        El("SpecialThirdpartyBackgrounds", El("South", El("Background", "south.dds"))) +
        El("TerrainLineSettings", El("Escort", El("LineWidth", "4096") + El("DashLength", "8192") +
                                                   El("BlankLength", "2048") + El("LineTexture", "dash.dds"))) +
        El("WarehouseSettings",
           El("Ambassador", El("MaxItems", "1") + El("WaresboxHeight", "2") + El("ItempanelHeight", "3") +
                                El("TradeHistoryPanelHeight", "4") + El("MaxVisibleWares", "5") +
                                El("MaxPassiveWares", "6") + El("ItempanelBgHeight", "7"))) +
        El("NewsMessageRankSettings",
           El("Gold", El("Background", "gold.dds") +
                          El("MessageIDs", El("Item", El("MessageID", "31")) + El("Item", El("MessageID", "32"))))) +
        El("TitleBackgrounds", El("Preset", El("FileName", "a") + El("FileNameDisabled", "b") + El("Adornment", "c") +
                                                El("SmallBackgroundLabel", "d"))) +
        El("TitleBackgroundsSpecial",
           El("Hidden", El("FileName", "e") + El("FileNameDisabled", "f") + El("SmallBackgroundLabel", "g"))) +
        El("Links2Web20", El("EULA", El("Linklabel", "14") + El("URL", "15")));
    auto defaults = ReadDefaults(xml);
    const CGUI& gui = GUI(*defaults);
    EXPECT_EQ(gui.GetDiplomacyStatus(1).m_StatusName, 1);
    EXPECT_EQ(gui.GetDiplomacyStatus(1).m_StatusIcon, 2);
    EXPECT_EQ(gui.GetResidentName(10).m_Singular, 3);
    EXPECT_EQ(gui.GetResidentName(10).m_Plural, 4);
    // Index 66 is the position of "EndlessResource" that the name list test pins.
    EXPECT_EQ(gui.GetItemTypeIcon(66), 5);
    const ResidentLevelIconEntry& icons = gui.GetResidentLevelIcons(1);
    EXPECT_EQ(icons.m_PeopleIcon, 6);
    EXPECT_EQ(icons.m_HouseIcon, 7);
    EXPECT_EQ(icons.m_HouseIconTooltip, 8);
    EXPECT_EQ(icons.m_UpgradeIcon, 9);
    EXPECT_EQ(gui.GetNamePoolIDs(10).m_minTextID, 10);
    EXPECT_EQ(gui.GetNamePoolIDs(10).m_maxTextID, 11);
    EXPECT_EQ(gui.GetDemandColor(67), 12);
    EXPECT_EQ(gui.GetWarehouseColor(9), 13);
    EXPECT_STREQ(gui.GetSpecialThirdpartyBackground(1).GetString(), "south.dds");
    const TerrainLineSetting& line = gui.GetTerrainLineSettings(4);
    EXPECT_EQ(line.m_LineWidth, 4096);
    EXPECT_EQ(line.m_DashLength, 8192);
    EXPECT_EQ(line.m_BlankLength, 2048);
    EXPECT_STREQ(line.m_LineTexture.GetString(), "dash.dds");
    const WarehouseLevelSettings& warehouse = gui.GetWarehouseSettings(5);
    EXPECT_EQ(warehouse.m_MaxItems, 1);
    EXPECT_EQ(warehouse.m_ItempanelBgHeight, 7);
    EXPECT_EQ(warehouse.m_MaxPassiveWares, 6);
    EXPECT_STREQ(gui.GetNewsMessageRankSettings(2).m_Background.GetString(), "gold.dds");
    // A record can hold a list of its own; its items are read inside the entry and keep their
    // order.
    EXPECT_EQ(gui.GetNewsMessageRankSettings(2).m_MessageIDs, (std::vector<int32>{31, 32}));
    EXPECT_STREQ(gui.GetTitleBackgrounds(5).m_Adornment.GetString(), "c");
    EXPECT_STREQ(gui.GetTitleBackgrounds(5).m_SmallBackgroundLabel.GetString(), "d");
    EXPECT_STREQ(gui.GetTitleBackgroundsSpecial(2).m_FileNameDisabled.GetString(), "f");
    EXPECT_EQ(gui.GetLinks2Web20(3).m_Linklabel, 14);
    EXPECT_EQ(gui.GetLinks2Web20(3).m_URL, 15);
}

// --- lists -------------------------------------------------------------------------

TEST(PropertyGroupGUIBalancingTest, ListItemsAreFoundByTheirTolerantName)
{
    CGUIClassDefaultsGuard guard;
    // Item elements match without regard to case, so "Item" and "ITEM" both count. "Items" and
    // "Other" are skipped without ending the list, so four children give two messages.
    auto defaults =
        ReadDefaults(El("PlaytimeMessages", El("Item", El("TimeSinceGameStart", "1") + El("MsgID", "2")) +
                                                El("ITEM", El("MsgID", "3")) + El("Items", El("MsgID", "4")) +
                                                El("Other", El("MsgID", "5"))));
    const std::vector<PlaytimeMessage>& messages = GUI(*defaults).GetPlaytimeMessages();
    // An ASSERT_ is needed for the size, because the lines below index into the vector and must
    // not run on a shorter one.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].m_TimeSinceGameStart, 1);
    EXPECT_EQ(messages[0].m_MsgID, 2);
    // The second item does not carry over the 1 of the item before it; each item starts afresh.
    EXPECT_EQ(messages[1].m_TimeSinceGameStart, 0);
    EXPECT_EQ(messages[1].m_MsgID, 3);

    // A present list without items empties the inherited one; a missing one keeps it.
    const std::string parent =
        Group(El("StreetWidthVariation", El("Item", El("RealInt", "4096")) + El("Item", El("RealInt", "8192"))) +
              El("PlayerEmblemMessages", El("Item", El("MessageID", "9"))));
    SPropertyTestChain emptied = MakeChain(parent, Group(El("StreetWidthVariation", "")));
    EXPECT_TRUE(GUI(*emptied.m_pAsset).GetStreetWidthVariation().empty());
    // Presence is judged for each list separately. The asset names one list and empties it, while
    // the other one still comes from the parent.
    EXPECT_EQ(GUI(*emptied.m_pAsset).GetPlayerEmblemMessages(), (std::vector<int32>{9}));
    SPropertyTestChain kept = MakeChain(parent, Group(""));
    EXPECT_EQ(GUI(*kept.m_pAsset).GetStreetWidthVariation(), (std::vector<int64>{4096, 8192}));
}

TEST(PropertyGroupGUIBalancingTest, ListItemsStartFromTheirClassDefaults)
{
    CGUIClassDefaultsGuard guard;
    // As with entries, the default for list items stands directly below the list element without
    // an Item around it. It does not add an item to the list; it is the starting point for items
    // that a container gives.
    ReadGUIClassDefaults(El("StreetWidthVariation", El("RealInt", "100")) +
                         El("FertilityOrder", El("fertility", "Wheat")) +
                         El("FemaleTextMapping", El("MaleText", "1") + El("FemaleText", "2")) +
                         El("OptionsKeyFilter", El("Key", "F12")) +
                         El("OptionsKeyFunction", El("Function", "Pause") + El("AsyncKey", "1")) +
                         El("PlayerEmblemMessages", El("MessageID", "8")));
    // Mixes items that give nothing, items that give some keys and items with an unknown name, so
    // that own values and class defaults can be seen side by side.
    auto defaults = ReadDefaults(El("StreetWidthVariation", "<Item/>") +
                                 El("FertilityOrder", El("Item", El("fertility", "silk")) +
                                                          El("Item", El("fertility", "NoSuchFertility")) + "<Item/>") +
                                 El("FemaleTextMapping", El("Item", El("FemaleText", "20"))) +
                                 El("OptionsKeyFilter", "<Item/>" + El("Item", El("Key", "Esc"))) +
                                 El("OptionsKeyFunction", El("Item", El("MenuText", "7") + El("ConsoleBinding", "1"))) +
                                 El("PlayerEmblemMessages", "<Item/>"));
    const CGUI& gui = GUI(*defaults);
    EXPECT_EQ(gui.GetStreetWidthVariation(), (std::vector<int64>{100}));
    // -1 is the fallback for a name the fertility list does not know. Looking the index up by name
    // keeps the test independent of the order of that list.
    const int32 wheat = FertilityFromName("Wheat", -1);
    // "silk" is matched although its case differs. "NoSuchFertility" is not a known name, so that
    // item keeps its class default Wheat, just like the empty item after it; neither is dropped.
    EXPECT_EQ(gui.GetFertilityOrder(), (std::vector<int32>{FertilityFromName("Silk", -1), wheat, wheat}));
    ASSERT_EQ(gui.GetFemaleTextMapping().size(), 1u);
    // MaleText was not given by the item and stays at the default 1, while FemaleText moves from 2
    // to 20.
    EXPECT_EQ(gui.GetFemaleTextMapping()[0].m_MaleText, 1);
    EXPECT_EQ(gui.GetFemaleTextMapping()[0].m_FemaleText, 20);
    ASSERT_EQ(gui.GetOptionsKeyFilters().size(), 2u);
    EXPECT_STREQ(gui.GetOptionsKeyFilters()[0].GetString(), "F12");
    EXPECT_STREQ(gui.GetOptionsKeyFilters()[1].GetString(), "Esc");
    ASSERT_EQ(gui.GetOptionsKeyFunctions().size(), 1u);
    const OptionsKeyFunction& function = gui.GetOptionsKeyFunctions()[0];
    EXPECT_STREQ(function.m_Function.GetString(), "Pause");
    // The flag comes from the class default, whereas the console binding and the menu text come
    // from the item.
    EXPECT_TRUE(function.m_AsyncKey);
    EXPECT_TRUE(function.m_ConsoleBinding);
    EXPECT_EQ(function.m_MenuText, 7);
    EXPECT_EQ(gui.GetPlayerEmblemMessages(), (std::vector<int32>{8}));

    // The options menu loses its functions when the element is present but empty.
    SPropertyTestChain chain = MakeChain(Group(El("OptionsKeyFunction", "<Item/>")), Group("<OptionsKeyFunction/>"));
    EXPECT_TRUE(GUI(*chain.m_pAsset).GetOptionsKeyFunctions().empty());
}

// --- colour blocks --------------------------------------------------------------------

TEST(PropertyGroupGUIBalancingTest, ColourBlocksReadEveryKeyAndKeepTheClassDefault)
{
    CGUIClassDefaultsGuard guard;
    // The default sets all four parts of one colour, so the checks below can tell a colour that
    // starts from zero from one that keeps its default.
    ReadGUIClassDefaults(El("InfluenceColors", El("Valid", El("R", "1") + El("G", "2") + El("B", "3") + El("A", "4")) +
                                                   El("HaloAlpha", "77")) +
                         El("TradeIndicatorConfig", El("ArrowWidth", "4096")));
    const std::string rgba = El("R", "10") + El("G", "20") + El("B", "30") + El("A", "40");
    // These names pair up with the list of members in the loop further down; a new colour has to
    // be added in both places.
    const char* const colourKeys[] = {"Overlap",        "Farm",          "Buildblocked",    "MilitaryOverlap",
                                      "Outside",        "Fatal",         "MilitaryOutside", "MilitaryOwn",
                                      "MilitaryAllied", "MilitaryEnemy", "MilitaryNeutral", "BorderColor",
                                      "SameColor",      "DesertColor"};
    // Valid is given with a green part alone, and HaloAlpha is left out of the block altogether.
    // The two show the rules for an incomplete colour and for a missing key.
    std::string influence = El("Valid", El("G", "9")) + El("OnlyValidGrid", "1") + El("GridAlpha", "1") +
                            El("GridWidth", "2") + El("FadeInSpeed", "3") + El("Highlight", "-16777216") +
                            El("GridCircleLineWidth", "4") + El("DesertThreshold", "5") + El("Highlight2", "6");
    for (const char* key : colourKeys) {
        influence += El(key, rgba);
    }
    auto defaults = ReadDefaults(El("InfluenceColors", influence) +
                                 El("TradeIndicatorConfig", El("Color", rgba) + El("DenyColor", El("A", "255")) +
                                                                El("TransitionDurationMilliSec", "250")));
    const CGUI& gui = GUI(*defaults);
    const InfluenceColorSet& colors = gui.GetInfluenceColors();
    // A colour element that is present starts from zero, not from the class default {1, 2, 3, 4}.
    // The block as a whole starts from its class default, but that does not reach into a colour
    // that is given.
    EXPECT_EQ(colors.m_Valid, (RGBAColor{0, 9, 0, 0}));
    const RGBAColor expected{10, 20, 30, 40};
    for (const RGBAColor* color : {&colors.m_Overlap, &colors.m_Farm, &colors.m_Buildblocked, &colors.m_MilitaryOverlap,
                                   &colors.m_Outside, &colors.m_Fatal, &colors.m_MilitaryOutside, &colors.m_MilitaryOwn,
                                   &colors.m_MilitaryAllied, &colors.m_MilitaryEnemy, &colors.m_MilitaryNeutral,
                                   &colors.m_BorderColor, &colors.m_SameColor, &colors.m_DesertColor}) {
        EXPECT_EQ(*color, expected);
    }
    EXPECT_TRUE(colors.m_OnlyValidGrid);
    EXPECT_EQ(colors.m_GridAlpha, 1);
    EXPECT_EQ(colors.m_GridWidth, 2);
    EXPECT_EQ(colors.m_FadeInSpeed, 3);
    EXPECT_EQ(colors.m_Highlight, -16777216);
    EXPECT_EQ(colors.m_GridCircleLineWidth, 4);
    EXPECT_EQ(colors.m_HaloAlpha, 77); // missing: the class default block's value
    EXPECT_EQ(colors.m_DesertThreshold, 5);
    EXPECT_EQ(colors.m_Highlight2, 6);
    const TradeIndicatorConfig& trade = gui.GetTradeIndicatorConfig();
    EXPECT_EQ(trade.m_Color, expected);
    // The same rule in the other block: with only the alpha part written, red, green and blue are
    // 0.
    EXPECT_EQ(trade.m_DenyColor, (RGBAColor{0, 0, 0, 255}));
    EXPECT_EQ(trade.m_TransitionDurationMilliSec, 250);
    // The block names other keys but not ArrowWidth, so this value is still the one from the class
    // default.
    EXPECT_EQ(trade.m_ArrowWidth, 4096);

    // A missing colour inside the block keeps the class default's colour.
    auto partial = ReadDefaults(El("InfluenceColors", El("HaloAlpha", "1")));
    EXPECT_EQ(GUI(*partial).GetInfluenceColors().m_Valid, (RGBAColor{1, 2, 3, 4}));
}

TEST(PropertyGroupGUIBalancingTest, BlocksFollowTheDefaultsInheritanceAndPresenceRules)
{
    CGUIClassDefaultsGuard guard;
    // These blocks have no inner records, so their defaults use the same shape as ordinary data,
    // with the keys directly inside the block element.
    ReadGUIClassDefaults(El("MainMenu", El("IdleProfileAudioDelay", "500") + El("HideSequence", "hide")) +
                         El("NewsMessages", El("MaxMessages", "12")) +
                         El("QuestLogValues", El("ItemRewardTooltip", "33")));
    // The defaults container without the blocks: their class defaults.
    auto defaults = ReadDefaults("");
    EXPECT_EQ(GUI(*defaults).GetMainMenu().m_IdleProfileAudioDelay, 500);
    // This getter, like the tooltip one below, returns a single number out of its block and not
    // the block itself.
    EXPECT_EQ(GUI(*defaults).GetMaxMessages(), 12);
    EXPECT_EQ(GUI(*defaults).GetItemRewardTooltip(), 33);

    // The parent fills the main menu with values unlike the class defaults, such as 1 against 500
    // and "h" against "hide", so the source of each result can be read from its value.
    const std::string parent = Group(
        El("MainMenu", El("IdleProfileAudioDelay", "1") + El("SelectProfileAudioDelay", "2") + El("HideSequence", "h") +
                           El("HideMarker", "hm") + El("ShowSequence", "s") + El("ShowMarker", "sm")) +
        El("NewsMessages", El("MaxMessages", "40")));
    // The asset does not name either block, so both are inherited complete.
    SPropertyTestChain kept = MakeChain(parent, Group(""));
    const MainMenuValues& menu = GUI(*kept.m_pAsset).GetMainMenu();
    EXPECT_EQ(menu.m_IdleProfileAudioDelay, 1);
    EXPECT_EQ(menu.m_SelectProfileAudioDelay, 2);
    EXPECT_STREQ(menu.m_HideMarker.GetString(), "hm");
    EXPECT_STREQ(menu.m_ShowSequence.GetString(), "s");
    EXPECT_STREQ(menu.m_ShowMarker.GetString(), "sm");
    EXPECT_EQ(GUI(*kept.m_pAsset).GetMaxMessages(), 40);

    // A present block starts again from the class default.
    SPropertyTestChain restarted = MakeChain(parent, Group(El("MainMenu", El("ShowMarker", "x"))));
    // Naming one key is enough to cut the block off from the parent: the delay is 500 again and
    // not the parent's 1. An asset that wants to keep the parent's other values has to repeat
    // them.
    EXPECT_EQ(GUI(*restarted.m_pAsset).GetMainMenu().m_IdleProfileAudioDelay, 500);
    EXPECT_STREQ(GUI(*restarted.m_pAsset).GetMainMenu().m_HideSequence.GetString(), "hide");
    EXPECT_STREQ(GUI(*restarted.m_pAsset).GetMainMenu().m_ShowMarker.GetString(), "x");

    // A parent without the group: the block keeps its initial values.
    SPropertyTestChain orphan = MakeChain("", Group(""));
    // 0 and not 500: as with the entries, an asset whose parent has no group does not fall back to
    // the class defaults.
    EXPECT_EQ(GUI(*orphan.m_pAsset).GetMainMenu().m_IdleProfileAudioDelay, 0);
    EXPECT_EQ(GUI(*orphan.m_pAsset).GetMaxMessages(), 0);
}

// --- item tooltips ------------------------------------------------------------------

TEST(PropertyGroupGUIBalancingTest, ItemTooltipEntriesAlwaysStartFromTheirClassDefaults)
{
    CGUIClassDefaultsGuard guard;
    // Here defaults are nested. ContainerValues holds the defaults of the records inside a block,
    // while keys next to it, such as CommentTextColor, belong to the block's own default. Boarders
    // uses both: QualityText 70 is the start value for any new quality item, whereas the Item with
    // 72 is a real entry in the default Boarders block.
    ReadGUIClassDefaults(
        El("ItemTooltipConfig",
           El("ContainerValues",
              El("TextParts", El("TextPart", "5")) + El("ItemQuality", El("Color", "-1")) +
                  El("TargetCategories", El("CategoryName", "6")) +
                  El("SpecialTextParts",
                     El("ContainerValues",
                        El("Boarders", El("ContainerValues", El("BoardersQuality", El("QualityText", "70"))) +
                                           El("NoCombatShip", "71") +
                                           El("BoardersQuality", El("Item", El("QualityText", "72")))) +
                            El("Toll", El("MinimumTradeAmount", "73")))) +
                  El("ContextInformation", El("ContainerValues", El("StorageSlot", El("NoFreeSocket", "74"))))) +
               El("CommentTextColor", "99")));

    // The values 1 and 2 are markers: neither may appear in the asset, because the asset names the
    // tooltip block itself.
    const std::string parent =
        Group(El("ItemTooltipConfig", El("TextParts", El("MoneyCost", El("TextPart", "1"))) +
                                          El("SpecialTextParts", El("Boarders", El("NoCombatShip", "2")))));
    // Names the block and some of its parts while leaving out TextParts and Boarders, so both a
    // present and a missing part can be checked inside a block that restarts.
    SPropertyTestChain chain = MakeChain(
        parent,
        Group(El("ItemTooltipConfig",
                 El("ItemTypes", El("Pet", El("ItemTypeText", "3") + El("ItemTypeDescription", "4"))) +
                     El("SpecialTextParts", El("Toll", El("ProductListHeader", "8")) +
                                                El("ExpeditionMap", El("ProbabilityDescription", "9") +
                                                                        El("ProbabilityCategories",
                                                                           El("Item", El("Probability", "50") +
                                                                                          El("TextElement", "51"))))) +
                     El("TargetCategoryStartText", "10"))));
    const ItemTooltipConfig& config = GUI(*chain.m_pAsset).GetItemTooltipConfig();
    // All text parts are compared, including MoneyCost, for which the parent had given 1.
    for (int32 part : config.m_TextParts) {
        EXPECT_EQ(part, 5); // the class default, not the parent's
    }
    EXPECT_EQ(config.m_ItemTypes[4].m_ItemTypeText, 3);
    EXPECT_EQ(config.m_ItemTypes[4].m_ItemTypeDescription, 4);
    // Item types have no class default in this test, so an entry that is not named holds 0; Pet is
    // index 4 and this is the one after it.
    EXPECT_EQ(config.m_ItemTypes[5].m_ItemTypeText, 0);
    EXPECT_EQ(config.m_ItemQuality[5], -1);
    // Index 31 is the last of the 32 target categories, which shows that the default fills the
    // list to its end.
    EXPECT_EQ(config.m_TargetCategories[31], 6);
    EXPECT_EQ(config.m_TargetCategoryStartText, 10);
    EXPECT_EQ(config.m_CommentTextColor, 99);
    EXPECT_EQ(config.m_ContextInformation.m_StorageSlot.m_NoFreeSocket, 74);
    const ItemSpecialTextParts& special = config.m_SpecialTextParts;
    // Missing sub-block: the class default one, with its list.
    EXPECT_EQ(special.m_Boarders.m_NoCombatShip, 71);
    // The list arrives with its sub-block, so the single item of the class default Boarders block
    // is present although the asset names no quality items.
    ASSERT_EQ(special.m_Boarders.m_BoardersQuality.size(), 1u);
    // The value is 72 because the item gave its own text; the 70 would apply to an item without
    // one.
    EXPECT_EQ(special.m_Boarders.m_BoardersQuality[0].m_QualityText, 72);
    EXPECT_EQ(special.m_Boarders.m_BoardersQuality[0].m_MinMultiplierSum, 0);
    // Present sub-block: from its class default.
    EXPECT_EQ(special.m_Toll.m_MinimumTradeAmount, 73);
    EXPECT_EQ(special.m_Toll.m_ProductListHeader, 8);
    EXPECT_EQ(special.m_ExpeditionMap.m_ProbabilityDescription, 9);
    ASSERT_EQ(special.m_ExpeditionMap.m_ProbabilityCategories.size(), 1u);
    EXPECT_EQ(special.m_ExpeditionMap.m_ProbabilityCategories[0].m_Probability, 50);
    EXPECT_EQ(special.m_ExpeditionMap.m_ProbabilityCategories[0].m_TextElement, 51);
}

TEST(PropertyGroupGUIBalancingTest, SpecialTextPartsReadEverySubBlock)
{
    CGUIClassDefaultsGuard guard;
    // Five levels down, this sets the start value for a single key of a list item. It is the
    // deepest nesting of ContainerValues here, and each level describes the records directly
    // inside the one around it.
    ReadGUIClassDefaults(
        El("ItemTooltipConfig",
           El("ContainerValues",
              El("SpecialTextParts",
                 El("ContainerValues",
                    El("Boarders", El("ContainerValues", El("BoardersQuality", El("MinMultiplierSum", "2048")))))))));
    // Numbers run upwards through the sub-blocks, so a value that lands in the wrong member is
    // easy to trace back to its key. The last element is a list standing directly among the
    // sub-blocks, without a record around it.
    const std::string special =
        El("Fertility", El("NoFertilitySlotAvailable", "1") + El("FertilityAlreadyPresent", "2") +
                            El("GeneratedFertility", "3") + El("ClimeNorth", "4") + El("ClimeSouth", "5") +
                            El("ClimeBoth", "6") + El("InvalidClime", "7")) +
        El("Boarders",
           El("BoardersQualityDescription", "8") +
               El("BoardersQuality", El("Item", El("QualityText", "9")) + El("Item", El("MinMultiplierSum", "8192")))) +
        El("PowderKeg", El("DamageValue", "10") + El("TimeToExplosion", "11") +
                            El("DamageText", El("Item", El("MinDamageValue", "12") + El("DamageText", "13")))) +
        El("ConstructionPlan", El("ConstructionPlanRemoveWarning", "14")) +
        El("WhiteFlag", El("NotWithBoarders", "15") + El("NotWithPowderKeg", "16") + El("NotWithLetterOfMarque", "17") +
                            El("NotWithWhiteFlag", "18")) +
        El("SelfHealingHitpointCategories", El("Item", El("HitpointsPerMinute", "19") + El("HitpointText", "20")));
    auto defaults = ReadDefaults(El("ItemTooltipConfig", El("SpecialTextParts", special)));
    const ItemSpecialTextParts& parts = GUI(*defaults).GetItemTooltipConfig().m_SpecialTextParts;
    EXPECT_EQ(parts.m_Fertility.m_NoFertilitySlotAvailable, 1);
    EXPECT_EQ(parts.m_Fertility.m_InvalidClime, 7);
    EXPECT_EQ(parts.m_Boarders.m_BoardersQualityDescription, 8);
    ASSERT_EQ(parts.m_Boarders.m_BoardersQuality.size(), 2u);
    EXPECT_EQ(parts.m_Boarders.m_BoardersQuality[0].m_QualityText, 9);
    // The first item gives only a text, so its sum comes from the item default 2048; the second
    // gives 8192 and replaces it.
    EXPECT_EQ(parts.m_Boarders.m_BoardersQuality[0].m_MinMultiplierSum, 2048); // item class default
    EXPECT_EQ(parts.m_Boarders.m_BoardersQuality[1].m_MinMultiplierSum, 8192);
    EXPECT_EQ(parts.m_PowderKeg.m_DamageValue, 10);
    EXPECT_EQ(parts.m_PowderKeg.m_TimeToExplosion, 11);
    ASSERT_EQ(parts.m_PowderKeg.m_DamageText.size(), 1u);
    EXPECT_EQ(parts.m_PowderKeg.m_DamageText[0].m_MinDamageValue, 12);
    EXPECT_EQ(parts.m_PowderKeg.m_DamageText[0].m_DamageText, 13);
    EXPECT_EQ(parts.m_ConstructionPlan.m_ConstructionPlanRemoveWarning, 14);
    EXPECT_EQ(parts.m_WhiteFlag.m_NotWithBoarders, 15);
    EXPECT_EQ(parts.m_WhiteFlag.m_NotWithWhiteFlag, 18);
    ASSERT_EQ(parts.m_SelfHealingHitpointCategories.size(), 1u);
    EXPECT_EQ(parts.m_SelfHealingHitpointCategories[0].m_HitpointsPerMinute, 19);
    EXPECT_EQ(parts.m_SelfHealingHitpointCategories[0].m_HitpointText, 20);
}

// --- strategy map ---------------------------------------------------------------------

TEST(PropertyGroupGUIBalancingTest, StrategymapInnerRecordsStartFromTheirClassDefaults)
{
    CGUIClassDefaultsGuard guard;
    // The inner records take their defaults from ContainerValues, while DefaultLoadAmount stands
    // next to it and belongs to the settings block itself.
    ReadGUIClassDefaults(El(
        "StrategymapSettings",
        El("ContainerValues",
           El("Colors", El("GreenColor", "1")) + El("RouteLines", El("Width", "2") + El("TexturePath", "line.dds")) +
               El("EfficiencyThresholds", El("Threshold", "3")) + El("LoadValueAchievements", El("Achievement", "4"))) +
            El("DefaultLoadAmount", "20")));
    // Sets two colours and a scroll time that must all disappear in the asset, because the asset
    // names the StrategymapSettings element.
    const std::string parent =
        Group(El("StrategymapSettings",
                 El("Colors", El("GreenColor", "100") + El("RedColor", "101")) + El("ScrollTime", "4096")));
    SPropertyTestChain chain = MakeChain(
        parent, Group(El("StrategymapSettings",
                         El("RouteLines", El("ShipLines", El("Color", "5") + El("Scale", "6") + El("Velocity", "7") +
                                                              El("AdditiveBlending", "1"))) +
                             El("EfficiencyThresholds", El("High", El("Text", "8"))) + El("ShipIcon", "9") +
                             El("WaypointLoadIcon", "10") + El("AddShipsText", "11") + El("NoShipsText", "12") +
                             El("HarborMastersOfficeIcon", "13") +
                             El("LoadValueAchievements", "<Item/>" + El("Item", El("Achievement", "14"))) +
                             El("WareModifierSliderLoadText", "15") + El("WarePopupSliderSellText", "16") +
                             El("WaypointWareButtonBuyText", "17") + El("WareModifierWareButtonUnloadText", "18"))));
    const StrategymapSettings& map = GUI(*chain.m_pAsset).GetStrategymapSettings();
    // Colors is not mentioned by the asset, yet the parent's 100 is not used: the enclosing block
    // has restarted, and its parts restart with it.
    EXPECT_EQ(map.m_Colors.m_GreenColor, 1); // class default, not the parent's colours
    // The class default gives no red, so the value is 0 and not the parent's 101.
    EXPECT_EQ(map.m_Colors.m_RedColor, 0);
    // Index 0 is not named in the asset and consists purely of the class default; ShipLines is
    // index 1 and adds its own keys to the same default width.
    EXPECT_EQ(map.m_RouteLines[0].m_Width, 2);
    EXPECT_STREQ(map.m_RouteLines[0].m_TexturePath.GetString(), "line.dds");
    EXPECT_EQ(map.m_RouteLines[1].m_Width, 2);
    EXPECT_EQ(map.m_RouteLines[1].m_Color, 5);
    EXPECT_EQ(map.m_RouteLines[1].m_Scale, 6);
    EXPECT_EQ(map.m_RouteLines[1].m_Velocity, 7);
    EXPECT_TRUE(map.m_RouteLines[1].m_AdditiveBlending);
    EXPECT_EQ(map.m_EfficiencyThresholds[0].m_Threshold, 3);
    // High is index 2. It gives a text without a threshold, so the 3 remains from the class
    // default.
    EXPECT_EQ(map.m_EfficiencyThresholds[2].m_Threshold, 3);
    EXPECT_EQ(map.m_EfficiencyThresholds[2].m_Text, 8);
    EXPECT_EQ(map.m_ScrollTime, 0); // the block restarted from the class default
    EXPECT_EQ(map.m_DefaultLoadAmount, 20);
    EXPECT_EQ(map.m_ShipIcon, 9);
    EXPECT_EQ(map.m_WaypointLoadIcon, 10);
    EXPECT_EQ(map.m_AddShipsText, 11);
    EXPECT_EQ(map.m_NoShipsText, 12);
    EXPECT_EQ(map.m_HarborMastersOfficeIcon, 13);
    // The empty item takes the default achievement 4 and still counts as an item, so the list has
    // two members.
    EXPECT_EQ(map.m_LoadValueAchievements, (std::vector<int32>{4, 14}));
    EXPECT_EQ(map.m_WareModifierSliderLoadText, 15);
    EXPECT_EQ(map.m_WarePopupSliderSellText, 16);
    EXPECT_EQ(map.m_WaypointWareButtonBuyText, 17);
    EXPECT_EQ(map.m_WareModifierWareButtonUnloadText, 18);
}

TEST(PropertyGroupGUIBalancingTest, UpgradedDefaultLoadAmountFollowsTheUpgradeRule)
{
    CGUIClassDefaultsGuard guard;
    // A reward's flag chooses its kind: true means a percentage and false a fixed amount.
    struct SCase {
        int32 m_Base;
        std::vector<UpgradeModifier> m_Rewards;
        int32 m_Expected;
    };
    // Fixed amounts are added first, then the percentage of that sum is cut toward zero and added.
    // The case that expects 14 separates this from other rules: 20 - 5 is 15 and ten percent of it
    // is 1.5, cut to 1. Taking the percentage first would give 20 - 2 - 5 = 13, and cutting the
    // final 13.5 would give 13 too.
    const SCase cases[] = {
        {20, {}, 20},
        {20, {{false, 5}}, 25},
        {20, {{true, 50}}, 30},
        {20, {{true, 10}, {false, 5}}, 27},   // amounts first: 25 + 2 (2.5 truncated)
        {20, {{true, -10}, {false, -5}}, 14}, // 15 - 1 (1.5 toward zero)
        {-3, {{true, 50}}, -4},               // -3 - 1 (1.5 toward zero)
    };
    for (const SCase& c : cases) {
        auto defaults = ReadDefaults(El("StrategymapSettings", El("DefaultLoadAmount", std::to_string(c.m_Base))));
        // The rewards are collected before anything is computed, so their order in the list does
        // not affect the result: in one case the percentage comes before the fixed amount.
        SUpgradeSums sums;
        for (const UpgradeModifier& reward : c.m_Rewards) {
            sums.Add(reward);
        }
        EXPECT_EQ(GUI(*defaults).GetStrategymapSettings().GetUpgradedDefaultLoadAmount(sums), c.m_Expected) << c.m_Base;
    }
}

// --- object menus ----------------------------------------------------------------------

TEST(PropertyGroupGUIBalancingTest, ObjectMenuBlocksReadTheirKeys)
{
    CGUIClassDefaultsGuard guard;
    // Sets one default at each kind of place: entries, a nested record inside a list item, and
    // items looked up by asset. The numbers 1 to 6 are kept for these defaults wherever a check
    // below tells the two sources apart.
    ReadGUIClassDefaults(
        El("FrequentlyUsedIcons", El("ContainerValues", El("QuestDifficulties", El("DiffycultyIcon", "1")))) +
        El("WarehouseValues",
           El("ContainerValues",
              El("PassiveTradeMenu", El("MaxPassiveTradeSlotCount", "2")) +
                  El("ItemIconSpaces",
                     El("ContainerValues", El("Iconspace_Price", El("Iconspace_Left", "3"))) + El("IconSizeX", "4")))) +
        El("HouseMenu", El("ContainerValues", El("ProfilesPerLevel", El("Profile", "5")))) +
        El("ItemBackgrounds", El("ContainerValues", El("ItemWithoutPrice", El("Background", "none.dds")))) +
        El("NeutralBuildingValues", El("ContainerValues", El("TradeValues", El("IconGUID", "6")))));
    // Gives each block part of its keys and leaves the rest to the defaults above. The production
    // list contains two items for asset 7 with different tooltips, which the lookup below needs.
    auto defaults = ReadDefaults(
        El("FrequentlyUsedIcons", El("GoldCostIcon", "10") + El("HonourCostIcon", "11") +
                                      El("GoldTradeCostIcon", "12") + El("PrestigeCostIcon", "13") +
                                      El("QuestDifficulties", El("Hard", El("DiffycultyIcon", "14")) +
                                                                  El("Easy", El("DifficultyIcon", "15"))) +
                                      El("LoadingChamberIcon", "16")) +
        El("WarehousemenuValues",
           El("BuyText", "17") + El("SellText", "18") + El("TollText", "19") + El("TradeLogLimit", "20")) +
        El("ThirdpartyMenuValues", El("OrientProgressTooltipDefault", "21") + El("OrientProgressTooltipMax", "22")) +
        El("ManufactoryValues", El("StopProductionTooltip", "23") + El("CultivateTooltip", "24") +
                                    El("MonumentBackground", "m") + El("ProductionBackground", "p") +
                                    El("MonumentFinishedBackground", "f")) +
        El("WarehouseValues",
           El("UpgradeTooltipNoCapacity", "25") + El("UpgradeTooltipWithCapacity", "26") +
               El("ItemIconSpaces",
                  El("Item", El("IconSizeY", "27") + El("Iconspace_WithoutPrice", El("Iconspace_Top", "28"))))) +
        El("HouseMenu", El("ResidentTalkDelay", "29") + El("ProfilesPerLevel", El("Nobleman", El("Profile", "30")))) +
        El("ItemBackgrounds", El("ItemWithPrice", El("Prestige", El("Background", "p.dds")))) +
        El("NeutralBuildingValues",
           El("ProductionValues",
              El("Item", El("SelectedAsset", "7") + El("WheelBackground", "w") + El("WheelRotator", "r") +
                             El("ActiveIconGUID", "31") + El("InactiveIconGUID", "32") + El("DefaultTooltip", "33") +
                             El("DisconnectedTooltip", "34") + El("WareTooltip", "35")) +
                  El("Item", El("SelectedAsset", "7") + El("WareTooltip", "36"))) +
               El("TradeValues", El("Item", El("SelectedAsset", "8") + El("DeliveryOnTheWay", "37"))) +
               El("ProducerValues", El("Item", El("SelectedAsset", "9") + El("EndProducingTooltip", "38"))) +
               El("MilitaryValues", El("Item", El("SelectedAsset", "10") + El("DisconnectedTooltip", "39")))));
    const CGUI& gui = GUI(*defaults);
    const FrequentlyUsedIcons& icons = gui.GetFrequentlyUsedIcons();
    EXPECT_EQ(icons.m_GoldCostIcon, 10);
    EXPECT_EQ(icons.m_PrestigeCostIcon, 13);
    // Hard is the last of four entries and reads 14. Easy keeps the default 1, since the key the
    // reader knows is "DiffycultyIcon"; the 15 is lost without an error.
    EXPECT_EQ(icons.m_QuestDifficulties, (std::array<int32, 4>{1, 1, 1, 14})); // "DifficultyIcon" is not read
    EXPECT_EQ(icons.m_LoadingChamberIcon, 16);
    // Despite its name this getter returns the whole block read from WarehousemenuValues. The same
    // holds for GetOrientProgressTooltipDefault below, which returns the block from
    // ThirdpartyMenuValues.
    EXPECT_EQ(gui.GetBuyText().m_TollText, 19);
    EXPECT_EQ(gui.GetBuyText().m_TradeLogLimit, 20);
    EXPECT_EQ(gui.GetOrientProgressTooltipDefault().m_OrientProgressTooltipMax, 22);
    EXPECT_EQ(gui.GetManufactoryValues().m_CultivateTooltip, 24);
    EXPECT_STREQ(gui.GetManufactoryValues().m_MonumentFinishedBackground.GetString(), "f");
    const WarehouseValues& warehouse = gui.GetWarehouseValues();
    EXPECT_EQ(warehouse.m_UpgradeTooltipWithCapacity, 26);
    // Without "PassiveTradeMenu" both menus are the entry class default.
    EXPECT_EQ(warehouse.m_PassiveTradeMenu[0].m_MaxPassiveTradeSlotCount, 2);
    EXPECT_EQ(warehouse.m_PassiveTradeMenu[1].m_MaxPassiveTradeSlotCount, 2);
    ASSERT_EQ(warehouse.m_ItemIconSpaces.size(), 1u);
    const ItemIconSpace& space = warehouse.m_ItemIconSpaces[0];
    // The item gives a height but no width. The width 4 stands beside ContainerValues in the class
    // default, because it belongs to the icon space item itself.
    EXPECT_EQ(space.m_IconSizeX, 4);
    EXPECT_EQ(space.m_IconSizeY, 27);
    // This value passes through the nested ContainerValues: the whole price record is missing from
    // the item and is taken from its own class default.
    EXPECT_EQ(space.m_Iconspace_Price.m_Iconspace_Left, 3);
    EXPECT_EQ(space.m_Iconspace_WithoutPrice.m_Iconspace_Top, 28);
    EXPECT_EQ(gui.GetHouseMenu().m_ResidentTalkDelay, 29);
    EXPECT_EQ(gui.GetHouseMenu().m_ProfilesPerLevel[10], 30);
    // Index 0 is not named and shows the default profile 5, while Nobleman at index 10 has its
    // own.
    EXPECT_EQ(gui.GetHouseMenu().m_ProfilesPerLevel[0], 5);
    EXPECT_STREQ(gui.GetItemBackgrounds().m_ItemWithPrice[5].GetString(), "p.dds");
    EXPECT_STREQ(gui.GetItemBackgrounds().m_ItemWithoutPrice[2].GetString(), "none.dds");
    const NeutralBuildingValues& neutral = gui.GetNeutralBuildingValues();
    // The Find methods search a list for the item whose SelectedAsset equals the argument and
    // return a pointer to it, or null if there is none. With duplicates the earlier item wins, so
    // a later one for the same asset has no effect.
    const NeutralProductionValues* production = neutral.FindProductionValues(7);
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->m_WareTooltip, 35); // the first of two items for the asset
    EXPECT_STREQ(production->m_WheelRotator.GetString(), "r");
    EXPECT_EQ(production->m_DisconnectedTooltip, 34);
    // Asset 8 does exist, but among the trade values. Each of the four lists is searched on its
    // own, so the lookup does not stray into another one.
    EXPECT_EQ(neutral.FindProductionValues(8), nullptr);
    ASSERT_NE(neutral.FindTradeValues(8), nullptr);
    // Items found this way have been through the same defaults as any list item: the icon 6 was
    // not written for asset 8.
    EXPECT_EQ(neutral.FindTradeValues(8)->m_IconGUID, 6);
    EXPECT_EQ(neutral.FindTradeValues(8)->m_DeliveryOnTheWay, 37);
    ASSERT_NE(neutral.FindProducerValues(9), nullptr);
    EXPECT_EQ(neutral.FindProducerValues(9)->m_EndProducingTooltip, 38);
    ASSERT_NE(neutral.FindMilitaryValues(10), nullptr);
    EXPECT_EQ(neutral.FindMilitaryValues(10)->m_DisconnectedTooltip, 39);
}

// --- main menu, loading screens, options and credits ------------------------------------

TEST(PropertyGroupGUIBalancingTest, NewLoadingScreenRecordIsEmpty)
{
    CGUIClassDefaultsGuard guard;
    // Default-initialising a const object compiles only if the class has its own default
    // constructor or initialises its members itself. The checks below confirm the values a record
    // has before any class default or XML has touched it.
    const LoadingScreen screen;
    EXPECT_STREQ(screen.m_BackgroundVideo.GetString(), "");
    EXPECT_STREQ(screen.m_OverlayVideo.GetString(), "");
    EXPECT_STREQ(screen.m_BackgroundVideoSmall.GetString(), "");
    EXPECT_EQ(screen.m_MusicGUID, 0);
    EXPECT_FALSE(screen.m_ShowTips);
    EXPECT_EQ(screen.m_CampaignNr, 0);
    EXPECT_FALSE(screen.m_IsCampaignScreen);
    EXPECT_TRUE(screen.m_Monologue.empty());
}

TEST(PropertyGroupGUIBalancingTest, LoadingScreensAndProfileReadTheirKeys)
{
    CGUIClassDefaultsGuard guard;
    // Three defaults at three depths: TextGUID for an item of a screen's monologue, ShowTips for a
    // screen, and TipText for an item of the tips list. The timeout stands outside ContainerValues
    // because it is a key of the settings block.
    ReadGUIClassDefaults(
        El("LoadingScreenSettings",
           El("ContainerValues",
              El("LoadingScreens", El("ContainerValues", El("Monologue", El("TextGUID", "1"))) + El("ShowTips", "1")) +
                  El("LoadingScreenTips", El("TipText", "2"))) +
               El("LoadingScreenTipTimeout", "3000")));
    // The second screen is an empty item and shows what the defaults alone produce; the first sets
    // most of its keys but leaves out ShowTips.
    auto defaults = ReadDefaults(
        El("LoadingScreenSettings",
           El("LoadingScreens",
              El("Item", El("BackgroundVideo", "intro.bik") + El("MusicGUID", "10") + El("CampaignNr", "2") +
                             El("Monologue", "<Item/>" + El("Item", El("TextGUID", "11"))) +
                             El("IsCampaignScreen", "1") + El("OverlayVideo", "o.bik") +
                             El("BackgroundVideoSmall", "s.bik")) +
                  "<Item/>") +
               El("LoadingScreenTips", El("Item", El("TipText", "12")) + "<Item/>") +
               El("VideoMusicVolumeFactor", "2048") + El("WinMusic", "13") + El("LooseMusic", "14")) +
        El("DefaultPlayerProfile", El("Name", "20") + El("ColorIndex", "3") + El("Profile", "21") + El("Title", "22") +
                                       El("HelperQuestsEnabled", "1") + El("SymbolGUID", "23")));
    const CGUI& gui = GUI(*defaults);
    const LoadingScreenSettings& settings = gui.GetLoadingScreenSettings();
    ASSERT_EQ(settings.m_LoadingScreens.size(), 2u);
    const LoadingScreen& first = settings.m_LoadingScreens[0];
    EXPECT_STREQ(first.m_BackgroundVideo.GetString(), "intro.bik");
    EXPECT_EQ(first.m_MusicGUID, 10);
    EXPECT_TRUE(first.m_ShowTips);
    EXPECT_EQ(first.m_CampaignNr, 2);
    // The empty monologue item takes the default 1 and the other one gives 11, in the order in
    // which they were written.
    EXPECT_EQ(first.m_Monologue, (std::vector<int32>{1, 11}));
    EXPECT_TRUE(first.m_IsCampaignScreen);
    EXPECT_STREQ(first.m_OverlayVideo.GetString(), "o.bik");
    EXPECT_STREQ(first.m_BackgroundVideoSmall.GetString(), "s.bik");
    // True without being written, because the class default of a screen switches it on.
    EXPECT_TRUE(settings.m_LoadingScreens[1].m_ShowTips);
    // The default TextGUID describes an item, not the list, so a screen without a Monologue
    // element has no lines rather than one line with the value 1.
    EXPECT_TRUE(settings.m_LoadingScreens[1].m_Monologue.empty());
    // The second tip was an empty item and falls back to 2.
    EXPECT_EQ(settings.m_LoadingScreenTips, (std::vector<int32>{12, 2}));
    EXPECT_EQ(settings.m_LoadingScreenTipTimeout, 3000);
    EXPECT_EQ(settings.m_VideoMusicVolumeFactor, 2048);
    EXPECT_EQ(settings.m_WinMusic, 13);
    EXPECT_EQ(settings.m_LooseMusic, 14);
    const DefaultPlayerProfile& profile = gui.GetDefaultPlayerProfile();
    EXPECT_EQ(profile.m_Name, 20);
    EXPECT_EQ(profile.m_ColorIndex, 3);
    EXPECT_EQ(profile.m_Profile, 21);
    EXPECT_EQ(profile.m_Title, 22);
    EXPECT_TRUE(profile.m_HelperQuestsEnabled);
    EXPECT_EQ(profile.m_SymbolGUID, 23);
}

TEST(PropertyGroupGUIBalancingTest, CreditsOuttakesReadPortraitStatusByName)
{
    CGUIClassDefaultsGuard guard;
    // The status default is given by name and is turned into an index when it is read, just as in
    // an outtake.
    ReadGUIClassDefaults(El("CreditsOuttakes", El("ContainerValues", El("Audio", El("Text", "1"))) +
                                                   El("BlendingTime", "250") + El("PortraitStatus", "stand01")));
    const int32 friendly = AnimationSequenceFromName("portrait_idle_very_friendly", -1);
    // The looked-up index must be above 0. Otherwise it could not be told from the -1 for an
    // unknown name, nor from the 0 that the second outtake is expected to hold.
    ASSERT_GT(friendly, 0);
    // The first outtake writes the sequence in capitals to show that names match regardless of
    // case; the second uses a name the sequence table does not have.
    auto defaults = ReadDefaults(
        El("CreditsOuttakes", El("Item", El("RenderTarget", "2") + El("AIProfile", "3") + El("StartDelay", "4") +
                                             El("Audio", "<Item/>" + El("Item", El("Text", "5"))) +
                                             El("PortraitStatus", "PORTRAIT_IDLE_VERY_FRIENDLY")) +
                                  El("Item", El("PortraitStatus", "no_such_sequence"))));
    const std::vector<CreditsOuttake>& outtakes = GUI(*defaults).GetCreditsOuttakes();
    ASSERT_EQ(outtakes.size(), 2u);
    EXPECT_EQ(outtakes[0].m_RenderTarget, 2);
    EXPECT_EQ(outtakes[0].m_AIProfile, 3);
    EXPECT_EQ(outtakes[0].m_StartDelay, 4);
    EXPECT_EQ(outtakes[0].m_Audio, (std::vector<int32>{1, 5}));
    EXPECT_EQ(outtakes[0].m_BlendingTime, 250);
    EXPECT_EQ(outtakes[0].m_PortraitStatus, friendly);
    // 0 is the index of the class default "stand01", which the unknown name leaves in place.
    EXPECT_EQ(outtakes[1].m_PortraitStatus, 0); // unknown: the item's value stays
}

// Without a class default for the status, a name the sequence table does
// not know leaves none (-1): the credits then show the portrait without a
// sequence rather than the table's first one.
TEST(PropertyGroupGUIBalancingTest, AnUnknownPortraitStatusWithoutClassDefaultIsNone)
{
    CGUIClassDefaultsGuard guard;
    // The first name lacks its last letter, so a match on the beginning of a name is not enough.
    // The second differs from the table in case alone and is found.
    auto defaults = ReadDefaults(El("CreditsOuttakes", El("Item", El("PortraitStatus", "portrait_talk_neutra")) +
                                                           El("Item", El("PortraitStatus", "Portrait_Talk_Neutral"))));
    const std::vector<CreditsOuttake>& outtakes = GUI(*defaults).GetCreditsOuttakes();
    ASSERT_EQ(outtakes.size(), 2u);
    // -1 is outside the range of indices, which keeps "none" apart from the sequence at index 0.
    EXPECT_EQ(outtakes[0].m_PortraitStatus, -1);
    EXPECT_EQ(outtakes[1].m_PortraitStatus, AnimationSequenceFromName("portrait_talk_neutral", -1));
}

TEST(PropertyGroupGUIBalancingTest, OnlyPlainWebAddressesMayBeOpened)
{
    CGUIClassDefaultsGuard guard;
    struct SCase {
        const char* m_Address;
        bool m_Openable;
    };
    // The scheme is compared without regard to case, and there must be something after it. A space
    // counts against the address both in the middle and at the front, so the input is not trimmed
    // first. Null is a valid argument and gives false, the same as an empty text.
    const SCase cases[] = {
        {"http://example.org/portal", true},
        {"HTTPS://example.org/survey?x=1&y=2", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"C:\\Windows\\system32\\cmd.exe", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {" https://example.org", false},
        {"", false},
        {nullptr, false},
    };
    for (const SCase& c : cases) {
        // The message prints "null" in place of a null pointer, because a null char pointer must
        // not be written to a stream.
        EXPECT_EQ(CGUI::IsOpenableWebAddress(c.m_Address), c.m_Openable) << (c.m_Address ? c.m_Address : "null");
    }
}

TEST(PropertyGroupGUIBalancingTest, InheritanceCopiesListsAndBlocksDeeply)
{
    CGUIClassDefaultsGuard guard;
    // Uses one list inside a list item and one inside an entry record, since a copy of the outer
    // level alone would miss exactly these inner ones. The asset gives nothing itself, so what it
    // holds was inherited.
    SPropertyTestChain chain = MakeChain(
        Group(El("CreditsOuttakes", El("Item", El("Audio", El("Item", El("Text", "5"))))) +
              El("NewsMessageRankSettings", El("Silver", El("MessageIDs", El("Item", El("MessageID", "6")))))),
        Group(""));
    const CGUI& parent = GUI(*chain.m_pParent);
    const CGUI& asset = GUI(*chain.m_pAsset);
    ASSERT_EQ(asset.GetCreditsOuttakes().size(), 1u);
    EXPECT_EQ(asset.GetCreditsOuttakes()[0].m_Audio, (std::vector<int32>{5}));
    // Equal contents at different addresses show that the asset owns its items and does not point
    // into the parent's list.
    EXPECT_NE(&asset.GetCreditsOuttakes()[0], &parent.GetCreditsOuttakes()[0]);
    EXPECT_EQ(asset.GetNewsMessageRankSettings(1).m_MessageIDs, (std::vector<int32>{6}));
}

TEST(PropertyGroupGUIBalancingTest, ContainerClassDefaultsReachTheGroupBlock)
{
    CGUIClassDefaultsGuard guard;
    // Starts one level higher than ReadGUIClassDefaults: the group is wrapped in the container's
    // own defaults element, and the container's reader has to pass it on to the group.
    CPropertyTestDocument document(
        "<DefaultContainerValues>" +
        Group(El("ShipStateIcons", El("IconGUID", "42")) + El("Links2Web20", El("URL", "43"))) +
        "</DefaultContainerValues>");
    ASSERT_TRUE(document.IsOpen());
    ASSERT_TRUE(document.Archive().BeginElement("DefaultContainerValues"));
    CPropertyDataContainer::ReadClassDefaults(document.Archive());
    document.Archive().EndElement("DefaultContainerValues");
    // Looks at the shared class defaults directly, before any container is read, so a failure can
    // be placed in the reading of defaults and not in their later use.
    EXPECT_EQ(CGUI::GetClassDefaults().m_ShipStateIcon.m_IconGUID, 42);
    auto defaults = ReadDefaults("");
    // Index 2 is not named anywhere in this test, so the 43 can only have come through the class
    // default into a container read afterwards.
    EXPECT_EQ(GUI(*defaults).GetLinks2Web20(2).m_URL, 43);
}
