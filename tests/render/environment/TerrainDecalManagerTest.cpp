// Terrain decals: shared texture sets, the render-object pool, the flat test
// and the grid slots in the shared buffers with their per-slot upload on
// both fronts, the reset rule, and the renderer's draws by set.

#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderer.h"
#include "render/core/ConstantsCache.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace
{

// Textures by name, counting loads and releases.
class CCountingTextures : public CTextureManager
{
public:
    // Counts the call, then hands out one texture object per name, made at the first load. Two
    // loads of a name give the same pointer, which lets tests compare textures by address.
    CTexture* LoadTexture(const char* file) override
    {
        ++m_Loads[file];
        std::unique_ptr<CTexture>& texture = m_Textures[file];
        if (!texture)
            texture = std::make_unique<CTexture>();
        return texture.get();
    }
    // Finds the name by address and counts the release, but keeps the object. Pointers held by a
    // test stay usable for comparison after the manager has given the texture back.
    int32 ReleaseTexture(CTexture* texture) override
    {
        for (const auto& [name, owned] : m_Textures)
            if (owned.get() == texture)
                ++m_Releases[name];
        return 1;
    }
    // Looking up a name that was not loaded adds an empty entry and returns null.
    CTexture* Named(const std::string& name) { return m_Textures[name].get(); }
    std::map<std::string, int32> m_Loads;
    std::map<std::string, int32> m_Releases;
    std::map<std::string, std::unique_ptr<CTexture>> m_Textures;
};

// What one indexed draw call was given, with the texture bound at that moment.
struct SDraw
{
    uint32 m_First;
    uint32 m_Count;
    CTexture* m_Texture;
};

// A test device that records draw calls in order, so tests can check the sequence, the index
// ranges and the textures without reading pixels.
class CDecalDevice : public CTestDevice
{
public:
    CDecalDevice() { m_ConstantsCache = new CConstantsCache9; }
    int32 DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                      int32 baseVertex, int32 countStatistics, int32 adjacency) override
    {
        (void)primitiveType;
        (void)vertexCount;
        (void)baseVertex;
        (void)countStatistics;
        (void)adjacency;
        // The texture has to be read during the call, because later draws set the same constant
        // again. If the constant does not exist yet, null is recorded.
        const CConstant* texture = m_ConstantsCache->FindConstant("cTexture0");
        m_Draws.push_back({startIndex, indexCount, texture ? texture->GetTexture() : nullptr});
        return 1;
    }
    std::vector<SDraw> m_Draws;
};

// A small world around the decal manager: device, engine and the managers it looks up. Member
// order matters. The engine takes the device's address, and the managers come after the engine, so
// they are destroyed before it, with the decal manager first.
struct SDecals
{
    SDecals()
    {
        device.m_MakeBuffers = true;
        // The managers get their engine and their slots in its table before Init runs, so that
        // Init can reach the others through the engine.
        for (auto [number, manager] : {std::pair<int32, CManager*> {MANAGER_BUFFER, &buffers},
                                       {MANAGER_TEXTURE, &textures},
                                       {MANAGER_TERRAINDECAL, &decals}}) {
            manager->engine = &engine;
            engine.m_Managers[number] = manager;
        }
        EXPECT_EQ(decals.Init(), 1);
    }
    ~SDecals()
    {
        // The managers are members here and not the engine's to delete, so their slots are emptied
        // before the members are destroyed. Clearing a slot that a test did not fill does no harm.
        for (int32 number : {MANAGER_BUFFER, MANAGER_TEXTURE, MANAGER_TERRAINDECAL, MANAGER_TERRAIN, MANAGER_SPRITE})
            engine.m_Managers[number] = nullptr;
        engine.m_Renderers[RENDERER_TERRAINDECAL] = nullptr;
    }
    // Flat 64 x 48 tiles at 2.5; one tile vertex raised by a height.
    void WithTerrain(float bump = 0.0f)
    {
        // May be called again with another bump. The assignment destroys the previous terrain, and
        // the engine's slot is set to the new one right after. Decals placed earlier keep their
        // geometry until they are placed again.
        terrain = std::make_unique<CTerrainManager>();
        terrain->engine = &engine;
        engine.m_Managers[MANAGER_TERRAIN] = terrain.get();
        TerrainCreateParams params;
        params.sizeXTiles = 64;
        params.sizeZTiles = 48;
        params.borderTiles = 16;
        params.initialHeight = 2.5f;
        params.groundTexture = 7;
        // One vertex per tile.
        params.resolution = 4;
        terrain->CreateTerrain(params);
        // The value set is an absolute height and not an offset: a bump of 0.1 writes 2.6. The
        // rectangle includes both ends, so it covers the single vertex (11, 11).
        const float height = 2.5f + bump;
        const STerrainRect rect {11, 11, 11, 11};
        ASSERT_TRUE(terrain->SetTerrainHeights(&height, 4, rect));
        terrain->RebuildTerrainRegion(1, rect);
        ASSERT_FLOAT_EQ(terrain->GetTerrainData()->GetTerrainHeight(11.0f, 11.0f), height);
    }
    // A square decal of the side at (x, z).
    void Place(CTerrainDecalRenderObject* decal, float x, float z, float side)
    {
        // Three corners span the decal: the origin, the end of the x side and the end of the z
        // side. Their y of 0 is no height to draw at, as the terrain supplies that when there is
        // one.
        const float corners[9] = {x, 0.0f, z, x + side, 0.0f, z, x, 0.0f, z + side};
        const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        decals.UpdateDecalGeometry(decal, corners, texture);
    }

    CDecalDevice device;
    CTestRenderEngine engine {&device};
    CBufferManager buffers;
    CCountingTextures textures;
    std::unique_ptr<CTerrainManager> terrain;
    CTerrainDecalManager decals;
};

} // namespace

TEST(TerrainDecalManagerTest, DecalsOfOneTextureShareOneSetWithOneTextureReference)
{
    SDecals world;
    CTerrainDecalRenderObject* a = world.decals.CreateDecal("a.dds", "n.dds");
    CTerrainDecalRenderObject* b = world.decals.CreateDecal("a.dds", "");
    ASSERT_EQ(world.decals.GetTextureSets().size(), 1u);
    EXPECT_EQ(a->m_pTexture, b->m_pTexture);
    EXPECT_EQ(a->m_pTexture->m_References, 2);
    // The set keeps the reference of the first load. Two loads less one release leave one held,
    // which the last decal's release gives back below, making two.
    EXPECT_EQ(world.textures.m_Releases["a.dds"], 1) << "the second load is given back at once";
    EXPECT_TRUE(a->m_Flat);
    // The set still has a decal, so this release lowers its count and must not touch the texture.
    world.decals.ReleaseDecal(a);
    EXPECT_EQ(world.textures.m_Releases["a.dds"], 1);
    EXPECT_EQ(world.decals.GetTextureSets().size(), 1u);
    world.decals.ReleaseDecal(b);
    EXPECT_EQ(world.textures.m_Releases["a.dds"], 2);
    EXPECT_TRUE(world.decals.GetTextureSets().empty());
    EXPECT_TRUE(world.decals.GetFreeSlots().empty()) << "no geometry, no slot";
    EXPECT_TRUE(world.decals.GetDecals().empty());
}

TEST(TerrainDecalManagerTest, TheSeventySixthDecalTakesASecondBlockAndTheLastSetFillsAGap)
{
    SDecals world;
    std::vector<CTerrainDecalRenderObject*> decals;
    // 75 decals fill the first pool block exactly; the next one opens the second block.
    for (int32 i = 0; i < 75; ++i)
        decals.push_back(world.decals.CreateDecal("a.dds"));
    EXPECT_EQ(world.decals.GetPoolBlockCount(), 1u);
    decals.push_back(world.decals.CreateDecal("b.dds"));
    EXPECT_EQ(world.decals.GetPoolBlockCount(), 2u);
    CTerrainDecalRenderObject* c = world.decals.CreateDecal("c.dds");
    ASSERT_EQ(world.decals.GetTextureSets().size(), 3u);
    // Releasing the decals of the first texture empties the set at position 0. The last set is
    // moved there, and its stored m_Index must be changed with it, or a later removal would hit
    // the wrong position.
    for (int32 i = 0; i < 75; ++i)
        world.decals.ReleaseDecal(decals[size_t(i)]);
    ASSERT_EQ(world.decals.GetTextureSets().size(), 2u);
    EXPECT_EQ(world.decals.GetTextureSets()[0], c->m_pTexture) << "the third moved into position 0";
    EXPECT_EQ(c->m_pTexture->m_Index, 0);
    // The usage counts the two decals still alive, not the room in the two blocks.
    EXPECT_EQ(world.decals.GetMemoryUsage(), 2u * uint32(c->GetMemoryUsage()));
}

TEST(TerrainDecalManagerTest, GridSidesHaveTwoToNineVertices)
{
    const struct
    {
        float length;
        int32 count;
    } cases[] = {{0.0f, 2}, {0.5f, 2}, {1.0f, 2}, {2.0f, 3}, {3.0f, 4}, {7.5f, 9}, {20.0f, 9}};
    // The counts fit the length rounded up plus one, held between 2 and 9: 2.0 gives 3, 7.5 gives
    // 8 + 1 = 9, and 20 is cut to 9. Nine vertices a side make the 81 per slot seen in the buffer
    // sizes.
    for (const auto& c : cases)
        EXPECT_EQ(CTerrainDecalManager::GridCount(c.length), c.count) << c.length;
}

TEST(TerrainDecalManagerTest, FlatGroundGivesOneQuadAndABumpGivesAGrid)
{
    SDecals world;
    CTerrainDecalRenderObject* decal = world.decals.CreateDecal("a.dds");
    // Without terrain data every decal is flat with the normal up.
    world.Place(decal, 10.0f, 10.0f, 3.0f);
    EXPECT_TRUE(decal->m_Flat);
    // The x, y and z rows take four values apiece: half the x side first, then the normal, with
    // the centre in the fourth. Entries 1 and 5 are therefore the normal's x and y, and 3 is the
    // centre, 10 + 3 / 2 = 11.5.
    EXPECT_EQ(decal->m_World[1], 0.0f);
    EXPECT_EQ(decal->m_World[5], 1.0f);
    EXPECT_EQ(decal->m_World[3], 11.5f) << "the centre's x";
    EXPECT_EQ(decal->m_World[0], 1.5f) << "A / 2";
    EXPECT_EQ(decal->m_World[15], -0.5f) << "-dv / 2";

    // The raised vertex (11, 11) lies inside the decal's 10 to 13 square. At 0.05 it stays within
    // the tolerance, and at 0.1 further down it does not.
    world.WithTerrain(0.05f);
    world.Place(decal, 10.0f, 10.0f, 3.0f);
    EXPECT_TRUE(decal->m_Flat) << "within 0.07 of the plane";
    EXPECT_FLOAT_EQ(decal->m_World[7], 2.5f) << "the centre's height from the terrain";
    EXPECT_EQ(decal->m_IndexCount, 0);

    world.WithTerrain(0.1f);
    world.Place(decal, 10.0f, 10.0f, 3.0f);
    EXPECT_FALSE(decal->m_Flat);
    // A side of 3 gives 4 vertices and so 3 cells; two triangles per cell make 3 * 3 * 6 = 54
    // indices.
    EXPECT_EQ(decal->m_IndexCount, 3 * 3 * 6) << "4 x 4 vertices";
    // One grid decal is enough to make ten slots at once.
    EXPECT_EQ(world.decals.GetSlotCount(), 10);
    // With four vertices to a row, entry 5 is row 1, column 1. It stands at (11, 11), where the
    // height is 2.5 + 0.1.
    EXPECT_FLOAT_EQ(world.decals.GetVertices()[5].Position[1], 2.6f) << "row 1, column 1 on the bump";
    EXPECT_GT(world.decals.GetVertices()[0].Normal[1], 0.9f);

    // A small decal on the bump has one cell; a long one eight.
    world.WithTerrain(1.0f);
    CTerrainDecalRenderObject* small = world.decals.CreateDecal("a.dds");
    // This decal covers x from 11 to 11.5 and z from 10.5 to 11, so it meets the bump in just one
    // corner. That is enough to make it a grid, here of a single cell.
    world.Place(small, 11.0f, 10.5f, 0.5f);
    EXPECT_EQ(small->m_IndexCount, 6);
    // A slot reserves the largest grid, 8 * 8 cells * 6 = 384 indices, whatever the decal uses.
    // The first decal still holds slot 0.
    EXPECT_EQ(small->m_FirstIndex, 384) << "slot 1 comes next";
    CTerrainDecalRenderObject* long_ = world.decals.CreateDecal("a.dds");
    // The sides are 20 and 2, which give 9 by 3 vertices. Columns are 20 / 8 = 2.5 apart, so from
    // 8.5 the second one falls on x = 11 and the middle row on z = 11. Another start could step
    // over the bump and leave the decal flat.
    const float corners[9] = {8.5f, 0.0f, 10.0f, 28.5f, 0.0f, 10.0f, 8.5f, 0.0f, 12.0f};
    const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    world.decals.UpdateDecalGeometry(long_, corners, texture);
    EXPECT_EQ(long_->m_IndexCount, 8 * 2 * 6);
}

TEST(TerrainDecalManagerTest, SlotsGrowByTenAndAFlatDecalGivesItsSlotToTheNext)
{
    SDecals world;
    world.WithTerrain(0.5f);
    std::vector<CTerrainDecalRenderObject*> grid;
    for (int32 i = 0; i < 10; ++i) {
        grid.push_back(world.decals.CreateDecal("a.dds"));
        world.Place(grid.back(), 10.0f, 10.0f, 3.0f);
    }
    EXPECT_EQ(world.decals.GetSlotCount(), 10);
    CVertexBuffer* first = world.decals.GetVertexBuffer();
    ASSERT_NE(first, nullptr);
    // Ten slots of 81 vertices with 32 bytes each, 25920 bytes; the indices take 384 * 4 bytes per
    // slot.
    EXPECT_EQ(first->GetSize(), 10 * 81 * 32);
    EXPECT_EQ(first->GetStride(), 32);
    EXPECT_EQ(world.decals.GetIndexBuffer()->GetSize(), 10 * 384 * 4);
    // The eleventh grid decal finds no free slot, so ten more are added. It gets slot 10, whose
    // indices start at 3840.
    grid.push_back(world.decals.CreateDecal("a.dds"));
    world.Place(grid.back(), 10.0f, 10.0f, 3.0f);
    EXPECT_EQ(world.decals.GetSlotCount(), 20);
    EXPECT_EQ(world.decals.GetVertexBuffer()->GetSize(), 20 * 81 * 32) << "rebuilt from the whole arrays";
    EXPECT_EQ(grid.back()->m_FirstIndex, 10 * 384);

    // Decal 3 moves onto flat ground: its slot goes to the next new grid decal.
    world.Place(grid[3], 40.0f, 30.0f, 3.0f);
    // The only bump is at (11, 11), so the ground around (40, 30) is flat. The decal then needs no
    // indices and gives its slot back.
    EXPECT_TRUE(grid[3]->m_Flat);
    EXPECT_EQ(grid[3]->m_IndexCount, 0);
    CTerrainDecalRenderObject* next = world.decals.CreateDecal("a.dds");
    world.Place(next, 10.0f, 10.0f, 3.0f);
    // The freed slot 3 is used before the unused slot 11, so the first index is 1152.
    EXPECT_EQ(next->m_FirstIndex, 3 * 384);
}

TEST(TerrainDecalManagerTest, AMovedDecalRewritesOnlyItsSlotOnBothFronts)
{
    for (int32 front : {2, 3}) {
        SDecals world;
        // The device type has to be set before the first grid decal is placed, since that is when
        // the shared buffers are made.
        world.device.m_DeviceType = front;
        world.WithTerrain(0.5f);
        CTerrainDecalRenderObject* a = world.decals.CreateDecal("a.dds");
        CTerrainDecalRenderObject* b = world.decals.CreateDecal("a.dds");
        world.Place(a, 10.0f, 10.0f, 3.0f);
        world.Place(b, 10.5f, 10.0f, 3.0f);
        // Copies, not references: they keep the bytes from before the move to compare with
        // afterwards.
        const std::vector<uint8> vertices = world.device.m_BufferBytes[world.decals.GetVertexBuffer()];
        const std::vector<uint8> indices = world.device.m_BufferBytes[world.decals.GetIndexBuffer()];
        // Slot 1's bytes after the second decal's upload.
        const std::vector<DECAL_VERTEX>& cpu = world.decals.GetVertices();
        // Slot 1 begins at vertex 81, byte 2592. A 4 by 4 grid fills just the first 16 of its
        // vertices. The reference cpu follows the manager's own array, so the last vertex
        // comparison below sees the values after the move.
        EXPECT_EQ(std::memcmp(vertices.data() + 81 * 32, &cpu[81], 16 * 32), 0) << front;
        // Moved, it writes its own slot and nothing else.
        world.Place(b, 9.5f, 10.0f, 3.0f);
        const std::vector<uint8>& after = world.device.m_BufferBytes[world.decals.GetVertexBuffer()];
        ASSERT_EQ(after.size(), vertices.size());
        EXPECT_EQ(std::memcmp(after.data(), vertices.data(), 81 * 32), 0) << "slot 0 unchanged";
        // The comparison starts at vertex 98, byte 3136, and runs to the end of the buffer. It
        // covers unused room in slot 1 as well as slots 2 to 9.
        EXPECT_EQ(std::memcmp(after.data() + 82 * 32 + 16 * 32, vertices.data() + 82 * 32 + 16 * 32,
                              after.size() - 98 * 32),
                  0)
            << "the slots after it unchanged";
        // Without this check the test would also pass if the move had uploaded nothing.
        EXPECT_NE(std::memcmp(after.data() + 81 * 32, vertices.data() + 81 * 32, 16 * 32), 0) << "its own rewritten";
        EXPECT_EQ(std::memcmp(after.data() + 81 * 32, &cpu[81], 16 * 32), 0);
        // The moved decal still covers the bump and keeps 4 by 4 vertices in the same slot, so its
        // indices come out the same.
        EXPECT_EQ(world.device.m_BufferBytes[world.decals.GetIndexBuffer()], indices) << "same grid, same indices";
    }
}

TEST(TerrainDecalManagerTest, ResetThenReleaseLeavesARecycledSetAlone)
{
    SDecals world;
    CTerrainDecalRenderObject* old = world.decals.CreateDecal("a.dds");
    EXPECT_EQ(world.decals.Reset(), 1);
    EXPECT_TRUE(world.decals.GetTextureSets().empty());
    // Reset must clear the decal's pointer along with the sets. The decal object itself remains
    // and can still be released.
    EXPECT_EQ(old->m_pTexture, nullptr);
    CTerrainDecalRenderObject* fresh = world.decals.CreateDecal("b.dds");
    ASSERT_EQ(world.decals.GetTextureSets().size(), 1u);
    // If the old decal still pointed at its former set, and that set now served the new texture,
    // this release would take the new decal's only reference and remove the set under it.
    world.decals.ReleaseDecal(old);
    EXPECT_EQ(fresh->m_pTexture->m_References, 1) << "the other decal's set is untouched";
    EXPECT_EQ(world.decals.GetTextureSets().size(), 1u);
}

TEST(TerrainDecalManagerTest, ANonFiniteCornerLeavesTheDecalAsItWas)
{
    SDecals world;
    world.WithTerrain(0.5f);
    CTerrainDecalRenderObject* decal = world.decals.CreateDecal("a.dds");
    world.Place(decal, 10.0f, 10.0f, 3.0f);
    const int32 count = decal->m_IndexCount;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // A single bad value, the x of the second corner, must be enough to refuse the whole
        // update. The check has to come before anything is written, because the old index count
        // and grid state are expected to survive.
        const float corners[9] = {10.0f, 0.0f, 10.0f, bad, 0.0f, 10.0f, 10.0f, 0.0f, 13.0f};
        const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        world.decals.UpdateDecalGeometry(decal, corners, texture);
        EXPECT_EQ(decal->m_IndexCount, count);
        EXPECT_FALSE(decal->m_Flat);
    }
    // The refused updates took no further slots.
    EXPECT_EQ(world.decals.GetSlotCount(), 10);
}

namespace
{
// Adds what drawing needs to the decal world: a shader, the sprite manager and the renderer. The
// bump of 0.5 is laid first, so that Grid and Flat can choose their kind of decal by position
// alone.
struct SDecalFrame : SDecals
{
    SDecalFrame()
    {
        WithTerrain(0.5f);
        decals.SetShader(&shader);
        sprites.engine = &engine;
        engine.m_Managers[MANAGER_SPRITE] = &sprites;
        // The sprite manager is registered and started before the renderer, which sends flat
        // decals out as sprite batches.
        EXPECT_EQ(sprites.Init(), 1);
        renderer.SetEngine(&engine);
        engine.m_Renderers[RENDERER_TERRAINDECAL] = &renderer;
        EXPECT_EQ(renderer.Init(), 1);
        // Pass 1 is the one in which the decal renderer draws; the first renderer test shows that
        // pass 2 gives nothing.
        engine.SetPassFlags(1);
    }
    // The shader is a member of this type, while the decal manager belongs to the base and
    // outlives it. The pointer is taken back before the shader is destroyed.
    ~SDecalFrame() { decals.SetShader(nullptr); }
    CTerrainDecalRenderObject* Grid(const char* texture)
    {
        CTerrainDecalRenderObject* decal = decals.CreateDecal(texture);
        Place(decal, 10.0f, 10.0f, 3.0f);
        EXPECT_FALSE(decal->m_Flat);
        return decal;
    }
    CTerrainDecalRenderObject* Flat(const char* texture)
    {
        CTerrainDecalRenderObject* decal = decals.CreateDecal(texture);
        Place(decal, 40.0f, 30.0f, 3.0f);
        EXPECT_TRUE(decal->m_Flat);
        return decal;
    }
    CShader shader;
    CSpriteManager sprites;
    CTerrainDecalRenderer renderer;
};
} // namespace

TEST(TerrainDecalRendererTest, GridDecalsDrawOneByOneThenFlatOnesAsOneBatchPerSet)
{
    SDecalFrame world;
    CTerrainDecalRenderObject* g1 = world.Grid("a.dds");
    CTerrainDecalRenderObject* g2 = world.Grid("b.dds");
    CTerrainDecalRenderObject* flats[3] = {world.Flat("a.dds"), world.Flat("b.dds"), world.Flat("c.dds")};
    // Order of a frame: NewFrame empties the lists, AddObject fills them, Render draws them.
    world.renderer.NewFrame();
    world.renderer.AddObject(g1);
    world.renderer.AddObject(g2);
    world.renderer.AddObject(g2);
    for (CTerrainDecalRenderObject* flat : flats)
        world.renderer.AddObject(flat);
    world.renderer.Render();
    const std::vector<SDraw>& draws = world.device.m_Draws;
    // Grid decals go first in the order they were added, one draw apiece: g1, g2, g2. The flat
    // ones follow with one draw per texture set.
    ASSERT_EQ(draws.size(), 3u + 3u) << "g2 added twice is drawn twice; three sets of flat decals";
    EXPECT_EQ(draws[0].m_First, uint32(g1->m_FirstIndex));
    // 54 indices are the 3 by 3 cells in use, not the 384 the slot reserves.
    EXPECT_EQ(draws[0].m_Count, 54u);
    EXPECT_EQ(draws[0].m_Texture, world.textures.Named("a.dds"));
    EXPECT_EQ(draws[1].m_Texture, world.textures.Named("b.dds"));
    EXPECT_EQ(draws[2].m_First, uint32(g2->m_FirstIndex));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[3 + i].m_Count, 6u) << "one quad";
        EXPECT_EQ(draws[3 + i].m_Texture, flats[i]->m_pTexture->m_pDiffuse);
    }
    // Other passes draw nothing; the next frame starts empty.
    world.device.m_Draws.clear();
    world.engine.SetPassFlags(2);
    world.renderer.Render();
    EXPECT_TRUE(world.device.m_Draws.empty());
    // Back in the drawing pass, so an empty result now comes from NewFrame and not from the pass
    // flags.
    world.engine.SetPassFlags(1);
    world.renderer.NewFrame();
    world.renderer.Render();
    EXPECT_TRUE(world.device.m_Draws.empty());
}

TEST(TerrainDecalRendererTest, OnlyFlatOrOnlyGridDecalsUseOnlyTheirPath)
{
    SDecalFrame world;
    CTerrainDecalRenderObject* flat = world.Flat("a.dds");
    CTerrainDecalRenderObject* other = world.Flat("a.dds");
    world.renderer.NewFrame();
    world.renderer.AddObject(flat);
    world.renderer.AddObject(other);
    world.renderer.Render();
    ASSERT_EQ(world.device.m_Draws.size(), 1u) << "one set, one batch, no indexed grid draw";
    // Two flat decals of one set share a draw: two quads of 6 indices.
    EXPECT_EQ(world.device.m_Draws[0].m_Count, 12u);
    world.device.m_Draws.clear();
    CTerrainDecalRenderObject* grid = world.Grid("a.dds");
    // The new frame drops the two flat decals, so the single draw that follows can only be the
    // grid's.
    world.renderer.NewFrame();
    world.renderer.AddObject(grid);
    world.renderer.Render();
    ASSERT_EQ(world.device.m_Draws.size(), 1u) << "no sprite batch";
    EXPECT_EQ(world.device.m_Draws[0].m_Count, 54u);
}
