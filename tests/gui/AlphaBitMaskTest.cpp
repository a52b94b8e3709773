// Alpha bit masks: strides, the hit test's bounds, the ".abm" file and masks
// made from pictures.

#include "engine/services/PNG.h"
#include "gui/definitions/AlphaBitMask.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds the 12 bytes ahead of the mask bits: the magic with its zero byte, then width and height
// as 32-bit little-endian numbers. Header(13, 5) ends in 0D 00 00 00 05 00 00 00. The cast to
// uint32 lets a negative size be shifted and written as its two's complement.
std::string Header(int32 width, int32 height)
{
    std::string bytes = "ABM";
    bytes.push_back('\0');
    for (int32 value : {width, height})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<uint32>(value) >> (8 * i)) & 0xFF));
    return bytes;
}

TEST(AlphaBitMaskTest, AllocateGivesWholeBytesPerRow)
{
    // The stride is the width divided by eight, rounded up: 9 pixels need 2 bytes and 17 need 3.
    // Width 0 must give an empty mask even with three rows.
    const struct
    {
        int32 m_Width;
        int32 m_Stride;
    } cases[] = {{0, 0}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    for (const auto& c : cases) {
        CAlphaBitMask mask;
        mask.Allocate(c.m_Width, 3);
        EXPECT_EQ(mask.GetStride(), c.m_Stride) << c.m_Width;
        EXPECT_EQ(mask.GetSize(), c.m_Stride * 3) << c.m_Width;
        EXPECT_EQ(mask.GetData().size(), static_cast<size_t>(c.m_Stride * 3)) << c.m_Width;
    }
}

TEST(AlphaBitMaskTest, BitZeroIsTheLeftmostPixelAndTestStopsAtTheEdges)
{
    CAlphaBitMask mask;
    mask.Allocate(9, 2);
    // Nine pixels make a stride of 2, so pixel (8, 1) is bit 0 of byte 1 * 2 + 1 = 3. The value 3
    // given for it must still set just that one bit, and (1, 1) is set and then cleared to show
    // that SetBit can do both.
    mask.SetBit(1, 0, 0);
    mask.SetBit(3, 8, 1);
    mask.SetBit(1, 1, 1);
    mask.SetBit(0, 1, 1);
    EXPECT_EQ(mask.GetData()[0], 0x01);
    EXPECT_EQ(mask.GetData()[3], 0x01);
    EXPECT_EQ(mask.GetData()[2], 0x00);
    EXPECT_TRUE(mask.Test(0, 0));
    EXPECT_TRUE(mask.Test(8, 1));
    EXPECT_FALSE(mask.Test(1, 1));
    // Every bit set: outside still answers false.
    for (int32 y = 0; y < 2; ++y)
        for (int32 x = 0; x < 9; ++x)
            mask.SetBit(1, x, y);
    // x = 9 lies past the width but still inside the two bytes of the row, so the bound has to be
    // the width, not the stride.
    EXPECT_FALSE(mask.Test(-1, 0));
    EXPECT_FALSE(mask.Test(9, 0));
    EXPECT_FALSE(mask.Test(0, 2));
    EXPECT_FALSE(mask.Test(0, -1));
}

TEST(AlphaBitMaskTest, WrittenMaskReadsBackBesideItsPicture)
{
    GUITempDir dir;
    CAlphaBitMask mask;
    mask.Allocate(13, 5);
    for (int32 y = 0; y < 5; ++y)
        for (int32 x = 0; x < 13; ++x)
            mask.SetBit((x * 7 + y * 3) % 4 == 0 ? 1 : 0, x, y);
    const std::string picture = dir.Path("icons/sheet.png");
    std::filesystem::create_directories(dir.Path("icons"));
    // Write and Read both take the picture's name and swap the extension themselves, so the mask
    // lands beside the picture. No picture exists here.
    ASSERT_TRUE(mask.Write(picture.c_str(), 0));
    const std::string file = GUITempDir::Read(dir.Path("icons/sheet.abm"));
    ASSERT_EQ(file.size(), 12u + 2u * 5u);
    EXPECT_EQ(file.substr(0, 3), "ABM");
    EXPECT_EQ(file.substr(4, 8), Header(13, 5).substr(4, 8));

    CAlphaBitMask read;
    ASSERT_TRUE(read.Read(picture.c_str()));
    EXPECT_EQ(read.GetWidth(), 13);
    EXPECT_EQ(read.GetHeight(), 5);
    EXPECT_EQ(read.GetData(), mask.GetData());
}

// A mask that was never allocated has nothing to store; Write must refuse before it creates a
// file.
TEST(AlphaBitMaskTest, MaskWithoutBitsIsNotWritten)
{
    GUITempDir dir;
    CAlphaBitMask mask;
    EXPECT_FALSE(mask.Write(dir.Path("a.png").c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("a.abm")));
}

TEST(AlphaBitMaskTest, AnyAlphaAboveZeroIsOpaqueAndOnlyThirtyTwoBitPicturesMakeMasks)
{
    GUITempDir dir;
    // 3 x 2 pixels: alpha 1 at (2, 0) and (0, 1), 0 elsewhere.
    std::vector<BYTE> pixels(3 * 2 * 4, 200);
    // The colour bytes stay at 200 while alpha is cleared, so a mask made from colour instead of
    // alpha would show up as opaque pixels.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    pixels[(2 + 3 * 0) * 4 + 3] = 1;
    pixels[(0 + 3 * 1) * 4 + 3] = 1;
    const std::string picture = dir.Path("pic.png");
    ASSERT_TRUE(WritePNGFile(picture.c_str(), 3, 2, 4, pixels.data(), 0));
    CAlphaBitMask mask;
    ASSERT_TRUE(mask.MakeFromPicture(picture.c_str()));
    EXPECT_EQ(mask.GetWidth(), 3);
    EXPECT_EQ(mask.GetHeight(), 2);
    EXPECT_TRUE(mask.Test(2, 0));
    EXPECT_TRUE(mask.Test(0, 1));
    EXPECT_FALSE(mask.Test(0, 0));
    EXPECT_FALSE(mask.Test(1, 1));
    EXPECT_FALSE(mask.Test(2, 1));

    // Three bytes per pixel carry no alpha. Full white makes sure the refusal comes from the
    // format and not from the pixel values.
    std::vector<BYTE> rgb(3 * 2 * 3, 255);
    const std::string flat = dir.Path("flat.png");
    ASSERT_TRUE(WritePNGFile(flat.c_str(), 3, 2, 3, rgb.data(), 0));
    CAlphaBitMask none;
    EXPECT_FALSE(none.MakeFromPicture(flat.c_str()));
    EXPECT_FALSE(none.HasBits());
    EXPECT_FALSE(none.MakeFromPicture(dir.Path("missing.png").c_str()));
}

TEST(AlphaBitMaskTest, FilesWithBadSizesGiveNoMaskAndAShortFileIsTransparentAtTheEnd)
{
    GUITempDir dir;
    // Each refused case breaks one rule. wide.abm covers few pixels, so an edge is checked by
    // itself and not just the area; magic.abm has its data byte, so the third letter alone is
    // wrong; header.abm stops after 10 of 12 bytes.
    const struct
    {
        const char* m_Name;
        std::string m_Bytes;
        bool m_Read;
    } cases[] = {
        {"negative.abm", Header(-8, 4), false},
        {"huge.abm", Header(20000, 20000), false},
        {"wide.abm", Header(16385, 1), false},
        {"magic.abm", "ABX" + Header(1, 1).substr(3) + "\x01", false},
        {"header.abm", Header(8, 8).substr(0, 10), false},
        {"short.abm", Header(16, 2) + std::string("\xFF\xFF\x0F", 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        dir.Write(c.m_Name, c.m_Bytes);
        // Read wants a picture name, so the four characters of the extension are replaced to make
        // it look for the file just written.
        const std::string picture = dir.Path(std::string(c.m_Name).replace(std::string(c.m_Name).size() - 4, 4, ".png"));
        CAlphaBitMask mask;
        EXPECT_EQ(mask.Read(picture.c_str()), c.m_Read);
        if (!c.m_Read) {
            EXPECT_FALSE(mask.HasBits());
            continue;
        }
        EXPECT_EQ(mask.GetWidth(), 16);
        EXPECT_TRUE(mask.Test(15, 0));
        // A 16 x 2 mask needs 4 bytes and the file has 3. The third, 0x0F, sets x = 0 to 3 of row
        // 1; x = 4 is clear in that byte, and x = 15 belongs to the absent byte, which must read
        // as zero.
        EXPECT_TRUE(mask.Test(3, 1));
        EXPECT_FALSE(mask.Test(4, 1));
        EXPECT_FALSE(mask.Test(15, 1));
    }
    CAlphaBitMask missing;
    EXPECT_FALSE(missing.Read(dir.Path("nothing.png").c_str()));
}
} // namespace
