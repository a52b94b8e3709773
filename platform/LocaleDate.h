#pragma once
// A date in the user's own conventions, for what the game shows only.

#include "platform/PlatformTypes.h"

#include <string>

namespace Platform {

// The day of the time (seconds since 1970) in the user's time zone as the
// user's locale writes a date ("%x"), in UTF-16; empty when it has none.
std::u16string FormatUserDate(int64 time);

} // namespace Platform
