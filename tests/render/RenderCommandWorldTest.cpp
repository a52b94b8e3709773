// The world and environment commands through the command stream, against the
// engine's own managers and renderers installed under their numbers.

#include "render/core/RenderCommands.h"
#include "render/core/SceneGrid.h"
#include "render/effects/LightManager.h"
#include "render/effects/StreetManager.h"
#include "render/resources/BufferManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/WaterManager.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "render/terrain/TerrainManager.h"
#include "render/overlays/Undiscovered.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using QuorTest::CCommand;

namespace
{

// One reply with its argument bytes copied out, so tests can read it after the frame that produced
// it.
struct SReply
{
    int32 m_Type;
    std::vector<std::vector<uint8>> m_Arguments;
    // at() throws when the reply has fewer arguments than expected. The argument itself must hold
    // at least four bytes; memcpy spares it any alignment.
    int32 Int(size_t argument) const
    {
        int32 value = 0;
        std::memcpy(&value, m_Arguments.at(argument).data(), 4);
        return value;
    }
    // The index counts floats, not bytes: index 2 reads bytes 8 to 11. at() checks the argument
    // number only, so the index has to lie within the argument's size.
    float Float(size_t argument, size_t index) const
    {
        float value = 0.0f;
        std::memcpy(&value, m_Arguments.at(argument).data() + index * 4, 4);
        return value;
    }
};

// A game interface with real managers and the influence renderer in the engine's tables. Commands
// run in Frame(), and TakeReply gathers the answers in m_Replies.
class CWorldInterface : public CTestGameInterface
{
public:
    // Install files each manager under its number and hands the typed pointer back, so the members
    // below only borrow what the engine's tables hold. The callback gets this object as its user
    // pointer.
    CWorldInterface()
    {
        m_Terrain = Install(MANAGER_TERRAIN, new CTerrainManager);
        m_Water = Install(MANAGER_WATER, new CWaterManager);
        m_Lakes = Install(MANAGER_LAKE, new CLakeManager);
        m_Undiscovered = Install(MANAGER_UNDISCOVERED, new CUndiscoveredManager);
        m_Debug = Install(MANAGER_DEBUG, new CDebugManager);
        m_Influence = Install(MANAGER_INFLUENCE, new CInfluenceManager);
        m_Lights = Install(MANAGER_LIGHT, new CLightManager);
        m_Streets = Install(MANAGER_STREET, new CStreetManager);
        m_InfluenceRenderer = new CInfluenceRenderer;
        m_TestEngine.m_Renderers[RENDERER_INFLUENCE] = m_InfluenceRenderer;
        SetReplyCallback(&CWorldInterface::TakeReply, this);
    }
    ~CWorldInterface() override
    {
        // Entries still in the table go back to their owners first.
        for (int32 id = 0; id < static_cast<int32>(GetObjectSlotCount()); ++id) {
            // Kind 7 covers shape sets and areas alike, so the entry is cast to the common base
            // first and dynamic_cast then picks out the shape sets. This has to happen while
            // m_Influence is still alive.
            if (auto* set = static_cast<CInfluenceTableEntry*>(TakeObjectSlot(id, 7)))
                if (auto* shapes = dynamic_cast<CInfluenceShapeSet*>(set))
                    m_Influence->ReleaseShapeSet(shapes);
        }
        // Each entry is nulled after its delete because the inherited engine is destroyed later
        // and must not meet dangling pointers. Numbers without a manager are null, and deleting
        // null does nothing.
        for (int32 number = 0; number < MANAGER_COUNT; ++number) {
            delete m_TestEngine.m_Managers[number];
            m_TestEngine.m_Managers[number] = nullptr;
        }
        for (int32 number = 0; number < RENDERER_COUNT; ++number) {
            delete m_TestEngine.m_Renderers[number];
            m_TestEngine.m_Renderers[number] = nullptr;
        }
    }
    // A terrain of 4 x 3 inner tiles with a one-tile border at height 2.5.
    void CreateTerrain()
    {
        // The 24 bytes are laid out by offset: three words at 0, the height at 12, a 16-bit
        // texture at 16 and the resolution at 20. Bytes 18 and 19 stay zero. The words give 64 /
        // 16 = 4 tiles by 48 / 16 = 3.
        uint8 parameters[24] = {};
        const int32 words[3] = {64, 48, 16};
        std::memcpy(parameters, words, sizeof(words));
        const float height = 2.5f;
        std::memcpy(parameters + 12, &height, 4);
        const uint16 texture = 7;
        std::memcpy(parameters + 16, &texture, 2);
        const int32 resolution = 3;
        std::memcpy(parameters + 20, &resolution, 4);
        CCommand(*this, RC_CREATE_TERRAIN).Bytes(parameters, 24);
    }

    std::vector<SReply> m_Replies;
    CTerrainManager* m_Terrain = nullptr;
    CWaterManager* m_Water = nullptr;
    CLakeManager* m_Lakes = nullptr;
    CUndiscoveredManager* m_Undiscovered = nullptr;
    CDebugManager* m_Debug = nullptr;
    CInfluenceManager* m_Influence = nullptr;
    CLightManager* m_Lights = nullptr;
    CStreetManager* m_Streets = nullptr;
    CInfluenceRenderer* m_InfluenceRenderer = nullptr;

private:
    // Static so that it fits a plain callback; the interface comes back through the user pointer.
    static void TakeReply(int32 type, void* user)
    {
        auto* self = static_cast<CWorldInterface*>(user);
        SReply reply {type, {}};
        // Reads the next argument in order and copies its bytes, so the stored reply does not
        // depend on the queue's memory.
        const auto take = [&]() {
            const uint8* data = nullptr;
            const uint32 length = ReadReplyArgument(self, data);
            reply.m_Arguments.emplace_back(data, data + length);
        };
        take();
        take();
        // Type 14 gives the number of further arguments in its second one: a value of 3 makes five
        // arguments in all, and 0 stops at two. They must be taken here so that the next reply
        // starts at its own first argument.
        if (type == 14)
            for (int32 i = 0; i < reply.Int(1); ++i)
                take();
        self->m_Replies.push_back(reply);
    }
};

} // namespace

TEST(RenderCommandWorldTest, HeightsOfARectangleAreAnsweredRowByRow)
{
    CWorldInterface gi;
    gi.CreateTerrain();
    // A 3 x 2 rectangle at the inner chunks' resolution 3 (8 vertices per chunk side).
    const float heights[6] = {1, 2, 3, 4, 5, 6};
    // Both corners are included, so x 1 to 3 and z 1 to 2 take 3 * 2 = 6 heights.
    CCommand(gi, RC_SET_TERRAIN_HEIGHTS).Ints({1, 1, 3, 2}).Bytes(heights, sizeof(heights)).Int(3);
    CCommand(gi, RC_QUERY_TERRAIN_HEIGHTS).Int(77).Ints({1, 1, 3, 2}).Int(3);
    // Equal corners ask for a single point, here one outside the rectangle just written.
    CCommand(gi, RC_QUERY_TERRAIN_HEIGHTS).Int(78).Ints({8, 8, 8, 8}).Int(3);
    gi.Frame();
    ASSERT_EQ(gi.m_Replies.size(), 2u);
    const SReply& reply = gi.m_Replies[0];
    EXPECT_EQ(reply.m_Type, 11);
    EXPECT_EQ(reply.Int(0), 77);
    // Six floats of four bytes; checked first because Float does not check its index.
    ASSERT_EQ(reply.m_Arguments[1].size(), 24u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(reply.Float(1, i), heights[i]) << i;
    EXPECT_EQ(gi.m_Replies[1].Float(1, 0), 2.5f) << "a point never set keeps the initial height";
    // The rebuild after the heights relit the slope.
    float normal[3] = {0.0f, 0.0f, 0.0f};
    // A 16-unit tile with 8 vertices a side puts them 2 units apart, so (4, 2) is vertex (2, 1).
    // It has height 2 between neighbours 1 and 3, and its normal must lean away from straight up.
    gi.m_Terrain->GetTerrainNormalFixed(CTerrainManager::ToFixed(4.0f), CTerrainManager::ToFixed(2.0f), normal);
    EXPECT_LT(normal[1], 0.999f);
}

TEST(RenderCommandWorldTest, HeightsBeyondTheMapAtTheirResolutionChangeNothing)
{
    CWorldInterface gi;
    gi.CreateTerrain();
    gi.Frame();
    const CTerrainData& terrain = *gi.m_Terrain->GetTerrainData();
    // The watched chunk is the one the rectangle starts in: 30 / 8 = 3 and 20 / 8 = 2, plus one
    // for the border, gives At(4, 3). Its content is copied because the live chunk is compared
    // again later.
    const TerrainChunk before = [&] {
        TerrainChunk copy;
        CopyChunkContent(*terrain.chunks.At(4, 3), copy);
        return copy;
    }();
    // A rebuild marks the chunk's roughness stale again.
    gi.m_Terrain->GetTerrainData()->chunks.At(4, 3)->flags &= ~TerrainChunk::kRoughnessStale;
    // Read after the stale mark was cleared, so a rebuild would show up as a changed flag.
    const uint32 flags = terrain.chunks.At(4, 3)->flags;
    // The map is 4 chunks wide: 32 vertices at resolution 3, so x1 = 33 lies beyond it.
    const float heights[4] = {9, 9, 9, 9};
    // Four heights for x 30 to 33 are sent in full. The command has to consume them even though it
    // refuses the rectangle, or the query behind it would read heights as its own arguments.
    CCommand(gi, RC_SET_TERRAIN_HEIGHTS).Ints({30, 20, 33, 20}).Bytes(heights, sizeof(heights)).Int(3);
    CCommand(gi, RC_QUERY_TILE_ATTRIBUTE).Int(6).Ints({1, 1});
    gi.Frame();
    ASSERT_EQ(gi.m_Replies.size(), 1u) << "the next command still decodes";
    const TerrainChunk& after = *terrain.chunks.At(4, 3);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(after.vertices.size(), before.vertices.size());
    for (size_t i = 0; i < after.vertices.size(); ++i)
        EXPECT_EQ(after.vertices[i].height, before.vertices[i].height) << i;
    EXPECT_EQ(after.flags, flags) << "nothing rebuilt";
}

TEST(RenderCommandWorldTest, RejectedRectanglesAnswerNothingAndTheNextCommandDecodes)
{
    struct SCase
    {
        const char* m_Name;
        int32 m_Rect[4];
        int32 m_Shift;
    };
    // Each row breaks one rule and keeps the others. At shift 4 a tile has 16 steps, so the 4
    // inner tiles end at 64 and x1 = 65 lies beyond them.
    const SCase cases[] = {
        {"x1 < x0", {3, 0, 1, 1}, 4},
        {"z1 < z0", {0, 2, 1, 1}, 4},
        {"negative x0", {-1, 0, 1, 1}, 4},
        {"beyond the inner tiles", {0, 0, 65, 1}, 4},
    };
    for (const SCase& test : cases) {
        // A fresh interface per case keeps one case's replies out of the next count.
        CWorldInterface gi;
        gi.CreateTerrain();
        CCommand(gi, RC_QUERY_TERRAIN_HEIGHTS)
            .Int(5)
            .Ints({test.m_Rect[0], test.m_Rect[1], test.m_Rect[2], test.m_Rect[3]})
            .Int(test.m_Shift);
        // Acts as a sentinel: its reply, type 10 with id 6, must be the only one, which shows both
        // that the rectangle went unanswered and that the stream stayed in step.
        CCommand(gi, RC_QUERY_TILE_ATTRIBUTE).Int(6).Ints({1, 1});
        gi.Frame();
        ASSERT_EQ(gi.m_Replies.size(), 1u) << test.m_Name;
        EXPECT_EQ(gi.m_Replies[0].m_Type, 10) << test.m_Name;
        EXPECT_EQ(gi.m_Replies[0].Int(0), 6) << test.m_Name;
    }
}

TEST(RenderCommandWorldTest, TileQueriesAnswerOnlyInsideTheMap)
{
    CWorldInterface gi;
    CCommand(gi, RC_QUERY_TILE_RESOLUTION).Int(1).Ints({1, 1});
    gi.Frame();
    EXPECT_TRUE(gi.m_Replies.empty()) << "no terrain data";
    // The create goes into the stream ahead of the queries, so they already find the terrain when
    // the same frame runs them.
    gi.CreateTerrain();
    // Valid x runs from -1 to 4, so 6 here and -2 below get no reply. The three answers keep the
    // order of their questions: ids 3, 4 and 5.
    CCommand(gi, RC_QUERY_TILE_RESOLUTION).Int(2).Ints({6, 1});
    CCommand(gi, RC_QUERY_TILE_RESOLUTION).Int(3).Ints({-1, 1});
    CCommand(gi, RC_QUERY_TILE_RESOLUTION).Int(4).Ints({2, 2});
    CCommand(gi, RC_QUERY_TILE_RESOLUTION).Int(5).Ints({0, 0});
    CCommand(gi, RC_QUERY_TILE_RESOLUTION).Int(6).Ints({-2, 1});
    gi.Frame();
    // Map chunk coordinates: the border's chunks lie at -1 and at 4 along x.
    ASSERT_EQ(gi.m_Replies.size(), 3u);
    EXPECT_EQ(gi.m_Replies[0].Int(0), 3);
    EXPECT_EQ(gi.m_Replies[0].Int(1), 0) << "a border tile";
    EXPECT_EQ(gi.m_Replies[1].Int(0), 4);
    EXPECT_EQ(gi.m_Replies[1].Int(1), 3) << "an inner tile";
    EXPECT_EQ(gi.m_Replies[2].Int(0), 5);
    EXPECT_EQ(gi.m_Replies[2].Int(1), 3) << "an inner tile";
}

TEST(RenderCommandWorldTest, APickWithoutTerrainAnswersTheLowestFloatAndAMissTheHighest)
{
    // The two results differ in sign: the negative float limit says there was no terrain to test,
    // the positive one that the ray hit nothing.
    for (bool terrain : {false, true}) {
        CWorldInterface gi;
        if (terrain)
            gi.CreateTerrain();
        CCommand(gi, RC_PICK_TERRAIN).Int(9).Floats({100.7f, 20.2f});
        gi.Frame();
        ASSERT_EQ(gi.m_Replies.size(), 1u);
        EXPECT_EQ(gi.m_Replies[0].m_Type, 15);
        EXPECT_EQ(gi.m_Replies[0].Int(0), 9);
        // One point of three floats.
        ASSERT_EQ(gi.m_Replies[0].m_Arguments[1].size(), 12u);
        // The test device has no viewport, so with terrain the ray meets nothing.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(gi.m_Replies[0].Float(1, i), terrain ? 3.4028235e38f : -3.4028235e38f) << terrain;
    }
}

TEST(RenderCommandWorldTest, SeparateCountsUseOnlyTheWholeRecordsOfTheirList)
{
    CWorldInterface gi;
    gi.CreateTerrain();
    // The outline has to exist under id 4 before its points can be set.
    CCommand(gi, RC_CREATE_TERRAIN_OUTLINE).Int(4);
    // Six floats a record. The first has its point at (10, 0) and a distance of 20, the second is
    // at (30, 0) with a distance of 5.
    float points[12] = {10, 0, 20, 0, 0, 0, 30, 0, 5, 0, 0, 0};
    // Two records of 24 bytes and a count of 1000.
    CCommand(gi, RC_SET_TERRAIN_OUTLINE).Int(4).Int(1000).Bytes(points, sizeof(points));
    uint8 lake[32] = {};
    // 24 bytes at 8 bytes a point give 3, whatever the count of 1000 says.
    CCommand(gi, RC_ADD_LAKE).Int(5).Bytes(lake, 32).Int(1000).Bytes(points, 24);
    gi.Frame();
    auto* spline = static_cast<CTerrainSpline*>(gi.GetObjectOfKind(4, 18));
    ASSERT_NE(spline, nullptr);
    // 48 bytes / 24 = 2 records, so the list's length limits the claimed count.
    EXPECT_EQ(spline->m_Points.size(), 2u);
    // Each point's box reaches its larger distance (20 and 5) around (10, 0) and (30, 0).
    EXPECT_EQ(spline->m_BoxMin, (SSplineVector {-10.0f, -20.0f}));
    EXPECT_EQ(spline->m_BoxMax, (SSplineVector {35.0f, 20.0f}));
    auto* added = static_cast<SLake*>(gi.GetObjectOfKind(5, 9));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_Outline.size(), 3u) << "three 8-byte points fit the list";
}

TEST(RenderCommandWorldTest, DebugShapesWithEmptyListsFollowTheirRows)
{
    CWorldInterface gi;
    uint8 shape[60] = {};
    // An empty list still takes its place in the stream, and the 60 bytes after it are the next
    // argument. The indexed forms carry two lists ahead of that block, so both are written.
    CCommand(gi, RC_ADD_DEBUG_LINES).Bytes(shape, 0).Bytes(shape, 60);
    CCommand(gi, RC_ADD_DEBUG_INDEXED_LINES).Bytes(shape, 0).Bytes(shape, 0).Bytes(shape, 60);
    CCommand(gi, RC_ADD_DEBUG_TRIANGLES).Bytes(shape, 0).Bytes(shape, 60);
    CCommand(gi, RC_ADD_DEBUG_INDEXED_TRIANGLES).Bytes(shape, 0).Bytes(shape, 0).Bytes(shape, 60);
    CCommand(gi, RC_ADD_DEBUG_POLYGON).Bytes(shape, 0).Bytes(shape, 60);
    gi.Frame();
    const int32* shapes = gi.m_Debug->m_Shapes;
    EXPECT_EQ(shapes[0], 0) << "132 with no vertices adds nothing";
    EXPECT_EQ(shapes[2], 0) << "134 with no vertices adds nothing";
    // The indexed kinds and the polygon are counted even when their lists are empty, unlike the
    // two above.
    EXPECT_EQ(shapes[1], 1);
    EXPECT_EQ(shapes[3], 1);
    EXPECT_EQ(shapes[7], 1);
}

TEST(RenderCommandWorldTest, AnInfluenceKeyIsSetOnceUntilItIsRemoved)
{
    CWorldInterface gi;
    const uint8 first[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const uint8 second[8] = {2, 0, 0, 0, 0, 0, 0, 0};
    const float polygon[4] = {1, 1, 2, 2};
    CCommand(gi, RC_CREATE_INFLUENCE_SHAPE_SET).Int(3).Int(1);
    // Key 9 in set 3: centre (4, 5), radius 6, then eight bytes of parameters.
    CCommand(gi, RC_SET_INFLUENCE_CIRCLE).Int(3).Int(9).Floats({4, 5}).Float(6).Bytes(first, 8);
    gi.Frame();
    // The table hands out an untyped pointer, and dynamic_cast cannot start from one. It is cast
    // to the stored base first and narrowed from there.
    auto* set = dynamic_cast<CInfluenceShapeSet*>(static_cast<CInfluenceTableEntry*>(gi.GetObjectOfKind(3, 7)));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flags, 1u);
    ASSERT_EQ(set->entries.size(), 1u);
    const uint32 counter = gi.m_Influence->revision;
    EXPECT_EQ(counter, 3u) << "the counter starts at 1: one stamp for the entry, one for its params";
    auto* circle = dynamic_cast<CInfluenceCircle*>(set->entries[9].shape);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->x, 4.0f);
    EXPECT_EQ(circle->z, 5.0f);
    EXPECT_EQ(circle->radius, 6.0f);

    // Three shapes aimed at the taken key 9 and a value for the unused key 10. None of them may
    // change the set or the revision.
    CCommand(gi, RC_SET_INFLUENCE_CIRCLE).Int(3).Int(9).Floats({7, 7}).Float(1).Bytes(second, 8);
    CCommand(gi, RC_SET_INFLUENCE_POLYGON).Int(3).Int(9).Bytes(polygon, sizeof(polygon)).Bytes(second, 8);
    CCommand(gi, RC_SET_INFLUENCE_TILE_LIST).Int(3).Int(9).Bytes(polygon, sizeof(polygon)).Float(1).Bytes(second, 8);
    CCommand(gi, RC_SET_INFLUENCE_SHAPE_VALUE).Int(3).Int(10).Bytes(second, 8);
    gi.Frame();
    // The same pointer means the circle was kept, not replaced by an equal one.
    EXPECT_EQ(set->entries[9].shape, circle);
    EXPECT_EQ(circle->x, 4.0f);
    EXPECT_EQ(set->entries[9].params[0], 1u);
    EXPECT_EQ(gi.m_Influence->revision, counter) << "nothing changed, nothing counted";
    // count() only looks; operator[] would add key 10 and spoil the size check further down.
    EXPECT_EQ(set->entries.count(10), 0u);

    CCommand(gi, RC_REMOVE_INFLUENCE_SHAPE).Int(3).Int(9);
    // With the key removed earlier in the same stream, a shape of another type may take it. Four
    // floats make two points.
    CCommand(gi, RC_SET_INFLUENCE_POLYGON).Int(3).Int(9).Bytes(polygon, sizeof(polygon)).Bytes(second, 8);
    // The mask fills the entry's second shape and leaves the polygon in the first, so the set
    // still has one entry.
    CCommand(gi, RC_SET_INFLUENCE_MASK_TILE_LIST).Int(3).Int(9).Bytes(polygon, sizeof(polygon)).Float(3);
    gi.Frame();
    ASSERT_EQ(set->entries.size(), 1u);
    auto* outline = dynamic_cast<CInfluencePolygon*>(set->entries[9].shape);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->outline.size(), 2u);
    EXPECT_EQ(set->entries[9].params[0], 2u);
    auto* tiles = dynamic_cast<CInfluenceTileList*>(set->entries[9].secondShape);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->tileSize, 3.0f);
    EXPECT_EQ(tiles->origins.size(), 2u);
    // An area command on a shape set's id does nothing.
    CCommand(gi, RC_DRAW_INFLUENCE_AREA).Int(3);
    gi.Frame();
    EXPECT_EQ(gi.m_InfluenceRenderer->GetObjectCount(), 0u);
}

TEST(RenderCommandWorldTest, AnAreaTakesShapeSetsIntoItsTwoListsOnly)
{
    CWorldInterface gi;
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    description.style1.blend = 2;
    CCommand(gi, RC_CREATE_INFLUENCE_AREA).Int(5).Bytes(&description, sizeof(description));
    CCommand(gi, RC_CREATE_INFLUENCE_SHAPE_SET).Int(6).Int(0);
    // The arguments are the area, the set, a value and the list index. This is the one link that
    // holds: value 1 in list 1.
    CCommand(gi, RC_LINK_INFLUENCE_AREAS).Int(5).Int(6).Int(1).Int(1);
    CCommand(gi, RC_LINK_INFLUENCE_AREAS).Int(5).Int(6).Int(0).Int(2);
    // Tries to put the area into its own first list. Its id has the right kind but is no shape
    // set, so the list stays empty.
    CCommand(gi, RC_LINK_INFLUENCE_AREAS).Int(5).Int(5).Int(0).Int(0);
    gi.Frame();
    // Areas and shape sets share kind 7; the dynamic_cast proves that this entry is an area.
    auto* area = dynamic_cast<CInfluenceRenderObject*>(static_cast<CInfluenceTableEntry*>(gi.GetObjectOfKind(5, 7)));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->description.mode, 1);
    EXPECT_EQ(area->description.style1.blend, 2);
    EXPECT_TRUE(area->lists[0].empty()) << "an area is no shape set";
    ASSERT_EQ(area->lists[1].size(), 1u) << "list index 2 is ignored";
    EXPECT_EQ(area->lists[1][0].value, 1);
    // Released while listed: the renderer forgets it.
    CCommand(gi, RC_DRAW_INFLUENCE_AREA).Int(5);
    // Drawing and releasing in one frame means the renderer has listed the object by the time it
    // goes, so it must be dropped there as well as from the manager.
    CCommand(gi, RC_RELEASE_INFLUENCE_AREA).Int(5);
    gi.Frame();
    EXPECT_TRUE(gi.m_InfluenceRenderer->GetObjects().empty());
    EXPECT_TRUE(gi.m_Influence->GetAreas().empty());
}

TEST(RenderCommandWorldTest, AnAmbientAreaWaitsForTheReadyMap)
{
    CWorldInterface gi;
    uint8 area[248] = {};
    // A first word other than 0 makes the area local, and a local area needs the map's grid.
    area[0] = 1;
    // Sent once only. The command is kept and tried again in later frames until the map can take
    // it.
    CCommand(gi, RC_ADD_AMBIENT_AREA).Int(12).Bytes(area, sizeof(area));
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(12)) << "no ambient map yet";
    gi.m_Lights->SetAmbientMap(std::make_unique<CAmbientMap>());
    gi.Frame();
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(12)) << "the map has no grid";
    // An area whose first word is 0 is global and needs no grid.
    area[0] = 0;
    // Sent while area 12 still waits: the waiting command does not hold up the ones behind it.
    CCommand(gi, RC_ADD_AMBIENT_AREA).Int(13).Bytes(area, sizeof(area));
    gi.Frame();
    EXPECT_FALSE(gi.IsObjectSlotFree(13));
    EXPECT_TRUE(gi.IsObjectSlotFree(12));
    // Area 12 is not in the map yet, so the remove has nothing to act on and does not cancel the
    // waiting add.
    CCommand(gi, RC_REMOVE_AMBIENT_AREA).Int(12);
    gi.Frame();
    // The grid was the last thing missing, so the next frame files area 12 beside the global area
    // 13.
    gi.m_Lights->GetAmbientMap()->BuildGrid(512.0f, 512.0f);
    gi.Frame();
    EXPECT_FALSE(gi.IsObjectSlotFree(12));
    EXPECT_EQ(gi.m_Lights->GetAmbientMap()->GetAreaCount(), 2u) << "the earlier remove found no area";
}

TEST(RenderCommandWorldTest, TheRenderTargetValueIsConsumedWithoutItsRenderer)
{
    for (bool renderer : {false, true}) {
        CWorldInterface gi;
        if (renderer)
            gi.m_TestEngine.m_Renderers[RENDERER_RENDERTARGET] = new CRenderTargetRenderer;
        CCommand(gi, RC_SET_RENDER_TARGET_RENDERER_VALUE).Int(41);
        // The marker after the value: if the command left its argument unread when there is no
        // renderer, this word would not arrive as 1234.
        CCommand(gi, RC_SET_STARTUP_WORD1).Int(1234);
        gi.Frame();
        EXPECT_EQ(gi.Word1(), 1234);
        if (renderer) {
            EXPECT_EQ(static_cast<CRenderTargetRenderer*>(gi.m_TestEngine.m_Renderers[RENDERER_RENDERTARGET])->m_Value,
                      41);
        }
    }
}

TEST(RenderCommandWorldTest, DestroyingTheTerrainTellsTheWaterSide)
{
    CWorldInterface gi;
    // A started fog takes the new terrain's size from the create's notice.
    gi.m_Undiscovered->Update(1);
    gi.CreateTerrain();
    gi.Frame();
    EXPECT_TRUE(gi.m_Terrain->HasTerrain());
    // 64 / 16 = 4, the inner chunks without the border.
    EXPECT_EQ(gi.m_Undiscovered->GetMapChunksX(), 4);
    // Clears whatever request the create left, so that a set flag below can only come from the
    // destroy.
    gi.m_Lakes->m_RebuildRequested = false;
    CCommand(gi, RC_DESTROY_TERRAIN);
    gi.Frame();
    EXPECT_FALSE(gi.m_Terrain->HasTerrain());
    // One change for the create and one for the destroy.
    EXPECT_EQ(gi.m_Water->m_TerrainChanges, 2);
    EXPECT_TRUE(gi.m_Lakes->m_RebuildRequested);
    // A tile attribute's notice leaves the lakes alone.
    gi.CreateTerrain();
    gi.Frame();
    gi.m_Lakes->m_RebuildRequested = false;
    // 0x5 sets bits 0 and 2, and removing 0x1 leaves 0x4. The query comes last in the stream and
    // so sees the result of both.
    CCommand(gi, RC_ADD_TERRAIN_TILE_ATTRIBUTE).Ints({1, 1}).Int(0x5);
    CCommand(gi, RC_REMOVE_TERRAIN_TILE_ATTRIBUTE).Ints({1, 1}).Int(0x1);
    CCommand(gi, RC_QUERY_TILE_ATTRIBUTE).Int(8).Ints({1, 1});
    gi.Frame();
    EXPECT_FALSE(gi.m_Lakes->m_RebuildRequested);
    ASSERT_EQ(gi.m_Replies.size(), 1u);
    // Bit 16 is the chunk's own roughness mark, set by the create's rebuild;
    // bit 20 the started fog's undiscovered mark.
    EXPECT_EQ(gi.m_Replies[0].Int(1), 0x4 | 0x10000 | 0x100000);
}

TEST(RenderCommandWorldTest, UndiscoveredAreasCountOnlyWholeRecords)
{
    CWorldInterface gi;
    uint8 areas[40] = {};
    gi.CreateTerrain();
    // n says ten areas; the list holds two whole ones.
    CCommand(gi, RC_UPDATE_UNDISCOVERED).Int(1).Int(40).Bytes(areas, sizeof(areas));
    gi.Frame();
    EXPECT_TRUE(gi.m_Undiscovered->IsActive()) << "the reset flag starts the fog";
    // The areas are revealed in a single call for the whole list.
    EXPECT_EQ(gi.m_Undiscovered->revealCallsThisFrame, 1);
}

TEST(RenderCommandWorldTest, TheStreetResortRefilesTheChangedStreetsAtTheFramesEnd)
{
    CWorldInterface gi;
    // The device has to hand out buffers here, because a street cell needs a vertex buffer before
    // it can count as built.
    gi.m_Device.m_MakeBuffers = true;
    gi.Install(MANAGER_BUFFER, new CBufferManager);
    STREET_PIECE_DESC a;
    a.X = 10.0f;
    a.Z = 10.0f;
    // The two pieces name each other as neighbours, and at x 10 and 14 they share cell (0, 0).
    a.Neighbours[0] = 1;
    STREET_PIECE_DESC b = a;
    b.X = 14.0f;
    b.Neighbours[0] = 0;
    gi.m_Streets->SetStreetPiece(0, a);
    gi.m_Streets->SetStreetPiece(1, b);
    // The pointer is kept for the whole test: an emptied cell changes its state to free, and the
    // checks at the end still read it.
    STREET_CELL* cell = gi.m_Streets->FindCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // The request is made inside the bracket, and the end of the frame carries it out. The dirty
    // set is empty afterwards because the changed streets have been filed.
    CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    CCommand(gi, RC_REQUEST_STREET_RESORT);
    CCommand(gi, RC_END_FRAME);
    gi.Frame();
    EXPECT_EQ(cell->State, uint32(STREET_CELL_BUILT));
    EXPECT_TRUE(gi.GetSceneGrid()->Contains(cell, 1));
    EXPECT_TRUE(gi.m_Streets->GetDirtySet().empty());

    // Emptied, it leaves the grid at its box's centre and goes back to free.
    gi.m_Streets->RemoveStreetPiece(0);
    gi.m_Streets->RemoveStreetPiece(1);
    CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    CCommand(gi, RC_REQUEST_STREET_RESORT);
    CCommand(gi, RC_END_FRAME);
    gi.Frame();
    // The grid must let go of the cell as it becomes free, or it would keep pointing at a cell
    // that no longer has a buffer.
    EXPECT_FALSE(gi.GetSceneGrid()->Contains(cell, 1));
    EXPECT_EQ(cell->State, uint32(STREET_CELL_FREE));
    EXPECT_EQ(cell->VertexBuffer, nullptr);
}
