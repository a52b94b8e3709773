// The render engine's light record: its reset values, the range from the
// attenuation and the bounds that follow a change only.

#include "render/core/RenderCommands.h"
#include "render/effects/LightManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Starts from the description of a new CLight, so fields not set here keep their reset values. The
// three coordinates differ, which makes a mixed-up axis show in the bounds.
SLightDescription White(float a0, float a1, float a2)
{
    CLight light;
    SLightDescription description = light.m_Description;
    description.m_Type = CLight::LT_POINT;
    const float position[3] = {10.0f, 20.0f, 30.0f};
    std::memcpy(description.m_Position, position, sizeof(position));
    description.m_Attenuation0 = a0;
    description.m_Attenuation1 = a1;
    description.m_Attenuation2 = a2;
    return description;
}

// Reaches fields by byte offset. The offset must leave four bytes within the description, as
// nothing checks it.
void SetFloat(SLightDescription& description, size_t offset, float value)
{
    std::memcpy(reinterpret_cast<uint8*>(&description) + offset, &value, sizeof(value));
}

// Reads the raw word, so a field can be checked for all bits zero or as an integer, whichever type
// it is declared with.
int32 WordAt(const SLightDescription& description, size_t offset)
{
    int32 word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8*>(&description) + offset, sizeof(word));
    return word;
}

// For comparing floats bit by bit, where EXPECT_FLOAT_EQ would accept neighbouring values.
uint32 Bits(float value)
{
    uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

TEST(LightRecordTest, AResetRecordHoldsTheResetValues)
{
    CLight light;
    // Flags, range and one bound are changed first; otherwise the test would pass even if
    // ResetLight did nothing.
    light.m_Flags = 3;
    light.m_Description.m_Range = 9.0f;
    light.m_BoundsMax[1] = 4.0f;
    light.ResetLight();
    EXPECT_EQ(light.m_pManager, nullptr);
    EXPECT_EQ(light.m_Flags, 0u);
    const SLightDescription& d = light.m_Description;
    EXPECT_EQ(d.m_Type, 1);
    for (int32 i = 0; i < 4; ++i) {
        EXPECT_EQ(d.m_Diffuse[i], 1.0f);
        EXPECT_EQ(d.m_Ambient[i], 0.0f);
        EXPECT_EQ(WordAt(d, 60 + 4 * static_cast<size_t>(i)), 0) << "specular";
    }
    for (size_t offset : {size_t(4), size_t(8), size_t(12), size_t(16), size_t(80), size_t(84)})
        EXPECT_EQ(WordAt(d, offset), 0) << offset;
    EXPECT_EQ(d.m_Range, 0.0f);
    EXPECT_EQ(light.GetDescriptionFloat(CLight::kFalloffOffset), 1.0f);
    // The camera binding is stored as the integer 1, not as 1.0f, whose bits would differ.
    EXPECT_EQ(WordAt(d, CLight::kBoundOffset), 1);
    EXPECT_TRUE(light.IsBoundToCamera());
    EXPECT_EQ(d.m_Attenuation0, 1.0f);
    EXPECT_EQ(d.m_Attenuation1, 0.0f);
    EXPECT_EQ(d.m_Attenuation2, 0.0f);
    EXPECT_EQ(light.m_BoundsMax[1], 0.0f);
}

// The range is the distance at which brightness / (a0 + a1 r + a2 r²) falls to 0.05. For white
// light, linear only gives (1 - 0.05) / 0.05 = 19 and quadratic only its square root, about 4.36;
// both terms together need the quadratic formula and give about 3.89. With a constant term alone
// the light never fades, and the range is set to 0.
TEST(LightRecordTest, TheRangeFollowsTheAttenuationAndTheBoundsItsPosition)
{
    struct Case
    {
        const char* m_Name;
        float m_Attenuation[3];
        float m_Diffuse;
        float m_Range;
    };
    const Case cases[] = {
        {"quadratic only", {1, 0, 1}, 1.0f, std::sqrt(19.0f)},
        {"constant only", {1, 0, 0}, 1.0f, 0.0f},
        {"linear only", {1, 1, 0}, 1.0f, 19.0f},
        {"linear and quadratic", {1, 1, 1}, 1.0f, (std::sqrt(0.2f - 0.01f + 0.0025f) - 0.05f) / 0.1f},
        // A light too dim for its constant term reaches nowhere, never NaN.
        {"dim, quadratic only", {1, 0, 1}, 0.01f, 0.0f},
        {"dim, linear and quadratic", {1, 1, 1}, 0.01f, 0.0f},
    };
    for (const Case& c : cases) {
        SLightDescription description = White(c.m_Attenuation[0], c.m_Attenuation[1], c.m_Attenuation[2]);
        for (int32 i = 0; i < 3; ++i)
            description.m_Diffuse[i] = c.m_Diffuse;
        CLight light;
        EXPECT_EQ(light.SetLightDescription(description), &light);
        light.ComputeLightRange();
        EXPECT_NEAR(light.m_Description.m_Range, c.m_Range, 1e-4f) << c.m_Name;
        EXPECT_FALSE(std::isnan(light.m_Description.m_Range)) << c.m_Name;
        // Changing the light only marks the bounds stale; UpdateLightBounds recomputes them and
        // clears the mark.
        EXPECT_EQ(light.m_Flags & CLight::kFlagBoundsStale, CLight::kFlagBoundsStale) << c.m_Name;
        light.UpdateLightBounds();
        EXPECT_EQ(light.m_Flags, 0u) << c.m_Name;
        const float range = light.m_Description.m_Range;
        for (int32 i = 0; i < 3; ++i) {
            // The bounds are a cube around the position, range units to each side. With a range of
            // 0 it shrinks to the point itself.
            EXPECT_EQ(light.m_BoundsMin[i], light.GetPosition()[i] - range) << c.m_Name;
            EXPECT_EQ(light.m_BoundsMax[i], light.GetPosition()[i] + range) << c.m_Name;
        }
    }
}

TEST(LightRecordTest, SettingADescriptionCopiesAllValuesAndNormalisesTheDirection)
{
    SLightDescription description = White(1, 0, 1);
    // The direction (3, 0, 4) has length 5, so it must come out as (0.6, 0, 0.8).
    description.m_Direction[0] = 3.0f;
    description.m_Direction[2] = 4.0f;
    SetFloat(description, CLight::kThetaOffset, 0.5f);
    // 0.0f has all its bits zero, so it also clears the field when that is read as an integer.
    SetFloat(description, CLight::kBoundOffset, 0.0f);
    description.m_Range = 77.0f;
    CLight light;
    light.SetLightDescription(description);
    EXPECT_FLOAT_EQ(light.m_Description.m_Direction[0], 0.6f);
    EXPECT_FLOAT_EQ(light.m_Description.m_Direction[2], 0.8f);
    EXPECT_EQ(light.m_Description.m_Range, 77.0f) << "the range waits for ComputeLightRange";
    EXPECT_EQ(light.GetSpotAngle(), 0.5f);
    EXPECT_FALSE(light.IsBoundToCamera());
}

TEST(LightRecordTest, UpdateLightBoundsDoesNothingUntilAChange)
{
    CLight light;
    light.SetLightDescription(White(1, 1, 0))->ComputeLightRange();
    light.UpdateLightBounds();
    // Linear attenuation gives range 19, and the x position is 10: 10 + 19 = 29.
    EXPECT_FLOAT_EQ(light.m_BoundsMax[0], 29.0f);
    // Offset 4 is the x position. Writing to the record directly sets no stale flag, so the next
    // UpdateLightBounds keeps the old box.
    SetFloat(light.m_Description, 4, 100.0f);
    light.m_Description.m_Range = 1.0f;
    light.UpdateLightBounds();
    EXPECT_FLOAT_EQ(light.m_BoundsMax[0], 29.0f) << "no change was set";
    light.ComputeLightRange();
    light.UpdateLightBounds();
    // ComputeLightRange replaces the hand-written range of 1 with 19 again and marks the bounds
    // stale: 100 + 19 = 119.
    EXPECT_FLOAT_EQ(light.m_BoundsMax[0], 119.0f);
}

// With no constant term and a linear term of 1 the range is simply brightness / 0.05, so a
// difference in the brightness's last bit can carry through to the range.
TEST(LightRecordTest, TheBrightnessMultipliesByTheNearestFloatToAThird)
{
    // A diffuse sum of 0.01: times 0.33333334 and over 3 differ in the last bit.
    SLightDescription description = White(0, 1, 0);
    description.m_Diffuse[0] = 0.01f;
    description.m_Diffuse[1] = 0.0f;
    description.m_Diffuse[2] = 0.0f;
    CLight light;
    light.SetLightDescription(description)->ComputeLightRange();
    // volatile makes each result be stored and read back as a float, so the compiler can't fold
    // the sums or carry extra precision that would hide the last bit.
    const volatile float sum = 0.01f;
    const volatile float multiplied = sum * 0.33333334f + 0.0f * 0.33333334f;
    const volatile float divided = sum / 3.0f;
    ASSERT_NE(Bits(multiplied), Bits(divided)) << "the fixture must tell the two apart";
    const volatile float expected = (multiplied - 0.05f * 0.0f) / (0.05f * 1.0f);
    EXPECT_EQ(Bits(light.m_Description.m_Range), Bits(expected));
}

TEST(LightRecordTest, TheManagerFilesALightByFreshBoundsAsItJoinsTheSet)
{
    CLightManager manager;
    CLight* light = manager.TakeLight();
    EXPECT_EQ(light->m_pManager, &manager);
    light->SetLightDescription(White(1, 1, 0))->ComputeLightRange();
    // ComputeLightRange alone leaves the box untouched, still at its reset value.
    EXPECT_EQ(light->m_BoundsMax[2], 0.0f) << "not filed yet";
    EXPECT_EQ(manager.SwitchOn(light), 1);
    // Equality with the one flag also shows that the stale mark is gone: SwitchOn refreshed the
    // bounds itself, giving z 30 + 19 = 49.
    EXPECT_EQ(light->m_Flags, CLight::kFlagInSet);
    EXPECT_FLOAT_EQ(light->m_BoundsMax[2], 49.0f);
    // The light leaves the set before its record is returned, so the set does not keep a record
    // that may be handed out again.
    EXPECT_EQ(manager.SwitchOff(light), 1);
    EXPECT_FALSE(light->IsLit());
    manager.ReturnLight(light);
    CLight* again = manager.TakeLight();
    // The pool hands out the same record, so the checks below see whether the old description and
    // flags were cleared.
    ASSERT_EQ(again, light);
    EXPECT_EQ(again->m_Description.m_Type, 1) << "a reused record starts reset";
    EXPECT_EQ(again->m_Flags, 0u);
}
