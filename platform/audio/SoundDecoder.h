#pragma once
// Decoding of sound files (WAV, FLAC, Ogg Vorbis) into 16-bit PCM through
// libsndfile's virtual I/O, from a memory image or through file callbacks.

#include "platform/audio/AudioLayer.h"

#include <cstdint>
#include <vector>

namespace Platform
{

struct DecodedSound
{
    int32 channels = 0;
    int32 rate = 0;
    // Interleaved frames.
    std::vector<int16_t> pcm;
};

// False when the image is no sound libsndfile reads; the format comes from
// the content.
bool DecodeSoundImage(const void* data, int32 size, DecodedSound& out);

// A file read piecewise through the layer's file callbacks.
class CStreamDecoder
{
public:
    CStreamDecoder() = default;
    CStreamDecoder(const CStreamDecoder&) = delete;
    CStreamDecoder& operator=(const CStreamDecoder&) = delete;
    ~CStreamDecoder();

    bool Open(const AudioFileCallbacks& callbacks, const char* name);
    // Up to frames frames into out (channels x frames values); the frames read.
    int32 Read(int16_t* out, int32 frames);
    int32 Channels() const { return m_Channels; }
    int32 Rate() const { return m_Rate; }
    int64_t Frames() const { return m_Frames; }

    // The virtual I/O's view of the file, public for its C callbacks.
    AudioFileCallbacks m_Callbacks;
    void* m_File = nullptr;
    int64_t m_Length = 0;

private:
    void* m_Sound = nullptr;
    int32 m_Channels = 0;
    int32 m_Rate = 0;
    int64_t m_Frames = 0;
};

} // namespace Platform
