/*
 * Makes a complete WAV file in memory, so that tests need no sound files, and measures what a
 * mixer rendered. The header and the sine samples go through one byte writer into a single growing
 * buffer. The two measures step through one channel of interleaved samples, one for loudness and
 * one for pitch, and need the channel count the sound was rendered with.
 */
#pragma once
// Generated 16-bit PCM WAV images and measures of rendered PCM.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ToneWave
{
// Writes the lowest byte first, as WAV requires, on any host: 0x1234 in two bytes becomes 34 12.
inline void Put(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A sine of the frequency, in every channel alike.
inline std::vector<unsigned char> Make(double frequency, int rate, int frames, int channels = 1,
                                       double amplitude = 0.5)
{
    std::vector<unsigned char> out;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file: 4410 mono frames are 8820 data
    // bytes, giving 8856.
    Put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(channels), 2);
    Put(out, static_cast<uint32_t>(rate), 4);
    Put(out, static_cast<uint32_t>(rate * channels * 2), 4);
    Put(out, static_cast<uint32_t>(channels * 2), 2);
    Put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put(out, dataBytes, 4);
    for (int f = 0; f < frames; ++f) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequency * f / rate);
        // An amplitude above 1 would not fit in 16 bits.
        const auto s = static_cast<int16_t>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c)
            Put(out, static_cast<uint16_t>(s), 2);
    }
    return out;
}

// RMS of one channel of interleaved PCM, 0..1.
inline double Rms(const std::vector<int16_t>& pcm, int channels, int channel)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < pcm.size(); i += static_cast<size_t>(channels)) {
        const double v = pcm[i] / 32768.0;
        sum += v * v;
        ++n;
    }
    // No samples give 0 instead of a division by zero.
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Sign changes of one channel.
inline int ZeroCrossings(const std::vector<int16_t>& pcm, int channels, int channel)
{
    int count = 0;
    int previous = 0;
    for (size_t i = static_cast<size_t>(channel); i < pcm.size(); i += static_cast<size_t>(channels)) {
        // Values within 64 of zero have no sign, so faint noise adds no crossings. The last clear
        // sign is remembered: 500, 10, -500 counts once.
        const int sign = pcm[i] > 64 ? 1 : pcm[i] < -64 ? -1 : 0;
        if (sign != 0 && previous != 0 && sign != previous)
            ++count;
        if (sign != 0)
            previous = sign;
    }
    return count;
}
} // namespace ToneWave
