/*
 * Reads the user interface's icons, texts, colours and layout values from a CInOut archive and
 * answers a few lookups on them. Fixed name lists turn row names into array positions, so their
 * order has to match the arrays they fill. ReadClassDefaults first fills one shared
 * GUIBalancingClassDefaults object. Serialize then starts a group from its parent or from zero and
 * reads the data over it, taking the start values of records and blocks from that shared object.
 * Many reader functions serve both passes, which keeps the keys of a default and of a real value
 * the same.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"
#include "data/UpgradedValue.h"

#include <cstring>

// The user interface's tuning table.

namespace GUIBalancingNames {
namespace {

// N is deduced from the array, so the count follows the list when a name is added: three names
// give a count of 3. The table keeps the pointer to the names without copying them, so the array
// has to live as long as the table; the lists below have static storage.
template <size_t N> SEnumNameTable MakeTable(const char* name, const char* const (&names)[N])
{
    return SEnumNameTable{name, names, static_cast<int32>(N)};
}

// A name's position is its index in the array read with it: "Buildmenu" is 0 and "EndlessGame" is
// 4. Inserting a name in the middle moves the ones after it, and code that uses the old numbers
// would then read the wrong entry. The same holds for the lists that follow.
const char* const s_MenuNavigationPoints[] = {"Buildmenu", "FullscreenDialogs", "GameOptions", "Roster", "EndlessGame"};
const char* const s_ManufactoryTypes[] = {"Mine", "ProcessingPlant", "Farm"};
// Three families share this list: the Civ names take 0 to 3, "Nomads" and "Faction" 4 and 5, and
// the Type names 6 to 10. "Type1" is therefore entry 6, not entry 1.
const char* const s_WarehouseMenuTexts[] = {"Civ1",  "Civ2",  "Civ3",  "Civ4",  "Nomads", "Faction",
                                            "Type1", "Type2", "Type3", "Type4", "Type5"};
// Civ texts and tooltip texts stand in one list, so the first tooltip, "WareTooltip_Sell", is
// entry 4.
const char* const s_NeutralBaseTexts[] = {"Civ1",
                                          "Civ2",
                                          "Civ3",
                                          "Civ4",
                                          "WareTooltip_Sell",
                                          "WareTooltip_Buy",
                                          "WareTooltip_StockEmpty",
                                          "WareTooltip_Locked",
                                          "ItemTooltip_Sell",
                                          "ItemTooltip_Locked",
                                          "WareTooltip_ShipFull",
                                          "ItemTooltip_ShipFull"};
const char* const s_ProductionResources[] = {"Forest", "Coast", "Meadow", "Water", "Clay"};
const char* const s_Resources[] = {"Stone", "Quartz", "Brine",  "Coal",      "Copper",
                                   "Iron",  "Gold",   "Pearls", "FurAnimals"};
// "AcceptButton_NoRessources" is spelt so in the data.
const char* const s_NeutralBuildingStates[] = {
    "NoStreetConnection",          "ConnectedToPlayer",         "WareTooltip_NotConnected",
    "WareTooltip_StockEmpty",      "WareTooltip_CaravanFull",   "AcceptButton_NotConnected",
    "AcceptButton_CooldownActive", "AcceptButton_NoRessources", "AcceptButton_NoWares"};
// "ResouceMissing" is spelt so in the data.
const char* const s_ProductionWareTooltips[] = {"ResourceAvailable", "ResouceMissing", "ProducedWare", "FullStock",
                                                "FullWarehouse"};
const char* const s_TalentTrees[] = {"Diplomat", "Strategist", "Guildmaster", "Masterbuilder"};
const char* const s_MultiselectionSizes[] = {"VeryFew", "Few", "Many", "VeryMany"};
// "None" takes entry 0, so a state number can be used as an index without subtracting one.
const char* const s_ShipStates[] = {"None",       "OnExpedition", "WhiteFlag", "LetterOfMarque", "PowderKeg",
                                    "Traderoute", "Escort",       "Patrol",    "Fight"};
// These row names start in lower case and are used as archive keys exactly as written, so they
// should not be adapted to the style of the other lists.
const char* const s_Payability[] = {"payable", "missingMoney", "missingHonour", "missingBuildMaterial",
                                    "missingMilitaryClaim"};
// The symbol table and the tooltip table of the military info layer are both read with this list,
// so one index fits both. The names are keys as well: "AgressiveRelocation" has to keep its
// spelling to find its row.
const char* const s_MilitaryStates[] = {
    "None",       "Attacked",         "Sieged",          "UnderFire", "Attacking",
    "Supporting", "Mining",           "Cooldown",        "TakeOver",  "AgressiveRelocation",
    "Hitpoints",  "AttackedTendency", "BoardingTendency"};
const char* const s_NewsRanks[] = {"Normal", "Silver", "Gold"};
// Used for the item type texts inside the tooltip block and again for the item type icons. An
// added type needs room in both arrays, and adding it at the end leaves the existing numbers
// alone.
const char* const s_ItemTypes[] = {"None",
                                   "ShipBoost",
                                   "ShipUpgrade",
                                   "ExpeditionMap",
                                   "Pet",
                                   "ForceTreaty",
                                   "Seeds",
                                   "Boarders",
                                   "ConstructionPlan",
                                   "PowderKeg",
                                   "Toll",
                                   "WhiteFlag",
                                   "LetterOfMarque",
                                   "ShroudOfSmoke",
                                   "ExpertNautics",
                                   "ExpertMarine",
                                   "BuildingUpgrade",
                                   "ExpertConstruction",
                                   "MilitaryUpgrade",
                                   "MilitaryBoost",
                                   "PopulationBoost",
                                   "EconomyUpgrade",
                                   "EconomyBoost",
                                   "ExpertEconomy",
                                   "PopulationUpgrade",
                                   "QuestObject",
                                   "Document",
                                   "Prestige",
                                   "ExpertMarineCorsair",
                                   "ExpertNauticsCorsair",
                                   "CorsairCrap",
                                   "InfluenceRadiusUpgrade",
                                   "BuildCostUpgrade",
                                   "UpkeepUpgrade",
                                   "ShipCapacityUpgrade",
                                   "ShipLoadFactorUpgrade",
                                   "ShipSpeedUpgrade",
                                   "ShipHitpointUpgrade",
                                   "ShipDamageUpgrade",
                                   "ShipSightUpgrade",
                                   "ShipDamageSpeedUpgrade",
                                   "ShipRepairUpgrade",
                                   "InfluenceRadiusFaithUpgrade",
                                   "InfluenceRadiusPleasureUpgrade",
                                   "InfluenceRadiusSecurityUpgrade",
                                   "InfluenceRadiusFaithOrientUpgrade",
                                   "ExpertMilitaryArmy",
                                   "ExpertMilitaryCastle",
                                   "MilitaryHitpointArmy",
                                   "MilitaryHitpointCastle",
                                   "MilitaryDamageArmy",
                                   "MilitaryDamageCastle",
                                   "MilitaryAttackSpeedArmy",
                                   "MilitaryAttackSpeedCastle",
                                   "ExcavationStuff",
                                   "LuciusStuff",
                                   "BaronessaStuff",
                                   "GiovanniStuff",
                                   "GuyStuff",
                                   "MarieStuff",
                                   "HelenaStuff",
                                   "GavinStuff",
                                   "WillemStuff",
                                   "HildegardStuff",
                                   "LeifStuff",
                                   "SeaChart",
                                   "EndlessResource"};
const char* const s_ArmyStates[] = {"Idle",       "Moving",   "OnBoat",    "MovingToAttack",
                                    "UnderSiege", "Fighting", "Retreating"};
const char* const s_TerrainLineKinds[] = {"Traderoute", "TraderouteConnection", "MilitaryRelocate", "Patrol", "Escort"};
const char* const s_TitleSubCategories[] = {"Default", "Pro", "Hidden"};
const char* const s_WebLinks[] = {"WEB20_PORTAL", "ACCOUNT_CREATION", "TES_SURVEY", "EULA"};
// This order fixes the layout of a colour in memory: red is entry 0, green 1, blue 2 and alpha 3.
const char* const s_ColorComponents[] = {"R", "G", "B", "A"};
// Some names, such as "ProductCost" and "MaxHitpoints", also occur as keys of other property
// groups. Here they are row names that pick a text, and the row holds the text number under
// "TextPart".
const char* const s_TextParts[] = {"MoneyCost",
                                   "HonorCost",
                                   "ActiveCost",
                                   "InactiveCost",
                                   "Capacity",
                                   "MaxHitpoints",
                                   "VisionRadius",
                                   "SlotCapacity",
                                   "SlotCount",
                                   "WalkingSpeed",
                                   "InfluenceRadius",
                                   "NewTreaty",
                                   "ConstructionPlanObject",
                                   "ProductCost",
                                   "LoadDamageCap",
                                   "SelfHealingPointsPerMinute",
                                   "ShipDamagePerSecond",
                                   "ShipAttackSpeed",
                                   "MilitaryUnitDamage",
                                   "MilitaryUnitAttackDelay",
                                   "PrestigePoints",
                                   "ProductionCount",
                                   "WorkerCount",
                                   "UpgradeRights",
                                   "RawNeeded1",
                                   "ProductionTime"};
// Item quality and item kind are mixed in one list: "A", "B" and "C" are 0 to 2, and "QuestItem"
// follows as 3.
const char* const s_ItemQualities[] = {"A", "B", "C", "QuestItem", "Document", "PrestigeItem"};
// The order separates neither chains from chain ends nor buildings from units, so ranges of this
// index carry no meaning; a category has to be compared by its own number.
const char* const s_TargetCategories[] = {"AllBuildingsIsland",
                                          "Ships",
                                          "SouthernIslandResource",
                                          "NorthernIslandResource",
                                          "TradeBuildings",
                                          "ClothingChainBuildings",
                                          "FoodChainBuildings",
                                          "DrinkChainBuildings",
                                          "BuildingmaterialChainBuildings",
                                          "PropertyChainBuildings",
                                          "CommunityBuildings",
                                          "SafetyBuildings",
                                          "FaithBuildings",
                                          "AmusementBuildings",
                                          "MilitaryBuildings",
                                          "MonumentBuildings",
                                          "HarbourBuildings",
                                          "MilitaryNavyChainBuildings",
                                          "ResidentHouses",
                                          "ProductionBuildings",
                                          "DemandBuildings",
                                          "FoodChainEndBuildings",
                                          "DrinkChainEndBuildings",
                                          "ClothChainEndBuildings",
                                          "PropertyChainEndBuildings",
                                          "BuildingMaterialChainEndBuildings",
                                          "MilitaryNavyChainEndBuildings",
                                          "SpecialBuildings",
                                          "StorageBuildings",
                                          "MilitaryArmy",
                                          "MilitaryFortification",
                                          "ProductionBuildingsOrient"};
// The first row has the same name as the table it belongs to, so the data hold a "RouteLines"
// element inside "RouteLines".
const char* const s_RouteLineKinds[] = {"RouteLines", "ShipLines"};
const char* const s_EfficiencyLevels[] = {"Low", "Medium", "High"};
// Shared by the three item background tables, which lets one price kind select the matching
// picture in all three.
const char* const s_ItemPriceKinds[] = {"None", "Ship", "Warehouse", "Quest", "Document", "Prestige"};
const char* const s_QuestDifficulties[] = {"None", "Easy", "Normal", "Hard"};
const char* const s_PassiveTradeMenus[] = {"PassiveTradeMenu_Small", "PassiveTradeMenu_Big"};

} // namespace

// The function name doubles as the table name through #Function, so QUOR_GUI_NAMES(NewsRanks,
// s_NewsRanks) gives a table called "NewsRanks" with 3 names. The table is a local static, built
// on the first call and shared afterwards. Being defined outside the unnamed namespace, the
// function can be called from other files, while the arrays stay private to this one.
#define QUOR_GUI_NAMES(Function, Array)                                                                                \
    const SEnumNameTable& Function()                                                                                   \
    {                                                                                                                  \
        static const SEnumNameTable s_Table = MakeTable(#Function, Array);                                             \
        return s_Table;                                                                                                \
    }
QUOR_GUI_NAMES(MenuNavigationPoints, s_MenuNavigationPoints)
QUOR_GUI_NAMES(ManufactoryTypes, s_ManufactoryTypes)
QUOR_GUI_NAMES(WarehouseMenuTexts, s_WarehouseMenuTexts)
QUOR_GUI_NAMES(NeutralBaseTexts, s_NeutralBaseTexts)
QUOR_GUI_NAMES(ProductionResources, s_ProductionResources)
QUOR_GUI_NAMES(Resources, s_Resources)
QUOR_GUI_NAMES(NeutralBuildingStates, s_NeutralBuildingStates)
QUOR_GUI_NAMES(ProductionWareTooltips, s_ProductionWareTooltips)
QUOR_GUI_NAMES(TalentTrees, s_TalentTrees)
QUOR_GUI_NAMES(MultiselectionSizes, s_MultiselectionSizes)
QUOR_GUI_NAMES(ShipStates, s_ShipStates)
QUOR_GUI_NAMES(Payability, s_Payability)
QUOR_GUI_NAMES(MilitaryStates, s_MilitaryStates)
QUOR_GUI_NAMES(NewsRanks, s_NewsRanks)
QUOR_GUI_NAMES(ItemTypes, s_ItemTypes)
QUOR_GUI_NAMES(ArmyStates, s_ArmyStates)
QUOR_GUI_NAMES(TerrainLineKinds, s_TerrainLineKinds)
// The six title groups are the engine's six-name group table.
const SEnumNameTable& TitleGroups()
{
    // Returns the existing table itself and makes no copy, so a change to the medal groups also
    // changes which title backgrounds are read. The macro is not used because there is no name
    // list of its own to wrap.
    return MedalGroupTable();
}
// From here on the macro is used again, up to the #undef that keeps it from leaking into the rest
// of the code.
QUOR_GUI_NAMES(TitleSubCategories, s_TitleSubCategories)
QUOR_GUI_NAMES(WebLinks, s_WebLinks)
QUOR_GUI_NAMES(ColorComponents, s_ColorComponents)
QUOR_GUI_NAMES(TextParts, s_TextParts)
QUOR_GUI_NAMES(ItemQualities, s_ItemQualities)
QUOR_GUI_NAMES(TargetCategories, s_TargetCategories)
QUOR_GUI_NAMES(RouteLineKinds, s_RouteLineKinds)
QUOR_GUI_NAMES(EfficiencyLevels, s_EfficiencyLevels)
QUOR_GUI_NAMES(ItemPriceKinds, s_ItemPriceKinds)
QUOR_GUI_NAMES(QuestDifficulties, s_QuestDifficulties)
QUOR_GUI_NAMES(PassiveTradeMenus, s_PassiveTradeMenus)
#undef QUOR_GUI_NAMES

} // namespace GUIBalancingNames

namespace {

using namespace GUIBalancingNames;

// A short name for the shared class defaults, so that the free reader functions can reach them
// without a parameter. It returns the live object: during ReadClassDefaults the readers see what
// has been filled so far.
GUIBalancingClassDefaults& Defaults()
{
    return CPropertyDataGUIBalancing::GetClassDefaults();
}

// Runs read inside the element key when it is present.
template <class TRead> void InElement(CInOut& ar, const char* key, TRead&& read)
{
    // EndElement runs just when BeginElement succeeded, which keeps the archive's nesting
    // balanced. When the element is missing, read is not called and its target keeps what it held
    // before, so callers have to set a start value first.
    if (ar.BeginElement(key)) {
        read();
        ar.EndElement(key);
    }
}

// A table of 32-bit values: a present element zeroes every entry, then each
// named child sets its entry.
template <size_t N>
void ReadTable(CInOut& ar, const char* key, const SEnumNameTable& names, std::array<int32, N>& table)
{
    // The helper receives a bare pointer, and N is not passed on, so the count of the name table
    // decides how many entries are touched. The list and the array must therefore have the same
    // length. Rows are direct values: the number stands under the row name without a further key.
    PropertyRead::ClearedTable(ar, key, names, table.data(), [](CInOut& archive, const char* rowName, int32& value) {
        PropertyRead::Int(archive, rowName, value);
    });
}

// A colour by components: a present element zeroes all four.
void ReadRGBA(CInOut& ar, const char* key, RGBAColor& color)
{
    // Components left out of a present colour end up as 0 and do not keep the earlier value. An
    // element that names just R as 255 gives 255, 0, 0, 0, which includes an alpha of 0. A missing
    // element leaves the whole colour as it was.
    ReadTable(ar, key, ColorComponents(), color);
}

// Entry records by name: a present element sets every entry to the class
// default, then each named child is read into its entry.
template <class T, size_t N, class TRead>
void ReadPresentEntries(CInOut& ar, const char* key, const SEnumNameTable& names, std::array<T, N>& entries,
                        const T& classDefault, TRead&& readEntry)
{
    // The defaults are applied to the whole table before rows are read, so a row that is not named
    // loses its inherited entry as soon as the table element exists. As in ReadTable, the helper
    // gets a pointer without a length.
    PropertyRead::DefaultedTable(ar, key, names, entries.data(), classDefault,
                                 [&](CInOut& archive, const char* rowName, T& entry) {
                                     // Here a row is an element of its own with keys inside,
                                     // unlike the plain numbers of ReadTable. A row that is
                                     // missing skips readEntry and leaves the class default in
                                     // place.
                                     InElement(archive, rowName, [&] { readEntry(archive, entry); });
                                 });
}

// Top-level entries: the defaults container starts from the class default.
template <class T, size_t N, class TRead>
void ReadEntries(CInOut& ar, const char* key, const SEnumNameTable& names, std::array<T, N>& entries,
                 const T& classDefault, bool isDefaults, TRead&& readEntry)
{
    // In a group with a parent the array already holds the parent's entries, so filling it would
    // lose them when the table is missing. The defaults container has no such source and needs the
    // fill. If the parent changed row 2 and the group has no table of this name, row 2 keeps the
    // parent's value.
    if (isDefaults) {
        entries.fill(classDefault);
    }
    ReadPresentEntries(ar, key, names, entries, classDefault, readEntry);
}

// Entries inside a block: always the class default first, whether the
// element is present or not.
template <class T, size_t N, class TRead>
void ReadInnerEntries(CInOut& ar, const char* key, const SEnumNameTable& names, std::array<T, N>& entries,
                      const T& classDefault, TRead&& readEntry)
{
    // The enclosing block was set to its own default just before, and that default may hold rows
    // as well. This fill replaces them with the default of a single entry, so rows named in the
    // enclosing class default do not carry over into a block that is present.
    entries.fill(classDefault);
    ReadPresentEntries(ar, key, names, entries, classDefault, readEntry);
}

// A top-level block: a present element starts from the class default; a
// missing one keeps the inherited block, or gives the class default in the
// defaults container.
template <class T, class TRead>
void ReadBlock(CInOut& ar, const char* key, T& block, const T& classDefault, bool isDefaults, TRead&& readBlock)
{
    // Three outcomes are possible. A present element resets the block and reads it, so a block
    // that names one key does not keep the parent's other values. A missing element in the
    // defaults container gives the plain class default. A missing element elsewhere touches
    // nothing and keeps what CopyFromDefaults brought.
    if (ar.BeginElement(key)) {
        block = classDefault;
        readBlock(ar, block);
        ar.EndElement(key);
    } else if (isDefaults) {
        block = classDefault;
    }
}

// A record inside a block: always the class default, read when present.
template <class T, class TRead>
void ReadInnerBlock(CInOut& ar, const char* key, T& block, const T& classDefault, TRead&& readBlock)
{
    // Unlike ReadBlock there is no case that keeps the old value: the enclosing block is being
    // rebuilt, so its parts are rebuilt too. The assignment has to precede InElement, which does
    // nothing for a missing element.
    block = classDefault;
    InElement(ar, key, [&] { readBlock(ar, block); });
}

// A list whose items hold one number under itemKey.
void ReadIntList(CInOut& ar, const char* key, const char* itemKey, std::vector<int32>& list, int32 classDefault)
{
    // itemKey is captured by value, which copies the pointer and not the text; the callers pass
    // string literals, so it stays valid. The same key has to be used where ReadClassDefaults
    // reads the default of such an item, or the default would not be found.
    PropertyRead::List(ar, key, list, classDefault,
                       [itemKey](CInOut& archive, int32& value) { PropertyRead::Int(archive, itemKey, value); });
}

// --- record readers, inside the record's element ---------------------------------

void ReadDiplomacyStatus(CInOut& ar, DiplomacyStatusEntry& entry)
{
    // The status name is read as a number like the icon, so the record holds a reference to a text
    // and not the text itself.
    PropertyRead::Int(ar, "StatusName", entry.m_StatusName);
    PropertyRead::Int(ar, "StatusIcon", entry.m_StatusIcon);
}
void ReadResidentName(CInOut& ar, ResidentNameEntry& entry)
{
    PropertyRead::Int(ar, "Singular", entry.m_Singular);
    PropertyRead::Int(ar, "Plural", entry.m_Plural);
}
void ReadShipStateIcon(CInOut& ar, ShipStateIconEntry& entry)
{
    PropertyRead::Int(ar, "IconGUID", entry.m_IconGUID);
    PropertyRead::Int(ar, "TextGUID", entry.m_TextGUID);
}
void ReadResidentLevelIcons(CInOut& ar, ResidentLevelIconEntry& entry)
{
    PropertyRead::Int(ar, "PeopleIcon", entry.m_PeopleIcon);
    PropertyRead::Int(ar, "HouseIcon", entry.m_HouseIcon);
    PropertyRead::Int(ar, "HouseIconTooltip", entry.m_HouseIconTooltip);
    PropertyRead::Int(ar, "UpgradeIcon", entry.m_UpgradeIcon);
}
void ReadNamePoolIDs(CInOut& ar, NamePoolIDEntry& entry)
{
    // These two keys begin in lower case, unlike those of the neighbouring records. They mark the
    // two ends of a range of numbers, and no check here makes sure that the first is not above the
    // second.
    PropertyRead::Int(ar, "minTextID", entry.m_minTextID);
    PropertyRead::Int(ar, "maxTextID", entry.m_maxTextID);
}
void ReadColor(CInOut& ar, int32& color)
{
    // Several tables share this reader because their rows hold one number under "Color": diplomacy
    // states, item qualities, demand colours and warehouse colours. Here a colour is one int32, in
    // contrast to the four components read by ReadRGBA.
    PropertyRead::Int(ar, "Color", color);
}
void ReadIconGUID(CInOut& ar, int32& icon)
{
    PropertyRead::Int(ar, "IconGUID", icon);
}
void ReadFile(CInOut& ar, CZQString& file)
{
    // Used for portraits, whose rows keep the path under "File". Backgrounds have the same shape
    // but another key, hence the separate reader that follows.
    PropertyRead::Text(ar, "File", file);
}
void ReadBackground(CInOut& ar, CZQString& background)
{
    PropertyRead::Text(ar, "Background", background);
}
void ReadStreetWidthVariation(CInOut& ar, int64& width)
{
    // The list item has the generic key "RealInt" and is read as a fixed value, in line with the
    // street width itself, which Serialize also reads with Fixed.
    PropertyRead::Fixed(ar, "RealInt", width);
}
void ReadFertilityOrder(CInOut& ar, int32& fertility)
{
    // The item is given by name and stored as a number of FertilityTable. The position in the list
    // carries the order, the number in the item the fertility.
    PropertyRead::Enum(ar, "fertility", fertility, FertilityTable());
}

void ReadTradeIndicatorConfig(CInOut& ar, TradeIndicatorConfig& block)
{
    // A colour element that is present is cleared before its components are read, so the class
    // default's colour survives just when the element is left out. The duration and the width
    // below have no such clearing step in this reader.
    ReadRGBA(ar, "Color", block.m_Color);
    ReadRGBA(ar, "DenyColor", block.m_DenyColor);
    PropertyRead::Int(ar, "TransitionDurationMilliSec", block.m_TransitionDurationMilliSec);
    PropertyRead::Fixed(ar, "ArrowWidth", block.m_ArrowWidth);
}

void ReadInfluenceColors(CInOut& ar, InfluenceColorSet& block)
{
    // Colours are split into components here, but "Highlight", "Highlight2" and "HaloAlpha" are
    // single numbers. Reading one of those with ReadRGBA would look for child elements instead of
    // a value.
    ReadRGBA(ar, "Valid", block.m_Valid);
    ReadRGBA(ar, "Overlap", block.m_Overlap);
    ReadRGBA(ar, "Farm", block.m_Farm);
    ReadRGBA(ar, "Buildblocked", block.m_Buildblocked);
    PropertyRead::Flag(ar, "OnlyValidGrid", block.m_OnlyValidGrid);
    PropertyRead::Fixed(ar, "GridAlpha", block.m_GridAlpha);
    PropertyRead::Fixed(ar, "GridWidth", block.m_GridWidth);
    ReadRGBA(ar, "MilitaryOverlap", block.m_MilitaryOverlap);
    ReadRGBA(ar, "Outside", block.m_Outside);
    ReadRGBA(ar, "Fatal", block.m_Fatal);
    PropertyRead::Fixed(ar, "FadeInSpeed", block.m_FadeInSpeed);
    ReadRGBA(ar, "MilitaryOutside", block.m_MilitaryOutside);
    PropertyRead::Int(ar, "Highlight", block.m_Highlight);
    ReadRGBA(ar, "MilitaryOwn", block.m_MilitaryOwn);
    ReadRGBA(ar, "MilitaryAllied", block.m_MilitaryAllied);
    ReadRGBA(ar, "MilitaryEnemy", block.m_MilitaryEnemy);
    ReadRGBA(ar, "MilitaryNeutral", block.m_MilitaryNeutral);
    PropertyRead::Fixed(ar, "GridCircleLineWidth", block.m_GridCircleLineWidth);
    ReadRGBA(ar, "BorderColor", block.m_BorderColor);
    ReadRGBA(ar, "SameColor", block.m_SameColor);
    ReadRGBA(ar, "DesertColor", block.m_DesertColor);
    PropertyRead::Int(ar, "HaloAlpha", block.m_HaloAlpha);
    PropertyRead::Int(ar, "DesertThreshold", block.m_DesertThreshold);
    PropertyRead::Int(ar, "Highlight2", block.m_Highlight2);
}

void ReadTerrainLineSetting(CInOut& ar, TerrainLineSetting& entry)
{
    // The three lengths are fixed values and the texture is text. The record arrives with the
    // class default of a line, which is shared by the five kinds of line.
    PropertyRead::Fixed(ar, "LineWidth", entry.m_LineWidth);
    PropertyRead::Fixed(ar, "DashLength", entry.m_DashLength);
    PropertyRead::Fixed(ar, "BlankLength", entry.m_BlankLength);
    PropertyRead::Text(ar, "LineTexture", entry.m_LineTexture);
}

void ReadPlaytimeMessage(CInOut& ar, PlaytimeMessage& item)
{
    PropertyRead::Int(ar, "TimeSinceGameStart", item.m_TimeSinceGameStart);
    PropertyRead::Int(ar, "MsgID", item.m_MsgID);
}
void ReadFemaleTextPair(CInOut& ar, FemaleTextPair& item)
{
    PropertyRead::Int(ar, "MaleText", item.m_MaleText);
    PropertyRead::Int(ar, "FemaleText", item.m_FemaleText);
}
void ReadNewsRankSetting(CInOut& ar, NewsRankSetting& entry)
{
    PropertyRead::Text(ar, "Background", entry.m_Background);
    // The start value for a message number is the one read under "ContainerValues" in
    // ReadClassDefaults, so the list does not depend on the rank whose row is being read.
    ReadIntList(ar, "MessageIDs", "MessageID", entry.m_MessageIDs, Defaults().m_NewsMessageID);
}

// Item tooltips.
void ReadProbabilityCategory(CInOut& ar, ExpeditionProbabilityCategory& item)
{
    PropertyRead::Int(ar, "Probability", item.m_Probability);
    PropertyRead::Int(ar, "TextElement", item.m_TextElement);
}
void ReadExpeditionMap(CInOut& ar, ItemExpeditionMapTexts& block)
{
    PropertyRead::Int(ar, "ProbabilityDescription", block.m_ProbabilityDescription);
    // The item default comes from the shared object and not from block, because block holds the
    // finished list and no template for one item. During ReadClassDefaults that template has
    // already been read when this runs.
    PropertyRead::List(ar, "ProbabilityCategories", block.m_ProbabilityCategories, Defaults().m_ProbabilityCategory,
                       &ReadProbabilityCategory);
    PropertyRead::Int(ar, "ProductListHeader", block.m_ProductListHeader);
}
void ReadFertilityTexts(CInOut& ar, ItemFertilityTexts& block)
{
    PropertyRead::Int(ar, "NoFertilitySlotAvailable", block.m_NoFertilitySlotAvailable);
    // The texts cover the different answers to using such an item: no free slot, already present,
    // generated, and the climate cases. They are separate numbers, so leaving one key out affects
    // just that text.
    PropertyRead::Int(ar, "FertilityAlreadyPresent", block.m_FertilityAlreadyPresent);
    PropertyRead::Int(ar, "GeneratedFertility", block.m_GeneratedFertility);
    PropertyRead::Int(ar, "ClimeNorth", block.m_ClimeNorth);
    PropertyRead::Int(ar, "ClimeSouth", block.m_ClimeSouth);
    PropertyRead::Int(ar, "ClimeBoth", block.m_ClimeBoth);
    PropertyRead::Int(ar, "InvalidClime", block.m_InvalidClime);
}
void ReadBoardersQuality(CInOut& ar, BoardersQualityLevel& item)
{
    PropertyRead::Int(ar, "QualityText", item.m_QualityText);
    // A quality level joins a text with the lowest multiplier sum it applies to. The items are
    // kept in the order List delivers them; no sorting is done here, so the data have to supply
    // the order that a lookup by threshold expects.
    PropertyRead::Fixed(ar, "MinMultiplierSum", item.m_MinMultiplierSum);
}
void ReadBoarders(CInOut& ar, ItemBoardersTexts& block)
{
    PropertyRead::Int(ar, "BoardersQualityDescription", block.m_BoardersQualityDescription);
    // The texts around the list belong to the block, while the quality levels are records of their
    // own with their own default.
    PropertyRead::List(ar, "BoardersQuality", block.m_BoardersQuality, Defaults().m_BoardersQuality,
                       &ReadBoardersQuality);
    PropertyRead::Int(ar, "NoCombatShip", block.m_NoCombatShip);
}
void ReadDamageText(CInOut& ar, PowderKegDamageText& item)
{
    // Pairs a lower damage limit with a text, in the same manner as the boarders' quality levels
    // above, but with a whole number as the limit.
    PropertyRead::Int(ar, "MinDamageValue", item.m_MinDamageValue);
    PropertyRead::Int(ar, "DamageText", item.m_DamageText);
}
void ReadPowderKeg(CInOut& ar, ItemPowderKegTexts& block)
{
    PropertyRead::Int(ar, "DamageValue", block.m_DamageValue);
    PropertyRead::Int(ar, "TimeToExplosion", block.m_TimeToExplosion);
    // The list and the number inside its items have the same key: "DamageText" opens the list here
    // and is read as a number in ReadDamageText. They are told apart by their depth alone.
    PropertyRead::List(ar, "DamageText", block.m_DamageText, Defaults().m_DamageText, &ReadDamageText);
}
void ReadToll(CInOut& ar, ItemTollTexts& block)
{
    // The corsair variant has its own header and minimum text, so both pairs have to be filled for
    // the tooltip to cover both cases.
    PropertyRead::Int(ar, "ProductListHeader", block.m_ProductListHeader);
    PropertyRead::Int(ar, "MinimumTradeAmount", block.m_MinimumTradeAmount);
    PropertyRead::Int(ar, "ProductListHeaderCorsair", block.m_ProductListHeaderCorsair);
    PropertyRead::Int(ar, "MinimumTradeAmountCorsair", block.m_MinimumTradeAmountCorsair);
    PropertyRead::Int(ar, "CorsairItemTypeDescription", block.m_CorsairItemTypeDescription);
}
void ReadConstructionPlan(CInOut& ar, ItemConstructionPlanTexts& block)
{
    PropertyRead::Int(ar, "ConstructionPlanRemoveWarning", block.m_ConstructionPlanRemoveWarning);
}
void ReadWhiteFlag(CInOut& ar, ItemWhiteFlagTexts& block)
{
    // One text for each item that excludes this one, including a second white flag.
    PropertyRead::Int(ar, "NotWithBoarders", block.m_NotWithBoarders);
    PropertyRead::Int(ar, "NotWithPowderKeg", block.m_NotWithPowderKeg);
    PropertyRead::Int(ar, "NotWithLetterOfMarque", block.m_NotWithLetterOfMarque);
    PropertyRead::Int(ar, "NotWithWhiteFlag", block.m_NotWithWhiteFlag);
}
void ReadSelfHealingCategory(CInOut& ar, SelfHealingHitpointCategory& item)
{
    // Again a value with a text; the unit is points in a minute, as in the repair group's
    // "SelfHealingPointsPerMinute".
    PropertyRead::Int(ar, "HitpointsPerMinute", item.m_HitpointsPerMinute);
    PropertyRead::Int(ar, "HitpointText", item.m_HitpointText);
}
void ReadSpecialTextParts(CInOut& ar, ItemSpecialTextParts& block)
{
    // The inner defaults are members of the shared object beside m_SpecialTextParts, not inside
    // it. While ReadClassDefaults reads that very block, copying d.m_Toll into block.m_Toll
    // therefore copies between two different objects.
    const GUIBalancingClassDefaults& d = Defaults();
    ReadInnerBlock(ar, "ExpeditionMap", block.m_ExpeditionMap, d.m_ExpeditionMap, &ReadExpeditionMap);
    ReadInnerBlock(ar, "Fertility", block.m_Fertility, d.m_FertilityTexts, &ReadFertilityTexts);
    ReadInnerBlock(ar, "Boarders", block.m_Boarders, d.m_Boarders, &ReadBoarders);
    ReadInnerBlock(ar, "PowderKeg", block.m_PowderKeg, d.m_PowderKeg, &ReadPowderKeg);
    ReadInnerBlock(ar, "Toll", block.m_Toll, d.m_Toll, &ReadToll);
    ReadInnerBlock(ar, "ConstructionPlan", block.m_ConstructionPlan, d.m_ConstructionPlan, &ReadConstructionPlan);
    ReadInnerBlock(ar, "WhiteFlag", block.m_WhiteFlag, d.m_WhiteFlag, &ReadWhiteFlag);
    // This one is a list of records and has no block around it, so its item default is passed
    // straight to List.
    PropertyRead::List(ar, "SelfHealingHitpointCategories", block.m_SelfHealingHitpointCategories,
                       d.m_SelfHealingHitpointCategory, &ReadSelfHealingCategory);
}
void ReadItemType(CInOut& ar, ItemTypeTextEntry& entry)
{
    PropertyRead::Int(ar, "ItemTypeText", entry.m_ItemTypeText);
    PropertyRead::Int(ar, "ItemTypeDescription", entry.m_ItemTypeDescription);
}
void ReadStorageSlot(CInOut& ar, StorageSlotTexts& block)
{
    // The texts depend on what a click on the slot would do, so the four cases are kept apart.
    PropertyRead::Int(ar, "LeftClickToSocket", block.m_LeftClickToSocket);
    PropertyRead::Int(ar, "LeftClickToOpen", block.m_LeftClickToOpen);
    PropertyRead::Int(ar, "NoFreeSocket", block.m_NoFreeSocket);
    PropertyRead::Int(ar, "LeftClickToTransfer", block.m_LeftClickToTransfer);
}
void ReadContextInformation(CInOut& ar, ItemContextInformation& block)
{
    // The block consists of this one part. It keeps its own level so that the data path
    // ContextInformation, StorageSlot stays the same as in the class defaults.
    ReadInnerBlock(ar, "StorageSlot", block.m_StorageSlot, Defaults().m_StorageSlot, &ReadStorageSlot);
}
void ReadItemTooltipConfig(CInOut& ar, ItemTooltipConfig& block)
{
    const GUIBalancingClassDefaults& d = Defaults();
    // A row of "TextParts" holds its number under the singular "TextPart". The same lambda appears
    // in ReadClassDefaults for the default, and the two keys have to stay equal.
    ReadInnerEntries(ar, "TextParts", TextParts(), block.m_TextParts, d.m_TextPart,
                     [](CInOut& archive, int32& text) { PropertyRead::Int(archive, "TextPart", text); });
    // Text and description are read for an item type here; its icon comes from the separate
    // top-level table "ItemTypeIcons" with the same row names.
    ReadInnerEntries(ar, "ItemTypes", ItemTypes(), block.m_ItemTypes, d.m_ItemType, &ReadItemType);
    ReadInnerEntries(ar, "ItemQuality", ItemQualities(), block.m_ItemQuality, d.m_ItemQualityColor, &ReadColor);
    // This line resets and reads a block that itself contains blocks, so a tooltip configuration
    // without "SpecialTextParts" gets the complete class default for that part, nested lists
    // included.
    ReadInnerBlock(ar, "SpecialTextParts", block.m_SpecialTextParts, d.m_SpecialTextParts, &ReadSpecialTextParts);
    // The row key is "CategoryName" although the value is a number, as with the other texts of
    // this table.
    ReadInnerEntries(ar, "TargetCategories", TargetCategories(), block.m_TargetCategories, d.m_TargetCategoryName,
                     [](CInOut& archive, int32& name) { PropertyRead::Int(archive, "CategoryName", name); });
    PropertyRead::Int(ar, "TargetCategoryStartText", block.m_TargetCategoryStartText);
    ReadInnerBlock(ar, "ContextInformation", block.m_ContextInformation, d.m_ContextInformation,
                   &ReadContextInformation);
    PropertyRead::Int(ar, "CommentTextColor", block.m_CommentTextColor);
}

// Strategy map.
void ReadStrategymapColors(CInOut& ar, StrategymapColors& block)
{
    PropertyRead::Int(ar, "GreenColor", block.m_GreenColor);
    PropertyRead::Int(ar, "DefaultColor", block.m_DefaultColor);
    PropertyRead::Int(ar, "RedColor", block.m_RedColor);
}
void ReadRouteLine(CInOut& ar, RouteLineSetting& entry)
{
    // Width is a whole number, while scale and velocity are fixed values; the stored numbers of
    // the two kinds are not on the same scale.
    PropertyRead::Text(ar, "TexturePath", entry.m_TexturePath);
    PropertyRead::Int(ar, "Width", entry.m_Width);
    PropertyRead::Int(ar, "Color", entry.m_Color);
    PropertyRead::Fixed(ar, "Scale", entry.m_Scale);
    PropertyRead::Fixed(ar, "Velocity", entry.m_Velocity);
    PropertyRead::Flag(ar, "AdditiveBlending", entry.m_AdditiveBlending);
}
void ReadEfficiencyThreshold(CInOut& ar, EfficiencyThreshold& entry)
{
    // A limit and the text shown for it, one record for each of the three efficiency levels. The
    // limits are independent numbers and are not checked for rising order.
    PropertyRead::Int(ar, "Threshold", entry.m_Threshold);
    PropertyRead::Int(ar, "Text", entry.m_Text);
}
void ReadStrategymapSettings(CInOut& ar, StrategymapSettings& block)
{
    const GUIBalancingClassDefaults& d = Defaults();
    // Reads that follow overwrite parts of a block which ReadBlock has just set to the class
    // default, so their order among themselves does not matter. What matters is that the inner
    // defaults in d were filled before.
    ReadInnerBlock(ar, "Colors", block.m_Colors, d.m_StrategymapColors, &ReadStrategymapColors);
    ReadInnerEntries(ar, "RouteLines", RouteLineKinds(), block.m_RouteLines, d.m_RouteLine, &ReadRouteLine);
    PropertyRead::Int(ar, "ShipIcon", block.m_ShipIcon);
    // This is the base value that GetUpgradedDefaultLoadAmount raises; code that reads the field
    // directly gets the amount without rewards.
    PropertyRead::Int(ar, "DefaultLoadAmount", block.m_DefaultLoadAmount);
    PropertyRead::Fixed(ar, "ScrollTime", block.m_ScrollTime);
    PropertyRead::Int(ar, "WaypointLoadIcon", block.m_WaypointLoadIcon);
    ReadInnerEntries(ar, "EfficiencyThresholds", EfficiencyLevels(), block.m_EfficiencyThresholds,
                     d.m_EfficiencyThreshold, &ReadEfficiencyThreshold);
    PropertyRead::Int(ar, "AddShipsText", block.m_AddShipsText);
    PropertyRead::Int(ar, "NoShipsText", block.m_NoShipsText);
    PropertyRead::Int(ar, "HarborMastersOfficeIcon", block.m_HarborMastersOfficeIcon);
    // The item key "Achievement" is repeated in ReadClassDefaults, where the default number for an
    // item of this list is read.
    ReadIntList(ar, "LoadValueAchievements", "Achievement", block.m_LoadValueAchievements, d.m_LoadValueAchievement);
    // From here on come four sets of four texts, for load, unload, buy and sell. The sets belong
    // to the slider and ware button of the ware modifier, the waypoint's ware button and the
    // popup's slider, so a new kind of transfer needs four further keys.
    PropertyRead::Int(ar, "WareModifierSliderLoadText", block.m_WareModifierSliderLoadText);
    PropertyRead::Int(ar, "WareModifierSliderUnloadText", block.m_WareModifierSliderUnloadText);
    PropertyRead::Int(ar, "WareModifierSliderBuyText", block.m_WareModifierSliderBuyText);
    PropertyRead::Int(ar, "WareModifierSliderSellText", block.m_WareModifierSliderSellText);
    PropertyRead::Int(ar, "WaypointWareButtonLoadText", block.m_WaypointWareButtonLoadText);
    PropertyRead::Int(ar, "WaypointWareButtonUnloadText", block.m_WaypointWareButtonUnloadText);
    PropertyRead::Int(ar, "WaypointWareButtonBuyText", block.m_WaypointWareButtonBuyText);
    PropertyRead::Int(ar, "WaypointWareButtonSellText", block.m_WaypointWareButtonSellText);
    PropertyRead::Int(ar, "WareModifierWareButtonLoadText", block.m_WareModifierWareButtonLoadText);
    PropertyRead::Int(ar, "WareModifierWareButtonUnloadText", block.m_WareModifierWareButtonUnloadText);
    PropertyRead::Int(ar, "WareModifierWareButtonBuyText", block.m_WareModifierWareButtonBuyText);
    PropertyRead::Int(ar, "WareModifierWareButtonSellText", block.m_WareModifierWareButtonSellText);
    PropertyRead::Int(ar, "WarePopupSliderLoadText", block.m_WarePopupSliderLoadText);
    PropertyRead::Int(ar, "WarePopupSliderUnloadText", block.m_WarePopupSliderUnloadText);
    PropertyRead::Int(ar, "WarePopupSliderBuyText", block.m_WarePopupSliderBuyText);
    PropertyRead::Int(ar, "WarePopupSliderSellText", block.m_WarePopupSliderSellText);
}

// Object menus.
void ReadWarehouseLevelSettings(CInOut& ar, WarehouseLevelSettings& entry)
{
    // The limits and heights are grouped by population level, so a warehouse takes its number of
    // items and the matching panel sizes from the same record. Changing a count without the height
    // next to it can leave the two out of step.
    PropertyRead::Int(ar, "MaxItems", entry.m_MaxItems);
    PropertyRead::Int(ar, "WaresboxHeight", entry.m_WaresboxHeight);
    PropertyRead::Int(ar, "ItempanelHeight", entry.m_ItempanelHeight);
    PropertyRead::Int(ar, "TradeHistoryPanelHeight", entry.m_TradeHistoryPanelHeight);
    PropertyRead::Int(ar, "MaxVisibleWares", entry.m_MaxVisibleWares);
    PropertyRead::Int(ar, "MaxPassiveWares", entry.m_MaxPassiveWares);
    PropertyRead::Int(ar, "ItempanelBgHeight", entry.m_ItempanelBgHeight);
}
void ReadItemBackgrounds(CInOut& ar, ItemBackgroundSet& block)
{
    const GUIBalancingClassDefaults& d = Defaults();
    // The three tables use the same row names but separate defaults, so a picture without a price
    // can have another fallback than one with a price.
    ReadInnerEntries(ar, "ItemWithPrice", ItemPriceKinds(), block.m_ItemWithPrice, d.m_ItemWithPrice, &ReadBackground);
    ReadInnerEntries(ar, "ItemWithoutPrice", ItemPriceKinds(), block.m_ItemWithoutPrice, d.m_ItemWithoutPrice,
                     &ReadBackground);
    ReadInnerEntries(ar, "ItemWithPriceLabel", ItemPriceKinds(), block.m_ItemWithPriceLabel, d.m_ItemWithPriceLabel,
                     &ReadBackground);
}
void ReadProductionValues(CInOut& ar, NeutralProductionValues& item)
{
    // SelectedAsset is the key that FindProductionValues compares. A record that leaves it out
    // carries the class default's number and will be found under that one.
    PropertyRead::Int(ar, "SelectedAsset", item.m_SelectedAsset);
    PropertyRead::Text(ar, "WheelBackground", item.m_WheelBackground);
    PropertyRead::Text(ar, "WheelRotator", item.m_WheelRotator);
    PropertyRead::Int(ar, "ActiveIconGUID", item.m_ActiveIconGUID);
    PropertyRead::Int(ar, "InactiveIconGUID", item.m_InactiveIconGUID);
    PropertyRead::Int(ar, "DefaultTooltip", item.m_DefaultTooltip);
    PropertyRead::Int(ar, "DisconnectedTooltip", item.m_DisconnectedTooltip);
    PropertyRead::Int(ar, "WareTooltip", item.m_WareTooltip);
}
void ReadTradeValues(CInOut& ar, NeutralTradeValues& item)
{
    // The record is chosen by its asset as well. Its tooltips cover the reasons why no trade is
    // possible: cooldown, no connection, empty storage, or a delivery under way.
    PropertyRead::Int(ar, "SelectedAsset", item.m_SelectedAsset);
    PropertyRead::Int(ar, "IconGUID", item.m_IconGUID);
    PropertyRead::Int(ar, "CooldownTooltip", item.m_CooldownTooltip);
    PropertyRead::Int(ar, "DisconnectedTooltip", item.m_DisconnectedTooltip);
    PropertyRead::Int(ar, "StorageEmpty", item.m_StorageEmpty);
    PropertyRead::Int(ar, "DeliveryOnTheWay", item.m_DeliveryOnTheWay);
}
void ReadProducerValues(CInOut& ar, NeutralProducerValues& item)
{
    // Start and end of production have separate tooltips, and the two cooldown texts are different
    // keys as well, one with "Ware" in front and one without.
    PropertyRead::Int(ar, "SelectedAsset", item.m_SelectedAsset);
    PropertyRead::Int(ar, "IconGUID", item.m_IconGUID);
    PropertyRead::Int(ar, "SelectWareAmountText", item.m_SelectWareAmountText);
    PropertyRead::Int(ar, "CooldownText", item.m_CooldownText);
    PropertyRead::Int(ar, "WareCooldownTooltip", item.m_WareCooldownTooltip);
    PropertyRead::Int(ar, "StartProducingTooltip", item.m_StartProducingTooltip);
    PropertyRead::Int(ar, "EndProducingTooltip", item.m_EndProducingTooltip);
}
void ReadMilitaryValues(CInOut& ar, NeutralMilitaryValues& item)
{
    // The shortest of the four kinds: the asset to match and the text for a missing connection.
    PropertyRead::Int(ar, "SelectedAsset", item.m_SelectedAsset);
    PropertyRead::Int(ar, "DisconnectedTooltip", item.m_DisconnectedTooltip);
}
void ReadNeutralBuildingValues(CInOut& ar, NeutralBuildingValues& block)
{
    const GUIBalancingClassDefaults& d = Defaults();
    // Four lists for four kinds of neutral building, which differ in the fields of their records
    // but share the "SelectedAsset" key. The Find methods further down search one list each, so a
    // building entered in the wrong list is not found.
    PropertyRead::List(ar, "ProductionValues", block.m_ProductionValues, d.m_ProductionValues, &ReadProductionValues);
    PropertyRead::List(ar, "TradeValues", block.m_TradeValues, d.m_TradeValues, &ReadTradeValues);
    PropertyRead::List(ar, "ProducerValues", block.m_ProducerValues, d.m_ProducerValues, &ReadProducerValues);
    PropertyRead::List(ar, "MilitaryValues", block.m_MilitaryValues, d.m_MilitaryValues, &ReadMilitaryValues);
}
// The icon key is spelt so in the data.
void ReadQuestDifficultyIcon(CInOut& ar, int32& icon)
{
    PropertyRead::Int(ar, "DiffycultyIcon", icon);
}
void ReadFrequentlyUsedIcons(CInOut& ar, FrequentlyUsedIcons& block)
{
    PropertyRead::Int(ar, "GoldCostIcon", block.m_GoldCostIcon);
    PropertyRead::Int(ar, "HonourCostIcon", block.m_HonourCostIcon);
    PropertyRead::Int(ar, "GoldTradeCostIcon", block.m_GoldTradeCostIcon);
    PropertyRead::Int(ar, "PrestigeCostIcon", block.m_PrestigeCostIcon);
    // Four difficulties including "None", which has an icon entry of its own as number 0.
    ReadInnerEntries(ar, "QuestDifficulties", QuestDifficulties(), block.m_QuestDifficulties,
                     Defaults().m_QuestDifficultyIcon, &ReadQuestDifficultyIcon);
    PropertyRead::Int(ar, "LoadingChamberIcon", block.m_LoadingChamberIcon);
}
void ReadWarehousemenuValues(CInOut& ar, WarehousemenuValues& block)
{
    // Buy, sell and toll are text numbers, whereas "TradeLogLimit" is an amount; they share the
    // block just because they belong to the same menu.
    PropertyRead::Int(ar, "BuyText", block.m_BuyText);
    PropertyRead::Int(ar, "SellText", block.m_SellText);
    PropertyRead::Int(ar, "TollText", block.m_TollText);
    PropertyRead::Int(ar, "TradeLogLimit", block.m_TradeLogLimit);
}
void ReadThirdpartyMenuValues(CInOut& ar, ThirdpartyMenuValues& block)
{
    // The default and the maximum have separate texts, so reaching the end of the progress is a
    // case of its own.
    PropertyRead::Int(ar, "OrientProgressTooltipDefault", block.m_OrientProgressTooltipDefault);
    PropertyRead::Int(ar, "OrientProgressTooltipMax", block.m_OrientProgressTooltipMax);
}
void ReadManufactoryValues(CInOut& ar, ManufactoryValues& block)
{
    PropertyRead::Int(ar, "StopProductionTooltip", block.m_StopProductionTooltip);
    PropertyRead::Int(ar, "CultivateTooltip", block.m_CultivateTooltip);
    // Three backgrounds are kept, since a finished monument uses another picture than one still
    // being built, and both differ from ordinary production.
    PropertyRead::Text(ar, "MonumentBackground", block.m_MonumentBackground);
    PropertyRead::Text(ar, "ProductionBackground", block.m_ProductionBackground);
    PropertyRead::Text(ar, "MonumentFinishedBackground", block.m_MonumentFinishedBackground);
}
void ReadPassiveTradeMenu(CInOut& ar, PassiveTradeMenuEntry& entry)
{
    // The slot count and the background stand together because a row describes one size of the
    // menu. The two rows are called "PassiveTradeMenu_Small" and "PassiveTradeMenu_Big".
    PropertyRead::Int(ar, "MaxPassiveTradeSlotCount", entry.m_MaxPassiveTradeSlotCount);
    PropertyRead::Text(ar, "PassiveTradeMenuBackground", entry.m_PassiveTradeMenuBackground);
}
void ReadIconSpaceOffset(CInOut& ar, IconSpaceOffset& offset)
{
    PropertyRead::Int(ar, "Iconspace_Left", offset.m_Iconspace_Left);
    PropertyRead::Int(ar, "Iconspace_Top", offset.m_Iconspace_Top);
}
void ReadItemIconSpace(CInOut& ar, ItemIconSpace& item)
{
    const GUIBalancingClassDefaults& d = Defaults();
    PropertyRead::Int(ar, "IconSizeX", item.m_IconSizeX);
    PropertyRead::Int(ar, "IconSizeY", item.m_IconSizeY);
    // Both offsets are reset for the item being read, so an item that names one of them does not
    // take the other from the item before it. The two defaults are separate although they have the
    // same type and reader.
    ReadInnerBlock(ar, "Iconspace_Price", item.m_Iconspace_Price, d.m_Iconspace_Price, &ReadIconSpaceOffset);
    ReadInnerBlock(ar, "Iconspace_WithoutPrice", item.m_Iconspace_WithoutPrice, d.m_Iconspace_WithoutPrice,
                   &ReadIconSpaceOffset);
}
void ReadWarehouseValues(CInOut& ar, WarehouseValues& block)
{
    const GUIBalancingClassDefaults& d = Defaults();
    PropertyRead::Int(ar, "UpgradeTooltipNoCapacity", block.m_UpgradeTooltipNoCapacity);
    PropertyRead::Int(ar, "UpgradeTooltipWithCapacity", block.m_UpgradeTooltipWithCapacity);
    // The table has the same name as the start of its row names; the rows are the two menu sizes.
    ReadInnerEntries(ar, "PassiveTradeMenu", PassiveTradeMenus(), block.m_PassiveTradeMenu, d.m_PassiveTradeMenu,
                     &ReadPassiveTradeMenu);
    PropertyRead::List(ar, "ItemIconSpaces", block.m_ItemIconSpaces, d.m_ItemIconSpace, &ReadItemIconSpace);
}
void ReadProfilePerLevel(CInOut& ar, int32& profile)
{
    PropertyRead::Int(ar, "Profile", profile);
}
void ReadHouseMenu(CInOut& ar, HouseMenuValues& block)
{
    // The delay applies to the menu as a whole, the profiles below to a population level.
    PropertyRead::Int(ar, "ResidentTalkDelay", block.m_ResidentTalkDelay);
    ReadInnerEntries(ar, "ProfilesPerLevel", PopulationLevelTable(), block.m_ProfilesPerLevel,
                     Defaults().m_ProfilePerLevel, &ReadProfilePerLevel);
}

// Main menu, loading screens, options and credits.
void ReadDefaultPlayerProfile(CInOut& ar, DefaultPlayerProfile& block)
{
    // Name, profile and title are numbers, so a profile made from these values refers to texts and
    // assets and contains no text of its own.
    PropertyRead::Int(ar, "Name", block.m_Name);
    PropertyRead::Int(ar, "ColorIndex", block.m_ColorIndex);
    PropertyRead::Int(ar, "Profile", block.m_Profile);
    PropertyRead::Int(ar, "Title", block.m_Title);
    PropertyRead::Flag(ar, "HelperQuestsEnabled", block.m_HelperQuestsEnabled);
    PropertyRead::Int(ar, "SymbolGUID", block.m_SymbolGUID);
}
void ReadLoadingScreen(CInOut& ar, LoadingScreen& item)
{
    PropertyRead::Text(ar, "BackgroundVideo", item.m_BackgroundVideo);
    // The music is a number while the videos are paths. The small background video and the overlay
    // are separate files, so a screen can do without one of them.
    PropertyRead::Int(ar, "MusicGUID", item.m_MusicGUID);
    PropertyRead::Flag(ar, "ShowTips", item.m_ShowTips);
    PropertyRead::Int(ar, "CampaignNr", item.m_CampaignNr);
    // The spoken lines of a screen form a list of text numbers under "TextGUID", in the order in
    // which they are read.
    ReadIntList(ar, "Monologue", "TextGUID", item.m_Monologue, Defaults().m_MonologueText);
    PropertyRead::Flag(ar, "IsCampaignScreen", item.m_IsCampaignScreen);
    PropertyRead::Text(ar, "OverlayVideo", item.m_OverlayVideo);
    PropertyRead::Text(ar, "BackgroundVideoSmall", item.m_BackgroundVideoSmall);
}
void ReadLoadingScreenSettings(CInOut& ar, LoadingScreenSettings& block)
{
    const GUIBalancingClassDefaults& d = Defaults();
    // Screens are full records, tips are single numbers, so the first list needs a record reader
    // and the second gets by with ReadIntList.
    PropertyRead::List(ar, "LoadingScreens", block.m_LoadingScreens, d.m_LoadingScreen, &ReadLoadingScreen);
    ReadIntList(ar, "LoadingScreenTips", "TipText", block.m_LoadingScreenTips, d.m_LoadingScreenTip);
    PropertyRead::Int(ar, "LoadingScreenTipTimeout", block.m_LoadingScreenTipTimeout);
    // The volume factor is the one fixed value of this block; music and timeout are whole numbers.
    PropertyRead::Fixed(ar, "VideoMusicVolumeFactor", block.m_VideoMusicVolumeFactor);
    PropertyRead::Int(ar, "WinMusic", block.m_WinMusic);
    PropertyRead::Int(ar, "LooseMusic", block.m_LooseMusic);
}
void ReadOptionsKeyFunction(CInOut& ar, OptionsKeyFunction& item)
{
    // The function is identified by text, and its menu label by a number. The two flags describe
    // how the key is handled and do not depend on each other.
    PropertyRead::Text(ar, "Function", item.m_Function);
    PropertyRead::Flag(ar, "AsyncKey", item.m_AsyncKey);
    PropertyRead::Flag(ar, "ConsoleBinding", item.m_ConsoleBinding);
    PropertyRead::Int(ar, "MenuText", item.m_MenuText);
}
void ReadOptionsKeyFilter(CInOut& ar, CZQString& key)
{
    // The filter is a plain list of key names; its items hold nothing besides the text.
    PropertyRead::Text(ar, "Key", key);
}
void ReadMainMenu(CInOut& ar, MainMenuValues& block)
{
    PropertyRead::Int(ar, "IdleProfileAudioDelay", block.m_IdleProfileAudioDelay);
    PropertyRead::Int(ar, "SelectProfileAudioDelay", block.m_SelectProfileAudioDelay);
    // Hiding and showing have a sequence and a marker each, so the pairs should be changed
    // together.
    PropertyRead::Text(ar, "HideSequence", block.m_HideSequence);
    PropertyRead::Text(ar, "HideMarker", block.m_HideMarker);
    PropertyRead::Text(ar, "ShowSequence", block.m_ShowSequence);
    PropertyRead::Text(ar, "ShowMarker", block.m_ShowMarker);
}
void ReadTitleBackground(CInOut& ar, TitleBackground& entry)
{
    // The record has an adornment in addition to the fields of the special backgrounds below; that
    // difference is why two similar readers exist.
    PropertyRead::Text(ar, "FileName", entry.m_FileName);
    PropertyRead::Text(ar, "FileNameDisabled", entry.m_FileNameDisabled);
    PropertyRead::Text(ar, "Adornment", entry.m_Adornment);
    PropertyRead::Text(ar, "SmallBackgroundLabel", entry.m_SmallBackgroundLabel);
}
void ReadTitleBackgroundSpecial(CInOut& ar, TitleBackgroundSpecial& entry)
{
    PropertyRead::Text(ar, "FileName", entry.m_FileName);
    PropertyRead::Text(ar, "FileNameDisabled", entry.m_FileNameDisabled);
    PropertyRead::Text(ar, "SmallBackgroundLabel", entry.m_SmallBackgroundLabel);
}
void ReadCreditsOuttake(CInOut& ar, CreditsOuttake& item)
{
    PropertyRead::Int(ar, "RenderTarget", item.m_RenderTarget);
    PropertyRead::Int(ar, "AIProfile", item.m_AIProfile);
    PropertyRead::Int(ar, "StartDelay", item.m_StartDelay);
    // The audio list is nested in the list of outtakes. Its item default is shared by the whole
    // class, so an outtake does not take over lines from the one before it.
    ReadIntList(ar, "Audio", "Text", item.m_Audio, Defaults().m_CreditsAudioText);
    PropertyRead::Int(ar, "BlendingTime", item.m_BlendingTime);
    // The portrait's state is given by a name of AnimationSequenceTable and stored as that entry's
    // number.
    PropertyRead::Enum(ar, "PortraitStatus", item.m_PortraitStatus, AnimationSequenceTable());
}
void ReadWebLink(CInOut& ar, WebLink& entry)
{
    // "URL" is read as a number too, so the record holds a reference and not an address.
    // IsOpenableWebAddress, in contrast, expects the address itself as text.
    PropertyRead::Int(ar, "Linklabel", entry.m_Linklabel);
    PropertyRead::Int(ar, "URL", entry.m_URL);
}

// The class-level elements of blocks: the optional "ContainerValues" first
// (the inner defaults), then the block's own keys.
template <class TInner, class T, class TRead>
void ReadBlockDefault(CInOut& ar, const char* key, T& classDefault, TInner&& readInner, TRead&& readBlock)
{
    // The two steps have to stay in this order. readBlock resets the parts of the block to the
    // inner defaults, which readInner fills from "ContainerValues"; the other way round the block
    // would be built from defaults that had not been read yet. If the element is missing, neither
    // step runs and the default stays as constructed.
    InElement(ar, key, [&] {
        InElement(ar, "ContainerValues", [&] { readInner(); });
        readBlock(ar, classDefault);
    });
}
template <class T, class TRead> void ReadRecordDefault(CInOut& ar, const char* key, T& classDefault, TRead&& readRecord)
{
    // For records without nested defaults. The keys stand directly inside the element, with no row
    // name between: "DemandColor" holds "Color" at once here, while Serialize looks for it under
    // the name of a goods.
    InElement(ar, key, [&] { readRecord(ar, classDefault); });
}

} // namespace

// Adds the effect of the rewards to the base amount on a call and leaves m_DefaultLoadAmount as
// read. The caller collects the sums, because this block knows nothing about the player who earned
// them.
int32 StrategymapSettings::GetUpgradedDefaultLoadAmount(const SUpgradeSums& rewards) const
{
    return ApplyUpgradeSums(m_DefaultLoadAmount, rewards);
}

namespace {
// A linear search in list order: if two records name the same asset, the first one wins. The
// result points into the vector, so it is valid just until the list is changed, for instance by
// another Serialize or by an assignment to the group.
template <class T> const T* FindBySelectedAsset(const std::vector<T>& list, int32 assetGUID)
{
    for (const T& item : list) {
        if (item.m_SelectedAsset == assetGUID) {
            return &item;
        }
    }
    // No record for the asset is an ordinary outcome, told by a null pointer; there is no fallback
    // to a class default.
    return nullptr;
}
} // namespace

// The asset is looked up among the production records alone. This and the three methods after it
// differ in their list and result type, and callers have to test the result for null.
const NeutralProductionValues* NeutralBuildingValues::FindProductionValues(int32 assetGUID) const
{
    return FindBySelectedAsset(m_ProductionValues, assetGUID);
}
const NeutralTradeValues* NeutralBuildingValues::FindTradeValues(int32 assetGUID) const
{
    return FindBySelectedAsset(m_TradeValues, assetGUID);
}
const NeutralProducerValues* NeutralBuildingValues::FindProducerValues(int32 assetGUID) const
{
    return FindBySelectedAsset(m_ProducerValues, assetGUID);
}
const NeutralMilitaryValues* NeutralBuildingValues::FindMilitaryValues(int32 assetGUID) const
{
    return FindBySelectedAsset(m_MilitaryValues, assetGUID);
}

bool CPropertyDataGUIBalancing::IsOpenableWebAddress(const char* address)
{
    if (address == nullptr) {
        return false;
    }
    auto hasScheme = [address](const char* scheme) {
        // The loop runs over the scheme, not over the address. If the address is shorter, its
        // closing zero differs from the scheme's next character and the lambda returns before
        // reading further, so no length is needed beforehand.
        for (size_t i = 0; scheme[i] != '\0'; ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != scheme[i]) {
                return false;
            }
        }
        return true;
    };
    size_t start = 0;
    // The two schemes cannot be confused, as they differ at index 4, where one has 's' and the
    // other ':'. start is the length of the matched scheme, 8 or 7 characters.
    if (hasScheme("https://")) {
        start = 8;
    } else if (hasScheme("http://")) {
        start = 7;
    } else {
        return false;
    }
    const size_t length = std::strlen(address);
    // The length is at least start once a scheme has matched, so equality means that nothing
    // follows it.
    if (length == start) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps bytes from 0x80 up positive. Where char is signed, 0xC3 would otherwise
        // be -61 and be refused as a control character by the comparison with 0x20.
        const unsigned char c = static_cast<unsigned char>(address[i]);
        // 0x20 is the space and the values below it are control characters such as tab and line
        // feed; 0x7F is the delete character. One of them anywhere refuses the whole address.
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// A single object for the program, created on the first call and returned for writing.
// ReadClassDefaults fills it, and the groups copy from it while they are read, so it has to be
// filled before them; changing it later does not alter groups that exist already.
GUIBalancingClassDefaults& CPropertyDataGUIBalancing::GetClassDefaults()
{
    static GUIBalancingClassDefaults s_Defaults;
    return s_Defaults;
}

void CPropertyDataGUIBalancing::ReadClassDefaults(CInOut& ar)
{
    GUIBalancingClassDefaults& d = GetClassDefaults();
    // From here on the entries use the same element names and readers as Serialize. A new table
    // needs its element here and there, with the same key, or its class default stays as
    // constructed.
    ReadRecordDefault(ar, "DiplomacyStateColors", d.m_DiplomacyStateColor, &ReadColor);
    ReadRecordDefault(ar, "DiplomacyStatus", d.m_DiplomacyStatus, &ReadDiplomacyStatus);
    ReadRecordDefault(ar, "ResidentPortraits", d.m_ResidentPortrait, &ReadFile);
    ReadRecordDefault(ar, "StreetWidthVariation", d.m_StreetWidthVariation, &ReadStreetWidthVariation);
    ReadRecordDefault(ar, "ResidentName", d.m_ResidentName, &ReadResidentName);
    ReadRecordDefault(ar, "ShipStateIcons", d.m_ShipStateIcon, &ReadShipStateIcon);
    ReadRecordDefault(ar, "DefaultPlayerProfile", d.m_DefaultPlayerProfile, &ReadDefaultPlayerProfile);
    ReadRecordDefault(ar, "TradeIndicatorConfig", d.m_TradeIndicatorConfig, &ReadTradeIndicatorConfig);
    ReadRecordDefault(ar, "InfluenceColors", d.m_InfluenceColors, &ReadInfluenceColors);
    ReadRecordDefault(ar, "PlaytimeMessages", d.m_PlaytimeMessage, &ReadPlaytimeMessage);
    // Nested defaults are read from the inside out. The path for one probability category is
    // ItemTooltipConfig, SpecialTextParts, ExpeditionMap, ProbabilityCategories, with a
    // "ContainerValues" element after each of the first three.
    ReadBlockDefault(
        ar, "ItemTooltipConfig", d.m_ItemTooltipConfig,
        [&] {
            // Under "ContainerValues" this element describes one entry, so "TextPart" stands
            // directly in it. The element of the same name outside "ContainerValues" is the real
            // table with its rows.
            ReadRecordDefault(ar, "TextParts", d.m_TextPart,
                              [](CInOut& archive, int32& text) { PropertyRead::Int(archive, "TextPart", text); });
            ReadRecordDefault(ar, "ItemTypes", d.m_ItemType, &ReadItemType);
            ReadRecordDefault(ar, "ItemQuality", d.m_ItemQualityColor, &ReadColor);
            // This block has to be complete before ReadItemTooltipConfig runs at the end of the
            // outer call, because that reader copies d.m_SpecialTextParts into the tooltip
            // default.
            ReadBlockDefault(
                ar, "SpecialTextParts", d.m_SpecialTextParts,
                [&] {
                    ReadBlockDefault(
                        ar, "ExpeditionMap", d.m_ExpeditionMap,
                        [&] {
                            // Fills the template for one list item. ReadExpeditionMap, called next
                            // for the same element, then uses it for the categories listed in the
                            // block default.
                            ReadRecordDefault(ar, "ProbabilityCategories", d.m_ProbabilityCategory,
                                              &ReadProbabilityCategory);
                        },
                        &ReadExpeditionMap);
                    ReadRecordDefault(ar, "Fertility", d.m_FertilityTexts, &ReadFertilityTexts);
                    ReadBlockDefault(
                        ar, "Boarders", d.m_Boarders,
                        [&] { ReadRecordDefault(ar, "BoardersQuality", d.m_BoardersQuality, &ReadBoardersQuality); },
                        &ReadBoarders);
                    ReadBlockDefault(
                        ar, "PowderKeg", d.m_PowderKeg,
                        [&] { ReadRecordDefault(ar, "DamageText", d.m_DamageText, &ReadDamageText); }, &ReadPowderKeg);
                    ReadRecordDefault(ar, "Toll", d.m_Toll, &ReadToll);
                    ReadRecordDefault(ar, "ConstructionPlan", d.m_ConstructionPlan, &ReadConstructionPlan);
                    ReadRecordDefault(ar, "WhiteFlag", d.m_WhiteFlag, &ReadWhiteFlag);
                    // A list directly inside the block, so its item default stands next to the
                    // defaults of the blocks.
                    ReadRecordDefault(ar, "SelfHealingHitpointCategories", d.m_SelfHealingHitpointCategory,
                                      &ReadSelfHealingCategory);
                },
                &ReadSpecialTextParts);
            ReadRecordDefault(ar, "TargetCategories", d.m_TargetCategoryName,
                              [](CInOut& archive, int32& name) { PropertyRead::Int(archive, "CategoryName", name); });
            // One nested record is enough reason for the two-step form: without it,
            // ReadContextInformation would copy a storage slot default that had not been read.
            ReadBlockDefault(
                ar, "ContextInformation", d.m_ContextInformation,
                [&] { ReadRecordDefault(ar, "StorageSlot", d.m_StorageSlot, &ReadStorageSlot); },
                &ReadContextInformation);
        },
        &ReadItemTooltipConfig);
    ReadRecordDefault(ar, "DemandColor", d.m_DemandColor, &ReadColor);
    ReadRecordDefault(ar, "FertilityOrder", d.m_FertilityOrder, &ReadFertilityOrder);
    // Four inner defaults are filled first: a block, the entries of two tables and the item of a
    // list. ReadStrategymapSettings then uses all four.
    ReadBlockDefault(
        ar, "StrategymapSettings", d.m_StrategymapSettings,
        [&] {
            ReadRecordDefault(ar, "Colors", d.m_StrategymapColors, &ReadStrategymapColors);
            ReadRecordDefault(ar, "RouteLines", d.m_RouteLine, &ReadRouteLine);
            ReadRecordDefault(ar, "EfficiencyThresholds", d.m_EfficiencyThreshold, &ReadEfficiencyThreshold);
            ReadRecordDefault(ar, "LoadValueAchievements", d.m_LoadValueAchievement,
                              [](CInOut& archive, int32& guid) { PropertyRead::Int(archive, "Achievement", guid); });
        },
        &ReadStrategymapSettings);
    ReadBlockDefault(
        ar, "LoadingScreenSettings", d.m_LoadingScreenSettings,
        [&] {
            // A loading screen is an item of a list and at the same time has a list of its own, so
            // its default needs the two-step form one level further down.
            ReadBlockDefault(
                ar, "LoadingScreens", d.m_LoadingScreen,
                [&] {
                    // The key has to match the "TextGUID" that ReadLoadingScreen passes to
                    // ReadIntList.
                    ReadRecordDefault(ar, "Monologue", d.m_MonologueText, [](CInOut& archive, int32& text) {
                        PropertyRead::Int(archive, "TextGUID", text);
                    });
                },
                &ReadLoadingScreen);
            ReadRecordDefault(ar, "LoadingScreenTips", d.m_LoadingScreenTip,
                              [](CInOut& archive, int32& tip) { PropertyRead::Int(archive, "TipText", tip); });
        },
        &ReadLoadingScreenSettings);
    // "NewsMessages" is reduced to one number, so its default is a plain int32 and a small lambda
    // replaces a record reader. Serialize has the same lambda for the real value.
    ReadRecordDefault(ar, "NewsMessages", d.m_MaxMessages,
                      [](CInOut& archive, int32& count) { PropertyRead::Int(archive, "MaxMessages", count); });
    ReadRecordDefault(ar, "WarehouseSettings", d.m_WarehouseSettings, &ReadWarehouseLevelSettings);
    ReadRecordDefault(ar, "WarehouseColors", d.m_WarehouseColor, &ReadColor);
    // The three inner elements share a reader but write to three different defaults; swapping two
    // targets would compile without complaint.
    ReadBlockDefault(
        ar, "ItemBackgrounds", d.m_ItemBackgrounds,
        [&] {
            ReadRecordDefault(ar, "ItemWithPrice", d.m_ItemWithPrice, &ReadBackground);
            ReadRecordDefault(ar, "ItemWithoutPrice", d.m_ItemWithoutPrice, &ReadBackground);
            ReadRecordDefault(ar, "ItemWithPriceLabel", d.m_ItemWithPriceLabel, &ReadBackground);
        },
        &ReadItemBackgrounds);
    ReadRecordDefault(ar, "SpecialThirdpartyBackgrounds", d.m_SpecialThirdpartyBackground, &ReadBackground);
    // This default belongs to the message list of a news rank. "PlayerEmblemMessages" further down
    // uses the same item key, "MessageID", but keeps a default of its own.
    ReadBlockDefault(
        ar, "NewsMessageRankSettings", d.m_NewsMessageRankSetting,
        [&] {
            ReadRecordDefault(ar, "MessageIDs", d.m_NewsMessageID,
                              [](CInOut& archive, int32& id) { PropertyRead::Int(archive, "MessageID", id); });
        },
        &ReadNewsRankSetting);
    ReadBlockDefault(
        ar, "NeutralBuildingValues", d.m_NeutralBuildingValues,
        [&] {
            // The four records are templates for list items. A template may name "SelectedAsset"
            // too, in which case records without that key share the number and the first of them
            // is found.
            ReadRecordDefault(ar, "ProductionValues", d.m_ProductionValues, &ReadProductionValues);
            ReadRecordDefault(ar, "TradeValues", d.m_TradeValues, &ReadTradeValues);
            ReadRecordDefault(ar, "ProducerValues", d.m_ProducerValues, &ReadProducerValues);
            ReadRecordDefault(ar, "MilitaryValues", d.m_MilitaryValues, &ReadMilitaryValues);
        },
        &ReadNeutralBuildingValues);
    ReadRecordDefault(ar, "OptionsKeyFunction", d.m_OptionsKeyFunction, &ReadOptionsKeyFunction);
    ReadRecordDefault(ar, "OptionsKeyFilter", d.m_OptionsKeyFilter, &ReadOptionsKeyFilter);
    ReadBlockDefault(
        ar, "FrequentlyUsedIcons", d.m_FrequentlyUsedIcons,
        [&] { ReadRecordDefault(ar, "QuestDifficulties", d.m_QuestDifficultyIcon, &ReadQuestDifficultyIcon); },
        &ReadFrequentlyUsedIcons);
    ReadRecordDefault(ar, "WarehousemenuValues", d.m_WarehousemenuValues, &ReadWarehousemenuValues);
    ReadRecordDefault(ar, "MainMenu", d.m_MainMenu, &ReadMainMenu);
    ReadRecordDefault(ar, "ThirdpartyMenuValues", d.m_ThirdpartyMenuValues, &ReadThirdpartyMenuValues);
    ReadRecordDefault(ar, "ItemTypeIcons", d.m_ItemTypeIcon, &ReadIconGUID);
    ReadRecordDefault(ar, "FemaleTextMapping", d.m_FemaleTextMapping, &ReadFemaleTextPair);
    ReadRecordDefault(ar, "TerrainLineSettings", d.m_TerrainLineSetting, &ReadTerrainLineSetting);
    ReadRecordDefault(ar, "ResidentLevelIcons", d.m_ResidentLevelIcons, &ReadResidentLevelIcons);
    ReadRecordDefault(ar, "ManufactoryValues", d.m_ManufactoryValues, &ReadManufactoryValues);
    ReadRecordDefault(ar, "NamePoolIDs", d.m_NamePoolIDs, &ReadNamePoolIDs);
    ReadRecordDefault(ar, "TitleBackgrounds", d.m_TitleBackground, &ReadTitleBackground);
    ReadRecordDefault(ar, "TitleBackgroundsSpecial", d.m_TitleBackgroundSpecial, &ReadTitleBackgroundSpecial);
    // The menu sizes and the icon spaces are filled before the block. The icon spaces contain two
    // offset records, which is why they need another two-step call inside.
    ReadBlockDefault(
        ar, "WarehouseValues", d.m_WarehouseValues,
        [&] {
            ReadRecordDefault(ar, "PassiveTradeMenu", d.m_PassiveTradeMenu, &ReadPassiveTradeMenu);
            ReadBlockDefault(
                ar, "ItemIconSpaces", d.m_ItemIconSpace,
                [&] {
                    ReadRecordDefault(ar, "Iconspace_Price", d.m_Iconspace_Price, &ReadIconSpaceOffset);
                    ReadRecordDefault(ar, "Iconspace_WithoutPrice", d.m_Iconspace_WithoutPrice, &ReadIconSpaceOffset);
                },
                &ReadItemIconSpace);
        },
        &ReadWarehouseValues);
    // A list item with its own inner list, handled like the loading screens: first the default for
    // one audio line, then that of the outtake.
    ReadBlockDefault(
        ar, "CreditsOuttakes", d.m_CreditsOuttake,
        [&] {
            ReadRecordDefault(ar, "Audio", d.m_CreditsAudioText,
                              [](CInOut& archive, int32& text) { PropertyRead::Int(archive, "Text", text); });
        },
        &ReadCreditsOuttake);
    ReadRecordDefault(ar, "PlayerEmblemMessages", d.m_PlayerEmblemMessage,
                      [](CInOut& archive, int32& id) { PropertyRead::Int(archive, "MessageID", id); });
    ReadBlockDefault(
        ar, "HouseMenu", d.m_HouseMenu,
        [&] { ReadRecordDefault(ar, "ProfilesPerLevel", d.m_ProfilePerLevel, &ReadProfilePerLevel); }, &ReadHouseMenu);
    ReadRecordDefault(ar, "Links2Web20", d.m_Links2Web20, &ReadWebLink);
    // The default is named after the one value it holds, while the group's field is called
    // m_QuestLogValues; both are read from the "QuestLogValues" element.
    ReadRecordDefault(ar, "QuestLogValues", d.m_ItemRewardTooltip, [](CInOut& archive, int32& tooltip) {
        PropertyRead::Int(archive, "ItemRewardTooltip", tooltip);
    });
}

// Prepares a group before its keys are read. With a parent the whole object is assigned, including
// lists, texts and nested blocks; without one, the tables and single values below are set to zero
// or to an empty text.
void CPropertyDataGUIBalancing::CopyFromDefaults()
{
    if (const CPropertyDataGUIBalancing* parent = FindParentGroup<CPropertyDataGUIBalancing>()) {
        *this = *parent;
        return;
    }
    // Entries, lists and blocks keep their values: the defaults container
    // sets them to the class defaults while it reads.
    m_InfoLayerSymbolGUID.fill(0);
    m_InfoLayerTooltipGUID.fill(0);
    m_StreetConnectionColor = 0;
    m_StreetConnectionWidth = 0;
    m_StreetConnectionLength = 0;
    m_BuildmenuCategoryIconGUID.fill(0);
    m_BuildmenuCategoryTextGUID.fill(0);
    m_MenuButtonsNavigationPointTextGUID.fill(0);
    m_ManufactoryTypeTextGUID.fill(0);
    m_WarehouseMenuTextGUID.fill(0);
    m_NeutralBaseTextGUIDs.fill(0);
    m_DiplomacyReputationAngleSize = 0;
    m_DiplomacyReputationStartAngle = 0;
    m_ProductionResourceIconGUID.fill(0);
    m_ResourceIconGUID.fill(0);
    m_BuildmenuCategoryTooltipGUID.fill(0);
    m_CommandIgnoreRadius = 0;
    m_NeutralBuildingStateTextGUID.fill(0);
    m_ProductionWareTooltips.fill(0);
    m_TalentTreeGUID.fill(0);
    m_MaxPassiveTradeSlots = 0;
    m_MaxTransportSlots = 0;
    m_QuestTimeLeftWarning = 0;
    m_MultiselectionThresholds.fill(0);
    m_ProductIconGUID.fill(0);
    m_FertilityIconGUID.fill(0);
    m_CategoryIconGUID.fill(0);
    m_DisableThirdPartyCloseButtonTime = 0;
    m_StreetWidth = 0;
    m_CategoryMessage.fill(0);
    // All four components become 0, including alpha, until "NeutralPlayerColor" is read.
    m_NeutralPlayerColor.fill(0);
    m_ActionBarBackgrounds = 0;
    m_ActionBarRowSize = 0;
    m_InfolayerInitialDelay.fill(0);
    m_MessageDelay = 0;
    m_ResidentLevelReachedMessage.fill(0);
    m_TooltipShowDelay = 0;
    m_TooltipHideDelay = 0;
    m_BuildingUnpayableTexts.fill(0);
    m_ContextTradeRadius = 0;
    m_MinimapSignalTime = 0;
    m_MinimapSignalSize = 0;
    m_MilitaryInfoLayerSymbolGUID.fill(0);
    m_MilitaryInfoLayerTooltipGUID.fill(0);
    m_ArmyStateIcons.fill(0);
    // Texts are reset by assigning a new empty string; fill or 0 would not fit their type.
    m_BorderlineRectTexture = CZQString();
    m_BorderlineRectLineWidth = 0;
    m_BorderlineRectLit = false;
    m_BorderlineCircleTexture = CZQString();
    m_BorderlineCircleLineWidth = 0;
    m_BorderlineCircleLit = false;
    m_MaxQuicksaveIndexCount = 0;
    m_MaxAutosaveIndexCount = 0;
    m_SelectedDemandIndicatorOffset = 0;
    m_TaxScrewBackgroundHouseHeight = 0;
    m_TaxScrewBackgroundHospiceHeight = 0;
    m_AchievementsBarColor = 0;
    m_TitlesBarColor = 0;
    m_MedalsBarColor = 0;
    m_AchievementsBarBackgroundColor = 0;
    m_CreditsTextSpeed = 0;
    m_TerrainCylinderTexture = CZQString();
    m_TerrainCylinderHeightMilitary = 0;
    m_TerrainCylinderHeightShips = 0;
    m_TerrainCylinderAlpha = 0;
    m_MinimapGrayedOutColor = 0;
}

// Fills the group in three steps: inherited or zero values, then the class defaults where the
// defaults container needs them, then the keys that are present. The parent has to be read before
// its children, since they copy its finished state at the start.
bool CPropertyDataGUIBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // With an archive that is not reading, the call ends here. The group has taken its start
    // values by then, no element is opened, and the result is still true.
    if (!ar.IsReading()) {
        return true;
    }
    // Decides what a missing table or block means below: the class default in the defaults
    // container, the inherited value elsewhere. It is asked once, as the answer holds for the
    // whole call.
    const bool isDefaults = IsPropertyDefaults();
    const GUIBalancingClassDefaults& d = GetClassDefaults();
    using namespace PropertyRead;

    // Symbols, tooltips and the initial delay further down are all read with StatusIconTable, so
    // one status number selects matching entries in the three arrays.
    ReadTable(ar, "InfoLayerSymbolGUID", StatusIconTable(), m_InfoLayerSymbolGUID);
    ReadTable(ar, "InfoLayerTooltipGUID", StatusIconTable(), m_InfoLayerTooltipGUID);
    // Int, Fixed, Flag, Text and List without a prefix are the PropertyRead functions, made
    // visible by the using directive above. Its scope is this method, so the free readers spell
    // the namespace out.
    Int(ar, "StreetConnectionColor", m_StreetConnectionColor);
    Int(ar, "StreetConnectionWidth", m_StreetConnectionWidth);
    Int(ar, "StreetConnectionLength", m_StreetConnectionLength);
    ReadTable(ar, "BuildmenuCategoryIconGUID", BuildMenuLevelTable(), m_BuildmenuCategoryIconGUID);
    ReadTable(ar, "BuildmenuCategoryTextGUID", BuildMenuLevelTable(), m_BuildmenuCategoryTextGUID);
    ReadTable(ar, "MenuButtonsNavigationPointTextGUID", MenuNavigationPoints(), m_MenuButtonsNavigationPointTextGUID);
    ReadTable(ar, "ManufactoryTypeTextGUID", ManufactoryTypes(), m_ManufactoryTypeTextGUID);
    ReadTable(ar, "WarehouseMenuTextGUID", WarehouseMenuTexts(), m_WarehouseMenuTextGUID);
    ReadTable(ar, "NeutralBaseTextGUIDs", NeutralBaseTexts(), m_NeutralBaseTextGUIDs);
    Int(ar, "DiplomacyReputationAngleSize", m_DiplomacyReputationAngleSize);
    Int(ar, "DiplomacyReputationStartAngle", m_DiplomacyReputationStartAngle);
    // Tables of records go through ReadEntries and need the class default and isDefaults; tables
    // of plain numbers go through ReadTable and need neither, since their rows start from 0.
    ReadEntries(ar, "DiplomacyStateColors", TreatyStatusTable(), m_DiplomacyStateColors, d.m_DiplomacyStateColor,
                isDefaults, &ReadColor);
    ReadEntries(ar, "DiplomacyStatus", TreatyStatusTable(), m_DiplomacyStatus, d.m_DiplomacyStatus, isDefaults,
                &ReadDiplomacyStatus);
    // Population levels index several tables of this group: portraits, names, messages, warehouse
    // settings and icons. A further level would have to be given room in those arrays together.
    ReadEntries(ar, "ResidentPortraits", PopulationLevelTable(), m_ResidentPortraits, d.m_ResidentPortrait, isDefaults,
                &ReadFile);
    ReadTable(ar, "ProductionResourceIconGUID", ProductionResources(), m_ProductionResourceIconGUID);
    ReadTable(ar, "ResourceIconGUID", Resources(), m_ResourceIconGUID);
    ReadTable(ar, "BuildmenuCategoryTooltipGUID", BuildMenuLevelTable(), m_BuildmenuCategoryTooltipGUID);
    Fixed(ar, "CommandIgnoreRadius", m_CommandIgnoreRadius);
    ReadTable(ar, "NeutralBuildingStateTextGUID", NeutralBuildingStates(), m_NeutralBuildingStateTextGUID);
    ReadTable(ar, "ProductionWareTooltips", ProductionWareTooltips(), m_ProductionWareTooltips);
    ReadTable(ar, "TalentTreeGUID", TalentTrees(), m_TalentTreeGUID);
    Int(ar, "MaxPassiveTradeSlots", m_MaxPassiveTradeSlots);
    Int(ar, "MaxTransportSlots", m_MaxTransportSlots);
    Int(ar, "QuestTimeLeftWarning", m_QuestTimeLeftWarning);
    ReadTable(ar, "MultiselectionThresholds", MultiselectionSizes(), m_MultiselectionThresholds);
    ReadTable(ar, "ProductIconGUID", ProductTable(), m_ProductIconGUID);
    ReadTable(ar, "FertilityIconGUID", FertilityTable(), m_FertilityIconGUID);
    ReadTable(ar, "CategoryIconGUID", DemandCategoryTable(), m_CategoryIconGUID);
    // Lists get an item default but no isDefaults flag, and CopyFromDefaults leaves them alone in
    // a group without a parent.
    List(ar, "StreetWidthVariation", m_StreetWidthVariation, d.m_StreetWidthVariation, &ReadStreetWidthVariation);
    Int(ar, "DisableThirdPartyCloseButtonTime", m_DisableThirdPartyCloseButtonTime);
    ReadEntries(ar, "ResidentName", PopulationLevelTable(), m_ResidentName, d.m_ResidentName, isDefaults,
                &ReadResidentName);
    ReadEntries(ar, "ShipStateIcons", ShipStates(), m_ShipStateIcons, d.m_ShipStateIcon, isDefaults,
                &ReadShipStateIcon);
    Fixed(ar, "StreetWidth", m_StreetWidth);
    // A whole block is replaced when its element is present. A group that wants to change just the
    // profile's title must therefore repeat the other keys, or accept the class default for them.
    ReadBlock(ar, "DefaultPlayerProfile", m_DefaultPlayerProfile, d.m_DefaultPlayerProfile, isDefaults,
              &ReadDefaultPlayerProfile);
    ReadTable(ar, "CategoryMessage", DemandCategoryTable(), m_CategoryMessage);
    ReadBlock(ar, "TradeIndicatorConfig", m_TradeIndicatorConfig, d.m_TradeIndicatorConfig, isDefaults,
              &ReadTradeIndicatorConfig);
    // A colour at the top level follows the rule of tables: a present element is cleared first, a
    // missing one keeps the inherited colour, or zero without a parent.
    ReadRGBA(ar, "NeutralPlayerColor", m_NeutralPlayerColor);
    ReadBlock(ar, "InfluenceColors", m_InfluenceColors, d.m_InfluenceColors, isDefaults, &ReadInfluenceColors);
    Int(ar, "ActionBarBackgrounds", m_ActionBarBackgrounds);
    Int(ar, "ActionBarRowSize", m_ActionBarRowSize);
    List(ar, "PlaytimeMessages", m_PlaytimeMessages, d.m_PlaytimeMessage, &ReadPlaytimeMessage);
    ReadTable(ar, "InfolayerInitialDelay", StatusIconTable(), m_InfolayerInitialDelay);
    Int(ar, "MessageDelay", m_MessageDelay);
    // The largest nested block. If it is present, it is rebuilt from d.m_ItemTooltipConfig and the
    // inner defaults, so nothing of the parent's tooltip configuration remains.
    ReadBlock(ar, "ItemTooltipConfig", m_ItemTooltipConfig, d.m_ItemTooltipConfig, isDefaults, &ReadItemTooltipConfig);
    ReadEntries(ar, "DemandColor", ProductTable(), m_DemandColor, d.m_DemandColor, isDefaults, &ReadColor);
    ReadTable(ar, "ResidentLevelReachedMessage", PopulationLevelTable(), m_ResidentLevelReachedMessage);
    Int(ar, "TooltipShowDelay", m_TooltipShowDelay);
    Int(ar, "TooltipHideDelay", m_TooltipHideDelay);
    ReadTable(ar, "BuildingUnpayableTexts", Payability(), m_BuildingUnpayableTexts);
    Fixed(ar, "ContextTradeRadius", m_ContextTradeRadius);
    List(ar, "FertilityOrder", m_FertilityOrder, d.m_FertilityOrder, &ReadFertilityOrder);
    ReadBlock(ar, "StrategymapSettings", m_StrategymapSettings, d.m_StrategymapSettings, isDefaults,
              &ReadStrategymapSettings);
    ReadBlock(ar, "LoadingScreenSettings", m_LoadingScreenSettings, d.m_LoadingScreenSettings, isDefaults,
              &ReadLoadingScreenSettings);
    // The block type is int32 here, and ReadBlock works unchanged because it needs just assignment
    // and a reader. The field holds the number of messages itself, without a record around it.
    ReadBlock(ar, "NewsMessages", m_NewsMessages, d.m_MaxMessages, isDefaults,
              [](CInOut& archive, int32& count) { Int(archive, "MaxMessages", count); });
    Int(ar, "MinimapSignalTime", m_MinimapSignalTime);
    Int(ar, "MinimapSignalSize", m_MinimapSignalSize);
    // Settings are indexed by population level, but the colours in the next call by settlement
    // level. The two indexes must not be exchanged, even though both tables describe warehouses.
    ReadEntries(ar, "WarehouseSettings", PopulationLevelTable(), m_WarehouseSettings, d.m_WarehouseSettings, isDefaults,
                &ReadWarehouseLevelSettings);
    ReadEntries(ar, "WarehouseColors", SettlementLevelTable(), m_WarehouseColors, d.m_WarehouseColor, isDefaults,
                &ReadColor);
    ReadBlock(ar, "ItemBackgrounds", m_ItemBackgrounds, d.m_ItemBackgrounds, isDefaults, &ReadItemBackgrounds);
    ReadEntries(ar, "SpecialThirdpartyBackgrounds", ClimeTable(), m_SpecialThirdpartyBackgrounds,
                d.m_SpecialThirdpartyBackground, isDefaults, &ReadBackground);
    // Symbol and tooltip share the row names, so a military state needs a row in each of the two
    // tables to have both.
    ReadTable(ar, "MilitaryInfoLayerSymbolGUID", MilitaryStates(), m_MilitaryInfoLayerSymbolGUID);
    ReadTable(ar, "MilitaryInfoLayerTooltipGUID", MilitaryStates(), m_MilitaryInfoLayerTooltipGUID);
    ReadEntries(ar, "NewsMessageRankSettings", NewsRanks(), m_NewsMessageRankSettings, d.m_NewsMessageRankSetting,
                isDefaults, &ReadNewsRankSetting);
    ReadBlock(ar, "NeutralBuildingValues", m_NeutralBuildingValues, d.m_NeutralBuildingValues, isDefaults,
              &ReadNeutralBuildingValues);
    List(ar, "OptionsKeyFunction", m_OptionsKeyFunction, d.m_OptionsKeyFunction, &ReadOptionsKeyFunction);
    List(ar, "OptionsKeyFilter", m_OptionsKeyFilter, d.m_OptionsKeyFilter, &ReadOptionsKeyFilter);
    ReadBlock(ar, "FrequentlyUsedIcons", m_FrequentlyUsedIcons, d.m_FrequentlyUsedIcons, isDefaults,
              &ReadFrequentlyUsedIcons);
    ReadBlock(ar, "WarehousemenuValues", m_WarehousemenuValues, d.m_WarehousemenuValues, isDefaults,
              &ReadWarehousemenuValues);
    ReadBlock(ar, "MainMenu", m_MainMenu, d.m_MainMenu, isDefaults, &ReadMainMenu);
    ReadBlock(ar, "ThirdpartyMenuValues", m_ThirdpartyMenuValues, d.m_ThirdpartyMenuValues, isDefaults,
              &ReadThirdpartyMenuValues);
    // Entries with a class default, whereas the army icons in the next call are a plain table: an
    // item type left out of a present table shows the default icon, an army state left out gets 0.
    ReadEntries(ar, "ItemTypeIcons", ItemTypes(), m_ItemTypeIcons, d.m_ItemTypeIcon, isDefaults, &ReadIconGUID);
    ReadTable(ar, "ArmyStateIcons", ArmyStates(), m_ArmyStateIcons);
    Text(ar, "BorderlineRectTexture", m_BorderlineRectTexture);
    Fixed(ar, "BorderlineRectLineWidth", m_BorderlineRectLineWidth);
    Flag(ar, "BorderlineRectLit", m_BorderlineRectLit);
    Text(ar, "BorderlineCircleTexture", m_BorderlineCircleTexture);
    Fixed(ar, "BorderlineCircleLineWidth", m_BorderlineCircleLineWidth);
    Flag(ar, "BorderlineCircleLit", m_BorderlineCircleLit);
    List(ar, "FemaleTextMapping", m_FemaleTextMapping, d.m_FemaleTextMapping, &ReadFemaleTextPair);
    ReadEntries(ar, "TerrainLineSettings", TerrainLineKinds(), m_TerrainLineSettings, d.m_TerrainLineSetting,
                isDefaults, &ReadTerrainLineSetting);
    ReadEntries(ar, "ResidentLevelIcons", PopulationLevelTable(), m_ResidentLevelIcons, d.m_ResidentLevelIcons,
                isDefaults, &ReadResidentLevelIcons);
    ReadBlock(ar, "ManufactoryValues", m_ManufactoryValues, d.m_ManufactoryValues, isDefaults, &ReadManufactoryValues);
    Int(ar, "MaxQuicksaveIndexCount", m_MaxQuicksaveIndexCount);
    Int(ar, "MaxAutosaveIndexCount", m_MaxAutosaveIndexCount);
    Int(ar, "SelectedDemandIndicatorOffset", m_SelectedDemandIndicatorOffset);
    Int(ar, "TaxScrewBackgroundHouseHeight", m_TaxScrewBackgroundHouseHeight);
    Int(ar, "TaxScrewBackgroundHospiceHeight", m_TaxScrewBackgroundHospiceHeight);
    Int(ar, "AchievementsBarColor", m_AchievementsBarColor);
    Int(ar, "TitlesBarColor", m_TitlesBarColor);
    Int(ar, "MedalsBarColor", m_MedalsBarColor);
    Int(ar, "AchievementsBarBackgroundColor", m_AchievementsBarBackgroundColor);
    ReadEntries(ar, "NamePoolIDs", NamePoolTable(), m_NamePoolIDs, d.m_NamePoolIDs, isDefaults, &ReadNamePoolIDs);
    // Ordinary and special title backgrounds differ in their name lists, six groups against three
    // subcategories, and in their record types, so an index for one table does not fit the other.
    ReadEntries(ar, "TitleBackgrounds", TitleGroups(), m_TitleBackgrounds, d.m_TitleBackground, isDefaults,
                &ReadTitleBackground);
    ReadEntries(ar, "TitleBackgroundsSpecial", TitleSubCategories(), m_TitleBackgroundsSpecial,
                d.m_TitleBackgroundSpecial, isDefaults, &ReadTitleBackgroundSpecial);
    ReadBlock(ar, "WarehouseValues", m_WarehouseValues, d.m_WarehouseValues, isDefaults, &ReadWarehouseValues);
    List(ar, "CreditsOuttakes", m_CreditsOuttakes, d.m_CreditsOuttake, &ReadCreditsOuttake);
    Fixed(ar, "CreditsTextSpeed", m_CreditsTextSpeed);
    // The item default is d.m_PlayerEmblemMessage, not the one of the news ranks, although both
    // lists use "MessageID".
    ReadIntList(ar, "PlayerEmblemMessages", "MessageID", m_PlayerEmblemMessages, d.m_PlayerEmblemMessage);
    ReadBlock(ar, "HouseMenu", m_HouseMenu, d.m_HouseMenu, isDefaults, &ReadHouseMenu);
    ReadEntries(ar, "Links2Web20", WebLinks(), m_Links2Web20, d.m_Links2Web20, isDefaults, &ReadWebLink);
    Text(ar, "TerrainCylinderTexture", m_TerrainCylinderTexture);
    Fixed(ar, "TerrainCylinderHeightMilitary", m_TerrainCylinderHeightMilitary);
    Fixed(ar, "TerrainCylinderHeightShips", m_TerrainCylinderHeightShips);
    // Like "NewsMessages", a block made of one number: the tooltip is stored directly in
    // m_QuestLogValues.
    ReadBlock(ar, "QuestLogValues", m_QuestLogValues, d.m_ItemRewardTooltip, isDefaults,
              [](CInOut& archive, int32& tooltip) { Int(archive, "ItemRewardTooltip", tooltip); });
    Int(ar, "TerrainCylinderAlpha", m_TerrainCylinderAlpha);
    Int(ar, "MinimapGrayedOutColor", m_MinimapGrayedOutColor);
    // The result does not report missing or unusual keys; those leave the start values chosen
    // above in place.
    return true;
}
