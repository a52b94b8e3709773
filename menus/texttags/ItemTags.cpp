// Item and object-effect tags: the item is the feature definition of the
// text format's context GUID.

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

namespace
{
constexpr int32 kDurationText = 140023;
constexpr int32 kCooldownText = 140024;
constexpr int32 kSpecialTextOffset = 10000000;
constexpr int32 kTollItemType = 10;

// Indices of the "ItemTooltipConfig" text parts.
enum ETextPart : int32
{
    kMoneyCost = 0,
    kHonorCost = 1,
    kActiveCost = 2,
    kCapacity = 4,
    kMaxHitpoints = 5,
    kVisionRadius = 6,
    kSlotCapacity = 7,
    kSlotCount = 8,
    kWalkingSpeed = 9,
    kInfluenceRadius = 10,
    kProductCost = 13,
    kLoadDamageCap = 14,
    kPrestigePoints = 20,
    kProductionCount = 21,
    kWorkerCount = 22,
    kUpgradeRights = 23,
    kRawNeeded1 = 24,
    kProductionTime = 25,
};

const CFeatureDataContainer* ContextItem(const STagCall& call)
{
    const int32 guid = TagContext::GUID(call.m_Format);
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return guid > 0 && features != nullptr ? features->GetFeature(guid) : nullptr;
}

const CFeatureDataItem* ContextItemGroup(const STagCall& call)
{
    const CFeatureDataContainer* item = ContextItem(call);
    return item != nullptr ? item->GetItem() : nullptr;
}

const ItemTooltipConfig* Config()
{
    return g_pGUIBalancing != nullptr ? &g_pGUIBalancing->GetItemTooltipConfig() : nullptr;
}

bool FindText(int32 guid, CZQStringW& text)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    return texts != nullptr && guid > 0 && texts->FindText(static_cast<uint32>(guid), text);
}

CZQStringW Duration(int32 ms)
{
    return CGUIListenerHelper::FormatDuration(ms / 1000);
}

// "[CR]<part> <value>" of a non-zero upgrade value.
void AppendUpgradeLine(CZQStringW& text, int32 part, const UpgradeModifier& value)
{
    if (value.m_Value == 0)
        return;
    CZQStringW line;
    line.Format(u"[CR]%s %s", Text(GetItemTooltipTextPart(part)).GetString(),
                FormatUpgradeValue(value.m_Value, value.m_Percental).GetString());
    text += line;
}

CZQStringW BuildItemEffect(const CFeatureDataContainer& item)
{
    CZQStringW text;
    const ItemTooltipConfig* config = Config();
    // TODO: the effect lines of the game actions (explosion, expedition
    // map, boarders, construction plan), the toll, the forced treaty, the
    // ship repair and the combat values read the item slots and balancing
    // blocks that the game does not keep yet; they add no line.
    if (const CFeatureDataCostUpgrade* cost = item.GetCostUpgrade()) {
        AppendUpgradeLine(text, kMoneyCost, cost->GetMoneyCost());
        AppendUpgradeLine(text, kHonorCost, cost->GetHonorCost());
        AppendUpgradeLine(text, kActiveCost, cost->GetActiveCost());
    }
    if (const CFeatureDataBuildCostUpgrade* build = item.GetBuildCostUpgrade()) {
        const UpgradeModifier& all = build->GetProductCost(0);
        CZQStringW line;
        if (all.m_Value != 0) {
            line.Format(u"[CR]%s %d%%", Text(GetItemTooltipTextPart(kProductCost)).GetString(), all.m_Value);
            text += line;
        } else {
            bool header = false;
            for (int32 ware = 0; ware < kProductCount; ++ware) {
                const UpgradeModifier& value = build->GetProductCost(ware);
                if (value.m_Value == 0 || g_pGUIBalancing == nullptr)
                    continue;
                if (!header) {
                    line.Format(u"[CR]%s", Text(GetItemTooltipTextPart(kProductCost)).GetString());
                    text += line;
                    header = true;
                }
                line.Format(u"[CR]%s %s", Text(g_pGUIBalancing->GetProductIconGUID(ware)).GetString(),
                            FormatUpgradeValue(value.m_Value, value.m_Percental).GetString());
                text += line;
            }
        }
    }
    if (const CFeatureDataFactoryUpgrade* factory = item.GetFactoryUpgrade())
        AppendUpgradeLine(text, kRawNeeded1, factory->GetRawNeeded1());
    if (const CFeatureDataProductionUpgrade* production = item.GetProductionUpgrade()) {
        AppendUpgradeLine(text, kProductionCount, production->GetProductionCount());
        AppendUpgradeLine(text, kProductionTime, production->GetProductionTime());
        AppendUpgradeLine(text, kWorkerCount, production->GetWorkerCount());
    }
    if (const CFeatureDataWarehouseUpgrade* warehouse = item.GetWarehouseUpgrade())
        AppendUpgradeLine(text, kCapacity, warehouse->GetCapacity());
    if (const CFeatureDataHitpointUpgrade* hitpoints = item.GetHitpointUpgrade())
        AppendUpgradeLine(text, kMaxHitpoints, hitpoints->GetMaxHitpoints());
    if (const CFeatureDataShipUpgrade* ship = item.GetShipUpgrade()) {
        AppendUpgradeLine(text, kVisionRadius, ship->GetVisionRadius());
        AppendUpgradeLine(text, kLoadDamageCap, ship->GetLoadDamageCap());
    }
    if (const CFeatureDataTransportUpgrade* transport = item.GetTransportUpgrade()) {
        AppendUpgradeLine(text, kSlotCapacity, transport->GetSlotCapacity());
        AppendUpgradeLine(text, kSlotCount, transport->GetSlotCount());
    }
    if (const CFeatureDataUnitUpgrade* unit = item.GetUnitUpgrade())
        AppendUpgradeLine(text, kWalkingSpeed, unit->GetWalkingSpeed());
    if (const CFeatureDataPublicBuildingUpgrade* building = item.GetPublicBuildingUpgrade())
        AppendUpgradeLine(text, kInfluenceRadius, building->GetInfluenceRadius());
    if (const CFeatureDataSeed* seed = item.GetSeed(); seed != nullptr && seed->GetGeneratedFertility() != 0 &&
                                                        config != nullptr) {
        const ItemFertilityTexts& fertility = config->m_SpecialTextParts.m_Fertility;
        const bool north = seed->HasGeneratedFertilityClime(0);
        const bool south = seed->HasGeneratedFertilityClime(1);
        CZQStringW line;
        line.Format(u"[CR]%s", Text(fertility.m_GeneratedFertility).GetString());
        text += line;
        line.Format(u"[CR]%s", Text(north && south ? fertility.m_ClimeBoth
                                    : north        ? fertility.m_ClimeNorth
                                                   : fertility.m_ClimeSouth)
                                   .GetString());
        text += line;
    }
    if (const CFeatureDataPrestigeItem* prestige = item.GetPrestigeItem(); prestige != nullptr &&
                                                                        prestige->GetPrestigePoints() != 0) {
        CZQStringW line;
        line.Format(u"[CR]%s %d", Text(GetItemTooltipTextPart(kPrestigePoints)).GetString(),
                    prestige->GetPrestigePoints());
        text += line;
    }
    if (const CFeatureDataGlobalUpgrade* global = item.GetGlobalUpgrade()) {
        for (int32 level = 5; level <= 10 && level < kPopulationLevelCount; ++level) {
            const UpgradeModifier& rights = global->GetResidenceUpgradeAmountMaxPercent(level);
            if (rights.m_Value != 0) {
                AppendUpgradeLine(text, kUpgradeRights, rights);
                break;
            }
        }
    }
    return text;
}

// The target categories and GUIDs of the item's upgrade group.
CZQStringW BuildItemRange(const CFeatureDataContainer& item, bool showAll)
{
    CZQStringW text;
    const CFeatureDataUpgrade* upgrade = item.GetUpgrade();
    const ItemTooltipConfig* config = Config();
    if (upgrade == nullptr || config == nullptr || (showAll && !upgrade->GetShowTargetInTooltip()))
        return text;
    bool started = false;
    const auto start = [&] {
        if (started)
            return;
        CZQStringW line;
        line.Format(u"[CR]%s ", Text(config->m_TargetCategoryStartText).GetString());
        text += line;
        started = true;
    };
    for (int32 bit = 0; bit < 32; ++bit) {
        if ((upgrade->GetTargetCategories() & (1u << bit)) == 0)
            continue;
        start();
        CZQStringW entry;
        entry.Format(u"%s, ", Text(config->m_TargetCategories[static_cast<size_t>(bit)]).GetString());
        text += entry;
    }
    for (int32 guid : upgrade->GetTargetGUIDs()) {
        start();
        CZQStringW entry;
        entry.Format(u"[GUIDNAME %d], ", guid);
        text += entry;
    }
    // The last separator goes.
    if (text.GetLength() >= 2 && text.Right(2) == CZQStringW(u", "))
        text = text.Left(text.GetLength() - 2);
    return text;
}
} // namespace

CZQStringW FormatUpgradeValue(int32 value, bool percent)
{
    CZQStringW text;
    if (value > 0)
        text.Format(percent ? u"+%d%%" : u"+%d", value);
    else
        text.Format(percent ? u"%d%%" : u"%d", value);
    return text;
}

ETagResult TextTags::ExpandItemTag(STagCall& call)
{
    const CTextFormat& format = call.m_Format;
    switch (call.m_Id) {
    case TAG_ITEM_EFFECT:
        if (const CFeatureDataContainer* item = ContextItem(call))
            call.Insert(BuildItemEffect(*item));
        return kTagTrue;
    case TAG_ITEM_RANGE: {
        const std::string args = call.TrimmedArgs();
        if (const CFeatureDataContainer* item = ContextItem(call))
            call.Insert(BuildItemRange(*item, args.empty() || args != "1"));
        return kTagTrue;
    }
    case TAG_ITEM_DURATION:
        // TODO: the object's own duration of the item and a slot's remaining
        // time come with the item containers of the issue "Items, sockets and
        // item effects"; the item's own duration stands in.
        if (const CFeatureDataItem* item = ContextItemGroup(call); item != nullptr && item->GetEffectDuration() > 0) {
            CZQStringW text;
            text.Format(u"[CR]%s %s", Text(kDurationText).GetString(), Duration(item->GetEffectDuration()).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_ITEM_COOLDOWN:
        // TODO: a slot's and the object's cooldown of the item likewise; the item's own stands in.
        if (const CFeatureDataItem* item = ContextItemGroup(call);
            item != nullptr && item->GetShowCooldownInTooltip() && !item->GetOnCooldownDuringEffectDuration() &&
            item->GetCooldown() > 0) {
            CZQStringW text;
            text.Format(u"[CR]%s %s", Text(kCooldownText).GetString(), Duration(item->GetCooldown()).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_FERTILITYNAME: {
        const CFeatureDataContainer* item = ContextItem(call);
        const CFeatureDataSeed* seed = item != nullptr ? item->GetSeed() : nullptr;
        int32 guid = TagContext::GUID(format);
        if (seed != nullptr && seed->GetGeneratedFertility() > 0 && seed->GetGeneratedFertility() < kGUIFertilityCount &&
            g_pGUIBalancing != nullptr)
            guid = g_pGUIBalancing->GetFertilityIconGUID(seed->GetGeneratedFertility());
        if (guid > 0)
            call.Insert(Text(guid));
        return kTagTrue;
    }
    case TAG_ITEM_TOOLTIP:
    case TAG_ITEM_TOOLTIP_DISABLED:
    case TAG_ITEM_TOOLTIP_PRESSED:
        if (const CFeatureDataItem* item = ContextItemGroup(call); item != nullptr && item->GetItemTooltip() > 0)
            call.Insert(Text(item->GetItemTooltip()));
        return kTagTrue;
    case TAG_PRODUCT_OR_ITEM_TOOLTIP:
        call.Insert(ContextItemGroup(call) != nullptr ? u"[ITEM_TOOLTIP]" : u"[GUIDNAME]");
        return kTagTrue;
    case TAG_PRODUCT_OR_ITEM_NAME:
        call.Insert(ContextItemGroup(call) != nullptr ? u"[ITEM_QUALITY_COLOR][GUIDNAME][DEFAULTCOLOR]"
                                                      : u"[GUIDNAME]");
        return kTagTrue;
    case TAG_OBJECTEFFECT_TITLE:
        call.Insert(u"[PRODUCT_OR_ITEM_NAME]");
        return kTagTrue;
    case TAG_ITEM_SPECIAL_DESCRIPTION: {
        CZQStringW special;
        const ItemTooltipConfig* config = Config();
        if (config != nullptr && TagContext::GUID(format) > 0 &&
            FindText(TagContext::GUID(format) + kSpecialTextOffset, special)) {
            CZQStringW text;
            text.Format(u"[CR][COLOR %x]%s[DEFAULTCOLOR][CR]", static_cast<uint32>(config->m_CommentTextColor),
                        special.GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_OBJECTEFFECT_TOOLTIP: {
        if (TagContext::Integer(format) < 0) {
            call.Insert(u"[ITEM_TYPE][ITEM_EFFECT][OBJECTEFFECT_DURATION]");
            return kTagTrue;
        }
        CZQStringW special;
        if (TagContext::GUID(format) > 0 && FindText(TagContext::GUID(format) + kSpecialTextOffset, special))
            call.Insert(special);
        return kTagTrue;
    }
    case TAG_ITEM_TYPE: {
        const CFeatureDataItem* item = ContextItemGroup(call);
        const ItemTooltipConfig* config = Config();
        if (item == nullptr || config == nullptr || item->GetItemType() < 0 || item->GetItemType() >= kGUIItemTypeCount)
            return kTagTrue;
        const int32 text = config->m_ItemTypes[static_cast<size_t>(item->GetItemType())].m_ItemTypeText;
        if (text != 0)
            call.Insert(Text(text));
        return kTagTrue;
    }
    case TAG_ITEM_QUALITY_COLOR: {
        const CFeatureDataItem* item = ContextItemGroup(call);
        const ItemTooltipConfig* config = Config();
        if (item == nullptr || config == nullptr || item->GetItemQuality() < 0 ||
            item->GetItemQuality() >= static_cast<int32>(config->m_ItemQuality.size()))
            return kTagTrue;
        const int32 colour = config->m_ItemQuality[static_cast<size_t>(item->GetItemQuality())];
        if (colour != 0) {
            CZQStringW text;
            text.Format(u"[COLOR %x]", static_cast<uint32>(colour));
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_ITEM_TYPE_DESCRIPTION: {
        const CFeatureDataContainer* container = ContextItem(call);
        const CFeatureDataItem* item = container != nullptr ? container->GetItem() : nullptr;
        const ItemTooltipConfig* config = Config();
        if (item == nullptr || config == nullptr || item->GetItemType() < 0 || item->GetItemType() >= kGUIItemTypeCount)
            return kTagTrue;
        int32 description = config->m_ItemTypes[static_cast<size_t>(item->GetItemType())].m_ItemTypeDescription;
        const CFeatureDataTollBalancing* toll = container->GetTollBalancing();
        if (item->GetItemType() == kTollItemType && toll != nullptr && toll->GetUseCorsairTooltipText())
            description = config->m_SpecialTextParts.m_Toll.m_CorsairItemTypeDescription;
        if (description != 0) {
            CZQStringW text;
            text.Format(u"[CR]%s[CR]", Text(description).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    default:
        // TODO: the rows that read an object's item slots, running effects
        // and the trade panels (ITEM_SOCKETED_INFO, ITEM_STORAGE_CONTEXTINFO,
        // ITEM_ACTIVATION_INFO, ITEM_TOLL_PRODUCTLIST, OBJECTEFFECT_DURATION
        // and the remaining-time rows of the powder keg, expedition map,
        // white flag, letter of marque and shroud of smoke) wait for the
        // slot records and running effects the game does not keep yet; they insert nothing.
        return kTagNotMine;
    }
}
