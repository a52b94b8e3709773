#pragma once
// The video decoder the renderer plays into textures: the calls of the
// original decoder library over the project's own format, on the CPU.
//
// File format (little-endian), version 1:
//   "QVID", version, width, height, frame count, frame rate, rate divisor
//   (seven 32-bit words), then the frame table, one (offset, size) pair of
//   32-bit words per frame, offsets counted from the file's first byte; each
//   frame is a zlib stream of height rows of width pixels, top row first,
//   each pixel the bytes B, G, R, X. A later version may add sections after
//   the table (sound tracks); a reader of version 1 refuses other versions.
//
// Time comes from the process clock (Platform::SetClock), so tests move it.

#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

namespace Platform::Video
{

constexpr uint32 kMagic = 0x44495651; // "QVID"
constexpr uint32 kVersion = 1;
constexpr uint32 kHeaderBytes = 28;
// A frame edge beyond this is refused, so a header cannot ask for a huge buffer.
constexpr uint32 kMaxEdge = 4096;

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

// Reads the header and the frame table from the first available bytes of a
// video of size bytes; false for anything that is not a valid version 1
// file: bad magic or version, an edge 0 or above kMaxEdge, no frame, a rate or
// divisor 0, a table or frame beyond size. Frame sizes are checked here,
// their contents when they are decoded.
bool ReadVideoHeader(const uint8* bytes, size_t available, uint64 size, SVideoHeader& header,
                     std::vector<SFrameEntry>& table);
// Inflates one frame into pixels (width x height x 4 bytes); false unless the
// stream inflates to exactly that many bytes.
bool DecodeFrame(const uint8* bytes, size_t size, const SVideoHeader& header, std::vector<uint8>& pixels);
// A whole file from frames of B, G, R, X pixels (each width x height x 4
// bytes); false for a header ReadVideoHeader would refuse.
bool WriteVideo(const SVideoHeader& header, const std::vector<std::vector<uint8>>& frames,
                std::vector<uint8>& out);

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
// Open flags: the argument is an open file handle read from its position on.
constexpr uint32 BINKFILEHANDLE = 0x800000;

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
    int32 Volume = 32768;
};
using HBINK = BINK*;

// Opens the video that starts at the handle's position (flags must hold
// BINKFILEHANDLE); null for a file that is not a valid video. The handle
// stays the caller's and must stay open until BinkClose.
HBINK BinkOpen(int fileHandle, uint32 flags);
// The same over any source (tests, the fuzzer).
HBINK BinkOpenSource(std::unique_ptr<Platform::Video::IVideoSource> source);
// 1 while it is too early for the next frame (always while paused), else 0.
int32 BinkWait(HBINK bink);
// Decodes the current frame: 0 on success, 1 when the frame's data is bad.
int32 BinkDoFrame(HBINK bink);
// 1 when playback is more than one frame behind the clock.
int32 BinkShouldSkip(HBINK bink);
// Moves on to the next frame, from the last back to the first.
void BinkNextFrame(HBINK bink);
// Copies the decoded frame into dest (height rows of pitch bytes) at (x, y),
// in the surface type of flags; 0 on success, 1 without a decoded frame, for
// an unknown surface type or a destination too small.
int32 BinkCopyToBuffer(HBINK bink, void* dest, int32 pitch, uint32 height, uint32 x, uint32 y, uint32 flags);
// Stops or resumes the clock of the video; answers the new state.
int32 BinkPause(HBINK bink, int32 pause);
// The volume of a sound track, 0 to 65535 (kept; version 1 has no sound).
void BinkSetVolume(HBINK bink, uint32 track, int32 volume);
void BinkClose(HBINK bink);
