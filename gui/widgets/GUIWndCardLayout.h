#pragma once
// A card layout: of its children only the current card is shown.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndCardLayout : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 10;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndCardLayout(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndCardLayout(const char* accessId);

    // The child whose access id is the name is shown, every other child hidden.
    void SetCurrentCard(const char* name);
    const CZQString& GetCurrentCard() const { return m_CurrentCard; }
    // A change to the card after the delay (ms) from now.
    void SetTimedCard(const char* name, int32 delay);
    void CancelTimedCard();
    const CZQString& GetPendingCard() const { return m_PendingCard; }
    int32 GetCardDelay() const { return m_CardDelay; }
    uint32 GetCardStartTick() const { return m_CardStartTick; }

private:
    CZQString m_CurrentCard;
    CZQString m_PendingCard;
    int32 m_CardDelay = 0;
    uint32 m_CardStartTick = 0xFFFFFFFFu;
};
