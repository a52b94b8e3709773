#pragma once
// Local wall-clock time for the names of log files. It never reaches the
// simulation. Tests pin it so that file names are known in advance.

#include "platform/PlatformTypes.h"

namespace Platform {

struct SLocalTime {
    int32 m_Year = 0;   // e.g. 2024
    int32 m_Month = 0;  // 1..12
    int32 m_Day = 0;    // 1..31
    int32 m_Hour = 0;   // 0..23
    int32 m_Minute = 0; // 0..59
    int32 m_Second = 0; // 0..60
    int32 m_DayOfWeek = 0; // 0 = Sunday
};

// Fills out with the current local time; false when the system can not tell.
bool GetLocalTime(SLocalTime& out);

// Seconds since 1970-01-01 00:00 UTC.
int64 GetCalendarSeconds();

// A replacement source for tests; null goes back to the system clock.
using LocalTimeSource = bool (*)(SLocalTime& out);
void SetLocalTimeSource(LocalTimeSource source);

} // namespace Platform

namespace Platform {

// Easter Sunday (Gregorian computus; Julian before 1583) or the day before
// or after it within the same month.
bool IsEasterDay(const SLocalTime& date);
// The same for today's local date; false when the system can not tell.
bool IsEasterDay();

} // namespace Platform
