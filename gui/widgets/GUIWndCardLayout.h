#pragma once
// A card layout: of its children only those whose access id is the current
// card name are shown; a card switch can wait for a delay.

#include "engine/base/ZQString.h"
#include "gui/core/GUIWnd.h"

class CConfigDocTemplate;

class CGUIWndCardLayout : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 10;
    // The card layout has no settings of its own.
    struct Params
    {
    };

    CGUIWndCardLayout(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndCardLayout(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndCardLayout(CConfigDocTemplate& doc);

    // The child whose access id is the name is shown, every other child hidden.
    void SetCurrentCard(const char* name);
    const CZQString& GetCurrentCard() const { return m_CurrentCard; }
    // A change to the card after the delay (ms) from now.
    void SetTimedCard(const char* name, int32 delay);
    void CancelTimedCard();
    // The card now (delay 0 or less, a pending switch cancelled) or after
    // the delay; the layout's own current or pending name may be passed.
    void ShowCard(const char* name, int32 delay);
    const CZQString& GetPendingCard() const { return m_PendingCard; }
    int32 GetCardDelay() const { return m_CardDelay; }
    uint32 GetCardStartTick() const { return m_CardStartTick; }
    // Shows the children of the current card and hides the others.
    void UpdateCards();

    bool OnCreate() override;
    // Every frame: the cards are chosen before the children draw.
    void Render(const RECT& clip) override;
    // The delayed switch.
    void DrawContent(const RECT& pixelClip) override;
    // A new child starts hidden.
    void AddChild(CGUIWnd* child, CGUIWnd* after = nullptr, bool keepOnTop = false) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;

private:
    CZQString m_CurrentCard;
    CZQString m_PendingCard;
    int32 m_CardDelay = 0;
    uint32 m_CardStartTick = 0xFFFFFFFFu;
};
