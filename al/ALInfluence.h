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

    // Border circles of one type, for the local player only (the game
    // actions' radius circles are of type 15).
    // TODO: least form (render-side recording): the circle types' colours and
    // flags and the placed circles are kept; the render commands that draw
    // them come with the world parts of the layer.
    struct SCircleType {
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        int32 m_Flags[4] = {0, 0, 0, 0};
    };
    struct SBorderCircle {
        int32 m_Type = 0;
        CFixedVector3 m_Position;
        int64 m_Radius = 0;
    };
    void SetCircleType(int32 type, const float colour[4], const int32 flags[4])
    {
        SCircleType& entry = m_CircleTypes[type];
        for (int32 i = 0; i < 4; ++i) {
            entry.m_Colour[i] = colour[i];
            entry.m_Flags[i] = flags[i];
        }
    }
    const SCircleType* FindCircleType(int32 type) const
    {
        auto found = m_CircleTypes.find(type);
        return found != m_CircleTypes.end() ? &found->second : nullptr;
    }
    // Ids count up from 1; 0 means none.
    int32 AddBorderCircle(int32 type, const CFixedVector3& position, int64 radius)
    {
        const int32 id = m_NextCircleID++;
        m_Circles[id] = SBorderCircle {type, position, radius};
        return id;
    }
    void RemoveBorderCircle(int32 id) { m_Circles.erase(id); }
    const SBorderCircle* FindBorderCircle(int32 id) const
    {
        auto found = m_Circles.find(id);
        return found != m_Circles.end() ? &found->second : nullptr;
    }
    int32 GetBorderCircleCount() const { return static_cast<int32>(m_Circles.size()); }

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
    int32 m_NextCircleID = 1;
    std::map<int32, SCircleType> m_CircleTypes;
    std::map<int32, SBorderCircle> m_Circles;
    std::vector<int32> m_LayerResets;
    std::vector<std::pair<int32, int32>> m_ShownLayers;
};
