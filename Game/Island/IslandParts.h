#pragma once
// The island's owned neighbours whose own rules come later: the animal grid,
// the fertility object and the noria records.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <cstdint>

class CInOut;
class CIsland;

// The cells of the ambient animals over the island's rectangle, four 32-bit
// values per cell, which the herds read.
// TODO: the cells and their stored form come with the issue "AI engine in
// savegames, script reload with module revisions, the AI side of the hot
// swap, and herds"; only the rectangle is kept and nothing is saved.
class CAnimalGrid
{
public:
    CAnimalGrid(int32 width, int32 height) : m_Width(width), m_Height(height) {}
    bool Serialize(CInOut& /*ar*/) { return true; }
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

private:
    int32 m_Width;
    int32 m_Height;
};

// The island's fertility (the island record's CIslandFertility is the
// map's per-entry record, hence the name).
// TODO: the fertility values and their savegame members come with the
// norias and the island fertility (issue "Farms, fields, foresters and
// norias"); nothing is kept yet.
class CIslandGameFertility : public CAccess
{
public:
    explicit CIslandGameFertility(CIsland* island) : m_Island(island) {}
    bool Serialize(CInOut& /*ar*/) override { return true; }
    CIsland* GetIsland() const { return m_Island; }

private:
    CIsland* m_Island;
};

// One noria and the greening it spreads.
// TODO: its members come with the norias (issue "Farms, fields, foresters
// and norias"); it saves nothing yet.
struct SNoriaRecord {
    bool Serialize(CInOut& /*ar*/) { return true; }
};

// The noria influence of one tile.
struct SNoriaInfluence {
    int32 layer1 = 0;
    int32 layer2 = 0;
    int32 layer3 = 0;
    int32 max1 = 0;
    int32 max2 = 0;
    int32 max3 = 0;

    bool operator==(const SNoriaInfluence&) const = default;
    bool Serialize(CInOut& ar);
};
