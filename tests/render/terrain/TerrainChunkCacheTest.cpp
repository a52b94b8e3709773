// The terrain manager's land cache: the objects a sequence of fetches makes,
// rebuilds and hands on, the fresh identifier of a rebuilt chunk, the texture
// mark of cached chunks only, and every object made handed back or deleted.

#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainManager.h"
#include "render/environment/TerrainRenderer.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using QuorTest::TerrainParams;

// Counters shared by a renderer and all the chunk data it makes. The renderer counts what it makes
// and what comes back, the data counts its own deletion, and comparing the three tells a reused
// object from a new one and a returned object from one deleted directly.
struct SDataCounts
{
    int32 made = 0;
    int32 deleted = 0;
    int32 handedBack = 0;
};

// Real chunk data that also counts its builds and resets, so a test can tell a cache hit, a
// rebuild in place and a recycled object apart. It holds the counters by reference, so they have
// to outlive it.
class CCountingChunkData : public CChunkRenderData
{
public:
    explicit CCountingChunkData(SDataCounts& counts) : m_Counts(counts) {}
    ~CCountingChunkData() override { ++m_Counts.deleted; }
    int32 Build(CTerrainNode* node, CTerrainData* terrain) override
    {
        ++m_Builds;
        // The flags are copied before the two dirty bits are cleared, otherwise a test could not
        // see which kinds of change led to this build. The base Build then runs with both bits
        // already clear.
        m_BuiltFlags = node ? node->renderFlags : 0;
        if (node)
            node->renderFlags &= ~(kGeometryChanged | kTexturesChanged);
        return CChunkRenderData::Build(node, terrain);
    }
    void Reset() override
    {
        ++m_Resets;
        CChunkRenderData::Reset();
    }

    SDataCounts& m_Counts;
    int32 m_Builds = 0;
    int32 m_Resets = 0;
    uint32 m_BuiltFlags = 0;
};

class CChunkMakingRenderer : public CTerrainRenderer
{
public:
    explicit CChunkMakingRenderer(SDataCounts& counts) : m_Counts(counts) {}
    int32 GetTerrainRenderMode() const override { return 0; }
    int32 GetRendererType() const override { return 0; }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        (void)terrain;
        (void)nodes;
    }
    // Every object the manager obtains through this renderer is a CCountingChunkData, which is
    // what makes the downcast in Fetch valid.
    CChunkRenderData* CreateChunkRenderData() override
    {
        ++m_Counts.made;
        return new CCountingChunkData(m_Counts);
    }
    void ReleaseChunkRenderData(CChunkRenderData* data) override
    {
        // Counted before the base class takes the object, so a hand-back and the deletion that may
        // follow it are separate counts.
        ++m_Counts.handedBack;
        CTerrainRenderer::ReleaseChunkRenderData(data);
    }

    SDataCounts& m_Counts;
};

// A 48 x 48-tile terrain (3 x 3 chunks) on an engine whose renderer 7 makes counting data.
struct SCacheWorld
{
    SCacheWorld()
    {
        engine.m_Managers[MANAGER_TERRAIN] = terrains;
        engine.m_Renderers[RENDERER_TERRAIN] = renderer;
        terrains->engine = &engine;
        renderer->SetEngine(&engine);
        terrains->CreateTerrain(TerrainParams(48, 48, 0, 0.0f, 2));
    }
    // The renderer goes first, while the manager still exists. Both pointers may be null by now if
    // a test deleted the object itself, and deleting null does nothing.
    ~SCacheWorld()
    {
        delete renderer;
        engine.m_Renderers[RENDERER_TERRAIN] = nullptr;
        delete terrains;
        engine.m_Managers[MANAGER_TERRAIN] = nullptr;
    }
    // Aims at the middle of a chunk of 16 tiles, away from the edges that neighbours share: chunk
    // (1, 0) is looked up at tile (24, 8).
    CTerrainNode* Leaf(int32 chunkX, int32 chunkZ)
    {
        return FindTerrainLeaf(terrains->GetTerrainData()->nodeTree, chunkX * 16 + 8, chunkZ * 16 + 8);
    }
    CCountingChunkData* Fetch(CTerrainNode* node)
    {
        return static_cast<CCountingChunkData*>(terrains->GetChunkRenderData(node));
    }

    // Declared before the renderer because the renderer's initialiser binds a reference to it, and
    // members are initialised in this order.
    SDataCounts counts;
    CTestDevice device;
    CTestRenderEngine engine {&device};
    CTerrainManager* terrains = new CTerrainManager;
    CChunkMakingRenderer* renderer = new CChunkMakingRenderer(counts);
};

} // namespace

// Follows the cache through hits and evictions with room for two entries. The object unused for
// longest is the one handed on.
TEST(ChunkCacheManagerTest, FetchesWithCapacityTwoMakeRebuildAndHandOnTheObjects)
{
    SCacheWorld world;
    world.terrains->GetChunkRenderCache().SetCapacity(2);
    CTerrainNode* a = world.Leaf(0, 0);
    CTerrainNode* b = world.Leaf(1, 0);
    CTerrainNode* c = world.Leaf(0, 1);
    ASSERT_TRUE(a && b && c);

    struct SStep
    {
        CTerrainNode* m_Node;
        // 2 is a newly made object, 1 an existing object rebuilt for another node, and 0 a hit.
        int32 m_Result; // as Acquire answers it
        int32 m_Object; // the object handed out: 0 A's first, 1 B's first
    };
    // The third step touches A again, so C takes over B's object 1 and not A's. B then takes
    // object 0, as A is now older than C, and A returns on object 1, which C held.
    const SStep steps[] = {{a, 2, 0}, {b, 2, 1}, {a, 0, 0}, {c, 1, 1}, {b, 1, 0}, {a, 1, 1}};
    CCountingChunkData* objects[2] = {nullptr, nullptr};
    int32 step = 0;
    for (const SStep& s : steps) {
        // Taken before the fetch so that the difference is what this step alone made.
        const int32 made = world.counts.made;
        CCountingChunkData* data = world.Fetch(s.m_Node);
        ASSERT_NE(data, nullptr) << step;
        // Read after the step's first fetch, as the baseline for the second fetch below.
        const int32 resets = data->m_Resets;
        const int32 builds = data->m_Builds;
        if (!objects[s.m_Object])
            objects[s.m_Object] = data;
        EXPECT_EQ(data, objects[s.m_Object]) << "step " << step;
        EXPECT_EQ(world.counts.made - made, s.m_Result == 2 ? 1 : 0) << "step " << step;
        EXPECT_EQ(data->GetNode(), s.m_Node) << "step " << step;
        if (s.m_Result != 0) {
            // B and A are built twice, and Build clears their bits each time, so the bits must
            // have been set again before the second build.
            EXPECT_EQ(data->m_BuiltFlags & 3u, 3u) << "step " << step << ": built with both dirty bits";
        }
        // A second fetch without change neither resets nor builds.
        EXPECT_EQ(world.Fetch(s.m_Node), data);
        EXPECT_EQ(data->m_Resets, resets);
        EXPECT_EQ(data->m_Builds, builds);
        ++step;
    }
    EXPECT_EQ(world.counts.made, 2);
    EXPECT_EQ(world.terrains->GetChunkRenderCache().GetValidCount(), 2);
    EXPECT_EQ(world.terrains->GetChunkRenderData(nullptr), nullptr);
}

// The first argument selects the kinds of change: 1 is geometry and 3 is geometry with textures.
// The rectangle lies inside chunk (0, 0), so chunk (2, 2) serves as the untouched one.
TEST(ChunkCacheManagerTest, ARebuildOfBothKindsGivesTheTouchedChunksFreshIdentifiers)
{
    SCacheWorld world;
    CTerrainNode* a = world.Leaf(0, 0);
    CTerrainNode* far = world.Leaf(2, 2);
    CCountingChunkData* first = world.Fetch(a);
    world.Fetch(far);
    ASSERT_NE(first, nullptr);
    auto* const oldId = a->chunk->renderDataId;
    auto* const farId = far->chunk->renderDataId;

    // Geometry alone keeps the identifier and builds the same object again.
    world.terrains->RebuildTerrainRegion(1, STerrainRect {0, 0, 4, 4});
    EXPECT_EQ(a->chunk->renderDataId, oldId);
    // Read after the rebuild call, so the extra build is shown to happen in the fetch that
    // follows.
    const int32 builds = first->m_Builds;
    EXPECT_EQ(world.Fetch(a), first);
    EXPECT_EQ(first->m_Builds, builds + 1);
    EXPECT_EQ(first->m_Resets, 1) << "rebuilt in place, not reset";

    world.terrains->RebuildTerrainRegion(3, STerrainRect {0, 0, 4, 4});
    EXPECT_NE(a->chunk->renderDataId, oldId);
    EXPECT_EQ(far->chunk->renderDataId, farId) << "an untouched chunk keeps its identifier";
    EXPECT_TRUE(world.terrains->GetChunkRenderCache().IsValid(oldId)) << "the old entry waits for eviction";
    CCountingChunkData* second = world.Fetch(a);
    EXPECT_NE(second, first);
    // The three are A's first object, the far chunk's and A's second. All three entries stay
    // valid, so the default capacity holds at least that many.
    EXPECT_EQ(world.counts.made, 3);
    EXPECT_EQ(world.terrains->GetChunkRenderCache().GetValidCount(), 3);
    EXPECT_NE(a->chunk->waterDataId, nullptr) << "the water data is asked for anew";
}

TEST(ChunkCacheManagerTest, TheTextureMarkReachesOnlyNodesThatHoldData)
{
    SCacheWorld world;
    // Run once with nothing cached, to show that an empty cache is accepted.
    world.terrains->MarkCachedChunksTextureDirty();
    CTerrainNode* a = world.Leaf(0, 0);
    CTerrainNode* b = world.Leaf(1, 0);
    world.Fetch(a);
    // Both flags are zeroed after the fetch, so whatever is set afterwards comes from the mark
    // alone. The exact comparison for A also shows that no geometry bit is added.
    a->renderFlags = 0;
    b->renderFlags = 0;
    world.terrains->MarkCachedChunksTextureDirty();
    EXPECT_EQ(a->renderFlags, CChunkRenderData::kTexturesChanged);
    EXPECT_EQ(b->renderFlags, 0u);
}

TEST(ChunkCacheManagerTest, ANewWorldReusesTheObjectsAndShutDownHandsEveryOneBack)
{
    {
        SCacheWorld world;
        world.Fetch(world.Leaf(0, 0));
        world.Fetch(world.Leaf(1, 1));
        world.terrains->CreateTerrain(TerrainParams(32, 32, 0, 0.0f, 2));
        // Creating a new terrain ends every entry but keeps the two objects as free values, which
        // is why the next fetch makes nothing.
        EXPECT_EQ(world.terrains->GetChunkRenderCache().GetValidCount(), 0);
        EXPECT_EQ(world.terrains->GetChunkRenderCache().GetFreeValues().size(), 2u);
        CCountingChunkData* reused = world.Fetch(world.Leaf(1, 0));
        ASSERT_NE(reused, nullptr);
        EXPECT_EQ(world.counts.made, 2) << "a freed object serves the new world";
        EXPECT_EQ(reused->GetNode(), world.Leaf(1, 0));
        // The renderer goes first at shut-down and takes its objects back.
        EXPECT_EQ(world.renderer->Release(), 1);
        // Both objects go back, the one in use and the one lying free.
        EXPECT_EQ(world.counts.handedBack, 2);
        EXPECT_EQ(world.counts.deleted, 2);
        EXPECT_NE(world.Fetch(world.Leaf(1, 0)), nullptr) << "an emptied slot is made anew";
        EXPECT_EQ(world.counts.made, 3);
    }
    // A separate set of counters for the second renderer, declared outside the block because that
    // renderer lives until the world is destroyed.
    SDataCounts counts;
    {
        // Without a renderer at its end the manager deletes what is left.
        SCacheWorld world;
        world.Fetch(world.Leaf(0, 0));
        world.Fetch(world.Leaf(2, 0));
        delete world.renderer;
        world.renderer = nullptr;
        world.engine.m_Renderers[RENDERER_TERRAIN] = nullptr;
        EXPECT_EQ(world.counts.deleted, 2) << "the renderer's destructor hands its objects back";
        world.renderer = new CChunkMakingRenderer(counts);
        world.engine.m_Renderers[RENDERER_TERRAIN] = world.renderer;
        world.renderer->SetEngine(&world.engine);
        world.Fetch(world.Leaf(0, 0));
        // With the slot empty the manager finds no renderer to hand its object to, so the object
        // is deleted without a hand-back. The renderer itself is still deleted by the world's
        // destructor.
        world.engine.m_Renderers[RENDERER_TERRAIN] = nullptr;
        delete world.terrains;
        // Keeps the world's destructor from deleting the manager a second time.
        world.terrains = nullptr;
        world.engine.m_Managers[MANAGER_TERRAIN] = nullptr;
        EXPECT_EQ(counts.made, 1);
        EXPECT_EQ(counts.deleted, 1);
        EXPECT_EQ(counts.handedBack, 0);
    }
}
