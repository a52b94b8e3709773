// The render parameters: the glide between the two movement infos (and the
// time before the start, which extrapolates), the colour limits, the count
// and index rules, and the stored forms.

#include "al/RenderParameters.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Count 2 from x = 0 at t1 = 1000 to x = 10 at t0 = 1100.
CRenderParameters Moving()
{
    // Info 0 is the target and info 1 the start. The start is first written to slot 0, because
    // raising the count to 2 copies slot 0 into slot 1; after that slot 0 is overwritten with the
    // target. Setting the count last would copy the target over the start and leave nothing to
    // glide between.
    CRenderParameters parameters;
    const float start[3] = {0.0f, 0.0f, 0.0f};
    parameters.SetPosition(0, start);
    parameters.SetTime(0, 1000);
    parameters.SetMovementInfosCount(2);
    const float target[3] = {10.0f, 0.0f, 0.0f};
    parameters.SetPosition(0, target);
    parameters.SetTime(0, 1100);
    return parameters;
}

// The position follows the fraction (time - t1) / (t0 - t1), held at 1 from above but not at 0
// from below. Time 1050 gives 0.5 and x = 5, 1200 is held at x = 10, and 900 gives -1 and x = -10.
TEST(ALRenderParametersTest, TheGlideItsEndsAndTheTimesBeforeItsStart)
{
    struct SCase
    {
        int32 m_Time;
        float m_X;
    };
    // Held at t0 afterwards; not held at t1, so before it the glide runs backwards.
    const SCase cases[] = {{1050, 5.0f}, {1100, 10.0f}, {1200, 10.0f}, {1000, 0.0f}, {900, -10.0f}};
    const CRenderParameters parameters = Moving();
    for (const SCase& c : cases) {
        float at[3];
        parameters.GetPositionAt(c.m_Time, at);
        EXPECT_FLOAT_EQ(at[0], c.m_X) << c.m_Time;
    }
    // A negative time is the current time.
    CRenderParameters current = parameters;
    // A quarter of the way from 1000 to 1100, so x = 2.5.
    current.m_CurrentTime = 1025;
    float at[3];
    current.GetPositionAt(-1, at);
    EXPECT_FLOAT_EQ(at[0], 2.5f);
    // Equal times: info 0 as it is, for every getter.
    CRenderParameters still = parameters;
    // Both infos now have time 1100, so there is no span to divide by. The getters return info 0
    // unblended: x stays 10 and the scale stays 1 although info 1 holds 4.
    still.SetTime(1, 1100);
    still.SetScale(1, 4.0f);
    still.m_CurrentTime = 1050;
    still.GetPositionAt(1050, at);
    EXPECT_FLOAT_EQ(at[0], 10.0f);
    EXPECT_FLOAT_EQ(still.GetScaleAt(), 1.0f);
}

TEST(ALRenderParametersTest, ADefaultObjectAndTheCountAndIndexRules)
{
    CRenderParameters parameters;
    // A current time far from 0 shows that an object without a glide answers the same at whatever
    // time is asked.
    parameters.m_CurrentTime = 12345;
    float at[3];
    float turn[4];
    float colour[4];
    parameters.GetPositionAt(-1, at);
    parameters.GetRotationAt(99, turn);
    parameters.GetColorAt(colour);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float> {0, 0, 0}));
    EXPECT_EQ(std::vector<float>(turn, turn + 4), (std::vector<float> {0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float> {1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(parameters.GetScaleAt(), 1.0f);

    struct SCount
    {
        int32 m_Given;
        int32 m_Kept;
    };
    // Counts 0 to 2 are taken as given. 3 and -1 both end at 1, which is also the count of a new
    // object.
    for (const SCount c : {SCount {3, 1}, SCount {-1, 1}, SCount {0, 0}, SCount {1, 1}, SCount {2, 2}}) {
        CRenderParameters counted;
        counted.SetMovementInfosCount(c.m_Given);
        EXPECT_EQ(counted.m_MovementInfosCount, c.m_Kept) << c.m_Given;
    }
    CRenderParameters copied;
    const float p[3] = {1.0f, 2.0f, 3.0f};
    copied.SetPosition(0, p);
    copied.SetScale(0, 2.0f);
    copied.SetMovementInfosCount(2);
    // Raising the count fills the second info from the first, so a glide begins where the object
    // already is. Moving depends on this.
    EXPECT_EQ(copied.m_MovementInfos[1], copied.m_MovementInfos[0]);

    // Indices other than 0 and 1 change nothing.
    CRenderParameters indexed;
    // A snapshot of the untouched object; one comparison at the end then covers all the refused
    // calls together.
    const CRenderParameters before = indexed;
    const float far[3] = {9.0f, 9.0f, 9.0f};
    const float q[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    indexed.SetPosition(2, far);
    indexed.SetPosition(-1, far);
    indexed.SetRotation(2, q);
    indexed.SetScale(5, 3.0f);
    indexed.SetColor(2, 0.0f, 0.0f, 0.0f, 0.0f);
    indexed.SetAlpha(-3, 0.0f);
    indexed.SetTime(2, 77);
    indexed.CopyMovementInfo(0, 2);
    // Copying an info onto itself is allowed and has no effect.
    indexed.CopyMovementInfo(1, 1);
    EXPECT_EQ(indexed, before);
}

TEST(ALRenderParametersTest, ColoursAreRaisedToZeroAndOnlyAlphaHasACeiling)
{
    CRenderParameters parameters = Moving();
    // Halfway from the start colour to the target colour.
    parameters.SetColor(1, 0.0f, 1.0f, 1.0f, 1.0f);
    // With the start colour in info 1, the halfway values are red (0 - 0.2) / 2 = -0.1, green (1 +
    // 1.6) / 2 = 1.3 and alpha (1 + 1.4) / 2 = 1.2. Callers must therefore be ready for a red,
    // green or blue above 1.
    parameters.SetColor(0, -0.2f, 1.6f, 1.0f, 1.4f);
    // GetColorAt takes no time and uses this field, so it has to be set before the call.
    parameters.m_CurrentTime = 1050;
    float colour[4];
    parameters.GetColorAt(colour);
    EXPECT_FLOAT_EQ(colour[0], 0.0f) << "a red of -0.1 comes back as 0";
    EXPECT_FLOAT_EQ(colour[1], 1.3f) << "a green of 1.3 stays";
    EXPECT_FLOAT_EQ(colour[3], 1.0f) << "an alpha of 1.2 comes back as 1";
}

TEST(ALRenderParametersTest, RotationsBlendWithoutRenormalisingAndThroughTheNegatedTarget)
{
    CRenderParameters parameters = Moving();
    const float start[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The sine and cosine of 45 degrees, about 0.7071, which makes the second rotation a quarter
    // turn about y.
    const float s = std::sqrt(0.5f);
    const float quarter[4] = {0.0f, s, 0.0f, s};
    parameters.SetRotation(1, start);
    parameters.SetRotation(0, quarter);
    float turn[4];
    // Halfway, y is about 0.354 and w about 0.854, a length of about 0.92. Whoever uses a blended
    // rotation cannot count on unit length.
    parameters.GetRotationAt(1050, turn);
    // The plain average of the two, its length below 1.
    EXPECT_FLOAT_EQ(turn[1], s / 2.0f);
    EXPECT_FLOAT_EQ(turn[3], (1.0f + s) / 2.0f);
    // Past t0 the target is returned as stored, so its length is 1 again.
    parameters.GetRotationAt(1200, turn);
    EXPECT_FLOAT_EQ(turn[1], s);
    EXPECT_FLOAT_EQ(turn[3], s);

    // The same rotation written with the other sign: the blend takes the short way.
    const float negated[4] = {0.0f, -s, 0.0f, -s};
    parameters.SetRotation(0, negated);
    // The two quaternions now point in opposite directions (their dot product is -s), so the
    // target is negated before the blend. Without that step w would be (1 - s) / 2, about 0.15,
    // and the turn would go the long way round.
    parameters.GetRotationAt(1050, turn);
    EXPECT_FLOAT_EQ(turn[1], s / 2.0f);
    EXPECT_FLOAT_EQ(turn[3], (1.0f + s) / 2.0f);
}

TEST(ALRenderParametersTest, CopiesKeepTheCurrentTimeAndTheOwnerKey)
{
    CRenderParameters parameters;
    parameters.m_CurrentTime = 4321;
    parameters.SetOwnerKey(17);
    // Copy construction and assignment are checked separately, as either could lose a field that
    // the other keeps.
    const CRenderParameters copy(parameters);
    CRenderParameters assigned;
    assigned = parameters;
    EXPECT_EQ(copy.m_CurrentTime, 4321);
    EXPECT_EQ(copy.GetOwnerKey(), 17);
    EXPECT_EQ(assigned.m_CurrentTime, 4321);
    EXPECT_EQ(assigned.GetOwnerKey(), 17);
}

TEST(ALRenderParametersTest, TheFlagAndConditionBits)
{
    CRenderParameters parameters;
    parameters.SetRenderFlag(0x30u, true);
    // Clearing touches only the named bits: 0x30 without 0x10 leaves 0x20.
    parameters.SetRenderFlag(0x10u, false);
    EXPECT_EQ(parameters.m_RenderFlags, 0x20u);
    // One shared bit is enough: 0x21 has only 0x20 in common with the flags.
    EXPECT_TRUE(parameters.HasRenderFlag(0x21u));
    EXPECT_FALSE(parameters.HasRenderFlag(0x10u));
    parameters.SetCondition(0x5, true);
    EXPECT_TRUE(parameters.HasCondition(0x4));
    parameters.SetCondition(0x4, false);
    EXPECT_EQ(parameters.m_Conditions, 0x1);
}

// Written into memory under the element "p".
std::string Store(CRenderParameters& parameters, bool binary)
{
    CTestMemoryFile file;
    {
        // The inner block ends the archive's life before the text is taken, so anything it writes
        // on closing is already in the file.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        parameters.Serialize("p", archive, true);
    }
    return file.Text();
}

// Gives false when either the opening or the reading fails; after a failed opening the parameters
// are not touched.
bool Load(const std::string& bytes, bool binary, CRenderParameters& parameters, bool withScalars = true)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    return archive.Open(&file, true, true, binary) && parameters.Serialize("p", archive, withScalars);
}

TEST(ALRenderParametersTest, TheBinaryFormIsTwentySixBytesAndFiftyTwoPerInfoAndReadsBack)
{
    CRenderParameters one;
    // Room for the largest form, 26 + 2 * 52 = 130 bytes. WriteBinary gets no size, so the caller
    // must provide enough.
    uint8 block[CRenderParameters::kScalarBytes + 2 * 52];
    // A new object has one info: 26 + 52 = 78.
    EXPECT_EQ(one.WriteBinary(block), 78);

    CRenderParameters two = Moving();
    // The scalars get values other than their defaults, so that a field lost on the way would show
    // in the comparison.
    two.m_RenderFlags = 0x81u;
    two.m_Conditions = 0x4000;
    two.m_Damage = 200;
    two.m_GlyphIndex = 3;
    two.m_CurSequenceID = 12;
    two.m_CurSequenceStartTime = 1500;
    two.m_CurSequenceSpeed = 0.5f;
    two.SetColor(1, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(two.WriteBinary(block), 130);
    // The same object must come back equal from both kinds of archive.
    for (const bool binary : {true, false}) {
        const std::string stored = Store(two, binary);
        CRenderParameters read;
        ASSERT_TRUE(Load(stored, binary, read));
        EXPECT_EQ(read, two) << (binary ? "binary archive" : "text archive");
    }
    // The current time and the owner key are not stored.
    CRenderParameters keyed = two;
    keyed.m_CurrentTime = 999;
    keyed.SetOwnerKey(5);
    const std::string stored = Store(keyed, true);
    CRenderParameters read;
    ASSERT_TRUE(Load(stored, true, read));
    // The 999 and the 5 are gone, and the reader has the values of a new object.
    EXPECT_EQ(read.m_CurrentTime, 0);
    EXPECT_EQ(read.GetOwnerKey(), 0);
}

TEST(ALRenderParametersTest, TheElementFormIsReadWithItsScalarsAndANormalisedRotation)
{
    // Both rotations are deliberately not of unit length: w = 2 and y = 3 must each be read as 1.
    // The second info also leaves out its position and scale.
    const std::string text = "<p><m_RenderFlags>7</m_RenderFlags><m_CurSequenceID>4</m_CurSequenceID>"
                             "<m_MovementInfosCount>2</m_MovementInfosCount><m_Damage>9</m_Damage>"
                             "<m_MovementInfos><i><Time>100</Time><Position><x>1</x><y>2</y><z>3</z></Position>"
                             "<Rotation><x>0</x><y>0</y><z>0</z><w>2</w></Rotation><Scale>2</Scale></i>"
                             "<i><Time>50</Time><Rotation><x>0</x><y>3</y><z>0</z><w>0</w></Rotation></i></m_MovementInfos></p>";
    // Without the scalars the flags, the sequence and the damage keep their defaults of 0, -1 and
    // 0. The stored count of 2 is skipped too, so the count stays 1 and the second info is not
    // read.
    for (const bool withScalars : {true, false}) {
        CRenderParameters read;
        ASSERT_TRUE(Load(text, false, read, withScalars));
        EXPECT_EQ(read.m_RenderFlags, withScalars ? 7u : 0u);
        EXPECT_EQ(read.m_CurSequenceID, withScalars ? 4 : -1);
        EXPECT_EQ(read.m_Damage, withScalars ? 9 : 0);
        EXPECT_EQ(read.m_MovementInfos[0].m_Time, 100);
        EXPECT_FLOAT_EQ(read.m_MovementInfos[0].m_Scale, 2.0f);
        EXPECT_FLOAT_EQ(read.m_MovementInfos[0].m_Position[2], 3.0f);
        EXPECT_FLOAT_EQ(read.m_MovementInfos[0].m_Rotation[3], 1.0f);
        // The second info is read only up to the count.
        EXPECT_EQ(read.m_MovementInfos[1].m_Time, withScalars ? 50 : 0);
        if (withScalars) {
            EXPECT_FLOAT_EQ(read.m_MovementInfos[1].m_Rotation[1], 1.0f);
        }
    }
}

} // namespace
