#pragma once
// The computer player's builder for shore buildings: trading posts,
// shipyards and other coast buildings stand on the fixed coast positions of
// an island's record; coastal warehouses on its warehouse sites near the
// player's trading post. The warehouses it knows are kept so that later
// buildings can be joined to them by street.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/FixedVector.h"

#include <map>

class CIsland;

// Ground positions ordered by the sum of their two components: two positions
// of equal sum are one key.
struct SGroundSumLess {
    bool operator()(const CFixedVector2& a, const CFixedVector2& b) const { return a.m_x + a.m_z < b.m_x + b.m_z; }
    bool operator()(const CFixedVector3& a, const CFixedVector3& b) const { return a.m_x + a.m_z < b.m_x + b.m_z; }
};

class CAICoastBuilding : public CAIComponent {
public:
    bool Serialize(CInOut& archive) override;

    // A warehouse of the type on a coastal warehouse site near the player's
    // trading post; its HID (-1 when creation failed), 0 when no site fits.
    int32 BuildCoastWaterWarehouse(int32 islandId, int32 guid);
    // The best placeable coast position for the type, or -1.
    int32 FindCoastBuildingPosition(int32 islandId, int32 guid);
    // The type on that coast position: its HID, 0 when refused.
    int32 BuildCoastBuilding(int32 islandId, int32 guid, int32 coastPositionIndex);
    // 0 to 12: closer to the player's first trading post or markethouse
    // within 12 tiles rates higher.
    int32 RateCoastPosition(int32 islandId, int32 guid, int32 coastPositionIndex);
    // The water spot 6 tiles off the coast position, or (0, 0).
    void FindCoastSpot(int32 islandId, int32 index, const CAIScriptReference& x, const CAIScriptReference& y);
    int32 CountIslandCoastPositions(int32 islandId);
    void RegisterCoastWarehouse(int32 hid);
    // Joins the building by street to a registered warehouse within 13 tiles.
    void ConnectToCoastWarehouse(int32 hid);
    // A coast position for a new trading post near the player's markethouses
    // and market places, or -1.
    int32 FindTradingPostPosition(const CIsland* island);

    // Value 0 when registered; entries of 4 or more are not connected to.
    std::map<CFixedVector2, int32, SGroundSumLess> m_ConnectedCoastBuilding;

private:
    int32 PlayerID() const;
};
