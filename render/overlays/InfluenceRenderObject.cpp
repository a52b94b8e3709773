/*
 * Keeps one area's shape lists, its covering square and the stamps by which the renderer decides
 * whether a mask is stale. A change to a list takes a fresh number from the manager's counter and
 * drawing takes a later one, so comparing the two is enough. The slots belong to the manager; this
 * code looks them up, acquires or returns them through Manager(), and does without them when there
 * is no engine.
 */
#include "render/overlays/InfluenceRenderObject.h"

#include "render/core/RenderEngine.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kFloatMax = 3.4028235e38f;
} // namespace

CInfluenceManager* CInfluenceRenderObject::Manager() const
{
    return engine != nullptr ? dynamic_cast<CInfluenceManager*>(engine->GetManager(MANAGER_INFLUENCE)) : nullptr;
}

int32 CInfluenceRenderObject::Reset()
{
    centreX = centreZ = extent = 0.0f;
    drawnStamp[0] = drawnStamp[1] = 0;
    listStamp[0] = listStamp[1] = 0;
    // All bytes become 0, so the colours are 0 here and not the 1 of a newly built description;
    // both blends are 0, which IsSecondStyleNeutral reads as neutral.
    std::memset(static_cast<void*>(&description), 0, sizeof(description));
    ReleaseTargets();
    lists[0].clear();
    lists[1].clear();
    return 1;
}

int32 CInfluenceRenderObject::AddShapeSet(CInfluenceShapeSet* set, int32 value, int32 list)
{
    // An area has two lists; another index would write past them.
    if (list < 0 || list > 1)
        return 0;
    lists[list].push_back({set, value});
    // With the counter at 7 the list gets 7; a mask drawn later is stamped 8 or more and so counts
    // as newer.
    if (CInfluenceManager* manager = Manager())
        listStamp[list] = manager->TakeRevision();
    return 1;
}

void CInfluenceRenderObject::ClearShapeSets()
{
    lists[0].clear();
    lists[1].clear();
    if (CInfluenceManager* manager = Manager()) {
        listStamp[0] = manager->TakeRevision();
        listStamp[1] = manager->TakeRevision();
    }
}

int32 CInfluenceRenderObject::UpdateBounds(bool visibleOnly)
{
    // Zeroed first, so that an early return leaves extent at 0, the value DrawArea takes as no
    // square.
    centreX = centreZ = extent = 0.0f;
    if (lists[0].empty())
        return 0;
    SInfluencePoint low {kFloatMax, kFloatMax};
    SInfluencePoint high {-kFloatMax, -kFloatMax};
    for (const INFLUENCE_LIST_ENTRY& entry : lists[0]) {
        SInfluencePoint a, b;
        // Only entries of value 0 add to the mask, so the others cannot widen the square.
        if (entry.set == nullptr || entry.value != 0 || entry.set->GetBounds(a, b, visibleOnly) != 1)
            continue;
        low = {std::min(low.x, a.x), std::min(low.z, a.z)};
        high = {std::max(high.x, b.x), std::max(high.z, b.z)};
    }
    if ((low.x == kFloatMax && low.z == kFloatMax) || (high.x == -kFloatMax && high.z == -kFloatMax))
        return 0;
    if (description.mode != 1) {
        centreX = (low.x + high.x) / 2.0f;
        centreZ = (low.z + high.z) / 2.0f;
        const float side = std::max(high.x - low.x, high.z - low.z);
        // A margin of five texels of the target.
        const float r = static_cast<float>(CInfluenceRenderer::ResolutionOf(engine));
        // With a side of 100 and 384 texels the extent is 100 * 389 / 384, about 101.3, so some
        // 0.65 is added at each edge.
        extent = side * (r + 5.0f) / r;
        return 1;
    }
    auto* terrain = engine != nullptr ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* data = terrain != nullptr ? terrain->GetTerrainData() : nullptr;
    if (data == nullptr)
        return 0;
    centreX = data->sizeX / 2.0f;
    centreZ = data->sizeZ / 2.0f;
    // A terrain of 300 by 200 gives centre (150, 100) and extent 300; the shapes' own bounds only
    // decided whether there is anything to draw.
    extent = std::max(data->sizeX, data->sizeZ);
    return 1;
}

bool CInfluenceRenderObject::IsListUpToDate(int32 list) const
{
    uint32 latest = listStamp[list];
    for (const INFLUENCE_LIST_ENTRY& entry : lists[list])
        if (entry.set != nullptr)
            latest = std::max(latest, entry.set->revision);
    // Strictly below, so a drawn stamp of 0 always means stale.
    return latest < drawnStamp[list];
}

bool CInfluenceRenderObject::AreAllSetsEmpty() const
{
    return std::all_of(lists[0].begin(), lists[0].end(), [](const INFLUENCE_LIST_ENTRY& entry) {
        return entry.set == nullptr || entry.set->entries.empty();
    });
}

// Neutral means that the second style leaves everything outside the shapes as it is, which lets
// the renderer keep to the area's square. Blend 0 is not drawn, blend 1 modulates, so white
// changes nothing, and blend 2 needs an alpha of 0.
bool CInfluenceRenderObject::IsSecondStyleNeutral() const
{
    const INFLUENCE_STYLE& style = description.style1;
    const float* a = style.colourA;
    switch (style.blend) {
    case 0:
        return true;
    case 1:
        return a[0] == 1.0f && a[1] == 1.0f && a[2] == 1.0f && a[3] == 1.0f;
    case 2:
        return a[3] == 0.0f;
    default:
        return false;
    }
}

INFLUENCE_TARGET_SLOT CInfluenceRenderObject::GetTarget(int32 list) const
{
    CInfluenceManager* manager = Manager();
    if (lists[list].empty() || manager == nullptr)
        return {};
    return manager->FindTarget(this, list);
}

INFLUENCE_TARGET_SLOT CInfluenceRenderObject::AcquireTarget(int32 list)
{
    CInfluenceManager* manager = Manager();
    if (lists[list].empty() || manager == nullptr)
        return {};
    const auto [slot, isNew] = manager->GetOrAllocateTarget(this, list);
    // The channel may still hold another list's mask, so an older stamp must not vouch for it.
    if (isNew)
        drawnStamp[list] = 0;
    return slot;
}

void CInfluenceRenderObject::ReleaseTargets()
{
    CInfluenceManager* manager = Manager();
    for (int32 list = 0; list < 2; ++list) {
        drawnStamp[list] = 0;
        if (manager == nullptr)
            continue;
        // FindTarget and not GetTarget: GetTarget gives nothing for an emptied list, whose slot
        // would then stay taken.
        const INFLUENCE_TARGET_SLOT slot = manager->FindTarget(this, list);
        if (slot.texture != nullptr)
            manager->ReleaseTarget(slot);
    }
}
