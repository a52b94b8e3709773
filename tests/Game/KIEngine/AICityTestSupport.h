/*
 * Compares two rectangles edge by edge, turns one into text for a failure message and fills a city
 * zone from three values; the functions are inline so that several test sources can include the
 * header without duplicate definitions.
 */
#pragma once
// Small helpers of the city planner's and city builder's tests.

#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"
#include "platform/Rect.h"

#include <string>

namespace AICityTest
{

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

inline AICityZone Zone(const RECT& rect, bool centre, bool inUse = false)
{
    AICityZone zone;
    zone.m_Rect = rect;
    zone.m_bHasVillageCenter = centre;
    zone.m_bIsInUse = inUse;
    return zone;
}

} // namespace AICityTest
