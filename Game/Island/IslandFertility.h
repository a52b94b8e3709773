#pragma once
// The island's fertility: the productivity percent that a farm gets from the
// zone its fields stand in (the island's fertilities, its desert tiles) and
// from the water that norias spread there. It keeps nothing of its own; the
// numbers come from the balancing block "Fertilityinfo" and the island.
//
// Named apart from the island record's CIslandFertility, which is one entry
// of the map's fertility list.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CInOut;
class CIsland;

class CIslandGameFertility : public CAccess
{
public:
    explicit CIslandGameFertility(CIsland* island) : m_Island(island) {}
    // The element "m_IslandFertility" stays empty.
    bool Serialize(CInOut& /*ar*/) override { return true; }
    CIsland* GetIsland() const { return m_Island; }

    // The productivity percent of a farm's fields for a fertility kind
    // (0..18, others give 0) over a divisor of needed fields (0 reads as 100)
    // and a noria weight; cultivating fields count into extra (the share that
    // they add). Sets every field's harvest look to its growth rate.
    int32 GetFieldProductivity(int32 fertility, const std::vector<int32>& fieldHIDs, int32 divisor,
                               int32 noriaWeight, int32& extra) const;
    // The same for planned tiles (a forester's used cells), always fertile.
    int32 GetTileProductivity(const std::vector<POINT>& tiles, int32 divisor, int32 noriaWeight) const;

private:
    struct SZoneValue {
        int32 m_Base = 0;
        int32 m_Noria = 0;
    };
    // The base and noria part of one tile in a zone row of "Fertilityinfo".
    SZoneValue ValueAt(const POINT& tile, bool fertile, bool desertCounts, int32 noriaWeight) const;

    CIsland* m_Island;
};
