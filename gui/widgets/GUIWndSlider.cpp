#include "gui/widgets/GUIWndSlider.h"

#include <algorithm>

CGUIWndSlider::CGUIWndSlider(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndSlider::CGUIWndSlider(const char* accessId) : CGUIWndSlider(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

void CGUIWndSlider::SetValue(int32 value, bool /*notify*/) { m_Value = std::clamp(value, 0, m_Steps - 1); }

void CGUIWndSlider::SetStepCount(int32 steps)
{
    m_Steps = steps < 1 ? 1 : steps;
    m_Value = std::clamp(m_Value, 0, m_Steps - 1);
}
