#pragma once
// A price in the game's two currencies. Plain integers: prices are
// simulation state and every participant must compute the same ones.

#include "platform/PlatformTypes.h"

class CInOut;

class CPricePair
{
public:
    CPricePair() = default;
    CPricePair(int32 gold, int32 honour) : m_goldPrice(gold), m_honourPrice(honour) {}

    CPricePair operator+(const CPricePair& other) const;
    CPricePair operator-(const CPricePair& other) const;
    CPricePair& operator+=(const CPricePair& other) { return *this = *this + other; }
    CPricePair& operator-=(const CPricePair& other) { return *this = *this - other; }
    // Both components times the factor, saturated to the 32-bit range.
    CPricePair operator*(int32 factor) const;
    // Both components divided by 100, truncating towards zero.
    CPricePair DividedBy100() const { return {m_goldPrice / 100, m_honourPrice / 100}; }
    bool operator==(const CPricePair&) const = default;

    // hi when the value is at least hi, then lo when lo is above that: lo wins over hi.
    static int32 Clamp(int32 value, int32 lo, int32 hi);

    // "m_goldPrice" and "m_honourPrice".
    bool Serialize(CInOut& ar);

    int32 m_goldPrice = 0;
    int32 m_honourPrice = 0;
};

// Both components times the factor (an amount of units), saturated.
CPricePair ScalePricePair(const CPricePair& price, int32 factor);
// p x percent / 100 per component, the product in 64 bits and the result
// saturated to the 32-bit range (extreme data would overflow 32 bits).
CPricePair ScalePricePairPercent(const CPricePair& price, int32 percent);
// The int32 nearest to a 64-bit value.
int32 SaturateToInt32(int64 value);
