#pragma once
// Per-user folders. Two roots: the settings root below the user's
// application-data folder (settings file, profiles, logs) and the documents
// root below the user's documents folder (savegames, screenshots, scenarios,
// benchmark results), whose own name the caller passes (the localised product
// name). The path functions only compose texts; nothing is created until a
// caller that writes asks CreateFolder. Paths carry no trailing separator.
//
// The two system folders are native Linux paths ("/home/..."); the game's own
// parts are appended with "\" as everywhere in the engine, and the file layer
// accepts both separators.

#include "engine/base/ZQString.h"

// The process-wide name of the user scenario folder, "scenarios" from the start.
extern CZQStringW g_UserScenarioFolderName;

// The user's application-data folder, or "\" when the system names none.
CZQStringW GetAppDataFolder();
// GetAppDataFolder + "\Tessaly\Quorvessa".
CZQStringW GetUserSettingsFolder();
CZQStringW GetConfigFolder();
CZQStringW GetProfilesFolder();
CZQStringW GetLogsFolder();
// The user's documents folder + "\" + name; GetUserSettingsFolder (without
// the name) when the system names no documents folder.
CZQStringW GetUserDocumentsFolder(const CZQStringW& name);
CZQStringW GetScreenshotsFolder(const CZQStringW& name);
CZQStringW GetSavegamesFolder(const CZQStringW& name);
CZQStringW GetScenariosFolder(const CZQStringW& name);
CZQStringW GetBenchmarkFolder(const CZQStringW& name);
// GetUserDocumentsFolder + "\" + g_UserScenarioFolderName.
CZQStringW GetUserScenarioFolder(const CZQStringW& name);

// Creates the folder and every missing folder above it. True only when this
// call created the folder itself; an existing folder gives false.
bool CreateFolder(const CZQStringW& path);
