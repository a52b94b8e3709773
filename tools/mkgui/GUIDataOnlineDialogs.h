#pragma once
// The main menu's online dialogs: the status window of the online tasks, the
// password dialog, the download of an account's profiles and the new profile
// with an online account, and the profile page's buttons that open the two.

#include <filesystem>
#include <string>

// The keys of a bound main-menu window that opens an online dialog (empty
// for any other name).
std::string OnlineDialogKeys(const std::string& name);
// "mainmenu_online.dlg".
bool WriteOnlineDialogs(const std::filesystem::path& root);
