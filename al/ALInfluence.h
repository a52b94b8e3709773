#pragma once
// The influence areas that the render side shows on the terrain: circular
// areas of buildings and units grouped into 17 layers, each drawn as one
// influence object that links the area objects of one or more layers, and
// the coloured tile lists and vertex table of the influence renderer. The
// game side only queues and keeps the area id it gets back, so no game state
// ever depends on what is drawn.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class CALImplementation;
class CMessageQueue;

class CALInfluence
{
public:
    static constexpr int32 kLayerCount = 17;
    // Player a towards player b; an area of another player is linked into a
    // layer when it answers false.
    using PlayerRelationTest = std::function<bool(int32, int32)>;

    explicit CALInfluence(CALImplementation* layer);
    ~CALInfluence();
    CALInfluence(const CALInfluence&) = delete;
    CALInfluence& operator=(const CALInfluence&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // The object manager installs its relation test when it is made (and
    // takes it away when it goes), with the balancing data's influence
    // colour (four values 0..255) and the further value 0..255.
    void SetObjectManager(const void* manager, PlayerRelationTest test)
    {
        m_RelationOwner = manager;
        m_RelationTest = std::move(test);
    }
    // Only the manager installed last takes its test away.
    void RemoveObjectManager(const void* manager)
    {
        if (m_RelationOwner != manager)
            return;
        m_RelationOwner = nullptr;
        m_RelationTest = nullptr;
    }
    void SetBalancingColours(const std::array<int32, 4>& layerColour, int32 columnAlpha);

    // The main control's GUI-side step after a game tick, and the layer's
    // update per screen frame.
    void SwapQueues();
    void ApplyQueuedCommands();
    // The world is cleared: every area object goes and ids start at 0 again.
    void Reset();

    // The new area's id at once (0, 1, ... until the next Reset).
    int32 AddArea(int32 slot, const CFixedVector3& position, int32 layer, int64 radius);
    void RemoveArea(int32 id);
    void ShowLayer(int32 column, int32 layer);
    void ResetLayer(int32 layer);
    void RefreshArea(int32 id);
    void ResendArea(int32 id);
    void SetAreaColor(int32 column, int32 layer, const float colour[4]);
    void SetLayerColor(int32 layer, const float colour[4]);
    // The area's tiles, drawn as its outline.
    void SetAreaOutline(int32 id, const std::vector<POINT>& tiles);
    // Fewer than one point queues nothing.
    void AddTiles(const std::vector<POINT>& tiles, int32 value);
    void ClearTiles();
    void SetTileParameter(int64 value);
    // Index 0..7; four words and a value.
    void SetVertex(int32 index, const uint32 words[4], int64 value);

    // Border circles of one type, for the local player only (the game
    // actions' radius circles are of type 15).
    // TODO: least form (render-side recording; searched "border circles" and the influence part's
    // rules: the circles are named by the game side only, and no render command draws them): the
    // circle types' colours and flags and the placed circles are kept; the influence areas do not
    // draw them.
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

    // The areas the last apply placed: slot, layer, x and z in tiles, radius.
    struct SArea {
        int32 m_Slot = 0;
        int32 m_Layer = 0;
        float m_X = 0.0f;
        float m_Z = 0.0f;
        float m_Radius = 0.0f;
    };
    const SArea* FindArea(int32 id) const
    {
        auto found = m_Areas.find(id);
        return found != m_Areas.end() ? &found->second : nullptr;
    }
    int32 GetAreaCount() const { return static_cast<int32>(m_Areas.size()); }
    // A layer's influence object (-1 before it is shown) and its pool.
    int32 GetLayerObject(int32 layer) const { return layer >= 0 && layer < kLayerCount ? m_LayerObjects[layer] : -1; }
    const std::vector<int32>& GetPool(int32 layer) const { return m_Pools[layer]; }

private:
    struct SCommand {
        int32 m_Kind = 0;
        int32 m_A = 0;
        int32 m_AreaID = 0;
        CFixedVector3 m_Position;
        int32 m_C = 0;
        int64 m_Value = 0;
        uint32 m_Words[4] = {0, 0, 0, 0};
        std::vector<POINT> m_Points;
    };
    struct SVertex {
        uint32 m_Words[4];
        float m_Value;
    };
    static_assert(sizeof(SVertex) == 20);

    void Queue(SCommand command) { m_Queues[0].push_back(std::move(command)); }
    // A command of only an area id, a column and a layer.
    void QueueSimple(int32 kind, int32 id, int32 a, int32 c);
    void ApplyAddArea(CMessageQueue* queue, const SCommand& command);
    void ApplyShowLayer(CMessageQueue* queue, int32 column, int32 layer, bool refresh);
    void WriteArea(CMessageQueue* queue, int32 object, int32 id, const SArea& area);
    void WriteOutline(CMessageQueue* queue, int32 object, int32 id, const std::vector<POINT>& points);
    void Link(CMessageQueue* queue, int32 layerObject, int32 areaObject, int32 a, int32 b);
    // The pool object of a layer at an index, or 0 when there is none.
    int32 PoolObject(int32 layer, int32 index) const;
    std::array<float, 4>& ColumnColour(int32 layer, int32 column);

    CALImplementation* m_Layer;
    const void* m_RelationOwner = nullptr;
    PlayerRelationTest m_RelationTest;
    int32 m_NextAreaID = 0;
    int32 m_LayerObjects[kLayerCount];
    int32 m_HighlightObjects[kLayerCount];
    std::array<float, 4> m_LayerColours[kLayerCount];
    float m_ColumnAlpha = 0.0f;
    std::vector<int32> m_Pools[kLayerCount];
    std::vector<std::array<float, 4>> m_ColumnColours[kLayerCount];
    std::map<int32, SArea> m_Areas;
    std::map<int32, std::vector<POINT>> m_Outlines;
    SVertex m_Vertices[8];
    std::vector<SCommand> m_Queues[2];

    int32 m_NextCircleID = 1;
    std::map<int32, SCircleType> m_CircleTypes;
    std::map<int32, SBorderCircle> m_Circles;
};
