#pragma once
// The header of a 16-bit mono PCM WAV image: RIFF "WAVE" with one "fmt "
// and one "data" chunk. Header-only, so writers need no audio library.

#include "platform/PlatformTypes.h"

#include <vector>

namespace Platform
{

constexpr uint32 kWaveHeaderBytes = 44;

// Appends the 44 header bytes for dataBytes of samples at rate.
inline void AppendMonoWaveHeader(std::vector<uint8>& out, uint32 rate, uint32 dataBytes)
{
    auto put = [&out](uint32 value, int32 bytes) {
        for (int32 i = 0; i < bytes; ++i)
            out.push_back(uint8(value >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
}

} // namespace Platform
