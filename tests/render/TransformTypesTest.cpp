/*
 * Runs the transform node types against a small hand-built world and checks the render object
 * state that comes out, with 1 meaning shown and 0 hidden. Most tests create a data object and its
 * node through one fixture, fill in the data, set time, camera distance or settings on the world,
 * and then call ApplyTransform on a state. The data is filled in after the node exists, so these
 * tests rely on the node reading it at the moment of the call. The last two tests take the other
 * path: they read whole trees from config text and check the loaded members, the bone links and
 * the runtime model pointers.
 */
#include "platform/D3DXMath.h"
#include "render/config/TransformTypes.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderObjects.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace QuorTest;

namespace
{
// A transform node under a model node under a root, as a tree places it.
struct STransformWorld
{
    // The model hangs under the root so that a transform node, whose parent is the model, can
    // reach the level and camera distance that tests set on the root.
    STransformWorld()
    {
        world.engine.m_pSettings = &settings;
        model.m_pParent = &root;
    }
    ~STransformWorld()
    {
        // Nodes go back to the manager here, in the destructor body, because world, root and model
        // are all still alive at this point.
        for (CConfig* node : nodes)
            world.manager->ReleaseConfig(node);
        // The settings member is declared after world and so is destroyed before it. Clearing the
        // pointer keeps the engine from holding the address of a dead object in between.
        world.engine.m_pSettings = nullptr;
    }
    // Creates data and node of one type under the shared model, and keeps the node for release by
    // the destructor. The casts are unchecked: TData must be the class that the type number
    // creates, or a base of it. The table test passes the base class because its type varies at
    // run time.
    template <class TData>
    TData* Make(int32 type, CTransformConfig*& node)
    {
        auto* data = static_cast<TData*>(world.manager->CreateConfigData(type, nullptr));
        node = static_cast<CTransformConfig*>(world.manager->CreateConfig(type, data, &model));
        node->Create();
        nodes.push_back(node);
        datas.push_back(data);
        return data;
    }

    SConfigWorld world;
    CAnySettings settings;
    CRootConfig root;
    CModelConfig model;
    std::vector<CConfig*> nodes;
    std::vector<CZQ3DConfigData*> datas;
};

// One row of the table test: a fresh node of m_Type is set up, applied to a copy of m_In, and must
// return m_Result and leave a state that passes m_Check.
struct SCase
{
    const char* m_Name;
    int32 m_Type;
    // Sets the data's members (and the world: time, distance, settings).
    std::function<void(CZQ3DConfigData&, STransformWorld&)> m_Setup;
    CRenderObjectState m_In;
    // The return value of ApplyTransform: 1 when the object is shown, 0 when the transform hides
    // it.
    int32 m_Result;
    // Checks the state that comes out.
    std::function<void(const CRenderObjectState&)> m_Check;
};

// The damage transform takes its damage, 0 to 255, from the state byte.
CRenderObjectState WithDamage(uint8 damage)
{
    CRenderObjectState state;
    state.m_StateByte = damage;
    return state;
}

// Conditions in a state are a bit mask; visibility gates and colour states are matched against
// these bits.
CRenderObjectState WithConditions(uint32 bits)
{
    CRenderObjectState state;
    state.m_Conditions = bits;
    return state;
}

auto ScaleIs(float scale)
{
    // The scale is captured by value because the lambda is stored in a table row and runs long
    // after this call has returned.
    return [scale](const CRenderObjectState& s) { EXPECT_NEAR(s.m_Scale, scale, 1e-5f); };
}

// Between start and end damage the scale is interpolated linearly. With 100, 200, 1.0 and 0.5,
// damage 150 is half-way and gives 1.0 + 0.5 * (0.5 - 1.0) = 0.75.
auto Damage(uint8 start, uint8 end, float startScale, float endScale)
{
    return [=](CZQ3DConfigData& d, STransformWorld&) {
        auto& data = static_cast<CDamageTransformConfigData&>(d);
        data.m_StartDamage = start;
        data.m_EndDamage = end;
        data.m_StartScale = startScale;
        data.m_EndScale = endScale;
    };
}

// The start values belong to the far end and the end values to the near end: with scales 0 and 1
// over distances 200 and 100, distance 150 gives 0.5.
auto Distance(float distance, float scaleStart, float scaleEnd, float distanceStart, float distanceEnd)
{
    return [=](CZQ3DConfigData& d, STransformWorld& w) {
        auto& data = static_cast<CDistanceScaleTransformConfigData&>(d);
        const float values[6] = {scaleStart, scaleEnd, distanceStart, distanceEnd, 0.0f, 0.0f};
        // The values go in through property 53 instead of straight into the members, because that
        // write also derives the squared distances in the last two slots, which are passed as zero
        // here.
        ASSERT_TRUE(data.SetProperty(53, reinterpret_cast<const uint8*>(values), sizeof(values)));
        // The root holds the squared camera distance, so 150 is stored as 22500.
        w.root.m_CameraDistance = distance * distance;
    };
}

// Pairs the transform's selector value with the quality level it is tested against, which sits in
// settings slot 1. Selector 3 shows at quality 3 and hides at 2, while selector 4 still shows at
// 2.
auto Selector(int32 value, int32 quality)
{
    return [=](CZQ3DConfigData& d, STransformWorld& w) {
        static_cast<CSettingsTransformConfigData&>(d).m_SettingsTransformer = value;
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        w.settings.Apply(record);
    };
}

// Sets up all three sources of a level at once, so that a row can show which one counts. With
// distance on, the root's level is compared with the minimum; with it off, the model level from
// the settings is used, unless a forced level replaces it. A forced value of -1 means none.
auto Lod(int32 minimum, bool distance, int32 level, int32 modelLevel, int32 forced)
{
    return [=](CZQ3DConfigData& d, STransformWorld& w) {
        auto& data = static_cast<CLODTransformConfigData&>(d);
        data.m_MinLODLevel = minimum;
        data.m_IsDistanceDependent = distance;
        w.root.m_Level = static_cast<int8>(level);
        RenderSettingsRecord record;
        record.m_Word22 = modelLevel;
        record.m_Word23 = forced;
        w.settings.Apply(record);
    };
}

// Compares with a default state. Damage byte and conditions are left out on purpose, since they
// are inputs, so rows that start from WithConditions can use this check too.
void Unchanged(const CRenderObjectState& s)
{
    const CRenderObjectState plain;
    EXPECT_EQ(s.m_Scale, plain.m_Scale);
    EXPECT_EQ(s.m_Colour, plain.m_Colour);
    EXPECT_EQ(s.m_RenderFlags, plain.m_RenderFlags);
    // The arrays are compared byte by byte, so even a rounding difference from multiplying by an
    // identity rotation would count as a change.
    EXPECT_EQ(std::memcmp(s.m_Rotation, plain.m_Rotation, sizeof(plain.m_Rotation)), 0);
    EXPECT_EQ(std::memcmp(s.m_Position, plain.m_Position, sizeof(plain.m_Position)), 0);
}

void ColourIs(uint32 colour, const CRenderObjectState& s)
{
    EXPECT_EQ(s.m_Colour, colour);
    // The top bit of the render flags marks that a colour has been written into the state; later
    // colour transforms look at it.
    EXPECT_NE(s.m_RenderFlags & 0x80000000u, 0u);
}
} // namespace

TEST(TransformTypes, EachTypeActsOnTheStateAsItsRuleSays)
{
    // For rows that test the data just as the manager creates it, with no member set.
    const auto none = [](CZQ3DConfigData&, STransformWorld&) {};
    // Rows come in groups by type, with values chosen on both sides of each limit. For the
    // defaults row, distance 35 lies half-way between 60 and 10, so the scale is half-way between
    // 1 and 0.55, which is 0.775. For visibility, mask 4 shares a bit with 5 (binary 101) but none
    // with 3 (binary 011).
    const SCase cases[] = {
        {"damage below the start hides and scales by the start scale", CONFIG_DAMAGE_TRANSFORM,
         Damage(100, 200, 1.0f, 0.5f), WithDamage(99), 0, ScaleIs(1.0f)},
        {"damage half-way", CONFIG_DAMAGE_TRANSFORM, Damage(100, 200, 1.0f, 0.5f), WithDamage(150), 1, ScaleIs(0.75f)},
        {"damage past the end", CONFIG_DAMAGE_TRANSFORM, Damage(100, 200, 1.0f, 0.5f), WithDamage(255), 1,
         ScaleIs(0.5f)},
        {"end equal to start: the end scale, no 0/0", CONFIG_DAMAGE_TRANSFORM, Damage(50, 50, 1.0f, 0.25f),
         WithDamage(50), 1, ScaleIs(0.25f)},
        {"end below start: the end scale", CONFIG_DAMAGE_TRANSFORM, Damage(50, 10, 1.0f, 0.25f), WithDamage(200), 1,
         ScaleIs(0.25f)},
        {"the bundled houses' rule at full damage", CONFIG_DAMAGE_TRANSFORM, Damage(0, 255, 1.0f, 0.7f),
         WithDamage(255), 1, ScaleIs(0.7f)},
        {"distance at the near end", CONFIG_DISTANCESCALE_TRANSFORM, Distance(100, 0, 1, 200, 100), {}, 1,
         ScaleIs(1.0f)},
        {"distance half-way", CONFIG_DISTANCESCALE_TRANSFORM, Distance(150, 0, 1, 200, 100), {}, 1, ScaleIs(0.5f)},
        {"distance beyond the far end hides", CONFIG_DISTANCESCALE_TRANSFORM, Distance(250, 0, 1, 200, 100), {}, 0,
         ScaleIs(0.0f)},
        {"a negative far distance takes the engine defaults (1, 0.55, 60, 10)", CONFIG_DISTANCESCALE_TRANSFORM,
         Distance(35, 0, 0, -5, 100), {}, 1, ScaleIs(0.775f)},
        {"settings 0 shows", CONFIG_SETTINGS_TRANSFORM, Selector(0, 0), {}, 1, Unchanged},
        {"settings 7 hides", CONFIG_SETTINGS_TRANSFORM, Selector(7, 0), {}, 0, Unchanged},
        {"settings 1: the first switch is never on", CONFIG_SETTINGS_TRANSFORM, Selector(1, 4), {}, 0, Unchanged},
        {"settings 2", CONFIG_SETTINGS_TRANSFORM, Selector(2, 4), {}, 1, Unchanged},
        {"settings 3 at quality 3", CONFIG_SETTINGS_TRANSFORM, Selector(3, 3), {}, 1, Unchanged},
        {"settings 3 at quality 2", CONFIG_SETTINGS_TRANSFORM, Selector(3, 2), {}, 0, Unchanged},
        {"settings 4 at quality 2", CONFIG_SETTINGS_TRANSFORM, Selector(4, 2), {}, 1, Unchanged},
        {"lod by distance, too far", CONFIG_LOD_TRANSFORM, Lod(1, true, 0, 2, -1), {}, 0, Unchanged},
        {"lod by distance, middle", CONFIG_LOD_TRANSFORM, Lod(1, true, 1, 0, -1), {}, 1, Unchanged},
        {"lod by the model level", CONFIG_LOD_TRANSFORM, Lod(2, false, 2, 1, -1), {}, 0, Unchanged},
        {"lod by the forced level", CONFIG_LOD_TRANSFORM, Lod(2, false, 0, 0, 2), {}, 1, Unchanged},
        {"visibility with its bit", CONFIG_VISIBILITY_TRANSFORM,
         [](CZQ3DConfigData& d, STransformWorld&) { static_cast<CTransformConfigData&>(d).m_Conditions = 4; },
         WithConditions(5), 1, Unchanged},
        {"visibility without its bit hides", CONFIG_VISIBILITY_TRANSFORM,
         [](CZQ3DConfigData& d, STransformWorld&) { static_cast<CTransformConfigData&>(d).m_Conditions = 4; },
         WithConditions(3), 0, Unchanged},
        {"render flags are ORed in", CONFIG_RENDERFLAG_TRANSFORM,
         [](CZQ3DConfigData& d, STransformWorld&) { static_cast<CRenderFlagTransformConfigData&>(d).m_Flags = 0x90; },
         {}, 1, [](const CRenderObjectState& s) { EXPECT_EQ(s.m_RenderFlags, 0x90u); }},
        {"a failing gate leaves the damage transform out", CONFIG_DAMAGE_TRANSFORM,
         [](CZQ3DConfigData& d, STransformWorld& w) {
             // Damage 10 is below the start of 100 and would hide the object by itself, so the
             // expected result of 1 can only come from the transform being skipped.
             Damage(100, 200, 1.0f, 0.5f)(d, w);
             // The incoming state has no condition bits, so a mask of 2 cannot match. For this
             // type a closed gate means the state passes through, whereas a visibility transform
             // hides.
             static_cast<CTransformConfigData&>(d).m_Conditions = 2;
         },
         WithDamage(10), 1, ScaleIs(1.0f)},
        {"an empty colour transform writes white", CONFIG_COLOR_TRANSFORM, none, {}, 1,
         [](const CRenderObjectState& s) { ColourIs(0xFFFFFFFFu, s); }},
        {"an orientation under a quarter turn about y", CONFIG_ORIENTATION_TRANSFORM,
         [](CZQ3DConfigData& d, STransformWorld&) {
             auto& data = static_cast<COrientationTransformConfigData&>(d);
             data.m_Position[0] = 1.0f;
         },
         [] {
             CRenderObjectState s;
             D3DXQUATERNION q;
             const D3DXVECTOR3 y(0, 1, 0);
             // A quarter turn about y carries +x to -z.
             D3DXQuaternionRotationAxis(&q, &y, 1.5707963f);
             s.m_Rotation[0] = q.x;
             s.m_Rotation[1] = q.y;
             s.m_Rotation[2] = q.z;
             s.m_Rotation[3] = q.w;
             s.m_Scale = 2.0f;
             return s;
         }(),
         1,
         [](const CRenderObjectState& s) {
             EXPECT_NEAR(s.m_Position[0], 0.0f, 1e-5f);
             EXPECT_NEAR(s.m_Position[1], 0.0f, 1e-5f);
             // The node's own offset (1, 0, 0) is turned by the incoming rotation to (0, 0, -1)
             // and then multiplied by the incoming scale of 2.
             EXPECT_NEAR(s.m_Position[2], -2.0f, 1e-5f);
             // The node's own scale is left at its default of 1, so the incoming 2 comes through
             // unchanged.
             EXPECT_NEAR(s.m_Scale, 2.0f, 1e-6f);
         }},
        {"a bone link without a model leaves the state", CONFIG_BONELINK_TRANSFORM, none, {}, 1, Unchanged},
    };
    STransformWorld w;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // All rows share one world, so level, distance and settings are reset before each setup;
        // otherwise a row would see what an earlier one left behind.
        w.root.m_Level = 0;
        w.root.m_CameraDistance = 0.0f;
        w.settings.Apply(RenderSettingsRecord {});
        CTransformConfig* node = nullptr;
        CZQ3DConfigData* data = w.Make<CZQ3DConfigData>(c.m_Type, node);
        ASSERT_TRUE(node && data);
        c.m_Setup(*data, w);
        // The table is const and ApplyTransform writes into its argument, so each row works on a
        // copy.
        CRenderObjectState state = c.m_In;
        EXPECT_EQ(node->ApplyTransform(state), c.m_Result);
        c.m_Check(state);
    }
}

// Without the clamp, 2.5 or -1 would not fit in eight bits and would spill into neighbouring
// channels or wrap.
TEST(TransformTypes, ColourChannelsOutsideTheRangeAreClampedBeforePacking)
{
    STransformWorld w;
    CTransformConfig* node = nullptr;
    auto* data = w.Make<CColorTransformConfigData>(CONFIG_COLOR_TRANSFORM, node);
    SColorTransformState state;
    state.m_Color[0] = 2.5f;
    state.m_Color[1] = -1.0f;
    state.m_Color[2] = 0.5f;
    state.m_Color[3] = 1.0f;
    data->m_States.push_back(state);
    CRenderObjectState record;
    ASSERT_EQ(node->ApplyTransform(record), 1);
    // The packed order is alpha, red, green, blue. Red 2.5 becomes 1 and so FF, green -1 becomes
    // 00, and blue 0.5 * 255 = 127.5 is cut down to 127, which is 7F.
    EXPECT_EQ(record.m_Colour, 0xFFFF007Fu);
}

// The node remembers its current colour between calls, so the calls in this test form one sequence
// and their order matters.
TEST(TransformTypes, TheColourFadesOverFrameTimesAndSwitchesAtOnceToATimelessState)
{
    STransformWorld w;
    CTransformConfig* node = nullptr;
    auto* data = w.Make<CColorTransformConfigData>(CONFIG_COLOR_TRANSFORM, node);
    // States pushed straight into the vector do not update the data's combined condition mask, so
    // it is set by hand to match the red state.
    data->m_Conditions = 1;
    SColorTransformState red;
    red.m_Color[1] = red.m_Color[2] = 0.0f;
    red.m_Time = 2.0f;
    red.m_Condition = 1;
    data->m_States.push_back(red);
    // The second state has no condition, no fade time and the default white, which makes it the
    // fallback when the red state's bit is missing.
    data->m_States.push_back(SColorTransformState {});
    // Frame time is in milliseconds and fade time in seconds: each call advances the two-second
    // fade by 0.5 / 2 = 0.25. The fifth call checks that the colour stays at its target once it is
    // reached.
    w.world.engine.m_FrameTime = 500;
    // Green and blue fall from 1 toward 0 over two seconds: 3/4, 2/3 of that, ...
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float channel : expected) {
        CRenderObjectState record = WithConditions(1);
        ASSERT_EQ(node->ApplyTransform(record), 1);
        // Uses the same truncation as the packing: 0.75 * 255 = 191.25 gives 191, or BF, and so
        // the colour FFFFBFBF.
        const uint32 byte = static_cast<uint32>(channel * 255.0f);
        EXPECT_EQ(record.m_Colour, 0xFFFF0000u | (byte << 8) | byte);
    }
    // Without the condition bit the red state no longer matches. The fallback has no fade time, so
    // a single call goes from full red to white.
    CRenderObjectState plain = WithConditions(0);
    ASSERT_EQ(node->ApplyTransform(plain), 1);
    EXPECT_EQ(plain.m_Colour, 0xFFFFFFFFu);

    // A lower colour transform without "apply always" leaves the colour.
    CTransformConfig* lower = nullptr;
    w.Make<CColorTransformConfigData>(CONFIG_COLOR_TRANSFORM, lower);
    CRenderObjectState written;
    written.m_Colour = 0x12345678u;
    // Setting the top bit by hand imitates a colour written higher up. Without it, this empty
    // transform would write white.
    written.m_RenderFlags = 0x80000000u;
    EXPECT_EQ(lower->ApplyTransform(written), 1);
    EXPECT_EQ(written.m_Colour, 0x12345678u);
}

// The angle is built up from the time between calls, so the node needs one call to start its clock
// before a later one can turn anything.
TEST(TransformTypes, TheAnimationSpinsInTheLocalFrameAndWrapsBelowAFullTurn)
{
    STransformWorld w;
    CTransformConfig* node = nullptr;
    auto* data = w.Make<CAnimationTransformConfigData>(CONFIG_ANIMATION_TRANSFORM, node);
    data->m_Rotation[1] = 3.14159f;
    // The total time is in milliseconds. The first call only records it, which is why the angle is
    // still zero although a second has already passed.
    w.world.engine.m_TotalTime = 1000;
    CRenderObjectState first;
    ASSERT_EQ(node->ApplyTransform(first), 1);
    EXPECT_EQ(static_cast<CAnimationTransformConfig*>(node)->m_Angles[1], 0.0f);

    // Incoming: a quarter turn about x. After 2.5 s the angle is 2.5 pi - 2 pi.
    D3DXQUATERNION incoming;
    const D3DXVECTOR3 x(1, 0, 0);
    const D3DXVECTOR3 y(0, 1, 0);
    // The incoming turn is about x and the spin about y. The two do not commute, so multiplying in
    // the wrong order would fail the checks below.
    D3DXQuaternionRotationAxis(&incoming, &x, 1.5707963f);
    CRenderObjectState record;
    std::memcpy(record.m_Rotation, &incoming, sizeof(record.m_Rotation));
    w.world.engine.m_TotalTime = 3500;
    ASSERT_EQ(node->ApplyTransform(record), 1);
    const float angle = static_cast<CAnimationTransformConfig*>(node)->m_Angles[1];
    // 2.5 seconds at 3.14159 radians per second is 7.853975; one full turn of 6.2831855 is taken
    // off, leaving about 1.5708.
    EXPECT_NEAR(angle, std::fmod(3.14159f * 2.5f, 6.2831855f), 1e-4f);
    EXPECT_LT(angle, 6.2831855f);
    D3DXQUATERNION spin;
    D3DXQuaternionRotationAxis(&spin, &y, angle);
    D3DXQUATERNION want;
    // D3DXQuaternionMultiply applies its first argument first, so the spin acts in the object's
    // local frame and the incoming rotation follows.
    D3DXQuaternionMultiply(&want, &spin, &incoming);
    EXPECT_NEAR(record.m_Rotation[0], want.x, 1e-5f);
    EXPECT_NEAR(record.m_Rotation[1], want.y, 1e-5f);
    EXPECT_NEAR(record.m_Rotation[2], want.z, 1e-5f);
    EXPECT_NEAR(record.m_Rotation[3], want.w, 1e-5f);

    // A property write restarts the spin.
    const float speed = 2.0f;
    // The write goes through the node, not its data, because the angles and the last update time
    // that it resets live in the node.
    EXPECT_TRUE(node->SetProperty(79, reinterpret_cast<const uint8*>(&speed), 4));
    EXPECT_EQ(static_cast<CAnimationTransformConfig*>(node)->m_Angles[1], 0.0f);
    EXPECT_EQ(static_cast<CAnimationTransformConfig*>(node)->m_LastUpdate, 0u);
}

TEST(TransformTypes, TheOrientationTurnsByItsOwnRotationThenTheIncomingOne)
{
    STransformWorld w;
    CTransformConfig* node = nullptr;
    auto* data = w.Make<COrientationTransformConfigData>(CONFIG_ORIENTATION_TRANSFORM, node);
    D3DXQUATERNION own;
    D3DXQUATERNION incoming;
    // The axes need not have unit length, because D3DXQuaternionRotationAxis normalises them.
    const D3DXVECTOR3 axisA(0.3f, 0.8f, 0.1f);
    const D3DXVECTOR3 axisB(1.0f, 0.0f, 0.5f);
    D3DXQuaternionRotationAxis(&own, &axisA, 0.7f);
    D3DXQuaternionRotationAxis(&incoming, &axisB, -1.1f);
    std::memcpy(data->m_Rotation, &own, 16);
    data->m_Scale = 3.0f;
    CRenderObjectState record;
    std::memcpy(record.m_Rotation, &incoming, 16);
    record.m_Scale = 0.5f;
    ASSERT_EQ(node->ApplyTransform(record), 1);
    D3DXQUATERNION want;
    D3DXQuaternionMultiply(&want, &own, &incoming);
    EXPECT_NEAR(record.m_Rotation[0], want.x, 1e-6f);
    EXPECT_NEAR(record.m_Rotation[1], want.y, 1e-6f);
    EXPECT_NEAR(record.m_Rotation[2], want.z, 1e-6f);
    EXPECT_NEAR(record.m_Rotation[3], want.w, 1e-6f);
    // Scales multiply: the node's own 3 times the incoming 0.5.
    EXPECT_NEAR(record.m_Scale, 1.5f, 1e-6f);

    // 64 adds, 65 turns further, 66 scales further; none of them reads back.
    const float add[3] = {1, 2, 3};
    // The values are chosen so that replacing and combining differ: scale 3 times 0.5 gives 1.5,
    // where a plain write would leave 0.5.
    const float half = 0.5f;
    EXPECT_TRUE(data->SetProperty(64, reinterpret_cast<const uint8*>(add), 12));
    EXPECT_TRUE(data->SetProperty(65, reinterpret_cast<const uint8*>(&incoming), 16));
    EXPECT_TRUE(data->SetProperty(66, reinterpret_cast<const uint8*>(&half), 4));
    EXPECT_EQ(data->m_Position[2], 3.0f);
    EXPECT_NEAR(data->m_Rotation[3], want.w, 1e-6f);
    EXPECT_EQ(data->m_Scale, 1.5f);
    uint32 size = 0;
    const uint8* value = nullptr;
    EXPECT_FALSE(data->GetProperty(64, size, value));
}

// A property id keeps the property number in its low 16 bits and, for colour states, the index of
// the state in the high 16 bits.
TEST(TransformTypes, PropertiesHaveTheirSizesAndTheColourStatesTheirIndexBits)
{
    STransformWorld w;
    CTransformConfig* node = nullptr;
    struct SProperty
    {
        int32 m_Type;
        int32 m_Id;
        uint32 m_Size;
    };
    const SProperty properties[] = {
        {CONFIG_LOD_TRANSFORM, 76, 4},          {CONFIG_LOD_TRANSFORM, 77, 1},
        {CONFIG_ANIMATION_TRANSFORM, 78, 12},   {CONFIG_ANIMATION_TRANSFORM, 79, 4},
        {CONFIG_SETTINGS_TRANSFORM, 75, 4},     {CONFIG_DAMAGE_TRANSFORM, 54, 1},
        {CONFIG_DAMAGE_TRANSFORM, 55, 1},       {CONFIG_DAMAGE_TRANSFORM, 56, 4},
        {CONFIG_DAMAGE_TRANSFORM, 57, 4},       {CONFIG_BONELINK_TRANSFORM, 58, 4},
        {CONFIG_BONELINK_TRANSFORM, 59, 4},     {CONFIG_BONELINK_TRANSFORM, 60, 4},
        {CONFIG_ORIENTATION_TRANSFORM, 61, 12}, {CONFIG_ORIENTATION_TRANSFORM, 62, 16},
        {CONFIG_ORIENTATION_TRANSFORM, 63, 4},  {CONFIG_DISTANCESCALE_TRANSFORM, 53, 24},
        {CONFIG_RENDERFLAG_TRANSFORM, 80, 4},   {CONFIG_COLOR_TRANSFORM, 71, 4},
        {CONFIG_COLOR_TRANSFORM, 74, 1},        {CONFIG_VISIBILITY_TRANSFORM, 52, 4},
    };
    // Each property must report its size, refuse a write one byte short and accept one of exact
    // size. For one-byte properties the short write has size zero.
    for (const SProperty& p : properties) {
        SCOPED_TRACE(p.m_Id);
        CZQ3DConfigData* data = w.Make<CZQ3DConfigData>(p.m_Type, node);
        uint32 size = 0;
        const uint8* value = nullptr;
        ASSERT_TRUE(data->GetProperty(p.m_Id, size, value));
        EXPECT_EQ(size, p.m_Size);
        // Large enough for the biggest entry, the 24 bytes of property 53.
        uint8 buffer[24] = {};
        // Property 71 can be read but not written, so even a write of the right size is refused.
        if (p.m_Id != 71) {
            EXPECT_FALSE(data->SetProperty(p.m_Id, buffer, p.m_Size - 1));
            EXPECT_TRUE(data->SetProperty(p.m_Id, buffer, p.m_Size));
        } else {
            EXPECT_FALSE(data->SetProperty(p.m_Id, buffer, p.m_Size));
        }
        // An unknown id is refused, while 51 is accepted by each type in the table.
        EXPECT_FALSE(data->SetProperty(99, buffer, 4));
        EXPECT_TRUE(data->SetProperty(51, buffer, 4));
    }
    // 53 is matched on the whole id.
    auto* distance = w.Make<CDistanceScaleTransformConfigData>(CONFIG_DISTANCESCALE_TRANSFORM, node);
    const float values[6] = {0, 1, 20, 10, 0, 0};
    // Index bits in the upper half make this a different id, so the write is refused instead of
    // being taken as property 53.
    EXPECT_FALSE(distance->SetProperty(53 | 0x10000, reinterpret_cast<const uint8*>(values), 24));
    ASSERT_TRUE(distance->SetProperty(53, reinterpret_cast<const uint8*>(values), 24));
    // Slots 4 and 5 receive the squares of slots 2 and 3, 20 * 20 and 10 * 10, in place of the
    // zeros passed in, so they can be compared with the squared camera distance.
    EXPECT_EQ(distance->m_Values[4], 400.0f);
    EXPECT_EQ(distance->m_Values[5], 100.0f);

    auto* colour = w.Make<CColorTransformConfigData>(CONFIG_COLOR_TRANSFORM, node);
    // Property 72 appends a default state and needs no value; two writes give the indices 0 and 1.
    EXPECT_TRUE(colour->SetProperty(72, nullptr, 0));
    EXPECT_TRUE(colour->SetProperty(72, nullptr, 0));
    const uint32 condition = 6;
    // Writes the condition of state 1 alone. The data's own mask is then rebuilt as the OR of the
    // states' conditions, 0 | 6 = 6.
    EXPECT_TRUE(colour->SetProperty(69 | (1 << 16), reinterpret_cast<const uint8*>(&condition), 4));
    EXPECT_EQ(colour->m_Conditions, 6u);
    EXPECT_EQ(colour->m_States[1].m_Condition, 6u);
    EXPECT_EQ(colour->m_States[0].m_Condition, 0u);
    // Starts at 7 so that the zero expected below must have been written by the call.
    uint32 size = 7;
    const uint8* value = nullptr;
    // State 5 does not exist. The read still succeeds but reports size zero, so a caller has to
    // check the size before using the value.
    EXPECT_TRUE(colour->GetProperty(67 | (5 << 16), size, value));
    EXPECT_EQ(size, 0u);
    // A write to a missing state is accepted as well, but it adds nothing: the count after the
    // removal below is 1.
    EXPECT_TRUE(colour->SetProperty(68 | (5 << 16), reinterpret_cast<const uint8*>(&condition), 4));
    // Removes state 1, the one that held condition 6, so the rebuilt mask drops back to 0.
    EXPECT_TRUE(colour->SetProperty(73 | (1 << 16), nullptr, 0));
    EXPECT_EQ(colour->m_States.size(), 1u);
    EXPECT_EQ(colour->m_Conditions, 0u);
}

TEST(TransformTypes, EveryTypeReadsAndWritesItsMembersInBothForms)
{
    // The order of these children fixes the indices used below, where each element is cast without
    // a check; a new entry belongs at the end, or the indices must move with it. The settings tag
    // has no m_ prefix, unlike the other tags. The last child is empty and tests the defaults.
    const std::string transforms =
        ConfigChild("LOD_TRANSFORM", "<m_MinLODLevel>2</m_MinLODLevel><m_IsDistanceDependent>1</m_IsDistanceDependent>"
                                     "<m_Conditions>3</m_Conditions>") +
        ConfigChild("ANIMATION_TRANSFORM", "<m_Rotation.x>0.5</m_Rotation.x><m_Rotation.y>1.5</m_Rotation.y>"
                                           "<m_Rotation.z>2.5</m_Rotation.z><m_RotationSpeed>4</m_RotationSpeed>") +
        ConfigChild("SETTINGS_TRANSFORM", "<SettingsTransformer>3</SettingsTransformer>") +
        ConfigChild("DAMAGE_TRANSFORM", "<m_StartDamage>10</m_StartDamage><m_EndDamage>200</m_EndDamage>"
                                        "<m_StartScale>0.9</m_StartScale><m_EndScale>0.7</m_EndScale>") +
        ConfigChild("COLOR_TRANSFORM", "<m_ApplyAlways>1</m_ApplyAlways><m_State><m_Color.r>0.25</m_Color.r>"
                                       "<m_Time>2</m_Time><m_Condition>8</m_Condition><m_Multiply>1</m_Multiply>"
                                       "</m_State><m_State><m_Color.g>0.5</m_Color.g></m_State>"
                                       "<m_Conditions>1</m_Conditions>") +
        ConfigChild("BONELINK_TRANSFORM", "<m_ModelID>1</m_ModelID><m_SkeletonID>2</m_SkeletonID><m_BoneID>3</m_BoneID>") +
        ConfigChild("ORIENTATION_TRANSFORM", "<m_Position.x>1</m_Position.x><m_Position.z>-2</m_Position.z>"
                                             "<m_Rotation.y>0.6</m_Rotation.y><m_Rotation.w>0.8</m_Rotation.w>"
                                             "<m_Scale>0.5</m_Scale>") +
        ConfigChild("VISIBILITY_TRANSFORM", "<m_Conditions>16</m_Conditions>") +
        ConfigChild("DISTANCESCALE_TRANSFORM", "<m_ScaleStart>0</m_ScaleStart><m_ScaleEnd>1</m_ScaleEnd>"
                                               "<m_DistanceStart>200</m_DistanceStart><m_DistanceEnd>100</m_DistanceEnd>") +
        ConfigChild("RENDERFLAG_TRANSFORM", "<m_Flags>4096</m_Flags>") + ConfigChild("COLOR_TRANSFORM");
    const std::string text =
        RootFile(List("m_Models", ConfigChild("MODEL", "<m_FileName>none.gr2</m_FileName>" +
                                                            List("m_Transformer", transforms))));
    // The same content is read once as text and once as binary, each in a new world, so both
    // readers must give identical members.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        SConfigWorld world;
        CRootConfig* root = ReadInForm(world, "transforms", text, binary);
        ASSERT_TRUE(root);
        ASSERT_TRUE(world.Settle());
        const auto* model = static_cast<const CConfigTransformData*>(root->GetRootData()->GetRootListChild(0, CONFIG_MODEL));
        ASSERT_TRUE(model);
        const std::vector<CZQ3DConfigData*>& t = model->m_Transformer;
        ASSERT_EQ(t.size(), 11u);
        const auto& lod = *static_cast<CLODTransformConfigData*>(t[0]);
        EXPECT_EQ(lod.m_MinLODLevel, 2);
        EXPECT_TRUE(lod.m_IsDistanceDependent);
        EXPECT_EQ(lod.m_Conditions, 3u);
        const auto& spin = *static_cast<CAnimationTransformConfigData*>(t[1]);
        EXPECT_EQ(spin.m_Rotation[2], 2.5f);
        EXPECT_EQ(spin.m_RotationSpeed, 4.0f);
        EXPECT_EQ(static_cast<CSettingsTransformConfigData*>(t[2])->m_SettingsTransformer, 3);
        const auto& damage = *static_cast<CDamageTransformConfigData*>(t[3]);
        EXPECT_EQ(damage.m_StartDamage, 10);
        EXPECT_EQ(damage.m_EndDamage, 200);
        EXPECT_FLOAT_EQ(damage.m_EndScale, 0.7f);
        const auto& colour = *static_cast<CColorTransformConfigData*>(t[4]);
        EXPECT_TRUE(colour.m_ApplyAlways);
        ASSERT_EQ(colour.m_States.size(), 2u);
        EXPECT_EQ(colour.m_States[0].m_Color[0], 0.25f);
        // The file gives only red for this state, so green must keep its default of 1.
        EXPECT_EQ(colour.m_States[0].m_Color[1], 1.0f);
        EXPECT_EQ(colour.m_States[0].m_Condition, 8u);
        EXPECT_TRUE(colour.m_States[0].m_Multiply);
        EXPECT_EQ(colour.m_States[1].m_Color[1], 0.5f);
        // The file's mask is kept, not the states' OR.
        EXPECT_EQ(colour.m_Conditions, 1u);
        const auto& bone = *static_cast<CBoneLinkTransformConfigData*>(t[5]);
        EXPECT_EQ(bone.m_ModelID, 1);
        EXPECT_EQ(bone.m_BoneID, 3);
        const auto& orientation = *static_cast<COrientationTransformConfigData*>(t[6]);
        EXPECT_EQ(orientation.m_Position[2], -2.0f);
        EXPECT_FLOAT_EQ(orientation.m_Rotation[3], 0.8f);
        EXPECT_EQ(orientation.m_Scale, 0.5f);
        EXPECT_EQ(static_cast<CTransformConfigData*>(t[7])->m_Conditions, 16u);
        const auto& distance = *static_cast<CDistanceScaleTransformConfigData*>(t[8]);
        EXPECT_EQ(distance.m_Values[2], 200.0f);
        // Reading from a file derives the squares too, as the property write does: 200 gives 40000
        // and 100 gives 10000.
        EXPECT_EQ(distance.m_Values[4], 40000.0f);
        EXPECT_EQ(distance.m_Values[5], 10000.0f);
        EXPECT_EQ(static_cast<CRenderFlagTransformConfigData*>(t[9])->m_Flags, 4096u);
        const auto& empty = *static_cast<CColorTransformConfigData*>(t[10]);
        EXPECT_FALSE(empty.m_ApplyAlways);
        EXPECT_TRUE(empty.m_States.empty());
        for (CZQ3DConfigData* node : t)
            EXPECT_TRUE(node->IsLoaded());
        world.manager->ReleaseConfig(root);
    }
}

// A bone link names its model by position in the root's list, so reordering that list has to
// rewrite the stored positions, or a link would end up on another model.
TEST(TransformTypes, AModelSwapCarriesTheBoneLinksAndTheLinkFollowsPropertyWrites)
{
    const auto link = [](int32 model) {
        return List("m_Transformer",
                    ConfigChild("BONELINK_TRANSFORM", "<m_ModelID>" + std::to_string(model) + "</m_ModelID>"));
    };
    const std::string text = RootFile(
        List("m_Models", ConfigChild("MODEL") + ConfigChild("MODEL") + ConfigChild("MODEL")) +
        List("m_Clothes", ConfigChild("CLOTH", link(2))) + List("m_Effects", ConfigChild("EFFECT", link(1))));
    SConfigWorld world;
    CRootConfig* root = ReadInForm(world, "bones", text, false);
    ASSERT_TRUE(root);
    ASSERT_TRUE(world.Settle());
    CRootConfigData* data = root->GetRootData();
    // Gives the stored model index of the first transform on the first child of the given kind. It
    // reads the data afresh each time, so it sees what a swap has rewritten.
    const auto modelOf = [&](int32 kind) {
        auto* bearer = static_cast<CConfigTransformData*>(data->GetRootListChild(0, kind));
        return static_cast<CBoneLinkTransformConfigData*>(bearer->m_Transformer[0])->m_ModelID;
    };
    // Swapping 0 and 2 must turn the cloth's link from 2 into 0. The effect links to 1, which is
    // not part of the swap, and must stay.
    ASSERT_TRUE(data->SwapRootListChildren(CONFIG_MODEL, 0, 2));
    EXPECT_EQ(modelOf(CONFIG_CLOTH), 0);
    EXPECT_EQ(modelOf(CONFIG_EFFECT), 1);
    // The same swap with its arguments reversed brings the cloth's link back to 2, which the
    // runtime check below depends on.
    ASSERT_TRUE(data->SwapRootListChildren(CONFIG_MODEL, 2, 0));
    EXPECT_EQ(modelOf(CONFIG_CLOTH), 2);

    // The runtime link: the root's model at that position, none past the list.
    auto* cloth = static_cast<CConfigTransform*>(root->GetChild(0, CONFIG_CLOTH));
    ASSERT_TRUE(cloth && cloth->m_Transformers.size() == 1);
    auto* bone = static_cast<CBoneLinkTransformConfig*>(cloth->m_Transformers[0]);
    EXPECT_EQ(bone->m_pModel, root->GetChild(2, CONFIG_MODEL));
    // The list has three models at positions 0 to 2, so 3 is the first position past the end.
    const int32 beyond = 3;
    // Written through the node so that its model pointer is looked up again at once. An index past
    // the end is still accepted and leaves the pointer null.
    EXPECT_TRUE(bone->SetProperty(58, reinterpret_cast<const uint8*>(&beyond), 4));
    EXPECT_EQ(bone->m_pModel, nullptr);
    const int32 first = 0;
    EXPECT_TRUE(bone->SetProperty(58, reinterpret_cast<const uint8*>(&first), 4));
    // A valid index after an invalid one restores the link, so the null pointer is not a lasting
    // state.
    EXPECT_EQ(bone->m_pModel, root->GetChild(0, CONFIG_MODEL));
    // No model object yet: the state passes unchanged.
    CRenderObjectState state;
    EXPECT_EQ(bone->ApplyTransform(state), 1);
    Unchanged(state);
    world.manager->ReleaseConfig(root);
}
