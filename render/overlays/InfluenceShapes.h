#pragma once
// The geometry of influence areas: circles, polygons and tile lists lying flat
// on the terrain in the x/z plane, grouped under the game's keys in shape sets.
// Shapes and sets come from the influence manager's pools and are never
// deleted while it lives.

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CCamera;
class CInfluenceManager;
class CRenderEngine;

struct SInfluencePoint
{
    float x = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(SInfluencePoint) == 8, "points travel as two floats");

// Areas and shape sets share one kind of the command interpreter's object
// table; this base tells them apart.
class CInfluenceTableEntry
{
public:
    virtual ~CInfluenceTableEntry() = default;
};

class CInfluenceShape
{
public:
    virtual ~CInfluenceShape() = default;
    // 0 circle, 1 polygon, 2 tile list.
    virtual int32 GetKind() const = 0;
    // Taken from the pool.
    virtual void OnAllocate() {}
    // About to go back to the pool.
    virtual void Clear() {}
    // 1 when the shape has an extent.
    virtual int32 GetBounds(SInfluencePoint& min, SInfluencePoint& max) const = 0;

    void Reset() { Clear(); }
};

class CInfluenceCircle : public CInfluenceShape
{
public:
    int32 GetKind() const override { return 0; }
    void Clear() override { x = z = radius = 0.0f; }
    int32 GetBounds(SInfluencePoint& min, SInfluencePoint& max) const override;

    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
};

class CInfluencePolygon : public CInfluenceShape
{
public:
    int32 GetKind() const override { return 1; }
    void Clear() override
    {
        outline.clear();
        triangles.clear();
    }
    int32 GetBounds(SInfluencePoint& min, SInfluencePoint& max) const override;
    // Ear clipping of the outline; true when triangles were produced.
    bool Triangulate();

    std::vector<SInfluencePoint> outline;
    std::vector<SInfluencePoint> triangles;
};

class CInfluenceTileList : public CInfluenceShape
{
public:
    int32 GetKind() const override { return 2; }
    void Clear() override
    {
        tileSize = 0.0f;
        origins.clear();
        triangles.clear();
    }
    int32 GetBounds(SInfluencePoint& min, SInfluencePoint& max) const override;
    // Six vertices a tile; false for an empty list.
    bool BuildTriangles();

    std::vector<SInfluencePoint> origins;
    float tileSize = 0.0f;
    std::vector<SInfluencePoint> triangles;
};

struct INFLUENCE_SHAPE_ENTRY
{
    CInfluenceShape* shape = nullptr;
    CInfluenceShape* secondShape = nullptr;
    uint32 params[2] = {0, 0};
};

class CInfluenceShapeSet : public CInfluenceTableEntry
{
public:
    // Null when the key is already held (nothing changes) or the kind is unknown (the entry stays).
    CInfluenceShape* AddShape(uint32 key, int32 kind);
    int32 RemoveShape(uint32 key);
    CInfluenceShape* ReplaceSecondShape(uint32 key, int32 kind);
    int32 SetShapeParams(uint32 key, const uint32 params[2]);
    // Every shape back to its pool; not stamped, the set goes back next.
    void Clear();
    int32 GetBounds(SInfluencePoint& min, SInfluencePoint& max, bool visibleOnly) const;

    // The names the effect configurations use for the same operations.
    CInfluenceShape* AddEntry(uint32 id, int32 kind) { return AddShape(id, kind); }
    int32 RemoveEntry(uint32 id) { return RemoveShape(id); }
    CInfluenceShape* SetSecondaryShape(uint32 id, int32 kind) { return ReplaceSecondShape(id, kind); }
    int32 SetEntryValues(uint32 id, const uint32 values[2]) { return SetShapeParams(id, values); }
    uint32& mode() { return flags; }

    CRenderEngine* engine = nullptr;
    // Bit 0: the shapes are ordered by depth (the renderer's flagged sets).
    uint32 flags = 0;
    std::map<uint32, INFLUENCE_SHAPE_ENTRY> entries;
    uint32 revision = 0;

private:
    CInfluenceManager* Manager() const;
    void Stamp();
};

// False only when the rectangle at height 0 lies wholly outside the camera's view.
bool IsRectVisible(const SInfluencePoint& min, const SInfluencePoint& max, CCamera* camera);
inline bool IsRectangleVisible(const SInfluencePoint& min, const SInfluencePoint& max, CCamera* camera)
{
    return IsRectVisible(min, max, camera);
}

// The active camera of the engine's camera manager, or null.
CCamera* InfluenceCamera(CRenderEngine* engine);
