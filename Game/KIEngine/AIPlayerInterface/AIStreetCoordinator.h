#pragma once
// The computer player's street engineer. Its builders never lay streets
// themselves: they ask it to connect a building, to lay a pattern's street
// runs or a street through points, or to clear streets from a new site. It
// searches the path with the world's street planner, notes every waypoint's
// tile per island and hands the path to the street builder, which lays it for
// the player in the island's street kind.
//
// Why it is built this way:
// - The per-island tile lists only grow (duplicates kept): they answer
//   whether a tile is one of the player's own streets, also after a load.
// - Containers sit in an ordered map by island id, so saving and every walk
//   are in island order on every participant.
// - Everything runs synchronously inside the caller's step on the game thread.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "Components2/GOP/StreetBuilder.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <memory>
#include <vector>

class CAIFarmPositions;
class CAIPatternNode;

// One island's record of the streets the computer player ordered.
class AIStreetContainer : public CAccess {
public:
    AIStreetContainer() = default;
    explicit AIStreetContainer(int32 islandId) : m_IslandID(islandId) {}
    // "m_IslandID", "m_StreetList" (one "i" with "x" and "y" per tile).
    bool Serialize(CInOut& archive) override;

    int32 m_IslandID = -1;
    // The tile of every waypoint of every ordered path, in order of ordering.
    std::vector<POINT> m_StreetList;
};

class CAIStreetCoordinator : public CAIComponent {
public:
    CAIStreetCoordinator() = default;
    ~CAIStreetCoordinator() override;
    CAIStreetCoordinator(const CAIStreetCoordinator&) = delete;
    CAIStreetCoordinator& operator=(const CAIStreetCoordinator&) = delete;

    // "m_StreetContainer": "k" / "v" pairs in island order; reading merges.
    bool Serialize(CInOut& archive) override;

    // The island's container, made on first use. Never null.
    AIStreetContainer* GetStreetContainer(int32 islandId);
    // Notes the path's tiles under the island of its first waypoint and lays
    // it; nothing for an empty path or one starting on no island.
    void BuildStreetPath(const std::vector<CStreetPoint>& path, int32 streetKind);
    // True when the tile is in its island's list (island 0 off every island).
    bool IsOwnStreetTile(const POINT& tile);
    // Streets along the top edge (wide or square) or the left edge of the
    // tile rectangle, over the tiles without street in the player's area.
    void BuildStreetAlongEdge(const RECT& tiles);
    // From the farm towards the next street in one of the directions 0, 90,
    // 180, 270 degrees.
    void ConnectFarmToNextStreet(int32 farmHid, int32 direction);
    void ConnectBuildingToWarehouse(int32 hid);
    bool ConnectBuildingToward(int32 hid, const CFixedVector3& target);
    bool ConnectBuildings(int32 hidA, int32 hidB);
    // Runs of points at most one tile apart become streets; the result is
    // the last run's.
    bool BuildStreetThroughPoints(const std::vector<CFixedVector2>& positions);
    // The type-6 elements of the area's node chain along their edges.
    void BuildPatternStreets(const CAIFarmPositions& area);
    // The street nodes under the node's elements placed at the area (only
    // the reservation elements with the flag) are demolished.
    void RemoveStreetsUnderPattern(const CAIPatternNode* node, const CAIFarmPositions& area, bool reservationsOnly);
    // Appends the nodes of the square (half size in tiles) around the centre
    // that are not blocked and stand on the player's own or unclaimed ground.
    void CollectStreetNodesInSquare(int32 halfSize, std::vector<int32>& nodes, int64 centreX, int64 centreZ);
    // Demolishes the listed nodes on the player's own or unclaimed ground.
    void RemoveStreetNodes(const std::vector<int32>& nodes);

    // 12 for an island with a non-zero "Clime", 10 with 0, 0 without record.
    static int32 GetIslandStreetKind(int32 islandId);

    std::map<int32, std::unique_ptr<AIStreetContainer>> m_StreetContainer;

private:
    int32 PlayerID() const;
    // The planner's path search; a found path is built with the same kind.
    bool SearchAndBuild(const CFixedVector2& from, const CFixedVector2& to, int32 streetKind);
};
