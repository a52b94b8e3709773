#pragma once
// The options card's data: what its bound controls send, the card's own
// handlers and the popup that asks to apply changed graphics choices.

#include <string>

// The keys of a bound options window (empty for any other name).
std::string OptionsPageKeys(const std::string& name);
// The card's show and hide handlers and its reset-keys button.
std::string OptionsCardKeys();
std::string OptionsCardWindows();
// The top-level frame "POPUP_APPLY_GRAPHICS_SETTINGS".
std::string ApplyGraphicsSettingsPopup();
