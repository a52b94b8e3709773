/*
 * Computes x/z bounds and triangle lists for the influence shapes, and keeps those shapes in keyed
 * sets. A set borrows its shapes from the influence manager, reached through the engine pointer,
 * and gives them back when an entry is removed or the set is cleared. Successful edits to a set's
 * entries finish by taking a new revision from that manager. Bounds flow upward: each shape
 * reports its own rectangle, and the set merges them, optionally dropping those the active camera
 * cannot see.
 */
#include "render/overlays/InfluenceShapes.h"

#include "platform/D3DXMath.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/EarClipping.h"
#include "render/overlays/InfluenceManager.h"

#include <algorithm>

namespace
{
constexpr float kFloatMax = 3.4028235e38f;

// Returns 0 and leaves min and max untouched when there are no points. The size widens only the
// max side, because a tile's origin is its low corner: origins (0,0) and (4,0) with size 2 give
// (0,0) to (6,2).
int32 PointBounds(const std::vector<SInfluencePoint>& points, float size, SInfluencePoint& min, SInfluencePoint& max)
{
    if (points.empty())
        return 0;
    min = max = points.front();
    for (const SInfluencePoint& p : points) {
        min.x = std::min(min.x, p.x);
        min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x);
        max.z = std::max(max.z, p.z);
    }
    max.x += size;
    max.z += size;
    return 1;
}
} // namespace

int32 CInfluenceCircle::GetBounds(SInfluencePoint& min, SInfluencePoint& max) const
{
    min = {x - radius, z - radius};
    max = {x + radius, z + radius};
    return 1;
}

int32 CInfluencePolygon::GetBounds(SInfluencePoint& min, SInfluencePoint& max) const
{
    return PointBounds(outline, 0.0f, min, max);
}

bool CInfluencePolygon::Triangulate()
{
    if (outline.size() < 3)
        return false;
    triangles.clear();
    // Ear clipping yields at most n - 2 triangles, so three vertices per outline point is always
    // enough: 5 points need 9 and reserve 15.
    triangles.reserve(outline.size() * 3);
    std::vector<float> xz;
    xz.reserve(outline.size() * 2);
    for (const SInfluencePoint& p : outline) {
        xz.push_back(p.x);
        xz.push_back(p.z);
    }
    // The indices count points, not floats in xz, so they address the outline directly.
    for (int32 index : EarClipping::Triangulate(xz))
        triangles.push_back(outline[static_cast<size_t>(index)]);
    return !triangles.empty();
}

int32 CInfluenceTileList::GetBounds(SInfluencePoint& min, SInfluencePoint& max) const
{
    return PointBounds(origins, tileSize, min, max);
}

bool CInfluenceTileList::BuildTriangles()
{
    if (origins.empty())
        return false;
    triangles.clear();
    triangles.reserve(origins.size() * 6);
    const float s = tileSize;
    for (const SInfluencePoint& o : origins) {
        // Two triangles share the diagonal from (x+s, z) to (x, z+s) and wind the same way.
        const SInfluencePoint quad[6] = {
            {o.x, o.z}, {o.x + s, o.z}, {o.x, o.z + s}, {o.x, o.z + s}, {o.x + s, o.z}, {o.x + s, o.z + s}};
        triangles.insert(triangles.end(), quad, quad + 6);
    }
    return true;
}

CInfluenceManager* CInfluenceShapeSet::Manager() const
{
    // Null without an engine or when the manager is not of the expected type, so callers check the
    // result.
    return engine != nullptr ? dynamic_cast<CInfluenceManager*>(engine->GetManager(MANAGER_INFLUENCE)) : nullptr;
}

void CInfluenceShapeSet::Stamp()
{
    if (CInfluenceManager* manager = Manager())
        revision = manager->TakeRevision();
}

CInfluenceShape* CInfluenceShapeSet::AddShape(uint32 key, int32 kind)
{
    // Tested before the map is touched, since overwriting an existing entry would lose its pooled
    // shapes.
    if (entries.count(key))
        return nullptr;
    CInfluenceManager* manager = Manager();
    INFLUENCE_SHAPE_ENTRY& entry = entries[key];
    entry.shape = manager != nullptr ? manager->AllocateShape(kind) : nullptr;
    Stamp();
    return entry.shape;
}

int32 CInfluenceShapeSet::RemoveShape(uint32 key)
{
    const auto found = entries.find(key);
    if (found == entries.end())
        return 0;
    if (CInfluenceManager* manager = Manager()) {
        // Both shapes go back before the erase, which destroys the only pointers the set holds to
        // them.
        manager->FreeShape(found->second.secondShape);
        manager->FreeShape(found->second.shape);
    }
    entries.erase(found);
    Stamp();
    return 1;
}

// The key must already exist. The old second shape is released first, so pointers to it must not
// be kept, and a null result leaves the entry without one.
CInfluenceShape* CInfluenceShapeSet::ReplaceSecondShape(uint32 key, int32 kind)
{
    const auto found = entries.find(key);
    if (found == entries.end())
        return nullptr;
    CInfluenceManager* manager = Manager();
    if (manager != nullptr)
        manager->FreeShape(found->second.secondShape);
    found->second.secondShape = manager != nullptr ? manager->AllocateShape(kind) : nullptr;
    Stamp();
    return found->second.secondShape;
}

int32 CInfluenceShapeSet::SetShapeParams(uint32 key, const uint32 params[2])
{
    const auto found = entries.find(key);
    // An entry whose first shape is null refuses parameters, even if it has a second shape.
    if (found == entries.end() || found->second.shape == nullptr)
        return 0;
    found->second.params[0] = params[0];
    found->second.params[1] = params[1];
    Stamp();
    return 1;
}

void CInfluenceShapeSet::Clear()
{
    CInfluenceManager* manager = Manager();
    for (auto& [key, entry] : entries) {
        if (manager != nullptr) {
            manager->FreeShape(entry.secondShape);
            manager->FreeShape(entry.shape);
        }
    }
    entries.clear();
}

int32 CInfluenceShapeSet::GetBounds(SInfluencePoint& min, SInfluencePoint& max, bool visibleOnly) const
{
    // A camera is required even when visibleOnly is false; without one the result is 0.
    CCamera* camera = InfluenceCamera(engine);
    if (camera == nullptr || entries.empty())
        return 0;
    // Starts inverted so that the first accepted rectangle replaces both corners.
    SInfluencePoint low {kFloatMax, kFloatMax};
    SInfluencePoint high {-kFloatMax, -kFloatMax};
    for (const auto& [key, entry] : entries) {
        for (const CInfluenceShape* shape : {entry.shape, entry.secondShape}) {
            SInfluencePoint a, b;
            if (shape == nullptr || shape->GetBounds(a, b) != 1)
                continue;
            if (visibleOnly && !IsRectVisible(a, b, camera))
                continue;
            low = {std::min(low.x, a.x), std::min(low.z, a.z)};
            high = {std::max(high.x, b.x), std::max(high.z, b.z)};
        }
    }
    // Corners still at their starting values mean no shape was accepted, and the caller's min and
    // max stay unwritten.
    const bool lowMoved = low.x != kFloatMax || low.z != kFloatMax;
    const bool highMoved = high.x != -kFloatMax || high.z != -kFloatMax;
    if (!lowMoved || !highMoved)
        return 0;
    min = low;
    max = high;
    return 1;
}

bool IsRectVisible(const SInfluencePoint& min, const SInfluencePoint& max, CCamera* camera)
{
    if (camera == nullptr)
        return true;
    const D3DXVECTOR3 corners[4] = {D3DXVECTOR3(max.x, 0.0f, max.z), D3DXVECTOR3(min.x, 0.0f, max.z),
                                    D3DXVECTOR3(max.x, 0.0f, min.z), D3DXVECTOR3(min.x, 0.0f, min.z)};
    return camera->ClassifyQuad(corners) != 1;
}

CCamera* InfluenceCamera(CRenderEngine* engine)
{
    auto* cameras = engine != nullptr ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
}
