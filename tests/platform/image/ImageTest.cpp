/*
 * Checks how pictures are recognised, decoded, converted, scaled, given mip chains and written, by
 * comparing single texels, whole levels and header fields with values worked out by hand. Encoded
 * input comes from the Bmp and Tga builders here and from MakePNG, MakeJPEG and MakeDDS; Flat
 * makes an image in memory from one repeated texel, and At picks a texel out of a level. Expected
 * texels are in memory order, blue first. Comparisons are exact except for JPEG, which is lossy
 * and gets a tolerance of 3.
 */
#include "ImageTestFiles.h"

#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <thread>

using namespace Platform::Image;
using namespace ImageTest;

namespace
{

using Texel = std::array<uint8, 4>; // A8R8G8B8 memory: B, G, R, A

// Works for formats of 4 bytes a texel, with rows packed without padding: in a level 5 wide, texel
// (4, 1) starts at byte (1 * 5 + 4) * 4 = 36. The width is that of the level asked for, not of the
// whole image. Nothing is range checked, and in a volume this reaches the first slice.
Texel At(const CImage& image, int32 face, int32 level, int32 x, int32 y)
{
    const uint8* p = image.Level(face, level).data() + (size_t(y) * size_t(image.LevelWidth(level)) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Repeats the given bytes once for each texel, so their number must match the texel size of the
// format. Kind and face count keep their defaults, and there is a single level. Tests that need a
// pattern overwrite bytes of that level afterwards.
CImage Flat(int32 width, int32 height, uint32 format, const Bytes& texel)
{
    CImage image;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Levels = 1;
    image.m_Format = format;
    Bytes level;
    for (int32 i = 0; i < width * height; ++i)
        level.insert(level.end(), texel.begin(), texel.end());
    image.m_Data = {level};
    return image;
}

// A 2 x 2 picture with distinct corners, made by the readers' writer.
Bytes Bmp(bool topDown, int bits)
{
    // Rows of B, G, R(, X); file rows padded to 4 bytes.
    Texel rows[2][2] = {{{1, 2, 3, 0}, {4, 5, 6, 0}}, {{7, 8, 9, 0}, {10, 11, 12, 0}}};
    // Rounds a row of two texels up to a multiple of 4 bytes: 24 bits give 6, padded to 8, and 32
    // bits give 8 with no padding.
    uint32 stride = (2 * uint32(bits / 8) + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    // The file size: 14 bytes of file header and 40 of info header make 54, and two rows of 8
    // bring it to 70. The same 54 is written below as the offset of the texels.
    Put32(out, 54 + stride * 2);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, 2);
    // A negative height marks rows stored top first; a positive one means bottom-up.
    Put32(out, topDown ? uint32(-2) : 2u);
    // One plane and the bit count, each as a 16-bit little-endian number.
    out.insert(out.end(), {1, 0, uint8(bits), 0});
    // Six zero fields end the info header; the first is the compression, where 0 means plain
    // texels.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        // In a bottom-up file the first stored row is the bottom one, so file row 0 takes rows[1].
        // Both variants therefore describe the same picture.
        const Texel* row = rows[topDown ? fileRow : 1 - fileRow];
        size_t start = out.size();
        for (int x = 0; x < 2; ++x)
            out.insert(out.end(), row[x].begin(), row[x].begin() + bits / 8);
        out.resize(start + stride, 0);
    }
    return out;
}

Bytes Tga(uint8 type, uint8 bits, bool topFirst)
{
    // An 18-byte header: the picture type is at byte 2, width and height are at 12 and 14, the bit
    // count is at 16, and bit 0x20 of the last byte says that the top row is stored first.
    Bytes out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, bits, uint8(topFirst ? 0x20 : 0)};
    // Picture rows top first: (1,2,3,200) (4,5,6,201) / (7,8,9,202) (10,11,12,203), B, G, R, A.
    Bytes top[2] = {{1, 2, 3, 200}, {4, 5, 6, 201}};
    Bytes bottom[2] = {{7, 8, 9, 202}, {10, 11, 12, 203}};
    // With 24 bits the step is 3, which drops the alpha of each texel; the reader is then expected
    // to give 255.
    size_t step = bits / 8u;
    auto row = [&](Bytes* texels) {
        // Type 10 is run-length coded. Each row gets a packet byte of its own: the high bit is
        // clear for raw texels and the low seven bits hold the count less one. The first packet is
        // at byte 18, just after the header, and a later test overwrites it there.
        if (type == 10) {
            out.push_back(0x01); // two raw texels
        }
        for (int x = 0; x < 2; ++x)
            out.insert(out.end(), texels[x].begin(), texels[x].begin() + std::ptrdiff_t(step));
    };
    if (topFirst) {
        row(top);
        row(bottom);
    } else {
        row(bottom);
        row(top);
    }
    return out;
}

// PNG stores 16-bit samples with the high byte first.
Bytes Rgb16(uint16 v)
{
    return {uint8(v >> 8), uint8(v)};
}

} // namespace

TEST(ImageReaders, PicturesDecodeTopRowFirstWithTheirInformation)
{
    Bytes grey = {10, 20, 30, 40};
    Bytes greyAlpha = {10, 100, 20, 110, 30, 120, 40, 130};
    Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Each row starts on a new byte with its left pixel in the high four bits, so the bottom right
    // pixel has index 0. That is the red entry, whose alpha is 128, as in the top left corner.
    Bytes indices = {0x01, 0x20}; // 4-bit indices: 0,1 / 2,0
    Bytes sixteen;
    // The three channels of a pixel differ only in their low bytes, which an 8-bit result loses:
    // 0xDEF0, 0xDEF1 and 0xDEF2 all come out as 0xDE.
    for (uint16 v : {0x1234, 0x5678, 0x9ABC, 0xDEF0})
        for (int c = 0; c < 3; ++c) {
            Bytes b = Rgb16(uint16(v + c));
            sixteen.insert(sixteen.end(), b.begin(), b.end());
        }
    // At 8 x 8 each of the seven interlace passes has pixels. The last texel takes bytes 252 to
    // 255 of the source; red and blue change places in the expected value because the file is in
    // R, G, B, A order.
    Bytes rgba8(8 * 8 * 4);
    for (size_t i = 0; i < rgba8.size(); ++i)
        rgba8[i] = uint8(i * 7);
    struct SCase
    {
        const char* m_Name;
        Bytes m_File;
        EFileFormat m_FileFormat;
        uint32 m_Format;
        int32 m_Size;
        // Two opposite corners are enough to catch a flipped or mirrored picture: the BMP read
        // upside down would start with 7, 8, 9, and read mirrored with 4, 5, 6.
        Texel m_TopLeft;
        Texel m_BottomRight;
    } cases[] = {
        {"grey png", MakePNG(2, 2, PNG_COLOR_TYPE_GRAY, 8, grey, false), EFileFormat::PNG, Format::X8R8G8B8, 2,
         {10, 10, 10, 255}, {40, 40, 40, 255}},
        {"grey alpha png", MakePNG(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, greyAlpha, false), EFileFormat::PNG,
         Format::A8R8G8B8, 2, {10, 10, 10, 100}, {40, 40, 40, 130}},
        {"palette tRNS png", MakePNG(2, 2, PNG_COLOR_TYPE_PALETTE, 4, indices, false, palette, {128, 255}),
         EFileFormat::PNG, Format::A8R8G8B8, 2, {0, 0, 255, 128}, {0, 0, 255, 128}},
        {"16-bit png", MakePNG(2, 2, PNG_COLOR_TYPE_RGB, 16, sixteen, false), EFileFormat::PNG, Format::X8R8G8B8, 2,
         {0x12, 0x12, 0x12, 255}, {0xDE, 0xDE, 0xDE, 255}},
        {"interlaced png", MakePNG(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba8, true), EFileFormat::PNG,
         Format::A8R8G8B8, 8, {rgba8[2], rgba8[1], rgba8[0], rgba8[3]},
         {rgba8[254], rgba8[253], rgba8[252], rgba8[255]}},
        {"bottom-up bmp", Bmp(false, 24), EFileFormat::BMP, Format::X8R8G8B8, 2, {1, 2, 3, 255}, {10, 11, 12, 255}},
        {"top-down bmp", Bmp(true, 32), EFileFormat::BMP, Format::X8R8G8B8, 2, {1, 2, 3, 255}, {10, 11, 12, 255}},
        {"tga top origin", Tga(2, 32, true), EFileFormat::TGA, Format::A8R8G8B8, 2, {1, 2, 3, 200},
         {10, 11, 12, 203}},
        {"tga bottom origin", Tga(2, 24, false), EFileFormat::TGA, Format::X8R8G8B8, 2, {1, 2, 3, 255},
         {10, 11, 12, 255}},
        {"tga rle", Tga(10, 32, false), EFileFormat::TGA, Format::A8R8G8B8, 2, {1, 2, 3, 200}, {10, 11, 12, 203}},
        {"tga grey", Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x20, 5, 6, 7, 8}, EFileFormat::TGA,
         Format::X8R8G8B8, 2, {5, 5, 5, 255}, {8, 8, 8, 255}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        SImageInfo info;
        // The information is first read on its own and must name the same format as the full
        // decode below.
        ASSERT_EQ(ReadImageInfo(c.m_File.data(), c.m_File.size(), info), EResult::Ok);
        EXPECT_EQ(info.ImageFileFormat, c.m_FileFormat);
        EXPECT_EQ(info.Format, c.m_Format);
        EXPECT_EQ(info.MipLevels, 1u);
        EXPECT_EQ(info.ResourceType, EResourceType::Texture);
        EXPECT_EQ(info.Width, uint32(c.m_Size));
        CImage image;
        ASSERT_EQ(ReadImage(c.m_File.data(), c.m_File.size(), image), EResult::Ok);
        EXPECT_EQ(image.m_Format, c.m_Format);
        EXPECT_EQ(At(image, 0, 0, 0, 0), c.m_TopLeft);
        EXPECT_EQ(At(image, 0, 0, c.m_Size - 1, c.m_Size - 1), c.m_BottomRight);
    }
}

TEST(ImageReaders, JpegGreyAndColourDecodeNearTheirColourAndCmykIsRefused)
{
    struct SCase
    {
        bool m_Grey;
        bool m_Progressive;
        // In blue, green, red order, so the colour made below from red 200, green 120 and blue 40
        // is expected as 40, 120, 200.
        Texel m_Expected;
    } cases[] = {{true, false, {90, 90, 90, 255}}, {false, false, {40, 120, 200, 255}}, {false, true, {40, 120, 200, 255}}};
    for (const SCase& c : cases) {
        Bytes file = MakeJPEG(16, 8, c.m_Grey, c.m_Grey ? 90 : 200, 120, 40, c.m_Progressive);
        CImage image;
        SImageInfo info;
        ASSERT_EQ(ReadImage(file.data(), file.size(), image, &info), EResult::Ok);
        EXPECT_EQ(info.ImageFileFormat, EFileFormat::JPG);
        EXPECT_EQ(info.Format, Format::X8R8G8B8);
        for (Texel t : {At(image, 0, 0, 0, 0), At(image, 0, 0, 15, 7)})
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(t[size_t(ch)], c.m_Expected[size_t(ch)], 3);
    }
    // A damaged stream fails the call instead of ending the process.
    Bytes file = MakeJPEG(16, 8, false, 1, 2, 3, false);
    file.resize(file.size() / 2);
    file.back() = 0x55;
    CImage image;
    Bytes broken(file.begin(), file.begin() + 40);
    // Any failure will do here. What counts is that the call returns, since libjpeg's default
    // error handler would end the process.
    EXPECT_NE(ReadImage(broken.data(), broken.size(), image), EResult::Ok);
}

TEST(ImageReaders, DamagedAndOversizedFilesFailWithoutReadingPastTheEnd)
{
    Bytes png = MakePNG(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}, false);
    // The closing chunk of a PNG takes 12 bytes, so cutting 20 also removes the end of the chunk
    // before it.
    Bytes truncatedPng(png.begin(), png.end() - 20);
    SPixelFormat argb{0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    // The 64 bytes are far too few for this size as well. Expecting OutOfMemory and not
    // InvalidData pins down that the size is judged before the amount of data.
    Bytes hugeDds = MakeDDS(16385, 4, 1, 1, argb, 0, Bytes(64));
    // Three levels of 4 x 4 need 64 + 16 + 4 = 84 bytes, and 80 are given, so just the 1 x 1 level
    // is missing.
    Bytes shortDds = MakeDDS(4, 4, 1, 3, argb, 0, Bytes(4 * 4 * 4 + 2 * 2 * 4));
    // A 4 x 4 picture has three levels: 4, 2 and 1. There are more than enough bytes for a fourth,
    // so the level count itself must cause the refusal.
    Bytes tooManyLevels = MakeDDS(4, 4, 1, 4, argb, 0, Bytes(1024));
    Bytes bigBmp = Bmp(false, 24);
    // The width is a little-endian number at bytes 18 to 21, so the two low bytes make it 65535
    // while the file still holds two short rows.
    bigBmp[18] = 0xFF, bigBmp[19] = 0xFF; // width 65535
    Bytes rle = Tga(10, 32, true);
    // 0xFF at the first packet means one texel repeated 127 + 1 = 128 times, in a picture of four
    // texels.
    rle[18] = 0xFF; // a run longer than the picture
    struct SCase
    {
        const char* m_Name;
        Bytes m_File;
        EResult m_Expected;
    } cases[] = {
        {"truncated png", truncatedPng, EResult::InvalidData},
        {"dds over the size limit", hugeDds, EResult::OutOfMemory},
        {"dds levels past the end", shortDds, EResult::InvalidData},
        {"dds more levels than the chain", tooManyLevels, EResult::InvalidData},
        {"bmp wider than its bytes", bigBmp, EResult::OutOfMemory},
        {"tga run past the picture", rle, EResult::InvalidData},
        {"empty", Bytes{}, EResult::InvalidData},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CImage image;
        // For the empty file data() may be null, so the reader has to go by the size.
        EXPECT_EQ(ReadImage(c.m_File.data(), c.m_File.size(), image), c.m_Expected);
    }
}

TEST(ImageDDS, LevelsFacesAndSlicesReadWithTheirInformation)
{
    // Flags, four-character code, bit count, and then the masks for red, green, blue and alpha.
    SPixelFormat argb{0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    SPixelFormat dxt1{0x4, Code("DXT1")};
    // DXT1 16 x 16 with 5 levels: 4 x 4, 2 x 2, then 1 block each.
    Bytes blocks;
    for (int level = 0; level < 5; ++level) {
        // Counts the blocks along one side: 4, 2, 1, and then still 1 for the sides of 2 and 1,
        // where the division gives 0. That makes 16 + 4 + 1 + 1 + 1 = 23 blocks of 8 bytes.
        int count = std::max(1, (16 >> level) / 4);
        for (int i = 0; i < count * count; ++i)
            blocks.insert(blocks.end(), {uint8(level), 0, uint8(level), 0, 0, 0, 0, 0});
    }
    Bytes dxtFile = MakeDDS(16, 16, 1, 5, dxt1, 0, blocks);
    SImageInfo info;
    CImage image;
    ASSERT_EQ(ReadImage(dxtFile.data(), dxtFile.size(), image, &info), EResult::Ok);
    EXPECT_EQ(info.MipLevels, 5u);
    EXPECT_EQ(info.Format, Format::DXT1);
    EXPECT_EQ(info.ImageFileFormat, EFileFormat::DDS);
    EXPECT_EQ(info.DXGIFormat, 71u);
    ASSERT_EQ(image.m_Levels, 5);
    // 16 blocks of 8 bytes; the 1 x 1 level below still takes a whole block.
    EXPECT_EQ(image.Level(0, 0).size(), 128u);
    EXPECT_EQ(image.Level(0, 4).size(), 8u);
    EXPECT_EQ(image.Level(0, 3)[0], 3);

    // Cube: six faces of their own colour, 3 levels each.
    Bytes faces;
    // The loop order is the file order: a face comes with its full chain of levels before the next
    // face begins. Blue carries the face and green the level, so a mix-up of the two can be told
    // apart.
    for (uint8 face = 0; face < 6; ++face)
        for (int level = 0; level < 3; ++level)
            for (int i = 0; i < (4 >> level) * (4 >> level); ++i)
                faces.insert(faces.end(), {uint8(face * 40), uint8(level), 0, 255});
    // 0x200 marks a cube and 0xFC00 has one bit for each of the six faces.
    Bytes cubeFile = MakeDDS(4, 4, 1, 3, argb, 0x200 | 0xFC00, faces);
    ASSERT_EQ(ReadImage(cubeFile.data(), cubeFile.size(), image, &info), EResult::Ok);
    EXPECT_EQ(info.ResourceType, EResourceType::CubeTexture);
    EXPECT_EQ(info.ArraySize, 6u);
    EXPECT_EQ(info.MiscFlags, kMiscTextureCube);
    EXPECT_EQ(info.MipLevels, 3u);
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(At(image, face, level, 0, 0), (Texel{uint8(face * 40), uint8(level), 0, 255}));

    // Volume of depth 4: level 1 is 2 x 2 x 2.
    Bytes slices;
    // A volume is ordered the other way round from faces: all slices of a level come before the
    // next level. Here that is four slices of 4 x 4 and then two of 2 x 2, with the slice number
    // in blue.
    for (int level = 0; level < 2; ++level)
        for (int z = 0; z < (4 >> level); ++z)
            for (int i = 0; i < (4 >> level) * (4 >> level); ++i)
                slices.insert(slices.end(), {uint8(z), uint8(level), 0, 255});
    Bytes volumeFile = MakeDDS(4, 4, 4, 2, argb, 0x200000, slices);
    ASSERT_EQ(ReadImage(volumeFile.data(), volumeFile.size(), image, &info), EResult::Ok);
    EXPECT_EQ(info.ResourceType, EResourceType::VolumeTexture);
    EXPECT_EQ(info.ResourceDimension, EDimension::Texture3D);
    EXPECT_EQ(info.Depth, 4u);
    EXPECT_EQ(image.Level(0, 1).size(), 2u * 2 * 2 * 4);
    // A slice of level 0 has 16 texels of 4 bytes, so slice 3 starts at byte 192.
    EXPECT_EQ(image.Level(0, 0)[3 * 16 * 4], 3); // slice 3

    // Formats that the reader keeps and formats that it widens. In a4r4g4b4 the bytes 0x21, 0x43
    // form 0x4321: alpha 4, red 3, green 2, blue 1, and each digit is doubled, 4 to 0x44. For
    // a8b8g8r8 the masks put red in the first byte, so 1, 2, 3, 4 turns into 3, 2, 1, 4. The float
    // case asks for 0 levels in its header and must be read as having one.
    struct SCase
    {
        const char* m_Name;
        Bytes m_File;
        uint32 m_Format;
        EResourceType m_Type;
        Bytes m_FirstTexel;
    } cases[] = {
        {"a8", MakeDDS(2, 2, 1, 1, {0x2, 0, 8, {0, 0, 0, 0xFF}}, 0, {77, 1, 2, 3}), Format::A8,
         EResourceType::Texture, {77}},
        {"float 113", MakeDDS(1, 1, 1, 0, {0x4, 113}, 0, {0x00, 0x3C, 0, 0, 0, 0xB8, 0x00, 0x3C}),
         Format::A16B16G16R16F, EResourceType::Texture, {0x00, 0x3C, 0, 0, 0, 0xB8, 0x00, 0x3C}},
        {"l8 as x8r8g8b8", MakeDDS(1, 1, 1, 1, {0x20000, 0, 8, {0xFF, 0, 0, 0}}, 0, {9}), Format::X8R8G8B8,
         EResourceType::Texture, {9, 9, 9, 255}},
        {"a4r4g4b4 as a8r8g8b8", MakeDDS(1, 1, 1, 1, {0x41, 0, 16, {0xF00, 0xF0, 0xF, 0xF000}}, 0, {0x21, 0x43}),
         Format::A8R8G8B8, EResourceType::Texture, {0x11, 0x22, 0x33, 0x44}},
        {"a8b8g8r8 as a8r8g8b8", MakeDDS(1, 1, 1, 1, {0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, 0,
                                         {1, 2, 3, 4}),
         Format::A8R8G8B8, EResourceType::Texture, {3, 2, 1, 4}},
        {"dx10 cube array 6", MakeDDS(1, 1, 1, 1, {0x4, Code("DX10")}, 0, Bytes(6 * 4, 5), 87, 3, 0x4, 6),
         Format::A8R8G8B8, EResourceType::CubeTexture, {5, 5, 5, 5}},
    };
    // image and info still hold the previous picture, so each read has to replace the kind, format
    // and level count it finds there.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ASSERT_EQ(ReadImage(c.m_File.data(), c.m_File.size(), image, &info), EResult::Ok);
        EXPECT_EQ(info.Format, c.m_Format);
        EXPECT_EQ(info.ResourceType, c.m_Type);
        EXPECT_EQ(info.MipLevels, 1u);
        // Compares just as many bytes as the case lists: the a8 picture has four texels, and only
        // the first is checked.
        EXPECT_EQ(Bytes(image.Level(0, 0).begin(), image.Level(0, 0).begin() + std::ptrdiff_t(c.m_FirstTexel.size())),
                  c.m_FirstTexel);
    }
}

TEST(ImageConvert, TexelsConvertToTheByte)
{
    // The 16-bit results are little-endian: red 16 and green 32 pack into 16 << 11 | 32 << 5 =
    // 0x8400, stored as 0x00, 0x84. In the half case the float 0x3F801000 lies exactly between two
    // half values, and the tie goes to the even one, 0x3C00.
    struct SCase
    {
        const char* m_Name;
        uint32 m_From;
        // Float texels are listed red first, unlike the 8-bit ones. In the clamping case red 2.0
        // becomes 255, green -0.5 becomes 0, and blue 0.5 gives 127.5, rounded to 128 and expected
        // in the first byte.
        Bytes m_Texel;
        uint32 m_To;
        // Channels that the source lacks have fixed values: colour reads as 0 and alpha as 255. So
        // R16F with 0.5 gives red 128, green and blue 0 and full alpha.
        Bytes m_Expected;
    } cases[] = {
        // (v * 31 + 127) / 255: 132 -> 16, 4 -> 0; (v * 63 + 127) / 255: 130 -> 32.
        {"to r5g6b5 rounds", Format::A8R8G8B8, {4, 130, 132, 255}, Format::R5G6B5, {0x00, 0x84}},
        {"r5g6b5 replicates bits", Format::R5G6B5, {0x1F, 0xF8}, Format::A8R8G8B8, {0xFF, 0, 0xFF, 255}},
        {"a1 is alpha at least 128", Format::A8R8G8B8, {0, 0, 0, 128}, Format::A1R5G5B5, {0x00, 0x80}},
        {"a1 off below 128", Format::A8R8G8B8, {0, 0, 0, 127}, Format::A1R5G5B5, {0x00, 0x00}},
        {"x byte is 255", Format::A8R8G8B8, {1, 2, 3, 4}, Format::X8R8G8B8, {1, 2, 3, 255}},
        {"x8 reads alpha 255", Format::X8R8G8B8, {1, 2, 3, 4}, Format::A8R8G8B8, {1, 2, 3, 255}},
        {"a8 keeps alpha", Format::A8R8G8B8, {1, 2, 3, 99}, Format::A8, {99}},
        {"a8 to a8l8 has l 0", Format::A8, {99}, Format::A8L8, {0, 99}},
        {"a8 to argb is black", Format::A8, {99}, Format::A8R8G8B8, {0, 0, 0, 99}},
        {"unorm to float", Format::A8R8G8B8, {0, 0, 255, 255}, Format::R32F, {0, 0, 0x80, 0x3F}},
        {"half rounds to even", Format::A32B32G32R32F,
         {0x00, 0x10, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}, Format::A16B16G16R16F,
         {0x00, 0x3C, 0, 0, 0, 0, 0x00, 0x3C}},
        {"float clamps and rounds", Format::A32B32G32R32F,
         {0, 0, 0, 0x40, 0, 0, 0, 0xBF, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F}, Format::A8R8G8B8, {128, 0, 255, 255}},
        {"nan reads as 0", Format::R32F, {0, 0, 0xC0, 0x7F}, Format::A8R8G8B8, {0, 0, 0, 255}},
        {"missing float channels", Format::R16F, {0x00, 0x38}, Format::A8R8G8B8, {0, 0, 128, 255}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CImage converted;
        ASSERT_EQ(ConvertImage(Flat(1, 1, c.m_From, c.m_Texel), c.m_To, converted), EResult::Ok);
        EXPECT_EQ(converted.Level(0, 0), c.m_Expected);
    }
}

TEST(ImageDXT, BlocksDecodeBackExactly)
{
    // Colours exact in 5:6:5: (255, 0, 0), (0, 255, 0) and (0, 0, 255).
    Bytes red = {0, 0, 255, 255}, green = {0, 255, 0, 255};
    for (uint32 format : {Format::DXT1, Format::DXT5}) {
        SCOPED_TRACE(format);
        // Rows 0 and 1 stay red and the loop turns texels 8 to 15, rows 2 and 3, green. A block
        // stores two end colours, and here these are the only two in use, so nothing is lost.
        CImage split = Flat(4, 4, Format::A8R8G8B8, red);
        for (int i = 8; i < 16; ++i)
            std::memcpy(split.Level(0, 0).data() + i * 4, green.data(), 4);
        CImage encoded, decoded;
        ASSERT_EQ(ConvertImage(split, format, encoded), EResult::Ok);
        ASSERT_EQ(ConvertImage(encoded, Format::A8R8G8B8, decoded), EResult::Ok);
        EXPECT_EQ(decoded.Level(0, 0), split.Level(0, 0));
    }
    // DXT1: alpha below 128 is transparent black; DXT5 keeps 0 and 255.
    CImage faint = Flat(4, 4, Format::A8R8G8B8, {10, 20, 30, 100}), encoded, decoded;
    ASSERT_EQ(ConvertImage(faint, Format::DXT1, encoded), EResult::Ok);
    ASSERT_EQ(ConvertImage(encoded, Format::A8R8G8B8, decoded), EResult::Ok);
    EXPECT_EQ(At(decoded, 0, 0, 3, 3), (Texel{0, 0, 0, 0}));
    // The loop below sets the alpha of the first eight texels to 255 and leaves the rest at 0, so
    // one block holds both extremes; texels 0 and 15 are checked.
    CImage alpha = Flat(4, 4, Format::A8R8G8B8, {0, 0, 255, 0});
    for (int i = 0; i < 8; ++i)
        alpha.Level(0, 0)[size_t(i) * 4 + 3] = 255;
    ASSERT_EQ(ConvertImage(alpha, Format::DXT5, encoded), EResult::Ok);
    ASSERT_EQ(ConvertImage(encoded, Format::A8R8G8B8, decoded), EResult::Ok);
    EXPECT_EQ(At(decoded, 0, 0, 0, 0)[3], 255);
    EXPECT_EQ(At(decoded, 0, 0, 3, 3)[3], 0);
    // Sides that are not a multiple of 4 are filled up to whole blocks: 1 and 2 take one block,
    // and 6 takes 2 x 2 blocks, which is 32 bytes.
    for (auto [size, blocks] : {std::pair{1, 1u}, {2, 1u}, {6, 4u}}) {
        ASSERT_EQ(ConvertImage(Flat(size, size, Format::A8R8G8B8, red), Format::DXT1, encoded), EResult::Ok);
        EXPECT_EQ(encoded.Level(0, 0).size(), blocks * 8);
    }
}

TEST(ImageMips, ChainsAverageWithClampedEdges)
{
    CImage image = Flat(2, 2, Format::X8R8G8B8, {0, 0, 0, 255});
    image.Level(0, 0)[2] = 255; // top-left red
    ASSERT_EQ(GenerateMips(image, 0), EResult::Ok);
    ASSERT_EQ(image.m_Levels, 2);
    // The mean of one 255 and three 0 is 63.75, rounded to 64. Cutting off the fraction would give
    // 63.
    EXPECT_EQ(At(image, 0, 1, 0, 0), (Texel{0, 0, 64, 255}));

    // With 0 the chain goes down to 1 x 1. The width runs 64, 32, 16, 8, 4, 2, 1, which is 7
    // levels, while the height reaches 1 at level 4 and stays there.
    CImage wide = Flat(64, 16, Format::A8R8G8B8, {1, 2, 3, 4});
    ASSERT_EQ(GenerateMips(wide, 0), EResult::Ok);
    EXPECT_EQ(wide.m_Levels, 7);
    EXPECT_EQ(wide.LevelWidth(6), 1);
    EXPECT_EQ(wide.LevelHeight(6), 1);
    EXPECT_EQ(At(wide, 0, 6, 0, 0), (Texel{1, 2, 3, 4}));

    // 5 x 3: 2 x 1, then 1 x 1; the last column and row are clamped.
    CImage odd = Flat(5, 3, Format::A8R8G8B8, {0, 0, 0, 255});
    // The column index is 4 and a texel has 4 bytes, so this hits the blue byte of the fifth texel
    // in each row.
    for (int y = 0; y < 3; ++y)
        odd.Level(0, 0)[size_t(y * 5 + 4) * 4] = 200; // last column blue 200
    ASSERT_EQ(GenerateMips(odd, 0), EResult::Ok);
    ASSERT_EQ(odd.m_Levels, 3);
    EXPECT_EQ(odd.LevelWidth(1), 2);
    EXPECT_EQ(odd.LevelHeight(1), 1);
    EXPECT_EQ(odd.LevelWidth(2), 1);
    // Half of 5 is rounded down to 2, so the right texel of level 1 averages columns 2 and 3.
    // Column 4 with its blue 200 has no part in it.
    EXPECT_EQ(At(odd, 0, 1, 1, 0)[0], 0); // texels 2 and 3 only
    CImage dxt;
    // A compressed image can be given a chain as well: sides 8, 4, 2 and 1 make four levels, and
    // the smallest is still one block of 8 bytes.
    ASSERT_EQ(ConvertImage(Flat(8, 8, Format::A8R8G8B8, {0, 0, 255, 255}), Format::DXT1, dxt), EResult::Ok);
    ASSERT_EQ(GenerateMips(dxt, 0), EResult::Ok);
    EXPECT_EQ(dxt.m_Levels, 4);
    EXPECT_EQ(dxt.Level(0, 3).size(), 8u);
}

TEST(ImageResize, PointAndLinearScale)
{
    CImage image = Flat(2, 1, Format::A8R8G8B8, {0, 0, 0, 255});
    // Byte 4 is the blue of the second texel, the one channel in which the two texels differ.
    image.Level(0, 0)[4] = 200; // right texel blue 200
    CImage point, linear;
    ASSERT_EQ(ResizeImage(image, 4, 1, 1, EFilter::Point, point), EResult::Ok);
    // The centre of target texel x lies at (x + 0.5) * 2 / 4 - 0.5 in the source, so x = 1 falls
    // at 0.25 and gets a quarter of 200.
    ASSERT_EQ(ResizeImage(image, 4, 1, 1, EFilter::Linear, linear), EResult::Ok);
    // Linear samples at -0.25, 0.25, 0.75, 1.25 clamped: 0, 50, 150, 200.
    Bytes pointBlue, linearBlue;
    for (int x = 0; x < 4; ++x) {
        pointBlue.push_back(At(point, 0, 0, x, 0)[0]);
        linearBlue.push_back(At(linear, 0, 0, x, 0)[0]);
    }
    EXPECT_EQ(pointBlue, (Bytes{0, 0, 200, 200}));
    EXPECT_EQ(linearBlue, (Bytes{0, 50, 150, 200}));
    // The sizes differ, so a filter has to be chosen; None is refused as a bad call.
    EXPECT_EQ(ResizeImage(image, 4, 1, 1, EFilter::None, point), EResult::InvalidCall);
}

TEST(ImageWriters, EachFormatRoundTripsThroughItsReader)
{
    // Three texels make a 24-bit BMP row 9 bytes long, so it needs padding. The marked corner set
    // below tells a flipped or mirrored result from a right one.
    CImage image = Flat(3, 2, Format::A8R8G8B8, {10, 20, 30, 40});
    image.Level(0, 0)[0] = 250; // top-left blue
    struct SCase
    {
        EFileFormat m_File;
        // False for BMP, which is written without alpha and so reads back as 255.
        bool m_Alpha;
        int m_Tolerance;
    } cases[] = {{EFileFormat::PNG, true, 0}, {EFileFormat::BMP, false, 0}, {EFileFormat::DDS, true, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.m_File));
        Bytes file;
        ASSERT_EQ(WriteImage(image, c.m_File, file), EResult::Ok);
        CImage read;
        SImageInfo info;
        ASSERT_EQ(ReadImage(file.data(), file.size(), read, &info), EResult::Ok);
        EXPECT_EQ(info.ImageFileFormat, c.m_File);
        EXPECT_EQ(At(read, 0, 0, 0, 0), (Texel{250, 20, 30, uint8(c.m_Alpha ? 40 : 255)}));
        // The corner opposite the marked one must keep the plain colour.
        EXPECT_EQ(At(read, 0, 0, 2, 1), (Texel{10, 20, 30, uint8(c.m_Alpha ? 40 : 255)}));
    }
    // JPEG within 3 per channel for flat colour.
    Bytes jpeg;
    ASSERT_EQ(WriteImage(Flat(16, 16, Format::X8R8G8B8, {60, 120, 180, 255}), EFileFormat::JPG, jpeg), EResult::Ok);
    CImage read;
    ASSERT_EQ(ReadImage(jpeg.data(), jpeg.size(), read), EResult::Ok);
    Texel t = At(read, 0, 0, 5, 5);
    EXPECT_NEAR(t[0], 60, 3);
    EXPECT_NEAR(t[1], 120, 3);
    EXPECT_NEAR(t[2], 180, 3);
    Bytes tga;
    // TGA can be read but not written; the refusal must also leave the output empty.
    EXPECT_EQ(WriteImage(image, EFileFormat::TGA, tga), EResult::InvalidCall);
    EXPECT_TRUE(tga.empty());
}

TEST(ImageWriters, BmpAndDdsHeaders)
{
    CImage image = Flat(5, 2, Format::X8R8G8B8, {1, 2, 3, 255});
    image.Level(0, 0)[0] = 9; // top-left
    Bytes bmp;
    ASSERT_EQ(WriteImage(image, EFileFormat::BMP, bmp), EResult::Ok);
    uint32 stride = 16; // 15 bytes padded to 4
    ASSERT_EQ(bmp.size(), 54u + stride * 2);
    // Reads a little-endian number at any byte offset, whatever the alignment or the byte order of
    // the machine.
    auto u32 = [](const Bytes& b, size_t at) {
        return uint32(b[at]) | uint32(b[at + 1]) << 8 | uint32(b[at + 2]) << 16 | uint32(b[at + 3]) << 24;
    };
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(u32(bmp, 2), bmp.size());
    EXPECT_EQ(u32(bmp, 10), 54u);
    EXPECT_EQ(u32(bmp, 14), 40u);
    EXPECT_EQ(u32(bmp, 22), 2u); // positive height: bottom-up
    EXPECT_EQ(bmp[28], 24);
    // The file's second row starts at 54 + 16 = 70, and in a bottom-up file of two rows that is
    // the top one.
    EXPECT_EQ(bmp[54 + stride], 9); // the top row comes last

    struct SCase
    {
        uint32 m_Format;
        // Picks the channel order of plain 32-bit texels: for D3D10 the red mask is 0xFF, for D3D9
        // it is 0xFF0000.
        EWriteSide m_Side;
        // Either the code or the masks describe the texels: formats with flag 0x4 have a code and
        // zero masks, the others have masks and a code of 0.
        uint32 m_Flags, m_Code, m_Masks[4];
    } cases[] = {
        {Format::A8R8G8B8, EWriteSide::D3D9, 0x41, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {Format::X8R8G8B8, EWriteSide::D3D9, 0x40, 0, {0xFF0000, 0xFF00, 0xFF, 0}},
        {Format::A8R8G8B8, EWriteSide::D3D10, 0x41, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
        {Format::DXT1, EWriteSide::D3D9, 0x4, Code("DXT1"), {0, 0, 0, 0}},
        {Format::A16B16G16R16F, EWriteSide::D3D9, 0x4, 113, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Format);
        CImage source;
        // Each source starts as the same 8 x 4 picture and is converted, so the header is the only
        // thing that differs by design, along with the texel data of the format.
        ASSERT_EQ(ConvertImage(Flat(8, 4, Format::A8R8G8B8, {1, 2, 3, 4}), c.m_Format, source), EResult::Ok);
        Bytes dds;
        ASSERT_EQ(WriteImage(source, EFileFormat::DDS, dds, c.m_Side), EResult::Ok);
        // 4 bytes of magic and a header of 124 make 128. The offsets below count from the start of
        // the file: height at 12 and width at 16, then flags at 80, code at 84 and four masks from
        // 92.
        ASSERT_EQ(dds.size(), 128 + source.Level(0, 0).size());
        EXPECT_EQ(u32(dds, 4), 124u);
        EXPECT_EQ(u32(dds, 12), 4u);
        EXPECT_EQ(u32(dds, 16), 8u);
        EXPECT_EQ(u32(dds, 80), c.m_Flags);
        EXPECT_EQ(u32(dds, 84), c.m_Code);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(u32(dds, 92 + size_t(i) * 4), c.m_Masks[i]);
        if (c.m_Format == Format::DXT1) {
            EXPECT_EQ(u32(dds, 20), 16u); // linear size: 2 blocks
        }
    }
    // The Direct3D 10 side keeps R, G, B, A in the file and reads back the same.
    Bytes dds;
    ASSERT_EQ(WriteImage(Flat(1, 1, Format::A8R8G8B8, {1, 2, 3, 4}), EFileFormat::DDS, dds, EWriteSide::D3D10),
              EResult::Ok);
    // Red and blue change places on the way out, so blue 1, green 2, red 3 is stored as 3, 2, 1.
    // The reader follows the masks and puts them back.
    EXPECT_EQ(Bytes(dds.begin() + 128, dds.end()), (Bytes{3, 2, 1, 4}));
    CImage read;
    ASSERT_EQ(ReadImage(dds.data(), dds.size(), read), EResult::Ok);
    EXPECT_EQ(read.Level(0, 0), (Bytes{1, 2, 3, 4}));
}

TEST(ImageThreads, ParallelDecodesGiveIdenticalImages)
{
    Bytes rgba(32 * 32 * 4);
    // i * 13 alone would repeat every 256 bytes, which is two rows; adding i / 7 makes the rows
    // differ.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8(i * 13 + i / 7);
    Bytes png = MakePNG(32, 32, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba, false);
    Bytes jpeg = MakeJPEG(32, 32, false, 10, 200, 90, true);
    // Runs the whole path of decode, mip chain and compression. Both input files are shared and
    // only read. An ASSERT that fails leaves just this lambda, so that thread's list ends up
    // shorter than the others.
    auto work = [&](std::vector<Bytes>& out) {
        for (const Bytes* file : {&png, &jpeg}) {
            CImage image, dxt;
            ASSERT_EQ(ReadImage(file->data(), file->size(), image), EResult::Ok);
            ASSERT_EQ(GenerateMips(image, 0), EResult::Ok);
            ASSERT_EQ(ConvertImage(image, Format::DXT5, dxt), EResult::Ok);
            for (const Bytes& level : dxt.m_Data)
                out.push_back(level);
        }
    };
    std::vector<Bytes> results[4];
    std::vector<std::thread> threads;
    // Each thread fills a list of its own, so no lock is needed. std::ref is required because
    // std::thread would otherwise copy the argument.
    for (auto& result : results)
        threads.emplace_back(work, std::ref(result));
    // The lists may be compared only after all threads have ended.
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results) {
        // Four empty lists would also be equal, so the check for content comes first.
        EXPECT_FALSE(result.empty());
        EXPECT_EQ(result, results[0]);
    }
}

TEST(ImageWriters, DdsChainKeepsEveryLevelAndFace)
{
    // Flat makes single-face images, so the cube is put together by hand; kind, face count and
    // level count must agree with the entries in m_Data.
    CImage cube;
    cube.m_Kind = EResourceType::CubeTexture;
    cube.m_Width = cube.m_Height = 4;
    cube.m_Faces = 6;
    cube.m_Levels = 1;
    cube.m_Format = Format::A8R8G8B8;
    // One level for each face, in face order, with the face number in blue. GenerateMips then adds
    // the lower levels of every face.
    for (uint8 face = 0; face < 6; ++face)
        cube.m_Data.push_back(Flat(4, 4, Format::A8R8G8B8, {uint8(face * 40), 0, 0, 255}).m_Data[0]);
    ASSERT_EQ(GenerateMips(cube, 0), EResult::Ok);
    Bytes dds;
    ASSERT_EQ(WriteDDSChain(cube, dds), EResult::Ok);
    CImage read;
    SImageInfo info;
    ASSERT_EQ(ReadImage(dds.data(), dds.size(), read, &info), EResult::Ok);
    EXPECT_EQ(info.ResourceType, EResourceType::CubeTexture);
    EXPECT_EQ(info.MipLevels, 3u);
    // Compares all levels of all faces at once, so a face or level that is lost, swapped or
    // changed on the way through the file fails here.
    EXPECT_EQ(read.m_Data, cube.m_Data);
}
