#include "platform/audio/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace Platform
{
namespace
{
struct MemoryImage
{
    const unsigned char* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryImage*>(user)->size; }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* image = static_cast<MemoryImage*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? image->position : image->size;
    sf_count_t target = base + offset;
    if (target < 0 || target > image->size)
        return -1;
    image->position = target;
    return target;
}

sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user)
{
    auto* image = static_cast<MemoryImage*>(user);
    sf_count_t n = std::min(count, image->size - image->position);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, image->data + image->position, static_cast<size_t>(n));
    image->position += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryImage*>(user)->position; }

sf_count_t StreamLength(void* user) { return static_cast<CStreamDecoder*>(user)->m_Length; }

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user)
{
    auto* decoder = static_cast<CStreamDecoder*>(user);
    int32 origin = whence == SEEK_SET ? kAudioSeekSet : whence == SEEK_CUR ? kAudioSeekCurrent : kAudioSeekEnd;
    return decoder->m_Callbacks.Seek(decoder->m_File, static_cast<int32>(offset), origin);
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user)
{
    auto* decoder = static_cast<CStreamDecoder*>(user);
    if (count <= 0)
        return 0;
    return decoder->m_Callbacks.Read(decoder->m_File, buffer, static_cast<uint32>(std::min<sf_count_t>(count, 1 << 30)));
}

sf_count_t StreamTell(void* user)
{
    auto* decoder = static_cast<CStreamDecoder*>(user);
    return decoder->m_Callbacks.Seek(decoder->m_File, 0, kAudioSeekCurrent);
}
} // namespace

bool DecodeSoundImage(const void* data, int32 size, DecodedSound& out)
{
    if (data == nullptr || size <= 0)
        return false;
    MemoryImage image {static_cast<const unsigned char*>(data), size, 0};
    SF_VIRTUAL_IO io {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info {};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &image);
    if (sound == nullptr)
        return false;
    bool ok = info.channels > 0 && info.samplerate > 0 && info.frames >= 0;
    if (ok) {
        // A frame count from the header is bounded: no sample decodes to more
        // than 64 Mi values.
        sf_count_t frames = std::min<sf_count_t>(info.frames, (sf_count_t(1) << 26) / info.channels);
        out.channels = info.channels;
        out.rate = info.samplerate;
        out.pcm.assign(static_cast<size_t>(frames * info.channels), 0);
        sf_count_t got = sf_readf_short(sound, out.pcm.data(), frames);
        out.pcm.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0) * info.channels));
        ok = got > 0;
    }
    sf_close(sound);
    return ok;
}

CStreamDecoder::~CStreamDecoder()
{
    if (m_Sound != nullptr)
        sf_close(static_cast<SNDFILE*>(m_Sound));
    if (m_File != nullptr && m_Callbacks.Close != nullptr)
        m_Callbacks.Close(m_File);
}

bool CStreamDecoder::Open(const AudioFileCallbacks& callbacks, const char* name)
{
    if (callbacks.Open == nullptr || callbacks.Close == nullptr || callbacks.Seek == nullptr ||
        callbacks.Read == nullptr)
        return false;
    m_Callbacks = callbacks;
    if (!m_Callbacks.Open(name, &m_File) || m_File == nullptr) {
        m_File = nullptr;
        return false;
    }
    // The length by seeking to the end.
    m_Length = m_Callbacks.Seek(m_File, 0, kAudioSeekEnd);
    m_Callbacks.Seek(m_File, 0, kAudioSeekSet);
    SF_VIRTUAL_IO io {StreamLength, StreamSeek, StreamRead, MemoryWrite, StreamTell};
    SF_INFO info {};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, this);
    if (sound == nullptr)
        return false;
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(sound);
        return false;
    }
    m_Sound = sound;
    m_Channels = info.channels;
    m_Rate = info.samplerate;
    m_Frames = info.frames;
    return true;
}

int32 CStreamDecoder::Read(int16_t* out, int32 frames)
{
    if (m_Sound == nullptr || frames <= 0)
        return 0;
    sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(m_Sound), out, frames);
    return got > 0 ? static_cast<int32>(got) : 0;
}

} // namespace Platform
