#pragma once
// The options card's data: what its bound controls send, the card's own
// handlers and the popup that asks to apply changed graphics choices.

#include "GUIDataWizardCard.h"

#include <set>
#include <string>
#include <vector>

// The keys of a bound options window (empty for any other name).
std::string OptionsPageKeys(const std::string& name);
// The card's show and hide handlers.
std::string OptionsCardKeys();
// The card's tab buttons and the card layout of its five panes, each pane
// holding its page's windows of names (the controls pane also the
// reset-keys button); the names written are added to laidOut.
std::string OptionsCardWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut,
                               const std::vector<std::string>& names);
// The top-level frame "POPUP_APPLY_GRAPHICS_SETTINGS".
std::string ApplyGraphicsSettingsPopup();
