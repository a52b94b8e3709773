#include "gui/widgets/GUIWndCardLayout.h"

#include "platform/Clock.h"

#include <cstring>

CGUIWndCardLayout::CGUIWndCardLayout(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndCardLayout::CGUIWndCardLayout(const char* accessId) : CGUIWndCardLayout(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

void CGUIWndCardLayout::SetCurrentCard(const char* name)
{
    m_CurrentCard = name != nullptr ? name : "";
    const std::list<CGUIWnd*> children = GetChildren();
    for (CGUIWnd* child : children)
        child->SetVisible(std::strcmp(child->GetAccessID(), m_CurrentCard.GetString()) == 0, true, false);
}

void CGUIWndCardLayout::SetTimedCard(const char* name, int32 delay)
{
    m_PendingCard = name != nullptr ? name : "";
    m_CardDelay = delay;
    m_CardStartTick = Platform::GetTickCount();
}

void CGUIWndCardLayout::CancelTimedCard()
{
    m_CardDelay = 0;
    m_CardStartTick = 0xFFFFFFFFu;
}
