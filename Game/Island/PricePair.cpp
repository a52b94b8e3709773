/*
 * Gold and honour are always worked out side by side and never mix. Sums, differences and products
 * are formed in 64 bits and pass through SaturateToInt32, so they stop at the int32 limits instead
 * of wrapping.
 */
#include "Game/Island/PricePair.h"

#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdint>

// 3,000,000,000 becomes 2,147,483,647.
int32 SaturateToInt32(int64 value) { return static_cast<int32>(std::clamp<int64>(value, INT32_MIN, INT32_MAX)); }

CPricePair CPricePair::operator+(const CPricePair& other) const
{
    return {SaturateToInt32(static_cast<int64>(m_goldPrice) + other.m_goldPrice),
            SaturateToInt32(static_cast<int64>(m_honourPrice) + other.m_honourPrice)};
}

CPricePair CPricePair::operator-(const CPricePair& other) const
{
    return {SaturateToInt32(static_cast<int64>(m_goldPrice) - other.m_goldPrice),
            SaturateToInt32(static_cast<int64>(m_honourPrice) - other.m_honourPrice)};
}

CPricePair CPricePair::operator*(int32 factor) const
{
    return {SaturateToInt32(static_cast<int64>(m_goldPrice) * factor),
            SaturateToInt32(static_cast<int64>(m_honourPrice) * factor)};
}

int32 CPricePair::Clamp(int32 value, int32 lo, int32 hi)
{
    const int32 capped = value >= hi ? hi : value;
    // Checked last, so lo wins: value 5, lo 10, hi 3 gives capped 3, then 10.
    return lo > capped ? lo : capped;
}

bool CPricePair::Serialize(CInOut& ar)
{
    // A missing component keeps its value.
    ar.SerializeInt("m_goldPrice", m_goldPrice, CInOut::OPTIONAL);
    ar.SerializeInt("m_honourPrice", m_honourPrice, CInOut::OPTIONAL);
    // Reports success even when neither component was present.
    return true;
}

CPricePair ScalePricePair(const CPricePair& price, int32 factor) { return price * factor; }

CPricePair ScalePricePairPercent(const CPricePair& price, int32 percent)
{
    // Multiplying before dividing keeps precision: 199 at 50 percent is 9950 / 100 = 99, the
    // fraction dropped.
    return {SaturateToInt32(static_cast<int64>(price.m_goldPrice) * percent / 100),
            SaturateToInt32(static_cast<int64>(price.m_honourPrice) * percent / 100)};
}
