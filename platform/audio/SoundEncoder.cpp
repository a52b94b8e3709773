#include "platform/audio/SoundEncoder.h"

#include <sndfile.h>

namespace Platform
{

bool WriteMp3File(const char* path, const int16_t* pcm, int32 frames, int32 rate)
{
    if (path == nullptr || pcm == nullptr || frames <= 0 || rate <= 0)
        return false;
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    if (sf_format_check(&info) == 0)
        return false;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const sf_count_t written = sf_write_short(file, pcm, frames);
    return sf_close(file) == 0 && written == frames;
}

} // namespace Platform
