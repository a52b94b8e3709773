/*
 * Tests that render and sampler states have the right defaults, come back after a reset, and
 * change what is drawn. The drawing tests set states, draw a quad with a small program, read the
 * 64 x 64 target back with Screen and compare pixels. CountOther gives the number of pixels that
 * differ from a colour, so 0 means the whole target has it. Many tests rely on defaults they do
 * not set, such as LESSEQUAL depth testing, so a changed default can also break drawing tests.
 */
#include "D3D9TextureSupport.h"

#include "platform/gfx/TestHooks.h"

#include <cstring>

using namespace Platform::Gfx;
using QuorTest::Everywhere;
using QuorTest::TRef;
using QuorTest::kRed;
using QuorTest::kGreen;
using QuorTest::kBlack;

namespace
{

// Direct3D 9 passes float states through a DWORD as their raw bits, so 1.0f becomes 0x3F800000 and
// not 1.
DWORD Bits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// A device with a D24S8 depth surface, so that ZENABLE starts TRUE.
class D3D9StateFixture : public QuorTest::D3D9TextureFixture
{
protected:
    D3DFORMAT DepthFormat() const override { return D3DFMT_D24S8; }
};

// Each m_Other has to be a legal value that differs from m_Default. The defaults test sets it
// before the reset, and an equal value would let a state that was never restored go unnoticed.
const struct
{
    D3DRENDERSTATETYPE m_State;
    DWORD m_Default;
    DWORD m_Other;
} kRenderStateDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, TRUE, FALSE},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_GREATER},
    {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, D3DBLENDOP_MAX},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE, TRUE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE, D3DBLEND_ZERO},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO, D3DBLEND_ONE},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD, D3DBLENDOP_MIN},
    {D3DRS_ALPHATESTENABLE, FALSE, TRUE},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, D3DCMP_GREATER},
    {D3DRS_ALPHAREF, 0, 128},
    {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE},
    {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_WIREFRAME},
    {D3DRS_COLORWRITEENABLE, 0xF, 0x1},
    {D3DRS_COLORWRITEENABLE1, 0xF, 0x2},
    {D3DRS_COLORWRITEENABLE2, 0xF, 0x4},
    {D3DRS_COLORWRITEENABLE3, 0xF, 0x8},
    {D3DRS_STENCILENABLE, FALSE, TRUE},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS, D3DCMP_EQUAL},
    {D3DRS_STENCILREF, 0, 3},
    {D3DRS_STENCILMASK, 0xFFFFFFFF, 0xF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF, 0x3},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP, D3DSTENCILOP_ZERO},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP, D3DSTENCILOP_INCR},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP, D3DSTENCILOP_REPLACE},
    {D3DRS_DEPTHBIAS, 0, Bits(0.001f)},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0, Bits(1.0f)},
    {D3DRS_SCISSORTESTENABLE, FALSE, TRUE},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE, FALSE},
    {D3DRS_ALPHATOCOVERAGEENABLE, FALSE, TRUE},
};

} // namespace

using D3D9State = D3D9StateFixture;

TEST_F(D3D9State, DefaultsAfterCreateDeviceAndAfterReset)
{
    for (const auto& c : kRenderStateDefaults) {
        // 0xDEAD is no default in the table, so a call that succeeds without writing the value is
        // caught.
        DWORD value = 0xDEAD;
        ASSERT_EQ(m_Device->GetRenderState(c.m_State, &value), S_OK) << c.m_State;
        EXPECT_EQ(value, c.m_Default) << "state " << c.m_State;
        ASSERT_EQ(m_Device->SetRenderState(c.m_State, c.m_Other), S_OK) << c.m_State;
    }
    // Moves one sampler state and the scissor rectangle off their defaults as well, so that the
    // checks after the reset prove something. The same sampler, 3, is read back below.
    ASSERT_EQ(m_Device->SetSamplerState(3, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), S_OK);
    const RECT small{1, 2, 3, 4};
    ASSERT_EQ(m_Device->SetScissorRect(&small), S_OK);
    // Reset takes a pointer it may write through, so it gets a copy and m_Made stays as it was.
    D3DPRESENT_PARAMETERS p = m_Made;
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    for (const auto& c : kRenderStateDefaults) {
        DWORD value = 0xDEAD;
        ASSERT_EQ(m_Device->GetRenderState(c.m_State, &value), S_OK);
        EXPECT_EQ(value, c.m_Default) << "after the reset, state " << c.m_State;
    }
    const struct
    {
        D3DSAMPLERSTATETYPE m_Type;
        DWORD m_Default;
    } samplers[] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
                    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_BORDERCOLOR, 0},
                    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
                    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXANISOTROPY, 1},
                    {D3DSAMP_MIPMAPLODBIAS, 0},           {D3DSAMP_MAXMIPLEVEL, 0}};
    for (const auto& c : samplers) {
        DWORD value = 0xDEAD;
        ASSERT_EQ(m_Device->GetSamplerState(3, c.m_Type, &value), S_OK);
        EXPECT_EQ(value, c.m_Default) << "sampler state " << c.m_Type;
    }
    RECT scissor{};
    ASSERT_EQ(m_Device->GetScissorRect(&scissor), S_OK);
    // The reset drops the small rectangle set above and puts back one that covers the whole 64 x
    // 64 target.
    EXPECT_EQ(scissor.right, 64);
    EXPECT_EQ(scissor.bottom, 64);

    // Without an automatic depth surface the depth test starts off.
    D3DPRESENT_PARAMETERS noDepth = Parameters(D3DFMT_UNKNOWN);
    ASSERT_EQ(m_Device->Reset(&noDepth), S_OK);
    DWORD value = 0xDEAD;
    ASSERT_EQ(m_Device->GetRenderState(D3DRS_ZENABLE, &value), S_OK);
    EXPECT_EQ(value, DWORD(D3DZB_FALSE));

    // Each of these is just outside what is accepted: cull modes run from 1 to 3, pixel samplers
    // from 0 to 15 and address modes from 1 to 5. State 137 is D3DRS_LIGHTING, which belongs to
    // the fixed-function pipeline.
    EXPECT_EQ(m_Device->SetRenderState(D3DRS_CULLMODE, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->SetRenderState(D3DRENDERSTATETYPE(137), TRUE), D3DERR_INVALIDCALL) << "not a state it keeps";
    EXPECT_EQ(m_Device->SetSamplerState(16, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->SetSamplerState(0, D3DSAMP_ADDRESSU, 6), D3DERR_INVALIDCALL);
}

// Direct3D's cull modes judge the winding on the screen with y down.
TEST_F(D3D9State, CullModesJudgeTheScreenWinding)
{
    CProgram* flat = Flat();
    // With the depth test off, culling alone decides whether a quad appears.
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), S_OK);
    const struct
    {
        DWORD m_Mode;
        bool m_Clockwise;
        bool m_Drawn;
    } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_NONE, false, true}, {D3DCULL_CCW, true, true},
                 {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},  {D3DCULL_CW, false, true}};
    // A strip's first triangle sets its winding: top left, top right, bottom
    // left is clockwise on the screen.
    for (const auto& c : cases) {
        Clear();
        ASSERT_EQ(m_Device->SetRenderState(D3DRS_CULLMODE, c.m_Mode), S_OK);
        // Starting at x = 1 mirrors the quad: its first triangle becomes top right, top left,
        // bottom right, which is counter-clockwise. The same area is covered either way. The mode
        // names the winding that is removed, so D3DCULL_CCW leaves the clockwise quad.
        const float x0 = c.m_Clockwise ? -1.0f : 1.0f;
        EXPECT_EQ(Quad(flat, Everywhere(1, 0, 0, 1), x0, 1, -x0, -1), S_OK);
        EXPECT_EQ(CountOther(Screen(), c.m_Drawn ? kRed : kBlack), 0)
            << "mode " << c.m_Mode << (c.m_Clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(D3D9State, BlendingOneOneAddsTheColours)
{
    CProgram* flat = Flat();
    Clear(D3DCOLOR_ARGB(255, 0x20, 0x10, 0x00));
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), S_OK);
    // Per channel the sums are 0x20 + 0x40 = 0x60, 0x10 + 0x80 = 0x90 and 0 + 0x10 = 0x10. The
    // source alpha of 0 shows that the factor really is ONE, since SRCALPHA would add nothing, and
    // it leaves the target's alpha at 255.
    EXPECT_EQ(Quad(flat, Everywhere(0x40 / 255.0f, 0x80 / 255.0f, 0x10 / 255.0f, 0)), S_OK);
    EXPECT_EQ(CountOther(Screen(), D3DCOLOR_ARGB(255, 0x60, 0x90, 0x10)), 0);
}

// With depth writes, LESSEQUAL keeps the nearer quad in either order.
TEST_F(D3D9State, LessEqualKeepsTheNearerQuad)
{
    CProgram* flat = Flat();
    for (bool nearFirst : {true, false}) {
        // Depth goes back to 1 for each order. Otherwise the 0.2 left by the first round would
        // reject the far quad in the second, and the near quad would never have to cover it.
        ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1, 0), S_OK);
        for (int i = 0; i < 2; ++i) {
            // True for the first quad when nearFirst is set and for the second when it is not, so
            // each round draws one green quad at 0.2 and one red at 0.8, in opposite orders.
            const bool nearer = (i == 0) == nearFirst;
            EXPECT_EQ(Quad(flat, nearer ? Everywhere(0, 1, 0, 1) : Everywhere(1, 0, 0, 1), -1, 1, 1, -1,
                           nearer ? 0.2f : 0.8f),
                      S_OK);
        }
        EXPECT_EQ(CountOther(Screen(), kGreen), 0) << (nearFirst ? "near first" : "far first");
    }
}

TEST_F(D3D9State, ScissorRectangleClipsDraws)
{
    CProgram* flat = Flat();
    Clear();
    const RECT rect{8, 8, 24, 40};
    ASSERT_EQ(m_Device->SetScissorRect(&rect), S_OK);
    RECT back{};
    ASSERT_EQ(m_Device->GetScissorRect(&back), S_OK);
    EXPECT_EQ(back.bottom, 40);
    // The rectangle is stored but the test is still disabled, so the quad must reach all 4096
    // pixels.
    EXPECT_EQ(Quad(flat, Everywhere(1, 0, 0, 1)), S_OK);
    EXPECT_EQ(CountOther(Screen(), kBlack), 64 * 64) << "the scissor test is off";
    // This clear comes before the scissor test is enabled, so the whole target is black again,
    // including the part outside the rectangle.
    Clear();
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), S_OK);
    EXPECT_EQ(Quad(flat, Everywhere(1, 0, 0, 1)), S_OK);
    const std::vector<uint8> screen = Screen();
    // The right and bottom edges are exclusive: 24 - 8 = 16 columns by 40 - 8 = 32 rows. Pixel
    // (23, 39) is therefore the last one inside, and column 24 the first outside.
    EXPECT_EQ(CountOther(screen, kBlack), 16 * 32);
    EXPECT_EQ(Pixel(screen, 64, 8, 8), kRed);
    EXPECT_EQ(Pixel(screen, 64, 23, 39), kRed);
    EXPECT_EQ(Pixel(screen, 64, 24, 39), kBlack);
}

// A 2 x 2 red level over a 1 x 1 green one, minified two to one: the point
// mip filter reads level 1, NONE level 0. One sampler object per state set.
TEST_F(D3D9State, MipFilterNoneReadsLevelZero)
{
    TRef<IDirect3DTexture9> texture = Texture(2, 2, 2);
    Fill(texture.get(), 0, [](UINT, UINT) { return kRed; });
    Fill(texture.get(), 1, [](UINT, UINT) { return kGreen; });
    CProgram* program = Sampling();
    ASSERT_EQ(m_Device->SetTexture(0, texture.get()), S_OK);
    // The coordinates run from 0 to 64 over 64 pixels, one whole texture per pixel. Level 0 is two
    // texels wide, so each pixel steps over two texels, which selects level log2(2) = 1 exactly.
    // The corners are in strip order: top left, top right, bottom left, bottom right.
    const QuorTest::SCorners corners{{{0, 0, 0, 0}, {64, 0, 0, 0}, {0, 64, 0, 0}, {64, 64, 0, 0}}};
    const struct
    {
        DWORD m_MipFilter;
        D3DCOLOR m_Colour;
    } cases[] = {{D3DTEXF_POINT, kGreen}, {D3DTEXF_NONE, kRed}, {D3DTEXF_POINT, kGreen}};
    for (const auto& c : cases) {
        Clear();
        ASSERT_EQ(m_Device->SetSamplerState(0, D3DSAMP_MIPFILTER, c.m_MipFilter), S_OK);
        EXPECT_EQ(Quad(program, corners), S_OK);
        EXPECT_EQ(CountOther(Screen(), c.m_Colour), 0) << "mip filter " << c.m_MipFilter;
    }
    // Three draws used two different state sets. The third went back to POINT and must find the
    // first sampler object again, so a count of 3 would mean that objects are not reused.
    EXPECT_EQ(GetSamplerObjectCount(m_Device.get()), 2u);
    // MAXMIPLEVEL 1 keeps the point filter on level 1 even unminified.
    ASSERT_EQ(m_Device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 1), S_OK);
    // The mip filter is still POINT from the last case. All corners share one coordinate, so
    // nothing is minified and level 0 would be read without the limit.
    Clear();
    EXPECT_EQ(Quad(program, Everywhere(0.25f, 0.25f)), S_OK);
    EXPECT_EQ(CountOther(Screen(), kGreen), 0);
}

// Clamped and bordered addressing outside 0 to 1.
TEST_F(D3D9State, AddressModesOutsideTheTexture)
{
    TRef<IDirect3DTexture9> texture = Texture(2, 1);
    // The red texel covers u from 0 to 0.5 and the green one from 0.5 to 1, so the colour drawn
    // tells where the address mode moved the coordinate.
    Fill(texture.get(), 0, [](UINT x, UINT) { return x == 0 ? kRed : kGreen; });
    CProgram* program = Sampling();
    ASSERT_EQ(m_Device->SetTexture(0, texture.get()), S_OK);
    ASSERT_EQ(m_Device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, D3DCOLOR_ARGB(255, 0, 0, 255)), S_OK);
    // At u = 1.25, WRAP reads 0.25, red; CLAMP stays at the right edge, green; MIRROR folds back
    // to 0.75, green; BORDER gives the blue set above. MIRRORONCE turns -0.25 into 0.25, red,
    // where WRAP would have read 0.75, green.
    const struct
    {
        DWORD m_Address;
        float m_U;
        D3DCOLOR m_Colour;
    } cases[] = {{D3DTADDRESS_WRAP, 1.25f, kRed},   {D3DTADDRESS_CLAMP, 1.25f, kGreen},
                 {D3DTADDRESS_MIRROR, 1.25f, kGreen}, {D3DTADDRESS_BORDER, 1.25f, D3DCOLOR_ARGB(255, 0, 0, 255)},
                 {D3DTADDRESS_MIRRORONCE, -0.25f, kRed}};
    for (const auto& c : cases) {
        Clear();
        ASSERT_EQ(m_Device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.m_Address), S_OK);
        EXPECT_EQ(Quad(program, Everywhere(c.m_U, 0.5f)), S_OK);
        EXPECT_EQ(CountOther(Screen(), c.m_Colour), 0) << "address " << c.m_Address;
    }
}

// A program that declares the reserved uniforms receives ALPHATESTENABLE,
// ALPHAFUNC and ALPHAREF / 255.
TEST_F(D3D9State, AlphaTestStatesReachTheReservedUniforms)
{
    // The program writes the uniforms out as a colour so that they can be read from the screen.
    // Red is 0 or 255 for the enable flag, green is the comparison number itself because of the
    // division by 255 (ALWAYS reads as 8, GREATER as 5), and blue is the reference, where 128 /
    // 255 comes back as 128.
    CProgram* program =
        Program(m_Inputs, "gl_Position = a_Position; v = a_Uv;",
                "o = vec4(float(fx_AlphaTest), float(fx_AlphaFunc) / 255.0, fx_AlphaRef, 1.0);",
                "uniform int fx_AlphaTest;\nuniform int fx_AlphaFunc;\nuniform float fx_AlphaRef;\n");
    Clear();
    EXPECT_EQ(Quad(program, Everywhere(0, 0)), S_OK);
    EXPECT_EQ(CountOther(Screen(), D3DCOLOR_ARGB(255, 0, D3DCMP_ALWAYS, 0)), 0) << "the defaults";
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_ALPHAREF, 128), S_OK);
    EXPECT_EQ(Quad(program, Everywhere(0, 0)), S_OK);
    EXPECT_EQ(CountOther(Screen(), D3DCOLOR_ARGB(255, 255, D3DCMP_GREATER, 128)), 0);
}

// Colour writes per channel, and clears are not masked by them.
TEST_F(D3D9State, ColourWriteEnableMasksChannels)
{
    CProgram* flat = Flat();
    // The mask is set before the clear on purpose: red 0x10 and blue 0x30 can only get there if
    // the clear ignores it. The white quad then changes green alone, from 0x20 to 0xFF.
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_GREEN), S_OK);
    Clear(D3DCOLOR_ARGB(255, 0x10, 0x20, 0x30));
    EXPECT_EQ(Quad(flat, Everywhere(1, 1, 1, 1)), S_OK);
    EXPECT_EQ(CountOther(Screen(), D3DCOLOR_ARGB(255, 0x10, 0xFF, 0x30)), 0);
}

// A quad over the left half writes 1 into the stencil; a second quad over
// everything passes only where the stencil equals 1.
TEST_F(D3D9State, StencilReplaceThenEqual)
{
    CProgram* flat = Flat();
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1, 0), S_OK);
    // With the depth test off, the stencil alone decides which pixels of the second quad pass.
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_STENCILENABLE, TRUE), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_STENCILREF, 1), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE), S_OK);
    // The first quad may only mark the stencil. With colour writes on, it would leave the left
    // half red.
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0), S_OK);
    EXPECT_EQ(Quad(flat, Everywhere(1, 0, 0, 1), -1, 1, 0, -1), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), S_OK);
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL), S_OK);
    // KEEP replaces REPLACE so that the second quad only tests the stencil and leaves its values
    // alone.
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP), S_OK);
    EXPECT_EQ(Quad(flat, Everywhere(0, 1, 0, 1)), S_OK);
    const std::vector<uint8> screen = Screen();
    // The first quad ran from x = -1 to 0, which is columns 0 to 31. So 32 * 64 pixels turn green,
    // and column 32 is the first to stay black.
    EXPECT_EQ(CountOther(screen, kBlack), 32 * 64);
    EXPECT_EQ(Pixel(screen, 64, 31, 40), kGreen);
    EXPECT_EQ(Pixel(screen, 64, 32, 40), kBlack);
}

TEST_F(D3D9State, WireframeDrawsOnlyEdges)
{
    CProgram* flat = Flat();
    Clear();
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME), S_OK);
    EXPECT_EQ(Quad(flat, Everywhere(1, 0, 0, 1), -0.5f, 0.5f, 0.5f, -0.5f), S_OK);
    const std::vector<uint8> screen = Screen();
    // CountOther counts the pixels that are not red, so taking it from the total gives the red
    // ones.
    const int drawn = 64 * 64 - CountOther(screen, kRed);
    EXPECT_GT(drawn, 0);
    // The quad spans 32 x 32 pixels. Four sides and the diagonal the two triangles share come to
    // roughly 5 * 32 = 160 pixels, well below the limit of 512, while a filled quad would have
    // 1024.
    EXPECT_LT(drawn, 32 * 32 / 2);
    // The shared diagonal runs from top right to bottom left, where x + y is about 64. Here the
    // sum is 70, a few pixels clear of the line.
    EXPECT_EQ(Pixel(screen, 64, 40, 30), kBlack) << "inside the quad, off its edges and diagonal";
}
