/*
 * Reads the wall clock and tells whether a date falls around Easter. The broken-down time comes
 * from a replaceable source kept in an atomic pointer, and the check for today goes through it
 * too, so a pinned time also steers that answer. The count of calendar seconds asks the system
 * directly and ignores the replacement.
 */
#include "platform/LocalTime.h"

#include <atomic>
#include <ctime>

namespace Platform {

namespace {
std::atomic<LocalTimeSource> s_Source{nullptr};

bool SystemLocalTime(SLocalTime& out)
{
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return false;
    std::tm parts {};
    if (!localtime_r(&now, &parts))
        return false;
    out.m_Year = parts.tm_year + 1900;
    out.m_Month = parts.tm_mon + 1;
    out.m_Day = parts.tm_mday;
    out.m_Hour = parts.tm_hour;
    out.m_Minute = parts.tm_min;
    out.m_Second = parts.tm_sec;
    out.m_DayOfWeek = parts.tm_wday;
    return true;
}
} // namespace

bool GetLocalTime(SLocalTime& out)
{
    // Loaded once, so that a reset to null on another thread cannot slip in between the test and
    // the call.
    LocalTimeSource source = s_Source.load();
    return source ? source(out) : SystemLocalTime(out);
}

int64 GetCalendarSeconds()
{
    return static_cast<int64>(std::time(nullptr));
}

void SetLocalTimeSource(LocalTimeSource source)
{
    s_Source.store(source);
}

} // namespace Platform

namespace Platform {

namespace {

// Month (3 or 4) and day of Easter Sunday.
void EasterSunday(int32 year, int32& month, int32& day)
{
    if (year < 1583) {
        const int32 a = year % 4, b = year % 7, c = year % 19;
        const int32 d = (19 * c + 15) % 30;
        const int32 e = (2 * a + 4 * b - d + 34) % 7;
        month = (d + e + 114) / 31;
        day = (d + e + 114) % 31 + 1;
        return;
    }
    // For 2024: a = 10, h = 4, l = 5 and m = 0, so the sum is 123; 123 / 31 = 3 and 123 % 31 + 1 =
    // 31 give March 31.
    const int32 a = year % 19, b = year / 100, c = year % 100;
    const int32 d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int32 h = (19 * a + b - d - g + 15) % 30;
    const int32 i = c / 4, k = c % 4;
    const int32 l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int32 m = (a + 11 * h + 22 * l) / 451;
    month = (h + l - 7 * m + 114) / 31;
    day = (h + l - 7 * m + 114) % 31 + 1;
}

} // namespace

bool IsEasterDay(const SLocalTime& date)
{
    int32 month = 0;
    int32 day = 0;
    EasterSunday(date.m_Year, month, day);
    // The month has to match too: with Easter on March 31, 2024, March 30 passes and April 1 does
    // not.
    return date.m_Month == month && date.m_Day >= day - 1 && date.m_Day <= day + 1;
}

bool IsEasterDay()
{
    SLocalTime now;
    return GetLocalTime(now) && IsEasterDay(now);
}

} // namespace Platform
