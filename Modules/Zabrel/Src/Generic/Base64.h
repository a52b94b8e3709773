#pragma once
// Base64 (the standard alphabet with "=" padding) for the byte values the service exchanges.
#include "base/String.h"
#include "platform/PlatformTypes.h"

namespace Ov {
namespace Zabrel {

// Bytes outside the alphabet are skipped. Fails on a data character after
// "=", more than three "=", an incomplete last group, a group with a single
// data character, or a group that does not fit; on success size becomes the
// number of bytes written.
bool decodeBase64(const char* text, uint32 length, uint8* output, uint32& size);
// The standard alphabet with "=" padding, no line breaks.
Pivra::PivraString encodeBase64(const uint8* bytes, uint32 count);

} // namespace Zabrel
} // namespace Ov
