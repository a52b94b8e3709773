#pragma once
// A box layout: a window that flows its visible children into rows or
// columns inside its client rectangle, a fixed count per line or wrapping
// when a child would leave it, from any corner. It draws nothing itself.

#include "gui/core/GUIWnd.h"

class CConfigDocTemplate;

struct CGUIBoxLayoutSetting
{
    // 1: the lines are columns; anything else: rows.
    uint8 m_LineOrder = 1;
    int32 m_LineCount = 1;
    int32 m_XSpace = 0;
    int32 m_YSpace = 0;
    uint8 m_LeftToRight = 1;
    uint8 m_TopToBottom = 1;
    uint8 m_WrapBySpace = 0;
};

class CGUIWndBoxLayout : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 6;
    using Params = CGUIBoxLayoutSetting;

    CGUIWndBoxLayout(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndBoxLayout(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndBoxLayout(CConfigDocTemplate& doc);

    const CGUIBoxLayoutSetting& GetBoxSetting() const { return m_Setting; }
    // The TOP_TO_BOTTOM flag; the children are placed again.
    void SetTopToBottom(bool on)
    {
        m_Setting.m_TopToBottom = on ? 1 : 0;
        Arrange();
    }
    // Places the visible children.
    void Arrange();
    // Moves the children so the mirrored sides start at 0, then fits the
    // window around them as the window base does.
    void FitToChildren(int32 mode, int32 anchor, int32 maxWidth, int32 maxHeight, int32 minWidth, int32 minHeight,
                       bool rectMode) override;

    bool OnCreate() override;
    // Every frame, once the children are where their own updates put them.
    void Render(const RECT& clip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;

private:
    CGUIBoxLayoutSetting m_Setting;
};
