#pragma once
// The render side's spatial index of placed objects: render objects are
// filed in layer 0 when attached, street objects in layer 1, and once per
// frame, when the game asks, the grid lists what the camera sees, widened
// towards the sun so that objects whose shadows fall into view come too.
//
// A hierarchical grid of square cells over the x-z plane: a cell of level L
// is 2^L x 16 units wide, cells exist only where objects are, and a cell's
// children are the four cells of the next lower level inside it (levels may
// be skipped). Only the render thread touches it.

#include "platform/PlatformTypes.h"

#include <vector>

class CRenderEngine;
class CShadowManager;

class CSceneGrid
{
public:
    static constexpr float kBaseCellSize = 16.0f;
    static constexpr uint32 kUnknownCascades = 0xFFFFFFFFu;
    static constexpr uint32 kAllCascadeFlags = 0x11111111u;

    struct SLayer
    {
        std::vector<void*> m_Visible;
        std::vector<uint32> m_CascadeMasks;
        bool m_CollectCascades = false;
    };

    struct SObjectBounds
    {
        float m_Centre[3];
        float m_HalfExtents[3];
    };

    // The objects of one cell and layer, with their bounds and the box around them.
    struct VOBJECTLIST
    {
        virtual ~VOBJECTLIST() = default;
        std::vector<void*> m_Objects;
        std::vector<SObjectBounds> m_Bounds;
        float m_Min[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
        float m_Max[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    };

    struct SCell
    {
        int32 m_Level = 0;
        int32 m_CellX = 0;
        int32 m_CellZ = 0;
        SCell* m_pParent = nullptr;
        SCell* m_Children[4] = {nullptr, nullptr, nullptr, nullptr};
        float m_Min[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
        float m_Max[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
        std::vector<VOBJECTLIST*> m_Lists;
    };

    explicit CSceneGrid(CRenderEngine* engine = nullptr);
    ~CSceneGrid();
    CSceneGrid(const CSceneGrid&) = delete;
    CSceneGrid& operator=(const CSceneGrid&) = delete;

    void SetEngine(CRenderEngine* engine) { m_pEngine = engine; }
    // Grows the layer array to the number; a new record gets the collect flag.
    void EnsureLayer(int32 layer, bool collectCascades);
    // Nothing for a centre with x or z below 0, not finite, or in a cell
    // past the integer range.
    void Insert(const float centre[3], void* object, int32 layer, const float halfExtents[3]);
    // The centre must lie in the level-0 cell of the insertion's; another
    // cell's centre leaves the object filed.
    void Remove(const float centre[3], void* object, int32 layer);
    // Refills every layer's visible list with what the current camera sees.
    void Update();
    bool Contains(void* object, int32 layer) const;
    const SLayer* GetLayer(int32 layer) const;
    const SCell* GetRoot() const { return m_pRoot; }
    // The frustum of the last update, widened towards the sun.
    const float (*GetFrustum() const)[4] { return m_Frustum; }

private:
    static bool CellOf(const float centre[3], int32& x, int32& z);
    static bool ContainsCell(const SCell& cell, int32 x, int32 z);
    static int32 ChildIndex(const SCell& parent, int32 x, int32 z, int32 level);
    static bool GrowBox(float minimum[3], float maximum[3], const float low[3], const float high[3]);
    static void RecomputeListBox(VOBJECTLIST& list);
    static void RecomputeCellBox(SCell& cell);
    static void RecomputeUpwards(SCell* cell);
    static bool HasList(const SCell& cell);
    static int32 ChildCount(const SCell& cell, SCell** only);
    SCell* FindLevel0Cell(int32 x, int32 z) const;
    SCell* FindOrCreateLevel0Cell(int32 x, int32 z);
    // Unlinks a cell with no list and at most one child; its child takes its slot.
    void RemoveCell(SCell* cell);
    void DeleteTree(SCell* cell);
    void Visit(const SCell& cell, uint32 planes, uint32 flags);
    void Collect(const SCell& cell, int32 layer, size_t index, uint32 flags);
    uint32 CascadeMaskOf(const float centre[3], float radius) const;

    CRenderEngine* m_pEngine = nullptr;
    const CShadowManager* m_pShadowManager = nullptr;
    float m_BaseSize = kBaseCellSize;
    SCell* m_pRoot = nullptr;
    std::vector<SLayer> m_Layers;
    float m_Frustum[6][4] = {};
};
