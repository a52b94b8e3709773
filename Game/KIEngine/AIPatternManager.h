#pragma once
// The computer players' building patterns, loaded once with the world.

#include "platform/PlatformTypes.h"

// TODO: the pattern files, their reading and the look-ups are not built.
class CAIPatternManager {
public:
    // Reads the fixed list of pattern files; false when none was read.
    bool LoadPatterns();
};
