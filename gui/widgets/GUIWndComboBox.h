#pragma once
// A combo box: an input line with a list that drops down; its children count as the box for hit tests.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the type number, the default
// settings record and what the window base calls of the widget; the
// input line, an edit field of default settings, comes with the box.

#include "gui/core/GUIWnd.h"

class CGUIWndComboBox : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 7;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndComboBox(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndComboBox(const char* accessId);
};
