#include "gui/widgets/GUIWndCardLayout.h"

#include "engine/base/ConfigDoc.h"
#include "platform/Clock.h"

#include <cstring>
#include <list>
#include <string>

CGUIWndCardLayout::CGUIWndCardLayout(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndCardLayout::CGUIWndCardLayout(const char* accessId) : CGUIWndCardLayout(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndCardLayout::CGUIWndCardLayout(CConfigDocTemplate& doc)
    : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

bool CGUIWndCardLayout::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    return true;
}

bool CGUIWndCardLayout::OnCreate()
{
    const std::string name = m_Settings.m_Background;
    if (!name.empty())
        SetBackground(name.c_str());
    return CGUIWnd::OnCreate();
}

void CGUIWndCardLayout::UpdateCards()
{
    const std::list<CGUIWnd*> children = GetChildren();
    for (CGUIWnd* child : children)
        child->SetVisible(std::strncmp(child->GetAccessID(), m_CurrentCard.GetString(), 64) == 0, true, false);
}

void CGUIWndCardLayout::SetCurrentCard(const char* name)
{
    m_CurrentCard = name != nullptr ? name : "";
    UpdateCards();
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

void CGUIWndCardLayout::ShowCard(const char* name, int32 delay)
{
    // A copy first: the name may be one of the layout's own strings.
    const std::string card = name != nullptr ? name : "";
    if (delay <= 0) {
        SetCurrentCard(card.c_str());
        CancelTimedCard();
    } else {
        SetTimedCard(card.c_str(), delay);
    }
}

void CGUIWndCardLayout::Render(const RECT& clip)
{
    if (m_Visible != 0)
        UpdateCards();
    CGUIWnd::Render(clip);
}

void CGUIWndCardLayout::DrawContent(const RECT& /*pixelClip*/)
{
    if (m_CardDelay > 0 && Platform::GetTickCount() - m_CardStartTick > static_cast<uint32>(m_CardDelay)) {
        m_CurrentCard = m_PendingCard;
        m_CardDelay = 0;
        m_CardStartTick = 0xFFFFFFFFu;
    }
}

void CGUIWndCardLayout::AddChild(CGUIWnd* child, CGUIWnd* after, bool keepOnTop)
{
    if (child != nullptr)
        child->SetVisible(false, true, false);
    CGUIWnd::AddChild(child, after, keepOnTop);
}
