/*
 * Appends to the caller's list the parts of the visible rectangles that lie inside the given world
 * rectangle.
 */
#include "al/ALObjectLayer.h"

#include <algorithm>

void CALObjectLayer::GetVisibleTileRects(const RECT& world, std::vector<RECT>& out) const
{
    for (const RECT& rect : m_VisibleRects) {
        const RECT clipped {std::max(rect.left, world.left), std::max(rect.top, world.top),
                            std::min(rect.right, world.right), std::min(rect.bottom, world.bottom)};
        // Rectangles that merely touch the world's edge are dropped.
        if (clipped.left < clipped.right && clipped.top < clipped.bottom)
            out.push_back(clipped);
    }
}
