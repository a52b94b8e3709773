/*
 * Declares the records, name lists and property group from which the interface takes its tuning
 * values. Data enters through Serialize, or through ReadClassDefaults for the class-level block,
 * and leaves through const getters that pick a table entry by index, return a whole block or hand
 * out a list. The getters do not check an index, so a table's length and that of its name list
 * have to agree. References from the getters and pointers from the Find methods lead straight into
 * the group's own members, so nobody should keep one past a reload or the end of the group.
 */
#pragma once
// The tuning table of the user interface: icons and texts by name, colours
// and line settings, message and tooltip timing, the strategy map, the
// object menus, the main menu, loading screens, options and credits.
//
// Why it is built this way:
// - The group holds no per-object data; the values in use are those of the
//   group g_pGUIBalancing designates. Every key is a plain member so that
//   the GUI thread reads it without locks or look-ups.
// - Tables are indexed by the position of a name in a fixed name list, so a
//   caller passes the enumeration value it already has.
// - Entries, list items and blocks start from one class default each, read
//   from the class-level "GUIBalancing" block; the defaults live in one
//   process-wide record that only the loader writes.

#include "data/PropertyData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <array>
#include <vector>

// A forward declaration is enough here, because the type appears only as a reference parameter of
// GetUpgradedDefaultLoadAmount. Code that builds the sums needs the full definition.
struct SUpgradeSums;

// The name lists that index the group's tables and entries.
namespace GUIBalancingNames {
// The position of a name in its list is the index of the entry in the matching array, so the order
// of names is part of the data layout. Inserting a name in the middle shifts the entries behind
// it, and adding one at the end also needs a larger array in the group.
const SEnumNameTable& MenuNavigationPoints();
const SEnumNameTable& ManufactoryTypes();
const SEnumNameTable& WarehouseMenuTexts();
const SEnumNameTable& NeutralBaseTexts();
const SEnumNameTable& ProductionResources();
const SEnumNameTable& Resources();
const SEnumNameTable& NeutralBuildingStates();
const SEnumNameTable& ProductionWareTooltips();
const SEnumNameTable& TalentTrees();
const SEnumNameTable& MultiselectionSizes();
const SEnumNameTable& ShipStates();
const SEnumNameTable& Payability();
const SEnumNameTable& MilitaryStates();
const SEnumNameTable& NewsRanks();
const SEnumNameTable& ItemTypes();
const SEnumNameTable& ArmyStates();
const SEnumNameTable& TerrainLineKinds();
const SEnumNameTable& TitleGroups();
const SEnumNameTable& TitleSubCategories();
const SEnumNameTable& WebLinks();
// Gives the component order of RGBAColor: "R" is index 0 and "A" is index 3. Swapping names here
// would swap channels in the colours read through it.
const SEnumNameTable& ColorComponents();
const SEnumNameTable& TextParts();
const SEnumNameTable& ItemQualities();
const SEnumNameTable& TargetCategories();
const SEnumNameTable& RouteLineKinds();
// With "Low", "Medium" and "High" in this order, "High" is position 2 and belongs to
// m_EfficiencyThresholds[2].
const SEnumNameTable& EfficiencyLevels();
const SEnumNameTable& ItemPriceKinds();
const SEnumNameTable& QuestDifficulties();
const SEnumNameTable& PassiveTradeMenus();
} // namespace GUIBalancingNames

// These counts size the arrays below at compile time. A changed count has to go together with the
// enumeration and the names that supply the index: with 84 entries the valid status icons are 0 to
// 83.
inline constexpr int32 kGUIStatusIconCount = 84;
inline constexpr int32 kGUIBuildmenuLevelCount = 11;
// Equal to the build menu count above but independent of it. Tables by population level use this
// constant and tables by build menu level use the other, so raising one leaves the other's tables
// at their old length.
inline constexpr int32 kGUIPopulationLevelCount = 11;
inline constexpr int32 kGUITreatyStateCount = 8;
inline constexpr int32 kGUIGoodsCount = 68;
inline constexpr int32 kGUIFertilityCount = 19;
inline constexpr int32 kGUIDemandCategoryCount = 13;
// One less than the number of population levels, so a level index that fits a population table
// need not fit a settlement table: index 10 is valid in the former and past the end in the latter.
inline constexpr int32 kGUISettlementLevelCount = 10;
inline constexpr int32 kGUIClimeCount = 2;
inline constexpr int32 kGUINamePoolCount = 11;
// Sizes both the icon table of the group and the text table in ItemTooltipConfig, so one item type
// value is a valid index for either.
inline constexpr int32 kGUIItemTypeCount = 67;
inline constexpr int32 kGUIMilitaryStateCount = 13;

// Four components 0-255 in the order "R", "G", "B", "A"; users divide by 255.
using RGBAColor = std::array<int32, 4>;

// --- icons and texts by name --------------------------------------------------

struct DiplomacyStatusEntry {
    int32 m_StatusName = 0;
    int32 m_StatusIcon = 0;
};
// Both forms are stored because the plural is a text of its own and is not built from the
// singular.
struct ResidentNameEntry {
    int32 m_Singular = 0;
    int32 m_Plural = 0;
};
// Icon and text of one ship state share an entry, so a single index fetches a matching pair.
struct ShipStateIconEntry {
    int32 m_IconGUID = 0;
    int32 m_TextGUID = 0;
};
struct ResidentLevelIconEntry {
    int32 m_PeopleIcon = 0;
    int32 m_HouseIcon = 0;
    int32 m_HouseIconTooltip = 0;
    int32 m_UpgradeIcon = 0;
};
// The two ends of a range of text IDs rather than a list of them. Code that draws from the range
// should allow for the initial state, where both ends are 0.
struct NamePoolIDEntry {
    int32 m_minTextID = 0;
    int32 m_maxTextID = 0;
};

// --- colours, lines and map overlays -------------------------------------------

struct TradeIndicatorConfig {
    RGBAColor m_Color{};
    // The arrow's colour when the trade is refused.
    RGBAColor m_DenyColor{};
    // Plain whole milliseconds, unlike m_ArrowWidth below, which is a fixed-point number. The two
    // must not go through the same conversion.
    int32 m_TransitionDurationMilliSec = 0;
    // 20.12.
    int64 m_ArrowWidth = 0;
};

struct InfluenceColorSet {
    // Most colours of this set are four separate components, while m_Highlight and m_Highlight2
    // are packed into one number. Opaque red is {255, 0, 0, 255} in the first form and 0xFFFF0000
    // in the second. Held in an int32 the packed value is negative (-65536), so convert it to
    // unsigned before shifting the alpha down, or the sign bits come along.
    RGBAColor m_Valid{};
    RGBAColor m_Overlap{};
    RGBAColor m_Farm{};
    RGBAColor m_Buildblocked{};
    bool m_OnlyValidGrid = false;
    int64 m_GridAlpha = 0;
    int64 m_GridWidth = 0;
    RGBAColor m_MilitaryOverlap{};
    RGBAColor m_Outside{};
    RGBAColor m_Fatal{};
    int64 m_FadeInSpeed = 0;
    RGBAColor m_MilitaryOutside{};
    // Packed 0xAARRGGBB.
    int32 m_Highlight = 0;
    RGBAColor m_MilitaryOwn{};
    RGBAColor m_MilitaryAllied{};
    RGBAColor m_MilitaryEnemy{};
    RGBAColor m_MilitaryNeutral{};
    int64 m_GridCircleLineWidth = 0;
    RGBAColor m_BorderColor{};
    RGBAColor m_SameColor{};
    RGBAColor m_DesertColor{};
    int32 m_HaloAlpha = 0;
    int32 m_DesertThreshold = 0;
    // Packed 0xAARRGGBB.
    int32 m_Highlight2 = 0;
};

// One entry serves one kind of terrain line, chosen with GetTerrainLineSettings. Nothing is shared
// between kinds, so a texture or width meant for several of them has to be set in each entry.
struct TerrainLineSetting {
    int64 m_LineWidth = 0;
    int64 m_DashLength = 0;
    int64 m_BlankLength = 0;
    CZQString m_LineTexture;
};

// --- messages, news and tooltips ----------------------------------------------

struct PlaytimeMessage {
    // Play time in milliseconds.
    int32 m_TimeSinceGameStart = 0;
    int32 m_MsgID = 0;
};

// Links two texts by their numbers. The pairs sit in a plain list without an index, so finding the
// counterpart of a text means going through the list, and a text without a pair has to be
// expected.
struct FemaleTextPair {
    int32 m_MaleText = 0;
    int32 m_FemaleText = 0;
};

// The rank is not stored with a message: it follows from which entry's m_MessageIDs holds the ID.
// An ID entered under two ranks makes the result depend on the order of the search, so keep each
// ID in one list.
struct NewsRankSetting {
    CZQString m_Background;
    std::vector<int32> m_MessageIDs;
};

// One step of a scale that turns a number into words. The list holding these steps takes its
// length from the data and may be empty, so a reader cannot count on finding a fitting step.
struct ExpeditionProbabilityCategory {
    int32 m_Probability = 0;
    int32 m_TextElement = 0;
};
struct ItemExpeditionMapTexts {
    int32 m_ProbabilityDescription = 0;
    std::vector<ExpeditionProbabilityCategory> m_ProbabilityCategories;
    int32 m_ProductListHeader = 0;
};
struct ItemFertilityTexts {
    int32 m_NoFertilitySlotAvailable = 0;
    int32 m_FertilityAlreadyPresent = 0;
    int32 m_GeneratedFertility = 0;
    int32 m_ClimeNorth = 0;
    int32 m_ClimeSouth = 0;
    int32 m_ClimeBoth = 0;
    int32 m_InvalidClime = 0;
};
// The bound has 12 fractional bits: 1.0 is 4096 and one and a half is 6144. A sum compared with it
// must be in the same scale, since a plain integer 2 would count as 2/4096 and stay below nearly
// any bound.
struct BoardersQualityLevel {
    int32 m_QualityText = 0;
    // 20.12.
    int64 m_MinMultiplierSum = 0;
};
struct ItemBoardersTexts {
    int32 m_BoardersQualityDescription = 0;
    std::vector<BoardersQualityLevel> m_BoardersQuality;
    int32 m_NoCombatShip = 0;
};
// Stores a lower bound and no upper one, so where an entry stops applying can be told only from
// the other entries of the list.
struct PowderKegDamageText {
    int32 m_MinDamageValue = 0;
    int32 m_DamageText = 0;
};
struct ItemPowderKegTexts {
    int32 m_DamageValue = 0;
    int32 m_TimeToExplosion = 0;
    std::vector<PowderKegDamageText> m_DamageText;
};
// Toll texts come in a plain and a corsair version. The two sets are separate values, and changing
// a header or minimum amount text in one leaves the other as it was.
struct ItemTollTexts {
    int32 m_ProductListHeader = 0;
    int32 m_MinimumTradeAmount = 0;
    int32 m_ProductListHeaderCorsair = 0;
    int32 m_MinimumTradeAmountCorsair = 0;
    int32 m_CorsairItemTypeDescription = 0;
};
struct ItemConstructionPlanTexts {
    int32 m_ConstructionPlanRemoveWarning = 0;
};
// One text for each reason that rules out the white flag, including a second white flag, so the
// caller has to know which item is in the way before it picks a text.
struct ItemWhiteFlagTexts {
    int32 m_NotWithBoarders = 0;
    int32 m_NotWithPowderKeg = 0;
    int32 m_NotWithLetterOfMarque = 0;
    int32 m_NotWithWhiteFlag = 0;
};
struct SelfHealingHitpointCategory {
    int32 m_HitpointsPerMinute = 0;
    int32 m_HitpointText = 0;
};
// Groups the texts by kind of item and holds the groups by value. Several contain vectors, so a
// copy of this record allocates memory; pass it on by reference as GetItemTooltipConfig does.
struct ItemSpecialTextParts {
    ItemExpeditionMapTexts m_ExpeditionMap;
    ItemFertilityTexts m_Fertility;
    ItemBoardersTexts m_Boarders;
    ItemPowderKegTexts m_PowderKeg;
    ItemTollTexts m_Toll;
    ItemConstructionPlanTexts m_ConstructionPlan;
    ItemWhiteFlagTexts m_WhiteFlag;
    std::vector<SelfHealingHitpointCategory> m_SelfHealingHitpointCategories;
};

// The short name and the longer description of one item type, kept together so that both come from
// the same index.
struct ItemTypeTextEntry {
    int32 m_ItemTypeText = 0;
    int32 m_ItemTypeDescription = 0;
};
struct StorageSlotTexts {
    int32 m_LeftClickToSocket = 0;
    int32 m_LeftClickToOpen = 0;
    int32 m_NoFreeSocket = 0;
    int32 m_LeftClickToTransfer = 0;
};
struct ItemContextInformation {
    StorageSlotTexts m_StorageSlot;
};

struct ItemTooltipConfig {
    // The braces matter for these arrays: without them a std::array of int32 in a
    // default-initialised object would hold indeterminate values. With them an entry missing from
    // the data reads as 0.
    std::array<int32, 26> m_TextParts{};
    std::array<ItemTypeTextEntry, kGUIItemTypeCount> m_ItemTypes{};
    // Colour of each item quality.
    std::array<int32, 6> m_ItemQuality{};
    ItemSpecialTextParts m_SpecialTextParts;
    // Has 32 entries, so valid target categories are 0 to 31. m_TargetCategoryStartText is a
    // single text beside the table and not one of its entries.
    std::array<int32, 32> m_TargetCategories{};
    int32 m_TargetCategoryStartText = 0;
    ItemContextInformation m_ContextInformation;
    // A colour held in one number, so it cannot be passed where an RGBAColor with its four
    // components is wanted.
    int32 m_CommentTextColor = 0;
};

// --- strategy map ----------------------------------------------------------------

struct StrategymapColors {
    int32 m_GreenColor = 0;
    int32 m_DefaultColor = 0;
    int32 m_RedColor = 0;
};
struct RouteLineSetting {
    CZQString m_TexturePath;
    int32 m_Width = 0;
    int32 m_Color = 0;
    // 20.12: the texture's scale along the line and its speed.
    int64 m_Scale = 0;
    // Uses the same 20.12 form as m_Scale. The product of two such numbers has 24 fractional bits
    // and must be shifted down by 12: 6144 (1.5) times 2048 (0.5) is 12582912, which becomes 3072
    // (0.75). Do this in 64 bits, because larger factors overflow an int32 before the shift.
    int64 m_Velocity = 0;
    bool m_AdditiveBlending = false;
};
// Pairs a bound with the text shown for it. The level itself is the entry's position in
// m_EfficiencyThresholds and is not stored, so the entries cannot be sorted or moved without
// changing their meaning.
struct EfficiencyThreshold {
    int32 m_Threshold = 0;
    int32 m_Text = 0;
};
// Gathers the map's values in one block, with units that differ from member to member.
// m_ScrollTime carries 12 fractional bits although it counts milliseconds: half a second is 500 *
// 4096 = 2048000, and a shift down by 12 gives back 500.
struct StrategymapSettings {
    StrategymapColors m_Colors;
    // "RouteLines", "ShipLines".
    std::array<RouteLineSetting, 2> m_RouteLines{};
    int32 m_ShipIcon = 0;
    // The starting amount before rewards; GetUpgradedDefaultLoadAmount gives the one that includes
    // them. The order of the rewards matters there: with 10 here, a reward amount of 5 and a
    // further 20 percent, adding first gives 15 and then 18, whereas the percentage first would
    // give 12 and then 17.
    int32 m_DefaultLoadAmount = 0;
    // Milliseconds of wall-clock time as a 20.12 number.
    int64 m_ScrollTime = 0;
    int32 m_WaypointLoadIcon = 0;
    // "Low", "Medium", "High".
    std::array<EfficiencyThreshold, 3> m_EfficiencyThresholds{};
    int32 m_AddShipsText = 0;
    int32 m_NoShipsText = 0;
    int32 m_HarborMastersOfficeIcon = 0;
    // Tells the caller which achievements to look at when it sums the rewards for
    // GetUpgradedDefaultLoadAmount. The method takes the finished sums, so a change to this list
    // has an effect only after the caller sums again.
    std::vector<int32> m_LoadValueAchievements;
    // From here on four controls each have their own set of four texts, in the order load, unload,
    // buy and sell. The sets are not shared: a wording changed for the slider has to be changed
    // for the two ware buttons and the popup slider as well.
    int32 m_WareModifierSliderLoadText = 0;
    int32 m_WareModifierSliderUnloadText = 0;
    int32 m_WareModifierSliderBuyText = 0;
    int32 m_WareModifierSliderSellText = 0;
    int32 m_WaypointWareButtonLoadText = 0;
    int32 m_WaypointWareButtonUnloadText = 0;
    int32 m_WaypointWareButtonBuyText = 0;
    int32 m_WaypointWareButtonSellText = 0;
    int32 m_WareModifierWareButtonLoadText = 0;
    int32 m_WareModifierWareButtonUnloadText = 0;
    int32 m_WareModifierWareButtonBuyText = 0;
    int32 m_WareModifierWareButtonSellText = 0;
    int32 m_WarePopupSliderLoadText = 0;
    int32 m_WarePopupSliderUnloadText = 0;
    int32 m_WarePopupSliderBuyText = 0;
    int32 m_WarePopupSliderSellText = 0;

    // The default load amount raised by the load rewards of the local
    // player's achieved "LoadValueAchievements", summed by the caller
    // (amounts first, then the percentages on the sum).
    int32 GetUpgradedDefaultLoadAmount(const SUpgradeSums& rewards) const;
};

// --- object menus -------------------------------------------------------------------

struct WarehouseLevelSettings {
    // These limits and panel heights belong to one level, and GetWarehouseSettings picks the
    // entry. Item count and panel height are separate numbers with nothing deriving one from the
    // other, so raising m_MaxItems alone does not make the panel taller.
    int32 m_MaxItems = 0;
    int32 m_WaresboxHeight = 0;
    int32 m_ItempanelHeight = 0;
    int32 m_TradeHistoryPanelHeight = 0;
    int32 m_MaxVisibleWares = 0;
    int32 m_MaxPassiveWares = 0;
    int32 m_ItempanelBgHeight = 0;
};

// Each table by the item price kinds "None" to "Prestige"; an entry is its
// "Background" picture.
struct ItemBackgroundSet {
    // The choice takes two steps: the table follows from how the price is shown, the entry from
    // the price kind, where "None" is 0 and "Prestige" is 5. An entry without a picture is an
    // empty string, which the user of the set has to expect.
    std::array<CZQString, 6> m_ItemWithPrice{};
    std::array<CZQString, 6> m_ItemWithoutPrice{};
    std::array<CZQString, 6> m_ItemWithPriceLabel{};
};

// Values for one kind of neutral building that produces. m_SelectedAsset is the search key of
// FindProductionValues; the remaining members are what the menu gets once the item is found.
struct NeutralProductionValues {
    int32 m_SelectedAsset = 0;
    CZQString m_WheelBackground;
    CZQString m_WheelRotator;
    int32 m_ActiveIconGUID = 0;
    int32 m_InactiveIconGUID = 0;
    int32 m_DefaultTooltip = 0;
    int32 m_DisconnectedTooltip = 0;
    int32 m_WareTooltip = 0;
};
// Keep the member order: users of GetNeutralBuildingRecords are told that the asset comes first
// and the empty-storage text fifth, and a member inserted before m_StorageEmpty would make that
// untrue.
struct NeutralTradeValues {
    int32 m_SelectedAsset = 0;
    int32 m_IconGUID = 0;
    int32 m_CooldownTooltip = 0;
    int32 m_DisconnectedTooltip = 0;
    int32 m_StorageEmpty = 0;
    int32 m_DeliveryOnTheWay = 0;
};
// Has separate texts for starting and ending production and for the cooldown, so the menu has to
// know the building's state before it chooses one.
struct NeutralProducerValues {
    int32 m_SelectedAsset = 0;
    int32 m_IconGUID = 0;
    int32 m_SelectWareAmountText = 0;
    int32 m_CooldownText = 0;
    int32 m_WareCooldownTooltip = 0;
    int32 m_StartProducingTooltip = 0;
    int32 m_EndProducingTooltip = 0;
};
struct NeutralMilitaryValues {
    int32 m_SelectedAsset = 0;
    int32 m_DisconnectedTooltip = 0;
};
// Each list applies to the neutral building whose asset GUID is an item's
// "SelectedAsset"; the first match in list order counts.
struct NeutralBuildingValues {
    // The four lists are independent, and one building may appear in several of them. Within a
    // list a second item for the same asset is never reached: for assets 10, 20, 10 a search for
    // 10 gives the first item, and edits to the third have no effect.
    std::vector<NeutralProductionValues> m_ProductionValues;
    std::vector<NeutralTradeValues> m_TradeValues;
    std::vector<NeutralProducerValues> m_ProducerValues;
    std::vector<NeutralMilitaryValues> m_MilitaryValues;

    // The first item for the asset, or null.
    const NeutralProductionValues* FindProductionValues(int32 assetGUID) const;
    // Like its three siblings it returns null when the list has no item for the asset, so check
    // the result before use. The pointer leads into the vector and becomes invalid when that list
    // is filled again.
    const NeutralTradeValues* FindTradeValues(int32 assetGUID) const;
    const NeutralProducerValues* FindProducerValues(int32 assetGUID) const;
    const NeutralMilitaryValues* FindMilitaryValues(int32 assetGUID) const;
};

struct FrequentlyUsedIcons {
    int32 m_GoldCostIcon = 0;
    int32 m_HonourCostIcon = 0;
    int32 m_GoldTradeCostIcon = 0;
    int32 m_PrestigeCostIcon = 0;
    // "None", "Easy", "Normal", "Hard": each entry's "DiffycultyIcon".
    std::array<int32, 4> m_QuestDifficulties{};
    int32 m_LoadingChamberIcon = 0;
};

// Callers receive this whole record from GetBuyText, although that name speaks of the first member
// alone. The sell and toll texts and the trade log limit come from the same call.
struct WarehousemenuValues {
    int32 m_BuyText = 0;
    int32 m_SellText = 0;
    int32 m_TollText = 0;
    int32 m_TradeLogLimit = 0;
};

// Reaches callers as a whole through GetOrientProgressTooltipDefault; the text for the maximum is
// read from the same returned record.
struct ThirdpartyMenuValues {
    int32 m_OrientProgressTooltipDefault = 0;
    int32 m_OrientProgressTooltipMax = 0;
};

// Holds separate pictures for production, for a monument under way and for a finished one, so the
// menu has to tell these cases apart before it takes a background.
struct ManufactoryValues {
    int32 m_StopProductionTooltip = 0;
    int32 m_CultivateTooltip = 0;
    CZQString m_MonumentBackground;
    CZQString m_ProductionBackground;
    CZQString m_MonumentFinishedBackground;
};

// The menu comes in two sizes and this is the entry of one: index 0 is the small menu, index 1 the
// big one. Slot count and background stay in one entry because the picture has to fit the number
// of slots.
struct PassiveTradeMenuEntry {
    int32 m_MaxPassiveTradeSlotCount = 0;
    CZQString m_PassiveTradeMenuBackground;
};
struct IconSpaceOffset {
    int32 m_Iconspace_Left = 0;
    int32 m_Iconspace_Top = 0;
};
// The icon size is common to both cases, while the offset depends on whether a price is shown.
// Choose m_Iconspace_Price or m_Iconspace_WithoutPrice accordingly and use left and top from the
// same one.
struct ItemIconSpace {
    int32 m_IconSizeX = 0;
    int32 m_IconSizeY = 0;
    IconSpaceOffset m_Iconspace_Price;
    IconSpaceOffset m_Iconspace_WithoutPrice;
};
struct WarehouseValues {
    int32 m_UpgradeTooltipNoCapacity = 0;
    int32 m_UpgradeTooltipWithCapacity = 0;
    // "PassiveTradeMenu_Small", "PassiveTradeMenu_Big".
    std::array<PassiveTradeMenuEntry, 2> m_PassiveTradeMenu{};
    std::vector<ItemIconSpace> m_ItemIconSpaces;
};

struct HouseMenuValues {
    // Milliseconds of wall-clock time between the residents' comments.
    int32 m_ResidentTalkDelay = 0;
    // Each population level's "Profile".
    std::array<int32, kGUIPopulationLevelCount> m_ProfilesPerLevel{};
};

// --- main menu, loading screens, options and credits ------------------------------

struct DefaultPlayerProfile {
    // A number that refers to a text, not the name itself; the name has to be looked up before it
    // can be shown.
    int32 m_Name = 0;
    int32 m_ColorIndex = 0;
    int32 m_Profile = 0;
    int32 m_Title = 0;
    bool m_HelperQuestsEnabled = false;
    int32 m_SymbolGUID = 0;
};

// One loading screen; the HUD's loading screen is its main user. A new
// record has empty texts, no music, no tips and no monologue.
struct LoadingScreen {
    CZQString m_BackgroundVideo;
    int32 m_MusicGUID = 0;
    bool m_ShowTips = false;
    int32 m_CampaignNr = 0;
    // Text GUIDs of the spoken monologue.
    std::vector<int32> m_Monologue;
    // Nothing in the record ties this flag to m_CampaignNr, which starts at 0. Whoever fills a
    // screen in code has to set both.
    bool m_IsCampaignScreen = false;
    CZQString m_OverlayVideo;
    CZQString m_BackgroundVideoSmall;
};

// The tips are one list for all screens, and m_ShowTips of a screen decides whether it uses them.
// The list may be empty, so test its size before picking a tip, above all when the pick takes a
// remainder by that size. The music factor is a fraction in 20.12: 2048 halves the volume and 4096
// leaves it unchanged.
struct LoadingScreenSettings {
    std::vector<LoadingScreen> m_LoadingScreens;
    // Text GUIDs of the tips.
    std::vector<int32> m_LoadingScreenTips;
    // Milliseconds of wall-clock time a tip stays.
    int32 m_LoadingScreenTipTimeout = 0;
    // 20.12 factor on the music volume while a video plays.
    int64 m_VideoMusicVolumeFactor = 0;
    int32 m_WinMusic = 0;
    int32 m_LooseMusic = 0;
};

// Describes one line of the key options: the key definition is named by string, the label by
// number. The position in the list carries no meaning of its own in this record, so a function is
// identified by m_Function.
struct OptionsKeyFunction {
    // Name of the key definition.
    CZQString m_Function;
    bool m_AsyncKey = false;
    bool m_ConsoleBinding = false;
    int32 m_MenuText = 0;
};

// Each sequence has a marker of its own, one pair for hiding and one for showing. Change a
// sequence and its marker together, as a marker name is of use only within the sequence that
// contains it.
struct MainMenuValues {
    int32 m_IdleProfileAudioDelay = 0;
    int32 m_SelectProfileAudioDelay = 0;
    CZQString m_HideSequence;
    CZQString m_HideMarker;
    CZQString m_ShowSequence;
    CZQString m_ShowMarker;
};

struct TitleBackground {
    CZQString m_FileName;
    CZQString m_FileNameDisabled;
    CZQString m_Adornment;
    CZQString m_SmallBackgroundLabel;
};
// Differs from TitleBackground by the missing adornment. The two tables also have different
// indices: the title group, 0 to 5, for the common record and the sub-category, 0 to 2, for this
// one.
struct TitleBackgroundSpecial {
    CZQString m_FileName;
    CZQString m_FileNameDisabled;
    CZQString m_SmallBackgroundLabel;
};

// One scene of the credits. m_PortraitStatus is the one member among these records that does not
// start at zero, false or empty, so code that clears an outtake must restore the -1 and not zero
// the record.
struct CreditsOuttake {
    int32 m_RenderTarget = 0;
    int32 m_AIProfile = 0;
    int32 m_StartDelay = 0;
    // Text GUIDs of the spoken lines.
    std::vector<int32> m_Audio;
    int32 m_BlendingTime = 0;
    // An animation sequence value; -1 while no name of the table was read,
    // so a misspelt status shows the portrait without a sequence.
    int32 m_PortraitStatus = -1;
};

// Both members are text GUIDs: the caption, and the text whose content is
// the address.
struct WebLink {
    int32 m_Linklabel = 0;
    // Resolve the text first and then pass its content to IsOpenableWebAddress before opening it.
    // An upper-case HTTPS scheme passes; a leading blank or another scheme does not.
    int32 m_URL = 0;
};

// The class defaults of every entry, list item and block, with those of
// their inner entries and items.
struct GUIBalancingClassDefaults {
    // A member here stands for one entry, even where the group holds a table: this single colour
    // is the starting value for the 8 entries of m_DiplomacyStateColors. A new entry, item or
    // block type in the group needs its own member here as well.
    int32 m_DiplomacyStateColor = 0;
    DiplomacyStatusEntry m_DiplomacyStatus;
    CZQString m_ResidentPortrait;
    int64 m_StreetWidthVariation = 0;
    ResidentNameEntry m_ResidentName;
    ShipStateIconEntry m_ShipStateIcon;
    DefaultPlayerProfile m_DefaultPlayerProfile;
    TradeIndicatorConfig m_TradeIndicatorConfig;
    InfluenceColorSet m_InfluenceColors;
    PlaytimeMessage m_PlaytimeMessage;
    // The block and its inner entries have separate defaults. m_TextPart, m_ItemType and the
    // others below are members of their own, so a value written to one of them does not appear in
    // this block, nor the other way round.
    ItemTooltipConfig m_ItemTooltipConfig;
    int32 m_TextPart = 0;
    ItemTypeTextEntry m_ItemType;
    int32 m_ItemQualityColor = 0;
    ItemSpecialTextParts m_SpecialTextParts;
    ItemExpeditionMapTexts m_ExpeditionMap;
    ExpeditionProbabilityCategory m_ProbabilityCategory;
    ItemFertilityTexts m_FertilityTexts;
    ItemBoardersTexts m_Boarders;
    BoardersQualityLevel m_BoardersQuality;
    ItemPowderKegTexts m_PowderKeg;
    PowderKegDamageText m_DamageText;
    ItemTollTexts m_Toll;
    ItemConstructionPlanTexts m_ConstructionPlan;
    ItemWhiteFlagTexts m_WhiteFlag;
    SelfHealingHitpointCategory m_SelfHealingHitpointCategory;
    int32 m_TargetCategoryName = 0;
    ItemContextInformation m_ContextInformation;
    StorageSlotTexts m_StorageSlot;
    int32 m_DemandColor = 0;
    int32 m_FertilityOrder = 0;
    StrategymapSettings m_StrategymapSettings;
    StrategymapColors m_StrategymapColors;
    RouteLineSetting m_RouteLine;
    EfficiencyThreshold m_EfficiencyThreshold;
    int32 m_LoadValueAchievement = 0;
    LoadingScreenSettings m_LoadingScreenSettings;
    LoadingScreen m_LoadingScreen;
    int32 m_MonologueText = 0;
    int32 m_LoadingScreenTip = 0;
    // The counterpart of m_NewsMessages in the group. The block has a single value, so a plain
    // number stands for the whole of it on both sides.
    int32 m_MaxMessages = 0;
    WarehouseLevelSettings m_WarehouseSettings;
    int32 m_WarehouseColor = 0;
    ItemBackgroundSet m_ItemBackgrounds;
    CZQString m_ItemWithPrice;
    CZQString m_ItemWithoutPrice;
    CZQString m_ItemWithPriceLabel;
    CZQString m_SpecialThirdpartyBackground;
    NewsRankSetting m_NewsMessageRankSetting;
    int32 m_NewsMessageID = 0;
    // Holds the default of the block with its four lists. The four members that follow are the
    // defaults of one item in each of those lists.
    NeutralBuildingValues m_NeutralBuildingValues;
    NeutralProductionValues m_ProductionValues;
    NeutralTradeValues m_TradeValues;
    NeutralProducerValues m_ProducerValues;
    NeutralMilitaryValues m_MilitaryValues;
    OptionsKeyFunction m_OptionsKeyFunction;
    CZQString m_OptionsKeyFilter;
    FrequentlyUsedIcons m_FrequentlyUsedIcons;
    int32 m_QuestDifficultyIcon = 0;
    WarehousemenuValues m_WarehousemenuValues;
    MainMenuValues m_MainMenu;
    ThirdpartyMenuValues m_ThirdpartyMenuValues;
    int32 m_ItemTypeIcon = 0;
    FemaleTextPair m_FemaleTextMapping;
    TerrainLineSetting m_TerrainLineSetting;
    ResidentLevelIconEntry m_ResidentLevelIcons;
    ManufactoryValues m_ManufactoryValues;
    NamePoolIDEntry m_NamePoolIDs;
    TitleBackground m_TitleBackground;
    TitleBackgroundSpecial m_TitleBackgroundSpecial;
    WarehouseValues m_WarehouseValues;
    PassiveTradeMenuEntry m_PassiveTradeMenu;
    ItemIconSpace m_ItemIconSpace;
    // The two offsets have defaults of their own beside m_ItemIconSpace, because each is an inner
    // block that starts from its class default.
    IconSpaceOffset m_Iconspace_Price;
    IconSpaceOffset m_Iconspace_WithoutPrice;
    CreditsOuttake m_CreditsOuttake;
    int32 m_CreditsAudioText = 0;
    int32 m_PlayerEmblemMessage = 0;
    HouseMenuValues m_HouseMenu;
    int32 m_ProfilePerLevel = 0;
    WebLink m_Links2Web20;
    // The counterpart of m_QuestLogValues in the group, again one number in place of a block.
    int32 m_ItemRewardTooltip = 0;
};

// Joins the tables, blocks and lists into one group and gives read access to them. Since the GUI
// thread reads without locks, loading must be complete before that thread uses the group; writing
// a member while it reads would be a data race, and refilling a vector would pull the elements
// from under it.
class CPropertyDataGUIBalancing : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_GUIBALANCING;

    // Sets no values beyond the member initialisers, so a new group holds zeros, empty strings and
    // empty lists. It does not consult GetClassDefaults.
    explicit CPropertyDataGUIBalancing(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The process-wide class defaults; initial values until the class-level
    // block is read.
    static GUIBalancingClassDefaults& GetClassDefaults();
    // The class-level block "GUIBalancing" (the current element).
    static void ReadClassDefaults(CInOut& ar);

    // Table and entries getters take an index within the key's name list;
    // callers keep to it.

    // Icons and texts by name.
    int32 GetInfoLayerSymbolGUID(int32 statusIcon) const { return m_InfoLayerSymbolGUID[statusIcon]; }
    // Takes the same index as the symbol getter. Symbol, tool-tip and initial delay are three
    // parallel tables of 84 entries, and a new status icon needs a value in each.
    int32 GetInfoLayerTooltipGUID(int32 statusIcon) const { return m_InfoLayerTooltipGUID[statusIcon]; }
    // Seconds of game time by which the status symbol is delayed.
    int32 GetInfolayerInitialDelay(int32 statusIcon) const { return m_InfolayerInitialDelay[statusIcon]; }
    // Military states have their own pair of tables with 13 entries. A state is not a status icon
    // number, although both are plain integers and the compiler accepts either.
    int32 GetMilitaryInfoLayerSymbolGUID(int32 state) const { return m_MilitaryInfoLayerSymbolGUID[state]; }
    int32 GetMilitaryInfoLayerTooltipGUID(int32 state) const { return m_MilitaryInfoLayerTooltipGUID[state]; }
    int32 GetBuildmenuCategoryIconGUID(int32 level) const { return m_BuildmenuCategoryIconGUID[level]; }
    int32 GetBuildmenuCategoryTextGUID(int32 level) const { return m_BuildmenuCategoryTextGUID[level]; }
    int32 GetBuildmenuCategoryTooltipGUID(int32 level) const { return m_BuildmenuCategoryTooltipGUID[level]; }
    int32 GetMenuButtonsNavigationPointTextGUID(int32 point) const
    {
        return m_MenuButtonsNavigationPointTextGUID[point];
    }
    int32 GetManufactoryTypeTextGUID(int32 type) const { return m_ManufactoryTypeTextGUID[type]; }
    int32 GetWarehouseMenuTextGUID(int32 index) const { return m_WarehouseMenuTextGUID[index]; }
    int32 GetNeutralBaseTextGUID(int32 index) const { return m_NeutralBaseTextGUIDs[index]; }
    int32 GetProductionResourceIconGUID(int32 resource) const { return m_ProductionResourceIconGUID[resource]; }
    int32 GetResourceIconGUID(int32 resource) const { return m_ResourceIconGUID[resource]; }
    int32 GetNeutralBuildingStateTextGUID(int32 state) const { return m_NeutralBuildingStateTextGUID[state]; }
    int32 GetProductionWareTooltip(int32 index) const { return m_ProductionWareTooltips[index]; }
    int32 GetTalentTreeGUID(int32 tree) const { return m_TalentTreeGUID[tree]; }
    int32 GetMultiselectionThreshold(int32 size) const { return m_MultiselectionThresholds[size]; }
    int32 GetProductIconGUID(int32 product) const { return m_ProductIconGUID[product]; }
    int32 GetFertilityIconGUID(int32 fertility) const { return m_FertilityIconGUID[fertility]; }
    int32 GetCategoryIconGUID(int32 category) const { return m_CategoryIconGUID[category]; }
    int32 GetCategoryMessage(int32 category) const { return m_CategoryMessage[category]; }
    int32 GetResidentLevelReachedMessage(int32 level) const { return m_ResidentLevelReachedMessage[level]; }
    int32 GetBuildingUnpayableText(int32 payability) const { return m_BuildingUnpayableTexts[payability]; }
    int32 GetArmyStateIcon(int32 state) const { return m_ArmyStateIcons[state]; }
    const DiplomacyStatusEntry& GetDiplomacyStatus(int32 treaty) const { return m_DiplomacyStatus[treaty]; }
    const CZQString& GetResidentPortrait(int32 level) const { return m_ResidentPortraits[level]; }
    const ResidentNameEntry& GetResidentName(int32 level) const { return m_ResidentName[level]; }
    const ShipStateIconEntry& GetShipStateIcon(int32 state) const { return m_ShipStateIcons[state]; }
    // Returns a reference to the table entry, not a copy. Binding the result to a reference ties
    // it to the group's lifetime; assign it to an int32 to keep the value.
    const int32& GetItemTypeIcon(int32 itemType) const { return m_ItemTypeIcons[itemType]; }
    const ResidentLevelIconEntry& GetResidentLevelIcons(int32 level) const { return m_ResidentLevelIcons[level]; }
    const NamePoolIDEntry& GetNamePoolIDs(int32 pool) const { return m_NamePoolIDs[pool]; }
    // Fertility values in the order the information menus show them.
    const std::vector<int32>& GetFertilityOrder() const { return m_FertilityOrder; }

    // Colours, lines and map overlays.
    int32 GetStreetConnectionColor() const { return m_StreetConnectionColor; }
    int32 GetStreetConnectionWidth() const { return m_StreetConnectionWidth; }
    int32 GetStreetConnectionLength() const { return m_StreetConnectionLength; }
    int32 GetDiplomacyReputationAngleSize() const { return m_DiplomacyReputationAngleSize; }
    int32 GetDiplomacyReputationStartAngle() const { return m_DiplomacyReputationStartAngle; }
    const int32& GetDiplomacyStateColor(int32 treaty) const { return m_DiplomacyStateColors[treaty]; }
    int64 GetCommandIgnoreRadius() const { return m_CommandIgnoreRadius; }
    const std::vector<int64>& GetStreetWidthVariation() const { return m_StreetWidthVariation; }
    int64 GetStreetWidth() const { return m_StreetWidth; }
    const TradeIndicatorConfig& GetTradeIndicatorConfig() const { return m_TradeIndicatorConfig; }
    // Component 0-3 ("R", "G", "B", "A").
    int32 GetNeutralPlayerColor(int32 component) const { return m_NeutralPlayerColor[component]; }
    const InfluenceColorSet& GetInfluenceColors() const { return m_InfluenceColors; }
    const int32& GetDemandColor(int32 product) const { return m_DemandColor[product]; }
    int64 GetContextTradeRadius() const { return m_ContextTradeRadius; }
    int32 GetMinimapSignalTime() const { return m_MinimapSignalTime; }
    int32 GetMinimapSignalSize() const { return m_MinimapSignalSize; }
    // The index is a settlement level, 0 to 9. It must not be replaced by the level passed to
    // GetWarehouseSettings, whose table has one entry more.
    const int32& GetWarehouseColor(int32 settlementLevel) const { return m_WarehouseColors[settlementLevel]; }
    const CZQString& GetBorderlineRectTexture() const { return m_BorderlineRectTexture; }
    int64 GetBorderlineRectLineWidth() const { return m_BorderlineRectLineWidth; }
    bool GetBorderlineRectLit() const { return m_BorderlineRectLit; }
    const CZQString& GetBorderlineCircleTexture() const { return m_BorderlineCircleTexture; }
    int64 GetBorderlineCircleLineWidth() const { return m_BorderlineCircleLineWidth; }
    bool GetBorderlineCircleLit() const { return m_BorderlineCircleLit; }
    const TerrainLineSetting& GetTerrainLineSettings(int32 kind) const { return m_TerrainLineSettings[kind]; }
    int32 GetAchievementsBarColor() const { return m_AchievementsBarColor; }
    int32 GetTitlesBarColor() const { return m_TitlesBarColor; }
    int32 GetMedalsBarColor() const { return m_MedalsBarColor; }
    int32 GetAchievementsBarBackgroundColor() const { return m_AchievementsBarBackgroundColor; }
    const CZQString& GetTerrainCylinderTexture() const { return m_TerrainCylinderTexture; }
    int64 GetTerrainCylinderHeightMilitary() const { return m_TerrainCylinderHeightMilitary; }
    int64 GetTerrainCylinderHeightShips() const { return m_TerrainCylinderHeightShips; }
    int32 GetTerrainCylinderAlpha() const { return m_TerrainCylinderAlpha; }
    int32 GetMinimapGrayedOutColor() const { return m_MinimapGrayedOutColor; }

    // Messages, news and tooltips.
    int32 GetQuestTimeLeftWarning() const { return m_QuestTimeLeftWarning; }
    int32 GetDisableThirdPartyCloseButtonTime() const { return m_DisableThirdPartyCloseButtonTime; }
    // The times are whole milliseconds in an int32: 60000 is one minute of play, and the largest
    // value that fits is a little under 25 days.
    const std::vector<PlaytimeMessage>& GetPlaytimeMessages() const { return m_PlaytimeMessages; }
    int32 GetMessageDelay() const { return m_MessageDelay; }
    const ItemTooltipConfig& GetItemTooltipConfig() const { return m_ItemTooltipConfig; }
    int32 GetTooltipShowDelay() const { return m_TooltipShowDelay; }
    int32 GetTooltipHideDelay() const { return m_TooltipHideDelay; }
    // The "NewsMessages" block.
    int32 GetMaxMessages() const { return m_NewsMessages; }
    const NewsRankSetting& GetNewsMessageRankSettings(int32 rank) const { return m_NewsMessageRankSettings[rank]; }
    const std::vector<FemaleTextPair>& GetFemaleTextMapping() const { return m_FemaleTextMapping; }
    const std::vector<int32>& GetPlayerEmblemMessages() const { return m_PlayerEmblemMessages; }
    // The "QuestLogValues" block.
    int32 GetItemRewardTooltip() const { return m_QuestLogValues; }

    // Strategy map.
    const StrategymapSettings& GetStrategymapSettings() const { return m_StrategymapSettings; }

    // Object menus.
    int32 GetMaxPassiveTradeSlots() const { return m_MaxPassiveTradeSlots; }
    int32 GetMaxTransportSlots() const { return m_MaxTransportSlots; }
    int32 GetActionBarBackgrounds() const { return m_ActionBarBackgrounds; }
    int32 GetActionBarRowSize() const { return m_ActionBarRowSize; }
    // Runs over the 11 population levels, so 0 to 10 are valid here, unlike for GetWarehouseColor.
    const WarehouseLevelSettings& GetWarehouseSettings(int32 level) const { return m_WarehouseSettings[level]; }
    const ItemBackgroundSet& GetItemBackgrounds() const { return m_ItemBackgrounds; }
    const CZQString& GetSpecialThirdpartyBackground(int32 clime) const { return m_SpecialThirdpartyBackgrounds[clime]; }
    // Returns the four lists together. To get the item for one building, call the Find methods on
    // the result rather than indexing a list, since a position in a list has no fixed relation to
    // an asset.
    const NeutralBuildingValues& GetNeutralBuildingValues() const { return m_NeutralBuildingValues; }
    // The trading neutral buildings' records: the building's asset GUID
    // first, the tool-tip of an empty offer (StorageEmpty) fifth.
    const std::vector<NeutralTradeValues>& GetNeutralBuildingRecords() const
    {
        return m_NeutralBuildingValues.m_TradeValues;
    }
    const FrequentlyUsedIcons& GetFrequentlyUsedIcons() const { return m_FrequentlyUsedIcons; }
    // The "WarehousemenuValues" block.
    const WarehousemenuValues& GetBuyText() const { return m_WarehousemenuValues; }
    // The "ThirdpartyMenuValues" block.
    const ThirdpartyMenuValues& GetOrientProgressTooltipDefault() const { return m_ThirdpartyMenuValues; }
    const ManufactoryValues& GetManufactoryValues() const { return m_ManufactoryValues; }
    int32 GetSelectedDemandIndicatorOffset() const { return m_SelectedDemandIndicatorOffset; }
    int32 GetTaxScrewBackgroundHouseHeight() const { return m_TaxScrewBackgroundHouseHeight; }
    int32 GetTaxScrewBackgroundHospiceHeight() const { return m_TaxScrewBackgroundHospiceHeight; }
    const WarehouseValues& GetWarehouseValues() const { return m_WarehouseValues; }
    const HouseMenuValues& GetHouseMenu() const { return m_HouseMenu; }

    // Main menu, loading screens, options and credits.
    const DefaultPlayerProfile& GetDefaultPlayerProfile() const { return m_DefaultPlayerProfile; }
    const LoadingScreenSettings& GetLoadingScreenSettings() const { return m_LoadingScreenSettings; }
    const std::vector<OptionsKeyFunction>& GetOptionsKeyFunctions() const { return m_OptionsKeyFunction; }
    const std::vector<CZQString>& GetOptionsKeyFilters() const { return m_OptionsKeyFilter; }
    const MainMenuValues& GetMainMenu() const { return m_MainMenu; }
    int32 GetMaxQuicksaveIndexCount() const { return m_MaxQuicksaveIndexCount; }
    int32 GetMaxAutosaveIndexCount() const { return m_MaxAutosaveIndexCount; }
    const TitleBackground& GetTitleBackgrounds(int32 group) const { return m_TitleBackgrounds[group]; }
    const TitleBackgroundSpecial& GetTitleBackgroundsSpecial(int32 subCategory) const
    {
        return m_TitleBackgroundsSpecial[subCategory];
    }
    const std::vector<CreditsOuttake>& GetCreditsOuttakes() const { return m_CreditsOuttakes; }
    int64 GetCreditsTextSpeed() const { return m_CreditsTextSpeed; }
    // Both values are text GUIDs, and the address text may come from a
    // world's texts or from downloaded content: whoever opens a link opens
    // only an http or https URL, handed as one argument to the platform's URL
    // opener and never through a shell; IsOpenableWebAddress tells which.
    const WebLink& GetLinks2Web20(int32 link) const { return m_Links2Web20[link]; }
    // True only for an address that starts "http://" or "https://" (scheme
    // in any case) and holds no blank or control character.
    static bool IsOpenableWebAddress(const char* address);

private:
    // Members in the order Serialize reads the keys.
    std::array<int32, kGUIStatusIconCount> m_InfoLayerSymbolGUID{};
    std::array<int32, kGUIStatusIconCount> m_InfoLayerTooltipGUID{};
    int32 m_StreetConnectionColor = 0;
    int32 m_StreetConnectionWidth = 0;
    int32 m_StreetConnectionLength = 0;
    // The icon, text and tool-tip tables of the build menu share one index. The tool-tip table
    // stands further down because the members follow the reading order of the keys, not their
    // subject.
    std::array<int32, kGUIBuildmenuLevelCount> m_BuildmenuCategoryIconGUID{};
    std::array<int32, kGUIBuildmenuLevelCount> m_BuildmenuCategoryTextGUID{};
    std::array<int32, 5> m_MenuButtonsNavigationPointTextGUID{};
    std::array<int32, 3> m_ManufactoryTypeTextGUID{};
    std::array<int32, 11> m_WarehouseMenuTextGUID{};
    std::array<int32, 12> m_NeutralBaseTextGUIDs{};
    int32 m_DiplomacyReputationAngleSize = 0;
    int32 m_DiplomacyReputationStartAngle = 0;
    std::array<int32, kGUITreatyStateCount> m_DiplomacyStateColors{};
    std::array<DiplomacyStatusEntry, kGUITreatyStateCount> m_DiplomacyStatus{};
    std::array<CZQString, kGUIPopulationLevelCount> m_ResidentPortraits{};
    std::array<int32, 5> m_ProductionResourceIconGUID{};
    std::array<int32, 9> m_ResourceIconGUID{};
    std::array<int32, kGUIBuildmenuLevelCount> m_BuildmenuCategoryTooltipGUID{};
    int64 m_CommandIgnoreRadius = 0;
    std::array<int32, 9> m_NeutralBuildingStateTextGUID{};
    std::array<int32, 5> m_ProductionWareTooltips{};
    std::array<int32, 4> m_TalentTreeGUID{};
    int32 m_MaxPassiveTradeSlots = 0;
    int32 m_MaxTransportSlots = 0;
    int32 m_QuestTimeLeftWarning = 0;
    std::array<int32, 4> m_MultiselectionThresholds{};
    std::array<int32, kGUIGoodsCount> m_ProductIconGUID{};
    std::array<int32, kGUIFertilityCount> m_FertilityIconGUID{};
    std::array<int32, kGUIDemandCategoryCount> m_CategoryIconGUID{};
    // The number of variations comes from the data and may be zero. Code that chooses one by a
    // remainder has to test for an empty list first, since a remainder by zero is undefined.
    std::vector<int64> m_StreetWidthVariation;
    int32 m_DisableThirdPartyCloseButtonTime = 0;
    std::array<ResidentNameEntry, kGUIPopulationLevelCount> m_ResidentName{};
    std::array<ShipStateIconEntry, 9> m_ShipStateIcons{};
    int64 m_StreetWidth = 0;
    DefaultPlayerProfile m_DefaultPlayerProfile;
    std::array<int32, kGUIDemandCategoryCount> m_CategoryMessage{};
    TradeIndicatorConfig m_TradeIndicatorConfig;
    // Starts as four zeros, which is black with alpha 0 and therefore fully transparent. A group
    // whose key was not read yields an invisible colour, not a visible fallback.
    RGBAColor m_NeutralPlayerColor{};
    InfluenceColorSet m_InfluenceColors;
    int32 m_ActionBarBackgrounds = 0;
    int32 m_ActionBarRowSize = 0;
    std::vector<PlaytimeMessage> m_PlaytimeMessages;
    // Parallel to the two status icon tables at the top, despite the distance and the different
    // spelling of the name.
    std::array<int32, kGUIStatusIconCount> m_InfolayerInitialDelay{};
    int32 m_MessageDelay = 0;
    ItemTooltipConfig m_ItemTooltipConfig;
    std::array<int32, kGUIGoodsCount> m_DemandColor{};
    std::array<int32, kGUIPopulationLevelCount> m_ResidentLevelReachedMessage{};
    int32 m_TooltipShowDelay = 0;
    int32 m_TooltipHideDelay = 0;
    std::array<int32, 5> m_BuildingUnpayableTexts{};
    int64 m_ContextTradeRadius = 0;
    // The values are fertilities and can serve in turn as indices: an order of 4, 0 means entry 4
    // of m_FertilityIconGUID comes before entry 0. A value therefore has to lie between 0 and 18.
    std::vector<int32> m_FertilityOrder;
    StrategymapSettings m_StrategymapSettings;
    LoadingScreenSettings m_LoadingScreenSettings;
    // The "NewsMessages" block: its "MaxMessages".
    int32 m_NewsMessages = 0;
    int32 m_MinimapSignalTime = 0;
    int32 m_MinimapSignalSize = 0;
    std::array<WarehouseLevelSettings, kGUIPopulationLevelCount> m_WarehouseSettings{};
    std::array<int32, kGUISettlementLevelCount> m_WarehouseColors{};
    ItemBackgroundSet m_ItemBackgrounds;
    std::array<CZQString, kGUIClimeCount> m_SpecialThirdpartyBackgrounds{};
    std::array<int32, kGUIMilitaryStateCount> m_MilitaryInfoLayerSymbolGUID{};
    std::array<int32, kGUIMilitaryStateCount> m_MilitaryInfoLayerTooltipGUID{};
    std::array<NewsRankSetting, 3> m_NewsMessageRankSettings{};
    NeutralBuildingValues m_NeutralBuildingValues;
    std::vector<OptionsKeyFunction> m_OptionsKeyFunction;
    std::vector<CZQString> m_OptionsKeyFilter;
    FrequentlyUsedIcons m_FrequentlyUsedIcons;
    WarehousemenuValues m_WarehousemenuValues;
    MainMenuValues m_MainMenu;
    ThirdpartyMenuValues m_ThirdpartyMenuValues;
    std::array<int32, kGUIItemTypeCount> m_ItemTypeIcons{};
    std::array<int32, 7> m_ArmyStateIcons{};
    // Rectangle and circle outlines each have a texture, a line width and a lit flag. The two sets
    // are independent, so a look common to both has to be entered twice.
    CZQString m_BorderlineRectTexture;
    int64 m_BorderlineRectLineWidth = 0;
    bool m_BorderlineRectLit = false;
    CZQString m_BorderlineCircleTexture;
    int64 m_BorderlineCircleLineWidth = 0;
    bool m_BorderlineCircleLit = false;
    std::vector<FemaleTextPair> m_FemaleTextMapping;
    std::array<TerrainLineSetting, 5> m_TerrainLineSettings{};
    std::array<ResidentLevelIconEntry, kGUIPopulationLevelCount> m_ResidentLevelIcons{};
    ManufactoryValues m_ManufactoryValues;
    int32 m_MaxQuicksaveIndexCount = 0;
    int32 m_MaxAutosaveIndexCount = 0;
    int32 m_SelectedDemandIndicatorOffset = 0;
    int32 m_TaxScrewBackgroundHouseHeight = 0;
    int32 m_TaxScrewBackgroundHospiceHeight = 0;
    int32 m_AchievementsBarColor = 0;
    int32 m_TitlesBarColor = 0;
    int32 m_MedalsBarColor = 0;
    int32 m_AchievementsBarBackgroundColor = 0;
    std::array<NamePoolIDEntry, kGUINamePoolCount> m_NamePoolIDs{};
    std::array<TitleBackground, 6> m_TitleBackgrounds{};
    std::array<TitleBackgroundSpecial, 3> m_TitleBackgroundsSpecial{};
    WarehouseValues m_WarehouseValues;
    std::vector<CreditsOuttake> m_CreditsOuttakes;
    int64 m_CreditsTextSpeed = 0;
    std::vector<int32> m_PlayerEmblemMessages;
    HouseMenuValues m_HouseMenu;
    // Has four entries, so valid links are 0 to 3. An entry that was not read holds 0 for both
    // label and address text, which are no usable texts to show or open.
    std::array<WebLink, 4> m_Links2Web20{};
    CZQString m_TerrainCylinderTexture;
    int64 m_TerrainCylinderHeightMilitary = 0;
    int64 m_TerrainCylinderHeightShips = 0;
    // The "QuestLogValues" block: its "ItemRewardTooltip".
    int32 m_QuestLogValues = 0;
    // Belongs with the cylinder texture and heights above but is read after the quest log block,
    // hence its place. Moving it up to them would break the agreement between member order and
    // reading order.
    int32 m_TerrainCylinderAlpha = 0;
    int32 m_MinimapGrayedOutColor = 0;
};
