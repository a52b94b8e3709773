#pragma once
// Small topologies drawn as rows of text for the path-planner tests.

#include "pathplanner/TopologyContainer.h"

#include <string>
#include <vector>

// '#' blocked, '.' free (0), 'a'..'z' connector cells of players 0..25, a digit its value.
inline uint32 CostOfChar(char c)
{
    if (c == '#')
        return kBlockedCost;
    if (c == '.')
        return 0;
    if (c >= 'a' && c <= 'z')
        return kFirstBlockedCost + static_cast<uint32>(c - 'a');
    return static_cast<uint32>(c - '0');
}

inline void Fill(CTopologyContainer& topology, const std::vector<std::string>& rows)
{
    topology.Create(static_cast<int32>(rows[0].size()), static_cast<int32>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            topology.SetCost(static_cast<int32>(x), static_cast<int32>(y), CostOfChar(rows[y][x]));
}
