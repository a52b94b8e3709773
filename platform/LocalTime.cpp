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
    return true;
}
} // namespace

bool GetLocalTime(SLocalTime& out)
{
    LocalTimeSource source = s_Source.load();
    return source ? source(out) : SystemLocalTime(out);
}

void SetLocalTimeSource(LocalTimeSource source)
{
    s_Source.store(source);
}

} // namespace Platform
