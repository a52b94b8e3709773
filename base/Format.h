#pragma once
// The base library's printf engines for narrow and wide (UTF-16) text. They
// cut the output to the buffer and always answer the complete length.
#include "platform/PlatformTypes.h"

#include <cstdarg>

namespace Pivra {

uint32 FormatText(char* buffer, uint32 size, const char* format, va_list arguments);
uint32 FormatWideText(char16_t* buffer, uint32 size, const char16_t* format, va_list arguments);
uint32 PrintText(char* buffer, uint32 size, const char* format, ...);
uint32 PrintWideText(char16_t* buffer, uint32 size, const char16_t* format, ...);

// A format of count float conversions such as "%8.3f %8.3f" in a 128-character buffer.
int32 BuildFloatFormat(char* buffer, uint32 width, uint32 precision, uint32 count, bool fixed);
int32 BuildWideFloatFormat(char16_t* buffer, uint32 width, uint32 precision, uint32 count, bool fixed);

} // namespace Pivra
