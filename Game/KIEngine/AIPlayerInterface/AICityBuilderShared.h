#pragma once
// What the city builder's two source files share: the world, the draw, the
// tile rectangles and the common steps of placing and creating a building.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CAIComputer;
class CAIPattern;
class CAIPatternNode;
class CHandle;
class CWorldManager;

namespace AICityBuild
{

// One building to place: the request's values and the creation's source reference.
struct SBuildRequest {
    SBuildRequest(int32 guid, const CFixedVector3& position, int64 direction, bool checkTerritory, int32 line,
                  const char* function)
        : m_GUID(guid), m_Position(position), m_Direction(direction), m_CheckTerritory(checkTerritory), m_Line(line),
          m_Function(function)
    {
    }

    int32 m_GUID = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    // The two request flags.
    bool m_CheckTerritory = false;
    bool m_AutoAlign = true;
    // Keeps the height the caller gave instead of the ground's at the tested position.
    bool m_KeepHeight = false;
    int32 m_Variation = 0;
    const char* m_File = "Game/KIEngine/AIPlayerInterface/AICityBuilder";
    int32 m_Line = 0;
    const char* m_Function = "";
};

CWorldManager* World();
uint32 NextDraw();
// Half-open areas: rectangles that only touch do not overlap.
bool Overlaps(const RECT& a, const RECT& b);
RECT Normalised(RECT rect);
// Grows bounds by rect; the first rect sets it.
void Grow(RECT& bounds, bool& any, const RECT& rect);
// The definition's levels: the main node, then each first child.
std::vector<CAIPatternNode*> Levels(const CAIPattern& definition);
// The placement test; the position it reports (with the ground's height
// unless the request keeps its own) and its direction.
bool TestPlacement(CAIComputer& owner, const SBuildRequest& build, CFixedVector3& reported, int64& direction);
// The creation at the tested position; the new HID, -1 or 0 on failure.
int32 CreateBuilding(CAIComputer& owner, const SBuildRequest& build, const CFixedVector3& position, int64 direction);
// The island's building time stamp for a new object.
void StampIslandOf(CHandle* object);
// The footprint of variation 0 in whole tiles on the two ground axes; false
// without the variation.
bool FootprintTiles(int32 guid, int32& width, int32& depth);

} // namespace AICityBuild
