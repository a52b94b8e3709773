// The world and environment commands: terrain data and its queries, terrain
// outlines, debug drawing, water, sky, shadows, forces, ground effects,
// influence, streets, ambient areas, border lines, undiscovered land, post
// effects, disasters, terrain overlays and ropes. Every handler reads all of
// its arguments first and then calls its receiver by number; a missing
// receiver, entry or terrain makes the command do nothing.

#include "render/core/RenderCommandArguments.h"

#include "render/core/SceneGrid.h"
#include "render/disaster/DisasterManager.h"
#include "render/effects/LightManager.h"
#include "render/effects/PostEffectManager.h"
#include "render/effects/ShadowManager.h"
#include "render/effects/StreetManager.h"
#include "render/environment/CoastManager.h"
#include "render/environment/ForceManager.h"
#include "render/environment/GroundEffectManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/RiverManager.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/output/GUIManager.h"
#include "render/overlays/MiniMap.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineRenderer.h"
#include "render/terrain/TerrainSplines.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderer.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/overlays/Undiscovered.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "render/resources/TextureManager.h"
#include "render/ropes/RopeManager.h"
#include "render/terrain/TerrainManager.h"
#include "render/environment/TerrainRenderer.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace RenderCommandArguments;

namespace
{
// The table kinds of the world's entries.
constexpr uint8 kKindDebugObject = 2;
// The handlers cast a table entry with static_cast on the strength of its kind alone, so a
// constant must stay tied to one type: what is stored under 9 is read back as SLake. Kind 7 is the
// special case, as it covers both influence areas and shape sets through their common base
// CInfluenceTableEntry.
constexpr uint8 kKindAmbientArea = 4;
constexpr uint8 kKindTexture = 6;
constexpr uint8 kKindInfluence = 7;
constexpr uint8 kKindCoast = 8;
constexpr uint8 kKindLake = 9;
constexpr uint8 kKindRiver = 10;
constexpr uint8 kKindSandbank = 11;
constexpr uint8 kKindFogbank = 12;
constexpr uint8 kKindBorderLine = 15;
constexpr uint8 kKindOutline = 18;
constexpr uint8 kKindRope = 19;

// Folds three failures into one null: no engine, no renderer under that number, or a renderer of
// another type, which the dynamic_cast rejects. Callers therefore need a single test before they
// use the result.
template <class T>
T* EngineRenderer(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetRenderer(number)) : nullptr;
}

// A separate count is trusted only as far as its list holds whole records.
int32 TrustedCount(const SArgument& count, const SArgument& list, uint32 recordSize)
{
    // The sent count is first raised to at least 0 and then capped by the list. With a count of 10
    // and 68 bytes of 16-byte records, 68 / 16 = 4 records are whole, so 4 is returned; a count of
    // -3 returns 0. Handlers can then walk the list without reading past its end.
    return std::min(std::max(IntArgument(count), 0), static_cast<int32>(list.m_Length / recordSize));
}

// For commands that send no count of their own. A list of 60 bytes with 28-byte records yields 2,
// and the 4 bytes left over are ignored.
int32 ListCount(const SArgument& list, uint32 recordSize)
{
    return static_cast<int32>(list.m_Length / recordSize);
}

// The whole records of a list, copied out of the payload (which need not be aligned).
template <class T>
std::vector<T> RecordsArgument(const SArgument& list)
{
    // Because the bytes are copied straight over the elements, T must be trivially copyable and
    // its size must equal the wire record's. A list shorter than one record gives an empty vector.
    std::vector<T> records(list.m_Length / sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!records.empty())
        std::memcpy(records.data(), list.m_Data, records.size() * sizeof(T));
    return records;
}

// The words arrive as x0, z0, x1, z1 and the argument must hold 16 bytes, as the length is not
// tested here. Nor is the order of the corners: a reversed rectangle passes through and is only
// caught by PointCount.
STerrainRect RectArgument(const SArgument& argument)
{
    STerrainRect rect;
    std::memcpy(&rect.m_X0, argument.m_Data, 4);
    std::memcpy(&rect.m_Z0, argument.m_Data + 4, 4);
    std::memcpy(&rect.m_X1, argument.m_Data + 8, 4);
    std::memcpy(&rect.m_Z1, argument.m_Data + 12, 4);
    return rect;
}

// The points of a rectangle; 0 for a reversed one, which then sizes no
// buffer and no reply.
size_t PointCount(const STerrainRect& rect)
{
    // Both corners belong to the rectangle, so (2, 3) to (5, 3) has 4 * 1 = 4 points and two equal
    // corners still have one. Only a second corner smaller than the first counts as reversed.
    if (rect.m_X1 < rect.m_X0 || rect.m_Z1 < rect.m_Z0)
        return 0;
    // The widening comes before the subtraction, because a span such as -2000000000 to 2000000000
    // does not fit an int32.
    return static_cast<size_t>(static_cast<int64_t>(rect.m_X1) - rect.m_X0 + 1) *
           static_cast<size_t>(static_cast<int64_t>(rect.m_Z1) - rect.m_Z0 + 1);
}

// A rectangle's points must also fit the data the command passes.
bool PointsFit(const STerrainRect& rect, const SArgument& data, uint32 bytesPerPoint)
{
    // Divides the length instead of multiplying the points, so the test itself cannot overflow.
    // For (0, 0) to (3, 1) there are 8 points; at 4 bytes each, 31 bytes of data give 31 / 4 = 7
    // and the command is refused. As zero points are refused too, a caller that passes this test
    // has a non-empty buffer to fill.
    const size_t points = PointCount(rect);
    return points > 0 && points <= data.m_Length / bytesPerPoint;
}

// Each word multiplied by 16, then shifted right by the resolution shift.
STerrainRect ToBaseResolution(const STerrainRect& rect, int32 shift)
{
    // A shift of 4 leaves a coordinate as it is, and smaller shifts enlarge it: 3 with shift 2
    // becomes 48 >> 2 = 12. The product is formed in 64 bits so that it cannot overflow, and the
    // shift is capped at 62 because shifting a 64-bit value by 64 or more is undefined. A negative
    // shift leaves only the multiplication.
    const auto convert = [shift](int32 value) {
        const int64_t scaled = static_cast<int64_t>(value) * 16;
        return static_cast<int32>(shift >= 0 ? scaled >> std::min(shift, 62) : scaled);
    };
    return {convert(rect.m_X0), convert(rect.m_Z0), convert(rect.m_X1), convert(rect.m_Z1)};
}

STerrainRect TruncatedRect(const float bounds[4])
{
    // Converting a float outside the int32 range is undefined, so the value is first clamped to
    // 2.1e9 either way, which still fits. The cast then drops the fraction towards zero, so -3.7
    // becomes -3. The order of the operands matters for a NaN: std::min returns its first operand
    // when the comparison fails, so a NaN ends as 2.1e9.
    const auto truncate = [](float value) { return static_cast<int32>(std::max(-2.1e9f, std::min(2.1e9f, value))); };
    return {truncate(bounds[0]), truncate(bounds[1]), truncate(bounds[2]), truncate(bounds[3])};
}

// The normals under a spline's box; a spline without a box bent nothing.
void RebuildSplineBox(CTerrainManager& terrain, const SSplineVector& min, const SSplineVector& max)
{
    if (!terrain.HasTerrain() || !CTerrainSpline::IsBox(min, max))
        return;
    // Only the ground plane counts: x and z of both corners, in the order that TruncatedRect
    // expects, and no y. The rebuild is called with 1, as after a change of heights, whereas the
    // texture commands call it with 2.
    const float bounds[4] = {min.x, min.z, max.x, max.z};
    terrain.RebuildTerrainRegion(1, TruncatedRect(bounds));
}

// Lakes and rivers: {id, record, count, list}; an add needs a free id.
void AddItem(CLakeManager& lakes, SLake*& made, const SArgument* a, int32 count)
{
    // AddItem, UpdateItem and RemoveItem are overloaded on the manager type, which lets one
    // template serve lakes and rivers although their managers' methods have different names. The
    // new item comes back through a reference parameter, so that its type takes part in choosing
    // the overload. The count passed on is the capped one, not the raw word in a[2].
    made = lakes.AddLake(a[1].m_Data, count, a[3].m_Data);
}
void UpdateItem(CLakeManager& lakes, SLake* lake, const SArgument* a, int32 count)
{
    lakes.UpdateLake(lake, a[1].m_Data, count, a[3].m_Data);
}
// Called by RemoveEntry after the item has been taken from the object table, so no id is left that
// leads to the item once the manager has removed it.
void RemoveItem(CLakeManager& lakes, SLake* lake)
{
    lakes.RemoveLake(lake);
}
void AddItem(CRiverManager& rivers, SRiver*& made, const SArgument* a, int32 count)
{
    made = rivers.AddRiver(a[1].m_Data, count, a[3].m_Data);
}
void UpdateItem(CRiverManager& rivers, SRiver* river, const SArgument* a, int32 count)
{
    rivers.UpdateRiver(river, a[1].m_Data, count, a[3].m_Data);
}
void RemoveItem(CRiverManager& rivers, SRiver* river)
{
    rivers.RemoveRiver(river);
}

// TItem has to be named by the caller, as it cannot be deduced from the arguments, while TManager
// can. The pointSize must match the records that the manager reads from the list, because the
// capped count is worked out from it.
template <class TItem, class TManager>
void AddOrUpdateEntry(CGameInterface& gi, TManager* manager, bool add, const SArgument* arguments, uint8 kind,
                      uint32 pointSize)
{
    const int32 id = IntArgument(arguments[0]);
    const int32 count = TrustedCount(arguments[2], arguments[3], pointSize);
    if (!manager)
        return;
    if (add) {
        TItem* made = nullptr;
        // The id is tested before the item is made. The other way round, a refused id would leave
        // an item in the manager that no later command could reach.
        if (gi.CanStoreObject(id))
            AddItem(*manager, made, arguments, count);
        // Still null when the id was refused or the manager made nothing; the slot is then left as
        // it was.
        if (made)
            gi.SetObjectSlot(id, made, kind);
    } else if (auto* item = static_cast<TItem*>(gi.GetObjectOfKind(id, kind))) {
        // The same item stays in its slot and only its contents change. An id without an entry of
        // this kind does nothing, so an update never creates an item.
        UpdateItem(*manager, item, arguments, count);
    }
}

template <class TItem, class TManager>
void RemoveEntry(CGameInterface& gi, TManager* manager, int32 id, uint8 kind)
{
    // The slot is taken even if the manager is missing, and the item itself is removed only when
    // both exist.
    auto* item = static_cast<TItem*>(gi.TakeObjectSlot(id, kind));
    if (item && manager)
        RemoveItem(*manager, item);
}

} // namespace

// The water manager is told at once, while the lake manager only gets a flag, so several terrain
// edits in a row ask for one lake rebuild rather than one each. Callers pass false where a change
// should leave the lakes alone, as the tile attribute commands do. A missing manager is skipped on
// its own and does not stop the other from being told.
void CGameInterface::NotifyWaterOfTerrain(bool lakes)
{
    if (CWaterManager* water = EngineManager<CWaterManager>(m_Engine, MANAGER_WATER))
        water->OnTerrainChanged();
    if (lakes)
        if (CLakeManager* lake = EngineManager<CLakeManager>(m_Engine, MANAGER_LAKE))
            lake->m_RebuildRequested = true;
}

// Brings the scene grid in line with the changed street cells in three steps: take the old boxes
// out, rebuild the geometry, put the new boxes in. Without a street manager or a grid it returns
// before touching anything, so the dirty cells stay marked.
void CGameInterface::ResortStreets()
{
    CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET);
    if (!streets || !m_SceneGrid)
        return;
    // Turns a cell's corners into the centre and half extents that the grid takes: Min 10 and Max
    // 30 on an axis give centre 20 and half extent 10.
    const auto boxOf = [](const STREET_CELL& cell, float centre[3], float half[3]) {
        for (int32 i = 0; i < 3; ++i) {
            centre[i] = (cell.Min[i] + cell.Max[i]) * 0.5f;
            half[i] = (cell.Max[i] - cell.Min[i]) * 0.5f;
        }
    };
    float centre[3];
    float half[3];
    // The dirty set keeps its cells through the pass; only their states change.
    const std::set<STREET_CELL*>& dirty = streets->GetDirtySet();
    // This loop has to come before RebuildStreets, because Remove is given a centre computed from
    // Min and Max, and those must still describe the box under which the cell was inserted.
    for (STREET_CELL* cell : dirty) {
        // A cell without both buffers is skipped here just as the insertion below skips it, so a
        // cell that this method never put into the grid is not taken out of it either.
        if ((cell->State == STREET_CELL_CHANGED || cell->State == STREET_CELL_EMPTIED) && cell->VertexBuffer &&
            cell->IndexBuffer) {
            boxOf(*cell, centre, half);
            m_SceneGrid->Remove(centre, cell, 1);
        }
    }
    streets->RebuildStreets();
    for (STREET_CELL* cell : dirty) {
        // The states are read again after the rebuild. A cell that has not reached the built state
        // stays out of the grid, which is how an emptied street disappears from it.
        if (cell->State == STREET_CELL_BUILT && cell->VertexBuffer && cell->IndexBuffer) {
            boxOf(*cell, centre, half);
            m_SceneGrid->Insert(centre, cell, 1, half);
        }
    }
    // Cleared last, because dirty is a reference to this very set: clearing it before the second
    // loop would leave nothing to insert.
    streets->GetDirtySet().clear();
}

// The receivers are fetched once for all cases and may each be null. hasTerrain means that both
// the manager and loaded terrain exist; cases that can work without loaded terrain, such as
// creating it, test only the manager. Some notifications lie outside these tests and run even if
// the edit was refused, so moving them inside would change behaviour.
void CGameInterface::ExecuteTerrainCommand(int32 opcode, const SRenderArgument* arguments)
{
    CTerrainManager* terrain = EngineManager<CTerrainManager>(m_Engine, MANAGER_TERRAIN);
    CUndiscoveredManager* undiscovered = EngineManager<CUndiscoveredManager>(m_Engine, MANAGER_UNDISCOVERED);
    CGUIManager* gui = EngineManager<CGUIManager>(m_Engine, MANAGER_GUI);
    CMiniMap* miniMap = gui ? gui->GetMiniMap() : nullptr;
    const bool hasTerrain = terrain && terrain->HasTerrain();
    switch (opcode) {
    case RC_CREATE_TERRAIN:
        if (terrain)
            terrain->CreateTerrain(arguments[0].m_Data);
        // Sent after the creation, so that listeners which look at the terrain see the new one.
        NotifyWaterOfTerrain(true);
        if (undiscovered)
            undiscovered->OnTerrainChanged();
        break;
    case RC_LOAD_TERRAIN:
        if (terrain)
            terrain->LoadTerrain(TextArgument(arguments[0]).c_str());
        if (undiscovered)
            undiscovered->OnTerrainChanged();
        break;
    case RC_INSERT_TERRAIN_PATCH: {
        const std::string file = TextArgument(arguments[0]);
        const int32 x = IntArgument(arguments[1]);
        int32 z = 0;
        // The argument holds two words, x and z. IntArgument takes the first, and the second is
        // copied from byte 4 because the payload may be unaligned.
        std::memcpy(&z, arguments[1].m_Data + 4, 4);
        const int32 rotation = IntArgument(arguments[2]);
        if (!hasTerrain)
            break;
        int32 width = 0;
        int32 height = 0;
        // The width and height come back from the insertion and are then needed for the minimap
        // image, so the image can only be added afterwards and only if the patch was placed.
        const bool placed = terrain->InsertTerrainPatch(file.c_str(), rotation, x, z, width, height);
        if (placed && miniMap) {
            // Clearing first makes the minimap's chunk list hold the chunks of this patch alone
            // rather than adding to those of the previous one.
            miniMap->ClearPatchChunks();
            if (const CTerrainData* data = terrain->GetTerrainData())
                for (const auto& [chunkX, chunkZ] : data->lastPatchChunks)
                    miniMap->AddPatchChunk(chunkX, chunkZ);
            miniMap->AddImage(file.c_str(), rotation, x, z, width, height);
        }
        NotifyWaterOfTerrain(true);
        break;
    }
    case RC_DESTROY_TERRAIN:
        if (terrain)
            terrain->DestroyTerrain();
        NotifyWaterOfTerrain(true);
        if (miniMap)
            miniMap->RemoveAllImages();
        break;
    case RC_LOAD_TERRAIN_DATA:
        if (hasTerrain)
            terrain->SaveTerrainDataFile(TextArgument(arguments[0]).c_str());
        break;
    case RC_LOAD_GROUND_TEXTURES:
        if (terrain) {
            terrain->LoadGroundTextures(TextArgument(arguments[0]).c_str());
            terrain->Refresh();
        }
        break;
    case RC_SET_TERRAIN_TILE:
    case RC_SET_TERRAIN_TILE_ATTRIBUTE:
    case RC_ADD_TERRAIN_TILE_ATTRIBUTE:
    case RC_REMOVE_TERRAIN_TILE_ATTRIBUTE: {
        const int32 x = IntArgument(arguments[0]);
        int32 z = 0;
        std::memcpy(&z, arguments[0].m_Data + 4, 4);
        const int32 value = IntArgument(arguments[1]);
        if (!hasTerrain)
            break;
        if (opcode == RC_SET_TERRAIN_TILE) {
            // The chunk's square is rebuilt by the operation.
            terrain->SetTerrainTileData(value, x, z);
            break;
        }
        int32 attribute = value;
        // Adding and removing work on the bits already there, so the old attribute is read first.
        // With old 5 and value 2, adding gives 7; with old 5 and value 4, removing gives 1. The
        // plain set command skips the read and replaces the whole word.
        if (opcode != RC_SET_TERRAIN_TILE_ATTRIBUTE) {
            int32 old = 0;
            terrain->GetTerrainTileAttribute(x, z, old);
            attribute = opcode == RC_ADD_TERRAIN_TILE_ATTRIBUTE ? (old | value) : (old & ~value);
        }
        terrain->SetTerrainTileAttribute(attribute, x, z);
        // False, because an attribute does not alter the ground's height and the lakes need no
        // rebuild for it.
        NotifyWaterOfTerrain(false);
        break;
    }
    case RC_SET_TERRAIN_HEIGHTS: {
        const STerrainRect rect = RectArgument(arguments[0]);
        const int32 shift = IntArgument(arguments[2]);
        // The tests run from left to right and all come before the allocation. PointsFit ties the
        // rectangle to the bytes actually sent, so a huge rectangle with little data never sizes
        // the vector.
        if (hasTerrain && PointsFit(rect, arguments[1], 4) && terrain->AcceptsShiftedRect(rect, shift)) {
            std::vector<float> heights(PointCount(rect));
            // Copied into a vector because the payload need not be aligned for floats.
            std::memcpy(heights.data(), arguments[1].m_Data, heights.size() * sizeof(float));
            // The heights are given in steps of the shifted resolution while the rebuild wants
            // base coordinates, hence the conversion: with shift 2, a rectangle from 0 to 3
            // rebuilds 0 to 12. Nothing is rebuilt if the heights were not accepted.
            if (terrain->SetTerrainHeights(heights.data(), shift, rect))
                terrain->RebuildTerrainRegion(1, ToBaseResolution(rect, shift));
        }
        // Also without terrain data or with a rejected rectangle.
        NotifyWaterOfTerrain(true);
        break;
    }
    case RC_PAINT_TERRAIN_TEXTURE: {
        const STerrainRect rect = RectArgument(arguments[0]);
        uint16 texture = 0;
        std::memcpy(&texture, arguments[1].m_Data, 2);
        // One byte per point, which has no alignment to respect, so the payload is passed on
        // without a copy. The rectangle is already in the coordinates that the rebuild takes.
        if (hasTerrain && PointsFit(rect, arguments[2], 1) &&
            terrain->PaintTerrainTexture(texture, arguments[2].m_Data, rect))
            terrain->RebuildTerrainRegion(2, rect);
        break;
    }
    case RC_SET_TERRAIN_TEXTURE_IDS: {
        const STerrainRect rect = RectArgument(arguments[0]);
        // Two bytes per point this time, so the ids are copied into an aligned vector before use.
        if (hasTerrain && PointsFit(rect, arguments[1], 2)) {
            std::vector<uint16> ids(PointCount(rect));
            std::memcpy(ids.data(), arguments[1].m_Data, ids.size() * 2);
            if (terrain->SetTerrainTextureIds(ids.data(), rect))
                terrain->RebuildTerrainRegion(2, rect);
        }
        break;
    }
    case RC_QUERY_TILE_RESOLUTION:
    case RC_QUERY_TILE_ATTRIBUTE: {
        const int32 tag = IntArgument(arguments[0]);
        const int32 x = IntArgument(arguments[1]);
        int32 z = 0;
        std::memcpy(&z, arguments[1].m_Data + 4, 4);
        int32 value = 0;
        if (!hasTerrain)
            break;
        // The two queries differ in their getter and in the reply number, 9 or 10. The tag is sent
        // back first, so the asker can match an answer to its question. Without terrain, or when
        // the getter fails, there is no reply at all, and an asker must not wait for one.
        if (opcode == RC_QUERY_TILE_RESOLUTION) {
            if (terrain->GetTerrainTileResolution(x, z, value))
                WriteReplyWords(this, 9, {tag, value});
        } else if (terrain->GetTerrainTileAttribute(x, z, value)) {
            WriteReplyWords(this, 10, {tag, value});
        }
        break;
    }
    case RC_QUERY_TERRAIN_HEIGHTS: {
        const int32 tag = IntArgument(arguments[0]);
        const STerrainRect rect = RectArgument(arguments[1]);
        const int32 shift = IntArgument(arguments[2]);
        // Unlike a set command, a query carries no data that could limit its rectangle. The
        // terrain has to accept the rectangle first, before a vector is sized from it.
        if (!hasTerrain || PointCount(rect) == 0 || !terrain->AcceptsShiftedRect(rect, shift))
            break;
        std::vector<float> heights(PointCount(rect));
        if (terrain->GetTerrainHeights(heights.data(), shift, rect)) {
            // The reply starts only once the heights have been read. Starting it earlier would
            // leave a tag without its data whenever the getter fails.
            WriteReply(this, 11, tag);
            WriteReplyData(this, heights.data(), static_cast<uint32>(heights.size() * sizeof(float)));
        }
        break;
    }
    case RC_QUERY_TEXTURE_WEIGHTS:
    case RC_QUERY_TEXTURE_IDS: {
        const int32 tag = IntArgument(arguments[0]);
        uint16 texture = 0;
        if (opcode == RC_QUERY_TEXTURE_WEIGHTS)
            std::memcpy(&texture, arguments[1].m_Data, 2);
        // Only the weights query names a texture, in argument 1, which pushes its rectangle to
        // argument 2. Reading the wrong index would treat the two-byte texture id as a rectangle
        // of 16 bytes.
        const STerrainRect rect = RectArgument(arguments[opcode == RC_QUERY_TEXTURE_WEIGHTS ? 2 : 1]);
        if (!hasTerrain || PointCount(rect) == 0 || !terrain->AcceptsVertexRect(rect))
            break;
        if (opcode == RC_QUERY_TEXTURE_WEIGHTS) {
            std::vector<uint8> weights(PointCount(rect));
            if (terrain->GetTerrainTextureWeights(texture, weights.data(), rect)) {
                WriteReply(this, 12, tag);
                WriteReplyData(this, weights.data(), static_cast<uint32>(weights.size()));
            }
        } else {
            std::vector<uint16> ids(PointCount(rect));
            if (terrain->GetTerrainTextureIds(ids.data(), rect)) {
                WriteReply(this, 13, tag);
                WriteReplyData(this, ids.data(), static_cast<uint32>(ids.size() * 2));
            }
        }
        break;
    }
    case RC_QUERY_TEXTURE_LISTS: {
        const int32 tag = IntArgument(arguments[0]);
        const STerrainRect rect = RectArgument(arguments[1]);
        std::vector<std::vector<uint32>> lists;
        if (!hasTerrain || PointCount(rect) == 0 || !terrain->GetTerrainTextureLists(lists, rect))
            break;
        // The number of lists goes out ahead of them, so the reader knows how many blocks follow.
        // Lists {5, 7} and {} give the count 2, a block of 8 bytes, and a block of 4 bytes.
        WriteReplyWords(this, 14, {tag, static_cast<int32>(lists.size())});
        for (const std::vector<uint32>& list : lists) {
            if (list.empty()) {
                // An empty list is sent as a single zero word, so that it still has a block and
                // the blocks stay in step with the count.
                const uint32 empty = 0;
                WriteReplyData(this, &empty, 4);
            } else {
                WriteReplyData(this, list.data(), static_cast<uint32>(list.size() * 4));
            }
        }
        break;
    }
    case RC_PICK_TERRAIN: {
        const int32 tag = IntArgument(arguments[0]);
        float screen[2];
        FloatsArgument(arguments[1], screen, 2);
        // This query is answered in every case. Without a device or terrain these negative values
        // go back, which differ from the positive ones of a ray that hit nothing, so the asker can
        // tell the two apart.
        float hit[3] = {-kLargestFloat, -kLargestFloat, -kLargestFloat};
        CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
        if (device && hasTerrain) {
            // The position is cut to a whole pixel, 100.7 becoming 100. Depth 0 and depth 1 give a
            // point on the near and on the far plane, and the line between them is the picking
            // ray.
            const float nearScreen[3] = {std::trunc(screen[0]), std::trunc(screen[1]), 0.0f};
            const float farScreen[3] = {nearScreen[0], nearScreen[1], 1.0f};
            float nearPoint[3] = {0.0f, 0.0f, 0.0f};
            float farPoint[3] = {0.0f, 0.0f, 0.0f};
            device->Unproject(nearScreen, nearPoint);
            device->Unproject(farScreen, farPoint);
            float direction[3];
            float length = 0.0f;
            for (int32 i = 0; i < 3; ++i) {
                direction[i] = farPoint[i] - nearPoint[i];
                length += direction[i] * direction[i];
            }
            length = std::sqrt(length);
            // When both points coincide the length is 0; the direction then becomes zero instead
            // of the result of a division by zero.
            for (float& component : direction)
                component = length > 0.0f ? component / length : 0.0f;
            float found[3];
            // The operation's point goes back unchanged: all 3.4028235e38 when nothing is hit.
            terrain->IntersectTerrainRay(nearPoint, direction, found);
            std::memcpy(hit, found, sizeof(hit));
        }
        WriteReply(this, 15, tag);
        WriteReplyData(this, hit, sizeof(hit));
        break;
    }
    case RC_SET_GROUND_TEXTURE_FLAGS: {
        uint16 texture = 0;
        std::memcpy(&texture, arguments[0].m_Data, 2);
        if (terrain)
            terrain->SetGroundTextureFlags(texture, IntArgument(arguments[1]));
        break;
    }
    case RC_CREATE_TERRAIN_OUTLINE: {
        const int32 id = IntArgument(arguments[0]);
        if (terrain && CanStoreObject(id))
            if (CTerrainSpline* spline = terrain->GetSplineList().AllocateSpline())
                SetObjectSlot(id, spline, kKindOutline);
        break;
    }
    case RC_RELEASE_TERRAIN_OUTLINE: {
        auto* spline = static_cast<CTerrainSpline*>(TakeObjectSlot(IntArgument(arguments[0]), kKindOutline));
        if (!spline || !terrain)
            break;
        // The box is copied out first, as the spline must not be read after its release. The
        // rebuild follows the release, so the ground is computed without this spline's bend.
        const SSplineVector min = spline->m_BoxMin;
        const SSplineVector max = spline->m_BoxMax;
        terrain->GetSplineList().ReleaseSpline(spline);
        RebuildSplineBox(*terrain, min, max);
        break;
    }
    case RC_SET_TERRAIN_OUTLINE: {
        auto* spline = static_cast<CTerrainSpline*>(GetObjectOfKind(IntArgument(arguments[0]), kKindOutline));
        const int32 count = TrustedCount(arguments[1], arguments[2], 24);
        if (!spline || !terrain)
            break;
        // The old box has to be saved before SetPoints, which can give the spline another one.
        // Both are rebuilt afterwards: the first to flatten ground that the outline has left, the
        // second to bend the ground where it now lies. Rebuilding only the new box would leave the
        // old bend standing.
        const SSplineVector min = spline->m_BoxMin;
        const SSplineVector max = spline->m_BoxMax;
        // The records are 24 bytes on the wire and BEND_POINT must have that size, because the
        // copy is measured by the type and the count by the 24. A count of 0 is passed on and
        // leaves the outline without points.
        std::vector<BEND_POINT> points(static_cast<size_t>(count));
        if (count > 0)
            std::memcpy(points.data(), arguments[2].m_Data, points.size() * sizeof(BEND_POINT));
        spline->SetPoints(points.data(), count);
        RebuildSplineBox(*terrain, min, max);
        RebuildSplineBox(*terrain, spline->m_BoxMin, spline->m_BoxMax);
        break;
    }
    default:
        break;
    }
}

void CGameInterface::ExecuteDebugCommand(int32 opcode, const SRenderArgument* arguments)
{
    CDebugManager* debug = EngineManager<CDebugManager>(m_Engine, MANAGER_DEBUG);
    CDebugRenderer* renderer = EngineRenderer<CDebugRenderer>(m_Engine, RENDERER_DEBUG);
    // The add commands must be dealt with, and must return, before the id is read below: their
    // first argument is geometry, and its first word would otherwise be taken for an object id.
    if (opcode >= RC_ADD_DEBUG_LINES) {
        if (!debug)
            return;
        switch (opcode) {
        case RC_ADD_DEBUG_LINES:
        case RC_ADD_DEBUG_TRIANGLES:
        case RC_ADD_DEBUG_POLYGON: {
            // Vertices are records of 28 bytes, and k counts the whole ones. Lines are dropped
            // here when there are none, while triangles and polygons pass a zero count on to the
            // manager.
            const int32 k = ListCount(arguments[0], 28);
            if (opcode == RC_ADD_DEBUG_LINES) {
                if (k > 0)
                    debug->AddLines(arguments[0].m_Data, k, arguments[1].m_Data, 0);
            } else if (opcode == RC_ADD_DEBUG_TRIANGLES) {
                debug->AddTriangles(arguments[0].m_Data, k, arguments[1].m_Data);
            } else {
                debug->AddPolygon(arguments[0].m_Data, k, arguments[1].m_Data);
            }
            break;
        }
        case RC_ADD_DEBUG_INDEXED_LINES:
        case RC_ADD_DEBUG_INDEXED_TRIANGLES: {
            const int32 k = ListCount(arguments[0], 28);
            const int32 m = ListCount(arguments[1], 4);
            if (opcode == RC_ADD_DEBUG_INDEXED_LINES) {
                if (k > 0)
                    debug->AddIndexedLines(arguments[0].m_Data, k, arguments[1].m_Data, m, arguments[2].m_Data, 0);
            } else {
                debug->AddIndexedTriangles(arguments[0].m_Data, k, arguments[1].m_Data, m, arguments[2].m_Data);
            }
            break;
        }
        case RC_ADD_DEBUG_SPHERE:
        case RC_ADD_DEBUG_CIRCLE: {
            // Sphere and circle share one record: the radius at byte 60 and the segment count in
            // the single byte at 64, so the argument must hold at least 65 bytes. A segment count
            // can thus never exceed 255.
            float radius = 0.0f;
            std::memcpy(&radius, arguments[0].m_Data + 60, 4);
            const int32 segments = arguments[0].m_Data[64];
            if (opcode == RC_ADD_DEBUG_SPHERE)
                debug->AddSphere(arguments[0].m_Data, radius, segments);
            else
                debug->AddCircle(arguments[0].m_Data, radius, segments);
            break;
        }
        case RC_ADD_DEBUG_BOX:
            debug->AddBox(arguments[0].m_Data, 0);
            break;
        default:
            break;
        }
        return;
    }

    const int32 id = IntArgument(arguments[0]);
    if (opcode == RC_CREATE_DEBUG_OBJECT) {
        if (debug && CanStoreObject(id))
            SetObjectSlot(id, debug->CreateKeptObject(), kKindDebugObject);
        return;
    }
    if (opcode == RC_RELEASE_DEBUG_OBJECT) {
        // Released through the manager that the object itself points to, not the one fetched
        // above. The slot is taken first, so the id no longer leads to the object when it goes.
        auto* object = static_cast<CDebugRenderObject*>(TakeObjectSlot(id, kKindDebugObject));
        if (object && object->m_pManager)
            object->m_pManager->ReleaseRenderObject(object);
        return;
    }
    auto* object = static_cast<CDebugRenderObject*>(GetObjectOfKind(id, kKindDebugObject));
    // All remaining commands act on an existing object, so an unknown id or an entry of another
    // kind ends here, and the cases below need no test.
    if (!object)
        return;
    switch (opcode) {
    case RC_DRAW_DEBUG_OBJECT:
        if (renderer)
            renderer->AddObject(object);
        break;
    case RC_SET_DEBUG_OBJECT_FLAGS:
        // Not a plain assignment: CombineFlags gets the sent flags and the current ones and
        // decides what the object keeps of each.
        object->m_Flags = CDebugRenderObject::CombineFlags(UIntArgument(arguments[1]), object->m_Flags);
        break;
    case RC_SET_DEBUG_OBJECT_POSITION:
        FloatsArgument(arguments[1], object->m_Position, 3);
        // Position, rotation and scale are stored separately, and this flag marks that something
        // derived from them is out of date. Every case that writes one of the three must set it;
        // the colour is no part of the transform and leaves it alone.
        object->m_TransformChanged = true;
        break;
    case RC_SET_DEBUG_OBJECT_ROTATION:
        FloatsArgument(arguments[1], object->m_Rotation, 4);
        object->m_TransformChanged = true;
        break;
    case RC_SET_DEBUG_OBJECT_SCALE:
        FloatsArgument(arguments[1], object->m_Scale, 3);
        object->m_TransformChanged = true;
        break;
    case RC_SET_DEBUG_OBJECT_TRANSFORM:
        FloatsArgument(arguments[1], object->m_Position, 3);
        FloatsArgument(arguments[2], object->m_Rotation, 4);
        FloatsArgument(arguments[3], object->m_Scale, 3);
        object->m_TransformChanged = true;
        break;
    case RC_SET_DEBUG_OBJECT_COLOUR:
        FloatsArgument(arguments[1], object->m_Colour, 4);
        break;
    case RC_SET_DEBUG_LINES: {
        const std::vector<SDebugVertex> vertices = RecordsArgument<SDebugVertex>(arguments[1]);
        object->SetLines(vertices.data(), static_cast<int32>(vertices.size()));
        break;
    }
    case RC_SET_DEBUG_TRIANGLES: {
        const std::vector<SDebugVertex> vertices = RecordsArgument<SDebugVertex>(arguments[1]);
        object->SetTriangles(vertices.data(), static_cast<int32>(vertices.size()));
        break;
    }
    case RC_SET_DEBUG_POLYGON: {
        const std::vector<SDebugVertex> outline = RecordsArgument<SDebugVertex>(arguments[1]);
        object->SetPolygon(outline.data(), static_cast<int32>(outline.size()));
        break;
    }
    case RC_SET_DEBUG_INDEXED_LINES:
    case RC_SET_DEBUG_INDEXED_TRIANGLES: {
        const std::vector<SDebugVertex> vertices = RecordsArgument<SDebugVertex>(arguments[1]);
        const std::vector<uint32> indices = RecordsArgument<uint32>(arguments[2]);
        // Indices without vertices would refer to nothing, so the command is dropped and the
        // object keeps its old geometry. The unindexed cases above do hand over an empty list.
        if (vertices.empty())
            break;
        const int32 k = static_cast<int32>(vertices.size());
        const int32 m = static_cast<int32>(indices.size());
        if (opcode == RC_SET_DEBUG_INDEXED_LINES)
            object->SetIndexedLines(vertices.data(), k, indices.data(), m);
        else
            object->SetIndexedTriangles(vertices.data(), k, indices.data(), m);
        break;
    }
    case RC_SET_DEBUG_SPHERE: {
        float radius = 0.0f;
        FloatsArgument(arguments[1], &radius, 1);
        // An empty argument counts as 0 segments instead of reading a byte that is not there.
        const int32 segments = arguments[2].m_Length > 0 ? arguments[2].m_Data[0] : 0;
        // The solid form takes no radius, so the one sent has no effect in that case.
        if (IntArgument(arguments[3]) != 0)
            object->SetSolidSphere(segments);
        else
            object->SetSphere(radius, segments);
        break;
    }
    case RC_SET_DEBUG_BOX: {
        float halfExtents[3] = {};
        FloatsArgument(arguments[1], halfExtents, 3);
        object->SetBox(halfExtents);
        break;
    }
    case RC_SET_DEBUG_CIRCLE: {
        float radius = 0.0f;
        FloatsArgument(arguments[1], &radius, 1);
        object->SetCircle(radius, arguments[2].m_Length > 0 ? arguments[2].m_Data[0] : 0);
        break;
    }
    case RC_SET_DEBUG_VOLUME_LINES: {
        const std::vector<float> lines = RecordsArgument<float>(arguments[1]);
        float depthOffset = 0.0f;
        FloatsArgument(arguments[2], &depthOffset, 1);
        // Eleven floats make one line. A list of 96 bytes holds 24 floats, which gives 24 / 11 = 2
        // lines and leaves 2 floats unused.
        object->SetVolumeLines(lines.data(), static_cast<int32>(lines.size() / 11), depthOffset);
        break;
    }
    case RC_SET_DEBUG_SPRITES: {
        const std::vector<float> sprites = RecordsArgument<float>(arguments[1]);
        // Eight floats, or 32 bytes, make one sprite; an incomplete last one is not counted.
        object->SetSprites(sprites.data(), static_cast<int32>(sprites.size() / 8));
        break;
    }
    case RC_SET_DEBUG_TEXTURE:
        object->SetTexture(TextArgument(arguments[1]).c_str());
        break;
    default:
        break;
    }
}

void CGameInterface::ExecuteInfluenceCommand(int32 opcode, const SRenderArgument* arguments)
{
    CInfluenceManager* influence = EngineManager<CInfluenceManager>(m_Engine, MANAGER_INFLUENCE);
    CInfluenceRenderer* renderer = EngineRenderer<CInfluenceRenderer>(m_Engine, RENDERER_INFLUENCE);
    // Areas and shape sets share one kind in the table, so the kind alone does not tell them
    // apart. The entry is read as their common base, and the dynamic_casts below give null if the
    // id belongs to the other type.
    const auto entryOf = [this](int32 id) {
        return static_cast<CInfluenceTableEntry*>(GetObjectOfKind(id, kKindInfluence));
    };
    const auto areaOf = [&entryOf](int32 id) { return dynamic_cast<CInfluenceRenderObject*>(entryOf(id)); };
    const auto setOf = [&entryOf](int32 id) { return dynamic_cast<CInfluenceShapeSet*>(entryOf(id)); };
    // A shape's data is written after the call that stamped its set.
    const auto fillCircle = [](CInfluenceShape* shape, const SArgument& centre, const SArgument& radius) {
        // A dynamic_cast of null is null, so a missing shape and one of another type are both
        // ignored. The mask commands count on this and pass their shape in untested. The same
        // holds for the two fillers below.
        auto* circle = dynamic_cast<CInfluenceCircle*>(shape);
        if (circle == nullptr)
            return;
        float xz[2];
        FloatsArgument(centre, xz, 2);
        circle->x = xz[0];
        circle->z = xz[1];
        circle->radius = FloatArgument(radius);
    };
    const auto fillPolygon = [](CInfluenceShape* shape, const SArgument& points) {
        if (auto* polygon = dynamic_cast<CInfluencePolygon*>(shape)) {
            polygon->outline = RecordsArgument<SInfluencePoint>(points);
            // The triangles belong to the previous outline and would no longer fit the new one, so
            // they are dropped together with it. The tile list below does the same.
            polygon->triangles.clear();
        }
    };
    const auto fillTiles = [](CInfluenceShape* shape, const SArgument& points, const SArgument& size) {
        if (auto* tiles = dynamic_cast<CInfluenceTileList*>(shape)) {
            tiles->origins = RecordsArgument<SInfluencePoint>(points);
            tiles->tileSize = FloatArgument(size);
            tiles->triangles.clear();
        }
    };
    // Copies two words, 8 bytes, into an aligned array, since the payload pointer itself may not
    // be fit to be read as uint32. The caller must keep the returned array alive while its data
    // pointer is in use.
    const auto paramsOf = [](const SArgument& argument) {
        std::array<uint32, 2> params {};
        std::memcpy(params.data(), argument.m_Data, 8);
        return params;
    };
    switch (opcode) {
    case RC_CREATE_INFLUENCE_AREA: {
        const int32 id = IntArgument(arguments[0]);
        if (!influence || !CanStoreObject(id))
            break;
        // The cast to the base matters because the slot is read back as CInfluenceTableEntry.
        // Storing the derived pointer directly could hand back a wrong address if the base does
        // not lie at the start of the object.
        if (CInfluenceRenderObject* area = influence->CreateArea(RecordArgument<INFLUENCE_AREA_DESC>(arguments[1])))
            SetObjectSlot(id, static_cast<CInfluenceTableEntry*>(area), kKindInfluence);
        break;
    }
    case RC_RELEASE_INFLUENCE_AREA: {
        const int32 id = IntArgument(arguments[0]);
        // Looked up before the slot is taken: if the id names a shape set, the command stops here
        // and that set keeps its slot.
        CInfluenceRenderObject* area = areaOf(id);
        if (!area)
            break;
        TakeObjectSlot(id, kKindInfluence);
        // The renderer must forget the area before the manager releases it, since a draw command
        // may already have handed it this pointer.
        if (renderer)
            renderer->Forget(area);
        if (influence)
            influence->ReleaseArea(area);
        break;
    }
    case RC_UPDATE_INFLUENCE_AREA:
        if (CInfluenceRenderObject* area = areaOf(IntArgument(arguments[0])))
            area->description = RecordArgument<INFLUENCE_AREA_DESC>(arguments[1]);
        break;
    case RC_DRAW_INFLUENCE_AREA:
        if (CInfluenceRenderObject* area = areaOf(IntArgument(arguments[0])); area && renderer)
            renderer->AddObject(area);
        break;
    case RC_LINK_INFLUENCE_AREAS: {
        CInfluenceRenderObject* area = areaOf(IntArgument(arguments[0]));
        CInfluenceShapeSet* set = setOf(IntArgument(arguments[1]));
        // An index other than 0 or 1 is ignored by AddShapeSet.
        if (area && set)
            area->AddShapeSet(set, IntArgument(arguments[2]), IntArgument(arguments[3]));
        break;
    }
    case RC_CLEAR_INFLUENCE_LINKS:
        if (CInfluenceRenderObject* area = areaOf(IntArgument(arguments[0])))
            area->ClearShapeSets();
        break;
    case RC_CREATE_INFLUENCE_SHAPE_SET: {
        const int32 id = IntArgument(arguments[0]);
        if (!influence || !CanStoreObject(id))
            break;
        if (CInfluenceShapeSet* set = influence->CreateShapeSet()) {
            set->flags = UIntArgument(arguments[1]);
            SetObjectSlot(id, static_cast<CInfluenceTableEntry*>(set), kKindInfluence);
        }
        break;
    }
    case RC_RELEASE_INFLUENCE_SHAPE_SET: {
        const int32 id = IntArgument(arguments[0]);
        // As with areas, the type is confirmed first, so that releasing a set by an area's id
        // leaves the area in its slot.
        CInfluenceShapeSet* set = setOf(id);
        if (!set)
            break;
        TakeObjectSlot(id, kKindInfluence);
        if (influence)
            influence->ReleaseShapeSet(set);
        break;
    }
    case RC_SET_INFLUENCE_CIRCLE:
    case RC_SET_INFLUENCE_POLYGON:
    case RC_SET_INFLUENCE_TILE_LIST: {
        CInfluenceShapeSet* set = setOf(IntArgument(arguments[0]));
        if (!set)
            break;
        const uint32 key = UIntArgument(arguments[1]);
        // Gives 0 for a circle, 1 for a polygon and 2 for a tile list. AddShape gets this kind,
        // and the filler chosen below by opcode expects the matching class.
        const int32 kind = opcode - RC_SET_INFLUENCE_CIRCLE;
        CInfluenceShape* shape = set->AddShape(key, kind);
        if (!shape)
            break;
        if (opcode == RC_SET_INFLUENCE_CIRCLE)
            fillCircle(shape, arguments[2], arguments[3]);
        else if (opcode == RC_SET_INFLUENCE_POLYGON)
            fillPolygon(shape, arguments[2]);
        else
            fillTiles(shape, arguments[2], arguments[3]);
        // A polygon has only its points between the key and the parameters, while a circle has a
        // centre and a radius and a tile list has points and a size. That puts the parameters at
        // index 3 for polygons and at 4 for the others.
        const std::array<uint32, 2> params = paramsOf(arguments[opcode == RC_SET_INFLUENCE_POLYGON ? 3 : 4]);
        set->SetShapeParams(key, params.data());
        break;
    }
    case RC_REMOVE_INFLUENCE_SHAPE:
        if (CInfluenceShapeSet* set = setOf(IntArgument(arguments[0])))
            set->RemoveShape(UIntArgument(arguments[1]));
        break;
    case RC_SET_INFLUENCE_SHAPE_VALUE:
        if (CInfluenceShapeSet* set = setOf(IntArgument(arguments[0]))) {
            const std::array<uint32, 2> params = paramsOf(arguments[2]);
            set->SetShapeParams(UIntArgument(arguments[1]), params.data());
        }
        break;
    case RC_SET_INFLUENCE_MASK_CIRCLE:
    case RC_SET_INFLUENCE_MASK_POLYGON:
    case RC_SET_INFLUENCE_MASK_TILE_LIST: {
        CInfluenceShapeSet* set = setOf(IntArgument(arguments[0]));
        if (!set)
            break;
        // The same three kinds counted from another opcode. A mask carries no parameters, so
        // nothing follows the filling, and a null shape is ignored by the filler.
        const int32 kind = opcode - RC_SET_INFLUENCE_MASK_CIRCLE;
        CInfluenceShape* shape = set->ReplaceSecondShape(UIntArgument(arguments[1]), kind);
        if (opcode == RC_SET_INFLUENCE_MASK_CIRCLE)
            fillCircle(shape, arguments[2], arguments[3]);
        else if (opcode == RC_SET_INFLUENCE_MASK_POLYGON)
            fillPolygon(shape, arguments[2]);
        else
            fillTiles(shape, arguments[2], arguments[3]);
        break;
    }
    case RC_ADD_INFLUENCE_TILES:
        if (renderer) {
            // Copied into a vector for alignment. It lives only until the end of this block, so
            // the pointer handed to the renderer is valid during the call alone.
            const std::vector<INFLUENCE_TILE> tiles = RecordsArgument<INFLUENCE_TILE>(arguments[0]);
            renderer->AddTiles(tiles.data(), static_cast<int32>(tiles.size()));
        }
        break;
    case RC_CLEAR_INFLUENCE_TILES:
        if (renderer)
            renderer->ClearTiles();
        break;
    case RC_INFLUENCE_CHANGED:
        if (renderer)
            renderer->RequestTiles();
        break;
    case RC_SET_INFLUENCE_RENDER_VALUE:
        if (renderer)
            renderer->tileValue = FloatArgument(arguments[0]);
        break;
    case RC_SET_INFLUENCE_VERTICES:
        if (renderer) {
            const std::vector<INFLUENCE_TILE_COLOUR> colours = RecordsArgument<INFLUENCE_TILE_COLOUR>(arguments[0]);
            renderer->SetTileColours(colours.data(), static_cast<int32>(colours.size()));
        }
        break;
    default:
        break;
    }
}

// Three ranges of opcodes go to their own handlers and the rest is handled here. The ranges are
// tested before the switch and each returns, so a case added below for an opcode inside one of
// them would never run. An opcode that matches nothing falls to the default and has no effect.
void CGameInterface::ExecuteWorldCommand(int32 opcode, const SRenderArgument* arguments)
{
    if (opcode >= RC_CREATE_TERRAIN && opcode <= RC_SET_TERRAIN_OUTLINE) {
        ExecuteTerrainCommand(opcode, arguments);
        return;
    }
    if (opcode >= RC_CREATE_DEBUG_OBJECT && opcode <= RC_ADD_DEBUG_POLYGON) {
        ExecuteDebugCommand(opcode, arguments);
        return;
    }
    if (opcode >= RC_CREATE_INFLUENCE_AREA && opcode <= RC_SET_INFLUENCE_VERTICES) {
        ExecuteInfluenceCommand(opcode, arguments);
        return;
    }
    switch (opcode) {
    case RC_SET_WATER_SETTINGS:
        if (CWaterManager* water = EngineManager<CWaterManager>(m_Engine, MANAGER_WATER)) {
            water->SetWaterSettings(arguments[0].m_Data);
            // The renderer is reset only after the manager has the new settings, so that an Init
            // which reads them finds the new values. The cached buffers are freed first, because
            // they belong to the old settings.
            if (CWaterRenderer* renderer = EngineRenderer<CWaterRenderer>(m_Engine, RENDERER_WATER)) {
                renderer->FreeCachedBuffers();
                renderer->Init();
            }
        }
        break;
    case RC_SET_WAVE_PARAMETERS:
        if (CWaterManager* water = EngineManager<CWaterManager>(m_Engine, MANAGER_WATER))
            water->SetWaveParameters(arguments[0].m_Data);
        break;
    case RC_ADD_LAKE:
    case RC_UPDATE_LAKE:
        // Lake points are records of 8 bytes and river points below of 24. The opcode decides
        // between adding and updating, as both commands send the same four arguments.
        AddOrUpdateEntry<SLake>(*this, EngineManager<CLakeManager>(m_Engine, MANAGER_LAKE), opcode == RC_ADD_LAKE,
                                arguments, kKindLake, 8);
        break;
    case RC_REMOVE_LAKE:
        RemoveEntry<SLake>(*this, EngineManager<CLakeManager>(m_Engine, MANAGER_LAKE), IntArgument(arguments[0]),
                           kKindLake);
        break;
    case RC_ADD_RIVER:
    case RC_UPDATE_RIVER:
        AddOrUpdateEntry<SRiver>(*this, EngineManager<CRiverManager>(m_Engine, MANAGER_RIVER), opcode == RC_ADD_RIVER,
                                 arguments, kKindRiver, 24);
        break;
    case RC_REMOVE_RIVER:
        RemoveEntry<SRiver>(*this, EngineManager<CRiverManager>(m_Engine, MANAGER_RIVER), IntArgument(arguments[0]),
                            kKindRiver);
        break;
    case RC_ADD_COAST: {
        const int32 id = IntArgument(arguments[0]);
        const int32 type = IntArgument(arguments[1]);
        // A coast sends a type ahead of its record, which moves the count to argument 3 and the
        // list to argument 4. That is why it does not go through AddOrUpdateEntry, which expects
        // them at 2 and 3.
        const int32 count = TrustedCount(arguments[3], arguments[4], 16);
        CCoastManager* coasts = EngineManager<CCoastManager>(m_Engine, MANAGER_COAST);
        if (coasts && CanStoreObject(id))
            if (CCoastLine* coast = coasts->AddCoast(type, arguments[2].m_Data, count, arguments[4].m_Data))
                SetObjectSlot(id, coast, kKindCoast);
        break;
    }
    case RC_REMOVE_COAST: {
        CCoastManager* coasts = EngineManager<CCoastManager>(m_Engine, MANAGER_COAST);
        auto* coast = static_cast<CCoastLine*>(TakeObjectSlot(IntArgument(arguments[0]), kKindCoast));
        if (coast && coasts)
            coasts->RemoveCoast(coast);
        break;
    }
    case RC_UPDATE_COAST: {
        // The update carries no type, so the count and the list sit one index lower than in the
        // add command.
        const int32 count = TrustedCount(arguments[2], arguments[3], 16);
        CCoastManager* coasts = EngineManager<CCoastManager>(m_Engine, MANAGER_COAST);
        auto* coast = static_cast<CCoastLine*>(GetObjectOfKind(IntArgument(arguments[0]), kKindCoast));
        if (coast && coasts)
            coasts->UpdateCoast(coast, arguments[1].m_Data, count, arguments[3].m_Data);
        break;
    }
    case RC_SET_SKY_TEXTURE:
        if (CSkyManager* sky = EngineManager<CSkyManager>(m_Engine, MANAGER_SKY))
            sky->SetTexture(TextArgument(arguments[0]).c_str());
        break;
    case RC_SET_SKY_PARAMETERS:
        if (CSkyManager* sky = EngineManager<CSkyManager>(m_Engine, MANAGER_SKY))
            sky->SetSkyParameters(arguments[0].m_Data);
        break;
    case RC_SET_SHADOW_SETTINGS:
        if (CShadowManager* shadows = EngineManager<CShadowManager>(m_Engine, MANAGER_SHADOW))
            shadows->SetShadowSettings(arguments[0].m_Data);
        break;
    case RC_SET_FORCE_PARAMETERS:
        if (CForceManager* forces = EngineManager<CForceManager>(m_Engine, MANAGER_FORCE))
            forces->SetParameters(arguments[0].m_Data);
        break;
    case RC_ADD_SANDBANK: {
        const int32 id = IntArgument(arguments[0]);
        const int32 type = IntArgument(arguments[1]);
        float setting[2];
        FloatsArgument(arguments[2], setting, 2);
        const int32 count = TrustedCount(arguments[3], arguments[4], 16);
        CGroundEffectManager* ground = EngineManager<CGroundEffectManager>(m_Engine, MANAGER_GROUNDEFFECT);
        if (ground && CanStoreObject(id)) {
            // Each record is 16 bytes, or four floats, so 3 points give 12 floats. The copy aligns
            // them; with a count of 0 the vector is empty and the memcpy is skipped.
            std::vector<float> points(static_cast<size_t>(std::max(count, 0)) * 4);
            if (!points.empty())
                std::memcpy(points.data(), arguments[4].m_Data, points.size() * sizeof(float));
            if (SAND_DRIFT* drift = ground->CreateSandDrift(type, setting, count, points.data()))
                SetObjectSlot(id, drift, kKindSandbank);
        }
        break;
    }
    case RC_REMOVE_SANDBANK: {
        CGroundEffectManager* ground = EngineManager<CGroundEffectManager>(m_Engine, MANAGER_GROUNDEFFECT);
        auto* drift = static_cast<SAND_DRIFT*>(TakeObjectSlot(IntArgument(arguments[0]), kKindSandbank));
        if (drift && ground)
            ground->DeleteSandDrift(drift);
        break;
    }
    case RC_SET_SANDBANK_TEXTURE:
    case RC_SET_FOGBANK_TEXTURE:
        if (CGroundEffectManager* ground = EngineManager<CGroundEffectManager>(m_Engine, MANAGER_GROUNDEFFECT)) {
            const std::string file = TextArgument(arguments[0]);
            if (opcode == RC_SET_SANDBANK_TEXTURE)
                ground->SetSandTexture(file.c_str());
            else
                ground->SetFogTexture(file.c_str());
        }
        break;
    case RC_BLOCK_SANDBANKS: {
        float centre[2];
        FloatsArgument(arguments[0], centre, 2);
        const float radius = FloatArgument(arguments[1]);
        const bool release = arguments[2].m_Data[0] != 0;
        if (CGroundEffectManager* ground = EngineManager<CGroundEffectManager>(m_Engine, MANAGER_GROUNDEFFECT))
            ground->HideSandDrifts(centre[0], centre[1], radius, release);
        break;
    }
    case RC_ADD_FOGBANK: {
        const int32 id = IntArgument(arguments[0]);
        const int32 type = IntArgument(arguments[1]);
        CGroundEffectManager* ground = EngineManager<CGroundEffectManager>(m_Engine, MANAGER_GROUNDEFFECT);
        if (ground && CanStoreObject(id)) {
            int32 rectangle[4];
            std::memcpy(rectangle, arguments[2].m_Data, sizeof(rectangle));
            FOGBANK_SETTING setting;
            // The raw bytes are laid over the object, so FOGBANK_SETTING must match the sent
            // record in size and layout. Nothing here compares the argument's length with it.
            std::memcpy(static_cast<void*>(&setting), arguments[3].m_Data, sizeof(setting));
            if (FOGBANK* fogbank = ground->CreateFogbank(type, rectangle, setting))
                SetObjectSlot(id, fogbank, kKindFogbank);
        }
        break;
    }
    case RC_REMOVE_FOGBANK: {
        CGroundEffectManager* ground = EngineManager<CGroundEffectManager>(m_Engine, MANAGER_GROUNDEFFECT);
        auto* fogbank = static_cast<FOGBANK*>(TakeObjectSlot(IntArgument(arguments[0]), kKindFogbank));
        if (fogbank && ground)
            ground->DeleteFogbank(fogbank);
        break;
    }
    case RC_SET_STREET_TYPE: {
        const int32 type = IntArgument(arguments[0]);
        // The strings are held in locals because SetStreetType receives only pointers to their
        // text, and these have to stay valid until the call returns.
        const std::string textures[4] = {TextArgument(arguments[1]), TextArgument(arguments[2]),
                                         TextArgument(arguments[3]), TextArgument(arguments[4])};
        const uint32 colour = static_cast<uint32>(IntArgument(arguments[5]));
        const float noiseAmount = FloatArgument(arguments[6]);
        const uint8 rounded = arguments[7].m_Data[0];
        if (CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET))
            streets->SetStreetType(type, textures[0].c_str(), textures[1].c_str(), textures[2].c_str(),
                                   textures[3].c_str(), colour, noiseAmount, rounded);
        break;
    }
    case RC_CLEAR_STREET_TYPES:
        if (CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET))
            streets->ClearStreetTypes();
        break;
    case RC_SET_STREET_PIECE:
        if (CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET))
            streets->SetStreetPiece(IntArgument(arguments[0]), arguments[1].m_Data);
        break;
    case RC_SET_STREET_PIECES: {
        // Three limits apply: the sent count, the ids at 4 bytes each and the records at 48. With
        // a count of 5, 16 bytes of ids and 144 bytes of records, TrustedCount gives 4 and the
        // records give 3, so 3 pieces are set. Each id is paired with the record at the same
        // index.
        const int32 count = std::min(TrustedCount(arguments[0], arguments[1], 4), ListCount(arguments[2], 48));
        if (CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET)) {
            for (int32 i = 0; i < count; ++i) {
                int32 piece = 0;
                // Copied out one at a time, since the ids may lie at an unaligned address.
                std::memcpy(&piece, arguments[1].m_Data + static_cast<size_t>(i) * 4, 4);
                streets->SetStreetPiece(piece, arguments[2].m_Data + static_cast<size_t>(i) * 48);
            }
        }
        break;
    }
    case RC_REMOVE_STREET_PIECES: {
        const int32 count = TrustedCount(arguments[0], arguments[1], 4);
        if (CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET)) {
            for (int32 i = 0; i < count; ++i) {
                int32 piece = 0;
                std::memcpy(&piece, arguments[1].m_Data + static_cast<size_t>(i) * 4, 4);
                streets->RemoveStreetPiece(piece);
            }
        }
        break;
    }
    case RC_REQUEST_STREET_RESORT:
        // Only notes the wish; the work itself is done by ResortStreets. Several requests made
        // before the flag is next looked at therefore cost one pass.
        m_StreetResortRequested = true;
        break;
    case RC_SET_STREET_HIGHLIGHT: {
        const int32 count = TrustedCount(arguments[0], arguments[1], 36);
        if (CStreetManager* streets = EngineManager<CStreetManager>(m_Engine, MANAGER_STREET))
            streets->SetHighlightLines(arguments[1].m_Data, count);
        break;
    }
    case RC_ADD_AMBIENT_AREA: {
        const int32 id = IntArgument(arguments[0]);
        uint32 first = 0;
        // The first word of the area's record decides whether the area can be added now: with 0 an
        // ambient map is enough, with anything else the map must already have its grid.
        std::memcpy(&first, arguments[1].m_Data, 4);
        if (!CanStoreObject(id))
            break;
        CLightManager* lights = EngineManager<CLightManager>(m_Engine, MANAGER_LIGHT);
        CAmbientMap* ambient = lights ? lights->GetAmbientMap() : nullptr;
        if (ambient && (first == 0 || ambient->HasGrid()))
            SetObjectSlot(id, ambient->AddArea(arguments[1].m_Data), kKindAmbientArea);
        else
            DeferCommand(opcode, id, arguments, 2);
        break;
    }
    case RC_REMOVE_AMBIENT_AREA:
    case RC_UPDATE_AMBIENT_AREA: {
        const int32 id = IntArgument(arguments[0]);
        CLightManager* lights = EngineManager<CLightManager>(m_Engine, MANAGER_LIGHT);
        CAmbientMap* ambient = lights ? lights->GetAmbientMap() : nullptr;
        if (!ambient) {
            // The last number tells how many arguments to keep, and must agree with what the
            // command carries: the id alone for a removal, the id and the settings for an update.
            DeferCommand(opcode, id, arguments, opcode == RC_REMOVE_AMBIENT_AREA ? 1 : 2);
            break;
        }
        if (opcode == RC_REMOVE_AMBIENT_AREA) {
            if (auto* area = static_cast<AMBIENTAREA*>(TakeObjectSlot(id, kKindAmbientArea)))
                ambient->RemoveArea(area);
        } else if (auto* area = static_cast<AMBIENTAREA*>(GetObjectOfKind(id, kKindAmbientArea))) {
            // Overwrites the settings in place, so the area keeps its slot and its other members.
            // The argument must hold at least as many bytes as the settings take.
            std::memcpy(static_cast<void*>(&area->settings), arguments[1].m_Data, sizeof(area->settings));
        }
        break;
    }
    case RC_CREATE_BORDER_LINE: {
        const int32 id = IntArgument(arguments[0]);
        CBorderLineManager* lines = EngineManager<CBorderLineManager>(m_Engine, MANAGER_BORDERLINE);
        if (!lines || !CanStoreObject(id))
            break;
        if (CBorderLineRenderObject* line = lines->CreateRenderObject()) {
            BORDERLINE_DESC description;
            std::memcpy(static_cast<void*>(&description), arguments[1].m_Data, sizeof(description));
            // The line gets its description before it enters the table, so no command can find it
            // by its id without one.
            line->SetDesc(description);
            SetObjectSlot(id, line, kKindBorderLine);
        }
        break;
    }
    case RC_RELEASE_BORDER_LINE: {
        CBorderLineManager* lines = EngineManager<CBorderLineManager>(m_Engine, MANAGER_BORDERLINE);
        auto* line = static_cast<CBorderLineRenderObject*>(TakeObjectSlot(IntArgument(arguments[0]), kKindBorderLine));
        if (lines)
            lines->ReleaseRenderObject(line);
        break;
    }
    case RC_UPDATE_BORDER_LINE:
    case RC_DRAW_BORDER_LINE:
    case RC_CLEAR_BORDER_LINE_CIRCLES:
    case RC_ADD_BORDER_LINE_CIRCLES: {
        auto* line = static_cast<CBorderLineRenderObject*>(GetObjectOfKind(IntArgument(arguments[0]), kKindBorderLine));
        if (!line)
            break;
        if (opcode == RC_UPDATE_BORDER_LINE) {
            BORDERLINE_DESC description;
            std::memcpy(static_cast<void*>(&description), arguments[1].m_Data, sizeof(description));
            line->SetDesc(description);
        } else if (opcode == RC_DRAW_BORDER_LINE) {
            CBorderLineRenderer* renderer = EngineRenderer<CBorderLineRenderer>(m_Engine, RENDERER_BORDERLINE);
            // A line without circles is not handed to the renderer, so drawing one after a clear
            // and before new circles does nothing.
            if (renderer && line->GetCircleCount() > 0)
                renderer->AddObject(line);
        } else if (opcode == RC_CLEAR_BORDER_LINE_CIRCLES) {
            line->ClearCircles();
        } else {
            // Each circle is a record of 16 bytes, and the new ones join those already there;
            // replacing them takes a clear command first.
            line->AddCircles(arguments[1].m_Data, ListCount(arguments[1], 16));
        }
        break;
    }
    case RC_SET_BORDER_LINE_STYLE: {
        const float a = FloatArgument(arguments[0]);
        // Both strings stay in locals until the call is over, because only pointers to their
        // characters are passed on.
        const std::string first = TextArgument(arguments[1]);
        const uint8 b = arguments[2].m_Data[0];
        const float c = FloatArgument(arguments[3]);
        const std::string second = TextArgument(arguments[4]);
        const uint8 d = arguments[5].m_Data[0];
        if (CBorderLineRenderer* renderer = EngineRenderer<CBorderLineRenderer>(m_Engine, RENDERER_BORDERLINE))
            renderer->SetLineStyles(a, first.c_str(), b, c, second.c_str(), d);
        break;
    }
    case RC_ADD_BORDER_LINE_ITEM_A:
    case RC_ADD_BORDER_LINE_ITEM_B:
    case RC_ADD_BORDER_LINE_ITEM_C:
        if (CBorderLineRenderer* renderer = EngineRenderer<CBorderLineRenderer>(m_Engine, RENDERER_BORDERLINE)) {
            // The three items differ in their record type, and each copy is as long as its type,
            // so the sizes in the command's row must agree with these structures.
            if (opcode == RC_ADD_BORDER_LINE_ITEM_A) {
                BORDERLINE_QUAD quad;
                std::memcpy(&quad, arguments[0].m_Data, sizeof(quad));
                renderer->AddQuad(quad);
            } else if (opcode == RC_ADD_BORDER_LINE_ITEM_B) {
                BORDERLINE_GRIDCIRCLE circle;
                std::memcpy(&circle, arguments[0].m_Data, sizeof(circle));
                renderer->AddGridCircle(circle);
            } else {
                BORDERLINE_RING ring;
                std::memcpy(&ring, arguments[0].m_Data, sizeof(ring));
                renderer->AddRing(ring);
            }
        }
        break;
    case RC_UPDATE_UNDISCOVERED: {
        const int32 update = IntArgument(arguments[0]);
        // n is four times the number of areas; only whole areas of the list count.
        const int32 n = std::min(std::max(IntArgument(arguments[1]), 0), ListCount(arguments[2], 16) * 4);
        if (CUndiscoveredManager* undiscovered = EngineManager<CUndiscoveredManager>(m_Engine, MANAGER_UNDISCOVERED)) {
            // The two halves are independent: a zero update value skips the first and a zero n the
            // second, so one command can do either or both. When both are asked for, the update
            // runs before the areas are revealed.
            if (update != 0)
                undiscovered->Update(update);
            if (n != 0) {
                const std::vector<UNDISCOVERED_REVEAL_RECT> rectangles =
                    RecordsArgument<UNDISCOVERED_REVEAL_RECT>(arguments[2]);
                undiscovered->RevealArea(rectangles.data(), n / 4);
            }
        }
        break;
    }
    case RC_SET_RENDER_TARGET_RENDERER_VALUE: {
        const int32 value = IntArgument(arguments[0]);
        if (CRenderTargetRenderer* targets = EngineRenderer<CRenderTargetRenderer>(m_Engine, RENDERER_RENDERTARGET))
            targets->m_Value = value;
        break;
    }
    case RC_SET_POST_EFFECT_SEQUENCE: {
        const int32 on = IntArgument(arguments[0]);
        const std::string name = TextArgument(arguments[1]);
        if (CPostEffectManager* post = EngineManager<CPostEffectManager>(m_Engine, MANAGER_POSTEFFECT)) {
            // Any value other than 0 starts the named sequence, and 0 stops it.
            if (on != 0)
                post->StartSequence(name.c_str());
            else
                post->StopSequence(name.c_str());
        }
        break;
    }
    case RC_SHOW_MIPMAP_LEVELS:
        if (CTextureManager* textures = EngineManager<CTextureManager>(m_Engine, MANAGER_TEXTURE))
            textures->ShowMipMapLevels = arguments[0].m_Data[0];
        break;
    case RC_SET_DISASTER_PARAMETERS:
        // An argument shorter than the environment record leaves the present settings untouched,
        // and so does a missing manager.
        if (CDisasterManager* disasters = EngineManager<CDisasterManager>(m_Engine, MANAGER_DISASTER))
            if (arguments[0].m_Length >= sizeof(DisasterEnvironment)) {
                float values[5];
                std::memcpy(values, arguments[0].m_Data, sizeof(values));
                disasters->SetEnvironment(values);
            }
        break;
    case RC_DRAW_TERRAIN_PATH: {
        const int32 k = ListCount(arguments[0], 8);
        // The texture is looked up but not tested, so the renderer is called even if the id leads
        // to none and must accept a null texture.
        auto* texture = static_cast<CTexture*>(GetObjectOfKind(IntArgument(arguments[2]), kKindTexture));
        if (CTerrainRenderer* renderer = EngineRenderer<CTerrainRenderer>(m_Engine, RENDERER_TERRAIN)) {
            STerrainLineDesc line;
            std::memcpy(&line, arguments[1].m_Data, sizeof(line));
            // Two floats per point, matching the 8-byte records counted in k. With no points the
            // vector is empty, the copy is skipped, and the renderer still gets the call with a
            // count of 0.
            std::vector<float> points(size_t(k) * 2);
            if (k > 0)
                std::memcpy(points.data(), arguments[0].m_Data, points.size() * sizeof(float));
            renderer->DrawTerrainLine(line, points.data(), k, texture);
        }
        break;
    }
    case RC_DRAW_TERRAIN_MARKER: {
        auto* texture = static_cast<CTexture*>(GetObjectOfKind(IntArgument(arguments[1]), kKindTexture));
        if (CTerrainRenderer* renderer = EngineRenderer<CTerrainRenderer>(m_Engine, RENDERER_TERRAIN)) {
            STerrainCylinder cylinder;
            std::memcpy(&cylinder, arguments[0].m_Data, sizeof(cylinder));
            renderer->DrawTerrainCylinder(cylinder, texture);
        }
        break;
    }
    case RC_CREATE_ROPE: {
        const int32 id = IntArgument(arguments[0]);
        CRopeManager* ropes = EngineManager<CRopeManager>(m_Engine, MANAGER_ROPE);
        // Written without a free test.
        if (ropes)
            if (CRopeRenderObject* rope = ropes->CreateRope())
                SetObjectSlot(id, rope, kKindRope);
        break;
    }
    case RC_RELEASE_ROPE:
        if (auto* rope = static_cast<CRopeRenderObject*>(TakeObjectSlot(IntArgument(arguments[0]), kKindRope)))
            if (CRopeManager* ropes = EngineManager<CRopeManager>(m_Engine, MANAGER_ROPE))
                ropes->ReleaseRope(rope);
        break;
    case RC_DRAW_ROPE:
        if (auto* rope = static_cast<CRopeRenderObject*>(GetObjectOfKind(IntArgument(arguments[0]), kKindRope)))
            if (CRenderer* renderer = m_Engine ? m_Engine->GetRenderer(RENDERER_ROPE) : nullptr)
                renderer->AddObject(rope);
        break;
    case RC_SET_ROPE:
        if (auto* rope = static_cast<CRopeRenderObject*>(GetObjectOfKind(IntArgument(arguments[0]), kKindRope))) {
            // The description is argument 1 and the two end points follow as arguments 2 and 3.
            // They are copied into locals so that Set gets aligned floats.
            float start[3];
            float end[3];
            FloatsArgument(arguments[2], start, 3);
            FloatsArgument(arguments[3], end, 3);
            rope->Set(RecordArgument<ROPE_DESC>(arguments[1]), start, end);
        }
        break;
    case RC_ATTACH_ROPE_START:
    case RC_ATTACH_ROPE_END: {
        auto* rope = static_cast<CRopeRenderObject*>(GetObjectOfKind(IntArgument(arguments[0]), kKindRope));
        RENDERENGINE::CObject* object = GetPlainObject(IntArgument(arguments[1]));
        // Both the rope and the object must exist. If either is missing, the end keeps the
        // attachment it had.
        if (!rope || !object)
            break;
        if (opcode == RC_ATTACH_ROPE_START)
            rope->m_pAttach1 = object;
        else
            rope->m_pAttach2 = object;
        break;
    }
    case RC_SET_ROPE_START_POINT:
    case RC_SET_ROPE_END_POINT:
        // Writes three floats straight into the rope's chosen end point. The attachment pointers
        // are not touched here, so an object attached earlier stays attached.
        if (auto* rope = static_cast<CRopeRenderObject*>(GetObjectOfKind(IntArgument(arguments[0]), kKindRope)))
            FloatsArgument(arguments[1], opcode == RC_SET_ROPE_START_POINT ? rope->m_EndPoint1 : rope->m_EndPoint2, 3);
        break;
    default:
        break;
    }
}
