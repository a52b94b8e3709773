#pragma once
// A label: a window that shows a text, a picture or an icon.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndLabel : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 1;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndLabel(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndLabel(const char* accessId);

    // Shows the text of the GUID and scrolls the parent back to its start.
    // TODO: the text element that lays the text out comes with the label.
    void SetTextGUID(int32 guid, bool flag);
    int32 GetTextGUID() const { return m_TextGUID; }

private:
    int32 m_TextGUID = -1;
};
