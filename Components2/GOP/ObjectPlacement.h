#pragma once
// A placement request: what is to be built (GUID, variation), where
// (position, direction), for whom and under which placement rules. The
// placement check fills in its result; creation builds from the same record.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CGUIDVariation;
class CIslandRecord;
class CPropertyDataContainer;

// A line that an object is aligned to: origin, unit direction and normal.
struct SAlignLine {
    CFixedVector2 m_Origin {2048, 2048};
    CFixedVector2 m_Direction {0, 4096};
    CFixedVector2 m_Normal {4096, 0};
};

class CObjectPlacement {
public:
    CObjectPlacement(int32 player, const CFixedVector3& position, int64 direction, int32 guid, int32 variation,
                     bool checkTerritory, bool autoAlign);
    // From a ready footprint (street planning, some computer-player builders):
    // the position is the shape's reference point, no variation is set.
    CObjectPlacement(const CAreaShape& shape, int32 buildBlockPrio, int32 player, int32 guid, int32 ignoreGroupID);

    void Init(int32 player, const CFixedVector3& position, int64 direction, int32 guid, int32 variation,
              bool checkTerritory, bool autoAlign);
    // Back to the defaults of the manager's check mask; asset, position,
    // result and the written lists stay.
    void Reset();
    void UpdateBuildBlockPrio();
    void ApplyBlockingRules();

    CGUIDVariation* m_Variation = nullptr;
    CIslandRecord* m_Island = nullptr;
    CPropertyDataContainer* m_Asset = nullptr;
    // The object's own footprint when the variation gives none.
    CAreaShape m_Footprint;
    int32 m_PlayerID = -1;
    int32 m_BuildBlockPrio = 0;
    int64 m_Direction = 0;
    CFixedVector3 m_Position;
    bool m_HasAlignLine = false;
    SAlignLine m_AlignLine;
    int32 m_AlignMode = 1;
    int32 m_IgnoreGroupID = -1;
    bool m_CheckTerritory = false;
    bool m_CheckLand = false;
    bool m_CheckBlockedTiles = false;
    bool m_CheckObjects = false;
    bool m_CheckCoast = false;
    bool m_AutoAlign = false;
    bool m_CheckIsland = false;
    bool m_OwnObjectsOnly = false;
    bool m_AllowUnowned = false;
    POINT m_StoneBaseCell {-1, -1};
    int32 m_SnapPartnerHID = 0;
    int32 m_IgnoreHID = 0;
    int32 m_Result = 0;
    std::vector<POINT> m_Tiles;
    // The footprint shapes moved to the position and turned by the direction.
    std::vector<CAreaShape> m_Shapes;
    // Lets the object test apply the asset's rule "OverCivilBuilding".
    bool m_CheckRule8 = true;
    // Vegetation under the footprint: 0 nature objects block, -1 grass
    // blocks, 1 neither vegetation nor streets are tested.
    int32 m_VegetationMode = 0;
};
