// The clipper's hand-over of the islands' environment features to the
// render layer's environment, and the ambient map.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/InOut.h"
#include "render/core/RenderCommands.h"
#include "tests/Components2/GOP/TextArchiveSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

namespace
{

// Selects the game's behaviour. A plain CGOPManager serves as the editor here, and in edit mode
// the ambient map is not handed over.
class CGameModeManager : public CGOPManager
{
public:
    using CGOPManager::CGOPManager;
    bool IsEditMode() override { return false; }
};

// Each setting has its own blur strength, 1 to 4, so a test can tell from the render data which
// setting was chosen. North and South have a position and become areas of the world; the two
// entries without one are looked up for islands by their kind. "Unknown" names no setting on
// purpose.
const char* const kAmbientMap =
    "<AmbientMap><Settings><Day><BlurStrength>1</BlurStrength></Day><Night><BlurStrength>2</BlurStrength></Night>"
    "<Harbor><BlurStrength>3</BlurStrength></Harbor><Profile><BlurStrength>4</BlurStrength></Profile></Settings><GlobalAreas>"
    "<i><Name>North</Name><Position><x>0.5</x><y>0.25</y></Position><Setting>Day</Setting></i>"
    "<i><Name>South</Name><Position><x>0.5</x><y>0.75</y></Position><Setting>Night</Setting></i>"
    "<i><Name>SouthStartHarbor</Name><Setting>Harbor</Setting></i>"
    "<i><Name>Corsair</Name><Setting>Unknown</Setting></i></GlobalAreas></AmbientMap>";

// Follows a feature all the way: a test fills island records, an Update call on the manager makes
// the clipper hand them to the layer's environment, and the mirror shows what reached the render
// side. The clipper keeps the handles, which the tests translate to render ids.
class EnvironmentHandoverTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeWorld(false); }
    void MakeWorld(bool editor)
    {
        // The old manager has to go first. Assigning alone would build the new one while the old
        // clipper still had its features in the shared layer.
        m_Manager.reset();
        m_Manager = editor ? std::make_unique<CGOPManager>(&m_Layer) : std::make_unique<CGameModeManager>(&m_Layer);
        m_Manager->SetWorldSize(128, 64);
        // The same text is read twice: the environment takes the settings from it, the clipper
        // takes the areas that refer to them by name.
        ReadText(kAmbientMap, [&](CInOut& ar) {
            Environment().ReadAmbientSettings(ar);
        });
        ReadText(kAmbientMap, [&](CInOut& ar) { Clipper().ReadAmbientMapKeys(ar); });
    }
    CALEnvironment& Environment() { return m_Layer.Environment(); }
    CGRIDClipper& Clipper() { return *m_Manager->GetGRIDClipper(); }
    // Creates the island if needed and returns a reference to the manager's own record, so changes
    // made through it are what the next Update call sees.
    CIslandRecord& Island(int32 id, int32 x, int32 z, int32 width, int32 height)
    {
        CIslandRecord* island = m_Manager->GetIsland(id, true);
        island->SetRect(x, z, width, height);
        return *island;
    }
    // Point i lies at x = i with width 2 + i, so a swapped or lost point shows in the flattened
    // floats.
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
    // What the render side holds for a handle after the queued calls are
    // handed over and applied; null for none.
    const QuorTest::CWorldPartsMirror::SEnvironmentObject* Shown(CALEnvironment::EFeature feature, int32 handle)
    {
        // Asked for first, as this call hands over and applies what is queued. The handle is the
        // clipper's and has to be turned into a render id before the mirror can find the object.
        QuorTest::CWorldPartsMirror& shown = m_Layer.ShownEnvironment();
        return shown.FindEnvironmentObject(Environment().FindRenderID(feature, handle));
    }
    // An ambient area's 248-byte block: its kind, the blur strength (which
    // names the setting here), its place and shape.
    struct SArea {
        int32 m_Kind = 0;
        float m_Blur = 0.0f;
        int32 m_X = 0;
        int32 m_Z = 0;
        float m_Shape[3] = {0.0f, 0.0f, 0.0f};
    };
    SArea Area(int32 handle)
    {
        SArea area;
        const auto* object = Shown(CALEnvironment::FEATURE_AMBIENT_AREA, handle);
        EXPECT_NE(object, nullptr) << handle;
        // A missing object fails the test above but still returns an area of zeros, so the
        // caller's other checks can run without a null pointer.
        if (!object)
            return area;
        area.m_Kind = object->Record<int32>(0, 0);
        // The settings start after the 4 bytes of the kind, so a field's offset is its offset in
        // AmbientSettings plus 4.
        area.m_Blur = object->Record<float>(0, 4 + offsetof(AmbientSettings, m_BlurStrength));
        // The casts drop the fraction: a centre at 8.5 reads as 8.
        area.m_X = static_cast<int32>(object->Record<float>(0, 224));
        area.m_Z = static_cast<int32>(object->Record<float>(0, 228));
        for (int32 i = 0; i < 3; ++i)
            area.m_Shape[i] = object->Record<float>(0, 232 + 4 * static_cast<size_t>(i));
        return area;
    }

    // Declared before the manager so that it outlives it; the clipper still removes its features
    // from this layer while it is being destroyed.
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
    // Copied, not referenced, because the list is compared with the one after the next update. The
    // ids follow the islands: two for island 1, then one for island 2.
    const std::vector<int32> ids = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_SURF_LINES);
    ASSERT_EQ(ids.size(), 3u);
    // The coast key is the island's id.
    ASSERT_NE(Shown(CALEnvironment::FEATURE_SURF_LINE, ids[2]), nullptr);
    EXPECT_EQ(Shown(CALEnvironment::FEATURE_SURF_LINE, ids[2])->Record<int32>(0), 2);
    const auto* line = Shown(CALEnvironment::FEATURE_SURF_LINE, ids[1]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Record<int32>(2), 3);
    // Position and width per point.
    EXPECT_EQ(line->Floats(3), (std::vector<float> {0, 0, 0, 2, 1, 0, 0, 3, 2, 0, 0, 4}));
    // Unchanged: the same ids, updated in place.
    m_Manager->UpdateSurfLines();
    EXPECT_EQ(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_SURF_LINES), ids);
    // One update each shows that the objects were changed in place and not removed and added
    // again.
    for (const int32 id : ids)
        EXPECT_EQ(Shown(CALEnvironment::FEATURE_SURF_LINE, id)->m_Updates, 1) << id;
    EXPECT_EQ(Shown(CALEnvironment::FEATURE_SURF_LINE, ids[1])->Floats(3), line->Floats(3));
    // One line fewer: the last id is removed.
    const int32 removed = Environment().FindRenderID(CALEnvironment::FEATURE_SURF_LINE, ids[2]);
    second.SurfLines.clear();
    m_Manager->UpdateSurfLines();
    EXPECT_EQ(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_SURF_LINES), (std::vector<int32> {ids[0], ids[1]}));
    EXPECT_EQ(m_Layer.ShownEnvironment().FindEnvironmentObject(removed), nullptr);
    // The two lines of island 1 remain; removal is from the end of the id list.
    EXPECT_EQ(m_Layer.ShownEnvironment().CountEnvironmentObjects(RC_ADD_COAST), 2);
}

TEST_F(EnvironmentHandoverTest, RebuiltFeaturesConvertTheirPoints)
{
    CIslandRecord& island = Island(1, 0, 0, 20, 20);
    CLake lake;
    lake.m_Setting = "Pond";
    lake.m_WaterHeight = 2048;
    // 4096 units are 1.0 on the render side, so these become (1, 2) and (-0.5, 1.5). The water
    // height 2048 becomes 0.5.
    lake.m_Points = {CFixedVector2(4096, 8192), CFixedVector2(-2048, 6144)};
    island.Lakes = {lake};
    CRiver river;
    river.m_Setting = "Brook";
    island.Rivers = {river};
    CTerrainNormalSplinePoint point;
    point.m_Position.m_Values[0] = 1.0f;
    // The height in the position is not passed on: 9 must not appear among the floats checked
    // below.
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
    const auto* shownLake = Shown(CALEnvironment::FEATURE_LAKE, lakeId);
    ASSERT_NE(shownLake, nullptr);
    EXPECT_EQ(shownLake->Floats(2), (std::vector<float> {1.0f, 2.0f, -0.5f, 1.5f}));
    // The water height goes at offset 4 of the unknown key's default setting.
    EXPECT_FLOAT_EQ(shownLake->Record<float>(0, 4), 0.5f);
    // These two values come from the default record, since nothing defines a setting named "Pond".
    EXPECT_FLOAT_EQ(shownLake->Record<float>(0, 12), 1.0f);
    EXPECT_FLOAT_EQ(shownLake->Record<float>(0, 16), 0.6f);
    // A river without points is still added, with count 0 and the default colour.
    const int32 riverId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_RIVERS).at(0);
    ASSERT_NE(Shown(CALEnvironment::FEATURE_RIVER, riverId), nullptr);
    EXPECT_EQ(Shown(CALEnvironment::FEATURE_RIVER, riverId)->Record<int32>(1), 0);
    EXPECT_FLOAT_EQ(Shown(CALEnvironment::FEATURE_RIVER, riverId)->Record<float>(0, 12), 1.0f);
    EXPECT_EQ(Environment().GetRiverSettings().count("Brook"), 1u) << "an unknown key inserts a default record";
    const int32 fogId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_FOGBANKS).at(0);
    ASSERT_NE(Shown(CALEnvironment::FEATURE_FOGBANK, fogId), nullptr);
    // Offset 12 is the fourth number of the rectangle, its bottom edge.
    EXPECT_EQ(Shown(CALEnvironment::FEATURE_FOGBANK, fogId)->Record<int32>(1, 12), 4);
    EXPECT_EQ(Shown(CALEnvironment::FEATURE_FOGBANK, fogId)->Record<int32>(0), 1);
    // p0, p2, p4, p5, p3 / p4 and 0 for a width that is not above 0.
    const int32 splineId = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_TERRAIN_NORMAL_SPLINES).at(0);
    ASSERT_NE(Shown(CALEnvironment::FEATURE_TERRAIN_AREA, splineId), nullptr);
    // The order is x 1, z 3, the widths 2 and 0, then the height over each width: 6 / 2 = 3, and 0
    // where the width 0 would divide by zero.
    EXPECT_EQ(Shown(CALEnvironment::FEATURE_TERRAIN_AREA, splineId)->Floats(1),
              (std::vector<float> {1.0f, 3.0f, 2.0f, 0.0f, 3.0f, 0.0f}));
    // Rebuilt: the old object goes, a new one takes its place.
    const int32 oldLake = Environment().FindRenderID(CALEnvironment::FEATURE_LAKE, lakeId);
    m_Manager->UpdateLakes();
    EXPECT_EQ(m_Layer.ShownEnvironment().FindEnvironmentObject(oldLake), nullptr);
    EXPECT_EQ(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_LAKES).size(), 1u);
    EXPECT_EQ(m_Layer.ShownEnvironment().CountEnvironmentObjects(RC_ADD_LAKE), 1);
}

TEST_F(EnvironmentHandoverTest, TheAmbientMapByWorldProfilesAndIslandKinds)
{
    // Island 1: 17 wide, light profile given; island 2: exactly 16 wide;
    // island 3: type 2, clime 1, no profile; island 4: type 3 with an unknown setting.
    Island(1, 0, 0, 17, 10).LightProfile = "Profile";
    // An island has to be wider than 16 to get an area. The height of 30 does not help this one.
    Island(2, 20, 0, 16, 30).Type = 0;
    CIslandRecord& harbour = Island(3, 40, 0, 30, 40);
    // With no light profile, type and clime choose the entry: type 2 with clime 1 leads to
    // "SouthStartHarbor" and its setting Harbor.
    harbour.Type = 2;
    harbour.Clime = 1;
    Island(4, 80, 0, 30, 30).Type = 3;
    m_Manager->SetLightProfiles(CZQString("Night"), CZQString());
    // Both halves of the ambient map must have been read, or the lookups below would have nothing
    // to find.
    ASSERT_EQ(Environment().GetAmbientSettings().size(), 4u);
    ASSERT_EQ(Clipper().GetGlobalAreas().size(), 4u);
    m_Manager->UpdateAmbientMap();
    const std::vector<int32>& ids = Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_AMBIENT_AREAS);
    // Two areas of the world come first, then those of islands 1 and 3.
    ASSERT_EQ(ids.size(), 4u);
    // "North" takes the world's profile, "South" its own setting (Night: blur 2).
    const SArea north = Area(ids[0]);
    EXPECT_EQ(north.m_Kind, 0);
    // North's own setting is Day with blur 1, so 2 shows that the world's profile Night replaced
    // it.
    EXPECT_EQ(north.m_Blur, 2.0f);
    // Positions are fractions of the world's 128 by 64 tiles: 0.5 * 128 = 64 and 0.25 * 64 = 16.
    // South's 0.75 gives 48.
    EXPECT_EQ(north.m_X, 64);
    EXPECT_EQ(north.m_Z, 16);
    EXPECT_EQ(north.m_Shape[2], 1.0f);
    const SArea south = Area(ids[1]);
    EXPECT_EQ(south.m_Blur, 2.0f);
    EXPECT_EQ(south.m_X, 64);
    EXPECT_EQ(south.m_Z, 48);
    // Island 1 with its profile (blur 4): centre, w / 2 and the half diagonal.
    const SArea first = Area(ids[2]);
    // Kind 1 marks an island's area, 0 one of the world's.
    EXPECT_EQ(first.m_Kind, 1);
    EXPECT_EQ(first.m_Blur, 4.0f);
    EXPECT_EQ(first.m_X, 8);
    EXPECT_EQ(first.m_Z, 5);
    EXPECT_FLOAT_EQ(first.m_Shape[0], 8.5f);
    // The distance from the centre to a corner: the root of 72.25 + 25, about 9.86.
    EXPECT_FLOAT_EQ(first.m_Shape[1], std::sqrt(17.0f * 17.0f * 0.25f + 10.0f * 10.0f * 0.25f));
    EXPECT_FLOAT_EQ(first.m_Shape[2], 1.0f);
    // Island 3 by its kind (Harbor: blur 3); island 2 too narrow; island 4's
    // "Unknown" gives -1 and is not kept.
    const SArea harbourArea = Area(ids[3]);
    EXPECT_EQ(harbourArea.m_Blur, 3.0f);
    // The island's origin counts too: 40 + 30 / 2 = 55 and 0 + 40 / 2 = 20.
    EXPECT_EQ(harbourArea.m_X, 55);
    EXPECT_EQ(harbourArea.m_Z, 20);
    // Counted on the render side as well, so that a refused area leaves neither an id nor an
    // object.
    EXPECT_EQ(m_Layer.ShownEnvironment().CountEnvironmentObjects(RC_ADD_AMBIENT_AREA), 4);
}

TEST_F(EnvironmentHandoverTest, TheEditorReReadsTheSettingsAndSkipsTheAmbientMap)
{
    MakeWorld(true);
    // Read after MakeWorld, so that only loads caused by the Update calls below are counted.
    const int32 surfLoads = Environment().GetLoadCount(1);
    const int32 lakeLoads = Environment().GetLoadCount(2);
    m_Manager->UpdateSurfLines();
    m_Manager->UpdateAmbientMap();
    m_Manager->UpdateLakes();
    m_Manager->UpdateTerrainNormalSplines();
    // One load per Update call of that feature, even though the world has no islands. The ambient
    // and spline updates add nothing to these two counts.
    EXPECT_EQ(Environment().GetLoadCount(1), surfLoads + 1);
    EXPECT_EQ(Environment().GetLoadCount(2), lakeLoads + 1);
    EXPECT_TRUE(Clipper().GetEnvironmentIDs(CGRIDClipper::ENV_AMBIENT_AREAS).empty());
}

TEST_F(EnvironmentHandoverTest, TheClipperTakesItsIdsBackWhenItGoes)
{
    Island(1, 0, 0, 20, 20).SurfLines = {Surf("Coast", 1)};
    m_Manager->UpdateSurfLines();
    m_Manager->UpdateAmbientMap();
    // Makes sure there is something to take back, otherwise the check after the reset would pass
    // for nothing.
    EXPECT_FALSE(m_Layer.ShownEnvironment().GetEnvironmentObjects().empty());
    // Destroys the clipper along with the manager. The layer belongs to the fixture and lives on,
    // so its environment can still be examined.
    m_Manager.reset();
    EXPECT_TRUE(m_Layer.ShownEnvironment().GetEnvironmentObjects().empty());
}

} // namespace
