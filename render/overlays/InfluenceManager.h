#pragma once
// The influence manager, one of the render engine's managers: the game's
// influence areas, their shape sets and shapes (all pooled), and the
// render-target channels into which the influence renderer draws each area's
// shape lists. Up to four lists share one texture, one per colour channel.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/overlays/InfluenceRenderObject.h"
#include "render/overlays/InfluenceShapes.h"

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CRenderTarget;

class CInfluenceManager : public CManager
{
public:
    // Draws of a texture name before a counter names it.
    static constexpr int32 kNameDraws = 8;

    ~CInfluenceManager() override;

    int32 Init() override { return 1; }
    int32 Release() override;
    // Every list is drawn again.
    void OnDeviceLost() override;
    // Local areas give their slots back, then the renderer brings the areas up to date.
    void PreRender() override;
    void ApplySettings(int32* flags) override;

    CInfluenceRenderObject* CreateArea(const INFLUENCE_AREA_DESC& description);
    void ReleaseArea(CInfluenceRenderObject* area);
    // Null without an engine.
    CInfluenceShapeSet* CreateShapeSet();
    void ReleaseShapeSet(CInfluenceShapeSet* set);
    // Null for a kind other than 0, 1 or 2.
    CInfluenceShape* AllocateShape(int32 kind);
    void FreeShape(CInfluenceShape* shape);
    CInfluenceShape* CreateShape(int32 kind) { return AllocateShape(kind); }
    void ReleaseShape(CInfluenceShape* shape) { FreeShape(shape); }

    INFLUENCE_TARGET_SLOT FindTarget(const CInfluenceRenderObject* area, int32 list) const;
    // The slot and whether it was allocated now.
    std::pair<INFLUENCE_TARGET_SLOT, bool> GetOrAllocateTarget(const CInfluenceRenderObject* area, int32 list);
    void ReleaseTarget(const INFLUENCE_TARGET_SLOT& slot);
    // (none, 0) when no texture could be made.
    INFLUENCE_TARGET_SLOT AllocateTarget();
    // Every texture destroyed once; the slots are made again on demand.
    void ReleaseAllTargets();

    // The counter's current value; the counter then grows by one.
    uint32 TakeRevision() { return revision++; }

    const std::set<CInfluenceRenderObject*>& GetAreas() const { return m_Areas; }
    int32 GetLiveObjects() const { return static_cast<int32>(m_Areas.size()); }
    uint64 GetObjectMemoryUsage() const { return SumRenderObjectMemory(m_Areas); }
    const std::vector<INFLUENCE_TARGET_SLOT>& GetFreeSlots() const { return m_FreeSlots; }
    size_t GetSlotCount() const { return m_Slots.size(); }

    uint32 revision = 1;

private:
    using SlotKey = std::pair<const CInfluenceRenderObject*, int32>;
    struct SSlotOrder
    {
        bool operator()(const SlotKey& a, const SlotKey& b) const
        {
            if (a.first != b.first)
                return std::less<const CInfluenceRenderObject*>()(a.first, b.first);
            return a.second < b.second;
        }
    };

    // A name no render texture holds yet.
    std::string NewTextureName();

    std::set<CInfluenceRenderObject*> m_Areas;
    CFreeingObjectPool<CInfluenceRenderObject> m_AreaPool;
    CFreeingObjectPool<CInfluenceShapeSet> m_SetPool;
    CFreeingObjectPool<CInfluenceCircle> m_CirclePool;
    CFreeingObjectPool<CInfluencePolygon> m_PolygonPool;
    CFreeingObjectPool<CInfluenceTileList> m_TileListPool;
    std::map<SlotKey, INFLUENCE_TARGET_SLOT, SSlotOrder> m_Slots;
    std::vector<INFLUENCE_TARGET_SLOT> m_FreeSlots;
    uint32 m_NameCounter = 0;
};
