#pragma once
// Random (version 4) UUIDs for names that must be unique per call.

#include <string>

namespace Platform {

// 36 characters, lower-case hexadecimal, hyphens after characters 8, 13, 18
// and 23; empty when the system has no random bytes to give.
std::string CreateUuidText();

} // namespace Platform
