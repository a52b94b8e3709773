// The D3DX 9 font on llvmpipe: where its text lands, that it lights what the
// GDI stand-in draws into a DIB, that it leaves the device's states alone,
// and the reset rule.

#include "D3D9DrawSupport.h"

#include "platform/d3d9/D3DX9Font.h"

using QuorTest::TRef;

namespace
{

const D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);

// A negative height asks for the height of the characters themselves, a positive one for the whole
// cell, so -20 gives 20-pixel letters. The tests that build a LOGFONTW by hand repeat these
// defaults and must change with them.
D3DXFONT_DESCW FontDesc(INT height = -20, BYTE quality = ANTIALIASED_QUALITY)
{
    D3DXFONT_DESCW desc{};
    desc.Height = height;
    desc.Weight = FW_NORMAL;
    desc.MipLevels = 1;
    desc.OutputPrecision = OUT_TT_PRECIS;
    desc.Quality = quality;
    const char16_t face[] = u"DejaVu Sans";
    // The array's end includes the terminating null, so twelve units are copied and the name
    // arrives terminated.
    std::copy(std::begin(face), std::end(face), desc.FaceName);
    return desc;
}

// Edges are inclusive pixel indices. The box starts inside out, left and top at 64 and right and
// bottom at -1, so the first lit pixel sets all four. With no lit pixel it stays that way and
// still passes checks such as left >= 8 and right <= 35, so a test must look at m_Lit as well.
struct SBox
{
    int32 m_Left = 64;
    int32 m_Top = 64;
    int32 m_Right = -1;
    int32 m_Bottom = -1;
    int32 m_Lit = 0;
};

// The box of the pixels whose red byte is lit in a 64 x 64 readback.
SBox Lit(const std::vector<uint8>& bytes)
{
    SBox box;
    for (int32 y = 0; y < 64; ++y) {
        for (int32 x = 0; x < 64; ++x) {
            // Pixels are four bytes in the order blue, green, red, alpha, so red is at offset 2.
            // Pixel (3, 1) is read at (64 + 3) * 4 + 2 = 270.
            if (bytes[size_t(y * 64 + x) * 4 + 2] == 0)
                continue;
            box.m_Lit++;
            box.m_Left = std::min(box.m_Left, x);
            box.m_Right = std::max(box.m_Right, x);
            box.m_Top = std::min(box.m_Top, y);
            box.m_Bottom = std::max(box.m_Bottom, y);
        }
    }
    return box;
}

// Shares the steps of a font test: make a font, draw one text on a black target, and ask the
// font's own DC for its metrics.
class D3DXFont : public QuorTest::D3D9DrawFixture
{
protected:
    TRef<ID3DXFont> MakeFont(const D3DXFONT_DESCW& desc = FontDesc())
    {
        ID3DXFont* font = nullptr;
        // EXPECT is used here because ASSERT returns without a value and so can't stand in a
        // function that returns one. A failed creation therefore still reaches the caller, which
        // should check the font before using it.
        EXPECT_EQ(D3DXCreateFontIndirectW(m_Device.get(), &desc, &font), S_OK);
        return TRef<ID3DXFont>(font);
    }
    // Clears to black, draws in a scene and reads the back buffer.
    std::vector<uint8> DrawOnBlack(ID3DXFont* font, const WCHAR* text, RECT rect, DWORD format, INT* answer = nullptr,
                                   D3DCOLOR colour = kWhite)
    {
        Clear();
        INT drawn = 0;
        // The lambda's return value belongs to InScene, so the text height leaves through the
        // captured variable. The rectangle is the function's own copy, which lets callers pass a
        // temporary where DrawTextW wants a pointer it may write through.
        InScene([&] {
            drawn = font->DrawTextW(nullptr, text, -1, &rect, format, colour);
            return S_OK;
        });
        if (answer)
            *answer = drawn;
        return Screen();
    }
    // The numbers come from whatever font is selected into the DC that the font object hands out,
    // so they describe the face really in use and not just the description asked for.
    static TEXTMETRICW Metrics(ID3DXFont* font)
    {
        TEXTMETRICW tm{};
        EXPECT_TRUE(GetTextMetricsW(font->GetDC(), &tm));
        return tm;
    }
};

TEST_F(D3DXFont, TextLandsInsideItsRectangle)
{
    TRef<ID3DXFont> font = MakeFont();
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->PreloadCharacters(32, 255), S_OK);
    INT answer = 0;
    // Right and bottom are exclusive: a rectangle from 8 to 36 and from 8 to 32 has its last
    // column at 35 and its last row at 31, the limits checked below.
    const std::vector<uint8> screen = DrawOnBlack(font.get(), u"Wi", RECT{8, 8, 36, 32}, DT_SINGLELINE, &answer);
    EXPECT_EQ(answer, Metrics(font.get()).tmHeight);
    const SBox box = Lit(screen);
    // This check gives the next four their meaning, as a blank screen would pass every one of
    // them.
    EXPECT_GT(box.m_Lit, 20);
    EXPECT_GE(box.m_Left, 8);
    EXPECT_GE(box.m_Top, 8);
    EXPECT_LE(box.m_Right, 35);
    EXPECT_LE(box.m_Bottom, 31);
}

TEST_F(D3DXFont, ClipsToTheRectangleUnlessNoClip)
{
    TRef<ID3DXFont> font = MakeFont();
    // Four columns, 8 to 11, are far too narrow for the text, so a lit pixel at column 12 would
    // mean that clipping failed.
    const SBox clipped = Lit(DrawOnBlack(font.get(), u"Wi", RECT{8, 8, 12, 40}, DT_SINGLELINE));
    EXPECT_GT(clipped.m_Lit, 0);
    EXPECT_LE(clipped.m_Right, 11);
    const SBox free = Lit(DrawOnBlack(font.get(), u"Wi", RECT{8, 8, 12, 40}, DT_SINGLELINE | DT_NOCLIP));
    EXPECT_GT(free.m_Right, 20);
    // An empty rectangle draws nothing, unless unclipped.
    INT answer = -1;
    // Left equals right, so the rectangle has no width although it is 32 rows high. The height
    // answered must be 0 too, not that of a line which was never drawn.
    EXPECT_EQ(Lit(DrawOnBlack(font.get(), u"Wi", RECT{8, 8, 8, 40}, DT_SINGLELINE, &answer)).m_Lit, 0);
    EXPECT_EQ(answer, 0);
    EXPECT_GT(Lit(DrawOnBlack(font.get(), u"Wi", RECT{8, 8, 8, 8}, DT_SINGLELINE | DT_NOCLIP)).m_Lit, 0);
}

// The GPU text is the stand-in's DrawTextW: white over black lights each
// pixel with the coverage GDI writes into a DIB, glyphs of later atlas pages
// and prefix underlines among them.
TEST_F(D3DXFont, LightsWhatGdiDraws)
{
    struct SCase
    {
        INT m_Height;
        BYTE m_Quality;
        UINT m_PreloadLast;
        const char16_t* m_Text;
        DWORD m_Format;
    };
    // DT_NOPREFIX makes the ampersand a plain glyph in the first two cases. Without it, in the
    // third, "&b" underlines the b and "&&" draws one ampersand, while format 0 also lets the line
    // feed break the line. The last case preloads codes 32 to 0x4FF, 1248 of them.
    const SCase cases[] = {
        {-20, ANTIALIASED_QUALITY, 255, u"W\u00E4j&g", DT_SINGLELINE | DT_NOPREFIX},
        {-20, NONANTIALIASED_QUALITY, 255, u"W\u00E4j&g", DT_SINGLELINE | DT_NOPREFIX},
        {-14, ANTIALIASED_QUALITY, 255, u"a&b\nQ&&", 0},
        // A thousand glyphs of 40 pixels fill several pages; the text's are on
        // the last ones.
        {-40, ANTIALIASED_QUALITY, 0x4FF, u"\u04E8\u0416", DT_SINGLELINE},
    };
    for (const SCase& c : cases) {
        D3DXFONT_DESCW desc = FontDesc(c.m_Height, c.m_Quality);
        TRef<ID3DXFont> font = MakeFont(desc);
        ASSERT_NE(font, nullptr);
        // This has to match the D3DX description field by field, or the two sides would rasterise
        // different glyphs and the comparison would mean nothing.
        LOGFONTW logFont{};
        logFont.lfHeight = c.m_Height;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfQuality = c.m_Quality;
        std::copy_n(u"DejaVu Sans", 12, logFont.lfFaceName);
        ASSERT_EQ(font->PreloadCharacters(32, c.m_PreloadLast), S_OK);
        const RECT rect{5, 7, 60, 60};
        const std::vector<uint8> screen = DrawOnBlack(font.get(), c.m_Text, rect, c.m_Format);

        BITMAPINFO info{};
        // The negative height makes the DIB top-down, so row 0 is the top row as in the readback.
        // At 24 bits a row takes 64 * 3 = 192 bytes, already a multiple of four, so rows have no
        // padding.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* memory = nullptr;
        const HDC dibDC = CreateCompatibleDC(0);
        const HBITMAP bitmap = CreateDIBSection(dibDC, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        const HFONT gdiFont = CreateFontIndirectW(&logFont);
        SelectObject(dibDC, gdiFont);
        SelectObject(dibDC, bitmap);
        // In transparent mode the text writes only its glyphs and no background box, matching text
        // blended over a cleared target.
        SetBkMode(dibDC, TRANSPARENT);
        SetTextColor(dibDC, RGB(255, 255, 255));
        RECT gdiRect = rect;
        DrawTextW(dibDC, c.m_Text, -1, &gdiRect, c.m_Format);
        const uint8* bits = static_cast<const uint8*>(memory);
        int32 differing = 0;
        int32 lit = 0;
        for (int32 y = 0; y < 64; ++y) {
            for (int32 x = 0; x < 64; ++x) {
                const int32 gpu = screen[size_t(y * 64 + x) * 4 + 2];
                // Red is byte 2 on both sides, but the strides differ. Pixel (10, 2) is at 138 * 4
                // + 2 = 554 in the readback and at 2 * 192 + 30 + 2 = 416 in the DIB.
                const int32 cpu = bits[y * 192 + x * 3 + 2];
                // One step of difference is allowed for rounding in the blend: 127 against 128
                // counts as equal, 126 against 128 does not.
                differing += std::abs(gpu - cpu) > 1;
                lit += cpu != 0;
            }
        }
        // Two blank pictures would agree perfectly, so the reference must have drawn something.
        EXPECT_GT(lit, 40) << c.m_Height;
        EXPECT_EQ(differing, 0) << c.m_Height << " quality " << int(c.m_Quality);
        // The DC goes first because GDI objects can't be deleted while they are selected into one.
        DeleteDC(dibDC);
        DeleteObject(bitmap);
        DeleteObject(gdiFont);
    }
}

TEST_F(D3DXFont, LineFeedsStartLinesWithoutSingleLine)
{
    TRef<ID3DXFont> font = MakeFont(FontDesc(-12));
    const INT line = Metrics(font.get()).tmHeight;
    INT answer = 0;
    // At a height of 12 both lines fit into the 58 rows of the rectangle, so the second isn't
    // clipped. It begins at row 2 + line, which the lowest lit pixel must reach.
    const SBox box = Lit(DrawOnBlack(font.get(), u"l\nl", RECT{2, 2, 60, 60}, 0, &answer));
    EXPECT_EQ(answer, 2 * line);
    EXPECT_GE(box.m_Bottom, 2 + line);
    INT single = 0;
    // With DT_SINGLELINE the line feed no longer breaks the line, so the same text measures one
    // line high.
    DrawOnBlack(font.get(), u"l\nl", RECT{2, 2, 60, 60}, DT_SINGLELINE, &single);
    EXPECT_EQ(single, line);
}

TEST_F(D3DXFont, LeavesTheDeviceStatesAsTheyWere)
{
    TRef<ID3DXFont> font = MakeFont();
    IDirect3DTexture9* raw = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &raw, nullptr), S_OK);
    TRef<IDirect3DTexture9> texture(raw);
    ASSERT_EQ(m_Device->SetTexture(0, texture.get()), S_OK);
    // Blending off with factors ONE and ZERO is a setup in which text can't be laid over a
    // background, so a draw that fails to restore its own blend states shows up in the loop below.
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},   {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ZENABLE, D3DZB_FALSE},    {D3DRS_CULLMODE, D3DCULL_CW},     {D3DRS_SCISSORTESTENABLE, FALSE},
        {D3DRS_COLORWRITEENABLE, 0xF},   {D3DRS_STENCILENABLE, FALSE},
    };
    for (const auto& [state, value] : states)
        ASSERT_EQ(m_Device->SetRenderState(state, value), S_OK);
    ASSERT_EQ(m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), S_OK);
    DrawOnBlack(font.get(), u"Wi", RECT{8, 8, 36, 32}, DT_SINGLELINE);
    for (const auto& [state, value] : states) {
        DWORD now = 0;
        ASSERT_EQ(m_Device->GetRenderState(state, &now), S_OK);
        EXPECT_EQ(now, value) << state;
    }
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_Device->GetTexture(0, &bound), S_OK);
    EXPECT_EQ(bound, texture.get());
    // GetTexture adds a reference to what it returns, which has to be given back here.
    if (bound)
        bound->Release();
    DWORD filter = 0;
    ASSERT_EQ(m_Device->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter), S_OK);
    EXPECT_EQ(filter, DWORD(D3DTEXF_LINEAR));

    // The device's next draw is its own: an opaque quad over the text and the
    // whole target, unblended and unclipped.
    struct SVertex
    {
        float m_Position[4];
    };
    // The corners are in clip space with w at 1, in strip order: top left, top right, bottom left,
    // bottom right. Two triangles cover the whole target.
    const SVertex screen[4] = {{{-1, 1, 0.5f, 1}}, {{1, 1, 0.5f, 1}}, {{-1, -1, 0.5f, 1}}, {{1, -1, 0.5f, 1}}};
    Platform::Gfx::CProgram* program = Program({{"POSITION", 0, 4, "a_Position"}},
                                               "gl_Position = a_Position; v = vec4(0);", "o = vec4(0, 0, 1, 0.5);");
    TRef<IDirect3DVertexBuffer9> vertices = Vertices(screen, sizeof(screen));
    TRef<IDirect3DVertexDeclaration9> declaration =
        Declaration({{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}});
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, vertices.get(), 0, sizeof(SVertex)), S_OK);
    // The state list above left culling at D3DCULL_CW, which could drop the quad for its winding
    // and fail the test for the wrong reason.
    ASSERT_EQ(m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), S_OK);
    // Text and quad share one scene, and no state is set between them, so anything the font leaves
    // behind in the driver acts on the quad even if GetRenderState reports the old values.
    InScene([&] {
        font->DrawTextW(nullptr, u"Wi", -1, nullptr, DT_SINGLELINE, kWhite);
        return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    });
    // Blending left on would mix the half alpha with the black.
    EXPECT_EQ(CountOther(Screen(), D3DCOLOR_ARGB(255, 0, 0, 255)), 0);
}

TEST_F(D3DXFont, MeasuresOnItsDCAsASeparateDC)
{
    TRef<ID3DXFont> font = MakeFont();
    SIZE own{};
    ASSERT_TRUE(GetTextExtentPoint32W(font->GetDC(), u"Wi", 2, &own));
    LOGFONTW logFont{};
    logFont.lfHeight = -20;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    std::copy_n(u"DejaVu Sans", 12, logFont.lfFaceName);
    const HDC dc = CreateCompatibleDC(0);
    const HFONT gdiFont = CreateFontIndirectW(&logFont);
    SelectObject(dc, gdiFont);
    SIZE separate{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Wi", 2, &separate));
    EXPECT_EQ(own.cx, separate.cx);
    EXPECT_EQ(own.cy, separate.cy);
    DeleteDC(dc);
    DeleteObject(gdiFont);

    RECT rect{3, 4, 3, 4};
    // DT_CALCRECT measures without drawing, so this works outside a scene. The rectangle starts
    // empty at (3, 4) and grows to the right and down by the text's extent, with its left and top
    // as the origin.
    EXPECT_EQ(font->DrawTextW(nullptr, u"Wi", -1, &rect, DT_SINGLELINE | DT_CALCRECT, kWhite), own.cy);
    EXPECT_EQ(rect.right, 3 + own.cx);
    EXPECT_EQ(rect.bottom, 4 + own.cy);
}

TEST_F(D3DXFont, RefusesWhatItCanNotDraw)
{
    TRef<ID3DXFont> font = MakeFont();
    RECT rect{0, 0, 64, 64};
    // Outside a scene.
    Clear();
    EXPECT_EQ(font->DrawTextW(nullptr, u"Wi", -1, &rect, DT_SINGLELINE, kWhite), 0);
    EXPECT_EQ(Lit(Screen()).m_Lit, 0);
    InScene([&] {
        // The sprite pointer really addresses a RECT, so the call must refuse it without ever
        // using it as an interface.
        EXPECT_EQ(font->DrawTextW(reinterpret_cast<ID3DXSprite*>(&rect), u"Wi", -1, &rect, DT_SINGLELINE, kWhite),
                  INT(D3DERR_INVALIDCALL));
        EXPECT_EQ(font->DrawTextW(nullptr, u"", -1, &rect, DT_SINGLELINE, kWhite), 0);
        EXPECT_EQ(font->DrawTextW(nullptr, u"Wi", 0, &rect, DT_SINGLELINE, kWhite), 0);
        EXPECT_EQ(font->DrawTextW(nullptr, nullptr, -1, &rect, DT_SINGLELINE, kWhite), 0);
        return S_OK;
    });
    // One readback covers all the refused calls of the scene: had a single one drawn, some pixel
    // would be lit.
    EXPECT_EQ(Lit(Screen()).m_Lit, 0);
    // Characters the face lacks are skipped.
    EXPECT_EQ(font->PreloadCharacters(0xFFF0, 0xFFFE), S_OK);
    EXPECT_EQ(font->PreloadTextW(u"W\uFFFE", -1), S_OK);

    ID3DXFont* none = nullptr;
    const D3DXFONT_DESCW desc = FontDesc();
    // The pointer starts as null and must still be null after both refusals, so a caller never
    // sees a half-made font.
    EXPECT_EQ(D3DXCreateFontIndirectW(nullptr, &desc, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateFontIndirectW(m_Device.get(), nullptr, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(D3DXFont, DescriptionTakesOneMipLevel)
{
    ID3DXFont* raw = nullptr;
    // Five levels are asked for here, and the description read back must say one. Height, weight
    // and face name have to come back as given.
    ASSERT_EQ(D3DXCreateFontW(m_Device.get(), -16, 0, FW_BOLD, 5, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                              ANTIALIASED_QUALITY, 0, u"DejaVu Sans", &raw),
              S_OK);
    TRef<ID3DXFont> font(raw);
    D3DXFONT_DESCW desc{};
    ASSERT_EQ(font->GetDescW(&desc), S_OK);
    EXPECT_EQ(desc.MipLevels, 1u);
    EXPECT_EQ(desc.Height, -16);
    EXPECT_EQ(desc.Weight, UINT(FW_BOLD));
    EXPECT_EQ(std::u16string(desc.FaceName), u"DejaVu Sans");
    // The metrics show that the bold weight reached the font selected into the DC, beyond being
    // stored in the description.
    EXPECT_EQ(Metrics(font.get()).tmWeight, FW_BOLD);
}

TEST_F(D3DXFont, CountsInTheResetRuleUntilLostAndAfterReset)
{
    TRef<ID3DXFont> font = MakeFont();
    const RECT rect{8, 8, 40, 40};
    const std::vector<uint8> before = DrawOnBlack(font.get(), u"Wi", rect, DT_SINGLELINE);
    EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 1u);
    // Reset takes a pointer it may write through, so each attempt gets a fresh copy of the
    // parameters the device was made with.
    D3DPRESENT_PARAMETERS p = m_Made;
    EXPECT_EQ(m_Device->Reset(&p), D3DERR_INVALIDCALL);
    // The order matters: while the font still counts as a default pool object, Reset is refused.
    // OnLostDevice brings the count to 0, and OnResetDevice, after the Reset, brings it back to 1.
    ASSERT_EQ(font->OnLostDevice(), S_OK);
    EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 0u);
    p = m_Made;
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    ASSERT_EQ(font->OnResetDevice(), S_OK);
    EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 1u);
    // The whole readback is compared, so glyphs that came back wrong or moved after the reset
    // would fail here.
    EXPECT_EQ(DrawOnBlack(font.get(), u"Wi", rect, DT_SINGLELINE), before);
}

TEST_F(D3DXFont, DrawsNothingDuringALoss)
{
    TRef<ID3DXFont> font = MakeFont();
    const RECT rect{8, 8, 40, 40};
    const std::vector<uint8> before = DrawOnBlack(font.get(), u"Wi", rect, DT_SINGLELINE);
    // Wiping the earlier text before the loss means that a pixel lit later can only come from the
    // draw made while the device is lost.
    Clear();
    ASSERT_EQ(LoseDevice(m_Device.get(), 2), S_OK);
    RECT drawRect = rect;
    m_Device->BeginScene();
    EXPECT_EQ(font->DrawTextW(nullptr, u"Wi", -1, &drawRect, DT_SINGLELINE, kWhite), 0);
    m_Device->EndScene();
    EXPECT_EQ(Lit(Screen()).m_Lit, 0);
    // Each poll may still answer that the device is lost, and only after that can it be reset. The
    // limit of four polls keeps a device that never recovers from hanging the test; the check
    // after the loop then fails instead.
    for (int32 i = 0; i < 4 && m_Device->TestCooperativeLevel() == D3DERR_DEVICELOST; ++i) {
    }
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    font->OnLostDevice();
    D3DPRESENT_PARAMETERS p = m_Made;
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    font->OnResetDevice();
    EXPECT_EQ(DrawOnBlack(font.get(), u"Wi", rect, DT_SINGLELINE), before);
}

} // namespace
