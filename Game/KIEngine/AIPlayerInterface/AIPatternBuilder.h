#pragma once
// Stamps one building pattern onto the world at an origin: the central
// building, the street runs, and the reserved rectangles that the farm
// builder fills later, all tagged with a fresh pattern id.
//
// Why it is built this way:
// - An id is used up as soon as a node is stamped, whatever fails later, so
//   ids never repeat within a player's game (they are saved).
// - Reservations and problem ids only grow; the farm builder walks the
//   reservations of one placement by id.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CAIPattern;
class CAIPatternNode;

// A rectangle a pattern placement keeps free: kind 1 for a farm (the street
// direction tells the side where the farm meets its street), 2 for a
// production building.
class CAIAreaReservation : public CAccess {
public:
    CAIAreaReservation() = default;
    CAIAreaReservation(int32 id, int32 type, const RECT& farmRect, int32 streetDirection)
        : m_Type(type), m_FarmRect(farmRect), m_ID(id), m_StreetDirection(streetDirection)
    {
    }
    // "m_FarmRect", "m_ID", "m_StreetDirection", "m_Type".
    bool Serialize(CInOut& archive) override;

    int32 m_Type = 0;
    // World units (20.12, low 32 bits), the element's corners in its order.
    RECT m_FarmRect {0, 0, 0, 0};
    int32 m_ID = -1;
    int32 m_StreetDirection = 0;
};

class CAIPatternBuilder : public CAIComponent {
public:
    // The pattern buildings' object type (the warehouse of a placement).
    static constexpr int32 kCentralBuildingGUID = 35100;
    // Element types of a node.
    static constexpr int32 kElementFarm = 1;
    static constexpr int32 kElementProduction = 2;
    static constexpr int32 kElementCentralBuilding = 5;
    static constexpr int32 kElementStreet = 6;

    // "m_CurrentUniqueID", "m_AIAreas", "m_ProblemPatterns".
    bool Serialize(CInOut& archive) override;

    // Stamps the node's elements with the pattern's size centred at the
    // origin on the island; the new id, or -1 for a null node or a central
    // building that cannot be placed.
    int32 BuildPattern(int32 islandId, const CAIPattern* pattern, const CAIPatternNode* node,
                       const CFixedVector3& origin);
    int32 NextUniqueID() { return ++m_CurrentUniqueID; }
    // The first reservation of the id; null when none.
    CAIAreaReservation* FindReservation(int32 id);
    // The next reservation of the id after the given one; null when none.
    CAIAreaReservation* FindNextReservation(int32 id, const CAIAreaReservation* after);
    // The element rectangle (pattern tiles) in world units around the origin.
    static RECT GetElementWorldRect(const CAIPattern* pattern, const CFixedVector3& origin, int32 x1, int32 z1,
                                    int32 x2, int32 z2);
    // The offset of the element rectangle's centre from the pattern's centre.
    static CFixedVector3 GetElementCentre(const CAIPattern* pattern, int32 x1, int32 z1, int32 x2, int32 z2);

    std::vector<int32> m_ProblemPatterns;
    std::vector<CAIAreaReservation> m_AIAreas;
    int32 m_CurrentUniqueID = 0;

private:
    // Pass 1 for one element; false when the building cannot be placed.
    bool BuildCentralBuilding(int32 islandId, const CAIPattern* pattern, const RECT& element,
                              const CFixedVector3& origin);
};
