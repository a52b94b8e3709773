#pragma once
// The influence areas that the render side shows on the terrain (military
// reach per player layer, the placement preview's layer). The game side only
// queues: it hands over positions, radii and tile lists and keeps the area id
// it gets back, so no game state ever depends on what is drawn.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <utility>
#include <vector>

class CALImplementation;

// TODO: least form for the influence properties and the world manager: the
// areas, layer resets, shown layers and tile lists are kept as queued; the
// render commands that draw them (layer objects, outlines, the queue swap)
// come with the issue "The world parts of the layer".
class CALInfluence
{
public:
    struct SArea {
        int32 m_Player = 0;
        CFixedVector3 m_Position;
        int32 m_Layer = 0;
        int64 m_Radius = 0;
        std::vector<POINT> m_Tiles;
    };

    explicit CALInfluence(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    // After a game tick and per screen frame.
    // TODO: least form: the layer objects and outlines these steps send come
    // with the issue "The world parts of the layer"; the areas are kept as
    // queued and nothing is sent.
    void SwapQueues() {}
    void ApplyQueuedCommands() {}

    // Ids count up from 0 until the next Reset.
    int32 AddArea(int32 player, const CFixedVector3& position, int32 layer, int64 radius)
    {
        const int32 id = m_NextAreaID++;
        m_Areas[id] = SArea {player, position, layer, radius, {}};
        return id;
    }
    void RemoveArea(int32 id) { m_Areas.erase(id); }
    void SetAreaTiles(int32 id, const std::vector<POINT>& tiles)
    {
        auto found = m_Areas.find(id);
        if (found != m_Areas.end())
            found->second.m_Tiles = tiles;
    }
    void ResetLayer(int32 layer) { m_LayerResets.push_back(layer); }
    void ShowLayer(int32 column, int32 layer) { m_ShownLayers.push_back({column, layer}); }
    // The world is cleared: every area goes and the ids start again at 0.
    void Reset()
    {
        m_Areas.clear();
        m_NextAreaID = 0;
        m_LayerResets.clear();
        m_ShownLayers.clear();
    }

    // The area of an id, or null.
    const SArea* FindArea(int32 id) const
    {
        auto found = m_Areas.find(id);
        return found != m_Areas.end() ? &found->second : nullptr;
    }
    int32 GetAreaCount() const { return static_cast<int32>(m_Areas.size()); }
    // The layers reset so far, in order.
    const std::vector<int32>& GetLayerResets() const { return m_LayerResets; }
    // {column, layer} of each ShowLayer so far, in order.
    const std::vector<std::pair<int32, int32>>& GetShownLayers() const { return m_ShownLayers; }

private:
    CALImplementation* m_Layer;
    int32 m_NextAreaID = 0;
    std::map<int32, SArea> m_Areas;
    std::vector<int32> m_LayerResets;
    std::vector<std::pair<int32, int32>> m_ShownLayers;
};
