/*
 * Builds an edit field that starts visible unless its settings carry the hidden flag, and
 * registers it with the parent.
 */
#include "gui/widgets/GUIWndEditfield.h"

CGUIWndEditfield::CGUIWndEditfield(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndEditfield::CGUIWndEditfield(const char* accessId) : CGUIWndEditfield(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
