// How a computer player spends and collects honour: honour for each new
// resident level, achievements and third-party items bought on timers, and
// its items used on its ships and against its enemies.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataRelations.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{

using namespace AIFleet;

constexpr int32 kNationCount = 18;
// Caps the honour loop, so levels 0 to 10 can earn honour even when the world reports a higher
// one.
constexpr int32 kLastLevel = 10;
constexpr int32 kTreatySlots = 8;
// A purchase without a free ship is tried again after a minute of game time.
constexpr int32 kRetryDelay = 60000;
// The third party's diplomacy action that allows forcing a treaty.
constexpr int32 kForceTreatyAction = 16;

// The ship upgrades and experts, used by a warship when they upgrade its
// combat or self-healing, else by a trading ship.
bool IsShipItemType(int32 type)
{
    // The default branch accepts an unbroken span of the enum from the capacity to the repair
    // upgrade. An item type inserted between those two counts as a ship item without any change
    // here.
    switch (type) {
    case ITEM_SHIPUPGRADE:
    case ITEM_EXPERTNAUTICS:
    case ITEM_EXPERTMARINE:
    case ITEM_EXPERTMARINECORSAIR:
    case ITEM_EXPERTNAUTICSCORSAIR: return true;
    default: return type >= ITEM_SHIPCAPACITYUPGRADE && type <= ITEM_SHIPREPAIRUPGRADE;
    }
}

// A game time that many ms after now, kept inside 32 bits.
int32 Later(int32 delay)
{
    // The sum is made in 64 bits and then capped: 2147483000 plus a delay of 60000 would pass the
    // 32-bit limit, so 2147483647 is returned instead of a negative time that would count as
    // already due.
    return static_cast<int32>(std::min<int64>(int64 {Now()} + delay, std::numeric_limits<int32>::max()));
}

// Null for an item of 0 or less, or when there are no definitions. Callers treat null as an item
// to pass over.
const CFeatureDataContainer* Feature(int32 item)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return features && item > 0 ? features->GetFeature(item) : nullptr;
}

const CFeatureDataItem* ItemData(int32 item)
{
    const CFeatureDataContainer* feature = Feature(item);
    return feature ? feature->GetItem() : nullptr;
}

// The item container of the player's warehouse on its main island.
CPropertyItemContainer* MainWarehouseItems(int32 player)
{
    // A missing world, warehouse or item container ends in null, which the treaty item search
    // answers with slot -1.
    CWorldManager* world = AIFleet::World();
    CHandle* warehouse = world ? AIFleet::Living(world->GetIslandObject(player)) : nullptr;
    return warehouse ? dynamic_cast<CPropertyItemContainer*>(warehouse->GetProperty(PROPERTYTYPE_ITEMCONTAINER))
                     : nullptr;
}

} // namespace

// The level sits in an element of its own. A savegame without that element leaves
// m_LastResidentLevel as it is, while the three times go through as plain integers.
bool CAIHonourUsage::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_NextItemBuyTime", m_NextItemBuyTime);
    // The level goes by its name in the level table.
    if ((!archive.IsReading() || archive.HasElement("m_LastResidentLevel")) &&
        archive.BeginElement("m_LastResidentLevel")) {
        CZQString name(archive.IsReading() ? "" : PopulationLevelToName(m_LastResidentLevel));
        archive.SerializeString("ResidentLevel", name);
        if (archive.IsReading())
            m_LastResidentLevel = PopulationLevelFromName(name.GetString(), m_LastResidentLevel);
        archive.EndElement("m_LastResidentLevel");
    }
    archive.SerializeInt("m_NextCheckAchievementTime", m_NextCheckAchievementTime);
    archive.SerializeInt("m_NextUseItemTime", m_NextUseItemTime);
    return true;
}

// The level honour comes first, so honour earned in this update already counts when the two
// purchases after it test what the player can afford.
void CAIHonourUsage::Update()
{
    GrantLevelHonour();
    CheckBuyAchievement();
    CheckBuyItem();
    CheckUseItem();
}

// Pays once for each level between the last one rewarded and the highest reached. With 3 stored
// and 5 reached, levels 4 and 5 are paid into resource 1, the honour that GetItemValue compares
// with prices, and 5 is stored.
void CAIHonourUsage::GrantLevelHonour()
{
    CPlayer* player = m_Owner ? m_Owner->GetPlayer() : nullptr;
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataHonourUsage* usage = profile ? profile->GetHonourUsage() : nullptr;
    CWorldManager* world = AIFleet::World();
    if (!player || !usage || !world)
        return;
    const int32 highest = world->GetHighestResidentLevel(m_Owner->GetPlayerID());
    // A level read from a savegame outside the table rewards from level 0 on.
    for (int32 level = std::max(m_LastResidentLevel + 1, 0); level <= std::min(highest, kLastLevel); ++level)
        player->AddResource(1, usage->GetHonourPerLevel(level));
    // The stored level never falls. A player who drops from 5 to 4 and climbs back is not paid for
    // level 5 a second time.
    m_LastResidentLevel = std::max(m_LastResidentLevel, highest);
}

void CAIHonourUsage::CheckBuyAchievement()
{
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataHonourUsage* usage = profile ? profile->GetHonourUsage() : nullptr;
    CWorldManager* world = AIFleet::World();
    if (!m_Owner || !m_Owner->GetPlayer() || !usage || !world || Now() < m_NextCheckAchievementTime)
        return;
    // A time of 0 means that the timer has not started: that pass sets it and buys nothing, so the
    // first purchase comes one interval later.
    if (m_NextCheckAchievementTime != 0)
        if (const int32 guid = FindAchievementToBuy(); guid != 0)
            world->BuyWithHonour(m_Owner->GetPlayerID(), guid);
    // Moved on whether or not something was bought, so a search without result also waits for the
    // full interval.
    m_NextCheckAchievementTime = Later(usage->GetBuyAchievementIntervall());
}

// Goes through the offers of each nation and returns the buyable GUID with the highest weight, or
// 0. For an achievement whose first steps the player owns, the result is the next step of its
// upgrade chain, not the offered GUID.
int32 CAIHonourUsage::FindAchievementToBuy() const
{
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataHonourUsage* usage = profile ? profile->GetHonourUsage() : nullptr;
    CWorldManager* world = AIFleet::World();
    CGameEngine* game = AIFleet::Game();
    if (!usage || !world || !game)
        return 0;
    const int32 me = m_Owner->GetPlayerID();
    int32 bestWeight = 0;
    int32 result = 0;
    for (int32 nation = 0; nation < kNationCount; ++nation) {
        std::vector<int32> offers;
        world->CollectHonourOffers(game->FindPlayerByValue(nation), offers);
        for (const int32 achievement : offers) {
            int32 weight = usage->GetAchievementWeightPerNation(nation);
            const std::vector<ProfileAchievementPriority>& priorities = usage->GetAchievementPriorities();
            const auto listed = std::find_if(priorities.begin(), priorities.end(),
                                             [&](const ProfileAchievementPriority& entry) {
                                                 return entry.m_Achievement == achievement;
                                             });
            // A priority listed for the achievement replaces the weight of its nation and is not
            // added to it: nation weight 5 and priority 20 give 20, and a listed 2 gives 2.
            if (listed != priorities.end())
                weight = listed->m_Priority;
            // The best weight starts at 0, so a weight of 0 or less is never bought. Among equal
            // weights the first one found stays.
            if (weight <= bestWeight)
                continue;
            // The next step of the chain the player owns; a chain that comes
            // back to a GUID met in it is left out.
            int32 guid = achievement;
            // Follows the upgrades while the player owns the present step. If A leads to B and B
            // to C, and A and B are owned, the walk ends on C. The set of GUIDs met keeps a
            // circular chain from looping for ever.
            std::set<int32> met {guid};
            bool cycle = false;
            while (world->GetGuidCount(me, guid) > 0) {
                const int32 next = CWorldManager::GetAssetUpgradeGUID(guid);
                if (next == 0)
                    break;
                if (!met.insert(next).second) {
                    cycle = true;
                    break;
                }
                guid = next;
            }
            // The walk can also end on an owned GUID that has no further upgrade; that chain is
            // complete and there is nothing left to buy.
            if (cycle || world->GetGuidCount(me, guid) > 0)
                continue;
            // The weight is raised only for a GUID that can really be bought. A heavy but locked
            // offer therefore does not shut out a lighter one that comes later.
            if (world->CanBuyWithHonour(me, guid) && world->IsUnlockedForPlayer(guid, me)) {
                result = guid;
                bestWeight = weight;
            }
        }
    }
    return result;
}

// Buys at most one item per interval from a third party and sends a free ship for it. An interval
// of 0 in the profile, or no item profile, turns these purchases off.
void CAIHonourUsage::CheckBuyItem()
{
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataItemUsage* usage = profile ? profile->GetItemUsage() : nullptr;
    const int32 interval = usage ? usage->GetBuyItemInvervall() : 0;
    if (interval == 0)
        return;
    // The first pass only starts the timer, as with the achievements.
    if (m_NextItemBuyTime == 0) {
        m_NextItemBuyTime = Later(interval);
        return;
    }
    if (Now() < m_NextItemBuyTime)
        return;
    // Set before the search, so finding no offer costs a full interval. Lacking just a ship
    // shortens the wait again further down.
    m_NextItemBuyTime = Later(interval);
    int32 party = -1;
    int32 item = 0;
    if (!FindBestItemOffer(party, item))
        return;
    const int32 ship = m_Owner->m_TransportManager.GetFreeShip(SHIPTASK_BUYITEM, -1);
    if (ship <= 0) {
        m_NextItemBuyTime = Later(kRetryDelay);
        return;
    }
    m_Owner->m_ShipTaskManager.BuyItem(ship, party, item, 0);
}

// Priority of the item type times honour price, so of two items with equal priority the dearer one
// rates higher: priority 3 and price 500 give 1500. The result is 0 when the item has no data or
// the player's honour is below the price. The product is made in 64 bits and clamped.
int32 CAIHonourUsage::GetItemValue(int32 item) const
{
    const CPlayer* player = m_Owner ? m_Owner->GetPlayer() : nullptr;
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataItemUsage* usage = profile ? profile->GetItemUsage() : nullptr;
    const CFeatureDataItem* data = ItemData(item);
    if (!player || !usage || !data || player->GetResource(1) < data->GetItemHonourPrice())
        return 0;
    const int64 value = int64 {usage->GetItemPriority(data->GetItemType())} * data->GetItemHonourPrice();
    return static_cast<int32>(std::clamp<int64>(value, std::numeric_limits<int32>::min(),
                                                std::numeric_limits<int32>::max()));
}

int32 CAIHonourUsage::FindBestItemOfPlayer(int32 player) const
{
    const CPlayer* party = AIFleet::Player(player);
    const CThirdPartyData* data =
        party && party->IsActive() && party->m_Type == PLAYERTYPE_HARBOUR ? party->GetThirdPartyData() : nullptr;
    if (!data || !m_Owner)
        return 0;
    std::vector<CThirdPartyProductActivation*> offers;
    data->CollectWareEntries(offers);
    int32 best = 0;
    int32 bestValue = std::numeric_limits<int32>::min();
    for (const CThirdPartyProductActivation* offer : offers) {
        if (!offer->CanBuyItems(m_Owner->GetPlayerID()))
            continue;
        std::vector<int32> items;
        offer->GetCurrentItems(items);
        for (const int32 item : items)
            if (const int32 value = GetItemValue(item); best == 0 || value > bestValue) {
                best = item;
                bestValue = value;
            }
    }
    return best;
}

// Writes player and item only when it returns true; otherwise the caller's values stay. On equal
// values the lower player slot keeps its place.
bool CAIHonourUsage::FindBestItemOffer(int32& player, int32& item) const
{
    bool found = false;
    int32 bestValue = 0;
    for (int32 slot = 0; slot < AIFleet::kPlayerSlots; ++slot) {
        const int32 offered = FindBestItemOfPlayer(slot);
        if (offered == 0)
            continue;
        // The value is worked out again because FindBestItemOfPlayer hands back the GUID alone.
        if (const int32 value = GetItemValue(offered); !found || value > bestValue) {
            found = true;
            bestValue = value;
            player = slot;
            item = offered;
        }
    }
    return found;
}

void CAIHonourUsage::CheckUseItem()
{
    const CPlayer* player = m_Owner ? m_Owner->GetPlayer() : nullptr;
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataItemUsage* usage = profile ? profile->GetItemUsage() : nullptr;
    const CThirdPartyData* party = player ? player->GetThirdPartyData() : nullptr;
    CThirdPartyDiplomacy* diplomacy = party ? party->GetDiplomacy() : nullptr;
    CWorldManager* world = AIFleet::World();
    if (!usage || !diplomacy || !world || Now() < m_NextUseItemTime)
        return;
    // Set before anything is used, so a pass that finds no use for an item also waits for the
    // interval.
    m_NextUseItemTime = Later(usage->GetUseItemIntervall());
    const int32 me = m_Owner->GetPlayerID();
    for (int32 slot = 0; slot < kTreatySlots; ++slot) {
        const CPlayer* other = slot != me ? AIFleet::Player(slot) : nullptr;
        // One pass may use a treaty item on several players, while the city items below stop after
        // the first one used.
        if (other && other->IsActive() && other->HasFoundPlayer(me) && HasForceTreatyItem(slot) &&
            other->CountFreeShips() >= 1 && diplomacy->CheckDecision(kForceTreatyAction, slot))
            UseForceTreatyItem(slot);
    }
    CHandle* warehouse = AIFleet::Living(world->GetIslandObject(me));
    const CWarehouse* city = warehouse ? warehouse->GetCity() : nullptr;
    if (!city)
        return;
    // Using an item may change the list; its items are taken first.
    std::vector<int32> items;
    for (const SItemRecord& record : city->GetItems())
        if (record.Count > 0)
            items.push_back(record.ItemGUID);
    for (const int32 item : items)
        if (UseCityItem(item))
            return;
}

// Chooses the ship task for the item type, finds a target where the type needs one and gives the
// task to a free ship. It returns true only when a ship got the task, so on false CheckUseItem
// goes on to the next item.
bool CAIHonourUsage::UseCityItem(int32 item)
{
    const CFeatureDataItem* data = ItemData(item);
    if (!data)
        return false;
    int32 kind = SHIPTASK_USEATTACKITEM;
    int32 target = 0;
    // Tells a type that needs a target but found none from a type that needs none; both have
    // target 0, and only the first must be dropped.
    bool aimed = false;
    switch (const int32 type = data->GetItemType()) {
    case ITEM_PET: kind = SHIPTASK_USETRADEITEM; break;
    case ITEM_BOARDERS:
        target = m_Owner->m_ShipGroupManager.FindWeakestTargetNear();
        aimed = true;
        break;
    case ITEM_POWDERKEG:
        kind = SHIPTASK_USEITEM;
        target = m_Owner->m_ShipGroupManager.FindStrongestTargetNear();
        aimed = true;
        break;
    case ITEM_WHITEFLAG: kind = SHIPTASK_USEITEM; break;
    case ITEM_LETTEROFMARQUE:
        target = m_Owner->m_ShipGroupManager.FindWeakestTreatyTarget();
        aimed = true;
        break;
    default:
        if (!IsShipItemType(type))
            return false;
        kind = IsItemForShipUpgrade(item) ? SHIPTASK_USEATTACKITEM : SHIPTASK_USETRADEITEM;
        break;
    }
    if (aimed && target <= 0)
        return false;
    // The free ship is asked for by task kind, so kind must be settled before this call.
    const int32 ship = m_Owner->m_TransportManager.GetFreeShip(kind, -1);
    if (ship <= 0)
        return false;
    // The same task that fetches bought items is used here with the computer player itself as the
    // party, and with a target where one was chosen.
    m_Owner->m_ShipTaskManager.BuyItem(ship, m_Owner->GetPlayerID(), item, target);
    return true;
}

int32 CAIHonourUsage::FindForceTreatyItemSlot(int32 player) const
{
    const CPlayer* other = AIFleet::Player(player);
    const CPropertyItemContainer* items = m_Owner ? MainWarehouseItems(m_Owner->GetPlayerID()) : nullptr;
    if (!other || !items)
        return -1;
    const int32 treaty = other->GetTreatyStatus(m_Owner->GetPlayerID());
    // Takes the first slot whose item would raise the treaty the other player has with this one.
    // At treaty 1, an item for treaty 1 is passed over and one for treaty 2 is taken.
    for (int32 slot = 0; slot < items->GetSlotCount(); ++slot) {
        const CFeatureDataContainer* feature = Feature(items->GetSlotItem(slot));
        const CFeatureDataForceTreatyBalancing* force = feature ? feature->GetForceTreatyBalancing() : nullptr;
        if (force && force->GetNewTreaty() > treaty)
            return slot;
    }
    return -1;
}

bool CAIHonourUsage::HasForceTreatyItem(int32 player) const
{
    return FindForceTreatyItemSlot(player) >= 0;
}

// Looks the slot up again instead of taking it from the caller, because an item used for an
// earlier player in the same pass may have changed the slots.
bool CAIHonourUsage::UseForceTreatyItem(int32 player)
{
    const int32 slot = FindForceTreatyItemSlot(player);
    CPropertyItemContainer* items = slot >= 0 ? MainWarehouseItems(m_Owner->GetPlayerID()) : nullptr;
    if (!items)
        return false;
    // The treaty item's target is the player slot.
    items->UseItem(slot, player);
    return true;
}

// True when the item changes a ship's damage, attack speed, range or angle, or its self-healing. A
// combat group whose four values are all 0 does not decide the matter; the repair group is still
// looked at.
bool CAIHonourUsage::IsItemForShipUpgrade(int32 item)
{
    const CFeatureDataContainer* feature = Feature(item);
    if (!feature)
        return false;
    if (const CFeatureDataShipCombatUpgrade* combat = feature->GetShipCombatUpgrade())
        if (combat->GetDamagePerSecond().m_Value != 0 || combat->GetAttackSpeed().m_Value != 0 ||
            combat->GetAttackRange().m_Value != 0 || combat->GetAttackAngle().m_Value != 0)
            return true;
    const CFeatureDataShipRepairUpgrade* repair = feature->GetShipRepairUpgrade();
    return repair && repair->GetSelfHealingPointsPerMinute().m_Value != 0;
}
