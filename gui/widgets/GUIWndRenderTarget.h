#pragma once
// A render-target window: shows what the renderer draws into a GPU target of its own.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndRenderTarget : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 12;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndRenderTarget(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndRenderTarget(const char* accessId);

    ~CGUIWndRenderTarget() override;
    // Makes the GPU target of the window's size; false when the renderer
    // cannot. The window is in the element map's list while it has one.
    bool CreateTarget();
    void ReleaseTarget();
    int32 GetTargetHandle() const { return m_Target; }

private:
    int32 m_Target = -1;
};
