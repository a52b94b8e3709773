// libFuzzer target: arbitrary bytes as a video file. An accepted file has
// figures and sound tracks within the format's bounds; every frame either decodes and copies
// in both byte orders or fails to decode and copies nothing.

#include "platform/video/Video.h"
#include "tests/platform/video/MemoryVideoSource.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Platform::Video;
    HBINK video = BinkOpenSource(std::make_unique<CMemoryVideoSource>(std::vector<uint8>(data, data + size)));
    if (!video)
        return 0;
    if (video->Width == 0 || video->Width > kMaxEdge || video->Height == 0 || video->Height > kMaxEdge ||
        video->Frames == 0 || video->FrameRate == 0 || video->FrameRateDiv == 0 ||
        uint64(video->Frames) * 8 + kHeaderBytes > size)
        std::abort();
    // Sound tracks lie inside the file, at most five, with a rate in bounds.
    if (video->TrackTable.size() > kMaxTracks || (!video->TrackTable.empty() && video->SoundRate == 0) ||
        video->SoundRate > kMaxSoundRate)
        std::abort();
    for (const STrackEntry& track : video->TrackTable)
        if (track.Samples == 0 || uint64(track.Offset) + uint64(track.Samples) * 2 > size)
            std::abort();
    const int32 pitch = int32(video->Width) * 4;
    std::vector<uint8> buffer(size_t(pitch) * video->Height);
    // A few more than the frames, so that the wrap to the first is taken.
    const uint32 steps = video->Frames < 32 ? video->Frames + 1 : 32;
    for (uint32 i = 0; i < steps; ++i) {
        const bool decoded = BinkDoFrame(video) == 0;
        for (uint32 surface : {BINKSURFACE32, BINKSURFACE32R}) {
            if ((BinkCopyToBuffer(video, buffer.data(), pitch, video->Height, 0, 0, surface) == 0) != decoded)
                std::abort();
        }
        BinkShouldSkip(video);
        BinkWait(video);
        BinkNextFrame(video);
    }
    BinkClose(video);
    return 0;
}
