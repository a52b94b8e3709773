/*
 * Decodes and encodes PNG pictures, with zlib doing the compression and the checksums.
 * ReadPNGPicture loads the file and passes it to DecodePNG, which checks the header, joins the
 * IDAT chunks, inflates them into filtered rows and undoes the filters. EncodePNG goes the other
 * way and wraps its compressed rows in three chunks, which WritePNGFile then stores. ReadPNGHeader
 * looks at the header alone, so it also accepts pictures that DecodePNG refuses, such as
 * interlaced ones.
 */
#include "engine/services/PNG.h"

#include "engine/files/EngineFile.h"

#include <cstring>
#include <cstdlib>
#include <zlib.h>

namespace {

const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The largest file the reader loads into memory.
constexpr uint32 kMaxFileBytes = 512u << 20;
// Bytes of the header check: signature, IHDR length, type and data.
constexpr uint32 kHeaderBytes = 8 + 8 + 13;

// PNG numbers are big-endian. Building them byte by byte works on any processor and alignment: 00
// 00 01 02 gives 258.
uint32 GetBE32(const BYTE* p)
{
    return (static_cast<uint32>(p[0]) << 24) | (static_cast<uint32>(p[1]) << 16) | (static_cast<uint32>(p[2]) << 8)
        | static_cast<uint32>(p[3]);
}

void PutBE32(std::vector<BYTE>& out, uint32 value)
{
    out.push_back(static_cast<BYTE>(value >> 24));
    out.push_back(static_cast<BYTE>(value >> 16));
    out.push_back(static_cast<BYTE>(value >> 8));
    out.push_back(static_cast<BYTE>(value));
}

// 0 marks a colour type that is not accepted, palette type 3 among them; IsSupportedHeader relies
// on that. Bytes equal channels here because only depth 8 is accepted.
int32 BytesPerPixelOfColourType(BYTE colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// Anything outside 1 to 3 becomes type 6, so the caller has to check the range first, as EncodePNG
// does.
BYTE ColourTypeOfBytesPerPixel(int32 bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return 0;
    case 2: return 4;
    case 3: return 2;
    default: return 6;
    }
}

struct SHeader {
    uint32 m_Width = 0;
    uint32 m_Height = 0;
    BYTE m_Depth = 0;
    BYTE m_ColourType = 0;
    BYTE m_Compression = 0;
    BYTE m_Filter = 0;
    BYTE m_Interlace = 0;
};

// data points at the signature; size covers at least kHeaderBytes.
bool ParseHeader(const BYTE* data, SHeader& header)
{
    if (std::memcmp(data, kSignature, 8) != 0)
        return false;
    // The chunk length is at 8, its type at 12 and its 13 data bytes at 16 to 28, which is why
    // kHeaderBytes is 29.
    if (GetBE32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const BYTE* p = data + 16;
    header.m_Width = GetBE32(p);
    header.m_Height = GetBE32(p + 4);
    header.m_Depth = p[8];
    header.m_ColourType = p[9];
    header.m_Compression = p[10];
    header.m_Filter = p[11];
    header.m_Interlace = p[12];
    return true;
}

// The header check's rule: 8 bits, not palette, compression 0, filter 0, a real size.
bool IsSupportedHeader(const SHeader& header)
{
    // The upper limit lets both sizes go into an int32 without turning negative. Interlacing is
    // not judged here; DecodePNG tests it itself.
    return header.m_Depth == 8 && BytesPerPixelOfColourType(header.m_ColourType) != 0 && header.m_Compression == 0
        && header.m_Filter == 0 && header.m_Width > 0 && header.m_Height > 0 && header.m_Width <= 0x7FFFFFFFu
        && header.m_Height <= 0x7FFFFFFFu;
}

bool ReadHeaderFromFile(CEngineFile& file, int32& width, int32& height)
{
    BYTE data[40] = {};
    uint32 got = file.Read(data, sizeof(data));
    file.Close();
    SHeader header;
    // A file shorter than the 40-byte buffer is fine as long as the header fits. On failure width
    // and height keep the caller's values.
    if (got < kHeaderBytes || !ParseHeader(data, header) || !IsSupportedHeader(header))
        return false;
    width = static_cast<int32>(header.m_Width);
    height = static_cast<int32>(header.m_Height);
    return true;
}

bool ReadWholeFile(CEngineFile& file, std::vector<BYTE>& content)
{
    uint32 size = file.GetSize();
    if (size > kMaxFileBytes) {
        file.Close();
        return false;
    }
    content.resize(size);
    // An empty file counts as read; DecodePNG then refuses it as too short.
    uint32 got = size > 0 ? file.Read(content.data(), size) : 0;
    file.Close();
    return got == size;
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by taking the one
// nearest to a + b - c. With 10, 20 and 12 the target is 18, the distances are 8, 2 and 6, and b
// wins. Ties go to a, then b; the format fixes that order, so changing it would garble pictures.
BYTE Paeth(BYTE a, BYTE b, BYTE c)
{
    int32 p = static_cast<int32>(a) + b - c;
    int32 pa = std::abs(p - a);
    int32 pb = std::abs(p - b);
    int32 pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes the row filters of raw (rows of 1 + rowBytes) into pixels.
bool Unfilter(const std::vector<BYTE>& raw, uint32 height, uint32 rowBytes, uint32 bpp, std::vector<BYTE>& pixels)
{
    pixels.assign(static_cast<size_t>(height) * rowBytes, 0);
    for (uint32 y = 0; y < height; ++y) {
        // The filter byte makes each raw row one byte longer than its pixels: with 6 pixel bytes a
        // row, row 2 starts at 14 in raw and at 12 in pixels.
        const BYTE* in = raw.data() + static_cast<size_t>(y) * (rowBytes + 1);
        BYTE filter = in[0];
        ++in;
        BYTE* out = pixels.data() + static_cast<size_t>(y) * rowBytes;
        const BYTE* prior = y > 0 ? out - rowBytes : nullptr;
        for (uint32 x = 0; x < rowBytes; ++x) {
            // The neighbours come from the restored output, not from raw, so rows and bytes must
            // be handled in rising order. "Left" means one whole pixel back, the same channel, and
            // neighbours outside the picture count as 0.
            BYTE a = x >= bpp ? out[x - bpp] : 0;
            BYTE b = prior ? prior[x] : 0;
            BYTE c = (prior && x >= bpp) ? prior[x - bpp] : 0;
            BYTE value = in[x];
            switch (filter) {
            case 0: break;
            // The sums wrap at 256, as the format requires: 200 + 100 gives 44.
            case 1: value = static_cast<BYTE>(value + a); break;
            case 2: value = static_cast<BYTE>(value + b); break;
            // The average needs the carry, so it is formed in 32 bits: 200 and 101 give 150.
            case 3: value = static_cast<BYTE>(value + ((static_cast<uint32>(a) + b) >> 1)); break;
            case 4: value = static_cast<BYTE>(value + Paeth(a, b, c)); break;
            default: return false;
            }
            out[x] = value;
        }
    }
    return true;
}

bool Inflate(const std::vector<BYTE>& compressed, size_t expected, std::vector<BYTE>& raw)
{
    // One byte more than expected, so surplus data shows instead of being cut.
    raw.assign(expected + 1, 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = raw.data();
    stream.avail_out = static_cast<uInt>(raw.size());
    // Z_FINISH expects the whole stream to fit in one call, so cut-off or oversized data does not
    // reach Z_STREAM_END. A stream may also end properly with the wrong length, hence the second
    // test on produced.
    int result = inflate(&stream, Z_FINISH);
    size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != expected)
        return false;
    raw.resize(expected);
    return true;
}

} // namespace

void CPNGPicture::Clear()
{
    m_Width = 0;
    m_Height = 0;
    m_BytesPerPixel = 0;
    m_Pixels.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    m_Pixels.shrink_to_fit();
}

bool ReadPNGHeader(const char* path, int32& width, int32& height)
{
    CEngineFile file;
    if (!path || !file.OpenA(path, ENGINEFILE_READ))
        return false;
    return ReadHeaderFromFile(file, width, height);
}

bool ReadPNGHeader(const WCHAR* path, int32& width, int32& height)
{
    CEngineFile file;
    if (!path || !file.Open(path, ENGINEFILE_READ))
        return false;
    return ReadHeaderFromFile(file, width, height);
}

bool DecodePNG(const BYTE* data, uint64 size, CPNGPicture& picture)
{
    // Emptied first so that each early return leaves an empty picture. For that reason data must
    // not point into picture.m_Pixels.
    picture.Clear();
    SHeader header;
    // The size test has to come before ParseHeader, which reads 29 bytes unchecked. The 4 extra
    // bytes are the CRC of IHDR.
    if (!data || size < kHeaderBytes + 4 || !ParseHeader(data, header) || !IsSupportedHeader(header)
        || header.m_Interlace != 0)
        return false;
    if (header.m_Width > static_cast<uint32>(PNG_MAX_DIMENSION) || header.m_Height > static_cast<uint32>(PNG_MAX_DIMENSION))
        return false;
    uint32 bpp = static_cast<uint32>(BytesPerPixelOfColourType(header.m_ColourType));
    // The side limits alone are not enough: 16384 x 16384 in grey is exactly 256 MB and passes, in
    // RGBA it is 1 GB and fails.
    uint64 pixelBytes = static_cast<uint64>(header.m_Width) * header.m_Height * bpp;
    if (pixelBytes > PNG_MAX_PIXEL_BYTES)
        return false;

    std::vector<BYTE> compressed;
    bool ended = false;
    // The walk starts right behind the signature, so IHDR is visited again, now for its CRC.
    uint64 pos = 8;
    bool first = true;
    while (!ended) {
        // An empty chunk takes 12 bytes: length, type and CRC. pos never passes size, because the
        // length test below keeps each chunk inside the data, so the subtraction can not wrap.
        if (size - pos < 12)
            return false;
        uint32 length = GetBE32(data + pos);
        const BYTE* type = data + pos + 4;
        if (length > 0x7FFFFFFFu || length > size - pos - 12)
            return false;
        const BYTE* body = type + 4;
        uint32 stored = GetBE32(body + length);
        // The CRC covers type and body, but not the length field.
        uLong crc = crc32(0L, type, static_cast<uInt>(4 + length));
        if (stored != static_cast<uint32>(crc))
            return false;
        bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        // One test for two rules: the first chunk must be IHDR, and no later one may be.
        if (first != isHeader)
            return false;
        first = false;
        // The IDAT bodies are pieces of a single zlib stream and must be joined in file order
        // before inflating. Chunks whose type begins with a lower-case letter (bit 0x20 set), such
        // as tEXt, are optional and skipped; so is PLTE, which the accepted colour types do not
        // need.
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (compressed.size() + length > kMaxFileBytes)
                return false;
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!isHeader && std::memcmp(type, "PLTE", 4) != 0 && (type[0] & 0x20) == 0) {
            // An unknown critical chunk changes the meaning of the picture.
            return false;
        }
        // IHDR with its 13 bytes takes 25, so the second chunk starts at 33.
        pos += 12 + static_cast<uint64>(length);
    }
    if (compressed.empty())
        return false;

    uint32 rowBytes = header.m_Width * bpp;
    std::vector<BYTE> raw;
    // The expected size includes the filter bytes: 2 x 3 pixels in RGB make 3 * (6 + 1) = 21.
    if (!Inflate(compressed, static_cast<size_t>(header.m_Height) * (rowBytes + 1), raw))
        return false;
    // Unfilter writes as it goes, so a bad filter in a late row leaves earlier rows in the
    // picture; they are cleared away.
    if (!Unfilter(raw, header.m_Height, rowBytes, bpp, picture.m_Pixels)) {
        picture.Clear();
        return false;
    }
    picture.m_Width = static_cast<int32>(header.m_Width);
    picture.m_Height = static_cast<int32>(header.m_Height);
    picture.m_BytesPerPixel = static_cast<int32>(bpp);
    return true;
}

bool ReadPNGPicture(const char* fileName, CPNGPicture& picture)
{
    // DecodePNG clears too, but is not reached when opening or reading fails.
    picture.Clear();
    CEngineFile file;
    std::vector<BYTE> content;
    if (!fileName || !file.OpenA(fileName, ENGINEFILE_READ) || !ReadWholeFile(file, content))
        return false;
    return DecodePNG(content.data(), content.size(), picture);
}

bool ReadPNGPicture(const WCHAR* fileName, CPNGPicture& picture)
{
    picture.Clear();
    CEngineFile file;
    std::vector<BYTE> content;
    if (!fileName || !file.Open(fileName, ENGINEFILE_READ) || !ReadWholeFile(file, content))
        return false;
    return DecodePNG(content.data(), content.size(), picture);
}

namespace {

void AppendChunk(std::vector<BYTE>& out, const char* type, const BYTE* body, uint32 length)
{
    PutBE32(out, length);
    // Marks the type field, where the CRC begins. An index is kept because the inserts may move
    // the buffer.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (length > 0)
        out.insert(out.end(), body, body + length);
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(4 + length));
    PutBE32(out, static_cast<uint32>(crc));
}

} // namespace

bool EncodePNG(int32 width, int32 height, int32 bytesPerPixel, const BYTE* pixels, int32 stride,
    std::vector<BYTE>& out)
{
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || width > PNG_MAX_DIMENSION || height > PNG_MAX_DIMENSION
        || bytesPerPixel < 1 || bytesPerPixel > 4)
        return false;
    uint32 rowBytes = static_cast<uint32>(width) * static_cast<uint32>(bytesPerPixel);
    // A larger stride allows padded rows: 5 RGB pixels take 15 bytes and may lie 16 apart; the
    // padding is not copied.
    if (stride == 0)
        stride = static_cast<int32>(rowBytes);
    if (stride < 0 || static_cast<uint32>(stride) < rowBytes)
        return false;

    std::vector<BYTE> raw;
    raw.reserve(static_cast<size_t>(height) * (rowBytes + 1));
    for (int32 y = 0; y < height; ++y) {
        // Filter 0 stores the row as it is.
        raw.push_back(0);
        const BYTE* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // compressBound gives the worst case. compress2 replaces packedSize with the real length, so
    // the chunk must use that and not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<BYTE> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return false;

    out.insert(out.end(), kSignature, kSignature + 8);
    std::vector<BYTE> header;
    PutBE32(header, static_cast<uint32>(width));
    PutBE32(header, static_cast<uint32>(height));
    // Depth, colour type, compression, filter and interlace, in the order ParseHeader reads them;
    // with the two sizes they make 13 bytes.
    header.push_back(8);
    header.push_back(ColourTypeOfBytesPerPixel(bytesPerPixel));
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    AppendChunk(out, "IHDR", header.data(), static_cast<uint32>(header.size()));
    AppendChunk(out, "IDAT", packed.data(), static_cast<uint32>(packedSize));
    AppendChunk(out, "IEND", nullptr, 0);
    return true;
}

namespace {

bool WriteEncoded(CEngineFile& file, const std::vector<BYTE>& encoded)
{
    bool written = file.Write(encoded.data(), static_cast<uint32>(encoded.size())) == encoded.size();
    // The file is closed even after a short write, and a failed close counts as a failed write.
    bool closed = file.Close();
    return written && closed;
}

} // namespace

bool WritePNGFile(const WCHAR* fileName, int32 width, int32 height, int32 bytesPerPixel, const BYTE* pixels,
    int32 stride, uint32 extraFlags)
{
    std::vector<BYTE> encoded;
    // Encoding comes first, so bad arguments fail before the file is opened.
    if (!fileName || !EncodePNG(width, height, bytesPerPixel, pixels, stride, encoded))
        return false;
    CEngineFile file;
    if (!file.Open(fileName, ENGINEFILE_WRITE | extraFlags))
        return false;
    return WriteEncoded(file, encoded);
}

bool WritePNGFile(const char* fileName, int32 width, int32 height, int32 bytesPerPixel, const BYTE* pixels,
    int32 stride, uint32 extraFlags)
{
    std::vector<BYTE> encoded;
    if (!fileName || !EncodePNG(width, height, bytesPerPixel, pixels, stride, encoded))
        return false;
    CEngineFile file;
    if (!file.OpenA(fileName, ENGINEFILE_WRITE | extraFlags))
        return false;
    return WriteEncoded(file, encoded);
}
