#pragma once
// Base64 (the standard alphabet with "=" padding) for the byte values of the service's answers.
#include "platform/PlatformTypes.h"

namespace Ov {
namespace Zabrel {

// Bytes outside the alphabet are skipped. Fails on a data character after
// "=", more than three "=", an incomplete last group, a group with a single
// data character, or a group that does not fit; on success size becomes the
// number of bytes written.
bool decodeBase64(const char* text, uint32 length, uint8* output, uint32& size);

} // namespace Zabrel
} // namespace Ov
