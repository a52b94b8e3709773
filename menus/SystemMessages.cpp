/*
 * Drives the panel that shows the clock state as one card of an icon beside a few notice labels,
 * and turns a click event into a floating message at the selection. The Show operations are built
 * from three helpers: one raises the frame unless the panel is hidden, one switches the icon's
 * card, one toggles a label. Only the hidden flag is kept here; windows are looked up by name at
 * each call.
 */
#include "menus/SystemMessages.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"

CSystemMessagesListener::CSystemMessagesListener() : CGUIListener(kMenuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CSystemMessagesListener::~CSystemMessagesListener()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 CSystemMessagesListener::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // Handler 1 is the only one served; for other ids the parameter is not read.
    if (DispatchHandlerNumber(message, 1) != 1)
        return -1;
    return OnClick(ParameterToInt(message.GetParameter(0)));
}

void CSystemMessagesListener::ShowFrame()
{
    if (m_PanelHidden)
        return;
    if (auto* frame = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString(kFrame)))
        frame->SetVisible(true);
}

void CSystemMessagesListener::SelectCard(const char* element)
{
    CGUIElementMap& map = GetGUIElementMap();
    // A missing element names no card: the icon stays as it is.
    CGUIWndLabel* label = nullptr;
    auto* icon = map.GetElementOrDummy<CGUIWndCardLayout>(CZQString(kIcon));
    if (!map.GetElement(CZQString(element), label) || icon == nullptr)
        return;
    // A timer left by the screenshot notice is cancelled first, or its end could take away the
    // card chosen here.
    icon->CancelTimedCard();
    icon->SetCurrentCard(label->GetAccessID());
}

void CSystemMessagesListener::SetLabelVisible(const char* element, bool visible)
{
    if (auto* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString(element)))
        label->SetVisible(visible);
}

// Without withInfo the info label is left as it is, not hidden; ShowPlay, ShowFastForward,
// ShowSlow, Reset and HideMessages are what clear it.
void CSystemMessagesListener::ShowPause(bool withInfo)
{
    ShowFrame();
    SelectCard(kPause);
    if (withInfo)
        SetLabelVisible(kPauseInfo, true);
}

void CSystemMessagesListener::ShowPlay()
{
    ShowFrame();
    SelectCard(kPlay);
    SetLabelVisible(kPauseInfo, false);
}

void CSystemMessagesListener::ShowFastForward()
{
    ShowFrame();
    SelectCard(kFastForward);
    SetLabelVisible(kPauseInfo, false);
}

void CSystemMessagesListener::ShowSlow()
{
    ShowFrame();
    SelectCard(kSlow);
    SetLabelVisible(kPauseInfo, false);
}

// The timer has to be set after SelectCard, which cancels a running one.
void CSystemMessagesListener::ShowScreenshot()
{
    ShowFrame();
    SelectCard(kScreenshot);
    SetLabelVisible(kScreenshot, false);
    // The icon shows its card again at every drawing, so the notice would
    // stay and the speed display, which waits for it, with it: the notice
    // gives the icon up after its time.
    if (auto* icon = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString(kIcon)))
        icon->SetTimedCard("", kScreenshotNoticeTime);
}

// The hidden flag survives a reset: while it is set, ShowFrame returns early and only the card and
// labels change.
void CSystemMessagesListener::Reset()
{
    ShowFrame();
    SelectCard(kPlay);
    SetLabelVisible(kPauseInfo, false);
    SetLabelVisible(kPostcardInfo, false);
}

// The hidden flag is not touched, so the next Show operation may bring the frame back.
void CSystemMessagesListener::HideMessages()
{
    if (auto* frame = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString(kFrame)))
        frame->SetVisible(false);
    SetLabelVisible(kPauseInfo, false);
    SetLabelVisible(kPostcardInfo, false);
}

void CSystemMessagesListener::ShowPostcardInfo()
{
    ShowFrame();
    SetLabelVisible(kPostcardInfo, true);
}

void CSystemMessagesListener::HidePostcardInfo()
{
    ShowFrame();
    SetLabelVisible(kPostcardInfo, false);
}

void CSystemMessagesListener::ShowPanel() { ShowFrame(); }

// The frame is hidden only on the change from shown to hidden, while false shows it at each call.
// The flag is stored even when no frame is found.
void CSystemMessagesListener::SetPanelHidden(bool hidden)
{
    auto* frame = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString(kFrame));
    if (hidden && !m_PanelHidden && frame != nullptr)
        frame->SetVisible(false);
    m_PanelHidden = hidden;
    if (!hidden && frame != nullptr)
        frame->SetVisible(true);
}

int32 CSystemMessagesListener::OnClick(int32 value)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    // An empty selection must leave here, since front() below needs at least one entry.
    if (world == nullptr || world->GetSelectionCount() == 0)
        return 1;
    CHandle* first = GetHandleByHID(world->GetSelection().front(), world);
    CIngameMessageFrame* frame = g_GameEngine != nullptr ? g_GameEngine->GetIngameMessageFrame() : nullptr;
    if (first != nullptr && frame != nullptr)
        frame->AddMessage(value, first->m_Position);
    return 1;
}
