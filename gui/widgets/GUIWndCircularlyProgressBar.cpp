/*
 * Turns the value of a progress bar into two angles and draws the part of an icon between them.
 * Value and maximum live in the linear bar's m_Setting, while the four edge angles are members of
 * this class; constructors, ReadDefinition and SetAngles fill them. Nothing is cached: each
 * DrawBackgrounds asks GetSectorAngles for the edges, so a changed value shows with the next
 * drawing. DrawBackgrounds paints background, sector and overlay in that order, and each step
 * depends on the layout entry selected just before it.
 */
#include "gui/widgets/GUIWndCircularlyProgressBar.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"

#include <cstring>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;
}

// The base class gets no parent, because RegisterWidget hooks the widget up as the last step, when
// angles and settings are in place.
CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const Params& params,
                                                           CGUIWnd* parent)
    : CGUIWndProgressBar(settings, kWidgetType, nullptr), m_A1(params.m_A1), m_B1(params.m_B1), m_A2(params.m_A2),
      m_B2(params.m_B2)
{
    m_Setting = params;
    // A maximum of 0 or below would leave no share to compute, so such settings fall back to 100.
    if (m_Setting.m_Maximum <= 0)
        m_Setting.m_Maximum = 100;
    RegisterWidget(parent);
}

// The lambda copies the linear part into a full Params, whose angle fields keep their defaults,
// and hands it to the main constructor.
CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings,
                                                           const CGUIProgressBarSetting& params, CGUIWnd* parent)
    : CGUIWndCircularlyProgressBar(settings, [&] {
          Params full;
          static_cast<CGUIProgressBarSetting&>(full) = params;
          return full;
      }(), parent)
{
}

CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const char* accessId)
    : CGUIWndCircularlyProgressBar(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(CConfigDocTemplate& doc)
    : CGUIWndProgressBar(CGUIWndCreateParams(), kWidgetType, nullptr)
{
    // The linear bar's keys first (its colour and direction), then the own ones.
    CGUIWndProgressBar::ReadDefinition(doc, false);
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

// Goes straight to CGUIWnd's reading and skips the linear bar's, so the document constructor has
// to call that one itself.
bool CGUIWndCircularlyProgressBar::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    ReadDefinitionInt(doc, m_Setting.m_Value, "CURRENTVALUE");
    ReadDefinitionInt(doc, m_Setting.m_Maximum, "MAXVALUE");
    ReadDefinitionInt(doc, m_A1, "A1");
    ReadDefinitionInt(doc, m_B1, "B1");
    ReadDefinitionInt(doc, m_A2, "A2");
    ReadDefinitionInt(doc, m_B2, "B2");
    return true;
}

// The angles come from the members, since SetAngles and ReadDefinition change those and not
// m_Setting.
CGUICircularProgressBarSetting CGUIWndCircularlyProgressBar::GetCircularSetting() const
{
    CGUICircularProgressBarSetting setting;
    static_cast<CGUIProgressBarSetting&>(setting) = m_Setting;
    setting.m_A1 = m_A1;
    setting.m_B1 = m_B1;
    setting.m_A2 = m_A2;
    setting.m_B2 = m_B2;
    return setting;
}

// Both edges move linearly with the share. With the default angles and 25 of 100, edge one is 180
// - 180 * 0.25 = 135 degrees and edge two 180 + 180 * 0.25 = 225, a sector of 90 degrees. At 0
// both edges lie at 180 and the sector is empty; at the maximum they reach 0 and 360, the full
// circle.
void CGUIWndCircularlyProgressBar::GetSectorAngles(float& first, float& second) const
{
    // A maximum of 0 or below has no share to show.
    const float f = m_Setting.m_Maximum > 0
                        ? static_cast<float>(m_Setting.m_Value) / static_cast<float>(m_Setting.m_Maximum)
                        : 0.0f;
    first = (static_cast<float>(m_A1) + static_cast<float>(m_B1 - m_A1) * f) * kRadiansPerDegree;
    second = (static_cast<float>(m_A2) + static_cast<float>(m_B2 - m_A2) * f) * kRadiansPerDegree;
}

bool CGUIWndCircularlyProgressBar::OnCreate()
{
    // A background name of two characters or fewer counts as none.
    if (std::strlen(m_Settings.m_Background) > 2)
        SetBackground(m_Settings.m_Background);
    return CGUIWndProgressBar::OnCreate();
}

void CGUIWndCircularlyProgressBar::DrawBackgrounds(const RECT& pixelClip)
{
    CBackgroundLayout* layout = GetBackgroundLayout();
    if (layout == nullptr)
        return;
    if (layout->FindBackground("PB_Background"))
        CGUIWnd::DrawBackgrounds(pixelClip);
    const RECT r = GetScreenRect(false);
    // FindBackground also makes the entry current, which is what CopyCurrentBackground reads next.
    // The icon is taken from cell (0, 0) of that entry.
    if (layout->FindBackground("PB_Bar")) {
        const CBackgroundDefinition definition = layout->CopyCurrentBackground();
        const CBackgroundIcon& icon = layout->GetCell(definition, 0, 0);
        CGUICore* core = CGUICore::GetInstance();
        CGFXManager* gfx = core != nullptr ? core->GetGFXManager() : nullptr;
        C3DIconContainer* container =
            gfx != nullptr ? gfx->GetIconContainerById(static_cast<int32>(icon.m_FileID)) : nullptr;
        // Without a container the sector is left out, but the overlay below is still drawn.
        if (container != nullptr) {
            float first = 0.0f;
            float second = 0.0f;
            GetSectorAngles(first, second);
            const SGUIRectF rect{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                                 static_cast<float>(r.bottom)};
            container->DrawIconSector(rect, static_cast<int32>(icon.m_IconIndex), first, second, GetCachedColor(),
                                      GetCachedColorOp());
        }
    } else if (GUIRenderer* renderer = GetGUIRenderer()) {
        // A layout that has no "PB_Bar" entry gets an opaque red rectangle in place of the sector.
        renderer->DrawRectInt(GetPixelRect(), 0, 0xFFFF0000u, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, 0, 256);
    }
    if (layout->FindBackground("PB_Overlay"))
        CGUIWnd::DrawBackgrounds(pixelClip);
}
