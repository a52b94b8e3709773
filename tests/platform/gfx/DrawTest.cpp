/*
 * Draws simple shapes and compares pixels to pin down the Direct3D conventions: which way up
 * pictures are, where pixel centres lie and which winding is culled. Each test sets uniforms on a
 * small program, draws into an offscreen target and reads it back in D3D10 order, so byte 0 of a
 * pixel is red. Shapes go through DrawQuad where its derived texture coordinates and disabled
 * culling fit; the other draws bind the target, set the viewport and use the program by hand, in
 * that order. Render state stays on the shared context, so a changed cull mode is put back.
 */
#include "GfxTestContext.h"

#include "platform/gfx/Program.h"

#include <array>

using namespace Platform::Gfx;
using QuorTest::MakeTarget;
using QuorTest::ReadAll;
using QuorTest::MakeProgram;
using QuorTest::DrawQuad;
using QuorTest::kFlat;
using QuorTest::kTextured;

namespace
{

// Sets the flat program's colour. A failed assertion here returns from this helper only; the
// failure is recorded, but the calling test goes on.
void SetColour(CProgram& program, float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    ASSERT_TRUE(program.SetVectors(program.FindUniform("uColour"), colour, 1));
}

const float kBlack[4] = {0, 0, 0, 1};

} // namespace

TEST(GfxOrientation, ClipYPlusOneLandsInRowZero)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = MakeTarget(64, 64);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    std::unique_ptr<CProgram> flat = MakeProgram(*context, kFlat);
    ASSERT_NE(flat, nullptr);
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, kBlack, 1, 0, kClearColour));
    SetColour(*flat, 1, 0, 0, 1);
    // Covers clip y from 0 to 1, the upper half, which must fill rows 0 to 31 of the 64.
    DrawQuad(*context, *flat, *target.m_Framebuffer, -1, 0, 1, 1);
    std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
    int wrong = 0;
    // Red is the first of four bytes. The last red pixel, x = 63 in row 31, starts at byte (31 *
    // 64 + 63) * 4 = 8188, and the black half begins at 8192.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            wrong += bytes[(y * 64 + x) * 4] != (y < 32 ? 255 : 0);
    EXPECT_EQ(wrong, 0);

    // Drawn into a texture and that texture drawn over the whole target, the
    // picture stays the same way up.
    QuorTest::SGfxTarget copy = MakeTarget(64, 64);
    ASSERT_NE(copy.m_Framebuffer, nullptr);
    std::unique_ptr<CProgram> textured = MakeProgram(*context, kTextured);
    ASSERT_NE(textured, nullptr);
    ASSERT_TRUE(BindTexture(*context, 0, target.m_Texture.get()));
    // The sampler holds the number of a texture unit, not a texture, so it must match the unit 0
    // bound just above.
    int32 unit = 0;
    ASSERT_TRUE(textured->SetInts(textured->FindUniform("uTexture"), &unit, 1));
    DrawQuad(*context, *textured, *copy.m_Framebuffer, -1, -1, 1, 1);
    // Comparing whole pictures works because source and copy have the same size, so each pixel
    // centre samples the centre of one texel.
    EXPECT_EQ(ReadAll(*copy.m_Framebuffer, EFront::D3D10), bytes);
}

TEST(GfxOrientation, TextureRowZeroIsSampledAtVZero)
{
    QUOR_GFX_CONTEXT(context);
    std::unique_ptr<CTexture> texture = CTexture::Create(*context, ETextureKind::Tex2D, 5, EFront::D3D10, 2, 2, 1, 1);
    ASSERT_NE(texture, nullptr);
    // Row 0 is two red texels and row 1 is two blue ones, so the red and blue bytes tell which row
    // was sampled.
    const uint8 texels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(texture->Upload(0, 0, {0, 0, 2, 2}, texels));
    QuorTest::SGfxTarget target = MakeTarget(4, 4);
    std::unique_ptr<CProgram> textured = MakeProgram(*context, kTextured);
    ASSERT_NE(textured, nullptr);
    ASSERT_TRUE(BindTexture(*context, 0, texture.get()));
    // Every vertex samples v = 0.25 (clip y = 0.5 gives v = 0.25).
    std::array<float, 4> corners[6];
    const float xy[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}};
    // DrawQuad derives texture coordinates from positions, so the corners are filled by hand to
    // keep them constant. With two rows, 0.25 is the exact centre of row 0, and no blue is blended
    // in even by a linear filter.
    for (int i = 0; i < 6; ++i)
        corners[i] = {xy[i][0], xy[i][1], 0.25f, 0.25f};
    ASSERT_TRUE(textured->SetVectors(textured->FindUniform("uPositions"), corners[0].data(), 6));
    BindForDrawing(*context, *target.m_Framebuffer);
    SetViewport(*context, 0, 0, 4, 4, 0, 1, EPixelCentres::D3D10);
    ASSERT_TRUE(textured->Use());
    ASSERT_TRUE(DrawArrays(*context, EPrimitive::TriangleList, 0, 6));
    // The target was never cleared; the two triangles cover all of it, so no earlier content can
    // show.
    std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[2], 0);
}

// Quads between screen coordinates on 64 x 64. Direct3D 9 puts pixel centres
// on integers and takes a centre on a top or left edge, so (8.25, 24.25)
// covers 9 to 24, (8, 24) covers 8 to 23 and the whole target keeps row and
// column 0; Direct3D 10 centres lie on halves.
TEST(GfxPixelCentres, QuadsInBothModes)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = MakeTarget(64, 64);
    std::unique_ptr<CProgram> flat = MakeProgram(*context, kFlat);
    ASSERT_NE(flat, nullptr);
    SetColour(*flat, 1, 1, 1, 1);
    // Screen to clip coordinates for a 64-pixel side: 0 gives -1, 32 gives 0 and 64 gives 1. The
    // vertical one is negated because screen y grows downwards, so 8.25 gives -0.7421875 across
    // and 0.7421875 up.
    auto clipX = [](float screen) { return screen / 32.0f - 1.0f; };
    auto clipY = [](float screen) { return 1.0f - screen / 32.0f; };
    // m_First and m_Last are the inclusive pixel lines expected to be covered, the same for rows
    // and columns. For 7.75 to 23.75 in D3D9 mode the first integer centre inside is 8 and the
    // last is 23. The 63 to 64 case leaves one pixel in the corner.
    const struct
    {
        EPixelCentres m_Mode;
        float m_From;
        float m_To;
        int m_First;
        int m_Last;
    } cases[] = {{EPixelCentres::D3D9, 8.25f, 24.25f, 9, 24},  {EPixelCentres::D3D10, 8.25f, 24.25f, 8, 23},
                 {EPixelCentres::D3D9, 7.75f, 23.75f, 8, 23},  {EPixelCentres::D3D9, 8, 24, 8, 23},
                 {EPixelCentres::D3D10, 8, 24, 8, 23},         {EPixelCentres::D3D9, 0, 64, 0, 63},
                 {EPixelCentres::D3D10, 0, 64, 0, 63},         {EPixelCentres::D3D9, 63, 64, 63, 63}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.m_Mode) << " from " << c.m_From << " to " << c.m_To);
        ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, kBlack, 1, 0, kClearColour));
        // The flipped y makes the first corner the upper one, which reverses the winding; DrawQuad
        // turns culling off, so the quad is still drawn.
        DrawQuad(*context, *flat, *target.m_Framebuffer, clipX(c.m_From), clipY(c.m_From), clipX(c.m_To),
                 clipY(c.m_To), c.m_Mode);
        std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
        std::vector<int> expected;
        for (int line = c.m_First; line <= c.m_Last; ++line)
            expected.push_back(line);
        // A row and a column through the quad.
        const int middle = c.m_First;
        // The quad spans the same range on both axes, so its first line lies inside it in either
        // direction, even when it is one pixel wide. A fixed middle line would miss the smaller
        // quads.
        std::vector<int> rows, columns;
        for (int line = 0; line < 64; ++line) {
            if (bytes[(line * 64 + middle) * 4] == 255)
                rows.push_back(line);
            if (bytes[(middle * 64 + line) * 4] == 255)
                columns.push_back(line);
        }
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(columns, expected);
    }
}

// Cull modes are judged on the screen with y down, as Direct3D does.
TEST(GfxCull, ThreeModesOnBothWindings)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = MakeTarget(16, 16);
    std::unique_ptr<CProgram> flat = MakeProgram(*context, kFlat);
    ASSERT_NE(flat, nullptr);
    SetColour(*flat, 1, 1, 1, 1);
    // Screen top-left, top-right, bottom-left: clockwise on a y-down screen.
    const float clockwise[3][4] = {{-1, 1, 0, 0}, {1, 1, 0, 0}, {-1, -1, 0, 0}};
    // The same three corners with the last two swapped, which reverses the winding without moving
    // the triangle.
    const float counterClockwise[3][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 0}, {1, 1, 0, 0}};
    // The mode names the winding that is thrown away: CCW keeps the clockwise triangle and drops
    // the other, CW does the opposite, and None draws both.
    const struct
    {
        ECullMode m_Mode;
        bool m_Clockwise;
        bool m_Drawn;
    } cases[] = {{ECullMode::None, true, true}, {ECullMode::None, false, true}, {ECullMode::CCW, true, true},
                 {ECullMode::CCW, false, false}, {ECullMode::CW, true, false},  {ECullMode::CW, false, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, kBlack, 1, 0, kClearColour));
        // Only three of the six array elements are set, which is enough because the draw below
        // uses three vertices.
        ASSERT_TRUE(flat->SetVectors(flat->FindUniform("uPositions"),
                                     c.m_Clockwise ? clockwise[0] : counterClockwise[0], 3));
        BindForDrawing(*context, *target.m_Framebuffer);
        SetViewport(*context, 0, 0, 16, 16, 0, 1, EPixelCentres::D3D10);
        SetCullMode(*context, c.m_Mode);
        ASSERT_TRUE(flat->Use());
        ASSERT_TRUE(DrawArrays(*context, EPrimitive::TriangleList, 0, 3));
        // The mode would otherwise stay on the shared context and could hide triangles in tests
        // that draw without setting it.
        SetCullMode(*context, ECullMode::None);
        std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
        // Pixel (2, 2) lies inside the triangle's top-left corner.
        EXPECT_EQ(bytes[(2 * 16 + 2) * 4] == 255, c.m_Drawn)
            << "mode " << int(c.m_Mode) << (c.m_Clockwise ? " clockwise" : " counter-clockwise");
    }
}
