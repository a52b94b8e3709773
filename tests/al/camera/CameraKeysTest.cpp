// Camera key kinds: records as the editor tool sends them, key onto key,
// clones, and the sizes by type.

#include "al/camera/CameraKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// The reserved word, type and time go at offsets 0, 4 and 8 of a zeroed buffer. Below 12 bytes the
// header is skipped, since copying it would run past the end, so an 8-byte record is all zeros.
std::vector<uint8> RecordOf(uint32 reserved, int32 type, uint32 time, uint32 bytes)
{
    std::vector<uint8> record(bytes, 0);
    if (bytes >= 12) {
        std::memcpy(record.data(), &reserved, 4);
        std::memcpy(record.data() + 4, &type, 4);
        std::memcpy(record.data() + 8, &time, 4);
    }
    return record;
}

// Copying bytes allows any offset whatever the alignment of T. Nothing checks the range: offset +
// sizeof(T) must fit in the record. T also sets how many bytes are written, hence the explicit
// int32{0} and uint32{500} at the calls.
template <typename T>
void Put(std::vector<uint8>& record, size_t offset, const T& value)
{
    std::memcpy(record.data() + offset, &value, sizeof(T));
}

TEST(ALCameraKeys, NewKeysHaveTheirDefaults)
{
    const CCCAMERAKEY camera;
    EXPECT_EQ(camera.Type, 0);
    EXPECT_FLOAT_EQ(camera.Fov, 0.36f);
    // The path tests rely on this 1/1 easing wherever they leave a key's easing unset.
    EXPECT_EQ(camera.EaseIn, 1);
    EXPECT_EQ(camera.EaseOut, 1);
    const CCTARGETKEY target;
    EXPECT_EQ(target.Type, 1);
    EXPECT_STREQ(target.LookAt, "");
    EXPECT_EQ(target.LookAtFadeInTime, 0u);
    EXPECT_EQ(target.LookAtFadeOutTime, 0u);
    const CCVARIABLEKEY variable;
    EXPECT_EQ(variable.Type, 2);
    EXPECT_STREQ(variable.Variable, "");
}

TEST(ALCameraKeys, ACameraRecordBecomesAKeyWithItsFieldsAndNotItsReservedWord)
{
    std::vector<uint8> record = RecordOf(0xDEADBEEF, 0, 1500, 84);
    // Position starts at offset 12, roll is at 52, field of view at 64 and the two ease values at
    // 76 and 80.
    Put(record, 12, 3.0f);
    Put(record, 16, 4.0f);
    Put(record, 20, 5.0f);
    Put(record, 52, 0.25f);
    Put(record, 64, 0.5f);
    Put(record, 76, int32{0});
    Put(record, 80, int32{2});
    std::unique_ptr<CCKEY> key(CreateCameraKey(record.data(), static_cast<uint32>(record.size())));
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->Type, 0);
    // The cast is valid because the ASSERT on Type above ends the test for any other kind.
    const auto& camera = static_cast<const CCCAMERAKEY&>(*key);
    EXPECT_EQ(camera.Time, 1500u);
    EXPECT_FLOAT_EQ(camera.Position[0], 3.0f);
    EXPECT_FLOAT_EQ(camera.Position[2], 5.0f);
    EXPECT_FLOAT_EQ(camera.Roll, 0.25f);
    EXPECT_FLOAT_EQ(camera.Fov, 0.5f);
    EXPECT_EQ(camera.EaseIn, 0);
    EXPECT_EQ(camera.EaseOut, 2);
    // Filled with 0xFF so that a byte the writer leaves untouched differs from the zeros in the
    // record and fails the comparison.
    std::vector<uint8> back(84, 0xFF);
    ASSERT_TRUE(WriteCameraKeyRecord(*key, back.data(), 84));
    Put(record, 0, uint32{0});
    EXPECT_EQ(back, record) << "the record form round-trips, reserved word 0";
}

TEST(ALCameraKeys, RecordsOfNoKindOrTooShortAreRefused)
{
    struct SCase
    {
        int32 type;
        uint32 bytes;
        bool made;
    };
    // Each kind appears at its exact size and again slightly short. Types 3 and -1 get 88 bytes,
    // enough for the largest kind, so their refusal can come from the type alone.
    const SCase cases[] = {
        {0, 84, true}, {1, 88, true}, {2, 36, true},  {0, 80, false}, {1, 84, false},
        {2, 35, false}, {3, 88, false}, {-1, 88, false}, {0, 8, false},
    };
    for (const SCase& c : cases) {
        const std::vector<uint8> record = RecordOf(0, c.type, 10, c.bytes);
        std::unique_ptr<CCKEY> key(CreateCameraKey(record.data(), c.bytes));
        EXPECT_EQ(key != nullptr, c.made) << "type " << c.type << " bytes " << c.bytes;
        // The size depends on the type and not on the buffer: type 0 gives 84 even in the 80-byte
        // case, and unknown types give 0.
        EXPECT_EQ(GetCameraKeyRecordSize(c.type), c.type == 0 ? 84u : c.type == 1 ? 88u : c.type == 2 ? 36u : 0u);
    }
}

TEST(ALCameraKeys, ARecordOnlyCopiesOntoAKeyOfItsType)
{
    CCTARGETKEY target;
    // A marker value: if the refused copy wrote even the time, the 99 from the record would show
    // here.
    target.Time = 7;
    std::vector<uint8> cameraRecord = RecordOf(0, 0, 99, 84);
    EXPECT_FALSE(CopyCameraKey(cameraRecord.data(), 84, target));
    EXPECT_EQ(target.Time, 7u);

    std::vector<uint8> targetRecord = RecordOf(0, 1, 99, 88);
    const char name[] = "Tower";
    // sizeof(name) is 6, so the NUL is copied along with the five letters.
    std::memcpy(targetRecord.data() + 52, name, sizeof(name));
    Put(targetRecord, 72, uint32{500});
    EXPECT_TRUE(CopyCameraKey(targetRecord.data(), 88, target));
    EXPECT_EQ(target.Time, 99u);
    EXPECT_STREQ(target.LookAt, "Tower");
    EXPECT_EQ(target.LookAtFadeInTime, 500u);
    EXPECT_EQ(GetCameraKeySize(target), 88u);
}

TEST(ALCameraKeys, CopyKeyAcrossKindsChangesNothing)
{
    CCCAMERAKEY camera;
    camera.Time = 100;
    camera.Position[0] = 1.0f;
    CCTARGETKEY target;
    target.Time = 5;
    target.Position[0] = 9.0f;
    // Both kinds have a time and a position, so copying just the common fields would be possible;
    // the refusal must leave even those alone.
    EXPECT_FALSE(CCKEY::CopyKey(camera, target));
    EXPECT_EQ(target.Time, 5u);
    EXPECT_FLOAT_EQ(target.Position[0], 9.0f);

    CCCAMERAKEY other;
    EXPECT_TRUE(CCKEY::CopyKey(camera, other));
    EXPECT_EQ(other.Time, 100u);
    EXPECT_FLOAT_EQ(other.Position[0], 1.0f);
}

TEST(ALCameraKeys, CloneOfAVariableKeyKeepsANineteenCharacterNameAndItsNul)
{
    CCVARIABLEKEY variable;
    // Of the 26 letters the first 19, a to s, are kept, and index 19 holds the NUL.
    CopyCameraName(variable.Variable, "abcdefghijklmnopqrstuvwxyz");
    variable.Value = -3;
    variable.Time = 40;
    std::unique_ptr<CCKEY> clone(CCKEY::CloneKey(variable));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->Type, 2);
    const auto& copy = static_cast<const CCVARIABLEKEY&>(*clone);
    EXPECT_STREQ(copy.Variable, "abcdefghijklmnopqrs");
    EXPECT_EQ(copy.Variable[19], '\0');
    EXPECT_EQ(copy.Value, -3);
    EXPECT_EQ(copy.Time, 40u);
}

TEST(ALCameraKeys, AKeyWhoseTypeWasChangedIsNoKey)
{
    CCCAMERAKEY camera;
    // Type is a plain writable field and can disagree with the object's real class. With 3, which
    // is no kind, the size is 0 and the clone is null.
    camera.Type = 3;
    EXPECT_EQ(CCKEY::GetKindSize(camera), 0u);
    EXPECT_EQ(CCKEY::CloneKey(camera), nullptr);
    // A camera key claiming to be a target key is not copied as one.
    camera.Type = 1;
    CCTARGETKEY target;
    // Both keys now carry type 1, so comparing the two Type fields would let the copy through. The
    // refusal has to hold in both directions.
    EXPECT_FALSE(CCKEY::CopyKey(camera, target));
    EXPECT_FALSE(CCKEY::CopyKey(target, camera));
}

} // namespace
