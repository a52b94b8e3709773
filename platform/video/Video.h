#pragma once
// The video decoder the renderer plays into textures: the calls of the
// original decoder library over the project's own format, on the CPU.
//
// File format (little-endian), version 1:
//   "QVID", version, width, height, frame count, frame rate, rate divisor
//   (seven 32-bit words), then the frame table, one (offset, size) pair of
//   32-bit words per frame, offsets counted from the file's first byte; each
//   frame is a zlib stream of height rows of width pixels, top row first,
//   each pixel the bytes B, G, R, X.
// Version 2 adds sound after the frame table: the track count (at most 5),
// the sample rate, then one (offset, sample count) pair per track; a track
// is 16-bit signed mono PCM. Frames and tracks lie after this section.
//
// Time comes from the process clock (Platform::SetClock), so tests move it.
// Sound tracks play through the audio layer given to BinkSetSoundSystem.

#include "platform/PlatformTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class CAudioLayer;
}

namespace Platform::Video
{

constexpr uint32 kMagic = 0x44495651; // "QVID"
constexpr uint32 kVersion = 1;
constexpr uint32 kVersionSound = 2;
constexpr uint32 kHeaderBytes = 28;
// A frame edge beyond this is refused, so a header cannot ask for a huge buffer.
constexpr uint32 kMaxEdge = 4096;
constexpr uint32 kMaxTracks = 5;
constexpr uint32 kMaxSoundRate = 192000;
// Where each track is heard from the listener, in the game's convention
// (x right, y up, z forward): front left, front right, back left, back
// right, centre.
constexpr float kTrackDirection[kMaxTracks][3] = {
    {-0.71f, 0.0f, 0.71f}, {0.71f, 0.0f, 0.71f}, {-0.71f, 0.0f, -0.71f}, {0.71f, 0.0f, -0.71f}, {0.0f, 0.0f, 1.0f}};

struct SVideoHeader
{
    uint32 Width = 0;
    uint32 Height = 0;
    uint32 Frames = 0;
    uint32 FrameRate = 0;
    uint32 FrameRateDiv = 0;
};

struct SFrameEntry
{
    uint32 Offset = 0;
    uint32 Size = 0;
};

struct STrackEntry
{
    uint32 Offset = 0;
    uint32 Samples = 0;
};

// The sound of a version 2 file: the rate and the tracks' samples.
struct SVideoSound
{
    uint32 Rate = 0;
    std::vector<std::vector<int16>> Tracks;
};

// Reads the header and the frame table from the first available bytes of a
// video of size bytes; false for anything that is not a valid version 1
// file: bad magic or version, an edge 0 or above kMaxEdge, no frame, a rate or
// divisor 0, a table or frame beyond size; in version 2 also more than
// kMaxTracks tracks, a rate 0 or above kMaxSoundRate, an empty track or one
// beyond size. Frame sizes are checked here, their contents when they are
// decoded. Without a sound section the tracks are empty and the rate 0.
bool ReadVideoHeader(const uint8* bytes, size_t available, uint64 size, SVideoHeader& header,
                     std::vector<SFrameEntry>& table, std::vector<STrackEntry>* tracks = nullptr,
                     uint32* soundRate = nullptr);
// The bytes ReadVideoHeader needs at most for a file whose header starts so.
uint64 HeaderBytesNeeded(const uint8* start, uint64 size);
// Inflates one frame into pixels (width x height x 4 bytes); false unless the
// stream inflates to exactly that many bytes.
bool DecodeFrame(const uint8* bytes, size_t size, const SVideoHeader& header, std::vector<uint8>& pixels);
// A whole file from frames of B, G, R, X pixels (each width x height x 4
// bytes), version 2 with sound tracks, else version 1; false for a header or
// sound ReadVideoHeader would refuse.
bool WriteVideo(const SVideoHeader& header, const std::vector<std::vector<uint8>>& frames,
                std::vector<uint8>& out, const SVideoSound* sound = nullptr);

// Where an open video reads its bytes: a file from a position on.
class IVideoSource
{
public:
    virtual ~IVideoSource() = default;
    virtual uint64 Size() const = 0;
    // Exactly n bytes at offset; false when they are not there.
    virtual bool Read(uint64 offset, void* data, size_t n) = 0;
};

} // namespace Platform::Video

// Surface types of BinkCopyToBuffer (the low bits of its flags).
constexpr uint32 BINKSURFACE32 = 3;  // B, G, R, X in memory
constexpr uint32 BINKSURFACE32R = 4; // R, G, B, X in memory
constexpr uint32 BINKSURFACEMASK = 0xF;
// Open flags: the argument is an open file handle read from its position on;
// a memory image; the sound tracks of BinkSetSoundTrack (else track 0); no
// frame buffers of the decoder's own (ours are always internal).
constexpr uint32 BINKFILEHANDLE = 0x800000;
constexpr uint32 BINKFROMMEMORY = 0x04000000;
constexpr uint32 BINKSNDTRACK = 0x4000;
constexpr uint32 BINKNOFRAMEBUFFERS = 0x400;

// One sound track of an open video as it plays on the audio layer.
struct BINKTRACKSOUND
{
    uint32 TrackID = 0;
    int32 Sample = 0;
    // The track as a WAV image: the layer decodes it like any sample.
    std::vector<uint8> Wave;
};

// An open video: the figures the callers read, then the decoder's own state.
struct BINK
{
    uint32 Width = 0;
    uint32 Height = 0;
    uint32 Frames = 0;
    // The frame BinkDoFrame decodes next, 1 for the first.
    uint32 FrameNum = 1;
    uint32 FrameRate = 0;
    uint32 FrameRateDiv = 0;

    std::unique_ptr<Platform::Video::IVideoSource> Source;
    std::vector<Platform::Video::SFrameEntry> Table;
    std::vector<uint8> Pixels;
    std::vector<uint8> Compressed;
    // Frames passed since the start (not wrapped), for the timing.
    uint64 Played = 0;
    DWORD StartMs = 0;
    bool Paused = false;
    DWORD PausedAtMs = 0;
    bool Decoded = false;
    bool VideoOn = true;
    // The volume of each track id (0 to 65535, 32768 plain) and the
    // per-speaker volumes of BinkSetMixBinVolumes, kept as given.
    int32 TrackVolume[Platform::Video::kMaxTracks] = {32768, 32768, 32768, 32768, 32768};
    std::vector<int32> MixBinVolumes[Platform::Video::kMaxTracks];
    // Track 0's volume, which the video textures set.
    int32 Volume = 32768;

    uint32 SoundRate = 0;
    std::vector<Platform::Video::STrackEntry> TrackTable;
    bool WantsTracks = false;
    std::vector<uint32> ChosenTracks;
    // The tracks on the audio layer while one is set; they start with frame 1.
    Platform::CAudioLayer* SoundLayer = nullptr;
    std::vector<BINKTRACKSOUND> Sounds;
    uint64 SoundStartedAt = ~uint64(0);
};
using HBINK = BINK*;

// What BinkSetSoundSystem takes: answers 1 when the layer can play.
using BINKSNDSYSOPEN = int32 (*)(Platform::CAudioLayer* layer);
// The audio layer's opener: 1 when the layer has an open driver.
int32 BinkOpenMiles(Platform::CAudioLayer* layer);
// The layer the sound tracks of videos opened from now on play through, or
// none (null layer, or an opener that refuses it): the tracks of open
// videos leave the previous layer at once. Answers 1 when a layer is set.
int32 BinkSetSoundSystem(BINKSNDSYSOPEN open, Platform::CAudioLayer* layer);
// The track ids the next open with BINKSNDTRACK plays.
void BinkSetSoundTrack(uint32 count, const uint32* trackIDs);
// The text of the last failed open.
const char* BinkGetError();

// Opens the video that starts at the handle's position (flags must hold
// BINKFILEHANDLE); null for a file that is not a valid video. The handle
// stays the caller's and must stay open until BinkClose.
HBINK BinkOpen(int fileHandle, uint32 flags);
// Opens a memory image of size bytes (flags must hold BINKFROMMEMORY); the
// memory stays the caller's and must live until BinkClose. The size bounds
// every read of the table, the frames and the tracks.
HBINK BinkOpen(const void* memory, uint64 size, uint32 flags);
// The same over any source (tests, the fuzzer); flags choose the tracks.
HBINK BinkOpenSource(std::unique_ptr<Platform::Video::IVideoSource> source, uint32 flags = 0);
// 1 while it is too early for the next frame (always while paused), else 0.
int32 BinkWait(HBINK bink);
// Decodes the current frame: 0 on success, 1 when the frame's data is bad.
// Frame 1 starts the sound tracks (again after a wrap). With the video off
// nothing is decoded.
int32 BinkDoFrame(HBINK bink);
// 1 decodes pictures, 0 only plays the sound.
void BinkSetVideoOnOff(HBINK bink, int32 on);
// The audio layer mixes and refills the tracks itself: nothing is left to
// service here, the call is kept for the callers' order.
void BinkService(HBINK bink);
// 1 when playback is more than one frame behind the clock.
int32 BinkShouldSkip(HBINK bink);
// Moves on to the next frame, from the last back to the first.
void BinkNextFrame(HBINK bink);
// Copies the decoded frame into dest (height rows of pitch bytes) at (x, y),
// in the surface type of flags; 0 on success, 1 without a decoded frame, for
// an unknown surface type or a destination too small.
int32 BinkCopyToBuffer(HBINK bink, void* dest, int32 pitch, uint32 height, uint32 x, uint32 y, uint32 flags);
// Stops or resumes the clock and the sound of the video; answers the new state.
int32 BinkPause(HBINK bink, int32 pause);
// The volume of a sound track id, 0 to 65535: its gain is volume / 32767
// (at most 1).
void BinkSetVolume(HBINK bink, uint32 track, int32 volume);
// The per-speaker volumes of a track (kept; the layer places the track in
// its direction instead); mixBins is unused.
void BinkSetMixBinVolumes(HBINK bink, uint32 track, const uint32* mixBins, const int32* volumes, uint32 count);
void BinkClose(HBINK bink);
