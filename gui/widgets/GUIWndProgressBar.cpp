#include "gui/widgets/GUIWndProgressBar.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/definitions/GUIRenderer.h"

#include <algorithm>

namespace
{
RECT ToPixels(const RECT& units)
{
    int32 left = units.left;
    int32 top = units.top;
    int32 right = units.right;
    int32 bottom = units.bottom;
    CGUIScreen* screen = CGUIScreen::GetInstance();
    screen->GUIToScreen(left, top);
    screen->GUIToScreen(right, bottom);
    return RECT{left, top, right, bottom};
}

RECT Intersection(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

SGUIRectF ToFloat(const RECT& r)
{
    return SGUIRectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                     static_cast<float>(r.bottom)};
}
} // namespace

CGUIWndProgressBar::CGUIWndProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    RegisterWidget(parent);
}

CGUIWndProgressBar::CGUIWndProgressBar(const char* accessId)
    : CGUIWndProgressBar(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndProgressBar::CGUIWndProgressBar(CConfigDocTemplate& doc)
    : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndProgressBar::CGUIWndProgressBar(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* /*parent*/)
    : CGUIWnd(settings, widgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
}

CGUIWndProgressBar::~CGUIWndProgressBar() = default;

bool CGUIWndProgressBar::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    if (ReadDefinitionColor(doc, m_Setting.m_BarColor, "BARCOLOR"))
        m_Setting.m_BarColor |= 0xFF000000u;
    ReadDefinitionInt(doc, m_Setting.m_Value, "CURRENTVALUE");
    ReadDefinitionInt(doc, m_Setting.m_Maximum, "MAXVALUE");
    ReadDefinitionFlag(doc, m_Settings.m_Flags, "PROGRESSBAR_VERTICAL", kFlagVertical);
    return true;
}

bool CGUIWndProgressBar::OnCreate()
{
    if (m_Settings.m_Background[0] != '\0')
        SetBackground(m_Settings.m_Background);
    return CGUIWnd::OnCreate();
}

float CGUIWndProgressBar::GetFraction() const
{
    // A maximum of 0 or below has no share to show.
    if (m_Setting.m_Maximum <= 0)
        return 0.0f;
    const float f = static_cast<float>(m_Setting.m_Value) / static_cast<float>(m_Setting.m_Maximum);
    return std::clamp(f, 0.0f, 1.0f);
}

RECT CGUIWndProgressBar::GetBarRect()
{
    const float f = GetFraction();
    const SGUIRectF client = GetClientRectLocal(false);
    const float w = client.m_Right - client.m_Left;
    const float h = client.m_Bottom - client.m_Top;
    RECT bar{0, 0, static_cast<int32>(w * f), static_cast<int32>(h)};
    if (HasFlag(kFlagVertical))
        bar = RECT{0, static_cast<int32>((1.0f - f) * h), static_cast<int32>(w), static_cast<int32>(h)};
    const RECT screen = GetScreenRect(false);
    return RECT{bar.left + screen.left, bar.top + screen.top, bar.right + screen.left, bar.bottom + screen.top};
}

void CGUIWndProgressBar::DrawBackgrounds(const RECT& pixelClip)
{
    SetBackgroundByName("PB_Background");
    CGUIWnd::DrawBackgrounds(pixelClip);
}

void CGUIWndProgressBar::DrawContent(const RECT& pixelClip)
{
    if (m_Setting.m_Maximum < 2)
        return;
    const RECT bar = GetBarRect();
    const RECT pixels = ToPixels(bar);
    CBackgroundLayout* layout = GetBackgroundLayout();
    if (layout == nullptr) {
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->DrawRectInt(pixels, 0, m_Setting.m_BarColor | 0xFF000000u, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f},
                                  0, 256);
        return;
    }
    if (layout->FindBackground("PB_Bar"))
        layout->Draw(ToFloat(bar), ToFloat(Intersection(pixels, pixelClip)), GetCachedScale(), 0, 256,
                     GetRenderExtras());
    if (layout->FindBackground("PB_Overlay"))
        CGUIWnd::DrawBackgrounds(pixelClip);
    SetBackgroundByName("PB_Background");
}

bool CGUIWndProgressBar::HitTest(const POINT& point)
{
    if (!CGUIWnd::HitTest(point))
        return false;
    const RECT bar = GetBarRect();
    return point.x >= bar.left && point.x < bar.right && point.y >= bar.top && point.y < bar.bottom;
}
