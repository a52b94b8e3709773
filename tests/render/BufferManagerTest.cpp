/*
 * Checks the bookkeeping of the render buffer manager and the object pools of the configuration
 * manager, without a real graphics device. The fixture starts a whole engine on a recording back
 * end, notes the buffers that the start itself made and then empties the log, so the tests compare
 * against those starting values and not against zero. Buffers are made through the manager, and a
 * simulated device loss shows in the log which of them were told and in what order. The pool test
 * stands apart: it uses a bare configuration manager and no engine.
 */
#include "render/config/ConfigManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// An engine of the test back end whose device makes recording buffers.
class BufferManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before Initialize, because the start already creates buffers through the device; the
        // counts noted below include them.
        m_Engine.m_WithBuffers = true;
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(m_Engine.Initialize(words.data(), DeviceSettings(), RenderSettingsRecord()), 1);
        m_Buffers = dynamic_cast<CBufferManager*>(m_Engine.GetManager(MANAGER_BUFFER));
        ASSERT_NE(m_Buffers, nullptr);
        // The template buffers the sprite and volume-line parts make at the start.
        m_StartVertexBytes = m_Buffers->GetVertexBufferBytes();
        m_StartIndexBytes = m_Buffers->GetIndexBufferBytes();
        m_StartBuffers = m_Buffers->GetVertexBufferCount() + m_Buffers->GetIndexBufferCount();
        // Lines written during the start are dropped, so the log holds just what a test causes.
        m_Log.clear();
    }

    static BUFFER_DESC Desc(int32 size, int32 element)
    {
        BUFFER_DESC description;
        description.Size = size;
        description.ElementSize = element;
        return description;
    }

    RenderLog m_Log;
    // Refers to m_Log, so the log has to be declared first: members are built in this order and
    // destroyed in reverse.
    CTestBackEnd m_Engine {m_Log};
    CBufferManager* m_Buffers = nullptr;
    int32 m_StartVertexBytes = 0;
    int32 m_StartIndexBytes = 0;
    size_t m_StartBuffers = 0;
};
} // namespace

TEST_F(BufferManager, ScratchBlocksAreAlignedGrowAndAreReusedFirstFree)
{
    void* first = m_Buffers->AcquireScratch(100);
    void* second = m_Buffers->AcquireScratch(40);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "two blocks while both are in use";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 16, 0u);
    EXPECT_EQ(m_Buffers->ReleaseScratch(first), 1);
    EXPECT_EQ(m_Buffers->AcquireScratch(60), first) << "a smaller request reuses the free block as it is";
    EXPECT_EQ(m_Buffers->ReleaseScratch(second), 1);
    // The first block is in use again, so the released block of 40 bytes is the one that is free,
    // and 4096 bytes do not fit in it.
    void* grown = m_Buffers->AcquireScratch(4096);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 16, 0u);
    // Touches the last of the 4096 bytes, the one that a block which had not really grown would
    // lack.
    static_cast<uint8*>(grown)[4095] = 1;
    EXPECT_EQ(m_Buffers->GetScratchBlockCount(), 2u) << "the second block grew in place of a third";
    EXPECT_EQ(m_Buffers->ReleaseScratch(nullptr), 0);
    int32 foreign = 0;
    EXPECT_EQ(m_Buffers->ReleaseScratch(&foreign), 0);
    // A new block asked for nothing gives null and stays free.
    EXPECT_EQ(m_Buffers->AcquireScratch(0), nullptr);
    // Both earlier blocks are in use, so the empty request added a third. The request for 8 bytes
    // below takes that one, and the count stays at 3.
    EXPECT_EQ(m_Buffers->GetScratchBlockCount(), 3u);
    EXPECT_NE(m_Buffers->AcquireScratch(8), nullptr);
    EXPECT_EQ(m_Buffers->GetScratchBlockCount(), 3u);
}

TEST_F(BufferManager, BuffersAreKeptCountedToldAndDestroyedOnce)
{
    // The start's four, the coast manager's strip, the sky's dome vertices,
    // dome strip and screen quad, the storm cloud deck's quad, and the sand
    // drifts' strip vertices and indices.
    EXPECT_EQ(m_StartBuffers, 11u);
    CVertexBuffer* vertices = m_Buffers->CreateVertexBuffer(Desc(300, 12), nullptr);
    CIndexBuffer* indices = m_Buffers->CreateIndexBuffer(Desc(64, 2), nullptr);
    CIndexBuffer* more = m_Buffers->CreateIndexBuffer(Desc(128, 4), nullptr);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(m_Buffers->GetVertexBufferBytes(), m_StartVertexBytes + 300);
    EXPECT_EQ(m_Buffers->GetIndexBufferBytes(), m_StartIndexBytes + 192);

    // The engine's own lost-device path: the device asks for a reset.
    m_Engine.m_Device->m_State = 3;
    ASSERT_TRUE(m_Engine.CheckDevice());
    RenderLog told;
    size_t toldAll = 0;
    for (const std::string& line : m_Log) {
        // With a start position of 0, rfind can match at the front alone, so this tests for a
        // prefix.
        if (line.rfind("index", 0) != 0 && line.rfind("vertex", 0) != 0)
            continue;
        ++toldAll;
        // The size is the text after the last space, as 300 in "vertex lost 300". Picking out the
        // buffers made here by size works while no buffer of the start shares one of the three
        // sizes.
        const std::string size = line.substr(line.rfind(' ') + 1);
        if (size == "64" || size == "128" || size == "300")
            told.push_back(line);
    }
    // 11 buffers from the start and 3 from here, told twice each, make 28 lines.
    EXPECT_EQ(toldAll, 2 * (m_StartBuffers + 3)) << "every buffer hears of the loss and the reset once";
    // The order counts too: index buffers come before vertex buffers, each kind in order of
    // creation, and the round of losses ends before the first reset.
    EXPECT_EQ(told, (RenderLog {"index lost 64", "index lost 128", "vertex lost 300", "index reset 64",
                                "index reset 128", "vertex reset 300"}));

    // Built outside the manager, which therefore has no record of it.
    CRecordingIndexBuffer foreign(m_Log);
    const int32 deleted = m_Engine.m_Device->m_Deleted;
    m_Buffers->DestroyIndexBuffer(&foreign);
    m_Buffers->DestroyIndexBuffer(nullptr);
    // A live buffer of the manager, but handed over as the wrong kind: it must not be found among
    // the vertex buffers.
    m_Buffers->DestroyVertexBuffer(reinterpret_cast<CVertexBuffer*>(indices));
    EXPECT_EQ(m_Engine.m_Device->m_Deleted, deleted) << "foreign buffers are ignored";
    // Four index buffers from the start plus the two made above.
    EXPECT_EQ(m_Buffers->GetIndexBufferCount(), 6u);
    m_Buffers->DestroyIndexBuffer(indices);
    m_Buffers->DestroyIndexBuffer(indices);
    EXPECT_EQ(m_Engine.m_Device->m_Deleted, deleted + 1) << "a second destroy is ignored";
    EXPECT_EQ(m_Buffers->GetIndexBufferBytes(), m_StartIndexBytes + 128);
    EXPECT_EQ(m_Buffers->GetIndexBufferCount(), 5u);
    (void)more;
}

TEST_F(BufferManager, ADeviceWithoutBuffersRecordsNothing)
{
    // Turned off after the start, so the buffers of the start remain and the failed creations must
    // leave their count as it was.
    m_Engine.m_Device->m_WithBuffers = false;
    EXPECT_EQ(m_Buffers->CreateVertexBuffer(Desc(16, 4), nullptr), nullptr);
    EXPECT_EQ(m_Buffers->CreateIndexBuffer(Desc(16, 2), nullptr), nullptr);
    EXPECT_EQ(m_Buffers->GetVertexBufferCount() + m_Buffers->GetIndexBufferCount(), m_StartBuffers);
}

TEST(ResourcePools, TheConfigurationPoolsHaveTheirBlockSizesBeforeAnyAllocation)
{
    CConfigManager manager;
    EXPECT_EQ(manager.GetPoolMemoryUsage(), 0u) << "unused pools take no memory";
    EXPECT_EQ(manager.GetPool<CRootConfig>().GetItemsPerBlock(), 8192u);
    EXPECT_EQ(manager.GetPool<CRootConfigData>().GetItemsPerBlock(), 100u);
    EXPECT_EQ(manager.GetPool<CMaterialConfig>().GetItemsPerBlock(), 8192u);
    EXPECT_EQ(manager.GetPool<CInstancingBBClusterConfig>().GetItemsPerBlock(), 2048u);
    EXPECT_EQ(manager.GetPool<COrientationTransformConfig>().GetItemsPerBlock(), 2048u);
    EXPECT_EQ(manager.GetPool<CSequenceConfig>().GetItemsPerBlock(), 1024u);
    EXPECT_EQ(manager.GetPool<CConditionTrackElement>().GetItemsPerBlock(), 500u);

    CFreeingObjectPool<CRootConfig>& roots = manager.GetPool<CRootConfig>();
    CRootConfig* first = roots.Allocate();
    EXPECT_EQ(roots.GetBlockCount(), 1u);
    const uint32 oneBlock = roots.GetMemoryUsage();
    // A lower bound, since a block may take more memory than its items.
    EXPECT_GE(oneBlock, 8192u * sizeof(CRootConfig));
    std::vector<CRootConfig*> taken {first};
    // Starts at 1 because the first item is already taken: 8192 items together, exactly one full
    // block.
    for (int32 i = 1; i < 8192; ++i)
        taken.push_back(roots.Allocate());
    EXPECT_EQ(roots.GetBlockCount(), 1u);
    taken.push_back(roots.Allocate());
    EXPECT_EQ(roots.GetBlockCount(), 2u) << "the 8193rd makes a second block";
    EXPECT_EQ(manager.GetPoolMemoryUsage(), roots.GetMemoryUsage());

    roots.Free(taken[10]);
    roots.Free(taken[20]);
    EXPECT_EQ(roots.Allocate(), taken[20]) << "the last freed comes out first";
    EXPECT_EQ(roots.Allocate(), taken[10]);
    const uint32 before = roots.GetMemoryUsage();
    // Both freed items were taken out again, so no freed item is waiting here. If the null were
    // kept in the free list, the next Allocate would return it.
    roots.Free(nullptr);
    EXPECT_EQ(roots.GetMemoryUsage(), before);
    EXPECT_NE(roots.Allocate(), nullptr) << "a null given back is not handed out";
}
