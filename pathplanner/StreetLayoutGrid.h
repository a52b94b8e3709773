#pragma once
// The street layout search: the cells a new street between two cells should
// take, found best first in a 48 x 48 window around them.
//
// The step costs favour one L-shaped course (first along one axis, then the
// other), a corridor keeps the route near that course, and crossing cells
// are jumped over in one move so that a street passes straight across
// another. The records live in a fixed block that the owner provides.

#include "pathplanner/TopologyContainer.h"
#include "platform/Rect.h"

#include <vector>

class CStreetLayoutGrid
{
public:
    static constexpr int32 kSide = 48;
    // Cell values the search reads.
    static constexpr uint32 kCrossingClosedToX = 0xFFFFFFDCu;
    static constexpr uint32 kCrossingClosedToY = 0xFFFFFFDDu;
    static constexpr uint32 kCrossing = 0xFFFFFFDEu;

    // The cells from (x0, y0) to (x1, y1), both included, into route; false
    // (route unchanged) when an end lies outside the window or no route fits
    // the window and the corridor. Bit 0 of verticalFirst prefers closing the
    // y distance first.
    bool PlanLayout(int32 x0, int32 y0, int32 x1, int32 y1, const CTopologyContainer& topology, int32 margin,
                    std::vector<POINT>& route, int32 maxCrossing, int32 verticalFirst);

private:
    struct SRecord
    {
        uint32 m_G;
        int32 m_Handle;
        uint8 m_ParentX;
        uint8 m_ParentY;
    };

    SRecord m_Records[kSide * kSide];
    // The route collected from the end back to the start, reused between calls.
    std::vector<POINT> m_Collected;
};
