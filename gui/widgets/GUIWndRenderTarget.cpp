#include "gui/widgets/GUIWndRenderTarget.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/widgets/WidgetDrawing.h"

#include <algorithm>
#include <cstring>
#include <utility>

CGUIWndRenderTarget::CGUIWndRenderTarget(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    SetFileName(params.m_ObjectFileName);
    RegisterWidget(parent);
}

CGUIWndRenderTarget::CGUIWndRenderTarget(const char* accessId)
    : CGUIWndRenderTarget(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndRenderTarget::CGUIWndRenderTarget(CConfigDocTemplate& doc)
    : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndRenderTarget::~CGUIWndRenderTarget() { ReleaseTarget(); }

bool CGUIWndRenderTarget::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUIRenderTargetSetting& s = m_Setting;
    ReadDefinitionString(doc, s.m_StencilTexture, "STENCILTEXTURE", CGUIRenderTargetSetting::kStencilSize);
    ReadDefinitionByte(doc, s.m_Colorize, "ENABLE_COLORIZING");
    ReadDefinitionInt(doc, s.m_Quality, "RENDERTARGETQUALITY");
    ReadDefinitionColor(doc, s.m_ColorizeColor, "COLORIZE_COLOR");
    ReadDefinitionInt(doc, s.m_ContentID, "ANIMATION_GUID");
    ReadDefinitionInt(doc, s.m_RenderHint, "RENDER_HINT");
    ReadDefinitionInt(doc, s.m_FlipMode, "FLIPMODE");
    ReadDefinitionString(doc, s.m_ObjectFileName, "OBJECTFILENAME", CGUIRenderTargetSetting::kObjectSize);
    ReadDefinitionInt(doc, s.m_CameraID, "CAMERA_ID");
    SetFileName(s.m_ObjectFileName);
    return true;
}

void CGUIWndRenderTarget::SetContentID(int32 id)
{
    if (id != m_Setting.m_ContentID)
        m_Setting.m_ContentID = id;
}

namespace
{
// strncpy_s semantics: at most size - 1 characters, always terminated.
void CopyCut(char* to, size_t size, const char* from)
{
    const size_t length = from != nullptr ? std::min(std::strlen(from), size - 1) : 0;
    if (length > 0 && to != from)
        std::memmove(to, from, length);
    to[length] = '\0';
}
} // namespace

void CGUIWndRenderTarget::SetFileName(const char* name)
{
    CopyCut(m_FileName, kFileNameSize, name);
    CopyCut(m_Setting.m_ObjectFileName, CGUIRenderTargetSetting::kObjectSize, m_FileName);
}

int32 CGUIWndRenderTarget::GetTarget()
{
    if (m_Target != -1)
        return m_Target;
    const RECT inner = GetPixelClientRect();
    int32 width = inner.right - inner.left;
    int32 height = inner.bottom - inner.top;
    // Nothing to draw into: tried again at the next draw.
    if (width <= 0 || height <= 0)
        return -1;
    if (m_Setting.m_Quality != 0) {
        width *= 2;
        height *= 2;
    }
    CreateTarget(width, height);
    return m_Target;
}

bool CGUIWndRenderTarget::CreateTarget(int32 width, int32 height)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return false;
    const int32 handle = static_cast<int32>(renderer->CreateRenderTarget(width, height));
    if (m_Stencil != 0) {
        renderer->ReleaseTexture(m_Stencil);
        m_Stencil = 0;
    }
    if (m_Setting.m_StencilTexture[0] != '\0')
        m_Stencil = renderer->LoadTexture(m_Setting.m_StencilTexture);
    if (handle < 0)
        return false;
    m_Target = handle;
    GetGUIElementMap().AddRenderTarget(this);
    return true;
}

void CGUIWndRenderTarget::ReleaseTarget()
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (m_Target != -1) {
        if (renderer != nullptr)
            renderer->ReleaseRenderTarget(static_cast<uint32>(m_Target));
        GetGUIElementMap().RemoveRenderTarget(this);
        m_Target = -1;
    }
    if (m_Stencil != 0) {
        if (renderer != nullptr)
            renderer->ReleaseTexture(m_Stencil);
        m_Stencil = 0;
    }
}

void CGUIWndRenderTarget::SetQuality(int32 quality)
{
    m_Setting.m_Quality = quality;
    ReleaseTarget();
}

void CGUIWndRenderTarget::RenderContent(CGUIRenderTargetContent& content)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (m_Target == -1 || m_Setting.m_RenderHint < 0 || renderer == nullptr)
        return;
    content.m_CameraId = m_Setting.m_CameraID;
    SGUIRenderTargetContent drawing;
    drawing.m_Rect = GetPixelRect();
    drawing.m_Alpha = static_cast<int32>(GetCachedAlpha() * 255.0f);
    drawing.m_CameraId = content.m_CameraId;
    drawing.m_RenderHint = content.m_RenderHint;
    drawing.m_ContentId = content.m_ContentNumber;
    drawing.m_ObjectFileName = content.m_ObjectFileName.GetString();
    renderer->DrawRenderTarget(static_cast<uint32>(m_Target), drawing);
    m_ContentDrawn = 1;
}

void CGUIWndRenderTarget::DrawContent(const RECT& pixelClip)
{
    if (m_Target == -1 && GetTarget() == -1)
        return;
    if (m_ContentDrawn == 0 && m_Setting.m_RenderHint >= 0)
        return;
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    RECT r = GetPixelRect();
    const float width = static_cast<float>(r.right - r.left);
    const float height = static_cast<float>(r.bottom - r.top);
    if (width <= 0.0f || height <= 0.0f)
        return;
    const uint32 c = m_Setting.m_Colorize != 0 ? m_Setting.m_ColorizeColor : 0xFFFFFFFFu;
    const float alpha = std::clamp(GetCachedAlpha(), 0.0f, 1.0f) * static_cast<float>(c >> 24) / 255.0f;
    const auto channel = [](uint32 value) {
        return static_cast<uint32>(static_cast<float>(value & 0xFFu) / 255.0f * 255.0f) & 0xFFu;
    };
    const uint32 colour = (static_cast<uint32>(alpha * 255.0f) << 24) | (channel(c >> 16) << 16) |
                          (channel(c >> 8) << 8) | channel(c);
    float e = 0.0f;
    float f = 0.0f;
    CGUICore* core = CGUICore::GetInstance();
    if (core != nullptr && core->IsHalfTexelOffset()) {
        const RECT inner = GetPixelClientRect();
        if (inner.right > inner.left && inner.bottom > inner.top) {
            e = 0.5f / static_cast<float>(inner.right - inner.left);
            f = 0.5f / static_cast<float>(inner.bottom - inner.top);
        }
    }
    SGUIRectF uv{e, f, 1.0f + e, 1.0f + f};
    const int32 flip = m_Setting.m_FlipMode;
    if (flip == 1 || (flip != 0 && flip != 2))
        std::swap(uv.m_Top, uv.m_Bottom);
    if (flip == 2 || (flip != 0 && flip != 1))
        std::swap(uv.m_Left, uv.m_Right);
    if (!IsUnclipped() && !ClipTexturedRect(r, uv, pixelClip))
        return;
    renderer->DrawRenderTargetRect(r, static_cast<uint32>(m_Target), m_Stencil, colour, uv, m_Setting.m_Quality == 1);
}
