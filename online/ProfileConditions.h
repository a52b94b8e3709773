#pragma once
// The current value of a medal's or title's statistic condition for a
// profile. No stored layout says how a condition names its statistic; the
// rule kept here:
// - "ValueType" is the statistic's value type and "ValueTypeParameter" its
//   sub id as a decimal number; an empty parameter takes every sub id of the
//   type;
// - the value is read from the summed table of the profile's statistics;
// - a "Difficulty" of 0 to 2 reads that difficulty only, any other value
//   sums over every difficulty the statistics hold.
// The profile's statistics keep no context of their own, so the condition's
// "Context" does not select anything here.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CGameStats;

// The value, clamped to 32 bits; 0 when the statistics hold nothing for it
// or the parameter is no number.
int32 GetProfileConditionValue(int32 context, const CZQString& parameter, const CGameStats& stats, int32 valueType,
                               int32 difficulty);
