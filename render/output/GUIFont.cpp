#include "render/output/GUIFont.h"

#include "platform/gdi/Gdi.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/output/GUIManager.h"
#include "render/resources/Texture.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int32 kCellsPerSide = 16;
constexpr int32 kMaxPageSide = 2048;
constexpr int32 kMinPageSide = 4;

// The 32-bit field of the description at the byte offset.
int32 DescriptionField(const SFontDescription& description, size_t offset)
{
    int32 value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8*>(&description) + offset, sizeof(value));
    return value;
}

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

CGUIFont::CGUIFont()
{
    // Two records at a time: most fonts only ever use a page or two.
    m_PagePool.SetItemsPerBlock(kPagesPerBlock);
}

CGUIFont::~CGUIFont()
{
    Release();
}

bool CGUIFont::IsOutlined() const
{
    return DescriptionField(m_Description, 84) != 0;
}

int32 CGUIFont::Release()
{
    if (m_DC != 0) {
        DeleteDC(m_DC);
        m_DC = 0;
    }
    for (auto& [number, page] : m_Pages) {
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
    m_Pages.clear();
    m_LineHeight = 0;
    return 1;
}

void CGUIFont::BuildLogFont()
{
    const bool outlined = IsOutlined();
    m_LogFont = SGlyphPageLogFont{};
    m_LogFont.m_Width = DescriptionField(m_Description, 64);
    m_LogFont.m_Height = DescriptionField(m_Description, 68);
    m_LogFont.m_Weight = DescriptionField(m_Description, 72);
    m_LogFont.m_Italic = static_cast<uint8>(DescriptionField(m_Description, 76) & 0xFF);
    m_LogFont.m_Underline = static_cast<uint8>(DescriptionField(m_Description, 112) & 0xFF);
    m_LogFont.m_CharSet = ANSI_CHARSET;
    m_LogFont.m_OutPrecision = OUT_TT_PRECIS;
    m_LogFont.m_Quality =
        outlined ? NONANTIALIASED_QUALITY : static_cast<uint8>(DescriptionField(m_Description, 80) & 0xFF);
    std::memcpy(m_LogFont.m_FaceName, &m_Description, sizeof(m_LogFont.m_FaceName));
    // The face is NUL-terminated within its 32 units.
    m_LogFont.m_FaceName[31] = 0;
}

int32 CGUIFont::Create(CGUIManager* manager, const SFontDescription& description)
{
    Release();
    m_Description = description;
    m_Manager = manager;
    m_Engine = manager != nullptr ? manager->engine : nullptr;
    m_Device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    // TODO: the font shader "gui_font_p4c1t2t2.fx" is taken from the shader
    // manager with its effect file, which comes with the issue "2D and debug
    // drawing" that draws the pages.
    m_Shader = nullptr;
    m_DC = CreateCompatibleDC(0);
    if (m_DC == 0)
        return 0;
    BuildLogFont();
    m_Page0 = nullptr;
    return BuildPage(0) != nullptr ? 1 : 0;
}

_FONT_PAGE* CGUIFont::GetPage(uint32 pageNumber)
{
    const auto found = m_Pages.find(pageNumber);
    if (found != m_Pages.end())
        return found->second;
    return m_DC != 0 ? BuildPage(pageNumber) : nullptr;
}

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
    const HGDIOBJ previous = SelectObject(m_DC, font);
    TEXTMETRICA metrics{};
    const bool measured = GetTextMetricsA(m_DC, &metrics) != FALSE;
    SelectObject(m_DC, previous);
    DeleteObject(font);
    if (!measured)
        return nullptr;

    const int32 border = IsOutlined() ? 2 : 0;
    const int32 cellWidth = metrics.tmMaxCharWidth + border;
    const int32 cellHeight = metrics.tmHeight + border;
    if (m_LineHeight == 0)
        m_LineHeight = cellHeight;
    const int32 width = PageSide(kCellsPerSide * cellWidth);
    const int32 height = PageSide(kCellsPerSide * cellHeight);
    if (width == 0 || height == 0)
        return nullptr;

    _FONT_PAGE* page = m_PagePool.Allocate();
    page->m_GlyphTexture = nullptr;
    page->m_OutlineTexture = nullptr;
    // TODO: the glyphs rasterised into the page, their records and the
    // outline ring (issue "2D and debug drawing"); until then the page's
    // textures hold no coverage and its records are zero.
    std::memset(page->m_Glyphs, 0, sizeof(page->m_Glyphs));
    // TODO: the GUI manager's frame once it counts GUI frames (same issue).
    page->m_LastUsedFrame = 0;
    m_Pages[pageNumber] = page;
    if (pageNumber == 0)
        m_Page0 = page;

    if (m_Device != nullptr) {
        TEXTURE_DESC texture;
        texture.Type = 1;
        texture.Width = width;
        texture.Height = height;
        texture.Depth = 0;
        texture.MipLevels = 1;
        texture.ArraySize = 1;
        texture.Usage = 2;
        // TODO: a Direct3D 9 device without A8 textures takes A8L8 or
        // R8G8B8A8 (same issue).
        texture.Format = GetDeviceFormatByName("RF_A8");
        const std::vector<uint8> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        // A texture the device can not make leaves the page without one.
        page->m_GlyphTexture = m_Device->NewTexture(&texture, pixels.data());
        if (border != 0)
            page->m_OutlineTexture = m_Device->NewTexture(&texture, pixels.data());
    }
    return page;
}
