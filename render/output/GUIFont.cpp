/*
 * Renders characters with GDI into pages of 256 glyphs, turns each page into textures and draws
 * text as quads through the GUI manager. Create sets up the device context and the font
 * description and builds page 0; other pages are built when DrawText first meets one of their
 * codes. Drawing opens a batch at each change of page, while measuring only reads pages that
 * already exist. The page map, the page 0 pointer and the line height live until Free, except that
 * eviction drops single pages by the GUI frame in which they were last used.
 */
#include "render/output/GUIFont.h"

#include "platform/gdi/Gdi.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/device/Direct3D9.h"
#include "render/output/GUIManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// 16 by 16 cells hold the 256 codes that share one high byte.
constexpr int32 kCellsPerSide = 16;
constexpr int32 kMaxPageSide = 2048;
constexpr int32 kMinPageSide = 4;
constexpr uint32 kLineFeed = 10;
// Codes above this end the text: the pages stop below the specials.
constexpr uint32 kLastDrawableCode = 0xFEFF;
// No code shifted right by 8 can reach this value, so the first character always looks up its
// page.
constexpr uint32 kNoPage = 0xFFFFFFFFu;

// A page side: above the limit refused, below 3 refused, else the next power
// of two from 4 on; 0 when refused.
int32 PageSide(int32 cells)
{
    if (cells > kMaxPageSide || cells < 3)
        return 0;
    int32 side = kMinPageSide;
    while (side < cells)
        side *= 2;
    return side;
}
} // namespace

bool CGUIFont::PageSize(int32 cellWidth, int32 cellHeight, int32& width, int32& height)
{
    // A cell may be at most 128 pixels on a side, as 16 x 128 = 2048 just fits and 16 x 129 = 2064
    // is refused. A cell of 20 by 30 needs 320 by 480 and gets a page of 512 by 512.
    width = PageSide(kCellsPerSide * cellWidth);
    height = PageSide(kCellsPerSide * cellHeight);
    return width != 0 && height != 0;
}

CGUIFont::CGUIFont()
{
    m_PagePool.SetItemsPerBlock(kPagesPerBlock);
}

CGUIFont::~CGUIFont()
{
    Free();
}

bool CGUIFont::IsOutlined() const
{
    return m_Description.Outline != 0;
}

int32 CGUIFont::Free()
{
    if (m_DC != 0) {
        DeleteDC(m_DC);
        m_DC = 0;
    }
    for (auto& entry : m_Pages)
        ReleasePage(entry.second);
    m_Pages.clear();
    m_Page0 = nullptr;
    // Zero makes the next page built set the line height again, for what may be another font.
    m_LineHeight = 0;
    return 1;
}

// Gives the textures back to the device and the page to the pool. The map entry stays, so the
// caller has to remove it before anyone looks the page up again.
void CGUIFont::ReleasePage(_FONT_PAGE* page)
{
    if (m_Device != nullptr) {
        if (page->m_GlyphTexture != nullptr)
            m_Device->DeleteResource(page->m_GlyphTexture);
        if (page->m_OutlineTexture != nullptr)
            m_Device->DeleteResource(page->m_OutlineTexture);
    }
    page->m_GlyphTexture = nullptr;
    page->m_OutlineTexture = nullptr;
    m_PagePool.Free(page);
}

bool CGUIFont::EvictsPages() const
{
    return m_Description.EvictPages != 0;
}

uint32 CGUIFont::GUIFrame() const
{
    return m_Manager != nullptr ? static_cast<uint32>(m_Manager->GetFrameCounter()) : 0u;
}

void CGUIFont::BuildLogFont()
{
    // An outlined font is drawn without smoothing because OutlineValues only tells zero from
    // non-zero: a faint edge pixel would count as glyph body and push the ring outwards.
    const bool outlined = IsOutlined();
    m_LogFont = SGlyphPageLogFont{};
    m_LogFont.m_Width = m_Description.Width;
    m_LogFont.m_Height = m_Description.Height;
    m_LogFont.m_Weight = m_Description.Weight;
    m_LogFont.m_Italic = static_cast<uint8>(m_Description.Italic & 0xFF);
    m_LogFont.m_Underline = static_cast<uint8>(m_Description.Underline & 0xFF);
    m_LogFont.m_CharSet = ANSI_CHARSET;
    m_LogFont.m_OutPrecision = OUT_TT_PRECIS;
    m_LogFont.m_Quality =
        outlined ? NONANTIALIASED_QUALITY : static_cast<uint8>(m_Description.Quality & 0xFF);
    std::memcpy(m_LogFont.m_FaceName, m_Description.FaceName, sizeof(m_LogFont.m_FaceName));
    // The face is NUL-terminated within its 32 units.
    m_LogFont.m_FaceName[31] = 0;
}

int32 CGUIFont::Create(CGUIManager* manager, const SFontDescription& description)
{
    // Must come before m_Device is replaced, since ReleasePage hands the old textures to the
    // device stored there.
    Free();
    m_Description = FONT_DESC::From(description);
    m_Manager = manager;
    // A missing manager or engine is no failure here: the pages are still built and can be
    // measured, but they get no textures.
    m_Engine = manager != nullptr ? manager->engine : nullptr;
    m_Device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    auto* shaders = m_Engine != nullptr ? dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)) : nullptr;
    m_Shader = shaders != nullptr ? shaders->LoadShader(kShaderFile, nullptr, true) : nullptr;
    m_DC = CreateCompatibleDC(0);
    if (m_DC == 0)
        return 0;
    BuildLogFont();
    m_Page0 = nullptr;
    // Page 0 is built at once because it supplies the line height and the stand-by glyphs that
    // MeasureGlyph uses for pages not built yet.
    return BuildPage(0) != nullptr ? 1 : 0;
}

// Builds the page on first use. BuildPage enters a page in the map only after its font, metrics
// and bitmap have succeeded, so a failure is not remembered and the next call tries again.
_FONT_PAGE* CGUIFont::GetPage(uint32 pageNumber)
{
    const auto found = m_Pages.find(pageNumber);
    if (found != m_Pages.end())
        return found->second;
    return m_DC != 0 ? BuildPage(pageNumber) : nullptr;
}

namespace
{
// The alpha byte of a page texel and the texel's size for the page format.
struct SPageFormat
{
    int32 m_Format;
    size_t m_BytesPerTexel;
    size_t m_AlphaOffset;
};

SPageFormat ChoosePageFormat(CDirect3D* device)
{
    const SPageFormat a8 {GetDeviceFormatByName("RF_A8"), 1, 0};
    auto* device9 = dynamic_cast<CDirect3D9*>(device);
    // The cast result is tested first, which also covers a null device: it ends here with the
    // one-byte format before device is used.
    if (device9 == nullptr || device->GetDeviceType() != 2 || device9->IsFormatSupported(0, D3DFMT_A8) != 0)
        return a8;
    if (device9->IsFormatSupported(0, D3DFMT_A8L8) != 0)
        return {GetDeviceFormatByName("RF_A8L8"), 2, 1};
    return {GetDeviceFormatByName("RF_R8G8B8A8"), 4, 3};
}
} // namespace

// Uses the two spare bytes of each 24-bit pixel as work space: byte 0 is the glyph's coverage and
// stays untouched, byte 1 marks the ring, byte 2 holds the softened corners. The result has one
// byte per pixel and no row padding, and is 0 inside the glyph itself.
std::vector<uint8> CGUIFont::OutlineValues(uint8* bits, int32 width, int32 height, int32 stride, bool smooth)
{
    auto at = [&](int32 x, int32 y) { return bits + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3; };
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            if (at(x, y)[0] == 0)
                continue;
            at(x, y)[1] = 0;
            // Marks the empty pixels among the eight neighbours, clamped to the bitmap. A single
            // lit pixel away from the edges gets a ring of eight.
            for (int32 ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int32 nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                    if (at(nx, ny)[0] == 0)
                        at(nx, ny)[1] = 255;
        }
    if (smooth) {
        // Softens the steps of the ring: an empty pixel with two ring pixels beside, above or
        // below it gets 128, with three 192. This pass reads bytes 0 and 1 and writes only byte 2,
        // so its result does not depend on the scan order.
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x) {
                uint8* pixel = at(x, y);
                if (pixel[0] != 0 || pixel[1] != 0)
                    continue;
                int32 ring = 0;
                ring += x > 0 && at(x - 1, y)[1] != 0;
                ring += x + 1 < width && at(x + 1, y)[1] != 0;
                ring += y > 0 && at(x, y - 1)[1] != 0;
                ring += y + 1 < height && at(x, y + 1)[1] != 0;
                // Four ring neighbours would be 256: the channel holds 255.
                if (ring > 1)
                    pixel[2] = static_cast<uint8>(std::min(64 * ring, 255));
            }
    }
    std::vector<uint8> values(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            const uint8* pixel = at(x, y);
            values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                pixel[1] != 0 ? pixel[1] : pixel[2];
        }
    return values;
}

// Draws the page's 256 characters into a temporary bitmap, records their metrics and makes the
// textures. Each early return happens before the page is allocated and puts the device context
// back as it was.
_FONT_PAGE* CGUIFont::BuildPage(uint32 pageNumber)
{
    LOGFONTW logFont{};
    logFont.lfHeight = m_LogFont.m_Height;
    logFont.lfWidth = m_LogFont.m_Width;
    logFont.lfWeight = m_LogFont.m_Weight;
    logFont.lfItalic = m_LogFont.m_Italic;
    logFont.lfUnderline = m_LogFont.m_Underline;
    logFont.lfCharSet = m_LogFont.m_CharSet;
    logFont.lfOutPrecision = m_LogFont.m_OutPrecision;
    logFont.lfQuality = m_LogFont.m_Quality;
    std::memcpy(logFont.lfFaceName, m_LogFont.m_FaceName, sizeof(logFont.lfFaceName));
    const HFONT font = CreateFontIndirectW(&logFont);
    if (font == 0)
        return nullptr;
    const HGDIOBJ previousFont = SelectObject(m_DC, font);
    auto releaseFont = [&]() {
        // GDI does not delete a font properly while it is selected, so the previous one goes back
        // in first.
        SelectObject(m_DC, previousFont);
        DeleteObject(font);
    };
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(m_DC, &metrics) == FALSE) {
        releaseFont();
        return nullptr;
    }

    const bool outlined = IsOutlined();
    // The ring needs one pixel on each side of the glyph, so an outlined cell grows by two in both
    // directions.
    const int32 border = outlined ? 2 : 0;
    const int32 cellWidth = metrics.tmMaxCharWidth + border;
    const int32 cellHeight = metrics.tmHeight + border;
    // The first page built sets the line height for the whole font, border included; later pages
    // leave it alone.
    if (m_LineHeight == 0)
        m_LineHeight = cellHeight;
    int32 width = 0;
    int32 height = 0;
    if (!PageSize(cellWidth, cellHeight, width, height)) {
        releaseFont();
        return nullptr;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Negative: rows top-down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    const HBITMAP bitmap = CreateDIBSection(m_DC, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap == 0 || memory == nullptr) {
        if (bitmap != 0)
            DeleteObject(bitmap);
        releaseFont();
        return nullptr;
    }
    const HGDIOBJ previousBitmap = SelectObject(m_DC, bitmap);
    // Only the strokes are painted, so the background of one character can not wipe out what a
    // neighbour left in its cell.
    SetBkMode(m_DC, TRANSPARENT);
    // The coverage lands in the blue byte.
    SetTextColor(m_DC, 0xFF0000);
    SetBkColor(m_DC, 0);
    const SPageFormat format = ChoosePageFormat(m_Device);
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Starts at zero because upload writes the alpha byte alone; the other bytes of a wider texel
    // stay 0.
    std::vector<uint8> pixels(texels * format.m_BytesPerTexel, 0);

    _FONT_PAGE* page = nullptr;
    const auto found = m_Pages.find(pageNumber);
    if (found != m_Pages.end()) {
        page = found->second;
    } else {
        page = m_PagePool.Allocate();
        // The textures are tested for release further down, so a page fresh from the pool must not
        // carry old pointers.
        page->m_GlyphTexture = nullptr;
        page->m_OutlineTexture = nullptr;
        m_Pages[pageNumber] = page;
    }
    if (pageNumber == 0)
        m_Page0 = page;

    auto* bits = static_cast<uint8*>(memory);
    // Rows of a bitmap are padded to four bytes: a width of 512 gives 1536 bytes per row.
    const int32 stride = (width * 3 + 3) & ~3;
    std::memset(bits, 0, static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (uint32 low = 0; low < 256; ++low) {
        // On page 4 the low byte 16 is code 1040, drawn in column 0 of row 1.
        const uint32 code = pageNumber * 256 + low;
        FONT_GLYPH& glyph = page->m_Glyphs[low];
        const LONG cellLeft = static_cast<LONG>(low % kCellsPerSide) * cellWidth;
        const LONG cellTop = static_cast<LONG>(low / kCellsPerSide) * cellHeight;
        RECT rect {cellLeft, cellTop, cellLeft + cellWidth, cellTop + cellHeight};
        int32 advance = 0;
        int32 leftOffset = 0;
        ABC abc{};
        if (GetCharABCWidthsW(m_DC, code, code, &abc) != FALSE) {
            // A negative A width means the glyph starts left of the pen. The rectangle moves right
            // by that much to keep the glyph in its cell, and the offset moves the quad back when
            // drawing. With A -2, B 10 and C 1 and no outline the advance is 11; DrawText adds it
            // to a start of pen - 2, so the pen moves by 9, which is A + B + C.
            if (abc.abcA < 0) {
                rect.left -= abc.abcA;
                leftOffset = abc.abcA;
                advance = static_cast<int32>(abc.abcB) + abc.abcC;
            } else {
                advance = abc.abcA + static_cast<int32>(abc.abcB) + abc.abcC;
            }
        } else {
            // Used when the font gives no ABC widths. If this fails too, the advance is 0 before
            // the border is added.
            INT width32 = 0;
            if (GetCharWidth32A(m_DC, code, code, &width32) != FALSE)
                advance = width32;
        }
        // Leaves a free pixel on the left and the top for the ring; the rest of the border lies on
        // the right and the bottom.
        if (outlined) {
            ++rect.left;
            ++rect.top;
            ++rect.right;
            ++rect.bottom;
        }
        const WCHAR text[2] = {static_cast<WCHAR>(code), 0};
        // DT_NOPREFIX keeps an ampersand a visible character instead of an underline mark. The
        // call returns the height of the text drawn, which becomes the glyph's height.
        int32 glyphHeight = DrawTextW(m_DC, text, 1, &rect, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
        advance += border;
        glyphHeight += border;
        glyph.m_Width = advance;
        glyph.m_Height = glyphHeight;
        glyph.m_Advance = advance;
        glyph.m_LeftOffset = leftOffset;
        glyph.m_U0 = static_cast<float>(cellLeft) / static_cast<float>(width);
        glyph.m_U1 = static_cast<float>(cellLeft + advance) / static_cast<float>(width);
        glyph.m_V0 = static_cast<float>(cellTop) / static_cast<float>(height);
        glyph.m_V1 = static_cast<float>(cellTop + glyphHeight) / static_cast<float>(height);
    }

    TEXTURE_DESC texture;
    texture.Type = 1;
    texture.Width = width;
    texture.Height = height;
    texture.Depth = 0;
    texture.MipLevels = 1;
    texture.ArraySize = 1;
    texture.Usage = 2;
    texture.Format = format.m_Format;
    // Overwrites the alpha byte of every texel on each call, so one buffer serves the glyph image
    // and then the outline image.
    auto upload = [&](const uint8* source, size_t sourceStep, size_t sourceStride) -> CTexture* {
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x)
                pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                           format.m_BytesPerTexel +
                       format.m_AlphaOffset] =
                    source[static_cast<size_t>(y) * sourceStride + static_cast<size_t>(x) * sourceStep];
        // A texture the device can not make leaves the page without one.
        return m_Device != nullptr ? m_Device->NewTexture(&texture, pixels.data()) : nullptr;
    };
    if (m_Device != nullptr) {
        if (page->m_GlyphTexture != nullptr)
            m_Device->DeleteResource(page->m_GlyphTexture);
        if (page->m_OutlineTexture != nullptr)
            m_Device->DeleteResource(page->m_OutlineTexture);
    }
    page->m_GlyphTexture = upload(bits, 3, static_cast<size_t>(stride));
    page->m_OutlineTexture = nullptr;
    if (outlined) {
        // The description's quality: the outlined font itself is always drawn unsmoothed.
        const bool smooth = (m_Description.Quality & 0xFF) != NONANTIALIASED_QUALITY;
        const std::vector<uint8> outline = OutlineValues(bits, width, height, stride, smooth);
        page->m_OutlineTexture = upload(outline.data(), 1, static_cast<size_t>(width));
    }

    // The bitmap has to leave the device context before it is deleted, and the page's textures are
    // made before that, as bits points into its memory.
    SelectObject(m_DC, previousBitmap);
    DeleteObject(bitmap);
    releaseFont();
    // Counts as a use, so eviction measures the page's age from its creation.
    page->m_LastUsedFrame = GUIFrame();
    return page;
}

// Never builds a page. A code whose page is absent borrows the glyph with the same low byte from
// page 0: 0x0410 without page 4 is measured as 0x10. The result is null when page 0 is gone as
// well.
const FONT_GLYPH* CGUIFont::MeasureGlyph(uint32 code) const
{
    const auto found = m_Pages.find(code >> 8);
    const _FONT_PAGE* page = found != m_Pages.end() ? found->second : m_Page0;
    return page != nullptr ? &page->m_Glyphs[code & 0xFF] : nullptr;
}

void CGUIFont::MeasureText(const WCHAR* text, float scaleX, float scaleY, float& width, float& height) const
{
    // Both results are set before the null test, so a null text measures 0 wide and one line high.
    width = 0.0f;
    height = static_cast<float>(m_LineHeight) * scaleY;
    if (text == nullptr)
        return;
    for (const WCHAR* c = text; *c != 0 && *c != kLineFeed; ++c)
        if (const FONT_GLYPH* glyph = MeasureGlyph(*c))
            width += static_cast<float>(glyph->m_Advance) * scaleX;
}

void CGUIFont::EmitQuad(float x0, float y0, float x1, float y1, const FONT_GLYPH& glyph, uint32 colour)
{
    // The order is top left, bottom left, top right, bottom right. Both texture coordinate sets
    // are equal because the glyph and outline images share size and cells.
    const float corners[4][4] = {{x0, y0, glyph.m_U0, glyph.m_V0},
                                 {x0, y1, glyph.m_U0, glyph.m_V1},
                                 {x1, y0, glyph.m_U1, glyph.m_V0},
                                 {x1, y1, glyph.m_U1, glyph.m_V1}};
    for (const auto& corner : corners) {
        SGUIScreenVertex vertex;
        vertex.X = corner[0];
        vertex.Y = corner[1];
        vertex.Colour = colour;
        vertex.U0 = vertex.U1 = corner[2];
        vertex.V0 = vertex.V1 = corner[3];
        m_Manager->AddScreenVertex(vertex);
    }
}

// The rectangle's top-left starts the pen, and its right and bottom only drop glyphs that begin
// beyond them: a glyph crossing the edge is drawn whole and nothing wraps. A return of 0 can
// follow quads already emitted for the characters before.
int32 CGUIFont::DrawText(const WCHAR* text, const float rect[4], uint32 colour, float scaleX, float scaleY)
{
    if (text == nullptr || m_Manager == nullptr)
        return 0;
    const bool outlined = IsOutlined();
    const bool shadow = m_Description.Shadow != 0;
    const auto shadowX = static_cast<float>(m_Description.ShadowOffsetX);
    const auto shadowY = static_cast<float>(m_Description.ShadowOffsetY);
    // The shadow takes the text's alpha so that both fade together: shadow 0xFF202020 under text
    // 0x80FFFFFF becomes 0x80202020.
    const uint32 shadowColour = (m_Description.ShadowColour & 0x00FFFFFFu) | (colour & 0xFF000000u);
    float penX = rect[0];
    float penY = rect[1];
    uint32 current = kNoPage;
    _FONT_PAGE* page = nullptr;
    for (const WCHAR* c = text; *c != 0; ++c) {
        const uint32 code = *c;
        const uint32 number = code >> 8;
        if (number != current || page == nullptr) {
            // Testing this only on a page change is enough: the limit is the last code of page
            // 0xFE, so no page above it ever becomes the current one.
            if (code > kLastDrawableCode)
                return 0;
            page = GetPage(number);
            // A page that can not be made ends the text.
            if (page == nullptr)
                return 0;
            current = number;
            page->m_LastUsedFrame = GUIFrame();
            m_Manager->BeginBatch(nullptr, page->m_GlyphTexture, outlined ? page->m_OutlineTexture : nullptr,
                                  m_Shader, outlined ? 1 : 0, m_Description.OutlineColour);
        }
        // A line feed belongs to page 0, so within text of another page it has already switched
        // the batch to page 0, and the next character switches it back.
        if (code == kLineFeed) {
            penX = rect[0];
            penY += static_cast<float>(m_LineHeight) * scaleY;
            continue;
        }
        const FONT_GLYPH& glyph = page->m_Glyphs[code & 0xFF];
        const float x0 = penX + static_cast<float>(glyph.m_LeftOffset) * scaleX;
        const float x1 = x0 + static_cast<float>(glyph.m_Width) * scaleX;
        const float y0 = penY;
        const float y1 = penY + static_cast<float>(glyph.m_Height) * scaleY;
        // Without its texture the page's glyphs take their room but draw nothing.
        if (x0 <= rect[2] && y0 <= rect[3] && page->m_GlyphTexture != nullptr) {
            // The shadow goes out first so that the glyph lies over it.
            if (shadow)
                EmitQuad(x0 + shadowX, y0 + shadowY, x1 + shadowX, y1 + shadowY, glyph, shadowColour);
            EmitQuad(x0, y0, x1, y1, glyph, colour);
        }
        // The pen moves on for dropped glyphs too, and starts from x0 because the advance of a
        // glyph with a negative A width leaves that width out.
        penX = x0 + static_cast<float>(glyph.m_Advance) * scaleX;
    }
    return 1;
}

int32 CGUIFont::DrawTextAt(const WCHAR* text, float x, float y, uint32 colour, float scaleX, float scaleY)
{
    float width = 0.0f;
    float height = 0.0f;
    // The measurement stops at a line feed, so the rectangle is as wide as the first line and one
    // line high.
    MeasureText(text, scaleX, scaleY, width, height);
    const float rect[4] = {x, y, x + width, y + height};
    return DrawText(text, rect, colour, scaleX, scaleY);
}

int32 CGUIFont::DrawTextAtWorld(const WCHAR* text, const float world[3], uint32 colour)
{
    if (m_Device == nullptr)
        return 0;
    float screen[3] = {0.0f, 0.0f, 0.0f};
    m_Device->Project(world, screen);
    return DrawTextAt(text, screen[0], screen[1], colour, 1.0f, 1.0f);
}

// Removes at most one page per call, and leaves it to the caller to ask EvictsPages first.
void CGUIFont::EvictPages(uint32 guiFrame)
{
    for (auto entry = m_Pages.begin(); entry != m_Pages.end(); ++entry) {
        _FONT_PAGE* page = entry->second;
        // The second test keeps pages stamped later than guiFrame: the unsigned difference 5 - 10
        // would wrap to 4294967291 and look like great age.
        if (guiFrame - page->m_LastUsedFrame <= kEvictAfterFrames || guiFrame < page->m_LastUsedFrame)
            continue;
        // Page 0 can go like any other; without the reset MeasureGlyph would read a page already
        // returned to the pool.
        if (page == m_Page0)
            m_Page0 = nullptr;
        ReleasePage(page);
        m_Pages.erase(entry);
        // Erasing invalidates the iterator, so the loop must not go on.
        return;
    }
}
