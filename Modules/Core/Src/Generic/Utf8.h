#pragma once
// UTF-8 and wide (UTF-16) copies: an ill-formed sequence becomes U+FFFD.
#include "base/String.h"
#include "platform/PlatformTypes.h"

namespace Ov {

// A new NUL-terminated wide text from the base library's memory (PivraFree
// frees it); false when the text gives no characters.
bool utf8ToWide(const char* text, char16_t*& out);
// A new NUL-terminated UTF-8 text; false, with nothing allocated, when it fails.
bool wideToUtf8(const char16_t* text, char*& out);
// The same as strings of the base library; empty when the conversion fails.
Pivra::PivraString wideToUtf8String(const Pivra::PivraWideString& text);
Pivra::PivraWideString utf8ToWideString(const Pivra::PivraString& text);

} // namespace Ov
