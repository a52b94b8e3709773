#pragma once
// UTF-16 text helpers. The engine's wide text is UTF-16 (char16_t) as on the
// platform it was designed for, while wchar_t here is 32 bits and the C
// library's wide functions follow the user's locale. So nothing in here goes
// through wchar_t: lengths, copies, conversions and the wide printf are our
// own and behave the same on every machine.
//
// Two conversions exist on purpose:
// - Latin-1 (byte b <-> U+00b, wide to narrow keeps the low 8 bits) is how the
//   engine's narrow and wide strings convert into each other;
// - UTF-8 <-> UTF-16 is how wide file names meet the Linux file system.

#include "platform/PlatformTypes.h"
#include "platform/TextFormat.h"

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Platform
{

// Units before the NUL; 0 for a null pointer.
size_t WideLength(const WCHAR* text);
// Compares unit by unit as unsigned values; null counts as the empty text. <0, 0 or >0.
int WideCompare(const WCHAR* a, const WCHAR* b);
// Copies src (null = empty) into dst of count units, cut to count - 1 units
// and always NUL-terminated when count > 0. Returns the units copied.
size_t WideCopy(WCHAR* dst, size_t count, const WCHAR* src);

// Latin-1: each byte b becomes U+00b. len -1 = up to the NUL.
std::u16string Latin1ToWide(const char* text, ptrdiff_t len = -1);
// Keeps the low 8 bits of every unit. len -1 = up to the NUL.
std::string WideToLatin1(const WCHAR* text, ptrdiff_t len = -1);

// What a UTF conversion does with input that is not well formed.
enum class EUtfInvalid
{
    // Each ill-formed sequence (maximal subpart) becomes U+FFFD.
    Replace,
    // Lossless for file names: an undecodable byte b of UTF-8 becomes the lone
    // surrogate U+DC00+b, and such a lone surrogate (U+DC80..U+DCFF) turns back
    // into the byte; other lone surrogates become U+FFFD.
    Escape,
};

// len -1 = up to the NUL. Surrogate pairs become 4-byte sequences.
std::string Utf16ToUtf8(const WCHAR* text, ptrdiff_t len = -1, EUtfInvalid invalid = EUtfInvalid::Replace);
std::u16string Utf8ToUtf16(const char* text, ptrdiff_t len = -1, EUtfInvalid invalid = EUtfInvalid::Replace);
// True when the text is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool IsValidUtf8(const char* text, ptrdiff_t len = -1);

// printf for UTF-16 formats, with the conventions of the engine's original
// platform: %s and %c take wide text / a wide character, %S and %C narrow
// ones; 'l' (or 'w') forces wide and 'h' narrow for s, S, c, C. Flags - + space
// # 0, width and precision (also '*'), conversions d i u o x X e E f F g G a A
// p %, length modifiers hh h l ll L j z t I I32 I64. Integer length modifiers
// mean this platform's types (l = long). Numbers are formatted in the C locale.
// A null string prints "(null)". %n is not supported: its pointer is consumed
// and nothing is stored. An unknown conversion is copied to the output as it
// stands.
// Truncation as snprintf: at most count - 1 units plus a NUL are written
// (nothing when count is 0); returns the length the whole output would have.
int FormatWideV(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
int FormatWide(WCHAR* buffer, size_t count, const WCHAR* format, ...);

} // namespace Platform
