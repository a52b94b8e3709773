#pragma once
// Upgraded values: a group value read with the modifiers of the caller's
// active features applied, and the in-place appliers of the player-wide
// values.
//
// Why it is built this way:
// - The groups keep only the base values of the asset XML; every value that
//   a feature can change is read through one rule, so that production, costs,
//   tooltips and the AI all see the same number. The rule walks the list
//   once and allocates nothing; the caller keeps the list.
// - All absolute amounts are added first; the sum of all percentages then
//   applies to the base with the amounts added.
// - The integer product of the percentage sum and the base is formed in 64
//   bits and the result saturates to the 32-bit range: large bases or
//   percentages must not wrap into a value of the opposite sign. Division
//   truncates toward zero as before.

#include "engine/base/FixedPoint.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

class CFeatureDataContainer;
struct UpgradeModifier;

// The features active for an object or a player: a range of feature
// containers in list order, or none (the default). The entries are never null.
class SFeatureList {
public:
    SFeatureList() = default;
    SFeatureList(std::nullptr_t) {}
    SFeatureList(const CFeatureDataContainer* const* begin, const CFeatureDataContainer* const* end)
        : m_pBegin(begin), m_pEnd(begin != nullptr ? end : nullptr)
    {
    }
    SFeatureList(const std::vector<const CFeatureDataContainer*>& features)
        : m_pBegin(features.data()), m_pEnd(features.data() + features.size())
    {
    }
    SFeatureList(const std::vector<CFeatureDataContainer*>& features)
        : m_pBegin(features.data()),
          m_pEnd(m_pBegin + features.size())
    {
    }
    // A list held by the caller, or null for none.
    SFeatureList(const std::vector<CFeatureDataContainer*>* features)
        : SFeatureList(features != nullptr ? SFeatureList(*features) : SFeatureList())
    {
    }

    bool IsEmpty() const { return m_pBegin == m_pEnd; }
    const CFeatureDataContainer* const* begin() const { return m_pBegin; }
    const CFeatureDataContainer* const* end() const { return m_pEnd; }

private:
    const CFeatureDataContainer* const* m_pBegin = nullptr;
    const CFeatureDataContainer* const* m_pEnd = nullptr;
};

// The two sums of one key's modifiers over a feature list, in whole units.
struct SUpgradeSums {
    int64 m_Absolute = 0;
    int64 m_Percent = 0;

    void Add(const UpgradeModifier& modifier);
};

// The integer rule: (B + A) + (P * (B + A)) / 100, the product in 64 bits,
// the quotient truncated toward zero, the result saturated to 32 bits.
int32 ApplyUpgradeSums(int32 base, const SUpgradeSums& sums);
// The 20.12 rule: each amount counts whole units (shifted left by 12); the
// percentage applies as the 20.12 product of P and B, then the 20.12
// quotient by 100.
int64 ApplyUpgradeSumsFixed(int64 base, const SUpgradeSums& sums);

// Sums one key's modifiers: for each feature that has the feature group
// (groupOf), the modifier that modifierOf picks from it.
template <class TGroup, class TPick>
SUpgradeSums SumUpgradeModifiers(const SFeatureList& features, TGroup* (CFeatureDataContainer::*groupOf)() const,
                                 TPick&& modifierOf)
{
    SUpgradeSums sums;
    for (const CFeatureDataContainer* feature : features) {
        const TGroup* group = (feature->*groupOf)();
        if (group != nullptr) {
            sums.Add(modifierOf(*group));
        }
    }
    return sums;
}

// The getter forms of the rule, over one feature group and one of its
// modifier accessors.
template <class TGroup>
int32 UpgradeInt(int32 base, const SFeatureList& features, TGroup* (CFeatureDataContainer::*groupOf)() const,
                 const UpgradeModifier& (TGroup::*modifier)() const)
{
    if (features.IsEmpty()) {
        return base;
    }
    return ApplyUpgradeSums(
        base, SumUpgradeModifiers(features, groupOf, [modifier](const TGroup& group) -> const UpgradeModifier& {
            return (group.*modifier)();
        }));
}

template <class TGroup>
int32 UpgradeIndexedInt(int32 base, int32 index, const SFeatureList& features,
                        TGroup* (CFeatureDataContainer::*groupOf)() const,
                        const UpgradeModifier& (TGroup::*modifier)(int32) const)
{
    if (features.IsEmpty()) {
        return base;
    }
    return ApplyUpgradeSums(
        base, SumUpgradeModifiers(features, groupOf, [modifier, index](const TGroup& group) -> const UpgradeModifier& {
            return (group.*modifier)(index);
        }));
}

template <class TGroup>
int64 UpgradeFixed(int64 base, const SFeatureList& features, TGroup* (CFeatureDataContainer::*groupOf)() const,
                   const UpgradeModifier& (TGroup::*modifier)() const)
{
    if (features.IsEmpty()) {
        return base;
    }
    return ApplyUpgradeSumsFixed(
        base, SumUpgradeModifiers(features, groupOf, [modifier](const TGroup& group) -> const UpgradeModifier& {
            return (group.*modifier)();
        }));
}

// A 32-bit base counted in whole units, the result in 20.12.
template <class TGroup>
int64 UpgradeIntToFixed(int32 base, const SFeatureList& features, TGroup* (CFeatureDataContainer::*groupOf)() const,
                        const UpgradeModifier& (TGroup::*modifier)() const)
{
    return UpgradeFixed(static_cast<int64>(base) * kFixedOne, features, groupOf, modifier);
}

// The global upgrade appliers: each changes the caller's value by the
// modifiers of the same key in the active features; no features leave it.
void UpgradeShipLimit(int64& value, const SFeatureList& features);
void UpgradeUnitLimit(int64& value, const SFeatureList& features);
void UpgradeTributeSuccessPercentage(int32& value, const SFeatureList& features);
void UpgradeTributeCooldown(int32& value, const SFeatureList& features);
void UpgradeMaxTributeAmount(int32& value, const SFeatureList& features);
void UpgradeIngratiateSuccessPercentage(int32& value, const SFeatureList& features);
void UpgradeIngratiateCooldown(int32& value, const SFeatureList& features);
void UpgradeIntimidateSuccessPercentage(int32& value, const SFeatureList& features);
void UpgradeIngratiateReputationBonus(int32& value, const SFeatureList& features);
void UpgradeIntimidateCooldown(int32& value, const SFeatureList& features);
void UpgradeIntimidateReputationBonus(int32& value, const SFeatureList& features);
void UpgradeDoctorHealingTime(int32& value, const SFeatureList& features);
void UpgradeCorsairTradeDuration(int32& value, const SFeatureList& features);
void UpgradeAmbassadorUpgradeRightBonus(int32& value, const SFeatureList& features);
void UpgradeBeggarUpgradeRightBonus(int32& value, const SFeatureList& features);
void UpgradeCorsairShipTradePrice(int32& value, const SFeatureList& features);
