#include "gui/definitions/IconSheet.h"

#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/managers/GFXManager.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char* kDefaultLocalisationFolder = "data/loca/eng";

std::string& LocalisationFolder()
{
    static std::string s_Folder = kDefaultLocalisationFolder;
    return s_Folder;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Screen pixels per GUI unit.
void ScreenScale(float& sx, float& sy)
{
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    sx = 1.0f;
    sy = 1.0f;
    if (screen->IsScalingActive() && screen->GetGUIWidth() > 0 && screen->GetGUIHeight() > 0) {
        sx = static_cast<float>(screen->GetScreenWidth()) / static_cast<float>(screen->GetGUIWidth());
        sy = static_cast<float>(screen->GetScreenHeight()) / static_cast<float>(screen->GetGUIHeight());
    }
}

// Cuts a screen quad and its texture coordinates to the clip rectangle;
// false when nothing stays. Proportional cuts follow the quad's extent,
// the others the texture's size on the screen.
bool ClipQuad(SGUIRectF& quad, const SGUIRectF& clip, float textureWidth, float textureHeight, SGUIRectF& uv,
              bool proportional)
{
    const float left = std::max(quad.m_Left, clip.m_Left);
    const float right = std::min(quad.m_Right, clip.m_Right);
    const float top = std::max(quad.m_Top, clip.m_Top);
    const float bottom = std::min(quad.m_Bottom, clip.m_Bottom);
    if (right <= left || bottom <= top)
        return false;
    const auto cut = [&](float amount, float extent, float size, float& moved, float other) {
        if (amount <= 0.0f)
            return;
        const float span = other - moved;
        if (proportional)
            moved += extent != 0.0f ? amount * span / extent : 0.0f;
        else
            moved += size != 0.0f ? amount / size * (span < 0.0f ? -1.0f : 1.0f) : 0.0f;
    };
    cut(left - quad.m_Left, quad.m_Right - quad.m_Left, textureWidth, uv.m_Left, uv.m_Right);
    quad.m_Left = left;
    cut(quad.m_Right - right, quad.m_Right - quad.m_Left, textureWidth, uv.m_Right, uv.m_Left);
    quad.m_Right = right;
    cut(top - quad.m_Top, quad.m_Bottom - quad.m_Top, textureHeight, uv.m_Top, uv.m_Bottom);
    quad.m_Top = top;
    cut(quad.m_Bottom - bottom, quad.m_Bottom - quad.m_Top, textureHeight, uv.m_Bottom, uv.m_Top);
    quad.m_Bottom = bottom;
    return true;
}
} // namespace

C3DIconContainer::~C3DIconContainer()
{
    Unload();
}

void C3DIconContainer::SetLocalisationFolder(const char* folder)
{
    std::string text = folder != nullptr ? folder : "";
    std::replace(text.begin(), text.end(), '\\', '/');
    while (!text.empty() && (text.back() == '/' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    LocalisationFolder() = text;
}

const std::string& C3DIconContainer::GetLocalisationFolder()
{
    return LocalisationFolder();
}

bool C3DIconContainer::Init(const char* fileName, int32 cellWidth, int32 cellHeight, bool load, bool preload)
{
    const std::string name = fileName != nullptr ? fileName : "";
    m_LoadEnabled = m_LoadEnabled || load;
    m_Path = name;
    std::replace(m_Path.begin(), m_Path.end(), '\\', '/');
    const std::string defaultFolder = kDefaultLocalisationFolder;
    if (m_Path.size() > defaultFolder.size() && StartsWithNoCase(m_Path, defaultFolder))
        m_Path = LocalisationFolder() + m_Path.substr(defaultFolder.size());
    m_Preload = preload;
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    if (name.find("main_gui_map_01") != std::string::npos || name.find("main_gui_map_09") != std::string::npos)
        m_Group = 2;
    else if (name.find("main_") != std::string::npos)
        m_Group = 1;
    else
        m_Group = 0;
    if (CGFXManager::GetLoadIconsAtOnce() || preload)
        return Load();
    return true;
}

bool C3DIconContainer::Load()
{
    if (m_Texture != 0)
        return true;
    CMemoryLog::Instance().LogFootprint("Before load 3DIconContainer", false);
    GUIRenderer* renderer = GetGUIRenderer();
    if (m_LoadEnabled && renderer != nullptr) {
        m_Texture = renderer->LoadTexture(m_Path.c_str());
        if (m_Texture != 0 && m_Mask == nullptr) {
            CGUICore* core = CGUICore::GetInstance();
            CGFXManager* manager = core != nullptr ? core->GetGFXManager() : nullptr;
            if (manager != nullptr) {
                m_Mask = manager->GetAlphaMask(m_Path.c_str());
                m_MaskFromManager = m_Mask != nullptr;
            }
        }
    }
    CMemoryLog::Instance().LogFootprint(("loaded " + m_Path).c_str(), false);
    return true;
}

void C3DIconContainer::Unload()
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (m_Texture != 0 && renderer != nullptr)
        renderer->ReleaseTexture(m_Texture);
    m_Texture = 0;
    m_GridReady = false;
    if (m_MaskFromManager) {
        CGUICore* core = CGUICore::GetInstance();
        if (CGFXManager* manager = core != nullptr ? core->GetGFXManager() : nullptr)
            manager->ReleaseContainer(m_Mask);
        m_Mask = nullptr;
        m_MaskFromManager = false;
    }
}

bool C3DIconContainer::ComputeGrid()
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr || m_Texture == 0)
        return false;
    const SGUISize size = renderer->GetTextureSize(m_Texture);
    if (size.m_Width <= 0 || size.m_Height <= 0)
        return false;
    m_TextureWidth = size.m_Width;
    m_TextureHeight = size.m_Height;
    const int32 cellWidth = m_CellWidth != 0 ? m_CellWidth : 1;
    const int32 cellHeight = m_CellHeight != 0 ? m_CellHeight : 1;
    m_Columns = size.m_Width / cellWidth;
    const int32 rows = size.m_Height / cellHeight;
    m_CellU = static_cast<float>(m_CellWidth) / static_cast<float>(size.m_Width);
    m_CellV = static_cast<float>(m_CellHeight) / static_cast<float>(size.m_Height);
    m_CellCount = m_Columns * rows;
    if (m_Columns == 0)
        return false;
    m_GridReady = true;
    return true;
}

bool C3DIconContainer::GetCellUV(int32 cell, CIconCellUV& out)
{
    Load();
    if (m_Texture == 0 || (!m_GridReady && !ComputeGrid()) || cell < 0 || cell >= m_CellCount)
        return false;
    const float w = static_cast<float>(m_TextureWidth);
    const float h = static_cast<float>(m_TextureHeight);
    const float u = static_cast<float>((cell % m_Columns) * m_CellWidth) / w;
    const float v = static_cast<float>((cell / m_Columns) * m_CellHeight) / h;
    out.m_Texture = m_Texture;
    const float corners[8] = {u, v, u, v + m_CellV, u + m_CellU, v, u + m_CellU, v + m_CellV};
    std::copy(std::begin(corners), std::end(corners), out.m_UV);
    return true;
}

void C3DIconContainer::DrawCell(const SGUIRectF& rect, const SGUIRectF& clipRect, int32 cell, uint32 colour,
                                int32 mode, int32 alpha, const SGUIPointF& scale, const SGUIPointF& origin,
                                bool flipVertical, bool flipHorizontal, int32 repeatX, int32 repeatY,
                                int32 blendMode, const void* /*renderContext*/, const CIconCellUV* /*overlay*/)
{
    repeatX = std::max(repeatX, 1);
    repeatY = std::max(repeatY, 1);
    Load();
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr || m_Texture == 0 || (!m_GridReady && !ComputeGrid()) || cell < 0 ||
        cell >= m_CellCount || m_CellWidth == 0)
        return;
    float sx = 1.0f;
    float sy = 1.0f;
    ScreenScale(sx, sy);
    const auto toScreenX = [&](float x) { return ((x - origin.m_X) * scale.m_X + origin.m_X) * sx; };
    const auto toScreenY = [&](float y) { return ((y - origin.m_Y) * scale.m_Y + origin.m_Y) * sy; };
    SGUIRectF clip = clipRect;
    clip.m_Right = std::min(clip.m_Right, toScreenX(rect.m_Right));
    clip.m_Bottom = std::min(clip.m_Bottom, toScreenY(rect.m_Bottom));

    float tileWidth = static_cast<float>(m_CellWidth * repeatX);
    float tileHeight = static_cast<float>(m_CellHeight * repeatY);
    if (mode == 1) {
        tileWidth = rect.m_Right - rect.m_Left;
        tileHeight = rect.m_Bottom - rect.m_Top;
    }
    const float w = static_cast<float>(m_TextureWidth);
    const float h = static_cast<float>(m_TextureHeight);
    float uA = static_cast<float>((cell % m_Columns) * m_CellWidth) / w;
    float vA = static_cast<float>((cell / m_Columns) * m_CellHeight) / h;
    float uB = uA + m_CellU * static_cast<float>(repeatX);
    float vB = vA + m_CellV * static_cast<float>(repeatY);
    if (flipVertical && repeatY > 1) {
        vA -= m_CellV * static_cast<float>(repeatY - 1);
        vB -= m_CellV * static_cast<float>(repeatY - 1);
    }
    if (flipHorizontal && repeatX > 1) {
        uA -= m_CellU * static_cast<float>(repeatX - 1);
        uB -= m_CellU * static_cast<float>(repeatX - 1);
    }
    const float insetU = sx > 1.0f ? (2.0f - 2.0f / sx) / w : 0.0f;
    const float insetV = sy > 1.0f ? (2.0f - 2.0f / sy) / h : 0.0f;
    SGUIRectF cellUV;
    cellUV.m_Left = flipHorizontal ? uB - insetU : uA + insetU;
    cellUV.m_Right = flipHorizontal ? uA + insetU : uB - insetU;
    cellUV.m_Top = flipVertical ? vB - insetV : vA + insetV;
    cellUV.m_Bottom = flipVertical ? vA + insetV : vB - insetV;

    const float textureWidthOnScreen = scale.m_X * w * sx;
    const float textureHeightOnScreen = scale.m_Y * h * sy;
    for (float y = rect.m_Top; y < rect.m_Bottom || y == rect.m_Top; y += tileHeight) {
        for (float x = rect.m_Left; x < rect.m_Right || x == rect.m_Left; x += tileWidth) {
            SGUIRectF quad{toScreenX(x), toScreenY(y), toScreenX(x + tileWidth), toScreenY(y + tileHeight)};
            SGUIRectF uv = cellUV;
            if (!m_DrawingSector &&
                !ClipQuad(quad, clip, textureWidthOnScreen, textureHeightOnScreen, uv, mode == 1))
                continue;
            const SGUIVertex corners[4] = {{quad.m_Left, quad.m_Top, 0.0f, uv.m_Left, uv.m_Top},
                                           {quad.m_Left, quad.m_Bottom, 0.0f, uv.m_Left, uv.m_Bottom},
                                           {quad.m_Right, quad.m_Top, 0.0f, uv.m_Right, uv.m_Top},
                                           {quad.m_Right, quad.m_Bottom, 0.0f, uv.m_Right, uv.m_Bottom}};
            renderer->DrawQuad(corners, m_Texture, colour, uv, blendMode, alpha);
            if (mode != 2 || tileWidth <= 0.0f)
                break;
        }
        if (mode != 2 || tileHeight <= 0.0f)
            break;
    }
}

int32 C3DIconContainer::HitTest(int32 cell, int32 x, int32 y)
{
    Load();
    if (cell < 0 || cell >= m_CellCount)
        return 0;
    if (m_Mask == nullptr)
        return 255;
    return m_Mask->Test((cell % m_Columns) * m_CellWidth + x, (cell / m_Columns) * m_CellHeight + y) ? 255 : 0;
}

void C3DIconContainer::DrawSectorIcon(const SGUIRectF& rect, int32 icon, uint32 colour, int32 variant)
{
    DrawCell(rect, rect, icon, colour, 1, 256, SGUIPointF{1.0f, 1.0f}, SGUIPointF{}, false, false, 1, 1, variant);
}
