// A cloth mesh from a cloth file written in memory: level 0's build steps
// (welding, stitching, anchors), the finer levels built one per request on
// the resource processor's thread, the buffers holding every level, and a
// release while a level build is queued or running.

#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothMeshData.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/Buffer.h"
#include "tests/render/ClothTestSupport.h"
#include "tests/render/D3D9ResourceSupport.h"
#include "tests/render/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace
{

using namespace ClothTest;

// The largest finite float. It stands as the anchor distance of a vertex from which no pinned
// particle can be reached.
constexpr float kFar = 3.4028235e38f;

// Texture coordinates repeat x and y, so they are known wherever the position is.
SClothVertex Vertex(float x, float y, float z, uint8 r, uint8 g, uint8 b, uint8 a = 0)
{
    return SClothVertex {{x, y, z}, {x, y}, {r, g, b, a}};
}

// Reads vertex v's value from the first array of a set. The offset is v * sizeof(T), so T must be
// exactly as large as the array's element, the set must have an array and v must lie within it;
// nothing here checks that. The copy by memcpy avoids reading a typed value through a byte
// pointer.
template <class T>
T Element(const CClothMeshData& level, uint32 set, uint32 v)
{
    T value {};
    std::memcpy(&value, level.FirstArray(set)->m_Data.data() + size_t(v) * sizeof(T), sizeof(T));
    return value;
}

uint32 FlagsOf(const CClothMeshData& level, uint32 v)
{
    return Element<uint32>(level, CLOTH_SET_VERTEX_FLAGS, v);
}

// Writes the cloth to bytes and loads the mesh from them, true if the mesh reports 1. The bytes
// are gone when this returns, while finer levels are built later, so those builds have to work
// from what level 0 kept.
bool Load(CClothMesh& mesh, const SClothFile& cloth)
{
    const std::vector<uint8> bytes = WriteCloth(cloth);
    mesh.FileName = CZQString("test.cloth");
    return mesh.LoadFromFile(bytes.data(), uint32(bytes.size())) == 1;
}

// A 2 x 2 quad pinned along x = 0: its edges are long enough to be split.
SClothFile PinnedQuad()
{
    SClothFile cloth;
    cloth.m_SecondColours = true;
    // The sides are 2 long and the diagonal from 1 to 2 is about 2.83. Blue 128 pins vertices 0
    // and 2.
    cloth.m_Vertices = {Vertex(0, 0, 0, 0, 0, 128), Vertex(2, 0, 0, 0, 0, 0), Vertex(0, 2, 0, 0, 0, 128),
                        Vertex(2, 2, 0, 0, 0, 0)};
    cloth.m_Indices = {0, 1, 2, 2, 1, 3};
    return cloth;
}

TEST(ClothMesh, WeldedTwinsShareTheirFlagsAndAnUnreachedVertexAnchorsItself)
{
    SClothFile cloth;
    // 1 and 4 stand at the same place (a texture seam): 1 pinned, 4 in group 2.
    cloth.m_Vertices = {Vertex(0, 0, 0, 0, 0, 0), Vertex(1, 0, 0, 0, 0, 128), Vertex(0, 1, 0, 0, 0, 0),
                        Vertex(1, 1, 0, 0, 0, 0), Vertex(1, 0, 0, 0, 0x20, 0),
                        // A triangle of its own, far from any pinned vertex.
                        Vertex(5, 0, 0, 0, 0, 0), Vertex(6, 0, 0, 0, 0, 0), Vertex(5, 1, 0, 0, 0, 0)};
    // The second triangle uses twin 4 where the first uses 1, as a seam does. Only welding joins
    // the two triangles along that edge.
    cloth.m_Indices = {0, 1, 2, 2, 4, 3, 5, 6, 7};
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, cloth));
    EXPECT_EQ(mesh.Loaded, 1);
    const CClothMeshData& level = *mesh.GetLevel(0);
    // Each vertex maps to the earliest one at its place, so only 4 differs from its own index.
    EXPECT_EQ(level.WeldMap, (std::vector<int32> {0, 1, 2, 3, 1, 5, 6, 7}));
    EXPECT_TRUE(FlagsOf(level, 4) & kClothPinned) << "one pinned twin pins both";
    EXPECT_EQ((FlagsOf(level, 1) & kClothGroupMask) >> kClothGroupShift, 2u) << "the earlier twin takes the group";
    EXPECT_EQ(level.PinnedParticles, (std::vector<int32> {1, 4}));
    // The same triangles in welded indices: 2, 4, 3 has become 2, 1, 3.
    EXPECT_EQ(level.ParticleTriangles, (std::vector<int32> {0, 1, 2, 2, 1, 3, 5, 6, 7}));
    // Each edge appears once, with its lower index first. Edge 1-2 belongs to both triangles of
    // the square but gives one constraint, so there are 5 for the square and 3 for the lone
    // triangle.
    const std::vector<std::pair<int32, int32>> constraints = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3},
                                                              {5, 6}, {5, 7}, {6, 7}};
    EXPECT_EQ(level.Constraints, constraints);
    EXPECT_EQ(level.ConstraintCount, 8u);
    ASSERT_EQ(level.RestLengthsSquared.size(), 8u);
    // Entry 2 is the constraint 1-2 from (1, 0) to (0, 1), whose squared length is 1 + 1 = 2.
    EXPECT_FLOAT_EQ(level.RestLengthsSquared[2], 2.0f);
    EXPECT_FLOAT_EQ(level.MaxRestLength, std::sqrt(2.0f));
    // Anchors: the shortest way along constraints to the pinned particle 1.
    EXPECT_EQ(Element<int32>(level, CLOTH_SET_ANCHOR_INDEX, 0), 1);
    EXPECT_FLOAT_EQ(Element<float>(level, CLOTH_SET_ANCHOR_DISTANCE, 0), 1.0f);
    // Vertex 2 goes straight along the diagonal, about 1.41. The ways through 0 or 3 would both be
    // 1 + 1 = 2.
    EXPECT_FLOAT_EQ(Element<float>(level, CLOTH_SET_ANCHOR_DISTANCE, 2), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(Element<float>(level, CLOTH_SET_ANCHOR_DISTANCE, 3), 1.0f);
    EXPECT_EQ(Element<float>(level, CLOTH_SET_ANCHOR_DISTANCE, 1), 0.0f);
    // No constraint leads from this triangle to a pinned particle, so each vertex is its own
    // anchor.
    for (uint32 v : {5u, 6u, 7u}) {
        EXPECT_EQ(Element<int32>(level, CLOTH_SET_ANCHOR_INDEX, v), int32(v));
        EXPECT_EQ(Element<float>(level, CLOTH_SET_ANCHOR_DISTANCE, v), kFar);
    }
    // The pinned vertex has weight 0; the free vertex at a distance of 1 has 0.05.
    EXPECT_EQ(Element<float>(level, CLOTH_SET_LEVEL_WEIGHT, 1), 0.0f);
    EXPECT_FLOAT_EQ(Element<float>(level, CLOTH_SET_LEVEL_WEIGHT, 0), 0.05f);
}

TEST(ClothMesh, AStitchSourceMergesIntoTheNearerTargetAndItsTriangleBecomesALine)
{
    SClothFile cloth;
    // Targets (red 127) at x = 0 and x = 2, the source (red 255) at x = 0.5, a third corner above.
    cloth.m_Vertices = {Vertex(0, 0, 0, 127, 0, 128), Vertex(0.5f, 0, 0, 255, 0, 0), Vertex(2, 0, 0, 127, 0, 0),
                        Vertex(0.5f, 1, 0, 0, 0, 0)};
    cloth.m_Indices = {0, 1, 3, 1, 2, 3};
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, cloth));
    const CClothMeshData& level = *mesh.GetLevel(0);
    EXPECT_EQ(level.VertexCount, 3u) << "the source is gone";
    EXPECT_EQ(level.Triangles, (std::vector<int32> {0, 1, 2}));
    EXPECT_EQ(level.TriangleIndexCount, 3u);
    EXPECT_EQ(level.Lines, (std::vector<int32> {0, 2})) << "a rope from the target to the third corner";
    EXPECT_EQ(level.LineIndexCount, 2u);
    EXPECT_EQ(level.EdgeCount, 3u);
    float position[3] = {};
    // Byte 12 is where vertex 1 starts, as a position is three floats. It should now hold the
    // former vertex 2.
    std::memcpy(position, level.FirstArray(CLOTH_SET_POSITION)->m_Data.data() + 12, 12);
    EXPECT_EQ(position[0], 2.0f) << "the arrays are compacted";
    ASSERT_EQ(level.FirstArray(CLOTH_SET_TEXCOORD)->m_Data.size(), 3u * 8u);
}

TEST(ClothMesh, WithoutColoursEveryVertexIsPinned)
{
    SClothFile cloth = PinnedQuad();
    cloth.m_Colours = false;
    cloth.m_SecondColours = false;
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, cloth));
    EXPECT_EQ(mesh.GetLevel(0)->PinnedParticles, (std::vector<int32> {0, 1, 2, 3}));
}

// Adds a real engine, so that level records come from the manager's pool and builds run on the
// processor's thread. The tests free their meshes and then compare the pool with its starting
// state.
class ClothMeshEngine : public QuorTest::D3D9ResourceFixture
{
protected:
    // Null if the engine has no cloth manager, which the first test on this fixture checks.
    CClothManager* Manager() const { return dynamic_cast<CClothManager*>(m_Engine->GetManager(MANAGER_CLOTH)); }
    CResourceProcessor* Processor() const { return m_Engine->m_pResourceLoader->GetProcessor(); }
    // Counts the records taken and not returned: with one block of 128 and 125 free, 3 are out.
    // The figure is only steady while no build is running.
    uint32 RecordsOut() const
    {
        CFreeingObjectPool<CClothMeshData>& pool = Manager()->MeshDataPool();
        return pool.GetBlockCount() * pool.GetItemsPerBlock() - pool.GetFreeCount();
    }
    // One request, and the wait for the level it asked for.
    bool BuildOneMore(CClothMesh& mesh)
    {
        // Read before the request, since the processor's thread may raise it as soon as the build
        // is queued.
        const uint32 before = mesh.GetMaxLevel();
        mesh.RequestLevel(before + 1);
        // Flag 0x8 means that the mesh takes no further builds. Waiting for it as well ends the
        // wait early when a build gives up, and the second comparison then turns that case into
        // false.
        return QuorTest::WaitUntil([&] { return mesh.GetMaxLevel() == before + 1 || (mesh.Flags & 0x8); }) &&
               mesh.GetMaxLevel() == before + 1;
    }
};

TEST_F(ClothMeshEngine, LevelZeroWithoutTrianglesOrLinesLeavesTheMeshLoadedWithoutLevels)
{
    ASSERT_NE(Manager(), nullptr);
    SClothFile cloth = PinnedQuad();
    cloth.m_Indices.clear();
    CClothMesh mesh;
    mesh.Engine = m_Engine.get();
    // The load reports failure although Loaded becomes 1. The two answer different questions:
    // whether there is a level 0, and whether the load is over.
    EXPECT_FALSE(Load(mesh, cloth));
    EXPECT_EQ(mesh.Loaded, 1) << "nobody waits for it for ever";
    EXPECT_EQ(mesh.GetLevel(0), nullptr);
    EXPECT_EQ(RecordsOut(), 0u) << "the record went back to the pool";
    // The build asked for finds no level 0 and stops every further request.
    mesh.RequestLevel(1);
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return (mesh.Flags & 0x8) != 0; }));
    mesh.RequestLevel(2);
    // Still 1 from the first request, so the second was dropped before it changed anything.
    EXPECT_EQ(mesh.RequestedLevel, 1u);
    EXPECT_EQ(Processor()->GetQueuedWork(), 0u);
    EXPECT_EQ(RecordsOut(), 0u);
}

TEST_F(ClothMeshEngine, LevelsAreBuiltOnePerRequestAndStopAtTen)
{
    CClothMesh mesh;
    mesh.Engine = m_Engine.get();
    ASSERT_TRUE(Load(mesh, PinnedQuad()));
    for (uint32 level = 1; level <= 10; ++level) {
        // Asking for level 50 only queues the next level, and repeating it while that one is
        // outstanding adds nothing.
        mesh.RequestLevel(50);
        mesh.RequestLevel(50);
        EXPECT_EQ(mesh.RequestedLevel, level) << "one request at a time";
        ASSERT_TRUE(QuorTest::WaitUntil([&] { return mesh.GetMaxLevel() == level; })) << level;
        EXPECT_EQ(mesh.GetLevelCount(), level + 1);
        const CClothMeshData* finer = mesh.GetLevel(level);
        const CClothMeshData* coarser = mesh.GetLevel(level - 1);
        ASSERT_TRUE(finer && coarser);
        EXPECT_EQ(finer->ParentVertexCount, coarser->VertexCount);
        // Offsets count indices, not bytes. Level 0 has 6 of them from offset 0, so level 1 starts
        // at 6.
        EXPECT_EQ(finer->TriangleIndexOffset, coarser->TriangleIndexOffset + int32(coarser->TriangleIndexCount));
        // Equality is allowed, because a level need not add vertices; growth is only required of
        // the first finer level below.
        EXPECT_GE(finer->VertexCount, coarser->VertexCount);
        EXPECT_EQ(finer->RestLengthsSquared.size(), finer->ConstraintCount);
    }
    EXPECT_GT(mesh.GetLevel(1)->VertexCount, mesh.GetLevel(0)->VertexCount) << "the 2-long edges were split";
    mesh.RequestLevel(50);
    EXPECT_EQ(mesh.RequestedLevel, 10u);
    EXPECT_EQ(Processor()->GetQueuedWork(), 0u);
    // A level beyond the finest gives the finest one and not null.
    EXPECT_EQ(mesh.GetLevel(99), mesh.GetLevel(10));
    // Called directly, past RequestLevel, to show that the build keeps the limit itself.
    EXPECT_EQ(mesh.BuildNextLevel(), 0) << "no eleventh finer level";
    EXPECT_EQ(mesh.GetMaxLevel(), 10u);
    mesh.Free();
    EXPECT_EQ(RecordsOut(), 0u);
}

TEST_F(ClothMeshEngine, OneIndexBufferAndOneLineListHoldEveryLevel)
{
    CClothMesh mesh;
    mesh.Engine = m_Engine.get();
    ASSERT_TRUE(Load(mesh, PinnedQuad()));
    ASSERT_TRUE(BuildOneMore(mesh));
    ASSERT_TRUE(BuildOneMore(mesh));
    std::vector<int32> all;
    for (uint32 k = 0; k <= 2; ++k) {
        const CClothMeshData& level = *mesh.GetLevel(k);
        // A level starts where the indices of all coarser levels end, which is why one buffer can
        // serve every level.
        EXPECT_EQ(level.TriangleIndexOffset, int32(all.size()));
        all.insert(all.end(), level.Triangles.begin(), level.Triangles.end());
    }
    CIndexBuffer* indices = mesh.GetTriangleIndexBuffer();
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetSize(), int32(all.size() * 4));
    EXPECT_EQ(indices->GetStride(), 4);
    EXPECT_EQ(mesh.GetTriangleIndexBuffer(), indices) << "not rebuilt without a new level";
    const CClothMeshData& last = *mesh.GetLevel(2);
    CVertexBuffer* vertices = mesh.GetVertexBuffer();
    ASSERT_NE(vertices, nullptr);
    // The second colour (4 bytes) and the texture coordinates (8) of the last level's vertices.
    EXPECT_EQ(vertices->GetStride(), 12);
    // Unlike the index buffer, this one holds the vertices of the finest level only.
    EXPECT_EQ(vertices->GetSize(), int32(last.VertexCount * 12));
    // The quad has no ropes, so the list is empty. The call still matters: it is the third getter,
    // and the flags checked next are clear only after all three have been used.
    EXPECT_TRUE(mesh.GetLineIndices().empty());
    EXPECT_EQ(mesh.Flags & 0x7, 0u);
    // Taken before the new level, to show that the rebuild replaces the buffer and does not add
    // one.
    const size_t buffers = Buffers()->GetIndexBufferCount();
    ASSERT_TRUE(BuildOneMore(mesh));
    EXPECT_EQ(mesh.Flags & 0x7, 0x7u) << "a new level makes all three stale";
    // The getter does the rebuilding, so the buffer grows on this call and not when the level was
    // finished.
    EXPECT_GT(mesh.GetTriangleIndexBuffer()->GetSize(), int32(all.size() * 4));
    EXPECT_EQ(Buffers()->GetIndexBufferCount(), buffers) << "the old buffer was destroyed";
    mesh.Free();
    EXPECT_EQ(Buffers()->GetIndexBufferCount(), buffers - 1);
    EXPECT_EQ(RecordsOut(), 0u);
}

// A mesh whose level build holds the processor's thread until let go.
class CHeldMesh : public CClothMesh
{
public:
    // Waits before handing over to the real build, so while it is held no part of the new level
    // exists.
    void OnResourceLoaded(CResourceRequest* request) override
    {
        ++m_Runs;
        m_Running = true;
        QuorTest::WaitUntil([&] { return m_Release.load(); });
        CClothMesh::OnResourceLoaded(request);
    }
    // Counted on entry, so 0 means that the build was never started.
    std::atomic<int32> m_Runs {0};
    std::atomic<bool> m_Running {false};
    std::atomic<bool> m_Release {false};
};

TEST_F(ClothMeshEngine, FreeWithdrawsAQueuedBuild)
{
    CHeldMesh blocker;
    blocker.Engine = m_Engine.get();
    ASSERT_TRUE(Load(blocker, PinnedQuad()));
    CHeldMesh mesh;
    mesh.Engine = m_Engine.get();
    ASSERT_TRUE(Load(mesh, PinnedQuad()));
    blocker.RequestLevel(1);
    // The processor's thread has to be taken before the second mesh asks for a level, or that
    // build could start at once instead of staying queued.
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return blocker.m_Running.load(); }));
    mesh.RequestLevel(1);
    EXPECT_EQ(Processor()->GetQueuedWork(), 1u);
    mesh.Free();
    EXPECT_EQ(Processor()->GetQueuedWork(), 0u) << "withdrawn";
    // Let go only after the queue was checked, since the held thread is what kept the other build
    // from running. The second mesh is never let go, as its build should not run.
    blocker.m_Release = true;
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return blocker.GetMaxLevel() == 1; }));
    EXPECT_EQ(mesh.m_Runs.load(), 0);
    blocker.Free();
    // Covers both meshes: the withdrawn one gave back its level 0, the blocker its levels 0 and 1.
    EXPECT_EQ(RecordsOut(), 0u);
}

TEST_F(ClothMeshEngine, FreeWaitsForARunningBuild)
{
    CHeldMesh mesh;
    mesh.Engine = m_Engine.get();
    ASSERT_TRUE(Load(mesh, PinnedQuad()));
    mesh.RequestLevel(1);
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return mesh.m_Running.load(); }));
    std::atomic<bool> freed {false};
    // Free is expected to block, so it runs on a thread of its own while the test looks on and
    // later lets the build go.
    std::thread render([&] {
        mesh.Free();
        freed = true;
    });
    // Gives Free time to return if it did not wait; without the pause the check could pass merely
    // because the thread had not got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(freed.load()) << "the build still writes into the mesh";
    // Has to come before the join, because Free returns only after the build has ended.
    mesh.m_Release = true;
    render.join();
    EXPECT_TRUE(mesh.Levels.empty());
    EXPECT_EQ(mesh.GetMaxLevel(), 0u);
    EXPECT_EQ(RecordsOut(), 0u) << "the level the build made went back too";
}

// The render thread reads levels up to MaxLevel while the processor's thread adds them.
TEST_F(ClothMeshEngine, TheRenderThreadReadsLevelsWhileFinerOnesAreBuilt)
{
    CClothMesh mesh;
    mesh.Engine = m_Engine.get();
    ASSERT_TRUE(Load(mesh, PinnedQuad()));
    std::atomic<bool> done {false};
    std::atomic<int32> faults {0};
    std::thread reader([&] {
        while (!done) {
            // The maximum is read once per round, and only levels up to it are touched. A level
            // must therefore be complete before the maximum rises to include it; a half-filled one
            // would show as a count that does not match its triangles.
            const uint32 last = mesh.GetMaxLevel();
            for (uint32 k = 0; k <= last; ++k) {
                const CClothMeshData* level = mesh.GetLevel(k);
                if (!level || level->VertexCount == 0 || level->Triangles.size() != level->TriangleIndexCount)
                    ++faults;
            }
        }
    });
    // The next level is asked for only after the last has arrived, since a request made during a
    // build is not kept for later.
    for (uint32 level = 1; level <= 6; ++level) {
        mesh.RequestLevel(level);
        ASSERT_TRUE(QuorTest::WaitUntil([&] { return mesh.GetMaxLevel() == level; }));
    }
    done = true;
    reader.join();
    EXPECT_EQ(faults.load(), 0);
}

TEST_F(ClothMeshEngine, TheBundledFlagBuildsLevelZeroAndTwoFinerLevels)
{
    const std::string path = std::string(QUOR_GAME_DIR) + "/data/graphics/buildings/warehouse_01_flag.cloth";
    CResourceRequest* request = m_Engine->m_pResourceLoader->LoadFileNow(path.c_str(), nullptr, nullptr);
    ASSERT_NE(request, nullptr);
    ASSERT_NE(request->GetData(), nullptr);
    CClothMesh mesh;
    mesh.Engine = m_Engine.get();
    mesh.FileName = CZQString("data/graphics/buildings/warehouse_01_flag.cloth");
    ASSERT_EQ(mesh.LoadFromFile(request->GetData(), request->GetSize()), 1);
    // The request is given up while the mesh is still in use, so level 0 may not refer to the
    // request's data.
    m_Engine->m_pResourceLoader->CancelRequest(request);
    const CClothMeshData& level = *mesh.GetLevel(0);
    // A grid of 9 by 7 vertices, 63 in all, has 8 * 6 squares of two triangles: 8 * 6 * 6 = 288
    // indices.
    EXPECT_EQ(level.VertexCount, 9u * 7u);
    EXPECT_EQ(level.TriangleIndexCount, 8u * 6u * 6u);
    EXPECT_EQ(level.PinnedParticles.size(), 7u) << "the column at the pole";
    EXPECT_NEAR(mesh.FurlAxis[1], 1.0f, 1e-6f) << "the markers at the column's ends";
    // The tear value rises up the free edge.
    EXPECT_LT(FlagsOf(level, 8) >> kClothTearShift, FlagsOf(level, 62) >> kClothTearShift);
    // Level 2 is asked for, but one request builds one level, so the mesh stops at 1 until it is
    // asked again.
    mesh.RequestLevel(2);
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return mesh.GetMaxLevel() == 1; }));
    EXPECT_EQ(mesh.RequestedLevel, 1u);
    mesh.RequestLevel(2);
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return mesh.GetMaxLevel() == 2; }));
    EXPECT_EQ(mesh.GetMaxLevel(), 2u);
    // The stop flag is clear, so neither build gave up and finer levels could still be asked for.
    EXPECT_EQ(mesh.Flags & 0x8, 0u);
}

} // namespace
