/*
 * Applies the summed modifiers of a feature list to a base value, in a saturating 32-bit integer
 * form and in a wrapping 20.12 form. The player-wide functions at the end each name a feature
 * group and one of its modifiers, and ApplyInPlace picks the form by the type of the value: int32
 * goes to UpgradeInt, int64 to UpgradeFixed. Those collect an SUpgradeSums from the list, which
 * the matching ApplyUpgradeSums function turns into the result.
 */
#include "data/UpgradedValue.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"

#include <algorithm>
#include <limits>

namespace {

// Clamps to the int32 range but keeps the 64-bit type, so the caller can go on adding and
// multiplying without overflow.
int64 Saturate32(int64 value)
{
    return std::clamp<int64>(value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
}

} // namespace

void SUpgradeSums::Add(const UpgradeModifier& modifier)
{
    (modifier.m_Percental ? m_Percent : m_Absolute) += modifier.m_Value;
}

int32 ApplyUpgradeSums(int32 base, const SUpgradeSums& sums)
{
    // Each sum saturates first, so the product of two 32-bit magnitudes
    // always fits in 64 bits.
    const int64 value = Saturate32(static_cast<int64>(base) + Saturate32(sums.m_Absolute));
    // With base 200, an absolute sum of 50 and a percent sum of 10, value is 250 and the result
    // 250 + 2500 / 100 = 275. A percent sum of -150 gives 250 - 375 = -125, so the result is not
    // held at zero.
    const int64 percent = Saturate32(sums.m_Percent);
    return static_cast<int32>(Saturate32(value + (percent * value) / 100));
}

int64 ApplyUpgradeSumsFixed(int64 base, const SUpgradeSums& sums)
{
    // The base is already in 20.12 while the sums count whole units, hence the shift: an absolute
    // sum of 3 becomes 12288.
    const int64 value = FixedWrapAdd(base, FixedWrapShl(sums.m_Absolute, 12));
    const int64 percent = FixedWrapShl(sums.m_Percent, 12);
    // Percent and divisor both carry the 4096 scale, so it cancels out. For a base of 8192 (2.0)
    // and 50 percent the product is 100.0, the quotient 1.0 and the result 12288 (3.0).
    const int64 product = FixedMul64(percent, value);
    return FixedWrapAdd(value, FixedDiv(product, 100 * kFixedOne));
}

namespace {

template <class TGroup>
void ApplyInPlace(int32& value, const SFeatureList& features, TGroup* (CFeatureDataContainer::*groupOf)() const,
                  const UpgradeModifier& (TGroup::*modifier)() const)
{
    value = UpgradeInt(value, features, groupOf, modifier);
}

// Taken for int64 values, which are treated as 20.12 numbers. A plain count held in an int64 would
// get its absolute amounts 4096 times too large.
template <class TGroup>
void ApplyInPlace(int64& value, const SFeatureList& features, TGroup* (CFeatureDataContainer::*groupOf)() const,
                  const UpgradeModifier& (TGroup::*modifier)() const)
{
    value = UpgradeFixed(value, features, groupOf, modifier);
}

} // namespace

// The two limits are int64 and so follow the 20.12 rule; changing the parameter to int32 would
// switch the arithmetic without any compile error here.
void UpgradeShipLimit(int64& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetUnitLimitUpgrade,
                 &CFeatureDataUnitLimitUpgrade::GetShipLimit);
}
void UpgradeUnitLimit(int64& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetUnitLimitUpgrade,
                 &CFeatureDataUnitLimitUpgrade::GetUnitLimit);
}
// The value is a percentage itself, yet a percental modifier still scales it: 40 with a sum of 10
// percent becomes 44, while an absolute 10 makes it 50.
void UpgradeTributeSuccessPercentage(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetTributeUpgrade,
                 &CFeatureDataTributeUpgrade::GetTributeSuccessPercentage);
}
void UpgradeTributeCooldown(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetTributeUpgrade,
                 &CFeatureDataTributeUpgrade::GetTributeCooldown);
}
void UpgradeMaxTributeAmount(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetTributeUpgrade,
                 &CFeatureDataTributeUpgrade::GetMaxTributeAmount);
}
void UpgradeIngratiateSuccessPercentage(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetIngratiateSuccessPercentage);
}
void UpgradeIngratiateCooldown(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetIngratiateCooldown);
}
void UpgradeIntimidateSuccessPercentage(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetIntimidateSuccessPercentage);
}
void UpgradeIngratiateReputationBonus(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetIngratiateReputationBonus);
}
void UpgradeIntimidateCooldown(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetIntimidateCooldown);
}
void UpgradeIntimidateReputationBonus(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetIntimidateReputationBonus);
}
void UpgradeDoctorHealingTime(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDoctorUpgrade,
                 &CFeatureDataDoctorUpgrade::GetDoctorHealingTime);
}
void UpgradeCorsairTradeDuration(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                 &CFeatureDataDiplomacyUpgrade::GetCorsairTradeDuration);
}
// With a base of 0, percentages have an effect only if some feature also adds an absolute amount,
// because they scale the sum of both.
void UpgradeAmbassadorUpgradeRightBonus(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetGlobalUpgrade,
                 &CFeatureDataGlobalUpgrade::GetAmbassadorUpgradeRightBonus);
}
void UpgradeBeggarUpgradeRightBonus(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetGlobalUpgrade,
                 &CFeatureDataGlobalUpgrade::GetBeggarUpgradeRightBonus);
}
void UpgradeCorsairShipTradePrice(int32& value, const SFeatureList& features)
{
    ApplyInPlace(value, features, &CFeatureDataContainer::GetShipTradeUpgrade,
                 &CFeatureDataShipTradeUpgrade::GetCorsairShipTradePrice);
}
