#pragma once
// Values as request text, XML element escaping and the small decimal
// counts of the content service's answers.
#include "Modules/Core/Src/Generic/Any.h"
#include "base/String.h"

namespace Ov {
namespace Zabrel {

// False (output untouched) for Empty, byte buffers and unknown kinds.
bool AnyToWString(const Any& value, Pivra::PivraWideString& out);
bool AnyToString(const Any& value, Pivra::PivraString& out);
// True when a character was replaced by its entity.
bool escapeXml(Pivra::PivraWideString& text);
// The text becomes the decoded characters first..last (inclusive); true when an entity was decoded.
bool unescapeXml(uint32 first, uint32 last, Pivra::PivraWideString& text);

// Decimal digits from the start, kept in 8 bits; *end is set after the digits.
uint8 parseDecimalByte(const char* text, const char** end = nullptr);
uint8 parseDecimalByte(const char16_t* text, const char16_t** end = nullptr);

// The answers' texts: "true" in any case; leading blanks, an optional "-"
// and digits; digits from the first character (no digits give 0).
bool equalsTrueIgnoringCase(const Pivra::PivraWideString& text);
int64 parseSignedDecimal(const Pivra::PivraWideString& text);
uint64 parseUnsignedDecimal(const Pivra::PivraWideString& text);

} // namespace Zabrel
} // namespace Ov
