// The random-map generator's distribution of island contents: fertilities,
// deposits on the mine and deposit slots, pearl grounds and native
// settlements for the ordinary islands of each clime, every choice drawn
// from the generator's own random source in a fixed order.

#include "world/RandomMapGenerator.h"

#include "world/IslandData.h"
#include "world/WorldData.h"
#include "world/WorldIslandData.h"

#include <algorithm>
#include <set>

namespace {

constexpr int32 kPearls = 7;
// Iron and stone also fill the slots the deal leaves free, iron those of kind 1 and stone those of
// kind 3, so each must stay a valid type for its kind.
constexpr int32 kIron = 5;
constexpr int32 kStone = 0;
constexpr int32 kPearlSlotKind = 2;

// The result is looked up as an exact key of m_FertilitiesPerIslandSize, so widths outside 80 to
// 208 share the end values: 64 reads as 80, 240 as 208, and 112 stays 112. A width without an
// entry of its own counts as 0 through ValueOr0.
int32 ClampedWidth(const CWorldIslandData& island)
{
    return std::clamp(island.GetWidth(), 80, 208);
}

template <class TMap, class TKey>
const typename TMap::mapped_type* Find(const TMap& map, const TKey& key)
{
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

int32 ValueOr0(const std::map<int32, int32>* map, int32 key)
{
    if (!map)
        return 0;
    const int32* value = Find(*map, key);
    return value ? *value : 0;
}

int32 ClimeValue(const CNorthSouthPair& pair, int32 clime)
{
    return clime == 0 ? pair.m_North : pair.m_South;
}

// Quotas of a count over rated entries (in the given order): each entry gets
// its share of the running rate sum less what was given before; an entry
// without a quota does not carry its rate on.
void ShareOut(const std::vector<std::pair<int32, int32>>& rates, int32 count, std::map<int32, int32>& quotas)
{
    // Rounding works on the running sum so that the quotas add up: rates 50, 30 and 20 with count
    // 7 give 3, then 560 / 100 - 3 = 2, then 7 - 5 = 2. The 64-bit sums keep the product from
    // overflowing.
    int64 total = 0;
    for (const auto& [key, rate] : rates)
        total += rate;
    if (total <= 0)
        return;
    int64 sum = 0;
    int64 given = 0;
    for (const auto& [key, rate] : rates) {
        const int64 next = sum + rate;
        const int64 quota = next * count / total - given;
        // A rate whose share rounds down to 0 is left out of sum as well, so the total handed out
        // can fall short of count: three rates of 1 with count 1 give 1 / 3 = 0 each time and
        // leave quotas empty.
        if (quota > 0) {
            quotas[key] = static_cast<int32>(quota);
            given += quota;
            sum = next;
        }
    }
}

// A quota below its minimum takes from those above theirs, in key order.
void RaiseToMinimums(const std::vector<int32>& keys, const std::map<int32, CMinMaxPair>* limits,
                     std::map<int32, int32>& quotas)
{
    auto minimum = [&](int32 key) {
        const CMinMaxPair* range = limits ? Find(*limits, key) : nullptr;
        return range ? range->m_Min : 0;
    };
    // Units are moved, not made, so the sum of the quotas stays the same. With quotas 5 and 0 and
    // minimums 2 and 4, the second key needs 4 but the first can spare only 3; they end at 2 and
    // 3, and the shortfall is accepted.
    for (int32 key : keys) {
        int32 need = minimum(key) - (quotas.count(key) ? quotas[key] : 0);
        for (int32 donor : keys) {
            if (need <= 0)
                break;
            if (donor == key || !quotas.count(donor))
                continue;
            const int32 excess = quotas[donor] - minimum(donor);
            if (excess <= 0)
                continue;
            const int32 give = std::min(excess, need);
            quotas[donor] -= give;
            quotas[key] += give;
            need -= give;
        }
    }
}

// Forced entries count against the quotas; quotas the order never names
// would never be dealt, so they go too.
void SettleQuotas(std::map<int32, int32>& quotas, const std::map<int32, int32>& forced,
                  const std::vector<int32>& order)
{
    // The dealing loops run until the map is empty and step only through the order, so a positive
    // quota left for an unnamed key could keep them running without end.
    for (auto it = quotas.begin(); it != quotas.end();) {
        const int32* taken = Find(forced, it->first);
        if (taken)
            it->second = std::max(it->second - *taken, 0);
        const bool named = std::find(order.begin(), order.end(), it->first) != order.end();
        it = it->second <= 0 || !named ? quotas.erase(it) : std::next(it);
    }
}

// One step of a deal: lowers the quota of key, answering whether one was left.
bool TakeQuota(std::map<int32, int32>& quotas, int32 key)
{
    // The entry goes with its last unit, since the dealing loops take an empty map as their end: a
    // quota of 2 answers true twice, then false.
    const auto found = quotas.find(key);
    if (found == quotas.end())
        return false;
    const int32 before = found->second;
    if (before <= 1)
        quotas.erase(found);
    else
        --found->second;
    return before > 0;
}

} // namespace

// Answers an index into weights, or -1 without drawing when there are none. Weights 3, 0 and 5
// make a total of 8: a draw of 0 to 2 takes index 0 and 3 to 7 takes index 2. If the total is not
// positive, the entries are equally likely.
int32 CRandomMapGenerator::Choose(const std::vector<int32>& weights)
{
    if (weights.empty())
        return -1;
    int64 total = 0;
    for (int32 weight : weights)
        total += weight;
    if (total <= 0)
        return m_Random.Draw() % static_cast<int32>(weights.size());
    const int64 r = m_Random.Draw() % total;
    int64 running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        if (running > r)
            return static_cast<int32>(i);
    }
    return static_cast<int32>(weights.size()) - 1;
}

// PlaceIslands stores an island under the key of its template slot, and this lookup depends on
// m_IslandID being that key. Callers test for null and pass over the island.
const CIslandTemplate* CRandomMapGenerator::SlotOf(const CRandomMapTemplate& mapTemplate,
                                                   const CWorldIslandData& island) const
{
    return mapTemplate.FindIslandTemplate(island.m_IslandID);
}

bool CRandomMapGenerator::CanPlaceResource(const CWorldIslandData& island, int32 resourceType) const
{
    const bool needsRiver =
        std::find(m_RiverResources.begin(), m_RiverResources.end(), resourceType) != m_RiverResources.end();
    return !needsRiver || island.RiverObjectCount > 0;
}

bool CRandomMapGenerator::CanGiveFertility(const CWorldIslandData& island, int32 fertility,
                                           int32 fertilityAmount) const
{
    if (island.HasFertility(fertility))
        return false;
    for (int32 had : island.Fertilities) {
        const auto couplings = m_FertilityCouplings.find(had);
        if (couplings == m_FertilityCouplings.end())
            continue;
        // Rule 2 is read from the fertilities the island already has, not from the new one, so an
        // exclusion works both ways only if both entries name each other, as 16 and 17 do.
        for (const auto& [rule, value] : couplings->second)
            if (rule == 2 && value == fertility)
                return false;
    }
    // A rule 0 companion needs a place of its own, so fertility 8, which brings 7, asks for 2
    // places: with a limit of 3 and 2 taken, 3 >= 2 + 2 fails and 8 is refused.
    int32 need = 1;
    const auto couplings = m_FertilityCouplings.find(fertility);
    if (couplings != m_FertilityCouplings.end())
        for (const auto& [rule, value] : couplings->second)
            if (rule == 0)
                ++need;
    int32 have = 0;
    for (int32 had : island.Fertilities)
        if (had >= 3 && had <= 18)
            ++have;
    const int32 limit = ValueOr0(Find(m_FertilitiesPerIslandSize, fertilityAmount), ClampedWidth(island));
    return limit >= have + need;
}

void CRandomMapGenerator::DistributeClimeContents(CRandomMapTemplate& mapTemplate, CWorldData& world,
                                                  int32 fertilityAmount, int32 resourceAmount,
                                                  int32 neutralBuildingAmount)
{
    const int32 sizeClass = GetWorldSizeClass(world.GetWidth());
    // The tables are checked before the first draw, so if one is missing nothing is dealt and
    // nothing drawn. DistributeFertilities indexes m_FertilityRates with operator[] and relies on
    // this check.
    if (!m_FertilityRates.count(fertilityAmount) || !m_FertilityLimits.count(sizeClass) ||
        !m_FertilitiesPerIslandSize.count(fertilityAmount) || !m_ResourceRates.count(resourceAmount) ||
        !m_ResourceLimits.count(sizeClass) || !m_ResourceAmountLimits.count(resourceAmount))
        return;
    std::vector<int32> climes[2];
    for (const auto& [id, island] : world.GetIslands())
        if (island && (island->Type == 0 || island->Type == 1) && island->Clime >= 0 && island->Clime <= 1)
            climes[island->Clime].push_back(id);
    for (int32 clime = 0; clime < 2; ++clime) {
        // Fertilities must come before deposits: GiveFertility notes in m_PendingResources the
        // deposits its rule 1 couplings ask for, and both DistributeResources calls read them,
        // each taking the types of its own kind. Clearing here drops the entries of the clime
        // before.
        m_PendingResources.clear();
        DistributeFertilities(mapTemplate, world, climes[clime], clime, fertilityAmount);
        DistributeResources(mapTemplate, world, climes[clime], clime, resourceAmount, 1);
        DistributeResources(mapTemplate, world, climes[clime], clime, resourceAmount, 3);
        DistributePearls(world, climes[clime], clime, resourceAmount);
        PlaceNatives(mapTemplate, world, climes[clime], clime, neutralBuildingAmount);
    }
}

// Adds the fertility unchecked, so the caller must have asked CanGiveFertility. Couplings are
// followed one step only: a companion is added directly, without looking up what it would bring
// itself.
void CRandomMapGenerator::GiveFertility(CWorldIslandData& island, int32 fertility, int32 fertilityAmount,
                                        std::map<int32, int32>& quotas)
{
    island.Fertilities.push_back(fertility);
    const auto couplings = m_FertilityCouplings.find(fertility);
    if (couplings == m_FertilityCouplings.end())
        return;
    for (const auto& [rule, value] : couplings->second) {
        if (rule == 0) {
            if (CanGiveFertility(island, value, fertilityAmount)) {
                island.Fertilities.push_back(value);
                TakeQuota(quotas, value);
            }
        } else if (rule == 1) {
            // The deposit is only noted with its island, as slots are chosen later: fertility 11
            // asks for type 1, which the pass for kind 3 places if the island has a slot left.
            m_PendingResources.emplace_back(value, island.m_IslandID);
        }
    }
}

void CRandomMapGenerator::DistributeFertilities(CRandomMapTemplate& mapTemplate, CWorldData& world,
                                                const std::vector<int32>& islands, int32 clime,
                                                int32 fertilityAmount)
{
    const IntMap* perSize = Find(m_FertilitiesPerIslandSize, fertilityAmount);
    // One place per island is held back from the deal: islands with entries 3, 3 and 4 give 2 + 2
    // + 3 = 7 units to share. If nothing remains, the forced fertilities are not given either.
    int32 slots = 0;
    for (int32 id : islands)
        slots += ValueOr0(perSize, ClampedWidth(*world.GetIsland(id))) - 1;
    if (slots <= 0)
        return;

    std::map<int32, int32> forcedCounts;
    const auto& forced = clime == 0 ? m_ForcedFertilitiesNorth : m_ForcedFertilitiesSouth;
    for (int32 id : islands) {
        CWorldIslandData& island = *world.GetIsland(id);
        const CIslandTemplate* slot = SlotOf(mapTemplate, island);
        if (!slot)
            continue;
        const std::vector<int32>* list =
            Find(forced, IslandKey(island.Type, GetSlotSizeClass(slot->m_Rect.right - slot->m_Rect.left)));
        if (!list)
            continue;
        for (int32 fertility : *list) {
            island.Fertilities.push_back(fertility);
            ++forcedCounts[fertility];
        }
    }

    const PairMap& rates = m_FertilityRates[fertilityAmount];
    std::vector<std::pair<int32, int32>> rated;
    std::set<int32> keys;
    for (const auto& [fertility, pair] : rates) {
        rated.emplace_back(fertility, ClimeValue(pair, clime));
        keys.insert(fertility);
    }
    const RangeMap* limits = Find(m_FertilityLimits, GetWorldSizeClass(world.GetWidth()));
    // Keys with only a limit join in, so that a fertility without a rate can still be raised to
    // its minimum; the set also gives RaiseToMinimums its ascending order.
    if (limits)
        for (const auto& [fertility, range] : *limits)
            keys.insert(fertility);
    std::map<int32, int32> quotas;
    ShareOut(rated, slots, quotas);
    RaiseToMinimums(std::vector<int32>(keys.begin(), keys.end()), limits, quotas);
    SettleQuotas(quotas, forcedCounts, m_FertilityDistributionOrder);

    // Each pass hands out at most one unit per entry of the order, so the fertilities take turns
    // at the islands. The unit is taken before a candidate is sought, so one that fits nowhere is
    // lost and the loop still ends.
    while (!quotas.empty() && !m_FertilityDistributionOrder.empty()) {
        for (int32 fertility : m_FertilityDistributionOrder) {
            if (!TakeQuota(quotas, fertility))
                continue;
            std::vector<int32> candidates;
            std::vector<int32> weights;
            for (int32 id : islands) {
                const CWorldIslandData& island = *world.GetIsland(id);
                const CIslandTemplate* slot = SlotOf(mapTemplate, island);
                if (!slot || !CanGiveFertility(island, fertility, fertilityAmount))
                    continue;
                candidates.push_back(id);
                weights.push_back(ValueOr0(
                    Find(m_FertilityAttractions,
                         IslandKey(island.Type, GetSlotSizeClass(slot->m_Rect.right - slot->m_Rect.left))),
                    fertility));
            }
            const int32 chosen = Choose(weights);
            if (chosen >= 0)
                GiveFertility(*world.GetIsland(candidates[static_cast<size_t>(chosen)]), fertility, fertilityAmount,
                              quotas);
        }
    }
}

void CRandomMapGenerator::GiveDeposit(CWorldData& world, const SlotRef& slot, int32 type, int32 resourceAmount)
{
    // Without a range the deposit is still set, with amount and capacity 0. A range of 2 to 5
    // draws modulo 4, so both ends can come up; an amount of 4 is stored as 4000 beside a capacity
    // of 5000. Equal limits use no draw.
    int32 low = 0;
    int32 high = 0;
    int32 capacity = 0;
    const RangeMap* ranges = Find(m_ResourceAmountLimits, resourceAmount);
    if (const CMinMaxPair* range = ranges ? Find(*ranges, type) : nullptr) {
        low = std::min(range->m_Min, range->m_Max);
        high = std::max(range->m_Min, range->m_Max);
        capacity = range->m_Max;
    }
    const int32 amount = low < high ? low + m_Random.Draw() % (high - low + 1) : low;
    CIntValueMap config;
    config.Set(0, type);
    config.Set(1, amount * 1000);
    config.Set(2, capacity * 1000);
    world.SetIslandObjectConfig(slot.first, slot.second, config);
}

void CRandomMapGenerator::DistributeResources(CRandomMapTemplate& mapTemplate, CWorldData& world,
                                              const std::vector<int32>& islands, int32 clime, int32 resourceAmount,
                                              int32 kind)
{
    const std::vector<int32>& types = m_SlotKindResources[kind];
    auto inPass = [&](int32 type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    auto slotKey = [&](const CWorldIslandData& island, const CIslandTemplate& slot) {
        return IslandKey(island.Type, GetSlotSizeClass(slot.m_Rect.right - slot.m_Rect.left));
    };
    std::vector<SlotRef> collected;
    for (int32 id : islands)
        for (const auto& [objectID, object] : world.GetIsland(id)->Objects)
            if (GetIslandObjectKind(object) == kind)
                collected.emplace_back(id, objectID);

    std::map<int32, int32> forcedCounts;
    const auto& forced = clime == 0 ? m_ForcedResourcesNorth : m_ForcedResourcesSouth;
    for (int32 id : islands) {
        const CWorldIslandData& island = *world.GetIsland(id);
        std::vector<int32> slots;
        for (const auto& [objectID, object] : island.Objects)
            if (GetIslandObjectKind(object) == kind)
                slots.push_back(objectID);
        m_Random.SlotShuffle(slots);
        const CIslandTemplate* slot = SlotOf(mapTemplate, island);
        if (!slot)
            continue;
        // An island's slots are picked for all types first, and GiveDeposit draws the amounts
        // afterwards. Joining the two loops would mix the draws and change the map a seed gives.
        std::vector<std::pair<int32, int32>> picks;
        auto pick = [&](int32 type) {
            // Types of another kind are left to their own pass, and types beyond the last slot are
            // dropped. A used slot leaves the list, so it cannot be picked twice.
            if (!inPass(type) || slots.empty())
                return;
            const size_t index = static_cast<size_t>(m_Random.Draw()) % slots.size();
            picks.emplace_back(slots[index], type);
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(index));
        };
        if (const std::vector<int32>* list = Find(forced, slotKey(island, *slot)))
            for (int32 type : *list)
                pick(type);
        for (const auto& [type, islandID] : m_PendingResources)
            if (islandID == id)
                pick(type);
        for (const auto& [objectID, type] : picks) {
            GiveDeposit(world, SlotRef(id, objectID), type, resourceAmount);
            ++forcedCounts[type];
        }
    }

    const PairMap* rates = Find(m_ResourceRates, resourceAmount);
    std::vector<std::pair<int32, int32>> rated;
    // The list order is kept for ShareOut, whose rounding depends on it, while RaiseToMinimums
    // gets the types sorted because donors give in key order.
    for (int32 type : types) {
        const CNorthSouthPair* pair = rates ? Find(*rates, type) : nullptr;
        rated.emplace_back(type, pair ? ClimeValue(*pair, clime) : 0);
    }
    std::map<int32, int32> quotas;
    ShareOut(rated, static_cast<int32>(collected.size()), quotas);
    std::vector<int32> keys(types.begin(), types.end());
    std::sort(keys.begin(), keys.end());
    RaiseToMinimums(keys, Find(m_ResourceLimits, GetWorldSizeClass(world.GetWidth())), quotas);
    SettleQuotas(quotas, forcedCounts, m_ResourceDistributionOrder);

    auto isFree = [&](const SlotRef& ref) { return world.GetIslandObjectConfig(ref.first, ref.second) == nullptr; };
    while (!quotas.empty() && !m_ResourceDistributionOrder.empty()) {
        for (int32 type : m_ResourceDistributionOrder) {
            if (!TakeQuota(quotas, type))
                continue;
            std::vector<SlotRef> candidates;
            std::vector<int32> weights;
            for (const SlotRef& ref : collected) {
                const CWorldIslandData* island = world.GetIsland(ref.first);
                const CIslandTemplate* slot = island ? SlotOf(mapTemplate, *island) : nullptr;
                if (!slot || !isFree(ref) || !CanPlaceResource(*island, type))
                    continue;
                int32 weight = ValueOr0(Find(m_ResourceAttractions, slotKey(*island, *slot)), type);
                // Each deposit of the type already counted on the island halves the weight, down
                // to 1: 40 becomes 10 with two held and 1 with six. The test against 31 keeps the
                // shift within the width of int32.
                const int32 held = island->CountObjectConfigs(type);
                if (held > 0)
                    weight = std::max(held < 31 ? weight >> held : 0, 1);
                candidates.push_back(ref);
                weights.push_back(weight);
            }
            const int32 chosen = Choose(weights);
            if (chosen >= 0)
                GiveDeposit(world, candidates[static_cast<size_t>(chosen)], type, resourceAmount);
        }
    }
    // Rounding in ShareOut and units that found no candidate can leave slots over; these get the
    // filler type of their kind, without a look at rates or limits.
    for (const SlotRef& ref : collected) {
        const CWorldIslandData* island = world.GetIsland(ref.first);
        if (island && SlotOf(mapTemplate, *island) && isFree(ref))
            GiveDeposit(world, ref, kind == 1 ? kIron : kStone, resourceAmount);
    }
}

void CRandomMapGenerator::DistributePearls(CWorldData& world, const std::vector<int32>& islands, int32 clime,
                                           int32 resourceAmount)
{
    std::vector<SlotRef> grounds;
    for (int32 id : islands)
        for (const auto& [objectID, object] : world.GetIsland(id)->Objects)
            if (GetIslandObjectKind(object) == kPearlSlotKind)
                grounds.emplace_back(id, objectID);
    // After the shuffle the first entries are a random choice, so giving the leading part is
    // enough: 7 grounds at 50 percent give 350 / 100 = 3, and the other 4 are left as they were. A
    // rate over 100 is capped at the number of grounds.
    m_Random.SlotShuffle(grounds);
    const PairMap* rates = Find(m_ResourceRates, resourceAmount);
    const CNorthSouthPair* pair = rates ? Find(*rates, kPearls) : nullptr;
    const int64 percent = pair ? ClimeValue(*pair, clime) : 0;
    const int64 count = static_cast<int64>(grounds.size());
    const int64 given = std::min(count, count * percent / 100);
    for (int64 i = 0; i < given; ++i)
        GiveDeposit(world, grounds[static_cast<size_t>(i)], kPearls, resourceAmount);
}

void CRandomMapGenerator::PlaceNatives(CRandomMapTemplate& mapTemplate, CWorldData& world,
                                       const std::vector<int32>& islands, int32 clime, int32 neutralBuildingAmount)
{
    if (neutralBuildingAmount == 0)
        return;
    std::vector<SlotRef> slots;
    for (int32 id : islands) {
        const int32 count = static_cast<int32>(world.GetIsland(id)->NativeSlots.size());
        for (int32 index = 0; index < count; ++index)
            slots.emplace_back(id, index);
    }
    std::vector<int32> types;
    std::vector<int64> weights;
    for (const auto& [type, pair] : m_NativeRates)
        if (ClimeValue(pair, clime) > 0) {
            types.push_back(type);
            weights.push_back(ClimeValue(pair, clime));
        }
    // A type is picked at most once, so the number is bound by the slots and by the rated types.
    // Amount 1 lowers it further through the limits; other amounts above 0 take the full number.
    int32 number = static_cast<int32>(std::min(slots.size(), types.size()));
    if (neutralBuildingAmount == 1) {
        const RangeMap* limits = Find(m_NativeLimits, GetWorldSizeClass(world.GetWidth()));
        const CMinMaxPair* range = limits ? Find(*limits, clime) : nullptr;
        const int32 low = range ? range->m_Min : 0;
        const int32 high = range ? range->m_Max : 0;
        // The draw reaches from low up to, but not including, high: limits 1 and 3 give 1 or 2.
        // Equal limits give low without a draw.
        number = std::min(number, low < high ? low + m_Random.Draw() % (high - low) : low);
    }
    std::vector<int32> picked;
    for (int32 i = 0; i < number; ++i) {
        int64 total = 0;
        for (int64 weight : weights)
            total += weight;
        if (total <= 0)
            break;
        const int64 r = m_Random.Draw() % total;
        int64 running = 0;
        for (size_t t = 0; t < types.size(); ++t) {
            running += weights[t];
            if (running > r) {
                picked.push_back(types[t]);
                // A weight of 0 takes the type out of later rounds while types and weights stay in
                // step, which is why the total is summed anew each round.
                weights[t] = 0;
                break;
            }
        }
    }
    for (int32 type : picked) {
        std::vector<SlotRef> candidates;
        std::vector<int32> candidateWeights;
        for (const SlotRef& ref : slots) {
            const CWorldIslandData* island = world.GetIsland(ref.first);
            const CIslandTemplate* slot = island ? SlotOf(mapTemplate, *island) : nullptr;
            if (!slot || island->NativeSlotConfigs.count(ref.second) != 0)
                continue;
            // An island that already has a settlement weighs 1 whatever its attraction, so further
            // ones tend to go to empty islands with higher attractions.
            const int32 weight =
                !island->NativeSlotConfigs.empty()
                    ? 1
                    : ValueOr0(Find(m_NativeAttractions,
                                    IslandKey(island->Type, GetSlotSizeClass(slot->m_Rect.right - slot->m_Rect.left))),
                               type);
            candidates.push_back(ref);
            candidateWeights.push_back(weight);
        }
        const int32 chosen = Choose(candidateWeights);
        if (chosen >= 0) {
            const SlotRef& ref = candidates[static_cast<size_t>(chosen)];
            world.SetIslandNativeSlotConfig(ref.first, ref.second, type);
        }
    }
}
