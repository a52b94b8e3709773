/*
 * Holds back a menu action until the player answers a question. Show parks a copy of the
 * listener's current message, fills in the dialog and returns true, so the handler stops there.
 * Confirm sends the copy to the same listener; its handler calls Show again, which now returns
 * false, and the action runs. The free functions all use the one keeper instance, so one question
 * can wait at a time.
 */
#include "gui/core/DelayedActions.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"

namespace
{
struct SSafetyDialogElements
{
    const char* m_Frame;
    const char* m_Label;
    const char* m_Card;
};

// Indexed by mode: 2 and 3 share the frame and label of mode 0 and differ only in the card.
constexpr SSafetyDialogElements kModes[] = {
    {"SAFETY_CHECK_DIALOG", "SAFETY_QUESTION", "SAFETY_CHECK_INFO_PANEL"},
    {"REQUESTER_DIALOG", "REQUESTTEXT_LABEL", "SAFETY_CHECK_INFO_PANEL"},
    {"SAFETY_CHECK_DIALOG", "SAFETY_QUESTION", "SAFETY_CHECK_OK_ONLY_PANEL"},
    {"SAFETY_CHECK_DIALOG", "SAFETY_QUESTION", "SAFETY_CHECK_CANCEL_ONLY_PANEL"},
};
constexpr const char* kCardLayout = "SAFETY_CHECK_MAIN_CARDLAYOUT";
} // namespace

bool CDelayedActionKeeper::Show(const CGUIEventParams* params, CGUIListener* listener, int32 mode)
{
    if (listener == nullptr || listener->GetCurrentMessage() == nullptr)
        return true;
    const CGUIListenerMessage& current = *listener->GetCurrentMessage();
    const std::string question = current.GetParameter(0);
    // While a question waits, a second guarded action is refused: acting at
    // once would let it pass unasked. Only the parked message, sent again
    // on the confirmation, acts.
    if (m_Pending)
        return !m_Redelivering;
    // Without a question in parameter 0 there is nothing to ask, so the handler acts at once.
    if (question.empty())
        return false;
    m_Pending = true;
    m_Message = current;
    m_Params = params != nullptr ? *params : CGUIEventParams(-1, -1, nullptr, nullptr);
    m_Listener = listener;

    // A mode outside the table asks with the dialog of mode 0.
    const SSafetyDialogElements& elements = kModes[mode >= 0 && mode < 4 ? mode : 0];
    CGUIElementMap& map = GetGUIElementMap();
    if (auto* cards = map.GetElementOrDummy<CGUIWndCardLayout>(CZQString(kCardLayout))) {
        cards->SetCurrentCard(elements.m_Card);
        cards->CancelTimedCard();
    }
    if (auto* frame = map.GetElementOrDummy<CGUIWndFrame>(CZQString(elements.m_Frame)))
        frame->SetVisible(true, true, false);
    // The question is passed as a text number: parameter "42" shows the text with GUID 42.
    if (auto* label = map.GetElementOrDummy<CGUIWndLabel>(CZQString(elements.m_Label)))
        label->SetTextGUID(CGUIListener::ParameterToInt(question), false);
    return true;
}

void CDelayedActionKeeper::Confirm()
{
    // Cancel keeps m_Listener, so after it m_Pending alone stops a late confirmation.
    if (!m_Pending || m_Listener == nullptr) {
        m_Pending = false;
        return;
    }
    // Still pending while the handler runs again, so it acts this time.
    m_Redelivering = true;
    // If m_Pending were cleared before this call, Show would park the message and ask again.
    m_Listener->OnListenerMessage(m_Message, m_Params);
    m_Redelivering = false;
    m_Pending = false;
}

void CDelayedActionKeeper::ForgetListener(const CGUIListener* listener)
{
    if (listener == nullptr || m_Listener != listener)
        return;
    m_Pending = false;
    m_Listener = nullptr;
}

bool ShowSafetyCheckDialog(const CGUIEventParams* params, CGUIListener* listener, int32 mode)
{
    return CDelayedActionKeeper::GetInstance()->Show(params, listener, mode);
}

void ConfirmDelayedAction() { CDelayedActionKeeper::GetInstance()->Confirm(); }

void CancelDelayedAction() { CDelayedActionKeeper::GetInstance()->Cancel(); }
