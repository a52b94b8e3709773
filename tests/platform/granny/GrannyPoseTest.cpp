// Poses and controls: a two-bone chain sampled at model clock times gives
// the world and composite matrices computed here from its keys; loop
// counts, speeds, starts, ease curves, completion and blending.

#include "GrannyTestFiles.h"

#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace GrannyTest;

// A quaternion holds the sine and cosine of half the angle: 90 degrees gives (0, 0, 0.7071,
// 0.7071).
D3DXQUATERNION AboutZ(float degrees)
{
    const float half = D3DXToRadian(degrees) * 0.5f;
    return D3DXQUATERNION(0, 0, std::sin(half), std::cos(half));
}

D3DXQUATERNION AboutX(float degrees)
{
    const float half = D3DXToRadian(degrees) * 0.5f;
    return D3DXQUATERNION(std::sin(half), 0, 0, std::cos(half));
}

// Takes the quaternion as it is, in the order x, y, z, w, and does not normalize it, so a test can
// also pass a negated one.
granny_orientation_key Key(float time, const D3DXQUATERNION& q)
{
    return {time, {q.x, q.y, q.z, q.w}};
}

// A root moving along x and turning about z, an arm one unit up turning
// about x; keys at 0, 0.5 and 1 s.
SGrannyFileDesc Chain()
{
    SGrannyFileDesc d;
    // The arm names bone 0 as its parent, which comes before it as the format demands. Its rest
    // transform puts it at (0, 1, 0) from the root.
    d.Skeletons.push_back({"chain", {{"root", -1, Transform(0, 0, 0)}, {"arm", 0, Transform(0, 1, 0)}}});
    d.Models.push_back({"chain", 0, {}});
    SGrannyAnimationDesc move{"move", 1.0f, {}};
    // The root goes 1 unit in the first half second and 3 in the next, so a sample that picks the
    // wrong pair of keys shows up. With no scale keys its scale stays 1.
    SGrannyTrackDesc root{"root", {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {1.0f, {4, 0, 0}}},
                          {Key(0.0f, AboutZ(0)), Key(0.5f, AboutZ(60)), Key(1.0f, AboutZ(90))},
                          {}};
    // With no position keys the arm keeps its rest position. Its scale runs from 1 to 3 over two
    // keys while its turn has three, so each curve must find its own keys.
    SGrannyTrackDesc arm{"arm", {}, {Key(0.0f, AboutX(0)), Key(0.5f, AboutX(90)), Key(1.0f, AboutX(120))},
                         {{0.0f, 1.0f}, {1.0f, 3.0f}}};
    SGrannyTrackDesc stray{"tail", {{0.0f, {9, 9, 9}}}, {}, {}};
    // The stray track names no bone of the skeleton. Placed first, it shifts the others, so tracks
    // taken by position instead of by name would move the wrong bones.
    move.Tracks = {stray, root, arm};
    d.Animations.push_back(move);
    return d;
}

// The keys of Chain at local time t, interpolated the way a test reads them.
D3DXVECTOR3 Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float f)
{
    return a + (b - a) * f;
}

D3DXQUATERNION Nlerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float f)
{
    // Blends straight and then restores the length, which is not the same as an even turn except
    // at the ends and the middle. No sign check is needed, as neighbouring keys are at most 90
    // degrees apart.
    D3DXQUATERNION q = a * (1.0f - f) + b * f;
    D3DXQuaternionNormalize(&q, &q);
    return q;
}

D3DXMATRIX Local(const D3DXVECTOR3& position, const D3DXQUATERNION& orientation, float scale)
{
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, scale, scale, scale);
    D3DXMatrixRotationQuaternion(&r, &orientation);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    // Vectors are rows here, so the leftmost matrix acts first: scale, then turn, then move.
    // Another order would scale or turn the position too.
    return s * r * t;
}

// Works for t from 0 to 1. At 0.75 the second pair of keys applies with f = 0.5, which puts the
// root at x = 2.5 and gives the arm a scale of 2.5.
void ExpectedChain(float t, const D3DXMATRIX& offset, D3DXMATRIX (&world)[2])
{
    // Exactly 0.5 falls into the second half with f = 0, which is the shared middle key either
    // way.
    const float f = t < 0.5f ? t / 0.5f : (t - 0.5f) / 0.5f;
    const bool first = t < 0.5f;
    const D3DXVECTOR3 rootPosition = first ? Lerp({0, 0, 0}, {1, 0, 0}, f) : Lerp({1, 0, 0}, {4, 0, 0}, f);
    const D3DXQUATERNION rootTurn = first ? Nlerp(AboutZ(0), AboutZ(60), f) : Nlerp(AboutZ(60), AboutZ(90), f);
    const D3DXQUATERNION armTurn = first ? Nlerp(AboutX(0), AboutX(90), f) : Nlerp(AboutX(90), AboutX(120), f);
    // The offset multiplies the root alone. The arm receives it through world[0], which therefore
    // has to be computed first.
    world[0] = Local(rootPosition, rootTurn, 1.0f) * offset;
    world[1] = Local({0, 1, 0}, armTurn, 1.0f + 2.0f * t) * world[0];
}

void ExpectMatrix(const float* actual, const D3DXMATRIX& expected, const char* what)
{
    // ASSERT leaves this function on null, before the loop would read through the pointer.
    ASSERT_NE(actual, nullptr) << what;
    // The matrix is 16 floats in a row from _11 on, so elements 12 to 14 are the translation.
    for (int32 i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], (&expected._11)[i], 2e-5f) << what << " element " << i;
}

class GrannyPoseTest : public ::testing::Test
{
protected:
    // Prepares everything except a control; a test that plays none sees the rest pose.
    void SetUp() override
    {
        m_File = Read(GrannyWriteFile(Chain()));
        ASSERT_TRUE(m_File);
        m_Info = GrannyGetFileInfo(m_File.get());
        m_Instance = GrannyInstantiateModel(m_Info->Models[0]);
        m_Local = GrannyNewLocalPose(2);
        m_World = GrannyNewWorldPose(2);
        ASSERT_TRUE(m_Instance && m_Local && m_World);
    }

    void TearDown() override
    {
        for (granny_control* control : m_Controls)
            GrannyFreeControl(control);
        GrannyFreeWorldPose(m_World);
        GrannyFreeLocalPose(m_Local);
        GrannyFreeModelInstance(m_Instance);
    }

    // Keeps the control in m_Controls for TearDown to free. A test that frees one itself must also
    // take it out of the list, or it would be freed twice.
    granny_control* Play(float start, const granny_animation* animation = nullptr)
    {
        granny_control* control =
            GrannyPlayControlledAnimation(start, animation ? animation : m_Info->Animations[0], m_Instance);
        m_Controls.push_back(control);
        return control;
    }

    // Sets the clock first, since the sampling reads it, then fills the local and the world pose
    // for both bones. Without an offset, null is passed on.
    void Sample(float clock, const D3DXMATRIX* offset = nullptr)
    {
        GrannySetModelClock(m_Instance, clock);
        GrannySampleModelAnimationsAccelerated(m_Instance, 2, offset ? &offset->_11 : nullptr, m_Local, m_World);
    }

    // Reads what the last Sample left behind: transforms relative to the parent, before any
    // offset.
    const granny_transform& LocalOf(int32 bone) { return *GrannyGetLocalPoseTransform(m_Local, bone); }

    CFile m_File;
    const granny_file_info* m_Info = nullptr;
    granny_model_instance* m_Instance = nullptr;
    granny_local_pose* m_Local = nullptr;
    granny_world_pose* m_World = nullptr;
    std::vector<granny_control*> m_Controls;
};

TEST_F(GrannyPoseTest, WorldAndCompositeMatricesFollowTheKeysLoopsSpeedsAndStarts)
{
    struct SCase
    {
        float Start;
        float Speed;
        int32 Loops;
        float Clock;
        float LocalTime;
    };
    // Local time is the clock minus the start, times the speed, wrapped by the one-second length.
    // The last case gives (2.125 - 1) * 2 = 2.25, hence 0.25. A loop count of 0 repeats without
    // end. A finite count holds the last key once it is used up, so two loops at clock 2 give 1
    // and not 0, and a clock before the start gives 0.
    const SCase cases[] = {
        {0, 1, 1, 0.0f, 0.0f},   {0, 1, 1, 0.25f, 0.25f}, {0, 1, 1, 0.5f, 0.5f},  {0, 1, 1, 1.0f, 1.0f},
        {0, 1, 1, 0.75f, 0.75f}, {0, 1, 1, 7.0f, 1.0f},   {0, 1, 1, -1.0f, 0.0f}, {0, 1, 2, 1.25f, 0.25f},
        {0, 1, 2, 2.0f, 1.0f},   {0, 1, 2, 3.5f, 1.0f},   {0, 1, 0, 2.25f, 0.25f}, {0, 1, 0, 5.75f, 0.75f},
        {0, 2, 1, 0.25f, 0.5f},  {0, 2, 1, 0.125f, 0.25f}, {1, 1, 1, 1.25f, 0.25f}, {1, 1, 1, 1.5f, 0.5f},
        {1, 2, 0, 2.125f, 0.25f},
    };
    D3DXMATRIX offset;
    // The offset both turns and moves, so that multiplying it in on the wrong side changes the
    // result.
    D3DXMatrixRotationY(&offset, 0.5f);
    offset._41 = 10, offset._42 = -2, offset._43 = 3;
    const granny_skeleton* skeleton = GrannyGetSourceSkeleton(m_Instance);
    ASSERT_EQ(skeleton, m_Info->Skeletons[0]);
    for (const SCase& c : cases) {
        granny_control* control = Play(c.Start);
        GrannySetControlSpeed(control, c.Speed);
        GrannySetControlLoopCount(control, c.Loops);
        Sample(c.Clock, &offset);
        D3DXMATRIX expected[2];
        ExpectedChain(c.LocalTime, offset, expected);
        const std::string what = "clock " + std::to_string(c.Clock) + " start " + std::to_string(c.Start) +
                                 " speed " + std::to_string(c.Speed) + " loops " + std::to_string(c.Loops);
        for (int32 b = 0; b < 2; ++b) {
            ExpectMatrix(GrannyGetWorldPose4x4(m_World, b), expected[b], what.c_str());
            // The inverse rest matrix takes a vertex from the rest pose into the bone's own space,
            // and the world matrix carries it on to the posed place.
            const D3DXMATRIX composite = D3DXMATRIX(skeleton->Bones[b].InverseWorld4x4) * expected[b];
            ExpectMatrix(GrannyGetWorldPoseComposite4x4(m_World, b), composite, what.c_str());
            // The array holds the same matrices back to back, 16 floats per bone.
            ExpectMatrix(GrannyGetWorldPoseComposite4x4Array(m_World) + 16 * b, composite, what.c_str());
        }
        // The control has to go before the next case, as two controls would blend. Taking it off
        // the list keeps TearDown from freeing it again.
        GrannyFreeControl(control);
        m_Controls.pop_back();
    }
}

TEST_F(GrannyPoseTest, WithoutControlsEveryBoneKeepsItsRestTransform)
{
    Sample(0.3f);
    D3DXMATRIX rest[2];
    D3DXMatrixIdentity(&rest[0]);
    D3DXMatrixTranslation(&rest[1], 0, 1, 0);
    for (int32 b = 0; b < 2; ++b) {
        ExpectMatrix(GrannyGetWorldPose4x4(m_World, b), rest[b], "rest");
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // With the world matrix equal to the rest matrix, the inverse rest matrix cancels it.
        ExpectMatrix(GrannyGetWorldPoseComposite4x4(m_World, b), identity, "rest composite");
    }
    // The valid bones are 0 and 1; an index on either side of them answers null.
    EXPECT_EQ(GrannyGetWorldPose4x4(m_World, 2), nullptr);
    EXPECT_EQ(GrannyGetWorldPose4x4(m_World, -1), nullptr);
}

TEST_F(GrannyPoseTest, OnlyTheAskedBonesArePosedAndAPoseWithoutCompositesHasNoArray)
{
    granny_world_pose* plain = GrannyNewWorldPoseNoComposite(2);
    EXPECT_EQ(GrannyGetWorldPoseComposite4x4Array(plain), nullptr);
    EXPECT_EQ(GrannyGetWorldPoseComposite4x4(plain, 0), nullptr);
    Play(0.0f);
    GrannySetModelClock(m_Instance, 1.0f);
    // The bone count of 1 limits the sampling to the root, although both poses have room for two
    // bones.
    GrannySampleModelAnimationsAccelerated(m_Instance, 1, nullptr, m_Local, plain);
    // Element 12 is the x translation. Clock 1 ends the single loop, so the root stands on its
    // last key at x = 4.
    EXPECT_NEAR(GrannyGetWorldPose4x4(plain, 0)[12], 4.0f, 1e-6f);
    // Bone 1 was not asked for: it stays as made.
    EXPECT_EQ(GrannyGetWorldPose4x4(plain, 1)[13], 0.0f);
    GrannyFreeWorldPose(plain);
    EXPECT_EQ(GrannyInstantiateModel(nullptr), nullptr);
    SGrannyFileDesc bare;
    // A skeleton index of -1 makes a model without a skeleton, which the reader accepts but which
    // cannot be instantiated.
    bare.Models.push_back({"bare", -1, {}});
    CFile file = Read(GrannyWriteFile(bare));
    ASSERT_TRUE(file);
    EXPECT_EQ(GrannyInstantiateModel(GrannyGetFileInfo(file.get())->Models[0]), nullptr);
}

TEST_F(GrannyPoseTest, EaseInAndOutCurvesWeighTheControl)
{
    granny_control* control = Play(0.0f);
    GrannySetControlLoopCount(control, 0);
    GrannySetControlEaseIn(control, true);
    // The weight runs from 0 at clock 1 to 1 at clock 2, keeping the first value before that span
    // and the last one after it.
    GrannySetControlEaseInCurve(control, 1.0f, 2.0f, 0, 0, 1, 1);
    const struct
    {
        float Clock;
        float Weight;
    } easeIn[] = {{0.0f, 0.0f}, {0.999f, 0.0f}, {1.5f, 0.5f}, {2.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& c : easeIn) {
        GrannySetModelClock(m_Instance, c.Clock);
        EXPECT_NEAR(GrannyGetControlEaseCurveMultiplier(control), c.Weight, 1e-6f) << c.Clock;
    }
    // Switched off, the curve weighs nothing.
    GrannySetModelClock(m_Instance, 0.5f);
    GrannySetControlEaseIn(control, false);
    // The clock of 0.5 lies before the curve's start, where the curve itself would give 0. The 1
    // shows that it is left out altogether.
    EXPECT_EQ(GrannyGetControlEaseCurveMultiplier(control), 1.0f);
    GrannySetControlEaseIn(control, true);

    // An ease-out from the current multiplier down to 0.
    GrannySetModelClock(m_Instance, 1.5f);
    // Must be read before the ease-in is switched off, while the multiplier is still 0.5;
    // afterwards it would be 1, and the ease-out would start with a jump.
    const float m = GrannyGetControlEaseCurveMultiplier(control);
    GrannySetControlEaseIn(control, false);
    GrannySetControlEaseOut(control, true);
    GrannySetControlEaseOutCurve(control, 1.5f, 2.5f, m, m, 0, 0);
    const struct
    {
        float Clock;
        float Weight;
    } easeOut[] = {{1.5f, 0.5f}, {2.0f, 0.25f}, {2.5f, 0.0f}, {9.0f, 0.0f}};
    for (const auto& c : easeOut) {
        GrannySetModelClock(m_Instance, c.Clock);
        EXPECT_NEAR(GrannyGetControlEaseCurveMultiplier(control), c.Weight, 1e-6f) << c.Clock;
    }
    // Both on: the weights multiply.
    GrannySetControlEaseIn(control, true);
    GrannySetModelClock(m_Instance, 2.0f);
    // At clock 2 the ease-in has just reached 1 and the ease-out is halfway from 0.5 to 0, at
    // 0.25.
    EXPECT_NEAR(GrannyGetControlEaseCurveMultiplier(control), 1.0f * 0.25f, 1e-6f);
}

TEST_F(GrannyPoseTest, ACompletedControlContributesNothing)
{
    granny_control* control = Play(0.0f);
    GrannySetControlLoopCount(control, 0);
    GrannyCompleteControlAt(control, 2.0f);
    Sample(1.75f);
    // Clock 1.75 is local time 0.75 in the second loop, halfway between the keys at x = 1 and x =
    // 4, which is 2.5.
    EXPECT_NEAR(LocalOf(0).Position[0], 4.0f - 3.0f * 0.5f, 1e-5f);
    Sample(2.0f);
    // The control already counts as finished at the very time it was given, so both bones are back
    // at their rest transforms.
    EXPECT_EQ(LocalOf(0).Position[0], 0.0f);
    EXPECT_EQ(LocalOf(1).Position[1], 1.0f);
    EXPECT_EQ(LocalOf(1).Scale, 1.0f);
}

TEST_F(GrannyPoseTest, ControlsBlendByWeightAndTheRestPoseTakesTheRemainder)
{
    SGrannyFileDesc d;
    // This file has no model of its own. Its animations play on the fixture's instance, as tracks
    // find their bones by name.
    SGrannyAnimationDesc a{"a", 1.0f, {{"root", {{0.0f, {2, 0, 0}}}, {Key(0.0f, AboutZ(0))}, {{0.0f, 3.0f}}}}};
    SGrannyAnimationDesc b{"b", 1.0f, {{"root", {{0.0f, {0, 4, 0}}}, {Key(0.0f, AboutZ(90))}, {}}}};
    // The same turn written in the other hemisphere blends the same.
    SGrannyAnimationDesc c{"c", 1.0f, {{"root", {{0.0f, {0, 4, 0}}}, {Key(0.0f, AboutZ(90) * -1.0f)}, {}}}};
    d.Animations = {a, b, c};
    CFile file = Read(GrannyWriteFile(d));
    ASSERT_TRUE(file);
    const granny_file_info* info = GrannyGetFileInfo(file.get());

    for (int32 second : {1, 2}) {
        granny_control* first = Play(0.0f, info->Animations[0]);
        granny_control* other = Play(0.0f, info->Animations[second]);
        Sample(0.5f);
        const granny_transform& root = LocalOf(0);
        // Both controls weigh the same, so the root gets the average: x from 2 and 0, y from 0 and
        // 4. The second animation has no scale keys and counts as 1, so the scale is (3 + 1) / 2 =
        // 2.
        EXPECT_NEAR(root.Position[0], 1.0f, 1e-6f);
        EXPECT_NEAR(root.Position[1], 2.0f, 1e-6f);
        EXPECT_NEAR(root.Scale, 2.0f, 1e-6f);
        // Halfway between 0 and 90 degrees. A quaternion and its negative mean the same turn, but
        // adding the negated one as it stands would give -135 degrees, so the blend has to flip
        // its sign first.
        const D3DXQUATERNION half = AboutZ(45);
        EXPECT_NEAR(root.Orientation[2], half.z, 1e-5f) << second;
        EXPECT_NEAR(root.Orientation[3], half.w, 1e-5f) << second;
        // The arm has no track in either: its rest transform in both.
        EXPECT_NEAR(LocalOf(1).Position[1], 1.0f, 1e-6f);
        GrannyFreeControl(first);
        GrannyFreeControl(other);
        // Both were freed just above, so the list must forget them before the next round and
        // before TearDown.
        m_Controls.clear();
    }

    // One control of weight 0.5 shares the bone with its rest transform.
    granny_control* single = Play(0.0f, info->Animations[0]);
    GrannySetControlEaseIn(single, true);
    GrannySetControlEaseInCurve(single, 0.0f, 1.0f, 0, 0, 1, 1);
    // Halfway through the ease-in the weight is 0.5. The rest transform fills the other half: x is
    // 0.5 * 2 + 0.5 * 0 = 1 and the scale 0.5 * 3 + 0.5 * 1 = 2.
    Sample(0.5f);
    EXPECT_NEAR(LocalOf(0).Position[0], 1.0f, 1e-6f);
    EXPECT_NEAR(LocalOf(0).Scale, 2.0f, 1e-6f);
}

TEST_F(GrannyPoseTest, AZeroLengthAnimationSamplesItsTimeZero)
{
    SGrannyFileDesc d;
    // The key at 1 second lies beyond the length of 0, so its x = 9 must never show.
    d.Animations.push_back({"pose", 0.0f, {{"root", {{0.0f, {5, 0, 0}}, {1.0f, {9, 0, 0}}}, {}, {}}}});
    CFile file = Read(GrannyWriteFile(d));
    ASSERT_TRUE(file);
    granny_control* control = Play(0.0f, GrannyGetFileInfo(file.get())->Animations[0]);
    // Endless looping is the hard case here, as a clock cannot be wrapped by a length of 0. The
    // local time has to stay 0 at every clock.
    GrannySetControlLoopCount(control, 0);
    for (float clock : {0.0f, 0.7f, 3.0f}) {
        Sample(clock);
        EXPECT_EQ(LocalOf(0).Position[0], 5.0f) << clock;
    }
}

TEST_F(GrannyPoseTest, AControlOutlivesItsInstanceWithoutWeight)
{
    // Uses an instance of its own, because m_Instance is still needed below and is freed by
    // TearDown.
    granny_model_instance* other = GrannyInstantiateModel(m_Info->Models[0]);
    granny_control* control = GrannyPlayControlledAnimation(0.0f, m_Info->Animations[0], other);
    ASSERT_NE(control, nullptr);
    GrannyFreeModelInstance(other);
    // The control remains valid after its instance is gone and answers a weight of 0. Its owner
    // still has to free it separately.
    EXPECT_EQ(GrannyGetControlEaseCurveMultiplier(control), 0.0f);
    GrannyFreeControl(control);
    // Without an animation, or without an instance, no control is made, so there is nothing to
    // free.
    EXPECT_EQ(GrannyPlayControlledAnimation(0.0f, nullptr, m_Instance), nullptr);
    EXPECT_EQ(GrannyPlayControlledAnimation(0.0f, m_Info->Animations[0], nullptr), nullptr);
}

} // namespace
