#pragma once
// Writing of compressed sound files (MPEG layer III) through libsndfile, for
// the data generators.

#include "platform/PlatformTypes.h"

#include <cstdint>

namespace Platform
{

// Writes 16-bit mono PCM as an MPEG layer III file; false when the file does
// not open or the encoder is missing.
bool WriteMp3File(const char* path, const int16_t* pcm, int32 frames, int32 rate);

} // namespace Platform
