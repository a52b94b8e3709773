#pragma once
// The render side's spatial index of placed objects: render objects are
// filed in layer 0 when attached, street objects in layer 1, and once per
// frame, when the game asks, the grid lists what the camera sees.
//
// TODO: least form (scene object grid): objects are kept per layer and
// level-0 cell in a flat list and every filed object is listed as visible,
// with no cascade mask of its own (-1: the object's own sphere decides).
// The hierarchical cells, the frustum widened towards the sun and the
// cascade refinement come with the scene object grid issue.

#include "platform/PlatformTypes.h"

#include <vector>

class CSceneGrid
{
public:
    static constexpr float kBaseCellSize = 16.0f;
    static constexpr uint32 kUnknownCascades = 0xFFFFFFFFu;

    struct SLayer
    {
        std::vector<void*> m_Visible;
        std::vector<uint32> m_CascadeMasks;
        bool m_CollectCascades = false;
    };

    // Grows the layer array to the number; a new record gets the collect flag.
    void EnsureLayer(int32 layer, bool collectCascades);
    // Nothing for a centre with x or z below 0, not finite, or in a cell
    // past the integer range.
    void Insert(const float centre[3], void* object, int32 layer, const float halfExtents[3]);
    // The centre must lie in the level-0 cell of the insertion's.
    void Remove(const float centre[3], void* object, int32 layer);
    // Refills every layer's visible list.
    void Update();
    bool Contains(void* object, int32 layer) const;
    const SLayer* GetLayer(int32 layer) const;

private:
    struct SEntry
    {
        void* m_Object;
        int32 m_Layer;
        int32 m_CellX;
        int32 m_CellZ;
    };
    static bool CellOf(const float centre[3], int32& x, int32& z);

    std::vector<SEntry> m_Entries;
    std::vector<SLayer> m_Layers;
};
