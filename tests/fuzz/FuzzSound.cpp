// libFuzzer targets of the sound files. FuzzSoundFile (QUOR_FUZZ_SOUND 1):
// arbitrary bytes as a sound file (WAV, FLAC, Ogg Vorbis), decoded from
// memory as a loaded sound is and streamed through the game's own file
// callbacks as music is; decoded frames are whole frames of the channels
// announced, and a stream never gives more frames than asked for.
// FuzzSoundDatabase (QUOR_FUZZ_SOUND 2): the sound database file on
// arbitrary bytes; what is read is saved, and the saved file must read back
// and save to the same bytes.

#include "FuzzSupport.h"


#if QUOR_FUZZ_SOUND == 1
#include "platform/audio/SoundDecoder.h"
#include "sound/MilesInterface.h"
#else
#include "sound/SoundDataBase.h"
#endif

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

#if QUOR_FUZZ_SOUND == 1
void CheckDecoded(const uint8_t* data, size_t size)
{
    Platform::DecodedSound sound;
    if (!Platform::DecodeSoundImage(data, static_cast<int32>(size), sound))
        return;
    if (sound.channels <= 0 || sound.rate <= 0 || sound.pcm.size() % static_cast<size_t>(sound.channels) != 0)
        std::abort();
}

void CheckStreamed(const std::string& path)
{
    Platform::AudioFileCallbacks callbacks;
    callbacks.Open = &CMilesInterface::MilesFileOpen;
    callbacks.Close = &CMilesInterface::MilesFileClose;
    callbacks.Seek = &CMilesInterface::MilesFileSeek;
    callbacks.Read = &CMilesInterface::MilesFileRead;
    Platform::CStreamDecoder stream;
    if (!stream.Open(callbacks, path.c_str()))
        return;
    if (stream.Channels() <= 0 || stream.Rate() <= 0)
        std::abort();
    constexpr int32 kFrames = 1024;
    std::vector<int16_t> buffer(static_cast<size_t>(kFrames) * static_cast<size_t>(stream.Channels()));
    // Bounded: a file may announce more frames than it holds.
    for (int32 pass = 0; pass < 64; ++pass) {
        const int32 read = stream.Read(buffer.data(), kFrames);
        if (read < 0 || read > kFrames)
            std::abort();
        if (read == 0)
            break;
    }
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::LogIntoFolder();
#if QUOR_FUZZ_SOUND == 1
    CheckDecoded(data, size);
    CheckStreamed(FuzzSupport::WriteInput("sound.wav", data, size));
#else
    const std::string path = FuzzSupport::WriteInput("SoundDataBase.xml", data, size);
    const std::string first = (FuzzSupport::Folder() / "first.xml").string();
    const std::string second = (FuzzSupport::Folder() / "second.xml").string();
    CSoundDataBase base;
    if (!base.Load(path.c_str(), true))
        return 0;
    if (!base.Save(first.c_str()))
        std::abort();
    CSoundDataBase again;
    if (!again.Load(first.c_str(), true) || !again.Save(second.c_str()))
        std::abort();
    if (FuzzSupport::ReadAll(first) != FuzzSupport::ReadAll(second))
        std::abort();
#endif
    return 0;
}
