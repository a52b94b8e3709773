// A level's morale statistics of one player on the island, as the
// residents' talk and the economy reports read them.

#include "Game/Island/Island.h"

// The level's morale malus less its bonus; (out) its count of missing
// metropolis goods.
int32 CIsland::GetLevelStatistics(int32 player, int32 level, int32& demandsMissing) const
{
    // Outside the tables the out value keeps what the caller put there.
    if (player < 0 || player >= RESIDENT_PLAYER_COUNT || level < 0 || level >= LEVEL_COUNT)
        return 0;
    demandsMissing = m_LevelTables[LEVEL_MORALE_DEMANDS_MISSING][level][player];
    return m_LevelTables[LEVEL_MORALE_MALUS][level][player] - m_LevelTables[LEVEL_MORALE_BONUS][level][player];
}
