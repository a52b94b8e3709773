/*
 * Turns requests about influence areas into render commands in two steps. AddArea, ShowLayer and
 * their like only queue an SCommand; SwapQueues passes the queued ones on, and ApplyQueuedCommands
 * works through them in order and writes to the layer's writer queue. An area is a circle with an
 * optional outline, kept under its ID and written into the pool object of its layer and slot.
 * Showing a layer links pool objects to that layer's own render object, which is drawn at each
 * apply. Object IDs come from the layer's ID manager and go back to it on release.
 */
#include "al/ALInfluence.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
// The kind decides what the shared SCommand fields mean: m_A is a slot, column, tile value or
// vertex index, m_C a layer. Setter and switch case must agree on this; a kind without a case is
// dropped.
enum : int32 {
    KIND_ADD_AREA = 0,
    KIND_REMOVE_AREA = 2,
    KIND_SHOW_LAYER = 3,
    KIND_RESET_LAYER = 4,
    KIND_REFRESH_AREA = 5,
    KIND_RESEND_AREA = 6,
    KIND_SET_AREA_COLOR = 7,
    KIND_SET_LAYER_COLOR = 8,
    KIND_SET_AREA_OUTLINE = 10,
    KIND_ADD_TILES = 11,
    KIND_CLEAR_TILES = 12,
    KIND_SET_TILE_PARAMETER = 13,
    KIND_SET_VERTEX = 14
};
constexpr float kFixedScale = 4096.0f;
constexpr float kOutlineValue = 1.1f;
// About 1/255: a colour byte of 255 becomes 1.0 and 128 about 0.502.
constexpr float kByteScale = 0.003921569f;

// 20.12 fixed point to float: 6144 gives 1.5. The 64-bit parameter takes coordinates as well as
// the wider radius and tile values.
float ToFloat(int64 fixed)
{
    return static_cast<float>(fixed) / kFixedScale;
}

// Keeps the bit pattern instead of converting, for a command that carries a float in an integer
// word: 1.0f gives 0x3F800000, not 1.
int32 FloatBits(float value)
{
    int32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Guards the arrays sized by kLayerCount; a layer number from a command has to pass here before it
// indexes one.
bool InLayer(int32 layer)
{
    return layer >= 0 && layer < CALInfluence::kLayerCount;
}
} // namespace

CALInfluence::CALInfluence(CALImplementation* layer) : m_Layer(layer)
{
    for (int32 i = 0; i < kLayerCount; ++i) {
        // -1 means no render object yet; ApplyShowLayer creates the layer's object when it finds
        // this.
        m_LayerObjects[i] = -1;
        m_HighlightObjects[i] = -1;
        m_LayerColours[i] = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // The words are raw 32-bit storage, so the bits of 1.0f are copied in. SetVertex sends the
    // whole table, so entries that were never set go out as ones.
    for (SVertex& vertex : m_Vertices) {
        const float one = 1.0f;
        for (uint32& word : vertex.m_Words)
            std::memcpy(&word, &one, 4);
        vertex.m_Value = 1.0f;
    }
}

// Reset writes release commands and returns IDs, so the layer must still be usable when this part
// is deleted.
CALInfluence::~CALInfluence()
{
    Reset();
}

// Gives every layer the same colour, at once and not through the queue: a SetLayerColor still
// waiting there overwrites it later. A layer on screen changes only when it is next shown or
// refreshed, as only ApplyShowLayer sends the colours.
void CALInfluence::SetBalancingColours(const std::array<int32, 4>& layerColour, int32 columnAlpha)
{
    for (std::array<float, 4>& colour : m_LayerColours)
        for (int32 i = 0; i < 4; ++i)
            colour[i] = static_cast<float>(layerColour[i]) * kByteScale;
    m_ColumnAlpha = static_cast<float>(columnAlpha) * kByteScale;
}

void CALInfluence::QueueSimple(int32 kind, int32 id, int32 a, int32 c)
{
    SCommand command;
    command.m_Kind = kind;
    command.m_AreaID = id;
    command.m_A = a;
    command.m_C = c;
    Queue(std::move(command));
}

int32 CALInfluence::AddArea(int32 slot, const CFixedVector3& position, int32 layer, int64 radius)
{
    SCommand command;
    command.m_Kind = KIND_ADD_AREA;
    command.m_A = slot;
    // The ID is handed out before the area exists on the render side. The caller can queue an
    // outline or a removal for it right away, because the queue keeps the order. With a layer or
    // slot that is out of range the area is never stored, and later commands for its ID do
    // nothing.
    command.m_AreaID = m_NextAreaID++;
    command.m_Position = position;
    command.m_C = layer;
    command.m_Value = radius;
    const int32 id = command.m_AreaID;
    Queue(std::move(command));
    return id;
}

void CALInfluence::RemoveArea(int32 id)
{
    QueueSimple(KIND_REMOVE_AREA, id, 0, 0);
}

void CALInfluence::ShowLayer(int32 column, int32 layer)
{
    QueueSimple(KIND_SHOW_LAYER, 0, column, layer);
}

// Only the layer object's links go; the object and its colours stay, and the next ShowLayer links
// it anew.
void CALInfluence::ResetLayer(int32 layer)
{
    QueueSimple(KIND_RESET_LAYER, 0, 0, layer);
}

// Shows the area's layer with the area's slot as the column and puts a highlight copy of the area
// on top.
void CALInfluence::RefreshArea(int32 id)
{
    QueueSimple(KIND_REFRESH_AREA, id, 0, 0);
}

// Writes the stored circle and outline into the pool object again; an unknown ID is ignored.
void CALInfluence::ResendArea(int32 id)
{
    QueueSimple(KIND_RESEND_AREA, id, 0, 0);
}

// Applying this only stores the colour; it reaches the render side with the next ShowLayer or
// RefreshArea of that layer.
void CALInfluence::SetAreaColor(int32 column, int32 layer, const float colour[4])
{
    SCommand command;
    command.m_Kind = KIND_SET_AREA_COLOR;
    command.m_A = column;
    command.m_C = layer;
    // The size comes from the member, since colour is a pointer here and its own sizeof would be
    // wrong.
    std::memcpy(command.m_Words, colour, sizeof(command.m_Words));
    Queue(std::move(command));
}

void CALInfluence::SetLayerColor(int32 layer, const float colour[4])
{
    SCommand command;
    command.m_Kind = KIND_SET_LAYER_COLOR;
    command.m_C = layer;
    std::memcpy(command.m_Words, colour, sizeof(command.m_Words));
    Queue(std::move(command));
}

// An empty list is queued too, unlike in AddTiles, and replaces the stored outline with an empty
// one.
void CALInfluence::SetAreaOutline(int32 id, const std::vector<POINT>& tiles)
{
    SCommand command;
    command.m_Kind = KIND_SET_AREA_OUTLINE;
    command.m_AreaID = id;
    command.m_Points = tiles;
    Queue(std::move(command));
}

void CALInfluence::AddTiles(const std::vector<POINT>& tiles, int32 value)
{
    if (tiles.empty())
        return;
    SCommand command;
    command.m_Kind = KIND_ADD_TILES;
    command.m_A = value;
    command.m_Points = tiles;
    Queue(std::move(command));
}

void CALInfluence::ClearTiles()
{
    QueueSimple(KIND_CLEAR_TILES, 0, 0, 0);
}

void CALInfluence::SetTileParameter(int64 value)
{
    SCommand command;
    command.m_Kind = KIND_SET_TILE_PARAMETER;
    command.m_Value = value;
    Queue(std::move(command));
}

void CALInfluence::SetVertex(int32 index, const uint32 words[4], int64 value)
{
    SCommand command;
    command.m_Kind = KIND_SET_VERTEX;
    command.m_A = index;
    std::memcpy(command.m_Words, words, sizeof(command.m_Words));
    command.m_Value = value;
    Queue(std::move(command));
}

// If the last commands have not been applied yet, as after two swaps without an apply between
// them, the new ones are appended behind them so that none is lost or overtakes another. Otherwise
// swapping the vectors is enough.
void CALInfluence::SwapQueues()
{
    if (m_Queues[1].empty()) {
        m_Queues[1].swap(m_Queues[0]);
        return;
    }
    m_Queues[1].insert(m_Queues[1].end(), std::make_move_iterator(m_Queues[0].begin()),
                       std::make_move_iterator(m_Queues[0].end()));
    // The moved-from commands are still elements of the vector and would be passed on again.
    m_Queues[0].clear();
}

// Returns 0 for a layer or index outside the pools; linkAt takes that as nothing to link.
int32 CALInfluence::PoolObject(int32 layer, int32 index) const
{
    if (!InLayer(layer) || index < 0 || index >= static_cast<int32>(m_Pools[layer].size()))
        return 0;
    return m_Pools[layer][static_cast<size_t>(index)];
}

// Grows the layer's list on demand: asking for column 2 of an empty list makes three entries,
// white with alpha 0. The caller checks layer and column first. The reference holds only until the
// list grows again.
std::array<float, 4>& CALInfluence::ColumnColour(int32 layer, int32 column)
{
    std::vector<std::array<float, 4>>& colours = m_ColumnColours[layer];
    if (static_cast<int32>(colours.size()) <= column)
        colours.resize(static_cast<size_t>(column) + 1, {1.0f, 1.0f, 1.0f, 0.0f});
    return colours[static_cast<size_t>(column)];
}

// Packs x and z as two floats into the eight centre bytes; the height is not sent.
void CALInfluence::WriteArea(CMessageQueue* queue, int32 object, int32 id, const SArea& area)
{
    uint8 centre[8];
    const float xz[2] = {area.m_X, area.m_Z};
    std::memcpy(centre, xz, sizeof(centre));
    const uint8 zeros[8] = {};
    ALCommands::WriteInfluenceCircle(queue, object, id, centre, FloatBits(area.m_Radius), zeros);
}

// Flattens the points to x, y float pairs: three points make six floats, a block of 24 bytes. The
// blocks belong to the command begun just before them, so nothing else may be written in between.
void CALInfluence::WriteOutline(CMessageQueue* queue, int32 object, int32 id, const std::vector<POINT>& points)
{
    std::vector<float> floats;
    floats.reserve(points.size() * 2);
    for (const POINT& point : points) {
        floats.push_back(static_cast<float>(point.x));
        floats.push_back(static_cast<float>(point.y));
    }
    WriteRenderCommand(queue, RC_SET_INFLUENCE_MASK_TILE_LIST, object);
    ALCommands::Int(queue, id);
    ALCommands::Block(queue, static_cast<uint32>(floats.size() * 4), floats.empty() ? nullptr : floats.data());
    ALCommands::Block(queue, 4, &kOutlineValue);
}

void CALInfluence::Link(CMessageQueue* queue, int32 layerObject, int32 areaObject, int32 a, int32 b)
{
    ALCommands::WriteLinkInfluenceAreas(queue, layerObject, areaObject, a, b);
}

// Makes sure the slot has a pool object, then writes the circle into it. Areas that share a layer
// and slot share that object and are told apart by their ID.
void CALInfluence::ApplyAddArea(CMessageQueue* queue, const SCommand& command)
{
    const int32 slot = command.m_A;
    const int32 layer = command.m_C;
    if (!InLayer(layer) || slot < 0)
        return;
    // The pools grow together: every layer gets objects up to the slot.
    if (slot >= static_cast<int32>(m_Pools[layer].size()))
        for (int32 l = 0; l < kLayerCount; ++l)
            while (slot >= static_cast<int32>(m_Pools[l].size())) {
                // With slot 2 and empty pools, each layer gets three objects. Equal sizes let
                // ApplyShowLayer use one column as an index into several pools, and let the check
                // above look at one pool only.
                const int32 id = m_Layer->GetIDManager().GetNewID();
                const bool flagged = l <= 3 || l == 13;
                ALCommands::WriteIdIntCommand(queue, RC_CREATE_INFLUENCE_SHAPE_SET, id, flagged ? 1 : 0);
                m_Pools[l].push_back(id);
            }
    const SArea area {slot, layer, ToFloat(command.m_Position.m_x), ToFloat(command.m_Position.m_z),
                      ToFloat(command.m_Value)};
    WriteArea(queue, PoolObject(layer, slot), command.m_AreaID, area);
    // Removing, refreshing, resending and outlining find the pool object through this record.
    m_Areas[command.m_AreaID] = area;
}

// Creates or updates the layer's object, drops its old highlight and rebuilds its links from
// nothing. The last loop adds entry i of pool 5 + i for each i from 0 to 3 that is not the column
// and for which m_RelationTest returns false; with no test set it adds none.
void CALInfluence::ApplyShowLayer(CMessageQueue* queue, int32 column, int32 layer, bool refresh)
{
    if (!InLayer(layer) || column < 0)
        return;
    const std::array<float, 4> colour = ColumnColour(layer, column);
    // Filled by byte offset: a 2 at 4, the column colour at 8, the same RGB with m_ColumnAlpha at
    // 24, a 2 at 40 and the layer colour at 44. The rest stays zero.
    uint8 description[76] = {};
    const int32 two = 2;
    const float highlight[4] = {colour[0], colour[1], colour[2], m_ColumnAlpha};
    std::memcpy(description + 4, &two, 4);
    std::memcpy(description + 8, colour.data(), 16);
    std::memcpy(description + 24, highlight, 16);
    std::memcpy(description + 40, &two, 4);
    std::memcpy(description + 44, m_LayerColours[layer].data(), 16);
    // A reference, so that a newly created ID lands in the table and the next call updates instead
    // of creating.
    int32& object = m_LayerObjects[layer];
    if (object == -1) {
        object = m_Layer->GetIDManager().GetNewID();
        ALCommands::WriteInfluenceArea(queue, RC_CREATE_INFLUENCE_AREA, object, description);
    } else {
        ALCommands::WriteInfluenceArea(queue, RC_UPDATE_INFLUENCE_AREA, object, description);
    }
    int32& highlightObject = m_HighlightObjects[layer];
    // The highlight belongs to an earlier RefreshArea, so a plain ShowLayer takes it away.
    if (highlightObject != -1) {
        ALCommands::WriteIntCommand(queue, RC_RELEASE_INFLUENCE_SHAPE_SET, highlightObject);
        m_Layer->GetIDManager().ReleaseID(highlightObject);
        highlightObject = -1;
    }
    // Without this the links of the column shown before would remain beside the new ones.
    WriteRenderCommand(queue, RC_CLEAR_INFLUENCE_LINKS, object);
    auto linkAt = [&](int32 pool, int32 index, int32 a, int32 b) {
        if (const int32 area = PoolObject(pool, index); area != 0)
            Link(queue, object, area, a, b);
    };
    if (layer == 14) {
        linkAt(14, column, 0, 0);
        linkAt(2, column, 0, 1);
    } else {
        if (layer == 0 || layer == 1)
            linkAt(3, column, 0, 0);
        // Layers 2 to 4 show the circles of pool 0, the others those of their own pool.
        const int32 own = layer >= 2 && layer <= 4 ? 0 : layer;
        // The column's own entry gets 0 and the rest 1: column 1 of three gives 1, 0, 1. On layer
        // 3 all get 1, and the column's entry of pool 3 is linked with 0 below.
        for (int32 i = 0; i < static_cast<int32>(m_Pools[own].size()); ++i)
            Link(queue, object, m_Pools[own][static_cast<size_t>(i)], layer == 3 || i != column ? 1 : 0, 0);
        if (layer == 13)
            for (int32 i = 0; i < 4; ++i)
                linkAt(5 + i, i, 0, 0);
        if (layer == 3)
            linkAt(3, column, 0, 0);
        // A refresh skips this link because KIND_REFRESH_AREA links its highlight object with the
        // same values afterwards.
        if ((layer == 2 || layer == 4) && !refresh)
            linkAt(layer, column, 0, 1);
        if (layer == 2 || layer == 3)
            linkAt(14, column, 1, 0);
    }
    // Other players' areas a layer shows by the relation test.
    if (layer <= 3 || layer == 14)
        for (int32 i = 0; i < 4; ++i)
            if (i != column && static_cast<int32>(m_Pools[5 + i].size()) > i && m_RelationTest &&
                !m_RelationTest(column, i))
                linkAt(5 + i, i, 1, 0);
}

// Runs on the thread that owns the frame, as it writes straight into the writer queue. Drawing and
// the closing opcode follow even when no command was waiting.
void CALInfluence::ApplyQueuedCommands()
{
    if (!m_Layer)
        return;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    for (const SCommand& command : m_Queues[1]) {
        switch (command.m_Kind) {
        case KIND_ADD_AREA: ApplyAddArea(queue, command); break;
        case KIND_REMOVE_AREA: {
            // The record names the pool object, so it has to be read before it is erased.
            const auto found = m_Areas.find(command.m_AreaID);
            if (found == m_Areas.end())
                break;
            ALCommands::WriteIdIntCommand(queue, RC_REMOVE_INFLUENCE_SHAPE,
                                          PoolObject(found->second.m_Layer, found->second.m_Slot), command.m_AreaID);
            m_Areas.erase(found);
            m_Outlines.erase(command.m_AreaID);
            break;
        }
        case KIND_SHOW_LAYER: ApplyShowLayer(queue, command.m_A, command.m_C, false); break;
        case KIND_RESET_LAYER:
            if (InLayer(command.m_C) && m_LayerObjects[command.m_C] != -1)
                WriteRenderCommand(queue, RC_CLEAR_INFLUENCE_LINKS, m_LayerObjects[command.m_C]);
            break;
        case KIND_REFRESH_AREA: {
            const auto found = m_Areas.find(command.m_AreaID);
            if (found == m_Areas.end())
                break;
            const SArea area = found->second;
            ApplyShowLayer(queue, area.m_Slot, area.m_Layer, true);
            const int32 highlight = m_Layer->GetIDManager().GetNewID();
            ALCommands::WriteIdIntCommand(queue, RC_CREATE_INFLUENCE_SHAPE_SET, highlight, 0);
            // Stored only after ApplyShowLayer, which would otherwise release the new highlight at
            // once.
            m_HighlightObjects[area.m_Layer] = highlight;
            WriteArea(queue, highlight, command.m_AreaID, area);
            if (const auto outline = m_Outlines.find(command.m_AreaID); outline != m_Outlines.end())
                WriteOutline(queue, highlight, command.m_AreaID, outline->second);
            Link(queue, m_LayerObjects[area.m_Layer], highlight, 0, 1);
            break;
        }
        case KIND_RESEND_AREA: {
            const auto found = m_Areas.find(command.m_AreaID);
            if (found == m_Areas.end())
                break;
            const int32 object = PoolObject(found->second.m_Layer, found->second.m_Slot);
            WriteArea(queue, object, command.m_AreaID, found->second);
            if (const auto outline = m_Outlines.find(command.m_AreaID); outline != m_Outlines.end())
                WriteOutline(queue, object, command.m_AreaID, outline->second);
            break;
        }
        case KIND_SET_AREA_COLOR:
            if (InLayer(command.m_C) && command.m_A >= 0)
                std::memcpy(ColumnColour(command.m_C, command.m_A).data(), command.m_Words, 16);
            break;
        case KIND_SET_LAYER_COLOR:
            if (InLayer(command.m_C))
                std::memcpy(m_LayerColours[command.m_C].data(), command.m_Words, 16);
            break;
        case KIND_SET_AREA_OUTLINE: {
            const auto found = m_Areas.find(command.m_AreaID);
            if (found == m_Areas.end())
                break;
            WriteOutline(queue, PoolObject(found->second.m_Layer, found->second.m_Slot), command.m_AreaID,
                         command.m_Points);
            m_Outlines[command.m_AreaID] = command.m_Points;
            break;
        }
        // Each tile becomes three integers, x, y and the shared value: tile (3, 4) with value 2 is
        // sent as 3, 4, 2.
        case KIND_ADD_TILES: {
            std::vector<int32> tiles;
            tiles.reserve(command.m_Points.size() * 3);
            for (const POINT& point : command.m_Points) {
                tiles.push_back(point.x);
                tiles.push_back(point.y);
                tiles.push_back(command.m_A);
            }
            WriteRenderOpcode(queue, RC_ADD_INFLUENCE_TILES);
            ALCommands::Block(queue, static_cast<uint32>(tiles.size() * 4), tiles.data());
            break;
        }
        case KIND_CLEAR_TILES: WriteRenderOpcode(queue, RC_CLEAR_INFLUENCE_TILES); break;
        case KIND_SET_TILE_PARAMETER: {
            const float value = ToFloat(command.m_Value);
            WriteRenderOpcode(queue, RC_SET_INFLUENCE_RENDER_VALUE);
            ALCommands::Block(queue, 4, &value);
            break;
        }
        case KIND_SET_VERTEX:
            // The table has eight entries; one changed entry sends all of them.
            if (command.m_A < 0 || command.m_A > 7)
                break;
            std::memcpy(m_Vertices[command.m_A].m_Words, command.m_Words, 16);
            m_Vertices[command.m_A].m_Value = ToFloat(command.m_Value);
            WriteRenderOpcode(queue, RC_SET_INFLUENCE_VERTICES);
            ALCommands::Block(queue, sizeof(m_Vertices), m_Vertices);
            break;
        default: break;
        }
    }
    m_Queues[1].clear();
    for (const int32 object : m_LayerObjects)
        if (object != -1)
            ALCommands::WriteIntCommand(queue, RC_DRAW_INFLUENCE_AREA, object);
    WriteRenderOpcode(queue, RC_INFLUENCE_CHANGED);
}

// Releases every render object and restarts the area IDs at 0, so IDs from before must not be used
// any more. Colours and vertices are kept. Without a layer nothing was ever applied, and the loops
// find nothing to write.
void CALInfluence::Reset()
{
    CMessageQueue* queue = m_Layer ? m_Layer->GetWriterQueue() : nullptr;
    // The shapes go first, while the pools can still name the objects that hold them.
    for (const auto& [id, area] : m_Areas)
        ALCommands::WriteIdIntCommand(queue, RC_REMOVE_INFLUENCE_SHAPE, PoolObject(area.m_Layer, area.m_Slot), id);
    m_Areas.clear();
    m_NextAreaID = 0;
    for (int32 layer = 0; layer < kLayerCount; ++layer) {
        for (const int32 id : m_Pools[layer]) {
            ALCommands::WriteIntCommand(queue, RC_RELEASE_INFLUENCE_SHAPE_SET, id);
            if (m_Layer)
                m_Layer->GetIDManager().ReleaseID(id);
        }
        m_Pools[layer].clear();
        if (m_HighlightObjects[layer] != -1) {
            ALCommands::WriteIntCommand(queue, RC_RELEASE_INFLUENCE_SHAPE_SET, m_HighlightObjects[layer]);
            if (m_Layer)
                m_Layer->GetIDManager().ReleaseID(m_HighlightObjects[layer]);
            m_HighlightObjects[layer] = -1;
        }
        if (m_LayerObjects[layer] != -1) {
            ALCommands::WriteIntCommand(queue, RC_RELEASE_INFLUENCE_AREA, m_LayerObjects[layer]);
            if (m_Layer)
                m_Layer->GetIDManager().ReleaseID(m_LayerObjects[layer]);
            m_LayerObjects[layer] = -1;
        }
    }
    m_Outlines.clear();
}
