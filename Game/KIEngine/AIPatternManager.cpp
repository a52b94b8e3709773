#include "Game/KIEngine/AIPatternManager.h"

bool CAIPatternManager::LoadPatterns()
{
    // TODO: needs the pattern file reader.
    return false;
}
