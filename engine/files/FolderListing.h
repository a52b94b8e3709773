#pragma once
// Listing folders on disk by pattern. FindFiles walks a folder (optionally its
// sub-folders) and answers paths relative to the game folder; FindFilesInFolder
// answers the matches in one folder as full paths. Both list in the order the
// folder walk reports entries.

#include <vector>

#include "engine/base/ZQString.h"

// Appends the matches of a path with pattern ("data/config/gui/*.dlg") under the
// game folder, as relative paths; nothing when the folder or pattern is empty.
// withFolders also lists matching folders; withSubfolders searches below too.
void FindFiles(const CZQStringW& pathWithPattern, std::vector<CZQStringW>& results, bool withSubfolders,
               bool withFolders);

// Appends every entry of folder matching pattern, unfiltered ("." and ".."
// included when they match), as folder + "\" + name.
void FindFilesInFolder(const CZQStringW& folder, const CZQStringW& pattern, std::vector<CZQStringW>& results);
