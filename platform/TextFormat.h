#pragma once
// Narrow text formatting and number parsing that never depend on the user's
// locale: saved files, settings and logs must read the same everywhere, so
// "%f" always gives "1.000000" and "1.5" always parses as one and a half.
// Formatting and parsing run against a private "C" locale object of the
// calling thread; the process locale is never changed.

#include "platform/PlatformTypes.h"

#include <cstdarg>
#include <cstddef>

namespace Platform
{

// snprintf semantics: writes at most count - 1 characters plus a NUL (nothing
// when count is 0) and returns the length the whole output would have, or a
// negative value on a format error.
int FormatNarrowV(char* buffer, size_t count, const char* format, va_list args);
int FormatNarrow(char* buffer, size_t count, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Number parsers. Each skips leading white space (space, \t, \n, \v, \f, \r),
// accepts an optional sign ('-' only where the type is signed) and needs at
// least one digit. On success it stores the value, sets *end (when given) to
// the first character after the number and returns true; on no digits or an
// out-of-range value it returns false and leaves value and *end unchanged.
// base is 10 or 16 (16 accepts an optional "0x" prefix), or 0 for C rules.
bool ParseInt64(const char* text, int64& value, const char** end = nullptr, int base = 10);
bool ParseUInt64(const char* text, uint64& value, const char** end = nullptr, int base = 10);
bool ParseInt32(const char* text, int32& value, const char** end = nullptr, int base = 10);
bool ParseUInt32(const char* text, uint32& value, const char** end = nullptr, int base = 10);
// Decimal or exponent notation with '.' as the separator, "inf" and "nan"
// as strtod knows them; out of range (overflow) is a failure.
bool ParseDouble(const char* text, double& value, const char** end = nullptr);
bool ParseFloat(const char* text, float& value, const char** end = nullptr);

// Wide forms of the integer parsers: only ASCII digits, signs and white space count.
bool ParseInt64(const WCHAR* text, int64& value, const WCHAR** end = nullptr, int base = 10);
bool ParseUInt64(const WCHAR* text, uint64& value, const WCHAR** end = nullptr, int base = 10);
bool ParseInt32(const WCHAR* text, int32& value, const WCHAR** end = nullptr, int base = 10);
bool ParseUInt32(const WCHAR* text, uint32& value, const WCHAR** end = nullptr, int base = 10);

} // namespace Platform
