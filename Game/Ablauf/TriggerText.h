#pragma once
// Number reading shared by the trigger file parser and the engine's
// parameter look-ups.

#include "platform/PlatformTypes.h"

#include <algorithm>
#include <climits>
#include <string_view>

// The C library's decimal reading: leading white space, a sign, the digits
// up to the first other character; no digits give 0. Values beyond 32 bits
// hold at its ends instead of overflowing.
inline int32 TriggerReadDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64>(value * 10 + (text[i] - '0'), static_cast<int64>(INT32_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int32>(std::clamp<int64>(value, INT32_MIN, INT32_MAX));
}
