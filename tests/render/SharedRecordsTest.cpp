// The records the scene renderers set up: ambient modifiers by mode, the
// wreckage item, the tornado's starting values, the water records, the value
// sizes of the model runtime's member types, and the whole-file load.

#include "render/renderers/SharedRecords.h"

#include "platform/granny/GrannyRuntime.h"
#include "render/core/RenderEngine.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// The neutral value is 1 for modes 1 and 2 and 0 for mode 0. The values are filled with 7
// beforehand, so one that the set-up skips shows up as 7.
TEST(SharedRecordsTest, AmbientModifiersAreNeutralForTheirMode)
{
    struct SCase
    {
        int32 m_Mode;
        float m_Value;
    };
    for (const SCase& test : {SCase {1, 1.0f}, SCase {0, 0.0f}, SCase {2, 1.0f}}) {
        AmbientModifier record;
        for (float& value : record.Values)
            value = 7.0f;
        EXPECT_EQ(&InitAmbientModifier(record, test.m_Mode), &record);
        for (float value : record.Values)
            EXPECT_EQ(value, test.m_Value) << test.m_Mode;
        EXPECT_EQ(record.Mode, test.m_Mode);
    }
}

TEST(SharedRecordsTest, AResetWreckageItemSpinsAboutTheUpAxis)
{
    WreckageItem item;
    // The item's own address serves as a pointer that is not null. No render object lies behind
    // it, so the reset may clear the field but not call through it.
    item.RenderObject = reinterpret_cast<CRenderObject*>(&item);
    item.Position[1] = 4.0f;
    item.Speed = 2.0f;
    item.RotationAxis[0] = 1.0f;
    item.RotationAngle = 3.0f;
    item.Life = 9.0f;
    item.State = 3;
    item.Velocity[2] = -1.0f;
    ResetWreckageItem(item);
    EXPECT_EQ(item.RenderObject, nullptr);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(item.Position[i], 0.0f);
        EXPECT_EQ(item.Velocity[i], 0.0f);
        // The axis becomes 0, 1, 0 rather than all zeros. X was set to 1 above, so the reset has
        // to clear it as well as set Y.
        EXPECT_EQ(item.RotationAxis[i], i == 1 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(item.Speed, 0.0f);
    EXPECT_EQ(item.RotationAngle, 0.0f);
    EXPECT_EQ(item.Life, 0.0f);
    EXPECT_EQ(item.State, 0);
}

TEST(SharedRecordsTest, TheTornadoStartsWithItsTableAndSixPointTwoEightThree)
{
    TornadoParameters record;
    InitTornadoParameters(record);
    // The start value is the rounded 6.283f, compared exactly. Putting a more precise two pi in
    // its place would fail both checks.
    EXPECT_EQ(record.Values[6], 6.283f);
    EXPECT_NE(record.Values[6], 6.2831855f);
    // The two colours at blend 0 and 1.
    const float first[8] = {1.6f, 1.6f, 1.6f, 1.0f, 1.5f, 1.4f, 1.0f, 1.0f};
    const float second[8] = {0.6f, 0.57f, 0.48f, 1.0f, 0.6f, 0.57f, 0.48f, 1.0f};
    for (int32 i = 0; i < 4; ++i) {
        // The colours lie interleaved by blend: 11 to 14 hold the first colour at blend 0 and 15
        // to 18 at blend 1, then 19 to 22 and 23 to 26 hold the second in the same way. For i = 2,
        // Values[13] is 1.6, Values[17] is 0.48, Values[21] is 1.0 and Values[25] is 0.48.
        EXPECT_EQ(record.Values[11 + i], first[i]);
        EXPECT_EQ(record.Values[19 + i], first[4 + i]);
        EXPECT_EQ(record.Values[15 + i], second[i]);
        EXPECT_EQ(record.Values[23 + i], second[4 + i]);
    }
    EXPECT_EQ(record.Values[0], 0.0f);
    EXPECT_EQ(record.Values[27], 35.0f);
    EXPECT_EQ(record.Values[31], 75.0f);
}

TEST(SharedRecordsTest, MemberTypeSizes)
{
    // The table starts at type 9, so type 10 reads entry 1 and expects 4 bytes. Both ends, 9 and
    // 21, expect 0, as does type 0 below.
    const uint32 expected[] = {0, 4, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 0};
    for (uint32 type = 9; type <= 21; ++type)
        EXPECT_EQ(GrannyMemberTypeSize(type), expected[type - 9]) << type;
    EXPECT_EQ(GrannyMemberTypeSize(GrannyReal32Member), 4u);
    EXPECT_EQ(GrannyMemberTypeSize(GrannyNormalUInt16Member), 2u);
    EXPECT_EQ(GrannyMemberTypeSize(0), 0u);
}

TEST(SharedRecordsTest, TheWaterRecordsStartWithTheirValues)
{
    CRenderEngine engine;
    ProjectedGridWater water;
    // A handle other than -1 is put in first, so the loop below proves that the set-up writes the
    // handles itself.
    water.GridHandles[0] = 5;
    EXPECT_EQ(&InitProjectedGridWater(water, &engine), &water);
    EXPECT_EQ(water.Engine, &engine);
    EXPECT_EQ(water.GridTargetWidth, 230);
    EXPECT_EQ(water.GridTargetHeight, 280);
    const float waves[10] = {0.01f, 0.11f, 2.0f, 0.25f, 0.0001f, 0.0045f, 0.00012f, 0.006f, 2.1f, -3.5f};
    // Ten floats are read in one run from WaveLength on, so this also fixes the order of the
    // fields in Waves: moving one breaks the comparison.
    const float* values = &water.Waves.WaveLength[0];
    for (int32 i = 0; i < 10; ++i)
        EXPECT_EQ(values[i], waves[i]) << i;
    for (int32 handle : water.GridHandles)
        EXPECT_EQ(handle, -1);
    EXPECT_FALSE(water.Flags[0]);
    EXPECT_FALSE(water.Flags[1]);
    EXPECT_EQ(water.Textures[2], nullptr);
    EXPECT_EQ(water.GridTargets[1], nullptr);
    EXPECT_EQ(water.Buffers[0], nullptr);
    EXPECT_TRUE(water.GridRecords.empty());

    // The release frees the arrays and the list and skips empty slots.
    water.Arrays[0] = new float[4];
    water.Counts[0] = 4;
    water.GridRecords.resize(3);
    ReleaseProjectedGridWater(water);
    EXPECT_EQ(water.Arrays[0], nullptr);
    EXPECT_EQ(water.Counts[0], 0);
    EXPECT_TRUE(water.GridRecords.empty());
    // A capacity of zero means the list gave its memory back. Clearing it alone would empty it but
    // usually keep the storage.
    EXPECT_EQ(water.GridRecords.capacity(), 0u);

    ReflectionWater reflection;
    reflection.Word = 3;
    reflection.Values[2] = 1.0f;
    EXPECT_EQ(&InitReflectionWater(reflection, &engine), &reflection);
    EXPECT_EQ(reflection.Engine, &engine);
    EXPECT_EQ(reflection.WaterManager, nullptr);
    EXPECT_EQ(reflection.TerrainManager, nullptr);
    EXPECT_EQ(reflection.Word, 0);
    for (int32 handle : reflection.Handles)
        EXPECT_EQ(handle, -1);
    for (float value : reflection.Values)
        EXPECT_EQ(value, 0.0f);
}

TEST(SharedRecordsTest, WholeFilesLoadIntoABlockOfTheirSize)
{
    QuorTest::CWorkingFolder folder("quor-shared-records");
    folder.Write("three.bin", "abc");
    folder.Write("empty.bin", "");

    FileBuffer buffer;
    ASSERT_TRUE(LoadFileToBuffer(buffer, "three.bin"));
    ASSERT_NE(buffer.Data, nullptr);
    EXPECT_EQ(buffer.Size, 3u);
    EXPECT_EQ(buffer.Capacity, 3u);
    // The length is passed because the block is exactly three bytes and holds no closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data), 3), "abc");
    // The block belongs to the caller and is released with free, so the loader has to allocate it
    // from the C heap, not with new.
    std::free(buffer.Data);

    // A missing file leaves the buffer as it was.
    uint8 kept[2] = {1, 2};
    buffer.Data = kept;
    buffer.Size = 2;
    buffer.Capacity = 7;
    // The buffer now points at an array on the stack, so a loader that freed the old block before
    // opening the file would break here.
    EXPECT_FALSE(LoadFileToBuffer(buffer, "missing.bin"));
    EXPECT_EQ(buffer.Data, kept);
    EXPECT_EQ(buffer.Size, 2u);
    EXPECT_EQ(buffer.Capacity, 7u);
    EXPECT_FALSE(LoadFileToBuffer(buffer, nullptr));
    EXPECT_EQ(buffer.Data, kept);

    // An empty file: no data, 0 and 0.
    EXPECT_FALSE(LoadFileToBuffer(buffer, "empty.bin"));
    EXPECT_EQ(buffer.Data, nullptr);
    EXPECT_EQ(buffer.Size, 0u);
    EXPECT_EQ(buffer.Capacity, 0u);
}

} // namespace
