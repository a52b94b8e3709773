#pragma once
// Upper case of UTF-16 code units of the Basic Multilingual Plane by the
// Unicode tables, whatever the process's locale. Surrogates, and units
// whose upper case lies outside the plane, stay as they are.
#include "platform/PlatformTypes.h"

namespace Platform {

char16_t UpperCaseUnit(char16_t unit);

} // namespace Platform
