/*
 * Turns an asset's target group into three chains of object filters, each with its head inside the
 * object and the rest on the heap. The constructor copies the plain values, then passes nine match
 * records, three per chain, to BuildChain. ConvertMatch translates a record's flag numbers into
 * the filter's two bit words, and its return value decides whether BuildChain allocates another
 * filter. The destructor gives each head to DeleteChain, which frees just the heap part.
 */
#include "Game/Island/Target.h"

#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"

namespace
{
enum EMatchFlag : int32 {
    FLAG_MY = 0,
    FLAG_FOREIGN = 1,
    FLAG_ENEMY = 2,
    FLAG_PACT = 3,
    FLAG_NEUTRAL = 4,
    FLAG_CHECKPROPERTY = 5,
    FLAG_CHECKNOTPROPERTY = 6,
    FLAG_CHECKGUID = 7,
    FLAG_CHECKNOTGUID = 8,
    FLAG_ANDNEXT = 9,
    FLAG_ORNEXT = 10,
    FLAG_ANDNOTNEXT = 11,
    FLAG_ORNOTNEXT = 12,
    FLAG_TREE = 13,
    FLAG_COLLECTABLE = 14,
    FLAG_ISMOVING = 15,
    FLAG_NOTSELF = 16,
    FLAG_ESCORTABLE = 28,
};

// Flags whose condition bits are simply added, with their bits.
constexpr std::pair<int32, uint32> kConditionBits[] = {
    {14, 0x800000},   {15, 0x80},      {17, 0x100},     {18, 0x200},      {19, 0x400},      {20, 0x800},
    {21, 0x4000},     {22, 0x10000},   {23, 0x20000},   {24, 0x40000},    {26, 0x100000},   {25, 0x200000},
    {27, 0x400000},   {29, 0x2000000}, {30, 0x4000000}, {31, 0x8000000},  {32, 0x10000000},
};
// The join bits 1, 2, 4 and 8, which ConvertMatch sets in m_GameFlags.
constexpr uint32 kCombinationBits = 0xF;

// Flag numbers run across 32-bit words: flag 28 is bit 28 of word 0, flag 32 is bit 0 of word 1. A
// number outside 0 to 63 reads as not set, so the index stays within the first two words.
bool Has(const CTargetMatch& match, int32 flag)
{
    return flag >= 0 && flag < 64 && (match.m_Flags[flag / 32] & (1u << (flag % 32))) != 0;
}

} // namespace

void CTarget::DeleteChain(CHandleMatchInfo& head)
{
    const CMatchInfo* next = head.m_Next;
    // The head is detached first, so a second call finds no chain and does nothing.
    head.m_Next = nullptr;
    while (next) {
        const auto* filter = static_cast<const CHandleMatchInfo*>(next);
        // The successor is read before the delete, because the link lives in the filter being
        // freed.
        next = filter->m_Next;
        delete filter;
    }
}

bool CTarget::ConvertMatch(const CTargetMatch& match, CHandleMatchInfo& filter)
{
    filter.m_MatchFlags = 0;
    filter.m_GameFlags = 0;
    switch (match.m_ObjectType) {
    case 1: filter.m_RegistryMask = 2; break;
    case 2: filter.m_RegistryMask = 4; break;
    case 3: filter.m_RegistryMask = 8; break;
    default: filter.m_RegistryMask = 1; break;
    }
    filter.m_MatchGUID = match.m_CheckGUID;
    filter.m_MatchGroupID = match.m_CheckProperty;
    filter.m_BuildingType = match.m_CheckBuildingType;
    uint32& identity = filter.m_MatchFlags;
    uint32& condition = filter.m_GameFlags;
    // The relation: the first of My, Foreign, Enemy, Pact, Escortable.
    if (Has(match, FLAG_MY))
        identity = 2;
    else if (Has(match, FLAG_FOREIGN))
        identity = 128;
    else if (Has(match, FLAG_ENEMY))
        condition = 16;
    else if (Has(match, FLAG_PACT))
        condition = 32;
    else if (Has(match, FLAG_ESCORTABLE))
        condition = 0x1000000;
    // Neutral stands outside the relation's else chain and is added to it: Enemy with Neutral
    // gives 16 | 0x40 = 0x50.
    if (Has(match, FLAG_NEUTRAL))
        condition |= 0x40;
    // If a record sets both the check and its negation, the positive check wins; the property pair
    // below works the same way.
    if (Has(match, FLAG_CHECKGUID))
        identity |= 1;
    else if (Has(match, FLAG_CHECKNOTGUID))
        identity |= 0x20;
    if (Has(match, FLAG_CHECKPROPERTY))
        identity |= 0x800;
    else if (Has(match, FLAG_CHECKNOTPROPERTY))
        identity |= 0x1000;
    if (Has(match, FLAG_TREE))
        identity |= 0x2000;
    if (Has(match, FLAG_NOTSELF))
        identity |= 0x40;
    for (const auto& [flag, bit] : kConditionBits)
        if (Has(match, flag))
            condition |= bit;
    // At most one join bit is set, tested in the order And, Or, AndNot, OrNot. Returning true
    // obliges the caller to supply the filter that the bit refers to.
    if (Has(match, FLAG_ANDNEXT)) {
        condition |= 1;
        return true;
    }
    if (Has(match, FLAG_ORNEXT)) {
        condition |= 4;
        return true;
    }
    if (Has(match, FLAG_ANDNOTNEXT)) {
        condition |= 2;
        return true;
    }
    if (Has(match, FLAG_ORNOTNEXT)) {
        condition |= 8;
        return true;
    }
    return false;
}

void CTarget::BuildChain(CHandleMatchInfo& head, const CTargetMatch* records)
{
    CHandleMatchInfo* filter = &head;
    for (int32 i = 0; i < kChainLength; ++i) {
        if (!ConvertMatch(records[i], *filter))
            return;
        // The last record may still ask for a successor. Clearing its join bits keeps the rule
        // that a filter with such a bit has another one behind it.
        if (i + 1 == kChainLength) {
            // No fourth filter is ever looked for.
            filter->m_GameFlags &= ~kCombinationBits;
            return;
        }
        auto* next = new CHandleMatchInfo();
        filter->m_Next = next;
        filter = next;
    }
}

CTarget::CTarget(const CPropertyDataContainer* asset)
{
    const CPropertyDataTarget* group = asset ? asset->GetTarget() : nullptr;
    // The GUID is taken even from an asset without a target group; the other fields then keep
    // their defaults.
    if (asset) {
        bool hasStandard = false;
        m_AssetGUID = asset->GetStandardGUID(hasStandard);
    }
    if (!group)
        return;
    m_MouseIconTarget = group->GetMouseIconTarget();
    m_MouseIconDisable = group->GetMouseIconDisable();
    m_PositionCheck = group->GetPositionCheck();
    m_PositionMouseIcon = group->GetPositionMouseIcon();
    m_PositionCheckDisable = group->GetPositionCheckDisable();
    m_PositionMouseIconDisable = group->GetPositionMouseIconDisable();
    m_MouseIconMode = group->GetMouseIconMode();
    m_ActionID = group->GetActionID();
    m_ModeExclusive = group->GetModeExclusive();
    // The group's matches are one flat list: chain 1 takes the records 3, 4 and 5.
    for (int32 chain = 0; chain < kChainCount; ++chain) {
        const CTargetMatch records[kChainLength] = {group->GetMatch(chain * kChainLength),
                                                    group->GetMatch(chain * kChainLength + 1),
                                                    group->GetMatch(chain * kChainLength + 2)};
        BuildChain(m_Chains[chain], records);
    }
}

CTarget::~CTarget()
{
    for (CHandleMatchInfo& head : m_Chains)
        DeleteChain(head);
}
