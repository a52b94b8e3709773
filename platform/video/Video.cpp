#include "platform/video/Video.h"

#include "platform/Clock.h"
#include "platform/File.h"

#include <zlib.h>

#include <cstring>

namespace Platform::Video
{

namespace
{

uint32 Word(const uint8* bytes)
{
    return uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
}

void PutWord(std::vector<uint8>& out, uint32 value)
{
    for (int32 shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(value >> shift));
}

bool HeaderIsSound(const SVideoHeader& header)
{
    return header.Width != 0 && header.Width <= kMaxEdge && header.Height != 0 && header.Height <= kMaxEdge &&
           header.Frames != 0 && header.FrameRate != 0 && header.FrameRateDiv != 0;
}

uint64 FrameBytes(const SVideoHeader& header)
{
    return uint64(header.Width) * header.Height * 4;
}

} // namespace

bool ReadVideoHeader(const uint8* bytes, size_t available, uint64 size, SVideoHeader& header,
                     std::vector<SFrameEntry>& table)
{
    table.clear();
    if (available > size || available < kHeaderBytes || Word(bytes) != kMagic || Word(bytes + 4) != kVersion)
        return false;
    header.Width = Word(bytes + 8);
    header.Height = Word(bytes + 12);
    header.Frames = Word(bytes + 16);
    header.FrameRate = Word(bytes + 20);
    header.FrameRateDiv = Word(bytes + 24);
    if (!HeaderIsSound(header))
        return false;
    const uint64 tableEnd = kHeaderBytes + uint64(header.Frames) * 8;
    if (tableEnd > size || tableEnd > available)
        return false;
    table.resize(header.Frames);
    for (uint32 i = 0; i < header.Frames; ++i) {
        const uint8* entry = bytes + kHeaderBytes + size_t(i) * 8;
        table[i].Offset = Word(entry);
        table[i].Size = Word(entry + 4);
        // A frame inside the header or the table, or past the end, is not one.
        if (table[i].Size == 0 || table[i].Offset < tableEnd || uint64(table[i].Offset) + table[i].Size > size) {
            table.clear();
            return false;
        }
    }
    return true;
}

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
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == expected;
    inflateEnd(&stream);
    return whole;
}

bool WriteVideo(const SVideoHeader& header, const std::vector<std::vector<uint8>>& frames, std::vector<uint8>& out)
{
    out.clear();
    if (!HeaderIsSound(header) || frames.size() != header.Frames)
        return false;
    std::vector<std::vector<uint8>> packed;
    for (const std::vector<uint8>& frame : frames) {
        if (frame.size() != FrameBytes(header))
            return false;
        uLongf length = compressBound(uLong(frame.size()));
        std::vector<uint8> stream(length);
        if (compress2(stream.data(), &length, frame.data(), uLong(frame.size()), Z_BEST_COMPRESSION) != Z_OK)
            return false;
        stream.resize(length);
        packed.push_back(std::move(stream));
    }
    PutWord(out, kMagic);
    PutWord(out, kVersion);
    PutWord(out, header.Width);
    PutWord(out, header.Height);
    PutWord(out, header.Frames);
    PutWord(out, header.FrameRate);
    PutWord(out, header.FrameRateDiv);
    uint64 offset = kHeaderBytes + uint64(header.Frames) * 8;
    for (const std::vector<uint8>& stream : packed) {
        if (offset + stream.size() > 0xFFFFFFFFu)
            return false;
        PutWord(out, uint32(offset));
        PutWord(out, uint32(stream.size()));
        offset += stream.size();
    }
    for (const std::vector<uint8>& stream : packed)
        out.insert(out.end(), stream.begin(), stream.end());
    return true;
}

namespace
{

// A file read from the position it had at the open.
class CFileSource : public IVideoSource
{
public:
    CFileSource(int fd, uint64 base, uint64 size) : m_File(fd), m_Base(base), m_Size(size) {}
    uint64 Size() const override { return m_Size; }
    bool Read(uint64 offset, void* data, size_t n) override
    {
        if (offset > m_Size || n > m_Size - offset)
            return false;
        return SeekFile(m_File, int64(m_Base + offset), 0) >= 0 && ReadFile(m_File, data, n) == int64(n);
    }

private:
    int m_File;
    uint64 m_Base;
    uint64 m_Size;
};

// Milliseconds from the start to the frame with this number of frames before it.
uint64 DueMs(const BINK& bink, uint64 played)
{
    return played * bink.FrameRateDiv * 1000 / bink.FrameRate;
}

DWORD ElapsedMs(const BINK& bink)
{
    return (bink.Paused ? bink.PausedAtMs : Platform::GetTickCount()) - bink.StartMs;
}

} // namespace

} // namespace Platform::Video

using namespace Platform::Video;

HBINK BinkOpen(int fileHandle, uint32 flags)
{
    if (!(flags & BINKFILEHANDLE) || fileHandle < 0)
        return nullptr;
    const int64 position = Platform::SeekFile(fileHandle, 0, 1);
    const int64 size = Platform::GetOpenFileSize(fileHandle);
    if (position < 0 || size < position)
        return nullptr;
    return BinkOpenSource(std::make_unique<CFileSource>(fileHandle, uint64(position), uint64(size - position)));
}

HBINK BinkOpenSource(std::unique_ptr<IVideoSource> source)
{
    if (!source)
        return nullptr;
    const uint64 size = source->Size();
    uint8 start[kHeaderBytes];
    if (size < kHeaderBytes || !source->Read(0, start, kHeaderBytes) || Word(start + 16) == 0)
        return nullptr;
    // The whole table is read once its length is known from a header that
    // fits the file.
    const uint64 tableBytes = kHeaderBytes + uint64(Word(start + 16)) * 8;
    if (tableBytes > size)
        return nullptr;
    std::vector<uint8> bytes(static_cast<size_t>(tableBytes));
    SVideoHeader header;
    auto bink = std::make_unique<BINK>();
    if (!source->Read(0, bytes.data(), bytes.size()) ||
        !ReadVideoHeader(bytes.data(), bytes.size(), size, header, bink->Table))
        return nullptr;
    bink->Width = header.Width;
    bink->Height = header.Height;
    bink->Frames = header.Frames;
    bink->FrameRate = header.FrameRate;
    bink->FrameRateDiv = header.FrameRateDiv;
    bink->Source = std::move(source);
    bink->StartMs = Platform::GetTickCount();
    return bink.release();
}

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
    const SFrameEntry& entry = bink->Table[bink->FrameNum - 1];
    bink->Compressed.resize(entry.Size);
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

int32 BinkShouldSkip(HBINK bink)
{
    if (!bink || bink->Paused)
        return 0;
    return ElapsedMs(*bink) >= DueMs(*bink, bink->Played + 1) ? 1 : 0;
}

void BinkNextFrame(HBINK bink)
{
    if (!bink)
        return;
    ++bink->Played;
    bink->FrameNum = bink->FrameNum % bink->Frames + 1;
}

int32 BinkCopyToBuffer(HBINK bink, void* dest, int32 pitch, uint32 height, uint32 x, uint32 y, uint32 flags)
{
    const uint32 surface = flags & BINKSURFACEMASK;
    if (!bink || !bink->Decoded || !dest || (surface != BINKSURFACE32 && surface != BINKSURFACE32R))
        return 1;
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
    if (wanted != bink->Paused) {
        const DWORD now = Platform::GetTickCount();
        if (wanted)
            bink->PausedAtMs = now;
        else
            bink->StartMs += now - bink->PausedAtMs;
        bink->Paused = wanted;
    }
    return bink->Paused ? 1 : 0;
}

void BinkSetVolume(HBINK bink, uint32 track, int32 volume)
{
    (void)track;
    if (bink)
        bink->Volume = volume;
}

void BinkClose(HBINK bink)
{
    delete bink;
}
