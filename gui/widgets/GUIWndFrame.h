#pragma once
// A frame: a dialog window that can be modal or a pop-up.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndFrame : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 11;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndFrame(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndFrame(const char* accessId);

    // Set or clear the frame bits of the window flags.
    // TODO: the frame's modal and pop-up states that follow them come with the frame.
    void SetModal(bool on) { SetFlag(CGUIWndCreateParams::kFlagFrameModal, on); }
    void SetPopup(bool on) { SetFlag(CGUIWndCreateParams::kFlagFramePopup, on); }
};
