/*
 * Writes, opens and plays a video container made of a header, a frame table, an optional sound
 * track table, zlib-packed 32-bit frames and 16-bit samples. Opening checks the tables against the
 * size of the source and loads the chosen tracks; frames are read and unpacked one by one during
 * playback. The caller waits until a frame is due, decodes it, copies it out and steps on, with
 * due times worked out from the tick count and the number of frames played. Sound starts with
 * frame 1 and then runs by itself on the audio layer. The layer, the track choice and the set of
 * open videos sit in one shared object with a mutex.
 */
#include "platform/video/Video.h"

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/audio/AudioLayer.h"
#include "platform/audio/WaveImage.h"

#include <zlib.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace Platform::Video
{

namespace
{

// Reads low byte first, whatever the alignment or the host's byte order: 78 56 34 12 in hex gives
// 0x12345678. Four readable bytes are the caller's duty.
uint32 Word(const uint8* bytes)
{
    return uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
}

void PutWord(std::vector<uint8>& out, uint32 value)
{
    for (int32 shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(value >> shift));
}

// Playback relies on these checks: DueMs divides by FrameRate and BinkNextFrame takes a remainder
// by Frames, so a zero in either would divide by zero.
bool HeaderIsSound(const SVideoHeader& header)
{
    return header.Width != 0 && header.Width <= kMaxEdge && header.Height != 0 && header.Height <= kMaxEdge &&
           header.Frames != 0 && header.FrameRate != 0 && header.FrameRateDiv != 0;
}

uint64 FrameBytes(const SVideoHeader& header)
{
    // Widened before the multiplication so that the product is formed in 64 bits; 640 by 480 gives
    // 1228800.
    return uint64(header.Width) * header.Height * 4;
}

} // namespace

// Tells how much of the file to load before ReadVideoHeader can check it. The start must hold at
// least the first 20 bytes.
uint64 HeaderBytesNeeded(const uint8* start, uint64 size)
{
    const uint64 table = kHeaderBytes + uint64(Word(start + 16)) * 8;
    // The track count lies behind the frame table and is not known yet, so room for kMaxTracks
    // entries is taken. The cap at the file size keeps a false frame count from asking for more
    // memory than the file has bytes.
    const uint64 wanted = Word(start + 4) == kVersionSound ? table + 8 + uint64(kMaxTracks) * 8 : table;
    return wanted < size ? wanted : size;
}

// The first available bytes of a file of size bytes are at hand: the tables must lie within the
// former, the data they point to within the latter. On failure the table, tracks and rate are left
// empty or zero, but header may already be filled in.
bool ReadVideoHeader(const uint8* bytes, size_t available, uint64 size, SVideoHeader& header,
                     std::vector<SFrameEntry>& table, std::vector<STrackEntry>* tracks, uint32* soundRate)
{
    table.clear();
    if (tracks)
        tracks->clear();
    if (soundRate)
        *soundRate = 0;
    if (available > size || available < kHeaderBytes || Word(bytes) != kMagic)
        return false;
    const uint32 version = Word(bytes + 4);
    if (version != kVersion && version != kVersionSound)
        return false;
    header.Width = Word(bytes + 8);
    header.Height = Word(bytes + 12);
    header.Frames = Word(bytes + 16);
    header.FrameRate = Word(bytes + 20);
    header.FrameRateDiv = Word(bytes + 24);
    if (!HeaderIsSound(header))
        return false;
    // In 64 bits a huge frame count cannot wrap round to a small table end.
    const uint64 tableEnd = kHeaderBytes + uint64(header.Frames) * 8;
    if (tableEnd > size || tableEnd > available)
        return false;
    uint64 dataStart = tableEnd;
    // Kept local until the frame table has passed too, so a failure hands out no tracks.
    std::vector<STrackEntry> trackTable;
    uint32 rate = 0;
    if (version == kVersionSound) {
        if (tableEnd + 8 > available)
            return false;
        const uint32 count = Word(bytes + tableEnd);
        rate = Word(bytes + tableEnd + 4);
        if (count > kMaxTracks || rate == 0 || rate > kMaxSoundRate)
            return false;
        dataStart = tableEnd + 8 + uint64(count) * 8;
        if (dataStart > available || dataStart > size)
            return false;
        for (uint32 t = 0; t < count; ++t) {
            const uint8* entry = bytes + tableEnd + 8 + size_t(t) * 8;
            STrackEntry track {Word(entry), Word(entry + 4)};
            // Samples take two bytes: 500 of them at offset 1000 end at 2000, so the file must
            // have at least 2000 bytes.
            if (track.Samples == 0 || track.Offset < dataStart ||
                uint64(track.Offset) + uint64(track.Samples) * 2 > size)
                return false;
            trackTable.push_back(track);
        }
    }
    // The table is known to fit in the bytes at hand, which bounds this allocation.
    table.resize(header.Frames);
    for (uint32 i = 0; i < header.Frames; ++i) {
        const uint8* entry = bytes + kHeaderBytes + size_t(i) * 8;
        table[i].Offset = Word(entry);
        table[i].Size = Word(entry + 4);
        // A frame inside the header or the tables, or past the end, is not one.
        if (table[i].Size == 0 || table[i].Offset < dataStart || uint64(table[i].Offset) + table[i].Size > size) {
            table.clear();
            return false;
        }
    }
    if (tracks)
        *tracks = std::move(trackTable);
    if (soundRate)
        *soundRate = rate;
    return true;
}

// Succeeds when the stream unpacks to exactly one frame. After a failure pixels has its full size
// but not a usable picture.
bool DecodeFrame(const uint8* bytes, size_t size, const SVideoHeader& header, std::vector<uint8>& pixels)
{
    const uint64 expected = FrameBytes(header);
    pixels.resize(size_t(expected));
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = uInt(size);
    stream.next_out = pixels.data();
    stream.avail_out = uInt(expected);
    // The output buffer has exactly the expected size, so a stream that holds more cannot reach
    // Z_STREAM_END, and one that holds less ends with a smaller total_out. Both are refused.
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == expected;
    inflateEnd(&stream);
    return whole;
}

// Frames must match the header in number and in byte size. The contents of out count only when
// true is returned.
bool WriteVideo(const SVideoHeader& header, const std::vector<std::vector<uint8>>& frames, std::vector<uint8>& out,
                const SVideoSound* sound)
{
    out.clear();
    if (!HeaderIsSound(header) || frames.size() != header.Frames)
        return false;
    // Sound without tracks is written as the version that has no sound table.
    const bool withSound = sound != nullptr && !sound->Tracks.empty();
    if (withSound && (sound->Tracks.size() > kMaxTracks || sound->Rate == 0 || sound->Rate > kMaxSoundRate))
        return false;
    // Packed before anything is written, because the frame table precedes the data and needs the
    // packed sizes.
    std::vector<std::vector<uint8>> packed;
    for (const std::vector<uint8>& frame : frames) {
        if (frame.size() != FrameBytes(header))
            return false;
        // The worst-case size for the buffer; compress2 replaces it with the real length, to which
        // the stream is then cut.
        uLongf length = compressBound(uLong(frame.size()));
        std::vector<uint8> stream(length);
        if (compress2(stream.data(), &length, frame.data(), uLong(frame.size()), Z_BEST_COMPRESSION) != Z_OK)
            return false;
        stream.resize(length);
        packed.push_back(std::move(stream));
    }
    PutWord(out, kMagic);
    PutWord(out, withSound ? kVersionSound : kVersion);
    PutWord(out, header.Width);
    PutWord(out, header.Height);
    PutWord(out, header.Frames);
    PutWord(out, header.FrameRate);
    PutWord(out, header.FrameRateDiv);
    const size_t trackCount = withSound ? sound->Tracks.size() : 0;
    // The data begins behind the tables. Three frames without sound start at kHeaderBytes + 24;
    // two tracks add 8 + 16, giving kHeaderBytes + 48.
    uint64 offset = kHeaderBytes + uint64(header.Frames) * 8 + (withSound ? 8 + uint64(trackCount) * 8 : 0);
    for (const std::vector<uint8>& stream : packed) {
        // Table offsets have 32 bits, so the end of the data must fit in them too.
        if (offset + stream.size() > 0xFFFFFFFFu)
            return false;
        PutWord(out, uint32(offset));
        PutWord(out, uint32(stream.size()));
        offset += stream.size();
    }
    if (withSound) {
        PutWord(out, uint32(trackCount));
        PutWord(out, sound->Rate);
        for (const std::vector<int16>& track : sound->Tracks) {
            // ReadVideoHeader refuses a track with no samples, so none is written.
            if (track.empty() || offset + track.size() * 2 > 0xFFFFFFFFu)
                return false;
            PutWord(out, uint32(offset));
            PutWord(out, uint32(track.size()));
            offset += track.size() * 2;
        }
    }
    // The data must follow in the order in which the offsets were given out: frames first, then
    // tracks.
    for (const std::vector<uint8>& stream : packed)
        out.insert(out.end(), stream.begin(), stream.end());
    if (withSound)
        for (const std::vector<int16>& track : sound->Tracks)
            for (int16 value : track) {
                // Low byte first. Through uint16, -2 becomes 0xFFFE and is stored as FE FF.
                out.push_back(uint8(uint16(value)));
                out.push_back(uint8(uint16(value) >> 8));
            }
    return true;
}

namespace
{

// A file read from the position it had at the open.
class CFileSource : public IVideoSource
{
public:
    // The handle is not closed here. It must stay open for as long as the video reads from it.
    CFileSource(int fd, uint64 base, uint64 size) : m_File(fd), m_Base(base), m_Size(size) {}
    uint64 Size() const override { return m_Size; }
    bool Read(uint64 offset, void* data, size_t n) override
    {
        // Comparing with the remainder avoids a sum of offset and length that could wrap.
        if (offset > m_Size || n > m_Size - offset)
            return false;
        // Seeks before each read, so the handle's position in between does not matter. A short
        // read counts as a failure.
        return SeekFile(m_File, int64(m_Base + offset), 0) >= 0 && ReadFile(m_File, data, n) == int64(n);
    }

private:
    int m_File;
    uint64 m_Base;
    uint64 m_Size;
};

// A memory image the caller keeps.
class CMemorySource : public IVideoSource
{
public:
    CMemorySource(const uint8* bytes, uint64 size) : m_Bytes(bytes), m_Size(size) {}
    uint64 Size() const override { return m_Size; }
    bool Read(uint64 offset, void* data, size_t n) override
    {
        if (offset > m_Size || n > m_Size - offset)
            return false;
        std::memcpy(data, m_Bytes + offset, n);
        return true;
    }

private:
    const uint8* m_Bytes;
    uint64 m_Size;
};

// Milliseconds from the start to the frame with this number of frames before it.
uint64 DueMs(const BINK& bink, uint64 played)
{
    // Worked out from the total count, so rounding does not add up from frame to frame. At 30
    // frames a second 45 frames give 1500 ms; at 30000/1001, 30 frames give 1001 ms.
    return played * bink.FrameRateDiv * 1000 / bink.FrameRate;
}

// While paused the clock stands at the moment of the pause. The unsigned difference survives a
// wrap of the tick count: from 0xFFFFFF00 to 0x100 is 512 ms.
DWORD ElapsedMs(const BINK& bink)
{
    return (bink.Paused ? bink.PausedAtMs : Platform::GetTickCount()) - bink.StartMs;
}

// The sound system and the open videos, shared by the render thread (video
// textures) and the sound thread (the back end's videos and its driver).
struct SSoundSystem
{
    // Held while the members below, or the sounds of an open video, are changed.
    std::mutex Mutex;
    Platform::CAudioLayer* Layer = nullptr;
    // Track 0 is the choice until BinkSetSoundTrack replaces it.
    std::vector<uint32> Tracks = {0};
    // Not owned: a video enters at its open and leaves in BinkClose before it is deleted.
    std::set<BINK*> Open;
    std::string Error;
};

SSoundSystem& Sound()
{
    static SSoundSystem system;
    return system;
}

// The track as a 16-bit mono WAV image.
bool ReadTrackWave(BINK& bink, const STrackEntry& track, std::vector<uint8>& wave)
{
    const uint32 dataBytes = track.Samples * 2;
    wave.clear();
    wave.reserve(Platform::kWaveHeaderBytes + size_t(dataBytes));
    Platform::AppendMonoWaveHeader(wave, bink.SoundRate, dataBytes);
    // The samples go right behind the header, wherever that ends.
    const size_t at = wave.size();
    wave.resize(at + dataBytes);
    return bink.Source->Read(track.Offset, wave.data() + at, dataBytes);
}

float TrackGain(int32 volume)
{
    // 32767 is full volume and 16384 about half. Negative values become silence and larger ones
    // are held at 1.
    const float gain = float(volume) / 32767.0f;
    return gain < 0.0f ? 0.0f : gain > 1.0f ? 1.0f : gain;
}

// Called with the system's lock held.
void DetachTracks(BINK& bink)
{
    // The layer was given pointers into the wave buffers, so the samples are ended and the data
    // forgotten before clear frees them.
    if (bink.SoundLayer)
        for (BINKTRACKSOUND& sound : bink.Sounds) {
            bink.SoundLayer->EndSample(sound.Sample);
            bink.SoundLayer->ForgetSampleData(sound.Wave.data());
            bink.SoundLayer->ReleaseSampleHandle(sound.Sample);
        }
    bink.Sounds.clear();
    bink.SoundLayer = nullptr;
    // A value that no count of played frames reaches, meaning that the sound has not been started.
    bink.SoundStartedAt = ~uint64(0);
}

// Puts the chosen tracks on the layer, each a sample of its own heard from
// its direction; they wait for frame 1. Called with the system's lock held.
void AttachTracks(BINK& bink, Platform::CAudioLayer* layer)
{
    if (!layer || bink.TrackTable.empty())
        return;
    bink.SoundLayer = layer;
    for (uint32 id : bink.ChosenTracks) {
        // The choice is made without knowing the file, so ids beyond its tracks are passed over. A
        // track that fails below is left out in the same way, and the others still play.
        if (id >= bink.TrackTable.size())
            continue;
        BINKTRACKSOUND sound;
        sound.TrackID = id;
        if (!ReadTrackWave(bink, bink.TrackTable[id], sound.Wave))
            continue;
        sound.Sample = layer->AllocateSampleHandle();
        if (sound.Sample == 0)
            continue;
        if (!layer->SetNamedSampleFile(sound.Sample, "video sound track", sound.Wave.data(),
                                       int32(sound.Wave.size()), 0)) {
            layer->ReleaseSampleHandle(sound.Sample);
            continue;
        }
        // The id is below the size of the track table, which ReadVideoHeader limits to kMaxTracks.
        const float* direction = kTrackDirection[id];
        layer->SetSampleListenerPosition(sound.Sample, direction[0], direction[1], direction[2]);
        // At unit distance and held there: the direction alone places it.
        layer->SetSample3DDistances(sound.Sample, 1.0f, 1.0f, 1);
        layer->SetSampleLoopCount(sound.Sample, 1);
        layer->SetSampleVolumePan(sound.Sample, TrackGain(bink.TrackVolume[id]), 0.5f);
        // The layer has the address of the wave buffer. Moving a vector keeps that buffer, where a
        // copy would have another address.
        bink.Sounds.push_back(std::move(sound));
    }
}

} // namespace

} // namespace Platform::Video

using namespace Platform::Video;

// BinkSetSoundSystem accepts a layer when its open function returns 1, the value given here for a
// layer with a driver.
int32 BinkOpenMiles(Platform::CAudioLayer* layer)
{
    return layer && layer->HasDriver() ? 1 : 0;
}

int32 BinkSetSoundSystem(BINKSNDSYSOPEN open, Platform::CAudioLayer* layer)
{
    SSoundSystem& system = Sound();
    std::lock_guard<std::mutex> lock(system.Mutex);
    // A null layer, a null open function or a result other than 1 turns the sound off.
    Platform::CAudioLayer* chosen = layer && open && open(layer) == 1 ? layer : nullptr;
    // Open videos let go of the old layer and are not attached to the new one; they go on without
    // sound. Videos opened later use the new layer.
    if (chosen != system.Layer)
        for (BINK* bink : system.Open)
            DetachTracks(*bink);
    system.Layer = chosen;
    return chosen ? 1 : 0;
}

// Takes effect for videos opened afterwards with BINKSNDTRACK. A count of zero or a null list
// leaves no track chosen.
void BinkSetSoundTrack(uint32 count, const uint32* trackIDs)
{
    SSoundSystem& system = Sound();
    std::lock_guard<std::mutex> lock(system.Mutex);
    system.Tracks.clear();
    for (uint32 i = 0; i < count && trackIDs; ++i)
        if (trackIDs[i] < kMaxTracks)
            system.Tracks.push_back(trackIDs[i]);
}

const char* BinkGetError()
{
    // The text stays until the next failed open.
    return Sound().Error.c_str();
}

namespace
{
// Returns null so that an open can report and leave in one statement. It takes the lock, which is
// not recursive, so it must not be called with the lock held.
HBINK Fail(const char* text)
{
    SSoundSystem& system = Sound();
    std::lock_guard<std::mutex> lock(system.Mutex);
    system.Error = text;
    return nullptr;
}
} // namespace

HBINK BinkOpen(int fileHandle, uint32 flags)
{
    if (!(flags & BINKFILEHANDLE) || fileHandle < 0)
        return Fail("not an open file handle");
    // Moving by 0 from the current position reports that position, so a video may lie inside a
    // larger file. At position 100 of 1000 bytes the source has 900 bytes, and offsets in the
    // tables count from 100.
    const int64 position = Platform::SeekFile(fileHandle, 0, 1);
    const int64 size = Platform::GetOpenFileSize(fileHandle);
    if (position < 0 || size < position)
        return Fail("the file handle cannot be read");
    return BinkOpenSource(std::make_unique<CFileSource>(fileHandle, uint64(position), uint64(size - position)), flags);
}

HBINK BinkOpen(const void* memory, uint64 size, uint32 flags)
{
    if (!(flags & BINKFROMMEMORY) || !memory)
        return Fail("no memory image");
    return BinkOpenSource(std::make_unique<CMemorySource>(static_cast<const uint8*>(memory), size), flags);
}

// Takes over the source; when the open fails it is destroyed along with the half-built video.
HBINK BinkOpenSource(std::unique_ptr<IVideoSource> source, uint32 flags)
{
    if (!source)
        return Fail("no video");
    const uint64 size = source->Size();
    uint8 start[kHeaderBytes];
    // The fixed header must be whole before HeaderBytesNeeded can use its version and frame count.
    if (size < kHeaderBytes || !source->Read(0, start, kHeaderBytes) || Word(start + 16) == 0)
        return Fail("not a video");
    // The tables are read once their length is known from a header that fits
    // the file.
    std::vector<uint8> bytes(static_cast<size_t>(HeaderBytesNeeded(start, size)));
    SVideoHeader header;
    auto bink = std::make_unique<BINK>();
    if (!source->Read(0, bytes.data(), bytes.size()) ||
        !ReadVideoHeader(bytes.data(), bytes.size(), size, header, bink->Table, &bink->TrackTable, &bink->SoundRate))
        return Fail("not a valid video");
    bink->Width = header.Width;
    bink->Height = header.Height;
    bink->Frames = header.Frames;
    bink->FrameRate = header.FrameRate;
    bink->FrameRateDiv = header.FrameRateDiv;
    // Has to come before AttachTracks, which reads the samples through the video's source.
    bink->Source = std::move(source);
    bink->StartMs = Platform::GetTickCount();
    SSoundSystem& system = Sound();
    // Held from the choice of tracks to the entry in the open set. Otherwise a change of layer in
    // between would miss this video and leave it on the old layer.
    std::lock_guard<std::mutex> lock(system.Mutex);
    bink->WantsTracks = (flags & BINKSNDTRACK) != 0;
    // Without BINKSNDTRACK the shared choice is ignored and track 0 is used.
    bink->ChosenTracks = bink->WantsTracks ? system.Tracks : std::vector<uint32> {0};
    AttachTracks(*bink, system.Layer);
    system.Open.insert(bink.get());
    // The caller owns the video from here and ends it with BinkClose.
    return bink.release();
}

// Returns 1 while the current frame is not yet due, and for as long as the video is paused. At 30
// frames a second with 45 played, that is until 1500 ms.
int32 BinkWait(HBINK bink)
{
    if (!bink)
        return 0;
    if (bink->Paused)
        return 1;
    return ElapsedMs(*bink) < DueMs(*bink, bink->Played) ? 1 : 0;
}

int32 BinkDoFrame(HBINK bink)
{
    if (!bink)
        return 1;
    // Remembering the played count keeps a second call on the same frame from restarting the
    // sound, yet lets it start again on the next pass: with 100 frames, a start at count 0 is
    // followed by one at 100.
    if (bink->FrameNum == 1 && bink->SoundStartedAt != bink->Played) {
        SSoundSystem& system = Sound();
        std::lock_guard<std::mutex> lock(system.Mutex);
        if (bink->SoundLayer) {
            bink->SoundStartedAt = bink->Played;
            for (BINKTRACKSOUND& sound : bink->Sounds) {
                bink->SoundLayer->StartSample(sound.Sample);
                // Started and then stopped, so that BinkPause can resume it later.
                if (bink->Paused)
                    bink->SoundLayer->StopSample(sound.Sample);
            }
        }
    }
    // Comes after the sound start, so the sound plays even with the picture off. Clearing Decoded
    // makes BinkCopyToBuffer refuse.
    if (!bink->VideoOn) {
        bink->Decoded = false;
        return 0;
    }
    // FrameNum counts from 1, the table from 0.
    const SFrameEntry& entry = bink->Table[bink->FrameNum - 1];
    bink->Compressed.resize(entry.Size);
    // DecodeFrame uses the width and height alone, to know the unpacked size.
    SVideoHeader header;
    header.Width = bink->Width;
    header.Height = bink->Height;
    if (!bink->Source->Read(entry.Offset, bink->Compressed.data(), entry.Size) ||
        !DecodeFrame(bink->Compressed.data(), entry.Size, header, bink->Pixels)) {
        // A bad frame leaves nothing to copy rather than half a picture.
        bink->Decoded = false;
        return 1;
    }
    bink->Decoded = true;
    return 0;
}

void BinkSetVideoOnOff(HBINK bink, int32 on)
{
    // Takes effect at the next BinkDoFrame; a picture already decoded can still be copied.
    if (bink)
        bink->VideoOn = on != 0;
}

// Nothing to do between frames: reading and unpacking take place inside BinkDoFrame.
void BinkService(HBINK) {}

int32 BinkShouldSkip(HBINK bink)
{
    if (!bink || bink->Paused)
        return 0;
    // The current frame is late once the one after it is due. At 30 frames a second with 45
    // played, that is from 1533 ms on.
    return ElapsedMs(*bink) >= DueMs(*bink, bink->Played + 1) ? 1 : 0;
}

void BinkNextFrame(HBINK bink)
{
    if (!bink)
        return;
    // Played runs on across loops because the due times depend on it, while FrameNum wraps: with 3
    // frames it goes 1, 2, 3, 1.
    ++bink->Played;
    bink->FrameNum = bink->FrameNum % bink->Frames + 1;
}

// Returns 0 when the picture was copied and 1 when it was refused, in which case dest is
// untouched.
int32 BinkCopyToBuffer(HBINK bink, void* dest, int32 pitch, uint32 height, uint32 x, uint32 y, uint32 flags)
{
    const uint32 surface = flags & BINKSURFACEMASK;
    if (!bink || !bink->Decoded || !dest || (surface != BINKSURFACE32 && surface != BINKSURFACE32R))
        return 1;
    // The picture must fit whole; it is not clipped. At x 10 a width of 640 needs a pitch of at
    // least 2600 bytes. A negative pitch is caught first, as it would turn into a huge unsigned
    // value.
    if (pitch < 0 || uint64(x + uint64(bink->Width)) * 4 > uint64(pitch) || uint64(y) + bink->Height > height)
        return 1;
    auto* rows = static_cast<uint8*>(dest);
    const size_t rowBytes = size_t(bink->Width) * 4;
    for (uint32 row = 0; row < bink->Height; ++row) {
        uint8* to = rows + size_t(y + row) * size_t(pitch) + size_t(x) * 4;
        const uint8* from = bink->Pixels.data() + size_t(row) * rowBytes;
        if (surface == BINKSURFACE32) {
            std::memcpy(to, from, rowBytes);
            continue;
        }
        // The other surface order swaps the first and third bytes and keeps green and alpha.
        for (uint32 column = 0; column < bink->Width; ++column, to += 4, from += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return 0;
}

int32 BinkPause(HBINK bink, int32 pause)
{
    if (!bink)
        return 0;
    const bool wanted = pause != 0;
    // A repeated call with the same state changes nothing; a second pause would otherwise move the
    // moment at which the clock stopped.
    if (wanted != bink->Paused) {
        const DWORD now = Platform::GetTickCount();
        // Resuming shifts the start by the length of the pause. Started at 1000, paused at 5000
        // and resumed at 8000, the start becomes 4000 and the elapsed time is still 4000 ms.
        if (wanted)
            bink->PausedAtMs = now;
        else
            bink->StartMs += now - bink->PausedAtMs;
        bink->Paused = wanted;
        SSoundSystem& system = Sound();
        std::lock_guard<std::mutex> lock(system.Mutex);
        if (bink->SoundLayer)
            for (BINKTRACKSOUND& sound : bink->Sounds) {
                if (wanted)
                    bink->SoundLayer->StopSample(sound.Sample);
                else
                    bink->SoundLayer->ResumeSample(sound.Sample);
            }
    }
    return bink->Paused ? 1 : 0;
}

void BinkSetVolume(HBINK bink, uint32 track, int32 volume)
{
    if (!bink || track >= kMaxTracks)
        return;
    // Stored as given; TrackGain limits the value when it goes to the layer.
    bink->TrackVolume[track] = volume;
    if (track == 0)
        bink->Volume = volume;
    SSoundSystem& system = Sound();
    std::lock_guard<std::mutex> lock(system.Mutex);
    if (bink->SoundLayer)
        for (BINKTRACKSOUND& sound : bink->Sounds)
            if (sound.TrackID == track)
                bink->SoundLayer->SetSampleVolumePan(sound.Sample, TrackGain(volume), 0.5f);
}

void BinkSetMixBinVolumes(HBINK bink, uint32 track, const uint32*, const int32* volumes, uint32 count)
{
    if (!bink || track >= kMaxTracks)
        return;
    // Null volumes make an empty range, which clears the list for the track instead of reading
    // count values.
    bink->MixBinVolumes[track].assign(volumes, volumes ? volumes + count : volumes);
}

void BinkClose(HBINK bink)
{
    if (!bink)
        return;
    {
        SSoundSystem& system = Sound();
        std::lock_guard<std::mutex> lock(system.Mutex);
        // Detached and taken out of the open set under one lock and before the delete, so
        // BinkSetSoundSystem cannot come upon a deleted video.
        DetachTracks(*bink);
        system.Open.erase(bink);
    }
    delete bink;
}
