/*
 * Reads the reward groups of a quest definition and makes the weighted random choices among
 * rewards. Each Serialize first takes over the defaults group, if there is one, and then reads the
 * present keys over it; the list items start from the process-wide item-default records. The two
 * ReadContainerValues methods fill those records and must run before the lists that rely on them.
 * PickVariation and Draw both sum the weights, reduce a random number to that sum and walk the
 * entries again until the running sum settles the choice.
 */
#include "data/QuestDataReward.h"

#include "data/QuestDataBalancing.h"

#include <algorithm>
#include <iterator>
#include <limits>

using DefinitionRead::Flag;
using DefinitionRead::Int;
using namespace QuestDataRead;

namespace {

// Table numbers are never negative; a source that hands out one anyway
// still yields an index inside the sum.
int64 Remainder(int32 random, int64 divisor)
{
    // Widened before the negation, as the smallest int32 has no positive counterpart in 32 bits. A
    // random value of -7 with divisor 5 gives 2. The divisor must not be zero; each caller rules
    // that out beforehand.
    const int64 value = random < 0 ? -static_cast<int64>(random) : random;
    return value % divisor;
}

// One list per quest level below element: each level starts from the item
// defaults and is read again where the level's element is present.
template <class TEntry>
void ReadLevelLists(CInOut& ar, const char* element, const char* listName, const SEnumNameTable& levels,
                    std::vector<TEntry> (&lists)[kQuestLevelCount], const std::vector<TEntry>& defaults,
                    const TEntry& entryDefault)
{
    if (!ar.BeginElement(element)) {
        return;
    }
    for (int32 level = 0; level < kQuestLevelCount; ++level) {
        // Once the outer element is present, every level is reset, even those it does not name.
        // Values taken over from the defaults group survive only if the whole element is absent.
        lists[level] = defaults;
        if (ar.BeginElement(levels.m_Names[level])) {
            RecordList(ar, listName, lists[level], entryDefault);
            ar.EndElement(levels.m_Names[level]);
        }
    }
    ar.EndElement(element);
}

// The keys of one element go straight into an item-default record.
template <class T> void ReadRecord(CInOut& ar, const char* name, T& record)
{
    if (ar.BeginElement(name)) {
        Keys(ar, record);
        ar.EndElement(name);
    }
}

// The item defaults of one pool list below element: the entry record under
// "ContainerValues", then the list itself.
template <class TEntry>
void ReadPoolListDefaults(CInOut& ar, const char* element, const char* listName, std::vector<TEntry>& list,
                          TEntry& entry)
{
    // The entry record has to be read before the list, because the items of the list start as
    // copies of it. Swapping the two steps would build them from the record's previous values.
    if (!ar.BeginElement(element)) {
        return;
    }
    if (ar.BeginElement("ContainerValues")) {
        ReadRecord(ar, listName, entry);
        ar.EndElement("ContainerValues");
    }
    RecordList(ar, listName, list, entry);
    ar.EndElement(element);
}

// The 11 level entries: each from the entry record, then read when its level is named.
void ReadLevelEntries(CInOut& ar, SQuestPoolProduct* entries, const SQuestPoolProduct& entry)
{
    const SEnumNameTable& levels = PopulationLevelTable();
    for (int32 level = 0; level < kQuestLevelCount; ++level) {
        // Levels that are not named end up equal to the entry record, so whatever the array held
        // before is gone after this call.
        entries[level] = entry;
        if (ar.BeginElement(levels.m_Names[level])) {
            Keys(ar, entries[level]);
            ar.EndElement(levels.m_Names[level]);
        }
    }
}

// Negative weights (and priorities outside the table) weigh nothing.
int64 PriorityWeight(const CQuestDataBalancing& balancing, int32 priority)
{
    if (priority < 0 || priority >= kQuestPriorityCount) {
        return 0;
    }
    const int32 weight = balancing.GetRewardPercentage(priority);
    return weight > 0 ? weight : 0;
}

} // namespace

void CQuestDataReward::CopyFromDefaults()
{
    if (const CQuestDataReward* defaults = FindDefaultsGroup<CQuestDataReward>()) {
        *this = *defaults;
        return;
    }
    m_ShowQuestReward = false;
    m_RewardLink = 0;
    m_RewardDelay = 0;
}

bool CQuestDataReward::Serialize(CInOut& ar)
{
    // Must come first: the reads below change only what the element provides, and anything else
    // keeps the value copied here.
    CopyFromDefaults();
    RecordList(ar, "RewardVariations", m_RewardVariations, GetQuestItemDefaults().m_RewardVariation);
    Flag(ar, "ShowQuestReward", m_ShowQuestReward);
    Int(ar, "RewardLink", m_RewardLink);
    Int(ar, "RewardDelay", m_RewardDelay);
    return true;
}

// Returns an index into the variations, or -1 if there are none or no weight is positive. Weights
// 50, 0, 30 sum to 80; random 130 leaves 50, the running sums are 50, 50, 80, and the first one
// above 50 belongs to index 2.
int32 CQuestDataReward::PickVariation(int32 random) const
{
    // 64 bits, so that several large int32 weights cannot overflow the sum.
    int64 sum = 0;
    for (const SQuestRewardVariation& variation : m_RewardVariations) {
        sum += std::max(variation.m_Percentage, 0);
    }
    if (sum <= 0) {
        return -1;
    }
    const int64 drawn = Remainder(random, sum);
    int64 running = 0;
    for (size_t index = 0; index < m_RewardVariations.size(); ++index) {
        running += std::max(m_RewardVariations[index].m_Percentage, 0);
        // Strictly greater, so a variation with weight 0 is never taken and each other one owns
        // exactly as many drawn values as its weight.
        if (running > drawn) {
            return static_cast<int32>(index);
        }
    }
    return -1;
}

int32 CQuestDataReward::GetOfferedChoiceCount(const SQuestRewardVariation& variation)
{
    // Six choices give 4, two give 2, an empty list gives 0.
    return static_cast<int32>(std::min<size_t>(variation.m_RewardChoices.size(), kQuestOfferedChoiceCount));
}

// Works from the inside out: the entry records of a choice, then the choice record, then the
// variation record. Each step builds lists whose items are copies of the records filled just
// before, so the order must be kept.
void CQuestDataReward::ReadContainerValues(CInOut& ar)
{
    SQuestItemDefaults& d = GetQuestItemDefaults();
    if (!ar.BeginElement("RewardVariations")) {
        return;
    }
    if (ar.BeginElement("ContainerValues")) {
        if (ar.BeginElement("RewardChoices")) {
            if (ar.BeginElement("ContainerValues")) {
                ReadRecord(ar, "Pools", d.m_ChoicePool);
                ReadRecord(ar, "Products", d.m_ChoiceProduct);
                ReadRecord(ar, "Items", d.m_ChoiceItem);
                ar.EndElement("ContainerValues");
            }
            // Read after the inner "ContainerValues" is closed, so these keys come from
            // "RewardChoices" itself.
            Keys(ar, d.m_RewardChoice);
            ar.EndElement("RewardChoices");
        }
        ar.EndElement("ContainerValues");
    }
    Keys(ar, d.m_RewardVariation);
    ar.EndElement("RewardVariations");
}

void CQuestDataRewardPool::CopyFromDefaults()
{
    if (const CQuestDataRewardPool* defaults = FindDefaultsGroup<CQuestDataRewardPool>()) {
        *this = *defaults;
    }
}

void CQuestDataRewardPool::SetAllToItemDefaults()
{
    const SQuestItemDefaults& d = GetQuestItemDefaults();
    for (auto& good : m_Products) {
        // Each good is a row of 11 level entries, and the source array has the same length.
        std::copy(std::begin(d.m_PoolProducts), std::end(d.m_PoolProducts), good);
    }
    for (int32 level = 0; level < kQuestLevelCount; ++level) {
        m_Items[level] = d.m_PoolItems;
        m_ShipsPerLevel[level] = d.m_PoolShips;
    }
}

bool CQuestDataRewardPool::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const SQuestItemDefaults& d = GetQuestItemDefaults();
    // With no defaults container to copy from, the tables start from the item defaults, so that
    // elements absent below still leave defined entries.
    if (HasNoDefaultsContainer()) {
        SetAllToItemDefaults();
    }
    const SEnumNameTable& goods = ProductTable();
    const SEnumNameTable& levels = PopulationLevelTable();
    if (ar.BeginElement("Products")) {
        for (int32 good = 0; good < kProductCount; ++good) {
            // A good ends in one of two ways: if it is not named it gets the per-level defaults,
            // if it is named all its levels start from the single entry record, and "ProductData"
            // then overrides the levels it names.
            std::copy(std::begin(d.m_PoolProducts), std::end(d.m_PoolProducts), m_Products[good]);
            if (!ar.BeginElement(goods.m_Names[good])) {
                continue;
            }
            std::fill(std::begin(m_Products[good]), std::end(m_Products[good]), d.m_PoolProductEntry);
            if (ar.BeginElement("ProductData")) {
                ReadLevelEntries(ar, m_Products[good], d.m_PoolProductEntry);
                ar.EndElement("ProductData");
            }
            ar.EndElement(goods.m_Names[good]);
        }
        ar.EndElement("Products");
    }
    ReadLevelLists(ar, "Items", "Items", levels, m_Items, d.m_PoolItems, d.m_PoolItemEntry);
    ReadLevelLists(ar, "ShipsPerLevel", "Ships", levels, m_ShipsPerLevel, d.m_PoolShips, d.m_PoolShipEntry);
    return true;
}

// Draws one entry of the given level. The random source is called once for the pick and a second
// time only for a good whose percentage range is not a single value; a level with nothing to draw
// uses up no random number.
bool CQuestDataRewardPool::Draw(int32 level, int32 amountLevel, const CQuestDataBalancing& balancing,
                                const QuestRandomSource& random, const LeaveOut& leaveOut,
                                SQuestPoolDraw& result) const
{
    // Cleared before any return, so a failed draw does not leave the result of an earlier one.
    result = SQuestPoolDraw();
    if (level < 0 || level >= kQuestLevelCount || !random) {
        return false;
    }
    const auto skipped = [&leaveOut](int32 kind, int32 id) { return leaveOut && leaveOut(kind, id); };
    // One walk for the sum and one for the pick, in the same order.
    const auto walk = [&](auto&& visit) {
        for (int32 good = 0; good < kProductCount; ++good) {
            const SQuestPoolProduct& entry = m_Products[good][level];
            if (entry.m_Amount != 0 && !skipped(QUEST_POOL_DRAW_PRODUCT, good)) {
                if (visit(PriorityWeight(balancing, entry.m_Priority), QUEST_POOL_DRAW_PRODUCT, good, entry.m_Amount)) {
                    return;
                }
            }
        }
        for (const SQuestPoolItem& item : m_Items[level]) {
            if (!skipped(QUEST_POOL_DRAW_ITEM, item.m_Item)) {
                if (visit(PriorityWeight(balancing, item.m_Priority), QUEST_POOL_DRAW_ITEM, item.m_Item, 1)) {
                    return;
                }
            }
        }
        for (const SQuestPoolShip& ship : m_ShipsPerLevel[level]) {
            if (!skipped(QUEST_POOL_DRAW_SHIP, ship.m_Ship)) {
                if (visit(PriorityWeight(balancing, ship.m_Priority), QUEST_POOL_DRAW_SHIP, ship.m_Ship, ship.m_Count)) {
                    return;
                }
            }
        }
    };
    int64 sum = 0;
    walk([&sum](int64 weight, int32, int32, int32) {
        sum += weight;
        return false;
    });
    // Also keeps the divisor of the next step above zero.
    if (sum <= 0) {
        return false;
    }
    const int64 drawn = Remainder(random(), sum);
    int64 running = 0;
    // The first entry at which the running sum reaches the drawn value is
    // taken, so a value of 0 takes the first drawable entry.
    walk([&](int64 weight, int32 kind, int32 id, int32 amount) {
        running += weight;
        if (running < drawn) {
            return false;
        }
        result.m_Kind = kind;
        result.m_Id = id;
        result.m_Amount = amount;
        return true;
    });
    // Items and ships are finished here, with an amount of 1 or the ship's own count; only goods
    // have their amount scaled below.
    if (result.m_Kind != QUEST_POOL_DRAW_PRODUCT) {
        return result.m_Kind != QUEST_POOL_DRAW_NONE;
    }
    // A good: its "Amount" percent of a percentage from the amount name's range, at least 1.
    SQuestPercentageRange range;
    // For a level outside the table the range stays 0 to 0, and the clamp at the end turns the
    // amount into 1.
    if (amountLevel >= 0 && amountLevel < kAmountLevelCount) {
        range = balancing.GetRewardAmountModulator(amountLevel);
    }
    int64 percentage = range.m_MinPercentage;
    // Equal limits would give a span of 0, which Remainder cannot divide by. The upper limit is
    // not reached: 80 to 120 has a span of 40 and yields 80..119.
    if (range.m_MaxPercentage != range.m_MinPercentage) {
        const int64 span = static_cast<int64>(range.m_MaxPercentage) - range.m_MinPercentage;
        percentage += Remainder(random(), span < 0 ? -span : span);
    }
    // An amount of 50 at 110 percent gives 55; 3 at 10 percent gives 0 after the division and is
    // raised to 1. The product is formed in 64 bits and limited before it is narrowed again.
    const int64 amount = static_cast<int64>(result.m_Amount) * percentage / 100;
    result.m_Amount = static_cast<int32>(std::clamp<int64>(amount, 1, std::numeric_limits<int32>::max()));
    return true;
}

void CQuestDataRewardPool::ReadContainerValues(CInOut& ar)
{
    SQuestItemDefaults& d = GetQuestItemDefaults();
    if (ar.BeginElement("Products")) {
        if (ar.BeginElement("ContainerValues")) {
            ReadRecord(ar, "ProductData", d.m_PoolProductEntry);
            ar.EndElement("ContainerValues");
        }
        if (ar.BeginElement("ProductData")) {
            // Needs the entry record read just above, as all 11 levels are first set from it.
            // Without "ProductData" the per-level records stay untouched.
            ReadLevelEntries(ar, d.m_PoolProducts, d.m_PoolProductEntry);
            ar.EndElement("ProductData");
        }
        ar.EndElement("Products");
    }
    ReadPoolListDefaults(ar, "Items", "Items", d.m_PoolItems, d.m_PoolItemEntry);
    ReadPoolListDefaults(ar, "ShipsPerLevel", "Ships", d.m_PoolShips, d.m_PoolShipEntry);
}

void CQuestDataShipReward::CopyFromDefaults()
{
    if (const CQuestDataShipReward* defaults = FindDefaultsGroup<CQuestDataShipReward>()) {
        *this = *defaults;
        return;
    }
    m_RewardShip = 0;
}

bool CQuestDataShipReward::Serialize(CInOut& ar)
{
    // As in the other groups, the defaults come first and the keys that are present replace them.
    CopyFromDefaults();
    Int(ar, "RewardShip", m_RewardShip);
    RecordList(ar, "RewardShipLoad", m_RewardShipLoad, GetQuestItemDefaults().m_RewardShipLoad);
    return true;
}
