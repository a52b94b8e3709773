/*
 * Tests the PNG encoder, decoder, header check and file functions against each other and against
 * libpng. Generated pixels are encoded and decoded again, read by libpng, or written by libpng and
 * decoded here, so a mistake shared by encoder and decoder can't hide. For damaged and unusual
 * files the helpers put chunks together by hand: Ihdr and Deflate make the bodies, and Chunk adds
 * length, type and CRC. SmallPNG is the valid base picture from which many refused variants are
 * derived by changing one thing.
 */
#include "engine/services/PNG.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Deterministic pixels with edges and noise, so every filter has work to do.
std::vector<BYTE> TestPixels(int32 width, int32 height, int32 bpp, uint32 seed)
{
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * bpp);
    uint32 state = seed;
    // Every third byte is noise and the rest a gradient over column, row and channel. At width 17
    // with 4 bytes per pixel, byte 77 is channel 1 of x = 2, y = 1 and becomes 14 + 13 + 1 = 28.
    // Sums above 255 wrap in the cast.
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Unsigned arithmetic wraps without undefined behaviour, so a seed gives the same pixels
        // on each run.
        state = state * 1103515245u + 12345u;
        size_t pixel = i / bpp;
        int32 x = static_cast<int32>(pixel % width);
        int32 y = static_cast<int32>(pixel / width);
        pixels[i] = (i % 3 == 0) ? static_cast<BYTE>(state >> 16) : static_cast<BYTE>(x * 7 + y * 13 + i % bpp);
    }
    return pixels;
}

// Owns a folder for the length of a test. When it can't be created m_Path stays empty, which a
// test can check before using File.
class CTempFolder {
public:
    CTempFolder()
    {
        // mkdtemp writes the final name into this buffer, so it has to be a modifiable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quor_png_XXXXXX";
        if (mkdtemp(pattern))
            m_Path = pattern;
    }
    ~CTempFolder()
    {
        // An empty path means that no folder was made, so there is nothing to delete.
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path);
    }
    std::string File(const char* name) const { return m_Path + "/" + name; }
    std::string m_Path;
};

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Widens one char at a time without decoding, which is correct for ASCII paths only.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Hand-built PNG pieces, written independently of the encoder under test.
void PutBE(std::vector<BYTE>& out, uint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<BYTE>(v >> shift));
}

// The length counts the body alone, while the CRC covers type and body. The type must supply four
// characters. An empty body, as in IEND, makes a chunk of 12 bytes.
void Chunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& body)
{
    PutBE(out, static_cast<uint32>(body.size()));
    std::vector<BYTE> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBE(out, static_cast<uint32>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The body is always 13 bytes: two sizes of 4 and five single bytes. No value is checked, so that
// tests can build headers that have to be refused.
std::vector<BYTE> Ihdr(uint32 w, uint32 h, BYTE depth, BYTE colour, BYTE compression = 0, BYTE filter = 0,
    BYTE interlace = 0)
{
    std::vector<BYTE> body;
    PutBE(body, w);
    PutBE(body, h);
    for (BYTE b : {depth, colour, compression, filter, interlace})
        body.push_back(b);
    return body;
}

std::vector<BYTE> Deflate(const std::vector<BYTE>& raw)
{
    // compressBound gives the worst-case size for the buffer; compress then stores the real size
    // in the same variable, and the vector is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<BYTE> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

const std::vector<BYTE> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A 2x2 RGB picture (filter-0 rows) with chunks optionally inserted before IDAT.
std::vector<BYTE> SmallPNG(const std::vector<std::pair<std::string, std::vector<BYTE>>>& extra = {},
    const std::vector<BYTE>& raw = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}, bool withEnd = true)
{
    std::vector<BYTE> out = kSignature;
    Chunk(out, "IHDR", Ihdr(2, 2, 8, 2));
    for (const auto& chunk : extra)
        Chunk(out, chunk.first.c_str(), chunk.second);
    Chunk(out, "IDAT", Deflate(raw));
    if (withEnd)
        Chunk(out, "IEND", {});
    return out;
}

// libpng writes the picture with one filter for every row (or its own choice).
std::vector<BYTE> WriteWithLibpng(int32 width, int32 height, int32 bpp, const std::vector<BYTE>& pixels, int filters)
{
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The empty result tells the caller that writing
    // failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The callback appends to the vector passed as the I/O pointer. No flush function is needed
    // for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* target = static_cast<std::vector<BYTE>*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + n);
        },
        nullptr);
    // Indexed by bytes per pixel, 1 to 4; slot 0 is a filler.
    const int colourTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
        PNG_COLOR_TYPE_RGBA};
    png_set_IHDR(png, info, width, height, 8, colourTypes[bpp], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    // Small buffers split the data over many IDAT chunks.
    png_set_compression_buffer_size(png, 64);
    png_write_info(png, info);
    for (int32 y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * width * bpp));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng reads a PNG from memory; false when it refuses the file.
bool ReadWithLibpng(const std::vector<BYTE>& file, int32 bpp, int32& width, int32& height, std::vector<BYTE>& pixels)
{
    // The simplified libpng interface requires a zeroed structure with its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    const png_uint_32 formats[] = {0, PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    image.format = formats[bpp];
    // PNG_IMAGE_SIZE depends on the format, so the format has to be chosen before the buffer is
    // sized. The row stride of 0 passed below means tightly packed rows.
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int32>(image.width);
    height = static_cast<int32>(image.height);
    return true;
}

struct SSize {
    int32 m_Width;
    int32 m_Height;
};
// Includes a single pixel, a one-pixel column and odd widths, where the left and upper neighbours
// used by row filters are partly absent.
const SSize kSizes[] = {{1, 1}, {3, 2}, {17, 5}, {64, 33}, {1, 40}};

} // namespace

TEST(PNG, EncodedPicturesReadBackWithTheSamePixels)
{
    for (int32 bpp = 1; bpp <= 4; ++bpp) {
        for (const SSize& size : kSizes) {
            SCOPED_TRACE(testing::Message() << bpp << " bytes, " << size.m_Width << "x" << size.m_Height);
            std::vector<BYTE> pixels = TestPixels(size.m_Width, size.m_Height, bpp, 7u * bpp + size.m_Width);
            std::vector<BYTE> file;
            // A row stride of 0 stands for rows without padding, which is how TestPixels lays them
            // out.
            ASSERT_TRUE(EncodePNG(size.m_Width, size.m_Height, bpp, pixels.data(), 0, file));
            CPNGPicture picture;
            ASSERT_TRUE(DecodePNG(file.data(), file.size(), picture));
            EXPECT_EQ(picture.m_Width, size.m_Width);
            EXPECT_EQ(picture.m_Height, size.m_Height);
            EXPECT_EQ(picture.m_BytesPerPixel, bpp);
            EXPECT_EQ(picture.m_Pixels, pixels);
        }
    }
}

TEST(PNG, LibpngReadsOurFilesWithTheSamePixels)
{
    for (int32 bpp = 1; bpp <= 4; ++bpp) {
        for (const SSize& size : kSizes) {
            SCOPED_TRACE(testing::Message() << bpp << " bytes, " << size.m_Width << "x" << size.m_Height);
            std::vector<BYTE> pixels = TestPixels(size.m_Width, size.m_Height, bpp, 3u + bpp);
            std::vector<BYTE> file;
            ASSERT_TRUE(EncodePNG(size.m_Width, size.m_Height, bpp, pixels.data(), 0, file));
            int32 width = 0;
            int32 height = 0;
            std::vector<BYTE> decoded;
            // Reading with libpng keeps this test independent of DecodePNG, which could otherwise
            // repeat an error of the encoder and cancel it out.
            ASSERT_TRUE(ReadWithLibpng(file, bpp, width, height, decoded));
            EXPECT_EQ(width, size.m_Width);
            EXPECT_EQ(height, size.m_Height);
            EXPECT_EQ(decoded, pixels);
        }
    }
}

TEST(PNG, ReadsLibpngFilesWithEveryRowFilter)
{
    struct SFilter {
        const char* m_Name;
        int m_Flags;
    };
    // The first five force one filter on the rows, so a failure points to that filter's decoding.
    // The last lets libpng choose for each row.
    const SFilter filters[] = {
        {"none", PNG_FILTER_NONE},
        {"sub", PNG_FILTER_SUB},
        {"up", PNG_FILTER_UP},
        {"average", PNG_FILTER_AVG},
        {"paeth", PNG_FILTER_PAETH},
        {"mixed", PNG_ALL_FILTERS},
    };
    for (const SFilter& filter : filters) {
        for (int32 bpp = 1; bpp <= 4; ++bpp) {
            SCOPED_TRACE(testing::Message() << filter.m_Name << ", " << bpp << " bytes");
            std::vector<BYTE> pixels = TestPixels(23, 9, bpp, 99u + bpp);
            std::vector<BYTE> file = WriteWithLibpng(23, 9, bpp, pixels, filter.m_Flags);
            ASSERT_FALSE(file.empty());
            CPNGPicture picture;
            ASSERT_TRUE(DecodePNG(file.data(), file.size(), picture));
            EXPECT_EQ(picture.m_BytesPerPixel, bpp);
            EXPECT_EQ(picture.m_Pixels, pixels);
        }
    }
}

TEST(PNG, RowStrideSkipsPadding)
{
    // 3x2 RGBA rows, 16 bytes apart: the 4 padding bytes of a row are not pixels.
    std::vector<BYTE> padded(32, 0xEE);
    std::vector<BYTE> packed;
    for (int32 y = 0; y < 2; ++y) {
        for (int32 i = 0; i < 12; ++i) {
            // The second row starts at byte 16 of the padded buffer but at byte 12 of the packed
            // one. If padding were read as pixels, 0xEE would turn up in the result.
            padded[y * 16 + i] = static_cast<BYTE>(y * 12 + i);
            packed.push_back(static_cast<BYTE>(y * 12 + i));
        }
    }
    std::vector<BYTE> file;
    ASSERT_TRUE(EncodePNG(3, 2, 4, padded.data(), 16, file));
    CPNGPicture picture;
    ASSERT_TRUE(DecodePNG(file.data(), file.size(), picture));
    EXPECT_EQ(picture.m_Pixels, packed);
    // A row needs 3 * 4 = 12 bytes, so a stride of 11 would make rows overlap and is refused.
    EXPECT_FALSE(EncodePNG(3, 2, 4, padded.data(), 11, file));
}

TEST(PNG, EncoderRefusesBadArguments)
{
    std::vector<BYTE> pixels(64, 1);
    std::vector<BYTE> file;
    EXPECT_FALSE(EncodePNG(0, 1, 4, pixels.data(), 0, file));
    EXPECT_FALSE(EncodePNG(1, -1, 4, pixels.data(), 0, file));
    EXPECT_FALSE(EncodePNG(1, 1, 0, pixels.data(), 0, file));
    EXPECT_FALSE(EncodePNG(1, 1, 5, pixels.data(), 0, file));
    EXPECT_FALSE(EncodePNG(1, 1, 4, nullptr, 0, file));
    // One above the limit. The buffer holds just 64 bytes, so the size must be refused before
    // pixels are read.
    EXPECT_FALSE(EncodePNG(PNG_MAX_DIMENSION + 1, 1, 1, pixels.data(), 0, file));
    // Refused calls must not leave partial output behind.
    EXPECT_TRUE(file.empty());
}

TEST(PNG, FilesWrittenAndReadThroughTheFileLayer)
{
    CTempFolder folder;
    ASSERT_FALSE(folder.m_Path.empty());
    std::vector<BYTE> pixels = TestPixels(20, 10, 4, 5);
    std::string narrow = folder.File("shot.png");
    ASSERT_TRUE(WritePNGFile(narrow.c_str(), 20, 10, 4, pixels.data(), 0));
    // The char16_t versions are tested on both files, so each file is read through both kinds of
    // path whichever kind wrote it.
    std::u16string wide = Wide(folder.File("wide.png"));
    ASSERT_TRUE(WritePNGFile(wide.c_str(), 20, 10, 4, pixels.data(), 0));

    for (const std::string& path : {narrow, folder.File("wide.png")}) {
        SCOPED_TRACE(path);
        int32 width = 0;
        int32 height = 0;
        ASSERT_TRUE(ReadPNGHeader(path.c_str(), width, height));
        EXPECT_EQ(width, 20);
        EXPECT_EQ(height, 10);
        CPNGPicture picture;
        ASSERT_TRUE(ReadPNGPicture(path.c_str(), picture));
        EXPECT_EQ(picture.m_Pixels, pixels);
        std::u16string widePath = Wide(path);
        // Cleared so that values left by the narrow call can't satisfy the next check.
        width = height = 0;
        ASSERT_TRUE(ReadPNGHeader(widePath.c_str(), width, height));
        EXPECT_EQ(width, 20);
        CPNGPicture again;
        ASSERT_TRUE(ReadPNGPicture(widePath.c_str(), again));
        EXPECT_EQ(again.m_Pixels, pixels);
    }
    CPNGPicture missing;
    int32 width = -1;
    int32 height = -1;
    EXPECT_FALSE(ReadPNGPicture(folder.File("missing.png").c_str(), missing));
    EXPECT_FALSE(ReadPNGHeader(folder.File("missing.png").c_str(), width, height));
    // Writing doesn't create folders; an absent parent makes it return false.
    EXPECT_FALSE(WritePNGFile(folder.File("no/such/folder.png").c_str(), 20, 10, 4, pixels.data(), 0));
}

TEST(PNG, HeaderCheckTakesOnlyEightBitNonPalettePictures)
{
    struct SCase {
        const char* m_What;
        std::vector<BYTE> m_Body;
        bool m_Ok;
    };
    // These files have no IDAT, so the header check must succeed from IHDR alone. The interlaced
    // picture passes here, whereas DecodePNG refuses one. The last width, 0x80000000, is one more
    // than an int32 can hold.
    const SCase cases[] = {
        {"grey", Ihdr(64, 32, 8, 0), true},
        {"RGB", Ihdr(64, 32, 8, 2), true},
        {"grey alpha", Ihdr(64, 32, 8, 4), true},
        {"RGBA", Ihdr(64, 32, 8, 6), true},
        {"interlaced (still a size)", Ihdr(64, 32, 8, 6, 0, 0, 1), true},
        {"palette", Ihdr(64, 32, 8, 3), false},
        {"16 bits", Ihdr(64, 32, 16, 6), false},
        {"4 bits", Ihdr(64, 32, 4, 0), false},
        {"unknown colour type", Ihdr(64, 32, 8, 5), false},
        {"compression 1", Ihdr(64, 32, 8, 6, 1), false},
        {"filter 1", Ihdr(64, 32, 8, 6, 0, 1), false},
        {"zero width", Ihdr(0, 32, 8, 6), false},
        {"width beyond int32", Ihdr(0x80000000u, 32, 8, 6), false},
    };
    CTempFolder folder;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        std::vector<BYTE> file = kSignature;
        Chunk(file, "IHDR", c.m_Body);
        Chunk(file, "IEND", {});
        std::string path = folder.File("header.png");
        WriteBytes(path, file);
        int32 width = 0;
        int32 height = 0;
        EXPECT_EQ(ReadPNGHeader(path.c_str(), width, height), c.m_Ok);
        if (c.m_Ok) {
            EXPECT_EQ(width, 64);
            EXPECT_EQ(height, 32);
        }
    }

    // Wrong signature, a different first chunk, a truncated file.
    std::vector<BYTE> badSignature = SmallPNG();
    badSignature[1] = 'Q';
    std::vector<BYTE> textFirst = kSignature;
    // IHDR is present but comes second; it has to be the first chunk to be accepted.
    Chunk(textFirst, "tEXt", {'a', 0, 'b'});
    Chunk(textFirst, "IHDR", Ihdr(2, 2, 8, 2));
    std::vector<BYTE> truncated = SmallPNG();
    // The signature takes 8 bytes, length and type another 8, and the body 13, so the body ends at
    // 29. Cutting at 28 removes its last byte.
    truncated.resize(28); // the IHDR data cut short
    for (const auto& file : {badSignature, textFirst, truncated}) {
        std::string path = folder.File("bad.png");
        WriteBytes(path, file);
        int32 width = 0;
        int32 height = 0;
        EXPECT_FALSE(ReadPNGHeader(path.c_str(), width, height));
    }
}

TEST(PNG, DamagedOrUnsupportedFilesAreRefused)
{
    std::vector<BYTE> good = SmallPNG();
    CPNGPicture check;
    // The base picture must decode first; otherwise the refusals below would prove nothing about
    // the individual defects.
    ASSERT_TRUE(DecodePNG(good.data(), good.size(), check));
    EXPECT_EQ(check.m_Pixels, (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    std::vector<BYTE> flipped = good;
    // The file ends with 12 bytes of IEND and 4 of the IDAT CRC, so 20 from the end is still
    // inside the data, 4 bytes before its end.
    flipped[flipped.size() - 20] ^= 0x01; // inside the IDAT data: its CRC no longer matches
    std::vector<BYTE> badCrc = good;
    // Signature 8, length and type 8, body 13: byte 29 is the first of the CRC.
    badCrc[8 + 8 + 13] ^= 0xFF; // the IHDR CRC

    std::vector<BYTE> interlaced = kSignature;
    Chunk(interlaced, "IHDR", Ihdr(2, 2, 8, 2, 0, 0, 1));
    Chunk(interlaced, "IDAT", Deflate({0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}));
    Chunk(interlaced, "IEND", {});

    std::vector<BYTE> palette = kSignature;
    Chunk(palette, "IHDR", Ihdr(2, 2, 8, 3));
    Chunk(palette, "PLTE", {0, 0, 0});
    // Two rows of one filter byte and two palette indices make 6 bytes, so the data fits the
    // header and the colour type is the reason for refusal.
    Chunk(palette, "IDAT", Deflate({0, 0, 0, 0, 0, 0}));
    Chunk(palette, "IEND", {});

    // Sizes that would need gigabytes: refused before any allocation.
    std::vector<BYTE> huge = kSignature;
    // 100000 * 100000 pixels of 4 bytes are 40,000,000,000 bytes, which also exceeds what 32-bit
    // arithmetic can hold.
    Chunk(huge, "IHDR", Ihdr(100000, 100000, 8, 6));
    Chunk(huge, "IDAT", Deflate({0}));
    Chunk(huge, "IEND", {});

    std::vector<BYTE> noData = kSignature;
    Chunk(noData, "IHDR", Ihdr(2, 2, 8, 2));
    Chunk(noData, "IEND", {});

    std::vector<BYTE> chunkPastEnd = good;
    // The IHDR chunk takes 25 bytes, so the IDAT length starts at 33. Setting its second byte to
    // 0xFF claims more than 16 million bytes.
    chunkPastEnd[8 + 25 + 1] = 0xFF; // IDAT length larger than the file

    struct SCase {
        const char* m_What;
        std::vector<BYTE> m_File;
    };
    // The 2x2 RGB picture needs exactly 14 unpacked bytes: 11 are too few and 15 too many. "ABCD"
    // starts with a capital letter, which marks a chunk as critical, so a reader that doesn't know
    // it can't skip it. Filter types end at 4, so a row starting with 5 is invalid.
    const SCase cases[] = {
        {"flipped data byte", flipped},
        {"wrong CRC", badCrc},
        {"no IEND", SmallPNG({}, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}, false)},
        {"unknown critical chunk", SmallPNG({{"ABCD", {1}}})},
        {"rows too short", SmallPNG({}, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9})},
        {"rows too long", SmallPNG({}, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12, 13})},
        {"unknown row filter", SmallPNG({}, {5, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12})},
        {"interlaced", interlaced},
        {"palette", palette},
        {"huge size", huge},
        {"no picture data", noData},
        {"chunk beyond the file", chunkPastEnd},
        {"signature only", kSignature},
        {"empty", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        CPNGPicture picture;
        // Filled with old values on purpose: a failed decode must reset the picture, so a caller
        // never takes an earlier picture for the new one.
        picture.m_Width = 9;
        picture.m_Pixels.assign(4, 1);
        EXPECT_FALSE(DecodePNG(c.m_File.data(), c.m_File.size(), picture));
        EXPECT_EQ(picture.m_Width, 0);
        EXPECT_TRUE(picture.m_Pixels.empty());
    }
    CPNGPicture picture;
    // A null pointer is refused even when the size claims that there are bytes to read.
    EXPECT_FALSE(DecodePNG(nullptr, 100, picture));
}

TEST(PNG, AncillaryChunksAndSplitDataAreRead)
{
    // A text chunk and a suggested palette before the data, the data in two chunks.
    std::vector<BYTE> compressed = Deflate({0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12});
    std::vector<BYTE> file = kSignature;
    Chunk(file, "IHDR", Ihdr(2, 2, 8, 2));
    Chunk(file, "tEXt", {'k', 0, 'v'});
    // In an RGB picture a palette is only a suggestion, so it must not change the pixels or the 3
    // bytes per pixel.
    Chunk(file, "PLTE", {1, 2, 3});
    // The cut after 5 bytes falls inside the zlib stream. Neither part can be unpacked alone; the
    // decoder has to treat consecutive IDAT bodies as one stream.
    Chunk(file, "IDAT", std::vector<BYTE>(compressed.begin(), compressed.begin() + 5));
    Chunk(file, "IDAT", std::vector<BYTE>(compressed.begin() + 5, compressed.end()));
    Chunk(file, "IEND", {});
    CPNGPicture picture;
    ASSERT_TRUE(DecodePNG(file.data(), file.size(), picture));
    EXPECT_EQ(picture.m_Width, 2);
    EXPECT_EQ(picture.m_BytesPerPixel, 3);
    EXPECT_EQ(picture.m_Pixels, (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}
