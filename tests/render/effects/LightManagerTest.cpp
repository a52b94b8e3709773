// The light manager without a device: registration of the sun, point and
// spot lights, the selection and folding of an object's point lights, and
// the per-object cache with its padding and reuse.

#include "render/effects/LightManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

namespace
{

// White, no ambient, attenuation 1 + 0.1 d^2: B(d) = 1 / (1 + 0.1 d^2),
// range sqrt(190).
SLightDescription Point(float x, float y, float z, float red = 1.0f, float green = 1.0f, float blue = 1.0f)
{
    SLightDescription light {};
    light.m_Type = CLight::LT_POINT;
    light.m_Position[0] = x;
    light.m_Position[1] = y;
    light.m_Position[2] = z;
    light.m_Diffuse[0] = red;
    light.m_Diffuse[1] = green;
    light.m_Diffuse[2] = blue;
    light.m_Diffuse[3] = 1.0f;
    light.m_Attenuation0 = 1.0f;
    light.m_Attenuation2 = 0.1f;
    return light;
}

class LightManagerTest : public ::testing::Test
{
protected:
    CLight* Add(const SLightDescription& description)
    {
        CLight* light = m_Lights.AllocateLight();
        light->SetLightDescription(description)->ComputeLightRange();
        EXPECT_EQ(m_Lights.AddLight(light), 1);
        return light;
    }
    std::vector<SLightEntry> Collect(int32 n)
    {
        std::vector<SLightEntry> result;
        m_Lights.CollectLights(m_Min, m_Max, result, n);
        return result;
    }
    static float B(float d) { return 1.0f / (1.0f + 0.1f * d * d); }

    CLightManager m_Lights;
    // The object's box: centre (1, 1, 1), half extents 1.
    const float m_Min[3] = {0.0f, 0.0f, 0.0f};
    const float m_Max[3] = {2.0f, 2.0f, 2.0f};
};

} // namespace

TEST_F(LightManagerTest, ASecondSunReplacesTheFirstWhichCanNoLongerBeRemoved)
{
    SLightDescription sun {};
    sun.m_Type = CLight::LT_DIRECTIONAL;
    sun.m_Direction[1] = -1.0f;
    CLight* first = m_Lights.AllocateLight();
    CLight* second = m_Lights.AllocateLight();
    first->SetLightDescription(sun);
    second->SetLightDescription(sun);
    EXPECT_EQ(m_Lights.AddLight(first), 1);
    EXPECT_EQ(m_Lights.AddLight(first), 0) << "registered twice";
    EXPECT_EQ(m_Lights.GetSun(), first);
    sun.m_Position[1] = 50.0f;
    second->SetLightDescription(sun);
    EXPECT_EQ(m_Lights.AddLight(second), 1);
    EXPECT_EQ(m_Lights.GetSun(), second);
    EXPECT_EQ(second->m_BoundsMax[1], 50.0f) << "its box follows its place as it joins";
    EXPECT_FALSE(first->IsRegistered());
    EXPECT_EQ(m_Lights.RemoveLight(first), 0);
    EXPECT_EQ(m_Lights.GetSun(), second);
    EXPECT_EQ(m_Lights.RemoveLight(second), 1);
    EXPECT_EQ(m_Lights.GetSun(), nullptr);
    EXPECT_EQ(m_Lights.GetChangeCounter(), 0u) << "suns do not count";
    EXPECT_EQ(m_Lights.AddLight(nullptr), 0);
    EXPECT_EQ(m_Lights.RemoveLight(nullptr), 0);

    EXPECT_EQ(m_Lights.AddLight(first), 1);
    EXPECT_EQ(m_Lights.Reset(), 1);
    EXPECT_EQ(m_Lights.GetSun(), nullptr);
}

TEST_F(LightManagerTest, SpotLightsAreAcceptedAndPointLightsWithoutRangeRefused)
{
    SLightDescription spot = Point(1, 1, 1);
    spot.m_Type = CLight::LT_SPOT;
    CLight* cone = m_Lights.AllocateLight();
    cone->SetLightDescription(spot)->ComputeLightRange();
    EXPECT_EQ(m_Lights.AddLight(cone), 1);
    EXPECT_EQ(m_Lights.GetTree().GetRoot(), nullptr) << "a spot light is in no tree";
    EXPECT_EQ(m_Lights.GetChangeCounter(), 0u);
    EXPECT_FALSE(cone->IsRegistered()) << "accepted, registered nowhere";
    EXPECT_EQ(m_Lights.RemoveLight(cone), 0);

    // Neither a linear nor a quadratic term: range 0, a point rectangle.
    SLightDescription constant = Point(1, 1, 1);
    constant.m_Attenuation2 = 0.0f;
    CLight* nowhere = m_Lights.AllocateLight();
    nowhere->SetLightDescription(constant)->ComputeLightRange();
    EXPECT_EQ(nowhere->m_Description.m_Range, 0.0f);
    EXPECT_EQ(m_Lights.AddLight(nowhere), 0);
    EXPECT_FALSE(nowhere->IsRegistered());
    EXPECT_EQ(m_Lights.GetChangeCounter(), 0u);

    CLight* point = Add(Point(1, 1, 1));
    EXPECT_EQ(m_Lights.GetChangeCounter(), 1u);
    EXPECT_NE(m_Lights.GetTree().GetRoot(), nullptr);
    EXPECT_EQ(m_Lights.GetPointLights(), std::vector<CLight*>({point}));
    // Returned while registered: it leaves the tree first.
    m_Lights.FreeLight(point);
    EXPECT_EQ(m_Lights.GetTree().GetRoot(), nullptr);
    EXPECT_EQ(m_Lights.GetChangeCounter(), 2u);
    EXPECT_TRUE(m_Lights.GetPointLights().empty());
    EXPECT_EQ(m_Lights.GetLiveLights().size(), 2u);
}

TEST_F(LightManagerTest, AtMostNCandidatesAreTakenAsTheyAreWithBrightnessOne)
{
    const CLight* east = Add(Point(5, 1, 1));
    const CLight* north = Add(Point(1, 1, 6));
    const CLight* far = Add(Point(7, 1, 1, 0, 0, 1));
    // High above: in the tree's rectangle, out of its range.
    Add(Point(1, 40, 1));
    for (int32 n : {4, 5}) {
        const std::vector<SLightEntry> result = Collect(n);
        ASSERT_EQ(result.size(), 3u) << n;
        std::set<float> xs;
        for (const SLightEntry& entry : result) {
            EXPECT_EQ(entry.m_Brightness, 1.0f) << n;
            xs.insert(entry.m_Position[0] * 100 + entry.m_Position[2]);
        }
        EXPECT_EQ(xs, std::set<float>({east->GetPosition()[0] * 100 + east->GetPosition()[2],
                                       north->GetPosition()[0] * 100 + north->GetPosition()[2],
                                       far->GetPosition()[0] * 100 + far->GetPosition()[2]}))
            << n;
    }
    EXPECT_TRUE(Collect(0).empty());
}

TEST_F(LightManagerTest, BeyondNTheBrightestAreKeptAndTheRestFoldIntoTheBestAlignedOne)
{
    struct SCase
    {
        const char* m_Name;
        std::vector<SLightDescription> m_Lights;
        int32 m_N;
        // Kept positions' x in order, with each kept entry's diffuse red and blue.
        std::vector<float> m_KeptX;
        std::vector<float> m_Red;
        std::vector<float> m_Blue;
    };
    const float bEast = B(3.0f);
    const float bNorth = B(4.0f);
    // The blue light's colour is a third of the white ones'.
    const float bBlue = B(5.0f) / 3.0f;
    const float bInside = 1.0f;
    const SCase cases[] = {
        // The blue light lies along +x like the east one: folded into it.
        {"fold along x", {Point(5, 1, 1), Point(1, 1, 6), Point(7, 1, 1, 0, 0, 1)}, 2, {5, 1},
         {bEast / (bEast + bBlue), 1}, {1, 1}},
        // The one kept entry is inside the box: no direction, the extra is dropped.
        {"inside the box", {Point(1, 1, 1), Point(7, 1, 1, 0, 0, 1)}, 1, {1}, {1}, {1}},
        {"inside and one more", {Point(1, 1, 1), Point(5, 1, 1), Point(7, 1, 1, 0, 0, 1)}, 2, {1, 5},
         {1, bEast / (bEast + bBlue)}, {1, 1}},
        // All at or below 0.05: nothing.
        {"all too dim", {Point(1, 40, 1), Point(1, 41, 1), Point(1, 42, 1)}, 2, {}, {}, {}},
    };
    (void)bNorth;
    (void)bInside;
    for (const SCase& c : cases) {
        CLightManager lights;
        for (const SLightDescription& d : c.m_Lights) {
            CLight* light = lights.AllocateLight();
            light->SetLightDescription(d)->ComputeLightRange();
            ASSERT_EQ(lights.AddLight(light), 1) << c.m_Name;
        }
        std::vector<SLightEntry> result;
        lights.CollectLights(m_Min, m_Max, result, c.m_N);
        ASSERT_EQ(result.size(), c.m_KeptX.size()) << c.m_Name;
        for (size_t i = 0; i < result.size(); ++i) {
            EXPECT_EQ(result[i].m_Position[0], c.m_KeptX[i]) << c.m_Name << " " << i;
            EXPECT_NEAR(result[i].m_Diffuse[0], c.m_Red[i], 1e-6f) << c.m_Name << " " << i;
            EXPECT_NEAR(result[i].m_Diffuse[2], c.m_Blue[i], 1e-6f) << c.m_Name << " " << i;
            EXPECT_TRUE(std::isfinite(result[i].m_Brightness)) << c.m_Name;
        }
        if (!result.empty()) {
            EXPECT_GE(result.front().m_Brightness, result.back().m_Brightness) << c.m_Name;
        }
    }
}

TEST_F(LightManagerTest, AnExtraEquallyAlignedWithTwoKeptEntriesFoldsIntoTheEarlier)
{
    // Kept: (4, 1, 1) at distance 2 and (1, 1, 5) at distance 3; the extra at
    // (6, 1, 6) lies diagonally between them, equally far from both axes.
    SLightDescription extra = Point(6, 1, 6, 0, 0, 1);
    Add(Point(4, 1, 1));
    Add(Point(1, 1, 5));
    Add(extra);
    const std::vector<SLightEntry> result = Collect(2);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].m_Position[0], 4.0f);
    EXPECT_EQ(result[1].m_Position[2], 5.0f);
    const float kept = B(2.0f);
    const float folded = B(std::sqrt(32.0f)) / 3.0f;
    EXPECT_NEAR(result[0].m_Diffuse[0], kept / (kept + folded), 1e-6f);
    EXPECT_EQ(result[1].m_Diffuse[0], 1.0f) << "the later entry keeps its colour";
    EXPECT_FLOAT_EQ(result[0].m_Brightness, kept) << "the kept brightness stays";
    EXPECT_EQ(result[0].m_Offset[0], 2.0f);
}

TEST_F(LightManagerTest, AnObjectsArraysArePaddedAndReusedUntilLightsBoxOrCountChange)
{
    CLightingData* data = m_Lights.AllocateLightingData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_ChangeCounter, 0u);
    EXPECT_EQ(data->m_BoxMin[0], FLT_MAX);
    EXPECT_EQ(data->m_BoxMax[0], -FLT_MAX);
    // No count per object: nothing is filled.
    m_Lights.SetObjectLights(m_Min, m_Max, data);
    EXPECT_TRUE(data->m_Positions.empty());

    m_Lights.SetPointLightsPerObject(3);
    // No light at all: padding only, the count 0 in the first w.
    m_Lights.SetObjectLights(m_Min, m_Max, data);
    ASSERT_EQ(data->m_Positions.size(), 3u);
    EXPECT_EQ(data->m_LightCount, 0);
    EXPECT_EQ(data->m_Positions[0].x, FLT_MAX);
    EXPECT_FLOAT_EQ(data->m_Positions[0].w, 0.1f);

    Add(Point(5, 1, 1, 0.5f, 0.25f, 1.0f));
    m_Lights.SetObjectLights(m_Min, m_Max, data);
    EXPECT_EQ(data->m_LightCount, 1);
    EXPECT_EQ(data->m_ChangeCounter, m_Lights.GetChangeCounter());
    EXPECT_EQ(data->m_Positions[0].x, 5.0f);
    EXPECT_FLOAT_EQ(data->m_Positions[0].w, 1.1f);
    EXPECT_EQ(data->m_Diffuse[0].y, 0.25f);
    EXPECT_EQ(data->m_Attenuations[0].z, 0.1f);
    EXPECT_EQ(data->m_Attenuations[0].w, 1.0f);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(data->m_Positions[i].x, FLT_MAX) << i;
        EXPECT_EQ(data->m_Positions[i].w, 1.0f) << i;
        EXPECT_EQ(data->m_Diffuse[i].x, 0.0f) << i;
        EXPECT_EQ(data->m_Diffuse[i].w, 1.0f) << i;
        EXPECT_EQ(data->m_Ambient[i].w, 1.0f) << i;
        EXPECT_EQ(data->m_Attenuations[i].y, FLT_MAX) << i;
        EXPECT_EQ(data->m_Attenuations[i].w, 1.0f) << i;
    }

    // Unchanged: the arrays are reused as they are.
    data->m_Diffuse[0].x = 42.0f;
    m_Lights.SetObjectLights(m_Min, m_Max, data);
    EXPECT_EQ(data->m_Diffuse[0].x, 42.0f);
    // Another box refills.
    const float moved[3] = {0.5f, 0.0f, 0.0f};
    m_Lights.SetObjectLights(moved, m_Max, data);
    EXPECT_EQ(data->m_Diffuse[0].x, 0.5f);
    // Another light refills.
    data->m_Diffuse[0].x = 42.0f;
    Add(Point(1, 1, 6));
    m_Lights.SetObjectLights(moved, m_Max, data);
    EXPECT_EQ(data->m_LightCount, 2);
    EXPECT_NE(data->m_Diffuse[0].x, 42.0f);
    // Another count per object refills at the new size.
    m_Lights.SetPointLightsPerObject(1);
    m_Lights.SetObjectLights(moved, m_Max, data);
    EXPECT_EQ(data->m_Positions.size(), 1u);
    EXPECT_FLOAT_EQ(data->m_Positions[0].w, 1.1f);

    m_Lights.FreeLightingData(data);
    EXPECT_EQ(data->m_ChangeCounter, 0u);
    EXPECT_TRUE(data->m_Positions.empty());
    EXPECT_EQ(m_Lights.AllocateLightingData(), data) << "the pool hands it out again";
}
