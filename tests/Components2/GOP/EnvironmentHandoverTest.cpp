// The clipper's hand-over of the islands' environment features to the
// render layer's environment, and the ambient map.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/InOut.h"
#include "tests/Components2/GOP/TextArchiveSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{

class CGameModeManager : public CGOPManager
{
public:
    using CGOPManager::CGOPManager;
    bool IsEditMode() override { return false; }
};

const char* const kAmbientMap =
    "<AmbientMap><Settings><Day><BlurStrength>0</BlurStrength></Day><Night><BlurStrength>0</BlurStrength></Night>"
    "<Harbor><BlurStrength>0</BlurStrength></Harbor><Profile><BlurStrength>0</BlurStrength></Profile></Settings><GlobalAreas>"
    "<i><Name>North</Name><Position><x>0.5</x><y>0.25</y></Position><Setting>Day</Setting></i>"
    "<i><Name>South</Name><Position><x>0.5</x><y>0.75</y></Position><Setting>Night</Setting></i>"
    "<i><Name>SouthStartHarbor</Name><Setting>Harbor</Setting></i>"
    "<i><Name>Corsair</Name><Setting>Unknown</Setting></i></GlobalAreas></AmbientMap>";

class EnvironmentHandoverTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeWorld(false); }
    void MakeWorld(bool editor)
    {
        m_Manager.reset();
        Environment().ClearForTests();
        m_Manager = editor ? std::make_unique<CGOPManager>(&m_Layer) : std::make_unique<CGameModeManager>(&m_Layer);
        m_Manager->SetWorldSize(128, 64);
        ReadText(kAmbientMap, [&](CInOut& ar) {
            Environment().ReadAmbientMapSettings(ar);
        });
        ReadText(kAmbientMap, [&](CInOut& ar) { Clipper().ReadAmbientMapKeys(ar); });
    }
    CALEnvironment& Environment() { return m_Layer.Environment(); }
    CGRIDClipper& Clipper() { return *m_Manager->GetGRIDClipper(); }
    CIslandRecord& Island(int32 id, int32 x, int32 z, int32 width, int32 height)
    {
        CIslandRecord* island = m_Manager->GetIsland(id, true);
        island->SetRect(x, z, width, height);
        return *island;
    }
    static CSurfLine Surf(const char* setting, int32 points)
    {
        CSurfLine line;
        line.m_SurfSetting = setting;
        for (int32 i = 0; i < points; ++i) {
            CSurfLinePoint point;
            point.m_Position.m_Values[0] = static_cast<float>(i);
            point.m_Width = 2.0f + static_cast<float>(i);
            line.m_SurfLinePoints.push_back(point);
        }
        return line;
    }
    const CALEnvironment::SFeature& Feature(int32 id) { return Environment().GetFeatures().at(id); }

    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CGOPManager> m_Manager;
};

TEST_F(EnvironmentHandoverTest, SurfLinesKeepTheirIdsAndTheSurplusGoes)
{
    CIslandRecord& first = Island(1, 0, 0, 20, 20);
    CIslandRecord& second = Island(2, 40, 0, 20, 20);
    first.SurfLines = {Surf("Coast", 2), Surf("Coast", 3)};
    second.SurfLines = {Surf("Reef", 1)};
    m_Manager->UpdateSurfLines();
    const std::vector<int32> ids = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_SURF_LINES);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(Feature(ids[2]).m_IslandID, 2);
    EXPECT_EQ(Feature(ids[1]).m_PointCount, 3);
    // Position and width per point.
    EXPECT_EQ(Feature(ids[1]).m_Values, (std::vector<float> {0, 0, 0, 2, 1, 0, 0, 3, 2, 0, 0, 4}));
    // Unchanged: the same ids, updated in place.
    m_Manager->UpdateSurfLines();
    EXPECT_EQ(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_SURF_LINES), ids);
    EXPECT_EQ(Environment().GetUpdateCount(), 3);
    // One line fewer: the last id is removed.
    second.SurfLines.clear();
    m_Manager->UpdateSurfLines();
    EXPECT_EQ(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_SURF_LINES), (std::vector<int32> {ids[0], ids[1]}));
    EXPECT_EQ(Environment().GetFeatures().count(ids[2]), 0u);
}

TEST_F(EnvironmentHandoverTest, RebuiltFeaturesConvertTheirPoints)
{
    CIslandRecord& island = Island(1, 0, 0, 20, 20);
    CLake lake;
    lake.m_Setting = "Pond";
    lake.m_WaterHeight = 2048;
    lake.m_Points = {CFixedVector2(4096, 8192), CFixedVector2(-2048, 6144)};
    island.Lakes = {lake};
    CRiver river;
    river.m_Setting = "Brook";
    island.Rivers = {river};
    CTerrainNormalSplinePoint point;
    point.m_Position.m_Values[0] = 1.0f;
    point.m_Position.m_Values[1] = 9.0f;
    point.m_Position.m_Values[2] = 3.0f;
    point.m_Height = 6.0f;
    point.m_Widths[0] = 2.0f;
    point.m_Widths[1] = 0.0f;
    island.TerrainNormalSplines = {CTerrainNormalSpline {{point}}};
    CFogbank fog;
    fog.m_Setting = "Mist";
    fog.m_Rect = RECT {1, 2, 3, 4};
    island.Fogbanks = {fog};
    m_Manager->UpdateLakes();
    m_Manager->UpdateRivers();
    m_Manager->UpdateFogbanks();
    m_Manager->UpdateTerrainNormalSplines();
    const int32 lakeId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_LAKES).at(0);
    EXPECT_EQ(Feature(lakeId).m_Values, (std::vector<float> {1.0f, 2.0f, -0.5f, 1.5f}));
    EXPECT_FLOAT_EQ(Feature(lakeId).m_Extra[0], 0.5f);
    // A river without points is still added, with count 0.
    const int32 riverId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_RIVERS).at(0);
    EXPECT_EQ(Feature(riverId).m_PointCount, 0);
    EXPECT_EQ(Feature(riverId).m_Setting, "Brook");
    const int32 fogId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_FOGBANKS).at(0);
    EXPECT_EQ(Feature(fogId).m_Rect.bottom, 4);
    EXPECT_EQ(Feature(fogId).m_IslandID, 1);
    // p0, p2, p4, p5, p3 / p4 and 0 for a width that is not above 0.
    const int32 splineId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_TERRAIN_NORMAL_SPLINES).at(0);
    EXPECT_EQ(Feature(splineId).m_Values, (std::vector<float> {1.0f, 3.0f, 2.0f, 0.0f, 3.0f, 0.0f}));
    // Rebuilt: the old ids go.
    m_Manager->UpdateLakes();
    EXPECT_EQ(Environment().GetFeatures().count(lakeId), 0u);
    EXPECT_EQ(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_LAKES).size(), 1u);
}

TEST_F(EnvironmentHandoverTest, TheAmbientMapByWorldProfilesAndIslandKinds)
{
    // Island 1: 17 wide, light profile given; island 2: exactly 16 wide;
    // island 3: type 2, clime 1, no profile; island 4: type 3 with an unknown setting.
    Island(1, 0, 0, 17, 10).LightProfile = "Profile";
    Island(2, 20, 0, 16, 30).Type = 0;
    CIslandRecord& harbour = Island(3, 40, 0, 30, 40);
    harbour.Type = 2;
    harbour.Clime = 1;
    Island(4, 80, 0, 30, 30).Type = 3;
    m_Manager->SetLightProfiles(CZQString("Night"), CZQString());
    ASSERT_EQ(Environment().GetAmbientSettings().size(), 4u);
    ASSERT_EQ(Clipper().GetGlobalAreas().size(), 4u);
    m_Manager->UpdateAmbientMap();
    const std::vector<int32>& ids = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_AMBIENT_AREAS);
    ASSERT_EQ(ids.size(), 4u);
    // "North" takes the world's profile, "South" its own setting.
    EXPECT_EQ(Feature(ids[0]).m_Setting, "Night");
    EXPECT_EQ(Feature(ids[0]).m_Values, (std::vector<float> {64.0f, 0.0f, 16.0f}));
    EXPECT_EQ(Feature(ids[1]).m_Setting, "Night");
    EXPECT_EQ(Feature(ids[1]).m_Values, (std::vector<float> {64.0f, 0.0f, 48.0f}));
    // Island 1 with its profile: centre, w / 2 and the half diagonal.
    const CALEnvironment::SFeature& first = Feature(ids[2]);
    EXPECT_EQ(first.m_IslandID, 1);
    EXPECT_EQ(first.m_Setting, "Profile");
    EXPECT_EQ(first.m_Values, (std::vector<float> {8.0f, 0.0f, 5.0f}));
    EXPECT_FLOAT_EQ(first.m_Extra[0], 8.5f);
    EXPECT_FLOAT_EQ(first.m_Extra[1], std::sqrt(17.0f * 17.0f * 0.25f + 10.0f * 10.0f * 0.25f));
    EXPECT_FLOAT_EQ(first.m_Extra[2], 1.0f);
    // Island 3 by its kind; island 2 too narrow; island 4's "Unknown" gives -1 and is not kept.
    EXPECT_EQ(Feature(ids[3]).m_Setting, "Harbor");
    EXPECT_EQ(Feature(ids[3]).m_Values, (std::vector<float> {55.0f, 0.0f, 20.0f}));
}

TEST_F(EnvironmentHandoverTest, TheEditorReReadsTheSettingsAndSkipsTheAmbientMap)
{
    MakeWorld(true);
    const int32 surfLoads = Environment().GetLoadCount(1);
    const int32 lakeLoads = Environment().GetLoadCount(2);
    m_Manager->UpdateSurfLines();
    m_Manager->UpdateAmbientMap();
    m_Manager->UpdateLakes();
    m_Manager->UpdateTerrainNormalSplines();
    EXPECT_EQ(Environment().GetLoadCount(1), surfLoads + 1);
    EXPECT_EQ(Environment().GetLoadCount(2), lakeLoads + 1);
    EXPECT_TRUE(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_AMBIENT_AREAS).empty());
}

TEST_F(EnvironmentHandoverTest, TheClipperTakesItsIdsBackWhenItGoes)
{
    Island(1, 0, 0, 20, 20).SurfLines = {Surf("Coast", 1)};
    m_Manager->UpdateSurfLines();
    m_Manager->UpdateAmbientMap();
    EXPECT_FALSE(Environment().GetFeatures().empty());
    m_Manager.reset();
    EXPECT_TRUE(Environment().GetFeatures().empty());
}

} // namespace
