#pragma once
// A glyph-page font of the GUI: GDI rasterises the 256 characters that share
// the high byte of their code into one page texture (and, outlined, a second
// texture of outlines), a page being made the first time one of its
// characters is needed. The GUI manager keeps these objects in a pool of its
// own and hands one out for every font it creates.
//
// Construction leaves the object empty and allocates nothing; Free gives
// back the device context and every page's textures and keeps the page
// pool's blocks for the next use of the same object. Pages not drawn with
// for more than kEvictAfterFrames GUI frames go again, one per frame, for
// fonts whose description asks for it.

#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"
#include "render/output/Font.h"
#include "engine/services/FreeingObjectPool.h"

#include <map>
#include <vector>

class CDirect3D;
class CGUIManager;
class CRenderEngine;
class CShader;
class CTexture;

// One glyph of a page: the quad's size, the pen advance, the left offset and
// the cell's texture coordinates.
struct FONT_GLYPH
{
    int32 m_Width;
    int32 m_Height;
    int32 m_Advance;
    int32 m_LeftOffset;
    float m_U0;
    float m_U1;
    float m_V0;
    float m_V1;
};
static_assert(sizeof(FONT_GLYPH) == 32, "a glyph record is 32 bytes");

// A plain record: taken from the font's page pool and given back unchanged.
struct _FONT_PAGE
{
    CTexture* m_GlyphTexture;
    CTexture* m_OutlineTexture;
    FONT_GLYPH m_Glyphs[256];
    uint32 m_LastUsedFrame;
};

// The GDI font request the font is made with, in the Win32 layout.
struct SGlyphPageLogFont
{
    int32 m_Height;
    int32 m_Width;
    int32 m_Escapement;
    int32 m_Orientation;
    int32 m_Weight;
    uint8 m_Italic;
    uint8 m_Underline;
    uint8 m_StrikeOut;
    uint8 m_CharSet;
    uint8 m_OutPrecision;
    uint8 m_ClipPrecision;
    uint8 m_Quality;
    uint8 m_PitchAndFamily;
    WCHAR m_FaceName[32];
};

class CGUIFont
{
public:
    static constexpr uint32 kPagesPerBlock = 128;
    static constexpr uint32 kEvictAfterFrames = 300;
    static constexpr const char* kShaderFile = "data/system/shaders/fx/gui_font_p4c1t2t2.fx";

    CGUIFont();
    ~CGUIFont();
    CGUIFont(const CGUIFont&) = delete;
    CGUIFont& operator=(const CGUIFont&) = delete;

    // Frees first, then makes the font of the description and its page 0;
    // 1 on success, 0 when the device context or page 0 can not be made.
    int32 Create(CGUIManager* manager, const SFontDescription& description);
    // Deletes the device context and every page's textures (ascending page
    // number), gives the page records back and empties the page map; 1.
    int32 Free();

    // The page of the number, made when missing; null when it can not be made.
    _FONT_PAGE* GetPage(uint32 pageNumber);

    // Width of the first line (pen advances) and one line's height, scaled.
    void MeasureText(const WCHAR* text, float scaleX, float scaleY, float& width, float& height) const;
    // Glyph quads into the GUI manager's batches from the pen at the
    // rectangle's top-left; 0 when a character above U+FEFF or a page that
    // can not be made stops the text, else 1.
    int32 DrawText(const WCHAR* text, const float rect[4], uint32 colour, float scaleX, float scaleY);
    // Measures first, then draws into (x, y, x + width, y + height).
    int32 DrawTextAt(const WCHAR* text, float x, float y, uint32 colour, float scaleX, float scaleY);
    // The world point projected through the device, drawn there unscaled.
    int32 DrawTextAtWorld(const WCHAR* text, const float world[3], uint32 colour);
    // The first page (by number) last drawn more than kEvictAfterFrames
    // frames before guiFrame goes with its textures; at most one per call.
    void EvictPages(uint32 guiFrame);
    // The word of the description that the font's set command writes (the
    // outline colour).
    void SetDescriptionWord(uint32 word) { m_Description.OutlineColour = word; }
    bool EvictsPages() const;

    uint32 GetDC() const { return m_DC; }
    int32 GetLineHeight() const { return m_LineHeight; }
    const std::map<uint32, _FONT_PAGE*>& GetPages() const { return m_Pages; }
    const _FONT_PAGE* GetPage0() const { return m_Page0; }
    const CFreeingObjectPool<_FONT_PAGE>& GetPagePool() const { return m_PagePool; }
    const SGlyphPageLogFont& GetLogFont() const { return m_LogFont; }
    const FONT_DESC& GetDescription() const { return m_Description; }
    CDirect3D* GetDevice() const { return m_Device; }
    CRenderEngine* GetEngine() const { return m_Engine; }
    CGUIManager* GetManager() const { return m_Manager; }
    CShader* GetShader() const { return m_Shader; }
    bool IsOutlined() const;

    // The page of 16 x 16 cells: each side refused above 2048 or below 3,
    // else the next power of two from 4 on. False when refused.
    static bool PageSize(int32 cellWidth, int32 cellHeight, int32& width, int32& height);
    // The outline of a 24-bit top-down DIB whose blue bytes hold the
    // coverage, green and red used as work bytes: 255 on every uncovered
    // pixel next to a covered one; with smooth, an uncovered pixel outside
    // that ring with k > 1 ring neighbours (left, right, up, down) gets
    // 64 k, at most 255. One value per pixel, row after row.
    static std::vector<uint8> OutlineValues(uint8* bits, int32 width, int32 height, int32 stride, bool smooth);

private:
    _FONT_PAGE* BuildPage(uint32 pageNumber);
    void BuildLogFont();
    void ReleasePage(_FONT_PAGE* page);
    uint32 GUIFrame() const;
    // The glyph of a code for measuring: its page's, or page 0's of the same
    // low byte when the page is not built; null without either.
    const FONT_GLYPH* MeasureGlyph(uint32 code) const;
    void EmitQuad(float x0, float y0, float x1, float y1, const FONT_GLYPH& glyph, uint32 colour);

    SGlyphPageLogFont m_LogFont;
    FONT_DESC m_Description {};
    uint32 m_DC = 0;
    int32 m_LineHeight = 0;
    CFreeingObjectPool<_FONT_PAGE> m_PagePool;
    std::map<uint32, _FONT_PAGE*> m_Pages;
    _FONT_PAGE* m_Page0 = nullptr;
    CShader* m_Shader = nullptr;
    CDirect3D* m_Device = nullptr;
    CRenderEngine* m_Engine = nullptr;
    CGUIManager* m_Manager = nullptr;
};

using CGlyphPageFont = CGUIFont;
