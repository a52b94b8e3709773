// The value objects of the shared shader constants: the write rule (change
// count and dirty on every write, storage only grows, by reference or by
// copy), the set-ups and the texture element of the Direct3D 9 form.

#include "render/resources/Constant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Looks at raw bytes, so it serves floats, pointers and raw data alike. A length of 0 counts as
// all zero, and data is then not read.
bool AllZero(const void* data, int32 bytes)
{
    const uint8* p = static_cast<const uint8*>(data);
    for (int32 i = 0; i < bytes; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

// One row of the write table: the writes to make on a fresh constant and the state expected after
// the last of them.
struct SWriteCase
{
    const char* m_Name;
    std::function<void(CConstant&)> m_Writes;
    int32 m_Count;
    int32 m_Bytes;
    // Counted in elements and not in bytes: two vectors give 2, eight raw bytes give 8. It stays
    // at the largest count written, also when a later write is smaller.
    int32 m_Capacity;
    int32 m_ChangeCount;
    // Whether the value lies in the constant's own storage.
    bool m_Owned;
    // Only as many bytes as these floats take are compared. In the raw case the two floats 1 and 2
    // are the 8 bytes written.
    std::vector<float> m_Value;
};

const float kOne[4] = {1, 2, 3, 4};
const float kTwo[8] = {5, 6, 7, 8, 9, 10, 11, 12};
const float kThree[8] = {1, 2, 3, 4, 0, 0, 0, 0};

TEST(ShaderConstantTest, WritesFollowTheStorageRule)
{
    const std::vector<SWriteCase> cases = {
        {"zeros for null data", [](CConstant& c) { c.SetVectors(nullptr, 2); }, 2, 32, 2, 1, true,
         std::vector<float>(8, 0.0f)},
        {"a smaller count keeps the block",
         [](CConstant& c) {
             // The first write makes room for two vectors. The second needs one, so count and
             // bytes fall to 1 and 16 while the capacity stays 2.
             c.SetVectors(nullptr, 2);
             c.SetVectors(kOne, 1);
         },
         1, 16, 2, 2, true, {1, 2, 3, 4}},
        {"by reference then by copy",
         [](CConstant& c) {
             // After a write by reference the data pointer leads to the caller's array. The copy
             // that follows has to switch it back to the constant's own storage, or it would write
             // into kTwo.
             c.SetVectors(kTwo, 2, true);
             c.SetVectors(kThree, 2, false);
         },
         2, 32, 2, 2, true, {1, 2, 3, 4, 0, 0, 0, 0}},
        {"by reference", [](CConstant& c) { c.SetVectors(kTwo, 2, true); }, 2, 32, 2, 1, false,
         {5, 6, 7, 8, 9, 10, 11, 12}},
        {"the same value again is a write",
         [](CConstant& c) {
             // Equal values are not filtered out: three identical writes give a change count of 3.
             c.SetVectors(kOne, 1);
             c.SetVectors(kOne, 1);
             c.SetVectors(kOne, 1);
         },
         1, 16, 1, 3, true, {1, 2, 3, 4}},
        {"a matrix is 64 bytes", [](CConstant& c) { c.SetMatrices(nullptr, 1); }, 1, 64, 1, 1, true,
         std::vector<float>(16, 0.0f)},
        {"raw bytes are one byte each", [](CConstant& c) { c.SetRaw(kOne, 8); }, 8, 8, 8, 1, true, {1, 2}},
    };
    for (const SWriteCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        CConstant constant;
        test.m_Writes(constant);
        EXPECT_EQ(constant.m_Count, test.m_Count);
        EXPECT_EQ(constant.m_Bytes, test.m_Bytes);
        EXPECT_EQ(constant.m_Capacity, test.m_Capacity);
        EXPECT_EQ(constant.m_ChangeCount, test.m_ChangeCount);
        EXPECT_EQ(constant.m_Dirty, 1);
        // A value is owned exactly when the data pointer equals the storage pointer, so a write by
        // reference must leave the two different.
        EXPECT_EQ(constant.m_pData == constant.m_pStorage, test.m_Owned);
        ASSERT_NE(constant.m_pData, nullptr);
        EXPECT_EQ(std::memcmp(constant.m_pData, test.m_Value.data(), test.m_Value.size() * sizeof(float)), 0);
    }
}

// Null data by copy means zeros, but null by reference leaves the constant without a value. The
// size is still worked out, 1 * 16 bytes, so a reader has to test the pointer and not the byte
// count.
TEST(ShaderConstantTest, ReferenceToNullGivesNoValue)
{
    CConstant constant;
    constant.SetVectors(nullptr, 1, true);
    EXPECT_EQ(constant.m_pData, nullptr);
    EXPECT_EQ(constant.m_Bytes, 16);
}

// The size is the count times the element size of the type: 3 * 16 = 48 for vectors, 2 * 64 = 128
// for matrices, 5 * 1 for raw. For CT_NONE and type 5 it is 0 whatever the count, and no storage
// is made.
TEST(ShaderConstantTest, SetupByType)
{
    const struct
    {
        int32 m_Type;
        int32 m_Count;
        int32 m_Bytes;
    } cases[] = {
        {CT_NONE, 3, 0}, {CT_VECTOR, 3, 48}, {CT_MATRIX, 2, 128}, {CT_RAW, 5, 5}, {5, 3, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Type);
        CConstant constant;
        // Gives the constant storage with non-zero content first, so that a set-up which kept the
        // old block or value would fail the zero check.
        constant.SetVectors(kOne, 1);
        constant.m_UseCount = 7;
        constant.Setup("cName", test.m_Type, test.m_Count);
        EXPECT_EQ(constant.m_Type, test.m_Type);
        EXPECT_EQ(constant.m_Name, "cName");
        EXPECT_EQ(constant.m_Bytes, test.m_Bytes);
        // The old storage went with the reset.
        if (test.m_Bytes == 0) {
            EXPECT_EQ(constant.m_pStorage, nullptr);
            EXPECT_EQ(constant.m_pData, nullptr);
        } else {
            EXPECT_TRUE(AllZero(constant.m_pData, test.m_Bytes));
        }
        EXPECT_EQ(constant.m_UseCount, 7) << "the reset keeps the use counter";
    }
}

TEST(ShaderConstantTest, TypedSetupsCopyTheirValue)
{
    CConstant constant;
    constant.SetupVectors("cVec", kTwo, 2);
    EXPECT_EQ(constant.m_Type, CT_VECTOR);
    EXPECT_EQ(constant.m_ChangeCount, 1);
    EXPECT_EQ(constant.m_pData, constant.m_pStorage);
    EXPECT_EQ(std::memcmp(constant.m_pData, kTwo, sizeof(kTwo)), 0);
    // The same object is set up again on purpose: type, name and size must all be replaced, with
    // nothing left of the vector set-up.
    constant.SetupRaw("cRaw", kOne, 3);
    EXPECT_EQ(constant.m_Type, CT_RAW);
    EXPECT_EQ(constant.m_Name, "cRaw");
    EXPECT_EQ(constant.m_Bytes, 3);
    EXPECT_EQ(std::memcmp(constant.m_pData, kOne, 3), 0);
}

TEST(ShaderConstantTest, TextureElementIsOnePointer)
{
    CConstant9 constant;
    constant.Setup("cTexture0", CT_TEXTURE, 1);
    EXPECT_EQ(constant.m_Bytes, static_cast<int32>(sizeof(void*)));
    EXPECT_EQ(constant.m_Count, 1);
    EXPECT_EQ(constant.m_Capacity, 1);
    EXPECT_TRUE(AllZero(constant.m_pData, constant.m_Bytes));

    // Not a real texture, so the test relies on the constant storing the pointer without following
    // it. No byte of the number is zero, so a clear that missed part of the pointer would be seen
    // below.
    CTexture* texture = reinterpret_cast<CTexture*>(uintptr_t(0x1234567890ABCDEFull));
    constant.SetTexture(texture);
    EXPECT_EQ(constant.GetTexture(), texture);
    const int32 changes = constant.m_ChangeCount;
    constant.SetTexture(nullptr);
    EXPECT_EQ(constant.m_ChangeCount, changes + 1);
    EXPECT_TRUE(AllZero(constant.m_pData, constant.m_Bytes)) << "every byte of the pointer is cleared";
    // One pointer of storage, the capacity of the name and the object itself. The size is that of
    // CConstant9, not of its base.
    EXPECT_EQ(constant.GetMemoryUsage(),
              static_cast<int32>(sizeof(void*) + constant.m_Name.capacity() + sizeof(CConstant9)));
}

// The base form has no place for a texture: it raises the dirty flag but stores nothing and leaves
// the change count at 0, whereas CConstant9 counts each SetTexture as a write.
TEST(ShaderConstantTest, BaseTextureOnlyMarksDirty)
{
    CConstant constant;
    constant.Setup("cTexture0", CT_TEXTURE, 1);
    // Cleared so that the flag tested below can only come from SetTexture.
    constant.m_Dirty = 0;
    constant.SetTexture(reinterpret_cast<CTexture*>(uintptr_t(16)));
    EXPECT_EQ(constant.m_Dirty, 1);
    EXPECT_EQ(constant.m_ChangeCount, 0);
    EXPECT_EQ(constant.m_pData, nullptr);
}

TEST(ShaderConstantTest, MemoryUsageCountsCapacity)
{
    CConstant constant;
    constant.Setup("cMtx", CT_MATRIX, 3);
    // Only 64 bytes are in use after this write, but the block for three matrices stays, so 3 * 64
    // = 192 bytes are reported.
    constant.SetMatrices(nullptr, 1);
    EXPECT_EQ(constant.GetMemoryUsage(),
              static_cast<int32>(3 * 64 + constant.m_Name.capacity() + sizeof(CConstant)));
    // The reset gives the storage back and its share falls to 0, while the capacity of the name is
    // still counted.
    constant.Reset();
    EXPECT_EQ(constant.GetMemoryUsage(), static_cast<int32>(constant.m_Name.capacity() + sizeof(CConstant)));
}

} // namespace
