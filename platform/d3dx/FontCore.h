#pragma once
// The D3DX fonts' shared core (the Direct3D 9 and 10 fronts' font objects sit
// on it): a GDI font of the stand-in rasterises the glyphs, which live in an
// atlas of A8 pages on the CPU and, while the device has them, on the GPU.
// Text is laid out exactly as the stand-in's DrawTextW lays it out, so a
// font's DC measures what the font draws.
//
// Drawing goes straight to the GL core with an internal program and touches
// none of the front's recorded states: the fronts apply their render,
// sampler, texture and scissor state at every draw of their own.

#include "platform/WideString.h"
#include "platform/gdi/Gdi.h"
#include "platform/gfx/Framebuffer.h"

#include <algorithm>
#include <cstdint>

#include <map>
#include <memory>
#include <vector>

namespace Platform::Gfx
{
class CBuffer;
class CContext;
class CProgram;
class CSamplerCache;
class CTexture;
class CVertexArrayCache;
} // namespace Platform::Gfx

namespace Platform::D3DX
{

// Where one draw of the front goes: the framebuffer the front bound with its
// viewport (in target pixels) and pixel-centre rule.
struct SFontTarget
{
    Gfx::CContext* m_Context = nullptr;
    const Gfx::CFramebuffer* m_Framebuffer = nullptr;
    Gfx::EFront m_Front = Gfx::EFront::D3D9;
    Gfx::EPixelCentres m_Centres = Gfx::EPixelCentres::D3D9;
    float m_ViewportX = 0;
    float m_ViewportY = 0;
    float m_ViewportWidth = 0;
    float m_ViewportHeight = 0;
};

// The logical font of a D3DX font description; the Direct3D 9 and 10 ones
// have the same fields. The face name is cut to LF_FACESIZE - 1 characters.
template <typename TDesc> LOGFONTW MakeLogFont(const TDesc& desc)
{
    LOGFONTW logFont{};
    logFont.lfHeight = desc.Height;
    logFont.lfWidth = LONG(std::min<UINT>(desc.Width, INT32_MAX));
    logFont.lfWeight = LONG(std::min<UINT>(desc.Weight, 1000));
    logFont.lfItalic = desc.Italic ? 1 : 0;
    logFont.lfCharSet = desc.CharSet;
    logFont.lfOutPrecision = desc.OutputPrecision;
    logFont.lfQuality = desc.Quality;
    logFont.lfPitchAndFamily = desc.PitchAndFamily;
    WCHAR face[LF_FACESIZE] = {};
    std::copy_n(desc.FaceName, LF_FACESIZE - 1, face);
    Platform::WideCopy(logFont.lfFaceName, LF_FACESIZE, face);
    return logFont;
}

class CFontCore
{
public:
    static constexpr int32 kPageSize = 256;

    // Null when the stand-in can not make the font.
    static std::unique_ptr<CFontCore> Create(const LOGFONTW& logFont);
    // Frees the GPU storage on the thread that holds the context.
    ~CFontCore();
    CFontCore(const CFontCore&) = delete;
    CFontCore& operator=(const CFontCore&) = delete;

    // The font's own DC with its logical font selected.
    HDC GetDC() const { return m_DC; }
    const LOGFONTW& GetLogFont() const { return m_LogFont; }

    // Rasterises characters into the CPU atlas; codes the face lacks are
    // skipped. CPU only.
    void Preload(uint32 first, uint32 last);
    void PreloadText(const WCHAR* text, INT count);

    // Lays the text out as DrawTextW does and draws it: one quad per glyph,
    // colour (r, g, b, a) x coverage over the target, clipped to the
    // rectangle unless DT_NOCLIP. DT_CALCRECT only measures (and sets the
    // rectangle's right and bottom) without a target. Answers the height of
    // the text (lines x tmHeight), 0 on failure.
    INT Draw(const SFontTarget* target, const WCHAR* text, INT count, RECT& rect, UINT format,
             const float colour[4]);

    // Drops the GPU storage (device loss); the CPU atlas stays and goes up
    // again at the next draw.
    void DropGpu();

    // What the atlas holds (tests).
    size_t GetPageCount() const { return m_Pages.size(); }
    size_t GetGlyphCount() const { return m_Glyphs.size(); }

private:
    struct SAtlasGlyph
    {
        int32 m_Page = -1;
        int32 m_X = 0;
        int32 m_Y = 0;
        int32 m_Width = 0;
        int32 m_Height = 0;
        int32 m_Left = 0;
        int32 m_Top = 0;
    };
    struct SPage
    {
        std::vector<uint8> m_Coverage;
        bool m_Dirty = true;
    };
    struct SGpu;

    CFontCore() = default;
    // The atlas entry of a code, rasterised on first use; null for a code
    // the face lacks when skipMissing is set.
    const SAtlasGlyph* Glyph(uint32 code, bool skipMissing);
    // Room for a w x h block; false when it can not fit a page.
    bool Allocate(int32 width, int32 height, SAtlasGlyph& glyph);
    bool MakeGpu(Gfx::CContext& context, Gfx::EFront front);
    bool Upload();

    LOGFONTW m_LogFont{};
    HDC m_DC = 0;
    HFONT m_Font = 0;
    std::map<uint32, SAtlasGlyph> m_Glyphs;
    std::vector<SPage> m_Pages;
    // The shelf being filled on the last page.
    int32 m_ShelfX = 0;
    int32 m_ShelfY = 0;
    int32 m_ShelfHeight = 0;
    // A block of full coverage for underlines.
    SAtlasGlyph m_Solid;
    std::unique_ptr<SGpu> m_Gpu;
};

} // namespace Platform::D3DX
