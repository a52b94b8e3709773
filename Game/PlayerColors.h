#pragma once
// The player-colour table: the colours a player may choose, in the order of
// the balancing's "PlayerColors". Their costs and names are read from the
// balancing records by the profiles and menus that show them.

#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "platform/PlatformTypes.h"

// The colour of the table entry; false (colour untouched) for an index
// outside the table or while no balancing is loaded.
inline bool GetPlayerColorByIndex(int32 index, uint32& colour)
{
    if (g_Balancing == nullptr || index < 0)
        return false;
    const std::vector<SBalancingPlayerColor>* colours = g_Balancing->GetPlayerColors();
    if (colours == nullptr || static_cast<size_t>(index) >= colours->size())
        return false;
    colour = static_cast<uint32>((*colours)[static_cast<size_t>(index)].m_Color);
    return true;
}
