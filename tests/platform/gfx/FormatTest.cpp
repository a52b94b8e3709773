/*
 * Checks the device format table and the textures built from it, for both fronts: which indices
 * are valid, whether uploaded bytes come back unchanged, what a shader samples and which
 * rectangles are refused. The same index can mean different things per front, so lookups and
 * creation take the pair. Round trips compare raw memory, while the sampling test draws a
 * one-texel texture and reads the result in RGBA order, which also exercises the swizzles. Without
 * S3TC the compressed checks report a failure, but the uncompressed ones still run.
 */
#include "GfxTestContext.h"

#include "platform/gfx/Caps.h"
#include "platform/gfx/Program.h"

#include <array>

using namespace Platform::Gfx;

namespace
{

const EFront kFronts[] = {EFront::D3D9, EFront::D3D10};
// GL's type names of the table, which tests do not include.
constexpr uint32 kHalfFloat = 0x140B;
constexpr uint32 kFloat = 0x1406;

// Bytes of a 4 x 4 level: a ramp that touches every byte position.
std::vector<uint8> Pattern(size_t size)
{
    std::vector<uint8> bytes(size);
    // The cast keeps the low eight bits: i = 0 gives 11, i = 1 gives 48, and i = 7 gives 270,
    // stored as 14. Because 37 is odd, no value repeats within 256 bytes, so a swapped or shifted
    // byte shows.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8(i * 37 + 11);
    return bytes;
}

// Turns every 16-bit word into a finite half (exponent below 31) so float
// formats keep their bytes exactly.
void MakeHalvesFinite(std::vector<uint8>& bytes)
{
    // Starts at 1 to reach the high byte of each little-endian word. The mask 0x3B clears the sign
    // and the highest and lowest exponent bits, so the exponent is at most 14; 0xFF becomes 0x3B.
    for (size_t i = 1; i < bytes.size(); i += 2)
        bytes[i] &= 0x3B;
}

// The same for 32-bit floats: the last byte of each holds the sign and the upper seven exponent
// bits. Clearing the top two bits limits the exponent to 127, well below the 255 that marks
// infinities and NaNs.
void MakeFloatsFinite(std::vector<uint8>& bytes)
{
    for (size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] &= 0x3F;
}

} // namespace

TEST(GfxFormat, IndicesOutsideTheTableHaveNoFormat)
{
    for (EFront front : kFronts) {
        for (uint32 index : {0u, 21u, 22u, 0xFFFFFFFFu})
            EXPECT_FALSE(GetFormatInfo(index, front).m_Valid) << index;
    }
    // Index 18 exists for one front only, where it is a depth format.
    EXPECT_FALSE(GetFormatInfo(18, EFront::D3D9).m_Valid);
    EXPECT_TRUE(GetFormatInfo(18, EFront::D3D10).m_Depth);
    EXPECT_TRUE(GetFormatInfo(kFormatNull, EFront::D3D9).m_NullColour);
    QUOR_GFX_CONTEXT(context);
    EXPECT_EQ(CTexture::Create(*context, ETextureKind::Tex2D, 21, EFront::D3D9, 4, 4, 1, 1), nullptr);
    // Creation refuses an index without a format by returning null, for textures and renderbuffers
    // alike.
    EXPECT_EQ(CRenderbuffer::Create(*context, 0xFFFFFFFFu, EFront::D3D10, 4, 4, 0), nullptr);
}

// Every colour format takes a 4 x 4 level in the front's memory order and
// gives it back byte for byte; X8R8G8B8's X byte reads back as 255.
TEST(GfxFormat, ColourLevelsRoundTripInEachFrontOrder)
{
    QUOR_GFX_CONTEXT(context);
    for (EFront front : kFronts) {
        for (uint32 index = 0; index < kDeviceFormatCount; ++index) {
            const SFormatInfo& info = GetFormatInfo(index, front);
            if (!info.m_Valid || !info.m_Colour)
                continue;
            // A missing extension counts as a failure, not a silent skip, yet the loop goes on so
            // that the other formats are still checked.
            if (info.m_Compressed && !ProbeCaps().m_S3tc) {
                ADD_FAILURE() << "format " << index << " needs S3TC, which the GL driver lacks";
                continue;
            }
            std::unique_ptr<CTexture> texture =
                CTexture::Create(*context, ETextureKind::Tex2D, index, front, 4, 4, 1, 1);
            ASSERT_NE(texture, nullptr) << "format " << index << " front " << int(front);
            // The byte count comes from the format's own description, so block-compressed levels
            // get a buffer of the right size too.
            std::vector<uint8> bytes = Pattern(GetImageBytes(info, 4, 4));
            if (info.m_Type == kHalfFloat)
                MakeHalvesFinite(bytes);
            if (info.m_Type == kFloat)
                MakeFloatsFinite(bytes);
            ASSERT_TRUE(texture->Upload(0, 0, {0, 0, 4, 4}, bytes.data()));
            std::vector<uint8> read;
            ASSERT_TRUE(texture->Read(0, 0, {0, 0, 4, 4}, read));
            // Only the expected bytes change, after the upload, so the texture did receive other X
            // values: byte 3 was 3 * 37 + 11 = 122 and must read as 255.
            if (front == EFront::D3D9 && index == 4)
                for (size_t i = 3; i < bytes.size(); i += 4)
                    bytes[i] = 255;
            EXPECT_EQ(read, bytes) << "format " << index << " front " << int(front);
        }
    }
}

// The swizzles make one-channel and two-channel formats sample as their front
// defines them.
TEST(GfxFormat, SwizzlesGiveTheFrontsValues)
{
    QUOR_GFX_CONTEXT(context);
    // Texels are given in memory order, low byte first, and results as RGBA. For index 9 the bytes
    // 0x00, 0xF8 form 0xF800, and for index 19 0x00, 0xFC form 0xFC00. Index 4 stores blue first,
    // so 10, 20, 30 samples as 30, 20, 10, and its zero X byte samples as 255.
    const struct
    {
        uint32 m_Index;
        EFront m_Front;
        std::vector<uint8> m_Texel;
        std::array<uint8, 4> m_Sampled;
    } cases[] = {
        {8, EFront::D3D9, {0x80}, {0, 0, 0, 0x80}},
        {8, EFront::D3D10, {0x80}, {0, 0, 0, 0x80}},
        {20, EFront::D3D9, {0x40, 0xC0}, {0x40, 0x40, 0x40, 0xC0}},
        {4, EFront::D3D9, {10, 20, 30, 0}, {30, 20, 10, 255}},
        {5, EFront::D3D9, {10, 20, 30, 40}, {30, 20, 10, 40}},
        // R5G6B5: red in bits 11 to 15, all ones.
        {9, EFront::D3D9, {0x00, 0xF8}, {255, 0, 0, 255}},
        // A1R5G5B5: alpha in bit 15, red in bits 10 to 14.
        {19, EFront::D3D9, {0x00, 0xFC}, {255, 0, 0, 255}},
    };
    std::unique_ptr<CProgram> textured = QuorTest::MakeProgram(*context, QuorTest::kTextured);
    ASSERT_NE(textured, nullptr);
    QuorTest::SGfxTarget target = QuorTest::MakeTarget(4, 4);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    for (const auto& c : cases) {
        std::unique_ptr<CTexture> texture =
            CTexture::Create(*context, ETextureKind::Tex2D, c.m_Index, c.m_Front, 1, 1, 1, 1);
        ASSERT_NE(texture, nullptr) << c.m_Index;
        ASSERT_TRUE(texture->Upload(0, 0, {0, 0, 1, 1}, c.m_Texel.data()));
        ASSERT_TRUE(BindTexture(*context, 0, texture.get()));
        // With a single texel, the full-target quad gives the same value at each pixel, so reading
        // the first one is enough.
        QuorTest::DrawQuad(*context, *textured, *target.m_Framebuffer, -1, -1, 1, 1);
        std::vector<uint8> bytes = QuorTest::ReadAll(*target.m_Framebuffer, EFront::D3D10);
        // The outer parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ((std::array<uint8, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), c.m_Sampled)
            << "format " << c.m_Index << " front " << int(c.m_Front);
    }
}

// Rectangles outside the level, and compressed ones off the block grid, are
// refused instead of clipped.
TEST(GfxFormat, UploadAndReadRefuseRectanglesOutsideTheLevel)
{
    QUOR_GFX_CONTEXT(context);
    // A level count of 0 asks for the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1, hence four
    // levels.
    std::unique_ptr<CTexture> texture = CTexture::Create(*context, ETextureKind::Tex2D, 5, EFront::D3D9, 8, 4, 1, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevels(), 4);
    EXPECT_EQ(texture->GetLevelWidth(3), 1);
    EXPECT_EQ(texture->GetLevelHeight(2), 1);
    std::vector<uint8> bytes(8 * 4 * 4, 7);
    std::vector<uint8> read;
    // Each is x, y, width, height on the 8 x 4 level: a negative start, a width of 9, 7 + 2 = 9
    // past the right edge, 3 + 2 = 5 past the bottom, and an empty width.
    const SRect refused[] = {{-1, 0, 2, 2}, {0, 0, 9, 1}, {7, 0, 2, 1}, {0, 3, 1, 2}, {0, 0, 0, 1}};
    for (const SRect& rect : refused) {
        EXPECT_FALSE(texture->Upload(0, 0, rect, bytes.data()));
        EXPECT_FALSE(texture->Read(0, 0, rect, read));
    }
    // Bounds follow the addressed level, not the top one: level 1 is 4 x 2, so a width of 8 is
    // refused there and 4 fits. Level 4 is one past the last.
    EXPECT_FALSE(texture->Upload(1, 0, {0, 0, 8, 2}, bytes.data()));
    EXPECT_TRUE(texture->Upload(1, 0, {0, 0, 4, 2}, bytes.data()));
    EXPECT_FALSE(texture->Upload(4, 0, {0, 0, 1, 1}, bytes.data()));

    if (!ProbeCaps().m_S3tc) {
        ADD_FAILURE() << "the block checks need S3TC, which the GL driver lacks";
        return;
    }
    std::unique_ptr<CTexture> dxt = CTexture::Create(*context, ETextureKind::Tex2D, 7, EFront::D3D9, 8, 8, 1, 1);
    ASSERT_NE(dxt, nullptr);
    std::vector<uint8> blocks(64, 0);
    // Blocks are 4 x 4, so the one starting at (4, 4) is accepted. Below, a start at x = 2, a
    // width of 6 and a start at y = 1 each break the grid.
    EXPECT_TRUE(dxt->Upload(0, 0, {4, 4, 4, 4}, blocks.data()));
    EXPECT_FALSE(dxt->Upload(0, 0, {2, 0, 4, 4}, blocks.data()));
    EXPECT_FALSE(dxt->Upload(0, 0, {0, 0, 6, 4}, blocks.data()));
    EXPECT_FALSE(dxt->Read(0, 0, {0, 1, 4, 4}, read));
}
