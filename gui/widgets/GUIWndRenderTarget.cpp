#include "gui/widgets/GUIWndRenderTarget.h"

#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIRenderer.h"

CGUIWndRenderTarget::CGUIWndRenderTarget(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndRenderTarget::CGUIWndRenderTarget(const char* accessId) : CGUIWndRenderTarget(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndRenderTarget::~CGUIWndRenderTarget() { ReleaseTarget(); }

bool CGUIWndRenderTarget::CreateTarget()
{
    if (m_Target != -1)
        return true;
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return false;
    const RECT extent = GetRect(true);
    const uint32 handle = renderer->CreateRenderTarget(extent.right - extent.left, extent.bottom - extent.top);
    if (handle == 0)
        return false;
    m_Target = static_cast<int32>(handle);
    GetGUIElementMap().AddRenderTarget(this);
    return true;
}

void CGUIWndRenderTarget::ReleaseTarget()
{
    if (m_Target == -1)
        return;
    if (GUIRenderer* renderer = GetGUIRenderer())
        renderer->ReleaseRenderTarget(static_cast<uint32>(m_Target));
    m_Target = -1;
    GetGUIElementMap().RemoveRenderTarget(this);
}
