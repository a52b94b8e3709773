// Residents' demand tags: what a need asks of the residents, which needs of
// a house are met, what a public building serves, how many houses a level
// has, and a farm's fields or deposit.

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

namespace
{
// The levels whose houses cannot be upgraded into: their count stands alone.
constexpr int32 kNomadLevel = 4;
constexpr int32 kPeasantLevel = 7;

// The line texts of the needs a house has met, by category; categories
// without a line have none.
int32 MetNeedText(int32 category)
{
    switch (category) {
    case DEMAND_FOOD:
        return 162525;
    case DEMAND_DRINK:
        return 162526;
    case DEMAND_CLOTHES:
        return 162527;
    case DEMAND_PROPERTY:
        return 162529;
    case DEMAND_COMPANY:
        return 162530;
    case DEMAND_FAITH:
        return 162531;
    case DEMAND_AMUSEMENT:
        return 162533;
    case DEMAND_SECURITY:
        return 162532;
    default:
        return 0;
    }
}

// The state of a house's need (-1 none at its level, 0 no state, 1 red,
// 2 yellow, 3 fulfilled): the ware needs from its city's entry for its
// level, the public needs from its own record, as the house menu reads them.
int32 NeedState(const CHandle& house, const CPropertyResidenceBuilding& residence, int32 category)
{
    if (category >= DEMAND_FIRST_PUBLIC)
        return residence.GetDemandQuote(category).fulfillment;
    const CWarehouse* city = house.GetCity();
    const int32 level = house.GetBuildingLevel();
    int32 state = -1;
    if (city != nullptr && level >= 0 && level < kPopulationLevelCount)
        city->FindListEntry(level, category, state);
    return state;
}

// The house the tooltip shows ("infolayertooltip") or the context HID names.
// Without a game the tag ends quietly; in one, an object without residents
// is not handled.
ETagResult InsertMetNeeds(STagCall& call)
{
    if (call.m_World == nullptr)
        return kTagTrue;
    const int32 hid = TagContext::HIDOrQuest(call.m_Format);
    const CHandle* house = NamesTooltipObject(call) ? TooltipObject(call)
                           : hid >= 0           ? GetHandleByHID(hid, call.m_World)
                                                : nullptr;
    const auto* residence =
        house != nullptr
            ? dynamic_cast<const CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
            : nullptr;
    if (residence == nullptr)
        return kTagFalse;
    CZQStringW text;
    for (int32 category = DEMAND_FOOD; category < DEMAND_CATEGORY_COUNT; ++category) {
        const int32 line = MetNeedText(category);
        if (line == 0 || NeedState(*house, *residence, category) != 3)
            continue;
        CZQStringW part;
        part.Format(u"%s[CR]", Text(line).GetString());
        text += part;
    }
    call.Insert(text);
    return kTagTrue;
}

// The residents a demand category waits for: the count and plural name of
// the resident level of the intermediate level that opens the category of
// the context ware or building, in the missing colour.
void InsertDemandRequirement(STagCall& call)
{
    if (g_pBalancing == nullptr || g_pGUIBalancing == nullptr)
        return;
    const int32 category = FindDemandCategoryIndex(TagContext::GUID(call.m_Format));
    if (category < DEMAND_FOOD || category >= DEMAND_CATEGORY_COUNT)
        return;
    // "NoIntermediate" opens the category from the start.
    const int32 intermediate = *g_pBalancing->GetIntermediateCategory(category);
    if (intermediate <= 0 || intermediate >= kIntermediateLevelCount)
        return;
    const SBalancingIntermediatelevel* record = g_pBalancing->GetIntermediatelevel(intermediate);
    if (record == nullptr || record->m_Level < 0 || record->m_Level >= kGUIPopulationLevelCount)
        return;
    CZQStringW prefix;
    GetUnitSuffixText(prefix, 0);
    CZQStringW text;
    text.Format(u"%s%d %s[DEFAULTCOLOR]", prefix.GetString(), record->m_ResidentCount,
                Text(g_pGUIBalancing->GetResidentName(record->m_Level).m_Plural).GetString());
    call.Insert(text);
}

// The needs a public building serves, by their names joined with ", ":
// the building the context GUID names, else the selected one.
void InsertServedNeeds(STagCall& call)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const int32 guid = TagContext::GUID(call.m_Format);
    const CPropertyDataContainer* asset = assets != nullptr && guid > 0 ? assets->FindByGUID(guid) : nullptr;
    if ((asset == nullptr || asset->GetPublicBuilding() == nullptr) && call.m_Selected != nullptr)
        asset = call.m_Selected->GetPropertyData();
    const CPropertyDataPublicBuilding* building = asset != nullptr ? asset->GetPublicBuilding() : nullptr;
    if (building == nullptr || g_pGUIBalancing == nullptr)
        return;
    CZQStringW text;
    for (int32 category = DEMAND_FOOD; category < DEMAND_CATEGORY_COUNT; ++category) {
        if (!building->HasBuildingDemandCategory(category))
            continue;
        const CZQStringW name = Text(g_pGUIBalancing->GetCategoryIconGUID(category));
        if (name.GetLength() == 0)
            continue;
        if (text.GetLength() > 0)
            text += u", ";
        text += name;
    }
    call.Insert(text);
}

// The wares of the context GUID's demand category, one line each, in the
// colour of a ware not available: the list's availability test never
// passes, so every line keeps that colour.
void InsertCategoryWareList(STagCall& call)
{
    const int32 category = FindDemandCategoryIndex(TagContext::GUID(call.m_Format));
    if (g_pBalancing == nullptr || g_pGUIBalancing == nullptr || category >= DEMAND_CATEGORY_COUNT)
        return;
    CZQStringW prefix;
    GetUnitSuffixText(prefix, 0);
    CZQStringW text;
    for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(category)) {
        if (item.m_Ware <= 0 || item.m_Ware >= kProductCount)
            continue;
        const CZQStringW name = Text(g_pGUIBalancing->GetProductIconGUID(item.m_Ware));
        CZQStringW line;
        line.Format(u"%s%s[CR]", prefix.GetString(), name.GetString());
        text += line;
    }
    call.Insert(text);
}

// The owner's houses of the selected house's level; below the top levels
// with the count that may still rise beside it.
void InsertHouseCountRatio(STagCall& call)
{
    const CHandle* object = call.m_Selected;
    const CIsland* island = object != nullptr ? object->GetGameIsland() : nullptr;
    if (call.m_Engine == nullptr || island == nullptr)
        return;
    const int32 level = object->GetBuildingLevel();
    const int32 count = island->CountPerLevelList(level, object->m_PlayerID);
    CZQStringW text;
    if (level == kNomadLevel || level == kPeasantLevel)
        text.Format(u"%d", count);
    else
        text.Format(u"%d / [SEL_BUILDING_UPGRADABLE_COUNT %d]", count, level);
    call.Insert(text);
}

// The context ware's amount and gold price as the trade panel offers it:
// its offer entry (a demanded ware's amount is kept negative: the partner
// still wants that much), else the partner warehouse's trade slot of it.
bool FindTradeOffer(const STagCall& call, int32 ware, int32& amount, int32& price)
{
    const CActiveTransaction* trade = call.m_Engine != nullptr ? call.m_Engine->GetActiveTransaction() : nullptr;
    if (trade == nullptr || ware <= 0 || !CActiveTransaction::IsTradable(ware))
        return false;
    for (int32 i = 0; i < trade->GetOfferCount() && i < CActiveTransaction::kOfferCount; ++i) {
        const TradeEntry offer = trade->GetOffer(i);
        if (offer.m_Ware != ware)
            continue;
        amount = offer.m_Amount < 0 ? -offer.m_Amount : offer.m_Amount;
        price = trade->GetPrice(ware).first;
        return true;
    }
    const CHandle* partner = trade->m_PartnerHID >= 0 && call.m_World != nullptr
                                 ? GetHandleByHID(trade->m_PartnerHID, call.m_World)
                                 : nullptr;
    const CWarehouse* city = partner != nullptr ? partner->GetCity() : nullptr;
    if (city == nullptr)
        return false;
    for (int32 slot = 0; slot < city->GetTradeSlotCount(); ++slot) {
        const STradeSlot& entry = city->GetTradeSlot(slot);
        if (entry.m_productType != ware || entry.m_tradeType == 0)
            continue;
        amount = entry.m_quantity;
        price = entry.m_priceThreshold;
        return true;
    }
    return false;
}

void InsertTradeOfferValue(STagCall& call)
{
    const int32 ware = TagContext::GUID(call.m_Format);
    int32 amount = 0;
    int32 price = 0;
    if (g_pGUIBalancing == nullptr || !FindTradeOffer(call, ware, amount, price))
        return;
    CZQStringW text;
    if (call.m_Id == TAG_DEMAND_AMOUNT)
        AppendRewardLine(ware, text, amount, false, false, true);
    else
        text.Format(u"[AUTOSIZE_ICONGUID %d 0]%d", g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldTradeCostIcon,
                    price);
    call.Insert(text);
}

// A farm's first raw line: the tons left in the deposit its field works
// and the deposit's size, else its fields and the fields it needs.
void InsertFarmRawLine(STagCall& call, const CPropertyFarm& farm)
{
    CZQStringW text;
    if (const CPropertyResource* resource = farm.GetWorkedDeposit(call.m_World)) {
        // A deposit without its record has nothing to tell.
        if (!resource->HasRecord())
            return;
        text.Format(u"%d/%d", resource->GetAmount() / 1000, resource->GetMaxAmount() / 1000);
    } else {
        text.Format(u"%d/%d", farm.GetFieldCount(false), farm.GetNeededFieldCount());
    }
    call.Insert(text);
}
} // namespace

bool TextTags::ExpandFarmRawMaterial(STagCall& call)
{
    const CHandle* object = call.m_Selected;
    const auto* farm =
        object != nullptr ? dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    if (farm == nullptr || call.m_World == nullptr)
        return false;
    // A farm has one input only: its fields or its deposit.
    if (call.m_Id == TAG_SEL_BUILDING_RAW_MATERIAL1_AMOUNT)
        InsertFarmRawLine(call, *farm);
    return true;
}

int32 TextTags::FindDemandCategoryIndex(int32 guid)
{
    if (g_pBalancing == nullptr || guid <= 0)
        return DEMAND_CATEGORY_COUNT;
    for (int32 category = 0; category < DEMAND_CATEGORY_COUNT; ++category)
        for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(category))
            if (item.m_Building == guid || (item.m_Ware > 0 && GetWareGUID(item.m_Ware) == guid))
                return category;
    return DEMAND_CATEGORY_COUNT;
}

ETagResult TextTags::ExpandDemandTag(STagCall& call)
{
    switch (call.m_Id) {
    case TAG_DEMAND_REQUIREMENT:
        InsertDemandRequirement(call);
        return kTagTrue;
    case TAG_RESIDENTS_MISSINGDEMANDS:
        return InsertMetNeeds(call);
    case TAG_SATISFIED_NEED:
        InsertServedNeeds(call);
        return kTagTrue;
    case TAG_DEMAND_AMOUNT:
    case TAG_DEMAND_PRICE:
        InsertTradeOfferValue(call);
        return kTagTrue;
    case TAG_SEL_HOUSE_BUILDING_COUNT_RATIO:
        InsertHouseCountRatio(call);
        return kTagTrue;
    case TAG_MARKETPLACE_DEMAND_BUILDINGLIST:
        InsertCategoryWareList(call);
        return kTagTrue;
    case TAG_SATISFACTION_CURRENT:
    case TAG_MARKETPLACE_DEMAND_WARELIST:
    case TAG_MARKETPLACE_ADDITIONAL_DEMANDS:
    case TAG_CITY_STATUS_REQUIREMENTS:
        // TODO: these insert nothing: searched "SATISFACTION_CURRENT",
        // "MARKETPLACE_DEMAND_WARELIST", "MARKETPLACE_ADDITIONAL_DEMANDS" and
        // "CITY_STATUS_REQUIREMENTS": no rule gives a need's two numbers, the
        // supply compared with 32, the additional categories, nor the city
        // status's requirement pairs and their prefixes.
        return kTagTrue;
    default:
        return kTagNotMine;
    }
}
