// The cloth level record and the cloth manager's pool of them, and the
// queueing of a mesh's level build on the resource processor's thread.

#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMeshData.h"
#include "render/core/RenderEngine.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ResourceProcess.h"
#include "tests/render/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{

// Checks a record against the empty state. The tests use it on a new record, on a cleared one and
// on those from the pool, so all three must look the same.
void ExpectEmpty(const CClothMeshData& data)
{
    EXPECT_EQ(data.VertexCount, 0u);
    EXPECT_EQ(data.TriangleIndexCount, 0u);
    EXPECT_EQ(data.LineIndexCount, 0u);
    EXPECT_EQ(data.EdgeCount, 0u);
    EXPECT_EQ(data.ConstraintCount, 0u);
    EXPECT_EQ(data.MidpointCount, 0);
    EXPECT_EQ(data.ParentVertexCount, 0u);
    EXPECT_EQ(data.TriangleIndexOffset, 0);
    EXPECT_EQ(data.LineIndexOffset, 0);
    EXPECT_EQ(data.MaxRestLength, 0.0f);
    for (uint32 set = 0; set < CLOTH_SET_COUNT; ++set) {
        // The set number is kept even in an empty record, so clearing may not simply zero the
        // whole structure.
        EXPECT_EQ(data.AttributeSets[set].m_Set, set);
        EXPECT_TRUE(data.AttributeSets[set].m_Arrays.empty());
        EXPECT_EQ(data.FirstArray(set), nullptr);
    }
    EXPECT_TRUE(data.Lines.empty() && data.ConstraintRestVectors.empty() && data.RestLengthsSquared.empty());
    EXPECT_TRUE(data.Triangles.empty() && data.Edges.empty() && data.EdgeKinds.empty());
    EXPECT_TRUE(data.ParticleTriangles.empty() && data.Constraints.empty() && data.WeldMap.empty());
    EXPECT_TRUE(data.Midpoints.empty() && data.PinnedParticles.empty());
}

TEST(ClothMeshData, ClearEmptiesEverythingAndKeepsTheSetNumbers)
{
    CClothMeshData data;
    // A new record has to pass first; otherwise the same check after Clear would prove nothing
    // about Clear.
    ExpectEmpty(data);
    data.VertexCount = 4;
    data.TriangleIndexCount = 6;
    data.LineIndexCount = 2;
    data.ParentVertexCount = 3;
    data.TriangleIndexOffset = 12;
    data.LineIndexOffset = 8;
    data.EdgeCount = 5;
    data.ConstraintCount = 5;
    data.MidpointCount = 1;
    data.MaxRestLength = 2.0f;
    // Sizes match the four vertices: 4 * 12 = 48 bytes of positions and 4 * 8 = 32 bytes of
    // texture coordinates.
    data.AttributeSets[CLOTH_SET_POSITION].m_Arrays.push_back({CLOTH_SET_POSITION, 0, 12, std::vector<uint8>(48)});
    data.AttributeSets[CLOTH_SET_TEXCOORD].m_Arrays.push_back({CLOTH_SET_TEXCOORD, 1, 8, std::vector<uint8>(32)});
    data.Lines = {0, 1};
    data.ConstraintRestVectors.push_back({1.0f, 0.0f, 0.0f});
    data.RestLengthsSquared = {1.0f, 4.0f, 1.0f};
    data.Triangles = {0, 1, 2, 2, 1, 3};
    data.Edges = {{0, 1}};
    data.EdgeKinds = {1};
    data.ParticleTriangles = {0, 1, 2};
    data.Constraints = {{0, 1}};
    data.WeldMap = {0, 1, 2, 3};
    data.Midpoints.push_back({0, 1, 4});
    data.PinnedParticles = {0};
    EXPECT_EQ(data.FirstArray(CLOTH_SET_TEXCOORD)->m_Slot, 1u);
    // Nothing was stored under set 7, so the answer is null and not some other set's array.
    EXPECT_EQ(data.FirstArray(7), nullptr);
    data.Clear();
    ExpectEmpty(data);
    // Clearing a std::vector keeps its capacity, so Clear has to do more than that to give the
    // memory back.
    EXPECT_EQ(data.RestLengthsSquared.capacity(), 0u) << "the memory goes back";
}

TEST(ClothMeshData, RestLengthsLieOnSixteenByteBoundaries)
{
    CClothMeshData data;
    // Mostly odd counts, so that the boundary does not come from the size of the request.
    for (int32 count : {1, 3, 17, 1000}) {
        data.RestLengthsSquared.assign(static_cast<size_t>(count), 1.0f);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data.RestLengthsSquared.data()) % 16, 0u) << count;
        // Clear drops the capacity to 0, so each count is tested on a fresh allocation and not on
        // the block of the one before.
        data.Clear();
    }
}

TEST(ClothMeshData, ManagerPoolHandsOutRecordsInBlocksOf128)
{
    CClothManager manager;
    std::vector<CClothMeshData*> taken;
    // 128 records fill the first block and the 129th needs a second one.
    for (int32 i = 0; i < 129; ++i) {
        taken.push_back(manager.AllocateMeshData());
        ExpectEmpty(*taken.back());
    }
    EXPECT_EQ(manager.MeshDataPool().GetBlockCount(), 2u);
    manager.FreeMeshData(nullptr);
    for (CClothMeshData* data : taken)
        manager.FreeMeshData(data);
    // Two blocks of 128 make 256. The null freed above must not have been added to the list, or
    // the count would be 257.
    EXPECT_EQ(manager.MeshDataPool().GetFreeCount(), 256u);
    EXPECT_EQ(manager.AllocateMeshData(), taken.back()) << "the record freed last comes out first";
}

// The render thread and the processor's thread take and return records at once.
TEST(ClothMeshData, ManagerPoolIsSharedByTwoThreads)
{
    CClothManager manager;
    // Each thread holds at most two records at a time, so the lists are short and both threads
    // keep meeting at the same few records.
    auto work = [&] {
        for (int32 round = 0; round < 2000; ++round) {
            CClothMeshData* a = manager.AllocateMeshData();
            CClothMeshData* b = manager.AllocateMeshData();
            a->VertexCount = 1;
            // Set back to 0 so that the record returns to the pool empty.
            a->VertexCount = 0;
            manager.FreeMeshData(a);
            manager.FreeMeshData(b);
        }
    };
    std::thread other(work);
    work();
    other.join();
    // Read after the join, when no other thread uses the pool.
    const uint32 blocks = manager.MeshDataPool().GetBlockCount();
    EXPECT_EQ(manager.MeshDataPool().GetFreeCount(), blocks * 128u) << "every record came back once";
    // The free count alone would not show a record listed twice. Draining exactly as many as the
    // blocks hold and sorting the addresses puts duplicates side by side, where std::unique finds
    // them.
    std::vector<CClothMeshData*> all;
    for (uint32 i = 0; i < blocks * 128u; ++i)
        all.push_back(manager.AllocateMeshData());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "no record was handed out twice";
}

// A processing item that holds the processor's thread until it is let go.
class CBlockingWork : public CResourceProcess
{
public:
    void OnResourceLoaded(CResourceRequest* request) override
    {
        (void)request;
        // Set before the wait, so that the test can tell that the processor's thread is occupied.
        m_Running = true;
        QuorTest::WaitUntil([&] { return m_Release.load(); });
        ++m_Runs;
    }
    // Atomic, because the test's thread and the processor's thread both use these members.
    std::atomic<bool> m_Running {false};
    std::atomic<bool> m_Release {false};
    std::atomic<int32> m_Runs {0};
};

// Counts its runs and notes whether it was called without a request, as happens to work that is
// queued directly and not through a file load.
class CCountingWork : public CResourceProcess
{
public:
    void OnResourceLoaded(CResourceRequest* request) override
    {
        // Stored before the run is counted, so a test that has seen m_Runs reach 1 also reads the
        // final value here.
        m_WithoutRequest = request == nullptr;
        ++m_Runs;
    }
    std::atomic<int32> m_Runs {0};
    std::atomic<bool> m_WithoutRequest {false};
};

TEST(ClothMeshData, QueuedForProcessingOnceOnTheProcessorsThread)
{
    CRenderEngine engine;
    engine.m_pResourceLoader = new CResourceLoader;
    auto* manager = new CClothManager;
    manager->engine = &engine;
    engine.m_Managers[MANAGER_CLOTH] = manager;

    CBlockingWork blocker;
    CCountingWork build;
    // A null item is ignored and must not show up in the queue length checked below.
    manager->QueueForProcessing(nullptr);
    manager->QueueForProcessing(&blocker);
    // Once the blocker runs it has left the queue, so the length of 1 below can only come from the
    // build item.
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return blocker.m_Running.load(); }));
    manager->QueueForProcessing(&build);
    manager->QueueForProcessing(&build);
    EXPECT_EQ(engine.m_pResourceLoader->GetProcessor()->GetQueuedWork(), 1u) << "queued once";
    blocker.m_Release = true;
    ASSERT_TRUE(QuorTest::WaitUntil([&] { return build.m_Runs.load() == 1; }));
    EXPECT_TRUE(build.m_WithoutRequest);
    EXPECT_EQ(engine.m_pResourceLoader->GetProcessor()->GetQueuedWork(), 0u);
    EXPECT_EQ(build.m_Runs.load(), 1);
    // Work is run one item after another on one thread, so the blocker had ended before the build
    // began and its count can be read at once.
    EXPECT_EQ(blocker.m_Runs.load(), 1);
}

} // namespace
