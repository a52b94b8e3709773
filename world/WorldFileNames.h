#pragma once
// Island file names of world files and savegames. The names come from maps,
// savegames and downloaded worlds, so they choose which file is opened: a
// name is only ever taken relative to the world's own folder (or its own
// container) or to the game folder, the root of the maps. Absolute paths,
// drive letters, ".." and members of other containers are refused; the
// loader treats a refused name like a missing file.

#include "engine/base/ZQString.h"

// Whether the name may be opened at all (the rules above, without looking
// at the disk). worldPath may be null or empty when no world is known.
bool IsSafeIslandFileName(const char* worldPath, const char* fileName);

// The file to open for an island file name of the world at worldPath: the
// first that exists of the world's container member, the file beside the
// world and the file below the game folder. False for a refused name and
// when none exists.
bool ResolveIslandFileName(const char* worldPath, const char* fileName, CZQString& resolved);
