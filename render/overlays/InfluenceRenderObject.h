#pragma once
// One influence area: the render object that command 175 hands to the
// influence renderer. It holds the game's description, two lists of shape
// sets, the square of the world its drawing covers and the stamps that tell
// whether a list's mask must be drawn again.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"
#include "render/overlays/InfluenceShapes.h"

#include <vector>

class CRenderTarget;

struct INFLUENCE_STYLE
{
    int32 blend = 0;
    float colourA[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourB[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The payload of commands 172 and 174.
struct INFLUENCE_AREA_DESC
{
    // 0 local area, 1 whole-map area.
    int32 mode = 0;
    INFLUENCE_STYLE style0;
    INFLUENCE_STYLE style1;
};
static_assert(sizeof(INFLUENCE_AREA_DESC) == 76, "the area description is 76 bytes");

struct INFLUENCE_LIST_ENTRY
{
    CInfluenceShapeSet* set = nullptr;
    int32 value = 0;
};

// One colour channel of one influence texture.
struct INFLUENCE_TARGET_SLOT
{
    CRenderTarget* texture = nullptr;
    int32 channel = 0;
    bool operator==(const INFLUENCE_TARGET_SLOT&) const = default;
};

class CInfluenceRenderObject : public CRenderObject, public CInfluenceTableEntry
{
public:
    CInfluenceRenderObject() = default;

    int32 GetMemoryUsage() override { return static_cast<int32>(sizeof(*this)); }
    int32 Init() { return 1; }
    // Description, bounds, stamps and both lists cleared, slots returned.
    int32 Reset() override;

    int32 AddShapeSet(CInfluenceShapeSet* set, int32 value, int32 list);
    void ClearShapeSets();
    // 1 when the area has a square to draw.
    int32 UpdateBounds(bool visibleOnly);
    bool IsListUpToDate(int32 list) const;
    bool AreAllSetsEmpty() const;
    bool IsSecondStyleNeutral() const;
    INFLUENCE_TARGET_SLOT GetTarget(int32 list) const;
    INFLUENCE_TARGET_SLOT AcquireTarget(int32 list);
    void ReleaseTargets();

    INFLUENCE_AREA_DESC description;
    std::vector<INFLUENCE_LIST_ENTRY> lists[2];
    float centreX = 0.0f;
    float centreZ = 0.0f;
    float extent = 0.0f;
    uint32 drawnStamp[2] = {0, 0};
    uint32 listStamp[2] = {0, 0};

private:
    CInfluenceManager* Manager() const;
};
