#pragma once
// A button: a window that reacts to clicks and can toggle within a group.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndButton : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 2;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndButton(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndButton(const char* accessId);
    // The sound of a click on the disabled button, -1 for none.
    // TODO: the button's sound settings come with the button; it has none yet.
    int32 GetDisabledClickSound() const { return -1; }

protected:
    // For derived widgets: their constructor registers the whole window.
    CGUIWndButton(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* parent);
};
