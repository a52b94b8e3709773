/*
 * Draws single cells of an icon sheet texture, stretched, tiled, mirrored, rotated or as a pie
 * slice. Init settles the file path and may load at once; otherwise the first draw, coordinate
 * query or hit test loads the texture. ComputeGrid then derives columns and cell count from the
 * texture size, and the cell lookups depend on that result. DrawCell turns GUI units into screen
 * pixels, picks the texture coordinates and hands each tile to the clip, rotation or sector
 * helpers before the renderer gets it. The localisation folders are shared by all containers and
 * are read only during Init.
 */
#include "gui/definitions/IconSheet.h"

#include "engine/files/FileQueries.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/managers/GFXManager.h"
#include "platform/Clock.h"
#include "platform/D3DXMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
// Init replaces this prefix in a path with the configured folder, so paths can be written for the
// default one.
constexpr const char* kDefaultLocalisationFolder = "data/loca/eng";

std::string& LocalisationFolder()
{
    static std::string s_Folder = kDefaultLocalisationFolder;
    return s_Folder;
}

std::string& LanguageSubfolder()
{
    static std::string s_Folder;
    return s_Folder;
}

// "\\" becomes "/"; trailing "/", blanks and tabs go.
std::string CleanFolder(const char* folder)
{
    std::string text = folder != nullptr ? folder : "";
    std::replace(text.begin(), text.end(), '\\', '/');
    // Init appends the rest of a path, which brings its own slash, so one left here would be
    // doubled.
    while (!text.empty() && (text.back() == '/' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The casts are needed because tolower is undefined for negative char values, which bytes
        // above 0x7F can be.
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
    // A screen 1920 wide with a GUI 1280 wide gives 1.5. Without scaling, or with an empty GUI
    // size, both factors stay 1, which also avoids a division by zero.
    if (screen->IsScalingActive() && screen->GetGUIWidth() > 0 && screen->GetGUIHeight() > 0) {
        sx = static_cast<float>(screen->GetScreenWidth()) / static_cast<float>(screen->GetGUIWidth());
        sy = static_cast<float>(screen->GetScreenHeight()) / static_cast<float>(screen->GetGUIHeight());
    }
}

// Half a texel of the texture when the GUI's half-texel switch is on.
void HalfTexel(float width, float height, float& u, float& v)
{
    const CGUICore* core = CGUICore::GetInstance();
    const bool on = core != nullptr && core->IsHalfTexelOffset() && width > 0.0f && height > 0.0f;
    // The offset is in texture coordinates: for a width of 256 it is 0.5 / 256, about 0.00195.
    u = on ? 0.5f / width : 0.0f;
    v = on ? 0.5f / height : 0.0f;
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
        // The span carries the sign of the direction towards the opposite edge. Mirrored
        // coordinates, where left is greater than right, are therefore moved inwards as well.
        const float span = other - moved;
        if (proportional)
            moved += extent != 0.0f ? amount * span / extent : 0.0f;
        else
            moved += size != 0.0f ? amount / size * (span < 0.0f ? -1.0f : 1.0f) : 0.0f;
    };
    // A quad from 0 to 100 with u from 0 to 0.5, clipped at 25, moves u by 25 * 0.5 / 100 = 0.125
    // in the proportional case.
    cut(left - quad.m_Left, quad.m_Right - quad.m_Left, textureWidth, uv.m_Left, uv.m_Right);
    // Each edge is stored before the opposite one is cut, because the coordinate span has shrunk
    // too. Going on from 25 to 100 with u from 0.125 to 0.5, a right clip at 90 takes off 10 *
    // 0.375 / 75 = 0.05 and leaves 0.45.
    quad.m_Left = left;
    cut(quad.m_Right - right, quad.m_Right - quad.m_Left, textureWidth, uv.m_Right, uv.m_Left);
    quad.m_Right = right;
    cut(top - quad.m_Top, quad.m_Bottom - quad.m_Top, textureHeight, uv.m_Top, uv.m_Bottom);
    quad.m_Top = top;
    cut(quad.m_Bottom - bottom, quad.m_Bottom - quad.m_Top, textureHeight, uv.m_Bottom, uv.m_Top);
    quad.m_Bottom = bottom;
    return true;
}
// A point of a pie slice's triangles: screen position and texture coordinate.
struct SSectorPoint
{
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_U = 0.0f;
    float m_V = 0.0f;
};

// Position and texture coordinate move by the same share, so the picture keeps its place when an
// edge is cut.
SSectorPoint Lerp(const SSectorPoint& a, const SSectorPoint& b, float t)
{
    return {a.m_X + (b.m_X - a.m_X) * t, a.m_Y + (b.m_Y - a.m_Y) * t, a.m_U + (b.m_U - a.m_U) * t,
            a.m_V + (b.m_V - a.m_V) * t};
}

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

float ReduceToFullTurn(float angle)
{
    // The result of fmod keeps the sign of its input, so minus 90 degrees needs a full turn added
    // to become 270.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// The rectangle around its centre as four triangles (top, right, bottom,
// left), each from its first outer corner clockwise to its last, with
// angles 0 up and growing clockwise on screen.
class CSectorTriangles
{
public:
    // The eight values are u, v pairs in the order top left, bottom left, top right, bottom right.
    // The centre takes their average, which holds for mirrored coordinates too.
    CSectorTriangles(const SGUIRectF& rect, const float (&uv)[8])
    {
        const SSectorPoint topLeft{rect.m_Left, rect.m_Top, uv[0], uv[1]};
        const SSectorPoint bottomLeft{rect.m_Left, rect.m_Bottom, uv[2], uv[3]};
        const SSectorPoint topRight{rect.m_Right, rect.m_Top, uv[4], uv[5]};
        const SSectorPoint bottomRight{rect.m_Right, rect.m_Bottom, uv[6], uv[7]};
        const CFloatVector2 centre = rect.GetCenter();
        m_Centre = {centre.m_X, centre.m_Y, (uv[0] + uv[2] + uv[4] + uv[6]) * 0.25f,
                    (uv[1] + uv[3] + uv[5] + uv[7]) * 0.25f};
        m_First[0] = topLeft;
        m_Last[0] = topRight;
        m_First[1] = topRight;
        m_Last[1] = bottomRight;
        m_First[2] = bottomRight;
        m_Last[2] = bottomLeft;
        m_First[3] = bottomLeft;
        m_Last[3] = topLeft;
        m_Rect = rect;
    }

    // Where the ray at the angle leaves triangle q; false when it misses it.
    bool Cut(int32 q, float angle, SSectorPoint& out) const
    {
        // The angle is measured from the middle direction of triangle q, which is q times 90
        // degrees. Only rays in the half plane facing that side go on, since the tangent would
        // also give a point for the opposite direction.
        const float relative = ReduceToFullTurn(angle - static_cast<float>(q) * kPi * 0.5f);
        if (!(relative < kPi * 0.5f || relative >= kPi * 1.5f))
            return false;
        const float along = std::tan(relative);
        const float halfWidth = (m_Rect.m_Right - m_Rect.m_Left) * 0.5f;
        const float halfHeight = (m_Rect.m_Bottom - m_Rect.m_Top) * 0.5f;
        // The share of the outer edge from its first corner to the point.
        float t = 0.0f;
        if (q % 2 == 0) {
            const float width = m_Rect.m_Right - m_Rect.m_Left;
            if (width <= 0.0f)
                return false;
            // In a rectangle of 200 by 100, 45 degrees in the top triangle gives (100 + 1 * 50) /
            // 200 = 0.75, three quarters along the top edge. Angle 0 gives 0.5, the middle.
            t = (halfWidth + along * halfHeight) / width;
        } else {
            const float height = m_Rect.m_Bottom - m_Rect.m_Top;
            if (height <= 0.0f)
                return false;
            t = (halfHeight + along * halfWidth) / height;
        }
        // A share outside 0 to 1 means that the ray leaves through another side.
        if (t < 0.0f || t > 1.0f)
            return false;
        out = Lerp(m_First[q], m_Last[q], t);
        return true;
    }

    void Draw(GUIRenderer* renderer, uint32 texture, uint32 colour, int32 blendMode, const SSectorPoint& first,
              const SSectorPoint& last) const
    {
        // The last point appears twice, so the second half of the quad has no area and only one
        // triangle shows.
        const SGUIVertex corners[4] = {{first.m_X, first.m_Y, 0.0f, first.m_U, first.m_V},
                                       {m_Centre.m_X, m_Centre.m_Y, 0.0f, m_Centre.m_U, m_Centre.m_V},
                                       {last.m_X, last.m_Y, 0.0f, last.m_U, last.m_V},
                                       {last.m_X, last.m_Y, 0.0f, last.m_U, last.m_V}};
        const SGUIRectF uv{first.m_U, first.m_V, last.m_U, last.m_V};
        renderer->DrawQuad(corners, texture, colour, uv, blendMode, 256);
    }

    const SSectorPoint& First(int32 q) const { return m_First[q]; }
    const SSectorPoint& Last(int32 q) const { return m_Last[q]; }

private:
    SGUIRectF m_Rect;
    SSectorPoint m_Centre;
    SSectorPoint m_First[4];
    SSectorPoint m_Last[4];
};

// Turns the quad's corners by the window's rotation animation about its
// centre, in GUI proportions (sx, sy: screen pixels per GUI unit). A paused
// animation keeps its angle.
void RotateQuad(SGUIVertex (&corners)[4], SGUIRotation* rotation, float sx, float sy)
{
    // A period of 0 would divide by zero in the modulo below.
    if (rotation == nullptr || rotation->m_Period == 0)
        return;
    const uint32 now = Platform::GetTickCount();
    // While paused, the start moves on by the time since the previous call, so the elapsed time
    // stands still. Start 1000, pause 1500 and now 1800 give a start of 1300 and still 500
    // elapsed. Further quads drawn in the same tick add nothing.
    if (rotation->m_OffsetTick != 0) {
        rotation->m_StartTick += now - rotation->m_OffsetTick;
        rotation->m_OffsetTick = now;
    }
    // Unsigned: a wrapped tick count still gives a phase in [0, 1).
    const uint32 elapsed = (now - rotation->m_StartTick) % rotation->m_Period;
    const float phase = static_cast<float>(elapsed) / static_cast<float>(rotation->m_Period);
    // The set byte turns clockwise on the screen: the corners turn by minus
    // the angle with the screen's y axis pointing down.
    const float direction = rotation->m_Clockwise ? -1.0f : 1.0f;
    const float span = direction * (rotation->m_MaxAngle - rotation->m_MinAngle);
    constexpr float kDegrees = kPi / 180.0f;
    float angle = 0.0f;
    switch (rotation->m_Function) {
    case 0: angle = phase * direction * kTwoPi; break;
    case 1: angle = (rotation->m_MinAngle + span * (phase - 0.5f) * 2.0f) * kDegrees; break;
    // A swing that starts in the middle: with angles 0 to 90 and a positive direction, phase 0
    // gives 45 degrees, phase 0.25 gives 90 and phase 0.75 gives 0.
    case 2: angle = (rotation->m_MinAngle + (std::sin(phase * kTwoPi) + 1.0f) * 0.5f * span) * kDegrees; break;
    default: break;
    }
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, -angle);
    const float cx = static_cast<float>(rotation->m_CenterX);
    const float cy = static_cast<float>(rotation->m_CenterY);
    for (SGUIVertex& corner : corners) {
        // The scale is taken out before the turn and put back after it. With different factors for
        // x and y, turning in screen pixels would skew the picture.
        const float x = (corner.m_X - cx) / sx;
        const float y = (corner.m_Y - cy) / sy;
        corner.m_X = (x * turn._11 + y * turn._21) * sx + cx;
        corner.m_Y = (x * turn._12 + y * turn._22) * sy + cy;
    }
}

// The pie slice from start to end (radians) of the rectangle's triangles.
void DrawSector(GUIRenderer* renderer, uint32 texture, const SGUIRectF& rect, uint32 colour, int32 blendMode,
                const float (&uv)[8], float start, float end)
{
    const CSectorTriangles triangles(rect, uv);
    int32 first = -1;
    SSectorPoint startPoint;
    for (int32 q = 0; q < 4 && first < 0; ++q) {
        if (triangles.Cut(q, start, startPoint))
            first = q;
    }
    if (first < 0)
        return;
    // Brings the difference above minus half a turn and up to plus half a turn. From 330 to 30
    // degrees the raw value is -300, which becomes 60.
    float diff = std::fmod(end - start, kTwoPi);
    if (diff <= -kPi)
        diff += kTwoPi;
    else if (diff > kPi)
        diff -= kTwoPi;
    const float span = std::fabs(end - start);
    SSectorPoint endPoint;
    // One triangle is enough when the end lies a short way clockwise of the start in the same
    // triangle. The second span range covers slices across angle 0, such as 330 to 30 degrees with
    // a span of 300. Spans within 1.8 degrees of a full turn take the walk below.
    if (diff >= 0.0f && (span < kPi * 0.5f || (span >= kPi * 1.5f && span <= kTwoPi - kPi / 100.0f)) &&
        triangles.Cut(first, end, endPoint)) {
        triangles.Draw(renderer, texture, colour, blendMode, startPoint, endPoint);
        return;
    }
    // Otherwise the slice runs from the start to the end of its triangle, then over whole
    // triangles clockwise until one is cut by the end ray.
    triangles.Draw(renderer, texture, colour, blendMode, startPoint, triangles.Last(first));
    for (int32 step = 1; step <= 4; ++step) {
        const int32 q = (first + step) % 4;
        if (triangles.Cut(q, end, endPoint)) {
            triangles.Draw(renderer, texture, colour, blendMode, triangles.First(q), endPoint);
            return;
        }
        // Step 4 is the first triangle again. It is drawn only if the end ray cuts it, as for 10
        // to 350 degrees in a square, and then just from its first corner to that ray.
        if (step < 4)
            triangles.Draw(renderer, texture, colour, blendMode, triangles.First(q), triangles.Last(q));
    }
}
} // namespace

C3DIconContainer::~C3DIconContainer()
{
    Unload();
}

void C3DIconContainer::SetLocalisationFolder(const char* folder)
{
    // Containers that already went through Init keep the path they have; the new folder counts
    // from the next Init on.
    LocalisationFolder() = CleanFolder(folder);
}

void C3DIconContainer::SetLanguageSubfolder(const char* folder)
{
    LanguageSubfolder() = CleanFolder(folder);
}

const std::string& C3DIconContainer::GetLocalisationFolder()
{
    return LocalisationFolder();
}

bool C3DIconContainer::Init(const char* fileName, int32 cellWidth, int32 cellHeight, bool load, bool preload)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // Once loading has been enabled, a later Init with load false does not turn it off.
    m_LoadEnabled = m_LoadEnabled || load;
    m_Path = name;
    std::replace(m_Path.begin(), m_Path.end(), '\\', '/');
    const std::string defaultFolder = kDefaultLocalisationFolder;
    // With the folder set to "data/loca/ger", "data/loca/eng/gui/a.dds" becomes
    // "data/loca/ger/gui/a.dds". The language subfolder below works on this result.
    if (m_Path.size() > defaultFolder.size() && StartsWithNoCase(m_Path, defaultFolder))
        m_Path = LocalisationFolder() + m_Path.substr(defaultFolder.size());
    if (!LanguageSubfolder().empty()) {
        const size_t slash = m_Path.find_last_of('/');
        const std::string folder = slash != std::string::npos ? m_Path.substr(0, slash) : std::string();
        const std::string file = slash != std::string::npos ? m_Path.substr(slash + 1) : m_Path;
        const std::string candidate = (folder.empty() ? "" : folder + "/") + LanguageSubfolder() + "/" + file;
        // The subfolder goes in just before the file name, and only if that file exists, so a
        // language needs to supply only the files that differ.
        if (FileExistsA(candidate.c_str(), 0))
            m_Path = candidate;
    }
    m_Preload = preload;
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    // Both map names also contain "main_", so they must be tested before the general case. The
    // test uses the name as passed in, with its case, not the resolved path.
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
    // A loaded texture is kept, so the drawing methods can call this each time. After a failed
    // load the handle is still 0 and the next call tries again.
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
                // Remembers that the mask came from the manager, since Unload gives back only such
                // a mask.
                m_MaskFromManager = m_Mask != nullptr;
            }
        }
    }
    CMemoryLog::Instance().LogFootprint(("loaded " + m_Path).c_str(), false);
    // True does not mean that a texture exists; the callers check m_Texture themselves.
    return true;
}

void C3DIconContainer::Unload()
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (m_Texture != 0 && renderer != nullptr)
        renderer->ReleaseTexture(m_Texture);
    m_Texture = 0;
    // The next texture may have another size, so the grid has to be computed again.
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
    // A cell size of 0 counts as 1 in the divisions only; the cell extent in texture coordinates
    // stays 0.
    const int32 cellWidth = m_CellWidth != 0 ? m_CellWidth : 1;
    const int32 cellHeight = m_CellHeight != 0 ? m_CellHeight : 1;
    m_Columns = size.m_Width / cellWidth;
    const int32 rows = size.m_Height / cellHeight;
    m_CellU = static_cast<float>(m_CellWidth) / static_cast<float>(size.m_Width);
    m_CellV = static_cast<float>(m_CellHeight) / static_cast<float>(size.m_Height);
    // A 256 by 128 texture with cells of 32 has 8 columns and 4 rows, so 32 cells. A partial
    // column or row at the edge is not counted.
    m_CellCount = m_Columns * rows;
    // A cell wider than the texture leaves no column, and the callers divide by the column count.
    if (m_Columns == 0)
        return false;
    m_GridReady = true;
    return true;
}

bool C3DIconContainer::GetCellUV(int32 cell, CIconCellUV& out)
{
    Load();
    // The grid needs the texture, and the cell count needs the grid, so the tests must stay in
    // this order.
    if (m_Texture == 0 || (!m_GridReady && !ComputeGrid()) || cell < 0 || cell >= m_CellCount)
        return false;
    const float w = static_cast<float>(m_TextureWidth);
    const float h = static_cast<float>(m_TextureHeight);
    const float u = static_cast<float>((cell % m_Columns) * m_CellWidth) / w;
    const float v = static_cast<float>((cell / m_Columns) * m_CellHeight) / h;
    out.m_Texture = m_Texture;
    float sx = 1.0f;
    float sy = 1.0f;
    ScreenScale(sx, sy);
    // When the GUI is enlarged the edges move inwards by less than two texels, away from the
    // neighbouring cells: one texel at factor 2, two thirds of one at 1.5.
    const float insetU = sx > 1.0f ? (2.0f - 2.0f / sx) / w : 0.0f;
    const float insetV = sy > 1.0f ? (2.0f - 2.0f / sy) / h : 0.0f;
    float halfU = 0.0f;
    float halfV = 0.0f;
    HalfTexel(w, h, halfU, halfV);
    const float left = u + insetU + halfU;
    const float right = u + m_CellU - insetU + halfU;
    const float top = v + insetV + halfV;
    const float bottom = v + m_CellV - insetV + halfV;
    // Same corner order as the sector code uses. DrawCell takes entries 0, 1, 6 and 7 of an
    // overlay as its top left and bottom right.
    const float corners[8] = {left, top, left, bottom, right, top, right, bottom};
    std::copy(std::begin(corners), std::end(corners), out.m_UV);
    return true;
}

void C3DIconContainer::DrawCell(const SGUIRectF& rect, const SGUIRectF& clipRect, int32 cell, uint32 colour,
                                int32 mode, int32 alpha, const SGUIPointF& scale, const SGUIPointF& origin,
                                bool flipVertical, bool flipHorizontal, int32 repeatX, int32 repeatY,
                                int32 blendMode, const void* renderContext, const CIconCellUV* overlay)
{
    // The window's render extras, whose rotation turns the quads.
    const auto* extras = static_cast<const SGUIRenderExtras*>(renderContext);
    SGUIRotation* rotation = extras != nullptr ? extras->m_Rotation : nullptr;
    // Counts below 1 are raised, since a tile of 0 cells would have no size.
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
    // Scales about the origin in GUI units and then converts to pixels: x 110 with origin 100,
    // scale 2 and factor 1.5 gives (10 * 2 + 100) * 1.5 = 180.
    const auto toScreenX = [&](float x) { return ((x - origin.m_X) * scale.m_X + origin.m_X) * sx; };
    const auto toScreenY = [&](float y) { return ((y - origin.m_Y) * scale.m_Y + origin.m_Y) * sy; };
    SGUIRectF clip = clipRect;
    // The clip ends at the rectangle's right and bottom edges, so the last tile of a row or column
    // is cut there.
    clip.m_Right = std::min(clip.m_Right, toScreenX(rect.m_Right));
    clip.m_Bottom = std::min(clip.m_Bottom, toScreenY(rect.m_Bottom));

    float tileWidth = static_cast<float>(m_CellWidth * repeatX);
    float tileHeight = static_cast<float>(m_CellHeight * repeatY);
    // Mode 1 stretches one tile over the rectangle. Mode 2 repeats tiles of natural size, and
    // other modes draw a single one.
    if (mode == 1) {
        tileWidth = rect.m_Right - rect.m_Left;
        tileHeight = rect.m_Bottom - rect.m_Top;
    }
    const float w = static_cast<float>(m_TextureWidth);
    const float h = static_cast<float>(m_TextureHeight);
    // With 8 columns, cell 10 lies in column 2 and row 1; cells of 32 in a texture 256 wide start
    // at u = 64 / 256 = 0.25.
    float uA = static_cast<float>((cell % m_Columns) * m_CellWidth) / w;
    float vA = static_cast<float>((cell / m_Columns) * m_CellHeight) / h;
    float uB = uA + m_CellU * static_cast<float>(repeatX);
    float vB = vA + m_CellV * static_cast<float>(repeatY);
    // A mirrored block of several cells ends with the given cell instead of starting there. With
    // repeatY 3 both edges go back two cells.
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
    float halfU = 0.0f;
    float halfV = 0.0f;
    HalfTexel(w, h, halfU, halfV);
    // Swapping the two ends mirrors the picture while the quad's corners stay as they are. The
    // half texel is added on both edges normally and subtracted on both when mirrored.
    cellUV.m_Left = flipHorizontal ? uB - insetU - halfU : uA + insetU + halfU;
    cellUV.m_Right = flipHorizontal ? uA + insetU - halfU : uB - insetU + halfU;
    cellUV.m_Top = flipVertical ? vB - insetV - halfV : vA + insetV + halfV;
    cellUV.m_Bottom = flipVertical ? vA + insetV - halfV : vB - insetV + halfV;

    // An empty rectangle stretched over (mode 1) has no tile to step by.
    if (!(tileWidth > 0.0f) || !(tileHeight > 0.0f))
        return;
    // The size of the whole texture on the screen, by which ClipQuad converts cut pixels into
    // texture coordinates for tiles that are not stretched.
    const float textureWidthOnScreen = scale.m_X * w * sx;
    const float textureHeightOnScreen = scale.m_Y * h * sy;
    // The equality lets the first tile through even when the rectangle is empty. In mode 2, a
    // width of 100 with tiles of 32 gives starts at 0, 32, 64 and 96.
    for (float y = rect.m_Top; y < rect.m_Bottom || y == rect.m_Top; y += tileHeight) {
        for (float x = rect.m_Left; x < rect.m_Right || x == rect.m_Left; x += tileWidth) {
            SGUIRectF quad{toScreenX(x), toScreenY(y), toScreenX(x + tileWidth), toScreenY(y + tileHeight)};
            SGUIRectF uv = cellUV;
            if (m_DrawingSector) {
                // The slice of the whole rectangle, cut by the clip rectangle.
                const float cornerUV[8] = {uv.m_Left, uv.m_Top, uv.m_Left, uv.m_Bottom,
                                           uv.m_Right, uv.m_Top, uv.m_Right, uv.m_Bottom};
                const RECT clipPixels{static_cast<LONG>(clip.m_Left), static_cast<LONG>(clip.m_Top),
                                      static_cast<LONG>(clip.m_Right), static_cast<LONG>(clip.m_Bottom)};
                // The slice consists of slanted triangles that ClipQuad cannot cut, so the
                // renderer clips them. The clip must be ended before the loop is left.
                renderer->BeginClip(clipPixels);
                DrawSector(renderer, m_Texture, quad, colour, blendMode, cornerUV, m_SectorAngles[0],
                           m_SectorAngles[1]);
                renderer->EndClip();
                break;
            }
            // ClipQuad handles upright rectangles only, so a window with a rotation skips it and
            // its quads are not cut to the clip rectangle.
            if (rotation == nullptr &&
                !ClipQuad(quad, clip, textureWidthOnScreen, textureHeightOnScreen, uv, mode == 1))
                continue;
            SGUIVertex corners[4] = {{quad.m_Left, quad.m_Top, 0.0f, uv.m_Left, uv.m_Top},
                                     {quad.m_Left, quad.m_Bottom, 0.0f, uv.m_Left, uv.m_Bottom},
                                     {quad.m_Right, quad.m_Top, 0.0f, uv.m_Right, uv.m_Top},
                                     {quad.m_Right, quad.m_Bottom, 0.0f, uv.m_Right, uv.m_Bottom}};
            RotateQuad(corners, rotation, sx, sy);
            if (overlay != nullptr && overlay->m_Texture != 0) {
                // The second layer with its own corners (top-left and bottom-right).
                const SGUIRectF second{overlay->m_UV[0], overlay->m_UV[1], overlay->m_UV[6], overlay->m_UV[7]};
                // The alpha argument is used only by the call with one texture.
                renderer->DrawQuadTwoTextures(corners, m_Texture, overlay->m_Texture, colour, uv, second, blendMode);
            } else {
                renderer->DrawQuad(corners, m_Texture, colour, uv, blendMode, alpha);
            }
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
    // Without a mask, the whole cell counts as hit.
    if (m_Mask == nullptr)
        return 255;
    // The point is relative to the cell and is moved to sheet coordinates. Cell 10 of 8 columns
    // with cells of 32 turns (5, 6) into (69, 38).
    return m_Mask->Test((cell % m_Columns) * m_CellWidth + x, (cell / m_Columns) * m_CellHeight + y) ? 255 : 0;
}

void C3DIconContainer::DrawSectorIcon(const SGUIRectF& rect, int32 icon, uint32 colour, int32 variant)
{
    // Mode 1 stretches the icon over the rectangle, which also serves as the clip rectangle, and
    // the variant is passed as the blend mode.
    DrawCell(rect, rect, icon, colour, 1, 256, SGUIPointF{1.0f, 1.0f}, SGUIPointF{}, false, false, 1, 1, variant);
}
