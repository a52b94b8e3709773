#pragma once
// The main menu's web dialog: the start card's button that opens it
// and the templates of its rows (screenshots, savegames, scenarios).

#include <string>
#include <utility>
#include <vector>

// The keys of a bound main-menu window of the web dialog (empty for any other name).
std::string WebDialogKeys(const std::string& name);
// The rows' templates of the three lists, one file each (file name, text).
std::vector<std::pair<std::string, std::string>> WebSlotTemplates();
