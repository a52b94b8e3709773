/*
 * Turns a condition's parameter text into one sub id or all of them, reads the matching sum from
 * the game statistics and narrows it to 32 bits.
 */
#include "online/ProfileConditions.h"

#include "Game/GameStats.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace
{

// A decimal sub id; false for text that is not a whole 32-bit number.
bool ParseSubId(const CZQString& text, int32& subId)
{
    const char* begin = text.GetString();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    // Refuses text without digits, with more than blanks after the number, or out of range: "12 "
    // gives 12, "12x" and "99999999999" give false. Where long has 32 bits, strtol clamps to a
    // value that passes the limits, so only errno shows the overflow.
    if (end == begin || end == nullptr || *end != '\0' || errno == ERANGE ||
        value < std::numeric_limits<int32>::min() || value > std::numeric_limits<int32>::max())
        return false;
    subId = static_cast<int32>(value);
    return true;
}

} // namespace

int32 GetProfileConditionValue(int32 /*context*/, const CZQString& parameter, const CGameStats& stats,
                               int32 valueType, int32 difficulty)
{
    CZQString trimmed = parameter;
    trimmed.Trim();
    const bool everySubId = trimmed.IsEmpty();
    int32 subId = 0;
    if (!everySubId && !ParseSubId(trimmed, subId))
        return 0;
    const bool oneDifficulty = difficulty >= 0 && difficulty <= 2;
    int64 value = 0;
    bool found = false;
    if (everySubId)
        found = oneDifficulty ? stats.GetSumOfType(difficulty, valueType, value)
                              : stats.GetSumOfTypeAll(valueType, value);
    else
        found = oneDifficulty ? stats.GetSum(valueType, subId, difficulty, value)
                              : stats.GetSumAllDifficulties(valueType, subId, value);
    if (!found)
        return 0;
    // The sum has 64 bits; a plain cast could turn 3000000000 negative, while the clamp gives
    // 2147483647.
    return static_cast<int32>(std::clamp<int64>(value, std::numeric_limits<int32>::min(),
                                                std::numeric_limits<int32>::max()));
}
