/*
 * Exercises the texture kinds beyond plain 2D: 1D, 2D array, 3D, cube and multisampled. Some tests
 * upload distinct bytes to each layer and read them straight back; others sample the texture in a
 * shader, or clear a framebuffer attached to a single layer. LayerColour gives each layer its own
 * colour, so a mix-up of layers shows as a wrong colour. SampleWith carries the shader cases from
 * texture to pixel: it builds a program, sets its uniforms, draws a full quad and returns one
 * pixel.
 */
#include "GfxTestContext.h"

#include <array>
#include <cmath>

using namespace Platform::Gfx;
using QuorTest::DrawQuad;
using QuorTest::MakeTarget;
using QuorTest::ReadAll;

namespace
{

using SColour = std::array<uint8, 4>;

// Gives four bytes per texel, tightly packed, which is the layout the uploads and readbacks here
// are compared in.
std::vector<uint8> Filled(int32 texels, const SColour& colour)
{
    std::vector<uint8> bytes;
    for (int32 i = 0; i < texels; ++i)
        bytes.insert(bytes.end(), colour.begin(), colour.end());
    return bytes;
}

// A 4 x 4 level whose rows 0 and 1 are top and rows 2 and 3 bottom.
std::vector<uint8> TopAndBottom(const SColour& top, const SColour& bottom)
{
    // Eight texels are two rows of four. Row 0 comes first in memory, so the top colour has to be
    // appended before the bottom one.
    std::vector<uint8> bytes = Filled(8, top);
    std::vector<uint8> lower = Filled(8, bottom);
    bytes.insert(bytes.end(), lower.begin(), lower.end());
    return bytes;
}

// Layer 5 gives 200, 55, 35, 255. From layer 7 on red and green wrap round (7 gives 24, 231, 49),
// but the third channel still rises by 7 a layer, so the twelve values used by the cube test stay
// distinct. Alpha is 255 throughout.
SColour LayerColour(int32 layer)
{
    return {uint8(40 * layer), uint8(255 - 40 * layer), uint8(7 * layer), 255};
}

// Draws the fragment program over a 4 x 4 target and answers its first pixel.
SColour SampleWith(CContext& context, const char* fragment, const CTexture& texture,
                   const std::vector<std::pair<const char*, std::array<float, 4>>>& vectors)
{
    // All zero, alpha included, so a failed set-up can never equal a LayerColour and the caller's
    // comparison fails.
    SColour none{};
    std::unique_ptr<CProgram> program = QuorTest::MakeProgram(context, fragment);
    QuorTest::SGfxTarget target = MakeTarget(4, 4);
    if (!program || !target.m_Framebuffer)
        return none;
    // These checks are EXPECT and not ASSERT because gtest's ASSERT macros return without a value,
    // which a function returning a colour does not allow.
    for (const auto& [name, value] : vectors)
        EXPECT_TRUE(program->SetVectors(program->FindUniform(name), value.data(), 1)) << name;
    // The sampler uniform holds a texture unit, not a texture, so this 0 must match the unit given
    // to BindTexture below.
    int32 unit = 0;
    EXPECT_TRUE(program->SetInts(program->FindUniform("uTexture"), &unit, 1));
    EXPECT_TRUE(BindTexture(context, 0, &texture));
    // The quad covers the whole target and the callers' shaders give one colour for all pixels, so
    // reading the first pixel is enough.
    DrawQuad(context, *program, *target.m_Framebuffer, -1, -1, 1, 1);
    std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

} // namespace

// Level counts, layer ranges and a round trip of the first and last layer of
// level 1 for every kind but 2D (the format tests cover 2D).
TEST(GfxTextureKind, LevelsLayersAndRoundTrips)
{
    QUOR_GFX_CONTEXT(context);
    struct SCase
    {
        ETextureKind m_Kind;
        int32 m_Width, m_Height, m_Depth;
        int32 m_Levels;
        // Layers (faces, slices) of level 1.
        int32 m_Level1Layers;
        int32 m_Level1Width, m_Level1Height;
    };
    // The 1D case passes a height of 5 and a depth of 3 that must be ignored. The array keeps its
    // 3 layers at level 1, while the 3D texture halves its depth from 8 to 4. The longest side
    // that shrinks is 8 in each case, and 8, 4, 2, 1 makes four levels.
    const SCase cases[] = {
        {ETextureKind::Tex1D, 8, 5, 3, 4, 1, 4, 1},
        {ETextureKind::Tex2DArray, 8, 4, 3, 4, 3, 4, 2},
        {ETextureKind::Tex3D, 4, 4, 8, 4, 4, 2, 2},
        {ETextureKind::Cube, 8, 8, 1, 4, 6, 4, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.m_Kind));
        // The last argument, 0 levels, asks for the full chain, which the level count below
        // confirms.
        std::unique_ptr<CTexture> texture =
            CTexture::Create(*context, c.m_Kind, 5, EFront::D3D10, c.m_Width, c.m_Height, c.m_Depth, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetLevels(), c.m_Levels);
        EXPECT_EQ(texture->GetLevelWidth(1), c.m_Level1Width);
        EXPECT_EQ(texture->GetLevelHeight(1), c.m_Level1Height);
        SRect whole{0, 0, c.m_Level1Width, c.m_Level1Height};
        const int32 texels = c.m_Level1Width * c.m_Level1Height;
        const int32 last = c.m_Level1Layers - 1;
        // The first and last layer get different colours, so an upload that ignored its layer
        // would overwrite one with the other and fail the readback.
        std::vector<uint8> first = Filled(texels, LayerColour(1));
        std::vector<uint8> other = Filled(texels, LayerColour(5));
        ASSERT_TRUE(texture->Upload(1, 0, whole, first.data()));
        if (last > 0) {
            ASSERT_TRUE(texture->Upload(1, last, whole, other.data()));
        }
        std::vector<uint8> read;
        ASSERT_TRUE(texture->Read(1, 0, whole, read));
        EXPECT_EQ(read, first);
        if (last > 0) {
            ASSERT_TRUE(texture->Read(1, last, whole, read));
            EXPECT_EQ(read, other);
        }
        // The limit is that of level 1, not of level 0: the 3D texture has 8 slices at level 0 but
        // must refuse slice 4 here.
        EXPECT_FALSE(texture->Upload(1, last + 1, whole, other.data()));
        EXPECT_FALSE(texture->Read(1, last + 1, whole, read));
        // Levels count from 0, so the level count itself is the first invalid index.
        EXPECT_FALSE(texture->Read(c.m_Levels, 0, SRect{0, 0, 1, 1}, read));
    }
    // A cube needs square faces; a multisampled texture has no level to upload.
    EXPECT_EQ(CTexture::Create(*context, ETextureKind::Cube, 5, EFront::D3D10, 8, 4, 1, 1), nullptr);
    std::unique_ptr<CTexture> multisampled =
        CTexture::Create(*context, ETextureKind::Tex2DMultisample, 5, EFront::D3D10, 4, 4, 1, 1, 4);
    ASSERT_NE(multisampled, nullptr);
    EXPECT_EQ(multisampled->GetSamples(), 4);
    std::vector<uint8> bytes = Filled(16, LayerColour(1));
    EXPECT_FALSE(multisampled->Upload(0, 0, SRect{0, 0, 4, 4}, bytes.data()));
}

TEST(GfxTextureKind, CompressedCubeFacesRoundTrip)
{
    QUOR_GFX_CONTEXT(context);
    std::unique_ptr<CTexture> cube = CTexture::Create(*context, ETextureKind::Cube, 6, EFront::D3D9, 8, 8, 1, 1);
    ASSERT_NE(cube, nullptr);
    // Four DXT1 blocks per face, each face its own bytes.
    for (int32 face = 0; face < 6; ++face) {
        // An 8 x 8 face is 2 x 2 blocks of 8 bytes, so 32 bytes. The highest value written is 5 *
        // 32 + 31 = 191, so no byte wraps and no two faces share one.
        std::vector<uint8> blocks(32);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = uint8(face * 32 + i);
        ASSERT_TRUE(cube->Upload(0, face, SRect{0, 0, 8, 8}, blocks.data()));
    }
    for (int32 face = 0; face < 6; ++face) {
        std::vector<uint8> read;
        // The rectangle is the lower right block, the fourth in memory, so its bytes start at
        // offset 24. For face 2 the first byte read must be 2 * 32 + 24 = 88.
        ASSERT_TRUE(cube->Read(0, face, SRect{4, 4, 4, 4}, read));
        ASSERT_EQ(read.size(), 8u);
        EXPECT_EQ(read[0], uint8(face * 32 + 24));
    }
    // 3D and 1D textures have no compressed storage.
    EXPECT_EQ(CTexture::Create(*context, ETextureKind::Tex3D, 6, EFront::D3D9, 8, 8, 2, 1), nullptr);
    EXPECT_EQ(CTexture::Create(*context, ETextureKind::Tex1D, 7, EFront::D3D9, 8, 1, 1, 1), nullptr);
}

// Cube faces are the Direct3D faces in Direct3D's order, and each face's
// memory row 0 is its top: a direction above a face's centre (towards
// Direct3D's v = 0) finds row 0.
TEST(GfxTextureKind, CubeFacesSampleAsOnDirect3D)
{
    QUOR_GFX_CONTEXT(context);
    std::unique_ptr<CTexture> cube = CTexture::Create(*context, ETextureKind::Cube, 5, EFront::D3D10, 4, 4, 1, 1);
    ASSERT_NE(cube, nullptr);
    for (int32 face = 0; face < 6; ++face) {
        // The lower half uses face + 6, so twelve colours tell both the face and the half that was
        // sampled.
        std::vector<uint8> bytes = TopAndBottom(LayerColour(face), LayerColour(face + 6));
        ASSERT_TRUE(cube->Upload(0, face, SRect{0, 0, 4, 4}, bytes.data()));
    }
    const char* const fragment = R"(#version 450 core
uniform samplerCube uTexture;
uniform vec4 uDirection;
out vec4 fColour;
void main() { fColour = texture(uTexture, uDirection.xyz); }
)";
    // +X, -X, +Y, -Y, +Z, -Z, with the offset towards v = 0.
    const std::array<float, 4> towardsTop[6] = {
        {1, 0.5f, 0, 0}, {-1, 0.5f, 0, 0}, {0, 1, -0.5f, 0}, {0, -1, 0.5f, 0}, {0, 0.5f, 1, 0}, {0, 0.5f, -1, 0},
    };
    for (int32 face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // The component of 0.5 against an axis of 1 puts v at 0.25, on the border of rows 0 and 1.
        // Both hold the top colour, so filtering cannot change the result.
        std::array<float, 4> top = towardsTop[face];
        std::array<float, 4> bottom = top;
        // Negating the 0.5 component mirrors the direction to v = 0.75 and leaves the axis of 1,
        // and so the face, alone. For +X, (1, 0.5, 0) becomes (1, -0.5, 0). The exact comparison
        // works because 0.5 has an exact float value.
        for (int i = 0; i < 3; ++i) {
            if (std::abs(bottom[i]) == 0.5f)
                bottom[i] = -bottom[i];
        }
        EXPECT_EQ(SampleWith(*context, fragment, *cube, {{"uDirection", top}}), LayerColour(face));
        EXPECT_EQ(SampleWith(*context, fragment, *cube, {{"uDirection", bottom}}), LayerColour(face + 6));
    }
}

TEST(GfxTextureKind, ArrayLayersSlicesAndTexelsSample)
{
    QUOR_GFX_CONTEXT(context);
    std::unique_ptr<CTexture> array =
        CTexture::Create(*context, ETextureKind::Tex2DArray, 5, EFront::D3D10, 4, 4, 3, 1);
    std::unique_ptr<CTexture> volume = CTexture::Create(*context, ETextureKind::Tex3D, 5, EFront::D3D10, 4, 4, 4, 1);
    std::unique_ptr<CTexture> line = CTexture::Create(*context, ETextureKind::Tex1D, 5, EFront::D3D10, 8, 1, 1, 1);
    ASSERT_TRUE(array && volume && line);
    for (int32 layer = 0; layer < 4; ++layer) {
        std::vector<uint8> bytes = Filled(16, LayerColour(layer));
        // The array has three layers and the volume four slices, so the last round fills the
        // volume only.
        if (layer < 3) {
            ASSERT_TRUE(array->Upload(0, layer, SRect{0, 0, 4, 4}, bytes.data()));
        }
        ASSERT_TRUE(volume->Upload(0, layer, SRect{0, 0, 4, 4}, bytes.data()));
    }
    std::vector<uint8> texels;
    // Each texel of the line has its own colour, so the sample below shows which one was hit.
    for (int32 i = 0; i < 8; ++i) {
        SColour colour = LayerColour(i);
        texels.insert(texels.end(), colour.begin(), colour.end());
    }
    ASSERT_TRUE(line->Upload(0, 0, SRect{0, 0, 8, 1}, texels.data()));
    // One fragment program per sampler kind, reading at uWhere.
    auto fragment = [](const char* sampler, const char* where) {
        return std::string("#version 450 core\nuniform ") + sampler +
               " uTexture;\nuniform vec4 uWhere;\nout vec4 fColour;\nvoid main() { fColour = texture(uTexture, " +
               where + "); }\n";
    };
    // The strings are kept in locals because SampleWith takes a bare pointer into them.
    const std::string arrayFragment = fragment("sampler2DArray", "uWhere.xyz");
    const std::string volumeFragment = fragment("sampler3D", "uWhere.xyz");
    const std::string lineFragment = fragment("sampler1D", "uWhere.x");
    // An array's third coordinate is the layer number itself, not scaled to 0 to 1.
    for (int32 layer = 0; layer < 3; ++layer)
        EXPECT_EQ(SampleWith(*context, arrayFragment.c_str(), *array, {{"uWhere", {0.5f, 0.5f, float(layer), 0}}}),
                  LayerColour(layer));
    // A volume's third coordinate runs from 0 to 1 over its depth, so slice 2 of 4 is centred at
    // 2.5 / 4 = 0.625. At a centre a linear filter gives the neighbouring slices no weight.
    for (int32 slice = 0; slice < 4; ++slice)
        EXPECT_EQ(SampleWith(*context, volumeFragment.c_str(), *volume, {{"uWhere", {0.5f, 0.5f, (slice + 0.5f) / 4, 0}}}),
                  LayerColour(slice));
    // 5.5 / 8 is the centre of texel 5, again clear of its neighbours.
    EXPECT_EQ(SampleWith(*context, lineFragment.c_str(), *line, {{"uWhere", {5.5f / 8, 0, 0, 0}}}), LayerColour(5));
}

// A single face or layer attached renders into that one only.
TEST(GfxTextureKind, RenderingIntoAFaceAndALayer)
{
    QUOR_GFX_CONTEXT(context);
    std::unique_ptr<CTexture> cube = CTexture::Create(*context, ETextureKind::Cube, 5, EFront::D3D10, 4, 4, 1, 1);
    std::unique_ptr<CTexture> array =
        CTexture::Create(*context, ETextureKind::Tex2DArray, 5, EFront::D3D10, 4, 4, 3, 1);
    ASSERT_TRUE(cube && array);
    // Known contents everywhere first, so a clear that spills into another face or layer is
    // noticed.
    std::vector<uint8> zero = Filled(16, {0, 0, 0, 0});
    for (int32 face = 0; face < 6; ++face)
        ASSERT_TRUE(cube->Upload(0, face, SRect{0, 0, 4, 4}, zero.data()));
    for (int32 layer = 0; layer < 3; ++layer)
        ASSERT_TRUE(array->Upload(0, layer, SRect{0, 0, 4, 4}, zero.data()));
    const float colour[4] = {1, 0.5f, 0, 1};
    // Neither choice is layer 0, so an attachment that ignored m_Layer would change the wrong one
    // and fail.
    const std::pair<CTexture*, int32> targets[] = {{cube.get(), 3}, {array.get(), 1}};
    for (const auto& [texture, chosen] : targets) {
        SAttachmentSet set;
        set.m_Colour[0].m_Texture = texture;
        set.m_Colour[0].m_Layer = chosen;
        CFramebuffer* framebuffer = context->Framebuffers().Get(set);
        ASSERT_NE(framebuffer, nullptr);
        ASSERT_TRUE(Clear(*context, *framebuffer, nullptr, colour, 1, 0, kClearColour));
        // The loop reads back the whole texture: the chosen layer must hold the clear colour, with
        // 0.5 stored as 128, and the others must still be zero.
        const int32 layers = texture == cube.get() ? 6 : 3;
        for (int32 layer = 0; layer < layers; ++layer) {
            std::vector<uint8> read;
            ASSERT_TRUE(texture->Read(0, layer, SRect{0, 0, 4, 4}, read));
            EXPECT_EQ(read, layer == chosen ? Filled(16, {255, 128, 0, 255}) : zero) << layer;
        }
    }
}
