#pragma once
// The user's own folders on the XDG rules. The game asks the system for two
// special folders (application data and documents) and builds its structure
// on top; here those two, the configuration home that holds the small value
// stores, and the runtime folder that holds the single-instance lock.
// Variables that are set but not absolute are ignored, as the XDG rules ask.
// Folders come back as native paths without a trailing "/", in UTF-16 for the
// engine's wide paths (lossless for names that are no UTF-8).

#include <string>

#include "platform/PlatformTypes.h"

namespace Platform
{

// $XDG_DATA_HOME, else $HOME/.local/share. False when neither is usable.
bool GetUserDataHome(std::u16string& folder);
// $XDG_CONFIG_HOME, else $HOME/.config.
bool GetUserConfigHome(std::u16string& folder);
// $XDG_DOCUMENTS_DIR, else the entry of user-dirs.dirs in the configuration
// home, else $HOME/Documents.
bool GetUserDocumentsDir(std::u16string& folder);
// $XDG_RUNTIME_DIR, else a private folder /tmp/runtime-<uid> (made with mode
// 0700 and checked to be ours, not a link).
bool GetUserRuntimeDir(std::string& folder);

enum class EMakeFolderResult
{
    Created,
    // The folder above is missing (the only case worth climbing the path for).
    ParentMissing,
    // Exists already, or any other refusal.
    Failed,
};

// Creates one folder (either separator; case-insensitive lookup of the
// existing components as elsewhere in the file layer).
EMakeFolderResult MakeFolder(const WCHAR* path);

} // namespace Platform
